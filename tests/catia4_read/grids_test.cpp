// Point grids and line grids on their planes, in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/drafting/drafts_views.h"
#include "catia4/decode/drafting/grids.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "gco/model/gco_block.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// Opens a model with one draft and one view, feeds hand-made element words to the point grid or
// line grid reader, and checks the entities that it appends to the block. A test must call open
// before grid, because open fills the block, the drawing list and the kept model builder that grid
// relies on. The entities of earlier calls stay in the block, so the tests note num_ents first and
// count from there.
constexpr double kHalfPi = 1.5707963267948966;

class Grid_forms : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_read_test::TearDown();
  }
  // A model whose plane 2 stands upright through (5, 0, 0) and is shown by
  // a view; plane 4 has none.  The draft is read into a fresh block.
  void open(bool merged = false) {
    Model_builder b(GetParam());
    b.set_workspace_planes(c4test::plane_record_values(
        {c4test::Plane_geometry{}, c4test::Plane_geometry{{5, 0, 0}, {1, 0, 0}, {0, 0, 1}}}));
    c4test::add_background_plane(b, 2);
    c4test::add_background_plane(b, 4);
    c4test::Draft d = c4test::add_draft(b, "SHEET");
    c4test::View_spec v;
    v.plane = 2;
    c4test::add_view(b, d, v);
    const std::string path = temp_path("grid.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    ASSERT_EQ(increase_gco_block(&block_, 8), 0);
    // Slot 0 counts as taken though nothing fills it, so the draft's entities start at slot 1. The
    // count passed in below starts at 1 for the same reason and comes back as the new total.
    block_.num_ents = 1;
    catia4_masks.draft_setting = 2;
    int count = 1;
    ASSERT_EQ(RD_draft_CATIA(1, b.data_pointer(d.handle), block_, count, drawings_), 0);
    block_.num_ents = count;
    // Giving the drawing in slot 1 the number 2 ties it to plane 2. The line grid test depends on
    // this to get realm 'd' and plain plane coordinates.
    if (merged) static_cast<DRAWING*>(block_.gco_data[1].entity)->number = 2;
    model_ = b;
  }
  // Runs the grid reader on a grid element of the given data on `plane`.
  int grid(int type, int plane, const c4test::Payload& data, int cut = 0) {
    // The element is not in the opened model: its plane is taken from an
    // element of the same plane, so the reader's plane walk finds it.
    const std::vector<double> w = c4test::element_words(data, GetParam());
    // Handles 0 and 1 are the two background planes, in the order in which open adds them. A plane
    // number other than 2 therefore selects plane 4.
    const int element = plane == 2 ? model_.data_pointer(0) : model_.data_pointer(1);
    // The cut shortens only the word count given to the reader, while the words themselves stay
    // complete. Type 85 goes to the point reader and any other type to the line reader.
    return type == 85 ? dr_cat_dpg(1, element, static_cast<int>(w.size()) - cut, w.data(), 3, block_, drawings_)
                      : dr_cat_dlg(1, element, static_cast<int>(w.size()) - cut, w.data(), 3, block_, drawings_);
  }
  const POINT* point(int s) const { return static_cast<const POINT*>(block_.gco_data[s].entity); }
  Model_builder model_;
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> drawings_;
};

TEST_P(Grid_forms, PointGridsOnTheirPlane) {
  open();
  const int first = block_.num_ents;
  // The indices run from 0 to 2 in both directions, which gives 3 x 3 = 9 points at a spacing of
  // 10.
  ASSERT_EQ(grid(85, 2, c4test::grid_data(0, 0, 0, kHalfPi, 10, 10, 0, 0, 2, 2)), 0);
  ASSERT_EQ(block_.num_ents, first + 9);
  // x varies slowest; plane coordinates (x, y) lie at (5 + x, 0, y).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int s = first + 3 * i + j;
      EXPECT_EQ(block_.gco_data[s].header->entity_type, GCO_POINT);
      EXPECT_EQ(block_.gco_data[s].header->realm, 'v');
      EXPECT_EQ(block_.gco_data[s].header->realm_id, 2);
      EXPECT_EQ(block_.gco_data[s].header->layer_number, 3);
      EXPECT_EQ(block_.gco_data[s].he_id, model_.data_pointer(0));
      EXPECT_NEAR(point(s)->x, 5 + 10 * i, 1e-9) << s;
      EXPECT_NEAR(point(s)->y, 0, 1e-9);
      EXPECT_NEAR(point(s)->z, 10 * j, 1e-9);
    }
  const int second = block_.num_ents;
  // One subdivision in x halves the step to 5, so x runs 5, 10, 15, 20, 25. The y direction keeps
  // its three rows, hence 15 points.
  ASSERT_EQ(grid(85, 2, c4test::grid_data(0, 0, 0, kHalfPi, 10, 10, 0, 0, 2, 2, 1, 0)), 0);
  ASSERT_EQ(block_.num_ents, second + 15) << "5 columns of 3";
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(point(second + 3 * i)->x, 5 + 5 * i, 1e-9);
  const int before = block_.num_ents;
  EXPECT_EQ(grid(85, 2, c4test::grid_data(0, 0, 0, kHalfPi, 10, 10, 2, 0, 1, 2)), 0) << "k2 below k0";
  EXPECT_EQ(block_.num_ents, before);
}

TEST_P(Grid_forms, LineGridsAndTheDrawingPlane) {
  open(true);
  const int first = block_.num_ents;
  // For lines the first pair of indices counts backwards from the origin: 1 and 1 give the
  // positions -10, 0 and 10. That makes three lines in each direction, each spanning the whole
  // grid.
  ASSERT_EQ(grid(92, 2, c4test::grid_data(0, 0, 0, kHalfPi, 10, 10, 1, 1, 1, 1)), 0);
  ASSERT_EQ(block_.num_ents, first + 6);
  const double expect[6][4] = {{-10, -10, -10, 10}, {0, -10, 0, 10}, {10, -10, 10, 10},
                               {-10, -10, 10, -10}, {-10, 0, 10, 0}, {-10, 10, 10, 10}};
  for (int k = 0; k < 6; ++k) {
    const HEntity_definition& s = block_.gco_data[first + k];
    ASSERT_EQ(s.header->entity_type, GCO_STRING);
    EXPECT_EQ(s.header->realm, 'd') << "a plane merged into the drawing keeps plane coordinates";
    EXPECT_EQ(s.header->realm_id, 2);
    const STRING* line = static_cast<const STRING*>(s.entity);
    ASSERT_EQ(line->nsections, 1);
    // The coordinates of a point lie one after the other, so p[3] and p[4] are x and y of the
    // second point.
    const double* p = &line->sections[0].points[0].x;
    EXPECT_NEAR(p[0], expect[k][0], 1e-9) << k;
    EXPECT_NEAR(p[1], expect[k][1], 1e-9) << k;
    EXPECT_NEAR(p[3], expect[k][2], 1e-9) << k;
    EXPECT_NEAR(p[4], expect[k][3], 1e-9) << k;
  }
}

TEST_P(Grid_forms, ShortRecordsHugeGridsAndPlanesWithoutView) {
  open();
  const int before = block_.num_ents;
  const c4test::Payload small = c4test::grid_data(0, 0, 0, kHalfPi, 1, 1, 0, 0, 1, 1);
  EXPECT_EQ(grid(85, 2, small, 2), -1) << "six words";
  // The subdivision word may be absent and then counts as none, leaving indices 0 to 1 each way
  // and 4 points. One word less and the record is refused.
  EXPECT_EQ(grid(85, 2, small, 1), 0) << "seven words: no subdivisions";
  EXPECT_EQ(block_.num_ents, before + 4);
  open_progress();
  const int n_alloc = block_.n_alloc;
  // This asks for 60001 x 60001 points, about 3.6 billion, which is more than a 32-bit int can
  // count. The refusal has to come before the block is enlarged.
  EXPECT_EQ(grid(85, 2, c4test::grid_data(0, 0, 0, kHalfPi, 1, 1, -30000, -30000, 30000, 30000)), -1);
  EXPECT_EQ(block_.n_alloc, n_alloc) << "the block does not grow for a refused grid";
  EXPECT_NE(progress_text().find("entities refused"), std::string::npos);
  // Lines add up instead of multiplying: 30001 in each direction make 60002, so the same index
  // limit is accepted here.
  EXPECT_EQ(grid(92, 2, c4test::grid_data(0, 0, 0, kHalfPi, 1, 1, 0, 0, 30000, 30000, 0, 0)), 0)
      << "60002 lines are made";
  // The same words were accepted on plane 2, so it is the plane without a view that causes this
  // error.
  EXPECT_EQ(grid(85, 4, small), -1);
  EXPECT_NE(progress_text().find("This draw element is not on a required background plane\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Forms, Grid_forms, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
