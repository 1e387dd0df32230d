// The drafting data of 3D annotations (caa_tps_drafting.h).
#include "platform/caa/annotations/caa_tps_drafting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/core/caa_system.h"

using namespace caa_tps;


namespace {

// The words that begin each kind's attributes, and the kinds they belong
// to.
struct Family {
  // Matched against the start of an attribute's name, so one entry covers a whole group such as
  // TPSWeldType under TPSWeld.
  const char* word;
  std::vector<int> kinds;
};

// The kinds of geometric tolerances: the types under super types 1 .. 4
// and the non-semantic one.
std::vector<int> tolerance_kinds() {
  // Filters the kind table instead of listing codes here, so a new row with a code of at least 10
  // and a super code of at most 4 is picked up without a change. Kind 72 is named separately so
  // that it is taken whatever its super code.
  std::vector<int> kinds;
  for (const Caa_tps_kind& k : caa_tps_kinds())
    if ((k.code >= 10 && k.super_code <= 4) || k.code == 72) kinds.push_back(k.code);
  return kinds;
}

// Built on the first call and shared afterwards. caa_tps_data_fits tests a name against each
// entry, not just the first that matches, so if one word began another, the kind would have to be
// in both lists. An attribute whose name begins with none of these words restricts nothing.
const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"TPSTarget", {74}},
      {"TPSDatumFeature", {75}},
      {"TPSCoord", {76}},
      {"TPSNoa", {80}},
      {"TPSWeld", {81}},
      {"TPSWrap", {70}},
      {"TPSDim", {50, 51, 52, 73}},
      {"TPSGdt", tolerance_kinds()},
      {"TPSRefFrame", tolerance_kinds()},
      {"TPSSemDatum", {60, 62}},
      {"TPSSemTarget", {61}},
      {"TPSFlagNote", {71}},
      {"TPSRoughness", {caa_tps_roughness}},
  };
  return all;
}

// The interfaces each kind answers.
struct Answer {
  const char* interface_name;
  std::vector<int> kinds;
};

// These interfaces depend on the kind alone. A name added here also needs its own branch in
// caa_tps_drafting_make_handle, which doesn't read this table.
const std::vector<Answer>& answers() {
  static const std::vector<Answer> all = {
      {"CATIDrwDatumTarget", {74}}, {"CATIDrwDatumFeature", {75}}, {"CATIDrwCoordDimension", {76}},
      {"CATITPSNoa", {80}},         {"CATITPSNoaRep", {80}},       {"CATITPSWeld", {81}},
  };
  return all;
}

bool holds(const std::vector<int>& kinds, int kind) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

int caa_tps_kind_at(const Store& store, int tag) {
  // Answers 0 when the object has no row or either identifier can't be read from its text. No list
  // in this file holds 0, so such an object answers none of the interfaces in answers(). The row
  // is tested first because the later conditions dereference it.
  const Store_object* row = row_of(store, tag);
  IID super_type, type;
  if (!row || !caa_iid_of_text(row->properties[an_super_type].text, super_type) ||
      !caa_iid_of_text(row->properties[an_type].text, type))
    return 0;
  return caa_tps_kind_of(super_type, type);
}

// Checks whether the data a feature already carries would suit the given kind. A feature with a
// TPSWeldType attribute fits 81 but not 80, while one without attributes fits any kind. The first
// misfit settles the answer.
bool caa_tps_data_fits(const Store& store, int feature, int kind) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    // Using the feature isn't enough: the object must be an attribute whose first integer in
    // property 0 is this feature. Other users are passed over, as is an attribute with no integers
    // there, which also keeps the index valid.
    if (!o || o->type != caa_attribute || o->properties[0].ints.empty() || o->properties[0].ints[0] != feature)
      continue;
    const std::string& name = o->properties[1].text;
    for (const Family& f : families())
      if (name.rfind(f.word, 0) == 0 && !holds(f.kinds, kind)) return false;
    // A dimension's type must be of its kind (the integer after the
    // attribute's kind, list kind and flag).
    const std::vector<int>& ints = o->properties[2].ints;
    // The prefix test above lets kinds 50, 51, 52 and 73 all carry TPSDim data, so the stored type
    // has to be compared too. A stored type of 14 fits 52 and 73, but turns down 50 and 51.
    if (name == "TPSDimType" && ints.size() == 4 && !caa_tps_dim_type_fits(kind, ints[3])) return false;
  }
  return true;
}

namespace {

// Names only, for caa_tps_drafting_interface. Whether a given object answers one of them is
// decided by the dimension, tolerance and string helpers.
const char* const other_drafting[] = {"CATIDrwText", "CATIDrwSubString", "CATIDrwSimpleText", "CATIDrwDimLine", "CATIDrwDimExtensionLine", "CATITPSDimensionLimits",
                                      "CATIDrwDimDimension",   "CATIDrwDimValue",    "CATIDrwDimTolerance",
                                      "CATIDrwDimToleranceAlphaNum", "CATIDrwGDT", "CATIDftGDT",
                                      "CATITPSReferenceFrame", "CATITPSDatumSimple", "CATITPSDatumTarget",
                                      "CATITPSFlagNote",       "CATITPSRoughness"};

}  // namespace

// A name found in answers() is settled there, even when the result is false, and never reaches the
// helpers below. The reference must also have a negative cell, so one with a cell of 0 or more is
// refused whatever the kind.
bool caa_tps_drafting_answers(const Store& store, const Caa_ref& ref, const std::string& n) {
  for (const Answer& a : answers())
    if (n == a.interface_name) return ref.cell < 0 && holds(a.kinds, caa_tps_kind_at(store, ref.tag));
  return caa_tps_dimension_answers(store, ref, n) || caa_tps_gdt_answers(store, ref, n) ||
         caa_tps_strings_answers(store, ref, n);
}

// Looks at the name alone, without a store or an object. True means the name is a drafting
// interface, not that a particular feature answers it.
bool caa_tps_drafting_interface(const std::string& n) {
  for (const Answer& a : answers())
    if (n == a.interface_name) return true;
  for (const char* o : other_drafting)
    if (n == o) return true;
  return false;
}

// Uses the same ownership test as caa_tps_data_fits, but compares the whole name, not its
// beginning. The attribute's value isn't looked at.
bool caa_tps::has_attribute(const Store& store, int feature, const std::string& name) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_attribute && !o->properties[0].ints.empty() && o->properties[0].ints[0] == feature &&
        o->properties[1].text == name)
      return true;
  }
  return false;
}

// Picks the class by name and doesn't check the feature's kind; that question belongs to
// caa_tps_drafting_answers. The helpers are tried in turn until one gives a handle, and the last
// one's result is returned as it is, null included.
CATBaseUnknown* caa_tps_drafting_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIDrwDatumTarget") return new CATIDrwDatumTarget(ref, "CATIDrwDatumTarget");
  if (n == "CATIDrwDatumFeature") return new CATIDrwDatumFeature(ref, "CATIDrwDatumFeature");
  if (n == "CATIDrwCoordDimension") return new CATIDrwCoordDimension(ref, "CATIDrwCoordDimension");
  if (n == "CATITPSNoa") return new CATITPSNoa(ref, "CATITPSNoa");
  if (n == "CATITPSNoaRep") return new CATITPSNoaRep(ref, "CATITPSNoaRep");
  if (n == "CATITPSWeld") return new CATITPSWeld(ref, "CATITPSWeld");
  if (CATBaseUnknown* h = caa_tps_dimension_make_handle(ref, n)) return h;
  if (CATBaseUnknown* h = caa_tps_gdt_make_handle(ref, n)) return h;
  return caa_tps_strings_make_handle(ref, n);
}

// ---------------------------------------------------------------- datum targets and datums

HRESULT CATIDrwDatumTarget::GetDiameterSymbol(int& diameter) {
  return read_through(this, "CATIDrwDatumTarget::GetDiameterSymbol",
              [&] { return get_integer(this, "TPSTargetDiameter", diameter); });
}
HRESULT CATIDrwDatumTarget::GetUpperText(CATUnicodeString& text) {
  return read_through(this, "CATIDrwDatumTarget::GetUpperText", [&] { return get_string(this, "TPSTargetUpper", text); });
}
HRESULT CATIDrwDatumTarget::GetLowerText(CATUnicodeString& text) {
  return read_through(this, "CATIDrwDatumTarget::GetLowerText", [&] { return get_string(this, "TPSTargetLower", text); });
}

// The upper text may be empty but the lower may not. Any nonzero diameter is stored as 1. Both
// checks come before the first write, so a refused call changes nothing, and each write runs only
// if the one before it succeeded.
HRESULT CATIDrwDatumTarget::SetTexts(int diameter, const CATUnicodeString& upper, const CATUnicodeString& lower) {
  static const char* const routine = "CATIDrwDatumTarget::SetTexts";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (lower.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty lower text");
  HRESULT rc = set_integer(this, "TPSTargetDiameter", diameter ? 1 : 0);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSTargetUpper", upper);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSTargetLower", lower);
  return rc;
}

HRESULT CATIDrwDatumFeature::GetLabel(CATUnicodeString& label) {
  return read_through(this, "CATIDrwDatumFeature::GetLabel", [&] { return get_string(this, "TPSDatumFeatureLabel", label); });
}

HRESULT CATIDrwDatumFeature::SetLabel(const CATUnicodeString& label) {
  static const char* const routine = "CATIDrwDatumFeature::SetLabel";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (label.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty label");
  return set_string(this, "TPSDatumFeatureLabel", label);
}

// ---------------------------------------------------------------- coordinate dimensions

HRESULT CATIDrwCoordDimension::GetCoordType(int& kind) {
  return read_through(this, "CATIDrwCoordDimension::GetCoordType", [&] { return get_integer(this, "TPSCoordType", kind); });
}

// Reads into a local vector first, so x, y and z keep their old values on failure. The count of 3
// passed to get_doubles is what the indexing below relies on.
HRESULT CATIDrwCoordDimension::GetCoordinates(double& x, double& y, double& z) {
  return read_through(this, "CATIDrwCoordDimension::GetCoordinates", [&] {
    std::vector<double> v;
    if (const HRESULT rc = get_doubles(this, "TPSCoordValues", v, 3); FAILED(rc)) return rc;
    x = v[0], y = v[1], z = v[2];
    return S_OK;
  });
}

// Kind 1 keeps z and kind 0 stores 0 in its place: kind 0 with 10, 20, 5 is kept as 10, 20, 0. All
// three numbers must be finite, even the z that kind 0 drops.
HRESULT CATIDrwCoordDimension::SetCoordinates(int kind, double x, double y, double z) {
  static const char* const routine = "CATIDrwCoordDimension::SetCoordinates";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (kind != 0 && kind != 1) return caa_fail(E_INVALIDARG, routine, "no such kind of coordinates");
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    return caa_fail(E_INVALIDARG, routine, "a coordinate not finite");
  std::vector<double> had;
  // Coordinates can be given once. This test stands before the kind is written, so a second call
  // can't leave a new kind beside the old values.
  if (SUCCEEDED(get_doubles(this, "TPSCoordValues", had))) return caa_fail(E_FAIL, routine, "the coordinates are set");
  HRESULT rc = set_integer(this, "TPSCoordType", kind);
  if (SUCCEEDED(rc)) rc = append_doubles(this, "TPSCoordValues", {x, y, kind == 1 ? z : 0.0});
  return rc;
}

// ---------------------------------------------------------------- note objects and welds

HRESULT CATITPSNoa::GetNoaType(CATUnicodeString& type) {
  return read_through(this, "CATITPSNoa::GetNoaType", [&] { return get_string(this, "TPSNoaType", type); });
}
HRESULT CATITPSNoa::GetText(CATUnicodeString& text) {
  return read_through(this, "CATITPSNoa::GetText", [&] { return get_string(this, "TPSNoaText", text); });
}
HRESULT CATITPSNoa::GetFlagText(CATUnicodeString& text) {
  return read_through(this, "CATITPSNoa::GetFlagText", [&] { return get_string(this, "TPSNoaFlagText", text); });
}

// Adds to the caller's vector without clearing it. When no text can be read, the answer is S_OK
// with nothing added.
HRESULT CATITPSNoa::GetURLs(std::vector<CATUnicodeString>& urls) {
  return read_through(this, "CATITPSNoa::GetURLs", [&] {
    CATUnicodeString all;
    if (FAILED(get_string(this, "TPSNoaURLs", all))) return S_OK;
    // One URL a line.
    std::string text = all.utf8();
    // For "a\nbc", the first pass takes "a" and moves to 2; the second finds no newline, so min
    // turns npos into the size 4, takes "bc" and moves to 5, which ends the loop.
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      urls.push_back(CATUnicodeString::from_utf8(text.substr(at, end - at)));
      at = end + 1;
    }
    return S_OK;
  });
}

// Only the type is required; the text and flag text may be empty.
HRESULT CATITPSNoa::SetNoa(const CATUnicodeString& type, const CATUnicodeString& text,
                           const CATUnicodeString& flag_text) {
  static const char* const routine = "CATITPSNoa::SetNoa";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (type.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty type");
  HRESULT rc = set_string(this, "TPSNoaType", type);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSNoaText", text);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSNoaFlagText", flag_text);
  return rc;
}

// A newline separates the stored URLs, so one inside a URL would make GetURLs return it as two.
// Repeated URLs are kept, in the order added.
HRESULT CATITPSNoa::AddURL(const CATUnicodeString& url) {
  static const char* const routine = "CATITPSNoa::AddURL";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  const std::string text = url.utf8();
  if (text.empty() || text.find('\n') != std::string::npos)
    return caa_fail(E_INVALIDARG, routine, "an empty URL or one of two lines");
  CATUnicodeString all;
  // The first URL is stored without a newline, so the list never starts with an empty entry.
  std::string joined = SUCCEEDED(get_string(this, "TPSNoaURLs", all)) ? all.utf8() + "\n" + text : text;
  return set_string(this, "TPSNoaURLs", CATUnicodeString::from_utf8(joined));
}

// An unset representation type reads as 0 with S_OK, so a caller can't tell it from a stored 0.
HRESULT CATITPSNoaRep::GetRepType(int& kind) {
  return read_through(this, "CATITPSNoaRep::GetRepType", [&] {
    kind = get_integer_or(this, "TPSNoaRepType", 0);
    return S_OK;
  });
}

HRESULT CATITPSNoaRep::SetRepType(int kind) {
  static const char* const routine = "CATITPSNoaRep::SetRepType";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (kind < 0 || kind > 3) return caa_fail(E_INVALIDARG, routine, "no such representation kind");
  return set_integer(this, "TPSNoaRepType", kind);
}

HRESULT CATITPSWeld::GetWeldType(int& type) {
  return read_through(this, "CATITPSWeld::GetWeldType", [&] {
    type = get_integer_or(this, "TPSWeldType", 0);
    return S_OK;
  });
}

// Only negative types are refused; there is no upper bound, unlike SetRepType, which stops at 3.
HRESULT CATITPSWeld::SetWeldType(int type) {
  static const char* const routine = "CATITPSWeld::SetWeldType";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (type < 0) return caa_fail(E_INVALIDARG, routine, "no such weld type");
  return set_integer(this, "TPSWeldType", type);
}
