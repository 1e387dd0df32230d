#pragma once
// The translator programs as rows of data.  Every translator runs one
// sequence (run_sequence.h) around its legs; what differs from program to
// program is held in its row: identity, banner rows, progress-file
// sections, what the quiet keyword hides, the completion line, the form of
// the confirm line and the exit rules.  A main picks its row, may copy and
// adjust it (the NX 9 build names " 9.0" in its banner), and hands it with
// its legs to run_translator.

#include "runtime/core/identity.h"
#include "runtime/options/program.h"

enum class Confirm_form {
  current,  // code and output name (write_confirm_file)
  older,    // code alone, older codes (write_confirm_file_older)
};

enum class Completion_when {
  always,         // the completion line ends every run with an open progress file
  footer_switch,  // only while the footer switch is on
};

// What the write step of the driver does.
enum class Write_kind {
  leg,      // the program's own write leg (NX, CATIA V4, or a child run)
  gco_file, // the block to the output .gco file (put_gco, form from "ascii"/"binary")
};

struct Program_row {
  Translator_program program;
  Program_identity identity;
  const char* name;      // the deliverable ("cvfil_gcv" ...)
  int read_leg;          // system number of the reader: 1 CATIA V4, 5 NX, 10 .gco file

  // Banner: source and target with their suffixes, and one row per file
  // argument (argv[1], argv[2], argv[3]) while a label is set.
  const char* source;
  const char* source_suffix;
  const char* target;
  const char* target_suffix;
  const char* labels[3];

  // XML sections of the progress file.
  const char* read_section;
  const char* write_section;

  // Quiet rules: what the keyword "quiet" leaves out.
  bool quiet_hides_banner;
  bool quiet_hides_read_section;
  bool quiet_hides_write_section;
  bool quiet_hides_listing;
  // The write-leg section is opened (unless quiet hides it) also when there
  // is nothing to write, and stays empty then.
  bool write_section_when_empty;

  // Lines of the progress file.
  const char* completion_line;  // one %d, the exit code
  Completion_when completion_when;
  const char* refused_line;     // after a refused command line: identifier, version

  Confirm_form confirm_form;
  Write_kind write_kind;

  // Argument handling.
  bool prepared_arguments;  // prepare_program_arguments in place of the parser
  bool fcp_mode_name;       // run under a name ending in "cat_gvp_pre": FCP mode
  bool assembly_script;     // "assy_script" names an assembly script as output

  // Exit rules.
  bool write_result_is_exit;  // a non-zero result of the write leg is the exit code
  bool list_failed_read;      // the listing also follows a failed read
  bool pmi_pass;              // the PMI preparation hook runs after the read
  bool pmi_hides_linked;      // with linked PMI, DIMENSION2 slots not of subtype 99 are hidden from it
};

// The row of a program kind (the NX 10 build for the NX programs).  Rows
// exist for the programs whose main runs this sequence: CATIA V4 to NX,
// CATIA V4 to GCO, GCO to NX, NX to CATIA V4, GCO to CATIA V4, NX to GCO,
// GCO to Parasolid (the gcoxt27 build; gcoxt26 and gcoxt24 adjust it).
// Null for the others.
const Program_row* find_program_row(Translator_program program);
const Program_row& program_row(Translator_program program);

// True for a program name that ends in "cat_gvp_pre" (an extension such
// as ".exe" left aside): the CATIA V4 to GCO program in FCP mode.
bool runs_in_fcp_mode(const char* name);

// The row of a deliverable name ("cvfil_gcv", "/opt/vx/bin/gcv_re100" ...);
// a name ending in "cat_gvp_pre" is the CATIA V4 to GCO row; null for a
// name that is no program with a row.
const Program_row* program_row_of_name(const char* name);
