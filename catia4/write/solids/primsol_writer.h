#pragma once
// The writer of routed primitive solids: a vase (sub type 6), a pipe (7) or
// a prism (8) built as a B-rep solid in a block of its own, prepared as the
// model's solids are, and written as a volume (WR_solide_CATIA).

#include "gco/model/gco_block.h"

// A pipe radius below this is taken as PRIMSOL_SMALL_PIPE_RADIUS.
constexpr double PRIMSOL_MIN_PIPE_RADIUS = 0.001;
constexpr double PRIMSOL_SMALL_PIPE_RADIUS = 0.1;

// The PRIMSOL in slot `id`: its B-rep (a pipe of too small a radius with
// the larger one, "Warning - pipe gco id %d radius %g below 0.001 written
// with radius 0.1\n"; with "no_routed_inner_radius" without its inner
// radius, the caller's record unchanged in both) in a temporary block,
// accepted by the validity check, prepared, then written; `element` the
// volume's (or solide's) element.  Another sub type writes "PRIM SOLID :
// gco sub type [%d] not supported\n" (info) and, like every primitive
// with "no_routed", nothing else: WRITE_NOT_WRITTEN, for the write's list
// of entities not written.  0, or non-zero when the B-rep cannot be built,
// is refused, or its write fails (the write's result).
int wr_primsol_catia(GCO_block_struct& block, int id, int& element);
