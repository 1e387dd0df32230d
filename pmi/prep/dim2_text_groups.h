#pragma once
// Rebuilding of a framed annotation that arrives as one text whose
// sub-texts mix framed and unframed rows: the text is split into one text
// per run of sub-texts of the same frame kind (1 a rectangular or square
// frame, 2 a rectangular composite frame, 0 anything else), stacked so that
// the rows keep their places.

#include "gco/model/gco_block.h"

// 1 when the slot's DIMENSION2 was rebuilt and the new record put in its
// place (values and picture number are not carried over), else 0: the
// record needs exactly one text with several sub-texts on several lines, at
// least one framed and one unframed sub-text and more than one group.  When
// a record cannot be made the old one stays.  Messages go to the debug
// channel.
int rebuild_dim2_text_groups(HEntity_definition* slots, int gco_id);
