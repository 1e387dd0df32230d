// Model-realm DIMENSION2 records written as assorted-parts objects in the
// plane of their first text, read back from the NX Open layer's annotation
// data: the arrows of the model column, projected conics and pcurves, the
// expansion of facetted graphics, the colour preferences, basic-value
// frames, the WCS kept across a failure, and the NX attributes that the
// annotation names, datums and recorded PMI polyline give the object.
#include <cmath>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "nx/writer/drafting/objects/pmi_3d_dimensions_ug.h"
#include "nx/writer/drafting/objects/pmi_attributes_ug.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

// Builds DIMENSION2 records in memory, has the writer turn them into NX objects in a new metric
// part, and compares what the NX read functions return with worked-out values. A record starts in
// model_dim, gets its id from the fixture's add, may then be filled further through its pointer,
// and goes to the creator through make. items_of flattens the resulting object into a list that
// all_of filters by kind. Messages are checked as the log text added after a snapshot. The NX
// session, the run flags and the read-back hook are global, so the fixture sets and clears them
// around each test; the last test runs the converter as a separate process.
constexpr double kPi = 3.14159265358979323846;

// One annotation component as UF_DRF_ask_ann_data reports it. The data block is kept whole because
// the later queries for arrow data, segment ends and arc angles take it as their input.
struct Item {
  int type = 0, form = 0, segments = 0;
  double origin[2] = {0, 0};
  // For an arc this holds the radius, which is how the conic and circle cases read it.
  double radius_angle = 0;
  int data[10] = {};
};

// Walks the components of one object. A failed read ends the walk just as the end of the data
// does, so it shows up in the tests as too few items.
std::vector<Item> items_of(tag_t object) {
  std::vector<Item> items;
  // A 1 in all four places asks for all component kinds; the choice by kind is left to all_of.
  const int every[4] = {1, 1, 1, 1};
  // Carries the position of the walk from call to call: 0 starts it, and 0 coming back means
  // nothing is left. It therefore has to live outside the loop.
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

// The pointers lead into the caller's vector, so that vector must outlive the result. Calls on a
// temporary list take only the size, within the same expression.
std::vector<const Item*> all_of(const std::vector<Item>& items, int type) {
  std::vector<const Item*> out;
  for (const Item& i : items)
    if (i.type == type) out.push_back(&i);
  return out;
}

// Starting from NULL_TAG begins the cycle and getting NULL_TAG back ends it. Comparing two counts
// shows whether a creation left a coordinate system behind.
int csys_count(tag_t part) {
  int n = 0;
  tag_t o = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_coordinate_system_type, &o) == 0 && o != NULL_TAG) ++n;
  return n;
}

// A missing attribute gives the marker text, so presence and absence are tested with the same
// string comparison. NX allocates the string it returns, hence the copy before UF_free.
std::string text_attr(tag_t tag, const char* title) {
  UF_ATTR_value_t v{};
  if (UF_ATTR_read_value(tag, title, UF_ATTR_string, &v) != 0 || !v.value.string) return "<none>";
  std::string s = v.value.string;
  UF_free(v.value.string);
  return s;
}

// Leaves out untouched when the attribute is missing, so its value means something only after a
// true result.
bool real_attr(tag_t tag, const char* title, double& out) {
  UF_ATTR_value_t v{};
  if (UF_ATTR_read_value(tag, title, UF_ATTR_real, &v) != 0) return false;
  out = v.value.real;
  return true;
}

// A one-line value text at the origin, identity orientation: the XY plane.
void add_value_text(DIMENSION2* d, const char* s = "10") {
  add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of(s, 1)}, {0, 0, 0}));
}

// The default text gives the record its plane. Passing false makes a record with no plane, which
// the creator and the facet expansion treat differently.
DIMENSION2* model_dim(bool text = true) {
  DIMENSION2* d = create_dimension2(1);
  d->associative = 'n';
  if (text) add_value_text(d);
  return d;
}

// Frees the two values before the structure that points to them, and nulls the pointer so that the
// record reads as having no appearance. Such a record becomes a drafting aid instead of a
// dimension.
void drop_appearance(DIMENSION2* d) {
  gco_free(d->appearance->first_value);
  gco_free(d->appearance->dual_value);
  gco_free(d->appearance);
  d->appearance = nullptr;
}

// Adds an ordinary line to get a slot, then changes it into a reference to another entity. In
// these tests sub_type 2 refers to a conic, 3 to a pcurve and 4 to a facetted solid, so the id
// must come from the same block as the dimension.
void add_graphic(DIMENSION2* d, int sub_type, int id, int type = 0) {
  const int g = add_dim2_line(d, type, {0, 0}, {1, 0});
  d->graphics[g]->sub_type = sub_type;
  d->graphics[g]->dim_graphics.dim_conic = id;  // the same int for every referring form
}

// A facetted solid of 10 points (point k at (k, 2k)) and one facet of the
// vertices given.
int add_fsol(Test_block& b, std::vector<int> vertices) {
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 10, 1);
  for (int k = 0; k < 10; ++k) {
    f->points[k][0] = k;
    f->points[k][1] = 2.0 * k;
    f->points[k][2] = 0;
  }
  f->facets[0].ndom = 1;
  gco_free(f->facets[0].loops);
  // The loop array holds the vertex count first and the point indices after it, hence the one
  // extra int: vertices 4, 7, 9 are stored as 3, 4, 7, 9. The array that came with the facet is
  // freed first, as its pointer is overwritten.
  f->facets[0].loops = static_cast<int*>(gco_malloc(sizeof(int) * (vertices.size() + 1)));
  f->facets[0].loops[0] = static_cast<int>(vertices.size());
  for (std::size_t k = 0; k < vertices.size(); ++k) f->facets[0].loops[k + 1] = vertices[k];
  return b.add(GCO_FCETSOL, f);
}

// Gives each test an open NX session with a new part, a running progress log and cleared run
// flags, along with helpers to place a record in a block and create its object.
class Pmi_3d_dimensions : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    // Clears these variables so that settings in the calling shell cannot change the results.
    for (const char* v : {"VXL_DEBUG", "VX_ADJUST_STEP_CHAR_WIDTH", "VX_PLOT_DIM_COG_PT", "VX_PLOT_DIM_EXTENT_PTS"})
      env.unset(v);
    // All message classes are switched on because the tests search the log for information,
    // warning and error texts alike; only the echo to the screen is off.
    progress_switches.warnings = progress_switches.errors = progress_switches.info = progress_switches.debug = 1;
    progress_switches.screen_print = 0;
    open_progress();
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("pmi.prt").c_str(), UF_PART_METRIC, &part), 0);
    run_error_flag = 0;
    run_settings.pmi_attr = 0;
  }
  void TearDown() override {
    run_error_flag = 0;
    run_settings.pmi_attr = 0;
    // The hook set by the polyline test counts through a static pointer to a local variable of
    // that test, so it must not stay installed once the test has ended.
    set_pmi_readback_ug(nullptr);
    Nx_write_test::TearDown();
  }
  // An empty block gets a design entity before the dimension. The block keeps the pointer and not
  // a copy, so tests may go on changing the record after this call, which they need when a graphic
  // refers to an entity added later.
  int add(Test_block& b, DIMENSION2* d) {
    if (b.count() == 0) b.add(GCO_DESIGN);
    return b.add(GCO_DIMENSION2, d);
  }
  // Checks the creator's return code against the expected one and hands back the tag, which starts
  // as NULL_TAG. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
  // returns a value.
  tag_t make(Test_block& b, int id, int expected = 0) {
    tag_t tag = NULL_TAG;
    EXPECT_EQ(create_3d_non_assoc_dimension2_ug(b.slots(), b.count(), id, -1, tag), expected);
    return tag;
  }
  // Cuts off the length of the snapshot, which works as long as the log has only grown since the
  // snapshot was taken.
  std::string added_since(const std::string& before) { return progress_text().substr(before.size()); }

  Scoped_env env;
  tag_t part = NULL_TAG;
};

TEST(Model_arrows, TriangleTurnsRoundWithItsTipMovedBack) {
  // Type 5 is the triangle and type 1 the closed arrow. For the triangle at 30 degrees with length
  // 2, the origin moves from (10, 0) by 2 cos 30 and 2 sin 30 to (11.732, 1), and the direction
  // becomes 30 + 180 = 210. At 270 degrees the sum of 450 comes back as 90.
  struct Case {
    const char* what;
    int type;
    double angle, length, x, y, direction;
  } cases[] = {
      {"a triangle at 30 degrees", 5, 30, 2, 10 + std::sqrt(3.0), 1.0, 210},
      {"a triangle at 270 degrees", 5, 270, 1, 10, -1, 90},
      {"a closed arrow stays where it is", 1, 30, 2, 10, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gco_dim2_term_symbol s{};
    s.type = c.type;
    s.visible = 'y';
    s.angle = c.angle;
    s.length = c.length;
    s.position = {10, 0};
    double out[3];
    EXPECT_EQ(model_arrow_of(&s, out), 1);
    EXPECT_NEAR(out[0], c.x, 1e-9);
    EXPECT_NEAR(out[1], c.y, 1e-9);
    // The symbol's angle is given in degrees, while the arrow's direction comes out in radians.
    EXPECT_NEAR(out[2], c.direction * kPi / 180, 1e-9);
  }
}

TEST_F(Pmi_3d_dimensions, FacetEdgesBecomeRenderLines) {
  Test_block b;
  DIMENSION2* d = model_dim();
  add_dim2_line(d, 3, {0, 0}, {5, 0});  // the style's source
  d->graphics[0]->colour = 7;
  // The expansion drops this invisible line, so it must not appear among the four graphics counted
  // below.
  const int invisible = add_dim2_line(d, 0, {1, 1}, {2, 2});
  d->graphics[invisible]->visible = 'n';
  const int id = add(b, d);
  const int fsol = add_fsol(b, {4, 7, 9});
  add_graphic(d, 4, fsol);
  ASSERT_EQ(expand_fsol_dim_graphics(b.slots(), b.count(), id), 0);
  // Slot 0 is only a filler that keeps the index equal to the graphic's number. The facet 4, 7, 9
  // gives 4-7 and 7-9 as type 12, then its closing edge as type 11, which runs from the first
  // vertex to the last, 4 to 9, and not back from 9 to 4.
  struct Edge {
    int type, from, to;
  } expected[] = {{3, -1, -1}, {12, 4, 7}, {12, 7, 9}, {11, 4, 9}};
  // Of three graphics, the visible line stays while the invisible one and the facet reference go;
  // the three edges bring the count to 1 + 3 = 4.
  ASSERT_EQ(d->ngraphics, 4);
  for (int k = 1; k < 4; ++k) {
    const Gco_dim_graphics* g = d->graphics[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(g->type, expected[k].type);
    EXPECT_EQ(g->sub_type, 0);
    EXPECT_EQ(g->colour, 7);
    EXPECT_EQ(g->visible, 'y');
    // Point k of the solid lies at (k, 2k), so the start's x is the vertex index itself and its y
    // is twice that.
    EXPECT_DOUBLE_EQ(g->dim_graphics.dim_line.start.x, expected[k].from);
    EXPECT_DOUBLE_EQ(g->dim_graphics.dim_line.start.y, 2.0 * expected[k].from);
    EXPECT_DOUBLE_EQ(g->dim_graphics.dim_line.end.x, expected[k].to);
  }
  // Without text the record is left alone.
  Test_block c;
  DIMENSION2* bare = model_dim(false);
  const int bare_id = add(c, bare);
  add_graphic(bare, 4, add_fsol(c, {1, 2, 3}));
  EXPECT_EQ(expand_fsol_dim_graphics(c.slots(), c.count(), bare_id), -1);
  EXPECT_EQ(bare->ngraphics, 1);
}

// The parts of a model dimension as the object holds them.
struct Parts_case {
  const char* what;
  // Runs after the dimension is already in the block, so it can add conics or pcurves there and
  // refer to them by id.
  void (*build)(Test_block&, DIMENSION2*);
  int lines, arcs, arrows;
  // Null where the counts of lines, arcs and arrows already settle the case.
  void (*check)(const std::vector<Item>&);
};

TEST_F(Pmi_3d_dimensions, PartsReadBackInTheTextPlane) {
  const Parts_case cases[] = {
      {"a triangle at 30 degrees", [](Test_block&, DIMENSION2* d) {
         add_dim2_line(d, 0, {0, 0}, {10, 0});
         const int s = add_dim2_arrow(d, 0, {10, 0}, 30, 1);
         d->term_symbols[s]->type = 5;
         d->term_symbols[s]->length = 2;
       }, 1, 0, 1, [](const std::vector<Item>& items) {
         UF_DRF_arrow_info_t a{};
         ASSERT_EQ(UF_DRF_ask_arrow_data(all_of(items, UF_DRF_ann_arrows)[0]->data, &a), 0);
         // The looser tolerance matches the rounded constant: the exact value is 10 plus the
         // square root of 3, about 11.73205.
         EXPECT_NEAR(a.arrow_origin[0], 11.732, 1e-3);
         EXPECT_NEAR(a.arrow_origin[1], 1.0, 1e-9);
         EXPECT_NEAR(a.arrow_angle, 210 * kPi / 180, 1e-9);
       }},
      {"an arrow owning two lines keeps them", [](Test_block&, DIMENSION2* d) {
         add_dim2_line(d, 0, {0, 0}, {10, 0});
         add_dim2_line(d, 0, {10, 0}, {10, 5});
         const int s = add_dim2_arrow(d, 0, {0, 0}, 0, 1);
         Gco_dim2_term_symbol* sym = d->term_symbols[s];
         // The symbol arrives with its own list of owned graphics, which is freed and replaced by
         // one naming both lines. The case expects two lines beside the arrow, so owning a line
         // must not remove it from the object.
         gco_free(sym->graphics);
         sym->graphics = static_cast<int*>(gco_malloc(2 * sizeof(int)));
         sym->graphics[0] = 0;
         sym->graphics[1] = 1;
         sym->ngraphics = 2;
       }, 2, 0, 1, nullptr},
      {"a degree-1 pcurve of five poles", [](Test_block& b, DIMENSION2* d) {
         // Five poles at degree 1 need 5 + 1 + 1 = 7 knots. A curve of degree 1 runs straight from
         // pole to pole, so it becomes one line component with four segments.
         const int pc = nxw::add_pcurve(b, 's', 1, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}},
                                        {0, 0, 1, 2, 3, 4, 4});
         add_graphic(d, 3, pc);
       }, 1, 0, 0, [](const std::vector<Item>& items) {
         const Item* l = all_of(items, UF_DRF_ann_lines)[0];
         EXPECT_EQ(l->segments, 4);
         double s[2], e[2];
         // Segments are numbered from 1, so number 4 runs from the fourth pole (3, 1) to the fifth
         // (4, 0).
         ASSERT_EQ(UF_DRF_ask_ann_line_seg_ends(l->data, 4, s, e), 0);
         EXPECT_NEAR(s[0], 3, 1e-9);
         EXPECT_NEAR(e[0], 4, 1e-9);
         EXPECT_NEAR(s[1], 1, 1e-9);
       }},
      {"a circular conic turned by its own axes", [](Test_block& b, DIMENSION2* d) {
         // Its X axis is the plane's Y: the rotation is a quarter turn.
         const int c = nxw::add_conic(b, 'a', {3, 4, 0}, {0, 1, 0}, {-1, 0, 0}, 0, 2, 2, 0.1, 1.1);
         add_graphic(d, 2, c);
       }, 0, 1, 0, [](const std::vector<Item>& items) {
         const Item* a = all_of(items, UF_DRF_ann_arcs)[0];
         EXPECT_NEAR(a->origin[0], 3, 1e-9);
         EXPECT_NEAR(a->origin[1], 4, 1e-9);
         EXPECT_NEAR(a->radius_angle, 2, 1e-9);
         double a0 = 0, a1 = 0;
         ASSERT_EQ(UF_DRF_ask_ann_arc_seg_angles(a->data, 1, &a0, &a1), 0);
         // The angles come back measured in the text plane and not from the conic's own X axis: a
         // start parameter of 0.1 reads as about 1.671.
         EXPECT_NEAR(a0, 0.1 + kPi / 2, 1e-9);
         EXPECT_NEAR(a1, 1.1 + kPi / 2, 1e-9);
       }},
      {"a datum target's full circle", [](Test_block&, DIMENSION2* d) {
         add_dim2_line(d, 0, {0, 0}, {10, 0});
         add_dim2_arc(d, 0, {0, 0}, 7, 0, 2 * kPi);
       }, 1, 1, 0, [](const std::vector<Item>& items) {
         const Item* a = all_of(items, UF_DRF_ann_arcs)[0];
         EXPECT_NEAR(a->radius_angle, 7, 1e-9);
         double a0 = 0, a1 = 0;
         ASSERT_EQ(UF_DRF_ask_ann_arc_seg_angles(a->data, 1, &a0, &a1), 0);
         // Only the sweep is compared. A full turn must stay 2 pi and not shrink to zero because
         // its two ends coincide.
         EXPECT_NEAR(a1 - a0, 2 * kPi, 1e-9);
       }},
      {"a value with its dual value", [](Test_block&, DIMENSION2* d) {
         // The second text lies 5 below the first. Texts are not counted here, so the case shows
         // that two of them still give a single object holding its line.
         add_dim2_text(d, dim2_text_of(12, {dim2_stxt_of("0.39", 1)}, {0, -5, 0}));
         add_dim2_line(d, 0, {0, 0}, {10, 0});
       }, 1, 0, 0, nullptr},
      {"an elliptic conic is left out", [](Test_block& b, DIMENSION2* d) {
         add_dim2_line(d, 0, {0, 0}, {10, 0});
         // Radii 3 and 2 make this a true ellipse, so no arc is expected and the plain line is the
         // one curve left.
         add_graphic(d, 2, nxw::add_conic(b, 'e', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 3, 2, 0, 1));
       }, 1, 0, 0, nullptr},
  };
  for (const Parts_case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    DIMENSION2* d = model_dim();
    const int id = add(b, d);
    c.build(b, d);
    const tag_t tag = make(b, id);
    ASSERT_NE(tag, NULL_TAG);
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype), 0);
    // A record that still has its appearance gives an object of the dimension type; compare the
    // drafting aid made without one.
    EXPECT_EQ(type, UF_dimension_type);
    const std::vector<Item> items = items_of(tag);
    EXPECT_EQ(all_of(items, UF_DRF_ann_lines).size(), static_cast<std::size_t>(c.lines));
    EXPECT_EQ(all_of(items, UF_DRF_ann_arcs).size(), static_cast<std::size_t>(c.arcs));
    EXPECT_EQ(all_of(items, UF_DRF_ann_arrows).size(), static_cast<std::size_t>(c.arrows));
    if (c.check) c.check(items);
  }
}

TEST_F(Pmi_3d_dimensions, WithoutAppearanceADraftingAid) {
  Test_block b;
  DIMENSION2* d = model_dim();
  drop_appearance(d);
  add_dim2_line(d, 0, {0, 0}, {10, 0});
  const tag_t tag = make(b, add(b, d));
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype), 0);
  EXPECT_EQ(type, UF_drafting_entity_type);
  EXPECT_EQ(subtype, UF_draft_assortpart_aid_subtype);
}

TEST_F(Pmi_3d_dimensions, WithoutTextNoPlane) {
  // The facetted graphic is kept and reported once in the run; conic and
  // pcurve graphics, having no plane to lie in, are left out with one
  // warning.
  const std::string before = progress_text();
  // Two rounds tell a message given once per run from one given once per dimension.
  for (int round = 0; round < 2; ++round) {
    Test_block b;
    DIMENSION2* d = model_dim(false);
    add_dim2_line(d, 0, {0, 0}, {10, 0});
    const int id = add(b, d);
    add_graphic(d, 4, add_fsol(b, {1, 2, 3}));
    add_graphic(d, 2, nxw::add_conic(b, 'a', {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 2, 0, 1));
    add_graphic(d, 3, nxw::add_pcurve(b, 's', 1, {{0, 0, 0, 1}, {1, 1, 0, 1}}, {0, 0, 1, 1}));
    const tag_t tag = make(b, id);
    ASSERT_NE(tag, NULL_TAG);
    // The line and all three references are still in the record: what cannot be drawn is left out
    // of the object but not removed from the record.
    EXPECT_EQ(d->ngraphics, 4);
    EXPECT_EQ(all_of(items_of(tag), UF_DRF_ann_lines).size(), 1u);
    EXPECT_EQ(all_of(items_of(tag), UF_DRF_ann_arcs).size(), 0u);
  }
  const std::string said = added_since(before);
  const std::string fsol = "INFO : Filled Polyline PMI via Fsol NOT supported";
  const std::string planeless = "has no text and so no plane";
  // The first and last positions being equal means the message does not occur twice, although both
  // rounds hold a facetted graphic.
  EXPECT_EQ(said.find(fsol), said.rfind(fsol));
  EXPECT_NE(said.find(planeless), std::string::npos);
  EXPECT_NE(said.find(planeless), said.rfind(planeless));  // once per dimension
  EXPECT_NE(said.find("ERR  : Inconsistent dim2 subtext (0) and lines (0) setting"), std::string::npos);
}

TEST_F(Pmi_3d_dimensions, HigherDegreePcurveIsAnError) {
  Test_block b;
  DIMENSION2* d = model_dim();
  add_dim2_line(d, 0, {0, 0}, {10, 0});
  const int id = add(b, d);
  // Three poles at degree 2 need 3 + 2 + 1 = 6 knots. The creator reports this curve through the
  // error flag and the log, yet still returns 0 with an object, so a caller has to look at the
  // flag as well as the return code.
  add_graphic(d, 3, nxw::add_pcurve(b, 's', 2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}}, {0, 0, 0, 1, 1, 1}));
  const std::string before = progress_text();
  ASSERT_NE(make(b, id), NULL_TAG);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(added_since(before).find("Error - Graphics pcurve deg > 1 not supported, dimension 1"), std::string::npos);
}

struct Colour_case {
  const char* what;
  void (*build)(DIMENSION2*);
  int line, text;  // GCO colours whose NX colours the preferences take
};

// The line colour follows an order of choice: the value text's frame, then a graphic of type 2,
// then the first graphic. In the second case the type 2 line wins although it is second in the
// list.
TEST_F(Pmi_3d_dimensions, ColourPreferences) {
  const Colour_case cases[] = {
      {"value text and its frame", [](DIMENSION2* d) {
         d->text[0]->stxt[0]->params.colour = 0x00FF00;
         d->text[0]->stxt[0]->frame = dim2_frame_of(0, 5);
         d->text[0]->stxt[0]->frame->colour = 0xFF0000;
         add_dim2_line(d, 2, {0, 0}, {1, 0});
       }, 0xFF0000, 0x00FF00},
      {"no frame: the leader's colour", [](DIMENSION2* d) {
         d->text[0]->stxt[0]->params.colour = 0x00FF00;
         add_dim2_line(d, 0, {0, 0}, {1, 0});
         add_dim2_line(d, 2, {0, 0}, {1, 0});
         d->graphics[0]->colour = 0x0000FF;
         d->graphics[1]->colour = 0xFFFF00;
       }, 0xFFFF00, 0x00FF00},
      {"no leader: the first graphic's colour", [](DIMENSION2* d) {
         d->text[0]->stxt[0]->params.colour = 0x00FF00;
         add_dim2_line(d, 0, {0, 0}, {1, 0});
         d->graphics[0]->colour = 0x0000FF;
       }, 0x0000FF, 0x00FF00},
  };
  for (const Colour_case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    DIMENSION2* d = model_dim();
    const int id = add(b, d);
    c.build(d);
    // Only sets the session's drafting preferences and creates no object, so the result is read
    // back from those preferences.
    set_assortpart_colours_ug(b.slots(), id);
    int mpi[100];
    double mpr[70];
    char r[27], dd[27];
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, dd), 0);
    int line = 0, text = 0;
    // The expected numbers go through the writer's own colour mapping, so the test does not depend
    // on fixed palette indices.
    get_ug_colour(100, c.line, line);
    get_ug_colour(100, c.text, text);
    // Entry 78 is the one that takes the line or frame colour, and entry 87 the one that takes the
    // text colour.
    EXPECT_EQ(mpi[78], line);
    EXPECT_EQ(mpi[87], text);
  }
}

TEST_F(Pmi_3d_dimensions, BasicValueFramesFreedWhenGraphicsDrawTheBox) {
  for (const bool box_graphic : {true, false}) {
    SCOPED_TRACE(box_graphic);
    Test_block b;
    DIMENSION2* d = model_dim();
    // Tolerance type 9 marks the value as basic, and a graphic of type 8 draws its box. With both
    // present the creator frees the text's frame and nulls the pointer in the caller's record;
    // without the box graphic the frame stays.
    d->appearance->first_value->tolerance_type = 9;
    d->text[0]->stxt[0]->frame = dim2_frame_of(0, 5);
    add_dim2_line(d, box_graphic ? 8 : 0, {0, 0}, {10, 0});
    ASSERT_NE(make(b, add(b, d)), NULL_TAG);
    EXPECT_EQ(d->text[0]->stxt[0]->frame == nullptr, box_graphic);
  }
}

TEST_F(Pmi_3d_dimensions, FailedCreationRestoresTheWcs) {
  tag_t wcs = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  // Taken before the creation, so that a coordinate system left over from the failed attempt would
  // show as a higher count at the end.
  const int systems = csys_count(part);
  Test_block b;
  DIMENSION2* d = model_dim();
  add_dim2_arc(d, 0, {0, 0}, -1, 0, 1);  // a radius NX refuses
  const std::string before = progress_text();
  EXPECT_EQ(make(b, add(b, d), -1), NULL_TAG);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(added_since(before).find("Error creating non-associative UG dimension"), std::string::npos);
  tag_t now = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_wcs(&now), 0);
  // The original coordinate system must be current again, by its tag and not merely by an equal
  // position, or later objects would land in the wrong plane.
  EXPECT_EQ(now, wcs);
  EXPECT_EQ(csys_count(part), systems);
}

TEST_F(Pmi_3d_dimensions, AnnotationAttributes) {
  Test_block b;
  DIMENSION2* d = model_dim();
  add_dim2_line(d, 0, {0, 0}, {10, 0});
  const int id = add(b, d);
  d->ndatum = 2;
  // An array of pointers to separately allocated datums, all zeroed, so the fields not set below
  // read as 0.
  d->datum = static_cast<Gco_dim_datum**>(gco_calloc(2, sizeof(Gco_dim_datum*)));
  for (int k = 0; k < 2; ++k) d->datum[k] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
  d->datum[0]->he_id = 12;
  d->datum[0]->type = 8;
  // An id of 0 means no entity, so no second name attribute is expected. The first datum, with id
  // 12, gives the text "#12", and its type 8 gives "EDGE".
  d->datum[1]->he_id = 0;
  d->datum[1]->type = 9;
  b.add_text(id, 30101, "NAME", "Linear 1");
  b.add_text(id, 30201, "DATUMS", "x");
  const tag_t tag = make(b, id);
  ASSERT_NE(tag, NULL_TAG);
  EXPECT_EQ(text_attr(tag, "annotation_name"), "Linear 1");
  EXPECT_EQ(text_attr(tag, "annotation_user_name"), "<none>");
  EXPECT_EQ(text_attr(tag, "Associated_step_entity_name_1"), "#12");
  EXPECT_EQ(text_attr(tag, "Associated_step_entity_name_2"), "<none>");
  EXPECT_EQ(text_attr(tag, "Associated_entity_type"), "EDGE");
}

// The limit is checked from both sides: against a recorded 100, a difference of 0.09 passes, while
// 0.11 counts as a difference whether the new length is longer or shorter.
TEST(Pmi_lengths, AThousandthDecides) {
  struct Case {
    double recorded, fresh;
    bool differs;
  } cases[] = {{100.0, 100.09, false}, {100.0, 100.11, true}, {100.0, 99.89, true}, {100.0, 100.0, false}};
  for (const Case& c : cases) EXPECT_EQ(pmi_length_differs(c.recorded, c.fresh), c.differs) << c.fresh;
}

TEST_F(Pmi_3d_dimensions, PolylineAttributesOnlyWithPmiAttr) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    run_settings.pmi_attr = option ? 1 : 0;
    int reads = 0;
    // The hook is a plain function pointer, so the lambda cannot capture the counter. A static can
    // be used without capture, and it is pointed at the new local in each round.
    static int* counter = nullptr;
    counter = &reads;
    // The read-back: a record of one line 10 long.
    set_pmi_readback_ug([](tag_t, int kind, GCO_block_struct* block, int* index) {
      ++*counter;
      // The count is raised before this test, so a request of another kind would also show up in
      // the number of reads.
      if (kind != 7) return -1;
      DIMENSION2* back = create_dimension2(1);
      add_dim2_line(back, 0, {0, 0}, {10, 0});
      // The record goes into the slot that the caller names through index, where the writer then
      // finds it.
      block->gco_data[*index].entity = back;
      return 0;
    });
    Test_block b;
    DIMENSION2* d = model_dim();
    add_dim2_line(d, 0, {0, 0}, {10, 0});
    const int id = add(b, d);
    // Equal to the length of the line that the hook returns, so the comparison must stay silent
    // about a difference.
    b.add_reals(id, 201002021, "PMI_POLYLINE_LEN", {10.0});
    b.add_reals(id, 201002022, "PMI_POLYLINE_COG", {1.5, 2.5, 3.5});
    b.add_text(id, 30101, "NAME", "Linear 2");
    const std::string before = progress_text();
    const tag_t tag = make(b, id);
    ASSERT_NE(tag, NULL_TAG);
    // The name is written with the option on or off; only the polyline values depend on it.
    EXPECT_EQ(text_attr(tag, "annotation_name"), "Linear 2");
    double v = 0;
    EXPECT_EQ(reads, option ? 1 : 0);
    EXPECT_EQ(real_attr(tag, "PMI_POLYLINE_LEN", v), option);
    const char* axes[3] = {"PMI_POLYLINE_COG_X", "PMI_POLYLINE_COG_Y", "PMI_POLYLINE_COG_Z"};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(real_attr(tag, axes[k], v), option);
      if (option) {
        // The recorded centre 1.5, 2.5, 3.5 is split over three attributes, so axis k holds 1.5 +
        // k.
        EXPECT_DOUBLE_EQ(v, 1.5 + k);
      }
    }
    const std::string said = added_since(before);
    EXPECT_EQ(said.find("PMI Validation Properties") != std::string::npos, option) << said;
    EXPECT_EQ(said.find("INFO : PMI total graphics length") != std::string::npos, option) << said;
    EXPECT_EQ(said.find("differs from newly created"), std::string::npos) << said;
  }
}

// Made in the modelling state an assorted-parts object lies in the WCS
// plane, dependent on the work view until uc6401; the creator takes it into
// the model, and the part keeps it across a save.
TEST_F(Pmi_3d_dimensions, ModellingStateObjectsWaitForUc6401) {
  UF_DRF_assortpart_arc_t arc{};
  UF_DRF_assortpart_line_t line{};
  UF_DRF_assortpart_arrow_t arrow{};
  UF_DRF_assortpart_text_t text{};
  // The create call takes all four structures, so the kinds that stay empty are initialised too.
  ASSERT_EQ(UF_DRF_init_assortpart_arc(&arc), 0);
  ASSERT_EQ(UF_DRF_init_assortpart_line(&line), 0);
  ASSERT_EQ(UF_DRF_init_assortpart_arrow(&arrow), 0);
  ASSERT_EQ(UF_DRF_init_assortpart_text(&text), 0);
  int segments = 1;
  double ends[4] = {0, 0, 5, 0};
  line.num_lines = 1;
  line.num_line_segments = &segments;
  line.line_data = ends;
  tag_t raw = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_assortpart_aid(&arc, &arrow, &line, &text, &raw), 0);
  int status = -1;
  char view[UF_OBJ_NAME_LEN + 1] = {};
  ASSERT_EQ(uc6409(raw, &status, view), 0);
  // Status 1 means the object still depends on a view, and 0 that it belongs to the model.
  EXPECT_EQ(status, 1);
  ASSERT_EQ(uc6401("", raw), 0);
  ASSERT_EQ(uc6409(raw, &status, view), 0);
  EXPECT_EQ(status, 0);

  Test_block b;
  DIMENSION2* d = model_dim();
  // Makes the second object a drafting aid like the first, so that the count after reopening finds
  // both under the same subtype.
  drop_appearance(d);
  add_dim2_line(d, 0, {0, 0}, {10, 0});
  const tag_t made = make(b, add(b, d));
  ASSERT_EQ(uc6409(made, &status, view), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(UF_PART_save(), 0);
  // Closing the parts forces the next open to read the saved file, so the test sees what was
  // stored and not what was in memory. The earlier tags are not used after this.
  UF_PART_close_all();
  tag_t reopened = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open(temp_path("pmi.prt").c_str(), &reopened, &load), 0);
  int aids = 0;
  tag_t o = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(reopened, UF_drafting_entity_type, &o) == 0 && o != NULL_TAG) {
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(o, &type, &subtype), 0);
    if (subtype != UF_draft_assortpart_aid_subtype) continue;
    ++aids;
    EXPECT_EQ(all_of(items_of(o), UF_DRF_ann_lines).size(), 1u);
  }
  // The object made directly and the one from the creator, each with its single line.
  EXPECT_EQ(aids, 2);
}

// The PMI fixture through gcv_re100, plain and with its stroked copies and
// the PMI check: every model dimension becomes one object, none is counted
// as not written.
TEST_F(Pmi_3d_dimensions, FixtureThroughTheProgram) {
  const std::vector<std::vector<std::string>> extras = {{}, {"write_stroked_pmi", "pmi_attr"}};
  int round = 0;
  for (const auto& extra : extras) {
    SCOPED_TRACE(round);
    // Each run gets a folder of its own, so output and logs from the first cannot satisfy the
    // checks of the second.
    const std::string dir = temp_path("pmi_road" + std::to_string(round++));
    std::filesystem::create_directory(dir);
    std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/pmi/dimensions.gco", dir + "/dims.gco");
    std::vector<std::string> args = {"dims.gco", "out.prt", "progress_file", "p.log"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Folder_run run = run_in_folder(GCV_RE100_PATH, dir, dir + "/screen.txt", args, dir);
    const std::string log = read_whole_file(dir + "/p.log");
    ASSERT_EQ(run.status, 0) << run.screen << log;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out.prt"));
    EXPECT_EQ(log.find("DIMENSION2 entities were not written"), std::string::npos) << log;
    int read = 0, made = 0;
    // The search resumes one character past each hit; without that step the loop would find the
    // same hit for ever.
    for (std::size_t at = 0; (at = log.find("- dimension2 entity read", at)) != std::string::npos; ++at) ++read;
    for (std::size_t at = 0; (at = log.find("ent type dimension2", at)) != std::string::npos; ++at) ++made;
    // Without this, a run that read no dimension would pass the equality below as 0 against 0.
    EXPECT_GT(read, 0);
    EXPECT_EQ(made, read) << log;
    // A part of dimensions alone holds data.
    EXPECT_NE(log.find("Unigraphics NX10.0 file successfully created"), std::string::npos) << log;
    EXPECT_EQ(log.find("No data written"), std::string::npos) << log;
  }
}

}  // namespace
