#pragma once
// A named point of a support's part: the point feature whose alias is the
// name, found in the part's feature tree as a browser shows it.
#include <cstdio>

#include "platform/caa/core/caa_base.h"

// Looks in the document of the product (a reference whose document is a
// CATPart) for a feature whose alias is the name, level by level from the
// part's own children: 1 when one is found (the point its coordinates when
// it is a single point, else left as it was), else 0.  The search is
// traced on the info channel.
int elec_find_part_point(std::FILE* log, const CATBaseUnknown_var& product, const char* name, double point[3]);
