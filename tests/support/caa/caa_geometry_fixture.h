#pragma once
// A part whose geometric factory holds one curve or surface of every kind
// the factory makes, saved to the file (kept as
// tests/data/caa/geometry.CATPart): the curves line, circle, ellipse,
// parabola, hyperbola, NURBS, the seven P-curves on a plane and a
// cylinder, a merged and a similar edge curve; the surfaces plane,
// cylinder, cone, sphere, torus, NURBS, each derived kind on the NURBS
// surface, a revolution and a tabulated cylinder of the NURBS curve, an
// offset of the cylinder.  S_OK, or the first failure.
#include <string>

#include "platform/caa/core/caa_base.h"

HRESULT caa_build_geometry_part(const std::string& file);
