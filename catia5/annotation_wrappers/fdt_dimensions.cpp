// The dimension value, dimension line and extension line accessors
// (fdt_accessors.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/annotation_wrappers/fdt_support.h"
#include "catia5/helper_library/symbols.h"
#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_drafting.h"

using namespace cv5_fdt;

namespace {

// These select which half of a dimension value the host is asked for in GetTexts, GetFormat and
// GetTolerance.
constexpr int main_value = 0, dual_value = 1;

// A missing text and a text of length zero are treated alike.
bool empty(const char* text) { return !text || !*text; }

// A new buffer of the bytes given one after the other.
char* joined(const char* a, const char* b, const char* c = "") {
  const std::size_t na = std::strlen(a), nb = std::strlen(b), nc = std::strlen(c);
  // The extra byte is for the ending zero, which the three copies below do not write.
  char* out = new_buffer(na + nb + nc + 1);
  if (!out) return nullptr;
  std::memcpy(out, a, na);
  std::memcpy(out + na, b, nb);
  std::memcpy(out + na + nb, c, nc);
  return out;
}

// The one GCO code a symbol's 8-bit text stands for, or 0 for a text of
// several codes (or of one plain byte, which is copied as it is rather
// than given as a code 0 that would end the text); -1 when the symbol
// gives nothing.
int symbol_code(const CATUnicodeString& symbol, std::string& bytes) {
  bytes = symbol.ConvertToChar();
  int codes[2] = {0, 0}, count = 0;
  VXC_convert_CATIA5_string_to_gco_char(bytes.c_str(), codes, &count);
  if (count <= 0) return -1;
  // The caller has three cases to tell apart: a positive result is the single code to insert, 0
  // means insert the bytes as they are, and -1 means skip the symbol. One code of 216 gives 216;
  // two codes give 0.
  return count == 1 && codes[0] != 0 ? codes[0] : 0;
}

// Symbol 1 after text 1, symbol 2 before text 2 (text 2 after a space in
// 8-bit mode); an empty symbol, or one that converts to nothing, leaves
// the texts.
void apply_symbols(int utf8, const CATUnicodeString symbols[2], char*& text1, char*& text2) {
  // Runs after the texts have been filled in. Text 1 and text 2 must be null or come from the C
  // heap on entry, because they are read, released and replaced here.
  for (int s = 0; s < 2; ++s) {
    if (symbols[s].IsNull()) continue;
    // A reference to the caller's pointer, so the assignment at the end of the loop changes the
    // caller's text.
    char*& text = s == 0 ? text1 : text2;
    char* made = nullptr;
    if (utf8) {
      CATUnicodeString converted;
      int length = 0;
      VXC_convert_CATIA5_string_to_utf8(symbols[s], converted, &length);
      if (length <= 0) continue;
      const std::string c = converted.utf8();
      const std::string old = text ? text : "";
      // In UTF-8 no space is put between symbol and text, unlike the 8-bit branch below.
      const std::string whole = s == 0 ? old + c : c + old;
      made = utf8_text(CATUnicodeString::from_utf8(whole));
    } else {
      std::string bytes;
      const int code = symbol_code(symbols[s], bytes);
      if (code < 0) continue;
      // The code is cut to one byte and given an ending zero so that it can be joined like a text.
      const char one[2] = {static_cast<char>(code & 0xFF), 0};
      const char* symbol = code > 0 ? one : bytes.c_str();
      // With text 2 "H7" and a symbol of code 216, the result is a space, the byte 216 and then
      // H7. A missing text counts as empty, so a symbol can also stand alone.
      made = s == 0 ? joined(empty(text) ? "" : text, symbol) : joined(" ", symbol, empty(text) ? "" : text);
    }
    // If no new text could be made, the old one is kept.
    if (!made) continue;
    // The old text is released after the new one is built, since the new one was copied from it.
    std::free(text);
    text = made;
  }
}

// Texts 1 to 4 of a text block under the text-return convention: in 8-bit
// mode the layer's 8-bit form, with room for the symbols added in place.
void block_texts(int utf8, const CATUnicodeString texts[4], char** out[4]) {
  static const std::size_t spare[4] = {2, 3, 1, 1};
  for (int i = 0; i < 4; ++i)
    if (!texts[i].IsNull()) *out[i] = utf8 ? utf8_text(texts[i]) : host_8bit_text(texts[i], spare[i]);
}

void copy_8bit(const CATUnicodeString& text, char*& out) {
  // An empty host text leaves the caller's pointer alone, so callers should set it to null
  // beforehand if they want to notice that.
  if (!text.IsNull()) out = host_8bit(text);
}

// These take the address of a handle, not an interface pointer. Accessors that must answer an
// empty handle with a plain result test empty_handle before coming here.
CATVar<CATIDrwDimValue> value_of(void* value) { return held<CATIDrwDimValue>(value); }
CATVar<CATIDrwDimLine> line_of(void* line) { return held<CATIDrwDimLine>(line); }

// The value's dual value is there: it is shown and has a part of its own.
bool has_dual_value(CATIDrwDimValue* v) {
  int shown = 0;
  // A dual value that is not displayed counts as absent, even if the host could supply its texts.
  if (FAILED(v->IsDualDisplayed(shown)) || shown == 0) return false;
  CATUnicodeString texts[4], symbols[2];
  double precision = 0;
  int style = 0, unit = 0;
  CATBaseUnknown_var tolerance;
  // One readable part is enough, and the later questions are skipped once one succeeds. The locals
  // merely receive the answers; the callers read the parts again for themselves.
  return SUCCEEDED(v->GetTexts(dual_value, texts, symbols)) ||
         SUCCEEDED(v->GetFormat(dual_value, precision, style, unit)) ||
         SUCCEEDED(v->GetTolerance(dual_value, tolerance));
}

// The dual value's tolerance kind and its two values (t1 the host's
// second, t2 its first), the values for kinds 1 and 2 only.
void dual_tolerance(CATIDrwDimValue* v, int& kind, double& t1, double& t2) {
  CATBaseUnknown_var handle;
  // Kind and values keep the caller's contents when the tolerance cannot be read, so they need a
  // starting value.
  if (FAILED(v->GetTolerance(dual_value, handle))) return;
  CATVar<CATIDrwDimTolerance> tolerance(handle);
  CATUnicodeString text;
  int k = 0, second = 0;
  if (!tolerance || FAILED(tolerance->GetTolerance(k, second, text))) return;
  kind = k;
  double first_value = 0, second_value = 0;
  // The kind is already handed over at this point, so it is reported even when the values do not
  // apply or cannot be read.
  if ((k == 1 || k == 2) && SUCCEEDED(tolerance->GetValues(first_value, second_value))) {
    // The order is turned round: host values 0.1 and -0.2 come out as t1 = -0.2 and t2 = 0.1.
    t1 = second_value;
    t2 = first_value;
  }
}

CATVar<CATIDrwDimTolerance> main_tolerance(void* value) {
  CATVar<CATIDrwDimValue> v = value_of(value);
  CATBaseUnknown_var handle;
  // No value, no tolerance and a failed read all give the same empty result, so the callers need a
  // single test.
  if (!v || FAILED(v->GetTolerance(main_value, handle))) return CATVar<CATIDrwDimTolerance>();
  return CATVar<CATIDrwDimTolerance>(handle);
}

}  // namespace

// ---------------------------------------------------------------- values

int VXC_read_fdt_dimension_type(void* dimension) {
  int type = 0;
  // The argument is an interface pointer, hence query rather than the handle helpers. A dimension
  // that lacks the interface gives type 0.
  if (CATVar<CATIDrwDimDimension> d = query<CATIDrwDimDimension>(dimension)) d->GetDimType(type);
  return type;
}

double VXC_read_fdt_dimension_value_get_value(void* value, int* status) {
  if (status) *status = 0;
  // Tested here so that an empty handle gives status -1 instead of raising the null-handle error.
  // A value whose interface is missing still gives status 0 with 0.0.
  if (empty_handle(value)) {
    if (status) *status = -1;
    return 0.0;
  }
  double read = 0.0;
  if (CATVar<CATIDrwDimValue> v = query<CATIDrwDimValue>(static_cast<CATBaseUnknown_var*>(value)->get()))
    v->GetValue(read);
  return read;
}

int VXC_read_fdt_dimension_value_get_text(int utf8, void* value, char*& text1, char*& text2, char*& text3,
                                          char*& text4) {
  // Answers an empty handle with 0 before value_of is reached, which would raise the null-handle
  // error.
  if (empty_handle(value)) return 0;
  CATVar<CATIDrwDimValue> v = value_of(value);
  CATUnicodeString texts[4], symbols[2];
  if (!v || FAILED(v->GetTexts(main_value, texts, symbols))) return 0;
  char** out[4] = {&text1, &text2, &text3, &text4};
  // The texts have to be in place before the symbols, which are joined to text 1 and text 2.
  block_texts(utf8, texts, out);
  apply_symbols(utf8, symbols, text1, text2);
  // The result speaks for the host's text 1 alone. Other texts may have been filled in although it
  // is 0, and the caller still has to release them.
  return texts[0].IsNull() ? 0 : 1;
}

int VXC_read_fdt_dimension_value_get_format(void* value, double& precision, int& style) {
  CATVar<CATIDrwDimValue> v = value_of(value);
  double p = 0;
  int s = 0, unit = 0;
  // Read into locals first, so a failure leaves precision and style as the caller had them.
  if (!v || FAILED(v->GetFormat(main_value, p, s, unit))) return -1;
  precision = p, style = s;
  return unit;
}

void VXC_read_fdt_dimension_value_get_tolerance(void* value, CATUnicodeString& text, int& second, int& kind) {
  CATVar<CATIDrwDimTolerance> tolerance = main_tolerance(value);
  CATUnicodeString t;
  int k = 0, s = 0;
  // The three results change together or not at all.
  if (!tolerance || FAILED(tolerance->GetTolerance(k, s, t))) return;
  text = t, second = s, kind = k;
}

void VXC_read_fdt_dimension_value_get_tolerance(void* value, CATUnicodeString& text, int& second, int& kind,
                                                double& first_value, double& second_value) {
  CATVar<CATIDrwDimTolerance> tolerance = main_tolerance(value);
  CATUnicodeString t;
  int k = 0, s = 0;
  if (!tolerance || FAILED(tolerance->GetTolerance(k, s, t))) return;
  text = t, second = s, kind = k;
  // The values are asked for whatever the kind and stay in the host's order, unlike those of the
  // dual value, which are swapped and limited to kinds 1 and 2.
  tolerance->GetValues(first_value, second_value);
}

void VXC_read_fdt_dimension_value_get_alphanumeric_tolerance(void* value, CATUnicodeString& first,
                                                             CATUnicodeString& second) {
  CATVar<CATIDrwDimTolerance> tolerance = main_tolerance(value);
  // The alphanumeric texts belong to a second interface of the same tolerance object; a tolerance
  // without it leaves both texts alone.
  CATVar<CATIDrwDimToleranceAlphaNum> alpha(tolerance);
  if (alpha) alpha->GetTolTexts(first, second);
}

int VXC_read_fdt_dimension_limits(void* annotation, double& first, double& second, double& third) {
  CATVar<CATITPSDimensionLimits> limits = query<CATITPSDimensionLimits>(annotation);
  double a = 0, b = 0;
  if (!limits || FAILED(limits->GetLimits(a, b))) return 0;
  // The host's first limit goes to the second result and its second limit to the first: 9.9 and
  // 10.1 come out as first = 10.1 and second = 9.9.
  second = a, first = b;
  // The mean is an extra: its outcome does not affect the return value, which stands for the two
  // limits.
  limits->GetMean(third);
  return 1;
}

int VXC_read_fdt_dimension_value_get_dual(void* value, int& has_dual, int& kind, double& t1, double& t2, char*& s1,
                                          char*& s2, char*& s3, char*& s4, char*& s5, char*& s6) {
  // Cleared before the handle is looked at, so it is defined on the early return as well.
  has_dual = 0;
  CATVar<CATIDrwDimValue> v = value_of(value);
  if (!v || !has_dual_value(v.get())) return 0;
  has_dual = 1;
  dual_tolerance(v.get(), kind, t1, t2);
  CATUnicodeString texts[4], symbols[2];
  if (SUCCEEDED(v->GetTexts(dual_value, texts, symbols))) {
    char** out[6] = {&s1, &s2, &s3, &s4, &s5, &s6};
    for (int i = 0; i < 4; ++i)
      if (!texts[i].IsNull()) *out[i] = host_8bit_text(texts[i]);
    // This form gives the two symbols as separate texts, s5 and s6; the other overload joins them
    // to s1 and s2.
    for (int i = 0; i < 2; ++i) copy_8bit(symbols[i], *out[4 + i]);
  }
  return has_dual;
}

int VXC_read_fdt_dimension_value_get_dual(void* value, int utf8, int& has_dual, int& kind, double& t1, double& t2,
                                          char*& s1, char*& s2, char*& s3, char*& s4, double& precision, int& style,
                                          int& unit) {
  has_dual = 0;
  CATVar<CATIDrwDimValue> v = value_of(value);
  if (!v || !has_dual_value(v.get())) return 0;
  has_dual = 1;
  dual_tolerance(v.get(), kind, t1, t2);
  CATUnicodeString texts[4], symbols[2];
  if (SUCCEEDED(v->GetTexts(dual_value, texts, symbols))) {
    char** out[4] = {&s1, &s2, &s3, &s4};
    block_texts(utf8, texts, out);
    // Same treatment as for the main value, so symbol 1 ends up behind s1 and symbol 2 ahead of
    // s2.
    apply_symbols(utf8, symbols, s1, s2);
  }
  double p = 0;
  int s = 0, u = 0;
  // Texts, tolerance and format are read independently. Without a format, precision, style and
  // unit keep the caller's values while the result is still 1.
  if (SUCCEEDED(v->GetFormat(dual_value, p, s, u))) style = s, unit = u, precision = p;
  return has_dual;
}

int VXC_read_fdt_dimension_value_get_fake(void* value, char*& fake1, char*& fake2) {
  CATVar<CATIDrwDimValue> v = value_of(value);
  int mode = 0;
  CATUnicodeString first, second;
  if (!v || FAILED(v->GetFake(mode, first, second))) return 0;
  // The mode is returned in any case, but texts are handed over for modes 1 and 2 alone. A result
  // of 0 can also mean that the value could not be read.
  if (mode == 1 || mode == 2) {
    copy_8bit(first, fake1);
    copy_8bit(second, fake2);
  }
  return mode;
}

int VXC_read_fdt_dimension_value_get_orientation(void* value) {
  int orientation = 0, reference = 0;
  // The host gives orientation and reference in one call; this accessor and the next each keep one
  // of the two.
  if (CATVar<CATIDrwDimValue> v = value_of(value)) v->GetOrientation(orientation, reference);
  return orientation;
}

int VXC_read_fdt_dimension_value_get_orientation_reference(void* value) {
  int orientation = 0, reference = 0;
  if (CATVar<CATIDrwDimValue> v = value_of(value)) v->GetOrientation(orientation, reference);
  return reference;
}

void VXC_read_fdt_dimension_value_get_position(void* value, double* position) {
  CATVar<CATIDrwDimValue> v = value_of(value);
  // A null position is accepted and skips the read.
  if (v && position) v->GetPosition(position);
}

double VXC_read_fdt_dimension_value_get_angle(void* value) {
  // The operation of the dimension line's angle: the angle of what the
  // handle holds, a line or a value (told by the interface it is).
  if (empty_handle(value)) {
    CATBaseUnknown_var::ThrowErrorNullVar();
    return 0.0;
  }
  double angle = 0.0;
  CATBaseUnknown* held_object = static_cast<CATBaseUnknown_var*>(value)->get();
  // The interface name decides which question is asked first, since one handle type carries both
  // lines and values.
  const bool is_line = std::strcmp(held_object->InterfaceName(), CATIDrwDimLine::interface_name()) == 0;
  // An object named as a line that does not give the line interface falls through to the value
  // branch. If neither answers, the angle stays 0.0.
  if (CATVar<CATIDrwDimLine> l = is_line ? query<CATIDrwDimLine>(held_object) : CATVar<CATIDrwDimLine>())
    l->GetAngle(angle);
  else if (CATVar<CATIDrwDimValue> v = query<CATIDrwDimValue>(held_object))
    v->GetAngle(angle);
  return angle;
}

void VXC_read_fdt_coordinate_dimension_text(void* coordinate_dimension, char*& text, double factor) {
  CATVar<CATIDrwCoordDimension> coordinates = query<CATIDrwCoordDimension>(coordinate_dimension);
  // A null dimension leaves the text alone. Beyond this point the caller receives a new buffer to
  // release, whether or not coordinates could be read.
  if (!coordinate_dimension) return;
  constexpr std::size_t room = 1024;
  char* out = new_buffer(room);
  if (!out) return;
  // The factor selects the unit label and does not scale the coordinates. The comparison is exact,
  // so the caller must pass 25.4 itself to get inches.
  const char* unit = factor == 25.4 ? "in" : "mm";
  int kind = -1;
  double x = 0.0, y = 0.0, z = 0.0;
  if (coordinates && SUCCEEDED(coordinates->GetCoordType(kind)) && (kind == 0 || kind == 1)) {
    coordinates->GetCoordinates(x, y, z);
    // Kind 0 prints two coordinates, kind 1 three. With x = 12.5, y = 3 and factor 25.4, kind 0
    // gives "X = 12.5 in" and "Y = 3 in" on two lines. The %g form keeps six significant digits,
    // so 1234.5678 prints as 1234.57.
    if (kind == 0)
      std::snprintf(out, room, "X = %g %s\nY = %g %s", x, unit, y, unit);
    else
      std::snprintf(out, room, "X = %g %s\nY = %g %s\nZ = %g %s", x, unit, y, unit, z, unit);
  }
  text = out;
}

// ---------------------------------------------------------------- dimension lines

double VXC_read_fdt_dimension_line_angle(void* line) { return VXC_read_fdt_dimension_value_get_angle(line); }

void VXC_read_fdt_dimension_line_direction(void* line, int& kind, double* direction) {
  CATVar<CATIDrwDimLine> l = line_of(line);
  double d[3] = {0, 0, 0};
  int k = 0;
  if (!l || FAILED(l->GetDirection(k, d))) return;
  kind = k;
  // The direction array needs room for three doubles; with a null array the kind is still
  // returned.
  if (direction) std::memcpy(direction, d, sizeof d);
}

void VXC_read_fdt_dimension_line_grapics_parameters(void* line, int& i1, double& d1) {
  if (empty_handle(line)) {
    CATBaseUnknown_var::ThrowErrorNullVar();
    return;
  }
  // Cleared after the handle test, so an empty handle leaves the results as they were, while a
  // line that cannot be read gives zeros.
  i1 = 0, d1 = 0;
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetGraphicsParameters(i1, d1);
}

void VXC_read_fdt_dimension_line_leader_angle(void* line, double& angle) {
  // Nothing is preset here or in the next three accessors: if the object is not a dimension line,
  // the caller's own value stays.
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetLeaderAngle(angle);
}

void VXC_read_fdt_dimension_line_leader_length(void* line, double& length) {
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetLeaderLength(length);
}

void VXC_read_fdt_dimension_line_leader_symbol(void* line, int& symbol) {
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetLeaderSymbol(symbol);
}

void VXC_read_fdt_dimension_line_number_of_symbols(void* line, int& count) {
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetNumberOfSymbols(count);
}

int VXC_read_fdt_dimension_line_orientation(void* line) {
  int orientation = 0, reference = 0;
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetOrientation(orientation, reference);
  return orientation;
}

int VXC_read_fdt_dimension_line_orientation_reference(void* line) {
  int orientation = 0, reference = 0;
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetOrientation(orientation, reference);
  return reference;
}

void VXC_read_fdt_dimension_line_points(void* line, double* p1, double* p2, double* p3) {
  CATVar<CATIDrwDimLine> l = line_of(line);
  // The points are read together, so one null array skips all three.
  if (l && p1 && p2 && p3) l->GetPoints(p1, p2, p3);
}

void VXC_read_fdt_dimension_line_points(void* line, double* p1, double* p2, double* p3, double* p4) {
  CATVar<CATIDrwDimLine> l = line_of(line);
  if (!l) return;
  // The fourth point is fetched on its own, so it can be asked for with the other arrays null, and
  // the other way round.
  if (p4) l->GetFourthPoint(p4);
  if (p1 && p2 && p3) l->GetPoints(p1, p2, p3);
}

int VXC_read_fdt_dimension_line_positioning_info(void* line, double& value, int) {
  CATVar<CATIDrwDimLine> l = line_of(line);
  if (!l) return E_FAIL;
  int kind = 2;
  // Returns the host's status code, where 0 is success and a negative value such as E_FAIL a
  // failure. The till-center and end-point accessors below use 1 for success instead.
  return l->GetPositioningInfo(kind, value);
}

int VXC_read_fdt_dimension_line_representation(void* line) {
  int representation = 0;
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetRepresentation(representation);
  return representation;
}

void VXC_read_fdt_dimension_line_secondary_part_infos(void* line, double& value, int& flag) {
  CATVar<CATIDrwDimLine> l = line_of(line);
  if (!l) return;
  double v = 0;
  int f = 0;
  if (SUCCEEDED(l->GetSecondaryPartInfos(v, f))) {
    value = v, flag = f;
  } else {
    // A failed read clears the flag but leaves the value; an object that is not a line leaves
    // both.
    flag = 0;
  }
}

void VXC_read_fdt_dimension_line_symbol_grapics_parameters(void* line, int& i1, double& d1, int& i2, double& d2,
                                                           int& i3) {
  if (empty_handle(line)) {
    CATBaseUnknown_var::ThrowErrorNullVar();
    return;
  }
  // The colour result i3 is not cleared with the others, so it keeps the caller's value when the
  // line interface is missing.
  i1 = 0, i2 = 0, d1 = 0.0, d2 = 0.0;
  CATVar<CATIDrwDimLine> l = line_of(line);
  if (!l) return;
  l->GetSymbolGraphicsParameters(i1, d1, i2, d2);
  // The symbol colour comes from a separate host call, made whether or not the one before it
  // succeeded.
  l->GetSymbolColor(i3);
}

int VXC_read_fdt_dimension_line_symbol_mode(void* line) {
  int mode = 0;
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetSymbolMode(mode);
  return mode;
}

void VXC_read_fdt_dimension_line_symbols(void* line, int& symbol1, int& symbol2) {
  if (CATVar<CATIDrwDimLine> l = line_of(line)) l->GetSymbols(symbol1, symbol2);
}

int VXC_read_fdt_dimension_line_till_center_mode(void* line, int& mode, unsigned char& flag) {
  CATVar<CATIDrwDimLine> l = line_of(line);
  // Mode and flag are meaningful when the result is 1.
  return l && SUCCEEDED(l->GetTillCenterMode(mode, flag)) ? 1 : 0;
}

int VXC_read_fdt_dim_line_end_point(void* line, double* point) {
  CATVar<CATIDrwDimLine> l = line_of(line);
  return l && point && SUCCEEDED(l->GetEndPoint(point)) ? 1 : 0;
}

// ---------------------------------------------------------------- extension lines

void VXC_read_fdt_extension_line(void* dimension, int& kind, double& d1, double& d2, double& d3, double& d4,
                                 double& d5, int& i1, int& i2, double* p1, double* p2, double* p3) {
  // The dimension is an interface pointer and goes through query; the extension lines arrive in a
  // handle and go through held, by the address of the local handle.
  CATVar<CATIDrwDimDimension> d = query<CATIDrwDimDimension>(dimension);
  if (!d) return;
  CATBaseUnknown_var handle;
  d->GetExtLines(handle);
  CATVar<CATIDrwDimExtensionLine> lines = held<CATIDrwDimExtensionLine>(&handle);
  if (!lines) return;
  // The clearing starts once the extension line interface is there, so on the early returns the
  // caller's values stay. From here on, a read that fails leaves zeros in its own group and the
  // later reads still run.
  kind = 0, d1 = 0;
  lines->GetKind(kind, d1);
  // The gaps, then the overruns, as the dimension-line step takes them.
  d2 = 0.0, d3 = 0.0;
  lines->GetGap(d2, d3);
  d4 = 0.0, d5 = 0.0;
  lines->GetOverrun(d4, d5);
  i1 = 0, i2 = 0;
  lines->GetFlags(i1, i2);
  // The points are not cleared beforehand, and they are read when all three arrays are given.
  if (p1 && p2 && p3) lines->GetPoints(p1, p2, p3);
}
