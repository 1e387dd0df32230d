#pragma once
// The preparation of a solid for facetting: every edge one point string
// that both its faces share, every vertex the position where its edges
// meet, every face the parameter lists of its grid, checked and corrected,
// and kept as attribute rows on the solid, its faces and its edges; and the
// working records read back from those rows for the face facetting.

#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_edge;
struct ogl_vertex;

// Prepares the BREPSOL or OPENSOL in slot `solid` at the run's facet
// tolerance and stores the facetting rows.  A grid larger than
// VX_MAX_FACE_UV (read once per run) in either direction is thinned to
// that many values over its whole range (a positive limit, "ERROR:
// irregular face data (nuvals=%d, nvvals=%d), reset to user max (%d)\n")
// or refused (a negative one, "... - skipping face\n", -1).  A solid of
// one face first has a small loop cut off where its first bound's two
// consecutive edges cross near their common point.  0 or -1.
int init_ogl_fsurf(GCO_block_struct* block, int solid);

// New face and edge records of the solid from its facetting rows; every
// face record comes back with u count 0 and no lists.  0, or -1 when a row
// is missing or an allocation fails (nothing handed out then).
int reinit_ogl_fsurf(GCO_block_struct* block, int solid, face_fsurf** faces, ogl_edge** edges,
                     int* nfaces, int* nedges);

// Fills the vertex rows from the VERTEX records of the ids the map marks
// as vertices (in id order), ties each to its edges' ends and puts the
// vertex's row into the map.  0.
int collect_ogl_vertices(GCO_block_struct* block, int map_size, int* map, ogl_edge* edges,
                         ogl_vertex* vertices);

// The limit of VX_MAX_FACE_UV as read on the first call (0 when unset).
int max_face_uv_limit();
// The next call of max_face_uv_limit reads the variable again, as at the
// start of a run.
void forget_max_face_uv_limit();
// Thins the list of n values to m values spread over its whole range, the
// first and the last kept (m at least 2); a list of m values or fewer is
// left as it is.  The new count.
int thin_parameter_list(double* values, int n, int m);

// Cuts the small loop off the first bound of a one-face solid where two
// consecutive edges cross nearer their common point than 0.01 mm;
// a crossing farther away writes "Unable to cure self-intersecting 2D
// edge. dist = %f\n" and leaves the strings as they are.  0, or -1 when
// the edges cannot be sorted.
int repair_single_face_boundary(face_fsurf* face, int face_id, ogl_edge* edges, int nedges);
