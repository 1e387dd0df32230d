#pragma once
// The grooves and holes turned about an axis (the writers' contract in
// feature_writers.h).
//
// Groove (type 18): the half cross-section of a rectangular, ball-end or
// U groove drawn in the plane of its parent face's axis (the first face of
// its feature information, on a cylinder or a cone), its axis line along
// the face's axis through the feature's origin, turned a full turn as a
// groove; only under GROOVE FEATURE (102): under any other operation the
// writer makes nothing, no sketch either, and leaves the primitive to its
// caller to name.  A groove whose parent face is missing, has no surface
// or lies on neither a cylinder nor a cone is named on the error channel
// ("Error: Groove ...") and makes nothing, status 1.  A groove whose
// update fails is deactivated.
//
// Hole (type 16), written in place: a through hole is a pocket of its
// circle up to the next face (for any operation), then, for countersunk
// and counterbored holes and only under HOLE FEATURE (100), a groove of
// the counter's half profile; a blind hole one groove of its whole half
// profile, tip included, under 100 only.  Each feature it makes goes into
// the current-feature handle; a failed update deactivates it.  A hole of
// a kind other than 1 (simple), 2 (countersunk) and 3 (counterbored) is
// named on the error channel and makes nothing, status 1.
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/geometry/sketch_writer.h"

struct PHOLE;

CATISpecObject_var wr_groove_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                    const PRIMSOL& primitive, GCO_block_struct* block,
                                    const Feature_factories& factories, int& status);
// The in-place hole writer: the status word.
int wr_hole_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation, const PRIMSOL& primitive,
                   GCO_block_struct* block, const Feature_factories& factories, CATISpecObject_var& current,
                   int& status);
// The hole writer in the creating form of the writers' table: the
// current-feature handle starts empty, and what the writer leaves in it
// is the result.
CATISpecObject_var wr_hole_feature_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                          const PRIMSOL& primitive, GCO_block_struct* block,
                                          const Feature_factories& factories, int& status);

// The sketches the writers draw, for their tests.  The groove's (false,
// with the reason in `why`, when its parent face is not usable); the
// through hole's circle, its counter profile and the blind hole's
// profile (false for a kind outside 1 to 3).
bool groove_sketch(const PRIMSOL& primitive, GCO_block_struct* block, sketch_def& sketch, const char** why = nullptr);
void hole_circle_sketch(const PHOLE& hole, sketch_def& sketch);
bool hole_counter_sketch(const PHOLE& hole, sketch_def& sketch);
bool hole_blind_sketch(const PHOLE& hole, sketch_def& sketch);
