#pragma once
// The naming rules of the export panel: what each export type's output,
// script and recipe are called, the sanitising of an output's base name,
// the output folder and the progress name.  Texts are UTF-8.

#include <string>

// "UGNX 10.0" and the like.
bool is_nx_type(const std::string& type);
// The output extension of a type of the fixed table (".prt", ".jt",
// ".gcv"; empty for "Creo View" and any other type).
std::string type_extension(const std::string& type);
// The digits of an NX type in its script name ("UGNX 10.0": 100) and in
// its recipe name (10).
std::string nx_script_digits(const std::string& type);
std::string nx_recipe_digits(const std::string& type);
// The CATIA V5 level of the running layer ("20" of "B20"; empty under a
// fault).
std::string catia5_level();
// "cv5r<level>_jt", "cv5r<level>_ug100" ...; "CATIA5<level>_JT",
// "CATIA5<level>_UnigraphicsNX10" ...
std::string type_script_name(const std::string& type);
std::string type_recipe_name(const std::string& type);

// The value of an environment variable, or "" when it is not set.
std::string env_text(const char* name);
// Whether a file stands at the path and can be read.
bool readable_file(const std::string& path);

// The folder separator of the platform ("/", or "\\" under the Windows
// setting) and the scripts' extension (".sh", or ".cmd").
const char* folder_separator();
const char* script_extension();
// The installation's path of a file: root, a separator unless the root
// ends with one, the folder, the separator, the name.
std::string installation_path(const std::string& root, const char* folder, const std::string& name);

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
// The progress name of an output: its file name's extension replaced by
// ".log", or ".log" appended.
std::string progress_from_output(const std::string& name);
