// Harmonisation of CSG operand directions: parallel clusters, signs,
// axis snapping and perpendicular pairs.
#include "geometry/convert/csg_harmonise.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/primitives/csg_operands.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {
// The fixture adds nothing of its own to Gcv_test. Each test builds its own descriptions or its
// own Test_block, so the tests hand no records on to one another.
class CsgHarmoniseTest : public Gcv_test {};

// The copies come from gco_malloc because Description gives them up through
// free_csg_operand_description. An empty list gives a null pointer, which then goes with a count
// of zero.
double* copy_of(const std::vector<double>& values) {
  if (values.empty()) return nullptr;
  double* out = static_cast<double*>(gco_malloc(values.size() * sizeof(double)));
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i];
  return out;
}

// A description owning copies of the values.
struct Description {
  // The braces zero the fields that the constructor does not set, nradii among them, so a
  // description made here has no radii.
  Csg_operand_description d{};
  Description(const std::vector<double>& planes, const std::vector<double>& axes,
              const std::vector<double>& vectors) {
    // A plane takes seven doubles: the normal at 0 to 2, the offset at 3 and a point of the plane
    // at 4 to 6. The 42 values of a block thus make six planes.
    d.nplanes = static_cast<int>(planes.size() / 7);
    d.planes = copy_of(planes);
    // An axis takes six doubles, its point first and its direction from index 3 on.
    d.naxes = static_cast<int>(axes.size() / 6);
    d.axes = copy_of(axes);
    d.nvectors = static_cast<int>(vectors.size() / 3);
    d.vectors = copy_of(vectors);
  }
  // The arrays belong to this object. Tests that gather several descriptions into one array copy
  // only the struct, so those copies point at the same arrays and must not be freed as well.
  ~Description() { free_csg_operand_description(&d); }
};

// The six planes and three edge vectors of a block turned by `angle` about
// z, with its origin at o and unit lengths.
std::vector<double> block_planes(double angle, const double o[3]) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double x[3] = {c, s, 0}, y[3] = {-s, c, 0}, z[3] = {0, 0, 1};
  // The planes come in the order z, x, y, two for each direction, while block_vectors gives x, y,
  // z. A test that pairs a plane with its edge vector has to map one order to the other.
  const double* normals[3] = {z, x, y};
  const double* offsets[3] = {z, x, y};
  std::vector<double> planes;
  for (int k = 0; k < 3; ++k) {
    // The near plane passes through o and the far one a unit further along the normal. Both carry
    // the same normal, so the near one is not turned to point out of the block.
    for (int far = 0; far < 2; ++far) {
      double p[3];
      for (int m = 0; m < 3; ++m) p[m] = o[m] + far * offsets[k][m];
      const double* n = normals[k];
      // The offset is minus the dot product of normal and point. For o = (3, 1, 0) and the far z
      // plane, the point is (3, 1, 1) and the offset -1.
      planes.insert(planes.end(), {n[0], n[1], n[2], -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2]),
                                   p[0], p[1], p[2]});
    }
  }
  return planes;
}
std::vector<double> block_vectors(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}

// The comparison allows no tolerance, since harmonised directions must be equal to the last bit.
// Only the sign of a zero is let through, as -0.0 compares equal to 0.0.
void expect_exactly(const double* v, double x, double y, double z) {
  EXPECT_EQ(v[0], x);
  EXPECT_EQ(v[1], y);
  EXPECT_EQ(v[2], z);
}

}  // namespace

TEST_F(CsgHarmoniseTest, BlocksTurnedApartBy1e9ShareTheirAxes) {
  // The blocks stand apart, so the second has offsets and points of its own that the harmonising
  // could disturb.
  const double o1[3] = {0, 0, 0}, o2[3] = {3, 1, 0};
  Description a(block_planes(0.3, o1), {}, block_vectors(0.3));
  Description b(block_planes(0.3 + 1e-9, o2), {}, block_vectors(0.3 + 1e-9));
  // This must be copied before the call, because the call rewrites the plane rows in place. It
  // holds all 42 values, though only entries 3 to 6 of each row are compared later.
  const std::vector<double> offsets_before(b.d.planes, b.d.planes + 7 * 6);
  // These are shallow copies that share their arrays with a and b, which is why the results can be
  // read back through a.d and b.d.
  Csg_operand_description all[2] = {a.d, b.d};
  EXPECT_EQ(harmonise_operand_directions(all, 2), 0);
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.d.vectors[3 * v + k], b.d.vectors[3 * v + k]) << v;
  // Each plane normal is exactly its edge vector; x and y stay
  // perpendicular to z; offsets and points are not touched.
  for (int p = 0; p < 6; ++p) {
    const double* n = b.d.planes + 7 * p;
    // Planes 0 and 1 go with vector 2 (z), planes 2 and 3 with vector 0 (x), and planes 4 and 5
    // with vector 1 (y).
    const double* v = b.d.vectors + 3 * (p < 2 ? 2 : p < 4 ? 0 : 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(n[k], v[k]) << p;
    for (int k = 3; k < 7; ++k) EXPECT_EQ(n[k], offsets_before[7 * p + k]) << p;
  }
  // Indices 2 and 5 are the z components of the x and y edge vectors. Exact zeros there mean that
  // both are perpendicular to the z vector (0, 0, 1) without rounding.
  EXPECT_EQ(a.d.vectors[2], 0.0);
  EXPECT_EQ(a.d.vectors[5], 0.0);
  expect_exactly(a.d.vectors + 6, 0, 0, 1);
}

TEST_F(CsgHarmoniseTest, ClusteringCases) {
  {
    SCOPED_TRACE("a direction 1e-12 off the x axis becomes the axis");
    // The input is not quite of unit length either, yet the result must be exactly (1, 0, 0).
    Description a({}, {}, {1, 1e-12, 0});
    Description b({}, {}, {1, 0, 0});
    Csg_operand_description all[2] = {a.d, b.d};
    harmonise_operand_directions(all, 2);
    expect_exactly(a.d.vectors, 1, 0, 0);
    expect_exactly(b.d.vectors, 1, 0, 0);
  }
  {
    SCOPED_TRACE("opposite directions: one cluster, the second its negative");
    // The second vector is the negative of the first but for 1e-9 in z. Clustering therefore has
    // to ignore the sign when comparing and put it back when writing.
    Description a({}, {}, {0.6, 0.8, 0, -0.6, -0.8, 1e-9});
    harmonise_operand_directions(&a.d, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.d.vectors[3 + k], -a.d.vectors[k]);
    // The shared direction may lie anywhere between the two members, hence a tolerance as wide as
    // their difference.
    EXPECT_NEAR(a.d.vectors[0], 0.6, 1e-9);
    EXPECT_NEAR(a.d.vectors[1], 0.8, 1e-9);
  }
  {
    SCOPED_TRACE("a normal nearly perpendicular to an axis is made exactly so");
    // The dot product of this normal with the y axis of the other operand is 1e-5. That counts as
    // nearly perpendicular, whereas the 1e-3 case further down has to stay as it is.
    Description plane({1, 1e-5, 0, 0, 0, 0, 0}, {}, {});
    Description axis({}, {5, 5, 5, 0, 1, 0}, {});
    Csg_operand_description all[2] = {plane.d, axis.d};
    harmonise_operand_directions(all, 2);
    expect_exactly(plane.d.planes, 1, 0, 0);
    expect_exactly(axis.d.axes + 3, 0, 1, 0);
    expect_exactly(axis.d.axes, 5, 5, 5);  // the axis point stays
  }
  {
    SCOPED_TRACE("a later free direction is turned perpendicular to an earlier one");
    // Dividing by n keeps the vector at unit length. Its dot product with (0.6, 0.8, 0) is (-0.48
    // + 0.48 + 8e-7) / n, so it is about 8e-7 away from perpendicular.
    const double n = std::hypot(0.8, 0.6 + 1e-6);
    Description a({}, {0, 0, 0, 0.6, 0.8, 0}, {-0.8 / n, (0.6 + 1e-6) / n, 0});
    // The axis and the vector sit in one description, so directions of different kinds within a
    // single operand are compared with each other too.
    harmonise_operand_directions(&a.d, 1);
    const double* c = a.d.axes + 3;
    const double* v = a.d.vectors;
    EXPECT_NEAR(c[0], 0.6, 1e-15);  // the earlier one stays
    // Neither direction lies along a coordinate axis, so the components cannot all be exact; the
    // dot product is held to rounding error instead of to zero.
    EXPECT_NEAR(c[0] * v[0] + c[1] * v[1] + c[2] * v[2], 0, 1e-16);
    // Turning the vector must not shorten it, as merely taking away its part along the axis would.
    EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 1, 1e-15);
    EXPECT_NEAR(v[0], -0.8, 1e-6);
  }
  {
    SCOPED_TRACE("directions 1e-3 apart are neither parallel nor perpendicular");
    const double c = std::cos(1e-3), s = std::sin(1e-3);
    // Every component is well away from 0 and 1, so snapping to a coordinate axis cannot play a
    // part in this case.
    const double u[3] = {0.48, 0.6, 0.64};  // unit
    // The second vector is u turned by 1e-3 about z. As u has a z component of 0.64, the two are
    // about 7.7e-4 apart.
    Description a({}, {}, {u[0], u[1], u[2], c * u[0] - s * u[1], s * u[0] + c * u[1], u[2]});
    const std::vector<double> before(a.d.vectors, a.d.vectors + 6);
    harmonise_operand_directions(&a.d, 1);
    // The tolerance leaves room for rounding, such as from normalising again, but not for a real
    // turn.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a.d.vectors[k], before[k], 1e-15);
    // This shows that the two were not merged, which the tolerance above would not state by
    // itself.
    EXPECT_NE(a.d.vectors[0], a.d.vectors[3]);
  }
}

TEST_F(CsgHarmoniseTest, FreeDirectionsAreAveragedAndAxisAlignedOnesWin) {
  // Three free directions within 1e-8 of one another end as one direction
  // between them; an axis-aligned member takes over the cluster.
  const double e = 1e-8;
  // The z components are 1e-8, -1e-8 and 3e-8, so their plain mean would be 1e-8.
  Description a({}, {}, {0.6, 0.8, e, 0.6, 0.8, -e, 0.6, 0.8, 3 * e});
  harmonise_operand_directions(&a.d, 1);
  for (int v = 1; v < 3; ++v)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.d.vectors[3 * v + k], a.d.vectors[k]);
  // The bounds are strict, so the result may be neither of the outermost members. That rules out
  // picking the second or the third vector, yet does not prescribe how the average is weighted.
  EXPECT_GT(a.d.vectors[2], -e);
  EXPECT_LT(a.d.vectors[2], 3 * e);

  // Both vectors are only nearly along y, and they point opposite ways. The cluster must snap to
  // the exact axis, and each vector must keep its own sign.
  Description b({}, {}, {1e-9, 1, 0, 0, -1, 1e-11});
  harmonise_operand_directions(&b.d, 1);
  expect_exactly(b.d.vectors, 0, 1, 0);
  expect_exactly(b.d.vectors + 3, 0, -1, 0);
}

namespace {

// Each row holds an operation code and two operands. A positive operand is a slot of the block,
// and -k is the result of the k-th operation, counted from 1.
int add_csg(Test_block& b, const std::vector<std::array<int, 3>>& operations) {
  std::vector<int> status(operations.size(), 0);
  const int n = static_cast<int>(operations.size());
  std::vector<int> flat;
  // The rows are copied into one run of ints so that it can be passed as an array of int[3].
  for (const auto& o : operations) flat.insert(flat.end(), o.begin(), o.end());
  return b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, n,
                                       reinterpret_cast<const int (*)[3]>(flat.data()),
                                       status.data()));
}

// Callers own the record returned here. They pass it to a create call and then release it with
// free_feature_info.
FEATURE_INFO* placement_info() {
  const double zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  return create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, zero, x, y, 0, nullptr, 0,
                             nullptr);
}

int add_rotation_primitive(Test_block& b, int type, const double from[3], const double to[3],
                           double r1, double r2) {
  FEATURE_INFO* info = placement_info();
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, type);
  // The length of 10 and its text are passed whatever the distance between from and to, so the
  // actual axis is given by the two points alone.
  p->primitive = create_prot(GCO_PSOL_MODE, info, from, to, r1, "r1", r2, "r2", 10.0, "10");
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

int add_block(Test_block& b, const double origin[3]) {
  FEATURE_INFO* info = placement_info();
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, lengths[3] = {2, 3, 4};
  const char* texts[3] = {"2", "3", "4"};
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
  // The edges lie exactly along the coordinate axes, which lets a block pull nearly aligned
  // operands onto exact directions.
  p->primitive = create_ppipd(GCO_PSOL_MODE, info, origin, x, y, z, lengths, texts, 0.0, "0");
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

const std::string STARS(58, '*');
// STARS has to stay defined above this line, since globals of one source file are initialised in
// the order of their definitions.
const std::string BANNER = STARS + "\nSecond print\n" + STARS + "\n";

}  // namespace

TEST_F(CsgHarmoniseTest, OnePlaneOperand) {
  // The progress output must be open before the call, as progress_text is compared afterwards.
  open_progress();
  Test_block b;
  b.add_empty();  // operand 0 stands for none
  const double org[3] = {1, 2, 3}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  // The plane is z = 3: with normal (0, 0, 1) and origin (1, 2, 3) the offset is -3.
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -3.0, org, u, v));
  const int csg = add_csg(b, {{1, plane, 0}});
  Csg_operand_description d{};
  // A failure must end the test here, because the lines below read d.planes.
  ASSERT_EQ(describe_csg_operand(b.block(), plane, &d, 0), 0);
  EXPECT_EQ(d.nplanes, 1);
  expect_exactly(d.planes, 0, 0, 1);
  EXPECT_EQ(d.planes[3], -3.0);
  free_csg_operand_description(&d);
  // An operand that is already exact must succeed and print the banner alone, with no line about a
  // change.
  EXPECT_EQ(prepare_csg_operands(csg, b.block()), 0);
  EXPECT_EQ(progress_text(), BANNER);  // nothing changed
  EXPECT_EQ(prepare_csg_operands(plane, b.block()), -1);  // not a CSG solid
}

TEST_F(CsgHarmoniseTest, NearlyParallelAxesAndPlanesAreMadeExactAndReported) {
  open_progress();
  Test_block b;
  b.add_empty();  // operand 0 stands for none
  const double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 10};
  // The end point is 1e-8 off over a length of 10, so this axis leans 1e-9 away from the first
  // cylinder's.
  const double c0[3] = {5, 0, 0}, c1[3] = {5, 1e-8, 10};
  const int first = add_rotation_primitive(b, PSOL_CYLINDER, a0, a1, 0.0, 2.0);
  const int second = add_rotation_primitive(b, PSOL_CYLINDER, c0, c1, 0.5, 1.0);
  // A plane whose normal leans 1e-8 off z, and a block with an exact z axis.
  const double org[3] = {0, 0, 4}, u[3] = {1, 0, 0}, v[3] = {0, 1, 1e-8};
  // The normal (0, -1e-8, 1) and v (0, 1, 1e-8) are tilted together, so they stay perpendicular to
  // each other and only their agreement with the other operands is off.
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, -1e-8, 1.0, -4.0, org, u, v));
  const double block_origin[3] = {-1, -1, -1};
  const int box = add_block(b, block_origin);
  // Each operation uses the result of the one before it, -1 and then -2, so all four operands are
  // reached from this one solid.
  const int csg = add_csg(b, {{1, first, second}, {2, -1, plane}, {1, -2, box}});
  EXPECT_EQ(prepare_csg_operands(csg, b.block()), 0);

  const PROT* p = static_cast<const PROT*>(static_cast<PRIMSOL*>(b[second].entity)->primitive);
  expect_exactly(p->origin, 5, 0, 0);
  // The start point stays put and the end point takes up the change. Its x and y are exact, while
  // z gets a tolerance because the length may be worked out anew.
  EXPECT_EQ(p->axis[0], 5);
  EXPECT_EQ(p->axis[1], 0);
  EXPECT_NEAR(p->axis[2], 10, 1e-12);
  EXPECT_EQ(p->value2, 1.0);  // radii unchanged
  const PLANE* pl = static_cast<const PLANE*>(b[plane].entity);
  expect_exactly(pl->vvec, 0, 1, 0);
  expect_exactly(pl->uvec, 1, 0, 0);
  EXPECT_EQ(pl->c, 1.0);
  EXPECT_EQ(pl->b, 0.0);
  // The origin (0, 0, 4) with the exact normal (0, 0, 1) gives an offset of -4, the value the
  // plane had before.
  EXPECT_EQ(pl->d, -4.0);
  // The whole text is compared, so the first cylinder and the block, already exact, must add no
  // lines. Ten decimals are enough to show the old 1e-8 as 0.0000000100.
  const std::string expected =
      BANNER +
      "Cylinder axis pts change from 5.0000000000 0.0000000000 0.0000000000\n" + std::string(25, ' ') +
      "to   5.0000000000 0.0000000000 0.0000000000\n" + std::string(29, ' ') +
      "and from 5.0000000000 0.0000000100 10.0000000000\n" + std::string(33, ' ') +
      "to   5.0000000000 0.0000000000 10.0000000000\n"
      "Plane u vector changed from 0.0000000000 1.0000000000 0.0000000100\n" +
      std::string(23, ' ') + "to   0.0000000000 1.0000000000 0.0000000000\n";
  EXPECT_EQ(progress_text(), expected);
}

TEST_F(CsgHarmoniseTest, UnknownPrimitiveTypesAreReported) {
  open_progress();
  Test_block b;
  b.add_empty();  // operand 0 stands for none
  // The record gets a type number but no primitive, so handling it must not depend on there being
  // one.
  PRIMSOL* feature = create_psol(GCO_PSOL_MODE, 16);
  const int id = b.add(GCO_PRIMSOL, feature);
  const int csg = add_csg(b, {{1, id, 0}});
  // An unknown type is reported and passed over; it does not make the call fail.
  EXPECT_EQ(prepare_csg_operands(csg, b.block()), 0);
  EXPECT_NE(progress_text().find("unknown type 16  " + std::to_string(id) + "\n"),
            std::string::npos);
  // A cylinder whose axis is shorter than 1e-6 is neither described nor
  // changed.
  const double a0[3] = {1, 1, 1}, a1[3] = {1, 1, 1 + 5e-7};
  // The axis is 5e-7 long, below the 1e-6 limit, and so has no usable direction. The radius of 2
  // must be left out along with it, as the nradii check shows.
  const int stub = add_rotation_primitive(b, PSOL_CYLINDER, a0, a1, 0.0, 2.0);
  Csg_operand_description d{};
  EXPECT_EQ(describe_csg_operand(b.block(), stub, &d, 0), 0);
  EXPECT_EQ(d.naxes, 0);
  EXPECT_EQ(d.nradii, 0);
}

namespace {

int add_line(Test_block& b, const double p[3], const double q[3]) {
  // The tag tells how the values after it are read, and STRING_ITEM_END closes the list of
  // arguments.
  return b.add(GCO_STRING, create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2],
                                         STRING_ITEM_END));
}

// The square 0..4 of the plane through the origin spanned by x and y.
std::vector<int> square_in(Test_block& b, const double x[3], const double y[3]) {
  // The corners go round the square in order, so that each line ends where the next begins and the
  // fourth closes the loop.
  double c[4][3];
  for (int k = 0; k < 3; ++k) {
    c[0][k] = 0;
    c[1][k] = 4 * x[k];
    c[2][k] = 4 * x[k] + 4 * y[k];
    c[3][k] = 4 * y[k];
  }
  // The elements of a braced list are evaluated from left to right, so the lines are added to the
  // block in the order of the loop.
  return {add_line(b, c[0], c[1]), add_line(b, c[1], c[2]), add_line(b, c[2], c[3]),
          add_line(b, c[3], c[0])};
}

int add_prism(Test_block& b, const std::vector<int>& curves, const double frame[9],
              const double direction[3]) {
  const std::vector<double> values(curves.size(), 0.0);
  const std::vector<const char*> texts(curves.size(), "0");
  // The contour is built from the inside out: the curves make a domain, the domain a solution, and
  // the solution together with the frame the contour that the sweep takes.
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, static_cast<int>(curves.size()), curves.data(),
                                  values.data(), texts.data());
  CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
  CONT_DEF* contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, frame);
  FEATURE_INFO* info = placement_info();
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PRISM);
  p->primitive = create_plswp(GCO_PSOL_MODE, info, contour, direction, 1, 0.0, "0", 5.0, "5",
                              frame, frame, 0.0, "0", 0.0, "0", 0.0, "0", 0);
  // Only the primitive is handed to the block. The pieces used to build it are released here, the
  // contour parts in the reverse order of their making.
  free_feature_info(&info);
  free_cont_def(&contour);
  free_cont_sol(&sol);
  free_cont_dom(&dom);
  return b.add(GCO_PRIMSOL, p);
}

// The pointer leads into the record held by the block, so it shows the frame as it is at the time
// of reading.
const double* frame_of(Test_block& b, int prism) {
  return static_cast<PLSWP*>(static_cast<PRIMSOL*>(b[prism].entity)->primitive)
      ->contour->plane_axes;
}

}  // namespace

TEST_F(CsgHarmoniseTest, PrismsWhosePlanesDifferBy1e9EndWithIdenticalFrames) {
  open_progress();
  Test_block b;
  b.add_empty();
  const double e = 1e-9;
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  // Both vectors are y and z turned by 1e-9 about x. Thus x cross yt is zt, and the tilted prism
  // is consistent in itself.
  const double yt[3] = {0, std::cos(e), std::sin(e)}, zt[3] = {0, -std::sin(e), std::cos(e)};
  const double frame_a[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const double frame_b[9] = {0, 0, 0, 1, 0, 0, yt[0], yt[1], yt[2]};
  const int a = add_prism(b, square_in(b, x, y), frame_a, z);
  // The far corners of this square lie at z = 4e-9, four times the sine of the tilt. The ids are
  // kept so that the lines can be looked at after the call.
  const std::vector<int> tilted = square_in(b, x, yt);
  const int p = add_prism(b, tilted, frame_b, zt);
  const int csg = add_csg(b, {{2, a, p}});
  EXPECT_EQ(prepare_csg_operands(csg, b.block()), 0);
  // The frames must agree bit for bit, origin included.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(frame_of(b, a)[k], frame_of(b, p)[k]) << k;
  const PLSWP* sweep = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b[p].entity)->primitive);
  expect_exactly(sweep->direction, 0, 0, 1);
  // The tilted contour is moved into the plane.
  for (int id : tilted)
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(static_cast<STRING*>(b[id].entity)->sections[0].points[k].z, 0.0);
  const std::string pad(33, ' ');
  const std::string report = progress_text();
  // Each component has a line of its own, from the old value to the new. With ten decimals the
  // tilt of 1e-9 is just visible in the last places.
  EXPECT_NE(report.find("Prism vector change from 0.0000000000 to 0.0000000000\n" +
                        std::string(25, ' ') + "-0.0000000010 to 0.0000000000\n" +
                        std::string(25, ' ') + "1.0000000000 to 1.0000000000\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Prism plane x vector change from 0.0000000000 to 0.0000000000\n" + pad +
                        "1.0000000000 to 1.0000000000\n" + pad + "0.0000000010 to 0.0000000000\n"),
            std::string::npos)
      << report;
}

TEST_F(CsgHarmoniseTest, PyramidBasePlaneFollowsABlock) {
  open_progress();
  Test_block b;
  b.add_empty();
  const double e = 1e-9;
  // The base leans 1e-9 out of the block's bottom plane.
  const double x[3] = {1, 0, 0}, y[3] = {0, std::cos(e), std::sin(e)};
  const std::vector<int> base = square_in(b, x, y);
  FEATURE_INFO* info = placement_info();
  PRIMSOL* psol = create_psol(GCO_PSOL_MODE, PSOL_PYRAMID);
  const double apex[3] = {2, 2, 6};
  // The frame is an origin followed by two vectors of the plane, so indices 5 and 8 are the z
  // components of those vectors.
  const double axes[9] = {0, 0, 0, x[0], x[1], x[2], y[0], y[1], y[2]};
  psol->primitive = create_prmd(GCO_PSOL_MODE, info, 4, base.data(), apex, axes);
  free_feature_info(&info);
  const int pyramid = b.add(GCO_PRIMSOL, psol);
  const double origin[3] = {0, 0, 0};
  const int box = add_block(b, origin);
  // The block comes first and brings exact axis directions, to which the base plane of the pyramid
  // has to give way.
  const int csg = add_csg(b, {{1, box, pyramid}});
  EXPECT_EQ(prepare_csg_operands(csg, b.block()), 0);
  // The base normal is the block's z; the base frame stays in the plane z = 0.
  const PRMD* p = static_cast<PRMD*>(psol->primitive);
  EXPECT_EQ(p->contour_axes[5], 0.0);
  EXPECT_EQ(p->contour_axes[8], 0.0);
  const std::string pad(35, ' ');
  EXPECT_NE(progress_text().find("Pyramid plane x vector change from 0.0000000000 to 0.0000000000\n" +
                                 pad + "1.0000000000 to 1.0000000000\n" + pad +
                                 "0.0000000010 to 0.0000000000\n"),
            std::string::npos)
      << progress_text();
  // Correcting the frame is not enough: the base lines, whose far corners start at z = 4e-9, must
  // be moved into the plane with it.
  for (int id : base)
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(static_cast<STRING*>(b[id].entity)->sections[0].points[k].z, 0.0);
}

TEST_F(CsgHarmoniseTest, SnapPsurfacePoles) {
  // Rows of three poles; the first row's x 5.0, 5.0000000004, 7.
  const double poles[2][3][4] = {{{5.0, 0, 0, 1}, {5.0000000004, 1, 3e-7, 1}, {7, 2, 0, 1}},
                                 {{5.0000000002, 0, 1, 1}, {6, 1, 1 + 1e-7, 1}, {7, 2, 1, 1}}};
  const double uk[4] = {0, 0, 1, 1}, vk[2] = {0, 1}, zero[3] = {0, 0, 0};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short(2), short(1), short(3), short(2),
                                &poles[0][0][0], 0.0, uk, vk, zero, short(0), short(0), short(0),
                                short(0), short(0), short(0), short(0));
  // With a tolerance of 1e-6, x = 5.0000000004 becomes 5, z = 3e-7 becomes 0 and z = 1 + 1e-7
  // becomes 1. The x of 6 differs from 5 by far more and stays.
  snap_psurface_poles(s, 1e-6);
  EXPECT_EQ(s->rows[0][0][0], 5.0);
  EXPECT_EQ(s->rows[0][1][0], 5.0);
  EXPECT_EQ(s->rows[0][2][0], 7.0);
  EXPECT_EQ(s->rows[1][0][0], 5.0);   // the corner takes the first corner's value
  EXPECT_EQ(s->rows[0][1][2], 0.0);   // z of the first row
  EXPECT_EQ(s->rows[1][1][2], 1.0);   // z of the second row from its first pole
  EXPECT_EQ(s->rows[1][1][0], 6.0);   // beyond the tolerance
  free_psurface(&s);
}

TEST_F(CsgHarmoniseTest, BrepOperandPlanes) {
  Test_block b;
  b.add_empty();
  const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
  Csg_operand_description d{};
  ASSERT_EQ(describe_csg_operand(b.block(), cube.solid, &d, 0), 0);
  ASSERT_EQ(d.nplanes, 6);
  // Every plane passes through its face: the offset agrees with the point.
  for (int p = 0; p < 6; ++p) {
    const double* row = d.planes + 7 * p;
    EXPECT_NEAR(row[3], -(row[0] * row[4] + row[1] * row[5] + row[2] * row[6]), 1e-12);
  }
  // The arrays must be released before the same d is filled a second time below.
  free_csg_operand_description(&d);
  // A plane origin 1000 from its face moves onto the face's (u, v) box.
  PLANE* plane = static_cast<PLANE*>(b[cube.surfaces[0]].entity);
  const double before[3] = {plane->org[0], plane->org[1], plane->org[2]};
  double shift[3];
  for (int k = 0; k < 3; ++k) shift[k] = 1000 * plane->uvec[k];
  // The origin slides along uvec, which lies in the plane, so the plane itself is unchanged and
  // only its reference point is far away.
  for (int k = 0; k < 3; ++k) plane->org[k] += shift[k];
  FACE* face = static_cast<FACE*>(b[cube.faces[0]].entity);
  // The curves are measured from the plane origin. Moving them back by 1000 in u keeps them at the
  // same place in space.
  for (int k = 0; k < face->nedges[0]; ++k) face->edgecurve[k]->origin[0] -= 1000;
  ASSERT_EQ(measure_brep_operand_planes(b.block(), cube.solid, &d, 0), 0);
  double moved = 0;
  for (int k = 0; k < 3; ++k) moved += std::fabs(plane->org[k] - before[k]);
  // The origin may land elsewhere on the face, so it need not return to its old place. On a cube
  // of size 10 the bound leaves room for that, while an unmoved origin would give at least 1000.
  EXPECT_LT(moved, 20.0);  // back within the face's box
  free_csg_operand_description(&d);
}

TEST_F(CsgHarmoniseTest, BrepOperandPlanesMakeAFacesMissingCurvesFirst) {
  // A face without its (u, v) curves gets them made; with them, its far
  // plane origin is moved onto the face as before, and the new curves lie
  // in the moved plane's frame (each use's curve starts at its edge's
  // start vertex).
  for (bool far : {false, true}) {
    SCOPED_TRACE(far ? "origin 1000 off the face" : "origin on the face");
    Test_block b;
    b.add_empty();
    const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
    PLANE* plane = static_cast<PLANE*>(b[cube.surfaces[0]].entity);
    const double before[3] = {plane->org[0], plane->org[1], plane->org[2]};
    // The old origin has been saved by now, so the distance below is measured from the place on
    // the face.
    if (far)
      for (int k = 0; k < 3; ++k) plane->org[k] += 1000 * plane->uvec[k];
    FACE* face = static_cast<FACE*>(b[cube.faces[0]].entity);
    // Here the curves are removed instead of shifted, so the (u, v) box of the face cannot be had
    // until they have been made again.
    for (int k = 0; k < face->nedges[0]; ++k) free_pcurve(&face->edgecurve[k]);
    Csg_operand_description d{};
    // Describing the solid must work without the curves; it is the measuring call below that has
    // to supply them.
    ASSERT_EQ(describe_csg_operand(b.block(), cube.solid, &d, 0), 0);
    free_csg_operand_description(&d);
    ASSERT_EQ(measure_brep_operand_planes(b.block(), cube.solid, &d, 0), 0);
    double moved = 0;
    for (int k = 0; k < 3; ++k) moved += std::fabs(plane->org[k] - before[k]);
    EXPECT_LT(moved, 20.0);
    for (int k = 0; k < face->nedges[0]; ++k) {
      ASSERT_NE(face->edgecurve[k], nullptr) << "use " << k;
      const EDGE* e = static_cast<const EDGE*>(b[face->edgeptr[k]].entity);
      // An edge used forwards starts at its first vertex, and one used backwards at its second.
      const VERTEX* v = static_cast<const VERTEX*>(b[e->vertid[face->direction[k] > 0 ? 0 : 1]].entity);
      // The first pole is relative to the origin of the curve, so the two are added to get the (u,
      // v) of the start.
      const double u0 = face->edgecurve[k]->poles[0][0] + face->edgecurve[k]->origin[0];
      const double v0 = face->edgecurve[k]->poles[0][1] + face->edgecurve[k]->origin[1];
      double at[3];
      // The point is mapped back into space with the plane origin as it is after the call. Curves
      // made for the old origin would miss the vertex by about 1000.
      for (int c = 0; c < 3; ++c) at[c] = plane->org[c] + u0 * plane->uvec[c] + v0 * plane->vvec[c];
      EXPECT_NEAR(std::hypot(at[0] - v->org[0], at[1] - v->org[1], at[2] - v->org[2]), 0, 1e-6) << "use " << k;
    }
    free_csg_operand_description(&d);
  }
}
