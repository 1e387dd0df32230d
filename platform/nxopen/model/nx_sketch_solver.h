#pragma once
// The sketcher's solve (nx_sketch_solver.cpp), shared with nx_sketches.cpp.
// Not for callers.

struct Nx_part;

// The outcome of a solve: the sketch status (uf_sketches.h) and the
// degrees of freedom left open.
struct Nx_sketch_solve {
  int status;
  int open;
};

// Solves the sketch (its store tag) by the geometric constraint solver:
// its points, lines and arcs are moved onto its dimensions (at their
// expressions' values) and geometric constraints when the solve succeeds;
// otherwise nothing moves.
Nx_sketch_solve nx_solve_sketch(Nx_part& part, int sketch);
