#pragma once
// The part step of the CATIA V5 write leg: the names of the part-level
// document it writes from a GCO block.
#include <string>

class catia5_write_args;

// The output type of the options: "CATPart" when none or empty.
std::string catia5_output_type(const catia5_write_args& options);
// Whether a type is "3dxml" in any case (a name's extension gives it as
// written).
bool is_3dxml_type(const std::string& type);

// The output name's base name: without its directory and extension.
std::string output_base_name(const char* output_name);

// The file name of a part document (no CGR output): the output's
// directory and base name (in capitals for type "model"), its extension
// unless it is one of the CATIA kinds, and the output type.  With a part
// name given by the caller and VX_CATIA5_COMMON_DIR (else
// VX_CATIAV5_COMMON_DIR) set, the same name in that directory is taken
// when the first does not exist.
std::string part_file_name(const char* output_name, const std::string& output_type, const char* given_part_name);
// The CGR file of the write entry: the output's directory and base name
// with ".cgr" (the output's own extension dropped).
std::string cgr_name_of_output(const char* output_name);
// The CGR file of a part: base.cgr, else base.1.cgr, base.2.cgr ... while
// such a file exists, unless VX_CATIA5_UNIQUE_CGR is set.
std::string part_cgr_file_name(const char* output_name);

// The documents at the root of an assembly written to an output name O.
struct Catia5_root_names {
  std::string base_name;     // O's last component without its last extension: the root's part number
  std::string stem;          // O without a CATIA kind's extension, its file part's dots as '_'
  std::string product_file;  // stem + ".CATProduct", or ".3dxml"
  std::string part_file;     // stem + ".CATPart": the root's own geometry
  std::string model_file;    // the stem's file part in capitals + ".model"
};
// The extensions dropped from O are CATPart, CATProduct, CATShape, model,
// cgr and 3dxml in any case; any other stays, its dot turned into '_'.
Catia5_root_names product_root_names(const char* output_name, bool as_3dxml);
