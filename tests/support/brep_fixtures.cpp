// The cube solid and the one-face sheet fixtures.
#include "tests/support/brep_fixtures.h"

#include <gtest/gtest.h>

#include <array>

#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/topology.h"
#include "math/vectors.h"

Brep_fixture_ids brep_fixture_layout(int base, int nfaces, int nedges, int nverts) {
  Brep_fixture_ids ids;
  ids.solid = base;
  for (int f = 0; f < nfaces; ++f) ids.surfaces.push_back(base + 1 + f);
  for (int f = 0; f < nfaces; ++f) ids.faces.push_back(base + 1 + nfaces + f);
  for (int e = 0; e < nedges; ++e) ids.curves.push_back(base + 1 + 2 * nfaces + e);
  for (int e = 0; e < nedges; ++e) ids.edges.push_back(base + 1 + 2 * nfaces + nedges + e);
  for (int v = 0; v < nverts; ++v) ids.vertices.push_back(base + 1 + 2 * nfaces + 2 * nedges + v);
  return ids;
}

namespace {
using Point = std::array<double, 3>;

struct Shape {
  int complet;
  std::vector<Point> vertices;
  std::vector<std::array<int, 2>> edges;  // vertex indices, start to end
  std::vector<std::vector<int>> loops;    // vertex indices, counter-clockwise outside
};

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Builds the shape into the block: solid, then planes, faces, lines, edges
// and vertices, so that every id is known before the records are made.
Brep_fixture_ids add_shape(Test_block& block, const Shape& shape) {
  const int nfaces = static_cast<int>(shape.loops.size());
  const int nedges = static_cast<int>(shape.edges.size());
  const int nverts = static_cast<int>(shape.vertices.size());
  const int base = block.count();
  Brep_fixture_ids ids = brep_fixture_layout(base, nfaces, nedges, nverts);

  const int shells[1] = {nfaces};
  block.add(shape.complet ? GCO_OPENSOL : GCO_BREPSOL,
            create_bsolid(CREATE_BSOLID_FULL, shape.complet, 1, shells, ids.faces.data()));
  const Slot_spec sub{.usage = 'g'};

  std::vector<std::vector<int>> edge_faces(nedges);
  std::vector<FACE*> faces;
  for (int f = 0; f < nfaces; ++f) {
    const std::vector<int>& loop = shape.loops[f];
    const int n = static_cast<int>(loop.size());
    const Point& org = shape.vertices[loop[0]];
    Point uvec = minus(shape.vertices[loop[1]], org);
    Point next = minus(shape.vertices[loop[2]], shape.vertices[loop[1]]);
    Point normal;
    EXPECT_EQ(cross_product_tol(uvec.data(), next.data(), normal.data(), 1e-9), 0);
    EXPECT_EQ(normalise_vector(uvec.data()), 0);
    Point vvec;
    EXPECT_EQ(cross_product_tol(normal.data(), uvec.data(), vvec.data(), 1e-9), 0);
    block.add(GCO_PLANE,
              create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2], -dot(normal, org),
                           org.data(), uvec.data(), vvec.data()),
              sub);
    FACE* face = create_face(CREATE_FACE_FULL, ids.solid, ids.surfaces[f], 1, n, 1);
    face->nedges[0] = n;
    for (int k = 0; k < n; ++k) {
      const int a = loop[k], b = loop[(k + 1) % n];
      int edge = 0;
      while (edge < nedges && !((shape.edges[edge][0] == a && shape.edges[edge][1] == b) ||
                                (shape.edges[edge][0] == b && shape.edges[edge][1] == a)))
        ++edge;
      EXPECT_LT(edge, nedges);
      edge_faces[edge].push_back(ids.faces[f]);
      face->edgeptr[k] = ids.edges[edge];
      face->direction[k] = shape.edges[edge][0] == a ? 1 : -1;
      const Point pa = minus(shape.vertices[a], org), pb = minus(shape.vertices[b], org);
      const double poles[2][4] = {{dot(pa, uvec), dot(pa, vvec), 0, 1},
                                  {dot(pb, uvec), dot(pb, vvec), 0, 1}};
      const double knots[2] = {0, 1}, origin[3] = {0, 0, 0}, extents[2] = {0, 1};
      face->edgecurve[k] =
          create_pcurve(PCURVE_MODE_NURBS, 1, 2, &poles[0][0], knots, origin, 0, extents, 0, 0, 0,
                        0, 0);
    }
    faces.push_back(face);
  }
  for (FACE* face : faces) block.add(GCO_FACE, face, sub);

  std::vector<std::vector<int>> vertex_edges(nverts);
  for (int e = 0; e < nedges; ++e) {
    const Point& a = shape.vertices[shape.edges[e][0]];
    const Point& b = shape.vertices[shape.edges[e][1]];
    block.add(GCO_STRING,
              create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END),
              sub);
    vertex_edges[shape.edges[e][0]].push_back(ids.edges[e]);
    vertex_edges[shape.edges[e][1]].push_back(ids.edges[e]);
  }
  for (int e = 0; e < nedges; ++e) {
    const int verts[2] = {ids.vertices[shape.edges[e][0]], ids.vertices[shape.edges[e][1]]};
    const int nface = static_cast<int>(edge_faces[e].size());
    block.add(GCO_EDGE,
              create_edge(CREATE_EDGE_FULL, ids.curves[e], nface, edge_faces[e].data(), verts),
              sub);
  }
  for (int v = 0; v < nverts; ++v)
    block.add(GCO_VERTEX,
              create_vertex(CREATE_VERTEX_FULL, shape.vertices[v].data(), ids.solid,
                            static_cast<int>(vertex_edges[v].size()), vertex_edges[v].data()),
              sub);
  return ids;
}
}  // namespace

Brep_fixture_ids add_cube_brep(Test_block& block, double size) {
  Shape cube;
  cube.complet = 0;
  for (int k = 0; k < 8; ++k)
    cube.vertices.push_back({(k & 1) * size, (k >> 1 & 1) * size, (k >> 2 & 1) * size});
  cube.edges = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  cube.loops = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return add_shape(block, cube);
}

Brep_fixture_ids add_square_sheet(Test_block& block, double size) {
  Shape sheet;
  sheet.complet = 1;
  sheet.vertices = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
  sheet.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  sheet.loops = {{0, 1, 2, 3}};
  return add_shape(block, sheet);
}
