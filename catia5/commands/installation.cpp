#include "catia5/commands/installation.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/caa/core/caa_system.h"

std::string env_text(const char* name) {
  const char* value = CATGetEnv(name);
  return value ? value : "";
}

// A file that can be opened for reading: a folder standing at the path is
// not one.
bool readable_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool is_nx_type(const std::string& type) { return type.rfind("UGNX ", 0) == 0; }

std::string nx_script_digits(const std::string& type) {
  auto at = [&](std::size_t i) { return i < type.size() ? type[i] : '\0'; };
  std::string digits(1, at(5));
  if (at(6) == '.') {
    digits += at(7);
  } else if (at(7) == '.') {
    digits += at(6);
    digits += type.size() > 8 ? type[8] : '0';
  } else {
    digits += '0';
  }
  return digits;
}

std::string nx_recipe_digits(const std::string& type) {
  auto at = [&](std::size_t i) { return i < type.size() ? type[i] : '\0'; };
  std::string digits(1, at(5));
  if (type.size() >= 8 && at(6) == '.' && at(7) != '0') {
    digits += at(7);
  } else if (type.size() > 8 && at(7) == '.') {
    digits += at(6);
    if (at(8) != '0') digits += at(8);
  }
  return digits;
}

const std::vector<std::string>& default_nx_types() {
  static const std::vector<std::string> types{"UGNX 3", "UGNX 4", "UGNX 5",   "UGNX 6",   "UGNX 7",
                                              "UGNX 7.5", "UGNX 8", "UGNX 8.5", "UGNX 9.0", "UGNX 10.0"};
  return types;
}

std::string catia5_level() {
  const char* level = CATGetGALevel();
  return level && *level ? std::string(level + 1) : std::string();
}

const char* folder_separator() { return CATGetOperatingSystem() == 1 ? "\\" : "/"; }
const char* script_extension() { return CATGetOperatingSystem() == 1 ? ".cmd" : ".sh"; }

std::string installation_path(const std::string& root, const char* folder, const std::string& name) {
  const std::string sep = folder_separator();
  std::string path = root;
  if (path.empty() || path.back() != sep[0]) path += sep;
  return path + folder + sep + name;
}

std::string installation_script(const std::string& name) {
  const std::string root = env_text("VX_INST");
  if (root.empty() || name.find_first_of("/\\") != std::string::npos) return "";
  return installation_path(root, "scripts", name + script_extension());
}

std::string legrun_script() { return installation_script("legrun"); }

bool read_piece(std::FILE* file, std::string* piece) {
  char buffer[512];
  if (!std::fgets(buffer, sizeof buffer, file)) return false;
  std::string text(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  *piece = text;
  return true;
}

bool legs_file_types(const char* variable, std::vector<Legs_line>* lines) {
  lines->clear();
  const std::string legs = env_text(variable);
  if (legs.empty()) return false;
  if (std::FILE* file = std::fopen(legs.c_str(), "r")) {
    for (std::string line; read_piece(file, &line);) {
      if (line.empty()) continue;
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos)
        lines->push_back({line, ""});
      else
        lines->push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    std::fclose(file);
  }
  return true;
}

std::size_t file_name_start(const std::string& path) {
  const std::size_t sep = path.rfind(folder_separator()[0]);
  return sep == std::string::npos ? 0 : sep + 1;
}

std::size_t extension_dot(const std::string& path) {
  const std::size_t start = file_name_start(path);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) return std::string::npos;
  return dot;
}

std::string progress_from_output(const std::string& name) {
  const std::size_t dot = extension_dot(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".log";
}
