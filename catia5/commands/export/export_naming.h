#pragma once
// The naming rules of the export panel: what each export type's output,
// script and recipe are called, the sanitising of an output's base name,
// and the output folder (the names both commands share: installation.h).
// Texts are UTF-8.

#include <string>

#include "catia5/commands/installation.h"

// The output extension of a type of the fixed table (".prt", ".jt",
// ".gcv"; empty for "Creo View" and any other type).
std::string type_extension(const std::string& type);
// "cv5r<level>_jt", "cv5r<level>_ug100" ...; "CATIA5<level>_JT",
// "CATIA5<level>_UnigraphicsNX10" ...
std::string type_script_name(const std::string& type);
std::string type_recipe_name(const std::string& type);

// The output name of an input: the extension of its file name replaced by
// `extension` (cut when empty; appended when the file name has none) and,
// when `sanitise` is set, its base name sanitised by the type's rules.
std::string output_from_input(const std::string& input, const std::string& extension, const std::string& type,
                              bool sanitise);
// Every character of `set` (UTF-8 characters, in order) replaced in the
// text by `with`.
std::string sanitise_text(std::string text, const std::string& set, const std::string& with);
// The name moved to the folder VX_CATIA5_TRANS_OUTDIR names (directly, or
// through the variable it names when no file stands at its value).
std::string apply_output_directory(const std::string& name);
