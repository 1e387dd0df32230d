#pragma once
// The "tess_output" short cut of the NX write leg: the block written to a
// temporary .gco file beside the output and handed to the installation's
// GCO to JT script, which writes a tessellated JT file there; the script's
// progress file is copied into the run's.
//
// The script is <root>/bin/gcv_jt.sh and its configuration
// <root>/etc/tessUG.config, the root VX_INST or, without it, the folder
// above the program's own.  It is started from an argument vector (no
// shell) and waited for.

#include <string>

#include "gco/model/gco_block.h"

// 0 on success, -1 on failure.
int wr_tess_output(const char* output, GCO_block_struct& block);
// 0 when the script ran and ended with status 0, else -1.
int run_gcv_jt_script(const std::string& gco_file, const std::string& jt_file);
