#pragma once
// The drafting sample of the NX Open layer's tests, kept as
// tests/data/nxopen/drafting.prt: two drawings with member views and a
// section view, sheet notes and a pattern, view masks, clipping,
// erasures and view-dependent edits, changed preferences, a modelling
// view with a camera, a lightweight section and a layout.
#include <string>

#include "platform/nxopen/api/uf_drafting.h"

// A custom sheet of 297 by 420 at scale 1, metric, first angle.
UF_DRAW_info_t nx_custom_sheet_info();

// Builds symbol.prt (the pattern part) and drafting.prt in the folder
// (which must exist) and saves them: 0, or the first failing status.
// Every part is closed afterwards.
int nx_make_drafting_sample(const std::string& folder);
