#pragma once
// The .gco writers of the nested contour and fillet sub-records: contour
// solids with their domains, and fillet points.  The record writers write a
// contour definition and a fillet edge themselves and call these for the
// levels inside, in the order in which the reader reads them back.

#include "gco/records/feature_info.h"

struct gco_stream;

// Each gives 0, or its first failed write after which nothing more is
// written; a null sub-record writes nothing and gives -1.
int put_cont_sol(gco_stream* stream, const CONT_SOL* record);
int put_cont_dom(gco_stream* stream, const CONT_DOM* record);
int put_fillet_point(gco_stream* stream, const FILLET_POINT* record);
