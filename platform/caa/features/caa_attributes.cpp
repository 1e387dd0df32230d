// Attributes of features and products (caa_attributes.h), kept in the
// document's text form (version 8), one row per attribute in the order
// added:
//   <tag> attribute l1 <feature, product or instance> t:<name>
//         i.. <kind> <list kind or 0> <has a value 0|1> <integer values...>
//         r.. <real values> t:<text value> l.. <spec objects>
#include "platform/caa/features/caa_attributes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/store/store_properties.h"

namespace {

// Slots of a row's properties, in the same order as the list AddAttribute builds, so a change here
// must be made there too. The at_ints slot holds three leading entries (kind, list kind, value
// flag) and any integer values from index 3 on.
enum { at_owner = 0, at_name, at_ints, at_reals, at_text, at_objects };

// Kinds a single attribute may have. tk_none and tk_list are left out, so a list has to pass
// list_element_kind instead; AddAttribute and caa_attributes_validate both depend on this split.
bool single_kind(int k) {
  return k == tk_double || k == tk_boolean || k == tk_octet || k == tk_string || k == tk_specobject ||
         k == tk_external || k == tk_component || k == tk_integer;
}
bool list_element_kind(int k) { return k == tk_double || k == tk_specobject || k == tk_integer; }

// The attribute rows of an object, in the order added.
std::vector<int> rows_of(const Store& store, int owner) {
  std::vector<int> rows;
  // A row that merely holds the object as a value links to it as well, so the owner link is
  // compared. If row 30 belongs to feature 12 and its value is feature 15, it counts as a row of
  // 12 and not of 15.
  for (int user : store_users(store, owner)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_attribute && o->properties[at_owner].ints[0] == owner) rows.push_back(user);
  }
  // The order added is taken from the tags, which relies on later rows having higher ones. Sorting
  // also brings repeats together for unique, so a row is handled once.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// Opens a call for the methods that need the document but no key. A null document becomes
// CAA_E_DEAD, so on S_OK the caller can use doc without a test of its own.
HRESULT live(CATBaseUnknown* h, const char* routine, Caa_doc*& doc) {
  if (const HRESULT rc = caa_open_call(h, routine, doc); rc != S_OK) return rc;
  return doc ? S_OK : caa_fail(CAA_E_DEAD, routine, "the document is gone");
}

// The row of a key of this object, or null.
const Store_object* row_of(CATBaseUnknown* h, const CATISpecAttrKey& key, Caa_doc*& doc) {
  // The key is only a hint: its row is looked up again at each call and must still be an attribute
  // owned by this very object. A key taken from another object therefore gives null, and the name
  // and kinds stored in the key play no part.
  doc = nullptr;
  if (FAILED(h->check()) || key.row == 0) return nullptr;
  doc = caa_find_document(h->ref());
  const Store_object* o = doc ? store_find(doc->store, key.row) : nullptr;
  return o && o->type == caa_attribute && o->properties[at_owner].ints[0] == h->ref().tag ? o : nullptr;
}

// The effective kind of a value set on the key's attribute: its own kind,
// or its elements' for a list.
int value_kind(const Store_object& o) {
  // For example, leading entries 25, 7, 1 (a list of doubles) give 7, and 28, 0, 1 (a single
  // integer) give 28.
  const auto& i = o.properties[at_ints].ints;
  return i[0] == tk_list ? i[1] : i[0];
}

// Sets or appends a value through `change` (which edits the row copy).
template <class Change>
HRESULT set_value(CATBaseUnknown* h, const CATISpecAttrKey& key, int kind, const char* routine, Change change) {
  // Shared path of the setters. The tests run in a fixed order, first the key, then the kind, then
  // the read-only state, so a wrong kind is reported as E_INVALIDARG even in a locked document.
  Caa_doc* doc = nullptr;
  const Store_object* o = row_of(h, key, doc);
  if (!o) return caa_fail(FAILED(h->check()) ? CAA_E_DEAD : E_INVALIDARG, routine, "no attribute of this object");
  const int own = value_kind(*o);
  // The kind has to match exactly, except that an integer may go into a boolean attribute, which
  // has no setter of its own. The integer is stored as given, not reduced to 0 or 1.
  if (own != kind && !(kind == tk_integer && own == tk_boolean))
    return caa_fail(E_INVALIDARG, routine, "a value of another kind");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  // The edit is made on a copy, so when change fails the stored row stays as it was.
  Store_object copy = *o;
  const bool list = copy.properties[at_ints].ints[0] == tk_list;
  if (const HRESULT rc = change(copy, list, *doc); FAILED(rc)) return rc;
  // Marks the value as present. TestAttributeValue and CATIInstance::GetValue go by this flag, not
  // by the contents, so an empty text that was set still counts as a value.
  copy.properties[at_ints].ints[2] = 1;
  store_replace(doc->store, key.row, std::move(copy));
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------- hooks

bool caa_attributes_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  if (!o) return false;
  if (ref.kind == caa_kind_feature) return n == "CATISpecAttrAccess";
  if (ref.kind == caa_kind_product) return n == "CATISpecAttrAccess" || n == "CATIInstance";
  return false;
}

// Looks only at the interface name. Whether the object may answer that interface is decided in
// caa_attributes_answers, for instance that a feature has no CATIInstance.
CATBaseUnknown* caa_attributes_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATISpecAttrAccess") return new CATISpecAttrAccess(ref, "CATISpecAttrAccess");
  if (n == "CATIInstance") return new CATIInstance(ref, "CATIInstance");
  return nullptr;
}

// Returns 0 for a well-formed attribute row and -1 otherwise. Sizes are tested before the entries
// are indexed, and that order must stay.
int caa_attributes_validate(const Store& store, const Store_object& o) {
  // Gives -1 for a tag that is not in the store, so a dangling link fails the type comparisons
  // below.
  auto type_of = [&](int tag) {
    const Store_object* t = store_find(store, tag);
    return t ? t->type : -1;
  };
  const auto& p = o.properties;
  if (p[at_owner].ints.size() != 1) return -1;
  const int owner = type_of(p[at_owner].ints[0]);
  if (owner != caa_feature && owner != caa_product && owner != caa_instance) return -1;
  if (p[at_name].text.empty()) return -1;
  const auto& i = p[at_ints].ints;
  if (i.size() < 3 || (i[2] != 0 && i[2] != 1)) return -1;
  const bool list = i[0] == tk_list;
  // A list needs an allowed element kind, and a single value must have 0 as its list kind. So 25,
  // 28 passes, while 25, 18 (a list of texts) and 7, 28 are refused.
  if (list ? !list_element_kind(i[1]) : (!single_kind(i[0]) || i[1] != 0)) return -1;
  for (int object : p[at_objects].ints)
    if (type_of(object) != caa_feature) return -1;
  // No two attributes of one name on an object.
  for (const auto& [tag, other] : store.objects)
    if (&other != &o && other.type == caa_attribute && other.properties[at_owner].ints == p[at_owner].ints &&
        other.properties[at_name].text == p[at_name].text)
      return -1;
  return 0;
}

// ---------------------------------------------------------------- access

HRESULT CATISpecAttrAccess::ListAttrNames(CATListValCATUnicodeString& names) {
  // Emptied before the handle is tested, so a dead one leaves no old names behind.
  names.RemoveAll();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = live(this, "CATISpecAttrAccess::ListAttrNames", doc); FAILED(rc)) return rc;
  for (int row : rows_of(doc->store, ref().tag))
    names.Append(CATUnicodeString::from_utf8(store_find(doc->store, row)->properties[at_name].text));
  return S_OK;
}

// Searches the object's rows for an exact match of the UTF-8 name. The key is reset first, so
// after a failure its row is 0 and the other methods treat it as no attribute.
HRESULT CATISpecAttrAccess::GetAttrKey(const CATUnicodeString& name, CATISpecAttrKey& key) {
  key = CATISpecAttrKey();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = live(this, "CATISpecAttrAccess::GetAttrKey", doc); FAILED(rc)) return rc;
  for (int row : rows_of(doc->store, ref().tag)) {
    const Store_object* o = store_find(doc->store, row);
    if (o->properties[at_name].text != name.utf8()) continue;
    key.name = name;
    key.kind = static_cast<CATAttrKind>(o->properties[at_ints].ints[0]);
    key.list_kind = static_cast<CATAttrKind>(o->properties[at_ints].ints[1]);
    key.row = row;
    return S_OK;
  }
  return CAA_E_NOT_FOUND;
}

HRESULT CATISpecAttrAccess::AddAttribute(const CATUnicodeString& name, CATAttrKind kind, CATISpecAttrKey& key,
                                         CATAttrKind list_kind) {
  static const char* const routine = "CATISpecAttrAccess::AddAttribute";
  key = CATISpecAttrKey();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = live(this, routine, doc); FAILED(rc)) return rc;
  const bool list = kind == tk_list;
  // A list kind given with a single kind is refused rather than ignored: kind 25 with list kind 7
  // is accepted, kind 7 with list kind 28 is not.
  if (name.IsNull() || (list ? !list_element_kind(list_kind) : (!single_kind(kind) || list_kind != tk_none)))
    return caa_fail(E_INVALIDARG, routine, "an empty name or a kind not kept");
  CATISpecAttrKey there;
  // Keeps names unique on an object, as caa_attributes_validate demands. It comes before the
  // read-only test, so an existing name gives E_FAIL in a locked document too.
  if (GetAttrKey(name, there) == S_OK) return caa_fail(E_FAIL, routine, "an attribute named " + name.utf8() + " exists");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object o;
  o.type = caa_attribute;
  // The value flag starts at 0 and the value slots start empty. The owner and the spec objects are
  // stored as links, unlike the kinds and integer values, which are plain numbers.
  o.properties = {store_ints_property({ref().tag}, Store_kind::links), store_text_property(name.utf8()),
                  store_ints_property({kind, list ? list_kind : 0, 0}), store_reals_property({}),
                  store_text_property(""), store_ints_property({}, Store_kind::links)};
  const int made = store_insert(doc->store, std::move(o));
  if (made == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  // The key is read back from the stored row, so it is the same one a later GetAttrKey returns.
  return GetAttrKey(name, key);
}

int CATISpecAttrAccess::TestAttributeValue(const CATISpecAttrKey& key) {
  Caa_doc* doc = nullptr;
  const Store_object* o = row_of(this, key, doc);
  return o && o->properties[at_ints].ints[2] == 1 ? 1 : 0;
}

HRESULT CATISpecAttrAccess::SetDouble(const CATISpecAttrKey& key, double value) {
  return set_value(this, key, tk_double, "CATISpecAttrAccess::SetDouble", [&](Store_object& o, bool list, Caa_doc&) {
    auto& r = o.properties[at_reals].reals;
    // A single value is replaced, while a list keeps its elements and grows by one: setting 2.5 on
    // a list holding 1.5 gives 1.5, 2.5.
    if (!list) r.clear();
    r.push_back(value);
    return S_OK;
  });
}

HRESULT CATISpecAttrAccess::SetString(const CATISpecAttrKey& key, const CATUnicodeString& value) {
  return set_value(this, key, tk_string, "CATISpecAttrAccess::SetString", [&](Store_object& o, bool, Caa_doc&) {
    o.properties[at_text].text = value.utf8();
    return S_OK;
  });
}

HRESULT CATISpecAttrAccess::SetInteger(const CATISpecAttrKey& key, int value) {
  return set_value(this, key, tk_integer, "CATISpecAttrAccess::SetInteger", [&](Store_object& o, bool list, Caa_doc&) {
    auto& i = o.properties[at_ints].ints;
    // Cuts a single value back to the three leading entries, so the new integer lands at index 3.
    // Clearing the whole vector would lose the kind and the flag.
    if (!list) i.resize(3);
    i.push_back(value);
    return S_OK;
  });
}

HRESULT CATISpecAttrAccess::SetSpecObject(const CATISpecAttrKey& key, const CATBaseUnknown_var& value) {
  static const char* const routine = "CATISpecAttrAccess::SetSpecObject";
  if (!value) return caa_fail(E_INVALIDARG, routine, "a null object");
  const Caa_ref r = value->ref();
  // The row keeps nothing but the tag, which has a meaning only inside its own document, so
  // session and document must both match. A value whose handle is dead gets the same
  // CAA_E_FOREIGN.
  if (FAILED(value->check()) || r.kind != caa_kind_feature || r.session != ref().session || r.document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "not a feature of this document");
  return set_value(this, key, tk_specobject, routine, [&](Store_object& o, bool list, Caa_doc&) {
    auto& l = o.properties[at_objects].ints;
    if (!list) l.clear();
    l.push_back(r.tag);
    return S_OK;
  });
}

double CATISpecAttrAccess::GetDouble(const CATISpecAttrKey& key, int index) {
  Caa_doc* doc = nullptr;
  const Store_object* o = row_of(this, key, doc);
  if (!o || value_kind(*o) != tk_double) return 0;
  const auto& r = o->properties[at_reals].reals;
  // Index 0 or below reads the first element, as index 1 does; 2 reads r[1]. Past the end the
  // result is 0, which looks like a stored zero, so TestAttributeValue or GetListSize is needed to
  // tell them apart.
  const std::size_t at = index <= 0 ? 0 : static_cast<std::size_t>(index - 1);
  return at < r.size() ? r[at] : 0;
}

// The index is ignored, since lists of texts cannot be made and a text attribute holds one value.
CATUnicodeString CATISpecAttrAccess::GetString(const CATISpecAttrKey& key, int) {
  Caa_doc* doc = nullptr;
  const Store_object* o = row_of(this, key, doc);
  if (!o || value_kind(*o) != tk_string) return CATUnicodeString();
  return CATUnicodeString::from_utf8(o->properties[at_text].text);
}

int CATISpecAttrAccess::GetInteger(const CATISpecAttrKey& key, int index) {
  Caa_doc* doc = nullptr;
  const Store_object* o = row_of(this, key, doc);
  if (!o || (value_kind(*o) != tk_integer && value_kind(*o) != tk_boolean)) return 0;
  const auto& i = o->properties[at_ints].ints;
  // Skips the three leading entries: index 2 gives position 4, the second integer.
  const std::size_t at = 3 + (index <= 0 ? 0 : static_cast<std::size_t>(index - 1));
  return at < i.size() ? i[at] : 0;
}

CATISpecObject_var CATISpecAttrAccess::GetSpecObject(const CATISpecAttrKey& key, int index) {
  Caa_doc* doc = nullptr;
  const Store_object* o = row_of(this, key, doc);
  if (!o || value_kind(*o) != tk_specobject) return CATISpecObject_var();
  const auto& l = o->properties[at_objects].ints;
  const std::size_t at = index <= 0 ? 0 : static_cast<std::size_t>(index - 1);
  if (at >= l.size()) return CATISpecObject_var();
  // Starting from the owner's reference keeps the session and document. Kind and tag must be
  // replaced because the owner may be a product while the value is a feature.
  Caa_ref r = ref();
  r.kind = caa_kind_feature;
  r.tag = l[at];
  r.cell = -1;
  return CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
}

int CATISpecAttrAccess::GetListSize(const CATISpecAttrKey& key) {
  Caa_doc* doc = nullptr;
  const Store_object* o = row_of(this, key, doc);
  if (!o || o->properties[at_ints].ints[0] != tk_list) return 0;
  switch (o->properties[at_ints].ints[1]) {
    case tk_double:
      return static_cast<int>(o->properties[at_reals].reals.size());
    case tk_integer:
      // The three leading entries share the vector with the elements, so five entries mean a list
      // of two.
      return static_cast<int>(o->properties[at_ints].ints.size()) - 3;
    // Only lists of spec objects are left here, as list_element_kind admits no fourth element
    // kind.
    default:
      return static_cast<int>(o->properties[at_objects].ints.size());
  }
}

// ---------------------------------------------------------------- instances

HRESULT CATIInstance::GetValue(const CATUnicodeString& name, CATUnicodeString& value) {
  value = CATUnicodeString();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = live(this, "CATIInstance::GetValue", doc); FAILED(rc)) return rc;
  for (int row : rows_of(doc->store, ref().tag)) {
    const Store_object* o = store_find(doc->store, row);
    // An attribute of another kind, or a text without a value, is passed over. As names are unique
    // on an object, the search then ends in CAA_E_NOT_FOUND, just as for an unknown name.
    if (o->properties[at_name].text != name.utf8() || o->properties[at_ints].ints[0] != tk_string ||
        o->properties[at_ints].ints[2] != 1)
      continue;
    value = CATUnicodeString::from_utf8(o->properties[at_text].text);
    return S_OK;
  }
  return CAA_E_NOT_FOUND;
}
