// Drawing dimensions written as assorted-parts dimensions, labels and GD&T
// symbols by the real creators, read back from the NX Open layer: the part
// lists of a DIMENSION2 (arrows owning graphics, arcs, the drawing offset,
// symbols drawn as graphics), the leader stub, the refusals of the label
// writer, the object a label's rows become and its attachment, the
// text-above-leader setting, and the dispatcher's fallbacks between them.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/objects/assorted_parts_ug.h"
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"
#include "nx/writer/drafting/objects/gdt_symbols_ug.h"
#include "nx/writer/drafting/objects/labels_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/nxopen/nx_drafting_sample.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The number ties the records together: add gives it to the drawing as its number and slot id, and
// to the dimension as its realm id. The three must agree for the dimension to belong to this
// drawing.
constexpr int kDrawingNumber = 500;

// What one step of the annotation cycle returns. The data array is the handle of the item: the
// checks pass it on to the line, arc, arrow and text queries, so it has to be kept whole with the
// item.
struct Item {
  int type = 0, form = 0, segments = 0;
  double origin[2] = {0, 0};
  double radius_angle = 0;
  int data[10] = {};
};

// Every annotation item of the object, in cycle order.
std::vector<Item> items_of(tag_t object) {
  std::vector<Item> items;
  const int every[4] = {1, 1, 1, 1};
  // Carries the position of the cycle from one call to the next, which is why it lives outside the
  // loop: 0 asks for the first item, and 0 coming back means there are no more. A call that fails
  // ends the loop in the same way, so a read error shows up as missing items in the counts of the
  // tests.
  int flag = 0;
  for (;;) {
    Item item;
    tag_t a = object;
    if (UF_DRF_ask_ann_data(&a, every, &flag, item.data, &item.type, &item.form, &item.segments, item.origin,
                            &item.radius_angle) != 0 ||
        flag == 0)
      break;
    items.push_back(item);
  }
  return items;
}

int count_of(const std::vector<Item>& items, int type) {
  int n = 0;
  for (const Item& i : items) n += i.type == type;
  return n;
}

// Gives a pointer into the caller's vector, valid as long as that vector lives and is not changed,
// or null when the object has no item of the type.
const Item* first_of(const std::vector<Item>& items, int type) {
  for (const Item& i : items)
    if (i.type == type) return &i;
  return nullptr;
}

std::string type_word(tag_t tag) {
  int type = 0, subtype = 0;
  // A tag that NX cannot identify gives "none", the same word the tests use themselves for a
  // NULL_TAG result.
  if (UF_OBJ_ask_type_and_subtype(tag, &type, &subtype) != 0) return "none";
  if (type == UF_dimension_type && subtype == UF_dim_assorted_parts_subtype) return "assorted_part";
  if (type == UF_drafting_entity_type && subtype == UF_draft_label_subtype) return "label";
  if (type == UF_drafting_entity_type && subtype == UF_draft_gdt_symbol_subtype) return "gdt_symbol";
  return "other";
}

// The preferences are read as whole arrays, of which element 9 of the real ones is the stub length
// that the leader tests look at.
double stub_size() {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  EXPECT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  return mpr[9];
}

// Reads the preferences before writing them back, so that element 9 changes and the others keep
// the values the part had.
void set_stub_size(double v) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  mpr[9] = v;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
}

// A dimension without graphics, symbols or texts, for the test to fill. Once it has gone into a
// Test_block through add, the test leaves its release to the block; the tests that use one without
// a block call free_dimension2 themselves.
DIMENSION2* empty_dim(int dim_type) {
  DIMENSION2* d = create_dimension2(1);
  d->dim_type = dim_type;
  d->associative = 'n';
  return d;
}

Gco_dim2_term_symbol* symbol_of(DIMENSION2* d, int index) { return d->term_symbols[index]; }

// Replaces the list of graphics a symbol owns. The numbers are 0-based places in the dimension's
// graphics array, so {0, 1} means the first two lines added. The list comes from the gco allocator
// because the record's lists are released with gco_free, as the old one is here.
void own(Gco_dim2_term_symbol* s, std::vector<int> graphics) {
  gco_free(s->graphics);
  s->graphics = static_cast<int*>(gco_malloc(sizeof(int) * graphics.size()));
  for (std::size_t k = 0; k < graphics.size(); ++k) s->graphics[k] = graphics[k];
  s->ngraphics = static_cast<int>(graphics.size());
}

class Assorted_parts : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    // Variables set in the shell that runs the tests would change which object the creators make,
    // so these are cleared first; a test that needs one sets it for itself.
    for (const char* v : {"VXL_DEBUG", "VXL_MAX_NUM_LABEL_LEADERS", "VXL_MAX_NUM_FRAMES", "VXL_NO_VERT_LABEL_LEADERS",
                          "VXL_ATTACH_LABEL_TO_DWG_POS", "VX_TEXT_LEADER", "VXL_USE_FRAME_GRAPHICS",
                          "VX_UG_CREATE_NON_ASSOCIATIVE", "VXL_ADJUST_PREFIX_ORIGIN"})
      env.unset(v);
    // Messages of every kind go to the progress text, where the tests look for them, and none to
    // the screen. The switches are set before open_progress.
    progress_switches.warnings = progress_switches.errors = progress_switches.info = progress_switches.debug = 1;
    progress_switches.screen_print = 0;
    open_progress();
    // The order matters: the session comes before the part, and the part before the sheet, which
    // is created in it. The sheet's tag is kept for the drawing slot that add makes.
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("dims.prt").c_str(), UF_PART_METRIC, &part), 0);
    const UF_DRAW_info_t info = nx_custom_sheet_info();
    ASSERT_EQ(UF_DRAW_create_drawing("SHT1", &info, &sheet), 0);
    run_settings.non_assoc = 25497;
    run_error_flag = 0;
  }
  void TearDown() override {
    // The qzd switch and the error flag are globals that outlive the fixture, so they are put back
    // here in case a test stopped at a fatal assertion before its own reset.
    nx_write.qzd = false;
    run_error_flag = 0;
    Nx_write_test::TearDown();
  }

  // A block with a design, the drawing (extents from min) and the
  // dimension on it; the dimension's id.
  int add(Test_block& b, DIMENSION2* d, double min_x = 100, double min_y = 50) {
    b.add(GCO_DESIGN);
    DRAWING* dw = create_drawing(0);
    dw->name = gco_strdup("SHT1");
    dw->number = kDrawingNumber;
    dw->scale = 1;
    // The lower left corner of the extents is the offset the creators take from drawing
    // coordinates. With the default (100, 50), a point given as (110, 60) is read back from NX as
    // (10, 10); the expected numbers in the tests below rest on this.
    dw->extents.min_extent = {min_x, min_y};
    dw->extents.max_extent = {min_x + 420, min_y + 297};
    Slot_spec spec;
    spec.he_id = kDrawingNumber;
    drawing = b.add(GCO_DRAWING, dw, spec);
    // Links the drawing's slot to the sheet made in SetUp, so the drawing counts as one that
    // already has its NX object.
    b[drawing].tg_id = static_cast<int>(sheet);
    Slot_spec ds;
    // Realm 'd' with the drawing's number as realm id places the dimension on the drawing; the
    // header exists after the slot has been added, so its realm id is filled in last.
    ds.realm = 'd';
    const int id = b.add(GCO_DIMENSION2, d, ds);
    b[id].header->realm_id = kDrawingNumber;
    return id;
  }

  // The part of the progress text written after the snapshot. The snapshot has to come from the
  // same log, taken earlier: its length is the starting point, and substr throws if the text has
  // become shorter than that.
  std::string added_since(const std::string& before) { return progress_text().substr(before.size()); }

  Scoped_env env;
  tag_t part = NULL_TAG, sheet = NULL_TAG;
  int drawing = -1;
};

// The part lists of a drawing dimension as the assorted-parts dimension
// holds them.
struct Lists_case {
  const char* what;
  // A plain function pointer, so the lambdas in the table must not capture anything. It fills an
  // empty dimension before the dimension is put into its block.
  void (*build)(DIMENSION2*);
  int lines, arcs, arrows;
  // A check of the items read back (null: the counts alone).
  void (*check)(const std::vector<Item>&);
  const char* message;  // expected in the progress text, or null
};

// Each case builds one dimension in a block of its own, but the NX part is shared by all of them.
// The items are therefore read by the tag just returned and not by searching the part.
TEST_F(Assorted_parts, PartListsOfADrawingDimension) {
  const Lists_case cases[] = {
      {"an arrow owning two lines draws them", [](DIMENSION2* d) {
         add_dim2_line(d, 0, {110, 60}, {130, 60});
         add_dim2_line(d, 0, {130, 60}, {130, 70});
         add_dim2_line(d, 1, {110, 55}, {110, 65});
         add_dim2_arrow(d, 0, {110, 60}, 0, 1);
         // Three lines are drawn and the arrow owns the first two, so one line item remains, the
         // third, together with one arrow. The symbol of type -1 further down owns its lines in
         // the same way and gives the opposite result: two lines and no arrow.
         own(symbol_of(d, 0), {0, 1});
       }, 1, 0, 1, [](const std::vector<Item>& items) {
         double s[2], e[2];
         ASSERT_EQ(UF_DRF_ask_ann_line_seg_ends(first_of(items, UF_DRF_ann_lines)->data, 1, s, e), 0);
         // The third line starts at (110, 55), which less the offset (100, 50) is (10, 5).
         EXPECT_DOUBLE_EQ(s[0], 10);  // the extension line: the owned ones left out
         EXPECT_DOUBLE_EQ(s[1], 5);
       }, nullptr},
      {"an arc from 350 to 10 degrees turns through 20", [](DIMENSION2* d) {
         add_dim2_arc(d, 0, {150, 100}, 5, 350 * kPi / 180, 10 * kPi / 180);
       }, 0, 1, 0, [](const std::vector<Item>& items) {
         double a0 = 0, a1 = 0;
         ASSERT_EQ(UF_DRF_ask_ann_arc_seg_angles(first_of(items, UF_DRF_ann_arcs)->data, 1, &a0, &a1), 0);
         EXPECT_NEAR(a0, 350 * kPi / 180, 1e-12);
         // The end angle lies below the start, so a full turn is added to it: 10 + 360 = 370
         // degrees, and 370 - 350 leaves the 20 degrees the arc really covers. Without the turn
         // the arc would have a negative sweep of 340 degrees.
         EXPECT_NEAR(a1, 10 * kPi / 180 + 2 * kPi, 1e-12);
         EXPECT_DOUBLE_EQ(first_of(items, UF_DRF_ann_arcs)->origin[0], 50);
       }, nullptr},
      {"an arc of more than a turn is cut to a full circle", [](DIMENSION2* d) {
         // The sweep is 7.5 radians, more than the 6.283 of a full turn, so the end angle has to
         // come back as the start plus exactly 2 pi.
         add_dim2_arc(d, 0, {150, 100}, 5, 0.5, 0.5 + 7.5);
       }, 0, 1, 0, [](const std::vector<Item>& items) {
         double a0 = 0, a1 = 0;
         ASSERT_EQ(UF_DRF_ask_ann_arc_seg_angles(first_of(items, UF_DRF_ann_arcs)->data, 1, &a0, &a1), 0);
         EXPECT_NEAR(a1 - a0, 2 * kPi, 1e-12);
       }, nullptr},
      {"a symbol of type -1 is drawn by its graphics", [](DIMENSION2* d) {
         add_dim2_line(d, 0, {110, 60}, {130, 60});
         add_dim2_line(d, 0, {130, 60}, {130, 70});
         add_dim2_arrow(d, 0, {110, 60}, 0, 1);
         symbol_of(d, 0)->type = -1;
         // The symbol cannot be made as an arrow, so its two lines are kept instead of being left
         // out. This gives a warning, and the error flag is still expected to be 0 at the end of
         // the pass.
         own(symbol_of(d, 0), {0, 1});
       }, 2, 0, 0, nullptr, "Warning - Dimension 2 Symbol 0 - processed as graphics"},
      {"a triangle is arrowhead 7 at its place less the offset", [](DIMENSION2* d) {
         add_dim2_line(d, 0, {110, 60}, {130, 60});
         add_dim2_arrow(d, 0, {130, 60}, 180, 2);
         symbol_of(d, 0)->type = 5;
       }, 1, 0, 1, [](const std::vector<Item>& items) {
         UF_DRF_arrow_info_t arrow{};
         ASSERT_EQ(UF_DRF_ask_arrow_data(first_of(items, UF_DRF_ann_arrows)->data, &arrow), 0);
         EXPECT_EQ(arrow.arrow_type, 7);
         EXPECT_DOUBLE_EQ(arrow.arrow_origin[0], 30);
         EXPECT_DOUBLE_EQ(arrow.arrow_origin[1], 10);
         // The angle is given to the builder in degrees, 180, and read back from NX in radians,
         // pi.
         EXPECT_NEAR(arrow.arrow_angle, kPi, 1e-12);
       }, nullptr},
      {"a segment is taken less the drawing's extents minimum", [](DIMENSION2* d) {
         add_dim2_line(d, 0, {110, 60}, {130, 60});
       }, 1, 0, 0, [](const std::vector<Item>& items) {
         double s[2], e[2];
         ASSERT_EQ(UF_DRF_ask_ann_line_seg_ends(first_of(items, UF_DRF_ann_lines)->data, 1, s, e), 0);
         EXPECT_DOUBLE_EQ(s[0], 10);
         EXPECT_DOUBLE_EQ(s[1], 10);
         EXPECT_DOUBLE_EQ(e[0], 30);
         EXPECT_DOUBLE_EQ(e[1], 10);
       }, nullptr},
      {"an invisible symbol and graphic are left out", [](DIMENSION2* d) {
         add_dim2_line(d, 0, {110, 60}, {130, 60});
         add_dim2_line(d, 0, {110, 70}, {130, 70});
         // Of two lines and one arrow, the second line and the arrow are switched off, which
         // leaves a single line item.
         d->graphics[1]->visible = 'n';
         add_dim2_arrow(d, 0, {110, 60}, 0, 1);
         symbol_of(d, 0)->visible = 'n';
       }, 1, 0, 0, nullptr, nullptr},
  };
  for (const Lists_case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    DIMENSION2* d = empty_dim(0);
    c.build(d);
    const int id = add(b, d);
    const std::string before = progress_text();
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create_non_associative_dimension2_ug(b.slots(), b.count(), id, drawing, tag), 0);
    ASSERT_NE(tag, NULL_TAG);
    EXPECT_EQ(type_word(tag), "assorted_part");
    EXPECT_EQ(d->associative, 'n');
    const std::vector<Item> items = items_of(tag);
    EXPECT_EQ(count_of(items, UF_DRF_ann_lines), c.lines);
    EXPECT_EQ(count_of(items, UF_DRF_ann_arcs), c.arcs);
    EXPECT_EQ(count_of(items, UF_DRF_ann_arrows), c.arrows);
    if (c.check) c.check(items);
    if (c.message) {
      EXPECT_NE(added_since(before).find(c.message), std::string::npos) << added_since(before);
    }
    EXPECT_EQ(run_error_flag, 0);
  }
}

TEST_F(Assorted_parts, ArrowTableOfBothRealms) {
  struct Row {
    int type, sub_type, drawing, model;
  };
  // The realms differ for type 5 alone: on a drawing it is arrowhead 7 for both sub-types, while
  // in the model the sub-type chooses between 1 and 2, as it does for type 1 in both realms. Types
  // 6 and 7 share arrowhead 3 with type 2, and -1 is the answer for a type that has no arrowhead,
  // such as 8.
  const Row rows[] = {{0, 0, 6, 6}, {1, 0, 1, 1}, {1, 1, 2, 2}, {2, 0, 3, 3}, {3, 0, 4, 4}, {4, 0, 5, 5},
                      {5, 0, 7, 1}, {5, 1, 7, 2}, {6, 0, 3, 3}, {7, 0, 3, 3}, {8, 0, -1, -1}, {-1, 0, -1, -1}};
  for (const Row& r : rows) {
    Gco_dim2_term_symbol s{};
    s.type = r.type;
    s.sub_type = r.sub_type;
    EXPECT_EQ(assortpart_arrow_type(&s, false), r.drawing) << r.type << "/" << r.sub_type;
    EXPECT_EQ(assortpart_arrow_type(&s, true), r.model) << r.type << "/" << r.sub_type;
  }
}

TEST_F(Assorted_parts, TextsAndBadGraphicsOfTheDimension) {
  Test_block b;
  DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
  // The sample is moved by (100, 50), the minimum of the extents that add gives the drawing. The
  // creator takes the same amount off again, so the shape ends up on the sheet where the sample
  // had it.
  for (int g = 0; g < d->ngraphics; ++g) {
    d->graphics[g]->dim_graphics.dim_line.start.x += 100;
    d->graphics[g]->dim_graphics.dim_line.start.y += 50;
    d->graphics[g]->dim_graphics.dim_line.end.x += 100;
    d->graphics[g]->dim_graphics.dim_line.end.y += 50;
  }
  d->text[0]->origin.x += 100;
  d->text[0]->origin.y += 50;
  // A conic graphic cannot be drawn: reported, the rest still made.
  Gco_dim_graphics* conic = copy_dim_graphics(d->graphics[0]);
  conic->sub_type = 2;
  // The copy brings a list of symbols of its own. The count, the memory and the pointer are
  // cleared together, so that releasing the dimension later does not meet a list that is already
  // gone.
  conic->nsymbols = 0;
  gco_free(conic->term_symbols);
  conic->term_symbols = nullptr;
  // Room for four pointers: the three lines of the linear sample and the conic appended to them. A
  // sample with more graphics would need a larger array here.
  d->graphics = static_cast<Gco_dim_graphics**>(gco_realloc(d->graphics, sizeof(Gco_dim_graphics*) * 4));
  d->graphics[d->ngraphics++] = conic;
  const int id = add(b, d);
  const std::string before = progress_text();
  tag_t tag = NULL_TAG;
  ASSERT_EQ(create_non_associative_dimension2_ug(b.slots(), b.count(), id, drawing, tag), 0);
  EXPECT_NE(added_since(before).find("Error - Invalid DIM2 Graphics subtype 2 dimension 2"), std::string::npos);
  // The call itself returns 0, because a dimension was made; that one graphic was lost shows in
  // the error flag and the message. A caller that looks at the return value alone would not notice
  // it.
  EXPECT_EQ(run_error_flag, 1);
  const std::vector<Item> items = items_of(tag);
  EXPECT_EQ(count_of(items, UF_DRF_ann_lines), 3);
  EXPECT_EQ(count_of(items, UF_DRF_ann_arrows), 2);
  const Item* text = first_of(items, UF_DRF_ann_text);
  ASSERT_NE(text, nullptr);
  char line[133];
  int n = 0;
  ASSERT_EQ(uc5574(1, text->data, line, sizeof line, &n), 0);
  EXPECT_NE(std::string(line).find("25.4"), std::string::npos) << line;
}

TEST_F(Assorted_parts, NoPartsAtAllIsAFailureThatSetsTheErrorStatus) {
  Test_block b;
  const int id = add(b, empty_dim(0));
  const std::string before = progress_text();
  // Starts from a value that is not NULL_TAG, so the check below proves that the creator clears
  // the tag when it fails and does not just leave it as it was.
  tag_t tag = 7;
  EXPECT_EQ(create_non_associative_dimension2_ug(b.slots(), b.count(), id, drawing, tag), -1);
  EXPECT_EQ(tag, NULL_TAG);
  EXPECT_NE(added_since(before).find("Error creating non-associative UG dimension"), std::string::npos);
  EXPECT_EQ(run_error_flag, 1);
}

TEST_F(Assorted_parts, PrefixOriginMovesBackAlongTheBaseAngle) {
  struct Row {
    const char* factor;
    int dim_type, font;
    int moved;
  };
  // The first row meets all the conditions: a factor in the environment, dimension type 0 and font
  // 9. Each of the other rows changes one of them, and the origin then has to stay where it is.
  const Row rows[] = {{"0.5", 0, 9, 1}, {nullptr, 0, 9, 0}, {"0.5", 1, 9, 0}, {"0.5", 0, 1, 0}};
  for (const Row& r : rows) {
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
    d->dim_type = r.dim_type;
    Gco_dim2_stxt* s = d->text[0]->stxt[0];
    s->params.font_id = r.font;
    s->params.height = 4;
    s->origin = {10, 20};
    d->text[0]->params.base_angle = kPi / 2;
    if (r.factor) env.assign("VXL_ADJUST_PREFIX_ORIGIN", r.factor);
    EXPECT_EQ(adjust_prefix_origin(d), r.moved);
    EXPECT_NEAR(s->origin.x, 10, 1e-12);
    // The origin moves back by factor times height, 0.5 * 4 = 2, against the base angle. At 90
    // degrees that direction is straight up, so (10, 20) becomes (10, 18) and x does not change.
    EXPECT_NEAR(s->origin.y, r.moved ? 18 : 20, 1e-12);
    // Must be cleared before the next row, since a row without a factor expects the variable to be
    // unset.
    env.unset("VXL_ADJUST_PREFIX_ORIGIN");
    free_dimension2(&d);
  }
}

// The leader stub: which leader's length becomes "Stubb Size".
struct Stub_case {
  const char* what;
  void (*build)(DIMENSION2*);
  // 0 when a stub length was written to the preferences, be it a length of 0, and -1 when they
  // were left alone.
  int result;
  double stub;
};

TEST_F(Assorted_parts, LeaderStubChoice) {
  const Stub_case cases[] = {
      {"inclined from the symbol, horizontal near the text: the horizontal one", [](DIMENSION2* d) {
         // The text begins at x = 40, beyond the end of the horizontal leader at x = 36, so that
         // leader's length, 36 - 30 = 6, becomes the stub.
         add_dim2_text(d, dim2_text_of(0, {dim2_stxt_of("A", 1)}, {40, 22, 0}));
         const int l = add_dim2_line(d, 2, {0, 0}, {30, 20});
         add_dim2_line(d, 2, {30, 20}, {36, 20});
         add_dim2_arrow(d, l, {0, 0}, 215, 1);
       }, 0, 6},
      {"the same with the text over the stub: no stub", [](DIMENSION2* d) {
         // The same leaders, but the text now begins at x = 33, between the ends 30 and 36 of the
         // horizontal one. The stub is then written as 0, which is not the same as leaving the
         // preference alone.
         add_dim2_text(d, dim2_text_of(0, {dim2_stxt_of("A", 1)}, {33, 22, 0}));
         const int l = add_dim2_line(d, 2, {0, 0}, {30, 20});
         add_dim2_line(d, 2, {30, 20}, {36, 20});
         add_dim2_arrow(d, l, {0, 0}, 215, 1);
       }, 0, 0},
      {"three horizontal, no symbol, no text: the shortest, first of equals", [](DIMENSION2* d) {
         // The lengths are 9, 4 and 4, so the stub is 4.
         add_dim2_line(d, 2, {0, 0}, {9, 0});
         add_dim2_line(d, 2, {0, 5}, {4, 5});
         add_dim2_line(d, 2, {10, 5}, {14, 5});
       }, 0, 4},
      {"one leader: nothing set", [](DIMENSION2* d) { add_dim2_line(d, 2, {0, 0}, {9, 0}); }, -1, 99},
      {"a text and no symbol: the end nearest the text", [](DIMENSION2* d) {
         // The second leader ends at (40, 30), about 22 from the text at (50, 50); the first ends
         // at (3, 4), about 66 away. The second one is chosen, and its length, the root of 40
         // squared plus 30 squared, is 50.
         add_dim2_text(d, dim2_text_of(0, {dim2_stxt_of("A", 1)}, {50, 50, 0}));
         add_dim2_line(d, 2, {0, 0}, {3, 4});
         add_dim2_line(d, 2, {0, 0}, {40, 30});
       }, 0, 50},
  };
  for (const Stub_case& c : cases) {
    SCOPED_TRACE(c.what);
    // 99 is a length that none of the leaders has, so a preference left alone can be told from one
    // that was written. It is set again for each case because the part keeps the preference from
    // one pass to the next.
    set_stub_size(99);
    Test_block b;
    DIMENSION2* d = empty_dim(9);
    c.build(d);
    const int id = add(b, d);
    EXPECT_EQ(prepare_label_leaders(b.slots(), id), c.result);
    EXPECT_NEAR(stub_size(), c.stub, 1e-9);
  }
}

// The label writer's answer for an entity: refused (-1), or made (0) as
// the object named.
struct Label_case {
  const char* what;
  void (*build)(DIMENSION2*);
  std::vector<std::pair<const char*, const char*>> env;
  bool qzd;
  // Checked apart from the object, since 0 does not imply that a label exists: the text frame
  // drawn by graphics expects 0 together with "none" and a message about reverting.
  int result;
  const char* object;   // "label", "gdt_symbol", "none"
  const char* message;  // in the progress text, or null
};

void text_at(DIMENSION2* d, const char* s, double x, double y, double angle = 0) {
  add_dim2_text(d, dim2_text_of(0, {dim2_stxt_of(s, 1)}, {x, y, 0}));
  // The angle is in radians and goes to the text just appended, the last in the list.
  d->text[d->ntext - 1]->params.base_angle = angle;
}

// A closed rectangle of four frame lines, starting at (x0, y0) and running round. They take four
// places in a row in the graphics array, which graphic_frame_label counts on when it lists them by
// number.
void frame_box(DIMENSION2* d, double x0, double y0, double x1, double y1) {
  add_dim2_line(d, 4, {x0, y0}, {x1, y0});
  add_dim2_line(d, 4, {x1, y0}, {x1, y1});
  add_dim2_line(d, 4, {x1, y1}, {x0, y1});
  add_dim2_line(d, 4, {x0, y1}, {x0, y0});
}

TEST_F(Assorted_parts, LabelRefusalsAndObjects) {
  const Label_case cases[] = {
      {"a label on a leader", [](DIMENSION2* d) {
         text_at(d, "NOTE", 150, 100);
         const int l = add_dim2_line(d, 2, {140, 90}, {148, 99});
         add_dim2_arrow(d, l, {140, 90}, 225, 1);
       }, {}, false, 0, "label", nullptr},
      {"at most one leader, two given", [](DIMENSION2* d) {
         text_at(d, "NOTE", 150, 100);
         add_dim2_line(d, 2, {140, 90}, {148, 99});
         add_dim2_line(d, 2, {148, 99}, {149, 99});
       }, {{"VXL_MAX_NUM_LABEL_LEADERS", "1"}}, false, -1, "none", nullptr},
      {"two symbols", [](DIMENSION2* d) {
         text_at(d, "NOTE", 150, 100);
         const int l = add_dim2_line(d, 2, {140, 90}, {148, 99});
         add_dim2_arrow(d, l, {140, 90}, 225, 1);
         add_dim2_arrow(d, l, {148, 99}, 45, 2);
       }, {}, false, -1, "none", nullptr},
      {"vertical leaders, horizontal text", [](DIMENSION2* d) {
         text_at(d, "V", 150, 130);
         // The leader is vertical, x = 152 at both ends, and stops at the lower edge of the frame,
         // y = 128. The three cases that follow from here share this geometry and differ in the
         // text angle and one variable.
         add_dim2_line(d, 2, {152, 100}, {152, 128});
         frame_box(d, 148, 128, 160, 136);
       }, {}, false, -1, "none", "<DIM_INFO> - Label with vertical leaders => Assorted Parts"},
      {"vertical leaders, text at 90 degrees", [](DIMENSION2* d) {
         // The angle is pi / 2 cut to seven decimals, short of it by about 3e-8, and still has to
         // count as 90 degrees.
         text_at(d, "V", 150, 130, 1.5707963);
         add_dim2_line(d, 2, {152, 100}, {152, 128});
         frame_box(d, 148, 128, 160, 136);
       }, {}, false, 0, "label", nullptr},
      {"vertical leaders, text at 90 degrees, vertical leaders refused", [](DIMENSION2* d) {
         text_at(d, "V", 150, 130, 1.5707963);
         add_dim2_line(d, 2, {152, 100}, {152, 128});
         frame_box(d, 148, 128, 160, 136);
       }, {{"VXL_NO_VERT_LABEL_LEADERS", "1"}}, false, -1, "none", "vertical leaders => Assorted Parts"},
      {"a surface reference symbol", [](DIMENSION2* d) {
         text_at(d, "R", 150, 130);
         // The leader is horizontal and runs into the lower left corner of the frame, (148, 128),
         // in line with its lower edge. This layout is taken for a surface reference symbol and
         // refused, where the vertical leader above could still give a label.
         add_dim2_line(d, 2, {130, 128}, {148, 128});
         frame_box(d, 148, 128, 160, 136);
       }, {}, false, -1, "none", "<DIM_INFO> - Surface Reference symbol ? => Assorted Parts"},
      {"blanks only", [](DIMENSION2* d) {
         text_at(d, "   ", 150, 100);
         add_dim2_line(d, 2, {140, 90}, {148, 99});
       }, {}, false, -1, "none", "<DIM_INFO> - No text in label"},
      {"a text frame drawn by graphics", [](DIMENSION2* d) {
         text_at(d, "F", 150, 100);
         // Type -1 marks a frame drawn by graphics, and this case has no frame lines among its
         // graphics. The last case uses type 0, which can be written as codes in the text and so
         // gives a label.
         d->text[0]->frame = dim2_frame_of(-1, 5);
         add_dim2_line(d, 2, {140, 90}, {148, 99});
       }, {}, false, 0, "none", "INFO :  unsupported frame graphics in label - reverting to Assorted Part"},
      {"text and frames without leader: a GD&T symbol", [](DIMENSION2* d) {
         text_at(d, "G", 150, 130);
         frame_box(d, 148, 128, 160, 136);
       }, {}, false, 0, "gdt_symbol", nullptr},
      {"a framed text in codes", [](DIMENSION2* d) {
         text_at(d, "F", 150, 100);
         d->text[0]->frame = dim2_frame_of(0, 5);
         add_dim2_line(d, 2, {140, 90}, {148, 99});
       }, {}, false, 0, "label", nullptr},
  };
  for (const Label_case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    DIMENSION2* d = empty_dim(9);
    c.build(d);
    const int id = add(b, d);
    // The variables are set after the dimension is built and cleared at the end of the pass, so
    // that they act on this one call and not on the cases after it.
    for (const auto& [name, value] : c.env) env.assign(name, value);
    nx_write.qzd = c.qzd;
    const std::string before = progress_text();
    tag_t tag = NULL_TAG;
    EXPECT_EQ(create_label_ug(b.slots(), b.count(), id, drawing, tag), c.result);
    EXPECT_EQ(tag == NULL_TAG ? "none" : type_word(tag), std::string(c.object));
    if (c.message) {
      EXPECT_NE(added_since(before).find(c.message), std::string::npos) << added_since(before);
    }
    for (const auto& [name, value] : c.env) env.unset(name);
    nx_write.qzd = false;
  }
}

// The rows of a label's one text (none when it has not exactly one).
std::vector<std::string> label_rows(tag_t label) {
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  if (UF_DRF_ask_draft_aid_text_info(label, &count, &info) != 0) return {};
  std::vector<std::string> rows;
  // The rows are copied into strings before UF_DRF_free_text releases the memory they point into.
  // A failed query and a label with several texts both give an empty list, so callers check the
  // size or compare the whole list.
  if (count == 1) rows.assign(info[0].text, info[0].text + info[0].num_lines);
  UF_DRF_free_text(count, &info);
  return rows;
}

TEST_F(Assorted_parts, LabelRowsCarryFrameCodesAndTheTagName) {
  Test_block b;
  DIMENSION2* d = empty_dim(10);
  text_at(d, "AB", 150, 100);
  // Two frames are nested here, one on the sub-text and one on the whole text. The row is
  // therefore expected to open with two groups of codes and to close with two <&90>, with the
  // characters in between.
  d->text[0]->stxt[0]->frame = dim2_frame_of(0, 3);
  d->text[0]->frame = dim2_frame_of(20, 8);
  const int l = add_dim2_line(d, 2, {140, 90}, {148, 99});
  add_dim2_arrow(d, l, {140, 90}, 225, 1);
  const int id = add(b, d);
  b.add_text(id, 1001, "TAG", "FCF 1   ");
  tag_t tag = NULL_TAG;
  ASSERT_EQ(create_label_ug(b.slots(), b.count(), id, drawing, tag), 0);
  ASSERT_EQ(type_word(tag), "label");
  const std::vector<std::string> rows = label_rows(tag);
  ASSERT_GE(rows.size(), 1u);
  const std::string& row = rows[0];
  // rfind with position 0 can match at the very start alone, so this tests that the row begins
  // with the codes.
  EXPECT_EQ(row.rfind("<&60><+><&70><+>", 0), 0u) << row;
  EXPECT_NE(row.find("AB<C><F><+>"), std::string::npos) << row;
  EXPECT_NE(row.find("<+><&90><&90>"), std::string::npos) << row;
  char name[UF_OBJ_NAME_LEN + 1] = {};
  ASSERT_EQ(UF_OBJ_ask_name(tag, name), 0);
  EXPECT_STREQ(name, "FCF_1");  // cut of its trailing blanks, cleaned for NX
}

// A sub-text without characters is an empty line of the label (as an
// empty line is read back), not a line of its own codes.
TEST_F(Assorted_parts, AnEmptySubTextLeavesItsLineEmpty) {
  Test_block b;
  DIMENSION2* d = empty_dim(10);
  add_dim2_text(d, dim2_text_of(0, {dim2_stxt_of("SEE", 1), dim2_stxt_of("", 2), dim2_stxt_of("DETAIL", 3)},
                                {150, 100, 0}));
  const int l = add_dim2_line(d, 2, {140, 90}, {148, 99});
  add_dim2_arrow(d, l, {140, 90}, 225, 1);
  const int id = add(b, d);
  tag_t tag = NULL_TAG;
  ASSERT_EQ(create_label_ug(b.slots(), b.count(), id, drawing, tag), 0);
  ASSERT_EQ(type_word(tag), "label");
  EXPECT_EQ(label_rows(tag), (std::vector<std::string>{"SEE<C><F>", "", "DETAIL<C><F>"}));
}

// Under QZD a label's texts are settled before it is made, unless
// VXL_NOPREPROCESS_LABEL says not to; both label writers.
TEST_F(Assorted_parts, UnderQzdALabelsTextsAreSettledFirst) {
  struct Case {
    // The message is expected in one combination out of the three: qzd on and the variable not
    // set. The last row shows that without qzd the step does not run at all.
    bool qzd, no_preprocess, message;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  env.set("VXL_DEBUG", "1");
  for (bool framed : {false, true}) {
    for (const Case& c : cases) {
      nx_write.qzd = c.qzd;
      if (c.no_preprocess) env.set("VXL_NOPREPROCESS_LABEL", "1");
      Test_block b;
      DIMENSION2* d = empty_dim(10);
      text_at(d, "AB", 150, 100);
      const int l = add_dim2_line(d, 2, {140, 90}, {148, 99});
      add_dim2_arrow(d, l, {140, 90}, 225, 1);
      // Makes the settling step return -1, and the message about it is the trace by which the test
      // knows that the step ran. The results of the two writers are not looked at, as they are not
      // what is tested here.
      d->value_factor = 2;  // a scaled value: refused by the settling
      const int id = add(b, d);
      const std::string before = progress_text();
      tag_t tag = NULL_TAG;
      if (framed)
        create_label_with_frame_ug(b.slots(), b.count(), id, drawing, tag);
      else
        create_label_ug(b.slots(), b.count(), id, drawing, tag);
      EXPECT_EQ(added_since(before).find("<DIM_INFO> - Label preprocess text returns '-1'\n") != std::string::npos,
                c.message)
          << framed << c.qzd << c.no_preprocess;
      env.unset("VXL_NOPREPROCESS_LABEL");
    }
  }
  nx_write.qzd = false;
}

// A label whose frame is drawn by graphics: its texts fitted into frame
// codes, as a label (the label writer) or as an assorted-parts dimension
// without the frame lines (the framed creator).
DIMENSION2* graphic_frame_label() {
  DIMENSION2* d = empty_dim(10);
  add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of("0.1", 1)}, {150, 100, 0}));
  Gco_dim2_stxt* s = d->text[0]->stxt[0];
  // The sub-text has a position of its own, (151, 101), inside the box from (148, 98) to (170,
  // 106), so the frame codes can be worked out from where it lies. The framed case of the
  // dispatcher test has no such position, and there the layout is refused.
  s->origin_in_use = 1;
  s->origin = {151, 101};
  const int l = add_dim2_line(d, 2, {130, 90}, {148, 101});
  add_dim2_arrow(d, l, {130, 90}, 210, 1);
  frame_box(d, 148, 98, 170, 106);
  d->text[0]->frame = dim2_frame_of(-1, 22);
  {
    Gco_dim2_frame* f = d->text[0]->frame;
    f->graphics = static_cast<int*>(gco_malloc(sizeof(int) * 4));
    // The leader was added first and has place 0, so the four lines of the box are 1 to 4. Adding
    // another graphic before the box would make these numbers point at the wrong lines.
    for (int k = 0; k < 4; ++k) f->graphics[k] = 1 + k;
    f->ngraphics = 4;
  }
  return d;
}

TEST_F(Assorted_parts, FramesDrawnByGraphicsBecomeFrameCodes) {
  // The label writer: a label whose row carries the frame codes.
  {
    Test_block b;
    const int id = add(b, graphic_frame_label());
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create_label_ug(b.slots(), b.count(), id, drawing, tag), 0);
    ASSERT_EQ(type_word(tag), "label");
    int count = 0;
    UF_DRF_draft_aid_text_info_t* info = nullptr;
    ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(tag, &count, &info), 0);
    std::string rows;
    for (int l = 0; l < info[0].num_lines; ++l) rows += std::string(info[0].text[l]) + "|";
    UF_DRF_free_text(count, &info);
    EXPECT_NE(rows.find("<&70>"), std::string::npos) << rows;
    EXPECT_NE(rows.find("0.1"), std::string::npos) << rows;
    EXPECT_NE(rows.find("<&90>"), std::string::npos) << rows;
  }
  // The framed creator: the frame lines left out, the text row framed.
  {
    Test_block b;
    const int id = add(b, graphic_frame_label());
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create_label_with_frame_ug(b.slots(), b.count(), id, drawing, tag), 0);
    ASSERT_EQ(type_word(tag), "assorted_part");
    const std::vector<Item> items = items_of(tag);
    // Five lines went in, the leader and the four of the box. The box is now expressed by the
    // codes in the text row, and drawing its lines as well would show the frame twice.
    EXPECT_EQ(count_of(items, UF_DRF_ann_lines), 1);  // the leader alone
    EXPECT_EQ(count_of(items, UF_DRF_ann_arrows), 1);
    const Item* text = first_of(items, UF_DRF_ann_text);
    ASSERT_NE(text, nullptr);
    char line[133];
    int n = 0;
    ASSERT_EQ(uc5574(1, text->data, line, sizeof line, &n), 0);
    EXPECT_NE(std::string(line).find("<&70>"), std::string::npos) << line;
    EXPECT_NE(std::string(line).find("0.1"), std::string::npos) << line;
    EXPECT_EQ(run_error_flag, 0);
  }
}

// The object of rows, its leader and its attachment.
TEST_F(Assorted_parts, ObjectOfTheRowsAndItsAttachment) {
  char rows[1][UG_TEXT_ROW_SIZE] = {"TEXT"};
  struct Case {
    const char* what;
    void (*build)(DIMENSION2*);
    // Drawing coordinates, before the offset is taken off: (132, 62) is expected back as the
    // origin (32, 12). The model position is given as it is read back, with the offset already
    // gone.
    double ox, oy;
    const char* object;
    int attach;
    double model_x, model_y;
  };
  const Case cases[] = {
      {"no leaders, no symbols: a symbol at its origin", [](DIMENSION2*) {}, 132, 62, "gdt_symbol", 2, 32, 12},
      {"leader (10, 10)-(30, 10), origin (32, 12): points at (10, 10)",
       [](DIMENSION2* d) { add_dim2_line(d, 2, {110, 60}, {130, 60}); }, 132, 62, "label", 2, 10, 10},
      {"leader drawn towards the text: its far start",
       [](DIMENSION2* d) { add_dim2_line(d, 2, {130, 60}, {110, 60}); }, 132, 62, "label", 2, 10, 10},
      {"a symbol: its position", [](DIMENSION2* d) {
         const int l = add_dim2_line(d, 2, {110, 60}, {130, 60});
         // The symbol sits slightly off the leader's end, at (111, 61), so the result (11, 11)
         // shows that its position wins over the line's (10, 10).
         add_dim2_arrow(d, l, {111, 61}, 180, 1);
       }, 132, 62, "label", 2, 11, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    DIMENSION2* d = empty_dim(9);
    c.build(d);
    const int id = add(b, d);
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create_gdt_symbol_or_label_ug(b.slots(), b.count(), id, rows, 1, c.ox, c.oy, 0, 100, 50, drawing, tag), 0);
    ASSERT_EQ(type_word(tag), c.object);
    UF_DRF_label_info_t* info = nullptr;
    if (std::string(c.object) == "label") {
      ASSERT_EQ(UF_DRF_ask_label_info(tag, &info), 0);
      ASSERT_EQ(info->num_leaders, 1);
      EXPECT_EQ(info->leaders[0].attach_type, c.attach);
    } else {
      // A GD&T symbol is read through its own query but into the same structure, so the checks of
      // origin and position and the release below serve both kinds.
      ASSERT_EQ(UF_DRF_ask_gdt_symbol_info(tag, &info), 0);
      EXPECT_EQ(info->num_leaders, 0);
    }
    EXPECT_DOUBLE_EQ(info->origin[0], c.ox - 100);
    EXPECT_DOUBLE_EQ(info->origin[1], c.oy - 50);
    EXPECT_DOUBLE_EQ(info->model_pos[0], c.model_x);
    EXPECT_DOUBLE_EQ(info->model_pos[1], c.model_y);
    UF_DRF_free_label_info(&info);
  }
}

// A label on a datum: attached to its object in the member view whose
// name begins with the GCO view's, or to its drawing position.
TEST_F(Assorted_parts, LabelOnADatumInItsView) {
  tag_t front = NULL_TAG;
  ASSERT_EQ(UF_VIEW_ask_tag_of_view_name("FRONT", &front), 0);
  const double reference[2] = {200, 150};
  UF_DRAW_view_info_t vinfo;
  UF_DRAW_initialize_view_info(&vinfo);
  // Importing the model view FRONT makes a member view on the sheet, whose name begins with
  // "FRONT@". That member is the one the label has to refer to, not the model view itself.
  ASSERT_EQ(UF_DRAW_import_view_nocheck(sheet, front, reference, &vinfo), 0);
  tag_t point = NULL_TAG;
  const double at[3] = {1, 2, 3};
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  for (const bool to_drawing : {false, true}) {
    SCOPED_TRACE(to_drawing ? "VXL_ATTACH_LABEL_TO_DWG_POS" : "in the view");
    Test_block b;
    DIMENSION2* d = empty_dim(9);
    d->associative = 'y';
    d->datum = static_cast<Gco_dim_datum**>(gco_calloc(1, sizeof(Gco_dim_datum*)));
    d->datum[0] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
    // The datum is followed by two numbers: its he_id, 777, leads to the slot of the point and
    // through that to the NX point, and its picture, 4, leads to the view record with number 4.
    // Both records are added to the block below.
    d->datum[0]->he_id = 777;
    d->datum[0]->picture = 4;
    d->ndatum = 1;
    add_dim2_line(d, 2, {110, 60}, {130, 60});
    const int id = add(b, d);
    Slot_spec ps;
    ps.he_id = 777;
    const int p = b.add(GCO_POINT, nullptr, ps);
    b[p].tg_id = static_cast<int>(point);
    VIEW* v = create_view(0);
    // In lower case on purpose of the match: the member view's name is in capitals, so the
    // comparison has to ignore case for the label to find it.
    v->name = gco_strdup("front");
    v->number = 4;
    b.add(GCO_VIEW, v);
    // The switch and the variable are turned on together in the second pass, and the label is then
    // expected to be tied to its position, with no object attached.
    nx_write.qzd = to_drawing;
    if (to_drawing) env.assign("VXL_ATTACH_LABEL_TO_DWG_POS", "1");
    char rows[1][UG_TEXT_ROW_SIZE] = {"DATUM"};
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create_gdt_symbol_or_label_ug(b.slots(), b.count(), id, rows, 1, 132, 62, 0, 100, 50, drawing, tag), 0);
    UF_DRF_label_info_t* info = nullptr;
    ASSERT_EQ(UF_DRF_ask_label_info(tag, &info), 0);
    ASSERT_EQ(info->num_leaders, 1);
    if (to_drawing) {
      EXPECT_EQ(info->leaders[0].attach_type, 2);
      EXPECT_EQ(info->leaders[0].num_assoc_objects, 0);
    } else {
      EXPECT_EQ(info->leaders[0].attach_type, 1);
      ASSERT_EQ(info->leaders[0].num_assoc_objects, 1);
      const UF_DRF_object_t& r = info->leaders[0].assoc_objects[0];
      EXPECT_EQ(r.object_tag, point);
      char name[UF_OBJ_NAME_LEN + 1] = {};
      ASSERT_EQ(UF_OBJ_ask_name(r.object_view_tag, name), 0);
      EXPECT_EQ(std::string(name).rfind("FRONT@", 0), 0u) << name;
      EXPECT_EQ(r.object_assoc_type, 5);
      // This position is kept in the coordinates of the GCO drawing, 110, without the offset of
      // 100 taken off, unlike the origin and the model position checked in the test before.
      EXPECT_DOUBLE_EQ(r.assoc_dwg_pos[0], 110);  // the leader's start
    }
    UF_DRF_free_label_info(&info);
    env.unset("VXL_ATTACH_LABEL_TO_DWG_POS");
    nx_write.qzd = false;
  }
}

// Where the last leader ends against the frame: above or level 7, below 3;
// no leader line at the leader count's place: nothing set.
TEST_F(Assorted_parts, TextAboveLeaderFromTheFrame) {
  struct Case {
    const char* what;
    double leader_end_y;
    bool leader_first;  // the leader first among the graphics
    int option;         // what the part holds afterwards (starting at 5)
  };
  // The frame line runs from y = 10 to y = 18, so its middle is 14. A leader ending at 14 or at 20
  // gives 7, and one ending at 2 gives 3.
  const Case cases[] = {{"level with the frame's middle", 14, true, 7},
                        {"above it", 20, true, 7},
                        {"below it", 2, true, 3},
                        {"no leader line at the leader count's place", 14, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DIMENSION2* d = empty_dim(9);
    text_at(d, "T", 12, 12);
    // With one leader in the dimension, the place looked at is the first in the graphics array.
    // Putting the frame line there means no leader is found, and the setting keeps its value.
    if (!c.leader_first) add_dim2_line(d, 4, {10, 10}, {10, 18});
    add_dim2_line(d, 2, {0, 0}, {10, c.leader_end_y});
    if (c.leader_first) add_dim2_line(d, 4, {10, 10}, {10, 18});
    // 5 is neither of the two values the function chooses from the frame, so finding it afterwards
    // proves that nothing was written.
    ASSERT_EQ(UF_DRF_set_text_above_leader(5), 0);
    EXPECT_EQ(set_text_above_leader_ug(d), 0);
    int option = -1;
    ASSERT_EQ(UF_DRF_ask_text_above_leader(&option), 0);
    EXPECT_EQ(option, c.option);
    free_dimension2(&d);
  }
  // VX_TEXT_LEADER under qzd wins.
  DIMENSION2* d = empty_dim(9);
  nx_write.qzd = true;
  env.assign("VX_TEXT_LEADER", "4");
  EXPECT_EQ(set_text_above_leader_ug(d), 0);
  int option = -1;
  ASSERT_EQ(UF_DRF_ask_text_above_leader(&option), 0);
  EXPECT_EQ(option, 4);
  env.unset("VX_TEXT_LEADER");
  free_dimension2(&d);
}

// Through the dispatcher with the real creators.
TEST_F(Assorted_parts, DispatcherFallsBackToOneAssortedPartsDimension) {
  struct Case {
    const char* what;
    bool refuse_label;
    bool framed;  // frame lines: a framed attempt after the label
    bool refuse_parts;  // NX refuses the assorted-parts dimension too
    const char* object;
    int flag;
  };
  const Case cases[] = {
      {"a label", false, false, false, "label", 0},
      {"the label refused by NX: one assorted-parts dimension instead", true, false, false, "assorted_part", 0},
      {"a framed attempt that fails, then made plainly: the run stays well", true, true, false, "assorted_part", 0},
      {"nothing made at last: the run's status is set", true, false, true, "none", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    DIMENSION2* d = empty_dim(9);
    add_dim2_text(d, dim2_text_of(0, {dim2_stxt_of("NOTE", 1)}, {150, 100, 0}));
    const int l = add_dim2_line(d, 2, {140, 90}, {148, 99});
    add_dim2_arrow(d, l, {140, 90}, 225, 1);
    if (c.framed) frame_box(d, 148, 98, 170, 106);  // its text relative: the frame layout refuses it
    const int id = add(b, d);
    // Makes the first call that creates a label fail, so the dispatcher has to go on to its next
    // way of writing the dimension.
    if (c.refuse_label) nx_fault_set("UF_DRF_create_label", 1, UF_ERR_BAD_VALUE);
    // Both tries of the assorted-parts dimension (after the label, and
    // again at the end of the route).
    if (c.refuse_parts)
      for (int call : {1, 2}) nx_fault_set("UF_DRF_create_assortpart_dim", call, UF_ERR_BAD_VALUE);
    // The flag is not reset between passes by the fixture, and each case compares it with its own
    // expected value at the end.
    run_error_flag = 0;
    auto objects = [this](int type) {
      // The cycle starts from NULL_TAG and ends when NX hands NULL_TAG back, so n is the number of
      // objects of the type in the whole part.
      int n = 0;
      for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, type, &t) == 0 && t != NULL_TAG;) ++n;
      return n;
    };
    // Taken before the call because the part still holds the objects of the earlier cases. The
    // difference afterwards has to be exactly one, which would also reveal an object left behind
    // by an attempt that was given up.
    const int dimensions = objects(UF_dimension_type), drafting = objects(UF_drafting_entity_type);
    tag_t tag = NULL_TAG;
    const std::string before = progress_text();
    ASSERT_EQ(wr_dimension2_ug(b.slots(), b.count(), id, tag), c.refuse_parts ? -1 : 0);
    EXPECT_EQ(tag == NULL_TAG ? "none" : type_word(tag), std::string(c.object)) << added_since(before);
    if (c.framed) {
      EXPECT_NE(added_since(before).find("Error processing text and frames - retry with frame graphics"),
                std::string::npos)
          << added_since(before);
    }
    // An attempt that failed on the way must not leave its error in the flag when a later one
    // succeeds; the framed case checks this, with its retry message present and the flag still 0.
    EXPECT_EQ(run_error_flag, c.flag);
    // One object made in all (none when NX refused every one).
    EXPECT_EQ(objects(UF_dimension_type) + objects(UF_drafting_entity_type),
              dimensions + drafting + (c.refuse_parts ? 0 : 1));
    // The injected faults are held outside the test's own data, so they are removed before the
    // next case can run into them.
    nx_faults_off();
  }
}

}  // namespace
