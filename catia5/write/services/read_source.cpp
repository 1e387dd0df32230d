#include "catia5/write/services/read_source.h"

#include "catia5/helper_library/gco_block_helpers.h"

namespace {

constexpr int catia5_read_leg = 34;  // the CAD system code of blocks the CATIA V5 reader fills

}  // namespace

bool filled_by_catia5_read(const GCO_block_struct* block) {
  if (!block) return false;
  if (block->read_leg == catia5_read_leg) return true;
  const ENTITY_HEADER* first = block->num_ents > 0 && block->gco_data ? block->gco_data[0].header : nullptr;
  return first && first->entity_type == GCO_DESIGN &&
         VXC_get_integer_attribute(block->gco_data, 0, "VX_ATTR_READ_LEG_CODE") == catia5_read_leg;
}
