#pragma once
// The product structure reworked for the document's tree, in place:
//
// - the occurrence tree: every further occurrence of a sub-assembly gets a
//   branch of its own (new details and dittos), so that each sub-assembly
//   detail is placed once; parts (leaf details) stay shared, or in the
//   "full" form are copied for a further top occurrence;
// - the group explosion: GROUPs become details placed by new dittos, so
//   that groups show as nodes.
//
// New entities are appended (the block grows by 1000 slots while it holds
// at most 5000 entities, else by a fifth); they carry the TAG of what they
// copy.  The "NEW", "Leaf", "LINK" and "Multi occurrence" lines go to the
// info channel.

#include <string>

#include "pdf3d/prep/gco_model.h"

// 1 when the detail of a ditto (or the detail itself) has a live DITTO
// member.
int is_assembly_ditto(const GcoModel& model, int id);
// Setting 1 (on) or 2 (full).
void build_occurrence_tree(GcoModel& model, int setting);
// "---- <title> ----" and every top-level ditto with its subtree, each
// level four blanks deeper (any depth).  With the colour flag every leaf
// occurrence gets the next test colour (a COLOUR it has already stays;
// the cycle of 16 colours advances anyway).
void print_instance_tree(GcoModel& model, const char* title, bool colours);
// The text print_instance_tree writes, for a caller that keeps it.
std::string instance_tree_text(GcoModel& model, const char* title, bool colours);
// GROUPs inside details (depth first) and top-level GROUPs become details
// placed by new dittos; "PARENT DITTO" (40000) on each former group, "BOM
// LEAF NODE" (40005) on a detail that held groups.
void explode_groups(GcoModel& model);
