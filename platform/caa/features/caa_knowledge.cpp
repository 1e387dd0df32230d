// Knowledge parameters and relations of the CATIA V5 layer.
#include "platform/caa/features/caa_knowledge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_state.h"
#include "platform/store/store_properties.h"
#include "platform/caa/core/caa_system.h"

namespace {

enum { fa_access = 0, fa_const, fa_local, fa_hidden, fa_named, fa_read_only, fa_set };
constexpr int relation_flags = 8;

const char* const parameter_types[] = {"Length", "Real", "Integer", "String", "Boolean", "Angle"};

bool known_parameter_type(const std::string& t) {
  for (const char* k : parameter_types)
    if (t == k) return true;
  return false;
}

// The shortest text of a real that reads back exactly.
std::string number(double v) {
  char buffer[400];
  if (v == 0 || (std::fabs(v) >= 1e-5 && std::fabs(v) < 1e15))
    for (int decimals = 0; decimals <= 20; ++decimals) {
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
      if (std::strtod(buffer, nullptr) == v) return buffer;
    }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    if (std::strtod(buffer, nullptr) == v) break;
  }
  return buffer;
}

std::string display_unit() {
  CATUnicodeString unit;
  CATSettingRepository* r = CATSettingRepository::GetRepository("CATLieUnits");
  if (r && SUCCEEDED(r->ReadSetting("LENGTH", &unit)) && unit.utf8() == "in") return "in";
  return "mm";
}

// The magnitudes a dimension can have: its parameter type, the factor
// from the magnitude's unit to the stored value and the unit shown.
struct Dimension {
  const char* magnitude;
  const char* type;
  double factor;
  const char* symbol;
};
const Dimension dimensions[] = {{"LENGTH", "Length", 1000.0, ""}, {"ANGLE", "Angle", 1.0, "deg"},
                                {"MASS", "Mass", 1.0, "kg"},      {"LINEMASS", "Linemass", 1.0, "kg_m"},
                                {"DENSITY", "Density", 1.0, "kg_m3"}, {"REAL", "Real", 1.0, ""}};

struct Item {
  Caa_doc* doc = nullptr;
  int tag = 0;
  const Store_object* object = nullptr;
};

Caa_ref knowledge_ref(const Caa_doc& doc, int tag) {
  Caa_ref r;
  r.kind = caa_kind_knowledge;
  r.session = caa_state().session ? caa_state().session->generation : 0;
  r.document = doc.id;
  r.tag = tag;
  return r;
}

HRESULT item_of(const CATBaseUnknown* h, const char* routine, int type, Item& it) {
  if (const HRESULT rc = caa_open_call(h, routine, it.doc); rc != S_OK) return rc;
  it.tag = h->ref().tag;
  it.object = store_find(it.doc->store, it.tag);
  if (h->ref().kind != caa_kind_knowledge || it.object->type != type)
    return caa_fail(CAA_E_FOREIGN, routine, "not an object of that kind");
  return S_OK;
}

HRESULT changeable(const CATBaseUnknown* h, const char* routine, int type, Item& it) {
  if (const HRESULT rc = item_of(h, routine, type, it); FAILED(rc)) return rc;
  if (it.doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  return S_OK;
}

int flag_of(const Item& it, int i) { return it.object->properties[pa_flags].ints[static_cast<std::size_t>(i)]; }

// The relation whose outputs hold the parameter, or 0.
int valuator_of(const Store& store, int parameter) {
  for (int user : store_users(store, parameter)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_relation) {
      const auto& out = o->properties[re_outputs].ints;
      if (std::find(out.begin(), out.end(), parameter) != out.end()) return user;
    }
  }
  return 0;
}

// The display names of a feature and its fathers, topmost first.
std::vector<std::string> feature_path(const Store& store, int tag) {
  std::vector<std::string> names;
  for (int guard = 0; tag != 0 && guard < 100000; ++guard) {
    const Store_object* o = store_find(store, tag);
    if (!o || o->type != caa_feature) break;
    const auto& p = o->properties;
    names.push_back(p[fe_alias].text.empty() ? p[fe_name].text : p[fe_alias].text);
    tag = p[fe_father].ints[0];
  }
  std::reverse(names.begin(), names.end());
  return names;
}

std::string join(const std::vector<std::string>& parts, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) out += (out.empty() ? "" : "\\") + parts[i];
  return out;
}

// The path of the parameter, and how many of its first parts the publisher
// (or, without one, the topmost feature) covers.
std::vector<std::string> parameter_path(const Item& it, const CATBaseUnknown_var& publisher, std::size_t& below) {
  std::vector<std::string> parts = feature_path(it.doc->store, it.object->properties[pa_owner].ints[0]);
  const std::size_t owners = parts.size();
  parts.push_back(it.object->properties[pa_name].text);
  below = owners > 0 ? 1 : 0;
  if (publisher && publisher->ref().kind == caa_kind_feature && publisher->ref().document == it.doc->id) {
    const std::vector<std::string> p = feature_path(it.doc->store, publisher->ref().tag);
    if (p.size() <= owners && std::equal(p.begin(), p.end(), parts.begin())) below = p.size();
  }
  return parts;
}

std::string value_text(const Item& it, const std::string& unit) {
  const auto& p = it.object->properties;
  const std::string& type = p[pa_type].text;
  const double v = p[pa_value].reals[0];
  if (type == "String") return p[pa_text].text;
  if (type == "Boolean") return v != 0 ? "true" : "false";
  if (type == "Integer") return number(v);
  if (type == "Length") {
    if (unit == "m") return number(v / 1000.0) + "m";
    if (unit == "in") return number(v / 25.4) + "in";
    return number(v) + "mm";
  }
  for (const Dimension& d : dimensions)
    if (type == d.type && d.symbol[0]) return number(v) + d.symbol;
  return number(v);
}

Caa_doc* factory_document(const CATBaseUnknown* h, const char* routine) {
  if (const HRESULT rc = h->check(); FAILED(rc)) {
    caa_fail(rc, routine, "the document is gone");
    return nullptr;
  }
  Caa_doc* doc = caa_find_document(h->ref());
  if (doc->read_only) {
    caa_fail(CAA_E_LOCKED, routine, "the document is read only");
    return nullptr;
  }
  return doc;
}

CATICkeParm_var make_parameter(const CATBaseUnknown* h, const char* routine, const CATUnicodeString& name,
                               const char* type, double value, const std::string& text) {
  Caa_doc* doc = factory_document(h, routine);
  if (!doc) return CATICkeParm_var();
  if (name.IsNull() || !std::isfinite(value)) {
    caa_fail(E_INVALIDARG, routine, "an empty name or a value that is not finite");
    return CATICkeParm_var();
  }
  Store_object o;
  o.type = caa_parameter;
  o.properties = {store_ints_property({0}, Store_kind::links), store_text_property(name.utf8()), store_text_property(""), store_text_property(type),
                  store_reals_property({value}), store_text_property(text), store_ints_property({3, 0, 0, 0, 1, 0, 1})};
  const int tag = store_insert(doc->store, std::move(o));
  if (tag == 0) {
    caa_fail(E_OUTOFMEMORY, routine, "no tags left");
    return CATICkeParm_var();
  }
  return CATICkeParm_var::adopt(new CATICkeParm(knowledge_ref(*doc, tag), "CATICkeParm"));
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_knowledge_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document)
    return (doc->type == "CATPart" || doc->type == "CATProduct") && (n == "CATICkeParmFactory" || n == "CATICkeRelationFactory");
  if (ref.kind == caa_kind_feature) return n == "CATIParmPublisher";
  if (ref.kind == caa_kind_product) {
    // A reference publishes its user parameters (an instance none: ask its reference).
    const Store_object* o = store_find(doc->store, ref.tag);
    return n == "CATIParmPublisher" && o && o->type == caa_product;
  }
  if (ref.kind != caa_kind_knowledge) return false;
  const Store_object* o = store_find(doc->store, ref.tag);
  if (!o) return false;
  return (o->type == caa_parameter && (n == "CATICkeParm" || n == "CATISpecObject" || n == "CATIAlias")) ||
         (o->type == caa_relation && n == "CATICkeRelation");
}

bool caa_parameter_node(const Caa_ref& ref, Caa_parameter_node& node) {
  // An arrangement product is a spec object of its own type.
  if (ref.kind == caa_kind_product) return caa_arrangement_node(ref, node);
  if (ref.kind != caa_kind_knowledge || caa_knowledge_check(ref) != S_OK) return false;
  const Caa_doc* doc = caa_find_document(ref);
  const Store_object* o = store_find(doc->store, ref.tag);
  if (o->type != caa_parameter) return false;
  const auto& p = o->properties;
  node.name = p[pa_name].text;
  // Dimensions show their magnitude's word in the tree, literals their type's.
  const std::string& type = p[pa_type].text;
  node.type = type;
  for (const Dimension& d : dimensions)
    if (type == d.type && type != "Real") node.type = d.magnitude;
  node.super_type = "Literal";
  node.father = p[pa_owner].ints.empty() ? 0 : p[pa_owner].ints[0];
  const Store_object* father = node.father ? store_find(doc->store, node.father) : nullptr;
  if (!father || father->type != caa_feature) node.father = 0;
  return true;
}

void caa_append_published_parameters(const Caa_doc& doc, int feature, CATListValCATBaseUnknown_var& list) {
  std::vector<int> found;
  for (int user : store_users(doc.store, feature)) {
    const Store_object* o = store_find(doc.store, user);
    if (o && o->type == caa_parameter && !o->properties[pa_owner].ints.empty() &&
        o->properties[pa_owner].ints[0] == feature)
      found.push_back(user);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (int t : found) {
    const Caa_ref r = knowledge_ref(doc, t);
    if (!caa_fault_refused(r, "CATISpecObject"))
      list.Append(CATBaseUnknown_var::adopt(new CATISpecObject(r, "CATISpecObject")));
  }
}

CATBaseUnknown* caa_knowledge_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATICkeParm") return new CATICkeParm(ref, "CATICkeParm");
  if (n == "CATICkeRelation") return new CATICkeRelation(ref, "CATICkeRelation");
  if (n == "CATIParmPublisher") return new CATIParmPublisher(ref, "CATIParmPublisher");
  if (n == "CATICkeParmFactory") return new CATICkeParmFactory(ref, "CATICkeParmFactory");
  if (n == "CATICkeRelationFactory") return new CATICkeRelationFactory(ref, "CATICkeRelationFactory");
  return nullptr;
}

HRESULT caa_knowledge_check(const Caa_ref& ref) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return CAA_E_DEAD;
  const Store_object* o = store_find(doc->store, ref.tag);
  return o && (o->type == caa_parameter || o->type == caa_relation) ? S_OK : CAA_E_DEAD;
}

int caa_knowledge_validate(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  auto type_of = [&](int tag) {
    const Store_object* t = store_find(store, tag);
    return t ? t->type : -1;
  };
  // Published under a feature or (a parameter) among a reference product's user parameters.
  if (p[0].ints.size() != 1) return -1;
  const int owner = p[0].ints[0] == 0 ? -2 : type_of(p[0].ints[0]);
  if (owner != -2 && owner != caa_feature && !(owner == caa_product && o.type == caa_parameter)) return -1;
  if (p[1].text.empty()) return -1;
  if (o.type == caa_parameter) {
    if (!known_parameter_type(p[pa_type].text) || p[pa_value].reals.size() != 1) return -1;
    if (!std::isfinite(p[pa_value].reals[0])) return -1;
    const auto& f = p[pa_flags].ints;
    if (f.size() != 7 || f[0] < 0 || f[0] > 4) return -1;
    for (std::size_t i = 1; i < f.size(); ++i)
      if (f[i] != 0 && f[i] != 1) return -1;
    return 0;
  }
  if (o.type == caa_relation) {
    for (int t : p[re_inputs].ints)
      if (type_of(t) != caa_parameter) return -1;
    if (p[re_outputs].ints.size() != 1 || type_of(p[re_outputs].ints[0]) != caa_parameter) return -1;
    if (std::find(p[re_inputs].ints.begin(), p[re_inputs].ints.end(), p[re_outputs].ints[0]) != p[re_inputs].ints.end())
      return -1;
    if (p[re_flags].ints.size() != relation_flags) return -1;
    for (int f : p[re_flags].ints)
      if (f != 0 && f != 1) return -1;
    return 0;
  }
  return -1;
}

// ---------------------------------------------------------------- parameters

CATUnicodeString CATICkeParm::Name() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Name", caa_parameter, it))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(it.object->properties[pa_name].text);
}

CATUnicodeString CATICkeParm::Pathname(const CATBaseUnknown_var& publisher) {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Pathname", caa_parameter, it))) return CATUnicodeString();
  std::size_t below = 0;
  const auto parts = parameter_path(it, publisher, below);
  return CATUnicodeString::from_utf8(join(parts, 0));
}

CATUnicodeString CATICkeParm::RelativeName(const CATBaseUnknown_var& publisher) {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::RelativeName", caa_parameter, it))) return CATUnicodeString();
  std::size_t below = 0;
  const auto parts = parameter_path(it, publisher, below);
  return CATUnicodeString::from_utf8(join(parts, below));
}

CATUnicodeString CATICkeParm::InternalRole() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::InternalRole", caa_parameter, it))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(it.object->properties[pa_role].text);
}

CATUnicodeString CATICkeParm::Role() { return InternalRole(); }

HRESULT CATICkeParm::SetRole(const CATUnicodeString& role) {
  Item it;
  if (const HRESULT rc = changeable(this, "CATICkeParm::SetRole", caa_parameter, it); FAILED(rc)) return rc;
  Store_object o = *it.object;
  o.properties[pa_role].text = role.utf8();
  store_replace(it.doc->store, it.tag, std::move(o));
  return S_OK;
}

CATUnicodeString CATICkeParm::Show() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Show", caa_parameter, it))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(value_text(it, display_unit()));
}

CATUnicodeString CATICkeParm::ShowISO() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::ShowISO", caa_parameter, it))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(value_text(it, "m"));
}

CATUnicodeString CATICkeParm::Content() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Content", caa_parameter, it))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(value_text(it, "mm"));
}

CATUnicodeString CATICkeParm::ContentISO() { return ShowISO(); }

double CATICkeParm::Value() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Value", caa_parameter, it))) return 0;
  return it.object->properties[pa_type].text == "String" ? 0 : it.object->properties[pa_value].reals[0];
}

namespace {

HRESULT valuate(CATICkeParm* h, const char* routine, double value, const std::string* text) {
  Item it;
  if (const HRESULT rc = changeable(h, routine, caa_parameter, it); FAILED(rc)) return rc;
  if (flag_of(it, fa_const) || flag_of(it, fa_read_only) || valuator_of(it.doc->store, it.tag) != 0)
    return caa_fail(E_FAIL, routine, "the parameter is constant, read only or valued by a relation");
  const std::string& type = it.object->properties[pa_type].text;
  Store_object o = *it.object;
  if (type == "String") {
    if (!text) return caa_fail(E_INVALIDARG, routine, "a string parameter takes a text");
    o.properties[pa_text].text = *text;
  } else {
    if (text) return caa_fail(E_INVALIDARG, routine, "the parameter takes a number");
    if (!std::isfinite(value)) return caa_fail(E_INVALIDARG, routine, "a value that is not finite");
    if ((type == "Integer" || type == "Boolean") && value != std::floor(value))
      return caa_fail(E_INVALIDARG, routine, "not a whole number");
    o.properties[pa_value].reals[0] = type == "Boolean" ? (value != 0 ? 1 : 0) : value;
  }
  o.properties[pa_flags].ints[fa_set] = 1;
  store_replace(it.doc->store, it.tag, std::move(o));
  return S_OK;
}

}  // namespace

HRESULT CATICkeParm::Valuate(double value) { return valuate(this, "CATICkeParm::Valuate", value, nullptr); }

HRESULT CATICkeParm::Valuate(const CATUnicodeString& text) {
  const std::string t = text.utf8();
  return valuate(this, "CATICkeParm::Valuate", 0, &t);
}

int CATICkeParm::UserAccess() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::UserAccess", caa_parameter, it))) return 0;
  return flag_of(it, fa_access);
}

HRESULT CATICkeParm::SetUserAccess(int access) {
  Item it;
  if (const HRESULT rc = changeable(this, "CATICkeParm::SetUserAccess", caa_parameter, it); FAILED(rc)) return rc;
  if (access < 0 || access > 4) return caa_fail(E_INVALIDARG, "CATICkeParm::SetUserAccess", "an access outside 0..4");
  Store_object o = *it.object;
  o.properties[pa_flags].ints[fa_access] = access;
  store_replace(it.doc->store, it.tag, std::move(o));
  return S_OK;
}

namespace {

int parameter_flag(CATICkeParm* h, int flag) {
  Item it;
  if (FAILED(item_of(h, "CATICkeParm::flags", caa_parameter, it))) return 0;
  return flag_of(it, flag);
}

}  // namespace

int CATICkeParm::IsConst() { return parameter_flag(this, fa_const); }
int CATICkeParm::IsLocal() { return parameter_flag(this, fa_local); }
int CATICkeParm::IsHidden() { return parameter_flag(this, fa_hidden); }
int CATICkeParm::IsNamed() { return parameter_flag(this, fa_named); }
int CATICkeParm::IsReadOnly() { return parameter_flag(this, fa_read_only); }
int CATICkeParm::IsSet() { return parameter_flag(this, fa_set); }

HRESULT CATICkeParm::SetFlag(int flag, int on) {
  static const char* const routine = "CATICkeParm::SetFlag";
  Item it;
  if (const HRESULT rc = changeable(this, routine, caa_parameter, it); FAILED(rc)) return rc;
  if (flag < 0 || flag > 4) return caa_fail(E_INVALIDARG, routine, "no such flag");
  Store_object o = *it.object;
  o.properties[pa_flags].ints[static_cast<std::size_t>(flag) + 1] = on ? 1 : 0;
  store_replace(it.doc->store, it.tag, std::move(o));
  return S_OK;
}

CATICkeRelation_var CATICkeParm::Valuator() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Valuator", caa_parameter, it))) return CATICkeRelation_var();
  const int r = valuator_of(it.doc->store, it.tag);
  if (r == 0) return CATICkeRelation_var();
  return CATICkeRelation_var::adopt(new CATICkeRelation(knowledge_ref(*it.doc, r), "CATICkeRelation"));
}

CATICkeType CATICkeParm::Type() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Type", caa_parameter, it))) return CATICkeType();
  return CATICkeType(it.object->properties[pa_type].text);
}

CATListValCATBaseUnknown_var* CATICkeParm::Relations() {
  Item it;
  if (FAILED(item_of(this, "CATICkeParm::Relations", caa_parameter, it))) return nullptr;
  std::vector<int> relations;
  for (int user : store_users(it.doc->store, it.tag)) {
    const Store_object* o = store_find(it.doc->store, user);
    if (o && o->type == caa_relation) relations.push_back(user);
  }
  std::sort(relations.begin(), relations.end());
  relations.erase(std::unique(relations.begin(), relations.end()), relations.end());
  auto* list = new CATListValCATBaseUnknown_var;
  for (int r : relations)
    list->Append(CATBaseUnknown_var::adopt(new CATICkeRelation(knowledge_ref(*it.doc, r), "CATICkeRelation")));
  return list;
}

// ---------------------------------------------------------------- relations

CATUnicodeString CATICkeRelation::Name() {
  Item it;
  if (FAILED(item_of(this, "CATICkeRelation::Name", caa_relation, it))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(it.object->properties[re_name].text);
}

CATUnicodeString CATICkeRelation::Body() {
  Item it;
  if (FAILED(item_of(this, "CATICkeRelation::Body", caa_relation, it))) return CATUnicodeString();
  return CATUnicodeString::from_utf8(it.object->properties[re_body].text);
}

namespace {

int relation_flag(CATICkeRelation* h, int flag) {
  Item it;
  if (FAILED(item_of(h, "CATICkeRelation::flags", caa_relation, it))) return 0;
  return it.object->properties[re_flags].ints[static_cast<std::size_t>(flag)];
}

HRESULT relation_list(CATICkeRelation* h, const char* routine, int index, CATListValCATBaseUnknown_var& list) {
  Item it;
  if (const HRESULT rc = item_of(h, routine, caa_relation, it); FAILED(rc)) return rc;
  for (int t : it.object->properties[static_cast<std::size_t>(index)].ints)
    list.Append(CATBaseUnknown_var::adopt(new CATICkeParm(knowledge_ref(*it.doc, t), "CATICkeParm")));
  return S_OK;
}

}  // namespace

int CATICkeRelation::IsSynchronous() { return relation_flag(this, 0); }
int CATICkeRelation::CanBeEvaluated() { return relation_flag(this, 1); }
int CATICkeRelation::IsUpdated() { return relation_flag(this, 2); }
int CATICkeRelation::IsActivated() { return relation_flag(this, 3); }
int CATICkeRelation::IsHidden() { return relation_flag(this, 4); }
int CATICkeRelation::IsBroken() { return relation_flag(this, 5); }
int CATICkeRelation::IsConst() { return relation_flag(this, 6); }
int CATICkeRelation::IsIntegratedToUpdateProcess() { return relation_flag(this, 7); }

HRESULT CATICkeRelation::SetFlag(int flag, int on) {
  static const char* const routine = "CATICkeRelation::SetFlag";
  Item it;
  if (const HRESULT rc = changeable(this, routine, caa_relation, it); FAILED(rc)) return rc;
  if (flag < 0 || flag >= relation_flags) return caa_fail(E_INVALIDARG, routine, "no such flag");
  Store_object o = *it.object;
  o.properties[re_flags].ints[static_cast<std::size_t>(flag)] = on ? 1 : 0;
  store_replace(it.doc->store, it.tag, std::move(o));
  return S_OK;
}

HRESULT CATICkeRelation::InParameters(CATListValCATBaseUnknown_var& parameters) {
  return relation_list(this, "CATICkeRelation::InParameters", re_inputs, parameters);
}

HRESULT CATICkeRelation::OutParameters(CATListValCATBaseUnknown_var& parameters) {
  return relation_list(this, "CATICkeRelation::OutParameters", re_outputs, parameters);
}

// ---------------------------------------------------------------- publishing

HRESULT CATIParmPublisher::Append(const CATBaseUnknown_var& object) {
  static const char* const routine = "CATIParmPublisher::Append";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  Caa_doc* doc = caa_find_document(ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (!object) return caa_fail(E_INVALIDARG, routine, "a null object");
  if (const HRESULT rc = object->check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  if (object->ref().kind == caa_kind_feature) return caa_append_parameter_set(this, object, routine);
  if (object->ref().kind != caa_kind_knowledge || object->ref().session != ref().session ||
      object->ref().document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "not a parameter or relation of this document");
  Store_object o = *store_find(doc->store, object->ref().tag);
  if (o.properties[0].ints[0] != 0) return caa_fail(E_FAIL, routine, "published already");
  o.properties[0].ints[0] = ref().tag;
  store_replace(doc->store, object->ref().tag, std::move(o));
  return S_OK;
}

namespace {

void published(const Caa_doc& doc, int feature, int type, bool all, CATListValCATBaseUnknown_var& list, int depth) {
  if (depth > 10000) return;
  std::vector<int> found, features;
  for (int user : store_users(doc.store, feature)) {
    const Store_object* o = store_find(doc.store, user);
    if (!o || o->properties.empty() || o->properties[0].ints.empty() || o->properties[0].ints[0] != feature) continue;
    if (o->type == type) found.push_back(user);
    if (o->type == caa_feature) features.emplace_back(user);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  const char* name = type == caa_parameter ? "CATICkeParm" : "CATICkeRelation";
  for (int t : found) list.Append(CATBaseUnknown_var::adopt(caa_knowledge_make_handle(knowledge_ref(doc, t), name)));
  if (!all) return;
  // Features below, in their tree order.
  std::vector<std::pair<int, int>> ordered;
  for (int f : features) ordered.emplace_back(store_find(doc.store, f)->properties[fe_flags].ints[2], f);
  std::sort(ordered.begin(), ordered.end());
  ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
  for (const auto& [pos, f] : ordered) published(doc, f, type, true, list, depth + 1);
}

}  // namespace

HRESULT CATIParmPublisher::GetDirectChildren(const char* interface_name, CATListValCATBaseUnknown_var& list, int all) {
  static const char* const routine = "CATIParmPublisher::GetDirectChildren";
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  if (!interface_name) return caa_fail(E_INVALIDARG, routine, "a null interface name");
  const std::string n = interface_name;
  if (n != "CATICkeParm" && n != "CATICkeRelation") return caa_fail(E_INVALIDARG, routine, "no such interface " + n);
  const Caa_doc* doc = caa_find_document(ref());
  published(*doc, ref().tag, n == "CATICkeParm" ? caa_parameter : caa_relation, all != 0, list, 0);
  return S_OK;
}

// ---------------------------------------------------------------- the factory

CATICkeParm_var CATICkeParmFactory::CreateLength(const CATUnicodeString& name, double millimetres) {
  return make_parameter(this, "CATICkeParmFactory::CreateLength", name, "Length", millimetres, "");
}
CATICkeParm_var CATICkeParmFactory::CreateReal(const CATUnicodeString& name, double value) {
  return make_parameter(this, "CATICkeParmFactory::CreateReal", name, "Real", value, "");
}
CATICkeParm_var CATICkeParmFactory::CreateInteger(const CATUnicodeString& name, int value) {
  return make_parameter(this, "CATICkeParmFactory::CreateInteger", name, "Integer", value, "");
}
CATICkeParm_var CATICkeParmFactory::CreateString(const CATUnicodeString& name, const CATUnicodeString& value) {
  return make_parameter(this, "CATICkeParmFactory::CreateString", name, "String", 0, value.utf8());
}
CATICkeParm_var CATICkeParmFactory::CreateAngle(const CATUnicodeString& name, double radians) {
  return make_parameter(this, "CATICkeParmFactory::CreateAngle", name, "Angle", radians * 180 / 3.14159265358979323846, "");
}
CATICkeParm_var CATICkeParmFactory::CreateBoolean(const CATUnicodeString& name, CATBoolean value) {
  return make_parameter(this, "CATICkeParmFactory::CreateBoolean", name, "Boolean", value ? 1 : 0, "");
}

CATICkeParm_var CATICkeParmFactory::CreateDimension(const CATICkeMagnitude& magnitude, const CATUnicodeString& name,
                                                    double value) {
  static const char* const routine = "CATICkeParmFactory::CreateDimension";
  if (check() == S_OK && ref().document != caa_volatile_document) {
    caa_fail(E_FAIL, routine, "dimensions are made by the volatile factory");
    return CATICkeParm_var();
  }
  for (const Dimension& d : dimensions)
    if (magnitude.Name().utf8() == d.magnitude) return make_parameter(this, routine, name, d.type, value * d.factor, "");
  caa_fail(E_INVALIDARG, routine, "a magnitude the layer does not know");
  return CATICkeParm_var();
}

CATICkeRelation_var CATICkeParmFactory::CreateFormula(const CATUnicodeString& name, const CATICkeParm_var& output,
                                                      const CATListValCATBaseUnknown_var& inputs,
                                                      const CATUnicodeString& body) {
  static const char* const routine = "CATICkeParmFactory::CreateFormula";
  Caa_doc* doc = factory_document(this, routine);
  if (!doc) return CATICkeRelation_var();
  auto ours = [&](const CATBaseUnknown* p) {
    if (!p || FAILED(p->check()) || p->ref().kind != caa_kind_knowledge || p->ref().session != ref().session ||
        p->ref().document != ref().document)
      return false;
    return store_find(doc->store, p->ref().tag)->type == caa_parameter;
  };
  if (name.IsNull() || !ours(output.get())) {
    caa_fail(E_INVALIDARG, routine, "an empty name or an output that is not a parameter of this document");
    return CATICkeRelation_var();
  }
  const int out = output->ref().tag;
  if (valuator_of(doc->store, out) != 0) {
    caa_fail(E_FAIL, routine, "the output is valued by another relation");
    return CATICkeRelation_var();
  }
  std::vector<int> in;
  for (int i = 1; i <= inputs.Size(); ++i) {
    if (!ours(inputs[i].get()) || inputs[i]->ref().tag == out) {
      caa_fail(E_INVALIDARG, routine, "an input that is not a parameter of this document, or the output");
      return CATICkeRelation_var();
    }
    in.push_back(inputs[i]->ref().tag);
  }
  Store_object o;
  o.type = caa_relation;
  o.properties = {store_ints_property({0}, Store_kind::links), store_text_property(name.utf8()), store_ints_property(in, Store_kind::links),
                  store_ints_property({out}, Store_kind::links), store_ints_property({1, 1, 1, 1, 0, 0, 0, 1}), store_text_property(body.utf8())};
  const int tag = store_insert(doc->store, std::move(o));
  if (tag == 0) {
    caa_fail(E_OUTOFMEMORY, routine, "no tags left");
    return CATICkeRelation_var();
  }
  return CATICkeRelation_var::adopt(new CATICkeRelation(knowledge_ref(*doc, tag), "CATICkeRelation"));
}

// ---------------------------------------------------------------- the dictionary

CATICkeMagnitude* CATIParmDictionary::FindMagnitude(const CATUnicodeString& name) const {
  const std::string n = name.utf8();
  if (n == "LENGTH") return new CATICkeMagnitude(n, display_unit());
  if (n == "ANGLE") return new CATICkeMagnitude(n, "deg");
  if (n == "MASS") return new CATICkeMagnitude(n, "kg");
  if (n == "LINEMASS") return new CATICkeMagnitude(n, "kg_m");
  if (n == "DENSITY") return new CATICkeMagnitude(n, "kg_m3");
  if (n == "REAL") return new CATICkeMagnitude(n, "");
  return nullptr;
}

CATIParmDictionary* CATCkeGlobalFunctions::GetParmDictionary() {
  static CATIParmDictionary dictionary;
  return &dictionary;
}

CATVar<CATICkeParmFactory> CATCkeGlobalFunctions::GetVolatileFactory() {
  Caa_session* s = caa_state().session.get();
  if (!s) {
    caa_fail(CAA_E_NO_SESSION, "CATCkeGlobalFunctions::GetVolatileFactory", "no session is open");
    return CATVar<CATICkeParmFactory>();
  }
  if (!s->volatile_parameters) {
    auto doc = std::make_unique<Caa_doc>();
    doc->id = caa_volatile_document;
    doc->type = "Volatile";
    doc->store.schema = caa_schema();
    s->volatile_parameters = std::move(doc);
  }
  Caa_ref r;
  r.kind = caa_kind_document;
  r.session = s->generation;
  r.document = caa_volatile_document;
  return CATVar<CATICkeParmFactory>::adopt(new CATICkeParmFactory(r, "CATICkeParmFactory"));
}

CATICkeRelation_var CATICkeRelationFactory::CreateFormula(const CATUnicodeString& name, const CATICkeParm_var& output,
                                                          const CATListValCATBaseUnknown_var& inputs,
                                                          const CATUnicodeString& body) {
  CATICkeParmFactory parameters(ref(), "CATICkeParmFactory");
  return parameters.CreateFormula(name, output, inputs, body);
}
