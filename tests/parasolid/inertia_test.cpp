// Inertia tensors about the centre of gravity: a box against its closed
// form, the tensor of a scaled box, and an assembly of two cubes against
// the parallel-axis sum.
#include <array>
#include <vector>

#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;
using Tensor = std::array<double, 9>;

class InertiaTest : public KernelTest {};

// A result that starts out as failed: ifail is -1 until the kernel writes it, and the other
// members mean something only when it is 0.
struct Inertia {
  int ifail = -1;
  double volume = 0;
  kt::Vec centre{};
  Tensor tensor{};
};

Inertia inertia_of(const std::vector<int>& entities) {
  Inertia out;
  const int n = static_cast<int>(entities.size()), option = KERNEL_MASS_WITH_INERTIA;
  const double accuracy = 1 - 1e-9;
  int area = 0, volume = 0, centre = 0, inertia = 0;
  // The kernel hands back tags of lists rather than numbers, so the values are read afterwards
  // through kt::reals_of.
  MASSPR(&n, entities.data(), &option, &accuracy, &area, &volume, &centre, &inertia, &out.ifail);
  // On failure the list tags are not read; callers must check ifail before using the rest.
  if (out.ifail != 0) return out;
  out.volume = kt::reals_of(volume).at(0);
  const std::vector<double> c = kt::reals_of(centre), t = kt::reals_of(inertia);
  EXPECT_EQ(c.size(), 3u);
  EXPECT_EQ(t.size(), 9u);
  // The size expectations above do not stop the function, so the loops also bound themselves by
  // the actual list length.
  for (std::size_t i = 0; i < 3 && i < c.size(); ++i) out.centre[i] = c[i];
  for (std::size_t i = 0; i < 9 && i < t.size(); ++i) out.tensor[i] = t[i];
  return out;
}

// The central tensor of an a x b x c box of unit density.
Tensor box_tensor(double a, double b, double c) {
  const double m = a * b * c;
  // Each diagonal entry takes the two sides across its own axis; the products of inertia vanish
  // because the axes through the centre are axes of symmetry.
  return {m * (b * b + c * c) / 12, 0, 0, 0, m * (a * a + c * c) / 12, 0, 0, 0, m * (a * a + b * b) / 12};
}

// The tolerance is relative to the largest wanted entry, so entries that should be zero still get
// a usable margin. For the 0.1 x 0.2 x 0.05 box that entry is 0.001 * 0.05 / 12, about 4.2e-6,
// giving a margin near 4.2e-15.
void expect_tensor(const Tensor& got, const Tensor& want, const char* name) {
  double scale = 0;
  for (double v : want) scale = std::max(scale, std::fabs(v));
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * scale) << name << " " << i;
}

// Takes 16 values row by row, with the translation in the fourth column. A failure is only an
// EXPECT, since a fatal assertion needs a function returning void.
int transform_of(const std::vector<double>& m) {
  int tag = 0, ifail = -1;
  CRETFM(m.data(), &tag, &ifail);
  EXPECT_EQ(ifail, 0);
  return tag;
}

TEST_F(InertiaTest, ABoxHasItsClosedForm) {
  // Three different sides make the three moments differ, so swapped axes would show.
  const double a = 0.1, b = 0.2, c = 0.05;
  const kb::Made box = kb::polyhedron({{0, 0, 0}, {a, 0, 0}, {0, b, 0}, {a, b, 0}, {0, 0, c}, {a, 0, c}, {0, b, c},
                                       {a, b, c}},
                                      kb::cube_faces(), KERNEL_CREATE_SOLID);
  ASSERT_TRUE(box.ok()) << box.error;
  const Inertia got = inertia_of({box.body});
  ASSERT_EQ(got.ifail, 0);
  EXPECT_NEAR(kt::distance(got.centre, {a / 2, b / 2, c / 2}), 0, 1e-12);
  expect_tensor(got.tensor, box_tensor(a, b, c), "box");
}

TEST_F(InertiaTest, ScalingByTwoGivesThirtyTwoTimesTheInertia) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const Inertia before = inertia_of({cube.body});
  ASSERT_EQ(before.ifail, 0);
  const double origin[3] = {0.3, 0, 0}, two = 2;
  int scaling = 0, ifail = -1;
  CREQSC(origin, &two, &scaling, &ifail);
  ASSERT_EQ(ifail, 0);
  // This changes the cube itself, so the earlier inertia had to be taken first.
  APPTRA(&cube.body, &scaling, &ifail);
  ASSERT_EQ(ifail, 0);
  const Inertia after = inertia_of({cube.body});
  ASSERT_EQ(after.ifail, 0);
  EXPECT_NEAR(after.volume, 8 * before.volume, 8e-9 * before.volume);
  Tensor want{};
  // Mass grows by 2^3 and squared distance by 2^2, hence 32. The scaling centre moves the body but
  // drops out, as the tensor is about the centre of gravity.
  for (int i = 0; i < 9; ++i) want[i] = 32 * before.tensor[i];
  expect_tensor(after.tensor, want, "scaled cube");
}

TEST_F(InertiaTest, AnAssemblyCountsItsInstancesWhereTheyLie) {
  const double a = 0.1;
  const kb::Made cube = kb::cube(a);
  ASSERT_TRUE(cube.ok()) << cube.error;
  // Two instances of the cube: one moved by (0.3, 0.1, 0), one turned a
  // quarter about z and moved by (0, 0, 0.2), the latter inside a nested
  // assembly moved by (0, 0.05, 0).
  const int assembly_class = KERNEL_ASSEMBLY_CLASS, type = KERNEL_INSTANCE_TYPE;
  int outer = 0, inner = 0, instance = 0, ifail = -1;
  CREASS(&assembly_class, &outer, &ifail);
  CREASS(&assembly_class, &inner, &ifail);
  const int first = transform_of({1, 0, 0, 0.3, 0, 1, 0, 0.1, 0, 0, 1, 0, 0, 0, 0, 1});
  // The turn sends (x, y) to (-y, x), so the cube's centre goes from (0.05, 0.05, 0.05) to (-0.05,
  // 0.05, 0.25); the nested move then adds 0.05 in y.
  const int second = transform_of({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0.2, 0, 0, 0, 1});
  const int nest = transform_of({1, 0, 0, 0, 0, 1, 0, 0.05, 0, 0, 1, 0, 0, 0, 0, 1});
  CREINS(&outer, &cube.body, &first, &type, &instance, &ifail);
  ASSERT_EQ(ifail, 0);
  CREINS(&inner, &cube.body, &second, &type, &instance, &ifail);
  ASSERT_EQ(ifail, 0);
  CREINS(&outer, &inner, &nest, &type, &instance, &ifail);
  ASSERT_EQ(ifail, 0);
  const Inertia got = inertia_of({outer});
  ASSERT_EQ(got.ifail, 0);
  // The cubes' centres: (0.35, 0.15, 0.05) and, turned, (-0.05, 0.1, 0.25).
  const kt::Vec centres[2] = {{0.35, 0.15, 0.05}, {-0.05, 0.1, 0.25}};
  const double m = a * a * a;
  EXPECT_NEAR(got.volume, 2 * m, 1e-12);
  kt::Vec c{};
  // A plain mean is enough because both cubes have the same mass.
  for (int k = 0; k < 3; ++k) c[k] = (centres[0][k] + centres[1][k]) / 2;
  EXPECT_NEAR(kt::distance(got.centre, c), 0, 1e-12);
  // A cube's central tensor is a multiple of the identity, so the quarter turn leaves it unchanged
  // and both instances contribute the same.
  Tensor want = box_tensor(a, a, a);
  for (int k = 0; k < 9; ++k) want[k] *= 2;
  // Here d is plus or minus (0.2, 0.025, -0.1), and each cube adds m * (|d|^2 * identity - d d^T).
  // The xy entry becomes -2 * 0.001 * 0.2 * 0.025 = -1e-5, so the signs of the products are tested
  // too.
  for (const kt::Vec& p : centres) {
    const kt::Vec d = kt::minus(p, c);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) want[i * 3 + j] += m * ((i == j ? kt::dot(d, d) : 0.0) - d[i] * d[j]);
  }
  expect_tensor(got.tensor, want, "assembly");
}

}  // namespace
