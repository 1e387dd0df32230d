#pragma once
// The entry of one drafting annotation element (version 3 dimension,
// version 4 annotation, text, draw arrow, area): the view data of its plane,
// the reader of its kind, then realm, progress line and colour of what it
// made.
#include "gco/model/gco_block.h"

// Realm modes of read_ann_gco.
constexpr int ANN_VIEW_REALM = 0;     // dim_view_realm, the default
constexpr int ANN_DRAW_REALM = 1;     // dim_draw_realm
constexpr int ANN_EXPLODING = -1;     // called by the ditto and symbol readers

// Reads the element of `kind` ('[' 91, 'b' 98, 'c' 99, 'd' 100, 'f' 102)
// into slots from `count` on; `words` (model form, `word_count`
// doublewords) when the caller holds the data, else null.  The caller
// leaves room for one more slot.  0 when read (or of another kind), else the
// failing reader's status; the failure is logged as an entity error and
// sets the run's error flag.
int read_ann_gco(int model, int element, int kind, int subtype, const double* words, int word_count, int layer,
                 int colour, int plane, HEntity_definition* slots, int& count, int realm_mode, int quiet);

// Frees what a slot holds and marks it unused.
void free_drafting_slot(HEntity_definition& s);

// The element type names of the processed-entity lines of exploded dittos
// and symbols; null: not made.
const char* exploded_type_name(int code);
