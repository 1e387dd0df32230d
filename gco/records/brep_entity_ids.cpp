// Gathering the surfaces, curves and vertices of a B-rep solid.
#include "gco/records/brep_entity_ids.h"

#include <algorithm>

#include "gco/records/topology.h"

namespace {

const void* record_of(GCO_block_struct* block, int id, int type) {
  if (id <= 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != type) return nullptr;
  return slot.entity;
}

void add_once(std::vector<int>& ids, int id) {
  if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

}  // namespace

int collect_brep_entity_ids(GCO_block_struct* block, int id, std::vector<int>& ids) {
  ids.clear();
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return -1;
  const int type = gco_dispatch_type(slot.header->entity_type);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return -1;
  const BREPSOL* solid = static_cast<const BREPSOL*>(slot.entity);
  const int nfaces = sum_counts(solid->nfaces, solid->nshells);
  for (int f = 0; solid->faceid && f < nfaces; ++f) {
    const FACE* face = static_cast<const FACE*>(record_of(block, solid->faceid[f], GCO_FACE));
    if (!face) continue;
    add_once(ids, face->surfid);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int u = 0; face->edgeptr && u < uses; ++u) {
      const int use = face->edgeptr[u];
      if (use < 0) {
        add_once(ids, -use);
        continue;
      }
      const EDGE* edge = static_cast<const EDGE*>(record_of(block, use, GCO_EDGE));
      if (!edge) continue;
      add_once(ids, edge->curvid);
      add_once(ids, edge->vertid[0]);
      add_once(ids, edge->vertid[1]);
    }
  }
  return 0;
}
