#pragma once
// The legacy note routines of drafting and the text mode of note texts:
// the drafting parameters in the legacy layout, a note from fixed rows, a
// Kanji note from JIS X 0208 row and cell codes, the removal of an
// object's view dependency, and whether note texts are UTF-8.
//
// Notes made here are notes as UF_DRF_create_note makes them (type 25,
// subtype UF_draft_note_subtype): UF_DRF_ask_draft_aid_text_info answers
// their lines, the part file keeps them.

#include "platform/nxopen/api/uf_types.h"

// The drafting parameters in the legacy layout: the entries of
// UF_DRF_ask_preferences / UF_DRF_set_preferences at the same indexes (100
// integers, 70 reals, the radius and diameter texts of up to 26
// characters in buffers of 27).  uc5521 checks what UF_DRF_set_preferences
// checks.
int uc5520(int mpi[100], double mpr[70], char radius_val[27], char diameter_val[27]);
int uc5521(const int mpi[100], const double mpr[70], const char* radius_val, const char* diameter_val);

// A note of line_count (1 to 100) rows, each ended within its 133 bytes,
// at most 132 bytes without control bytes (in UTF-8 text mode valid UTF-8),
// at the origin, taking the drafting aid preferences of the part.  Refused:
// *note NULL_TAG and UF_ERR_NULL_ARGUMENT or UF_ERR_BAD_VALUE.
int uc5540(int line_count, const char rows[][133], const double origin[3], tag_t* note);

// A Kanji note.  codes: per line its character count (1 to 132) followed
// by that many codes row * 100 + cell of JIS X 0208 characters (row and
// cell 1 to 94), the list ended by a count of 0, at most 1000 entries in
// all and 100 lines.  mode, the int after the origin: 0; scale above 0;
// angle the text angle in radians; height and width above 0, gap at least
// 0.  The note keeps its lines as UTF-8, in the font "kanji" (the font
// table's third font) at the height and angle.  A code without a
// character, or any value out of range: *note NULL_TAG and
// UF_ERR_BAD_VALUE (UF_ERR_NULL_ARGUMENT for null pointers).
int uf5505(const int* codes, int mode, double scale, double angle, const double origin[3], int placement,
           double height, double width, double gap, tag_t* note);

// Takes the object (of the work part, shown by itself) out of its view
// dependency: view_name empty, whatever view it depends on (nothing to do
// when it depends on none); a view name, only when it is dependent in that
// view (3 otherwise).  1 for a view that does not exist, 2 for a view name
// a view cannot have, 3 for an object the routine cannot act on.
int uc6401(const char* view_name, tag_t object);

// The text mode of note texts made from now on in the session: 0 the
// locale (bytes above 127 taken as they are), 1 UTF-8 (every note line
// must be valid UTF-8, else the note is refused; UF_DRF_create_note then
// takes lines of up to 512 characters, the longest row of a Kanji note).  A
// session starts in 0.
enum { UF_TEXT_LOCALE = 0, UF_TEXT_UTF8 = 1 };
int UF_TEXT_set_text_mode(int mode);
int UF_TEXT_ask_text_mode(int* mode);
