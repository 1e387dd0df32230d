#pragma once
// Character gap fitting of dimension texts.  A GCO sub-text gives the
// length of its text through its character width w and inter-character
// spacing s: L = n*w + (n - 1)*w*(s - 1) for n characters.  NX draws the
// same characters with its own font metrics and a gap factor, so before
// the text codes are made every sub-text is refitted: its spacing becomes
// the value that the gap code of the text prefix turns into NX's gap
// factor, and its width is scaled where the gaps alone cannot keep L.
// VX_UG_STEP_GAP_FIX selects the gap mode: unset 0, exactly "STEP" 2, any
// other value 1.

#include "gco/records/dimension2.h"

// Refits params.inter_char_spacing and params.width of every sub-text of
// the dimension in place, measured with the character width tables of the
// sub-texts' fonts.  A sub-text whose characters have no advance in the
// table is left as it is.
void fit_dim2_text_gaps_ug(DIMENSION2* dim);
