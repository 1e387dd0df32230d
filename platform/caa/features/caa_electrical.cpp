// The electrical objects of the layer's products (caa_electrical.h).
#include "platform/caa/features/caa_electrical.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_attributes.h"
#include "platform/caa/features/caa_electrical_store.h"
#include "platform/store/store_properties.h"

namespace {

// Positions in an electrical row's property list. MakeElectrical builds the list in this order and
// the readers and caa_electrical_validate index by it, so they must change together. The links
// hold the product itself at place 0 and the products it leads to from place 1.
enum { el_links = 0, el_kind, el_reals };

// Ties the word stored in a row to the one kind-specific interface that answers for it and to the
// exact count of reals the row must carry.
struct Elec_kind {
  const char* word;
  const char* interface_name;
  int reals;
};
// The words are what rows store, so renaming one makes rows with the old word fail validation. The
// counts bound the reads of the getters: a protection uses reals 0 and 1, a splice 0 to 2. A new
// entry also needs its branch in caa_electrical_make_handle.
const Elec_kind elec_kinds[] = {
    {"Network", "CATIEhiNetwork", 0},
    {"MultiBranchable", "CATIEhiMultiBranchable", 0},
    {"Branchable", "CATIEhiBranchable", 0},
    {"BundleSegment", "CATIEhiBundleSegment", 0},
    {"GeoBundle", "CATIEhiGeoBundle", 0},
    {"Protection", "CATIEhiProtection", 2},
    {"SingleConnector", "CATIElbSingleConnector", 0},
    {"BundleCnctPt", "CATIElbBundleCnctPt", 0},
    {"BnlSegmentExtremity", "CATIEhiBnlSegmentExtremity", 0},
    {"InternalSplice", "CATIElbInternalSplice", 3},
};

// The match is exact and case matters. The result points into the static table, so it stays valid
// and is not to be deleted.
const Elec_kind* kind_of_word(const std::string& word) {
  for (const Elec_kind& k : elec_kinds)
    if (word == k.word) return &k;
  return nullptr;
}

// The electrical row of a product: its own, else its reference's (for an
// instance); null for none.
const Store_object* row_of_product(const Store& store, int tag) {
  // A product is also linked from rows that merely lead to it, so only a row with the tag at place
  // 0 counts as its own. With links {7, 12}, own(7) finds the row and own(12) passes it by.
  auto own = [&](int t) -> const Store_object* {
    for (int user : store_users(store, t)) {
      const Store_object* o = store_find(store, user);
      if (o && o->type == caa_electrical && o->properties[el_links].ints[0] == t) return o;
    }
    return nullptr;
  };
  if (const Store_object* o = own(tag)) return o;
  const Store_object* p = store_find(store, tag);
  // An instance keeps its reference's tag at place 1 of its in_links. Its own row was tried first,
  // so it overrides the one it shares with the other instances.
  if (p && p->type == caa_instance) return own(p->properties[in_links].ints[1]);
  return nullptr;
}

// Joins the liveness check and the row lookup for the getters below. A live product without a row
// gets the same CAA_E_DEAD as an object that is gone; only the message differs.
HRESULT row_of(const CATBaseUnknown* h, const char* routine, const Store_object*& row) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(h, routine, doc); FAILED(rc)) return rc;
  // The tag is looked up as a product only if the handle is of the product kind; for other kinds
  // the row stays null and the call fails below.
  row = h->ref().kind == caa_kind_product ? row_of_product(doc->store, h->ref().tag) : nullptr;
  if (!row) return caa_fail(CAA_E_DEAD, routine, "no electrical object");
  return S_OK;
}

std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

// Gate that the calls go through before touching the store. A null document is turned into
// CAA_E_DEAD here, so callers can use doc after S_OK without a test of their own.
HRESULT caa_elec_live(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc) {
  if (const HRESULT rc = caa_open_call(h, routine, doc); rc != S_OK) return rc;
  if (!doc) return caa_fail(CAA_E_DEAD, routine, "the object is gone");
  return S_OK;
}

// Tags of 0 or below are refused before the lookup. References and instances both count as
// products.
bool caa_elec_is_product(const Store& store, int tag) {
  const Store_object* o = tag > 0 ? store_find(store, tag) : nullptr;
  return o && (o->type == caa_product || o->type == caa_instance);
}

// Session and document are taken from the given reference, so the tag must be one of that same
// document.
CATBaseUnknown_var caa_elec_product_handle(const Caa_ref& like, int tag) {
  Caa_ref r;
  r.kind = caa_kind_product;
  r.session = like.session;
  r.document = like.document;
  r.tag = tag;
  return CATBaseUnknown_var::adopt(caa_make_handle(r, "CATIProduct"));
}

// Only checks that the object is alive and stores nothing, so MakeElectrical does not depend on an
// earlier call.
HRESULT CATIEleDocServices::Initialize() {
  Caa_doc* doc = nullptr;
  return caa_elec_live(this, "CATIEleDocServices::Initialize", doc);
}

// Every check comes before the insert, so a refused call leaves the store as it was. Arguments are
// judged before the lock: a bad kind on a read-only document gives E_INVALIDARG, not CAA_E_LOCKED.
// Product 7 as "Protection" with reals {12.5, 300} and nothing to lead to is stored as links {7},
// the word, and the two reals.
HRESULT CATIEleDocServices::MakeElectrical(const CATIProduct_var& product, const CATUnicodeString& kind,
                                           const CATListValCATBaseUnknown_var& leads_to,
                                           const std::vector<double>& reals) {
  static const char* const routine = "CATIEleDocServices::MakeElectrical";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  const Elec_kind* k = kind_of_word(kind.utf8());
  if (!k) return caa_fail(E_INVALIDARG, routine, "no electrical kind: " + kind.utf8());
  // The count must match exactly, since the getters pick reals by position: a "Protection" with
  // one or three is refused.
  if (static_cast<int>(reals.size()) != k->reals) return caa_fail(E_INVALIDARG, routine, "the kind's reals are wrong");
  // NaN and infinities are stopped here because caa_electrical_validate rejects a row that holds
  // one.
  for (double v : reals)
    if (!std::isfinite(v)) return caa_fail(E_INVALIDARG, routine, "a real is not finite");
  // Rows store bare tags, which name an object only within one document. Kind, session and
  // document must therefore all match before a handle's tag may become a link.
  auto own = [&](const CATBaseUnknown* p) {
    return p && SUCCEEDED(p->check()) && p->ref().kind == caa_kind_product && p->ref().session == ref().session &&
           p->ref().document == ref().document;
  };
  if (!own(product.get())) return caa_fail(E_INVALIDARG, routine, "the product is not of this document");
  std::vector<int> links{product->ref().tag};
  // These lists count from 1. The order is kept in the links, and GetConnectionElement depends on
  // it when it takes the first one.
  for (int i = 1; i <= leads_to.Size(); ++i) {
    if (!own(leads_to[i].get())) return caa_fail(E_INVALIDARG, routine, "a product it leads to is not of this document");
    links.push_back(leads_to[i]->ref().tag);
  }
  // The lookup falls back to the reference, so an instance of an electrical reference is refused
  // too. An instance that got its row first does not stop its reference from getting one later.
  if (row_of_product(doc->store, links[0])) return caa_fail(E_INVALIDARG, routine, "the product is electrical already");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object row;
  row.type = caa_electrical;
  row.properties = {store_ints_property(links, Store_kind::links), store_text_property(k->word), store_reals_property(reals)};
  // A tag of 0 means the insert failed. Otherwise the new tag can be dropped, since the row is
  // found again through the users of its product.
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}

HRESULT CATIElecAttrAccess::ListAttributeNames(CATListValCATUnicodeString& names) {
  // Emptied before the checks, so a failed call does not leave old names behind.
  names.RemoveAll();
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, "CATIElecAttrAccess::ListAttributeNames", row); FAILED(rc)) return rc;
  // The electrical row holds no attributes; the same reference is opened again under the product's
  // attribute interface. If that gives no handle, the call succeeds with an empty list.
  CATVar<CATISpecAttrAccess> attributes{CATBaseUnknown_var::adopt(caa_make_handle(ref(), "CATISpecAttrAccess"))};
  if (!attributes) return S_OK;
  return attributes->ListAttrNames(names);
}

HRESULT CATIElecAttrAccess::Get(const CATUnicodeString& name, CATElecAttrValue& value) {
  static const char* const routine = "CATIElecAttrAccess::Get";
  value = CATElecAttrValue();
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, routine, row); FAILED(rc)) return rc;
  CATVar<CATISpecAttrAccess> attributes{CATBaseUnknown_var::adopt(caa_make_handle(ref(), "CATISpecAttrAccess"))};
  CATISpecAttrKey key;
  // The order matters: GetAttrKey must fill the key before its value can be tested. A missing
  // interface, an unknown name and an attribute without a value all end in the same
  // CAA_E_NOT_FOUND.
  if (!attributes || FAILED(attributes->GetAttrKey(name, key)) || !attributes->TestAttributeValue(key))
    return caa_fail(CAA_E_NOT_FOUND, routine, "no value of " + name.utf8());
  switch (key.GetType()) {
    case tk_double:
      value.number = attributes->GetDouble(key);
      value.text = CATUnicodeString::from_utf8(number_text(value.number));
      value.numeric = true;
      return S_OK;
    case tk_integer:
      value.number = attributes->GetInteger(key);
      value.text = CATUnicodeString::from_utf8(number_text(value.number));
      value.numeric = true;
      return S_OK;
    case tk_string: {
      value.text = attributes->GetString(key);
      const std::string t = value.text.utf8();
      char* end = nullptr;
      // The text counts as a number only if strtod consumes all of it and the result is finite.
      // "12.5" gives 12.5; "12.5 mm" stops at the space, so number is 0 and numeric false while
      // the text is kept. "inf" and an overflowing "1e999" parse but fail the finite test. For
      // empty text end stays null.
      const double v = t.empty() ? 0.0 : std::strtod(t.c_str(), &end);
      value.numeric = !t.empty() && end && *end == '\0' && std::isfinite(v);
      value.number = value.numeric ? v : 0.0;
      return S_OK;
    }
    default:
      return caa_fail(CAA_E_NOT_FOUND, routine, "no value of " + name.utf8());
  }
}

HRESULT CATIElecAttrAccess::GetElecType(CATUnicodeString& type) {
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, "CATIElecAttrAccess::GetElecType", row); FAILED(rc)) return rc;
  // Written only on success, so the caller's string is unchanged after a failure. SetSegmentEnds
  // compares this word to tell segments from extremities.
  type = CATUnicodeString::from_utf8(row->properties[el_kind].text);
  return S_OK;
}

HRESULT Caa_electrical::leads_to(const char* routine, CATListValCATBaseUnknown_var*& list) {
  list = nullptr;
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, routine, row); FAILED(rc)) return rc;
  // Allocated only once the row is found, so a failure leaves null and nothing to delete. An
  // object that leads nowhere still gets an empty list, which the caller must delete.
  list = new CATListValCATBaseUnknown_var;
  const std::vector<int>& l = row->properties[el_links].ints;
  // Place 0 is the product itself and is skipped: links {7, 12, 15} give handles to 12 and 15. An
  // instance without a row of its own lists what its reference leads to.
  for (std::size_t i = 1; i < l.size(); ++i) list->Append(caa_elec_product_handle(ref(), l[i]));
  return S_OK;
}

HRESULT Caa_electrical::reals(const char* routine, std::vector<double>& values) {
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, routine, row); FAILED(rc)) return rc;
  // Copied out, so the caller keeps no hold on the store. Their number is the one the kind has in
  // elec_kinds.
  values = row->properties[el_reals].reals;
  return S_OK;
}

// This and the list methods after it share leads_to and differ only in the routine name reported
// on failure. What the list means comes from the row's kind, which caa_electrical_answers matches
// to the interface.
HRESULT CATIEhiMultiBranchable::ListBranchables(CATListValCATBaseUnknown_var*& list) {
  return leads_to("CATIEhiMultiBranchable::ListBranchables", list);
}
HRESULT CATIEhiBranchable::ListBundleSegments(CATListValCATBaseUnknown_var*& list) {
  return leads_to("CATIEhiBranchable::ListBundleSegments", list);
}
HRESULT CATIEhiBundleSegment::ListProtections(CATListValCATBaseUnknown_var*& list) {
  return leads_to("CATIEhiBundleSegment::ListProtections", list);
}
HRESULT CATIEhiGeoBundle::ListBundleSegments(CATListValCATBaseUnknown_var*& list) {
  return leads_to("CATIEhiGeoBundle::ListBundleSegments", list);
}
HRESULT CATIElbSingleConnector::ListBundleCnctPts(CATListValCATBaseUnknown_var*& list) {
  return leads_to("CATIElbSingleConnector::ListBundleCnctPts", list);
}
HRESULT CATIElbBundleCnctPt::ListBundleSegmentExtremities(CATListValCATBaseUnknown_var*& list) {
  return leads_to("CATIElbBundleCnctPt::ListBundleSegmentExtremities", list);
}

HRESULT CATIEhiProtection::GetInnerDiameter(CATElecAttrValue& value) {
  value = CATElecAttrValue();
  std::vector<double> r;
  if (const HRESULT rc = reals("CATIEhiProtection::GetInnerDiameter", r); FAILED(rc)) return rc;
  // Real 0 of a protection is the inner diameter and real 1 the length, in the order given to
  // MakeElectrical. The value is filled the way CATIElecAttrAccess::Get fills a double.
  value.number = r[0];
  value.text = CATUnicodeString::from_utf8(number_text(r[0]));
  value.numeric = true;
  return S_OK;
}

HRESULT CATIEhiProtection::GetLength(double& length) {
  std::vector<double> r;
  if (const HRESULT rc = reals("CATIEhiProtection::GetLength", r); FAILED(rc)) return rc;
  length = r[1];
  return S_OK;
}

HRESULT CATIElbInternalSplice::GetConnectionElement(CATBaseUnknown_var& element) {
  static const char* const routine = "CATIElbInternalSplice::GetConnectionElement";
  element = CATBaseUnknown_var();
  CATListValCATBaseUnknown_var* list = nullptr;
  if (const HRESULT rc = leads_to(routine, list); FAILED(rc)) return rc;
  // The list counts from 1, so this is the first product the splice leads to. It is copied out
  // before the list is deleted.
  if (list->Size() > 0) element = (*list)[1];
  delete list;
  return element ? S_OK : caa_fail(E_FAIL, routine, "the splice has no connection element");
}

HRESULT CATIElbInternalSplice::GetElementOf(const CATBaseUnknown_var& connection, CATBaseUnknown_var& element) {
  static const char* const routine = "CATIElbInternalSplice::GetElementOf";
  element = CATBaseUnknown_var();
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_elec_live(this, routine, doc); FAILED(rc)) return rc;
  if (!connection || FAILED(connection->check()) || connection->ref().kind != caa_kind_product ||
      connection->ref().document != ref().document || connection->ref().session != ref().session)
    return caa_fail(E_FAIL, routine, "no connection element of this document");
  // The connection's own row is read, not the splice's: this object only supplies the document and
  // session, and its links are not consulted.
  const Store_object* row = row_of_product(doc->store, connection->ref().tag);
  // Place 0 is the connection itself, so at least two links are needed: {12} leads nowhere, {12,
  // 20} gives product 20.
  if (!row || row->properties[el_links].ints.size() < 2) return caa_fail(E_FAIL, routine, "it leads nowhere");
  element = caa_elec_product_handle(ref(), row->properties[el_links].ints[1]);
  return S_OK;
}

HRESULT CATIElbInternalSplice::GetPosition(double position[3]) {
  std::vector<double> r;
  if (const HRESULT rc = reals("CATIElbInternalSplice::GetPosition", r); FAILED(rc)) return rc;
  // The caller must supply room for three doubles. They are left unwritten when the call fails.
  for (int k = 0; k < 3; ++k) position[k] = r[k];
  return S_OK;
}

// ---------------------------------------------------------------- layer hooks

bool caa_electrical_answers(const Caa_ref& ref, const std::string& n) {
  // Decides whether an interface name is valid for a reference, by its kind: a document answers by
  // its type, a product by its electrical row.
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document)
    return (n == "CATIEleDocServices" && doc->type == "CATProduct") ||
           (n == "CATIEleCurveServices" && doc->type == "CATPart");
  if (ref.kind != caa_kind_product) return false;
  const Store_object* row = row_of_product(doc->store, ref.tag);
  if (!row) return false;
  if (n == "CATIElecAttrAccess") return true;
  // Beyond the attribute access, a row answers exactly one interface: a "Branchable" answers
  // CATIEhiBranchable but not CATIEhiMultiBranchable.
  const Elec_kind* k = kind_of_word(row->properties[el_kind].text);
  return k && n == k->interface_name;
}

// Maps a name to its class without checking that the reference supports it; that test is in
// caa_electrical_answers. Names not listed here give null.
CATBaseUnknown* caa_electrical_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIEleDocServices") return new CATIEleDocServices(ref, "CATIEleDocServices");
  if (n == "CATIEleCurveServices") return new CATIEleCurveServices(ref, "CATIEleCurveServices");
  if (n == "CATIElecAttrAccess") return new CATIElecAttrAccess(ref, "CATIElecAttrAccess");
  if (n == "CATIEhiNetwork") return new CATIEhiNetwork(ref, "CATIEhiNetwork");
  if (n == "CATIEhiMultiBranchable") return new CATIEhiMultiBranchable(ref, "CATIEhiMultiBranchable");
  if (n == "CATIEhiBranchable") return new CATIEhiBranchable(ref, "CATIEhiBranchable");
  if (n == "CATIEhiBundleSegment") return new CATIEhiBundleSegment(ref, "CATIEhiBundleSegment");
  if (n == "CATIEhiGeoBundle") return new CATIEhiGeoBundle(ref, "CATIEhiGeoBundle");
  if (n == "CATIEhiProtection") return new CATIEhiProtection(ref, "CATIEhiProtection");
  if (n == "CATIElbSingleConnector") return new CATIElbSingleConnector(ref, "CATIElbSingleConnector");
  if (n == "CATIElbBundleCnctPt") return new CATIElbBundleCnctPt(ref, "CATIElbBundleCnctPt");
  if (n == "CATIEhiBnlSegmentExtremity") return new CATIEhiBnlSegmentExtremity(ref, "CATIEhiBnlSegmentExtremity");
  if (n == "CATIElbInternalSplice") return new CATIElbInternalSplice(ref, "CATIElbInternalSplice");
  return nullptr;
}

int caa_electrical_validate(const Store& store, const Store_object& o) {
  const std::vector<int>& l = o.properties[el_links].ints;
  const Elec_kind* k = kind_of_word(o.properties[el_kind].text);
  // The kind is tested first because its count is read in the same condition. Empty links are
  // refused since readers take place 0 as the product.
  if (!k || l.empty() || static_cast<int>(o.properties[el_reals].reals.size()) != k->reals) return -1;
  // Covers the row's own product as well as those it leads to, so a link to a missing object or to
  // one that is no product fails the row.
  for (int t : l)
    if (!caa_elec_is_product(store, t)) return -1;
  for (double v : o.properties[el_reals].reals)
    if (!std::isfinite(v)) return -1;
  return 0;
}
