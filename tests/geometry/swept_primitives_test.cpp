// The linear and rotational sweep primitives and the pyramid as closed
// B-rep: each solid passes the validity report and the closed consistency
// check and has the exact volume by the divergence theorem; the slot
// layouts of the constructions; the failures that hand nothing on.
#include <algorithm>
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
#include "geometry/primitives/brep_validity.h"
#include "geometry/primitives/linear_sweep.h"
#include "geometry/primitives/revolved_sweep.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr double PI = std::numbers::pi;
// The chord tolerance the solids are facetted at for their volumes.
constexpr double facet_tolerance = 0.01;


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
    expect_primitive_solid(&list.block, 0, row.volume, facet_tolerance, progress(), row.what);
  }
}

// Whichever way the base runs about the frame and on whichever side the
// apex stands.
TEST_F(SweptPrimitivesTest, PyramidsHaveAThirdOfBaseTimesHeight) {
  open_progress();
  const struct {
    bool clockwise;
    double height;
  } cases[] = {{false, 3.0}, {false, -2.0}, {true, 3.0}, {true, -2.0}};
  for (const auto& [clockwise, height] : cases) {
    SCOPED_TRACE(clockwise ? "clockwise base" : "counter-clockwise base");
    Test_block b;
    std::vector<P3> corners = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    if (clockwise) std::reverse(corners.begin(), corners.end());
    const std::vector<int> base = add_polygon(b, corners);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PYRAMID);
    const double apex[3] = {1, 1, height};
    FEATURE_INFO* info = no_info();
    p->primitive = create_prmd(GCO_PSOL_MODE, info, 4, base.data(), apex, plane_xy);
    free_feature_info(&info);
    const int id = b.add(GCO_PRIMSOL, p);
    List list;
    ASSERT_EQ(pyramid_to_bsolid(&b[id], b.block(), &list.block), 0);
    expect_primitive_solid(&list.block, 0, 12 * std::fabs(height) / 3, facet_tolerance, progress(),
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
        expect_primitive_solid(&list.block, 0, span * row.moment, facet_tolerance, progress(), what);
      }
}

// ---- counts and layouts ------------------------------------------------------

namespace {

// A closed cubic of three spans round a counterclockwise loop of the xy
// plane.
int add_closed_cubic(Test_block& b) {
  return add_pcurve(b, 3, {{0, 0, 0}, {2, -1, 0}, {4, 1, 0}, {3, 4, 0}, {0, 3, 0}, {0, 0, 0}});
}

int count_of(const List& list, int type) {
  int n = 0;
  for (int id = 0; id < list.block.num_ents; ++id)
    if (list.type(id) == type) ++n;
  return n;
}

}  // namespace

TEST_F(SweptPrimitivesTest, SlotCountsAndLayoutsOfTheConstructions) {
  open_progress();
  struct Row {
    const char* what;
    int kind;  // see the switch
    int slots, faces, edges, vertices;
    int srevs, planes;
  };
  const std::vector<Row> rows = {
      {"prism of a closed three-span pcurve", 0, 35, 5, 9, 6, 0, 2},
      {"closed rectangle, full turn (14 a + 1)", 1, 57, 8, 16, 8, 8, 0},
      {"closed rectangle, 2 pi - 0.009: a full turn", 2, 57, 8, 16, 8, 8, 0},
      {"closed rectangle, 2 pi - 0.011: over a half turn (17 a + 5)", 3, 73, 10, 20, 12, 8, 2},
      {"closed rectangle, exactly pi: up to a half turn (10 a + 5)", 4, 45, 6, 12, 8, 4, 2},
      {"closed rectangle, a negative span: up to a half turn", 5, 45, 6, 12, 8, 4, 2},
      {"one closed circle, full turn", 6, 15, 2, 4, 2, 2, 0},
      {"arc with both ends on the axis, full turn", 7, 11, 2, 2, 2, 2, 0},
      {"line parallel to the axis, full turn", 8, 25, 4, 6, 4, 2, 2},
      {"ends 0.2 mm from the axis, full turn", 9, 39, 6, 10, 6, 6, 0},
      {"ends 0.3 mm from the axis, full turn", 10, 53, 8, 14, 8, 6, 2},
      {"ends 0.2 mm from the axis, over a half turn", 11, 53, 8, 14, 8, 6, 2},
      {"ends 0.3 mm from the axis, over a half turn", 12, 87, 12, 24, 14, 6, 6},
      {"ends 0.3 mm from the axis, up to a half turn", 13, 55, 7, 15, 10, 3, 4},
  };
  for (const Row& row : rows) {
    Test_block b;
    List list;
    int result = -1;
    auto vase = [&](const std::vector<int>& curves, int closed, double s, double e) {
      const int id = add_vase(b, curves, closed, s, e);
      result = create_revolved_sweep_brep(&b[id], b.block(), &list.block);
    };
    auto near_axis = [&](double gap) {
      return std::vector<int>{add_string(b, {{gap, 0, 0}, {2, 0, 0}}),
                              add_string(b, {{2, 0, 0}, {2, 0, 3}}),
                              add_string(b, {{2, 0, 3}, {gap, 0, 3}})};
    };
    switch (row.kind) {
      case 0: {
        const int id = add_prism(b, {{add_closed_cubic(b)}}, Prism_spec{});
        result = create_swept_brep(&b[id], b.block(), &list.block);
        break;
      }
      case 1: vase(rectangle_xz(b), 1, 0, 2 * PI); break;
      case 2: vase(rectangle_xz(b), 1, 0.3, 0.3 + 2 * PI - 0.009); break;
      case 3: vase(rectangle_xz(b), 1, 0.3, 0.3 + 2 * PI - 0.011); break;
      case 4: vase(rectangle_xz(b), 1, 0.3, 0.3 + PI); break;
      case 5: vase(rectangle_xz(b), 1, 1.0, 0.2); break;
      case 6: vase({add_arc(b, {3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, 2 * PI)}, 1, 0, 2 * PI); break;
      case 7: vase({add_arc(b, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2, -PI / 2, PI / 2)}, 0, 0, 2 * PI); break;
      case 8: vase({add_string(b, {{2, 0, 0}, {2, 0, 3}})}, 0, 0, 2 * PI); break;
      case 9: vase(near_axis(0.2), 0, 0, 2 * PI); break;
      case 10: vase(near_axis(0.3), 0, 0, 2 * PI); break;
      case 11: vase(near_axis(0.2), 0, 0, 4); break;
      case 12: vase(near_axis(0.3), 0, 0, 4); break;
      case 13: vase(near_axis(0.3), 0, 0, 1); break;
    }
    ASSERT_EQ(result, 0) << row.what;
    EXPECT_EQ(list.block.num_ents, row.slots) << row.what;
    EXPECT_EQ(count_of(list, GCO_FACE), row.faces) << row.what;
    EXPECT_EQ(count_of(list, GCO_EDGE), row.edges) << row.what;
    EXPECT_EQ(count_of(list, GCO_VERTEX), row.vertices) << row.what;
    EXPECT_EQ(count_of(list, GCO_SREVOLUTION), row.srevs) << row.what;
    EXPECT_EQ(count_of(list, GCO_PLANE), row.planes) << row.what;
    ASSERT_EQ(list.type(0), GCO_BREPSOL) << row.what;
    EXPECT_EQ(list.rec<BREPSOL>(0)->nfaces[0], row.faces) << row.what;
    for (int id = 1; id < list.block.num_ents; ++id) {
      EXPECT_EQ(list.block.gco_data[id].header->layer_number, 7) << row.what;
      EXPECT_EQ(list.block.gco_data[id].header->usage, 'g') << row.what << " slot " << id;
    }
    EXPECT_EQ(list.block.gco_data[0].header->usage, 'n') << row.what;
    if (row.kind != 6) {
      const Primitive_solid_check c = check_primitive_solid(&list.block, 0, progress());
      EXPECT_EQ(c.validity, 0) << row.what << c.validity_lines;
      EXPECT_TRUE(c.faults.empty()) << row.what << join_faults(c.faults);
    }
  }
}

TEST_F(SweptPrimitivesTest, LayoutDetailsOfTheSweeps) {
  open_progress();
  {
    SCOPED_TRACE("prism: tabulated cylinders along the sweep, ruled psurfaces against it");
    for (double dz : {1.0, -1.0}) {
      Test_block b;
      Prism_spec spec;
      spec.direction = {0, 0, dz};
      spec.frame2[2] = 5 * dz;
      const int id = add_prism(b, {add_polygon(b, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}})}, spec);
      List list;
      ASSERT_EQ(create_swept_brep(&b[id], b.block(), &list.block), 0);
      ASSERT_EQ(list.block.num_ents, 45);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(list.type(5 + 2 * k), dz > 0 ? GCO_TCYLINDER : GCO_PSURFACE);
      // Lateral face k: start-cap edge k, lateral edge of the next, end-cap
      // edge k, its own lateral edge.
      const FACE* lateral = list.rec<FACE>(6);
      EXPECT_EQ(std::vector<int>(lateral->edgeptr, lateral->edgeptr + 4), (std::vector<int>{13, 22, 17, 21}));
      EXPECT_EQ(list.rec<FACE>(2)->dirn, -1);
      EXPECT_EQ(list.rec<FACE>(4)->dirn, 1);
    }
  }
  {
    SCOPED_TRACE("2 pi - 0.009: two half turns of exactly pi");
    Test_block b;
    const int id = add_vase(b, rectangle_xz(b), 1, 0.3, 0.3 + 2 * PI - 0.009);
    List list;
    ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
    EXPECT_EQ(list.rec<SREVOLUTION>(1)->start_angle, 0.0);
    EXPECT_EQ(list.rec<SREVOLUTION>(1)->end_angle, PI);
    EXPECT_EQ(list.rec<SREVOLUTION>(9)->start_angle, PI);
    EXPECT_EQ(list.rec<SREVOLUTION>(9)->end_angle, 2 * PI);
    // P_0 = (1, 0, 0) at pi, where the arcs of pi end.
    const VERTEX* at_pi = list.rec<VERTEX>(13 * 4 + 1);
    EXPECT_NEAR(at_pi->org[0], -1, 1e-12);
    EXPECT_NEAR(at_pi->org[1], 0, 1e-12);
    EXPECT_EQ(list.block.gco_data[0].he_id, 40);
  }
  {
    SCOPED_TRACE("2 pi - 0.011: planar end faces 0.011 apart");
    Test_block b;
    const int id = add_vase(b, rectangle_xz(b), 1, 0.3, 0.3 + 2 * PI - 0.011);
    List list;
    ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
    const PLANE* s = list.rec<PLANE>(17);
    const PLANE* e = list.rec<PLANE>(19);
    const double cosine = s->a * e->a + s->b * e->b + s->c * e->c;
    EXPECT_NEAR(std::acos(cosine), 0.011, 1e-9);
    EXPECT_EQ(list.rec<SREVOLUTION>(1)->start_angle, 0.3);
  }
  {
    SCOPED_TRACE("a negative span keeps its angles");
    Test_block b;
    const int id = add_vase(b, rectangle_xz(b), 1, 1.0, 0.2);
    List list;
    ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
    EXPECT_EQ(list.rec<SREVOLUTION>(1)->start_angle, 1.0);
    EXPECT_EQ(list.rec<SREVOLUTION>(1)->end_angle, 0.2);
  }
  {
    SCOPED_TRACE("one closed circle: each half has its one arc edge twice");
    Test_block b;
    const int id = add_vase(b, {add_arc(b, {3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, 2 * PI)}, 1, 0, 2 * PI);
    List list;
    ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
    const FACE* first = list.rec<FACE>(2);
    EXPECT_EQ(first->edgeptr[1], first->edgeptr[3]);
  }
  {
    SCOPED_TRACE("the face sense follows the side of the axis");
    for (double side : {1.0, -1.0}) {
      Test_block b;
      const std::vector<int> curves =
          side > 0 ? rectangle_xz(b)
                   : add_polygon(b, {{-3, 0, 0}, {-1, 0, 0}, {-1, 0, 2}, {-3, 0, 2}});
      const int id = add_vase(b, curves, 1, 0, 1);
      List list;
      ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
      EXPECT_EQ(list.rec<FACE>(2)->dirn, side > 0 ? -1 : 1);
      expect_primitive_solid(&list.block, 0, 8, facet_tolerance, progress(), side > 0 ? "+r side" : "-r side");
    }
  }
  {
    SCOPED_TRACE("a band beside an axis end has the edge id 0 for its missing arc");
    Test_block b;
    const int id = add_vase(b, {add_arc(b, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2, -PI / 2, PI / 2)}, 0, 0, 2 * PI);
    List list;
    ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
    const FACE* band = list.rec<FACE>(2);
    EXPECT_EQ(band->edgeptr[1], 0);
    EXPECT_EQ(band->edgeptr[3], 0);
    EXPECT_GT(band->edgeptr[0], 0);
    EXPECT_GT(band->edgeptr[2], 0);
    EXPECT_EQ(list.rec<VERTEX>(9)->ncurves, 2);
  }
  {
    SCOPED_TRACE("the end-face loops of open partial turns");
    for (bool start_off : {true, false}) {
      Test_block b;
      const std::vector<int> curves =
          start_off ? std::vector<int>{add_string(b, {{3, 0, 0}, {3, 0, 2}}), add_string(b, {{3, 0, 2}, {0, 0, 2}})}
                    : std::vector<int>{add_string(b, {{0, 0, 0}, {3, 0, 0}}), add_string(b, {{3, 0, 0}, {3, 0, 2}})};
      const int id = add_vase(b, curves, 0, 0, 1);
      List list;
      ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
      // a = 2, f = 1: three elements; end faces at 7 and 9.
      ASSERT_EQ(list.block.num_ents, 35);
      for (int end_face : {8, 10}) {
        const FACE* face = list.rec<FACE>(end_face);
        ASSERT_EQ(face->nedges[0], 4);
        const int axis_edge = face->edgeptr[3];
        const EDGE* axis = list.rec<EDGE>(axis_edge);
        EXPECT_EQ(axis->faceid[0], 8);
        EXPECT_EQ(axis->faceid[1], 10);
        // The closing line: first when the contour starts off the axis
        // (direction 1), third when it ends off it (direction -1).
        const int closing = start_off ? 0 : 2;
        EXPECT_EQ(face->direction[closing], start_off ? 1 : -1);
        const EDGE* line = list.rec<EDGE>(face->edgeptr[closing]);
        const STRING* s = list.rec<STRING>(line->curvid);
        EXPECT_NEAR(s->sections[0].points[0].x, 0.0, 1e-12);  // from the foot on the axis
        EXPECT_EQ(list.type(face->surfid), GCO_PLANE);
      }
      // The sector of the closing line is a plane face of three edges.
      const FACE* sector = list.rec<FACE>(start_off ? 2 : 6);
      EXPECT_EQ(sector->nedges[0], 3);
    }
  }
  {
    SCOPED_TRACE("ends 0.2 mm from the axis are moved onto it in the caller's curves");
    Test_block b;
    const int first = add_string(b, {{0.2, 0, 0}, {2, 0, 0}});
    const int second = add_string(b, {{2, 0, 0}, {2, 0, 3}});
    const int third = add_string(b, {{2, 0, 3}, {0.2, 0, 3}});
    const int id = add_vase(b, {first, second, third}, 0, 0, 2 * PI);
    List list;
    ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
    EXPECT_EQ(static_cast<STRING*>(b[first].entity)->sections[0].points[0].x, 0.0);
    EXPECT_EQ(static_cast<STRING*>(b[third].entity)->sections[0].points[1].x, 0.0);
    expect_primitive_solid(&list.block, 0, 12 * PI, facet_tolerance, progress(), "0.2 mm, snapped");
    Test_block c;
    const int id3 = add_vase(c, {add_string(c, {{0.3, 0, 0}, {2, 0, 0}}), add_string(c, {{2, 0, 0}, {2, 0, 3}}),
                                 add_string(c, {{2, 0, 3}, {0.3, 0, 3}})},
                             0, 0, 2 * PI);
    List discs;
    ASSERT_EQ(create_revolved_sweep_brep(&c[id3], c.block(), &discs.block), 0);
    expect_primitive_solid(&discs.block, 0, 12 * PI, facet_tolerance, progress(), "0.3 mm, discs");
  }
  {
    SCOPED_TRACE("a conic end 0.2 mm from the axis: its edge copies meet the axis vertex");
    Test_block b;
    const int arc = add_arc(b, {0.2, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2, -PI / 2, PI / 2);
    const CONIC before = *static_cast<CONIC*>(b[arc].entity);
    for (double span : {2 * PI, 1.0}) {
      const int id = add_vase(b, {arc}, 0, 0, span);
      List list;
      ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
      const Primitive_solid_check c = check_primitive_solid(&list.block, 0, progress());
      EXPECT_EQ(c.validity, 0) << c.validity_lines;
      EXPECT_TRUE(c.faults.empty()) << join_faults(c.faults);
      EXPECT_EQ(list.type(1), GCO_SREVOLUTION);
      EXPECT_EQ(list.rec<SREVOLUTION>(1)->generator->gen_type, GCO_PCURVE);
    }
    const CONIC& after = *static_cast<CONIC*>(b[arc].entity);
    EXPECT_EQ(after.vertex.x, before.vertex.x);
    EXPECT_EQ(after.hmajor, before.hmajor);
  }
}

// ---- failures --------------------------------------------------------------

TEST_F(SweptPrimitivesTest, FailuresHandNothingOn) {
  open_progress();
  const std::vector<P3> square = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
  {
    SCOPED_TRACE("limit planes parallel to the sweep");
    Test_block b;
    Prism_spec spec;
    spec.mode = 0;
    const double f1[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1}, f2[9] = {0, 5, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) spec.frame1[i] = f1[i], spec.frame2[i] = f2[i];
    const int id = add_prism(b, {add_polygon(b, square)}, spec);
    List list;
    EXPECT_EQ(create_swept_brep(&b[id], b.block(), &list.block), -1);
    EXPECT_EQ(list.block.gco_data, nullptr);
    EXPECT_EQ(list.block.num_ents, 0);
    EXPECT_NE(progress_text().find("Error in linear sweep - sweep vector is parallel to plane\n"),
              std::string::npos);
  }
  {
    SCOPED_TRACE("a prism contour curve of another type");
    Test_block b;
    const int id = add_prism(b, {{add_arc(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 2 * PI)}}, Prism_spec{});
    List list;
    EXPECT_EQ(create_swept_brep(&b[id], b.block(), &list.block), -1);
    EXPECT_EQ(list.block.gco_data, nullptr);
    EXPECT_NE(progress_text().find("Error - unsupported curve for split contour - type 2\n"),
              std::string::npos);
  }
  {
    SCOPED_TRACE("an elliptical contour curve");
    Test_block b;
    const int ellipse = b.add(GCO_CONIC, make_conic({3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, 2 * PI, 0.5));
    for (double span : {2 * PI, 4.0, 1.0}) {
      const int id = add_vase(b, {ellipse}, 1, 0, span);
      List list;
      EXPECT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), -1);
      EXPECT_EQ(list.block.gco_data, nullptr);
      EXPECT_EQ(list.block.num_ents, 0);
    }
    EXPECT_NE(progress_text().find("Unsupported srev generator type 2\n"), std::string::npos);
  }
  {
    SCOPED_TRACE("an end face whose arc has no pcurve (a sweep past a full turn)");
    Test_block b;
    const int arc = add_arc(b, {3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, 7);
    const int id = add_vase(b, {arc}, 1, 0, 1);
    List list;
    EXPECT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), -1);
    EXPECT_EQ(list.block.gco_data, nullptr);
    EXPECT_EQ(list.block.num_ents, 0);
  }
  {
    SCOPED_TRACE("a contour solid of two domains is skipped");
    Test_block b;
    const std::vector<int> outer = rectangle_xz(b);
    const std::vector<int> hole = add_polygon(b, {{1.5, 0, 0.5}, {1.5, 0, 1}, {2, 0, 1}, {2, 0, 0.5}});
    const int only = add_vase_solids(b, {{outer, hole}}, 1, 0, 1);
    List none;
    EXPECT_EQ(create_revolved_sweep_brep(&b[only], b.block(), &none.block), 0);
    EXPECT_TRUE(brep_solid_slots(&none.block).empty());
    const std::vector<int> third = add_polygon(b, {{4, 0, 0}, {5, 0, 0}, {5, 0, 1}, {4, 0, 1}});
    const int id = add_vase_solids(b, {{outer}, {outer, hole}, {third}}, 1, 0, 1);
    List list;
    ASSERT_EQ(create_revolved_sweep_brep(&b[id], b.block(), &list.block), 0);
    ASSERT_EQ(brep_solid_slots(&list.block), (std::vector<int>{0, 45}));
    EXPECT_EQ(list.block.gco_data[0].he_id, 40);
    EXPECT_EQ(list.block.gco_data[45].he_id, 42);
    expect_primitive_solid(&list.block, 45, 4.5, facet_tolerance, progress(), "the third contour solid");
  }
  {
    SCOPED_TRACE("a prism's second contour solid holds slot indices of the array");
    Test_block b;
    CONT_DEF* def = contour_of({{add_polygon(b, square)}, {add_polygon(b, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}})}}, 1,
                               plane_xy);
    FEATURE_INFO* info = no_info();
    const double d[3] = {0, 0, 1};
    Prism_spec s;
    PLSWP* prism = create_plswp(GCO_PSOL_MODE, info, def, d, 1, 0.0, "0", 5.0, "0", s.frame1,
                                s.frame2, 0.0, "0", 0.0, "0", 0.0, "0", 0);
    free_cont_def(&def);
    free_feature_info(&info);
    const int id = add_primitive(b, PSOL_PRISM, prism);
    List list;
    ASSERT_EQ(create_swept_brep(&b[id], b.block(), &list.block), 0);
    ASSERT_EQ(brep_solid_slots(&list.block), (std::vector<int>{0, 45}));
    EXPECT_EQ(list.block.num_ents, 45 + 35);
    expect_primitive_solid(&list.block, 0, 30, facet_tolerance, progress(), "first contour solid");
    expect_primitive_solid(&list.block, 45, 2.5, facet_tolerance, progress(), "second contour solid");
  }
}

// ---- the validity report ---------------------------------------------------

TEST_F(SweptPrimitivesTest, ValidityReportLines) {
  open_progress();
  struct Row {
    const char* what;
    int fault;  // 0 none, 1 an OPENSOL, 2 a one-way edge link, 3 a vertex 0.001 off its curve
    int result;
    std::vector<std::string> lines;
  };
  // The cube prism: start-cap edge 0 is slot 13 (faces 2 and 6), start
  // vertex 0 is slot 37.
  const std::vector<Row> rows = {
      {"a clean solid", 0, 0, {}},
      {"an OPENSOL", 1, -1, {"Error - entity 0 is not a brep solid\n"}},
      {"a one-way edge link", 2, -1,
       {"Error - solid 0 face 0 (id 2) edge 0 (id 13) does not link to face\n",
        "Error - solid 0 face 0 (id 2) edge 0 (id 13) - linkage incorrect\n"}},
      {"a vertex 0.001 off its curve", 3, -1,
       {"Error - solid 0 face 0 (id 2) edge 0 (id 13) vertex 0 (id 37) not on curve 0.001000\n",
        "Maximum distance error found was 0.001000\n"}},
  };
  for (const Row& row : rows) {
    Test_block b;
    const int id = add_prism(b, {add_polygon(b, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}})}, Prism_spec{});
    List list;
    ASSERT_EQ(create_swept_brep(&b[id], b.block(), &list.block), 0);
    if (row.fault == 1) list.block.gco_data[0].header->entity_type = GCO_OPENSOL;
    if (row.fault == 2) list.rec<EDGE>(13)->faceid[0] = 4;
    if (row.fault == 3) list.rec<VERTEX>(37)->org[2] -= 0.001;
    const std::string before = progress_text();
    EXPECT_EQ(check_brep_validity_default(&list.block, 0), row.result) << row.what;
    const std::string lines = progress_text().substr(before.size());
    if (row.lines.empty()) {
      EXPECT_EQ(lines, "") << row.what;
    }
    for (const std::string& line : row.lines)
      EXPECT_NE(lines.find(line), std::string::npos) << row.what << ": " << line << "in\n" << lines;
  }
}
