// Fuzz target of the CATIA V5 programs' configuration-file reader: the
// bytes as the file, the first byte choosing the keyword form or the form
// that replaces a program's whole argument list.  Properties: the file is
// read (status 0) and named back; a line gives at most two arguments (one
// in the one-per-line forms, behind the program name in the replacing
// form); no argument holds a line end, is empty or starts with a blank (but
// where a NUL byte cuts a text short); in the keyword form an argument with
// a blank is in double quotes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia5/helper_library/subprocess.h"
#include "catia5/utilities/config_file.h"
#include "fuzz/scratch_file.h"

namespace {

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "catia5 cfile property broken: %s (%d)\n", why, a);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool replacing = (data[0] & 1) != 0;
  ++data;
  --size;
  static const std::string path = fuzz_scratch_path("catia5_cfile", "");
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  long lines = 0;
  for (size_t k = 0; k < size; ++k)
    if (data[k] == '\n') ++lines;
  if (size > 0 && data[size - 1] != '\n') ++lines;
  const bool has_nul = std::memchr(data, 0, size) != nullptr;
  std::string first_line(reinterpret_cast<const char*>(data),
                         std::find(data, data + size, static_cast<uint8_t>('\n')) - data);
  while (first_line.size() > 1 && (first_line.back() == ' ' || first_line.back() == '\r')) first_line.pop_back();
  const bool one_per_line = replacing || first_line == "TYPE2" || first_line == "type2";

  std::string program = "cv5_gcv", keyword = "vx_cfile", given = path;
  char* own[] = {program.data(), keyword.data(), given.data(), nullptr};
  char* config = given.data();
  char mode[] = "ya";
  int count = -1;
  char** list = replacing ? own : nullptr;
  const int status = VXC_process_config_file(&config, mode, 0, &count, &list);
  std::remove(path.c_str());
  if (status != 0) broken("a readable file is refused", status);
  if (!config || path != config) broken("the file read is not named back", 0);
  std::free(config);
  const long limit = replacing ? lines + 1 : 2 * lines;
  if (count < 0 || count > limit) broken("argument count", count);
  if (count > 0 && !list) broken("no list for the arguments", count);
  if (replacing && count > 0 && program != list[0]) broken("the program name does not lead", 0);
  for (int k = 0; k < count; ++k) {
    if (!list[k]) broken("a missing argument", k);
    if (!*list[k] && !has_nul) broken("an empty argument", k);
    if (std::strchr(list[k], '\n')) broken("an argument holds a line end", k);
    const std::size_t n = std::strlen(list[k]);
    if (has_nul || (replacing && k == 0)) continue;
    if (list[k][0] == ' ') broken("an argument starts with a blank", k);
    if (!one_per_line && std::strchr(list[k], ' ') && (n < 2 || list[k][0] != '"' || list[k][n - 1] != '"'))
      broken("a keyword-form argument with a blank is not quoted", k);
  }
  VXC_free_argv(count, &list);
  return 0;
}
