#pragma once
// The slots (type 17; the writers' contract in feature_writers.h):
// rectangular (1), ball-end (2), U (3), T (4) and dovetail (5) slots with
// rounded ends, always material taken away whatever the operation.  The
// cross-section, drawn square to the slot's reference direction X at the
// start centre S = O - F X, is pocketed along X between the two end
// centres (a through slot up to the next face both ways); a blind slot's
// ends are then two grooves of its right half cross-section turned half a
// turn each about the axis lines through S (angles 0 and 180, the "slot
// groove") and E = O + F X (180 and 0, the "slot end").  The feature's
// axis A points into the material (the tool axis): the sketches' axes are
// -U and -A (U = X x A), the slot cut along A.  A kind
// outside 1 to 5 is built as a rectangular slot.  Update failures stop
// the chain and deactivate nothing.
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/geometry/sketch_writer.h"

struct PSLOT;

CATISpecObject_var wr_slot_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                  const PRIMSOL& primitive, GCO_block_struct* block,
                                  const Feature_factories& factories, int& status);

// The slot's sketches, for its tests: the cross-section at S, and the
// half cross-section at S (end false) or E (end true).
void slot_cross_section(const PSLOT& slot, sketch_def& sketch);
void slot_half_section(const PSLOT& slot, bool end, sketch_def& sketch);
