#pragma once
// The topology lists of the viewer tolerance check of a B-rep solid and the
// small operations around them: the listing of a solid's faces, edges and
// vertices, the linking of the edge and vertex records measured over them,
// the encoding of an edge's tangency and iso-line codes as its
// EDGE_TYPE_AND_FORM row, a vertex's corner code on a surface, the
// unwrapping of (u, v) sample runs across a period, and the removal of
// every tolerance and face-measure row the check leaves on a solid.
#include <vector>

#include "gco/model/gco_block.h"

// Attribute rows of the tolerance check.
constexpr int EDGE_TOL_CODE = 5001;
constexpr int VERTEX_TOL_CODE = 5002;
constexpr int FACE_EDGE_TOL_CODE = 5003;
constexpr int VERTEX_CURVE_TOL_CODE = 5004;
constexpr int EDGE_CURVE_LENGTH_CODE = 5010;
constexpr int FACE_EDGE_ANGLES_CODE = 5020;
constexpr int FACE_SLIVER_WIDTH_CODE = 5025;
constexpr int FACE_EDGE_EDGE_WIDTH_CODE = 5026;
constexpr int FACE_SELF_INTERSECT_CODE = 5030;
constexpr int FACE_MIN_WIDTH_CODE = 5035;
constexpr int FACE_SPLIT_DOMAINS_CODE = 5040;
constexpr int EDGE_TYPE_AND_FORM_CODE = 5101;

// One face of the solid: its id, its number of real edge uses (edgeptr
// above 0) and, for each real use in loop order, the index of its edge in
// the edge list (the map has one entry per use of all loops; entries past
// the real uses stay -1).
struct Tol_face_record {
  int id = 0;
  int nreal = 0;
  std::vector<int> map;
};

// How one listed edge lies on its faces, filled by the edge measurement and
// by link_edge_vertex_data.
struct Tol_edge_record {
  int id = 0;
  int vertex_index[2] = {-1, -1};
  int surface[2] = {-1, -1};  // the second -1 unless nface is 2
  int tangency = 0;
  int iso_code[2] = {0, 0};
  double iso_value[2] = {0.0, 0.0};
  double gap_surface[2] = {-1.0, -1.0};
  double face_gap = -1.0;
};

// One listed vertex: the distinct surfaces found around it (count), and per
// surface its distance, its corner code and the edge-list index of one of
// its edges (-1 until linked); each array has room for the vertex's
// ncurves entries.
struct Tol_vertex_record {
  int id = 0;
  int count = 0;
  std::vector<int> surface;
  std::vector<double> distance;
  std::vector<int> corner;
  std::vector<int> edge_index;
};

// The faces, edges and vertices of a solid as the tolerance check walks
// them.
struct Solid_topology {
  std::vector<Tol_face_record> faces;  // shell order
  std::vector<int> edges;              // each once, met from its faceid[0]
  std::vector<int> vertices;           // in the order met
};

// Lists the faces of every shell, the edges once each and the vertices of
// the solid.  An edge is listed from the face that is its faceid[0]; each
// distinct end vertex of it whose edgelist begins with it follows it in the
// vertex list; a vertex loop lists its vertex each time.  Face, edge and
// vertex ids that name no record of their type are passed over.  0, or -1
// when the id is not a BREPSOL or OPENSOL.
int collect_solid_topology(GCO_block_struct* block, int solid, Solid_topology* topology);

// Gives each edge record the indices of its two vertices and puts the edge
// into the edge-index arrays of their records (a closed edge takes two
// places), then refines each vertex's corner code on a surface from the
// boundary iso-line codes of two of its edges there.  Returns 0.
int link_edge_vertex_data(GCO_block_struct* block, std::vector<Tol_vertex_record>& vertices,
                          std::vector<Tol_edge_record>& edges);

// The EDGE_TYPE_AND_FORM value of a measured edge of `nface` faces: 1000
// plus the first iso code for an edge of one face; 1 for a sharp edge;
// otherwise 100 + 10 times the first iso code + the second, 100 more when
// the faces are tangent only in part.
int edge_type_and_form(int nface, const Tol_edge_record& edge);

// The corner code of (u, v) in the box: 1 to 4 at the corners (umin, vmin),
// (umax, vmin), (umin, vmax), (umax, vmax); 5 to 8 on the sides u = umin,
// u = umax, v = vmin, v = vmax only; 0 inside.
int vertex_corner_code(double u, double v, double umin, double vmin, double umax, double vmax);

// Makes a run of (u, v) samples continuous in direction 1 (u) or 2 (v):
// across a jump of more than 6.2 by 2 pi, or, for the periodic form, across
// a jump of more than 0.9 of the box's range in that direction by that
// range (box: umin, vmin, umax, vmax).
void unwrap_angle_params(double* uv, int n, int direction);
void unwrap_periodic_params(double* uv, int n, int direction, const double box[4]);

// Deletes the tolerance and face-measure rows of the check from the faces,
// edges and vertices of the solid.  Returns 0 (nothing is done for an id
// that is not a solid).
int clear_solid_tol_attributes(GCO_block_struct* block, int solid);
