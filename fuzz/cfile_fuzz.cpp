// Fuzz target of the configuration-file reader (vx_cfile): arbitrary bytes
// as the file, the first byte choosing how many free places the caller
// asks to keep after the arguments.  Properties: the file is read (result
// 0); each line gives at most two arguments, none holding a line end and
// none empty (but where a NUL byte in the file cuts a text short); the free
// places after them are there and empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "gco/file/cfile_lookup.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"

namespace {

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "cfile property broken: %s (%d)\n", why, a);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int reserve = data[0] % 8;
  ++data;
  --size;
  const char* folder = std::getenv("TMPDIR");
  static const std::string path = std::string(folder && *folder ? folder : "/tmp") +
                                  "/gcv_fuzz_cfile_" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  long lines = 0;
  for (size_t k = 0; k < size; ++k)
    if (data[k] == '\n') ++lines;
  if (size > 0 && data[size - 1] != '\n') ++lines;
  const bool has_nul = std::memchr(data, 0, size) != nullptr;

  reset_run_state();
  int count = -1;
  char** list = nullptr;
  const int result = read_cfile_args(path.c_str(), "ug", reserve, &count, &list);
  std::remove(path.c_str());
  if (result != 0) broken("a readable file is refused", result);
  if (count < 0 || count > 2 * lines) broken("argument count", count);
  if (count > 0 && !list) broken("no list for the arguments", count);
  for (int k = 0; k < count; ++k) {
    if (!list[k]) broken("a missing argument", k);
    if (!*list[k] && !has_nul) broken("an empty argument", k);
    if (std::strchr(list[k], '\n')) broken("an argument holds a line end", k);
  }
  for (int k = count; k < count + reserve && list; ++k)
    if (list[k]) broken("a free place after the arguments is not empty", k);
  if (list) {
    for (int k = 0; k < count; ++k) gco_free(list[k]);
    gco_free(list);
  }
  return 0;
}
