#include "nx/writer/drafting/look/text_fonts_ug.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "nx/writer/services/write_state.h"
#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/message_format.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The NX fonts of the CADDS numeric fonts 1 to 29.
const char* const cadds_fonts[TFONT_CADDS_MOST + 1] = {
    nullptr,    "blockvar", "full_leroy", "fastfont", "slimfont", "full_leroy", "futura",     "lubalins",
    "lubalins", "blockvar", "blockvar",   "blockvar", "blockvar", "blockvar",   "greek",      "helvet",
    "iso_font", "iso_font", "blockvar",   "blockvar", "blockvar", "blockvar",   "blockvar",   "iso_font",
    "blockvar", "blockvar", "full_leroy", "blockvar", "blockvar", "blockvar"};

void copy_name(const char* name, char* out) {
  std::snprintf(out, NX_FONT_NAME_SIZE, "%s", name ? name : "");
}

bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numeric value of a source: its digits (held below a bound so that
// no long number overflows), 0 for a name.
long source_value(const std::string& s) {
  if (!all_digits(s)) return 0;
  long v = 0;
  for (char c : s) v = std::min(v * 10 + (c - '0'), 1000000L);
  return v;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The blank-separated words of a line, at most `most` of them.
std::vector<std::string> words_of(const std::string& line, std::size_t most) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (words.size() < most) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    if (at >= line.size()) break;
    std::size_t end = at;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The mapping file of the run: its name and where it came from (0 none).
int mapping_file(std::string& name) {
  const Nx_writer_settings& w = run_settings.nx_writer;
  if (w.tfont_mode != 0 && !w.tfont_file.empty()) {
    name = w.tfont_file;
    return w.tfont_mode;
  }
  if (const char* v = os_getenv("VX_TFONT_FILE"); v && *v) {
    name = v;
    return 2;
  }
  return 0;
}

void read_mapping_once(int mode) {
  Nx_text_font_map& m = nx_write.text_fonts;
  if (m.read) return;
  std::string name;
  const int from = mapping_file(name);
  if (from == 0) return;
  m.read = true;
  m.file_name = name;
  const std::string shown = shown_text(name);
  log_debug("\n");
  if (from == 1) log_debug("<FONT_INFO> - User specified font mapping file '%s' via command line arg\n", shown.c_str());
  else log_debug("<FONT_INFO> - User specified font mapping file '%s' via environment variable\n", shown.c_str());
  log_debug("\n");
  log_debug("<FONT_INFO> - Processing font mapping file '%s'....\n", shown.c_str());
  if (read_text_font_map_file(name.c_str(), mode, m.entries) != 0) {
    m.entries.clear();
    return;
  }
  if (!m.listed) {
    m.listed = true;
    log_debug("\n");
    log_debug("User font mappings\n");
    log_debug("==================\n");
    log_debug("Source font --mapped to--> Target font\n");
    for (const auto& [source, target] : m.entries)
      log_debug("%-16.16s -->    %-16.16s\n", source.c_str(), target.c_str());
    log_debug("\n");
  }
}

// The default NX font of a CADDS numeric font.
std::string cadds_default(int font_id) {
  if (font_id >= 1 && font_id <= TFONT_CADDS_MOST) {
    log_debug("        - using default mapping (%s)\n", cadds_fonts[font_id]);
    return cadds_fonts[font_id];
  }
  std::string font = "blockvar";
  if (nx_write.qzd) {
    if (font_id >= 96 && font_id <= 127) {
      font = "chinesef";
    } else if (const char* v = os_getenv("VX_DEFAULT_FONT")) {
      font = v;
    } else {
      font = "qzd_latin";
    }
  }
  log_debug("        - using default font (%s)\n", shown_text(font).c_str());
  return font;
}

tag_t font_table() {
  tag_t table = NULL_TAG;
  const tag_t part = UF_PART_ask_display_part();
  if (part == NULL_TAG) return NULL_TAG;
  if (UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table) != 0) return NULL_TAG;
  return table;
}

int add_font(tag_t table, const std::string& name, int* index) {
  if (table == NULL_TAG) return UF_ERR_BAD_TAG;
  return UF_UGFONT_add_font(table, index, name.c_str());
}

}  // namespace

int read_text_font_map_file(const char* file_name, int mode, Text_font_entries& entries) {
  entries.clear();
  const std::string shown_file = shown_text(file_name ? file_name : "");
  std::ifstream in;
  if (file_name) in.open(file_name, std::ios::binary);
  if (!file_name || !in) {
    const int err = errno;
    log_screen("Error opening user specified text font mapping file (%s)\n", shown_file.c_str());
    log_error("Error opening user specified text font mapping file (%s)\n", shown_file.c_str());
    const char* why = err ? std::strerror(err) : "cannot be opened";
    log_screen(" %s - default mapping used\n", why);
    log_error(" %s - default mapping used\n", why);
    return -1;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t\r\f\v");
    if (first == std::string::npos || line[first] == '#') continue;
    line = lower(line);
    const std::vector<std::string> words = words_of(line, 2);
    if (words.size() < 2 || words[0].size() > static_cast<std::size_t>(TFONT_SOURCE_MOST) ||
        words[1].size() > static_cast<std::size_t>(TFONT_TARGET_MOST)) {
      log_warning("Warning - Invalid line '%s' in supplied font file ignored\n", shown_text(line).c_str());
      continue;
    }
    const std::string& source = words[0];
    if (mode == 0) {
      const auto bad = std::find_if(source.begin(), source.end(), [](char c) { return c < '0' || c > '9'; });
      if (bad != source.end()) {
        const std::string shown_char = shown_text(std::string(1, *bad));
        log_warning("Warning - CADDS text font error in user supplied mapping file '%s'\n", shown_file.c_str());
        log_warning("        - non digit '%s' in cadds font id '%s'\n", shown_char.c_str(),
                    shown_text(source).c_str());
        log_warning("        - line ignored\n");
        continue;
      }
    }
    if (entries.size() >= static_cast<std::size_t>(TFONT_MAP_MOST)) {
      log_warning("Warning - Max no. of mapping fonts (%d) in file (%s) exceeded\n", TFONT_MAP_MOST,
                  shown_file.c_str());
      log_warning("        - Mapping beyond line %d ignored\n", number);
      break;
    }
    const long value = source_value(source);
    if (value > TFONT_CADDS_MOST) {
      log_warning("Warning - CADDS numeric text font id supplied (%ld) in mapping file (%s)\n", value,
                  shown_file.c_str());
      log_warning("          is greater than max allowable (%d) - line ignored\n", TFONT_CADDS_MOST);
      continue;
    }
    entries.emplace_back(source, words[1]);
  }
  return 0;
}

int map_text_font_ug(int font_id, char* font_name, char* nx_font_name) {
  char empty[1] = {0};
  char* name = font_name ? font_name : empty;
  const int mode = nx_write.qzd ? 0 : nx_write.read_leg;
  read_mapping_once(mode);
  const Nx_text_font_map& m = nx_write.text_fonts;
  const std::string shown_file = shown_text(m.file_name);
  std::string font;
  bool candidate = false;
  if (mode == 0) {
    const auto hit = std::find_if(m.entries.begin(), m.entries.end(),
                                  [&](const auto& e) { return source_value(e.first) == font_id; });
    if (hit != m.entries.end()) {
      font = hit->second;
      if (os_getenv("VXL_TFONT_DEBUG"))
        log_debug("<FONT_INFO> - CADDS font id '%d' mapped to '%s'\n", font_id, font.c_str());
    } else {
      if (!m.entries.empty())
        log_warning("Warning - CADDS font id (%d) not in mapping file (%s)\n", font_id, shown_file.c_str());
      font = cadds_default(font_id);
    }
  } else if (mode == 1) {
    if (std::strcmp(name, "DSUS") == 0) font = "leroy";
    else if (std::strncmp(name, "KAN", 3) == 0) font = "kanji";
    else font = "blockfont";
  } else if (mode == 5) {
    if (std::strcmp(name, "KANJ") == 0) {
      font = "kanji";
    } else {
      const auto hit =
          std::find_if(m.entries.begin(), m.entries.end(), [&](const auto& e) { return e.first == name; });
      if (hit != m.entries.end()) {
        font = hit->second;
        if (os_getenv("VXL_TFONT_DEBUG"))
          log_debug("<FONT_INFO> - Font '%s' mapped to '%s'\n", shown_text(name).c_str(), font.c_str());
      } else {
        font = name;
        if (!m.entries.empty())
          log_warning("Warning - font (%s) not in mapping file (%s)\n", shown_text(name).c_str(),
                      shown_file.c_str());
      }
    }
  } else {
    for (char* c = name; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    const std::string n = name;
    if (n.find("full_leroy") != std::string::npos) font = "full_leroy";
    else if (n.find("leroy") != std::string::npos) font = "leroy";
    else if (n.find("greek") != std::string::npos) font = "greek";
    else if (n.find("helvet") != std::string::npos) font = "helvet";
    else if (n.find("futur") != std::string::npos) font = "futura";
    else if (n.find("iso") != std::string::npos) font = "iso_font";
    else {
      font = "blockfont";
      candidate = true;
    }
  }
  if (font.size() > static_cast<std::size_t>(TFONT_TARGET_MOST)) font.resize(TFONT_TARGET_MOST);
  const tag_t table = font_table();
  int index = 0;
  if (candidate && *name && std::strlen(name) <= static_cast<std::size_t>(TFONT_TARGET_MOST) &&
      add_font(table, name, &index) == 0)
    font = name;
  if (add_font(table, font, &index) != 0) {
    log_warning("Warning - '%s' font is not available - using 'blockfont'\n", shown_text(font).c_str());
    font = "blockfont";
    if (int s = add_font(table, font, &index)) {
      log_error("Error %d adding blockfont to FTE\n", s);
      run_error_flag = 1;
      copy_name(font.c_str(), nx_font_name);
      return -1;
    }
  }
  copy_name(font.c_str(), nx_font_name);
  return index;
}

// Width tables.

namespace {

struct Row_range {
  int first, last;
  double advance, gap, spacing;
};

// The built-in "blockfont" rows; every row not listed is 0, 0, 0.
const Row_range blockfont_rows[] = {
    {32, 32, 0.989584, 0.989584, 0},
    {33, 33, 0.989584, 0.791673, 0.09}, {39, 39, 0.989584, 0.791673, 0.09}, {44, 44, 0.989584, 0.791673, 0.09},
    {46, 46, 0.989584, 0.791673, 0.09}, {58, 59, 0.989584, 0.791673, 0.09}, {73, 73, 0.989584, 0.791673, 0.09},
    {34, 36, 0.989583, 0.39583, 0.09},  {42, 43, 0.989583, 0.39583, 0.09},
    {37, 37, 0.989584, 0.197923, 0.09}, {47, 47, 0.989584, 0.197923, 0.09}, {52, 52, 0.989584, 0.197923, 0.09},
    {54, 55, 0.989584, 0.197923, 0.09}, {64, 65, 0.989584, 0.197923, 0.09}, {67, 70, 0.989584, 0.197923, 0.09},
    {72, 72, 0.989584, 0.197923, 0.09}, {74, 74, 0.989584, 0.197923, 0.09}, {76, 78, 0.989584, 0.197923, 0.09},
    {80, 80, 0.989584, 0.197923, 0.09}, {82, 82, 0.989584, 0.197923, 0.09}, {84, 90, 0.989584, 0.197923, 0.09},
    {92, 92, 0.989584, 0.197923, 0.09}, {94, 95, 0.989584, 0.197923, 0.09}, {99, 99, 0.989584, 0.197923, 0.09},
    {102, 102, 0.989584, 0.197923, 0.09}, {107, 107, 0.989584, 0.197923, 0.09},
    {109, 109, 0.989584, 0.197923, 0.09},
    {38, 38, 0.989583, 0.187497, 0.09}, {48, 48, 0.989583, 0.187497, 0.09}, {50, 51, 0.989583, 0.187497, 0.09},
    {53, 53, 0.989583, 0.187497, 0.09}, {56, 57, 0.989583, 0.187497, 0.09}, {63, 63, 0.989583, 0.187497, 0.09},
    {71, 71, 0.989583, 0.187497, 0.09}, {79, 79, 0.989583, 0.187497, 0.09}, {81, 81, 0.989583, 0.187497, 0.09},
    {83, 83, 0.989583, 0.187497, 0.09},
    {40, 41, 0.989584, 0.885423, 0.09},
    {45, 45, 0.989583, 0.593747, 0.09},
    {49, 49, 0.989583, 0.73958, 0.09},
    {60, 60, 0.989583, 0.20833, 0.09}, {62, 62, 0.989583, 0.20833, 0.09}, {66, 66, 0.989583, 0.20833, 0.09},
    {97, 98, 0.989583, 0.20833, 0.09}, {100, 101, 0.989583, 0.20833, 0.09}, {103, 104, 0.989583, 0.20833, 0.09},
    {106, 106, 0.989583, 0.20833, 0.09}, {110, 122, 0.989583, 0.20833, 0.09},
    {61, 61, 0.989583, 0.58333, 0.09},
    {75, 75, 0.989583, 0.30208, 0.09},
    {91, 91, 0.989583, 0.843747, 0.09},
    {93, 93, 0.989583, 0.83333, 0.09},
    {96, 96, 0.989583, 0.156247, 0.09},
    {105, 105, 0.989584, 0.947923, 0.09},
    {108, 108, 0.989583, 0.98958, 0.09},
    {123, 123, 0.989583, 0.77083, 0.09},
    {124, 124, 0.989583, -0.000003, 0.09}, {126, 126, 0.989583, -0.000003, 0.09},
    {125, 125, 0.989584, 0.760423, 0.09},
    {127, 129, 0.989583, 0.324598, 0.09}, {134, 136, 0.989583, 0.324598, 0.09}, {138, 138, 0.989583, 0.324598, 0.09},
    {140, 149, 0.989583, 0.324598, 0.09}, {166, 166, 0.989583, 0.324598, 0.09}, {177, 199, 0.989583, 0.324598, 0.09},
    {201, 255, 0.989583, 0.324598, 0.09},
    {130, 130, 1.089583, 0.787497, 0},
    {131, 131, 2.1, 1.1, 0},
    {132, 132, 1.089583, 0.58958, 0},
    {133, 133, 2.1, 0.1, 0}, {137, 137, 2.1, 0.1, 0}, {151, 152, 2.1, 0.1, 0}, {154, 156, 2.1, 0.1, 0},
    {158, 158, 2.1, 0.1, 0}, {162, 162, 2.1, 0.1, 0},
    {139, 139, 1.1, 0.1, 0}, {150, 150, 1.1, 0.1, 0},
    {153, 153, 2.1, 0.6, 0}, {161, 161, 2.1, 0.6, 0},
    {157, 157, 2.1, 0.588189, 0}, {160, 160, 2.1, 0.588189, 0}, {163, 164, 2.1, 0.588189, 0},
    {159, 159, 2.1, 0.714173, 0},
    {165, 165, 3.2, 0.588189, 0},
    {167, 170, 2.0, 0.5, 0}, {174, 176, 2.0, 0.5, 0},
    {171, 172, 5.11, 0, 0},
    {173, 173, 3.0, 0.5, 0},
    {200, 200, 0.989583, 0.98958, 0},
};

// The advance of the printable characters 33 to 122 of the built-in
// "full-leroy" table, a proportional stroke font measured at size 1; their
// gap (the space after the ink) is 0.05625 unless the character's strokes
// run to the end of its cell (diagonals and bars: the gaps below).
const double full_leroy_advance[] = {
    0.15625,  0.3125,   0.65625,  0.582589, 0.802083, 0.65625,  0.15625,  0.260417,  // 33 to 40
    0.260417, 0.45625,  0.582589, 0.15625,  0.582589, 0.15625,  0.45625,  0.582589,  // 41 to 48
    0.3125,   0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589,  // 49 to 56
    0.582589, 0.15625,  0.15625,  0.45625,  0.582589, 0.45625,  0.55625,  0.802083,  // 57 to 64
    0.65625,  0.582589, 0.582589, 0.582589, 0.5125,   0.5125,   0.582589, 0.582589,  // 65 to 72
    0.15625,  0.45625,  0.582589, 0.5125,   0.715625, 0.582589, 0.65625,  0.582589,  // 73 to 80
    0.65625,  0.582589, 0.582589, 0.55625,  0.582589, 0.65625,  0.802083, 0.65625,   // 81 to 88
    0.65625,  0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589,  // 89 to 96
    0.5125,   0.5125,   0.45625,  0.5125,   0.5125,   0.3125,   0.5125,   0.5125,    // 97 to 104
    0.145834, 0.25625,  0.45625,  0.145834, 0.715625, 0.5125,   0.5125,   0.5125,    // 105 to 112
    0.5125,   0.3625,   0.45625,  0.3125,   0.5125,   0.5125,   0.715625, 0.5125,    // 113 to 120
    0.5125,   0.45625,                                                               // 121, 122
};

void fill_blockfont(double table[256][3]) {
  for (int c = 0; c < 256; ++c) table[c][0] = table[c][1] = table[c][2] = 0;
  for (const Row_range& r : blockfont_rows)
    for (int c = r.first; c <= r.last; ++c) {
      table[c][0] = r.advance;
      table[c][1] = r.gap;
      table[c][2] = r.spacing;
    }
}

void fill_full_leroy(double table[256][3]) {
  double block[256][3];
  fill_blockfont(block);
  for (int c = 0; c < 256; ++c) {
    table[c][0] = 0.582589;
    table[c][1] = 0.073662;
    table[c][2] = 0.27;
  }
  for (int c = 0; c < 32; ++c) table[c][0] = table[c][1] = table[c][2] = 0;
  table[32][0] = table[32][1] = 0.59375;
  table[32][2] = 0;
  for (int c = 33; c <= 122; ++c) {
    if (c >= 91 && c <= 96) continue;  // the default row
    table[c][0] = full_leroy_advance[c - 33];
    table[c][1] = 0.05625;
    table[c][2] = 0.27;
  }
  // Characters whose strokes fill their cell.
  for (int c : {'A', 'V', 'X', 'Y', 'v', 'w', 'x', 'y', '/', '\\'}) table[c][1] = 0;
  table['W'][1] = -0.000003;
  table['i'][1] = 0.035423;
  table['l'][1] = 0.035423;
  // The symbols: the blockfont rows 0.2 wider, in advance and gap.
  for (int c = 130; c <= 176; ++c) {
    if (block[c][2] != 0 || (block[c][0] == 0 && block[c][1] == 0)) continue;  // not a symbol row
    table[c][0] = block[c][0] + 0.2;
    table[c][1] = block[c][1] + 0.2;
    table[c][2] = 0;
  }
  for (int c : {171, 172}) {
    table[c][0] = 5.11;
    table[c][1] = 0;
    table[c][2] = 0;
  }
  table[130][0] = 0.701041;
  table[130][1] = 0.461452;
  table[132][0] = 1.102083;
  table[132][1] = 0.706247;
  table[200][0] = 0.802083;
  table[200][1] = 0.80208;
  table[200][2] = 0;
}

bool path_like(const char* name) {
  return std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..");
}

// "%d %lf %lf %lf" with finite numbers.
bool width_line(const std::string& line, int& code, double row[3]) {
  if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &code, &row[0], &row[1], &row[2]) != 4) return false;
  return std::isfinite(row[0]) && std::isfinite(row[1]) && std::isfinite(row[2]);
}

}  // namespace

void builtin_text_font_widths(const char* font_name, double table[256][3]) {
  if (font_name && std::strcmp(font_name, "full-leroy") == 0) fill_full_leroy(table);
  else fill_blockfont(table);
}

bool read_text_font_width_file(const char* path, double table[256][3]) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  if (!std::getline(in, line)) return false;
  int code = 0;
  double row[3];
  if (!width_line(line, code, row)) return false;
  for (int c = 0; c < 256; ++c) std::copy_n(row, 3, table[c]);
  if (code != 0) return true;
  while (std::getline(in, line)) {
    if (!width_line(line, code, row)) continue;
    if (code >= 1 && code <= 255) std::copy_n(row, 3, table[code]);
  }
  return true;
}

void load_text_font_widths(const char* font_name, double table[256][3]) {
  const char* name = font_name ? font_name : "";
  const char* dir = os_getenv("VX_TFONT_DIR");
  if (dir) {
    if (path_like(name)) {
      log_warning("Warning - font name '%s' cannot name a width file - built-in widths used\n",
                  shown_text(name).c_str());
    } else {
      const char* sep = std::strpbrk(dir, "/\\");
      const std::string path = std::string(dir) + (sep ? *sep : '/') + name + ".txt";
      if (read_text_font_width_file(path.c_str(), table)) return;
    }
  }
  builtin_text_font_widths(name, table);
}

void text_char_widths(int code, const double table[256][3], double size, double* advance, double* spacing,
                      double* gap) {
  const int row = code >= 0 && code < 256 ? code : 0;
  double a = size * table[row][0];
  if (code == 200) a *= 1.2;
  if (advance) *advance = a;
  if (spacing) *spacing = size * table[row][2];
  if (gap) *gap = size * table[row][1];
}

std::string format_text_font_widths(const double table[256][3]) {
  auto zero = [&](int c) { return table[c][0] == 0 && table[c][1] == 0 && table[c][2] == 0; };
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (int c = 33; c <= 125; ++c) {
    if (zero(c)) continue;
    for (int k = 0; k < 3; ++k) sum[k] += table[c][k];
    ++n;
  }
  char line[1200];
  std::string text;
  const double d = n ? n : 1;
  std::snprintf(line, sizeof line, "0 %.6f %.6f %.6f\n", sum[0] / d, sum[1] / d, sum[2] / d);
  text += line;
  for (int c = 1; c < 256; ++c) {
    if (zero(c)) continue;
    std::snprintf(line, sizeof line, "%3d %.6f %.6f %.6f\n", c, table[c][0], table[c][1], table[c][2]);
    text += line;
  }
  return text;
}
