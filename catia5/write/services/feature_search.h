#pragma once
// Two services of the CATIA V5 write leg: finding a feature of a feature
// tree by its alias or name (the PMI and B-rep writers find what they made
// earlier), and carrying a point of an assembly down a path of GCO
// instances into the coordinates of the detail at the path's end.

#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"

class catia5_write_args;

// Searches the children of the start object (the second start object when
// the first is null), depth first, a child before its descendants: the
// first child whose alias, or else whose name, equals the name and, with a
// type given, whose type is that word.  The feature found, held by the
// handle given back (the layer's handles live while referenced), or a
// null handle.
CATISpecObject_var find_spec_object_by_name_CATIA5(std::FILE* progress, const catia5_write_args& options,
                                                   const CATUnicodeString& name, const char* type,
                                                   CATBaseUnknown* start, CATBaseUnknown* second_start);

// Carries the point down the path of DITTO gco ids, the first one placed
// in the assembly: at each entry p becomes (R0 . (p - t), R1 . (p - t),
// R2 . (p - t)) with R0 to R2 the ditto's axis rows and t its translation
// (its scale is not applied).  0 when the whole path was applied (also for
// an empty one); 1 when an entry is not a DITTO, 2 when an entry is not a
// member of the detail the entry before it places; the point then stays
// as the entries before carried it.
int point_to_ditto_path(HEntity_definition* slots, int length, const int* path, double point[3]);
