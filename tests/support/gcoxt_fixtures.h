#pragma once
// GCO entities of every kind the GCO to Parasolid writer turns into kernel
// bodies, each appended to a Test_block: points, primitive solids, CSG
// histories, planes, details and dittos.  Lengths are model millimetres.
// The CSG sample (`csg_sample`) is the shipped tests/data/parasolid/csg.gco.

#include <array>
#include <string>
#include <vector>

#include "tests/support/block_builder.h"

namespace gcoxt_fixtures {

using P3 = std::array<double, 3>;

int add_point(Test_block& b, const P3& p, char usage = 'n');

// A sphere, cylinder, cone or torus primitive (kinds 1, 3, 4, 5): the base
// or centre point, the top or axis point, the inner or first radius
// (`value1`) and the outer or second radius (`value2`); a cylinder's or
// cone's height (`value3`) is the axis length.
int add_rotation_primitive(Test_block& b, int kind, const P3& base, const P3& top, double first, double second,
                           char usage = 'n');
// A block primitive at the corner along the axes x, y, z with the lengths.
int add_block_primitive(Test_block& b, const P3& corner, const P3& lengths, char usage = 'n');
// A pyramid over the closed curves (gco ids, in loop order) with the apex;
// the base frame is its origin, first and second axis.
int add_pyramid_primitive(Test_block& b, const std::vector<int>& curves, const P3& apex,
                          const std::array<double, 9>& axes = {0, 0, 0, 1, 0, 0, 0, 1, 0});
// A volume primitive (kind 14) of the solid, or another kind of a bare
// record (a plane primitive, kind 10).
int add_solid_primitive(Test_block& b, int kind, int solid);
// A plane through the point with the unit normal, usage 'g'.
int add_plane(Test_block& b, const P3& point, const P3& normal);
// A CSG solid of the operation rows (code, operand 1, operand 2); an
// operand 0 is none, so slot 0 of such a block is left empty.
int add_csg(Test_block& b, const std::vector<std::array<int, 3>>& rows);
// A detail of the members and a ditto of it (scale, rows x, y, z images
// then the translation).
int add_detail(Test_block& b, const std::vector<int>& members, const char* name = nullptr);
int add_ditto(Test_block& b, int detail, double scale, const std::array<double, 12>& transform);

// The RGB colour (mode 100) of the entity.
void set_rgb(Test_block& b, int id, int red, int green, int blue);

// The CSG sample: a 40 x 30 x 20 box minus a cylinder of radius 5 through
// it (ids returned in `box_minus_cylinder`), a union of two overlapping
// boxes, and a box split by the plane z = 10 keeping the front (normal
// side).
struct Csg_sample {
  int box_minus_cylinder = 0;
  int union_of_boxes = 0;
  int plane_split = 0;
};
Csg_sample csg_sample(Test_block& b);
// The volumes (mm3) of the three solids of the sample, in that order.
std::array<double, 3> csg_sample_volumes();

}  // namespace gcoxt_fixtures
