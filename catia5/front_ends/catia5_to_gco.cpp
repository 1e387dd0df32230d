// The CATIA V5 to GCO program with its run lists.
#include "catia5/front_ends/catia5_to_gco.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/front_ends/front_end_steps.h"
#include "catia5/helper_library/subprocess.h"
#include "catia5/options/read_args.h"
#include "catia5/read/entry/file_names.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/utilities/gco_commands.h"
#include "catia5/utilities/handover_read.h"
#include "catia5/utilities/input_check.h"
#include "catia5/utilities/usage.h"
#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "runtime/core/banner.h"
#include "runtime/core/confirm.h"
#include "runtime/core/file_status.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_account.h"
#include "runtime/core/run_state.h"
#include "runtime/options/command_line.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_table.h"

namespace {

using namespace front_end_args;

struct Gco_run {
  catia5_read_args& args;
  Catia5_read_handover& handover;
  const Catia5_library_versions& versions;
  int program_argc;
  char** program_argv;
  std::int64_t start;
};

// One translation with the progress file open and the input kind known.
int translate_one(Gco_run& run, const std::string& input, const std::string& output, int kind, int is_product,
                  const std::string& mask_file, Run_summary* summary) {
  run.args.set_read_arg(arg_output_name, output.c_str());
  if (summary) summary->add("," + output + "," + progress_file_path);

  // print_catia5_gco_banner
  const char* labels[4] = {"CATIA5 Document", "GCO        File"};
  const char* values[4] = {input.c_str(), output.c_str()};
  int rows = 2;
  if (!run_settings.config_file.empty()) {
    labels[rows] = "Config     File";
    values[rows++] = run_settings.config_file.c_str();
  }
  const char* harness = run.args.get_read_arg_char(arg_harness_file);
  if (harness && *harness) {
    labels[rows] = "HMD        File";
    values[rows++] = harness;
  }
  print_banner("CATIA5", "", "GCO", "", VXC_LIBRARY_VERSION, rows, labels, values);

  // Read option 29 stays as the keywords set it: it is the "publish" word,
  // which cv5_gcv reads (clearing it dropped a word the user gave).
  Read_masks masks;
  prepare_catia5_read(run.args, run.handover, Translator_program::catia5_to_gco, kind, mask_file,
                      run.versions.build_release, masks);
  if (kind > CATIA_FILE_V4_SESSION) print_catia5_release_lines(run.versions);
  else hand_over_catia4_settings();
  if (run.args.get_read_arg(arg_captures)) run.args.set_read_arg(arg_captures_file, output.c_str());

  GCO_block_struct block{};
  int error_flag = 0;
  int product = is_product;
  account_reset();
  const int error_lines = progress_error_lines();
  const int r = read_catia5_block(run.args, input, kind, masks, product, 0, block, error_flag);
  // An error line of the read is a read error, recorded or not.
  if (progress_error_lines() > error_lines) {
    set_read_error_flag();
    error_flag = 1;
  }
  int code = r != 0 ? r + 5 : error_flag ? 4 : 0;
  debug_time_line("HALF TIME: %5d seconds\n", run.start);
  end_read_leg_xml();

  const bool design_only = block.num_ents == 1 && block.gco_data[0].header &&
                           block.gco_data[0].header->entity_type == GCO_DESIGN;
  if (r == 0 && block.num_ents > 0 && !design_only) {
    int count = block.num_ents;
    list_gco_entities(block, count);
  }
  begin_write_leg_xml("GCV", "");
  if (r == 0) {
    if (block.num_ents > 0 && !design_only) {
      log_info("Number of ents = %d\n", block.num_ents);
      account_open(block);
      const int form = run_settings.gco_form == 0 ? GCO_FORM_ASCII : GCO_FORM_BINARY;
      const bool failed = put_gco(output.c_str(), form, block.gco_data, block.num_ents) != 0;
      if (failed) code = 1;
      account_gco_omissions(block);
      // A .gco file that failed is not written at all.
      if (failed) account_output_not_kept(("GCO file " + output + " not written").c_str());
    } else if (design_only) {
      print_file_status("GCO ", "", "No entities read", 1, 2);
      // Nothing was written: never a success, with a confirm file or
      // without (a read that left the input out keeps its own code).
      if (code == 0) code = 5;
    } else {
      code = 5;
    }
  }
  print_entity_account();
  if (code == 0 && account_not_written_count() > 0) code = 4;
  account_release_block();
  free_gco_block(&block);
  end_write_leg_xml();
  if (std::getenv("VXC_DEBUG_TIME")) {
    const int seconds = static_cast<int>(now_seconds() - run.start);
    std::printf("ELAPSED TIME: %5d seconds\n", seconds);
    log_info("ELAPSED TIME: %5d seconds\n", seconds);
  }
  return code;
}

}  // namespace

int translate_catia5_to_gco(int argc, char** argv) {
  const std::int64_t start = now_seconds();
  const int confirm = clear_stale_confirm_file(argc, argv);
  catia5_read_args args;
  args.set_default_read_args();
  Catia5_read_handover handover(args, Catia5_read_front_end::to_gco);
  reset_command_line_settings();
  progress_file_path[0] = '\0';

  Catia5_library_versions versions;
  if (check_catia5_library(versions, true) != 0) return 10;
  if (argc < 2) {
    VXC_usage(argv[0], "Catia5 ", "GCV ", nullptr, "gco file name", versions.library, "", "");
    return 1;
  }

  Run_list list;
  if (const int refused = open_run_list(argc, argv, 3, 3, list); refused != 0) return refused;
  const bool run_list = list.on;
  Run_summary& summary = list.summary;

  Gco_run run{args, handover, versions, argc, argv, start};
  int exit_code = 0;
  bool confirm_written = false;
  for (int k = 0; k < list.runs; ++k) {
    run_status = 0;
    run_error_flag = 0;
    Run_arguments run_args(list, k, argc, argv);
    const int list_argc = run_args.argc;
    char** list_argv = run_args.argv;
    int code = -1;  // the run's exit code; -1 while it has none
    // The files this run reads, which none of its outputs may replace.
    os_output_keep_clear();
    list.keep();
    {
      Config_arguments config(list_argc, list_argv, "ya");
      Output_name output;
      int is_product = 0;
      if (config.unreadable || run_args.too_long) {
        code = 3;
      } else if (config.argc < 2 && list_argc >= 2) {
        // A configuration file without arguments: nothing to translate.
        VXC_usage(argv[0], "Catia5 ", "GCV ", nullptr, "gco file name", versions.library, "", "");
        code = 1;
      } else if (config.argc >= 2 && list_argc >= 2) {
        if (VXC_get_CATIA5_file_names(nullptr, 1, config.argc, config.argv, ".gcv", "GCV file", 0, 0, &output.name,
                                      &is_product, args) == 0) {
          code = 3;
        } else {
          const std::string input = config.argv[1];
          // No output of the run may replace its input.
          os_output_keep(input.c_str(), "input file");
          set_catia5_program_identifier("GCO id", 'y', 'a', versions.code);
          set_front_end_progress_path(output.name, ".gcv", ".progya.log", true);
          std::string mask_file;
          const bool first = k == 0;
          const int parsed =
              first ? parse_command_line(Translator_program::catia5_to_gco, config.argc, config.argv, mask_file,
                                         handover, true)
                    : parse_command_line(Translator_program::catia5_to_gco, config.argc - 2, config.argv + 2,
                                         mask_file, handover, false);
          if (!mask_file.empty()) os_output_keep(mask_file.c_str(), "mask file");
          install_front_end_signal_handlers();
          std::vector<Front_end_file> files = {{"output file", output.name, true}};
          if (parsed == 0) {
            hand_over_progress_switches();
            rename_progress_file_for_xml();
            files.push_back({"progress file", progress_file_path, true});
          }
          if (run_list) list.add_summary(files);
          if (parsed != 0) {
            code = 3;
          } else if (front_end_files_refused(files)) {
            // Refused before anything is written.
            code = 3;
          } else {
            if (open_progress_file() != 0) {
              std::printf(" Error opening progress file %s\n", progress_file_path);
              std::fflush(stdout);
              code = 3;
            } else {
              std::string checked = input;
              const int kind = VXC_check_catia_file(progress_stream(), checked.data(), 1);
              // A refused input wrote nothing: a failure, not a translation.
              code = kind == CATIA_FILE_UNUSABLE
                         ? 5
                         : translate_one(run, input, output.name, kind, is_product, mask_file,
                                         run_list ? &summary : nullptr);
              close_progress_xml();
              close_progress_file();
            }
          }
        }
      }
      if (run_list) summary.end_line();
      if (code > 0) exit_code = code;
      if (confirm >= 1 && output.name && !os_getenv("VX_CATIA5_OLD_CONFIRM_FILE")) {
        confirm_number = confirm;
        write_confirm_with_name(code < 0 ? 0 : code, output.name);
        confirm_written = true;
      }
    }
  }
  if (confirm >= 1 && !confirm_written && !confirm_file_exists(confirm)) {
    confirm_number = confirm;
    write_confirm_plain(exit_code);
  }
  return exit_code;
}
