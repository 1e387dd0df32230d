#pragma once
// The PMI samples of the NX readers' tests, kept under tests/data/nxopen/pmi/.
//
// notes.prt: notes in ASCII ("NOTE_ASCII"), with control codes
// ("NOTE_CODES"), in the kanji font ("NOTE_KANJI", two lines), with an
// attribute reference ("NOTE_ATTR", to the string attribute "MATERIAL" of
// the point "ATTR_POINT"), and a GD&T symbol without leader whose one text
// item holds two lines ("SYMBOL_LINES").
#include <string>
#include <vector>

// The rows of the sample's notes and symbol that are plain NX text (the
// attribute note's row names the point's tag, which the part fixes).
const std::vector<std::string>& nx_pmi_note_rows();

// The value of the point's attribute that the attribute note shows.
constexpr const char* nx_pmi_attribute_value = "STEEL 42";

// Builds notes.prt in the folder (which must exist) and saves it: 0, or
// the first failing status.  The part is closed afterwards.
int nx_make_pmi_notes_sample(const std::string& folder);
