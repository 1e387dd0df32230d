// The curve and surface records through the slot operations of the block:
// copy, free and dump by type, and the emptiness test of their kinds.
#include <string>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

using curve_fixtures::Curve_case;
using curve_fixtures::curve_cases;

// Sends curve and surface records through functions that choose their work by a type number. The
// copy test puts each record of curve_cases() into one block, copies it to a second and frees the
// first, so the blocks hold those records. The dump test reads one growing progress text and cuts
// it by length. The emptiness test keeps its records outside any block and has to release them
// itself at the end.
class CurveDispatchTest : public Gcv_test {};

TEST_F(CurveDispatchTest, SlotsCopyByTypeIntoIndependentRecords) {
  for (const Curve_case& c : curve_cases()) {
    SCOPED_TRACE(c.name);
    Test_block src, dst;
    const int id = src.add(c.type, c.record);
    const int to = dst.add_empty();
    ASSERT_EQ(copy_gco_data_entity(src.slots(), id, dst.slots(), to), 0);
    // Fatal because the checks below read through this pointer. The field comparison has to come
    // before free_entity_data, which takes the source record away and nulls its slot.
    ASSERT_NE(dst[to].entity, nullptr);
    EXPECT_NE(dst[to].entity, src[id].entity);
    curve_fixtures::expect_same_curve_record(c.type, src[id].entity, dst[to].entity);
    free_entity_data(src.slots(), id);  // the copy does not depend on its source
    EXPECT_EQ(src[id].entity, nullptr);
    // Reads the type back through an int pointer, which relies on the record starting with its int
    // type number.
    EXPECT_EQ(*static_cast<int*>(dst[to].entity), c.type);
  }
}

TEST_F(CurveDispatchTest, SlotDumpsByType) {
  Test_block block;
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  const int ruled = block.add(GCO_RSURFACE, create_rsurface(-1));  // no dump by type
  open_progress();
  print_gco_data(&block[point]);
  const std::string point_text = progress_text();
  const std::string dump =
      "----------- GCO POINT OBJECT STRUCTURE -----------\n"
      "<int>\tpoint->x\t\t= 1.000000\n"
      "<int>\tpoint->y\t\t= 2.000000\n"
      "<int>\tpoint->z\t\t= 3.000000\n"
      "---------------------------------------------------\n";
  // The dump has to end the text, with something printed ahead of it. This check comes first and
  // is fatal: the sizes are unsigned, so a shorter text would make the subtraction below wrap and
  // substr throw.
  ASSERT_GT(point_text.size(), dump.size());
  EXPECT_EQ(point_text.substr(point_text.size() - dump.size()), dump);
  print_gco_data(&block[ruled]);
  // The progress text keeps growing across prints, so the length after the first print marks where
  // the second begins.
  const std::string ruled_text = progress_text().substr(point_text.size());
  // The framing and the header, and no record dump after them.
  const std::string header_end = "---------------------- END ---------------------------\n";
  EXPECT_EQ(ruled_text.find("RSURFACE"), std::string::npos);
  // "GCO HEADER " has 11 characters, so the last OBJECT STRUCTURE in the text must be the header's
  // own. If both searches found nothing, npos and npos - 11 would still differ and the check would
  // fail.
  EXPECT_EQ(ruled_text.find("GCO HEADER OBJECT STRUCTURE"), ruled_text.rfind("OBJECT STRUCTURE") - 11);
  ASSERT_GT(ruled_text.size(), header_end.size());
  EXPECT_EQ(ruled_text.substr(ruled_text.size() - header_end.size()), header_end);
}

TEST_F(CurveDispatchTest, EmptinessOfTheCurveKinds) {
  struct Case {
    const char* what;
    int kind;
    void* record;
    int holds;  // -1 holds data, 0 empty
  };
  PCURVE* pcurve = create_pcurve(-1);
  PCURVE* empty_pcurve = create_pcurve(0);
  GENERATOR* generator = create_generator(-1);
  GENERATOR* empty_generator = create_generator(0);
  TCYLINDER* tcylinder = create_tcylinder(-1);
  TCYLINDER* empty_tcylinder = create_tcylinder(0);
  SREVOLUTION* srevolution = create_srevolution(-1);
  SREVOLUTION* empty_srevolution = create_srevolution(0);
  RSURFACE* rsurface = create_rsurface(-1);
  RSURFACE* empty_rsurface = create_rsurface(0);
  // A point has no empty row in the table: even one made with mode 0 counts as holding data.
  POINT* point = create_point(0);
  CONIC* conic = create_conic(-1);
  CONIC* empty_conic = create_conic(0);
  STRING* string = create_string(-1);
  STRING* empty_string = create_string(0);
  PSURFACE* psurface = create_psurface(-1);
  PSURFACE* empty_psurface = create_psurface(0);
  const Case cases[] = {
      {"point", GCO_POINT, point, -1},
      {"conic", GCO_CONIC, conic, -1},
      {"empty conic", GCO_CONIC, empty_conic, 0},
      {"string", GCO_STRING, string, -1},
      {"string without sections", GCO_STRING, empty_string, 0},
      {"pcurve", GCO_PCURVE, pcurve, -1},
      {"empty pcurve", GCO_PCURVE, empty_pcurve, 0},
      {"psurface", GCO_PSURFACE, psurface, -1},
      {"empty psurface", GCO_PSURFACE, empty_psurface, 0},
      {"generator", GCO_GENERATOR, generator, -1},
      {"empty generator", GCO_GENERATOR, empty_generator, 0},
      {"tcylinder", GCO_TCYLINDER, tcylinder, -1},
      {"empty tcylinder", GCO_TCYLINDER, empty_tcylinder, 0},
      {"srevolution", GCO_SREVOLUTION, srevolution, -1},
      {"empty srevolution", GCO_SREVOLUTION, empty_srevolution, 0},
      {"rsurface", GCO_RSURFACE, rsurface, -1},
      {"empty rsurface", GCO_RSURFACE, empty_rsurface, 0},
  };
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    EXPECT_EQ(check_null_structure(c.kind, &c.record), c.holds) << c.what;
    void* none = nullptr;
    EXPECT_EQ(check_null_structure(c.kind, &none), 0) << c.what;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // A generator whose record is gone is empty; a tcylinder with such a
  // generator still counts as holding both members.
  free_generator_entity(tcylinder->generator->gen_type, &tcylinder->generator->gen_entity);
  EXPECT_EQ(check_null_structure(GCO_GENERATOR, &tcylinder->generator), 0);
  EXPECT_EQ(check_null_structure(GCO_TCYLINDER, &tcylinder), -1);

  // The kinds without a test report it.
  PLANE* plane = create_plane(0);
  testing::internal::CaptureStdout();
  // Zero is also the answer for an empty record, so only the printed report tells a kind without a
  // test apart.
  EXPECT_EQ(check_null_structure(GCO_PLANE, &plane), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(1, "check_null_structure"));

  for (const Case& c : cases) curve_fixtures::release_curve_record(c.kind, c.record);
  free_plane(&plane);
}
