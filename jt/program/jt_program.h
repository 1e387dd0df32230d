#pragma once
// The entry of the GCO to JT program gcv_jt80 and its run driver.
//
//   gcv_jt80 <gco file> [source-system switch] [keywords ...]
//
// The first source-system switch among the arguments chooses the tess
// configuration file and its options section (tessGCO.config and
// "GcoOptions" without one); the configuration is searched, copied and
// read, the keywords parsed over the arguments and the keys of the
// section, the progress file opened (or appended to in a two-stage run),
// the JT exporter set up, the .gco file loaded and listed, and an empty
// block written as an empty JT part.  Exit 0 for a run without errors and
// with a run status of 0, else 1; the confirm line carries 0, 1, 2, 13,
// 14 or 15.

#include <string>

#include "gco/model/gco_block.h"

class JtkConfig;
class JtkCADExporter;

// The source-system switches: what the first one given chooses.
struct Jt_source_switch {
  const char* word;            // null for none given
  const char* system_name;     // "GCO", "CATIA5" ...
  const char* config_file;     // "tessGCO.config" ...
  const char* section;         // "GcoOptions" ...
  char source_code;            // 'y', 'b', '1' or 0
  int append_mode;
};
// The switch of the run (the first of the table among argv[2..]), or the
// row of no switch.
const Jt_source_switch& scan_source_switches(int argc, char** argv);
// The switch of the current run.
const Jt_source_switch& jt_source_switch();

// The whole run; the exit code.
int run_gcv_jt80(int argc, char** argv);

// Loads, lists and translates the .gco file, or writes an empty JT part:
// the load result (negative when the file could not be read).
int run_jt_translation(int argc, char** argv, const char* input, const std::string& output, JtkConfig* config,
                       JtkCADExporter* exporter, const char* version);
// The tess configuration file of the run ("" none).
const char* jt_config_file_in_use();
// The keyword parser's hook: the JT values of the configuration file.
void read_jt_config_options(int argc, char** argv);

int open_progress_for_append(const char* path);
// The framed read-leg progress file and this run's progress file as the
// new progress file (written whole beside it and renamed over it); on a
// failure this run's progress file stays as it was and the failure is
// said on the screen and counted as a warning.
void combine_progress_files(const char* read_leg_name);
void write_jt_confirm_file(int argc, char** argv, int code, const std::string& output);
void print_jt_usage(int argc, char** argv);
void set_jt_program_identity();
std::string derive_output_name(const char* input);
void append_subprocess_status(int errors, int warnings);

// The block's checks and filters before the translation.
bool is_generated_empty_part(int argc, char** argv, const GCO_block_struct& block);
void check_auto_expand_part(const GCO_block_struct& block);
int filter_construction_surfaces(GCO_block_struct& block);
// The part of an empty block; 0, or -1 when it could not be written.
int write_empty_jt_part(const std::string& output, JtkConfig* config, JtkCADExporter* exporter);
// The JT option table of a two-stage run.
void print_jt_option_table();
