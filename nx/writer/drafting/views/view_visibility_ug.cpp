/*
 * Carries the per-view visibility of a drawing over to NX: it creates the views, erases in each
 * what the source view hides, and makes view-bound entities view dependent.
 * create_drawing_views_ug drives the main pass, where a view is either written or, when it would
 * show no model geometry, dropped and its own entities moved to the sheet.
 * set_annotation_view_visibility_ug applies the erase and edit steps to annotations in views that
 * already have an NX tag. The steps share nx_drafting.view_name, which must name the current view
 * before anything is erased; failures surface through run_error_flag and nx_write.error_count.
 */
#include "nx/writer/drafting/views/view_visibility_ug.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/drafting/views/view_edits_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kOccurrenceType = 63;  // a part occurrence (subtype 1)

// Answers 0 for a slot without a header, so callers may ask the type before they know that the
// header is there.
int type_of(const HEntity_definition& s) { return s.header ? gco_dispatch_type(s.header->entity_type) : 0; }

// Must hold before a slot's entity is cast and read: a slot can lack a header or an entity, and a
// negative he_id rules it out even when both pointers are set.
bool usable(const HEntity_definition& s) { return s.he_id >= 0 && s.header && s.entity; }

// Bit n of a mask stored as 16-bit words of two bytes, low byte first, the
// first bit the highest of its byte.
int mask_bit_of(const uint16_t* mask, int n) {
  // For n = 10 the byte index is 1, so the word is mask[0], the byte is its high one, and the
  // shift is 7 - 2 = 5. For n = 70 the byte index is 8: the low byte of mask[4], shifted by 1. The
  // caller must keep n inside the mask, as nothing is checked here.
  const int byte_index = n / 8;
  const uint16_t word = mask[byte_index / 2];
  const int byte = byte_index % 2 == 0 ? (word & 0xff) : (word >> 8);
  return (byte >> (7 - n % 8)) & 1;
}

// Tells whether the view hides the entity's whole type. One GCO type can stand for several mask
// types, and a single hidden one is enough: a GCO_CONIC counts as erased when either 5 or 6 is
// hidden. Types without a case have an empty list and are never erased by this test.
bool erased_by_mask(GCO_block_struct& block, int view_id, int gco_id) {
  HEntity_definition* slots = block.gco_data;
  const int type = type_of(slots[gco_id]);
  std::vector<int> mask_types;
  switch (type) {
    case GCO_POINT: mask_types = {2}; break;
    case GCO_CONIC: mask_types = {5, 6}; break;
    case GCO_STRING: mask_types = {3, 70}; break;
    case GCO_PCURVE: mask_types = {7, 8, 12}; break;
    default: break;
  }
  for (int t : mask_types)
    if (check_entity_visibility_type(slots, view_id, t) == 1) {
      if (nx_write.debug)
        log_debug("INFO : gco entity %d (type %d) is erased in view '%s'\n", gco_id, type, nx_drafting.view_name.c_str());
      return true;
    }
  return false;
}

// An entity can be hidden from two sides: by the attributes of the view, which list erased
// entities, or by a blanking row on the entity itself. The first test needs the view's attributes,
// the second its number.
bool erased_or_blanked(GCO_block_struct& block, const VIEW& view, const ATTRIBUTES* view_attributes, int id) {
  return is_ent_erased_in_view(view_attributes, id) != 0 || is_ent_blanked_in_view_ug(block.gco_data, id, view.number) != 0;
}

// The open solid erased when one of its faces, or a face's surface, is.
bool open_solid_erased(GCO_block_struct& block, const VIEW& view, const ATTRIBUTES* view_attributes, int gco_id) {
  HEntity_definition* slots = block.gco_data;
  const BREPSOL* solid = static_cast<const BREPSOL*>(slots[gco_id].entity);
  // k runs on across the shells because faceid is one flat list. With shells of 2 and 3 faces, the
  // second shell reads faceid[2] to faceid[4]. It advances in the loop header, so a face skipped
  // by continue still uses up its place.
  int k = 0;
  for (int s = 0; s < solid->nshells && solid->nfaces && solid->faceid; ++s)
    for (int f = 0; f < solid->nfaces[s]; ++f, ++k) {
      const int face = solid->faceid[k];
      if (face < 0 || face >= block.num_ents) continue;
      int hit = -1;
      if (erased_or_blanked(block, view, view_attributes, face)) {
        hit = face;
      } else if (usable(slots[face]) && type_of(slots[face]) == GCO_FACE) {
        // The surface is looked at only when the face itself is not hidden and its slot is usable,
        // since the surface id comes from the FACE entity.
        const int surface = static_cast<const FACE*>(slots[face].entity)->surfid;
        if (surface >= 0 && surface < block.num_ents && erased_or_blanked(block, view, view_attributes, surface))
          hit = surface;
      }
      if (hit >= 0) {
        if (nx_write.debug)
          log_debug("<DIAGS> - opensol, gco id '%d', has face/surfid (gco %d, tg_id %d) erased in view\n", gco_id, hit,
                    slots[hit].tg_id);
        return true;
      }
    }
  return false;
}

}  // namespace

// Returns 1 when the type is hidden, 0 when it is shown and -1 when the slot is neither a VIEW nor
// a DRAWING with an entity. A set mask bit means shown, so the bit is inverted on return. Callers
// should compare with 1, because -1 would also pass as true.
int check_entity_visibility_type(HEntity_definition* slots, int gco_id, int type) {
  const HEntity_definition& s = slots[gco_id];
  const int kind = type_of(s);
  int count = 0;
  const uint16_t* mask = nullptr;
  if (kind == GCO_VIEW && s.entity) {
    count = static_cast<const VIEW*>(s.entity)->entity_mask_count;
    mask = static_cast<const VIEW*>(s.entity)->entity_mask;
  } else if (kind == GCO_DRAWING && s.entity) {
    count = static_cast<const DRAWING*>(s.entity)->entity_mask_count;
    mask = static_cast<const DRAWING*>(s.entity)->entity_mask;
  } else {
    log_error("Error - wrong GCO type for entity type visibility check\n");
    return -1;
  }
  // A type beyond the mask, or a missing mask, counts as shown. This also guards mask_bit_of
  // against reading outside the array.
  if (type < 0 || type >= count || !mask) return 0;
  return mask_bit_of(mask, type) == 0 ? 1 : 0;
}

// Returns 1 only for an entity blanked over its full length in this view. Hiding part of a curve
// does not count; such rows are left to wr_visattr_ug.
int is_ent_blanked_in_view_ug(HEntity_definition* slots, int gco_id, int view_number) {
  auto rows_hide = [&](int id) {
    const HEntity_definition& s = slots[id];
    if (!s.attributes || !s.attributes->items) return false;
    for (int i = 0; i < s.attributes->count; ++i) {
      const ATTRIBUTE_ITEM& item = s.attributes->items[i];
      // Six values are the least that reach the font in v[5]; shorter rows are skipped before
      // anything is read from them.
      if (item.code != 2 || item.nvalues < 6 || !item.values) continue;
      const GCO_VALUE* v = item.values;
      if (nx_write.debug)
        log_debug("INFO : gco id %d (type %d), font %d, params (%f %f) in view num %d (%d)\n", id, type_of(s), v[5].i,
                  v[2].d, v[4].d, v[0].i, view_number);
      // Full length means font 0 from segment 0, parameter 0 to segment 0, parameter 1, within
      // 1e-4. A row running from 0 to 0.5 fails the end test and leaves the entity unblanked, and
      // so does a row for another view number.
      if (v[0].i == view_number && v[5].i == 0 && v[1].i == 0 && v[3].i == 0 && std::fabs(v[2].d) <= 1e-4 &&
          std::fabs(v[4].d - 1) <= 1e-4) {
        if (nx_write.debug) log_debug("INFO : gco id %d is totally blanked in view number %d\n", id, view_number);
        return true;
      }
    }
    return false;
  };
  if (gco_id < 0) return 0;
  if (rows_hide(gco_id)) return 1;
  const HEntity_definition& s = slots[gco_id];
  // An edge may carry no rows of its own while its curve does, so a curve blanked in the view
  // blanks the edge as well.
  if (type_of(s) == GCO_EDGE && s.entity) {
    const int curve = static_cast<const EDGE*>(s.entity)->curvid;
    if (curve >= 0) {
      log_debug("INFO : checking vis attrs of edge curve %d\n", curve);
      if (rows_hide(curve)) return 1;
    }
  }
  return 0;
}

// Erases the members of an occurrence one at a time. A failure does not stop the cycle, so the
// remaining members are still erased, and the last non-zero status is the one returned. A null
// occurrence answers 0.
int erase_occurrence_from_view_ug(tag_t occurrence, const char* view_name) {
  if (occurrence == NULL_TAG) return 0;
  int result = 0;
  for (tag_t object = UF_ASSEM_cycle_ents_in_part_occ(occurrence, NULL_TAG); object != NULL_TAG;
       object = UF_ASSEM_cycle_ents_in_part_occ(occurrence, object)) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
    // Solid bodies (subtype 0) are passed over here and stay as they are in the view.
    if (type == UF_solid_type && subtype == 0) continue;
    const int status = uc6400(view_name, object);
    if (status != 0) result = status;
  }
  return result;
}

// A failed erase is logged but still answers 0, so erase_entities_in_view reports success for
// bodies and does not raise run_error_flag.
int erase_body_in_view(tag_t body, const char* view_name) {
  if (nx_write.debug) log_info("<INFO> - Body '%d' erased in view '%s'\n", static_cast<int>(body), view_name);
  const int status = uc6400(view_name, body);
  if (status != 0)
    log_error("Error %d erasing UG body (tag %d) from view %s\n", status, static_cast<int>(body), view_name);
  return 0;
}

// Looks up the NX body that owns an edge or face and searches its view dependent edits for an
// erase in the named view. Returns 1 if found, -1 for an invalid tag, and 0 otherwise, including
// when a lookup fails. Any type other than GCO_EDGE is treated as a face, so call it for edges and
// faces only.
int is_parent_body_erased(GCO_block_struct& block, int gco_id, tag_t tag, const char* view_name) {
  if (tag == NULL_TAG || tag == static_cast<tag_t>(-1)) {
    if (nx_write.debug)
      log_warning("Warning - Object tag passed to 'is_parent_body_erased' is invalid (%d)\n", static_cast<int>(tag));
    return -1;
  }
  tag_t view = NULL_TAG;
  if (UF_VIEW_ask_tag_of_view_name(view_name, &view) != 0) return 0;
  tag_t body = NULL_TAG;
  const int type = type_of(block.gco_data[gco_id]);
  const int status = type == GCO_EDGE ? report_uf_error("UF_MODL_ask_edge_body", UF_MODL_ask_edge_body(tag, &body))
                                      : report_uf_error("UF_MODL_ask_face_body", UF_MODL_ask_face_body(tag, &body));
  if (status != 0 || body == NULL_TAG) return 0;
  int count = 0;
  UF_VIEW_vde_data_t* edits = nullptr;
  if (UF_VIEW_ask_vde_data(body, &count, &edits) != 0) return 0;
  if (nx_write.debug) log_info("INFO : %d view dep edits of body %d\n", count, static_cast<int>(body));
  int erased = 0;
  // Font 0 in an edit marks the object as erased. The view must match too, since the list covers
  // edits of the body in other views.
  for (int i = 0; i < count; ++i)
    if (edits[i].view_tag == view && edits[i].font == 0) erased = 1;
  // NX allocates the edit array, so it has to be released with UF_free once the scan is over.
  if (edits) UF_free(edits);
  if (erased && nx_write.debug) log_info("INFO : Body is erased in view '%s'\n", view_name);
  return erased;
}

// Decides whether the entity is hidden in the view and, if so, erases its NX object according to
// the kind of object it became. Returns 0 when nothing had to be done or the erase went through,
// otherwise a status with run_error_flag set. view_id must be a VIEW slot with an entity, as it is
// dereferenced unchecked.
int erase_entities_in_view(GCO_block_struct& block, int view_id, int gco_id) {
  HEntity_definition* slots = block.gco_data;
  HEntity_definition& s = slots[gco_id];
  const VIEW& view = *static_cast<const VIEW*>(slots[view_id].entity);
  const ATTRIBUTES* view_attributes = slots[view_id].attributes;
  const int type = type_of(s);
  const char* view_name = nx_drafting.view_name.c_str();
  // The type mask counts only when read_leg is 0. The tests that follow run only while no earlier
  // one has hit.
  bool erased = block.read_leg == 0 && erased_by_mask(block, view_id, gco_id);
  if (!erased) erased = is_ent_erased_in_view(view_attributes, gco_id) != 0;
  if (!erased) erased = is_ent_blanked_in_view_ug(slots, gco_id, view.number) != 0;
  if (!erased && type == GCO_OPENSOL && s.entity) erased = open_solid_erased(block, view, view_attributes, gco_id);
  const int layer = s.header ? s.header->layer_number : 0;
  if (!erased) {
    if (nx_write.debug) log_debug("<DIAGS> gco_id (%d layer %d) NOT erased in view\n", gco_id, layer);
    return 0;
  }
  if (s.he_id < 0) return 0;
  if (nx_write.debug) log_debug("<DIAGS> gco_id (%d, layer %d, type %d) erased in view %s\n", gco_id, layer, type, view_name);
  const tag_t tag = static_cast<tag_t>(s.tg_id);
  int ug_type = 0, ug_subtype = 0;
  int status = UF_OBJ_ask_type_and_subtype(tag, &ug_type, &ug_subtype);
  if (status != 0) {
    log_error("Error %d getting object type for gco entity %d, UG tag %d (status %d)\n", status, gco_id, s.tg_id,
              UF_OBJ_ask_status(tag));
    report_uf_error("UF_OBJ_ask_type_and_subtype", status);
  } else if (ug_type == UF_solid_type && ug_subtype == 0) {
    return erase_body_in_view(tag, view_name);
  } else if (ug_type == kOccurrenceType && ug_subtype == 1) {
    status = erase_occurrence_from_view_ug(tag, view_name);
    // A failed occurrence does not return here; it falls through to the common error report at the
    // end.
    if (status == 0) return 0;
  } else if ((type == GCO_EDGE || type == GCO_FACE) && is_parent_body_erased(block, gco_id, tag, view_name) != 0) {
    return 0;
  } else {
    if (nx_write.debug) {
      std::string name = ask_ug_name(tag);
      if (name.empty()) {
        set_ent_name(tag);
        name = "ENT" + std::to_string(static_cast<int>(tag));
      }
      status = uc6400(view_name, tag);
      if (status == 0)
        log_debug("<DIAGS> gco_id %d (name '%s') successfully erased from  view %s\n", gco_id, name.c_str(), view_name);
    } else {
      status = uc6400(view_name, tag);
    }
    if (status == 0) return 0;
    // Status 3 is not reported yet, because for a feature it leads to a second attempt through the
    // body. If that finds no solid body, the common report below logs it.
    if (status != 3)
      log_error("Error %d calling uc6400 for UG ent %d (type %d, stype %d)\n", status, s.tg_id, ug_type, ug_subtype);
    if (status == 3 && ug_type == UF_feature_type) {
      // A feature: its body is erased instead.
      tag_t body = NULL_TAG;
      if (report_uf_error("calling UF_MODL_ask_feat_body", UF_MODL_ask_feat_body(tag, &body)) == 0 &&
          body != NULL_TAG) {
        int body_type = -1, body_subtype = -1;
        if (UF_OBJ_ask_type_and_subtype(body, &body_type, &body_subtype) == 0) {
          if (nx_write.debug)
            log_debug("<DIAGS> body tag %d for feature %d - type %d, stype %d\n", static_cast<int>(body),
                      static_cast<int>(tag), body_type, body_subtype);
          if (body_type == UF_solid_type && body_subtype == 0) return erase_body_in_view(body, view_name);
        }
      }
    }
  }
  log_error("Error %d erasing gco entity %d, (type %d, stype %d), UG tag %d from view %d\n", status, gco_id, ug_type,
            ug_subtype, s.tg_id, view_id);
  run_error_flag = 1;
  return status;
}

// Switches the view to hidden-line display when the body's attribute lists the view's number; a
// list of 3 and 7 hits for view 7. Returns 1 when it did so, 0 when the body does not ask for it
// and -1 when the drawing or the attribute information cannot be obtained. The drawing's slot must
// lie in [first, last).
int check_hlr_erase_property(GCO_block_struct& block, int view_id, int body_id, int first, int last) {
  HEntity_definition* slots = block.gco_data;
  const VIEW& view = *static_cast<const VIEW*>(slots[view_id].entity);
  const int dwg = find_slot_by_he_id(slots, block.num_ents, GCO_DRAWING, view.drawing_id);
  if (dwg < first || dwg >= last) {
    log_error("Error in finding drawing for view - %d\n", view_id);
    run_error_flag = 1;
    return -1;
  }
  int row = -1;
  if (find_attribute_key(&block, body_id, 102110, &row) != 0) return 0;
  int key = 0, n = 0;
  char value_type = 0;
  if (get_attribute_info(&block, body_id, row, &key, &value_type, &n) != 0) return -1;
  if (n <= 0) return 0;
  // The buffer gets its size from the count that get_attribute_info reported, so that call has to
  // come first, and an empty list must have returned by now.
  std::vector<int> values(static_cast<std::size_t>(n));
  if (get_attribute_ints(&block, body_id, row, &n, values.data()) != 0) return 0;
  bool in_view = false;
  for (int i = 0; i < n; ++i) in_view = in_view || values[static_cast<std::size_t>(i)] == view.number;
  if (!in_view) return 0;
  if (nx_write.debug) log_info("<INFO> - Body '%d' has 'HLRERASE' prop in view '%d'\n", body_id, view.number);
  tag_t tag = NULL_TAG;
  report_uf_error("calling UF_VIEW_ask_tag_of_view_name", UF_VIEW_ask_tag_of_view_name(nx_drafting.view_name.c_str(), &tag));
  set_view_display_parms(tag, nx_drafting.view_name.c_str(), 1);
  return 1;
}

// Moves an entity of a dropped view to its place on the sheet in two transforms: scaling about the
// origin first, then rotation and shift together. In the reverse order the shift would be scaled
// as well.
int move_view_entity_to_drawing(GCO_block_struct& block, int gco_id, int view_id, int drawing_id) {
  HEntity_definition* slots = block.gco_data;
  const VIEW& view = *static_cast<const VIEW*>(slots[view_id].entity);
  const DRAWING& d = *static_cast<const DRAWING*>(slots[drawing_id].entity);
  const tag_t object = static_cast<tag_t>(slots[gco_id].tg_id);
  tag_t moved = NULL_TAG;
  double matrix[12];
  const double factors[3] = {view.scale.x, view.scale.y, view.scale.x};
  const double origin[3] = {0, 0, 0};
  uf5944(2, factors, origin, matrix);
  int status = uf5947(matrix, &object, 1, 1, 0, 2, &moved);
  const double shift[3] = {view.model_origin.x - d.extents.min_extent.x, view.model_origin.y - d.extents.min_extent.y, 0};
  uf5943(shift, matrix);
  // The matrix holds three rows of four. Only columns 0 to 2 are replaced here, so the shift that
  // uf5943 put in column 3 (elements 3, 7 and 11) survives; row 1, column 2 is element 6. uf5943
  // therefore has to run before this loop.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix[4 * r + c] = view.model_to_draw[r][c];
  status = uf5947(matrix, &object, 1, 1, 0, 2, &moved);
  return status;
}

// Reads the view's display record, changes some fields and writes it back, so settings not touched
// here keep their values. hidden_line 1 forces hidden-line display; any other value keeps the
// view's own mode apart from the font change below. Returns 0 or the NX status.
int set_view_display_parms(tag_t view, const char* view_name, int hidden_line) {
  UF_DRAW_view_display_t rec{};
  int status = report_uf_error("UF_DRAW_ask_view_display", UF_DRAW_ask_view_display(view, &rec));
  if (status != 0) return status;
  auto dump = [&] {
    log_info("<INFO> -   hidden_line = %d\n", rec.hidden_line);
    log_info("<INFO> -   hidden_line_font = %d\n", rec.hidden_line_font);
    log_info("<INFO> -   edge_hiding_edge = %d\n", rec.edge_hiding_edge);
    log_info("<INFO> -   silhouettes = %d\n", rec.silhouettes);
    log_info("<INFO> -   smooth = %d\n", rec.smooth);
    log_info("<INFO> -   tolerance = %f\n", rec.tolerance);
    log_info("<INFO> -   smooth_edge_font = %d\n", rec.smooth_edge_font);
    log_info("<INFO> -   visible_line_font = %d\n", rec.visible_line_font);
    log_info("<INFO> -   visible_line_color = %d\n", rec.visible_line_color);
    log_info("<INFO> -   extracted_edges = %d\n", rec.extracted_edges);
  };
  if (nx_write.debug) {
    log_info("<INFO> - View Display Parms - view (tag %d) '%s'\n", static_cast<int>(view), view_name);
    dump();
  }
  // Thicknesses outside 5 to 13 are replaced by -1 before the record goes back: 4 and 14 become
  // -1, while 5 and 13 stay.
  if (rec.hidden_line_thickness < 5 || rec.hidden_line_thickness > 13) rec.hidden_line_thickness = -1;
  if (rec.smooth_edge_thickness < 5 || rec.smooth_edge_thickness > 13) rec.smooth_edge_thickness = -1;
  if (hidden_line == 1) {
    rec.smooth_edge_font = 1;
    rec.hidden_line = 1;
    rec.hidden_line_font = 0;
    rec.edge_hiding_edge = 1;
  } else if (rec.hidden_line == 1 && rec.hidden_line_font == 1) {
    rec.hidden_line_font = 0;
  }
  rec.visible_line_width = 1;
  rec.visible_lines = 1;
  // Zero font and colour are replaced, while values already set in the view are kept.
  if (rec.visible_line_font == 0) rec.visible_line_font = 1;
  if (rec.visible_line_color == 0) rec.visible_line_color = 7;
  if (nx_write.debug) {
    log_info("<INFO> - Setting View '%s' visibility to :\n", view_name);
    log_info("<INFO> -   hidden_line = %d\n", rec.hidden_line);
    log_info("<INFO> -   hidden_line_font = %d\n", rec.hidden_line_font);
    log_info("<INFO> -   visible_line_font = %d\n", rec.visible_line_font);
    log_info("<INFO> -   visible_line_color = %d\n", rec.visible_line_color);
    log_info("<INFO> -   edge_hiding_edge = %d\n", rec.edge_hiding_edge);
    log_info("<INFO> -   silhouettes = %d\n", rec.silhouettes);
    log_info("<INFO> -   smooth = %d\n", rec.smooth);
  }
  status = report_uf_error("UF_DRAW_set_view_display", UF_DRAW_set_view_display(view, &rec));
  if (status != 0) return status;
  log_info("<INFO> - View '%s' visibility set OK\n", view_name);
  // In debug runs the record is read back from NX, so the dump shows what the view really holds
  // and not what was requested.
  if (nx_write.debug && UF_DRAW_ask_view_display(view, &rec) == 0) {
    log_info("<INFO> - View '%s' visibility set to :\n", view_name);
    dump();
  }
  return 0;
}

namespace {

// Selects the entities that belong to the view with this number. The match is on the view's
// number, not its slot index; drawings and views themselves are left out, as are entities of usage
// 'g'.
bool view_dependent_in(const HEntity_definition& s, int number) {
  return usable(s) && s.header->realm == 'v' && s.header->realm_id == number && s.header->usage != 'g' &&
         type_of(s) != GCO_DRAWING && type_of(s) != GCO_VIEW;
}

// A model entity a drawing view can show: the block's DESIGN and the
// model views are none (a view of them alone shows nothing).
bool model_entity(const HEntity_definition& s) {
  return usable(s) && s.header->realm == 'm' && s.header->usage != 'g' && type_of(s) != GCO_DRAWING &&
         type_of(s) != GCO_VIEW && type_of(s) != GCO_DESIGN && type_of(s) != GCO_VIEW_3D;
}

// Visits the VIEW slots of [first, end) while the error count is below the
// cap; a visit that answers non-zero is counted when the next slot is
// examined, and the last one after the pass.
void views_under_cap(GCO_block_struct& block, int first, int end, const std::function<int(int)>& visit) {
  int last = 0;
  for (int id = first; id < end; ++id) {
    if (nx_write.error_count >= nx_write.max_nerr) break;
    // The cap is tested before the pending failure is counted. With a cap of 1 and a failed visit
    // at slot 5, slot 6 raises the count but is still visited if it is a view, and the loop ends
    // at slot 7.
    if (last != 0) {
      ++nx_write.error_count;
      last = 0;
    }
    const HEntity_definition& s = block.gco_data[id];
    if (!usable(s) || type_of(s) != GCO_VIEW) continue;
    last = visit(id);
  }
  if (last != 0) ++nx_write.error_count;
}

}  // namespace

// Handles the views of [first, end) one by one. Failures of single views go into
// nx_write.error_count through views_under_cap, so the return value is 0 even when some views
// failed. The extra slots must lie in block.gco_data directly after the num_ents regular ones.
int create_drawing_views_ug(const char* output, int first, int end, int extra, double scale, std::vector<tag_t>* tags,
                            GCO_block_struct& block) {
  const bool no_hlr = nx_write.qzd && os_getenv("VXL_NO_SET_VIEW_HLR") != nullptr;
  nx_drafting.view_counter = 0;
  const int total = block.num_ents + extra;
  // The slots scanned for a view's entities: the range, then the extra
  // slots after the block.
  std::vector<int> scan;
  for (int e = first; e < end; ++e) scan.push_back(e);
  for (int e = block.num_ents; e < total; ++e) scan.push_back(e);
  views_under_cap(block, first, end, [&](int id) -> int {
    HEntity_definition* slots = block.gco_data;
    VIEW* v = static_cast<VIEW*>(slots[id].entity);
    const char visible = slots[id].header->visible;
    if (nx_write.debug) log_debug("<INFO> View id %d, name = '%s', visible = %c\n", id, v->name ? v->name : "", visible);
    if (visible != 'y' && !run_settings.nx_writer.all_views) return 0;
    const int skip_empty = run_settings.nx_writer.all_views ? 0 : 1;
    // Stays 1 only if no model entity in the scan is visible in the view. With all_views set it
    // starts at 0, so no view is dropped as empty.
    int model_invisible = skip_empty;
    if (nx_write.debug) log_debug("ignore_empty_views = %d\n", skip_empty);
    int ents = 0;
    for (int e : scan) {
      if (model_entity(slots[e]) && !is_ent_erased_in_view(slots[id].attributes, e)) model_invisible = 0;
      if (view_dependent_in(slots[e], v->number)) ++ents;
    }
    log_debug("model_invisible = %d\n", model_invisible);
    log_debug("No. of view dep ents = %d\n", ents);
    const int dwg = find_slot_by_he_id(slots, total, GCO_DRAWING, v->drawing_id);
    // The view is dropped when it shows no model entity and either has no entities of its own or
    // the run is non_assoc without pt_assoc. Entities it does have are then attached to the
    // drawing's own view; with no drawing found, nothing is done.
    if (model_invisible && (ents == 0 || (run_settings.non_assoc && !run_settings.pt_assoc))) {
      if (dwg < 0) return 0;
      nx_drafting.view_name = drawing_view_of(*static_cast<const DRAWING*>(slots[dwg].entity));
      for (int e : scan) {
        if (!view_dependent_in(slots[e], v->number) || slots[e].tg_id <= 0) continue;
        const tag_t tag = static_cast<tag_t>(slots[e].tg_id);
        const bool extra_slot = e >= block.num_ents;
        const int status = uc6402(nx_drafting.view_name.c_str(), tag);
        if (status != 0) {
          log_error(extra_slot ? "Error %d converting Extra entity %d, UG tag %d to view dependent\n"
                               : "Error %d converting gco entity %d, UG tag %d to view dependent\n",
                    status, e, slots[e].tg_id);
          run_error_flag = 1;
        } else {
          if (nx_write.debug) {
            if (extra_slot)
              log_debug("Extra gco entity %d moved to view %s\n", e, nx_drafting.view_name.c_str());
            else
              log_debug("gco entity %d, UG tag %d, moved to view %s\n", e, slots[e].tg_id, nx_drafting.view_name.c_str());
          }
          // Moved only after the conversion succeeded, so an entity that could not be attached to
          // the sheet's view keeps its coordinates.
          move_view_entity_to_drawing(block, e, id, dwg);
        }
        // The target follows the outcome: after a conversion the edits apply as for the drawing,
        // otherwise as for the view.
        wr_visattr_ug(tag, block, total, e, status == 0 ? dwg : id);
      }
      return 0;
    }
    if (model_invisible) log_debug("model_invisible reset to 0, view not deleted\n");
    log_debug("creating view '%s'\n", nx_drafting.view_name.c_str());
    int last = write_member_entity(output, slots, total, id, scale, tags);
    slots = block.gco_data;
    if (last != 0) return last;
    // Views of type 1 are only counted; the other types are placed on their drawing.
    if (v->view_type == 1)
      ++nx_drafting.view_counter;
    else
      last = add_view_to_drawing(slots, total, id);
    if (last != 0) return last;
    if (!no_hlr)
      for (int e : scan) {
        const HEntity_definition& s = slots[e];
        if (!model_entity(s) || s.tg_id <= 0 || (type_of(s) != GCO_BREPSOL && type_of(s) != GCO_OPENSOL)) continue;
        if (nx_write.debug) {
          log_debug("<DIAGS> : view %s, gco_id = %d, gco_data[%d].tg_id = %d\n", nx_drafting.view_name.c_str(), e, e, s.tg_id);
          log_debug("<DIAGS> : entity_type = %d\n", s.header->entity_type);
        }
        // One match is enough, because the hidden-line setting applies to the whole view and not
        // to the single body.
        if (check_hlr_erase_property(block, id, e, first, end) == 1) break;
      }
    for (int e : scan)
      if (model_entity(slots[e]) && slots[e].tg_id > 0) {
        // Extra slots lie beyond the range and skip the erase step, but their display edits are
        // still applied.
        if (e < end) erase_entities_in_view(block, id, e);
        wr_visattr_ug(static_cast<tag_t>(slots[e].tg_id), block, total, e, id);
      }
    for (int e : scan) {
      if (!view_dependent_in(slots[e], v->number) || slots[e].tg_id <= 0) continue;
      const tag_t tag = static_cast<tag_t>(slots[e].tg_id);
      // The view's own entities are tied to it after it has been written. A failed conversion is
      // flagged, yet the display edits are applied all the same.
      const int status = uc6402(nx_drafting.view_name.c_str(), tag);
      if (status != 0) {
        log_error("Error %d converting gco entity %d, UG tag %d to view dependent\n", status, e, slots[e].tg_id);
        run_error_flag = 1;
      }
      wr_visattr_ug(tag, block, total, e, id);
    }
    return 0;
  });
  return 0;
}

// Retrieves the drawing an entity lies on. Entities outside realm 'd' need none and answer 0 with
// drawing_index -1, so a caller must check the index before using it. Returns -1 with
// run_error_flag set when the drawing is not found or cannot be retrieved.
int open_drawing_of_entity_ug(HEntity_definition* slots, int count, int gco_id, int& drawing_index) {
  drawing_index = -1;
  const HEntity_definition& s = slots[gco_id];
  if (!s.header || s.header->realm != 'd') return 0;
  auto find = [&](int number) {
    for (int id = 0; id < count; ++id)
      if (usable(slots[id]) && type_of(slots[id]) == GCO_DRAWING &&
          static_cast<const DRAWING*>(slots[id].entity)->number == number)
        return id;
    return -1;
  };
  int dwg = find(s.header->realm_id);
  // Under qzd the realm id may be the drawing number raised by 100000, so 100003 finds drawing 3.
  // The plain number is tried first and wins.
  if (dwg < 0 && nx_write.qzd) dwg = find(s.header->realm_id - 100000);
  if (dwg < 0) {
    log_error("Error - Cannot find Drawing for Entity %d\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  const char* name = static_cast<const DRAWING*>(slots[dwg].entity)->name;
  const int status = uc6494(name ? name : "");
  if (status != 0) {
    log_error("Error %d in retrieving drawing %s\n", status, name ? name : "");
    run_error_flag = 1;
    return -1;
  }
  // Set only once NX has retrieved the drawing, so every failure leaves the index at -1.
  drawing_index = dwg;
  return 0;
}

// Needs views that already have an NX tag; those without one, or not marked visible, are skipped.
// Only model-realm dimensions, texts and hatches that were written to NX are treated.
int set_annotation_view_visibility_ug(int first, int end, GCO_block_struct& block) {
  nx_drafting.view_counter = 0;
  int last = 0;
  views_under_cap(block, first, end, [&](int id) -> int {
    HEntity_definition* slots = block.gco_data;
    // Cleared for each view, so a view without annotations does not hand on the status of the one
    // before it.
    last = 0;
    if (slots[id].header->visible != 'y' || slots[id].tg_id <= 0) return 0;
    char name[UF_OBJ_NAME_LEN + 1] = {};
    report_uf_error("UF_OBJ_ask_name", UF_OBJ_ask_name(static_cast<tag_t>(slots[id].tg_id), name));
    if (nx_write.debug) log_info("<INFO> - View tag '%d', obj name '%s'\n", slots[id].tg_id, name);
    // erase_entities_in_view takes the view's name from here, so it has to be set before the loops
    // below. The zeroed buffer leaves room for a terminator after the longest name.
    nx_drafting.view_name = name;
    auto annotation = [&](int e) {
      const int t = type_of(slots[e]);
      return usable(slots[e]) && slots[e].header->realm == 'm' && slots[e].tg_id > 0 &&
             (t == GCO_DIMENSION2 || t == GCO_TEXT || t == GCO_X_HATCH);
    };
    for (int e = first; e < end; ++e)
      if (annotation(e)) erase_entities_in_view(block, id, e);
    for (int e = first; e < end; ++e)
      if (annotation(e)) last = wr_visattr_ug(static_cast<tag_t>(slots[e].tg_id), block, block.num_ents, e, id);
    return last;
  });
  return last;
}
