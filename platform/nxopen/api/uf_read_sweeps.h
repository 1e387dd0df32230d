#pragma once
// What the feature-history readers ask of blends and swept features: the
// edges and radii of an edge blend, the limits, offsets, taper, direction
// and curves of extrusions, revolutions, sweeps and tubes, the sections
// they sweep with their rules and output curves, smart containers, and the
// header of object type numbers the installation ships.
//
// Texts are handed out one by one (UF_free each, or the free routine of the
// record); parameter texts are the feature's expressions as "name=rhs",
// and a value the feature has no expression for is its number ("%.16g"),
// "0" for an offset or taper that is not there.  A feature that is
// suppressed answers its own recorded values; one that is deleted is
// UF_ERR_BAD_TAG; a feature of another kind is UF_ERR_WRONG_CLASS.
//
// Chosen: the section and the direction object of an extrusion, a
// revolution or a sweep are named by the feature's own tag (the layer
// keeps no separate section or direction objects): UF_MODL_ask_section and
// UF_SO_ask_direction_of_dirr take that tag.  The layer makes no smart
// containers: both container queries answer UF_ERR_WRONG_CLASS for every
// live object.

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_types.h"

// ---- Edge blends -------------------------------------------------------

// A point of a variable radius: its radius text and its parameter along the
// edge (0 at its start, 1 at its end).
struct UF_MODL_blend_radius_point_t {
  char* radius;
  double parameter;
};
// An edge of the blend: the edge (the tag it has while the blend is
// suppressed or deleted; NULL_TAG when the layer no longer knows it), the
// cliff edge (NULL_TAG: none), the points of a radius that is not the
// default one (0: the default radius along the whole edge), and the texts
// of the distances the blend stops short of the edge's ends.
struct UF_MODL_blend_edge_data_t {
  tag_t edge;
  tag_t cliff_edge;
  int number_of_points;
  char* first_setback;
  char* second_setback;
  UF_MODL_blend_radius_point_t* points;
};
// An edge blend: its options, whether a radius varies along an edge, whether
// the setback texts are set, the tolerance, the default radius text, the
// three overflow flags, and its edges.
struct UF_MODL_edge_blend_info_t {
  int options;
  logical variable;
  logical setbacks;
  double tolerance;
  char* radius;
  logical smooth_overflow;
  logical cliff_overflow;
  logical notch_overflow;
  int number_of_edges;
  UF_MODL_blend_edge_data_t* edges;
};
// The edge blend of a "BLEND" or "EDGE_BLEND" feature.  A blend's edges
// all take the default radius (its one expression); an edge blend's default
// radius is its first expression, and an edge whose one point is that
// expression takes the default radius, every other edge lists its points.
// Blends made before the layer kept their edges: UF_ERR_NOT_SUPPORTED.
// The record is filled (all its texts and arrays handed out) or left
// zeroed; UF_MODL_free_edge_blend releases what it holds.
int UF_MODL_ask_edge_blend(tag_t feature, UF_MODL_edge_blend_info_t* blend);
void UF_MODL_free_edge_blend(UF_MODL_edge_blend_info_t* blend);

// A face blend: its radius text and its two sets of faces (handed out; the
// faces that are still there).  Face blends are made only by the fixture
// creator nx_fixture_face_blend (nx_fixture_blends.h); every other feature
// answers UF_ERR_WRONG_CLASS.
struct UF_MODL_face_blend_data_t {
  char* radius;
  int number_of_first_faces;
  tag_t* first_faces;
  int number_of_second_faces;
  tag_t* second_faces;
};
int UF_MODL_ask_blend_face_data(tag_t feature, UF_MODL_face_blend_data_t* data);

// ---- Extrusions, revolutions, sweeps -----------------------------------

// The extrusion's objects (its profile curves, a sketch's curves in its
// place: handed out), the trim (handed out with its arrays, null for an
// untrimmed extrusion; the layer keeps the trim's option, not its faces:
// trim_count 0; faces on one plane read as option 1, on two as option 2,
// on more as option 0), the taper, limit and offset texts, the region point
// (none: 0, 0, 0 and false), the solid flag and the unit direction.
// "EXTRUDED" features (and the sweeps the layer makes by extrusion).
int UF_MODL_ask_extrusion(tag_t feature, int* num_objects, tag_t** objects, UF_MODL_SWEEP_TRIM_object_t** trim,
                          char** taper_angle, char* limits[2], char* offsets[2], double region_point[3],
                          logical* region_specified, logical* solid_body, double direction[3]);
// Releases a trim record handed out above.
void UF_MODL_free_sweep_trim(UF_MODL_SWEEP_TRIM_object_t* trim);
// The revolution's objects, trim (always null: revolutions are not
// trimmed), the two angle texts (degrees), the offset texts, region point,
// solid flag, the axis point and unit axis.
int UF_MODL_ask_revolution(tag_t feature, int* num_objects, tag_t** objects, UF_MODL_SWEEP_TRIM_object_t** trim,
                           char* limits[2], char* offsets[2], double region_point[3], logical* region_specified,
                           logical* solid_body, double axis_point[3], double direction[3]);

// An extrude record: the section and direction (the feature's tag, see
// above), the limits (type 0 a distance with its text, type 1 up to the
// trim's face: its text null), the offsets (flag and texts) and the taper
// (type 0 none, 1 from the start limit, with its angle text).
enum { UF_MODL_LIMIT_DISTANCE = 0, UF_MODL_LIMIT_UNTIL_SELECTED = 1 };
enum { UF_MODL_TAPER_NONE = 0, UF_MODL_TAPER_FROM_START = 1 };
struct UF_MODL_mswp_limit_t {
  int type;
  char* value;
};
struct UF_MODL_mswp_offset_t {
  logical flag;
  char* start;
  char* end;
};
struct UF_MODL_mswp_taper_t {
  int type;
  char* angle;
};
struct UF_MODL_mswp_extrude_t {
  tag_t section;
  tag_t direction;
  UF_MODL_mswp_limit_t start_limit;
  UF_MODL_mswp_limit_t end_limit;
  UF_MODL_mswp_offset_t offset;
  UF_MODL_mswp_taper_t taper;
  logical solid_body;
};
// Empties the record (nothing released); asks the extrusion into it (an
// "EXTRUDED" feature); releases the texts it holds and empties it.
int UF_MODL_mswp_init_extrude_data(UF_MODL_mswp_extrude_t* data);
int UF_MODL_mswp_ask_extrude(tag_t feature, UF_MODL_mswp_extrude_t* data);
int UF_MODL_mswp_free_extrude_data(UF_MODL_mswp_extrude_t* data);

// The unit direction of a direction object: an extrusion's tag gives its
// direction, a revolution's its axis.
// Of a smart direction (UF_SO_create_dirr_doubles) the direction it was
// made with; of an extrusion's or revolution's own tag its direction.
int UF_SO_ask_direction_of_dirr(tag_t direction, double vector[3]);
// A smart direction of the work part made on a live object of it: the
// direction (finite, not zero) kept as given, update 0 or 1.  It is a
// smart object: UF_SO_ask_parents answers its parent, UF_SO_ask_children
// of the parent answers it.
int UF_SO_create_dirr_doubles(tag_t object_in_part, int update, const double direction[3], tag_t* dirr);

// The profile curves and guide curves of a swept feature (both handed out,
// null for none): an extrusion or revolution its profile (no guides), a
// sweep its section and guide, a tube its path as guides (no profile).
// A sweep made along a line before the layer kept its guide: no guides.
int UF_MODL_ask_sweep_curves(tag_t feature, int* num_profiles, tag_t** profiles, int* num_guides, tag_t** guides);
// The point and unit direction of the sweep's axis: an extrusion's first
// profile point and direction, a revolution's axis point and axis; a sweep
// along a chain of curves has none (UF_MODL_ERR_NO_DIRECTION).
int UF_MODL_ask_sweep_direction(tag_t feature, double point[3], double direction[3]);
// The taper and the two limit texts by the edit flag (1 the expression
// strings, 0 the values): an extrusion its taper and limits, a revolution
// "0" and its angles, a tube "0" and its outer and inner diameters, a
// sweep along a guide (a chain or a line) "0" and its two offsets, "0"
// and "0" (the layer makes no other).  Such a sweep answers no
// expressions (UF_MODL_ask_exps_of_feature).
int UF_MODL_ask_sweep_parms(tag_t feature, int edit, char** taper_angle, char** limit1, char** limit2);
// A free-form sweep ("SWEEP"): its guide and section strings (filled
// with UF_MODL_create_string_list; release with UF_MODL_free_string_list),
// no spine, the orientation (method 2 with its fixed vector, 1 following
// the guide), the scaling (method 1, 1.0), alignment 0, inter 0, body
// type 1 and the tolerances (0.01, 0.01, 0.5 chosen).
int UF_MODL_ask_sweep(tag_t feature, UF_STRING_p_t guide, UF_STRING_p_t section, UF_STRING_p_t spine,
                      UF_METHOD_t* orientation, UF_METHOD_t* scaling, int* alignment, int* inter, int* body_type,
                      double tol[3]);

// ---- Sections ----------------------------------------------------------

// Section rule types.
enum {
  UF_SC_EDGE_DUMB_EDGES = 0,
  UF_SC_EDGE_CHAIN_EDGES = 1,
  UF_SC_EDGE_TANGENT_EDGES = 2,
  UF_SC_EDGE_FACE_EDGES = 3,
  UF_SC_EDGE_BODY_EDGES = 4,
  UF_SC_EDGE_FEATURE_EDGES = 5,
  UF_SC_EDGE_SHBNDARY_EDGES = 6,
  UF_SC_EDGE_BOUNDARY_EDGES = 7,
  UF_SC_EDGE_VERTEX_EDGES = 8,
  UF_SC_EDGE_VERTEX_TANGENT_EDGES = 9,
  UF_SC_EDGE_INTERSECT_EDGES = 10,
  UF_SC_EDGE_MSEEDTAN_EDGES = 11,
  UF_SC_FACE_DUMB_FACES = 15,
  UF_SC_FACE_REGION_FACES = 16,
  UF_SC_FACE_TANGENT_FACES = 17,
  UF_SC_FACE_FEATURE_FACES = 18,
  UF_SC_FACE_BODY_FACES = 19,
  UF_SC_FACE_ADJACENT_FACES = 20,
  UF_SC_CURVE_DUMB_CURVES = 30,
  UF_SC_CURVE_FEATURE_CURVES = 31,
  UF_SC_CURVE_FEAT_CHAIN_CURVES = 32,
  UF_SC_CURVE_FEAT_TANGENT_CURVES = 33,
  UF_SC_BODY_DUMB_BODIES = 40
};

struct UF_SC_input_data_t;

struct UF_SC_EDGE_dumb_data_t { int num_edges; tag_t* edges; };
struct UF_SC_EDGE_chain_data_t { tag_t start_edge; tag_t end_edge; logical from_start; };
struct UF_SC_EDGE_tangent_data_t {
  tag_t start_edge;
  tag_t end_edge;
  logical from_start;
  double angle_tol;
  logical same_convexity;
};
struct UF_SC_EDGE_face_data_t { int num_faces; tag_t* faces; };
struct UF_SC_EDGE_body_data_t { tag_t body; };
struct UF_SC_EDGE_feature_data_t { int num_features; tag_t* features; };
struct UF_SC_EDGE_shbndary_data_t { tag_t sheet; };
struct UF_SC_EDGE_boundary_data_t { int num_faces_n_features; tag_t* faces_n_features; };
struct UF_SC_EDGE_vertex_data_t { tag_t start_edge; logical from_start; };
struct UF_SC_EDGE_vertex_tangent_data_t { tag_t start_edge; logical from_start; double angle_tol; logical same_convexity; };
struct UF_SC_EDGE_intersect_data_t {
  int num_faces_n_features1;
  tag_t* faces_n_features1;
  int num_faces_n_features2;
  tag_t* faces_n_features2;
};
struct UF_SC_EDGE_mseedtan_data_t { int num_seed_edges; tag_t* seed_edges; double angle_tol; logical same_convexity; };
struct UF_SC_FACE_dumb_data_t { int num_faces; tag_t* faces; };
// Region and tangent faces: the seed, the boundary faces and the rules
// that bound the region.
struct UF_SC_FACE_region_data_t {
  tag_t seed_face;
  int num_bndary_faces;
  tag_t* bndary_faces;
  double angle_tol;  // tangent faces only
  int num_bndary_rules;
  int* bndary_rule_types;
  UF_SC_input_data_t* bndary_rules;
};
struct UF_SC_FACE_feature_data_t { int num_features; tag_t* features; };
struct UF_SC_FACE_body_data_t { tag_t body; };
struct UF_SC_FACE_adjacent_data_t { tag_t seed; };
struct UF_SC_CURVE_dumb_data_t { int num_curves; tag_t* curves; };
struct UF_SC_CURVE_feature_data_t { int num_features; tag_t* features; };
struct UF_SC_CURVE_feat_chain_data_t {
  int num_features;
  tag_t* features;
  tag_t seed_curve;
  tag_t end_curve;
  logical from_seed_start;
  double gap_tol;
};
struct UF_SC_CURVE_feat_tangent_data_t {
  int num_features;
  tag_t* features;
  tag_t seed_curve;
  tag_t end_curve;
  double gap_angle_tols[2];
};
struct UF_SC_BODY_dumb_data_t { int num_bodies; tag_t* bodies; };

// One rule: the member of its type is filled, the others are zero.
struct UF_SC_input_data_t {
  UF_SC_EDGE_dumb_data_t edge_dumb_input;
  UF_SC_EDGE_chain_data_t edge_chain_input;
  UF_SC_EDGE_tangent_data_t edge_tangent_input;
  UF_SC_EDGE_face_data_t edge_face_input;
  UF_SC_EDGE_body_data_t edge_body_input;
  UF_SC_EDGE_feature_data_t edge_feature_input;
  UF_SC_EDGE_shbndary_data_t edge_shbndary_input;
  UF_SC_EDGE_boundary_data_t edge_boundary_input;
  UF_SC_EDGE_vertex_data_t edge_vertex_input;
  UF_SC_EDGE_vertex_tangent_data_t edge_vertex_tangent_input;
  UF_SC_EDGE_intersect_data_t edge_intersect_input;
  UF_SC_EDGE_mseedtan_data_t edge_mseedtan_input;
  UF_SC_FACE_dumb_data_t face_dumb_input;
  UF_SC_FACE_region_data_t face_region_input;
  UF_SC_FACE_region_data_t face_tangent_input;
  UF_SC_FACE_feature_data_t face_feature_input;
  UF_SC_FACE_body_data_t face_body_input;
  UF_SC_FACE_adjacent_data_t face_adjacent_input;
  UF_SC_CURVE_dumb_data_t curve_dumb_input;
  UF_SC_CURVE_feature_data_t curve_feature_input;
  UF_SC_CURVE_feat_chain_data_t curve_feat_chain_input;
  UF_SC_CURVE_feat_tangent_data_t curve_feat_tangent_input;
  UF_SC_BODY_dumb_data_t body_dumb_input;
};

// An output object of a section entry: the curve, and the curves it meets
// at its start and end (NULL_TAG: none) with the points there.
struct UF_SC_section_output_t {
  tag_t output_object;
  tag_t start_connected_object;
  double start_point[3];
  tag_t end_connected_object;
  double end_point[3];
};
// One entry of a section: its rules, tolerances (part units; chosen 0.0095
// and 0.01), connectors (NULL_TAG), help and intersection points (0) and
// its output objects.
struct UF_SC_section_data_t {
  int n_rules;
  int* rule_types;
  UF_SC_input_data_t* rules;
  double chaining_tolerance;
  double distance_tolerance;
  tag_t start_connector;
  tag_t end_connector;
  double help_point[3];
  double intersection_point_1[3];
  double intersection_point_2[3];
  int n_output_objects;
  UF_SC_section_output_t* output_objects;
};

// The section of a swept feature (its tag): one entry per group of its
// profile, a sketch as the feature-curves rule of the sketch's feature, the
// other curves as one dumb-curves rule; the output objects are the curves
// in the profile's order, each connected to the one before and after it
// in the loop.  The starting object is the first output curve, the
// starting point its start and the direction its unit tangent there.  The
// entry array is handed out; each entry's own arrays are released by
// UF_MODL_free_section_data.
int UF_MODL_ask_section(tag_t section, int* n_rules, UF_SC_section_data_t** rules, tag_t* starting_object,
                        double starting_point[3], double direction[3]);
int UF_MODL_free_section_data(UF_SC_section_data_t* rule);

// A curve structure: a curve's kind and its values, one handed-out block
// each (UF_free).  The values by type (others chosen):
//   3 line:   [0] 0, [1] [2] the range 0, 1, [3..5] start, [6..8] end;
//   5 arc:    [0] 0, [1] [2] 0 1, [3] [4] start and end angles (radians),
//             [5] radius, [6..8] centre, [9..11] X axis, [12..14] Y axis;
//   6 conic:  [0] subtype, [1] [2] the parameter range, [3] rotation, [4]
//             [5] k1 k2, [6] [7] 0, [8..10] centre, [11..13] axis 1,
//             [14..16] axis 2;
//   9 spline: [0] 0, [1] [2] the parameter range, [3] the number of poles,
//             [4] the order, then the knots (poles + order) and the poles
//             (w x, w y, w z, w each, as the spline keeps them).
struct UF_CURVE_struct_s;
typedef UF_CURVE_struct_s* UF_CURVE_struct_p_t;
// The output curves of a section: the index of each one's output object
// (counted over all entries) and its curve structure (arrays handed out).
int UF_MODL_ask_output_curves_from_section(tag_t section, int* n_curves, int** indices,
                                           UF_CURVE_struct_p_t** curve_structs);
// The type and a handed-out copy of the values of a curve structure.
int UF_CURVE_ask_curve_struct_data(UF_CURVE_struct_p_t curve_struct, int* type, double** curve_data);

// ---- Smart containers --------------------------------------------------

// A smart container (nx_smart_containers.cpp): an object that collects
// edges (the wireframe subtype) or faces by its rules.  Subtypes chosen.
enum {
  UF_smart_container_type = 113,
  UF_smart_wireframe_container_subtype = 1,
  UF_smart_face_container_subtype = 2
};
// The rules (types, and the rules in one block with their member lists:
// UF_free of each) and the edges or faces of a container still in the
// part (handed out); a member gone answers NULL_TAG.  A container of the
// other subtype, or another object: UF_ERR_WRONG_CLASS.
int UF_MODL_ask_smart_wireframe_container(tag_t container, int* num_rules, int** rule_types,
                                          UF_SC_input_data_t** rules, int* num_edges, tag_t** edges);
int UF_MODL_ask_smart_face_container(tag_t container, int* num_rules, int** rule_types, UF_SC_input_data_t** rules,
                                     int* num_faces, tag_t** faces);
// For tests and sample parts (the writer makes none): a container of the
// work part by its rules, keeping the objects they give now.  Edge rules
// UF_SC_EDGE_DUMB_EDGES, _FACE_EDGES, _BODY_EDGES and _FEATURE_EDGES; face
// rules UF_SC_FACE_DUMB_FACES, _FEATURE_FACES and _BODY_FACES; members of
// the work part.  UF_ERR_BAD_VALUE for another rule or subtype, an empty
// rule or a body rule of more than one body, the find status of a bad
// member (UF_ERR_WRONG_CLASS for one of another kind or part).
int nx_create_smart_container(int subtype, int num_rules, const int* rule_types, const UF_SC_input_data_t* rules,
                              tag_t* container);
// For tests and sample parts: a blend of the radius on the edges of a
// wireframe container, which it names among its references in their
// place (as NX's blends made through a selection rule do).
int nx_create_blend_by_container(const char* radius, tag_t container, tag_t* feature);
// The part file's check of a container: 0 or the status.
struct Store_object;
int nx_check_smart_container(const Store_object& object);

// ---- The installation's header of object types -------------------------

// The text of "ugopen/uf_object_types.h" as the installation ships it: a
// "#define UF_<name>_type <n>" line for each object type the layer uses,
// each followed by the "#define UF_<name>_subtype <n>" lines of its
// subtypes.
const char* nx_object_types_header();
// Writes that header under the installation folder (UGII_BASE_DIR):
// <folder>/ugopen/uf_object_types.h, the ugopen folder made when missing.
// 0, UF_ERR_NULL_ARGUMENT, or UF_ERR_FILE.
int nx_install_object_types_header(const char* folder);
