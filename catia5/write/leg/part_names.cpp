#include "catia5/write/leg/part_names.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia5/helper_library/lookups.h"
#include "catia5/options/write_args.h"
#include "platform/os/os_file.h"
#include "runtime/core/search_paths.h"

namespace {

constexpr int arg_output_type = 31;

// The output's directory (with its separator), base name and extension.
struct Output_parts {
  std::string directory, base, extension;
  bool has_extension = false;
};

Output_parts split_output(const char* output_name) {
  Output_parts out;
  if (!output_name || !*output_name) return out;
  std::vector<char> path(output_name, output_name + std::strlen(output_name) + 1);
  char *directory = nullptr, *base = nullptr, *extension = nullptr;
  split_file_path(path.data(), &directory, &base, &extension);
  // The separator the split cut at (a '\\' path keeps its directory on a
  // system whose own separator is '/').
  if (directory) out.directory = std::string(directory) + output_name[std::strlen(directory)];
  out.base = base ? base : "";
  out.has_extension = extension != nullptr;
  out.extension = extension ? extension : "";
  return out;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string name_in(const std::string& directory, const Output_parts& parts, const std::string& type) {
  std::string name = directory;
  if (type == "model") {
    for (const char c : parts.base) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else {
    name += parts.base;
  }
  if (parts.has_extension && parts.extension == type) return name + "." + parts.extension;
  const std::string kind = lower(parts.extension);
  if (parts.has_extension && kind != "catpart" && kind != "catshape" && kind != "cgr" && kind != "model" &&
      kind != "iges")
    name += "." + parts.extension;
  if (!type.empty()) name += "." + type;
  return name;
}

}  // namespace

std::string catia5_output_type(const catia5_write_args& options) {
  const char* type = options.get_write_arg_char(arg_output_type);
  return type && *type ? type : "CATPart";
}

bool is_3dxml_type(const std::string& type) { return lower(type) == "3dxml"; }

std::string output_base_name(const char* output_name) { return split_output(output_name).base; }

std::string part_file_name(const char* output_name, const std::string& output_type, const char* given_part_name) {
  const Output_parts parts = split_output(output_name);
  const std::string name = name_in(parts.directory, parts, output_type);
  const char* common = std::getenv("VX_CATIA5_COMMON_DIR");
  if (!common) common = std::getenv("VX_CATIAV5_COMMON_DIR");
  if (!given_part_name || !common || !*common) return name;
  std::string directory = common;
  const char separator = VXC_get_directory_separator();
  if (directory.back() != '/' && directory.back() != '\\') directory += separator;
  const std::string shared = name_in(directory, parts, output_type);
  return os_file_exists(name.c_str()) ? name : shared;
}

std::string cgr_name_of_output(const char* output_name) {
  const Output_parts parts = split_output(output_name);
  return parts.directory + parts.base + ".cgr";
}

std::string part_cgr_file_name(const char* output_name) {
  const std::string first = cgr_name_of_output(output_name);
  const std::string stem = first.substr(0, first.size() - 4);
  std::string name = first;
  if (std::getenv("VX_CATIA5_UNIQUE_CGR")) return name;
  for (int n = 1; os_file_exists(name.c_str()); ++n) name = stem + "." + std::to_string(n) + ".cgr";
  return name;
}


Catia5_root_names product_root_names(const char* output_name, bool as_3dxml) {
  Catia5_root_names names;
  const std::string output = output_name ? output_name : "";
  names.base_name = output_base_name(output.c_str());
  std::string stem = output;
  const std::size_t file_start = static_cast<std::size_t>(VXC_find_directory_separator(stem.c_str()) + 1);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot >= file_start) {
    const std::string kind = lower(stem.substr(dot + 1));
    for (const char* dropped : {"catpart", "catproduct", "catshape", "model", "cgr", "3dxml"})
      if (kind == dropped) stem.resize(dot);
  }
  for (std::size_t k = file_start; k < stem.size(); ++k)
    if (stem[k] == '.') stem[k] = '_';
  names.stem = stem;
  names.product_file = stem + (as_3dxml ? ".3dxml" : ".CATProduct");
  names.part_file = stem + ".CATPart";
  std::string model = stem;
  for (std::size_t k = file_start; k < model.size(); ++k)
    model[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(model[k])));
  names.model_file = model + ".model";
  return names;
}
