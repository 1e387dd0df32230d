// The NX reader's searches of a listing file (see nx_listing_search.h).
#include "tests/support/nxopen/nx_listing_search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int find_listing_value(const char* path, const char* key, char value[396]) {
  std::FILE* in = std::fopen(path, "r");
  if (!in) return 0;
  char line[396];
  int found = 0;
  while (!found && std::fgets(line, sizeof line, in)) {
    const char* at = std::strstr(line, key);
    if (!at) continue;
    const std::size_t length = std::strlen(line);
    const char* start = at + std::strlen(key);
    if (start < line + length) ++start;  // one character after the key
    while (*start == ' ') ++start;
    const char* end = line + length - 1;  // before the line's last character
    const std::size_t n = end > start ? static_cast<std::size_t>(end - start) : 0;
    std::memcpy(value, start, n);
    value[n] = '\0';
    found = 1;
  }
  std::fclose(in);
  return found;
}

namespace {

double after_last_equals(const char* line) {
  const char* at = std::strrchr(line, '=');
  return at ? std::strtod(at + 1, nullptr) : 0;
}

}  // namespace

bool find_listing_point(const char* path, const char* keyword, double point[3]) {
  std::FILE* in = std::fopen(path, "r");
  if (!in) return false;
  char line[397];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, in)) {
    if (!std::strstr(line, keyword)) continue;
    point[0] = after_last_equals(line);
    for (int k = 1; k < 3; ++k) point[k] = std::fgets(line, sizeof line, in) ? after_last_equals(line) : 0;
    found = true;
  }
  std::fclose(in);
  return found;
}
