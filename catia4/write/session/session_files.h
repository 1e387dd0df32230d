#pragma once
// The session construction file and the IUA procedures beside it: the
// texts that rebuild an assembly inside CATIA from the master model and
// the sub-part models of its dittos.  Four procedures are fixed (the model
// read, the report panel, and the solide creation or update); the session
// construction file asks for the DSNAME, starts a session and reads the
// master model and then every sub-part model at its place.  Each file is
// written whole or not at all.
#include <cstdio>
#include <string>
#include <vector>

#include "catia4/write/session/subpart_models.h"
#include "gco/model/gco_block.h"

// Where the files of one session go: the session construction file's stem
// (its name without ".iuaproc") and the folder of the four fixed files
// (with its trailing '/', empty for the current folder).
struct Session_names {
  std::string stem;
  std::string directory;
};

// The names for a model output name and the session DSNAME (empty when
// none was given): without a DSNAME the output name without its extension
// and the output's folder; with a DSNAME that is a folder that folder and
// the model's base name cut to 8 characters inside it; with another
// DSNAME the DSNAME itself and its folder.
Session_names session_file_names(const char* model_path, const std::string& dsname);

// The index of the '.' that starts the extension of the last component of
// a path, -1 when it has none.
int find_extension_dot(const char* name);

// The paths of the procedure files write_iua_files writes for a model
// output name (the session construction file first); empty when no name
// can be made.
std::vector<std::string> session_procedure_paths(const char* model_path);

// All five files for the block's dittos: 0; 1 when a file cannot be
// opened; 2 when a name cannot be made; or the failure of a detail
// instance (no file is then written).  The
// ditto walk stops when `errors` reaches the error cap.
int write_iua_files(const char* model_path, GCO_block_struct& block, Subpart_list& list, int& errors);

// True when a model's title can stand between the quotes of a statement
// of the procedures: printable ASCII without a quote.
bool session_title_fits(const std::string& title);

// The title a model is read under in the session construction file: its
// base name without the extension.
std::string session_model_title(const std::string& model_path);

// One read block of the session construction file into `out`; `status`
// becomes -1 (and nothing is written) for a model name longer than 121
// characters, or whose title does not fit (session_title_fits).
void write_session_model_read(std::string& out, bool first, const char* model_file, const double xmat[12],
                              int& status);

// The read blocks of one detail instance placed by `xmat` at the
// cumulative scale, after those of its nested instances: 0, 1 when a
// block's name is too long, or a failure.
int write_session_detail_reads(std::string& out, const char* model_path, GCO_block_struct& block, int detail_id,
                               const double xmat[12], double scale, Subpart_list& list);

// The placement of a nested ditto within its parent's: rows 1 to 3 the
// ditto's rows through the parent's rotation, made of unit length, row 4
// the ditto's translation scaled by the parent's (cumulative) scale and
// turned through the parent's rotation, plus the parent's translation.
// The sub-part model read at the result is the detail at the cumulative
// scale, so the rows carry rotation and mirroring alone.
void compose_ditto_transform(const double parent[12], const double ditto[12], double out[12],
                             double parent_scale = 1);

// The fixed texts of the four procedures (the solide procedure in its
// create or update form).
const char* vxcsad_procedure_text();
const char* vxcout_panel_text();
const char* solide_procedure_text();
const char* update_procedure_text();
