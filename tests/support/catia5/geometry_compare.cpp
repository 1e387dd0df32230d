#include "tests/support/catia5/geometry_compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "gco/records/comp_crv_cst.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/brep_topology.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"

namespace cv5trip {

namespace {

using Point = std::array<double, 3>;

constexpr int kSamples = 65;        // along a curve compared
constexpr int kTargetSamples = 1025;  // along the curve a distance is found on
constexpr int kGrid = 7;            // per side of a plane's grid

double distance(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

int type_of(const GCO_block_struct* b, int id) {
  if (id < 0 || id >= b->num_ents || !b->gco_data[id].header || !b->gco_data[id].entity) return 0;
  return gco_dispatch_type(b->gco_data[id].header->entity_type);
}

// A curve evaluated over its range from 0 to 1, on a copy of its record
// (the pcurve evaluator keeps caches and flags in the record), or the
// points of a constraint-point curve.
class Curve_shape {
 public:
  Curve_shape(GCO_block_struct* block, int id) : type_(type_of(block, id)) {
    void* record = type_ ? block->gco_data[id].entity : nullptr;
    if (type_ == GCO_PCURVE) {
      auto* source = static_cast<PCURVE*>(record);
      copy_ = copy_pcurve(&source);
      record_ = copy_;
    } else if (type_ == GCO_CONIC) {
      record_ = record;
    } else if (type_ == GCO_STRING) {
      const auto* string = static_cast<const STRING*>(record);
      if (string->nsections == 1 && string->sections && string->sections[0].npoints >= 2) record_ = record;
    } else if (type_ == GCO_CST) {
      const auto* cst = static_cast<const CST*>(record);
      for (int k = 0; cst->cst_pt_blk && k < cst->num_points; ++k) {
        const double* p = cst->cst_pt_blk[k].cst_pt;
        points_.push_back({p[0], p[1], p[2]});
      }
    }
  }
  ~Curve_shape() {
    if (copy_) free_pcurve(&copy_);
  }
  Curve_shape(const Curve_shape&) = delete;
  Curve_shape& operator=(const Curve_shape&) = delete;

  // A curve that can be evaluated (a target of distances).
  bool evaluable() const { return record_ != nullptr; }
  bool usable() const { return evaluable() || points_.size() >= 2; }

  // The points at the parameters (0 to 1 over the range); empty when the
  // evaluation fails.
  std::vector<Point> at(const std::vector<double>& params) const {
    std::vector<double> out(6 * params.size());
    if (params.empty() ||
        eval_curve_points(record_, type_, static_cast<int>(params.size()), params.data(), 1, out.data()) != 0)
      return {};
    std::vector<Point> points(params.size());
    for (std::size_t k = 0; k < params.size(); ++k) points[k] = {out[6 * k], out[6 * k + 1], out[6 * k + 2]};
    return points;
  }
  std::optional<Point> at(double u) const {
    const std::vector<Point> p = at(std::vector<double>{u});
    if (p.empty()) return std::nullopt;
    return p[0];
  }

  // The samples of the curve: evenly over its range, or its points.
  std::vector<Point> samples() const {
    if (!evaluable()) return points_;
    std::vector<double> params(kSamples);
    for (int k = 0; k < kSamples; ++k) params[k] = static_cast<double>(k) / (kSamples - 1);
    return at(params);
  }

  // The distance of p from the curve, or -1 when it cannot be evaluated:
  // the nearest of the dense samples, each of the three nearest local
  // minima refined by a golden-section search between its neighbours.
  double distance_of(const Point& p, const std::vector<Point>& dense) const {
    if (dense.empty()) return -1;
    const int n = static_cast<int>(dense.size());
    std::vector<std::pair<double, int>> minima;
    for (int k = 0; k < n; ++k) {
      const double d = distance(p, dense[k]);
      const bool below_left = k == 0 || d <= distance(p, dense[k - 1]);
      const bool below_right = k == n - 1 || d <= distance(p, dense[k + 1]);
      if (below_left && below_right) minima.push_back({d, k});
    }
    std::sort(minima.begin(), minima.end());
    double best = minima.empty() ? -1 : minima.front().first;
    const double step = 1.0 / (n - 1);
    for (std::size_t m = 0; m < std::min<std::size_t>(3, minima.size()); ++m) {
      double lo = std::max(0.0, (minima[m].second - 1) * step), hi = std::min(1.0, (minima[m].second + 1) * step);
      const double ratio = (std::sqrt(5.0) - 1) / 2;
      for (int it = 0; it < 80 && hi - lo > 1e-15; ++it) {
        const double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
        const auto pa = at(a), pb = at(b);
        if (!pa || !pb) return -1;
        if (distance(p, *pa) < distance(p, *pb)) hi = b;
        else lo = a;
      }
      if (const auto foot = at((lo + hi) / 2)) best = std::min(best, distance(p, *foot));
    }
    return best;
  }

  std::vector<Point> dense() const {
    std::vector<double> params(kTargetSamples);
    for (int k = 0; k < kTargetSamples; ++k) params[k] = static_cast<double>(k) / (kTargetSamples - 1);
    return at(params);
  }

 private:
  int type_ = 0;
  void* record_ = nullptr;
  PCURVE* copy_ = nullptr;
  std::vector<Point> points_;
};

bool is_curve(int type) { return type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE || type == GCO_CST; }

// The largest distance of the points from the curve, or -1.
double largest_distance(const std::vector<Point>& points, const Curve_shape& curve) {
  const std::vector<Point> dense = curve.dense();
  double worst = 0;
  for (const Point& p : points) {
    const double d = curve.distance_of(p, dense);
    if (d < 0) return -1;
    worst = std::max(worst, d);
  }
  return worst;
}

Shape_match compare_curves(GCO_block_struct* w, int wid, GCO_block_struct* r, int rid, double tol) {
  Shape_match m;
  const Curve_shape a(w, wid), b(r, rid);
  if (!a.usable() || !b.evaluable()) return m;
  const std::vector<Point> sa = a.samples(), sb = b.samples();
  if (sa.size() < 2 || sb.size() < 2) return m;
  m.compared = true;
  const double ab = largest_distance(sa, b);
  const double ba = a.evaluable() ? largest_distance(sb, a) : 0;
  if (ab < 0 || ba < 0) {
    m.compared = false;
    return m;
  }
  m.gap = std::max(ab, ba);
  const Point &a0 = sa.front(), &a1 = sa.back(), &b0 = sb.front(), &b1 = sb.back();
  // A closed curve may start anywhere on itself; an open one's ends must
  // match in order.  A curve with neither end in place lies apart (moved),
  // unless it is the other reversed.
  const bool closed = distance(a0, a1) <= tol && distance(b0, b1) <= tol;
  const bool start = closed || distance(a0, b0) <= tol, end = closed || distance(a1, b1) <= tol;
  if (!start && !end && distance(a0, b1) <= tol && distance(a1, b0) <= tol) m.difference = "reversed";
  else if (!start && !end) m.difference = "apart";
  else if (!start) m.difference = "start";
  else if (!end) m.difference = "end";
  else if (m.gap > tol) m.difference = "apart";
  return m;
}

struct Plane_frame {
  Point org, u, v, normal;
};

std::optional<Plane_frame> plane_frame(const GCO_block_struct* b, int id) {
  const auto* p = static_cast<const PLANE*>(b->gco_data[id].entity);
  Plane_frame f{{p->org[0], p->org[1], p->org[2]},
                {p->uvec[0], p->uvec[1], p->uvec[2]},
                {p->vvec[0], p->vvec[1], p->vvec[2]},
                {}};
  f.normal = {f.u[1] * f.v[2] - f.u[2] * f.v[1], f.u[2] * f.v[0] - f.u[0] * f.v[2], f.u[0] * f.v[1] - f.u[1] * f.v[0]};
  const double length = std::hypot(f.normal[0], f.normal[1], f.normal[2]);
  if (length < 1e-12) return std::nullopt;
  for (double& c : f.normal) c /= length;
  return f;
}

double plane_size(const Plane_frame& f) { return 1 + std::hypot(f.org[0], f.org[1], f.org[2]); }

// The largest distance of a grid about one plane's origin, of half-width
// `size` along its axes, from the other plane.
double grid_distance(const Plane_frame& from, const Plane_frame& to, double size) {
  double worst = 0;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      const double s = size * (2.0 * i / (kGrid - 1) - 1), t = size * (2.0 * j / (kGrid - 1) - 1);
      double along = 0;
      for (int c = 0; c < 3; ++c) along += (from.org[c] + s * from.u[c] + t * from.v[c] - to.org[c]) * to.normal[c];
      worst = std::max(worst, std::fabs(along));
    }
  return worst;
}

Shape_match compare_planes(GCO_block_struct* w, int wid, GCO_block_struct* r, int rid, double tol) {
  Shape_match m;
  const auto a = plane_frame(w, wid), b = plane_frame(r, rid);
  if (!a || !b) return m;
  m.compared = true;
  const double size = plane_size(*a);
  m.gap = std::max(grid_distance(*a, *b, size), grid_distance(*b, *a, size));
  double facing = 0;
  for (int c = 0; c < 3; ++c) facing += a->normal[c] * b->normal[c];
  if (m.gap > tol) m.difference = "apart";
  else if (facing < 0) m.difference = "side";
  return m;
}

bool is_surface(int type) {
  switch (type) {
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_CYLINDER:
    case GCO_CONE:
    case GCO_SPHERE:
    case GCO_TORUS:
      return true;
    default:
      return false;
  }
}

// A bounded piece of a surface: the surface, the box of parameters the
// piece spans and its corners (the vertices of a face).  A free surface
// spans its whole box, its corners the box's; a face (or the one face of
// an open solid) the box of its loops' parameter curves, its corners its
// vertices.
struct Surface_piece {
  GCO_block_struct* block = nullptr;
  int surface = -1;
  double box[4] = {0, 0, 0, 0};  // umin, vmin, umax, vmax
  std::vector<Point> corners;
  // A free surface unbounded along a parameter (a cylinder's or a cone's
  // rulings, a box side at 1e4 or beyond): its box is taken to -1 .. 1
  // along it (past the apex only to the apex), and the written piece's
  // range is the writer's, not compared.
  bool unbounded = false;
};

std::optional<Surface_piece> surface_piece(GCO_block_struct* b, int id) {
  Surface_piece piece;
  piece.block = b;
  int type = type_of(b, id);
  if (type == GCO_OPENSOL) {
    const auto* solid = static_cast<const BREPSOL*>(b->gco_data[id].entity);
    if (solid->nshells != 1 || solid->nfaces[0] != 1) return std::nullopt;
    id = solid->faceid[0];
    type = type_of(b, id);
  }
  if (is_surface(type)) {
    piece.surface = id;
    get_surface_extents(b, id, &piece.box[0], &piece.box[1], &piece.box[2], &piece.box[3]);
    for (int k = 0; k < 4; ++k)
      if (std::fabs(piece.box[k]) >= 1e4) {
        piece.box[k] = piece.box[k] < 0 ? -1 : 1;
        piece.unbounded = true;
      }
    const double uv[8] = {piece.box[0], piece.box[1], piece.box[2], piece.box[1],
                          piece.box[0], piece.box[3], piece.box[2], piece.box[3]};
    double xyz[12];
    if (eval_gco_surface(b, id, 4, uv, xyz) != 0) return std::nullopt;
    for (int k = 0; k < 4; ++k) piece.corners.push_back({xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]});
    return piece;
  }
  if (type != GCO_FACE) return std::nullopt;
  const auto* face = static_cast<const FACE*>(b->gco_data[id].entity);
  if (!is_surface(type_of(b, face->surfid)) && type_of(b, face->surfid) != GCO_PLANE) return std::nullopt;
  piece.surface = face->surfid;
  int uses = 0;
  for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d];
  bool first = true;
  for (int k = 0; k < uses; ++k) {
    PCURVE* uv = face->edgecurve ? face->edgecurve[k] : nullptr;
    if (!uv) return std::nullopt;
    std::vector<double> params(17), out(6 * 17);
    for (int i = 0; i < 17; ++i) params[i] = i / 16.0;
    PCURVE* copy = copy_pcurve(&uv);
    const int rc = eval_curve_points(copy, GCO_PCURVE, 17, params.data(), 1, out.data());
    free_pcurve(&copy);
    if (rc != 0) return std::nullopt;
    for (int i = 0; i < 17; ++i) {
      const double u = out[6 * i], v = out[6 * i + 1];
      if (first) {
        piece.box[0] = piece.box[2] = u;
        piece.box[1] = piece.box[3] = v;
        first = false;
      }
      piece.box[0] = std::min(piece.box[0], u);
      piece.box[2] = std::max(piece.box[2], u);
      piece.box[1] = std::min(piece.box[1], v);
      piece.box[3] = std::max(piece.box[3], v);
    }
    const int edge = face->edgeptr[k];
    if (type_of(b, edge) != GCO_EDGE) continue;
    for (int end : static_cast<const EDGE*>(b->gco_data[edge].entity)->vertid)
      if (type_of(b, end) == GCO_VERTEX) {
        const double* o = static_cast<const VERTEX*>(b->gco_data[end].entity)->org;
        piece.corners.push_back({o[0], o[1], o[2]});
      }
  }
  if (first) return std::nullopt;
  return piece;
}

// The grid of points over a piece's box.
std::vector<Point> piece_grid(const Surface_piece& piece) {
  std::vector<double> uv;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      uv.push_back(piece.box[0] + (piece.box[2] - piece.box[0]) * i / (kGrid - 1));
      uv.push_back(piece.box[1] + (piece.box[3] - piece.box[1]) * j / (kGrid - 1));
    }
  std::vector<double> xyz(3 * kGrid * kGrid);
  if (eval_gco_surface(piece.block, piece.surface, kGrid * kGrid, uv.data(), xyz.data()) != 0) return {};
  std::vector<Point> points;
  for (int k = 0; k < kGrid * kGrid; ++k) points.push_back({xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]});
  return points;
}

// The distance of a point from a piece's surface (unbounded), or -1.
double surface_distance(const Point& p, const Surface_piece& piece, double tol) {
  double eval[9], uv[2] = {0, 0};
  const double point[3] = {p[0], p[1], p[2]};
  if (surface_point_to_uv(point, piece.block, piece.surface, tol / 100, 0, 1, eval, uv) != 0) return -1;
  return std::hypot(p[0] - eval[0], p[1] - eval[1], p[2] - eval[2]);
}

Shape_match compare_surfaces(GCO_block_struct* w, int wid, GCO_block_struct* r, int rid, double tol) {
  Shape_match m;
  const auto a = surface_piece(w, wid), b = surface_piece(r, rid);
  if (!a || !b) return m;
  const std::vector<Point> ga = piece_grid(*a), gb = piece_grid(*b);
  if (ga.empty() || gb.empty()) return m;
  m.gap = 0;
  for (const auto& [points, piece] : {std::pair{&ga, &*b}, std::pair{&gb, &*a}})
    for (const Point& p : *points) {
      const double d = surface_distance(p, *piece, tol);
      if (d < 0) return m;
      m.gap = std::max(m.gap, d);
    }
  m.compared = true;
  // Each corner of the written piece is a corner of the read one (which may
  // split its loops at more vertices, on seams and poles).
  bool corners = true;
  for (const Point& c : a->corners) {
    bool met = false;
    for (const Point& d : b->corners) met = met || distance(c, d) <= tol;
    corners = corners && met;
  }
  if (m.gap <= tol && !a->unbounded && !corners) m.difference = "range";
  if (m.gap > tol) m.difference = "apart";
  return m;
}

// The size of a piece: the diagonal of its grid's box.
double piece_size(const Surface_piece& piece) {
  const std::vector<Point> grid = piece_grid(piece);
  if (grid.empty()) return 1;
  Point lo = grid.front(), hi = grid.front();
  for (const Point& p : grid)
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], p[c]);
      hi[c] = std::max(hi[c], p[c]);
    }
  return distance(lo, hi);
}

}  // namespace

bool shape_kind(int type) { return is_curve(type) || type == GCO_PLANE || is_surface(type) || type == GCO_FACE; }

Shape_match compare_shapes(GCO_block_struct* written, int written_id, GCO_block_struct* read, int read_id,
                           double tolerance) {
  const int a = type_of(written, written_id), b = type_of(read, read_id);
  if (is_curve(a) && is_curve(b) && b != GCO_CST) return compare_curves(written, written_id, read, read_id, tolerance);
  if (a == GCO_PLANE && b == GCO_PLANE) return compare_planes(written, written_id, read, read_id, tolerance);
  if ((is_surface(a) || a == GCO_FACE) && (b == GCO_OPENSOL || b == GCO_FACE || is_surface(b)))
    return compare_surfaces(written, written_id, read, read_id, tolerance);
  return {};
}

double shape_tolerance(GCO_block_struct* block, int id) {
  double size = 1;
  const int type = type_of(block, id);
  if (type == GCO_PLANE) {
    if (const auto f = plane_frame(block, id)) size = plane_size(*f);
  } else if (is_surface(type) || type == GCO_FACE || type == GCO_OPENSOL) {
    if (const auto piece = surface_piece(block, id)) size = std::max(size, piece_size(*piece));
  } else if (is_curve(type)) {
    const Curve_shape curve(block, id);
    const std::vector<Point> samples = curve.samples();
    if (!samples.empty()) {
      Point lo = samples.front(), hi = samples.front();
      for (const Point& p : samples)
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], p[c]);
          hi[c] = std::max(hi[c], p[c]);
        }
      size = std::max(size, distance(lo, hi));
    }
  }
  return 1e-6 * size;
}

}  // namespace cv5trip
