#pragma once
// The runs of a drafting text: a sub-text's GCO character codes cut into
// runs that one CATIA V4 font draws, each written as one text element in
// the graphism of its font ("CHR_DSUS", "NLS_ISO1" ...), with its width
// along the base line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// At most this many characters in one text element.
constexpr std::size_t MAX_TEXT_RUN = 132;

// Whether a font (by its 4-character name) holds a GCO character code,
// and its code in the font.
using Font_character_map = std::function<bool(const std::string& font, uint32_t code, unsigned char& out)>;

// The CATIA V4 fonts in the order their characters are looked for.
const std::vector<std::string>& catia_text_fonts();
// The writer's character map: the characters of "DSUS" by their GCO
// codes; the other fonts hold none yet.
bool catia_font_character(const std::string& font, uint32_t code, unsigned char& out);
// The same as a lookup result: 0 when the font holds the character (its
// code out), -1 otherwise.
int map_font_character(const std::string& font, uint32_t code, unsigned char& out);

// The graphism of a font: "CHR_" and the name when it starts with 'D' or
// 'K', else "NLS_" and the name.
std::string graphism_of_font(const std::string& font);

struct Text_run {
  std::vector<unsigned char> chars;  // the font's codes
  std::string graphism;
  double width = 0;  // along the base line
  std::size_t first = 0;  // index of its first character in the sub-text
};

// Cuts a sub-text (GCO codes; a code that no font holds becomes a blank in
// place) into runs: the first font of the list that holds the character at
// the run's start, extended while that font holds the next one; a run that
// reaches 132 characters goes on as the next run.  A sub-text in the font
// "KANJ" is one run of the codes' low bytes and two blanks, of width 0.
// When no font holds a run's first character, the rest of the sub-text is
// one run through "DSUS" ('*' for what it does not hold) in the graphism of
// "DSFT".  Each character adds width x spacing to the run's width, 1.25
// times that for the codes 98 to 122 of "DSFT", "DSIS" and "DSES".  An
// empty sub-text gives one run of one blank.
std::vector<Text_run> cut_text_runs(std::vector<uint32_t>& codes, const std::string& font_name, double width,
                                    double spacing, const std::vector<std::string>& fonts,
                                    const Font_character_map& map);
