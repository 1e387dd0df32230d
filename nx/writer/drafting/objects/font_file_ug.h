#pragma once
// The font measuring mode of the NX-writing programs (VX_CREATE_ABC_FONT_FILE
// "ON"): the character widths of the NX font that VX_USE_FONT names,
// measured on notes NX draws, written to the info channel as a width file
// that load_text_font_widths reads and as a source table, then checked on
// notes of ten characters.  The dimension writer runs it for the first
// DIMENSION2 of the run in place of writing it; the run then ends without
// saving its part.

#include "gco/model/gco_block.h"

// The codes measured, in their order: 32 to 126, 130 to 133, 137, 139, 150
// to 165, 167 to 176 and 200.
constexpr int FONT_TEST_CODE_COUNT = 128;
extern const int font_test_codes[FONT_TEST_CODE_COUNT];

// Measures the font on the DIMENSION2 of gco id gco_id, which is given a
// measuring text in its place meanwhile (its own record is back in its
// slot afterwards): 0 when the table was printed (a check note that fails
// stops the check, reported, and still counts as a failure), -1 when the
// entity is no DIMENSION2, VX_USE_FONT is unset or too long for a font
// name, or a measuring note could not be made or read; every -1 is
// reported and raises the run's error flag.
int write_font_file(HEntity_definition* slots, int count, int gco_id);
