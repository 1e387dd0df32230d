#pragma once
// The closed B-rep writer of the CATIA V5 write leg: a GCO BREPSOL as one
// body built cell by cell (vertices on macro points, edges on edge curves
// merged from their P-curves, loops, faces on their surfaces, shells, one
// volume, one lump), completed and made a solid datum of the part, named,
// coloured and measured against the solid's stored mass properties.  Under
// "name_solids" a solid with a data tag goes into the main body while that
// holds no solid, else into a body of its own under it, and its body takes
// the tag as its name.
//
// Up to two attempts: the solid as it is, then a prepared copy (faces
// split at seams and degeneracies); "dont_prepare_brep" keeps the first
// only, "prepare_brep" the second only.  When no attempt completes a body
// (and "faces" is off), the solid is written again as one skin body
// under "single_skin" (wr_brep_skin_CATIA5 below); else its faces are
// written one by one as surface datums in a container of its name ("BRep
// <id>" without a data tag) and sewn into one surface at the sewing
// tolerance (capped at 0.1 mm).  The table of written solids gets the solid's entry: flag 1
// when the body completed, the mass-property and surface-check flags, and
// for the fallback the faces attempted and written.
#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class CATBody;
class CATIDatumFactory;
class CATIGSMFactory;
class CATIMechanicalRootFactory;
class CATIPrtPart;
class catia5_write_args;
class wr_entity_flags;

// Writes the BREPSOL at `solid_id` (0 too: a solid of a block of its own).
// `body_feature` is handed to the face preparation as the container of
// what it makes.  Returns the body of the last attempt (complete or not),
// or null; `solid_feature` the solid datum.  *status (left alone for a
// slot that is not a BREPSOL with a record): 0 written; 1, 2, 3 the body,
// volume or lump not created (no fallback); 4 a CAA error preparing or
// building; 6 the preparation failed or changed nothing; 7 to 11 edge
// curves, shells, faces, loops or edges not made (9 also for a solid
// completed open, a face without its surface left out; 11 for one with an
// edge that names that face on neither side, bound with the previous
// edge's P-curve); a face preparation's status; then the fallback's -1
// (every face written) or 5 (a face or all of them not made).  A body once completed is the solid: no
// further attempt and no fallback, whatever follows.
CATBody* WR_BREP(std::FILE* progress, catia5_write_args& options, int solid_id, GCO_block_struct* block,
                 CATIPrtPart* part, CATIDatumFactory* datums, CATGeoFactory_var& factory,
                 CATISpecObject_var body_feature, CATIGSMFactory* gsm, CATIMechanicalRootFactory* roots,
                 wr_entity_flags& flags, CATISpecObject_var& solid_feature, int* status);

// The single-skin twin of WR_BREP ("single_skin"), same arguments and
// codes (1 the body not made, no 2 or 3): a BREPSOL or OPENSOL as one
// skin body of shells of faces, no volume, built once its edge curves
// (either P-curve enough) and macro points are made, completed whatever
// failed within it, and made a solid datum.  A nonzero status (and
// "faces" off) writes on their own, unsewn, the faces the completed body
// left out, or every face when none completed: -1 or 5 then.
CATBody* wr_brep_skin_CATIA5(std::FILE* progress, catia5_write_args& options, int solid_id, GCO_block_struct* block,
                             CATIPrtPart* part, CATIDatumFactory* datums, CATGeoFactory_var& factory,
                             CATISpecObject_var body_feature, CATIGSMFactory* gsm, CATIMechanicalRootFactory* roots,
                             wr_entity_flags& flags, CATISpecObject_var& solid_feature, int* status);
