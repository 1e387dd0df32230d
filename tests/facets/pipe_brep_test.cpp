// Pipe primitives as closed B-rep: the slot counts of the layout for each
// construction, their soundness by the B-rep consistency check, rings that
// close on themselves, the centre lines the swept construction refuses,
// and the singular interpolation matrix.
#include "geometry/facets/pipe_brep.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/eval/curve_length.h"
#include "runtime/core/run_state.h"
#include "geometry/facets/pipe_construction.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/curve_records.h"
#include "tests/support/geometry/occt_facet_checks.h"
#include "tests/support/test_env.h"

namespace {

constexpr double pi = std::numbers::pi;

class PipeBrepTest : public Gcv_test {};

const Slot_spec centre_line{0, 'm', 'g'};

// Both p and q must hold three coordinates. The line becomes a string of one line item, and the id
// returned is the one the pipe's list of centre curves takes.
int add_line(Test_block& b, std::vector<double> p, std::vector<double> q) {
  return b.add(GCO_STRING, create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2], STRING_ITEM_END),
               centre_line);
}

// An arc about (cx, cy, 0) in the xy plane, counter-clockwise about +z.
int add_arc(Test_block& b, double cx, double cy, double r, double a0, double a1) {
  // The centre lies in the plane z = 0 and the orientation is the identity, so angles are in
  // radians from +x: radius 10 from 0 to pi / 2 about the origin runs from (10, 0, 0) to (0, 10,
  // 0).
  const double local[3] = {cx, cy, 0};
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, local, r, a0, a1, orient), centre_line);
}

// A cubic of three Bezier pieces (knots 0, 1, 2, 3 simple) through the
// xy plane.
int add_cubic(Test_block& b) {
  // Six poles of degree 3 go with 6 + 3 - 1 = 8 knots, so the end knots stand three times each.
  // The simple knots 1 and 2 between them leave three spans, which the split returns as three
  // segments.
  return b.add(GCO_PCURVE,
               curve_fixtures::nurbs_pcurve(3, {{0, 0, 0, 1}, {10, 5, 0, 1}, {20, -5, 0, 1}, {30, 5, 2, 1}, {40, 0, 0, 1}, {50, 3, 1, 1}},
                                            {0, 0, 0, 1, 2, 3, 3, 3}),
               centre_line);
}

// Wraps the centre curves, in the order of ids, into a pipe primitive and returns its id. Passing
// tol 0 makes a pipe without a tolerance of its own, which then falls back on the facet tolerance.
int add_pipe(Test_block& b, std::vector<int> ids, double outer, double inner, double tol = 0.01) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PIPE);
  FEATURE_INFO* info = create_feature_info(0);
  p->primitive = create_ppipe(GCO_PSOL_MODE, info, static_cast<int>(ids.size()), ids.data(), outer, "R", inner,
                              "r", tol);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

// Counts the entities of one type in a block. Slots without a header or with a negative he_id are
// passed over, so they never add to the expected numbers.
int count_type(GCO_block_struct& out, int type) {
  int n = 0;
  for (int i = 0; i < out.num_ents; ++i)
    if (out.gco_data[i].header && out.gco_data[i].he_id >= 0 && out.gco_data[i].header->entity_type == type) ++n;
  return n;
}

TEST_F(PipeBrepTest, LayoutOfEachConstruction) {
  open_progress();
  struct Case {
    const char* name;
    // Builds the centre curves when the case runs, since each case has a block of its own and the
    // ids hold only in that block.
    std::function<std::vector<int>(Test_block&)> centre;
    // The outer radius is 1 in every case. An inner radius of 2 is not below it and gives the same
    // counts as 0, a solid pipe.
    double inner;
    // An open solid pipe of n segments has 2n + 2 faces (two half walls a segment and two ends),
    // 4n + 2 edges and 2n + 2 vertices; three segments give 8, 14 and 8. The slots add up to 1 + 2
    // x faces + 2 x edges + vertices, so a single line takes 1 + 8 + 12 + 4 = 25. A bore adds two
    // walls, six edges and four vertices a segment: 1 + 12 + 24 + 8 = 45.
    int slots, faces, edges, vertices;
    // Tells the constructions apart: lone lines and chains of arcs give surfaces of revolution,
    // two lines or a B-spline give swept psurfaces.
    int first_surface_type;
  };
  const std::vector<Case> cases = {
      {"a line", [](Test_block& b) { return std::vector<int>{add_line(b, {0, 0, 0}, {0, 0, 10})}; }, 0, 25, 4, 6, 4,
       GCO_SREVOLUTION},
      {"a line, inner radius not below the outer", [](Test_block& b) { return std::vector<int>{add_line(b, {1, 2, 3}, {4, 5, 6})}; },
       2, 25, 4, 6, 4, GCO_SREVOLUTION},
      {"a hollow line", [](Test_block& b) { return std::vector<int>{add_line(b, {0, 0, 0}, {10, 0, 0})}; }, 0.5, 45, 6,
       12, 8, GCO_SREVOLUTION},
      {"an arc of 90 degrees", [](Test_block& b) { return std::vector<int>{add_arc(b, 0, 0, 10, 0, pi / 2)}; }, 0, 25, 4,
       6, 4, GCO_SREVOLUTION},
      {"a hollow arc", [](Test_block& b) { return std::vector<int>{add_arc(b, 0, 0, 10, 0, pi / 2)}; }, 0.5, 45, 6, 12,
       8, GCO_SREVOLUTION},
      {"two arcs", [](Test_block& b) { return std::vector<int>{add_arc(b, 0, 0, 10, 0, pi / 2), add_arc(b, 0, 0, 10, pi / 2, pi)}; },
       0, 39, 6, 10, 6, GCO_SREVOLUTION},
      {"two lines are swept", [](Test_block& b) { return std::vector<int>{add_line(b, {0, 0, 0}, {10, 0, 0}), add_line(b, {10, 0, 0}, {10, 10, 0})}; },
       0, 39, 6, 10, 6, GCO_PSURFACE},
      {"a cubic of three pieces", [](Test_block& b) { return std::vector<int>{add_cubic(b)}; }, 0, 53, 8, 14, 8,
       GCO_PSURFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const std::vector<int> ids = c.centre(b);
    const int pipe = add_pipe(b, ids, 1.0, c.inner);
    GCO_block_struct out{};
    int count = 0;
    ASSERT_EQ(create_pipe_brep(b.block(), pipe, &out, &count), 0) << progress_text();
    EXPECT_EQ(count, c.slots);
    EXPECT_EQ(out.num_ents, c.slots);
    EXPECT_EQ(count_type(out, GCO_FACE), c.faces);
    EXPECT_EQ(count_type(out, GCO_EDGE), c.edges);
    EXPECT_EQ(count_type(out, GCO_VERTEX), c.vertices);
    EXPECT_EQ(out.gco_data[3].header->entity_type, c.first_surface_type);
    EXPECT_EQ(out.gco_data[0].header->usage, 'n');
    // The solid sits in slot 0 and carries the he_id of the pipe it was made from.
    EXPECT_EQ(out.gco_data[0].he_id, b[pipe].he_id);
    EXPECT_EQ(out.gco_data[1].header->usage, 'g');
    const BREPSOL* solid = static_cast<const BREPSOL*>(out.gco_data[0].entity);
    // A bore does not add a shell here: the end faces join the outer and inner walls into one.
    ASSERT_EQ(solid->nshells, 1);
    EXPECT_EQ(solid->nfaces[0], c.faces);
    // Face ids are the even numbers from 2 on, so four faces are 2, 4, 6 and 8. Other entities
    // stand between them, and a change of the layout order shows here first.
    for (int k = 0; k < c.faces; ++k) EXPECT_EQ(solid->faceid[k], 2 * (k + 1));
    Brep_check_options o;
    o.closed = true;
    o.tolerance = 1e-6;
    const auto faults = check_brep_consistency(&out, 0, o);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    if (c.first_surface_type == GCO_PSURFACE && ids.size() == 2) {
      // The chain's lines became pcurves in the caller's block.
      for (int id : ids) EXPECT_EQ(b[id].header->entity_type, GCO_PCURVE);
    }
    free_gco_block(&out);
  }
}

TEST_F(PipeBrepTest, ArcsOfAFullTurnCloseIntoARing) {
  for (double inner : {0.0, 0.5}) {
    SCOPED_TRACE(inner);
    Test_block b;
    // The second arc ends at 2 pi, where the first began, so the chain closes. The braced list is
    // evaluated left to right, which keeps the ids in chain order.
    const int pipe = add_pipe(b, {add_arc(b, 0, 0, 10, 0, pi), add_arc(b, 0, 0, 10, pi, 2 * pi)}, 1.0, inner);
    GCO_block_struct out{};
    int count = 0;
    ASSERT_EQ(create_pipe_brep(b.block(), pipe, &out, &count), 0);
    // With no end faces to join them, the outer wall and the bore are separate shells. Each has
    // two halves over two segments, so 4 faces; the hollow ring has 8 faces, 16 edges and 8
    // vertices.
    const int tubes = inner > 0 ? 2 : 1;
    const BREPSOL* solid = static_cast<const BREPSOL*>(out.gco_data[0].entity);
    ASSERT_EQ(solid->nshells, tubes);
    for (int s = 0; s < tubes; ++s) EXPECT_EQ(solid->nfaces[s], 4);
    EXPECT_EQ(count_type(out, GCO_FACE), 4 * tubes);
    // Planes would be end faces, and a ring has none.
    EXPECT_EQ(count_type(out, GCO_PLANE), 0);
    EXPECT_EQ(count_type(out, GCO_EDGE), 8 * tubes);  // two stations of two halves, two seams a segment
    EXPECT_EQ(count_type(out, GCO_VERTEX), 4 * tubes);
    Brep_check_options o;
    o.closed = true;
    o.tolerance = 1e-6;
    o.wrapping_loops = true;
    const auto faults = check_brep_consistency(&out, 0, o);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    free_gco_block(&out);
  }
}

TEST_F(PipeBrepTest, SweptConstructionRefusesArcs) {
  open_progress();
  Test_block b;
  // Arcs alone are built by revolution, so it is the cubic beside the arc that brings in the swept
  // construction, and that one refuses the arc.
  const int pipe = add_pipe(b, {add_arc(b, 0, 0, 10, 0, pi / 2), add_cubic(b)}, 1.0, 0);
  GCO_block_struct out{};
  int count = 0;
  EXPECT_EQ(create_pipe_brep(b.block(), pipe, &out, &count), -1);
  EXPECT_NE(progress_text().find("Error - unsupported curve for split contour - type 2\n"), std::string::npos)
      << progress_text();
  // The block started zeroed and is released after the refusal as well, along with whatever was
  // put in it before the failure.
  free_gco_block(&out);
}

TEST_F(PipeBrepTest, PipeWithoutToleranceTakesTheFacetTolerance) {
  open_progress();
  set_facet_tolerance(0.05);
  Test_block b;
  const int pipe = add_pipe(b, {add_cubic(b)}, 1.0, 0, 0.0);
  GCO_block_struct out{};
  int count = 0;
  ASSERT_EQ(create_pipe_brep(b.block(), pipe, &out, &count), 0);
  // The same 53 slots as the cubic with a tolerance: the layout follows the number of segments,
  // not the tolerance.
  EXPECT_EQ(count, 53);
  EXPECT_NE(progress_text().find("Warning - pipe orig id 1 has no tolerance - the facet tolerance 0.05 is used\n"),
            std::string::npos)
      << progress_text();
  free_gco_block(&out);
}

TEST_F(PipeBrepTest, StraightSegmentGetsFourPositions) {
  Test_block b;
  std::vector<PCURVE*> segments;
  const int line = add_line(b, {0, 0, 0}, {3, 4, 0});
  ASSERT_EQ(split_pipe_centre_line(1, &line, b.block(), segments), 0);
  ASSERT_EQ(segments.size(), 1u);
  std::vector<double> positions;
  ASSERT_EQ(pipe_calculation_positions(segments[0], 0.001, positions), 0);
  // Positions are fractions of the segment, not lengths: the line is 5 long, yet they run from 0
  // to 1. Four of them match the four coefficients of a cubic. The comparison is exact, so the
  // values must come out as the very same doubles.
  EXPECT_EQ(positions, (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
  // The segments belong to the caller, who frees them one by one.
  free_pcurve(&segments[0]);
  // A bending cubic at a fine tolerance needs more.
  const int cubic = add_cubic(b);
  ASSERT_EQ(split_pipe_centre_line(1, &cubic, b.block(), segments), 0);
  // The list still held one entry from the line; a size of 3 and not 4 shows that the split
  // replaces its contents instead of appending.
  ASSERT_EQ(segments.size(), 3u);
  ASSERT_EQ(pipe_calculation_positions(segments[0], 0.001, positions), 0);
  EXPECT_GT(positions.size(), 4u);
  // The positions must rise strictly, since a repeated one would give the interpolation matrix two
  // equal rows and leave it without an inverse.
  for (std::size_t k = 1; k < positions.size(); ++k) EXPECT_GT(positions[k], positions[k - 1]);
  for (PCURVE*& s : segments) free_pcurve(&s);
}

TEST_F(PipeBrepTest, SingularInterpolationMatrixIsShown) {
  open_progress();
  const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
  // Each position gives one row of the four cubic basis values. Both 0.5 entries give 0.125,
  // 0.375, 0.375, 0.125, so the matrix is singular. Position 0 gives 1, 0, 0, 0, the first row
  // looked for in the log.
  const double repeated[4] = {0, 0.5, 0.5, 1};
  std::vector<double> inverse;
  EXPECT_EQ(invert_pipe_interpolation_matrix(4, repeated, knots, inverse), -1);
  const std::string log = progress_text();
  EXPECT_NE(log.find("Pipe primitive surface matrix inversion failed\ninput mat\n 1.000000 0.000000 0.000000 0.000000 \n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("output mat\n"), std::string::npos);
  // Distinct positions over the same knots can be inverted, so the failure above comes from the
  // repeat and not from the knots.
  const double spread[4] = {0, 1.0 / 3, 2.0 / 3, 1};
  EXPECT_EQ(invert_pipe_interpolation_matrix(4, spread, knots, inverse), 0);
}

// The facets of the pipe enclose its volume: within the facets' area
// times the facet tolerance of the exact tube's (along a B-spline the
// tube's cross-section times the centre line's length).
TEST_F(PipeBrepTest, FacettedPipesEncloseTheirVolume) {
  open_progress();
  const double tol = 0.01;
  struct Case {
    const char* name;
    std::function<std::vector<int>(Test_block&)> centre;
    double inner;
    // The exact volume for outer radius 1. It is given the block and the ids because the length of
    // a B-spline has to be measured on the curve itself.
    std::function<double(Test_block&, const std::vector<int>&)> volume;
  };
  const std::vector<Case> cases = {
      {"a line", [](Test_block& b) { return std::vector<int>{add_line(b, {0, 0, 0}, {3, 4, 12})}; }, 0,
       [](Test_block&, const std::vector<int>&) { return pi * 13; }},
      {"an arc", [](Test_block& b) { return std::vector<int>{add_arc(b, 1, 2, 10, 0.5, 2.0)}; }, 0,
       [](Test_block&, const std::vector<int>&) { return pi * 10 * 1.5; }},
      {"a hollow line", [](Test_block& b) { return std::vector<int>{add_line(b, {0, 0, 0}, {0, 10, 0})}; }, 0.5,
       [](Test_block&, const std::vector<int>&) { return pi * (1 - 0.25) * 10; }},
      {"a B-spline", [](Test_block& b) { return std::vector<int>{add_cubic(b)}; }, 0,
       [](Test_block& b, const std::vector<int>& ids) {
         double length = 0;
         EXPECT_EQ(curve_length(b.slots(), ids[0], &length), 0);
         return pi * length;
       }},
      // The swept halves' senses: the outer wall's faces out of the tube,
      // the inner wall's into its bore (turned, the volume comes out
      // negative or short by twice the bore).
      {"a hollow B-spline", [](Test_block& b) { return std::vector<int>{add_cubic(b)}; }, 0.5,
       [](Test_block& b, const std::vector<int>& ids) {
         double length = 0;
         EXPECT_EQ(curve_length(b.slots(), ids[0], &length), 0);
         return pi * (1 - 0.25) * length;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const std::vector<int> ids = c.centre(b);
    // The pipe's own tolerance is twenty times finer than the facet tolerance, so the error in the
    // volume comes mainly from the facets.
    const int pipe = add_pipe(b, ids, 1.0, c.inner, 0.0005);
    set_facet_tolerance(tol);
    ogl_fsurf r;
    init_ogl_facets(&r);
    // The flag is global and must be cleared first, or an error left by an earlier step would be
    // taken for one of this facetting.
    run_error_flag = 0;
    ASSERT_EQ(pipe_primitive_to_ogl(b.block(), pipe, &r), 0);
    EXPECT_EQ(run_error_flag, 0) << progress_text();
    ASSERT_GT(r.nfacets, 0) << progress_text();
    for (int k = 0; k < r.nfacets; ++k) ASSERT_EQ(r.facets[k].owner, 0);
    const double area = occt_checks::facet_area(r);
    const double expected = c.volume(b, ids);
    // The faces face outwards: the volume comes out positive.
    EXPECT_NEAR(occt_checks::facet_volume(r), expected, area * tol) << "area " << area;
    // The centre line is left as it was.
    for (int id : ids) EXPECT_NE(b[id].header->entity_type, GCO_UNKNOWN);
    free_ogl_facets(&r);
  }
}

TEST_F(PipeBrepTest, FacettingLeavesTheCentreLineAlone) {
  open_progress();
  set_facet_tolerance(0.05);
  Test_block b;
  // Two lines are the chain that the B-rep construction turns into pcurves in the caller's block.
  // Facetting the same chain must leave both as strings, so the pipe can be facetted without
  // altering the model.
  const std::vector<int> ids = {add_line(b, {0, 0, 0}, {10, 0, 0}), add_line(b, {10, 0, 0}, {10, 10, 0})};
  const int pipe = add_pipe(b, ids, 1.0, 0);
  ogl_fsurf r;
  init_ogl_facets(&r);
  ASSERT_EQ(pipe_primitive_to_ogl(b.block(), pipe, &r), 0);
  EXPECT_GT(r.nfacets, 0);
  for (int id : ids) EXPECT_EQ(b[id].header->entity_type, GCO_STRING);
  free_ogl_facets(&r);
}

}  // namespace
