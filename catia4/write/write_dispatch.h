#pragma once
// The entity write dispatch of the CATIA V4 writer: the one loop that
// turns the entities of the block into elements, in gco id order.  Each
// entity that passes the usage filter and the masks goes to the writer of
// its kind, which returns its element; the element number becomes the
// slot's tg_id, the entity's colour is attached, and the written elements
// and the errors are counted.  Entities of kinds this version does not
// write are passed over and named once each, with their count, at the end
// of the pass.
#include <string>

#include "gco/model/gco_block.h"

// The model pass (pass kind 1, usage filter 1: the standalone entities).
// `details`: dittos and groups may be written.  Returns the result of the
// last entity handled; `written` and `errors` count the entities written
// and those that failed.
int wr_entities_catia(GCO_block_struct& block, int pass_kind, int usage_filter, int details, int& written,
                      int& errors);

// The tag identifier of an entity ("use_tag"): its TAG text in upper case,
// shortened to 80 characters (trailing blanks, then blanks, then
// underscores taken out, then cut) and blank-padded to a multiple of 8.
// Empty when it has none.
std::string tag_identifier(HEntity_definition* slots, int id);
// Sets the writer's tag identifier of the entity.
void set_tag_identifier(HEntity_definition* slots, int id);

// The entity mask: every entity passes without a mask file; else the class
// switch of its kind times the switch of its layer.
int entity_in_mask(const HEntity_definition& slot);

// The result of the last pass that reached the end of the block or stopped.
struct Pass_summary {
  int last_result = 0;
  int not_written = 0;  // entities of kinds this version does not write
};
const Pass_summary& last_pass_summary();
