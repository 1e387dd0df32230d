/*
 * Takes a node's element through one path: its information is looked up, the element is decoded at
 * the next free slot, its faces and surfaces are reached by slot id, and the result is tidied and
 * placed. The readers append from ngco on and then raise block.num_ents. The lookups refuse slots
 * at or above that count, so a reader must raise it before it asks for what it has just made. Slot
 * 0 stands for "none".
 */
#include "catia4/decode/solids/surface_node_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "catia4/decode/brep/skin_read.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/faces/face_read.h"
#include "catia4/decode/solids/surface_regeneration.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/primitives/csg_operands.h"
#include "model_ops/brep_solid_transform.h"
#include "model_ops/entity_transforms.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The count never goes down here, so entities already counted above ngco stay reachable.
void raise_count(GCO_block_struct& block, int ngco) {
  if (ngco > block.num_ents) block.num_ents = ngco;
}

// The high byte comes first and the sign is restored by the casts: bytes FF FE make 65534, which
// becomes -2.
int signed_half(const std::vector<unsigned char>& r, size_t at) {
  return at + 2 <= r.size() ? static_cast<int16_t>(static_cast<uint16_t>((r[at] << 8) | r[at + 1])) : 0;
}

}  // namespace

// A word is four bytes, so word 6 starts at byte 24: bytes 00 0A 00 14 there give nu 10 and nv 20.
void node_grid_counts(const std::vector<unsigned char>& record, int& nu, int& nv) {
  nu = signed_half(record, 24);
  nv = signed_half(record, 26);
}

bool pointed_element_info(int model, int element, const char* read_error, Catia4_entity_info& info, int& error) {
  error = entity_info(model, element, info);
  if (error != 0) {
    log_error(read_error, error);
    return false;
  }
  // Preset to failure, so a caller can simply return from a later step that fails and has to set 0
  // itself at its end.
  error = -1;
  return true;
}

int read_surface_element(int model, int element, const Catia4_entity_info& info, char usage,
                         std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& slot) {
  double* data = nullptr;
  int capacity = 0;
  // The slot is reserved only once the data is read. As data starts out null, the delete[] also
  // holds when the read allocated nothing.
  if (read_element_data(model, element, std::max(info.size, 500), &data, &capacity) != 0 ||
      !reserve_gco_slots(&block, ngco, 1)) {
    delete[] data;
    return -1;
  }
  const bool made = dr_cat_ent(model, element, data, capacity, info.type, info.stype, info.layer, usage,
                               &block.gco_data[ngco]) == 0 &&
                    block.gco_data[ngco].header != nullptr;
  delete[] data;
  // ngco has not moved yet, so the next entity read takes this slot again.
  if (!made) return -2;
  // An element id outside the table gets no entry, but its entity is still made.
  if (element > 0 && element < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(element)] = ngco;
  block.gco_data[ngco].he_id = element;
  slot = ngco++;
  raise_count(block, ngco);
  return 0;
}

bool read_face_element(int model, int element, const Catia4_entity_info& info, std::vector<int>& gco_ids,
                       GCO_block_struct& block, int& ngco) {
  const int s = ngco;
  const int rc = read_single_face(model, element, info.size, info.layer, gco_ids, block, ngco);
  // Raised before solid_at, which would otherwise refuse s, and raised even when the read failed,
  // so partly made entities stay counted.
  raise_count(block, ngco);
  return rc == 0 && solid_at(block, s) != nullptr;
}

bool read_skin_element(int model, int element, const Catia4_entity_info& info, const char* refusal,
                       std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco) {
  const int s = ngco;
  Face_mass_properties mprops;
  const int rc = RD_skin_CATIA(model, element, 0, info.colour, 0, 13, gco_ids, block, ngco, mprops);
  raise_count(block, ngco);
  if (rc != 0 || first_face(block, s) == 0) {
    log_info(own_text, refusal);
    log_info("Contact Vantrel Solutions for information\n");
    return false;
  }
  // first_face was not 0, so slot s is known to have a header.
  block.gco_data[s].header->usage = 'g';
  return true;
}

const BREPSOL* solid_at(const GCO_block_struct& block, int s) {
  if (s < 1 || s >= block.num_ents || block.gco_data[s].header == nullptr) return nullptr;
  const int type = block.gco_data[s].header->entity_type;
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return nullptr;
  return static_cast<const BREPSOL*>(block.gco_data[s].entity);
}

std::vector<int> faces_of(const GCO_block_struct& block, int s) {
  std::vector<int> out;
  const BREPSOL* solid = solid_at(block, s);
  if (solid == nullptr || solid->nfaces == nullptr || solid->faceid == nullptr) return out;
  // faceid is one flat list over the shells: with nfaces 2 and 3, five ids are copied. A negative
  // count adds nothing.
  int n = 0;
  for (int i = 0; i < solid->nshells; ++i) n += std::max(solid->nfaces[i], 0);
  out.assign(solid->faceid, solid->faceid + n);
  return out;
}

int face_surface(const GCO_block_struct& block, int f) {
  if (f < 1 || f >= block.num_ents || block.gco_data[f].header == nullptr ||
      block.gco_data[f].header->entity_type != GCO_FACE || block.gco_data[f].entity == nullptr)
    return 0;
  return static_cast<const FACE*>(block.gco_data[f].entity)->surfid;
}

int first_face(const GCO_block_struct& block, int s) {
  const std::vector<int> faces = faces_of(block, s);
  return !faces.empty() && face_surface(block, faces.front()) != 0 ? faces.front() : 0;
}

void tidy_surface(GCO_block_struct& block, int slot, int nu, int nv, const char* line) {
  if (slot < 1 || slot >= block.num_ents) return;
  HEntity_definition& s = block.gco_data[slot];
  if (s.header == nullptr || s.entity == nullptr || gco_dispatch_type(s.header->entity_type) != GCO_PSURFACE) return;
  if (line != nullptr) log_info(line, slot);
  // Snapping comes first, so regeneration starts from the cleaned poles.
  snap_psurface_poles(static_cast<PSURFACE*>(s.entity), 0.0001);
  // A surface that cannot be regenerated stays as snapped.
  if (run_settings.catia4_reader.prim_surf != 0) regenerate_surface(block, slot, nu, nv);
}

void node_transforms(const double trasfc[12], const double traspa[12], Gco_transform& parent,
                     Gco_transform& primitive) {
  std::memcpy(&parent[0][0], traspa, 12 * sizeof(double));
  std::memcpy(&primitive[0][0], trasfc, 12 * sizeof(double));
}

// The order matters: if traspa moves by 10 along x and trasfc turns a quarter about z, the origin
// ends at (0, 10, 0), but the reverse order would leave it at (10, 0, 0).
int place_solid(GCO_block_struct& block, int s, const double trasfc[12], const double traspa[12]) {
  Gco_transform parent, primitive;
  node_transforms(trasfc, traspa, parent, primitive);
  return transform_brep_solid(&block, 0, parent, s) == 0 && transform_brep_solid(&block, 0, primitive, s) == 0
             ? 0
             : -1;
}

int place_surface(GCO_block_struct& block, int s, const double trasfc[12], const double traspa[12]) {
  Gco_transform parent, primitive;
  node_transforms(trasfc, traspa, parent, primitive);
  return transform_entities(&block, s, s + 1, parent) == 0 && transform_entities(&block, s, s + 1, primitive) == 0
             ? 0
             : -1;
}
