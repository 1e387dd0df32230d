// The title-block attributes of drawing parts: the equipment id and the
// drawing part name put on a part and listed, the list written or reset.
#include <string>
#include <vector>

#include "nx/writer/structure/drawing_part_attrs.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

// Each test gets an initialised session and a new metric part in `part`. The functions under test
// write attributes to that part, some also recording them in a list, and `attr` reads them back by
// title. Failures are staged with `nx_fault_set`, whose call number counts from where it is set.
class Drawing_part_attrs : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("p.prt").c_str(), UF_PART_METRIC, &part), 0);
  }
  // The string attribute of the part, or "(none)".
  std::string attr(const char* title) const {
    UF_ATTR_value_t v{};
    // A failed read and an attribute of another type both give "(none)", while a null string gives
    // "", so a missing attribute can be told from an empty one.
    if (UF_ATTR_read_value(part, title, UF_ATTR_string, &v) != 0 || v.type != UF_ATTR_string) return "(none)";
    std::string text = v.value.string ? v.value.string : "";
    // The caller owns the string that was read, so it is copied into `text` before being freed.
    UF_free(v.value.string);
    return text;
  }
  tag_t part = NULL_TAG;
};

TEST_F(Drawing_part_attrs, EquipmentIdsLoseTheirSearchFolder) {
  struct Case {
    const char* what;
    const char* search_path;
    const char* id;
    const char* value;
  };
  // The first folder that matches is cut off, the rest is put in upper case and its separators
  // become dots: "/data/parts/pump/p1" less "/data/parts" is "pump/p1", hence "PUMP.P1". List
  // order decides, not length: "/data" before "/data/parts" leaves "PARTS.P1". With no match the
  // leading separator stays as a leading dot.
  for (const Case& c : {Case{"a folder of the path", "/x;/data/parts", "/data/parts/pump/p1", "PUMP.P1"},
                        Case{"the first folder that begins it", "/data;/data/parts", "/data/parts/p1", "PARTS.P1"},
                        Case{"a folder ending in a separator", "/data/parts/", "/data/parts/p1", "P1"},
                        Case{"only a whole folder", "/data/par", "/data/parts/p1", ".DATA.PARTS.P1"},
                        Case{"no folder matches", "/other", "/data/p1", ".DATA.P1"},
                        Case{"a relative id is only mapped", "/data", "data/pump_a", "DATA.PUMP_A"}}) {
    run_settings.search_path = c.search_path;
    EXPECT_EQ(equip_id_attr_value(c.id), c.value) << c.what;
  }
}

TEST_F(Drawing_part_attrs, TheIdAndTheDrawingPartNameGoOnThePartAndIntoTheList) {
  run_settings.search_path = "/data";
  Nx_part_attr_list list;
  ASSERT_EQ(set_equip_id_attrs(part, "top_dr01", "/data/pump/p1", list), 0);
  EXPECT_EQ(attr("QF_EXT_EQUIP_ID"), "PUMP.P1");
  EXPECT_EQ(attr("DB_PART_NAME"), "PUMP.P1");
  EXPECT_EQ(attr("DB_PART_NUMBER"), "top_dr01");
  EXPECT_EQ(attr("QF_CDF_DOC_NUMBER"), "top_dr01");
  ASSERT_EQ(list.size(), 4u);
  // A second drawing: QF_CDF_DOC_NUMBER's entry takes the new name, the
  // other three are added again.
  ASSERT_EQ(set_equip_id_attrs(part, "top_dr02", "/data/pump/p1", list), 0);
  ASSERT_EQ(list.size(), 7u);
  int doc = 0;
  for (const Nx_part_attr& a : list)
    if (a.title == "QF_CDF_DOC_NUMBER") {
      ++doc;
      EXPECT_EQ(a.value, "top_dr02");
    }
  EXPECT_EQ(doc, 1);
  // A refused assignment is not listed; the status is the last one's.
  Nx_part_attr_list short_list;
  // The second of the four assignments is refused, so DB_PART_NAME is missing from the list and
  // DB_PART_NUMBER moves up to index 1. The later assignments succeed, which makes the status 0.
  nx_fault_set("UF_ATTR_assign", 2, UF_ERR_BAD_VALUE);
  EXPECT_EQ(set_equip_id_attrs(part, "top_dr03", "p2", short_list), 0);
  ASSERT_EQ(short_list.size(), 3u);
  EXPECT_EQ(short_list[1].title, "DB_PART_NUMBER");
  // Now the fourth and last assignment is refused, and its error is what the call returns.
  nx_fault_set("UF_ATTR_assign", 4, UF_ERR_BAD_VALUE);
  EXPECT_EQ(set_equip_id_attrs(part, "top_dr04", "p2", short_list), UF_ERR_BAD_VALUE);
}

TEST_F(Drawing_part_attrs, TheListIsWrittenOrResetKeepingTheNameAndNumber) {
  const Nx_part_attr_list list = {{"DB_PART_NAME", "PUMP"}, {"DB_PART_NUMBER", "top_dr01"}, {"QF_CDF_TITLE", "Pump"}};
  struct Case {
    bool reset;
    const char* name;
    const char* number;
    const char* title;
  };
  for (const Case& c : {Case{false, "PUMP", "top_dr01", "Pump"}, Case{true, "(none)", "(none)", " "}}) {
    // A new part for each case, so "(none)" after a reset shows that the name and number were not
    // written at all, while the title was set to a single blank.
    ASSERT_EQ(UF_PART_new(temp_path(c.reset ? "r.prt" : "w.prt").c_str(), UF_PART_METRIC, &part), 0);
    EXPECT_EQ(set_part_attrs(part, list, c.reset), 0);
    EXPECT_EQ(attr("DB_PART_NAME"), c.name) << c.reset;
    EXPECT_EQ(attr("DB_PART_NUMBER"), c.number) << c.reset;
    EXPECT_EQ(attr("QF_CDF_TITLE"), c.title) << c.reset;
  }
  // An empty list succeeds with nothing to assign.
  EXPECT_EQ(set_part_attrs(part, {}, false), 0);
  nx_fault_set("UF_ATTR_assign", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(set_part_attrs(part, {{"A", "1"}}, false), UF_ERR_BAD_VALUE);
}

}  // namespace
