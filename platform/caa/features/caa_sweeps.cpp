// Ribs and slots: a sketch's profile swept along a guide (caa_dressup.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/geometry/caa_kernel_lists.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_pipes.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

using V3 = std::array<double, 3>;
// Where edges meet, in the kernel's lengths (its resolution, 1e-5 mm).
constexpr double meet_tolerance = KERNEL_RESOLUTION;

double gap(const V3& a, const V3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// An edge's curve piece in the curve's direction.
struct Span {
  int curve = 0, kind = 0;
  V3 start{}, end{};
};

bool span_of(int edge, Span& s) {
  int ifail = 0, sense = 0;
  const int which = 1;
  double t0 = 0, t1 = 0;
  IDCOFE(&edge, &s.curve, &ifail);
  if (ifail == 0) OUGEEF(&edge, &which, &s.curve, &s.kind, s.start.data(), &t0, s.end.data(), &t1, &sense, &ifail);
  return ifail == 0;
}

std::vector<double> reals_of(int list) {
  int n = 0, ifail = 0;
  COLIST(&list, &n, &ifail);
  std::vector<double> values(static_cast<std::size_t>(ifail == 0 ? std::max(n, 0) : 0));
  const int one = 1;
  if (!values.empty()) GTRLLI(&list, &one, &n, values.data(), &ifail);
  int gone = 0;
  DELENT(&list, &gone);
  if (ifail != 0) values.clear();
  return values;
}

// The edge's curve piece as a B-curve piece from a to b (the ellipses
// exact, rational), its arrays kept in `arrays`; false when the kernel
// cannot give it.
bool bcurve_piece(int edge, const V3& a, const V3& b, Kernel_pipe_piece& piece,
                  std::deque<std::vector<double>>& arrays) {
  const double tolerance = meet_tolerance;
  const int option = 0;
  int dimension = 0, order = 0, n = 0, poles = 0, knots = 0, properties = 0, ifail = 0;
  OUBSED(&edge, &tolerance, &option, &dimension, &order, &n, &poles, &knots, &properties, &ifail);
  if (ifail != 0) return false;
  int gone = 0;
  DELENT(&properties, &gone);
  const std::vector<double> p = reals_of(poles);
  std::vector<double> k = reals_of(knots);
  const std::size_t d = static_cast<std::size_t>(dimension), count = static_cast<std::size_t>(n);
  if ((d != 3 && d != 4) || n < order || order < 2 || p.size() != d * count ||
      k.size() != count + static_cast<std::size_t>(order))
    return false;
  std::vector<double> xyz, w;
  for (std::size_t i = 0; i < count; ++i) {
    xyz.insert(xyz.end(), {p[i * d], p[i * d + 1], p[i * d + 2]});
    if (d == 4) w.push_back(p[i * d + 3]);
  }
  // The piece runs from a: the edge's way or the other.
  const V3 first{xyz[0], xyz[1], xyz[2]};
  if (gap(first, a) > gap(first, b)) {
    for (std::size_t i = 0, j = count - 1; i < j; ++i, --j)
      for (int c = 0; c < 3; ++c) std::swap(xyz[i * 3 + c], xyz[j * 3 + c]);
    std::reverse(w.begin(), w.end());
    const double sum = k.front() + k.back();
    std::reverse(k.begin(), k.end());
    for (double& x : k) x = sum - x;
  }
  piece.kind = 2;
  piece.order = order;
  piece.n_poles = n;
  piece.poles = arrays.emplace_back(std::move(xyz)).data();
  piece.weights = w.empty() ? nullptr : arrays.emplace_back(std::move(w)).data();
  piece.knots = arrays.emplace_back(std::move(k)).data();
  return true;
}

// The piece of the edge's span, from its start (forward) or its end.
bool piece_of(int edge, const Span& s, bool forward, bool all_bcurves, Kernel_pipe_piece& piece,
              std::deque<std::vector<double>>& arrays, std::string& why) {
  const V3& a = forward ? s.start : s.end;
  const V3& b = forward ? s.end : s.start;
  for (int c = 0; c < 3; ++c) piece.start[c] = a[c], piece.end[c] = b[c];
  if (all_bcurves || (s.kind != KERNEL_CURVE_LINE && s.kind != KERNEL_CURVE_CIRCLE)) {
    if (!bcurve_piece(edge, a, b, piece, arrays)) {
      why = "the kernel cannot give an edge's curve as a B-curve";
      return false;
    }
  } else if (s.kind == KERNEL_CURVE_CIRCLE) {
    int kind = 0, ifail = 0;
    double centre[3], axis[3], reference[3], radius = 0, unused = 0;
    OUTCUR(&s.curve, &kind, centre, axis, reference, &radius, &unused, &ifail);
    if (ifail != 0) {
      why = "the kernel cannot give a circle's data";
      return false;
    }
    piece.kind = 1;
    // Anticlockwise about the axis along the curve; the other way back.
    for (int c = 0; c < 3; ++c) piece.centre[c] = centre[c], piece.normal[c] = forward ? axis[c] : -axis[c];
  }
  return true;
}

// The edges of a profile as closed chains, one per loop, each from its
// first unused edge; false with the reason when an edge's curve cannot be
// given or a chain does not close.
bool profile_loops(int body, std::vector<std::vector<Kernel_pipe_piece>>& loops,
                   std::deque<std::vector<double>>& arrays, std::string& why) {
  std::vector<int> edges;
  if (!caa_kernel_constituents(body, KERNEL_CLASS_EDGE, edges) || edges.empty()) {
    why = "it has no edges";
    return false;
  }
  std::vector<Span> spans(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (!span_of(edges[i], spans[i])) {
      why = "the kernel cannot give an edge's curve";
      return false;
    }
  std::vector<bool> used(spans.size(), false);
  for (std::size_t first = 0; first < spans.size(); ++first) {
    if (used[first]) continue;
    std::vector<Kernel_pipe_piece> loop;
    std::size_t at = first;
    bool forward = true;
    for (;;) {
      used[at] = true;
      Kernel_pipe_piece piece{};
      if (!piece_of(edges[at], spans[at], forward, false, piece, arrays, why)) return false;
      loop.push_back(piece);
      const V3 b{piece.end[0], piece.end[1], piece.end[2]};
      const V3 start{loop.front().start[0], loop.front().start[1], loop.front().start[2]};
      if (gap(b, start) <= meet_tolerance) break;
      bool found = false;
      for (std::size_t j = 0; j < spans.size() && !found; ++j) {
        if (used[j]) continue;
        if (gap(b, spans[j].start) <= meet_tolerance) at = j, forward = true, found = true;
        else if (gap(b, spans[j].end) <= meet_tolerance) at = j, forward = false, found = true;
      }
      if (!found) {
        why = "a loop of its edges does not close";
        return false;
      }
    }
    loops.push_back(std::move(loop));
  }
  return true;
}

// The size of a loop: the diagonal of the box of its pieces' ends.
double loop_size(const std::vector<Kernel_pipe_piece>& loop) {
  V3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
  for (const Kernel_pipe_piece& p : loop)
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min({low[c], p.start[c], p.end[c]});
      high[c] = std::max({high[c], p.start[c], p.end[c]});
      if (p.kind == 1) {
        // A circle's piece reaches out as far as its radius about its centre.
        const double r = gap(V3{p.start[0], p.start[1], p.start[2]}, V3{p.centre[0], p.centre[1], p.centre[2]});
        low[c] = std::min(low[c], p.centre[c] - r);
        high[c] = std::max(high[c], p.centre[c] + r);
      }
    }
  return gap(low, high);
}

double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 minus(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double length(const V3& a) { return std::sqrt(dot(a, a)); }

int kind_of(int entity) {
  const int max_types = 3;
  int n = 0, types[3] = {0, 0, 0}, ifail = 0;
  ENENTY(&entity, &max_types, &n, types, &ifail);
  return ifail == 0 && n == 3 ? types[2] : 0;
}

// A curve's kind and data as OUTCUR gives them (0 when it cannot).
struct Curve_data {
  int kind = 0;
  V3 a{}, b{}, c{};
  double radius = 0;
};

Curve_data curve_of(int edge) {
  Curve_data d;
  int curve = 0, ifail = 0;
  double other = 0;
  IDCOFE(&edge, &curve, &ifail);
  if (ifail == 0 && curve != 0) OUTCUR(&curve, &d.kind, d.a.data(), d.b.data(), d.c.data(), &d.radius, &other, &ifail);
  if (ifail != 0 || curve == 0) d.kind = 0;
  return d;
}

// The plane or cylinder a side face's swept surface is over the face
// (evaluated at the face's middle: the point, the unit normal du x dv and
// the unit sweep direction dv): a plane when every edge of the face is
// straight (its generator's piece a line), a cylinder when every edge is
// a line along the sweep or an arc of one circle's radius about one axis
// line along it; 0 for any other face.
int plain_surface(int face, const V3& point, const V3& normal, const V3& along) {
  std::vector<int> edges;
  if (!caa_kernel_constituents(face, KERNEL_CLASS_EDGE, edges) || edges.empty()) return 0;
  const auto on_sweep = [&along](const V3& direction) {
    return std::fabs(std::fabs(dot(direction, along)) - 1) <= 1e-9;
  };
  bool straight = true, lines_along = true;
  Curve_data circle;
  for (int edge : edges) {
    const Curve_data d = curve_of(edge);
    if (d.kind == KERNEL_CURVE_LINE) {
      lines_along = lines_along && on_sweep(d.b);
      continue;
    }
    straight = false;
    if (d.kind != KERNEL_CURVE_CIRCLE || !on_sweep(d.b)) return 0;
    if (circle.kind == 0) {
      circle = d;
    } else if (std::fabs(d.radius - circle.radius) > meet_tolerance ||
               length(cross(minus(d.a, circle.a), along)) > meet_tolerance) {
      return 0;
    }
  }
  if (!straight && !lines_along) return 0;
  int made = 0, ifail = 0;
  if (straight) {
    CRPLSU(point.data(), normal.data(), &made, &ifail);
    return ifail == 0 ? made : 0;
  }
  // The face's middle lies on the circle's cylinder.
  const V3 off = minus(point, circle.a);
  if (std::fabs(length(cross(off, along)) - circle.radius) > meet_tolerance) return 0;
  CRCYSU(circle.a.data(), circle.b.data(), &circle.radius, &made, &ifail);
  return ifail == 0 ? made : 0;
}

// The unit normal du x dv of a surface at the point (on it), or 0.
V3 normal_at(int surface, const V3& point) {
  double uv[2] = {0, 0}, p[12];
  int ifail = 0;
  ENPAPS(&surface, point.data(), uv, &ifail);
  if (ifail != 0 || PK_SURF_eval(surface, uv, 1, 1, 0, p) != 0) return {0, 0, 0};
  const V3 n = cross({p[6], p[7], p[8]}, {p[3], p[4], p[5]});
  const double l = length(n);
  return l > 0 ? V3{n[0] / l, n[1] / l, n[2] / l} : V3{0, 0, 0};
}

}  // namespace

// The side faces of a prism the kernel sweeps lie on the surfaces swept
// from their profile edges' curves: each whose edges say it is a plane or
// a circle's cylinder takes that surface in its place, facing as before,
// as the host's pads, pockets and ribs have them (a face on a swept
// surface answers no CATIA type of surface: the read of the part fits it
// to a NURBS surface).  Other faces keep their swept surfaces.  The number
// of faces changed.
int caa_plain_sides(int solid) {
  std::vector<int> faces;
  if (!caa_kernel_constituents(solid, KERNEL_CLASS_FACE, faces)) return 0;
  int changed = 0;
  for (int face : faces) {
    int surface = 0, sense = 0, ifail = 0;
    IDSOFF(&face, &surface, &sense, &ifail);
    double box[4], p[18];
    if (ifail != 0 || surface == 0 || kind_of(surface) != KERNEL_SURFACE_SWEPT || PK_FACE_find_uvbox(face, box) != 0)
      continue;
    const double uv[2] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
    if (PK_SURF_eval(surface, uv, 2, 1, 0, p) != 0) continue;
    const V3 point{p[0], p[1], p[2]}, dv{p[3], p[4], p[5]}, du{p[6], p[7], p[8]};
    const V3 n = cross(du, dv);
    if (!(length(n) > 0) || !(length(dv) > 0)) continue;
    const V3 normal{n[0] / length(n), n[1] / length(n), n[2] / length(n)};
    const V3 along{dv[0] / length(dv), dv[1] / length(dv), dv[2] / length(dv)};
    const int plain = plain_surface(face, point, normal, along);
    if (plain == 0) continue;
    const double facing = dot(normal_at(plain, point), normal);
    const int now = facing > 0.5 ? sense : facing < -0.5 ? 1 - sense : -1;
    if (now >= 0) DETGEO(&face, &ifail);
    if (now < 0 || ifail != 0) {
      caa_delete_kernel(plain);
      continue;
    }
    ATTGEO(&face, &plain, &now, &ifail);
    if (ifail != 0) {
      int gone = 0;
      ATTGEO(&face, &surface, &sense, &gone);
      caa_delete_kernel(plain);
      continue;
    }
    caa_delete_kernel(surface);
    ++changed;
  }
  return changed;
}

// The edges of a kernel body chained end to end as pieces of a pipe's
// centre line or section (lines, circular arcs, and other curves as
// B-curves whose arrays `arrays` keeps): an open chain from a free end, or
// a closed one; false with the reason for curves the kernel gives no
// B-curve of, or edges that make no one chain.
bool caa_sweep_pieces(int body, bool closed, std::vector<Kernel_pipe_piece>& pieces,
                      std::deque<std::vector<double>>& arrays, std::string& why, bool all_bcurves = false) {
  std::vector<int> edges;
  if (!caa_kernel_constituents(body, KERNEL_CLASS_EDGE, edges) || edges.empty()) {
    why = "it has no edges";
    return false;
  }
  std::vector<Span> spans(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (!span_of(edges[i], spans[i])) {
      why = "the kernel cannot give an edge's curve";
      return false;
    }
  // An open chain starts at an end that no other edge meets.
  std::size_t first = 0;
  bool forward = true;
  if (!closed)
    for (std::size_t i = 0; i < spans.size(); ++i)
      for (int e = 0; e < 2; ++e) {
        const V3& p = e == 0 ? spans[i].start : spans[i].end;
        bool shared = false;
        for (std::size_t j = 0; j < spans.size(); ++j)
          shared = shared || (j != i && (gap(p, spans[j].start) <= meet_tolerance || gap(p, spans[j].end) <= meet_tolerance));
        if (!shared) first = i, forward = e == 0;
      }
  std::vector<bool> used(spans.size(), false);
  std::size_t at = first;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    used[at] = true;
    const Span& s = spans[at];
    Kernel_pipe_piece piece{};
    if (!piece_of(edges[at], s, forward, all_bcurves, piece, arrays, why)) return false;
    const V3 b{piece.end[0], piece.end[1], piece.end[2]};
    pieces.push_back(piece);
    if (k + 1 == spans.size()) break;
    // The next edge from this one's end.
    bool found = false;
    for (std::size_t j = 0; j < spans.size() && !found; ++j) {
      if (used[j]) continue;
      if (gap(b, spans[j].start) <= meet_tolerance) at = j, forward = true, found = true;
      else if (gap(b, spans[j].end) <= meet_tolerance) at = j, forward = false, found = true;
    }
    if (!found) {
      why = "its edges make no one chain";
      return false;
    }
  }
  const V3 start{pieces.front().start[0], pieces.front().start[1], pieces.front().start[2]};
  const V3 end{pieces.back().end[0], pieces.back().end[1], pieces.back().end[2]};
  if (closed != (gap(start, end) <= meet_tolerance)) {
    why = closed ? "the profile does not close" : "the guide closes on itself";
    return false;
  }
  return true;
}

// The solid of the largest loop swept along the guide, less those of the
// other loops (the holes of a ring); 0 with the reason.
static int loops_swept(const std::vector<std::vector<Kernel_pipe_piece>>& loops, int guide, std::string& why) {
  std::vector<Kernel_pipe_piece> path;
  std::deque<std::vector<double>> arrays;
  std::string wrong;
  bool fitted = false;
  for (const auto& loop : loops)
    for (const Kernel_pipe_piece& p : loop) fitted = fitted || p.kind == 2;
  if (!caa_sweep_pieces(guide, false, path, arrays, wrong, fitted)) {
    why = "the guide cannot be followed: " + wrong;
    return 0;
  }
  std::size_t outer = 0;
  for (std::size_t i = 1; i < loops.size(); ++i)
    if (loop_size(loops[i]) > loop_size(loops[outer])) outer = i;
  const int n = static_cast<int>(path.size());
  std::vector<int> solids;
  int ifail = 0;
  for (std::size_t i = 0; i < loops.size() && ifail == 0; ++i) {
    const int m = static_cast<int>(loops[i].size());
    int body = 0;
    SWEEPC(&n, path.data(), &m, loops[i].data(), nullptr, &body, &ifail);
    if (ifail == 0) solids.push_back(body);
  }
  auto drop = [&] {
    for (int s : solids) {
      int gone = 0;
      DELENT(&s, &gone);
    }
  };
  if (ifail != 0) {
    drop();
    why = "SWEEPC refuses the sweep of a loop (" + std::to_string(ifail) + ")";
    return 0;
  }
  const int target = solids[outer];
  std::vector<int> tools;
  for (std::size_t i = 0; i < solids.size(); ++i)
    if (i != outer) tools.push_back(solids[i]);
  const int list = caa_kernel_tag_list(tools);
  int count = 0, results = 0;
  SUBBYS(&target, &list, &count, &results, &ifail);
  int gone = 0;
  DELENT(&list, &gone);
  if (ifail != 0 || count != 1) {
    if (ifail == 0) DELENT(&results, &gone);
    if (ifail != 0) drop();
    why = ifail != 0 ? "the loops' sweeps cannot be taken from the largest (" + std::to_string(ifail) + ")"
                     : "the loops' sweeps leave the largest in pieces";
    return 0;
  }
  DELENT(&results, &gone);
  return target;
}

// The solid of the profile body's closed chain swept along the guide
// body's chain, or 0 with the reason.
int caa_sweep_solid(int profile, int guide, std::string& why) {
  std::vector<Kernel_pipe_piece> section, path;
  std::deque<std::vector<double>> arrays;
  std::string wrong;
  if (!caa_sweep_pieces(profile, true, section, arrays, wrong)) {
    // A profile of several loops (a ring): the largest loop's sweep less
    // the sweeps of the others.
    std::vector<std::vector<Kernel_pipe_piece>> loops;
    std::string loop_wrong;
    if (profile_loops(profile, loops, arrays, loop_wrong) && loops.size() > 1) return loops_swept(loops, guide, why);
    why = "the profile cannot be swept: " + wrong;
    return 0;
  }
  if (!caa_sweep_pieces(guide, false, path, arrays, wrong)) {
    why = "the guide cannot be followed: " + wrong;
    return 0;
  }
  int body = 0, ifail = 0;
  if (path.size() == 1 && path[0].kind == 0) {
    // Along one straight line the profile moves without turning: its face
    // swept by the line's vector, from the line's end nearer the profile.
    V3 at{0, 0, 0};
    for (const Kernel_pipe_piece& p : section)
      for (int c = 0; c < 3; ++c) at[c] += p.start[c] / static_cast<double>(section.size());
    const V3 a{path[0].start[0], path[0].start[1], path[0].start[2]}, b{path[0].end[0], path[0].end[1], path[0].end[2]};
    const double s = gap(at, a) <= gap(at, b) ? 1 : -1;
    const double vector[3] = {s * (b[0] - a[0]), s * (b[1] - a[1]), s * (b[2] - a[2])};
    int swept = 0;
    COPYEN(&profile, &body, &ifail);
    if (ifail == 0) SWEENT(&body, vector, &swept, &ifail);
    if (ifail == 0) {
      caa_plain_sides(body);
      return body;
    }
    int gone = 0;
    DELENT(&body, &gone);
    why = "SWEENT refuses the sweep (" + std::to_string(ifail) + ")";
    return 0;
  }
  // A section of B-curves follows a guide of B-curves (the kernel's fitted
  // sweep).
  bool fitted = false;
  for (const Kernel_pipe_piece& p : section) fitted = fitted || p.kind == 2;
  if (fitted) {
    path.clear();
    if (!caa_sweep_pieces(guide, false, path, arrays, wrong, true)) {
      why = "the guide cannot be followed: " + wrong;
      return 0;
    }
  }
  const int n = static_cast<int>(path.size()), m = static_cast<int>(section.size());
  SWEEPC(&n, path.data(), &m, section.data(), nullptr, &body, &ifail);
  if (ifail != 0) {
    why = "SWEEPC refuses the sweep (" + std::to_string(ifail) + ")";
    return 0;
  }
  return body;
}
