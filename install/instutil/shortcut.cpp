// Desktop entries for shortcuts.
#include "install/instutil/shortcut.h"

#include "install/files/replace_file.h"

namespace {

bool ends_with_folded(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool holds_line_end(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string shortcut_file_name(std::string_view link) {
  if (ends_with_folded(link, ".lnk"))
    return std::string(link.substr(0, link.size() - 4)) + ".desktop";
  if (link.size() >= 8 && link.substr(link.size() - 8) == ".desktop") return std::string(link);
  return std::string(link) + ".desktop";
}

std::string desktop_string(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ':
        out += first == std::string_view::npos || i < first || i > last ? "\\s" : " ";
        break;
      default: out += c;
    }
  }
  return out;
}

std::string desktop_exec(std::string_view program) {
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return desktop_string(quoted);
}

std::string desktop_entry(std::string_view name, std::string_view description,
                          std::string_view target) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + desktop_string(name) + "\n";
  if (!description.empty()) text += "Comment=" + desktop_string(description) + "\n";
  text += "Exec=" + desktop_exec(target) + "\n";
  return text;
}

int create_shortcut_file(const std::string& target, const std::string& link,
                         const std::string& description) {
  if (target.empty() || link.empty() || holds_line_end(target) || holds_line_end(link) ||
      description.find('\0') != std::string::npos)
    return -1;
  const std::string path = shortcut_file_name(link);
  const std::size_t slash = path.rfind('/');
  const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string name = base.substr(0, base.size() - 8);
  if (name.empty()) return -1;
  return replace_file(path, desktop_entry(name, description, target)) ? 0 : -1;
}
