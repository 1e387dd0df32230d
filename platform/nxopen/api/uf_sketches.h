#pragma once
// Sketches of the work part: a plane, the points, lines and arcs added to
// it, its dimensions (each with its expression) and geometric constraints,
// and its status from the solve (below).  A sketch has a
// feature "SKETCH(n)" in the feature list.  Between
// UF_SKET_initialize_sketch and UF_SKET_terminate_sketch one sketch is
// active.  UF_SKET_update_sketch (and UF_MODL_update, for every sketch of
// the work part) solves the sketch as the sketcher does: a geometric
// constraint solver moves its points, lines and arcs, in the sketch's
// plane, onto its dimensions (at their expressions' values) and geometric
// constraints; ends of the sketch's curves and its points that coincide
// (within 1e-6 part units) stay together.  Status after the update: 2
// under constrained (freedoms left: the count the solver gives; a point 2,
// a line 4, an arc 5, a whole circle 3, less what joined ends and each
// constraint take), 3 well constrained, 4 over constrained (a constraint
// redundant, whether consistent or not: nothing moves), 5 inconsistently
// constrained (no solution found: nothing moves); 1 not evaluated before
// the first update, and for a sketch the solver cannot take, left as it
// was: an arc out of the sketch's plane, a dimension to a point of
// tangency, the mirror, point on string, slope, scale, associative trim
// and offset constraints, a tangency of curves that share no end, an
// equal length other than of lines or a line and an arc, a constant length
// of an arc.  The freedoms asked for are 0 unless under constrained.

#include "platform/nxopen/api/uf_types.h"

enum { UF_SKET_ERR_NOT_ACTIVE = 650043 };  // chosen: no active sketch, or another than the one named
enum {
  UF_SKET_not_evaluated = 1,
  UF_SKET_under_constrained = 2,
  UF_SKET_well_constrained = 3,
  UF_SKET_over_constrained = 4,
  UF_SKET_inconsistently_constrained = 5
};

// A datum of a dimension: the object and which point of it (1 an end or
// the point: value 0 the start, 1 the end; 2 an arc's centre; 3 a point of
// tangency at the value per cent along the arc).
struct UF_SKET_dim_object_t {
  tag_t object;
  int object_assoc_type;
  int object_assoc_modifier;
};
// A geometry of a geometric constraint.
struct UF_SKET_con_geom_t {
  tag_t geom_tag;
  int vertex_type;  // 0 none, 1 start, 2 end, 3 centre, 4 a spline's point, 5 anchor
  int second;
  int use_help;     // 0 none, 1 the help point, 2 the help parameter
  double help_point[3];
  double help_param;
};

// Opens the sketch of the name (its tag), or keeps the name for
// UF_SKET_create_sketch (NULL_TAG).
int UF_SKET_initialize_sketch(const char* name, tag_t* sketch);
// A sketch of the initialised name on the plane: option 2, matrix the X
// axis, the Y axis (orthonormal) and the origin; objects and references
// are not read; plane_dir 0 or 1.  The sketch becomes the active one.
int UF_SKET_create_sketch(const char* name, int option, const double matrix[9], const tag_t* objects,
                          const int* references, int plane_dir, tag_t* sketch);
// The preferences of sketching: nine options (0 or 1) and three values
// (the snap tolerance, the text size and the scale, each above 0).
int UF_SKET_ask_preferences(int options[9], double values[3]);
int UF_SKET_set_preferences(const int options[9], const double values[3]);
// Adds points, lines, arcs, conics and splines of the work part to the
// active sketch, each renamed "<sketch>:<k>" (cut to 30 bytes); other
// objects and those in a sketch already are left as they are (their names
// unchanged).  The solver takes no conics or splines: a sketch holding one
// stays "Not evaluated" with its geometry as given.
int UF_SKET_add_objects(tag_t sketch, int count, const tag_t* objects);
int UF_SKET_update_sketch(tag_t sketch);
int UF_SKET_ask_sketch_status(tag_t sketch, int* status, int* dof_needed);
int UF_SKET_terminate_sketch();
// A dimension of the sketch's geometry (types 17 radius, 18 diameter, 19
// horizontal, 20 vertical, 21 distance or length, 22 perpendicular
// distance, 23 angle in degrees, 36 arc length) with a new expression of
// the measured value.
int UF_SKET_create_dimensional_constraint(tag_t sketch, int type, int count, const UF_SKET_dim_object_t* objects,
                                          const double origin[3], tag_t* dimension);
// A dimension's type, expression, datums (handed out) and origin.
int UF_SKET_read_dimensional_constraint(tag_t sketch, tag_t dimension, int* type, tag_t* expression, int* count,
                                        UF_SKET_dim_object_t** objects, double origin[3]);
// A geometric constraint (types 1 to 16 but 11, and 30 to 35).
int UF_SKET_create_geometric_constraint(tag_t sketch, int type, int count, const UF_SKET_con_geom_t* geometries,
                                        tag_t* constraint);
