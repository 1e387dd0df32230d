#pragma once
// Test-only conversion of the model's surfaces to Open CASCADE surfaces on
// the same data, with the mapping between the two parameter pairs.  Open
// CASCADE's analytic surfaces and surfaces of revolution take the angle
// about the axis first, so their (U, V) is the model's (v, u).

#include <Geom_Surface.hxx>

namespace occt_surfaces {

struct Occt_surface {
  Handle(Geom_Surface) surface;
  bool swapped = false;  // U = model v, V = model u
  // V = v_scale (model v - v_offset) when not swapped (linear extrusion).
  double v_scale = 1.0, v_offset = 0.0;
};

// Null surface for a type or record without a counterpart (ruled surfaces,
// non-orthonormal planes, string generators of more than two points).
Occt_surface to_occt(int type, const void* record);

// Model (u, v) to Open CASCADE (U, V) and back.
void to_occt_params(const Occt_surface& s, double u, double v, double* U, double* V);
void from_occt_params(const Occt_surface& s, double U, double V, double* u, double* v);

}  // namespace occt_surfaces
