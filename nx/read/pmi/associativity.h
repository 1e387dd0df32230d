#pragma once
// The model objects an NX dimension or drafting aid is attached to, as the
// datums of its dim2: per association record its first object (end-point
// code "Origin" for an arc centre, kind 2) or else its second object; an
// occurrence by its prototype; points typed 2, faces 9, edges 8, other
// objects 0.  A point made on faces or edges (its smart-object parents)
// stands for the first face among them, else the first edge; a point
// without parents that is neither shown nor alive is dropped.  The
// dim2 is associative when it has a datum.

#include "gco/records/dimension2.h"
#include "platform/nxopen/uf_types.h"

// Replaces the dim2's datums by the object's associated objects.  0, or -1
// when there is no memory for the list (the dim2 then has none).
int dr_ug_dim2_associativity(tag_t tag, DIMENSION2* dim2);
