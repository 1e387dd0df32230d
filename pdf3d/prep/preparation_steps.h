#pragma once
// Short steps of the model preparation and of the animation writer: the
// views filter, the group handling, open solids merged into one per part,
// the block's allocation trimmed, the read leg's defaults, and the motion
// frames of instances.

#include <string>
#include <vector>

#include "pdf3d/prep/gco_model.h"

// With views_filter: views whose name does not pass get he_id -1 (views
// without a name stay).  "*Front" keeps names that end with Front and are
// longer; "Front*" names that begin with it; "*Front*" names holding it;
// "Front" only Front.  1.
int apply_views_filter(GcoModel& model);
// The groups mode of the options: 0 ignore, 1 explode CATIA V5 data's
// groups and remove the others', 2 remove, 3 explode.  Also switches
// move_subassy_pmi off when the block has a ditto (into *move_subassy_pmi).
// 1 when groups were handled or ignored, 0 without a live GROUP.
int apply_groups_mode(GcoModel& model, int* move_subassy_pmi);
// Per DETAIL, its open solids become its first one holding their distinct
// faces; the others get he_id -1 and no faces.
void merge_detail_open_solids(GcoModel& model);
// The same over every top-level OPENSOL of the block.
void merge_top_level_open_solids(GcoModel& model);
// The slot array trimmed to entity count * 1.1 + 100 when that is smaller.
void resizeBlock(GcoModel& model);
// JT data: white background and black PMI unless set; CATIA V5 data:
// stroked PMI off.  0.
int apply_read_leg_defaults(GcoModel& model);

// Motion data of a ditto: attributes of code 44445, type 'd', 13 values (a
// time, then a 3x3 rotation by rows and a translation), named after their
// motion.
int list_motion_names(const GcoModel& model, std::vector<std::string>& names);
// The twelve transform values of each taken frame (every frame, or with a
// frame step s every (s+1)-th from the (s+1)-th); sets the run's frame rate
// from the frames and their times.  The number of values.
int get_motion_frames(const GcoModel& model, int ditto, std::vector<float>& values, const char* name);
int ditto_has_motion(const GcoModel& model, int ditto, const char* name);
