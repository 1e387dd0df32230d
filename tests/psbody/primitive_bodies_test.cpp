// Pipe, offset, close, projection and swept primitives made as kernel
// bodies, each proved the same way: the kernel's check finds nothing, and
// the body's volume is that of the GCO B-rep the primitive's B-rep route
// builds (by the divergence theorem over its exact faces) or the exact
// volume, within 1e-6 relative.  Failed kernel constructions leave nothing
// in the kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "geometry/facets/pipe_brep.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/pipe_solids.h"
#include "psbody/geometry/primitive_solids.h"
#include "psbody/geometry/swept_solids.h"
#include "psbody/bodies/primitive_body.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/convert/swept_recognition.h"
#include "geometry/primitives/offset_solid_block.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/primitives/close_degenerate_spans.h"
#include "geometry/primitives/close_solids.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/primitive_fixtures.h"

namespace {

namespace pf = primitive_fixtures;
constexpr double pi = std::numbers::pi;

// Adds no state of its own to Psbody_test. Tests that need a new kernel for each of their cases
// call kernel_session_start inside their loops.
class PrimitiveBodies : public Psbody_test {};

using kt_centre_t = std::array<double, 3>;

// Takes the tag by value so that its address can go to the kernel routine. The failure code is
// dropped, so a deletion that fails shows only in a later count of what is live.
void delete_entity_for_test(int tag) {
  int ifail = 0;
  DELENT(&tag, &ifail);
}

// The body's volume by its mass properties at a relative accuracy of 1e-9.
double body_volume(int body) { return psb::volume_of(body, 1 - 1e-9); }

int live_bodies() { return psb::live_of_class(KERNEL_CLASS_BODY); }
// The tests use this count only as a before and after pair round a call, since a failed
// construction can leave curves or surfaces that a count of bodies would miss.
int live_entities() { return psb::live_of_class(0); }

// The oracle: a solid the check finds nothing in, of the model volume
// (converted to kernel units) within 1e-6 relative.
void expect_solid_of_volume(int body, double model_volume, const std::string& what) {
  // Puts the case's name on the failures reported below, which would otherwise point at this
  // helper for each of its callers alike.
  SCOPED_TRACE(what);
  // A fatal failure here returns from this helper only, and the calling test goes on with its next
  // statement. It keeps a zero tag from reaching the kernel queries below.
  ASSERT_GT(body, 0);
  EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SOLID);
  EXPECT_TRUE(psb::check_tokens(body).empty());
  // One kernel unit is k model units, so a volume is divided by k cubed. With k = 1000 a model
  // volume of 6000 would be expected as 6e-6, which is why the tolerance has to be relative.
  const double k = run_settings.scale;
  const double expected = model_volume / (k * k * k);
  EXPECT_NEAR(body_volume(body), expected, 1e-6 * std::fabs(expected));
}

// The volume of the GCO B-rep in slot 0 of the block, by the divergence
// theorem over its exact faces.
double brep_volume(GCO_block_struct* out) {
  // The checks in the helpers that return a volume are EXPECT and not ASSERT, because ASSERT needs
  // a void function. A failed integration is reported here and the caller still gets a number.
  double volume = 0, area = 0;
  EXPECT_TRUE(divergence_volume(out, 0, &volume, &area));
  return volume;
}

// Builds the pipe's B-rep into a block of its own, measures it and frees it, so the caller's block
// need not hold the result. The volume comes back in model units, not yet divided by the cube of
// the scale.
double pipe_brep_volume(Test_block& b, int pipe) {
  GCO_block_struct out{};
  int count = 0;
  EXPECT_EQ(create_pipe_brep(b.block(), pipe, &out, &count), 0);
  const double v = brep_volume(&out);
  free_gco_block(&out);
  return v;
}

// ---- pipes ----------------------------------------------------------------

TEST_F(PrimitiveBodies, PipesAlongALineOrAnArcAreTheKernelsOwnBodies) {
  const double r = 4;
  // The centre line is a function and not an index because each case is built in a new Test_block,
  // which exists only inside the loop.
  struct Case {
    const char* name;
    std::function<int(Test_block&)> centre_line;
    double volume;
    int faces;  // the kernel's own body: cylinder 3, torus piece 3, whole torus 1
  };
  // Each volume is the disc's area times the length of the centre line: the line from (0, 0, 0) to
  // (30, 40, 0) is 50 long, the first arc 20 * (2.25 - 0.25) = 40, the tilted one 30 * 1.5 = 45.
  const Case cases[] = {
      {"line", [](Test_block& b) { return pf::add_line(b, {0, 0, 0}, {30, 40, 0}); }, pi * r * r * 50, 3},
      {"arc", [](Test_block& b) { return pf::add_arc(b, {5, 0, 0}, 20, 0.25, 2.25); }, pi * r * r * 20 * 2.0, 3},
      {"full circle", [](Test_block& b) { return pf::add_arc(b, {0, 0, 10}, 25, 0, 2 * pi); }, pi * r * r * 25 * 2 * pi,
       1},
      {"tilted arc",
       [](Test_block& b) {
         // The nine numbers turn the arc's plane a quarter turn about x. The volume must not
         // notice, as it depends only on the radii and the angle.
         return pf::add_arc(b, {0, 0, 0}, 30, -0.5, 1.0, {1, 0, 0, 0, 0, 1, 0, -1, 0});
       },
       pi * r * r * 30 * 1.5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int pipe = pf::add_pipe(b, {c.centre_line(b)}, r);
    int body = 0;
    ASSERT_EQ(create_toroidal_pipe_body(b.block(), pipe, &body), 0);
    // The B-rep route is held to the exact volume first, so the kernel's body and the B-rep are
    // both compared with the same number.
    EXPECT_NEAR(pipe_brep_volume(b, pipe), c.volume, 1e-6 * c.volume);
    expect_solid_of_volume(body, c.volume, c.name);
    int list = 0, count = 0, ifail = 0;
    const int face_class = KERNEL_CLASS_FACE;
    // The volume alone would not tell how the body is made up. A cylinder or a piece of a torus
    // has its side and two end caps, 3 faces, while a whole torus has no ends and so 1.
    IDCOEN(&body, &face_class, &list, &count, &ifail);
    EXPECT_EQ(count, c.faces);
    // The entry gives the same body.
    int entry_body = 0;
    ASSERT_EQ(create_pipe_solid(b.block(), pipe, &entry_body), 0);
    expect_solid_of_volume(entry_body, c.volume, c.name);
  }
}

// Pipes the kernel does not build come out of their B-rep, clean and of
// its volume within 1e-6 (a three-point STRING is the line of its first
// piece).
TEST_F(PrimitiveBodies, OtherPipesTakeTheirBRepAndAreNotTriedInTheKernel) {
  struct Case {
    const char* name;
    std::function<std::vector<int>(Test_block&)> centre_line;
    // Inner radius of the pipe, 0 for a solid one. The outer radius is 4 in all cases, so a hollow
    // section has the area pi * (16 - 4).
    double inner;
    double exact;  // 0 when only the B-rep's volume is known
    double relative;
  };
  // In the string case only the 40 units up to the second point count, so the volume is that of
  // one straight piece. In the two-arc case the angles add up: 1 + 1.5 = 2.5 radians at radius 20.
  const Case cases[] = {
      {"B-spline centre line", [](Test_block& b) { return std::vector<int>{pf::add_cubic(b)}; }, 0, 0, 1e-6},
      {"three-point string",
       [](Test_block& b) { return std::vector<int>{pf::add_polyline(b, {{0, 0, 0}, {40, 0, 0}, {80, 4, 0}})}; }, 0,
       pi * 16 * 40, 1e-6},
      {"hollow line", [](Test_block& b) { return std::vector<int>{pf::add_line(b, {0, 0, 0}, {0, 0, 60})}; }, 2,
       pi * (16 - 4) * 60, 1e-6},
      // Half tubes spun along arcs, the inner ones against their surfaces.
      {"hollow arc", [](Test_block& b) { return std::vector<int>{pf::add_arc(b, {5, 0, 0}, 20, 0.25, 2.25)}; }, 2,
       pi * (16 - 4) * 20 * 2.0, 1e-6},
      {"two arcs",
       [](Test_block& b) {
         return std::vector<int>{pf::add_arc(b, {0, 0, 0}, 20, 0, 1), pf::add_arc(b, {0, 0, 0}, 20, 1, 2.5)};
       },
       0, pi * 16 * 20 * 2.5, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int pipe = pf::add_pipe(b, c.centre_line(b), 4, c.inner);
    // The saved text of the kernel is compared as a whole. Unlike a count of entities, it would
    // also show something made and replaced by something else.
    const std::string before = kernel_save_text();
    int body = 0;
    // The answer -1 means the kernel route does not take this pipe. The unchanged text that
    // follows shows that it decided so without leaving a trace in the kernel.
    EXPECT_EQ(create_toroidal_pipe_body(b.block(), pipe, &body), -1);
    EXPECT_EQ(kernel_save_text(), before);
    const double volume = pipe_brep_volume(b, pipe);
    // Skipped for the B-spline centre line, which has no exact volume here. Its body is then
    // compared with the B-rep alone.
    if (c.exact > 0) {
      EXPECT_NEAR(volume, c.exact, 1e-6 * c.exact);
    }
    ASSERT_EQ(create_pipe_solid(b.block(), pipe, &body), 0);
    EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SOLID);
    EXPECT_TRUE(psb::check_tokens(body).empty());
    const double k = run_settings.scale;
    // The same comparison as in expect_solid_of_volume, but made in model units and with the
    // case's own tolerance: the kernel's volume is multiplied by k cubed instead of the model's
    // being divided by it.
    EXPECT_NEAR(body_volume(body) * k * k * k, volume, c.relative * volume);
  }
}

TEST_F(PrimitiveBodies, AFailedKernelPipeLeavesNothingInTheKernel) {
  // Faults are set on calls 1 to `calls` of the routine, so a row with 2 makes both the first and
  // the second call fail.
  struct Fault {
    const char* routine;
    int calls, code;
  };
  const int bad = KERNEL_BAD_VALUE;
  const Fault faults[] = {{"CRCICU", 1, bad}, {"CRMINO", 1, bad}, {"SCRIBE", 1, bad}, {"CRPLSU", 1, bad},
                          {"ATTGEO", 1, bad}, {"CHCKEN", 1, bad}, {"SWIENT", 1, bad},
                          // Faults on either face the plane goes on.
                          {"CHCKEN finding", 2, KERNEL_FAULT_LOOPS_INCONSISTENT}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.routine);
    // A new session and a new progress log for each fault. Otherwise the message looked for below
    // could come from an earlier case.
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    Test_block b;
    const int pipe = pf::add_pipe(b, {pf::add_arc(b, {0, 0, 0}, 20, 0, 2)}, 3);
    // Counted after the pipe's records are added and before any fault is set, so the difference
    // measured below belongs to the one failing call.
    const int entities = live_entities();
    for (int call = 1; call <= f.calls; ++call) kernel_fault_set(f.routine, call, f.code);
    int body = 0;
    // Only a nonzero result is asked for, because the code returned may depend on which of the
    // routines failed.
    EXPECT_NE(create_toroidal_pipe_body(b.block(), pipe, &body), 0);
    // Faults go off before the count, so one that was not used up cannot reach the next case.
    kernel_faults_off();
    EXPECT_EQ(live_entities(), entities);
    // Two calls occur only in the row where the check reports a finding. That row must also leave
    // the error line in the log; the other rows are judged by the entity count alone.
    if (f.calls == 2) {
      EXPECT_NE(progress_text().find("Error in toroidal pipe creation\n"), std::string::npos);
    }
  }
}

TEST_F(PrimitiveBodies, ACylinderTheKernelRefusesIsMadeFromTheBRep) {
  Test_block b;
  const int pipe = pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {0, 30, 40})}, 3);
  // Only the first call of the cylinder routine fails. create_pipe_solid must then still succeed,
  // by way of the B-rep.
  kernel_fault_set("CRCYSO", 1, KERNEL_DEGENERATE);
  int body = 0;
  ASSERT_EQ(create_pipe_solid(b.block(), pipe, &body), 0);
  kernel_faults_off();
  // One body, the result. A second one would be something left over from the refused cylinder.
  EXPECT_EQ(live_bodies(), 1);
  const double volume = pipe_brep_volume(b, pipe);
  // The line from (0, 0, 0) to (0, 30, 40) is 50 long and the radius is 3, so the B-rep must
  // measure 9 * pi * 50 before it serves as the expected volume of the body.
  EXPECT_NEAR(volume, pi * 9 * 50, 1e-6 * volume);
  expect_solid_of_volume(body, volume, "line through the B-rep");
}

// ---- close ----------------------------------------------------------------

// A close primitive on the surface of the grid, in a block whose slot 0 is
// taken by something else.
int add_close_of(Test_block& b, const pf::Pole_grid& g) {
  pf::add_line(b, {0, 0, 0}, {1, 0, 0});
  const int surface = b.add(GCO_PSURFACE, pf::psurface_of(g), Slot_spec{0, 'm', 'g'});
  return pf::add_close(b, surface);
}

// The volume of the close primitive's B-rep, built on a block of its own.
double close_brep_volume(const pf::Pole_grid& g) {
  Test_block b;
  const int primitive = add_close_of(b, g);
  GCO_block_struct out{};
  EXPECT_EQ(create_close_brep(&b[primitive], b.block(), &out), 0);
  // If the build gave no data there is nothing to measure, and 0 is returned. The caller insists
  // on a volume above 0, so a failed build cannot pass as an expected value.
  const double v = out.gco_data ? brep_volume(&out) : 0;
  free_gco_block(&out);
  return v;
}

TEST_F(PrimitiveBodies, CloseSolidsOfTubesPatchesAndSolids) {
  const double r = 6, h = 15;
  const pf::Pole_grid tube = pf::circular_tube(r, h);
  const pf::Pole_grid patch = pf::biquadratic(20, {0, 1, 0, 2, 6, 1, 0, 2, 0});
  // The grid is kept instead of a surface because it is needed twice for the patch: once for the
  // B-rep that gives the reference volume and once for the body.
  struct Case {
    const char* name;
    pf::Pole_grid grid;
    double volume;  // exact, or 0 for the B-rep's
  };
  const Case cases[] = {
      {"tube closed in u", tube, pi * r * r * h},
      {"tube closed in v", pf::transposed(tube), pi * r * r * h},
      {"open biquadratic patch", patch, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tubes have the exact volume pi * 36 * 15 whichever parameter closes them. The patch has
    // no such formula here, so its reference is measured on its B-rep, built in a separate block.
    const double volume = c.volume > 0 ? c.volume : close_brep_volume(c.grid);
    ASSERT_GT(volume, 0);
    Test_block b;
    const int primitive = add_close_of(b, c.grid);
    int body = 0;
    ASSERT_EQ(create_close_solid(b.block(), primitive, &body), 0) << progress_text();
    expect_solid_of_volume(body, volume, c.name);
  }
  // A close of a BREPSOL is that solid.
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b, 12);
  const int primitive = pf::add_close(b, cube.solid);
  int body = 0;
  ASSERT_EQ(create_close_solid(b.block(), primitive, &body), 0);
  expect_solid_of_volume(body, 12 * 12 * 12, "cube");
  // Anything else is refused.
  Test_block other;
  const int line = pf::add_line(other, {0, 0, 0}, {1, 0, 0});
  // The close primitive itself is made without trouble on a line; it is create_close_solid that
  // turns it down, with -1.
  EXPECT_EQ(create_close_solid(other.block(), pf::add_close(other, line), &body), -1);
}

// A quadratic row of nine poles along x (knots 0 0 1 1 2 2 3 3 4 4) whose
// poles from `first` to first + 2 coincide, as the first and last row of a
// flat grid of two rows.
pf::Pole_grid collapsed_row_grid(int first) {
  // Degree 2 with nine poles gives four spans, on poles 0-2, 2-4, 4-6 and 6-8. `first` should
  // therefore be even and at most 6, so that the three equal poles are exactly one span and the
  // boundary curve has a piece of no length.
  pf::Pole_grid g;
  g.du = 2, g.dv = 1, g.ncols = 9, g.nrows = 2;
  for (double y : {0.0, 10.0})
    for (int c = 0; c < 9; ++c) {
      // Maps a pole's index to its place along x in steps of 10. With first = 4 the places are 0 1
      // 2 3 4 4 4 5 6, with first = 2 they are 0 1 2 2 2 3 4 5 6: the poles after the collapsed
      // three close up by two steps.
      const int at = c < first ? c : c <= first + 2 ? first : c - 2;
      g.poles.push_back({10.0 * at, y, 0, 1});
    }
  // Each end knot is repeated as often as the degree, not once more, so nine poles of degree 2
  // take 9 + 2 - 1 = 10 knots, and two poles of degree 1 take 2.
  g.uknots = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  g.vknots = {0, 1};
  return g;
}

TEST_F(PrimitiveBodies, ACollapsedBoundarySpanIsSpreadAlongItsRow) {
  const double x = 0.001;
  PSURFACE* s = pf::psurface_of(collapsed_row_grid(4));
  ASSERT_NE(s, nullptr);
  // The result is 1 although two rows were changed: the same span is collapsed in both and is
  // spread in both.
  EXPECT_EQ(fix_close_degenerate_segments(s, x), 1);
  // Poles 5 and 6 of both rows step 2x and 4x towards pole 7; pole 4 and
  // the others stay.
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const double expected[9] = {0, 10, 20, 30, 40, 40 + 2 * x, 40 + 4 * x, 50, 60};
    for (int c = 0; c < 9; ++c) {
      // The rows are stored relative to the surface's origin, so the origin has to be added back
      // before a pole is compared with its place in the model.
      EXPECT_NEAR(s->rows[row][c][0] + s->origin[0], expected[c], 1e-12) << c;
      EXPECT_NEAR(s->rows[row][c][1] + s->origin[1], 10.0 * row, 1e-12) << c;
    }
  }
  // Nothing collapsed any more.
  EXPECT_EQ(fix_close_degenerate_segments(s, x), 0);
  free_psurface(&s);
  // A span whose first pole is at index 2 cannot be spread.
  PSURFACE* early = pf::psurface_of(collapsed_row_grid(2));
  EXPECT_EQ(fix_close_degenerate_segments(early, x), -1);
  EXPECT_EQ(spread_collapsed_poles(early, x, 1, 0, 2), -1);
  EXPECT_EQ(spread_collapsed_poles(early, x, 1, 0, 1), -1);
  // Pole 3 is the middle one of the collapsed three and still lies at 20, so the refused calls did
  // not move it before giving up.
  EXPECT_EQ(early->rows[0][3][0] + early->origin[0], 20);
  free_psurface(&early);
}

TEST_F(PrimitiveBodies, ACloseSolidGoesOnAfterARefusedSpread) {
  Test_block b;
  const int primitive = add_close_of(b, collapsed_row_grid(2));
  int body = 0;
  // The result is not checked on purpose: the test is about the order of events in the log and not
  // about whether this patch ends as a body.
  create_close_solid(b.block(), primitive, &body);
  const std::string text = progress_text();
  // The position of the error line is kept because the next search starts from it. That search
  // would otherwise accept a tag logged before the refusal.
  const std::size_t error = text.find("Error in processing degenerate surface for close solid\n");
  ASSERT_NE(error, std::string::npos);
  // The B-rep was built and handed to the body builder after it.
  EXPECT_NE(text.find("Parasolids tag", error), std::string::npos) << text;
}

// ---- projection -------------------------------------------------------------

TEST_F(PrimitiveBodies, ProjectedFacesBecomeSolidsOfTheirPrismVolume) {
  const double w = 20, d = 30, h = 10;
  struct Case {
    const char* name;
    std::vector<pf::P3> corners;  // of a face on the plane x, y below
    pf::P3 x, y, vector;
    double volume;
  };
  // Makes (0, c, c / 2) a unit vector. It is the direction of a face that rises 15 over a depth of
  // 30, a slope of one half.
  const double c = 1 / std::sqrt(1 + 0.25);
  // A prism's volume is its base area times the height square to the plane, so the oblique vector
  // gives the same 20 * 30 * 10 = 6000 as the straight one. The face with an edge on the plane
  // rises from 0 to 15, a wedge of 600 * 15 / 2 = 4500.
  const Case cases[] = {
      {"along its normal", {{0, 0, h}, {w, 0, h}, {w, d, h}, {0, d, h}}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, w * d * h},
      {"obliquely", {{0, 0, h}, {w, 0, h}, {w, d, h}, {0, d, h}}, {1, 0, 0}, {0, 1, 0}, {0.6, 0, -0.8}, w * d * h},
      {"an edge on the plane", {{0, 0, 0}, {w, 0, 0}, {w, d, d / 2}, {0, d, d / 2}}, {1, 0, 0}, {0, c, c / 2},
       {0, 0, -1}, w * d * (d / 2) / 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block b;
    const int face = pf::add_plane_face(b, k.corners[0], k.x, k.y, {k.corners});
    const int primitive = pf::add_projection(b, face, k.vector);
    int body = 0;
    ASSERT_EQ(create_project_solid(b.block(), primitive, &body), 0) << progress_text();
    expect_solid_of_volume(body, k.volume, k.name);
  }
}

TEST_F(PrimitiveBodies, ProjectionsThatMakeNoSolidNeverReachTheKernel) {
  struct Case {
    const char* name;
    std::vector<pf::P3> corners;
    pf::P3 vector;
    const char* message;
  };
  // The first vector lies in the face's own direction along the plane z = 0 and never reaches it.
  // The second face runs from z = -5 to z = 5, so its corners lie on both sides of the plane and
  // no single direction takes them all onto it.
  const Case cases[] = {
      {"parallel", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}, {1, 0, 0}, "Projection vector and plane are parallel\n"},
      {"altered sides", {{0, 0, -5}, {10, 0, -5}, {10, 10, 5}, {0, 10, 5}}, {0, 0, -1},
       "Projection direction altered sides - invalid projection\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block b;
    const double c = 1 / std::sqrt(2.0);
    // The face's second direction must lie in the face. If the first and last corners have the
    // same z it is plain y; otherwise the side goes 10 in y and 10 in z, which is (0, c, c) at 45
    // degrees.
    const pf::P3 y = k.corners[3][2] == k.corners[0][2] ? pf::P3{0, 1, 0} : pf::P3{0, c, c};
    const int face = pf::add_plane_face(b, k.corners[0], {1, 0, 0}, y, {k.corners});
    const int primitive = pf::add_projection(b, face, k.vector);
    const std::string before = kernel_save_text();
    int body = 0;
    EXPECT_EQ(create_project_solid(b.block(), primitive, &body), -1);
    // The tag must still be 0, so that a caller who looks only at the body does not take it for a
    // result.
    EXPECT_EQ(body, 0);
    EXPECT_EQ(kernel_save_text(), before);
    EXPECT_NE(progress_text().find(k.message), std::string::npos) << progress_text();
  }
}

// ---- sweeps ---------------------------------------------------------------

kt_centre_t body_centre(int body) {
  // The centre comes back as a kernel list, read out below as three reals from position 1. The
  // accuracy is the one used by body_volume, so centres can be compared to 1e-7.
  const int n = 1, option = KERNEL_MASS_WITH_CENTRE;
  const double accuracy = 1 - 1e-9;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  kt_centre_t c{0, 0, 0};
  // On failure the origin is returned. No caller expects it: they look for x = 10 or for an angle
  // between 0.5 and 1 about the z axis, so a failed measurement shows as a mismatch.
  if (ifail != 0) return c;
  const int first = 1, three = 3;
  GTRLLI(&centre, &first, &three, c.data(), &ifail);
  // A centre is a length, so it is scaled by k once, where a volume takes k cubed.
  const double k = run_settings.scale;
  for (double& v : c) v *= k;
  return c;
}

// Each frame is an origin followed by two directions in the plane.
const std::array<double, 9> xy_frame = {0, 0, 0, 1, 0, 0, 0, 1, 0};
// The second direction is z, so the profile's plane contains the axis about which the rotational
// sweeps turn.
const std::array<double, 9> xz_frame = {0, 0, 0, 1, 0, 0, 0, 0, 1};

// The corners run counterclockwise seen from above, and the first is not repeated at the end. A
// hole is made by reversing the list, so that it runs the other way round.
std::vector<pf::P3> rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

TEST_F(PrimitiveBodies, LinearSweepsTryMethodTwoThenOneThenTheBRep) {
  struct Fault {
    const char* routine;
    int call, code;
  };
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    bool check;  // the kernel check option on
    const char* line;
  };
  const int bad = KERNEL_BAD_VALUE, loops = KERNEL_FAULT_LOOPS_INCONSISTENT;
  // A fault strikes one numbered call of a routine, so a case that must reach the B-rep needs one
  // fault for each method. The finding in method 2's check counts even with the check option off;
  // the last case turns the option on and gives method 1's check a finding as well.
  const Case cases[] = {
      {"method 2", {}, false, "Method 2 used to create PS swept solid\n"},
      {"method 1", {{"SCRIBE", 2, bad}}, false, "Method 1 used to create PS swept solid\n"},
      {"method 2's check finds a fault", {{"CHCKEN finding", 1, loops}}, false,
       "Method 1 used to create PS swept solid\n"},
      {"B-rep", {{"SCRIBE", 1, bad}, {"CRTOBY", 1, bad}}, false, "Linear sweep solid construction successful\n"},
      {"B-rep after a failed plane", {{"SCRIBE", 1, bad}, {"ATTGEO", 1, bad}}, false,
       "Linear sweep solid construction successful\n"},
      {"B-rep after a failed sweep", {{"SWEENT", 1, bad}, {"SWEENT", 2, bad}}, false,
       "Linear sweep solid construction successful\n"},
      {"both checks find faults", {{"CHCKEN finding", 1, loops}, {"CHCKEN finding", 2, loops}}, true,
       "Linear sweep solid construction successful\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    // The setting is the negative of the case's flag: 0 turns the check on.
    run_settings.parasolid.nocheck = c.check ? 0 : 1;
    Test_block b;
    const int prism = pf::add_prism(b, {{{pf::add_polygon(b, rectangle(0, 0, 20, 10))}}}, xy_frame, {0, 0, 1}, 0, 30);
    for (const Fault& f : c.faults) kernel_fault_set(f.routine, f.call, f.code);
    std::vector<int> kernel_methods;
    const int entities = live_entities();
    // The methods are called directly here, because create_ps_linear_sweep goes on to the B-rep
    // and its entities would hide what a failed method left behind. Method 1 is tried only if
    // method 2 fails, the same order as in the full route.
    if (sweep_contour_bodies(b.block(), prism, 2, kernel_methods) != 0 &&
        sweep_contour_bodies(b.block(), prism, 1, kernel_methods) != 0) {
      // Both methods failed: nothing they made is left.
      EXPECT_EQ(live_entities(), entities);
    } else {
      delete_entity_for_test(kernel_methods.at(0));
    }
    kernel_faults_off();
    // The first pass has used up the faults. A new session and setting them again gives the full
    // route the same failures at the same calls.
    kernel_session_start(KERNEL_STANDALONE);
    for (const Fault& f : c.faults) kernel_fault_set(f.routine, f.call, f.code);
    std::vector<int> bodies;
    ASSERT_EQ(create_ps_linear_sweep(b.block(), prism, bodies), 0) << progress_text();
    kernel_faults_off();
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << "[" << progress_text() << "]";
    ASSERT_EQ(bodies.size(), 1u);
    // A single live body shows that a method that failed on the way took its own bodies with it.
    EXPECT_EQ(live_bodies(), 1);
    expect_solid_of_volume(bodies[0], 20 * 10 * 30, c.name);
  }
}

TEST_F(PrimitiveBodies, SweepsStartWhereTheirStartValueSays) {
  struct Case {
    const char* name;
    double start, end;
    double centre_z;
  };
  // The threshold lies between 0.9e-4 and 2e-4. A start below it still shortens the sweep but does
  // not move it: the prism runs from 0 to 30 - 0.9e-4, with its centre at 14.999955. Moved, the
  // centre would be at 15.000045, far more than 1e-7 away.
  const Case cases[] = {
      {"start 0", 0, 30, 15},
      {"start below the threshold: not moved", 0.9e-4, 30, (30 - 0.9e-4) / 2},
      {"start above it", 2e-4, 30, (30 + 2e-4) / 2},
      {"negative start", -10, 20, 5},
  };
  for (int method : {2, 1})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(method);
      Test_block b;
      const int prism =
          pf::add_prism(b, {{{pf::add_polygon(b, rectangle(0, 0, 20, 10))}}}, xy_frame, {0, 0, 1}, c.start, c.end);
      std::vector<int> bodies;
      ASSERT_EQ(sweep_contour_bodies(b.block(), prism, method, bodies), 0);
      ASSERT_EQ(bodies.size(), 1u);
      // The volume is the same whether the prism was moved or not, 200 times the length, so it is
      // the centre below that tells the two apart.
      expect_solid_of_volume(bodies[0], 200 * (c.end - c.start), c.name);
      const kt_centre_t centre = body_centre(bodies[0]);
      EXPECT_NEAR(centre[0], 10, 1e-7);
      EXPECT_NEAR(centre[2], c.centre_z, 1e-7);
    }
}

TEST_F(PrimitiveBodies, TwoDomainsAreRefusedByMethodTwoAndBuiltByMethodOne) {
  Test_block b;
  std::vector<pf::P3> hole = rectangle(5, 3, 12, 7);
  std::reverse(hole.begin(), hole.end());
  // Both polygons are domains of the same contour, the outer one first. Two contours would be two
  // separate bodies.
  const int prism = pf::add_prism(b, {{{pf::add_polygon(b, rectangle(0, 0, 20, 10)), pf::add_polygon(b, hole)}}},
                                  xy_frame, {0, 0, 1}, 0, 30);
  const int entities = live_entities();
  std::vector<int> bodies;
  // The refusal leaves `bodies` empty, which is why the same vector can go to the full route below
  // and must then hold exactly one.
  EXPECT_EQ(sweep_contour_bodies(b.block(), prism, 2, bodies), -1);
  EXPECT_EQ(live_entities(), entities);
  ASSERT_EQ(create_ps_linear_sweep(b.block(), prism, bodies), 0);
  EXPECT_NE(progress_text().find("Method 1 used to create PS swept solid\n"), std::string::npos);
  ASSERT_EQ(bodies.size(), 1u);
  // The hole is 7 by 4, so the section is 200 - 28 = 172 and the volume 172 * 30 = 5160.
  expect_solid_of_volume(bodies[0], (200 - 7 * 4) * 30, "with a hole");
}

TEST_F(PrimitiveBodies, AFailedContourFailsTheMethodAndItsBodiesGo) {
  Test_block b;
  const int prism = pf::add_prism(b,
                                  {{{pf::add_polygon(b, rectangle(0, 0, 20, 10))}},
                                   {{pf::add_polygon(b, rectangle(30, 0, 40, 10))}}},
                                  xy_frame, {0, 0, 1}, 0, 30);
  const int entities = live_entities();
  // The second contour's sweep fails: the first contour's body goes too.
  kernel_fault_set("SWEENT", 2, KERNEL_BAD_VALUE);
  std::vector<int> bodies;
  // The kernel's own code comes back here, unlike the -1 for a contour the method does not take.
  EXPECT_EQ(sweep_contour_bodies(b.block(), prism, 2, bodies), KERNEL_BAD_VALUE);
  kernel_faults_off();
  EXPECT_TRUE(bodies.empty());
  EXPECT_EQ(live_entities(), entities);
  // The same prism goes through once the fault is off, so the failed attempt left the block's
  // records fit for use.
  ASSERT_EQ(sweep_contour_bodies(b.block(), prism, 2, bodies), 0);
  ASSERT_EQ(bodies.size(), 2u);
  // Bodies come in the order of the contours. The first rectangle is 20 by 10 and the second 10 by
  // 10, so the first body has twice the 3000 of the second.
  for (int body : bodies) expect_solid_of_volume(body, 10 * 10 * 30 * (body == bodies[0] ? 2 : 1), "two contours");
}

TEST_F(PrimitiveBodies, ASelfIntersectingContourIsNamed) {
  struct Case {
    const char* name;
    std::vector<pf::P3> corners;
    int fault;  // a SCRIBE failure forced on the second curve, 0 none
  };
  // In the bow tie the sides from (0, 0) to (10, 10) and from (10, 0) to (0, 10) cross at (5, 5).
  // The straight sides of a rectangle cannot cross themselves, so the second case forces the
  // kernel's code for that.
  const Case cases[] = {
      {"bow tie", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, 0},
      {"piece crossing itself", rectangle(0, 0, 10, 10), KERNEL_SCRIBE_CROSSES_ITSELF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    Test_block b;
    const int prism = pf::add_prism(b, {{{pf::add_polygon(b, c.corners)}}}, xy_frame, {0, 0, 1}, 0, 5);
    const int entities = live_entities();
    if (c.fault != 0) kernel_fault_set("SCRIBE", 2, c.fault);
    std::vector<int> bodies;
    EXPECT_NE(sweep_contour_bodies(b.block(), prism, 2, bodies), 0);
    kernel_faults_off();
    EXPECT_NE(progress_text().find("Error - contour self intersects\n"), std::string::npos) << progress_text();
    EXPECT_EQ(live_entities(), entities);
  }
}

TEST_F(PrimitiveBodies, RotationalSweepsOfClosedAndOpenProfiles) {
  const double r0 = 10, r1 = 20, h = 5;
  struct Case {
    const char* name;
    bool open;
    double a1, a2;
    int method;
    double volume;
    double centre_angle;  // of the body's centre about the axis (closed profiles)
    double from = 0;      // where an open profile starts and ends off the axis
  };
  // A ring sector has the volume angle / 2 * (r1^2 - r0^2) * h; from 0.5 to 1.5 that is 0.5 * 300
  // * 5 = 750. The open profiles give r1^2 alone, even those that start at r0, because closing
  // them against the axis fills the part inside. Their centre is not checked, marked by -1.
  const Case cases[] = {
      {"quarter turn, method 2", false, 0, pi / 2, 2, pi / 4 * (r1 * r1 - r0 * r0) * h, pi / 4},
      {"quarter turn, method 1", false, 0, pi / 2, 1, pi / 4 * (r1 * r1 - r0 * r0) * h, pi / 4},
      {"started at 0.5", false, 0.5, 1.5, 2, 0.5 * (r1 * r1 - r0 * r0) * h, 1.0},
      {"open profile, whole turn", true, 0, 2 * pi, 2, pi * r1 * r1 * h, -1},
      {"open profile, half turn, method 1", true, 0, pi, 1, pi / 2 * r1 * r1 * h, -1},
      {"open profile off the axis, method 1", true, 0, pi / 2, 1, pi / 4 * r1 * r1 * h, -1, r0},
      {"open profile off the axis, method 2", true, 0, pi / 2, 2, pi / 4 * r1 * r1 * h, -1, r0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    pf::Contour_solid profile;
    if (c.open) {
      // With the profile marked as not closed, the three lines may leave out the side along the
      // axis.
      profile.closed = 0;
      // Closed against the axis by the lines the contour body adds.
      profile.domains = {{pf::add_line(b, {c.from, 0, 0}, {r1, 0, 0}), pf::add_line(b, {r1, 0, 0}, {r1, 0, h}),
                          pf::add_line(b, {r1, 0, h}, {c.from, 0, h})}};
    } else {
      profile.domains = {pf::add_polygon(b, {{r0, 0, 0}, {r1, 0, 0}, {r1, 0, h}, {r0, 0, h}})};
    }
    const int vase = pf::add_vase(b, {profile}, xz_frame, {0, 0, 0}, {0, 0, 1}, c.a1, c.a2);
    std::vector<int> bodies;
    ASSERT_EQ(swing_contour_bodies(b.block(), vase, c.method, bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(live_bodies(), 1);
    expect_solid_of_volume(bodies[0], c.volume, c.name);
    // The centre of a sector lies at its middle angle: turning from 0.5 to 1.5 puts it at 1.0.
    // This catches a sweep of the right size that starts in the wrong place.
    if (c.centre_angle >= 0) {
      const kt_centre_t centre = body_centre(bodies[0]);
      EXPECT_NEAR(std::atan2(centre[1], centre[0]), c.centre_angle, 1e-7);
    }
    // The session is not restarted in this loop, so the body has to go or the next case would
    // count two.
    delete_entity_for_test(bodies[0]);
  }
}

TEST_F(PrimitiveBodies, ARotationThatMovesNothingSwingsFromTheProfile) {
  Test_block b;
  const int vase = pf::add_vase(b, {{{pf::add_polygon(b, {{10, 0, 0}, {20, 0, 0}, {20, 0, 5}, {10, 0, 5}})}}},
                                xz_frame, {0, 0, 0}, {0, 0, 1}, 0.5, 1.5);
  // The kernel's answer that the rotation is an identity is not treated as a failure. The sweep
  // goes on from the profile where it stands.
  kernel_fault_set("CREROT", 1, KERNEL_IDENTITY_ROTATION);
  std::vector<int> bodies;
  ASSERT_EQ(swing_contour_bodies(b.block(), vase, 2, bodies), 0);
  kernel_faults_off();
  ASSERT_EQ(bodies.size(), 1u);
  const kt_centre_t centre = body_centre(bodies[0]);
  // The swing still turns through 1 radian, but from 0 instead of 0.5, so its centre is at 0.5 and
  // not at 1.0. The volume is not changed by this.
  EXPECT_NEAR(std::atan2(centre[1], centre[0]), 0.5, 1e-7);
  expect_solid_of_volume(bodies[0], 0.5 * 300 * 5, "unrotated");
}

// A profile of three lines and a cubic B-spline (one Bezier span) in the xz
// plane, off the z axis: the kernel swings no B-curve.  The pieces as
// Bezier control points (x, z) in order round the profile.
const std::vector<std::vector<std::array<double, 2>>> bcurve_profile = {
    {{10, 0}, {20, 0}}, {{20, 0}, {20, 5}}, {{20, 5}, {17, 7}, {13, 4}, {10, 5}}, {{10, 5}, {10, 0}}};

std::vector<int> profile_with_a_bcurve(Test_block& b) {
  std::vector<std::vector<double>> poles;
  // Each control point becomes a homogeneous pole (x, y, z, weight) with y = 0 and weight 1. Four
  // poles of degree 3 take the six knots given below.
  for (const auto& p : bcurve_profile[2]) poles.push_back({p[0], 0, p[1], 1});
  PCURVE* cubic = curve_fixtures::nurbs_pcurve(3, poles, {0, 0, 0, 1, 1, 1});
  std::vector<int> curves;
  // A piece of two points becomes a line, and a longer one is taken to be the cubic made above.
  // This holds for one curved piece only: a second one in the table would need a curve of its own.
  for (const auto& piece : bcurve_profile)
    curves.push_back(piece.size() == 2 ? pf::add_line(b, {piece[0][0], 0, piece[0][1]}, {piece[1][0], 0, piece[1][1]})
                                       : b.add(GCO_PCURVE, cubic, Slot_spec{0, 'm', 'g'}));
  return curves;
}

// The volume a closed profile of Bezier pieces in the xz plane sweeps
// turning by `angle` about the z axis (Pappus): the angle times the moment
// of its area about the axis, the integral of x^2 / 2 dz round it, by
// Gauss-Legendre quadrature exact for these polynomials.
double swung_volume(const std::vector<std::vector<std::array<double, 2>>>& pieces, double angle) {
  // Five points are exact up to degree 9. On a cubic piece x^2 has degree 6 and the derivative of
  // z degree 2, together 8, so the result has only rounding error. Pieces of degree 4 would reach
  // 11 and need more points.
  const double nodes[5] = {-0.906179845938664, -0.538469310105683, 0, 0.538469310105683, 0.906179845938664};
  const double weights[5] = {0.236926885056189, 0.478628670499366, 0.568888888888889, 0.478628670499366,
                             0.236926885056189};
  double moment = 0;
  for (const auto& piece : pieces)
    for (int k = 0; k < 5; ++k) {
      // Takes the node from the range -1 to 1 to the range 0 to 1 of a Bezier piece. The factor
      // 0.5 in the sum below belongs to the same change of range.
      const double t = 0.5 * (nodes[k] + 1);
      // De Casteljau down to the last two points: their difference is the
      // derivative over the degree.
      std::vector<std::array<double, 2>> p = piece;
      for (std::size_t n = p.size(); n > 2; --n)
        for (std::size_t i = 0; i + 1 < n; ++i)
          for (int j = 0; j < 2; ++j) p[i][j] += t * (p[i + 1][j] - p[i][j]);
      const double x = p[0][0] + t * (p[1][0] - p[0][0]);
      // The degree is one less than the number of control points: 3 for the cubic, 1 for a line,
      // whose two points are used as they are.
      const double dz = static_cast<double>(piece.size() - 1) * (p[1][1] - p[0][1]);
      // For the rectangle from x = 10 to 20 and 5 high, the outer side adds 20^2 / 2 * 5 = 1000,
      // the inner one, run downwards, takes away 10^2 / 2 * 5 = 250, and the level sides add
      // nothing as z does not change. That leaves 750.
      moment += 0.5 * weights[k] * x * x / 2 * dz;
    }
  // The sign of the sum follows the direction in which the profile is run round, so only its size
  // counts.
  return angle * std::fabs(moment);
}

TEST_F(PrimitiveBodies, RotationalSweepsFallBackToTheirBRep) {
  struct Case {
    const char* name;
    bool bcurve;
    int faults;       // SWIENT calls forced to fail
    bool falls_back;  // the B-rep route builds the body
  };
  const std::vector<std::vector<std::array<double, 2>>> rectangle_profile = {
      {{10, 0}, {20, 0}}, {{20, 0}, {20, 5}}, {{20, 5}, {10, 5}}, {{10, 5}, {10, 0}}};
  // Tests the quadrature itself before it serves as a reference: 750 times a quarter turn must
  // equal the ring formula.
  EXPECT_NEAR(swung_volume(rectangle_profile, pi / 2), pi / 4 * (20 * 20 - 10 * 10) * 5, 1e-9);
  // The kernel's swing takes a B-curve of the profile's plane itself; only
  // when both of its methods fail does the sweep go the B-rep way.
  for (const Case& c : {Case{"both swings failed", false, 2, true}, Case{"a B-curve in the profile", true, 0, false},
                        Case{"both swings of a B-curve failed", true, 2, true}}) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    Test_block b;
    const std::vector<int> curves =
        c.bcurve ? profile_with_a_bcurve(b) : pf::add_polygon(b, {{10, 0, 0}, {20, 0, 0}, {20, 0, 5}, {10, 0, 5}});
    const int vase = pf::add_vase(b, {{{curves}}}, xz_frame, {0, 0, 0}, {0, 0, 1}, 0, pi / 2);
    // Two faults are one for each of the kernel's methods. With none set, the B-curve profile must
    // get through method 2.
    for (int call = 1; call <= c.faults; ++call) kernel_fault_set("SWIENT", call, KERNEL_BAD_VALUE);
    std::vector<int> bodies;
    ASSERT_EQ(create_ps_rotational_sweep(b.block(), vase, bodies), 0) << progress_text();
    kernel_faults_off();
    // Comparing two truth values checks both directions: the failure line must be there when the
    // sweep falls back and must be absent when it does not.
    EXPECT_EQ(progress_text().find("Failure to create PS swept solid\n") != std::string::npos, c.falls_back);
    EXPECT_EQ(progress_text().find("Rotational sweep solid construction successful\n") != std::string::npos,
              c.falls_back);
    EXPECT_EQ(progress_text().find("Method 2 used to create PS swept solid\n") != std::string::npos, !c.falls_back);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(live_bodies(), 1);
    expect_solid_of_volume(bodies[0], swung_volume(c.bcurve ? bcurve_profile : rectangle_profile, pi / 2), c.name);
  }
}

// ---- offsets ----------------------------------------------------------------

int add_psurface(Test_block& b, const pf::Pole_grid& g) {
  // A line takes slot 0, so that the surface under test is not the first entry of the block.
  pf::add_line(b, {0, 0, 0}, {1, 0, 0});
  return b.add(GCO_PSURFACE, pf::psurface_of(g), Slot_spec{0, 'm', 'g'});
}

TEST_F(PrimitiveBodies, OffsetsOfFlatBasesAreSlabsOfTheirArea) {
  // Both distances are on the same side of the base, so the slab does not contain the base itself.
  // Its thickness is 3.5 - 1 = 2.5, which gives 500 for the patch and 172 * 2.5 = 430 for the face
  // with a hole.
  const double d1 = 1, d2 = 3.5;
  std::vector<pf::P3> hole = rectangle(5, 3, 12, 7);
  std::reverse(hole.begin(), hole.end());
  struct Case {
    const char* name;
    std::function<int(Test_block&)> base;
    double area;
  };
  const Case cases[] = {
      {"flat psurface", [](Test_block& b) { return add_psurface(b, pf::flat_patch(20, 10)); }, 200},
      {"face with a hole",
       [&](Test_block& b) { return pf::add_plane_face(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {rectangle(0, 0, 20, 10), hole}); },
       200 - 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int primitive = pf::add_offset(b, c.base(b), d1, d2);
    int body = 0;
    ASSERT_EQ(create_offset_face_solid(b.block(), primitive, &body), 0) << progress_text();
    expect_solid_of_volume(body, c.area * (d2 - d1), c.name);
    EXPECT_EQ(progress_text().find("retry with relaxed tolerance"), std::string::npos);
  }
}

TEST_F(PrimitiveBodies, AFaceBaseWhoseBodyFailsIsBuiltOnceMoreAtTwentyTimesTheTolerance) {
  progress_switches.info = 1;
  open_progress();
  Test_block b;
  const int face = pf::add_plane_face(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {rectangle(0, 0, 20, 10)});
  const int primitive = pf::add_offset(b, face, 1, 2);
  // Only the first call fails, so the second pass can succeed, and its success is what the test
  // asks for.
  kernel_fault_set("CRTOBY", 1, KERNEL_BAD_VALUE);
  int body = 0;
  ASSERT_EQ(create_offset_face_solid(b.block(), primitive, &body), 0) << progress_text();
  kernel_faults_off();
  const std::string text = progress_text();
  const std::size_t retry = text.find("Offset face solid creation - retry with relaxed tolerance\n");
  ASSERT_NE(retry, std::string::npos) << text;
  // The search goes on just after the first hit, so the two checks together mean that the line was
  // logged exactly once.
  EXPECT_EQ(text.find("Offset face solid creation - retry with relaxed tolerance\n", retry + 1), std::string::npos);
  expect_solid_of_volume(body, 200, "second pass");
  // A psurface base (curved both ways, so no sweep) is not retried.
  Test_block p;
  const int flat = pf::add_offset(p, add_psurface(p, pf::biquadratic(20, {0, 1, 0, 1, 3, 1, 0, 1, 0})), 1, 2);
  // A new log, because the first half of the test has already written the retry line that must be
  // absent here.
  open_progress();
  kernel_fault_set("CRTOBY", 1, KERNEL_BAD_VALUE);
  EXPECT_NE(create_offset_face_solid(p.block(), flat, &body), 0);
  kernel_faults_off();
  EXPECT_EQ(progress_text().find("retry with relaxed"), std::string::npos);
}

TEST_F(PrimitiveBodies, OffsetsOfSweptPsurfacesAreTheKernelsSweeps) {
  // The offsets of the quarter cylinder have the radii 11 and 13, so the volume is pi / 2 * (169 -
  // 121) * 20 / 2, about 754.
  const double r = 10, h = 20, d1 = 1, d2 = 3, theta = pi / 2;
  const double volume = theta * ((r + d2) * (r + d2) - (r + d1) * (r + d1)) * h / 2;
  // The quarter cylinder with its normal inwards: u runs back.
  pf::Pole_grid inwards = pf::quarter_cylinder(r, h);
  // Swapping the first and last of the three poles in each row reverses the direction of u while
  // the arc stays the same. The normal turns over, and with it the side on which the offset lies.
  for (int row = 0; row < inwards.nrows; ++row) std::swap(inwards.at(row, 0), inwards.at(row, 2));
  // With the normal inwards the radii are 10 - 1 = 9 and 10 - 3 = 7, so the nearer offset is now
  // the outer one: 81 - 49 = 32 in place of 48.
  const double inner_volume = theta * ((r - d1) * (r - d1) - (r - d2) * (r - d2)) * h / 2;
  struct Case {
    const char* name;
    pf::Pole_grid grid;
    double volume;
  };
  for (const Case& c : {Case{"tabulated cylinder", pf::quarter_cylinder(r, h), volume},
                        Case{"tabulated cylinder, normal inwards", inwards, inner_volume}}) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    Test_block b;
    const int primitive = pf::add_offset(b, add_psurface(b, c.grid), d1, d2);
    int body = 0;
    ASSERT_EQ(create_offset_swept_solid(b.block(), primitive, &body), 0) << progress_text();
    EXPECT_NE(progress_text().find("Offset surface solid created as linear swept solid\n"), std::string::npos);
    expect_solid_of_volume(body, c.volume, c.name);
    EXPECT_EQ(live_bodies(), 1);
  }
  {
    SCOPED_TRACE("surface of revolution");
    Test_block b;
    const int surface = add_psurface(b, pf::quarter_cylinder(r, h));
    const int primitive = pf::add_offset(b, surface, d1, d2);
    SREVOLUTION* srev = nullptr;
    // The same quarter cylinder is read as a surface of revolution and handed to the rotational
    // route directly, so it must give the same volume as the linear sweep.
    ASSERT_EQ(psurface_to_srevolution(static_cast<PSURFACE*>(b[surface].entity), &srev, 5e-6), 0);
    int body = 0;
    ASSERT_EQ(offset_srev_to_rotational_sweep(b.block(), primitive, srev, 1, &body), 0) << progress_text();
    free_srevolution(&srev);
    EXPECT_NE(progress_text().find("Offset surface solid created as rotational swept solid\n"), std::string::npos);
    expect_solid_of_volume(body, volume, "srev");
  }
  {
    SCOPED_TRACE("inner radius below zero");
    Test_block b;
    const int surface = add_psurface(b, pf::quarter_cylinder(r, h));
    // With a radius of 10 the offsets -12 and -11 would give the radii -2 and -1, for which there
    // is no arc to sweep.
    const int primitive = pf::add_offset(b, surface, -12, -11);
    TCYLINDER* tcyl = nullptr;
    ASSERT_EQ(psurface_to_tcylinder(static_cast<PSURFACE*>(b[surface].entity), &tcyl, 5e-6), 0);
    const std::string before = kernel_save_text();
    // Opened after the surface has been recognised, so that the empty log asked for below speaks
    // for the refused call alone.
    open_progress();
    int body = 0;
    EXPECT_EQ(offset_tcyl_to_linear_sweep(b.block(), primitive, tcyl, 1, &body), -1);
    // Refused silently, before any sweep was tried.
    EXPECT_EQ(progress_text(), "");
    free_tcylinder(&tcyl);
    EXPECT_EQ(body, 0);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

// ---- offset repairs -----------------------------------------------------------

// A flat triangle (0, 0), (20, 0)... as a biquadratic patch whose first row
// collapses into its first corner: x = 20 u v, y = 20 v.
pf::Pole_grid collapsed_triangle() {
  pf::Pole_grid g;
  g.du = g.dv = 2, g.ncols = g.nrows = 3;
  // The rows of poles are three times (0, 0), then x = 0, 5, 10 at y = 10, then x = 0, 10, 20 at y
  // = 20. The result is the triangle (0, 0), (0, 20), (20, 20) with the area 200.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.poles.push_back({20.0 * c * r / 4.0, 20.0 * r / 2.0, 0, 1});
  g.uknots = g.vknots = {0, 0, 1, 1};
  return g;
}

int live_of_type(const GCO_block_struct& out, int type) {
  int n = 0;
  // Goes through all slots and leaves out those without a header or an entity, since num_ents
  // alone does not tell how many are in use.
  for (int i = 0; i < out.num_ents; ++i)
    if (out.gco_data[i].header && out.gco_data[i].entity && out.gco_data[i].header->entity_type == type) ++n;
  return n;
}

TEST_F(PrimitiveBodies, ShortEdgesOfACollapsedSideGoWithTheThinFaceTheyLeave) {
  Test_block b;
  const int primitive = pf::add_offset(b, add_psurface(b, collapsed_triangle()), 0.5, 1.5);
  GCO_block_struct out{};
  ASSERT_EQ(build_offset_solid_block(b.block(), primitive, 5e-6, &out), 0);
  // The counts are those of a box. The collapsed row still has its own side face, with two edges
  // of no length.
  ASSERT_EQ(live_of_type(out, GCO_FACE), 6);
  ASSERT_EQ(live_of_type(out, GCO_EDGE), 12);
  // Turned on only after the solid is built, so the journal holds what the cleaning does and
  // nothing of the construction.
  set_entity_change_journal(true);
  EXPECT_EQ(delete_short_edges_thin_check(&out, 0, 1e-4), 0);
  // The two collapsed row edges, then the side face between them with one
  // of its two coincident joining edges.
  EXPECT_EQ(live_of_type(out, GCO_FACE), 5);
  EXPECT_EQ(live_of_type(out, GCO_EDGE), 9);
  // The counts still fit a closed solid by Euler's formula: 8 - 12 + 6 = 2 before and 6 - 9 + 5 =
  // 2 after. A change to the cleaning must keep this sum.
  EXPECT_EQ(live_of_type(out, GCO_VERTEX), 6);
  ASSERT_EQ(entity_change_journal().size(), 4u);
  // A curve is listed before its edge and a surface before its face. Three edges go but only one
  // is listed, so the journal is no count of all that was removed.
  const int types[4] = {GCO_STRING, GCO_EDGE, GCO_PSURFACE, GCO_FACE};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(entity_change_journal()[static_cast<std::size_t>(k)].type, types[k]) << k;
    EXPECT_EQ(entity_change_journal()[static_cast<std::size_t>(k)].kind, 2) << k;
  }
  // The journal's switch outlives this test, so it is turned off again here.
  set_entity_change_journal(false);
  const Primitive_solid_check check = check_primitive_solid(&out, 0, {});
  EXPECT_EQ(check.validity, 0) << check.validity_lines;
  EXPECT_TRUE(check.faults.empty());
  // Nothing is left to clean.
  EXPECT_EQ(remove_thin_faces_of_solid(&out, 0, 1e-4), 0);
  EXPECT_EQ(live_of_type(out, GCO_FACE), 5);
  free_gco_block(&out);
}

TEST_F(PrimitiveBodies, AnOffsetOfACollapsedPsurfaceIsCleanedIntoABody) {
  // The cleaned B-rep's volume, built on a block of its own.
  double volume = 0;
  {
    Test_block b;
    const int primitive = pf::add_offset(b, add_psurface(b, collapsed_triangle()), 0.5, 1.5);
    GCO_block_struct out{};
    ASSERT_EQ(build_offset_solid_block(b.block(), primitive, 5e-6, &out), 0);
    // The same two steps, short edges first and then thin faces, with the same tolerance as in the
    // test above. The results are not checked here, as the volume is.
    delete_short_edges_thin_check(&out, 0, 1e-4);
    remove_thin_faces_of_solid(&out, 0, 1e-4);
    volume = brep_volume(&out);
    free_gco_block(&out);
  }
  // The triangle's area of 200 times the thickness 1.5 - 0.5 = 1. The bound is wide because it
  // only guards the reference against gross error; the body is held to the measured volume within
  // 1e-6.
  EXPECT_NEAR(volume, 200, 1);
  Test_block b;
  const int primitive = pf::add_offset(b, add_psurface(b, collapsed_triangle()), 0.5, 1.5);
  int body = 0;
  ASSERT_EQ(create_offset_face_solid(b.block(), primitive, &body), 0) << progress_text();
  expect_solid_of_volume(body, volume, "collapsed triangle");
}

TEST_F(PrimitiveBodies, ClosedEdgesAndLongEdgesAreNotShort) {
  set_entity_change_journal(true);
  Test_block b;
  // The rims of a cylinder are closed edges: their ends coincide, so a test of the distance
  // between the ends alone would take them for short ones and delete them.
  const Brep_fixture_ids cylinder = add_capped_cylinder_brep(b, 2.0);
  const int edges = live_of_type(*b.block(), GCO_EDGE), faces = live_of_type(*b.block(), GCO_FACE);
  EXPECT_EQ(delete_short_edges_thin_check(b.block(), cylinder.solid, 1e-4), 0);
  EXPECT_EQ(live_of_type(*b.block(), GCO_EDGE), edges);
  EXPECT_EQ(live_of_type(*b.block(), GCO_FACE), faces);
  // Unchanged counts could hide a removal made good by an addition. The empty journal rules out
  // the removals it records.
  EXPECT_TRUE(entity_change_journal().empty());
  set_entity_change_journal(false);
  // With the journal off nothing is recorded.
  trace_entity_change(1, 2, 2, GCO_EDGE);
  EXPECT_TRUE(entity_change_journal().empty());
}

}  // namespace
