#pragma once
// B-rep fixtures whose edges the face curve list must fit: each an OPENSOL
// of one face of one counter-clockwise loop (without (u, v) curves) whose
// edge curves no plane map, pole line or iso line gives.  With `reversed`
// every edge runs the other way (its curve and vertices turned round) and
// every use against it, so that each use's direction is the opposite of
// the plain fixture's.
//
// - B-spline patch: a wavy bicubic PSURFACE patch (u and v 0 to 3) and
//   four PCURVE edges, the model-space images of bulging (u, v) quadratics
//   (polynomials of degree 12, exact but for rounding); edge 2 is trimmed
//   (its curve runs on past both its vertices; trim flag 1); in the plain
//   fixture edges 1 and 3 run against the loop.
// - Elliptic band: a CYLINDER of radius 2 about z (u the height, v the
//   angle) between the angles a0 and a1 (0.4 and 2.2 unless given), cut by
//   the planes z = 1 + 0.5 x and z = 4 - 0.3 x: two elliptic CONIC arcs
//   (the lower one against the loop) and two generator lines.
// - Polyline quad: a flat bilinear PSURFACE whose corners make no
//   parallelogram (so straight lines in it are curved in (u, v)) and four
//   STRING edges in it, one of three points (a corner between its two
//   segments).

#include <array>

#include "gco/records/psurface_plane.h"
#include "tests/support/brep_fixtures.h"

struct PCURVE;

// A (u, v) quadratic Bezier: its point at s.
struct Uv_quadratic {
  double p[3][2];
  std::array<double, 2> at(double s) const {
    const double a = (1 - s) * (1 - s), b = 2 * s * (1 - s), c = s * s;
    return {a * p[0][0] + b * p[1][0] + c * p[2][0], a * p[0][1] + b * p[1][1] + c * p[2][1]};
  }
};

// From `from` to `to`, its middle pole `bulge` off the chord's middle to
// the chord's left.
Uv_quadratic bulging_quadratic(const std::array<double, 2>& from, const std::array<double, 2>& to, double bulge);

// The model-space image of the quadratic on the surface of the slot: on a
// bicubic patch a polynomial of degree 12, as the Bezier through 13 of its
// points (exact but for rounding); over the quadratic's own parameter 0 to
// 1.
PCURVE* surface_image(const Uv_quadratic& q, const HEntity_definition& surface);

// The bicubic Bezier patch of the fitting fixtures: 4 x 4 poles over u, v
// 0 to 3, x = i, y = j + 0.2 i, z = 0.8 sin(1.3 i + 0.3) cos(1.1 j).
PSURFACE* wavy_bicubic_psurface();

Brep_fixture_ids add_bspline_patch_sheet(Test_block& block, bool reversed = false);
Brep_fixture_ids add_elliptic_band_sheet(Test_block& block, bool reversed = false, double a0 = 0.4,
                                         double a1 = 2.2);
Brep_fixture_ids add_polyline_quad_sheet(Test_block& block, bool reversed = false);
// The square sheet of add_square_sheet with its edge curves as degree-1
// pcurves of two poles (straight, so the simplification turns them back).
Brep_fixture_ids add_square_sheet_of_pcurve_edges(Test_block& block);
