// The face treatments of the CATIA V4 facet set on small hand-made faces of
// the xy plane, whose (u, v) are their x and y: the plane face as one facet
// of all its loops, the two-, three- and four-edge patches with their rows,
// the faces that are no patch after all, the four-edge rollback, the edge
// direction matching and the walk over all faces.
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/v4_face_facets.h"
#include "runtime/core/run_state.h"
#include "tests/facets/v4_facet_set_test.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kFaceId = 100;

// A face of the plane with its edges, each edge a (u, v) string whose
// points are made in the facet set at (u, v, 0).
class PatchFaces {
 public:
  explicit PatchFaces(v4_facet_set* set) : set_(set) {}

  // A new point of the set at (u, v, 0).
  int point(double u, double v) {
    if (grow_point_array(set_, 1) != 0) return -1;
    double* p = set_->points[set_->npoints];
    p[0] = u;
    p[1] = v;
    p[2] = 0;
    return set_->npoints++;
  }
  // An edge from corner point a to corner point b through `inner` (u, v)
  // pairs; stored reversed (parameters falling) with `reversed`.
  int edge(int a, int b, const std::vector<double>& inner, bool reversed = false) {
    std::vector<int> ids{a};
    std::vector<double> uv{set_->points[a][0], set_->points[a][1]};
    for (std::size_t k = 0; k + 1 < inner.size(); k += 2) {
      ids.push_back(point(inner[k], inner[k + 1]));
      uv.push_back(inner[k]);
      uv.push_back(inner[k + 1]);
    }
    ids.push_back(b);
    uv.push_back(set_->points[b][0]);
    uv.push_back(set_->points[b][1]);
    if (reversed) {
      std::reverse(ids.begin(), ids.end());
      std::vector<double> r;
      for (std::size_t k = uv.size(); k >= 2; k -= 2) {
        r.push_back(uv[k - 2]);
        r.push_back(uv[k - 1]);
      }
      uv = r;
    }
    const std::size_t n = ids.size();
    uv.insert(uv.end(), uv.begin(), uv.end());  // the second side alike
    ids_.push_back(ids);
    uvs_.push_back(uv);
    ogl_edge e{};
    e.npoints = static_cast<int>(n);
    e.face[0] = kFaceId;
    e.face[1] = -1;
    e.face_row[0] = 0;
    e.face_row[1] = -1;
    e.end_data[0] = reversed ? 1 : 0;
    e.end_data[1] = reversed ? 0 : 1;
    edges_.push_back(e);
    return static_cast<int>(edges_.size()) - 1;
  }
  // An edge of `n` points evenly from a to b.
  int straight(int a, int b, int n, bool reversed = false) {
    std::vector<double> inner;
    const double* p = set_->points[a];
    const double* q = set_->points[b];
    for (int k = 1; k + 1 < n; ++k) {
      const double t = static_cast<double>(k) / (n - 1);
      inner.push_back(p[0] + t * (q[0] - p[0]));
      inner.push_back(p[1] + t * (q[1] - p[1]));
    }
    return edge(a, b, inner, reversed);
  }
  // The face record of the loops (edge rows, loop after loop).
  void face(int surface, int type, int sense, const std::vector<std::vector<int>>& loops) {
    counts_.clear();
    uses_.clear();
    std::vector<int> rows;
    for (const auto& l : loops) {
      counts_.push_back(static_cast<int>(l.size()));
      for (int r : l) {
        uses_.push_back(r + 1000);
        rows.push_back(r);
      }
    }
    uses_.insert(uses_.end(), rows.begin(), rows.end());
    record_ = face_fsurf{};
    record_.surfid = surface;
    record_.surftype = type;
    record_.sense = sense;
    record_.nbounds = static_cast<int>(loops.size());
    record_.nedges = counts_.data();
    record_.edges = uses_.data();
  }
  // Binds the stored strings to the edge records (after every edge is made).
  const ogl_edge* edges() {
    for (std::size_t k = 0; k < edges_.size(); ++k) {
      edges_[k].point_ids = ids_[k].data();
      edges_[k].uv = uvs_[k].data();
    }
    int place = 0;
    for (int r : std::vector<int>(uses_.begin() + static_cast<long>(uses_.size() / 2), uses_.end()))
      edges_[r].place[0] = place++;
    return edges_.data();
  }
  int nedges() const { return static_cast<int>(edges_.size()); }
  const face_fsurf* faces() const { return &record_; }
  // Moves point `id` of the set.
  void move(int id, double x, double y, double z) {
    set_->points[id][0] = x;
    set_->points[id][1] = y;
    set_->points[id][2] = z;
  }

 private:
  v4_facet_set* set_;
  std::vector<ogl_edge> edges_;
  std::vector<std::vector<int>> ids_;
  std::vector<std::vector<double>> uvs_;
  std::vector<int> counts_, uses_;
  face_fsurf record_{};
};

class V4PatchFacetsTest : public V4_facet_set_test {
 protected:
  V4PatchFacetsTest() : V4_facet_set_test(16) {}
  void SetUp() override {
    V4_facet_set_test::SetUp();
    plane = block.add(GCO_PLANE, create_plane(0), {.he_id = 55});
  }
  // The signed area about +z of all loops of the facets from `first` on,
  // every facet checked and its normal along z times `sign`.
  double facet_area(int first, int sign) {
    double area = 0;
    for (int f = first; f < set.nfacets; ++f) {
      EXPECT_EQ(check_facet_geometry(&set, f), 0) << f;
      EXPECT_NEAR(set.facets[f].normal[2], sign, 1e-12) << f;
      for (int l = 0; l < set.facets[f].nloops; ++l) {
        const std::vector<int> ids = loop(f, l);
        for (std::size_t k = 0; k < ids.size(); ++k) {
          const double* a = set.points[ids[k]];
          const double* b = set.points[ids[(k + 1) % ids.size()]];
          area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
        }
      }
    }
    return area;
  }
  Test_block block{8};
  int plane = -1;
};

TEST_F(V4PatchFacetsTest, PlaneFaceIsOneFacetOfAllItsLoops) {
  for (const int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    free_v4_facet_set(&set);
    PatchFaces p(&set);
    const int a = p.point(0, 0), b = p.point(4, 0), c = p.point(4, 4), d = p.point(0, 4);
    const int h0 = p.point(1, 1), h1 = p.point(1, 3), h2 = p.point(3, 3), h3 = p.point(3, 1);
    // The outer loop with its second edge stored reversed and its third
    // with parameters that fall along the loop; the hole clockwise.
    std::vector<int> outer{p.straight(a, b, 3), p.straight(b, c, 3, true), p.straight(c, d, 3),
                           p.straight(d, a, 3)};
    std::vector<int> hole{p.straight(h0, h1, 2), p.straight(h1, h2, 2), p.straight(h2, h3, 2),
                          p.straight(h3, h0, 2)};
    p.face(plane, GCO_PLANE, sense, {outer, hole});
    const ogl_edge* edges = p.edges();
    ogl_edge& falling = const_cast<ogl_edge&>(edges[outer[2]]);
    std::swap(falling.end_data[0], falling.end_data[1]);
    ASSERT_EQ(facet_plane_face(block.block(), p.faces(), 0, edges, p.nedges(), &set), 0);
    ASSERT_EQ(set.nfacets, 1);
    EXPECT_EQ(set.facets[0].nloops, 2);
    std::vector<int> first = loop(0, 0), second = loop(0, 1);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(second.size(), 4u);
    if (sense < 0) {
      std::reverse(first.begin(), first.end());
      std::reverse(second.begin(), second.end());
    }
    EXPECT_EQ(first[0], a);
    EXPECT_EQ(first[2], b);
    EXPECT_EQ(first[4], c);
    EXPECT_EQ(first[6], d);
    EXPECT_EQ(second, (std::vector<int>{h0, h1, h2, h3}));
    EXPECT_NEAR(facet_area(0, sense), sense * (16.0 - 4.0), 1e-12);
    EXPECT_NE(progress_text().find("Edge direction inconsistency edge - face"), std::string::npos);
  }
}

TEST_F(V4PatchFacetsTest, PlaneFaceOfTwoBoundaryPointsOrBrokenBoundary) {
  PatchFaces p(&set);
  const int a = p.point(0, 0), b = p.point(1, 0), c = p.point(1, 1), d = p.point(0, 1);
  // One closed edge of three points: two boundary points, no facet.
  const int closed = p.edge(a, a, {1, 1});
  // Two edges that do not meet.
  const int e1 = p.straight(a, b, 2), e2 = p.straight(c, d, 2), e3 = p.straight(d, a, 2);
  const ogl_edge* edges = p.edges();
  p.face(plane, GCO_PLANE, 1, {{closed}});
  p.edges();
  EXPECT_EQ(facet_plane_face(block.block(), p.faces(), 0, edges, p.nedges(), &set), 0);
  EXPECT_EQ(set.nfacets, 0);
  p.face(plane, GCO_PLANE, 1, {{e3, e1, e2}});
  p.edges();
  EXPECT_EQ(facet_plane_face(block.block(), p.faces(), 0, edges, p.nedges(), &set), -1);
  EXPECT_EQ(set.nfacets, 0);
  EXPECT_NE(progress_text().find("Error on boundary - constituent edges non-continuous- face"), std::string::npos);
  EXPECT_NE(progress_text().find("  at edge 2\n"), std::string::npos);
}

TEST_F(V4PatchFacetsTest, MatchEdgeDirections) {
  PatchFaces p(&set);
  const int a = p.point(0, 0), b = p.point(1, 0), c = p.point(1, 1), d = p.point(5, 5);
  const int ab = p.straight(a, b, 3), bc = p.straight(b, c, 3), cb = p.straight(c, b, 3), ca = p.straight(c, a, 2),
            dc = p.straight(d, c, 2);
  const ogl_edge* edges = p.edges();
  struct Case {
    int a, b, dir_a, want_a, want_b, result;
  };
  const Case cases[] = {
      {ab, bc, 1, 1, 1, 0},   {ab, cb, 1, 1, -1, 0},  {ab, ca, 1, -1, -1, 0},
      {ab, bc, -1, 1, 1, 0},  {bc, ca, 1, 1, 1, 0},   {ab, dc, 1, 1, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a * 10 + k.b);
    int da = k.dir_a, db = 0;
    EXPECT_EQ(match_edge_directions(edges, k.a, k.b, &da, &db), k.result);
    if (k.result == 0) {
      EXPECT_EQ(da, k.want_a);
      EXPECT_EQ(db, k.want_b);
    }
  }
}

TEST_F(V4PatchFacetsTest, TwoEdgeFaceRowsFollowTheEdgeDistance) {
  struct Case {
    const char* name;
    double height;  // of the second edge's inner points
    int new_points;
    int facets;
  };
  // Spacing 1 along the first edge: a height of 4 is the ratio 4, six
  // strips over five new rows of three points; a low lens is one strip.
  const Case cases[] = {{"ratio 4", 4.0, 15, 24}, {"close", 0.5, 0, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    free_v4_facet_set(&set);
    PatchFaces p(&set);
    const int a = p.point(0, 0), b = p.point(4, 0);
    const int e1 = p.edge(a, b, {1, 0, 2, 0, 3, 0});
    const int e2 = p.edge(b, a, {3, k.height, 2, k.height, 1, k.height});
    p.face(plane, GCO_PSURFACE, 1, {{e1, e2}});
    const ogl_edge* edges = p.edges();
    const int before = set.npoints;
    ASSERT_EQ(facet_two_edge_face(block.block(), p.faces(), 0, edges, p.nedges(), &set), 0);
    EXPECT_EQ(set.npoints - before, k.new_points);
    EXPECT_EQ(set.nfacets, k.facets);
    EXPECT_LE(set.nfacets, k.new_points ? 1000 : 2 * 5 - 4);
    EXPECT_NEAR(facet_area(0, 1), 3 * k.height, 1e-9);
    for (int i = before; i < set.npoints; ++i) EXPECT_EQ(set.points[i][2], 0.0);
  }
}

TEST_F(V4PatchFacetsTest, PatchFacesThatGoToTheGridTreatment) {
  // Unequal counts for two and three edges, a corner that does not close
  // for three edges and, on a surface of revolution, for four.
  enum Kind { two_unequal, three_unequal, three_open, four_unequal, four_srev_open };
  for (const Kind kind : {two_unequal, three_unequal, three_open, four_unequal, four_srev_open}) {
    SCOPED_TRACE(kind);
    free_v4_facet_set(&set);
    PatchFaces p(&set);
    const int a = p.point(0, 0), b = p.point(2, 0), c = p.point(0, 2), d = p.point(2, 2);
    int status = 0;
    if (kind == two_unequal) {
      const int e1 = p.straight(a, b, 4), e2 = p.edge(b, a, {1, 1});
      p.face(plane, GCO_PSURFACE, 1, {{e1, e2}});
      const ogl_edge* edges = p.edges();
      status = facet_two_edge_face(block.block(), p.faces(), 0, edges, p.nedges(), &set);
    } else if (kind == three_unequal || kind == three_open) {
      // E3 from c... the corner of E1 and E2r at the apex b.
      const int e3 = p.straight(c, a, 3);
      const int e1 = p.straight(a, b, 4);
      const int e2 = kind == three_unequal ? p.straight(b, c, 3) : p.straight(b, c, 4);
      p.face(plane, GCO_PSURFACE, 1, {{e1, e2, e3}});
      const ogl_edge* edges = p.edges();
      if (kind == three_open) {
        // The third edge's end drawn away from the first edge's start in (u, v).
        const_cast<double*>(edges[e3].uv)[2 * 2] += 0.002;
      }
      status = facet_three_edge_face(block.block(), p.faces(), 0, edges, p.nedges(), &set);
    } else {
      const int e1 = p.straight(a, b, 3), e2 = p.straight(b, d, kind == four_unequal ? 4 : 3);
      const int e3 = p.straight(d, c, 3), e4 = p.straight(c, a, 3);
      p.face(plane, kind == four_unequal ? GCO_PSURFACE : GCO_SREVOLUTION, 1, {{e1, e2, e3, e4}});
      const ogl_edge* edges = p.edges();
      if (kind == four_srev_open) const_cast<double*>(edges[e2].uv)[0] += 0.002;
      status = facet_four_edge_face(block.block(), p.faces(), 0, edges, p.nedges(), &set);
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(set.nfacets, 0);
  }
}

TEST_F(V4PatchFacetsTest, ThreeAndFourEdgePatchesCoverTheFace) {
  for (const int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    {
      // A right triangle: E3 along v = 0, E1 up the hypotenuse to the apex
      // (0, 2), E2 down the v axis.
      free_v4_facet_set(&set);
      PatchFaces p(&set);
      const int y = p.point(0, 0), x = p.point(2, 0), apex = p.point(0, 2);
      const int e1 = p.straight(x, apex, 4), e2 = p.straight(apex, y, 4), e3 = p.straight(y, x, 5);
      p.face(plane, GCO_PSURFACE, sense, {{e1, e2, e3}});
      const ogl_edge* edges = p.edges();
      const int before = set.npoints;
      ASSERT_EQ(facet_three_edge_face(block.block(), p.faces(), 0, edges, p.nedges(), &set), 0);
      EXPECT_EQ(set.npoints - before, (5 - 2) * (4 - 2));
      EXPECT_NEAR(facet_area(0, sense), sense * 2.0, 1e-9);
      EXPECT_EQ(set.nfacets, 2 * 4 + 4);
    }
    {
      // The square 0 .. 2 with edges of 4 and 3 points.
      free_v4_facet_set(&set);
      PatchFaces p(&set);
      const int a = p.point(0, 0), b = p.point(2, 0), c = p.point(2, 2), d = p.point(0, 2);
      const int e1 = p.straight(a, b, 4), e2 = p.straight(b, c, 3), e3 = p.straight(c, d, 4),
                e4 = p.straight(d, a, 3);
      p.face(plane, GCO_PSURFACE, sense, {{e1, e2, e3, e4}});
      const ogl_edge* edges = p.edges();
      const int before = set.npoints;
      ASSERT_EQ(facet_four_edge_face(block.block(), p.faces(), 0, edges, p.nedges(), &set), 0);
      EXPECT_EQ(set.npoints - before, (4 - 2) * (3 - 2));
      EXPECT_EQ(set.nfacets, 3 * 2);
      EXPECT_NEAR(facet_area(0, sense), sense * 4.0, 1e-9);
    }
  }
}

TEST_F(V4PatchFacetsTest, FourEdgeFaceWithABadFacetIsRolledBack) {
  PatchFaces p(&set);
  const int a = p.point(0, 0), b = p.point(2, 0), c = p.point(2, 2), d = p.point(0, 2);
  const int e1 = p.straight(a, b, 3), e2 = p.straight(b, c, 3), e3 = p.straight(c, d, 3), e4 = p.straight(d, a, 3);
  p.face(plane, GCO_PSURFACE, 1, {{e1, e2, e3, e4}});
  const ogl_edge* edges = p.edges();
  // The middle point of the fourth edge folded onto the line of the first
  // edge: the first quadrilateral splits into a triangle of no area.
  p.move(edges[e4].point_ids[1], 3, 0, 0);
  const int points = set.npoints;
  ASSERT_EQ(facet_four_edge_face(block.block(), p.faces(), 0, edges, p.nedges(), &set), 1);
  EXPECT_EQ(set.npoints, points);
  EXPECT_EQ(set.nfacets, 0);
  for (int k = 0; k < set.facet_capacity; ++k) EXPECT_EQ(set.facets[k].loops, nullptr) << k;
}

TEST_F(V4PatchFacetsTest, EveryFaceStartsAtItsFirstFacetAndAFailureStops) {
  PatchFaces p(&set);
  const int a = p.point(0, 0), b = p.point(2, 0), c = p.point(2, 2), d = p.point(0, 2);
  const int e1 = p.straight(a, b, 3), e2 = p.straight(b, c, 3), e3 = p.straight(c, d, 3), e4 = p.straight(d, a, 3);
  const ogl_edge* edges = p.edges();
  std::vector<face_fsurf> faces;
  p.face(plane, GCO_PSURFACE, 1, {{e1, e2, e3, e4}});
  faces.push_back(*p.faces());
  std::vector<int> patch_counts(faces[0].nedges, faces[0].nedges + 1), patch_uses(faces[0].edges, faces[0].edges + 8);
  faces[0].nedges = patch_counts.data();
  faces[0].edges = patch_uses.data();
  p.face(plane, GCO_PLANE, 1, {{e1, e2, e3, e4}});
  faces.push_back(*p.faces());
  // Both faces list the same edges: each edge names face 0 and face 1.
  std::vector<ogl_edge> shared(edges, edges + p.nedges());
  for (ogl_edge& e : shared) {
    e.face[1] = kFaceId + 1;
    e.face_row[1] = 1;
    e.end_data[2] = 1;
    e.end_data[3] = 0;
    e.place[1] = e.place[0];
  }
  int first[2] = {-1, -1};
  ASSERT_EQ(create_face_facets(block.block(), faces.data(), 2, shared.data(), p.nedges(), &set, first), 0);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[1], 4);
  EXPECT_EQ(set.nfacets, 5);
  EXPECT_EQ(set.facets[4].nloops, 1);

  // The plane face on a slot that holds no plane fails, and so the walk.
  faces[1].surfid = block.add(GCO_POINT, nullptr, {.he_id = 9});
  const int facets = set.nfacets;
  first[1] = -1;
  EXPECT_EQ(create_face_facets(block.block(), faces.data(), 2, shared.data(), p.nedges(), &set, first), -1);
  EXPECT_EQ(first[1], facets + 4);
  EXPECT_NE(progress_text().find("Failure to create facetted definition of face 1 surface block " +
                                 std::to_string(faces[1].surfid) + "\n"),
            std::string::npos);
}

}  // namespace
