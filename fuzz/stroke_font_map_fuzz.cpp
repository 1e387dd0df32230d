// Fuzz target of the stroke-font mapping file reader: arbitrary bytes as
// the file.  Properties: read twice, the same map and default font id;
// never more entries than lines; every from-name and to-name upper case,
// non-empty, without blanks and within the name limit, every file name
// within its limit; every font id a stroke-font id.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "pmi/stroke/tess/stroke_fonts.h"
#include "runtime/core/run_state.h"

namespace {

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "stroke_font_map property broken: %s (%d)\n", why, a);
  std::abort();
}

void check_name(const char* name, int limit, bool upper_case) {
  if (!name || !*name) broken("an empty name", 0);
  const int n = static_cast<int>(std::strlen(name));
  if (n > limit) broken("a name past its limit", n);
  for (const char* p = name; *p; ++p) {
    if (std::isspace(static_cast<unsigned char>(*p))) broken("a blank inside a name", *p);
    if (upper_case && std::islower(static_cast<unsigned char>(*p))) broken("a lower-case name", *p);
  }
}

bool same(const FontNameMap& a, const FontNameMap& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (std::strcmp(a.font_sys[i], b.font_sys[i]) || std::strcmp(a.font_map[i], b.font_map[i]) ||
        a.font_id[i] != b.font_id[i] || (!a.font_file[i]) != (!b.font_file[i]) ||
        (a.font_file[i] && std::strcmp(a.font_file[i], b.font_file[i])))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* folder = std::getenv("TMPDIR");
  static const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_stroke_map_" +
                                  std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  long lines = 0;
  for (size_t k = 0; k < size; ++k)
    if (data[k] == '\n') ++lines;
  if (size > 0 && data[size - 1] != '\n') ++lines;

  reset_run_state();
  FontNameMap first{}, second{};
  int id1 = 0, id2 = 0;
  const int r1 = read_font_map_file(path.c_str(), &first, &id1);
  const int r2 = read_font_map_file(path.c_str(), &second, &id2);
  std::remove(path.c_str());
  if (r1 != r2 || id1 != id2 || !same(first, second)) broken("read twice, read differently", r1);
  if (first.count > lines) broken("more entries than lines", first.count);
  for (int i = 0; i < first.count; ++i) {
    check_name(first.font_sys[i], FONT_NAME_MAX, true);
    check_name(first.font_map[i], FONT_NAME_MAX, true);
    if (first.font_file[i]) check_name(first.font_file[i], FONT_FILE_NAME_MAX, false);
    if (first.font_id[i] < STROKE_FONT_ENGLISH || first.font_id[i] > STROKE_FONT_KOREAN)
      broken("a font id that is no stroke font", first.font_id[i]);
  }
  free_font_name_map(&first);
  free_font_name_map(&second);
  return 0;
}
