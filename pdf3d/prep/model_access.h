#pragma once
// Slot access shared by the model services of the 3D PDF writer: the type
// of a slot, its header and record, its name, and the type check that
// records "Unexpected GCO Data" when a service is asked about the wrong
// entity.

#include <string>
#include <vector>

#include "pdf3d/prep/gco_model.h"

struct ATTRIBUTE_ITEM;

// The slot of id (0 .. num_ents - 1), or null.
HEntity_definition* model_slot(const GcoModel& model, int id);
// The slot's dispatch type (0 for no slot, no header or no record).
int model_type(const GcoModel& model, int id);
// The slot's record as T when it is of the type, else null.
template <typename T>
T* model_record(const GcoModel& model, int id, int type) {
  return model_type(model, id) == type ? static_cast<T*>(model_slot(model, id)->entity) : nullptr;
}
// 1 when id is inside the block and of the type; otherwise the issue
// "Unexpected GCO Data - Id [%d] is NOT TYPE [%d]" (600) is recorded and 0
// returned.  A type of -1 accepts any slot inside the block.
int check_model_type(const GcoModel& model, int id, int type);
// The first item of the slot with that code (and value type unless 0).
const ATTRIBUTE_ITEM* model_attribute(const GcoModel& model, int id, int code, char value_type = 0);
// The first item named exactly `name` (with that value type unless 0).
const ATTRIBUTE_ITEM* model_named_attribute(const GcoModel& model, int id, const char* name,
                                            char value_type = 0);
// The text of the slot's first TAG ("" without one); found tells whether
// there was one.
std::string model_tag_text(const GcoModel& model, int id, bool* found = nullptr);
// The detail a ditto places; the id itself for a detail; -1 otherwise.
int model_part_of(const GcoModel& model, int id);
// A slot made for the preparation's new entities: room for one more entity
// at `index`, the block grown by 1000 slots while it holds fewer than 5001
// entities, else by a fifth of its entity count.  False when it cannot grow.
bool make_room_for_entity(GcoModel& model, int index);
// A slot with a header and an he_id of 0 or more.
bool model_live(const GcoModel& model, int id);
// The DETAIL's member list replaced whole by a copy of `members`: false
// (the list unchanged) for another slot or when the copy cannot be had.
bool replace_detail_members(GcoModel& model, int detail, const std::vector<int>& members);
// A new entity at the end of the block (a full block grown by a request of
// 1000 slots while it holds at most 5000 slots, else of a fifth of its
// slots): a header of mode 600 with the type, layer 0, realm 'm', status 'y',
// the visibility and usage given; he_id 1.  Its id, or -1 (the record
// freed) when the block cannot grow.
int append_model_entity(GcoModel& model, int type, void* record, char usage, char visible = 'y');
