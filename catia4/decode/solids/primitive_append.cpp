/*
 * Makes an empty PRIMSOL and its header and stores them in the slot at `count`, which moves on
 * only once both exist.
 */
#include "catia4/decode/solids/primitive_append.h"

#include "gco/model/entity_header.h"

PRIMSOL* append_psol(int solid, int layer, int type, GCO_block_struct& block, int& count) {
  if (!reserve_gco_slots(&block, count, 1)) return nullptr;
  PRIMSOL* psol = create_psol(2600, type);
  ENTITY_HEADER* header = psol != nullptr ? create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'n') : nullptr;
  if (header == nullptr) {
    free_psol(&psol);
    return nullptr;
  }
  HEntity_definition& slot = block.gco_data[count];
  slot.header = header;
  slot.entity = psol;
  slot.he_id = solid;
  ++count;
  // Raised but not lowered, as `count` may lie below the block's committed entries.
  if (block.num_ents < count) block.num_ents = count;
  return psol;
}
