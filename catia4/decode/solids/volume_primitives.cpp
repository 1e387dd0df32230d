/*
 * Turns history nodes that refer to another model element into geometry in the GCO block. Each
 * node is followed through its Index entry to an element, whose type decides which reader runs;
 * the result is moved by the parent and then the primitive transform, and turned over if the
 * primitive transform mirrors. Volumes are additionally wrapped in a PRIMSOL, while surfaces,
 * planes and one-face solids are returned by slot. Slots are appended at ngco and are not taken
 * back when a later step fails.
 */
#include "catia4/decode/solids/volume_primitives.h"

#include "catia4/decode/brep/volume_read.h"
#include "catia4/decode/solids/primitive_append.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/decode/solids/surface_node_steps.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "gco/model/entity_header.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/eval/reverse.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"

namespace {

// The record of a slot of the given type, or null.
template <typename Record>
Record* record_of(GCO_block_struct& block, int id, int type) {
  // The id is checked against the block and the header against null before the cast. The cast
  // itself is unchecked, so Record must be the struct that belongs to `type`.
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& slot = block.gco_data[id];
  if (slot.header == nullptr || gco_dispatch_type(slot.header->entity_type) != type) return nullptr;
  return static_cast<Record*>(slot.entity);
}

// The open solid of one face in slot s placed by the parent and then the
// primitive transform; under a mirroring primitive transform its face is
// turned over.  0 or -1.
int place_face_solid(GCO_block_struct& block, int s, const double trasfc[12], const double traspa[12], double det) {
  if (place_solid(block, s, trasfc, traspa) != 0) return -1;
  // A zero determinant counts as not mirroring. Only the sign of trasfc's determinant is passed in
  // by the callers; traspa takes no part in the decision.
  if (det >= 0) return 0;
  const int face = first_face(block, s);
  return face != 0 ? flip_face_record(record_of<FACE>(block, face, GCO_FACE)) : -1;
}

// The plane or surface element read into slot ngco (advanced) with usage
// 'n': its slot, or -1 when it cannot be read.
int read_pointed_geometry(int model, int element, const Catia4_entity_info& info, std::vector<int>& gco_ids,
                          GCO_block_struct& block, int& ngco) {
  int s = -1;
  return read_surface_element(model, element, info, 'n', gco_ids, block, ngco, s) == 0 ? s : -1;
}

}  // namespace

int read_node_target(int node, std::vector<unsigned char>& record, int& element) {
  element = 0;
  int entry = -1;
  const int error = read_node_record(node, record, &entry);
  if (error != 0) return error;
  const int referenced = get_element_word(entry, 10);
  if (referenced < 0) return 1992;
  const int data = get_element_word(referenced, 5);
  if (data < 0) return 1999;
  // The Data position counts in units half the size of those of the element pointer, which starts
  // at 1: position 0 gives element 1, position 10 gives element 6.
  element = (data + 2) / 2;
  return 0;
}

void read_volume_node(int model, int solid, int node, int& element, int& error) {
  (void)solid;
  std::vector<unsigned char> record;
  error = read_node_target(node, record, element);
  if (error != 0) return;
  Catia4_entity_info info{};
  // The element stays set when 3032 is returned, so the error alone tells whether it may be used.
  // Type 4 is a plane, 6 a face and 7 a volume.
  if (entity_info(model, element, info) != 0 || (info.type != 4 && info.type != 6 && info.type != 7)) error = 3032;
}

void read_split_surface_node(int model, int solid, int node, int& element, int& nu, int& nv, int& error) {
  (void)model;
  (void)solid;
  nu = nv = 0;
  std::vector<unsigned char> record;
  error = read_node_target(node, record, element);
  if (error != 0) return;
  // Word 6: the two grid counts, 16 bits each.
  if (record.size() < 28) {
    error = 1992;
    return;
  }
  node_grid_counts(record, nu, nv);
}

void create_volume_primitive(int model, int solid, int volume, const double trasfc[12], const double traspa[12],
                             int transform_flag, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                             int& error) {
  // Failure is assumed from the start, so each early return below reports -1 and only the last
  // line clears it.
  error = -1;
  if (RD_volume_CATIA(model, volume, gco_ids, 0, block, ngco) < 0) return;
  if (volume < 1 || volume >= static_cast<int>(gco_ids.size())) return;
  // The volume reader records the slot of what it made in gco_ids under the element number. Slot 0
  // is refused along with negative ids, and so is a slot at or past ngco.
  const int s = gco_ids[static_cast<size_t>(volume)];
  if (s < 1 || s >= ngco || block.gco_data[s].header == nullptr) return;
  ENTITY_HEADER* solid_header = block.gco_data[s].header;
  solid_header->usage = 'g';
  // The layer is taken from the solid so that the PRIMSOL appended below lands on the same one.
  const int layer = solid_header->layer_number;
  // Out of the parent's frame and then into the primitive's.
  if (transform_flag == 1 && place_solid(block, s, trasfc, traspa) != 0) return;
  PRIMSOL* psol = append_psol(solid, layer, PSOL_VOLUME, block, ngco);
  if (psol == nullptr) return;
  psol->solid_id = s;
  error = 0;
}

void read_split_surface_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                                  std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& node_gco_id,
                                  int& error) {
  node_gco_id = 0;
  int element = 0, nu = 0, nv = 0;
  read_split_surface_node(model, solid, node, element, nu, nv, error);
  if (error != 0) {
    log_error("Error: reading split surface data - solid %d\n", solid);
    return;
  }
  Catia4_entity_info info{};
  // The plain returns after this call do not set an error themselves; they hand on the value it
  // left. Zero is written only at the very end, once node_gco_id is valid.
  if (!pointed_element_info(model, element, "Split surface processing read error %d\n", info, error)) return;
  if (info.type != 5 && info.type != 6) {
    log_error("Split surface processing type error\n");
    return;
  }
  double det = 0;
  transform_determinant(trasfc, &det);
  // The next free slot is remembered before reading, because the face reader advances ngco and the
  // open solid to be placed is the one that starts here.
  int s = ngco;
  if (info.type == 6) {
    if (!read_face_element(model, element, info, gco_ids, block, ngco)) {
      log_error(" Error - polyhedral face - read face failure\n");
      error = -15;
      return;
    }
    if (place_face_solid(block, s, trasfc, traspa, det) != 0) return;
  } else {
    s = read_pointed_geometry(model, element, info, gco_ids, block, ngco);
    // The slot may hold some other kind of record, so its type is checked before it is placed as a
    // surface.
    if (s < 0 || record_of<PSURFACE>(block, s, GCO_PSURFACE) == nullptr) return;
    if (place_surface(block, s, trasfc, traspa) != 0) return;
    // A mirroring transform swaps the sides of a surface; reversing it restores the orientation
    // the node had.
    if (det < 0) reverse_psurface(record_of<PSURFACE>(block, s, GCO_PSURFACE));
  }
  node_gco_id = s;
  error = 0;
}

void read_planar_face_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                                std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& node_gco_id,
                                int& error) {
  node_gco_id = 0;
  int element = 0;
  read_volume_node(model, solid, node, element, error);
  if (error != 0) {
    log_error("Error: reading plane approximation data - solid %d\n", solid);
    return;
  }
  Catia4_entity_info info{};
  if (!pointed_element_info(model, element, "Plane approximation processing read error %d\n", info, error)) return;
  // A volume, type 7, gets through read_volume_node but has no planar meaning, so it is refused
  // here.
  if (info.type != 4 && info.type != 6) {
    log_error("Plane approximation processing type error\n");
    return;
  }
  Gco_transform parent, primitive;
  // Both transforms are prepared in the form transform_plane_data takes. The face branch does not
  // use them, as place_face_solid works from the raw arrays.
  node_transforms(trasfc, traspa, parent, primitive);
  double det = 0;
  transform_determinant(trasfc, &det);
  int s = ngco;
  if (info.type == 6) {
    if (!read_face_element(model, element, info, gco_ids, block, ngco)) {
      log_error("Error - planar face approximation - read face failure\n");
      return;
    }
    if (place_face_solid(block, s, trasfc, traspa, det) != 0) return;
  } else {
    s = read_pointed_geometry(model, element, info, gco_ids, block, ngco);
    PLANE* plane = s < 0 ? nullptr : record_of<PLANE>(block, s, GCO_PLANE);
    if (plane == nullptr) return;
    // The order matters: the plane leaves the parent's frame first and enters the primitive's
    // second, and a failure of the first skips the second.
    if (transform_plane_data(parent, plane) != 0 || transform_plane_data(primitive, plane) != 0) return;
    // Turned over: the other side of the plane, its frame kept right-handed.
    if (det < 0) reverse_plane(plane);
  }
  node_gco_id = s;
  error = 0;
}
