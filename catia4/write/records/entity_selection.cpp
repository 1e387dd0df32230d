/*
 * Derives the name that an entity's elements carry and tests whether the mask lets the entity
 * through. The name goes into the shared writer state as tag_name and stays there until it is set
 * or restored again, so a caller that writes a sub-element saves it before and restores it after.
 * The mask test reads the global mask settings and the slot and changes neither.
 */
#include "catia4/write/records/entity_selection.h"

#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/records/point_conic_string.h"
#include "runtime/options/entity_masks.h"

std::string tag_identifier(HEntity_definition* slots, int id) {
  char buffer[256] = {};
  if (copy_tag_attribute_text(slots, id, buffer, sizeof buffer) != 0) return "";
  std::string t = buffer;
  if (t.empty()) return "";
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (t.size() > 80) {
    long excess = static_cast<long>(t.size()) - 80;
    // Blanks at the end from position 80 on.
    while (t.size() >= 80 && t.back() == ' ') {
      t.pop_back();
      --excess;
    }
    // Then blanks, then underscores, from the start.
    for (char drop : {' ', '_'})
      for (std::size_t i = 0; excess > 0 && i < t.size();)
        if (t[i] == drop) {
          t.erase(i, 1);
          --excess;
          ++i;
        } else {
          ++i;
        }
    if (t.size() > 80) t.resize(80);
  }
  if (t.empty()) return "";
  // Rounds the length up to whole units of 8: 9 characters become 16, while 80 stay 80.
  t.resize((t.size() + 7) / 8 * 8, ' ');
  return t;
}

// An entity without a tag sets an empty name, so the name of the one before it does not carry
// over.
void set_tag_identifier(HEntity_definition* slots, int id) { writer_state().tag_name = tag_identifier(slots, id); }
void save_tag_identifier(std::string& copy) { copy = writer_state().tag_name; }
void restore_tag_identifier(const std::string& copy) { writer_state().tag_name = copy; }

int entity_in_mask(const HEntity_definition& slot) {
  if (!entity_masks.mask_file || slot.header == nullptr) return 1;
  int cls = 0;
  switch (slot.header->entity_type) {
    case GCO_POINT: cls = MASK_POINT; break;
    case GCO_CONIC:
      cls = slot.entity && static_cast<const CONIC*>(slot.entity)->type == 'a' ? MASK_ARC : MASK_CONIC;
      break;
    case GCO_STRING: cls = MASK_LINE; break;
    case GCO_PCURVE: cls = MASK_CURVE; break;
    case GCO_PSURFACE: case GCO_TCYLINDER: case GCO_SREVOLUTION: case GCO_PLANE: cls = MASK_SURFACE; break;
    case GCO_VERTEX: case GCO_EDGE: case GCO_FACE: case GCO_OPENSOL: cls = MASK_FACE; break;
    case GCO_BREPSOL: cls = MASK_BREP; break;
    case GCO_FCETSOL: cls = MASK_SOLID; break;
    default: break;
  }
  const int layer = slot.header->layer_number;
  // A layer outside the switch table counts as switched on, as does a kind without a class in the
  // product below. One zero switch is enough to mask the entity out.
  const int layer_switch = layer >= 0 && layer < MASK_LAYER_COUNT ? entity_masks.layers[layer] : 1;
  return (cls > 0 ? entity_masks.classes[cls] : 1) * layer_switch;
}
