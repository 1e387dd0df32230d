#include "catia5/commands/export/export_naming.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/caa/core/caa_system.h"

namespace {

const char* env_or(const char* name, const char* fallback) {
  const char* value = CATGetEnv(name);
  return value ? value : fallback;
}

// The JT set: blank, line feed, carriage return, tab, `~!@#$%^&*()-+="\',
// ':;,./<>?|[]{}' and the plus-minus and acute accent signs.
const std::string& jt_set() {
  static const std::string set = std::string(" \n\r\t`~!@#$%^&*()-+=\"\\';:,./<>?|[]{}") + "\xC2\xB1\xC2\xB4";
  return set;
}

bool exists(const std::string& path, bool* is_folder) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return false;
  *is_folder = std::filesystem::is_directory(status);
  return true;
}

}  // namespace

std::string type_extension(const std::string& type) {
  if (is_nx_type(type)) return ".prt";
  if (type == "JT") return ".jt";
  if (type == "gcv") return ".gcv";
  return "";
}

std::string type_script_name(const std::string& type) {
  std::string suffix;
  if (is_nx_type(type))
    suffix = "_ug" + nx_script_digits(type);
  else if (type == "JT")
    suffix = "_jt";
  else if (type == "gcv")
    suffix = "_gcv";
  else if (type == "Creo View")
    suffix = "_pv";
  else
    suffix = "_" + type;
  return "cv5r" + catia5_level() + suffix;
}

std::string type_recipe_name(const std::string& type) {
  std::string suffix;
  if (is_nx_type(type))
    suffix = "_UnigraphicsNX" + nx_recipe_digits(type);
  else if (type == "JT")
    suffix = "_JT";
  else if (type == "gcv")
    suffix = "_Viewer";
  else if (type == "Creo View")
    suffix = "_ProductView";
  return "CATIA5" + catia5_level() + suffix;
}

std::string sanitise_text(std::string text, const std::string& set, const std::string& with) {
  for (std::size_t i = 0; i < set.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(set[i]);
    if (lead >= 0xC0) length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string what = set.substr(i, length);
    i += length;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
      text.replace(at, what.size(), with);
  }
  return text;
}

std::string output_from_input(const std::string& input, const std::string& extension, const std::string& type,
                              bool sanitise) {
  const std::size_t dot = extension_dot(input);
  const std::size_t start = file_name_start(input);
  const std::size_t base_end = dot == std::string::npos ? input.size() : dot;
  std::string base = input.substr(start, base_end - start);
  if (sanitise) {
    if (type == "Creo View") {
      base = sanitise_text(base, env_or("VX_SANATIZE_CV_CHARS", " "), env_or("VX_SANATIZED_CV_CHAR", "_"));
    } else if (type == "JT") {
      const char* set = CATGetEnv("VX_SANATIZE_JT_CHARS");
      base = sanitise_text(base, set ? std::string(set) : jt_set(), env_or("VX_SANATIZED_JT_CHAR", "_"));
    } else if (is_nx_type(type)) {
      for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      base = sanitise_text(base, env_or("VX_SANATIZE_NX_CHARS", " "), env_or("VX_SANATIZED_NX_CHAR", "_"));
    }
  }
  return input.substr(0, start) + base + extension;
}

std::string apply_output_directory(const std::string& name) {
  const std::size_t start = file_name_start(name);
  const std::string own = start == 0 ? std::string() : name.substr(0, start - 1);
  const std::string file = name.substr(start);
  auto placed = [&](const std::string& folder) {
    return start == 0 && folder.empty() ? file : folder + folder_separator() + file;
  };
  const char* value = CATGetEnv("VX_CATIA5_TRANS_OUTDIR");
  if (!value || !*value) return placed(own);
  bool is_folder = false;
  if (exists(value, &is_folder)) return placed(is_folder ? std::string(value) : own);
  // No file stands there: the value names a variable holding the folder.
  const char* further = CATGetEnv(value);
  if (!further || !*further) return placed(own);
  if (exists(further, &is_folder) && !is_folder) return placed(own);
  return placed(further);
}
