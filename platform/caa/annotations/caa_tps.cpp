// 3D annotations of part documents: the document's sets, a set's
// annotations and their kinds (caa_tps.h).
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/annotations/caa_tps_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/store/store_properties.h"

namespace caa_tps {

bool view_type(const std::string& type) { return type == "CATTPSView" || type == "CATTPSExtractionView"; }

bool annotation_type(const std::string& type) {
  return type.rfind("CATTPS", 0) == 0 && type != set_type && !view_type(type);
}

bool zero(const IID& iid) { return iid == IID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}; }

const Store_object* feature_at(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature ? o : nullptr;
}

// The annotation row of a feature, or null.
const Store_object* row_of(const Store& store, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_annotation && o->properties[an_feature].ints[0] == feature) return o;
  }
  return nullptr;
}

bool is_set(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && o->properties[fe_type].text == set_type;
}

// The direct children of a feature, in order.
std::vector<int> children_of(const Store& store, int tag) {
  std::vector<int> tags;
  if (const Store_children* children = store_children(store, tag))
    for (const auto& [position, child] : children->order) tags.push_back(child);
  return tags;
}

Caa_ref ref_at(const Caa_ref& in, int kind, int tag) {
  Caa_ref r;
  r.kind = kind;
  r.session = in.session;
  r.document = in.document;
  r.tag = tag;
  return r;
}

// Appends a handle of the interface onto each feature of the tags.
void append_handles(const Caa_ref& in, const std::vector<int>& tags, const char* interface_name,
                    CATListValCATBaseUnknown_var& list) {
  for (int tag : tags) {
    const Caa_ref r = ref_at(in, caa_kind_feature, tag);
    if (!caa_fault_refused(r, interface_name))
      list.Append(CATBaseUnknown_var::adopt(caa_make_handle(r, interface_name)));
  }
}

HRESULT changeable(const CATBaseUnknown* h, const char* routine) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  return S_OK;
}

// A new feature of the type and name put last under the father: its tag,
// or 0 (the failure recorded).
int make_feature_under(const Caa_ref& father, const char* type, const CATUnicodeString& name) {
  CATVar<CATIPrtContainer> container = CATVar<CATIPrtContainer>::adopt(
      static_cast<CATIPrtContainer*>(caa_make_handle(ref_at(father, caa_kind_document, 0), "CATIPrtContainer")));
  CATISpecObject_var feature = container ? container->CreateFeature(type, name) : CATISpecObject_var();
  CATVar<CATIDescendants> descendants = CATVar<CATIDescendants>::adopt(
      static_cast<CATIDescendants*>(caa_make_handle(father, "CATIDescendants")));
  if (!feature || !descendants || FAILED(descendants->Append(feature))) return 0;
  return feature->ref().tag;
}

}  // namespace caa_tps

namespace {

using namespace caa_tps;

void put_hex(std::string& out, unsigned long value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*lX", digits, value);
  out += buffer;
}

}  // namespace

// ---------------------------------------------------------------- identifiers

std::string caa_iid_text(const IID& iid) {
  std::string out = "{";
  put_hex(out, iid.Data1, 8);
  out += '-';
  put_hex(out, iid.Data2, 4);
  out += '-';
  put_hex(out, iid.Data3, 4);
  out += '-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) out += '-';
    put_hex(out, iid.Data4[i], 2);
  }
  return out + "}";
}

bool caa_iid_of_text(const std::string& text, IID& iid) {
  // {8-4-4-4-12}: 38 characters, the dashes at fixed places.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  std::string digits;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash != (c == '-')) return false;
    if (dash) continue;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    digits += c;
  }
  auto value = [&](std::size_t at, std::size_t n) { return std::stoul(digits.substr(at, n), nullptr, 16); };
  iid.Data1 = static_cast<std::uint32_t>(value(0, 8));
  iid.Data2 = static_cast<std::uint16_t>(value(8, 4));
  iid.Data3 = static_cast<std::uint16_t>(value(12, 4));
  for (std::size_t i = 0; i < 8; ++i) iid.Data4[i] = static_cast<std::uint8_t>(value(16 + 2 * i, 2));
  return true;
}

// ---------------------------------------------------------------- layer hooks

namespace {

bool text_interface(const std::string& n) {
  return n == "CATITPSText" || n == "CATIDrwAnnotation" || n == "CATIDrwEltWithLeader" || n == "CATIDrwTextProperties" ||
         n == "CATIDrwLeader";
}

}  // namespace

bool caa_tps_answers(const Caa_ref& ref, const std::string& n) {
  const bool text = text_interface(n);
  const bool placing = n == "CATITPSSetActivation" || n == "CATIProperty" || n == "CATITPSView" ||
                       n == "CATITPSPlacement" || n == "CATITPSParallelOnScreen" || n == "CATIDrwAnnotationComponent";
  const bool drafting = caa_tps_drafting_interface(n);
  const bool noa = caa_tps_noa_interface(n);
  const bool captures = n == "CATITPSCapture" || n == "CATITPSCamera";
  const bool ttrs = n == "CATITTRS" || n == "CATIRGE" || n == "CATIRGETopology" || n == "CATITPSGeometryLink" ||
                    n == "CATITPSGeometry" || n == "CATITPSThread" || n == "CATITPSPlane";
  if (n != "CATITPSDocument" && n != "CATITPSSet" && n != "CATITPS" && !text && !placing && !drafting && !noa &&
      !captures && !ttrs)
    return false;
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document) return n == "CATITPSDocument" && doc->type == "CATPart";
  if (ref.kind != caa_kind_feature) return false;
  if (n == "CATITPSSet") return is_set(doc->store, ref.tag);
  if (placing) return caa_tps_view_answers(doc->store, ref.tag, n);
  if (captures) return ref.cell < 0 && caa_tps_capture_answers(doc->store, ref.tag, n);
  if (ttrs) return ref.cell < 0 && caa_tps_ttrs_answers(doc->store, ref.tag, n);
  if (drafting) return caa_tps_drafting_answers(doc->store, ref, n);
  if (noa) return ref.cell < 0 && caa_tps_noa_answers(doc->store, ref.tag, n);
  // A leader answers as one and for the leaders it has.
  if (is_leader(doc->store, ref.tag)) return ref.cell < 0 && (n == "CATIDrwLeader" || n == "CATIDrwEltWithLeader");
  if (n == "CATIDrwLeader") return false;
  // A ditto's text has its place and text properties as an annotation.
  if (caa_tps_noa_text(doc->store, ref.tag)) return n == "CATIDrwAnnotation" || n == "CATIDrwTextProperties";
  if (!row_of(doc->store, ref.tag)) return false;
  // The text itself is a text's; its place, leaders and text properties
  // every annotation's.
  return n != "CATITPSText" || feature_at(doc->store, ref.tag)->properties[fe_type].text == "CATTPSText";
}

CATBaseUnknown* caa_tps_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATITPSDocument") return new CATITPSDocument(ref, "CATITPSDocument");
  if (n == "CATITPSSet") return new CATITPSSet(ref, "CATITPSSet");
  if (n == "CATITPS") return new CATITPS(ref, "CATITPS");
  if (n == "CATITPSText") return new CATITPSText(ref, "CATITPSText");
  if (n == "CATIDrwAnnotation") return new CATIDrwAnnotation(ref, "CATIDrwAnnotation");
  if (n == "CATIDrwEltWithLeader") return new CATIDrwEltWithLeader(ref, "CATIDrwEltWithLeader");
  if (n == "CATIDrwLeader") return new CATIDrwLeader(ref, "CATIDrwLeader");
  if (n == "CATIDrwTextProperties") return new CATIDrwTextProperties(ref, "CATIDrwTextProperties");
  if (CATBaseUnknown* h = caa_tps_view_make_handle(ref, n)) return h;
  if (CATBaseUnknown* h = caa_tps_noa_make_handle(ref, n)) return h;
  if (CATBaseUnknown* h = caa_tps_capture_make_handle(ref, n)) return h;
  if (CATBaseUnknown* h = caa_tps_ttrs_make_handle(ref, n)) return h;
  return caa_tps_drafting_make_handle(ref, n);
}

int caa_tps_validate(const Store& store, int tag, const Store_object& o) {
  const auto& links = o.properties[an_feature].ints;
  if (links.size() != 1) return -1;
  const Store_object* feature = feature_at(store, links[0]);
  if (!feature || !annotation_type(feature->properties[fe_type].text)) return -1;
  IID super_type, type;
  if (!caa_iid_of_text(o.properties[an_super_type].text, super_type) ||
      !caa_iid_of_text(o.properties[an_type].text, type))
    return -1;
  const int kind = caa_tps_kind_of(super_type, type);
  if (kind == 0 || !caa_tps_data_fits(store, links[0], kind)) return -1;
  for (int user : store_users(store, links[0])) {
    const Store_object* other = store_find(store, user);
    if (user != tag && other && other->type == caa_annotation && other->properties[an_feature].ints == links)
      return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- annotations

namespace {

HRESULT kind_of(const CATITPS* h, const char* routine, int property, IID& iid) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  const Store_object* row = row_of(doc->store, h->ref().tag);
  if (!row) return caa_fail(CAA_E_DEAD, routine, "the feature is no annotation");
  IID read;
  if (!caa_iid_of_text(row->properties[static_cast<std::size_t>(property)].text, read))
    return caa_fail(E_FAIL, routine, "a kind of another form");
  iid = read;
  return S_OK;
}

}  // namespace

HRESULT CATITPS::GetSuperType(IID& super_type) {
  return kind_of(this, "CATITPS::GetSuperType", an_super_type, super_type);
}

HRESULT CATITPS::GetType(IID& type) { return kind_of(this, "CATITPS::GetType", an_type, type); }

namespace {

constexpr const char* semantic_attribute = "TPSSemantic";

// The semantic identifiers given an annotation, in order.
std::vector<IID> semantic_of(const CATBaseUnknown* h) {
  CATUnicodeString text;
  std::vector<IID> iids;
  if (FAILED(caa_tps::get_string(h, semantic_attribute, text))) return iids;
  const std::string all = text.utf8();
  for (std::size_t at = 0; at + 38 <= all.size(); at += 39) {
    IID iid;
    if (caa_iid_of_text(all.substr(at, 38), iid)) iids.push_back(iid);
  }
  return iids;
}

}  // namespace

HRESULT CATITPS::GetSemanticIIDs(IID*& list, int& count) {
  static const char* const routine = "CATITPS::GetSemanticIIDs";
  list = nullptr;
  count = 0;
  IID super_type, type;
  if (const HRESULT rc = kind_of(this, routine, an_super_type, super_type); FAILED(rc)) return rc;
  if (const HRESULT rc = kind_of(this, routine, an_type, type); FAILED(rc)) return rc;
  std::vector<IID> iids = {super_type, type};
  for (const IID& iid : semantic_of(this)) iids.push_back(iid);
  list = new IID[iids.size()];
  std::copy(iids.begin(), iids.end(), list);
  count = static_cast<int>(iids.size());
  return S_OK;
}

HRESULT CATITPS::AddSemanticIID(const IID& iid) {
  static const char* const routine = "CATITPS::AddSemanticIID";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  if (zero(iid)) return caa_fail(E_INVALIDARG, routine, "an identifier all zero");
  const std::vector<IID> had = semantic_of(this);
  if (std::find(had.begin(), had.end(), iid) != had.end()) return S_FALSE;
  std::string text;
  for (const IID& h : had) text += caa_iid_text(h) + " ";
  text += caa_iid_text(iid);
  return caa_tps::set_string(this, semantic_attribute, CATUnicodeString::from_utf8(text));
}

// ---------------------------------------------------------------- sets

HRESULT CATITPSSet::GetTPSs(CATListValCATBaseUnknown_var& annotations) {
  static const char* const routine = "CATITPSSet::GetTPSs";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  std::vector<int> tags = children_of(doc->store, ref().tag);
  tags.erase(std::remove_if(tags.begin(), tags.end(), [&](int t) { return row_of(doc->store, t) == nullptr; }),
             tags.end());
  append_handles(ref(), tags, "CATITPS", annotations);
  return S_OK;
}

HRESULT CATITPSSet::CreateTPS(const char* type, const CATUnicodeString& name, const IID& super_type,
                              const IID& type_id, CATVar<CATITPS>& annotation) {
  static const char* const routine = "CATITPSSet::CreateTPS";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  if (!type || !annotation_type(type))
    return caa_fail(E_INVALIDARG, routine, "a type word that is not of an annotation");
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (caa_tps_kind_of(super_type, type_id) == 0)
    return caa_fail(E_INVALIDARG, routine, "identifiers of no annotation kind");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const int tag = make_feature_under(ref(), type, name);
  if (tag == 0) return caa_fail(E_FAIL, routine, "the annotation's feature was not made");
  Store_object row;
  row.type = caa_annotation;
  row.properties = {store_ints_property({tag}, Store_kind::links), store_text_property(caa_iid_text(super_type)),
                    store_text_property(caa_iid_text(type_id))};
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  annotation = CATVar<CATITPS>::adopt(new CATITPS(ref_at(ref(), caa_kind_feature, tag), "CATITPS"));
  return S_OK;
}

// ---------------------------------------------------------------- documents

HRESULT CATITPSDocument::GetSets(CATListValCATBaseUnknown_var& sets) {
  static const char* const routine = "CATITPSDocument::GetSets";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  const int part = caa_part_feature(doc->store);
  if (part == 0) return S_OK;
  std::vector<int> tags = children_of(doc->store, part);
  tags.erase(std::remove_if(tags.begin(), tags.end(), [&](int t) { return !is_set(doc->store, t); }), tags.end());
  append_handles(ref(), tags, "CATITPSSet", sets);
  return S_OK;
}

HRESULT CATITPSDocument::CreateSet(const CATUnicodeString& name, CATVar<CATITPSSet>& set) {
  static const char* const routine = "CATITPSDocument::CreateSet";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  CATVar<CATIPrtContainer> container = CATVar<CATIPrtContainer>::adopt(
      static_cast<CATIPrtContainer*>(caa_make_handle(ref(), "CATIPrtContainer")));
  CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  if (!part) return caa_fail(E_FAIL, routine, "the part has no part feature");
  const int tag = make_feature_under(part->ref(), set_type, name);
  if (tag == 0) return caa_fail(E_FAIL, routine, "the set's feature was not made");
  set = CATVar<CATITPSSet>::adopt(new CATITPSSet(ref_at(ref(), caa_kind_feature, tag), "CATITPSSet"));
  return S_OK;
}
