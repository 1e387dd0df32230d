#pragma once
// Bodies built cell by cell through the CATIA V5 layer's builder, for the
// B-rep readers' tests and the kept tests/data/caa/solids.CATPart, in a
// part's geometry factory, each completed (planar faces on the factory's
// planes, edges on its lines, each use with its P-line):
// - "Three faces on one edge": three 10 x 5 rectangles about the edge
//   (0, 0, 0)-(10, 0, 0), at 0, 120 and 240 degrees round the x axis, in
//   one shell: the edge has three faces, each on its left;
// - "First loop inner": the square [0, 10]^2 at z = 0 with the hole
//   [4, 6]^2, the hole's loop made and added first;
// - "Two faces on one surface": the squares [0, 4] x [0, 4] and
//   [6, 10] x [0, 4] at z = 0, both on one plane, in one shell.
// The polygon kit below makes such faces for the tests' own bodies.
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_math_sets.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_topology.h"

// Planar faces of a body being built, with the vertices and edges they
// share found by their points.
struct Caa_polygon_kit {
  // A kit for a new body of the factory (null when none is made).
  explicit Caa_polygon_kit(CATGeoFactory& f) : factory(&f), body(f.CreateBody()) {}
  CATGeoFactory* factory = nullptr;
  CATBody* body = nullptr;
  HRESULT rc = S_OK;  // the first failure
  struct Vertex {
    CATMathPoint at;
    CATCell cell;
  };
  struct Edge {
    int from = 0, to = 0;  // vertices
    CATCell cell;
  };
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  // The vertex at a point (made with its point of the factory when new).
  int vertex(const CATMathPoint& p);
  // The edge between two vertices (made on a line from the first when
  // new) and whether it runs from the first.
  CATCell edge(int from, int to, bool& along);
  // A face on the plane (its surface the factory's plane, given or made)
  // with a loop of each polygon of (u, v) corners, in the order given;
  // each use with its P-line on the plane.  The face is added to the
  // shell with its matter side right.
  CATCell face(const CATMathPlane& frame, CATPlane*& plane, const std::vector<std::vector<CATMathPoint2D>>& loops,
               CATDomain& shell);
};

struct Caa_built_body {
  std::string name;
  CATBody* body = nullptr;  // the factory's
};

// The bodies, completed: empty with the first failure in *error.
std::vector<Caa_built_body> caa_built_bodies(CATGeoFactory& factory, std::string* error);

// A solid built cell by cell: the cube [0, size]^3 (six planar faces with
// their P-lines, normals out), or the cylinder of the radius and height
// about the z axis from z = 0 (two planar caps and a cylindrical side on
// the factory's cylinder, bounded by two closed circle edges; the side's
// loops with P-lines).  One volume, one shell, one lump; completed, or
// null with the failure in *error.
CATBody* caa_built_cube(CATGeoFactory& factory, double size, std::string* error);
CATBody* caa_built_cylinder(CATGeoFactory& factory, double radius, double height, std::string* error);
// The cone of the base radius and height about the z axis from z = 0 up
// to its apex: a planar base and a side on the factory's cone up to the
// apex, bounded by the base circle alone (nothing at the apex), cut into
// `pieces` arcs from (radius, 0, 0) anticlockwise about z, the side's loop
// with P-lines along them.  One volume, shell and lump; completed, or
// null with the failure in *error.
CATBody* caa_built_cone(CATGeoFactory& factory, double radius, double height, int pieces, std::string* error);

// A bent pipe built cell by cell: the disc of the minor radius about
// (major, 0, 0) in the xz plane swung about the z axis by the angle (below
// a turn), its two planar ends and its wall on the factory's torus.  Each
// end's circle is cut into arcs at the tube angles of its list (from the
// outside of the bend towards +z; at least one each, rising, within a
// turn of the first), each arc an edge on a circle of its own; the wall's
// two loops run along them with P-lines.  One volume, shell and lump;
// completed, or null with the failure in *error.
CATBody* caa_built_bent_pipe(CATGeoFactory& factory, double major, double minor, double angle,
                             const std::vector<double> (&cuts)[2], std::string* error);

// A cube shell of a volume: the cube [at, at + size]^3 (faces as the
// built cube's), added to the volume with the location given; with
// `ring_top` its top face is a ring whose first loop is the hole, and a
// second face on the same plane fills the hole.
struct Caa_cube_shell {
  double at = 0;
  double size = 10;
  CATLocation location = CATLocationOuter;
  bool ring_top = false;
};

// One volume of those shells in order, in one lump; completed, or null
// with the failure in *error.
CATBody* caa_built_cubes_volume(CATGeoFactory& factory, const std::vector<Caa_cube_shell>& shells,
                                std::string* error);
