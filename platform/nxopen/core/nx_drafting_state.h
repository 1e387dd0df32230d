#pragma once
// The drafting state of the NX Open layer beside the store (not for
// callers): what a part and the session keep of drawings, views and the
// object interface that is not saved, and the routines the layer's other
// sources call for drafting objects.

#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

struct Nx_part;
struct Store;
struct Store_object;

// Unsaved drafting state of a loaded part.
struct Nx_drafting_part {
  tag_t current_drawing = NULL_TAG;
  int text_above_leader = 0;  // what labels are made with (UF_DRF_set_text_above_leader)
  // Where the part's drafting preferences were last found (store tag,
  // checked before use), so that a look-up does not walk the part.
  mutable int preferences_at = 0;
};

// Unsaved drafting state of the session: where the listing window writes
// (device 0 the window, 1 a file).
struct Nx_drafting_session {
  int listing_device = 0;
  std::string listing_file;
  std::string listing;        // what the file has had since it was selected
  std::set<tag_t> synced_views;  // the views whose SyncViews is set
  int text_mode = 0;             // UF_TEXT_set_text_mode: 0 the locale, 1 UTF-8
};

// Kinds kept without session tags (reached through the objects they link).
bool nx_untagged(int kind);
// Kinds removed with the object they link to (per-view data and edits,
// lightweight sections, the datum objects of datum features).
bool nx_removed_with_link(int kind);
// After an object was added: in drawing state, a displayable object of the
// work part becomes view dependent in the current drawing's sheet view.
void nx_drafting_created(Nx_part& part, int local);
// Gives the part its font table when it has none yet: 0 or the status.
int nx_font_table_complete(Nx_part& part);
// The drafting preferences a note, label, symbol or dimension is drawn
// with (no fault counted): 0, UF_ERR_BAD_TAG or UF_ERR_WRONG_CLASS.
int nx_drafting_object_preferences(tag_t object, int mpi[100], double mpr[70]);
// The name of a font id in the part's font table; empty for an id it does
// not hold.
std::string nx_font_name(const Nx_part& part, int font);
// UF_DRF_ask_draft_aid_text_info of a dimension or assorted-parts aid
// (entered under that name): a text item per text item of its annotation
// data, each of one line, its origin in the drafting plane (z 0).
struct UF_DRF_draft_aid_text_info_t;
bool nx_is_dimension_text_tag(tag_t tag);
int nx_dimension_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info);
// Sets the length and height of a drafting object's text item from its
// lines, font and size in the style of its kind, as UF_DRF_render_text
// draws them (nx_render_text.cpp): 0, or the status with both 0.
int nx_measure_text_item(const Nx_part& part, tag_t object, UF_DRF_draft_aid_text_info_t& item);
// The rows UF_DRF_render_text draws a line in: one, and one more after
// every composite frame's row break "<&80>".
int nx_text_rows(const std::string& line);
// How far apart, in character sizes, the rows of a note, label or symbol
// are drawn at its general text's line space factor: 1.5 sizes at the
// factor 1 and in proportion, never closer than one size (rows of one
// size touch); a factor that is not a finite number 0 or above draws them
// 1.5 sizes apart.
double nx_text_row_pitch(double line_space_factor);
// The same of an ID symbol, user-defined symbol or crosshatch: an ID
// symbol's upper and lower texts (those it has) in its general text font,
// none of the others.  Their origin (UF_DRF_ask_origin, entered under that
// name): an ID symbol's own, a user-defined symbol's anchor, the start of
// a crosshatch's first boundary curve; also an assorted-parts aid's, the
// lower left of its texts' box.
bool nx_is_drawn_aid_tag(tag_t tag);
int nx_drawn_aid_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info);
int nx_drawn_aid_origin(tag_t object, double origin[3]);
// Where a point of a drafting object lies in its drafting plane, as its
// annotation data gives it (a member view's place on its sheet for an
// object view dependent there), with the scale its texts are drawn at
// there (the view's, else 1).
void nx_annotation_plane_point(const Nx_part& part, int local, const double model[3], double plane[2], double* scale);
// Deletes a drawing with its sheet and member views (UF_OBJ_delete_object).
int nx_delete_drawing(Nx_part& part, int local);
// The values of a drafting object of the store: 0 or the status.
int nx_check_drafting(const Store& store, const Store_object& object);
// Keeps the part's drafting preferences of the moment as those the
// drafting object just made (a dimension) was made with: its own from then
// on, answered and changed by UF_DRF_ask/set_object_preferences.  0, or
// UF_ERR_BAD_TAG, or UF_ERR_TAGS_USED_UP with the object removed again.
int nx_keep_made_preferences(Nx_part& part, tag_t made);
// The store tags of the objects the view shows, in tag order, and the
// session tags of the object occurrences it shows.
void nx_view_visible(const Nx_part& part, int view, std::vector<int>& objects, std::vector<tag_t>& occurrences);

// Notes (nx_drafting.cpp) for the legacy note routines (nx_notes.cpp).
// What a note made by another routine than UF_DRF_create_note keeps of its
// own beside the part's preferences: the drafting aid font (mpi 88), size
// (mpr 44) and text angle in degrees (mpr 3), when `set`.
struct Nx_note_style {
  bool set = false;
  int font = 0;
  double size = 0, angle = 0;
};
// Adds a note of the lines (each checked by the caller) at the origin to
// the work part: 0 with its tag, or the status (*note NULL_TAG).
int nx_add_note(Nx_part& part, const std::vector<std::string>& lines, const double origin[3],
                const Nx_note_style& style, tag_t* note);
// The part's drafting preferences; setting them checks them as
// UF_DRF_set_preferences does: 0 or the status.
void nx_ask_part_preferences(const Nx_part& part, int mpi[100], double mpr[70], char radius[27], char diameter[27]);
int nx_set_part_preferences(Nx_part& part, const int mpi[100], const double mpr[70], const char* radius,
                            const char* diameter);
// The lines of a text kept with a newline after each line (what follows
// the last newline is not a line).
std::vector<std::string> nx_text_lines(const std::string& text);
// Whether the text is valid UTF-8 (no overlong forms, no surrogates, at
// most U+10FFFF).
bool nx_valid_utf8(const std::string& text);
// The characters of a valid UTF-8 text.
std::size_t nx_utf8_length(const std::string& text);

// Labels and GD&T symbols (nx_labels.cpp).  Whether the kind is one of
// them; the loader's checks of one; what its annotation data is made of
// (points in the drafting plane of the object's own coordinates).
bool nx_is_label_kind(int kind);
int nx_check_label(const Store& store, const Store_object& object);
struct Nx_label_parts {
  bool leader = false;
  double origin[3] = {0, 0, 0};
  double model[3] = {0, 0, 0};
  double arrow_size = 0, arrow_angle = 0;  // the arrowhead preferences it keeps
  std::vector<std::string> lines;
  // The object its leader is attached to (store tags, 0 none) and the
  // association point of its record.
  int object = 0, view = 0;
  double assoc[3] = {0, 0, 0};
};
void nx_label_parts(const Store_object& object, Nx_label_parts& out);
// A live label or symbol (no fault counted): 0 with its part and store
// tag, else UF_ERR_BAD_TAG or UF_ERR_WRONG_CLASS.
int nx_find_label(tag_t tag, Nx_part*& part, int& local);
