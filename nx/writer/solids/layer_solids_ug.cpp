#include "nx/writer/solids/layer_solids_ug.h"

#include "nx/writer/services/entity_services.h"
#include "nx/writer/solids/facet_models.h"
#include "nx/writer/solids/open_solids.h"

namespace {

// The slot's header layer made the work layer; creation goes on whatever
// that gives.
void entity_layer(const HEntity_definition* slots, int count, int gco_id) {
  if (slots && gco_id >= 0 && gco_id < count && slots[gco_id].header)
    set_ug_work_layer(slots[gco_id].header->layer_number);
}

}  // namespace

int wr_fsol_on_layer_ug(HEntity_definition* slots, int count, int gco_id, tag_t& model) {
  entity_layer(slots, count, gco_id);
  return write_fsol_ug(slots, count, gco_id, model);
}

int wr_fsol2_on_layer_ug(HEntity_definition* slots, int count, int gco_id, tag_t& model) {
  entity_layer(slots, count, gco_id);
  return write_fsol2_ug(slots, count, gco_id, model);
}

int wr_opensol_on_layer_ug(HEntity_definition* slots, int count, int gco_id, tag_t& first_body) {
  entity_layer(slots, count, gco_id);
  return write_open_solid_ug(slots, count, gco_id, first_body);
}
