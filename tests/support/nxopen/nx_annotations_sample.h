#pragma once
// The annotations sample of the NX Open layer's tests, kept as
// tests/data/nxopen/annotations.prt: a drafting object of every kind the
// layer keeps, each named after its kind, with texts (control codes and a
// multibyte line among them), leaders and arrows: notes in model space and
// view dependent in a member view of FRONT at scale 2 turned 30 degrees,
// a label on a point, GD&T symbols with and without a leader, a
// crosshatch, an assorted-parts aid and dimension, a user-defined symbol,
// a plain linear dimension and an associative one with appended text.
#include <string>

#include "platform/nxopen/api/uf_types.h"

// Builds annotations.prt in the folder (which must exist) and saves it:
// 0, or the first failing status.  The part is closed afterwards.
int nx_make_annotations_sample(const std::string& folder);

// One line per drafting object and dimension of the part, in cycle order
// of their types: its name, type and subtype; per annotation item its type
// (L line, A arc, T text, W arrow) with its segments' ends, angles, text
// rows or arrow data; its text box; the strokes its first text item
// renders to (points drawn, arcs, x and y extent); a user-defined symbol's
// data and font entries.  Numbers "%.9g".
std::string nx_annotations_summary(tag_t part);
