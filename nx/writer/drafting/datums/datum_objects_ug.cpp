/*
 * Finds the views, drawings and helper geometry that associative dimensions attach to. A datum
 * lying on the sheet is traced to the view around it, mapped back into model coordinates and
 * replaced by a blanked point made in model space. Making model geometry switches the display
 * state to model, then back to draw, and then reopens the drawing, so that later steps find the
 * right sheet current. GCO entities are reached by slot index and NX objects by tag, with a slot's
 * tg_id linking the two. Smaller helpers decode datum positions stored as float bits, count
 * graphics and reconcile the views of two datums.
 */
#include "nx/writer/drafting/datums/datum_objects_ug.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "geometry/eval/curve_eval.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drawing_points.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

// Null for a negative id, an empty slot or an entity that is not a VIEW. The upper bound is not
// tested, so callers must pass ids below the slot count.
const VIEW* view_record(const HEntity_definition* slots, int id) {
  if (!slots || id < 0) return nullptr;
  const HEntity_definition& s = slots[id];
  if (!s.header || !s.entity || gco_dispatch_type(s.header->entity_type) != GCO_VIEW) return nullptr;
  return static_cast<const VIEW*>(s.entity);
}

std::string upper(std::string s) {
  // The cast to unsigned char is required: toupper is undefined for negative values, which a plain
  // char can have for accented letters.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Returns "" rather than null, so the result can go straight into strcmp and the log. The text
// belongs to the slot's record, and the caller has to make sure that the slot is a DRAWING.
const char* drawing_name(const HEntity_definition* slots, int drawing) {
  if (!slots || drawing < 0 || !slots[drawing].entity) return "";
  const char* name = static_cast<const DRAWING*>(slots[drawing].entity)->name;
  return name ? name : "";
}

float float_bits(int bits) {
  // Copies the bits instead of converting the number: the integer 1065353216 (0x3F800000) gives
  // 1.0, not 1065353216.0. memcpy does this without breaking the aliasing rules.
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// These four integers are read as "no value" and not as float bits. 0 is also the bit pattern of
// 0.0, so a coordinate of exactly zero counts as missing too.
bool missing_bits(int bits) { return bits == -1 || bits == 0 || bits == 1 || bits == 2; }

}  // namespace

int ask_drawing_sheet_view(const char* name, tag_t* sheet_view) {
  *sheet_view = NULL_TAG;
  // The sheet's own view is looked up as the drawing name in capitals with "@0" added, so "Sheet1"
  // is asked for as "SHEET1@0".
  const std::string formed = upper(name ? name : "") + "@0";
  const int status = UF_VIEW_ask_tag_of_view_name(formed.c_str(), sheet_view);
  if (status != 0) {
    log_error("Error in getting view tag for drawing view %s\n", formed.c_str());
    log_error("Error code %d, %s\n", status, uf_fail_text(status).c_str());
  }
  return status;
}

int get_drawing_view_ids(HEntity_definition* slots, int count, int drawing, int** view_ids, int* nviews) {
  *view_ids = nullptr;
  *nviews = 0;
  // The drawing index must be valid here, since the slot is read without a test.
  const auto* d = static_cast<const DRAWING*>(slots[drawing].entity);
  int legacy = 0;
  uc6498(drawing_name(slots, drawing), &legacy);
  if (nx_write_debug()) log_debug("Drawing has %d views (uc6498), %d view (gco)\n", legacy, d ? d->view_count : 0);
  const tag_t tag = slots[drawing].tg_id;
  int asked = 0;
  UF_DRAW_ask_num_views(tag, &asked);
  int n = 0;
  tag_t* views = nullptr;
  int status = UF_DRAW_ask_views(tag, &n, &views);
  if (status != 0) {
    log_error("<ERROR> - Unable to get views for drawing tg_id = %d\n", static_cast<int>(tag));
    return status;
  }
  // The ids go to the caller, who releases them with gco_free. With no views the list stays null
  // and the count 0.
  int* ids = n > 0 ? static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(n))) : nullptr;
  if (n > 0 && !ids) {
    log_error("<ERROR> - Unable to get views for drawing tg_id = %d\n", static_cast<int>(tag));
    // The view list came from NX and must be freed on this early way out as well.
    UF_free(views);
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    status = UF_OBJ_ask_name(views[i], name);
    std::string cut = name;
    // The name is cut at its last underscore, so "TOP_12" becomes "TOP" and "A_B_3" becomes "A_B".
    // A name without an underscore is compared whole.
    if (const auto at = cut.rfind('_'); at != std::string::npos) {
      cut.resize(at);
      if (nx_write_debug()) log_debug("View %d, truncated name '%s'\n", i, cut.c_str());
    }
    // A view no VIEW entity matches names no view; a member view's name
    // read back stands for its modelling view.
    ids[i] = -1;
    // The lowest slot whose modelling name matches wins. The index of ids follows the order in
    // which NX lists the views, not the order of the slots.
    for (int id = 0; id < count; ++id) {
      const VIEW* v = view_record(slots, id);
      if (!v) continue;
      if (view_modelling_name(v->name) == cut) {
        ids[i] = id;
        break;
      }
    }
  }
  UF_free(views);
  *view_ids = ids;
  *nviews = n;
  return status;
}

int view_holds_point(const HEntity_definition* slots, int view, double x, double y) {
  const VIEW* v = view_record(slots, view);
  if (!v) return 0;
  const Gco_extents2d& e = v->extents;
  // The comparison is strict, so a point on the border is outside: with x extents 0 to 100, x =
  // 100 gives 0. An id of -1, as get_drawing_view_ids writes for an unmatched view, gives 0 too.
  return e.min_extent.x < x && x < e.max_extent.x && e.min_extent.y < y && y < e.max_extent.y ? 1 : 0;
}

// Size is the diagonal of the extents, so a view of 3 by 4 counts as 5. On a tie the earlier
// candidate stays, and -1 means that no candidate was a VIEW.
int select_smallest_view(const HEntity_definition* slots, const int* candidates, int count) {
  int best = -1;
  double smallest = 0;
  for (int i = 0; i < count; ++i) {
    const VIEW* v = view_record(slots, candidates[i]);
    if (!v) continue;
    const double dx = v->extents.max_extent.x - v->extents.min_extent.x;
    const double dy = v->extents.max_extent.y - v->extents.min_extent.y;
    const double diagonal = std::sqrt(dx * dx + dy * dy);
    // best < 0 marks that nothing has been taken yet, so the first VIEW is accepted whatever its
    // size.
    if (best < 0 || diagonal < smallest) {
      best = candidates[i];
      smallest = diagonal;
    }
  }
  if (best >= 0 && nx_write_debug()) {
    const VIEW* v = view_record(slots, best);
    log_debug("<DIAGS> - selected datum view gco id %d, view name '%s'\n", best, v->name ? v->name : "");
  }
  return best;
}

// The point is overwritten only on success; after -1 it still holds the drawing coordinates.
int draw_point_to_model(const HEntity_definition* slots, int view, double point[3]) {
  const VIEW* v = view_record(slots, view);
  if (!v || !(v->scale.x != 0)) return -1;
  const double* m = &v->model_to_draw[0][0];
  double t[9];
  // The transpose serves as the inverse, which holds as long as model_to_draw is a pure rotation.
  if (UF_MTX3_transpose(m, t) != 0) return -1;
  // Undoes the view's placement: take off the origin, divide by the scale, then rotate back. With
  // scale 2, origin (100, 50) and an identity matrix, the sheet point (110, 70, 0) becomes (5, 10,
  // 0). The x scale is used for all three axes.
  const double p[3] = {(point[0] - v->model_origin.x) / v->scale.x, (point[1] - v->model_origin.y) / v->scale.x,
                       point[2] / v->scale.x};
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = t[3 * i] * p[0] + t[3 * i + 1] * p[1] + t[3 * i + 2] * p[2];
  if (nx_write_debug()) {
    log_debug("<DIAGS> - Orig (draw) pt coords = %f %f %f\n", point[0], point[1], point[2]);
    log_debug("Orient matrix : -\n");
    for (int r = 0; r < 3; ++r) log_debug("%f %f %f\n", m[3 * r], m[3 * r + 1], m[3 * r + 2]);
    log_debug("Transpose Orient matrix : -\n");
    for (int r = 0; r < 3; ++r) log_debug("%f %f %f\n", t[3 * r], t[3 * r + 1], t[3 * r + 2]);
    log_debug("<DIAGS> - New pt (model) coords = %f %f %f\n", out[0], out[1], out[2]);
  }
  for (int i = 0; i < 3; ++i) point[i] = out[i];
  return 0;
}

int find_drawing_by_name(const char* name, tag_t* drawing) {
  *drawing = NULL_TAG;
  int n = 0;
  tag_t* drawings = nullptr;
  if (UF_DRAW_ask_drawings(&n, &drawings) != 0) return 1;
  for (int i = 0; i < n; ++i) {
    char asked[UF_OBJ_NAME_LEN + 1] = {};
    // The match is exact, including upper and lower case, and the first drawing with the name is
    // taken. A drawing whose name cannot be read is passed over.
    if (UF_OBJ_ask_name(drawings[i], asked) == 0 && std::strcmp(asked, name ? name : "") == 0) {
      *drawing = drawings[i];
      break;
    }
  }
  UF_free(drawings);
  return *drawing != NULL_TAG ? 0 : 1;
}

int restore_datum_drawing(HEntity_definition* slots, int drawing, const char* caller) {
  const char* name = drawing_name(slots, drawing);
  tag_t current = NULL_TAG;
  int status = UF_DRAW_ask_current_drawing(&current);
  char asked[UF_OBJ_NAME_LEN + 1] = {};
  status = report_uf_error("UF_OBJ_ask_name for dwg", UF_OBJ_ask_name(current, asked));
  // Nothing is reopened when the current drawing already has the right name.
  if (status == 0 && std::strcmp(asked, name) == 0) return status;
  // A tg_id that is not negative is opened directly. Only a negative one leads to the search by
  // name, and if the chosen way fails, the older uc6494 call is the last resort.
  if (slots[drawing].tg_id >= 0) {
    status = report_uf_error("calling UF_DRAW_open_drawing", UF_DRAW_open_drawing(slots[drawing].tg_id));
    if (status == 0) return status;
  } else {
    tag_t found = NULL_TAG;
    if (find_drawing_by_name(name, &found) == 0 && found != NULL_TAG) {
      status = report_uf_error("calling UF_DRAW_open_drawing", UF_DRAW_open_drawing(found));
      if (status == 0) return status;
    }
  }
  log_error("<ERROR> - Using old routine uc6494 in '%s'\n", caller);
  return report_uf_error("uc6494", uc6494(name));
}

bool datum_dwg_pos_unset(const Gco_dim_datum* datum) {
  // Only a datum with he_id -1 can be unset by this test; a null datum or one that refers to an
  // entity gives false. One missing coordinate out of the two is enough.
  if (!datum || datum->he_id != -1) return false;
  return missing_bits(datum->dim_point) || missing_bits(datum->picture);
}

// The x value is kept in dim_point and the y value in picture, both as float bits. Nothing is
// tested here, so unset positions have to be sorted out with datum_dwg_pos_unset first.
void datum_dwg_pos(const Gco_dim_datum* datum, double* x, double* y) {
  *x = float_bits(datum->dim_point);
  *y = float_bits(datum->picture);
}

// The same field that datum_dwg_pos reads as x is read here as a curve parameter, so the caller
// must know which kind of datum it holds.
double datum_point_param(const Gco_dim_datum* datum) { return float_bits(datum->dim_point); }

void count_ext_lines_and_arrows(const DIMENSION2* dim, int* ext_lines, int* arrows) {
  *ext_lines = 0;
  *arrows = 0;
  if (!dim) return;
  // Null entries in either list are skipped, and a null dimension leaves both counts at 0.
  for (int i = 0; i < dim->ngraphics; ++i)
    if (dim->graphics[i] && dim->graphics[i]->type == 1 && dim->graphics[i]->sub_type == 0) ++*ext_lines;
  for (int i = 0; i < dim->nsymbols; ++i)
    if (dim->term_symbols[i] && dim->term_symbols[i]->type == 1) ++*arrows;
}

// Returns 0 when nothing needs doing, 1 when a sheet object was given the model object's view, 2
// when it had that view already, and -99 when the first two objects keep different views. For
// example, with a model object in view 40 and a sheet object in view 7, the sheet object is moved
// to 40 and the result is 1.
int check_datum_views(const HEntity_definition* slots, const int* datum_ids, int nobjects, UF_DRF_object_t* objects) {
  tag_t model_view = NULL_TAG;
  bool model_seen = false;
  int drawing_object = -1;
  for (int i = 0; datum_ids && i < nobjects; ++i) {
    const int id = datum_ids[i];
    if (id < 0 || !slots[id].header) continue;
    // If several datums are outside realm 'd', the last one supplies the view. Of the sheet
    // datums, only the first is remembered and possibly changed.
    if (slots[id].header->realm != 'd') {
      model_view = objects[i].object_view_tag;
      model_seen = true;
    } else if (drawing_object < 0) {
      drawing_object = i;
    }
  }
  if (drawing_object >= 0) {
    if (model_seen && objects[drawing_object].object_view_tag == model_view) return 2;
    if (model_seen) {
      objects[drawing_object].object_view_tag = model_view;
      return 1;
    }
  }
  // The mere presence of the variable switches the comparison off; its value is not read. With
  // fewer than two objects there is nothing to compare.
  if (nobjects < 2 || os_getenv("VX_ALLOW_ALL_DATUM_VIEWS") != nullptr ||
      objects[0].object_view_tag == objects[1].object_view_tag)
    return 0;
  if (nx_write_debug()) log_debug("<DIAGS> - datum[0] and datum[1] view tags different\n");
  return -99;
}

void print_datum_object(const UF_DRF_object_t& o) {
  log_debug("<DATUM INFO> - object.object_tag = %d\n", static_cast<int>(o.object_tag));
  log_debug("<DATUM INFO> - object.object_view_tag = %d\n", static_cast<int>(o.object_view_tag));
  log_debug("<DATUM INFO> - object.object_assoc_type = %d\n", o.object_assoc_type);
  log_debug("<DATUM INFO> - object.object_assoc_modifier = %d\n", o.object_assoc_modifier);
  log_debug("<DATUM INFO> - object.object2_tag = %d\n", static_cast<int>(o.object2_tag));
  // The sheet position is printed only for association type 5.
  if (o.object_assoc_type == 5) {
    log_debug("<DATUM INFO> - object.assoc_dwg_pos[0] = %f\n", o.assoc_dwg_pos[0]);
    log_debug("<DATUM INFO> - object.assoc_dwg_pos[1] = %f\n", o.assoc_dwg_pos[1]);
  }
  log_debug("\n");
}

// The point is made in whatever display state is current; nothing is switched or restored here,
// unlike in create_model_datum_point.
tag_t create_sheet_datum_point(const double point[3], bool drawing_trace) {
  tag_t tag = NULL_TAG;
  if (report_uf_error("UF_CURVE_create_point", UF_CURVE_create_point(point, &tag)) != 0 || tag == NULL_TAG)
    return NULL_TAG;
  set_ent_name(tag);
  UF_OBJ_set_blank_status(tag, UF_OBJ_BLANKED);
  if (nx_write_debug()) {
    if (drawing_trace)
      log_debug("<DIAGS> - Dwg Pt created (tag %d) at (%f, %f)\n", static_cast<int>(tag), point[0], point[1]);
    else
      log_debug("<DIAGS> - Pt created (tag %d)\n", static_cast<int>(tag));
  }
  set_blanked_attribute(tag);
  return tag;
}

int create_model_datum_point(HEntity_definition* slots, int drawing, const double point[3], UF_DRF_object_t* object,
                             const char* caller) {
  // The state has to be model before the point is created, since that decides where it goes. The
  // switch back and the restore below run even when the creation failed, so the drawing is not
  // left closed.
  report_uf_error("UF_DRAW_set_display_state to model", UF_DRAW_set_display_state(1));
  tag_t tag = NULL_TAG;
  if (report_uf_error("UF_CURVE_create_point", UF_CURVE_create_point(point, &tag)) == 0 && tag != NULL_TAG) {
    set_ent_name(tag);
    UF_OBJ_set_blank_status(tag, UF_OBJ_BLANKED);
    if (nx_write_debug()) log_debug("<DIAGS> - Pt created (tag %d)\n", static_cast<int>(tag));
    set_blanked_attribute(tag);
    // The object is changed only when a point was made. The return value tells how restoring the
    // drawing went, not whether the point exists.
    object->object_tag = tag;
    object->object_assoc_type = 1;
    object->object_assoc_modifier = 1;
  }
  report_uf_error("UF_DRAW_set_display_state to draw", UF_DRAW_set_display_state(2));
  return restore_datum_drawing(slots, drawing, caller);
}

int create_model_datum_line(HEntity_definition* slots, int drawing, const double start[3], const double end[3],
                            int index, UF_DRF_object_t* object, tag_t* line, const char* caller) {
  *line = NULL_TAG;
  report_uf_error("UF_DRAW_set_display_state to model", UF_DRAW_set_display_state(1));
  const UF_CURVE_line_t data{{start[0], start[1], start[2]}, {end[0], end[1], end[2]}};
  tag_t tag = NULL_TAG;
  // *line stays NULL_TAG when no line was made. Callers have to look at it, since the returned
  // status is that of restoring the drawing.
  if (report_uf_error("UF_CURVE_create_line", UF_CURVE_create_line(&data, &tag)) == 0 && tag != NULL_TAG) {
    set_ent_name(tag);
    UF_OBJ_set_blank_status(tag, UF_OBJ_BLANKED);
    if (nx_write_debug()) log_debug("<DIAGS> - Datum Line %d created (tag %d)\n", index, static_cast<int>(tag));
    set_blanked_attribute(tag);
    object->object_tag = tag;
    object->object_assoc_type = 1;
    object->object_assoc_modifier = 1;
    *line = tag;
  }
  report_uf_error("UF_DRAW_set_display_state to draw", UF_DRAW_set_display_state(2));
  return restore_datum_drawing(slots, drawing, caller);
}

int check_datum_objects(HEntity_definition* slots, int count, int drawing, const int* curve_ids,
                        UF_DRF_object_t* objects, int nobjects) {
  tag_t sheet = NULL_TAG;
  // A drawing whose sheet view cannot be found ends the check before anything is created.
  if (ask_drawing_sheet_view(drawing_name(slots, drawing), &sheet) != 0) return -1;
  int* ids = nullptr;
  int nviews = 0;
  get_drawing_view_ids(slots, count, drawing, &ids, &nviews);
  tag_t work = NULL_TAG;
  UF_VIEW_ask_work_view(&work);
  log_write("Drawing '%s', tag %d, current work view %d\n", drawing_name(slots, drawing),
            static_cast<int>(slots[drawing].tg_id), static_cast<int>(work));
  GCO_block_struct block{slots, count, count, 0};
  int status = 0;
  for (int i = 0; i < nobjects; ++i) {
    if (nx_write_debug()) {
      log_debug("<DIM_INFO> - Original datum object %d\n", i);
      print_datum_object(objects[i]);
    }
    // A negative curve id marks an object that needs no replacement, so it keeps its tag and view.
    if (!curve_ids || curve_ids[i] < 0) continue;
    log_debug("<DIM_INFO> - Datum %d, gco id %d is draw realm\n", i, curve_ids[i]);
    double ends[6];
    if (eval_gco_curve_ends(&block, curve_ids[i], ends) != 0) {
      gco_free(ids);
      return -1;
    }
    int view = -1;
    // Only the curve's first end is placed, and the first listed view around it is taken, even if
    // a smaller one also holds the point.
    for (int k = 0; k < nviews && view < 0; ++k)
      if (view_holds_point(slots, ids[k], ends[0], ends[1])) view = ids[k];
    if (view < 0) {
      log_debug("<DIM_INFO> - Unable to find view for draw realm datum line ends\n");
      gco_free(ids);
      return -1;
    }
    double p[3] = {ends[0], ends[1], 0.0};
    draw_point_to_model(slots, view, p);
    // The object now refers to a model point at the curve's first end instead of to the curve. Its
    // view tag is set afterwards, because create_model_datum_point leaves that field alone.
    status = create_model_datum_point(slots, drawing, p, &objects[i], "check_datum_objects");
    objects[i].object_view_tag = slots[view].tg_id;
  }
  gco_free(ids);
  // With "qzd", the first object takes the second one's view, so that both datums are seen through
  // the same one.
  if (nx_write.qzd && nobjects >= 2 && objects[0].object_view_tag != objects[1].object_view_tag) {
    objects[0].object_view_tag = objects[1].object_view_tag;
    if (nx_write_debug()) log_debug("<DIAGS> - datum[0] and datum[1] - view tags aligned\n");
  }
  return status;
}
