#pragma once
// The members groups carry, for the walks of the write leg that draw or
// write a group's members through the group: such a walk leaves them to
// their groups, so that a member that also stands alone (usage 'n'), or a
// group nested in another that also stands alone, is not made twice.

#include <functional>
#include <vector>

#include "gco/model/gco_block.h"

// One flag per slot of the block: set for the members of every GROUP the
// walk takes (`walked` of its slot) and, through groups nested in them at
// any depth, for their members' members.  A group listing itself ends
// there; of walked groups listing each other, the first in the block is
// not carried (it stands alone, the others inside it); ids outside the
// block are passed over.
std::vector<char> slots_carried_by_groups(GCO_block_struct* block, const std::function<bool(int)>& walked);
