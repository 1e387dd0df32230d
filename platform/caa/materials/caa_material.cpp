// Material catalogues and applied materials of the CATIA V5 layer, and
// their objects in the document's text form (caa_document.cpp), version 4:
//
//   <tag> family t:<name>                          a family of a catalogue
//   <tag> material l1 <family, or 0 for a copy> t:<label> t:<comment>
//   <tag> material_name l1 <material> t:<name>     the material's list of names
//   <tag> material_analysis l1 <material> t:<MATERIAL_ISOTROPIC|MATERIAL_ORTHOTROPIC>
//   <tag> material_value l1 <analysis> t:<SAM name> r1 <value> t:
//         (a variant: r1 and an empty text for a real, r0 and the text
//         for a text; the SAM values hold reals)
//   <tag> material_display l1 <material>
//         r36 <preview size> <ambient coefficient> <ambient red green blue>
//             <diffuse coefficient> <red green blue> <specular coefficient>
//             <specular exponent> <red green blue> <transparency coefficient>
//             <red green blue> <refraction> <reflectivity> <orientation>
//             <position u> <position v> <scale u> <scale v> <amplitude>
//             <perturbation> <vein amplitude> <gain> <joint height>
//             <joint width> <offset> <tile height> <tile width>
//             <reflection height> <reflection length>
//         r.. <the 3D texture colours, red green blue each>
//         i8 <adaptive coefficient> <texture type> <flip u> <flip v>
//            <repeat u> <repeat v> <complexity> <reflection mode>
//         t:<image name>
//   <tag> material_applied l1 <support: a part or body feature, a product>
//         i1 <1 a link, 0 a copy> l1 <the link to the catalogue, or 0>
//         i1 <the material's tag in the catalogue, or 0> l1 <the copy, or 0>
//         t:<label> r12 <coefficients>
//
// Families, a family's materials and a material's names are in tag order.
// The catalogue of a link is a link object of the document (its path
// relative to the document's folder and an empty part number).  A load
// refuses a value out of its range or of the wrong kind, and an open
// refuses a document with two analysis or display materials for one
// material, two values of one name, two materials on one support, a family
// outside a catalogue, a material of a catalogue without a family, a
// catalogue with applied materials, or a link to no material of its
// catalogue (the reason names the line).
#include "platform/caa/materials/caa_material.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/materials/caa_material_objects.h"
#include "platform/store/store_properties.h"

namespace {

// Names are compared exactly, so upper and lower case count. SAMDensity is the one name that also
// stands in the orthotropic list; the other four are refused for an orthotropic material.
const char* const isotropic_names[] = {"SAMDensity", "SAMThermalExpansion", "SAMYoungModulus", "SAMPoissonRatio",
                                       "SAMShearModulus"};
// The names that carry a direction have it as a suffix, so a plain SAMYoungModulus is not in this
// list while SAMYoungModulus_11 is. A name missing here is refused by SetValue and GetValue and by
// the validation of a stored value.
const char* const orthotropic_names[] = {
    "SAMDensity",          "SAMYoungModulus_11",          "SAMYoungModulus_22",          "SAMPoissonRatio_12",
    "SAMShearModulus_12",  "SAMShearModulus_1Z",          "SAMShearModulus_2Z",          "SAMTensileStressLimit_X",
    "SAMTensileStressLimit_Y", "SAMCompressiveStressLimit_X", "SAMCompressiveStressLimit_Y", "SAMThermalExpansion_X",
    "SAMThermalExpansion_Y"};

// These two texts are the ones value_of_type branches on. A new analysis type has to be added in
// both functions, otherwise it could be created but would take no value.
bool known_analysis_type(const std::string& type) {
  return type == "MATERIAL_ISOTROPIC" || type == "MATERIAL_ORTHOTROPIC";
}

// Tells whether a value name belongs to an analysis type. The comparison is std::string against a
// C string, so it compares the characters and not the pointers.
bool value_of_type(const std::string& type, const std::string& name) {
  if (type == "MATERIAL_ISOTROPIC")
    return std::any_of(std::begin(isotropic_names), std::end(isotropic_names), [&](const char* n) { return name == n; });
  if (type == "MATERIAL_ORTHOTROPIC")
    return std::any_of(std::begin(orthotropic_names), std::end(orthotropic_names),
                       [&](const char* n) { return name == n; });
  // An unknown type has no values at all, so a name is refused instead of being looked up in a
  // default list.
  return false;
}

// Relies on the material object types being consecutive enumerators from caa_family to
// caa_material_applied. A new material type has to fall inside that range, or caa_material_check
// reports its handles dead and caa_material_check_open skips its objects.
bool is_material_type(int type) { return type >= caa_family && type <= caa_material_applied; }

// The feature types that carry a material.
bool support_feature_type(const std::string& type) {
  return type == "Part" || type == "MechanicalTool" || type == "HybridBody";
}

// Builds the reference that a handle of this layer carries. The session's generation goes in
// beside the document and tag, and material_on later compares it; without a session it is 0. Tag 0
// is not an object of the store but stands for the document's material manager.
Caa_ref material_ref(const Caa_doc& doc, int tag) {
  Caa_ref r;
  r.kind = caa_kind_material;
  r.session = caa_state().session ? caa_state().session->generation : 0;
  r.document = doc.id;
  r.tag = tag;
  return r;
}

// Makes a new handle of interface T on an object of the document. It is a raw pointer that the
// callers pass out through their result argument, so they fill that argument last, once nothing
// can fail any more.
template <class T>
T* handle(const Caa_doc& doc, int tag) {
  return new T(material_ref(doc, tag), T::interface_name());
}

// Gives null for an id of 0, for a document that is no longer in the session and when there is no
// session. target_of turns that null into a broken link, so callers must test the result. The
// session keeps ownership of the document.
Caa_doc* document_of_id(int id) {
  Caa_session* s = caa_state().session.get();
  if (!s || id == 0) return nullptr;
  const auto it = s->documents.find(id);
  return it == s->documents.end() ? nullptr : it->second.get();
}

// Collects the objects of one type in the whole store. The sort gives the tag order that the
// indexes of family_at count in, whatever order the store's container is walked in.
std::vector<int> tags_of_type(const Store& store, int type) {
  std::vector<int> tags;
  for (const auto& [tag, o] : store.objects)
    if (o.type == type) tags.push_back(tag);
  std::sort(tags.begin(), tags.end());
  return tags;
}

// For kinds an owner has at most one of: analysis, display and applied material. Returns the
// lowest tag, or 0 for none, which works because 0 is never used as an object's tag here.
int first_owned(const Store& store, int owner, int type) {
  const std::vector<int> tags = caa_material_owned(store, owner, type);
  return tags.empty() ? 0 : tags.front();
}

// ---------------------------------------------------------------- supports

struct Support {
  // The document is borrowed from the session. Both fields are filled by support_of, and only when
  // it returns S_OK.
  Caa_doc* doc = nullptr;
  int tag = 0;
};

// Checks the kind of the handle as well as the type of the stored object: a feature must be one of
// the support feature types, and a product may be a product or an instance. A reference whose
// document or object is gone gives false.
bool is_support(const Caa_ref& ref, const Store_object** found = nullptr) {
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  // Set before the tests below, so the caller gets the object, or null, even when the answer is
  // false. After a true answer it is never null.
  if (found) *found = o;
  if (!o) return false;
  if (ref.kind == caa_kind_feature) return o->type == caa_feature && support_feature_type(o->properties[fe_type].text);
  return ref.kind == caa_kind_product && (o->type == caa_product || o->type == caa_instance);
}

// Common entry check of the calls that take a support. A dead handle is reported before a wrong
// kind, and the fault check comes last, so it is reached only by a call that would otherwise go
// on.
HRESULT support_of(const CATBaseUnknown* h, const char* routine, Support& s) {
  if (const HRESULT rc = h->check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  if (!is_support(h->ref())) return caa_fail(CAA_E_FOREIGN, routine, "not a part, body or product");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  // Cannot be null at this point, because is_support has just found the same document and an
  // object in it.
  s.doc = caa_find_document(h->ref());
  s.tag = h->ref().tag;
  return S_OK;
}

// The support is the first property of an applied material, so the ownership lookup works for
// supports too. Returns 0 when nothing is applied.
int applied_of(const Store& store, int support) { return first_owned(store, support, caa_material_applied); }

// Where an applied material leads: its material's document and tag (doc
// null for a broken link).
struct Target {
  Caa_doc* doc = nullptr;
  int tag = 0;
};

// Resolves an applied material to the place its material is stored. A copy lies in the same
// document as the support; a link goes from the link object's tag to the state in doc.links, from
// there to the open catalogue, and then to the material's tag in that catalogue.
Target target_of(Caa_doc& doc, const Store_object& applied) {
  const auto& p = applied.properties;
  // A copy needs no search: validation ties mode 0 to an existing material of this document, and
  // drop_unused keeps a copy while an applied material uses it.
  if (p[ap_mode].ints[0] == 0) return {&doc, p[ap_copy].ints[0]};
  const auto it = doc.links.find(p[ap_link].ints[0]);
  if (it == doc.links.end()) return {};
  Caa_doc* catalogue = document_of_id(it->second.document);
  const int tag = p[ap_target].ints[0];
  if (!catalogue) return {};
  // The tag belongs to the catalogue's own store, where the material may have been erased since it
  // was applied. Finding no object, or one of another type, counts as a broken link too, so
  // callers can use a non-null result without testing the object again.
  const Store_object* m = store_find(catalogue->store, tag);
  if (!m || m->type != caa_material) return {};
  return {catalogue, tag};
}

// ---------------------------------------------------------------- copies

void erase_material(Store& store, int material) {
  // Erases from the leaves up: values, then their analysis material, then names and display
  // material, and the material last. Each loop walks a list of tags made beforehand, so erasing
  // does not disturb it. The caller has to make sure that no applied material still uses the
  // material.
  if (const int a = first_owned(store, material, caa_material_analysis)) {
    for (int v : caa_material_owned(store, a, caa_material_value)) store_erase(store, v);
    store_erase(store, a);
  }
  for (int n : caa_material_owned(store, material, caa_material_name)) store_erase(store, n);
  for (int d : caa_material_owned(store, material, caa_material_display)) store_erase(store, d);
  store_erase(store, material);
}

// Inserts a copy of an object with its owner link replaced: the new tag,
// or 0 when the tags are used up.
int insert_owned_copy(Store& store, const Store_object& source, int owner) {
  // The object is copied before the insert because the source may lie in the very store that is
  // about to change, as when a material is copied within one document. The first property is the
  // owner link in each type copied here.
  Store_object o = source;
  o.properties[0].ints = {owner};
  return store_insert(store, std::move(o));
}

// A copy of a material (its names, analysis and display material) in the
// store, of no family: its tag, or 0 (nothing left of it) when the tags
// are used up.
int copy_material(const Store& from, int material, Store& to) {
  // The owner 0 means no family, which validation demands of a copy that an applied material uses.
  // The source must exist, as the result of store_find is used without a test.
  const int made = insert_owned_copy(to, *store_find(from, material), 0);
  if (made == 0) return 0;
  // Once an insert fails this stays false, and the short circuit in the loops below stops further
  // inserts. The partly made copy is then removed in one place at the end.
  bool whole = true;
  for (int n : caa_material_owned(from, material, caa_material_name))
    whole = whole && insert_owned_copy(to, *store_find(from, n), made) != 0;
  for (int d : caa_material_owned(from, material, caa_material_display))
    whole = whole && insert_owned_copy(to, *store_find(from, d), made) != 0;
  if (const int a = first_owned(from, material, caa_material_analysis)) {
    // The copied analysis material has to exist before its values, because its new tag becomes
    // their owner. If an earlier insert failed, no insert is tried and 0 carries the failure on.
    const int analysis = whole ? insert_owned_copy(to, *store_find(from, a), made) : 0;
    whole = analysis != 0;
    for (int v : caa_material_owned(from, a, caa_material_value))
      whole = whole && insert_owned_copy(to, *store_find(from, v), analysis) != 0;
  }
  if (!whole) {
    // Removes the pieces already inserted, which the ownership lookup finds under the new
    // material's tag. The target store is left without a half copied material.
    erase_material(to, made);
    return 0;
  }
  return made;
}

// Drops a copy no applied material uses any more, and a link to a
// catalogue nothing uses.
void drop_unused(Caa_doc& doc, const Store_object& old) {
  // Takes the applied material as it was before its replacement, and must be called after the
  // store has been changed. Called earlier, the old object would still count as a user and nothing
  // would be dropped.
  const auto& p = old.properties;
  if (p[ap_mode].ints[0] == 0) {
    const int copy = p[ap_copy].ints[0];
    if (!store_find(doc.store, copy)) return;
    bool used = false;
    // The copy's own names, analysis and display material are users as well, since they link to
    // it. Only users that are applied materials keep it alive, so the type test is needed.
    for (int user : store_users(doc.store, copy)) used = used || store_find(doc.store, user)->type == caa_material_applied;
    if (!used) erase_material(doc.store, copy);
    return;
  }
  const int link = p[ap_link].ints[0];
  // Here a user of any type keeps the link. If a support is given another material of the same
  // catalogue, the link already has its new user and stays.
  if (store_find(doc.store, link) && store_users(doc.store, link).empty()) {
    // The link object in the store and its state in doc.links go together. Both are keyed by the
    // same tag, so a state left behind could answer for an object that no longer exists.
    store_erase(doc.store, link);
    doc.links.erase(link);
  }
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

std::vector<int> caa_material_owned(const Store& store, int owner, int type) {
  // Finds children through the store's users of the owner, then keeps those of the wanted type
  // whose first property is the owner. The second test matters: an object can link to the owner
  // through another property, as an applied material does to its copy.
  std::vector<int> tags;
  for (int user : store_users(store, owner)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == type && !o->properties[0].ints.empty() && o->properties[0].ints[0] == owner) tags.push_back(user);
  }
  // Tag order gives names and materials a fixed sequence, and the 1-based indexes of material_at
  // count in it. The unique step keeps a tag once even if an object is named several times as a
  // user.
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

HRESULT caa_material_object_of(const CATBaseUnknown* h, const char* routine, int type, bool change,
                               Caa_material_object& found) {
  // Common entry check of the calls on material objects: the handle, then the object's type, then
  // write access if change is set. Anything other than S_OK from the first step is handed back as
  // it is, and found is filled only on success.
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); rc != S_OK) return rc;
  // A handle of another kind is treated like a missing object, so its tag is never looked up as a
  // material's.
  const Store_object* o = h->ref().kind == caa_kind_material ? store_find(doc->store, h->ref().tag) : nullptr;
  if (!o || o->type != type) return caa_fail(CAA_E_FOREIGN, routine, "an object of another kind");
  if (change && doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  // The object points into the store and is const. The setters therefore copy it, change the copy
  // and hand it to store_replace, and do not use this pointer after a change to the store.
  found = {doc, h->ref().tag, o};
  return S_OK;
}

// ---------------------------------------------------------------- layer hooks

bool caa_material_answers(const Caa_ref& ref, const std::string& n) {
  // Decides which interface names a reference can be asked for, from its kind and the type of the
  // stored object. One object may answer to two names, for example a material to
  // CATIMaterialFeature and CATIAMaterial.
  switch (ref.kind) {
    case caa_kind_document: {
      const Caa_doc* doc = caa_find_document(ref);
      return doc && doc->type == "CATMaterial" && (n == "CATIMaterialDocument" || n == "CATIMaterialLibrary");
    }
    case caa_kind_feature: {
      const Store_object* o = nullptr;
      // The object comes back through the second argument and is needed for the next line: a body
      // feature takes a material but does not answer to CATIAPart, only a Part does.
      if (!is_support(ref, &o)) return false;
      return n == "CATIMaterialSupport" || (n == "CATIAPart" && o->properties[fe_type].text == "Part");
    }
    case caa_kind_product:
      return (n == "CATIMaterialSupport" || n == "CATIAProduct") && is_support(ref);
    case caa_kind_material: {
      // The manager has no object in the store, so it must be recognised before the lookup below,
      // which is meant for real tags.
      if (ref.tag == 0) return n == "CATIAMaterialManager";
      const Caa_doc* doc = caa_find_document(ref);
      const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
      if (!o) return false;
      switch (o->type) {
        case caa_family: return n == "CATIMaterialFamily";
        case caa_material: return n == "CATIMaterialFeature" || n == "CATIAMaterial";
        case caa_material_analysis: return n == "CATIAnalysisMaterial";
        case caa_material_display: return n == "CATIDisplayMaterial";
        case caa_material_applied: return n == "CATIMaterialLink";
        default: return false;
      }
    }
    default:
      return false;
  }
}

// The name alone picks the class; whether the reference supports that interface is not tested here
// but answered by caa_material_answers. An unknown name gives null. A new interface needs an entry
// in both functions.
CATBaseUnknown* caa_material_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIMaterialDocument") return new CATIMaterialDocument(ref, "CATIMaterialDocument");
  if (n == "CATIMaterialLibrary") return new CATIMaterialLibrary(ref, "CATIMaterialLibrary");
  if (n == "CATIMaterialFamily") return new CATIMaterialFamily(ref, "CATIMaterialFamily");
  if (n == "CATIMaterialFeature") return new CATIMaterialFeature(ref, "CATIMaterialFeature");
  if (n == "CATIAMaterial") return new CATIAMaterial(ref, "CATIAMaterial");
  if (n == "CATIAnalysisMaterial") return new CATIAnalysisMaterial(ref, "CATIAnalysisMaterial");
  if (n == "CATIDisplayMaterial") return new CATIDisplayMaterial(ref, "CATIDisplayMaterial");
  if (n == "CATIMaterialLink") return new CATIMaterialLink(ref, "CATIMaterialLink");
  if (n == "CATIMaterialSupport") return new CATIMaterialSupport(ref, "CATIMaterialSupport");
  if (n == "CATIAMaterialManager") return new CATIAMaterialManager(ref, "CATIAMaterialManager");
  if (n == "CATIAPart") return new CATIAPart(ref, "CATIAPart");
  if (n == "CATIAProduct") return new CATIAProduct(ref, "CATIAProduct");
  return nullptr;
}

// Tells whether a handle of this layer is still alive. For tag 0, the manager, an open document is
// enough. For other tags the object must exist and still be of a material type, so a tag that now
// holds some other kind of object counts as dead.
HRESULT caa_material_check(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return CAA_E_DEAD;
  if (ref.tag == 0) return S_OK;
  const Store_object* o = store_find(doc->store, ref.tag);
  return o && is_material_type(o->type) ? S_OK : CAA_E_DEAD;
}

// Checks one object against the store: 0 accepts it, -1 refuses it. Rules that compare several
// objects, or reach into another document, are left to caa_material_check_open.
int caa_material_validate(const Store& store, const Store_object& o) {
  auto type_of = [&](int tag) {
    const Store_object* t = store_find(store, tag);
    // A missing object gives -1, which equals no type asked for below, so a link to nothing fails
    // in the same test as a link to the wrong type.
    return t ? t->type : -1;
  };
  // Guards each ints[0] that follows. The tests are joined so that a property with no number, or
  // with several, is refused before its first element is read.
  auto one = [](const Store_property& p) { return p.ints.size() == 1; };
  const auto& p = o.properties;
  switch (o.type) {
    case caa_family:
      return p[fa_name].text.empty() ? -1 : 0;
    case caa_material:
      // Family 0 passes here because a copy has none. That a catalogue's materials do need a
      // family depends on the document's type, which is not known at this point.
      if (!one(p[ma_family]) || (p[ma_family].ints[0] != 0 && type_of(p[ma_family].ints[0]) != caa_family)) return -1;
      return p[ma_label].text.empty() ? -1 : 0;
    case caa_material_name:
      if (!one(p[mn_material]) || type_of(p[mn_material].ints[0]) != caa_material) return -1;
      return p[mn_name].text.empty() ? -1 : 0;
    case caa_material_analysis:
      if (!one(p[an_material]) || type_of(p[an_material].ints[0]) != caa_material) return -1;
      return known_analysis_type(p[an_type].text) ? 0 : -1;
    case caa_material_value: {
      if (!one(p[mv_analysis]) || type_of(p[mv_analysis].ints[0]) != caa_material_analysis) return -1;
      // The owner was just found to be an analysis material, so its type can be read. The type
      // decides which names are allowed: SAMPoissonRatio_12 under MATERIAL_ISOTROPIC is refused,
      // under MATERIAL_ORTHOTROPIC it passes.
      const std::string& type = store_find(store, p[mv_analysis].ints[0])->properties[an_type].text;
      if (!value_of_type(type, p[mv_name].text)) return -1;
      // A SAM value is a real.
      return p[mv_real].reals.size() == 1 && std::isfinite(p[mv_real].reals[0]) && p[mv_text].text.empty() ? 0 : -1;
    }
    case caa_material_display:
      // The owner link is checked here, the numbers of the display material by the function called
      // next.
      if (!one(p[di_material]) || type_of(p[di_material].ints[0]) != caa_material) return -1;
      return caa_material_display_validate(o);
    case caa_material_applied: {
      if (!one(p[ap_support]) || !one(p[ap_mode]) || !one(p[ap_link]) || !one(p[ap_target]) || !one(p[ap_copy]))
        return -1;
      // The support may be a feature, a product or an instance, the same types is_support accepts
      // for a handle. The two tests have to stay in step, or an applied material could be made
      // that a later load refuses.
      const Store_object* s = store_find(store, p[ap_support].ints[0]);
      const bool feature = s && s->type == caa_feature && support_feature_type(s->properties[fe_type].text);
      if (!feature && !(s && (s->type == caa_product || s->type == caa_instance))) return -1;
      const int mode = p[ap_mode].ints[0];
      if (mode == 1) {
        // A link needs a link object and a positive target tag, and no copy. Whether that tag
        // names a material cannot be seen here, because it belongs to the catalogue's store.
        if (type_of(p[ap_link].ints[0]) != caa_link || p[ap_target].ints[0] <= 0 || p[ap_copy].ints[0] != 0) return -1;
      } else if (mode == 0) {
        const Store_object* copy = store_find(store, p[ap_copy].ints[0]);
        // A copy is the reverse: no link, no target, and a material of this store without a
        // family. The family test stops an applied material from using a catalogue's own material
        // as its copy.
        if (p[ap_link].ints[0] != 0 || p[ap_target].ints[0] != 0 || !copy || copy->type != caa_material ||
            copy->properties[ma_family].ints[0] != 0)
          return -1;
      } else {
        return -1;
      }
      // The label must be there because it is what GetLabel returns for a broken link. Exactly 12
      // coefficients are needed, since GetTransformation hands the bare array on without its
      // length.
      if (p[ap_label].text.empty() || p[ap_coef].reals.size() != 12) return -1;
      for (double v : p[ap_coef].reals)
        if (!std::isfinite(v)) return -1;
      return 0;
    }
    default:
      return -1;
  }
}

namespace {

// "line N" of the object's line in the document's text.
std::string line_of(std::string_view text, int tag) {
  // The space after the number keeps tags apart that begin alike: for tag 12 the key "12 " does
  // not match a line that starts with "120 ".
  const std::string key = std::to_string(tag) + " ";
  std::size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    // A last line without a line break makes find return npos, and the minimum turns that into the
    // end of the text. The next start then lies past the end and the loop stops.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.substr(at, end - at).compare(0, key.size(), key) == 0) return "line " + std::to_string(line);
    at = end + 1;
  }
  return "line ?";
}

}  // namespace

bool caa_material_check_open(const Caa_doc& doc, std::string_view text, std::string& why) {
  // Checks the rules between objects once the whole document is in the store. It reads ints[0] and
  // the texts without testing them, so the objects must have passed caa_material_validate first.
  const Store& store = doc.store;
  const bool catalogue = doc.type == "CATMaterial";
  // Fills in the reason and returns false, so a case can refuse in a single statement. The reason
  // is left untouched when the document is accepted.
  auto refuse = [&](int tag, const std::string& what) {
    why = line_of(text, tag) + ": " + what;
    return false;
  };
  // Each set holds the owners already seen: supports, and materials with an analysis or display
  // material. An insert that finds its key present means a second one. Values are keyed by
  // analysis and name together, so two analysis materials may both have a SAMDensity.
  std::set<int> supported, analysed, displayed;
  std::set<std::pair<int, std::string>> valued;
  std::vector<int> tags;
  for (const auto& [tag, o] : store.objects)
    if (is_material_type(o.type)) tags.push_back(tag);
  // With the tags in order, the object refused for a duplicate is the one with the higher tag, and
  // the same document gives the same reason each time.
  std::sort(tags.begin(), tags.end());
  for (int tag : tags) {
    const Store_object& o = *store_find(store, tag);
    const auto& p = o.properties;
    switch (o.type) {
      case caa_family:
        if (!catalogue) return refuse(tag, "a family outside a material catalogue");
        break;
      case caa_material:
        // Outside a catalogue a material without a family is a normal copy, so this applies to
        // catalogues only.
        if (catalogue && p[ma_family].ints[0] == 0) return refuse(tag, "a material of the catalogue without a family");
        break;
      case caa_material_analysis:
        if (!analysed.insert(p[an_material].ints[0]).second) return refuse(tag, "a second analysis material");
        break;
      case caa_material_display:
        if (!displayed.insert(p[di_material].ints[0]).second) return refuse(tag, "a second display material");
        break;
      case caa_material_value:
        if (!valued.emplace(p[mv_analysis].ints[0], p[mv_name].text).second) return refuse(tag, "a value given twice");
        break;
      case caa_material_applied: {
        if (catalogue) return refuse(tag, "an applied material in a material catalogue");
        // GetAppliedMaterial and ApplyMaterialOnSupport take the first applied material of a
        // support, so a second one would never be seen.
        if (!supported.insert(p[ap_support].ints[0]).second) return refuse(tag, "a second material on one support");
        // A copy is finished here, as its material was checked within this store. What follows
        // needs the linked catalogue.
        if (p[ap_mode].ints[0] != 1) break;
        const auto it = doc.links.find(p[ap_link].ints[0]);
        const Caa_doc* linked = it == doc.links.end() ? nullptr : document_of_id(it->second.document);
        if (!linked) break;  // a broken link
        // The target can be checked only while the catalogue is open. A catalogue that could not
        // be found does not stop the open; an open one that lacks the material does.
        const Store_object* m = store_find(linked->store, p[ap_target].ints[0]);
        if (linked->type != "CATMaterial" || !m || m->type != caa_material)
          return refuse(tag, "a link to no material of its catalogue");
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// ---------------------------------------------------------------- variants

HRESULT CATVariant::GetReal(double& value) const {
  // There is no conversion between kinds: a text variant fails here even if its text reads as a
  // number. The argument keeps its old value on failure.
  if (kind_ != CATVariantReal) return E_FAIL;
  value = real_;
  return S_OK;
}

// The counterpart of GetReal, with the same rule: a variant of another kind fails and leaves the
// argument alone.
HRESULT CATVariant::GetText(CATUnicodeString& text) const {
  if (kind_ != CATVariantText) return E_FAIL;
  text = text_;
  return S_OK;
}

// ---------------------------------------------------------------- catalogues

namespace {

// Common entry check of the calls on a catalogue. The read only test comes last and only for calls
// that change something, so reading works in a locked catalogue.
HRESULT catalogue_of(const CATBaseUnknown* h, const char* routine, bool change, Caa_doc*& doc) {
  if (const HRESULT rc = caa_open_call(h, routine, doc, "the document is gone"); rc != S_OK) return rc;
  // A handle on something inside a catalogue also leads to that document, but it is not the
  // document itself. Clearing the pointer sends it to the same refusal as a document of another
  // type.
  if (h->ref().kind != caa_kind_document) doc = nullptr;
  if (!doc || doc->type != "CATMaterial") return caa_fail(CAA_E_FOREIGN, routine, "not a material catalogue");
  if (change && doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the catalogue is read only");
  return S_OK;
}

// Indexes start at 1 and follow the tags. With families at tags 4, 9 and 15, index 2 gives tag 9,
// while 0 and 4 are refused. An index is a position and not an identity, so it can shift when
// families change.
HRESULT family_at(Caa_doc& doc, int index, const char* routine, int& tag) {
  const std::vector<int> families = tags_of_type(doc.store, caa_family);
  if (index < 1 || index > static_cast<int>(families.size()))
    return caa_fail(E_INVALIDARG, routine, "no family at index " + std::to_string(index));
  tag = families[static_cast<std::size_t>(index - 1)];
  return S_OK;
}

// Works like family_at, but counts only the materials whose family link is the given tag. An empty
// family refuses every index.
HRESULT material_at(Caa_doc& doc, int family, int index, const char* routine, int& tag) {
  const std::vector<int> materials = caa_material_owned(doc.store, family, caa_material);
  if (index < 1 || index > static_cast<int>(materials.size()))
    return caa_fail(E_INVALIDARG, routine, "no material at index " + std::to_string(index));
  tag = materials[static_cast<std::size_t>(index - 1)];
  return S_OK;
}

HRESULT family_count(const CATBaseUnknown* h, const char* routine, int& count) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = catalogue_of(h, routine, false, doc); FAILED(rc)) return rc;
  count = static_cast<int>(tags_of_type(doc->store, caa_family).size());
  return S_OK;
}

HRESULT get_family(const CATBaseUnknown* h, const char* routine, int index, CATIMaterialFamily*& family) {
  // The result is cleared before the first check, so it is null after any failure. The other calls
  // that hand out a handle keep the same rule.
  family = nullptr;
  Caa_doc* doc = nullptr;
  int tag = 0;
  if (const HRESULT rc = catalogue_of(h, routine, false, doc); FAILED(rc)) return rc;
  if (const HRESULT rc = family_at(*doc, index, routine, tag); FAILED(rc)) return rc;
  family = handle<CATIMaterialFamily>(*doc, tag);
  return S_OK;
}

}  // namespace

HRESULT CATIMaterialLibrary::GetFamilyCount(int& count) {
  return family_count(this, "CATIMaterialLibrary::GetFamilyCount", count);
}

HRESULT CATIMaterialLibrary::GetFamily(int index, CATIMaterialFamily*& family) {
  return get_family(this, "CATIMaterialLibrary::GetFamily", index, family);
}

HRESULT CATIMaterialLibrary::CreateFamily(const CATUnicodeString& name, CATIMaterialFamily*& family) {
  static const char* const routine = "CATIMaterialLibrary::CreateFamily";
  family = nullptr;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = catalogue_of(this, routine, true, doc); FAILED(rc)) return rc;
  // Validation refuses a family without a name, so an empty one is stopped here, before it can get
  // into the store.
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  Store_object o;
  o.type = caa_family;
  // The properties are found by position, so their order has to match the index constants such as
  // fa_name. The same holds wherever an object is put together in this layer.
  o.properties = {store_text_property(name.utf8())};
  const int tag = store_insert(doc->store, std::move(o));
  if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  family = handle<CATIMaterialFamily>(*doc, tag);
  return S_OK;
}

HRESULT CATIMaterialDocument::GetMaterialLibrary(CATIMaterialLibrary*& library) {
  static const char* const routine = "CATIMaterialDocument::GetMaterialLibrary";
  library = nullptr;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = catalogue_of(this, routine, false, doc); FAILED(rc)) return rc;
  // The library is the same document seen through another interface, so the reference is reused
  // and no object is made. The cast depends on the factory answering this name with exactly that
  // class.
  library = static_cast<CATIMaterialLibrary*>(caa_make_handle(ref(), "CATIMaterialLibrary"));
  return S_OK;
}

HRESULT CATIMaterialDocument::GetStorageName(CATUnicodeString& name) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = catalogue_of(this, "CATIMaterialDocument::GetStorageName", false, doc); FAILED(rc)) return rc;
  // Gives the document's storage path as it is. It is empty for a catalogue that was never saved,
  // a state in which ApplyMaterialOnSupport refuses to make links to it.
  name = CATUnicodeString::from_utf8(doc->storage);
  return S_OK;
}

HRESULT CATIMaterialDocument::GetFamilyCount(int& count) {
  return family_count(this, "CATIMaterialDocument::GetFamilyCount", count);
}

HRESULT CATIMaterialDocument::GetFamily(int index, CATIMaterialFamily*& family) {
  return get_family(this, "CATIMaterialDocument::GetFamily", index, family);
}

HRESULT CATIMaterialDocument::GetMaterial(int family, int index, CATIMaterialFeature*& material) {
  static const char* const routine = "CATIMaterialDocument::GetMaterial";
  material = nullptr;
  Caa_doc* doc = nullptr;
  int f = 0, tag = 0;
  if (const HRESULT rc = catalogue_of(this, routine, false, doc); FAILED(rc)) return rc;
  // The family index is turned into a tag first, because the material index counts only within
  // that family. Both start at 1, so family 2 with index 1 is the first material of the second
  // family.
  if (const HRESULT rc = family_at(*doc, family, routine, f); FAILED(rc)) return rc;
  if (const HRESULT rc = material_at(*doc, f, index, routine, tag); FAILED(rc)) return rc;
  material = handle<CATIMaterialFeature>(*doc, tag);
  return S_OK;
}

// ---------------------------------------------------------------- families

HRESULT CATIMaterialFamily::GetName(CATUnicodeString& name) {
  Caa_material_object f;
  if (const HRESULT rc = caa_material_object_of(this, "CATIMaterialFamily::GetName", caa_family, false, f); FAILED(rc))
    return rc;
  name = CATUnicodeString::from_utf8(f.object->properties[fa_name].text);
  return S_OK;
}

HRESULT CATIMaterialFamily::GetMaterialCount(int& count) {
  Caa_material_object f;
  if (const HRESULT rc = caa_material_object_of(this, "CATIMaterialFamily::GetMaterialCount", caa_family, false, f);
      FAILED(rc))
    return rc;
  // Counts the same list that GetMaterial indexes, so 1 up to this count are the valid indexes
  // until the family changes.
  count = static_cast<int>(caa_material_owned(f.doc->store, f.tag, caa_material).size());
  return S_OK;
}

HRESULT CATIMaterialFamily::GetMaterial(int index, CATIMaterialFeature*& material) {
  static const char* const routine = "CATIMaterialFamily::GetMaterial";
  material = nullptr;
  Caa_material_object f;
  int tag = 0;
  if (const HRESULT rc = caa_material_object_of(this, routine, caa_family, false, f); FAILED(rc)) return rc;
  if (const HRESULT rc = material_at(*f.doc, f.tag, index, routine, tag); FAILED(rc)) return rc;
  material = handle<CATIMaterialFeature>(*f.doc, tag);
  return S_OK;
}

HRESULT CATIMaterialFamily::CreateMaterial(const CATUnicodeString& label, CATIMaterialFeature*& material) {
  static const char* const routine = "CATIMaterialFamily::CreateMaterial";
  material = nullptr;
  Caa_material_object f;
  if (const HRESULT rc = caa_material_object_of(this, routine, caa_family, true, f); FAILED(rc)) return rc;
  if (label.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty label");
  Store_object o;
  o.type = caa_material;
  // The family's tag is stored as a link, not as a plain number. That makes the material a user of
  // the family, and caa_material_owned finds it through exactly that. The comment starts out
  // empty.
  o.properties = {store_ints_property({f.tag}, Store_kind::links), store_text_property(label.utf8()),
                  store_text_property("")};
  const int tag = store_insert(f.doc->store, std::move(o));
  if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  material = handle<CATIMaterialFeature>(*f.doc, tag);
  return S_OK;
}

// ---------------------------------------------------------------- materials

namespace {

HRESULT material_of(const CATBaseUnknown* h, const char* routine, bool change, Caa_material_object& m) {
  return caa_material_object_of(h, routine, caa_material, change, m);
}

HRESULT set_material_text(CATBaseUnknown* h, const char* routine, int index, const CATUnicodeString& text) {
  Caa_material_object m;
  if (const HRESULT rc = material_of(h, routine, true, m); FAILED(rc)) return rc;
  // A changed copy replaces the object under its old tag, so handles on the material and links to
  // it remain valid.
  Store_object o = *m.object;
  o.properties[static_cast<std::size_t>(index)].text = text.utf8();
  store_replace(m.doc->store, m.tag, std::move(o));
  return S_OK;
}

}  // namespace

HRESULT CATIMaterialFeature::GetLabel(CATUnicodeString& label) {
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, "CATIMaterialFeature::GetLabel", false, m); FAILED(rc)) return rc;
  label = CATUnicodeString::from_utf8(m.object->properties[ma_label].text);
  return S_OK;
}

HRESULT CATIMaterialFeature::SetLabel(const CATUnicodeString& label) {
  // The label is tested before the handle, so an empty label gives E_INVALIDARG even on a dead
  // handle. Unlike a label, a comment may be set to an empty text.
  if (label.IsNull()) return caa_fail(E_INVALIDARG, "CATIMaterialFeature::SetLabel", "an empty label");
  return set_material_text(this, "CATIMaterialFeature::SetLabel", ma_label, label);
}

HRESULT CATIMaterialFeature::GetComment(CATUnicodeString& comment) {
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, "CATIMaterialFeature::GetComment", false, m); FAILED(rc)) return rc;
  comment = CATUnicodeString::from_utf8(m.object->properties[ma_comment].text);
  return S_OK;
}

HRESULT CATIMaterialFeature::SetComment(const CATUnicodeString& comment) {
  return set_material_text(this, "CATIMaterialFeature::SetComment", ma_comment, comment);
}

HRESULT CATIMaterialFeature::GetFamily(CATIMaterialFamily*& family) {
  family = nullptr;
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, "CATIMaterialFeature::GetFamily", false, m); FAILED(rc)) return rc;
  const int f = m.object->properties[ma_family].ints[0];
  // A copy applied to a support has no family. S_FALSE is a success code, so a caller that tests
  // only for failure must still expect a null family.
  if (f == 0) return S_FALSE;
  family = handle<CATIMaterialFamily>(*m.doc, f);
  return S_OK;
}

HRESULT CATIMaterialFeature::GetNames(CATListValCATUnicodeString& names) {
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, "CATIMaterialFeature::GetNames", false, m); FAILED(rc)) return rc;
  // The list is emptied only after the check, so a failed call leaves the caller's list as it was.
  names.RemoveAll();
  for (int n : caa_material_owned(m.doc->store, m.tag, caa_material_name))
    names.Append(CATUnicodeString::from_utf8(store_find(m.doc->store, n)->properties[mn_name].text));
  return S_OK;
}

HRESULT CATIMaterialFeature::SetNames(const CATListValCATUnicodeString& names) {
  static const char* const routine = "CATIMaterialFeature::SetNames";
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, routine, true, m); FAILED(rc)) return rc;
  // The list counts from 1. The names are tested before anything is erased, so an empty one among
  // them leaves the old names in place.
  for (int i = 1; i <= names.Size(); ++i)
    if (names[i].IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  // The old names are replaced as a whole and not merged, so an empty list clears them. Names
  // given twice are stored twice.
  for (int n : caa_material_owned(m.doc->store, m.tag, caa_material_name)) store_erase(m.doc->store, n);
  for (int i = 1; i <= names.Size(); ++i) {
    Store_object o;
    o.type = caa_material_name;
    o.properties = {store_ints_property({m.tag}, Store_kind::links), store_text_property(names[i].utf8())};
    if (store_insert(m.doc->store, std::move(o)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  }
  return S_OK;
}

HRESULT CATIMaterialFeature::GetObjectOfName(const CATUnicodeString& name, CATBaseUnknown*& object) {
  static const char* const routine = "CATIMaterialFeature::GetObjectOfName";
  object = nullptr;
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, routine, false, m); FAILED(rc)) return rc;
  // The name has to be in the material's list first. A material that has an analysis material but
  // does not list "Analysis" gives CAA_E_NOT_FOUND here, although GetAnalysisMaterial would return
  // it.
  bool listed = false;
  for (int n : caa_material_owned(m.doc->store, m.tag, caa_material_name))
    listed = listed || store_find(m.doc->store, n)->properties[mn_name].text == name.utf8();
  if (!listed) return caa_fail(CAA_E_NOT_FOUND, routine, "no name " + name.utf8() + " in the material's list");
  int tag = 0;
  if (name.utf8() == "Analysis") tag = first_owned(m.doc->store, m.tag, caa_material_analysis);
  if (name.utf8() == "Rendering") tag = first_owned(m.doc->store, m.tag, caa_material_display);
  // Reached for a listed name that leads to no object: either a name other than the two above, or
  // one whose analysis or display material does not exist.
  if (tag == 0) return S_FALSE;
  object = name.utf8() == "Analysis" ? static_cast<CATBaseUnknown*>(handle<CATIAnalysisMaterial>(*m.doc, tag))
                                     : static_cast<CATBaseUnknown*>(handle<CATIDisplayMaterial>(*m.doc, tag));
  return S_OK;
}

namespace {

// Asks for the existence of an owned object without making a handle, so there is nothing for the
// caller to release.
HRESULT has_part(const CATBaseUnknown* h, const char* routine, int type, CATBoolean& has) {
  Caa_material_object m;
  if (const HRESULT rc = material_of(h, routine, false, m); FAILED(rc)) return rc;
  has = first_owned(m.doc->store, m.tag, type) != 0 ? TRUE_CAA : FALSE_CAA;
  return S_OK;
}

// Shared by the analysis and display getters; T must be the interface that fits the object type
// passed in. A material without that part gives S_FALSE and null, not an error.
template <class T>
HRESULT get_part(const CATBaseUnknown* h, const char* routine, int type, T*& out) {
  out = nullptr;
  Caa_material_object m;
  if (const HRESULT rc = material_of(h, routine, false, m); FAILED(rc)) return rc;
  const int tag = first_owned(m.doc->store, m.tag, type);
  if (tag == 0) return S_FALSE;
  out = handle<T>(*m.doc, tag);
  return S_OK;
}

}  // namespace

HRESULT CATIMaterialFeature::HasAnalysisMaterial(CATBoolean& has) {
  return has_part(this, "CATIMaterialFeature::HasAnalysisMaterial", caa_material_analysis, has);
}

HRESULT CATIMaterialFeature::GetAnalysisMaterial(CATIAnalysisMaterial*& analysis) {
  return get_part(this, "CATIMaterialFeature::GetAnalysisMaterial", caa_material_analysis, analysis);
}

HRESULT CATIMaterialFeature::HasDisplayMaterial(CATBoolean& has) {
  return has_part(this, "CATIMaterialFeature::HasDisplayMaterial", caa_material_display, has);
}

HRESULT CATIMaterialFeature::GetDisplayMaterial(CATIDisplayMaterial*& display) {
  return get_part(this, "CATIMaterialFeature::GetDisplayMaterial", caa_material_display, display);
}

HRESULT CATIMaterialFeature::CreateAnalysisMaterial(const CATUnicodeString& type, CATIAnalysisMaterial*& analysis) {
  static const char* const routine = "CATIMaterialFeature::CreateAnalysisMaterial";
  analysis = nullptr;
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, routine, true, m); FAILED(rc)) return rc;
  if (!known_analysis_type(type.utf8())) return caa_fail(E_INVALIDARG, routine, "no analysis type " + type.utf8());
  // One analysis material per material: a second would be hidden from first_owned and would make
  // the document unreadable, since an open refuses it. The new one starts with no values, so
  // GetValue fails until SetValue is called.
  if (first_owned(m.doc->store, m.tag, caa_material_analysis) != 0)
    return caa_fail(E_FAIL, routine, "the material has an analysis material");
  Store_object o;
  o.type = caa_material_analysis;
  o.properties = {store_ints_property({m.tag}, Store_kind::links), store_text_property(type.utf8())};
  const int tag = store_insert(m.doc->store, std::move(o));
  if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  analysis = handle<CATIAnalysisMaterial>(*m.doc, tag);
  return S_OK;
}

HRESULT CATIMaterialFeature::CreateDisplayMaterial(CATIDisplayMaterial*& display) {
  static const char* const routine = "CATIMaterialFeature::CreateDisplayMaterial";
  display = nullptr;
  Caa_material_object m;
  if (const HRESULT rc = material_of(this, routine, true, m); FAILED(rc)) return rc;
  if (first_owned(m.doc->store, m.tag, caa_material_display) != 0)
    return caa_fail(E_FAIL, routine, "the material has a display material");
  // The object comes ready made from caa_material_new_display with this material as its owner. As
  // with analysis, a second one is refused beforehand.
  const int tag = store_insert(m.doc->store, caa_material_new_display(m.tag));
  if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  display = handle<CATIDisplayMaterial>(*m.doc, tag);
  return S_OK;
}

// ---------------------------------------------------------------- analysis

HRESULT CATIAnalysisMaterial::GetType(CATUnicodeString& type) {
  Caa_material_object a;
  if (const HRESULT rc = caa_material_object_of(this, "CATIAnalysisMaterial::GetType", caa_material_analysis, false, a);
      FAILED(rc))
    return rc;
  type = CATUnicodeString::from_utf8(a.object->properties[an_type].text);
  return S_OK;
}

HRESULT CATIAnalysisMaterial::GetValue(const CATUnicodeString& name, CATVariant& value) {
  static const char* const routine = "CATIAnalysisMaterial::GetValue";
  Caa_material_object a;
  if (const HRESULT rc = caa_material_object_of(this, routine, caa_material_analysis, false, a); FAILED(rc)) return rc;
  // Two cases are kept apart: a name the type does not know gives E_INVALIDARG, while a known name
  // that has no value yet gives CAA_E_NOT_FOUND at the end.
  if (!value_of_type(a.object->properties[an_type].text, name.utf8()))
    return caa_fail(E_INVALIDARG, routine, "no value " + name.utf8() + " in the material's type");
  for (int v : caa_material_owned(a.doc->store, a.tag, caa_material_value)) {
    const auto& p = store_find(a.doc->store, v)->properties;
    if (p[mv_name].text != name.utf8()) continue;
    // The presence of a real decides the kind of the variant; the text is used only when there is
    // none.
    value = p[mv_real].reals.empty() ? CATVariant(CATUnicodeString::from_utf8(p[mv_text].text))
                                     : CATVariant(p[mv_real].reals[0]);
    return S_OK;
  }
  return caa_fail(CAA_E_NOT_FOUND, routine, "the value " + name.utf8() + " is not set");
}

HRESULT CATIAnalysisMaterial::SetValue(const CATUnicodeString& name, const CATVariant& value) {
  static const char* const routine = "CATIAnalysisMaterial::SetValue";
  Caa_material_object a;
  if (const HRESULT rc = caa_material_object_of(this, routine, caa_material_analysis, true, a); FAILED(rc)) return rc;
  if (!value_of_type(a.object->properties[an_type].text, name.utf8()))
    return caa_fail(E_INVALIDARG, routine, "no value " + name.utf8() + " in the material's type");
  double real = 0;
  // GetReal fails for a text variant, and the finite test then stops NaN and infinity. Validation
  // has the same rule, so a value accepted here can be loaded again.
  if (FAILED(value.GetReal(real)) || !std::isfinite(real))
    return caa_fail(E_INVALIDARG, routine, "the value " + name.utf8() + " takes a finite real");
  // A value that exists is changed under its own tag. Inserting another would give two values of
  // one name, which an open refuses.
  for (int v : caa_material_owned(a.doc->store, a.tag, caa_material_value)) {
    Store_object o = *store_find(a.doc->store, v);
    if (o.properties[mv_name].text != name.utf8()) continue;
    o.properties[mv_real].reals = {real};
    store_replace(a.doc->store, v, std::move(o));
    return S_OK;
  }
  Store_object o;
  o.type = caa_material_value;
  // The empty text at the end goes with the real: a stored value must have exactly one real and no
  // text.
  o.properties = {store_ints_property({a.tag}, Store_kind::links), store_text_property(name.utf8()),
                  store_reals_property({real}), store_text_property("")};
  if (store_insert(a.doc->store, std::move(o)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

// ---------------------------------------------------------------- applied materials

namespace {

HRESULT link_of(const CATBaseUnknown* h, const char* routine, bool change, Caa_material_object& l) {
  return caa_material_object_of(h, routine, caa_material_applied, change, l);
}

}  // namespace

HRESULT CATIMaterialLink::GetLinkMode(int& mode) {
  Caa_material_object l;
  if (const HRESULT rc = link_of(this, "CATIMaterialLink::GetLinkMode", false, l); FAILED(rc)) return rc;
  mode = l.object->properties[ap_mode].ints[0];
  return S_OK;
}

int CATIMaterialLink::IsBrokenLink() {
  Caa_material_object l;
  // A failed handle check also returns 0, so 0 does not prove that the handle is alive. A copy is
  // never broken, because it lies in the support's own document.
  if (FAILED(link_of(this, "CATIMaterialLink::IsBrokenLink", false, l))) return 0;
  return target_of(*l.doc, *l.object).doc ? 0 : 1;
}

HRESULT CATIMaterialLink::GetLabel(CATUnicodeString& label) {
  Caa_material_object l;
  if (const HRESULT rc = link_of(this, "CATIMaterialLink::GetLabel", false, l); FAILED(rc)) return rc;
  const Target t = target_of(*l.doc, *l.object);
  // The material's present label is preferred, with the one stored at the time of applying as a
  // fallback. If "Steel" is renamed "Iron" in the catalogue, this gives "Iron" while the catalogue
  // is open and "Steel" when the link is broken.
  label = CATUnicodeString::from_utf8(t.doc ? store_find(t.doc->store, t.tag)->properties[ma_label].text
                                            : l.object->properties[ap_label].text);
  return S_OK;
}

HRESULT CATIMaterialLink::GetTransformation(CATMathTransformation& transformation) {
  Caa_material_object l;
  if (const HRESULT rc = link_of(this, "CATIMaterialLink::GetTransformation", false, l); FAILED(rc)) return rc;
  // Passes a bare pointer to the 12 reals, the number that validation requires.
  transformation.SetCoef(l.object->properties[ap_coef].reals.data());
  return S_OK;
}

HRESULT CATIMaterialLink::SetTransformation(const CATMathTransformation& transformation) {
  Caa_material_object l;
  if (const HRESULT rc = link_of(this, "CATIMaterialLink::SetTransformation", true, l); FAILED(rc)) return rc;
  double coef[12];
  transformation.GetCoefficients(coef);
  Store_object o = *l.object;
  // Only the coefficients change; the support, the link and the stored label are carried over from
  // the copied object.
  o.properties[ap_coef].reals.assign(coef, coef + 12);
  store_replace(l.doc->store, l.tag, std::move(o));
  return S_OK;
}

HRESULT CATIMaterialLink::GetMaterialFeature(CATIMaterialFeature*& material) {
  material = nullptr;
  Caa_material_object l;
  if (const HRESULT rc = link_of(this, "CATIMaterialLink::GetMaterialFeature", false, l); FAILED(rc)) return rc;
  const Target t = target_of(*l.doc, *l.object);
  if (!t.doc) return S_FALSE;
  // For a link the handle belongs to the catalogue's document, not the support's. A change made
  // through it alters the catalogue's material itself; for a copy it stays within this document.
  material = handle<CATIMaterialFeature>(*t.doc, t.tag);
  return S_OK;
}

HRESULT CATIMaterialSupport::GetAppliedMaterial(CATIMaterialLink*& link) {
  link = nullptr;
  Support s;
  if (const HRESULT rc = support_of(this, "CATIMaterialSupport::GetAppliedMaterial", s); FAILED(rc)) return rc;
  const int tag = applied_of(s.doc->store, s.tag);
  // A support without a material is a normal state, so it gives S_FALSE and a null link, not a
  // failure.
  if (tag == 0) return S_FALSE;
  link = handle<CATIMaterialLink>(*s.doc, tag);
  return S_OK;
}

int ApplyMaterialOnSupport(CATBaseUnknown* material, CATBaseUnknown* support, int link) {
  static const char* const routine = "ApplyMaterialOnSupport";
  // Returns 0 on success and otherwise the failure code as an int. The arguments, both objects and
  // write access are checked before the support's document is changed.
  if (!material || !support) return caa_fail(E_INVALIDARG, routine, "a null material or support");
  if (link != 0 && link != 1) return caa_fail(E_INVALIDARG, routine, "a link flag other than 0 and 1");
  if (const HRESULT rc = material->check(); FAILED(rc)) return caa_fail(rc, routine, "the material is gone");
  Support s;
  if (const HRESULT rc = support_of(support, routine, s); FAILED(rc)) return rc;
  Caa_doc* from = caa_find_document(material->ref());
  // The object is looked up only for a handle of the material kind; others end as null and are
  // refused with the type test. The manager is refused too, since tag 0 names no material.
  const Store_object* m = material->ref().kind == caa_kind_material ? store_find(from->store, material->ref().tag) : nullptr;
  if (!m || m->type != caa_material) return caa_fail(CAA_E_FOREIGN, routine, "not a material");
  if (s.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the support's document is read only");
  Store_object applied;
  applied.type = caa_material_applied;
  // The order is support, mode, link, target, copy, label, coefficients. The target is a plain
  // number and not a link, because its tag belongs to the catalogue's store and would mean another
  // object here. The coefficients start as the identity: a unit matrix and no shift.
  applied.properties = {store_ints_property({s.tag}, Store_kind::links), store_ints_property({link}),
                        store_ints_property({0}, Store_kind::links), store_ints_property({0}),
                        store_ints_property({0}, Store_kind::links), store_text_property(m->properties[ma_label].text),
                        store_reals_property({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})};
  if (link == 1) {
    if (from->type != "CATMaterial") return caa_fail(CAA_E_FOREIGN, routine, "a material of no catalogue");
    // The link object stores the catalogue's path, so a catalogue without one could not be found
    // again.
    if (from->storage.empty()) return caa_fail(E_FAIL, routine, "the catalogue was never saved");
    int tag = 0;
    // A link that already leads to this catalogue is used again, so applying ten of its materials
    // does not make ten link objects. The comparison is by document id and not by path.
    for (const auto& [t, state] : s.doc->links)
      if (state.document == from->id) tag = t;
    if (tag == 0) {
      Store_object o;
      o.type = caa_link;
      o.properties = {store_text_property(from->storage), store_text_property("")};
      tag = store_insert(s.doc->store, std::move(o));
      if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
      // Enters the open catalogue at once, so target_of can follow the new link without the
      // document being loaded again.
      s.doc->links[tag] = {from->storage, from->id, 0};
    }
    applied.properties[ap_link].ints = {tag};
    applied.properties[ap_target].ints = {material->ref().tag};
  } else {
    // The new copy is made before the old material is dropped below. This order lets a support be
    // given the very copy it already carries, which would otherwise be erased before it was read.
    const int copy = copy_material(from->store, material->ref().tag, s.doc->store);
    if (copy == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
    applied.properties[ap_copy].ints = {copy};
  }
  // A support keeps at most one applied material. Replacing it under the old tag keeps handles on
  // it valid, but its transformation goes back to the identity.
  if (const int old = applied_of(s.doc->store, s.tag)) {
    // A full copy, because the replacement overwrites the object, and drop_unused needs its former
    // link or copy afterwards.
    const Store_object before = *store_find(s.doc->store, old);
    store_replace(s.doc->store, old, std::move(applied));
    drop_unused(*s.doc, before);
  } else if (store_insert(s.doc->store, std::move(applied)) == 0) {
    return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  }
  return 0;
}

// ---------------------------------------------------------------- managers

namespace {

HRESULT manager_item(const CATBaseUnknown* h, const char* routine, const CATBSTR& name, CATBaseUnknown*& item) {
  item = nullptr;
  Support s;
  if (const HRESULT rc = support_of(h, routine, s); FAILED(rc)) return rc;
  // This is the one item a part or product offers here, matched exactly. The support is checked
  // first, so a dead or foreign handle is reported before an unknown name.
  if (name.utf8() != "CATMatManagerVBExt") return caa_fail(CAA_E_NOT_FOUND, routine, "no item " + name.utf8());
  // The manager gets the support's document and tag 0. It is tied to the document and not to the
  // support it was asked from, so it can serve the document's other parts and products.
  item = handle<CATIAMaterialManager>(*s.doc, 0);
  return S_OK;
}

HRESULT material_on(const CATBaseUnknown* manager, const char* routine, const CATBaseUnknown* support,
                    CATIAMaterial*& material) {
  material = nullptr;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(manager, routine, doc, "the manager is gone"); rc != S_OK) return rc;
  if (!support) return caa_fail(E_INVALIDARG, routine, "a null part or product");
  Support s;
  if (const HRESULT rc = support_of(support, routine, s); FAILED(rc)) return rc;
  // The manager answers only for its own document. The session is compared as well, so a document
  // id alone is not enough for a match.
  if (support->ref().document != manager->ref().document || support->ref().session != manager->ref().session)
    return caa_fail(CAA_E_FOREIGN, routine, "a part or product of another document");
  const int tag = applied_of(s.doc->store, s.tag);
  // No applied material and a broken link both end in an empty target, so both give S_FALSE and a
  // null material.
  const Target t = tag ? target_of(*s.doc, *store_find(s.doc->store, tag)) : Target();
  if (!t.doc) return S_FALSE;
  material = handle<CATIAMaterial>(*t.doc, t.tag);
  return S_OK;
}

}  // namespace

HRESULT CATIAPart::GetItem(const CATBSTR& name, CATBaseUnknown*& item) {
  return manager_item(this, "CATIAPart::GetItem", name, item);
}

HRESULT CATIAProduct::GetItem(const CATBSTR& name, CATBaseUnknown*& item) {
  return manager_item(this, "CATIAProduct::GetItem", name, item);
}

HRESULT CATIAMaterialManager::GetMaterialOnPart(CATIAPart* part, CATIAMaterial*& material) {
  static const char* const routine = "CATIAMaterialManager::GetMaterialOnPart";
  // A null part is let through on purpose, so that material_on reports it as a null argument after
  // checking the manager. The result is cleared here because this path never reaches the line in
  // material_on that does it.
  if (part && part->ref().kind != caa_kind_feature) {
    material = nullptr;
    return caa_fail(CAA_E_FOREIGN, routine, "not a part");
  }
  return material_on(this, routine, part, material);
}

HRESULT CATIAMaterialManager::GetMaterialOnProduct(CATIAProduct* product, CATIAMaterial*& material) {
  static const char* const routine = "CATIAMaterialManager::GetMaterialOnProduct";
  // The same test as for parts, with the kind turned round, so a part's handle cannot be passed
  // off as a product's.
  if (product && product->ref().kind != caa_kind_product) {
    material = nullptr;
    return caa_fail(CAA_E_FOREIGN, routine, "not a product");
  }
  return material_on(this, routine, product, material);
}

// ---------------------------------------------------------------- the current catalogue

HRESULT GetCurrentMaterialCatalog(CATDocument*& catalog) {
  static const char* const routine = "GetCurrentMaterialCatalog";
  catalog = nullptr;
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  CATUnicodeString path;
  CATSettingRepository* settings = CATSettingRepository::GetRepository("CATMaterialCatalog");
  if (!settings) return caa_fail(E_FAIL, routine, "no material settings");
  // The setting's failure code is passed on as it is, while a path that was read but is empty
  // means no catalogue has been chosen and gives S_FALSE.
  if (const HRESULT rc = settings->ReadSetting("CatalogPath", &path); FAILED(rc)) return rc;
  if (path.IsNull()) return S_FALSE;
  CATDocument* document = nullptr;
  if (const HRESULT rc = CATDocumentServices::Open(path, document); FAILED(rc)) return rc;
  // The path can name any document, so its type is known only after it is open.
  const Caa_doc* doc = caa_find_document(document->ref());
  if (!doc || doc->type != "CATMaterial") {
    // The handle from the open belongs to this function until it is handed over, so it has to be
    // released on this path or it would leak. On success it passes to the caller.
    document->Release();
    return caa_fail(CAA_E_FOREIGN, routine, path.utf8() + " is no material catalogue");
  }
  catalog = document;
  return S_OK;
}
