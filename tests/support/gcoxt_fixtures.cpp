// Entities of the GCO to Parasolid writer's tests.
#include "tests/support/gcoxt_fixtures.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "gco/access/attribute_access.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"

namespace gcoxt_fixtures {

namespace {

Slot_spec with_usage(char usage) {
  Slot_spec spec;
  spec.usage = usage;
  return spec;
}

int add_primitive(Test_block& b, int kind, void* record, char usage) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, kind);
  p->primitive = record;
  return b.add(GCO_PRIMSOL, p, with_usage(usage));
}

}  // namespace

int add_point(Test_block& b, const P3& p, char usage) {
  return b.add(GCO_POINT, create_point_at(p.data()), with_usage(usage));
}

int add_rotation_primitive(Test_block& b, int kind, const P3& base, const P3& top, double first, double second,
                           char usage) {
  FEATURE_INFO* info = create_feature_info(0);
  // A cylinder's and a cone's height is the third value; the others leave
  // it unused.
  double height = 0;
  if (kind == PSOL_CYLINDER || kind == PSOL_CONE)
    height = std::hypot(top[0] - base[0], top[1] - base[1], top[2] - base[2]);
  char text[32];
  std::snprintf(text, sizeof text, "%.16g", height);
  PROT* r = create_prot(GCO_PSOL_MODE, info, base.data(), top.data(), first, "r1", second, "r2", height,
                        height > 0 ? text : "0.0");
  free_feature_info(&info);
  return add_primitive(b, kind, r, usage);
}

int add_block_primitive(Test_block& b, const P3& corner, const P3& lengths, char usage) {
  FEATURE_INFO* info = create_feature_info(0);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  const char* const texts[3] = {"a", "b", "c"};
  PPIPD* r = create_ppipd(GCO_PSOL_MODE, info, corner.data(), x, y, z, lengths.data(), texts, 0.0, "d");
  free_feature_info(&info);
  return add_primitive(b, PSOL_PPIPED, r, usage);
}

int add_pyramid_primitive(Test_block& b, const std::vector<int>& curves, const P3& apex,
                          const std::array<double, 9>& axes) {
  FEATURE_INFO* info = create_feature_info(0);
  PRMD* r = create_prmd(GCO_PSOL_MODE, info, static_cast<int>(curves.size()), curves.data(), apex.data(), axes.data());
  free_feature_info(&info);
  return add_primitive(b, PSOL_PYRAMID, r, 'n');
}

int add_solid_primitive(Test_block& b, int kind, int solid) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, kind);
  if (kind == PSOL_VOLUME || kind == PSOL_ISOL) p->solid_id = solid;
  return b.add(GCO_PRIMSOL, p);
}

int add_plane(Test_block& b, const P3& point, const P3& normal) {
  const double d = -(normal[0] * point[0] + normal[1] * point[1] + normal[2] * point[2]);
  // Any in-plane frame: the first axis across the largest normal component.
  P3 u = std::abs(normal[2]) < 0.9 ? P3{normal[1], -normal[0], 0} : P3{0, normal[2], -normal[1]};
  const P3 v{normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
             normal[0] * u[1] - normal[1] * u[0]};
  PLANE* plane = create_plane(2500, normal[0], normal[1], normal[2], d, point.data(), u.data(), v.data());
  return b.add(GCO_PLANE, plane, with_usage('g'));
}

int add_csg(Test_block& b, const std::vector<std::array<int, 3>>& rows) {
  std::vector<int> flat;
  for (const auto& r : rows) flat.insert(flat.end(), r.begin(), r.end());
  std::vector<int> status(rows.size(), 0);
  CSGSOL* csg = create_csol(CREATE_CSOL_FULL, static_cast<int>(rows.size()),
                            reinterpret_cast<const int(*)[3]>(flat.data()), status.data());
  return b.add(GCO_CSGSOL, csg);
}

int add_detail(Test_block& b, const std::vector<int>& members, const char* name) {
  const int id = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()),
                       with_usage('g'));
  if (name) b.add_text(id, 1001, "TAG", name);
  return id;
}

int add_ditto(Test_block& b, int detail, double scale, const std::array<double, 12>& transform) {
  return b.add(GCO_DITTO, create_ditto(2710, detail, scale, transform.data()));
}

void set_rgb(Test_block& b, int id, int red, int green, int blue) {
  set_colour_attribute(b.slots(), id, 100, red * 65536 + green * 256 + blue);
}

Csg_sample csg_sample(Test_block& b) {
  Csg_sample s;
  // An operand of gco id 0 would be no operand.
  if (b.count() == 0) b.add_empty();
  const int box = add_block_primitive(b, {0, 0, 0}, {40, 30, 20}, 'g');
  const int bore = add_rotation_primitive(b, PSOL_CYLINDER, {20, 15, -5}, {20, 15, 25}, 0, 5, 'g');
  s.box_minus_cylinder = add_csg(b, {{3, box, bore}});
  const int left = add_block_primitive(b, {100, 0, 0}, {20, 20, 20}, 'g');
  const int right = add_block_primitive(b, {110, 10, 10}, {20, 20, 20}, 'g');
  s.union_of_boxes = add_csg(b, {{1, left, right}});
  const int plane = add_plane(b, {0, 0, 10}, {0, 0, 1});
  const int slab = add_block_primitive(b, {200, 0, 0}, {20, 20, 20}, 'g');
  s.plane_split = add_csg(b, {{4, plane, slab}});
  return s;
}

std::array<double, 3> csg_sample_volumes() {
  const double pi = std::numbers::pi;
  return {40.0 * 30 * 20 - pi * 25 * 20, 2 * 8000.0 - 1000.0, 20.0 * 20 * 10};
}

}  // namespace gcoxt_fixtures
