// Drafts and views into DRAWING and VIEW entities, and the background
// planes of drafting elements, from built models in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/decode/drafting/background_planes.h"
#include "catia4/decode/drafting/drafts_views.h"
#include "catia4/decode/drafting/realm_move.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "math/vectors.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Draft;
using c4test::Form;
using c4test::Model_builder;
using c4test::Plane_geometry;
using c4test::View_spec;

// Finds the first attribute with code 1, which on a view holds its entity visibility mask. Returns
// null when the slot has no attributes or none with that code.
const ATTRIBUTE_ITEM* mask_item(const HEntity_definition& slot) {
  if (!slot.attributes) return nullptr;
  for (int i = 0; i < slot.attributes->count; ++i)
    if (slot.attributes->items[i].code == 1) return &slot.attributes->items[i];
  return nullptr;
}

// The mask is a run of bytes packed in 16-bit words, the even byte in the low half, and the lowest
// layer of a byte is its highest bit. Layer 3 is byte 0, shift 4, so 0x10 of word 0; layer 255 is
// byte 31, shift 0, so 0x100 of word 15.
bool layer_bit(const uint16_t* words, int layer) {
  const int byte = layer / 8;
  const int value = byte % 2 == 0 ? words[byte / 2] & 0xFF : words[byte / 2] >> 8;
  return (value >> (7 - layer % 8)) & 1;
}

// Reads single drafts without the full model read: a test builds a model, passes it to open() and
// calls read_draft() for each draft. Drawing numbers, masks and VXC_DEV are state of the whole
// process, so they are set on entry and the numbers and VXC_DEV are put back on exit.
class Drafting_read : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    // Drawing numbers run on from draft to draft (-2, -3, -4), so without a reset the expected
    // numbers would depend on which tests ran before.
    reset_drawing_numbers();
    // A value inherited from the shell must not reach the tests; the one that needs the variable
    // sets it itself.
    unsetenv("VXC_DEV");
    catia4_masks.draft_setting = 2;
  }
  void TearDown() override {
    free_gco_block(&block_);
    unsetenv("VXC_DEV");
    reset_drawing_numbers();
    Catia4_model_read_test::TearDown();
  }
  // Writes and opens the model; a fresh block of `slots` slots, slot 0 taken.
  void open(const Model_builder& b, const std::string& name = "draft.model", int slots = 40) {
    // The builder is kept because read_draft() asks it for the draft's data pointer later.
    m_ = b;
    const std::string path = temp_path(name);
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    ASSERT_EQ(increase_gco_block(&block_, slots), 0);
    block_.num_ents = 1;
  }
  // The reader advances a copy of the entity count, which is stored back even after a failure, so
  // a test can see that a failed draft left the count alone. The slot of each new drawing is
  // appended to drawings_.
  int read_draft(const Draft& d) {
    int count = block_.num_ents;
    const int r = RD_draft_CATIA(1, m_.data_pointer(d.handle), block_, count, drawings_);
    block_.num_ents = count;
    return r;
  }
  // The cast checks no type: the caller must know that the slot holds a drawing, as with view()
  // below. A drawing is followed by its views, so the first draft read fills slot 1 and its views
  // slots 2 and up.
  const DRAWING* drawing(int slot) const { return static_cast<const DRAWING*>(block_.gco_data[slot].entity); }
  const VIEW* view(int slot) const { return static_cast<const VIEW*>(block_.gco_data[slot].entity); }
  Model_builder m_;
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> drawings_;
};

// Plane 2 stands upright through (5, 0, 0), plane 3 is turned in its own
// plane.
Model_builder placed_views(Form form) {
  // The order of the elements matters: the tests name this draft as handle 2 and its views as 3
  // and 4, so an element added ahead of the draft would shift them.
  Model_builder b(form);
  b.set_workspace_planes(c4test::plane_record_values(
      {Plane_geometry{}, Plane_geometry{{5, 0, 0}, {1, 0, 0}, {0, 0, 1}},
       Plane_geometry{{1, 2, 3}, {0, 1, 0}, {-1, 0, 0}}}));
  c4test::add_background_plane(b, 2);
  c4test::add_background_plane(b, 3);
  Draft d = c4test::add_draft(b, "SHEET1");
  View_spec a;
  a.name = "*FRONT";
  a.plane = 2;
  a.angle = 90;
  a.scale = 2;
  a.tx = 10;
  a.ty = 20;
  // Shown views get a visibility mask of all ones. The second view leaves show at its default and
  // is expected to get all zeros.
  a.show = 1;
  c4test::add_view(b, d, a);
  View_spec c;
  c.name = "*TOP";
  c.plane = 3;
  c.angle = 30;
  c.scale = 0.5;
  c.tx = -4;
  c.ty = 6;
  // The order is x min, x max, y max, y min: the test expects the extents (-50, -80) to (60, 70).
  c.clip[0] = -50, c.clip[1] = 60, c.clip[2] = 70, c.clip[3] = -80;
  c.filter = true;
  c.filter_layers = {3, 255};
  c4test::add_view(b, d, c);
  return b;
}

// Adds the number form as a parameter for TEST_P, while the TEST_F tests use Drafting_read
// directly and choose their form themselves.
class Drafting_forms : public Drafting_read, public ::testing::WithParamInterface<Form> {};

TEST_P(Drafting_forms, ViewsArePlacedOnTheSheet) {
  const Model_builder b = placed_views(GetParam());
  open(b, "views.model", 20);
  ASSERT_EQ(read_draft(Draft{2, {3, 4}}), 0);
  // Slot 0, the drawing and two views make 4.
  ASSERT_EQ(block_.num_ents, 4);
  ASSERT_EQ(drawings_, std::vector<int>{1});
  const DRAWING* dr = drawing(1);
  ASSERT_NE(dr, nullptr);
  EXPECT_STREQ(dr->name, "SHEET1");
  EXPECT_EQ(dr->number, -2);
  // Drawing and views refer to each other by data pointer, not by slot: he_id, view_ids and the
  // view's drawing_id all hold pointers of the model file.
  EXPECT_EQ(block_.gco_data[1].he_id, b.data_pointer(2));
  ASSERT_EQ(dr->view_count, 2);
  EXPECT_EQ(dr->view_ids[0], b.data_pointer(3));
  EXPECT_EQ(dr->view_ids[1], b.data_pointer(4));
  EXPECT_EQ(block_.gco_data[1].header->entity_type, GCO_DRAWING);

  const VIEW* front = view(2);
  ASSERT_NE(front, nullptr);
  EXPECT_STREQ(front->name, "*FRONT");
  EXPECT_EQ(front->number, 2);
  EXPECT_EQ(front->drawing_id, b.data_pointer(2));
  EXPECT_EQ(front->scale.x, 2.0);
  EXPECT_EQ(front->zmin, -1000000.0);
  EXPECT_EQ(front->draw_data, 1);
  EXPECT_NEAR(front->draw_angle, 3.14159265358979323846 / 2, 1e-6);
  // Angle 90 on a plane with axes x and z: rows R O.
  const double expect[3][3] = {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}};
  // The rows of O are axis 1 (1, 0, 0), axis 2 (0, 0, 1) and their cross product (0, -1, 0). The
  // quarter turn makes the first row minus axis 2 and the second row axis 1; the normal stays. The
  // scale is not part of the matrix.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(front->model_to_draw[i][j], expect[i][j], 1e-6) << i << j;
  EXPECT_EQ(front->extents.min_extent.x, -100.0);
  EXPECT_EQ(front->extents.min_extent.y, -100.0);
  EXPECT_EQ(front->extents.max_extent.x, 100.0);
  EXPECT_EQ(front->extents.max_extent.y, 100.0);
  const ATTRIBUTE_ITEM* mask = mask_item(block_.gco_data[2]);
  ASSERT_NE(mask, nullptr);
  EXPECT_STREQ(mask->name, "VIEW ENT VIS BITMASK");
  // Value 0 holds the number of slots and value 1 the mask bytes. The mask is sized by the
  // allocated slots, not by the entities in use, so the loop also covers slots still empty.
  EXPECT_EQ(mask->values[0].i, block_.n_alloc);
  for (int k = 0; k < view_mask_bytes(block_.n_alloc); ++k)
    EXPECT_EQ(static_cast<unsigned char>(mask->values[1].t[k]), 0xFF) << k;
  for (int L = 0; L < 256; ++L) EXPECT_TRUE(layer_bit(front->layer_mask, L)) << L;

  // Every model point lies on the sheet at t + s M (X - P).
  const struct {
    const VIEW* v;
    double P[3], t[2], s;
  } placed[] = {{view(2), {5, 0, 0}, {10, 20}, 2}, {view(3), {1, 2, 3}, {-4, 6}, 0.5}};
  // The view stores s M X + origin, so the two forms agree only if the origin is t - s M P. For
  // the front view M P is (0, 5, 0), which gives (10, 20 - 2 * 5) = (10, 10).
  for (const auto& c : placed) {
    // No coordinate is zero, so a wrong entry in any column of the matrix would show.
    const double X[3] = {7.5, -3.25, 11};
    double d3[3] = {X[0] - c.P[0], X[1] - c.P[1], X[2] - c.P[2]};
    double mx[3], md[3];
    mat3_mul_point(&c.v->model_to_draw[0][0], X, mx);
    mat3_mul_point(&c.v->model_to_draw[0][0], d3, md);
    EXPECT_NEAR(c.s * mx[0] + c.v->model_origin.x, c.t[0] + c.s * md[0], 1e-9);
    EXPECT_NEAR(c.s * mx[1] + c.v->model_origin.y, c.t[1] + c.s * md[1], 1e-9);
  }

  const VIEW* top = view(3);
  EXPECT_EQ(top->extents.min_extent.x, -50.0);
  EXPECT_EQ(top->extents.min_extent.y, -80.0);
  EXPECT_EQ(top->extents.max_extent.x, 60.0);
  EXPECT_EQ(top->extents.max_extent.y, 70.0);
  const ATTRIBUTE_ITEM* hidden = mask_item(block_.gco_data[3]);
  ASSERT_NE(hidden, nullptr);
  for (int k = 0; k < view_mask_bytes(block_.n_alloc); ++k)
    EXPECT_EQ(static_cast<unsigned char>(hidden->values[1].t[k]), 0x00) << k;
  // The filter hides layers 3 and 255: only layer 3 leaves the mask.
  for (int L = 0; L < 256; ++L) EXPECT_EQ(layer_bit(top->layer_mask, L), L != 3) << L;
}

TEST_F(Drafting_read, BothFormsGiveEqualDrawings) {
  GCO_block_struct blocks[2];
  const Form forms[2] = {Form::aix, Form::mvs};
  for (int f = 0; f < 2; ++f) {
    // Both passes must start from the same drawing number, or the comparison would report a
    // difference that has nothing to do with the form.
    reset_drawing_numbers();
    drawings_.clear();
    open(placed_views(forms[f]), f == 0 ? "a.model" : "m.model", 20);
    ASSERT_EQ(read_draft(Draft{2, {3, 4}}), 0);
    // The block changes owner: blocks[f] keeps the entities, and block_ is emptied so that the
    // next open() or TearDown() does not free them. The test frees both at its end.
    blocks[f] = block_;
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    // The first model is finished before the second is opened.
    finish_model_read(nullptr);
  }
  Differences d;
  compare_blocks(blocks[0], blocks[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();
  free_gco_block(&blocks[0]);
  free_gco_block(&blocks[1]);
}

INSTANTIATE_TEST_SUITE_P(Forms, Drafting_forms, ::testing::Values(Form::aix, Form::mvs));

TEST_F(Drafting_read, DraftSelectionAndNumbers) {
  Model_builder b(Form::aix);
  const Draft sheet1 = c4test::add_draft(b, "SHEET1");
  const Draft sheet = c4test::add_draft(b, "SHEET");
  const Draft shee = c4test::add_draft(b, "SHEE");
  open(b);
  catia4_masks.draft_setting = 0;
  EXPECT_EQ(read_draft(sheet1), 0);
  EXPECT_EQ(block_.num_ents, 1) << "no draft is read";
  catia4_masks.draft_setting = 1;
  // The % also matches nothing at all: SHEET1 and SHEET both pass, while SHEE lacks the T and is
  // left out.
  add_draft_name("SHEET%", 1);
  EXPECT_EQ(read_draft(sheet1), 0);
  EXPECT_EQ(read_draft(sheet), 0);
  // A draft that is not wanted is no error: the call returns 0 and takes no slot.
  EXPECT_EQ(read_draft(shee), 0);
  ASSERT_EQ(block_.num_ents, 3) << "SHEE is not wanted";
  EXPECT_STREQ(drawing(1)->name, "SHEET1");
  EXPECT_STREQ(drawing(2)->name, "SHEET");
  EXPECT_EQ(drawing(1)->view_count, 0) << "a draft without views";
  EXPECT_EQ(drawing(1)->number, -2);
  EXPECT_EQ(drawing(2)->number, -3);
  catia4_masks.draft_setting = 2;
  EXPECT_EQ(read_draft(shee), 0);
  // SHEE was turned away earlier and used up no number then, so it now follows -3 directly.
  EXPECT_EQ(drawing(3)->number, -4);
  EXPECT_EQ(drawings_, (std::vector<int>{1, 2, 3}));
}

TEST_F(Drafting_read, AnUnreadableViewLeavesNoDrawing) {
  Model_builder b(Form::aix);
  Draft broken = c4test::add_draft(b, "BROKEN");
  View_spec v;
  c4test::add_view(b, broken, v);
  // The first view is complete and only the second lacks its record, so the failure comes after
  // part of the draft was readable. That part has to be undone as well.
  v.record = false;
  c4test::add_view(b, broken, v);
  const Draft good = c4test::add_draft(b, "GOOD");
  open(b);
  open_progress();
  EXPECT_EQ(read_draft(broken), -1);
  EXPECT_EQ(block_.num_ents, 1);
  EXPECT_TRUE(drawings_.empty());
  // Slots 1 to 3 are where the drawing and its two views would lie; neither a header nor an entity
  // may remain there.
  for (int s = 1; s < 4; ++s) {
    EXPECT_EQ(block_.gco_data[s].header, nullptr) << s;
    EXPECT_EQ(block_.gco_data[s].entity, nullptr) << s;
  }
  EXPECT_NE(progress_text().find("Error: reading view information\n"), std::string::npos);
  ASSERT_EQ(read_draft(good), 0);
  // The failed draft used up neither a number nor a slot: the next one gets -2 and slot 1.
  EXPECT_EQ(drawing(1)->number, -2);
  EXPECT_EQ(drawings_, std::vector<int>{1});
}

TEST_F(Drafting_read, TheSheetViewMergesIntoTheDrawing) {
  // The two scales lie on either side of the tolerance: 0.0005 off 1 still counts as a sheet view,
  // 0.002 does not.
  const struct {
    double scale;
    bool merged;
  } cases[] = {{1.0005, true}, {1.002, false}};
  for (const auto& c : cases) {
    Model_builder b(Form::aix);
    c4test::add_background_plane(b, 2);
    c4test::add_background_plane(b, 3);
    Draft d = c4test::add_draft(b, "SHEET");
    View_spec sheet = c4test::sheet_view(2);
    sheet.scale = c.scale;
    sheet.tx = 3;
    sheet.ty = 4;
    c4test::add_view(b, d, sheet);
    View_spec inner;
    inner.plane = 3;
    inner.show = 1;
    inner.tx = 30;
    inner.ty = 40;
    c4test::add_view(b, d, inner);
    reset_drawing_numbers();
    drawings_.clear();
    open(b, c.merged ? "merge.model" : "keep.model");
    setenv("VXC_DEV", "1", 1);
    open_progress();
    ASSERT_EQ(read_draft(d), 0);
    const DRAWING* dr = drawing(1);
    if (c.merged) {
      // The merged drawing takes the plane number of its sheet view, 2, in place of a negative
      // one. This is how is_drawing_plane recognises the plane below.
      EXPECT_EQ(dr->number, 2);
      ASSERT_EQ(dr->view_count, 1);
      EXPECT_EQ(dr->view_ids[0], b.data_pointer(d.views[1]));
      // The merged view keeps its slot but loses its id, and the drawing lists only the other
      // view.
      EXPECT_EQ(block_.gco_data[2].he_id, -1);
      EXPECT_EQ(block_.gco_data[2].header->entity_type, GCO_VIEW) << "the view stays in the block";
      // The sheet view's offset (3, 4) is taken off the remaining view: the extents become -100 -
      // 3 = -103 and 100 - 4 = 96, the origin 30 - 3 = 27 and 40 - 4 = 36.
      EXPECT_FLOAT_EQ(view(3)->extents.min_extent.x, -103);
      EXPECT_FLOAT_EQ(view(3)->extents.max_extent.y, 96);
      EXPECT_FLOAT_EQ(view(3)->model_origin.x, 27);
      EXPECT_FLOAT_EQ(view(3)->model_origin.y, 36);
      EXPECT_EQ(is_drawing_plane(block_.gco_data, block_.num_ents, 2), 1);
    } else {
      EXPECT_EQ(dr->number, -2);
      EXPECT_EQ(dr->view_count, 2);
      EXPECT_NE(progress_text().find("Warning: A drawing equivalent view could not be identified\n"),
                std::string::npos);
      EXPECT_EQ(is_drawing_plane(block_.gco_data, block_.num_ents, 2), 0);
    }
    unsetenv("VXC_DEV");
    free_gco_block(&block_);
    finish_model_read(nullptr);
  }
}

TEST_F(Drafting_read, PlanesOfElementsAndTheirTransforms) {
  Model_builder b(Form::mvs);
  std::vector<double> values(19);
  // Each value is 100 plus its position in the record, so a value read back tells which position
  // it came from.
  for (int i = 0; i < 19; ++i) values[static_cast<size_t>(i)] = 100 + i + 1;  // positions 1 to 19
  b.set_workspace_planes(values);
  c4test::add_background_plane(b, 2);
  c4test::add_background_plane(b, 3);
  c4test::Element point;
  point.type = 80;
  point.number = 3;
  point.chain = c4test::Chain::master_group;
  point.subs = {c4test::Sub_record{2, c4test::Payload().f64s({1, 2})}};
  const int p = b.add_element(point);
  // The same point again, now on plane 9, for which no background plane was added.
  point.number = 9;
  const int lost = b.add_element(point);
  c4test::Element arrow;
  arrow.type = 100;
  arrow.subtype = 12;
  arrow.number = 2;
  arrow.chain = c4test::Chain::master_group;
  arrow.subs = {c4test::Sub_record{2, c4test::Payload().f64s({1, 2, 3, 4, 5})}};
  const int a = b.add_element(arrow);
  open(b);
  int plane = -1;
  EXPECT_EQ(entity_bpln(1, b.data_pointer(p), 80, plane), 0);
  EXPECT_EQ(plane, 3);
  EXPECT_EQ(get_current_background_plane(), 3);
  EXPECT_EQ(entity_bpln(1, b.data_pointer(a), 100, plane), 0);
  EXPECT_EQ(plane, 2);
  EXPECT_EQ(get_current_background_plane(), 2);
  // The type passed in decides: the same point element asked about as type 2 has no background
  // plane and gives 0.
  EXPECT_EQ(entity_bpln(1, b.data_pointer(p), 2, plane), 0) << "a 3D line";
  EXPECT_EQ(plane, 0);
  EXPECT_EQ(entity_bpln(1, b.data_pointer(lost), 80, plane), 14) << "no plane 9";
  EXPECT_EQ(plane, 3) << "the last plane tried";

  double o[3], x[3], y[3];
  int error = 0;
  gcrbpl(1, 2, o, x, y, error);
  ASSERT_EQ(error, 0);
  // Plane 2 fills positions 11 to 19, one coordinate after another with origin, x axis and y axis
  // side by side. The origin therefore lies at 11, 14 and 17, the x axis at 12, 15 and 18 and the
  // y axis at 13, 16 and 19.
  const double plane2[9] = {111, 114, 117, 112, 115, 118, 113, 116, 119};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(o[c], plane2[c]);
    EXPECT_EQ(x[c], plane2[3 + c]);
    EXPECT_EQ(y[c], plane2[6 + c]);
  }
  gcrbpl(1, 3, o, x, y, error);
  ASSERT_EQ(error, 0);
  // Plane 3 lies beyond the record: the values from position 0 on.
  EXPECT_EQ(x[0], 101.0);
  EXPECT_EQ(o[1], 103.0);
  EXPECT_EQ(y[2], 108.0);
}

TEST_F(Drafting_read, ThePlaneTransformMapsPlanePoints) {
  Model_builder b(Form::aix);
  b.set_workspace_planes(c4test::plane_record_values({Plane_geometry{{5, 0, 0}, {1, 0, 0}, {0, 0, 1}}}));
  open(b);
  double t[4][3];
  ASSERT_EQ(get_bpln_transform(1, 1, t), 0);
  const double p[3] = {2, 3, 0};
  double q[3];
  for (int c = 0; c < 3; ++c) q[c] = p[0] * t[0][c] + p[1] * t[1][c] + p[2] * t[2][c] + t[3][c];
  // The point (2, 3) goes 2 along x and 3 along z from (5, 0, 0), giving (7, 0, 3). Its own z is 0
  // and leaves the third row untested, hence the separate check of t[2][1].
  EXPECT_EQ(q[0], 7.0);
  EXPECT_EQ(q[1], 0.0);
  EXPECT_EQ(q[2], 3.0);
  EXPECT_EQ(t[2][1], -1.0) << "axis1 x axis2";
}

TEST(Drawing_planes, DrawingsAndViewsOfPlanes) {
  HEntity_definition s[5] = {};
  // An entity that is neither view nor drawing, and has no data, must be passed over by the
  // searches.
  s[0].header = create_entity_header(601, GCO_POINT, 0, 'm', 'y', 'y', 'n');
  for (int i : {1, 2}) {
    s[i].header = create_entity_header(601, GCO_VIEW, 0, 'm', 'y', 'y', 'n');
    VIEW* v = create_view(0);
    v->number = i;
    s[i].entity = v;
  }
  // Views 1 and 2 are not enough by themselves, but plane 0 passes even without a drawing.
  EXPECT_EQ(drawing_view_exists(1, s, 3), 0) << "no DRAWING in the block";
  EXPECT_EQ(drawing_view_exists(0, s, 3), 1);
  for (int i : {3, 4}) {
    s[i].header = create_entity_header(601, GCO_DRAWING, 0, 'm', 'y', 'y', 'n');
    DRAWING* d = create_drawing(0);
    d->number = i == 3 ? -2 : 7;
    s[i].entity = d;
  }
  // A drawing numbered -2 answers both questions with yes. A positive number such as 7 makes a
  // drawing plane, yet does not count as an existing view.
  const struct {
    int plane, exists, drawing;
  } cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {-2, 1, 1}, {7, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(drawing_view_exists(c.plane, s, 5), c.exists) << c.plane;
    EXPECT_EQ(is_drawing_plane(s, 5, c.plane), c.drawing) << c.plane;
  }
  EXPECT_EQ(drawing_view_exists(2, s, 2), 0) << "the view of plane 2 lies beyond the count";
  for (HEntity_definition& slot : s) {
    // Slot 0 has a header but no entity. The data goes first, since free_entity_data is handed the
    // whole slot and the header is still in it.
    if (slot.entity) free_entity_data(&slot, 0);
    free_entity_header(&slot.header);
  }
}

TEST(Realm_move, AnglesTurnedByTheView) {
  const double d = 3.14159265358979323846 / 180;
  // View angles are in degrees, text angles in radians. The sum is folded into a half turn: 10 +
  // 170 = 180 gives 0, 10 + 260 = 270 gives 90 and 10 + 355 = 365 gives 5.
  const struct {
    double view, text, turned;
  } texts[] = {{10, 170, 0}, {10, 260, 90}, {10, 20, 30}, {10, 355, 5}};
  for (const auto& c : texts) {
    const View_placement v{1, c.view, 0, 0};
    double o[2] = {0, 0};
    double a = c.text * d;
    move_dim_text_origin(v, "Dim2", 0, o, a);
    EXPECT_NEAR(a, c.turned * d, 1e-9) << c.text;
  }
  // Here both angles are in degrees, with the same folding: 20 + 170 = 190 gives 10, and 300 + 100
  // = 400 gives 40.
  const struct {
    double view, angle, turned;
  } dims[] = {{20, 170, 10}, {5, 175, 0}, {30, 10, 40}, {300, 100, 40}};
  for (const auto& c : dims) {
    const View_placement v{1, c.view, 0, 0};
    double a = c.angle;
    add_view_angle_deg(v, a);
    EXPECT_NEAR(a, c.turned, 1e-9) << c.angle;
  }
  const View_placement v{2, 90, 10, 20};
  // Scaled to (2, 6), turned by 90 degrees to (-6, 2) and shifted by (10, 20), the point ends at
  // (4, 22).
  double p[2] = {1, 3};
  rotate_view_point(v, p);
  EXPECT_NEAR(p[0], 4, 1e-12);
  EXPECT_NEAR(p[1], 22, 1e-12);
}

TEST_F(Drafting_read, ADimensionMovesOntoTheSheet) {
  Model_builder b(Form::aix);
  c4test::add_background_plane(b, 2);
  Draft d = c4test::add_draft(b, "SHEET");
  View_spec v;
  v.plane = 2;
  v.angle = 90;
  v.scale = 2;
  v.tx = 10;
  v.ty = 20;
  c4test::add_view(b, d, v);
  open(b);
  ASSERT_EQ(read_draft(d), 0);
  const std::vector<double> w = c4test::element_words(c4test::arrow_data(1, 3, 0, 1, 1, 1), Form::aix);
  void* record = nullptr;
  ASSERT_EQ(dr_cat_arrow(1, 12, 2, 1, 0, w.data(), static_cast<int>(w.size()), 3, &record), 0);
  DIMENSION2* dim = static_cast<DIMENSION2*>(record);
  // The arc is added as a second graphic beside the arrow's line, so that one move covers a line,
  // an arc, a symbol and a text.
  const double arc[6] = {1, 0, 0, 1, 0, 0};
  ASSERT_EQ(dr_cat_dim_grapics(0, 0.2, 3, 1, 2, arc, dim->ngraphics, dim->graphics), 1);
  dim->dim_angle = 170;
  dim->ntext = 1;
  // The arrays come from gco_calloc because the record ends up in block_ and is released with it.
  dim->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  dim->text[0] = create_dimension2_text(0);
  Gco_char_block2* t = dim->text[0];
  t->origin = Gco_xyz{1, 0, 0};
  t->nstxt = 2;
  t->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(2, sizeof(Gco_dim2_stxt*)));
  t->stxt[0] = create_dimension2_stxt(0);
  // Only the first sub-text marks its origin as in use, which makes it absolute. It moves from (0,
  // 1) to x = 10 - 2 = 8, while the second keeps its offset from the text.
  t->stxt[0]->origin_in_use = 1;
  t->stxt[0]->origin = Gco_xy{0, 1};
  t->stxt[1] = create_dimension2_stxt(0);
  t->stxt[1]->origin = Gco_xy{0.5, 0.5};
  // Slots 1 and 2 hold the drawing and its view. The dimension goes into slot 3 with the view's
  // plane as its realm_id, and from then on block_ owns it.
  HEntity_definition& s = block_.gco_data[3];
  s.header = create_entity_header(600, GCO_DIMENSION2, 0, 'v', 'y', 'y', 'n');
  s.header->realm_id = 2;
  s.entity = dim;
  block_.num_ents = 4;
  const double scale_setting = run_settings.scale;
  ASSERT_EQ(move_dim_to_draw(1, block_.gco_data, 3, 2), 0);
  EXPECT_EQ(run_settings.scale, scale_setting) << "the run's scale stays";
  EXPECT_EQ(s.header->realm, 'd');
  EXPECT_EQ(s.header->realm_id, -2);
  EXPECT_EQ(dim->picture_number, -2);
  const Gco_line2d& line = dim->graphics[0]->dim_graphics.dim_line;
  // A view point (x, y) lands at (10 - 2y, 20 + 2x). The line's start (1, 3) becomes (4, 22) and
  // the symbol at (2, 3) becomes (4, 24).
  EXPECT_NEAR(line.start.x, 10 - 6, 1e-5);
  EXPECT_NEAR(line.start.y, 20 + 2, 1e-5);
  EXPECT_NEAR(line.end.y, 20 + 4, 1e-5);
  const Gco_arc2d& a = dim->graphics[1]->dim_graphics.dim_arc;
  EXPECT_NEAR(a.origin.x, 10, 1e-5);
  EXPECT_NEAR(a.start_angle, 3.14159265358979323846 / 2, 1e-6);
  EXPECT_NEAR(dim->term_symbols[0]->position.x, 10 - 6, 1e-5);
  EXPECT_NEAR(dim->term_symbols[0]->position.y, 20 + 4, 1e-5);
  EXPECT_NEAR(dim->dim_angle, 80, 1e-4) << "170 + 90 - 180";
  EXPECT_NEAR(t->origin.y, 22, 1e-5);
  EXPECT_EQ(t->orientation_relative_to, 2);
  EXPECT_NEAR(t->stxt[0]->origin.x, 8, 1e-5) << "an absolute sub-text origin moves";
  EXPECT_EQ(t->stxt[1]->origin.x, 0.5) << "a relative one moves with its text";

  // An area has no dimension view; a dimension on the drawing's own plane
  // stays as it is.
  open_progress();
  HEntity_definition& h = block_.gco_data[4];
  h.header = create_entity_header(600, GCO_X_HATCH, 0, 'v', 'y', 'y', 'n');
  h.entity = create_xhatch(0);
  block_.num_ents = 5;
  // The failed move returns -1 and leaves the area in its view realm.
  EXPECT_EQ(move_dim_to_draw(1, block_.gco_data, 4, 2), -1);
  EXPECT_NE(progress_text().find("Error: locating dimension view \n"), std::string::npos);
  EXPECT_EQ(h.header->realm, 'v');
  // Gives the drawing the number that merging with a sheet view on plane 2 would give it. The move
  // then succeeds without turning or shifting the line a second time.
  static_cast<DRAWING*>(block_.gco_data[1].entity)->number = 2;
  const double before = line.start.x;
  EXPECT_EQ(move_dim_to_draw(1, block_.gco_data, 3, 2), 0);
  EXPECT_EQ(line.start.x, before);
}

}  // namespace
