// Create, copy and free of the simple primitive records of PRIMSOL types 1
// to 13 (the plane of type 10 is the PLANE record): rotation primitives,
// parallelepiped, rotational and linear sweeps, pipe, pyramid, closed
// surface, offset and projection.  The field tables that drive the deep
// copies and frees are in primitive_tables.cpp.

#include "gco/records/primitive_layout.h"

PROT* create_prot(int mode, const FEATURE_INFO* finfo, const double* origin,
                  const double* axis, double value1, const char* value1_expr, double value2,
                  const char* value2_expr, double value3, const char* value3_expr) {
  PROT given{};
  Given_vectors vectors;
  given.finfo = unconst(finfo);
  vectors.take(given.origin, origin, 3);
  vectors.take(given.axis, axis, 3);
  given.value1 = value1;
  given.value1_expr = unconst(value1_expr);
  given.value2 = value2;
  given.value2_expr = unconst(value2_expr);
  given.value3 = value3;
  given.value3_expr = unconst(value3_expr);
  return build_typed(prot_desc, mode, given, vectors);
}

PPIPD* create_ppipd(int mode, const FEATURE_INFO* finfo, const double* origin,
                    const double* x_axis, const double* y_axis, const double* z_axis,
                    const double* lengths, const char* const* length_exprs, double value4,
                    const char* value4_expr) {
  PPIPD given{};
  Given_vectors vectors;
  given.finfo = unconst(finfo);
  vectors.take(given.origin, origin, 3);
  vectors.take(given.x_axis, x_axis, 3);
  vectors.take(given.y_axis, y_axis, 3);
  vectors.take(given.z_axis, z_axis, 3);
  vectors.take(given.lengths, lengths, 3);
  if (length_exprs)
    for (int i = 0; i < 3; ++i) given.length_exprs[i] = unconst(length_exprs[i]);
  else
    vectors.missing = true;
  given.value4 = value4;
  given.value4_expr = unconst(value4_expr);
  return build_typed(ppipd_desc, mode, given, vectors);
}

PRSWP* create_prswp(int mode, const FEATURE_INFO* finfo, const CONT_DEF* contour,
                    const double* axis_point, const double* axis_dir, double angle1,
                    const char* angle1_expr, double angle2, const char* angle2_expr,
                    double offset1, const char* offset1_expr, double offset2,
                    const char* offset2_expr) {
  PRSWP given{};
  Given_vectors vectors;
  given.finfo = unconst(finfo);
  given.contour = unconst(contour);
  vectors.take(given.axis_point, axis_point, 3);
  vectors.take(given.axis_dir, axis_dir, 3);
  given.angle1 = angle1;
  given.angle1_expr = unconst(angle1_expr);
  given.angle2 = angle2;
  given.angle2_expr = unconst(angle2_expr);
  given.offset1 = offset1;
  given.offset1_expr = unconst(offset1_expr);
  given.offset2 = offset2;
  given.offset2_expr = unconst(offset2_expr);
  return build_typed(prswp_desc, mode, given, vectors);
}

PPIPE* create_ppipe(int mode, const FEATURE_INFO* finfo, int ncurves, const int* curve_ids,
                    double outer_radius, const char* outer_radius_expr, double inner_radius,
                    const char* inner_radius_expr, double pipe_value) {
  PPIPE given{};
  given.finfo = unconst(finfo);
  given.ncurves = ncurves;
  given.curve_ids = unconst(curve_ids);
  given.outer_radius = outer_radius;
  given.outer_radius_expr = unconst(outer_radius_expr);
  given.inner_radius = inner_radius;
  given.inner_radius_expr = unconst(inner_radius_expr);
  given.pipe_value = pipe_value;
  return build_typed(ppipe_desc, mode, given);
}

PLSWP* create_plswp(int mode, const FEATURE_INFO* finfo, const CONT_DEF* contour,
                    const double* direction, int limit_flag, double limit1,
                    const char* limit1_expr, double limit2, const char* limit2_expr,
                    const double* frame1, const double* frame2, double offset1,
                    const char* offset1_expr, double offset2, const char* offset2_expr,
                    double taper_angle, const char* taper_angle_expr, int end_flag) {
  PLSWP given{};
  Given_vectors vectors;
  given.finfo = unconst(finfo);
  given.contour = unconst(contour);
  vectors.take(given.direction, direction, 3);
  given.limit_flag = limit_flag;
  given.limit1 = limit1;
  given.limit1_expr = unconst(limit1_expr);
  given.limit2 = limit2;
  given.limit2_expr = unconst(limit2_expr);
  vectors.take(given.frame1, frame1, 9);
  vectors.take(given.frame2, frame2, 9);
  given.offset1 = offset1;
  given.offset1_expr = unconst(offset1_expr);
  given.offset2 = offset2;
  given.offset2_expr = unconst(offset2_expr);
  given.taper_angle = taper_angle;
  given.taper_angle_expr = unconst(taper_angle_expr);
  given.end_flag = end_flag;
  return build_typed(plswp_desc, mode, given, vectors);
}

PRMD* create_prmd(int mode, const FEATURE_INFO* finfo, int ncurves, const int* curve_ids,
                  const double* apex, const double* contour_axes) {
  PRMD given{};
  Given_vectors vectors;
  given.finfo = unconst(finfo);
  given.ncurves = ncurves;
  given.curve_ids = unconst(curve_ids);
  vectors.take(given.apex, apex, 3);
  vectors.take(given.contour_axes, contour_axes, 9);
  return build_typed(prmd_desc, mode, given, vectors);
}

PCLOS* create_pclos(int mode, const FEATURE_INFO* finfo, int surface_id) {
  PCLOS given{};
  given.finfo = unconst(finfo);
  given.surface_id = surface_id;
  return build_typed(pclos_desc, mode, given);
}

POFST* create_pofst(int mode, const FEATURE_INFO* finfo, int surface_id, double offset1,
                    const char* offset1_expr, double offset2, const char* offset2_expr) {
  POFST given{};
  given.finfo = unconst(finfo);
  given.surface_id = surface_id;
  given.offset1 = offset1;
  given.offset1_expr = unconst(offset1_expr);
  given.offset2 = offset2;
  given.offset2_expr = unconst(offset2_expr);
  return build_typed(pofst_desc, mode, given);
}

PPROJ* create_pproj(int mode, const FEATURE_INFO* finfo, int surface_id,
                    const double* direction, const double* axes) {
  PPROJ given{};
  Given_vectors vectors;
  given.finfo = unconst(finfo);
  given.surface_id = surface_id;
  vectors.take(given.direction, direction, 3);
  vectors.take(given.axes, axes, 9);
  return build_typed(pproj_desc, mode, given, vectors);
}

PROT* copy_prot(PROT** source) { return copy_typed(prot_desc, source); }
PPIPD* copy_ppipd(PPIPD** source) { return copy_typed(ppipd_desc, source); }
PRSWP* copy_prswp(PRSWP** source) { return copy_typed(prswp_desc, source); }
PPIPE* copy_ppipe(PPIPE** source) { return copy_typed(ppipe_desc, source); }
PLSWP* copy_plswp(PLSWP** source) { return copy_typed(plswp_desc, source); }
PRMD* copy_pprmd(PRMD** source) { return copy_typed(prmd_desc, source); }
PCLOS* copy_pclos(PCLOS** source) { return copy_typed(pclos_desc, source); }
POFST* copy_pofst(POFST** source) { return copy_typed(pofst_desc, source); }
PPROJ* copy_pproj(PPROJ** source) { return copy_typed(pproj_desc, source); }

void free_prot(PROT** record) { free_typed(prot_desc, record); }
void free_ppipd(PPIPD** record) { free_typed(ppipd_desc, record); }
void free_prswp(PRSWP** record) { free_typed(prswp_desc, record); }
void free_ppipe(PPIPE** record) { free_typed(ppipe_desc, record); }
void free_plswp(PLSWP** record) { free_typed(plswp_desc, record); }
void free_prmd(PRMD** record) { free_typed(prmd_desc, record); }
void free_pclos(PCLOS** record) { free_typed(pclos_desc, record); }
void free_pofst(POFST** record) { free_typed(pofst_desc, record); }
void free_pproj(PPROJ** record) { free_typed(pproj_desc, record); }
