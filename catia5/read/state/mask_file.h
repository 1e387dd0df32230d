#pragma once
// The mask file of a CATIA V5 read: ON and OFF lines that switch entity
// classes, layers and the hidden-data choices ("noshow") of the read.
#include "catia5/options/read_args.h"

// Reads the mask file `name` (empty or null: none) into the entity mask
// (33 switches) and the layer mask (1025 switches), changing only what a
// line names.  The noshow value starts as the "noshow" option; the
// mask-defined flag is 1 once the file was opened.  0 when no file is named
// or the file was read to its end; -1 when it cannot be opened (the masks
// stay as they were).
int VXC_mask_procy(const char* name, catia5_read_args& args, int& mask_defined, int& noshow,
                   int* entity_mask, int* layer_mask);

// The words of the mask file's entity classes, by switch index (index 0
// and 32 have none).
const char* catia5_mask_word(int index);
