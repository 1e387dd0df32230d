// The length of text lines as the NX layer's renderer draws them.
#include "tests/support/nxopen/nx_text_measure.h"

#include <algorithm>

#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/core/nx_text_font.h"

double nx_drawn_lines_length(const std::vector<std::string>& lines, double width, double gap_factor,
                             const char* font) {
  double table[256][3];
  nx_text_font_widths(font, table);
  const bool utf8 = nx_session().drafting.text_mode == 1;
  double longest = 0;
  for (const std::string& line : lines) {
    std::vector<Nx_text_char> chars;
    if (!nx_text_line_chars(line, utf8, chars)) continue;
    double length = 0;
    for (std::size_t k = 0; k < chars.size(); ++k) {
      double advance = 1, gap = 0, spacing = 0;
      nx_text_char_metrics(table, chars[k].symbol.empty() ? chars[k].code : 'M', &advance, &gap, &spacing);
      if (!chars[k].symbol.empty()) advance = 1, gap = 0;
      const double w = width * chars[k].scale;
      if (k + 1 < chars.size()) length += w * (advance + gap_factor * spacing);
      else length += w * (advance - gap);
    }
    longest = std::max(longest, length);
  }
  return longest;
}
