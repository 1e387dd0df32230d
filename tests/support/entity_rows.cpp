/*
 * Turns a loaded block into plain rows and prints them as a fixed-width table. entity_rows walks
 * the slots by index and looks up colour and tag through item_of; entity_table sends the titles
 * and the rows through append_line, so the columns line up.
 */
#include "tests/support/entity_rows.h"

#include <cstdio>

#include "gco/model/attributes.h"

namespace {

// Returns the first item with the code, or null when the slot has no attributes or no match.
const ATTRIBUTE_ITEM* item_of(const HEntity_definition& slot, int code) {
  if (!slot.attributes || !slot.attributes->items) return nullptr;
  for (int i = 0; i < slot.attributes->count; ++i)
    if (slot.attributes->items[i].code == code) return &slot.attributes->items[i];
  return nullptr;
}

void append_line(std::string& text, const char* id, const char* source, const char* type, const char* layer,
                 const char* colour, const std::string& tag) {
  // The tag is appended outside this buffer, so a long tag is never cut; the padded columns
  // normally take 46 characters.
  char line[128];
  std::snprintf(line, sizeof line, "%-6s %-8s %-11s %-6s %-10s ", id, source, type, layer, colour);
  text += line;
  text += tag;
  // Trailing blanks of an empty TAG column are not kept.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text += '\n';
}

}  // namespace

std::vector<Entity_row> entity_rows(const GCO_block_struct& block) {
  std::vector<Entity_row> rows;
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& slot = block.gco_data[i];
    if (!slot.header) continue;
    Entity_row row;
    row.gco_id = i;
    row.source_id = slot.he_id;
    row.type = gco_type_name(gco_dispatch_type(slot.header->entity_type));
    row.layer = slot.header->layer_number;
    const ATTRIBUTE_ITEM* colour = item_of(slot, 1002);
    // The colour is the second of exactly two integers; an item of another form leaves the row at
    // -1.
    if (colour && colour->value_type == 'i' && colour->nvalues == 2 && colour->values)
      row.colour = colour->values[1].i;
    const ATTRIBUTE_ITEM* tag = item_of(slot, 1001);
    if (tag && tag->value_type == 't' && tag->nvalues > 0 && tag->values && tag->values[0].t)
      row.tag = tag->values[0].t;
    rows.push_back(row);
  }
  return rows;
}

std::string entity_table(const std::vector<Entity_row>& rows) {
  std::string text;
  append_line(text, "gco id", "CATIA id", "type", "layer", "colour", "TAG");
  for (const Entity_row& r : rows) {
    // A negative colour prints as a blank column.
    const std::string colour = r.colour < 0 ? std::string() : std::to_string(r.colour);
    append_line(text, std::to_string(r.gco_id).c_str(), std::to_string(r.source_id).c_str(), r.type.c_str(),
                std::to_string(r.layer).c_str(), colour.c_str(), r.tag);
  }
  return text;
}
