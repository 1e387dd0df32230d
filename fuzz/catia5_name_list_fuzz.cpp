// Fuzz target of the name list file of the CATIA V5 write (write option
// pmi_mod_log): the bytes are the file, read by read_name_list_file.
//
// Properties: the names are, in order, exactly those of the lines before
// the first empty line (a line ends at a line feed or the end of the file,
// keeps its first 999 characters, and a carriage return before its line
// feed belongs to the line end) that hold at least two ';': the text
// between the first two, up to a NUL byte (the names are C texts).  So
// every name is a piece of the file without line feeds and ';', never
// longer than the file; the count is
// 0 exactly when the list is null; and once the list is freed no block of
// the GCO allocator is left.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/utilities/detail_names.h"
#include "fuzz/scratch_file.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"

namespace {

[[noreturn]] void broken(const char* why, const std::string& detail) {
  std::fprintf(stderr, "catia5_name_list property broken: %s (%.200s)\n", why, detail.c_str());
  std::abort();
}

constexpr std::size_t LINE_KEPT = 999;

struct Expected {
  std::vector<std::string> names;
};

Expected expected_names(std::string_view file) {
  Expected out;
  std::size_t start = 0;
  while (start <= file.size()) {
    std::size_t end = file.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = file.size();
    std::string_view line = file.substr(start, end - start);
    if (line.size() > LINE_KEPT) line = line.substr(0, LINE_KEPT);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    const std::size_t a = line.find(';');
    const std::size_t b = a == std::string_view::npos ? a : line.find(';', a + 1);
    if (b != std::string_view::npos) {
      std::string_view name = line.substr(a + 1, b - a - 1);
      name = name.substr(0, name.find('\0'));
      out.names.emplace_back(name);
    }
    if (last) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch_path("catia5_name_list", ".txt");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) broken("the scratch list file cannot be written", path);
  if (size && std::fwrite(data, 1, size, file) != size) broken("the scratch list file cannot be written", path);
  std::fclose(file);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  reset_run_state();
  const long live_before = gco_alloc_live();
  {
    catia5_write_args options;
    if (!options.set_write_arg(52, path.c_str())) broken("the list file option is not a text slot", "52");
    const long live_with_options = gco_alloc_live();
    static char* untouched[1] = {nullptr};
    char** list = untouched;  // the reader must set it
    const int count = read_name_list_file(nullptr, options, &list);
    if (count < 0) broken("negative name count", std::to_string(count));
    if ((count == 0) != (list == nullptr)) broken("the count and the list disagree", std::to_string(count));

    const Expected expected = expected_names(bytes);
    if (static_cast<std::size_t>(count) != expected.names.size())
      broken("another number of names", std::to_string(count) + " for " + std::to_string(expected.names.size()));
    for (int i = 0; i < count; ++i) {
      const char* name = list[i];
      if (!name) broken("a null name", std::to_string(i));
      const std::string_view got(name);
      if (got != expected.names[static_cast<std::size_t>(i)])
        broken("a name that is not the text between the first two ';' of its line", std::string(got));
      if (got.size() > size) broken("a name longer than the file", std::string(got));
      if (got.find('\n') != std::string_view::npos || got.find(';') != std::string_view::npos)
        broken("a name holding a line end or ';'", std::string(got));
      if (bytes.find(got) == std::string_view::npos) broken("a name that is no piece of the file", std::string(got));
    }
    free_name_list(list, count);
    if (gco_alloc_live() != live_with_options) broken("the freed name list leaves blocks behind", "");

    // Without the option there is no list, and nothing is allocated.
    catia5_write_args bare;
    char** none = untouched;
    if (read_name_list_file(nullptr, bare, &none) != 0 || none != nullptr)
      broken("a list without the list file option", "");
  }
  if (gco_alloc_live() != live_before) broken("blocks left behind", "");
  std::remove(path.c_str());
  reset_run_state();
  return 0;
}
