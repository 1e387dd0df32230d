/*
 * Turns the element a history node points at into an offset or close primitive. Both primitive
 * readers look up the node, branch on the element's type, decode the base from the current ngco
 * on, tidy it, place it, and append a record that refers to it by slot id. Their error stays
 * nonzero until the append has succeeded, so an early return reports a failure by itself. The
 * close reader is split in two, so its second half can also run on an element and grid counts that
 * are already known.
 */
#include "catia4/decode/solids/surface_primitives.h"

#include <cstdio>
#include <string>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/primitive_append.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/decode/solids/surface_node_steps.h"
#include "catia4/decode/solids/volume_primitives.h"
#include "catia4/file/entity_info.h"
#include "gco/model/attributes.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Reader type codes of the elements a surface-based node may stand on.
constexpr int kSurface = 5, kFace = 6, kSkin = 13;

// Sixteen significant digits keep short decimals short: 0.1 gives "0.1", where seventeen would
// give "0.10000000000000001".
std::string text_of(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", v);
  return buf;
}

// The solid of a face or skin base in slot s given usage 'g' and the
// surfaces of its faces tidied: the first face's only for a face.
void finish_solid_base(GCO_block_struct& block, int s, bool all_faces, int nu, int nv) {
  // The header is used untested, so this may be called only after read_face_element or
  // read_skin_element has returned true for s.
  block.gco_data[s].header->usage = 'g';
  std::vector<int> faces = faces_of(block, s);
  if (!all_faces && faces.size() > 1) faces.erase(faces.begin() + 1, faces.end());
  // Ids that name no face need no test here: face_surface gives 0 for them and tidy_surface
  // ignores slot 0.
  for (int f : faces)
    tidy_surface(block, face_surface(block, f), nu, nv, "Offset simplification of face.  surf id %d\n");
}

// The base in slot s out of the parent's frame and into the primitive's:
// a surface by its own transform, a solid as a whole.
bool place_base(GCO_block_struct& block, int s, bool solid, const double trasfc[12], const double traspa[12]) {
  return (solid ? place_solid(block, s, trasfc, traspa) : place_surface(block, s, trasfc, traspa)) == 0;
}

// The text the offset reader logs for a skin it cannot read; the close
// reader logs the same line.
constexpr const char* kSkinRefused = "Offset of CATIA skin entity not supported\n";

}  // namespace

void read_offset_node(int model, int solid, int node, int& element, double& offset1, double& offset2, int& nu,
                      int& nv, int& error) {
  (void)model;
  (void)solid;
  // Cleared before the lookup, so a failed read leaves zero offsets and counts behind.
  offset1 = offset2 = 0;
  nu = nv = 0;
  std::vector<unsigned char> record;
  error = read_node_target(node, record, element);
  if (error != 0) return;
  double first = 0, second = 0;
  // A real fills two words, hence 8 and 10. Both are read into locals first, so the offsets stay 0
  // if either is out of reach.
  if (!node_real(record, 8, &first) || !node_real(record, 10, &second)) {
    error = 1992;
    return;
  }
  node_grid_counts(record, nu, nv);
  // The sign change puts both distances on one axis: stored values 2 and 3 become -2 and 3, a span
  // of 5 across the base.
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
  if (!pointed_element_info(model, element, "Offset surface processing read error %d\n", info, error)) return;
  // Noted before the read moves ngco on: the surface, or the solid of a face or skin, is expected
  // in this first slot.
  const int s = ngco;
  int base = s;
  switch (info.type) {
    case kSurface: {
      int slot = 0;
      const int rc = read_surface_element(model, element, info, 'n', gco_ids, block, ngco, slot);
      if (rc != 0) {
        // Only an entity that could not be made is logged here; unreadable data or a missing slot
        // returns with error -1 and no message.
        if (rc == -2) log_error("Error: Failure to read offset surface\n");
        return;
      }
      block.gco_data[s].header->usage = 'g';
      tidy_surface(block, s, nu, nv, "Offset simplification of surf id %d\n");
      break;
    }
    case kFace:
      if (!read_face_element(model, element, info, gco_ids, block, ngco)) {
        log_error(" Error - offset face - read face failure\n");
        return;
      }
      finish_solid_base(block, s, false, nu, nv);
      break;
    case kSkin:
      if (!read_skin_element(model, element, info, kSkinRefused, gco_ids, block, ngco)) return;
      finish_solid_base(block, s, true, nu, nv);
      break;
    default:
      log_info("Offset of CATIA entity type %d not supported\n", info.type);
      log_info("Contact Vantrel Solutions for information\n");
      return;
  }
  // Placing comes after tidying, so the snap tolerance acts on the poles as read, not on
  // transformed ones.
  if (!place_base(block, s, info.type != kSurface, trasfc, traspa)) return;
  // The offset record refers to a surface or a face, not to a solid, so a face or skin base is
  // replaced by its first face. Without one, error is still -1.
  if (info.type != kSurface && (base = first_face(block, s)) == 0) return;
  double det = 0;
  transform_determinant(trasfc, &det);
  // A mirroring transform swaps the two sides of the base. Offsets -2 and 3 become 2 and -3, and
  // the ordering below then makes them -3 and 2.
  if (det < 0) {
    offset1 = -offset1;
    offset2 = -offset2;
  }
  if (offset1 > offset2) std::swap(offset1, offset2);
  // Made after the sign change and the ordering so that the texts agree with the numbers. They are
  // named variables because their c_str pointers must last through create_pofst.
  const std::string t1 = text_of(offset1), t2 = text_of(offset2);
  FEATURE_INFO* finfo = create_feature_info(0);
  POFST* record = create_pofst(2600, finfo, base, offset1, t1.c_str(), offset2, t2.c_str());
  free_feature_info(&finfo);
  if (append_primitive(solid, info.layer, PSOL_OFFSET, record, free_pofst, block, ngco) != 0) return;
  error = 0;
}

void read_close_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& volume_flag,
                          int& error) {
  // Set before the lookup, so the flag is defined on the failing returns too.
  volume_flag = 0;
  int element = 0, nu = 0, nv = 0;
  read_split_surface_node(model, solid, node, element, nu, nv, error);
  if (error != 0) {
    log_error("ERROR  : reading close data - solid %d\n", solid);
    return;
  }
  read_close_base(model, solid, element, nu, nv, trasfc, traspa, gco_ids, block, ngco, error);
}

void read_close_base(int model, int solid, int element, int nu, int nv, const double trasfc[12],
                     const double traspa[12], std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                     int& error) {
  Catia4_entity_info info{};
  if (!pointed_element_info(model, element, "ERROR  : Close surface processing read error %d\n", info, error)) return;
  const int s = ngco;
  switch (info.type) {
    case kSurface: {
      int slot = 0;
      // Unlike the offset reader, this gives usage 'g' at once and treats both failure codes
      // alike, without a message.
      if (read_surface_element(model, element, info, 'g', gco_ids, block, ngco, slot) != 0) return;
      if (debug_at(21))
        log_debug("<FEAT> : Close surface catia id %d type %d - gco id %d\n", element, info.type, s);
      tidy_surface(block, s, nu, nv, "Close simplification of surf id %d\n");
      const std::string tag = trimmed_element_text(model, element);
      if (!tag.empty()) add_tag_attribute(block.gco_data, s, tag.c_str());
      // A local copy is handed to get_cat_colour, and the attribute takes the value packed has
      // after that call.
      int packed = info.colour;
      get_cat_colour(model, packed);
      add_colour_attribute(block.gco_data, s, 100, packed);
      break;
    }
    case kFace: {
      if (debug_at(21)) {
        log_debug("<FEAT> : close surface type %d\n", info.type);
        const std::string tag = trimmed_element_text(model, element);
        if (!tag.empty()) log_debug("<FEAT> : catia face entity  %s\n", tag.c_str());
      }
      if (!read_face_element(model, element, info, gco_ids, block, ngco)) {
        log_error("ERROR  : close face - read face failure\n");
        // Replaces the -1 set by pointed_element_info, so a caller can tell an unreadable face
        // from other failures.
        error = -15;
        return;
      }
      if (debug_at(21)) log_debug("<FEAT> :  gco id of face is %d\n", s);
      finish_solid_base(block, s, false, nu, nv);
      break;
    }
    case kSkin:
      if (!read_skin_element(model, element, info, kSkinRefused, gco_ids, block, ngco)) return;
      finish_solid_base(block, s, true, nu, nv);
      break;
    default:
      log_error("ERROR: Close of CATIA entity type %d not supported\n", info.type);
      log_error("       Contact Vantrel Solutions for information\n");
      error = -19;
      return;
  }
  // Whatever the branch above, a failed placing or append from here on reports -1.
  error = -1;
  if (!place_base(block, s, info.type != kSurface, trasfc, traspa)) return;
  FEATURE_INFO* finfo = create_feature_info(0);
  // The record takes s itself, so a face or skin is closed as its whole solid and no first face is
  // looked up. It holds no distances, so a mirroring trasfc needs no sign change here.
  PCLOS* record = create_pclos(2600, finfo, s);
  free_feature_info(&finfo);
  if (append_primitive(solid, info.layer, PSOL_CLOSE, record, free_pclos, block, ngco) != 0) return;
  if (debug_at(21)) log_debug("<FEAT> : close complete \n");
  error = 0;
}
