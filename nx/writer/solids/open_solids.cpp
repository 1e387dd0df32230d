#include "nx/writer/solids/open_solids.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "nx/writer/solids/body_identities.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/geometry/surface_check.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_attribute_output.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "psbody/bodies/brep_solid_body.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"

std::vector<tag_t> last_open_solid_bodies;

namespace {

// The kernel colour of a face (its "SDL/TYSA_COLOUR" reals): true when read.
bool face_rgb(int ps_face, int definition, double rgb[3]) {
  int attribute = 0, ifail = 0;
  IDATEN(&ps_face, &definition, &attribute, &ifail);
  if (ifail != 0 || attribute == 0) return false;
  int reals = 0;
  OUTATT(&attribute, nullptr, &reals, nullptr, &ifail);
  if (ifail != 0) {
    log_error("ERROR : %d outputting attribute\n", ifail);
    return false;
  }
  int n = 0;
  COLIST(&reals, &n, &ifail);
  if (ifail != 0 || n < 3) {
    if (ifail != 0) log_error("ERROR : %d counting items in list\n", ifail);
    return false;
  }
  const int position = 1, three = 3;
  GTRLLI(&reals, &position, &three, rgb, &ifail);
  if (ifail != 0) {
    log_error("ERROR : %d getting real item from list\n", ifail);
    return false;
  }
  return true;
}

// Colours every face of the body from its kernel colour; the status of
// the last NX call, and the count of faces without colour grows.
int colour_faces(tag_t body, int& uncoloured) {
  uf_list_p_t list = nullptr;
  int status = UF_MODL_ask_body_faces(body, &list);
  if (status != 0) {
    log_error("ERROR : %d getting faces for UG body (tag %d)\n", status, static_cast<int>(body));
    return status;
  }
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  if (nx_write.debug) log_debug("<DIAGS> : checking %d faces for colour\n", n);
  const char* name = "SDL/TYSA_COLOUR";
  const int length = static_cast<int>(std::strlen(name));
  int definition = 0, ifail = 0;
  ENDFNM(&length, name, &definition, &ifail);
  if (ifail != 0 || definition == 0) {
    log_error("ERROR : %d attempting to get COLOUR attribute type tag\n", ifail);
    UF_MODL_delete_list(&list);
    return 0;
  }
  for (int k = 0; k < n; ++k) {
    tag_t face = NULL_TAG;
    if (UF_MODL_ask_list_item(list, k, &face) != 0) continue;
    int ps = 0;
    status = UF_PS_ask_ps_tag_of_object(face, &ps);
    if (status != 0) {
      log_error("ERROR : in getting ps tag for face %d\n", static_cast<int>(face));
      log_error("ERROR : code %d, %s\n", status, uf_fail_text(status).c_str());
      continue;
    }
    if (nx_write.debug) log_debug("<DIAGS> : UG face ent %d has PS tag id %d\n", static_cast<int>(face), ps);
    double rgb[3] = {0, 0, 0};
    if (!face_rgb(ps, definition, rgb)) {
      if (nx_write.debug) log_debug("no colour attribute found for ps tag %d\n", ps);
      ++uncoloured;
      continue;
    }
    if (nx_write.debug) log_debug("<DIAGS> : RGB values = %f %f %f\n", rgb[0], rgb[1], rgb[2]);
    int colour = 2;
    if (UF_DISP_ask_closest_color(0, rgb, 1, &colour) != 0) {
      log_error("ERROR : obtaining UG colour from rgb value\n");
      colour = 2;
    }
    status = UF_OBJ_set_color(face, colour);
    if (nx_write.debug) log_debug("<DIAGS> : colour %d set on face entity %d\n", colour, static_cast<int>(face));
  }
  UF_MODL_delete_list(&list);
  return status;
}

}  // namespace

int open_solid_body_room(int n) {
  if (n < 1000) return 20000;
  if (n < 10000) return 10 * n;
  if (n < 50000) return 2 * n;
  return n;
}

int write_open_solid_ug(HEntity_definition* slots, int count, int gco_id, tag_t& first_body) {
  first_body = NULL_TAG;
  last_open_solid_bodies.clear();
  run_settings.parasolid.create_wire = 0;
  std::string tag_text;
  const bool has_tag = solid_tag_name(slots, gco_id, tag_text);
  int kind = -1, value = -1, colour = -1;
  get_solid_face_colour(slots, count, gco_id, kind, value);
  if (value != -1) get_ug_colour(kind, value, colour);
  GCO_block_struct block{slots, count, count, -1};
  int first = 0, last = 0;
  const bool identities = run_settings.surf_check || run_settings.non_assoc == 0;
  if (identities) {
    face_id_range(&block, gco_id, &first, &last);
    if (nx_write.debug) log_debug("<SURF_CHCK> - gco opensolid %d ranges (%d - %d)\n", gco_id, first, last);
  }
  tag_t partition = NULL_TAG;
  if (report_uf_error("UF_PS_create_partition", UF_PS_create_partition(&partition)) == 0)
    report_uf_error("UF_PS_set_current_partition", UF_PS_set_current_partition(partition));

  // The builder is given room for every body it may make; a count beyond
  // the room is refused, not read.
  const int room = std::max(open_solid_body_room(count), 2 * count + 16);
  std::vector<int> tags(static_cast<std::size_t>(room), 0);
  int made = 0;
  const Parasolid_settings& p = run_settings.parasolid;
  const int built = p.ps_fix_osol && !p.ps_use2d
                        ? brep_solid_to_ps_body(&block, gco_id, tags.data(), &made, &solid_results.open_faces_ok,
                                                &solid_results.open_faces_failed)
                        : open_solid_to_ps_body(&block, gco_id, tags.data(), &made, &solid_results.open_faces_ok,
                                                &solid_results.open_faces_failed);
  if (made > room) {
    log_error("ERROR : processing opensolid %d in Parasolid\n", gco_id);
    log_error("ERROR : %d bodies made for room for %d\n", made, room);
    run_error_flag = 1;
    return -1;
  }
  if ((built != 0 && !p.filefail) || made == 0) {
    log_error("ERROR : processing opensolid %d in Parasolid\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  int definition = 0;
  const bool have_definition = identities && find_ps_attrib_def("VXL/HE_ID", definition) == 0;
  int status = 0, uncoloured = 0;
  for (int k = 0; k < made; ++k) {
    const int ps = tags[static_cast<std::size_t>(k)];
    int body_type = 0, ifail = 0;
    ENBYTY(&ps, &body_type, &ifail);
    if (ifail != 0) {
      log_error("ERROR : enquiring body type of PS body %d\n", ps);
      run_error_flag = 1;
      continue;
    }
    if (body_type != UF_MODL_SOLID_BODY && body_type != UF_MODL_SHEET_BODY) continue;
    if (p.mergen) {
      MERGEN(&ps, &ifail);
      if (ifail == 0)
        log_info("INFO : Entities merged via MERGEN on tag %d\n", ps);
      else if (ifail != KERNEL_NOTHING_MERGED)
        log_error("ERROR : %d in MERGEN call for BODY tag %d\n", ifail, ps);
    }
    tag_t body = NULL_TAG;
    status = UF_PS_create_obj_from_ps_tag(ps, &body);
    if (status != 0) {
      log_error("ERROR : creating UG object from PS tag %d\n", ps);
      run_error_flag = 1;
      continue;
    }
    if (first_body == NULL_TAG) first_body = body;
    last_open_solid_bodies.push_back(body);
    name_imported_body(body, k, tag_text, has_tag);
    if (colour >= 0) {
      status = UF_OBJ_set_color(body, colour);
      if (nx_write.debug) log_debug("<DIAGS> : colour %d set on solid entity %d\n", colour, static_cast<int>(body));
    } else {
      status = colour_faces(body, uncoloured);
    }
    UF_OBJ_disp_props_t props{};
    UF_OBJ_ask_display_properties(body, &props);
    const std::string ident = ask_ug_name(body);
    log_write("INFO : Body %d : Tag %d : Type %s BODY : Ident %s : Colour %d \n", k + 1, static_cast<int>(body),
              body_type == UF_MODL_SOLID_BODY ? "SOLID" : "SHEET", ident.c_str(), props.color);
    if (have_definition) {
      track_body_faces_edges(body, definition, gco_id, slots, count, first, last);
      if (run_settings.surf_check) surface_check_body(body, slots, count, gco_id);
    }
  }
  if (nx_write.debug && uncoloured > 0) log_info("INFO : no colour attributes found on %d faces\n", uncoloured);
  if (status != 0) {
    log_error("ERROR : code %d, %s\n", status, uf_fail_text(status).c_str());
    run_error_flag = 1;
    return -1;
  }
  return 0;
}
