// The creators the DIMENSION2 writer tries, one entry per kind of NX
// object a dimension can become.  An entry left empty is a kind not
// written yet: the dispatch counts the dimension with the kinds it cannot
// write.
#include "nx/writer/drafting/dimension_dispatch_ug.h"
#include "nx/writer/drafting/assoc_3d_dims_ug.h"
#include "nx/writer/drafting/assoc_dims_ug.h"
#include "nx/writer/drafting/dim2_text_values_ug.h"
#include "nx/writer/drafting/pt_assoc_dims_ug.h"

Dim2_creators dim2_creators = {
    .note = nullptr,
    .kanji_note = nullptr,
    .chinese_note = nullptr,
    .prepare_label_leaders = nullptr,
    .label = nullptr,
    .label_with_frame = nullptr,
    .non_associative = nullptr,
    .assoc_3d = create_3d_assoc_dimension2_ug,
    .non_assoc_3d = nullptr,
    .assoc = create_assoc_dimension2_ug,
    .prepare_from_text = prepare_dim2_from_text,
    .pt_assoc = create_pt_assoc_dimension2_ug,
};
