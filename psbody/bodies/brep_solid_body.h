#pragma once
// A GCO B-rep or open solid made face by face: every face prepared and made
// a kernel sheet of its own, the sheets sewn into bodies with a few
// tolerances, and the closed shells inside the largest one subtracted from
// it as voids.  Also the completion of the solid summary lists by the gco
// ids of their solids.

#include <vector>

#include "gco/model/gco_block.h"
#include "psbody/bodies/open_solid_sewing.h"

// The BREPSOL or OPENSOL `id` made face by face: its coplanar faces merged
// (in the caller's block), then every face separated, prepared and made a
// sheet body in tags (at most five tries with growing tolerances under
// csgfix), the sheets sewn unless sewing is off.  *count is the number of
// tags left; the run counters of faces made and faces failed grow.  0
// when *count is not 0, else -1.  Under DEBUG_FIX_SOLID the geometry of the
// failed faces is written to a new file "gco_errs<id>_..." in the
// temporary directory.
int brep_solid_to_ps_body(GCO_block_struct* block, int id, int* tags, int* count, int* faces_done,
                          int* faces_failed);

// The tolerance of each sewing attempt (0 to 3) after the one before: in
// attempts 0 and 1 it doubles unless a sheet was set aside, attempt 2 goes
// back to the first tolerance.
double next_sewing_tolerance(int attempt, double tolerance, double first, bool set_aside);

// The tolerance of each try of a face set after the one before (try 0 to
// 3): times 5 after tries 0 and 2, times 2 after tries 1 and 3.
double next_face_set_tolerance(int attempt, double tolerance);

// Sews the face bodies of a solid (brep: whether it is a BREPSOL; failed:
// whether any of its faces failed) and writes the new list into tags:
// the sewn bodies (after the voids were subtracted, the body with its voids
// first), the unsewn ones, the wire assemblies, then the one-face sheets
// set aside; *count their number.  With fewer than two bodies nothing is
// done.
void sew_face_bodies(int brep, bool failed, const Created_bodies& created, int* tags, int* count);

// Every node of the B-rep and CSG solid summary lists gets the gco id of
// the first BREPSOL (CSGSOL) slot of the block with its he_id; a node
// without one keeps its id.
void map_listed_solids_to_slots(const GCO_block_struct* block);
