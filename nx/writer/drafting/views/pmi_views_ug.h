#pragma once
// The model views of view-dependent PMI: every VIEW_3D of the part (or of
// one DETAIL's members) found or made as an NX model view; each dimension
// with an NX object stays visible in the model views its code-30301 rows
// name and is erased from the others; then, for the whole part, each model
// view gets its layer mask (the code-20141222 list, else all 256 layers)
// and the entities its code-1 mask hides erased from it.

#include "gco/model/gco_block.h"

// detail: the gco id of a DETAIL (its members), or 0 for the whole part
// (usage 'n').  0, or -1 when the view list cannot be had (the run's
// error flag set).
int build_pmi_view_list(GCO_block_struct& block, int detail);
// As build_pmi_view_list's view list and, for a DETAIL, its dimension pass;
// for the whole part the layer masks and erasures of the model views.  0
// or -1.
int set_pmi_view_layers_ug(GCO_block_struct& block, int detail);
