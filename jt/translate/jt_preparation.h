#pragma once
// The block reshaped before the JT tree is built: GROUPs as DETAILs placed
// by DITTOs, facetted solids as B-rep, loose master geometry split into
// details of a given size, B-rep solids marked for tessellated output, and
// the box of the model.
#include "gco/model/gco_block.h"

// Every live DETAIL's member GROUPs (depth first) and every top-level GROUP
// become DETAILs placed by new DITTOs (usage 'g' inside a DETAIL, 'n' at
// the top), each GROUP given the integer attribute 40000 "PARENT DITTO"
// with its DITTO's gco id; the block grows as needed.
void convert_groups_to_details(GCO_block_struct* block);
// With `remove_fsol`, every live FCETSOL below `count` after index `first`
// (-1: all) becomes B-rep solids appended to the block, put in the DETAIL
// that held it and given its colour; the FCETSOL's he_id becomes -1.
void convert_fsol_to_brep(GCO_block_struct* block, int count, int first);
// The top-level solids in groups of `size`, each group a DETAIL named
// "<name>_geom<n>" placed by a new top-level DITTO at the run's scale.  1
// when every slot was visited, 0 on a failure.
int split_master_geom(GCO_block_struct* block, const char* name, int size);
// restore 0: every live BREPSOL and OPENSOL typed FCETSOL; 1: those FCETSOL
// slots whose B-rep record says closed (0) or open (1) typed back.
void set_tessellated_solid_types(GCO_block_struct* block, int restore);
// The box of the slots below `count` in the realm (and, for a realm other
// than 'm', the realm id), usage 'g' left out; -1 to 1 when empty.
void compute_model_extents(HEntity_definition* slots, int count, char realm, int realm_id, double box[6]);
