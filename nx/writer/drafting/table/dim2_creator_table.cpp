// The creators the DIMENSION2 writer tries, one entry per kind of NX
// object a dimension can become.  An entry left empty is a kind not
// written yet: the dispatch counts the dimension with the kinds it cannot
// write.
#include "nx/writer/drafting/look/dim2_text_values_ug.h"
#include "nx/writer/drafting/objects/asian_notes_ug.h"
#include "nx/writer/drafting/objects/assoc_3d_dims_ug.h"
#include "nx/writer/drafting/objects/assoc_dims_ug.h"
#include "nx/writer/drafting/objects/assorted_parts_ug.h"
#include "nx/writer/drafting/objects/dim2_notes_ug.h"
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"
#include "nx/writer/drafting/objects/labels_ug.h"
#include "nx/writer/drafting/objects/pmi_3d_dimensions_ug.h"
#include "nx/writer/drafting/objects/pt_assoc_dims_ug.h"

Dim2_creators dim2_creators = {
    .note = create_dim2_note_ug,
    .kanji_note = create_kanji_note_ug,
    .chinese_note = create_chinese_note_ug,
    .prepare_label_leaders = prepare_label_leaders,
    .label = create_label_ug,
    .label_with_frame = create_label_with_frame_ug,
    .non_associative = create_non_associative_dimension2_ug,
    .assoc_3d = create_3d_assoc_dimension2_ug,
    .non_assoc_3d = create_3d_non_assoc_dimension2_ug,
    .assoc = create_assoc_dimension2_ug,
    .prepare_from_text = prepare_dim2_from_text,
    .pt_assoc = create_pt_assoc_dimension2_ug,
};
