// The creators the DIMENSION2 writer tries, one entry per kind of NX
// object a dimension can become.  An entry left empty is a kind not
// written yet: the dispatch counts the dimension with the kinds it cannot
// write.
#include "nx/writer/drafting/dimension_dispatch_ug.h"

#include "nx/writer/drafting/assorted_parts_ug.h"
#include "nx/writer/drafting/labels_ug.h"

Dim2_creators dim2_creators = {
    .note = nullptr,
    .kanji_note = nullptr,
    .chinese_note = nullptr,
    .prepare_label_leaders = prepare_label_leaders,
    .label = create_label_ug,
    .label_with_frame = create_label_with_frame_ug,
    .non_associative = create_non_associative_dimension2_ug,
    .assoc_3d = nullptr,
    .non_assoc_3d = nullptr,
    .assoc = nullptr,
    .prepare_from_text = nullptr,
    .pt_assoc = nullptr,
};
