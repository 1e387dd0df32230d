#pragma once
// The entity read loop of the NX read leg: the walk over one part's objects
// in a fixed order of NX object types (next_ug_entity), the count that
// lists the objects to read and estimates the slots they need
// (count_ents_ug), and the read of the listed objects into GCO entities
// (read_ug_gco), with the processed-entity line every finished entity
// writes.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The object type table: the order in which object kinds are visited, as
// (NX type, subtype) pairs.
struct Nx_type_entry {
  int type;
  int subtype;
};
constexpr int NX_TYPE_TABLE_SIZE = 90;
extern const Nx_type_entry nx_type_table[NX_TYPE_TABLE_SIZE];

// The next object to consider after `previous` (NULL_TAG: the first of the
// current table entry).  *object NULL_TAG and *end 1 when the table is
// exhausted; the position goes back to the first entry then.  *error is a
// non-zero NX status of a failed query.
void next_ug_entity(tag_t previous, tag_t* object, int* type, int* subtype, int* layer, int* shown, int* end,
                    int* error);
// Back to the first entry of the table (a count starts there).
void reset_ug_entity_walk();
// The table position of the walk (for the tests).
int ug_entity_walk_position();

// The objects of the display part to read (in table order) into *list, its
// length into *count and the number of required solid bodies into
// *solids.  The slot estimate; -1 when the list cannot be allocated or the
// walk examined more than the maximum of objects, -2 when the walk
// reported an error.  The list is handed out in every case.
int count_ents_ug(std::vector<tag_t>* list, int* count, int* solids);
// The examined-object limit of count_ents_ug (5000000; the tests lower it).
extern long nx_count_limit;

// The slots a solid body or a surface is expected to make.
int solid_entity_weight(tag_t body);
int surface_entity_weight(tag_t object);

// The DIMENSION2 entities from `first` on: their GD&T relations (codes
// 1022 and 1026) and datum references hold NX tags, replaced by the gco
// ids of the slots made from those objects; one that no slot carries is
// dropped and reported (run status 1; a datum reference only while PMI is
// read).
void resolve_gdt_relations_from(GCO_block_struct* block, int first);

// Reads the listed objects into the slots from *count on (capacity slots
// in all) and returns the entity count at the end; -1 when a working list
// cannot be allocated.  part_name: the name of the part being read.  The
// block is grown when full (the capacity then follows it); a failed growth
// ends the loop.
int read_ug_gco(GCO_block_struct* block, int* count, const tag_t* list, int list_count, const char* part_name);

// Appends a tag to a growable array (grown by 100): 0, or -1 when it cannot
// grow (the list unchanged).
int append_tag(tag_t tag, tag_t** list, int* count, int* capacity);

// The PMI objects that the loop did not turn into entities (the last
// read_ug_gco call's).
const std::vector<tag_t>& unprocessed_pmi_tags();
