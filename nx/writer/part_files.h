#pragma once
// The NX part file the write leg writes into: started from a seed part
// when one is named (option or environment) or as an empty part, its
// units, a display parameter and its modelling distance tolerance fixed,
// and left open as the work part.  An old file of the part's name is
// replaced only by the saved new part: when the new part cannot be made or
// saved the old file stays.

#include <string>

#include "platform/nxopen/uf_types.h"

enum { NX_PART_PLAIN = 0, NX_PART_MASTER = 1, NX_PART_DRAWING = 2 };
enum { NX_UNITS_MM = 1, NX_UNITS_INCH = 2 };

// 0 with the part open as the work part, or -1 after the failure lines.
int open_top_part(const char* part_name, int part_kind, int units_code, bool has_assembly, tag_t& part);

// The file name of a part name: ".prt" appended unless it ends in ".prt".
std::string nx_part_file_name(const std::string& part_name);
