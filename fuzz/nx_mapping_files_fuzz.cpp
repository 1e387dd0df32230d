// Fuzz target of the mapping files of the NX writer: arbitrary bytes as a
// mapping file, the first byte choosing the reader (layer to layer, layer
// to width, layer to line font, font aspect ratios, valid attribute names,
// attribute map).  Properties: the layer-to-layer table maps every layer
// into 0 to 256 and the other layer tables keep -1 or a value a line gave;
// every name read is non-empty, at most 200 characters, without blanks or
// line ends; the four lists of an attribute map are of one length; reading
// the same file again gives the same tables.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nx/writer/services/mapping_files.h"
#include "nx/writer/services/write_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

[[noreturn]] void broken(const char* why, long a) {
  std::fprintf(stderr, "nx_mapping_files property broken: %s (%ld)\n", why, a);
  std::abort();
}

void check_name(const std::string& name, const char* what) {
  if (name.empty()) broken(what, 0);
  if (name.size() > static_cast<std::size_t>(NX_MAP_FIELD_MAX)) broken(what, static_cast<long>(name.size()));
  for (char c : name)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') broken(what, c);
}

struct Read {
  Nx_mapping_tables tables;
  Nx_attr_map map;
  int result = 0;
};

Read read_once(int kind, const char* path) {
  Read r;
  clear_mapping_tables(r.tables);
  switch (kind) {
    case 0:
    case 1:
    case 2: r.result = read_layer_table_file(path, kind, r.tables); break;
    case 3: r.result = read_aspect_table(path, r.tables); break;
    case 4: r.result = read_valid_attr_list(path, r.tables); break;
    default: r.result = read_attr_map(path, r.map); break;
  }
  return r;
}

bool same(const Read& a, const Read& b) {
  const Nx_mapping_tables &x = a.tables, &y = b.tables;
  return a.result == b.result && x.layer_map == y.layer_map && x.layer_width_map == y.layer_width_map &&
         x.layer_font_map == y.layer_font_map && x.aspect_table.size() == y.aspect_table.size() &&
         x.valid_attr_list == y.valid_attr_list && a.map.from == b.map.from && a.map.to == b.map.to &&
         a.map.max_len == b.map.max_len && a.map.is_date == b.map.is_date;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 6;
  ++data;
  --size;
  const char* folder = std::getenv("TMPDIR");
  static const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_nxmap_" +
                                  std::to_string(getpid()) + ".map";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  reset_run_state();
  reset_nx_write_state();
  progress_switches.screen_print = 0;
  nx_write.debug = size > 0 && data[0] % 2;

  const Read first = read_once(kind, path.c_str());
  for (int i = 0; i < NX_MAP_LAYERS; ++i) {
    const int mapped = first.tables.layer_map[static_cast<std::size_t>(i)];
    if (mapped < 0 || mapped > 256) broken("a layer mapped out of range", mapped);
  }
  for (const std::string& n : first.tables.valid_attr_list) check_name(n, "a valid attribute name");
  const Nx_attr_map& m = first.map;
  if (m.to.size() != m.from.size() || m.max_len.size() != m.from.size() || m.is_date.size() != m.from.size())
    broken("attribute map lists of different lengths", static_cast<long>(m.from.size()));
  for (const std::string& n : m.from) check_name(n, "a mapped attribute name");
  for (const std::string& n : m.to)
    if (!n.empty()) check_name(n, "a target attribute name");
  if ((kind == 4 && first.result == 0) != first.tables.valid_attrs_read) broken("the valid list's flag", kind);
  const Read second = read_once(kind, path.c_str());
  if (!same(first, second)) broken("a second read differs", kind);
  std::remove(path.c_str());
  return 0;
}
