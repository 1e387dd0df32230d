#pragma once
// File names of the detail documents of a CATIA V5 write: every GCO detail
// becomes a document of its own, named unique within the run, legal for the
// file system, reused for the same detail at the same scale and never the
// assembly's own file.  The caller owns the list of detail records
// (detail_records.h) and the name lists read here.
//
// Settings read: VX_DETAIL_MPARTNAME (a detail's part name replaces its
// tag), VX_CATIA5_CASE ("lower"/"LOWER", "upper"/"UPPER", else the case
// kept), VX_CATIA5_REPCHAR (the first character replaces refused ones when
// it is allowed itself, else '_'; empty: refused characters dropped),
// VX_CATIA5_OUTCHARS (only these of the allowed punctuation are kept); the
// write options use_ref_name, delete_part, detail_prefix, detail_postfix
// and pmi_mod_log; and the library's concat_assy switch below.

#include <cstdio>
#include <string>

#include "catia5/options/name_characters.h"  // clean_detail_name
#include "catia5/utilities/detail_records.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"

class catia5_write_args;

// The longest file-name part (after the last separator) of a detail file.
constexpr int DETAIL_FILE_NAME_LIMIT = 255;

// The library's naming switch, module-wide: 1 names the detail files after
// the assembly (the assembly path and '_' in front), 0 places them beside
// it.  Off until a word or the write driver sets it.
extern int library_concat_assy;
// Applies a word of the switch: "concat_assy", "CONCAT_ASSY" and
// "contained" switch it on; "no_concat_assy", "NO_CONCAT_ASSY",
// "uncontained" and "UNCONTAINED" off.  1 for one of these words, else 0.
int set_library_concat_assy(const char* word);

// Decides the name of detail gco_id of the block (its tag, its part name or
// its reference name) and its file name (into file_name), and records it in
// the list.  The document type is "CATPart", "CATProduct", "model", "cgr"
// ...; mirror 1 is logged as "no", anything else as "yes".  The record, or
// null.
Catia5_reference* set_detail_naming_attributes(const catia5_write_args& options, int source_kind,
                                            const CATUnicodeString& document_type, const char* assembly_path,
                                            GCO_block_struct* block, int gco_id, int mirror, double scale,
                                            int verbose, std::string& file_name, Catia5_reference** list);

// Names one detail.  naming_mode: 0 tag name, 1 or 2 reference name;
// naming_state: 0 first try, 1 with the GCO id added, -1 the id alone (no
// name).  The directory prefix stands in front of every name; prefix and
// suffix around the cleaned detail name.  The record of the detail (found
// again, or added), or, when no unique name could be made, the record that
// holds the name, after a warning; null only when a record cannot be made.
Catia5_reference* make_detail_file_name(int source_kind, int delete_part, int naming_mode,
                                     const char* document_type, std::string& file_name, const char* detail_name,
                                     const char* directory_prefix, const char* assembly_path,
                                     const char* name_prefix, const char* name_suffix, int gco_id,
                                     int naming_state, double scale, int longest, Catia5_reference** list);


// Reads the names of the list file of write option pmi_mod_log: lines up to
// the end or the first empty line, each line holding at least two ';' gives
// the text between the first two.  The count, and in *list the names
// (freed with free_name_list); 0 and null for no file or no names.
int read_name_list_file(std::FILE* progress, const catia5_write_args& options, char*** list);
void free_name_list(char** list, int count);

// Looks for the first ditto (from start -1: every top-level ditto of the
// block; else the ditto with that id) whose detail's file name is listed:
// the dittos among the detail's members are visited first, depth first.
// The record of that detail and the ditto's id in *index; null and -1.
Catia5_reference* find_listed_detail(Catia5_reference* list, GCO_block_struct* block, int start, int count,
                                  char** names, int* index);

// The position of the list name equal to the file-name part of path, or -1.
int find_name_in_list(int count, char** names, const char* path);
