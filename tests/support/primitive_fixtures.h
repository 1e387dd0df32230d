#pragma once
// PRIMSOL fixtures for the tests of the primitive builders: the curves,
// surfaces and faces a primitive refers to, and the primitive itself, each
// appended to a Test_block.  Lengths are model millimetres.

#include <array>
#include <vector>

#include "tests/support/block_builder.h"

struct PSURFACE;

namespace primitive_fixtures {

using P3 = std::array<double, 3>;

// Curves with usage 'g'.
int add_line(Test_block& b, const P3& from, const P3& to);
// A STRING of one section through the points.
int add_polyline(Test_block& b, const std::vector<P3>& points);
// An arc about `centre` of radius r in the plane of the frame's first two
// axes (frame: first axis, second axis, normal; the identity by default),
// from angle a0 to a1 anticlockwise about the normal, angle 0 on the first
// axis.
int add_arc(Test_block& b, const P3& centre, double r, double a0, double a1,
            const std::array<double, 9>& frame = {1, 0, 0, 0, 1, 0, 0, 0, 1});
// A cubic B-spline of three spans in the xy plane from (0, 0, 0) to (50, 3, 1).
int add_cubic(Test_block& b);

// A pipe of the outer radius (and the inner one, 0 for a solid pipe) along
// the curves in order.
int add_pipe(Test_block& b, const std::vector<int>& curves, double outer, double inner = 0);

// A pole grid for a PSURFACE of form 'n': rows of ncols poles (x, y, z,
// weight), nrows rows, knots in the stored form (count + degree - 1).
struct Pole_grid {
  int du = 1, dv = 1, ncols = 0, nrows = 0;
  std::vector<std::array<double, 4>> poles;  // row after row, absolute positions
  std::vector<double> uknots, vknots;
  P3 origin{0, 0, 0};
  std::array<double, 4>& at(int r, int c) { return poles[static_cast<std::size_t>(r * ncols + c)]; }
};
// The PSURFACE of the grid (poles stored relative to its origin).
PSURFACE* psurface_of(const Pole_grid& g);
// The tube of radius r about the z axis from z = 0 to h, closed in u (rows
// of nine rational quadratic poles).
Pole_grid circular_tube(double r, double h);
// A quarter of the cylinder of radius r about the z axis from z = 0 to h
// (from +x to +y, normal outwards), a rational quadratic in u.
Pole_grid quarter_cylinder(double r, double h);
// A flat bilinear patch over [0, a] x [0, b] at z = 0, normal +z.
Pole_grid flat_patch(double a, double b);
// The grid with u and v exchanged.
Pole_grid transposed(const Pole_grid& g);
// A biquadratic patch over [0, s] x [0, s] with the nine pole heights row
// by row.
Pole_grid biquadratic(double s, const std::array<double, 9>& heights);

// A close primitive of the entity `target` (a PSURFACE or a BREPSOL).
int add_close(Test_block& b, int target);

// A FACE on a new PLANE through `origin` spanned by the unit axes x and y
// (normal x cross y), one loop per point list (the first anticlockwise
// about the normal, holes clockwise), each side a two-point STRING edge
// with its (u, v) line in the plane's frame.  The face's slot.
int add_plane_face(Test_block& b, const P3& origin, const P3& x, const P3& y,
                   const std::vector<std::vector<P3>>& loops);

// A projection primitive of the entity along v onto the plane through
// `origin` spanned by x and y.
int add_projection(Test_block& b, int entity, const P3& v, const P3& origin = {0, 0, 0}, const P3& x = {1, 0, 0},
                   const P3& y = {0, 1, 0});

// An offset primitive of the base entity between the two distances.
int add_offset(Test_block& b, int base, double first, double second);

// The closed polygon of line STRINGs through the points in order; the
// curve ids.
std::vector<int> add_polygon(Test_block& b, const std::vector<P3>& points);

// A contour solid for the sweeps: its domains' curve ids and its closure
// flag (1 closed, 0 an open vase profile).
struct Contour_solid {
  std::vector<std::vector<int>> domains;
  int closed = 1;
};
// A linear sweep of the contour solids in the plane frame (origin, first
// axis, second axis) along the unit direction from `start` to `end`,
// limits given as distances (mode 1) unless `mode` says otherwise.
int add_prism(Test_block& b, const std::vector<Contour_solid>& solids, const std::array<double, 9>& frame,
              const P3& direction, double start, double end, int mode = 1);
// A rotational sweep of the contour solids about the axis from angle a1
// to a2 (radians).
// A sweep of the contour solids along the guide curves (primitive code 27).
int add_guide_sweep(Test_block& b, const std::vector<Contour_solid>& solids, const std::array<double, 9>& frame,
                    const std::vector<int>& guides);
int add_vase(Test_block& b, const std::vector<Contour_solid>& solids, const std::array<double, 9>& frame,
             const P3& axis_point, const P3& axis_direction, double a1, double a2);

}  // namespace primitive_fixtures
