// What an annotation is, whether it is shown and where it stands, as the
// accessors tell it on the kept part of every kind.
#include <array>
#include <set>

#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "platform/caa/visualisation/caa_rep.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "tests/catia5_wrappers/wrappers_fixture.h"

namespace {

// Every test number of the table, and some of none.
const std::vector<int>& all_tests() {
  static const std::vector<int> tests = [] {
    std::vector<int> t = {0, 8, 9, 42, 99, 108};
    for (int n = 1; n <= 107; ++n) t.push_back(n);
    return t;
  }();
  return tests;
}

std::set<int> answered(void* annotation) {
  std::set<int> yes;
  for (int test : all_tests())
    if (VXC_read_fdt_cmp_guid(test, annotation) == 1) yes.insert(test);
  return yes;
}

// Each annotation of the part answers exactly the tests of its kind: its
// super type's (1 .. 7) and its type's, or the interface's it answers.
TEST_F(Wrappers, EachAnnotationAnswersExactlyTheTestsOfItsKind) {
  open();
  const std::map<std::string, std::set<int>> expected = {
      {"Text.1", {7, 70}},
      {"Text.2", {7, 70}},
      {"Text.3", {7, 70}},
      {"Linear Dimension.1", {5, 50}},
      {"Linear Dimension.2", {5, 50}},
      {"Angular Dimension.1", {5, 51}},
      {"Position.1", {3, 30}},
      {"Datum.1", {6, 60}},
      {"Datum Target.1", {6, 61}},
      {"Flag Note.1", {7, 71}},
      {"Roughness.1", {7}},
      {"Coordinate Dimension.1", {7, 76}},
      {"Coordinate Dimension.2", {7, 76}},
      {"Datum Target.2", {7, 74}},
      {"Datum.2", {7, 75}},
      {"NOA.1", {7, 80}},
      {"NOA.2", {7, 80}},
      {"NOA.3", {7, 80}},
      {"Weld.1", {7, 81}},
  };
  ASSERT_EQ(annotations_.size(), expected.size());
  for (const auto& [name, tests] : expected) EXPECT_EQ(answered(at(name)), tests) << name;
  EXPECT_EQ(VXC_read_fdt_cmp_guid(70, nullptr), 0);
}

// The interface tests answer by the interface: refused, 74 .. 76 answer 0
// and 80, 81 compare the type with that of test 1's super type (which
// these are not).
TEST_F(Wrappers, TheInterfaceTestsFollowTheInterface) {
  open();
  const struct {
    const char* name;
    const char* refused;
    int test;
  } cases[] = {
      {"Datum Target.2", "CATIDrwDatumTarget", 74},
      {"Datum.2", "CATIDrwDatumFeature", 75},
      {"Coordinate Dimension.1", "CATIDrwCoordDimension", 76},
      {"NOA.1", "CATITPSNoaRep", 80},
      {"Weld.1", "CATITPSWeld", 81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VXC_read_fdt_cmp_guid(c.test, at(c.name)), 1);
    caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(at(c.name)), c.refused);
    EXPECT_EQ(VXC_read_fdt_cmp_guid(c.test, at(c.name)), 0);
    EXPECT_EQ(VXC_read_fdt_cmp_guid(7, at(c.name)), 1);
    caa_faults_off();
  }
}

// On a list of identifiers: the same comparisons without queries.
TEST_F(Wrappers, AListOfIdentifiersAnswersTheTableByNumber) {
  const IID& form = caa_tps_kind(1)->identifier;
  const IID& linear = caa_tps_kind(50)->identifier;
  const IID& text = caa_tps_kind(70)->identifier;
  const IID& datum_target = caa_tps_kind(74)->identifier;
  const IID* list[] = {&form, &linear, &text, &datum_target, nullptr};
  const struct {
    int test, index, answer;
  } cases[] = {
      {1, 0, 1},   {2, 0, 0},  {50, 1, 1},  {51, 1, 0},  {70, 2, 1},  {7, 2, 0},  {74, 3, 0},
      {80, 0, 1},  {81, 0, 1}, {100, 0, 1}, {107, 0, 1}, {108, 0, 0}, {80, 1, 0}, {0, 0, 0},
      {42, 1, 0},  {50, 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VXC_read_fdt_cmp_guid_list_iid(c.test, list, c.index), c.answer) << c.test << " " << c.index;
  EXPECT_EQ(VXC_read_fdt_cmp_guid_list_iid(1, nullptr, 0), 0);
}

TEST_F(Wrappers, TheShowStateIsTheShowAttribute) {
  open();
  EXPECT_EQ(VXC_read_fdt_annotation_show_state(at("Text.1")), 0);
  EXPECT_NE(VXC_read_fdt_annotation_show_state(at("Text.2")), 0);
  EXPECT_EQ(VXC_read_fdt_annotation_show_state(nullptr), 0);
  caa_fault_refuse_interface(static_cast<CATBaseUnknown*>(at("Text.2")), "CATIVisProperties");
  EXPECT_EQ(VXC_read_fdt_annotation_show_state(at("Text.2")), 0);
}

// Extents: an annotation component's corners; else the box of the 2D bags
// of its representation (the last one met); else the buffer as it was.
TEST_F(Wrappers, TheExtentComesFromTheComponentOrTheLastTwoDBag) {
  open(true);
  std::array<double, 8> corners;
  corners.fill(-5);
  VXC_RD_annotation_extents_wrapper(at("Linear Dimension.1"), corners.data());
  EXPECT_EQ(corners, (std::array<double, 8>{0, 10, 20, 10, 20, 14, 0, 14}));
  double x = -1, y = -1;
  VXC_RD_annotation_extents_wrapper(at("Linear Dimension.1"), 3, &x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 14);
  x = y = -1;
  VXC_RD_annotation_extents_wrapper(at("Linear Dimension.1"), 5, &x, &y);
  EXPECT_EQ(x, -1);
  // The component's read failing: the corners as they were.
  caa_fault_set("CATIDrwAnnotationComponent::GetCorners", 1, E_FAIL);
  corners.fill(-5);
  VXC_RD_annotation_extents_wrapper(at("Linear Dimension.1"), corners.data());
  EXPECT_EQ(corners[0], -5);
  caa_fault_set("CATIDrwAnnotationComponent::GetCorners", 1, E_FAIL);
  VXC_RD_annotation_extents_wrapper(at("Linear Dimension.1"), 1, &x, &y);
  EXPECT_EQ(x, -1);
  caa_faults_off();
  // Neither a component nor a representation: untouched.
  corners.fill(-5);
  VXC_RD_annotation_extents_wrapper(at("Flag Note.1"), corners.data());
  EXPECT_EQ(corners[0], -5);
  EXPECT_EQ(corners[7], -5);
  VXC_RD_annotation_extents_wrapper(at("Flag Note.1"), 1, &x, &y);
  EXPECT_EQ(x, -1);
  // A 3D bag of two 2D bags: the second one's box.
  auto line_bag = [](float x1, float y1, float x2, float y2) {
    auto* custom = new CAT2DCustomRep;
    const float points[] = {x1, y1, x2, y2};
    custom->AddGP(new CAT2DLineGP(points, 2, 0), CATGraphicAttributeSet());
    auto* bag = new CAT2DBagRep;
    bag->AddChild(*custom);
    custom->Destroy();
    return bag;
  };
  auto* plane = new CAT2DTo3DRep;
  for (CAT2DBagRep* bag : {line_bag(0, 0, 1, 1), line_bag(5, 6, 7, 9)}) {
    plane->AddChild(*bag);
    bag->Destroy();
  }
  auto* top = new CAT3DBagRep;
  top->AddChild(*plane);
  plane->Destroy();
  CATVar<CATI3DGeoVisu> visu(annotations_.at("Flag Note.1"));
  ASSERT_EQ(visu->SetRep(*top), S_OK);
  top->Destroy();
  VXC_RD_annotation_extents_wrapper(at("Flag Note.1"), corners.data());
  EXPECT_EQ(corners, (std::array<double, 8>{5, 6, 7, 6, 7, 9, 5, 9}));
  VXC_RD_annotation_extents_wrapper(at("Flag Note.1"), 4, &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 9);
  VXC_RD_annotation_extents_wrapper(nullptr, corners.data());
}

// The position and angle of the placing; an annotation component's
// position is its first corner, the angle still the placing's.
TEST_F(Wrappers, ThePositionIsThePlacingsOrTheComponentsFirstCorner) {
  open(true);
  CATVar<CATIDrwAnnotation> placed(annotations_.at("Text.1"));
  ASSERT_EQ(placed->SetAngle(30), S_OK);
  double px = 0, py = 0;
  ASSERT_EQ(placed->GetPosition(px, py), S_OK);
  double x = -1, y = -1, angle = -1;
  VXC_RD_annotation_data_wrapper(at("Text.1"), &x, &y, &angle);
  EXPECT_EQ(std::vector<double>({x, y, angle}), std::vector<double>({px, py, 30}));
  CATVar<CATIDrwAnnotation> dimension(annotations_.at("Linear Dimension.1"));
  ASSERT_EQ(dimension->SetPosition(7, 8), S_OK);
  ASSERT_EQ(dimension->SetAngle(15), S_OK);
  VXC_RD_annotation_data_wrapper(at("Linear Dimension.1"), &x, &y, &angle);
  EXPECT_EQ(std::vector<double>({x, y, angle}), std::vector<double>({0, 10, 15}));
  // Without a placing of its own: zeros.
  x = y = angle = -1;
  VXC_RD_annotation_data_wrapper(at("Flag Note.1"), &x, &y, &angle);
  EXPECT_EQ(std::vector<double>({x, y, angle}), std::vector<double>({0, 0, 0}));
}

}  // namespace
