// The close primitive as closed B-rep: tubes with planar ends closed by
// caps, open surfaces closed by base triangles and side caps; each solid
// passes the validity report and the closed consistency check and has the
// volume the surface bounds; the slot layouts; the surfaces refused.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/primitives/close_open_surface.h"
#include "geometry/primitives/close_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double facet_tolerance = 0.01;

using Pole = std::array<double, 4>;  // x, y, z, weight

// A pole grid: rows of ncols poles, nrows rows.
struct Grid {
  int du = 1, dv = 1, ncols = 0, nrows = 0;
  std::vector<Pole> poles;  // row after row
  std::vector<double> uknots, vknots;
  std::array<double, 3> origin{0, 0, 0};
  Pole& at(int r, int c) { return poles[r * ncols + c]; }
  const Pole& at(int r, int c) const { return poles[r * ncols + c]; }
};

// Clamped uniform knots for `count` poles of `degree` (stored form: count
// + degree - 1 values).
std::vector<double> uniform_knots(int degree, int count) {
  std::vector<double> k;
  for (int i = 0; i < degree; ++i) k.push_back(0);
  for (int i = 1; i < count - degree; ++i) k.push_back(i);
  for (int i = 0; i < degree; ++i) k.push_back(count - degree);
  return k;
}

PSURFACE* make_surface(const Grid& g) {
  std::vector<double> flat;
  bool rational = false;
  for (const Pole& p : g.poles) {
    flat.insert(flat.end(), {p[0] - g.origin[0], p[1] - g.origin[1], p[2] - g.origin[2], p[3]});
    rational = rational || p[3] != 1.0;
  }
  return create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(g.du), static_cast<short>(g.dv),
                         static_cast<short>(g.ncols), static_cast<short>(g.nrows), flat.data(), 0.0,
                         g.uknots.data(), g.vknots.data(), g.origin.data(), static_cast<short>(0),
                         static_cast<short>(0), static_cast<short>(rational ? 1 : 0),
                         static_cast<short>(0), static_cast<short>(0), static_cast<short>(0),
                         static_cast<short>(0));
}

// The same surface parameterised otherwise: u and v swapped, then either
// direction reversed.
Grid reparameterised(const Grid& g, bool transpose, bool reverse_u, bool reverse_v) {
  Grid t = g;
  if (transpose) {
    t.du = g.dv, t.dv = g.du, t.ncols = g.nrows, t.nrows = g.ncols;
    t.uknots = g.vknots, t.vknots = g.uknots;
    for (int r = 0; r < t.nrows; ++r)
      for (int c = 0; c < t.ncols; ++c) t.at(r, c) = g.at(c, r);
  }
  const Grid s = t;
  auto reversed = [](const std::vector<double>& k) {
    std::vector<double> out;
    for (auto it = k.rbegin(); it != k.rend(); ++it) out.push_back(k.front() + k.back() - *it);
    return out;
  };
  if (reverse_u) t.uknots = reversed(s.uknots);
  if (reverse_v) t.vknots = reversed(s.vknots);
  for (int r = 0; r < t.nrows; ++r)
    for (int c = 0; c < t.ncols; ++c)
      t.at(r, c) = s.at(reverse_v ? t.nrows - 1 - r : r, reverse_u ? t.ncols - 1 - c : c);
  return t;
}

// A turn about the axis (unit) by the angle, then a move; the origin moves
// with the poles.
Grid placed(const Grid& g, const std::array<double, 3>& axis, double angle,
            const std::array<double, 3>& move) {
  const double c = std::cos(angle), s = std::sin(angle);
  auto turn = [&](const double p[3], double out[3]) {
    const double d = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
    const double x[3] = {axis[1] * p[2] - axis[2] * p[1], axis[2] * p[0] - axis[0] * p[2],
                         axis[0] * p[1] - axis[1] * p[0]};
    for (int k = 0; k < 3; ++k) out[k] = p[k] * c + x[k] * s + axis[k] * d * (1 - c) + move[k];
  };
  Grid t = g;
  for (Pole& p : t.poles) {
    const double q[3] = {p[0], p[1], p[2]};
    turn(q, p.data());
  }
  const double o[3] = {g.origin[0], g.origin[1], g.origin[2]};
  turn(o, t.origin.data());
  return t;
}

// The circle of radius r about the z axis as nine rational quadratic
// poles (four quarter arcs), at height z.
std::vector<Pole> circle_row(double r, double z) {
  const double w = std::sqrt(0.5);
  return {{r, 0, z, 1},   {r, r, z, w},   {0, r, z, 1},  {-r, r, z, w}, {-r, 0, z, 1},
          {-r, -r, z, w}, {0, -r, z, 1},  {r, -r, z, w}, {r, 0, z, 1}};
}

// The tube of radius r from z = 0 to z = h, closed in u.
Grid circular_tube(double r, double h) {
  Grid g;
  g.du = 2, g.dv = 1, g.ncols = 9, g.nrows = 2;
  for (double z : {0.0, h})
    for (const Pole& p : circle_row(r, z)) g.poles.push_back(p);
  g.uknots = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  g.vknots = {0, 1};
  g.origin = {0.5, -0.25, 1};
  return g;
}

// A biquadratic patch over the square [0, s] x [0, s] (x along u, y along
// v) whose pole heights are given row by row.
Grid biquadratic(double s, const std::array<double, 9>& z) {
  Grid g;
  g.du = g.dv = 2, g.ncols = g.nrows = 3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.poles.push_back({c * s / 2, r * s / 2, z[3 * r + c], 1});
  g.uknots = g.vknots = {0, 0, 1, 1};
  return g;
}

// A bump of height H over the triangle (0, 0), (0, s), (s, s) whose first
// row collapses into the first corner: x = s u v, y = s v; the volume under
// it is H s^2 / 18.
Grid collapsed_bump(double s, double H) {
  Grid g;
  g.du = g.dv = 2, g.ncols = g.nrows = 3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      g.poles.push_back({s * c * r / 4.0, s * r / 2.0, r == 1 && c == 1 ? H : 0.0, 1});
  g.uknots = g.vknots = {0, 0, 1, 1};
  return g;
}

struct Closed {
  GCO_block_struct out{};
  int result = -1;
  ~Closed() { free_gco_block(&out); }
  int type(int id) const { return out.gco_data[id].header->entity_type; }
  template <class T>
  const T* rec(int id) const {
    return static_cast<const T*>(out.gco_data[id].entity);
  }
};

class CloseSolidsTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.info = 1;
    open_progress();
  }
  std::function<std::string()> progress() {
    return [this] { return progress_text(); };
  }
  // The surface in a block with a close primitive on it; the primitive's
  // slot.
  int add_close(Test_block& b, const Grid& g) {
    if (b.count() == 0) b.add(GCO_PLANE, create_plane(0));  // the surface's id is not 0
    Slot_spec geometry;
    geometry.usage = 'g';
    surface_ = b.add(GCO_PSURFACE, make_surface(g), geometry);
    FEATURE_INFO* info = create_feature_info(0);
    PCLOS* close = create_pclos(GCO_PSOL_MODE, info, surface_);
    free_feature_info(&info);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_CLOSE);
    p->primitive = close;
    Slot_spec spec;
    spec.layer = 7;
    spec.he_id = 40;
    return b.add(GCO_PRIMSOL, p, spec);
  }
  void close(const Grid& g, Closed& c) {
    Test_block b;
    const int primitive = add_close(b, g);
    c.result = create_close_brep(&b[primitive], b.block(), &c.out);
    usage_ = b[surface_].header->usage;
  }
  void expect_solid(const Grid& g, double volume, const std::string& what) {
    Closed c;
    close(g, c);
    ASSERT_EQ(c.result, 0) << what << "\n" << progress_text();
    ASSERT_EQ(brep_solid_slots(&c.out), std::vector<int>{0}) << what;
    EXPECT_EQ(usage_, 'g') << what;
    expect_primitive_solid(&c.out, 0, volume, facet_tolerance, progress(), what);
  }
  int surface_ = 0;
  char usage_ = 0;
};

// ---- tubes ------------------------------------------------------------------

TEST_F(CloseSolidsTest, TubesClosedInEitherDirectionEncloseTheirCylinder) {
  const double r = 2, h = 5, volume = PI * r * r * h;
  const Grid tube = circular_tube(r, h);
  // The top cut obliquely by the plane z = h + x / 2: the same volume.
  Grid oblique = tube;
  for (int c = 0; c < oblique.ncols; ++c) oblique.at(1, c)[2] += oblique.at(1, c)[0] / 2;
  struct Case {
    const char* what;
    Grid grid;
  };
  const Case cases[] = {
      {"closed in u", tube},
      {"closed in v", reparameterised(tube, true, false, false)},
      {"closed in u, running back", reparameterised(tube, false, true, false)},
      {"closed in u, cut obliquely", oblique},
      {"closed in v, cut obliquely", reparameterised(oblique, true, false, true)},
      {"closed in v, rows upside down", reparameterised(tube, true, true, false)},
      {"closed in u, turned off the axes", placed(tube, {0.6, 0, 0.8}, 0.7, {3, -2, 1})},
      {"closed in v, turned off the axes",
       placed(reparameterised(tube, true, false, true), {0, 0.6, 0.8}, -1.1, {-1, 4, 2})},
  };
  for (const Case& c : cases) expect_solid(c.grid, volume, c.what);
}

TEST_F(CloseSolidsTest, ATubeLaysOutItsTwentyFiveSlots) {
  Closed c;
  close(circular_tube(2, 5), c);
  ASSERT_EQ(c.result, 0) << progress_text();
  ASSERT_EQ(c.out.num_ents, 25);
  const BREPSOL* solid = c.rec<BREPSOL>(0);
  ASSERT_EQ(solid->nshells, 1);
  ASSERT_EQ(solid->nfaces[0], 4);
  EXPECT_EQ(std::vector<int>(solid->faceid, solid->faceid + 4), (std::vector<int>{2, 4, 6, 8}));
  const int types[25] = {GCO_BREPSOL, GCO_PSURFACE, GCO_FACE, GCO_PSURFACE, GCO_FACE,
                         GCO_PLANE,   GCO_FACE,     GCO_PLANE, GCO_FACE,    GCO_EDGE,
                         GCO_EDGE,    GCO_EDGE,     GCO_EDGE, GCO_EDGE,     GCO_EDGE,
                         GCO_PCURVE,  GCO_PCURVE,   GCO_PCURVE, GCO_PCURVE, GCO_PCURVE,
                         GCO_PCURVE,  GCO_VERTEX,   GCO_VERTEX, GCO_VERTEX, GCO_VERTEX};
  for (int id = 0; id < 25; ++id) {
    EXPECT_EQ(c.type(id), types[id]) << id;
    EXPECT_EQ(c.out.gco_data[id].header->layer_number, 7) << id;
    EXPECT_EQ(c.out.gco_data[id].header->usage, id == 0 ? 'n' : 'g') << id;
  }
  for (int e = 9; e <= 14; ++e) EXPECT_EQ(c.rec<EDGE>(e)->curvid, e + 6) << e;
}

// A closed cubic loop of four poles (fewer than twice its degree) is cut
// at the middle of its knot range; the teardrop it bounds, swept up by h.
TEST_F(CloseSolidsTest, ALoopOfFewPolesIsSplitAtItsMiddle) {
  const double h = 3;
  const double loop[4][2] = {{0, 0}, {6, 4}, {-6, 4}, {0, 0}};
  Grid g;
  g.du = 3, g.dv = 1, g.ncols = 4, g.nrows = 2;
  for (double z : {0.0, h})
    for (const auto& p : loop) g.poles.push_back({p[0], p[1], z, 1});
  g.uknots = {0, 0, 0, 1, 1, 1};
  g.vknots = {0, 1};
  // The area of the loop by Green's theorem, Gauss points exact for its
  // quintic integrand.
  const double gx[3] = {-0.7745966692414834, 0, 0.7745966692414834};
  const double gw[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
  double area = 0;
  for (int k = 0; k < 3; ++k) {
    const double t = 0.5 + 0.5 * gx[k];
    const double b[4] = {std::pow(1 - t, 3), 3 * t * std::pow(1 - t, 2), 3 * t * t * (1 - t),
                         t * t * t};
    const double d[4] = {-3 * std::pow(1 - t, 2), 3 * (1 - t) * (1 - 3 * t),
                         3 * t * (2 - 3 * t), 3 * t * t};
    double x = 0, y = 0, dx = 0, dy = 0;
    for (int i = 0; i < 4; ++i) {
      x += b[i] * loop[i][0], y += b[i] * loop[i][1];
      dx += d[i] * loop[i][0], dy += d[i] * loop[i][1];
    }
    area += 0.5 * gw[k] * 0.5 * (x * dy - y * dx);
  }
  ASSERT_GT(std::fabs(area), 1);
  expect_solid(g, std::fabs(area) * h, "teardrop");
  Closed c;
  close(g, c);
  ASSERT_EQ(c.result, 0);
  // Both halves run over half the loop's range.
  for (int slot : {1, 3}) {
    const PSURFACE* half = c.rec<PSURFACE>(slot);
    EXPECT_NEAR(half->uknots[half->ncols + half->degree_u - 2] - half->uknots[0], 0.5, 1e-12) << slot;
  }
}

TEST_F(CloseSolidsTest, EndRowsWithinATenthOfAMillimetreCountAsClosed) {
  struct Case {
    double gap, units;
    int code;
  };
  const Case cases[] = {{0.05, 1, 2}, {0.2, 1, 0}, {0.05, 1000, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gap);
    run_settings.units = k.units;
    Grid g = reparameterised(circular_tube(2, 5), true, false, false);
    for (int c = 0; c < g.ncols; ++c) g.at(g.nrows - 1, c)[0] += k.gap;
    PSURFACE* s = make_surface(g);
    int code = -1;
    close_surface_closed_direction(s, &code);
    EXPECT_EQ(code, k.code);
    for (int c = 0; c < s->ncols; ++c) {
      const double shift = s->rows[s->nrows - 1][c][0] - s->rows[0][c][0];
      if (k.code == 2)
        EXPECT_EQ(shift, 0.0) << c;
      else
        EXPECT_NEAR(shift, k.gap, 1e-12) << c;
    }
    free_psurface(&s);
  }
  run_settings.units = 1;
}

// ---- open surfaces ------------------------------------------------------------

// The eight parameterisations of one open surface.
std::vector<std::pair<std::string, Grid>> parameterisations(const Grid& g) {
  std::vector<std::pair<std::string, Grid>> out;
  for (int k = 0; k < 8; ++k) {
    const bool t = k & 1, u = k & 2, v = k & 4;
    std::string name = std::string(t ? "swapped" : "as built") + (u ? ", u reversed" : "") +
                       (v ? ", v reversed" : "");
    out.emplace_back(name, reparameterised(g, t, u, v));
  }
  return out;
}

TEST_F(CloseSolidsTest, OpenSurfacesCloseOverTheirBaseInEveryParameterisation) {
  const double s = 6, H = 2, Z = 1.5;
  struct Case {
    const char* what;
    Grid grid;
    double volume;
  };
  // A bump on a square with straight sides, up and down; with one side a
  // parabola in its vertical plane; with one side collapsed to a corner.
  const Case cases[] = {
      {"bump", biquadratic(s, {0, 0, 0, 0, H, 0, 0, 0, 0}), H * s * s / 9},
      {"dent", biquadratic(s, {0, 0, 0, 0, -H, 0, 0, 0, 0}), H * s * s / 9},
      {"bump with a curved side", biquadratic(s, {0, Z, 0, 0, H, 0, 0, 0, 0}), (H + Z) * s * s / 9},
      {"bump with a collapsed side", collapsed_bump(s, H), H * s * s / 18},
  };
  for (const Case& c : cases)
    for (const auto& [name, grid] : parameterisations(c.grid))
      expect_solid(placed(grid, {0.48, 0.6, 0.64}, 0.4, {1, 2, -3}), c.volume,
                   std::string(c.what) + ", " + name);
}

// A cylinder segment: two opposite sides quarter arcs of radius r (rational
// quadratics), the other two straight, length L.
TEST_F(CloseSolidsTest, RationalArcSidesBoundTheirCaps) {
  const double r = 3, L = 4, w = std::sqrt(0.5);
  Grid g;
  g.du = 2, g.dv = 1, g.ncols = 3, g.nrows = 2;
  for (double y : {0.0, L}) {
    g.poles.push_back({r * std::cos(PI / 4), y, r * std::sin(PI / 4), 1});
    g.poles.push_back({0, y, r / std::cos(PI / 4), w});
    g.poles.push_back({-r * std::cos(PI / 4), y, r * std::sin(PI / 4), 1});
  }
  g.uknots = {0, 0, 1, 1};
  g.vknots = {0, 1};
  const double segment = r * r / 2 * (PI / 2 - 1);
  for (const auto& [name, grid] : parameterisations(g)) expect_solid(grid, segment * L, name);
}

TEST_F(CloseSolidsTest, OpenSurfacesLayOutTheirSlotsByTheirSides) {
  const double s = 6, H = 2;
  struct Case {
    const char* what;
    Grid grid;
    int slots, faces, edges, vertices, planes;
  };
  const Case cases[] = {
      {"four straight sides", biquadratic(s, {0, 0, 0, 0, H, 0, 0, 0, 0}), 21, 3, 5, 4, 2},
      {"one curved side", biquadratic(s, {0, 1, 0, 0, H, 0, 0, 0, 0}), 25, 4, 6, 4, 3},
      {"two curved sides", biquadratic(s, {0, 1, 0, 0, H, 0, 0, 1, 0}), 29, 5, 7, 4, 4},
      {"one collapsed side", collapsed_bump(s, H), 14, 2, 3, 3, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Closed c;
    close(k.grid, c);
    ASSERT_EQ(c.result, 0) << progress_text();
    EXPECT_EQ(c.out.num_ents, k.slots);
    const BREPSOL* solid = c.rec<BREPSOL>(0);
    ASSERT_EQ(solid->nfaces[0], k.faces);
    for (int f = 0; f < k.faces; ++f) EXPECT_EQ(solid->faceid[f], 2 * f + 2);
    int counts[4] = {};  // edges, vertices, planes, surfaces
    for (int id = 1; id < c.out.num_ents; ++id) {
      const int t = c.type(id);
      counts[0] += t == GCO_EDGE, counts[1] += t == GCO_VERTEX, counts[2] += t == GCO_PLANE;
      counts[3] += t == GCO_PSURFACE;
    }
    EXPECT_EQ(counts[0], k.edges);
    EXPECT_EQ(counts[1], k.vertices);
    EXPECT_EQ(counts[2], k.planes);
    EXPECT_EQ(counts[3], 1);
    // A collapsed side is a use without an edge in the surface's loop.
    const FACE* face = c.rec<FACE>(2);
    int missing = 0;
    for (int e = 0; e < 4; ++e) missing += face->edgeptr[e] == 0;
    EXPECT_EQ(missing, k.edges == 3 ? 1 : 0);
  }
}

// ---- refusals -------------------------------------------------------------------

TEST_F(CloseSolidsTest, SurfacesThatCannotBeClosedAreRefusedAndResetToNormal) {
  const double s = 6, H = 2;
  Grid warped_tube = circular_tube(2, 5);
  warped_tube.at(1, 2)[2] += 0.01;
  Grid folded_tube;  // an end loop that runs out and back along one line
  folded_tube.du = 1, folded_tube.dv = 1, folded_tube.ncols = 5, folded_tube.nrows = 2;
  const double fold[5][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}};
  for (double z : {0.0, 3.0})
    for (const auto& p : fold) folded_tube.poles.push_back({p[0], p[1] + z, z, 1});
  folded_tube.uknots = uniform_knots(1, 5);
  folded_tube.vknots = {0, 1};
  Grid pinched_tube = circular_tube(2, 5);
  for (int c = 0; c < 9; ++c) pinched_tube.at(0, c) = {0, 0, 0, 1};
  // A cubic first row whose third pole leaves the plane of the others.
  Grid warped_side;
  warped_side.du = 3, warped_side.dv = 1, warped_side.ncols = 4, warped_side.nrows = 2;
  for (double y : {0.0, s})
    for (const Pole& p : std::vector<Pole>{{0, 0, 0, 1}, {1, 0, H, 1}, {2, 0.01, H, 1}, {3, 0, 0, 1}})
      warped_side.poles.push_back({p[0], p[1] + y, p[2], 1});
  warped_side.uknots = uniform_knots(3, 4);
  warped_side.vknots = {0, 1};
  struct Case {
    const char* what;
    Grid grid;
    std::string message;
  };
  const Case cases[] = {
      {"non-planar tube end", warped_tube,
       "Error for close surface primitive - non planar boundary\n"},
      {"linear tube end", folded_tube,
       "Error - close surface primitive boundary is linear\nThis construction is not supported\n"},
      {"tube end collapsed", pinched_tube,
       "Error - close surface primitive boundary is degenerate\nThis construction is not supported\n"},
      {"non-planar open side", warped_side,
       "Error for close surface primitive - non planar boundary\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string before = progress_text();
    Closed c;
    close(k.grid, c);
    EXPECT_EQ(c.result, -1);
    EXPECT_EQ(c.out.gco_data, nullptr);
    EXPECT_EQ(c.out.num_ents, 0);
    EXPECT_EQ(usage_, 'n');
    const std::string said = progress_text().substr(before.size());
    EXPECT_NE(said.find(k.message), std::string::npos) << said;
    EXPECT_NE(said.find("Close surface gco id 1 reset to normal\n"), std::string::npos) << said;
  }
}

// A side whose ends meet while its inner poles do not is a loop, not a
// collapsed side: refused before any pole moves (the sides classified
// before it included, though they would have been snapped onto their
// lines).
TEST_F(CloseSolidsTest, ASideThatIsALoopIsRefusedWithThePolesUntouched) {
  Grid g = biquadratic(6, {0, 0, 0, 0, 2, 0, 0, 0, 0});
  g.at(0, 1)[2] += 0.0005;  // first row, off its line within the tolerance
  g.at(2, 1)[2] -= 0.0005;  // last row
  // The first pole column runs out and back to its start.
  g.at(1, 0) = {-2, 3, 0, 1};
  g.at(2, 0) = g.at(0, 0);
  PSURFACE* s = make_surface(g);
  PSURFACE* kept = copy_psurface(&s);
  int codes[4] = {-1, -1, -1, -1};
  double frames[4][9] = {};
  EXPECT_EQ(classify_close_boundaries(s, codes, frames), -1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(s->rows[r][c][k], kept->rows[r][c][k]) << r << c << k;
  EXPECT_NE(progress_text().find("Error - close surface primitive boundary is a closed loop\n"
                                 "This construction is not supported\n"),
            std::string::npos)
      << progress_text();
  free_psurface(&s);
  free_psurface(&kept);
  // A side that truly collapses is snapped onto its first pole.
  Grid c = biquadratic(6, {0, 0, 0, 0, 2, 0, 0, 0, 0});
  c.at(1, 0) = c.at(0, 0);
  c.at(2, 0) = {0.0004, 0.0003, 0, 1};
  s = make_surface(c);
  EXPECT_EQ(classify_close_boundaries(s, codes, frames), 0) << progress_text();
  EXPECT_EQ(codes[3], 2);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s->rows[r][0][k], s->rows[0][0][k]) << r;
  free_psurface(&s);
}

TEST_F(CloseSolidsTest, BoundariesAreClassifiedAndMovedOntoTheirLinesAndPlanes) {
  Grid g = biquadratic(6, {0, 1, 0, 0, 2, 0, 0, 0, 0});
  g.at(2, 1)[2] += 0.0007;  // last row: a line within the tolerance
  g.at(0, 1)[1] += 0.0006;  // first row: a parabola, its plane leaning
  PSURFACE* s = make_surface(g);
  int codes[4] = {-1, -1, -1, -1};
  double frames[4][9] = {};
  ASSERT_EQ(classify_close_boundaries(s, codes, frames), 0) << progress_text();
  EXPECT_EQ(std::vector<int>(codes, codes + 4), (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(s->rows[2][1][2], 0.0) << "onto the last row's line";
  const double lean = std::hypot(0.0006, 1.0);
  const double expected[9] = {0, 0, 0, 1, 0, 0, 0, 0.0006 / lean, 1 / lean};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(frames[0][k], expected[k], 1e-12) << k;
  free_psurface(&s);
}

TEST_F(CloseSolidsTest, APlaneFitOfBoundaryPoles) {
  const double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
  const double params[4] = {0, 1, 2, 3};
  struct Case {
    std::vector<double> points;
    int farthest, result;
    std::array<double, 3> axis;
  };
  const Case cases[] = {
      {{0, 0, 0, 1, 2, 0, 2, 1, 0.0009, 3, 0, 0}, 1, 1, {0, 1, 0}},
      {{0, 0, 0, 1, 2, 0, 2, 1, 0.002, 3, 0, 0}, 1, 0, {0, 1, 0}},
      {{0, 0, 0, 1, 0, -2, 2, 0.0005, -1, 3, 0, 0}, 1, 1, {0, 0, -1}},
      {{0, 0, 0, 1, 0.0004, 0, 2, 0, 0, 3, 0, 0}, 1, -1, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    double axis[3] = {}, in_plane[4] = {-1, -1, -1, -1};
    EXPECT_EQ(boundary_plane_fit(k.points.data(), 4, 0.001, origin, direction, params, k.farthest,
                                 axis, in_plane),
              k.result);
    if (k.result < 0) continue;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(axis[i], k.axis[i], 1e-6) << i;
    EXPECT_EQ(in_plane[0], 0);
    EXPECT_EQ(in_plane[3], 0);
    EXPECT_NEAR(in_plane[1], 2, 1e-6);
  }
}

TEST_F(CloseSolidsTest, BaseCornersInLineAreRefused) {
  // The far corner on the line through the first two: the first base
  // triangle has no normal.
  Grid g = biquadratic(6, {0, 0, 0, 0, 2, 0, 0, 0, 0});
  g.at(2, 2) = {12, 0, 0, 1};
  g.at(1, 2) = {9, 0, 0, 1};
  Closed c;
  close(g, c);
  EXPECT_EQ(c.result, -1);
  EXPECT_NE(progress_text().find("Error in generation of close base plane\n"
                                 "Degenerate edge or included angle of base is < .05 degrees\n"),
            std::string::npos)
      << progress_text();
  EXPECT_EQ(usage_, 'n');
}

TEST_F(CloseSolidsTest, TwoCollapsedSidesAreReportedAndFailAtTheirBase) {
  // A lens between two poles: the first and last rows collapse.
  Grid g = biquadratic(6, {0, 0, 0, 0, 2, 0, 0, 0, 0});
  for (int c = 0; c < 3; ++c) {
    g.at(0, c) = {3, 0, 0, 1};
    g.at(2, c) = {3, 6, 0, 1};
  }
  Closed c;
  close(g, c);
  EXPECT_EQ(c.result, -1);
  EXPECT_NE(progress_text().find("Close primitive surface has 2 zero length edges\n"
                                 "This construction is not supported\n"),
            std::string::npos)
      << progress_text();
  EXPECT_NE(progress_text().find("Error in generation of close base plane\n"), std::string::npos);
}

TEST_F(CloseSolidsTest, OnlyAClosedPsurfaceIsBuilt) {
  Test_block b;
  const int plane = b.add(GCO_PLANE, create_plane(0));
  FEATURE_INFO* info = create_feature_info(0);
  PCLOS* record = create_pclos(GCO_PSOL_MODE, info, plane);
  free_feature_info(&info);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_CLOSE);
  p->primitive = record;
  const int primitive = b.add(GCO_PRIMSOL, p);
  GCO_block_struct out{};
  EXPECT_EQ(create_close_brep(&b[primitive], b.block(), &out), -1);
  EXPECT_EQ(out.gco_data, nullptr);
  EXPECT_EQ(create_close_brep(&b[plane], b.block(), &out), -1);
  EXPECT_EQ(out.gco_data, nullptr);
}

}  // namespace
