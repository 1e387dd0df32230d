// Sphere, cylinder, cone and torus primitives as closed GCO B-rep in a
// block of their own: faces on planes and on surfaces of revolution, every
// closed circle cut into two half circles at revolution angles 0 and pi,
// so that no edge is a full circle and no face wraps around its axis.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_eval.h"
#include "jt/geometry/jt_brep_writers.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = std::numbers::pi;

using Vec = std::array<double, 3>;

Vec add(const Vec& a, const Vec& b, double s = 1) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec unit(const Vec& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}
Vec neg(const Vec& a) { return {-a[0], -a[1], -a[2]}; }

struct Frame {
  Vec u, v, w;
};

// One use of a face's loop: its edge (0 none), sense and (u, v) curve.
struct Use {
  int edge;
  int sense;
  PCURVE* uv;
};

// The block being filled: every slot gets its header from the primitive's.
class Block_maker {
 public:
  Block_maker(const HEntity_definition& primsol, int count, GCO_block_struct* out) : out_(out) {
    ok_ = reserve_gco_slots(out, 0, count);
    if (!ok_) return;
    out->num_ents = count;
    const ENTITY_HEADER* from = primsol.header;
    for (int id = 0; id < count; ++id) {
      HEntity_definition& s = out->gco_data[id];
      s.he_id = id == 0 ? primsol.he_id : 0;
      s.tg_id = id == 0 ? primsol.tg_id : 0;
      s.header = create_entity_header(600, 0, from->layer_number, from->realm, from->status, from->visible,
                                      id == 0 ? 'n' : 'g');
      if (!s.header) ok_ = false;
    }
  }
  bool ok() const { return ok_; }

  void put(int id, int type, void* record) {
    if (!record) ok_ = false;
    if (!ok_ && !record) return;
    out_->gco_data[id].entity = record;
    out_->gco_data[id].header->entity_type = type;
  }

  void solid(const std::vector<int>& faces) {
    const int n[1] = {static_cast<int>(faces.size())};
    put(0, GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 1, n, faces.data()));
  }

  // A circle arc of radius r about c in the plane of the frame's first two
  // axes (columns x, y, z of its orientation), a0 to a1.
  void arc(int id, const Vec& c, double r, const Vec& x, const Vec& y, double a0, double a1) {
    put(id, GCO_CONIC, make_arc(c, r, x, y, a0, a1));
  }
  void line(int id, const Vec& p, const Vec& q) { put(id, GCO_STRING, make_line(p, q)); }

  void plane(int id, const Vec& origin, const Frame& f) {
    put(id, GCO_PLANE,
        create_plane(2500, f.w[0], f.w[1], f.w[2], -dot(f.w, origin), origin.data(), f.u.data(), f.v.data()));
  }

  // The generator (a record of the type, handed over) turned about the
  // axis from a0 to a1 over the angles.
  void revolution(int id, int type, void* generator, const Vec& a0, const Vec& a1, double start, double end) {
    STRING* axis = make_line(a0, a1);
    GENERATOR* held = generator ? create_generator(GENERATOR_MODE_COPY, type, &generator) : nullptr;
    SREVOLUTION* s = axis && held ? create_srevolution(SREVOLUTION_MODE_VALUES, start, end, &axis, &held) : nullptr;
    if (axis) free_string(&axis);
    if (held) free_generator(&held);
    free_generator_entity(type, &generator);
    put(id, GCO_SREVOLUTION, s);
  }

  void face(int id, int surface, int dirn, const std::vector<std::vector<Use>>& loops) {
    int total = 0;
    for (const auto& l : loops) total += static_cast<int>(l.size());
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(loops.size()), total, dirn);
    if (!f) {
      for (const auto& l : loops)
        for (Use u : l) free_pcurve(&u.uv);
      ok_ = false;
      return;
    }
    int k = 0;
    for (std::size_t d = 0; d < loops.size(); ++d) {
      f->nedges[d] = static_cast<int>(loops[d].size());
      for (const Use& u : loops[d]) {
        f->edgeptr[k] = u.edge;
        f->direction[k] = u.sense;
        f->edgecurve[k] = u.uv;
        if (!u.uv) ok_ = false;
        ++k;
      }
    }
    put(id, GCO_FACE, f);
  }

  void edge(int id, int curve, int f1, int f2, int v1, int v2) {
    const int faces[2] = {f1, f2}, vertices[2] = {v1, v2};
    put(id, GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 2, faces, vertices));
  }

  void vertex(int id, const Vec& at, const std::vector<int>& edges) {
    put(id, GCO_VERTEX,
        create_vertex(CREATE_VERTEX_FULL, at.data(), 0, static_cast<int>(edges.size()), edges.data()));
  }

  static CONIC* make_arc(const Vec& c, double r, const Vec& x, const Vec& y, double a0, double a1) {
    const Vec z = cross(x, y);
    const double local[3] = {dot(c, x), dot(c, y), dot(c, z)};
    const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
    return create_conic(CONIC_MODE_ARC, local, r, a0, a1, orient);
  }
  static STRING* make_line(const Vec& p, const Vec& q) {
    return create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2], STRING_ITEM_END);
  }

 private:
  GCO_block_struct* out_;
  bool ok_ = false;
};

// The straight (u, v) line of a side of a face's parameter rectangle.
PCURVE* uv_line(double u0, double v0, double u1, double v1) {
  const double poles[8] = {u0, v0, 0, 1, u1, v1, 0, 1};
  const double knots[2] = {0, 1}, origin[3] = {0, 0, 0}, extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, 1, 2, poles, knots, origin, 0, extents, 0, 0, 0, 0, 0);
}

// Half the circle of radius r about the plane's origin in its (u, v), from
// angle a0 over pi (backwards when reversed): a rational quadratic of seven
// poles, those at the odd sixths of the turn r / cos 30 out with weight
// cos 30.
PCURVE* uv_half_circle(double r, double a0, bool reversed) {
  const double c30 = std::cos(pi / 6);
  double poles[28];
  for (int i = 0; i < 7; ++i) {
    const int k = reversed ? 6 - i : i;
    const double a = a0 + k * pi / 6;
    const bool on = k % 2 == 0;
    const double d = on ? r : r / c30;
    poles[4 * i] = d * std::cos(a);
    poles[4 * i + 1] = d * std::sin(a);
    poles[4 * i + 2] = 0;
    poles[4 * i + 3] = on ? 1 : c30;
  }
  const double knots[8] = {0, 0, pi / 3, pi / 3, 2 * pi / 3, 2 * pi / 3, pi, pi};
  const double origin[3] = {0, 0, 0}, extents[2] = {0, pi};
  return create_pcurve(PCURVE_MODE_NURBS, 2, 7, poles, knots, origin, 0, extents, 0, 1, 0, 0, 0);
}

// The loop of a face on a surface of revolution over profile [p0, p1] and
// angles [a0, a1]: the profile side at a0, the side at p1, the profile side
// at a1, the side at p0 (u the profile parameter, v the angle).
std::vector<Use> rectangle_loop(const int edges[4], const int senses[4], double p0, double p1, double a0,
                                double a1) {
  const double corners[5][2] = {{p0, a0}, {p1, a0}, {p1, a1}, {p0, a1}, {p0, a0}};
  std::vector<Use> loop;
  for (int k = 0; k < 4; ++k)
    loop.push_back({edges[k], senses[k],
                    uv_line(corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1])});
  return loop;
}

// The side of a frustum or tube between the circles of radius r1 at p1 and
// r2 at p2 over the angles [a0, a1] in slots surface and surface + 1: a
// negative radius is a bore, its face turned to the axis (direction +1).
void side_face(Block_maker& b, int surface, const Vec& p1, const Vec& p2, const Frame& f, double r1, double r2,
               double a0, double a1, const int edges[4], const int senses[4]) {
  const bool bore = r1 < 0;
  const double m1 = std::fabs(r1), m2 = std::fabs(r2);
  b.revolution(surface, GCO_STRING, Block_maker::make_line(add(p1, f.u, m1), add(p2, f.u, m2)), p1, p2, a0, a1);
  b.face(surface + 1, surface, bore ? 1 : -1, {rectangle_loop(edges, senses, 0, 1, a0, a1)});
}

// The two half circles of radius r about c in slots first and first + 1.
void circle_arcs(Block_maker& b, int first, const Vec& c, double r, const Frame& f) {
  b.arc(first, c, r, f.u, f.v, 0, pi);
  b.arc(first + 1, c, r, f.u, f.v, pi, 2 * pi);
}

// A disc face: the loop of the two half circles of edges e0 ([0, pi]) and
// e1 ([pi, 2 pi]) with their senses.
std::vector<Use> disc_loop(double r, int e0, int s0, int e1, int s1) {
  // A use against its edge runs the half circle backwards.
  const double a0 = s0 > 0 ? 0 : pi, a1 = s1 > 0 ? pi : 0;
  return {{e0, s0, uv_half_circle(r, a0, s0 < 0)}, {e1, s1, uv_half_circle(r, a1, s1 < 0)}};
}

bool radius_refused(const char* what, const char* which, double value) {
  if (value > 0) return false;
  log_error("Error - %s primitive %s radius %g is not supported\n", what, which, value);
  return true;
}

const PROT* prot_of(const HEntity_definition& primsol) {
  const PRIMSOL* p = static_cast<const PRIMSOL*>(primsol.entity);
  return p ? static_cast<const PROT*>(p->primitive) : nullptr;
}

// The frustum of radii r1 at p1 and r2 at p2 (25 slots).
int frustum_brep_block(const HEntity_definition& primsol, const Vec& p1, const Vec& p2, double r1, double r2,
                       GCO_block_struct* out) {
  Frame f;
  if (rotation_axis_frame(p1.data(), p2.data(), f.u.data(), f.v.data(), f.w.data()) != 0) return -1;
  Block_maker b(primsol, 25, out);
  if (!b.ok()) return -1;
  b.solid({2, 4, 6, 8});
  b.plane(1, p1, f);
  b.face(2, 1, -1, {disc_loop(r1, 9, 1, 10, 1)});
  b.plane(3, p2, f);
  b.face(4, 3, 1, {disc_loop(r2, 13, 1, 14, 1)});
  const int e6[4] = {11, 13, 12, 9}, s6[4] = {1, 1, -1, -1};
  side_face(b, 5, p1, p2, f, r1, r2, 0, pi, e6, s6);
  const int e8[4] = {12, 14, 11, 10}, s8[4] = {1, 1, -1, -1};
  side_face(b, 7, p1, p2, f, r1, r2, pi, 2 * pi, e8, s8);
  b.edge(9, 15, 2, 6, 21, 22);
  b.edge(10, 16, 2, 8, 22, 21);
  b.edge(11, 17, 6, 8, 21, 23);
  b.edge(12, 18, 6, 8, 22, 24);
  b.edge(13, 19, 4, 6, 23, 24);
  b.edge(14, 20, 4, 8, 24, 23);
  circle_arcs(b, 15, p1, r1, f);
  b.line(17, add(p1, f.u, r1), add(p2, f.u, r2));
  b.line(18, add(p1, f.u, -r1), add(p2, f.u, -r2));
  circle_arcs(b, 19, p2, r2, f);
  b.vertex(21, add(p1, f.u, r1), {9, 10, 11});
  b.vertex(22, add(p1, f.u, -r1), {9, 10, 12});
  b.vertex(23, add(p2, f.u, r2), {11, 13, 14});
  b.vertex(24, add(p2, f.u, -r2), {12, 13, 14});
  return b.ok() ? 0 : -1;
}

// The cone of radius r1 at p1 with its apex at p2 (18 slots).
int pointed_cone_brep_block(const HEntity_definition& primsol, const Vec& p1, const Vec& p2, double r1,
                            GCO_block_struct* out) {
  Frame f;
  if (rotation_axis_frame(p1.data(), p2.data(), f.u.data(), f.v.data(), f.w.data()) != 0) return -1;
  Block_maker b(primsol, 18, out);
  if (!b.ok()) return -1;
  b.solid({2, 4, 6});
  b.plane(1, p1, f);
  b.face(2, 1, -1, {disc_loop(r1, 7, 1, 8, 1)});
  const int e4[4] = {9, 0, 10, 7}, s4[4] = {1, 0, -1, -1};
  b.revolution(3, GCO_STRING, Block_maker::make_line(add(p1, f.u, r1), p2), p1, p2, 0, pi);
  b.face(4, 3, -1, {rectangle_loop(e4, s4, 0, 1, 0, pi)});
  const int e6[4] = {10, 0, 9, 8}, s6[4] = {1, 0, -1, -1};
  b.revolution(5, GCO_STRING, Block_maker::make_line(add(p1, f.u, r1), p2), p1, p2, pi, 2 * pi);
  b.face(6, 5, -1, {rectangle_loop(e6, s6, 0, 1, pi, 2 * pi)});
  b.edge(7, 11, 2, 4, 15, 16);
  b.edge(8, 12, 2, 6, 16, 15);
  b.edge(9, 13, 4, 6, 15, 17);
  b.edge(10, 14, 4, 6, 16, 17);
  circle_arcs(b, 11, p1, r1, f);
  b.line(13, add(p1, f.u, r1), p2);
  b.line(14, add(p1, f.u, -r1), p2);
  b.vertex(15, add(p1, f.u, r1), {7, 8, 9});
  b.vertex(16, add(p1, f.u, -r1), {7, 8, 10});
  b.vertex(17, p2, {9, 10});
  return b.ok() ? 0 : -1;
}

// The tube of outer radius ro and bore radius ri (45 slots).
int tube_brep_block(const HEntity_definition& primsol, const Vec& p1, const Vec& p2, double ro, double ri,
                    GCO_block_struct* out) {
  Frame f;
  if (rotation_axis_frame(p1.data(), p2.data(), f.u.data(), f.v.data(), f.w.data()) != 0) return -1;
  Block_maker b(primsol, 45, out);
  if (!b.ok()) return -1;
  b.solid({2, 4, 6, 8, 10, 12});
  b.plane(1, p1, f);
  b.face(2, 1, -1, {disc_loop(ro, 13, 1, 14, 1), disc_loop(ri, 20, -1, 19, -1)});
  b.plane(3, p2, f);
  b.face(4, 3, 1, {disc_loop(ro, 17, 1, 18, 1), disc_loop(ri, 24, -1, 23, -1)});
  const int s[4] = {1, 1, -1, -1};
  const int e6[4] = {15, 17, 16, 13}, e8[4] = {16, 18, 15, 14};
  side_face(b, 5, p1, p2, f, ro, ro, 0, pi, e6, s);
  side_face(b, 7, p1, p2, f, ro, ro, pi, 2 * pi, e8, s);
  const int e10[4] = {21, 23, 22, 19}, e12[4] = {22, 24, 21, 20};
  side_face(b, 9, p1, p2, f, -ri, -ri, 0, pi, e10, s);
  side_face(b, 11, p1, p2, f, -ri, -ri, pi, 2 * pi, e12, s);
  // Outer edges 13 to 18 on curves 25 to 30, bore edges 19 to 24 on 31 to
  // 36, the same order; vertices 37 to 40 outer, 41 to 44 bore.
  struct Ring {
    int edge, curve, vertex, face_side0, face_side1;
    int cap0, cap1;
    double r;
  };
  const Ring rings[2] = {{13, 25, 37, 6, 8, 2, 4, ro}, {19, 31, 41, 10, 12, 2, 4, ri}};
  for (const Ring& g : rings) {
    const int e = g.edge, v = g.vertex;
    b.edge(e, g.curve, g.cap0, g.face_side0, v, v + 1);
    b.edge(e + 1, g.curve + 1, g.cap0, g.face_side1, v + 1, v);
    b.edge(e + 2, g.curve + 2, g.face_side0, g.face_side1, v, v + 2);
    b.edge(e + 3, g.curve + 3, g.face_side0, g.face_side1, v + 1, v + 3);
    b.edge(e + 4, g.curve + 4, g.cap1, g.face_side0, v + 2, v + 3);
    b.edge(e + 5, g.curve + 5, g.cap1, g.face_side1, v + 3, v + 2);
    circle_arcs(b, g.curve, p1, g.r, f);
    b.line(g.curve + 2, add(p1, f.u, g.r), add(p2, f.u, g.r));
    b.line(g.curve + 3, add(p1, f.u, -g.r), add(p2, f.u, -g.r));
    circle_arcs(b, g.curve + 4, p2, g.r, f);
    b.vertex(v, add(p1, f.u, g.r), {e, e + 1, e + 2});
    b.vertex(v + 1, add(p1, f.u, -g.r), {e, e + 1, e + 3});
    b.vertex(v + 2, add(p2, f.u, g.r), {e + 2, e + 4, e + 5});
    b.vertex(v + 3, add(p2, f.u, -g.r), {e + 3, e + 4, e + 5});
  }
  return b.ok() ? 0 : -1;
}

}  // namespace

int rotation_axis_frame(const double p1[3], const double p2[3], double u[3], double v[3], double w[3]) {
  Vec a = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  if (dot(a, a) < 1e-7) {
    log_error("rotation axis calculation failure\n");
    log_error("points %f %f %f,  %f %f %f\n", p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]);
    return -1;
  }
  a = unit(a);
  // k: y or z, the larger in magnitude (y on a tie); j: x or the other of
  // y and z, the larger (x on a tie).
  const int k = std::fabs(a[1]) >= std::fabs(a[2]) ? 1 : 2;
  const int other = k == 1 ? 2 : 1;
  const int j = std::fabs(a[0]) >= std::fabs(a[other]) ? 0 : other;
  Vec u0 = {0, 0, 0};
  u0[j] = a[k];
  u0[k] = -a[j];
  const Vec vv = unit(cross(a, u0));
  const Vec uu = cross(vv, a);
  for (int i = 0; i < 3; ++i) u[i] = uu[i], v[i] = vv[i], w[i] = a[i];
  return 0;
}

int sphere_to_brep_block(const HEntity_definition& primsol, GCO_block_struct* out) {
  const PROT* p = prot_of(primsol);
  if (!p || radius_refused("sphere", "its", p->value2)) return -1;
  const double r = p->value2;
  const Vec c = {p->origin[0], p->origin[1], p->origin[2]};
  const Vec towards = add(c, {1, 1, 1});
  Frame f;
  if (rotation_axis_frame(c.data(), towards.data(), f.u.data(), f.v.data(), f.w.data()) != 0) return -1;
  Block_maker b(primsol, 11, out);
  if (!b.ok()) return -1;
  // The meridian in the plane of w and u: angle 0 at C - r w, pi/2 at C + r u.
  const Vec x = neg(f.w), y = f.u;
  b.solid({2, 4});
  b.revolution(1, GCO_CONIC, Block_maker::make_arc(c, r, x, y, 0, pi), c, add(c, f.w), 0, pi);
  const int e2[4] = {5, 0, 6, 0}, s2[4] = {1, 0, 1, 0};
  b.face(2, 1, -1, {rectangle_loop(e2, s2, 0, pi, 0, pi)});
  b.revolution(3, GCO_CONIC, Block_maker::make_arc(c, r, x, y, 0, pi), c, add(c, f.w), pi, 2 * pi);
  const int e4[4] = {6, 0, 5, 0}, s4[4] = {-1, 0, -1, 0};
  b.face(4, 3, -1, {rectangle_loop(e4, s4, 0, pi, pi, 2 * pi)});
  b.edge(5, 7, 2, 4, 9, 10);
  b.edge(6, 8, 2, 4, 10, 9);
  b.arc(7, c, r, x, y, 0, pi);
  b.arc(8, c, r, x, y, pi, 2 * pi);
  if (!b.ok()) return -1;
  // The poles where curve 7 begins and ends.
  const double ends[2] = {0, 1};
  double at[6];
  if (eval_gco_curve(out, 7, 2, ends, 1, at) != 0) return -1;
  b.vertex(9, {at[0], at[1], at[2]}, {5, 6});
  b.vertex(10, {at[3], at[4], at[5]}, {5, 6});
  return b.ok() ? 0 : -1;
}

int cylinder_to_brep_block(const HEntity_definition& primsol, GCO_block_struct* out) {
  const PROT* p = prot_of(primsol);
  if (!p || radius_refused("cylinder", "outer", p->value2)) return -1;
  const Vec p1 = {p->origin[0], p->origin[1], p->origin[2]}, p2 = {p->axis[0], p->axis[1], p->axis[2]};
  if (p->value1 > 0.01) {
    if (p->value1 >= p->value2) {
      log_error("Error - cylinder primitive bore radius %g is not inside its radius %g: not supported\n", p->value1,
                p->value2);
      return -1;
    }
    return tube_brep_block(primsol, p1, p2, p->value2, p->value1, out);
  }
  return frustum_brep_block(primsol, p1, p2, p->value2, p->value2, out);
}

int cone_to_brep_block(HEntity_definition& primsol, GCO_block_struct* out) {
  PRIMSOL* s = static_cast<PRIMSOL*>(primsol.entity);
  PROT* p = s ? static_cast<PROT*>(s->primitive) : nullptr;
  if (!p) return -1;
  const Vec p1 = {p->origin[0], p->origin[1], p->origin[2]}, p2 = {p->axis[0], p->axis[1], p->axis[2]};
  if (p->value1 < 0 || p->value2 < 0 || (p->value1 <= 0 && p->value2 <= 0.01)) {
    log_error("Error - cone primitive radii %g and %g are not supported\n", p->value1, p->value2);
    return -1;
  }
  if (p->value2 <= 0.01) {
    p->value2 = 0;
    return pointed_cone_brep_block(primsol, p1, p2, p->value1, out);
  }
  // A cone of no first radius points at P1: its base is at P2.
  if (p->value1 <= 0) return pointed_cone_brep_block(primsol, p2, p1, p->value2, out);
  return frustum_brep_block(primsol, p1, p2, p->value1, p->value2, out);
}

int torus_to_brep_block(const HEntity_definition& primsol, GCO_block_struct* out) {
  const PROT* p = prot_of(primsol);
  if (!p || radius_refused("torus", "major", p->value1) || radius_refused("torus", "minor", p->value2)) return -1;
  const double R = p->value1, r = p->value2;
  const Vec c = {p->origin[0], p->origin[1], p->origin[2]}, a = {p->axis[0], p->axis[1], p->axis[2]};
  Frame f;
  if (rotation_axis_frame(c.data(), a.data(), f.u.data(), f.v.data(), f.w.data()) != 0) return -1;
  Block_maker b(primsol, 29, out);
  if (!b.ok()) return -1;
  const Vec x = neg(f.w), y = f.u;  // profile: angle 0 at the bottom, pi/2 outwards
  const Vec centre0 = add(c, f.u, R), centre_pi = add(c, f.u, -R);
  b.solid({2, 4, 6, 8});
  struct Quarter {
    int surface;
    double a0, p0;
    int edges[4];
  };
  const Quarter quarters[4] = {{1, 0, 0, {9, 14, 11, 13}},
                               {3, 0, pi, {10, 13, 12, 14}},
                               {5, pi, 0, {11, 16, 9, 15}},
                               {7, pi, pi, {12, 15, 10, 16}}};
  for (const Quarter& q : quarters) {
    const int s = q.a0 == 0 ? 1 : -1;
    const int senses[4] = {s, 1, s, -1};
    b.revolution(q.surface, GCO_CONIC, Block_maker::make_arc(centre0, r, x, y, q.p0, q.p0 + pi), c, add(c, f.w),
                 q.a0, q.a0 + pi);
    b.face(q.surface + 1, q.surface, -1, {rectangle_loop(q.edges, senses, q.p0, q.p0 + pi, q.a0, q.a0 + pi)});
  }
  b.edge(9, 17, 2, 6, 25, 26);
  b.edge(10, 18, 4, 8, 26, 25);
  b.edge(11, 19, 2, 6, 28, 27);
  b.edge(12, 20, 4, 8, 27, 28);
  b.edge(13, 21, 2, 4, 25, 27);
  b.edge(14, 22, 2, 4, 26, 28);
  b.edge(15, 23, 6, 8, 27, 25);
  b.edge(16, 24, 6, 8, 28, 26);
  b.arc(17, centre0, r, x, y, 0, pi);
  b.arc(18, centre0, r, x, y, pi, 2 * pi);
  b.arc(19, centre_pi, r, x, y, pi, 2 * pi);
  b.arc(20, centre_pi, r, x, y, 0, pi);
  const Vec bottom = add(c, f.w, -r), top = add(c, f.w, r);
  b.arc(21, bottom, R, f.u, f.v, 0, pi);
  b.arc(22, top, R, f.u, f.v, 0, pi);
  b.arc(23, bottom, R, f.u, f.v, pi, 2 * pi);
  b.arc(24, top, R, f.u, f.v, pi, 2 * pi);
  b.vertex(25, add(centre0, f.w, -r), {9, 10, 13, 15});
  b.vertex(26, add(centre0, f.w, r), {9, 10, 14, 16});
  b.vertex(27, add(centre_pi, f.w, -r), {11, 12, 13, 15});
  b.vertex(28, add(centre_pi, f.w, r), {11, 12, 14, 16});
  return b.ok() ? 0 : -1;
}
