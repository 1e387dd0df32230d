#pragma once
// What the feature-history readers ask of a part's features: NX's type
// text of each kind, the features of a body, a feature's boolean sign,
// directions and location, its references with NX's parent texts, the
// members of its sets, the source of a linked body, and the mirror
// transform of a plane.
//
// NX's types of the layer's kinds (the name stays "KIND(n)"):
//   BLOCK, CYLINDER, CONE, SPHERE, DATUM_PLANE, DATUM_AXIS, SCALE, PATCH,
//   LINEAR_ISET, CIRCULAR_ISET, LINKED_BODY, CBORE_HOLE,
//   CSUNK_HOLE, BOSS, RECT_SLOT, T_SLOT, DOVE_TAIL_SLOT, U_SLOT,
//   RECT_POCKET, CYL_POCKET, RECT_PAD, RECT_GROOVE, U_GROOVE, CHAMFER,
//   TAPER, OFFSET, HOLLOW, SKETCH, TUBE: their own kind;
//   UNITE, SUBTRACT, INTERSECT: "META";
//   EXTRUDED, REVOLVED, SWEEP, SWEEP_GUIDE: "SWP104";
//   SIMPLE_HOLE: "SIMPLE HOLE"; BALL_SLOT: "BALL_END_SLOT";
//   BALL_GROOVE: "BALL_END_GROOVE"; BLEND, EDGE_BLEND: "BLEND";
//   MIRROR_BODY: "MIRROR"; THICKEN: "THICKEN_SHEET"; TRIM_BODY: a solid
//   trimmed by any tool "TRIM_SHT", its references those of a trimmed
//   sheet and its tool's feature among its parents (a face of a solid or
//   a sheet no feature made has none: its readers take the trim's own
//   faces, those the trim made, as its tool); the kinds of
//   nx_fixture_features.h (BREP, SEW, THRU_CURVE, SKIN, FLANGE, TRIM_SHT,
//   SUBDIVIDE_FACE): their own.

#include "platform/nxopen/api/uf_types.h"

// Statuses of the direction and location queries for a feature that has
// none (NX's codes; callers pass them over in silence).
enum { UF_MODL_ERR_NO_LOCATION = 672179, UF_MODL_ERR_NO_DIRECTION = 672180 };

// Boolean signs a feature answers (NX's values).
enum { UF_MODL_NO_BOOLEAN = 4, UF_MODL_BOOLEAN_UNITE = 6, UF_MODL_BOOLEAN_SUBTRACT = 7, UF_MODL_BOOLEAN_INTERSECT = 8 };

// NX's type text of the feature (handed out).
int UF_MODL_ask_feat_type(tag_t feature, char** type);
// The features of a body in feature order (a new list): those on the body
// and the features they were made from, without datums and sketches.  An
// occurrence of a body answers the features of its prototype.
int UF_MODL_ask_body_feats(tag_t body, uf_list_p_t* features);
// 6 unite, 7 subtract, 8 intersect for a feature combined with its body
// when it was made (a signed primitive, a hole, pad, pocket ...), and for
// the booleans; 4 for the others (a primitive that a later boolean used
// as its tool among them).
int UF_MODL_ask_feature_boolean(tag_t feature, int* sign);
// Directions: a block its X and Y axes; a cylinder, cone, boss, hole or
// groove its axis (X) and a unit vector square to it (Y, chosen); a slot,
// pocket or pad its normal (X) and its X direction (Y), as the CSG
// primitives of the suite hold them; a taper its pull direction (X) and
// a unit vector square to it (Y, chosen); a linear instance set
// the WCS X and Y it was made in; a circular one its axis (X).  Location:
// the corner, origin, centre or placement point; a linear instance set the
// location of its first feature; a taper the point of its neutral plane.
// Other kinds: UF_MODL_ERR_NO_DIRECTION /
// UF_MODL_ERR_NO_LOCATION.
int UF_MODL_ask_feat_direction(tag_t feature, double x_direction[3], double y_direction[3]);
int UF_MODL_ask_feat_location(tag_t feature, double location[3]);
// The edges of the feature's faces that are still there, each once (a new
// list).
int UF_MODL_ask_feat_edges(tag_t feature, uf_list_p_t* edges);
// The feature's faces that are still there (a new list).
int UF_MODL_ask_feature_faces(tag_t feature, uf_list_p_t* faces);
// The references of the features (each in turn) with NX's parent texts:
// "Target Body" (the body a feature changed), "Tool Body" (the body a
// linked body or mirror was made from, when it is there; for a boolean the
// feature that made its tool body, that body being gone), "Planar
// Placement Face" / "Planar Placement Datum" (a hole, boss, slot, pocket
// or pad's placement), "Placement Face" (a groove's face), " Trim Face
// from THRU" (a through face), " Trim Face  from EXTRUDE" (each face an
// extrusion is trimmed to, while it is there), "Mirror Plane from DATUM_PLANE" / "Mirror Plane
// from PLANE", "Extrude Section" (each curve of a profile), "Sketch" (a
// profile sketch's sketch), " Section  for THRU_CURVE" / " Section  for
// SKIN" (each section curve), "guide String Object " (a skin's guide),
// "Attachment Face f FLANGE" (a flange's face), " Trim Face  from
// TRIM_SHT" (a trimmed sheet's datum plane, plane or tool sheet faces),
// " Face  from SUBDIV" and " curve  from SUBDIV" (a subdivided face and
// its curves), " Face  from TAPER" / " Edge  from TAPER" (each tapered
// face, or edge it was tapered from, that is there), "blend_def edge  from
// BLEND" and " edge_refs  from CHAMFER" (each edge a blend or chamfer was
// made on, while the layer knows it), " face_refs  from FACE_BLEND" (each
// face of a face blend), " Face  from THICKEN" (each face of a thickened
// sheet; text chosen: NX's face references begin so).  Both arrays handed
// out (null for none; the
// texts with UF_free_string_array).
int UF_MODL_ask_references_of_features(const tag_t* features, int num_features, tag_t** parents,
                                       char*** parent_names, int* num_parents);
// Sets.  An instance set's features (UF_MODL_ask_instance: a new list of
// the features it repeats); the set that repeats a feature
// (UF_MODL_ask_instance_iset; UF_ERR_WRONG_CLASS when none does); the
// master of a repeated feature is the feature itself (UF_MODL_ask_master);
// a mirror feature's source features and plane.
int UF_MODL_ask_instance(tag_t iset, uf_list_p_t* features);
int UF_MODL_ask_instance_iset(tag_t feature, tag_t* iset);
int UF_MODL_ask_master(tag_t feature, tag_t* master);
int UF_MODL_ask_all_members_of_set(tag_t set, tag_t** members, int* count);
int UF_MODL_ask_sets_of_member(tag_t feature, tag_t** sets, int* count);
int UF_MODL_ask_features_of_mirror_set(tag_t mirror, tag_t** features, int* count);
int UF_MODL_ask_plane_of_mirror_set(tag_t mirror, tag_t* plane);
// The promotion feature of a promoted body: the layer makes no promotions,
// so every body is UF_ERR_WRONG_CLASS.
int UF_MODL_ask_prom_feat_of_solid(tag_t body, tag_t* feature);
// The source body of an associative linked body while its part is in the
// session; with allow_load its part is loaded when it is not (a part file
// keeps its links' sources from its version 7).  A link without a source
// (not associative, from an older part file) or whose source part or body
// is not there: UF_ERR_NOT_SUPPORTED.
int UF_WAVE_ask_link_source(tag_t linked_feature, logical allow_load, tag_t* source);
// Chosen: where a linked body's link places its source, laid out as
// UF_ASSEM_ask_transform_of_occ gives an occurrence's (rotation in the upper
// left, translation in part units in the last column); the identity for a
// link made without a transform.  UF_ERR_WRONG_CLASS for another feature.
int UF_WAVE_ask_link_transform(tag_t linked_feature, double transform[4][4]);
// The expressions of the work part and of a feature (handed out); a
// chamfer answers those NX keeps for its subtype (1 the offset, 2 both
// offsets, 3 the offset and the angle).
int UF_MODL_ask_exps_of_part(tag_t part, int* count, tag_t** expressions);
int UF_MODL_ask_exps_of_feature(tag_t feature, int* count, tag_t** expressions);
// A face or edge that is alive: itself (the layer keeps no history of
// replaced faces: a face that is gone is UF_ERR_BAD_TAG).
int UF_MODL_ask_alive_face(tag_t face, tag_t* alive);
int UF_MODL_ask_alive_edge(tag_t edge, tag_t* alive);
// The 4 x 4 matrix (row-major, translation in the last column) of the
// mirror in the plane through point with the normal (not zero).
int UF_MTX4_mirror(const double point[3], const double normal[3], double matrix[16]);

// The parameters of the primitives as texts handed out: with edit 1 the
// expression strings ("p3=100"), with edit 0 the values ("%.16g"); other
// edit values UF_ERR_BAD_VALUE, a feature of another kind
// UF_ERR_WRONG_CLASS.  The cone's half angle (degrees, from its height and
// diameters) has no expression and is always its value.
int UF_MODL_ask_block_parms(tag_t feature, int edit, char* size[3]);
int UF_MODL_ask_cylinder_parms(tag_t feature, int edit, char** diameter, char** height);
int UF_MODL_ask_cone_parms(tag_t feature, int edit, char* diameters[2], char** height, char** half_angle);
int UF_MODL_ask_sphere_parms(tag_t feature, int edit, char** diameter);

// The placed features' parameters, the same way; the through flag 1 when
// a through face gave the depth.  Outputs in the order given.
int UF_MODL_ask_simple_hole_parms(tag_t feature, int edit, char** diameter, char** depth, char** tip_angle,
                                  int* thru_flag);
int UF_MODL_ask_c_bore_hole_parms(tag_t feature, int edit, char** cbore_diameter, char** diameter, char** cbore_depth,
                                  char** depth, char** tip_angle, int* thru_flag);
int UF_MODL_ask_c_sunk_hole_parms(tag_t feature, int edit, char** csink_diameter, char** diameter, char** depth,
                                  char** csink_angle, char** tip_angle, int* thru_flag);
int UF_MODL_ask_boss_parms(tag_t feature, int edit, char** diameter, char** height, char** taper_angle);
int UF_MODL_ask_rect_pad_parms(tag_t feature, int edit, char* sizes[3], char** corner_radius, char** taper_angle);
int UF_MODL_ask_rect_pocket_parms(tag_t feature, int edit, char* sizes[3], char** corner_radius, char** floor_radius,
                                  char** taper_angle);
int UF_MODL_ask_cyl_pocket_parms(tag_t feature, int edit, char** diameter, char** depth, char** floor_radius,
                                 char** taper_angle);
int UF_MODL_ask_rect_slot_parms(tag_t feature, int edit, char** width, char** depth, char** length, int* thru_flag);
int UF_MODL_ask_ball_slot_parms(tag_t feature, int edit, char** ball_diameter, char** depth, char** length,
                                int* thru_flag);
int UF_MODL_ask_u_slot_parms(tag_t feature, int edit, char** width, char** depth, char** corner_radius,
                             char** length, int* thru_flag);
int UF_MODL_ask_t_slot_parms(tag_t feature, int edit, char** top_width, char** top_depth, char** bottom_width,
                             char** bottom_depth, char** length, int* thru_flag);
int UF_MODL_ask_dovetail_slot_parms(tag_t feature, int edit, char** width, char** depth, char** angle, char** length,
                                    int* thru_flag);
int UF_MODL_ask_rect_groove_parms(tag_t feature, int edit, char** groove_diameter, char** width);
int UF_MODL_ask_ball_groove_parms(tag_t feature, int edit, char** groove_diameter, char** ball_diameter);
int UF_MODL_ask_u_groove_parms(tag_t feature, int edit, char** groove_diameter, char** width, char** corner_radius);

// Suppression.  Suppressing features suppresses the features made from
// them, as NX does: those naming one as a parent other than their body's
// own previous feature (an instance set: any parent), taking one or one
// of its faces as an input, and every feature on a body one of them made;
// and so on.  Each body they changed goes back to its state before the
// earliest of them on it, through the copy the feature kept of its body
// when it was made (the one that made the body takes it out of the part),
// and the later features there that were not made from them are made
// again on it in their order, from their data (tools made from their
// values, blends and chamfers whose edges are found again where they
// lie; a boolean whose tool is one of them stays as it is), tried on a
// copy first.  The unsuppression of any of them puts back all that one
// suppression put aside: the body as it was, with its faces and edges
// under their old tags, and the records of those made again.  Refused
// with nothing changed (UF_ERR_NOT_SUPPORTED): a feature on no body, a
// body whose state before them is not kept, a later feature that cannot
// be made again, one on another body made from those made again; a body
// a reference set holds taken out (UF_ERR_IN_USE).  Suppressed features
// keep their records (flag in the part file) and the body states (from
// version 6); a suppression that made later features again opens with
// its unsuppression refused (UF_ERR_NOT_SUPPORTED): the records of before
// are the session's.  An unsuppression is refused while a body was
// changed since by a feature made meanwhile, or a feature made again was
// suppressed or deleted since (UF_ERR_IN_USE, nothing changed).  Deleting
// features deletes them with their children, the last ones first
// (UF_OBJ_delete of each).
int UF_MODL_ask_suppress_feature(tag_t feature, int* suppressed);
int UF_MODL_suppress_feature(uf_list_p_t features);
int UF_MODL_unsuppress_feature(uf_list_p_t features);
int UF_MODL_delete_feature(uf_list_p_t features);

// A chamfer's subtype (1 both offsets offset1, 2 two offsets, 3 offset and
// angle) and its three parameters; a chamfer made before the layer kept
// its subtype: UF_ERR_NOT_SUPPORTED.  A blend's radius (an edge blend of
// one constant radius too; a variable one: UF_ERR_NOT_SUPPORTED).
int UF_MODL_ask_chamfer_parms(tag_t feature, int edit, int* subtype, char** offset1, char** offset2, char** angle);
int UF_MODL_ask_blend_parms(tag_t feature, int edit, char** radius);
