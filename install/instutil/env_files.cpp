// The user's and the machine's environment files: their paths, the line of
// a variable in each, and the edit of a file's lines.
#include "install/instutil/env_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "install/files/replace_file.h"

namespace {

const char* user_file_name = "60-gcv.conf";

std::string test_root() {
  const char* root = std::getenv("GCV_INSTUTIL_TEST_ROOT");
  return root ? root : "";
}

std::string home_folder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return std::string();
}

// Makes the folders of a path that are missing, from the top down.
bool make_folders(const std::string& folder) {
  std::size_t at = 1;
  while (at <= folder.size()) {
    const std::size_t slash = folder.find('/', at);
    const std::string part = folder.substr(0, slash == std::string::npos ? folder.size() : slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool env_line_assigns(std::string_view line, std::string_view name) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  if (line.substr(i, 6) == "export" && i + 6 < line.size() &&
      (line[i + 6] == ' ' || line[i + 6] == '\t'))
    i = line.find_first_not_of(" \t", i + 6);
  if (i == std::string_view::npos || line.substr(i, name.size()) != name) return false;
  i = line.find_first_not_of(" \t", i + name.size());
  return i != std::string_view::npos && line[i] == '=';
}

bool env_line_continues(std::string_view line) {
  const std::size_t last = line.find_last_not_of(" \t\r");
  return last != std::string_view::npos && line[last] == '\\';
}

std::string env_file_path(Env_scope scope) {
  const std::string root = test_root();
  if (scope == Env_scope::machine) return root + "/etc/environment";
  std::string config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const std::string home = home_folder();
    if (home.empty()) return std::string();
    config = home + "/.config";
  }
  return root + config + "/environment.d/" + user_file_name;
}

bool env_name_valid(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && (i == 0 || c < '0' || c > '9')) return false;
  }
  return true;
}

std::string env_assignment(Env_scope scope, std::string_view name, std::string_view value) {
  if (value.empty() || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    return std::string();
  std::string line(name);
  line += "=\"";
  if (scope == Env_scope::machine) {
    if (value.find('#') != std::string_view::npos) return std::string();
    line += value;
    if (line.size() + 1 > ENV_MACHINE_LINE_MAX) return std::string();
  } else {
    for (char c : value) {
      if (c == '\\' || c == '"' || c == '`') line += '\\';
      else if (c == '$') line += '$';
      line += c;
    }
  }
  return line + "\"";
}

std::string env_edit(std::string_view text, std::string_view name, std::string_view line,
                     bool* changed) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::string out;
  bool placed = false;
  bool dropped = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!env_line_assigns(lines[i], name)) {
      out.append(lines[i]);
      out += '\n';
      continue;
    }
    while (env_line_continues(lines[i]) && i + 1 < lines.size()) ++i;
    dropped = true;
    if (!placed && !line.empty()) {
      out.append(line);
      out += '\n';
      placed = true;
    }
  }
  if (!placed && !line.empty()) {
    out.append(line);
    out += '\n';
    placed = true;
  }
  if (changed) *changed = placed || dropped;
  // A file without a final line end keeps it that way when nothing changed.
  if (!placed && !dropped) return std::string(text);
  return out;
}

int env_file_set(Env_scope scope, const std::string& name, const std::string& value) {
  if (!env_name_valid(name)) return -1;
  std::string line;
  if (!value.empty()) {
    line = env_assignment(scope, name, value);
    if (line.empty()) return -1;
  }
  const std::string path = env_file_path(scope);
  if (path.empty()) return -1;
  std::string text;
  const int read = read_existing_file(path, &text);
  if (read < 0) return -1;
  if (read == 0 && value.empty()) return 0;  // nothing to remove
  bool changed = false;
  const std::string edited = env_edit(text, name, line, &changed);
  if (!changed) return 0;
  if (scope == Env_scope::user && read == 0 && !make_folders(path.substr(0, path.rfind('/'))))
    return -1;
  return replace_file(path, edited) ? 0 : -1;
}
