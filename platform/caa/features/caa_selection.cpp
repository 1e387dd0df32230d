// Selection sets (caa_selection.h), kept in the document's text form
// (version 8): a set is a feature row of type word "SelectionSet" without
// a father, each element one row in the order added:
//   <tag> selection_element l2 <the set's feature> <feature, or 0>
//         i1 <persistent tag of the cell of that feature's result, or of
//         a geometric object of the factory (feature 0), or 0>
#include "platform/caa/features/caa_selection.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/store/store_properties.h"

namespace {

// Stores named selection sets and their elements as rows in a document and serves them through
// factory, set and element handles. An element row links its set and a feature and holds one
// persistent tag, and this pair decides what the element is: feature 12 with tag 0 is the whole
// feature, 12 with 345 a cell of its result, 0 with 345 a geometric object. AddElement and
// AddGeometry reduce their argument to the pair and meet in add_row; the element getters resolve
// the pair again on each call. The hooks decide which interfaces are answered, check element
// handles and validate rows.
constexpr const char* set_type = "SelectionSet";

Caa_ref ref_of(const Caa_doc& doc, int kind, int tag) {
  Caa_ref r;
  r.kind = kind;
  // Without a session the generation is 0. It is stamped into the handle so that AddElement and
  // AddGeometry can refuse objects from a different session.
  r.session = caa_state().session ? caa_state().session->generation : 0;
  r.document = doc.id;
  r.tag = tag;
  return r;
}

// Both the type word and the missing father count: a feature with the word "SelectionSet" under a
// father is not a set. A tag without an object gives false.
bool is_set(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature && o->properties[fe_type].text == set_type &&
         o->properties[fe_father].ints[0] == 0;
}

std::vector<int> sets_of(const Store& store) {
  std::vector<int> sets;
  // Sets have no father whose users could be searched, so the whole store is scanned.
  for (const auto& [tag, o] : store.objects)
    if (is_set(store, tag)) sets.push_back(tag);
  std::sort(sets.begin(), sets.end());  // the order made
  return sets;
}

// The element rows of a set, in the order added.
std::vector<int> elements_of(const Store& store, int set) {
  std::vector<int> rows;
  for (int user : store_users(store, set)) {
    const Store_object* o = store_find(store, user);
    // The set must be the first link of the row; the second link names the selected feature.
    if (o && o->type == caa_selection_element && o->properties[0].ints[0] == set) rows.push_back(user);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// The document of a live handle, or the failure (recorded).
HRESULT document_of(CATBaseUnknown* h, const char* routine, Caa_doc*& doc) {
  if (const HRESULT rc = caa_open_call(h, routine, doc); rc != S_OK) return rc;
  // The null test means that callers may dereference doc once this has succeeded.
  return doc ? S_OK : caa_fail(CAA_E_DEAD, routine, "the document is gone");
}

// Adds the pair of feature and tag unless the set holds it already. The set's handle must have
// been checked by the caller, since doc is used here without a test.
HRESULT add_row(CATISelectionSet* set, int feature, int tag, const char* routine) {
  Caa_doc* doc = caa_find_document(set->ref());
  for (int row : elements_of(doc->store, set->ref().tag)) {
    const Store_object* o = store_find(doc->store, row);
    // Both halves must match for a duplicate: feature 12 as a whole (12, 0) and its cell 345 (12,
    // 345) are two elements, while adding (12, 345) again gives S_FALSE, even in a read only
    // document.
    if (o->properties[0].ints[1] == feature && o->properties[1].ints[0] == tag) return S_FALSE;
  }
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object o;
  o.type = caa_selection_element;
  // The persistent tag goes into a plain integer property, apart from the links, because it does
  // not name an object of the store.
  o.properties = {store_ints_property({set->ref().tag, feature}, Store_kind::links), store_ints_property({tag})};
  return store_insert(doc->store, std::move(o)) != 0 ? S_OK : caa_fail(E_OUTOFMEMORY, routine, "no tags left");
}

// The element's row, or null with the failure recorded.
const Store_object* element_row(CATISelectionSetElement* h, const char* routine, Caa_doc*& doc, HRESULT& rc) {
  rc = document_of(h, routine, doc);
  return SUCCEEDED(rc) ? store_find(doc->store, h->ref().tag) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- hooks

bool caa_selection_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  // The factory belongs to the document itself, so no stored object is looked up, just the
  // document's type.
  if (ref.kind == caa_kind_document) return n == "CATISelectionSetsFactory" && (doc->type == "CATPart" || doc->type == "CATProduct");
  if (ref.kind == caa_kind_feature) return n == "CATISelectionSet" && is_set(doc->store, ref.tag);
  // The kind is enough here; whether the row still exists is the concern of caa_selection_check.
  if (ref.kind == caa_kind_selection) return n == "CATISelectionSetElement";
  return false;
}

// Goes by the name alone, without testing that the reference suits it; a name not known here gives
// null.
CATBaseUnknown* caa_selection_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATISelectionSetsFactory") return new CATISelectionSetsFactory(ref, "CATISelectionSetsFactory");
  if (n == "CATISelectionSet") return new CATISelectionSet(ref, "CATISelectionSet");
  if (n == "CATISelectionSetElement") return new CATISelectionSetElement(ref, "CATISelectionSetElement");
  return nullptr;
}

// An element handle lives as long as its tag names an element row. The type is compared too, so a
// tag that names some other object counts as dead.
HRESULT caa_selection_check(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  return o && o->type == caa_selection_element ? S_OK : CAA_E_DEAD;
}

int caa_selection_validate(const Store& store, const Store_object& o) {
  const std::vector<int>& l = o.properties[0].ints;
  const std::vector<int>& t = o.properties[1].ints;
  // The sizes are tested before anything is indexed. A negative tag is refused because the getters
  // convert it to unsigned when they search for the cell or object.
  if (l.size() != 2 || t.size() != 1 || t[0] < 0 || !is_set(store, l[0])) return -1;
  // Without a feature the tag is all that identifies the element, so (0, 345) passes and (0, 0),
  // which would select nothing, is rejected.
  if (l[1] == 0) return t[0] > 0 ? 0 : -1;
  const Store_object* f = store_find(store, l[1]);
  // A set cannot be an element of a set. The tag beside a feature may be 0 or positive; whether
  // the cell exists is not tested here but found out in GetObject.
  return f && f->type == caa_feature && !is_set(store, l[1]) ? 0 : -1;
}

// ---------------------------------------------------------------- factory

HRESULT CATISelectionSetsFactory::CreateSelectionSet(const CATUnicodeString& name, CATISelectionSet*& set) {
  static const char* const routine = "CATISelectionSetsFactory::CreateSelectionSet";
  set = nullptr;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, routine, doc); FAILED(rc)) return rc;
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  // Names are unique across the document and compared exactly. This precedes the read only test,
  // so a taken name gives E_FAIL in a locked document as well.
  for (int s : sets_of(doc->store))
    if (store_find(doc->store, s)->properties[fe_name].text == name.utf8())
      return caa_fail(E_FAIL, routine, "a selection set named " + name.utf8() + " exists");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object f;
  f.type = caa_feature;
  // The father 0 and the type word are the two things is_set looks for. The name fills both text
  // properties after the type word; the one at fe_name is compared above and returned by GetName.
  f.properties = {store_ints_property({0}, Store_kind::links), store_text_property(set_type),
                  store_text_property(name.utf8()), store_text_property(name.utf8()), store_ints_property({1, 1, 0})};
  const int made = store_insert(doc->store, std::move(f));
  if (made == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  set = static_cast<CATISelectionSet*>(caa_make_handle(ref_of(*doc, caa_kind_feature, made), "CATISelectionSet"));
  return S_OK;
}

HRESULT CATISelectionSetsFactory::ListSelectionSets(CATListValCATBaseUnknown_var& sets) {
  // Cleared before the document is resolved, so a failing call leaves an empty list. A document
  // without sets gives an empty list and S_OK.
  sets.RemoveAll();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, "CATISelectionSetsFactory::ListSelectionSets", doc); FAILED(rc)) return rc;
  for (int s : sets_of(doc->store))
    sets.Append(CATBaseUnknown_var::adopt(caa_make_handle(ref_of(*doc, caa_kind_feature, s), "CATISelectionSet")));
  return S_OK;
}

// ---------------------------------------------------------------- sets

HRESULT CATISelectionSet::GetName(CATUnicodeString& name) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, "CATISelectionSet::GetName", doc); FAILED(rc)) return rc;
  // The row is dereferenced without a null test, which relies on document_of having accepted the
  // handle. On failure the caller's name is left alone.
  name = CATUnicodeString::from_utf8(store_find(doc->store, ref().tag)->properties[fe_name].text);
  return S_OK;
}

HRESULT CATISelectionSet::AddElement(const CATBaseUnknown_var& object) {
  static const char* const routine = "CATISelectionSet::AddElement";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, routine, doc); FAILED(rc)) return rc;
  if (!object) return caa_fail(E_INVALIDARG, routine, "a null object");
  if (const HRESULT rc = object->check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  const Caa_ref& r = object->ref();
  // Rows store bare tags without a document, so an object from elsewhere would be taken for
  // whatever has the same tag here.
  if (r.session != ref().session || r.document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "an object of another document");
  // Tag 0 records the feature as a whole. A selection set is a feature too, but it is held back
  // here and ends at the CAA_E_FOREIGN below.
  if (r.kind == caa_kind_feature && !is_set(doc->store, r.tag)) return add_row(this, r.tag, 0, routine);
  if (r.kind == caa_kind_brep) {
    CATVar<CATIBRepAccess> access{object};
    CATISpecObject_var feature = access ? access->GetFeature() : CATISpecObject_var();
    // A cell needs its feature in the row: with feature 0 the same tag would be read as a
    // geometric object of the factory.
    if (!feature) return caa_fail(CAA_E_FOREIGN, routine, "a cell of no feature's result");
    return add_row(this, feature->ref().tag, static_cast<int>(r.cell_tag), routine);
  }
  return caa_fail(CAA_E_FOREIGN, routine, "neither a feature nor a cell");
}

HRESULT CATISelectionSet::AddGeometry(CATICGMObject* object) {
  static const char* const routine = "CATISelectionSet::AddGeometry";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, routine, doc); FAILED(rc)) return rc;
  if (!object) return caa_fail(E_INVALIDARG, routine, "a null object");
  // A persistent tag of 0 marks an object that is gone. It is tested before ref() is read, and it
  // would also make a row that caa_selection_validate rejects.
  const unsigned int tag = object->GetPersistentTag();
  if (tag == 0) return caa_fail(CAA_E_DEAD, routine, "the object is gone");
  if (object->ref().session != ref().session || object->ref().document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "an object of another document");
  return add_row(this, 0, static_cast<int>(tag), routine);
}

HRESULT CATISelectionSet::GetElements(CATListValCATBaseUnknown_var& elements) {
  elements.RemoveAll();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = document_of(this, "CATISelectionSet::GetElements", doc); FAILED(rc)) return rc;
  // The handles carry the tags of the rows, not of the selected objects, so listing succeeds even
  // when a cell has vanished; GetObject then reports that.
  for (int row : elements_of(doc->store, ref().tag))
    elements.Append(
        CATBaseUnknown_var::adopt(caa_make_handle(ref_of(*doc, caa_kind_selection, row), "CATISelectionSetElement")));
  return S_OK;
}

// ---------------------------------------------------------------- elements

HRESULT CATISelectionSetElement::GetPathElement(CATPathElement*& path) {
  static const char* const routine = "CATISelectionSetElement::GetPathElement";
  path = nullptr;
  Caa_doc* doc = nullptr;
  HRESULT rc = S_OK;
  const Store_object* row = element_row(this, routine, doc, rc);
  if (!row) return rc;
  const int feature = row->properties[0].ints[1];
  // A geometric object has no feature to build a path from, so the answer is S_FALSE with a null
  // path.
  if (feature == 0) return S_FALSE;
  // The path leads to the feature even when the element is one of its cells; the persistent tag is
  // not read here.
  CATBaseUnknown_var object = CATBaseUnknown_var::adopt(caa_make_handle(ref_of(*doc, caa_kind_feature, feature), "CATISpecObject"));
  // Kept apart from path until SetFromRoot succeeds, so a failure frees it and the caller's
  // pointer stays null.
  auto* made = new CATPathElement();
  if (const HRESULT set = made->SetFromRoot(object.get()); FAILED(set)) {
    delete made;
    return caa_fail(set, routine, "the feature is gone");
  }
  path = made;
  return S_OK;
}

HRESULT CATISelectionSetElement::GetObject(CATBaseUnknown_var& object) {
  static const char* const routine = "CATISelectionSetElement::GetObject";
  object = CATBaseUnknown_var();
  Caa_doc* doc = nullptr;
  HRESULT rc = S_OK;
  const Store_object* row = element_row(this, routine, doc, rc);
  if (!row) return rc;
  const int feature = row->properties[0].ints[1];
  const int tag = row->properties[1].ints[0];
  // Elements without a feature are left to GetGeometry, which in turn gives S_FALSE for those that
  // have one.
  if (feature == 0) return S_FALSE;
  CATBaseUnknown_var spec = CATBaseUnknown_var::adopt(caa_make_handle(ref_of(*doc, caa_kind_feature, feature), "CATISpecObject"));
  if (tag == 0) {
    object = spec;
    return S_OK;
  }
  // The cells of the feature's present result are listed again and matched by persistent tag: for
  // (12, 345) the result of feature 12 is searched for the cell tagged 345. The element thus
  // follows the feature as long as that tag survives.
  CATVar<CATIMfGeometryAccess> access{spec};
  CATListValCATBaseUnknown_var breps;
  // Without the interface the list stays empty, the loop does not run and the call ends in
  // CAA_E_DEAD.
  if (access) access->GetBReps(breps, 0);
  // These lists count from 1, so Size() is itself a valid index.
  for (int i = 1; i <= breps.Size(); ++i)
    if (breps[i]->ref().cell_tag == static_cast<unsigned int>(tag)) {
      object = breps[i];
      return S_OK;
    }
  return caa_fail(CAA_E_DEAD, routine, "the feature's result no longer holds the cell " + std::to_string(tag));
}

HRESULT CATISelectionSetElement::GetGeometry(CATICGMObject*& object) {
  static const char* const routine = "CATISelectionSetElement::GetGeometry";
  object = nullptr;
  Caa_doc* doc = nullptr;
  HRESULT rc = S_OK;
  const Store_object* row = element_row(this, routine, doc, rc);
  if (!row) return rc;
  if (row->properties[0].ints[1] != 0) return S_FALSE;
  // The factory belongs to the document, hence the document kind and tag 0 instead of the tag of a
  // stored object.
  CATGeoFactory_var factory =
      CATGeoFactory_var::adopt(static_cast<CATGeoFactory*>(caa_make_handle(ref_of(*doc, caa_kind_document, 0), "CATGeoFactory")));
  // A missing factory and a tag it no longer knows both leave object null and end in the same
  // CAA_E_DEAD.
  object = factory ? factory->FindObjectFromTag(static_cast<unsigned int>(row->properties[1].ints[0])) : nullptr;
  return object ? S_OK : caa_fail(CAA_E_DEAD, routine, "the geometric object is gone");
}
