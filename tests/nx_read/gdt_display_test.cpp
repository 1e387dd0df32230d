// The frame curves of GD&T display instances: NX lines and arcs as dim2
// graphics in the first text's plane, the move of graphics between
// records, and the plane comparison of display entities.
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/graphics/gdt_display.h"
#include "nx/read/services/read_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class Gdt_display : public Nx_read_test {
 protected:
  void TearDown() override {
    free_dimension2(&record);
    free_dimension2(&other);
    Nx_read_test::TearDown();
  }
  tag_t line(const double p[3], const double q[3]) {
    UF_CURVE_line_t l{};
    for (int k = 0; k < 3; ++k) l.start_point[k] = p[k], l.end_point[k] = q[k];
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  tag_t arc(const double matrix[9], const double centre[3], double r, double start, double end) {
    UF_CURVE_arc_t a{};
    EXPECT_EQ(UF_CSYS_create_matrix(matrix, &a.matrix_tag), 0);
    for (int k = 0; k < 3; ++k) a.arc_center[k] = centre[k];
    a.radius = r, a.start_angle = start, a.end_angle = end;
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_arc(&a, &t), 0);
    return t;
  }
  // The record with one text of the orient (rows of the 3 by 3 array).
  void with_text(const double orient[3][3]) {
    Gco_char_block2* text = create_dimension2_text(0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) text->orient[i][j] = orient[i][j];
    record->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
    record->text[0] = text;
    record->ntext = 1;
  }
  const Gco_dim_graphics* last() const { return record->graphics[record->ngraphics - 1]; }
  DIMENSION2* record = create_dimension2(0);
  DIMENSION2* other = create_dimension2(0);
};

TEST_F(Gdt_display, MatricesDifferOnlyBeyondAHundredThousandth) {
  const double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Row {
    int at;
    double by;
    int differ;
  };
  for (const Row r : {Row{0, 0, 0}, Row{4, 9e-6, 0}, Row{8, 2e-5, 1}, Row{0, -2e-5, 1}}) {
    double b[9];
    for (int k = 0; k < 9; ++k) b[k] = a[k];
    b[r.at] += r.by;
    EXPECT_EQ(gdt_matrices_differ(a, b), r.differ) << r.at << " " << r.by;
  }
}

TEST_F(Gdt_display, AFrameLineIsProjectedOnTheFirstTextsPlane) {
  const double p[3] = {1, 0, 2}, q[3] = {3, 0, 4};
  const tag_t l = line(p, q);
  ASSERT_EQ(UF_OBJ_set_font(l, 2), 0);
  // Without texts the line keeps its x and y.
  ASSERT_EQ(add_fcf_line(l, record), 0);
  ASSERT_EQ(record->ngraphics, 1);
  EXPECT_EQ(last()->type, -1);
  EXPECT_EQ(last()->sub_type, 0);
  EXPECT_EQ(last()->visible, 'y');
  EXPECT_EQ(last()->line_density, 1);
  EXPECT_EQ(last()->line_font, 2);
  EXPECT_EQ(last()->dim_graphics.dim_line.end.x, 3.0);
  EXPECT_EQ(last()->dim_graphics.dim_line.end.y, 0.0);
  // A text in the XZ plane: columns X (1, 0, 0), Y (0, 0, 1), normal (0, -1, 0).
  const double xz[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
  with_text(xz);
  ASSERT_EQ(add_fcf_line(l, record), 0);
  EXPECT_EQ(last()->dim_graphics.dim_line.start.x, 1.0);
  EXPECT_EQ(last()->dim_graphics.dim_line.start.y, 2.0);
  EXPECT_EQ(last()->dim_graphics.dim_line.end.x, 3.0);
  EXPECT_EQ(last()->dim_graphics.dim_line.end.y, 4.0);
  // An inch part read into millimetres.
  nx_read_state.part_units = 25.4;
  nx_read_state.part_scale = 25.4;
  ASSERT_EQ(add_fcf_line(l, record), 0);
  EXPECT_DOUBLE_EQ(last()->dim_graphics.dim_line.end.y, 4 * 25.4);
}

TEST_F(Gdt_display, ACurveThatCannotBeReadIsAnErrorOfTheRun) {
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
  const tag_t l = line(p, q);
  run_status = 0;
  EXPECT_EQ(add_fcf_arc(l, record), -1);
  EXPECT_NE(progress_text().find("asking fcf arc data - "), std::string::npos);
  EXPECT_NE(run_status, 0);
  EXPECT_EQ(add_fcf_line(NULL_TAG, record), -1);
  EXPECT_NE(progress_text().find("asking fcf line data - "), std::string::npos);
  EXPECT_EQ(record->ngraphics, 0);
}

TEST_F(Gdt_display, AFrameArcKeepsItsPlaneTurnsIntoTheTextsOrLendsItsMatrix) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {2, 3, 0};
  const tag_t a = arc(identity, centre, 1.5, 0, pi);
  // A text without orientation takes the arc's matrix.
  const double none[3][3] = {};
  with_text(none);
  ASSERT_EQ(add_fcf_arc(a, record), 0);
  EXPECT_EQ(record->text[0]->orient[0][0], 1.0);
  EXPECT_EQ(record->text[0]->orient[2][2], 1.0);
  const Gco_arc2d& kept = last()->dim_graphics.dim_arc;
  EXPECT_EQ(last()->sub_type, 1);
  EXPECT_EQ(kept.origin.x, 2.0);
  EXPECT_EQ(kept.radius, 1.5);
  EXPECT_EQ(kept.end_angle, pi);
  // Now the text is in the arc's plane: the arc stays as it is.
  ASSERT_EQ(add_fcf_arc(a, record), 0);
  EXPECT_EQ(last()->dim_graphics.dim_arc.origin.y, 3.0);
  EXPECT_EQ(last()->dim_graphics.dim_arc.start_angle, 0.0);
  // A text turned a quarter about Z: columns X (0, 1, 0), Y (-1, 0, 0).
  const double turned[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) record->text[0]->orient[i][j] = turned[i][j];
  ASSERT_EQ(add_fcf_arc(a, record), 0);
  const Gco_arc2d& moved = last()->dim_graphics.dim_arc;
  EXPECT_DOUBLE_EQ(moved.origin.x, 3.0);
  EXPECT_DOUBLE_EQ(moved.origin.y, -2.0);
  EXPECT_DOUBLE_EQ(moved.start_angle, -pi / 2);
  EXPECT_DOUBLE_EQ(moved.end_angle, pi / 2);
  EXPECT_EQ(record->ngraphics, 3);
}

TEST_F(Gdt_display, GraphicsMoveToTheEndOfAnotherRecordWithoutTheirSymbols) {
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0}, r[3] = {0, 1, 0};
  ASSERT_EQ(add_fcf_line(line(p, q), record), 0);
  ASSERT_EQ(add_fcf_line(line(p, r), other), 0);
  ASSERT_EQ(add_fcf_line(line(q, r), other), 0);
  other->graphics[0]->term_symbols = static_cast<int*>(gco_calloc(1, sizeof(int)));
  other->graphics[0]->nsymbols = 1;
  ASSERT_EQ(append_dim2_graphics(record, other), 0);
  EXPECT_EQ(other->ngraphics, 0);
  EXPECT_EQ(other->graphics, nullptr);
  ASSERT_EQ(record->ngraphics, 3);
  EXPECT_EQ(record->graphics[1]->dim_graphics.dim_line.end.y, 1.0);
  EXPECT_EQ(record->graphics[1]->nsymbols, 0);
  EXPECT_EQ(record->graphics[2]->dim_graphics.dim_line.start.x, 1.0);
  // Nothing to move: nothing changes.
  ASSERT_EQ(append_dim2_graphics(record, other), 0);
  EXPECT_EQ(record->ngraphics, 3);
}

TEST_F(Gdt_display, ADraftingObjectsOriginIsItsPlacementOrNone) {
  std::string text = "0.1 A";
  char* lines[1] = {text.data()};
  const double at[3] = {10, 20, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, at, 0, &note), 0);
  double origin[3] = {-1, -1, -1};
  EXPECT_EQ(get_drafting_object_origin(note, origin), 0);
  EXPECT_EQ(origin[0], 10.0);
  EXPECT_EQ(origin[1], 20.0);
  EXPECT_EQ(origin[2], 0.0);
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
  EXPECT_NE(get_drafting_object_origin(line(p, q), origin), 0);
  EXPECT_EQ(origin[0], 0.0);
  EXPECT_EQ(origin[1], 0.0);
}

}  // namespace
