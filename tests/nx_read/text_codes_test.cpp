// The control codes of NX annotation texts in their two forms: the literal
// Unicode text and the sub-texts of a dim2 text.
#include <cstdlib>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/text/text_codes.h"
#include "nx/read/pmi/text/text_records.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

using Nx_text_codes = Nx_read_test;

std::string literal_of(std::vector<std::string> rows) {
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  char* literal = nullptr;
  EXPECT_EQ(nx_text_to_literal(lines.data(), static_cast<int>(lines.size()), nullptr, 0, 1, &literal), 0);
  std::string out = literal ? literal : "<null>";
  std::free(literal);
  return out;
}

TEST_F(Nx_text_codes, LiteralForm) {
  struct Case {
    std::vector<std::string> lines;
    std::string literal;
    std::string logged;  // a line the conversion writes, or empty
  } cases[] = {
      {{"<O>25$t0.1"}, "\\X2\\2300\\X0\\25\\X2\\00B1\\X0\\0.1", ""},
      {{"$e$f"}, "\\X2\\23122313\\X0\\", ""},
      {{"a$e b$f"}, "a\\X2\\2312\\X0\\ b\\X2\\2313\\X0\\", ""},
      {{"<B2.4>|"}, "  |", "Warning - Non integer in <B> Text\n"},
      {{"<B0>|"}, " |", ""},
      {{"$q"}, "\\X2\\24C8\\X0\\", ""},
      {{"$v"}, "$v", ""},
      {{"ab<"}, "ab<", "Error - Mismatched <> in text string\n"},
      {{"<&60><+>10<+>"}, "\\w10\\w", ""},
      {{"<&70><+>10<+>20<&90><+>"}, "10\\w20|", ""},
      {{"<+>"}, "|", ""},
      {{"x<T+0.1!-0.1>y"}, "x\\u+0.1\\n-0.1\\uy", ""},
      {{"ab<H>cd<H>e"}, "ab\\ucd\\n\\ue", ""},
      {{"ab<L>cd<L>e"}, "ab\\u\\ncd\\ue", ""},
      {{"<R1!2>"}, "\\v1\\n2\\v", "Warning - Fraction via <R> or <Q> or <V> \n"},
      {{"a<&80>b"}, "a\\nb", ""},
      {{"<#b><#H>"}, "\\X2\\23342194\\X0\\", ""},
      {{"<#x>"}, "#", "Warning - Unknown control character <#x> found in Text\n"},
      {{"<&E><&2><&15>"}, "\\X2\\24BA23E52330\\X0\\", ""},
      {{"<&123456>"}, "&", "Warning - Unknown control character <&123456> found in Text\n"},
      {{"<%SYMBOL>"}, "%SYMBOL", "Warning - UD symbol %SYMBOL unsupported \n"},
      {{"<K3>"}, "<K3>", "Warning - Unknown control character <K> found in Text\n"},
      {{"<C2>A<D2><F3><G2><I15><N><Z2>B<A>C<U>"}, "ABC", ""},
      {{"A", "<O>"}, "A\\X2\\2300\\X0\\", ""},
      {{"$$$<$>"}, "$<>", ""},
  };
  for (const Case& c : cases) {
    const std::size_t before = progress_text().size();
    EXPECT_EQ(literal_of(c.lines), c.literal) << c.lines[0];
    if (!c.logged.empty()) {
      EXPECT_NE(progress_text().find(c.logged, before), std::string::npos) << c.lines[0];
    }
  }
}

TEST_F(Nx_text_codes, CodesWithoutUnicodeGoInAsTheirByte) {
  progress_switches.debug = 1;
  EXPECT_EQ(literal_of({"<J>"}), std::string(1, static_cast<char>(146)));
  EXPECT_NE(progress_text().find("(146) as ordinary char? \n"), std::string::npos);
  struct Pair {
    int code;
    const char* digits;
  } pairs[] = {{130, "00B0"}, {-126, "00B0"}, {176, "24BA"}, {200, "2223"}, {-56, "2223"}, {146, nullptr},
               {165, nullptr}, {173, nullptr}, {65, nullptr}, {0, nullptr}};
  for (const Pair& p : pairs) {
    char digits[5] = {};
    EXPECT_EQ(gco_char_to_unicode(p.code, digits), p.digits ? 1 : 0) << p.code;
    if (p.digits) {
      EXPECT_STREQ(digits, p.digits) << p.code;
    }
  }
}

// A sub-text as the table below writes it.
struct Stxt {
  std::string chars;
  int nline;
  double height;
  int frame;  // the frame's type, -1 none
  int score;  // the score's type, -1 none
  double line_spacing;
};

std::string chars_of(const Gco_dim2_stxt* s) {
  std::string out;
  for (int k = 0; s->string && k < s->string->nchars; ++k) out += static_cast<char>(s->string->gco_chars[k]);
  return out;
}

TEST_F(Nx_text_codes, SubTextForm) {
  const double h = 2, w = 1.6, gap = 1.333, ls = 1.5;
  struct Case {
    const char* string;
    int nlines;
    std::vector<Stxt> stxts;
  } cases[] = {
      {"abc", 1, {{"abc", 1, h, -1, -1, ls}}},
      {"ab<H>cd", 1, {{"ab", 1, h, -1, -1, ls}, {"cd", 1, h / 2, -1, -1, ls}}},
      {"<C2>AB", 1, {{"AB", 1, 2 * h, -1, -1, ls}}},
      {"<&60><+>10<+>", 1, {{"10", 1, h, 20, -1, ls}}},
      {"<&60><+>10<+>20", 1, {{"10", 1, h, 20, -1, ls}, {"20", 1, h, 20, -1, ls}}},
      {"ab<&70><+>10", 1, {{"ab", 1, h, -1, -1, ls * 4 / 3}, {"10", 1, h, 0, -1, ls * 4 / 3}}},
      {"<&70><+>10<&90>x", 1, {{"10x", 1, h, -1, -1, ls}}},
      {"<A>ab<A>c", 1, {{"ab", 1, h, -1, 2, ls}, {"c", 1, h, -1, -1, ls}}},
      {"a<U>b", 1, {{"a", 1, h, -1, -1, ls}, {"b", 1, h, -1, 0, ls}}},
      {"a<&80>b", 2, {{"a", 1, h, -1, -1, ls}, {"b", 2, h, -1, -1, ls}}},
      {"x<T+0.1!-0.1>y", 2, {{"x+0.1", 1, h, -1, -1, ls * 1.5}, {"-0.1y", 2, h, -1, -1, ls * 1.5}}},
      {"<Z2>", 1, {{" ", 1, h, -1, -1, 2 * ls / 1.5}}},
      {"a<Z>b", 1, {{"a", 1, h, -1, -1, ls}, {"b", 1, h, -1, -1, ls}}},
      {"<Q3!4>", 1, {{"3/4", 1, h, -1, -1, ls}}},
      {"<O>2", 1, {{"\x83" "2", 1, h, -1, -1, ls}}},
      {"a<H>", 1, {{"a", 1, h, -1, -1, ls}}},
  };
  for (const Case& c : cases) {
    Gco_char_block2* text = create_dimension2_text(0);
    ASSERT_EQ(parse_gdt_display_text(text, c.string, static_cast<int>(std::string(c.string).size()), 1, 1, 0, h, w,
                                     gap, ls),
              0);
    EXPECT_EQ(text->nlines, c.nlines) << c.string;
    ASSERT_EQ(text->nstxt, static_cast<int>(c.stxts.size())) << c.string;
    for (int k = 0; k < text->nstxt; ++k) {
      const Gco_dim2_stxt* s = text->stxt[k];
      const Stxt& e = c.stxts[static_cast<std::size_t>(k)];
      EXPECT_EQ(chars_of(s), e.chars) << c.string << " #" << k;
      EXPECT_EQ(s->nline, e.nline) << c.string << " #" << k;
      EXPECT_DOUBLE_EQ(s->params.height, e.height) << c.string << " #" << k;
      EXPECT_EQ(s->frame ? s->frame->type : -1, e.frame) << c.string << " #" << k;
      EXPECT_EQ(s->score ? s->score->type : -1, e.score) << c.string << " #" << k;
      EXPECT_NEAR(s->params.line_spacing, e.line_spacing, 1e-12) << c.string << " #" << k;
    }
    free_dimension2_text(&text);
  }
}

TEST_F(Nx_text_codes, SubTextParametersAndLineLayout) {
  Gco_char_block2* text = create_dimension2_text(0);
  parse_gdt_display_text(text, "<D3><F5><I30><G2>A<D><F><I>", 27, 7, 2, 10, 2, 1.6, 1.5, 1.5);
  ASSERT_EQ(text->nstxt, 1);
  const Gco_dim2_stxt_params& p = text->stxt[0]->params;
  // The codes without a number take the caller's defaults back.
  EXPECT_EQ(p.text_density, 2);
  EXPECT_EQ(p.font_id, 7);
  EXPECT_NEAR(p.slant, 10 * 0.017453292519943295, 1e-12);
  EXPECT_DOUBLE_EQ(p.inter_char_spacing, 3.0);
  free_dimension2_text(&text);
  // A new line moves the origin down by twice the height plus the extra
  // spacing.
  text = create_dimension2_text(0);
  parse_gdt_display_text(text, "A<&80>B", 7, 1, 1, 0, 2, 1.6, 1.5, 1.5);
  EXPECT_DOUBLE_EQ(text->origin.x, 0);
  EXPECT_DOUBLE_EQ(text->origin.y, -(2 * 2 + 0.5 * 2));
  free_dimension2_text(&text);
}

TEST_F(Nx_text_codes, LongRunsAreKeptWhole) {
  // 600 spaces and a 70-character symbol name: nothing is cut.
  Gco_char_block2* text = create_dimension2_text(0);
  parse_gdt_display_text(text, "<B600>", 6, 1, 1, 0, 2, 1.6, 1.5, 1.5);
  ASSERT_EQ(text->nstxt, 1);
  EXPECT_EQ(text->stxt[0]->string->nchars, 600);
  free_dimension2_text(&text);
  const std::string name(70, 'N');
  EXPECT_EQ(literal_of({"<%" + name + ">"}), "%" + name);
  EXPECT_EQ(literal_of({"<B5000>"}), std::string(1000, ' '));
}

}  // namespace
