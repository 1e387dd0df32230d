#pragma once
// The repair of over-determined vertices: a vertex where more than three
// surfaces meet with more than three sharp edges lies on all of them only
// when the extra surfaces pass through the point of the others.  Three
// surfaces are kept and the vertex placed on them; a psurface at whose
// corner the vertex lies has that corner pulled onto it, and chosen
// psurfaces are turned rigidly about a pivot until they pass through it.
// The trace lines are written only while the fix debug flag is on.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

struct PSURFACE;

// The lists of one repair: per vertex the fixed and the moving surfaces and
// the fixed count (3 when the vertex is placed on its three fixed
// surfaces, else 0); per face its rotation vertices followed by its
// fixed-through vertices (vertex positions; the list grows with the
// registrations) and the two counts.
struct Overdetermined_lists {
  std::vector<std::vector<int>> fixed, moving;
  std::vector<int> fixed_count;
  std::vector<std::vector<int>> face_vertices;
  std::vector<int> rotation_count, fixed_through_count;
};

// For every vertex off one of its surfaces by more than y with more than
// three surfaces and more than three sharp edges: chooses the surfaces to
// keep and to move, then moves them.  Returns 0.
int fix_overdetermined_vertices(GCO_block_struct* block, double y, int nvertices, int nfaces,
                                VERTEX_CHECK_REC* vertices, const EDGE_CHECK_REC* edges, int nedges,
                                const FACE_CHECK_REC* faces);

// Fills the lists for the vertex at `position`: psurfaces at whose corner
// it lies move; then rotatable psurfaces, those of the fewest crowded
// neighbours first, move until three surfaces are left.
void choose_moving_surfaces(GCO_block_struct* block, int position, int nfaces, const VERTEX_CHECK_REC* vertices,
                            const EDGE_CHECK_REC* edges, int nedges, const FACE_CHECK_REC* faces,
                            Overdetermined_lists& lists);

// Places the vertices on their fixed surfaces, turns each face's surface
// through its rotation vertices and pulls the psurface corners onto the
// placed vertices.  Returns 0.
int move_surfaces_through_vertices(GCO_block_struct* block, int nvertices, const VERTEX_CHECK_REC* vertices,
                                   int nfaces, const FACE_CHECK_REC* faces, Overdetermined_lists& lists);

// The vertex's psurfaces that it lies on inside or on a side (corner code
// 0 or above 4) and whose edges at the vertex are all sharp.  The count.
int list_rotatable_psurfaces(GCO_block_struct* block, int position, const VERTEX_CHECK_REC* vertices,
                             const EDGE_CHECK_REC* edges, int nedges, std::vector<int>& out);

// The number of distinct vertices other than the one at `position` at the
// ends of the face's edges that have four or more surfaces.
int count_face_shared_vertices(int position, int face, const VERTEX_CHECK_REC* vertices, const EDGE_CHECK_REC* edges,
                               int nedges, const FACE_CHECK_REC* faces, std::vector<int>& work);

// Turns the psurface of face `face` rigidly so that it passes through its
// rotation vertices (the last first, about the face's farthest corner or
// the fixed-through vertex; each one placed becomes the pivot of the
// next).  `list` holds the rotation vertices and then the fixed-through
// vertices (vertex positions).
void rotate_psurface_through_vertices(GCO_block_struct* block, const FACE_CHECK_REC* faces, int face,
                                      int nrotation, int nfixed, const std::vector<int>& list,
                                      const VERTEX_CHECK_REC* vertices);

// Pulls corner c (1 to 4) of the psurface `surface` onto the point with
// its neighbouring poles following by a half and a quarter of the move;
// nothing when another corner lies nearer the point or the surface is no
// PSURFACE.
void move_psurface_corner(GCO_block_struct* block, int surface, const double point[3], int corner);

// The four corner poles with the origin added, in corner-code order:
// (first row, first column), (first row, last column), (last row, first
// column), (last row, last column).  0, or -1 for a surface without poles.
int psurface_corner_points(const PSURFACE* psurface, double corners[4][3]);
