#pragma once
// The macro path of the primitive dispatcher: a DITTO of a detail written
// as a part document of its own, its solid instantiated into the part in
// work and carried onto the ditto's placement by a transformed copy.
//
// The detail's part is written by the leg's part writer, reached through
// Detail_part_writer (the features floor lies below the leg).  The path:
// the ditto's mirror sign (-1 for a negative determinant of its 3 x 3
// orientation), the detail's part document from the writer, its solid
// instantiated (CATIGSMFactory::InstantiatePartSolid) and updated, a point
// at the ditto's origin, a line from it along the first axis row and a
// plane of the first two rows, the part updated, a length parameter
// "lengthParam" and the transformed copy of the instance placed by the
// point, plane and line with the ditto's ratios (its scale, the z ratio
// negative for a mirror; all three "lengthParam" for a rigid ditto), the
// copy put in the body in work and the part updated again.  The point,
// line, plane and the hidden instance go into the open body.
#include <cstdio>
#include <functional>
#include <string>

#include "catia5/write/features/primitive_solids.h"

class CATDocument;

struct Detail_part_writer {
  // The part document holding the detail written for the ditto (a new
  // reference the caller releases), or null when none was written.
  std::function<CATDocument*(int ditto_id, int detail_id, int mirror, double scale)> write;
};

// The moved copy of the ditto's detail, or null; why nothing was made in
// *why (empty when something was).  A ditto without a detail (id 0 or
// less) makes nothing and says nothing.  "Error: While updating : %s\n"
// for a CATError of the updates, "Error: Creating mirror transform
// plane\n" for a copy that cannot be made.
CATISpecObject_var wr_primitive_macro_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id,
                                             GCO_block_struct* block, const Primitive_solid_targets& targets,
                                             std::string* why = nullptr);
