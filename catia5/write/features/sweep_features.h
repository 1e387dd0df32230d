#pragma once
// The swept primitives (the writers' contract in feature_writers.h).
//
// Guides: each guide curve of a pipe or sweep becomes a datum curve of
// its one wire (a curve that cannot be converted is left out, the
// conversion naming it).
//
// Pipe (type 7): a circle of the outer radius (and one of the inner
// radius, domain 2, when that is above 0) square to the guide at its
// start, swept along it as a rib (a slot, taking material away, under
// SUBTRACT).  By default ("single_pipes") each guide curve is a pipe of
// its own from its own start; under "multiple_pipes" one profile at the
// start of the first guide is swept once along the guides joined (the
// datum curves hidden; the last datum curve alone, with a warning, when
// they do not join).  A swept guide is hidden.  A pipe without guide curves is
// named on the error channel and makes nothing.
//
// Guided sweep (type 27): the primitive's contour in its own frame swept
// along its guides joined (no sweep, an error line, when they do not
// join).
//
// Vase (type 6): the primitive's contour turned about its axis from its
// start angle to its end angle, a shaft (a groove under SUBTRACT),
// deactivated when its update fails.
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/geometry/sketch_writer.h"

struct PPIPE;

CATISpecObject_var wr_pipe_prism_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                        const PRIMSOL& primitive, GCO_block_struct* block,
                                        const Feature_factories& factories, int& status);
CATISpecObject_var wr_sweep_prism_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                         const PRIMSOL& primitive, GCO_block_struct* block,
                                         const Feature_factories& factories, int& status);
CATISpecObject_var wr_vase_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                  const PRIMSOL& primitive, GCO_block_struct* block,
                                  const Feature_factories& factories, int& status);

// For the tests: the pipe's profile at the start of the guide curve
// (false when the curve cannot be evaluated), and the vase's two angles
// in degrees (first, second).
bool pipe_profile_sketch(const PPIPE& pipe, GCO_block_struct* block, int guide_id, sketch_def& sketch);
void vase_angles(double start, double end, double& first, double& second);
