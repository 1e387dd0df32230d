/*
 * Creates NX dimensions tied to the objects their datums refer to, on a drawing or, with a
 * negative drawing index, in the model. The drawing entry point prepares the record's texts,
 * possibly swapping in a working copy; both realms then meet in one short-lived object that checks
 * the datums, turns each into an NX object with view and end point, sets the drafting preferences
 * and calls the creator for the dimension type. Linear dimensions are tried with several end-point
 * pairings until one passes the check against the record. A nonzero result leaves the caller free
 * to try another way.
 */
#include "nx/writer/drafting/objects/assoc_dims_ug.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/datums/dimension_datums.h"
#include "nx/writer/drafting/datums/angular_datums_ug.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/drafting/datums/datum_objects_ug.h"
#include "nx/writer/drafting/datums/dim_checks_ug.h"
#include "nx/writer/drafting/datums/ordinate_dims_ug.h"
#include "nx/writer/drafting/datums/pt_assoc_datums_ug.h"
#include "nx/writer/drafting/look/appended_text_ug.h"
#include "nx/writer/drafting/look/dim2_text_prep_ug.h"
#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/drafting/look/drafting_preferences_ug.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/drafting/look/frame_restructure_ug.h"
#include "nx/writer/drafting/look/suffix_tolerance_ug.h"
#include "nx/writer/drafting/look/text_rows_ug.h"
#include "nx/writer/drafting/objects/assoc_3d_dims_ug.h"
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drawing_points.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The values are compared with the record's dim_type. Slope, chamfer and thickness have to stay
// consecutive, because create() picks their names from a table by the offset from dim_slope.
enum { dim_linear = 0, dim_radius = 1, dim_angular = 2, dim_arc_length = 3, dim_folded = 4, dim_slope = 5,
       dim_chamfer = 6, dim_thickness = 7, dim_ordinate = 8 };

bool debug() { return nx_write_debug(); }
bool diags() { return run_settings.nx_writer.dim_diags != 0; }
bool qzd() { return nx_write.qzd; }

// Cache of the ids in VX_NON_ASSOC_IDS, shared by all dimensions of a run. A change of the
// variable has no effect until reset_non_assoc_ids() clears ids_read.
std::vector<int> listed_ids;
bool ids_read = false;

// Gives 0 for an index out of range or an empty slot, so it can be asked about unchecked ids, such
// as the drawing index -1 used in the model.
int type_of(HEntity_definition* slots, int count, int id) {
  if (!slots || id < 0 || id >= count || !slots[id].header || !slots[id].entity) return 0;
  return gco_dispatch_type(slots[id].header->entity_type);
}

std::string upper(std::string s) {
  // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
  // plain char can hold for accented letters.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Status -1 has no UF text to look up, so it is logged with an empty message.
void fail_message(int status) {
  char message[133] = "";
  if (status != -1 && UF_get_fail_message(status, message) != 0)
    std::snprintf(message, sizeof message, "Unable to obtain UF error message");
  log_debug("<DIM_INFO> - Error - Cannot create UG dimension - return code %d %s \n", status, message);
}

void view_error(int status) {
  char message[133] = "";
  if (UF_get_fail_message(status, message) != 0) std::snprintf(message, sizeof message, "Unable to obtain UF error message");
  log_error("Error code %d, %s\n", status, message);
}

// Clears the caller's tag even when NX reports an error, so a rejected dimension cannot be handed
// on by mistake.
void delete_object(tag_t& tag, const char* what) {
  if (tag == NULL_TAG) return;
  report_uf_error(what, UF_OBJ_delete_object(tag));
  tag = NULL_TAG;
}

// One call of a creator.
struct Assoc {
  HEntity_definition* slots;
  int count;
  int index;
  int drawing;  // -1 in the model
  DIMENSION2* rec;
  bool framed = false;
  int frame_kind = 0, frame_lines = 0;
  tag_t& tag;

  UF_DRF_object_t objects[4];
  int datum_ids[3] = {-1, -1, -1};   // gco ids of the datum entities
  bool drawn[3] = {false, false, false};  // in the drawing realm
  // Number of leading datums that take part. check_datums() may lower it from 3 to 2, and the
  // later steps go by this number, not by ndatum.
  int used = 0;
  // Slot of the datum filled last. It feeds the drafting parameters and, for a radius, is the
  // entity whose curve can replace a refused edge.
  int last_datum_id = -1;
  int text_pos = 0;
  double origin[3] = {0, 0, 0};
  UF_DRF_text_t text{};
  // text.user_dim_text points at this member, so an Assoc must not be copied: the copy's text
  // would still point into the source object.
  char empty[1] = {'\0'};
  int perp_refusals = 0;
  int member_views = 0;
  const double* plane = nullptr;  // model: origin, X, Y of the text's plane

  Assoc(HEntity_definition* s, int n, int i, int d, DIMENSION2* r, tag_t& t)
      : slots(s), count(n), index(i), drawing(d), rec(r), tag(t) {
    // All four are initialised because later code looks at objects that fill_objects() may not
    // have filled, such as the third one in the debug print.
    for (auto& o : objects) UF_DRF_init_object_structure(&o);
    text.user_dim_text = empty;
    text.lines_app_text = 0;
    text.appended_text = nullptr;
  }

  bool model() const { return drawing < 0; }
  const DRAWING* drawing_record() const {
    return type_of(slots, count, drawing) == GCO_DRAWING ? static_cast<const DRAWING*>(slots[drawing].entity) : nullptr;
  }
  tag_t drawing_tag() const { return drawing_record() && slots[drawing].tg_id > 0 ? slots[drawing].tg_id : NULL_TAG; }

  int run();
  int check_datums();
  int fill_objects();
  int view_of(int k, const Gco_dim_datum& d, int view_id, tag_t& view);
  int drawing_view(tag_t& view, bool report);
  int associate(int k, const Gco_dim_datum& d);
  int create();
  int linear();
  int linear_once(tag_t& made);
  int radius();
  int single(int status, tag_t made);
  int finish();
};

// Decides how many datums are usable. A bad first or second datum refuses the dimension, while the
// last of three may be dropped: three datums whose third has he_id -1 and a type other than 2
// leave used = 2.
int Assoc::check_datums() {
  used = rec->ndatum;
  for (int k = 0; k < rec->ndatum; ++k) {
    const Gco_dim_datum* d = rec->datum ? rec->datum[k] : nullptr;
    if (!d) return -1;
    const bool third = rec->ndatum == 3 && k == 2;
    // Points from -1 to 2 are the ones associate() can translate. A third datum outside that range
    // is dropped only for ordinate dimensions and linear sub-type 3.
    if (d->dim_point < -1 || d->dim_point > 2) {
      if (debug()) log_debug("<DIM_INFO> - param values exist for dim '%d'\n", index);
      const bool kind = rec->dim_type == dim_ordinate || (rec->dim_type == dim_linear && rec->sub_type == 3);
      if (!(third && kind)) return -1;
      used = 2;
    } else if (d->he_id == -1 && d->type == 2) {
      if (debug()) log_debug("<DIM_INFO> - datum_he_id = -1 for dim '%d'\n", index);
      if (!(third && rec->dim_type == dim_ordinate)) return -1;
      used = 2;
    } else if (d->he_id == -1) {
      if (!third) return -1;
      used = 2;
    }
  }
  return 0;
}

// The sheet's own view is found by name: a drawing called "Sheet1" is looked up as "SHEET1@0".
// With report false a failure is silent, and view is NULL_TAG whenever -1 comes back.
int Assoc::drawing_view(tag_t& view, bool report) {
  const DRAWING* d = drawing_record();
  const std::string name = upper(d && d->name ? d->name : "") + "@0";
  const int status = UF_VIEW_ask_tag_of_view_name(name.c_str(), &view);
  if (status != 0 || view == NULL_TAG) {
    if (report) {
      log_error("Error in getting view tag for drawing view %s\n", name.c_str());
      view_error(status);
      run_error_flag = 1;
    }
    view = NULL_TAG;
    return -1;
  }
  return 0;
}

// The view of object slot k: 0, or the creator's result.
int Assoc::view_of(int k, const Gco_dim_datum& d, int view_id, tag_t& view) {
  view = NULL_TAG;
  // In the model the work view serves for whichever datum is asked about, so none of the name
  // matching below applies.
  if (model()) return report_uf_error("UF_VIEW_ask_work_view", UF_VIEW_ask_work_view(&view)) == 0 ? 0 : -1;
  // A drawn datum with picture 0 is taken to lie on the sheet itself. Dropping view_id sends it to
  // the sheet's view below, unless VX_USE_DIM_VIEW_FOR_DATUM is set.
  if (drawn[k] && d.picture == 0 && !env_set("VX_USE_DIM_VIEW_FOR_DATUM") && view_id >= 0) {
    if (debug()) log_debug("<DIM_INFO> - draw datum (%d), and datum->picture==0, assume draw view\n",
                           static_cast<int>(objects[k].object_tag));
    view_id = -1;
  }
  if (view_id >= 0) {
    int n = 0;
    tag_t* views = nullptr;
    if (UF_DRAW_ask_views(drawing_tag(), &n, &views) != 0) {
      log_error("<ERROR> - Unable to get views for drawing tg_id = %d\n", static_cast<int>(drawing_tag()));
      return -1;
    }
    const VIEW* v = static_cast<const VIEW*>(slots[view_id].entity);
    // The modelling view's name the view writer gave it: a member view's
    // name read back stands for its modelling view.
    const std::string gco = view_modelling_name(v->name);
    std::string found;
    // The first view whose name is the modelling name, then "_D@" and at least one more character
    // wins. "TOP" matches "TOP_D@12" but neither "TOP_D@" nor "TOP2_D@1".
    for (int i = 0; i < n && found.empty(); ++i) {
      char name[UF_OBJ_NAME_LEN + 1] = "";
      if (report_uf_error("UF_OBJ_ask_name for view tag", UF_OBJ_ask_name(views[i], name)) != 0) {
        // The array from UF_DRAW_ask_views has to be released by the caller, on this early exit as
        // well.
        UF_free(views);
        run_error_flag = 1;
        return -1;
      }
      if (debug()) log_debug("<INFO> - view %d = '%s'\n", static_cast<int>(views[i]), name);
      const std::string nx = name;
      if (nx.size() > gco.size() + 3 && nx.compare(gco.size(), 3, "_D@") == 0 && nx.compare(0, gco.size(), gco) == 0)
        found = nx;
    }
    if (views) UF_free(views);
    if (found.empty()) {
      log_error("Error in finding view name for dimension %d in dwg %d\n", index, drawing);
      run_error_flag = 1;
      // Differs from the -1 of the other failures here, and fill_objects() passes it up unchanged
      // as the result of the whole creation.
      return -2;
    }
    const int status = UF_VIEW_ask_tag_of_view_name(found.c_str(), &view);
    if (status != 0 || view == NULL_TAG) {
      log_error("Error in getting view tag for view %s\n", found.c_str());
      view_error(status);
      run_error_flag = 1;
      return -1;
    }
    if (debug()) log_debug("<INFO> - datum - using view '%s', tag %d\n", found.c_str(), static_cast<int>(view));
    return 0;
  }
  if (drawn[k]) return drawing_view(view, true);
  // The first datum has no earlier object to borrow a view from, so it fails where later ones fall
  // back on the view of object 0.
  if (k == 0) {
    log_error("Error - Cannot find datum view for UG dimension %d\n", index);
    run_error_flag = 1;
    return -1;
  }
  view = objects[0].object_view_tag;
  // Exchanges views: when object 0 is drawn but not in the sheet's view, it moves to that view and
  // this datum takes the one it had. Object 0 is thus changed after it was filled, which is why
  // datums are handled in ascending order.
  if (d.picture == -1 && rec->picture_number == 0) {
    tag_t sheet = NULL_TAG;
    if (drawing_view(sheet, true) == 0 && drawn[0] && objects[0].object_view_tag != sheet) {
      view = objects[0].object_view_tag;
      objects[0].object_view_tag = sheet;
      log_debug("<DEBUG> - setting datum view [0] to drawing view (tag %d)\n", static_cast<int>(sheet));
      log_debug("<DEBUG> - setting datum view [1] to view (tag %d)\n", static_cast<int>(view));
    }
  }
  return 0;
}

// Translates a datum's point into the association type and modifier NX expects. It needs the
// object's tag and slot, so fill_objects() sets both before calling it.
int Assoc::associate(int k, const Gco_dim_datum& d) {
  UF_DRF_object_t& o = objects[k];
  int type = d.type;
  // With no end named (-1 or 0), the NX object itself is asked what it is, since that can settle
  // or override the type given in the record.
  if ((d.dim_point == -1 || d.dim_point == 0) && type != 5) {
    int nx_type = 0, nx_subtype = 0;
    UF_OBJ_ask_type_and_subtype(o.object_tag, &nx_type, &nx_subtype);
    if (diags())
      log_debug("<DIM_INFO> - %d object[%d] - type = %d, subtype = %d, gco type = %d\n", k, k, nx_type, nx_subtype,
                d.type);
    if (nx_type == 5) type = 5;
    // A datum of no given type on a curve or an edge is that curve or edge.
    if (type == 0 && (nx_type == UF_line_type || nx_type == UF_conic_type || nx_type == UF_spline_type ||
                      (nx_type == UF_solid_type && nx_subtype == UF_solid_edge_subtype)))
      type = nx_type == UF_solid_type ? 8 : 3;
  }
  if (type == 5 && d.dim_point == -1) {
    o.object_assoc_type = 2;
    o.object_assoc_modifier = 0;
    return 0;
  }
  if (type == 5 && d.dim_point == 0) {
    o.object_assoc_type = 3;
    o.object_assoc_modifier = 50;
    return 0;
  }
  // From here on the type matters only as known or unknown. An untyped datum with point 1 or 2
  // skipped the lookup above and is refused here too.
  if (type == 0) {
    log_error("Error - Datum type UNKNOWN for UG dimension %d\n", index);
    run_error_flag = 1;
    return -1;
  }
  o.object_assoc_type = 1;
  GCO_block_struct block{slots, count, count, 0};
  // A result of -1 means the NX object runs against the GCO edge, so the ends swap: point 1
  // becomes modifier 2, and point 2 becomes 1. Point 0 names no end, so the first object takes 1
  // and later ones 2; with -1 the modifier keeps its initial value.
  const bool reversed = check_edge_direction(&block, datum_ids[k], o.object_tag) == -1;
  if (reversed && debug()) log_debug("<DIM_INFO> - datum %d direction reversed\n", k);
  if (d.dim_point == 1) o.object_assoc_modifier = reversed ? 2 : 1;
  else if (d.dim_point == 2) o.object_assoc_modifier = reversed ? 1 : 2;
  else if (d.dim_point == 0) o.object_assoc_modifier = k == 0 ? 1 : 2;
  return 0;
}

// For each datum the slot comes first, then tag, view and association, since each step reads what
// the earlier ones stored. A nonzero code from a step ends the loop and is returned as it is.
int Assoc::fill_objects() {
  for (int k = 0; k < used; ++k) {
    const Gco_dim_datum& d = *rec->datum[k];
    const int found = datum_entity_slot(slots, count, d.he_id);
    if (found < 0) {
      if (debug())
        log_debug("<DIM_INFO> - Error - Cannot find datum object (iobj %d, datum id '%d')  for UG dimension %d\n", k,
                  d.he_id, index);
      else
        log_debug("<DIM_INFO> - Error - Cannot find datum object for UG dimension %d\n", index);
      run_error_flag = 1;
      return -1;
    }
    datum_ids[k] = found;
    last_datum_id = found;
    // An entity without a positive NX tag is not refused here. Its object carries NULL_TAG, and
    // the creators have to cope with or reject it.
    objects[k].object_tag = slots[found].tg_id > 0 ? slots[found].tg_id : NULL_TAG;
    int view_id = -1;
    if (!model()) {
      drawn[k] = slots[found].header->realm == 'd';
      // A datum's own picture number goes before the dimension's. The first view with that number
      // wins, and it must belong to this drawing unless the drawing's he_id is negative.
      const int number = d.picture > 0 ? d.picture : rec->picture_number;
      const int owner = slots[drawing].he_id;
      for (int s = 0; s < count && view_id < 0; ++s) {
        if (type_of(slots, count, s) != GCO_VIEW) continue;
        const VIEW* v = static_cast<const VIEW*>(slots[s].entity);
        if (v->number == number && (owner < 0 || v->drawing_id == owner)) view_id = s;
      }
    }
    tag_t view = NULL_TAG;
    if (int rc = view_of(k, d, view_id, view)) return rc;
    objects[k].object_view_tag = view;
    if (int rc = associate(k, d)) return rc;
    // With a single datum both objects name the same thing, so creators that take two can measure
    // along it. create() then moves the two apart if they share an end.
    if (k == 0 && used == 1) objects[1] = objects[0];
  }
  return 0;
}

// A linear routine of the table on objects 0 and 1: its status, *made the
// dimension (NULL_TAG when the table makes none).
int Assoc::linear_once(tag_t& made) {
  made = NULL_TAG;
  const UF_DRF_object_t* o1 = &objects[0];
  const UF_DRF_object_t* o2 = &objects[1];
  const auto perpendicular = [&](const char* refusal) {
    int nx_type = 0;
    // A refusal returns 1 without asking NX. linear() knows that value and does not report it as a
    // UF error.
    if (check_perp_first_object(3, o1->object_tag, &nx_type) != 1) {
      if (debug()) log_debug(refusal, static_cast<int>(o1->object_tag), nx_type);
      return 1;
    }
    return UF_DRF_create_perpendicular_dim(o1, o2, &text, origin, &made);
  };
  switch (rec->sub_type) {
    case 0: return UF_DRF_create_horizontal_dim(o1, o2, &text, origin, &made);
    case 1:
      if (diags() && o2->object_tag == NULL_TAG) log_debug("<ERROR> - Dim %d has null 2nd object\n", index);
      return UF_DRF_create_vertical_dim(o1, o2, &text, origin, &made);
    case 2: return UF_DRF_create_parallel_dim(o1, o2, &text, origin, &made);
    // The datum type chooses between perpendicular (3) and parallel (4). Another type gives -4,
    // which ends the trials, since a different pairing of ends would not change it.
    case 3: {
      const int type = get_datum_type(slots, count, index);
      if (type == 3) return perpendicular("Invalid first object (Tag %d) datum type (%d) for perp dim\n");
      if (type == 4) return UF_DRF_create_parallel_dim(o1, o2, &text, origin, &made);
      return -4;  // no kind for it
    }
    default: {
      // In the model signs are dropped and 180 counts as 0: angles -180 and -90 become 180 and 90,
      // hence horizontal. On a drawing the signed values must match within 1e-5.
      const double a = model() ? std::fabs(rec->dim_angle) : rec->dim_angle;
      const double p = model() ? std::fabs(rec->proj_angle) : rec->proj_angle;
      const auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-5; };
      const bool horizontal = (near(a, 0) || (model() && near(a, 180))) && near(p, 90);
      const bool vertical = near(a, 90) && (near(p, 0) || (model() && near(p, 180)));
      if (horizontal) return UF_DRF_create_horizontal_dim(o1, o2, &text, origin, &made);
      if (vertical) return UF_DRF_create_vertical_dim(o1, o2, &text, origin, &made);
      // What is neither horizontal nor vertical splits by sub-type: 5 is made parallel, while 4
      // needs a perpendicular dimension and counts the refusals that later lead to -3.
      if (rec->sub_type == 5) return UF_DRF_create_parallel_dim(o1, o2, &text, origin, &made);
      const int rc = perpendicular("Invalid first Object (Tag %d) datum type (%d) for perp dim\n");
      if (rc == 1 && made == NULL_TAG) ++perp_refusals;
      return rc;
    }
  }
}

// Tries the end-point pairings one after another and keeps the first dimension that
// check_created_dim() accepts. Rejected ones are deleted before the next try, so no surplus
// dimensions remain in the part.
int Assoc::linear() {
  if (rec->sub_type > 5 || rec->sub_type < 0) {
    log_error("Error - Dim2 Linear sub-type undefined for dimension %d \n", index);
    run_error_flag = 1;
    return -1;
  }
  if (!model() && qzd() && env_set("VXL_MAX_NUM_DIM_LINE")) {
    const int limit = std::atoi(os_getenv("VXL_MAX_NUM_DIM_LINE"));
    int leaders = 0, frames = 0, lines = 0, others = 0;
    count_dim2_graphics_ug(rec, &leaders, &frames, &lines, &others);
    // More dimension lines than the limit are refused only if the line has gaps. With a limit of
    // 2, three lines with gaps return -2, while three without gaps go on.
    if (lines > limit) {
      if (dim_line_has_gaps(rec, lines)) {
        log_debug("<DIM_INFO> - Split dim line (%d) with gaps ==> Assorted Part\n", lines);
        return -2;
      }
      log_debug("<DIM_INFO> - Split dim line (%d) with NO gaps\n", lines);
    }
  }
  int views_rc = 0;
  // The datum views are checked only when the drawing has member views. Result -99 ends the
  // creation, and 1 makes each new dimension regenerate its preferences before it is checked.
  if (!model() && qzd() && member_views > 0 && env_set("VX_MASTER_MODEL") && !env_set("VX_ALLOW_ALL_DATUM_VIEWS")) {
    views_rc = check_datum_views(slots, datum_ids, used, objects);
    log_debug("<DIM_INFO> - rc from 'check_datum_views' = %d\n", views_rc);
    if (views_rc == -99) return -99;
  }
  // Eight rows are the most that can be needed: four end combinations in the given object order
  // and four with the objects swapped.
  int cycles[8][4];
  const int n = build_datum_object_cycles(rec, cycles, objects);
  for (int c = 0; c < n; ++c) {
    if (debug()) log_debug("<DIM_INFO> - Datum objects - cycle_num = %d\n", c);
    // Rewrites tag and end of objects 0 and 1 on each pass. That is possible because the
    // combinations were all taken from the original objects before the loop.
    set_datum_object_pair(c, cycles, &objects[0], &objects[1]);
    if (debug()) {
      print_datum_object(objects[0]);
      print_datum_object(objects[1]);
    }
    tag_t made = NULL_TAG;
    const int status = linear_once(made);
    if (status == -4) {
      log_error("Error - Dim2 Linear sub-type variable axis for dimension %d \n", index);
      run_error_flag = 1;
      return -1;
    }
    if (status == 0 && made != NULL_TAG) {
      if (views_rc == 1) regenerate_dim_preferences(made);
      const int rc = check_created_dim(rec, made);
      if (debug()) log_debug("<DIM_INFO> - return code %d from check_created_dim\n", rc);
      // Code -2 is accepted in the model but not on a drawing, where it deletes the dimension and
      // ends the loop at once. Other nonzero codes move on to the next pairing.
      if (rc == 0 || (rc == -2 && model())) {
        tag = made;
        return finish();
      }
      delete_object(made, "deleting incorrect linear_dim");
      if (rc == -2) return -2;
    } else if (status != 0 && status != 1 && debug()) {
      report_uf_error("UF_DRF_create_xxxxxxx_dim", status);
    }
  }
  // Reached when no pairing was accepted. A refused perpendicular is told apart by -3 and, unlike
  // the general failure, does not raise the error flag.
  if (perp_refusals > 0) return -3;
  run_error_flag = 1;
  return -1;
}

// Common end for creators that make one attempt. It takes their status and tag, deletes a
// dimension that fails the check, and passes -2 on without raising the error flag, in the model
// too.
int Assoc::single(int status, tag_t made) {
  if (status == 0 && made != NULL_TAG) {
    const int rc = check_created_dim(rec, made);
    if (rc != 0) {
      delete_object(made, "deleting incorrect dim");
      if (rc == -2) return -2;
      run_error_flag = 1;
      return -1;
    }
    tag = made;
    return finish();
  }
  fail_message(status);
  if (debug()) print_dimension2(rec);
  run_error_flag = 1;
  return -1;
}

// Makes a radius dimension in up to two attempts, then compares its text angle with the preference
// read beforehand. Only a dimension whose angle was kept goes on to the value check in single().
int Assoc::radius() {
  UF_DRF_object_t& o1 = objects[0];
  if (diags() && o1.object_tag == NULL_TAG) log_debug("<ERROR> - Rad Dim %d has null object\n", index);
  if (!model() && qzd() && env_set("VXL_NO_DOGLEG_RDIM")) {
    int leaders = 0, frames = 0, lines = 0, others = 0;
    count_dim2_graphics_ug(rec, &leaders, &frames, &lines, &others);
    // A leader or a second dimension line in the record is taken as the sign of a dogleg.
    if (leaders > 0 || lines > 1) {
      log_debug("<DIM_INFO> - Warning - radius dim with dogleg leader - not supported\n");
      run_error_flag = 1;
      return -1;
    }
  }
  if (ensure_object_is_arc(slots, count, last_datum_id, drawing, &o1) != 0) {
    log_debug("<DIM_INFO> - object type is not an arc - radius dim creation not possible\n");
    run_error_flag = 1;
    return -1;
  }
  // The value returned here is kept and applied to the dimension once it exists. The text angle is
  // also read before creation, as the reference for the comparison below.
  const int to_centre = apply_radius_to_centre_pref(NULL_TAG, 0);
  double expected = 0;
  ask_text_angle_pref(NULL_TAG, &expected);
  tag_t made = NULL_TAG;
  int status = report_uf_error("UF_DRF_create_radius_dim", UF_DRF_create_radius_dim(&o1, &text, origin, &made));
  if (status != 0 || made == NULL_TAG) {
    if (debug()) {
      log_debug("<DIM_INFO> - UF_DRF_create_radius_dim failed, rc = %d\n", status);
      if (diags()) print_dimension2(rec);
      print_datum_object(o1);
    }
    // A datum edge that NX does not take as an arc: its curve is tried.
    int nx_type = 0, nx_subtype = 0;
    const int asked = UF_OBJ_ask_type_and_subtype(o1.object_tag, &nx_type, &nx_subtype);
    if (debug())
      log_debug("<DIM_INFO> - object[0] - type = %d, subtype = %d, status = %d\n", nx_type, nx_subtype, asked);
    if (nx_type == UF_solid_type && nx_subtype == 3 && type_of(slots, count, last_datum_id) == GCO_EDGE) {
      const int curve = static_cast<const EDGE*>(slots[last_datum_id].entity)->curvid;
      const int curve_type = type_of(slots, count, curve);
      // Stays -1 when the edge's curve slot is empty or out of range. The retry needs a positive
      // tag, so a curve that has no NX object is not tried.
      const int curve_tag = curve_type ? slots[curve].tg_id : -1;
      if (debug())
        log_debug("<DIM_INFO> - gco_id = %d, curve_id = %d, type %d, tg_id = %d\n", last_datum_id, curve, curve_type,
                  curve_tag);
      if (curve_tag > 0) {
        if (debug()) log_debug("<DIM_INFO> - Retry with object_tag = %d\n", curve_tag);
        // The object itself is switched to the curve, so the second attempt refers to the curve
        // and no longer to the edge.
        o1.object_tag = curve_tag;
        made = NULL_TAG;
        status = report_uf_error("UF_DRF_create_radius_dim", UF_DRF_create_radius_dim(&o1, &text, origin, &made));
        if ((status != 0 || made == NULL_TAG) && debug())
          log_debug("<DIM_INFO> - UF_DRF_create_radius_dim failed, rc = %d\n", status);
      }
    }
  }
  if (status != 0 || made == NULL_TAG) return single(status, made);
  apply_radius_to_centre_pref(made, to_centre);
  double created = 0;
  ask_text_angle_pref(made, &created);
  // The limit is in degrees. The model keeps 30, and the variable can replace it only on drawings.
  double limit = 30;
  if (!model() && qzd() && env_set("VXL_MIN_RAD_TEXT_ANGLE")) limit = std::atof(os_getenv("VXL_MIN_RAD_TEXT_ANGLE"));
  if (!radius_text_angle_kept(created, expected, limit)) {
    log_debug("<DIM_INFO> - Warning - radial dim text angle '%f', expected '%f'\n", created, expected);
    if (diags()) print_drafting_parameters(index, made, 0);
    delete_object(made, "deleting rad_dim with incorrect text angle");
    run_error_flag = 1;
    return -1;
  }
  return single(status, made);
}

// Runs once the objects are filled. Text rows, origin and preferences are settled first, because
// the creators take the origin as an argument and NX applies its current drafting preferences to a
// new dimension.
int Assoc::create() {
  UF_DRF_object_t& o1 = objects[0];
  UF_DRF_object_t& o2 = objects[1];
  // Two objects on the same end of the same thing would span no length. If both have modifier 1,
  // the second becomes 2; if both have 2, the first becomes 1.
  if (o1.object_tag == o2.object_tag && o1.object_assoc_type == 1 && o2.object_assoc_type == 1 &&
      o1.object_assoc_modifier == o2.object_assoc_modifier) {
    if (o1.object_assoc_modifier == 1) o2.object_assoc_modifier = 2;
    else o1.object_assoc_modifier = 1;
  }
  char rows[UG_TEXT_ROWS][UG_TEXT_ROW_SIZE] = {};
  int rows_used = 0;
  double last_x = 0, last_y = 0;
  wr_assoc_dim_text_rows_ug(rec, UG_TEXT_ROWS, &rows_used, &text_pos, rows, &last_x, &last_y);
  if (debug()) log_debug("<DIM_INFO> : ug_text_pos = %d\n", text_pos);
  // One to three datums use value 0. The index has to lie below nvals, so a record without values
  // stops here before its value is needed.
  const int value_index = used - 1 < 3 ? 0 : used - 2;
  if (value_index >= rec->nvals) {
    log_error("Error - Datum/Dimension inconsistency for UG dimension %d\n", index);
    run_error_flag = 1;
    return -1;
  }
  if (model()) {
    dim2_text_origin(rec, origin);
    if (debug()) log_debug("<DIM_INFO> - Dim origin = (%f %f %f)\n", origin[0], origin[1], origin[2]);
    if (plane) {
      // x and y are saved because the loop overwrites origin. With plane origin (0,0,3), X (0,1,0)
      // and Y (-1,0,0), the point (10,5) becomes (-5,10,3).
      const double x = origin[0], y = origin[1];
      for (int r = 0; r < 3; ++r) origin[r] = plane[r] + x * plane[3 + r] + y * plane[6 + r];
    }
  } else {
    const DRAWING* d = drawing_record();
    // A sub-text placed relative to its text lies at the text's origin
    // plus its own.
    const Gco_char_block2* first = rec->ntext > 0 && rec->text ? rec->text[0] : nullptr;
    if (first && first->nstxt > 0 && first->stxt && first->stxt[0] && first->stxt[0]->origin_in_use != 1) {
      last_x += first->origin.x;
      last_y += first->origin.y;
    }
    // Positions are taken from the drawing's lower left corner: a text at x = 120 on a drawing
    // whose extents start at 20 gives 100.
    origin[0] = last_x - (d ? d->extents.min_extent.x : 0);
    origin[1] = last_y - (d ? d->extents.min_extent.y : 0);
    origin[2] = 0;
    if (debug()) log_debug("<DIM_INFO> - Dim origin = (%f %f %f)\n", origin[0], origin[1], origin[2]);
    if (qzd() && env_set("VXL_USE_TOL_ORIGIN")) {
      double tol[3], adjust = 0;
      GCO_block_struct block{slots, count, count, 0};
      const double angle = rec->ntext > 0 && rec->text[0] ? rec->text[0]->params.base_angle : 0;
      const int rc = tolerance_text_origin(&block, d, rec, tol, &adjust);
      if (debug())
        log_debug("<DIM_INFO> - Tol origin = (%f %f %f), tol_adjust = %f, ang = %f\n", tol[0], tol[1], tol[2], adjust,
                  angle);
      const Gco_dim2_value* first = rec->appearance ? rec->appearance->first_value : nullptr;
      // The shift runs at right angles to the text and only for a shown tolerance. At angle 0 an
      // adjustment of 2 lowers y by 2; at a quarter turn it raises x by 2.
      if (rc == 0 && first && first->tolerance_show == 'y') {
        origin[0] += std::sin(angle) * adjust;
        origin[1] -= std::cos(angle) * adjust;
        if (debug())
          log_debug("<DIM_INFO> - Dim origin (tol adjusted) = (%f %f %f)\n", origin[0], origin[1], origin[2]);
      }
    }
    // Drawing mode has to be on before a drawing dimension is created, so a failure here ends the
    // attempt.
    const int status = report_uf_error("UF_DRAW_set_display_state", UF_DRAW_set_display_state(2));
    if (status != 0) {
      log_error("Error in setting drawing mode- %d\n", status);
      run_error_flag = 1;
      return -1;
    }
  }
  // A failure is only logged, and the dimension is then made with whatever preferences are in
  // force.
  if (change_drafting_parameters2_ug(slots, count, index, value_index, last_datum_id, text_pos, rec) != 0)
    log_error("Error in changing drafting parameters\n");
  if (diags()) {
    log_debug("<DIM_INFO> - new drafting parameters :-\n");
    if (print_drafting_parameters(index, NULL_TAG, 0) != 0) log_error("Error in printing old drafting parameters\n");
  }
  if (debug())
    for (int k = 0; k < 3; ++k) print_datum_object(objects[k]);
  // Follows the parameter change so that the layer's width is set last. A layer outside the map,
  // or one mapped to -1, keeps the width already set.
  if (nx_write.maps.width_map_read && slots[index].header) {
    const int layer = slots[index].header->layer_number;
    if (layer >= 0 && layer < NX_MAP_LAYERS && nx_write.maps.layer_width_map[static_cast<std::size_t>(layer)] != -1)
      set_dim_create_width(nx_write.maps.layer_width_map[static_cast<std::size_t>(layer)]);
  }

  tag_t made = NULL_TAG;
  switch (rec->dim_type) {
    case dim_linear: return linear();
    case dim_radius:
      // Sub-types 5 and 6 take both objects, while the others use only the first. Those listed for
      // radius() need its arc and text-angle handling and do not go straight to single().
      switch (rec->sub_type) {
        case 1: case 3: case 7: case 8: case 9: {
          const int status = UF_DRF_create_diameter_dim(&o1, &text, origin, &made);
          return single(status, made);
        }
        case 4: {
          const int status = UF_DRF_create_hole_dim(&o1, &text, origin, &made);
          return single(status, made);
        }
        case 5: {
          const int status = UF_DRF_create_concir_dim(&o1, &o2, &text, origin, &made);
          return single(status, made);
        }
        case 6: {
          const int status = UF_DRF_create_cylindrical_dim(&o1, &o2, &text, origin, &made);
          return single(status, made);
        }
        case 0: case 2: case 10: case 11: case 12: case 13: case 14: return radius();
        default:
          log_error("Error - Dim2 Rad-dia sub-type invalid for dimension %d \n", index);
          run_error_flag = 1;
          return -1;
      }
    case dim_angular: {
      if (diags() && o2.object_tag == NULL_TAG) log_debug("<ERROR> - Ang Dim %d has null 2nd object\n", index);
      // The angular creator gets slots and objects together. Its result goes directly to finish(),
      // so check_created_dim() is not called for it here.
      const int ids[2] = {datum_ids[0], datum_ids[1]};
      if (create_ang_dim_from_datums(slots, count, rec, drawing, value_index, origin, &text, ids, &o1, &o2, &made) != 0 ||
          made == NULL_TAG) {
        run_error_flag = 1;
        return -1;
      }
      tag = made;
      return finish();
    }
    case dim_arc_length: {
      const int status = UF_DRF_create_arclength_dim(&o1, &text, origin, &made);
      return single(status, made);
    }
    case dim_slope: case dim_chamfer: case dim_thickness: {
      static const char* const kinds[] = {"DIM2_SLOPE", "DIM2_CHAMFER", "DIM2_THICKNESS"};
      log_error("Error - Cannot create associative UG dimension ");
      log_continue("- type %d - %s \n", rec->dim_type, kinds[rec->dim_type - dim_slope]);
      run_error_flag = 1;
      return -1;
    }
    case dim_ordinate: {
      if (!model()) {
        // Only drawn datums are listed, and the rest stay -1. The check receives the objects
        // themselves, so the pair below is copied after it and takes whatever it left in them.
        int curves[3] = {-1, -1, -1};
        for (int k = 0; k < used; ++k)
          if (drawn[k]) curves[k] = datum_ids[k];
        check_datum_objects(slots, count, drawing, curves, objects, used);
      }
      const UF_DRF_object_t pair[2] = {o1, o2};
      const int status = create_ordinate_dimension2_ug(rec, value_index, origin, &text, pair, &made);
      return single(status, made);
    }
    // Refused without a message of its own; the error flag and the result are the only signs.
    case dim_folded: run_error_flag = 1; return -1;
    default:
      log_debug("<DIM_INFO> - Error - Cannot create associative UG dimension ");
      log_continue("- type %d \n", rec->dim_type);
      run_error_flag = 1;
      return -1;
  }
}

// Works on the accepted dimension, so tag has to be set before the call. The appended text is
// added here, after creation, because the text passed to the creators is empty.
int Assoc::finish() {
  if (!model() && qzd() && env_set("VXL_REAPPLY_DIM_PREFS")) {
    toggle_extension_line_display(tag);
    if (debug()) log_debug("<DIM_INFO> - Dim preferences reapplied\n");
  }
  // A record whose text was fitted into frames needs the kind and line count found by that
  // fitting, so these must belong to the same record.
  if (framed) set_framed_appended_text_ug(tag, rec, frame_kind, frame_lines);
  else set_appended_text_ug(tag, rec);
  if (diags()) {
    log_debug("<DIM_INFO> - drafting parameters of created dimension :-\n");
    if (print_drafting_parameters(index, tag, 0) != 0) log_error("Error in printing new drafting parameters\n");
  }
  if (tag != NULL_TAG) return 0;
  run_error_flag = 1;
  return -1;
}

// The order is fixed: check_datums() sets the number of datums that fill_objects() walks, and
// create() needs the filled objects. A record without datums is refused first.
int Assoc::run() {
  tag = NULL_TAG;
  if (!rec || rec->ndatum < 1 || !rec->datum) {
    run_error_flag = 1;
    return -1;
  }
  if (!model()) {
    int n = 0;
    // If the question fails, member_views stays 0, which only switches off the datum view check in
    // linear().
    if (report_uf_error("UF_DRAW_ask_num_views", UF_DRAW_ask_num_views(drawing_tag(), &n)) == 0) member_views = n;
  }
  if (check_datums() != 0) return -1;
  if (int rc = fill_objects()) return rc;
  return create();
}

}  // namespace

// Ids are separated by white space, so "12 40" gives 12 and 40, and a token that is not a number
// gives 0. ids_read is raised even when the variable is unset, so the environment is asked once.
const std::vector<int>& non_assoc_ids() {
  if (!ids_read) {
    ids_read = true;
    listed_ids.clear();
    if (const char* v = os_getenv("VX_NON_ASSOC_IDS")) {
      std::istringstream in(v);
      std::string token;
      while (in >> token) listed_ids.push_back(std::atoi(token.c_str()));
    }
  }
  return listed_ids;
}

void reset_non_assoc_ids() {
  ids_read = false;
  listed_ids.clear();
}

// Angles mirrored about zero count as kept: 350 and 10 add up to 360. Otherwise the plain
// difference decides, so with limit 30 the pair 45 and 20 passes and 100 and 20 does not.
bool radius_text_angle_kept(double created, double expected, double limit) {
  if (std::fabs(created + expected - 360) <= limit) return true;
  return std::fabs(created - expected) <= limit;
}

// Each row holds tag and end of the first object, then of the second. For tags 7 and 9 at ends 1
// and 2 the rows are 7/1 9/2, 7/1 9/1, 7/2 9/2 and 7/2 9/1. The given pairing comes first, so it
// is preferred over the variants.
int build_datum_object_cycles(const DIMENSION2* dim, int cycles[8][4], const UF_DRF_object_t objects[2]) {
  const UF_DRF_object_t& o1 = objects[0];
  const UF_DRF_object_t& o2 = objects[1];
  // An object has another end to offer only if it is associated by end point (type 1) with
  // modifier 1 or 2. Otherwise the rows that would vary it are left out.
  const auto alt = [](const UF_DRF_object_t& o, int& m) {
    if (o.object_assoc_type != 1 || (o.object_assoc_modifier != 1 && o.object_assoc_modifier != 2)) return false;
    m = o.object_assoc_modifier == 1 ? 2 : 1;
    return true;
  };
  const int t1 = o1.object_tag, t2 = o2.object_tag;
  const int m1 = o1.object_assoc_modifier, m2 = o2.object_assoc_modifier;
  int a1 = 0, a2 = 0;
  const bool h1 = alt(o1, a1), h2 = alt(o2, a2);
  int n = 0;
  const auto add = [&](int ta, int ma, int tb, int mb) {
    cycles[n][0] = ta, cycles[n][1] = ma, cycles[n][2] = tb, cycles[n][3] = mb;
    ++n;
  };
  add(t1, m1, t2, m2);
  if (h2) add(t1, m1, t2, a2);
  if (h1) add(t1, a1, t2, m2);
  if (h1 && h2) add(t1, a1, t2, a2);
  // Sub-type 3 may be made perpendicular, where the first object must pass a check of its own. The
  // same rows are therefore added with the objects exchanged.
  if (dim && dim->dim_type == dim_linear && dim->sub_type == 3) {
    add(t2, m2, t1, m1);
    if (h2) add(t2, a2, t1, m1);
    if (h1) add(t2, m2, t1, a1);
    if (h1 && h2) add(t2, a2, t1, a1);
  }
  return n;
}

int create_assoc_from_datums(HEntity_definition* slots, int count, int index, int drawing, DIMENSION2* record,
                             bool framed, int frame_kind, int frame_lines, tag_t& tag, const double* plane) {
  Assoc a(slots, count, index, drawing, record, tag);
  // Only the pointer is kept, so the caller's axes must stay alive until run() returns. Null means
  // that the text origin is not mapped into a plane.
  a.plane = plane;
  a.framed = framed;
  a.frame_kind = frame_kind;
  a.frame_lines = frame_lines;
  return a.run();
}

namespace {
int create_assoc_dimension2(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag,
                            DIMENSION2** working, int frame_adjust[3]);
}  // namespace

int create_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag,
                               DIMENSION2** working, int frame_adjust[3]) {
  // A refusal is written here, but the run's status is the dispatcher's:
  // it falls back to the next creator and raises the flag when nothing is
  // made at last.
  const int flag = run_error_flag;
  const int rc = create_assoc_dimension2(slots, count, index, drawing, tag, working, frame_adjust);
  if (rc != 0) run_error_flag = flag;
  return rc;
}

namespace {
int create_assoc_dimension2(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag,
                            DIMENSION2** working, int frame_adjust[3]) {
  tag = NULL_TAG;
  if (!slots || index < 0 || index >= count || type_of(slots, count, drawing) != GCO_DRAWING) return -1;
  // rec moves on to each newer version of the record made below, so the later steps see the result
  // of the earlier ones.
  DIMENSION2* rec = static_cast<DIMENSION2*>(slots[index].entity);
  if (!rec || !working) return -1;
  if (qzd()) {
    // The list is matched against he_id, not the slot index. A listed dimension returns -2 before
    // its texts are touched.
    for (int id : non_assoc_ids())
      if (id == slots[index].he_id) {
        log_info("<INFO> - Dim gco id %d (he_id %d) to be processed as NON ASSOC\n", index, id);
        return -2;
      }
    // Works on the slot's own record, so its changes remain even if the creation fails later. Only
    // -1 refuses the dimension; other nonzero codes mean it was modified.
    const int pre = preprocess_dim2_text_ug(rec);
    if (pre != 0 && debug()) log_debug("<DIM_INFO> - preprocess text returns '%d'\n", pre);
    if (pre == -1) return -1;
    if (pre != 0 && debug()) {
      log_debug("<DIM_INFO> - modified dim :\n");
      print_dimension2(rec);
    }
    if (!env_set("VXL_NO_SUFFIX_PROCESS")) {
      convert_suffix_tolerance_text(rec, working);
      // A null working pointer means that nothing was converted and the slot's record stays in
      // use. A converted record is left to the caller, which still holds it after the return.
      if (*working) {
        if (debug()) print_dimension2(*working);
        rec = *working;
      }
    }
  }
  bool framed = false;
  int kind = 0, lines = 0;
  int leaders = 0, frames = 0, dim_lines = 0, others = 0;
  count_dim2_graphics_ug(rec, &leaders, &frames, &dim_lines, &others);
  // Fitting is tried only for appended texts with at least five frame lines and one complete
  // frame. If it fails, the dimension goes on unframed.
  if (count_appended_texts(rec) != 0 && frames > 4 && count_graphic_frames(rec) >= 1) {
    DIMENSION2* copy = nullptr;
    const int rc = fit_dim_text_in_frames_ug(rec, &copy, &kind, &lines, frames);
    if (rc == 0 && copy) {
      if (debug()) {
        log_debug("<DEBUG> - Copy of dim after frame adjust\n");
        print_dimension2(copy);
      }
      // The old working record may be the very one the copy was made from, so it is freed only
      // now, and rec must then move to the copy at once.
      free_dimension2(working);
      *working = copy;
      rec = copy;
      framed = true;
      // Optional output: a caller that passes an array learns that the frames were fitted and with
      // what kind and line count. Otherwise it is left untouched.
      if (frame_adjust) {
        frame_adjust[0] = 1;
        frame_adjust[1] = kind;
        frame_adjust[2] = lines;
      }
    } else {
      free_dimension2(&copy);
    }
  }
  if (qzd() && !env_set("VXL_NO_APPTEXT_PROCESS")) {
    // Comes after the frame fitting, so it changes the fitted copy when there is one and the
    // current record otherwise. Here too -1 refuses the dimension.
    const int rc = convert_appended_text_types(rec);
    if (rc == -1) return -1;
    if (rc >= 1 && debug()) {
      log_debug("<DIM_INFO> - modified multi-line dim :\n");
      print_dimension2(rec);
    }
  }
  return create_assoc_from_datums(slots, count, index, drawing, rec, framed, kind, lines, tag);
}
}  // namespace
