#include "catia4/reader/solids/volume_primitives.h"

#include <cstring>

#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "catia4/reader/brep/volume_read.h"
#include "catia4/reader/solids/primitive_nodes.h"
#include "gco/model/entity_header.h"
#include "gco/ops/entity_transforms.h"
#include "gco/records/features.h"

void read_volume_node(int model, int solid, int node, int& element, int& error) {
  (void)solid;
  element = 0;
  std::vector<unsigned char> record;
  int entry = -1;
  error = read_node_record(node, record, &entry);
  if (error != 0) return;
  const int referenced = get_element_word(entry, 10);
  if (referenced < 0) {
    error = 1992;
    return;
  }
  const int data = get_element_word(referenced, 5);
  if (data < 0) {
    error = 1999;
    return;
  }
  element = (data + 2) / 2;
  Catia4_entity_info info{};
  if (entity_info(model, element, info) != 0 || (info.type != 4 && info.type != 6 && info.type != 7)) error = 3032;
}

void create_volume_primitive(int model, int solid, int volume, const double trasfc[12], const double traspa[12],
                             int transform_flag, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                             int& error) {
  error = -1;
  const int first = ngco;
  if (RD_volume_CATIA(model, volume, gco_ids, 0, block, ngco) < 0) return;
  if (volume < 1 || volume >= static_cast<int>(gco_ids.size())) return;
  const int s = gco_ids[static_cast<size_t>(volume)];
  if (s < 1 || s >= ngco || block.gco_data[s].header == nullptr) return;
  ENTITY_HEADER* solid_header = block.gco_data[s].header;
  solid_header->usage = 'g';
  const int layer = solid_header->layer_number;
  if (transform_flag == 1) {
    // The volume and the entities its read made, out of the parent's frame
    // and then into the primitive's.
    Gco_transform parent, primitive;
    std::memcpy(&parent[0][0], traspa, 12 * sizeof(double));
    std::memcpy(&primitive[0][0], trasfc, 12 * sizeof(double));
    if (transform_entities(&block, first, ngco, parent) != 0) return;
    if (transform_entities(&block, first, ngco, primitive) != 0) return;
  }
  if (ngco + 1 > block.n_alloc) grow_gco_block(&block, (ngco + 1) * 3 / 2 + 10, 0, nullptr);
  if (ngco + 1 > block.n_alloc) return;
  PRIMSOL* psol = create_psol(2600, PSOL_VOLUME);
  ENTITY_HEADER* header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'n');
  if (psol == nullptr || header == nullptr) {
    free_psol(&psol);
    free_entity_header(&header);
    return;
  }
  psol->solid_id = s;
  HEntity_definition& slot = block.gco_data[ngco];
  slot.header = header;
  slot.entity = psol;
  slot.he_id = solid;
  ++ngco;
  if (ngco > block.num_ents) block.num_ents = ngco;
  error = 0;
}
