// Lookup of the configuration file of the GCO-reading programs and the
// reading of its lines into an argument list.
#include "gco/file/cfile_lookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "runtime/options/config_lines.h"

namespace {

// Frees the first `count` texts and then the list itself, so a list that is only partly filled can
// be released by passing the number of texts made so far.
void free_args(char** list, int count) {
  for (int k = 0; k < count; ++k) gco_free(list[k]);
  gco_free(list);
}

// Splits one line into at most two arguments; comment lines begin with '*'.
void split_line(std::string line, std::vector<std::string>* args) {
  trim_config_line(&line);
  split_keyword_line(line, "*\r", args);
}

}  // namespace

std::string find_cfile(const char* name, const char* suffix) {
  return resolve_config_name(name, suffix, '/');
}

int read_cfile_args(const char* path, const char* suffix, int reserve, int* count, char*** list) {
  *count = 0;
  *list = nullptr;
  std::string file_path;
  if (path) file_path = find_cfile(path, suffix);
  // A given path that leads to no existing file is not an error: it ends in the same search as a
  // null path.
  if (file_path.empty()) file_path = search_config_places({"VX_CFILE"}, suffix, '/');
  if (file_path.empty()) return 0;

  std::FILE* file = std::fopen(file_path.c_str(), "r");
  if (!file) return 0;
  std::string line;
  long lines = 0;
  while (read_config_line(file, &line)) ++lines;
  // split_line yields at most two arguments, so two places a line always suffice: 5 lines and a
  // reserve of 3 give 13. Places that comment lines leave unused stay null behind the arguments.
  const long room = (reserve > 0 ? reserve : 0) + 2 * lines;
  char** args = static_cast<char**>(gco_calloc(static_cast<std::size_t>(room > 0 ? room : 1),
                                               sizeof(char*)));
  if (!args) {
    std::fclose(file);
    return 102;
  }
  // Rewinding also clears the end-of-file state left by the counting pass.
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    gco_free(args);
    std::fclose(file);
    return 103;
  }
  int made = 0;
  std::vector<std::string> parts;
  // The bound on k keeps the second pass within the places allocated, even if the file has grown
  // since it was counted.
  for (long k = 0; k < lines && read_config_line(file, &line); ++k) {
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
  // The outputs are set only from here on, so every error return leaves count 0 and a null list.
  std::fclose(file);
  *count = made;
  *list = args;
  return 0;
}
