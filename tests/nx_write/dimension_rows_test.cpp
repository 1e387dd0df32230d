// The NX texts of the DIMENSION2 builder's dimensions, pinned: for each,
// the rows of its main text with the text position code, and the appended
// records that the builders set on a dimension of the part (the framed
// builder after the frame restructuring for dimensions drawn in frames);
// then the same for the dimensions of the drawing-dimensions fixture.
#include <cstdio>
#include <string>

#include "nx/writer/drafting/look/appended_text_ug.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/drafting/look/frame_restructure_ug.h"
#include "nx/writer/drafting/look/text_rows_ug.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "tests/nx_write/dim_text_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/drawing_dims.h"

namespace {

class Dimension_rows : public Dim_text_test {
 protected:
  tag_t new_dimension() {
    const double p0[3] = {0, 0, 0}, p1[3] = {25, 0, 0}, at[3] = {10, 8, 0};
    UF_DRF_object_t o1, o2;
    UF_DRF_init_object_structure(&o1);
    UF_DRF_init_object_structure(&o2);
    o1.object_assoc_type = o2.object_assoc_type = 1;
    EXPECT_EQ(UF_CURVE_create_point(p0, &o1.object_tag), 0);
    EXPECT_EQ(UF_CURVE_create_point(p1, &o2.object_tag), 0);
    char empty[] = "";
    UF_DRF_text_t text{empty, 0, nullptr};
    tag_t made = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &text, at, &made), 0);
    return made;
  }

  // The listing of one dimension, each made with the part's preferences
  // as they were at the start.
  std::string rows_of(const std::string& name, const DIMENSION2* record) {
    EXPECT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
    std::string out = "shape " + name + "\n";
    char line[256];
    // The main text.
    char rows[UG_TEXT_ROWS][UG_TEXT_ROW_SIZE] = {};
    int used = 0, code = 0;
    double x = 0, y = 0;
    wr_assoc_dim_text_rows_ug(record, UG_TEXT_ROWS, &used, &code, rows, &x, &y);
    std::snprintf(line, sizeof line, "  main rows %d, text position %d, last at (%g %g)\n", used, code, x, y);
    out += line;
    for (int r = 0; r < used; ++r) out += "    row " + std::to_string(r) + " '" + rows[r] + "'\n";
    // The appended text, by the builder the dimension writer takes.
    const tag_t dimension = new_dimension();
    int leaders = 0, frames = 0, dim_lines = 0, others = 0;
    count_dim2_graphics_ug(record, &leaders, &frames, &dim_lines, &others);
    DIMENSION2* framed = nullptr;
    int kind = 0, frame_lines = 0;
    if (frames > 4 && fit_dim_text_in_frames_ug(record, &framed, &kind, &frame_lines, frames) == 0 && framed) {
      std::snprintf(line, sizeof line, "  framed appended text (kind %d, %d frame lines): %d\n", kind, frame_lines,
                    set_framed_appended_text_ug(dimension, framed, kind, frame_lines));
    } else {
      free_dimension2(&framed);
      DIMENSION2* source = const_cast<DIMENSION2*>(record);
      framed = copy_dimension2(&source);
      std::snprintf(line, sizeof line, "  appended text: %d\n", set_appended_text_ug(dimension, framed));
    }
    free_dimension2(&framed);
    out += line;
    int n = 0;
    UF_DRF_appended_text_t* a = nullptr;
    EXPECT_EQ(UF_DRF_ask_appended_text(dimension, &n, &a), 0);
    for (int k = 0; k < n; ++k) {
      std::snprintf(line, sizeof line, "    location %d, %d rows\n", a[k].location, a[k].num_lines);
      out += line;
      for (int r = 0; r < a[k].num_lines; ++r) out += "      row " + std::to_string(r) + " '" + a[k].text[r] + "'\n";
    }
    UF_DRF_free_appended_text(n, a);
    return out;
  }

  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
};

// A framed annotation after the value of a dimension: its texts become
// after texts behind a value text "25" left of the frame.
DIMENSION2* framed_after_value(Framed_shape shape) {
  DIMENSION2* d = build_framed_dimension2(shape);
  for (int t = 0; t < d->ntext; ++t) d->text[t]->text_type = 7;
  Text_spec value{.type = 1, .stxts = {{.chars = "25", .x = 0, .y = 21.5, .origin_in_use = 1}}, .x = 0, .y = 21.5};
  add_dim2_text(d, make_text(value));
  // The value first.
  Gco_char_block2* last = d->text[d->ntext - 1];
  for (int t = d->ntext - 1; t > 0; --t) d->text[t] = d->text[t - 1];
  d->text[0] = last;
  return d;
}

TEST_F(Dimension_rows, TheBuildersDimensionsAsNxTexts) {
  std::string text;
  // Each pass starts from the part's preferences as the fixture made them.
  int start_mpi[100] = {};
  double start_mpr[70] = {};
  char start_radius[27] = {}, start_diameter[27] = {};
  ASSERT_EQ(UF_DRF_ask_preferences(start_mpi, start_mpr, start_radius, start_diameter), 0);
  for (bool qzd : {false, true}) {
    ASSERT_EQ(UF_DRF_set_preferences(start_mpi, start_mpr, start_radius, start_diameter), 0);
    set_qzd(qzd);
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
    text += qzd ? "with qzd\n" : "without qzd\n";
    for (Dim2_shape shape : all_dim2_shapes) {
      DIMENSION2* d = build_dimension2_shape(shape);
      text += rows_of(dim2_shape_name(shape), d);
      free_dimension2(&d);
    }
    for (Framed_shape shape : all_framed_shapes) {
      DIMENSION2* d = build_framed_dimension2(shape);
      text += rows_of(framed_shape_name(shape), d);
      free_dimension2(&d);
      d = framed_after_value(shape);
      text += rows_of(std::string(framed_shape_name(shape)) + " after a value", d);
      free_dimension2(&d);
    }
    // The fixture's dimensions as the drawing holds them, by gco id.
    Test_block fixture;
    add_drawing_dims(fixture);
    for (int id = 0; id < fixture.count(); ++id)
      if (fixture[id].header && fixture[id].header->entity_type == GCO_DIMENSION2)
        text += rows_of("drawing_dims " + std::to_string(id),
                        static_cast<const DIMENSION2*>(fixture[id].entity));
  }
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/nx_write/dimension_rows.txt", text);
}

}  // namespace
