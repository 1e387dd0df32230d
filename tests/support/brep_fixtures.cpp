// The cube solid, the one-face sheet and the curved solid fixtures.
#include "tests/support/brep_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/topology.h"
#include "math/vectors.h"
#include "tests/support/surface_fixtures.h"

// Builds small B-rep solids and sheets in a test block from short descriptions. Each builder of a
// solid or sheet fills a Shape (straight edges, plane faces) or a Curved_shape (ready surface and
// curve records) and hands it to add_shape or add_curved_shape. Those two work out every id from
// block.count() with the layout here, then add the records in that same order: solid, surfaces,
// faces, curves, edges, vertices. Records can thus name ids that are not added yet, but only while
// the order of the adds matches the layout. A cube at base 10 gets solid 10, surfaces 11 to 16,
// faces 17 to 22, curves 23 to 34, edges 35 to 46 and vertices 47 to 54.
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

// A description by index alone: add_shape derives planes, edge senses and (u, v) curves from it. A
// loop needs at least three vertices, the first three not in line and turning left seen from
// outside, as they fix the face's plane and its normal.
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
  // The base has to be read before the first add, since it becomes the id of the solid itself.
  const int base = block.count();
  Brep_fixture_ids ids = brep_fixture_layout(base, nfaces, nedges, nverts);

  const int shells[1] = {nfaces};
  block.add(shape.complet ? GCO_OPENSOL : GCO_BREPSOL,
            create_bsolid(CREATE_BSOLID_FULL, shape.complet, 1, shells, ids.faces.data()));
  const Slot_spec sub{.usage = 'g'};

  // Filled while the faces are made, because an edge record lists its faces although it is added
  // after them.
  std::vector<std::vector<int>> edge_faces(nedges);
  // The planes go into the block inside the loop, but the faces wait here until it ends: the
  // layout puts all surfaces ahead of the first face.
  std::vector<FACE*> faces;
  for (int f = 0; f < nfaces; ++f) {
    const std::vector<int>& loop = shape.loops[f];
    const int n = static_cast<int>(loop.size());
    const Point& org = shape.vertices[loop[0]];
    // The normal is the cross product of the loop's first two sides. For the cube's loop {0, 2, 3,
    // 1} the sides run along +y and +x, so the normal is -z, outwards for the face at z = 0.
    Point uvec = minus(shape.vertices[loop[1]], org);
    Point next = minus(shape.vertices[loop[2]], shape.vertices[loop[1]]);
    Point normal;
    EXPECT_EQ(cross_product_tol(uvec.data(), next.data(), normal.data(), 1e-9), 0);
    EXPECT_EQ(normalise_vector(uvec.data()), 0);
    // Normal cross u makes (u, v, normal) right-handed, so a loop counter-clockwise from outside
    // is also counter-clockwise in (u, v). For the cube's -z face u is +y and v is +x.
    Point vvec;
    EXPECT_EQ(cross_product_tol(normal.data(), uvec.data(), vvec.data(), 1e-9), 0);
    block.add(GCO_PLANE,
              create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2], -dot(normal, org),
                           org.data(), uvec.data(), vvec.data()),
              sub);
    FACE* face = create_face(CREATE_FACE_FULL, ids.solid, ids.surfaces[f], 1, n, 1);
    face->nedges[0] = n;
    for (int k = 0; k < n; ++k) {
      // The modulo closes the loop: the last side runs from the last vertex back to the first.
      // Each such pair must be listed in shape.edges, in either direction, for the search below to
      // find it.
      const int a = loop[k], b = loop[(k + 1) % n];
      int edge = 0;
      while (edge < nedges && !((shape.edges[edge][0] == a && shape.edges[edge][1] == b) ||
                                (shape.edges[edge][0] == b && shape.edges[edge][1] == a)))
        ++edge;
      EXPECT_LT(edge, nedges);
      edge_faces[edge].push_back(ids.faces[f]);
      face->edgeptr[k] = ids.edges[edge];
      // The sense is 1 when the loop leaves from the edge's start vertex and -1 when it runs
      // against the edge. In the cube, edge {0, 1} is used -1 by the bottom loop (3, 1, back to 0)
      // and +1 by the front loop (0, 1, 5, 4).
      face->direction[k] = shape.edges[edge][0] == a ? 1 : -1;
      // Offsets from the plane's origin projected on its two axes give (u, v). The curve runs from
      // a to b, the way of the loop, even where the edge is used -1. On the cube's first face with
      // size 10 the first side runs from (0, 0) to (10, 0), the next on to (10, 10).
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

  // Gathered in the pass that adds the lines, so that the lists are complete by the time the
  // vertices are added at the end.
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

// The bits of a vertex number are its x, y and z steps: vertex 5 (binary 101) is (size, 0, size).
Brep_fixture_ids add_cube_brep(Test_block& block, double size) {
  Shape cube;
  cube.complet = 0;
  for (int k = 0; k < 8; ++k)
    cube.vertices.push_back({(k & 1) * size, (k >> 1 & 1) * size, (k >> 2 & 1) * size});
  // Four edges along x, four along y, four along z, each from the lower coordinate to the higher.
  // Edge ids follow this order, so a change here renumbers what a test addresses by edge index.
  cube.edges = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // Between them the six loops use each edge twice, once in each direction, which is what gives
  // every edge its two faces.
  cube.loops = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return add_shape(block, cube);
}

Brep_fixture_ids add_polyhedron_brep(Test_block& block, const std::vector<std::array<double, 3>>& vertices,
                                     const std::vector<std::array<int, 2>>& edges,
                                     const std::vector<std::vector<int>>& loops) {
  // The result is marked a closed BREPSOL whatever the loops are, so closure is up to the caller:
  // the loops have to use each edge twice, once each way.
  Shape shape;
  shape.complet = 0;
  shape.vertices = vertices;
  shape.edges = edges;
  shape.loops = loops;
  return add_shape(block, shape);
}

Brep_fixture_ids add_square_sheet(Test_block& block, double size) {
  Shape sheet;
  sheet.complet = 1;
  sheet.vertices = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
  // Listed in the direction of the loop, {3, 0} included, so that all four uses come out with
  // sense 1. The first two sides run along +x and +y, hence u = x, v = y and the normal +z.
  sheet.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  sheet.loops = {{0, 1, 2, 3}};
  return add_shape(block, sheet);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

Curved_use along(int edge, int sense) { return {Curved_use::edge, edge, sense}; }
Curved_use loop_at(int vertex) { return {Curved_use::vertex_loop, vertex, 1}; }
// Index and sense are placeholders here: add_curved_shape writes 0 and direction 1 for such a use.
Curved_use gap() { return {Curved_use::no_edge, 0, 1}; }

Brep_fixture_ids add_curved_shape(Test_block& block, const Curved_shape& shape) {
  // Unlike add_shape this takes finished surface records, so all surfaces can be added at once and
  // each face right after it is filled. Senses are taken as given: loops run counter-clockwise in
  // (u, v), not as seen from outside. Two faces of equal dirn therefore use a common edge in
  // opposite senses, and two of different dirn in the same sense. The bottom circle of the capped
  // cylinder is -1 on the side (dirn -1) and -1 on the cap (dirn 1).
  const int nfaces = static_cast<int>(shape.faces.size());
  const int nedges = static_cast<int>(shape.edges.size());
  const int nverts = static_cast<int>(shape.vertices.size());
  Brep_fixture_ids ids = brep_fixture_layout(block.count(), nfaces, nedges, nverts);
  const int shells[1] = {nfaces};
  block.add(shape.complet ? GCO_OPENSOL : GCO_BREPSOL,
            create_bsolid(CREATE_BSOLID_FULL, shape.complet, 1, shells, ids.faces.data()));
  const Slot_spec sub{.usage = 'g'};
  for (const Curved_face& f : shape.faces) block.add(f.type, f.surface, sub);

  std::vector<std::vector<int>> edge_faces(nedges);
  for (int f = 0; f < nfaces; ++f) {
    const Curved_face& cf = shape.faces[f];
    // The face stores the uses of all its loops in one run, so it is created with their total. A
    // face without loops gets total 0.
    int total = 0;
    for (const auto& loop : cf.loops) total += static_cast<int>(loop.size());
    FACE* face = create_face(CREATE_FACE_FULL, ids.solid, ids.surfaces[f], static_cast<int>(cf.loops.size()),
                             total, cf.dirn);
    // Runs on from loop to loop and is not reset; nedges tells where one loop ends and the next
    // begins. The cone with its apex loop has nedges {1, 1} and two entries: the circle's edge id,
    // then minus the apex's vertex id.
    int i = 0;
    for (std::size_t d = 0; d < cf.loops.size(); ++d) {
      face->nedges[d] = static_cast<int>(cf.loops[d].size());
      for (const Curved_use& u : cf.loops[d]) {
        if (u.kind == Curved_use::edge) {
          face->edgeptr[i] = ids.edges[u.index];
          face->direction[i] = u.sense;
          // Entered once per use, not once per face. A seam used twice by one face lists that face
          // twice and so still counts two faces, as an edge of a closed solid must.
          edge_faces[u.index].push_back(ids.faces[f]);
        } else {
          // The sign tells the three kinds apart: a positive entry is an edge, a negative one a
          // vertex loop, 0 a use without an edge. A vertex id is at least base + 1, so its
          // negative cannot be confused with 0.
          face->edgeptr[i] = u.kind == Curved_use::vertex_loop ? -ids.vertices[u.index] : 0;
          face->direction[i] = 1;
        }
        ++i;
      }
    }
    block.add(GCO_FACE, face, sub);
  }
  for (const Curved_edge& e : shape.edges) block.add(e.type, e.curve, sub);
  std::vector<std::vector<int>> vertex_edges(nverts);
  for (int e = 0; e < nedges; ++e) {
    const int verts[2] = {ids.vertices[shape.edges[e].start], ids.vertices[shape.edges[e].end]};
    block.add(GCO_EDGE,
              create_edge(CREATE_EDGE_FULL, ids.curves[e], static_cast<int>(edge_faces[e].size()),
                          edge_faces[e].data(), verts),
              sub);
    // A closed edge starts and ends at one vertex and is entered there twice. The torus's single
    // vertex lists edge 0 twice, then edge 1 twice. A vertex on no edge, such as the cone's apex,
    // gets an empty list.
    vertex_edges[shape.edges[e].start].push_back(ids.edges[e]);
    vertex_edges[shape.edges[e].end].push_back(ids.edges[e]);
  }
  for (int v = 0; v < nverts; ++v)
    block.add(GCO_VERTEX,
              create_vertex(CREATE_VERTEX_FULL, shape.vertices[v].data(), ids.solid,
                            static_cast<int>(vertex_edges[v].size()), vertex_edges[v].data()),
              sub);
  return ids;
}

namespace {

// The arc of `radius` about `centre` in the plane of the unit axes x and y
// (counter-clockwise about x cross y), from angle a0 to a1.
Curved_edge arc_edge(const Point& centre, const Point& x, const Point& y, double radius, double a0, double a1,
                     int start, int end) {
  // The third axis completes a right-handed frame, so x and y must be unit vectors at right
  // angles.
  const Point z = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  // Row by row, with the axes x, y and z as the columns: the matrix takes frame coordinates to
  // block coordinates.
  const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  // The conic's centre is given in the rotated frame, not in block coordinates. With x = +y, y =
  // +z and centre (5, 0, 0) the third axis is +x and the local centre is (0, 0, 5); the matrix
  // turns it back to (5, 0, 0).
  const double local[3] = {dot(centre, x), dot(centre, y), dot(centre, z)};
  return {GCO_CONIC, create_conic(CONIC_MODE_ARC, local, radius, a0, a1, orient), start, end};
}

Curved_edge line_edge(const Point& a, const Point& b, int start, int end) {
  return {GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END), start,
          end};
}

// The plane through `org` of unit normal n and first axis u (v = n x u).
void* plane_record(const Point& org, const Point& n, const Point& u) {
  // For a bottom cap, n = -z and u = +x give v = -y. A circle counter-clockwise about +z then runs
  // clockwise in (u, v), which is why bottom caps use their outer arcs with sense -1.
  const Point v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  return create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -dot(n, org), org.data(), u.data(), v.data());
}

const Point kOrigin = {0, 0, 0}, kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};

}  // namespace

Brep_fixture_ids add_capped_cylinder_brep(Test_block& block, double radius, double height) {
  Curved_shape s;
  s.complet = 0;
  s.vertices = {{radius, 0, 0}, {radius, 0, height}};
  s.edges = {line_edge(s.vertices[0], s.vertices[1], 0, 1),
             arc_edge(kOrigin, kX, kY, radius, 0, 2 * kPi, 0, 0),
             arc_edge({0, 0, height}, kX, kY, radius, 0, 2 * kPi, 1, 1)};
  // The side's loop walks round the box of (height, angle): up the seam at angle 0, along the top
  // to 2 pi, down the same seam at 2 pi, and back along the bottom to 0. Any other order would not
  // join end to end in (u, v).
  s.faces = {
      {GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, kOrigin.data(), kX.data(), kZ.data()), -1,
       {{along(0, 1), along(2, 1), along(0, -1), along(1, -1)}}},
      {GCO_PLANE, plane_record({0, 0, height}, kZ, kX), 1, {{along(2, 1)}}},
      {GCO_PLANE, plane_record(kOrigin, {0, 0, -1}, kX), 1, {{along(1, -1)}}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_seamed_sphere_brep(Test_block& block, double radius) {
  Curved_shape s;
  s.complet = 0;
  s.vertices = {{0, 0, -radius}, {0, 0, radius}};
  // With x and z as the arc's axes the angle is the latitude: -pi/2 is the south pole, vertex 0,
  // and pi/2 the north pole, vertex 1.
  s.edges = {arc_edge(kOrigin, kX, kZ, radius, -kPi / 2, kPi / 2, 0, 1)};
  // Each gap stands where the longitude runs over a whole period while the point stays at a pole.
  // Without the two gaps the meridian's two uses would not join in (u, v).
  s.faces = {{GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, radius, kOrigin.data(), kX.data(), kZ.data()), -1,
              {{along(0, 1), gap(), along(0, -1), gap()}}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_capped_cone_brep(Test_block& block, double radius, double height, bool apex_loop) {
  Curved_shape s;
  s.complet = 0;
  s.vertices = {{radius, 0, 0}};
  // Vertex 1 exists only under this flag, so the loop that names it further down depends on the
  // same flag.
  if (apex_loop) s.vertices.push_back({0, 0, height});
  s.edges = {arc_edge(kOrigin, kX, kY, radius, 0, 2 * kPi, 0, 0)};
  // Negative cone angle: the radius shrinks with u to the apex.
  const double angle = -std::atan2(radius, height);
  std::vector<std::vector<Curved_use>> cone_loops = {{along(0, -1)}};
  if (apex_loop) cone_loops.push_back({loop_at(1)});
  s.faces = {{GCO_CONE, create_cone(CREATE_CONE_FULL, radius, angle, kOrigin.data(), kX.data(), kZ.data()), -1,
              cone_loops},
             {GCO_PLANE, plane_record(kOrigin, {0, 0, -1}, kX), 1, {{along(0, -1)}}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_torus_brep(Test_block& block, double major, double minor) {
  Curved_shape s;
  s.complet = 0;
  s.vertices = {{major + minor, 0, 0}};
  // Both circles start at angle 0 on the outermost point, (major + minor, 0, 0), or (6.5, 0, 0)
  // with the defaults, so one vertex serves as all four corners of the (u, v) box.
  s.edges = {arc_edge({major, 0, 0}, kX, kZ, minor, 0, 2 * kPi, 0, 0),
             arc_edge(kOrigin, kX, kY, major + minor, 0, 2 * kPi, 0, 0)};
  s.faces = {{GCO_TORUS, create_torus(CREATE_TORUS_FULL, major, minor, kOrigin.data(), kX.data(), kZ.data()), -1,
              {{along(0, 1), along(1, 1), along(0, -1), along(1, -1)}}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_loopless_sphere_brep(Test_block& block, double radius, int dirn) {
  // No vertices, edges or loops: the block receives just three records, the solid, its surface and
  // a face of no domains.
  Curved_shape s;
  s.complet = 0;
  s.faces = {{GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, radius, kOrigin.data(), kX.data(), kZ.data()), dirn, {}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_loopless_torus_brep(Test_block& block, double major, double minor, int dirn) {
  Curved_shape s;
  s.complet = 0;
  s.faces = {{GCO_TORUS, create_torus(CREATE_TORUS_FULL, major, minor, kOrigin.data(), kX.data(), kZ.data()), dirn,
              {}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_lens_brep(Test_block& block, double radius, double depth) {
  // Caps of two spheres of `radius` about (0, 0, -depth) and (0, 0, depth)
  // meeting in the circle of radius r on z = 0, cut into two half circles
  // at A = (r, 0, 0) and B = (-r, 0, 0).  The spheres' axes lie along x and
  // their seams below and above the caps, so neither cap holds a pole or a
  // seam.
  const double r = std::sqrt(radius * radius - depth * depth);
  Curved_shape s;
  s.complet = 0;
  s.vertices = {{r, 0, 0}, {-r, 0, 0}};
  s.edges = {arc_edge(kOrigin, kX, kY, r, 0, kPi, 0, 1), arc_edge(kOrigin, kX, kY, r, kPi, 2 * kPi, 1, 0)};
  const Point below = {0, 0, -depth}, above = {0, 0, depth}, down = {0, 0, -1};
  // The sphere centred below gives the upper cap, and the one centred above the lower cap. Both
  // faces have dirn -1, so they run round the two half circles in opposite senses.
  s.faces = {{GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, radius, below.data(), down.data(), kX.data()), -1,
              {{along(1, -1), along(0, -1)}}},
             {GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, radius, above.data(), kZ.data(), kX.data()), -1,
              {{along(0, 1), along(1, 1)}}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_sphere_octant_brep(Test_block& block, double radius) {
  // The sphere's axis along (1, -1, 0) and its seam through (-1, -1, 0):
  // the octant's face holds neither a pole nor the seam.
  const double h = std::sqrt(0.5);
  // Both are unit vectors and at right angles, as -h h + h h = 0. Measured from this axis the
  // corners on x, y and z lie at latitudes 45, -45 and 0 degrees, well away from the poles at 90
  // and -90.
  const Point axis = {h, -h, 0}, seam = {-h, -h, 0};
  Curved_shape s;
  s.complet = 0;
  s.vertices = {{radius, 0, 0}, {0, radius, 0}, {0, 0, radius}, {0, 0, 0}};
  s.edges = {arc_edge(kOrigin, kX, kY, radius, 0, kPi / 2, 0, 1),
             arc_edge(kOrigin, kX, kZ, radius, 0, kPi / 2, 0, 2),
             arc_edge(kOrigin, kY, kZ, radius, 0, kPi / 2, 1, 2),
             line_edge(s.vertices[3], s.vertices[0], 3, 0),
             line_edge(s.vertices[3], s.vertices[1], 3, 1),
             line_edge(s.vertices[3], s.vertices[2], 3, 2)};
  // Each quarter circle has the same sense here as on its plane disc, because the sphere's dirn is
  // -1 and the planes' is 1. The straight edges, shared by two planes, are used once each way.
  s.faces = {{GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, radius, kOrigin.data(), seam.data(), axis.data()), -1,
              {{along(1, 1), along(2, -1), along(0, -1)}}},
             {GCO_PLANE, plane_record(kOrigin, {0, 0, -1}, kX), 1, {{along(4, 1), along(0, -1), along(3, -1)}}},
             {GCO_PLANE, plane_record(kOrigin, {0, -1, 0}, kX), 1, {{along(3, 1), along(1, 1), along(5, -1)}}},
             {GCO_PLANE, plane_record(kOrigin, {-1, 0, 0}, kY), 1, {{along(5, 1), along(2, -1), along(4, -1)}}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_cylinder_quarters_brep(Test_block& block, double radius, double height, int bands,
                                            bool split) {
  // Vertex 4 l + k at angle k pi / 2 on level l (height l height / bands);
  // edges 4 b + k the lines up of band b, then the quarters of each level
  // from angle k pi / 2 on, from the bottom (on a level cut in eighths two
  // arcs a quarter, with their middle vertices after the others).  Each
  // quarter face has a cylinder of its own whose seam lies opposite its
  // middle.
  Curved_shape s;
  s.complet = 0;
  // One level more than there are bands, and bands must be at least 1 as it divides the height.
  // These vertices come first so that 4 l + k stays valid when middle vertices are appended later.
  for (int l = 0; l <= bands; ++l)
    for (int k = 0; k < 4; ++k) {
      const double a = k * kPi / 2;
      s.vertices.push_back({radius * std::cos(a), radius * std::sin(a), l * height / bands});
    }
  // The lines must be the first edges added: the faces below address them directly as 4 b + k.
  for (int b = 0; b < bands; ++b)
    for (int k = 0; k < 4; ++k) s.edges.push_back(line_edge(s.vertices[4 * b + k], s.vertices[4 * b + 4 + k], 4 * b + k, 4 * b + 4 + k));
  // The arcs of quarter k on level l, in the quarter's direction.
  std::vector<std::vector<std::vector<int>>> arcs(static_cast<std::size_t>(bands) + 1, std::vector<std::vector<int>>(4));
  // The arcs' edge numbers are recorded because a level cut in eighths shifts those after it. For
  // two bands with split, the lines are edges 0 to 7, level 0 has 8 to 11, level 1 has 12 to 19
  // and level 2 has 20 to 23; the middle vertices are 12 to 15.
  for (int l = 0; l <= bands; ++l) {
    const Point centre = {0, 0, l * height / bands};
    const bool eighths = split && l % 4 == 1;
    for (int k = 0; k < 4; ++k) {
      // The last quarter ends at the level's first vertex again, while its end angle stays 2 pi
      // rather than 0 so that the arc's angles increase.
      const int from = 4 * l + k, to = 4 * l + (k + 1) % 4;
      const double a0 = k * kPi / 2, a1 = (k + 1) * kPi / 2;
      if (!eighths) {
        arcs[l][k].push_back(static_cast<int>(s.edges.size()));
        s.edges.push_back(arc_edge(centre, kX, kY, radius, a0, a1, from, to));
        continue;
      }
      const double am = 0.5 * (a0 + a1);
      const int mid = static_cast<int>(s.vertices.size());
      s.vertices.push_back({radius * std::cos(am), radius * std::sin(am), centre[2]});
      arcs[l][k].push_back(static_cast<int>(s.edges.size()));
      s.edges.push_back(arc_edge(centre, kX, kY, radius, a0, am, from, mid));
      arcs[l][k].push_back(static_cast<int>(s.edges.size()));
      s.edges.push_back(arc_edge(centre, kX, kY, radius, am, a1, mid, to));
    }
  }
  for (int b = 0; b < bands; ++b)
    for (int k = 0; k < 4; ++k) {
      // The middle of quarter k is at k pi / 2 + pi / 4, and half a turn more gives this angle.
      // For k = 0 the middle is at 45 degrees and the seam at 225, so in the cylinder's own angle
      // the face spans 135 to 225 degrees.
      const double a = k * kPi / 2 + 5 * kPi / 4;
      const Point x = {std::cos(a), std::sin(a), 0}, base = {0, 0, b * height / bands};
      std::vector<Curved_use> loop{along(4 * b + k, 1)};
      for (const int e : arcs[b + 1][k]) loop.push_back(along(e, 1));
      loop.push_back(along(4 * b + (k + 1) % 4, -1));
      // Running the lower side backwards needs both the opposite sense and the reverse order of
      // its pieces; with two arcs, the sense alone would leave them unjoined.
      for (auto e = arcs[b][k].rbegin(); e != arcs[b][k].rend(); ++e) loop.push_back(along(*e, -1));
      s.faces.push_back({GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, base.data(), x.data(), kZ.data()),
                         -1, {loop}});
    }
  const Point top = {0, 0, height};
  std::vector<Curved_use> upper, lower;
  for (int k = 0; k < 4; ++k)
    for (const int e : arcs[bands][k]) upper.push_back(along(e, 1));
  // The bottom cap takes quarters and pieces from last to first with sense -1, so its loop is
  // counter-clockwise seen from below.
  for (int k = 3; k >= 0; --k)
    for (auto e = arcs[0][k].rbegin(); e != arcs[0][k].rend(); ++e) lower.push_back(along(*e, -1));
  s.faces.push_back({GCO_PLANE, plane_record(top, kZ, kX), 1, {upper}});
  s.faces.push_back({GCO_PLANE, plane_record(kOrigin, {0, 0, -1}, kX), 1, {lower}});
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_half_frustum_brep(Test_block& block, double bottom, double top, double height,
                                       bool from_top) {
  Curved_shape s;
  s.complet = 0;
  s.vertices = {{0, -bottom, 0}, {0, bottom, 0}, {0, -top, height}, {0, top, height}};
  // With -y as first axis and +x as second, the half circles start at -y at angle 0, pass +x at
  // pi/2 and end at +y at pi, on the side x >= 0.
  const Point minus_y = {0, -1, 0}, up = {0, 0, height};
  s.edges = {line_edge(s.vertices[0], s.vertices[2], 0, 2), line_edge(s.vertices[1], s.vertices[3], 1, 3),
             arc_edge(kOrigin, minus_y, kX, bottom, 0, kPi, 0, 1), arc_edge(up, minus_y, kX, top, 0, kPi, 2, 3),
             line_edge(s.vertices[1], s.vertices[0], 1, 0), line_edge(s.vertices[2], s.vertices[3], 2, 3)};
  // Either cone's loop, counter-clockwise in its (u, v): the line at angle
  // -pi/2 along u, the circle at the u end, the line back, the circle at u 0.
  const double draft = std::atan2(bottom - top, height);
  const Point down = {0, 0, -1};
  void* cone = from_top ? create_cone(CREATE_CONE_FULL, top, draft, up.data(), kX.data(), down.data())
                        : create_cone(CREATE_CONE_FULL, bottom, -draft, kOrigin.data(), kX.data(), kZ.data());
  std::vector<Curved_use> wall = {along(0, 1), along(3, 1), along(1, -1), along(2, -1)};
  // The same cycle of uses as above, started two uses later. About the reversed axis the angle
  // -pi/2 falls on the +y side, so the loop begins with edge 1 run down from the top, and the
  // senses and the dirn stay the same.
  if (from_top) wall = {along(1, -1), along(2, -1), along(0, 1), along(3, 1)};
  s.faces = {{GCO_CONE, cone, -1, {wall}},
             {GCO_PLANE, plane_record(kOrigin, {-1, 0, 0}, minus_y), 1,
              {{along(4, 1), along(0, 1), along(5, 1), along(1, -1)}}},
             {GCO_PLANE, plane_record(up, kZ, kX), 1, {{along(3, 1), along(5, -1)}}},
             {GCO_PLANE, plane_record(kOrigin, down, kX), 1, {{along(2, -1), along(4, -1)}}}};
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_holed_block_brep(Test_block& block, double length, double width, double height, double cx,
                                      double cy, double radius) {
  Curved_shape s;
  s.complet = 0;
  for (int k = 0; k < 8; ++k)
    s.vertices.push_back({(k & 1) * length, (k >> 1 & 1) * width, (k >> 2 & 1) * height});
  // The hole has to lie inside the block, so cx and cy must each be further than radius from the
  // sides; nothing here adjusts them.
  s.vertices.push_back({cx + radius, cy, 0});
  s.vertices.push_back({cx - radius, cy, 0});
  s.vertices.push_back({cx + radius, cy, height});
  s.vertices.push_back({cx - radius, cy, height});
  // The block's edges by their corners.
  const std::array<int, 2> box[12] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : box) s.edges.push_back(line_edge(s.vertices[e[0]], s.vertices[e[1]], e[0], e[1]));
  // These indexes mirror the order of the adds: the twelve block edges first, then two lines, two
  // bottom arcs and two top arcs. Moving one of the adds means changing the numbers too.
  const int up0 = 12, up_pi = 13, bottom0 = 14, bottom1 = 15, top0 = 16, top1 = 17;
  s.edges.push_back(line_edge(s.vertices[8], s.vertices[10], 8, 10));
  s.edges.push_back(line_edge(s.vertices[9], s.vertices[11], 9, 11));
  const Point low = {cx, cy, 0}, high = {cx, cy, height};
  s.edges.push_back(arc_edge(low, kX, kY, radius, 0, kPi, 8, 9));
  s.edges.push_back(arc_edge(low, kX, kY, radius, kPi, 2 * kPi, 9, 8));
  s.edges.push_back(arc_edge(high, kX, kY, radius, 0, kPi, 10, 11));
  s.edges.push_back(arc_edge(high, kX, kY, radius, kPi, 2 * kPi, 11, 10));
  // A loop of corners, counter-clockwise seen from outside, as edge uses.
  auto corners = [&](std::initializer_list<int> loop) {
    // The index in box is also the edge's index in the shape, as the box edges were added first.
    // {4, 5, 7, 6} gives edge 2 +1, edge 7 +1, edge 3 -1 and edge 6 -1. A pair of corners that is
    // no block edge adds no use, so a loop must step along edges.
    std::vector<Curved_use> uses;
    const std::vector<int> v(loop);
    for (std::size_t k = 0; k < v.size(); ++k) {
      const int a = v[k], b = v[(k + 1) % v.size()];
      for (int e = 0; e < 12; ++e) {
        if (box[e][0] == a && box[e][1] == b) uses.push_back(along(e, 1));
        if (box[e][0] == b && box[e][1] == a) uses.push_back(along(e, -1));
      }
    }
    return uses;
  };
  // Each half has a cylinder of its own whose seam lies opposite its middle.
  const Point away0 = {0, -1, 0}, away1 = {0, 1, 0};
  s.faces.push_back({GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, low.data(), away0.data(), kZ.data()),
                     1, {{along(up0, 1), along(top0, 1), along(up_pi, -1), along(bottom0, -1)}}});
  s.faces.push_back({GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, low.data(), away1.data(), kZ.data()),
                     1, {{along(up_pi, 1), along(top1, 1), along(up0, -1), along(bottom1, -1)}}});
  // The hole's loop runs clockwise in the plane's (u, v), against the outer loop. The planes and
  // the hole's faces have equal dirn, so each arc has the opposite sense on its cylinder face.
  s.faces.push_back({GCO_PLANE, plane_record({0, 0, height}, kZ, kX), 1,
                     {corners({4, 5, 7, 6}), {along(top1, -1), along(top0, -1)}}});
  s.faces.push_back({GCO_PLANE, plane_record(kOrigin, {0, 0, -1}, kX), 1,
                     {corners({0, 2, 3, 1}), {along(bottom0, 1), along(bottom1, 1)}}});
  s.faces.push_back({GCO_PLANE, plane_record(kOrigin, {0, -1, 0}, kX), 1, {corners({0, 1, 5, 4})}});
  s.faces.push_back({GCO_PLANE, plane_record({length, 0, 0}, kX, kY), 1, {corners({1, 3, 7, 5})}});
  s.faces.push_back({GCO_PLANE, plane_record({0, width, 0}, kY, kX), 1, {corners({3, 2, 6, 7})}});
  s.faces.push_back({GCO_PLANE, plane_record(kOrigin, {-1, 0, 0}, kY), 1, {corners({2, 0, 4, 6})}});
  return add_curved_shape(block, s);
}

Brep_fixture_ids add_collapsed_psurface_sheet(Test_block& block) {
  auto* surface = static_cast<PSURFACE*>(surface_fixtures::collapsed_row_psurface());
  const int nc = surface->ncols, nr = surface->nrows;
  auto pole = [&](int row, int col) {
    // Poles are stored relative to the surface's origin, which is added back to get a vertex
    // position.
    const double* p = surface->rows[row][col];
    return Point{p[0] + surface->origin[0], p[1] + surface->origin[1], p[2] + surface->origin[2]};
  };
  // The iso curve of a column (in v) or of a row (in u) of the net: its
  // poles with the knots of that direction.
  auto iso = [&](bool column, int index, int start, int end) {
    // A column of the net is followed through the rows, along v, and a row through the columns,
    // along u; count, degree and knots must all be taken from that same direction.
    const int n = column ? nr : nc;
    const int degree = column ? surface->degree_v : surface->degree_u;
    const double* knots = column ? surface->vknots : surface->uknots;
    std::vector<double> poles;
    for (int k = 0; k < n; ++k) {
      const double* p = column ? surface->rows[k][index] : surface->rows[index][k];
      poles.insert(poles.end(), {p[0], p[1], p[2], p[3]});
    }
    // The knot vector holds n + degree - 1 values, so this is its last one. The lines of add_shape
    // follow the same convention: degree 1 and 2 poles, 2 knots, last index 1.
    const double extents[2] = {knots[0], knots[n + degree - 2]};
    // The poles are copied relative to the surface's origin, so the curve is given that same
    // origin and the surface's rational flag, which keeps it on the surface.
    return Curved_edge{GCO_PCURVE,
                       create_pcurve(PCURVE_MODE_NURBS, degree, n, poles.data(), knots, surface->origin, 0,
                                     extents, 0, surface->rational, 0, 0, 0),
                       start, end};
  };
  Curved_shape s;
  s.complet = 1;
  // Row 0 is one point, so pole(0, 0) is also the start of the last column, and edges 0 and 2 both
  // begin at vertex 0.
  s.vertices = {pole(0, 0), pole(nr - 1, nc - 1), pole(nr - 1, 0)};
  s.edges = {iso(true, nc - 1, 0, 1), iso(false, nr - 1, 2, 1), iso(true, 0, 0, 2)};
  // The gap covers the collapsed row from u = 0 to 2, then the loop goes up the last column, back
  // along the last row and down the first column. The last two edges point the other way, hence
  // -1.
  s.faces = {{GCO_PSURFACE, surface, 1, {{gap(), along(0, 1), along(1, -1), along(2, -1)}}}};
  return add_curved_shape(block, s);
}

double attribute_row_real(Test_block& block, int id, int code) {
  int row = -1;
  if (find_attribute_key(block.block(), id, code, &row) != 0) return -1;
  // Starts at 0, which is returned if the row is found but no real is written to it. The count is
  // 1 because there is room for a single value.
  double v = 0;
  int n = 1;
  get_attribute_reals(block.block(), id, row, &n, &v);
  return v;
}
