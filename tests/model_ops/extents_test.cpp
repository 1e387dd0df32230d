// Extents of the entities of a realm, of single records and of dittos and
// groups.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model_ops/extents.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "model_ops/compound_extents.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"

namespace {

// Checks bounding boxes of six doubles, the lowest x, y, z first and then the highest. Functions
// for one record or one slot are given a box that starts inverted, so a value still at 1e30
// afterwards shows that nothing was added. The functions over a block fill the box themselves and
// give the cube from -1 to 1 when no entity counts. Records built alone are freed by the test,
// while those added to a Test_block are left to it.
constexpr double pi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class Extents_test : public Gcv_test {};

// The lowest values start huge and the highest hugely negative, so the first point added replaces
// both. Use a new one for each call whose result is checked alone, since the extents functions
// only widen what they find.
struct Box {
  double v[6] = {1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
};

// Expects exactly six values in the order of the box; a shorter list would be read past its end.
// The tolerance is absolute, whatever the size of the box.
void expect_box(const double* box, std::vector<double> expected, double tol = 1e-12) {
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], expected[k], tol) << "value " << k;
}

// The angles are radians from the local x axis, whose direction is the first column of the
// orientation. Without a vertex the centre is the origin. The caller frees the record or hands it
// to a block.
CONIC* arc(double r, double start, double end, const double* orient = kIdentity,
           const double vertex[3] = nullptr) {
  const double origin[3] = {0, 0, 0};
  return create_conic(CONIC_MODE_ARC, vertex ? vertex : origin, r, start, end, orient);
}

TEST_F(Extents_test, ConicBoxes) {
  // The matrix is stored by rows and the local axes are its columns: (0, 1, 0) and then (0, 0, 1).
  // A point of the radius 2 arc at angle t is therefore (0, 2 cos t, 2 sin t), and from -pi/2 to
  // pi/2 that gives y from 0 to 2 and z from -2 to 2.
  const double yz[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};  // local x along y, local y along z
  const double v[3] = {0, 0, 0};
  // The ellipse has half-axes 2 and 1 and is turned by pi/4, so it reaches sqrt((4 + 1) / 2),
  // about 1.58, in both x and y. That extreme lies at no multiple of pi/4 along the ellipse, so
  // evenly spaced samples of the full turn would miss it by far more than the tolerance.
  const struct {
    const char* name;
    CONIC* conic;
    std::vector<double> box;
  } cases[] = {
      {"full circle of radius 5", arc(5, 0, 2 * pi), {-5, -5, 0, 5, 5, 0}},
      {"quarter arc adds only its ends", arc(1, 0, pi / 2), {0, 0, 0, 1, 1, 0}},
      {"half circle reaches y = 1 at pi/2", arc(1, 0, pi), {-1, 0, 0, 1, 1, 0}},
      {"arc from -pi/2 to pi/2 in the yz plane", arc(2, -pi / 2, pi / 2, yz),
       {0, 0, -2, 0, 2, 2}},
      {"ellipse turned by pi/4",
       create_conic(CONIC_MODE_ELLIPSE, v, pi / 4, 2.0, 1.0, 0.0, 2 * pi, kIdentity),
       {-std::sqrt(2.5), -std::sqrt(2.5), 0, std::sqrt(2.5), std::sqrt(2.5), 0}},
      {"parabola from its nine points",
       create_conic(CONIC_MODE_PARABOLA, v, 0.0, 1.0, -2.0, 2.0, kIdentity),
       {0, -2, 0, 4, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.conic, nullptr);
    Box box;
    conic_extents(c.conic, box.v);
    expect_box(box.v, c.box);
    // The loop variable is const and free_conic takes the address of the pointer, so a local copy
    // is passed.
    CONIC* conic = c.conic;
    free_conic(&conic);
  }
}

TEST_F(Extents_test, QuarterArcEvaluatesOnlyItsTwoEnds) {
  // A box narrower than the arc shows which points were added: only the ends.
  CONIC* quarter = arc(1, 0.1, pi / 2 - 0.1);
  Box box;
  conic_extents(quarter, box.v);
  // The box runs from about 0.0998 to 0.995 in x and y. If the axis points at 0 and pi/2 were
  // added although they lie outside the arc, the limits would be 0 and 1 instead.
  expect_box(box.v, {std::sin(0.1), std::sin(0.1), 0, std::cos(0.1), std::cos(0.1), 0});
  free_conic(&quarter);
}

TEST_F(Extents_test, RealmFilterOfTheBlockExtents) {
  Test_block block;
  Slot_spec view3;
  view3.realm = 'v';
  Slot_spec view3_other = view3;
  Slot_spec model_other;
  model_other.realm = 'm';
  Slot_spec sub;
  // A subordinate entity counts only through whatever owns it, so the point at 50 must stay out of
  // the model's box.
  sub.usage = 'g';
  Slot_spec dropped;
  dropped.he_id = -1;
  const int p = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 2.0, 3.0, 4.0));
  block[p].header->realm_id = 7;  // ignored in the model realm
  block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 50.0, 50.0, 50.0), sub);
  block.add(GCO_POINT, create_point(POINT_MODE_VALUES, -50.0, 0.0, 0.0), dropped);
  block.add_empty();
  const int in_view = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 1.0, 1.0), view3);
  // The slot spec gives only the realm letter. The number that tells one view from another is in
  // the header and has to be set before the extents are asked for.
  block[in_view].header->realm_id = 3;
  const int other_view =
      block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 9.0, 9.0, 9.0), view3_other);
  block[other_view].header->realm_id = 4;

  double box[6];
  // Of the six slots only the first counts here: the others are subordinate, dropped, empty or in
  // the view realm. The box shrinks to the single point (2, 3, 4), so one wrongly admitted entity
  // would show at once.
  gco_block_extents(block.block(), block.count(), 'm', 0, box);
  expect_box(box, {2, 3, 4, 2, 3, 4});
  gco_block_extents(block.block(), block.count(), 'v', 3, box);
  expect_box(box, {1, 1, 1, 1, 1, 1});
  // No entity is in this realm, so the result is the default cube and not an inverted box.
  gco_block_extents(block.block(), block.count(), 'd', 3, box);
  expect_box(box, {-1, -1, -1, 1, 1, 1});
  // The end of the range is exclusive, so 1 to 1 holds no slot.
  gco_entity_extents(block.block(), 1, 1, 'm', 0, 0, box);  // an empty range
  expect_box(box, {-1, -1, -1, 1, 1, 1});
}

TEST_F(Extents_test, InfiniteEntitiesCountUnlessSkipped) {
  Test_block block;
  block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 1.0, 1.0));
  const int far = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1000.0, 1.0, 1.0));
  block.add_ints(far, INFINITE_ATTRIBUTE_CODE, "INFINITE", {1});
  const int real_valued = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, -5.0, 1.0, 1.0));
  // The code and the name match those of the infinite mark, but the item holds a real. The point
  // therefore stays finite and keeps the lowest x at -5 in both boxes below.
  block.add_reals(real_valued, INFINITE_ATTRIBUTE_CODE, "INFINITE", {1.0});  // not an int item
  double box[6];
  gco_entity_extents(block.block(), 0, block.count(), 'm', 0, 0, box);
  expect_box(box, {-5, 1, 1, 1000, 1, 1});
  // The last flag before the box asks for infinite entities to be skipped. Only the highest x
  // changes, from 1000 to 1.
  gco_entity_extents(block.block(), 0, block.count(), 'm', 0, 1, box);
  expect_box(box, {-5, 1, 1, 1, 1, 1});
}

TEST_F(Extents_test, PolesOfCurvesAndSurfacesAreTakenWithTheirOrigin) {
  // The last argument is the curve's origin, and the poles are stored relative to it. Pole x
  // values 0 and 2 with an origin of 10 give 10 to 12; leaving the origin out would give 0 to 2.
  PCURVE* curve = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {2, -1, 3, 1}}, {0, 1}, {10, 0, 0});
  Box box;
  pcurve_extents(curve, box.v);
  expect_box(box.v, {10, -1, 0, 12, 0, 3});
  free_pcurve(&curve);

  const double poles[2 * 2 * 4] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 5, 1};
  PSURFACE* surface = create_psurface(PSURFACE_MODE_BEZIER, 1, 1, 2, 2, poles, 0.0);
  Box sbox;
  psurface_extents(surface, sbox.v);
  expect_box(sbox.v, {0, 0, 0, 1, 1, 5});
  free_psurface(&surface);
}

TEST_F(Extents_test, CompositeCurveMergesTheBoxesOfItsCurveMembers) {
  Test_block block;
  const int a = block.add(GCO_CONIC, arc(1, 0, pi));
  const double line[6] = {0, 0, 0, 4, 0, -2};
  const int b = block.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
  // A chain may name an entity that is not a curve. This point must add nothing, or every upper
  // limit would become 100.
  const int p = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 100.0, 100.0, 100.0));
  const int ids[3] = {a, b, p}, dirs[3] = {1, 1, 1}, cont[3] = {0, 0, 0};
  const int chain =
      block.add(GCO_COMP_CRV, create_comp_crv(COMP_CRV_MODE_VALUES, 3, ids, dirs, cont, 0, -1.0));
  Box only_chain;
  comp_crv_extents(block.block(), chain, only_chain.v);
  // The half circle gives x from -1 and y up to 1, and the line gives x up to 4 and z down to -2.
  expect_box(only_chain.v, {-1, 0, -2, 4, 1, 0});
}

// ---- dittos, details and groups ------------------------------------------------
struct Placed_detail {
  Test_block block;
  // Both ids stay -1 until place_detail has added the records.
  int detail = -1;
  int ditto = -1;
};

// The detail has to be added before the ditto, because the ditto refers to it by id. The members
// must already be in the same block.
void place_detail(Placed_detail& d, std::vector<int> members, double scale, const double t[3]) {
  d.detail = d.block.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()),
                                                   members.data()));
  // Nine values of the axes, here unturned, followed by the translation. The scale is passed
  // separately and does not act on the translation.
  const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, t[0], t[1], t[2]};
  d.ditto = d.block.add(GCO_DITTO, create_ditto(2710, d.detail, scale, placement));
}

TEST_F(Extents_test, DittoAddsACubeAroundItsPlacedDetail) {
  Slot_spec member;
  // The members are subordinate, so they reach the block's box only through the ditto. Counted in
  // their own right, the point at the origin would pull the lowest x down to 0.
  member.usage = 'g';
  const double t[3] = {100, 0, 0};
  // The members span x from 0 to 10, so their centre is 5. At scale 1 the placed centre is 100 + 5
  // = 105 and the half-width 3.5; at scale 2 they are 100 + 2 * 5 = 110 and 7. The same half-width
  // is used in y and z although the members have no size there.
  const struct {
    const char* name;
    double scale;
    std::vector<double> box;
  } cases[] = {
      {"scale 1", 1.0, {101.5, -3.5, -3.5, 108.5, 3.5, 3.5}},
      {"scale 2 doubles the centre and the half-width", 2.0, {103, -7, -7, 117, 7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Placed_detail d;
    const int a = d.block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0), member);
    const int b = d.block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 10.0, 0.0, 0.0), member);
    place_detail(d, {a, b}, c.scale, t);
    double box[6];
    gco_block_extents(d.block.block(), d.block.count(), 'm', 0, box);
    expect_box(box, c.box);
  }
}

TEST_F(Extents_test, DittoOfADetailWithoutSizeAddsNothing) {
  Slot_spec member;
  member.usage = 'g';
  const double t[3] = {5, 5, 5};
  const double org[3] = {1, 2, 3}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  // The first kind is a plane, which gives the detail no box at all; the second is one point,
  // whose box has no size. In both cases the ditto must leave the caller's box as it was, even
  // though it has a valid placement.
  for (int kind = 0; kind < 2; ++kind) {
    Placed_detail d;
    const int m = kind == 0
                      ? d.block.add(GCO_PLANE,
                                    create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -3.0, org, u, v),
                                    member)
                      : d.block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 1.0, 1.0), member);
    place_detail(d, {m}, 1.0, t);
    Box box;
    ditto_extents(d.block.block(), d.ditto, box.v);
    EXPECT_EQ(box.v[0], 1e30) << kind;
    EXPECT_EQ(box.v[3], -1e30) << kind;
  }
}

TEST_F(Extents_test, GroupsSkipInfiniteMembersWhenAskedAndStopAtThemselves) {
  Test_block block;
  Slot_spec member;
  member.usage = 'g';
  const int a = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0), member);
  const int far = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 500.0, 0.0, 0.0), member);
  block.add_ints(far, INFINITE_ATTRIBUTE_CODE, "INFINITE", {1});
  const CST_CODE_PAIR codes[1] = {{0, 0}};
  const double cst_values[3] = {-4, 0, 0};
  const int cst = block.add(GCO_CST, create_cst(CST_MODE_VALUES, 1, static_cast<short>(0), codes,
                                                cst_values),
                            member);
  // The inner group names the outer one, which holds the inner one.
  const int inner_members[2] = {cst, a + 4};
  const int inner = block.add(GCO_GROUP, create_detail(2701, 2, inner_members), member);
  const int outer_members[3] = {a, far, inner};
  const int outer = block.add(GCO_GROUP, create_detail(2701, 3, outer_members));
  // The slots run from a, the first, through far, cst and inner to outer, four after a. The inner
  // group was given that id before the outer group existed, so if the count were off there would
  // be no cycle to stop at.
  ASSERT_EQ(outer, a + 4);

  Box all, finite;
  // Through the outer group come (1, 2, 3) and (500, 0, 0), and through the inner one (-4, 0, 0).
  // The walk must end when the inner group leads back to the outer one.
  group_extents(block.block(), outer, 0, all.v);
  expect_box(all.v, {-4, 0, 0, 500, 2, 3});
  group_extents(block.block(), outer, 1, finite.v);
  expect_box(finite.v, {-4, 0, 0, 1, 2, 3});
  Box none;
  group_extents(block.block(), a, 0, none.v);  // not a group
  EXPECT_EQ(none.v[0], 1e30);
}

// ---- topology and facetted solids ---------------------------------------------
TEST_F(Extents_test, SolidsAddTheCurvesOfTheirEdges) {
  Test_block block;
  // The design takes a slot of its own but adds nothing to the box.
  block.add(GCO_DESIGN, create_design(-1));
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  double box[6];
  gco_block_extents(block.block(), block.count(), 'm', 0, box);  // the topology is subordinate
  expect_box(box, {0, 0, 0, 10, 10, 10});
  Box one_face;
  face_extents(block.block(), cube.faces[0], one_face.v);  // the -z face
  expect_box(one_face.v, {0, 0, 0, 10, 10, 0});

  // A face whose loop holds only null-geometry uses adds nothing.
  FACE* empty = create_face(CREATE_FACE_FULL, 0, cube.surfaces[0], 1, 2, 1);
  // The loop counts two uses but none is given a curve. The face lies on a surface of the cube, so
  // an untouched box also shows that a face takes its size from its edges and not from its
  // surface.
  empty->nedges[0] = 2;
  const int face = block.add(GCO_FACE, empty);
  Box none;
  face_extents(block.block(), face, none.v);
  EXPECT_EQ(none.v[0], 1e30);
}

TEST_F(Extents_test, FacetPointsWithoutTheNormalsOfACgrSolid) {
  Test_block block;
  FCETSOL* cgr = create_fsol(CREATE_FSOL_FULL, 4, 0);
  const double points[4][3] = {{50, 50, 50}, {60, 55, 52}, {0, 0, 1}, {1, 0, 0}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) cgr->points[i][k] = points[i][k];
  const int id = block.add(GCO_FCETSOL, cgr);
  // The mark is an attribute of the slot, not part of the record. With it the four entries are
  // read as two points followed by two normals, so the block's box uses the first two entries
  // only. The record passed alone carries no mark, and all four count.
  block.add_text(id, 46238, "CGR_FLAG", "CGR");
  double box[6];
  gco_block_extents(block.block(), block.count(), 'm', 0, box);
  expect_box(box, {50, 50, 50, 60, 55, 52});
  Box all;
  fsol_extents(cgr, all.v);  // the record alone: every entry
  expect_box(all.v, {0, 0, 0, 60, 55, 52});

  Test_block second;
  second.add(GCO_FCETSOL2, topology_fixtures::sample_fsol2(0));
  gco_block_extents(second.block(), second.count(), 'm', 0, box);
  expect_box(box, {0, 0, 0, 1.5, 1.5, 1.5});
}

// ---- annotations ------------------------------------------------------------------
TEST_F(Extents_test, RightBottomJustifiedSubTextAddsItsRectangle) {
  DIMENSION2* dim = create_dimension2(-1);
  dim->ntext = 1;
  // The pointer arrays come from the library's own allocator because free_dimension2 later
  // releases the whole tree, including the text and sub-text hung into it.
  dim->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  Gco_char_block2* text = create_dimension2_text(0);
  dim->text[0] = text;
  text->origin = {0, 0, 0};
  text->params.justification = 'r';
  text->params.vjustification = 'b';
  text->nstxt = 1;
  text->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  text->stxt[0] = stxt;
  stxt->origin_in_use = 1;
  stxt->params.width = 2.0;
  stxt->params.height = 3.0;
  if (!stxt->string) stxt->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
  // Only the number of characters is set, since the rectangle needs no more: 4 characters of width
  // 2 make it 8 wide, and it is 3 high. Right and bottom justification then put it from -8 to 0 in
  // x and from 0 to 3 in y.
  stxt->string->nchars = 4;
  const struct {
    char h, v;
    std::vector<double> box;
  } cases[] = {
      {'r', 'b', {-8, 0, 0, 0, 3, 0}},
      {'c', 'm', {-4, -1.5, 0, 4, 1.5, 0}},
      {'l', 't', {0, -3, 0, 8, 0, 0}},
      {'x', 'b', {0, 0, 0, 0, 0, 0}},  // unknown letters: the origin twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.h) + c.v);
    // One record serves all the cases, so both letters are set anew each time.
    text->params.justification = c.h;
    text->params.vjustification = c.v;
    Box box;
    dimension2_extents(dim, box.v);
    expect_box(box.v, c.box);
  }
  free_dimension2(&dim);
}

TEST_F(Extents_test, DimensionsAndHatchesAddTheirVisibleGraphics) {
  DIMENSION* dim = build_dimension();
  // Visible: dimline 0 (1, 2)-(3, 4), extline 0 (-1, -2)-(-3, -4), the arc
  // about (0.5, 0.25) of radius 9 from 0.1 to 1.2; dimline 1 is hidden.
  Box box;
  dimension_extents(dim, box.v);
  // The arc covers x from about 3.76 to 9.46 and so sets neither limit in x. It ends at 1.2, short
  // of pi/2, so its highest point is that end, at y of about 8.64.
  const double arc_min_x = 0.5 + 9 * std::cos(1.2);
  EXPECT_NEAR(box.v[0], -3, 1e-12);
  EXPECT_NEAR(box.v[1], -4, 1e-12);
  EXPECT_NEAR(box.v[3], 12.5, 1e-12);  // the value text's origin
  EXPECT_NEAR(box.v[4], 0.25 + 9 * std::sin(1.2), 1e-12);
  EXPECT_GT(arc_min_x, box.v[0]);
  EXPECT_EQ(box.v[2], 0.0);
  EXPECT_EQ(box.v[5], 0.0);
  free_dimension(&dim);

  X_HATCH* hatch = build_xhatch();  // its arc graphic is hidden
  Box hbox;
  xhatch_extents(hatch, hbox.v);
  expect_box(hbox.v, {0, 2, 0, 3, 5, 0});
  free_xhatch(&hatch);
}

// ---- edges and sketches ----------------------------------------------------------
// An edge on `curve` between two new vertices (a vertex id of -1 when its
// point is null).
int add_edge(Test_block& block, int curve, const double* a, const double* b) {
  int vertices[2] = {-1, -1};
  const double* points[2] = {a, b};
  for (int k = 0; k < 2; ++k)
    if (points[k]) vertices[k] = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, points[k]));
  // The edge has no face on either side, so its extents can come only from its curve and its
  // vertices.
  const int faces[2] = {-1, -1};
  return block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, vertices));
}

TEST_F(Extents_test, EdgesAddThePieceOfTheirCurveBetweenTheirVertices) {
  using curve_fixtures::nurbs_pcurve;
  const double x1[3] = {1, 0, 0}, y1[3] = {0, 1, 0};
  const double p2[3] = {2, 0, 0}, p6[3] = {6, 0, 0}, p5[3] = {5, 1, 0};
  const double line[6] = {0, 0, 0, 10, 0, 0};
  // The type must match the record behind the untyped pointer, because the block stores the two
  // together and the extents are chosen by type.
  struct Case {
    const char* name;
    int type;
    void* curve;
    const double* a;
    const double* b;
    std::vector<double> box;
  };
  // In the string case the second vertex, (5, 1, 0), lies off the line, so a highest y of 1 can
  // come only from the vertex. The degree 1 pcurves run from 0 to 10 with the parameter equal to
  // x, so vertices at 2 and 6 cut out just that piece.
  const Case cases[] = {
      {"quarter of a full circle", GCO_CONIC, arc(1, 0, 2 * pi), x1, y1, {0, 0, 0, 1, 1, 0}},
      // Nine points from pi/2 to 2 pi, 3 pi / 16 apart: the nearest to pi and
      // to 3 pi / 2 lie pi / 16 off them.
      {"three quarters, the end wrapping past 2 pi", GCO_CONIC, arc(1, 0, 2 * pi), y1, x1,
       {-std::cos(pi / 16), -std::cos(pi / 16), 0, 1, 1, 0}},
      {"closed edge from a vertex back to itself", GCO_CONIC, arc(1, 0, 2 * pi), x1, x1,
       {-1, -1, 0, 1, 1, 0}},
      {"string edge adds its vertices only", GCO_STRING,
       create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END), p2, p5, {2, 0, 0, 5, 1, 0}},
      {"pcurve piece between the vertices", GCO_PCURVE,
       nurbs_pcurve(1, {{0, 0, 0, 1}, {10, 0, 0, 1}}, {0, 10}), p2, p6, {2, 0, 0, 6, 0, 0}},
      {"pcurve without its end vertex adds the whole curve", GCO_PCURVE,
       nurbs_pcurve(1, {{0, 0, 0, 1}, {10, 0, 0, 1}}, {0, 10}), p2, nullptr, {0, 0, 0, 10, 0, 0}},
      {"conic without its vertices adds the whole curve", GCO_CONIC, arc(1, 0, pi), nullptr,
       nullptr, {-1, 0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    // The curve is added first because the edge needs its id. From then on the block holds it, so
    // this loop frees nothing.
    const int edge = add_edge(block, block.add(c.type, c.curve), c.a, c.b);
    Box box;
    edge_extents(block.block(), edge, box.v);
    // The ends of the piece have to be found on the curve from the vertex points, and 1e-9 leaves
    // room for the rounding in that.
    expect_box(box.v, c.box, 1e-9);
  }

  // A point as the edge's curve, and a slot that is no edge, add nothing.
  Test_block block;
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 7.0, 7.0, 7.0));
  // This edge has both vertices, yet they are not added either: unlike a string, a point gives the
  // edge no usable curve.
  const int edge = add_edge(block, point, p2, p6);
  Box none;
  edge_extents(block.block(), edge, none.v);
  edge_extents(block.block(), point, none.v);
  EXPECT_EQ(none.v[0], 1e30);
}

TEST_F(Extents_test, SketchesAddTheirCurvesAndEdges) {
  Test_block block;
  const double x1[3] = {1, 0, 0}, y1[3] = {0, 1, 0};
  const int circle = block.add(GCO_CONIC, arc(1, 0, 2 * pi));
  // The edge is a member of the sketch but its circle is not. Taking the whole circle would bring
  // the lowest x and y to -1.
  const int edge = add_edge(block, circle, x1, y1);  // only the quarter in x, y >= 0
  const double line[6] = {0, 0, -3, 0.5, 0.5, -3};
  const int string = block.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 100.0, 100.0, 100.0));
  const int members[5] = {edge, string, point, -5, 9999};  // a point and bad ids are skipped
  const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int sketch = block.add(
      GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 5, members));
  Box box;
  sketch_extents(block.block(), sketch, box.v);
  // The quarter arc gives 0 to 1 in x and y, and the string only lowers z to -3.
  expect_box(box.v, {0, 0, -3, 1, 1, 0}, 1e-9);

  Box none;
  sketch_extents(block.block(), circle, none.v);  // not a sketch
  EXPECT_EQ(none.v[0], 1e30);
}

}  // namespace

namespace {

// The text boxes of dimensions: sub-text rectangles by justification,
// visible symbols, and graphics taken by the first text's orientation.
struct Text_box_case {
  char justification, vjustification;
  double angle;
  double box[4];  // xmin, ymin, xmax, ymax
};

// The sub-text stands at (10, 20) and the text supplies z = 4. The angle is in radians, and the
// caller frees the result.
DIMENSION2* placed_text_dimension(char justification, char vjustification, double angle) {
  Dim2_style style;
  style.width = 2;
  style.height = 3;
  DIMENSION2* dim = create_dimension2(-1);
  Gco_dim2_stxt* s = dim2_placed_stxt({'A', 'B', 'C', 'D', 'E'}, {10, 20}, style);  // W = 10, H = 3
  Gco_char_block2* text = dim2_text_of(1, {s}, {0, 0, 4});
  text->params.justification = justification;
  text->params.vjustification = vjustification;
  text->params.base_angle = angle;
  add_dim2_text(dim, text);
  return dim;
}

TEST(Pmi_text_box, SubTextRectanglesFollowTheJustification) {
  // The rectangle is 10 by 3 and its anchor is (10, 20). Centred both ways it spans 10 - 5 to 10 +
  // 5 and 20 - 1.5 to 20 + 1.5. Turned by pi/2 about the anchor, its length runs up from y = 20 to
  // 30 and its height runs left from x = 10 to 7.
  const Text_box_case cases[] = {
      {'l', 'b', 0, {10, 20, 20, 23}},      {'r', 'b', 0, {0, 20, 10, 23}},     {'c', 'm', 0, {5, 18.5, 15, 21.5}},
      {'l', 't', 0, {10, 17, 20, 20}},      {'l', 'b', pi / 2, {7, 20, 10, 30}}, {'x', 'b', 0, {10, 20, 10, 20}},
  };
  for (const Text_box_case& c : cases) {
    DIMENSION2* dim = placed_text_dimension(c.justification, c.vjustification, c.angle);
    HEntity_definition slot{};
    // Only the record is filled in; the rest of the slot stays zero, so the box must be found
    // without a header or attributes.
    slot.entity = dim;
    Box b;
    compute_pmi_text_box(&slot, b.v);
    EXPECT_NEAR(b.v[0], c.box[0], 1e-12) << c.justification << c.vjustification << c.angle;
    EXPECT_NEAR(b.v[1], c.box[1], 1e-12) << c.justification << c.vjustification << c.angle;
    // A case holds four values and the box six, so the case's upper limits belong to box values 3
    // and 4. Box value 2 is the lowest z.
    EXPECT_NEAR(b.v[3], c.box[2], 1e-12) << c.justification << c.vjustification << c.angle;
    EXPECT_NEAR(b.v[4], c.box[3], 1e-12) << c.justification << c.vjustification << c.angle;
    EXPECT_EQ(b.v[2], 4);
    free_dimension2(&dim);
  }
}

TEST(Pmi_text_box, GraphicsByTheFirstTextsOrientationAndRenderedEntities) {
  DIMENSION2* dim = placed_text_dimension('l', 'b', 0);
  // This orientation takes (x, y) to (-y, x). The half circle spans x from -1 to 1 and y from 0 to
  // 1, so turned it spans x from -1 to 0 and y from -1 to 1.
  double turned[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  std::memcpy(dim->text[0]->orient, turned, sizeof turned);
  add_dim2_arc(dim, 0, {0, 0}, 1, 0, pi);
  HEntity_definition slot{};
  slot.entity = dim;
  Box b;
  compute_pmi_text_box(&slot, b.v);
  // The arc's points turned: x = -y, y = x; the text's corners unturned.
  EXPECT_NEAR(b.v[0], -1, 1e-12);
  EXPECT_NEAR(b.v[4], 23, 1e-12);
  // With this sub-type the text's rectangle drops out and only the turned arc is left, so the
  // highest x falls to 0 and the highest y to 1.
  dim->sub_type = 99;
  Box rendered;
  compute_pmi_text_box(&slot, rendered.v);
  EXPECT_NEAR(rendered.v[0], -1, 1e-12);
  EXPECT_NEAR(rendered.v[3], 0, 1e-12);
  EXPECT_NEAR(rendered.v[1], -1, 1e-12);
  EXPECT_NEAR(rendered.v[4], 1, 1e-12);
  free_dimension2(&dim);
}

}  // namespace
