#pragma once
// The settling of a DIMENSION2's texts before an NX dimension, label or
// note is made from it: scaled values refused, fake texts taken as the
// value where they read as it, keyed tolerance texts checked against the
// tolerance values, words before the value turned into a prefix or a
// suffix, and the height of tolerance texts scaled to the main text.

#include "gco/records/dimension2.h"

// -1: not to be made associatively (for text and GDT dimensions: a fake
// text became the value); 0: nothing changed; 1: text types or heights
// were changed.  The record is changed in place.
int preprocess_dim2_text_ug(DIMENSION2* dim);

// Sets text text_index of dim back to Fake (11); an index of -1 (or one
// outside the texts) does nothing.
void revert_fake_text_ug(DIMENSION2* dim, int text_index);
