// The repair of over-determined vertices.
#include "geometry/solidfix/overdetermined_vertices.h"

#include <array>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

using P3 = std::array<double, 3>;

double dist(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class OverdeterminedVerticesTest : public Gcv_test {
 protected:
  void TearDown() override {
    for (VERTEX_CHECK_REC& v : vertices_) free_vertex_check_rec(&v);
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }

  int plane(const P3& org, const P3& n, const P3& u) {
    const P3 v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const double d = -(n[0] * org[0] + n[1] * org[1] + n[2] * org[2]);
    return block_.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, org.data(), u.data(), v.data()));
  }
  // A psurface of degree 1 by 1 with ncols by nrows poles spread evenly
  // over the bilinear patch of the four corners (rows from a-b to c-d).
  int net(int ncols, int nrows, const P3& a, const P3& b, const P3& c, const P3& d) {
    std::vector<double> poles, uknots, vknots;
    for (int r = 0; r < nrows; ++r)
      for (int k = 0; k < ncols; ++k) {
        const double s = double(k) / (ncols - 1), t = double(r) / (nrows - 1);
        for (int i = 0; i < 3; ++i)
          poles.push_back((1 - t) * ((1 - s) * a[i] + s * b[i]) + t * ((1 - s) * c[i] + s * d[i]));
        poles.push_back(1.0);
      }
    for (int k = 0; k < ncols; ++k) uknots.push_back(k);
    for (int k = 0; k < nrows; ++k) vknots.push_back(k);
    const double origin[3] = {0, 0, 0};
    return block_.add(GCO_PSURFACE,
                      create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(1), static_cast<short>(1),
                                      static_cast<short>(ncols), static_cast<short>(nrows), poles.data(), 0.0,
                                      uknots.data(), vknots.data(), origin, 0, 0, 0, 0, 0, 0, 0));
  }
  PSURFACE* psurface(int id) { return static_cast<PSURFACE*>(block_[id].entity); }
  PSURFACE* copy_of(int id) {
    PSURFACE* s = psurface(id);
    return copy_psurface(&s);
  }
  // A face on the surface (one domain of one use without an edge), with
  // its entry in the face lists of `nedges` edges.
  int face_on(int surface, int nedges = 1) {
    const int id = block_.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1));
    static_cast<FACE*>(block_[id].entity)->nedges[0] = 1;
    face_edges_.push_back(std::vector<int>(static_cast<std::size_t>(nedges), -1));
    faces_.push_back({id, nedges, nullptr});
    return static_cast<int>(faces_.size()) - 1;
  }
  std::vector<FACE_CHECK_REC>& face_lists() {
    for (std::size_t f = 0; f < faces_.size(); ++f) faces_[f].edges = face_edges_[f].data();
    return faces_;
  }
  int vertex_at(const P3& p, int ncurves) {
    std::vector<int> list(static_cast<std::size_t>(ncurves), 0);
    return block_.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p.data(), 0, ncurves, list.data()));
  }
  // A vertex record on the surfaces (distances and corner codes given) with
  // edge indexes `edges`.
  int record(int vertex, const std::vector<int>& surfaces, const std::vector<double>& distances,
             const std::vector<int>& corners, const std::vector<int>& edges) {
    vertices_.push_back(VERTEX_CHECK_REC{});
    VERTEX_CHECK_REC& v = vertices_.back();
    v.vertex_id = vertex;
    EXPECT_EQ(alloc_vertex_check_rec(&v, static_cast<int>(surfaces.size()), static_cast<int>(edges.size())), 0);
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
      v.surfaces[k] = surfaces[k];
      v.distances[k] = distances[k];
      v.corners[k] = corners[k];
    }
    for (std::size_t k = 0; k < edges.size(); ++k) v.edges[k] = edges[k];
    return static_cast<int>(vertices_.size()) - 1;
  }
  // Sharp edges from vertex record 0 to far vertex records (ns 0), one per
  // pair of surfaces.
  void sharp_edges(const std::vector<std::pair<int, int>>& pairs) {
    for (const auto& [a, b] : pairs) {
      const int far = record(vertex_at({9, 9, 9}, 1), {}, {}, {}, {static_cast<int>(edges_.size())});
      edges_.push_back({0, 0, far, a, b, EDGE_SHARP, 0, 0, 0, 0, 0, 0, 0});
    }
  }
  P3 org(int v) {
    const auto* vx = static_cast<const VERTEX*>(block_[vertices_[static_cast<std::size_t>(v)].vertex_id].entity);
    return {vx->org[0], vx->org[1], vx->org[2]};
  }
  // How far the point lies from the psurface.
  double off_psurface(int surface, const P3& p) {
    double eval[9] = {}, uv[2] = {};
    EXPECT_EQ(psurface_point_to_uv(p.data(), psurface(surface), 1e-12, 0, 0, eval, uv), 0);
    return dist(eval, p.data());
  }

  Test_block block_;
  std::vector<VERTEX_CHECK_REC> vertices_;
  std::vector<EDGE_CHECK_REC> edges_;
  std::vector<FACE_CHECK_REC> faces_;
  std::vector<std::vector<int>> face_edges_;
};

TEST_F(OverdeterminedVerticesTest, CornerPointsComeInCornerCodeOrder) {
  const int s = net(3, 4, {0, 0, 0}, {2, 0, 0}, {0, 3, 1}, {2, 3, 1});
  psurface(s)->origin[2] = 5;
  double c[4][3];
  ASSERT_EQ(psurface_corner_points(psurface(s), c), 0);
  const P3 expected[4] = {{0, 0, 5}, {2, 0, 5}, {0, 3, 6}, {2, 3, 6}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c[k][i], expected[k][i]) << k;
}

// The named corner moves onto the point, its neighbours by a half and the
// second poles by a quarter of the move as far as the net has room; a
// corner that is not the nearest stays.
TEST_F(OverdeterminedVerticesTest, MovingACornerPullsItsNeighboursByAHalfAndAQuarter) {
  const P3 D = {0.01, -0.02, 0.03};
  const struct {
    int ncols, nrows;
    std::vector<std::array<int, 3>> moved;  // row, column, quarters of D
  } cases[] = {{3, 3, {{0, 2, 4}}},
               {5, 5, {{0, 2, 4}, {0, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 0, 1}, {2, 2, 1}}},
               {4, 3, {{0, 2, 4}, {0, 1, 2}}}};
  for (const auto& c : cases) {
    const int s = net(c.ncols, c.nrows, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0});
    // Corner 2 is (first row, last column); map the table's column 2 onto it.
    PSURFACE* before = copy_of(s);
    const double target[3] = {4 + D[0], D[1], D[2]};
    move_psurface_corner(block_.block(), s, target, 2);
    for (int r = 0; r < c.nrows; ++r)
      for (int k = 0; k < c.ncols; ++k) {
        int quarters = 0;
        for (const auto& m : c.moved) {
          const int col = m[1] == 2 ? c.ncols - 1 : (m[1] == 1 ? c.ncols - 2 : c.ncols - 3);
          if (m[0] == r && col == k) quarters = m[2];
        }
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(psurface(s)->rows[r][k][i], before->rows[r][k][i] + D[i] * quarters / 4.0, 1e-15)
              << c.ncols << "x" << c.nrows << " pole " << r << "," << k;
      }
    free_psurface(&before);
  }
  // The point lies nearest corner 1: corner 2 stays where it is.
  const int s = net(5, 5, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0});
  const double near_first[3] = {0.5, 0, 0};
  move_psurface_corner(block_.block(), s, near_first, 2);
  EXPECT_EQ(psurface(s)->rows[0][4][0], 4.0);
  EXPECT_EQ(psurface(s)->rows[0][0][0], 0.0);
}

// Two rotation vertices and no fixed-through vertex: the surface turns
// about its farthest corner through the last, then about that vertex
// through the first, and ends passing through both; the distances between
// its poles stay.
TEST_F(OverdeterminedVerticesTest, RotationsPassTheSurfaceThroughItsVertices) {
  const int s = net(3, 3, {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0});
  const int f = face_on(s);
  const int v1 = record(vertex_at({2, 8, 0.03}, 0), {}, {}, {}, {});
  const int v2 = record(vertex_at({9, 9, 0.05}, 0), {}, {}, {}, {});
  PSURFACE* before = copy_of(s);
  rotate_psurface_through_vertices(block_.block(), face_lists().data(), f, 2, 0, {v1, v2}, vertices_.data());
  EXPECT_LT(off_psurface(s, org(v1)), 1e-8);
  EXPECT_LT(off_psurface(s, org(v2)), 1e-8);
  const double* a0 = before->rows[0][1];
  const double* b0 = before->rows[2][2];
  EXPECT_NEAR(dist(psurface(s)->rows[0][1], psurface(s)->rows[2][2]), dist(a0, b0), 1e-12);
  EXPECT_GT(dist(psurface(s)->rows[2][2], b0), 1e-3);
  free_psurface(&before);

  // A twisted surface: the rotation keeps the surface point it turns onto
  // the vertex at the vertex's distance from the pivot.
  const int t = net(3, 3, {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 4});
  const int g = face_on(t);
  const int w = record(vertex_at({3, 8, 1.5}, 0), {}, {}, {}, {});
  rotate_psurface_through_vertices(block_.block(), face_lists().data(), g, 1, 0, {w}, vertices_.data());
  EXPECT_LT(off_psurface(t, org(w)), 1e-6);
}

// With a fixed-through vertex the first rotation pivots about it; the
// second rotation vertex meets two fixed vertices and is left off.
TEST_F(OverdeterminedVerticesTest, ASecondPivotLeavesTheNextRotationUndone) {
  const int s = net(3, 3, {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0});
  const int f = face_on(s);
  const int v1 = record(vertex_at({2, 8, 0.03}, 0), {}, {}, {}, {});
  const int v2 = record(vertex_at({9, 9, 0.05}, 0), {}, {}, {}, {});
  const int fixed = record(vertex_at({0, 0, 0}, 0), {}, {}, {}, {});
  rotate_psurface_through_vertices(block_.block(), face_lists().data(), f, 2, 1, {v1, v2, fixed}, vertices_.data());
  EXPECT_LT(off_psurface(s, org(v2)), 1e-8);
  EXPECT_LT(off_psurface(s, org(fixed)), 1e-8);
  EXPECT_GT(off_psurface(s, org(v1)), 1e-3);
}

// A vertex of five surfaces, two of them psurfaces at whose corners it
// lies: it is placed on the three planes and both psurface corners are
// pulled onto it.
TEST_F(OverdeterminedVerticesTest, CornerPsurfacesArePulledOntoTheVertexPlacedOnThreePlanes) {
  const double y = 2.5e-7;
  const int px = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), py = plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const int pz = plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  const int s1 = net(4, 4, {2e-4, -1e-4, 1e-4}, {5, 5, 0}, {0, 0, 5}, {5, 5, 5});
  const int s2 = net(4, 4, {-1e-4, 3e-4, 0}, {5, -5, 0}, {0, 0, -5}, {5, -5, -5});
  for (int s : {px, py, pz, s1, s2}) face_on(s);
  const int v = record(vertex_at({1e-4, -1e-4, 1e-4}, 5), {px, s1, py, s2, pz}, {1e-4, 2e-4, 1e-4, 3e-4, 1e-4},
                       {0, 1, 0, 1, 0}, {0, 1, 2, 3, 4});
  sharp_edges({{px, py}, {py, pz}, {pz, px}, {px, s1}, {py, s2}});
  PSURFACE* before = copy_of(s1);
  EXPECT_EQ(fix_overdetermined_vertices(block_.block(), y, static_cast<int>(vertices_.size()),
                                        static_cast<int>(faces_.size()), vertices_.data(), edges_.data(),
                                        static_cast<int>(edges_.size()), face_lists().data()),
            0);
  const P3 p = org(v);
  for (double c : p) EXPECT_NEAR(c, 0, 1e-12);
  for (int s : {s1, s2})
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(psurface(s)->rows[0][0][i], p[i], 1e-12) << s;
  // The neighbours along the row and the column followed by half the move.
  for (int i = 0; i < 3; ++i) {
    const double move = p[i] - before->rows[0][0][i];
    EXPECT_NEAR(psurface(s1)->rows[0][1][i], before->rows[0][1][i] + 0.5 * move, 1e-12);
    EXPECT_NEAR(psurface(s1)->rows[1][0][i], before->rows[1][0][i] + 0.5 * move, 1e-12);
  }
  free_psurface(&before);
}

// A vertex inside two psurfaces among five surfaces: both psurfaces become
// rotation faces, the vertex is placed on the three planes and registered
// at each plane's face once per rotation face, past the one edge those
// faces list; both psurfaces end passing through it.
TEST_F(OverdeterminedVerticesTest, RotationFacesPassThroughTheVertexAndTheListsGrow) {
  const int px = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), py = plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const int pz = plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  const int sa = net(3, 3, {-5, -5, 2e-4 - 0.5}, {5, -5, 2e-4 + 0.5}, {-5, 5, 2e-4 - 0.5}, {5, 5, 2e-4 + 0.5});
  const int sb = net(3, 3, {-5, -5, -3e-4 - 1}, {5, -5, -3e-4 - 1}, {-5, 5, -3e-4 + 1}, {5, 5, -3e-4 + 1});
  std::vector<int> face_index;
  for (int s : {px, py, pz, sa, sb}) face_index.push_back(face_on(s, 1));
  const int v = record(vertex_at({1e-4, 1e-4, -1e-4}, 5), {px, py, pz, sa, sb}, {1e-4, 1e-4, 1e-4, 2e-4, 3e-4},
                       {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4});
  sharp_edges({{px, py}, {py, pz}, {pz, px}, {px, sa}, {py, sb}});

  Overdetermined_lists lists;
  const std::size_t nv = vertices_.size(), nf = faces_.size();
  lists.fixed.assign(nv, {});
  lists.moving.assign(nv, {});
  lists.fixed_count.assign(nv, 0);
  lists.face_vertices.assign(nf, {});
  lists.rotation_count.assign(nf, 0);
  lists.fixed_through_count.assign(nf, 0);
  choose_moving_surfaces(block_.block(), v, static_cast<int>(nf), vertices_.data(), edges_.data(),
                         static_cast<int>(edges_.size()), face_lists().data(), lists);
  EXPECT_EQ(lists.fixed_count[0], 3);
  EXPECT_EQ(lists.moving[0], (std::vector<int>{sa, sb}));
  EXPECT_EQ(lists.rotation_count[3], 1);
  EXPECT_EQ(lists.rotation_count[4], 1);
  EXPECT_EQ(move_surfaces_through_vertices(block_.block(), static_cast<int>(nv), vertices_.data(),
                                           static_cast<int>(nf), face_lists().data(), lists),
            0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(lists.fixed_through_count[static_cast<std::size_t>(face_index[k])], 2);
    EXPECT_EQ(lists.face_vertices[static_cast<std::size_t>(face_index[k])], (std::vector<int>{v, v}));
    EXPECT_GT(lists.face_vertices[static_cast<std::size_t>(face_index[k])].size(),
              static_cast<std::size_t>(faces_[static_cast<std::size_t>(face_index[k])].nedges));
  }
  const P3 p = org(v);
  for (double c : p) EXPECT_NEAR(c, 0, 1e-12);
  EXPECT_LT(off_psurface(sa, p), 1e-8);
  EXPECT_LT(off_psurface(sb, p), 1e-8);
}

}  // namespace
