#pragma once
// Where a face's boundary polyline meets its facet grid: the boundary
// points snapped onto grid lines, grid nodes or cell diagonals, and the
// crossings of the boundary segments with the constant-u lines, the
// constant-v lines and the diagonals, each once.
//
// Grid line (i, j, type) has the number (i nv + j) 3 + type: type 0 the
// constant-u line from node (i, j) up, 1 the constant-v line from it to the
// right, 2 the diagonal of cell (i, j).  A node is referred to by
// -(i nv + j) 3, less 1 when the boundary runs along its constant-u line.

#include <vector>

struct face_fsurf;

struct grid_crossing {
  int number;        // grid line number, or the node reference (negative)
  int point;         // the boundary point starting the segment it lies on (the point itself when snapped)
  int catid;         // -1 until numbered
  double seg_t;      // fraction along the boundary segment (0 when snapped)
  double line_t;     // fraction along the grid line from its lower-left end (0 at a node)
  double u, v;
  double next[2];    // to the next position along the boundary
  double prev[2];    // from the previous position along the boundary
};

struct grid_crossings {
  std::vector<grid_crossing> records;   // the snapped records first, then the crossings
  int nsnapped = 0;
  std::vector<int> counts;              // per boundary point: crossings on its outgoing segment
  std::vector<int> first;               // per boundary point: its first crossing, counted from the first crossing
  std::vector<double> crossing_uv;      // u, v of every crossing
  std::vector<int> crossing_records;    // the record of each
  std::vector<int> snapped_record;      // per boundary point: its snapped record, or -1
};

// True when the record lies on a grid node (number 0 with a line parameter
// below 1e-5 is node 0).
inline bool crossing_on_node(const grid_crossing& r) {
  return r.number < 0 || (r.number == 0 && r.line_t < 1e-5);
}
// The node index of a node record.
inline int crossing_node(const grid_crossing& r) {
  return (-r.number) % 3 == 0 ? -r.number / 3 : (-r.number - 1) / 3;
}

// The snapping a boundary starts with: the facetting's own, or that of a
// general face sent to CATIA V4 (the steps limited by
// limit_snap_tolerances, then snap_boundary_to_grid) over a grid of curved
// cells or of plane cells only (whose diagonals are then not crossed).
enum class boundary_snapping { facetting, general_curved, general_plane };

// Snaps the boundary (u, v) `uv` (n points, loops by markers) in place and
// records every meeting with the grid; the tolerances are reduced and
// handed back.  0.
int intersect_boundary_with_grid(const face_fsurf* face, double* uv, int n,
                                 const std::vector<int>& markers, double* utol, double* vtol,
                                 grid_crossings& out,
                                 boundary_snapping snapping = boundary_snapping::facetting);
