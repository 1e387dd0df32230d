#pragma once
// The detail parts of the macro path (features/primitive_macro.h) for one
// part step: a ditto's detail named as every detail document is
// (set_detail_naming_attributes, beside the part's output), its members
// copied into a block of their own and written as a CATPart through the
// part step; a detail met again at the same name is opened as written
// (the existing-part mode 0 for that write).
#include <string>

#include "catia5/write/features/primitive_macro.h"
#include "catia5/write/leg/part_writer.h"

// The writer for dittos of the block; the step's values are copied.
Detail_part_writer macro_detail_parts(const Catia5_part_step& step, GCO_block_struct* block);
