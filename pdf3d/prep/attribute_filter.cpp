// The attribute filter file.
#include "pdf3d/prep/attribute_filter.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/os/os_file.h"
#include "runtime/core/progress.h"

namespace {

bool starts(const std::string& line, const char* keyword) {
  return line.compare(0, std::strlen(keyword), keyword) == 0;
}

// The decimal number at the first digit after `from`; 0 without one.
int number_after(const std::string& line, std::size_t from) {
  std::size_t i = from;
  while (i < line.size() && (line[i] < '0' || line[i] > '9')) ++i;
  long long value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

// One line, its line end included; true when it was an accepted entry.
bool read_entry(const std::string& line, Gco_attribute_filter& f) {
  static const char name_key[] = "EXCLUDE_ATTR_NAME ";
  if (starts(line, name_key)) {
    if (line.size() <= 18) return false;
    std::size_t at = 18;
    while (at < line.size() && (static_cast<unsigned char>(line[at]) < 33 || static_cast<unsigned char>(line[at]) > 126))
      ++at;
    if (at >= line.size()) return false;
    std::string name;
    for (std::size_t i = at; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c >= 32 && c <= 127) name += static_cast<char>(c);
    }
    log_debug("Attribute Filter Name [%s] added to filter\n", name.c_str());
    f.name_list.push_back(name);
    return true;
  }
  struct Number_key {
    const char* keyword;
    const char* message;
    int which;  // 0 the list, 1 the upper, 2 the lower bound
  };
  static const Number_key keys[] = {
      {"EXCLUDE_ASCII_CHAR ", "Attribute Filter char [%d] added to filter\n", 0},
      {"EXCLUDE_ASCII_ABOVE ", "Attribute Filter max char [%d] added to filter\n", 1},
      {"EXCLUDE_ASCII_BELOW ", "Attribute Filter min char [%d] added to filter\n", 2},
  };
  for (const Number_key& k : keys) {
    const std::size_t length = std::strlen(k.keyword);
    if (!starts(line, k.keyword)) continue;
    if (line.size() <= length) return false;
    const int value = number_after(line, length);
    if (value == 0) return false;
    log_debug(k.message, value);
    if (k.which == 0) f.char_list.push_back(value);
    else if (k.which == 1) f.max_char = value;
    else f.min_char = value;
    return true;
  }
  return false;
}

}  // namespace

int read_gco_attribute_filter_text(const std::string& text, Gco_attribute_filter& filter) {
  filter = Gco_attribute_filter{};
  bool accepted = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (read_entry(text.substr(at, end - at), filter)) accepted = true;
    at = end;
  }
  return accepted ? 1 : 0;
}

int create_gco_attribute_filter(const char* path, Gco_attribute_filter& filter) {
  filter = Gco_attribute_filter{};
  if (!path || !*path) return 0;
  Os_file_info info{};
  if (os_file_info(path, &info) != 0) return -1;
  std::ifstream in(path, std::ios::binary);
  if (!in) return -2;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read_gco_attribute_filter_text(text, filter);
}

int is_filtered_attribute(const char* name, const Gco_attribute_filter* filter) {
  if (!filter || !name) return 0;
  for (const std::string& listed : filter->name_list)
    if (listed == name) return 1;
  return 0;
}
