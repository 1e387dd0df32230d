#pragma once
// Suffix texts that carry a dimension's tolerance, appended texts renamed
// by where they lie, and the dimension origin moved by its tolerance text:
// what the associative drawing dimensions do first under the "qzd" option.
//
// Text direction from the first text's base angle: horizontal (0, lines
// stack along y), vertical (1.570796, lines stack along x), each within
// 1e-5, else other.
//
// Settings: VX_ALLOW_ANY_HGT_SUFFIX (set: a suffix as high as the value
// qualifies without the position test), VXL_SUFFIX_1LINE_TOL_HGT (size
// factor of a converted one-line plus-minus tolerance),
// VXL_SUFFIX_2LINE_TOL_HGT (size factor of the other converted
// tolerances), VX_USE_ALL_MAIN_TEXT_WIDTH (set: the main text's width
// counts all its characters), VXL_TOL_ADJUST_FAC (factor of the tolerance
// adjustment, 1.0) and VXL_TOL_TEXT_SIZE_FAC (divisor of the tolerance
// text height, 1.0, read only when VXL_TOL_ADJUST_FAC is set).

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"

// When the suffix right after the value text is a small or displaced
// tolerance ("+0.2", "+0.1" over "-0.05", "<plus-minus>0.2"), *copy
// receives a converted copy of the record (tolerance values, tolerance
// type, tolerance texts; a copy it held before is freed); the record
// itself is not changed.  Returns 0.
int convert_suffix_tolerance_text(const DIMENSION2* record, DIMENSION2** copy);

// Retypes prefix and before texts that lie more than the value's height
// across the lines from it as above texts, suffix and after texts as below
// texts, and joins sub-texts on one line that carry different line
// numbers.  1 when a text's line numbering changed, else 0.
int convert_appended_text_types(DIMENSION2* record);

// The lowest x and y of the tolerance texts (in the drawing's coordinates:
// minus its extents' minimum) and, for the tolerance types drawn beside the
// value, the adjustment distance from the value's and the tolerance's text
// heights.  0 when a tolerance text was found, 1 otherwise (no appearance,
// no first value or tolerances not shown).  origin starts at (1e20, 1e20,
// 0), adjustment at 0.  `block` is not read.
int tolerance_text_origin(const GCO_block_struct* block, const DRAWING* drawing, const DIMENSION2* record,
                          double origin[3], double* adjustment);
