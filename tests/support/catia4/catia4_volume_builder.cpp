#include "tests/support/catia4/catia4_volume_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_pipe_builder.h"

namespace c4test {

namespace {
using P = std::array<double, 3>;
P minus(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P unit(const P& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}
std::vector<double> vec(const P& a) { return {a[0], a[1], a[2]}; }

Sub_record id_record(const std::string& id) {
  std::string text = id;
  text.resize(std::max<size_t>(8, (text.size() + 7) / 8 * 8), ' ');
  return Sub_record{1, Payload().text(text)};
}
}  // namespace

Cube_faces Volume_builder::add_cube(const std::vector<double>& origin, double size, const std::string& id) {
  std::vector<P> pts;
  for (int k = 0; k < 8; ++k)
    pts.push_back({origin[0] + (k & 1) * size, origin[1] + (k >> 1 & 1) * size, origin[2] + (k >> 2 & 1) * size});
  const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // Counter-clockwise seen from outside.
  const int loops[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  Cube_faces cube;
  for (const auto& e : edges) cube.lines.push_back(f_.add_line_curve(vec(pts[e[0]]), vec(pts[e[1]])));
  for (int f = 0; f < 6; ++f) {
    const P& o = pts[loops[f][0]];
    const P u = unit(minus(pts[loops[f][1]], o));
    const P v = unit(minus(pts[loops[f][3]], o));
    const int plane = f_.add_plane(vec(o), vec(u), vec(v));
    std::vector<int> loop;
    for (int k = 0; k < 4; ++k) {
      const int a = loops[f][k], b = loops[f][(k + 1) % 4];
      int line = -1;
      for (int e = 0; e < 12; ++e)
        if ((edges[e][0] == a && edges[e][1] == b) || (edges[e][0] == b && edges[e][1] == a)) line = cube.lines[static_cast<size_t>(e)];
      const P pa = minus(pts[a], o), pb = minus(pts[b], o);
      loop.push_back(f_.add_edge(plane, {uv_line(dot(pa, u), dot(pa, v), dot(pb, u), dot(pb, v))}, line));
    }
    cube.faces.push_back(f_.add_face({loop}, id + std::to_string(f + 1)));
  }
  return cube;
}

int Volume_builder::add_square(double size, double z, const std::string& id) {
  const int plane = f_.add_plane({0, 0, z}, {1, 0, 0}, {0, 1, 0});
  const double c[5][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}};
  std::vector<int> loop;
  for (int k = 0; k < 4; ++k) {
    const int line = f_.add_line_curve({c[k][0], c[k][1], z}, {c[k + 1][0], c[k + 1][1], z});
    loop.push_back(f_.add_edge(plane, {uv_line(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1])}, line));
  }
  return f_.add_face({loop}, id);
}

std::vector<int> Volume_builder::add_split_cylinder(bool caps) {
  // The half circle from (1, 0) through (0, +-1) to (-1, 0) as one cubic.
  const std::vector<double> hx = {1, 0, -6, 4};
  const std::vector<double> hy = {0, 4, -4, 0};
  auto negate = [](std::vector<double> c) {
    for (double& v : c) v = -v;
    return c;
  };
  const Form form = m_.form();
  auto surface = [&](double sign) {
    Power_patch patch;
    patch.cu = 4;
    patch.cv = 2;
    patch.x = {1, 0, -6, 4, 0, 0, 0, 0};
    patch.y = {0, 4 * sign, -4 * sign, 0, 0, 0, 0, 0};
    patch.z = {0, 0, 0, 0, 2, 0, 0, 0};
    Element e;
    e.type = 5;
    const std::vector<double> net = surface_record(form, 1, 1, {patch});
    const auto* bytes = reinterpret_cast<const unsigned char*>(net.data());
    e.subs = {Sub_record{2, Payload().raw({bytes, bytes + net.size() * 8})}};
    return m_.add_element(e);
  };
  auto arc = [&](double sign, double z, const std::string& id) {
    Power_segment seg{hx, sign > 0 ? hy : negate(hy), {z, 0, 0, 0}};
    return add_polynomial_curve(m_, curve_record(form, 1, 1, 0, 1, {seg}), id);
  };
  const int front = surface(1), back = surface(-1);
  const int seam_a = f_.add_line_curve({1, 0, 0}, {1, 0, 2});
  const int seam_b = f_.add_line_curve({-1, 0, 0}, {-1, 0, 2});
  const int arcs[4] = {arc(1, 0, "*BF"), arc(-1, 0, "*BB"), arc(1, 2, "*TF"), arc(-1, 2, "*TB")};
  std::vector<int> faces;
  for (int half = 0; half < 2; ++half) {
    const int s = half == 0 ? front : back;
    const std::vector<int> loop = {f_.add_edge(s, {uv_line(0, 0, 1, 0)}, arcs[half]),
                                   f_.add_edge(s, {uv_line(1, 0, 1, 1)}, seam_b),
                                   f_.add_edge(s, {uv_line(1, 1, 0, 1)}, arcs[2 + half]),
                                   f_.add_edge(s, {uv_line(0, 1, 0, 0)}, seam_a)};
    faces.push_back(f_.add_face({loop}, half == 0 ? "*FRONT" : "*BACK"));
  }
  if (caps) {
    for (int end = 0; end < 2; ++end) {
      const double z = 2.0 * end;
      const int plane = f_.add_plane({0, 0, z}, {1, 0, 0}, {0, 1, 0});
      // Counter-clockwise about +z: the front arc forward, the back arc
      // (which runs from x = 1 to x = -1) backward.
      Uv_segment forward{1, 1, hx, hy};
      Uv_segment backward{1, 1, {-1, 0, 6, -4}, {0, -4, 4, 0}};
      const std::vector<int> loop = {f_.add_edge(plane, {forward}, arcs[2 * end]),
                                     f_.add_edge(plane, {backward}, arcs[2 * end + 1])};
      faces.push_back(f_.add_face({loop}, end == 0 ? "*BOTTOM" : "*TOP"));
    }
  }
  return faces;
}

int Volume_builder::add_volume(const std::vector<int>& faces, const Volume_spec& spec) {
  return add_volume(faces, spec, {});
}

int Volume_builder::add_volume(const std::vector<int>& faces, const Volume_spec& spec,
                               const std::vector<double>& mass) {
  const int total = static_cast<int>(faces.size());
  const std::vector<int> shells = spec.shells.empty() ? std::vector<int>{total} : spec.shells;
  std::vector<int> flags = spec.orientation;
  flags.resize(static_cast<size_t>(total), 1);
  const int n = static_cast<int>(shells.size());
  Element v;
  v.type = 7;
  v.subs.push_back(id_record(spec.id));
  if (spec.orientation_record) {
    // Two faces a word from word (n / 4) * 4 + 4: the first positive when
    // the word is 256 or more, the second when it is odd.
    Payload p2;
    p2.u16(static_cast<unsigned>(n));
    for (int c : shells) p2.u16(static_cast<unsigned>(c));
    for (int w = n + 1; w < (n / 4) * 4 + 4; ++w) p2.u16(0);
    for (int f = 0; f < total; f += 2) {
      unsigned word = flags[static_cast<size_t>(f)] ? 0x0100 : 0;
      if (f + 1 < total && flags[static_cast<size_t>(f + 1)]) word |= 1;
      p2.u16(word);
    }
    v.subs.push_back(Sub_record{2, p2});
  }
  if (spec.shell_record) {
    Payload p59;
    p59.u16(static_cast<unsigned>(n));
    for (int c : shells) p59.u16(static_cast<unsigned>(c));
    for (int b = 2 + 2 * n; b < ((n + 1) / 4) * 8 + 8; ++b) p59.u8(0);
    for (int flag : flags) p59.u8(flag ? 1 : 0);
    v.subs.push_back(Sub_record{59, p59});
  }
  if (!mass.empty()) {
    // The reals from the second on.
    Payload p13;
    p13.f64(0);
    for (double value : mass) p13.f64(value);
    v.subs.push_back(Sub_record{13, p13});
  }
  for (int f : faces) v.links.push_back(Link{0, f});
  return m_.add_element(v);
}

int Volume_builder::add_skin(const std::vector<int>& faces, Skin_signs kind, const std::vector<double>& signs,
                             int factor, const std::string& id, bool skd_member, bool shown) {
  Element s;
  s.type = skd_member ? 253 : 13;
  s.subtype = skd_member ? 52 : 0;
  // The show bit of a skin is bit 6.
  if (!shown) s.attributes &= ~0x40;
  s.subs.push_back(id_record(id));
  if (kind == Skin_signs::reals) {
    Payload p31;
    p31.u16(static_cast<unsigned>(factor)).zeros(6);
    for (size_t i = 0; i < faces.size(); ++i) p31.f32(i < signs.size() ? signs[i] : 1.0);
    s.subs.push_back(Sub_record{31, p31});
  } else if (kind == Skin_signs::bytes) {
    Payload p59;
    p59.zeros(8);
    for (size_t i = 0; i < faces.size(); ++i) p59.u8(i < signs.size() && signs[i] < 0 ? 0 : 1);
    s.subs.push_back(Sub_record{59, p59});
  }
  for (int f : faces) s.links.push_back(Link{0, f});
  return m_.add_element(s);
}

int Volume_builder::add_skd(const std::vector<int>& skins, const std::string& id) {
  Element d;
  d.type = 35;
  d.subs.push_back(id_record(id));
  for (int s : skins) d.links.push_back(Link{0, s});
  return m_.add_element(d);
}

int Volume_builder::add_solide(const std::vector<std::vector<int>>& bodies, const std::string& id,
                               bool transparent) {
  Element solid;
  solid.type = 17;
  solid.subs.push_back(id_record(id));
  solid.subs.push_back(Sub_record{173, Payload().zeros(24).u32(transparent ? 0 : 1)});
  const int s = m_.add_element(solid);
  const int l = add_solide_bodies(s, bodies, id);
  m_.element(s).links = {Link{0x7A, l}, Link{0x7A, l}};
  return s;
}

int Volume_builder::add_solide_bodies(int solid, const std::vector<std::vector<int>>& bodies, const std::string& id) {
  Element link;
  link.type = 254;
  link.subtype = 1;
  link.subs.push_back(Sub_record{2, Payload().f64s({0})});
  link.links.push_back(Link{0, solid});
  for (size_t b = 0; b < bodies.size(); ++b) {
    Element body;
    body.type = 254;
    body.subs.push_back(id_record(id + "B" + std::to_string(b + 1)));
    for (int f : bodies[b]) body.links.push_back(Link{0, f});
    link.links.push_back(Link{0, m_.add_element(body)});
  }
  return m_.add_element(link);
}


namespace {

// One patch of a sheet over (s, t) in [0, 1]^2: x = s + dx, y = y0 + ys s +
// yt t + yst s t + dy, z = 0.5 s^2 + zt t (cubic in s, linear in t).
Power_patch sheet_patch(double dx, double dy, double y0, double ys, double yt, double yst, double zt) {
  Power_patch p;
  p.cu = 4;
  p.cv = 2;
  p.x = {dx, 1, 0, 0, 0, 0, 0, 0};
  p.y = {y0 + dy, ys, 0, 0, yt, yst, 0, 0};
  p.z = {0, 0, 0.5, 0, zt, 0, 0, 0};
  return p;
}

// The point of a patch at (s, t).
std::vector<double> patch_point(const Power_patch& p, double s, double t) {
  return {patch_value(p.x, p.cu, p.cv, s, t), patch_value(p.y, p.cu, p.cv, s, t), patch_value(p.z, p.cu, p.cv, s, t)};
}

// A lone face over the three-patch sheet from v patch `first` (1 or 2) on,
// from u = s0 to 1: the loop runs u forward at the bottom (t = 0 of patch
// `first`), up the u = 1 side, back at the top (t = 1 of patch 3) and down
// the u = s0 side.  With `whole_side` that side is one edge over all its
// patches on the line between its ends (a side that stops at a collapsed
// stretch), else one straight edge a patch.
int add_sheet_face(Model_builder& m, Face_builder& f, const std::vector<Power_patch>& patches, double s0,
                   const std::string& id, int first = 2, bool whole_side = false) {
  const int surface = add_polynomial_surface(m, surface_record(m.form(), 1, 3, patches), id + "S");
  auto u_curve = [&](const Power_patch& p, double t, const std::string& name) {
    // The patch's s-line at t from s0 to 1 in r = (s - s0) / (1 - s0).
    const double w = 1 - s0;
    Power_segment seg;
    seg.x = {patch_value(p.x, 4, 2, s0, t), w, 0, 0};
    const double y0 = patch_value(p.y, 4, 2, s0, t), y1 = patch_value(p.y, 4, 2, 1, t);
    seg.y = {y0, y1 - y0, 0, 0};
    seg.z = {patch_value(p.z, 4, 2, s0, t), s0 * w, 0.5 * w * w, 0};
    return add_polynomial_curve(m, curve_record(m.form(), 1, 1, 0, 1, {seg}), name);
  };
  const Power_patch& bottom = patches[static_cast<size_t>(first - 1)];
  const Power_patch& top = patches[2];
  auto seg = [](int pv, double u0, double v0, double u1, double v1) { return Uv_segment{1, pv, {u0, u1 - u0}, {v0, v1 - v0}}; };
  auto line = [&](int pv, double u0, double v0, double u1, double v1) {
    const Power_patch& p = patches[static_cast<size_t>(pv - 1)];
    return f.add_line_curve(patch_point(p, u0, v0), patch_point(p, u1, v1));
  };
  std::vector<int> loop;
  loop.push_back(f.add_edge(surface, {seg(first, s0, 0, 1, 0)}, u_curve(bottom, 0, id + "B")));
  for (int pv = first; pv <= 3; ++pv) loop.push_back(f.add_edge(surface, {seg(pv, 1, 0, 1, 1)}, line(pv, 1, 0, 1, 1)));
  loop.push_back(f.add_edge(surface, {seg(3, 1, 1, s0, 1)}, u_curve(top, 1, id + "T")));
  if (!whole_side) {
    for (int pv = 3; pv >= first; --pv)
      loop.push_back(f.add_edge(surface, {seg(pv, s0, 1, s0, 0)}, line(pv, s0, 1, s0, 0)));
  } else {
    std::vector<Uv_segment> side;
    for (int pv = 3; pv >= first; --pv) side.push_back(seg(pv, s0, 1, s0, 0));
    loop.push_back(f.add_edge(surface, side,
                              f.add_line_curve(patch_point(top, s0, 1), patch_point(bottom, s0, 0))));
  }
  return f.add_face({loop}, id);
}

// A skin of one face on a bicubic patch over [dx, dx + 4] x [dy, dy + 4]
// with a square hole in its middle; the reader makes the edges' curves.
int add_holed_bicubic_skin(Model_builder& m, Volume_builder& v, double dx, double dy, const std::string& id) {
  Power_patch p;
  p.cu = 4;
  p.cv = 4;
  p.x.assign(16, 0);
  p.y.assign(16, 0);
  p.z.assign(16, 0);
  p.x[0] = dx;
  p.x[1] = 4;
  p.y[0] = dy;
  p.y[4] = 4;
  // z = 0.4 s^3 - 0.6 s t + 0.4 t^3 + 0.2 s^3 t^3
  p.z[3] = 0.4;
  p.z[5] = -0.6;
  p.z[12] = 0.4;
  p.z[15] = 0.2;
  const int surface = add_polynomial_surface(m, surface_record(m.form(), 1, 1, {p}), id + "S");
  Face_builder& f = v.faces();
  auto loop_of = [&](const std::vector<std::array<double, 2>>& corners) {
    std::vector<int> loop;
    for (size_t k = 0; k < corners.size(); ++k) {
      const auto& a = corners[k];
      const auto& b = corners[(k + 1) % corners.size()];
      loop.push_back(f.add_edge(surface, {uv_line(a[0], a[1], b[0], b[1], true)}));
    }
    return loop;
  };
  // The outer loop counter-clockwise in (u, v), the hole clockwise.
  const std::vector<int> outer = loop_of({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const std::vector<int> hole = loop_of({{0.35, 0.35}, {0.35, 0.65}, {0.65, 0.65}, {0.65, 0.35}});
  const int face = f.add_face({outer, hole}, id + "F");
  return v.add_skin({face}, Skin_signs::bytes, {1}, 1, id);
}

// An isolated solid element (type 17) of one tetrahedral body.
int add_isolated_tetrahedron(Model_builder& m, double size, const std::array<double, 3>& at, const std::string& id) {
  Element e;
  e.type = 17;
  e.subs = {id_record(id), Sub_record{2, tetrahedron_payload(size, at)}};
  return m.add_element(e);
}

// A square frame of side 3 and height 1 with a square hole of side 1
// through it, from `at`: its top and bottom facets each a loop with a hole.
int add_holed_frame(Model_builder& m, const std::array<double, 3>& at, const std::string& id) {
  std::vector<std::array<double, 3>> points;
  for (double z : {0.0, 1.0})
    for (const auto& c : {std::array<double, 2>{0, 0}, {3, 0}, {3, 3}, {0, 3}})
      points.push_back({at[0] + c[0], at[1] + c[1], at[2] + z});
  for (double z : {0.0, 1.0})
    for (const auto& c : {std::array<double, 2>{1, 1}, {2, 1}, {2, 2}, {1, 2}})
      points.push_back({at[0] + c[0], at[1] + c[1], at[2] + z});
  // Outer bottom 1-4, outer top 5-8, outer sides 9-12, then the same for
  // the hole: 13-16, 17-20, 21-24.
  std::vector<std::array<int, 2>> edges;
  for (int ring : {0, 8}) {
    for (int level : {0, 4})
      for (int k = 0; k < 4; ++k) edges.push_back({ring + level + k + 1, ring + level + (k + 1) % 4 + 1});
    for (int k = 0; k < 4; ++k) edges.push_back({ring + k + 1, ring + k + 5});
  }
  const std::vector<Poly_facet> facets = {
      {{0, 0, -1}, {{4, 3, 2, 1}, {13, 14, 15, 16}}},
      {{0, 0, 1}, {{5, 6, 7, 8}, {20, 19, 18, 17}}},
      {{0, -1, 0}, {{1, 10, 5, 9}}},
      {{1, 0, 0}, {{2, 11, 6, 10}}},
      {{0, 1, 0}, {{3, 12, 7, 11}}},
      {{-1, 0, 0}, {{4, 9, 8, 12}}},
      {{0, 1, 0}, {{21, 17, 22, 13}}},
      {{-1, 0, 0}, {{22, 18, 23, 14}}},
      {{0, -1, 0}, {{23, 19, 24, 15}}},
      {{1, 0, 0}, {{24, 20, 21, 16}}},
  };
  Element e;
  e.type = 17;
  e.subs = {id_record(id), Sub_record{2, polyhedral_body_payload(points, facets, edges)}};
  return m.add_element(e);
}

}  // namespace

Model_builder solids_sample(Form form) {
  Model_builder m(form, "SOLIDS SAMPLE");
  Volume_builder v(m);
  // Each volume with the mass properties a model keeps: volume, centre of
  // gravity, six moments (none here), area.
  v.add_volume(v.add_cube({4, 0, 0}, 2).faces, Volume_spec{{}, {}, true, true, "*CUBE"},
               {8, 5, 1, 1, 0, 0, 0, 0, 0, 0, 24});
  // The cylinder's halves are cubics near a circle of radius 1: its
  // properties are those of the cubics (a circle's would be 2 pi and 6 pi).
  v.add_volume(v.add_split_cylinder(true), Volume_spec{{}, {1, 0, 0, 1}, true, true, "*CYLINDER"},
               {6.4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 19.0866});
  // The ribbon: patch 1 does not depend on t; patches 2 and 3 climb in y
  // (patch 3 also in z).
  add_sheet_face(m, v.faces(),
                 {sheet_patch(0, 3, 0, 0, 0, 0, 0), sheet_patch(0, 3, 0, 0, 1, 0, 0), sheet_patch(0, 3, 1, 0, 1, 0, 0.3)},
                 0, "*RIBBON");
  // The corner: y = s t on patch 1, so its u = 0 side is one point, where
  // the face's u = 0 side ends.
  add_sheet_face(m, v.faces(),
                 {sheet_patch(2, 3, 0, 0, 0, 1, 0), sheet_patch(2, 3, 0, 1, 1, 0, 0), sheet_patch(2, 3, 1, 1, 1, 0, 0)},
                 0, "*CORNER");
  // The pinch: the corner's surface beside it, its face over all three
  // patches, so that its u = 0 side runs through the collapsed stretch.
  add_sheet_face(m, v.faces(),
                 {sheet_patch(4, 3, 0, 0, 0, 1, 0), sheet_patch(4, 3, 0, 1, 1, 0, 0), sheet_patch(4, 3, 1, 1, 1, 0, 0)},
                 0, "*PINCH", 1, true);
  add_holed_bicubic_skin(m, v, 0, -9, "*HOLED");
  add_isolated_tetrahedron(m, 1.5, {8, 0, 0}, "*TETRA");
  add_pipe_model(m, 0.5);
  // Three cubes in a row as one volume of three shells.
  std::vector<int> shells;
  for (int k = 0; k < 3; ++k) {
    const std::vector<int> faces = v.add_cube({4.0 * k, 10, 0}, 2).faces;
    shells.insert(shells.end(), faces.begin(), faces.end());
  }
  v.add_volume(shells, Volume_spec{{6, 6, 6}, {}, true, true, "*SHELLS"}, {24, 5, 11, 1, 0, 0, 0, 0, 0, 0, 72});
  add_holed_frame(m, {12, 0, 0}, "*FRAME");
  return m;
}

}  // namespace c4test
