/*
 * Turns the font of a text into an entry of the displayed part's font table and supplies the
 * character widths that text fitting measures with. map_text_font_ug loads the user's mapping once
 * into nx_write.text_fonts, picks a font name by the read mode, and adds that name to the table
 * with "blockfont" as the last resort. The mapping, once read, serves all later calls of the run.
 * The width functions are separate from this: load_text_font_widths tries a file and then the
 * built-in table, and text_char_widths scales one row of the result. format_text_font_widths
 * writes a table in the form that read_text_font_width_file reads.
 */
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
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_text_font.h"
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

// Cuts the name at 47 characters and always ends it, so out needs NX_FONT_NAME_SIZE bytes. A null
// name gives an empty string.
void copy_name(const char* name, char* out) {
  std::snprintf(out, NX_FONT_NAME_SIZE, "%s", name ? name : "");
}

// An empty string does not count as a number, so source_value gives 0 for it as for a name.
bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numeric value of a source: its digits (held below a bound so that
// no long number overflows), 0 for a name.
long source_value(const std::string& s) {
  if (!all_digits(s)) return 0;
  long v = 0;
  // The bound is applied after each digit, so v never passes 1000000 and the next step reaches at
  // most 10000009, which fits a 32-bit long. "012" gives 0, 1 and then 12.
  for (char c : s) v = std::min(v * 10 + (c - '0'), 1000000L);
  return v;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for the negative values that
  // a char above 127 can have.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The blank-separated words of a line, at most `most` of them.
std::vector<std::string> words_of(const std::string& line, std::size_t most) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // Words past the limit are dropped without notice: with a limit of 2, "1 blockvar extra" gives
  // "1" and "blockvar".
  while (words.size() < most) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    // Trailing blanks end here; without this test an empty word would be added for them.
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
  // The file of the settings wins over the environment variable. The value returned is also what
  // read_mapping_once uses to word its log line: 1 is the command line, anything else the
  // environment.
  if (w.tfont_mode != 0 && !w.tfont_file.empty()) {
    name = w.tfont_file;
    return w.tfont_mode;
  }
  // A variable that is set but empty counts as not set.
  if (const char* v = os_getenv("VX_TFONT_FILE"); v && *v) {
    name = v;
    return 2;
  }
  return 0;
}

void read_mapping_once(int mode) {
  Nx_text_font_map& m = nx_write.text_fonts;
  // The entries are checked with the mode of the first call that finds a file name, and later
  // calls reuse them as they are. While no file is named the flag stays false, so the settings and
  // the variable are looked at again on the next call.
  if (m.read) return;
  std::string name;
  const int from = mapping_file(name);
  if (from == 0) return;
  // Set before the file is opened, so a file that cannot be read is reported once and not again
  // for each text.
  m.read = true;
  m.file_name = name;
  const std::string shown = shown_text(name);
  log_debug("\n");
  if (from == 1) log_debug("<FONT_INFO> - User specified font mapping file '%s' via command line arg\n", shown.c_str());
  else log_debug("<FONT_INFO> - User specified font mapping file '%s' via environment variable\n", shown.c_str());
  log_debug("\n");
  log_debug("<FONT_INFO> - Processing font mapping file '%s'....\n", shown.c_str());
  // After a failure the entries are empty, which map_text_font_ug takes as "no mapping": it uses
  // the defaults and leaves out its "not in mapping file" warnings.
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
  // Slot 0 of the table is null, so the range has to start at 1; a std::string made from a null
  // pointer would be undefined.
  if (font_id >= 1 && font_id <= TFONT_CADDS_MOST) {
    log_debug("        - using default mapping (%s)\n", cadds_fonts[font_id]);
    return cadds_fonts[font_id];
  }
  std::string font = "blockvar";
  if (nx_write.qzd) {
    // Ids 96 to 127 are settled before VX_DEFAULT_FONT is looked at, so the variable cannot change
    // them.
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

// Gives the first font table of the displayed part, since a cycle started from NULL_TAG begins
// with the first object. NULL_TAG comes back when there is no displayed part or the cycle fails.
tag_t font_table() {
  tag_t table = NULL_TAG;
  const tag_t part = UF_PART_ask_display_part();
  if (part == NULL_TAG) return NULL_TAG;
  if (UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table) != 0) return NULL_TAG;
  return table;
}

int add_font(tag_t table, const std::string& name, int* index) {
  // A missing table becomes an error code, so callers handle it on the same path as a font that NX
  // refuses.
  if (table == NULL_TAG) return UF_ERR_BAD_TAG;
  return UF_UGFONT_add_font(table, index, name.c_str());
}

}  // namespace

int read_text_font_map_file(const char* file_name, int mode, Text_font_entries& entries) {
  // Cleared before anything can fail, so no entries of an earlier read survive a failed one.
  entries.clear();
  const std::string shown_file = shown_text(file_name ? file_name : "");
  std::ifstream in;
  if (file_name) in.open(file_name, std::ios::binary);
  if (!file_name || !in) {
    // Taken before the log calls, which may change errno.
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
    // The file is opened in binary mode, so lines ended by CR LF still carry their CR here.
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
    // Mode 0 looks fonts up by number and source_value gives 0 for a name, so a name let through
    // here would match font id 0.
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
    // Only accepted entries count towards the limit, not refused lines. The first 100 stay in use
    // and the function still returns 0.
    if (entries.size() >= static_cast<std::size_t>(TFONT_MAP_MOST)) {
      log_warning("Warning - Max no. of mapping fonts (%d) in file (%s) exceeded\n", TFONT_MAP_MOST,
                  shown_file.c_str());
      log_warning("        - Mapping beyond line %d ignored\n", number);
      break;
    }
    const long value = source_value(source);
    // This holds in every mode: a source of digits alone above 29 is refused, while a name has the
    // value 0 and passes. "29" is kept and "30" is not.
    if (value > TFONT_CADDS_MOST) {
      log_warning("Warning - CADDS numeric text font id supplied (%ld) in mapping file (%s)\n", value,
                  shown_file.c_str());
      log_warning("          is greater than max allowable (%d) - line ignored\n", TFONT_CADDS_MOST);
      continue;
    }
    // Duplicate sources are all kept. The lookups search from the front, so the earliest line for
    // a source wins.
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
    // Ids are compared by value and not by spelling, so a source "07" serves font id 7.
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
    // The mapping entries are not consulted in this mode, nor in the name rules of the last
    // branch.
    if (std::strcmp(name, "DSUS") == 0) font = "leroy";
    else if (std::strncmp(name, "KAN", 3) == 0) font = "kanji";
    else font = "blockfont";
  } else if (mode == 5) {
    // Tested before the entries, so no mapping line can redirect this name.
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
        // An unmapped name is tried as an NX font under its own name; "blockfont" replaces it
        // below if NX refuses it.
        font = name;
        if (!m.entries.empty())
          log_warning("Warning - font (%s) not in mapping file (%s)\n", shown_text(name).c_str(),
                      shown_file.c_str());
      }
    }
  } else {
    for (char* c = name; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    const std::string n = name;
    // "full_leroy" must be tested before "leroy", which it contains; in the other order
    // "full_leroy" would end up as "leroy".
    if (n.find("full_leroy") != std::string::npos) font = "full_leroy";
    else if (n.find("leroy") != std::string::npos) font = "leroy";
    else if (n.find("greek") != std::string::npos) font = "greek";
    else if (n.find("helvet") != std::string::npos) font = "helvet";
    else if (n.find("futur") != std::string::npos) font = "futura";
    else if (n.find("iso") != std::string::npos) font = "iso_font";
    else {
      font = "blockfont";
      // No rule fits, so the name itself is tried as a font before "blockfont" is settled for.
      candidate = true;
    }
  }
  // Mapped targets already fit, but a name from VX_DEFAULT_FONT or from the text may be longer.
  // Cutting it here keeps the name added to the table equal to the one copied to the caller.
  if (font.size() > static_cast<std::size_t>(TFONT_TARGET_MOST)) font.resize(TFONT_TARGET_MOST);
  const tag_t table = font_table();
  int index = 0;
  // This add only finds out whether NX takes the name. The index that is returned comes from the
  // next add, which runs for every font.
  if (candidate && *name && std::strlen(name) <= static_cast<std::size_t>(TFONT_TARGET_MOST) &&
      add_font(table, name, &index) == 0)
    font = name;
  if (add_font(table, font, &index) != 0) {
    log_warning("Warning - '%s' font is not available - using 'blockfont'\n", shown_text(font).c_str());
    font = "blockfont";
    // With no displayed part both adds fail and this path is taken. The caller still receives the
    // name "blockfont" along with the -1.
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

// The name is joined to a folder, and a separator or ".." in it would lead out of that folder. A
// name such as "a..b" is refused as well.
bool path_like(const char* name) {
  return std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..");
}

// "%d %lf %lf %lf" with finite numbers.
bool width_line(const std::string& line, int& code, double row[3]) {
  // All four values must be read; anything after them on the line is ignored. After a false result
  // code and row may be partly overwritten, so they must not be used.
  if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &code, &row[0], &row[1], &row[2]) != 4) return false;
  // Needed because %lf also accepts "nan" and "inf".
  return std::isfinite(row[0]) && std::isfinite(row[1]) && std::isfinite(row[2]);
}

}  // namespace

void builtin_text_font_widths(const char* font_name, double table[256][3]) {
  // The layer's tables, which NX draws its texts with.
  const bool leroy = font_name && std::strcmp(font_name, "full-leroy") == 0;
  nx_text_font_widths(leroy ? "full-leroy" : "blockfont", table);
}

bool read_text_font_width_file(const char* path, double table[256][3]) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  if (!std::getline(in, line)) return false;
  int code = 0;
  double row[3];
  if (!width_line(line, code, row)) return false;
  // The first line is the default of all 256 codes, so a code without a line of its own still has
  // widths. Nothing is written to the table before this point, so a false result leaves it as it
  // was.
  for (int c = 0; c < 256; ++c) std::copy_n(row, 3, table[c]);
  // A first line whose code is not 0 makes one row serve the whole table, and the rest of the file
  // is not read.
  if (code != 0) return true;
  while (std::getline(in, line)) {
    // An unreadable line is passed over without a message, and if a code is repeated its last line
    // wins.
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
      // Joins with the separator the folder already uses: "C:\fonts" gives '\', and a folder name
      // with no separator gives '/'.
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
  // Only the advance is widened. At size 2 and a factor of 0.5, code 200 advances 1.2 instead of
  // 1.0, with its gap and spacing unchanged.
  if (code == 200) a *= 1.2;
  if (advance) *advance = a;
  // The columns are advance, gap, spacing, while the parameters run advance, spacing, gap. Each
  // output pointer may be null.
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
  // %f prints a very large double in full, up to 309 digits before the point, so three of them can
  // need about 950 characters.
  char line[1200];
  std::string text;
  // With no non-zero row in the range the sums are 0, and dividing by 1 writes zeros instead of
  // NaN.
  const double d = n ? n : 1;
  std::snprintf(line, sizeof line, "0 %.6f %.6f %.6f\n", sum[0] / d, sum[1] / d, sum[2] / d);
  text += line;
  for (int c = 1; c < 256; ++c) {
    // A code left out here takes the averages of the first line when the text is read back.
    if (zero(c)) continue;
    std::snprintf(line, sizeof line, "%3d %.6f %.6f %.6f\n", c, table[c][0], table[c][1], table[c][2]);
    text += line;
  }
  return text;
}
