#pragma once
// The bodies of a part merged into another by "Assemble" or "Add" taken
// back out before the part is read ("remove_adds"), so that each is read
// as a body of its own.  The document is changed in session only.
#include "platform/caa/core/caa_base.h"

class CATIPrtContainer;

// Scans the bodies of the part, at every level (a body a boolean brings in
// stands under the boolean; bodies "MechanicalTool" and "HybridBody"
// answering CATIMechanicalTool and CATIDescendants) and takes
// the "Assemble" or "Add" that consumes one out of its target, restarting
// the scan after each; a hybrid body is first copied into the main body
// (CATMmrInterPartCopy), the copy given the operation's colour when it
// could be read.  An operation whose removal fails or changes nothing is
// passed over by the later scans, which end when one removes nothing.  A
// CAA error while removing: "Error:  : %s\n" on standard output.  The
// number of operations removed (nothing for a null container).
int inter_part_copy_CATIA5(CATIPrtContainer* container);
