#include "catia4/read/nurbs_read.h"


#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/geometry/nurbs_elements.h"
#include "catia4/decode/masks.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "runtime/options/entity_masks.h"

namespace {

// The record made, into the slot: its header, the gco_ids entry, the TAG
// and COLOUR attributes and the progress line.
template <typename Record, typename Free>
int take_slot(int model, int element, int gco_type, const char* label, int layer, int& colour, int visible,
              Record* record, Free free_record, std::vector<int>& gco_ids, int& ngco, HEntity_definition* slots) {
  ENTITY_HEADER* header = create_entity_header(600, gco_type, layer, 'm', 'y', visible == 1 ? 'y' : 'n', 'n');
  if (header == nullptr) {
    free_record(&record);
    return -1;
  }
  const int slot = ngco;
  HEntity_definition& s = slots[slot];
  s.header = header;
  s.entity = record;
  s.header->realm_id = 0;
  if (element >= 0 && element < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(element)] = slot;
  s.he_id = element;
  s.tg_id = 0;
  add_element_tag_and_colour(model, element, slots, slot, colour);
  log_processed_entity(model, element, layer, label, slot);
  ++ngco;
  return 0;
}

}  // namespace

int read_nurbs_curve(int model, int element, int type, int layer, int& colour, int visible, std::vector<int>& gco_ids,
                     int& ngco, HEntity_definition* slots) {
  (void)type;
  if ((entity_masks.classes[MASK_CURVE] & MASK_BIT_NURBS) == 0) return 0;
  PCURVE* curve = nullptr;
  if (read_nurbs_curve_record(element, &curve) != 0 || curve == nullptr) return -1;
  return take_slot(model, element, GCO_PCURVE, "nurbs curve", layer, colour, visible, curve,
                   [](PCURVE** c) { free_pcurve(c); }, gco_ids, ngco, slots);
}

int read_nurbs_surface(int model, int element, int type, int layer, int& colour, int visible,
                       std::vector<int>& gco_ids, int& ngco, HEntity_definition* slots) {
  (void)type;
  if ((entity_masks.classes[MASK_SURFACE] & MASK_BIT_NURBS) == 0) return 0;
  PSURFACE* surface = nullptr;
  if (read_nurbs_surface_record(element, &surface) != 0 || surface == nullptr) return -1;
  return take_slot(model, element, GCO_PSURFACE, "nurbs surface", layer, colour, visible, surface,
                   [](PSURFACE** s) { free_psurface(s); }, gco_ids, ngco, slots);
}
