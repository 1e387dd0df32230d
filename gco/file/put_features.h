#pragma once
// The .gco body writers of the primitive solid family: put_psol for the
// PRIMSOL entity, and the writers of the sub-records that the primitive
// bodies hold.  The contour domain, contour solid and fillet point writers
// are in gco/records/contour_output.h.

#include "gco/records/features.h"

struct gco_stream;

// Writes the PRIMSOL body (record version 8, the type, the primitive's body)
// and returns the status; nothing is written once the status holds an error.
// A record whose primitive cannot be written (no record, no primitive where
// its type needs one, a type outside 0 to 31) is written as an empty
// primitive solid of type 0, with a warning on the progress file.
int put_psol(gco_stream* stream, const PRIMSOL* record, int* status);

// Each returns 0 or its first failed write; a null sub-record writes nothing
// and gives -1.  Counts below 1 write no items (and are written as 0).
int put_feature_info(gco_stream* stream, const FEATURE_INFO* block);
int put_cont_def(gco_stream* stream, const CONT_DEF* record);
int put_fillet_edge(gco_stream* stream, const FILLET_EDGE* record);
