// Part search path, file-path splitting and the CAD property map.
#include "runtime/core/search_paths.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

int read_search_path(const char* environment_variable, std::vector<std::string>& list) {
  list.clear();
  std::string text;
  bool set = false;
  if (!run_settings.search_path.empty()) {
    text = run_settings.search_path;
    set = true;
  } else {
    for (const char* name : {environment_variable, "VX_SEARCH_PATH", "PDN_PATH"}) {
      if (!name) continue;
      if (const char* value = os_getenv(name)) {
        text = value;
        set = true;
        break;
      }
    }
  }
  std::vector<std::string> pieces;
  if (set) {
    struct stat st {};
    std::string separators = ";";
    if (::stat(text.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      std::FILE* f = std::fopen(text.c_str(), "rb");
      if (!f) return -2;
      std::string whole(static_cast<std::size_t>(st.st_size), '\0');
      const std::size_t got = whole.empty() ? 0 : std::fread(whole.data(), 1, whole.size(), f);
      const bool error = std::ferror(f) != 0;
      std::fclose(f);
      if (got < whole.size()) return error ? -2 : -3;
      text = whole;
      separators = "\r\n";
    }
    std::size_t at = 0;
    while (at <= text.size()) {
      const std::size_t end = text.find_first_of(separators, at);
      const std::string piece = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!piece.empty()) pieces.push_back(piece);
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  if (pieces.empty()) {
    log_warning("No search path defined\n");
    log_warning("          Will attempt to find Parts in current directory\n\n");
    log_warning("          Refer to Kolvane documentation on setting search path\n");
    return 0;
  }
  log_option("\nSearch paths are (in order):\n");
  for (const std::string& p : pieces) {
    list.push_back(p);
    log_option("    %s\n", p.c_str());
  }
  log_option("\n");
  // Entries are separated by ';': an entry that holds a ':' and names no
  // folder was most likely meant as a list of folders.
  for (const std::string& p : pieces) {
    struct stat st {};
    if (p.find(':') == std::string::npos || (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
      continue;
    log_warning("Warning - search path entry %s is no folder: entries are separated by ';'\n", p.c_str());
    log_screen("Warning - search path entry %s is no folder: entries are separated by ';'\n", p.c_str());
  }
  return static_cast<int>(list.size());
}

int split_file_path(char* path, char** directory, char** base_name, char** extension) {
  *directory = nullptr;
  *base_name = nullptr;
  *extension = nullptr;
  if (!path || !*path) return -1;
  *base_name = path;
  bool dot_found = false;
  for (char* p = path + std::strlen(path); p-- > path;) {
    if (*p == '/' || *p == '\\') {
      *p = '\0';
      *directory = path;
      *base_name = p + 1;
      break;
    }
    if (*p == '.' && !dot_found) {
      dot_found = true;
      *p = '\0';
      *extension = p + 1;
    }
  }
  return 0;
}

namespace {

struct Mapping {
  std::string source, target;
  int derived_from;
  std::string default_value, value_type, default_units;
  bool first_use;
};

enum class Table_state { not_loaded, empty, loaded, unusable };

struct Mapping_table {
  Table_state state = Table_state::not_loaded;
  std::vector<Mapping> entries;
};
Mapping_table table;

const char* const TEMPLATE[] = {
    "# Mapping from input attribute name to JT property name\n",
    "#\n",
    "# Line Format:-\n",
    "# Source name,Target name,Data derived from,Default Value,Value Type,Default Units\n",
    "#     Data derived from:-\n",
    "#     0 - Do not convert\n",
    "#     1 - Use the source values as given\n",
    "#     2 - Calculate the values form the source data\n",
    "#     3 - Always use the default values\n",
    "#     4 - Use the default values where no other values are found\n",
    "#     5 - Use null values only where no other values are found\n",
    "#     6 - Use the source values as given and hide\n",
    "#\n",
};

// Splits a mapping line into its six fields: in the first two a comma
// after an odd number of backslashes does not separate; after the second
// every comma does.  False unless there are exactly five separating commas.
bool split_mapping_line(const std::string& line, std::vector<std::string>& fields) {
  fields.assign(1, "");
  int backslashes = 0;
  for (char c : line) {
    if (c == ',' && (fields.size() > 2 || backslashes % 2 == 0)) {
      fields.emplace_back();
      backslashes = 0;
      continue;
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
    fields.back() += c;
  }
  return fields.size() == 6;
}

std::string unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size() && (field[i + 1] == ',' || field[i + 1] == '\\')) ++i;
    out += field[i];
  }
  return out;
}

// The inverse of unescape: a name as one of the first two fields of a
// mapping line, so that commas and backslashes in it read back.
std::string escape(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == ',' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Appends the line of a new name at the end of the file, first ending a
// last line that has no line end, so that the two never run together.
void append_new_line(std::FILE* f, const std::string& source) {
  const std::string field = escape(source);
  if (std::fseek(f, -1, SEEK_END) == 0) {
    const int last = std::fgetc(f);
    std::fseek(f, 0, SEEK_END);
    if (last != '\n' && last != EOF) std::fputc('\n', f);
  }
  std::fprintf(f, "%s,%s,1,0,0,0\n", field.c_str(), field.c_str());
}

bool is_comment(const std::string& line) { return !line.empty() && line[0] == '#'; }

void strip_line_end(std::string& line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

void load_table(const std::string& file_name, const std::string& source) {
  struct stat st {};
  if (::stat(file_name.c_str(), &st) != 0) {
    std::FILE* f = std::fopen(file_name.c_str(), "a+");
    if (f) {
      for (const char* line : TEMPLATE) std::fputs(line, f);
      append_new_line(f, source);
      std::fclose(f);
      log_info("CAD Property File %s : created \n", file_name.c_str());
      table.state = Table_state::empty;
    } else {
      log_error("Unable to open CAD Property Mapping file %s", file_name.c_str());
      table.state = Table_state::unusable;
    }
    return;
  }
  std::ifstream in(file_name, std::ios::binary);
  if (!in || S_ISDIR(st.st_mode)) {
    log_error("Unable to open CAD Property Mapping file %s", file_name.c_str());
    table.state = Table_state::unusable;
    return;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    strip_line_end(line);
    if (!is_comment(line)) lines.push_back(line);
  }
  if (lines.empty()) {
    table.state = Table_state::empty;
    return;
  }
  std::vector<std::string> fields;
  for (const std::string& line : lines) {
    if (!split_mapping_line(line, fields)) {
      log_debug("Ignoring line in property mapping table :- \"%s\"\n", line.c_str());
      continue;
    }
    Mapping m;
    m.source = unescape(fields[0]);
    m.target = unescape(fields[1]);
    if (m.source.empty()) m.source = "NULL";
    if (m.target.empty()) m.target = "NULL";
    m.derived_from = static_cast<int>(std::strtol(fields[2].c_str(), nullptr, 10));
    m.default_value = fields[3];
    m.value_type = fields[4];
    m.default_units = fields[5];
    m.first_use = true;
    table.entries.push_back(m);
  }
  if (table.entries.empty()) {
    log_warning("CAD Property Mapping file %s holds no valid mapping line - no property is mapped\n",
                file_name.c_str());
    table.state = Table_state::unusable;
    return;
  }
  table.state = Table_state::loaded;
  log_info("\nCAD Property Mapping file %s\n", file_name.c_str());
  for (const Mapping& m : table.entries)
    log_info("CAD Property Mapping %s, %s, %d, %s, %s,\n", m.source.c_str(), m.target.c_str(),
             m.derived_from, m.default_value.c_str(), m.value_type.c_str());
  log_info("\n");
}

void set_new_line_outputs(const std::string& source, std::string& target, int& derived_from,
                          std::string& default_value, std::string& value_type,
                          std::string& default_units) {
  target = source;
  derived_from = 1;
  default_value = '0';
  value_type = '0';
  default_units = '0';
}

}  // namespace

void reset_cad_property_map() { table = Mapping_table{}; }

int read_cad_property_map(const std::string& file_name, const std::string& source,
                          std::string& target, int& derived_from, std::string& default_value,
                          std::string& value_type, std::string& default_units) {
  if (file_name.empty()) return 0;
  if (table.state == Table_state::not_loaded || table.state == Table_state::empty) {
    // While the file holds no mapping line every lookup examines it again.
    table.entries.clear();
    table.state = Table_state::not_loaded;
    load_table(file_name, source);
  }
  if (table.state == Table_state::unusable) {
    set_new_line_outputs(source, target, derived_from, default_value, value_type, default_units);
    return 0;
  }
  if (table.state == Table_state::empty) {
    std::FILE* f = std::fopen(file_name.c_str(), "a+");
    if (f) {
      std::rewind(f);
      bool present = false;
      char buffer[4096];
      while (std::fgets(buffer, sizeof buffer, f)) {
        std::string line(buffer);
        strip_line_end(line);
        std::vector<std::string> fields;
        if (split_mapping_line(line, fields) && unescape(fields[0]) == source) present = true;
      }
      if (!present) append_new_line(f, source);
      std::fclose(f);
    }
    set_new_line_outputs(source, target, derived_from, default_value, value_type, default_units);
    return 0;
  }
  for (Mapping& m : table.entries) {
    if (m.source != source) continue;
    target = m.target;
    derived_from = m.derived_from;
    default_value = m.default_value;
    value_type = m.value_type;
    default_units = m.default_units;
    if (m.first_use) {
      m.first_use = false;
      switch (m.derived_from) {
        case 1:
          log_info("CAD Property %s : Mapped to %s by CAD Property Mapping\n", source.c_str(), m.target.c_str());
          break;
        case 6:
          log_info("CAD Property %s : Mapped to %s and HIDDEN by CAD Property Mapping\n", source.c_str(),
                   m.target.c_str());
          break;
        case 0:
          log_info("CAD Property %s : Suppressed by CAD Property Mapping\n", source.c_str());
          break;
        default:
          log_info("CAD Property %s : Suppressed by invalid \"derive from\" setting in CAD Property Mapping\n",
                   source.c_str());
      }
    }
    return 1;
  }
  int wildcard = 0;
  bool any = false;
  for (const Mapping& m : table.entries) {
    if (m.source == "NULL" || m.source == "null") {
      wildcard = m.derived_from;
      any = true;
    }
  }
  if (any && wildcard == 1) {
    derived_from = 1;
    target = source;
    return 1;
  }
  if (any && wildcard == -1)
    log_info("No mapping found for CAD Property %s in CAD Property Mapping file %s\n", source.c_str(),
             file_name.c_str());
  return 0;
}

int lookup_cad_property(const std::string& name, std::string& target, int& derived_from, std::string& default_value,
                        std::string& value_type, std::string& default_units) {
  if (run_settings.cad_prop_map_file.empty()) return 0;
  return read_cad_property_map(run_settings.cad_prop_map_file, name, target, derived_from, default_value, value_type,
                               default_units);
}
