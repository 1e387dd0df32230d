/*
 * Turns a dimension's datum objects into something NX can dimension, then tries the dimension on
 * them. For an angle, both datums are first made straight, the text origin is moved, and up to
 * eight pairings of tags and ends are created and compared with the GCO dimension until one
 * passes. For a radius, the datum is recognised as an arc or gets a new blanked arc made from its
 * curve. The caller's UF_DRF_object_t records are edited in place along the way, so they can
 * differ from what was passed in even when -1 comes back. Lookups by gco id go through one guarded
 * slot test, so an id of -1 is allowed for a datum or drawing.
 */
#include "nx/writer/drafting/datums/angular_datums_ug.h"

#include <cmath>
#include <cstdlib>

#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "nx/writer/drafting/datums/datum_objects_ug.h"
#include "nx/writer/drafting/datums/dim_checks_ug.h"
#include "nx/writer/geometry/curves.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool trace() { return nx_write_debug(); }

// Swaps 1 and 2. Any other modifier, 0 included, gives 1.
int other_end(int modifier) { return modifier == 1 ? 2 : 1; }

// An id of -1, an id past the end, or a slot lacking its header or entity gives null, so callers
// can pass a gco id without testing it first.
const HEntity_definition* slot_of(HEntity_definition* slots, int count, int id) {
  if (!slots || id < 0 || id >= count || !slots[id].header || !slots[id].entity) return nullptr;
  return &slots[id];
}
// 0 stands for a slot that cannot be used. A match with a GCO type code therefore also proves that
// the header and entity exist, and the later casts on slots[id] depend on that test coming first.
int type_of(HEntity_definition* slots, int count, int id) {
  const HEntity_definition* s = slot_of(slots, count, id);
  return s ? gco_dispatch_type(s->header->entity_type) : 0;
}

// The gco id of an EDGE's curve, or -1.
int edge_curve(HEntity_definition* slots, int count, int edge_id) {
  // The cast does not check the record's type. Both callers test for GCO_EDGE beforehand, and a
  // new caller must do the same.
  const HEntity_definition* s = slot_of(slots, count, edge_id);
  return s ? static_cast<const EDGE*>(s->entity)->curvid : -1;
}

// The two ends of a straight datum curve: 0, or -1 when it is not one.
int straight_ends(HEntity_definition* slots, int count, int curve_id, double tolerance, double a[3], double b[3]) {
  // a and b are written only on success, so after -1 they hold nothing usable.
  const int type = type_of(slots, count, curve_id);
  if (type == GCO_STRING) {
    // Just the first section is looked at, and its first two points become the ends of the datum
    // line.
    const STRING* s = static_cast<const STRING*>(slots[curve_id].entity);
    if (s->nsections < 1 || !s->sections || s->sections[0].npoints < 2 || !s->sections[0].points) return -1;
    const GCO_XYZ& p = s->sections[0].points[0];
    const GCO_XYZ& q = s->sections[0].points[1];
    a[0] = p.x, a[1] = p.y, a[2] = p.z;
    b[0] = q.x, b[1] = q.y, b[2] = q.z;
    return 0;
  }
  if (type == GCO_PCURVE) {
    // The line handed back here belongs to this function, so each way out of the branch frees it,
    // including the one where the straightness test fails.
    STRING* line = nullptr;
    if (pcurve_is_straight(static_cast<PCURVE*>(slots[curve_id].entity), tolerance, &line) != 0 || !line) {
      free_string(&line);
      return -1;
    }
    int rc = -1;
    if (line->nsections >= 1 && line->sections && line->sections[0].npoints >= 2) {
      const GCO_XYZ& p = line->sections[0].points[0];
      const GCO_XYZ& q = line->sections[0].points[1];
      a[0] = p.x, a[1] = p.y, a[2] = p.z;
      b[0] = q.x, b[1] = q.y, b[2] = q.z;
      rc = 0;
    }
    free_string(&line);
    return rc;
  }
  return -1;
}

void delete_dim(tag_t& tag, const char* what) {
  if (tag == NULL_TAG) return;
  // A failed deletion is reported, but the tag is cleared all the same, so the caller cannot
  // delete it twice or hand it on as a result.
  report_uf_error(what, UF_OBJ_delete_object(tag));
  tag = NULL_TAG;
}

// Makes the object a blanked line along its datum curve when it is not
// straight already: 0, or -1.
int make_straight(HEntity_definition* slots, int count, int index, int datum_id, double tolerance,
                  UF_DRF_object_t* object) {
  // Both start at 0, so if the query fails the object is treated as neither a line nor an edge,
  // and its datum curve decides.
  int type = 0, subtype = 0;
  UF_OBJ_ask_type_and_subtype(object->object_tag, &type, &subtype);
  if (trace()) {
    log_debug("<DIM_INFO> - Datum object[%d] - type = %d, subtype = %d\n", index, type, subtype);
    print_datum_object(*object);
  }
  if (type == UF_line_type) return 0;
  // For a datum that is not an edge, the datum entity itself is taken as the curve.
  int curve = datum_id;
  if (subtype == UF_solid_edge_subtype) {
    int edge_type = 0;
    report_uf_error("UF_MODL_ask_edge_type", UF_MODL_ask_edge_type(object->object_tag, &edge_type));
    if (trace())
      log_debug("<DIM_INFO> - Datum edge '%d' is of UG type '%d'\n", static_cast<int>(object->object_tag), edge_type);
    if (edge_type == UF_MODL_LINEAR_EDGE) return 0;
    // NX may hold an edge as something other than linear although its GCO curve is straight within
    // the tolerance, so the curve gets a second chance. Without an EDGE record the id becomes -1,
    // which straight_ends refuses.
    curve = type_of(slots, count, datum_id) == GCO_EDGE ? edge_curve(slots, count, datum_id) : -1;
  }
  double a[3], b[3];
  if (straight_ends(slots, count, curve, tolerance, a, b) != 0) return -1;
  UF_CURVE_line_t line = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
  tag_t made = NULL_TAG;
  if (UF_CURVE_create_line(&line, &made) != 0 || made == NULL_TAG) {
    log_error("Error attempting to create angular dimension\n");
    log_error("      datums must be lines or straight solid edges\n");
    return -1;
  }
  log_write("Line %d created for ang dim datum\n", static_cast<int>(made));
  // The helper line is needed only as something to attach to. It is blanked so that it does not
  // show in the part, and marked as blanked by the attribute.
  report_uf_error("UF_OBJ_set_blank_status", UF_OBJ_set_blank_status(made, 1));
  set_blanked_attribute(made);
  set_ent_name(made);
  // Only the tag changes. The association type and end modifier stay, and from now on the modifier
  // refers to an end of the new line.
  object->object_tag = made;
  return 0;
}

}  // namespace

double simplify_tolerance(bool* given) {
  const char* v = os_getenv("VXL_SIMPLIFY_TOL");
  if (given) *given = v != nullptr;
  // The setting is in millimetres and the result in part units: with 25.4 mm per unit, the default
  // 0.01 becomes about 0.00039. Text that is not a number gives a tolerance of 0, while *given is
  // still true.
  const double mm = v ? std::atof(v) : 0.01;
  // Units that are zero or negative count as 1, which also keeps the division below defined.
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  return mm / units;
}

void set_datum_object_pair(int pair_index, const Datum_object_pair* pairs, UF_DRF_object_t* a, UF_DRF_object_t* b) {
  // Only a negative index is caught here; the caller keeps pair_index below the number of pairs in
  // its table.
  if (!pairs || !a || !b || pair_index < 0) return;
  const int* p = pairs[pair_index];
  a->object_tag = p[0];
  a->object_assoc_modifier = p[1];
  b->object_tag = p[2];
  b->object_assoc_modifier = p[3];
  if (trace()) {
    log_debug("<DIM_INFO> - Datum tag1 %d, Mod %d\n", p[0], p[1]);
    log_debug("<DIM_INFO> - Datum tag2 %d, Mod %d\n", p[2], p[3]);
  }
}

void init_ang_dim_object_pairs(Datum_object_pair pairs[8], const UF_DRF_object_t* object0,
                               const UF_DRF_object_t* object1) {
  const int t0 = object0->object_tag, t1 = object1->object_tag;
  const int m0 = object0->object_assoc_modifier, m1 = object1->object_assoc_modifier;
  const int n0 = other_end(m0), n1 = other_end(m1);
  // Four end choices in both orders of the objects. With modifiers 1 on object 0 and 2 on object
  // 1, row 0 is (t0, 1, t1, 2), row 1 the same ends with the objects swapped, and row 4 is (t0, 2,
  // t1, 1). The rows are tried from the top, so their order decides which of several passing
  // dimensions is kept.
  const int table[8][4] = {{t0, m0, t1, m1}, {t1, m1, t0, m0}, {t0, m0, t1, n1}, {t0, n0, t1, m1},
                           {t0, n0, t1, n1}, {t1, n1, t0, m0}, {t1, n1, t0, n0}, {t1, m1, t0, n0}};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) pairs[i][j] = table[i][j];
}

int create_ang_dim_from_datums(HEntity_definition* slots, int count, DIMENSION2* dim, int drawing, int value_index,
                               double origin[3], const UF_DRF_text_t* text, const int datum_ids[2],
                               UF_DRF_object_t* object0, UF_DRF_object_t* object1, tag_t* tag) {
  // *tag is cleared before the other arguments are tested, so each later failure leaves NULL_TAG
  // there.
  if (!tag) return -1;
  *tag = NULL_TAG;
  if (!dim || !origin || !object0 || !object1 || !datum_ids) return -1;
  // The offset is the lower corner of the drawing's extents. It stays zero when the id is not a
  // DRAWING, as in the model.
  double offset[2] = {0, 0};
  if (type_of(slots, count, drawing) == GCO_DRAWING) {
    const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
    offset[0] = d->extents.min_extent.x;
    offset[1] = d->extents.min_extent.y;
  }
  bool given = false;
  const double tolerance = simplify_tolerance(&given);
  if (given) log_debug("<DIM_INFO> - User supplied curve to string tol = %f\n", tolerance);
  UF_DRF_object_t* objects[2] = {object0, object1};
  // Stops at the first datum that cannot be made straight. If that is the second one, object0 may
  // already point at its new line.
  for (int i = 0; i < 2; ++i)
    if (make_straight(slots, count, i, datum_ids[i], tolerance, objects[i]) != 0) return -1;

  // When both objects name the same end, object 0 is turned to its other end, so 1 and 1 become 2
  // and 1. For modifiers 1 and 2 the table below holds the same eight combinations either way;
  // this changes which is tried first. The change stays in the caller's object.
  if (object0->object_assoc_type == 1 && object1->object_assoc_type == 1 &&
      object0->object_assoc_modifier == object1->object_assoc_modifier) {
    if (object0->object_assoc_modifier == 2)
      object0->object_assoc_modifier = 1;
    else if (object0->object_assoc_modifier == 1)
      object0->object_assoc_modifier = 2;
    else if (trace())
      log_debug("<DIM_INFO> - object_assoc_modifier for angular dim is %d\n", object0->object_assoc_modifier);
  }

  // The move is worked out on the GCO dimension, in drawing coordinates.
  double distance = 0;
  // With an offset of (10, 20), an origin of (5, 5) is passed as (15, 25), and the same offset is
  // taken off afterwards. Both halves must stay together, or the text lands away from its place by
  // the drawing's corner.
  origin[0] += offset[0];
  origin[1] += offset[1];
  adjust_angular_text_origin(dim, origin, &distance);
  origin[0] -= offset[0];
  origin[1] -= offset[1];
  // a and b are working copies. Views and association types are set once here, and each pass of
  // the loop changes only tags and modifiers.
  UF_DRF_object_t a, b;
  UF_DRF_init_object_structure(&a);
  UF_DRF_init_object_structure(&b);
  a.object_view_tag = object0->object_view_tag;
  a.object_assoc_type = object0->object_assoc_type;
  b.object_view_tag = object1->object_view_tag;
  b.object_assoc_type = object1->object_assoc_type;
  Datum_object_pair pairs[8];
  init_ang_dim_object_pairs(pairs, object0, object1);

  // Where the GCO arrows lie on the sheet: the text's own origin less the
  // drawing offset, so that the check moves them by that offset alone.
  double gco_place[3] = {-offset[0], -offset[1], 0};
  if (dim->ntext > 0 && dim->text && dim->text[0]) {
    gco_place[0] += dim->text[0]->origin.x;
    gco_place[1] += dim->text[0]->origin.y;
  }
  const bool valued = value_index >= 0 && value_index < dim->nvals && dim->value;
  // 4 * atan(1) is pi, so a value of 3.5 radians asks for angle type 2 and one of 1.57 for type 1.
  // Without a valid value_index the type is 1.
  const int angle_type = valued && dim->value[value_index] > 4 * std::atan(1.0) ? 2 : 1;
  // Mixed means that the objects are seen through different views, or that one of them is not
  // attached with association type 1.
  const bool mixed = object0->object_view_tag != object1->object_view_tag || object0->object_assoc_type != 1 ||
                     object1->object_assoc_type != 1;
  tag_t accepted = NULL_TAG, best = NULL_TAG;
  for (int p = 0; p < 8 && accepted == NULL_TAG; ++p) {
    set_datum_object_pair(p, pairs, &a, &b);
    tag_t made = NULL_TAG;
    // A combination that NX refuses is passed over, and the next one is tried.
    if (UF_DRF_create_angular_dim(angle_type, &a, &b, text, origin, &made) != 0 || made == NULL_TAG) continue;
    const int rc = check_created_angular_dim(dim, made, gco_place);
    if (trace()) log_debug("<DIM_INFO> - return code %d from check_created_angular_dim\n", rc);
    // An earlier near miss may still be in the part, so it is deleted once a dimension passes.
    if (rc == 0) {
      accepted = made;
      delete_dim(best, "deleting incorrect ang_dim");
    } else if (mixed) {
      // With mixed objects, the first dimension that NX makes but the check rejects ends the
      // search. Everything made so far is deleted, and -1 leaves the caller to go on without this
      // dimension.
      log_debug("<DIM_INFO> - Angular dim checking failed\n");
      log_debug("<DIM_INFO> - Attempting non_assoc\n");
      delete_dim(made, "deleting incorrect angular_dim");
      delete_dim(best, "deleting incorrect ang_dim");
      return -1;
    } else if (rc == 1) {
      // Result 1 is never kept as a fallback, unlike the other non-zero results.
      delete_dim(made, "deleting incorrect angular_dim");
    } else if (best == NULL_TAG) {
      best = made;  // the first that only missed on its arc or arrows
    } else {
      delete_dim(made, "deleting incorrect ang_dim");
    }
  }
  if (accepted != NULL_TAG) {
    *tag = accepted;
    return 0;
  }
  // Both the "qzd" switch and the environment setting are needed to keep the near miss. Otherwise
  // it is deleted below, so that no rejected dimension stays in the part.
  if (best != NULL_TAG && nx_write.qzd && os_getenv("VXL_IGNORE_ANGDIM_TOL")) {
    if (trace()) log_debug("<DIM_INFO> - Accepting Angular dim ENT%d outside tol\n", static_cast<int>(best));
    *tag = best;
    return 0;
  }
  delete_dim(best, "deleting incorrect ang_dim");
  return -1;
}

int ensure_object_is_arc(HEntity_definition* slots, int count, int datum_id, int drawing, UF_DRF_object_t* object) {
  if (!object) return -1;
  char name[UF_OBJ_NAME_LEN + 1];
  int length = 0;
  get_object_name(object->object_tag, name, &length);
  // An object without a name gets its "ENT" name here, whatever comes of the arc test.
  if (length == 0) {
    set_ent_name(object->object_tag);
    if (trace()) log_debug("<DIM_INFO> - Object tag[0] has name 'ENT%d'\n", static_cast<int>(object->object_tag));
  } else if (trace()) {
    log_debug("<DIM_INFO> - Object tag '%d' has name '%s'\n", static_cast<int>(object->object_tag), name);
  }
  // Everything in this block feeds the trace; no result in it changes the object or the return
  // value.
  if (trace()) {
    int type = 0, subtype = 0;
    logical displayable = false;
    if (UF_OBJ_ask_type_and_subtype(object->object_tag, &type, &subtype) == 0 &&
        UF_OBJ_is_type_displayable(type, &displayable) == 0 && displayable) {
      UF_OBJ_disp_props_t props{};
      if (UF_OBJ_ask_display_properties(object->object_tag, &props) == 0)
        log_debug("<DIM_INFO> - object has font '%d', blank_status '%d'\n", props.font, props.blank_status);
    }
    int n = 0;
    UF_VIEW_vde_data_t* vde = nullptr;
    if (report_uf_error("UF_VIEW_ask_vde_data", UF_VIEW_ask_vde_data(object->object_tag, &n, &vde)) == 0) {
      for (int i = 0; i < n; ++i) {
        log_debug("<DIM_INFO> - vde_data.view tag = '%d, font = %d\n", static_cast<int>(vde[i].view_tag), vde[i].font);
        if (vde[i].view_tag == object->object_view_tag)
          log_debug("<DIM_INFO> - object has vde data in view, font = %d\n", vde[i].font);
      }
    }
    // The list was allocated by NX, so it goes back through UF_free.
    if (vde) UF_free(vde);
  }

  const int datum_type = type_of(slots, count, datum_id);
  // A conic datum is accepted as it stands, and its object is left untouched.
  if (datum_type == GCO_CONIC) return 0;
  int curve = datum_id;
  if (datum_type == GCO_EDGE) {
    int edge_type = 0;
    report_uf_error("UF_MODL_ask_edge_type", UF_MODL_ask_edge_type(object->object_tag, &edge_type));
    if (trace())
      log_debug("<DIM_INFO> - Datum edge '%d' is of UG type '%d'\n", static_cast<int>(object->object_tag), edge_type);
    if (edge_type == UF_MODL_CIRCULAR_EDGE) {
      object->object_assoc_type = 2;
      object->object_assoc_modifier = 0;  // an arc's centre takes no end
      return 0;
    }
    curve = edge_curve(slots, count, datum_id);
  }
  const int curve_type = type_of(slots, count, curve);
  CONIC* arc = nullptr;
  CONIC* converted = nullptr;
  // Reached only through an edge, since a conic datum has already returned. arc then points into
  // the slot's own record.
  if (curve_type == GCO_CONIC) {
    arc = static_cast<CONIC*>(slots[curve].entity);
  } else if (curve_type == GCO_PCURVE) {
    if (trace())
      log_debug("<DIM_INFO> - pcurve %d is realm %c, id %d\n", curve, slots[curve].header->realm,
                slots[curve].header->realm_id);
    bool given = false;
    const double tolerance = simplify_tolerance(&given);
    if (given) log_debug("<DIM_INFO> - User supplied curve to arc tol = %f\n", tolerance);
    if (pcurve_to_arc(static_cast<PCURVE*>(slots[curve].entity), tolerance, &converted) != 0 || !converted) {
      log_debug("<DIM_INFO> - Unable to convert pcurve to arc for radial dim\n");
      return -1;
    }
    arc = converted;
  } else {
    return -1;
  }

  int status = 0;
  tag_t made = NULL_TAG;
  // A curve of realm 'm' needs its arc in model space, so the display state is switched before the
  // arc is made and the drawing is brought back afterwards. Curves of other realms get their arc
  // in whatever state is current.
  if (slots[curve].header->realm == 'm') {
    report_uf_error("UF_DRAW_set_display_state to model", UF_DRAW_set_display_state(1));
    status = create_ug_arc(arc, made);
    if (status == 0 && made != NULL_TAG) {
      set_ent_name(made);
      const int irc = UF_OBJ_set_blank_status(made, 1);
      if (trace()) log_debug("<DIAGS> - Arc created in model realm (tag %d), blank_status irc = %d\n",
                             static_cast<int>(made), irc);
      set_blanked_attribute(made);
    }
    if (type_of(slots, count, drawing) == GCO_DRAWING) {
      report_uf_error("UF_DRAW_set_display_state to draw", UF_DRAW_set_display_state(2));
      // This replaces the status of the arc creation. A failed creation is still noticed below if
      // made is NULL_TAG.
      status = restore_datum_drawing(slots, drawing, "ensure_object_is_arc");
    }
  } else {
    status = create_ug_arc(arc, made);
    if (status == 0 && made != NULL_TAG) {
      set_ent_name(made);
      UF_OBJ_set_blank_status(made, 1);
      const char* drawing_name = "";
      if (type_of(slots, count, drawing) == GCO_DRAWING) {
        const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
        if (d->name) drawing_name = d->name;
      }
      if (trace()) log_debug("<DIAGS> - Arc created (tag %d) in draw realm '%s'\n", static_cast<int>(made),
                             drawing_name);
      set_blanked_attribute(made);
    }
  }
  if (made != NULL_TAG && status == 0) {
    object->object_tag = made;
    object->object_assoc_type = 2;
    object->object_assoc_modifier = 0;
    // The slot now records the arc as the NX object of this curve, in place of the tag it held.
    slots[curve].tg_id = made;
  } else if (status == 0) {
    status = -1;  // no arc came of it
  }
  // Only the arc converted from a pcurve is owned here; one taken from a slot belongs to that slot
  // and must not be freed.
  free_conic(&converted);
  return status;
}
