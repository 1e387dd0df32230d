// Temporary one-face open solids.
#include "model_repair/opensol_services.h"

#include "geometry/brep/topology/solid_copies.h"

int make_single_face_opensol(GCO_block_struct* block, int face, int* opensol) {
  if (block == nullptr) return -1;
  const int count = block->num_ents;
  int id = -1;
  const int r = build_brep_topology(block, face, 1, block, &id);
  if (r == 0) {
    if (opensol) *opensol = id;
    return 0;
  }
  for (int slot = count; slot < block->num_ents; ++slot) free_gco_entity(block->gco_data, slot);
  block->num_ents = count;
  return r;
}
