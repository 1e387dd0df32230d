// Which NX objects a read takes.
#include "nx/read/services/entity_selection.h"

#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

int check_ent_mask_ug(tag_t /*tag*/, int* type, int layer, int shown) {
  const bool hidden_read = entity_masks.noshow != 0 || run_settings.nx_reader.read_blank != 0;
  if (shown == 0 && !hidden_read && *type != 251) return 0;
  int mask_class = 0;
  switch (*type) {
    case 2: mask_class = MASK_POINT; break;
    case 3: mask_class = MASK_LINE; break;
    case 5: mask_class = MASK_ARC; break;
    case 6: mask_class = MASK_CONIC; break;
    case 8:
    case 9: mask_class = MASK_CURVE; break;
    case 13:
    case 25:
    case 151:
    case 165: mask_class = MASK_TEXT; break;
    case 22: mask_class = MASK_FACE; break;
    case 26: mask_class = MASK_DIMENSION; break;
    case 45: mask_class = MASK_AXIS; break;
    case 46: mask_class = MASK_SURFACE; break;
    case 70:
      if (entity_masks.classes[MASK_SOLID] == 0 && entity_masks.classes[MASK_FACE] == 1) {
        *type = 201;
      } else {
        mask_class = MASK_SOLID;
      }
      break;
    case 10:
    case 63:
    case 139:
    case 158:
    case 164:
    case 197:
    case 202:
    case 247:  // PMI regions: the loop's type table visits them
    case 251: break;
    default: return 0;
  }
  if (mask_class != 0 && entity_masks.classes[mask_class] != 1) return entity_masks.classes[mask_class];
  if (layer >= 1 && layer <= 1024) {
    const int entry = entity_masks.layers[layer];
    return entry == 2 ? 1 : entry;
  }
  return 1;
}

void set_part_layer_mask() {
  for (int layer = 1; layer <= UF_LAYER_MAX_LAYER; ++layer) {
    int status = 0;
    int value = 0;
    if (report_uf_error("UF_LAYER_ask_status", UF_LAYER_ask_status(layer, &status)) == 0 &&
        (status == UF_LAYER_WORK_LAYER || status == UF_LAYER_ACTIVE_LAYER || status == UF_LAYER_REFERENCE_LAYER))
      value = 1;
    entity_masks.layers[layer] = value;
    log_debug("%d(%d)%c", layer, status, layer % 10 == 9 || layer == UF_LAYER_MAX_LAYER ? '\n' : ' ');
  }
  log_debug("INFO : Setting laymask for part (tag = %d)\n", static_cast<int>(UF_PART_ask_display_part()));
}
