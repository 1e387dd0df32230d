#pragma once
// Features of the work part: objects of type 205 with a kind, the name
// "KIND(n)" (n counts the part's features from 1), their parameters as
// expressions (a parameter given as the name of an expression shares that
// expression; "name=rhs" makes it; anything else makes "p<n>=text"), their
// parent and child features, their body and the faces they made.  Every
// feature is made for real by the session's kernel; a feature the kernel
// cannot make, or a boolean it refuses, leaves the part as it was (no body,
// no feature, no expression) and gives its status.
//
// Kinds: "BLOCK", "CYLINDER", "CONE", "SPHERE", "EXTRUDED", "REVOLVED",
// "DATUM_PLANE", "DATUM_AXIS", "SCALE", "MIRROR_BODY", "LINEAR_ISET",
// "CIRCULAR_ISET", "LINKED_BODY", "UNITE", "SUBTRACT", "INTERSECT",
// "TRIM_BODY", "PATCH", "SIMPLE_HOLE", "CBORE_HOLE", "CSUNK_HOLE", "BOSS",
// "RECT_SLOT", "T_SLOT", "DOVE_TAIL_SLOT", "U_SLOT", "BALL_SLOT",
// "RECT_POCKET", "CYL_POCKET", "RECT_PAD", "RECT_GROOVE", "U_GROOVE",
// "BALL_GROOVE",
// "BLEND", "EDGE_BLEND", "CHAMFER", "TAPER", "OFFSET", "THICKEN",
// "HOLLOW", "SKETCH".
//
// Signs: 0 a new body; 1 united with, 2 subtracted from, 3 intersected
// with the target body: the body of UF_MODL_active_part, else the part's
// last solid body (none: UF_ERR_NO_TARGET).  A signed feature's body is
// the target.  Lengths are in part units, angles in degrees.
//
// What the kernel does not make: UF_MODL_ERR_NOT_EVALUATED, nothing made,
// for a taper angle of a rectangular pocket together with a floor radius,
// for an instance set
// of intersected features,
// for an offset extrusion, a tapered one of a whole circle trimmed to a
// slanted face, for a profile of other curves than lines, arcs and splines, and
// for a blend, chamfer, face taper, face offset, thickened
// sheet, or hollow that Open CASCADE's builders cannot make.

#include "platform/nxopen/api/uf_types.h"

enum {
  UF_feature_type = 205,
  UF_sketch_type = 134,             // of subtype UF_sketch_subtype
  UF_sketch_constraint_type = 211,  // chosen: dimensions (subtype 1) and geometric constraints (2)
  UF_xform_type = 212               // chosen: a transform of an assembly context
};
enum { UF_sketch_subtype = 1 };
typedef int UF_FEATURE_SIGN;
enum { UF_NULLSIGN = 0, UF_POSITIVE = 1, UF_NEGATIVE = 2, UF_UNSIGNED = 3 };

// Statuses (the first two are the ones callers test).
enum {
  UF_MODL_ERR_SHEET_TARGET = 875283,  // unite of a sheet target with a solid tool (swap them)
  UF_MODL_ERR_TOOL_OUTSIDE = 670030,  // the tool lies wholly outside the target (nothing changed)
  UF_MODL_ERR_NOT_EVALUATED = 650040, // chosen: a feature the kernel does not make
  UF_ERR_NO_TARGET = 650041,          // chosen: a signed feature without a target body
  UF_MODL_ERR_NO_RESULT = 650042      // chosen: an intersection or trim that would leave nothing
};

// Primitives.  The block stands on the corner along the WCS axes; the
// cylinder and cone on the origin along the direction (the cone's two
// diameters at its base and top, one may be 0); the sphere about its centre.
int UF_MODL_create_block1(UF_FEATURE_SIGN sign, const double corner[3], char* edge_lengths[3], tag_t* feature);
int UF_MODL_create_cyl1(UF_FEATURE_SIGN sign, const double origin[3], const char* height, const char* diameter,
                        const double direction[3], tag_t* feature);
int UF_MODL_create_cone1(UF_FEATURE_SIGN sign, const double origin[3], const char* height, char* diameters[2],
                         const double direction[3], tag_t* feature);
int UF_MODL_create_sphere1(UF_FEATURE_SIGN sign, const double centre[3], const char* diameter, tag_t* feature);

// Swept solids of a closed planar polygon of lines (lines of the work part,
// or a sketch of lines; other curves: UF_MODL_ERR_NOT_EVALUATED).  The
// extrusion runs along the direction from limits[0] to limits[1]; the
// revolution turns about the axis through axis_point from limits[0] to
// limits[1] degrees (at most a turn), the polygon in a half-plane of the
// axis (else UF_MODL_ERR_NOT_EVALUATED); a profile with its apex on the
// axis (a cone sketch) is made for a whole turn as the stack of its cones
// when one edge lies on the axis and the others run one way along it (else,
// and for part of a turn, UF_MODL_ERR_NOT_EVALUATED); the revolution also takes a profile of one whole circle (an
// arc over a whole turn, or a sketch of it) in a plane through the axis,
// turned a whole turn (the torus, or the sphere when the centre is on the
// axis; other turns: UF_MODL_ERR_NOT_EVALUATED), and the extrusion such a
// circle square to its plane (the cylinder, also trimmed to faces whose
// planes are square to it), or slanted to it or trimmed to slanted faces
// (as the curved profile of its two halves).  A closed planar loop of lines with arcs and
// splines (weights 1) among them is swept by the kernel from its planar
// sheet: extruded (tapered too, square or slanted to the profile),
// revolved as the kernel's swing takes it (lines and arcs; else
// UF_MODL_ERR_NOT_EVALUATED); rational splines and conics:
// UF_MODL_ERR_NOT_EVALUATED.  trim is null (the extrusion may take a trim
// to faces, below) and solid_body true (sheets: UF_ERR_NOT_SUPPORTED); offsets must evaluate to 0 (else
// UF_MODL_ERR_NOT_EVALUATED); the region point is not read.  A taper
// (degrees, in size below 90; the feature's third expression) leans the
// side faces about the profile's plane, in as they go along the direction
// (a whole circle gives the cone, an arc's side a cone: UF_ERR_BAD_VALUE
// when an arc bulging out of the loop would shrink to its centre, or one
// bulging in would, with walls leaning out), untrimmed or trimmed to
// faces, from its start to the one plane or between the two.  Slanted to
// the profile's plane, the walls
// lean about that plane all the same, each meeting the direction at the
// taper: a polygon's are the planes through its edges, a curved profile's
// (a whole circle's as its two halves) are tangent along it to the cones
// about the direction whose lines meet it at the taper, its ends on the
// profile's plane moved along the direction, untrimmed or trimmed
// (UF_ERR_BAD_VALUE when an arc's offset by such a cone's elliptic section
// reaches its centre, or for a direction so slanted that a wall along the
// slant cannot meet it at the taper).  Corners stay sharp: neighbouring
// walls meet where they run on to (a line's wall as its plane, an arc's as
// its cone or circle, a spline's along its end tangent), and a section
// that vanishes before the end is UF_ERR_BAD_VALUE.
// *features is a
// new list of the one feature ("EXTRUDED" or "REVOLVED").
int UF_MODL_create_extrusion(uf_list_p_t objects, void* trim, const char* taper_angle, char* limits[2],
                             char* offsets[2], const double region_point[3], logical region_specified,
                             logical solid_body, const double direction[3], UF_FEATURE_SIGN sign,
                             uf_list_p_t* features);
int UF_MODL_create_revolution(uf_list_p_t objects, void* trim, char* limits[2], char* offsets[2],
                              const double region_point[3], logical region_specified, logical solid_body,
                              const double axis_point[3], const double direction[3], UF_FEATURE_SIGN sign,
                              uf_list_p_t* features);

// Booleans of two solid bodies of the work part (or features: their
// bodies).  The tool is used up; the target keeps its tag (the first piece
// when it falls apart; the others are new bodies, handed out by subtract and
// intersect with the target first).  Each makes a feature "UNITE",
// "SUBTRACT" or "INTERSECT" with the two bodies' features as parents.
// Touching bodies unite; a subtraction or intersection with a tool that
// only touches or lies apart, and a union of bodies apart, give
// UF_MODL_ERR_TOOL_OUTSIDE; a sheet target with a solid tool in a union
// UF_MODL_ERR_SHEET_TARGET; the kernel's refusal UF_ERR_KERNEL.  Nothing is
// changed by a failed call.
int UF_MODL_unite_bodies(tag_t target, tag_t tool);
int UF_MODL_subtract_bodies(tag_t target, tag_t tool, int* num_results, tag_t** results);
int UF_MODL_intersect_bodies(tag_t target, tag_t tool, int* num_results, tag_t** results);
// Trims a solid body by a plane, a datum plane feature, or a face of a
// sheet body (a sheet body: its first face; a flat B-surface counts as its
// plane): direction 1 keeps the side
// the normal points to, 0 the other.  A planar face cuts along its whole
// plane; a face of another surface (a sphere, a B-surface...) cuts along
// the face as it is, or, where the face alone does not cut the body (its
// boundary lies on the body's faces), along the face carried over its
// whole surface (the kernel's SECTFE; a sphere's normal points out of
// it), each piece taking the side of its point farthest from the face's
// surface.  A tool that misses the body: UF_MODL_ERR_TOOL_OUTSIDE (nothing
// changed) when the body is on the kept side, UF_MODL_ERR_NO_RESULT when it
// is on the other.  A cut the kernel refuses: UF_ERR_KERNEL.  The feature is
// "TRIM_BODY".
int UF_MODL_trim_body(tag_t target, tag_t tool, int direction, tag_t* feature);
// Patches a solid body (or a feature's) with a sheet body whose boundary
// lies on the solid's faces: the solid's material lies on the back of the
// sheet (against its faces' normals), with reverse 1 in front of it; the
// sheet replaces the faces it encloses, cutting material away or adding it
// (the kernel's PATCBY).  The sheet is left as it was.  A sheet that
// encloses nothing with the solid (apart, or only touching):
// UF_MODL_ERR_TOOL_OUTSIDE, nothing changed; a tool that is no sheet body:
// UF_ERR_WRONG_CLASS; reverse other than 0 or 1: UF_ERR_BAD_VALUE; a patch
// the kernel refuses: UF_ERR_KERNEL.  The feature is "PATCH".
int UF_MODL_patch_body(tag_t target, tag_t tool, int reverse, tag_t* feature);

// Fixed datum planes (point, normal) and axes (two points); the axis's
// point and unit direction.
int UF_MODL_create_fixed_dplane(const double point[3], const double normal[3], tag_t* feature);
int UF_MODL_create_fixed_daxis(const double point1[3], const double point2[3], tag_t* feature);
int UF_MODL_ask_datum_axis_parms(tag_t feature, double origin[3], double direction[3]);

// Scales a solid body in place by the factor (above 0) about the absolute
// origin (point_option 1) or the WCS origin (2).
int UF_MODL_create_uniform_scale(tag_t body, int point_option, const char* factor, tag_t* feature);
// A new body, the mirror image of the body in a datum plane feature or a
// plane.
int UF_MODL_create_mirror_body(tag_t body, tag_t plane, tag_t* feature);

// Instance sets of features made by a sign or used as the tool of a later
// boolean (datum features in the list are references and not repeated):
// each copy of the feature's tool is combined with the feature's body the
// same way.  Linear: number_x by number_y copies along the WCS X and Y axes
// at the spacings; circular: number copies about the axis through origin
// along direction, angle apart.  method must be 0.  The counts evaluate to
// whole numbers of 1 or more (1 by 1: UF_ERR_BAD_VALUE).
int UF_MODL_create_linear_iset(int method, const char* number_x, const char* spacing_x, const char* number_y,
                               const char* spacing_y, uf_list_p_t features, tag_t* feature);
int UF_MODL_create_circular_iset(int method, const double origin[3], const double direction[3], const char* number,
                                 const char* angle, uf_list_p_t features, tag_t* feature);

// Linked bodies.  The transform of an object's part occurrence in its
// assembly context (from_part_occ a part occurrence under the work part's
// root; object_in_part and to_part_occ are not read) as an object of the
// work part; a body of that occurrence's part copied into the work part
// through it: the "LINKED_BODY" feature.  An associative link follows its
// source: after a change of the source body (a feature on it in its own
// part), UF_MODL_update in the link's part gives the link the source's
// body again through the same transform (the link's body keeps its tag;
// its faces and edges are new).  It follows while both parts are in the
// session, a link read from a part file too (the file keeps its source);
// a link whose body later features have changed keeps its body, as does a
// link whose source is gone (nx_linked_bodies.cpp).  The source changes by
// the features made on it, by suppressions and by expression edits its
// features take at an update of the source's part.
int UF_SO_create_xform_assy_ctxt(tag_t object_in_part, tag_t from_part_occ, tag_t to_part_occ, tag_t* xform);
int UF_WAVE_create_linked_body(tag_t body, tag_t xform, tag_t into_part, logical associative, tag_t* feature);

// Placed features, each the boolean of its tool solid with the body of
// the placement (a planar face of a body, a datum plane feature or a
// feature: its body).  N points into the material for holes, slots and
// pockets, out of it for bosses and pads; the tool starts at the location.
// A through face gives a hole or slot the depth to the far side of the
// body.  Tip angles of holes (0 flat, else the full angle of the conical
// end beyond the depth, below 180) and the countersink angle in degrees.
int UF_MODL_create_simple_hole(const double location[3], const double direction[3], const char* diameter,
                               const char* depth, const char* tip_angle, tag_t placement, tag_t thru_face,
                               tag_t* feature);
int UF_MODL_create_c_bore_hole(const double location[3], const double direction[3], const char* diameter,
                               const char* depth, const char* cbore_diameter, const char* cbore_depth,
                               const char* tip_angle, tag_t placement, tag_t thru_face, tag_t* feature);
int UF_MODL_create_c_sunk_hole(const double location[3], const double direction[3], const char* diameter,
                               const char* depth, const char* csink_diameter, const char* csink_angle,
                               const char* tip_angle, tag_t placement, tag_t thru_face, tag_t* feature);
int UF_MODL_create_boss(const double location[3], const double direction[3], const char* diameter,
                        const char* height, const char* taper_angle, tag_t placement, tag_t* feature);
// The slot runs along x_direction, centred on the location.
int UF_MODL_create_rect_slot(const double location[3], const double direction[3], const double x_direction[3],
                             const char* width, const char* depth, const char* length, tag_t placement,
                             tag_t thru_face1, tag_t thru_face2, tag_t* feature);
// A T-slot: the top width and depth, then the wider bottom's width and
// depth below it (the through faces are not read); a dove-tail slot: the
// width at the top, the depth and the angle between the floor and each
// side wall (in (0, 90] degrees; the floor is the width plus 2 depth /
// tan(angle) wide), a through face giving the depth as for the rectangular
// slot.  Both run along x_direction over the length, centred on the
// location, with square ends.
int UF_MODL_create_t_slot(const double location[3], const double direction[3], const double x_direction[3],
                          const char* top_width, const char* top_depth, const char* bottom_width,
                          const char* bottom_depth, const char* length, tag_t placement, tag_t thru_face1,
                          tag_t thru_face2, tag_t* feature);
int UF_MODL_create_dove_tail_slot(const double location[3], const double direction[3], const double x_direction[3],
                                  const char* width, const char* depth, const char* angle, const char* length,
                                  tag_t placement, tag_t thru_face1, tag_t thru_face2, tag_t* feature);
// A U-slot: the rectangular slot with its floor's two edges along the slot
// rounded by the corner radius (below half the width and the depth); a
// ball-end slot: a half disc of the ball's diameter (the width) at the
// bottom under straight walls, the depth above the ball's radius.  Both run
// along x_direction over the length, centred on the location, with square
// ends; a through face gives the depth as for the rectangular slot.
int UF_MODL_create_u_slot(const double location[3], const double direction[3], const double x_direction[3],
                          const char* width, const char* depth, const char* corner_radius, const char* length,
                          tag_t placement, tag_t thru_face1, tag_t thru_face2, tag_t* feature);
int UF_MODL_create_ball_slot(const double location[3], const double direction[3], const double x_direction[3],
                             const char* ball_diameter, const char* depth, const char* length, tag_t placement,
                             tag_t thru_face1, tag_t thru_face2, tag_t* feature);
// lengths: along x_direction, across it, along the direction (depth or
// height); centred on the location.
// Pockets and pads are the tool rounded by the kernel: the walls' edges
// by the corner radius, then the floor's by the floor radius, up to a
// rounded corner's radius (a sphere's eighth at each corner when equal;
// UF_ERR_BAD_VALUE: a corner radius of half the shorter side or more, a
// floor radius of the depth or more, above a rounded corner's radius, of
// half the shorter side (sharp corners) or the cylindrical pocket's
// diameter or more); or a rectangular one's walls tapered by the
// angle (degrees, in size below 90; positive: leaning in along the
// direction, so a pocket narrows to its floor and a pad to its top;
// UF_ERR_BAD_VALUE when nothing is left of the far end), then its leaning
// corner edges rounded by the corner radius (UF_ERR_BAD_VALUE: twice the
// radius not below the narrower end's shorter side), then for a pocket its
// floor edges by the floor radius up to the corner radius
// (UF_ERR_BAD_VALUE: the round reaching half the floor's shorter side or
// the top).  A pocket widening to its floor (an acute floor edge) with
// sharp corners is the common part of its two sections across the walls,
// each with its floor's corners rounded and swept along the other side,
// the rounds meeting in the planes halving the corners; with the floor
// radius its corner radius it is the rounded offset of the body inside;
// with both radii otherwise (a smaller floor radius would roll round the
// leaning corners' cylinders) it is UF_MODL_ERR_NOT_EVALUATED.  A
// cylindrical pocket's taper makes it a cone, narrowing to its floor for
// positive angles, whose floor edge takes the floor radius as a
// rectangular one's (UF_ERR_BAD_VALUE: no floor left, the round reaching
// the floor's radius or the top); widening to its floor, its section is
// swung about the axis.
int UF_MODL_create_rect_pocket(const double location[3], const double direction[3], const double x_direction[3],
                               char* lengths[3], const char* corner_radius, const char* floor_radius,
                               const char* taper_angle, tag_t placement, tag_t* feature);
int UF_MODL_create_cyl_pocket(const double location[3], const double direction[3], const char* diameter,
                              const char* depth, const char* floor_radius, const char* taper_angle, tag_t placement,
                              tag_t* feature);
int UF_MODL_create_rect_pad(const double location[3], const double direction[3], const double x_direction[3],
                            char* lengths[3], const char* corner_radius, const char* taper_angle, tag_t placement,
                            tag_t* feature);
// A rectangular groove of the width (centred on the location along the
// axis direction) cut into a cylindrical face down to the groove diameter.
int UF_MODL_create_rect_groove(const double location[3], const double direction[3], const char* groove_diameter,
                               const char* width, tag_t face, tag_t* feature);
// A U-groove: the rectangular groove with its floor's two edges (at the
// groove diameter) rounded by the corner radius (below half the width); a
// ball groove: the torus a ball of the diameter sweeps about the axis
// through the location, touching the groove diameter at its inside and
// reaching out of the face.
int UF_MODL_create_u_groove(const double location[3], const double direction[3], const char* groove_diameter,
                            const char* width, const char* corner_radius, tag_t face, tag_t* feature);
int UF_MODL_create_ball_groove(const double location[3], const double direction[3], const char* groove_diameter,
                               const char* ball_diameter, tag_t face, tag_t* feature);

// Edge features on edges of one solid body of the work part, made in place
// by the kernel (the edges are used up).  A blend of the radius: the
// overflow options and the tolerance must be 0.  A chamfer: subtype 1 both
// offsets offset1, 2 offset1 and offset2, 3 offset1 and the angle (in (0,
// 90) degrees, the second offset offset1 tan(angle)); offset1 is measured
// on the first face of each edge.  A blend the kernel cannot make:
// UF_MODL_ERR_NOT_EVALUATED, nothing changed.
int UF_MODL_create_blend(const char* radius, uf_list_p_t edges, int smooth_overflow, int cliff_overflow,
                         int notch_overflow, double tolerance, tag_t* feature);
int UF_MODL_create_chamfer(int subtype, const char* offset1, const char* offset2, const char* angle,
                           uf_list_p_t edges, tag_t* feature);
// An edge blend of edges of one solid body whose radius may run along each
// edge: per edge its points, each a radius text at a parameter (0 at the
// edge's start, 1 at its end; one point: a constant radius; more: rising
// from 0 to 1; two: the radius running straight between them, each
// section square to the edge a circular arc of the radius there; three or
// more: the radius in between as Open CASCADE's fillet builder takes it
// through them).  options must be 0, or 1 for a radius that varies (as
// an edge blend read back says of itself); the tolerance (0 or more)
// and the edges' names are not read.  The feature is "EDGE_BLEND"; a blend
// the kernel cannot make: UF_MODL_ERR_NOT_EVALUATED.
struct UF_MODL_blend_point_t {
  const char* radius;
  double parameter;
};
struct UF_MODL_blend_edge_t {
  tag_t edge;
  const char* name;
  int n_points;
  const UF_MODL_blend_point_t* points;
};
struct UF_MODL_edge_blend_data_t {
  int options;
  double tolerance;
  logical variable;  // set by the caller when any edge has several points (not read)
  int n_edges;
  const UF_MODL_blend_edge_t* edges;
};
int UF_MODL_create_edge_blend(const UF_MODL_edge_blend_data_t* blend, tag_t* feature);

// Hollows a solid body: the listed faces (of one body) are taken away and
// the rest become walls of the thickness (above 0) inside the body.  A
// hollow the kernel cannot make: UF_MODL_ERR_NOT_EVALUATED.
int UF_MODL_create_hollow(const char* thickness, uf_list_p_t faces, tag_t* feature);

// Tapers faces of one solid body by the angle (degrees, not 0, below 90
// in size) about their lines in the neutral plane through the origin
// square to the direction (the pull direction); a positive angle leans the
// face's top into the body as seen along the direction.  A taper the
// kernel cannot make: UF_MODL_ERR_NOT_EVALUATED.
int UF_MODL_create_face_taper(const double origin[3], const double direction[3], const char* angle, uf_list_p_t faces,
                              tag_t* feature);

// Offsets faces of one solid body by the distance along their normals
// (below 0 into the body), their neighbours stretched or cut to meet them.
// An offset the kernel cannot make: UF_MODL_ERR_NOT_EVALUATED.
int UF_MODL_create_face_offset(const char* distance, uf_list_p_t faces, tag_t* feature);

// A new solid from a sheet body of the work part (or its feature) between
// the sheet and the sheet moved along its normals by the first offset (the
// second must evaluate to 0, else UF_MODL_ERR_NOT_EVALUATED; the sign must
// be 0): the "THICKEN" feature.  A solid the kernel cannot make:
// UF_MODL_ERR_NOT_EVALUATED.
int UF_MODL_create_thicken_sheet(tag_t sheet, const char* first_offset, const char* second_offset,
                                 UF_FEATURE_SIGN sign, tag_t* feature);

// Queries.  The feature's body (NULL_TAG and UF_ERR_BAD_TAG when it is
// gone), its name "KIND(n)" (handed out), its faces that are still there
// (a new list), the feature an object was made by (a body: its first
// feature; a sketch or datum: its feature), the next feature in the list
// (NULL_TAG after the last), parents and children (handed out, null for
// none; a boolean of two bodies that both have features answers its tool's
// feature as its one parent).
int UF_MODL_ask_feat_body(tag_t feature, tag_t* body);
int UF_MODL_ask_feat_name(tag_t feature, char** name);
int UF_MODL_ask_feat_faces(tag_t feature, uf_list_p_t* faces);
int UF_MODL_ask_object_feat(tag_t object, tag_t* feature);
int UF_MODL_ask_next_feature(tag_t feature, tag_t* next);
int UF_MODL_ask_feat_relatives(tag_t feature, int* num_parents, tag_t** parents, int* num_children,
                               tag_t** children);
// Moves the listed features before (method 1) or after (2) the target in
// the feature list; a feature that comes before one of its parents, or the
// target in the list: UF_ERR_BAD_VALUE, nothing moved.
int UF_MODL_reorder_feature(tag_t target, uf_list_p_t features, int method);
// The body signed features act on (a solid body of the work part; NULL_TAG:
// the part's last body again).  flag must be 0.
int UF_MODL_active_part(tag_t body, int flag);

// Expressions: "name=rhs" given the new right side; renamed (references in
// other expressions follow); UF_MODL_update first solves the work part's
// sketches again at their dimensions' new values (uf_sketches.h), then
// makes again every feature whose expressions now give other values or
// whose curves changed (placed features, primitives, tubes, blends,
// running-radius blends and chamfers; extrusions and revolutions from
// their profiles' curves or sketches as they are then, with their limits,
// taper and angles: a taper of 0 leaves an extrusion untapered, another
// tapers it; sweeps along a guide from their sections' and guides'
// curves, a sweep along a line over the guide's length, which its end
// limit's expression follows; extrusions trimmed to faces up to their
// faces as they are then, made again with the faces' body: a body's first
// feature gives the body anew, a later one starts from the body before
// it), with the later features on its body, each body tried on a copy
// first (an extrusion whose end is not beyond its start, a taper of 90
// degrees or more, a revolution of no angle or beyond a whole turn:
// UF_ERR_BAD_VALUE); a blend or chamfer is made on the edges of the same places on
// the body as made again (UF_ERR_NOT_SUPPORTED when the body before it no
// longer has them); a boolean whose tool body was made by its own
// features is made again with that tool made again by them, when one of
// them or a feature of its target before it was edited (the tool lying
// wholly outside: UF_MODL_ERR_TOOL_OUTSIDE); when a feature cannot take
// its new values the update
// gives that feature's status, puts the expressions edited since the last
// update back, and the sketches' geometry, and changes no body.  A body
// with a feature that is not made again so (a suppressed one) among those
// is left as it is.  A sweep along a chain is made again when one of its
// section's or guide's curves changed since it was made, however it was
// changed (a sweep of a part saved before the layer kept its curves'
// points sees its guide's ends only, and what the update's solve moves);
// so is a tube when one of its path's curves changed (one of a part saved
// before sees its path's ends only, and what the update's solve moves).
// Then it
// brings the work part's associative linked bodies up to their sources
// (above).
int UF_MODL_edit_exp(const char* expression);
int UF_MODL_rename_exp(const char* old_name, const char* new_name);
int UF_MODL_update();
// The layer's own query: the features and sketch dimensions that use an
// expression, in tag order.
#include <vector>
int nx_ask_expression_users(tag_t expression, std::vector<tag_t>* users);

// Strings of curves for sweeps: num strings, string[i] objects in the
// i-th with the direction dir[i] (1 or -1), the objects one after another
// in id.  init empties the record; create_string_list makes room for the
// strings and objects (the caller fills them); free releases it.
struct UF_STRING_t {
  int num;
  int* string;
  int* dir;
  tag_t* id;
};
typedef UF_STRING_t* UF_STRING_p_t;
void UF_MODL_init_string_list(UF_STRING_p_t string_list);
void UF_MODL_create_string_list(int num_string, int num_object, UF_STRING_p_t string_list);
void UF_MODL_free_string_list(UF_STRING_p_t string_list);

// A method of a sweep: its kind and value (orientation 2 a fixed vector
// in value; scaling 1 a constant factor in value[0]).
struct UF_METHOD_t {
  int method;
  int inter;
  double value[3];
  tag_t id;
};

// A tube of the outer diameter (limits[0]) along the path, a chain of
// lines, arcs and splines of the work part (each continuing the one
// before, a curve given backwards turned; a spline over its whole range,
// smooth inside and where it meets the curves beside it), hollowed to the
// inner diameter (limits[1], 0 for a solid tube), through the kernel's
// pipe (PIPESW); sign 0.  Other curves, a spline trimmed inside its range,
// or a pipe the kernel cannot make: UF_MODL_ERR_NOT_EVALUATED; curves that
// do not meet, a bend at or inside a spline, or diameters out of order:
// UF_ERR_BAD_VALUE.
// *features a new list of the one "TUBE" feature.  An edit of a diameter
// makes the tube again along its path's curves at the update, and so does
// a change of any of those curves since the tube was made, however it was
// changed (the tube keeps points along each of them).
int UF_MODL_create_tube(uf_list_p_t path, char* limits[2], UF_FEATURE_SIGN sign, uf_list_p_t* features);
// The two sweeps: along one straight line of the work part the extrusion
// of the section over the line's length; along any other chain of lines,
// arcs and splines (continuing as for the tube) the kernel's sweep
// (SWEEPW, or SWEEPC with arcs or splines) of a section of lines, arcs and
// splines (or a sketch of them) that closes (else UF_ERR_BAD_VALUE; a
// section of other
// curves, offsets other than 0, or a sweep the kernel cannot make:
// UF_MODL_ERR_NOT_EVALUATED).
// The section moved along the path: the "SWEEP_GUIDE" feature in a new
// list.  trim null, solid_body true, alignment 0 or 1, sign 0.
int UF_MODL_create_extrusion_path1(uf_list_p_t section, void* trim, char* offsets[2], const double region_point[3],
                                   logical region_specified, logical solid_body, uf_list_p_t path, int alignment,
                                   UF_FEATURE_SIGN sign, uf_list_p_t* features);
// A free-form sweep of one section string along one guide string (no
// spine; orientation 2 keeps the fixed vector as the section's binormal,
// 1 follows the guide's frame; scaling 1 by 1.0; body type 1 solid; sign
// 0): the "SWEEP" feature in *feature.  The alignment, interpolation and
// tolerances are not read.
int UF_MODL_create_sweep(const UF_STRING_t* guide, const UF_STRING_t* section, const UF_STRING_t* spine,
                         const UF_METHOD_t* orientation, const UF_METHOD_t* scaling, const int* alignment,
                         const int* inter, const int* body_type, UF_FEATURE_SIGN sign, const double tol[3],
                         tag_t* feature);

// An extrusion trimmed to faces (the trim argument of
// UF_MODL_create_extrusion): planar faces of one solid body of the work
// part that the direction is not parallel to.  Option 1, one face: the
// extrusion runs from its start limit to the face (the face on the far
// side of the start, or the near side: either way the profile's corners
// all reach it on the same side); option 2, two faces: it runs from the
// first face's plane to the second's.  Option 0, three faces or more:
// the faces on one plane are one limit, so that faces on one plane trim
// as option 1 and faces on two planes as option 2.  Faces on more planes
// trim as themselves: the faces facing along the direction and those
// facing against it are the two ends, one wholly ahead of the other along
// the direction, and the extrusion is what lies between a face of each
// (over each part of the profile, from the face it meets first to the
// face it meets last), one piece; each such face must be bounded by one
// loop of straight edges and the two ends must not overlap along the
// direction (else UF_MODL_ERR_NOT_EVALUATED); no part of the profile
// between faces of both ends: UF_MODL_ERR_NO_RESULT.  Faces on one or two
// planes are followed: when their body is made again at an update
// (UF_MODL_update), the extrusion is made again up to the faces as they
// are then (found again on the body made again by their places among its
// faces; for a signed extrusion among the body's faces before it); a face
// gone refuses the update with UF_ERR_BAD_TAG, one no longer planar (or
// faces no longer on one or two planes) with UF_MODL_ERR_NOT_EVALUATED.
// Faces on more planes, and those of parts saved before the layer kept
// the faces, are kept as they were when the extrusion was made.  A signed
// trimmed extrusion
// is combined with the faces' body.  Faces on other surfaces:
// UF_MODL_ERR_NOT_EVALUATED; a count that does not match the option
// (option 0: fewer than three), faces of several bodies or a face the
// direction runs along: UF_ERR_BAD_VALUE.  num_thru_bodies must be 0.
enum { UF_MODL_TRIM_TO_FACES = 0, UF_MODL_TRIM_TO_FACE = 1, UF_MODL_TRIM_BETWEEN_FACES = 2 };
struct UF_MODL_SWEEP_TRIM_object_s {
  tag_t* trim_objects;
  int trim_count;
  int sign;  // the trim option
  int num_thru_bodies;
  tag_t* thru_bodies;
};
typedef UF_MODL_SWEEP_TRIM_object_s UF_MODL_SWEEP_TRIM_object_t;

// A revolution of the profile (as UF_MODL_create_revolution takes it, no
// offsets, no region) about the line of a datum axis feature of the work
// part: the datum axis object is kept among the feature's inputs (its
// guide for UF_MODL_ask_sweep_curves) and the datum axis feature among its
// parents.  UF_ERR_NULL_ARGUMENT, UF_ERR_NO_PART, UF_ERR_BAD_TAG,
// UF_ERR_WRONG_CLASS (not a datum axis of the work part), or the
// revolution's own refusals.
int nx_create_revolution_about_datum_axis(uf_list_p_t objects, char* limits[2], tag_t datum_axis,
                                          UF_FEATURE_SIGN sign, uf_list_p_t* features);
