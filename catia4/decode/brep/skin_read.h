#pragma once
// CATIA V4 skins (open sets of faces) and SKDs (groups of skins) as OPENSOLs
// with shared topology; the skin's colour is spread over its faces, their
// surfaces, edges and curves.

#include <vector>

#include "catia4/decode/faces/face_read.h"
#include "gco/model/gco_block.h"

// Reads the skin into slot ngco (its faces after it).  check_mode 0: a
// reference that is not a face is an error; 1: it is skipped.  0 (also for
// an offset skin, a skin without faces: nothing made), -19, -20, -1 (a list
// error, or a failed sort: the skin's map entry then holds 0, attempted), or
// the face reader's result minus 100.
int RD_skin_CATIA(int model, int skin, int check_mode, int colour, int derived, int type, std::vector<int>& gco_ids,
                  GCO_block_struct& block, int& ngco, Face_mass_properties& mprops);

// Reads every shown skin of the SKD: 0 when one was read, 4351 or 4352 with
// their warnings when none, -19, or -1.
int read_skd_skins(int model, int skd, int colour, int derived, std::vector<int>& gco_ids, GCO_block_struct& block,
                   int& ngco, Face_mass_properties& mprops);
