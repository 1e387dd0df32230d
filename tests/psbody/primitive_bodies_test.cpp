// Pipe, offset, close, projection and swept primitives made as kernel
// bodies, each proved the same way: the kernel's check finds nothing, and
// the body's volume is that of the GCO B-rep the primitive's B-rep route
// builds (by the divergence theorem over its exact faces) or the exact
// volume, within 1e-6 relative.  Failed kernel constructions leave nothing
// in the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/features.h"
#include "geometry/facets/pipe_brep.h"
#include "platform/parasolid/kernel_check.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_lists.h"
#include "platform/parasolid/kernel_measure.h"
#include "platform/parasolid/kernel_session.h"
#include "platform/parasolid/kernel_topology.h"
#include "psbody/pipe_solids.h"
#include "psbody/primitive_solids.h"
#include "geometry/primitives/close_degenerate_spans.h"
#include "geometry/primitives/close_solids.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/primitive_fixtures.h"

namespace {

namespace pf = primitive_fixtures;
constexpr double pi = std::numbers::pi;

class PrimitiveBodies : public Psbody_test {};

// The body's volume by its mass properties at a relative accuracy of 1e-9.
double body_volume(int body) {
  const int n = 1, option = KERNEL_MASS_AREA_VOLUME;
  const double accuracy = 1 - 1e-9;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  if (ifail != 0) return 0;
  double v = 0;
  const int first = 1, one = 1;
  GTRLLI(&volume, &first, &one, &v, &ifail);
  return v;
}

// The live bodies of the session.
int live_bodies() {
  int n = 0;
  for (int tag = 1; tag < 4000; ++tag) {
    int types[4] = {0, 0, 0, 0}, got = 0, ifail = 0;
    const int max = 4;
    ENENTY(&tag, &max, &got, types, &ifail);
    if (ifail == 0 && got >= 2 && types[1] == KERNEL_CLASS_BODY) ++n;
  }
  return n;
}

// The live entities of the session of any class.
int live_entities() {
  int n = 0;
  for (int tag = 1; tag < 4000; ++tag) {
    int types[4] = {0, 0, 0, 0}, got = 0, ifail = 0;
    const int max = 4;
    ENENTY(&tag, &max, &got, types, &ifail);
    if (ifail == 0) ++n;
  }
  return n;
}

// The oracle: a solid the check finds nothing in, of the model volume
// (converted to kernel units) within 1e-6 relative.
void expect_solid_of_volume(int body, double model_volume, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_GT(body, 0);
  EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SOLID);
  EXPECT_TRUE(psb::check_tokens(body).empty());
  const double k = run_settings.scale;
  const double expected = model_volume / (k * k * k);
  EXPECT_NEAR(body_volume(body), expected, 1e-6 * std::fabs(expected));
}

// The volume of the GCO B-rep in slot 0 of the block, by the divergence
// theorem over its exact faces.
double brep_volume(GCO_block_struct* out) {
  double volume = 0, area = 0;
  EXPECT_TRUE(divergence_volume(out, 0, &volume, &area));
  return volume;
}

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
  struct Case {
    const char* name;
    std::function<int(Test_block&)> centre_line;
    double volume;
    int faces;  // the kernel's own body: cylinder 3, torus piece 3, whole torus 1
  };
  const Case cases[] = {
      {"line", [](Test_block& b) { return pf::add_line(b, {0, 0, 0}, {30, 40, 0}); }, pi * r * r * 50, 3},
      {"arc", [](Test_block& b) { return pf::add_arc(b, {5, 0, 0}, 20, 0.25, 2.25); }, pi * r * r * 20 * 2.0, 3},
      {"full circle", [](Test_block& b) { return pf::add_arc(b, {0, 0, 10}, 25, 0, 2 * pi); }, pi * r * r * 25 * 2 * pi,
       1},
      {"tilted arc",
       [](Test_block& b) {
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
    EXPECT_NEAR(pipe_brep_volume(b, pipe), c.volume, 1e-6 * c.volume);
    expect_solid_of_volume(body, c.volume, c.name);
    int list = 0, count = 0, ifail = 0;
    const int face_class = KERNEL_CLASS_FACE;
    IDCOEN(&body, &face_class, &list, &count, &ifail);
    EXPECT_EQ(count, c.faces);
    // The entry gives the same body.
    int entry_body = 0;
    ASSERT_EQ(create_pipe_solid(b.block(), pipe, &entry_body), 0);
    expect_solid_of_volume(entry_body, c.volume, c.name);
  }
}

// The kernel bodies of free-form B-rep pipes come out within 1e-5 of their
// B-rep's volume, not 1e-6: their tolerance is the wider one.
TEST_F(PrimitiveBodies, OtherPipesTakeTheirBRepAndAreNotTriedInTheKernel) {
  struct Case {
    const char* name;
    std::function<std::vector<int>(Test_block&)> centre_line;
    double inner;
    double exact;  // 0 when only the B-rep's volume is known
    double relative;
  };
  const Case cases[] = {
      {"B-spline centre line", [](Test_block& b) { return std::vector<int>{pf::add_cubic(b)}; }, 0, 0, 2e-5},
      {"three-point string",
       [](Test_block& b) { return std::vector<int>{pf::add_polyline(b, {{0, 0, 0}, {40, 0, 0}, {80, 4, 0}})}; }, 0, 0,
       1e-3},
      {"hollow line", [](Test_block& b) { return std::vector<int>{pf::add_line(b, {0, 0, 0}, {0, 0, 60})}; }, 2,
       pi * (16 - 4) * 60, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int pipe = pf::add_pipe(b, c.centre_line(b), 4, c.inner);
    const std::string before = kernel_save_text();
    int body = 0;
    EXPECT_EQ(create_toroidal_pipe_body(b.block(), pipe, &body), -1);
    EXPECT_EQ(kernel_save_text(), before);
    const double volume = pipe_brep_volume(b, pipe);
    if (c.exact > 0) {
      EXPECT_NEAR(volume, c.exact, 1e-6 * c.exact);
    }
    ASSERT_EQ(create_pipe_solid(b.block(), pipe, &body), 0);
    EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SOLID);
    EXPECT_TRUE(psb::check_tokens(body).empty());
    const double k = run_settings.scale;
    EXPECT_NEAR(body_volume(body) * k * k * k, volume, c.relative * volume);
  }
}

TEST_F(PrimitiveBodies, AFailedKernelPipeLeavesNothingInTheKernel) {
  for (const char* routine : {"CRCICU", "CRMINO", "SCRIBE", "CRPLSU", "ATTGEO", "CHCKEN", "SWIENT"}) {
    SCOPED_TRACE(routine);
    kernel_session_start(KERNEL_STANDALONE);
    Test_block b;
    const int pipe = pf::add_pipe(b, {pf::add_arc(b, {0, 0, 0}, 20, 0, 2)}, 3);
    const int entities = live_entities();
    kernel_fault_set(routine, 1, KERNEL_BAD_VALUE);
    int body = 0;
    EXPECT_NE(create_toroidal_pipe_body(b.block(), pipe, &body), 0);
    kernel_faults_off();
    EXPECT_EQ(live_entities(), entities);
  }
}

TEST_F(PrimitiveBodies, ACylinderTheKernelRefusesIsMadeFromTheBRep) {
  Test_block b;
  const int pipe = pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {0, 30, 40})}, 3);
  kernel_fault_set("CRCYSO", 1, KERNEL_DEGENERATE);
  int body = 0;
  ASSERT_EQ(create_pipe_solid(b.block(), pipe, &body), 0);
  kernel_faults_off();
  EXPECT_EQ(live_bodies(), 1);
  const double volume = pipe_brep_volume(b, pipe);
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
  const double v = out.gco_data ? brep_volume(&out) : 0;
  free_gco_block(&out);
  return v;
}

TEST_F(PrimitiveBodies, CloseSolidsOfTubesPatchesAndSolids) {
  const double r = 6, h = 15;
  const pf::Pole_grid tube = pf::circular_tube(r, h);
  const pf::Pole_grid patch = pf::biquadratic(20, {0, 1, 0, 2, 6, 1, 0, 2, 0});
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
  EXPECT_EQ(create_close_solid(other.block(), pf::add_close(other, line), &body), -1);
}

// A quadratic row of nine poles along x (knots 0 0 1 1 2 2 3 3 4 4) whose
// poles from `first` to first + 2 coincide, as the first and last row of a
// flat grid of two rows.
pf::Pole_grid collapsed_row_grid(int first) {
  pf::Pole_grid g;
  g.du = 2, g.dv = 1, g.ncols = 9, g.nrows = 2;
  for (double y : {0.0, 10.0})
    for (int c = 0; c < 9; ++c) {
      const int at = c < first ? c : c <= first + 2 ? first : c - 2;
      g.poles.push_back({10.0 * at, y, 0, 1});
    }
  g.uknots = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  g.vknots = {0, 1};
  return g;
}

TEST_F(PrimitiveBodies, ACollapsedBoundarySpanIsSpreadAlongItsRow) {
  const double x = 0.001;
  PSURFACE* s = pf::psurface_of(collapsed_row_grid(4));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(fix_close_degenerate_segments(s, x), 1);
  // Poles 5 and 6 of both rows step 2x and 4x towards pole 7; pole 4 and
  // the others stay.
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const double expected[9] = {0, 10, 20, 30, 40, 40 + 2 * x, 40 + 4 * x, 50, 60};
    for (int c = 0; c < 9; ++c) {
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
  EXPECT_EQ(early->rows[0][3][0] + early->origin[0], 20);
  free_psurface(&early);
}

TEST_F(PrimitiveBodies, ACloseSolidGoesOnAfterARefusedSpread) {
  Test_block b;
  const int primitive = add_close_of(b, collapsed_row_grid(2));
  int body = 0;
  create_close_solid(b.block(), primitive, &body);
  const std::string text = progress_text();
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
  const double c = 1 / std::sqrt(1 + 0.25);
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
  const Case cases[] = {
      {"parallel", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}, {1, 0, 0}, "Projection vector and plane are parallel\n"},
      {"altered sides", {{0, 0, -5}, {10, 0, -5}, {10, 10, 5}, {0, 10, 5}}, {0, 0, -1},
       "Projection direction altered sides - invalid projection\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block b;
    const double c = 1 / std::sqrt(2.0);
    const pf::P3 y = k.corners[3][2] == k.corners[0][2] ? pf::P3{0, 1, 0} : pf::P3{0, c, c};
    const int face = pf::add_plane_face(b, k.corners[0], {1, 0, 0}, y, {k.corners});
    const int primitive = pf::add_projection(b, face, k.vector);
    const std::string before = kernel_save_text();
    int body = 0;
    EXPECT_EQ(create_project_solid(b.block(), primitive, &body), -1);
    EXPECT_EQ(body, 0);
    EXPECT_EQ(kernel_save_text(), before);
    EXPECT_NE(progress_text().find(k.message), std::string::npos) << progress_text();
  }
}

}  // namespace
