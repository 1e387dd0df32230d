#pragma once
// Working knot vectors of a psurface for the surface modules: the stored
// ones (form 'n') or uniform ones made for the call (forms 's', 'z').

#include <vector>

struct PSURFACE;

struct Psurface_knots {
  std::vector<double> u, v;
};

// False for a form other than 'n', 's', 'z', missing knots or poles, or
// degrees and counts that give no span.
bool psurface_knots(const PSURFACE* psurface, Psurface_knots& knots);

// eval_psurface_derivs with the knots already made and the parameters taken
// as they are: a closed direction is not wrapped.
int psurface_eval_with_knots(const double uv[2], const PSURFACE* psurface,
                             const Psurface_knots& knots, double out[9], int* uspan, int* vspan);

