#pragma once
// A CATIA V4 session file into a GCO block: the session's element records
// are indexed, the chain of the master work space followed, the models it
// uses collected and each read once into a DETAIL placed by a DITTO for
// every instance.  Model names found in the session are looked for through
// the search path and read only where product_paths allows.
#include <string>

#include "catia4/read/assembly_read.h"
#include "gco/model/gco_block.h"

// Reads the session at the path into the block (slots appended), with the
// options of the assembly reader.  0 when the session was read (models that
// cannot be found are reported and left out), -1 when it could not be read.
int read_catses_session(const std::string& path, GCO_block_struct& block, const Assembly_read_options& options);
