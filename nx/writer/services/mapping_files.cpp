#include "nx/writer/services/mapping_files.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"
#include "nx/writer/services/write_state.h"
#include "platform/os/os_env.h"
#include "platform/os/os_output.h"
#include "runtime/core/progress.h"

namespace {

// A mapping file read in whole lines.
struct Map_file {
  std::FILE* file = nullptr;
  const char* name = "";
  int line_number = 0;
  ~Map_file() {
    if (file) std::fclose(file);
  }
};

enum { MAP_OPEN = 0, MAP_NOT_ACCESSIBLE = -1, MAP_NOT_OPENED = -2 };

int open_map_file(const char* file_name, Map_file& f) {
  f.name = file_name ? file_name : "";
  if (!file_name || ::access(file_name, R_OK) != 0) return MAP_NOT_ACCESSIBLE;
  f.file = std::fopen(file_name, "r");
  return f.file ? MAP_OPEN : MAP_NOT_OPENED;
}

using Log = int (*)(const char*, ...);

// Opens the file; when it cannot be, writes the message of the case (the
// file name its value) on its channel and returns false.
bool open_or_report(const char* file_name, Map_file& f, Log missing_log, const char* missing, Log failed_log,
                    const char* failed) {
  const int open = open_map_file(file_name, f);
  if (open == MAP_NOT_ACCESSIBLE) missing_log(missing, f.name);
  if (open == MAP_NOT_OPENED) failed_log(failed, f.name);
  return open == MAP_OPEN;
}

// The next whole line without its line end; false at the end.
bool next_line(Map_file& f, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f.file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++f.line_number;
  return true;
}

// The blank-separated fields of a line; false (the line named on the error
// channel) when one is longer than NX_MAP_FIELD_MAX.
bool split_fields(const Map_file& f, const std::string& line, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j - i > static_cast<std::size_t>(NX_MAP_FIELD_MAX)) {
      log_error("Mapping file '%s' line %d refused - field longer than %d characters\n", f.name, f.line_number,
                NX_MAP_FIELD_MAX);
      return false;
    }
    fields.push_back(line.substr(i, j - i));
    i = j;
  }
  return true;
}

// The leading int of a field as "%d" reads it (digits after a sign; the
// rest of the field ignored); false when none.
bool leading_int(const std::string& field, int& value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(field.c_str(), &end, 10);
  if (end == field.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

bool field_real(const std::string& field, double& value) {
  char* end = nullptr;
  value = std::strtod(field.c_str(), &end);
  return end != field.c_str();
}

struct Layer_table_texts {
  const char* variable;
  const char* not_accessible;
  const char* not_opened;
};

const Layer_table_texts layer_texts[3] = {
    {"VX_LAY_MAP_FILE", "Layer number mapping file '%s' does not exist or is not accessible\n",
     "Error opening user specified layer mapping file (%s)\n"},
    {"VX_LAY_THICK_MAP_FILE", "Layer number vs. line width mapping file '%s' does not exist or is not accessible\n",
     "Error opening user specified line width mapping file (%s)\n"},
    {"VX_LAY_LFONT_MAP_FILE", "Layer number vs. line font mapping file '%s' does not exist or is not accessible\n",
     "Error opening user specified line font mapping file (%s)\n"},
};

std::array<int, NX_MAP_LAYERS>& layer_table(Nx_mapping_tables& t, int kind) {
  return kind == NX_LAYER_TABLE_LAYERS ? t.layer_map : kind == NX_LAYER_TABLE_WIDTHS ? t.layer_width_map
                                                                                     : t.layer_font_map;
}

bool& layer_table_flag(Nx_mapping_tables& t, int kind) {
  return kind == NX_LAYER_TABLE_LAYERS ? t.layer_map_read : kind == NX_LAYER_TABLE_WIDTHS ? t.width_map_read
                                                                                         : t.font_map_read;
}

void start_layer_table(Nx_mapping_tables& t, int kind) {
  auto& table = layer_table(t, kind);
  for (int i = 0; i < NX_MAP_LAYERS; ++i) table[static_cast<std::size_t>(i)] = kind == NX_LAYER_TABLE_LAYERS ? i : -1;
}

void list_layer_table(const Nx_mapping_tables& t, int kind) {
  if (kind == NX_LAYER_TABLE_LAYERS) {
    log_error("<INFO> - Layer to layer mappings :-\n");
    for (int i = 0; i < NX_MAP_LAYERS; ++i)
      if (t.layer_map[static_cast<std::size_t>(i)] != i)
        log_error("<INFO> - Layer '%d' maps to layer '%d'\n", i, t.layer_map[static_cast<std::size_t>(i)]);
  } else if (kind == NX_LAYER_TABLE_WIDTHS) {
    log_info("<INFO> - Layer width mappings :-\n");
    for (int i = 0; i < NX_MAP_LAYERS; ++i)
      if (t.layer_width_map[static_cast<std::size_t>(i)] != -1)
        log_info("<INFO> - Layer '%d' maps to width '%s'\n", i, width_word(t.layer_width_map[static_cast<std::size_t>(i)]));
  } else {
    log_info("<INFO> - Layer linefont mappings :-\n");
    for (int i = 0; i < NX_MAP_LAYERS; ++i)
      if (t.layer_font_map[static_cast<std::size_t>(i)] != -1)
        log_info("<INFO> - Layer '%d' maps to linefont '%d'\n", i, t.layer_font_map[static_cast<std::size_t>(i)]);
  }
}

int read_layer_table_of(int kind, Nx_mapping_tables& t) {
  const char* name = os_getenv(layer_texts[kind].variable);
  start_layer_table(t, kind);
  layer_table_flag(t, kind) = false;
  if (!name) return -1;
  return read_layer_table_file(name, kind, t);
}

}  // namespace

void clear_mapping_tables(Nx_mapping_tables& tables) {
  tables = Nx_mapping_tables{};
  for (int kind = 0; kind < 3; ++kind) start_layer_table(tables, kind);
}

const char* width_word(int width) {
  switch (width) {
    case 0: return "Normal";
    case 1: return "Thick";
    case 2: return "Thin";
    default: return "Original";
  }
}

int read_layer_table_file(const char* file_name, int kind, Nx_mapping_tables& t) {
  if (kind < 0 || kind > 2) return -1;
  start_layer_table(t, kind);
  layer_table_flag(t, kind) = false;
  Map_file f;
  const int open = open_map_file(file_name, f);
  if (open == MAP_NOT_ACCESSIBLE) {
    log_error(layer_texts[kind].not_accessible, f.name);
    return -1;
  }
  if (open == MAP_NOT_OPENED) {
    log_screen(layer_texts[kind].not_opened, f.name);
    log_error(layer_texts[kind].not_opened, f.name);
    return -1;
  }
  auto& table = layer_table(t, kind);
  std::string line;
  std::vector<std::string> fields;
  while (next_line(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (!split_fields(f, line, fields) || fields.size() < 2) continue;
    int from = 0, to = 0;
    if (!leading_int(fields[0], from) || !leading_int(fields[1], to)) continue;
    if (from < 0 || from > 256) continue;
    if (kind == NX_LAYER_TABLE_LAYERS && (to < 0 || to > 256)) continue;
    table[static_cast<std::size_t>(from)] = to;
  }
  layer_table_flag(t, kind) = true;
  if (nx_write.debug) list_layer_table(t, kind);
  return 0;
}

int read_layer_map(Nx_mapping_tables& tables) { return read_layer_table_of(NX_LAYER_TABLE_LAYERS, tables); }
int read_layer_width_map(Nx_mapping_tables& tables) { return read_layer_table_of(NX_LAYER_TABLE_WIDTHS, tables); }
int read_layer_font_map(Nx_mapping_tables& tables) { return read_layer_table_of(NX_LAYER_TABLE_FONTS, tables); }

int read_aspect_table(const char* file_name, Nx_mapping_tables& t) {
  t.aspect_table.clear();
  Map_file f;
  if (!open_or_report(file_name, f, log_info, "Fontid aspect ratio mapping file '%s' does not exist or is not accessible\n",
                      log_error, "Error opening attr mapping file '%s'\n"))
    return 0;
  std::string line;
  std::vector<std::string> fields;
  while (next_line(f, line)) {
    if (line.empty() || line[0] == '#' || line[0] == ' ') continue;
    if (!split_fields(f, line, fields) || fields.size() < 2) continue;
    int id = 0;
    double ratio = 0;
    if (!leading_int(fields[0], id) || !field_real(fields[1], ratio)) continue;
    t.aspect_table.emplace_back(id, ratio);
  }
  if (nx_write.debug) {
    log_debug("<INFO> - Fontid => Aspect mappings :-\n");
    for (const auto& [id, ratio] : t.aspect_table)
      log_debug("<INFO> - Fontid '%d' maps to aspect ratio '%f'\n", id, ratio);
  }
  return static_cast<int>(t.aspect_table.size());
}

int read_valid_attr_list(const char* file_name, Nx_mapping_tables& t) {
  t.valid_attr_list.clear();
  t.valid_attrs_read = false;
  Map_file f;
  if (!open_or_report(file_name, f, log_info, "Attr file '%s' does not exist or is not accessible\n", log_error,
                      "Error opening attr file '%s'\n"))
    return -1;
  std::string line;
  std::vector<std::string> fields;
  while (next_line(f, line)) {
    if (!line.empty() && line[0] == '$') break;
    if (line.empty() || line[0] == ' ' || line[0] == '*') continue;
    if (!split_fields(f, line, fields) || fields.empty()) continue;
    std::string type = fields.size() > 1 ? fields[1] : "";
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    t.valid_attr_list.push_back(fields[0]);
    if (nx_write.debug) log_debug("<ATTR> - '%s' (%s) added to valid attr list\n", fields[0].c_str(), type.c_str());
  }
  if (t.valid_attr_list.empty()) return -1;
  t.valid_attrs_read = true;
  return 0;
}

int read_attr_map(const char* file_name, Nx_attr_map& map) {
  map = Nx_attr_map{};
  Map_file f;
  if (!open_or_report(file_name, f, log_error, "Attr mapping file '%s' does not exist or is not accessible\n",
                      log_error, "Error opening attr mapping file '%s'\n"))
    return -1;
  std::string line;
  std::vector<std::string> fields;
  while (next_line(f, line)) {
    if (line.empty() || line[0] == '*' || line[0] == ' ') continue;
    if (!split_fields(f, line, fields) || fields.empty()) continue;
    int max_len = 0, is_date = 0;
    if (fields.size() > 2 && !leading_int(fields[2], max_len)) max_len = 0;
    if (fields.size() > 3 && !leading_int(fields[3], is_date)) is_date = 0;
    map.from.push_back(fields[0]);
    map.to.push_back(fields.size() > 1 ? fields[1] : "");
    map.max_len.push_back(max_len);
    map.is_date.push_back(is_date);
    if (nx_write.debug) {
      log_debug("<ATTR> - attr '%s' mapped to '%s', max_len = %d", map.from.back().c_str(), map.to.back().c_str(),
                max_len);
      log_continue(is_date ? ", is DATE format\n" : "\n");
    }
  }
  if (map.from.empty()) return -1;
  if (nx_write.debug)
    for (std::size_t i = 0; i < map.from.size(); ++i)
      log_debug("<ATTR> - attr mapped '%s' to '%s', max_len = %d\n", map.from[i].c_str(), map.to[i].c_str(),
                map.max_len[i]);
  return 0;
}

int check_attr_name(const Nx_mapping_tables& t, const char* name) {
  if (!name) return 0;
  for (const std::string& n : t.valid_attr_list)
    if (n == name) {
      if (nx_write.debug) log_debug("<ATTR> - attrname '%s' is valid\n", name);
      return 1;
    }
  return 0;
}

int find_attr_mapping(const Nx_attr_map& map, const char* name, std::string& target) {
  if (!name) return -1;
  for (std::size_t i = 0; i < map.from.size(); ++i)
    if (map.from[i] == name) {
      target = map.to[i];
      return target == "NO_TRANSLATE" ? -2 : 0;
    }
  return -1;
}

namespace {

// One font character map from its file: 0, or -1 with its message.
int read_font_char_map(const char* file_name, Nx_font_char_map& map) {
  Map_file f;
  if (!open_or_report(file_name, f, log_info, "Font char mapping file '%s' does not exist or is not accessible\n",
                      log_error, "Error opening Font char mapping file '%s'\n"))
    return -1;
  std::string line;
  std::vector<std::string> fields;
  while (next_line(f, line)) {
    if (line.empty() || line[0] == '*' || line[0] == ' ') continue;
    if (!split_fields(f, line, fields) || fields.size() < 2) continue;
    int from = 0, to = 0;
    if (!leading_int(fields[0], from) || !leading_int(fields[1], to)) continue;
    map.from.push_back(from);
    map.to.push_back(to);
    if (nx_write.debug)
      log_debug("<FONT> - char '%c'(%d) mapped to '%c' (%d)\n", static_cast<char>(from), from, static_cast<char>(to), to);
  }
  if (map.from.empty()) return -1;
  if (nx_write.debug) {
    log_debug("<FONT> - Char mappings applicable to font '%s'\n", map.font_name.c_str());
    for (std::size_t i = 0; i < map.from.size(); ++i)
      log_debug("<FONT> - char mapped '%d' to '%d'\n", map.from[i], map.to[i]);
  }
  return 0;
}

void map_characters(const Nx_font_char_map& map, int gco_id, int itext, int stxt, Gco_char_string* lines, int nlines) {
  for (int l = 0; lines && l < nlines; ++l)
    for (int c = 0; c < lines[l].nchars && lines[l].gco_chars; ++c) {
      int& code = lines[l].gco_chars[c];
      for (std::size_t k = 0; k < map.from.size(); ++k)
        if (map.from[k] == code) {
          if (nx_write.debug)
            log_debug("<FONT> - gco id %d, itext = %d, stxt = %d, nchar = %d ('%d' => '%d')\n", gco_id, itext, stxt, c,
                      code, map.to[k]);
          code = map.to[k];
          break;
        }
    }
}

}  // namespace

int read_font_char_maps(Nx_mapping_tables& t) {
  t.font_char_maps.clear();
  const char* num = os_getenv("VX_FONT_MAP_NUM");
  int count = num ? std::atoi(num) : 1;
  if (count <= 0) return 0;
  if (count > NX_FONT_CHAR_MAPS) count = NX_FONT_CHAR_MAPS;
  std::vector<Nx_font_char_map> maps;
  for (int k = 1; k <= count; ++k) {
    std::string name_var = "VX_FONT_MAP_NAME", file_var = "VX_FONT_CHAR_MAP_FILE";
    if (k > 1) {
      const std::string number = std::to_string(k);
      name_var += '_';
      name_var += number;
      file_var += '_';
      file_var += number;
    }
    const char* file = os_getenv(file_var.c_str());
    const char* name = os_getenv(name_var.c_str());
    if (!file) {
      log_info("Font char mapping file env '%s' not set\n", file_var.c_str());
      continue;
    }
    if (!name) {
      log_info("Font char mapping fontname env '%s' not set\n", name_var.c_str());
      continue;
    }
    Nx_font_char_map map;
    map.font_name = name;
    if (read_font_char_map(file, map) != 0) return -1;
    maps.push_back(std::move(map));
  }
  t.font_char_maps = std::move(maps);
  return 0;
}

int apply_font_char_maps(GCO_block_struct& block, const Nx_mapping_tables& t) {
  for (const Nx_font_char_map& map : t.font_char_maps) {
    const int font = std::atoi(map.font_name.c_str());
    for (int id = 0; id < block.num_ents; ++id) {
      HEntity_definition& s = block.gco_data[id];
      if (!s.header || !s.entity) continue;
      const int type = gco_dispatch_type(s.header->entity_type);
      if (type == GCO_TEXT) {
        Gco_char_block* text = static_cast<Gco_char_block*>(s.entity);
        if (text->font_id == font) map_characters(map, id, 0, 0, text->string, text->nlines);
      } else if (type == GCO_DIMENSION2) {
        DIMENSION2* d = static_cast<DIMENSION2*>(s.entity);
        for (int k = 0; k < d->ntext && d->text && d->text[k]; ++k)
          for (int j = 0; j < d->text[k]->nstxt && d->text[k]->stxt; ++j) {
            Gco_dim2_stxt* stxt = d->text[k]->stxt[j];
            if (stxt && stxt->params.font_id == font) map_characters(map, id, k, j, stxt->string, stxt->nline);
          }
      }
    }
  }
  return 0;
}

void keep_mapping_files() {
  static const char* const variables[] = {
      "VX_LAY_MAP_FILE",       "VX_LAY_THICK_MAP_FILE", "VX_LAY_LFONT_MAP_FILE",  "VX_FONTID_ASPECT_MAPFILE",
      "VXCDATAPROP",           "VXC_AUTOANN_ATTR_MAP",  "VXC_ATTR_MAP",           "VX_DWG_PREFIX_MAP_FILE",
      "VX_LAY_VIS_FILE",       "VX_PATTERN_MAP_FILE",   "VX_MIGRATE_PATT_MAP_FILE", "VX_FONT_CHAR_MAP_FILE"};
  for (const char* variable : variables)
    if (const char* file = os_getenv(variable)) os_output_keep(file, "mapping file");
  for (int k = 2; k <= NX_FONT_CHAR_MAPS; ++k) {
    const std::string variable = "VX_FONT_CHAR_MAP_FILE_" + std::to_string(k);
    if (const char* file = os_getenv(variable.c_str())) os_output_keep(file, "mapping file");
  }
}
