#pragma once
// The facets of a face on its grid: every grid triangle (or cell) is
// walked round from its first corner; inside the face the corners and
// crossings met become facet points, where a side leaves the face the
// walk follows the face boundary through the triangle until it comes back
// to the triangle's boundary, and outside it looks for the next entry.  An
// inner loop of the face inside a traced facet becomes a hole of it.

#include <functional>
#include <vector>

struct face_boundary;
struct face_fsurf;
struct facet_grid;
struct grid_crossings;
struct ogl_fsurf;

struct trace_state {
  int corner = 0;          // line number of the triangle's first corner (node index 3)
  int codes[4] = {0, 0, 0, 0};
  int sense = 1;
  int nu = 0, nv = 0;
  int nrecords = 0, nsnapped = 0, npoints = 0;
  int current = -1;        // catid of the first point of the facet being traced
  int sorted = 0;
  std::vector<int> order;  // record indices by grid line number
};

// -1 outside, 1 inside, 2 inside to the right of the outgoing boundary:
// whether direction d from a boundary point (prev and next vectors) runs
// into the face.
int line_inout(const double d[2], const double prev[2], const double next[2]);

// Takes each traced facet in place of the buffer: its loops of catids, in
// the order of the sense already, and its normal times the sense.  0, or
// -1 when the facet could not be kept.
using trace_facet_sink = std::function<int(const std::vector<std::vector<int>>& loops, const double normal[3])>;

// Traces every triangle of the grid into facets of `buffer`, or into
// `sink` when one is given (the buffer is then not used); `uv` holds the
// (u, v) of every catid.  0, or -1 when a triangle failed or the sink
// refused a facet (the others are still traced and the facets closed
// before stay).  With `whole_cells` (a grid of plane cells whose
// crossings were made without diagonals) every cell is traced round its
// four sides in place of its two triangles, and an inner loop of the face
// within a cell becomes a hole of the cell's facet.
int trace_grid_facets(const face_fsurf* face, int sense, const face_boundary& boundary,
                      grid_crossings& crossings, const facet_grid& grid, const double* uv,
                      ogl_fsurf* buffer, const trace_facet_sink* sink = nullptr, bool whole_cells = false);
