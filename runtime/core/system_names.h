#pragma once
// The one-character CAD system codes of the suite ('1' CATIA V4, '5' NX,
// '6' Parasolid, 'a' the GCO side, 'A' 3D PDF ...) and the name of the
// system each stands for.

#include <string>

// The name of the CAD system of a code ("Catia", "UG", "GCO" ...);
// "Undefined" for a character that names no system.
const char* cad_system_name(char code);

// Appends the name of the CAD system of the code to the text.
void append_system_name(char code, std::string& text);
