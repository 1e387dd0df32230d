#pragma once
// The state of the NX Open layer's session, shared by its sources: the
// loaded parts (one store each), the session's tags, the memory handed
// out, the lists and evaluators, the fault table.  Not for callers.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_types.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_read_state.h"
#include "platform/nxopen/core/nx_tag_tables.h"
#include "platform/store/store.h"
#include "platform/store/store_faults.h"

// The object types of the part file, in schema order.
enum Nx_kind {
  nx_point, nx_line, nx_arc, nx_conic, nx_spline, nx_plane, nx_matrix, nx_csys, nx_wcs,
  nx_group, nx_expression, nx_view, nx_attribute, nx_body, nx_face, nx_edge, nx_facet_model, nx_instance, nx_refset, nx_override,
  nx_drawing, nx_view_data, nx_view_edit, nx_pattern, nx_note, nx_drafting_prefs, nx_font_table, nx_layout,
  nx_camera, nx_section,
  nx_feature, nx_sketch, nx_sketch_constraint, nx_xform,
  nx_bsurface, nx_datum_plane, nx_datum_axis, nx_traceline, nx_layer_category,
  nx_section_line, nx_explosion, nx_dimension, nx_feature_state, nx_ord_origin, nx_ord_margin, nx_appended_text,
  nx_label, nx_gdt_symbol, nx_assorted_aid, nx_object_prefs, nx_link_source,
  nx_crosshatch,
  nx_gdt_feature, nx_gdt_fcf, nx_gdt_size_tolerance, nx_gdt_datum, nx_gdt_datum_multiple, nx_gdt_target,
  nx_gdt_instance, nx_smart_point, nx_smart_scalar,
  nx_ud_symbol, nx_smart_pmi, nx_product_definition, nx_product_attribute, nx_id_symbol, nx_assoc_origin,
  nx_smart_container,  // smart container (nx_smart_containers.cpp)
  // Centrelines, drafting aids of the second kind.
  nx_centerline, nx_drafting_aid2,
  // The PMI of the object interface, the part's PMI numbering and PMI regions.
  nx_pmi, nx_pmi_numbering, nx_pmi_region,
  // Smart directions.
  nx_smart_direction,
  // The values the PMI builders answer beyond what their objects hold.
  nx_pmi_builder_values,
  // The orientation matrices of annotations (nx_annotation_matrices.cpp).
  nx_annotation_matrix,
  nx_kind_count
};

// Every kind but the attribute begins with these two properties.
enum { nx_p_display = 0, nx_p_name = 1, nx_p_first = 2 };
// The body's properties after the common two: its transmit text, its faces
// and its edges (store tags, in the kernel's order), its density.
enum { nx_b_text = nx_p_first, nx_b_faces, nx_b_edges, nx_b_density };
// The reference set's properties after the common two: its subtype, its
// placement, its members (store tags).
enum { nx_r_subtype = nx_p_first, nx_r_place, nx_r_members };
// The display values, in the order of the property.
enum { nx_d_layer = 0, nx_d_color, nx_d_font, nx_d_width, nx_d_blank, nx_d_count };
// The attribute's properties.
enum { nx_a_owner = 0, nx_a_title, nx_a_type, nx_a_ints, nx_a_reals, nx_a_text };

// The tables of the many objects of a large part take their nodes from
// the store's pool: they are made and freed by the hundred thousand.
template <class T>
using Nx_pooled = Store_node_allocator<T>;
using Nx_tag_map = std::map<tag_t, int, std::less<tag_t>, Nx_pooled<std::pair<const tag_t, int>>>;
using Nx_session_map = Nx_tag_table<tag_t>;
using Nx_name_map = Nx_name_index;

// Where the last cycles of a part stopped: the tag each answered and its
// place in the table it came from, so that the next step from that tag
// takes no search.  Forgotten whenever a tag leaves the tables or a table
// is replaced (a place would then dangle); a copy starts afresh.
struct Nx_cycle_cursors {
  struct Place {
    tag_t tag = NULL_TAG;
    Nx_tag_map::const_iterator at{};
  };
  Place all;
  std::array<Place, nx_kind_count> kinds{};

  Nx_cycle_cursors() = default;
  Nx_cycle_cursors(const Nx_cycle_cursors&) {}
  Nx_cycle_cursors& operator=(const Nx_cycle_cursors&) {
    forget();
    return *this;
  }
  void forget() {
    all = {};
    kinds.fill({});
  }
};

struct Nx_part {
  tag_t tag = NULL_TAG;
  std::string file_name;
  Store store;
  Nx_tag_map locals;                          // session tag -> store tag, in creation order
  // The same, one table per kind: the cycles of one type cost what that
  // type holds (kept by nx_add_again, nx_replace, nx_remove, nx_index_part
  // and the undo marks, beside `locals`).
  std::array<Nx_tag_map, nx_kind_count> kind_locals;
  mutable Nx_cycle_cursors cursors;  // of `locals` and `kind_locals`
  Nx_session_map sessions;                    // store tag -> session tag
  Nx_name_map names;                          // object name -> its objects
  std::unordered_map<std::string, int> expressions;        // expression name -> store tag
  std::set<int> part_attributes;              // store tags of the part's own attributes
  std::unordered_map<int, int> kernel_of;     // store tag of a body, face or edge -> its kernel tag
  std::unordered_map<int, int> local_of;      // kernel tag -> store tag
  std::map<int, int> child_status;            // store tag of an instance -> its child's load status
  Nx_feature_state features;
  // The coordinate system the WCS was last set to (store tag; 0: the WCS
  // holds values of its own), and those values, set back when the WCS is
  // set to itself.  Session only: the part file keeps the WCS's values.
  int wcs_system = 0;
  std::vector<double> wcs_own;
  int wcs_matrix = 0;  // the matrix object last handed out for the WCS's own values
  std::vector<int> plane_matrices;  // the matrix objects handed out for planes of drafting objects

  bool modified = true;
  Nx_drafting_part drafting;
  int tolerancing_standard = 0;  // UF_GDT_set_tolerancing_standard (not kept by the part file)
  int gdt_edge_selection = 0;    // UF_GDT_set_non_feature_edge_selection (session only)
};

struct uf_list_s {
  std::vector<tag_t> items;
};


// An occurrence: a root part occurrence (no parent), a part occurrence of
// an instance, or an object occurrence of a prototype under a part
// occurrence.  part: the part the occurrence shows (a root's own part, an
// instance's child, the prototype's part).
struct Nx_occurrence {
  tag_t parent = NULL_TAG;
  tag_t instance = NULL_TAG;
  struct Nx_part* part = nullptr;
  tag_t prototype = NULL_TAG;
  struct Nx_part* root = nullptr;
};

// The occurrence trees of the loaded parts, with the indexes their queries
// use.  `stale` when an assembly changed since they were built: the next
// query builds them afresh (nx_occurrences).
struct Nx_occurrence_tree {
  std::map<tag_t, Nx_occurrence> all;
  std::unordered_map<const Nx_part*, tag_t> roots;                     // part -> its root part occurrence
  std::map<std::pair<tag_t, tag_t>, tag_t> of_instance;                // (parent, instance) -> part occurrence
  std::unordered_map<tag_t, std::vector<tag_t>> children;              // occurrence -> those under it, by tag
  std::unordered_map<const Nx_part*, std::vector<tag_t>> under_root;   // root part -> its tree's occurrences
  std::unordered_map<const Nx_part*, std::set<tag_t>> objects_under_root;  // root part -> its object occurrences
  std::unordered_map<const Nx_part*, int> placed;  // part -> part occurrences that show it under a parent
  bool stale = false;
};

struct Nx_session {
  bool initialized = false;
  long long next_tag = 1;
  std::vector<std::unique_ptr<Nx_part>> parts;
  // live tags: part and store tag (0: the part)
  Nx_tag_table<std::pair<Nx_part*, int>> tags;
  Nx_part* work = nullptr;
  std::unordered_set<void*> handed_out;
  std::unordered_set<uf_list_s*> lists;
  std::unordered_set<UF_EVAL_s*> evaluators;
  Nx_occurrence_tree occurrences;  // through nx_occurrences()
  std::unordered_map<std::string, Nx_part*> files;  // file name -> its loaded part
  int display_state = 1;
  std::string last_open_failure;
  Store_faults faults;
  Nx_drafting_session drafting;
  int gdt_instance_display = 0;  // UF_GDT_set_instance_display_information
  Nx_read_session read;  // the release, system log and GD&T standard (uf_read_session.cpp)
};

Nx_session& nx_session();
extern const Store_schema nx_schema;

// On entry of a routine: UF_ERR_NOT_INITIALIZED, the code of a fault set
// for this call of the routine, or 0.
int nx_enter(const char* routine);
// The work part, or null.
Nx_part* nx_work();
// A live object (not a part): 0 with its part and store tag, else
// UF_ERR_BAD_TAG.
int nx_find(tag_t tag, Nx_part*& part, int& local);
// The same, of one kind (else UF_ERR_WRONG_CLASS).
int nx_find_kind(tag_t tag, Nx_kind kind, Nx_part*& part, int& local);
// A loaded part by its tag, or null.
Nx_part* nx_part_of_tag(tag_t tag);
// Adds an object to the part under a new session tag: the tag, or
// NULL_TAG when the tags are used up.
tag_t nx_add(Nx_part& part, Store_object object);
// The same under a tag the object had before it was removed (a tag still
// in use, or NULL_TAG: a new one).
// With former_local, under that store tag when it names nothing now.
tag_t nx_add_again(Nx_part& part, Store_object object, tag_t former, int former_local = 0);
// Adds an object an interface routine made: 0 with its tag in *made (when
// given) and the part marked modified, or UF_ERR_TAGS_USED_UP.
int nx_add_made(Nx_part& part, Store_object object, tag_t* made);
// Replaces a live object (the name index follows a change of name).
void nx_replace(Nx_part& part, int local, Store_object object);
// Removes a live object, its attributes and its place in groups.
void nx_remove(Nx_part& part, int local);
// A new session tag, or NULL_TAG.
tag_t nx_new_tag();
// The kernel partitions made through the session forgotten (UF_terminate).
void nx_partitions_forget();
// The first tagged object of the part after `after` (session tag order)
// whose type is `type` and, given a subtype, whose subtype is *subtype;
// NULL_TAG when there is none.
tag_t nx_next_of_type(const Nx_part& part, tag_t after, int type, const int* subtype);
// The tags of the store's objects in order.
std::vector<int> nx_store_tags(const Store& store);
// Builds the part's indexes afresh from its store (after a load), whose
// tags in order are `tags`.
int nx_index_part(Nx_part& part, const std::vector<int>& tags, std::string* reason);
// A fresh display property of the part's creation defaults for a kind.
Store_property nx_new_display(const Nx_part& part, Nx_kind kind);
// A displayable object of the kind laid out as its display, an empty name,
// links, integers, reals and a text.
Store_object nx_plain_object(const Nx_part& part, Nx_kind kind, std::vector<int> links, std::vector<int> ints,
                             std::vector<double> reals, std::string text);
// Texts kept in one text property as runs of "length:text".
void nx_put_counted_text(std::string& to, std::string_view text);
// The texts of such a property in order (each at most max_text bytes);
// false when it does not parse.
bool nx_counted_texts(const std::string& from, std::size_t max_text, std::vector<std::string>& out);
// Memory handed out to callers (UF_free frees it); null when out of memory.
void* nx_hand_out(std::size_t bytes);
char* nx_hand_out_text(const std::string& text);
// A list of tags handed out (*out null and *count 0 for none); all or
// nothing: UF_ERR_BAD_VALUE when out of memory.  The second hands out the
// session tags of store tags of the part.
int nx_hand_out_tags(const std::vector<tag_t>& tags, tag_t** out, int* count);
int nx_hand_out_session_tags(const Nx_part& part, const std::vector<int>& locals, tag_t** out, int* count);
// Whether the kind is shown (and so takes layer, colour, font, width).
bool nx_displayable(int kind);
// The session tag of a store tag of the part (NULL_TAG for 0).
tag_t nx_session_tag(const Nx_part& part, int local);

// The values of a user-defined symbol (nx_ud_symbols.cpp): 0 or the
// status.
int nx_check_ud_symbol(const Store_object& object);
// The values of an ID symbol (nx_id_symbols.cpp): 0 or the status.
int nx_check_id_symbol(const Store_object& object);
// Drafting aids of the second kind (nx_drafting_aid2.cpp): the values (0
// or the status), the lines, and origin x y z with the character size.
int nx_check_drafting_aid2(const Store_object& object);
std::vector<std::string> nx_drafting_aid2_lines(const Store_object& object);
const double* nx_drafting_aid2_reals(const Store_object& object);
// An ID symbol's frame in its plane: lines x1 y1 x2 y2 each, arcs centre
// x y, radius, start and end angle each.
void nx_id_symbol_frame(const Store_object& object, std::vector<double>& lines, std::vector<double>& arcs);
// An ID symbol's texts, upper first, each with its origin in the plane
// and its character size (an empty text has none).
struct Nx_id_symbol_text {
  std::string text;
  double origin[2];
  double size;
};
void nx_id_symbol_texts(const Store_object& object, std::vector<Nx_id_symbol_text>& texts);
// An ID symbol's origin x y z.
void nx_id_symbol_origin(const Store_object& object, double origin[3]);
// A user-defined symbol's anchor point x y z, and its strokes in its
// plane as its font draws them at the anchor (lines x1 y1 x2 y2 each).
void nx_ud_symbol_anchor(const Store_object& object, double anchor[3]);
void nx_ud_symbol_strokes(const Store_object& object, std::vector<double>& lines);
// Associative origins (nx_assoc_origins.cpp): the check of one, the store
// tag of an annotation's (0 for none) and its data.
struct UF_DRF_assoc_origin_t;
int nx_check_assoc_origin(const Store& store, const Store_object& object);
int nx_assoc_origin_of(const Nx_part& part, int annotation_local);
// Annotations' matrices (nx_annotation_matrices.cpp): whether the kind
// takes one (notes, labels, GD&T symbols); the record's check; the matrix
// object (local) an annotation holds, 0 for none; its nine values (false
// for none); giving the annotation the matrix (replacing the one it had).
bool nx_takes_annotation_matrix(int kind);
int nx_check_annotation_matrix(const Store& store, const Store_object& object);
int nx_annotation_matrix_of(const Nx_part& part, int annotation_local);
bool nx_annotation_plane(const Nx_part& part, int annotation_local, double matrix[9]);
int nx_set_annotation_matrix(Nx_part& part, int annotation_local, int matrix_local);
// The rows of the plane a drafting object lies in without a matrix of its
// own: the drafting plane (the identity) for a note, label, GD&T symbol,
// dimension or assorted-parts aid, the WCS plane of its making for an
// assorted-parts or attached dimension made in the modelling state (X, Y,
// X cross Y), the axes of its plane coordinates for a crosshatch.  0, UF_ERR_NOT_SUPPORTED for a smart PMI object (made with a
// matrix of its own: one of an older part has none), UF_ERR_BAD_VALUE for a
// crosshatch record that does not hold together, UF_ERR_WRONG_CLASS for any
// other kind.
int nx_drafting_plane_rows(const Nx_part& part, int local, double rows[9]);
// The WCS of the part, its origin and its rows (the system it follows, or
// its own values), read without making any object: false when the part has
// none.
bool nx_wcs_values(Nx_part& part, double origin[3], double rows[9]);
int nx_assoc_origin_data(const Nx_part& part, int origin_local, UF_DRF_assoc_origin_t* data);
// The values and links of a GD&T or smart object (nx_gdt.cpp): 0 or the
// status.
int nx_check_gdt(const Store& store, const Store_object& object);
// What a GD&T display instance is drawn with and where it is shown
// (nx_pmi_objects.cpp): `valid` false when its counts do not match its
// links.
struct Nx_instance_graphics {
  bool valid = true;
  std::vector<int> curves, texts, views;  // store tags; views after the first
  bool inherited = false;
  int original = 0;  // the original's store tag in its part
  int composed = 0;  // the first texts, made by the layer for what it shows
};
Nx_instance_graphics nx_instance_graphics(const Store_object& instance);
// The instance written back with these graphics (its long form).
void nx_rewrite_instance_graphics(Nx_part& part, int local, const Nx_instance_graphics& graphics);
// PMI of the object interface (nx_pmi_regions.cpp): the check of a PMI,
// the part's numbering or a region; a new PMI of the part shown by the
// object (a GD&T object, an instance, a smart PMI object, a region or
// another annotation) under the next sequence number, for the object just
// made (`shown` 0: that object itself): 0, or the status with the made
// object removed again and *made NULL_TAG (an object that has a PMI
// already keeps it); the subtype of a GD&T feature (1 a datum
// identifier's, 4 a multiple datum's, else 0).
int nx_check_pmi(const Store& store, const Store_object& object);
int nx_add_pmi(Nx_part& part, int shown, tag_t* made);
int nx_gdt_feature_subtype(const Store& store, int local);
// Smart directions (nx_smart_directions.cpp): the check of one, its
// direction (0 or UF_ERR_WRONG_CLASS).
int nx_check_smart_direction(const Store& store, const Store_object& object);
int nx_smart_direction_vector(const Nx_part& part, int local, double vector[3]);
// The builder values of a PMI object (nx_pmi_builder_values.cpp): the
// check of a record.
int nx_check_pmi_builder_values(const Store& store, const Store_object& object);
// The session ends: every builder still open is destroyed
// (nxopen_pmi_builders.cpp).
void nx_open_builders_end();
// The object interface's objects of the session's tags forgotten: a new
// session's tags name other objects (UF_terminate).
void nx_open_objects_forget();
// The session ends: the rules of its rule factory are freed
// (nxopen_boolean_builders.cpp).
void nx_boolean_rules_end();
// The leaders of a smart PMI object: the objects (store tags) and arrow
// points, 3 each (nx_pd.cpp); 0 or UF_ERR_WRONG_CLASS.
int nx_smart_pmi_leaders(const Nx_part& part, int local, std::vector<int>& objects, std::vector<double>& points);
// UF_DRF_ask_origin of a smart PMI object (entered under that name): its
// origin, or UF_ERR_NOT_SUPPORTED for one of a part saved before smart PMI
// objects had one.
int nx_smart_pmi_origin(tag_t object, double origin[3]);
// The product attributes of a smart PMI object in the order they were
// added: type, type name, title, value items and every string of the
// value data in order (nx_pd.cpp); 0 or the status.
struct Nx_pd_attribute {
  int type = 0;
  std::string type_name, title;
  struct Item {
    int type, i;
    double r;
    std::string s;
  };
  std::vector<Item> items;
  std::vector<std::string> strings;
};
int nx_smart_pmi_attributes(const Nx_part& part, int local, std::vector<Nx_pd_attribute>& attributes);
// The values and links of a smart PMI object, product definition or
// product attribute (nx_pd.cpp): 0 or the status.
int nx_check_pd(const Store& store, const Store_object& object);
bool nx_instance_curve_kind(int kind);
bool nx_instance_text_kind(int kind);
// The coordinates of a smart point: the values of its three scalars
// (nx_gdt_queries.cpp); 0 or the status.
int nx_smart_point_xyz(const Nx_part& part, int local, double xyz[3]);

// Value checks shared by the creators and the part file's loader: 0 or
// the status.
int nx_check_name(const std::string& name, int max_length);
int nx_check_display(const std::vector<int>& display);
int nx_check_matrix(const double m[9]);
int nx_check_arc(const double values[6]);    // start, end, centre, radius
int nx_check_conic(int subtype, const double values[8]);  // centre, rotation, start, end, k1, k2
int nx_check_spline(int n, int order, const double* knots, const double* poles);
int nx_check_plane(const double values[6]);
int nx_check_view_settings(const int settings[6]);
// The property of a kind's values, by index after the common two.
Store_property nx_reals(const double* values, int count);
Store_property nx_ints(std::vector<int> values);
Store_property nx_text(std::string text);
Store_property nx_links(std::vector<int> links);

// Kernel bodies in parts (nx_bodies.cpp).  Before a save: the bodies'
// transmit texts and their faces and edges put into the store.  After a
// load: the bodies received into the kernel and mapped to their faces and
// edges (0, or UF_ERR_BAD_FILE with the reason; nothing is left in the
// kernel).  On closing: the part's kernel bodies deleted.  Deleting a body
// with its faces and edges.
int nx_bodies_to_store(Nx_part& part);
int nx_bodies_from_store(Nx_part& part, const std::vector<int>& tags, std::size_t first_object_line,
                         std::string* reason);
void nx_bodies_release(Nx_part& part);
int nx_delete_body(Nx_part& part, int local);
// A live body: 0 with its part, store tag and kernel tag.  Setting a body's
// density (kg/m^3).
int nx_body_kernel(tag_t body, Nx_part*& part, int& local, int& kernel);
// Makes a kernel body of the session a body of the part (UF_PS_create_obj_from_ps_tag).
int nx_wrap_kernel_body(Nx_part& part, int kernel, tag_t* body);
// After the kernel changed a body: its faces and edges made NX objects
// afresh (new ones added, those gone removed): 0 or the status.
int nx_body_refresh(Nx_part& part, int local);
// The body takes the kernel body `kernel` in place of its own, whose
// kernel body is deleted; the feature that made it answers the new faces.
// Refused (the body given back its old kernel body) when the refresh
// fails: 0 or the status.
int nx_body_take_kernel(Nx_part& part, int feature, int body, int kernel);
// The tags of a kernel tag list, which is deleted (none for 0).
std::vector<int> nx_kernel_list_items(int list);
// The kernel entity's constituents of a class (KERNEL_CLASS_FACE, ...),
// none when the kernel cannot say.
std::vector<int> nx_kernel_constituents(int entity, int entity_class);
// The kernel's kind of a kernel body (KERNEL_BODY_SOLID, ...), 0 when it
// cannot say; the length of the part's unit in metres.
int nx_body_kind(int kernel_body);
double nx_metres(const Nx_part& part);
int nx_set_body_density(Nx_part& part, int local, double kg_per_cubic_metre);
// Assemblies (nx_assem.cpp): the children of an opened part loaded (the
// files and statuses of those that failed), the load status filled with
// them, the occurrence trees of the loaded parts built afresh (tags kept
// where the tree stays), an occurrence's type, the values of instances and
// reference sets.
void nx_open_children(Nx_part& part, std::vector<std::pair<std::string, int>>& failures);
int nx_fill_children_status(UF_PART_load_status_t* load_status,
                            const std::vector<std::pair<std::string, int>>& failures);
void nx_assembly_rebuild();
// The occurrence trees, built afresh first when an assembly changed.
const Nx_occurrence_tree& nx_occurrences();
// A part leaving the session: its own tree dropped, the others built afresh
// on the next query.
void nx_assembly_part_dropped(const Nx_part& part);
// An object of the kind added to or removed from the part: the trees built
// afresh on the next query when they show it.
void nx_assembly_object_changed(const Nx_part& part, int kind);
bool nx_occurrence_type(tag_t tag, int* type, int* subtype);
// An object occurrence's prototype and the whole transform of its part
// occurrence into the root part (part units): 0, or UF_ERR_BAD_TAG for a
// tag that is no object occurrence.
int nx_object_occurrence(tag_t occurrence, tag_t* prototype, double transform[4][4]);
// The same transform with its translation in metres: every level's
// placement taken from the units of the part that holds its instance.
int nx_object_occurrence_metres(tag_t occurrence, tag_t* prototype, double transform[4][4]);
// The display of an object occurrence: its colour and blank as the root
// part keeps them, the rest its prototype's; of a component: its
// instance's layer and the blank the root part keeps (0, or -1 for a tag
// that is neither).  Setting the colour or blank of an object occurrence,
// the blank of a component (other values: UF_ERR_WRONG_CLASS).
int nx_occurrence_display(tag_t occurrence, std::vector<int>& display);
int nx_occurrence_set_display(tag_t occurrence, int which, int value, bool valid);
int nx_check_override(const std::vector<Store_property>& properties);
// Where the attributes of an occurrence are kept: in its root part, on the
// occurrence's edit (made when `create`; owner -1 when there is none yet);
// a root part occurrence's are its part's own (owner 0).  UF_ERR_BAD_TAG
// for a tag that is no occurrence.
// The loaded parts that the part's instances place (each once, the part
// itself never).
std::vector<Nx_part*> nx_loaded_children(const Nx_part& part);
int nx_occurrence_attribute_owner(tag_t occurrence, bool create, Nx_part*& part, int& owner);
// The assembly options of a new session (UF_initialize).
void nx_assem_options_reset();
int nx_check_instance(const std::vector<Store_property>& properties);
int nx_check_refset(const Store& store, const std::vector<Store_property>& properties);
// The file name of a part as the layer takes it, and the loaded part of a
// file name (nx_session.cpp).
std::string nx_part_file_name(const char* name);
Nx_part* nx_loaded_part(const std::string& file);
// A part joining the session's loaded parts (indexed by its file name), a
// loaded part taking another file name.
Nx_part* nx_keep_part(std::unique_ptr<Nx_part> part);
void nx_rename_part(Nx_part& part, const std::string& file);
int nx_load_part(const std::string& file_name, Nx_part*& loaded);
// The session's undo marks forgotten (the session ends).
void nx_undo_forget();
// The values of a facet model (its properties): 0 or the status.
int nx_check_facet_model(const Store& store, const std::vector<Store_property>& properties);
// Before a save: the faces and solids gone dropped from the facet models
// (nx_facet_models.cpp).
void nx_facet_models_to_store(Nx_part& part);
// A new session's default facet parameters (UF_terminate).
void nx_facet_defaults_reset();
// The session's face evaluators ended (UF_terminate, uf_read_sections.cpp).
void nx_surface_evaluators_forget();
// A mark of the layer's own, for a routine that makes several changes: set
// (0 or the status of UF_UNDO_set_mark), then ended, every change since it
// undone first when asked (nx_undo.cpp).
int nx_undo_begin(int* mark);
void nx_undo_end(int mark, bool undo_first);
