#pragma once
// The model read: the open CATIA V4 model into a GCO block (the DESIGN in
// slot 0, then one entity per wanted element with its TAG, COLOUR, layer
// and visibility), the entity count that sizes the block, the named layer
// filter of the mask file, the sets pass and the visibility record.
#include <vector>

#include "gco/model/gco_block.h"

// 0, or -1 when nothing could be counted, the layer filter failed or no
// slots (or no element table) could be had; the block is then left empty.
int get_cat_gco(GCO_block_struct& block);

// The estimated number of entities; the largest element address met.
int count_model_entities(int model, int& largest);

// Applies the layer filter named in the mask file; status 0 or the walk's
// error.
void dr_cat_filter(int model, int count, int& status);

// The element-to-entity table of the read under way: one entry per element
// id 1..B (-1 not read), entry 0 holding -B.
std::vector<int>& catia4_gco_ids();
// The DRAWING slots made by the drafts pass of the read under way (empty
// when drafts are not read).
const std::vector<int>& catia4_drawings();

// Frees what an element left in a slot that is not taken (entity, header,
// attributes) and marks it unused.
void clear_slot(HEntity_definition& slot);

// Fills the prepared block (slot 0 taken); 0, or -1 when the read had to
// stop (the block keeps what was read).
int read_cat_gco(int model, std::vector<int>& gco_ids, GCO_block_struct& block, int count);

// The texts attached to an element (colour: the packed value for texts
// without their own), into the block after it when texts are wanted.
void read_attached_texts(int model, int jent, int layer, int colour, int type, GCO_block_struct& block,
                         const std::vector<int>& drawings);

// Labels the entities read from set members with the SET attribute.
int read_cat_sets(int model, GCO_block_struct& block, int element_count);

// The reader types whose readers come with later work: named once on the
// warning channel per run when met.
bool reader_type_deferred(int type);
void reset_deferred_type_warnings();
