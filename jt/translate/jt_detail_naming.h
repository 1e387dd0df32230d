#pragma once
// External detail naming: a mapping file of "key;mapped name" lines that
// renames assembly nodes, the root node, part files and the expected
// output file of a JT run.  One table per run, made on the first request
// that names a file.

#include <string>

#include "gco/model/gco_block.h"
#include "jt/structure/generic_containers.h"
#include "platform/jt/jtk_export.h"

// Status of a naming table.
enum {
  NAMING_LOADED = 1,
  NAMING_NO_FILE = 2,
  NAMING_NOT_FOUND = 3,
  NAMING_NOT_READABLE = 4,
  NAMING_SOME_INVALID = 6,
  NAMING_NONE_VALID = 7,
};

struct ExternalDetailNaming {
  // Reads the file (null: no file) and reports its state on the progress
  // file and the screen; statuses 2, 3, 4 and 7 raise the run's error
  // count, 6 its warning count.
  explicit ExternalDetailNaming(const char* file);
  ExternalDetailNaming(const ExternalDetailNaming&) = delete;
  ExternalDetailNaming& operator=(const ExternalDetailNaming&) = delete;

  // Replaces the custom output root and 'Top' level name (top may be null).
  void setCustomRoot(const char* root, const char* top);

  Generic_CharChar_Hash table;
  int entries = 0;
  int status = NAMING_NO_FILE;
  int lines = 0;  // lines read
  int valid = 0;  // lines recorded
  int per_part = 0, full_shatter = 0;
  std::string file;
  std::string custom_root, top_name;
  bool has_root = false, has_top = false;
  // What the lookups answer, kept until the next call of the same kind.
  std::string joined, mapped, file_name;
};

// The run's table: the first call with a file name makes it from that
// file; every later call answers the same table whatever it is given;
// before that a null file name answers null.
ExternalDetailNaming* get_external_detail_naming(const char* file);
// Forgets the run's table (a new run in the same process).
void reset_external_detail_naming();

// The number of mappings; 0 means the table is not usable (also for null).
int naming_entry_count(const ExternalDetailNaming* naming);
// The mapped text of the name, or null; quiet but for a null name.
const char* lookup_external_detail_name(ExternalDetailNaming* naming, const char* name);
// The lookup of name + "." + extension; null when either is missing.
const char* join_name_extension(ExternalDetailNaming* naming, const char* name, const char* extension);
// The mapped text of the name with its report lines, or null (an error of
// the run).
const char* map_external_detail_name(ExternalDetailNaming* naming, const char* name);
const char* map_external_detail_name_ext(ExternalDetailNaming* naming, const char* name, const char* extension);
// The custom-mode JT file name of the name (a trailing ".jt" dropped and
// put back; "<top>/<name>.jt" in per-part mode unless flat), or null
// without a custom root, or in per-part mode without a 'Top' name.
const char* makeFileName(ExternalDetailNaming* naming, const char* name, int flat);

// Renames the root node, and the expected root output file, by the
// mapping of the DESIGN's MPARTNAME (with ext_detail_naming; not for a
// sub-part run); the root output path is the translation's
// (jt_translation().root_output_path).
void rename_root_node(GCO_block_struct* block, JtkAssembly* root);
