#pragma once
// The process-wide run state of a translator program: the settings that the
// command line fills, the run's error flag and status, and the program
// identity.  Every leg reads it; one reset function returns all of it to the
// defaults (program mains call it first, test fixtures before each test).

// Settings that the keywords of the command line change.
struct Run_settings {
  double units;      // millimetres per model unit; 1 by default
  int base_layer;    // -1 none
  int cycle_layer;   // switch, off by default
  int viewer;        // switch
  int quiet;         // switch
  int debug_level;   // 0 by default; the debug keyword alone gives 10
  int surf_check;    // switch: "surf_check", "surf_chck", "surf_check_file"
};
extern Run_settings run_settings;

// Set to 1 when the run has errors; the program then ends with exit code 1.
// It is the write status that the confirm file reports (confirm.h).
extern int run_error_flag;

// The run status: 0 at start; 1 when a reader, the parser or another step
// reports an error (the exit code is not changed by it); -998 command line or
// progress file refused, -997 nothing written, -996 input or companion
// program missing, -1001 user time-out.  The confirm file reports it.
extern int run_status;

// Set to 1 when the run has recorded a read error.
extern int run_read_error_flag;

// The program identifier: ten characters; character 7 (index 6) is the CAD
// system code of the program's source side, character 8 that of its target.
constexpr int PROGRAM_IDENTIFIER_SIZE = 11;
extern char program_identifier[PROGRAM_IDENTIFIER_SIZE];

inline char program_source_system() { return program_identifier[6]; }
inline void set_program_source_system(char code) { program_identifier[6] = code; }

// Returns every part of the run state, the progress switches included, to
// its defaults.
void reset_run_state();
