#pragma once
// The NX part file the write leg writes into: started from a seed part
// when one is named (option or environment) or as an empty part, its
// units, a display parameter and its modelling distance tolerance fixed,
// and left open as the work part.  The part's saves go to a temporary
// beside its file (os_output_stage); the file is replaced only when the
// writer settles the part once it is whole (settle_part_file), so a part
// that fails or a run that is interrupted leaves the old file as it was.
// A part file that is a file the run reads or its progress file is
// refused before anything is written, and so is one that the leg made
// already (until the leg's finish, discard_unsettled_parts): no part of a
// run replaces another.

#include <string>
#include <vector>

#include "nx/writer/services/drawing_prefix_ug.h"
#include "platform/nxopen/api/uf_types.h"

enum { NX_PART_PLAIN = 0, NX_PART_MASTER = 1, NX_PART_DRAWING = 2 };
enum { NX_UNITS_MM = 1, NX_UNITS_INCH = 2 };

// 0 with the part open as the work part, or -1 after the failure lines
// (nothing is left staged then).
int open_top_part(const char* part_name, int part_kind, int units_code, bool has_assembly, tag_t& part);

// The part's staged file renamed onto its name (keep) or removed (the old
// file stays): 0, or -1 after the failure lines when the rename failed.
// 0 for a part that is not staged.
int settle_part_file(const char* part_name, bool keep);
// How many part files the run has settled onto their names so far.
int settled_part_files();
// Every part still staged removed, each old file left as it was (the
// finish of the leg: parts that failed before they were settled); the
// leg's parts are forgotten.
void discard_unsettled_parts();

// Keeps (os_output_keep, "seed part") every seed part file the options
// and the environment name, as open_top_part finds it, so that no output
// of the run replaces one.
void keep_seed_parts();

// The name by which the part `holder` places the part file `component`
// (named as the run names files): an instance names its part file
// relative to the folder of the part that holds it, so a component in that
// folder is named from there; any other is named by its whole path.
std::string component_file_of(tag_t holder, const std::string& component);

// The file name of a part name: ".prt" appended unless it ends in ".prt".
std::string nx_part_file_name(const std::string& part_name);

// One drawing of a part with the id it gets for its drawing part.
struct Nx_drawing_id {
  tag_t tag = NULL_TAG;
  std::string name;
  int id = -1;
  std::string id_text;  // at most 11 characters
};

// The drawings of the part (NX type 62) in order, each given an id and an
// id text (the prefix text, or VX_AUX_DWG_PREFIX for the drawings it
// begins, followed by two digits): the status of the last NX call.  With a
// prefix map, each drawing's prefix text is the one its name maps to
// (map_drawing_prefix_ug).
int assign_drawing_ids(tag_t part, std::vector<Nx_drawing_id>& table, const std::string& prefix,
                       const std::vector<Dwg_prefix_entry>* prefix_map = nullptr);
// The drawings of the part in order for one drawing part holding them all:
// number -1 and the prefix as every id text.  The status of the last NX call.
int read_drawing_ids(tag_t part, std::vector<Nx_drawing_id>& table, const std::string& prefix);
// The ids and id texts of a table whose tags and names are filled.
void assign_ids_by_name(std::vector<Nx_drawing_id>& table, const std::string& prefix,
                        const std::vector<Dwg_prefix_entry>* prefix_map = nullptr);
// The smallest id of 1 or more that no entry holds.
int next_free_drawing_id(const std::vector<Nx_drawing_id>& table);
