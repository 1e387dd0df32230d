#pragma once
// What the element writers take of an entity before they write it: its
// tag identifier, the name its elements carry, and whether the mask file
// lets it through.

#include <string>

#include "gco/model/gco_block.h"

// The tag identifier of an entity ("use_tag"): its TAG text in upper case,
// shortened to 80 characters (trailing blanks, then blanks, then
// underscores taken out, then cut) and blank-padded to a multiple of 8.
// Empty when it has none.
std::string tag_identifier(HEntity_definition* slots, int id);
// Sets the writer's tag identifier of the entity.
void set_tag_identifier(HEntity_definition* slots, int id);
// Keep the writer's current tag identifier aside while a sub-element takes
// its own, and put it back.
void save_tag_identifier(std::string& copy);
void restore_tag_identifier(const std::string& copy);

// The entity mask: every entity passes without a mask file; else the class
// switch of its kind times the switch of its layer.
int entity_in_mask(const HEntity_definition& slot);
