#pragma once
// The program identity: the label that messages print in front of an
// entity's source-system id, the ten-character program identifier
// (run_state.h) and the default path of the progress file derived from it.
//
// The identifier is "vxcgcv", the CAD system codes of the program's source
// and target systems, and the program version as a major character (a digit,
// or 'a' for 10, 'b' for 11 ...) and a minor digit.

// The version text of every program of the suite.
inline constexpr const char* PROGRAM_VERSION = "19.3.001";

// The entity-id label ("CATIA id", "UG id " ...); empty until set.
extern const char* entity_id_label;

// The translator programs, grouped by the identity they share.
enum Program_identity {
  PROGRAM_CATIA4_TO_NX,   // cvfil_re100, cvfil_ze90
  PROGRAM_GCO_TO_NX,      // gcv_re100, gcv_ze90, gcv_di85
  PROGRAM_NX_TO_CATIA4,   // re100_cvdat, ze90_cvdat, di85_cvdat
  PROGRAM_CATIA4_TO_GCO,  // cvfil_gcv
  PROGRAM_GCO_TO_CATIA4,  // gcv_cvdat
  PROGRAM_NX_TO_GCO,      // re100_gcv, ze90_gcv, di85_gcv
  PROGRAM_GCO_TO_PARASOLID,  // gcoxt27, gcoxt26, gcoxt24
  PROGRAM_GCO_TO_JT,         // gcv_jt80
  PROGRAM_GCO_TO_3DPDF,      // gcv_3dpdf
};

// Sets the entity-id label and the program identifier of the program, then
// the default progress-file path (set_progress_file_path).
void set_program_identity(Program_identity program);

// The progress-file path from the environment and the identifier:
// VXC_PROG_FILE when it has 2 to 2055 characters; otherwise
// "<dir>/vxcprogress<source><target>.log" in the first of VXC_TEMP_DIR,
// TEMP and TMP that has 2 to 2040 characters and leaves room for the file
// name, else in the platform's default temporary directory.  Such a fixed
// name is opened with the guards of progress_path_fixed (progress.h).
void set_progress_file_path();
