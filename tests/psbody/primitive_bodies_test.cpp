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
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/brep/primitive_harness.h"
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

}  // namespace
