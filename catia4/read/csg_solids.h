#pragma once
// The solid pass of a model read: every CSG solid that the masks let
// through becomes one CSGSOL over its primitives; and the mass properties
// that CATIA stores with a solid.
#include <vector>

#include "gco/model/gco_block.h"

// Walks at most `count` elements and reads each accepted CSG solid (17, and
// a SOLIDE not read yet as 117) through its history (block.num_ents
// advanced); the CSGSOL made gets the solid's TAG, COLOUR and, with the
// mass-properties option, MPROPS.  macro_context is the head entry pointer
// of the workspace walked (0 the master), where the macro nodes of its
// solids are read as dittos.  0, also when nothing is read, or -1 when the
// walk fails.
int read_csg_gco(int model, int count, int macro_context, int macro_ditto, std::vector<int>& gco_ids,
                 GCO_block_struct& block);

// Reads the bodies of every SOLIDE solid (17 of subtype 2) that the masks
// let through as B-rep solids, one per body, named by the solid's
// identifier ("%s#%d" from the second body on) and given its layer, element
// id, display state, texts, attribute values and colour; the solid's map
// entry becomes 0.  `drawings` are the DRAWING slots whose view masks the
// display state sets.  0, or -1 when a solid's bodies cannot be counted.
int read_solide_gco(int model, std::vector<int>& gco_ids, GCO_block_struct& block,
                    const std::vector<int>& drawings = {});

// The number of GCO entities a CSG solid expands into, summed over the
// operands of its history steps of kind below 6 (an isolate node its
// referenced solid's bodies, a prism, pyramid, pipe or vase node 11 per
// contour edge, a project node 16, a macro node the count of `ditto`, any
// other node 1; an operand whose node cannot be read 1).  A solid without a
// history, or whose history cannot be read, counts as its own isolate: its
// bodies.  At least 1.
int count_csg_entities(int model, int element, int ditto);

// An estimate of the GCO entities the ditto's detail workspace gives (at
// least 1), nested dittos counted through their own details; `highest` is
// the largest element id seen.  The walk head becomes `return_to` again
// (the master workspace for 0).  -1 when the ditto's workspace cannot be
// found or is already being counted (a ditto inside its own workspace).
int count_ditto_entities(int model, int& highest, int ditto, int return_to);
