#pragma once
// PRIMSOL entities as kernel solids: spheres, cylinders (both also
// hollow), cones and tori by the kernel's own solids; blocks and pyramids
// through their B-rep; sweeps, pipes and the close, offset and projection
// primitives through the primitive body builders; a volume primitive
// through the B-rep solid it names.  Lengths reach the kernel divided by
// the run's kernel-unit divisor.

#include "gco/model/gco_block.h"

// The primitive of slot `id` as one kernel body in *body (-1 until one is
// made): 0, or non-zero after the failure is reported.
int create_primitive_body(GCO_block_struct* block, int id, int* body);

// The box of the three lengths (model units) along the unit axes x, y and
// z from the corner `origin` as one kernel solid in *body (-1 until one is
// made), through its B-rep: 0, or non-zero after the failure is reported.
int box_body(const double origin[3], const double x[3], const double y[3], const double z[3],
             const double lengths[3], int* body);

// The type label of a primitive kind ("sphere primitive" ...).
const char* primitive_kind_label(int kind);

// A top-level or detail PRIMSOL: its label in *label, the body made and
// the primitive's colour attached to its faces.
int write_primsol_body(GCO_block_struct* block, int id, int* body, const char** label);
