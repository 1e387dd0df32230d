// The contours of swept primitives brought into NX (see contours_ug.h).
#include "nx/writer/features/contours_ug.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "gco/records/sketch_records.h"
#include "math/vectors.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/geometry/curves.h"
#include "nx/writer/features/sketches_ug.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

double length_of(const double v[3]) { return vector_length(v); }

// unit(a x b): false when a and b are (nearly) parallel.
bool unit_cross(const double a[3], const double b[3], double out[3]) { return cross_product_tol(a, b, out, 1e-12) == 0; }

// Scales v to length 1 in place. A vector no longer than 1e-12 is left as it was and gives false,
// and the negated comparison makes a NaN length fail as well.
bool unit(double v[3]) {
  const double l = length_of(v);
  if (!(l > 1e-12)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return true;
}

// The orientation of a contour plane in the CONIC layout (columns X, Y, Z).
void plane_orientation(const double plane[9], double orient[9]) {
  const double* x = plane + 3;
  const double* y = plane + 6;
  double z[3];
  // The result is not looked at here, so the plane handed in must have X and Y axes that are not
  // parallel.
  unit_cross(x, y, z);
  // The array runs row by row, so each axis goes down a column: X lands in elements 0, 3 and 6.
  // With X (0, 1, 0) and Y (-1, 0, 0), Z is (0, 0, 1) and the rows are (0, -1, 0), (1, 0, 0) and
  // (0, 0, 1).
  for (int i = 0; i < 3; ++i) {
    orient[3 * i] = x[i];
    orient[3 * i + 1] = y[i];
    orient[3 * i + 2] = z[i];
  }
}

// Raises run_error_flag besides logging, so a caller has only its own return value left to settle.
void log_wcs_error(const char* what, int status) {
  const std::string text = uf_fail_text(status);
  log_error("Error %d %s WCS - %s \n", status, what, text.c_str());
  run_error_flag = 1;
}

// A temporary system on the plane made the WCS: 0, or -1.
int temporary_wcs(const double plane[9], tag_t* csys, Saved_wcs& saved, bool quiet) {
  double matrix[9];
  // The matrix is not read again. The call tests that the axes form one, before any object exists,
  // so this return has nothing to clean up.
  if (UF_MTX3_initialize(plane + 3, plane + 6, matrix) != 0) return -1;
  double orient[9];
  plane_orientation(plane, orient);
  if (create_ug_csys(plane, orient, csys) != 0) return -1;
  // The current WCS must be remembered before it is replaced below. From here on a failure has to
  // delete the new system, because the caller gets -1 and does no cleanup.
  if (int s = save_wcs(saved)) {
    // The flag picks the wording of the report, not silence: both branches report the status and
    // raise run_error_flag.
    if (quiet)
      log_wcs_error("asking", s);
    else
      report_uf_error("UF_CSYS_ask_wcs", s), run_error_flag = 1;
    UF_OBJ_delete_object(*csys);
    return -1;
  }
  if (int s = UF_CSYS_set_wcs(*csys)) {
    if (quiet)
      log_wcs_error("setting", s);
    else
      report_uf_error("UF_CSYS_set_wcs", s), run_error_flag = 1;
    // The old WCS goes back before the temporary system is deleted, so the deletion does not hit a
    // system still in use as the WCS. The status is dropped because the routine is failing anyway.
    restore_wcs(saved);
    UF_OBJ_delete_object(*csys);
    return -1;
  }
  // From here the caller owns the temporary system: it must call restore_wcs and then delete the
  // system, on its error paths too.
  return 0;
}

// The plane through three points (origin p1, X towards p2, Y towards p3
// made square to X): false when they lie on one line.
bool plane_through(const double p1[3], const double p2[3], const double p3[3], double plane[9]) {
  double x[3], y[3], z[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = p2[i] - p1[i];
    y[i] = p3[i] - p1[i];
  }
  // Coinciding p1 and p2 fail in unit, and a p3 on the line through them fails in the cross
  // product. The plane array is written only after both tests, so a false return leaves it
  // untouched.
  if (!unit(x) || !unit_cross(x, y, z)) return false;
  // Y is rebuilt from Z and X, which makes it square to X whatever p3 was. Points (0, 0, 0), (2,
  // 0, 0) and (1, 3, 0) give X (1, 0, 0), Z (0, 0, 1) and Y (0, 1, 0).
  unit_cross(z, x, y);
  for (int i = 0; i < 3; ++i) {
    plane[i] = p1[i];
    plane[3 + i] = x[i];
    plane[6 + i] = y[i];
  }
  return true;
}

void log_points(const double p1[3], const double p2[3], const double p3[3]) {
  if (!feat_diags()) return;
  log_debug("pt1 = %f %f %f\n", p1[0], p1[1], p1[2]);
  log_debug("pt2 = %f %f %f\n", p2[0], p2[1], p2[2]);
  log_debug("pt3 = %f %f %f\n", p3[0], p3[1], p3[2]);
}

// U and V square to the axis: the reference direction (1, 0, 0) for an
// axis with an X component below 0.1 in size, else (0, 0, 1).
void axis_frame(const double a[3], double u[3], double v[3]) {
  // A reference parallel to the axis would make the cross product vanish. The 0.1 limit presumes a
  // unit axis: below it the axis is far from X, and from it upwards the axis cannot lie along Z.
  const double r[3] = {std::fabs(a[0]) < 0.1 ? 1.0 : 0.0, 0.0, std::fabs(a[0]) < 0.1 ? 0.0 : 1.0};
  // For the axis (0, 0, 1) the reference is (1, 0, 0), so u is (0, 1, 0) and v is (-1, 0, 0). The
  // cross product of u and v is the axis again, which gives a plane built on them a normal along
  // it.
  unit_cross(a, r, u);
  unit_cross(a, u, v);
}

int add_line(const double a[3], const double b[3], std::vector<tag_t>& curves) {
  UF_CURVE_line_t line{};
  for (int i = 0; i < 3; ++i) {
    line.start_point[i] = a[i];
    line.end_point[i] = b[i];
  }
  tag_t tag = NULL_TAG;
  if (report_uf_error("UF_CURVE_create_line", UF_CURVE_create_line(&line, &tag)) != 0) return -1;
  // Stored only once NX has made the line, so the list holds nothing but existing curves and
  // delete_curves can take them back after a later failure.
  curves.push_back(tag);
  return 0;
}

// A whole circle in the plane (the layer takes the centre in model space).
int add_circle(const double plane[9], const double centre[3], double radius, std::vector<tag_t>& curves) {
  double matrix[9];
  if (report_uf_error("UF_MTX3_initialize", UF_MTX3_initialize(plane + 3, plane + 6, matrix)) != 0) return -1;
  UF_CURVE_arc_t arc{};
  // The arc refers to its plane by the tag of a matrix object, so that object has to exist before
  // the arc is created. A zero status without a tag counts as a failure too.
  if (report_uf_error("UF_CSYS_create_matrix", UF_CSYS_create_matrix(matrix, &arc.matrix_tag)) != 0 ||
      arc.matrix_tag == NULL_TAG)
    return -1;
  arc.start_angle = 0;
  // The angles are in radians, so 0 to 2 pi closes the circle.
  arc.end_angle = 2 * kPi;
  for (int i = 0; i < 3; ++i) arc.arc_center[i] = centre[i];
  arc.radius = radius;
  tag_t tag = NULL_TAG;
  if (report_uf_error("UF_CURVE_create_arc", UF_CURVE_create_arc(&arc, &tag)) != 0) return -1;
  curves.push_back(tag);
  return 0;
}

std::string printed(double value) {
  char text[64];
  // Sweep limits are handed to NX as text. The format drops trailing zeros: 25.0 becomes "25" and
  // 0.125 stays "0.125".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

void delete_curves(std::vector<tag_t>& curves) {
  // The status of each deletion is ignored, as this is cleanup on paths that already fail.
  // Clearing the list makes a second call harmless.
  for (tag_t c : curves) UF_OBJ_delete_object(c);
  curves.clear();
}

// The one feature of a sweep checked for a solid body: 0 with it, else -1
// (a sheet's feature deleted).
int solid_sweep(uf_list_p_t features, const char* sheet_message, const char* fallback, const char* delete_text,
                const char* several, tag_t* feature) {
  int n = 0;
  // The feature list remains the caller's: it is read here and freed in sweep_profile.
  UF_MODL_ask_list_count(features, &n);
  std::vector<tag_t> made(static_cast<std::size_t>(n), NULL_TAG);
  for (int k = 0; k < n; ++k) UF_MODL_ask_list_item(features, k, &made[static_cast<std::size_t>(k)]);
  // An empty list ends here as well, with the same message and nothing to delete.
  if (n != 1) {
    // Several features give no single result: they are taken away and the
    // regular creator runs.
    log_error("%s", several);
    run_error_flag = 1;
    for (tag_t f : made) delete_sweep_feature(f, delete_text);
    return -1;
  }
  tag_t body = NULL_TAG;
  int type = 0;
  // If the first query fails the second is skipped and type keeps its 0. The failure does not
  // return by itself; the type test below decides what happens to the feature.
  if (report_uf_error("Failure to ask feature body", UF_MODL_ask_feat_body(made[0], &body)) != 0 ||
      report_uf_error("Failure to ask feature body type", UF_MODL_ask_body_type(body, &type)) != 0)
    run_error_flag = 1;
  if (type == UF_MODL_SOLID_BODY) {
    *feature = made[0];
    return 0;
  }
  log_error("%s", sheet_message);
  log_error("%s", fallback);
  delete_sweep_feature(made[0], delete_text);
  run_error_flag = 1;
  return -1;
}

}  // namespace

int delete_sweep_feature(tag_t feature, const char* failure_text) {
  // A sweep of its own makes a body: the body goes, and the feature with it.
  tag_t body = NULL_TAG;
  UF_MODL_ask_feat_body(feature, &body);
  int status = 0;
  // Without a body nothing is deleted and the status stays 0, which is then what gets passed on.
  if (body != NULL_TAG) status = UF_OBJ_delete_object(body);
  return report_uf_error(failure_text, status);
}

int save_wcs(Saved_wcs& saved) {
  // Cleared first, so a query that writes nothing leaves a record that restore_wcs takes as
  // nothing to set back.
  saved.wcs = NULL_TAG;
  return UF_CSYS_ask_wcs(&saved.wcs);
}

int restore_wcs(Saved_wcs& saved) {
  if (saved.wcs == NULL_TAG) return 0;
  const int status = UF_CSYS_set_wcs(saved.wcs);
  // Forgotten even when the call above failed: each save is restored at most once, and a repeated
  // restore returns 0 without touching the WCS.
  saved.wcs = NULL_TAG;
  return status;
}

int write_primitive_sketches(GCO_block_struct* block, int count, int primitive_id, int body_count,
                             const tag_t* bodies) {
  // Slot 0 is passed over, and both bounds apply, so a count larger than the block does not run
  // past its entities.
  for (int id = 1; id < count && id < block->num_ents; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    // A positive tg_id marks a sketch already written, so one shared by several primitives is
    // skipped once its tag is set.
    if (!slot.header || !slot.entity || slot.header->entity_type != GCO_SKETCH || slot.tg_id > 0) continue;
    const SKETCH* sketch = static_cast<const SKETCH*>(slot.entity);
    bool uses = false;
    for (int k = 0; k < sketch->no_of_prims && !uses; ++k) uses = sketch->prim_ids[k] == primitive_id;
    if (!uses) continue;
    tag_t made = NULL_TAG;
    // The outcome is not examined: a sketch that cannot be written does not stop the ones after
    // it.
    update_ug_sketch(block, count, id, body_count, bodies, &made);
  }
  return 0;
}

int create_contour_curves_ug(int count, const int* ids, GCO_block_struct* block, const double plane[9],
                             std::vector<tag_t>& tags) {
  tags.clear();
  tag_t csys = NULL_TAG;
  Saved_wcs saved;
  // The WCS lies on the contour plane while the curves are written. If that fails, temporary_wcs
  // has already undone its own work and tags is empty.
  if (temporary_wcs(plane, &csys, saved, true) != 0) return -1;
  // Errors in the loop are kept here instead of returned, because the WCS and the temporary system
  // below must be dealt with in any case.
  int result = 0;
  for (int k = 0; k < count && result == 0; ++k) {
    const int id = ids[k];
    // Ids come from the contour's list, so they are checked against the block before the slot is
    // reached.
    if (id <= 0 || id >= block->num_ents) {
      log_error("Error in creation of curve id %d for contour\n", id);
      result = -1;
      break;
    }
    HEntity_definition& slot = block->gco_data[id];
    tag_t tag = NULL_TAG;
    std::vector<tag_t> all;
    int status;
    // A string can turn into several NX curves, which come back in all; any other entity yields
    // the single tag.
    if (slot.header && slot.entity && slot.header->entity_type == GCO_STRING)
      status = create_ug_string(static_cast<const STRING*>(slot.entity), tag, &all);
    else
      status = create_ug_curve(slot, tag);
    // Skipped without failing the contour. The slot's tg_id is left as it was, and the number
    // logged is the position in the list, not the entity id.
    if (status == UF_ERR_DEGENERATE) {
      log_warning("Warning Contour curve %d being ignored\n", k);
      continue;
    }
    // A zero status without a tag is also an error. Curves made before this point remain in the
    // part and in tags, so the caller has to deal with them after -1.
    if (status != 0 || tag == NULL_TAG) {
      log_error("Error in creation of curve id %d for contour\n", id);
      result = -1;
      break;
    }
    // Ensures that each written entity adds at least one tag, also when no list of pieces was
    // filled.
    if (all.empty()) all.push_back(tag);
    tags.insert(tags.end(), all.begin(), all.end());
    slot.tg_id = static_cast<int>(tag);
  }
  // Restored before the deletion below, so that the temporary system is no longer the WCS when it
  // goes. Both steps run after a failed curve too.
  if (int s = restore_wcs(saved)) {
    log_wcs_error("setting", s);
    result = -1;
  }
  if (int s = UF_OBJ_delete_object(csys)) {
    const std::string text = uf_fail_text(s);
    log_error("Error %d deleting coordinate system UG tag %d \n", s, static_cast<int>(csys));
    run_error_flag = 1;
    result = -1;
  }
  return result;
}

namespace {

// Whether the work part holds a sketch of the name.
bool has_sketch_named(const char* name) {
  // Starting from the null tag begins the search, and each call then moves on from the object
  // found before.
  tag_t object = NULL_TAG;
  // The bound keeps the search from running forever; reaching it counts as no sketch found.
  for (int guard = 0; guard < 100000; ++guard) {
    if (UF_OBJ_cycle_by_name(name, &object) != 0 || object == NULL_TAG) return false;
    int type = 0, subtype = 0;
    // Objects of other kinds can carry the same name, so a match counts only when it is a sketch.
    if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) == 0 && type == UF_sketch_type) return true;
  }
  return false;
}

}  // namespace

int create_sketch_from_curves(const std::vector<tag_t>& tags, const double plane[9], tag_t* sketch) {
  *sketch = NULL_TAG;
  tag_t csys = NULL_TAG;
  Saved_wcs saved;
  if (temporary_wcs(plane, &csys, saved, false) != 0) return -1;
  // The next count whose name no sketch of the part has yet (a part
  // written from a read one holds the sketches it was read with): NX would
  // open that sketch again rather than make a new one.
  char name[32];
  do {
    // The counter belongs to the run and goes up before use. From 0, with SKETCH_1 and SKETCH_2 in
    // the part, the loop stops at SKETCH_3 and the next call tries SKETCH_4 first.
    std::snprintf(name, sizeof name, "SKETCH_%d", ++nx_write.primitive_sketch_count);
  } while (has_sketch_named(name) && nx_write.primitive_sketch_count < 1000000);
  double orient[9];
  // In this routine the orientation serves the diagnostic log alone; NX gets the differently
  // ordered matrix built below.
  plane_orientation(plane, orient);
  // True from the creation of the sketch until its termination, so the error path knows whether
  // there is a sketch to close.
  bool open = false;
  int status = 0;
  const char* failed = nullptr;
  // Runs once. Each failing step names itself in failed and breaks out, which brings all errors to
  // the one cleanup below.
  do {
    if ((status = UF_SKET_initialize_sketch(name, sketch)) != 0) {
      failed = "calling UF_SKET_initialize_sket";
      break;
    }
    if (feat_diags())
      for (int r = 0; r < 3; ++r)
        log_debug("<FEAT> : Sketch matrix : %f %f %f\n", orient[3 * r], orient[3 * r + 1], orient[3 * r + 2]);
    // The layer takes the X axis, the Y axis and the origin.
    const double matrix[9] = {plane[3], plane[4], plane[5], plane[6], plane[7], plane[8], plane[0], plane[1], plane[2]};
    if ((status = UF_SKET_create_sketch(name, 2, matrix, nullptr, nullptr, 1, sketch)) != 0) {
      failed = "calling UF_SKET_create_sketch";
      break;
    }
    open = true;
    if (feat_diags()) log_debug("<FEAT> : sketch '%s' created OK, tag %d\n", name, static_cast<int>(*sketch));
    if ((status = UF_SKET_add_objects(*sketch, static_cast<int>(tags.size()), tags.data())) != 0) {
      failed = "calling UF_SKET_add_objects";
      break;
    }
    if (feat_diags()) log_debug("<FEAT> : %d objects added to sketch\n", static_cast<int>(tags.size()));
    int sketch_status = 0, dof = 0;
    // The two values are merely logged, yet a failing query still abandons the sketch.
    if ((status = UF_SKET_ask_sketch_status(*sketch, &sketch_status, &dof)) != 0) {
      failed = "calling UF_SKET_ask_sketch_status";
      break;
    }
    if (feat_diags()) log_debug("<FEAT> : sketch_status = %d, dof_needed = %d\n", sketch_status, dof);
    if ((status = UF_SKET_terminate_sketch()) != 0) {
      failed = "terminating sketch";
      break;
    }
    open = false;
  } while (false);
  if (failed) {
    report_uf_error(failed, status);
    run_error_flag = 1;
    // The sketch is closed first, then the WCS set back, then the temporary system deleted. The
    // curves are not touched: sweep_profile deletes them when it sees -1.
    if (open) UF_SKET_terminate_sketch();
    restore_wcs(saved);
    UF_OBJ_delete_object(csys);
    *sketch = NULL_TAG;
    return -1;
  }
  // The sketch is complete by now and its tag stays set even if one of these last steps returns
  // -1, so callers must go by the return value and not by the tag.
  if ((status = restore_wcs(saved)) != 0) {
    report_uf_error("resetting WCSYS 'UF_CSYS_set_wcs'", status);
    run_error_flag = 1;
    UF_OBJ_delete_object(csys);
    return -1;
  }
  if ((status = UF_OBJ_delete_object(csys)) != 0) {
    report_uf_error("deleting temporary coordinate system", status);
    run_error_flag = 1;
    return -1;
  }
  return 0;
}

int create_cylinder_profile(const PROT& cylinder, Primitive_profile& profile) {
  double a[3];
  // The axis member is a second point, not a direction: the difference from the origin gives both
  // the sweep direction and the height. Origin (0, 0, 0) and axis (0, 0, 40) give direction (0, 0,
  // 1) and the limit "40".
  for (int i = 0; i < 3; ++i) a[i] = cylinder.axis[i] - cylinder.origin[i];
  const double length = length_of(a);
  // This compares the squared length, so heights below about 0.00003 are refused. It must come
  // before unit, whose result is not checked.
  if (a[0] * a[0] + a[1] * a[1] + a[2] * a[2] < 1e-9) {
    log_error("ERROR : in cylinder definition - zero height\n");
    return -1;
  }
  unit(a);
  double u[3], v[3], p2[3], p3[3];
  axis_frame(a, u, v);
  for (int i = 0; i < 3; ++i) {
    // The distance 5 has no effect on the result, since plane_through normalises the axes; the
    // points only have to be clear of the origin.
    p2[i] = cylinder.origin[i] + 5 * u[i];
    p3[i] = cylinder.origin[i] + 5 * v[i];
  }
  log_points(cylinder.origin, p2, p3);
  if (!plane_through(cylinder.origin, p2, p3, profile.plane)) {
    log_error("Error creating plane for extrusion profile\n");
    return -1;
  }
  for (int i = 0; i < 3; ++i) profile.direction[i] = a[i];
  profile.taper = "0.0";
  profile.limits[0] = "0.0";
  profile.limits[1] = printed(length);
  profile.offsets[0] = profile.offsets[1] = "0.0";
  if (feat_diags()) log_debug("limits[0] = %s, limits[1] = %s\n", profile.limits[0].c_str(), profile.limits[1].c_str());
  return add_circle(profile.plane, cylinder.origin, cylinder.value2, profile.curves);
}

int create_parallelepiped_profile(const PPIPD& block, Primitive_profile& profile) {
  const double lx = block.lengths[0], ly = block.lengths[1], lz = block.lengths[2];
  // A negative height is refused here too. A zero width or depth is caught later, when
  // plane_through finds no plane through the corners.
  if (lz < 1e-9) {
    log_error("ERROR : in parallelepiped definition - zero dist\n");
    return -1;
  }
  // The corners go round the rectangle, so neighbours share an edge. With lengths 4 and 3 along X
  // and Y from the origin they are (0, 0), (4, 0), (4, 3) and (0, 3).
  double corners[4][3];
  for (int i = 0; i < 3; ++i) {
    corners[0][i] = block.origin[i];
    corners[1][i] = block.origin[i] + lx * block.x_axis[i];
    corners[2][i] = corners[1][i] + ly * block.y_axis[i];
    corners[3][i] = block.origin[i] + ly * block.y_axis[i];
  }
  log_points(corners[0], corners[1], corners[3]);
  if (!plane_through(corners[0], corners[1], corners[3], profile.plane)) {
    log_error("Error creating plane for extrusion profile\n");
    return -1;
  }
  // The axis divided by the length: NX takes the direction's sense only.
  for (int i = 0; i < 3; ++i) profile.direction[i] = block.z_axis[i] / lz;
  profile.taper = "0.0";
  profile.limits[0] = "0.0";
  profile.limits[1] = printed(lz);
  profile.offsets[0] = profile.offsets[1] = "0.0";
  if (feat_diags()) log_debug("limits[0] = %s, limits[1] = %s\n", profile.limits[0].c_str(), profile.limits[1].c_str());
  // The remainder closes the outline: the last line runs from corner 3 back to corner 0.
  for (int k = 0; k < 4; ++k)
    if (add_line(corners[k], corners[(k + 1) % 4], profile.curves) != 0) return -1;
  return 0;
}

int create_cone_profile(const PROT& cone, Primitive_profile& profile) {
  const double height = cone.value3;
  if (height < 1e-9) {
    log_error("ERROR : in cone definition - zero height\n");
    return -1;
  }
  double a[3], u[3], v[3], b[3], t[3], b2[3];
  // Dividing by value3 gives a unit axis only when value3 is the distance between the two points,
  // as in origin (0, 0, 0), axis (0, 0, 10) and value3 10.
  for (int i = 0; i < 3; ++i) a[i] = (cone.axis[i] - cone.origin[i]) / height;
  axis_frame(a, u, v);
  for (int i = 0; i < 3; ++i) {
    // Half of the cone's section: b is the rim at the origin end, t the centre of the far end and
    // b2 the rim there. If value1 is 0, b falls on the origin and plane_through refuses the
    // profile.
    b[i] = cone.origin[i] + cone.value1 * u[i];
    t[i] = cone.origin[i] + height * a[i];
    b2[i] = t[i] + cone.value2 * u[i];
  }
  log_points(cone.origin, b, t);
  if (!plane_through(cone.origin, b, t, profile.plane)) {
    log_error("Error creating plane for revolved profile\n");
    return -1;
  }
  for (int i = 0; i < 3; ++i) {
    profile.axis_point[i] = cone.origin[i];
    profile.direction[i] = a[i];
  }
  // A far radius below 1e-9 would make the last line have no length, so the profile then goes
  // straight from b to t.
  const bool pointed = cone.value2 < 1e-9;
  if (feat_diags()) {
    log_debug("org = %f %f %f\n", cone.origin[0], cone.origin[1], cone.origin[2]);
    log_debug("pt1 = %f %f %f\n", cone.origin[0], cone.origin[1], cone.origin[2]);
    log_debug("pt2 = %f %f %f\n", b[0], b[1], b[2]);
    log_debug("pt3 = %f %f %f\n", b2[0], b2[1], b2[2]);
    log_debug("pt4 = %f %f %f\n", t[0], t[1], t[2]);
    log_debug("INFO : No of curves in contour = %d\n", pointed ? 2 : 3);
  }
  // The outline is left open along the axis: it starts at the origin and ends at t, both on the
  // axis of revolution.
  if (add_line(cone.origin, b, profile.curves) != 0) return -1;
  if (pointed) return add_line(b, t, profile.curves);
  if (add_line(b, b2, profile.curves) != 0) return -1;
  return add_line(b2, t, profile.curves);
}

int create_sphere_profile(const PROT& sphere, Primitive_profile& profile) {
  const double* c = sphere.origin;
  const double p2[3] = {c[0] + 5, c[1], c[2]}, p3[3] = {c[0], c[1] + 5, c[2]};
  log_points(c, p2, p3);
  if (!plane_through(c, p2, p3, profile.plane)) {
    log_error("Error creating plane for extrusion profile\n");
    return -1;
  }
  for (int i = 0; i < 3; ++i) profile.axis_point[i] = c[i];
  // The axis runs through the centre along X and so lies in the plane of the circle, as a
  // diameter.
  profile.direction[0] = 1;
  profile.direction[1] = profile.direction[2] = 0;
  return add_circle(profile.plane, c, sphere.value2, profile.curves);
}

namespace {

// The profile made a sketch and extruded (along its direction, with its
// texts) or revolved a whole turn (about its axis): 0 with the feature.
int sweep_profile(int type, Primitive_profile& profile, bool revolve, tag_t* feature) {
  tag_t sketch = NULL_TAG;
  if (create_sketch_from_curves(profile.curves, profile.plane, &sketch) != 0) {
    log_error("Error creating sketch from curves - using curves\n");
    delete_curves(profile.curves);
    return -1;
  }
  uf_list_p_t objects = nullptr;
  UF_MODL_create_list(&objects);
  UF_MODL_put_list_item(objects, sketch);
  // NX takes writable character pointers, so these point into the profile's own strings; the
  // profile must stay alive and unchanged until the sweep call returns.
  char* limits[2] = {profile.limits[0].data(), profile.limits[1].data()};
  char* offsets[2] = {profile.offsets[0].data(), profile.offsets[1].data()};
  const double region[3] = {0, 0, 0};
  uf_list_p_t features = nullptr;
  int status = revolve ? UF_MODL_create_revolution(objects, nullptr, limits, offsets, profile.axis_point, false, true,
                                                   profile.axis_point, profile.direction, UF_NULLSIGN, &features)
                       : UF_MODL_create_extrusion(objects, nullptr, profile.taper, limits, offsets, region, false,
                                                  true, profile.direction, UF_NULLSIGN, &features);
  // Freed before the status is examined, so that success and failure both release it.
  UF_MODL_delete_list(&objects);
  if (status != 0) {
    report_uf_error(revolve ? "Creating Revolved Solid" : "Creating Extruded Solid", status);
    run_error_flag = 1;
    return status;
  }
  if (revolve)
    status = solid_sweep(features, "ERROR : Sheet body created as Revolved Feature\n",
                         "ERROR : Primitive processing will be used for this feature\n",
                         "Failure to delete sheet body revolved feature",
                         "ERROR : more than 1 Revolved solid created\n", feature);
  else
    status = solid_sweep(features, "ERROR : Sheet body created as Extruded Feature\n",
                         "ERROR : Cylinder primitive processing will be used for this feature\n",
                         "Failure to delete sheet body extruded feature",
                         "ERROR : more than 1 Extruded solid created\n", feature);
  // Freed only after solid_sweep has read its features. The feature tag handed out does not depend
  // on the list.
  UF_MODL_delete_list(&features);
  if (status == 0 && feat_diags())
    log_info(revolve ? "INFO : Revolved for primtype %d created OK\n" : "INFO : Extrusion for primtype %d created OK\n",
             type);
  return status;
}

}  // namespace

int create_extruded_primitive_ug(int type, const HEntity_definition& slot, tag_t* feature) {
  *feature = NULL_TAG;
  const PRIMSOL* solid = static_cast<const PRIMSOL*>(slot.entity);
  Primitive_profile profile;
  int status;
  // The type decides which record the untyped pointer is read as, so it must be the primitive's
  // own type.
  if (type == PSOL_PPIPED)
    status = create_parallelepiped_profile(*static_cast<const PPIPD*>(solid->primitive), profile);
  else if (type == PSOL_CYLINDER)
    status = create_cylinder_profile(*static_cast<const PROT*>(solid->primitive), profile);
  else {
    log_error("Unsupported primitive type '%d' for conversion to extrude\n", type);
    return -1;
  }
  if (status != 0) {
    log_error("Error processing cylinder parms for extrude\n");
    // A builder can fail after some of its curves exist, for instance at the third line of the
    // rectangle, so those are removed before the caller falls back to the regular creator.
    delete_curves(profile.curves);
    return -1;
  }
  return sweep_profile(type, profile, false, feature);
}

int create_revolved_primitive_ug(int type, const HEntity_definition& slot, tag_t* feature) {
  *feature = NULL_TAG;
  const PRIMSOL* solid = static_cast<const PRIMSOL*>(slot.entity);
  Primitive_profile profile;
  int status;
  if (type == PSOL_SPHERE)
    status = create_sphere_profile(*static_cast<const PROT*>(solid->primitive), profile);
  else if (type == PSOL_CONE)
    status = create_cone_profile(*static_cast<const PROT*>(solid->primitive), profile);
  else {
    log_error("Unsupported primitive type '%d' for conversion to revolve\n", type);
    return -1;
  }
  if (status != 0) {
    log_error(type == PSOL_SPHERE ? "Error processing sphere parms for revolve\n"
                                  : "Error processing cone parms for revolve\n");
    delete_curves(profile.curves);
    return -1;
  }
  // A whole turn from no offset.
  profile.limits[0] = "0.0";
  profile.limits[1] = "360.0";
  profile.offsets[0] = profile.offsets[1] = "0.0";
  return sweep_profile(type, profile, true, feature);
}
