/*
 * Takes a block's units from its first DESIGN entity that has a record; later ones are not
 * consulted, even when that value is unusable and gives 0.
 */
#include "gco/access/design_units.h"

#include <cmath>

#include "gco/records/structure.h"

double block_design_units(const GCO_block_struct& block) {
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (s.header && s.entity && s.header->entity_type == GCO_DESIGN) {
      const double units = static_cast<const DESIGN*>(s.entity)->units;
      return units > 0 && std::isfinite(units) ? units : 0;
    }
  }
  return 0;
}
