// Assembly options, load-options files and undo marks.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

using O = UF_ASSEM_options_t;
struct Field {
  const char* name;
  int O::*member;
};
const Field field_list[16] = {
    {"load_options", &O::load_options},       {"parts_list", &O::parts_list},
    {"update", &O::update},                   {"emphasize", &O::emphasize},
    {"emphasize_color", &O::emphasize_color}, {"maintain_work_part", &O::maintain_work_part},
    {"load_latest", &O::load_latest},         {"load_components", &O::load_components},
    {"load_fully", &O::load_fully},           {"load_wave_data", &O::load_wave_data},
    {"load_substitution", &O::load_substitution}, {"use_partial_loading", &O::use_partial_loading},
    {"failure_action", &O::failure_action},   {"allow_interpart", &O::allow_interpart},
    {"load_wave_parents", &O::load_wave_parents}, {"apply_to_all_levels", &O::apply_to_all_levels}};

O starting_options() {
  O o{};
  o.load_components = 1;
  o.load_fully = 1;
  return o;
}

O& session_options() {
  static O options = starting_options();
  return options;
}

// The search directories of the last load-options file restored.
std::vector<std::string>& search_directories() {
  static std::vector<std::string> folders;
  return folders;
}

// The folder of a "search_directory" line: the rest of the line, without
// the blanks around it.
std::string rest_of_line(const std::string& line, std::size_t from) {
  const std::size_t first = line.find_first_not_of(" \t\r", from);
  if (first == std::string::npos) return "";
  const std::size_t last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

}  // namespace

void nx_assem_options_reset() {
  session_options() = starting_options();
  search_directories().clear();
}

int UF_ASSEM_ask_assem_options(UF_ASSEM_options_t* options) {
  if (int s = nx_enter("UF_ASSEM_ask_assem_options")) return s;
  if (!options) return UF_ERR_NULL_ARGUMENT;
  *options = session_options();
  return 0;
}

int UF_ASSEM_set_assem_options(const UF_ASSEM_options_t* options) {
  if (int s = nx_enter("UF_ASSEM_set_assem_options")) return s;
  if (!options) return UF_ERR_NULL_ARGUMENT;
  for (const Field& f : field_list)
    if (options->*f.member < 0 || options->*f.member > 255) return UF_ERR_BAD_VALUE;
  session_options() = *options;
  return 0;
}

int UF_ASSEM_restore_load_options(const char* file_name) {
  if (int s = nx_enter("UF_ASSEM_restore_load_options")) return s;
  if (!file_name) return UF_ERR_NULL_ARGUMENT;
  std::ifstream in(file_name);
  if (!in) return 1;
  UF_ASSEM_options_t read = session_options();
  std::vector<std::string> folders;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name, value, rest;
    if (!(words >> name) || name[0] == '#') continue;
    if (name == "search_directory") {
      const std::string folder = rest_of_line(line, line.find(name) + name.size());
      if (folder.empty() || folder == "/...") return 2;
      folders.push_back(folder);
      continue;
    }
    if (!(words >> value) || (words >> rest)) return 2;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (*end != '\0' || number < 0 || number > 255) return 2;
    const Field* f = field_list;
    while (f != field_list + 16 && name != f->name) ++f;
    if (f == field_list + 16) return 2;
    read.*(f->member) = static_cast<int>(number);
  }
  if (in.bad()) return 2;
  session_options() = read;
  search_directories() = std::move(folders);
  return 0;
}

int UF_ASSEM_ask_search_directories(int* count, char*** directories, logical** subdirectories) {
  if (int s = nx_enter("UF_ASSEM_ask_search_directories")) return s;
  if (!count || !directories || !subdirectories) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *directories = nullptr;
  *subdirectories = nullptr;
  const std::vector<std::string>& folders = search_directories();
  if (folders.empty()) return 0;
  const std::size_t n = folders.size();
  char** texts = static_cast<char**>(nx_hand_out(n * sizeof(char*)));
  logical* flags = static_cast<logical*>(nx_hand_out(n * sizeof(logical)));
  bool made = texts && flags;
  for (std::size_t k = 0; k < n && made; ++k) {
    const std::string& f = folders[k];
    const bool below = f.size() >= 4 && f.compare(f.size() - 4, 4, "/...") == 0;
    std::string folder = below ? f.substr(0, f.size() - 3) : f;
    if (folder.back() != '/') folder += '/';
    texts[k] = nx_hand_out_text(folder);
    flags[k] = below;
    if (!texts[k]) {
      UF_free_string_array(static_cast<int>(k), texts);
      texts = nullptr;
      made = false;
    }
  }
  if (!made) {
    if (texts) UF_free(texts);
    UF_free(flags);
    return UF_ERR_BAD_VALUE;
  }
  *count = static_cast<int>(n);
  *directories = texts;
  *subdirectories = flags;
  return 0;
}
