#pragma once
// What the readers ask of a part's sketches: the plane and name of a
// sketch, the features made from it, its geometry, its dimensions with
// their expressions and datums, and its geometric constraints with their
// vertices and help data.  The sketch need not be active and may be in any
// loaded part.  A dimension of a sketch is one object here: the tag that
// UF_SKET_create_dimensional_constraint gives is both the dimension and
// its constraint.  Lists are handed out (UF_free; null when empty).

#include "platform/nxopen/api/uf_sketches.h"
#include "platform/nxopen/api/uf_types.h"

// Constraint and dimension types.
enum {
  UF_SKET_no_con = 0,
  UF_SKET_fixed = 1,
  UF_SKET_horizontal = 2,
  UF_SKET_vertical = 3,
  UF_SKET_parallel = 4,
  UF_SKET_perpendicular = 5,
  UF_SKET_collinear = 6,
  UF_SKET_equal_length = 7,
  UF_SKET_equal_radius = 8,
  UF_SKET_constant_length = 9,
  UF_SKET_constant_angle = 10,
  UF_SKET_coincident = 11,
  UF_SKET_concentric = 12,
  UF_SKET_mirror = 13,
  UF_SKET_point_on_curve = 14,
  UF_SKET_midpoint = 15,
  UF_SKET_tangent = 16,
  UF_SKET_radius_dim = 17,
  UF_SKET_diameter_dim = 18,
  UF_SKET_horizontal_dim = 19,
  UF_SKET_vertical_dim = 20,
  UF_SKET_parallel_dim = 21,
  UF_SKET_perpendicular_dim = 22,
  UF_SKET_angular_dim = 23,
  UF_SKET_point_on_string = 30,
  UF_SKET_slope = 31,
  UF_SKET_uniform_scaled = 32,
  UF_SKET_non_uniform_scaled = 33,
  UF_SKET_perimeter_dim = 36
};
// A dimension datum's associativity and its end-point modifiers.
enum { UF_SKET_end_point = 1, UF_SKET_arc_center = 2, UF_SKET_tangency = 3 };
enum { UF_SKET_first_end_point = 0, UF_SKET_last_end_point = 1 };
// A constraint geometry's vertex and help data.
enum {
  UF_SKET_no_vertex = 0,
  UF_SKET_start_vertex = 1,
  UF_SKET_end_vertex = 2,
  UF_SKET_center_vertex = 3,
  UF_SKET_spline_defining_point = 4,
  UF_SKET_anchor_vertex = 5
};
enum { UF_SKET_no_help_data = 0, UF_SKET_use_help_pt = 1, UF_SKET_use_help_param = 2 };

// A sketch's name, its coordinate system (X axis, Y axis, Z axis, origin)
// and subtype (1).  The layer keeps the plane, not a coordinate-system
// object: csys_tag is NULL_TAG.
struct UF_SKET_info_t {
  char name[UF_OBJ_NAME_LEN + 1];
  tag_t csys_tag;
  double csys[12];
  int subtype;
};
int UF_SKET_ask_sketch_info(tag_t sketch, UF_SKET_info_t* info);
// The features made from the sketch (an extrusion of it ...), in feature
// order, without the sketch's own feature: a new list.
int UF_SKET_ask_sketch_features(tag_t sketch, uf_list_p_t* features);
// The sketch's points and curves in the order they were added.
int UF_SKET_ask_geoms_of_sketch(tag_t sketch, int* count, tag_t** geometry);
// The sketch's dimensions and its geometric constraints, in the order
// they were made.
int UF_SKET_ask_dimensions_of_sketch(tag_t sketch, int* count, tag_t** dimensions);
int UF_SKET_ask_geo_cons_of_sketch(tag_t sketch, int* count, tag_t** constraints);
// A dimension of the sketch: its type, its first and second datum (the
// second NULL_TAG with 0 and 0 for a dimension of one object), its origin
// and expression.  A tag of a geometric constraint: UF_ERR_WRONG_CLASS; a
// dimension of another sketch: UF_ERR_BAD_VALUE.
int UF_SKET_read_dimension(tag_t sketch, tag_t dimension, int* type, UF_SKET_dim_object_t* object1,
                           UF_SKET_dim_object_t* object2, double origin[3], tag_t* expression);
// A geometric constraint of the sketch: its type and its geometries with
// their vertex, vertex index (`second`), help kind, help point and help
// parameter (0 where the help kind does not hold them), handed out.  A
// dimension's tag: UF_ERR_WRONG_CLASS; a constraint of another sketch:
// UF_ERR_BAD_VALUE.
int UF_SKET_read_geometric_constraint(tag_t sketch, tag_t constraint, int* type, int* count,
                                      UF_SKET_con_geom_t** geometries);

// The layer's own: the part of a sketch dimension (a tag of any other
// object: null).  Its drafting preferences (UF_DRF_ask_object_preferences)
// are those of its part: a sketch dimension keeps none of its own.
struct Nx_part;
Nx_part* nx_sketch_dimension_part(tag_t dimension);

// The layer's own, for tests and sample parts: the sketch made the kind NX
// has but the sketcher never makes (UF_OBJ_ask_type_and_subtype and
// UF_SKET_ask_sketch_info answer it): 0 a sketch of NX before version 13,
// 2 an extracted sketch; 1 makes it the sketcher's again.  Kept with the
// part.  UF_ERR_BAD_TAG, UF_ERR_WRONG_CLASS (not a sketch),
// UF_ERR_BAD_VALUE (another subtype).
int nx_fixture_set_sketch_subtype(tag_t sketch, int subtype);
