/*
 * Follows a solid's node to the element it points at, reads that element into the next free slots
 * of the GCO block and moves it into place. The node readers only resolve and check the element;
 * the primitive readers then read it, apply the parent transform and after it the primitive's, and
 * hand back a slot. They share ngco, the next free slot, and gco_ids, which maps an element to its
 * slot. A mirroring primitive transform also turns the geometry over, so that its orientation
 * survives the mirroring.
 */
#include "catia4/reader/solids/volume_primitives.h"

#include <algorithm>
#include <cstring>

#include "catia4/file/element_entry.h"
#include "catia4/read/element_decode.h"
#include "catia4/reader/faces/face_read.h"
#include "catia4/file/entity_info.h"
#include "catia4/reader/brep/volume_read.h"
#include "catia4/reader/solids/primitive_nodes.h"
#include "gco/model/entity_header.h"
#include "gco/ops/brep_solid_transform.h"
#include "gco/ops/transform.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/eval/reverse.h"
#include "runtime/core/progress.h"

namespace {

// The placements of a read, as transforms: the parent first.
void as_transforms(const double trasfc[12], const double traspa[12], Gco_transform& parent, Gco_transform& primitive) {
  // The argument order is the reverse of the order of use: traspa, the second array, is the parent
  // and is applied first.
  std::memcpy(&parent[0][0], traspa, 12 * sizeof(double));
  std::memcpy(&primitive[0][0], trasfc, 12 * sizeof(double));
}

// A plane or surface element read into slot ngco (advanced) with usage 'n',
// its element table entry and he_id set.  The slot, or -1 when the data
// cannot be read or decoded.
int read_pointed_geometry(int model, int element, const Catia4_entity_info& info, std::vector<int>& gco_ids,
                          GCO_block_struct& block, int& ngco) {
  double* data = nullptr;
  int capacity = 0;
  const int rc = read_element_data(model, element, std::max(info.size, 500), &data, &capacity);
  // The steps run left to right and stop at the first failure, so nothing is decoded from a failed
  // read or into a slot that was not reserved. ngco has not moved yet, so a failed read leaves the
  // slot free for the next one.
  const bool made = rc == 0 && reserve_gco_slots(&block, ngco, 1) &&
                    dr_cat_ent(model, element, data, capacity, info.type, info.stype, info.layer, 'n',
                               &block.gco_data[ngco]) == 0;
  delete[] data;
  if (!made) return -1;
  HEntity_definition& slot = block.gco_data[ngco];
  if (element > 0 && element < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(element)] = ngco;
  slot.he_id = element;
  const int s = ngco++;
  // num_ents has to cover the new slot before the caller looks it up, because record_of refuses
  // ids at or beyond num_ents.
  if (ngco > block.num_ents) block.num_ents = ngco;
  return s;
}

// The record of a slot of the given type, or null.
template <typename Record>
Record* record_of(GCO_block_struct& block, int id, int type) {
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& slot = block.gco_data[id];
  if (slot.header == nullptr || gco_dispatch_type(slot.header->entity_type) != type) return nullptr;
  return static_cast<Record*>(slot.entity);
}

// The open solid of one face in slot s placed by the parent and then the
// primitive transform; under a mirroring primitive transform its face is
// turned over.  0 or -1.
int place_face_solid(GCO_block_struct& block, int s, const Gco_transform parent, const Gco_transform primitive,
                     double det) {
  // The two transforms do not commute in general, so the parent must stay first.
  if (transform_brep_solid(&block, 0, parent, s) != 0 || transform_brep_solid(&block, 0, primitive, s) != 0)
    return -1;
  if (det >= 0) return 0;
  const BREPSOL* solid = record_of<BREPSOL>(block, s, GCO_OPENSOL);
  // Only an open solid with at least one face can be turned over; anything else fails here, after
  // the transforms have already been applied to the slot.
  if (solid == nullptr || solid->faceid == nullptr || sum_counts(solid->nfaces, solid->nshells) < 1) return -1;
  return flip_face_record(record_of<FACE>(block, solid->faceid[0], GCO_FACE));
}

}  // namespace

// Goes from the node's entry through its first pointer (word 10) to the referenced entry, and from
// there to the data word that gives the element. Returns 0, the record walk's code, 1992 when the
// pointer is missing or 1999 when the data word is. The record is handed back too, since the split
// surface reader takes its grid counts from it.
int read_node_target(int node, std::vector<unsigned char>& record, int& element) {
  element = 0;
  int entry = -1;
  const int error = read_node_record(node, record, &entry);
  if (error != 0) return error;
  const int referenced = get_element_word(entry, 10);
  if (referenced < 0) return 1992;
  const int data = get_element_word(referenced, 5);
  if (data < 0) return 1999;
  // Data word 0 gives element 1 and word 6 gives element 4.
  element = (data + 2) / 2;
  return 0;
}

void read_volume_node(int model, int solid, int node, int& element, int& error) {
  (void)solid;
  std::vector<unsigned char> record;
  error = read_node_target(node, record, element);
  if (error != 0) return;
  Catia4_entity_info info{};
  // A failed lookup and an unwanted type both give 3032, while errors from the node walk pass
  // through unchanged.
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
  // Big-endian halves: bytes 0, 10, 1, 2 give nu = 10 and nv = 258.
  nu = (record[24] << 8) | record[25];
  nv = (record[26] << 8) | record[27];
}

// Reads the volume's solid into the block, places it when transform_flag is 1, and adds a PRIMSOL
// record that refers to it. The error stays -1 until the last step, so each early return reports
// failure.
void create_volume_primitive(int model, int solid, int volume, const double trasfc[12], const double traspa[12],
                             int transform_flag, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                             int& error) {
  error = -1;
  if (RD_volume_CATIA(model, volume, gco_ids, 0, block, ngco) < 0) return;
  if (volume < 1 || volume >= static_cast<int>(gco_ids.size())) return;
  const int s = gco_ids[static_cast<size_t>(volume)];
  // The slot must be one below ngco with a header, since the header is changed next. Slot 0 is
  // refused as well.
  if (s < 1 || s >= ngco || block.gco_data[s].header == nullptr) return;
  ENTITY_HEADER* solid_header = block.gco_data[s].header;
  solid_header->usage = 'g';
  const int layer = solid_header->layer_number;
  if (transform_flag == 1) {
    // Out of the parent's frame and then into the primitive's.
    Gco_transform parent, primitive;
    as_transforms(trasfc, traspa, parent, primitive);
    if (transform_brep_solid(&block, 0, parent, s) != 0) return;
    if (transform_brep_solid(&block, 0, primitive, s) != 0) return;
  }
  if (!reserve_gco_slots(&block, ngco, 1)) return;
  PRIMSOL* psol = create_psol(2600, PSOL_VOLUME);
  ENTITY_HEADER* header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'n');
  // Either allocation may have failed, so both are released. The slot is still untouched and ngco
  // has not advanced.
  if (psol == nullptr || header == nullptr) {
    free_psol(&psol);
    free_entity_header(&header);
    return;
  }
  psol->solid_id = s;
  HEntity_definition& slot = block.gco_data[ngco];
  slot.header = header;
  slot.entity = psol;
  // The primitive's slot carries the solid's element number, while gco_ids keeps pointing from the
  // volume to its own slot s.
  slot.he_id = solid;
  ++ngco;
  if (ngco > block.num_ents) block.num_ents = ngco;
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
  const int e = entity_info(model, element, info);
  if (e != 0) {
    log_error("Split surface processing read error %d\n", e);
    error = e;
    return;
  }
  // From here a plain return means -1; only the failed face read sets its own code, -15.
  error = -1;
  if (info.type != 5 && info.type != 6) {
    log_error("Split surface processing type error\n");
    return;
  }
  Gco_transform parent, primitive;
  as_transforms(trasfc, traspa, parent, primitive);
  double det = 0;
  // Only the primitive transform's determinant decides whether the geometry is turned over; the
  // parent's is not looked at.
  transform_determinant(&primitive[0][0], &det);
  // Noted before the face is read, because reading advances ngco and the open solid is looked for
  // in the first slot it used.
  int s = ngco;
  if (info.type == 6) {
    if (read_single_face(model, element, info.size, info.layer, gco_ids, block, ngco) != 0) {
      log_error(" Error - polyhedral face - read face failure\n");
      error = -15;
      return;
    }
    if (place_face_solid(block, s, parent, primitive, det) != 0) return;
  } else {
    s = read_pointed_geometry(model, element, info, gco_ids, block, ngco);
    PSURFACE* surface = s < 0 ? nullptr : record_of<PSURFACE>(block, s, GCO_PSURFACE);
    if (surface == nullptr) return;
    HEntity_definition& slot = block.gco_data[s];
    // The transform gets the address of the slot's own pointer, so a record it exchanges is the
    // one the slot holds afterwards. The reversal therefore goes through placed and not through
    // surface.
    PSURFACE** placed = reinterpret_cast<PSURFACE**>(&slot.entity);
    if (transform_psurface(parent, placed) != 0 || transform_psurface(primitive, placed) != 0) return;
    if (det < 0) reverse_psurface(*placed);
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
  const int e = entity_info(model, element, info);
  if (e != 0) {
    log_error("Plane approximation processing read error %d\n", e);
    error = e;
    return;
  }
  error = -1;
  // Narrower than the node check: type 7 passes read_volume_node but is refused here with -1.
  if (info.type != 4 && info.type != 6) {
    log_error("Plane approximation processing type error\n");
    return;
  }
  Gco_transform parent, primitive;
  as_transforms(trasfc, traspa, parent, primitive);
  double det = 0;
  transform_determinant(&primitive[0][0], &det);
  int s = ngco;
  if (info.type == 6) {
    if (read_single_face(model, element, info.size, info.layer, gco_ids, block, ngco) != 0) {
      log_error("Error - planar face approximation - read face failure\n");
      return;
    }
    if (place_face_solid(block, s, parent, primitive, det) != 0) return;
  } else {
    s = read_pointed_geometry(model, element, info, gco_ids, block, ngco);
    PLANE* plane = s < 0 ? nullptr : record_of<PLANE>(block, s, GCO_PLANE);
    if (plane == nullptr) return;
    // The plane is changed in place, so the pointer from record_of stays good for the reversal
    // below.
    if (transform_plane_data(parent, plane) != 0 || transform_plane_data(primitive, plane) != 0) return;
    // Turned over: the other side of the plane, its frame kept right-handed.
    if (det < 0) reverse_plane(plane);
  }
  node_gco_id = s;
  error = 0;
}
