#pragma once
// The annotation a PMI is placed by offset from: a PMI whose associative
// origin is an offset (origin type 8) from another drafting aid or
// dimension, aligned to it (alignment 1), sits below that annotation; the
// annotation is stroked on its own to learn its extents box.

#include "platform/nxopen/api/uf_types.h"

// The annotation the PMI of tag is aligned to: *offset its tag, *found 1
// and extents its dim-extents box (bottom-left, bottom-right, top-left,
// top-right, x and y each) as the rendered reader of drafting aids (type
// 25) or of dimensions (26) leaves it on a slot of its own, read with the
// PMI-as-curves switch off (restored afterwards).  0 when found; -1 when
// the PMI has no such origin, the annotation cannot be stroked or leaves no
// box, or for a null argument (the outputs are then not changed).  An
// annotation aligned in turn is not followed further while one is being
// stroked here (a chain of offsets stops after one step).  NX Open
// exceptions are reported on standard output and give -1.
int check_pmi_aligned_origin(tag_t tag, tag_t* offset, int* found, double extents[8]);
