#pragma once
// GROUPs taken out of the model: inside a detail the members of its
// groups (nested groups walked depth first) move to the end of its member
// list in the order met; the members of a top-level group become
// top-level entities.  Every visited group gets he_id -1.

#include "pdf3d/prep/gco_model.h"

void remove_group_entities(GcoModel& model);
