#pragma once
// The session and the parts of the NX Open layer.
//
// A part lives in memory while it is loaded and is kept on disk as the
// layer's own text part file (the form is described at the top of
// nx_part_file.cpp); NX itself does not open it.  The file name of a part
// is the name given, with ".prt" appended when it does not end in ".prt".
// The work part and the display part are one and the same here.

#include <string>

#include "platform/nxopen/api/uf_types.h"

// Starts the session and, on its first call, the session's kernel
// (platform/parasolid) in its NX-session setting.
int UF_initialize();
// 1 when the session is initialised, else 0.
int UF_is_initialized();
// Ends the session: every part is closed unsaved.
int UF_terminate();
// The release text, "V10.0" (handed out).
int UF_get_release(char** release);
// The text of a status, into a buffer of at least 133 bytes: 0, or 1 (the
// buffer empty) for a status without text (such as the small statuses of
// the numbered view routines).
int UF_get_fail_message(int status, char message[133]);
// The value of an environment variable (a pointer into the environment,
// not to be freed), or null when it is unset.
int UF_translate_variable(const char* variable, char** translation);
// Frees memory the layer handed out: 0, or UF_ERR_NOT_HANDED_OUT for a
// pointer it did not hand out (or freed already).  A null pointer is 0.
int UF_free(void* data);

int UF_PART_new(const char* part_name, int units, tag_t* part);
int UF_PART_open(const char* part_name, tag_t* part, UF_PART_load_status_t* load_status);
// Loads the part as UF_PART_open does, but the displayed (work) part stays
// the one it was; with none, the part loaded becomes it.
int UF_PART_open_quiet(const char* part_name, tag_t* part, UF_PART_load_status_t* load_status);
int UF_PART_free_load_status(UF_PART_load_status_t* load_status);
// Saves the work part to its file (through a temporary and a rename: a
// failed save leaves the old file whole).
int UF_PART_save();
// Saves the work part under a new name, which it takes.
int UF_PART_save_as(const char* new_name);
// scope 0 the part, 1 the part and its components (every part loaded below
// it, but for those that a part left open also places); mode 0 refuses
// when a part to be closed is modified (UF_ERR_MODIFIED, nothing closed),
// 1 closes them unsaved.
int UF_PART_close(tag_t part, int scope, int mode);
int UF_PART_close_all();
tag_t UF_PART_ask_display_part();
int UF_PART_set_display_part(tag_t part);
int UF_PART_ask_units(tag_t part, int* units);
// true when the part changed since it was made, opened or saved.
logical UF_PART_is_modified(tag_t part);
// 1 when a part of the file name is loaded, else 0.
int UF_PART_is_loaded(const char* part_name);
// The loaded part of the file name, or NULL_TAG.
tag_t UF_PART_ask_part_tag(const char* part_name);
// The file name of a part, into a buffer of at least 257 bytes.
int UF_PART_ask_part_name(tag_t part, char part_name[257]);
// The drawings of a part (handed out; null when none).
int UF_PART_ask_drawings(tag_t part, int* count, tag_t** drawings);

// The layer's own: why the last open failed ("line <n>: <what>"), empty
// after a good one.
std::string nx_last_open_failure();

// The test-only fault table: the call_number-th call of the routine (by
// its name) from now on returns code.  Off unless set.
void nx_fault_set(const char* routine, int call_number, int code);
void nx_faults_off();

// Export and import of objects between parts.  Objects are copied with
// what they stand on (matrices, group members) and their attributes; a
// body is copied with its kernel body, its faces and edges keeping their
// names and display properties.
constexpr int UF_PART_ERR_NOT_TRANSFERABLE = 641075;
struct UF_PART_export_options_s {
  logical new_part;     // true: a new part file (UF_ERR_FILE_EXISTS when it exists); false: into the part that exists
  int params_mode;      // kept, no effect
  int expression_mode;  // kept, no effect
};
typedef UF_PART_export_options_s UF_PART_export_options_t;
// Copies the objects of the work part into the part file (loaded for the
// copy when it is not, saved, and closed again when it was not loaded):
// UF_PART_ERR_NOT_TRANSFERABLE when UF_OBJ_is_type_transferable refuses the
// type of one of them (nothing is copied), UF_ERR_WRONG_CLASS for faces and
// edges, UF_ERR_EXPRESSION for an expression whose name the part has.
// The views of drawings go with their data records (a modelling view is
// not transferable): a drawing brings its sheet view and takes a name the
// part does not hold ("<name>_1", "_2", ...), a member view whose number
// the part uses takes the part's next one; the erasures, edits and view
// dependencies of the copied views follow for the objects copied with
// them.
int UF_PART_export_with_options(const char* new_part_name, int n_objects, const tag_t* objects,
                                const UF_PART_export_options_t* options);
struct UF_import_part_modes_s {
  int layer_mode;  // kept, no effect
  int group_mode;  // 1: the imported objects are put into a new group
  int csys_mode;   // kept, no effect
  logical plist_mode, expression_mode, view_mode;  // kept, no effect
};
typedef UF_import_part_modes_s UF_import_part_modes_t;
// Copies every transferable object of a part file (its WCS left behind)
// into the work part, at the identity orientation (dest_csys the X and Y
// axes), the origin and scale 1 (other placements: UF_ERR_NOT_SUPPORTED);
// *group the new group (group mode 1) or NULL_TAG.  An expression whose
// name the work part holds comes in as "<name>_<k>" (the smallest k free
// in both parts), the imported right sides and features following it.
int UF_PART_import(const char* part_name, const UF_import_part_modes_t* modes, const double dest_csys[6],
                   const double dest_point[3], double scale, tag_t* group);
