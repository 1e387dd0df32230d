#pragma once
// PMI entities named as NX's part navigator names them (set_pmi_tree_names),
// the read of a PMI region by its kind (get_pmi_region_data) and the read
// loop's drafting-region entry (dr_ug_drafting_region).
//
// In this layer an annotation's class is told by its NX type and subtype
// (the object interface holds one class per family): dimensions by their
// dimension subtype, GD&T display instances by what they show, drafting
// objects by their subtype, regions by their region builder's type.

#include <string>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The tree name of the annotation of a PMI of sequence number seq.
std::string pmi_tree_name(tag_t annotation, int seq);

// Every DIMENSION2 slot (below num_ents) read from a PMI display instance
// that is not in leave_out (ascending, count tags) gets the tree name as
// its TAG text; a TAG text it had follows the name in single quotes.  0.
int set_pmi_tree_names(HEntity_definition* slots, int num_ents, const tag_t* leave_out, int count);

// The region reader of the region's kind (pmi_regions.h): cylindrical,
// arbitrary (as pcurves under pmi_pcurves), else planar, each making its
// entities from *num_ents on and counting them.  -1 when the tag is no PMI
// region, 0 after an NX exception, else the reader's result.
int get_pmi_region_data(tag_t region, GCO_block_struct* block, int* num_ents);

// The read loop's entry of a drafting region (NX type 247): -1 with a
// message for a subtype other than 0; else the record of the slot at
// *num_ents is cleared and the region read by get_pmi_region_data (which
// dumps a dim2 it makes under rddim_diags).  0.
int dr_ug_drafting_region(tag_t tag, int subtype, GCO_block_struct* block, int* num_ents);
