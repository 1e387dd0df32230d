#pragma once
// Two repairs of a face's loops before it is cut along the seams of a
// closed surface: double edges (an edge whose two uses both belong to one
// loop of the face and run against each other, a slit into the face and
// back) are taken out of the face and the model, and single-edge domains
// (a loop of one closed edge) are cut at the middle of the edge's curve so
// that every loop has two edges and two vertices.  New entities take their
// slots from a next free id that the caller holds and the calls advance.

#include "gco/model/gco_block.h"

// Walks the face's domains for pairs of uses of one edge with opposite
// senses in one domain: a domain of nothing else is removed (a face of one
// such domain is deleted from its solid, and that deletion's result is
// returned); otherwise the edge is taken out by remove_double_edges and the
// walk starts again when the domain lost uses.  0 when no pair is left.
int repair_face_double_edges(GCO_block_struct* block, int face);

// Takes the double edge out of its face and out of the model: neighbouring
// uses by remove_adjacent_double_edge, otherwise the loop is cut in two at
// the two uses (a part of uses without edge alone becoming a vertex loop
// at the edge's end), the edge leaves its vertices' lists (a vertex left
// without edges that no new vertex loop holds is reported on the warning
// channel) and its slot is deleted.  0, or -1 when it is not a double edge
// of one loop of one face (nothing changed).
int remove_double_edges(GCO_block_struct* block, int edge);

// Takes out the two neighbouring uses first and second (indexes over all
// domains, first below second) of the edge in domain `domain` of its face:
// their (u, v) curves are freed, the domain loses two uses, a vertex whose
// only edge this was is deleted and the edge's id leaves the other's list;
// the edge is deleted.  0, or -1 when the edge or the uses do not match.
int remove_adjacent_double_edge(GCO_block_struct* block, int edge, int domain, int first, int second);

// Cuts the edge of every domain of one use of an edge at the middle of its
// 3D curve: the curve's second half into slot *next_free, the new edge
// (from the new vertex to the old end) into *next_free + 1 and the new
// vertex into *next_free + 2, with the uses of the edge on this face and on
// the face across it cut at the new vertex; *next_free grows by 3 for each
// edge.  A domain's cut is kept only when all its steps succeed: after a
// failure (its line on the error channel) the face, the face across, the
// edge, its curve and vertices are put back, the new slots released and
// *next_free is left as it was; the cuts of earlier domains stay.  0, or
// -1 after a failure.
int split_single_edge_face(GCO_block_struct* block, int face, int* next_free);

// Releases what the three slots from `first` hold (record by its type,
// header, attributes, relations); they are left empty (he_id and tg_id -1).
// Slots outside the block are passed over.
void free_new_entity_slots(GCO_block_struct* block, int first);

// Room in the block for the `count` slots from `first` on: the slot array
// grows when it is shorter and num_ents reaches past them.  False when the
// block cannot grow.
bool reserve_new_entity_slots(GCO_block_struct* block, int first, int count);

