#pragma once
// The layer's feature store, shared by nx_features.cpp,
// nx_feature_bodies.cpp and nx_sketches.cpp (and hooked into each part by
// nx_state.h).  Not for callers.
//
// A feature is an object of the part (kind nx_feature) with the
// properties below; an expression it was made with is linked from it, so
// the expression's users are the features (and the sketch dimensions) that
// link it.  The body and faces are kept as store tags, not links: a body
// may be deleted or united away, and the queries skip what is gone.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_types.h"
#include "platform/store/store.h"

struct Nx_part;

// The source of an associative linked body: the source's part file, as
// the session names it and as the part file keeps it (relative to the
// part's folder when the source lies in it, as an instance's child), its
// body (store tag there) and the body's kernel text when the link last
// followed it.
struct Nx_link_source {
  std::string file;
  std::string stored;
  int body = 0;
  std::string seen;
};

// A body as it was before a feature changed it in place: a kernel copy and
// the session tags and objects of its faces and edges, in the kernel's
// order (the copy lists its faces and edges in the same order), so that
// deleting the feature gives the body back with its old faces and edges.
struct Nx_body_before {
  int body = 0;    // store tag of the body
  int kernel = 0;  // the kernel copy (owned)
  std::vector<std::pair<tag_t, Store_object>> faces, edges;
  std::vector<int> face_locals, edge_locals;  // their store tags
  // A body taken out of the part by its creating feature's suppression:
  // its own object, session tag and attributes (store tag, object), given
  // back with it.
  bool taken_out = false;
  tag_t body_tag = NULL_TAG;
  Store_object body_object;
  std::vector<std::pair<int, Store_object>> attributes;
  // The groups that held it: store tag, place among their members.
  std::vector<std::pair<int, std::size_t>> memberships;
};

// What a suppression did beyond rolling its body back (by the store tag of
// its earliest feature on the body, the one `suppressed` keeps the body's
// state for): the features it put aside, in feature order, and the later
// features on the body that were not made from them, made again on the
// body rolled back, with their records and kept states as they were
// before (`remade`, `remade_before`), which the unsuppression gives back
// with the body.  Session only: a part saved with such a suppression opens
// with it lost (`lost`), its unsuppression refused.
struct Nx_suppression {
  std::vector<int> put_aside;
  std::vector<std::pair<int, Store_object>> remade;
  std::map<int, Nx_body_before> remade_before;
  bool lost = false;
};

// The feature state of a part beside its objects: the body that signed
// features act on (UF_MODL_active_part; 0: the part's last body), the
// sources of its associative linked bodies (by the link feature's store
// tag; kept by the part file from its version 7), and the bodies of
// features that changed them in place, as they were before, which it
// keeps too.
struct Nx_feature_state {
  int active_body = 0;
  int active_sketch = 0;        // the sketch between UF_SKET_initialize_sketch and UF_SKET_terminate_sketch
  std::string sketch_name;      // the name initialised for UF_SKET_create_sketch
  int sketch_options[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  double sketch_values[3] = {0.01, 3.5, 1.0};
  std::map<int, Nx_link_source> links;
  std::map<int, Nx_body_before> before;  // feature (store tag) -> its body before it
  // A suppressed feature (store tag) -> its body as it was before the
  // suppression, put back by the unsuppression.  Both kept by the part
  // file from its version 6 (nx_feature_states.cpp).
  std::map<int, Nx_body_before> suppressed;
  std::map<int, Nx_suppression> suppressions;  // beside `suppressed`, by the same feature
  // Expressions edited since the last update (store tag -> the right side
  // before the first of those edits), put back when the update refuses
  // them.  Session only.
  std::map<int, std::string> edited;
  // The sketch geometry (store tags) the update's solve moved, while the
  // update makes the features from it again.  Session only.
  std::set<int> moved;
  // A blend's (store tag) setback texts by the index of its edge: first,
  // second (nx_fixture_blend_setbacks).  Session only.
  std::map<int, std::map<int, std::pair<std::string, std::string>>> setbacks;
};

// The feature's properties after the common two.
enum {
  nx_f_kind = 2,     // t  the kind text ("BLOCK", ...)
  nx_f_numbers,      // i4 number n of "KIND(n)", place in the feature list, body store tag (0: none), flags
  nx_f_expressions,  // l  the expressions of its parameters, in the kind's order
  nx_f_parents,      // l  the features it was made from
  nx_f_faces,        // i  the store tags of the faces it made
  nx_f_data,         // r  its geometry and values (part units, degrees)
  nx_f_inputs        // l  other objects it was made from (curves, a sketch, a datum feature, a transform)
};
// The flags of a feature: bit 0 the tool of a later boolean (its copies in
// an instance set are combined the same way), bits 1-2 that boolean (1
// unite, 2 subtract, 3 intersect), bit 3 suppressed.
enum { nx_flag_tool = 1, nx_flag_suppressed = 8 };

// The flags of the part's feature (a feature's local tag).
int nx_feature_flags(const Nx_part& part, int feature);

// The sketch's properties after the common two (the name is the sketch's).
enum {
  nx_s_plane = 2,  // r9 X axis, Y axis, origin
  nx_s_geometry,   // l  the curves and points of the sketch
  nx_s_state       // i2 status (1 not evaluated .. 5 inconsistently constrained), open degrees of freedom
};
// A sketch dimension or geometric constraint.
enum {
  nx_c_values = 2,  // i  1 dimension / 2 geometric, the type, then per object: index in the sketch's geometry,
                    //    and two integers (point kind and value index, or vertex type and the second integer)
  nx_c_links,       // l2 the sketch, the dimension's expression (0 for a geometric constraint)
  nx_c_reals        // r  a dimension's origin (3) and each object's value; a constraint's help data (4 each),
                    //    then, where one has help data, each geometry's help kind (not in older parts)
};
// A transform of an assembly context: r12 origin, rows X, Y, Z.
enum { nx_x_place = 2 };

// The feature name "KIND(n)".
std::string nx_feature_name(const Nx_part& part, int local);
// The live features of the part in feature-list order (store tags).
std::vector<int> nx_features_in_order(const Nx_part& part);
// The part's body that signed features act on: its store tag, or 0.
int nx_feature_target(const Nx_part& part);
// Creates or links the expression of a parameter text: "name=rhs" makes
// the expression (a name in use: UF_ERR_NAME), the name of an expression
// alone links that one, anything else makes "p<n>=text".  0 with the
// expression's store tag and value, or the status; nothing is made before
// every text has been checked (nx_feature_expressions_check).
int nx_feature_expressions_check(const Nx_part& part, const std::vector<std::string>& texts,
                                 std::vector<double>& values);
int nx_feature_expressions_make(Nx_part& part, const std::vector<std::string>& texts, std::vector<int>& locals);
// Expressions (nx_expressions.cpp): a new one (an empty left side: the
// next "p<n>"; a name in use: UF_ERR_NAME), the value of a right side, the
// check of a name, "left=right" split, the names a right side uses.
int nx_make_expression(Nx_part& part, std::string left, const std::string& right, int* local);
int nx_expression_value(const Nx_part& part, const std::string& right, double& value);
bool nx_expression_identifier(const std::string& name);
void nx_split_expression(const std::string& text, std::string& left, std::string& right);
std::vector<std::string> nx_expression_names(const Nx_part& part, const std::string& right);
// Adds a feature: its session tag, or NULL_TAG when the tags are used up.
tag_t nx_add_feature(Nx_part& part, const std::string& kind, const std::vector<int>& expressions,
                     const std::vector<int>& parents, int body, const std::vector<int>& faces,
                     const std::vector<double>& data, const std::vector<int>& inputs);
// The feature's body (store tag, 0 when gone) and the feature record.
int nx_feature_body(const Nx_part& part, int local);
// The tool of a trimmed body (a "TRIM_BODY" feature) as its readers see
// it: the datum plane of a datum plane feature, the sheet body of a face
// of a sheet, else the input itself (a plane, a datum plane, a sheet or
// solid body, a face of a solid); 0 when gone.  The feature the tool comes
// of: the datum plane feature, or the latest feature on the tool's sheet
// body before the trim; 0 for none.
int nx_trim_body_tool(const Nx_part& part, int feature);
int nx_trim_body_tool_feature(const Nx_part& part, int feature);
// A change of a solid body (or a feature's) of the part by the kernel: the
// change gives the pieces left (kernel tags, the body's own first when it
// is kept; the others deleted by it) or its status with nothing changed;
// the part's bodies, faces and features then follow, and a feature of the
// kind with the tool as its input records it.  0 or the status
// (UF_ERR_WRONG_CLASS for a sheet body).
int nx_change_body(Nx_part& part, tag_t target, tag_t tool, const char* kind, const std::vector<double>& data,
                   const std::function<int(int kernel, std::vector<int>& pieces)>& change, tag_t* feature);
// UF_MODL_trim_body by a sheet of a surface other than a plane
// (nx_sheet_bodies.cpp).
int nx_trim_by_sheet(Nx_part& part, tag_t target, tag_t tool, int direction, tag_t* feature);
// The body kept before an in-place change (nx_keep_body_before, 0 or the
// status; nothing kept on failure), handed to the feature made
// (nx_feature_keeps_before), or dropped when none is made.  Deleting a
// feature that kept its body gives the body back as it was
// (nx_restore_feature_body: 0, UF_ERR_IN_USE when the body is gone or was
// changed since by another feature, or the status).  Every copy dropped at
// the part's close (nx_release_bodies_before).
int nx_keep_body_before(Nx_part& part, int body, Nx_body_before& kept);
void nx_feature_keeps_before(Nx_part& part, tag_t feature, Nx_body_before& kept);
void nx_drop_body_before(Nx_body_before& kept);
bool nx_feature_kept_before(const Nx_part& part, int feature);
// Whether the feature is a boolean of two bodies (its kept state of the
// target serves only its suppression).
bool nx_feature_is_boolean(const Nx_part& part, int feature);
int nx_restore_feature_body(Nx_part& part, int feature);
void nx_release_bodies_before(Nx_part& part);
// Deleting a feature that changed its body in place while later features
// followed it there (nx_feature_delete.cpp): whether any feature follows
// it on its body or uses it; the feature deleted with its children (made
// from its faces, or naming it beside the body's previous feature, and so
// on), the body given back as it was before it, and the later features on
// the body that stay made again from their data in their order (0, or
// UF_ERR_IN_USE with nothing changed when the feature kept no state of its
// body, a child is on another body, a later feature there that stays is
// not one a tool made from its data gives, or something suppressed takes
// part; the status of a later feature that cannot be made again on the
// body, also with nothing changed).
bool nx_feature_followed_on_body(const Nx_part& part, int feature);
int nx_delete_feature_with_children(Nx_part& part, int feature);
// Whether a boolean on a body whose later features are made again (`again`)
// stays as it is: its tool the body of one of them, combined by its sign.
bool nx_boolean_carried(const Nx_part& part, int feature, const std::vector<int>& again);
// A feature made again (nx_feature_bodies.cpp): whether it is a tool made
// from its data combined with its body by its sign; that combination on a
// kernel body (0, or the status; UF_ERR_NOT_SUPPORTED when the body does
// not stay one piece); a kernel copy of a body; the combination on the
// feature's part body with its faces and its kept state of the body
// following.
// A blend, running-radius blend or chamfer (nx_edge_feature_replay.cpp) is
// made again the same way when it kept its edges and its body is not a
// later boolean's tool: nx_replay_on_kernel finds its edges again on the
// body by their places among the body's edges before it (its kept state;
// without one, the body's own edges), and gives UF_ERR_NOT_SUPPORTED when
// one is not there (another count of faces or edges, another kind of
// curve), the kernel's refusal otherwise (UF_MODL_ERR_NOT_EVALUATED for a
// blend it cannot make); nx_replay_feature then points the feature's data
// at the body's edges of those places.  Whether it kept its edges, on a
// tool body or not (a tool body's is made again with the boolean's tool
// through nx_replay_on_kernel too).  Where a feature's expression
// values begin in its data (an edge feature's first, a tool's last).
bool nx_feature_replayable(const Nx_part& part, int feature);
bool nx_edge_feature_has_edges(const Nx_part& part, int feature);
bool nx_edge_feature_remade(const Nx_part& part, int feature);
int nx_edge_feature_on_kernel(const Nx_part& part, int feature, int kernel);
void nx_edge_feature_follow(Nx_part& part, int feature, const Nx_body_before& then, const Nx_body_before& now);
std::size_t nx_feature_values_at(const Nx_part& part, int feature);
int nx_replay_on_kernel(const Nx_part& part, int feature, int kernel);
// A boolean of two bodies made again with its tool body made again (a
// kernel body, used up either way): on a kernel body (0, or the status;
// UF_ERR_NOT_SUPPORTED when the body does not stay one piece), and on the
// feature's part body with its faces and its kept state of the body
// following.
int nx_boolean_on_kernel(const Nx_part& part, int feature, int kernel, int tool);
int nx_replay_boolean(Nx_part& part, int feature, int body, int tool);
int nx_copy_kernel_body(int kernel, int* copy);
int nx_replay_feature(Nx_part& part, int feature, int body);
// Whether the feature's data ends with the values of its expressions, in
// their order, and its tool is made from that data alone (placed features
// and primitives), or it is a swept feature made again from its curves and
// expressions (nx_profile_regenerate.h); its tool made from its data as one
// kernel body (0 with the kernel tag, or the status).
bool nx_feature_made_from_values(const Nx_part& part, int feature);
// A tube (nx_sweeps.cpp) whose data is its path's as a chain sweep keeps
// it (below; its inputs all the path's curves) followed by its two
// diameters (tubes made since it keeps them) is made from its path's
// curves and them: whether it is, its data from its path's curves and its
// expressions as they are now (0, or the status of an expression), and
// its body made so (0 with the kernel body, or the status).
bool nx_tube_made_from_values(const Nx_part& part, int feature);
int nx_tube_data_now(const Nx_part& part, int feature, std::vector<double>& data);
int nx_tube_body(const Nx_part& part, int feature, int* body);
// A sweep along a chain keeps the count of its path's curves, then for each
// of its curves NX_CHAIN_CURVE_POINTS points and NX_CHAIN_CURVE_DIGEST
// values of a digest of its definition (nx_sweeps.cpp; parts saved before
// kept the points alone, and parts saved before those each path piece's
// start and end, 6 values each).  The layout of such data's first `size`
// values (its orientation left off) for `inputs` curves of which at least
// `section` follow the path (a sweep's section 1, a tube none): true with
// the path's count, whether the data holds the points (the count then
// checked against the inputs, the oldest layout's not) and whether the
// digests follow them; false for data of none of the layouts.
constexpr std::size_t NX_CHAIN_CURVE_POINTS = 5;
constexpr std::size_t NX_CHAIN_CURVE_DIGEST = 3;
bool nx_chain_sweep_layout(const std::vector<double>& data, std::size_t size, std::size_t inputs, std::size_t section,
                           std::size_t* path, bool* points, bool* digests = nullptr);
// The size of a chain sweep's data of the layout with the points, with the
// digests or not, for `inputs` curves (its orientation left off).
constexpr std::size_t nx_chain_sweep_size(std::size_t inputs, bool digests) {
  return 1 + (3 * NX_CHAIN_CURVE_POINTS + (digests ? NX_CHAIN_CURVE_DIGEST : 0)) * inputs;
}
int nx_rebuild_feature_body(const Nx_part& part, int feature, int* kernel);
// Regeneration after expression edits (nx_feature_regenerate.cpp): every
// feature whose expressions no longer give the values its data holds is
// made again with the new values, and the later features on its body
// after it; each body's features are tried first on a kernel copy, so
// that a failure (a value the feature cannot take) changes nothing: 0, or
// the failing feature's status.  A boolean whose tool body was made by
// features of its own is made again with that tool made again by them (the
// states they keep of the tool follow it).
// A body whose features are not all made from their data (a suppressed
// one) is left as it is.  Extrusions, revolutions and sweeps along a guide
// are made again from their curves (nx_profile_regenerate.h); one whose
// curves the update's sketch solve moved is made again too.
int nx_features_regenerate(Nx_part& part);
// A body out of the part while its creating feature is suppressed
// (nx_feature_bodies.cpp): the body, its faces, edges and attributes
// taken out with its state kept (0 or the status, nothing changed on
// failure), and put back under their old tags (0 or the status; the
// state is the body's then).  Whether the feature is the first on its
// live body (nx_feature_suppression.cpp).
int nx_take_body_out(Nx_part& part, int body, Nx_body_before& kept);
int nx_put_body_back(Nx_part& part, Nx_body_before& kept);
bool nx_feature_creates_body(const Nx_part& part, int feature);
// A suppression's record (Nx_suppression) dropped with the states it keeps.
void nx_drop_suppression(Nx_part& part, int feature);
// Whether the body (store tag) is out of the part with a suppression.
bool nx_body_taken_out(const Nx_part& part, int body);
// Whether the state's kernel copy has as many faces and edges as it lists.
bool nx_body_state_fits(const Nx_body_before& state);
// The part file's keeping of these states and of the link sources
// (nx_feature_states.cpp): whether the part has any; a save's copy of the
// store given them as objects after every other (0 or the status); the part file's check of a state and of a link
// source; at a load,
// before the part is indexed, those of its store taken out of it (the
// store's tags going on from where they began), and once its bodies are
// there, given to the part (0, or UF_ERR_BAD_FILE or UF_ERR_TAGS_USED_UP
// with the reason and no state kept).
struct Nx_stored_state {
  Store_object object;
  std::size_t line = 0;  // its line in the part file
};
bool nx_has_feature_states(const Nx_part& part);
int nx_feature_states_to_store(const Nx_part& part, Store& copy);
int nx_check_feature_state(const Store& store, const Store_object& object);
// Whether a feature state of the store keeps the face (store tag).
bool nx_state_keeps_face(const Store& store, int face);
int nx_check_link_source(const Store& store, const Store_object& object);
// `tags`: the store's tags in order, those taken out dropped from them.
void nx_feature_states_take(Store& store, std::size_t first_object_line, std::vector<int>& tags,
                            std::vector<Nx_stored_state>& taken);
int nx_feature_states_from_store(Nx_part& part, std::vector<Nx_stored_state>& taken, std::string* reason);
// A copy of a kept body state (its own kernel copy): 0 or the status.
int nx_copy_body_state(const Nx_body_before& state, Nx_body_before& copy);
// Gives the state's body the kept state (which the body then owns) and
// keeps the body's present state in `present`: 0 or the status.
int nx_swap_body_state(Nx_part& part, Nx_body_before& state, Nx_body_before& present);
// A planar polyhedron of the points (metres) and faces (indices of each
// face's loop): a solid kernel body, 0 or the status.  With sheet, the
// faces are one polygon and its reverse: a sheet of the first.
int nx_polyhedron_body(const std::vector<std::array<double, 3>>& points, const std::vector<std::vector<int>>& faces,
                       int* body, bool sheet = false);
// A datum plane feature, a plane, or a flat sheet body or face of the
// part as a plane: its point and unit normal (part units); 0 or the
// status (nx_feature_bodies.cpp).
int nx_plane_of_tool(Nx_part* part, tag_t tool, double point[3], double normal[3]);
// A body whose kernel body was merged into the body `into` (a sewing):
// its NX object removed, with its faces and edges that `into`, refreshed
// after the change, did not take over (nx_bodies.cpp).
void nx_forget_merged_body(Nx_part& part, int local, int into);
// Points every feature on the body `from` at the body `to` (0: none).
void nx_features_move_body(Nx_part& part, int from, int to);
// The part file's checks of a feature, sketch, sketch constraint or
// assembly context transform: 0 or the status.
int nx_check_feature_kinds(const Store& store, const Store_object& object);
// Before a save: the faces and bodies that are gone dropped from the
// features.
void nx_features_to_store(Nx_part& part);
// The sketches of a part evaluated afresh (UF_MODL_update, nx_sketches.cpp).
void nx_sketches_update(Nx_part& part);
// Linked bodies (nx_linked_bodies.cpp): the source of a new associative
// link recorded; on UF_MODL_update each link whose source changed takes
// the source's body again.
void nx_link_record(Nx_part& part, int feature, const Nx_part& source, int source_body);
void nx_links_update(Nx_part& part);

// Trimmed extrusions (nx_extrusion_trim.cpp).  The planes of the trim's
// faces as data (their count, then point and unit normal each, part
// units) and the faces' body: 0, or the status UF_MODL_create_extrusion
// gives for the trim.  Faces (UF_MODL_TRIM_TO_FACES) on more than two
// planes are the faces themselves: minus their count, then each face's
// outward unit normal, its number of corners and the corners (part units)
// round its one loop of straight edges (UF_MODL_ERR_NOT_EVALUATED for a
// face of other edges or loops).
int nx_extrusion_trim_planes(const void* trim, const double direction[3], std::vector<double>& planes,
                             tag_t* body);
// An extrusion trimmed to faces on one or two planes keeps the faces after
// the planes: their count, then their store tags (parts saved before kept
// none): whether the data holds them, where (the count's place) and the
// faces; the data without them (the data itself when it holds none); and
// the data with the planes read from those faces' kernel faces as they
// are (kernel tags in the faces' order; 0 for a face that is gone): 0,
// UF_ERR_BAD_TAG for a face gone, UF_MODL_ERR_NOT_EVALUATED for one no
// longer planar or faces no longer on one or two planes, UF_ERR_BAD_VALUE
// for a face the direction now runs along.
bool nx_extrusion_trim_faces(const std::vector<double>& data, std::size_t* at, std::vector<int>* faces);
std::vector<double> nx_extrusion_without_trim_faces(const std::vector<double>& data);
int nx_extrusion_trim_planes_now(const std::vector<double>& data, const std::vector<int>& kernel_faces, double m,
                                 std::vector<double>& renewed);
// Where each corner's line along the direction meets the trim: the
// parameters of the start (t0) and end (t1) of the extrusion at every
// corner, from the limits s0, s1 and the planes (data as above).  False
// when the planes do not bound the extrusion on one side each.
bool nx_trimmed_extrusion_ends(const std::vector<std::array<double, 3>>& corners, const double direction[3],
                               double s0, double s1, const double* planes, std::vector<double>& t0,
                               std::vector<double>& t1);
// Swept profiles of lines, arcs and splines (nx_curved_profiles.cpp).  The
// closed planar loop the curves (locals of the part) make as feature data:
// -2, the piece count, each piece, then a point and the unit normal of the
// loop's plane: 0, UF_MODL_ERR_NOT_EVALUATED for a curve of another kind,
// UF_ERR_BAD_VALUE for curves that do not close one planar loop, are all
// lines, or hold a spline weight that is not positive.
int nx_curved_profile(const Nx_part& part, const std::vector<int>& curves, std::vector<double>& data);
// The count of values such data takes at the start of the size values;
// 0 for data that is not such a loop.
std::size_t nx_curved_profile_size(const double* data, std::size_t size);
// The mark a tapered extrusion's data adds to its first entry (the corner
// count, -1 for a whole circle, -2 for a loop of curves): whether the data
// is so marked, and a first entry without the mark.
constexpr double nx_tapered_mark = 1e6;
inline bool nx_tapered_data(const std::vector<double>& d) {
  return !d.empty() && (d[0] >= nx_tapered_mark || d[0] <= -1 - nx_tapered_mark);
}
inline double nx_unmarked_count(double count) { return count < 0 ? count + nx_tapered_mark : count - nx_tapered_mark; }
// The count of values the profile that begins an extrusion's or a
// revolution's data takes (its first entry marked for a taper or not): a
// whole circle, a polygon or a loop of curves; 0 for data of no known
// profile.
std::size_t nx_profile_data_size(const std::vector<double>& d);
// The planar sheet body of such a loop moved by the shift (part units;
// m metres per unit): 0 with the sheet, or the status (UF_ERR_BAD_VALUE
// for data that is not such a loop).
int nx_curved_profile_sheet(const double* data, std::size_t size, double m, const double shift[3], int* sheet);
// A planar section as such a loop: pieces in the plane through the origin
// spanned by the unit vectors u and v (square to each other), each a line
// or an arc about its centre the shorter way round from its start to its
// end, each starting where the one before ends and the last ending where
// the first starts; points as (along u, along v), part units.  The loop's
// normal is the one it runs anticlockwise about.
struct Nx_section_piece {
  double start[2], end[2];
  bool arc;
  double centre[2];
};
std::vector<double> nx_section_profile(const double origin[3], const double u[3], const double v[3],
                                       const std::vector<Nx_section_piece>& pieces);
// A sheet body whose first face is flat (checked at 5 x 5 points inside
// its (u, v) box): a point and the unit normal of its plane; else
// UF_ERR_WRONG_CLASS.
int nx_flat_sheet_plane(tag_t sheet, double point[3], double normal[3]);
// An untrimmed solid extrusion of a profile along the direction between
// the limits, without offsets, as UF_MODL_create_extrusion makes it, for
// the routine named (its fault-table entry).
int nx_sweep_extrusion(const char* routine, uf_list_p_t objects, const char* taper_angle, char* limits[2],
                       const double direction[3], int sign, uf_list_p_t* features);
