#pragma once
// The annotation entities of a GCO block as the annotation tests read them:
// per DIMENSION2, VIEW_3D and ESPACE one line
//   pmi <id> <type> <dim_type|-> <sub_type|-> <visible> <x> <y> <z> "<text or name>"
// (the first text's origin, the camera's or the frame's; the sub-texts
// joined by line ends, C-escaped), and per attribute of any slot
//   attr <id> "<name>" <values>
// with the values blank-separated (texts C-escaped in double quotes, a view
// visibility mask as its bit count and the numbers of the bits set).
#include <string>

#include "gco/model/gco_block.h"

std::string pmi_lines(const GCO_block_struct& block);
// A text in double quotes with its control characters, quotes and
// backslashes C-escaped.
std::string c_quoted(const std::string& text);
