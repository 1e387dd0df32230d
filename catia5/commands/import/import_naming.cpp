#include "catia5/commands/import/import_naming.h"

#include "catia5/commands/installation.h"

std::string import_leg_name(const std::string& type) {
  if (type == "UGNX 10.0") return "re100_cv5";
  if (type == "UGNX 9.0") return "ze90_cv5";
  if (type == "UGNX 8.5") return "di85_cv5";
  if (is_nx_type(type)) return std::string("ug").append(nx_script_digits(type)).append("_cv5");
  if (type == "JT" || type == "PLMXML") return "jt_cv5";
  if (type == "gcv") return "gcv_cv5";
  return "";
}

std::string import_leg_script_name(const std::string& type) { return import_leg_name(type) + "r" + catia5_level(); }

std::string import_recipe_name(const std::string& type) {
  const std::string level = catia5_level();
  if (is_nx_type(type)) return std::string("UnigraphicsNX").append(nx_recipe_digits(type)).append("_CATIA5").append(level);
  if (type == "JT" || type == "PLMXML") return std::string("JT_CV5").append(level);
  if (type == "gcv") return std::string("Viewer_CATIA5").append(level);
  return level;
}

std::string import_input_extension(const std::string& type) {
  if (is_nx_type(type)) return "prt";
  if (type == "JT") return "jt";
  if (type == "PLMXML") return "plmxml";
  if (type == "gcv") return "gcv";
  return "";
}

std::string import_output_name(const std::string& name, const std::string& output_type) {
  const std::string extension = std::string(".").append(output_type);
  const std::size_t dot = extension_dot(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}
