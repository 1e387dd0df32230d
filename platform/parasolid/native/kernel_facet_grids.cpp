// The kernel's own facets of faces on planes and surfaces of revolution
// bounded by circles about their axes (kernel_facet_grids.h).
#include "platform/parasolid/api/kernel_facet_grids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/core/kernel_vectors.h"

namespace {

using Vec = std::array<double, 3>;

constexpr double pi = 3.14159265358979323846;
// The share of the chord tolerance the measured cells are held to: the
// measure samples each triangle, so a little is kept back for what falls
// between its samples.
constexpr double measured_share = 0.95;
// Columns or rows beyond this many, or a face of more triangles, make the
// body the mesher's.
constexpr long most_steps = 1 << 16;
constexpr double most_triangles = 1 << 24;

using namespace kernel_vectors;
Vec at(const std::vector<double>& r, std::size_t i) { return {r[i], r[i + 1], r[i + 2]}; }

// A surface of revolution about its axis z through o, u the angle from x
// towards y = z x x, v along its profile: at v the circle of radius rho at
// height h, the normal (S_u x S_v) n_rho outwards and n_z along the axis.
struct Revolution {
  int type = 0;
  Vec o{}, z{}, x{}, y{};
  double a = 0, b = 0;  // radius; radius and angle (cone); major and minor radius (torus)

  double rho(double v) const {
    switch (type) {
      case KT_CYLINDER: return a;
      case KT_CONE: return std::max(0.0, a - v * std::tan(b));
      case KT_SPHERE: return a * std::cos(v);
      default: return a + b * std::cos(v);
    }
  }
  double height(double v) const {
    switch (type) {
      case KT_CYLINDER:
      case KT_CONE: return v;
      case KT_SPHERE: return a * std::sin(v);
      default: return b * std::sin(v);
    }
  }
  // The normal's parts across and along the axis.
  std::array<double, 2> normal(double v) const {
    switch (type) {
      case KT_CYLINDER: return {1, 0};
      case KT_CONE: return {std::cos(b), std::sin(b)};
      default: return {std::cos(v), std::sin(v)};
    }
  }
  // The distance of a point from the surface.
  double distance(const Vec& p) const {
    const Vec q = sub(p, o);
    const double hz = dot(q, z);
    const double r = length(sub(q, mul(z, hz)));
    switch (type) {
      case KT_CYLINDER: return std::fabs(r - a);
      case KT_CONE: return std::fabs(r + hz * std::tan(b) - a) * std::cos(b);
      case KT_SPHERE: return std::fabs(std::hypot(r, hz) - a);
      default: return std::fabs(std::hypot(r - a, hz) - b);
    }
  }
  // The profile's parameter of a circle about the axis at height hz with
  // radius r, and whether the circle lies on the surface within tol.
  bool circle_parameter(double hz, double r, double tol, double* v) const {
    switch (type) {
      case KT_CYLINDER: *v = hz; return std::fabs(r - a) <= tol;
      case KT_CONE: *v = hz; return hz < a / std::tan(b) && std::fabs(r - rho(hz)) <= tol;
      case KT_SPHERE: *v = std::atan2(hz, r); return std::fabs(std::hypot(r, hz) - a) <= tol;
      default: *v = std::atan2(hz, r - a); return std::fabs(std::hypot(r - a, hz) - b) <= tol;
    }
  }
  // The coefficients of the deviation of a cell of steps du, dv at most
  // (A du^2 + B dv^2) / 8 over the profile's [v0, v1]: A the largest
  // rho * n_rho (the curvature along the circles times their radius
  // squared), B the curvature along the profile times its speed squared.
  std::array<double, 2> curvatures(double v0, double v1) const {
    switch (type) {
      case KT_CYLINDER: return {a, 0};
      case KT_CONE: return {std::max(rho(v0), rho(v1)) * std::cos(b), 0};
      case KT_SPHERE: return {a, a};
      default: return {a + b, b};
    }
  }
  // The largest circle over [v0, v1].
  double widest(double v0, double v1) const {
    double w = std::max(rho(v0), rho(v1));
    if (type == KT_SPHERE && v0 < 0 && v1 > 0) w = a;
    if (type == KT_TORUS && std::floor(v0 / (2 * pi)) != std::floor(v1 / (2 * pi))) w = a + b;
    if (type == KT_TORUS && v1 - v0 >= 2 * pi) w = a + b;
    return w;
  }
};

// A circle record: centre, axis, reference direction, radius.
struct Circle {
  Vec c{}, axis{}, x{};
  double r = 0;
  double tolerance = KERNEL_RESOLUTION;  // its edge's, at least the resolution
};

// One loop of a face: the ring edge it runs along, and the way it runs
// about the circle's axis (1 anticlockwise).
struct Ring {
  int edge = 0;
  int turn = 1;
};

struct Face {
  int tag = 0;
  bool along = true;  // the face's normal is the surface's
  bool plane = false;
  Vec plane_o{}, plane_n{};  // a plane's origin and normal
  Revolution rev;
  std::vector<Ring> rings;
  // A surface of revolution's profile range, its ends (0 a pole or apex,
  // else the ring edge at that end), its row count and run of faces.
  double v0 = 0, v1 = 0;
  int low_edge = 0, high_edge = 0;
  bool periodic = false;  // a whole torus: the last row is the first
  long rows = 1;
  int run = -1;
};

// The points of a ring edge: count and the directions they lie in.
struct Edge_points {
  Circle circle;
  int run = -1;
  long count = 0;
  std::vector<double> points;
  Vec turns_about{};  // the axis the points run anticlockwise about
};

// A run of faces of revolution joined by their circles: one set of
// directions about one axis.
struct Run {
  Vec z{}, x{}, y{};
  long columns = 3;
};

long steps_for(double span, double step) {
  if (!(step > 0)) return most_steps + 1;
  const double n = std::ceil(span / step - 1e-9);
  return n > static_cast<double>(most_steps) ? most_steps + 1 : std::max(1L, static_cast<long>(n));
}

// The columns a circle of radius r needs for its chords to stay within the
// chord of it and to turn by at most the angle.
long circle_columns(double r, double chord, double angle) {
  long n = steps_for(2 * pi, angle);
  if (chord < r) n = std::max(n, steps_for(2 * pi, 2 * std::acos(1 - chord / r)));
  return std::max(3L, n);
}

class Gridder {
 public:
  Gridder(const Store& store, double chord, double angle) : store_(store), chord_(chord), angle_(angle) {}

  int run(int body, std::vector<Kernel_face_facets>* out) {
    for (int tag : kernel_body_parts(store_, body).faces)
      if (const int code = take_face(tag); code != 0) return code;
    if (const int code = join_runs(); code != 0) return code;
    for (auto& [tag, e] : edges_) place_edge(e);
    std::vector<Kernel_face_facets> made;
    made.reserve(faces_.size());
    for (const Face& f : faces_) {
      Kernel_face_facets k;
      k.face = f.tag;
      if (f.plane ? !plane_facets(f, k) : !revolution_facets(f, k)) return KERNEL_NOT_OFFERED;
      made.push_back(std::move(k));
    }
    *out = std::move(made);
    return 0;
  }

 private:
  const Store& store_;
  double chord_, angle_;
  std::vector<Face> faces_;
  std::map<int, Edge_points> edges_;
  std::vector<Run> runs_;

  // A loop of one fin on a ring edge along a whole circle: false otherwise.
  bool ring_of(int loop, Ring* ring) {
    const Store_object* l = store_find(store_, loop);
    if (!l || l->type != KT_LOOP || l->properties[KL_FINS].ints.size() != 1) return false;
    const Store_object* fin = store_find(store_, l->properties[KL_FINS].ints[0]);
    if (!fin || fin->type != KT_FIN || fin->properties[KN_CURVE].ints[0] != 0) return false;
    const int edge = fin->properties[KN_EDGE].ints[0];
    const Store_object* e = store_find(store_, edge);
    if (!e || e->type != KT_EDGE || e->properties[KE_VERTICES].ints.size() > 1) return false;
    // An edge's tolerance within what the measure of the cells keeps back.
    const double tolerance = e->properties[KE_TOLERANCE].reals.empty() ? 0 : e->properties[KE_TOLERANCE].reals[0];
    if (tolerance > (1 - measured_share) * chord_) return false;
    const Store_object* curve = store_find(store_, e->properties[KE_CURVE].ints[0]);
    if (!curve || curve->type != KT_CIRCLE) return false;
    const std::vector<double>& r = curve->properties[0].reals;
    Circle c{at(r, 0), at(r, 3), at(r, 6), r[9], std::max(tolerance, KERNEL_RESOLUTION)};
    const int sense = (fin->properties[KN_SENSE].ints[0] == 1 ? 1 : -1) * (e->properties[KE_SENSE].ints[0] == 1 ? 1 : -1);
    ring->edge = edge;
    ring->turn = sense;
    auto it = edges_.find(edge);
    if (it == edges_.end()) edges_.emplace(edge, Edge_points{c, -1, 0, {}, {}});
    return true;
  }

  // The circle's way about a unit direction (1, -1), or 0 when its tilt
  // from it moves its points by more than its tolerance.
  static int about(const Circle& c, const Vec& axis) {
    if (length(cross(c.axis, axis)) * c.r > c.tolerance) return 0;
    return dot(c.axis, axis) > 0 ? 1 : -1;
  }

  int take_face(int tag) {
    const Store_object* f = store_find(store_, tag);
    if (!f || f->type != KT_FACE) return KERNEL_NOT_OFFERED;
    const int surface = f->properties[KF_SURFACE].ints[0];
    if (surface == 0) return kernel_face_is_back(store_, tag) ? 0 : KERNEL_NOT_OFFERED;
    const Store_object* s = store_find(store_, surface);
    if (!s) return KERNEL_NOT_OFFERED;
    Face face;
    face.tag = tag;
    face.along = f->properties[KF_SENSE].ints[0] == 1;
    for (int loop : f->properties[KF_LOOPS].ints) {
      Ring ring;
      if (!ring_of(loop, &ring)) return KERNEL_NOT_OFFERED;
      face.rings.push_back(ring);
    }
    const std::vector<double>& r = s->properties[0].reals;
    if (s->type == KT_PLANE) return take_plane(face, at(r, 0), at(r, 3));
    if (s->type != KT_CYLINDER && s->type != KT_CONE && s->type != KT_SPHERE && s->type != KT_TORUS)
      return KERNEL_NOT_OFFERED;
    Revolution& v = face.rev;
    v.type = s->type;
    v.o = at(r, 0);
    v.z = at(r, 3);
    v.x = at(r, 6);
    v.y = cross(v.z, v.x);
    v.a = r[9];
    v.b = r.size() > 10 ? r[10] : 0;
    if (v.type == KT_CONE && !(v.b > 0 && v.b < pi / 2)) return KERNEL_NOT_OFFERED;
    if (v.type == KT_TORUS && !(v.b > 0 && v.b < v.a)) return KERNEL_NOT_OFFERED;  // a ring torus only
    return take_revolution(face);
  }

  // A disc (one loop about the normal) or a ring between two circles of one
  // centre (the outer loop about the normal, the inner against it).
  int take_plane(Face& face, const Vec& o, const Vec& n) {
    face.plane = true;
    face.plane_o = o;
    face.plane_n = face.along ? n : mul(n, -1);
    if (face.rings.empty() || face.rings.size() > 2) return KERNEL_NOT_OFFERED;
    std::vector<int> outer, inner;
    for (const Ring& g : face.rings) {
      const Circle& c = edges_.at(g.edge).circle;
      const int way = about(c, face.plane_n);
      if (way == 0 || std::fabs(dot(sub(c.c, o), n)) > c.tolerance) return KERNEL_NOT_OFFERED;
      (way * g.turn > 0 ? outer : inner).push_back(g.edge);
    }
    if (outer.size() != 1 || inner.size() > 1) return KERNEL_NOT_OFFERED;
    if (!inner.empty()) {
      const Circle &a = edges_.at(outer[0]).circle, &b = edges_.at(inner[0]).circle;
      if (length(sub(a.c, b.c)) > std::max(a.tolerance, b.tolerance) || !(b.r < a.r - KERNEL_RESOLUTION))
        return KERNEL_NOT_OFFERED;
      face.rings = {{outer[0], 1}, {inner[0], -1}};
    } else {
      face.rings = {{outer[0], 1}};
    }
    faces_.push_back(std::move(face));
    return 0;
  }

  // The profile range from the loops: each loop's circle on the surface,
  // the face on the side of higher v where the loop runs anticlockwise
  // about the face's normal's axis; a pole or apex closes an open end.
  int take_revolution(Face& face) {
    const Revolution& v = face.rev;
    int low = 0, high = 0;
    double v_low = 0, v_high = 0;
    for (const Ring& g : face.rings) {
      const Circle& c = edges_.at(g.edge).circle;
      const int way = about(c, v.z);
      const Vec q = sub(c.c, v.o);
      const double hz = dot(q, v.z);
      double at_v = 0;
      if (way == 0 || length(sub(q, mul(v.z, hz))) > c.tolerance || !v.circle_parameter(hz, c.r, c.tolerance, &at_v) ||
          c.r <= KERNEL_RESOLUTION)
        return KERNEL_NOT_OFFERED;
      const bool face_above = (way * g.turn > 0) == face.along;
      int& end = face_above ? low : high;
      if (end != 0) return KERNEL_NOT_OFFERED;
      end = g.edge;
      (face_above ? v_low : v_high) = at_v;
    }
    switch (v.type) {
      case KT_SPHERE:
        if (low == 0) v_low = -pi / 2;
        if (high == 0) v_high = pi / 2;
        break;
      case KT_CONE:
        if (low == 0) return KERNEL_NOT_OFFERED;
        if (high == 0) v_high = v.a / std::tan(v.b);
        break;
      case KT_CYLINDER:
        if (low == 0 || high == 0) return KERNEL_NOT_OFFERED;
        break;
      default:  // a torus: whole, or a band between two circles
        if ((low == 0) != (high == 0)) return KERNEL_NOT_OFFERED;
        if (low == 0) {
          v_low = 0, v_high = 2 * pi;
          face.periodic = true;
        } else if (v_high <= v_low) {
          v_high += 2 * pi;
        }
    }
    if (!(v_high - v_low > 1e-9)) return KERNEL_NOT_OFFERED;
    face.v0 = v_low, face.v1 = v_high;
    face.low_edge = low, face.high_edge = high;
    faces_.push_back(std::move(face));
    return 0;
  }

  // Joins the faces of revolution sharing circles into runs, finds each
  // run's columns and each face's rows, measures the cells and makes the
  // steps finer until they hold.
  int join_runs() {
    std::map<int, std::vector<std::size_t>> faces_of_edge;
    for (std::size_t i = 0; i < faces_.size(); ++i)
      if (!faces_[i].plane)
        for (const Ring& g : faces_[i].rings) faces_of_edge[g.edge].push_back(i);
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      if (faces_[i].plane || faces_[i].run >= 0) continue;
      const int id = static_cast<int>(runs_.size());
      Run run;
      run.z = faces_[i].rev.z, run.x = faces_[i].rev.x, run.y = faces_[i].rev.y;
      std::vector<std::size_t> todo = {i}, members;
      faces_[i].run = id;
      while (!todo.empty()) {
        const std::size_t f = todo.back();
        todo.pop_back();
        members.push_back(f);
        for (const Ring& g : faces_[f].rings) {
          edges_.at(g.edge).run = id;
          for (std::size_t other : faces_of_edge[g.edge])
            if (faces_[other].run < 0) {
              faces_[other].run = id;
              todo.push_back(other);
            }
        }
      }
      runs_.push_back(run);
      if (const int code = settle_run(id, members); code != 0) return code;
    }
    return 0;
  }

  int settle_run(int id, const std::vector<std::size_t>& members) {
    Run& run = runs_[static_cast<std::size_t>(id)];
    long columns = 3;
    for (std::size_t f : members) {
      Face& face = faces_[f];
      const Revolution& v = face.rev;
      const auto [a, b] = v.curvatures(face.v0, face.v1);
      // Each direction its half of (A du^2 + B dv^2) / 8 <= chord; a
      // surface straight along its profile all of it, exactly.
      double du = 0, dv = 0;
      if (b > 0) {
        du = std::min(std::sqrt(4 * measured_share * chord_ / a), angle_ / std::sqrt(2.0));
        dv = std::min(std::sqrt(4 * measured_share * chord_ / b), angle_ / std::sqrt(2.0));
        face.rows = steps_for(face.v1 - face.v0, dv);
      } else {
        du = chord_ < a ? std::min(2 * std::acos(1 - chord_ / a), angle_) : angle_;
        face.rows = 1;
      }
      columns = std::max(columns, steps_for(2 * pi, du));
      for (const Ring& g : face.rings) columns = std::max(columns, circle_columns(edges_.at(g.edge).circle.r, chord_, angle_));
    }
    for (int pass = 0;; ++pass) {
      if (columns > most_steps || pass > 12) return KERNEL_NOT_OFFERED;
      run.columns = columns;
      double worst = 0;
      for (std::size_t f : members) {
        Face& face = faces_[f];
        if (face.rows > most_steps || 2.0 * static_cast<double>(face.rows) * static_cast<double>(columns) > most_triangles)
          return KERNEL_NOT_OFFERED;
        const double ratio = measure(face, run);
        // Rows only where the surface curves along its profile (a cone's
        // and a cylinder's deviation is all across their columns).
        if (ratio > 1 && face.rev.curvatures(face.v0, face.v1)[1] > 0)
          face.rows = static_cast<long>(std::ceil(static_cast<double>(face.rows) * std::sqrt(ratio) * 1.005));
        worst = std::max(worst, ratio);
      }
      if (worst <= 1) return 0;
      columns = static_cast<long>(std::ceil(static_cast<double>(columns) * std::sqrt(worst) * 1.005));
    }
  }

  // The profile's parameter of a face's row.
  static double row_v(const Face& f, long j) {
    return f.v0 + (f.v1 - f.v0) * static_cast<double>(j) / static_cast<double>(f.rows);
  }

  // Whether a row of a face is a single point (a pole or an apex).
  static bool row_is_point(const Face& f, long j) {
    if (f.periodic) return false;
    if (j == 0) return f.low_edge == 0;
    if (j == f.rows) return f.high_edge == 0;
    return false;
  }

  // A point of a row in the run's direction d.
  static Vec row_point(const Face& f, long j, const Vec& d) {
    const double v = row_v(f, j);
    const double r = row_is_point(f, j) ? 0 : f.rev.rho(v);
    return add(f.rev.o, add(mul(d, r), mul(f.rev.z, f.rev.height(v))));
  }
  static Vec row_normal(const Face& f, long j, const Vec& d) {
    const auto n = f.rev.normal(row_v(f, j));
    const Vec m = add(mul(d, n[0]), mul(f.rev.z, n[1]));
    return f.along ? m : mul(m, -1);
  }

  static Vec direction(const Run& run, double t) {
    return add(mul(run.x, std::cos(t)), mul(run.y, std::sin(t)));
  }

  // The largest of the cells' deviations over the measured share of the
  // chord and their corners' normals' angles over the angle: the cells of
  // each row of a face are alike (turned about the axis), so one of each
  // row is measured, its two triangles sampled.
  double measure(const Face& f, const Run& run) const {
    const double step = 2 * pi / static_cast<double>(run.columns);
    const Vec d0 = direction(run, 0), d1 = direction(run, step), dm = direction(run, step / 2);
    const double cos_angle = std::cos(angle_);
    double worst = 0;
    auto triangle = [&](const Vec& a, const Vec& b, const Vec& c, const Vec& na, const Vec& nb, const Vec& nc) {
      constexpr int n = 8;
      for (int i = 0; i <= n; ++i)
        for (int k = 0; i + k <= n; ++k) {
          const double s = static_cast<double>(i) / n, t = static_cast<double>(k) / n;
          const Vec p = add(a, add(mul(sub(b, a), s), mul(sub(c, a), t)));
          worst = std::max(worst, f.rev.distance(p) / (measured_share * chord_));
        }
      for (const auto& [p, q] : {std::pair{na, nb}, std::pair{nb, nc}, std::pair{na, nc}}) {
        const double c = dot(p, q) / (length(p) * length(q));
        if (c < cos_angle) worst = std::max(worst, std::pow(std::acos(std::clamp(c, -1.0, 1.0)) / angle_, 2));
      }
    };
    for (long j = 0; j < f.rows; ++j) {
      const bool low_point = row_is_point(f, j), high_point = row_is_point(f, j + 1);
      const Vec a = row_point(f, j, d0), b = row_point(f, j, d1), c = row_point(f, j + 1, d1), d = row_point(f, j + 1, d0);
      const Vec na = row_normal(f, j, low_point ? dm : d0), nb = row_normal(f, j, low_point ? dm : d1);
      const Vec nc = row_normal(f, j + 1, high_point ? dm : d1), nd = row_normal(f, j + 1, high_point ? dm : d0);
      if (!low_point) triangle(a, b, c, na, nb, nc);
      if (!high_point) triangle(a, c, d, na, nc, nd);
    }
    return worst;
  }

  // An edge's points: in the run's directions when a face of revolution
  // uses it, else from its circle's reference direction, as many as the
  // circle needs.
  void place_edge(Edge_points& e) {
    const Circle& c = e.circle;
    Run own;
    const Run* run = &own;
    if (e.run >= 0) {
      run = &runs_[static_cast<std::size_t>(e.run)];
    } else {
      own.z = c.axis, own.x = c.x, own.y = cross(c.axis, c.x);
      own.columns = circle_columns(c.r, chord_, angle_);
    }
    e.count = run->columns;
    e.points.resize(static_cast<std::size_t>(3 * e.count));
    for (long k = 0; k < e.count; ++k) {
      const Vec p = add(c.c, mul(direction(*run, 2 * pi * static_cast<double>(k) / static_cast<double>(e.count)), c.r));
      std::copy(p.begin(), p.end(), e.points.begin() + 3 * k);
    }
    e.turns_about = run->z;
  }

  static void put(Kernel_face_facets& k, const Vec& p, const Vec& n) {
    k.points.insert(k.points.end(), p.begin(), p.end());
    const double l = length(n);
    k.normals.insert(k.normals.end(), {n[0] / l, n[1] / l, n[2] / l});
  }

  bool revolution_facets(const Face& f, Kernel_face_facets& k) const {
    const Run& run = runs_[static_cast<std::size_t>(f.run)];
    const long n = run.columns;
    std::vector<Vec> dirs(static_cast<std::size_t>(n)), mids(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
      const double t = 2 * pi * static_cast<double>(i) / static_cast<double>(n);
      dirs[static_cast<std::size_t>(i)] = direction(run, t);
      mids[static_cast<std::size_t>(i)] = direction(run, t + pi / static_cast<double>(n));
    }
    const long last = f.periodic ? f.rows - 1 : f.rows;
    // Each row's first point; a point row holds one point, or one per
    // column at an apex (the cone's normal there is each column's own).
    std::vector<long> first(static_cast<std::size_t>(last + 1));
    std::vector<long> width(static_cast<std::size_t>(last + 1));
    const std::size_t estimate = static_cast<std::size_t>((last + 1) * n);
    k.points.reserve(3 * estimate);
    k.normals.reserve(3 * estimate);
    for (long j = 0; j <= last; ++j) {
      first[static_cast<std::size_t>(j)] = static_cast<long>(k.points.size() / 3);
      const int edge = (j == 0 && !f.periodic) ? f.low_edge : (j == f.rows ? f.high_edge : 0);
      if (row_is_point(f, j)) {
        const bool apex = f.rev.type == KT_CONE;
        width[static_cast<std::size_t>(j)] = apex ? n : 1;
        for (long i = 0; i < (apex ? n : 1); ++i)
          put(k, row_point(f, j, dirs[0]), row_normal(f, j, mids[static_cast<std::size_t>(i)]));
        continue;
      }
      width[static_cast<std::size_t>(j)] = n;
      const std::vector<double>* from = edge != 0 ? &edges_.at(edge).points : nullptr;
      for (long i = 0; i < n; ++i) {
        const Vec& d = dirs[static_cast<std::size_t>(i)];
        put(k, from ? at(*from, static_cast<std::size_t>(3 * i)) : row_point(f, j, d), row_normal(f, j, d));
      }
    }
    // Anticlockwise about S_u x S_v with the columns anticlockwise about
    // the surface's axis; turned where the run's axis is the other way or
    // the face is against its surface.
    const bool turn = (dot(run.z, f.rev.z) < 0) != !f.along;
    auto index = [&](long j, long i) -> int {
      const long row = f.periodic && j == f.rows ? 0 : j;
      const long w = width[static_cast<std::size_t>(row)];
      return static_cast<int>(first[static_cast<std::size_t>(row)] + (w == 1 ? 0 : (i % n + n) % n));
    };
    auto triangle = [&](int a, int b, int c) {
      if (turn) std::swap(b, c);
      k.triangles.insert(k.triangles.end(), {a, b, c});
    };
    k.triangles.reserve(static_cast<std::size_t>(6 * n * f.rows));
    for (long j = 0; j < f.rows; ++j)
      for (long i = 0; i < n; ++i) {
        const int a = index(j, i), b = index(j, i + 1), c = index(j + 1, i + 1), d = index(j + 1, i);
        if (row_is_point(f, j)) {
          triangle(a, c, d);
        } else if (row_is_point(f, j + 1)) {
          triangle(a, b, d);
        } else {
          triangle(a, b, c);
          triangle(a, c, d);
        }
      }
    return !k.triangles.empty();
  }

  // A ring's points in order anticlockwise about the normal, starting at
  // the one of least angle from the plane's reference direction r.
  std::vector<Vec> ring_points(int edge, const Vec& normal, const Vec& centre, const Vec& r, const Vec& s,
                               std::vector<double>* angles) const {
    const Edge_points& e = edges_.at(edge);
    const std::size_t n = static_cast<std::size_t>(e.count);
    std::vector<Vec> points(n);
    for (std::size_t i = 0; i < n; ++i) points[i] = at(e.points, 3 * i);
    if (dot(e.turns_about, normal) < 0) std::reverse(points.begin(), points.end());
    angles->resize(n);
    std::size_t least = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec q = sub(points[i], centre);
      double t = std::atan2(dot(q, s), dot(q, r));
      if (t < 0) t += 2 * pi;
      (*angles)[i] = t;
      if (t < (*angles)[least]) least = i;
    }
    std::rotate(points.begin(), points.begin() + static_cast<long>(least), points.end());
    std::rotate(angles->begin(), angles->begin() + static_cast<long>(least), angles->end());
    // Angles rising from the least, each past the one before.
    for (std::size_t i = 1; i < n; ++i)
      while ((*angles)[i] < (*angles)[i - 1]) (*angles)[i] += 2 * pi;
    return points;
  }

  bool plane_facets(const Face& f, Kernel_face_facets& k) const {
    const Vec& n = f.plane_n;
    const Circle& outer = edges_.at(f.rings[0].edge).circle;
    const Vec r = std::fabs(n[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec s0 = cross(n, r);
    const Vec x = mul(s0, 1 / length(s0)), y = cross(n, x);
    std::vector<double> outer_angles, inner_angles;
    const std::vector<Vec> o = ring_points(f.rings[0].edge, n, outer.c, x, y, &outer_angles);
    for (const Vec& p : o) put(k, p, n);
    const int no = static_cast<int>(o.size());
    if (f.rings.size() == 1) {
      // The disc: a fan about the centre.
      put(k, outer.c, n);
      for (int i = 0; i < no; ++i) k.triangles.insert(k.triangles.end(), {no, i, (i + 1) % no});
      return true;
    }
    const std::vector<Vec> in = ring_points(f.rings[1].edge, n, outer.c, x, y, &inner_angles);
    for (const Vec& p : in) put(k, p, n);
    const int ni = static_cast<int>(in.size());
    // The ring: the two circles zipped by angle.
    int i = 0, j = 0;
    while (i < no || j < ni) {
      const double next_outer = i < no ? (i + 1 < no ? outer_angles[static_cast<std::size_t>(i + 1)] : outer_angles[0] + 2 * pi) : 1e300;
      const double next_inner = j < ni ? (j + 1 < ni ? inner_angles[static_cast<std::size_t>(j + 1)] : inner_angles[0] + 2 * pi) : 1e300;
      if (next_outer <= next_inner) {
        k.triangles.insert(k.triangles.end(), {i % no, (i + 1) % no, no + j % ni});
        ++i;
      } else {
        k.triangles.insert(k.triangles.end(), {i % no, no + (j + 1) % ni, no + j % ni});
        ++j;
      }
    }
    return true;
  }
};

}  // namespace

int kernel_grid_facets(int body, double chord_tolerance, double angle_tolerance,
                       std::vector<Kernel_face_facets>* faces) {
  Gridder gridder(kernel_session().store, chord_tolerance, angle_tolerance);
  return gridder.run(body, faces);
}
