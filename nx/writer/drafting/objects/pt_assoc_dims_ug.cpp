/*
 * Builds an NX dimension from datum objects placed where the drawing graphics of a DIMENSION2 lie.
 * The creator first settles which record to work from, the writer's working copy, the slot's own
 * entity or a frame-fitted copy, then builds datum objects, derives the text origin and sets the
 * drafting preferences before calling the NX creation function for the type. The result is
 * compared with the source record and deleted if it does not match; appended text is added only
 * after that. Temporary copies and the view list are released through two small exit helpers,
 * whose order matters.
 */
#include "nx/writer/drafting/objects/pt_assoc_dims_ug.h"

#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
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
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// These values are also positions in the name table below, so the two must stay in step.
enum { dim_linear = 0, dim_angular = 2, dim_ordinate = 8 };

bool trace() { return nx_write_debug(); }

}  // namespace

const char* pt_assoc_dim_type_name(int dim_type) {
  static const char* const names[] = {"Linear", "Radius/Diam", "Angular", "Arc Length", "Folded radius",
                                      "Slope",  "Chamfer",     "Thickness", "Ordinate"};
  return dim_type >= 0 && dim_type <= 8 ? names[dim_type] : "";
}

// Text at (120, 80) with an extents minimum of (10, 20) gives (110, 60). With adjustment, a
// distance of 5 at angle 0 moves it to (110, 55), and at a quarter turn to (115, 60). The angle is
// in radians.
void pt_assoc_dim_origin(const double text_pos[2], const double extents_min[2], bool adjust, double angle,
                         double distance, double origin[3]) {
  origin[0] = text_pos[0] - extents_min[0];
  origin[1] = text_pos[1] - extents_min[1];
  origin[2] = 0;
  if (trace()) log_debug("<DIM_INFO> - Dim origin = (%f %f %f)\n", origin[0], origin[1], origin[2]);
  if (!adjust) return;
  origin[0] += std::sin(angle) * distance;
  origin[1] -= std::cos(angle) * distance;
  if (trace()) log_debug("<DIM_INFO> - Dim origin (tol adjusted) = (%f %f %f)\n", origin[0], origin[1], origin[2]);
}

// slots and index must be valid on entry; only the entity and the drawing slot are checked.
// tag_out stays NULL_TAG on every path that ends before the created tag is stored near the end.
int create_pt_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag_out,
                                  DIMENSION2** working, int frame_adjust[3]) {
  tag_out = NULL_TAG;
  auto* own = static_cast<DIMENSION2*>(slots[index].entity);
  if (!own || drawing < 0 || drawing >= count || !slots[drawing].entity) return -1;
  // A working copy is taken only in QZD mode or with the pt_assoc setting. The text preparation in
  // the else branch is then skipped.
  const bool use_working = (nx_write.qzd || run_settings.pt_assoc != 0) && working && *working;
  DIMENSION2* dim = use_working ? *working : own;
  DIMENSION2* frame_copy = nullptr;  // owned here only when made here
  // The only pointer that carries ownership: it is set just for a copy made here, so the writer's
  // working copy is never freed by this function.
  DIMENSION2* made_copy = nullptr;
  int frame_kind = 0, frame_lines = 0;
  if (use_working) {
    if (trace()) print_dimension2(dim);
    if (frame_adjust && frame_adjust[0]) {
      frame_copy = dim;
      frame_kind = frame_adjust[1];
      frame_lines = frame_adjust[2];
    }
  } else {
    // Text judged fake ends the attempt before any copy or list exists, so a plain return is
    // enough.
    if (preprocess_dim2_text_ug(own) == -1) {
      log_debug("<DIM_INFO> - Fake dim text - Assorted parts dim to be created\n");
      return -1;
    }
    if (convert_appended_text_types(own) == 1 && trace()) {
      log_debug("<DIM_INFO> - modified multi-line dim :\n");
      print_dimension2(own);
    }
    if (count_appended_texts(own) > 0) {
      int leaders = 0, frames = 0, dim_lines = 0, others = 0;
      count_dim2_graphics_ug(own, &leaders, &frames, &dim_lines, &others);
      // Frame fitting is tried only with appended text, more than four frame graphics and at least
      // one graphic frame; otherwise the entity itself is used.
      if (frames > 4 && count_graphic_frames(own) > 0) {
        DIMENSION2* copy = nullptr;
        const int r = fit_dim_text_in_frames_ug(own, &copy, &frame_kind, &frame_lines, frames);
        if (r == 0 && copy) {
          // Three names for one record: made_copy frees it, frame_copy selects the framed appended
          // text later, and dim is what the rest of the function reads.
          made_copy = frame_copy = dim = copy;
          if (trace()) {
            log_debug("<DEBUG> - Copy of dim after frame adjust\n");
            print_dimension2(copy);
          }
        } else if (copy) {
          // A copy returned with a failure status is dropped at once, and dim still points to the
          // slot's entity.
          free_dimension2(&copy);
        }
      }
    }
  }
  // From here on every exit must pass through finish, directly or through done, or a frame-fitted
  // copy would leak.
  auto finish = [&](int r) {
    free_dimension2(&made_copy);
    return r;
  };

  // The type is taken from the slot, not from dim, and decides which builder below runs.
  const int datum_type = get_datum_type(slots, count, index);
  if (datum_type == 0) {
    log_debug("<DIM_INFO> - Creation of datums based on extension line ends, etc\n");
    log_debug("<DIM_INFO> - is not supported for this dimension type ('%s')\n", pt_assoc_dim_type_name(own->dim_type));
    return finish(-1);
  }
  if (trace()) log_debug("<DIM_INFO> - datum_type = %d\n", datum_type);
  int ext = 0, arrows = 0;
  count_ext_lines_and_arrows(dim, &ext, &arrows);
  // Only type 1 needs two extension lines and two arrows; the extension line count is also passed
  // to the type 2 builder.
  if (datum_type == 1 && (ext < 2 || arrows < 2)) {
    log_debug("<DIM_INFO> - There are insufficient extension lines/arrow symbols in this dimension\n");
    log_debug("<DIM_INFO> - Creation of datums is not possible\n");
    return finish(-1);
  }

  int* view_ids = nullptr;
  int nviews = 0;
  get_drawing_view_ids(slots, count, drawing, &view_ids, &nviews);
  // Used by the exits between here and the explicit release of view_ids after creation; later
  // exits call finish instead.
  auto done = [&](int r) {
    gco_free(view_ids);
    return finish(r);
  };
  UF_DRF_object_t objects[kDatumObjects];
  // Each structure is initialised before a builder fills it, so entries left unfilled hold the
  // library's defaults rather than stack contents.
  for (auto& o : objects) UF_DRF_init_object_structure(&o);
  int nobjects = 0;
  // Starting at -1 makes a datum type without a case fail the same test as a builder that failed.
  int built = -1;
  switch (datum_type) {
    case 1: built = create_datum_points(slots, count, drawing, dim, view_ids, nviews, objects, &nobjects); break;
    case 2: built = create_datum_lines(slots, ext, drawing, dim, view_ids, nviews, objects, &nobjects); break;
    case 3: built = create_datums_for_perp_dim(slots, count, drawing, dim, view_ids, nviews, objects, &nobjects); break;
    case 4: built = create_datum_param_points(slots, count, drawing, dim, view_ids, nviews, objects, &nobjects); break;
    case 5:
      built = create_datums_for_ordinate_dim(slots, count, drawing, dim, view_ids, nviews, objects, &nobjects);
      break;
    default: break;
  }
  if (trace())
    for (int i = 0; i < nobjects; ++i) print_datum_object(objects[i]);
  if (built != 0) return done(-1);
  // The linear and angular calls below take objects[0] and objects[1], so a builder that succeeds
  // with a single object is still not enough.
  if (nobjects < 2) {
    log_info("Only %d datum objects populated, 2 (at least) needed\n", nobjects);
    return done(-1);
  }
  // The view check applies to linear dimensions only, and -99 is handed on unchanged so that the
  // caller can tell datums in different views from an ordinary failure.
  if (dim->dim_type == dim_linear && nx_write.qzd && nviews > 0 && os_getenv("VX_MASTER_MODEL") &&
      !os_getenv("VX_ALLOW_ALL_DATUM_VIEWS")) {
    const int rc = check_datum_views(slots, nullptr, nobjects, objects);
    if (trace()) log_debug("<DIM_INFO> - rc from 'check_datum_views' = %d\n", rc);
    if (rc == -99) return done(-99);
  }

  const auto* dwg = static_cast<const DRAWING*>(slots[drawing].entity);
  bool adjust = false;
  double angle = 0, distance = 0;
  if (os_getenv("VXL_USE_TOL_ORIGIN")) {
    angle = dim->ntext > 0 && dim->text && dim->text[0] ? dim->text[0]->params.base_angle : 0;
    GCO_block_struct block{slots, count, count, 0};
    double tol_origin[3] = {0, 0, 0};
    // Adjustment needs both a tolerance origin that was found and a tolerance that is shown. The
    // origin itself is only logged; the distance and the text angle do the moving.
    adjust = tolerance_text_origin(&block, dwg, dim, tol_origin, &distance) == 0 && dim->appearance &&
             dim->appearance->first_value && dim->appearance->first_value->tolerance_show == 'y';
    if (adjust && trace())
      log_debug("<DIM_INFO> - Tol origin = (%f %f %f), tol_adjust = %f, ang = %f\n", tol_origin[0], tol_origin[1],
                tol_origin[2], distance, angle);
  }
  int position_code = 0, rows_used = 0;
  double pos[2] = {0, 0};
  char rows[UG_TEXT_ROWS][UG_TEXT_ROW_SIZE] = {};
  // Called for the text position and position_code: the first feeds the origin, the second the
  // drafting preferences.
  wr_assoc_dim_text_rows_ug(dim, UG_TEXT_ROWS, &rows_used, &position_code, rows, &pos[0], &pos[1]);
  // Sub-text origins not placed on the drawing are relative to their
  // text's origin.
  if (const Gco_char_block2* t = dim->ntext > 0 && dim->text ? dim->text[0] : nullptr) {
    const Gco_dim2_stxt* s0 = t->nstxt > 0 && t->stxt ? t->stxt[0] : nullptr;
    // A missing sub-text counts as not placed. With a text origin of (100, 50), a position of (3,
    // 2) becomes (103, 52); a sub-text marked in use keeps its position as it is.
    if (!s0 || s0->origin_in_use != 1) {
      pos[0] += t->origin.x;
      pos[1] += t->origin.y;
    }
  }
  if (trace()) log_debug("<DIM_INFO> : ug_text_pos = %d\n", position_code);
  // The same minimum is subtracted again for the angular check, so that both positions refer to
  // the same sheet origin.
  const double extents_min[2] = {dwg->extents.min_extent.x, dwg->extents.min_extent.y};
  double origin[3];
  pt_assoc_dim_origin(pos, extents_min, adjust, angle, distance, origin);

  // A failure here ends the attempt, whereas a failure to set the preferences below is only logged
  // and creation goes on.
  if (const int s = report_uf_error("UF_DRAW_set_display_state", UF_DRAW_set_display_state(2)); s != 0) {
    log_error("Error in setting drawing mode - %d\n", s);
    run_error_flag = 1;
    return done(-1);
  }
  // Must come before the creation calls, since NX gives a new dimension the preferences current at
  // that moment.
  if (change_drafting_parameters2_ug(slots, 0, index, 0, -1, position_code, dim) != 0)
    log_error("Error in changing drafting parameters\n");
  if (run_settings.nx_writer.dim_diags) {
    log_debug("<DIM_INFO> - drafting parameters :-\n");
    if (print_drafting_parameters(index, NULL_TAG, 0) != 0) log_error("Error in printing old drafting parameters\n");
  }
  if (os_getenv("VX_LAY_THICK_MAP_FILE") && slots[index].header) {
    const int layer = slots[index].header->layer_number;
    // The layer indexes the width map directly, so it is range-checked first; an entry of -1 means
    // no width is set for that layer.
    if (layer >= 0 && layer < static_cast<int>(nx_write.maps.layer_width_map.size()) &&
        nx_write.maps.layer_width_map[static_cast<std::size_t>(layer)] != -1)
      set_dim_create_width(nx_write.maps.layer_width_map[static_cast<std::size_t>(layer)]);
  }

  char empty[1] = {'\0'};
  // No appended lines are passed at creation; they are put on at the end, once the dimension has
  // passed its check.
  UF_DRF_text_t text{empty, 0, nullptr};
  tag_t tag = NULL_TAG;
  int result = 0;
  if (dim->dim_type == dim_linear) {
    const int st = dim->sub_type;
    if (st == 0) {
      result = UF_DRF_create_horizontal_dim(&objects[0], &objects[1], &text, origin, &tag);
    } else if (st == 1) {
      result = UF_DRF_create_vertical_dim(&objects[0], &objects[1], &text, origin, &tag);
    } else if (st == 4 || (st == 3 && datum_type == 3)) {
      if (objects[0].object_tag == NULL_TAG) {
        log_error("<ERROR> - Dim %d has null 1st object\n", index);
        print_dimension2(dim);
      }
      int type = 0;
      // A return of 0 means the first object does not suit a perpendicular dimension; NX is then
      // not called and the non-zero result leads to the failure exit.
      if (check_perp_first_object(datum_type, objects[0].object_tag, &type) == 0) {
        log_debug("Invalid first object (Tag %d) datum type (%d) for perp dim\n",
                  static_cast<int>(objects[0].object_tag), datum_type);
        result = 1;
      } else {
        result = UF_DRF_create_perpendicular_dim(&objects[0], &objects[1], &text, origin, &tag);
      }
    } else if (st == 2 || st == 3 || st == 5) {
      result = UF_DRF_create_parallel_dim(&objects[0], &objects[1], &text, origin, &tag);
    } else {
      result = 1;
    }
  } else if (dim->dim_type == dim_angular) {
    // Four times atan(1) is pi, so the value is read in radians: 4.0 selects kind 2 and 1.5 kind
    // 1. Without a value, kind 1 is used.
    const int kind = dim->nvals > 0 && dim->value && dim->value[0] > 4.0 * std::atan(1.0) ? 2 : 1;
    result = UF_DRF_create_angular_dim(kind, &objects[0], &objects[1], &text, origin, &tag);
  } else if (dim->dim_type == dim_ordinate) {
    // The ordinate creator receives the whole object array rather than the first two entries.
    result = create_ordinate_dimension2_ug(dim, 0, origin, &text, objects, &tag);
  } else {
    log_error("Error - Cannot create pt associative UG dimension ");
    log_continue("- type %d \n", dim->dim_type);
    result = -1;
  }

  // A successful NX call is not enough: the new object is compared with the source dimension, and
  // a non-zero check deletes it.
  if (tag != NULL_TAG && result == 0) {
    int check = 0;
    if (dim->dim_type == dim_angular) {
      double distance_from_centre = 0;
      adjust_angular_text_origin(dim, origin, &distance_from_centre);
      // The GCO arrows are taken relative to the drawing's extents minimum.
      double shifted[3] = {0, 0, 0};
      if (dim->ntext > 0 && dim->text && dim->text[0]) {
        shifted[0] = dim->text[0]->origin.x - extents_min[0];
        shifted[1] = dim->text[0]->origin.y - extents_min[1];
      }
      check = check_created_angular_dim(dim, tag, shifted);
      if (trace()) log_debug("<DIM_INFO> - return code %d from check_created_angular_dim\n", check);
      if (check != 0) report_uf_error("deleting incorrect ang_dim", UF_OBJ_delete_object(tag));
    } else {
      check = check_created_dim(dim, tag);
      if (trace()) log_debug("<DIM_INFO> - return code %d from check_created_dim\n", check);
      if (check != 0) report_uf_error("deleting incorrect linear_dim", UF_OBJ_delete_object(tag));
    }
    if (check != 0) {
      // The tag now names a deleted object, so it is cleared to keep the appended-text step from
      // using it.
      tag = NULL_TAG;
      result = -1;
    }
  }
  if (tag != NULL_TAG && result == 0) {
    // The framed form needs the frame kind and line count that came with the copy, from either the
    // writer or the fitting above.
    if (frame_copy) set_framed_appended_text_ug(tag, frame_copy, frame_kind, frame_lines);
    else set_appended_text_ug(tag, dim);
  }
  gco_free(view_ids);
  view_ids = nullptr;
  if (result != 0) {
    log_error("Error - Cannot create UG dimension - return code %d %s \n", result,
              result == -1 ? "" : uf_fail_text(result).c_str());
    run_error_flag = 1;
    return finish(-1);
  }
  if (run_settings.nx_writer.dim_diags) {
    log_debug("<DIM_INFO> - new drafting parameters :-\n");
    if (print_drafting_parameters(index, tag, 0) != 0) log_error("Error in printing new drafting parameters\n");
  }
  log_debug("<DIM_INFO> - <PT ASSOC> - dimension created successfully using graphic positions\n");
  tag_out = tag;
  // Covers a creation call that reported success without giving an object.
  if (tag == NULL_TAG) {
    run_error_flag = 1;
    return finish(-1);
  }
  return finish(0);
}
