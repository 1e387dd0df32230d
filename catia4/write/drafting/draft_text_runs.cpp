#include "catia4/write/drafting/draft_text_runs.h"

#include <algorithm>

#include "catia4/write/elements/text_elements.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool special_font(const std::string& font) { return font == "DSFT" || font == "DSIS" || font == "DSES"; }

double character_width(const std::string& font, unsigned char code, double width, double spacing) {
  return special_font(font) && code >= 98 && code <= 122 ? width * 1.25 * spacing : width * spacing;
}

// The first font of the list that holds the code; -1 when none.
int first_font(const std::vector<std::string>& fonts, const Font_character_map& map, uint32_t code,
               unsigned char& out) {
  for (std::size_t f = 0; f < fonts.size(); ++f)
    if (map(fonts[f], code, out)) return static_cast<int>(f);
  return -1;
}

bool debugging() { return run_settings.catia4_writer.debug_level == 20; }

}  // namespace

const std::vector<std::string>& catia_text_fonts() {
  static const std::vector<std::string> fonts = {"DSUS", "DSIS", "DSFT", "DSES", "DSUK", "DSSD",
                                                 "DSDT", "DSFC", "DSHB", "DSIT", "DSJP", "I850",
                                                 "ISO1", "ISO2", "ISO5", "S932", "$$OLD"};
  return fonts;
}

bool catia_font_character(const std::string& font, uint32_t code, unsigned char& out) {
  if (font != "DSUS" || code > 0x7FFFFFFFu) return false;
  const unsigned char c = dsus_character(static_cast<int>(code));
  if (c == '?' && code != '?') return false;
  out = c;
  return true;
}

int map_font_character(const std::string& font, uint32_t code, unsigned char& out) {
  return catia_font_character(font, code, out) ? 0 : -1;
}

std::string graphism_of_font(const std::string& font) {
  std::string g = !font.empty() && (font[0] == 'D' || font[0] == 'K') ? "CHR_" : "NLS_";
  g += font;
  return g;
}

std::vector<Text_run> cut_text_runs(std::vector<uint32_t>& codes, const std::string& font_name, double width,
                                    double spacing, const std::vector<std::string>& fonts,
                                    const Font_character_map& map) {
  std::vector<Text_run> runs;
  if (font_name == "KANJ") {
    std::vector<unsigned char> all;
    for (uint32_t c : codes) all.push_back(static_cast<unsigned char>(c & 0xFF));
    all.push_back(' ');
    all.push_back(' ');
    for (std::size_t p = 0; p < all.size(); p += MAX_TEXT_RUN) {
      Text_run r;
      r.chars.assign(all.begin() + static_cast<long>(p),
                     all.begin() + static_cast<long>(std::min(all.size(), p + MAX_TEXT_RUN)));
      r.graphism = "CHR_KANJ";
      r.first = p;
      runs.push_back(std::move(r));
    }
    return runs;
  }
  std::size_t p = 0;
  while (p < codes.size()) {
    Text_run r;
    r.first = p;
    unsigned char out = 0;
    const int f = first_font(fonts, map, codes[p], out);
    if (f < 0) {
      if (debugging()) log_warning(own_text, "Warning unable to map text\n");
      for (; p < codes.size() && r.chars.size() < MAX_TEXT_RUN; ++p) {
        unsigned char c = 0;
        r.chars.push_back(map("DSUS", codes[p], c) ? c : static_cast<unsigned char>('*'));
        r.width += width * spacing;
      }
      const auto dsft = std::find(fonts.begin(), fonts.end(), "DSFT");
      r.graphism = graphism_of_font(dsft != fonts.end() ? *dsft : "DSFT");
    } else {
      const std::string& font = fonts[static_cast<std::size_t>(f)];
      r.chars.push_back(out);
      r.width += character_width(font, out, width, spacing);
      for (++p; p < codes.size() && r.chars.size() < MAX_TEXT_RUN; ++p) {
        if (!map(font, codes[p], out)) {
          unsigned char other = 0;
          if (first_font(fonts, map, codes[p], other) >= 0) break;
          // No font holds it: a blank in its place.
          codes[p] = ' ';
          if (!map(font, codes[p], out)) break;
        }
        r.chars.push_back(out);
        r.width += character_width(font, out, width, spacing);
      }
      r.graphism = graphism_of_font(font);
    }
    if (debugging()) log_debug("Using graphism %s\n", r.graphism.c_str());
    runs.push_back(std::move(r));
  }
  if (runs.empty()) {
    Text_run r;
    r.chars.push_back(' ');
    r.graphism = graphism_of_font(fonts.empty() ? "DSUS" : fonts.front());
    runs.push_back(std::move(r));
  }
  return runs;
}
