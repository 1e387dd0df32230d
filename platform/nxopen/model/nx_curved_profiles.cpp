// Swept profiles of lines, arcs and splines: the closed planar loop the
// curves make, kept as feature data, and the kernel's planar sheet of it
// (the curves scribed onto a minimum body, the plane attached), which the
// extrusion and revolution builders sweep and swing.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

using Vec = std::array<double, 3>;

Vec vec(const double* v) { return {v[0], v[1], v[2]}; }
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec mul(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

constexpr int kLine = 0, kArc = 1, kSpline = 2, kRational = 3;

// One piece of the loop as the feature keeps it: its kind, the count of
// the values after it, the start and end points the loop runs through,
// then for an arc its centre, the axis it runs anticlockwise about and its
// radius, for a spline its order, pole count, knots and poles (x, y, z),
// for a rational spline the same with each pole's weight after it
// (x, y, z, w, the point itself, not weighted), all in the loop's
// direction.
struct Piece {
  int kind = kLine;
  Vec start{}, end{};
  std::vector<double> extra;
  Nx_curve curve;
  bool reversed = false;
};

Vec at(const Nx_curve& c, double t) {
  double p[3], d[6];
  nx_curve_eval(c, t, 0, p, d);
  return vec(p);
}

// The piece of a curve of the part: 0, UF_MODL_ERR_NOT_EVALUATED for a
// curve of another kind, or UF_ERR_BAD_VALUE for a spline with a weight
// that is not positive.
int piece_of(const Nx_part& part, int local, Piece& piece) {
  Nx_curve& c = piece.curve;
  if (nx_curve_of(part, local, c) != 0) return UF_MODL_ERR_NOT_EVALUATED;
  if (c.kind == nx_line) piece.kind = kLine;
  else if (c.kind == nx_arc) piece.kind = kArc;
  else if (c.kind == nx_spline) piece.kind = kSpline;
  else return UF_MODL_ERR_NOT_EVALUATED;
  if (c.kind == nx_spline)
    for (std::size_t k = 3; k < c.poles.size(); k += 4) {
      if (!(c.poles[k] > 0) || !std::isfinite(c.poles[k])) return UF_ERR_BAD_VALUE;
      if (c.poles[k] != 1) piece.kind = kRational;
    }
  piece.start = at(c, c.limits[0]);
  piece.end = at(c, c.limits[1]);
  return 0;
}

// The piece's values in the loop's direction.
void encode(Piece& p, std::vector<double>& data) {
  if (p.reversed) std::swap(p.start, p.end);
  const Nx_curve& c = p.curve;
  if (p.kind == kArc) {
    const Vec normal = vec(c.matrix + 6);
    p.extra = {c.values[2], c.values[3], c.values[4]};
    const Vec axis = p.reversed ? mul(normal, -1) : normal;
    p.extra.insert(p.extra.end(), axis.begin(), axis.end());
    p.extra.push_back(c.values[5]);
  } else if (p.kind == kSpline || p.kind == kRational) {
    const int n = static_cast<int>(c.poles.size() / 4);
    const int width = p.kind == kRational ? 4 : 3;
    p.extra = {static_cast<double>(c.order), static_cast<double>(n)};
    const double low = c.knots.front(), high = c.knots.back();
    for (std::size_t k = 0; k < c.knots.size(); ++k)
      p.extra.push_back(p.reversed ? low + high - c.knots[c.knots.size() - 1 - k] : c.knots[k]);
    // The part's poles are weighted (w x, w y, w z, w).
    for (int k = 0; k < n; ++k) {
      const std::size_t i = static_cast<std::size_t>(4 * (p.reversed ? n - 1 - k : k));
      const double w = c.poles[i + 3];
      for (int q = 0; q < 3; ++q) p.extra.push_back(width == 4 ? c.poles[i + static_cast<std::size_t>(q)] / w
                                                               : c.poles[i + static_cast<std::size_t>(q)]);
      if (width == 4) p.extra.push_back(w);
    }
  }
  data.push_back(p.kind);
  data.push_back(static_cast<double>(6 + p.extra.size()));
  data.insert(data.end(), p.start.begin(), p.start.end());
  data.insert(data.end(), p.end.begin(), p.end.end());
  data.insert(data.end(), p.extra.begin(), p.extra.end());
}

int kernel_fail(int ifail) { return ifail == 0 ? 0 : ifail == KERNEL_BAD_VALUE ? UF_ERR_BAD_VALUE : UF_ERR_KERNEL; }

// The kernel curve of a piece (metres, moved by the shift) and its ends.
int kernel_curve(const double* v, double m, const Vec& shift, int* curve, Vec& start, Vec& end) {
  const int kind = static_cast<int>(v[0]);
  start = mul(add(vec(v + 2), shift), m);
  end = mul(add(vec(v + 5), shift), m);
  const double* extra = v + 8;
  int ifail = 0;
  if (kind == kLine) {
    const Vec d = sub(end, start);
    CRLICU(start.data(), d.data(), curve, &ifail);
  } else if (kind == kArc) {
    const Vec centre = mul(add(vec(extra), shift), m);
    const double radius = extra[6] * m;
    CRCICU(centre.data(), extra + 3, &radius, curve, &ifail);
  } else if (kind == kSpline || kind == kRational) {
    const int order = static_cast<int>(extra[0]), n = static_cast<int>(extra[1]);
    const int dimension = kind == kRational ? 4 : 3;
    const double* knots = extra + 2;
    std::vector<double> poles;
    for (int k = 0; k < n; ++k) {
      const double* at = knots + order + n + dimension * k;
      const Vec p = mul(add(vec(at), shift), m);
      poles.insert(poles.end(), p.begin(), p.end());
      if (dimension == 4) poles.push_back(at[3]);
    }
    const int knot_count = n + order, periodic = 0;
    CRBSPC(&dimension, &order, &n, poles.data(), knots, &knot_count, &periodic, curve, &ifail);
  } else {
    return UF_ERR_BAD_VALUE;
  }
  return kernel_fail(ifail);
}

}  // namespace

int nx_curved_profile(const Nx_part& part, const std::vector<int>& curves, std::vector<double>& data) {
  std::vector<Piece> pieces(curves.size());
  bool curved = false;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    if (int s = piece_of(part, curves[k], pieces[k])) return s;
    curved = curved || pieces[k].kind != kLine;
  }
  if (!curved || pieces.empty()) return UF_ERR_BAD_VALUE;
  double size = 0;
  for (const Piece& p : pieces) size = std::max({size, length(p.start), length(p.end)});
  const double near = 1e-6 * std::max(size, 1.0);
  // The pieces chained end to start into one loop.
  std::vector<Piece> loop = {pieces[0]};
  std::vector<bool> used(pieces.size(), false);
  used[0] = true;
  Vec end = pieces[0].end;
  for (std::size_t step = 1; step < pieces.size(); ++step) {
    bool found = false;
    for (std::size_t k = 0; k < pieces.size() && !found; ++k)
      for (int side = 0; side < 2 && !found; ++side)
        if (!used[k] && length(sub(side == 0 ? pieces[k].start : pieces[k].end, end)) < near) {
          used[k] = found = true;
          loop.push_back(pieces[k]);
          loop.back().reversed = side == 1;
          end = side == 0 ? pieces[k].end : pieces[k].start;
        }
    if (!found) return UF_ERR_BAD_VALUE;
  }
  if (length(sub(end, loop[0].start)) >= near) return UF_ERR_BAD_VALUE;
  // One plane through points along every piece.
  std::vector<Vec> points;
  for (const Piece& p : loop)
    for (int i = 0; i < 16; ++i) {
      const double s = (p.reversed ? 16 - i : i) / 16.0;
      points.push_back(at(p.curve, p.curve.limits[0] + s * (p.curve.limits[1] - p.curve.limits[0])));
    }
  Vec n{0, 0, 0}, centre{0, 0, 0};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec& a = points[i];
    const Vec& b = points[(i + 1) % points.size()];
    n = add(n, Vec{(a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]), (a[0] - b[0]) * (a[1] + b[1])});
    centre = add(centre, mul(a, 1.0 / static_cast<double>(points.size())));
  }
  if (!(length(n) > near * near)) return UF_ERR_BAD_VALUE;
  n = mul(n, 1 / length(n));
  for (const Vec& p : points)
    if (std::fabs(dot(sub(p, centre), n)) > near) return UF_ERR_BAD_VALUE;
  data = {-2, static_cast<double>(loop.size())};
  for (Piece& p : loop) encode(p, data);
  data.insert(data.end(), centre.begin(), centre.end());
  data.insert(data.end(), n.begin(), n.end());
  return 0;
}

std::size_t nx_curved_profile_size(const double* data, std::size_t size) {
  // Data read back from a part file is checked piece by piece.
  if (size < 2 || data[0] != -2 || !(data[1] >= 1 && data[1] <= 100000) || data[1] != std::floor(data[1])) return 0;
  std::size_t at = 2;
  for (int k = 0; k < static_cast<int>(data[1]); ++k) {
    if (at + 8 > size) return 0;
    const double kind = data[at], count = data[at + 1];
    std::size_t expected = 0;
    if (kind == kLine) expected = 6;
    else if (kind == kArc) expected = 13;
    else if ((kind == kSpline || kind == kRational) && at + 10 <= size) {
      const double order = data[at + 8], n = data[at + 9];
      if (!(order >= 2 && order <= 26 && n >= order && n <= 100000) || order != std::floor(order) ||
          n != std::floor(n))
        return 0;
      expected = 8 + static_cast<std::size_t>(n + order) + (kind == kRational ? 4 : 3) * static_cast<std::size_t>(n);
    }
    if (expected == 0 || count != static_cast<double>(expected) || at + 2 + expected > size) return 0;
    if (kind == kRational) {
      const std::size_t poles = at + 10 + static_cast<std::size_t>(data[at + 8] + data[at + 9]);
      for (std::size_t w = poles + 3; w < at + 2 + expected; w += 4)
        if (!(data[w] > 0) || !std::isfinite(data[w])) return 0;
    }
    at += 2 + expected;
  }
  return at + 6 <= size ? at + 6 : 0;
}

int nx_curved_profile_sheet(const double* data, std::size_t size, double m, const double shift[3], int* sheet) {
  *sheet = 0;
  if (nx_curved_profile_size(data, size) == 0) return UF_ERR_BAD_VALUE;
  const Vec by = vec(shift);
  int body = 0, ifail = 0;
  CRMINO(&body, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  std::size_t at = 2;
  int status = 0;
  for (int k = 0; k < static_cast<int>(data[1]) && status == 0; ++k) {
    int curve = 0, edge = 0;
    Vec start, end;
    status = kernel_curve(data + at, m, by, &curve, start, end);
    if (status == 0) {
      SCRIBE(&body, &curve, start.data(), end.data(), &edge, &ifail);
      status = ifail == 0 ? 0 : ifail == KERNEL_BAD_VALUE ? static_cast<int>(UF_ERR_BAD_VALUE) : static_cast<int>(UF_MODL_ERR_NOT_EVALUATED);
    }
    at += 2 + static_cast<std::size_t>(data[at + 1]);
  }
  // The loop's plane on the face whose loop runs along the chain.
  int faces = 0, count = 0;
  if (status == 0) {
    const int face_class = KERNEL_CLASS_FACE;
    IDCOEN(&body, &face_class, &faces, &count, &ifail);
    if (ifail != 0 || count != 2) status = UF_ERR_KERNEL;
  }
  if (status == 0) {
    int face = 0;
    const int first = 1, one = 1;
    GTTGLI(&faces, &first, &one, &face, &ifail);
    const Vec origin = mul(add(vec(data + at), by), m);
    int plane = 0;
    if (ifail == 0) CRPLSU(origin.data(), data + at + 3, &plane, &ifail);
    const int sense = 1;
    if (ifail == 0) ATTGEO(&face, &plane, &sense, &ifail);
    if (ifail != 0) status = UF_ERR_KERNEL;
  }
  nx_kernel_delete(faces);
  if (status != 0) {
    nx_kernel_delete(body);
    return status;
  }
  *sheet = body;
  return 0;
}

std::vector<double> nx_section_profile(const double origin[3], const double u[3], const double v[3],
                                       const std::vector<Nx_section_piece>& pieces) {
  const Vec o = vec(origin), eu = vec(u), ev = vec(v);
  const Vec w{eu[1] * ev[2] - eu[2] * ev[1], eu[2] * ev[0] - eu[0] * ev[2], eu[0] * ev[1] - eu[1] * ev[0]};
  auto point = [&](const double* p) { return add(o, add(mul(eu, p[0]), mul(ev, p[1]))); };
  auto turn = [](const double* c, const double* a, const double* b) {
    return (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
  };
  // Twice the loop's signed area in (u, v): the chords', and each arc's
  // segment beyond its chord.
  double area = 0;
  for (const Nx_section_piece& p : pieces) {
    area += p.start[0] * p.end[1] - p.end[0] * p.start[1];
    if (p.arc) {
      const double r = std::hypot(p.start[0] - p.centre[0], p.start[1] - p.centre[1]);
      const double chord = std::hypot(p.end[0] - p.start[0], p.end[1] - p.start[1]);
      const double angle = 2 * std::asin(std::min(1.0, chord / (2 * r)));
      area += (turn(p.centre, p.start, p.end) > 0 ? 1 : -1) * r * r * (angle - std::sin(angle));
    }
  }
  const Vec normal = area >= 0 ? w : mul(w, -1);
  std::vector<double> data = {-2, static_cast<double>(pieces.size())};
  for (const Nx_section_piece& p : pieces) {
    const Vec a = point(p.start), b = point(p.end);
    data.push_back(p.arc ? kArc : kLine);
    data.push_back(p.arc ? 13 : 6);
    data.insert(data.end(), a.begin(), a.end());
    data.insert(data.end(), b.begin(), b.end());
    if (p.arc) {
      const Vec c = point(p.centre), axis = turn(p.centre, p.start, p.end) > 0 ? w : mul(w, -1);
      data.insert(data.end(), c.begin(), c.end());
      data.insert(data.end(), axis.begin(), axis.end());
      data.push_back(std::hypot(p.start[0] - p.centre[0], p.start[1] - p.centre[1]));
    }
  }
  data.insert(data.end(), o.begin(), o.end());
  data.insert(data.end(), normal.begin(), normal.end());
  return data;
}

std::size_t nx_profile_data_size(const std::vector<double>& d) {
  if (d.empty()) return 0;
  const double count = nx_tapered_data(d) ? nx_unmarked_count(d[0]) : d[0];
  if (count == -1) return d.size() >= 8 ? 8 : 0;
  if (count == -2) {
    std::vector<double> plain = d;
    plain[0] = count;
    return nx_curved_profile_size(plain.data(), plain.size());
  }
  if (!(count >= 3 && count < 1e5) || count != std::floor(count)) return 0;
  const std::size_t size = 1 + 3 * static_cast<std::size_t>(count);
  return size <= d.size() ? size : 0;
}
