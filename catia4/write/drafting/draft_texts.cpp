#include "catia4/write/drafting/draft_texts.h"

#include <cstddef>
#include <set>

#include "catia4/decode/drafting/fonts.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The table's names are 8 characters, blank-padded.
std::string padded(const std::string& name) {
  std::string n = name.substr(0, 8);
  n.resize(8, ' ');
  return n;
}

}  // namespace

Text_font lookup_font(const std::string& graphism, int font_id) {
  Text_font found;
  const std::string name = padded(graphism);
  Catia_font f;
  for (std::size_t i = 0; catia_font_entry(i, f); ++i) {
    if (padded(f.name) != name) continue;
    found.number = f.number;
    found.kind = f.kind;
    for (int k = 0; k < 3; ++k) found.factors[k] = f.factors[k];
    if (f.font_id == font_id) break;
  }
  if (debug_at(20)) {
    // The first use of each font id since the program started.
    static std::set<int> used;
    if (used.insert(font_id).second) log_info("DEBUG: Used Font %d\n", font_id);
  }
  return found;
}

int font_number_by_name(const std::string& graphism) {
  const std::string name = padded(graphism);
  Catia_font f;
  for (std::size_t i = 0; catia_font_entry(i, f); ++i)
    if (padded(f.name) == name) return f.number;
  return 1;
}

