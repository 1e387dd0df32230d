#pragma once
// Pipes for the tests of the CATIA V4 model read, as CATIA V4 keeps them:
// the pipe element rings through its head to two sections, a line (subtype
// 1, from its two points) and a bend (subtype 2 without a geometry record of
// its own, from the positions and tangents of its two points); every point
// holds the pipe's diameter as a model double in its kind-41 record, and
// both sections belong to the pipe group element (subtype 4, word 14 of
// each section).  The composite record's end-element word is that group and
// its range words are the diameter.
#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

struct Pipe_handles {
  int pipe, s1, s2, group;
};

// The pipe "PIPE1" of sections "SEG A" and "SEG B" in group "MAIN": a line
// from (3, -4, 0) up to (3, 1, 0), then a quarter circle of radius 2 about
// (1, 1, 0) to (1, 3, 0); each point keeps the reversed tangent.
Pipe_handles add_pipe_model(Model_builder& m, double diameter);

}  // namespace c4test
