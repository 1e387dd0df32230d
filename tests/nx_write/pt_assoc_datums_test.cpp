// The datum objects of point-associative dimensions: the builder a
// dimension takes, points at extension line starts or arrows in the view
// holding them, parameter points, ordinate points, perpendicular lines and
// points, angular datum lines and the drawing-sheet fallback.  Every datum
// point made in model space is blanked, named and marked, and maps back to
// its drawing position through its view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "model_ops/dimension_queries.h"
#include "nx/writer/drafting/datums/datum_objects_ug.h"
#include "nx/writer/drafting/datums/pt_assoc_datums_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/datum_drawing_fixture.h"
#include "tests/support/dimension2_builder.h"

namespace {

// Fixture around the entity block b of the base class. A test fills the block with views, points
// and dimensions, calls make_nx so that the entities have NX tags, and then runs a builder, mostly
// through build(). The results land in objects and nobjects, which the tests compare with the tags
// and numbers of the block's views.
class Pt_assoc_datums : public Datum_drawing_test {
 protected:
  void SetUp() override {
    Datum_drawing_test::SetUp();
    // Many tests prove a decision by its log line, so debug, info and error output are all on
    // before open_progress, while screen printing is off.
    progress_switches.debug = progress_switches.info = progress_switches.errors = 1;
    progress_switches.screen_print = 0;
    open_progress();
    // objects has no initialiser of its own, so each slot is set up here before a builder sees it.
    for (auto& o : objects) UF_DRF_init_object_structure(&o);
  }
  void TearDown() override {
    // run_settings outlives the test. The flipping test sets this permission per case, and a value
    // left at 1 would change how later tests treat extension lines.
    run_settings.pt_assoc = 0;
    Datum_drawing_test::TearDown();
  }
  void load_views() {
    // A test may build several times, so the list of the previous call is freed first. Setting ids
    // to null keeps the destructor from freeing the same list twice if the query leaves the
    // pointer alone.
    gco_free(ids);
    ids = nullptr;
    get_drawing_view_ids(b.slots(), b.count(), drawing, &ids, &nviews);
  }
  // The list of the last load_views is still held when a test ends, and TearDown does not release
  // it.
  ~Pt_assoc_datums() override { gco_free(ids); }
  // Searches the whole log of the test, so a hit may come from an earlier case. Loops that expect
  // the same message per case, or its absence, search from a remembered offset instead.
  bool logged(const std::string& line) const { return progress_text().find(line) != std::string::npos; }
  // A datum point of the view at the drawing position (x, y).
  void expect_point_in_view(const UF_DRF_object_t& o, int view, double x, double y, const std::string& what) {
    EXPECT_TRUE(blanked_datum(o.object_tag)) << what;
    EXPECT_EQ(o.object_assoc_type, 1) << what;
    EXPECT_EQ(o.object_assoc_modifier, 1) << what;
    EXPECT_EQ(o.object_view_tag, static_cast<tag_t>(b[view].tg_id)) << what;
    std::array<double, 3> m = point_of(o.object_tag);
    // model_point_to_view overwrites its argument, so the model point is copied and the copy
    // becomes the drawing position. Comparing on the drawing keeps the expected numbers equal to
    // those of the dimension's graphics, whatever the view's origin or scale.
    double q[3] = {m[0], m[1], m[2]};
    ASSERT_EQ(model_point_to_view(b.slots(), b.count(), static_cast<VIEW*>(b[view].entity)->number, q), 0);
    EXPECT_NEAR(q[0], x, 1e-9) << what;
    EXPECT_NEAR(q[1], y, 1e-9) << what;
  }
  // A horizontal linear dimension with two extension lines and two arrows.
  static DIMENSION2* linear(Gco_xy s1, Gco_xy e1, Gco_xy s2, Gco_xy e2, Gco_xy a1, Gco_xy a2) {
    // The value is the distance in x of the two line starts, for instance 30 for starts at x 50
    // and 80. The extension lines are added first and so become graphics[0] and graphics[1], which
    // the flipping test relies on. The arrows refer to the dimension line by the index
    // add_dim2_line returned.
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = 0;
    d->sub_type = 0;
    set_dim2_value(d, std::fabs(s2.x - s1.x), 0, 0);
    add_dim2_line(d, 1, s1, e1);
    add_dim2_line(d, 1, s2, e2);
    const int line = add_dim2_line(d, 0, a1, a2);
    add_dim2_arrow(d, line, a1, 180, 1);
    add_dim2_arrow(d, line, a2, 0, 1);
    return d;
  }
  // Runs any builder with the common signature on a freshly read view list. It does not reset
  // nobjects or objects, so a test that builds more than once sets nobjects to 0 before the next
  // call.
  int build(int (*builder)(HEntity_definition*, int, int, DIMENSION2*, const int*, int, UF_DRF_object_t*, int*),
            int dim) {
    load_views();
    return builder(b.slots(), b.count(), drawing, static_cast<DIMENSION2*>(b[dim].entity), ids, nviews, objects,
                   &nobjects);
  }
  // Gives the entity held by the block, not a copy. Tests use it to see what a builder changed in
  // the dimension and to alter a datum between two builds.
  DIMENSION2* dim_of(int id) { return static_cast<DIMENSION2*>(b[id].entity); }

  // Room for kDatumObjects datums, which is 3 according to the messages checked below. Datums past
  // that are skipped by the builder.
  UF_DRF_object_t objects[kDatumObjects];
  int nobjects = 0;
  int* ids = nullptr;
  int nviews = 0;
};

TEST_F(Pt_assoc_datums, ExtensionLinesAreFlippedOnlyWithPermissionAndUnequalLengths) {
  struct Case {
    const char* what;
    bool permission;
    double end2_y;  // the second line's end: 80 equal lengths, 70 longer
    bool flipped;
  } const cases[] = {
      {"permission, different lengths", true, 70, true},
      {"permission, equal lengths", true, 80, false},
      {"no permission, different lengths", false, 70, false},
  };
  const int v = add_view({});
  std::vector<int> dims;
  // Each case has its own dimension because flipping rewrites the line ends in the DIMENSION2
  // itself. The first line runs from y 100 to 80, length 20. The second has length 30 when it ends
  // at 70 and length 20 when it ends at 80.
  for (const Case& c : cases) dims.push_back(add_dimension(linear({50, 100}, {50, 80}, {80, 100}, {80, c.end2_y}, {50, 100}, {80, 100})));
  ASSERT_TRUE(make_nx());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    run_settings.pt_assoc = c.permission ? 1 : 0;
    for (auto& o : objects) UF_DRF_init_object_structure(&o);
    nobjects = 0;
    // The log grows over the cases, and the first case writes the message. Searching from this
    // offset keeps that line from counting for the two cases that must not flip.
    const std::size_t before = progress_text().size();
    ASSERT_EQ(build(create_datum_points, dims[i]), 0) << c.what;
    ASSERT_EQ(nobjects, 2) << c.what;
    const bool message = progress_text().find("DEBUG : Flipping extension line start/end points\n", before) != std::string::npos;
    EXPECT_EQ(message, c.flipped) << c.what;
    // Read after the build, as the flip shows in the stored graphics: with the end at 70 the
    // second line now starts at y 70, otherwise it still starts at 100.
    const Gco_line2d& l2 = dim_of(dims[i])->graphics[1]->dim_graphics.dim_line;
    EXPECT_EQ(l2.start.y, c.flipped ? c.end2_y : 100) << c.what;
    // The datums stand at the (new) starts of the extension lines.
    expect_point_in_view(objects[0], v, 50, c.flipped ? 80 : 100, c.what);
    expect_point_in_view(objects[1], v, 80, c.flipped ? c.end2_y : 100, c.what);
  }
}

TEST_F(Pt_assoc_datums, TheViewOfTheStartsIsTheSmallerOrTheDatumView) {
  // Both extension line starts, (50, 100) and (80, 100), lie in the first two views and outside
  // the third. The diagonals are about 494 for the 400 by 290 view and about 67 for the 60 by 30
  // one, so without a usable datum view the second is chosen.
  const int big = add_view({.name = "big", .number = 1, .extents = {{0, 0}, {400, 290}}, .origin = {200, 145}});
  const int small = add_view({.name = "small", .number = 2, .extents = {{40, 90}, {100, 120}}, .origin = {70, 105}});
  const int lonely = add_view({.name = "lonely", .number = 3, .extents = {{300, 200}, {390, 280}}, .origin = {345, 240}});
  struct Case {
    const char* what;
    int picture;  // of both datums, 0 without datums
    int expected;
  } const cases[] = {
      {"no datum view: the smaller diagonal", 0, small},
      {"the datum view holding both wins", 1, big},
      {"a datum view holding neither: the smaller", 3, small},
  };
  std::vector<int> dims;
  for (const Case& c : cases) {
    // Both extension lines are 10 long, so no flip can move the starts away from y 100.
    DIMENSION2* d = linear({50, 100}, {50, 110}, {80, 100}, {80, 110}, {50, 110}, {80, 110});
    // Picture 0 stands for a dimension without datums. Otherwise both datums name the same view,
    // which wins only if it holds the starts: view 1 does, view 3 does not.
    if (c.picture) {
      add_dim_datum(d, 7, c.picture, 2, 1);
      add_dim_datum(d, 8, c.picture, 2, 2);
    }
    dims.push_back(add_dimension(d));
  }
  ASSERT_TRUE(make_nx());
  (void)lonely;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (auto& o : objects) UF_DRF_init_object_structure(&o);
    nobjects = 0;
    ASSERT_EQ(build(create_datum_points, dims[i]), 0) << cases[i].what;
    ASSERT_EQ(nobjects, 2);
    expect_point_in_view(objects[0], cases[i].expected, 50, 100, cases[i].what);
    expect_point_in_view(objects[1], cases[i].expected, 80, 100, cases[i].what);
  }
}

TEST_F(Pt_assoc_datums, ArrowsAreUsedWhenTheExtensionLinesLieInNoView) {
  // The view ends at y 140. Line starts at 150 are outside it, arrows at 120 are inside, and the
  // arrows at 145 of the second dimension are outside as well.
  const int v = add_view({.extents = {{10, 10}, {190, 140}}});
  // Extension lines starting above the view, arrows inside it.
  const int dim = add_dimension(linear({50, 150}, {50, 160}, {80, 150}, {80, 160}, {50, 120}, {80, 120}));
  const int none = add_dimension(linear({50, 150}, {50, 160}, {80, 150}, {80, 160}, {50, 145}, {80, 145}));
  ASSERT_TRUE(make_nx());
  ASSERT_EQ(build(create_datum_points, dim), 0);
  ASSERT_EQ(nobjects, 2);
  expect_point_in_view(objects[0], v, 50, 120, "arrow 1");
  expect_point_in_view(objects[1], v, 80, 120, "arrow 2");
  // Neither in a view: the datums go onto the sheet (the dimension has no
  // datums, so none is made).
  nobjects = 0;
  // The result is 0 although nothing was made, so a caller has to look at nobjects as well as at
  // the return value.
  EXPECT_EQ(build(create_datum_points, none), 0);
  EXPECT_EQ(nobjects, 0);
  EXPECT_TRUE(logged("<DIM_INFO> - Unable to find view for extension line/arrow pos - assuming draw view\n"));
}

TEST_F(Pt_assoc_datums, AFloatDimPointHandsOverToTheParameterPoints) {
  const int v = add_view({});
  const int point = nxw::add_point(b, {7, 8, 9});
  DIMENSION2* d = linear({50, 100}, {50, 110}, {80, 100}, {80, 110}, {50, 110}, {80, 110});
  d->picture_number = 1;
  // dim_point is an int field that can also carry a float by its bits: 37.5f is stored as
  // 1108738048, far from the small numbers that name an end. The first datum alone is of this
  // kind, yet both are then built as parameter points. The second holds the plain int 1.
  add_dim_datum(d, b[point].he_id, 1, 2, float_bits_of(37.5f));
  add_dim_datum(d, b[point].he_id, 1, 2, 1);
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  nx_write.debug = true;
  ASSERT_EQ(build(create_datum_points, dim), 0);
  ASSERT_EQ(nobjects, 2);
  // A model POINT gives its own coordinates, whatever the parameter.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(blanked_datum(objects[i].object_tag));
    // Compared exactly and in model space, since the coordinates of a model POINT are taken over
    // without passing through the view.
    EXPECT_EQ(point_of(objects[i].object_tag), (std::array<double, 3>{7, 8, 9}));
    EXPECT_EQ(objects[i].object_view_tag, static_cast<tag_t>(b[v].tg_id));
  }
  EXPECT_TRUE(logged("<DIM_INFO> - Param '37.500000', Point (7.000000 8.000000 9.000000)\n"));
}

TEST_F(Pt_assoc_datums, AnUnsetDrawingPositionIsWarnedByEveryBuilder) {
  add_view({});
  using Builder = int (*)(HEntity_definition*, int, int, DIMENSION2*, const int*, int, UF_DRF_object_t*, int*);
  struct Case {
    const char* what;
    Builder builder;
  } const cases[] = {
      {"parameter points", create_datum_param_points},
      {"ordinate points", create_datums_for_ordinate_dim},
  };
  DIMENSION2* d = create_dimension2(0);
  d->picture_number = 1;
  // With he_id -1 the datum is a bare drawing position, x in the bits of dim_point and y in those
  // of the picture field. An x of 0.0 makes the whole position count as unset, even though y is
  // 5.0.
  add_dim_datum(d, -1, float_bits_of(5.0f), 2, float_bits_of(0.0f));  // (0.0, 5.0)
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  for (const Case& c : cases) {
    nobjects = 0;
    // Both builders write the same warning, so the second one is searched only from here on.
    // Otherwise the first builder's line would satisfy it.
    const std::size_t before = progress_text().size();
    EXPECT_EQ(build(c.builder, dim), -1) << c.what;
    EXPECT_NE(progress_text().find("Warning - datum he_id = -1, but dwg pos not set", before), std::string::npos)
        << c.what;
  }
  tag_t sheet = NULL_TAG;
  ASSERT_EQ(ask_drawing_sheet_view("SHEET1", &sheet), 0);
  nobjects = 0;
  // The sheet builder is called directly, as it takes the sheet's tag in place of the view list
  // and does not fit build(). It refuses the unset position too.
  EXPECT_EQ(create_datum_dwg_points(b.slots(), b.count(), sheet, dim_of(dim), objects, &nobjects), -1);
  // A set position becomes a drawing point on the sheet.
  dim_of(dim)->datum[0]->dim_point = float_bits_of(3.0f);
  nobjects = 0;
  EXPECT_EQ(create_datum_dwg_points(b.slots(), b.count(), sheet, dim_of(dim), objects, &nobjects), 0);
  ASSERT_EQ(nobjects, 1);
  EXPECT_EQ(objects[0].object_assoc_type, 5);
  EXPECT_EQ(objects[0].object_view_tag, sheet);
  EXPECT_EQ(objects[0].assoc_dwg_pos[0], 3.0);
  EXPECT_EQ(objects[0].assoc_dwg_pos[1], 5.0);
  EXPECT_TRUE(blanked_datum(objects[0].object_tag));
  // The position goes onto the sheet unchanged with z 0: (3, 5) on the drawing is (3, 5, 0) in NX,
  // with no view mapping in between.
  EXPECT_EQ(point_of(objects[0].object_tag), (std::array<double, 3>{3, 5, 0}));
}

TEST_F(Pt_assoc_datums, DatumsBeyondTheThirdObjectAreIgnored) {
  const int v = add_view({});
  const int point = add_on_drawing(GCO_POINT, create_point(POINT_MODE_VALUES, 110.0, 95.0, 0.0));
  DIMENSION2* d = create_dimension2(0);
  d->picture_number = 1;
  // Five datums for three slots. The surplus is logged and skipped and the build still returns 0,
  // so the dimension can go on with the first three.
  for (int i = 0; i < 5; ++i) add_dim_datum(d, b[point].he_id, 1, 2, float_bits_of(0.5f));
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  EXPECT_EQ(build(create_datum_param_points, dim), 0);
  EXPECT_EQ(nobjects, kDatumObjects);
  // The point is stored in drawing coordinates, so each datum must map back to (110, 95). The
  // parameter 0.5 has no influence on a point.
  for (int i = 0; i < kDatumObjects; ++i) expect_point_in_view(objects[i], v, 110, 95, "datum " + std::to_string(i));
  EXPECT_TRUE(logged("<DIM_INFO> - Datum 3 ignored, no room for more than 3 datum objects\n"));
  EXPECT_TRUE(logged("<DIM_INFO> - Datum 3 view ignored, no room for more than 3 view slots\n"));
}

// get_datum_type works on the block alone, which is why make_nx is not called here. Its number
// selects the kind of datums: 1 for plain linear dimensions, 2 for angular, 5 for ordinate and 0
// for a radius or linear sub type 6. Only sub type 3, the variable axis, also looks at the datums.
TEST_F(Pt_assoc_datums, TheBuilderOfADimension) {
  // With the origin at (0, 0) the view leaves directions and positions as they are, so the model
  // line from (5, 0) to (5, 20) is judged like the vertical line on the drawing.
  add_view({.origin = {0, 0}});
  // Drawing-realm strings of the third datum, and a model one seen
  // through view 1 (identity: the same direction on the drawing).
  const int vertical = add_on_drawing(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 0.0, 10.0, 0.0, STRING_ITEM_END));
  const int oblique = add_on_drawing(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 10.0, 10.0, 0.0, STRING_ITEM_END));
  const int model_vertical =
      nxw::add_string(b, {{{5, 0, 0}, {5, 20, 0}}});
  const int point = nxw::add_point(b, {1, 2, 3});
  struct Case {
    const char* what;
    int dim_type, sub_type;
    // The count matters as well as the content. With one datum the answer is 1, and only lists of
    // three reach the test of the third line, where a vertical line gives 3 and the oblique one 4.
    std::vector<int> datum_ids;  // he_ids; the third a line
    int expected;
  };
  const auto he = [&](int id) { return b[id].he_id; };
  const std::vector<Case> cases = {
      {"angular", 2, 0, {}, 2},
      {"ordinate", 8, 0, {}, 5},
      {"radius", 1, 0, {}, 0},
      {"linear sub type 6", 0, 6, {}, 0},
      {"horizontal", 0, 0, {}, 1},
      {"perpendicular", 0, 4, {}, 1},
      {"variable axis, perpendicular third line", 0, 3, {he(vertical), he(point), he(vertical)}, 3},
      {"variable axis, oblique third line", 0, 3, {he(oblique), he(point), he(oblique)}, 4},
      {"variable axis, model line through its view", 0, 3, {he(model_vertical), he(point), he(model_vertical)}, 3},
      {"variable axis, the third no string", 0, 3, {he(point), he(vertical), he(point)}, 4},
      {"variable axis, the third its own line", 0, 3, {he(vertical), he(point), he(oblique)}, 4},
      {"variable axis, two datums outside the block", 0, 3, {-1, -1}, 1},
      {"variable axis, one datum", 0, 3, {he(point)}, 1},
  };
  std::vector<int> dims;
  for (const Case& c : cases) {
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = c.dim_type;
    d->sub_type = c.sub_type;
    d->picture_number = 1;
    // The first two datums are given type 2 and the third type 3, a line, whatever entity the id
    // names. The case with a point in third place therefore produces the message checked at the
    // end.
    for (std::size_t i = 0; i < c.datum_ids.size(); ++i) add_dim_datum(d, c.datum_ids[i], 1, i == 2 ? 3 : 2, 1);
    dims.push_back(add_dimension(d));
  }
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(get_datum_type(b.slots(), b.count(), dims[i]), cases[i].expected) << cases[i].what;
  EXPECT_TRUE(logged("<DIM_INFO> - Line datum (gco id " + std::to_string(point) + ") is type '1', not a string\n"));
}

TEST_F(Pt_assoc_datums, AnEdgeEndAtItsFaceDistance) {
  // An edge along x at height 10 over the face of the xy plane.
  const int line = nxw::add_string(b, {{{0, 0, 10}, {5, 0, 10}}});
  EDGE* e = create_edge(0);
  // Entities refer to each other by their index in the block, so the line is added before the edge
  // and the plane before the face.
  e->curvid = line;
  const int edge = b.add(GCO_EDGE, e);
  const int plane = b.add(GCO_PLANE, create_plane(0));
  FACE* f = create_face(0);
  f->surfid = plane;
  const int face = b.add(GCO_FACE, f);
  struct Case {
    const char* what;
    std::vector<int> ids;  // gco ids: edge datum dim_point 1
    double value;
    int expected;
  } const cases[] = {
      {"edge first", {edge, face}, 10.0, 5},
      {"face first", {face, edge}, 10.0, 3},
      {"face first, within 0.001", {face, edge}, 10.0009, 3},
      {"another distance", {edge, face}, 10.01, 1},
      {"two edges", {edge, edge}, 10.0, 1},
  };
  std::vector<int> dims;
  for (const Case& c : cases) {
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = 0;
    d->sub_type = 3;
    set_dim2_value(d, c.value, 0, 0);
    // These datums have picture 0 and hold block indices instead of he_ids. Type 8 goes with the
    // edge and type 9 with the face.
    for (int id : c.ids) add_dim_datum(d, id, 0, id == edge ? 8 : 9, 1);
    dims.push_back(add_dimension(d));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(get_datum_type(b.slots(), b.count(), dims[i]), cases[i].expected) << cases[i].what;
  // The face-first dimension then fails: its builder needs three datums.
  ASSERT_TRUE(make_nx());
  // Type 3 leads to the perpendicular builder, but the edge and face give only two datums.
  // Choosing a type is thus no promise that its builder succeeds.
  EXPECT_EQ(build(create_datums_for_perp_dim, dims[1]), -1);
  EXPECT_TRUE(logged("<DIM_INFO> - Error - 3 datums required for perp dim datum creation\n"));
}

TEST_F(Pt_assoc_datums, AngularDatumLinesCoverATenthOfTheirLegs) {
  const int v = add_view({.scale = {2, 2}});
  DIMENSION2* ext = create_dimension2(0);
  ext->dim_type = 2;
  // Both extension lines start at the apex (100, 80) and are 50 long, so the datum lines are 5
  // long on the drawing, ending at (105, 80) and (100, 85).
  add_dim2_line(ext, 1, {100, 80}, {150, 80});
  add_dim2_line(ext, 1, {100, 80}, {100, 130});
  const int with_lines = add_dimension(ext);
  DIMENSION2* arrows = create_dimension2(0);
  arrows->dim_type = 2;
  // Without extension lines the arc centre is the apex and the legs run to the arrows, 30 away,
  // giving datum lines of length 3. The arc stops at 1.5 radians, a little short of the second
  // arrow at a quarter turn. The expected end (100, 83) therefore shows that the arrow's position
  // counts and not the arc's end angle.
  const int arc = add_dim2_arc(arrows, 0, {100, 80}, 30, 0, 1.5);
  add_dim2_arrow(arrows, arc, {130, 80}, 90, 1);
  add_dim2_arrow(arrows, arc, {100, 110}, 180, 1);
  const int with_arrows = add_dimension(arrows);
  ASSERT_TRUE(make_nx());
  struct Case {
    const char* what;
    int dim, ext_lines;
    double ends[2][4];  // drawing start and end of each datum line
  } const cases[] = {
      {"extension lines", with_lines, 2, {{100, 80, 105, 80}, {100, 80, 100, 85}}},
      {"arrows about the arc centre", with_arrows, 0, {{100, 80, 103, 80}, {100, 80, 100, 83}}},
  };
  for (const Case& c : cases) {
    for (auto& o : objects) UF_DRF_init_object_structure(&o);
    nobjects = 0;
    load_views();
    // This builder takes the number of extension lines where the others take the size of the
    // block, so it cannot go through build() and load_views is called by hand. A count of 0
    // selects the arrows.
    ASSERT_EQ(create_datum_lines(b.slots(), c.ext_lines, drawing, dim_of(c.dim), ids, nviews, objects, &nobjects), 0)
        << c.what;
    ASSERT_EQ(nobjects, 2) << c.what;
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(blanked_datum(objects[i].object_tag)) << c.what;
      EXPECT_EQ(objects[i].object_view_tag, static_cast<tag_t>(b[v].tg_id));
      UF_CURVE_line_t l{};
      ASSERT_EQ(UF_CURVE_ask_line_data(objects[i].object_tag, &l), 0);
      double s[3] = {l.start_point[0], l.start_point[1], l.start_point[2]};
      double e[3] = {l.end_point[0], l.end_point[1], l.end_point[2]};
      // The line ends are in model space, where lengths differ from the drawing because of the
      // scale. Both are mapped in place through view number 1 before they are compared.
      model_point_to_view(b.slots(), b.count(), 1, s);
      model_point_to_view(b.slots(), b.count(), 1, e);
      EXPECT_NEAR(s[0], c.ends[i][0], 1e-9) << c.what << i;
      EXPECT_NEAR(s[1], c.ends[i][1], 1e-9) << c.what << i;
      EXPECT_NEAR(e[0], c.ends[i][2], 1e-9) << c.what << i;
      EXPECT_NEAR(e[1], c.ends[i][3], 1e-9) << c.what << i;
    }
  }
}

TEST_F(Pt_assoc_datums, OrdinatePointsAndArcCentres) {
  const int v = add_view({.origin = {100, 75}});
  // A model arc centred at (5, 6, 0) and a drawing point.
  const int arc = nxw::add_conic(b, 'a', {5, 6, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 4, 0, 3);
  const int point = add_on_drawing(GCO_POINT, create_point(POINT_MODE_VALUES, 120.0, 90.0, 0.0));
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 8;
  d->picture_number = 1;
  // For an arc datum dim_point -1 means the centre. The centre (5, 6) seen through a view with its
  // origin at (100, 75) appears at (105, 81).
  add_dim_datum(d, b[arc].he_id, 1, 5, -1);
  add_dim_datum(d, b[point].he_id, 1, 2, 1);
  add_dim_datum(d, b[arc].he_id, 1, 5, 1);  // an arc end: ignored
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  ASSERT_EQ(build(create_datums_for_ordinate_dim, dim), 0);
  // Three datums give two objects: the skipped arc end leaves no gap, and the build still
  // succeeds.
  ASSERT_EQ(nobjects, 2);
  expect_point_in_view(objects[0], v, 105, 81, "arc centre");
  expect_point_in_view(objects[1], v, 120, 90, "point");
  EXPECT_TRUE(logged("<DIM_INFO> - Datum 2 ignored, type 5, dim_point 1\n"));
  // Without the dimension's view: refused.
  dim_of(dim)->picture_number = 9;
  nobjects = 0;
  EXPECT_EQ(build(create_datums_for_ordinate_dim, dim), -1);
  EXPECT_TRUE(logged("<DIM_INFO> - Unable to find view for extension line ends\n"));
}

TEST_F(Pt_assoc_datums, APerpendicularLineAndPoint) {
  const int v = add_view({.origin = {100, 75}});
  const int line = add_on_drawing(GCO_STRING, create_string(STRING_ITEM_LINE, 110.0, 80.0, 0.0, 110.0, 120.0, 0.0, STRING_ITEM_END));
  const int point = add_on_drawing(GCO_POINT, create_point(POINT_MODE_VALUES, 150.0, 100.0, 0.0));
  DIMENSION2* d = create_dimension2(0);
  d->sub_type = 3;
  d->picture_number = 1;
  // The first and third datums name the same line and the second the point. They yield two objects
  // in a fixed order, the line and then the point.
  add_dim_datum(d, b[line].he_id, 1, 3, 1);
  add_dim_datum(d, b[point].he_id, 1, 2, 1);
  add_dim_datum(d, b[line].he_id, 1, 3, 1);
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  ASSERT_EQ(build(create_datums_for_perp_dim, dim), 0);
  ASSERT_EQ(nobjects, 2);
  EXPECT_TRUE(blanked_datum(objects[0].object_tag));
  UF_CURVE_line_t l{};
  ASSERT_EQ(UF_CURVE_ask_line_data(objects[0].object_tag, &l), 0);
  // The view's origin is (100, 75), so the drawing line from (110, 80) to (110, 120) becomes (10,
  // 5) to (10, 45) in the model.
  EXPECT_NEAR(l.start_point[0], 10, 1e-9);
  EXPECT_NEAR(l.start_point[1], 5, 1e-9);
  EXPECT_NEAR(l.end_point[1], 45, 1e-9);
  expect_point_in_view(objects[1], v, 150, 100, "point");
  int type = 0;
  // The first argument is the dimension's sub type. Sub type 3 accepts the line as first object,
  // sub type 4 refuses it, and a point is refused for sub type 3. The object's type is reported
  // even on refusal, but a null tag is only logged.
  EXPECT_EQ(check_perp_first_object(3, objects[0].object_tag, &type), 1);
  EXPECT_EQ(type, UF_line_type);
  EXPECT_EQ(check_perp_first_object(4, objects[0].object_tag, &type), 0);
  EXPECT_EQ(check_perp_first_object(3, objects[1].object_tag, &type), 0);
  EXPECT_EQ(type, UF_point_type);
  EXPECT_EQ(check_perp_first_object(3, NULL_TAG, &type), 0);
  EXPECT_TRUE(logged("Error - datum object tag is NULL_TAG\n"));
  // The point datum must be a point or a tangent point.
  dim_of(dim)->datum[1]->type = 3;
  dim_of(dim)->datum[1]->he_id = b[point].he_id;
  nobjects = 0;
  EXPECT_EQ(build(create_datums_for_perp_dim, dim), -1);
  EXPECT_TRUE(logged("<DIM_INFO> - Error - datum 1 does not have a valid parameter point\n"));
}

TEST_F(Pt_assoc_datums, WithoutMemberViewsTheDatumsGoOnTheSheet) {
  const int point = add_on_drawing(GCO_POINT, create_point(POINT_MODE_VALUES, 30.0, 40.0, 0.0));
  DIMENSION2* d = linear({50, 100}, {50, 110}, {80, 100}, {80, 110}, {50, 110}, {80, 110});
  // dim_point 0 and 2 become the association modifiers 1 and 2 expected below.
  add_dim_datum(d, b[point].he_id, 0, 2, 0);
  add_dim_datum(d, b[point].he_id, 0, 2, 2);
  add_dim_datum(d, b[point].he_id, 0, 3, 1);  // a line datum: ignored
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  // A recognisable tag set by hand. Finding 321 in both objects shows that the sheet fallback
  // refers to the entity's own NX object and makes no datum point for it.
  b[point].tg_id = 321;
  ASSERT_EQ(build(create_datum_points, dim), 0);
  ASSERT_EQ(nobjects, 2);
  tag_t sheet = NULL_TAG;
  ask_drawing_sheet_view("SHEET1", &sheet);
  const int modifiers[2] = {1, 2};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(objects[i].object_tag, 321u);
    EXPECT_EQ(objects[i].object_view_tag, sheet);
    EXPECT_EQ(objects[i].object_assoc_type, 1);
    EXPECT_EQ(objects[i].object_assoc_modifier, modifiers[i]);
  }
  EXPECT_TRUE(logged("<DIM_INFO> - Datum 2 ignored, type 3, dim_point 1\n"));
}

}  // namespace
