#pragma once
// The mapping files of the NX writer, named by environment variables and
// kept as tables for the whole write leg: layer to layer, layer to line
// width, layer to line font, aspect ratios per font id, character maps per
// font, the valid attribute names and two attribute name maps.  A missing
// or unreadable file is reported and the leg goes on without its table.
//
// Every file is read in whole lines; a field (name, number) longer than
// the longest NX attribute title (200 characters) refuses its line, which
// is named on the error channel ("Mapping file '%s' line %d refused -
// field longer than %d characters\n").

#include <array>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

constexpr int NX_MAP_LAYERS = 257;     // layers 0 to 256
constexpr int NX_MAP_FIELD_MAX = 200;  // longest field of a mapping line

constexpr int NX_FONT_CHAR_MAPS = 10;

struct Nx_font_char_map {
  std::string font_name;  // the font number as text
  std::vector<int> from, to;
};

struct Nx_attr_map {
  std::vector<std::string> from, to;
  std::vector<int> max_len, is_date;
};

struct Nx_mapping_tables {
  // A table is used by the dispatcher only while its flag is set.
  bool layer_map_read = false;
  bool width_map_read = false;
  bool font_map_read = false;
  std::array<int, NX_MAP_LAYERS> layer_map{};        // identity at start
  std::array<int, NX_MAP_LAYERS> layer_width_map{};  // -1: none
  std::array<int, NX_MAP_LAYERS> layer_font_map{};   // -1: none
  std::vector<std::pair<int, double>> aspect_table;  // font id, aspect ratio
  std::vector<Nx_font_char_map> font_char_maps;
  bool valid_attrs_read = false;
  std::vector<std::string> valid_attr_list;
  Nx_attr_map autoann_map;
  Nx_attr_map attr_map;
};

// Every table to its start value (identity, -1, empty).
void clear_mapping_tables(Nx_mapping_tables& tables);

// The layer tables from the files of VX_LAY_MAP_FILE, VX_LAY_THICK_MAP_FILE
// and VX_LAY_LFONT_MAP_FILE: 0, or -1 (the table not in force).
int read_layer_map(Nx_mapping_tables& tables);
int read_layer_width_map(Nx_mapping_tables& tables);
int read_layer_font_map(Nx_mapping_tables& tables);
// The same from a named file (the readers above pass their variable's).
int read_layer_table_file(const char* file_name, int kind, Nx_mapping_tables& tables);
enum { NX_LAYER_TABLE_LAYERS = 0, NX_LAYER_TABLE_WIDTHS = 1, NX_LAYER_TABLE_FONTS = 2 };

// The width's word in messages: "Normal", "Thick", "Thin" or "Original".
const char* width_word(int width);

// The aspect ratios of VX_FONTID_ASPECT_MAPFILE: the number of entries.
int read_aspect_table(const char* file_name, Nx_mapping_tables& tables);

// The font character maps of VX_FONT_MAP_NAME and VX_FONT_CHAR_MAP_FILE
// (map k from 2 on: "VX_FONT_MAP_NAME_%d", "VX_FONT_CHAR_MAP_FILE_%d"), up
// to VX_FONT_MAP_NUM (default 1, at most 10): 0, or -1 when a map's file
// fails (then no map is kept).
int read_font_char_maps(Nx_mapping_tables& tables);
// The maps applied in order to the characters of every TEXT and of every
// sub-text of every DIMENSION2 whose font id is the map's font number: 0.
int apply_font_char_maps(GCO_block_struct& block, const Nx_mapping_tables& tables);

// The valid attribute names of a file: 0 or -1.
int read_valid_attr_list(const char* file_name, Nx_mapping_tables& tables);
// An attribute map of a file: 0 or -1.
int read_attr_map(const char* file_name, Nx_attr_map& map);

// 1 when the name is in the valid-attribute list, else 0.
int check_attr_name(const Nx_mapping_tables& tables, const char* name);
// 0 with the target name, -2 when it is "NO_TRANSLATE" (target still
// given), -1 when the map is empty or holds no such name.
int find_attr_mapping(const Nx_attr_map& map, const char* name, std::string& target);

// Keeps (os_output_keep, "mapping file") every mapping file the write leg's
// environment names (layer, width, font, aspect, font character, attribute,
// drawing prefix, layer visibility and pattern maps), so that no output of
// the run replaces one.
void keep_mapping_files();
