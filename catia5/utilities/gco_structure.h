#pragma once
// Operations of the CATIA V5 legs on the entities of a GCO block: taking
// entities out of the product structure (details and groups), dissolving
// groups, removing faces from solids, removing doubled edges from face
// loops, reversing an edge in both its faces and making the (u, v) edges
// of a face consistent before it is written.  They change the block in
// place.
//
// A slot of a DETAIL or GROUP is live while it has its header and record
// and its he_id is neither -1 (a dissolved group) nor -999 (a deleted
// entity).  Groups nested in groups are walked depth first; a group met
// again on its own path (a cycle read from a file) is skipped with
// "Warn: Group %d is nested in itself - skipped\n" on the warning channel.

#include "gco/model/gco_block.h"

struct EDGE;
struct id_bucket_lists;

// Deletes the entity: its record, attributes and relations are freed, its
// header keeps entity type 0, its he_id and tg_id become -999.  0, or -1
// for an id outside the block.
int mark_entity_deleted(GCO_block_struct* block, int id);

// Removes the id from the group and its nested groups; a group whose list
// the id left is compacted, and removed from the structure when emptied.
void remove_id_from_group(GCO_block_struct* block, int id, int group);

// Removes the id from every live DETAIL (and the groups they list) and
// every live top-level GROUP (usage 'n'), removing groups emptied by it in
// turn, then deletes the entity (mark_entity_deleted).  0, or -1 for a
// negative id or one outside the block.
int remove_entity_from_structure(GCO_block_struct* block, int id);

// Deletes the face from its solid (edges and vertices it alone uses go
// too; a BREPSOL becomes an open solid), after "      face %d removed
// from %s %d\n" on the info channel; a solid left without faces is removed
// from the structure.  0 when removed, 1 when the face's solid is not a
// live BREPSOL or OPENSOL, -1 when the slot is no face or the solid does
// not list it.
int remove_face_from_solid(GCO_block_struct* block, int face);

// Removes from the face's loops every edge used twice in a row (the last
// use of a loop coming before its first), through remove_double_edges.
// 0, or -1 when the slot is no face or a removal failed (the others are
// still made).
int remove_adjacent_double_edges(GCO_block_struct* block, int face);

// Removes every edge a loop of the face uses twice apart (a later use
// before the loop's last one), taking the edge out of bucket 2 of the
// lists and each of its vertices deleted with it out of bucket 3; then
// puts the face in order on its closed surface (fix_face_on_closed_surface).
// 0, or -1 when the slot is no face or a removal failed.
int remove_repeated_loop_edges(GCO_block_struct* block, int face, id_bucket_lists* lists);
inline constexpr auto& remove_duplicate_loop_edges = remove_repeated_loop_edges;

// Dissolves the group (its slot gets he_id -1, as every group nested in
// it).  With a member list (members and count, a gco_alloc'd array the
// call may grow), every member that is no GROUP is appended to it;
// without one (null members), every such member gets usage 'n'.  0, or -1
// when the list could not grow (the group stays as it was from there).
int flatten_group(GCO_block_struct* block, int group, int** members, int* count);

// Dissolves every group: a group listed by a live DETAIL gives the
// detail its members in its place; a live top-level GROUP makes its
// members top-level.  0, or -1 when a detail's list could not grow.
int remove_groups(GCO_block_struct* block);

// Makes the (u, v) curves of the face consistent (tolerance 0.01 in the
// surface's parameters): on a surface closed in u or v the curves of the
// outer loop lying a period apart across the seam are moved together; in
// each loop a curve turned against its predecessor is reversed, the outer
// loop runs counter-clockwise and the inner ones clockwise; each use's
// sense follows its curve against the edge's 3D curve, and an edge whose
// curve runs from its end vertex to its start gets its vertices swapped.
// 0, or -1 when the slot is no face, the face has no (u, v) curves, or a
// curve could not be moved ("Unable to translate required 2D edge of gco
// face %d\n" on the error channel).
int build_face_2d_edges(GCO_block_struct* block, int face);

// Reverses the edge in its faces: swaps the record's two vertices and
// negates *sense (the caller's use of the edge in `face`); when the face
// is one of the edge's two faces and the other one is 0 or more, the
// first use of the edge in that other face (the face itself for an edge
// that bounds one face twice) has its sense negated.  Nothing for a null
// record or block.  The second form takes the slot array.
void reverse_gco_edge(int face, int edge, EDGE* record, int* sense, GCO_block_struct* block);
void reverse_gco_edge(int face, int edge, EDGE* record, int* sense, HEntity_definition* slots);

// Gives every member of the group that is no VERTEX, EDGE, FACE or GROUP
// the usage letter, the members of nested groups too.  0, or -1 when the
// slot is no GROUP or the letter is not 'n' or 'g'.
int set_group_member_usage(GCO_block_struct* block, int group, char usage);
