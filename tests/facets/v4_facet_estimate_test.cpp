// The size estimate of a solid's facet set on hand-made face and edge
// records: the edges around a ring of four-edge faces sharing one count,
// a chain that ends at a face of another kind, the three-edge loop turned
// to its closest counts, the two-edge loop matched, the counts per face
// kind and the cap of the facet estimate.
#include <string>
#include <tuple>
#include <vector>

#include "geometry/facets/facet_records.h"
#include "geometry/facets/v4_facet_solids.h"
#include "tests/support/test_env.h"

namespace {

// Faces of one loop each over edges given by row and point count; every
// edge names the faces that list it.
struct Records {
  std::vector<ogl_edge> edges;
  std::vector<face_fsurf> faces;
  std::vector<std::vector<int>> counts, lists;
  explicit Records(const std::vector<int>& points) : edges(points.size()) {
    for (std::size_t k = 0; k < points.size(); ++k) {
      edges[k].npoints = points[k];
      edges[k].face_row[0] = edges[k].face_row[1] = -1;
    }
  }
  void face(int type, const std::vector<int>& rows) {
    counts.push_back({static_cast<int>(rows.size())});
    std::vector<int> list;
    for (int r : rows) list.push_back(r + 100);
    list.insert(list.end(), rows.begin(), rows.end());
    lists.push_back(list);
    face_fsurf f{};
    f.surftype = type;
    f.sense = 1;
    f.nbounds = 1;
    faces.push_back(f);
    const int row = static_cast<int>(faces.size()) - 1;
    for (int r : rows) {
      int* side = edges[r].face_row;
      if (side[0] < 0) side[0] = row;
      else if (side[0] != row || side[1] < 0) side[1] = row;
    }
  }
  void bind() {
    for (std::size_t k = 0; k < faces.size(); ++k) {
      faces[k].nedges = counts[k].data();
      faces[k].edges = lists[k].data();
    }
  }
  int estimate(int* points, int* facets) {
    bind();
    estimate_facet_counts(nullptr, static_cast<int>(edges.size()), static_cast<int>(faces.size()), edges.data(),
                          faces.data(), 0.01, points, facets);
    return 0;
  }
};

class V4FacetEstimateTest : public Gcv_test {};

TEST_F(V4FacetEstimateTest, RingEdgesShareOneCountAndAChainEndsAtAnotherFace) {
  // Four quarters of a cylinder: face k runs bottom k, seam k + 1, top k,
  // seam k; the seams have 3, 5, 4 and 6 points, the rims 7.
  Records ring({7, 7, 7, 7, 7, 7, 7, 7, 3, 5, 4, 6});
  for (int k = 0; k < 4; ++k) ring.face(GCO_SREVOLUTION, {k, 8 + (k + 1) % 4, 4 + k, 8 + k});
  int points = 100, facets = 0;
  ring.estimate(&points, &facets);
  for (int k = 8; k < 12; ++k) EXPECT_EQ(ring.edges[k].adjusted, 6) << k;
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ring.edges[k].adjusted, 7) << k;
  // New points: the seams raised to 6, then (7 - 2)(6 - 2) per face.
  EXPECT_EQ(points, 100 + (3 + 1 + 2 + 0) + 4 * 5 * 4);
  EXPECT_EQ(facets, 4 * (2 * 6 - 2) * (7 - 1));

  // A strip of two four-edge faces between two planes: the chain runs to
  // the planes from both sides.
  Records strip({4, 9, 4, 2, 4, 5, 3});
  strip.face(GCO_PSURFACE, {0, 1, 2, 3});
  strip.face(GCO_PSURFACE, {2, 4, 5, 6});
  strip.face(GCO_PLANE, {0, 6});
  int p2 = 0, f2 = 0;
  strip.estimate(&p2, &f2);
  EXPECT_EQ(strip.edges[0].adjusted, 5);
  EXPECT_EQ(strip.edges[2].adjusted, 5);
  EXPECT_EQ(strip.edges[5].adjusted, 5);
  EXPECT_EQ(strip.edges[1].adjusted, 9);
  EXPECT_EQ(strip.edges[3].adjusted, 9);
  // The plane's two edges were matched to 4 points first.
  EXPECT_EQ(strip.edges[6].npoints, 4);
  EXPECT_EQ(strip.edges[4].adjusted, 4);
  EXPECT_EQ(strip.edges[6].adjusted, 4);
}

TEST_F(V4FacetEstimateTest, ThreeEdgeLoopsTurnAndTwoEdgeLoopsMatch) {
  struct Case {
    std::vector<int> counts;
    std::vector<int> order;  // the rows in loop order afterwards
  };
  const Case cases[] = {{{5, 5, 9}, {0, 1, 2}}, {{5, 9, 5}, {2, 0, 1}}, {{9, 5, 5}, {1, 2, 0}}, {{4, 6, 8}, {0, 1, 2}}};
  for (const Case& k : cases) {
    Records r(k.counts);
    r.face(GCO_PSURFACE, {0, 1, 2});
    int points = 0, facets = 0;
    r.estimate(&points, &facets);
    const int* rows = r.faces[0].edges + 3;
    EXPECT_EQ(std::vector<int>(rows, rows + 3), k.order);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r.faces[0].edges[j], k.order[j] + 100);
  }
  // Two edges of 4 and 2 points: both get 4, two points more, and a third
  // edge count of 3 at least.
  for (const auto& [a, b, n] : {std::tuple{4, 2, 4}, std::tuple{2, 2, 3}}) {
    Records r({a, b});
    r.face(GCO_PSURFACE, {0, 1});
    int points = 0, facets = 0;
    r.estimate(&points, &facets);
    EXPECT_EQ(r.edges[0].npoints, n);
    EXPECT_EQ(r.edges[1].npoints, n);
    EXPECT_EQ(points, 2 * n - a - b + (n - 2) * (n - 2));
    EXPECT_EQ(facets, (2 * n - 2) * (n - 1));
  }
}

TEST_F(V4FacetEstimateTest, FacetEstimateIsCappedWhenGeneralFacesAreFew) {
  // Four-edge faces of 101 by 101 points: 20,000 facets each; a general
  // face of five edges of 2 points on a grid of nu by nv.
  struct Case {
    int patches;
    int nu, nv;
    int facets;
  };
  // 40,000 + 20,015 is capped; 60,000 + 23 and 40,000 + 23 are not.
  const Case cases[] = {{2, 100, 100, 50000}, {3, 2, 2, 60023}, {2, 2, 2, 40023}};
  for (const Case& k : cases) {
    std::vector<int> points(4 * k.patches + 5, 101);
    for (int j = 0; j < 5; ++j) points[4 * k.patches + j] = 2;
    Records r(points);
    for (int p = 0; p < k.patches; ++p) r.face(GCO_PSURFACE, {4 * p, 4 * p + 1, 4 * p + 2, 4 * p + 3});
    std::vector<int> general;
    for (int j = 0; j < 5; ++j) general.push_back(4 * k.patches + j);
    r.face(GCO_PSURFACE, general);
    std::vector<double> u(static_cast<std::size_t>(k.nu)), v(static_cast<std::size_t>(k.nv));
    r.faces.back().nuvals = k.nu;
    r.faces.back().nvvals = k.nv;
    r.faces.back().uvals = u.data();
    r.faces.back().vvals = v.data();
    int pts = 0, facets = 0;
    r.estimate(&pts, &facets);
    EXPECT_EQ(facets, k.facets) << k.patches;
  }
}

}  // namespace
