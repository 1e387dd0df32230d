// Symbols of CATIA V5 texts as GCO character codes and UTF-8: every row of
// the symbol table in each of its forms, the unmapped answers of each
// symbol kind, and the plain characters of GCO codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catia5/helper_library/symbols.h"
#include "tests/support/platform/run_program.h"

namespace {

struct Row {
  int code;
  const char* tag;
  bool gco_tag;                     // the GCO converter knows the tag
  std::vector<int> unicode_in;      // characters read as the code
  int utf8_out;                     // the character the tag gives
  std::vector<std::pair<int, int>> symbols;  // (kind, type)
};

const std::vector<Row> rows = {
    {130, "<DEGREE>", true, {}, 0xB0, {{3, 3}}},
    {131, "<DIAMETER>", true, {0xD8, 0xF8, 0x2300}, 0x2300, {{0, 1}, {3, 0}}},
    {132, "<PLUSMINUS>", true, {}, 0xB1, {{3, 2}}},
    {133, "<COUNTERSUNK>", true, {0x2335}, 0x2335, {{3, 18}}},
    {134, "<LOWEROREQUAL>", true, {0x2264}, 0x2264, {{3, 30}}},
    {135, "<CENTERLINE>", true, {0x2104}, 0x2104, {{3, 21}}},
    {136, "<MICRO>", true, {}, 0xB5, {{3, 4}}},
    {137, "<COUNTERBORE>", true, {0x2334}, 0x2334, {{3, 19}}},
    {138, "<GREATEROREQUAL>", true, {0x2265}, 0x2265, {{3, 31}}},
    {139, "<DEPTH>", true, {0x21A7}, 0x21A7, {{3, 20}}},
    {140, "<OHM>", true, {0x2126}, 0x3A9, {{3, 22}}},
    {143, "<CONICALTAPER>", true, {0x2332}, 0x2332, {{3, 34}}},
    {144, "<SLOPE>", true, {0x2333}, 0x2333, {{3, 33}}},
    {145, "<ARROW>", true, {0xF056}, 0x2192, {{3, 38}}},
    {149, "<UPTRIANGLE>", true, {0x25B3}, 0x25B3, {{3, 35}}},
    {150, "<SQUARE>", true, {0x25A1}, 0x25A1, {{3, 36}}},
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
    {173, "<ST>", true, {0xF055}, 0x25AB, {{3, 37}}},
    {174, "<TANGENTPLANE>", true, {0x24C9}, 0x24C9, {{1, 6}, {3, 29}}},
    {175, "<FREESTATE>", true, {0x24BB}, 0x24BB, {{1, 4}, {3, 24}}},
    {176, "<ENVELOPE>", true, {0x24BA}, 0x24BA, {{3, 23}}},
    {188, "<UNEQUALLY>", false, {0x24CA}, 0x24CA, {{3, 39}}},
    {'M', "<THREADPREFIX>", true, {}, 0x24C7, {{3, 32}}},
};

// The code points of UTF-8 bytes, decoded by the standard's rules; an
// ill-formed sequence gives -1 in its place.
std::vector<int> decode(const std::string& bytes) {
  std::vector<int> points;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size() + (extra == 0 ? 1 : 0)) return {-1};
    int point = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return {-1};
      point = (point << 6) | (c & 0x3F);
    }
    const int shortest = extra == 0 ? 0 : extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (point < shortest) return {-1};
    points.push_back(point);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return points;
}

std::string hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += two;
  }
  return out;
}

TEST(LegServicesSymbols, EveryRowInEachForm) {
  ASSERT_EQ(rows.size(), 40u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    // The tag as a GCO code.
    int codes[2] = {-7, -7};
    int count = -7;
    EXPECT_EQ(VXC_convert_CATIA5_string_to_gco_char(row.tag, codes, &count), 0);
    if (row.gco_tag) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(codes[0], row.code);
    } else {
      EXPECT_EQ(count, static_cast<int>(std::string(row.tag).size()));
      EXPECT_EQ(codes[0], 0);
    }
    // The tag as UTF-8, decoded back.
    CATUnicodeString out;
    int length = -7;
    EXPECT_EQ(VXC_convert_CATIA5_string_to_utf8(CATUnicodeString(row.tag), out, &length), 0);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(decode(out.utf8()), std::vector<int>{row.utf8_out});
    // The Unicode characters read as the code.
    for (const int in : row.unicode_in) {
      int code = -7;
      count = -7;
      EXPECT_EQ(VXC_convert_CATIA5_wchar_to_gco_char(in, &code, &count), 0);
      EXPECT_EQ(code, row.code) << std::hex << in;
      EXPECT_EQ(count, 1);
    }
    // The symbol numbers in both forms: the arrow as a text symbol is the
    // two-headed one.
    for (const auto& [kind, type] : row.symbols) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " type " << type);
      codes[0] = codes[1] = -7;
      count = -7;
      EXPECT_EQ(VXC_convert_CATIA5_symbol_to_gco_char(type, kind, codes, &count), 0);
      EXPECT_EQ(count, 1);
      EXPECT_EQ(codes[0], row.code);
      char bytes[4] = {'x', 'x', 'x', 'x'};
      count = -7;
      EXPECT_EQ(VXC_convert_CATIA5_symbol_to_utf8(type, kind, bytes, &count), 0);
      EXPECT_EQ(count, 1);
      const int expected = kind == 3 && type == 38 ? 0x2194 : row.utf8_out;
      EXPECT_EQ(decode(std::string(bytes, 4).c_str()), std::vector<int>{expected});
      // The rest of the four bytes stays zero.
      const std::size_t used = std::string(bytes, 4).find('\0');
      for (std::size_t k = used; k < 4; ++k) EXPECT_EQ(bytes[k], '\0');
      // Kinds above 3 are text symbols too.
      if (kind == 3) {
        codes[0] = -7;
        EXPECT_EQ(VXC_convert_CATIA5_symbol_to_gco_char(type, 4, codes, &count), 0);
        EXPECT_EQ(codes[0], row.code);
      }
    }
  }
}

TEST(LegServicesSymbols, TextsThatAreNoTags) {
  struct Case {
    const char* text;
    int gco_result, gco_count, utf8_result, utf8_length;
  };
  const Case cases[] = {
      {"<DIAMETER> 12", 0, 13, 0, 13},  // a tag with more after it is no tag
      {"<diameter>", 0, 10, 0, 10},     // tags are exact
      {"", -1, 0, -2, 0},
      {"\xc3\xa9t\xc3\xa9", 0, 5, 0, 3},  // bytes for the GCO side, characters for UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int code = -7, count = -7;
    EXPECT_EQ(VXC_convert_CATIA5_string_to_gco_char(c.text, &code, &count), c.gco_result);
    EXPECT_EQ(count, c.gco_count);
    EXPECT_EQ(code, 0);
    CATUnicodeString text, out("junk");
    ASSERT_EQ(text.BuildFromUTF8(c.text), S_OK);
    int length = -7;
    EXPECT_EQ(VXC_convert_CATIA5_string_to_utf8(text, out, &length), c.utf8_result);
    EXPECT_EQ(length, c.utf8_length);
    EXPECT_EQ(out.utf8(), c.text);
  }
  int code = -7, count = -7;
  EXPECT_EQ(VXC_convert_CATIA5_string_to_gco_char(nullptr, &code, &count), -1);
  EXPECT_EQ(count, 0);
}

TEST(LegServicesSymbols, PrefixesAndUnmappedSymbols) {
  // (type, kind): result, count (-7 untouched), GCO codes, UTF-8 code points.
  struct Case {
    int type, kind, result, count;
    std::vector<int> codes, points;
  };
  const Case cases[] = {
      {2, 0, 0, 1, {'R'}, {'R'}},
      {3, 0, 0, 2, {'S', 131}, {'S', 0xD8}},
      {0, 0, -1, 0, {0}, {}},
      {4, 0, -1, 0, {0}, {}},
      {7, 1, -1, 0, {0}, {}},
      {0, 1, -1, 0, {0}, {}},
      {3, -1, -1, 0, {0}, {}},
      {0, 2, -1, -7, {0}, {}},
      {15, 2, 0, 1, {'_'}, {0x25AB}},
      {-1, 2, 0, 1, {'_'}, {0x25AB}},
      {-1, 3, -1, -7, {0}, {}},
      {-1, 5, -1, -7, {0}, {}},
      {40, 3, 0, 1, {'_'}, {0x25AB}},
      {-2, 3, 0, 1, {'_'}, {0x25AB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << c.kind);
    int codes[2] = {-7, -7};
    int count = -7;
    EXPECT_EQ(VXC_convert_CATIA5_symbol_to_gco_char(c.type, c.kind, codes, &count), c.result);
    EXPECT_EQ(count, c.count);
    for (std::size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(codes[i], c.codes[i]);
    char bytes[4] = {'x', 'x', 'x', 'x'};
    count = -7;
    EXPECT_EQ(VXC_convert_CATIA5_symbol_to_utf8(c.type, c.kind, bytes, &count), c.result);
    EXPECT_EQ(count, c.count);
    if (c.points.empty())
      EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0'));
    else
      EXPECT_EQ(decode(std::string(bytes, 4).c_str()), c.points);
  }
}

TEST(LegServicesSymbols, UnknownUnicodeLeavesTheCount) {
  for (const int character : {0x41, 0xB0, 0x24CB, -1}) {
    int code = -7, count = -7;
    EXPECT_EQ(VXC_convert_CATIA5_wchar_to_gco_char(character, &code, &count), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count, -7);
  }
}

// A text's 8-bit form as GCO characters: the degree sign, whose byte is
// the envelope symbol's code, is the degree code; every other character
// keeps its byte (the Latin-1 ones with no GCO character too, some on
// symbol codes: the no-break space on the position symbol's), and one
// beyond Latin-1 is the layer's '?'.
TEST(LegServicesSymbols, EightBitCharactersAsGcoCodes) {
  struct Case {
    const char* utf8;
    std::vector<int> codes;
  };
  const Case cases[] = {{"45\u00B0", {'4', '5', 130}},
                        {"\u00B0\u00B0", {130, 130}},
                        {"A\u00A0\u00A7\u00AD\u00AF", {'A', 0xA0, 0xA7, 0xAD, 0xAF}},
                        {"\u00B1\u00B5\u00D8", {0xB1, 0xB5, 0xD8}},
                        {"\u2300", {'?'}},
                        {"", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::vector<int> codes;
    for (const char b : catia5_gco_text_of_8bit(CATUnicodeString::from_utf8(c.utf8)))
      codes.push_back(static_cast<unsigned char>(b));
    EXPECT_EQ(codes, c.codes);
  }
  EXPECT_EQ(catia5_gco_char_of_8bit(0xB0), 130);
  EXPECT_EQ(catia5_gco_char_of_8bit(0x1B0), 0x1B0);
  EXPECT_EQ(catia5_gco_char_of_8bit('A'), 'A');
}

TEST(LegServicesSymbols, GcoCodesAsPlainCharacters) {
  struct Case {
    int code, result;
    char text;
  };
  const Case cases[] = {{9, -1, '_'},   {10, 0, '\n'},  {31, -1, '_'},  {32, 0, ' '},
                        {65, 0, 'A'},   {177, 0, '\xb1'}, {178, -1, '_'}, {300, -1, '_'},
                        {-79, 0, '\xb1'}, {-246, 0, '\n'}, {-78, -1, '_'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    char text[2] = {'x', 'x'};
    EXPECT_EQ(gco_char_to_text(c.code, text), c.result);
    EXPECT_EQ(text[0], c.text);
    EXPECT_EQ(text[1], '\0');
  }
}

TEST(LegServicesSymbols, ProbeGivesEveryTag) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    const Program_run utf8 = run_program({CATIA5_PROBE, "utf8", row.tag});
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    // The probe's hex against the table's character, encoded here.
    std::string expected;
    const int p = row.utf8_out;
    if (p < 0x800) {
      expected = {static_cast<char>(0xC0 | (p >> 6)), static_cast<char>(0x80 | (p & 0x3F))};
    } else {
      expected = {static_cast<char>(0xE0 | (p >> 12)), static_cast<char>(0x80 | ((p >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (p & 0x3F))};
    }
    EXPECT_EQ(utf8.out, hex(expected) + "\n");
    const Program_run gco = run_program({CATIA5_PROBE, "gco", row.tag});
    ASSERT_EQ(gco.status, 0) << gco.err;
    const std::string expected_gco =
        row.gco_tag ? "count 1 code " + std::to_string(row.code) + "\n"
                    : "count " + std::to_string(std::string(row.tag).size()) + " code 0\n";
    EXPECT_EQ(gco.out, expected_gco);
  }
  EXPECT_EQ(run_program({CATIA5_PROBE, "utf8"}).status, 2);
  EXPECT_EQ(run_program({CATIA5_PROBE, "gco", ""}).out, "count 0 code 0\n");
}

}  // namespace
