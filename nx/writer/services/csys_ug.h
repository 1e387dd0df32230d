#pragma once
// Coordinate systems and the small geometry services of the NX writer's
// model and drafting passes: an NX coordinate system of an orientation,
// the analytic kind of a GCO face for GD&T, whether an NX curve or edge
// runs against its GCO curve, how two consecutive curves of a dimension
// meet, the hidden datum lines of a dimension and the merge of two text
// rows of a note.

#include <cstddef>

#include "platform/nxopen/api/uf_types.h"

struct DIMENSION2;
struct GCO_block_struct;
struct Gco_dim2_stxt;

// An NX coordinate system at the origin; the orientation is nine doubles
// in the CONIC's orient layout (its first column the x axis, its second
// the y axis).  0; -1 when the matrix or the system cannot be made (the
// system's failure sets the run's error status).
int create_ug_csys(const double origin[3], const double orientation[9], tag_t* tag);

// The GD&T kind and face type of a FACE from its GCO surface: a plane
// (0, 8), a cylinder (1, 3; 4 when the face runs against the recognised
// surface), a sphere (2, 5 or 6), a torus (1, 18).  0; -1 when the face's
// surface is none of these (kind and face type stay -1).
int classify_face_surface_ug(GCO_block_struct* block, int face_id, int* kind, int* face_type);

// The GD&T kind and feature code of a FACE from the NX face written for it
// (the slot's tg_id): a cylinder (1; 3 when its normal points at its axis,
// else 4), a sphere (2; 5 or 6 likewise), a torus (1, 18), a plane (0, 8);
// other NX faces by classify_face_surface_ug.  0; -1 when the face cannot
// be classified.
int get_ug_face_data(GCO_block_struct* block, int face_id, int* kind, int* code);

// -1 when the NX curve or edge starts farther than 0.02 mm from the start
// of the GCO EDGE or curve (that is, runs the other way); 1 otherwise, also
// for another GCO type and on any NX failure.
int check_edge_direction(GCO_block_struct* block, int gco_id, tag_t nx_object);

// How curves i and j of a chain of curve ids meet: the four distances
// start-start, start-end, end-start, end-end, the smallest (the first of
// equals) and its pair code 0 to 3; for i the chain's first index its start
// point, for j the last index its end point.  0; -1 when the curves lie
// apart (more than 0.1 mm) but cross each other (no end point set).
int intersect_dim_curves(GCO_block_struct* block, const int* chain, int length, int i, int j, double distances[4],
                         double* smallest, int* pair, double chain_start[3], double chain_end[3]);

// The hidden datum lines of a dimension in the drawing view: one per arrow
// from the arc's origin (fewer or more than 2 extension lines) or one per
// extension line (exactly 2), each a tenth of its way long.  Each line
// fills a row of the datum table (its tag, the view, 1, 1) from *next_row
// on, at most `rows` rows.  The status of the last blanked mark (0 when no
// line was made); -1 on a failure (rows filled so far stay).
int make_datum_lines(tag_t view, const DIMENSION2* dimension, int extension_lines, int (*datum_table)[10],
                     int rows, int* next_row);

// A row of a note: its kind, its sub-texts (owned) and position.
struct Ug_text_row {
  int kind;
  int count;
  Gco_dim2_stxt** stxt;
  double position[2];
};

// Merges the second row into the first: an empty first row takes the
// second's sub-texts; two rows of one sub-text alike in height, width
// (within a tenth of the first's), font and colour join their characters
// into the first (the second row is left for the caller to remove); other
// rows with sub-texts are joined into the first's list.  0; -1 when memory
// runs out (both rows unchanged).
int merge_text_rows(Ug_text_row* first, Ug_text_row* second);
