#pragma once
// The arrangement product of the CATIA V5 readers' tests, kept as
// tests/data/caa/reservations/reservations.CATProduct (GCV_WRITE_SAMPLES=1
// writes it again).  Under the root "Arrangement", each an instance of a
// reference of the same part number, up vector (0, 0, 1):
// - "PipeRun", a round run (diameter 20, inside diameter 16, colour
//   0x00FF00) through (0, 0, 0), (100, 0, 0), (100, 100, 0), (200, 100, 0)
//   with bends of radius 30 at both inner nodes (90 degrees each);
// - "RodRun", a round run (diameter 10, inside 0) of one segment from
//   (0, 200, 0) to (150, 200, 0);
// - "DuctRun", a rectangular run (width 40, height 20, inside 36 by 16)
//   through (0, -200, 0), (100, -200, 0) (a 90 degree mitre),
//   (100, -100, 0) (a 60 degree splice), (100 + 100 sin 60,
//   -100 + 100 cos 60, 0) (a bend of radius 50 turning 60 degrees back to
//   +y) and 100 further along +y;
// - "StraightBend", a round run (diameter 8) through (0, 400, 0),
//   (50, 400, 0), (100, 400, 0) with a bend of radius 10 at the middle node
//   that turns nothing (equal angles);
// - "OvalRun", a flat oval run (height 10, width 30) from (0, 500, 0) to
//   (80, 500, 0);
// - "Box1", an arrangement box (no segments string);
// - "Plain1", a product that is no arrangement object.
// Each arrangement object shows a box about its nodes (a cube of 10 at the
// origin for the box), twelve triangles, as its representation.
#include <string>

#include "platform/caa/core/caa_base.h"

// Builds and saves the product: S_OK, or the first failure.
HRESULT caa_build_reservation_product(const std::string& file);
