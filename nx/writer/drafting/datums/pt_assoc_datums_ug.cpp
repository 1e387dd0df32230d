/*
 * Turns the datums of a gco dimension into the UF_DRF_object_t records that tie an NX dimension to
 * geometry. get_datum_type classifies the dimension, and the create functions fill the records for
 * point, perpendicular, ordinate and line cases, sharing the lookups and evaluations in Builder.
 * The usual path is to get the sheet view, choose the drawing view the dimension belongs to,
 * evaluate or read each point, map drawing positions through that view into the model, and make a
 * datum there. The general point builders drop back to create_datum_dwg_points, which stays on the
 * sheet, when no view fits. Records are appended to objects, with *nobjects counting those already
 * filled.
 */
#include "nx/writer/drafting/datums/pt_assoc_datums_ug.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "model_ops/dimension_queries.h"
#include "nx/writer/drafting/datums/dimension_datums.h"
#include "nx/writer/drafting/datums/datum_objects_ug.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drawing_points.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Types 1 and 2 are handled alike, as points. Type 3 matters as the third datum of a perpendicular
// dimension, and type 5 is accepted by the ordinate builder alone, with dim_point -1.
enum { datum_tangent = 1, datum_point = 2, datum_line = 3, datum_arc = 5 };

bool trace() { return nx_write_debug(); }

// A slot lacking its header or its entity counts as GCO_UNKNOWN, so a caller that has matched a
// type may cast the entity pointer without testing it for null.
int type_of(const HEntity_definition& s) {
  return s.header && s.entity ? gco_dispatch_type(s.header->entity_type) : GCO_UNKNOWN;
}

// A negative id, as view_by_number returns when nothing matches, gives null. There is no upper
// check, so id must lie inside the block.
const VIEW* view_of(const HEntity_definition* slots, int id) {
  return id >= 0 && type_of(slots[id]) == GCO_VIEW ? static_cast<const VIEW*>(slots[id].entity) : nullptr;
}

const char* view_name(const HEntity_definition* slots, int id) {
  const VIEW* v = view_of(slots, id);
  return v && v->name ? v->name : "";
}

const char* drawing_name(const HEntity_definition* slots, int drawing) {
  const auto* d = drawing >= 0 ? static_cast<const DRAWING*>(slots[drawing].entity) : nullptr;
  return d && d->name ? d->name : "";
}

bool is_point_datum(const Gco_dim_datum* d) { return d->type == datum_tangent || d->type == datum_point; }

// The parameter a datum's dim_point stands for.
double param_of(const Gco_dim_datum* d) {
  // dim_point 1 and 2 are the two ends of the normalised range, 0.0 and 1.0. The -1.0 is a marker
  // and not a parameter: param_point turns it into a conic's vertex, or into parameter 0 on
  // another curve. Other values leave the parameter to datum_point_param.
  switch (d->dim_point) {
    case 1: return 0.0;
    case 2: return 1.0;
    case -1: return -1.0;
    default: return datum_point_param(d);
  }
}

// One builder's call: its inputs and the objects it fills.
struct Builder {
  HEntity_definition* slots;
  int count;
  // Slot of the drawing, or -1 when the builder works on a sheet view it was handed.
  int drawing;
  DIMENSION2* dim;
  // Slot ids of the candidate views, in the order in which the searches try them.
  const int* view_ids;
  int nviews;
  // The caller's array, which must have room for kDatumObjects records. Builders append after the
  // *nobjects records already there.
  UF_DRF_object_t* objects;
  int* nobjects;
  const char* name;
  // param_point may change this to 0, and the change lasts for the later datums of the same
  // builder.
  int mode = 1;  // curve evaluation: 1 normalised, 0 natural
  // Set by ask_sheet, or directly by create_datum_dwg_points; it must be set before
  // drawing_position or any other use of the sheet view.
  tag_t sheet = NULL_TAG;

  GCO_block_struct block() const { return GCO_block_struct{slots, count, count, 0}; }

  // The sheet view with the work view trace: 0, or -1.
  int ask_sheet() {
    // The failure is passed on because the sheet tag goes into the records of datums that have no
    // view of their own.
    if (ask_drawing_sheet_view(drawing_name(slots, drawing), &sheet) != 0) return -1;
    tag_t work = NULL_TAG;
    UF_VIEW_ask_work_view(&work);
    if (trace())
      log_debug("Drawing '%s', tag %d, current work view %d\n", drawing_name(slots, drawing),
                drawing >= 0 ? slots[drawing].tg_id : -1, static_cast<int>(work));
    return 0;
  }

  // The first listed VIEW of that number, or -1.
  int view_by_number(int number) const {
    // The number compared is the VIEW's own, which datums and dimensions refer to as picture; the
    // result is a slot id. With two views of the same number the earlier in view_ids wins.
    for (int i = 0; i < nviews; ++i) {
      const VIEW* v = view_of(slots, view_ids[i]);
      if (v && v->number == number) return view_ids[i];
    }
    return -1;
  }

  tag_t view_tag(int view) const { return view >= 0 ? slots[view].tg_id : NULL_TAG; }

  // The next object, or null (with the debug line) when the three are used.
  UF_DRF_object_t* next(int datum) {
    // The slot is not claimed here. Callers raise *nobjects after filling the record, so a datum
    // that fails leaves its slot out of the count.
    if (*nobjects < kDatumObjects) return &objects[*nobjects];
    log_debug("<DIM_INFO> - Datum %d ignored, no room for more than %d datum objects\n", datum, kDatumObjects);
    return nullptr;
  }

  // The slot of a datum's entity: the gco id, -1 when none; -2 (reported)
  // for a datum with an entity that is not there.
  int find_entity(const Gco_dim_datum* d) const {
    // The two negative results differ: -1 means the datum names no entity, while -2 means it names
    // one that the block lacks. Most callers have already dealt with he_id -1 and reject any
    // negative, but the perpendicular builder goes on with a drawing position on -1.
    const int found = datum_entity_slot(slots, count, d->he_id);
    if (found >= 0 && trace())
      log_debug("<DIM_INFO> - Datum heid '%d is gco id '%d', realm '%c'\n", d->he_id, found,
                slots[found].header ? slots[found].header->realm : ' ');
    if (found < 0 && d->he_id != -1) {
      log_debug("<DIM_INFO> - Error - Unable to find datum he_id %d\n", d->he_id);
      return -2;
    }
    return found;
  }

  // The point of an entity at a parameter: 0 or -1 (reported).
  int param_point(int id, double param, bool edge_curve, bool vertex_point, bool natural_retry, double out[3]) {
    // Points, and vertices when vertex_point is set, have coordinates of their own, so param is
    // ignored for them. Anything else is evaluated as a curve. The result is in the entity's own
    // space, so the caller must map it when the entity is not in the model.
    const int type = type_of(slots[id]);
    if (type == GCO_POINT) {
      const auto* p = static_cast<const POINT*>(slots[id].entity);
      out[0] = p->x, out[1] = p->y, out[2] = p->z;
    } else if (type == GCO_VERTEX && vertex_point) {
      const auto* v = static_cast<const VERTEX*>(slots[id].entity);
      out[0] = v->org[0], out[1] = v->org[1], out[2] = v->org[2];
    } else {
      int curve = id;
      // An edge carries no geometry itself; its curvid is the slot of the curve to evaluate. That
      // id comes from the data, hence the range tests before each use of curve.
      if (edge_curve && type == GCO_EDGE) curve = static_cast<const EDGE*>(slots[id].entity)->curvid;
      // The conic's vertex is stored in the conic's own axes, so it is multiplied by the
      // orientation matrix to get the point.
      if (param == -1.0 && curve >= 0 && curve < count && type_of(slots[curve]) == GCO_CONIC) {
        const auto* c = static_cast<const CONIC*>(slots[curve].entity);
        const double v[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
        if (UF_MTX3_vec_multiply(v, &c->orient[0][0], out) != 0) {
          log_debug("<DIM_INFO> - Error - Unable to eval_gco_curve at param point '%f'\n", param);
          return -1;
        }
      } else {
        // No curve takes the marker as a parameter, so a curve that is not a conic uses its start.
        if (param == -1.0) param = 0.0;
        GCO_block_struct b = block();
        int status = curve >= 0 && curve < count ? eval_gco_curve(&b, curve, 1, &param, mode, out) : -1;
        // A parameter above 1 lies outside the normalised range and may be a natural one. For
        // example, 2.5 that fails with mode 1 is tried again with mode 0. A failure at 0.5 is not
        // retried.
        if (status != 0 && param > 1 && natural_retry && mode != 0 && curve >= 0 && curve < count) {
          mode = 0;
          status = eval_gco_curve(&b, curve, 1, &param, mode, out);
        }
        if (status != 0) {
          log_debug("<DIM_INFO> - Error - Unable to eval_gco_curve at param point '%f'\n", param);
          return -1;
        }
      }
    }
    if (trace()) log_debug("<DIM_INFO> - Param '%f', Point (%f %f %f)\n", param, out[0], out[1], out[2]);
    return 0;
  }

  // A model datum point at the drawing or model point, seen through the
  // view: the restore step's status.
  int model_point(double p[3], bool map, int view, UF_DRF_object_t* o) {
    // The mapping overwrites p, so a caller that also needs the drawing position must copy it
    // first. Pass map as false for a point that is already in model coordinates.
    if (map) draw_point_to_model(slots, view, p);
    const int status = create_model_datum_point(slots, drawing, p, o, name);
    o->object_view_tag = view_tag(view);
    return status;
  }

  // The bare drawing position of a datum without entity on the sheet: 0,
  // or -1 with the warning when it is not set.
  int drawing_position(const Gco_dim_datum* d, UF_DRF_object_t* o) {
    // Without an entity the drawing position is all that locates the datum, so an unset one is an
    // error and not a point at 0, 0.
    if (datum_dwg_pos_unset(d)) {
      log_debug("<DIM_INFO> - Warning - datum he_id = -1, but dwg pos not set\n");
      return -1;
    }
    double p[3] = {0, 0, 0};
    datum_dwg_pos(d, &p[0], &p[1]);
    // The tag stays NULL_TAG if the sheet point cannot be made. The call still succeeds, since the
    // record holds the position in assoc_dwg_pos.
    o->object_tag = NULL_TAG;
    o->object_assoc_type = 5;
    o->object_view_tag = sheet;
    o->assoc_dwg_pos[0] = p[0];
    o->assoc_dwg_pos[1] = p[1];
    const tag_t t = create_sheet_datum_point(p, true);
    if (t != NULL_TAG) o->object_tag = t;
    return 0;
  }

  // Ties the record to the entity itself, with no datum point made. The slot's tg_id must
  // therefore already hold the entity's NX tag.
  void attach(int id, tag_t view, int modifier, UF_DRF_object_t* o) const {
    o->object_tag = slots[id].tg_id;
    o->object_assoc_type = 1;
    o->object_assoc_modifier = modifier;
    o->object_view_tag = view;
  }

  // Stands in for the modifier when dim_point is 0 and so names no end: the first record gets 1
  // and the following ones 2. It reads *nobjects, so it must be called before the count is raised.
  int first_or_later() const { return *nobjects == 0 ? 1 : 2; }
};

// Model entities give points already in model space; the builders map the points of all others
// through the view.
bool in_model(const HEntity_definition& s) { return s.header && s.header->realm == 'm'; }

}  // namespace

// Returns 1 for a line datum (type 3) whose NX object is neither a point nor a circle, else 0. A
// null tag or a failed query also gives 0, so 0 does not prove that the object was looked at. For
// a null tag *type is 0.
int check_perp_first_object(int datum_type, tag_t object, int* type) {
  *type = 0;
  if (object == NULL_TAG) {
    log_info("Error - datum object tag is NULL_TAG\n");
    return 0;
  }
  int subtype = 0;
  if (UF_OBJ_ask_type_and_subtype(object, type, &subtype) != 0) return 0;
  if (trace()) log_debug("<DIM_INFO> - datum is object type is %d, %d\n", *type, subtype);
  return datum_type == 3 && *type != UF_point_type && *type != UF_circle_type ? 1 : 0;
}

// Returns 1 when the string runs at right angles to the dimension's angle, 0 when it does not or
// is not a single straight segment, and -1 when mapping or the direction fails.
int check_datum_string_perp(HEntity_definition* slots, int count, int dim_id, int string_id) {
  const auto* dim = static_cast<const DIMENSION2*>(slots[dim_id].entity);
  const auto* s = static_cast<const STRING*>(slots[string_id].entity);
  // Only one section of exactly two points has a single direction to compare.
  if (!dim || !s || s->nsections != 1 || !s->sections || s->sections[0].npoints != 2) return 0;
  STRING* mapped = nullptr;
  const STRING* line = s;
  // dim_angle is compared in the plane of the view, so the ends of a model string are first
  // projected through the dimension's view. The comparison then uses a temporary string made from
  // the projected ends.
  if (in_model(slots[string_id])) {
    const GCO_XYZ* q = s->sections[0].points;
    double a[3] = {q[0].x, q[0].y, q[0].z}, b[3] = {q[1].x, q[1].y, q[1].z};
    if (trace()) {
      log_debug("<DIM_INFO> - Mapping Model datum string ends thru view pic %d\n", dim->picture_number);
      log_debug("<DIM_INFO> - Model datum string ends (%f %f %f) (%f %f %f)\n", a[0], a[1], a[2], b[0], b[1], b[2]);
    }
    if (model_point_to_view(slots, count, dim->picture_number, a) != 0 ||
        model_point_to_view(slots, count, dim->picture_number, b) != 0)
      return -1;
    if (trace())
      log_debug("<DIM_INFO> - Mapped datum string ends (%f %f %f) (%f %f %f)\n", a[0], a[1], a[2], b[0], b[1], b[2]);
    mapped = create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
    if (!mapped) return -1;
    line = mapped;
  }
  double ends[6], dir[3];
  const int status = string_line_direction(line, ends, dir);
  // Freed before the status test so that the failure return does not leak the temporary string.
  // The block's own string is never passed here.
  free_string(&mapped);
  if (status != 0) return -1;
  // Four times atan(1) is pi, so this turns degrees into radians. The next line takes the dot
  // product of the string's direction and the dimension's: a string along (1, 0) with dim_angle 90
  // gives about 0 and returns 1, while dim_angle 0 gives 1 and returns 0.
  const double a = dim->dim_angle * 4.0 * std::atan(1.0) / 180.0;
  return std::fabs(dir[0] * std::cos(a) + dir[1] * std::sin(a)) < 0.0001 ? 1 : 0;
}

// Returns 0 for a dimension not handled, 1 for the general case, 2 for dim_type 2, 3 for a point
// measured square to a line or face, 4 for three datums not shown to be perpendicular, and 5 for
// dim_type 8. An edge and face pair given edge first also yields 5, so dim_type is needed to tell
// those two apart.
int get_datum_type(HEntity_definition* slots, int count, int dim_id) {
  const auto* d = static_cast<const DIMENSION2*>(slots[dim_id].entity);
  int result = 1;
  if (!d) {
    result = 0;
  } else if (d->dim_type == 2) {
    result = 2;
  } else if (d->dim_type == 8) {
    result = 5;
  } else if (d->dim_type != 0 || d->sub_type < 0 || d->sub_type > 5) {
    result = 0;
  } else if (d->sub_type == 3 && d->ndatum == 3) {
    // Starts as 4 and becomes 3 only if the third datum is a line that repeats the entity of one
    // of the first two and is a string perpendicular to the dimension. A failed check, -1, leaves
    // 4.
    result = 4;
    const Gco_dim_datum* third = d->datum[2];
    if (third->type == datum_line && (third->he_id == d->datum[0]->he_id || third->he_id == d->datum[1]->he_id)) {
      const int found = datum_entity_slot(slots, count, third->he_id);
      if (found >= 0 && type_of(slots[found]) != GCO_STRING)
        log_debug("<DIM_INFO> - Line datum (gco id %d) is type '%d', not a string\n", found, type_of(slots[found]));
      else if (found >= 0 && check_datum_string_perp(slots, count, dim_id, found) == 1)
        result = 3;
    }
  } else if (d->sub_type == 3 && d->ndatum == 2) {
    // The datums' he_ids are taken as gco ids; one outside the block
    // matches nothing.
    int first = d->datum[0]->he_id, second = d->datum[1]->he_id;
    // Follows the edge through the swap below, because dim_point must be read from the edge's
    // datum and not the face's.
    const Gco_dim_datum* edge_datum = d->datum[1];
    int offset = 0;
    auto type_at = [&](int id) { return id >= 0 && id < count ? type_of(slots[id]) : GCO_UNKNOWN; };
    // Puts the face first so that one test serves both orders. offset remembers the swap, turning
    // the result 3 into 5.
    if (type_at(first) == GCO_EDGE && d->datum[0]->dim_point > 0 && type_at(second) == GCO_FACE) {
      std::swap(first, second);
      offset = 2;
      edge_datum = d->datum[0];
    }
    if (type_at(second) == GCO_EDGE && edge_datum->dim_point > 0 && type_at(first) == GCO_FACE) {
      GCO_block_struct block{slots, count, count, 0};
      double ends[6];
      const auto* edge = static_cast<const EDGE*>(slots[second].entity);
      const auto* face = static_cast<const FACE*>(slots[first].entity);
      // If the ends cannot be evaluated the result stays 1, the general case.
      if (eval_gco_curve_ends(&block, edge->curvid, ends) == 0) {
        // ends holds start and end as six numbers in a row; dim_point 1 picks the first three, and
        // a higher value the last three.
        const double* end = edge_datum->dim_point == 1 ? ends : ends + 3;
        double eval[9] = {}, uv[2] = {};
        if (surface_point_to_uv(end, &block, face->surfid, 0.01, 0, 0, eval, uv) == 0 && d->nvals > 0 && d->value) {
          // Compares the distance from the edge's end to its point on the surface with the stated
          // value. For an end at (0, 0, 5) over the plane z = 0 the gap is 5: a value of 5.0004
          // matches and gives 3, or 5 after a swap, while 5.002 leaves 1.
          const double gap = std::sqrt((eval[0] - end[0]) * (eval[0] - end[0]) + (eval[1] - end[1]) * (eval[1] - end[1]) +
                                       (eval[2] - end[2]) * (eval[2] - end[2]));
          if (std::fabs(gap - d->value[0]) < 0.001) result = 3 + offset;
        }
      }
    }
  }
  if (trace()) log_debug("<DIM_INFO> - Datum type '%d' returned\n", result);
  return result;
}

// Works wholly on the sheet: positions are used as drawing coordinates and no view mapping is
// done. On -1 the records completed before the failing datum remain counted in *nobjects.
int create_datum_dwg_points(HEntity_definition* slots, int count, tag_t sheet_view, DIMENSION2* dim,
                            UF_DRF_object_t* objects, int* nobjects) {
  Builder b{slots, count, -1, dim, nullptr, 0, objects, nobjects, "create_datum_dwg_points"};
  b.sheet = sheet_view;
  int status = 0;
  for (int i = 0; i < dim->ndatum; ++i) {
    const Gco_dim_datum* d = dim->datum[i];
    if (!is_point_datum(d)) {
      log_debug("<DIM_INFO> - Datum %d ignored, type %d, dim_point %d\n", i, d->type, d->dim_point);
      continue;
    }
    UF_DRF_object_t* o = b.next(i);
    if (!o) continue;
    if (d->he_id == -1) {
      if (b.drawing_position(d, o) != 0) return -1;
    } else {
      const int id = b.find_entity(d);
      if (id < 0) return -1;
      // These values can be expressed as a modifier on the entity itself, so no point is made: 1
      // and 2 pass through unchanged, and 0 becomes 1 or 2 by the record's place.
      if (d->dim_point >= 0 && d->dim_point <= 2) {
        b.attach(id, sheet_view, d->dim_point == 0 ? b.first_or_later() : d->dim_point, o);
      } else {
        // A position along the curve has no such modifier, so it is evaluated and stored as a bare
        // drawing position, with a sheet point when one can be made.
        double p[3];
        if (b.param_point(id, param_of(d), false, false, true, p) != 0) return -1;
        o->object_tag = NULL_TAG;
        const tag_t t = create_sheet_datum_point(p, false);
        if (t != NULL_TAG) o->object_tag = t;
        o->object_assoc_type = 5;
        o->object_view_tag = sheet_view;
        o->assoc_dwg_pos[0] = p[0];
        o->assoc_dwg_pos[1] = p[1];
      }
    }
    ++*nobjects;
  }
  return status;
}

// Used when a datum lies at a curve parameter. Each record is made through a view taken from its
// datum's picture or from the dimension's picture_number.
int create_datum_param_points(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim,
                              const int* view_ids, int nviews, UF_DRF_object_t* objects, int* nobjects) {
  Builder b{slots, count, drawing, dim, view_ids, nviews, objects, nobjects, "create_datum_param_points"};
  if (b.ask_sheet() != 0) return -1;
  if (nviews == 0) return create_datum_dwg_points(slots, count, b.sheet, dim, objects, nobjects);
  int views[kDatumObjects] = {-1, -1, -1};
  // The dimension's own view is the default for all the slots; the datums' pictures then replace
  // it.
  if (const int v = b.view_by_number(dim->picture_number); v >= 0) {
    for (int& s : views) s = v;
    if (trace()) log_debug("<DIAGS> - matching view gco id %d, view name '%s'\n", v, view_name(slots, v));
  }
  // slot advances only for datums that name a picture, so the views are packed to the front. With
  // pictures 0 and 7, view 7 goes into views[0] and views[1] keeps the default. A picture that
  // matches no view writes -1 over the default.
  int slot = 0;
  for (int i = 0; i < dim->ndatum; ++i) {
    if (dim->datum[i]->picture == 0) continue;
    if (slot >= kDatumObjects) {
      log_debug("<DIM_INFO> - Datum %d view ignored, no room for more than %d view slots\n", i, kDatumObjects);
      continue;
    }
    views[slot++] = b.view_by_number(dim->datum[i]->picture);
  }
  if (views[0] < 0 && views[1] < 0) {
    log_debug("<DIM_INFO> - Unable to find dim view - assuming draw view\n");
    return create_datum_dwg_points(slots, count, b.sheet, dim, objects, nobjects);
  }
  // One view is enough: a missing one of the first two borrows the other. The test above has ruled
  // out both being missing.
  if (views[0] < 0) views[0] = views[1];
  if (views[1] < 0) views[1] = views[0];
  int status = 0;
  for (int i = 0; i < dim->ndatum; ++i) {
    const Gco_dim_datum* d = dim->datum[i];
    if (!is_point_datum(d)) {
      log_debug("<DIM_INFO> - Datum %d ignored, type %d, dim_point %d\n", i, d->type, d->dim_point);
      continue;
    }
    UF_DRF_object_t* o = b.next(i);
    if (!o) continue;
    // Indexed by the number of records filled, not by i, so a skipped datum does not use up a
    // view.
    const int view = views[*nobjects];
    if (d->he_id == -1) {
      if (b.drawing_position(d, o) != 0) return -1;
    } else {
      const int id = b.find_entity(d);
      if (id < 0) return -1;
      if (d->dim_point == 0) {
        b.attach(id, b.view_tag(view), b.first_or_later(), o);
      } else {
        double p[3];
        if (b.param_point(id, param_of(d), true, true, true, p) != 0) return -1;
        // Mapped only when the entity is not in the model, since a model curve evaluates to model
        // coordinates already.
        status = b.model_point(p, !in_model(slots[id]), view, o);
      }
    }
    ++*nobjects;
  }
  return status;
}

// Ignores the datums' entities and takes the two measured points from the drawn extension lines,
// or failing those from the arrows. It then makes model points at those positions through the view
// that contains both.
int create_datum_points(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim, const int* view_ids,
                        int nviews, UF_DRF_object_t* objects, int* nobjects) {
  // A dim_point outside -1 to 2, say 5, stands for a curve parameter, which the drawn graphics
  // cannot supply, so the whole dimension goes to the parameter builder.
  for (int i = 0; i < dim->ndatum; ++i)
    if (dim->datum[i]->dim_point < -1 || dim->datum[i]->dim_point > 2)
      return create_datum_param_points(slots, count, drawing, dim, view_ids, nviews, objects, nobjects);
  Builder b{slots, count, drawing, dim, view_ids, nviews, objects, nobjects, "create_datum_points"};
  int datum_view = -1;
  // The datums can vote for a view only if they all name the same picture; with no datums there is
  // no vote.
  bool same = dim->ndatum > 0;
  for (int i = 1; i < dim->ndatum; ++i) same = same && dim->datum[i]->picture == dim->datum[0]->picture;
  if (same) {
    datum_view = b.view_by_number(dim->datum[0]->picture);
    if (datum_view >= 0 && trace())
      log_debug("<DIAGS> - datum view gco id %d, view name '%s'\n", datum_view, view_name(slots, datum_view));
  }
  if (b.ask_sheet() != 0) return -1;
  if (nviews == 0) return create_datum_dwg_points(slots, count, b.sheet, dim, objects, nobjects);
  int ext = 0, arrows = 0;
  count_ext_lines_and_arrows(dim, &ext, &arrows);
  double pts[2][3] = {};
  int view = -1;
  auto holds_both = [&](int v) {
    return view_holds_point(slots, v, pts[0][0], pts[0][1]) && view_holds_point(slots, v, pts[1][0], pts[1][1]);
  };
  if (ext == 2) {
    // Two entries are indexed below, which relies on count_ext_lines_and_arrows having counted
    // these same graphics as extension lines.
    std::vector<Gco_line2d*> lines;
    for (int k = 0; k < dim->ngraphics; ++k)
      if (dim->graphics[k] && dim->graphics[k]->type == 1 && dim->graphics[k]->sub_type == 0)
        lines.push_back(&dim->graphics[k]->dim_graphics.dim_line);
    if (run_settings.pt_assoc) {
      // Along-coordinates of the vertical (y) or horizontal (x) lines.
      int kind[2] = {0, 0};
      // A line is 1 when vertical, 2 when horizontal and 0 when slanted. Flipping is considered
      // only when both have the same nonzero kind, since their ends are compared along that one
      // axis.
      for (int k = 0; k < 2; ++k) {
        const Gco_line2d& l = *lines[k];
        if (std::fabs(l.start.x - l.end.x) < 0.001) kind[k] = 1;
        else if (std::fabs(l.start.y - l.end.y) < 0.001) kind[k] = 2;
      }
      if (kind[0] != 0 && kind[0] == kind[1]) {
        auto along = [&](const Gco_xy& p) { return kind[0] == 1 ? p.y : p.x; };
        const double s1 = along(lines[0]->start), s2 = along(lines[1]->start);
        const double e1 = along(lines[0]->end), e2 = along(lines[1]->end);
        // Ends that nearly line up are taken as the dimension line's side, and the measured points
        // must be the starts. Vertical lines from y 10 to 2 and from y 10 to 5 have lengths 8 and
        // 5, and their starts are 0 apart against 3 for the ends, so both are swapped and start at
        // 2 and 5. Lines of equal length give no clue and stay as they are.
        if (std::fabs(std::fabs(e1 - s1) - std::fabs(e2 - s2)) > 0.001 && std::fabs(s1 - s2) < std::fabs(e1 - e2)) {
          for (Gco_line2d* l : lines) std::swap(l->start, l->end);
          log_debug("DEBUG : Flipping extension line start/end points\n");
        }
      }
    }
    for (int k = 0; k < 2; ++k) pts[k][0] = lines[k]->start.x, pts[k][1] = lines[k]->start.y, pts[k][2] = 0;
    // The view named by the datums wins if it holds both points. Otherwise all views are searched,
    // and where views overlap the smallest one holding both is taken.
    if (datum_view >= 0 && holds_both(datum_view)) {
      view = datum_view;
      if (trace()) log_debug("<DIAGS> - matching datum view gco id %d, view name '%s'\n", view, view_name(slots, view));
    } else {
      std::vector<int> candidates;
      for (int i = 0; i < nviews; ++i)
        if (holds_both(view_ids[i])) {
          candidates.push_back(view_ids[i]);
          if (trace())
            log_debug("<DIAGS> - matching view gco id %d, view name '%s'\n", view_ids[i], view_name(slots, view_ids[i]));
        }
      if (candidates.size() == 1) view = candidates[0];
      else if (candidates.size() > 1) view = select_smallest_view(slots, candidates.data(), static_cast<int>(candidates.size()));
    }
  }
  // Reached also when there were two extension lines but no view held both starts. The arrow
  // positions then replace pts, and the first view holding both is used without comparing sizes.
  if (view < 0 && arrows == 2) {
    int k = 0;
    for (int s = 0; s < dim->nsymbols && k < 2; ++s)
      if (dim->term_symbols[s] && dim->term_symbols[s]->type == 1) {
        pts[k][0] = dim->term_symbols[s]->position.x, pts[k][1] = dim->term_symbols[s]->position.y, pts[k][2] = 0;
        ++k;
      }
    if (datum_view >= 0 && holds_both(datum_view)) view = datum_view;
    for (int i = 0; i < nviews && view < 0; ++i)
      if (holds_both(view_ids[i])) view = view_ids[i];
  }
  if (view < 0) {
    log_debug("<DIM_INFO> - Unable to find view for extension line/arrow pos - assuming draw view\n");
    return create_datum_dwg_points(slots, count, b.sheet, dim, objects, nobjects);
  }
  int status = 0;
  for (auto& p : pts) {
    UF_DRF_object_t* o = b.next(*nobjects);
    if (!o) break;
    // The drawing position is recorded before model_point is called, because that call overwrites
    // p with model coordinates.
    o->object_tag = NULL_TAG;
    o->object_assoc_type = 5;
    o->assoc_dwg_pos[0] = p[0];
    o->assoc_dwg_pos[1] = p[1];
    o->object_assoc_modifier = 0;
    status = b.model_point(p, true, view, o);
    ++*nobjects;
  }
  return status;
}

// Fills exactly two records, the line first and the measured point second. The count is raised
// only after both are done, so a failure leaves *nobjects unchanged.
int create_datums_for_perp_dim(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim,
                               const int* view_ids, int nviews, UF_DRF_object_t* objects, int* nobjects) {
  if (dim->ndatum != 3) {
    log_debug("<DIM_INFO> - Error - 3 datums required for perp dim datum creation\n");
    return -1;
  }
  Builder b{slots, count, drawing, dim, view_ids, nviews, objects, nobjects, "create_datums_for_perp_dim"};
  if (b.ask_sheet() != 0) return -1;
  // Room for both is checked here because the records are addressed directly below and not through
  // next.
  if (*nobjects + 2 > kDatumObjects) {
    log_debug("<DIM_INFO> - Datums ignored, no room for more than %d datum objects\n", kDatumObjects);
    return -1;
  }
  int view = b.view_by_number(dim->picture_number);
  if (view >= 0) {
    if (trace()) log_debug("<DIAGS> - matching view gco id %d, view name '%s'\n", view, view_name(slots, view));
  } else {
    log_debug("<DIM_INFO> - Unable to find view matching dimension picture_number\n");
    view = b.view_by_number(dim->datum[0]->picture);
    if (view < 0) view = b.view_by_number(dim->datum[1]->picture);
  }
  const Gco_dim_datum* third = dim->datum[2];
  if (third->type != datum_line) {
    log_debug("<DIM_INFO> - 3rd datum must be a line for perp dim creation\n");
    return -1;
  }
  const int line_id = b.find_entity(third);
  if (line_id < 0) {
    if (line_id == -1) log_debug("<DIM_INFO> - Error - Unable to find datum he_id %d\n", third->he_id);
    return -1;
  }
  int status = 0;
  UF_DRF_object_t* lo = &objects[*nobjects];
  const bool drawing_line = slots[line_id].header && slots[line_id].header->realm == 'd';
  // A line that exists only on the drawing is replaced by a datum line in the model, made from its
  // ends mapped through the view. A model line, or any line when no view was found, is attached
  // directly.
  if (drawing_line && view >= 0) {
    GCO_block_struct block = b.block();
    double ends[6];
    if (eval_gco_curve_ends(&block, line_id, ends) != 0) {
      log_debug("<DIM_INFO> - Error - Unable to eval_gco_curve_ends\n");
      return -1;
    }
    if (trace())
      log_debug("<DIM_INFO> - End Points (%f %f %f) (%f %f %f) \n", ends[0], ends[1], ends[2], ends[3], ends[4], ends[5]);
    draw_point_to_model(slots, view, ends);
    draw_point_to_model(slots, view, ends + 3);
    tag_t line = NULL_TAG;
    status = create_model_datum_line(slots, drawing, ends, ends + 3, *nobjects, lo, &line, b.name);
    if (line == NULL_TAG) {
      log_debug("<DIM_INFO> - Error - Unable to create datum line\n");
      return -1;
    }
    lo->object_view_tag = b.view_tag(view);
  } else {
    // The sheet view is used for a drawing line or when no view was found; otherwise the line is
    // seen through the dimension's view.
    b.attach(line_id, drawing_line || view < 0 ? b.sheet : b.view_tag(view), 1, lo);
  }
  // The third datum repeats the line's entity, so the measured point is whichever of the first two
  // has a different he_id, the first being preferred.
  const Gco_dim_datum* pd = dim->datum[0]->he_id != third->he_id   ? dim->datum[0]
                            : dim->datum[1]->he_id != third->he_id ? dim->datum[1]
                                                                    : nullptr;
  if (!pd) {
    log_debug("<DIM_INFO> - Neither 1st or 2nd datum he_id match 3rd\n");
    return -1;
  }
  const int pd_index = pd == dim->datum[0] ? 0 : 1;
  if (!is_point_datum(pd)) {
    log_debug("<DIM_INFO> - Error - datum %d does not have a valid parameter point\n", pd_index);
    return -1;
  }
  // Here 0 cannot be replaced by the record's place as in the other builders: the exact point on
  // the entity is needed.
  if (pd->dim_point == 0) {
    log_debug("<DIM_INFO> - Datum dim_point '%d' - type unknown\n", pd->dim_point);
    return -1;
  }
  const int pid = b.find_entity(pd);
  // Only an entity that is named but absent stops here. A result of -1 goes on to the drawing
  // position below.
  if (pid == -2) return -1;
  double p[3] = {0, 0, 0};
  if (pid >= 0) {
    if (b.param_point(pid, param_of(pd), true, false, false, p) != 0) return -1;
  } else {
    log_debug("<DIM_INFO> - Error - Unable to find datum he_id %d\n", pd->he_id);
    log_debug("<DIM_INFO> - assuming drawing position for datum\n");
  }
  UF_DRF_object_t* po = &objects[*nobjects + 1];
  if (pd->he_id == -1) {
    if (b.drawing_position(pd, po) != 0) return -1;
  } else if (view < 0) {
    // With no view there is nothing to map through, so the evaluated point is used as a sheet
    // position.
    po->object_tag = NULL_TAG;
    const tag_t t = create_sheet_datum_point(p, true);
    if (t != NULL_TAG) po->object_tag = t;
    po->object_assoc_type = 5;
    po->object_view_tag = b.sheet;
    po->assoc_dwg_pos[0] = p[0];
    po->assoc_dwg_pos[1] = p[1];
  } else {
    status = b.model_point(p, !in_model(slots[pid]), view, po);
  }
  *nobjects += 2;
  return status;
}

// Needs the view of the dimension's picture_number and has no sheet fallback, because bare
// positions too are turned into model points.
int create_datums_for_ordinate_dim(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim,
                                   const int* view_ids, int nviews, UF_DRF_object_t* objects, int* nobjects) {
  Builder b{slots, count, drawing, dim, view_ids, nviews, objects, nobjects, "create_datums_for_ordinate_dim"};
  if (b.ask_sheet() != 0) return -1;
  const int view = b.view_by_number(dim->picture_number);
  if (view < 0) {
    log_debug("<DIM_INFO> - Unable to find view for extension line ends\n");
    return -1;
  }
  int status = 0;
  for (int i = 0; i < dim->ndatum; ++i) {
    const Gco_dim_datum* d = dim->datum[i];
    // An arc datum counts as a point only with dim_point -1, which param_point resolves to a
    // conic's vertex or to the curve's start.
    if (!is_point_datum(d) && !(d->type == datum_arc && d->dim_point == -1)) {
      log_debug("<DIM_INFO> - Datum %d ignored, type %d, dim_point %d\n", i, d->type, d->dim_point);
      continue;
    }
    UF_DRF_object_t* o = b.next(i);
    if (!o) continue;
    if (d->he_id == -1) {
      if (datum_dwg_pos_unset(d)) {
        log_debug("<DIM_INFO> - Warning - datum he_id = -1, but dwg pos not set\n");
        return -1;
      }
      double p[3] = {0, 0, 0};
      datum_dwg_pos(d, &p[0], &p[1]);
      // Unlike the other builders this maps the bare position into the model, yet the record keeps
      // the sheet as its view.
      draw_point_to_model(slots, view, p);
      status = create_model_datum_point(slots, drawing, p, o, b.name);
      o->object_view_tag = b.sheet;
    } else {
      const int id = b.find_entity(d);
      if (id < 0) return -1;
      if (d->dim_point == 0) {
        b.attach(id, b.view_tag(view), b.first_or_later(), o);
      } else {
        double p[3];
        if (b.param_point(id, param_of(d), true, false, true, p) != 0) return -1;
        status = b.model_point(p, !in_model(slots[id]), view, o);
      }
    }
    ++*nobjects;
  }
  // A datum without an entity carries the sheet's tag and one with an entity the view's, so the
  // first two records can differ. With this setting on, the first takes the second's view.
  if (nx_write.qzd && *nobjects >= 2 && objects[0].object_view_tag != objects[1].object_view_tag) {
    objects[0].object_view_tag = objects[1].object_view_tag;
    if (trace()) log_debug("<DIAGS> - datum[0] and datum[1] - view tags aligned\n");
  }
  return status;
}

// Makes short datum lines from the drawn graphics: from the extension lines when ext_lines is 2,
// otherwise from the arc's centre towards the two arrows.
int create_datum_lines(HEntity_definition* slots, int ext_lines, int drawing, DIMENSION2* dim, const int* view_ids,
                       int nviews, UF_DRF_object_t* objects, int* nobjects) {
  // The entity count is not needed here: the lines come from the graphics.
  Builder b{slots, 0, drawing, dim, view_ids, nviews, objects, nobjects, "create_datum_lines"};
  // This builder holds an entity count of 0, so find_entity and param_point, which depend on it,
  // are not for use in this function.
  if (b.ask_sheet() != 0) return -1;
  if (nviews == 0) {
    // make_datum_lines returns one row per line, of which the first four columns are read. It is
    // given only the room left in objects, so the copy cannot run past the array. Rows are copied
    // even if the status is not 0.
    int table[kDatumObjects][10] = {};
    int next = 0;
    const int status = make_datum_lines(b.sheet, dim, ext_lines, table, kDatumObjects - *nobjects, &next);
    for (int r = 0; r < next; ++r) {
      UF_DRF_object_t& o = objects[(*nobjects)++];
      o.object_tag = table[r][0];
      o.object_view_tag = table[r][1];
      o.object_assoc_type = table[r][2];
      o.object_assoc_modifier = table[r][3];
    }
    return status;
  }
  struct Segment {
    double from[3], to[3];
  };
  std::vector<Segment> segments;
  int view = -1;
  if (ext_lines == 2) {
    for (int k = 0; k < dim->ngraphics; ++k) {
      const Gco_dim_graphics* g = dim->graphics[k];
      if (!g || g->type != 1 || g->sub_type != 0) continue;
      const Gco_line2d& l = g->dim_graphics.dim_line;
      // The first start point that falls in a view fixes the view for all the lines; later lines
      // search only while none has been found.
      for (int i = 0; i < nviews && view < 0; ++i)
        if (view_holds_point(slots, view_ids[i], l.start.x, l.start.y)) view = view_ids[i];
      // Keeps the first tenth of the line: from (10, 20) to (10, 120) gives a segment ending at
      // (10, 30).
      segments.push_back({{l.start.x, l.start.y, 0}, {0.9 * l.start.x + 0.1 * l.end.x, 0.9 * l.start.y + 0.1 * l.end.y, 0}});
    }
    if (view < 0) {
      log_debug("<DIM_INFO> - Unable to find view for extension line ends\n");
      return -1;
    }
  } else {
    std::vector<const Gco_dim2_term_symbol*> arrows;
    for (int s = 0; s < dim->nsymbols; ++s)
      if (dim->term_symbols[s] && dim->term_symbols[s]->type == 1) arrows.push_back(dim->term_symbols[s]);
    // Exactly two are needed, one for each side of the angle.
    if (arrows.size() != 2) {
      log_debug("<DIM_INFO> - Unable to find two dimension arrows for datum line creation\n");
      return -1;
    }
    for (const auto* a : arrows)
      for (int i = 0; i < nviews && view < 0; ++i)
        if (view_holds_point(slots, view_ids[i], a->position.x, a->position.y)) view = view_ids[i];
    if (view < 0) {
      log_debug("<DIM_INFO> - Unable to find view for arrow position\n");
      return -1;
    }
    const Gco_dim_graphics* arc = nullptr;
    for (int k = 0; k < dim->ngraphics && !arc; ++k)
      if (dim->graphics[k] && dim->graphics[k]->type == 0 && dim->graphics[k]->sub_type == 1) arc = dim->graphics[k];
    if (!arc) {
      log_debug("<DIM_INFO> - Unable to find arc origin for datum line creation\n");
      return -1;
    }
    // Both segments start at the centre of the dimension arc and run a tenth of the way to an
    // arrow: with the centre at (0, 0) and an arrow at (50, 0) the segment ends at (5, 0).
    const Gco_xy c = arc->dim_graphics.dim_arc.origin;
    for (const auto* a : arrows)
      segments.push_back({{c.x, c.y, 0}, {0.9 * c.x + 0.1 * a->position.x, 0.9 * c.y + 0.1 * a->position.y, 0}});
  }
  int status = 0;
  for (Segment& s : segments) {
    UF_DRF_object_t* o = b.next(*nobjects);
    if (!o) break;
    // Both ends go through the same view, which keeps the segment's direction consistent with the
    // drawing. They are mapped before creation because the datum line is made in model space.
    draw_point_to_model(slots, view, s.from);
    draw_point_to_model(slots, view, s.to);
    tag_t line = NULL_TAG;
    status = create_model_datum_line(slots, drawing, s.from, s.to, *nobjects, o, &line, b.name);
    if (line == NULL_TAG) {
      log_debug("<DIM_INFO> - Error - Unable to create datum line\n");
      return -1;
    }
    // The count rises after this, so a line that could not be made is not counted, while those
    // before it stay.
    o->object_view_tag = b.view_tag(view);
    ++*nobjects;
  }
  return status;
}
