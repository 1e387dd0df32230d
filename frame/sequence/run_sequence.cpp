// The run sequence of the translator programs.
#include "frame/sequence/run_sequence.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "runtime/core/banner.h"
#include "runtime/core/confirm.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_account.h"
#include "runtime/core/run_state.h"
#include "runtime/options/command_line.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_table.h"
#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "frame/sequence/program_arguments.h"

namespace {

constexpr int RUN_STATUS_TIMED_OUT = -1001;

struct Run {
  const Program_row& row;
  Program_legs& legs;
  std::vector<std::string> args;
  std::vector<char*> argv;  // over args, null-terminated
  std::string mask_file;
  std::string output;  // the output as the write step names it
  std::string script;  // the assembly script "assy_script" asks for, else empty
  bool fcp = false;
  int exit_code = EXIT_COMPLETED;

  int argc() const { return static_cast<int>(args.size()); }
  const char* arg(int i) const { return i < argc() ? args[i].c_str() : nullptr; }
  bool quiet() const { return run_settings.quiet != 0; }
  // The third file argument (a CATIA V4 title) of the programs that have one.
  std::string title() const { return row.labels[2] && arg(3) ? arg(3) : ""; }

  // The confirm line; false when it could not be written.
  bool confirm() const {
    if (row.confirm_form == Confirm_form::older) return write_confirm_file_older(confirm_number) == 0;
    return write_confirm_file(output.empty() ? arg(2) : output.c_str()) == 0;
  }
  void confirm_early() const {
    if (row.confirm_form == Confirm_form::older) {
      confirm_on_exit_older(argc(), argv.data());
    } else {
      confirm_on_exit(argc(), argv.data(), arg(2));
    }
  }
};

void rebuild_argv(Run& run) {
  run.argv.clear();
  for (std::string& a : run.args) run.argv.push_back(a.data());
  run.argv.push_back(nullptr);
}

bool parse(Run& run) {
  if (run.row.fcp_mode_name && runs_in_fcp_mode(run.arg(0))) {
    std::string fcp;
    if (!rebuild_fcp_arguments(run.args, fcp)) {
      std::printf("  FCP mode needs a CATIA V4 file whose name holds \".model\"\n");
      std::fflush(stdout);
      return false;
    }
    rebuild_argv(run);
    run.fcp = true;
    set_fcp_output_name(fcp);
  } else {
    set_fcp_output_name("");
  }
  const int result = run.row.prepared_arguments
                         ? prepare_program_arguments(run.row.program, run.argc(), run.argv.data(),
                                                     run.mask_file)
                         : parse_command_line(run.row.program, run.argc(), run.argv.data(),
                                              run.mask_file);
  return result == 0;
}

void banner(Run& run) {
  const Program_row& row = run.row;
  if (row.quiet_hides_banner && run.quiet()) return;
  std::vector<const char*> labels;
  std::vector<const char*> values;
  for (int i = 0; i < 3 && row.labels[i]; ++i) {
    const char* label = row.labels[i];
    const char* value = run.arg(i + 1);
    if (i == 1 && run.fcp) label = "FCP   File";
    if (i == 1 && row.assembly_script && run_settings.assy_script) {
      label = "Assembly Script File";
      value = run.script.c_str();
    }
    labels.push_back(label);
    values.push_back(value ? value : "");
  }
  print_banner(row.source, row.source_suffix, run.fcp ? "FCP" : row.target, row.target_suffix,
               PROGRAM_VERSION, static_cast<int>(labels.size()), labels.data(), values.data());
}

void masks_and_options(Run& run) {
  const Translator_program p = run.row.program;
  if (p == Translator_program::catia4_to_nx || p == Translator_program::catia4_to_gco) {
    set_entity_masks(run.mask_file, p);
  } else {
    reset_entity_masks(p);
    if (!run.mask_file.empty()) read_mask_file(run.mask_file, p);
  }
  print_option_table(p, run.mask_file);
}

bool pmi_requested() { return run_settings.pp_pmi || run_settings.stroke_pmi; }

void pmi_step(Run& run, GCO_block_struct& block) {
  if (!run.row.pmi_pass || !pmi_requested()) return;
  if (!run.legs.pmi_pass) {
    log_warning("PMI pre-processing or stroking was requested: it is not available in this build\n");
    return;
  }
  const bool linked = run.row.pmi_hides_linked && run_settings.nx_reader.pmi_read == 3;
  run_pmi_pass(block, linked, run.legs.pmi_pass);
}

// A file of the run: the input, or one that the run writes.
struct Run_file {
  const char* role;
  std::string name;
  bool written;
  bool confirm;
  bool output;
};

// The files of the run as the command line names them: the input, the
// mask file and the start model, the output (and the assembly script), the surface check file
// and the HTML data report, the progress file and the confirm files that
// the run or an early exit would append to.
std::vector<Run_file> run_files(const Run& run, bool accepted) {
  std::vector<Run_file> files;
  if (run.arg(1)) files.push_back({"input file", run.arg(1), false, false, false});
  if (!run.mask_file.empty()) files.push_back({"mask file", run.mask_file, false, false, false});
  const std::string& start_model = run_settings.catia4_writer.startpart;
  if (!start_model.empty()) files.push_back({"start model", start_model, false, false, false});
  if (!run.output.empty()) {
    const bool leg = run.row.write_kind != Write_kind::gco_file && run.legs.write;
    files.push_back({"output file", leg ? run.legs.write->output_file(run.output) : run.output, true, false, true});
  }
  if (!run.script.empty()) files.push_back({"output file", run.script, true, false, true});
  const std::string& check_file = run_settings.catia4_reader.surf_check_file;
  if (!check_file.empty()) files.push_back({"surface check file", check_file, true, false, false});
  if (!html_data_report_file.empty())
    files.push_back({"HTML data report", html_data_report_file, true, false, false});
  files.push_back({"progress file", progress_file_path, true, false, false});
  // The feature audit file, rewritten in place by the legs that keep it.
  if (const char* audit = os_getenv("VX_FEATURE_AUDIT_FILE"); audit && audit[0])
    files.push_back({"feature audit file", audit, true, false, false});
  const bool older = run.row.confirm_form == Confirm_form::older;
  const int numbers[] = {accepted ? confirm_number : 0,
                         early_confirm_number(run.argc(), run.argv.data(), older)};
  for (int n : numbers) {
    const std::string path = confirm_file_path(n);
    if (!path.empty() && (files.back().name != path || !files.back().confirm))
      files.push_back({"confirm file", path, true, true, false});
  }
  return files;
}

// The files of the current run, once its command line was taken.
std::vector<Run_file> files_of_run;

// Refuses a run that would write over its input or a file its read will
// read, or write two of its files into one: each such pair is named on the
// screen.  The outputs among
// themselves are the write step's own affair (an assembly script may be
// named as the output), and so are the confirm files.  True when refused;
// `confirm_involved` tells that a confirm file is one of them (no confirm
// line may then be written).
bool same_files_refused(const Run& run, bool accepted, bool& confirm_involved) {
  const std::vector<Run_file> files = run_files(run, accepted);
  bool refused = false;
  // The files the read will read besides the input (kept by the input
  // leg).
  for (const Run_file& b : files) {
    const char* name = nullptr;
    const char* role = nullptr;
    if (!b.written || !os_output_kept_as(b.name.c_str(), &name, &role)) continue;
    log_screen("Error - %s %s is the same file as the %s %s\n", b.role, b.name.c_str(), role, name);
    refused = true;
    if (b.confirm) confirm_involved = true;
  }
  for (std::size_t j = 1; j < files.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      const Run_file& a = files[i];
      const Run_file& b = files[j];
      if (!b.written || (a.confirm && b.confirm) || (a.output && b.output)) continue;
      if (!os_same_file(a.name.c_str(), b.name.c_str())) continue;
      log_screen("Error - %s %s is the same file as the %s %s\n", b.role, b.name.c_str(), a.role,
                 a.name.c_str());
      refused = true;
      if (a.confirm || b.confirm) confirm_involved = true;
    }
  }
  return refused;
}

// Nothing to write: the run status says why, exit code 4.
void nothing_written(Run& run, int status) {
  run_status = status;
  run.exit_code = EXIT_NOTHING_TO_WRITE;
}

void driver(Run& run, const std::string& input, int kind) {
  const Program_row& row = run.row;
  const bool read_section = !(row.quiet_hides_read_section && run.quiet());
  const bool write_section = !(row.quiet_hides_write_section && run.quiet());
  const bool script = row.assembly_script && run_settings.assy_script;
  const bool listing = !(row.quiet_hides_listing && run.quiet()) && !script && !run.fcp;

  GCO_block_struct block{nullptr, 0, 0, row.read_leg};
  const int errors_before = run_error_flag;
  const int error_lines_before = progress_error_lines();
  const int read = run.legs.read ? run.legs.read->read(input, kind, block) : -1;
  // An error the read records is a read error: the listing points to the
  // progress file and the confirm line reports read errors.  So is an
  // error line the read wrote without recording it.
  if ((run_error_flag != 0 && errors_before == 0) ||
      (progress_error_lines() > error_lines_before && run_read_error_flag == 0)) {
    if (errors_before == 0) run_error_flag = 0;
    set_read_error_flag();
  }
  const bool read_ok = read == 0;
  if (read_ok) pmi_step(run, block);
  if (read_section) end_read_leg_xml();
  if (run_settings.debug_level == 9) print_entity_mask(false);

  if (run.legs.read && run.legs.read->timed_out()) {
    log_error("Error - User specified time out has expired - %s read aborted\n", row.read_section);
    nothing_written(run, RUN_STATUS_TIMED_OUT);
    run.confirm();
    account_release_block();
    free_gco_block(&block);
    return;
  }

  int count = read_ok ? block.num_ents : -1;
  if (listing && (read_ok || row.list_failed_read)) list_gco_entities(block, count);
  const bool empty = !read_ok || count <= 0 || block.num_ents <= 0;

  // Read errors: the run status shows them in the confirm line.
  if (run_read_error_flag != 0 && run_status == 0) run_status = 1;
  if (empty) {
    print_entity_account();
    nothing_written(run, RUN_STATUS_NOTHING_WRITTEN);
    if (write_section && row.write_section_when_empty) {
      begin_write_leg_xml(row.write_section, PROGRAM_VERSION);
      end_write_leg_xml();
    }
  } else if (!run.fcp) {
    if (write_section) begin_write_leg_xml(row.write_section, PROGRAM_VERSION);
    account_open(block);
    const int write_error_lines = progress_error_lines();
    int result = 0;
    if (row.write_kind == Write_kind::gco_file) {
      Gco_file_write gco;
      result = gco.write(run.output, run.title(), block);
    } else if (run.legs.write) {
      result = run.legs.write->write(run.output, run.title(), block);
    } else {
      log_error("Error - no write leg in this program\n");
      result = -1;
    }
    if (result != 0 && run_error_flag == 0) run_error_flag = 1;
    // The account of the input beside the write leg's summaries: an
    // entity left out, or an error line the write wrote, is a write error.
    print_entity_account();
    if (account_not_written_count() > 0 || progress_error_lines() > write_error_lines) {
      if (run_error_flag == 0) run_error_flag = 1;
    }
    if (row.write_result_is_exit && result != 0) run.exit_code = result;
    // A write that refused a file of the run and kept nothing: refused.
    if (row.write_kind != Write_kind::gco_file && run.legs.write && run.legs.write->refused()) {
      run_error_flag = 0;
      run_status = RUN_STATUS_REFUSED;
      run.exit_code = EXIT_REFUSED;
    }
    if (write_section) end_write_leg_xml();
  }
  // A confirm line that could not be written is a failure of the run: the
  // caller that waits for it learns nothing otherwise.
  if (!run.confirm() && run.exit_code == EXIT_COMPLETED) run.exit_code = EXIT_WRITE_ERRORS;
  account_release_block();
  free_gco_block(&block);
}

}  // namespace

const char* run_file_role(const char* path) {
  if (!path || !path[0]) return nullptr;
  return run_file_role(os_file_identity(path));
}

const char* run_file_role(const Os_file_identity& identity) {
  const char* name = nullptr;
  const char* role = nullptr;
  if (os_output_kept_as(identity, &name, &role)) return role ? role : "input file";
  for (const Run_file& f : files_of_run)
    if (!f.name.empty() && os_same_identity(identity, os_file_identity(f.name.c_str()))) return f.role;
  return nullptr;
}

int run_translator(const Program_row& row, int argc, char** argv, Program_legs& legs) {
  files_of_run.clear();
  Run run{row, legs, {}, {}, {}, {}, {}};
  for (int i = 0; argv && i < argc; ++i) run.args.emplace_back(argv[i] ? argv[i] : "");
  rebuild_argv(run);

  // 1. Run state and identity.
  account_reset();
  run_status = 0;
  run_error_flag = 0;
  run_read_error_flag = 0;
  run_read_warning_flag = 0;
  set_program_identity(row.identity);
  // The CATIA V4 to GCO program has its own signal handler, which writes
  // the older-form confirm line before it ends the process.
  if (row.program == Translator_program::catia4_to_gco) install_catia4_to_gco_signal_hook();

  // 2. Command line, the files of the run, progress file.
  const bool accepted = parse(run);
  // The other programs end on a fault or a request to stop outside any
  // recovery point with the handler's line, their outputs' temporaries
  // removed (unless signal trapping is switched off).
  if (row.program != Translator_program::catia4_to_gco && !run_settings.catia4_writer.no_sigtrp)
    install_signal_handlers(2, 100, 100, 100);
  run.output = run.arg(2) ? run.arg(2) : "";
  run.script = row.assembly_script && run_settings.assy_script ? assembly_script_name(run.output) : "";
  // Before anything is opened for writing: no file of the run may be the
  // input or another of its files.  The files it reads stay kept, so that
  // no output of the write step replaces one.
  os_output_keep_clear();
  if (run.arg(1) && legs.input) legs.input->keep_files_read(run.arg(1));
  if (legs.write && row.write_kind != Write_kind::gco_file) legs.write->keep_files_read();
  bool confirm_involved = false;
  if (same_files_refused(run, accepted, confirm_involved)) {
    run.exit_code = EXIT_REFUSED;
    run_status = RUN_STATUS_REFUSED;
    if (!confirm_involved) run.confirm_early();
    return run.exit_code;
  }
  files_of_run = run_files(run, accepted);
  if (run.arg(1)) os_output_keep(run.arg(1), "input file");
  // No output of the run (a sub-part, a child's file) may replace the
  // feature audit file either.
  if (const char* audit = os_getenv("VX_FEATURE_AUDIT_FILE"); audit && audit[0])
    os_output_keep(audit, "feature audit file");
  if (!run_settings.catia4_writer.startpart.empty())
    os_output_keep(run_settings.catia4_writer.startpart.c_str(), "start model");
  const bool open = open_progress_file() == 0;
  if (!accepted || !open) {
    if (!accepted && open) {
      log_info(row.refused_line, program_identifier, PROGRAM_VERSION);
      log_argument_warnings();
    }
    run.exit_code = EXIT_REFUSED;
    run_status = RUN_STATUS_REFUSED;
    run.confirm_early();
    if (open) {
      if (row.completion_when == Completion_when::always || progress_switches.footer)
        log_info(row.completion_line, run.exit_code);
      close_progress_xml();
      close_progress_file();
    } else {
      // The progress file never opened: a second confirm line, as the
      // calling interface of these programs expects.
      run_status = RUN_STATUS_REFUSED;
      run.confirm_early();
    }
    return run.exit_code;
  }

  // 3. Banner.
  set_assembly_script_output(run.script);
  banner(run);
  log_argument_warnings();

  // 4. Input test and open.
  const std::string input_name = run.arg(1) ? run.arg(1) : "";
  int kind = legs.input ? legs.input->test(input_name) : 0;
  std::string input = input_name;
  if (kind != 0 && !legs.input->open(input_name, kind, input)) kind = 0;
  if (kind == 0) {
    run.exit_code = EXIT_INPUT_MISSING;
    run_status = RUN_STATUS_INPUT_MISSING;
    run.confirm();
  } else {
    // 5. Masks, option table, read-leg section, driver.
    masks_and_options(run);
    if (!(row.quiet_hides_read_section && run.quiet()))
      begin_read_leg_xml(row.read_section, PROGRAM_VERSION);
    driver(run, input, kind);
    if (run_error_flag != 0 && run.exit_code == EXIT_COMPLETED) run.exit_code = EXIT_WRITE_ERRORS;
    if (run_read_error_flag != 0 && run.exit_code == EXIT_COMPLETED) run.exit_code = EXIT_READ_ERRORS;
  }

  // 6. Completion line and closing.
  if (row.completion_when == Completion_when::always || progress_switches.footer)
    log_info(row.completion_line, run.exit_code);
  close_progress_xml();
  close_progress_file();
  return run.exit_code;
}
