#pragma once
// The point strings of a solid's edges.  Every edge gets one string of
// points that both its faces share, so that neighbouring facet grids meet
// without gaps: its segment count (refined where the faces bulge away from
// the chords), its points in the solid's shared point pool, its ends tied
// to the solid's vertices and the (u, v) of every point on each of its
// faces, with the points of planar faces snapped onto their planes.  The
// later string operations add points per segment or at given parameters
// and project added points onto the faces.
//
// An edge's curve parameters run 0 to 1 over its curve's range; its (u, v)
// list holds 2 n values for face 1, then 2 n for face 2.  Messages print
// the entity-id label and the entity's source id.

#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_edge;
struct ogl_fsurf;
struct ogl_vertex;

// The segment count of the edge's curve at `tol`.  A PCURVE whose face 1
// is a FACE naming, at the edge's place, an EDGE of this curve gets its
// count distribution refined by refine_edge_distribution and the count
// ceil(total - 0.01) (the unrefined total when the refinement fails); -1
// when the distribution fails.  Any other edge curve_facet_segments.
int edge_curve_facet_segments(GCO_block_struct* block, const ogl_edge* edge, double tol);

// Raises the counts of a pcurve edge's distribution (n + 1 samples) where
// a face's surface between two segment ends lies farther than tol from
// their chord.  0, or -1 when the edge is not such an edge or an
// evaluation fails.
int refine_edge_distribution(GCO_block_struct* block, const ogl_edge* edge, double tol, int n,
                             double* params, double* counts);

// n + 1 points of the edge's curve and their parameters normalised to
// 0 .. 1 for n segments: a pcurve by its refined distribution stretched to
// n, other curves by curve_distributed_points.  0 or -1.
int edge_curve_points(GCO_block_struct* block, const ogl_edge* edge, double tol, int n,
                      double* points, double* params);

// Makes the edge's string of n segments: its n - 1 interior points appended
// to the pool (grown first) with new ids, its parameters, its end points in
// the end data, its point count n + 1.  The end ids are left for
// match_curve_vertices.  `points` and `params` are the caller's buffers of
// n + 1 entries.  0, or -1 after "Error in calculating points on curve %s
// %d\n" or a failed allocation.
int facet_curve_points(GCO_block_struct* block, int n, double* points, double* params,
                       ogl_edge* edge, ogl_fsurf* pool);

// Chooses which of the edge's two vertices starts its string (the nearer to
// its first point, or by the loop order of face 1 when that is unclear),
// gives the string's end points those vertices' pool ids and stores each
// face's uv-curve range in the edge's direction on that face.  0.
int match_curve_vertices(GCO_block_struct* block, const ogl_vertex* vertices, ogl_edge* edges,
                         int row);

// The (u, v) of every point on each face of the edge from the face's uv
// curve, with the uv-curve parameters relaxed towards the curve points, and
// the points of a planar face's string moved onto the plane.  `work` and
// `surface_points` hold n parameters and 3 n doubles (null: made here).
// 0 or -1.
int calc_edge_surface_points(GCO_block_struct* block, ogl_edge* edge, double* work,
                             double* surface_points, ogl_fsurf* pool);

// One relaxation pass over the uv-curve parameters `work` of the edge's
// interior points against the surface points there.  1 when a parameter
// moved, else 0.
int relax_edge_uv_params(const ogl_fsurf* pool, const ogl_edge* edge, const double* surface_points,
                         double* work);

// Splits every segment of the string into k + 1 equal parameter steps:
// the old points keep their ids, the new ones get new ids, and the (u, v)
// are computed afresh.  0 or -1.
int increase_edge_definition(GCO_block_struct* block, int k, ogl_edge* edges, int row,
                             ogl_fsurf* pool);

// Adds points at m sorted curve parameters (natural ones) to the string,
// each one only more than 1e-4 (normalised) away from the points beside it,
// projects the new points onto the faces and makes the distribution of
// each face of the edge that is no plane and has none.  0 or -1.
int insert_edge_points(GCO_block_struct* block, face_fsurf* faces, int face_row, ogl_edge* edges,
                       int row, int m, const double* params, ogl_fsurf* pool);

// project_edge_uv_points keeping the (u, v) of both ends.  0 or -1.
int recompute_edge_uv(GCO_block_struct* block, ogl_edge* edges, int row, ogl_fsurf* pool);

// The (u, v) of the string's interior points by projection onto each face
// (the uv curve's points as start values), planar faces snapped, the ends
// given by `end_uv` (face 1 start, face 1 end, face 2 start, face 2 end:
// eight doubles).  0 or -1.
int project_edge_uv_points(GCO_block_struct* block, ogl_edge* edge, const double end_uv[8],
                           ogl_fsurf* pool);

// Room for k more points in the pool: when they do not fit, the capacity
// becomes max(used, capacity) plus the growth step, plus k when k is at
// least the step.  0, or -1 after "Memory allocation error - cannot
// allocate additional memory" " for points creation\n".
int grow_point_pool(ogl_fsurf* pool, int k);
