// Lookup of the configuration file of the GCO-reading programs and the
// reading of its lines into an argument list.
#include "gco/file/cfile_lookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "gco/model/gco_alloc.h"

namespace {

bool path_exists(const std::string& path, bool* is_directory) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  *is_directory = S_ISDIR(st.st_mode);
  return true;
}

// Reads one whole line (without its line end); false at the end of the file.
bool read_line(std::FILE* file, std::string* line) {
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

void free_args(char** list, int count) {
  for (int k = 0; k < count; ++k) gco_free(list[k]);
  gco_free(list);
}

// Splits one line into at most two arguments.
void split_line(std::string line, std::vector<std::string>* args) {
  // Trailing blanks and line ends go; the first character always stays.
  while (line.size() > 1 && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos || line[first] == '\r' || line[first] == '*') return;
  const std::size_t word_end = line.find(' ', first);
  args->push_back(line.substr(first, word_end - first));
  if (word_end == std::string::npos) return;
  const std::size_t rest = line.find_first_not_of(' ', word_end);
  if (rest == std::string::npos) return;
  std::string value = line.substr(rest);
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (!quoted && value.find(' ') != std::string::npos) value = "\"" + value + "\"";
  args->push_back(value);
}

}  // namespace

std::string find_cfile(const char* name, const char* suffix) {
  if (!name) return std::string();
  std::string path = name;
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (!path.empty() && path.back() == '/') path.pop_back();
  bool is_directory = false;
  if (!path_exists(path, &is_directory)) return std::string();
  const std::string candidate =
      is_directory ? path + "/vx_cfile." + (suffix ? suffix : "") : path;
  return path_exists(candidate, &is_directory) ? candidate : std::string();
}

int read_cfile_args(const char* path, const char* suffix, int reserve, int* count, char*** list) {
  *count = 0;
  *list = nullptr;
  std::string file_path;
  if (path) file_path = find_cfile(path, suffix);
  if (file_path.empty()) file_path = find_cfile(std::getenv("VX_CFILE"), suffix);
  if (file_path.empty()) {
    char cwd[512];
    if (::getcwd(cwd, sizeof cwd)) file_path = find_cfile(cwd, suffix);
  }
  if (file_path.empty()) file_path = find_cfile(std::getenv("HOME"), suffix);
  if (file_path.empty()) return 0;

  std::FILE* file = std::fopen(file_path.c_str(), "r");
  if (!file) return 0;
  std::string line;
  long lines = 0;
  while (read_line(file, &line)) ++lines;
  const long room = (reserve > 0 ? reserve : 0) + 2 * lines;
  char** args = static_cast<char**>(gco_calloc(static_cast<std::size_t>(room > 0 ? room : 1),
                                               sizeof(char*)));
  if (!args) {
    std::fclose(file);
    return 102;
  }
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    gco_free(args);
    std::fclose(file);
    return 103;
  }
  int made = 0;
  std::vector<std::string> parts;
  for (long k = 0; k < lines && read_line(file, &line); ++k) {
    parts.clear();
    split_line(line, &parts);
    for (const std::string& part : parts) {
      args[made] = gco_strdup(part.c_str());
      if (!args[made]) {
        free_args(args, made);
        std::fclose(file);
        return 102;
      }
      ++made;
    }
  }
  std::fclose(file);
  *count = made;
  *list = args;
  return 0;
}
