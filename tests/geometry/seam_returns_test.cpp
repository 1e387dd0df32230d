// A face bounded by its seam alone: the seam's return placed a period
// over, and the faces it leaves as they are.
#include "geometry/brep/curves/seam_returns.h"

#include <numbers>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/brep/splits/seam_pcurve_splits.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

constexpr double pi = std::numbers::pi;

class SeamReturnsTest : public Gcv_test {};

enum class Surface { spindle_torus, sphere, plane };

int add_surface(Test_block& block, Surface kind) {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  switch (kind) {
    case Surface::spindle_torus: return block.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 1.0, 2.0, c, x, z));
    case Surface::sphere: return block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, c, x, z));
    case Surface::plane: return block.add(GCO_PLANE, create_plane(-1));
  }
  return -1;
}

// One use of the loop: its edge (0 for none; a positive number n stands
// for the n-th edge made) and its (u, v) line.
struct Use {
  int edge;
  double from[2], to[2];
};

// The face of one domain of these uses on the surface; its id.
int add_face(Test_block& block, int surface, const std::vector<Use>& uses) {
  std::vector<int> edges;
  const int faces[2] = {-1, -1}, ends[2] = {0, 0};
  for (const Use& u : uses)
    while (u.edge > static_cast<int>(edges.size()))
      edges.push_back(block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 1, faces, ends)));
  const int n = static_cast<int>(uses.size());
  FACE* face = create_face(CREATE_FACE_FULL, 0, surface, 1, n, 1);
  face->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    const Use& u = uses[static_cast<std::size_t>(k)];
    face->edgeptr[k] = u.edge > 0 ? edges[static_cast<std::size_t>(u.edge - 1)] : 0;
    create_uv_line_pcurve(u.from[0], u.from[1], u.to[0], u.to[1], &face->edgecurve[k]);
  }
  return block.add(GCO_FACE, face);
}

const FACE* face_of(Test_block& block, int id) { return static_cast<const FACE*>(block[id].entity); }

double v_of(const PCURVE* c) { return c->poles[0][1] + c->origin[1]; }

}  // namespace

TEST_F(SeamReturnsTest, ASeamRunThereAndBackAloneGetsItsReturnAPeriodOver) {
  const double tube = 2 * pi / 3;  // the spindle torus's u runs over (-tube, tube)
  struct Case {
    const char* name;
    Surface surface;
    std::vector<Use> uses;
    int moved;  // the use whose curve moves, or -1
  };
  const Case cases[] = {
      {"spindle torus, two edges along v = pi", Surface::spindle_torus,
       {{1, {-tube, pi}, {tube, pi}}, {2, {tube, pi}, {-tube, pi}}}, 1},
      {"sphere, one seam edge used twice between its poles", Surface::sphere,
       {{1, {-pi / 2, 0}, {pi / 2, 0}}, {0, {pi / 2, 0}, {pi / 2, 0}}, {1, {pi / 2, 0}, {-pi / 2, 0}},
        {0, {-pi / 2, 0}, {-pi / 2, 0}}},
       2},
      {"sphere, the return a period over already", Surface::sphere,
       {{1, {-pi / 2, 0}, {pi / 2, 0}}, {2, {pi / 2, 2 * pi}, {-pi / 2, 2 * pi}}}, -1},
      {"sphere, the return on another line", Surface::sphere,
       {{1, {-pi / 2, 1}, {pi / 2, 1}}, {2, {pi / 2, 2}, {-pi / 2, 2}}}, -1},
      {"spindle torus, a third edge in the loop", Surface::spindle_torus,
       {{1, {-tube, pi}, {tube, pi}}, {2, {tube, pi}, {0, pi}}, {3, {0, pi}, {-tube, pi}}}, -1},
      {"plane, lines there and back", Surface::plane, {{1, {0, 1}, {2, 1}}, {2, {2, 1}, {0, 1}}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int surface = add_surface(block, c.surface);
    const int face = add_face(block, surface, c.uses);
    std::vector<double> before;
    for (int k = 0; k < face_of(block, face)->nedges[0]; ++k) before.push_back(v_of(face_of(block, face)->edgecurve[k]));
    EXPECT_EQ(place_seam_returns(block.block(), face), c.moved >= 0 ? 1 : 0);
    const FACE* f = face_of(block, face);
    for (int k = 0; k < f->nedges[0]; ++k) {
      const double shift = v_of(f->edgecurve[k]) - before[static_cast<std::size_t>(k)];
      EXPECT_NEAR(shift, k == c.moved ? 2 * pi : 0, 1e-12) << "use " << k;
    }
    if (c.moved >= 0) {
      double area = 0;
      ASSERT_EQ(domain_signed_area(f, 0, &area), 0);
      EXPECT_LT(area, 0);  // counter-clockwise
    }
  }
}

// The seam cut shifts each curve into the surface's period, which lays the
// return of a face bounded by its seam onto the seam's own line: it goes
// back a period over.
TEST_F(SeamReturnsTest, TheSeamCutKeepsAReturnAPeriodOver) {
  const double tube = 2 * pi / 3;
  Test_block block;
  const int surface = add_surface(block, Surface::spindle_torus);
  const int face = add_face(block, surface, {{1, {-tube, pi}, {tube, pi}}, {2, {tube, 3 * pi}, {-tube, 3 * pi}}});
  ASSERT_EQ(split_closed_face_pcurves(block.block(), face), 0);
  const FACE* f = face_of(block, face);
  ASSERT_EQ(f->nedges[0], 2);
  EXPECT_NEAR(v_of(f->edgecurve[0]), pi, 1e-12);
  EXPECT_NEAR(v_of(f->edgecurve[1]), 3 * pi, 1e-12);
}
