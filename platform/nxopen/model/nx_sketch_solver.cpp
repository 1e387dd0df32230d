// The sketcher's solve: a sketch's points, lines and arcs, its dimensions
// and geometric constraints handed to SolveSpace's geometric constraint
// solver (libslvs) in the sketch's plane, and the solved places written
// back.  The solver is used nowhere else.
//
// The system: group 1 holds what stays (the sketch's plane, and the fixed
// helper lines that carry an axis, a kept direction or a length); group 2
// the sketch's geometry in plane co-ordinates (u along the sketch's X
// axis, v along its Y axis), each point's offset from the plane kept as it
// was.  Ends that meet within 1e-6 are held together.  The solver's answer:
// solved, with the freedoms left (under or well constrained); redundant
// constraints (over constrained, consistent or not); no convergence
// (inconsistently constrained).  A sketch holding what the solver cannot
// take (an arc out of the sketch's plane, a dimension to a tangency point,
// a mirror, string, slope, scale, trim or offset constraint, a tangency
// away from a shared end) is not evaluated, and nothing moves.
#include "platform/nxopen/model/nx_sketch_solver.h"

// slvs.h uses memset without including its header.
#include <cstring>

#include <slvs.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/nxopen/api/uf_sketches.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

using Vec = std::array<double, 3>;
using Uv = std::array<double, 2>;

Vec vec(const double* v) { return {v[0], v[1], v[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double cross2(const Uv& a, const Uv& b) { return a[0] * b[1] - a[1] * b[0]; }

constexpr Slvs_hGroup fixed_group = 1;
constexpr Slvs_hGroup sketch_group = 2;
constexpr double joined = 1e-6;  // ends this close are one place

enum Geo_kind { geo_point, geo_line, geo_arc, geo_circle };

// One geometry of the sketch in the system.
struct Geo {
  Geo_kind kind = geo_point;
  int local = 0;
  Slvs_hEntity entity = 0;  // the line, arc or circle (a point: its point)
  Slvs_hEntity start = 0, end = 0, centre = 0;  // the object's own start and end
  bool reversed = false;    // an arc turning the other way about the sketch's normal
  Slvs_hParam radius = 0;   // a whole circle's radius
  Vec x{}, y{};             // an arc's own axes
};

class System {
 public:
  System(Nx_part& part, int sketch) : part_(part), sketch_(sketch) {
    const auto& plane = store_find(part.store, sketch)->properties[nx_s_plane].reals;
    x_ = vec(plane.data());
    y_ = vec(plane.data() + 3);
    origin_ = vec(plane.data() + 6);
    normal_ = cross(x_, y_);
    const Slvs_hParam o[3] = {param(fixed_group, 0), param(fixed_group, 0), param(fixed_group, 0)};
    const Slvs_hEntity origin = entity(Slvs_MakePoint3d(0, fixed_group, o[0], o[1], o[2]));
    const Slvs_hParam q[4] = {param(fixed_group, 1), param(fixed_group, 0), param(fixed_group, 0),
                              param(fixed_group, 0)};
    normal_entity_ = entity(Slvs_MakeNormal3d(0, fixed_group, q[0], q[1], q[2], q[3]));
    plane_ = entity(Slvs_MakeWorkplane(0, fixed_group, origin, normal_entity_));
  }

  bool build();
  Nx_sketch_solve solve();

 private:
  Slvs_hParam param(Slvs_hGroup group, double value) {
    params_.push_back(Slvs_MakeParam(static_cast<Slvs_hParam>(params_.size() + 1), group, value));
    return params_.back().h;
  }
  Slvs_hEntity entity(Slvs_Entity e) {
    e.h = static_cast<Slvs_hEntity>(entities_.size() + 1);
    entities_.push_back(e);
    return e.h;
  }
  void constrain(int type, double value, Slvs_hEntity a, Slvs_hEntity b, Slvs_hEntity ea, Slvs_hEntity eb,
                 int other = 0, int other2 = 0) {
    Slvs_Constraint c =
        Slvs_MakeConstraint(static_cast<Slvs_hConstraint>(constraints_.size() + 1), sketch_group, type, plane_, value,
                            a, b, ea, eb);
    c.other = other;
    c.other2 = other2;
    constraints_.push_back(c);
  }
  Uv uv(const Vec& p) const {
    const Vec d = sub(p, origin_);
    return {dot(d, x_), dot(d, y_)};
  }
  Slvs_hEntity point(Slvs_hGroup group, const Uv& at, double offset) {
    const Slvs_hParam u = param(group, at[0]), v = param(group, at[1]);
    const Slvs_hEntity e = entity(Slvs_MakePoint2d(0, group, plane_, u, v));
    offsets_.resize(e + 1, 0.0);
    offsets_[e] = offset;
    return e;
  }
  Slvs_hEntity point(const Vec& p) { return point(sketch_group, uv(p), dot(sub(p, origin_), normal_)); }
  // A line of group 1 between two places of the plane.
  Slvs_hEntity fixed_line(const Uv& a, const Uv& b) {
    const Slvs_hEntity pa = point(fixed_group, a, 0), pb = point(fixed_group, b, 0);
    return entity(Slvs_MakeLineSegment(0, fixed_group, plane_, pa, pb));
  }
  // The place of a point entity now.
  Uv at(Slvs_hEntity p) const {
    const Slvs_Entity& e = entities_[p - 1];
    return {params_[e.param[0] - 1].val, params_[e.param[1] - 1].val};
  }
  Vec placed(Slvs_hEntity p) const {
    const Uv q = at(p);
    Vec r;
    for (std::size_t k = 0; k < 3; ++k) r[k] = origin_[k] + q[0] * x_[k] + q[1] * y_[k] + offsets_[p] * normal_[k];
    return r;
  }
  bool add_geometry(int local);
  void join_ends();
  bool add_dimension(const Store_object& c);
  bool add_geometric(const Store_object& c);
  // The point entity of a geometry's vertex (1 start, 2 end, 3 centre;
  // a point object at any vertex): 0 when it has none.
  Slvs_hEntity vertex(const Geo& g, int type) const {
    if (g.kind == geo_point) return g.entity;
    if (type == 1) return g.start;
    if (type == 2) return g.end;
    if (type == 3) return g.centre;
    return 0;
  }
  // The end of the arc that the solver starts it from: true for its own
  // end (after the reversal).
  static bool solver_end(const Geo& arc, Slvs_hEntity end) { return (end == arc.end) != arc.reversed; }
  void write_back();

  Nx_part& part_;
  int sketch_;
  Vec x_{}, y_{}, origin_{}, normal_{};
  Slvs_hEntity normal_entity_ = 0, plane_ = 0;
  std::vector<Slvs_Param> params_;
  std::vector<Slvs_Entity> entities_;
  std::vector<Slvs_Constraint> constraints_;
  std::vector<double> offsets_;  // per point entity: its offset along the normal
  std::vector<Geo> geometry_;
};

bool System::add_geometry(int local) {
  const Store_object* found = local ? store_find(part_.store, local) : nullptr;
  if (!found) return false;
  const Store_object& o = *found;
  Geo g;
  g.local = local;
  const auto& r = o.properties[nx_p_first].reals;
  if (o.type == nx_point) {
    g.kind = geo_point;
    g.entity = point(vec(r.data()));
  } else if (o.type == nx_line) {
    g.kind = geo_line;
    g.start = point(vec(r.data()));
    g.end = point(vec(r.data() + 3));
    g.entity = entity(Slvs_MakeLineSegment(0, sketch_group, plane_, g.start, g.end));
  } else if (o.type == nx_arc) {
    const auto& v = o.properties[nx_p_first + 1].reals;  // start, end, centre, radius
    const int matrix = o.properties[nx_p_first].ints[0];
    const Store_object* frame = matrix ? store_find(part_.store, matrix) : nullptr;
    if (!frame) return false;
    const auto& m = frame->properties[nx_p_first].reals;
    g.x = vec(m.data());
    g.y = vec(m.data() + 3);
    const double turn = dot(cross(g.x, g.y), normal_);
    if (std::fabs(std::fabs(turn) - 1) > 1e-9) return false;  // not in the sketch's plane
    g.reversed = turn < 0;
    const Vec centre = vec(v.data() + 2);
    g.centre = point(centre);
    if (std::fabs(v[1] - v[0] - 2 * M_PI) < 1e-9) {
      g.kind = geo_circle;
      g.radius = param(sketch_group, v[5]);
      const Slvs_hEntity radius = entity(Slvs_MakeDistance(0, sketch_group, plane_, g.radius));
      g.entity = entity(Slvs_MakeCircle(0, sketch_group, plane_, g.centre, normal_entity_, radius));
    } else {
      g.kind = geo_arc;
      auto on = [&](double angle) {
        Vec p;
        for (std::size_t k = 0; k < 3; ++k)
          p[k] = centre[k] + v[5] * (std::cos(angle) * g.x[k] + std::sin(angle) * g.y[k]);
        return p;
      };
      g.start = point(on(v[0]));
      g.end = point(on(v[1]));
      g.entity = entity(Slvs_MakeArcOfCircle(0, sketch_group, plane_, normal_entity_, g.centre,
                                             g.reversed ? g.end : g.start, g.reversed ? g.start : g.end));
    }
  } else {
    return false;
  }
  geometry_.push_back(g);
  return true;
}

void System::join_ends() {
  std::vector<Slvs_hEntity> ends, firsts;
  for (const Geo& g : geometry_) {
    if (g.kind == geo_point) ends.push_back(g.entity);
    if (g.kind == geo_line || g.kind == geo_arc) ends.insert(ends.end(), {g.start, g.end});
  }
  for (Slvs_hEntity e : ends) {
    const Vec p = placed(e);
    bool met = false;
    for (Slvs_hEntity f : firsts) {
      const Vec d = sub(p, placed(f));
      if (std::sqrt(dot(d, d)) < joined) {
        constrain(SLVS_C_POINTS_COINCIDENT, 0, f, e, 0, 0);
        met = true;
        break;
      }
    }
    if (!met) firsts.push_back(e);
  }
}

bool System::add_dimension(const Store_object& c) {
  const auto& v = c.properties[nx_c_values].ints;
  const int type = v[1];
  const std::size_t n = (v.size() - 2) / 3;
  std::vector<const Geo*> geo;
  std::vector<Slvs_hEntity> points;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t index = static_cast<std::size_t>(v[2 + 3 * k]);
    if (index >= geometry_.size()) return false;
    const Geo& g = geometry_[index];
    const int kind = v[3 + 3 * k], value = v[4 + 3 * k];
    geo.push_back(&g);
    Slvs_hEntity p = 0;
    if (kind == 1) p = g.kind == geo_point ? g.entity : value == 0 ? g.start : g.end;
    if (kind == 2) p = g.centre;
    points.push_back(p);  // 0: a tangency point, which the solver cannot hold
  }
  double target = 0;
  const int expression = c.properties[nx_c_links].ints[1];
  const Store_object* e = expression ? store_find(part_.store, expression) : nullptr;
  if (!e || nx_expression_value(part_, e->properties[nx_p_first].text, target) != 0) return false;
  auto ends_of = [&](Slvs_hEntity& a, Slvs_hEntity& b) {
    if (n == 1 && geo[0]->kind == geo_line) {
      a = geo[0]->start;
      b = geo[0]->end;
    } else if (n == 2 && points[0] && points[1]) {
      a = points[0];
      b = points[1];
    } else {
      return false;
    }
    return true;
  };
  Slvs_hEntity a = 0, b = 0;
  switch (type) {
    case 19:
    case 20: {
      if (!ends_of(a, b)) return false;
      const Uv axis = type == 19 ? Uv{1, 0} : Uv{0, 1};
      const Uv pa = at(a), pb = at(b);
      const double now = (pb[0] - pa[0]) * axis[0] + (pb[1] - pa[1]) * axis[1];
      // The solver's projected distance runs from its second point to its first.
      constrain(SLVS_C_PROJ_PT_DISTANCE, now < 0 ? -target : target, b, a, fixed_line({0, 0}, axis), 0);
      return true;
    }
    case 21:
      if (!ends_of(a, b)) return false;
      constrain(SLVS_C_PT_PT_DISTANCE, target, a, b, 0, 0);
      return true;
    case 22: {
      if (n != 2) return false;
      const std::size_t line = geo[0]->kind == geo_line ? 0 : 1, other = 1 - line;
      if (geo[line]->kind != geo_line || !points[other]) return false;
      const Uv s = at(geo[line]->start), t = at(geo[line]->end), p = at(points[other]);
      // Signed: to the left of the line's direction positive.
      const double side = cross2({p[0] - s[0], p[1] - s[1]}, {t[0] - s[0], t[1] - s[1]});
      constrain(SLVS_C_PT_LINE_DISTANCE, side < 0 ? -target : target, points[other], 0, geo[line]->entity, 0);
      return true;
    }
    case 17:
    case 18:
      if (n != 1 || (geo[0]->kind != geo_arc && geo[0]->kind != geo_circle)) return false;
      constrain(SLVS_C_DIAMETER, type == 17 ? 2 * target : target, 0, 0, geo[0]->entity, 0);
      return true;
    case 23:
      if (n != 2 || geo[0]->kind != geo_line || geo[1]->kind != geo_line) return false;
      constrain(SLVS_C_ANGLE, target, 0, 0, geo[0]->entity, geo[1]->entity);
      return true;
    case 36:
      if (n != 1 || geo[0]->kind != geo_arc || !(target > 0)) return false;
      constrain(SLVS_C_EQUAL_LINE_ARC_LEN, 0, 0, 0, fixed_line({0, 0}, {target, 0}), geo[0]->entity);
      return true;
    default: return false;
  }
}

bool System::add_geometric(const Store_object& c) {
  const auto& v = c.properties[nx_c_values].ints;
  const int type = v[1];
  const std::size_t n = (v.size() - 2) / 3;
  std::vector<const Geo*> geo;
  std::vector<int> vertices;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t index = static_cast<std::size_t>(v[2 + 3 * k]);
    if (index >= geometry_.size()) return false;
    geo.push_back(&geometry_[index]);
    vertices.push_back(v[3 + 3 * k]);
  }
  auto is = [&](std::size_t k, Geo_kind kind) { return k < n && vertices[k] == 0 && geo[k]->kind == kind; };
  auto round = [&](std::size_t k) { return k < n && vertices[k] == 0 && (geo[k]->kind == geo_arc || geo[k]->kind == geo_circle); };
  auto point_of = [&](std::size_t k) -> Slvs_hEntity {
    if (k >= n) return 0;
    return geo[k]->kind == geo_point ? geo[k]->entity : vertex(*geo[k], vertices[k]);
  };
  // A point and a curve in either order: the point, the curve's index.
  auto point_and_curve = [&](Slvs_hEntity& p, std::size_t& curve) {
    if (n != 2) return false;
    for (std::size_t k = 0; k < 2; ++k)
      if (point_of(k) && vertices[1 - k] == 0 && geo[1 - k]->kind != geo_point) {
        p = point_of(k);
        curve = 1 - k;
        return true;
      }
    return false;
  };
  switch (type) {
    case 1:  // fixed
      for (std::size_t k = 0; k < n; ++k) {
        const Geo& g = *geo[k];
        if (vertices[k] != 0 || g.kind == geo_point) {
          const Slvs_hEntity p = point_of(k);
          if (!p) return false;
          constrain(SLVS_C_WHERE_DRAGGED, 0, p, 0, 0, 0);
        } else if (g.kind == geo_line) {
          constrain(SLVS_C_WHERE_DRAGGED, 0, g.start, 0, 0, 0);
          constrain(SLVS_C_WHERE_DRAGGED, 0, g.end, 0, 0, 0);
        } else {
          constrain(SLVS_C_WHERE_DRAGGED, 0, g.centre, 0, 0, 0);
          if (g.kind == geo_circle) {
            constrain(SLVS_C_DIAMETER, 2 * params_[g.radius - 1].val, 0, 0, g.entity, 0);
          } else {
            // The start held, the end kept on its ray from the centre.
            constrain(SLVS_C_WHERE_DRAGGED, 0, g.start, 0, 0, 0);
            constrain(SLVS_C_PT_ON_LINE, 0, g.end, 0, fixed_line(at(g.centre), at(g.end)), 0);
          }
        }
      }
      return n > 0;
    case 2:
    case 3: {
      const int kind = type == 2 ? SLVS_C_HORIZONTAL : SLVS_C_VERTICAL;
      if (n == 1 && is(0, geo_line)) constrain(kind, 0, 0, 0, geo[0]->entity, 0);
      else if (n == 2 && point_of(0) && point_of(1)) constrain(kind, 0, point_of(0), point_of(1), 0, 0);
      else return false;
      return true;
    }
    case 4:
    case 5:
      if (!is(0, geo_line) || !is(1, geo_line) || n != 2) return false;
      constrain(type == 4 ? SLVS_C_PARALLEL : SLVS_C_PERPENDICULAR, 0, 0, 0, geo[0]->entity, geo[1]->entity);
      return true;
    case 6:  // collinear
      if (!is(0, geo_line) || !is(1, geo_line) || n != 2) return false;
      constrain(SLVS_C_PT_ON_LINE, 0, geo[1]->start, 0, geo[0]->entity, 0);
      constrain(SLVS_C_PT_ON_LINE, 0, geo[1]->end, 0, geo[0]->entity, 0);
      return true;
    case 7:  // equal length
      if (n != 2) return false;
      if (is(0, geo_line) && is(1, geo_line))
        constrain(SLVS_C_EQUAL_LENGTH_LINES, 0, 0, 0, geo[0]->entity, geo[1]->entity);
      else if (is(0, geo_line) && is(1, geo_arc))
        constrain(SLVS_C_EQUAL_LINE_ARC_LEN, 0, 0, 0, geo[0]->entity, geo[1]->entity);
      else if (is(0, geo_arc) && is(1, geo_line))
        constrain(SLVS_C_EQUAL_LINE_ARC_LEN, 0, 0, 0, geo[1]->entity, geo[0]->entity);
      else return false;
      return true;
    case 8:  // equal radius
      if (n != 2 || !round(0) || !round(1)) return false;
      constrain(SLVS_C_EQUAL_RADIUS, 0, 0, 0, geo[0]->entity, geo[1]->entity);
      return true;
    case 9: {  // constant length
      if (n != 1 || !is(0, geo_line)) return false;
      const Uv a = at(geo[0]->start), b = at(geo[0]->end);
      constrain(SLVS_C_PT_PT_DISTANCE, std::hypot(b[0] - a[0], b[1] - a[1]), geo[0]->start, geo[0]->end, 0, 0);
      return true;
    }
    case 10: {  // constant angle: parallel to a fixed line of its direction now
      if (n != 1 || !is(0, geo_line)) return false;
      const Uv a = at(geo[0]->start), b = at(geo[0]->end);
      if (!(std::hypot(b[0] - a[0], b[1] - a[1]) > 0)) return false;
      constrain(SLVS_C_PARALLEL, 0, 0, 0, geo[0]->entity, fixed_line({0, 0}, {b[0] - a[0], b[1] - a[1]}));
      return true;
    }
    case 12:  // concentric
      if (n != 2 || !round(0) || !round(1)) return false;
      constrain(SLVS_C_POINTS_COINCIDENT, 0, geo[0]->centre, geo[1]->centre, 0, 0);
      return true;
    case 14:
    case 15: {  // point on curve, midpoint
      Slvs_hEntity p = 0;
      std::size_t curve = 0;
      if (!point_and_curve(p, curve)) return false;
      const Geo& g = *geo[curve];
      if (type == 15) {
        if (g.kind != geo_line) return false;
        constrain(SLVS_C_AT_MIDPOINT, 0, p, 0, g.entity, 0);
      } else {
        constrain(g.kind == geo_line ? SLVS_C_PT_ON_LINE : SLVS_C_PT_ON_CIRCLE, 0, p, 0, g.entity, 0);
      }
      return true;
    }
    case 16: {  // tangent, where the two curves share an end
      if (n != 2 || vertices[0] != 0 || vertices[1] != 0) return false;
      auto shared = [&](const Geo& a, const Geo& b, Slvs_hEntity& ea, Slvs_hEntity& eb) {
        for (Slvs_hEntity p : {a.start, a.end})
          for (Slvs_hEntity q : {b.start, b.end}) {
            const Vec d = sub(placed(p), placed(q));
            if (p && q && std::sqrt(dot(d, d)) < joined) {
              ea = p;
              eb = q;
              return true;
            }
          }
        return false;
      };
      Slvs_hEntity ea = 0, eb = 0;
      for (std::size_t k = 0; k < 2; ++k) {
        const Geo& arc = *geo[k];
        const Geo& other = *geo[1 - k];
        if (arc.kind != geo_arc) continue;
        if (other.kind == geo_line && shared(arc, other, ea, eb)) {
          constrain(SLVS_C_ARC_LINE_TANGENT, 0, 0, 0, arc.entity, other.entity, solver_end(arc, ea) ? 1 : 0);
          return true;
        }
        if (other.kind == geo_arc && shared(arc, other, ea, eb)) {
          constrain(SLVS_C_CURVE_CURVE_TANGENT, 0, 0, 0, arc.entity, other.entity, solver_end(arc, ea) ? 1 : 0,
                    solver_end(other, eb) ? 1 : 0);
          return true;
        }
      }
      return false;
    }
    default: return false;
  }
}

bool System::build() {
  const Store_object& s = *store_find(part_.store, sketch_);
  for (int g : s.properties[nx_s_geometry].ints)
    if (!add_geometry(g)) return false;
  join_ends();
  std::vector<int> found;
  for (int user : store_users(part_.store, sketch_))
    if (store_find(part_.store, user)->type == nx_sketch_constraint) found.push_back(user);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (int c : found) {
    const Store_object& o = *store_find(part_.store, c);
    const bool taken = o.properties[nx_c_values].ints[0] == 1 ? add_dimension(o) : add_geometric(o);
    if (!taken) return false;
  }
  return true;
}

// Only what moved is replaced, so that a sketch already solved saves as it was.
void System::write_back() {
  auto moved = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
      if (std::fabs(a[k] - b[k]) > 1e-12 * std::max(1.0, std::fabs(b[k]))) return true;
    return false;
  };
  for (const Geo& g : geometry_) {
    Store_object o = *store_find(part_.store, g.local);
    std::vector<double>& r = o.properties[g.kind == geo_point || g.kind == geo_line ? nx_p_first : nx_p_first + 1].reals;
    std::vector<double> now = r;
    if (g.kind == geo_point) {
      const Vec p = placed(g.entity);
      std::copy(p.begin(), p.end(), now.begin());
    } else if (g.kind == geo_line) {
      const Vec a = placed(g.start), b = placed(g.end);
      std::copy(a.begin(), a.end(), now.begin());
      std::copy(b.begin(), b.end(), now.begin() + 3);
    } else {
      const Vec c = placed(g.centre);
      std::copy(c.begin(), c.end(), now.begin() + 2);
      if (g.kind == geo_circle) {
        now[5] = params_[g.radius - 1].val;
      } else {
        auto angle = [&](Slvs_hEntity p) {
          const Vec d = sub(placed(p), c);
          return std::atan2(dot(d, g.y), dot(d, g.x));
        };
        const Slvs_hEntity from = g.reversed ? g.end : g.start;
        const Uv a = at(from), m = at(g.centre);
        now[5] = std::hypot(a[0] - m[0], a[1] - m[1]);
        now[0] = r[0] + std::remainder(angle(g.start) - r[0], 2 * M_PI);
        double span = angle(g.end) - now[0];
        span -= 2 * M_PI * std::floor(span / (2 * M_PI));
        if (span < 1e-12) span += 2 * M_PI;
        now[1] = now[0] + span;
      }
    }
    if (!moved(now, r)) continue;
    r = now;
    nx_replace(part_, g.local, std::move(o));
  }
}

Nx_sketch_solve System::solve() {
  Slvs_System sys;
  std::memset(&sys, 0, sizeof sys);
  std::vector<Slvs_hConstraint> failed(constraints_.size() + 1);
  sys.param = params_.data();
  sys.params = static_cast<int>(params_.size());
  sys.entity = entities_.data();
  sys.entities = static_cast<int>(entities_.size());
  sys.constraint = constraints_.data();
  sys.constraints = static_cast<int>(constraints_.size());
  sys.failed = failed.data();
  sys.faileds = static_cast<int>(failed.size());
  Slvs_Solve(&sys, sketch_group);
  // The solver stops within about 1e-8 of its equations; each solve takes
  // at least one Newton step, so a solve from its own answer brings the
  // geometry to the rounding of the numbers.
  for (int polish = 0; polish < 2 && sys.result == SLVS_RESULT_OKAY; ++polish) Slvs_Solve(&sys, sketch_group);
  switch (sys.result) {
    case SLVS_RESULT_OKAY:
      write_back();
      return {sys.dof > 0 ? UF_SKET_under_constrained : UF_SKET_well_constrained, sys.dof};
    case SLVS_RESULT_INCONSISTENT: return {UF_SKET_over_constrained, 0};
    case SLVS_RESULT_DIDNT_CONVERGE: return {UF_SKET_inconsistently_constrained, 0};
    default: return {UF_SKET_not_evaluated, 0};
  }
}

}  // namespace

Nx_sketch_solve nx_solve_sketch(Nx_part& part, int sketch) {
  System system(part, sketch);
  if (!system.build()) return {UF_SKET_not_evaluated, 0};
  return system.solve();
}
