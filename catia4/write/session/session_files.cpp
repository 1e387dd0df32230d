/*
 * Generates the IUA procedures that rebuild an assembly in a session by reading its models one
 * after another. The construction file is composed in memory: an opening, a read block for the
 * master model, the blocks of each top-level ditto and its nested dittos with their placements
 * multiplied down the tree, and an end. Each block calls the fixed procedure VXCSAD, which in turn
 * may call SOLIDE or UPDATE, so the generated argument lists and the fixed texts have to change
 * together. Files are written only after the whole walk has succeeded, the construction file last.
 */
#include "catia4/write/session/session_files.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "gco/records/structure.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "runtime/core/message_format.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"

namespace {

// Numbers the separator line behind each read block. write_iua_files sets it back to 1, so blocks
// written by a direct call go on from the last value.
int g_block_counter = 1;

std::string last_component(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot in a directory is no extension: "a.b/part" stays as it is, and "a/part.model" becomes
// "a/part".
std::string without_extension(const std::string& path) {
  const int dot = find_extension_dot(path.c_str());
  return dot < 0 ? path : path.substr(0, static_cast<std::size_t>(dot));
}

bool is_directory(const std::string& path) {
  Os_file_info info{};
  return !path.empty() && os_file_info(path.c_str(), &info) == OS_OK && info.is_directory == 1;
}

// Transforms are four rows of three: the rotation in entries 0 to 8 and the translation in 9 to
// 11. This one reads the master model in place.
const double identity_xmat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The rows written for an instance: a mirroring placement reads its
// sub-part model, which is the detail turned inside out through the
// origin, with the rotation that undoes the turn.
void instance_xmat(const double xmat[12], bool mirrored, double out[12]) {
  // The mirrored sub-part model holds the point p as -p, and -p times the negated rotation is
  // again p times the rotation. The translation moves the finished result and must keep its sign.
  for (int i = 0; i < 12; ++i) out[i] = mirrored && i < 9 ? -xmat[i] : xmat[i];
}

// The determinant of the rotation rows, expanded along the first. A value of 0 counts as not
// mirrored.
bool mirrored_rows(const double xmat[12]) {
  const double* m = xmat;
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  return det < 0;
}

// Null for any id that is not a ditto in use, -1 included, so the walks may pass member ids
// unchecked.
const DITTO* ditto_record(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[id];
  if (s.he_id < 0 || s.header == nullptr || s.entity == nullptr || s.header->entity_type != GCO_DITTO)
    return nullptr;
  return static_cast<const DITTO*>(s.entity);
}

const DETAIL* detail_record(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[id];
  if (s.header == nullptr || s.entity == nullptr || s.header->entity_type != GCO_DETAIL) return nullptr;
  return static_cast<const DETAIL*>(s.entity);
}

// One output of the session: opened through a temporary beside its name.
struct Session_output {
  // The destructor runs on every way out, which lets the writers below return early without a
  // cleanup of their own.
  Os_output_file file{nullptr, 0};
  ~Session_output() { os_output_discard(&file); }
};

// Names the stem of the session whichever of its files could not be written.
void cannot_open(const std::string& stem) {
  log_error(own_text, "Error: Unable to open IUA session procedure file\n");
  log_error("       %s\n", stem.c_str());
}

// Writes one fixed file whole: 0, or 1 when it cannot be written.
int write_fixed_file(const std::string& path, const char* text, const std::string& stem) {
  Session_output out;
  if (open_run_output(path.c_str(), &out.file) != OS_OK) {
    cannot_open(stem);
    return 1;
  }
  const std::size_t n = std::strlen(text);
  // A short write and a failed commit end alike, with the output discarded on return.
  if (std::fwrite(text, 1, n, out.file.file) != n || os_output_commit(&out.file) != OS_OK) {
    cannot_open(stem);
    return 1;
  }
  log_info("Created Session IUA : %s\n\n", path.c_str());
  return 0;
}

// The opening part of the session construction file.
void session_opening(std::string& out, bool update) {
  // `update` changes four things: the installation note, the word shown in the report, the
  // question asked and the value given to SOLID. The declarations here are the variables that the
  // read blocks and the closing panel refer to, so a name changed here must change there too.
  out +=
      "*\n"
      "* SESSION CONSTRUCTION FILE\n"
      "*\n"
      "* Installation:\n"
      "* o   Move SOLIDE.iuaproc VXCOUT.iuapanel VXCSAD.iuaproc UPDATE.iuaproc\n"
      "*     and this file to the IUA directory\n"
      "* o   Move the model files to a CATIA DSNAME\n"
      "* o   Type the file name (at most 8 characters) to run it\n";
  out += update ? "* o   Select if you wish to update the created soliides\n"
                : "* o   Select if you wish to create solides from volumes\n";
  out +=
      "*\n"
      " INTEGER SIZE\n"
      " INTEGER IMODE\n"
      " INTEGER IER\n"
      " INTEGER SOLID   INIT 0\n"
      " INTEGER NMODEL  INIT 0\n"
      " INTEGER NMODS   INIT 0\n"
      " INTEGER NMODF   INIT 0\n"
      " INTEGER NSOLC   INIT 0\n"
      " INTEGER NSOLF   INIT 0\n"
      " INTEGER JMMDLO\n"
      " REAL    XMAT(12)\n"
      " CHAR*8  MEMBER  INIT 'MODEL' FORMAT 8\n"
      " CHAR*8  VOLUME  FORMAT 8\n"
      " CHAR*44 DSNAME  FORMAT 44\n"
      " CHAR*8  DDNAME  FORMAT 8\n"
      " CHAR*80 TITLE   FORMAT 80\n"
      " CHAR*80 TMP2    FORMAT 80\n";
  // Both words are padded to the eight characters of the variable; the VXCOUT panel shows them in
  // its report.
  out += update ? " CHAR*8  SOLACT INIT 'updated ' FORMAT 8\n" : " CHAR*8  SOLACT INIT 'created ' FORMAT 8\n";
  out +=
      "*\n"
      " PROCEDURE\n"
      "*\n";
  out += update ? " LET TITLE = 'UPDATE SOLIDEs YES,NO ?'\n" : " LET TITLE = 'CREATE SOLIDEs YES,NO ?'\n";
  out += " MSGDIS TITLE\n";
  // An answer other than YES leaves SOLID at its initial 0, for which VXCSAD runs neither solid
  // procedure. The value 1 leads to SOLIDE and 2 to UPDATE, matching the one of the two files that
  // write_iua_files puts out.
  out += update ? " IF (KODE EQ YES) LET SOLID = 2\n" : " IF (KODE EQ YES) LET SOLID = 1\n";
  out +=
      "*\n"
      " LET TITLE = 'ENTER THE DSNAME OF THE MODELS'\n"
      " MSGDIS TITLE\n"
      " LET DSNAME = TEXT\n"
      " LOAD GIFDDN DSNAME, DDNAME, IER\n"
      " IF (IER NE 0) GOTO ERROR\n"
      " LOAD GIZINI IER\n"
      " IF (IER NE 0) GOTO ERROR\n"
      "*\n";
}

void session_end(std::string& out) {
  // The normal path jumps over the error part, while the error part falls through to FINISH, so
  // the report panel appears in both cases.
  out +=
      " GOTO FINISH\n"
      "*\n"
      " LABEL ERROR\n"
      " LOAD GILERR IER\n"
      " BEEP\n"
      " LET TITLE(64:72) = 'YES:END'\n"
      " MSGDIS TITLE\n"
      "*\n"
      " LABEL FINISH\n"
      " PANEL VXCOUT NMODEL, NMODS, NMODF, SOLACT, NSOLC, NSOLF\n"
      " END\n";
}

// The read blocks of one instance and its nested instances; `chain` holds
// the details being placed, so that a detail placing itself ends the walk.
int detail_reads(std::string& out, const char* model_path, GCO_block_struct& block, int detail_id,
                 const double xmat[12], double scale, Subpart_list& list, std::vector<int>& chain) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  // The rows are already composed from the top level down, so their sign tells whether the
  // instance is mirrored in the assembly, not merely in its own ditto. Two mirroring placements,
  // one inside the other, cancel out.
  const bool mirrored = mirrored_rows(xmat);
  std::string path;
  // The sub-part model is looked up by the cumulative scale with the mirroring as its sign: a
  // mirrored instance at scale 2 asks for -2.
  const int named = build_submodel_name(model_path, block, detail_id, mirrored ? -1 : 1,
                                        mirrored ? -scale : scale, path, list);
  // A detail that gets no name is passed over together with everything nested in it, and the walk
  // goes on.
  if (named != 0) {
    log_warning("Warn: Failed to build name for gco_id %d\n", detail_id);
    return 0;
  }
  const DETAIL* detail = detail_record(block, detail_id);
  if (detail == nullptr) {
    log_error(own_text, "Error copying detail to gco block\n");
    return -1;
  }
  // Counts whatever is not a ditto; members without a header or outside the block do not count.
  int others = 0;
  for (int k = 0; k < detail->num_ents; ++k) {
    const int member = detail->member_ids ? detail->member_ids[k] : -1;
    if (member >= 0 && member < block.num_ents && block.gco_data[member].header &&
        block.gco_data[member].header->entity_type != GCO_DITTO)
      ++others;
  }
  // A detail of nothing but dittos has no model of its own to read; its
  // nested instances are read all the same.
  const bool no_model = !path.empty() && others == 0 && !os_file_exists(path.c_str());
  // A model that should exist but does not stops the whole session file. The detail id serves as
  // the failure code, except for id 0, which would read as success and becomes -1.
  if (!no_model && (path.empty() || !os_file_exists(path.c_str()))) {
    log_warning("Warn: Detail submodel %s doesn't exist\n", path.c_str());
    return detail_id > 0 ? detail_id : -1;
  }
  const std::string name = last_component(path);
  // Finishes the table row that the caller began with the ditto, detail and scale columns.
  log_continue("%-51s |\n", name.c_str());
  chain.push_back(detail_id);
  for (int k = 0; k < detail->num_ents; ++k) {
    // A detail without a member list yields -1 here, which ditto_record refuses.
    const int member = detail->member_ids ? detail->member_ids[k] : -1;
    const DITTO* d = ditto_record(block, member);
    if (d == nullptr) continue;
    log_info("| %5d | %6d | %5g | ", member, d->detail_id, d->scale);
    int rc = 0;
    // Comparing with the details above only lets the same detail appear in several branches. A
    // cycle is a failure here and ends the session file, not just this branch.
    for (int placed : chain)
      if (placed == d->detail_id) rc = -1;
    if (rc != 0) {
      log_continue("%-51s |\n", "");
      log_error("Error - detail id %d placed within itself by ditto id %d - not added\n", d->detail_id, member);
    } else {
      // The nested placement is expressed in the assembly's frame before the call, and the scales
      // multiply: a ditto of scale 0.5 inside an instance of scale 2 is looked up at scale 1.
      double composed[12];
      compose_ditto_transform(xmat, d->transform, composed, scale);
      rc = detail_reads(out, model_path, block, d->detail_id, composed, scale * d->scale, list, chain);
    }
    // Each level adds its own model name to the messages on the way up, so the log shows the path
    // to the failing detail. The chain is popped here as well as after the loop.
    if (rc != 0) {
      log_error(own_text, "Error Creating Scaled Detail \n");
      log_error("Error: Adding %s to session file\n", name.c_str());
      chain.pop_back();
      return rc;
    }
  }
  chain.pop_back();
  int result = 0;
  const bool empty = detail->num_ents == 0;
  // With `tidy`, a detail without entities of its own gets no read block. `leaf_nodes` makes an
  // exception for a detail with no members at all; one that holds three dittos and nothing else is
  // still left out, because it is not empty.
  const bool left_out = no_model || (w.tidy && others == 0 && !(w.leaf_nodes && empty));
  if (left_out) {
    log_info("Info: %s doesn't contain any entities so not added\n", name.c_str());
  } else {
    // The block of an instance follows those of the instances nested in it. A failure at this
    // point leaves their text in `out`, so the caller has to drop the whole text, as
    // write_iua_files does.
    double rows[12];
    instance_xmat(xmat, mirrored, rows);
    int status = 0;
    write_session_model_read(out, false, path.c_str(), rows, status);
    if (status != 0) result = 1;
  }
  return result;
}

}  // namespace

// The index counts from the start of the whole name, not of its last component; -1 stands for a
// null name or no extension. "a/b.model" gives 3 and "a.b/c" gives -1.
int find_extension_dot(const char* name) {
  if (name == nullptr) return -1;
  const char* slash = std::strrchr(name, '/');
  const char* start = slash ? slash + 1 : name;
  const char* dot = std::strrchr(start, '.');
  return dot ? static_cast<int>(dot - name) : -1;
}

Session_names session_file_names(const char* model_path, const std::string& dsname) {
  Session_names names;
  const std::string model = model_path ? model_path : "";
  // The names have three sources. For the model "out/gearbox_left.model", no dsname gives the stem
  // "out/gearbox_left"; the existing directory "/iua" gives "/iua/gearbox_"; and any other dsname,
  // such as "/iua/job1", is itself the stem. An empty directory means the current one, otherwise
  // it ends in a slash so that file names can be appended directly.
  if (dsname.empty()) {
    names.stem = without_extension(model);
    const std::size_t slash = model.find_last_of('/');
    names.directory = slash == std::string::npos ? "" : model.substr(0, slash + 1);
  } else if (is_directory(dsname)) {
    std::string base = without_extension(last_component(model));
    // The construction file is run by typing its name, for which its own installation notes allow
    // at most eight characters.
    if (base.size() > 8) base.resize(8);
    names.directory = dsname;
    if (names.directory.back() != '/') names.directory += '/';
    names.stem = names.directory + base;
  } else {
    names.stem = dsname;
    const std::size_t slash = dsname.find_last_of('/');
    names.directory = slash == std::string::npos ? "" : dsname.substr(0, slash + 1);
  }
  return names;
}

void compose_ditto_transform(const double parent[12], const double ditto[12], double out[12],
                             double parent_scale) {
  // Points are row vectors, so the ditto's matrix stands on the left of the parent's. The last row
  // also takes the parent's scale and translation: a ditto at 3 along X, inside an unrotated
  // parent of scale 2 placed at 10, lands at 2 * 3 + 10 = 16. `out` must not be `parent` or
  // `ditto`, since both are still read while it is filled.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += ditto[i * 3 + k] * parent[k * 3 + j];
      out[i * 3 + j] = i == 3 ? parent_scale * sum + parent[9 + j] : sum;
    }
  if (run_settings.debug_level == 25)
    for (int i = 0; i < 4; ++i)
      log_debug("%6g %6g %6g   %6g %6g %6g   %6g %6g %6g\n", parent[i * 3], parent[i * 3 + 1], parent[i * 3 + 2],
                ditto[i * 3], ditto[i * 3 + 1], ditto[i * 3 + 2], out[i * 3], out[i * 3 + 1], out[i * 3 + 2]);
  // Brings the rotation rows back to unit length, as the scale travels separately and would
  // otherwise count twice. Dividing by positive lengths keeps the sign of the determinant, on
  // which mirrored_rows relies. A row of zeros is left alone to avoid a division by zero.
  for (int i = 0; i < 3; ++i) {
    const double length = std::sqrt(out[i * 3] * out[i * 3] + out[i * 3 + 1] * out[i * 3 + 1] +
                                    out[i * 3 + 2] * out[i * 3 + 2]);
    if (length > 0)
      for (int j = 0; j < 3; ++j) out[i * 3 + j] /= length;
  }
  if (run_settings.debug_level == 25)
    for (int i = 0; i < 4; ++i) log_debug("%16.13g %10.8g %10.8g\n", out[i * 3], out[i * 3 + 1], out[i * 3 + 2]);
}

// The title is written between apostrophes in the procedure, so an apostrophe would end it early.
// Control characters and bytes beyond printable ASCII are refused too; an empty title passes.
bool session_title_fits(const std::string& title) {
  for (const char c : title)
    if (c < ' ' || c > '~' || c == '\'') return false;
  return true;
}

// Only the last extension goes: "out/left.arm.model" gives "left.arm".
std::string session_model_title(const std::string& model_path) { return without_extension(last_component(model_path)); }

void write_session_model_read(std::string& out, bool first, const char* model_file, const double xmat[12],
                              int& status) {
  status = 0;
  const std::string name = model_file ? model_file : "";
  // The limit applies to the name as passed, directories included: 121 characters pass and 122
  // fail. Both checks come before the first append, so a refused model leaves `out` untouched.
  if (name.size() > 121) {
    log_error("Error: Model name is to long\n%s\n", name.c_str());
    status = -1;
    return;
  }
  const std::string title = session_model_title(name);
  if (!session_title_fits(title)) {
    log_error("Error: Model name cannot be read by the session file\n%s\n", title.c_str());
    status = -1;
    return;
  }
  append_format(out, " LET SIZE = %d\n", 0);
  // Mode 3 marks the first model. VXCSAD then keeps its number in JMMDLO, and after every read in
  // mode 1 it goes back to that model, so the first block of a file has to be the master's.
  append_format(out, " LET IMODE = %d\n", first ? 3 : 1);
  // The text before the title takes 14 characters and the closing apostrophe one, so a title of 57
  // ends exactly in column 72. A longer one moves to a continuation line, which starts with '%'.
  if (title.size() > 57) append_format(out, " LET TITLE = \n%% '%s'\n", title.c_str());
  else append_format(out, " LET TITLE = '%s'\n", title.c_str());
  for (int i = 0; i < 12; ++i)  // no "-0" in the file
    append_format(out, " LET XMAT(%d) = %-30.25f\n", i + 1, xmat[i] == 0 ? 0.0 : xmat[i]);
  // The thirteen arguments are matched by position with the PARAMETER lines of
  // vxcsad_procedure_text, so both must keep the same order.
  out += " EXEC VXCSAD XMAT, SIZE, IMODE, SOLID, DDNAME, TITLE, TMP2,\n";
  out += "%     JMMDLO, NMODEL, NMODS, NMODF, NSOLC, NSOLF\n";
  out += "\n";
  out += " IF (KODE EQ NO) STOP\n";
  out += "\n";
  append_format(out, "*--- %8d ----------------------------------------------------------\n", g_block_counter++);
  out += "\n";
}

int write_session_detail_reads(std::string& out, const char* model_path, GCO_block_struct& block, int detail_id,
                               const double xmat[12], double scale, Subpart_list& list) {
  // Every top-level instance starts with an empty chain, so `xmat` and `scale` must be those of a
  // placement in the master model.
  std::vector<int> chain;
  return detail_reads(out, model_path, block, detail_id, xmat, scale, list, chain);
}

std::vector<std::string> session_procedure_paths(const char* model_path) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  const Session_names names = session_file_names(model_path, w.session_dsname);
  // Lists the four files that write_iua_files produces for the same settings, without checking
  // that they exist. The names are spelled out in both functions and have to be kept in step.
  if (names.stem.empty()) return {};
  return {names.stem + ".iuaproc", names.directory + "VXCSAD.iuaproc", names.directory + "VXCOUT.iuapanel",
          names.directory + (w.solide != 0 ? "UPDATE.iuaproc" : "SOLIDE.iuaproc")};
}

int write_iua_files(const char* model_path, GCO_block_struct& block, Subpart_list& list, int& errors) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  const bool update = w.solide != 0;
  const Session_names names = session_file_names(model_path, w.session_dsname);
  // With neither a model path nor a dsname there is nothing to name the files by, and 2 sets this
  // apart from a file that cannot be written.
  if (names.stem.empty()) return 2;
  g_block_counter = 1;
  const std::string session_path = names.stem + ".iuaproc";
  std::string text;
  session_opening(text, update);
  log_info(own_text, "--------------------------------------------------------------------------------\n");
  log_info(own_text, "| Ditto | Detail | Scale | Model name                                          |\n");
  int status = 0;
  // The master's block must come first, because it is the one that sets JMMDLO for all the others.
  // A title that cannot be written ends the run before any ditto is looked at.
  write_session_model_read(text, true, model_path, identity_xmat, status);
  int result = status != 0 ? 1 : 0;
  const int cap = run_settings.max_nerr;
  for (int i = 0; i < block.num_ents && result == 0; ++i) {
    // A cap of 0 means no limit. Reaching the cap ends the loop without a failure, so the file is
    // still completed with the blocks gathered so far. `errors` is only read here.
    if (cap != 0 && errors >= cap) break;
    const HEntity_definition& s = block.gco_data[i];
    // Dittos inside details are not started from here; detail_reads finds them through their
    // parent.
    if (s.header == nullptr || s.header->usage != 'n') continue;
    const DITTO* d = ditto_record(block, i);
    if (d == nullptr) continue;
    log_info(own_text, "|-------+--------+-------+-----------------------------------------------------|\n");
    log_info("| %5d | %6d | %5g | ", i, d->detail_id, d->scale);
    // A top-level ditto is placed directly in the master, so its own transform and scale go in
    // uncomposed.
    result = write_session_detail_reads(text, model_path, block, d->detail_id, d->transform, d->scale, list);
    if (result != 0) {
      log_error(own_text, "Error creating scaled detail \n");
    }
  }
  log_info(own_text, "--------------------------------------------------------------------------------\n\n");
  // Up to here everything is in memory, so a failed walk leaves the files of an earlier session as
  // they were.
  if (result != 0) return result;
  session_end(text);
  // The procedures go out once the construction file is complete, so that
  // none of them is left behind a construction file that failed.
  if (write_fixed_file(names.directory + "VXCSAD.iuaproc", vxcsad_procedure_text(), names.stem) != 0) return 1;
  if (write_fixed_file(names.directory + "VXCOUT.iuapanel", vxcout_panel_text(), names.stem) != 0) return 1;
  if (update) {
    if (write_fixed_file(names.directory + "UPDATE.iuaproc", update_procedure_text(), names.stem) != 0) return 1;
  } else if (write_fixed_file(names.directory + "SOLIDE.iuaproc", solide_procedure_text(), names.stem) != 0) {
    return 1;
  }
  Session_output session;
  if (open_run_output(session_path.c_str(), &session.file) != OS_OK) {
    cannot_open(names.stem);
    return 1;
  }
  if (std::fwrite(text.data(), 1, text.size(), session.file.file) != text.size() ||
      os_output_commit(&session.file) != OS_OK) {
    cannot_open(names.stem);
    return 1;
  }
  log_info("Created Session IUA : %s\n\n", session_path.c_str());
  // The construction file is the one the user has to run, so its path goes to the screen as well
  // as to the log.
  log_screen("    Session IUA  : %s\n\n", session_path.c_str());
  return 0;
}

// Reads one model and counts it. NMODEL rises on every attempt, and NMODS or NMODF records the
// outcome, so the two add up to it. Positions 10 to 15 of the message are the six blanks between
// its parentheses. A failed read in mode 1 still goes back to the master before it ends. The solid
// counters are saved first because the message shows this model's share alone: going from 5 to 8
// is reported as 3.
const char* vxcsad_procedure_text() {
  return "*\n"
         "* RADD MODEL TO SESSION FILE\n"
         "*\n"
         "* Internal variables\n"
         "*\n"
         " INTEGER MNUM    INIT 1\n"
         " INTEGER LORG\n"
         " INTEGER SIZE(3)\n"
         " INTEGER JMDLO\n"
         " INTEGER LIDEN\n"
         " INTEGER IER\n"
         " LOGICAL LOCC    INIT TRUE\n"
         " LOGICAL DRAW    INIT FALSE\n"
         " LOGICAL IMAGE   INIT FALSE\n"
         " LOGICAL LIMAGE  INIT TRUE\n"
         " LOGICAL LAXIS   INIT FALSE\n"
         " REAL    PT(3)\n"
         " REAL    V1(3)\n"
         " REAL    V2(3)\n"
         " INTEGER IFIX    INIT 1\n"
         " INTEGER JELE\n"
         " INTEGER JAXS\n"
         " INTEGER NBLINT  INIT 1\n"
         " INTEGER NBLIN   INIT 1\n"
         " INTEGER OSOLC\n"
         " INTEGER OSOLF\n"
         " CHAR*8  METHOD  INIT 'FILE' FORMAT 8\n"
         " CHAR*70 CIDEN   FORMAT 70\n"
         " CHAR*8  MEMBER  INIT 'MODEL' FORMAT 8\n"
         " CHAR*8  VOLUME  FORMAT 8\n"
         " CHAR*44 DSNAME  FORMAT 44\n"
         "*\n"
         "* External parameters\n"
         "*\n"
         " PARAMETER XMAT(12)\n"
         " PARAMETER SIZE1\n"
         " PARAMETER IMODE\n"
         " PARAMETER SOLID   INIT 0\n"
         " PARAMETER DDNAME\n"
         " PARAMETER TITLE\n"
         " PARAMETER TMP2\n"
         " PARAMETER JMMDLO\n"
         " PARAMETER NMODEL\n"
         " PARAMETER NMODS\n"
         " PARAMETER NMODF\n"
         " PARAMETER NSOLC\n"
         " PARAMETER NSOLF\n"
         "*\n"
         " PROCEDURE\n"
         "*\n"
         " IF (IMODE EQ 1) LOAD GIBNBL NBLINT, NBLIN\n"
         " LET LORG = 88\n"
         " LET SIZE(1) = SIZE1\n"
         " LET SIZE(2) = SIZE1\n"
         " LET SIZE(3) = SIZE1\n"
         " LET TMP2 = 'READING (      ):-'\n"
         " LET TMP2(10:15) = NMODEL\n"
         " MSGDIS TMP2\n"
         " MSGDIS TITLE\n"
         " LOAD G7MREA METHOD, LORG, DDNAME, LOCC, SIZE, XMAT, DRAW, IMODE, IMAGE,\n"
         "%     JMDLO, LIDEN, CIDEN, IER\n"
         " IF (IMODE EQ 3) LET JMMDLO = JMDLO\n"
         " LET NMODEL = NMODEL + 1\n"
         " IF (IER EQ 0) GOTO READOK\n"
         "*\n"
         "* The model could not be read\n"
         "*\n"
         " LOAD GILERR IER\n"
         " BEEP\n"
         " IF (IMODE EQ 1) LOAD G7MSWA JMMDLO, IER\n"
         " LET TMP2 = TITLE // '-READ FAILED'\n"
         " LOAD GIBADD TMP2\n"
         " LET NMODF = NMODF + 1\n"
         " END\n"
         "*\n"
         " LABEL READOK\n"
         " LET OSOLC = NSOLC\n"
         " LET OSOLF = NSOLF\n"
         " IF (SOLID EQ 1) EXEC SOLIDE MNUM, NSOLC, NSOLF\n"
         " IF (SOLID EQ 2) EXEC UPDATE MNUM, NSOLC, NSOLF\n"
         " IF (IMODE EQ 1) LOAD G7MSWA JMMDLO, IER\n"
         " LET TMP2 = TITLE // '-READ'\n"
         " LOAD GIBADD TMP2\n"
         " IF (SOLID EQ 0) GOTO COUNTED\n"
         " IF (SOLID EQ 1) LET TMP2 = 'CREATED'\n"
         " IF (SOLID EQ 2) LET TMP2 = 'UPDATED'\n"
         " LET TMP2(10:15) = NSOLC - OSOLC\n"
         " LET TMP2(20:25) = NSOLF - OSOLF\n"
         " LOAD GIBADD TMP2\n"
         " LABEL COUNTED\n"
         " LET NMODS = NMODS + 1\n"
         " END\n";
}

// The names behind '$' are the six variables that session_end passes in its PANEL line; a value
// added to the report needs a change in both places.
const char* vxcout_panel_text() {
  return "*\n"
         "* SESSION REPORT PANEL\n"
         "*\n"
         " ATTRIBUTE\n"
         "  % TYPE(TEXT) COLOR(WHITE)\n"
         "  $ TYPE(OUTPUT) COLOR(YELLOW)\n"
         " BODY\n"
         "  %    SESSION CONSTRUCTION REPORT\n"
         "  %\n"
         "  %    Models read                  : $NMODEL\n"
         "  %    Models read successfully     : $NMODS\n"
         "  %    Models failed                : $NMODF\n"
         "  %    Solides $SOLACT  successfully : $NSOLC\n"
         "  %    Solides failed               : $NSOLF\n"
         " END\n";
}

// Two nested loops: NEXTWSP steps through the workspaces and NEXTVOL through the volumes of each,
// both until the step call returns a non-zero IER. After a successful conversion the solid takes
// over the visual attributes read from the volume, and the volume has its show attribute set to 0.
// A failed volume skips all that, is counted in NSOLF, and the loop goes on with the next one.
const char* solide_procedure_text() {
  return "*\n"
         "* CREATE SOLIDE's FROM VOLUMES\n"
         "*\n"
         " INTEGER MNUM\n"
         " INTEGER IWSP\n"
         " INTEGER ITYP\n"
         " INTEGER JELE\n"
         " INTEGER JSOL\n"
         " INTEGER IER\n"
         " INTEGER NBEDG   INIT 9\n"
         " INTEGER NBCUT(9) INIT 1,1,1,1,1,1,1,1,1\n"
         " INTEGER ISHO\n"
         " INTEGER IPIC\n"
         " INTEGER ICOL\n"
         " INTEGER IBLI\n"
         " INTEGER ITHK\n"
         " INTEGER ITXT\n"
         " LOGICAL INTER   INIT FALSE\n"
         " CHAR*70 CIDEN   FORMAT 70\n"
         " CHAR*80 TMP     FORMAT 80\n"
         " PARAMETER MNUM\n"
         " PARAMETER NSOLC\n"
         " PARAMETER NSOLF\n"
         "*\n"
         " PROCEDURE\n"
         " LOAD GICBRP MNUM, 2\n"
         " LET IWSP = 0\n"
         " LABEL NEXTWSP\n"
         " LOAD GISWSP MNUM, IWSP, ITYP, IER\n"
         " IF (IER NE 0) GOTO DONE\n"
         " IF (ITYP EQ 1) LOAD GICMAS MNUM\n"
         " IF (ITYP EQ 3) LOAD GICDET MNUM, IWSP\n"
         " IF (ITYP EQ 4) LOAD GICDET MNUM, IWSP\n"
         " LET JELE = 0\n"
         " LABEL NEXTVOL\n"
         " LOAD GISETL MNUM, 7, JELE, IER\n"
         " IF (IER NE 0) GOTO NEXTWSP\n"
         " LOAD GIRIDE JELE, CIDEN\n"
         " MSGDIS CIDEN\n"
         " LOAD GCWSVO JELE, NBEDG, NBCUT, JSOL, IER\n"
         " IF (IER NE 0) GOTO FAILED\n"
         " LET NSOLC = NSOLC + 1\n"
         " LET TMP = 'CREATED SOLIDE        SUCCESSFUL        FAILED'\n"
         " LET TMP(30:35) = NSOLC\n"
         " LET TMP(50:55) = NSOLF\n"
         " MSGDIS TMP\n"
         " LOAD GIRVIS JELE, ISHO, IPIC, ICOL, IBLI, ITHK, ITXT\n"
         " LOAD GICSHO JSOL, ISHO\n"
         " LOAD GICPIC JSOL, IPIC\n"
         " LOAD GICCOL JSOL, ICOL\n"
         " LOAD GICBLI JSOL, IBLI\n"
         " LOAD GICTHK JSOL, ITHK\n"
         " LOAD GICTXT JSOL, ITXT\n"
         " LOAD GISLIM JELE, IER\n"
         " LOAD GIRMNP JELE, IER\n"
         " LOAD GICSHO JELE, 0\n"
         " GOTO NEXTVOL\n"
         " LABEL FAILED\n"
         " LET NSOLF = NSOLF + 1\n"
         " LOAD GILERR IER\n"
         " BEEP\n"
         " IF (INTER) LET TMP = 'YES:CONT NO:END'\n"
         " IF (INTER) MSGDIS TMP\n"
         " IF (INTER AND KODE EQ NO) GOTO DONE\n"
         " GOTO NEXTVOL\n"
         " LABEL DONE\n"
         " LOAD GICMAS MNUM\n"
         " END\n";
}

// UPDWSP is a local routine run by EXEC, which returns when its workspace has no further solid.
// The main part skips workspaces of type 2 or lower and runs it on the others first, then once on
// the master, so details are updated before the model that places them. When the user chose the
// interactive way, answering NO passes over the solid shown. Every other solid is counted in NSOLC
// or NSOLF by the result of GBUEXE.
const char* update_procedure_text() {
  return "*\n"
         "* UPDATE SOLIDE's\n"
         "*\n"
         " INTEGER MNUM\n"
         " INTEGER IWSP\n"
         " INTEGER IMAS    INIT 0\n"
         " INTEGER ITYP\n"
         " INTEGER JELE\n"
         " INTEGER ISMART\n"
         " INTEGER IER\n"
         " LOGICAL INTER   INIT FALSE\n"
         " CHAR*70 CIDEN   FORMAT 70\n"
         " CHAR*80 TMP     FORMAT 80\n"
         " PARAMETER MNUM\n"
         " PARAMETER NSOLC\n"
         " PARAMETER NSOLF\n"
         "*\n"
         " PROCEDURE\n"
         " LET TMP = 'INTERACTIVE'\n"
         " MSGDIS TMP\n"
         " IF (KODE EQ YES) LET INTER = TRUE\n"
         " LET IWSP = 0\n"
         " LABEL NEXTWSP\n"
         " LOAD GISWSP MNUM, IWSP, ITYP, IER\n"
         " IF (IER NE 0) GOTO MASTER\n"
         " IF (ITYP EQ 1) LET IMAS = IWSP\n"
         " IF (ITYP LE 2) GOTO NEXTWSP\n"
         " LOAD GICDET MNUM, IWSP\n"
         " EXEC UPDWSP\n"
         " GOTO NEXTWSP\n"
         " LABEL MASTER\n"
         " LOAD GICMAS MNUM\n"
         " EXEC UPDWSP\n"
         " LOAD GICMAS MNUM\n"
         " END\n"
         "*\n"
         " LABEL UPDWSP\n"
         " LET JELE = 0\n"
         " LABEL NEXTSOL\n"
         " LOAD GISETL MNUM, 17, JELE, IER\n"
         " IF (IER NE 0) RETURN\n"
         " LOAD GIHIGH JELE\n"
         " LOAD GIRIDE JELE, CIDEN\n"
         " MSGDIS CIDEN\n"
         " IF (INTER AND KODE EQ NO) GOTO NEXTSOL\n"
         " LOAD GIRAIB JELE, ISMART\n"
         " IF (ISMART EQ 0) LOAD GICINB JELE, IER\n"
         " LOAD GBUEXE JELE, IER\n"
         " IF (IER EQ 0) LET NSOLC = NSOLC + 1\n"
         " IF (IER NE 0) LET NSOLF = NSOLF + 1\n"
         " LET TMP = 'UPDATED SOLIDE        SUCCESSFUL        FAILED'\n"
         " LET TMP(30:35) = NSOLC\n"
         " LET TMP(50:55) = NSOLF\n"
         " MSGDIS TMP\n"
         " GOTO NEXTSOL\n";
}
