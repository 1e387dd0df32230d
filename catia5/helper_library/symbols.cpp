#include "catia5/helper_library/symbols.h"

#include <cstring>
#include <string_view>

namespace {

// One GCO character and its CATIA V5 forms: the tag, whether the GCO
// converter knows it, the Unicode characters read as the code (0 ends),
// the character written as UTF-8 and the symbol numbers (kind, type; a kind
// of -1 ends).
struct Symbol_row {
  int code;
  std::string_view tag;
  bool gco_tag;
  int unicode_in[3];
  int utf8_out;
  int symbols[2][2];
};

constexpr Symbol_row rows[] = {
    {130, "<DEGREE>", true, {0}, 0x00B0, {{3, 3}, {-1, -1}}},
    {131, "<DIAMETER>", true, {0x00D8, 0x00F8, 0x2300}, 0x2300, {{0, 1}, {3, 0}}},
    {132, "<PLUSMINUS>", true, {0}, 0x00B1, {{3, 2}, {-1, -1}}},
    {133, "<COUNTERSUNK>", true, {0x2335}, 0x2335, {{3, 18}, {-1, -1}}},
    {134, "<LOWEROREQUAL>", true, {0x2264}, 0x2264, {{3, 30}, {-1, -1}}},
    {135, "<CENTERLINE>", true, {0x2104}, 0x2104, {{3, 21}, {-1, -1}}},
    {136, "<MICRO>", true, {0}, 0x00B5, {{3, 4}, {-1, -1}}},
    {137, "<COUNTERBORE>", true, {0x2334}, 0x2334, {{3, 19}, {-1, -1}}},
    {138, "<GREATEROREQUAL>", true, {0x2265}, 0x2265, {{3, 31}, {-1, -1}}},
    {139, "<DEPTH>", true, {0x21A7}, 0x21A7, {{3, 20}, {-1, -1}}},
    {140, "<OHM>", true, {0x2126}, 0x03A9, {{3, 22}, {-1, -1}}},
    {143, "<CONICALTAPER>", true, {0x2332}, 0x2332, {{3, 34}, {-1, -1}}},
    {144, "<SLOPE>", true, {0x2333}, 0x2333, {{3, 33}, {-1, -1}}},
    {145, "<ARROW>", true, {0xF056}, 0x2192, {{3, 38}, {-1, -1}}},
    {149, "<UPTRIANGLE>", true, {0x25B3}, 0x25B3, {{3, 35}, {-1, -1}}},
    {150, "<SQUARE>", true, {0x25A1}, 0x25A1, {{3, 36}, {-1, -1}}},
    {151, "<STRAIGHT>", true, {0x2500}, 0x23E4, {{2, 1}, {3, 13}}},
    {152, "<FLATNESS>", true, {0xF000}, 0x23E5, {{2, 2}, {3, 14}}},
    {153, "<CIRCULAR>", true, {0x25EF}, 0x25CB, {{2, 3}, {3, 6}}},
    {154, "<CYLINDRIC>", true, {0x232D}, 0x232D, {{2, 4}, {3, 8}}},
    {155, "<LINEPROFILE>", true, {0x2312}, 0x2312, {{2, 5}, {3, 15}}},
    {156, "<SURFPROFILE>", true, {0x2313}, 0x2313, {{2, 6}, {3, 16}}},
    {157, "<ANGULAR>", true, {0x2220}, 0x2220, {{2, 7}, {3, 5}}},
    {158, "<PERPENDICULAR>", true, {0x22A5}, 0x23CA, {{2, 8}, {3, 10}}},
    {159, "<PARALLEL>", true, {0x2225}, 0x2AFD, {{2, 9}, {3, 9}}},
    {160, "<POSITION>", true, {0x2316}, 0x2316, {{2, 10}, {3, 1}}},
    {161, "<CONCENTRIC>", true, {0x233E}, 0x25CE, {{2, 11}, {3, 7}}},
    {162, "<SYMMETRY>", true, {0x232F}, 0x232F, {{2, 12}, {3, 11}}},
    {163, "<CIRCULARRUNOUT>", true, {0x2197}, 0x2197, {{2, 13}, {3, 17}}},
    {164, "<TOTALRUNOUT>", true, {0x2330}, 0x2330, {{2, 14}, {3, 12}}},
    {167, "<MAXMATERIAL>", true, {0x24C2}, 0x24C2, {{1, 1}, {3, 26}}},
    {168, "<NOACTUALSIZE>", true, {0x24C8}, 0x24C8, {{1, 5}, {3, 28}}},
    {169, "<LEASTMATERIAL>", true, {0x24C1}, 0x24C1, {{1, 2}, {3, 25}}},
    {170, "<PROJTOLZONE>", true, {0x24C5}, 0x24C5, {{1, 3}, {3, 27}}},
    {173, "<ST>", true, {0xF055}, 0x25AB, {{3, 37}, {-1, -1}}},
    {174, "<TANGENTPLANE>", true, {0x24C9}, 0x24C9, {{1, 6}, {3, 29}}},
    {175, "<FREESTATE>", true, {0x24BB}, 0x24BB, {{1, 4}, {3, 24}}},
    {176, "<ENVELOPE>", true, {0x24BA}, 0x24BA, {{3, 23}, {-1, -1}}},
    {188, "<UNEQUALLY>", false, {0x24CA}, 0x24CA, {{3, 39}, {-1, -1}}},
    {'M', "<THREADPREFIX>", true, {0}, 0x24C7, {{3, 32}, {-1, -1}}},
};

constexpr int code_diameter = 131;
constexpr int code_unmapped = '_';
constexpr int utf8_unmapped = 0x25AB;  // small white square
// The arrow as a text symbol is the two-headed arrow, unlike its tag.
constexpr int arrow_symbol_type = 38;
constexpr int utf8_arrow_symbol = 0x2194;
constexpr int utf8_spherical_diameter = 0x00D8;

const Symbol_row* row_of_tag(std::string_view text) {
  for (const Symbol_row& row : rows)
    if (row.tag == text) return &row;
  return nullptr;
}

// The row of a symbol number: kinds 3 and above share the text symbols.
const Symbol_row* row_of_symbol(int type, int kind) {
  if (kind > catia5_symbol_text) kind = catia5_symbol_text;
  for (const Symbol_row& row : rows)
    for (const auto& pair : row.symbols)
      if (pair[0] == kind && pair[1] == type) return &row;
  return nullptr;
}

// The UTF-8 bytes of a code point into out (room for four): their number.
int encode_utf8(int point, char* out) {
  const auto p = static_cast<unsigned>(point);
  if (p < 0x80) {
    out[0] = static_cast<char>(p);
    return 1;
  }
  if (p < 0x800) {
    out[0] = static_cast<char>(0xC0 | (p >> 6));
    out[1] = static_cast<char>(0x80 | (p & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (p >> 12));
  out[1] = static_cast<char>(0x80 | ((p >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (p & 0x3F));
  return 3;
}

// What a symbol number is, before it is written in either form: the
// characters (one or two), or none with the result and whether the count
// is set to 0.
struct Symbol_answer {
  int characters[2] = {0, 0};  // GCO codes
  int points[2] = {0, 0};      // Unicode code points
  int count = 0;
  int result = 0;
  bool count_zero = false;  // a failure that sets the count to 0
};

Symbol_answer answer_symbol(int type, int kind) {
  Symbol_answer a;
  if (kind == catia5_symbol_prefix && type == 2) {
    a.characters[0] = a.points[0] = 'R';
    a.count = 1;
    return a;
  }
  if (kind == catia5_symbol_prefix && type == 3) {
    a.characters[0] = a.points[0] = 'S';
    a.characters[1] = code_diameter;
    a.points[1] = utf8_spherical_diameter;
    a.count = 2;
    return a;
  }
  if (kind >= 0) {
    if (const Symbol_row* row = row_of_symbol(type, kind)) {
      a.characters[0] = row->code;
      a.points[0] = kind >= catia5_symbol_text && type == arrow_symbol_type ? utf8_arrow_symbol : row->utf8_out;
      a.count = 1;
      return a;
    }
  }
  if (kind < catia5_symbol_characteristic) {
    a.result = -1;
    a.count_zero = true;
  } else if ((kind == catia5_symbol_characteristic && type == 0) || (kind >= catia5_symbol_text && type == -1)) {
    a.result = -1;
  } else {
    a.characters[0] = code_unmapped;
    a.points[0] = utf8_unmapped;
    a.count = 1;
  }
  return a;
}

}  // namespace

int VXC_convert_CATIA5_string_to_gco_char(const char* text, int* codes, int* count) {
  if (codes) codes[0] = 0;
  const std::size_t bytes = text ? std::strlen(text) : 0;
  if (bytes == 0) {
    if (count) *count = 0;
    return -1;
  }
  const Symbol_row* row = row_of_tag(std::string_view(text, bytes));
  if (row && row->gco_tag) {
    if (codes) codes[0] = row->code;
    if (count) *count = 1;
    return 0;
  }
  if (count) *count = static_cast<int>(bytes);
  return 0;
}

int VXC_convert_CATIA5_string_to_utf8(CATUnicodeString text, CATUnicodeString& result, int* length) {
  if (text.IsNull()) {
    result = CATUnicodeString();
    if (length) *length = 0;
    return -2;
  }
  if (const Symbol_row* row = row_of_tag(text.utf8())) {
    char bytes[4] = {0, 0, 0, 0};
    const int n = encode_utf8(row->utf8_out, bytes);
    result.BuildFromUTF8(bytes, static_cast<std::size_t>(n));
  } else {
    result = text;
  }
  if (length) *length = result.GetLengthInChar();
  return 0;
}

int VXC_convert_CATIA5_symbol_to_gco_char(int type, int kind, int* codes, int* count) {
  if (codes) codes[0] = 0;
  const Symbol_answer a = answer_symbol(type, kind);
  if (a.result != 0) {
    if (a.count_zero && count) *count = 0;
    return a.result;
  }
  if (codes)
    for (int i = 0; i < a.count; ++i) codes[i] = a.characters[i];
  if (count) *count = a.count;
  return 0;
}

int VXC_convert_CATIA5_symbol_to_utf8(int type, int kind, char bytes[4], int* count) {
  if (bytes) std::memset(bytes, 0, 4);
  const Symbol_answer a = answer_symbol(type, kind);
  if (a.result != 0) {
    if (a.count_zero && count) *count = 0;
    return a.result;
  }
  if (bytes) {
    // At most 'S' and a two-byte character, or one three-byte character.
    int used = 0;
    for (int i = 0; i < a.count; ++i) used += encode_utf8(a.points[i], bytes + used);
  }
  if (count) *count = a.count;
  return 0;
}

int VXC_convert_CATIA5_wchar_to_gco_char(int character, int* code, int* count) {
  if (code) *code = 0;
  for (const Symbol_row& row : rows)
    for (const int in : row.unicode_in)
      if (in != 0 && in == character) {
        if (code) *code = row.code;
        if (count) *count = 1;
        return 0;
      }
  return 0;
}

int catia5_gco_char_of_8bit(int character) {
  constexpr int degree_sign = 0xB0, gco_degree = 130;
  return character == degree_sign ? gco_degree : character;
}

std::string catia5_gco_text_of_8bit(const CATUnicodeString& text) {
  std::string bytes = text.ConvertToChar();
  for (char& c : bytes) c = static_cast<char>(catia5_gco_char_of_8bit(static_cast<unsigned char>(c)));
  return bytes;
}

int gco_char_to_text(int code, char* text) {
  if (code < 0) code = (code % 256 + 256) % 256;
  const bool plain = code == '\n' || (code >= 32 && code <= 177);
  if (text) {
    text[0] = plain ? static_cast<char>(code) : '_';
    text[1] = '\0';
  }
  return plain ? 0 : -1;
}
