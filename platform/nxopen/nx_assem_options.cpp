// Assembly options, load-options files and undo marks.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/nxopen/nx_state.h"
#include "platform/nxopen/uf_assem.h"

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

}  // namespace

void nx_assem_options_reset() { session_options() = starting_options(); }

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
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name, value, rest;
    if (!(words >> name) || name[0] == '#') continue;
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
  return 0;
}
