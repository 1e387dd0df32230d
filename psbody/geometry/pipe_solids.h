#pragma once
// Pipe primitives (PRIMSOL type 7) as kernel bodies.  A pipe whose centre
// line is one line or one arc is made by the kernel itself: a cylinder for
// the line, the circle of the outer radius swung about the arc's axis for
// the arc (a piece of a torus, or the whole torus for a full circle).
// Every other pipe, a hollow one, and one the kernel cannot make, goes
// through its GCO B-rep (geometry/facets/pipe_brep.h) and the body builder.
// Lengths go to the kernel divided by the run's kernel scale.

#include "gco/model/gco_block.h"

// The pipe in slot `primitive` of `block` as a kernel body in *body: 0;
// -1 when its B-rep cannot be built, otherwise the body builder's result.
int create_pipe_solid(GCO_block_struct* block, int primitive, int* body);

// The kernel's own body of a solid pipe of one centre-line curve: 0 with
// the body; -1 for a centre line the kernel does not make (a PCURVE, a
// STRING of more than one section or two points, a conic other than an
// arc, a line shorter than 1e-4 in kernel units, a hollow pipe), or the
// kernel's failure code.  Nothing this makes stays in the kernel after a
// failure.
int create_toroidal_pipe_body(GCO_block_struct* block, int primitive, int* body);

// A new minimum body, its tag in *body and *copy: 0, or -1 after "Error %d
// in creation of minimum body\n" with the kernel's failure code.
int create_minimum_body(int* body, int* copy);
