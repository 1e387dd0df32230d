#pragma once
// The frame steps of the consistency check: text frames turned into the
// frames the writers expect (frames on sub-texts, or frame graphics built
// from the extents), frame sizes against frame graphics, leaders fitted to
// frames, frame extents attributes, frames removed from dimensions that may
// not carry them, and the tolerance text generated for a dimension that
// shows a tolerance without one.

#include "gco/model/gco_block.h"
#include "pmi/prep/dim2_check_state.h"

// The largest number of decimals of a generated tolerance value.
constexpr int TOLERANCE_PRECISION_LIMIT = 15;

// Collects the framed texts, sizes text frames against the frame graphics
// (scaling the texts when they do not fit) and drops unused frame graphics.
void check_dim2_frame_graphics(int gco_id, DIMENSION2* dim, tparam* array, int* counter);
// Feature-control frames and text frames of every text (texts appended
// here are visited too).
void check_dim2_text_frames(int gco_id, DIMENSION2* dim, int* counter);
// Frames removed from dimensions of dim_type 0 to 2, and the tolerance text
// generated when the first text shows a tolerance and none exists.
void check_dim2_true_frames(int gco_id, DIMENSION2* dim, int* counter);
// Frame extents attributes of framed texts and the line-gap shift.
void put_dim2_frame_extents(HEntity_definition* slots, int gco_id, DIMENSION2* dim);

// Moves one end of the straight leader `leader` (a graphics index) onto
// the frame, or out of the rectangle of `corners` (p0 .. p3) by `half`.
// The status of the last intersection, the end moved (1 start, 2 end), or
// 0.
int fit_leader_to_frame(DIMENSION2* dim, int leader, const double corners[8], double half);
// Multiplies height and width of every sub-text by `fac` and reports it
// once.  Returns 0.
int scale_dim2_text_to_frame(int gco_id, DIMENSION2* dim, tparam* array, double fac, int* counter);
// Fills the last text of the dimension with the first tolerance values
// (symmetric: plus-minus and the value; asymmetric: two sub-texts).  The
// precision comes from first_value and is bounded to 0 ..
// TOLERANCE_PRECISION_LIMIT.  Returns 0.
int build_tolerance_text(DIMENSION2* dim, tparam* array, int* counter);
