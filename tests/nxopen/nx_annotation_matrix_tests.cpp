// The matrices of notes, labels and GD&T symbols: given, asked back, kept
// in the part file, let go of when deleted; and a view's matrix through
// the object interface.
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_xhatch.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using Nx_annotation_matrix = Nx_test;

tag_t note_at(double x, double y) {
  char line[] = "NOTE";
  char* lines[] = {line};
  const double origin[3] = {x, y, 0};
  tag_t note = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
  return note;
}

tag_t matrix_of(const double values[9]) {
  tag_t m = NULL_TAG;
  EXPECT_EQ(UF_CSYS_create_matrix(values, &m), 0);
  return m;
}

int matrices_in(tag_t part) {
  int n = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_matrix_type, &o) == 0 && o != NULL_TAG;) ++n;
  return n;
}

const double turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};

// The matrix an annotation answers, checked to hold the identity.
tag_t plane_matrix_of(tag_t annotation) {
  tag_t m = NULL_TAG;
  EXPECT_EQ(UF_CSYS_ask_matrix_of_object(annotation, &m), 0);
  double values[9] = {};
  EXPECT_EQ(UF_CSYS_ask_matrix_values(m, values), 0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(values[k], identity[k]) << k;
  return m;
}

TEST_F(Nx_annotation_matrix, ANoteTakesAMatrixAsItsPlane) {
  const tag_t note = note_at(1, 2);
  const tag_t drafting_plane = plane_matrix_of(note);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t own = matrix_of(identity), other = matrix_of(turned);
  tag_t asked = NULL_TAG;
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(note, own), 0);
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(note, &asked), 0);
  EXPECT_EQ(asked, own);
  EXPECT_NE(asked, drafting_plane);
  // Another matrix replaces it; the object interface's plane follows.
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(note, other), 0);
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(note, &asked), 0);
  EXPECT_EQ(asked, other);
  auto* annotation = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(note));
  ASSERT_NE(annotation, nullptr);
  double plane[9];
  annotation->GetAnnotationPlane(plane);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(plane[k], turned[k]) << k;
  const NXOpen::Matrix3x3 x = annotation->AnnotationPlane()->Orientation();
  EXPECT_EQ(x.Xx, -1);
  EXPECT_EQ(x.Zz, -1);
  // The origin stays where the note was made.
  double origin[3];
  ASSERT_EQ(UF_DRF_ask_origin(note, origin), 0);
  EXPECT_EQ(origin[0], 1);
  EXPECT_EQ(origin[1], 2);
  // Set back, the first matrix is answered and the other can go.
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(note, own), 0);
  const int before = matrices_in(part);
  ASSERT_EQ(UF_OBJ_delete_object(other), 0);
  EXPECT_EQ(matrices_in(part), before - 1);
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(note, &asked), 0);
  EXPECT_EQ(asked, own);
}

TEST_F(Nx_annotation_matrix, BadArgumentsChangeNothing) {
  const tag_t note = note_at(0, 0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t own = matrix_of(identity);
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(note, own), 0);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(note, note), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(note, 777777), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_CSYS_ask_matrix_of_object(note, nullptr), UF_ERR_NULL_ARGUMENT);
  tag_t asked = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(note, &asked), 0);
  EXPECT_EQ(asked, own);
  // Deleting the matrix the note holds lets the note go of it: it lies in
  // the drafting plane again.
  ASSERT_EQ(UF_OBJ_delete_object(own), 0);
  EXPECT_NE(plane_matrix_of(note), own);
}

// An annotation never given a matrix answers the drafting plane's, as the
// readers of its plane take it: a matrix of the identity in its own part,
// the same one each time while it lives and holds the identity.
TEST_F(Nx_annotation_matrix, OneNeverGivenAMatrixAnswersTheDraftingPlane) {
  char line[] = "LABEL";
  char* lines[] = {line};
  const double at[3] = {10, 10, 0}, model[3] = {0, 0, 0}, first[3] = {0, 0, 0}, second[3] = {20, 0, 0};
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  tag_t label = NULL_TAG, p1 = NULL_TAG, p2 = NULL_TAG, dimension = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_label(1, lines, at, UF_DRF_leader_attach_screen, &record, model, &label), 0);
  ASSERT_EQ(UF_CURVE_create_point(first, &p1), 0);
  ASSERT_EQ(UF_CURVE_create_point(second, &p2), 0);
  ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, at, "20", &dimension), 0);
  UF_DRF_assortpart_arc_t arcs{};
  UF_DRF_assortpart_arrow_t arrows{};
  UF_DRF_assortpart_line_t segments{};
  int segment_counts[1] = {1};
  double segment[4] = {0, 0, 10, 0};
  segments.num_lines = 1;
  segments.num_line_segments = segment_counts;
  segments.line_data = segment;
  UF_DRF_assortpart_text_t none{};
  tag_t aid = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_assortpart_aid(&arcs, &arrows, &segments, &none, &aid), 0);
  const struct {
    const char* kind;
    tag_t object;
  } cases[] = {{"note", note_at(1, 2)}, {"label", label}, {"dimension", dimension}, {"assorted-parts aid", aid}};
  const int before = matrices_in(part);
  const tag_t plane = plane_matrix_of(cases[0].object);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(plane_matrix_of(c.object), plane);
    EXPECT_EQ(plane_matrix_of(c.object), plane);
  }
  EXPECT_EQ(matrices_in(part), before + 1);
  // One deleted is not handed out again; a new one is made in the
  // annotation's part, not in the work part.
  tag_t other = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("other").c_str(), UF_PART_METRIC, &other), 0);
  const int in_other = matrices_in(other);
  ASSERT_EQ(UF_OBJ_delete_object(plane), 0);
  EXPECT_EQ(matrices_in(part), before);
  const tag_t next = plane_matrix_of(cases[1].object);
  EXPECT_NE(next, plane);
  EXPECT_EQ(plane_matrix_of(cases[2].object), next);
  EXPECT_EQ(matrices_in(part), before + 1);
  EXPECT_EQ(matrices_in(other), in_other);
}

// A crosshatch answers the axes of its plane coordinates: X and Y the two
// axes its boundaries' normal is least along, in axis order, Z the third
// making them right-handed; those of one plane share one matrix.
TEST_F(Nx_annotation_matrix, ACrosshatchAnswersTheAxesOfItsPlaneCoordinates) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  mpi[31] = 1;
  mpi[67] = 1;
  mpi[68] = 1;
  mpr[11] = 45;
  mpr[12] = 2;
  mpr[13] = 0.001;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  // A square of side 10 at the origin in the plane that leaves out the axis.
  auto hatch_leaving_out = [](int axis) {
    const int c0 = axis == 0 ? 1 : 0, c1 = axis == 2 ? 1 : 2;
    const double corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<tag_t> sides;
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t line{};
      line.start_point[c0] = corners[k][0];
      line.start_point[c1] = corners[k][1];
      line.end_point[c0] = corners[(k + 1) % 4][0];
      line.end_point[c1] = corners[(k + 1) % 4][1];
      tag_t side = NULL_TAG;
      EXPECT_EQ(UF_CURVE_create_line(&line, &side), 0);
      sides.push_back(side);
    }
    const int counts[1] = {4};
    tag_t hatch = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_crosshatch(1, counts, sides.data(), NULL_TAG, &hatch), 0);
    return hatch;
  };
  const struct {
    int axis;
    double rows[9];
  } cases[] = {{0, {0, 1, 0, 0, 0, 1, 1, 0, 0}}, {1, {1, 0, 0, 0, 0, 1, 0, -1, 0}}, {2, {1, 0, 0, 0, 1, 0, 0, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    const tag_t hatch = hatch_leaving_out(c.axis), again = hatch_leaving_out(c.axis);
    tag_t m = NULL_TAG, m_again = NULL_TAG;
    ASSERT_EQ(UF_CSYS_ask_matrix_of_object(hatch, &m), 0);
    double values[9];
    ASSERT_EQ(UF_CSYS_ask_matrix_values(m, values), 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(values[k], c.rows[k]) << k;
    ASSERT_EQ(UF_CSYS_ask_matrix_of_object(again, &m_again), 0);
    EXPECT_EQ(m_again, m);
    // It takes no matrix of its own.
    EXPECT_EQ(UF_CSYS_edit_matrix_of_object(hatch, m), UF_ERR_WRONG_CLASS);
  }
}

// Assorted parts made in the modelling state lie in the WCS plane of their
// making: their matrix is its axes, their origin and text box the model
// points of their plane coordinates, so that taken into the matrix's frame
// the origin gives back its plane coordinates and the plane's depth.
TEST_F(Nx_annotation_matrix, AssortedPartsUnderATurnedWcsAnswerItsPlane) {
  // The WCS turned about z by 90 degrees and lifted 4 along its normal.
  const double rows[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, lifted[3] = {0, 0, 4};
  tag_t csys = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_csys(lifted, matrix_of(rows), &csys), 0);
  ASSERT_EQ(UF_CSYS_set_wcs(csys), 0);
  UF_DRF_assortpart_arc_t arcs{};
  UF_DRF_assortpart_arrow_t arrows{};
  UF_DRF_assortpart_line_t segments{};
  int segment_counts[1] = {1};
  double segment[4] = {0, 0, 10, 0};
  segments.num_lines = 1;
  segments.num_line_segments = segment_counts;
  segments.line_data = segment;
  char line[] = "20";
  char* lines[] = {line};
  int line_counts[1] = {1};
  double text_at[2] = {2, 3};
  UF_DRF_assortpart_text_t texts{};
  texts.num_text = 1;
  texts.num_lines_text = line_counts;
  texts.text = lines;
  texts.text_origin = text_at;
  tag_t dimension = NULL_TAG, aid = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_assortpart_dim(&arcs, &arrows, &segments, &texts, &dimension), 0);
  ASSERT_EQ(UF_DRF_create_assortpart_aid(&arcs, &arrows, &segments, &texts, &aid), 0);
  for (const tag_t object : {dimension, aid}) {
    SCOPED_TRACE(object == aid ? "aid" : "dimension");
    tag_t m = NULL_TAG;
    ASSERT_EQ(UF_CSYS_ask_matrix_of_object(object, &m), 0);
    double values[9];
    ASSERT_EQ(UF_CSYS_ask_matrix_values(m, values), 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(values[k], rows[k]) << k;
    // Origin and the text box's upper left in the model, in the plane.
    double origin[3], upper_left[3], length = 0, height = 0;
    ASSERT_EQ(UF_DRF_ask_origin(object, origin), 0);
    ASSERT_EQ(UF_DRF_ask_annotation_text_box(object, upper_left, &length, &height), 0);
    double in_plane[3], box_in_plane[3];
    for (int r = 0; r < 3; ++r) {
      in_plane[r] = box_in_plane[r] = 0;
      for (int q = 0; q < 3; ++q) {
        in_plane[r] += values[3 * r + q] * origin[q];
        box_in_plane[r] += values[3 * r + q] * upper_left[q];
      }
    }
    EXPECT_NEAR(in_plane[2], 4, 1e-12);
    EXPECT_NEAR(box_in_plane[2], 4, 1e-12);
    EXPECT_NEAR(box_in_plane[0], 2, 1e-12);
    EXPECT_NEAR(box_in_plane[1], 3 + height, 1e-9);
    // The dimension's origin its text's, the aid's its box's lower left:
    // both the text's foot here.
    EXPECT_NEAR(in_plane[0], 2, 1e-12);
    EXPECT_NEAR(in_plane[1], 3, 1e-9);
  }
}

TEST_F(Nx_annotation_matrix, ALabelsMatrixIsKeptInThePartFile) {
  char line[] = "LABEL";
  char* lines[] = {line};
  const double origin[3] = {10, 10, 0}, model[3] = {0, 0, 0};
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  tag_t label = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_label(1, lines, origin, UF_DRF_leader_attach_screen, &record, model, &label), 0);
  ASSERT_EQ(UF_OBJ_set_name(label, "L"), 0);
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(label, matrix_of(turned)), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("L", &again), 0);
  tag_t m = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(again, &m), 0);
  double values[9];
  ASSERT_EQ(UF_CSYS_ask_matrix_values(m, values), 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(values[k], turned[k]) << k;
}

TEST_F(Nx_annotation_matrix, AViewsMatrixIsItsRotation) {
  tag_t bottom = NULL_TAG;
  ASSERT_EQ(UF_VIEW_ask_tag_of_view_name("BOTTOM", &bottom), 0);
  auto* view = dynamic_cast<NXOpen::View*>(NXOpen::NXObjectManager::Get(bottom));
  ASSERT_NE(view, nullptr);
  const NXOpen::Matrix3x3 m = view->Matrix();
  double rotation[9];
  ASSERT_EQ(UF_VIEW_ask_rotation(bottom, rotation), 0);
  const double got[9] = {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(got[k], rotation[k]) << k;
  EXPECT_EQ(m.Yy, -1);
  // An annotation shown in some views lists those.
  const tag_t note = note_at(0, 0);
  for (const char* v : {"FRONT", "RIGHT", "BACK", "LEFT", "TFR-ISO", "TFR-TRI"}) ASSERT_EQ(uc6400(v, note), 0);
  auto* annotation = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(note));
  const std::vector<NXOpen::View*> views = annotation->GetViews();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->Name(), "TOP");
  EXPECT_EQ(views[1]->Name(), "BOTTOM");
}

}  // namespace
