// The construction services of part documents (caa_construction.h).
#include "platform/caa/features/caa_construction.h"

#include <map>
#include <string>
#include <tuple>

#include "platform/caa/core/caa_state.h"

namespace {

Caa_doc* part_of(const CATBaseUnknown* h, const char* routine, HRESULT& rc) {
  return caa_construction_part(h, routine, false, rc);
}

bool is_type(const CATISpecObject_var& f, std::initializer_list<const char*> types) {
  const std::string t = f->GetType().utf8();
  for (const char* k : types)
    if (t == k) return true;
  return false;
}

// "<stem>.<n>" with n one above the features of that type in the part.
std::string next_name(CATISpecObject_var& part, const char* type, const char* stem) {
  CATVar<CATIDescendants> under(part);
  CATListValCATBaseUnknown_var all;
  if (under) under->GetAllChildren(type, all);
  return std::string(stem) + "." + std::to_string(all.Size() + 1);
}

// A feature of the type and name made under the father at the position.
HRESULT make_under(CATBaseUnknown* factory, const char* routine, const char* type, const char* stem,
                   std::initializer_list<const char*> fathers, const CATUnicodeString& name,
                   const CATISpecObject_var& father, int position, CATISpecObject_var& made) {
  made = CATISpecObject_var();
  HRESULT rc = S_OK;
  if (!caa_construction_part(factory, routine, true, rc)) return rc;
  if (!father) return caa_fail(E_INVALIDARG, routine, "a null father");
  if (const HRESULT c = father->check(); FAILED(c)) return caa_fail(c, routine, "the father is gone");
  if (father->ref().kind != caa_kind_feature || father->ref().session != factory->ref().session ||
      father->ref().document != factory->ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "a father of another document");
  if (!is_type(father, fathers)) return caa_fail(E_INVALIDARG, routine, "the father cannot hold a " + std::string(type));
  CATVar<CATIPrtContainer> container = caa_construction_container(factory);
  CATISpecObject_var part = container->GetPart();
  const std::string chosen = name.IsNull() ? next_name(part, type, stem) : name.utf8();
  CATISpecObject_var feature = container->CreateFeature(type, CATUnicodeString::from_utf8(chosen));
  if (!feature) return caa_fail(E_OUTOFMEMORY, routine, "the feature cannot be made");
  CATVar<CATIDescendants> under(father);
  if (const HRESULT c = position < 1 ? under->Append(feature) : under->AddChild(feature, position); FAILED(c)) return c;
  made = feature;
  return S_OK;
}

// (session, document) -> the tag of the feature set in work.
std::map<std::pair<long long, int>, int>& in_work() {
  static auto* features = new std::map<std::pair<long long, int>, int>;
  return *features;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

Caa_doc* caa_construction_part(const CATBaseUnknown* h, const char* routine, bool changeable, HRESULT& rc) {
  Caa_doc* doc = nullptr;
  if ((rc = caa_open_call(h, routine, doc)) != S_OK) return nullptr;
  if (!doc || doc->type != "CATPart") return rc = caa_fail(CAA_E_FOREIGN, routine, "not a part document"), nullptr;
  if (changeable && doc->read_only) return rc = caa_fail(CAA_E_LOCKED, routine, "the document is read only"), nullptr;
  return doc;
}

CATVar<CATIPrtContainer> caa_construction_container(const CATBaseUnknown* h) {
  Caa_ref r;
  r.kind = caa_kind_document;
  r.session = h->ref().session;
  r.document = h->ref().document;
  return CATVar<CATIPrtContainer>::adopt(static_cast<CATIPrtContainer*>(caa_make_handle(r, "CATIPrtContainer")));
}

bool caa_construction_answers(const Caa_ref& ref, const std::string& n) {
  if (caa_gsm_answers(ref, n)) return true;
  if (ref.kind != caa_kind_document) return false;
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (n == "CATIContainerOfDocument") return doc->type == "CATPart" || doc->type == "CATProduct";
  return doc->type == "CATPart" && (n == "CATIMechanicalRootFactory" || n == "CATIUdfFactory");
}

CATBaseUnknown* caa_construction_make_handle(const Caa_ref& ref, const std::string& n) {
  if (CATBaseUnknown* gsm = caa_gsm_make_handle(ref, n)) return gsm;
  if (n == "CATIMechanicalRootFactory") return new CATIMechanicalRootFactory(ref, "CATIMechanicalRootFactory");
  if (n == "CATIContainerOfDocument") return new CATIContainerOfDocument(ref, "CATIContainerOfDocument");
  if (n == "CATIUdfFactory") return new CATIUdfFactory(ref, "CATIUdfFactory");
  return nullptr;
}

// ---------------------------------------------------------------- new parts

HRESULT caa_construction_new_part(CATBaseUnknown& document) {
  static const char* const routine = "CATDocumentServices::New";
  CATVar<CATIPrtContainer> container = caa_construction_container(&document);
  CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  if (!part) return caa_fail(E_FAIL, routine, "the part feature cannot be made");
  CATVar<CATIDescendants> under(part);
  for (const char* name : {"xy plane", "yz plane", "zx plane"}) {
    CATISpecObject_var plane = container->CreateFeature("RefPlane", name);
    if (!plane) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
    if (const HRESULT rc = under->Append(plane); FAILED(rc)) return rc;
  }
  CATVar<CATIMechanicalRootFactory> roots = CATVar<CATIMechanicalRootFactory>::adopt(
      static_cast<CATIMechanicalRootFactory*>(caa_make_handle(container->ref(), "CATIMechanicalRootFactory")));
  if (!roots || !roots->CreatePRTTool("PartBody", part)) return caa_fail(E_FAIL, routine, "the main body cannot be made");
  return S_OK;
}

// ---------------------------------------------------------------- root factory

HRESULT CATIMechanicalRootFactory::CreateGeometricalSet(const CATUnicodeString& name, const CATISpecObject_var& father,
                                                        CATISpecObject_var& set, int position) {
  return make_under(this, "CATIMechanicalRootFactory::CreateGeometricalSet", "GSMTool", "Geometrical Set",
                    {"MechanicalPart", "MechanicalTool", "HybridBody", "GSMTool"}, name, father, position, set);
}

CATISpecObject_var CATIMechanicalRootFactory::CreatePRTTool(const CATUnicodeString& name, const CATISpecObject_var& father,
                                                            int position) {
  CATISpecObject_var body;
  make_under(this, "CATIMechanicalRootFactory::CreatePRTTool", "MechanicalTool", "Body",
             {"MechanicalPart", "MechanicalTool"}, name, father, position, body);
  return body;
}

// ---------------------------------------------------------------- the feature in work

CATISpecObject_var CATIPrtPart::GetCurrentFeature() {
  static const char* const routine = "CATIPrtPart::GetCurrentFeature";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the part is gone"), CATISpecObject_var();
  const auto it = in_work().find({ref().session, ref().document});
  if (it != in_work().end()) {
    Caa_ref r = ref();
    r.tag = it->second;
    const Caa_doc* doc = caa_find_document(r);
    const Store_object* o = doc ? store_find(doc->store, r.tag) : nullptr;
    if (o && o->type == caa_feature) return CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
    in_work().erase(it);  // gone since: back to the main body
  }
  return GetMainTool();
}

HRESULT CATIPrtPart::SetCurrentFeature(const CATISpecObject_var& feature) {
  static const char* const routine = "CATIPrtPart::SetCurrentFeature";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the part is gone");
  if (!feature) return caa_fail(E_INVALIDARG, routine, "a null feature");
  if (const HRESULT rc = feature->check(); FAILED(rc)) return caa_fail(rc, routine, "the feature is gone");
  if (feature->ref().kind != caa_kind_feature || feature->ref().session != ref().session ||
      feature->ref().document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "a feature of another document");
  if (!is_type(feature, {"MechanicalTool", "HybridBody", "GSMTool"}))
    return caa_fail(E_INVALIDARG, routine, "only a body or a geometrical set is worked in");
  in_work()[{ref().session, ref().document}] = feature->ref().tag;
  return S_OK;
}

// ---------------------------------------------------------------- containers

HRESULT CATIContainerOfDocument::GetSpecContainer(CATIContainer*& container) {
  container = nullptr;
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, "CATIContainerOfDocument::GetSpecContainer", "the document is gone");
  container = static_cast<CATIContainer*>(caa_make_handle(ref(), "CATIContainer"));
  return S_OK;
}

HRESULT CATIContainerOfDocument::GetResultContainer(CATIContainer*& container) {
  static const char* const routine = "CATIContainerOfDocument::GetResultContainer";
  container = nullptr;
  HRESULT rc = S_OK;
  if (!part_of(this, routine, rc)) return rc == CAA_E_FOREIGN ? caa_fail(E_FAIL, routine, "a product has no result container") : rc;
  container = static_cast<CATIContainer*>(caa_make_handle(ref(), "CATIContainer"));
  return S_OK;
}

// ---------------------------------------------------------------- power copies

CATListValCATBaseUnknown_var* CATIUdfFactory::GetPowerCopyList() {
  HRESULT rc = S_OK;
  return part_of(this, "CATIUdfFactory::GetPowerCopyList", rc) ? new CATListValCATBaseUnknown_var : nullptr;
}

CATListValCATBaseUnknown_var* CATIUdfFactory::GetUserFeatureList() {
  HRESULT rc = S_OK;
  return part_of(this, "CATIUdfFactory::GetUserFeatureList", rc) ? new CATListValCATBaseUnknown_var : nullptr;
}

HRESULT CATIUdfFactory::GetUserFeature(const CATUnicodeString& name, CATISpecObject_var& feature) {
  static const char* const routine = "CATIUdfFactory::GetUserFeature";
  feature = CATISpecObject_var();
  HRESULT rc = S_OK;
  if (!part_of(this, routine, rc)) return rc;
  return caa_fail(CAA_E_NOT_FOUND, routine, "no user feature " + name.utf8() + ": the layer makes none");
}

HRESULT CATIUdfInstantiate::SetDestinationPath(CATPathElement*, CATBaseUnknown*) {
  return caa_fail(CAA_E_NO_POWER_COPY, "CATIUdfInstantiate::SetDestinationPath", "the layer instantiates no power copy");
}
HRESULT CATIUdfInstantiate::UseIdenticalName(CATBoolean) {
  return caa_fail(CAA_E_NO_POWER_COPY, "CATIUdfInstantiate::UseIdenticalName", "the layer instantiates no power copy");
}
HRESULT CATIUdfInstantiate::Instantiate(CATPathElement*) {
  return caa_fail(CAA_E_NO_POWER_COPY, "CATIUdfInstantiate::Instantiate", "the layer instantiates no power copy");
}
HRESULT CATIUdfInstantiate::EndInstantiate() {
  return caa_fail(CAA_E_NO_POWER_COPY, "CATIUdfInstantiate::EndInstantiate", "the layer instantiates no power copy");
}
