#pragma once
// The reservation-shape reader: a space reservation of an arrangement
// product (a run or pathway) read into the GCO block as the read option
// "reservations" asks: nothing (0), its visualisation as CGR (1), or
// rebuilt from its segments (2 primitives, 3 B-rep) by the builders of
// libcv5addin3.so, round sections as pipes, rectangular ones as sweeps.  A
// reservation without a segments string, or of a section the builders do
// not take (flat oval, double ridge ...), is read as its CGR with a
// warning.  With debug bit 4 the shape report follows.
#include <cstdio>

#include "catia5/options/read_args.h"
#include "gco/model/gco_block.h"

class CATISpecObject;

// 0 when nothing was built or all went well, 1 when a builder failed or
// found no segments, or the CGR reader's result.  `colour` is the default
// colour, `opacity` 0 to 255, `scale` the model's unit scale (the
// tolerances are divided by it).
int RD_Reservation_Shape_CATIA5(std::FILE* progress, catia5_read_args& args, CATISpecObject* reservation,
                                unsigned int colour, unsigned int opacity, double scale, GCO_block_struct* block);
