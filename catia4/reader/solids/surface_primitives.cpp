/*
 * Turns offset and close nodes that stand on a surface, face or skin element into a base at slot
 * s, followed by a PRIMSOL that refers to it. entity_info gives the element's type, the matching
 * reader fills the slots from ngco on, the surfaces are tidied, and the base is placed by traspa
 * and then trasfc before append_primsol closes the sequence. ngco is the next free slot, and
 * num_ents must already cover the base when it is tidied or searched for faces. Once the type is
 * known, error stays negative until the last step has succeeded, so an early return reports
 * failure.
 */
#include "catia4/reader/solids/surface_primitives.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "catia4/file/entity_info.h"
#include "catia4/read/colours_axes.h"
#include "catia4/read/element_decode.h"
#include "catia4/read/masks.h"
#include "catia4/reader/brep/skin_read.h"
#include "catia4/reader/faces/face_read.h"
#include "catia4/reader/solids/primitive_nodes.h"
#include "catia4/reader/solids/surface_regeneration.h"
#include "catia4/reader/solids/volume_primitives.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/ops/brep_solid_transform.h"
#include "gco/ops/entity_transforms.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/primitives/csg_operands.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Reader type codes of the elements a surface-based node may stand on.
constexpr int kSurface = 5, kFace = 6, kSkin = 13;

// at is a byte offset, and the two bytes form a signed number: 00 0C gives 12, FF FE gives -2.
// Beyond the record's end the answer is 0.
int half_at(const std::vector<unsigned char>& r, size_t at) {
  return at + 2 <= r.size() ? static_cast<int16_t>(static_cast<uint16_t>((r[at] << 8) | r[at + 1])) : 0;
}

std::string text_of(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", v);
  return buf;
}

// The element's identifier text without its trailing blanks.
std::string element_text(int model, int element) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  // The buffer is looked at only when length says it was filled; otherwise it holds no defined
  // content.
  std::string s(length > 0 ? text : "");
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Only ever raises num_ents. ngco is one past the last slot in use, so it can be taken as the
// count directly.
void raise_count(GCO_block_struct& block, int ngco) {
  if (ngco > block.num_ents) block.num_ents = ngco;
}

// Pole noise snapped away and, under "prim_surf", the surface regenerated
// through its grid; the line names the slot.  Only free-form surfaces.
void tidy_surface(GCO_block_struct& block, int slot, int nu, int nv, const char* line) {
  // Slot 0 and slots not yet covered by num_ents are passed over silently, so callers must raise
  // the count before they come here.
  if (slot < 1 || slot >= block.num_ents) return;
  HEntity_definition& s = block.gco_data[slot];
  if (s.header == nullptr || s.entity == nullptr || gco_dispatch_type(s.header->entity_type) != GCO_PSURFACE) return;
  // line is used as the format and must hold exactly one %d for the slot.
  log_info(line, slot);
  snap_psurface_poles(static_cast<PSURFACE*>(s.entity), 0.0001);
  // A surface that cannot be regenerated stays as snapped.
  if (run_settings.catia4_reader.prim_surf != 0) regenerate_surface(block, slot, nu, nv);
}

// Null unless s holds a closed or open solid. Like tidy_surface it sees nothing at or beyond
// num_ents, and slot 0 never qualifies.
const BREPSOL* solid_at(const GCO_block_struct& block, int s) {
  if (s < 1 || s >= block.num_ents || block.gco_data[s].header == nullptr) return nullptr;
  const int type = block.gco_data[s].header->entity_type;
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return nullptr;
  return static_cast<const BREPSOL*>(block.gco_data[s].entity);
}

// The faces of the solid in slot s, shell after shell.
std::vector<int> faces_of(const GCO_block_struct& block, int s) {
  std::vector<int> out;
  const BREPSOL* solid = solid_at(block, s);
  if (solid == nullptr || solid->nfaces == nullptr || solid->faceid == nullptr) return out;
  int n = 0;
  // faceid lists the faces of all shells one after another, so the sum of the shell counts is its
  // length: shells of 6 and 4 faces give 10 ids. A negative count adds nothing.
  for (int i = 0; i < solid->nshells; ++i) n += std::max(solid->nfaces[i], 0);
  out.assign(solid->faceid, solid->faceid + n);
  return out;
}

void tidy_face_surfaces(GCO_block_struct& block, const std::vector<int>& faces, int nu, int nv) {
  for (int f : faces) {
    if (f < 1 || f >= block.num_ents || block.gco_data[f].header == nullptr ||
        block.gco_data[f].header->entity_type != GCO_FACE || block.gco_data[f].entity == nullptr)
      continue;
    tidy_surface(block, static_cast<const FACE*>(block.gco_data[f].entity)->surfid, nu, nv,
                 "Offset simplification of face.  surf id %d\n");
  }
}

// A surface element into slot ngco (advanced) with the usage given, mapped
// and named by its element.  False when its data or entity cannot be made.
bool read_surface_element(int model, int element, const Catia4_entity_info& info, char usage,
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, bool& entity_failed) {
  // Tells the two failures apart: false means the element's data could not be read, true that no
  // entity came of it. Only the offset reader logs a message for the second.
  entity_failed = false;
  double* data = nullptr;
  int capacity = 0;
  if (read_element_data(model, element, std::max(info.size, 500), &data, &capacity) != 0) {
    delete[] data;
    return false;
  }
  // The order of the conditions matters: the slot's address is formed only after the reservation,
  // which may have to enlarge the table. The header test comes last because callers go on to use
  // the header without checking it.
  const bool made = reserve_gco_slots(&block, ngco, 1) &&
                    dr_cat_ent(model, element, data, capacity, info.type, info.stype, info.layer, usage,
                               &block.gco_data[ngco]) == 0 &&
                    block.gco_data[ngco].header != nullptr;
  delete[] data;
  if (!made) {
    entity_failed = true;
    return false;
  }
  // An element number outside gco_ids is simply not mapped. ngco still points at this slot on
  // return, so both callers advance it themselves.
  if (element > 0 && element < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(element)] = ngco;
  block.gco_data[ngco].he_id = element;
  return true;
}

// The face element read as an open solid of one face at slot ngco on;
// false when it cannot be read.
bool read_face_element(int model, int element, const Catia4_entity_info& info, std::vector<int>& gco_ids,
                       GCO_block_struct& block, int& ngco) {
  // Kept because the reader receives ngco by reference, while the solid is expected in the slot
  // where it started.
  const int s = ngco;
  const int rc = read_single_face(model, element, info.size, info.layer, gco_ids, block, ngco);
  // Must come before solid_at, which would otherwise refuse the new slot. It also runs after a
  // failed read, so whatever slots ngco has passed are counted.
  raise_count(block, ngco);
  return rc == 0 && solid_at(block, s) != nullptr;
}

// The skin element read as a B-rep solid at slot ngco on; false when
// nothing could be made of it.
bool read_skin_element(int model, int element, const Catia4_entity_info& info, std::vector<int>& gco_ids,
                       GCO_block_struct& block, int& ngco) {
  const int s = ngco;
  // Required by the call; its content is not used afterwards.
  Face_mass_properties mprops;
  const int rc = RD_skin_CATIA(model, element, 0, info.colour, 0, kSkin, gco_ids, block, ngco, mprops);
  raise_count(block, ngco);
  if (rc != 0 || solid_at(block, s) == nullptr) {
    log_info("Offset of CATIA skin entity not supported\n");
    log_info("Contact Vantrel Solutions for information\n");
    return false;
  }
  return true;
}

// The solid of a face or skin base in slot s given usage 'g' and the
// surfaces of its faces tidied: the first face's only for a face.
void finish_solid_base(GCO_block_struct& block, int s, bool all_faces, int nu, int nv) {
  // Both callers come here only after solid_at has accepted s, so the header is known to exist.
  block.gco_data[s].header->usage = 'g';
  std::vector<int> faces = faces_of(block, s);
  if (!all_faces && faces.size() > 1) faces.resize(1);
  tidy_face_surfaces(block, faces, nu, nv);
}

// The base in slot s out of the parent's frame and into the primitive's:
// a surface by its own transform, a solid as a whole.
bool place_base(GCO_block_struct& block, int s, bool solid, const double trasfc[12], const double traspa[12]) {
  // The twelve values are copied in the order they lie: three columns of the 3x3 part, then the
  // translation. When the second step fails, the base stays placed by the first alone.
  Gco_transform parent, primitive;
  std::memcpy(&parent[0][0], traspa, 12 * sizeof(double));
  std::memcpy(&primitive[0][0], trasfc, 12 * sizeof(double));
  if (solid)
    return transform_brep_solid(&block, 0, parent, s) == 0 && transform_brep_solid(&block, 0, primitive, s) == 0;
  return transform_entities(&block, s, s + 1, parent) == 0 && transform_entities(&block, s, s + 1, primitive) == 0;
}

// The PRIMSOL holding `record` at slot ngco (advanced); false (the record
// freed by the caller) when it cannot be made.
bool append_primsol(int solid, int type, int layer, void* record, GCO_block_struct& block, int& ngco) {
  // The reservation has to precede the slot reference taken below, which would dangle if the table
  // moved afterwards.
  if (record == nullptr || !reserve_gco_slots(&block, ngco, 1)) return false;
  PRIMSOL* psol = create_psol(2600, type);
  ENTITY_HEADER* header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'n');
  if (psol == nullptr || header == nullptr) {
    free_psol(&psol);
    free_entity_header(&header);
    return false;
  }
  // Attached once nothing can fail any more, so a false return always leaves the record with the
  // caller.
  psol->primitive = record;
  HEntity_definition& slot = block.gco_data[ngco];
  slot.header = header;
  slot.entity = psol;
  slot.he_id = solid;
  ++ngco;
  raise_count(block, ngco);
  return true;
}

}  // namespace

// The offsets are the doubles at words 8 and 10, the grid counts the two halves of word 6. On an
// error both offsets and both counts are 0.
void read_offset_node(int model, int solid, int node, int& element, double& offset1, double& offset2, int& nu,
                      int& nv, int& error) {
  (void)model;
  (void)solid;
  offset1 = offset2 = 0;
  nu = nv = 0;
  std::vector<unsigned char> record;
  error = read_node_target(node, record, element);
  if (error != 0) return;
  double first = 0, second = 0;
  if (!node_real(record, 8, &first) || !node_real(record, 10, &second)) {
    error = 1992;
    return;
  }
  nu = half_at(record, 24);
  nv = half_at(record, 26);
  // The first distance changes sign so that the pair becomes two positions on one axis: stored
  // values 2 and 3 give -2 and 3.
  offset1 = -first;
  offset2 = second;
}

void read_offset_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                           std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& error) {
  int element = 0, nu = 0, nv = 0;
  double offset1 = 0, offset2 = 0;
  read_offset_node(model, solid, node, element, offset1, offset2, nu, nv, error);
  if (error != 0) {
    log_error("Error: reading offset data - solid %d\n", solid);
    return;
  }
  Catia4_entity_info info{};
  const int e = entity_info(model, element, info);
  if (e != 0) {
    log_error("Offset surface processing read error %d\n", e);
    error = e;
    return;
  }
  // Every bare return below reports this value; only the end of the function replaces it with 0.
  error = -1;
  const int s = ngco;
  int base = s;
  switch (info.type) {
    case kSurface: {
      bool entity_failed = false;
      if (!read_surface_element(model, element, info, 'n', gco_ids, block, ngco, entity_failed)) {
        if (entity_failed) log_error("Error: Failure to read offset surface\n");
        return;
      }
      block.gco_data[s].header->usage = 'g';
      // Advanced and counted before the tidying, which ignores a slot at or beyond num_ents.
      ++ngco;
      raise_count(block, ngco);
      tidy_surface(block, s, nu, nv, "Offset simplification of surf id %d\n");
      break;
    }
    case kFace:
      if (!read_face_element(model, element, info, gco_ids, block, ngco)) {
        log_error(" Error - offset face - read face failure\n");
        return;
      }
      // A face element needs only its first face tidied; the skin case below passes true to treat
      // all of them.
      finish_solid_base(block, s, false, nu, nv);
      break;
    case kSkin:
      if (!read_skin_element(model, element, info, gco_ids, block, ngco)) return;
      finish_solid_base(block, s, true, nu, nv);
      break;
    default:
      log_info("Offset of CATIA entity type %d not supported\n", info.type);
      log_info("Contact Vantrel Solutions for information\n");
      return;
  }
  if (!place_base(block, s, info.type != kSurface, trasfc, traspa)) return;
  // The offset record refers to a surface or a face, not to a solid. For a face or skin base it
  // therefore takes the first face id, and a solid without faces fails with -1.
  if (info.type != kSurface) {
    const std::vector<int> faces = faces_of(block, s);
    if (faces.empty()) return;
    base = faces.front();
  }
  double det = 0;
  transform_determinant(trasfc, &det);
  // A mirroring trasfc swaps the sides of the base, so both offsets change sign: -2 and 3 become 2
  // and -3. The swap below then gives -3 and 2, which keeps offset1 the smaller one.
  if (det < 0) {
    offset1 = -offset1;
    offset2 = -offset2;
  }
  if (offset1 > offset2) std::swap(offset1, offset2);
  // Made after the sign change and the swap, so that the texts agree with the numbers stored
  // beside them.
  const std::string t1 = text_of(offset1), t2 = text_of(offset2);
  FEATURE_INFO* finfo = create_feature_info(0);
  POFST* record = create_pofst(2600, finfo, base, offset1, t1.c_str(), offset2, t2.c_str());
  free_feature_info(&finfo);
  // On failure the base already read stays in the block and ngco stays past it; only the record is
  // released here.
  if (!append_primsol(solid, PSOL_OFFSET, info.layer, record, block, ngco)) {
    free_pofst(&record);
    return;
  }
  error = 0;
}

void read_close_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& volume_flag,
                          int& error) {
  // Cleared before the lookup, so it is defined on the failure return too.
  volume_flag = 0;
  int element = 0, nu = 0, nv = 0;
  read_split_surface_node(model, solid, node, element, nu, nv, error);
  if (error != 0) {
    log_error("ERROR  : reading close data - solid %d\n", solid);
    return;
  }
  read_close_base(model, solid, element, nu, nv, trasfc, traspa, gco_ids, block, ngco, error);
}

// Does the work of the close node for a base element already looked up. error ends as
// entity_info's code, -15 for a face that cannot be read, -19 for an unsupported type, -1 for
// other failures, or 0.
void read_close_base(int model, int solid, int element, int nu, int nv, const double trasfc[12],
                     const double traspa[12], std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                     int& error) {
  Catia4_entity_info info{};
  const int e = entity_info(model, element, info);
  if (e != 0) {
    log_error("ERROR  : Close surface processing read error %d\n", e);
    error = e;
    return;
  }
  error = -1;
  const int s = ngco;
  switch (info.type) {
    case kSurface: {
      bool entity_failed = false;
      if (!read_surface_element(model, element, info, 'g', gco_ids, block, ngco, entity_failed)) return;
      if (debug_at(21))
        log_debug("<FEAT> : Close surface catia id %d type %d - gco id %d\n", element, info.type, s);
      // Counts the slot while ngco still points at it, since tidy_surface needs it inside
      // num_ents. ngco itself moves on after the tag.
      raise_count(block, ngco + 1);
      tidy_surface(block, s, nu, nv, "Close simplification of surf id %d\n");
      const std::string tag = element_text(model, element);
      if (!tag.empty()) add_tag_attribute(block.gco_data, s, tag.c_str());
      ++ngco;
      // get_cat_colour works on the variable in place, so a copy is handed over and info.colour
      // keeps the element's own value.
      int packed = info.colour;
      get_cat_colour(model, packed);
      add_colour_attribute(block.gco_data, s, 100, packed);
      break;
    }
    case kFace: {
      if (debug_at(21)) {
        log_debug("<FEAT> : close surface type %d\n", info.type);
        const std::string tag = element_text(model, element);
        if (!tag.empty()) log_debug("<FEAT> : catia face entity  %s\n", tag.c_str());
      }
      if (!read_face_element(model, element, info, gco_ids, block, ngco)) {
        log_error("ERROR  : close face - read face failure\n");
        error = -15;
        return;
      }
      if (debug_at(21)) log_debug("<FEAT> :  gco id of face is %d\n", s);
      finish_solid_base(block, s, false, nu, nv);
      break;
    }
    case kSkin:
      if (!read_skin_element(model, element, info, gco_ids, block, ngco)) return;
      finish_solid_base(block, s, true, nu, nv);
      break;
    default:
      log_error("ERROR: Close of CATIA entity type %d not supported\n", info.type);
      log_error("       Contact Vantrel Solutions for information\n");
      error = -19;
      return;
  }
  error = -1;
  if (!place_base(block, s, info.type != kSurface, trasfc, traspa)) return;
  FEATURE_INFO* finfo = create_feature_info(0);
  // Unlike the offset record, this one refers to slot s itself: the surface, or the whole solid
  // for a face or skin base.
  PCLOS* record = create_pclos(2600, finfo, s);
  free_feature_info(&finfo);
  if (!append_primsol(solid, PSOL_CLOSE, info.layer, record, block, ngco)) {
    free_pclos(&record);
    return;
  }
  if (debug_at(21)) log_debug("<FEAT> : close complete \n");
  error = 0;
}
