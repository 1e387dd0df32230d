// The drafting data of dimensions (caa_tps_dimension.h).
#include "platform/caa/annotations/caa_tps_dimension.h"

#include <cmath>
#include <string>

#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/core/caa_system.h"

using namespace caa_tps;

namespace {

// Also tests the cell of a handle's reference: a handle on the whole dimension carries cell -1 and
// so fails here, which keeps a tolerance from being answered without a main or dual choice.
bool which_ok(int which) { return which == 0 || which == 1; }

// The attribute name of a value of the main (0) or dual (1) value.
std::string of(const char* name, int which) { return std::string(name) + (which == 1 ? "Dual" : "Main"); }

// The shared refusal for a selector outside 0 and 1. Callers test with which_ok before building
// any attribute name, because of() would quietly turn a selector such as 7 into the main value's
// name.
HRESULT bad_which(const char* routine) { return caa_fail(E_INVALIDARG, routine, "neither the main nor the dual value"); }

// A handle of the interface on the same feature, standing for the main
// or dual value's part (`cell`).
CATBaseUnknown_var part_handle(const CATBaseUnknown* h, const char* interface_name, int cell) {
  // Works on a copy of the reference, so the handle passed in keeps its own cell. Cell -1 means
  // the whole dimension, 0 its main value and 1 its dual value; the new handle carries the cell
  // along, and the tolerance getters later read it to pick their attributes.
  Caa_ref r = h->ref();
  r.cell = cell;
  // The question is asked of the changed reference, so data never set gives a null handle here
  // instead of a handle whose getters all fail. Callers turn that null into E_FAIL.
  if (!caa_answers(r, interface_name) || caa_fault_refused(r, interface_name)) return CATBaseUnknown_var();
  return CATBaseUnknown_var::adopt(caa_make_handle(r, interface_name));
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_tps_dim_type_fits(int kind, int type) {
  // The accepted range is 0 to 22 for every kind, 73 included. Types 15 to 20 pass this test but
  // fit none of the kinds 50, 51 and 52, so only a dimension of kind 73 can hold them.
  if (type < 0 || type > 22) return false;
  switch (kind) {
    case 50:  // sizes: distances, lengths, radii and diameters
      // Accepts 0 to 3, 5 to 13 and 22. Type 4 fails all three tests and is left to kind 51, and
      // 14 is left to kind 52, so no type is shared between kinds 50, 51 and 52.
      return type <= 3 || (type >= 5 && type <= 13) || type == 22;
    case 51:
      return type == 4 || type == 21;
    case 52:
      return type == 14;
    case 73:  // a non-semantic dimension may be of any type
      return true;
    default:
      return false;
  }
}

// Decides which interfaces a feature answers from what is stored on it at that moment. A dimension
// thus starts by answering only CATIDrwDimDimension and gains the others as its setters write
// their attributes; there is no separate flag to keep in step. A new interface needs its condition
// here and its class in caa_tps_dimension_make_handle.
bool caa_tps_dimension_answers(const Store& store, const Caa_ref& ref, const std::string& n) {
  const int kind = caa_tps_kind_at(store, ref.tag);
  // The same four kinds that caa_tps_dim_type_fits knows. A kind added to one list must be added
  // to the other, or its dimensions would answer the interface and yet refuse every type.
  if (kind != 50 && kind != 51 && kind != 52 && kind != 73) return false;
  if (n == "CATIDrwDimDimension") return ref.cell < 0;
  if (n == "CATIDrwDimValue") return ref.cell < 0 && has_attribute(store, ref.tag, "TPSDimValue");
  if (n == "CATIDrwDimLine") return ref.cell < 0 && has_attribute(store, ref.tag, "TPSDimLineReals");
  if (n == "CATIDrwDimExtensionLine") return ref.cell < 0 && has_attribute(store, ref.tag, "TPSDimExtReals");
  if (n == "CATITPSDimensionLimits") return ref.cell < 0 && has_attribute(store, ref.tag, "TPSDimLimits");
  // From here on the interfaces belong to one value, so the cell must be 0 or 1. The tolerance
  // kind is the mark that a tolerance exists: with only a main tolerance set, cell 0 passes and
  // cell 1 fails because "TPSDimTolKindDual" is absent.
  if (!which_ok(ref.cell) || !has_attribute(store, ref.tag, of("TPSDimTolKind", ref.cell))) return false;
  if (n == "CATIDrwDimTolerance") return true;
  // Only SetTolerance with kind 2 writes the alphanumeric texts, so a tolerance of another kind
  // answers CATIDrwDimTolerance but not this interface.
  return n == "CATIDrwDimToleranceAlphaNum" && has_attribute(store, ref.tag, of("TPSDimTolAlpha1", ref.cell));
}

// Pairs each interface name with its class and returns a newly allocated handle that the caller
// takes over, or null for a name that is not a dimension's. It does not test whether the feature
// has the data; that condition lives in caa_tps_dimension_answers.
CATBaseUnknown* caa_tps_dimension_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIDrwDimDimension") return new CATIDrwDimDimension(ref, "CATIDrwDimDimension");
  if (n == "CATIDrwDimValue") return new CATIDrwDimValue(ref, "CATIDrwDimValue");
  if (n == "CATIDrwDimTolerance") return new CATIDrwDimTolerance(ref, "CATIDrwDimTolerance");
  if (n == "CATIDrwDimLine") return new CATIDrwDimLine(ref, "CATIDrwDimLine");
  if (n == "CATIDrwDimExtensionLine") return new CATIDrwDimExtensionLine(ref, "CATIDrwDimExtensionLine");
  if (n == "CATITPSDimensionLimits") return new CATITPSDimensionLimits(ref, "CATITPSDimensionLimits");
  if (n == "CATIDrwDimToleranceAlphaNum") return new CATIDrwDimToleranceAlphaNum(ref, "CATIDrwDimToleranceAlphaNum");
  return nullptr;
}

// ---------------------------------------------------------------- the dimension

HRESULT CATIDrwDimDimension::GetDimType(int& type) {
  return read_through(this, "CATIDrwDimDimension::GetDimType", [&] { return get_integer(this, "TPSDimType", type); });
}

// Unlike the value, the line or the limits, the type may be set again, so the check against the
// annotation's kind runs on each call. A type from 0 to 22 can still be refused: type 14 is in
// range, but a dimension of kind 50 does not take it.
HRESULT CATIDrwDimDimension::SetDimType(int type) {
  static const char* const routine = "CATIDrwDimDimension::SetDimType";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (type < 0 || type > 22) return caa_fail(E_INVALIDARG, routine, "no such dimension type");
  CATVar<CATITPS> tps{CATBaseUnknown_var(this)};
  IID super_type{}, kind_type{};
  // The null test must come first: the later terms call through the handle, and the two
  // identifiers are only meaningful once both getters have succeeded.
  if (!tps || FAILED(tps->GetSuperType(super_type)) || FAILED(tps->GetType(kind_type)) ||
      !caa_tps_dim_type_fits(caa_tps_kind_of(super_type, kind_type), type))
    return caa_fail(E_INVALIDARG, routine, "a dimension type of another kind");
  return set_integer(this, "TPSDimType", type);
}

// The value handle stands on the same feature with cell -1, so it shares the dimension's
// attributes and holds no copy. Before SetValue has stored a number the result is null with
// E_FAIL, and the caller's handle is overwritten with that null.
HRESULT CATIDrwDimDimension::GetValue(CATBaseUnknown_var& value) {
  return read_through(this, "CATIDrwDimDimension::GetValue", [&] {
    value = part_handle(this, "CATIDrwDimValue", -1);
    return value ? S_OK : E_FAIL;
  });
}

// The value can be given once. Storing it is also what makes the feature answer CATIDrwDimValue,
// so the texts, format, tolerances and placing, which are set through that interface, can only
// follow this call.
HRESULT CATIDrwDimDimension::SetValue(double value) {
  static const char* const routine = "CATIDrwDimDimension::SetValue";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!std::isfinite(value)) return caa_fail(E_INVALIDARG, routine, "a value not finite");
  double had = 0;
  // The read serves only as a test of presence; the number found does not matter, so even setting
  // the same value a second time is refused.
  if (SUCCEEDED(get_double(this, "TPSDimValue", had))) return caa_fail(E_FAIL, routine, "the value is set");
  return set_double(this, "TPSDimValue", value);
}

// ---------------------------------------------------------------- the value

HRESULT CATIDrwDimValue::GetValue(double& value) {
  return read_through(this, "CATIDrwDimValue::GetValue", [&] { return get_double(this, "TPSDimValue", value); });
}

// A flag never set reads as 0, not as a failure, so callers need not tell "off" from "not stored".
HRESULT CATIDrwDimValue::IsDualDisplayed(int& shown) {
  return read_through(this, "CATIDrwDimValue::IsDualDisplayed", [&] {
    shown = get_integer_or(this, "TPSDimDualShown", 0);
    return S_OK;
  });
}

HRESULT CATIDrwDimValue::SetDualDisplayed(int shown) {
  if (const HRESULT rc = changeable(this, "CATIDrwDimValue::SetDualDisplayed"); FAILED(rc)) return rc;
  // Any nonzero argument is stored as 1, so a call with 5 reads back as 1.
  return set_integer(this, "TPSDimDualShown", shown ? 1 : 0);
}

// Reads the six attributes numbered 1 to 6, four texts and then two symbols: for the main value
// "TPSDimTextMain1" to "TPSDimTextMain6". It fails only when none of them is stored, and then the
// caller's arrays are not written.
HRESULT CATIDrwDimValue::GetTexts(int which, CATUnicodeString texts[4], CATUnicodeString symbols[2]) {
  static const char* const routine = "CATIDrwDimValue::GetTexts";
  return read_through(this, routine, [&] {
    if (!which_ok(which)) return bad_which(routine);
    CATUnicodeString read[6];
    bool any = false;
    // The read stands to the left of the or on purpose. With the operands swapped, the first
    // success would short-circuit the rest and the remaining strings would never be fetched.
    for (int i = 0; i < 6; ++i)
      any = SUCCEEDED(get_string(this, (of("TPSDimText", which) + std::to_string(i + 1)).c_str(), read[i])) || any;
    if (!any) return E_FAIL;
    for (int i = 0; i < 4; ++i) texts[i] = read[i];
    symbols[0] = read[4], symbols[1] = read[5];
    return S_OK;
  });
}

// Writes all six strings even when some are empty, in the numbering GetTexts expects: index 4 is
// symbols[0], stored under number 5. Calling it again is allowed, and the loop stops at the first
// write that fails and returns that failure.
HRESULT CATIDrwDimValue::SetTexts(int which, const CATUnicodeString texts[4], const CATUnicodeString symbols[2]) {
  static const char* const routine = "CATIDrwDimValue::SetTexts";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!which_ok(which)) return bad_which(routine);
  HRESULT rc = S_OK;
  for (int i = 0; i < 6 && SUCCEEDED(rc); ++i)
    rc = set_string(this, (of("TPSDimText", which) + std::to_string(i + 1)).c_str(), i < 4 ? texts[i] : symbols[i - 4]);
  return rc;
}

HRESULT CATIDrwDimValue::GetFormat(int which, double& precision, int& style, int& unit) {
  static const char* const routine = "CATIDrwDimValue::GetFormat";
  return read_through(this, routine, [&] {
    if (!which_ok(which)) return bad_which(routine);
    // The three parts are read into locals first, so a format with one part missing gives E_FAIL
    // without having changed any of the caller's variables.
    double p = 0;
    int s = 0, u = 0;
    if (FAILED(get_double(this, of("TPSDimPrecision", which).c_str(), p)) ||
        FAILED(get_integer(this, of("TPSDimStyle", which).c_str(), s)) ||
        FAILED(get_integer(this, of("TPSDimUnit", which).c_str(), u)))
      return E_FAIL;
    precision = p, style = s, unit = u;
    return S_OK;
  });
}

HRESULT CATIDrwDimValue::SetFormat(int which, double precision, int style, int unit) {
  static const char* const routine = "CATIDrwDimValue::SetFormat";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!which_ok(which)) return bad_which(routine);
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with 0 and negatives; the second test then catches infinity. Style and unit are stored
  // as given, without a range check.
  if (!(precision > 0) || !std::isfinite(precision)) return caa_fail(E_INVALIDARG, routine, "a precision not above 0");
  HRESULT rc = set_double(this, of("TPSDimPrecision", which).c_str(), precision);
  if (SUCCEEDED(rc)) rc = set_integer(this, of("TPSDimStyle", which).c_str(), style);
  if (SUCCEEDED(rc)) rc = set_integer(this, of("TPSDimUnit", which).c_str(), unit);
  return rc;
}

// The choice of main or dual travels in the cell of the returned handle. Asking for 1 when only
// the main tolerance was set gives a null handle and E_FAIL, while 2 is refused as an argument.
HRESULT CATIDrwDimValue::GetTolerance(int which, CATBaseUnknown_var& tolerance) {
  static const char* const routine = "CATIDrwDimValue::GetTolerance";
  return read_through(this, routine, [&] {
    if (!which_ok(which)) return bad_which(routine);
    tolerance = part_handle(this, "CATIDrwDimTolerance", which);
    return tolerance ? S_OK : E_FAIL;
  });
}

// Sets the main or the dual tolerance, each once and independently of the other. The values and
// the text are stored for every kind; the two alphanumeric texts are required and stored for kind
// 2 alone and ignored otherwise.
HRESULT CATIDrwDimValue::SetTolerance(int which, int kind, int second, double first_value, double second_value,
                                      const CATUnicodeString& text, const CATUnicodeString& alpha_first,
                                      const CATUnicodeString& alpha_second) {
  static const char* const routine = "CATIDrwDimValue::SetTolerance";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!which_ok(which)) return bad_which(routine);
  if (kind < 0 || !std::isfinite(first_value) || !std::isfinite(second_value))
    return caa_fail(E_INVALIDARG, routine, "a tolerance of no kind or a value not finite");
  // Without this test a kind 2 tolerance could be stored whose texts are null, and the
  // alphanumeric interface exists only to give those texts.
  if (kind == 2 && (alpha_first.IsNull() || alpha_second.IsNull()))
    return caa_fail(E_INVALIDARG, routine, "an alphanumeric tolerance without its texts");
  int had = 0;
  // Presence of the kind attribute is the same mark caa_tps_dimension_answers uses, so "already
  // set" here and "answers the interface" there agree.
  if (SUCCEEDED(get_integer(this, of("TPSDimTolKind", which).c_str(), had)))
    return caa_fail(E_FAIL, routine, "the tolerance is set");
  HRESULT rc = set_integer(this, of("TPSDimTolKind", which).c_str(), kind);
  if (SUCCEEDED(rc)) rc = set_integer(this, of("TPSDimTolSecond", which).c_str(), second);
  if (SUCCEEDED(rc)) rc = append_doubles(this, of("TPSDimTolValues", which).c_str(), {first_value, second_value});
  if (SUCCEEDED(rc)) rc = set_string(this, of("TPSDimTolText", which).c_str(), text);
  if (SUCCEEDED(rc) && kind == 2) rc = set_string(this, of("TPSDimTolAlpha1", which).c_str(), alpha_first);
  if (SUCCEEDED(rc) && kind == 2) rc = set_string(this, of("TPSDimTolAlpha2", which).c_str(), alpha_second);
  return rc;
}

// Succeeds even when nothing was ever set: the mode falls back to 0, and the results of the two
// string reads are deliberately not checked, since missing texts are no error here.
HRESULT CATIDrwDimValue::GetFake(int& mode, CATUnicodeString& first, CATUnicodeString& second) {
  return read_through(this, "CATIDrwDimValue::GetFake", [&] {
    mode = get_integer_or(this, "TPSDimFakeMode", 0);
    get_string(this, "TPSDimFake1", first);
    get_string(this, "TPSDimFake2", second);
    return S_OK;
  });
}

// May be called again to change the mode. The only limit on the mode is that it is not negative,
// and both texts are written for any mode, including 0.
HRESULT CATIDrwDimValue::SetFake(int mode, const CATUnicodeString& first, const CATUnicodeString& second) {
  static const char* const routine = "CATIDrwDimValue::SetFake";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (mode < 0) return caa_fail(E_INVALIDARG, routine, "no such fake mode");
  HRESULT rc = set_integer(this, "TPSDimFakeMode", mode);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSDimFake1", first);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSDimFake2", second);
  return rc;
}

HRESULT CATIDrwDimValue::GetOrientation(int& orientation, int& reference) {
  return read_through(this, "CATIDrwDimValue::GetOrientation", [&] {
    // Both integers are read before either output is assigned, so the caller never receives an
    // orientation without its reference.
    int o = 0, r = 0;
    if (FAILED(get_integer(this, "TPSDimOrientation", o)) || FAILED(get_integer(this, "TPSDimOrientationRef", r)))
      return E_FAIL;
    orientation = o, reference = r;
    return S_OK;
  });
}

HRESULT CATIDrwDimValue::GetPosition(double position[2]) {
  return read_through(this, "CATIDrwDimValue::GetPosition", [&] {
    std::vector<double> v;
    if (const HRESULT rc = get_doubles(this, "TPSDimPosition", v, 2); FAILED(rc)) return rc;
    position[0] = v[0], position[1] = v[1];
    return S_OK;
  });
}

HRESULT CATIDrwDimValue::GetAngle(double& angle) {
  return read_through(this, "CATIDrwDimValue::GetAngle", [&] { return get_double(this, "TPSDimAngle", angle); });
}

// Gives orientation, reference, position and angle in one call, and only once. The getters read
// them back separately, so all arguments are checked before the first write; a bad angle leaves
// nothing stored.
HRESULT CATIDrwDimValue::SetPlacing(int orientation, int reference, const double position[2], double angle) {
  static const char* const routine = "CATIDrwDimValue::SetPlacing";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (orientation < 0 || orientation > 2 || reference < 0 || reference > 2)
    return caa_fail(E_INVALIDARG, routine, "no such orientation or reference");
  if (!std::isfinite(position[0]) || !std::isfinite(position[1]) || !std::isfinite(angle))
    return caa_fail(E_INVALIDARG, routine, "a value not finite");
  std::vector<double> had;
  // The position stands for the whole placing in this test. Whoever adds a part to the placing
  // should write it in this method and leave the position as the mark.
  if (SUCCEEDED(get_doubles(this, "TPSDimPosition", had))) return caa_fail(E_FAIL, routine, "the placing is set");
  HRESULT rc = set_integer(this, "TPSDimOrientation", orientation);
  if (SUCCEEDED(rc)) rc = set_integer(this, "TPSDimOrientationRef", reference);
  if (SUCCEEDED(rc)) rc = append_doubles(this, "TPSDimPosition", {position[0], position[1]});
  if (SUCCEEDED(rc)) rc = set_double(this, "TPSDimAngle", angle);
  return rc;
}

// ---------------------------------------------------------------- tolerances

HRESULT CATIDrwDimTolerance::GetTolerance(int& kind, int& second, CATUnicodeString& text) {
  return read_through(this, "CATIDrwDimTolerance::GetTolerance", [&] {
    // The handle was made for one value, so its cell is 0 or 1 here and completes the attribute
    // names: cell 1 reads "TPSDimTolKindDual". The handle has no other memory of which tolerance
    // it stands for.
    const int which = ref().cell;
    int k = 0, s = 0;
    CATUnicodeString t;
    if (FAILED(get_integer(this, of("TPSDimTolKind", which).c_str(), k)) ||
        FAILED(get_integer(this, of("TPSDimTolSecond", which).c_str(), s)))
      return E_FAIL;
    // The text is optional: its result is not checked, while a missing kind or second integer
    // fails the whole call.
    get_string(this, of("TPSDimTolText", which).c_str(), t);
    kind = k, second = s, text = t;
    return S_OK;
  });
}

// The pair comes from the one list SetTolerance stored, in argument order. Nothing sorts it, so
// the first value may be the larger.
HRESULT CATIDrwDimTolerance::GetValues(double& first_value, double& second_value) {
  return read_through(this, "CATIDrwDimTolerance::GetValues", [&] {
    std::vector<double> v;
    if (const HRESULT rc = get_doubles(this, of("TPSDimTolValues", ref().cell).c_str(), v, 2); FAILED(rc)) return rc;
    first_value = v[0], second_value = v[1];
    return S_OK;
  });
}

// Both texts must be present, and they are copied out together after both reads, so a failure
// leaves the caller's strings alone.
HRESULT CATIDrwDimToleranceAlphaNum::GetTolTexts(CATUnicodeString& first, CATUnicodeString& second) {
  return read_through(this, "CATIDrwDimToleranceAlphaNum::GetTolTexts", [&] {
    CATUnicodeString a, b;
    if (FAILED(get_string(this, of("TPSDimTolAlpha1", ref().cell).c_str(), a)) ||
        FAILED(get_string(this, of("TPSDimTolAlpha2", ref().cell).c_str(), b)))
      return E_FAIL;
    first = a, second = b;
    return S_OK;
  });
}

// ---------------------------------------------------------------- lines and limits

namespace {

// The lengths of the two stored lists. The reals are 7 single numbers and directions' components
// up to the leader length, 9 for three points, 3 for the fourth point, 4 single numbers and 3 for
// the end point: 7 + 9 + 3 + 4 + 3 = 26. Both must change together with pack and unpack.
constexpr int line_reals = 26, line_ints = 19;

// Flattens a line into one list of reals and one of integers. Position in the list is the only
// thing that identifies a value, so the order is part of the saved form and must match unpack
// entry for entry. Flags such as has_fourth go in as 0 or 1, and the reals they govern are stored
// even when the flag is 0, which keeps the length fixed.
void pack(const Caa_dim_line_values& v, std::vector<double>& r, std::vector<int>& i) {
  auto add3 = [&](const double p[3]) { r.insert(r.end(), p, p + 3); };
  r = {v.angle};
  add3(v.direction);
  r.push_back(v.graphics_value);
  r.push_back(v.leader_angle);
  r.push_back(v.leader_length);
  for (const auto& p : v.points) add3(p);
  add3(v.fourth);
  r.push_back(v.positioning);
  r.push_back(v.secondary_value);
  r.push_back(v.symbol_value1);
  r.push_back(v.symbol_value2);
  add3(v.end_point);
  i = {v.direction_kind, v.graphics_kind,  v.leader_symbol, v.symbol_count,  v.orientation,  v.orientation_reference,
       v.has_fourth,     v.representation, v.has_secondary, v.secondary_flag, v.symbol_kind1, v.symbol_kind2,
       v.symbol_colour,  v.symbol_mode,    v.symbols[0],    v.symbols[1],     v.has_till_center, v.till_center_mode,
       v.has_end_point};
}

// Reverses pack: the reals are taken in sequence through a running index, the integers by fixed
// position. It does no bounds check, so the lists must hold 26 and 19 entries; load asks for
// exactly those counts before calling it.
void unpack(const std::vector<double>& r, const std::vector<int>& i, Caa_dim_line_values& v) {
  std::size_t at = 0;
  auto take3 = [&](double p[3]) {
    for (int k = 0; k < 3; ++k) p[k] = r[at++];
  };
  v.angle = r[at++];
  take3(v.direction);
  v.graphics_value = r[at++];
  v.leader_angle = r[at++];
  v.leader_length = r[at++];
  for (auto& p : v.points) take3(p);
  take3(v.fourth);
  v.positioning = r[at++];
  v.secondary_value = r[at++];
  v.symbol_value1 = r[at++];
  v.symbol_value2 = r[at++];
  take3(v.end_point);
  v.direction_kind = i[0], v.graphics_kind = i[1], v.leader_symbol = i[2], v.symbol_count = i[3];
  v.orientation = i[4], v.orientation_reference = i[5], v.has_fourth = i[6] != 0, v.representation = i[7];
  v.has_secondary = i[8] != 0, v.secondary_flag = i[9], v.symbol_kind1 = i[10], v.symbol_kind2 = i[11];
  v.symbol_colour = i[12], v.symbol_mode = i[13], v.symbols[0] = i[14], v.symbols[1] = i[15];
  v.has_till_center = i[16] != 0, v.till_center_mode = i[17], v.has_end_point = i[18] != 0;
}

// Needs both lists; one without the other counts as no line. The values are filled only after both
// reads succeed. The overload for extension lines below is chosen by the type of the second
// argument.
HRESULT load(const CATBaseUnknown* h, Caa_dim_line_values& v) {
  std::vector<double> r;
  std::vector<int> i;
  if (FAILED(get_doubles(h, "TPSDimLineReals", r, line_reals)) || FAILED(get_integers(h, "TPSDimLineInts", i, line_ints)))
    return E_FAIL;
  unpack(r, i, v);
  return S_OK;
}

// A getter of the line's values: `pick` copies what it gives (false: the
// line has no such value).
template <class Pick>
HRESULT line_value(const CATBaseUnknown* h, const char* routine, Pick pick) {
  // Loads the whole line afresh for each call, so handles cache nothing. A pick that returns false
  // must leave the caller's variables unwritten, since its false becomes E_FAIL.
  return read_through(h, routine, [&] {
    Caa_dim_line_values v;
    if (const HRESULT rc = load(h, v); FAILED(rc)) return rc;
    return pick(v) ? S_OK : E_FAIL;
  });
}

// Goes element by element because array parameters are really pointers and cannot be assigned;
// both sides must have room for three numbers.
void copy3(const double from[3], double to[3]) {
  for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// Refuses NaN and both infinities; an empty list passes.
bool finite_all(const std::vector<double>& values) {
  for (double x : values)
    if (!std::isfinite(x)) return false;
  return true;
}

// 14 reals are the value, two overruns, two gaps and three points of three coordinates: 1 + 2 + 2
// + 9. The 3 integers are the kind and two flags.
constexpr int ext_reals = 14, ext_ints = 3;

HRESULT load(const CATBaseUnknown* h, Caa_ext_line_values& v) {
  std::vector<double> r;
  std::vector<int> i;
  if (FAILED(get_doubles(h, "TPSDimExtReals", r, ext_reals)) || FAILED(get_integers(h, "TPSDimExtInts", i, ext_ints)))
    return E_FAIL;
  // The order must match the list built in SetExtLines. The points start at index 5, so the second
  // coordinate of the third point (p = 2, k = 1) is r[5 + 6 + 1], entry 12.
  v.value = r[0], v.overrun[0] = r[1], v.overrun[1] = r[2], v.gap[0] = r[3], v.gap[1] = r[4];
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 3; ++k) v.points[p][k] = r[5 + 3 * p + k];
  v.kind = i[0], v.flags[0] = i[1], v.flags[1] = i[2];
  return S_OK;
}

// The counterpart of line_value for extension lines. Its pick returns nothing, because no
// extension line value is optional: once the record loads, every getter succeeds.
template <class Pick>
HRESULT ext_value(const CATBaseUnknown* h, const char* routine, Pick pick) {
  return read_through(h, routine, [&] {
    Caa_ext_line_values v;
    if (const HRESULT rc = load(h, v); FAILED(rc)) return rc;
    pick(v);
    return S_OK;
  });
}

}  // namespace

// The line handle shares this feature, with cell -1. It is null with E_FAIL until SetDimLine has
// stored the reals, which is what the feature's answer for CATIDrwDimLine looks at.
HRESULT CATIDrwDimDimension::GetDimLine(CATBaseUnknown_var& line) {
  return read_through(this, "CATIDrwDimDimension::GetDimLine", [&] {
    line = part_handle(this, "CATIDrwDimLine", -1);
    return line ? S_OK : E_FAIL;
  });
}

// One handle covers both extension lines; its getters return the pair of values side by side. It
// is null until SetExtLines has been called.
HRESULT CATIDrwDimDimension::GetExtLines(CATBaseUnknown_var& lines) {
  return read_through(this, "CATIDrwDimDimension::GetExtLines", [&] {
    lines = part_handle(this, "CATIDrwDimExtensionLine", -1);
    return lines ? S_OK : E_FAIL;
  });
}

HRESULT CATIDrwDimLine::GetAngle(double& angle) {
  return line_value(this, "CATIDrwDimLine::GetAngle", [&](const Caa_dim_line_values& v) {
    angle = v.angle;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetDirection(int& kind, double direction[3]) {
  return line_value(this, "CATIDrwDimLine::GetDirection", [&](const Caa_dim_line_values& v) {
    kind = v.direction_kind;
    copy3(v.direction, direction);
    return true;
  });
}

HRESULT CATIDrwDimLine::GetGraphicsParameters(int& kind, double& value) {
  return line_value(this, "CATIDrwDimLine::GetGraphicsParameters", [&](const Caa_dim_line_values& v) {
    kind = v.graphics_kind, value = v.graphics_value;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetLeaderAngle(double& angle) {
  return line_value(this, "CATIDrwDimLine::GetLeaderAngle", [&](const Caa_dim_line_values& v) {
    angle = v.leader_angle;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetLeaderLength(double& length) {
  return line_value(this, "CATIDrwDimLine::GetLeaderLength", [&](const Caa_dim_line_values& v) {
    length = v.leader_length;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetLeaderSymbol(int& symbol) {
  return line_value(this, "CATIDrwDimLine::GetLeaderSymbol", [&](const Caa_dim_line_values& v) {
    symbol = v.leader_symbol;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetNumberOfSymbols(int& count) {
  return line_value(this, "CATIDrwDimLine::GetNumberOfSymbols", [&](const Caa_dim_line_values& v) {
    count = v.symbol_count;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetOrientation(int& orientation, int& reference) {
  return line_value(this, "CATIDrwDimLine::GetOrientation", [&](const Caa_dim_line_values& v) {
    orientation = v.orientation, reference = v.orientation_reference;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetPoints(double p1[3], double p2[3], double p3[3]) {
  return line_value(this, "CATIDrwDimLine::GetPoints", [&](const Caa_dim_line_values& v) {
    copy3(v.points[0], p1), copy3(v.points[1], p2), copy3(v.points[2], p3);
    return true;
  });
}

// A line can exist without a fourth point. The stored coordinates are then only filler to keep the
// list length, so the flag decides, and E_FAIL leaves p4 as it was.
HRESULT CATIDrwDimLine::GetFourthPoint(double p4[3]) {
  return line_value(this, "CATIDrwDimLine::GetFourthPoint", [&](const Caa_dim_line_values& v) {
    if (v.has_fourth) copy3(v.fourth, p4);
    return v.has_fourth;
  });
}

// Here kind is an input in spite of the reference: the caller must set it to 2 before the call.
// Any other number is refused before the handle is looked at, and kind itself is never changed.
HRESULT CATIDrwDimLine::GetPositioningInfo(int& kind, double& value) {
  static const char* const routine = "CATIDrwDimLine::GetPositioningInfo";
  if (kind != 2) return caa_fail(E_INVALIDARG, routine, "a positioning kind the line does not keep");
  return line_value(this, routine, [&](const Caa_dim_line_values& v) {
    value = v.positioning;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetRepresentation(int& representation) {
  return line_value(this, "CATIDrwDimLine::GetRepresentation", [&](const Caa_dim_line_values& v) {
    representation = v.representation;
    return true;
  });
}

// Value and flag are given together or not at all; has_secondary governs both.
HRESULT CATIDrwDimLine::GetSecondaryPartInfos(double& value, int& flag) {
  return line_value(this, "CATIDrwDimLine::GetSecondaryPartInfos", [&](const Caa_dim_line_values& v) {
    if (v.has_secondary) value = v.secondary_value, flag = v.secondary_flag;
    return v.has_secondary;
  });
}

HRESULT CATIDrwDimLine::GetSymbolGraphicsParameters(int& kind1, double& value1, int& kind2, double& value2) {
  return line_value(this, "CATIDrwDimLine::GetSymbolGraphicsParameters", [&](const Caa_dim_line_values& v) {
    kind1 = v.symbol_kind1, value1 = v.symbol_value1, kind2 = v.symbol_kind2, value2 = v.symbol_value2;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetSymbolColor(int& colour) {
  return line_value(this, "CATIDrwDimLine::GetSymbolColor", [&](const Caa_dim_line_values& v) {
    colour = v.symbol_colour;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetSymbolMode(int& mode) {
  return line_value(this, "CATIDrwDimLine::GetSymbolMode", [&](const Caa_dim_line_values& v) {
    mode = v.symbol_mode;
    return true;
  });
}

HRESULT CATIDrwDimLine::GetSymbols(int& symbol1, int& symbol2) {
  return line_value(this, "CATIDrwDimLine::GetSymbols", [&](const Caa_dim_line_values& v) {
    symbol1 = v.symbols[0], symbol2 = v.symbols[1];
    return true;
  });
}

// The second argument is unnamed and has no effect on the result. A line stored without
// has_till_center gives E_FAIL and leaves mode unchanged.
HRESULT CATIDrwDimLine::GetTillCenterMode(int& mode, unsigned char) {
  return line_value(this, "CATIDrwDimLine::GetTillCenterMode", [&](const Caa_dim_line_values& v) {
    if (v.has_till_center) mode = v.till_center_mode;
    return v.has_till_center;
  });
}

// Follows the same rule as the fourth point: the coordinates count only when has_end_point was
// stored as nonzero.
HRESULT CATIDrwDimLine::GetEndPoint(double point[3]) {
  return line_value(this, "CATIDrwDimLine::GetEndPoint", [&](const Caa_dim_line_values& v) {
    if (v.has_end_point) copy3(v.end_point, point);
    return v.has_end_point;
  });
}

// Stores the whole line in one call, once; there is no setter for a single value. The values are
// packed before the checks so that one pass over the list covers every real, including those of a
// fourth or end point the flags say is absent, which must therefore still be finite.
HRESULT CATIDrwDimDimension::SetDimLine(const Caa_dim_line_values& values) {
  static const char* const routine = "CATIDrwDimDimension::SetDimLine";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  std::vector<double> r;
  std::vector<int> i;
  pack(values, r, i);
  const double* d = values.direction;
  // The direction need not be of unit length: (0, 0, 2) gives 4 and passes, (0, 0, 0) is refused.
  // Components as small as 1e-200 are refused too, since their squares underflow to 0.
  if (!finite_all(r) || d[0] * d[0] + d[1] * d[1] + d[2] * d[2] == 0)
    return caa_fail(E_INVALIDARG, routine, "a value not finite or a direction of length 0");
  Caa_dim_line_values had;
  if (SUCCEEDED(load(this, had))) return caa_fail(E_FAIL, routine, "the line is set");
  HRESULT rc = append_doubles(this, "TPSDimLineReals", r);
  if (SUCCEEDED(rc)) rc = append_integers(this, "TPSDimLineInts", i);
  return rc;
}

HRESULT CATIDrwDimExtensionLine::GetKind(int& kind, double& value) {
  return ext_value(this, "CATIDrwDimExtensionLine::GetKind",
                   [&](const Caa_ext_line_values& v) { kind = v.kind, value = v.value; });
}

HRESULT CATIDrwDimExtensionLine::GetOverrun(double& first, double& second) {
  return ext_value(this, "CATIDrwDimExtensionLine::GetOverrun",
                   [&](const Caa_ext_line_values& v) { first = v.overrun[0], second = v.overrun[1]; });
}

HRESULT CATIDrwDimExtensionLine::GetGap(double& first, double& second) {
  return ext_value(this, "CATIDrwDimExtensionLine::GetGap",
                   [&](const Caa_ext_line_values& v) { first = v.gap[0], second = v.gap[1]; });
}

HRESULT CATIDrwDimExtensionLine::GetFlags(int& first, int& second) {
  return ext_value(this, "CATIDrwDimExtensionLine::GetFlags",
                   [&](const Caa_ext_line_values& v) { first = v.flags[0], second = v.flags[1]; });
}

HRESULT CATIDrwDimExtensionLine::GetPoints(double p1[3], double p2[3], double p3[3]) {
  return ext_value(this, "CATIDrwDimExtensionLine::GetPoints", [&](const Caa_ext_line_values& v) {
    copy3(v.points[0], p1), copy3(v.points[1], p2), copy3(v.points[2], p3);
  });
}

// Stores value, overruns, gaps, points, kind and flags once. Only finiteness is checked, so
// negative overruns or gaps are accepted, and the kind and flags are kept as given.
HRESULT CATIDrwDimDimension::SetExtLines(const Caa_ext_line_values& v) {
  static const char* const routine = "CATIDrwDimDimension::SetExtLines";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  std::vector<double> r = {v.value, v.overrun[0], v.overrun[1], v.gap[0], v.gap[1]};
  for (const auto& p : v.points) r.insert(r.end(), p, p + 3);
  if (!finite_all(r)) return caa_fail(E_INVALIDARG, routine, "a value not finite");
  Caa_ext_line_values had;
  if (SUCCEEDED(load(this, had))) return caa_fail(E_FAIL, routine, "the extension lines are set");
  HRESULT rc = append_doubles(this, "TPSDimExtReals", r);
  if (SUCCEEDED(rc)) rc = append_integers(this, "TPSDimExtInts", {v.kind, v.flags[0], v.flags[1]});
  return rc;
}

// Returns the limits in the order they were given to caa_tps_set_limits, without sorting them into
// lower and upper.
HRESULT CATITPSDimensionLimits::GetLimits(double& first, double& second) {
  return read_through(this, "CATITPSDimensionLimits::GetLimits", [&] {
    std::vector<double> v;
    if (const HRESULT rc = get_doubles(this, "TPSDimLimits", v, 2); FAILED(rc)) return rc;
    first = v[0], second = v[1];
    return S_OK;
  });
}

HRESULT CATITPSDimensionLimits::GetMean(double& mean) {
  return read_through(this, "CATITPSDimensionLimits::GetMean", [&] {
    std::vector<double> v;
    if (const HRESULT rc = get_doubles(this, "TPSDimLimits", v, 2); FAILED(rc)) return rc;
    // The mean is worked out on each call and not stored. Limits 9.5 and 10.1 give 9.8, and the
    // result is the same whichever of the two came first.
    mean = (v[0] + v[1]) / 2;
    return S_OK;
  });
}

// Takes a handle of any interface and asks it for CATIDrwDimDimension, so an annotation of a kind
// other than 50, 51, 52 or 73 is refused as no dimension. The limits can be set once, and storing
// them makes the feature answer CATITPSDimensionLimits. They are not compared with each other or
// with the dimension's value.
HRESULT caa_tps_set_limits(const CATBaseUnknown_var& dimension, double first, double second) {
  static const char* const routine = "caa_tps_set_limits";
  CATVar<CATIDrwDimDimension> d(dimension);
  if (!d) return caa_fail(E_INVALIDARG, routine, "no dimension");
  if (const HRESULT rc = changeable(d.get(), routine); FAILED(rc)) return rc;
  if (!std::isfinite(first) || !std::isfinite(second)) return caa_fail(E_INVALIDARG, routine, "a limit not finite");
  std::vector<double> had;
  if (SUCCEEDED(get_doubles(d.get(), "TPSDimLimits", had))) return caa_fail(E_FAIL, routine, "the limits are set");
  return append_doubles(d.get(), "TPSDimLimits", {first, second});
}
