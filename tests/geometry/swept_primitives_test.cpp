// The linear and rotational sweep primitives and the pyramid as closed
// B-rep: each solid passes the validity report and the closed consistency
// check and has the exact volume by the divergence theorem; the slot
// layouts of the constructions; the failures that hand nothing on.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "geometry/convert/primitive_brep.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/linear_sweep.h"
#include "geometry/primitives/revolved_sweep.h"
#include "tests/support/block_builder.h"
#include "tests/support/primitive_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr double PI = std::numbers::pi;

// A result list freed when it goes.
struct List {
  GCO_block_struct block{};
  ~List() { free_gco_block(&block); }
  int type(int id) const { return block.gco_data[id].header->entity_type; }
  template <class T>
  T* rec(int id) {
    return static_cast<T*>(block.gco_data[id].entity);
  }
};

struct P3 {
  double x, y, z;
};

int add_string(Test_block& b, const std::vector<P3>& points) {
  std::vector<double> xyz;
  for (const P3& p : points) xyz.insert(xyz.end(), {p.x, p.y, p.z});
  return b.add(GCO_STRING,
               create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(points.size()),
                             xyz.data(), STRING_ITEM_END));
}

// Lines round a polygon, one STRING per side.
std::vector<int> add_polygon(Test_block& b, const std::vector<P3>& corners) {
  std::vector<int> ids;
  for (size_t k = 0; k < corners.size(); ++k)
    ids.push_back(add_string(b, {corners[k], corners[(k + 1) % corners.size()]}));
  return ids;
}

// An arc (or, with hminor, an ellipse) about the centre in the plane of the
// axes x and y, from angle a to angle b.
CONIC* make_conic(P3 centre, P3 x, P3 y, double radius, double a, double b, double minor = 0) {
  const double z[3] = {x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
  const double orient[9] = {x.x, y.x, z[0], x.y, y.y, z[1], x.z, y.z, z[2]};
  const double c[3] = {centre.x, centre.y, centre.z};
  // The local vertex: the centre in the frame's coordinates.
  const double vertex[3] = {c[0] * x.x + c[1] * x.y + c[2] * x.z,
                            c[0] * y.x + c[1] * y.y + c[2] * y.z,
                            c[0] * z[0] + c[1] * z[1] + c[2] * z[2]};
  if (minor > 0) return create_conic(CONIC_MODE_ELLIPSE, vertex, 0.0, radius, minor, a, b, orient);
  return create_conic(CONIC_MODE_ARC, vertex, radius, a, b, orient);
}

int add_arc(Test_block& b, P3 centre, P3 x, P3 y, double radius, double a, double e) {
  return b.add(GCO_CONIC, make_conic(centre, x, y, radius, a, e));
}

// The same arc as an exact rational PCURVE.
int add_arc_pcurve(Test_block& b, P3 centre, P3 x, P3 y, double radius, double a, double e) {
  CONIC* arc = make_conic(centre, x, y, radius, a, e);
  PCURVE* pcurve = nullptr;
  conic_to_pcurve(arc, &pcurve);
  free_conic(&arc);
  return b.add(GCO_PCURVE, pcurve);
}

// A polynomial PCURVE of the degree through its poles (clamped, uniform
// interior knots).
int add_pcurve(Test_block& b, int degree, const std::vector<P3>& poles) {
  const int n = static_cast<int>(poles.size());
  std::vector<double> p;
  for (const P3& q : poles) p.insert(p.end(), {q.x - poles[0].x, q.y - poles[0].y, q.z - poles[0].z, 1.0});
  const int spans = n - degree;
  std::vector<double> knots;
  for (int i = 0; i < degree; ++i) knots.push_back(0);
  for (int i = 1; i < spans; ++i) knots.push_back(i);
  for (int i = 0; i < degree; ++i) knots.push_back(spans);
  const double origin[3] = {poles[0].x, poles[0].y, poles[0].z};
  const double extents[2] = {0, static_cast<double>(spans)};
  return b.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, degree, n, p.data(), knots.data(),
                                         origin, 0, extents, 0, 0, 0, 0, 0));
}

CONT_DEF* contour_of(const std::vector<std::vector<std::vector<int>>>& solids, int closed,
                     const double axes[9]) {
  std::vector<CONT_SOL*> sols;
  for (const auto& domains : solids) {
    std::vector<CONT_DOM*> doms;
    for (const std::vector<int>& ids : domains) {
      const std::vector<double> values(ids.size(), 0.0);
      const std::vector<const char*> texts(ids.size(), "0.0");
      doms.push_back(create_cont_dom(GCO_PSOL_MODE, static_cast<int>(ids.size()), ids.data(),
                                     values.data(), texts.data()));
    }
    sols.push_back(create_cont_sol(GCO_PSOL_MODE, static_cast<int>(doms.size()), doms.data(),
                                   closed));
    for (CONT_DOM*& d : doms) free_cont_dom(&d);
  }
  CONT_DEF* def = create_cont_def(GCO_PSOL_MODE, static_cast<int>(sols.size()), sols.data(), axes);
  for (CONT_SOL*& s : sols) free_cont_sol(&s);
  return def;
}

FEATURE_INFO* no_info() { return create_feature_info(0); }

int add_primitive(Test_block& b, int type, void* record) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, type);
  p->primitive = record;
  Slot_spec spec;
  spec.layer = 7;
  spec.he_id = 40;
  return b.add(GCO_PRIMSOL, p, spec);
}

// The contour plane z = 0 with axes x and y.
const double plane_xy[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

struct Prism_spec {
  P3 direction{0, 0, 1};
  int mode = 1;
  double l1 = 0, l2 = 5;
  double frame1[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  double frame2[9] = {0, 0, 5, 1, 0, 0, 0, 1, 0};
};

int add_prism(Test_block& b, const std::vector<std::vector<int>>& domains, const Prism_spec& s) {
  CONT_DEF* def = contour_of({domains}, 1, plane_xy);
  FEATURE_INFO* info = no_info();
  const double d[3] = {s.direction.x, s.direction.y, s.direction.z};
  PLSWP* prism = create_plswp(GCO_PSOL_MODE, info, def, d, s.mode, s.l1, "0", s.l2, "0",
                              s.frame1, s.frame2, 0.0, "0", 0.0, "0", 0.0, "0", 0);
  free_cont_def(&def);
  free_feature_info(&info);
  return add_primitive(b, PSOL_PRISM, prism);
}

// The contour plane y = 0 with axes x and z (normal -y), the axis the z
// axis through the origin: r is +x.
const double plane_xz[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};

int add_vase_solids(Test_block& b, const std::vector<std::vector<std::vector<int>>>& solids,
                    int closed, double s, double e) {
  CONT_DEF* def = contour_of(solids, closed, plane_xz);
  FEATURE_INFO* info = no_info();
  const double o[3] = {0, 0, 0}, a[3] = {0, 0, 1};
  PRSWP* vase = create_prswp(GCO_PSOL_MODE, info, def, o, a, s, "0", e, "0", 0.0, "0", 0.0, "0");
  free_cont_def(&def);
  free_feature_info(&info);
  return add_primitive(b, PSOL_VASE, vase);
}

int add_vase(Test_block& b, const std::vector<int>& curves, int closed, double s, double e) {
  return add_vase_solids(b, {{curves}}, closed, s, e);
}

class SweptPrimitivesTest : public Gcv_test {
 protected:
  std::function<std::string()> progress() {
    return [this] { return progress_text(); };
  }
};

// ---- the contours of the tables -----------------------------------------

// The rectangle [1, 3] x [0, 2] of the xz plane, counterclockwise about
// its normal: area 4, first moment about the axis 8.
std::vector<int> rectangle_xz(Test_block& b) {
  return add_polygon(b, {{1, 0, 0}, {3, 0, 0}, {3, 0, 2}, {1, 0, 2}});
}

// The disc of radius 1 about (3, 0, 0) in the xz plane, as two half arcs:
// area pi, first moment 3 pi.
std::vector<int> disc_xz(Test_block& b, bool as_pcurves) {
  auto add = as_pcurves ? add_arc_pcurve : add_arc;
  return {add(b, {3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, PI),
          add(b, {3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, PI, 2 * PI)};
}

// [1, 3] x [0, z(x)] with a parabolic top (a quadratic Bezier from (3, 1)
// over (2, 3) to (1, 1)): area 10/3, first moment 20/3.
std::vector<int> parabola_xz(Test_block& b) {
  return {add_string(b, {{1, 0, 0}, {3, 0, 0}}), add_string(b, {{3, 0, 0}, {3, 0, 1}}),
          add_pcurve(b, 2, {{3, 0, 1}, {2, 0, 3}, {1, 0, 1}}),
          add_string(b, {{1, 0, 1}, {1, 0, 0}})};
}

}  // namespace

// ---- volumes ---------------------------------------------------------------

TEST_F(SweptPrimitivesTest, PrismsHaveTheVolumeOfTheirContourAlongTheSweep) {
  open_progress();
  struct Row {
    const char* what;
    int contour;  // 0 square of lines, 1 one STRING round the square, 2 square with a hole,
                  // 3 disc of arcs as pcurves
    Prism_spec spec;
    double volume;
  };
  Prism_spec oblique;
  oblique.direction = {0.6, 0, 0.8};
  oblique.l2 = 5;
  for (double& v : oblique.frame2) v = 0;
  {
    const double f2[9] = {3, 0, 4, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i) oblique.frame2[i] = f2[i];
  }
  Prism_spec planes;
  planes.mode = 0;
  {
    const double s = 1 / std::sqrt(1.25);
    const double f2[9] = {0, 0, 4, s, 0, 0.5 * s, 0, 1, 0};
    for (int i = 0; i < 9; ++i) planes.frame2[i] = f2[i];
  }
  Prism_spec against;
  against.direction = {0, 0, -1};
  against.frame2[2] = -5;
  const std::vector<Row> rows = {
      {"square, A L", 0, Prism_spec{}, 6 * 5},
      {"one string round the square", 1, Prism_spec{}, 6 * 5},
      {"square with a square hole", 2, Prism_spec{}, (6 - 0.25) * 5},
      {"disc of pcurve arcs", 3, Prism_spec{}, PI * 5},
      {"oblique sweep", 0, oblique, 6 * 5 * 0.8},
      {"limit planes, the end plane tilted", 0, planes, 6 * 4.5},
      {"sweep against the contour normal", 0, against, 6 * 5},
  };
  for (const Row& row : rows) {
    Test_block b;
    std::vector<std::vector<int>> domains;
    const std::vector<P3> square = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
    if (row.contour == 0) domains = {add_polygon(b, square)};
    if (row.contour == 1) domains = {{add_string(b, {square[0], square[1], square[2], square[3], square[0]})}};
    if (row.contour == 2)
      domains = {add_polygon(b, square),
                 add_polygon(b, {{0.5, 0.5, 0}, {0.5, 1, 0}, {1, 1, 0}, {1, 0.5, 0}})};
    if (row.contour == 3)
      domains = {{add_arc_pcurve(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, PI),
                  add_arc_pcurve(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, PI, 2 * PI)}};
    const int id = add_prism(b, domains, row.spec);
    List list;
    ASSERT_EQ(create_swept_brep(&b[id], b.block(), &list.block), 0) << row.what;
    ASSERT_EQ(brep_solid_slots(&list.block), std::vector<int>{0}) << row.what;
    expect_primitive_solid(&list.block, 0, row.volume, 1e-6, progress(), row.what);
  }
}

TEST_F(SweptPrimitivesTest, PyramidsHaveAThirdOfBaseTimesHeight) {
  open_progress();
  for (double height : {3.0, -2.0}) {
    Test_block b;
    const std::vector<int> base = add_polygon(b, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PYRAMID);
    const double apex[3] = {1, 1, height};
    FEATURE_INFO* info = no_info();
    p->primitive = create_prmd(GCO_PSOL_MODE, info, 4, base.data(), apex, plane_xy);
    free_feature_info(&info);
    const int id = b.add(GCO_PRIMSOL, p);
    List list;
    ASSERT_EQ(pyramid_to_bsolid(&b[id], b.block(), &list.block), 0);
    expect_primitive_solid(&list.block, 0, 12 * std::fabs(height) / 3, 1e-6, progress(),
                           height > 0 ? "apex above the base" : "apex below the base");
  }
}

TEST_F(SweptPrimitivesTest, VasesHaveTheVolumeOfPappus) {
  open_progress();
  struct Row {
    const char* what;
    int contour;  // 0 rectangle, 1 disc of arcs, 2 disc of pcurves, 3 parabolic top,
                  // 4 open line parallel to the axis, 5 open half circle on the axis,
                  // 6 open: off the axis to on it, 7 open: on the axis to off it
    double moment;  // first moment of the profile about the axis
  };
  const std::vector<Row> rows = {
      {"rectangle of lines", 0, 8},
      {"disc of arcs", 1, 3 * PI},
      {"disc of pcurve arcs", 2, 3 * PI},
      {"parabolic pcurve top", 3, 20.0 / 3},
      {"open line parallel to the axis (discs, sectors)", 4, 6},
      {"open half circle with both ends on the axis", 5, 16.0 / 3},
      {"open, from off the axis to on it", 6, 9},
      {"open, from on the axis to off it", 7, 9},
  };
  const double spans[] = {2 * PI, 2 * PI - 0.011, 1.0};
  for (const Row& row : rows)
    for (double span : spans)
      for (double start : {0.0, 0.5}) {
        if (span == 2 * PI && start != 0.0) continue;
        const std::string what =
            std::string(row.what) + ", span " + std::to_string(span) + " from " + std::to_string(start);
        Test_block b;
        std::vector<int> curves;
        int closed = 1;
        switch (row.contour) {
          case 0: curves = rectangle_xz(b); break;
          case 1: curves = disc_xz(b, false); break;
          case 2: curves = disc_xz(b, true); break;
          case 3: curves = parabola_xz(b); break;
          case 4: curves = {add_string(b, {{2, 0, 0}, {2, 0, 3}})}; closed = 0; break;
          case 5:
            curves = {add_arc(b, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2, -PI / 2, PI / 2)};
            closed = 0;
            break;
          case 6:
            curves = {add_string(b, {{3, 0, 0}, {3, 0, 2}}), add_string(b, {{3, 0, 2}, {0, 0, 2}})};
            closed = 0;
            break;
          case 7:
            curves = {add_string(b, {{0, 0, 0}, {3, 0, 0}}), add_string(b, {{3, 0, 0}, {3, 0, 2}})};
            closed = 0;
            break;
        }
        const int id = add_vase(b, curves, closed, start, start + span);
        List list;
        ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0) << what;
        ASSERT_EQ(brep_solid_slots(&list.block), std::vector<int>{0}) << what;
        expect_primitive_solid(&list.block, 0, span * row.moment, 1e-6, progress(), what);
      }
}
