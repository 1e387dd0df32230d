// Finding a configuration file and the shared forms of its lines.
#include "runtime/options/config_lines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/os_env.h"

namespace {

bool exists(const std::string& path, bool* is_directory) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  *is_directory = S_ISDIR(st.st_mode);
  return true;
}

}  // namespace

std::string resolve_config_name(const char* name, const char* mode, char separator) {
  if (!name) return std::string();
  std::string path = name;
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (!path.empty() && path.back() == separator) path.pop_back();
  bool is_directory = false;
  if (!exists(path, &is_directory)) return std::string();
  const std::string candidate =
      is_directory ? path + separator + "vx_cfile." + (mode ? mode : "") : path;
  return exists(candidate, &is_directory) ? candidate : std::string();
}

std::string search_config_places(std::initializer_list<const char*> variables, const char* mode,
                                 char separator) {
  for (const char* variable : variables) {
    std::string found = resolve_config_name(os_getenv(variable), mode, separator);
    if (!found.empty()) return found;
  }
  char cwd[513];
  if (::getcwd(cwd, sizeof cwd)) {
    std::string found = resolve_config_name(cwd, mode, separator);
    if (!found.empty()) return found;
  }
  return resolve_config_name(os_getenv("HOME"), mode, separator);
}

bool read_config_line(std::FILE* file, std::string* line) {
  line->clear();
  int c = 0;
  bool any = false;
  while ((c = std::getc(file)) != EOF) {
    any = true;
    if (c == '\n') return true;
    *line += static_cast<char>(c);
  }
  return any;
}

void trim_config_line(std::string* line) {
  while (line->size() > 1 && (line->back() == ' ' || line->back() == '\n' || line->back() == '\r'))
    line->pop_back();
}

void split_keyword_line(const std::string& line, const char* comment_marks,
                        std::vector<std::string>* args) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return;
  if (comment_marks && std::strchr(comment_marks, line[first]) && line[first] != '\0') return;
  const std::size_t word_end = line.find(' ', first);
  args->push_back(line.substr(first, word_end - first));
  if (word_end == std::string::npos) return;
  const std::size_t rest = line.find_first_not_of(' ', word_end);
  if (rest == std::string::npos) return;
  std::string value = line.substr(rest);
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (!quoted && value.find(' ') != std::string::npos) value = "\"" + value + "\"";
  args->push_back(std::move(value));
}
