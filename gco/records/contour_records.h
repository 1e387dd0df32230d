#pragma once
// Contours of swept feature primitives built from lists of curve ids, the
// copy of a contour definition, and the structure dumps of the sketch
// records (EXPRESSION, SKETCH, CONSTRAINT) that the feature readers write
// when they trace.

#include "gco/records/feature_info.h"

struct CONSTRAINT;
struct EXPRESSION;
struct SKETCH;

// One contour solid of `nloops` loops, loop k holding curves_per_loop[k]
// curves taken in turn from curve_ids; every curve gets the value 0.0 and
// the text "0.0".  The contour solid carries `flag`; the definition carries
// the nine frame numbers unchanged.  All records are made with
// GCO_PSOL_MODE.  The new definition (owned by the caller), or null when a
// record cannot be made (the create operations report why).
CONT_DEF* create_contour_solid(int nloops, const int* curves_per_loop, const int* curve_ids, int flag,
                               const double frame[9]);

// A copy of *source (GCO_PSOL_MODE) with its solids and frame numbers.  A
// source without contour solids gives an empty definition (mode 0; count
// and frame are accepted for the caller's convenience and not stored); a
// missing source, or one that cannot be copied, reports GCO error 1 with
// the name "copy_cont_def" and gives null.  `unused` is not read.
CONT_DEF* copy_cont_def(CONT_DEF** source, int count, int unused, const double* frame);

// Line-by-line dumps on the info channel; a null record writes nothing.
void print_gco_expression(const EXPRESSION* record);
void print_gco_sketch(const SKETCH* record);
void print_gco_constraint(const CONSTRAINT* record);
