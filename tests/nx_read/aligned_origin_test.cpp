// The annotation a PMI is aligned to: a note offset from a dimension or
// from another note gets that annotation's tag and its extents box as its
// own stroke leaves it, the PMI-as-curves switch as it was; other origins
// and objects without one give nothing.
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/aligned_origin.h"
#include "nx/read/pmi/annotations/dimension_stroke.h"
#include "nx/read/pmi/annotations/drafting_aid_readers.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

class Aligned_origin : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    install_annotation_text_reader();
    install_annotation_segment_readers();
    install_drafting_aid_readers();
    const double a[3] = {0, 0, 0}, b[3] = {40, 0, 0}, dim_at[3] = {20, 10, 0};
    ASSERT_EQ(UF_CURVE_create_point(a, &p1), 0);
    ASSERT_EQ(UF_CURVE_create_point(b, &p2), 0);
    ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, dim_at, nullptr, &dim), 0);
    other = make_note("OTHER NOTE", 20, 40);
    note = make_note("SEE NOTE", 20, 4);
  }
  static tag_t make_note(std::string row, double x, double y) {
    char* rows[1] = {row.data()};
    const double at[3] = {x, y, 0};
    tag_t made = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_note(1, rows, at, 0, &made), 0);
    return made;
  }
  // The extents box the stroke of the annotation leaves on a slot of the
  // fixture's block (pmi curves off): false when it leaves none.
  bool own_box(tag_t annotation, double box[8]) {
    int type = 0, subtype = 0;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(annotation, &type, &subtype), 0);
    const int pcurves = run_settings.nx_reader.pmi_pcurves;
    run_settings.nx_reader.pmi_pcurves = 0;
    int at = take_slot();
    block.gco_data[at].header = create_entity_header(600, GCO_DIMENSION2, 0, 'm', 'y', 'y', 'n');
    const int made = type == UF_dimension_type ? RD_dimension_stroke_UG(annotation, subtype, &block, &at)
                                               : RD_drafting_aid2_stroke_UG(annotation, subtype, &block, &at);
    run_settings.nx_reader.pmi_pcurves = pcurves;
    return made == 0 && get_pmi_plane_values(block.gco_data[at].attributes, box) == 1;
  }
  tag_t p1 = NULL_TAG, p2 = NULL_TAG, dim = NULL_TAG, other = NULL_TAG, note = NULL_TAG;
};

TEST_F(Aligned_origin, ANoteBelowAnAnnotationGetsItsTagAndBox) {
  for (const tag_t from : {dim, other}) {
    SCOPED_TRACE(from == dim ? "dimension" : "note");
    const UF_DRF_assoc_origin_t data = {8, NULL_TAG, from, 1};
    ASSERT_EQ(nx_set_associative_origin(note, &data), 0);
    // A note's stroke and a dimension's (read in its own plane) leave
    // their text box.
    double expected[8];
    const bool boxed = own_box(from, expected);
    EXPECT_TRUE(boxed);
    for (const int pcurves : {1, -1}) {
      run_settings.nx_reader.pmi_pcurves = pcurves;
      tag_t offset = NULL_TAG;
      int found = 0;
      double box[8] = {};
      ASSERT_EQ(check_pmi_aligned_origin(note, &offset, &found, box), boxed ? 0 : -1);
      EXPECT_EQ(offset, boxed ? from : NULL_TAG);
      EXPECT_EQ(found, boxed ? 1 : 0);
      for (int k = 0; boxed && k < 8; ++k) EXPECT_DOUBLE_EQ(box[k], expected[k]) << k;
      EXPECT_EQ(run_settings.nx_reader.pmi_pcurves, pcurves);
    }
  }
}

// What the aligned-origin questions asked from within a stroke gave: the
// PMI asked about and the result, and how deep they nested.
struct Nested_question {
  tag_t pmi;
  int result;
};
std::vector<Nested_question> nested_questions;
int nesting = 0;

// A stroke's instance-data step that asks, for the annotation stroked, the
// question the view preparation of a turned PMI asks (no deeper than 3).
int ask_while_stroked(tag_t tag, int, GCO_block_struct*, int*) {
  if (nesting >= 3) return 0;
  ++nesting;
  tag_t offset = NULL_TAG;
  int found = 0;
  double box[8];
  const int result = check_pmi_aligned_origin(tag, &offset, &found, box);
  --nesting;
  nested_questions.push_back({tag, result});
  return 0;
}

// Two notes placed each by the other: while the one the PMI is aligned to
// is stroked, the question asked of it within gives nothing, and the
// outer one still gets its box; afterwards it can be asked again.
TEST_F(Aligned_origin, AQuestionAskedWhileTheAlignedAnnotationIsStrokedGivesNothing) {
  const UF_DRF_assoc_origin_t below_other = {8, NULL_TAG, other, 1}, below_note = {8, NULL_TAG, note, 1};
  ASSERT_EQ(nx_set_associative_origin(note, &below_other), 0);
  ASSERT_EQ(nx_set_associative_origin(other, &below_note), 0);
  double expected[8];
  ASSERT_TRUE(own_box(other, expected));
  Drafting_aid_stroke_steps steps = default_drafting_aid_stroke_steps();
  steps.instance_data = ask_while_stroked;
  set_drafting_aid_stroke_steps(steps);
  nested_questions.clear();
  nesting = 0;
  tag_t offset = NULL_TAG;
  int found = 0;
  double box[8] = {};
  const int result = check_pmi_aligned_origin(note, &offset, &found, box);
  set_drafting_aid_stroke_steps(default_drafting_aid_stroke_steps());
  ASSERT_EQ(result, 0);
  EXPECT_EQ(offset, other);
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(box[k], expected[k]) << k;
  ASSERT_EQ(nested_questions.size(), 1u);
  EXPECT_EQ(nested_questions[0].pmi, other);
  EXPECT_EQ(nested_questions[0].result, -1);
  // Asked again outside any stroke, the other note finds this one.
  offset = NULL_TAG;
  EXPECT_EQ(check_pmi_aligned_origin(other, &offset, &found, box), 0);
  EXPECT_EQ(offset, note);
}

TEST_F(Aligned_origin, OtherOriginsAndObjectsGiveNothing) {
  auto nothing = [&](tag_t pmi) {
    tag_t offset = 77;
    int found = 5;
    double box[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(check_pmi_aligned_origin(pmi, &offset, &found, box), -1);
    EXPECT_EQ(offset, 77);
    EXPECT_EQ(found, 5);
    EXPECT_EQ(box[7], 8);
  };
  nothing(note);                             // no associative origin
  nothing(p1);                               // no annotation
  nothing(static_cast<tag_t>(999999));       // no object (an exception, reported)
  const UF_DRF_assoc_origin_t beside = {8, NULL_TAG, dim, 2};
  ASSERT_EQ(nx_set_associative_origin(note, &beside), 0);
  nothing(note);                             // offset, but not aligned below
  tag_t offset = NULL_TAG;
  EXPECT_EQ(check_pmi_aligned_origin(note, &offset, nullptr, nullptr), -1);
  EXPECT_EQ(run_settings.nx_reader.pmi_pcurves, -1);
}

}  // namespace
