#pragma once
// Geometry of the work part: points, lines, arcs, conics, splines, planes,
// matrices and coordinate systems, kept as they were passed; lists of
// tags; curve evaluators; the modelling tolerances; expressions; and the
// numbered transformation routines.
//
// Checks (a status each): matrices whose rows are orthonormal within
// 1e-9 (UF_ERR_NOT_ORTHONORMAL); radii and semi-axes above 0
// (UF_ERR_RADIUS); n + order knots that do not fall (UF_ERR_KNOTS);
// weights above 0 (UF_ERR_WEIGHT); conic subtypes 2 to 4
// (UF_ERR_CONIC_SUBTYPE); finite numbers (UF_ERR_BAD_VALUE).  A curve of
// zero length or sweep gives UF_ERR_DEGENERATE (875136).

#include "platform/nxopen/api/uf_types.h"

int UF_CURVE_create_point(const double point[3], tag_t* point_tag);
int UF_CURVE_create_line(const UF_CURVE_line_t* line, tag_t* line_tag);
// end_angle above start_angle, the sweep at most 2 pi (1e-9 over it is
// taken as 2 pi).
int UF_CURVE_create_arc(const UF_CURVE_arc_t* arc, tag_t* arc_tag);
int UF_CURVE_create_conic(const UF_CURVE_conic_t* conic, tag_t* conic_tag);
int UF_CURVE_ask_point_data(tag_t point, double point_values[3]);
int UF_CURVE_ask_line_data(tag_t line, UF_CURVE_line_t* line_data);
int UF_CURVE_ask_arc_data(tag_t arc, UF_CURVE_arc_t* arc_data);
int UF_CURVE_ask_conic_data(tag_t conic, UF_CURVE_conic_t* conic_data);
// Trims the end of a spline nearest curve_end back to the point object
// bounding_object (the curve's closest point to it); bound_point is only
// checked to be finite.  Only point bounds are computed (else
// UF_ERR_NOT_SUPPORTED); string_extension must be 0.
int UF_CURVE_edit_trim_curve(tag_t curve, tag_t bounding_object, const double curve_end[3],
                             const double bound_point[3], int string_extension);

// A B-spline of num_poles poles of order 2 to 24: num_poles + order knots
// and the poles as (w x, w y, w z, w).  The fix-up outputs are set to 0
// (nothing is changed).
int UF_MODL_create_spline(int num_poles, int order, const double* knots, const double* poles,
                          tag_t* spline, int* knot_fixup, int* pole_fixup);
// What the spline was made of (arrays handed out) and its trimmed range.
int UF_MODL_ask_spline(tag_t spline, int* num_poles, int* order, double** knots, double** poles,
                       double range[2]);

int UF_MODL_create_plane(const double origin[3], const double normal[3], tag_t* plane);
int UF_MODL_ask_plane(tag_t plane, double origin[3], double normal[3]);
// A plane through three points that are not on one line.
int uf5374(const double point1[3], const double point2[3], const double point3[3], tag_t* plane);

// The matrix of an X axis and the Y axis made perpendicular to it.
int UF_MTX3_initialize(const double x_vec[3], const double y_vec[3], double matrix[9]);
int UF_MTX3_z_vec(const double matrix[9], double z_vec[3]);
int UF_CSYS_create_matrix(const double matrix_values[9], tag_t* matrix);
int UF_CSYS_ask_matrix_values(tag_t matrix, double matrix_values[9]);
int UF_CSYS_create_csys(const double origin[3], tag_t matrix, tag_t* csys);
// The matrix object of an arc, conic or coordinate system (of the WCS the
// one ask_csys_info hands out); of a note, label, GD&T symbol, dimension
// or smart PMI object the one it was given (UF_CSYS_edit_matrix_of_object).
// A drafting object never given one answers the plane the layer's other
// answers place it in: a note, label, GD&T symbol, dimension or
// assorted-parts aid the drafting plane (the identity), or, made in the
// modelling state, an assorted-parts or attached dimension or aid the WCS
// plane of its making (its X and Y axes, Z across them), a crosshatch the
// axes of its plane coordinates (uf_drafting_xhatch.h; the normal the
// left-out axis, its sign making the rows right-handed), as a matrix
// object of its part, the same one while it lives and holds them (chosen);
// a smart PMI object without one (of an older part) UF_ERR_NOT_SUPPORTED.
int UF_CSYS_ask_matrix_of_object(tag_t object, tag_t* matrix);
// Of the WCS: its origin and a new matrix object of its orientation.
int UF_CSYS_ask_csys_info(tag_t csys, tag_t* matrix, double origin[3]);
// The work part's WCS.  set_wcs makes a coordinate system of the work
// part the WCS: the WCS takes its origin and matrix, and ask_wcs answers
// that system's tag while it lives, so that a tag asked before can be set
// back.  The part's own WCS object (subtype 1) is answered when the WCS
// was never set or its system is gone; setting the WCS to it gives back
// the values it held before the first set.
int UF_CSYS_ask_wcs(tag_t* wcs);
int UF_CSYS_set_wcs(tag_t csys);

int UF_MODL_create_list(uf_list_p_t* list);
int UF_MODL_put_list_item(uf_list_p_t list, tag_t object);
int UF_MODL_ask_list_count(uf_list_p_t list, int* count);
int UF_MODL_ask_list_item(uf_list_p_t list, int index, tag_t* object);
int UF_MODL_delete_list(uf_list_p_t* list);

// Evaluators of lines, arcs, conics and splines, over the curve's own
// parameter (arcs and ellipses in radians).
int UF_EVAL_initialize(tag_t curve, UF_EVAL_p_t* evaluator);
int UF_EVAL_ask_limits(UF_EVAL_p_t evaluator, double limits[2]);
// The point and the first n_derivatives (0 to 2) derivatives, 3 each.
int UF_EVAL_evaluate(UF_EVAL_p_t evaluator, int n_derivatives, double parameter, double point[3],
                     double derivatives[]);
int UF_EVAL_evaluate_closest_point(UF_EVAL_p_t evaluator, const double point[3], double* parameter,
                                   double closest[3]);
int UF_EVAL_free(UF_EVAL_p_t evaluator);

// Tolerances of the work part: distance (above 0, at most 1; a new part has
// 0.0254 mm or 0.001 in) and angle in degrees (above 0, at most 15; 0.5).
int UF_MODL_ask_distance_tolerance(double* tolerance);
int UF_MODL_set_distance_tolerance(double tolerance);
int UF_MODL_ask_angle_tolerance(double* tolerance);
int UF_MODL_set_angle_tolerance(double tolerance);

// Expressions "name=right side", the right side of numbers, names of other
// expressions, + - * / ^, parentheses and sqrt, abs, sin, cos, tan (in
// degrees).  A text without '=' gets the name "p<n>".
int UF_MODL_create_exp_tag(const char* expression, tag_t* expression_tag);
// "name=right side" (handed out).
int UF_MODL_ask_exp_tag_string(tag_t expression, char** string);
int UF_MODL_ask_exp_tag_value(tag_t expression, double* value);
// The two sides (handed out) and the expression of the left side in the
// work part (NULL_TAG when none).
int UF_MODL_dissect_exp_string(const char* expression, char** left, char** right, tag_t* existing);
// UF_ERR_IN_USE when another expression refers to it.
int UF_MODL_delete_exp(const char* name);

// Transformations as 12 values: three rows of (rotation row, translation).
int uf5943(const double translation[3], double matrix[12]);
// type 1 uniform (scales[0]), 2 a factor per axis; about the point.
int uf5944(int type, const double scales[3], const double point[3], double matrix[12]);
// Rotation by angle degrees about the line through origin along direction.
int uf5945(const double origin[3], const double direction[3], double angle, double matrix[12]);
// Reflection in a plane object.
int uf5946(tag_t plane, double matrix[12]);
// Moves (move_or_copy 1) or copies (2) the objects by the matrix onto the
// destination layer (0: their own); trace_curves 2 (none) is the only one.
// copies (count entries) receives the copies, or the moved objects.
// Arcs, conics and systems take rigid moves and uniform scales only
// (UF_ERR_NOT_SUPPORTED); nothing moves when any object is refused.
int uf5947(const double matrix[12], const tag_t* objects, int count, int move_or_copy,
           int destination_layer, int trace_curves, tag_t* copies);
