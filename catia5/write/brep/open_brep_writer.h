#pragma once
// The open B-rep writer of the CATIA V5 write leg: a GCO OPENSOL as one
// surface datum per face (face_writer.h) in one container, then sewn by a
// GSM join at a merging distance into one surface, the join's angular
// threshold, tangency and connexity checks tried one at a time (a check the
// update refuses is warned of and dropped again).  The table of written
// open solids gets the solid's entry: flag 1 when every face was made,
// flags 32 and 64 from the surface checks, the faces attempted, made and
// passing the check, and the result's name.
#include <cstdio>
#include <string>
#include <vector>

#include "catia5/write/brep/face_writer.h"

class CATICkeParmFactory;
class CATIDescendants;
class CATIGSMFactory;
class CATIMechanicalRootFactory;
class wr_entity_flags;

// Writes the OPENSOL of slot `gco_id`.  `owner_id` names the solid
// ("OpenSolid <owner id>" without a data tag) and its messages; when it
// differs from the gco id each face is named by its slot's he_id.
// `targets.open_body` is the leg's current container (null for none),
// `targets.parameters` answers CATICkeParmFactory; `targets.descendants`
// is not read (the writer takes its container's).  `result` ends as the
// join, the one face's datum, or the last face's; `name` as the result's
// name.  The last face's body (or its fallback split), or null (also for a
// slot without an OPENSOL, nothing logged).  *status: 0 done; 1 a face not
// made or a surface check failed; 4 a CAA error in a face; 6 the
// preparation failed (a later face may overwrite it).
CATBody* wr_open_brep_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id, int owner_id,
                             GCO_block_struct* block, const Face_targets& targets, CATISpecObject_var& result,
                             wr_entity_flags& flags, std::string& name, int* status);

// A feature's alias ("" for none), and a new one.
std::string feature_alias(const CATISpecObject_var& feature);
void set_feature_alias(const CATISpecObject_var& feature, const std::string& alias);
// A new geometrical set (a body with "mech_body") under the father, with
// an empty name; null without a root factory or a father.
CATISpecObject_var brep_container(const catia5_write_args& options, CATIMechanicalRootFactory* roots,
                                  const CATISpecObject_var& father);

// The sewing tolerance capped for the join: a tolerance beyond 0.1 mm (the
// model's units times the unit scale) is reset to 0.1 mm with "Warn:
// Sewing tolerance %g exceeds 0.1mm reset to 0.1mm\n".  In model units.
double capped_sewing_tolerance(double tolerance);

// The join of the sewing writers over their face features: the tolerance
// (in model units) capped as above, a length parameter "sew_tol" of its
// millimetres through `parameters` (none without), "Info: Sewing faces with
// merging distance %stolerance %g mm\n" under "print_info" ("default " for
// sewing mode 1), and the GSM join of the features at it; a CAA error
// dropped.  A join made goes into `descendants` (when given) and, under
// "geometric_set", hides the features it joins.  Null when none was made.
CATISpecObject_var sew_face_features(std::FILE* progress, catia5_write_args& options, CATICkeParmFactory* parameters,
                                     CATIGSMFactory* gsm, CATIDescendants* descendants,
                                     const std::vector<CATISpecObject_var>& features, double tolerance, int sew_mode);
