// A face on a 2 x 2 psurface with one side collapsed to a point: it
// becomes a plane, and the use without an edge on the collapsed side
// leaves the first loop, whose count drops by one; a later loop keeps its
// uses.

#include <gtest/gtest.h>

#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "nx/writer/geometry/bilinear_planes.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/brep_fixtures.h"

namespace {

using Point = std::array<double, 3>;

Curved_edge line(const Point& a, const Point& b, int start, int end) {
  return {GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END), start, end};
}

TEST_F(Nx_write_test, DegenerateBilinearPsurfaceLosesTheEdgelessUseOfItsFirstLoop) {
  for (const bool hole : {false, true}) {
    SCOPED_TRACE(hole ? "with a hole" : "one loop");
    Test_block b;
    // Rows v = 0 and v = 1; the second row's two poles coincide.
    const double poles[] = {0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1, 0, 10, 0, 1};
    PSURFACE* ps = create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2), short(2), poles, 0.0);
    ASSERT_NE(ps, nullptr);
    Curved_shape shape;
    shape.complet = 1;
    shape.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {1, 1, 0}, {3, 1, 0}, {1, 3, 0}};
    const auto v = [&](int k) { return shape.vertices[static_cast<std::size_t>(k)]; };
    shape.edges = {line(v(0), v(1), 0, 1), line(v(1), v(2), 1, 2), line(v(2), v(0), 2, 0)};
    std::vector<std::vector<Curved_use>> loops = {{along(0, 1), along(1, 1), gap(), along(2, 1)}};
    if (hole) {
      shape.edges.push_back(line(v(3), v(5), 3, 5));
      shape.edges.push_back(line(v(5), v(4), 5, 4));
      shape.edges.push_back(line(v(4), v(3), 4, 3));
      loops.push_back({along(3, 1), along(4, 1), along(5, 1)});
    }
    shape.faces = {{GCO_PSURFACE, ps, 1, loops}};
    const Brep_fixture_ids ids = add_curved_shape(b, shape);
    EXPECT_EQ(psurfaces_to_planes(*b.block(), 1.0), 0);
    EXPECT_EQ(b[ids.surfaces[0]].header->entity_type, GCO_PLANE);
    const FACE* f = static_cast<const FACE*>(b[ids.faces[0]].entity);
    ASSERT_EQ(f->ndom, hole ? 2 : 1);
    EXPECT_EQ(f->nedges[0], 3);
    std::vector<int> want = {ids.edges[0], ids.edges[1], ids.edges[2]};
    if (hole) {
      EXPECT_EQ(f->nedges[1], 3);
      for (int k = 3; k < 6; ++k) want.push_back(ids.edges[k]);
    }
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(f->edgeptr[k], want[k]) << k;
      EXPECT_NE(f->edgecurve[k], nullptr) << k;
    }
  }
}

}  // namespace
