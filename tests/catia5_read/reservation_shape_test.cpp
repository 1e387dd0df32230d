// The reservation-shape reader on the kept arrangement product: round runs
// as pipes and rectangular runs as sweeps, in the primitive mode with
// their centre curves and contour edges, in the B-rep mode as checked
// solids alone with the colour and opacity, each solid's volume against
// the closed form; unsupported sections and a run without segments string
// read as their visualisation with a warning, named when they have none;
// a small centre string handed to its neighbour; cv5_gcv on the product.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/reservations/reservation_shape.h"
#include "catia5/reservations/reservation_builders.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_arrangement.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

std::string kept() { return std::string(GCV_TEST_DATA_DIR) + "/caa/reservations/reservations.CATProduct"; }

const double pi = std::acos(-1.0);

class Reservation_shape : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(kept()), document_, TRUE_CAA), S_OK);
    args_.set_default_read_args();
  }
  void TearDown() override {
    if (document_) {
      CATDocumentServices::Remove(*document_);
      document_->Release();
    }
    caa_reset();
  }
  CATBaseUnknown_var child(CATDocument* document, const char* name) {
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    CATIProduct_var root{(*list)[1]};
    delete list;
    list = root->GetChildren();
    CATBaseUnknown_var found;
    for (int i = 1; list && i <= list->Size(); ++i) {
      CATUnicodeString n;
      if (CATIProduct_var p{(*list)[i]}; p && SUCCEEDED(p->GetPrdInstanceName(n)) && n.utf8() == name)
        found = (*list)[i];
    }
    delete list;
    return found;
  }
  // Reads the reservation in the mode: the reader's result; its lines in
  // lines_.
  int read(const char* name, int mode, CATDocument* document = nullptr) {
    args_.set_read_arg(101, mode);
    CATVar<CATISpecObject> spec{child(document ? document : document_, name)};
    EXPECT_TRUE(spec) << name;
    int result = -1;
    lines_ = progress_of(folder_.path("progress.txt"), [&](std::FILE* f) {
      result = RD_Reservation_Shape_CATIA5(f, args_, spec.get(), 0x123456, 128, 1.0, block_.block());
    });
    return result;
  }
  // The live entities by type and usage: "29n" counts ...
  std::map<std::string, int> census() {
    std::map<std::string, int> out;
    for (int id = 0; id < block_.count(); ++id) {
      const ENTITY_HEADER* h = block_[id].header;
      if (!h || !block_[id].entity || h->entity_type == 0) continue;
      ++out[std::to_string(h->entity_type) + h->usage];
    }
    return out;
  }
  int primitives(int type) {
    int n = 0;
    for (int id = 0; id < block_.count(); ++id)
      if (block_[id].header && block_[id].header->entity_type == GCO_PRIMSOL && block_[id].entity &&
          static_cast<PRIMSOL*>(block_[id].entity)->prim_type == type)
        ++n;
    return n;
  }
  bool has_item(int id, int code) {
    const ATTRIBUTES* a = block_[id].attributes;
    for (int k = 0; a && k < a->count; ++k)
      if (a->items[k].code == code) return true;
    return false;
  }
  // Every FACE and BREPSOL coloured, with the opacity item; no primitive
  // left, nothing standalone but the solids; the solids' volumes.
  std::vector<double> brep_volumes() {
    std::vector<double> volumes;
    for (int id = 0; id < block_.count(); ++id) {
      const ENTITY_HEADER* h = block_[id].header;
      if (!h || !block_[id].entity) continue;
      EXPECT_NE(h->entity_type, GCO_PRIMSOL) << id;
      // Nothing stands alone but the solids.
      if (h->entity_type != GCO_BREPSOL) {
        EXPECT_EQ(h->usage, 'g') << id;
      }
      if (h->entity_type != GCO_FACE && h->entity_type != GCO_BREPSOL) continue;
      EXPECT_TRUE(has_item(id, 1002)) << "colour of " << id;
      EXPECT_TRUE(has_item(id, 99991006)) << "opacity of " << id;
      if (h->entity_type != GCO_BREPSOL) continue;
      double v = 0, a = 0;
      EXPECT_TRUE(divergence_volume(block_.block(), id, &v, &a)) << id;
      volumes.push_back(std::fabs(v));
    }
    return volumes;
  }
  CATSession* session_ = nullptr;
  CATDocument* document_ = nullptr;
  catia5_read_args args_;
  Test_block block_{8};
  std::string lines_;
  Temp_folder folder_{"reservation_shape"};
};

double sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

TEST_F(Reservation_shape, OffReadsNothingAndWritesTheColourLineOnly) {
  EXPECT_EQ(read("PipeRun", 0), 0);
  EXPECT_EQ(block_.count(), 0);
  EXPECT_EQ(lines_, "\nThis Shape has a colour 1193046 RGB 18 52 86\n");
}

TEST_F(Reservation_shape, RoundRunsInThePrimitiveModeArePipesAlongTheirCentreCurves) {
  struct Case {
    const char* name;
    int strings, pcurves, pipes;
  } cases[] = {{"PipeRun", 3, 2, 5}, {"RodRun", 1, 0, 1}, {"StraightBend", 2, 0, 2}};
  for (const Case& c : cases) {
    block_.~Test_block();
    new (&block_) Test_block(8);
    EXPECT_EQ(read(c.name, 2), 0) << c.name << lines_;
    auto n = census();
    EXPECT_EQ(n["3g"], c.strings) << c.name;
    EXPECT_EQ(n["6g"], c.pcurves) << c.name;
    EXPECT_EQ(n["29n"], c.pipes) << c.name;
    EXPECT_EQ(primitives(PSOL_PIPE), c.pipes) << c.name;
    EXPECT_EQ(block_.count(), c.strings + c.pcurves + c.pipes) << c.name;
  }
  // The one-segment rod: a solid pipe of radius 5 along its one string.
  block_.~Test_block();
  new (&block_) Test_block(8);
  ASSERT_EQ(read("RodRun", 2), 0);
  const PPIPE* rod = static_cast<const PPIPE*>(static_cast<PRIMSOL*>(block_[1].entity)->primitive);
  EXPECT_EQ(rod->ncurves, 1);
  EXPECT_EQ(rod->curve_ids[0], 0);
  EXPECT_EQ(rod->outer_radius, 5);
  EXPECT_EQ(rod->inner_radius, 0);
  EXPECT_STREQ(rod->outer_radius_expr, "5");
}

TEST_F(Reservation_shape, RectangularRunsInThePrimitiveModeAreAPrismPerSegmentAndASweepPerBend) {
  EXPECT_EQ(read("DuctRun", 2), 0) << lines_;
  EXPECT_EQ(primitives(PSOL_PRISM), 4);
  EXPECT_EQ(primitives(PSOL_VASE), 1);
  auto n = census();
  EXPECT_EQ(n["6g"], 20);  // four contour edges per primitive
  EXPECT_EQ(n["29n"], 5);
  // The mitre lengthens both prisms by half the width (tan 45 is 1).
  const PLSWP* first = nullptr;
  for (int id = 0; id < block_.count() && !first; ++id)
    if (block_[id].header->entity_type == GCO_PRIMSOL)
      first = static_cast<const PLSWP*>(static_cast<PRIMSOL*>(block_[id].entity)->primitive);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->limit2, 120, 1e-9);
  EXPECT_EQ(first->limit_flag, 0);
  // At the 60 degree splice the second prism ends at the plane the third
  // starts at: through the node, halfway between the two sections.
  std::vector<const PLSWP*> prisms;
  for (int id = 0; id < block_.count(); ++id)
    if (block_[id].header->entity_type == GCO_PRIMSOL &&
        static_cast<PRIMSOL*>(block_[id].entity)->prim_type == PSOL_PRISM)
      prisms.push_back(static_cast<const PLSWP*>(static_cast<PRIMSOL*>(block_[id].entity)->primitive));
  ASSERT_EQ(prisms.size(), 4u);
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(prisms[1]->frame2[k], prisms[2]->frame1[k]) << k;
  EXPECT_NEAR(prisms[1]->frame2[0], 100, 1e-9);
  EXPECT_NEAR(prisms[1]->frame2[1], -100, 1e-9);
  // Its first axis bisects the two across directions (-1, 0, 0) and (-1/2, sqrt 3 / 2, 0).
  EXPECT_NEAR(prisms[1]->frame2[3], -std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(prisms[1]->frame2[4], 0.5, 1e-9);
  // The bend's sweep carries the bend type as its tag.
  for (int id = 0; id < block_.count(); ++id)
    if (block_[id].header->entity_type == GCO_PRIMSOL &&
        static_cast<PRIMSOL*>(block_[id].entity)->prim_type == PSOL_VASE) {
      CATUnicodeString tag;
      EXPECT_EQ(VXC_get_gco_data_tag(block_.slots(), id, tag), 0);
      EXPECT_EQ(tag.utf8(), "Bend");
      const PRSWP* bend = static_cast<const PRSWP*>(static_cast<PRIMSOL*>(block_[id].entity)->primitive);
      EXPECT_NEAR(bend->angle2, pi / 3, 1e-12);
      EXPECT_NEAR(bend->axis_dir[2], 1, 1e-12);
    }
  // The plain mitre's prisms keep their perpendicular planes.
  EXPECT_NEAR(prisms[0]->frame2[3], 0, 1e-12);
  EXPECT_NEAR(prisms[0]->frame2[4], 1, 1e-12);
}

TEST_F(Reservation_shape, TheShapeReportFollowsWithDebugBitFour) {
  args_.set_read_arg(0, 4);
  args_.set_read_arg(23, 1);
  EXPECT_EQ(read("PipeRun", 2), 0);
  for (const char* line : {"\nThis Child has a colour 65280 RGB 0 255 0\n", "\nThis Child has a Round section\n",
                           "\nThe Diameter of the RoundSection is 20\n",
                           "The Inside Diameter of the RoundSection is 16\n",
                           "\n Segment No 1 , MiddleCenter position\n", "\nNode 1 Extremity Node\n",
                           "\nNode 2 CalcAngle SUCCEEDED, Angle is 90 TurnRadiusFits\n",
                           "GetCenterLinePoint TurnRadiusFits\nPoint 1, X,Y,Z 70, 0, 0\nPoint 2, X,Y,Z 100, 30, 0\n",
                           "oPoint , X,Y,Z 100, 0, 0\nBend Radius 30\n",
                           "Bend Rule 1 Use Rule # Mitres for turn 0 BendDiamFactor 0 Type Bend\n",
                           "View Normal:    X,Y,Z 0.000000, 0.000000, 1.000000\n",
                           "Limited Center Line      100, 0, 0 100, 100, 0\n",
                           "Turn Limited Center Line 100, 30, 0 100, 70, 0\n", "Radius 30, 30\n",
                           "\nSegmentSting\n", "MinLen 100\n", "\n Segment No 3 , "})
    EXPECT_NE(lines_.find(line), std::string::npos) << line << "\n" << lines_;
  // Without debug bit 4 no report.
  args_.set_read_arg(0, 0);
  EXPECT_EQ(read("PipeRun", 2), 0);
  EXPECT_EQ(lines_.find("Segment No"), std::string::npos);
  EXPECT_EQ(lines_.find("This Child"), std::string::npos);
}

TEST_F(Reservation_shape, TheBrepModeGivesCheckedSolidsOfTheClosedFormVolumes) {
  // Hollow pipe, R 10 and r 8: 70 + 40 + 70 straight, two quarter bends of 30.
  EXPECT_EQ(read("PipeRun", 3), 0) << lines_;
  std::vector<double> v = brep_volumes();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], pi * (100 - 64) * (180 + 2 * 30 * pi / 2), 1e-6 * v[0]);

  block_.~Test_block();
  new (&block_) Test_block(8);
  EXPECT_EQ(read("RodRun", 3), 0) << lines_;
  v = brep_volumes();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], pi * 25 * 150, 1e-6 * v[0]);

  block_.~Test_block();
  new (&block_) Test_block(8);
  EXPECT_EQ(read("DuctRun", 3), 0) << lines_;
  v = brep_volumes();
  ASSERT_EQ(v.size(), 5u);
  const double t = 50 / std::sqrt(3.0), area = 40 * 20;
  const double expected[] = {area * 120, area * 120, area * (100 - t), area * 50 * pi / 3, area * (100 - t)};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(v[static_cast<std::size_t>(k)], expected[k], 1e-6 * expected[k]) << k;
  EXPECT_NEAR(sum(v), sum(std::vector<double>(expected, expected + 5)), 1e-6 * sum(v));
}

TEST_F(Reservation_shape, UnsupportedSectionsAndRunsWithoutSegmentsAreReadAsTheirVisualisation) {
  // Each shows a box of twelve triangles.
  for (int mode : {2, 3}) {
    block_.~Test_block();
    new (&block_) Test_block(8);
    EXPECT_EQ(read("OvalRun", mode), 0);
    EXPECT_NE(lines_.find("\nWarning: Unsupported section type FlatOval\n"), std::string::npos) << lines_;
    EXPECT_EQ(census()["28n"], 1) << mode;
    EXPECT_EQ(block_.count(), 1) << mode;
  }
  block_.~Test_block();
  new (&block_) Test_block(8);
  EXPECT_EQ(read("Box1", 2), 0);
  EXPECT_NE(lines_.find("\n Handle to CATIArrSegmentsString from ArrPathway / ArrRun could not be obtained\n"),
            std::string::npos);
  EXPECT_EQ(census()["28n"], 1);
  // The CGR mode reads a round run as its visualisation too.
  block_.~Test_block();
  new (&block_) Test_block(8);
  EXPECT_EQ(read("PipeRun", 1), 0);
  EXPECT_EQ(census()["28n"], 1);
}

TEST_F(Reservation_shape, AnUnsupportedSectionWithoutVisualisationIsNamed) {
  CATDocument* doc = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", doc), S_OK);
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(doc)};
  CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
  CATIProduct_var root{(*list)[1]};
  delete list;
  CATIProduct_var p = root->AddNewProduct("Ridge");
  ASSERT_EQ(p->SetPrdInstanceName("Ridge"), S_OK);
  Caa_reservation r;
  r.section_kind = CATRouSectionDoubleRidge;
  r.nodes = {0, 0, 0, 0, 10, 0, 0, 0};
  ASSERT_EQ(CATVar<CATIArrDocServices>(CATBaseUnknown_var(doc))->MakeReservation(p, r), S_OK);
  EXPECT_EQ(read("Ridge", 3, doc), 1);
  EXPECT_NE(lines_.find("\nWarning: Unsupported section type Double Ridge\n"), std::string::npos) << lines_;
  EXPECT_NE(lines_.find("Error: Reservation Ridge not read: it has no visualisation\n"), std::string::npos);
  EXPECT_EQ(block_.count(), 0);
  CATDocumentServices::Remove(*doc);
  doc->Release();
}

TEST_F(Reservation_shape, ASmallCentreStringIsHandedToTheFollowingString) {
  CATDocument* doc = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", doc), S_OK);
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(doc)};
  CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
  CATIProduct_var root{(*list)[1]};
  delete list;
  CATIProduct_var p = root->AddNewProduct("Short");
  ASSERT_EQ(p->SetPrdInstanceName("Short"), S_OK);
  Caa_reservation r;
  r.measures[0] = 10;
  r.nodes = {0, 0, 0, 0, 50, 0, 0, 0, 50.0005, 0, 0, 0, 100, 0, 0, 0};
  ASSERT_EQ(CATVar<CATIArrDocServices>(CATBaseUnknown_var(doc))->MakeReservation(p, r), S_OK);
  EXPECT_EQ(read("Short", 3, doc), 0) << lines_;
  EXPECT_NE(lines_.find("Info: Pipe center curve contains small string 0.0005\n"), std::string::npos) << lines_;
  EXPECT_NE(lines_.find("Info: Pipe adjust start point at start of following center line\n"), std::string::npos);
  const std::vector<double> v = brep_volumes();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], pi * 25 * 100, 1e-6 * v[0]);
  CATDocumentServices::Remove(*doc);
  doc->Release();
}

TEST_F(Reservation_shape, WithdrawingKeepsTheHeaderAsTypeZero) {
  Test_block b(4);
  const int id = b.add(GCO_PRIMSOL, create_psol(2600, PSOL_PIPE));
  EXPECT_EQ(withdraw_gco_entity(b.block(), id), 0);
  ASSERT_NE(b[id].header, nullptr);
  EXPECT_EQ(b[id].header->entity_type, 0);
  EXPECT_EQ(b[id].entity, nullptr);
  EXPECT_EQ(b[id].he_id, -999);
  EXPECT_EQ(b[id].tg_id, -999);
  EXPECT_EQ(withdraw_gco_entity(b.block(), -1), -1);
}

}  // namespace

namespace {

// The live entities of a .gcv file by type, and the dittos' tags.
std::map<int, int> types_of(const std::string& file, std::set<std::string>& ditto_tags) {
  GCO_block_struct block{};
  std::map<int, int> n;
  if (load_gco_file(file.c_str(), &block) <= 0) return n;
  for (int i = 1; i < block.num_ents; ++i) {
    if (!block.gco_data[i].header || !block.gco_data[i].entity) continue;
    ++n[block.gco_data[i].header->entity_type];
    char tag[80];
    if (block.gco_data[i].header->entity_type == GCO_DITTO &&
        copy_tag_attribute_text(block.gco_data, i, tag, sizeof tag) == 0)
      ditto_tags.insert(tag);
  }
  free_gco_block(&block);
  return n;
}

// cv5_gcv on the kept product: in the B-rep mode B-rep solids and no
// primitive, in the primitive mode primitives and no B-rep solid, each
// shown reservation a detail placed by a ditto; the flat oval and the box
// as facetted solids.
TEST(Reservation_run, TheProgramReadsTheArrangementProduct) {
  Temp_folder folder("reservation_run");
  Program_setup setup;
  setup.folder = folder.path();
  setup.env = {{"TEMP", folder.path()}, {"VX_TEMP_DIR", folder.path()}};
  for (const char* mode : {"reservations_brep", "reservations_primitive"}) {
    const std::string out = folder.path(std::string(mode) + ".gcv");
    const Program_run run = run_program({CV5_GCV_PATH, kept(), out, "ascii", mode}, setup);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::set<std::string> tags;
    std::map<int, int> n = types_of(out, tags);
    const bool brep = std::string(mode) == "reservations_brep";
    EXPECT_EQ(n[GCO_BREPSOL], brep ? 8 : 0) << mode;
    EXPECT_EQ(n[GCO_PRIMSOL], brep ? 0 : 13) << mode;
    // The flat oval and the box as their visualisation.
    EXPECT_EQ(n[GCO_FCETSOL], 2) << mode;
    // Each arrangement object, and the plain product.
    EXPECT_EQ(n[GCO_DETAIL], 7) << mode;
    EXPECT_EQ(n[GCO_DITTO], 7) << mode;
    EXPECT_EQ(tags, std::set<std::string>({"PipeRun", "RodRun", "DuctRun", "StraightBend", "OvalRun", "Box1",
                                           "Plain1"}))
        << mode;
  }
}

}  // namespace
