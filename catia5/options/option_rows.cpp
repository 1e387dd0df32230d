#include "catia5/options/option_rows.h"

#include <cstring>

#include "runtime/core/progress.h"

namespace {
constexpr int piece_width = 53;
}

void print_multiline_opts(const char* name, const char* value) {
  if (!name) return;
  if (!value) {
    log_option("| %14s|                                                    |\n", name);
    return;
  }
  if (progress_switches.xml) {
    log_option("| %s | %s |\n", name, value);
    return;
  }
  const int length = static_cast<int>(std::strlen(value));
  const int pieces = (length + piece_width) / piece_width;
  for (int k = 0; k < pieces; ++k) {
    const char* piece = value + k * piece_width;
    if (k == 0)
      log_option("| %14s| %-53.53s |\n", name, piece);
    else
      log_option("|               | %-53.53s |\n", piece);
  }
}
