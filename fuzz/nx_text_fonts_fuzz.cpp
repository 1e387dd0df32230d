// Fuzz target of the text font files of the NX writer: arbitrary bytes as a
// font mapping file or as a character width file, the first byte choosing
// which (mapping file in the mode of a CADDS, CATIA, NX or other source
// system, or width file).  Properties:
//   - mapping: at most 100 entries, each source 1 to 15 and each NX font 1
//     to 47 characters without blanks or upper-case letters, CADDS sources
//     digits of a font id up to 29; the entries printed as lines read back
//     as the same entries;
//   - widths: an accepted table holds finite numbers; printed in the width
//     file form it reads back with every printed row within the print's
//     rounding, every other row the printed default row, and prints again
//     to the same rows (but those printed as zeros, which read back as
//     zero rows).
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "nx/writer/services/write_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/platform/run_folder.h"

namespace {

[[noreturn]] void broken(const char* why, long a) {
  std::fprintf(stderr, "nx_text_fonts property broken: %s (%ld)\n", why, a);
  std::abort();
}

void write(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

void check_word(const std::string& w, std::size_t most, const char* what) {
  if (w.empty() || w.size() > most) broken(what, static_cast<long>(w.size()));
  for (char c : w) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isspace(u) || std::isupper(u)) broken(what, c);
  }
}

void mapping(int mode, const char* data, std::size_t size) {
  const std::string folder = run_folder("nx_text_fonts_fuzz");
  const std::string path = folder + "/fonts.map", again = folder + "/again.map";
  write(path, data, size);
  Text_font_entries first;
  if (read_text_font_map_file(path.c_str(), mode, first) != 0) broken("a written file did not open", mode);
  if (first.size() > static_cast<std::size_t>(TFONT_MAP_MOST)) broken("too many entries", static_cast<long>(first.size()));
  std::string lines;
  for (const auto& [source, target] : first) {
    check_word(source, TFONT_SOURCE_MOST, "a source");
    check_word(target, TFONT_TARGET_MOST, "an NX font");
    if (source[0] == '#') broken("a comment kept", 0);
    bool digits = true;
    for (char c : source) digits = digits && c >= '0' && c <= '9';
    if (mode == 0 && !digits) broken("a CADDS source with a non-digit", 0);
    if (digits && std::strtol(source.c_str(), nullptr, 10) > TFONT_CADDS_MOST) broken("a font id above 29", 0);
    lines += source + " " + target + "\n";
  }
  write(again, lines.data(), lines.size());
  Text_font_entries second;
  read_text_font_map_file(again.c_str(), mode, second);
  if (second != first) broken("printed entries read back differently", static_cast<long>(second.size()));
}

bool zero_row(const double (*t)[3], int c) { return t[c][0] == 0 && t[c][1] == 0 && t[c][2] == 0; }

void widths(const char* data, std::size_t size) {
  const std::string folder = run_folder("nx_text_fonts_fuzz");
  const std::string path = folder + "/fuzz.txt", printed_path = folder + "/printed.txt";
  write(path, data, size);
  double t1[256][3];
  if (!read_text_font_width_file(path.c_str(), t1)) return;
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(t1[c][k])) broken("a width that is not finite", c);
  const std::string text = format_text_font_widths(t1);
  write(printed_path, text.data(), text.size());
  double t2[256][3];
  if (!read_text_font_width_file(printed_path.c_str(), t2)) broken("a printed table did not read", 0);
  for (int c = 1; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) {
      const double expected = zero_row(t1, c) ? t2[0][k] : t1[c][k];
      if (std::fabs(t2[c][k] - expected) > 5e-7 + 1e-15 * std::fabs(expected)) broken("a row read back differs", c);
    }
  }
  const std::string again = format_text_font_widths(t2);
  std::size_t at = text.find('\n');  // the rows after the default row
  while (at != std::string::npos && at + 1 < text.size()) {
    const std::size_t end = text.find('\n', at + 1);
    const std::string row = text.substr(at + 1, end - at);
    // A row printed as zeros reads back as a zero row, which is not printed.
    const int code = std::atoi(row.c_str());
    if (code < 1 || code > 255) broken("a printed row without its code", code);
    if (!zero_row(t2, code) && again.find(row) == std::string::npos) broken("a printed row changed on a second print", code);
    at = end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 5;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  reset_run_state();
  reset_nx_write_state();
  progress_switches.screen_print = 0;
  static const int modes[] = {0, 1, 5, 7};
  if (kind < 4) mapping(modes[kind], bytes, size - 1);
  else widths(bytes, size - 1);
  return 0;
}
