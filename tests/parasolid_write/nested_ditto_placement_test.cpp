// Nested dittos copied into bodies: the inner ditto's transform acts
// first, the outer one's on its result, and the translation of the inner
// one grows with the outer one's scale.  The transforms chosen do not
// commute, so the order shows in where the body lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "parasolid/ps_details.h"
#include "parasolid/ps_primitives.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/gcoxt_fixtures.h"

namespace {

namespace gf = gcoxt_fixtures;
using Ditto_transform = std::array<double, 12>;  // images of the axes, then the translation (mm)
using P = std::array<double, 3>;

class NestedDittoPlacement : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    b.add_empty();
    state.write_member = [this](int id, std::vector<int>& bodies, const char** label) {
      int body = 0;
      const int r = create_primitive_body(b.block(), id, &body);
      if (r == 0) bodies.push_back(body);
      *label = "primitive";
      return r;
    };
  }
  Test_block b;
  Detail_state state;
};

// The image of p under the ditto's axes, with its translation times the scale.
P place(const Ditto_transform& t, const P& p, double translation_scale) {
  P q{};
  for (int i = 0; i < 3; ++i) q[i] = p[0] * t[i] + p[1] * t[3 + i] + p[2] * t[6 + i] + translation_scale * t[9 + i];
  return q;
}

TEST_F(NestedDittoPlacement, InnerTransformFirstThenOuter) {
  const Ditto_transform quarter_about_z = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 50};
  const Ditto_transform shift_x = {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0};
  const Ditto_transform quarter_about_x = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 30, 0};
  struct Case {
    const char* name;
    Ditto_transform outer, inner;
    double outer_scale;
  } cases[] = {
      {"rotated after a shift", quarter_about_z, shift_x, 1},
      {"scaled, rotated after a shift", quarter_about_z, shift_x, 2},
      {"two rotations", quarter_about_z, quarter_about_x, 1},
  };
  const P corner = {5, 0, 0}, lengths = {10, 4, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    state.rows.clear();
    state.cache.clear();
    const int box = gf::add_block_primitive(b, corner, lengths, 'g');
    const int inner = gf::add_ditto(b, gf::add_detail(b, {box}), 1, c.inner);
    const int outer = gf::add_ditto(b, gf::add_detail(b, {inner}), c.outer_scale, c.outer);
    constexpr double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int list = 0, transform = 0;
    long long size = 0;
    ASSERT_EQ(create_detail_bodies(b.block(), outer, 1.0, identity, &list, &transform, state, &size), 0)
        << progress_text();
    ASSERT_GT(list, 0);
    state.rows.push_back({list, outer, transform, 0});
    const int cls = KERNEL_ASSEMBLY_CLASS;
    int assembly = 0, ifail = 0;
    CREASS(&cls, &assembly, &ifail);
    int instances = 0;
    ASSERT_EQ(copy_ditto_instances(state, assembly, &instances, b.block()), 0) << progress_text();
    EXPECT_EQ(instances, 1);

    // Where the corners of the box go: scaled with the detail, through the
    // inner ditto (its translation scaled too), then through the outer one.
    std::array<double, 6> want = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
    for (int k = 0; k < 8; ++k) {
      P p{};
      for (int i = 0; i < 3; ++i) p[i] = c.outer_scale * (corner[i] + ((k >> i) & 1) * lengths[i]);
      const P q = place(c.outer, place(c.inner, p, c.outer_scale), 1);
      for (int i = 0; i < 3; ++i) {
        want[i] = std::min(want[i], q[i]);
        want[3 + i] = std::max(want[3 + i], q[i]);
      }
    }
    int bodies = 0, count = 0;
    const int body_class = KERNEL_CLASS_BODY, one = 1;
    IDCOEN(&assembly, &body_class, &bodies, &count, &ifail);
    ASSERT_EQ(count, 1);
    int body = 0;
    GTTGLI(&bodies, &one, &one, &body, &ifail);
    std::array<double, 6> got{};
    ENBXEN(&body, got.data(), &ifail);
    ASSERT_EQ(ifail, 0);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(got[i] * 1000, want[i], 1e-6) << i;
  }
}

}  // namespace
