#pragma once
// The light fix-up of invalid solids before the JT tree is built, and the
// run-wide records of the one-face solids it made of them.
#include <vector>

#include "gco/model/gco_block.h"

// The records of the solids the fix-up broke into one-face solids, kept
// (with the collapse-hierarchy setting `false`) for the whole run: each
// [original gco id, count n, the n new gco ids], back to back.
std::vector<int>& jt_regroup_records();
// The originals among them whose one-face solids were put into a DETAIL.
std::vector<int>& jt_regrouped_in_detail();

class JtkBrep;
// The one-face solids of each record made of an invalid solid, as one
// region of the node B-rep with the original's colour: with a DETAIL
// (detail >= 0) the records whose new solids are its members, else (the
// block walk, originals below `count`) those not put into a DETAIL.  The
// one-face solids regrouped are removed (he_id -1).  1 when a region was
// added, else 0.
int regroup_split_faces(GCO_block_struct* block, int count, int detail, JtkBrep* brep, int node_id);
