#pragma once
// The state the CATIA V5 layer keeps: the session and its documents, the
// errors, the settings, the faults.  Inside the layer only.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_system.h"
#include "platform/store/store.h"
#include "platform/store/store_faults.h"

// The object types of a document's store, in schema order.
enum Caa_type { caa_product = 0, caa_instance, caa_link, caa_shape, caa_property, caa_feature, caa_visual, caa_parameter, caa_relation, caa_body, caa_point,
                // materials (caa_material.cpp)
                caa_family, caa_material, caa_material_name, caa_material_analysis, caa_material_value,
                caa_material_display, caa_material_applied,
                // representations and graphic primitives (caa_cgr.cpp)
                caa_rep, caa_gp,
                // curves and surfaces of the geometry factory (caa_geometry.cpp)
                caa_curve, caa_surface,
                // connectors and publications of products (caa_publication.cpp)
                caa_connector, caa_publication,
                // the joins of the shape-design factory and axis systems (caa_gsm.cpp)
                caa_assemble, caa_axis,
                // booleans' first operands (caa_boolean.cpp)
                caa_boolean,
                // sketches, their 2D elements and the pads and pockets (caa_sketch.cpp)
                caa_sketch, caa_element2d, caa_prism, caa_revolution,
                // elements of selection sets (caa_selection.cpp)
                caa_selection_element,
                // attributes of features and products (caa_attributes.cpp)
                caa_attribute,
                // the arguments of dress-ups, patterns ... and selecting objects (caa_dressup.cpp)
                caa_operation,
                // a part's model size and resolution, when set (caa_operators.cpp)
                caa_scale,
                // the shape-design transformations (caa_gsm_transfo.cpp)
                caa_transfo,
                // the kinds of 3D annotations (caa_tps.cpp)
                caa_annotation,
                // drawing sheets and what is drawn on them (caa_drafting.cpp)
                caa_sheet, caa_sheet_element,
                // the nodes a product's tree shows beside its instances (caa_document.cpp)
                caa_tree_node,
                // the inputs construction features keep: a line's points, a
                // point's coordinate parameters, a shaft's axis (caa_gsm.cpp)
                caa_inputs,
                // annotation sets' capture lists and reference elements' cells
                // (caa_tps_captures.cpp, caa_tps_ttrs.cpp)
                caa_capture_list, caa_cell_link,
                // the electrical objects of products (caa_electrical.cpp)
                caa_electrical,
                // the arrangement objects of products (caa_arrangement.cpp)
                caa_arrangement,
                // a bundle segment's ends and a segment part's electrical
                // curve (caa_electrical_shape.cpp)
                caa_elec_ends, caa_elec_curve,
                // a bundle segment's supports (caa_electrical_supports.cpp)
                caa_elec_supports };

// Property indices of each type.
enum { pr_part_number = 0, pr_revision, pr_definition, pr_nomenclature, pr_description, pr_flags };
enum { in_links = 0, in_name, in_description, in_coef, in_flags };
enum { li_path = 0, li_part_number };
enum { sh_owner = 0, sh_name, sh_path, sh_type };
enum { tn_owner = 0, tn_class, tn_texts };  // texts: each ended by a line feed
enum { pp_owner = 0, pp_name, pp_value };
enum { fe_father = 0, fe_type, fe_name, fe_alias, fe_flags };  // flags: active, up to date, position
enum { vi_owner = 0, vi_values };                               // values: property, geometry kind, value...
enum { pa_owner = 0, pa_name, pa_role, pa_type, pa_value, pa_text, pa_flags };  // flags: access and six
enum { re_owner = 0, re_name, re_inputs, re_outputs, re_flags, re_body };
enum { bo_owner = 0, bo_text, bo_tags, bo_face_colours, bo_cgm, bo_cgm_links, bo_cgm_reals };  // tags: face, edge and vertex counts, the body's tag, the cells' tags, then (newer bodies) the domains' count and tags; a body built cell by cell: its records, the geometry they name and its ranges and positions (geometry/caa_cgm.h)
// A point of the geometry factory: x y z, its persistent tag, and what it
// is made of (none for a cartesian point; an edge curve and its member for
// a point on an edge curve; the points a macro point gathers).
enum { po_coords = 0, po_tag, po_made };
// A representation: its parent representation (or 0) and the feature its
// tree hangs on (or 0), its class, attribute words and data; a graphic
// primitive: its representation, class, text, attribute words and data.
enum { rp_links = 0, rp_class, rp_ints, rp_reals };
enum { gp_rep = 0, gp_class, gp_text, gp_ints, gp_reals };
// a curve or surface of the geometry factory: its kind word, its persistent
// tag and the kind's integers, its links, its limits and the kind's reals
enum { ge_kind = 0, ge_ints, ge_links, ge_reals };
enum { bl_links = 0 };  // a boolean's first operand: the boolean, the operand
enum { sc_values = 0 };  // a part's model size and length resolution (mm)

// Where a link of a document leads: the root of another open document.
struct Caa_link_state {
  std::string absolute;  // the linked file
  int document = 0;      // 0: broken
  int tag = 0;
};

struct Caa_doc {
  int id = 0;
  std::string type;
  std::string storage;  // absolute, normalised; empty for a new document
  bool read_only = false;
  int locks = 0;
  Store store;
  std::map<int, Caa_link_state> links;  // link tag -> where it leads
  // (parent, reference) -> the number of its instances there, counted once
  // at the first new instance and kept up since
  std::map<std::pair<int, int>, int> instance_counts;
  // body object tag -> the kernel body received from its text this session
  // (of the kernel's session `kernel_session`: caa_kernel_bodies)
  std::map<int, int> kernel_bodies;
  long long kernel_session = 0;
  // curve or surface object tag -> the kernel curve or surface made of its
  // NURBS form this session (same kernel session)
  std::map<int, int> kernel_geometry;
  bool space_analysis = false;  // CATISpaEnvironment started
  int scale = 0;                // the tag of the model size set on the geometry factory, or 0
};

// The document number of the session's volatile parameters (made by the
// volatile factory, kept by no document and never saved).
constexpr int caa_volatile_document = -1;
// Scratch geometric containers (CATCreateCGMContainer) are numbered down
// from this one, never again the same in a session; kept by no document
// and never saved.
constexpr int caa_first_container = -2;

// caa_find_document keeps the last document it found in a session's
// documents.  Document numbers are never used twice in a session, nor
// session numbers in a run, so only an erase from the documents or the
// session's end can make it wrong: each forgets it.
void caa_forget_found_document();

struct Caa_session {
  std::string name;
  long long generation = 0;
  std::map<int, std::unique_ptr<Caa_doc>> documents;
  std::unique_ptr<Caa_doc> volatile_parameters;  // made on first use
  std::map<int, std::unique_ptr<Caa_doc>> containers;  // the open scratch containers
  int next_container = caa_first_container;
  int next_document = 1;
  int new_count = 0;
  // Every erase from `documents` goes through here: caa_find_document's
  // last find may be the one erased.
  std::map<int, std::unique_ptr<Caa_doc>>::iterator erase_document(std::map<int, std::unique_ptr<Caa_doc>>::iterator it) {
    caa_forget_found_document();
    return documents.erase(it);
  }
  void erase_document(int id) {
    if (const auto it = documents.find(id); it != documents.end()) erase_document(it);
  }
};

struct Caa_setting_value {
  bool text = false;
  int number = 0;
  std::string value;
};

struct Caa_state {
  std::unique_ptr<Caa_session> session;
  long long generations = 0;
  std::map<HRESULT, CATError::Data> last_errors;
  long long error_count = 0;
  int frames = 0;
  bool answer_windows = false;
  std::map<std::string, std::map<std::string, Caa_setting_value>> settings;
  bool settings_made = false;
  Store_faults faults;
  std::set<std::tuple<long long, int, int, std::string>> refused;
  std::vector<CATBaseUnknown*> retired;
};

Caa_state& caa_state();
// The document of a reference, or null when it is dead.
Caa_doc* caa_find_document(const Caa_ref& ref);
// The opening of most calls on a handle, in this order: the handle may be
// used (else its failure, recorded with the message gone); when a kind is
// asked, the handle is of it (else CAA_E_FOREIGN, recorded with not_kind);
// the fault table lets the routine run (else the fault's code, recorded as
// "fault").  Then doc is the handle's document (null when it has none) and
// the answer S_OK; on a failure the answer is the code recorded and doc is
// left as it was.
HRESULT caa_open_call(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc,
                      const char* gone = "the object is gone", int kind = caa_kind_none,
                      const char* not_kind = nullptr);
// Whether the interface is answered by a thing of that kind and object type.
bool caa_answers(const Caa_ref& ref, const char* interface_name);
bool caa_answers(const Caa_ref& ref, const std::string& interface_name);
// An interface name as the layer's lookups take it: its text, kept once
// for each name asked, and which of the layer's makers of handles makes
// handles of it (a maker answers by the name alone), found at the first
// handle made.
struct Caa_interface_name {
  std::string text;
  mutable int maker = caa_maker_unknown;
  static constexpr int caa_maker_unknown = -1;
  static constexpr int caa_maker_none = -2;
};
// The kept name of that text (an empty name for null).
const Caa_interface_name& caa_interface_name_of(const char* name);
// A new handle (count 1) of the interface onto the thing, or null when the
// interface is unknown.
CATBaseUnknown* caa_make_handle(const Caa_ref& ref, const char* interface_name);
CATBaseUnknown* caa_make_handle(const Caa_ref& ref, const Caa_interface_name& interface_name);
// The layer's schema of documents.
const Store_schema* caa_schema();
// The spec tree's share of caa_answers, caa_make_handle and check (in
// caa_spec.cpp).
bool caa_spec_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_spec_make_handle(const Caa_ref& ref, const std::string& name);
HRESULT caa_spec_check(const Caa_ref& ref);
// Checks a feature or visual object of a store being loaded: 0 or -1.
int caa_spec_validate(const Store& store, const Store_object& o);
// The knowledge share of the same (in caa_knowledge.cpp).
bool caa_knowledge_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_knowledge_make_handle(const Caa_ref& ref, const std::string& name);
// A parameter as a node of the feature tree (its name, its type word as the
// tree shows it, "Literal" its super type, the tag of the feature that
// publishes it or 0): false for anything but a live parameter.
struct Caa_parameter_node {
  std::string name, type, super_type;
  int father = 0;
};
bool caa_parameter_node(const Caa_ref& ref, Caa_parameter_node& node);
// The parameters the feature publishes itself, in the order made, appended
// to the list as spec objects.
void caa_append_published_parameters(const Caa_doc& doc, int feature, CATListValCATBaseUnknown_var& list);
// The selections and symbols of drawing texts, for CATIDrwSubString and
// CATIDrwTextProperties (drafting/caa_drafting.cpp): whether the handle
// is a drawing text, then its operations (each recording its failure).
bool caa_is_drawing_text(const Caa_ref& ref);
HRESULT caa_drawing_text_wide(const CATBaseUnknown* h, std::vector<wchar_t>& text);
HRESULT caa_drawing_text_reset(const CATBaseUnknown* h);
HRESULT caa_drawing_text_select(const CATBaseUnknown* h, int first, int last, int mode);
HRESULT caa_drawing_text_selection(const CATBaseUnknown* h, int& first, int& last);
HRESULT caa_drawing_text_symbol_at(const CATBaseUnknown* h, int position, int& symbol);
HRESULT caa_drawing_text_set_symbol(const CATBaseUnknown* h, int symbol);
// The design tables' share of caa_answers and caa_make_handle
// (caa_design_table.cpp).
bool caa_design_table_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_design_table_make_handle(const Caa_ref& ref, const std::string& name);
// The kernel wire joining the wires' edges end to end (caa_gsm_wires.cpp;
// the wires' curves move over to it, so the wires are the caller's copies):
// gaps up to the distance (mm) closed at tolerant vertices; with a threshold
// (radians, -1 for none) or the tangency check, the angles where the
// curves meet checked.  The body, or 0 with the finding.
int caa_join_wires(const std::vector<int>& wires, double distance, double threshold, bool tangency, std::string& finding);
// A parameter set put under the publisher's feature (caa_parameter_sets.cpp).
HRESULT caa_append_parameter_set(const CATBaseUnknown* publisher, const CATBaseUnknown_var& set, const char* routine);
HRESULT caa_knowledge_check(const Caa_ref& ref);
int caa_knowledge_validate(const Store& store, const Store_object& o);
// Checks a body object of a store being loaded (its text loads, its tags
// fit its cells): 0 or -1.  While a Caa_load_receipts lives, the kernel
// part that the check receives is kept for it under the object's tag.
int caa_body_validate(const Store& store, int tag, const Store_object& o);
// The kernel parts that the checks of one document's load receive from its
// bodies' texts, kept for the document to take as the kernel forms of its
// bodies (else received from the same texts again on their first use);
// those not taken are deleted when it ends.  The innermost of those living
// keeps them.
class Caa_load_receipts {
 public:
  Caa_load_receipts();
  ~Caa_load_receipts();
  Caa_load_receipts(const Caa_load_receipts&) = delete;
  Caa_load_receipts& operator=(const Caa_load_receipts&) = delete;
  // Deletes the parts kept (for texts that are to change).
  void drop();
  // The document takes the parts kept, by body object tag.
  void give_to(Caa_doc& doc);
  // Keeps the part received for the body object.
  void keep(int tag, int part);

 private:
  std::vector<std::pair<int, int>> parts_;  // (body object tag, part), by tag
  long long session_ = -1;  // the kernel session they are of
  Caa_load_receipts* outer_;
};
// The kernel texts of the bodies of a store loaded from a text saved
// before they were held in the kernel's metres (they hold millimetres)
// scaled to metres: 0, or -1 with the reason.
int caa_body_texts_to_metres(Store& store, std::string& why);
// The next persistent tag of a document: above every tag its bodies and
// points hold, from 1001.
int caa_next_persistent_tag(const Store& store);
// Notes that the store's latest change (its watched stamp `before` until
// then) only added or rewrote objects holding tags up to `highest` (made
// with caa_next_persistent_tag), so that the next tag is found again
// without reading the whole store; a change after the last reading of the
// store's tags leaves them to be read again.
void caa_note_persistent_tag(const Store& store, int highest, long long before);
// The cells of a document's kernel body (faces, edges, vertices, then all
// of them in that order with each one's place), listed once per body: the
// layer keeps its documents' kernel bodies to itself and changes none in
// place, and the kernel gives no tag twice in a session.  Null when the
// kernel cannot list them.
struct Caa_kernel_cells {
  std::vector<int> faces, edges, vertices, all;
  // (cell, its place in all), in the cells' order: one block however many
  // cells, looked up by halves.
  std::vector<std::pair<int, int>> places;
  // The place of a cell in all, or -1.
  int place(int cell) const {
    const auto it = std::lower_bound(places.begin(), places.end(), std::pair<int, int>{cell, -1});
    return it != places.end() && it->first == cell ? it->second : -1;
  }
};
std::shared_ptr<const Caa_kernel_cells> caa_kernel_cells(int body);
// The most fins an edge of a kernel body has (kernel_body_most_fins), -1
// when the kernel cannot tell; kept once told, and told ahead by a load
// that counted them as it received the body (caa_note_most_fins), under
// the same rule as the cells.
int caa_kernel_most_fins(int body);
void caa_note_most_fins(int body, int most);
// The constituents of a kernel entity of the class (IDCOEN), in the
// kernel's order: false when the kernel refuses.
bool caa_kernel_constituents(int entity, int entity_class, std::vector<int>& found);
// The kernel entity that carries an edge's curve: the edge itself, or for
// a tolerant edge (no curve: its fins hold its geometry, each a curve of
// its own) its first fin with a curve that runs along the edge, else its
// first fin with a curve, `against` then set (the fin runs against the
// edge, so its curve's sense to the edge is the other one); 0 for an edge
// without either.  `curve` (when given) receives the carrier's curve.
int caa_edge_curve_carrier(int edge, bool* against, int* curve = nullptr);
// Whether a fin with a curve of its own (of a tolerant edge) runs along
// its edge: when its curve, taken the fin's way, starts nearer the edge's
// start vertex than its end one; for a closed edge, when its curve runs
// the fin's way, as the kernel writes its tolerant edges' fin curves.
bool caa_fin_runs_along(int edge, int fin);
// CRTOBY of a description (ids 1 to n in order, each entity's class and
// children): the created entities in id order, or empty
// (geometry/caa_cgm_twin.cpp).
std::vector<int> caa_kernel_create(int option, const std::vector<int>& classes, const std::vector<std::vector<int>>& children);
// The tags of a body object's domains (after its cells' tags: their count,
// then the tags), empty for a body kept without them.
std::vector<int> caa_body_domain_tags(const std::vector<int>& tags);
// Keeps the kernel body `copy` (the document's from now on) as a body
// object of the owner (a geometry feature, or 0 for the geometry
// factory), with new persistent tags; its text is `text` when given, else
// written from it.  An existing body object `replaced` (not 0) takes it
// instead.  Without `hold` the body stays the caller's and the object
// keeps its text alone (its kernel body is received from the text when
// asked for).  The body object's tag, or 0 with the code (recorded) in *rc.
int caa_insert_body(Caa_doc& doc, int owner, int copy, const std::string* text, int replaced, const char* routine,
                    HRESULT* rc, bool hold = true);
// The kernel body of a body object (received from its text when needed),
// or 0.
int caa_kernel_body(Caa_doc& doc, int object);
// The document's kernel bodies, forgotten (not deleted) once the kernel
// session they were received in has ended.
std::map<int, int>& caa_kernel_bodies(Caa_doc& doc);
// Deletes the document's kernel bodies of the running kernel session: for
// a document that goes (removed, its session ended, the layer reset).
void caa_release_kernel_bodies(Caa_doc& doc);
// Bodies and cells as the layer's routines make them.
class CATBody;
class CATCell;
struct Caa_body_access {
  // The body of a body object of the document of `doc_ref`.
  static CATBody body(const Caa_ref& doc_ref, int object);
  // The cell at a place among a body object's cells (a cell of no body
  // when the place is outside them).
  static CATCell cell(const Caa_ref& body_ref, int index);
  static const Caa_ref& ref(const CATBody& body);
};
// The geometry factory's and the geometry accesses' share of
// caa_answers, caa_make_handle and check (in caa_operators.cpp and
// caa_geometry_access.cpp), and the check of a point being loaded.
bool caa_operators_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_operators_make_handle(const Caa_ref& ref, const std::string& name);
int caa_point_validate(const Store& store, const Store_object& o);
// The model size and length resolution (mm) of the document of the
// reference: those set on its geometry factory, else the standard ones.
// The check of a model size being loaded, and the tag of the document's
// model size found after a load (0: none).
double caa_model_size(const Caa_ref& ref);
double caa_resolution(const Caa_ref& ref);
int caa_scale_validate(const Store_object& o);
int caa_scale_of(const Store& store);
// Checks a curve or surface of a store being loaded (in caa_geometry.cpp):
// 0 or -1.
int caa_geometry_validate(const Store& store, const Store_object& o);
bool caa_geometry_access_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_geometry_access_make_handle(const Caa_ref& ref, const std::string& name);
HRESULT caa_brep_check(const Caa_ref& ref);
// The publications' share of caa_answers and caa_make_handle (products'
// publishers, connectors), and the check of a connector or publication
// being loaded (in caa_publication.cpp): 0 or -1.
bool caa_publication_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_publication_make_handle(const Caa_ref& ref, const std::string& name);
int caa_publication_validate(const Store& store, const Store_object& o);
// The construction services' share of caa_answers and caa_make_handle
// (in caa_construction.cpp, and the construction geometry's in caa_gsm.cpp).
bool caa_construction_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_construction_make_handle(const Caa_ref& ref, const std::string& name);
// The tree of a new part document (its handle): the part feature, the
// reference planes and the main body (caa_construction.h): S_OK, or the
// failure (recorded).
HRESULT caa_construction_new_part(CATBaseUnknown& document);
// The shape-design transformations' share of caa_answers and
// caa_make_handle, and the check of their rows being loaded
// (caa_gsm_transfo.cpp).
bool caa_transfo_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_transfo_make_handle(const Caa_ref& ref, const std::string& name);
int caa_transfo_validate(const Store& store, const Store_object& o);
bool caa_gsm_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_gsm_make_handle(const Caa_ref& ref, const std::string& name);
// The check of a join or axis being loaded (0 or -1), and the update of a feature
// of the shape-design factory (a join sews its elements): S_OK, or the
// failure raised as a CATError (recorded outside an error frame).
int caa_gsm_validate(const Store& store, const Store_object& o);
HRESULT caa_gsm_update(Caa_doc& doc, int feature, const char* routine);
// The booleans' share of caa_answers and caa_make_handle and the check of
// a boolean row being loaded (in caa_boolean.cpp).
bool caa_boolean_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_boolean_make_handle(const Caa_ref& ref, const std::string& name);
int caa_boolean_validate(const Store& store, const Store_object& o);
// The sketches' and prisms' share of caa_answers and caa_make_handle, the
// check of their rows being loaded (caa_sketch.cpp) and the update of the
// pads and pockets of the bodies of the features (caa_prism.cpp).
bool caa_sketch_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_sketch_make_handle(const Caa_ref& ref, const std::string& name);
int caa_sketch_validate(const Store& store, const Store_object& o);
HRESULT caa_prism_update(Caa_doc& doc, const std::vector<int>& features, const char* routine);
// The dress-ups', patterns', booleans' ... share of caa_answers and
// caa_make_handle, and the check of their rows being loaded
// (caa_dressup.cpp); a B-rep access featurized (CATIFeaturize).
bool caa_dressup_answers(const Caa_ref& ref, const std::string& name);
// The reading side of the shape features' share (caa_feature_reading.cpp).
bool caa_feature_reading_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_feature_reading_make_handle(const Caa_ref& ref, const std::string& name);
// The elliptic arcs of sketches (caa_sketch_ellipse.cpp).
bool caa_sketch_ellipse_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_sketch_ellipse_make_handle(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_dressup_make_handle(const Caa_ref& ref, const std::string& name);
int caa_dressup_validate(const Store& store, const Store_object& o);
class CATISpecObject;
HRESULT caa_brep_featurize(const Caa_ref& access, CATVar<CATISpecObject>& feature);
// The selection sets' share of caa_answers, caa_make_handle and check, and
// the check of an element row being loaded (in caa_selection.cpp).
bool caa_selection_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_selection_make_handle(const Caa_ref& ref, const std::string& name);
HRESULT caa_selection_check(const Caa_ref& ref);
int caa_selection_validate(const Store& store, const Store_object& o);
// The attributes' share of caa_answers and caa_make_handle, and the check
// of an attribute row being loaded (in caa_attributes.cpp).
bool caa_attributes_answers(const Caa_ref& ref, const std::string& name);
// The electrical objects' share of the same (caa_electrical.cpp).
bool caa_electrical_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_electrical_make_handle(const Caa_ref& ref, const std::string& name);
int caa_electrical_validate(const Store& store, const Store_object& o);
// The arrangement objects' share of the same, the check of their segment,
// node and section handles, and an arrangement product as a spec object
// (caa_arrangement.cpp).
bool caa_arrangement_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_arrangement_make_handle(const Caa_ref& ref, const std::string& name);
int caa_arrangement_validate(const Store& store, const Store_object& o);
HRESULT caa_arrangement_check(const Caa_ref& ref);
bool caa_arrangement_node(const Caa_ref& ref, Caa_parameter_node& node);
int caa_elec_shape_validate(const Store& store, const Store_object& o);
int caa_elec_supports_validate(const Store& store, const Store_object& o);
CATBaseUnknown* caa_attributes_make_handle(const Caa_ref& ref, const std::string& name);
int caa_attributes_validate(const Store& store, const Store_object& o);
// The inertia's and the stored values' shares of caa_answers and
// caa_make_handle (in caa_inertia.cpp and caa_parm_stored.cpp).
bool caa_inertia_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_inertia_make_handle(const Caa_ref& ref, const std::string& name);
// The density (kg/m^3) of the material applied to a part feature, or the
// fallback (in caa_material_density.cpp).
double caa_part_density(const Caa_ref& part, double fallback);
bool caa_parm_stored_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_parm_stored_make_handle(const Caa_ref& ref, const std::string& name);
// The visual properties of a cell's B-rep access (in caa_brep_visu.cpp):
// its value of the property (standard: the standard value) and whether it
// carries the geometry kind.
class CATVisPropertiesValues;
HRESULT caa_brep_vis_get(const Caa_ref& access, CATVisPropertiesValues& values, int property, int geometry,
                         bool standard);
int caa_brep_vis_kind(const Caa_ref& access, int geometry);
// Erases a feature with what it holds: the rows that link to it (its
// result, whose kernel body is deleted, its visual properties); the caller
// has taken it from under its father (in caa_dressup.cpp).
void caa_erase_feature(Caa_doc& doc, int feature);
// The tag of a part document's part feature, or 0 (in caa_spec.cpp).
int caa_part_feature(const Store& store);
// Whether a feature of the store is its own father through its fathers.
bool caa_spec_cyclic(const Store& store);
// "<stem>.<n>", n one above the number of the store's features of the
// type: the name a new feature of the type is given (in caa_spec.cpp).
std::string caa_next_feature_name(const Store& store, const std::string& type, const std::string& stem);
// The materials' share of caa_answers, caa_make_handle and check (in
// caa_material.cpp), the check of a material object being loaded, and the
// checks of a document opened, once its links are resolved (its materials
// whole, each applied link to a material of its catalogue): true, or false
// with the reason, which names the line of the text.
bool caa_material_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_material_make_handle(const Caa_ref& ref, const std::string& name);
HRESULT caa_material_check(const Caa_ref& ref);
int caa_material_validate(const Store& store, const Store_object& o);
bool caa_material_check_open(const Caa_doc& doc, std::string_view text, std::string& why);
// The visualisation's share (in caa_visu.cpp and caa_cgr.cpp): the
// interfaces it answers on features, the check of a representation or
// primitive being loaded, the CGR text of a part document's
// visualisation (S_OK, or the failure, recorded), and the end of the
// representations it keeps (at caa_reset).
class CATRep;
bool caa_vis_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_vis_make_handle(const Caa_ref& ref, const std::string& name);
int caa_vis_validate(const Store& store, int tag, const Store_object& o);
HRESULT caa_vis_part_cgr_text(Caa_doc& part, std::string& text);
// The representation of a part document's part feature (the layer's: not
// destroyed by the caller), null when the part has none: S_OK, or the
// failure (recorded).
HRESULT caa_vis_part_rep(Caa_doc& part, CATRep*& rep);
// A product or part document saved as a 3DXML archive (in caa_3dxml.cpp):
// S_OK; S_FALSE when instances of broken links were left out (a CATError
// names each); the failure otherwise (recorded), the file as it was.
HRESULT caa_vis_save_3dxml(Caa_doc& doc, const std::string& target, const char* routine);
void caa_vis_reset();
// The 3D annotations' share of caa_answers and caa_make_handle, and the
// check of an annotation row being loaded (in caa_tps.cpp).
bool caa_tps_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_tps_make_handle(const Caa_ref& ref, const std::string& name);
int caa_tps_validate(const Store& store, int tag, const Store_object& o);
// The checks of a capture list row and of a reference element's cell row
// (caa_tps_captures.cpp, caa_tps_ttrs.cpp).
int caa_tps_capture_list_validate(const Store& store, int tag, const Store_object& o);
int caa_tps_cell_link_validate(const Store& store, int tag, const Store_object& o);
// Whether a reference element names a cell no longer of the document's
// bodies (its body since replaced), and the store without those cells (an
// element left with none names no cell), as a save leaves it.
bool caa_tps_dead_cells(const Store& store);
void caa_tps_drop_dead_cells(Store& store);
// The drawings' share of caa_answers and caa_make_handle, the check of a
// sheet or sheet element row being loaded, and a drawing document plotted
// to files of the format ("pdf", "dxf", "cgm", "tif" or "gl2") at the
// target: S_OK, or the failure (recorded) (in caa_drafting.cpp).
bool caa_drafting_answers(const Caa_ref& ref, const std::string& name);
CATBaseUnknown* caa_drafting_make_handle(const Caa_ref& ref, const std::string& name);
int caa_drafting_validate(const Store& store, int tag, const Store_object& o);
HRESULT caa_drafting_save(Caa_doc& doc, const std::string& target, const std::string& format, const char* routine);
// The documents' share for the CGR files (in caa_document.cpp): a store
// of the layer's schema reset with a document's settings (identifier, the
// release text of a save, the type); the file text of such a store; and
// a file text loaded into one (0, or -1 with the reason, which begins with
// the file's name: not a document of the layer, or the line of the fault).
void caa_reset_document_store(Store& store, const std::string& identifier, const std::string& type);
std::string caa_document_file_text(const Store& store);
int caa_load_document_file_text(std::string_view bytes, Store& store, const std::string& name, std::string& why);
// Ends the session's documents (at Delete_Session and reset).
void caa_end_session();
