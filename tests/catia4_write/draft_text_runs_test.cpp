// The runs of drafting texts: sub-texts cut where another font must draw
// the next character, unmappable characters, KANJ texts, long runs and
// the widths along the base line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/write/drafting/draft_text_runs.h"

namespace {

// DSUS holds ASCII letters, digits and the blank; DSFT the Greek small
// letters alpha to omega (0x3B1 to 0x3C9) at 97 on, and the blank.
bool test_map(const std::string& font, uint32_t code, unsigned char& out) {
  if (font == "DSUS" && code < 128 && code != '~') return out = static_cast<unsigned char>(code), true;
  if (font == "DSFT" && code >= 0x3B1 && code <= 0x3C9) return out = static_cast<unsigned char>(97 + code - 0x3B1), true;
  if (font == "DSFT" && code == ' ') return out = ' ', true;
  return false;
}

std::vector<uint32_t> codes_of(const std::string& s) { return {s.begin(), s.end()}; }
std::string text_of(const Text_run& r) { return {r.chars.begin(), r.chars.end()}; }

const std::vector<std::string> kFonts = {"DSUS", "DSIS", "DSFT"};

TEST(Draft_text_runs, OneFontGivesOneRunOfItsWidth) {
  std::vector<uint32_t> codes = codes_of("AB");
  const std::vector<Text_run> runs = cut_text_runs(codes, "DSUS", 2.5, 1.2, kFonts, test_map);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(text_of(runs[0]), "AB");
  EXPECT_EQ(runs[0].graphism, "CHR_DSUS");
  EXPECT_DOUBLE_EQ(runs[0].width, 6);
}

// A character only DSFT holds ends the DSUS run; DSFT goes on while it
// holds the next ones; its letters from 98 are wider.
TEST(Draft_text_runs, ACharacterOfAnotherFontStartsARunInThatFont) {
  std::vector<uint32_t> codes = codes_of("R=");
  codes.push_back(0x3B1);  // alpha: 97
  codes.push_back(0x3B2);  // beta: 98
  for (char c : std::string("XY")) codes.push_back(static_cast<uint32_t>(c));
  const std::vector<Text_run> runs = cut_text_runs(codes, "DSUS", 2, 1, kFonts, test_map);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(text_of(runs[0]), "R=");
  EXPECT_EQ(runs[1].graphism, "CHR_DSFT");
  EXPECT_EQ(runs[1].chars, (std::vector<unsigned char>{97, 98}));
  EXPECT_DOUBLE_EQ(runs[1].width, 2 + 2 * 1.25);
  EXPECT_EQ(runs[1].first, 2u);
  EXPECT_EQ(text_of(runs[2]), "XY");
  EXPECT_EQ(runs[2].first, 4u);
}

// A character no font holds becomes a blank of the run it falls in; one
// at a run's start makes the rest one DSUS run in the graphism of DSFT.
TEST(Draft_text_runs, CharactersNoFontHoldsBecomeBlanksOrStars) {
  std::vector<uint32_t> inside = codes_of("A~B");
  std::vector<Text_run> runs = cut_text_runs(inside, "DSUS", 1, 1, kFonts, test_map);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(text_of(runs[0]), "A B");
  EXPECT_EQ(inside[1], uint32_t(' '));
  std::vector<uint32_t> first = codes_of("~AB");
  runs = cut_text_runs(first, "DSUS", 1, 1, kFonts, test_map);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(text_of(runs[0]), "*AB");
  EXPECT_EQ(runs[0].graphism, "CHR_DSFT");
  EXPECT_DOUBLE_EQ(runs[0].width, 3);
}

TEST(Draft_text_runs, KanjiTextsAndEmptyTexts) {
  std::vector<uint32_t> kanji = {0x3042, 0x3044, 0x3046, 0x3048};
  std::vector<Text_run> runs = cut_text_runs(kanji, "KANJ", 2, 1, kFonts, test_map);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].chars, (std::vector<unsigned char>{0x42, 0x44, 0x46, 0x48, ' ', ' '}));
  EXPECT_EQ(runs[0].graphism, "CHR_KANJ");
  EXPECT_DOUBLE_EQ(runs[0].width, 0);
  std::vector<uint32_t> none;
  runs = cut_text_runs(none, "DSUS", 2, 1, kFonts, test_map);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(text_of(runs[0]), " ");
}

// 200 characters in one font: a run of 132 and one of the other 68, none
// lost.
TEST(Draft_text_runs, ALongRunGoesOnAsTheNextRun) {
  std::vector<uint32_t> codes;
  for (int i = 0; i < 200; ++i) codes.push_back(static_cast<uint32_t>('A' + i % 26));
  const std::vector<Text_run> runs = cut_text_runs(codes, "DSUS", 1, 1, kFonts, test_map);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].chars.size(), 132u);
  ASSERT_EQ(runs[1].chars.size(), 68u);
  EXPECT_EQ(runs[1].first, 132u);
  EXPECT_EQ(runs[1].chars[0], 'A' + 132 % 26);
  EXPECT_DOUBLE_EQ(runs[0].width + runs[1].width, 200);
}

TEST(Draft_text_runs, GraphismsAndTheWritersMap) {
  EXPECT_EQ(graphism_of_font("DSUS"), "CHR_DSUS");
  EXPECT_EQ(graphism_of_font("KANJ"), "CHR_KANJ");
  EXPECT_EQ(graphism_of_font("ISO1"), "NLS_ISO1");
  EXPECT_EQ(graphism_of_font("$$OLD"), "NLS_$$OLD");
  EXPECT_EQ(catia_text_fonts().size(), 17u);
  unsigned char c = 0;
  EXPECT_TRUE(catia_font_character("DSUS", 'A', c));
  EXPECT_EQ(c, 'A');
  EXPECT_FALSE(catia_font_character("DSUS", 0x4E00, c));
  EXPECT_FALSE(catia_font_character("DSFT", 'A', c));
  c = 0;
  EXPECT_EQ(map_font_character("DSUS", 'B', c), 0);
  EXPECT_EQ(c, 'B');
  EXPECT_EQ(map_font_character("DSUS", 0x4E00, c), -1);
  EXPECT_EQ(map_font_character("DSFT", 'A', c), -1);
}

}  // namespace
