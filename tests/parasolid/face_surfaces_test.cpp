// Faces' surfaces as B-surfaces: every kind of face converted within its
// tolerance, each way (the B-surface's points on the face's surface and
// the face's points on the B-surface), its normal along the face's,
// periodic directions reported and opening into the same surface; boxes
// of surfaces and faces and points' parameters on surfaces.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;
using kt::Vec;

class FaceSurfacesTest : public KernelTest {};

struct Lists {
  int code = -1;
  int dimension = 0, order_u = 0, order_v = 0, n_u = 0, n_v = 0;
  std::vector<double> poles, u_knots, v_knots;
  std::vector<int> properties;
  bool periodic(int which) const {
    return std::find(properties.begin(), properties.end(), which) != properties.end();
  }
};

std::vector<int> ints_of(int list) {
  int count = 0, ifail = -1;
  COLIST(&list, &count, &ifail);
  std::vector<int> values(count > 0 ? count : 0);
  const int position = 1;
  if (count > 0) GTINLI(&list, &position, &count, values.data(), &ifail);
  return values;
}

template <typename Call>
Lists lists_of(Call call) {
  Lists l;
  int poles = 0, uk = 0, vk = 0, props = 0;
  call(&l.dimension, &l.order_u, &l.order_v, &l.n_u, &l.n_v, &poles, &uk, &vk, &props, &l.code);
  if (l.code != 0) return l;
  l.poles = kt::reals_of(poles);
  l.u_knots = kt::reals_of(uk);
  l.v_knots = kt::reals_of(vk);
  l.properties = ints_of(props);
  return l;
}

Lists face_bspline(int face, double tolerance) {
  return lists_of([&](int* d, int* ou, int* ov, int* nu, int* nv, int* p, int* uk, int* vk, int* pr, int* ifail) {
    OUBSFA(&face, &tolerance, d, ou, ov, nu, nv, p, uk, vk, pr, ifail);
  });
}

Lists surface_bspline(int surface, const double box[4], double tolerance) {
  return lists_of([&](int* d, int* ou, int* ov, int* nu, int* nv, int* p, int* uk, int* vk, int* pr, int* ifail) {
    OUBSSU(&surface, box, &tolerance, d, ou, ov, nu, nv, p, uk, vk, pr, ifail);
  });
}

// A periodic direction opened: its first degree control points repeated
// after the last, its knots continued by a period at each end.
std::vector<double> extend(const std::vector<double>& k, int n, int p) {
  const double period = k[n] - k[0];
  std::vector<double> out;
  for (int i = 0; i < p; ++i) out.push_back(k[n - p + i] - period);
  out.insert(out.end(), k.begin(), k.end());
  for (int i = 0; i < p; ++i) out.push_back(k[1 + i] + period);
  return out;
}

// The kernel B-surface of the lists, periodic directions opened.
int made_of(const Lists& l) {
  const bool pu = l.periodic(KERNEL_PERIODIC_U), pv = l.periodic(KERNEL_PERIODIC_V);
  const int du = l.order_u - 1, dv = l.order_v - 1;
  const int nu = l.n_u + (pu ? du : 0), nv = l.n_v + (pv ? dv : 0);
  std::vector<double> poles;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i)
      for (int k = 0; k < l.dimension; ++k)
        poles.push_back(l.poles[(static_cast<std::size_t>(j % l.n_v) * l.n_u + i % l.n_u) * l.dimension + k]);
  return kt::bsurface(l.dimension, l.order_u, l.order_v, nu, nv, poles,
                      pu ? extend(l.u_knots, l.n_u, du) : l.u_knots, pv ? extend(l.v_knots, l.n_v, dv) : l.v_knots);
}

// The normal of a surface at parameters, by differences.
Vec normal_at(int surface, double u, double v, double step) {
  const Vec a = kt::minus(kt::surface_point(surface, u + step, v), kt::surface_point(surface, u - step, v));
  const Vec b = kt::minus(kt::surface_point(surface, u, v + step), kt::surface_point(surface, u, v - step));
  return kt::cross(a, b);
}

// The largest distance from a grid of points of the first surface over the
// box (u low, v low, u high, v high) to the second, and the number of
// points whose parameters on the second could not be had.
struct Gap {
  double worst = 0;
  int missed = 0;
};
Gap gap(int from, const double box[4], int to, int samples = 7) {
  Gap g;
  for (int i = 0; i < samples; ++i)
    for (int j = 0; j < samples; ++j) {
      const double u = box[0] + (box[2] - box[0]) * i / (samples - 1);
      const double v = box[1] + (box[3] - box[1]) * j / (samples - 1);
      const Vec p = kt::surface_point(from, u, v);
      double uv[2];
      int ifail = -1;
      ENPAPS(&to, p.data(), uv, &ifail);
      if (ifail != 0) {
        ++g.missed;
        continue;
      }
      g.worst = std::max(g.worst, kt::distance(p, kt::surface_point(to, uv[0], uv[1])));
    }
  return g;
}

void range_box(int surface, double box[4]) {
  double u[2], v[2];
  int ifail = -1;
  ENSUPA(&surface, u, v, &ifail);
  ASSERT_EQ(ifail, 0);
  box[0] = u[0];
  box[1] = v[0];
  box[2] = u[1];
  box[3] = v[1];
}

int solid_cylinder() {
  const double base[3] = {0.01, 0.02, 0}, axis[3] = {0, 0, 1}, radius = 0.03, height = 0.05;
  int body = 0, ifail = -1;
  CRCYSO(base, axis, &radius, &height, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

int solid_cone() {
  const double base[3] = {0, 0, 0}, axis[3] = {0, 1, 0}, r0 = 0.04, r1 = 0.01, height = 0.06;
  int body = 0, ifail = -1;
  CRCOSO(base, axis, &r0, &r1, &height, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

int solid_sphere() {
  const double centre[3] = {0.1, 0, 0}, radius = 0.02;
  int body = 0, ifail = -1;
  CRSPSO(centre, &radius, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

int solid_torus() {
  const double centre[3] = {0, 0, 0.1}, axis[3] = {1, 0, 0}, major = 0.05, minor = 0.01;
  int body = 0, ifail = -1;
  CRTOSO(centre, axis, &major, &minor, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

// The faces of a body whose surfaces are of the kind.
std::vector<int> faces_of_kind(int body, int kind) {
  std::vector<int> out;
  for (int face : kt::parts_of(body, KERNEL_CLASS_FACE)) {
    int surface = 0, sense = 0, ifail = -1, n_types = 0, types[3] = {0, 0, 0};
    const int three = 3;
    IDSOFF(&face, &surface, &sense, &ifail);
    if (ifail != 0) continue;
    ENENTY(&surface, &three, &n_types, types, &ifail);
    if (n_types == 3 && types[2] == kind) out.push_back(face);
  }
  return out;
}

TEST_F(FaceSurfacesTest, EveryKindOfFaceBecomesACheckedBsurfaceAlongTheFace) {
  struct Case {
    const char* what;
    std::function<int()> make;
    int kind;
    bool periodic_u, periodic_v;
  };
  const Case cases[] = {
      {"cylinder side", solid_cylinder, KERNEL_SURFACE_CYLINDER, true, false},
      {"cone side", solid_cone, KERNEL_SURFACE_CONE, true, false},
      {"whole sphere", solid_sphere, KERNEL_SURFACE_SPHERE, true, false},
      {"whole torus", solid_torus, KERNEL_SURFACE_TORUS, true, true},
      {"bilinear patches", [] { return kb::patch_sheet(2, 3, 0.1).body; }, KERNEL_SURFACE_BSURFACE, false, false},
      {"swung half disc", [] { return kb::half_ring(0.02, 0.004, 1.5).body; }, KERNEL_SURFACE_SPUN, false, false},
      {"negated cylinder side", [] {
         const int body = solid_cylinder();
         int ifail = -1;
         NEGENT(&body, &ifail);
         return body;
       },
       KERNEL_SURFACE_CYLINDER, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int body = c.make();
    const std::vector<int> faces = faces_of_kind(body, c.kind);
    ASSERT_FALSE(faces.empty());
    for (double tolerance : {1e-6, 1e-5}) {
      const Lists l = face_bspline(faces[0], tolerance);
      ASSERT_EQ(l.code, 0) << tolerance;
      EXPECT_EQ(l.periodic(KERNEL_PERIODIC_U), c.periodic_u);
      EXPECT_EQ(l.periodic(KERNEL_PERIODIC_V), c.periodic_v);
      EXPECT_EQ(l.u_knots.size(), static_cast<std::size_t>(l.n_u + (c.periodic_u ? 1 : l.order_u)));
      EXPECT_EQ(l.v_knots.size(), static_cast<std::size_t>(l.n_v + (c.periodic_v ? 1 : l.order_v)));
      const int made = made_of(l);
      int surface = 0, sense = -1, ifail = -1;
      IDSOFF(&faces[0], &surface, &sense, &ifail);
      double own[4], face_box[4];
      range_box(made, own);
      ASSERT_EQ(PK_FACE_find_uvbox(faces[0], face_box), 0);
      const Gap out = gap(made, own, surface), back = gap(surface, face_box, made);
      EXPECT_EQ(out.missed, 0);
      EXPECT_EQ(back.missed, 0);
      EXPECT_LE(out.worst, tolerance);
      EXPECT_LE(back.worst, tolerance);
      // The normal at the middle of the B-surface agrees with the face's.
      const double mu = 0.37 * own[0] + 0.63 * own[2], mv = 0.41 * own[1] + 0.59 * own[3];
      const Vec p = kt::surface_point(made, mu, mv);
      double uv[2];
      ENPAPS(&surface, p.data(), uv, &ifail);
      ASSERT_EQ(ifail, 0);
      // (A spun surface's normal is dv x du in its own parameters.)
      const Vec nb = normal_at(made, mu, mv, 1e-5 * (own[2] - own[0] + own[3] - own[1]));
      const Vec ns = normal_at(surface, uv[0], uv[1], 1e-6);
      EXPECT_EQ(kt::dot(nb, ns) > 0, (sense == 1) == (c.kind != KERNEL_SURFACE_SPUN));
    }
  }
}

// A face on a flat B-surface whose lower side is an SP curve of degree 2
// dipping to v = 0.2 between its ends at v = 0.3 (its middle control
// point at v = 0.1): the B-surface OUBSFA gives, and the box of
// PK_FACE_find_uvbox, reach the face's lowest point and no further.
TEST_F(FaceSurfacesTest, TheFaceBsplineIsTrimmedToTheFaceItself) {
  const int patch = kt::bsurface(3, 2, 2, 2, 2, {0, 0, 0, 0.1, 0, 0, 0, 0.1, 0, 0.1, 0.1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1});
  auto sp = [&](const std::vector<double>& poles, const std::vector<double>& knots) {
    const int two = 2, order = static_cast<int>(knots.size() - poles.size() / 2), n = static_cast<int>(poles.size() / 2);
    const int zero = 0, one = 1, position = 1;
    int count = 0, list = 0, curve = 0, ifail = -1;
    CRSPCU(&patch, &two, &order, &n, poles.data(), knots.data(), &zero, &one, &count, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    GTTGLI(&list, &position, &one, &curve, &ifail);
    return curve;
  };
  const std::vector<double> line = {0, 0, 1, 1};
  const std::vector<int> loop = {sp({0.2, 0.3, 0.5, 0.1, 0.8, 0.3}, {0, 0, 0, 1, 1, 1}), sp({0.8, 0.3, 0.8, 0.7}, line),
                                 sp({0.8, 0.7, 0.2, 0.7}, line), sp({0.2, 0.7, 0.2, 0.3}, line)};
  const int domains = kt::tag_list({kt::tag_list(loop)});
  const int sense = 1, form = 1, option = KERNEL_FACE_OPTION;
  const double tolerance = 1e-6;
  int body = 0, face = 0, code = 0, ifail = -1;
  CRTSFA(&patch, &sense, &domains, &tolerance, &tolerance, &form, &option, &body, &face, &code, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(code, KERNEL_FACE_MADE);
  double box[4];
  ASSERT_EQ(PK_FACE_find_uvbox(face, box), 0);
  const double expected[4] = {0.2, 0.2, 0.8, 0.7};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], expected[k], 1e-9) << k;
  const Lists l = face_bspline(face, 1e-6);
  ASSERT_EQ(l.code, 0);
  // Its corners: the box's corners on the patch (x = 0.1 u, y = 0.1 v).
  const int made = made_of(l);
  double u_range[2], v_range[2];
  ENSUPA(&made, u_range, v_range, &ifail);
  ASSERT_EQ(ifail, 0);
  double lowest = 1;
  for (double u : {u_range[0], u_range[1]})
    for (double v : {v_range[0], v_range[1]}) lowest = std::min(lowest, kt::surface_point(made, u, v)[1]);
  EXPECT_NEAR(lowest, 0.02, 1e-9);
}

TEST_F(FaceSurfacesTest, APlaneFaceIsReadAsItsOwnSurface) {
  const kb::Made block = kb::cube(0.1);
  ASSERT_TRUE(block.ok());
  EXPECT_EQ(face_bspline(block.faces[0], 1e-6).code, KERNEL_INVALID_SURFACE);
  EXPECT_EQ(face_bspline(block.faces[0], 0.0).code, KERNEL_BAD_VALUE);
  EXPECT_EQ(face_bspline(block.edges[0], 1e-6).code, KERNEL_WRONG_CLASS);
  // ENBXEN gives a face's box as well as a body's.
  double face_box[6], body_box[6];
  int ifail = -1;
  ENBXEN(&block.faces[0], face_box, &ifail);
  ASSERT_EQ(ifail, 0);
  ENBXEN(&block.body, body_box, &ifail);
  ASSERT_EQ(ifail, 0);
  int flat = 0;
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(face_box[k], body_box[k] - 1e-9);
    EXPECT_LE(face_box[3 + k], body_box[3 + k] + 1e-9);
    if (face_box[3 + k] - face_box[k] < 1e-6) ++flat;
  }
  EXPECT_EQ(flat, 1);
  ENBXEN(&block.edges[0], face_box, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

TEST_F(FaceSurfacesTest, SurfacesOverBoxesAndTheirBoxes) {
  const int sphere = faces_of_kind(solid_sphere(), KERNEL_SURFACE_SPHERE).at(0);
  int surface = 0, sense = 0, ifail = -1;
  IDSOFF(&sphere, &surface, &sense, &ifail);
  double box[4];
  ASSERT_EQ(PK_SURF_ask_uvbox(surface, box), 0);
  EXPECT_NEAR(box[2] - box[0], 2 * 3.14159265358979323846, 1e-12);
  EXPECT_NEAR(box[3] - box[1], 3.14159265358979323846, 1e-12);
  const double part[4] = {0.2, -0.5, 2.0, 0.7};
  const Lists l = surface_bspline(surface, part, 1e-6);
  ASSERT_EQ(l.code, 0);
  EXPECT_TRUE(l.properties.empty());
  const int made = made_of(l);
  double own[4];
  range_box(made, own);
  EXPECT_LE(gap(made, own, surface).worst, 1e-6);
  EXPECT_LE(gap(surface, part, made).worst, 1e-6);
  // The B-surface keeps the surface's own directions: its corner at the
  // box's low corner.
  EXPECT_LT(kt::distance(kt::surface_point(made, own[0], own[1]), kt::surface_point(surface, part[0], part[1])), 1e-9);
  // A whole turn over a box stays open.
  const double turn[4] = {0.0, -0.5, 2 * 3.14159265358979323846, 0.7};
  const Lists whole = surface_bspline(surface, turn, 1e-6);
  ASSERT_EQ(whole.code, 0);
  EXPECT_TRUE(whole.properties.empty());
  EXPECT_EQ(whole.u_knots.size(), static_cast<std::size_t>(whole.n_u + whole.order_u));
  const double outside[4] = {0.2, -2.0, 2.0, 0.7};
  EXPECT_EQ(surface_bspline(surface, outside, 1e-6).code, KERNEL_OUTSIDE_RANGE);
  const double falling[4] = {2.0, -0.5, 0.2, 0.7};
  EXPECT_EQ(surface_bspline(surface, falling, 1e-6).code, KERNEL_BAD_VALUE);
  // A cylinder is unbounded along its axis.
  const int side = faces_of_kind(solid_cylinder(), KERNEL_SURFACE_CYLINDER).at(0);
  int cylinder = 0;
  IDSOFF(&side, &cylinder, &sense, &ifail);
  EXPECT_EQ(PK_SURF_ask_uvbox(cylinder, box), KERNEL_UNBOUNDED);
  ASSERT_EQ(PK_FACE_find_uvbox(side, box), 0);
  EXPECT_NEAR(box[3] - box[1], 0.05, 1e-9);
  // A swung surface's B-surface over a box is in the kernel's u and v.
  const int swung = faces_of_kind(kb::half_ring(0.02, 0.004, 1.5).body, KERNEL_SURFACE_SPUN).at(0);
  int spun = 0;
  IDSOFF(&swung, &spun, &sense, &ifail);
  ASSERT_EQ(PK_SURF_ask_uvbox(spun, box), 0);
  const Lists s = surface_bspline(spun, box, 1e-6);
  ASSERT_EQ(s.code, 0);
  const int spun_made = made_of(s);
  range_box(spun_made, own);
  EXPECT_LE(gap(spun_made, own, spun).worst, 1e-6);
  EXPECT_LT(kt::distance(kt::surface_point(spun_made, own[2], own[1]), kt::surface_point(spun, box[2], box[1])), 1e-9);
}

TEST_F(FaceSurfacesTest, PointsFindTheirParametersOnSurfaces) {
  const int torus = faces_of_kind(solid_torus(), KERNEL_SURFACE_TORUS).at(0);
  int surface = 0, sense = 0, ifail = -1;
  IDSOFF(&torus, &surface, &sense, &ifail);
  for (const auto& uv : std::vector<std::array<double, 2>>{{0.3, 1.2}, {4.0, 5.5}, {0.0, 0.0}}) {
    const Vec p = kt::surface_point(surface, uv[0], uv[1]);
    double found[2];
    ENPAPS(&surface, p.data(), found, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_LT(kt::distance(kt::surface_point(surface, found[0], found[1]), p), 1e-9);
  }
  const Vec off = {0, 0, 0.5};
  double found[2];
  ENPAPS(&surface, off.data(), found, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_ON_GEOMETRY);
}

}  // namespace
