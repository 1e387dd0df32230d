/*
 * Turns the face picks of a feature into parent faces in the GCO block. read_feature_face_slots
 * takes the picks from get_feature_face_picks, finds their faces, reads those into the block and
 * returns their slots. read_feature_faces then appends the slots one at a time to the feature
 * information of a PRIMSOL, which must already stand in the block. check_skin_primitive is
 * separate from that path and just follows one Index pointer.
 */
#include "catia4/decode/solids/feature_faces.h"

#include <algorithm>

#include "catia4/decode/faces/face_read.h"
#include "catia4/decode/faces/face_steps.h"
#include "catia4/decode/solids/feature_picks.h"
#include "catia4/decode/solids/pick_geometry.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The feature information of a PRIMSOL that lists parent faces.
FEATURE_INFO** info_place(GCO_block_struct& block, int slot) {
  // Gives the address of the primitive's finfo pointer rather than the pointer, so that
  // append_parent_face can put a new record in its place. Slot 0 is refused like a negative one.
  if (slot <= 0 || slot >= block.num_ents) return nullptr;
  HEntity_definition& s = block.gco_data[slot];
  if (s.header == nullptr || s.header->entity_type != GCO_PRIMSOL || s.entity == nullptr) return nullptr;
  PRIMSOL* p = static_cast<PRIMSOL*>(s.entity);
  if (p->primitive == nullptr) return nullptr;
  switch (p->prim_type) {
    case PSOL_DRAFT: return &static_cast<PDRFT*>(p->primitive)->finfo;
    case PSOL_SHELL: return &static_cast<PSHLL*>(p->primitive)->finfo;
    case PSOL_FILLET: return &static_cast<PFILL*>(p->primitive)->finfo;
    case PSOL_CHAMFER: return &static_cast<PCHMF*>(p->primitive)->finfo;
    default: return nullptr;
  }
}

// Adds one face by building a whole new FEATURE_INFO from the old values plus the face. Missing
// face_data becomes zeros: with 2 faces and no data, both arrays passed on have 3 entries, the
// data all 0. On false the old record, if there was one, is still in place.
bool append_parent_face(GCO_block_struct& block, int slot, int face) {
  FEATURE_INFO** place = info_place(block, slot);
  if (place == nullptr) return false;
  FEATURE_INFO empty{};
  const FEATURE_INFO* f = *place ? *place : &empty;
  std::vector<int> faces(f->face_ids, f->face_ids + (f->face_ids ? f->nfaces : 0));
  std::vector<int> data(f->face_data, f->face_data + (f->face_data ? f->nfaces : 0));
  faces.push_back(face);
  data.resize(faces.size(), 0);
  data.back() = 0;
  const double zero[3] = {0, 0, 0};
  FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, f->flag, f->nedges, f->edge_ids,
                                           static_cast<int>(faces.size()), faces.data(), data.data(),
                                           *place ? f->location : zero, *place ? f->x_dir : zero,
                                           *place ? f->y_dir : zero, f->nextra1, f->extra1, f->nextra2, f->extra2);
  if (info == nullptr) return false;
  // The old record may go only now, because the call above still reads its edges, extras and
  // directions.
  if (*place) free_feature_info(place);
  *place = info;
  return true;
}

int parent_face_count(GCO_block_struct& block, int slot) {
  FEATURE_INFO** place = info_place(block, slot);
  return place != nullptr && *place != nullptr ? (*place)->nfaces : 0;
}

void trace_faces(const std::vector<int>& faces) {
  if (!debug_at(21)) return;
  log_info("<FEAT> : Found %d faces ", static_cast<int>(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) {
    if (i > 0 && i % 8 == 0) {
      log_continue("\n");
      log_info(" ");
    }
    log_continue("%d ", faces[i]);
  }
  log_continue("\n\n");
}

}  // namespace

std::vector<int> read_feature_face_slots(int model, int feature_code, int primitive, std::vector<int>& gco_ids,
                                         GCO_block_struct& block, int& error) {
  error = 0;
  std::vector<int> found;
  int n = 0;
  std::vector<feature_pick*> picks = get_feature_face_picks(primitive, n, error);
  if (n == 0 || error != 0) {
    free_feature_picks(picks);
    return found;
  }
  // The curves the faces share are read once for this feature.
  const int saved_start = item_start;
  // Every way out of the loops below is a break, so that the saved value is put back at the end.
  item_start = block.num_ents;
  bool ended = false;
  for (feature_pick*& pick : picks) {
    if (ended || pick == nullptr) break;
    std::vector<int> faces;
    if (feature_code == 36) {
      if (!pick->first_side.faces.empty()) faces.push_back(pick->first_side.faces[0]);
    } else {
      int count = 0, e = 0;
      faces = find_faces_of_pick(model, feature_code, *pick, gco_ids, block, count, e);
      // The error is kept, but any faces the search did find are still read. A later pick that
      // goes well does not reset it.
      if (e != 0) error = e;
    }
    free_feature_pick(pick);
    if (faces.empty()) {
      error = -10;
      continue;
    }
    trace_faces(faces);
    for (int face : faces) {
      Catia4_entity_info info{};
      const int e = entity_info(model, face, info);
      if (e != 0) {
        log_error("ERROR  : whilst reading info for face %d \n", face);
        error = e;
        // This flag stops the remaining picks as well. The plain breaks after a failed read
        // further down give up only the other faces of this pick.
        ended = true;
        break;
      }
      // The second test is what notices a failed growth. With 3000 allocated and 2600 used, 400
      // are free, so the block is asked to grow to 5500.
      if (block.n_alloc - block.num_ents < 500) grow_gco_block(&block, block.n_alloc + 2500, 0, nullptr);
      if (block.n_alloc - block.num_ents < 500) {
        log_error("ERROR  : unable to extend storage - no memory\n");
        error = 1998;
        ended = true;
        break;
      }
      const int first = block.num_ents;
      int ngco = first;
      int parent = 0;
      if (info.type == 6) {
        Face_mass_properties mprops;
        const int rc = RD_face_CATIA(model, face, info.size, info.layer, 0, gco_ids, block, ngco, mprops);
        // Done before rc is tested, so that slots a failing read has reported in ngco stay counted
        // and are not taken again by the next read.
        block.num_ents = std::max(block.num_ents, ngco);
        if (rc != 0) {
          log_error("ERROR  : whilst reading face %d\n", face);
          error = rc;
          break;
        }
        // The read can add several entities; the first FACE among the new slots becomes the
        // parent.
        for (int s = first; s < ngco && parent == 0; ++s)
          if (block.gco_data[s].header != nullptr && block.gco_data[s].header->entity_type == GCO_FACE) parent = s;
      } else {
        // A copy, because it goes in as the element id and is taken as the block slot after the
        // call, while the error message still needs the id.
        int surface = face;
        const int rc = util_face_srf(model, surface, info.layer, gco_ids, block, ngco);
        block.num_ents = std::max(block.num_ents, ngco);
        if (rc != 0) {
          log_error("ERROR  : whilst reading surface %d\n", face);
          error = rc;
          break;
        }
        parent = surface;
      }
      if (parent > 0) found.push_back(parent);
    }
  }
  item_start = saved_start;
  free_feature_picks(picks);
  return found;
}

void read_feature_faces(int model, int feature_code, int primitive, int slot, std::vector<int>& gco_ids,
                        GCO_block_struct& block, int& error) {
  const std::vector<int> faces = read_feature_face_slots(model, feature_code, primitive, gco_ids, block, error);
  for (int face : faces)
    if (!append_parent_face(block, slot, face)) {
      log_error("ERROR  : unable to extend storage - no memory\n");
      error = 1998;
      break;
    }
}

void read_until_parent_geometry(int model, int, int primitive, const double*, const double*,
                                std::vector<int>& gco_ids, GCO_block_struct& block, int slot, int& error) {
  read_feature_faces(model, 36, primitive, slot, gco_ids, block, error);
  if (debug_at(21))
    log_debug("<FEAT> : Feature %d : No. of parent faces = %d\n", slot, parent_face_count(block, slot));
  // The read's error is dropped here, so the caller cannot tell from it that an until found no
  // face.
  error = 0;
}

void check_skin_primitive(int, int, int primitive, int& element, int& type, int& mode, int& error) {
  element = 0;
  type = 35;
  mode = 0;
  error = 0;
  // Entries are counted in words but the Index readers take bytes: entry 120 is passed as 480, and
  // a pointer of 640 leads to entry 160. Without an entry or a positive pointer, the defaults
  // above stand.
  const int w = entry_of_element(primitive);
  if (w < 0 || read_index_count(4 * w) < 1) return;
  const int first = read_index_record_pointer(4 * w, 1);
  if (first <= 0) return;
  element = element_id_of_entry(first / 4);
  type = get_element_type_at(first);
}
