#include "nx/read/pmi/records/pcurve_entities.h"

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"

int convert_to_pcurve(HEntity_definition* slots, int id) {
  if (!slots || id < 0) return -1;
  HEntity_definition& slot = slots[id];
  if (slot.he_id < 0 || !slot.header) return -1;
  PCURVE* pcurve = nullptr;
  switch (slot.header->entity_type) {
    case GCO_CONIC: {
      if (!slot.entity || conic_to_pcurve(static_cast<const CONIC*>(slot.entity), &pcurve) != 0 || !pcurve) return 0;
      CONIC* conic = static_cast<CONIC*>(slot.entity);
      free_conic(&conic);
      break;
    }
    case GCO_STRING: {
      if (!slot.entity || string_to_pcurve(static_cast<const STRING*>(slot.entity), &pcurve) != 0 || !pcurve)
        return 0;
      STRING* string = static_cast<STRING*>(slot.entity);
      free_string(&string);
      break;
    }
    default: return 0;
  }
  slot.entity = pcurve;
  slot.header->entity_type = GCO_PCURVE;
  return 1;
}
