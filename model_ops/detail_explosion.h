#pragma once
// Detail explosion and ditto listing.  A block read with its product
// structure holds DETAIL entities whose members are placed by DITTO
// entities, possibly through nested dittos of further details; explosion
// turns every placement into its own set of transformed, coloured entities
// and removes the DETAIL and DITTO entities.  The ditto listing prints the
// dittos of a block grouped by detail in the entity listing.

#include <vector>

#include "gco/model/gco_block.h"
#include "model_ops/transform.h"

// The placement transform M of a DITTO is its transform with the three axis
// rows multiplied by its scale and the translation row as it is; the
// entity transformation receives it with its unit matrix, the length of its
// first column and its determinant.

// Explodes every detail of the block: for each standalone DITTO (usage 'n')
// its detail's nested placements are flattened, then the detail is placed
// by the ditto: a copy of it, transformed and coloured, is appended when
// another ditto names the detail too, otherwise its own members are
// transformed in place and the DETAIL freed; the DITTO is freed.  The block
// is then compacted (only live slots kept, every id renumbered).  0, or -1
// when any step reported an error ("Error in explosion of detail id %d\n",
// "Error in processing copy of detail - gco id %d\n", "Error in return copy
// detail - gco id %d\n", "Error in detail transformation - gco id %d\n") or
// the compaction failed (the block is then left uncompacted).
// With `sources`, each slot of the exploded block gets the slot of the
// block as it was that it is or copies (-1: none); the target ids are as
// they were, a copy carrying its source's.
int explode_details(GCO_block_struct* block, std::vector<int>* sources = nullptr);

// Flattens the nested dittos of one detail, from the inside out: each is
// replaced by the entities it places (a transformed copy of its detail when
// that detail is placed elsewhere too, its detail's own members otherwise,
// the nested DETAIL then freed).  A nested ditto of a detail that is being
// flattened already (a detail placing itself) is reported ("Error - detail
// id %d placed within itself by ditto id %d - not exploded\n") and freed.
// 0; -1 when the member list cannot be rebuilt, a detail places itself or a
// nested placement failed (each reported).
int process_details(GCO_block_struct* block, int detail_id);

// Transforms every live standalone entity of the block by the placement M
// (members of standalone groups with them); the sum of the per-entity
// results, or -1 when M has no scale.
int transform_block(GCO_block_struct* block, const Gco_transform placement);

// Transforms the members of the DETAIL in place by M, a GROUP member
// through the group transformation (its marks restored afterwards); -1
// when the slot is not a DETAIL or M has no scale, else the sum of the
// per-entity results.
int transform_detail(GCO_block_struct* block, int detail_id, const Gco_transform placement);

// Gives the colour pair to the topology of a BREPSOL or OPENSOL: every face
// of every shell, each face's surface, and for every edge use above 0 the
// edge and its curve (a COLOUR attribute set, or added when there is none).
// Other types are left alone.
void colour_brep(HEntity_definition* slots, int id, const int colour[2]);

// Prints the table of the listed dittos grouped by the detail they place,
// each detail named by its TAG attribute ("BLANK", with "Error getting gco
// detail name for gco id %d\n" on the screen, when it has none), on the
// screen and the entity-list channel; a level above 1 adds each detail's
// member list.
void list_dittos(HEntity_definition* slots, const int* ditto_ids, int count, int level);
