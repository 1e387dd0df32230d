/*
 * Reads a skin, or the skins of an SKD, into a run of block slots: the skin's own slot first, then
 * those of its faces. RD_skin_CATIA fetches the face list, reads the faces in turn, lets
 * util_skin_sort join their edges and vertices, then builds the open solid and spreads the
 * colours. ngco moves on only when a whole skin is done; when a face, the sort or the solid fails,
 * the slots are withdrawn and num_ents is put back, so the next item can begin at the same slot.
 * read_skd_skins repeats this for several skins and reduces the outcomes to one status.
 */
#include "catia4/decode/brep/skin_read.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/brep/solid_records.h"
#include "catia4/decode/brep/topology_sort.h"
#include "catia4/decode/brep/volume_checks.h"
#include "catia4/decode/brep/volume_read.h"
#include "catia4/decode/colours_axes.h"
#include "catia4/decode/masks.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/reader_state.h"
#include "gco/access/attribute_access.h"
#include "gco/access/solid_attributes.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/topology.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The result of a volume or skin whose face failed: the face reader's
// result minus 100 (a positive status of its twin-edge walk counts as its
// negative, so the result always says failure).
int face_failure(int rc) { return (rc > 0 ? -rc : rc) - 100; }
bool debug4() { return run_settings.debug_level == 4; }

int slot_type(const GCO_block_struct& block, int id) {
  return gco_slot_type(&block, id, Slot_type_rules{.raw = true, .allocated = true});
}
}  // namespace

int RD_skin_CATIA(int model, int skin, int check_mode, int colour, int derived, int, std::vector<int>& gco_ids,
                  GCO_block_struct& block, int& ngco, Face_mass_properties& mprops) {
  // Being set is enough, whatever the value. The sort is then left out and the faces do not get
  // shared edges and vertices.
  const bool dont_check = std::getenv("VX_DONT_CHECK_CATIA_SKINS") != nullptr;
  const int start = ngco;
  item_start = start;
  if (debug4()) log_debug("Debug: in RD_skin_CATIA()\n");

  std::vector<int> faces_a, signs;
  std::vector<double> offsets;
  const int lists = read_skin_face_lists(model, skin, faces_a, signs, offsets);
  if (lists == 0) {
    // One offset beyond 1e-5 drops the whole skin, yet the result is 0, so the caller goes on with
    // the next item.
    for (double o : offsets) {
      if (std::fabs(o) > 1e-5) {
        log_warning("\n");
        log_continue("Warning: Limit 2 Offset Skin %d not processed\n\n", skin);
        return 0;
      }
    }
  }
  if (lists == 0 && faces_a.empty()) {
    log_warning("\n");
    log_continue("Warning: SKD %d sub-entity found with no faces\n\n", skin);
    return 0;
  }
  if (lists != 0) return -1;
  if (signs.empty())
    log_warning("Warning: skin %d has no face orientation record: its faces keep their sense\n", skin);

  // Slot start is kept for the skin itself, which can be made only once its faces exist, so the
  // faces begin at start + 1.
  if (!reserve_slots(block, start + 1)) return -1;
  int next = start + 1;
  if (block.num_ents < next) block.num_ents = next;
  std::vector<int> faces;
  Catia4_entity_info sinfo{};
  entity_info(model, skin, sinfo);
  for (size_t i = 0; i < faces_a.size(); ++i) {
    const int face = faces_a[i];
    const int sign = i < signs.size() ? signs[i] : 1;
    Catia4_entity_info info{};
    if (entity_info(model, face, info) != 0) {
      log_error("Error Skin %d face %d processing failed\n", skin, face);
      // Slot start holds nothing yet, so the withdrawal begins after it.
      withdraw_slots(block, start + 1, next, gco_ids);
      block.num_ents = start;
      return -19;
    }
    if (info.type != 6) {
      // read_skd_skins passes 1, so there a reference that is not a face costs only itself and not
      // the skin.
      if (check_mode == 1) continue;
      log_error("Error: skin %d face %d is not face\n", skin, face);
      withdraw_slots(block, start + 1, next, gco_ids);
      block.num_ents = start;
      return -20;
    }
    const int before = next;
    const int rc = RD_face_CATIA(model, face, info.size, info.layer, start, gco_ids, block, next, mprops);
    if (rc != 0) {
      log_error("Error: whilst reading face %d for skin %d\n", face, skin);
      withdraw_slots(block, start + 1, next, gco_ids);
      block.num_ents = start;
      // Marked as attempted: later passes leave it.
      gco_ids[static_cast<size_t>(skin)] = 0;
      return face_failure(rc);
    }
    const int gid = gco_ids[static_cast<size_t>(face)];
    // A face shows its own colour only when derived is set and that colour was not adjusted;
    // otherwise it takes the skin's.
    int face_colour = (derived == 0 || info.adjusted) ? colour : info.colour;
    get_cat_colour(model, face_colour);
    // Reading one face may fill several slots. Those from before to next - 1 are its own, and the
    // FACE slots among them take the sign and the colour.
    for (int s = before; s < next; ++s) {
      if (slot_type(block, s) != GCO_FACE) continue;
      static_cast<FACE*>(block.gco_data[s].entity)->dirn = sign;
      add_colour_attribute(block.gco_data, s, 100, face_colour);
    }
    if (gid > 0) faces.push_back(gid);
  }
  if (debug4()) log_debug("Debug: in RD_skin_CATIA() after loop thro faces\n");
  const int n = static_cast<int>(faces.size());
  // Needs all the faces in place, since it pairs edges across them. It may fail after some edges
  // are merged, so the faces cannot be kept: their map entries and all slots from start on are
  // dropped.
  if (!dont_check && util_skin_sort(n, faces.data(), block, next, &gco_ids) != 0) {
    reset_entity_map(block.gco_data, start, next, gco_ids);
    withdraw_slots(block, start, next, gco_ids);
    block.num_ents = start;
    gco_ids[static_cast<size_t>(skin)] = 0;
    return -1;
  }
  check_closed_faces(n, faces.data(), block, next);
  if (debug4()) log_debug("Debug: in RD_skin_CATIA() after util_skin_sort()\n");

  HEntity_definition& s = block.gco_data[start];
  const int shells[1] = {n};
  s.entity = create_bsolid(CREATE_BSOLID_FULL, 1, 1, shells, faces.data());
  if (debug4()) log_debug("Debug: in RD_skin_CATIA() after create_bsolid()\n");
  s.header = create_entity_header(600, GCO_OPENSOL, sinfo.layer, 'm', 'y', 'y', 'n');
  // Either half can fail alone, so the one that was made is freed before the slots are withdrawn.
  if (!s.entity || !s.header) {
    if (s.entity) free_brep(reinterpret_cast<BREPSOL**>(&s.entity));
    if (s.header) free_entity_header(&s.header);
    withdraw_slots(block, start, next, gco_ids);
    block.num_ents = start;
    return -1;
  }
  // Entered after the last step that can fail, so the map does not name a half-made skin.
  gco_ids[static_cast<size_t>(skin)] = start;
  s.he_id = skin;
  s.tg_id = 0;
  add_sewing_tolerance_attribute(block.gco_data, start, catia4_reader_state().curve_tolerance);
  const std::string tag = trimmed_element_text(model, skin);
  if (!tag.empty()) add_tag_attribute(block.gco_data, start, tag.c_str());
  if (n == 1) add_single_face_skin_attribute(block.gco_data, start);
  if (debug4()) log_debug("Debug: in RD_skin_CATIA() after util_vol_io()\n");

  int skin_colour = derived != 0 && colour == 1 ? 0 : colour;
  get_cat_colour(model, skin_colour);
  // Both are needed: with derived at 0 the skin's colour covers the faces even if the setting asks
  // for face colours.
  const bool keep_face_colours = run_settings.catia4_reader.face_colours && derived != 0;
  // Edges and vertices that the sort merged away now have the header type GCO_UNKNOWN and match no
  // branch here.
  for (int id = start; id < next; ++id) {
    const int type = slot_type(block, id);
    if (type == GCO_OPENSOL) {
      add_colour_attribute(block.gco_data, id, 100, skin_colour);
    } else if (type == GCO_FACE) {
      if (run_settings.surf_check) check_face_facets(model, block, next, id);
      if (!keep_face_colours) {
        set_colour_attribute(block.gco_data, id, 100, skin_colour);
        const int surface = static_cast<FACE*>(block.gco_data[id].entity)->surfid;
        if (surface > 0) set_colour_attribute(block.gco_data, surface, 100, skin_colour);
      }
    } else if (type == GCO_EDGE && !keep_face_colours) {
      set_colour_attribute(block.gco_data, id, 100, skin_colour);
      const EDGE* e = static_cast<EDGE*>(block.gco_data[id].entity);
      // An EDGE header can stand over another kind of record, so record_type is tested before
      // curvid is used.
      if (e && e->record_type == GCO_EDGE && e->curvid > 0) set_colour_attribute(block.gco_data, e->curvid, 100, skin_colour);
    }
  }
  // Until this point the caller's count still says that these slots are free.
  ngco = next;
  block.num_ents = next;
  item_start = next;
  return 0;
}

int read_skd_skins(int model, int skd, int colour, int derived, std::vector<int>& gco_ids, GCO_block_struct& block,
                   int& ngco, Face_mass_properties& mprops) {
  // Stays on for the whole loop. The loop leaves by break and not by return, so that the flag is
  // cleared on every way out.
  set_skd_skin_reading(1);
  if (debug4()) log_debug("Debug: in RD_skin_CATIA()\n");
  std::vector<int> skins;
  // Skins gathered before a walk failed are still read; status matters only when none was read.
  const int status = collect_skd_skins(model, skd, 0, skins);
  int read = 0;
  int result = 0;
  for (int skin : skins) {
    Catia4_entity_info info{};
    if (entity_info(model, skin, info) != 0) {
      log_error("Error: Skd %d %d processing failed\n", skd, skin);
      result = -19;
      break;
    }
    // A skin with colour 0 takes the SKD's colour, and the derived flag that belongs to that
    // colour with it.
    int c = info.colour, d = info.adjusted;
    if (c == 0) {
      c = colour;
      d = derived;
    }
    const int rc = RD_skin_CATIA(model, skin, 1, c, d, 13, gco_ids, block, ngco, mprops);
    if (rc != 0) {
      result = rc;
      break;
    }
    // A result of 0 counts as read, also for a skin that was passed over with a warning.
    ++read;
  }
  set_skd_skin_reading(0);
  // One skin is enough for success, even if a later one ended the loop.
  if (read > 0) return 0;
  if (result != 0) return result;
  if (status == 0 || status == 4351) {
    log_warning("Warning: SKD found with no history\n");
    return 4351;
  }
  if (status == 4352) {
    log_warning("Warning: SKD found with all subordinate entities in NOSHOW\n");
    return 4352;
  }
  return -1;
}
