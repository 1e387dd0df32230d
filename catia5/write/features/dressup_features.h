#pragma once
// The dress-ups of a solid's steps, made on the body that holds the
// feature in work: fillets and chamfers of its edges, drafts, shells and
// thicknesses of its faces, each found by its GCO geometry (the lookups
// of feature_lookup.h).  Every length reaches CATIA V5 times the unit
// factor, the thicknesses and the draft's neutral point too; angles pass
// as stored.
//
// Each writer puts its feature in `current` and sets the status word: 0
// when made and computed; 1 when the edges or faces it needs are not found
// ("Error: Failed to find fillet edge\n", "... chamfer edge\n", "... draft
// faces\n", "... shell faces\n"), when the factory makes nothing, or when
// its update fails ("Error: While updating fillet : %s\n", the fillet
// deactivated; "Error: While updating shell instance : %s\n"): the solid is
// then not its source's, and the dispatcher leaves the handle as it was.
// A chamfer whose update fails is turned the other way (its orientation 1)
// and updated once more, unguarded.  A chamfer of a type other than 1, 2
// or 3 makes nothing ("Error: Unsupported chamfer type %d\n").  A shell
// under an operation other than 14 ("SHELL") or 28 ("THICK") makes
// nothing ("Error: Shell gco id %d under operation %d is not written\n").
#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"

class catia5_write_args;
struct Primitive_solid_targets;

// The values a chamfer is made with: mode 0 with two lengths (type 1 one
// length twice, type 2 both), mode 1 with a length and an angle (type 3);
// false for another type.
struct Chamfer_values {
  int mode = 0;
  double first = 0, second = 0;
};
bool chamfer_values(int type, double first_length, double second_length, double angle, double units,
                    Chamfer_values& out);

// The two directions the draft's neutral plane is made of, from the
// pulling direction: with r = (1, 0, 0) when the direction's y is below
// 0.1 in size, else (0, 0, 1), first = unit(d x r), second = unit(d x
// first); the plane is made of (second, first).
void draft_plane_axes(const double direction[3], double first[3], double second[3]);

void wr_fillet_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                      GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                      int& status);
void wr_chamfer_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                       GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                       int& status);
void wr_draft_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                     GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                     int& status);
// A shell (14) of its faces and both thicknesses, or a thickness (28) of
// them by the first.
void wr_shell_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                     GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                     int& status);
// One thickness per face of the record, each on the body the one before
// made.
void wr_shell2_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                      GCO_block_struct* block, const Primitive_solid_targets& targets, CATISpecObject_var& current,
                      int& status);
