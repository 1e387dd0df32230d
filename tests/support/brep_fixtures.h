#pragma once
// Shared B-rep fixtures built into a test block the way a read leg builds
// them: a closed cube BREPSOL (six planes, twelve straight edges, eight
// vertices, each face one domain of four uses with (u, v) edge curves), an
// OPENSOL sheet of one square face, and the curved solids below (on closed
// and degenerate surfaces, without (u, v) edge curves: the face curve list
// makes them).  The solid's slot has usage 'n', every slot of its topology
// and geometry usage 'g'.
//
// The curved fixtures name their faces' uses as the read legs do: every
// loop runs counter-clockwise in the (u, v) box of its surface (so a seam
// edge that a face uses twice runs along the box's low side one way and
// along its high side the other way), a face's dirn makes its normal point
// out of the solid, a use without an edge (0) stands on a collapsed side
// between two edges, and a vertex loop (minus the vertex id) is a domain of
// its own at a collapsed side.

#include <array>
#include <vector>

#include "tests/support/block_builder.h"

// The ids of the entities of a fixture, in the block they were built in.
struct Brep_fixture_ids {
  int solid;
  std::vector<int> faces;     // in faceid order
  std::vector<int> surfaces;  // the surface of each face
  std::vector<int> edges;
  std::vector<int> curves;    // the curve of each edge
  std::vector<int> vertices;
};

// A B-rep of curved faces described for add_curved_shape: a use of a
// face's loop is an edge with its sense, a vertex loop, or a use without
// an edge; the records of surfaces and curves pass to the block.
struct Curved_use {
  enum Kind { edge, vertex_loop, no_edge } kind;
  int index = 0;  // the edge or the vertex
  int sense = 1;
};
Curved_use along(int edge, int sense);
Curved_use loop_at(int vertex);
Curved_use gap();

struct Curved_face {
  int type;       // surface entity type
  void* surface;  // its record (the block takes it)
  int dirn;
  std::vector<std::vector<Curved_use>> loops;
};
struct Curved_edge {
  int type;     // curve entity type
  void* curve;  // its record (the block takes it)
  int start, end;
};
struct Curved_shape {
  int complet;  // 1: an OPENSOL
  std::vector<std::array<double, 3>> vertices;
  std::vector<Curved_edge> edges;
  std::vector<Curved_face> faces;
};

// Builds the shape in the fixture layout below (usage 'g' below the
// solid); the faces' (u, v) curves stay null.
Brep_fixture_ids add_curved_shape(Test_block& block, const Curved_shape& shape);

// The ids of a B-rep of the counts laid out from slot `base`: the solid,
// then the surfaces and the faces (nfaces each), the curves and the edges
// (nedges each) and the vertices.
Brep_fixture_ids brep_fixture_layout(int base, int nfaces, int nedges, int nverts);

// A cube from (0, 0, 0) to (size, size, size): faces -z, +z, -y, +y, -x,
// +x with outward normals and counter-clockwise loops seen from outside;
// vertex k at (k & 1, k >> 1 & 1, k >> 2 & 1) times size; every edge has
// two faces.
Brep_fixture_ids add_cube_brep(Test_block& block, double size = 10.0);

// A closed BREPSOL of plane faces laid out as the cube: its vertices, its
// edges (vertex indexes, start to end, each a straight STRING) and one
// loop of vertex indexes per face, counter-clockwise seen from outside
// (each face's plane through its loop's first three vertices).
Brep_fixture_ids add_polyhedron_brep(Test_block& block, const std::vector<std::array<double, 3>>& vertices,
                                     const std::vector<std::array<int, 2>>& edges,
                                     const std::vector<std::vector<int>>& loops);

// A square sheet of side `size` in the xy plane, normal +z: an OPENSOL
// (complet 1) of one shell of one face whose four edges have one face each.
Brep_fixture_ids add_square_sheet(Test_block& block, double size = 10.0);

// A cylinder of `radius` about the z axis from z = 0 to z = `height`, closed
// by two caps: faces side (CYLINDER, u the height, v the angle; its normal
// points at the axis, so dirn -1), top (PLANE of normal +z) and bottom
// (PLANE of normal -z).  Edges: 0 the seam, the line at angle 0 from
// vertex 0 (radius, 0, 0) up to vertex 1 (radius, 0, height), used twice by
// the side face; 1 the bottom circle and 2 the top circle, full arcs
// counter-clockwise about +z from the seam's ends back to them.  The side's
// loop: seam +1, top circle +1, seam -1, bottom circle -1.
Brep_fixture_ids add_capped_cylinder_brep(Test_block& block, double radius = 2.0,
                                          double height = 5.0);

// A sphere of `radius` about the origin as one face (SPHERE, u the
// latitude -pi/2 to pi/2 with both sides collapsed, v the longitude; dirn
// -1): edge 0 the meridian at longitude 0, an arc from the south pole
// (vertex 0) to the north pole (vertex 1), used twice.  The loop: meridian
// +1, a use without an edge at the north pole, meridian -1, a use without
// an edge at the south pole.
Brep_fixture_ids add_seamed_sphere_brep(Test_block& block, double radius = 3.0);

// A cone over the circle of `radius` in the plane z = 0 narrowing to its
// apex at (0, 0, height), closed by its base: faces cone (CONE, u from the
// base circle (u = 0) to the apex at the box's high u side, which collapses;
// dirn -1) and base (PLANE of normal -z).  Edge 0 the base circle, a full
// arc counter-clockwise about +z from vertex 0 (radius, 0, 0) back to it;
// vertex 1 the apex, on no edge.  The cone's domains: the circle -1 (one
// period down the u = 0 side), and the apex vertex loop.  Neither domain
// closes in (u, v): each runs once round the surface, as the cone has no
// seam edge.  Without `apex_loop` the cone has the circle alone (nothing
// at the apex, as a face read from CATIA V5 gives it), and the apex is no
// vertex.
Brep_fixture_ids add_capped_cone_brep(Test_block& block, double radius = 2.0, double height = 4.0,
                                      bool apex_loop = true);

// A torus of major radius `major` and tube radius `minor` about the z axis
// as one face (TORUS, closed in u and v; dirn -1): edge 0 the tube circle
// at v = 0 (u from 0 to 2 pi), edge 1 the outer equator at u = 0 (v from 0
// to 2 pi), both full arcs from and to vertex 0 (major + minor, 0, 0), each
// used twice.  The loop: tube +1, equator +1, tube -1, equator -1.
Brep_fixture_ids add_torus_brep(Test_block& block, double major = 5.0, double minor = 1.5);

// A whole sphere of `radius` about the origin (or a whole torus about the
// z axis) as a closed solid of one face without loops, as CATIA V5 bodies
// give them: the face on its surface (frames as above) with no edge, side
// `dirn` (-1 outwards).
Brep_fixture_ids add_loopless_sphere_brep(Test_block& block, double radius = 3.0, int dirn = -1);
Brep_fixture_ids add_loopless_torus_brep(Test_block& block, double major = 5.0, double minor = 1.5, int dirn = -1);

// A lens of two sphere caps of `radius` whose centres lie `depth` below and
// above the origin, meeting in the circle on z = 0: two faces of one loop
// of the same two half circles (SPHERE, dirn -1).
Brep_fixture_ids add_lens_brep(Test_block& block, double radius = 3.0, double depth = 1.5);

// The octant x, y, z >= 0 of the ball of `radius` about the origin: the
// sphere's face of one loop of three quarter circles (SPHERE, dirn -1) and
// the three quarter discs (PLANEs of outward normals -z, -y, -x).
Brep_fixture_ids add_sphere_octant_brep(Test_block& block, double radius = 3.0);

// The capped cylinder of `radius` and `height` about the z axis with its
// side cut into `bands` bands of equal height and each band into four
// quarter faces (CYLINDER, dirn -1) of one loop of four edges: the line up
// at its first angle, the upper quarter, the line at its last angle and the
// lower quarter; the caps of four quarters each.  Edges: the bands' lines
// up (four a band), then the quarters of each level from the bottom.  With
// `split` the levels 1, 5, 9 ... are cut in eighths: the faces of the bands
// next to them have five edges.
Brep_fixture_ids add_cylinder_quarters_brep(Test_block& block, double radius = 2.0, double height = 5.0,
                                            int bands = 1, bool split = false);


// A block from (0, 0, 0) to (length, width, height) with a round hole of
// `radius` through it along z about (cx, cy), its cylinder two half faces
// (CYLINDER, dirn 1: their normals point at the axis, out of the
// material).  Faces: 0 the half from angle 0 to pi, 1 the half from pi to
// 2 pi, 2 top (+z), 3 bottom (-z), 4 front (-y), 5 right (+x), 6 back
// (+y), 7 left (-x); top and bottom each with the hole as an inner loop.
// Vertices 0 to 7 the block's corners as the cube's, 8 and 9 the hole's
// bottom points at angles 0 and pi, 10 and 11 its top points.  Edges: the
// block's twelve, then the hole's lines up at angles 0 and pi, its bottom
// halves (0 to pi, pi to 2 pi) and its top halves.
Brep_fixture_ids add_holed_block_brep(Test_block& block, double length, double width, double height, double cx,
                                      double cy, double radius);

// The half x >= 0 of a frustum about the z axis, `bottom` its radius at
// z = 0 and `top` at z = `height` (a drafted wall): faces wall (CONE, dirn
// -1, one loop of four edges, its angles -pi/2 to pi/2 across the cone's
// seam), cut (PLANE x = 0, normal -x), top (+z) and bottom (-z) half discs.
// The wall's cone runs from the bottom circle up its axis (a negative cone
// angle: the radius shrinks along u) or, `from_top`, from the top circle
// down its reversed axis (a positive angle).  Vertices 0 (0, -bottom, 0),
// 1 (0, bottom, 0), 2 (0, -top, height), 3 (0, top, height); edges 0 the
// line 0 to 2, 1 the line 1 to 3, 2 the bottom half circle and 3 the top
// one (each counter-clockwise about +z, from -y to +y), 4 the line 1 to 0,
// 5 the line 2 to 3.
Brep_fixture_ids add_half_frustum_brep(Test_block& block, double bottom, double top, double height,
                                       bool from_top = false);

// An OPENSOL of one face on the biquadratic PSURFACE of
// surface_fixtures::collapsed_row_psurface (u and v 0 to 2; the row v = 0
// is one point, the pole (0, 0, -1)).  Vertex 0 the pole, 1 S(2, 2), 2
// S(0, 2); edges (exact iso curves, PCURVEs of the net's columns and last
// row): 0 u = 2 from the pole to vertex 1, 1 v = 2 from vertex 2 to vertex
// 1, 2 u = 0 from the pole to vertex 2.  The loop: a use without an edge
// along the collapsed row, then 0 +1, 1 -1, 2 -1.
Brep_fixture_ids add_collapsed_psurface_sheet(Test_block& block);

// The first real of an entity's attribute row of `code`; -1 when it has
// none.
double attribute_row_real(Test_block& block, int id, int code);
