/*
 * Hides whole classes of entities according to a text file of ON and OFF lines. The file is read
 * to its end first and fills a table with one state per class; one pass over the block then hides
 * the entities whose class ended as off. Keywords and entity types are mapped separately to the
 * same class numbers, so the two mappings must stay in step.
 */
#include "catia4/write/records/noshow.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "runtime/core/progress.h"

namespace {

constexpr std::size_t kLineLimit = 79;

// The slot indexes the table of apply_noshow_file, so kNoshowClasses must be greater than 14, the
// highest slot here.
struct Class_keyword {
  const char* word;
  int slot;
};
constexpr Class_keyword kKeywords[] = {
    {"POI", 1},  {"*PT", 1},  {"LIN", 2},  {"*LN", 2},  {"CON", 3},  {"*CRV", 3}, {"CUR", 4},
    {"SUR", 5},  {"*SUR", 5}, {"PLN", 6},  {"*PLN", 6}, {"FAC", 7},  {"*FAC", 7}, {"SKI", 8},
    {"*SKI", 8}, {"SOL", 9},  {"*SOL", 9}, {"DIT", 10}, {"*DIT", 10}, {"CST", 11}, {"*CST", 11},
    {"DIM", 12}, {"*DIM", 12}, {"AXI", 13}, {"*AXS", 13}, {"DAX", 14}, {"*AXD", 14},
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One line of the file, at most the limit of characters (the rest of a
// longer line is dropped); false at the end of the file.
bool read_line(std::FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    // Reading goes on past the limit, so the rest of a long line is not taken for the next one.
    if (line.size() < kLineLimit) line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // An empty line and a last line without a line break still give true; false needs the end of the
  // file before any character.
  return any;
}

// A null b selects the form for a format with one argument.
void tell(const char* format, const char* a, const char* b) {
  if (b == nullptr) {
    log_screen(format, a);
    if (progress_stream() != nullptr) log_info(format, a);
  } else {
    log_screen(format, a, b);
    if (progress_stream() != nullptr) log_info(format, a, b);
  }
}

}  // namespace

int noshow_class_of_keyword(const std::string& keyword) {
  for (const Class_keyword& k : kKeywords) {
    // Expects upper case. Plain words compare three characters, so LINE matches LIN; star words
    // compare four, so *PT takes in its terminating zero and matches only *PT itself.
    const std::size_t n = k.word[0] == '*' ? 4 : 3;
    if (std::strncmp(keyword.c_str(), k.word, n) == 0) return k.slot;
  }
  return -1;
}

int noshow_class_of_type(int type) {
  switch (type) {
    case GCO_POINT: return 1;
    case GCO_STRING: return 2;
    case GCO_CONIC: return 3;
    case GCO_PCURVE: return 4;
    case GCO_PSURFACE: case GCO_TCYLINDER: case GCO_SREVOLUTION: return 5;
    case GCO_PLANE: return 6;
    case GCO_FACE: return 7;
    case GCO_OPENSOL: return 8;
    case GCO_BREPSOL: case GCO_FCETSOL: return 9;
    case GCO_DITTO: return 10;
    case GCO_CST: return 11;
    case GCO_DIMENSION2: return 12;
    case GCO_ESPACE: return 13;
    default: return 0;
  }
}

int apply_noshow_file(GCO_block_struct& block, const std::string& name) {
  if (name.empty()) return 0;
  std::FILE* in = std::fopen(name.c_str(), "r");
  if (in == nullptr) {
    log_screen("    Mask file defined - cannot be opened => %s\n", name.c_str());
    return -1;
  }
  int table[kNoshowClasses];
  // -1 marks a class the file does not name, which the pass below leaves alone.
  for (int& t : table) t = -1;
  bool accepted = false;
  std::string line;
  while (read_line(in, line)) {
    std::istringstream words(line);
    std::string first, second;
    // Blank lines and lines of one word are passed over silently, and words after the second are
    // ignored.
    if (!(words >> first >> second)) continue;
    if (first[0] == '#') continue;
    const std::string u = upper(first);
    int state = -1;
    // Only the beginning counts, in upper or lower case, so Off and OFFSET both mean off.
    if (u.compare(0, 3, "OFF") == 0) state = 0;
    else if (u.compare(0, 2, "ON") == 0) state = 1;
    if (state < 0) {
      tell("Info: Unknown noshow option %s\n", first.c_str(), nullptr);
      continue;
    }
    const int slot = noshow_class_of_keyword(upper(second));
    if (slot < 0) {
      tell("Info: Unknown noshow option %s %s\n", state == 1 ? "On" : "Off", second.c_str());
      continue;
    }
    // A later line for the same class replaces the earlier one.
    table[slot] = state;
    accepted = true;
  }
  std::fclose(in);
  if (!accepted) return 1;
  for (int i = 0; i < block.num_ents; ++i) {
    HEntity_definition& s = block.gco_data[i];
    if (s.he_id < 0 || s.header == nullptr || s.header->usage != 'n') continue;
    const int slot = noshow_class_of_type(s.header->entity_type);
    // Only off has an effect: ON cancels an earlier OFF but does not make a hidden entity visible.
    // Slot 0 stands for types outside the classes.
    if (slot > 0 && table[slot] == 0) s.header->visible = 'n';
  }
  return 1;
}
