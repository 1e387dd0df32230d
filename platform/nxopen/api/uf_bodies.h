#pragma once
// Kernel bodies in parts: the bridge to the session's kernel
// (platform/parasolid), bodies with their faces and edges as NX objects,
// and what they answer.
//
// A body of the work part is a kernel body of the session's kernel under
// an NX tag (type 70 subtype 0); each of its faces (subtype 2) and edges
// (subtype 3) has an NX tag too, mapped both ways to its kernel tag.  The
// kernel works in metres, NX in the part's units (millimetres or inches):
// the queries below give part units unless they say otherwise.  A part file
// keeps each body as the kernel's transmit text with the store tags of its
// faces and edges in the kernel's order, so that an open restores every NX
// tag's object and the kernel attributes ("VXL/HE_ID", "SDL/TYSA_COLOUR")
// the text carries.

#include "platform/nxopen/api/uf_types.h"

// Body types (UF_MODL_ask_body_type).
enum { UF_MODL_SOLID_BODY = 5601, UF_MODL_SHEET_BODY = 5602 };
// Face types (UF_MODL_ask_face_type).
enum {
  UF_MODL_CYLINDRICAL_FACE = 16,
  UF_MODL_CONICAL_FACE = 17,
  UF_MODL_SPHERICAL_FACE = 18,
  UF_MODL_TOROIDAL_FACE = 19,
  UF_MODL_PARAMETRIC_FACE = 20,  // B-surfaces, swept and spun surfaces
  UF_MODL_PLANAR_FACE = 22
};
// Edge types (UF_MODL_ask_edge_type).
enum {
  UF_MODL_LINEAR_EDGE = 3001,
  UF_MODL_CIRCULAR_EDGE = 3002,
  UF_MODL_ELLIPTICAL_EDGE = 3003,
  UF_MODL_SPLINE_EDGE = 3005,
  UF_MODL_SP_CURVE_EDGE = 3006,
  UF_MODL_TRIMMED_EDGE = 3009
};

// Imports the bodies of a transmit file (text, with or without the part
// header that a file interface writes before the data; the kernel reads it
// through the session's own file interface, nx_frustrum.h) into the work part
// and appends their tags to the list.  A transmitted assembly gives copies
// of the bodies it instances, each placed by its instance's transform (one
// level of instances).  UF_ERR_FILE for a file that cannot be read,
// UF_ERR_KERNEL for one the kernel refuses; on any failure no body is left.
int UF_PS_import_data(const char* file_name, uf_list_p_t body_list);
// The kernel tag of a body, face or edge.
int UF_PS_ask_ps_tag_of_object(tag_t object, int* ps_tag);
// The body, face or edge of a kernel tag (UF_ERR_BAD_TAG when none is).
int UF_PS_ask_object_of_ps_tag(int ps_tag, tag_t* object);
// Makes a kernel body of the session (a solid or sheet body) a body of the
// work part; UF_ERR_WRAPPED when it is one already, UF_ERR_WRONG_CLASS for
// another kernel entity, UF_ERR_KERNEL for a tag the kernel does not know.
int UF_PS_create_obj_from_ps_tag(int ps_tag, tag_t* object);
// Partitions: the session keeps the tags it hands out and which one is
// current; every kernel body lives in the session's one kernel whatever
// the current partition.
int UF_PS_create_partition(tag_t* partition);
int UF_PS_set_current_partition(tag_t partition);

// An object occurrence of a body answers its prototype's type.
int UF_MODL_ask_body_type(tag_t body, int* body_type);
// New lists (UF_MODL_delete_list) of the body's faces and edges, in the
// kernel's order.
int UF_MODL_ask_body_faces(tag_t body, uf_list_p_t* face_list);
int UF_MODL_ask_body_edges(tag_t body, uf_list_p_t* edge_list);
// A new list (UF_MODL_delete_list) of the face's edges, every loop's, in
// the kernel's order; *edge_list null on failure (UF_ERR_WRONG_CLASS for
// an object that is no face).
int UF_MODL_ask_face_edges(tag_t face, uf_list_p_t* edge_list);
int UF_MODL_ask_face_body(tag_t face, tag_t* body);
int UF_MODL_ask_edge_body(tag_t edge, tag_t* body);
int UF_MODL_ask_face_type(tag_t face, int* type);
int UF_MODL_ask_edge_type(tag_t edge, int* type);

// Mass properties of bodies together: type 1 solids (volume), 2 sheets
// (area); units 1 pounds and inches, 2 pounds and feet, 3 grams and
// centimetres, 4 kilograms and metres; density in the units' mass per
// volume (0: each solid's own, set by uf6548, 1 for one without; 1 for
// sheets); accuracy type 1 with acc_value[0] in (0, 1], or 2 with any
// tolerances: either is only the least accuracy accepted, the bodies are
// always measured at the kernel's finest (accuracy 1, about 1e-9
// relative), so the answer does not depend on it.  mass_props: [0] surface area, [1] volume (0 for sheets), [2] mass
// (volume x density; area x density for sheets), [3..5] centre of mass;
// the other 41 values 0.  statistics: 13 zeros.  Bodies of another part or
// type than asked: UF_ERR_WRONG_CLASS.  An object occurrence of a body is
// its prototype placed by the occurrence's transform into the root part.
int UF_MODL_ask_mass_props_3d(const tag_t* objects, int num_objects, int type, int units, double density,
                              int accuracy_type, const double acc_value[11], double mass_props[47],
                              double statistics[13]);
// The kernel check of a body: the number of faults, their tokens and the
// NX tags of the entities at fault (faces, edges or the body; NULL_TAG for
// a vertex), both handed out (null when none).
int UF_MODL_ask_body_consistency(tag_t body, int* num_states, int** states, tag_t** tags);

// A problem state of UF_BREP_heal_body: the state code, flags (bit 0: fixed)
// and the NX tag of the entity at fault (NULL_TAG for a vertex).
struct UF_BREP_state_t {
  int state_code;
  int flags;
  tag_t entity;
};
// The kernel check of a body as problem states 209 to 225: 212 two vertices
// too close, 213 the check failed, 214 inside out, 215 self-intersecting,
// 216 degenerate, 217 invalid geometry, 218 faces that do not close the
// shell, 219 a wrong degenerate edge, 220 a vertex off its curve, 222 a
// vertex off a surface, 223 an edge off a surface, 224 inconsistent loops.
// Nothing is mended here: every state is reported not fixed.  option must
// be 1 to 4, tolerance above 0 (part units).  The states are handed out
// (null for none).
int UF_BREP_heal_body(tag_t body, int option, double tolerance, int* num_states, UF_BREP_state_t** states);
// Whether a body is tiny: its box's diagonal below the tolerance (part
// units; 0: the part's distance tolerance).
int UF_MODL_ask_tiny_geometry(tag_t body, double tolerance, logical* tiny);
// Clashes of a solid or sheet target with each tool (all by reference):
// results[k] 1 the bodies' material overlaps (or one solid holds the other),
// 3 they only touch, 2 neither.  *status 0, or the first failing status.
int uf6544(const tag_t* target, const tag_t* tools, const int* num_tools, int* status, int* results);
// The solid enquiry of older parts (by reference; number chosen): in
// *count the number of separate solids the body is (the solid regions of
// its kernel body, a void inside one not counted; 0 for a sheet body) and
// in *error the status, which is also the result (*count 0 on failure).
// An object occurrence of a body answers its prototype's count.
int uf6543(const tag_t* body, int* count, int* error);
// Sets a solid body's density: units 1 pounds per cubic inch, 2 pounds per
// cubic foot, 3 grams per cubic centimetre, 4 kilograms per cubic metre;
// the value above 0.  The part file keeps it; UF_MODL_ask_mass_props_3d
// takes it for density 0 (bodies without one: 1 in the asked units).
int uf6548(const tag_t* body, const double* density, const int* units, int* status);

// A sheet body of one face on a B-surface: num_poles_u x num_poles_v
// poles (w x, w y, w z, w; part units), row after row with u running
// fastest, orders 2 to 26, num_poles + order knots per direction.  The
// fix-up outputs are set to 0 (nothing is changed).  UF_ERR_WEIGHT for a
// weight not above 0, UF_ERR_BAD_VALUE for too few poles or a number that
// is not finite, UF_ERR_KERNEL for a surface the kernel refuses (knots
// that fall, a degenerate surface, one closed or collapsed at a side).
int UF_MODL_create_bsurf(int num_poles_u, int num_poles_v, int order_u, int order_v, const double* knots_u,
                         const double* knots_v, const double* poles, tag_t* sheet, int* knot_fixup, int* pole_fixup);

// Intersections of a face with a point or a line object of the work part
// (either order), within the tolerance (part units, above 0): a point
// gives one intersection, its closest point on the face, when it lies
// within the tolerance; a line gives the closest point of the face to the
// line (midway between the two nearest points) when the two come within
// the tolerance, so at most one intersection each.  The records are one
// array handed out (null for none).  Other pairs: UF_ERR_NOT_SUPPORTED.
enum { UF_MODL_INTERSECT_POINT = 1 };
struct UF_MODL_intersect_info_s {
  int intersect_type;
  double point[3];
};
typedef UF_MODL_intersect_info_s UF_MODL_intersect_info_t;
int UF_MODL_intersect_objects(tag_t object1, tag_t object2, double tolerance, int* num_intersections,
                              UF_MODL_intersect_info_t** intersections);

// A sheet swung from one line or arc of the work part about the axis
// through point along direction (part units): limits the start and end
// angles in degrees as texts; the start must be 0 (other starts:
// UF_ERR_NOT_SUPPORTED), the end above 0 and at most 360.  sign must be 0.
// *features is a new list holding the sheet body (this layer keeps no
// features: the body stands for its feature).  The profile and its swing
// follow the kernel's rules (a profile crossing the axis: UF_ERR_KERNEL).
int UF_MODL_create_revolved(uf_list_p_t objects, char* limit[2], const double point[3], const double direction[3],
                            int sign, uf_list_p_t* features);

// Trims a sheet of one face (made by UF_MODL_create_bsurf, say) by loops of
// lines, arcs and splines of the work part (all by reference): n_loops
// loops of counts[k] curves, loop_types 1 for the first (outer) loop and 2
// for the others, curves in loop order with directions 1 (along) or -1
// (against), each projected onto the surface within the tolerance (part
// units).  On success *surface is the trimmed sheet (the untrimmed one is
// deleted; the curves stay).  *status, also returned: 0 made; 1 not a
// sheet of one face; 2 a tolerance not above 0; 3 a trim flag other than
// 1; 4 a loop count below 1; 5 a loop of no curve; 6 a bad loop type; 7 a
// curve that is no line, arc or spline of the work part; 8 a direction
// other than 1 or -1; 9 no face made (curves off the surface by more than
// a thousand tolerances, loops that do not close or that cross); 13 made,
// with curves off the surface beyond the tolerance.
int uf5409(tag_t* surface, const double* tolerance, const int* trim_flag, const int* n_loops, const int* counts,
           const int* loop_types, const tag_t* curves, const int* directions, int* status);

// A duplicate of a body in its part (by reference): the copy of the kernel
// body with the body's and its faces' and edges' names, display properties
// and attributes.  *duplicate is NULL_TAG on failure.
int uf6511(const tag_t* body, tag_t* duplicate);

// A tabulated sheet (by reference): the generator (a line or a spline of
// the work part) carried along the direction d (made unit) between the
// planes d . x = limits[0] and d . x = limits[1] (part units): the sheet's
// points are G(t) - (d . G(t)) d + s d for s between the limits.  Arcs,
// conics and trimmed splines: UF_ERR_NOT_SUPPORTED.  Limits that do not
// rise, or a direction of no length: UF_ERR_BAD_VALUE.
int uf5340(const tag_t* generator, const double limits[2], const double direction[3], tag_t* sheet);
