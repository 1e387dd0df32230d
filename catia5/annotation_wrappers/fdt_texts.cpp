// The text, datum, note, symbol and font accessors (fdt_accessors.h).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/annotation_wrappers/fdt_support.h"
#include "catia5/helper_library/symbols.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_noa.h"
#include "platform/caa/annotations/caa_tps_strings.h"
#include "platform/caa/annotations/caa_tps_text.h"

using namespace cv5_fdt;

namespace {

constexpr double not_given = -99.0;
constexpr unsigned char diameter_code = 131;

// A read the host gives as done: plainly, or with the standard value.
bool accepted(HRESULT rc) { return rc == S_OK || rc == CAA_S_STANDARD; }

// The wide string of a text object: a text's, a flag note's, a drafting
// text's, a datum's label or a datum target's.
bool string_of(void* object, CATUnicodeString& text) {
  if (CATVar<CATITPSText> t = query<CATITPSText>(object)) return SUCCEEDED(t->GetText(text));
  if (CATVar<CATITPSFlagNote> n = query<CATITPSFlagNote>(object)) return SUCCEEDED(n->GetText(text));
  if (CATVar<CATIDftText> d = query<CATIDftText>(object)) return SUCCEEDED(d->GetString(text));
  if (CATVar<CATITPSDatumSimple> s = query<CATITPSDatumSimple>(object)) return SUCCEEDED(s->GetLabel(text));
  if (CATVar<CATIDrwDatumFeature> f = query<CATIDrwDatumFeature>(object)) return SUCCEEDED(f->GetLabel(text));
  if (CATVar<CATITPSDatumTarget> g = query<CATITPSDatumTarget>(object)) {
    int form = 0;
    double size = 0;
    return SUCCEEDED(g->GetTarget(form, text, size));
  }
  return false;
}

// The upper text of a drafting datum target, with the diameter sign in
// front when its flag is set (UTF-8 U+2300, 8-bit the GCO code 131), and
// its lower text.
void target_texts(int utf8, bool sign, void* object, int* diameter, char*& first, char*& second) {
  CATVar<CATIDrwDatumTarget> target = query<CATIDrwDatumTarget>(object);
  if (!target) return;
  int flag = 0;
  target->GetDiameterSymbol(flag);
  if (diameter) *diameter = flag;
  CATUnicodeString upper, lower;
  target->GetUpperText(upper);
  if (!upper.IsNull()) {
    if (!sign) {
      first = host_8bit_text(upper);
    } else if (utf8) {
      first = utf8_text(flag ? CATUnicodeString::from_utf8("\u2300") + upper : upper);
    } else if (flag) {
      const std::string bytes = catia5_gco_text_of_8bit(upper);
      first = new_buffer(bytes.size() + 2);
      if (first) {
        first[0] = static_cast<char>(diameter_code);
        std::memcpy(first + 1, bytes.data(), bytes.size());
      }
    } else {
      first = host_8bit_text(upper);
    }
  }
  target->GetLowerText(lower);
  if (!lower.IsNull()) second = sign ? text_in_mode(utf8, lower) : host_8bit_text(lower);
}

// UTF-16 units of a text (characters past U+FFFF as surrogate pairs),
// ended by 0.
std::vector<unsigned short> utf16_of(const CATUnicodeString& text) {
  std::vector<unsigned short> units;
  for (int c : wide_of(text)) {
    if (c > 0xFFFF) {
      c -= 0x10000;
      units.push_back(static_cast<unsigned short>(0xD800 + (c >> 10)));
      units.push_back(static_cast<unsigned short>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<unsigned short>(c));
    }
  }
  units.push_back(0);
  return units;
}

// The characters of UTF-16 units ended by 0 (a lone surrogate kept as it
// is, then refused by the string).
std::vector<wchar_t> characters_of(const unsigned short* text) {
  std::vector<wchar_t> out;
  for (const unsigned short* p = text; *p; ++p) {
    if (*p >= 0xD800 && *p < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((p[0] - 0xD800) << 10) + (p[1] - 0xDC00)));
      ++p;
    } else {
      out.push_back(static_cast<wchar_t>(*p));
    }
  }
  out.push_back(0);
  return out;
}

int style_of(void* properties, Caa_font_style style) {
  int on = 0;
  if (CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties)) p->GetFontStyle(style, on);
  return on;
}

}  // namespace

// ---------------------------------------------------------------- texts

void VXC_read_fdt_text_text(int utf8, void* text, char*& result) {
  CATUnicodeString s;
  if (!string_of(text, s) || s.IsNull()) return;
  result = utf8 ? utf8_text(s) : gco_8bit(s);
}

void VXC_read_fdt_text_text(int, void* text, CATUnicodeString& result) {
  CATUnicodeString s;
  if (string_of(text, s)) result = s;
}

void VXC_read_fdt_flag_note_text(int utf8, void* note, char*& result) {
  CATVar<CATITPSFlagNote> n = query<CATITPSFlagNote>(note);
  CATUnicodeString s;
  if (n && SUCCEEDED(n->GetText(s)) && !s.IsNull()) result = text_in_mode(utf8, s);
}

void VXC_read_fdt_simple_datum_label(int utf8, void* datum, char*& result) {
  if (!datum) return;
  CATUnicodeString s;
  string_of(datum, s);
  result = text_in_mode(utf8, s);
}

void VXC_read_fdt_non_semantic_simple_datum_text(int utf8, void* annotation, char*& result) {
  if (!annotation) return;
  CATVar<CATIDrwSimpleText> simple = query<CATIDrwSimpleText>(annotation);
  CATUnicodeString label;
  if (!simple || FAILED(simple->GetSubString(1, label)) || label.IsNull()) {
    result = new_buffer(2);
    if (result) result[0] = '-';
    return;
  }
  result = text_in_mode(utf8, label);
}

void VXC_read_fdt_NOA_text(int utf8, void* annotation, char*& result) {
  CATVar<CATITPSNoa> noa = query<CATITPSNoa>(annotation);
  CATUnicodeString s;
  if (!noa || FAILED(noa->GetText(s))) return;
  std::vector<unsigned short> wide = utf16_of(s);
  VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(utf8, wide.data(), result);
}

void VXC_read_fdt_Weld_text(int, void*, char*&) {}

void VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(int utf8, unsigned short* text, char*& result) {
  if (!text) return;
  const std::vector<wchar_t> characters = characters_of(text);
  const std::size_t n = characters.size() - 1;
  if (utf8) {
    CATUnicodeString s;
    if (FAILED(s.BuildFromWChar(characters.data()))) return;
    result = utf8_text(s);
    return;
  }
  if (n == 0) return;
  result = new_buffer(n + 1);
  if (!result) return;
  for (std::size_t i = 0; i <= n; ++i) result[i] = static_cast<char>(gco_byte(characters[i]) & 0xFF);
}

void VXC_RD_CATIA5_FDT_datum_target_text_wrapper(int utf8, void* text, char*& label, char*& first, char*& second) {
  if (!text) return;
  CATUnicodeString s;
  if (string_of(text, s)) label = text_in_mode(utf8, s);
  target_texts(utf8, true, text, nullptr, first, second);
}

void VXC_RD_CATIA5_FDT_datum_target_text_wrapper(void* text, char*& label, int& diameter, char*& first,
                                                 char*& second) {
  if (!text) return;
  CATUnicodeString s;
  if (string_of(text, s)) label = host_8bit_text(s);
  target_texts(0, false, text, &diameter, first, second);
}

void VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(int utf8, void* annotation, char*& first,
                                                              char*& second) {
  target_texts(utf8, true, annotation, nullptr, first, second);
}

void VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(void* annotation, int& diameter, char*& first,
                                                              char*& second) {
  target_texts(0, false, annotation, &diameter, first, second);
}

// ---------------------------------------------------------------- symbols and wrapping

void VXC_read_fdt_text_symbol(int relative, void* text, int length, char* characters, int* codes) {
  if (!text || length <= 0 || !characters || !codes) return;
  CATVar<CATIDrwSubString> sub = query<CATIDrwSubString>(text);
  if (!sub) {
    for (int i = 0; i < length; ++i) codes[i] = static_cast<signed char>(characters[i]);
    return;
  }
  CATVar<CATIDrwTextProperties> properties = query<CATIDrwTextProperties>(text);
  if (!properties) return;
  double per_line = -1.0;
  const double width = VXC_read_fdt_font_wrapwidth(properties.get());
  if (VXC_read_fdt_font_wrapped(properties.get()) == 1 && width > 0.0) {
    const double ratio = VXC_read_fdt_font_ratio(properties.get());
    const double size = VXC_read_fdt_font_size(properties.get());
    double spacing = VXC_read_fdt_font_charspace(relative, properties.get());
    if (spacing < 0.0) spacing = 0.0;
    const double unit = relative ? size * ratio * spacing : size * ratio + spacing;
    // A unit not above 0 (no size given) wraps nothing.
    if (unit > 0.0) per_line = std::floor(width / unit);
  }
  if (per_line > 0.0 && length > per_line) {
    int count = 0;
    for (int i = 0; i < length; ++i) {
      if (characters[i] == '\r' || characters[i] == '\n') {
        count = 0;
        continue;
      }
      ++count;
      if (characters[i] == ' ' && count >= per_line) {
        characters[i] = '\n';
        count = 0;
      }
    }
  }
  for (int i = 0; i < length; ++i) {
    sub->Reset();
    sub->SetSelection(i + 1, i + 1, 0);
    int symbol = -1;
    properties->GetSymbol(symbol);
    const unsigned char c = static_cast<unsigned char>(characters[i]);
    if (c == 216) {
      symbol = 0;
    } else {
      if (c == 174) characters[i] = static_cast<char>(177);
      if (c == 169) characters[i] = static_cast<char>(187);
      if (symbol == -1) {
        codes[i] = static_cast<signed char>(characters[i]);
        continue;
      }
    }
    int converted[2] = {0, 0}, count = 0;
    codes[i] = VXC_convert_CATIA5_symbol_to_gco_char(symbol, 3, converted, &count) == 0
                   ? converted[0]
                   : static_cast<signed char>(characters[i]);
  }
  sub->Reset();
}

int VXC_read_fdt_text_wrapped(void* annotation) {
  CATVar<CATIDrwText> text = query<CATIDrwText>(annotation);
  int mode = 0;
  if (!text || !accepted(text->GetWrappingMode(mode)) || (mode != 1 && mode != 2)) return -1;
  double width = 0;
  if (FAILED(text->GetWrappingWidth(width))) return -1;
  CATVar<CATIDrwTextProperties> properties = query<CATIDrwTextProperties>(annotation);
  if (!properties) return -1;
  double size = not_given, ratio = 0.0;
  properties->GetFontSize(size);
  properties->GetRatio(ratio);
  // No character height (its size or ratio not given): no line length.
  if (!(ratio * size > 0.0)) return -1;
  return static_cast<int>(width / (ratio * size));
}

// ---------------------------------------------------------------- fonts

char* VXC_read_fdt_font_name(void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  CATUnicodeString name;
  const HRESULT rc = p ? p->GetFontName(name) : E_FAIL;
  if (!accepted(rc) && name.IsNull()) return nullptr;
  return host_8bit(name);
}

double VXC_read_fdt_font_size(void* properties) {
  double size = not_given;
  if (CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties)) p->GetFontSize(size);
  return size;
}

double VXC_read_fdt_font_ratio(void* properties) {
  double ratio = 1.0;
  if (CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties)) p->GetRatio(ratio);
  return ratio;
}

double VXC_read_fdt_font_wrapwidth(void* properties) {
  double width = not_given;
  if (CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties)) p->GetWrappingWidth(width);
  return width;
}

int VXC_read_fdt_font_wrapped(void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  int mode = -1;
  if (!p || !accepted(p->GetWrappingMode(mode))) return -1;
  return mode >= 0 && mode <= 2 ? mode : -1;
}

int VXC_read_fdt_font_justification(void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  int justification = 0;
  if (!p || !accepted(p->GetJustification(justification))) return -1;
  return justification >= 1 && justification <= 4 ? justification - 1 : -1;
}

int VXC_read_fdt_font_anchorpoint(void* properties) {
  // Host anchor points 1 .. 19 (10 none) as the reader's codes.
  static const int codes[20] = {-1, 7, 4, 1, 8, 5, 2, 9, 6, 3, -1, 10, 13, 16, 12, 14, 17, 11, 15, 18};
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  int anchor = 0;
  if (!p || !accepted(p->GetAnchorPoint(anchor))) return -1;
  return anchor >= 1 && anchor <= 19 ? codes[anchor] : -1;
}

void VXC_read_fdt_font_colour(void* properties, unsigned int& red, unsigned int& green, unsigned int& blue,
                              unsigned int& alpha) {
  red = green = blue = 300;
  alpha = 0;
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  int c[4] = {0, 0, 0, 0};
  if (!p || FAILED(p->GetTextColor(c[0], c[1], c[2], c[3]))) return;
  red = static_cast<unsigned int>(c[0]), green = static_cast<unsigned int>(c[1]);
  blue = static_cast<unsigned int>(c[2]), alpha = static_cast<unsigned int>(c[3]);
}

unsigned char VXC_read_fdt_font_bold(void* properties) { return style_of(properties, caa_font_bold) ? 1 : 0; }
unsigned char VXC_read_fdt_font_italic(void* properties) { return style_of(properties, caa_font_italic) ? 1 : 0; }
unsigned char VXC_read_fdt_font_underline(void* properties) {
  return style_of(properties, caa_font_underline) ? 1 : 0;
}
unsigned char VXC_read_fdt_font_overline(void* properties) { return style_of(properties, caa_font_overline) ? 1 : 0; }
unsigned char VXC_read_fdt_font_strikethru(void* properties) {
  return style_of(properties, caa_font_strikethru) ? 1 : 0;
}
unsigned char VXC_read_fdt_font_superscript(void* properties) {
  return style_of(properties, caa_font_superscript) ? 1 : 0;
}
unsigned char VXC_read_fdt_font_subscript(void* properties) {
  return style_of(properties, caa_font_subscript) ? 1 : 0;
}

double VXC_read_fdt_font_charspace(int relative, void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  double spacing = not_given;
  if (p) p->GetCharSpacing(spacing);
  if (!relative) return spacing;
  double ratio = 1.0, size = not_given;
  if (p) {
    p->GetRatio(ratio);
    p->GetFontSize(size);
  }
  const double height = size * ratio;
  // No character height: no relative spacing either.
  if (height == 0.0) return not_given;
  return (height + spacing) / height;
}

double VXC_read_fdt_font_linespace(int relative, void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  double spacing = not_given;
  if (p) p->GetLineSpacing(spacing);
  if (!relative) return spacing;
  double size = not_given;
  int mode = 0;
  if (p) {
    p->GetFontSize(size);
    p->GetLineSpacingMode(mode);
  }
  if (size > 0.0) {
    if (mode == 1) return (0.5 * size + spacing) / size + 1.0;
    if (mode == 2) return (0.1 * size + spacing) / size + 1.0;
    if (mode == 3) return 0.0;
    return spacing;
  }
  if (mode == 1) return 1.5;
  if (mode == 2) return 1.0;
  if (mode == 3) return 0.0;
  return spacing;
}

int VXC_read_fdt_unit_display_mode(void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  int mode = 0;
  return p && SUCCEEDED(p->GetUnitDisplayMode(mode)) && mode == 1 ? 1 : 0;
}

DftFrameType VXC_read_fdt_text_frame_type(void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  int frame = 0;
  if (!p || FAILED(p->GetFrameType(frame))) return DftNoFrame;
  return static_cast<DftFrameType>(frame);
}

CATDftTextBoxDisplay VXC_read_fdt_text_display_type(void* properties) {
  CATVar<CATIDrwTextProperties> p = query<CATIDrwTextProperties>(properties);
  int type = 0;
  if (!p || FAILED(p->GetBoxDisplayType(type))) return CATDftTextBoxStandard;
  return static_cast<CATDftTextBoxDisplay>(type);
}
