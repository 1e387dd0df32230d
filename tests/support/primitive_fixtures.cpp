// PRIMSOL fixtures for the primitive builders' tests.
#include "tests/support/primitive_fixtures.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "tests/support/curve_records.h"

namespace primitive_fixtures {

namespace {

const Slot_spec geometry{0, 'm', 'g'};

}  // namespace

int add_line(Test_block& b, const P3& from, const P3& to) {
  return b.add(GCO_STRING,
               create_string(STRING_ITEM_LINE, from[0], from[1], from[2], to[0], to[1], to[2], STRING_ITEM_END),
               geometry);
}

int add_polyline(Test_block& b, const std::vector<P3>& points) {
  std::vector<double> flat;
  for (const P3& p : points) flat.insert(flat.end(), p.begin(), p.end());
  STRING* s = create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(points.size()), flat.data(), STRING_ITEM_END);
  return b.add(GCO_STRING, s, geometry);
}

int add_arc(Test_block& b, const P3& centre, double r, double a0, double a1, const std::array<double, 9>& frame) {
  // The orientation's columns are the frame's axes; the record keeps its
  // centre in that frame.
  double orient[9], local[3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) orient[i * 3 + j] = frame[j * 3 + i];
  for (int j = 0; j < 3; ++j)
    local[j] = frame[j * 3] * centre[0] + frame[j * 3 + 1] * centre[1] + frame[j * 3 + 2] * centre[2];
  return b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, local, r, a0, a1, orient), geometry);
}

int add_cubic(Test_block& b) {
  return b.add(GCO_PCURVE,
               curve_fixtures::nurbs_pcurve(
                   3, {{0, 0, 0, 1}, {10, 5, 0, 1}, {20, -5, 0, 1}, {30, 5, 2, 1}, {40, 0, 0, 1}, {50, 3, 1, 1}},
                   {0, 0, 0, 1, 2, 3, 3, 3}),
               geometry);
}

int add_pipe(Test_block& b, const std::vector<int>& curves, double outer, double inner) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PIPE);
  FEATURE_INFO* info = create_feature_info(0);
  p->primitive = create_ppipe(GCO_PSOL_MODE, info, static_cast<int>(curves.size()), curves.data(), outer, "R",
                              inner, "r", 0.01);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

PSURFACE* psurface_of(const Pole_grid& g) {
  std::vector<double> flat;
  bool rational = false;
  for (const auto& p : g.poles) {
    flat.insert(flat.end(), {p[0] - g.origin[0], p[1] - g.origin[1], p[2] - g.origin[2], p[3]});
    rational = rational || p[3] != 1.0;
  }
  const short zero = 0;
  return create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(g.du), static_cast<short>(g.dv),
                         static_cast<short>(g.ncols), static_cast<short>(g.nrows), flat.data(), 0.0, g.uknots.data(),
                         g.vknots.data(), g.origin.data(), zero, zero, static_cast<short>(rational ? 1 : 0), zero, zero,
                         zero, zero);
}

Pole_grid circular_tube(double r, double h) {
  const double w = std::sqrt(0.5);
  Pole_grid g;
  g.du = 2, g.dv = 1, g.ncols = 9, g.nrows = 2;
  for (double z : {0.0, h})
    for (const std::array<double, 4>& p : std::vector<std::array<double, 4>>{{r, 0, z, 1},
                                                                            {r, r, z, w},
                                                                            {0, r, z, 1},
                                                                            {-r, r, z, w},
                                                                            {-r, 0, z, 1},
                                                                            {-r, -r, z, w},
                                                                            {0, -r, z, 1},
                                                                            {r, -r, z, w},
                                                                            {r, 0, z, 1}})
      g.poles.push_back(p);
  g.uknots = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  g.vknots = {0, 1};
  return g;
}

Pole_grid quarter_cylinder(double r, double h) {
  const double w = std::sqrt(0.5);
  Pole_grid g;
  g.du = 2, g.dv = 1, g.ncols = 3, g.nrows = 2;
  for (double z : {0.0, h})
    for (const std::array<double, 4>& p : std::vector<std::array<double, 4>>{{r, 0, z, 1}, {r, r, z, w}, {0, r, z, 1}})
      g.poles.push_back(p);
  g.uknots = {0, 0, 1, 1};
  g.vknots = {0, 1};
  return g;
}

Pole_grid flat_patch(double a, double b) {
  Pole_grid g;
  g.ncols = g.nrows = 2;
  g.poles = {{0, 0, 0, 1}, {a, 0, 0, 1}, {0, b, 0, 1}, {a, b, 0, 1}};
  g.uknots = g.vknots = {0, 1};
  return g;
}

Pole_grid transposed(const Pole_grid& g) {
  Pole_grid t = g;
  t.du = g.dv, t.dv = g.du, t.ncols = g.nrows, t.nrows = g.ncols;
  t.uknots = g.vknots, t.vknots = g.uknots;
  for (int r = 0; r < t.nrows; ++r)
    for (int c = 0; c < t.ncols; ++c) t.at(r, c) = g.poles[static_cast<std::size_t>(c * g.ncols + r)];
  return t;
}

Pole_grid biquadratic(double s, const std::array<double, 9>& heights) {
  Pole_grid g;
  g.du = g.dv = 2, g.ncols = g.nrows = 3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.poles.push_back({c * s / 2, r * s / 2, heights[static_cast<std::size_t>(3 * r + c)], 1});
  g.uknots = g.vknots = {0, 0, 1, 1};
  return g;
}

int add_close(Test_block& b, int target) {
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_CLOSE);
  p->primitive = create_pclos(GCO_PSOL_MODE, info, target);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

int add_plane_face(Test_block& b, const P3& origin, const P3& x, const P3& y,
                   const std::vector<std::vector<P3>>& loops) {
  const double n[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  const double d = -(n[0] * origin[0] + n[1] * origin[1] + n[2] * origin[2]);
  const int plane =
      b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, origin.data(), x.data(), y.data()), geometry);
  int total = 0;
  for (const auto& loop : loops) total += static_cast<int>(loop.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, plane, static_cast<int>(loops.size()), total, 1);
  const int face = b.add(GCO_FACE, f, geometry);
  auto uv = [&](const P3& p) {
    const double q[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    return std::array<double, 2>{q[0] * x[0] + q[1] * x[1] + q[2] * x[2], q[0] * y[0] + q[1] * y[1] + q[2] * y[2]};
  };
  int use = 0;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const std::vector<P3>& loop = loops[l];
    const int count = static_cast<int>(loop.size());
    static_cast<FACE*>(b[face].entity)->nedges[l] = count;
    std::vector<int> vertices;
    for (const P3& p : loop) vertices.push_back(b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p.data(), 0, 0, nullptr)));
    for (int k = 0; k < count; ++k, ++use) {
      const P3& a = loop[static_cast<std::size_t>(k)];
      const P3& c = loop[static_cast<std::size_t>((k + 1) % count)];
      const int curve = add_line(b, a, c);
      const int faces[2] = {face, -1};
      const int ends[2] = {vertices[static_cast<std::size_t>(k)], vertices[static_cast<std::size_t>((k + 1) % count)]};
      const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 1, faces, ends));
      FACE* fr = static_cast<FACE*>(b[face].entity);
      fr->edgeptr[use] = edge;
      fr->direction[use] = 1;
      const auto ua = uv(a), uc = uv(c);
      fr->edgecurve[use] = curve_fixtures::nurbs_pcurve(1, {{ua[0], ua[1], 0, 1}, {uc[0], uc[1], 0, 1}}, {0, 1});
    }
  }
  return face;
}

int add_projection(Test_block& b, int entity, const P3& v, const P3& origin, const P3& x, const P3& y) {
  const double axes[9] = {origin[0], origin[1], origin[2], x[0], x[1], x[2], y[0], y[1], y[2]};
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PROJECT);
  p->primitive = create_pproj(GCO_PSOL_MODE, info, entity, v.data(), axes);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

int add_offset(Test_block& b, int base, double first, double second) {
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_OFFSET);
  p->primitive = create_pofst(GCO_PSOL_MODE, info, base, first, "d1", second, "d2");
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

std::vector<int> add_polygon(Test_block& b, const std::vector<P3>& points) {
  std::vector<int> ids;
  for (std::size_t k = 0; k < points.size(); ++k) ids.push_back(add_line(b, points[k], points[(k + 1) % points.size()]));
  return ids;
}

namespace {

CONT_DEF* contour_of(const std::vector<Contour_solid>& solids, const std::array<double, 9>& frame) {
  std::vector<CONT_SOL*> csols;
  for (const Contour_solid& c : solids) {
    std::vector<CONT_DOM*> doms;
    for (const std::vector<int>& d : c.domains) {
      const std::vector<double> values(d.size(), 0.0);
      const std::vector<const char*> texts(d.size(), "0.0");
      doms.push_back(create_cont_dom(GCO_PSOL_MODE, static_cast<int>(d.size()), d.data(), values.data(), texts.data()));
    }
    csols.push_back(create_cont_sol(GCO_PSOL_MODE, static_cast<int>(doms.size()), doms.data(), c.closed));
    for (CONT_DOM*& d : doms) free_cont_dom(&d);
  }
  CONT_DEF* def = create_cont_def(GCO_PSOL_MODE, static_cast<int>(csols.size()), csols.data(), frame.data());
  for (CONT_SOL*& c : csols) free_cont_sol(&c);
  return def;
}

}  // namespace

int add_prism(Test_block& b, const std::vector<Contour_solid>& solids, const std::array<double, 9>& frame,
              const P3& direction, double start, double end, int mode) {
  CONT_DEF* contour = contour_of(solids, frame);
  double frame1[9], frame2[9];
  for (int i = 0; i < 9; ++i) frame1[i] = frame2[i] = frame[static_cast<std::size_t>(i)];
  for (int i = 0; i < 3; ++i) {
    frame1[i] += start * direction[static_cast<std::size_t>(i)];
    frame2[i] += end * direction[static_cast<std::size_t>(i)];
  }
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PRISM);
  p->primitive = create_plswp(GCO_PSOL_MODE, info, contour, direction.data(), mode, start, "s", end, "e", frame1,
                              frame2, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0", 0);
  free_feature_info(&info);
  free_cont_def(&contour);
  return b.add(GCO_PRIMSOL, p);
}

int add_guide_sweep(Test_block& b, const std::vector<Contour_solid>& solids, const std::array<double, 9>& frame,
                    const std::vector<int>& guides) {
  CONT_DEF* contour = contour_of(solids, frame);
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_SWEEP_GUIDE);
  p->primitive = create_pswgd(GCO_PSOL_MODE, info, contour, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0",
                              static_cast<int>(guides.size()), guides.data(), -1, -1);
  free_feature_info(&info);
  free_cont_def(&contour);
  return b.add(GCO_PRIMSOL, p);
}

int add_vase(Test_block& b, const std::vector<Contour_solid>& solids, const std::array<double, 9>& frame,
             const P3& axis_point, const P3& axis_direction, double a1, double a2) {
  CONT_DEF* contour = contour_of(solids, frame);
  FEATURE_INFO* info = create_feature_info(0);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_VASE);
  p->primitive = create_prswp(GCO_PSOL_MODE, info, contour, axis_point.data(), axis_direction.data(), a1, "a1", a2,
                              "a2", 0.0, "0.0", 0.0, "0.0");
  free_feature_info(&info);
  free_cont_def(&contour);
  return b.add(GCO_PRIMSOL, p);
}

}  // namespace primitive_fixtures
