#pragma once
// A PMI turned into the model view that shows it: under the keyword
// orient_pmi_in_view a note, label, ID symbol, GD&T symbol or user-defined
// symbol whose plane differs from that of the first model view showing it
// differently is read in that view's orientation.  The readers of drafting
// aids and dimensions keep one Pmi_reorientation for the object being read
// and call, in this order:
//   1. prepare_pmi_reorientation, once, after the object's own text box;
//   2. reorient_annotation_graphics after the annotation lines, arcs and
//      arrows were read (the placement text is made again in the view);
//   3. the leader steps (nx/read/pmi/annotations/leaders.h take the state);
//   4. reorient_text_origins on the text items before they are rendered;
//   5. restore_pmi_orientation before returning, on every path once step 1
//      was made: the object gets its own matrix back and the matrix object
//      made for the view is deleted.
// Points are taken from the annotation frame into the view frame by Mt
// then V (M the annotation matrix, rows X, Y and the normal; V the view's
// matrix made orthonormal); each coordinate of a matrix applied to a point
// is the dot product of one matrix row with the point.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_types.h"

// The annotation a PMI is aligned to (check_pmi_aligned_origin): found 1
// when the PMI sits below it, and that annotation's extents box.
struct Pmi_aligned_annotation {
  int found;
  double extents[8];
};

struct Pmi_reorientation {
  int active;        // 1 once a differing view was chosen
  double M[9], Mt[9];  // the annotation matrix and its transpose
  double V[9], Vt[9];  // the chosen view's matrix (orthonormal) and its transpose
  double origin[3];    // the object's origin (absolute)
  double depth;        // the origin's third coordinate in the annotation frame
  int xflip, yflip;
  double text_size;   // real preference 44
  double text_angle;  // radians (real preference 3)
  double shift[2];    // the text shift (sx, sy)
  int extents_known;
  double extents[8];  // the box in the view frame: bottom-left, bottom-right, top-left, top-right
  double y_shift;
  double stack_height;
  int aligned;  // an aligned annotation was given
  Pmi_aligned_annotation aligned_to;
  tag_t new_matrix;  // the matrix object of the view's orientation (NULL_TAG none)
  tag_t own_matrix;  // the object's own matrix object (NULL_TAG none)
  int edited;        // the object carries the new matrix now
};

// A state with nothing chosen (inactive, no matrices).
void init_pmi_reorientation(Pmi_reorientation* state);

// The view preparation of a PMI display instance of drafting-aid subtype 1
// to 4 or 10: its origin and matrix, its views (check_pmi_orient_in_views),
// the first view whose orientation differs (later differing ones flagged
// 2), the measured text, the aligned annotation (null: the one
// check_pmi_aligned_origin finds, if any), the view
// matrix, the flips, the text box taken into the view (stored on the slot
// as its dim-extents attribute; an aligned PMI moved below its annotation),
// the text shift, and the object's matrix set to a new matrix object of
// the view's values and back.  text_size and text_angle are the object's
// real preferences 44 and 3 (radians).  1 when reorientation became
// active, 0 when none is due (also for an object without a matrix of its
// own, which could not be given it back), -1 for a missing argument.
int prepare_pmi_reorientation(tag_t tag, int subtype, int display_instance, double text_size, double text_angle,
                              const Pmi_aligned_annotation* aligned, GCO_block_struct* block, int slot,
                              Pmi_reorientation* state);

// The view a PMI is turned into among its views: the first in state 0
// ("INFO : annotation orient differs in view (%d of %d) tag %d '%s' \n"
// for each), every later one in state 0 set to 2.  Its index, or -1.
struct PMI_view_struct;
int choose_reorientation_view(PMI_view_struct* views, int count);

// Moves graphics [first, end) of the dim2 by A then B (each at the depth of
// the first text's origin): lines by their ends; arcs by their centre and
// their start angle, keeping their sweep (a mirroring turn maps the end to
// the start), the angles first snapped to 0, pi/2, pi, 3pi/2 and 2pi
// within 1e-4.  Other forms are reported and left.  0, or -1 without texts
// or graphics or for a range beyond them.
int reorient_dim2_graphics(DIMENSION2* dim2, int first, int end, const double A[9], const double B[9]);

// Moves terminator symbols [first, end) by A then B: their positions, and
// the angles of arrows (types 1 and 13).  0, or -1 as above.
int reorient_dim2_symbols(DIMENSION2* dim2, int first, int end, const double A[9], const double B[9]);

// After the annotation data: graphics from first_graphic on taken into the
// view, the object given the view's matrix, and the dim2's placement text
// made again (now in the view's orientation).  0, or -1 when the state is
// inactive or a step failed.
int reorient_annotation_graphics(tag_t tag, DIMENSION2* dim2, int first_graphic, Pmi_reorientation* state);

// The origins of the text items taken into the view with the text shift
// (an aligned PMI's at the box's left, its lines stacked by the stack
// height).  0, or -1 when the state is inactive.
int reorient_text_origins(const Pmi_reorientation* state, UF_DRF_draft_aid_text_info_t* texts, int count);

// The extents box (annotation frame, at the depth) taken into the view.
void reorient_extents_box(const Pmi_reorientation* state, const double in[8], double out[8]);

// Gives the object its own matrix again ("INFO : Reset dim2 orient\n") and
// deletes the matrix object made for the view.  0, or the first failing
// NX status (reported).
int restore_pmi_orientation(tag_t tag, Pmi_reorientation* state);

// Applies A then B to the point (a may be out).
void apply_two_matrices(const double A[9], const double B[9], const double in[3], double out[3]);
