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
