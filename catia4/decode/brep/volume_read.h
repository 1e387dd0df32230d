#pragma once
// CATIA V4 volumes as B-rep solids: the faces of a volume, read face by
// face, sorted into shared topology, split into shells and oriented, in a
// BREPSOL (or an OPENSOL when they cannot be closed); and the fallback that
// reads the unread faces of a failed volume one by one.

#include <vector>

#include "gco/model/gco_block.h"

// Reads the volume into slot ngco (its faces after it).  0 BREPSOL; 1 sort
// failed, 2 shell split or per-shell sort failed, 3 orientation check
// failed after the record check, 4 orientation check failed (OPENSOL each);
// -2 a face failed under VX_ALLOW_CATIA_FACE_FAILURE (OPENSOL); -1 walk
// error or a failure withdrawn under VX_ALLOW_CATIA_SOLIDE_FAILURE; -19 a
// face's entity information failed; -20 a reference is not a face; the
// face reader's result minus 100.  ngco (and num_ents) advance on the
// results 0 to 4 and -2 only; otherwise every slot the volume made is
// emptied again.
int RD_volume_CATIA(int model, int volume, std::vector<int>& gco_ids, int default_colour, GCO_block_struct& block,
                    int& ngco);

// Reads every face of the volume that is still unread as an open solid of
// one face.  0, -1 walk error, -19, -20.
int RD_volume_faces_CATIA(int model, int volume, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco);

// For every slot from `first` up to `end` (exclusive) with a positive
// element id, that element's gco_ids entry becomes -1.
void reset_entity_map(HEntity_definition* slots, int first, int end, std::vector<int>& gco_ids);

// Empties the slots from `first` up to `end` (exclusive) and withdraws
// every gco_ids entry that points at one of them.
void withdraw_slots(GCO_block_struct& block, int first, int end, std::vector<int>& gco_ids);

// Makes room for slots up to `end` (exclusive); false when the block
// cannot grow.
bool reserve_slots(GCO_block_struct& block, int end);
