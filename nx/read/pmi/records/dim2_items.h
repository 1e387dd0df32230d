#pragma once
// Checked access to the items of a dim2 that the PMI readers complete, and
// the GCO colour of an NX Open colour.

#include "gco/records/dimension2.h"
#include "platform/nxopen/classes/nxopen_centerline_classes.h"

// Text k of the dim2, or null when it has none there.
inline Gco_char_block2* dim2_text_at(const DIMENSION2* dim2, int k) {
  return dim2 && dim2->text && k >= 0 && k < dim2->ntext ? dim2->text[k] : nullptr;
}

// Sub-text k of the text, or null when it has none there.
inline Gco_dim2_stxt* dim2_stxt_at(const Gco_char_block2* text, int k) {
  return text && text->stxt && k >= 0 && k < text->nstxt ? text->stxt[k] : nullptr;
}

// An NX colour as GCO's 0xRRGGBB, each channel truncated.
inline int gco_colour_of(const NXOpen::NXColor::Rgb& rgb) {
  auto channel = [](double c) { return static_cast<int>(c * 255); };
  return channel(rgb.R) * 65536 + channel(rgb.G) * 256 + channel(rgb.B);
}
