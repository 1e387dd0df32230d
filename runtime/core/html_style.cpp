// The style of the HTML data report and the listing level.
#include "runtime/core/html_style.h"

#include <climits>
#include <cstring>

#include "platform/os/os_env.h"
#include "runtime/core/utilities.h"

void strip_quotes(char* text) {
  if (!text) return;
  const std::size_t n = std::strlen(text);
  if (n < 2 || text[0] != '"' || text[n - 1] != '"') return;
  std::memmove(text, text + 1, n - 2);
  text[n - 2] = '\0';
}

void strip_quotes(std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
}

bool get_html_css_style(std::string& style) {
  const char* value = os_getenv("VX_HTML_DATA_CSS_STYLE");
  if (!value) return false;
  std::string name(value);
  strip_quotes(name);
  char* text = read_file(name.c_str());
  if (!text) return false;
  // read_file gives an empty text for a file it cannot open.
  const bool found = *text != '\0';
  if (found) style = text;
  free_pointer(text);
  return found;
}

int listing_level_from_environment() {
  const char* value = os_getenv("LIST_ENTITIES");
  if (!value) return 0;
  if (*value == '\0') return 2;
  long long level = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    if (level < INT_MAX) level = level * 10 + (*p - '0');
  }
  return level > INT_MAX ? INT_MAX : static_cast<int>(level);
}
