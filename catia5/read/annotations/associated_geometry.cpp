#include "catia5/read/annotations/associated_geometry.h"

#include <cstring>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/state/reader_state.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"

namespace {

constexpr int at_type_code = 8884;

const void* record_of(const GCO_block_struct* block, int id, int type) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) return nullptr;
  return block->gco_data[id].header->entity_type == type ? block->gco_data[id].entity : nullptr;
}

// The owner of the geometry for the datum item's picture.
int owner_of(const GCO_block_struct* block, int geometry, const std::string& entry) {
  if (entry.find("VERTEX") != std::string::npos) {
    const VERTEX* v = static_cast<const VERTEX*>(record_of(block, geometry, GCO_VERTEX));
    if (!v) return -1;
    if (v->solid >= 0) return v->solid;
    const EDGE* e =
        v->ncurves == 1 && v->edgelist ? static_cast<const EDGE*>(record_of(block, v->edgelist[0], GCO_EDGE)) : nullptr;
    return e ? e->curvid : -1;
  }
  if (entry.find("EDGE") != std::string::npos) {
    const EDGE* e = static_cast<const EDGE*>(record_of(block, geometry, GCO_EDGE));
    if (!e) return -1;
    if (e->nface < 1) return e->curvid;
    const FACE* f = static_cast<const FACE*>(record_of(block, e->faceid[0], GCO_FACE));
    return f && f->solid >= 0 ? f->solid : e->curvid;
  }
  if (entry.find("FACE") == std::string::npos) return -1;
  const FACE* f = static_cast<const FACE*>(record_of(block, geometry, GCO_FACE));
  return f && f->solid > 0 ? f->solid : -1;
}

int kind_of(const std::string& entry) {
  if (entry.find("VERTEX") != std::string::npos) return GCO_VERTEX;
  if (entry.find("EDGE") != std::string::npos) return GCO_EDGE;
  if (entry.find("FACE") != std::string::npos) return GCO_FACE;
  return 0;
}

}  // namespace

void add_associated_geometry_attribute(std::FILE* progress, catia5_read_args&, GCO_block_struct* block,
                                       int annotation, int geometry, int tag, char* entry) {
  if (!block || !block->gco_data || !entry || annotation < 0 || annotation >= block->num_ents) return;
  HEntity_definition& slot = block->gco_data[annotation];
  if (!slot.header) return;
  std::string value = entry;
  if (ATTRIBUTES* attributes = slot.attributes) {
    for (int i = 0; i < attributes->count; ++i) {
      const ATTRIBUTE_ITEM& item = attributes->items[i];
      if (item.code != at_type_code || item.value_type != 't' || item.nvalues < 1 || !item.values[0].t) continue;
      if (std::strcmp(item.values[0].t, entry) == 0) return;
      value = std::string(item.values[0].t) + "," + entry;
      modify_attributes(&slot.attributes, 'g', at_type_code);
      break;
    }
  }
  VXC_add_text_attribute(progress, 0, block->gco_data, annotation, "AT-TYPE", value.c_str());
  // Geometry the block does not hold is listed only: a datum item would
  // name whatever entity its id is.
  if (geometry < 0) return;
  if (!reader_state.effective_groups || slot.header->entity_type != GCO_DIMENSION2 || !slot.entity) return;
  DIMENSION2* d = static_cast<DIMENSION2*>(slot.entity);
  Gco_dim_datum** grown =
      static_cast<Gco_dim_datum**>(gco_realloc(d->datum, sizeof(Gco_dim_datum*) * static_cast<std::size_t>(d->ndatum + 1)));
  if (!grown) {
    if (progress) std::fputs("Info: Realloc error on Datum array\n", progress);
    return;
  }
  d->datum = grown;
  Gco_dim_datum* item = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
  if (!item) {
    if (progress) std::fputs("Info: Realloc error on Datum \n", progress);
    return;
  }
  item->he_id = geometry;
  item->picture = -1;
  item->type = 0;
  item->dim_point = 0;
  if (tag >= 0) {
    const std::string text = entry;
    item->type = kind_of(text);
    item->picture = owner_of(block, geometry, text);
  }
  d->datum[d->ndatum] = item;
  ++d->ndatum;
}
