#pragma once
// The naming rules of the import panel: the program of each input type
// (its leg), the leg's script, the type's recipe for legrun and the
// extension its chooser filters by, and the output named after the output
// type.  Texts are UTF-8.

#include <string>

// "re100_cv5" for "UGNX 10.0", "ze90_cv5" for "UGNX 9.0", "di85_cv5" for
// "UGNX 8.5", "ug<script digits>_cv5" for another NX type, "jt_cv5" for
// "JT" and "PLMXML", "gcv_cv5" for "gcv"; empty for another type.
std::string import_leg_name(const std::string& type);
// The leg's script name: the leg, "r" and the CATIA V5 level
// ("re100_cv5r20"; "r20" for a type without a leg).
std::string import_leg_script_name(const std::string& type);
// "UnigraphicsNX<recipe digits>_CATIA5<level>", "JT_CV5<level>",
// "Viewer_CATIA5<level>", or the level alone.
std::string import_recipe_name(const std::string& type);
// "prt", "jt", "plmxml", "gcv", or empty.
std::string import_input_extension(const std::string& type);
// The name with its file name's extension replaced by "." and the output
// type (appended when the file name has none).
std::string import_output_name(const std::string& name, const std::string& output_type);
