// Documents and products of the CATIA V5 layer, and their text form.
//
// A document file is the 8 bytes "V5_CFV2" and a zero, then the object
// store's text (store_text.cpp) of layer "caa", version 23:
//
//   setting identifier t..:<identifier>      the document's identifier
//   setting saved_by t..:<version text>      the release that saved it ("" before)
//   setting type t..:<type>                  CATPart CATProduct CATShape CATDrawing CATMaterial cgr model
//   <tag> product t:<part number> t:<revision> t:<definition> t:<nomenclature>
//         t:<description> i2 <source 0..2> <root 0|1>
//   <tag> instance l2 <parent product> <reference: product or link> t:<name>
//         t:<instance description> r12 <position: matrix by columns, translation>
//         i1 <flexible 0|1>
//   <tag> link t:<path relative to the document's folder> t:<part number of its root>
//   <tag> shape l1 <product> t:<name> t:<file> t:<cgr|model|jt|CATPart>
//   <tag> property l1 <product> t:<name> t:<value>
//   <tag> tree_node l1 <reference product> t:<class> t:<texts shown under
//         it, each ended by a line feed>       a node of the product's tree
//   <tag> feature l1 <father feature or 0> t:<type word> t:<name> t:<alias>
//         i3 <active 0|1> <up to date 0|1> <position among the father's children>
//   <tag> visual l1 <feature or instance> i.. <property> <geometry kind> <value...>
//         (colour: red green blue; the other properties one value; an
//         instance's of the global and assembly kinds alone)
//   <tag> parameter l1 <publishing feature, reference product (its user
//         parameters) or 0> t:<name> t:<role> t:<type>
//         r1 <value> t:<text of a string> i7 <access 0..4> <constant> <local>
//         <hidden> <named> <read only> <set>
//   <tag> relation l1 <publishing feature or 0> t:<name> l.. <inputs>
//         l1 <output> i8 <synchronous> <evaluable> <updated> <activated>
//         <hidden> <broken> <constant> <in the update> t:<formula>
//   <tag> body l1 <geometry feature, or 0 for the geometry factory's>
//         t:<the kernel's transmit text, in metres>
//         i.. <faces> <edges> <vertices> <the body's persistent tag> <each cell's>
//         i.. <per face: red green blue opacity, or -1 -1 -1 -1 for none>
//         i.. <a body built cell by cell: its records> l.. <the geometry they name>
//         r.. <its edges' ranges and vertices' positions>
//         (an empty text and records: geometry/caa_cgm.h)
//   <tag> point r3 <x> <y> <z> i1 <persistent tag>    a point of the geometry factory
//   family, material, material_name, material_analysis, material_value,
//   material_display, material_applied: material catalogues and applied
//         materials (caa_material.cpp documents them)
//   <tag> rep l2 <parent representation or 0> <feature its tree hangs on, or 0>
//         t:<class> i.. <attribute words and data> r.. <data>
//   <tag> gp l1 <representation> t:<class> t:<text> i.. <attribute words and
//         data> r.. <data>                 a graphic primitive
//         (the representations and primitives: caa_cgr.cpp)
//   <tag> curve t:<kind> i.. <persistent tag> <the kind's integers>
//         l.. <the curves and surfaces it is built on> r.. <low> <high> <the kind's reals>
//   <tag> surface t:<kind> i.. <persistent tag> <the kind's integers>
//         l.. <the curves and surfaces it is built on>
//         r.. <u low> <v low> <u high> <v high> <the kind's reals>
//         (curves and surfaces of the geometry factory, each kind's values:
//         geometry/caa_geometry_records.h)
//   connector, publication: the connectors and publications of products
//         (features/caa_publication.cpp documents them)
//   <tag> assemble l.. <the join's feature> <merging distance parameter or 0>
//         <angular threshold parameter or 0> <elements...>
//         i3 <angular threshold on> <tangency check> <connexity check>
//   <tag> axis l1 <the axis system's feature> r12 <origin> <first> <second> <third direction>
//   <tag> boolean l2 <boolean feature> <its first operand>   (caa_boolean.h)
//   sketch, element2d, prism, revolution: sketches, their elements, the
//         pads and pockets, the shafts and grooves (features/caa_sketch.h)
//   <tag> selection_element l2 <set feature> <feature or 0> i1 <persistent tag or 0>
//         an element of a selection set (caa_selection.cpp)
//   <tag> attribute l1 <feature or product> t:<name> i.. <kind...> r.. t: l..
//         an attribute of a feature or product (caa_attributes.cpp)
//   <tag> operation l.. <feature> <the features it takes> t:<kind> i.. r..
//         the arguments of a dress-up, pattern, mirror, split or solid of a
//         surface, or a selecting object (features/caa_dressup.h)
//   <tag> transfo l2 <transformation feature> <its element> r12 <the move>
//         a translation, rotation, symmetry or axis-to-axis move
//         (features/caa_gsm_transfo.h)
//   <tag> annotation l1 <annotation feature> t:<super type identifier>
//         t:<type identifier>          the kinds of a 3D annotation
//         (annotations/caa_tps.h)
//   <tag> capture_list l1 <annotation set feature> t:<identifier of the document it was made in>
//         the set's list of captures (annotations/caa_tps_captures.h)
//   <tag> cell_link l1 <reference element feature> i.. <persistent tags of cells>
//         the cells a toleranced feature's element rests on (annotations/caa_tps_ttrs.h)
//   sheet, sheet_element: a drawing's sheets with their paper and the
//         lines, arcs and texts drawn on them (drafting/caa_drafting.h)
//   <tag> electrical l.. <product> <the products it leads to> t:<kind> r.. <the kind's reals>
//         an electrical object (features/caa_electrical.h)
//   <tag> arrangement l:<product> t:<type> i:<section kind> <position> <colour> r:<measures> <up> <nodes>
//         an arrangement object (features/caa_arrangement.h)
//   <tag> elec_ends l3 <bundle segment product> <its first extremity> <its second>
//   <tag> elec_curve l.. <curve feature> <its points in order> l.. <per point:
//         its direction's element, or 0>
//         a bundle segment's ends, and the electrical curve of a bundle
//         segment's part (features/caa_electrical.h)
//   <tag> elec_supports l.. <bundle segment product> <its supports> r.. <per
//         support: its distances from the segment's first and second
//         extremity> (features/caa_electrical.h)
//
// Version 2 added the feature, visual, parameter, relation and body objects,
// version 3 the points and the bodies of the geometry factory, version 4 the
// material objects, the representations and graphic primitives (a "cgr"
// document holds one tree, a part the trees hung on its features) and the
// geometry factory's curves and surfaces, version 5 the bodies built cell
// by cell, version 6 the connectors and publications of products, the
// joins, the axes of axis systems, parameters among a product's user
// parameters, and shape representations of "jt" and "CATPart" files,
// version 7 the booleans' first operands, version 8 the elements of
// selection sets and the attributes of features and products, version 9
// the sketches, their elements, the pads and pockets and the shafts and
// grooves, version 10 the operations of dress-ups, patterns, mirrors,
// splits, solids of surfaces and the selecting objects, version 11 the
// further elements of operations (a draft's parting element), version 12 angle
// parameters ("Angle", in degrees) and parameter sets (features of type
// "ParameterSet"), version 13 a part's model size and resolution ("scale"),
// version 15 the shape-design transformations, version 16 bodies' kernel
// texts in the kernel's metres (those of older texts hold millimetres and
// are scaled on load), version 17 the kinds of 3D annotations, version 18
// what a point of the geometry factory is made of (an edge curve and its
// member for a point on an edge curve, the points of a macro point; none
// for a cartesian point, as every point of older texts), version 19 the
// sheets of drawings and what is drawn on them and the nodes of products'
// trees, version 20 the inputs of construction features, version 21 the
// capture lists of annotation sets, the cells of reference elements and
// the electrical objects of products, version 22 the arrangement objects
// of products, the ends of bundle segments and the electrical curves of
// their parts, version 23 the supports of bundle segments; texts of every older
// version still load.
//
// Texts are UTF-8; reals read back exactly.  A link names another document
// whose first root product is the reference; it is written relative to the
// folder of the file saved.  A load takes the whole text or nothing: a bad
// line, a link to no object of the text, a value out of range or a
// reference that holds itself fails it (the error names the line).
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/documents/caa_product_tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_state.h"
#include "platform/store/store_properties.h"
#include "platform/caa/core/caa_system.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/store/store_text.h"

namespace fs = std::filesystem;

namespace {

constexpr char signature[8] = {'V', '5', '_', 'C', 'F', 'V', '2', '\0'};
// The version text of the release the layer stands for (ours).
constexpr const char* saved_by_text =
    "<Version>5</Version><Release>20</Release><ServicePack>0</ServicePack><BuildDate>01-01-2010.00.00</BuildDate>";

const char* const document_types[] = {"CATPart", "CATProduct", "CATShape", "CATDrawing", "CATMaterial", "cgr", "model"};

bool known_type(const std::string& t) {
  for (const char* k : document_types)
    if (t == k) return true;
  return false;
}

// The types of the files a shape representation names.
bool shape_type(const std::string& t) { return t == "cgr" || t == "model" || t == "jt" || t == "CATPart"; }

int validate_object(const Store& store, int tag, const Store_object& o) {
  auto type_of = [&](int tag) {
    const Store_object* t = store_find(store, tag);
    return t ? t->type : -1;
  };
  const auto& p = o.properties;
  switch (o.type) {
    case caa_product:
      if (p[pr_flags].ints.size() != 2) return -1;
      if (p[pr_flags].ints[0] < 0 || p[pr_flags].ints[0] > 2) return -1;
      if (p[pr_flags].ints[1] != 0 && p[pr_flags].ints[1] != 1) return -1;
      return 0;
    case caa_instance: {
      const auto& l = p[in_links].ints;
      if (l.size() != 2 || type_of(l[0]) != caa_product) return -1;
      const int r = type_of(l[1]);
      if ((r != caa_product && r != caa_link) || l[0] == l[1]) return -1;
      if (p[in_coef].reals.size() != 12) return -1;
      for (double v : p[in_coef].reals)
        if (!std::isfinite(v)) return -1;
      if (p[in_flags].ints.size() != 1 || (p[in_flags].ints[0] != 0 && p[in_flags].ints[0] != 1)) return -1;
      return 0;
    }
    case caa_link:
      return p[li_path].text.empty() ? -1 : 0;
    case caa_shape:
      if (p[sh_owner].ints.size() != 1 || type_of(p[sh_owner].ints[0]) != caa_product) return -1;
      if (p[sh_name].text.empty()) return -1;
      return shape_type(p[sh_type].text) ? 0 : -1;
    case caa_property:
      if (p[pp_owner].ints.size() != 1 || type_of(p[pp_owner].ints[0]) != caa_product) return -1;
      return p[pp_name].text.empty() ? -1 : 0;
    case caa_tree_node:
      if (p[tn_owner].ints.size() != 1 || type_of(p[tn_owner].ints[0]) != caa_product) return -1;
      if (p[tn_class].text.empty()) return -1;
      return p[tn_texts].text.empty() || p[tn_texts].text.back() == '\n' ? 0 : -1;
    case caa_feature:
    case caa_visual:
      return caa_spec_validate(store, o);
    case caa_parameter:
    case caa_relation:
      return caa_knowledge_validate(store, o);
    case caa_body:
      return caa_body_validate(store, tag, o);
    case caa_point:
      return caa_point_validate(store, o);
    case caa_family:
    case caa_material:
    case caa_material_name:
    case caa_material_analysis:
    case caa_material_value:
    case caa_material_display:
    case caa_material_applied:
      return caa_material_validate(store, o);
    case caa_rep:
    case caa_gp:
      return caa_vis_validate(store, tag, o);
    case caa_curve:
    case caa_surface:
      return caa_geometry_validate(store, o);
    case caa_connector:
    case caa_publication:
      return caa_publication_validate(store, o);
    case caa_assemble:
    case caa_axis:
    case caa_inputs:
      return caa_gsm_validate(store, o);
    case caa_boolean:
      return caa_boolean_validate(store, o);
    case caa_sketch:
    case caa_element2d:
    case caa_prism:
    case caa_revolution:
      return caa_sketch_validate(store, o);
    case caa_selection_element:
      return caa_selection_validate(store, o);
    case caa_attribute:
      return caa_attributes_validate(store, o);
    case caa_operation:
      return caa_dressup_validate(store, o);
    case caa_scale:
      return caa_scale_validate(o);
    case caa_transfo:
      return caa_transfo_validate(store, o);
    case caa_annotation:
      return caa_tps_validate(store, tag, o);
    case caa_capture_list:
      return caa_tps_capture_list_validate(store, tag, o);
    case caa_cell_link:
      return caa_tps_cell_link_validate(store, tag, o);
    case caa_sheet:
    case caa_sheet_element:
      return caa_drafting_validate(store, tag, o);
    case caa_electrical:
      return caa_electrical_validate(store, o);
    case caa_arrangement:
      return caa_arrangement_validate(store, o);
    case caa_elec_ends:
    case caa_elec_curve:
      return caa_elec_shape_validate(store, o);
    case caa_elec_supports:
      return caa_elec_supports_validate(store, o);
    default:
      return -1;
  }
}

int validate_setting(const std::string& name, const Store_property& value) {
  if (name == "type") return known_type(value.text) ? 0 : -1;
  return 0;
}

Store_schema make_schema() {
  using K = Store_kind;
  Store_schema s;
  s.layer = "caa";
  s.version = caa_text_version;
  s.oldest_version = 1;
  s.types = {
      {"product", {K::text, K::text, K::text, K::text, K::text, K::ints}},
      {"instance", {K::links, K::text, K::text, K::reals, K::ints}},
      {"link", {K::text, K::text}},
      {"shape", {K::links, K::text, K::text, K::text}},
      {"property", {K::links, K::text, K::text}},
      {"feature", {K::links, K::text, K::text, K::text, K::ints}, 2},
      {"visual", {K::links, K::ints}, 2},
      {"parameter", {K::links, K::text, K::text, K::text, K::reals, K::text, K::ints}, 2},
      {"relation", {K::links, K::text, K::links, K::links, K::ints, K::text}, 2},
      {"body",
       {K::links, K::text, K::ints, K::ints, K::ints, K::links, K::reals},
       2,
       {{5, store_ints_property({})}, {5, store_ints_property({}, K::links)}, {5, store_reals_property({})}}},
      {"point", {K::reals, K::ints, K::links}, 3, {{18, store_ints_property({}, K::links)}}},
      {"family", {K::text}, 4},
      {"material", {K::links, K::text, K::text}, 4},
      {"material_name", {K::links, K::text}, 4},
      {"material_analysis", {K::links, K::text}, 4},
      {"material_value", {K::links, K::text, K::reals, K::text}, 4},
      {"material_display", {K::links, K::reals, K::reals, K::ints, K::text}, 4},
      {"material_applied", {K::links, K::ints, K::links, K::ints, K::links, K::text, K::reals}, 4},
      {"rep", {K::links, K::text, K::ints, K::reals}, 4},
      {"gp", {K::links, K::text, K::text, K::ints, K::reals}, 4},
      {"curve", {K::text, K::ints, K::links, K::reals}, 4},
      {"surface", {K::text, K::ints, K::links, K::reals}, 4},
      {"connector", {K::links}, 6},
      {"publication", {K::links, K::text}, 6},
      {"assemble", {K::links, K::ints}, 6},
      {"axis", {K::links, K::reals}, 6},
      {"boolean", {K::links}, 7},
      {"sketch", {K::links, K::reals}, 9},
      {"element2d", {K::links, K::text, K::reals, K::ints}, 9},
      {"prism", {K::links, K::ints, K::reals}, 9},
      {"revolution", {K::links, K::reals}, 9},
      {"selection_element", {K::links, K::ints}, 8},
      {"attribute", {K::links, K::text, K::ints, K::reals, K::text, K::links}, 8},
      {"operation", {K::links, K::text, K::ints, K::reals, K::links}, 10, {{11, store_ints_property({}, K::links)}}},
      {"scale", {K::reals}, 13},
      {"transfo", {K::links, K::reals}, 15},
      {"annotation", {K::links, K::text, K::text}, 17},
      {"sheet", {K::links, K::ints, K::reals}, 19},
      {"sheet_element", {K::links, K::text, K::text, K::reals, K::ints}, 19},
      {"tree_node", {K::links, K::text, K::text}, 19},
      {"inputs", {K::links}, 20},
      {"capture_list", {K::links, K::text}, 21},
      {"cell_link", {K::links, K::ints}, 21},
      {"electrical", {K::links, K::text, K::reals}, 21},
      {"arrangement", {K::links, K::text, K::ints, K::reals}, 22},
      {"elec_ends", {K::links}, 22},
      {"elec_curve", {K::links, K::links}, 22},
      {"elec_supports", {K::links, K::reals}, 23},
  };
  s.settings = {{"identifier", K::text}, {"saved_by", K::text}, {"type", K::text}};
  s.validate = validate_object;
  s.validate_setting = validate_setting;
  // The objects that hold persistent tags.
  s.watched = [](int type) { return type == caa_body || type == caa_point || type == caa_curve || type == caa_surface; };
  // A feature stands under its father at the position its third flag
  // holds; features are counted by type (for their names).
  s.placed = [](const Store_object& o, int& position) {
    if (o.type != caa_feature || o.properties.size() <= fe_flags || o.properties[fe_father].ints.size() != 1 ||
        o.properties[fe_flags].ints.size() < 3)
      return 0;
    position = o.properties[fe_flags].ints[2];
    return o.properties[fe_father].ints[0];
  };
  s.counted = [](const Store_object& o) {
    return o.type == caa_feature && o.properties.size() > fe_type ? &o.properties[fe_type].text : nullptr;
  };
  return s;
}

void reset_store(Caa_doc& doc, const std::string& identifier) {
  store_reset(doc.store, caa_schema());
  doc.store.settings["identifier"] = store_text_property(identifier);
  doc.store.settings["saved_by"] = store_text_property("");
  doc.store.settings["type"] = store_text_property(doc.type);
}

// The first version whose bodies' kernel texts are in metres.
constexpr int metres_version = 16;

// The version in the first line of a store text that loaded, or 0.
int text_version(std::string_view text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  const std::string_view last = line.substr(line.rfind(' ') + 1);
  int version = 0;
  std::from_chars(last.data(), last.data() + last.size(), version);
  return version;
}

// The bytes of a file of the layer loaded into the store: 0, or -1 with
// the reason.
int load_file_bytes(std::string_view bytes, Store& store, const std::string& name, std::string& why) {
  if (bytes.size() < sizeof signature || std::memcmp(bytes.data(), signature, sizeof signature) != 0) {
    why = name + " is not a document of this system";
    return -1;
  }
  std::string reason;
  const std::string_view text = bytes.substr(sizeof signature);
  if (store_load_text(store, text, &reason) != 0) {
    why = name + ": " + reason;
    return -1;
  }
  if (text_version(text) < metres_version && caa_body_texts_to_metres(store, reason) != 0) {
    why = name + ": " + reason;
    return -1;
  }
  return 0;
}

Store_object product_object(const std::string& part_number, bool root) {
  Store_object o;
  o.type = caa_product;
  o.properties = {store_text_property(part_number), store_text_property(""), store_text_property(""), store_text_property(""),
                  store_text_property(""), store_ints_property({0, root ? 1 : 0})};
  return o;
}

Store_object instance_object(int parent, int reference, const std::string& name) {
  Store_object o;
  o.type = caa_instance;
  o.properties = {store_ints_property({parent, reference}, Store_kind::links), store_text_property(name), store_text_property(""),
                  store_reals_property({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), store_ints_property({0})};
  return o;
}

std::vector<int> sorted_tags_of_type(const Store& store, int type) {
  std::vector<int> tags;
  for (const auto& [tag, o] : store.objects)
    if (o.type == type) tags.push_back(tag);
  std::sort(tags.begin(), tags.end());
  return tags;
}

// The objects of a type that link to the tag through their first property.
std::vector<int> owned(const Store& store, int tag, int type) {
  std::vector<int> tags;
  for (int user : store_users(store, tag)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == type && !o->properties[0].ints.empty() && o->properties[0].ints[0] == tag)
      tags.push_back(user);
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

int first_root(const Store& store) {
  for (int tag : sorted_tags_of_type(store, caa_product))
    if (store_find(store, tag)->properties[pr_flags].ints[1] == 1) return tag;
  return 0;
}

std::string absolute_path(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  return p.lexically_normal().string();
}

Caa_session* session() { return caa_state().session.get(); }

struct Product {
  Caa_doc* doc = nullptr;
  int tag = 0;
  const Store_object* object = nullptr;
  bool instance() const { return object->type == caa_instance; }
};

// The reference that a product stands for: itself, or an instance's
// reference; false for a broken link.
bool reference_of(const Product& p, Product& ref) {
  if (!p.instance()) {
    ref = p;
    return true;
  }
  const int r = p.object->properties[in_links].ints[1];
  const Store_object* o = store_find(p.doc->store, r);
  if (o->type == caa_product) {
    ref = {p.doc, r, o};
    return true;
  }
  const auto it = p.doc->links.find(r);
  if (it == p.doc->links.end() || it->second.document == 0) return false;
  const auto d = session()->documents.find(it->second.document);
  if (d == session()->documents.end()) return false;
  const Store_object* target = store_find(d->second->store, it->second.tag);
  if (!target || target->type != caa_product) return false;
  ref = {d->second.get(), it->second.tag, target};
  return true;
}

// The product a handle stands for: S_OK, or the failure (recorded).
HRESULT product_of(const CATBaseUnknown* h, const char* routine, Product& p) {
  if (const HRESULT rc = caa_open_call(h, routine, p.doc, "the object is gone", caa_kind_product, "not a product");
      rc != S_OK)
    return rc;
  p.tag = h->ref().tag;
  p.object = store_find(p.doc->store, p.tag);
  return S_OK;
}

// The reference of a handle's product: S_OK, or the failure.
HRESULT reference_of_handle(const CATBaseUnknown* h, const char* routine, Product& ref, Product* self = nullptr) {
  Product p;
  if (const HRESULT rc = product_of(h, routine, p); FAILED(rc)) return rc;
  if (self) *self = p;
  if (!reference_of(p, ref)) return caa_fail(E_FAIL, routine, "the instance's reference is a broken link");
  return S_OK;
}

HRESULT document_of(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc) {
  return caa_open_call(h, routine, doc, "the document is gone", caa_kind_document, "not a document");
}

Caa_ref product_ref(const Product& p, const CATMathTransformation& placement) {
  Caa_ref r;
  r.kind = caa_kind_product;
  r.session = session()->generation;
  r.document = p.doc->id;
  r.tag = p.tag;
  r.placement = placement;
  return r;
}

Caa_ref document_ref(const Caa_doc& doc) {
  Caa_ref r;
  r.kind = caa_kind_document;
  r.session = session()->generation;
  r.document = doc.id;
  return r;
}

// An instance's position as its document keeps it: the matrix by columns
// (the images of the X, Y and Z axes), then the translation.
std::vector<double> stored_coef(const CATMathTransformation& position) {
  double rows[12];
  position.GetCoef(rows);
  std::vector<double> kept(rows, rows + 12);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) kept[j * 3 + i] = rows[i * 3 + j];
  return kept;
}

CATMathTransformation stored_position(const std::vector<double>& kept) {
  double rows[12];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows[i * 3 + j] = kept[j * 3 + i];
  for (int i = 9; i < 12; ++i) rows[i] = kept[i];
  CATMathTransformation t;
  t.SetCoef(rows);
  return t;
}

CATMathTransformation position_of(const Product& p) {
  CATMathTransformation t;
  if (p.instance()) t = stored_position(p.object->properties[in_coef].reals);
  return t;
}

// The children of a reference, in order.
std::vector<int> children_of(const Product& ref) { return owned(ref.doc->store, ref.tag, caa_instance); }

// Whether `from` leads to `to` through the references of its instances.
bool leads_to(const Product& from, const Product& to, int depth = 0) {
  if (from.doc == to.doc && from.tag == to.tag) return true;
  if (depth > 10000) return true;
  for (int c : children_of(from)) {
    Product child{from.doc, c, store_find(from.doc->store, c)}, ref;
    if (reference_of(child, ref) && leads_to(ref, to, depth + 1)) return true;
  }
  return false;
}

// Whether a reference of the store holds itself through its instances.
bool holds_itself(const Caa_doc& doc) {
  std::map<int, int> state;  // 1 being walked, 2 done
  std::function<bool(int)> walk = [&](int tag) {
    int& s = state[tag];
    if (s == 1) return true;
    if (s == 2) return false;
    s = 1;
    for (int c : owned(doc.store, tag, caa_instance)) {
      const int r = store_find(doc.store, c)->properties[in_links].ints[1];
      if (store_find(doc.store, r)->type == caa_product && walk(r)) return true;
    }
    state[tag] = 2;
    return false;
  };
  for (int tag : sorted_tags_of_type(doc.store, caa_product))
    if (walk(tag)) return true;
  return false;
}

void list_children(const Product& ref, const CATMathTransformation& placement, const char* interface_name,
                   bool every_level, CATListValCATBaseUnknown_var& list, int depth) {
  if (depth > 10000) return;
  for (int c : children_of(ref)) {
    Product child{ref.doc, c, store_find(ref.doc->store, c)};
    const Caa_ref r = product_ref(child, placement);
    if (caa_answers(r, interface_name) && !caa_fault_refused(r, interface_name))
      list.Append(CATBaseUnknown_var::adopt(caa_make_handle(r, interface_name)));
    Product sub;
    if (every_level && reference_of(child, sub)) list_children(sub, placement * position_of(child), interface_name, true, list, depth + 1);
  }
}

Store_object& editable(Caa_doc* doc, int tag, Store_object& copy) {
  copy = *store_find(doc->store, tag);
  return copy;
}

HRESULT set_text(const CATBaseUnknown* h, const char* routine, bool of_reference, int index, const CATUnicodeString& text) {
  Product self, ref;
  if (const HRESULT rc = of_reference ? reference_of_handle(h, routine, ref, &self) : product_of(h, routine, self);
      FAILED(rc))
    return rc;
  const Product& target = of_reference ? ref : self;
  if (target.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object o;
  editable(target.doc, target.tag, o).properties[static_cast<std::size_t>(index)].text = text.utf8();
  store_replace(target.doc->store, target.tag, std::move(o));
  return S_OK;
}

HRESULT get_text(const CATBaseUnknown* h, const char* routine, int index, CATUnicodeString& text) {
  Product ref;
  if (const HRESULT rc = reference_of_handle(h, routine, ref); FAILED(rc)) return rc;
  text = CATUnicodeString::from_utf8(ref.object->properties[static_cast<std::size_t>(index)].text);
  return S_OK;
}

}  // namespace

const Store_schema* caa_schema() {
  static const Store_schema schema = make_schema();
  return &schema;
}

void caa_reset_document_store(Store& store, const std::string& identifier, const std::string& type) {
  store_reset(store, caa_schema());
  store.settings["identifier"] = store_text_property(identifier);
  store.settings["saved_by"] = store_text_property(saved_by_text);
  store.settings["type"] = store_text_property(type);
}

std::string caa_document_file_text(const Store& store) {
  std::string text(signature, sizeof signature);
  return text + store_save_text(store);
}

int caa_load_document_file_text(std::string_view bytes, Store& store, const std::string& name, std::string& why) {
  return load_file_bytes(bytes, store, name, why);
}

namespace {

struct Found_document {
  long long session = 0;
  int document = 0;
  Caa_doc* doc = nullptr;
};
Found_document found_document;

}  // namespace

void caa_forget_found_document() { found_document = Found_document{}; }

Caa_doc* caa_find_document(const Caa_ref& ref) {
  if (found_document.doc && ref.document == found_document.document && ref.session == found_document.session)
    return found_document.doc;
  Caa_session* s = session();
  if (!s || s->generation != ref.session) return nullptr;
  if (ref.document == caa_volatile_document) return s->volatile_parameters.get();
  if (ref.document <= caa_first_container) {
    const auto it = s->containers.find(ref.document);
    return it == s->containers.end() ? nullptr : it->second.get();
  }
  const auto it = s->documents.find(ref.document);
  if (it == s->documents.end()) return nullptr;
  found_document = Found_document{ref.session, ref.document, it->second.get()};
  return found_document.doc;
}

bool caa_answers(const Caa_ref& ref, const char* name) { return name && caa_answers(ref, std::string(name)); }

bool caa_answers(const Caa_ref& ref, const std::string& name) {
  // Compared as a view (lengths first); the layers take the string.
  const std::string_view n = name;
  if (n == "CATBaseUnknown") return true;
  switch (ref.kind) {
    case caa_kind_document:
      if (n == "CATDocument" || n == "CATIDocRoots" || n == "CATIDocId" || n == "CATInit" ||
          n == "CATISpaEnvironment" || n == "CATIDocEnvironment")
        return true;
      if (n == "CATIContainer") {
        const Caa_doc* doc = caa_find_document(ref);
        return doc && (doc->type == "CATPart" || doc->type == "CATProduct");
      }
      return caa_spec_answers(ref, name) || caa_knowledge_answers(ref, name) || caa_operators_answers(ref, name) ||
             caa_material_answers(ref, name) || caa_construction_answers(ref, name) || caa_sketch_answers(ref, name) ||
             caa_selection_answers(ref, name) || caa_dressup_answers(ref, name) || caa_transfo_answers(ref, name) ||
             caa_tps_answers(ref, name) || caa_drafting_answers(ref, name) || caa_electrical_answers(ref, name) ||
             caa_arrangement_answers(ref, name);
    case caa_kind_product: {
      const Caa_doc* pdoc = caa_find_document(ref);
      const Store_object* po = pdoc ? store_find(pdoc->store, ref.tag) : nullptr;
      if (po && po->type == caa_tree_node) return n == "CATINavigateObject" || n == po->properties[tn_class].text;
      if (n == "CATINavigateObject" || n == "CATIAsmNavigateStruct") return true;
      if (n == "CATIProduct" || n == "CATILinkableObject" || n == "CATIPrdProperties" || n == "CATIMovable" ||
          n == "CATIProductInSession")
        return true;
      if (caa_material_answers(ref, name) || caa_knowledge_answers(ref, name) || caa_publication_answers(ref, name) ||
          caa_attributes_answers(ref, name) || caa_inertia_answers(ref, name) || caa_electrical_answers(ref, name) ||
          caa_arrangement_answers(ref, name))
        return true;
      if (n != "CATIBlockMovable" && n != "CATIVisProperties") return false;
      const Caa_doc* doc = caa_find_document(ref);
      const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
      return o && o->type == caa_instance;
    }
    case caa_kind_error:
      return n == "CATError";
    case caa_kind_component:
      return n == "CATISysCacheSettingAtt";
    case caa_kind_feature:
      return caa_spec_answers(ref, name) || caa_knowledge_answers(ref, name) || caa_geometry_access_answers(ref, name) ||
             caa_material_answers(ref, name) || caa_vis_answers(ref, name) || caa_publication_answers(ref, name) ||
             caa_construction_answers(ref, name) || caa_boolean_answers(ref, name) || caa_sketch_answers(ref, name) ||
             caa_selection_answers(ref, name) || caa_attributes_answers(ref, name) || caa_dressup_answers(ref, name) ||
             caa_inertia_answers(ref, name) || caa_transfo_answers(ref, name) || caa_tps_answers(ref, name) ||
             caa_design_table_answers(ref, name) || caa_feature_reading_answers(ref, name) ||
             caa_drafting_answers(ref, name) || caa_sketch_ellipse_answers(ref, name);
    case caa_kind_material:
      return caa_material_answers(ref, name);
    case caa_kind_knowledge:
      return caa_knowledge_answers(ref, name) || caa_parm_stored_answers(ref, name);
    case caa_kind_brep:
      return caa_geometry_access_answers(ref, name) || caa_dressup_answers(ref, name);
    case caa_kind_selection:
      return caa_selection_answers(ref, name);
    case caa_kind_arrangement:
      return caa_arrangement_answers(ref, name);
    default:
      return false;
  }
}

namespace {

// The document layer's own interfaces, found by one lookup.
CATBaseUnknown* own_make_handle(const Caa_ref& ref, const std::string& n) {
  using Maker = CATBaseUnknown* (*)(const Caa_ref&);
  static const std::unordered_map<std::string_view, Maker> own = {
      {"CATBaseUnknown", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATBaseUnknown(r, "CATBaseUnknown"); }},
      {"CATDocument", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATDocument(r, "CATDocument"); }},
      {"CATIDocRoots", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIDocRoots(r, "CATIDocRoots"); }},
      {"CATIDocId", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIDocId(r, "CATIDocId"); }},
      {"CATIDocEnvironment", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIDocEnvironment(r, "CATIDocEnvironment"); }},
      {"CATInit", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATInit(r, "CATInit"); }},
      {"CATISpaEnvironment", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATISpaEnvironment(r, "CATISpaEnvironment"); }},
      {"CATIContainer", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIContainer(r, "CATIContainer"); }},
      {"CATILinkableObject", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATILinkableObject(r, "CATILinkableObject"); }},
      {"CATIProduct", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIProduct(r, "CATIProduct"); }},
      {"CATIMovable", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIMovable(r, "CATIMovable"); }},
      {"CATIBlockMovable", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIBlockMovable(r, "CATIBlockMovable"); }},
      {"CATIProductInSession", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIProductInSession(r, "CATIProductInSession"); }},
      {"CATIPrdProperties", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATIPrdProperties(r, "CATIPrdProperties"); }},
      {"CATISysCacheSettingAtt", [](const Caa_ref& r) -> CATBaseUnknown* { return new CATISysCacheSettingAtt(r, "CATISysCacheSettingAtt"); }},
  };
  if (const auto it = own.find(n); it != own.end()) return it->second(ref);
  return nullptr;
}

}  // namespace

CATBaseUnknown* caa_make_handle(const Caa_ref& ref, const char* name) {
  return caa_make_handle(ref, caa_interface_name_of(name));
}

CATBaseUnknown* caa_make_handle(const Caa_ref& ref, const Caa_interface_name& name) {
  // The document layer's own interfaces, then the other layers' makers in
  // turn.  Each maker answers by the name alone, so the first that makes a
  // handle of a name is asked alone for it from then on.
  using Maker = CATBaseUnknown* (*)(const Caa_ref&, const std::string&);
  static constexpr Maker makers[] = {
      own_make_handle,          caa_spec_make_handle,         caa_knowledge_make_handle,
      caa_operators_make_handle, caa_geometry_access_make_handle, caa_material_make_handle,
      caa_vis_make_handle,      caa_publication_make_handle,  caa_construction_make_handle,
      caa_boolean_make_handle,  caa_sketch_make_handle,       caa_selection_make_handle,
      caa_attributes_make_handle, caa_dressup_make_handle,    caa_inertia_make_handle,
      caa_parm_stored_make_handle, caa_transfo_make_handle,   caa_tps_make_handle,
      caa_design_table_make_handle, caa_feature_reading_make_handle, caa_sketch_ellipse_make_handle,
      caa_drafting_make_handle, caa_electrical_make_handle,   caa_arrangement_make_handle,
  };
  constexpr int count = static_cast<int>(sizeof makers / sizeof makers[0]);
  const std::string& n = name.text;
  // An error's handle is made of the error it is, which no maker knows.
  if (n == "CATError") return ref.extra ? new CATError(static_cast<const CATError*>(ref.extra)->data()) : nullptr;
  if (name.maker >= 0 && name.maker < count) return makers[name.maker](ref, n);
  if (name.maker == Caa_interface_name::caa_maker_none) return nullptr;
  for (int i = 0; i < count; ++i)
    if (CATBaseUnknown* made = makers[i](ref, n)) {
      name.maker = i;
      return made;
    }
  name.maker = Caa_interface_name::caa_maker_none;
  return nullptr;
}

// ---------------------------------------------------------------- documents

CATUnicodeString CATDocument::StorageName() {
  Caa_doc* doc = nullptr;
  if (FAILED(document_of(this, "CATDocument::StorageName", doc))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(doc->storage);
}

HRESULT CATDocument::GetDocId(CATIDocId** id) {
  if (!id) return caa_fail(E_INVALIDARG, "CATDocument::GetDocId", "a null result");
  *id = nullptr;
  return QueryInterface("CATIDocId", reinterpret_cast<void**>(id));
}

HRESULT CATDocument::GetDocEnvironment(CATIDocEnvironment** environment) {
  if (!environment) return caa_fail(E_INVALIDARG, "CATDocument::GetDocEnvironment", "a null result");
  *environment = nullptr;
  return QueryInterface("CATIDocEnvironment", reinterpret_cast<void**>(environment));
}

HRESULT CATIDocEnvironment::GetEnvironmentName(CATUnicodeString& name) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, "CATIDocEnvironment::GetEnvironmentName", doc); FAILED(rc)) return rc;
  name = "File";
  return S_OK;
}

HRESULT CATIDocEnvironment::GetDisplayName(CATUnicodeString& name) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, "CATIDocEnvironment::GetDisplayName", doc); FAILED(rc)) return rc;
  name = CATUnicodeString::from_utf8(doc->storage.empty() ? doc->store.settings["identifier"].text : doc->storage);
  return S_OK;
}

HRESULT CATIDocId::GetIdentifier(CATUnicodeString& identifier) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, "CATIDocId::GetIdentifier", doc); FAILED(rc)) return rc;
  identifier = CATUnicodeString::from_utf8(doc->store.settings["identifier"].text);
  return S_OK;
}

HRESULT CATIDocId::GetType(CATUnicodeString& type) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, "CATIDocId::GetType", doc); FAILED(rc)) return rc;
  type = CATUnicodeString::from_utf8(doc->type);
  return S_OK;
}

CATBaseUnknown* CATInit::GetRootContainer(const char* interface_name) {
  static const char* const routine = "CATInit::GetRootContainer";
  if (!interface_name) {
    caa_fail(E_INVALIDARG, routine, "a null interface name");
    return nullptr;
  }
  Caa_doc* doc = nullptr;
  if (FAILED(document_of(this, routine, doc))) return nullptr;
  void* out = nullptr;
  if (FAILED(QueryInterface(interface_name, &out))) return nullptr;
  return static_cast<CATBaseUnknown*>(out);
}

HRESULT CATInit::Init(CATBoolean destroy_existing) {
  static const char* const routine = "CATInit::Init";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, routine, doc); FAILED(rc)) return rc;
  for (const auto& [id, other] : session()->documents)
    for (const auto& [tag, link] : other->links)
      if (destroy_existing && link.document == doc->id && other.get() != doc)
        return caa_fail(CAA_E_LOCKED, routine, "another document names this one");
  const std::string identifier = doc->store.settings["identifier"].text;
  if (destroy_existing) {
    const Store_property saved_by = doc->store.settings["saved_by"];
    reset_store(*doc, identifier);
    doc->store.settings["saved_by"] = saved_by;
    doc->links.clear();
    doc->instance_counts.clear();
  }
  const bool has_root = doc->type == "CATPart" || doc->type == "CATProduct" || doc->type == "CATShape";
  if (has_root && first_root(doc->store) == 0 && store_insert(doc->store, product_object(identifier, true)) == 0)
    return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

CATListValCATBaseUnknown_var* CATIDocRoots::GiveDocRoots() {
  Caa_doc* doc = nullptr;
  if (FAILED(document_of(this, "CATIDocRoots::GiveDocRoots", doc))) return nullptr;
  auto* list = new CATListValCATBaseUnknown_var;
  for (int tag : sorted_tags_of_type(doc->store, caa_product)) {
    const Store_object* o = store_find(doc->store, tag);
    if (o->properties[pr_flags].ints[1] != 1) continue;
    const Caa_ref r = product_ref({doc, tag, o}, CATMathTransformation());
    if (!caa_fault_refused(r, "CATIProduct")) list->Append(CATBaseUnknown_var::adopt(caa_make_handle(r, "CATIProduct")));
  }
  return list;
}

CATDocument* CATILinkableObject::GetDocument() {
  Product p;
  if (FAILED(product_of(this, "CATILinkableObject::GetDocument", p))) return nullptr;
  return static_cast<CATDocument*>(caa_make_handle(document_ref(*p.doc), "CATDocument"));
}

// ---------------------------------------------------------------- products

CATUnicodeString CATIProduct::GetPartNumber() {
  static const char* const routine = "CATIProduct::GetPartNumber";
  Product self, ref;
  if (FAILED(product_of(this, routine, self))) return CATUnicodeString();
  if (reference_of(self, ref)) return CATUnicodeString::from_utf8(ref.object->properties[pr_part_number].text);
  const int link = self.object->properties[in_links].ints[1];
  return CATUnicodeString::from_utf8(store_find(self.doc->store, link)->properties[li_part_number].text);
}

HRESULT CATIProduct::SetPartNumber(const CATUnicodeString& part_number) {
  return set_text(this, "CATIProduct::SetPartNumber", true, pr_part_number, part_number);
}

HRESULT CATIProduct::GetPrdInstanceName(CATUnicodeString& name) {
  static const char* const routine = "CATIProduct::GetPrdInstanceName";
  Product self;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (!self.instance()) return caa_fail(E_FAIL, routine, "a reference has no instance name");
  name = CATUnicodeString::from_utf8(self.object->properties[in_name].text);
  return S_OK;
}

HRESULT CATIProduct::SetPrdInstanceName(const CATUnicodeString& name) {
  static const char* const routine = "CATIProduct::SetPrdInstanceName";
  Product self;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (!self.instance()) return caa_fail(E_FAIL, routine, "a reference has no instance name");
  return set_text(this, routine, false, in_name, name);
}

CATIProduct_var CATIProduct::GetReferenceProduct() {
  Product ref;
  if (FAILED(reference_of_handle(this, "CATIProduct::GetReferenceProduct", ref))) return CATIProduct_var();
  return CATIProduct_var::adopt(static_cast<CATIProduct*>(caa_make_handle(product_ref(ref, CATMathTransformation()), "CATIProduct")));
}

int CATIProduct::IsBrokenLink() {
  Product self, ref;
  if (FAILED(product_of(this, "CATIProduct::IsBrokenLink", self))) return 0;
  return reference_of(self, ref) ? 0 : 1;
}

int CATIProduct::GetChildrenCount() {
  Product self, ref;
  if (FAILED(product_of(this, "CATIProduct::GetChildrenCount", self)) || !reference_of(self, ref)) return 0;
  return static_cast<int>(children_of(ref).size());
}

namespace {

CATListValCATBaseUnknown_var* children_list(CATIProduct* h, const char* routine, const char* interface_name,
                                            bool every_level) {
  if (!interface_name || !caa_interface_iid(interface_name))
    return caa_fail(E_INVALIDARG, routine, "an unknown interface name"), nullptr;
  Product self, ref;
  if (FAILED(product_of(h, routine, self))) return nullptr;
  auto* list = new CATListValCATBaseUnknown_var;
  if (reference_of(self, ref)) {
    const CATMathTransformation placement = h->ref().placement.get() * position_of(self);
    list_children(ref, placement, interface_name, every_level, *list, 0);
  }
  return list;
}

}  // namespace

CATListValCATBaseUnknown_var* CATIProduct::GetChildren(const char* interface_name) {
  return children_list(this, "CATIProduct::GetChildren", interface_name, false);
}

CATListValCATBaseUnknown_var* CATIProduct::GetAllChildren(const char* interface_name) {
  return children_list(this, "CATIProduct::GetAllChildren", interface_name, true);
}

namespace {

CATIProduct_var add_instance(CATIProduct* h, const Product& self, const Product& parent, const Product& reference,
                             const char* routine) {
  Store& store = parent.doc->store;
  int target = reference.tag;
  if (reference.doc != parent.doc) {
    target = 0;
    for (const auto& [tag, link] : parent.doc->links)
      if (link.document == reference.doc->id) target = tag;
    if (target == 0) {
      Store_object link;
      link.type = caa_link;
      link.properties = {store_text_property(reference.doc->storage),
                         store_text_property(reference.object->properties[pr_part_number].text)};
      target = store_insert(store, std::move(link));
      if (target == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left"), CATIProduct_var();
      parent.doc->links[target] = {reference.doc->storage, reference.doc->id, reference.tag};
    }
  }
  auto counted = parent.doc->instance_counts.find({parent.tag, target});
  if (counted == parent.doc->instance_counts.end()) {
    int same = 0;
    for (int c : children_of(parent))
      if (store_find(store, c)->properties[in_links].ints[1] == target) ++same;
    counted = parent.doc->instance_counts.emplace(std::make_pair(parent.tag, target), same).first;
  }
  const int same = ++counted->second;
  char number[16];
  std::snprintf(number, sizeof number, ".%d", same);
  const int tag = store_insert(store, instance_object(parent.tag, target,
                                                      reference.object->properties[pr_part_number].text + number));
  if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left"), CATIProduct_var();
  Product made{parent.doc, tag, store_find(store, tag)};
  const CATMathTransformation placement = h->ref().placement.get() * position_of(self);
  return CATIProduct_var::adopt(static_cast<CATIProduct*>(caa_make_handle(product_ref(made, placement), "CATIProduct")));
}

}  // namespace

CATIProduct_var CATIProduct::AddProduct(const CATIProduct_var& reference) {
  static const char* const routine = "CATIProduct::AddProduct";
  Product self, parent;
  if (FAILED(reference_of_handle(this, routine, parent, &self))) return CATIProduct_var();
  if (!reference) return caa_fail(E_INVALIDARG, routine, "a null reference"), CATIProduct_var();
  if (reference->retired()) return caa_fail(CAA_E_RELEASED, routine, "the reference was released"), CATIProduct_var();
  if (reference->ref().kind != caa_kind_product || reference->ref().session != ref().session)
    return caa_fail(CAA_E_FOREIGN, routine, "the reference is not a product of this session"), CATIProduct_var();
  Product other;
  if (FAILED(product_of(reference.get(), routine, other))) return CATIProduct_var();
  if (other.instance()) return caa_fail(CAA_E_FOREIGN, routine, "an instance is not a reference"), CATIProduct_var();
  if (parent.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only"), CATIProduct_var();
  if (other.doc != parent.doc) {
    if (other.tag != first_root(other.doc->store))
      return caa_fail(CAA_E_FOREIGN, routine, "only the root of another document"), CATIProduct_var();
    if (other.doc->storage.empty())
      return caa_fail(E_FAIL, routine, "the other document was never saved"), CATIProduct_var();
  }
  if (leads_to(other, parent)) return caa_fail(E_INVALIDARG, routine, "the reference holds this product"), CATIProduct_var();
  return add_instance(this, self, parent, other, routine);
}

CATIProduct_var CATIProduct::AddNewProduct(const CATUnicodeString& part_number) {
  static const char* const routine = "CATIProduct::AddNewProduct";
  Product self, parent;
  if (FAILED(reference_of_handle(this, routine, parent, &self))) return CATIProduct_var();
  if (parent.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only"), CATIProduct_var();
  const int tag = store_insert(parent.doc->store, product_object(part_number.utf8(), false));
  if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left"), CATIProduct_var();
  // The insert may move the objects: find the parent again.
  parent.object = store_find(parent.doc->store, parent.tag);
  self.object = store_find(self.doc->store, self.tag);
  return add_instance(this, self, parent, {parent.doc, tag, store_find(parent.doc->store, tag)}, routine);
}

HRESULT CATIProduct::RemoveProduct(const CATIProduct_var& instance) {
  static const char* const routine = "CATIProduct::RemoveProduct";
  Product parent, child;
  if (const HRESULT rc = reference_of_handle(this, routine, parent); FAILED(rc)) return rc;
  if (!instance) return caa_fail(E_INVALIDARG, routine, "a null instance");
  if (const HRESULT rc = product_of(instance.get(), routine, child); FAILED(rc)) return rc;
  if (!child.instance() || child.doc != parent.doc || child.object->properties[in_links].ints[0] != parent.tag)
    return caa_fail(CAA_E_FOREIGN, routine, "not an instance of this product");
  if (parent.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  store_erase(parent.doc->store, child.tag);
  parent.doc->instance_counts.clear();
  return S_OK;
}

HRESULT CATIProduct::AddShapeRepresentation(const CATUnicodeString& name, const CATUnicodeString& path,
                                            const CATUnicodeString& type) {
  static const char* const routine = "CATIProduct::AddShapeRepresentation";
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, routine, ref); FAILED(rc)) return rc;
  if (name.IsNull() || !shape_type(type.utf8()))
    return caa_fail(E_INVALIDARG, routine, "a representation needs a name and the type cgr, model, jt or CATPart");
  if (ref.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  for (int s : owned(ref.doc->store, ref.tag, caa_shape)) {
    Store_object o = *store_find(ref.doc->store, s);
    if (o.properties[sh_name].text != name.utf8()) continue;
    o.properties[sh_path].text = path.utf8();
    o.properties[sh_type].text = type.utf8();
    store_replace(ref.doc->store, s, std::move(o));
    return S_OK;
  }
  Store_object o;
  o.type = caa_shape;
  o.properties = {store_ints_property({ref.tag}, Store_kind::links), store_text_property(name.utf8()), store_text_property(path.utf8()),
                  store_text_property(type.utf8())};
  if (store_insert(ref.doc->store, std::move(o)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

HRESULT CATIProduct::GetShapeRepresentations(CATListValCATUnicodeString& names) {
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, "CATIProduct::GetShapeRepresentations", ref); FAILED(rc)) return rc;
  names.RemoveAll();
  for (int s : owned(ref.doc->store, ref.tag, caa_shape))
    names.Append(CATUnicodeString::from_utf8(store_find(ref.doc->store, s)->properties[sh_name].text));
  return S_OK;
}

HRESULT CATIProduct::GetShapeRepresentation(const CATUnicodeString& name, CATUnicodeString& path,
                                            CATUnicodeString& type) {
  static const char* const routine = "CATIProduct::GetShapeRepresentation";
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, routine, ref); FAILED(rc)) return rc;
  for (int s : owned(ref.doc->store, ref.tag, caa_shape)) {
    const Store_object* o = store_find(ref.doc->store, s);
    if (o->properties[sh_name].text != name.utf8()) continue;
    path = CATUnicodeString::from_utf8(o->properties[sh_path].text);
    type = CATUnicodeString::from_utf8(o->properties[sh_type].text);
    return S_OK;
  }
  return caa_fail(CAA_E_NOT_FOUND, routine, "no representation " + name.utf8());
}

HRESULT CATIProduct::GetShapeRepresentationMode(const CATUnicodeString& name, int& mode) {
  CATUnicodeString path, type;
  if (const HRESULT rc = GetShapeRepresentation(name, path, type); FAILED(rc)) return rc;
  mode = type.utf8() == "cgr" || type.utf8() == "jt" ? 1 : 2;
  return S_OK;
}

HRESULT CATIProduct::GetShapeRepresentationDocIds(const CATUnicodeString& name,
                                                  CATListValCATUnicodeString& identifiers,
                                                  CATListValCATUnicodeString& types) {
  identifiers.RemoveAll();
  types.RemoveAll();
  CATUnicodeString path, type;
  if (const HRESULT rc = GetShapeRepresentation(name, path, type); FAILED(rc)) return rc;
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, "CATIProduct::GetShapeRepresentationDocIds", ref); FAILED(rc))
    return rc;
  const std::filesystem::path file(path.utf8());
  const std::string folder = std::filesystem::path(ref.doc->storage).parent_path().string();
  const std::string identifier = file.is_absolute() || folder.empty() ? file.string() : folder + "/" + file.string();
  identifiers.Append(CATUnicodeString::from_utf8(identifier));
  types.Append(type);
  return S_OK;
}

CATMathTransformation CATIMovable::GetPosition() {
  Product self;
  if (FAILED(product_of(this, "CATIMovable::GetPosition", self))) return CATMathTransformation();
  return position_of(self);
}

HRESULT CATIMovable::SetPosition(const CATMathTransformation& position) {
  static const char* const routine = "CATIMovable::SetPosition";
  Product self;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (!self.instance()) return caa_fail(E_FAIL, routine, "a reference has no position");
  if (self.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object o = *self.object;
  o.properties[in_coef].reals = stored_coef(position);
  store_replace(self.doc->store, self.tag, std::move(o));
  return S_OK;
}

CATMathTransformation CATIMovable::GetAbsPosition() {
  Product self;
  if (FAILED(product_of(this, "CATIMovable::GetAbsPosition", self))) return CATMathTransformation();
  return ref().placement.get() * position_of(self);
}

HRESULT CATIProductInSession::GetLinkable(CATILinkableObject*& object) {
  static const char* const routine = "CATIProductInSession::GetLinkable";
  object = nullptr;
  Product self, ref;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (!reference_of(self, ref)) return caa_fail(CAA_E_NOT_FOUND, routine, "the instance's link is broken");
  object = static_cast<CATILinkableObject*>(caa_make_handle(product_ref(ref, CATMathTransformation()), "CATILinkableObject"));
  return S_OK;
}

HRESULT CATIProductInSession::GetLinkPath(CATUnicodeString& path) {
  static const char* const routine = "CATIProductInSession::GetLinkPath";
  path = CATUnicodeString();
  Product self, ref;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (reference_of(self, ref)) {
    path = CATUnicodeString::from_utf8(ref.doc->storage);
    return S_OK;
  }
  const auto it = self.doc->links.find(self.object->properties[in_links].ints[1]);
  if (it != self.doc->links.end()) path = CATUnicodeString::from_utf8(it->second.absolute);
  return caa_fail(CAA_E_NOT_FOUND, routine, "a broken link to " + path.utf8());
}

HRESULT CATIBlockMovable::IsFlexible(CATBoolean& flexible) {
  Product self;
  if (const HRESULT rc = product_of(this, "CATIBlockMovable::IsFlexible", self); FAILED(rc)) return rc;
  flexible = self.object->properties[in_flags].ints[0] ? TRUE_CAA : FALSE_CAA;
  return S_OK;
}

HRESULT CATIBlockMovable::SetFlexible(CATBoolean flexible) {
  static const char* const routine = "CATIBlockMovable::SetFlexible";
  Product self;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (self.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object o = *self.object;
  o.properties[in_flags].ints[0] = flexible ? 1 : 0;
  store_replace(self.doc->store, self.tag, std::move(o));
  return S_OK;
}

HRESULT CATIPrdProperties::GetRevision(CATUnicodeString& t) { return get_text(this, "CATIPrdProperties::GetRevision", pr_revision, t); }
HRESULT CATIPrdProperties::SetRevision(const CATUnicodeString& t) { return set_text(this, "CATIPrdProperties::SetRevision", true, pr_revision, t); }
HRESULT CATIPrdProperties::GetDefinition(CATUnicodeString& t) { return get_text(this, "CATIPrdProperties::GetDefinition", pr_definition, t); }
HRESULT CATIPrdProperties::SetDefinition(const CATUnicodeString& t) { return set_text(this, "CATIPrdProperties::SetDefinition", true, pr_definition, t); }
HRESULT CATIPrdProperties::GetNomenclature(CATUnicodeString& t) { return get_text(this, "CATIPrdProperties::GetNomenclature", pr_nomenclature, t); }
HRESULT CATIPrdProperties::SetNomenclature(const CATUnicodeString& t) { return set_text(this, "CATIPrdProperties::SetNomenclature", true, pr_nomenclature, t); }
HRESULT CATIPrdProperties::GetDescriptionRef(CATUnicodeString& t) { return get_text(this, "CATIPrdProperties::GetDescriptionRef", pr_description, t); }
HRESULT CATIPrdProperties::SetDescriptionRef(const CATUnicodeString& t) { return set_text(this, "CATIPrdProperties::SetDescriptionRef", true, pr_description, t); }

HRESULT CATIPrdProperties::GetDescriptionInst(CATUnicodeString& text) {
  static const char* const routine = "CATIPrdProperties::GetDescriptionInst";
  Product self;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (!self.instance()) return caa_fail(E_FAIL, routine, "a reference has no instance description");
  text = CATUnicodeString::from_utf8(self.object->properties[in_description].text);
  return S_OK;
}

HRESULT CATIPrdProperties::SetDescriptionInst(const CATUnicodeString& text) {
  static const char* const routine = "CATIPrdProperties::SetDescriptionInst";
  Product self;
  if (const HRESULT rc = product_of(this, routine, self); FAILED(rc)) return rc;
  if (!self.instance()) return caa_fail(E_FAIL, routine, "a reference has no instance description");
  return set_text(this, routine, false, in_description, text);
}

HRESULT CATIPrdProperties::GetSource(int& source) {
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, "CATIPrdProperties::GetSource", ref); FAILED(rc)) return rc;
  source = ref.object->properties[pr_flags].ints[0];
  return S_OK;
}

HRESULT CATIPrdProperties::SetSource(int source) {
  static const char* const routine = "CATIPrdProperties::SetSource";
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, routine, ref); FAILED(rc)) return rc;
  if (source < 0 || source > 2) return caa_fail(E_INVALIDARG, routine, "a source outside 0..2");
  if (ref.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object o = *ref.object;
  o.properties[pr_flags].ints[0] = source;
  store_replace(ref.doc->store, ref.tag, std::move(o));
  return S_OK;
}

HRESULT CATIPrdProperties::GetUserProperties(CATListValCATUnicodeString& names) {
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, "CATIPrdProperties::GetUserProperties", ref); FAILED(rc)) return rc;
  names.RemoveAll();
  for (int p : owned(ref.doc->store, ref.tag, caa_property))
    names.Append(CATUnicodeString::from_utf8(store_find(ref.doc->store, p)->properties[pp_name].text));
  return S_OK;
}

HRESULT CATIPrdProperties::GetUserProperties(CATIParmPublisher*& set, CATBoolean create) {
  static const char* const routine = "CATIPrdProperties::GetUserProperties";
  set = nullptr;
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, routine, ref); FAILED(rc)) return rc;
  if (!create && owned(ref.doc->store, ref.tag, caa_parameter).empty())
    return caa_fail(CAA_E_NOT_FOUND, routine, "the reference has no user parameter");
  const CATBaseUnknown_var reference = CATBaseUnknown_var::adopt(caa_make_handle(product_ref(ref, CATMathTransformation()), "CATBaseUnknown"));
  return reference->QueryInterface("CATIParmPublisher", reinterpret_cast<void**>(&set));
}

HRESULT CATIPrdProperties::GetUserProperty(const CATUnicodeString& name, CATUnicodeString& value) {
  static const char* const routine = "CATIPrdProperties::GetUserProperty";
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, routine, ref); FAILED(rc)) return rc;
  for (int p : owned(ref.doc->store, ref.tag, caa_property)) {
    const Store_object* o = store_find(ref.doc->store, p);
    if (o->properties[pp_name].text != name.utf8()) continue;
    value = CATUnicodeString::from_utf8(o->properties[pp_value].text);
    return S_OK;
  }
  return caa_fail(CAA_E_NOT_FOUND, routine, "no user property " + name.utf8());
}

HRESULT CATIPrdProperties::SetUserProperty(const CATUnicodeString& name, const CATUnicodeString& value) {
  static const char* const routine = "CATIPrdProperties::SetUserProperty";
  Product ref;
  if (const HRESULT rc = reference_of_handle(this, routine, ref); FAILED(rc)) return rc;
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (ref.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  for (int p : owned(ref.doc->store, ref.tag, caa_property)) {
    Store_object o = *store_find(ref.doc->store, p);
    if (o.properties[pp_name].text != name.utf8()) continue;
    o.properties[pp_value].text = value.utf8();
    store_replace(ref.doc->store, p, std::move(o));
    return S_OK;
  }
  Store_object o;
  o.type = caa_property;
  o.properties = {store_ints_property({ref.tag}, Store_kind::links), store_text_property(name.utf8()), store_text_property(value.utf8())};
  if (store_insert(ref.doc->store, std::move(o)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

// ---------------------------------------------------------------- services

namespace {

CATDocument* new_document_handle(const Caa_doc& doc) {
  return static_cast<CATDocument*>(caa_make_handle(document_ref(doc), "CATDocument"));
}

Caa_doc* open_document(const std::string& absolute, bool read_only, std::vector<std::string>& opening, HRESULT& rc,
                       std::string& why);

void resolve_links(Caa_doc& doc, std::vector<std::string>& opening) {
  const fs::path folder = fs::path(doc.storage).parent_path();
  for (int tag : sorted_tags_of_type(doc.store, caa_link)) {
    const Store_object* o = store_find(doc.store, tag);
    Caa_link_state link;
    link.absolute = (folder / o->properties[li_path].text).lexically_normal().string();
    if (std::find(opening.begin(), opening.end(), link.absolute) != opening.end()) {
      caa_fail(S_FALSE, "CATDocumentServices::Open", "a link back to a document being opened: " + link.absolute);
    } else {
      HRESULT rc = S_OK;
      std::string why;
      Caa_doc* target = open_document(link.absolute, false, opening, rc, why);
      const int root = target ? first_root(target->store) : 0;
      // A material catalogue is linked whole: it has no root.
      if (root != 0 || (target && target->type == "CATMaterial")) {
        link.document = target->id;
        link.tag = root;
      } else {
        caa_fail(S_FALSE, "CATDocumentServices::Open", "a broken link to " + link.absolute + (why.empty() ? "" : ": " + why));
      }
    }
    doc.links[tag] = link;
  }
}

Caa_doc* open_document(const std::string& absolute, bool read_only, std::vector<std::string>& opening, HRESULT& rc,
                       std::string& why) {
  Caa_session* s = session();
  for (auto& [id, d] : s->documents)
    if (d->storage == absolute) return d.get();
  std::error_code ec;
  if (!fs::exists(absolute, ec)) {
    rc = CAA_E_NOT_FOUND;
    why = "no file " + absolute;
    return nullptr;
  }
  std::ifstream in(absolute, std::ios::binary);
  std::string bytes;
  if (in) {
    // Read in large pieces, not byte by byte; a read that fails ends the
    // bytes there, as at the end of the file.
    const std::uintmax_t size = fs::file_size(absolute, ec);
    if (!ec && size < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
    char piece[1 << 16];
    for (std::streamsize n; (n = in.rdbuf()->sgetn(piece, sizeof piece)) > 0;)
      bytes.append(piece, static_cast<std::size_t>(n));
  }
  if (!in && !in.eof()) {
    rc = CAA_E_BAD_FILE;
    why = "cannot read " + absolute;
    return nullptr;
  }
  auto doc = std::make_unique<Caa_doc>();
  reset_store(*doc, "");
  // The kernel parts the load's checks receive, kept for the bodies (not
  // when the load scales the bodies' texts: the parts are of the old ones).
  Caa_load_receipts receipts;
  if (load_file_bytes(bytes, doc->store, absolute, why) != 0) {
    rc = CAA_E_BAD_FILE;
    return nullptr;
  }
  if (text_version(std::string_view(bytes).substr(sizeof signature)) < metres_version) receipts.drop();
  if (caa_spec_cyclic(doc->store)) {
    rc = CAA_E_BAD_FILE;
    why = absolute + ": a feature is its own father";
    return nullptr;
  }
  doc->scale = caa_scale_of(doc->store);
  if (holds_itself(*doc)) {
    rc = CAA_E_BAD_FILE;
    why = absolute + ": a reference holds itself";
    return nullptr;
  }
  doc->type = doc->store.settings["type"].text;
  doc->storage = absolute;
  doc->read_only = read_only;
  doc->id = s->next_document++;
  Caa_doc* made = doc.get();
  s->documents[made->id] = std::move(doc);
  receipts.give_to(*made);
  opening.push_back(absolute);
  resolve_links(*made, opening);
  opening.pop_back();
  if (!caa_material_check_open(*made, std::string_view(bytes).substr(sizeof signature), why)) {
    // Nothing stays loaded: the document and those opened for it go.
    rc = CAA_E_BAD_FILE;
    why = absolute + ": " + why;
    for (auto it = s->documents.lower_bound(made->id); it != s->documents.end();) {
      caa_release_kernel_bodies(*it->second);
      it = s->erase_document(it);
    }
    return nullptr;
  }
  return made;
}

// The document's text as saved into the folder; false when a linked
// document was never saved.
bool document_text(Caa_doc& doc, const fs::path& folder, std::string& text, std::string& why) {
  for (auto& [tag, link] : doc.links) {
    std::string target = link.absolute;
    if (link.document != 0) {
      const auto d = session()->documents.find(link.document);
      if (d != session()->documents.end()) target = d->second->storage;
      if (target.empty()) {
        why = "a linked document was never saved";
        return false;
      }
    }
    std::string relative = fs::path(target).lexically_relative(folder).string();
    if (relative.empty()) relative = target;
    const Store_object* o = store_find(doc.store, tag);
    if (o->properties[li_path].text != relative) {
      Store_object changed = *o;
      changed.properties[li_path].text = relative;
      store_replace(doc.store, tag, std::move(changed));
    }
  }
  // Cells of replaced bodies are dead: the document keeps the living ones,
  // so that its text opens again.
  if (caa_tps_dead_cells(doc.store)) caa_tps_drop_dead_cells(doc.store);
  // The store's text, with room for more, takes the signature before it
  // in place.
  text = store_save_text(doc.store);
  text.insert(0, signature, sizeof signature);
  return true;
}

// A part's visualisation written as a CGR file (the part itself stays as
// it is: its file, its state).
HRESULT save_visualisation(Caa_doc& doc, const CATUnicodeString& path, const char* routine) {
  const std::string target = absolute_path(path.utf8());
  for (const auto& [id, other] : session()->documents)
    if (other->storage == target) return caa_fail(CAA_E_LOCKED, routine, "an open document is " + target);
  std::string text;
  if (const HRESULT rc = caa_vis_part_cgr_text(doc, text); FAILED(rc)) return rc;
  if (os_output_write_whole(target.c_str(), text.data(), text.size()) != OS_OK)
    return caa_fail(CAA_E_WRITE, routine, "cannot write " + target);
  return S_OK;
}

}  // namespace

HRESULT CATDocumentServices::New(const char* type, CATDocument*& document) {
  static const char* const routine = "CATDocumentServices::New";
  document = nullptr;
  if (!type) return caa_fail(E_INVALIDARG, routine, "a null type");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  Caa_session* s = session();
  if (!s) return caa_fail(CAA_E_NO_SESSION, routine, "no session is open");
  std::string t = type;
  if (t.rfind("CAT", 0) != 0) t = "CAT" + t;
  if (t != "CATPart" && t != "CATProduct" && t != "CATShape" && t != "CATDrawing" && t != "CATMaterial")
    return caa_fail(E_INVALIDARG, routine, std::string("no document type ") + type);
  auto doc = std::make_unique<Caa_doc>();
  doc->type = t;
  char identifier[64];
  std::snprintf(identifier, sizeof identifier, "%s%d", t.c_str() + 3, ++s->new_count);
  reset_store(*doc, identifier);
  if (t != "CATDrawing" && t != "CATMaterial" && store_insert(doc->store, product_object(identifier, true)) == 0)
    return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  doc->id = s->next_document++;
  Caa_doc* made = doc.get();
  s->documents[made->id] = std::move(doc);
  document = new_document_handle(*made);
  if (t == "CATPart") {
    if (const HRESULT rc = caa_construction_new_part(*document); FAILED(rc)) {
      document->Release();
      document = nullptr;
      s->erase_document(made->id);
      return rc;
    }
  }
  return S_OK;
}

HRESULT CATDocumentServices::Open(const CATUnicodeString& path, CATDocument*& document, CATBoolean read_only) {
  static const char* const routine = "CATDocumentServices::Open";
  document = nullptr;
  if (path.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty path");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  if (!session()) return caa_fail(CAA_E_NO_SESSION, routine, "no session is open");
  const std::string absolute = absolute_path(path.utf8());
  // The file's document is one for the session: one open for changes (a
  // document saved there, say) cannot be given again as read only.
  if (read_only)
    for (const auto& [id, open] : session()->documents)
      if (open->storage == absolute && !open->read_only)
        return caa_fail(CAA_E_LOCKED, routine, "the document of " + absolute + " is open for changes");
  std::vector<std::string> opening;
  HRESULT rc = S_OK;
  std::string why;
  Caa_doc* doc = open_document(absolute, read_only != 0, opening, rc, why);
  if (!doc) return caa_fail(rc, routine, why);
  document = new_document_handle(*doc);
  return S_OK;
}

HRESULT CATDocumentServices::OpenDocument(const CATUnicodeString& path, CATDocument*& document, CATBoolean read_only) {
  return Open(path, document, read_only);
}

HRESULT CATDocumentServices::SaveAs(CATDocument& document, const CATUnicodeString& path, const char* format) {
  static const char* const routine = "CATDocumentServices::SaveAs";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(&document, routine, doc); FAILED(rc)) return rc;
  if (path.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty path");
  const std::string asked = format ? format : "";
  if (asked == "cgr" && doc->type == "CATPart") return save_visualisation(*doc, path, routine);
  if (doc->type == "CATDrawing" &&
      (asked == "pdf" || asked == "dxf" || asked == "cgm" || asked == "tif" || asked == "gl2"))
    return caa_drafting_save(*doc, absolute_path(path.utf8()), asked, routine);
  if (asked == "3dxml" && (doc->type == "CATPart" || doc->type == "CATProduct")) {
    const std::string target = absolute_path(path.utf8());
    for (const auto& [id, other] : session()->documents)
      if (other->storage == target) return caa_fail(CAA_E_LOCKED, routine, "an open document is " + target);
    return caa_vis_save_3dxml(*doc, target, routine);
  }
  if (!asked.empty() && doc->type != asked && doc->type != "CAT" + asked)
    return caa_fail(CAA_E_FORMAT, routine, "the layer cannot write the format " + asked);
  const std::string target = absolute_path(path.utf8());
  if (doc->read_only && target == doc->storage) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  for (const auto& [id, other] : session()->documents)
    if (other.get() != doc && other->storage == target)
      return caa_fail(CAA_E_LOCKED, routine, "another open document is " + target);
  const Store_property saved_by = doc->store.settings["saved_by"];
  doc->store.settings["saved_by"] = store_text_property(saved_by_text);
  std::string text, why;
  if (!document_text(*doc, fs::path(target).parent_path(), text, why)) {
    doc->store.settings["saved_by"] = saved_by;
    return caa_fail(E_FAIL, routine, why);
  }
  if (os_output_write_whole(target.c_str(), text.data(), text.size()) != OS_OK) {
    doc->store.settings["saved_by"] = saved_by;
    return caa_fail(CAA_E_WRITE, routine, "cannot write " + target);
  }
  for (auto& [tag, link] : doc->links)
    if (link.document != 0) link.absolute = session()->documents[link.document]->storage;
  doc->storage = target;
  doc->read_only = false;
  return S_OK;
}

HRESULT CATDocumentServices::Remove(CATDocument& document) {
  static const char* const routine = "CATDocumentServices::Remove";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(&document, routine, doc); FAILED(rc)) return rc;
  if (doc->locks > 0) return caa_fail(CAA_E_LOCKED, routine, "the document is locked");
  // A material catalogue goes even when documents link to it: their
  // material links become broken.
  const bool catalogue = doc->type == "CATMaterial";
  for (const auto& [id, other] : session()->documents)
    for (const auto& [tag, link] : other->links)
      if (other.get() != doc && link.document == doc->id && !catalogue)
        return caa_fail(CAA_E_LOCKED, routine, "another open document names this one");
  for (auto& [id, other] : session()->documents)
    for (auto& [tag, link] : other->links)
      if (link.document == doc->id) link.document = 0;
  caa_release_kernel_bodies(*doc);
  session()->erase_document(doc->id);
  return S_OK;
}

HRESULT CATDocumentServices::GetDocumentLastSaveVersion(CATDocument& document, CATUnicodeString& version) {
  static const char* const routine = "CATDocumentServices::GetDocumentLastSaveVersion";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(&document, routine, doc); FAILED(rc)) return rc;
  const std::string& text = doc->store.settings["saved_by"].text;
  if (text.empty()) return caa_fail(E_FAIL, routine, "the document was never saved");
  version = CATUnicodeString::from_utf8(text);
  return S_OK;
}

HRESULT CATLockDocument(CATDocument& document) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(&document, "CATLockDocument", doc); FAILED(rc)) return rc;
  ++doc->locks;
  return S_OK;
}

HRESULT CATUnLockDocument(CATDocument& document) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(&document, "CATUnLockDocument", doc); FAILED(rc)) return rc;
  if (doc->locks == 0) return caa_fail(E_FAIL, "CATUnLockDocument", "the document is not locked");
  --doc->locks;
  return S_OK;
}

HRESULT caa_document_text(CATDocument& document, std::string& text) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(&document, "caa_document_text", doc); FAILED(rc)) return rc;
  std::string why;
  const fs::path folder = doc->storage.empty() ? fs::current_path() : fs::path(doc->storage).parent_path();
  if (!document_text(*doc, folder, text, why)) return caa_fail(E_FAIL, "caa_document_text", why);
  return S_OK;
}

namespace {

// The document of a space-analysis handle, or the failure.
HRESULT space_document(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc) {
  const HRESULT rc = document_of(h, routine, doc);
  if (FAILED(rc)) return rc;
  return doc ? S_OK : caa_fail(CAA_E_DEAD, routine, "the document is gone");
}

}  // namespace

HRESULT CATISpaEnvironment::Init() {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = space_document(this, "CATISpaEnvironment::Init", doc); FAILED(rc)) return rc;
  doc->space_analysis = true;
  return S_OK;
}

HRESULT CATISpaEnvironment::End() {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = space_document(this, "CATISpaEnvironment::End", doc); FAILED(rc)) return rc;
  doc->space_analysis = false;
  return S_OK;
}

CATBoolean CATISpaEnvironment::IsStarted() {
  Caa_doc* doc = nullptr;
  return SUCCEEDED(space_document(this, "CATISpaEnvironment::IsStarted", doc)) && doc->space_analysis ? TRUE_CAA
                                                                                                      : FALSE_CAA;
}

// ---------------------------------------------------------------- product trees

namespace {

// The node a handle stands for, or null.
const Store_object* tree_node_of(const CATBaseUnknown& h) {
  if (h.ref().kind != caa_kind_product || FAILED(h.check())) return nullptr;
  const Caa_doc* doc = caa_find_document(h.ref());
  const Store_object* o = doc ? store_find(doc->store, h.ref().tag) : nullptr;
  return o && o->type == caa_tree_node ? o : nullptr;
}

}  // namespace

HRESULT caa_add_product_tree_node(CATIProduct* product, const CATUnicodeString& class_name,
                                  const CATListValCATUnicodeString& texts) {
  static const char* const routine = "caa_add_product_tree_node";
  if (!product) return caa_fail(E_INVALIDARG, routine, "a null product");
  if (class_name.utf8().empty()) return caa_fail(E_INVALIDARG, routine, "an empty class name");
  Product ref;
  if (const HRESULT rc = reference_of_handle(product, routine, ref); FAILED(rc)) return rc;
  if (ref.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  std::string joined;
  for (int k = 1; k <= texts.Size(); ++k) joined += texts[k].utf8() + '\n';
  Store_object o;
  o.type = caa_tree_node;
  o.properties = {store_ints_property({ref.tag}, Store_kind::links), store_text_property(class_name.utf8()),
                  store_text_property(joined)};
  store_insert(ref.doc->store, std::move(o));
  return S_OK;
}

std::string caa_class_name(const CATBaseUnknown* object) {
  if (!object || FAILED(object->check())) return {};
  if (const Store_object* node = tree_node_of(*object)) return node->properties[tn_class].text;
  const Caa_ref& r = object->ref();
  if (r.kind == caa_kind_product) return "CATIAsmNavigateStruct";
  if (r.kind == caa_kind_feature) {
    const Caa_doc* doc = caa_find_document(r);
    const Store_object* o = doc ? store_find(doc->store, r.tag) : nullptr;
    if (o && o->type == caa_feature) return o->properties[fe_type].text;
  }
  return object->InterfaceName();
}

CATListValCATBaseUnknown_var* caa_product_tree_children(const CATBaseUnknown& object) {
  if (object.ref().kind != caa_kind_product || FAILED(object.check())) return nullptr;
  auto* list = new CATListValCATBaseUnknown_var;
  if (tree_node_of(object)) return list;
  Product self, ref;
  if (FAILED(product_of(&object, "CATINavigateObject::GetChildren", self)) || !reference_of(self, ref)) return list;
  const CATMathTransformation placement = object.ref().placement.get() * position_of(self);
  list_children(ref, placement, "CATBaseUnknown", false, *list, 0);
  for (int n : owned(ref.doc->store, ref.tag, caa_tree_node)) {
    Product node{ref.doc, n, store_find(ref.doc->store, n)};
    list->Append(CATBaseUnknown_var::adopt(caa_make_handle(product_ref(node, placement), "CATBaseUnknown")));
  }
  return list;
}

CATListValCATUnicodeString* caa_product_tree_texts(const CATBaseUnknown& object) {
  if (object.ref().kind != caa_kind_product || FAILED(object.check())) return nullptr;
  auto* list = new CATListValCATUnicodeString;
  if (const Store_object* node = tree_node_of(object)) {
    const std::string& texts = node->properties[tn_texts].text;
    for (std::size_t at = 0; at < texts.size();) {
      const std::size_t feed = texts.find('\n', at);
      list->Append(CATUnicodeString::from_utf8(texts.substr(at, feed - at)));
      at = feed + 1;
    }
    return list;
  }
  Product self, ref;
  if (SUCCEEDED(product_of(&object, "CATINavigateObject::GetIdentificators", self)) && reference_of(self, ref))
    list->Append(CATUnicodeString::from_utf8(ref.object->properties[pr_part_number].text));
  return list;
}
