#pragma once
// A CSG solid (CSGSOL) rebuilt in the part as CATIA V5 builds one: its
// operations in order, each operand that is an entity written by the
// primitive dispatcher into the part's current body with the operation as
// its boolean context (a union or subtraction with a primitive becomes a
// pad, shaft, pocket or groove of that body), and separate bodies joined
// by an add, remove or intersect feature only where that is not enough:
// two earlier results, an intersection, the subtraction of a closed or
// offset solid.  At the end the result is measured against the mass
// properties the source stored (MPROPS), and the feature audit record of
// the solid completed.
//
// An operand above 0 is a gco id, -k the result of operation k (the body
// that held the part's solid after it), 0 none.  Bit 0x40 of "debug"
// traces each step on standard output and the info channel.
//
// A split (4, 5) cuts the body holding the solid so far by the element
// its first operand wrote, keeping the side of its code; the element is
// hidden once the split is computed.
//
// A solid fails (its reason in `why`, the error flag 1) when an operand
// makes nothing (that operation's combine is skipped with its line, its
// update still runs), when an operand reads an operation not made yet,
// when a split is not made or not computed, or when an operation is one of a
// code this writer does not handle that would change the solid (NULL with
// a second operand of its own, UNTIL, USER DEFINED FEATURE, any unknown
// code: "Warn: Solid history gco id %d: operation %d %s (code %d) is not
// supported\n").  Nothing of a failed history stays in the part: the
// bodies and features it made are erased, the main body made the one in
// work.  A result beyond "vol_tol", "area_tol" or "cog_tol" of the MPROPS
// is a warning naming the solid and counts as a deviation in the table of
// written solids, as the B-rep writers' do.
#include <cstdio>
#include <string>

#include "catia5/write/features/primitive_solids.h"

class CATIPrtBooleanFactory;
class wr_entity_flags;

struct Solid_history_outcome {
  std::string why;         // why the solid failed; empty when it did not
  int built = 0;           // operations whose update succeeded
  int failed = 0;          // and failed
  bool measured = false;   // a result solid was measured
  double volume = 0, area = 0, centre[3] = {0, 0, 0};  // what was measured, mm
  bool compared = false;   // against stored mass properties
  double deviation[3] = {0, 0, 0};  // volume %, area %, centre distance mm
  int flags = 0;           // the comparison's flags (2, 4, 8, 16 of the solids table)
  bool within = true;      // every deviation within its tolerance
};

// The CSGSOL at the gco id in the part of the targets (their body is not
// used: every body is made here under the main body; no axis-system
// factory: the operands are not finished).  Returns the final result (the
// body that holds the solid), null when nothing was made.  `solids`, when
// given, receives the solid's entry (created, and the comparison's flags)
// for a history that did not fail.
CATISpecObject_var wr_solid_history_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id,
                                           GCO_block_struct* block, const Primitive_solid_targets& targets,
                                           CATIPrtBooleanFactory* booleans, int* error_flag,
                                           Solid_history_outcome* outcome = nullptr,
                                           wr_entity_flags* solids = nullptr);

// Whether the writer builds operations of the code without changing the
// solid from its source (the codes the step list serves).
bool solid_history_handles(int code);
