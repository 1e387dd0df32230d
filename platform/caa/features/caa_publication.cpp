// Publications and connectors of products (caa_publication.h), kept in
// the document's text form (version 6):
//   <tag> connector l3 <product> <the connector's feature> <the feature it points to>
//   <tag> publication l2 <product> <connector feature, feature, parameter or 0> t:<name>
#include "platform/caa/features/caa_publication.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/store/store_properties.h"

namespace {

// Stores connectors and publications as link rows in a document's store and answers the product,
// connector and publisher calls on them. A call on a product goes through reference_of to the
// reference product's document and tag, then owned_by collects the rows whose first link is that
// tag. A connector is a pair of objects: a feature, whose tag the handles carry, and a
// caa_connector row linking product, that feature and its target; connector_of leads from the
// feature to the row. Handles hold tags, not rows, so a call looks its row up again. The layer
// hooks choose the interfaces an object answers, build the handles and validate rows.
Caa_ref ref_of(const Caa_doc& doc, int kind, int tag) {
  Caa_ref r;
  r.kind = kind;
  r.session = caa_state().session ? caa_state().session->generation : 0;
  r.document = doc.id;
  r.tag = tag;
  return r;
}

// The objects of a type whose first link is the tag, in tag order.
std::vector<int> owned_by(const Store& store, int tag, int type) {
  std::vector<int> tags;
  // An object can use the tag in a later link, so the first link is compared as well: a connector
  // row {7, 12, 9} belongs to product 7, not to features 12 or 9.
  for (int user : store_users(store, tag)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == type && !o->properties[0].ints.empty() && o->properties[0].ints[0] == tag) tags.push_back(user);
  }
  std::sort(tags.begin(), tags.end());
  // unique drops equal neighbours only, so the sort has to come first; a user reported twice then
  // counts once.
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

// The connector object of a connector feature, or 0.
int connector_of(const Store& store, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    // The middle link is the connector's own feature. A feature that is merely the target sits in
    // the third link and does not match, so for the row {7, 12, 9} feature 12 is a connector and 9
    // is not. The size test guards the index.
    if (o && o->type == caa_connector && o->properties[0].ints.size() == 3 && o->properties[0].ints[1] == feature)
      return user;
  }
  return 0;
}

// The reference product a handle stands for (an instance's reference):
// its document and tag, or the failure (recorded).
HRESULT reference_of(CATBaseUnknown* h, const char* routine, Caa_doc*& doc, int& tag) {
  // The handle's own document, needed for the call but not returned: the reference product may lie
  // in a different one, so doc is looked up again from the reference's ref.
  Caa_doc* own = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, own); rc != S_OK) return rc;
  CATVar<CATIProduct> product{CATBaseUnknown_var(h)};
  CATIProduct_var reference = product ? product->GetReferenceProduct() : CATIProduct_var();
  if (!reference) return caa_fail(E_FAIL, routine, "no reference product (a broken link)");
  doc = caa_find_document(reference->ref());
  tag = reference->ref().tag;
  return doc ? S_OK : caa_fail(CAA_E_DEAD, routine, "the document is gone");
}

// The feature of the product's own document a handle stands for: its tag,
// or 0 with the failure recorded in rc.
int feature_in(const Caa_doc& doc, const CATBaseUnknown_var& object, const char* routine, HRESULT& rc) {
  // The comma expression stores the recorded failure in rc and still returns 0, so a caller tests
  // the tag and then passes rc on. The order of the tests decides the code: null gives
  // E_INVALIDARG, a dead handle its own failure, and a live but unsuitable one CAA_E_FOREIGN.
  if (!object) return rc = caa_fail(E_INVALIDARG, routine, "a null feature"), 0;
  if (const HRESULT c = object->check(); FAILED(c)) return rc = caa_fail(c, routine, "the feature is gone"), 0;
  if (object->ref().kind != caa_kind_feature) return rc = caa_fail(CAA_E_FOREIGN, routine, "not a feature"), 0;
  // ref_of is called with kind 0 and tag 0 merely to read the current session generation. Tags
  // have meaning within one document and session, so an equal tag from elsewhere must not get past
  // this line.
  if (object->ref().session != ref_of(doc, 0, 0).session || object->ref().document != doc.id)
    return rc = caa_fail(CAA_E_FOREIGN, routine, "a feature of another document than the product's part"), 0;
  return object->ref().tag;
}

// Serves both FindConnector and AddConnector. The add flag decides what a miss does and which code
// a hit returns: S_OK when finding, S_FALSE when adding, so that S_OK from an add means a new
// connector. The out pointer stays null on failure.
HRESULT find_or_add(CATIProduct* h, const CATBaseUnknown_var& feature, CATIConnector*& connector, bool add,
                    const char* routine) {
  connector = nullptr;
  Caa_doc* doc = nullptr;
  int product = 0;
  if (const HRESULT rc = reference_of(h, routine, doc, product); FAILED(rc)) return rc;
  HRESULT rc = S_OK;
  const int target = feature_in(*doc, feature, routine, rc);
  if (target == 0) return rc;
  for (int c : owned_by(doc->store, product, caa_connector)) {
    const std::vector<int>& links = store_find(doc->store, c)->properties[0].ints;
    if (links[2] != target) continue;
    // The handle takes the tag of the connector's feature, links[1], not that of the row c,
    // because connector_of starts from the feature when the handle is used later.
    connector = static_cast<CATIConnector*>(caa_make_handle(ref_of(*doc, caa_kind_feature, links[1]), "CATIConnector"));
    return add ? S_FALSE : S_OK;
  }
  if (!add) return caa_fail(CAA_E_NOT_FOUND, routine, "the product has no connector to the feature");
  // Tested after the search, so an existing connector is still handed out from a read only
  // document.
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  // The number in the name counts the connectors of the whole store, not those of this product:
  // with two present under other products, this one becomes "Connector.3".
  int count = 0;
  for (const auto& [tag, o] : doc->store.objects)
    if (o.type == caa_connector) ++count;
  Store_object f;
  f.type = caa_feature;
  // The properties follow the order the fe_ indices expect. The father link is 0, and the type
  // word must be exactly "Connector", since caa_publication_validate compares it.
  f.properties = {store_ints_property({0}, Store_kind::links), store_text_property("Connector"),
                  store_text_property("Connector." + std::to_string(count + 1)), store_text_property(""),
                  store_ints_property({1, 1, 0})};
  // The feature is inserted first because the row needs its tag as the middle link.
  const int made = store_insert(doc->store, std::move(f));
  Store_object c;
  c.type = caa_connector;
  c.properties = {store_ints_property({product, made, target}, Store_kind::links)};
  // made is tested first, so no row is inserted with a middle link of 0.
  if (made == 0 || store_insert(doc->store, std::move(c)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  connector = static_cast<CATIConnector*>(caa_make_handle(ref_of(*doc, caa_kind_feature, made), "CATIConnector"));
  return S_OK;
}

// The publication object of a name under the product, or 0.
int publication_of(const Caa_doc& doc, int product, const std::string& name) {
  // The comparison is exact, case included, and confined to the rows of one product, so two
  // products may publish the same name.
  for (int p : owned_by(doc.store, product, caa_publication))
    if (store_find(doc.store, p)->properties[1].text == name) return p;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_publication_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = doc ? store_find(doc->store, ref.tag) : nullptr;
  if (!o) return false;
  if (ref.kind == caa_kind_product) return n == "CATIPrdObjectPublisher";
  // A feature answers CATIConnector by virtue of its caa_connector row; its type word is not
  // consulted here.
  if (ref.kind == caa_kind_feature) return n == "CATIConnector" && connector_of(doc->store, ref.tag) != 0;
  return false;
}

CATBaseUnknown* caa_publication_make_handle(const Caa_ref& ref, const std::string& n) {
  // Built from the name alone, without a look at the store: whether the object really answers the
  // interface is decided in caa_publication_answers. A name not known here gives null.
  if (n == "CATIConnector") return new CATIConnector(ref, "CATIConnector");
  if (n == "CATIPrdObjectPublisher") return new CATIPrdObjectPublisher(ref, "CATIPrdObjectPublisher");
  return nullptr;
}

// Returns 0 for a well-formed row and -1 for a rejected one.
int caa_publication_validate(const Store& store, const Store_object& o) {
  // A tag without an object yields -1, so a dangling link is rejected by the same comparison as a
  // link to the wrong type.
  auto type_of = [&](int tag) {
    const Store_object* t = store_find(store, tag);
    return t ? t->type : -1;
  };
  const std::vector<int>& l = o.properties[0].ints;
  if (o.type == caa_connector) {
    if (l.size() != 3 || type_of(l[0]) != caa_product || type_of(l[1]) != caa_feature || type_of(l[2]) != caa_feature)
      return -1;
    // A connector may not point to itself: {7, 12, 12} is rejected, while {7, 12, 9} passes if 12
    // has the type word "Connector".
    return store_find(store, l[1])->properties[fe_type].text == "Connector" && l[1] != l[2] ? 0 : -1;
  }
  if (o.type == caa_publication) {
    if (l.size() != 2 || type_of(l[0]) != caa_product || o.properties[1].text.empty()) return -1;
    // A second link of 0 is valid and stands for a name that points at nothing yet, the state
    // Publish creates.
    return l[1] == 0 || type_of(l[1]) == caa_feature || type_of(l[1]) == caa_parameter ? 0 : -1;
  }
  return -1;
}

// ---------------------------------------------------------------- connectors

HRESULT CATIProduct::FindConnector(const CATBaseUnknown_var& feature, CATIConnector*& connector) {
  // With add false the store is not changed, so this works on a read only document too.
  return find_or_add(this, feature, connector, false, "CATIProduct::FindConnector");
}

HRESULT CATIProduct::AddConnector(const CATBaseUnknown_var& feature, CATIConnector*& connector) {
  return find_or_add(this, feature, connector, true, "CATIProduct::AddConnector");
}

CATBaseUnknown_var CATIConnector::GiveReferenceObject() {
  static const char* const routine = "CATIConnector::GiveReferenceObject";
  // The check has to pass before the document is looked up, because doc is dereferenced below
  // without a null test.
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the connector is gone"), CATBaseUnknown_var();
  Caa_doc* doc = caa_find_document(ref());
  const int c = connector_of(doc->store, ref().tag);
  if (c == 0) return caa_fail(CAA_E_DEAD, routine, "not a connector"), CATBaseUnknown_var();
  const int target = store_find(doc->store, c)->properties[0].ints[2];
  return CATBaseUnknown_var::adopt(caa_make_handle(ref_of(*doc, caa_kind_feature, target), "CATISpecObject"));
}

CATIProduct_var CATIConnector::GiveProduct() {
  static const char* const routine = "CATIConnector::GiveProduct";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the connector is gone"), CATIProduct_var();
  Caa_doc* doc = caa_find_document(ref());
  const int c = connector_of(doc->store, ref().tag);
  if (c == 0) return caa_fail(CAA_E_DEAD, routine, "not a connector"), CATIProduct_var();
  // The first link was taken from reference_of when the row was made, so a connector added through
  // an instance gives back the reference product.
  const int product = store_find(doc->store, c)->properties[0].ints[0];
  return CATIProduct_var::adopt(static_cast<CATIProduct*>(caa_make_handle(ref_of(*doc, caa_kind_product, product), "CATIProduct")));
}

// ---------------------------------------------------------------- publications

HRESULT CATIPrdObjectPublisher::Publish(const CATUnicodeString& name, int reserved) {
  static const char* const routine = "CATIPrdObjectPublisher::Publish";
  Caa_doc* doc = nullptr;
  int product = 0;
  if (const HRESULT rc = reference_of(this, routine, doc, product); FAILED(rc)) return rc;
  if (name.IsNull() || reserved != 0) return caa_fail(E_INVALIDARG, routine, "an empty name or a second argument other than 0");
  // A name already published keeps its target, and since this comes before the read only test,
  // republishing it in a locked document gives S_FALSE, not CAA_E_LOCKED.
  if (publication_of(*doc, product, name.utf8()) != 0) return S_FALSE;
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object o;
  o.type = caa_publication;
  // For product 7 the links start as {7, 0}; SetDirect to feature 12 later turns them into {7,
  // 12}.
  o.properties = {store_ints_property({product, 0}, Store_kind::links), store_text_property(name.utf8())};
  return store_insert(doc->store, std::move(o)) != 0 ? S_OK : caa_fail(E_OUTOFMEMORY, routine, "no tags left");
}

HRESULT CATIPrdObjectPublisher::SetDirect(const CATUnicodeString& name, const CATBaseUnknown_var& object) {
  static const char* const routine = "CATIPrdObjectPublisher::SetDirect";
  Caa_doc* doc = nullptr;
  int product = 0;
  if (const HRESULT rc = reference_of(this, routine, doc, product); FAILED(rc)) return rc;
  // The name is looked up before the object is examined, so an unpublished name reports
  // CAA_E_NOT_FOUND even with a null object.
  const int p = publication_of(*doc, product, name.utf8());
  if (p == 0) return caa_fail(CAA_E_NOT_FOUND, routine, "no publication " + name.utf8());
  if (!object) return caa_fail(E_INVALIDARG, routine, "a null object");
  if (const HRESULT rc = object->check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  const Caa_ref& r = object->ref();
  if (r.session != ref().session || r.document != doc->id || (r.kind != caa_kind_feature && r.kind != caa_kind_knowledge))
    return caa_fail(CAA_E_FOREIGN, routine, "not a connector, feature or parameter of the product's document");
  const Store_object* target = store_find(doc->store, r.tag);
  // The handle kind does not tell a parameter from a relation, so the stored type decides.
  if (r.kind == caa_kind_knowledge && target->type != caa_parameter)
    return caa_fail(CAA_E_FOREIGN, routine, "a relation is not published");
  // A plain feature has no connector row, gives c == 0 and passes; a connector must have this
  // product as its first link.
  if (const int c = connector_of(doc->store, r.tag); c != 0 && store_find(doc->store, c)->properties[0].ints[0] != product)
    return caa_fail(CAA_E_FOREIGN, routine, "a connector of another product");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  // The row is copied, one link is changed and the copy replaces it under the same tag, so the
  // publication keeps its place in ListPublications. An earlier target is overwritten.
  Store_object o = *store_find(doc->store, p);
  o.properties[0].ints[1] = r.tag;
  store_replace(doc->store, p, std::move(o));
  return S_OK;
}

HRESULT CATIPrdObjectPublisher::ListPublications(CATListValCATUnicodeString& names) {
  static const char* const routine = "CATIPrdObjectPublisher::ListPublications";
  Caa_doc* doc = nullptr;
  int product = 0;
  if (const HRESULT rc = reference_of(this, routine, doc, product); FAILED(rc)) return rc;
  // Cleared only once the product is resolved, so a failing call leaves the caller's list as it
  // was.
  names.RemoveAll();
  for (int p : owned_by(doc->store, product, caa_publication))
    names.Append(CATUnicodeString::from_utf8(store_find(doc->store, p)->properties[1].text));
  return S_OK;
}

HRESULT CATIPrdObjectPublisher::GetDirect(const CATUnicodeString& name, CATBaseUnknown_var& object) {
  static const char* const routine = "CATIPrdObjectPublisher::GetDirect";
  object = CATBaseUnknown_var();
  Caa_doc* doc = nullptr;
  int product = 0;
  if (const HRESULT rc = reference_of(this, routine, doc, product); FAILED(rc)) return rc;
  const int p = publication_of(*doc, product, name.utf8());
  if (p == 0) return caa_fail(CAA_E_NOT_FOUND, routine, "no publication " + name.utf8());
  const int target = store_find(doc->store, p)->properties[0].ints[1];
  // S_FALSE is a success code, so a caller testing with FAILED alone must also expect a null
  // object.
  if (target == 0) return S_FALSE;
  const Store_object* o = store_find(doc->store, target);
  if (o->type == caa_parameter) {
    object = CATBaseUnknown_var::adopt(caa_make_handle(ref_of(*doc, caa_kind_knowledge, target), "CATICkeParm"));
  } else {
    // Connectors and plain features are both stored as features, so the presence of a connector
    // row picks the interface.
    const bool connector = connector_of(doc->store, target) != 0;
    object = CATBaseUnknown_var::adopt(
        caa_make_handle(ref_of(*doc, caa_kind_feature, target), connector ? "CATIConnector" : "CATISpecObject"));
  }
  return S_OK;
}
