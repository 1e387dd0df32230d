#pragma once
// What the pipe constructions hand to the layout of the pipe B-rep: per
// tube its side surfaces, edge curves, cap planes and section points, and
// the steps that build the block from them (pipe_brep.h describes the
// block).

#include <array>
#include <vector>

#include "gco/model/gco_block.h"

struct PLANE;

// How a side surface is parametrised: u along the centre line and v round
// the section (a half cylinder), or u round the section and v along the
// centre line (a torus piece, a swept B-spline).
enum class Pipe_side { line, bend, spline };

// One tube of the pipe, n segments.  Its records are its own until the
// layout takes them; what is left is freed with it.
struct Pipe_tube {
  std::vector<void*> surfaces;  // 2 n: per segment half 0, half 1
  std::vector<int> surface_types;
  std::vector<Pipe_side> sides;
  std::vector<void*> curves;    // 4 n + 2 in edge order
  std::vector<int> curve_types;
  PLANE* caps[2] = {nullptr, nullptr};
  std::vector<std::array<double, 3>> points;  // 2 (n + 1): per station angle 0, angle pi

  Pipe_tube() = default;
  Pipe_tube(const Pipe_tube&) = delete;
  Pipe_tube& operator=(const Pipe_tube&) = delete;
  Pipe_tube(Pipe_tube&&) = default;
  ~Pipe_tube();
  void add_surface(int type, void* record, Pipe_side side) {
    surfaces.push_back(record);
    surface_types.push_back(type);
    sides.push_back(side);
  }
  void add_curve(int type, void* record) {
    curves.push_back(record);
    curve_types.push_back(type);
  }
};

// The block of the tubes (n segments each) after the primitive's slot:
// headers, solid, cap and side faces with their (u, v) loops, edges with
// copies of the curves, vertices.  The records of the tubes pass to the
// block.  0 with *count the slot count, or -1.
int assemble_pipe_brep(const HEntity_definition& primitive, int n, std::vector<Pipe_tube>& tubes,
                       GCO_block_struct* out, int* count);

// The vertices of every tube from its section points, two per station,
// with the edges that meet there.
void create_pipe_vertices(int n, const std::vector<Pipe_tube>& tubes, GCO_block_struct* out);

// Closes a pipe whose end section is its start section: the caps go, the
// last segment's faces take the start section's edges, and the solid is
// copied into a compact block (one shell per tube) that replaces `out`.
// 0, or -1 (out left as it was).
int close_pipe_ring(int n, int c, GCO_block_struct* out, int* count);

// The construction along B-spline centre lines.
int create_spline_pipe_brep(GCO_block_struct* block, int primitive, GCO_block_struct* out, int* count);

struct PCURVE;

// The centre line as polynomial segments: a STRING one of degree 1 from its
// first to its second point, a PCURVE (trimmed to its range first) its
// Bezier pieces (merge_close_knots).  0, or -1 after "Error - unsupported
// curve for split contour" " - type %d\n" for another curve, or "Pipe
// centre line curve cannot be trimmed\n" "Error in conversion\n".
int split_pipe_centre_line(int ncurves, const int* curve_ids, GCO_block_struct* block,
                           std::vector<PCURVE*>& segments);

// The cumulative section counts along the curve at the chord tolerance t:
// per knot span five samples, a step of sqrt(8 t / H) (H the curvature's
// normal part, the whole range where the curve is straighter), each
// quarter adding twice its length over the sum of its end steps; at a
// break or the end the count is raised to a whole number.  0, or -1 where
// the first derivative vanishes.
int curvature_step_counts(PCURVE* curve, double t, std::vector<double>& counts, std::vector<double>& params);

// The section positions of a segment: the parameters of its whole counts
// when there are more than two, else the range at 0, 1/3, 2/3 and 1.
int pipe_calculation_positions(PCURVE* segment, double tolerance, std::vector<double>& positions);

// The inverse of the h x h interpolation matrix of the sections along a
// segment: unit first and last rows, row i the cubic basis of `knots` at
// params[i].  0, or -1 after "Pipe primitive surface matrix inversion
// failed\n" with the matrix and what the inversion left.
int invert_pipe_interpolation_matrix(int h, const double* params, const std::vector<double>& knots,
                                     std::vector<double>& inverse);
