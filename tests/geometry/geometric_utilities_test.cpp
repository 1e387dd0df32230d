// Small geometric utilities: face id ranges, plane comparisons and the
// meeting point of three planes.
#include "geometry/primitives/geometric_utilities.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "math/vectors.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class GeometricUtilitiesTest : public Gcv_test {};

PLANE* plane(const std::vector<double>& org, const std::vector<double>& u, const std::vector<double>& v) {
  double n[3];
  vector_cross(u.data(), v.data(), n);
  return create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -vector_dot(n, org.data()), org.data(), u.data(),
                      v.data());
}

int add_vertex(Test_block& b) {
  const double at[3] = {0, 0, 0};
  return b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, at, 0, 0, nullptr));
}
int add_line(Test_block& b) {
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  return b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END));
}
int add_plane(Test_block& b) { return b.add(GCO_PLANE, plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0})); }
int add_edge(Test_block& b, int curve, int v0, int v1) {
  const int faces[2] = {-1, -1}, vertices[2] = {v0, v1};
  return b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, vertices));
}
// A face on `surface` with one domain per list of edge uses.
int add_face(Test_block& b, int surface, const std::vector<std::vector<int>>& domains) {
  int total = 0;
  for (const auto& d : domains) total += static_cast<int>(d.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(domains.size()), total, 1);
  int k = 0;
  for (size_t d = 0; d < domains.size(); ++d) {
    f->nedges[d] = static_cast<int>(domains[d].size());
    for (int use : domains[d]) f->edgeptr[k++] = use;
  }
  return b.add(GCO_FACE, f);
}
}  // namespace

TEST_F(GeometricUtilitiesTest, TheIdRangeOfAFaceReachesItsEdgesCurvesVerticesAndVertexLoops) {
  Test_block b;
  b.add_empty();  // slot 0: a use of 0 must not reach it
  // Face A: its surface is its lowest id, the vertex of its vertex loop its
  // highest.  Face B: the curve of its edge is its lowest id, a vertex of
  // that edge its highest.
  const int curve_b = add_line(b);
  const int surface_a = add_plane(b);
  const int curve_a = add_line(b);
  const int va0 = add_vertex(b), va1 = add_vertex(b);
  const int edge_a = add_edge(b, curve_a, va0, va1);
  const int face_a = add_face(b, surface_a, {{edge_a, 0}, {}});
  const int surface_b = add_plane(b);
  const int vb0 = add_vertex(b);
  const int face_b = add_face(b, surface_b, {{b.count() + 1}});
  const int edge_b = add_edge(b, curve_b, vb0, b.count() + 1);
  const int vb1 = add_vertex(b);
  const int loop_vertex = add_vertex(b);
  ASSERT_EQ(edge_b, face_b + 1);
  FACE* a = static_cast<FACE*>(b[face_a].entity);
  // The second domain of face A: a vertex loop.
  FACE* grown = create_face(CREATE_FACE_FULL, 0, surface_a, 2, 3, 1);
  grown->nedges[0] = 2;
  grown->nedges[1] = 1;
  grown->edgeptr[0] = a->edgeptr[0];
  grown->edgeptr[1] = 0;
  grown->edgeptr[2] = -loop_vertex;
  free_entity_data(b.slots(), face_a);
  b[face_a].entity = grown;

  int low = -5, high = -5;
  get_entity_id_range(b.block(), face_a, &low, &high);
  EXPECT_EQ(low, surface_a);
  EXPECT_EQ(high, loop_vertex);
  get_entity_id_range(b.block(), face_b, &low, &high);
  EXPECT_EQ(low, curve_b);
  EXPECT_EQ(high, vb1);
  // Another entity gives its own id.
  get_entity_id_range(b.block(), curve_a, &low, &high);
  EXPECT_EQ(low, curve_a);
  EXPECT_EQ(high, curve_a);
}

TEST_F(GeometricUtilitiesTest, PlaneFramesCompareAsTheSameFrameThePlaneParallelOrNot) {
  const double s = std::sqrt(0.5);
  struct Case {
    const char* what;
    std::vector<double> org, u, v;  // of the second plane; the first is the xy frame at 0
    double tol;
    int result;
  };
  const std::vector<Case> cases = {
      {"frames within the tolerance", {0.005, -0.005, 0}, {1, 0.004, 0}, {0, 1, 0.003}, 0.01, 1},
      {"the same plane, another origin", {3, 4, 0}, {1, 0, 0}, {0, 1, 0}, 0.01, 2},
      {"the same plane, turned and flipped", {3, 4, 0}, {s, s, 0}, {s, -s, 0}, 0.01, 2},
      {"parallel planes 0.5 apart", {0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, 0.01, 3},
      {"parallel planes just beyond the tolerance", {2, 0, 0.011}, {1, 0, 0}, {0, 1, 0}, 0.01, 3},
      {"parallel planes within the tolerance", {2, 0, 0.009}, {1, 0, 0}, {0, 1, 0}, 0.01, 2},
      {"perpendicular planes", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.01, 0},
      // 1 - cos 0.004 = 8e-6 counts as parallel, 1 - cos 0.005 = 1.25e-5 not.
      {"tilted by 0.004", {0, 0, 0}, {1, 0, 0}, {0, std::cos(0.004), std::sin(0.004)}, 1e-6, 2},
      {"tilted by 0.005", {0, 0, 0}, {1, 0, 0}, {0, std::cos(0.005), std::sin(0.005)}, 1e-6, 0},
  };
  PLANE* first = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const Case& c : cases) {
    PLANE* second = plane(c.org, c.u, c.v);
    ASSERT_NE(second, nullptr) << c.what;
    // Frames stored as given (the create makes them unit).
    for (int k = 0; k < 3; ++k) {
      second->uvec[k] = c.u[k];
      second->vvec[k] = c.v[k];
    }
    EXPECT_EQ(same_axis_tol(first, second, c.tol), c.result) << c.what;
    EXPECT_EQ(same_axis_tol(second, first, c.tol), c.result) << c.what << ", the other way";
    free_plane(&second);
  }
  // A frame whose axes are parallel has no normal.
  PLANE* flat = plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  flat->vvec[0] = 1;
  flat->vvec[1] = 0;
  EXPECT_EQ(same_axis_tol(first, flat, 0.01), 0);
  free_plane(&flat);
  free_plane(&first);
}

TEST_F(GeometricUtilitiesTest, ThreePlanesMeetAtTheirCommonPointUnlessTwoAreParallel) {
  const double p[3] = {1.5, -2, 7};
  auto unit = [](std::vector<double> n) {
    normalise_vector(n.data());
    return n;
  };
  // The plane through p with normal n, given by another point on it.
  auto point_on = [&](const std::vector<double>& n, double shift) {
    double a[3] = {1, 0, 0};
    if (std::fabs(n[0]) > 0.9) {
      a[0] = 0;
      a[1] = 1;
    }
    double t[3];
    vector_cross(n.data(), a, t);
    return std::vector<double>{p[0] + shift * t[0], p[1] + shift * t[1], p[2] + shift * t[2]};
  };
  const double c = 0.99996, far = 0.99994;
  struct Case {
    const char* what;
    std::vector<double> n1, n2, n3;
    int result;
  };
  const std::vector<Case> cases = {
      {"the axis planes", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
      {"given in another order", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0},
      // x eliminated from the second equation leaves no y: the last two
      // change places.
      {"a vanishing y after elimination", unit({0.8, 0.6, 0}), unit({0.4, 0.3, 0.866}), unit({0, 0.1, 0.995}), 0},
      {"oblique normals", unit({1, 2, 3}), unit({-2, 1, 0.5}), unit({0.3, -1, 2}), 0},
      {"|cos| 0.99994 still meets", {1, 0, 0}, {far, std::sqrt(1 - far * far), 0}, {0, 0, 1}, 0},
      {"|cos| 0.99996 is parallel", {1, 0, 0}, {c, std::sqrt(1 - c * c), 0}, {0, 0, 1}, -1},
      {"opposite normals are parallel", {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, -1},
  };
  for (const Case& k : cases) {
    const std::vector<double> p1 = point_on(k.n1, 3), p2 = point_on(k.n2, -2), p3 = point_on(k.n3, 5);
    double out[3] = {-1, -1, -1};
    ASSERT_EQ(intersect_planes_point(p1.data(), k.n1.data(), p2.data(), k.n2.data(), p3.data(), k.n3.data(), out),
              k.result)
        << k.what;
    if (k.result != 0) continue;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], p[i], 1e-9) << k.what << " " << i;
  }
}

TEST_F(GeometricUtilitiesTest, TheIdentityLeavesEveryPointWhereItIs) {
  double m[9];
  for (int k = 0; k < 9; ++k) m[k] = k + 0.5;
  init_identity_matrix(m);
  const double p[3] = {3, -4, 5};
  double out[3];
  mat3_mul_point(m, p, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>(p, p + 3));
  double twice[9];
  mat3_multiply(m, m, twice);
  EXPECT_EQ(std::vector<double>(twice, twice + 9), std::vector<double>(m, m + 9));
}

TEST_F(GeometricUtilitiesTest, TheFrameFirstAxisIsTheAxisAcrossTheContourNormal) {
  const double axis[3] = {0, 0, 2}, p[3] = {3, 0, 0}, q[3] = {0, 0, 5};
  double x[3], n[3];
  compute_frame_axes(axis, p, q, x, n);
  // N = P x Q = (0, -15, 0) -> (0, -1, 0); X = A x N = (2, 0, 0) -> (1, 0, 0).
  EXPECT_EQ(n[1], -1.0);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(x[1], 0.0);
}

// A tabulated cylinder of the directrix points (the generator a unit line).
TCYLINDER* swept_line(const std::vector<double>& directrix) {
  STRING* d = create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(directrix.size() / 3), directrix.data(),
                            STRING_ITEM_END);
  const double g[6] = {0, 0, 0, 1, 0, 0};
  STRING* line = create_string(STRING_ITEM_LINE_ADDRESS, g, STRING_ITEM_END);
  void* held_d = d;
  void* held_g = line;
  TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, static_cast<int>(GCO_STRING), &held_d,
                                  static_cast<int>(GCO_STRING), &held_g);
  free_string(&d);
  free_string(&line);
  return t;
}

TEST_F(GeometricUtilitiesTest, SweepDirectionOfATabulatedCylinder) {
  TCYLINDER* t = swept_line({1, 2, 3, 1, 5, 7});
  double d[3] = {9, 9, 9}, low = 0, high = 0;
  ASSERT_EQ(tcyl_direction(t, d, &low, &high), 0);
  EXPECT_DOUBLE_EQ(d[0], 0.0);
  EXPECT_DOUBLE_EQ(d[1], 0.6);
  EXPECT_DOUBLE_EQ(d[2], 0.8);
  EXPECT_DOUBLE_EQ(low, 0.6 * 2 + 0.8 * 3);
  EXPECT_DOUBLE_EQ(high, 0.6 * 5 + 0.8 * 7);
  free_tcylinder(&t);
  // A directrix of three points, or of one point twice, has no direction.
  for (const std::vector<double>& bad : {std::vector<double>{0, 0, 0, 0, 1, 0, 0, 2, 0}, std::vector<double>{1, 1, 1, 1, 1, 1}}) {
    TCYLINDER* s = swept_line(bad);
    d[0] = 9;
    EXPECT_EQ(tcyl_direction(s, d, &low, &high), -1);
    EXPECT_EQ(d[0], 9);
    free_tcylinder(&s);
  }
}
