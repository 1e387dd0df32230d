#include "catia4/write/dispatch/write_dispatch.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "catia4/write/elements/constraint_elements.h"
#include "frame/reports/entity_account.h"
#include "catia4/write/dispatch/detail_workspaces.h"
#include "catia4/write/records/entity_selection.h"
#include "catia4/write/elements/ditto_elements.h"
#include "catia4/write/solids/fsolid_writer.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/solids/primsol_writer.h"
#include "catia4/write/solids/solide_writer.h"
#include "catia4/write/solids/opensol_writer.h"
#include "catia4/write/elements/swept_surface_elements.h"
#include "catia4/write/elements/validation_props.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/drafting/view_ranges.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

Pass_summary g_summary;
int g_run_not_written = 0;

bool in_model(const HEntity_definition& s) { return s.header->realm == 'm'; }

// A DIMENSION2 that is a model text of one text block.
bool model_text(const HEntity_definition& s) {
  if (s.header->entity_type != GCO_DIMENSION2 || !in_model(s) || run_settings.catia4_writer.ignore_model_text)
    return false;
  const auto* d = static_cast<const DIMENSION2*>(s.entity);
  return d->ntext == 1 && d->text != nullptr && d->text[0] != nullptr;
}

// A model text of one line that shares its he_id with a point: the text
// of a point as a model read gives it, written into the point's element.
bool one_line_text(const HEntity_definition& s) {
  if (!model_text(s)) return false;
  const Gco_char_block2* t = static_cast<const DIMENSION2*>(s.entity)->text[0];
  return t->nstxt == 1 && t->nlines <= 1;
}

// A face that no solid or open solid owns (one that does is written with
// its owner).
bool free_face(const HEntity_definition* slots, int n, const HEntity_definition& face) {
  const int owner = static_cast<const FACE*>(face.entity)->solid;
  return owner <= 0 || owner >= n || slots[owner].header == nullptr ||
         (slots[owner].header->entity_type != GCO_BREPSOL && slots[owner].header->entity_type != GCO_OPENSOL);
}

bool usage_passes(const HEntity_definition& s, int usage_filter) {
  switch (usage_filter) {
    case 0: return true;
    case 1: return s.header->usage == 'n';
    case 2: return s.header->usage == 'g';
    default: return false;
  }
}

// The kinds not written and their counts, in the order first met.
struct Not_written {
  std::vector<std::pair<std::string, int>> kinds;
  int total = 0;
  void add(const std::string& name) {
    ++total;
    for (auto& k : kinds)
      if (k.first == name) {
        ++k.second;
        return;
      }
    kinds.emplace_back(name, 1);
  }
};

std::string kind_name(int type, const char* qualifier = "") {
  std::string name = gco_type_name(type);
  name += qualifier;
  return name;
}

}  // namespace

const Pass_summary& last_pass_summary() { return g_summary; }
int run_not_written_count() { return g_run_not_written; }
void reset_run_not_written_count() { g_run_not_written = 0; }

int wr_entities_catia(GCO_block_struct& block, int pass_kind, int usage_filter, int details, int& written,
                      int& errors, const Detail_table* table, const Detail_pass* pass) {
  Catia4_writer_state& s = writer_state();
  written = 0;
  errors = 0;
  g_summary = Pass_summary{};
  (void)pass_kind;
  const int n = block.num_ents;
  HEntity_definition* slots = block.gco_data;
  // The slots of the pass: every slot, or the detail's members in order.
  std::vector<int> ids;
  if (pass != nullptr) {
    const HEntity_definition& d = slots[pass->slot];
    const DETAIL* detail = static_cast<const DETAIL*>(d.entity);
    for (int k = 0; detail && k < detail->num_ents; ++k)
      if (detail->member_ids[k] >= 0 && detail->member_ids[k] < n) ids.push_back(detail->member_ids[k]);
    open_detail_chains(pass->set_entry, pass->detail_entry, pass->axis_entry);
  } else {
    ids.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = i;
  }
  // The one-line texts of each point's he_id, written into its element.
  std::map<int, int> point_of_id;
  for (int i : ids) {
    const HEntity_definition& d = slots[i];
    if (d.he_id >= 0 && d.header && d.entity && d.header->entity_type == GCO_POINT && in_model(d) &&
        usage_passes(d, usage_filter) && entity_in_mask(d))
      point_of_id.emplace(d.he_id, i);
  }
  std::map<int, std::vector<int>> texts_of_point;
  std::map<int, int> text_point;
  for (int i : ids) {
    const HEntity_definition& d = slots[i];
    if (d.he_id < 0 || d.header == nullptr || d.entity == nullptr || !usage_passes(d, usage_filter) ||
        !entity_in_mask(d) || !one_line_text(d))
      continue;
    const auto p = point_of_id.find(d.he_id);
    if (p == point_of_id.end()) continue;
    texts_of_point[p->second].push_back(i);
    text_point[i] = p->second;
  }
  // The surfaces of the free faces of the pass, and with edge curves as
  // elements their edges' curves: the face writes them, so they are not
  // written again on their own.
  std::set<int> with_face;
  for (int i : ids) {
    const HEntity_definition& d = slots[i];
    if (d.he_id < 0 || d.header == nullptr || d.entity == nullptr || d.header->entity_type != GCO_FACE ||
        !in_model(d) || !usage_passes(d, usage_filter) || !entity_in_mask(d) || !free_face(slots, n, d))
      continue;
    const FACE& f = *static_cast<const FACE*>(d.entity);
    with_face.insert(f.surfid);
    if (run_settings.catia4_writer.create_edge_curves == 0 || f.edgeptr == nullptr || f.nedges == nullptr) continue;
    int uses = 0;
    for (int l = 0; l < f.ndom; ++l) uses += f.nedges[l];
    for (int u = 0; u < uses; ++u) {
      const int e = f.edgeptr[u];
      if (e > 0 && e < n && slots[e].header && slots[e].entity && slots[e].header->entity_type == GCO_EDGE)
        with_face.insert(static_cast<const EDGE*>(slots[e].entity)->curvid);
    }
  }
  Not_written not_written;
  const int cap = run_settings.max_nerr;
  int result = 0;
  for (int i : ids) {
    if (result == WRITE_PART_FULL || result == 4) break;
    if (cap != 0 && errors >= cap) break;
    HEntity_definition& slot = slots[i];
    if (slot.he_id < 0 || slot.header == nullptr || !usage_passes(slot, usage_filter) || !entity_in_mask(slot))
      continue;
    const int type = slot.header->entity_type;
    if (type == GCO_DESIGN) continue;
    // A blank slot (one the read left for an omitted or redundant entity)
    // holds nothing to write.
    if (type == GCO_UNKNOWN && slot.entity == nullptr) continue;
    if (type != GCO_FACE && with_face.count(i) > 0) continue;
    // Drawings and views are the drafting pass's.
    if ((type == GCO_DRAWING || type == GCO_VIEW) && s.drafts > 0) continue;
    // So are the 2D geometry, dimensions and cross-hatchings of drawings
    // and views.
    if (!in_model(slot) && s.drafts > 0 &&
        (type == GCO_POINT || type == GCO_STRING || type == GCO_CONIC || type == GCO_PCURVE ||
         type == GCO_DIMENSION2 || type == GCO_X_HATCH))
      continue;
    if (slot.entity == nullptr) {
      // A ditto within a sub-part model's detail is placed by the session
      // as a sub-part model of its own.
      if (type == GCO_DITTO && !details) continue;
      not_written.add(kind_name(type));
      if (account_of_slots(slots)) account_not_written(i, "no record to write");
      continue;
    }
    // A text written with its point.
    if (text_point.count(i) > 0) continue;
    if (debug_at(1234)) log_debug("DEBUG i %d type %d\n", i, type);
    if (run_settings.catia4_writer.use_tag) set_tag_identifier(slots, i);
    s.element_colour = entity_catia_colour(slots, i);
    s.view_visibility_list.clear();
    s.curve_visibility_ranges.clear();
    prepare_view_lists(block, i, session_drawing_views());
    int element = 0;
    std::vector<int> point_texts;
    const char* word = "";
    result = WRITE_NOT_WRITTEN;
    bool text_without_element = false;  // a text whose lines hold no character
    const bool model = in_model(slot);
    switch (type) {
      case GCO_POINT:
        word = "point";
        if (model) {
          const auto t = texts_of_point.find(i);
          static const std::vector<int> none;
          result = wr_point_catia(block, i, t == texts_of_point.end() ? none : t->second, element, point_texts);
        }
        break;
      case GCO_CONIC:
        word = "conic";
        if (model) result = wr_conic_catia(block, i, element);
        break;
      case GCO_STRING:
        word = "string";
        if (model) result = wr_string_catia(block, i, element);
        break;
      case GCO_TEXT:
        word = "text";
        if (model) {
          result = wr_text_entity_catia(block, i, element);
          text_without_element = result == 0 && element <= 0;
        }
        break;
      case GCO_ESPACE:
        word = "axis";
        if (model) result = wr_axis_catia(block, i, element);
        break;
      case GCO_PCURVE:
        word = "curve";
        if (model) result = wr_pcurve_catia(block, i, element);
        break;
      case GCO_PSURFACE:
        word = "surface";
        if (model) result = wr_psurface_catia(block, i, element);
        break;
      case GCO_SREVOLUTION:
        word = "surface";
        if (model) result = wr_srev_catia(block, i, element);
        break;
      case GCO_TCYLINDER:
        word = "surface";
        if (model) result = wr_tcyl_catia(block, i, element);
        break;
      case GCO_PLANE:
        word = "plane";
        if (model) result = wr_plane_catia(block, i, element);
        break;
      case GCO_FACE: {
        // A face of a solid or skin is written with it.
        word = "face";
        int faces[2] = {0, 0};
        if (model && free_face(slots, n, slot)) result = wr_face_catia(block, i, 0, faces);
        element = faces[0];
        break;
      }
      case GCO_BREPSOL:
        word = "solide";
        if (debug_at(4)) log_debug("DEBUG brep %d %d\n", 0, 0);
        if (!model) {
          log_warning("Warning - Solid id %d not model realm ignored\n", i);
          result = 0;
          break;
        }
        {
          const int faces_before = s.counters.faces;
          result = WR_solide_CATIA(block, i, element);
          // Split into its faces the solid has no element of its own: it
          // is written when its faces are.
          if (result == 0 && element <= 0 && run_settings.catia4_writer.split_brep != 0 &&
              s.counters.faces > faces_before)
            ++written;
        }
        if (debug_at(4)) log_debug("DEBUG brep %d %d\n", element, result);
        // A solid whose volume failed, or whose faces became a skin, is
        // written all the same, and is an error.
        if (result == -99 || result == -5) {
          ++written;
          ++errors;
        }
        if (result == 0 && element > 0) wr_validation_props_catia(block, i, element);
        break;
      case GCO_OPENSOL:
        // Its faces and skins are recorded by its writer: the open solid
        // takes the element it hands back and counts as written once; a
        // failed one counts as an error alone.
        word = "opensol";
        if (model) {
          result = wr_opensol_catia(block, i, element);
          if (result == 0 && element > 0) {
            wr_validation_props_catia(block, i, element);
            slot.tg_id = map_catia_tgid(i, element);
            ++written;
          }
          element = 0;
        }
        break;
      case GCO_FCETSOL:
        word = "solid";
        if (model) result = wr_fsolid_catia(block, i, element);
        break;
      case GCO_PRIMSOL:
        // A routed primitive as the volume of its B-rep.
        word = "solide";
        if (model) result = wr_primsol_catia(block, i, element);
        break;
      case GCO_CST:
        word = "cst";
        if (model) result = wr_cst_catia(block, i, element);
        break;
      case GCO_DETAIL:
        // Written as its workspace before the passes, or, without details
        // (sessions and product structures), as the sub-part models of its
        // dittos.
        if (model) result = 0;
        break;
      case GCO_DITTO:
      case GCO_GROUP: {
        const bool ditto = type == GCO_DITTO;
        word = ditto ? "ditto" : "group";
        if (!model || !details) {
          if (!model && run_settings.validate) slot.tg_id = -3;
          // Without details a ditto is its sub-part model and its place in
          // the session; a group has no other form.
          if (!model || ditto) result = 0;
          break;
        }
        const int detail = ditto ? static_cast<const DITTO*>(slot.entity)->detail_id : i;
        const int entry = table ? detail_entry_of(*table, detail) : 0;
        if (entry <= 0) result = -9;
        else result = ditto ? wr_ditto_catia(block, i, entry, element) : wr_group_catia(block, i, entry, element);
        break;
      }
      case GCO_DIMENSION2:
        word = "text";
        if (run_settings.catia4_writer.ignore_model_text && model) result = 0;
        else if (model_text(slot)) {
          result = wr_text_entity_catia(block, i, element);
          text_without_element = result == 0 && element <= 0;
        }
        break;
      default:
        break;
    }
    if (result == WRITE_NOT_WRITTEN) {
      not_written.add(kind_name(type, !model ? " in a drawing" : ""));
      if (account_of_slots(slots)) {
        const std::string reason = "Warning: GCO " + kind_name(type, !model ? " in a drawing" : "") +
                                   " entities were not written: this version does not write them";
        account_not_written(i, reason.c_str());
      }
      result = 0;
      s.tag_name.clear();
      continue;
    }
    report_entity_catia(i, slot.he_id, element, result, word);
    if (result == WRITE_VALUE_REFUSED)
      log_error("Error - gco id %d holds a value that a CATIA V4 model cannot hold: not written\n", i);
    else if (result == WRITE_COUNT_REFUSED)
      log_error("Error - gco id %d holds more than a CATIA V4 element can count: not written\n", i);
    if (result == 0 && element > 0) {
      if (type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE) set_line_display_catia(element, block, i);
      slot.tg_id = map_catia_tgid(i, element);
      if (attach_colour_catia(block, i, element) != 0) ++errors;
      ++written;
      if (type == GCO_POINT)
        for (int text : point_texts) slots[text].tg_id = map_catia_tgid(text, element);
    }
    if (text_without_element && account_of_slots(slots)) account_not_written(i, "the text holds no character: nothing to write");
    if (result == 100) slot.tg_id = -4;
    // A failure counts once, as the entity ends.  A solid written with an
    // error (its volume failed, its faces a skin) is in the model; any
    // other failure left the entity out.
    if (result != 0) ++errors;
    if (result != 0 && result != -99 && result != -5 && result != 100 && account_of_slots(slots)) {
      char reason[96];
      std::snprintf(reason, sizeof reason, "not written to the CATIA V4 model (result %d)", result);
      account_not_written(i, reason);
    }
    s.tag_name.clear();
  }
  s.tag_name.clear();
  s.view_visibility_list.clear();
  s.curve_visibility_ranges.clear();
  if (cap > 0 && errors >= cap) log_error("Error Maximum number of errors exceeded\n");
  {
    const int rc = pass != nullptr ? wr_solide_chain_header_catia(2, pass->set_entry, pass->detail_entry)
                                   : wr_solide_chain_header_catia(1, 0, 0);
    if (rc != 0) log_error("Error %d writing solide chain header entity\n", rc);
  }
  if (pass != nullptr) {
    const int rc = close_detail_streams(pass->sequence_offset);
    if (rc != 0) log_error("Close detail write error %d\n", rc);
  }
  // Each kind left out, on the screen too: the model is incomplete.
  for (const auto& [name, count] : not_written.kinds) {
    log_warning("Warning: %d GCO %s entities were not written: this version does not write them\n", count,
                name.c_str());
    log_screen("  Warning: %d GCO %s entities were not written: this version does not write them\n", count,
               name.c_str());
  }
  g_summary.last_result = result;
  g_summary.not_written = not_written.total;
  g_run_not_written += not_written.total;
  return result;
}
