#pragma once
// The operations that mend a face's boundary before its facet grid is
// traced: edge strings too coarse for a surface of revolution, a vertex of
// one edge lying on another edge of the same face (a T-junction), and
// boundary edges that cross in (u, v); with the face's (u, v) boundary
// polygon and three small geometric tests.  Each gives 0, or -1 after its
// message.

#include <vector>

#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_edge;
struct ogl_fsurf;

// The (u, v) boundary polygon of one face: per point its pool id, (u, v)
// and flag (1; -1 at the first point of every loop after the first); per
// edge use its mark, whose magnitude is the polygon position of the
// edge's first point, negative for the first edge of a loop (0 for the
// very first edge).
struct face_edge_polygon {
  int npoints = 0;
  int nedges = 0;
  std::vector<double> uv;
  std::vector<int> flags;
  std::vector<int> ids;
  std::vector<int> marks;
  std::vector<int> loop_starts;  // the first position of each loop, then npoints
  double area = 0;  // sum of (u_next - u)(v + v_next) over every loop, closing steps included
};

// The gco id of the face in row `row`, from the first edge row that names
// it; -1 when none does.
int face_gco_id_of_row(const face_fsurf* faces, int row, const ogl_edge* edges, int nedges);

// When a segment of the face's edge strings (a surface of revolution) is
// too coarse at the facet tolerance (the surface point at the mean (u, v)
// farther than sqrt 2 tol from the mean of the segment's points and 1.5 tol
// from its line), the face's edges of fewer than 25 points that are no
// STRING get more points per segment (9, 5, 3, 2 or 1 by their count), the
// other faces of its edges that are no plane and the face itself their
// distributions when they have none.  0, or -1 ("Error in evaluation of
// srev check point\n" for an evaluation).
int check_srev_face_rotation(GCO_block_struct* block, face_fsurf* faces, int row, ogl_edge* edges,
                             int nedges, ogl_fsurf* pool);

// The face's edge strings chained loop by loop into its boundary polygon
// (each edge's points but its last, in its direction on this face).  0, or
// -1 when the edges cannot be sorted.
int collect_face_edge_data(const face_fsurf* face, int face_id, const ogl_edge* edges, int nedges,
                           face_edge_polygon& polygon);
// The filling step of collect_face_edge_data from the sorted edge data.
void fill_face_boundary_polygon(const face_fsurf* face, const ogl_edge* edges,
                                const std::vector<int>& rows, const std::vector<int>& offsets,
                                const std::vector<int>& directions, const std::vector<int>& starts,
                                face_edge_polygon& polygon);

// The T-junction repair: points of the face's edges that lie within the
// facet tolerance on the inside of another edge of the face are inserted
// into that edge; with `keep` 0 the edges without such points get their
// (u, v) anew.  A face without any such point is left as it is.  0, or -1
// after "Error in fsol edge add\n".
int add_fsol_edges(GCO_block_struct* block, face_fsurf* faces, int row, ogl_edge* edges,
                   int nedges, int keep, ogl_fsurf* pool);

// The edge uses whose polygon positions hold a and b: the last use whose
// mark magnitude does not exceed the position, from the second on.
void find_loop_edges_at(int a, int b, const std::vector<int>& marks, int* i, int* j);
// The negative marks among marks 1 .. i and 1 .. j.
void count_loop_starts(int i, int j, const std::vector<int>& marks, int* ni, int* nj);

// Refines the two edges that carry the crossing at polygon positions a and
// b (a below b): each edge use may be refined twice.  0, or -1 when
// neither may be refined any more.  `counters` has one entry per edge use
// of the face.
int refine_crossing_edges(GCO_block_struct* block, face_fsurf* faces, int row,
                          std::vector<int>& counters, int a, int b,
                          const std::vector<int>& marks, ogl_edge* edges, int nedges, bool force,
                          ogl_fsurf* pool);
// Which of the two uses i and j (counters below 3 in may_i, may_j) get
// quartered: a bit mask, 1 for i, 2 for j.
int refine_overlapping_edges(int i, int j, bool may_i, bool may_j, int a, int b,
                             const std::vector<int>& marks, bool force);

// Splits every segment of the edge's string into four equal parameter
// steps and makes the grids of its faces that are no plane four times as
// fine (or their distributions at a sixteenth of the facet tolerance when
// they have none).  0, or -1 after "  Failure to evaluate curve %s %d to
// correct overlapping edge\n".
int quarter_edge_segments(GCO_block_struct* block, face_fsurf* faces, int row, ogl_edge* edges,
                          int erow, ogl_fsurf* pool);

// 0 when the closed polygon (u, v pairs) runs counter-clockwise, else -1.
int check_polygon_ccw(const double* uv, int n);
// The first crossing of an edge of polygon A with an edge of polygon B (an
// edge from point i - 1 to point i, the first the closing one): -1 with
// the start indices of both edges, else 0.  Parallel edges do not cross.
int find_polygon_edge_crossing(const double* a, int na, const double* b, int nb, int* edge_a,
                               int* edge_b);
// Whether the segments p0 p1 and q0 q1 cross as find_polygon_edge_crossing
// counts it (s along p, t along q).
bool segments_cross(const double p0[2], const double p1[2], const double q0[2], const double q1[2],
                    double* s, double* t);
// The point of the line P1 P2 nearest the line P3 P4: 0, or -1 with P1
// when the lines are degenerate or parallel.
int line_nearest_point(const double p1[3], const double p2[3], const double p3[3],
                       const double p4[3], double out[3]);
