// Boolean operations' first operands.
#include "platform/caa/features/caa_boolean.h"

#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/store/store_properties.h"

namespace {

// Gives null both for a tag that is not in the store and for an object that is not a feature.
const Store_object* feature_object(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature ? o : nullptr;
}

// The tag of the boolean row of the operation, or 0.
int boolean_row(const Store& store, int operation) {
  // A boolean can itself be the operand of another, so the first link has to be compared. With
  // rows 20, 11 and 30, 20 both rows use feature 20, but only the first belongs to it.
  for (int user : store_users(store, operation)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_boolean && o->properties[bl_links].ints[0] == operation) return user;
  }
  return 0;
}

// Asks the feature's type through a temporary CATISpecObject handle, so subtypes of
// BooleanOperation count as well.
bool is_boolean(const Caa_ref& ref) {
  if (ref.kind != caa_kind_feature) return false;
  CATISpecObject_var spec =
      CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(ref, "CATISpecObject")));
  return spec && spec->IsSubTypeOf(CATUnicodeString("BooleanOperation")) == 1;
}

}  // namespace

bool caa_boolean_answers(const Caa_ref& ref, const std::string& name) {
  // The name is compared first, so the temporary handle is made only when this interface is asked
  // for.
  return name == "CATIPrtBooleanOperation" && is_boolean(ref);
}

CATBaseUnknown* caa_boolean_make_handle(const Caa_ref& ref, const std::string& name) {
  if (name == "CATIPrtBooleanOperation") return new CATIPrtBooleanOperation(ref, "CATIPrtBooleanOperation");
  return nullptr;
}

// A row links the operation and then its first operand. Both must be features and must differ.
int caa_boolean_validate(const Store& store, const Store_object& o) {
  const auto& l = o.properties[bl_links].ints;
  if (l.size() != 2 || l[0] == l[1]) return -1;
  return feature_object(store, l[0]) && feature_object(store, l[1]) ? 0 : -1;
}

HRESULT CATIPrtBooleanOperation::GetFirstOperand(CATISpecObject*& operand) {
  static const char* const routine = "CATIPrtBooleanOperation::GetFirstOperand";
  operand = nullptr;
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); rc != S_OK) return rc;
  const int row = boolean_row(doc->store, ref().tag);
  // No operand set is not an error: the result is S_FALSE with a null operand, so FAILED alone
  // does not reveal it.
  if (row == 0) return S_FALSE;
  // The operand is a feature of the same document, so only the tag changes.
  Caa_ref r = ref();
  r.tag = store_find(doc->store, row)->properties[bl_links].ints[1];
  operand = static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject"));
  return S_OK;
}

HRESULT CATIPrtBooleanOperation::GetBody(CATISpecObject*& body) {
  static const char* const routine = "CATIPrtBooleanOperation::GetBody";
  body = nullptr;
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  CATVar<CATIDescendants> children = CATVar<CATIDescendants>::adopt(
      static_cast<CATIDescendants*>(caa_make_handle(ref(), "CATIDescendants")));
  CATListValCATBaseUnknown_var bodies;
  // S_FALSE covers a feature without the CATIDescendants interface, a failed listing and an empty
  // list alike.
  if (!children || FAILED(children->GetDirectChildren("MechanicalTool", bodies)) || bodies.Size() == 0) return S_FALSE;
  // The list counts from 1, so this is the first body.
  CATISpecObject_var first(bodies[1]);
  body = first.get();
  // The smart pointer gives up its reference when the method returns, so the caller needs one of
  // its own, which it must release.
  body->AddRef();
  return S_OK;
}

HRESULT CATIPrtBooleanOperation::SetFirstOperand(const CATISpecObject_var& operand) {
  static const char* const routine = "CATIPrtBooleanOperation::SetFirstOperand";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  if (!operand) return caa_fail(E_INVALIDARG, routine, "no operand");
  if (const HRESULT rc = operand->check(); FAILED(rc)) return caa_fail(rc, routine, "the operand is gone");
  const Caa_ref& o = operand->ref();
  // Only the operand's tag is stored, so it must come from the same session and document to be
  // found again.
  if (o.kind != caa_kind_feature || o.session != ref().session || o.document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "a feature of another document");
  // caa_boolean_validate refuses a row whose two links are equal, so such a row must not be
  // written.
  if (o.tag == ref().tag) return caa_fail(E_INVALIDARG, routine, "the boolean itself");
  Caa_doc* doc = caa_find_document(ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object row;
  row.type = caa_boolean;
  row.properties = {store_ints_property({ref().tag, o.tag}, Store_kind::links)};
  // An operation keeps a single row: setting an operand again replaces it. A second row would
  // leave boolean_row returning whichever it met first.
  if (const int existing = boolean_row(doc->store, ref().tag)) {
    store_replace(doc->store, existing, std::move(row));
    return S_OK;
  }
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  return S_OK;
}
