// Coplanar neighbour facets in the facetted-solid massage: groups of
// adjacent parallel facets get one common plane through the points
// already held, their free points go onto it, and every point records
// how far it may still move (freely, along a line, within a plane, not at
// all).  Points held off a plane they cannot reach are freed from it
// afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "math/vectors.h"
#include "parasolid/fsol_massage.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// On |cos|, 1 - 5e-5 is an angle of about 0.01 rad (cos 0.01 = 0.99995), so facets tilted by up to
// roughly 0.57 degrees count as parallel.
constexpr double pair_tolerance = 5e-5;

// Signed, positive on the side the normal points to. It is a true distance only while the facet's
// normal has unit length.
double plane_gap(const massage_facet& f, const double p[3]) {
  const double d[3] = {p[0] - f.reference[0], p[1] - f.reference[1], p[2] - f.reference[2]};
  return vector_dot(d, f.normal);
}

// The absolute value makes facets with opposite normals parallel too; align() deals with the
// reversed sign later.
bool parallel_normals(const double a[3], const double b[3], double tol) {
  return std::fabs(vector_dot(a, b)) >= 1 - tol;
}

// Thresholds compared with this are squares as well: 1e-8 stands for a distance of 1e-4.
double squared_gap(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return vector_dot(d, d);
}

// Squared distance of p from the line through a with unit direction u.
double squared_line_gap(const double a[3], const double u[3], const double p[3]) {
  const double d[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
  const double s = vector_dot(d, u);
  // For a point almost on the line, rounding can make the difference slightly negative, so it is
  // clamped at 0.
  return std::max(0.0, vector_dot(d, d) - s * s);
}

bool listed(const std::vector<int>& list, int x) { return std::find(list.begin(), list.end(), x) != list.end(); }

// o projected onto the plane through p with normal n.
void project_to_plane(double o[3], const double p[3], const double n[3]) {
  // The normal must have unit length, but its sign does not matter because it enters twice.
  const double d[3] = {o[0] - p[0], o[1] - p[1], o[2] - p[2]};
  const double s = vector_dot(d, n);
  for (int c = 0; c < 3; ++c) o[c] -= s * n[c];
}

// The state of one run over the solid. The facet and point states in the working records carry the
// progress from pair to pair: a facet in state 0 is still open, 1 has its final common plane, and
// 3 or 4 postpones it to the last loop of run(). Points lose freedom from 0 through 3 and 2 to 5
// as planes and lines claim them, so the order in which pairs are handled affects the result.
class Parallel_step {
 public:
  // d_ is the distance within which a point counts as lying on a plane; it grows with the run's
  // scale, whereas pair_tolerance is an angular measure and does not.
  Parallel_step(FCETSOL* solid, Massage_work& work, double t)
      : solid_(solid), work_(work), t_(t), scale_(run_settings.scale), d_(0.9e-9 * run_settings.scale) {}

  int run();

 private:
  // The references returned here and by point() go stale when the vectors grow, so run() fetches
  // them anew after each call that may append records.
  massage_facet& facet(int f) { return work_.facets[static_cast<std::size_t>(f)]; }
  massage_point& point(int p) { return work_.points[static_cast<std::size_t>(p)]; }
  double* at(int p) { return point(p).position; }
  bool three(int f) { return facet(f).points.size() == 3; }
  bool small(int f) { return facet(f).points.size() == 3 || facet(f).points.size() == 4; }
  // Working record and solid must hold the same normal. n may not be the facet's own array, since
  // memcpy does not allow overlap; callers pass a local copy.
  void set_normal(int f, const double n[3]) {
    std::memcpy(facet(f).normal, n, 3 * sizeof(double));
    std::memcpy(solid_->facets[f].normal, n, 3 * sizeof(double));
  }
  // One direction only: a triangle is linked from its neighbour without linking back.
  bool linked(int from, int to) { return listed(facet(from).neighbours, to); }
  int shares(int f, int g);
  // 0 means that q lies on f's plane, moved there if its state allowed it. A free point always
  // succeeds.
  int move_to(int q, int f) {
    return move_point_to_plane(solid_, work_, q, facet(f).normal, plane_gap(facet(f), at(q)), d_);
  }
  int point_class(int q, const double n[3]);
  int reanchor(int m, const std::vector<int>& shared);
  void grow_group(int i, std::vector<int>& group);
  int handle(int m, int n);
  int parallel_pair(int m, int n, int p);
  int triangle_neighbour(int m, int k, int p);
  int align(int m, int n, const std::vector<int>& shared, int p, double tol);
  int impose_line(int m, int n, const std::vector<int>& shared, double tol);
  int adjust(int m, int n, const std::vector<int>& shared, int p);
  void tie_to_line(int m, int n, int p);
  void line_state(int q, int m, const double u[3], double tol);

  FCETSOL* solid_;
  Massage_work& work_;
  double t_, scale_, d_;
};

// Counts distinct points: a point that occurs twice in f's loops is taken at its first place only.
// With f = 4 7 4 9 and g = 4 9 8 the result is 2, which grow_group() reads as a shared edge.
int Parallel_step::shares(int f, int g) {
  int count = 0;
  const std::vector<int>& fp = facet(f).points;
  for (std::size_t i = 0; i < fp.size(); ++i)
    if (std::find(fp.begin(), fp.begin() + static_cast<std::ptrdiff_t>(i), fp[i]) == fp.begin() + static_cast<std::ptrdiff_t>(i) &&
        listed(facet(g).points, fp[i]))
      ++count;
  return count;
}

// 0 free; for a held point 5 when the facet's normal leaves it no room,
// else its state.
int Parallel_step::point_class(int q, const double n[3]) {
  const massage_point& pt = point(q);
  if (pt.state == 0) return 0;
  // A line that runs almost within the plane (under about 3 degrees) cannot bring the point any
  // nearer to it, so the point counts as fixed for this plane.
  if (pt.state == 2) return std::fabs(vector_dot(pt.constraint, n)) < 0.05 ? 5 : 2;
  // Here the constraint is a plane normal: two planes within about 18 degrees of each other leave
  // too little movement towards the facet's plane.
  if (pt.state == 3) return std::fabs(vector_dot(pt.constraint, n)) > 0.95 ? 5 : 3;
  return 5;
}

// M's plane made to pass through the points shared with its neighbour.
int Parallel_step::reanchor(int m, const std::vector<int>& shared) {
  if (shared.empty()) return -1;
  // One point cannot fix a tilt, so the plane is shifted through it and keeps its normal. With
  // more shared points the plane is fitted again from the held points.
  if (shared.size() == 1) {
    std::memcpy(facet(m).reference, at(shared[0]), sizeof facet(m).reference);
    return 0;
  }
  return massage_solid_3(solid_, work_, m);
}

// Collects facet i and the parallel facets reachable from it, linking them as it goes. Contact
// along an edge is followed before contact in a single point, so a facet is normally linked
// through its firmest neighbour first. The links decide which pairs run() hands to handle().
void Parallel_step::grow_group(int i, std::vector<int>& group) {
  group.assign(1, i);
  std::vector<char> member_of(static_cast<std::size_t>(solid_->nfac), 0);
  member_of[static_cast<std::size_t>(i)] = 1;
  auto in_group = [&](int h) { return member_of[static_cast<std::size_t>(h)] != 0; };
  // A triangle is linked but does not join the group: its plane follows from its three points, so
  // it passes no common plane on. State 3 also stops other members from taking it again. The
  // return value says whether the group grew.
  auto take = [&](int member, int h) {
    facet(member).neighbours.push_back(h);
    if (three(h)) {
      facet(h).state = 3;
      return false;
    }
    facet(h).neighbours.push_back(member);
    group.push_back(h);
    member_of[static_cast<std::size_t>(h)] = 1;
    return true;
  };
  auto neighbours_of = [&](int g) {
    std::vector<int> out;
    for (int q : facet(g).points)
      for (int h : point(q).facets)
        if (h != g && !listed(out, h)) out.push_back(h);
    return out;
  };
  auto parallel = [&](int a, int b) { return parallel_normals(facet(a).normal, facet(b).normal, pair_tolerance); };
  auto free_of = [&](int g, int h) { return facet(h).state == 0 && !in_group(h) && !linked(g, h); };
  // The group grows while this loop runs, which makes it a breadth-first search; it goes by index
  // because push_back may move the storage.
  auto grow_edges = [&](std::size_t from) {
    for (std::size_t gi = from; gi < group.size(); ++gi) {
      const int g = group[gi];
      for (int h : neighbours_of(g))
        if (free_of(g, h) && shares(g, h) >= 2 && parallel(g, h)) take(g, h);
    }
  };
  grow_edges(0);
  // Second sweep: members that touch but are not linked yet get their link, and parallel facets
  // touching in one point are taken in. After each of these the edge search resumes from the new
  // member alone.
  for (std::size_t gi = 0; gi < group.size(); ++gi) {
    const int g = group[gi];
    for (int h : neighbours_of(g)) {
      if (facet(h).state == 0 && in_group(h) && !linked(g, h)) {
        facet(g).neighbours.push_back(h);
        if (!three(h) && !linked(h, g)) facet(h).neighbours.push_back(g);
      } else if (free_of(g, h) && shares(g, h) == 1 && parallel(g, h) && take(g, h)) {
        grow_edges(group.size() - 1);
      }
    }
  }
}

// Handles one link. A neighbour in state 1 is skipped, which also disposes of the back link: once
// m and n have been joined, n's link to m finds m already handled.
int Parallel_step::handle(int m, int n) {
  int p = -1;
  for (int q : facet(m).points)
    if (listed(facet(n).points, q)) {
      p = q;
      break;
    }
  if (p < 0) return 0;
  if (facet(n).state == 0) return parallel_pair(m, n, p);
  if (facet(n).state != 3 || !three(n)) return 0;
  // The triangle's points may have been moved onto m's plane, so its own plane has to be computed
  // again afterwards.
  int result = triangle_neighbour(m, n, p);
  if (redefine_three_point_facet(work_.points, facet(n)) != 0) {
    log_warning(own_text, "Warning in redefinition of 3 point facet\n");
    result = -1;
  }
  return result;
}

int Parallel_step::parallel_pair(int m, int n, int p) {
  // Tested again because parallelism does not carry along a chain: two steps of 0.01 rad each give
  // 0.02 rad, whose cosine 0.9998 is below the limit of 0.99995.
  if (!parallel_normals(facet(m).normal, facet(n).normal, pair_tolerance)) return 0;
  const std::vector<int> others = facet(n).neighbours;
  // Points that n shares with neighbours already handled are first put onto those planes and held
  // there. Otherwise they would look free below and be pulled off a plane that is already settled.
  for (int f : others) {
    if (f == m || facet(f).state != 1) continue;
    for (int q : shared_facet_points(work_, n, f, -1)) {
      if (point(q).state != 0) continue;
      if (move_to(q, f) != 0) log_warning("Warning in parallel processing for facets %d %d\n", n, f);
      point(q).state = 3;
      std::memcpy(point(q).constraint, facet(f).normal, sizeof point(q).constraint);
    }
  }
  const std::vector<int> shared = shared_facet_points(work_, m, n, p);
  // The common point p goes onto m's plane first. If it cannot, a plane already handled must stay
  // as it is and p is flagged; a plane still open is shifted or fitted to the shared points
  // instead.
  if (move_to(p, m) != 0) {
    if (facet(m).state == 1) {
      mark_over_constrained(work_, m, p);
    } else if (reanchor(m, shared) != 0) {
      if (small(m))
        facet(m).state = static_cast<int>(facet(m).points.size());
      else if (small(n))
        facet(n).state = static_cast<int>(facet(n).points.size());
      else
        mark_over_constrained(work_, m, p);
      return 0;
    }
  }
  // Measures how far n's points would leave its plane if it took m's normal. As q - p lies in n's
  // plane, its product with n's normal is near 0, so opposite normals do not inflate the value. A
  // point 2 units away and a tilt of 1e-7 give 2e-7.
  double change[3];
  for (int c = 0; c < 3; ++c) change[c] = facet(m).normal[c] - facet(n).normal[c];
  double spread = 0;
  for (int q : facet(n).points) {
    if (q == p) continue;
    const double d[3] = {at(q)[0] - at(p)[0], at(q)[1] - at(p)[1], at(q)[2] - at(p)[2]};
    spread = std::max(spread, std::fabs(vector_dot(d, change)));
  }
  // Shared points that are off a plane and have no way to reach it. Those off m's plane prevent n
  // from simply taking that plane over.
  bool held_by_m = false, held_by_n = false;
  for (int q : shared) {
    if (point(q).state == 0) continue;
    if (std::fabs(plane_gap(facet(m), at(q))) > d_ && point_class(q, facet(m).normal) == 5) held_by_m = true;
    if (std::fabs(plane_gap(facet(n), at(q))) > d_ && point_class(q, facet(n).normal) == 5) held_by_n = true;
  }
  // The order of the tests matters. A point m cannot reach forces a fitted plane for n even when
  // the tilt is tiny; a tiny tilt then wins over points held off n's plane. What remains as none
  // has a real tilt, and the two facets are joined along a line, or in a point when they share
  // just one.
  enum { none, to_align, to_adjust } way = none;
  if (held_by_m)
    way = to_adjust;
  else if (spread < 1e-6 * scale_)
    way = to_align;
  else if (held_by_n)
    way = to_adjust;

  int result = 0;
  if (shared.size() >= 2) {
    // The first two shared points span the common line, so both must be on m's plane before a way
    // is carried out. With three or more shared points they are the two farthest apart, and p need
    // not be among them.
    for (std::size_t i = 0; i < 2; ++i) {
      const int q = shared[i];
      if (q == p || move_to(q, m) == 0) continue;
      if (facet(m).state == 1) {
        mark_over_constrained(work_, m, q);
      } else if (reanchor(m, shared) != 0) {
        if (small(n))
          facet(n).state = static_cast<int>(facet(n).points.size());
        else
          mark_over_constrained(work_, m, q);
        return 0;
      }
    }
    if (way == none) {
      // In this branch spread is at least 1e-6 x scale, so there is no division by zero and the
      // tolerance is at most 0.5. It tightens as the tilt grows: a spread of 1e-5 x scale gives
      // 0.05.
      const double tol = 0.5e-6 * scale_ / spread;
      if (impose_line(m, n, shared, tol) != 0 && align(m, n, shared, p, tol) != 0) result = -1;
    }
  }
  if (way == to_align && align(m, n, shared, p, pair_tolerance) != 0) result = -1;
  if (way == to_adjust && adjust(m, n, shared, p) != 0) result = -1;
  if (shared.size() == 1 && way == none) tie_to_line(m, n, p);
  // Only a facet still in state 0 becomes 1, so a mark for rebuilding or splitting set above
  // survives. After a failure n stays open and may still be taken up through another link.
  if (facet(m).state == 0) facet(m).state = 1;
  if (facet(n).state == 0 && result == 0) facet(n).state = 1;
  return result;
}

// Lays n onto m's plane. n's normal keeps pointing to its own side, so a facet facing the other
// way stays that way.
int Parallel_step::align(int m, int n, const std::vector<int>& shared, int p, double tol) {
  double normal[3];
  std::memcpy(normal, facet(m).normal, sizeof normal);
  if (vector_dot(normal, facet(n).normal) < 0) {
    for (double& c : normal) c = -c;
    if (shared.size() > 1) log_warning(own_text, "Warning for facet normal reversal\n");
  }
  set_normal(n, normal);
  project_to_plane(facet(n).reference, facet(m).reference, facet(m).normal);
  // The first two shared points have been placed by parallel_pair(), as has p; the others follow
  // here.
  for (std::size_t i = 2; i < shared.size(); ++i)
    if (shared[i] != p && move_to(shared[i], m) != 0) return -1;
  // A free point may now move within the common plane. One already held within a parallel plane
  // keeps its state, and any other, such as one bound to a line, becomes fixed.
  for (int q : shared) {
    massage_point& pt = point(q);
    if (pt.state == 0) {
      pt.state = 3;
      std::memcpy(pt.constraint, facet(m).normal, sizeof pt.constraint);
    } else if (pt.state != 3 || !parallel_normals(pt.constraint, facet(m).normal, tol)) {
      pt.state = 5;
    }
  }
  return 0;
}

// A shared point held at most in a plane parallel to M's moves on along
// the line only; any other is fixed.
void Parallel_step::line_state(int q, int m, const double u[3], double tol) {
  // u must have unit length because it becomes the constraint. A point already bound to a line
  // ends up fixed as well, even when both lines have the same direction.
  massage_point& pt = point(q);
  if (pt.state == 0 || (pt.state == 3 && parallel_normals(pt.constraint, facet(m).normal, tol))) {
    pt.state = 2;
    std::memcpy(pt.constraint, u, sizeof pt.constraint);
  } else {
    pt.state = 5;
  }
}

// Turns n's plane about the line through the first two shared points, as on a hinge, so that it
// meets m along that line. The third point for the plane is the one that most needs to stay on it.
int Parallel_step::impose_line(int m, int n, const std::vector<int>& shared, double tol) {
  const int a = shared[0], b = shared[1];
  double u[3] = {at(b)[0] - at(a)[0], at(b)[1] - at(a)[1], at(b)[2] - at(a)[2]};
  const double length = std::sqrt(vector_dot(u, u));
  if (length < 1e-5) return -1;
  for (double& c : u) c /= length;
  int far = -1;
  double most = -1;
  for (int q : facet(n).points) {
    if (q == a || q == b) continue;
    const int state = point(q).state;
    // The weights apply to squared distances: a fixed point 1 unit from the line scores 10 and
    // beats a free one 3 units away, which scores 9.
    const double weight = state == 5 ? 10 : state != 0 ? 3 : 1;
    const double g = weight * squared_line_gap(at(a), u, at(q));
    if (g > most) {
      most = g;
      far = q;
    }
  }
  double normal[3];
  if (far < 0 || three_point_normal(at(a), at(b), at(far), normal) != 0) {
    // Without a usable third point, the double cross product takes n's old normal and removes its
    // part along the line, which gives the nearest plane containing u.
    double w[3];
    if (cross_product_tol(u, facet(n).normal, w, tol) != 0 || cross_product_tol(w, u, normal, tol) != 0) return -1;
  }
  if (vector_dot(normal, facet(n).normal) < 0)
    for (double& c : normal) c = -c;
  set_normal(n, normal);
  project_to_plane(facet(n).reference, at(a), normal);
  line_state(a, m, u, tol);
  line_state(b, m, u, tol);
  // The points beyond the first two must lie on the same line, or the facets would not meet along
  // it.
  for (std::size_t i = 2; i < shared.size(); ++i)
    if (move_point_to_line(solid_, work_, shared[i], at(a), u, d_) != 0) return -1;
  return 0;
}

// Finds a plane for n when held points stand in the way of m's plane. It tries the least change
// first: m's plane if all held and shared points lie on it, then n's own plane, and last a new
// plane through the points that can move least.
int Parallel_step::adjust(int m, int n, const std::vector<int>& shared, int p) {
  // The classes are taken against n's normal before it changes; the last loop of the method relies
  // on them.
  std::vector<int> classed, kind;
  for (int q : facet(n).points) {
    if (point(q).state == 0 || listed(shared, q) || listed(classed, q)) continue;
    classed.push_back(q);
    kind.push_back(point_class(q, facet(n).normal));
  }
  bool on_m = true, off_n = false;
  // The cast gives both list entries the same pointer type, which the braced list needs for its
  // element type to be deduced.
  for (const std::vector<int>* list : {&shared, static_cast<const std::vector<int>*>(&classed)})
    for (int q : *list) {
      if (std::fabs(plane_gap(facet(m), at(q))) > d_) on_m = false;
      if (std::fabs(plane_gap(facet(n), at(q))) > d_) off_n = true;
    }
  if (on_m) return align(m, n, shared, p, pair_tolerance);
  if (!off_n) {
    if (shared.size() > 1 && impose_line(m, n, shared, pair_tolerance) != 0) return -1;
    for (int q : classed) point(q).state = 5;
    return 0;
  }
  const int a = shared[0];
  // The farthest of the fixed points, or of all points at a tenth of the
  // weight.
  auto farthest = [&](auto measure) {
    int best = -1;
    double most = -1;
    for (std::size_t i = 0; i < classed.size(); ++i)
      if (kind[i] == 5 && classed[i] != a && measure(classed[i]) > most) {
        most = measure(classed[i]);
        best = classed[i];
      }
    for (int q : facet(n).points)
      if (q != a && 0.1 * measure(q) > most) {
        most = 0.1 * measure(q);
        best = q;
      }
    return best;
  };
  const int b = shared.size() >= 2 ? shared[1] : farthest([&](int q) { return squared_gap(at(q), at(a)); });
  if (b < 0) return -1;
  double u[3] = {at(b)[0] - at(a)[0], at(b)[1] - at(a)[1], at(b)[2] - at(a)[2]};
  const double length = std::sqrt(vector_dot(u, u));
  if (length < 1e-5) return -1;
  for (double& c : u) c /= length;
  double w[3];
  // w lies in n's plane at right angles to the line a-b, so the product with w in the next step is
  // the distance from that line.
  if (cross_product_tol(u, facet(n).normal, w, pair_tolerance) != 0) return -1;
  const int c3 = farthest([&](int q) {
    const double d[3] = {at(q)[0] - at(a)[0], at(q)[1] - at(a)[1], at(q)[2] - at(a)[2]};
    return std::fabs(vector_dot(d, w));
  });
  double normal[3];
  if (c3 < 0 || three_point_normal(at(a), at(b), at(c3), normal) != 0) return -1;
  // A change of more than about 1.8 degrees is reported, but the new plane is used all the same.
  if (std::fabs(std::fabs(vector_dot(normal, facet(n).normal)) - 1) > 5e-4)
    log_warning(own_text, "Warning - adjust2 normal change\n");
  if (vector_dot(normal, facet(n).normal) < 0)
    for (double& c : normal) c = -c;
  set_normal(n, normal);
  project_to_plane(facet(n).reference, at(a), normal);
  // The reference stands for the facet's first point. Being neither shared nor held, that point is
  // free and can follow the reference onto the new plane.
  const int first = facet(n).points.empty() ? -1 : facet(n).points[0];
  if (first >= 0 && !listed(shared, first) && !listed(classed, first))
    set_massage_point(solid_, work_, first, facet(n).reference);
  line_state(a, m, u, pair_tolerance);
  if (shared.size() >= 2) line_state(shared[1], m, u, pair_tolerance);
  for (std::size_t i = 2; i < shared.size(); ++i)
    if (move_point_to_line(solid_, work_, shared[i], at(a), u, d_) != 0) return -1;
  for (std::size_t i = 0; i < classed.size(); ++i) {
    const int q = classed[i];
    if (kind[i] == 2 || kind[i] == 3) {
      // The gap is tested again because move_point_to_plane() can refuse a point held in a plane
      // without comparing its gap with the tolerance.
      if (move_to(q, n) != 0 && std::fabs(plane_gap(facet(n), at(q))) > d_) mark_over_constrained(work_, n, q);
    } else {
      if (facet(n).points.size() < 5) facet(n).state = static_cast<int>(facet(n).points.size());
      if (std::fabs(plane_gap(facet(n), at(q))) > d_) mark_over_constrained(work_, n, q);
    }
  }
  return 0;
}

// With one common point and a real tilt, n keeps its normal and is shifted through p. The cross
// product of the two normals is the direction in which the planes meet, and p may still slide
// along it.
void Parallel_step::tie_to_line(int m, int n, int p) {
  massage_facet& nf = facet(n);
  const bool first = !nf.points.empty() && nf.points[0] == p;
  if (first)
    std::memcpy(nf.reference, at(p), sizeof nf.reference);
  else
    project_to_plane(nf.reference, at(p), nf.normal);
  double line[3];
  massage_point& pt = point(p);
  const bool free_enough =
      pt.state == 0 || (pt.state == 3 && parallel_normals(pt.constraint, facet(m).normal, pair_tolerance));
  if (cross_product_tol(facet(m).normal, nf.normal, line, pair_tolerance) == 0 && free_enough) {
    pt.state = 2;
    std::memcpy(pt.constraint, line, sizeof pt.constraint);
  } else {
    pt.state = 5;
  }
  if (!first && !nf.points.empty()) {
    const int q = nf.points[0];
    set_massage_point(solid_, work_, q, facet(n).reference);
    point(q).state = 3;
    std::memcpy(point(q).constraint, facet(n).normal, sizeof point(q).constraint);
  }
}

// Brings the triangle's shared points onto m's plane. The triangle has no plane of its own to
// defend, so points that cannot follow are charged to m.
int Parallel_step::triangle_neighbour(int m, int k, int p) {
  const std::vector<int> shared = shared_facet_points(work_, m, k, p);
  // The gaps are noted before anything moves. A point bound to a line may keep sliding only if it
  // was on m's plane from the start and its line runs within that plane; otherwise it becomes
  // fixed.
  std::vector<double> noted;
  for (int q : shared) noted.push_back(plane_gap(facet(m), at(q)));
  if (move_to(p, m) != 0) {
    if (facet(m).state == 1) {
      mark_over_constrained(work_, m, p);
    } else {
      const int r = reanchor(m, shared);
      if (r != 0)
        mark_over_constrained(work_, m, p);
      else
        facet(m).state = 1;
      return r;
    }
  }
  for (int q : shared)
    if (q != p && move_to(q, m) != 0) mark_over_constrained(work_, m, q);
  for (std::size_t i = 0; i < shared.size(); ++i) {
    massage_point& pt = point(shared[i]);
    if (pt.state == 0) {
      pt.state = 3;
      std::memcpy(pt.constraint, facet(m).normal, sizeof pt.constraint);
    } else if (pt.state == 2) {
      if (std::fabs(noted[i]) > d_ || std::fabs(vector_dot(pt.constraint, facet(m).normal)) > pair_tolerance)
        pt.state = 5;
    } else if (pt.state != 3 || !parallel_normals(pt.constraint, facet(m).normal, pair_tolerance)) {
      pt.state = 5;
    }
  }
  return 0;
}

// First settles the planes group by group, which merely marks the points and facets that do not
// fit; then frees the flagged points, and finally rebuilds triangles and splits four-point facets.
// The marks must be complete before the repair begins, because it changes the record's facets and
// points.
int Parallel_step::run() {
  int result = 0;
  std::vector<int> group;
  for (int i = 0; i < solid_->nfac; ++i) {
    if (facet(i).state != 0) continue;
    grow_group(i, group);
    // The seed's plane is fitted before its links are handled, since the neighbours are laid onto
    // it one after another.
    if (!facet(i).neighbours.empty()) result += massage_solid_3(solid_, work_, i);
    for (std::size_t gi = 0; gi < group.size(); ++gi) {
      const int m = group[gi];
      const std::vector<int> linked_facets = facet(m).neighbours;
      for (int n : linked_facets) result += handle(m, n);
    }
  }
  bool failed = false;
  int splits = 0, flags = 0;
  for (int f = 0; f < solid_->nfac; ++f)
    if (facet(f).state == 4) ++splits;
  for (int q = 0; q < solid_->npts; ++q)
    for (int flag : point(q).flags) flags += flag;
  // Each split adds at most one facet, each freeing at most one point and two facets. With 100
  // points, 60 facets, 3 splits and 2 flags, room is made for 102 points and 67 facets.
  ensure_massage_room(solid_, work_, solid_->npts + flags, solid_->nfac + splits + 2 * flags);
  // Taken before the loop so that points added by the freeing are not visited themselves.
  const int points = solid_->npts;
  for (int q = 0; q < points; ++q) {
    for (std::size_t i = 0; i < point(q).facets.size(); ++i) {
      if (point(q).flags[i] != 1) continue;
      point(q).flags[i] = 0;
      if (free_over_constrained_point(solid_, work_, q, point(q).facets[i], t_) != 0) {
        log_warning(own_text, "Warning for free of over constrained point\n");
        failed = true;
      }
      // A freeing that failed may leave an unused working record behind.
      work_.points.resize(static_cast<std::size_t>(solid_->npts));
    }
  }
  // Last, because a triangle's points may have moved since its plane was computed. nfac is read
  // again each round, so appended facets are looked at too.
  for (int f = 0; f < solid_->nfac; ++f) {
    if (facet(f).state == 3) {
      if (redefine_three_point_facet(work_.points, facet(f)) != 0) {
        report_three_point_facet(*solid_, work_, f);
        failed = true;
      }
    } else if (facet(f).state == 4) {
      if (split_four_point_facet(solid_, work_, f, t_) != 0) {
        log_warning(own_text, "Warning for definition of 4 point facet\n");
        failed = true;
      }
      facet(f).state = 3;
    }
  }
  // Without a failure in the repair the result is 0 or minus the number of failed fits and links,
  // for example -3.
  return failed ? -1 : result;
}

}  // namespace

// Positions live in the working record and in the solid under the same index, so both are written
// together.
void set_massage_point(FCETSOL* solid, Massage_work& work, int q, const double position[3]) {
  double copy[3];
  std::memcpy(copy, position, sizeof copy);  // position may be q's own
  std::memcpy(work.points[static_cast<std::size_t>(q)].position, copy, sizeof copy);
  std::memcpy(solid->points[q], copy, sizeof copy);
}

void report_three_point_facet(const FCETSOL& solid, const Massage_work& work, int f) {
  const std::vector<int>& pts = work.facets[static_cast<std::size_t>(f)].points;
  log_warning(own_text, "Warning for definition of 3 point facet\n");
  const int a = pts.size() > 0 ? pts[0] : -1, b = pts.size() > 1 ? pts[1] : -1, c = pts.size() > 2 ? pts[2] : -1;
  log_warning("massage_solid_3 facet %d, points %d %d %d\n", f, a, b, c);
  for (int q : pts)
    if (q >= 0 && q < solid.npts) {
      const double* p = work.points[static_cast<std::size_t>(q)].position;
      log_warning("   %f %f %f\n", p[0], p[1], p[2]);
    }
}

// Callers use the first two entries as the ends of the common line. With exactly two points a hint
// that is neither, such as -1, swaps them: 4 9 becomes 9 4. With three or more the hint is
// ignored.
std::vector<int> shared_facet_points(const Massage_work& work, int f1, int f2, int hint) {
  std::vector<int> out;
  const std::vector<int>& other = work.facets[static_cast<std::size_t>(f2)].points;
  for (int q : work.facets[static_cast<std::size_t>(f1)].points)
    if (listed(other, q) && !listed(out, q)) out.push_back(q);
  if (out.size() == 2) {
    if (out[0] != hint) std::swap(out[0], out[1]);
  } else if (out.size() >= 3) {
    auto pos = [&](int q) { return work.points[static_cast<std::size_t>(q)].position; };
    std::size_t bi = 0, bj = 1;
    double most = -1;
    for (std::size_t i = 0; i < out.size(); ++i)
      for (std::size_t j = i + 1; j < out.size(); ++j)
        if (squared_gap(pos(out[i]), pos(out[j])) > most) {
          most = squared_gap(pos(out[i]), pos(out[j]));
          bi = i;
          bj = j;
        }
    std::vector<int> ordered = {out[bi], out[bj]};
    for (std::size_t i = 0; i < out.size(); ++i)
      if (i != bi && i != bj) ordered.push_back(out[i]);
    out = std::move(ordered);
  }
  return out;
}

void mark_over_constrained(Massage_work& work, int f, int q) {
  massage_facet& facet = work.facets[static_cast<std::size_t>(f)];
  // Small facets are repaired as a whole, so q need not be recorded; run() acts on the state.
  if (facet.points.size() == 3 || facet.points.size() == 4) {
    facet.state = static_cast<int>(facet.points.size());
    return;
  }
  massage_point& pt = work.points[static_cast<std::size_t>(q)];
  for (std::size_t i = 0; i < pt.facets.size(); ++i)
    if (pt.facets[i] == f) {
      pt.flags[i] = 1;
      return;
    }
}

int move_point_to_plane(FCETSOL* solid, Massage_work& work, int q, const double n[3], double d, double tol) {
  massage_point& pt = work.points[static_cast<std::size_t>(q)];
  const double reach = 1e-5 * run_settings.scale;
  double to[3];
  std::memcpy(to, pt.position, sizeof to);
  if (pt.state == 0) {
    for (int c = 0; c < 3; ++c) to[c] -= d * n[c];
    set_massage_point(solid, work, q, to);
    return 0;
  }
  if (pt.state == 2) {
    // A step s along the line changes the distance by s x f, so d / f closes the gap: d = 2e-6 and
    // f = 0.5 need 4e-6. Lines almost within the plane are refused, as the step would become huge.
    const double f = vector_dot(pt.constraint, n);
    if (std::fabs(f) >= 0.001 && std::fabs(d / f) <= reach) {
      for (int c = 0; c < 3; ++c) to[c] -= d / f * pt.constraint[c];
      set_massage_point(solid, work, q, to);
      return 0;
    }
  } else if (pt.state == 3) {
    // Within its own plane the point approaches the target fastest along the part of n lying in
    // that plane, gaining sqrt(1 - e x e) per unit. With e = 0.6 that is 0.8, so d = 4e-6 takes a
    // step of 5e-6. The limit on e keeps the root away from zero.
    const double e = vector_dot(pt.constraint, n);
    if (std::fabs(e) <= 0.999995) {
      const double s = d / std::sqrt(1 - e * e);
      double across[3], direction[3];
      if (std::fabs(s) > reach || cross_product_tol(n, pt.constraint, across, tol) != 0 ||
          cross_product_tol(pt.constraint, across, direction, tol) != 0)
        return -1;
      for (int c = 0; c < 3; ++c) to[c] -= s * direction[c];
      set_massage_point(solid, work, q, to);
      return 0;
    }
  } else if (pt.state != 5) {
    return 0;
  }
  // Reached by fixed points and by those whose constraint allows no useful step; they pass if they
  // are close enough already.
  return std::fabs(d) <= tol ? 0 : -1;
}

int move_point_to_line(FCETSOL* solid, Massage_work& work, int q, const double base[3], const double u[3],
                       double tol) {
  // u need not have unit length, since the parameter is divided by u x u; a direction that is
  // almost zero is refused.
  const double uu = vector_dot(u, u);
  if (uu < tol) return -1;
  massage_point& pt = work.points[static_cast<std::size_t>(q)];
  const double off[3] = {pt.position[0] - base[0], pt.position[1] - base[1], pt.position[2] - base[2]};
  double to[3];
  auto project = [&] {
    const double s = vector_dot(off, u) / uu;
    for (int c = 0; c < 3; ++c) to[c] = base[c] + s * u[c];
    set_massage_point(solid, work, q, to);
  };
  if (pt.state == 0) {
    project();
    return 0;
  }
  if (pt.state == 2) {
    log_warning(own_text, "Warning - reconstruct needed for pvec\n");
    return -1;
  }
  if (pt.state != 3) return 0;
  // The point's plane passes through its present position, so base + s u lies in it when s x b =
  // l. With l = 0.2 and b = 0.5, s is 0.4.
  const double b = vector_dot(pt.constraint, u), l = vector_dot(pt.constraint, off);
  if (std::fabs(b) >= tol) {
    for (int c = 0; c < 3; ++c) to[c] = base[c] + l / b * u[c];
    set_massage_point(solid, work, q, to);
    pt.state = 5;
    return 0;
  }
  // The line runs parallel to the point's plane, and l is its distance from it: unless that is
  // about 0, they have no point in common.
  if (std::fabs(l) >= tol) {
    log_info(own_text, " No solution for point to line movement\n");
    return -1;
  }
  project();
  pt.state = 2;
  const double length = std::sqrt(uu);
  // The constraint is stored with unit length because the later tests against facet normals read
  // the product as a cosine.
  for (int c = 0; c < 3; ++c) pt.constraint[c] = u[c] / length;
  return 0;
}

int massage_solid_3(FCETSOL* solid, Massage_work& work, int g) {
  massage_facet& G = work.facets[static_cast<std::size_t>(g)];
  auto pos = [&](int q) { return work.points[static_cast<std::size_t>(q)].position; };
  if (G.points.size() == 3) {
    // State 3 stays set, so run() computes the plane once more when all points have settled.
    G.state = 3;
    if (redefine_three_point_facet(work.points, G) != 0) {
      report_three_point_facet(*solid, work, g);
      return -1;
    }
    return 0;
  }
  const double S = run_settings.scale;
  bool off = false;
  for (int q : G.points)
    if (std::fabs(plane_gap(G, pos(q))) > 5e-10 * S) off = true;
  if (!off) return 0;
  std::vector<int> held;  // the points classed 5, in G's order
  // Class 5 marks points that cannot come to the plane, so the plane has to go through them. The
  // limits are wider than in point_class(): a plane constraint with a product of 0.93 is fixed
  // here but still movable there.
  std::vector<int> cls(G.points.size(), 0);
  bool all_free = true;
  for (std::size_t i = 0; i < G.points.size(); ++i) {
    const massage_point& pt = work.points[static_cast<std::size_t>(G.points[i])];
    if (pt.state != 0) all_free = false;
    if (pt.state == 0) cls[i] = 0;
    else if (pt.state == 2) cls[i] = std::fabs(vector_dot(pt.constraint, G.normal)) < 0.1 ? 5 : 2;
    else if (pt.state == 3) cls[i] = std::fabs(vector_dot(pt.constraint, G.normal)) > 0.9 ? 5 : 3;
    else cls[i] = 5;
    if (cls[i] == 5 && !listed(held, G.points[i])) held.push_back(G.points[i]);
  }
  // Free points can be moved onto the present plane later, so there is no reason to change it.
  if (all_free) return 0;
  auto weight = [&](std::size_t i) { return cls[i] != 0 ? 3.0 : 1.0; };
  // The point of G farthest from the measure, weighted by its class when
  // asked.
  auto farthest = [&](auto measure, bool weighted) {
    int best = -1;
    double most = -1;
    for (std::size_t i = 0; i < G.points.size(); ++i) {
      const double v = (weighted ? weight(i) : 1.0) * measure(G.points[i]);
      if (v > most) {
        most = v;
        best = G.points[i];
      }
    }
    return best;
  };
  // a and b must be apart, as the length divides; both callers check for more than 1e-4 first. The
  // direction is captured by value because u ends with this call.
  auto line_gap = [&](int a, int b) {
    double u[3] = {pos(b)[0] - pos(a)[0], pos(b)[1] - pos(a)[1], pos(b)[2] - pos(a)[2]};
    const double length = std::sqrt(vector_dot(u, u));
    for (double& c : u) c /= length;
    return [&, a, u0 = u[0], u1 = u[1], u2 = u[2]](int q) {
      const double v[3] = {u0, u1, u2};
      return squared_line_gap(pos(a), v, pos(q));
    };
  };
  std::vector<int> chosen;
  const int first = G.points[0];
  if (held.size() < 4) {
    chosen = held;
    if (chosen.size() < 3 && !listed(chosen, first)) chosen.push_back(first);
    if (chosen.size() == 1) {
      const int a = chosen[0];
      chosen.push_back(farthest([&](int q) { return squared_gap(pos(q), pos(a)); }, true));
    }
    if (chosen.size() == 2) {
      if (squared_gap(pos(chosen[0]), pos(chosen[1])) <= 1e-8) return -1;
      chosen.push_back(farthest(line_gap(chosen[0], chosen[1]), true));
    }
    if (chosen.size() != 3) return -1;
  } else {
    // Four or more held points need not share a plane, so a wide triangle among them is taken,
    // starting from the first point if it is held.
    const int a = listed(held, first) ? first : held[0];
    int b = -1, c = -1;
    double most = -1;
    for (int q : held)
      if (squared_gap(pos(q), pos(a)) > most) {
        most = squared_gap(pos(q), pos(a));
        b = q;
      }
    if (most <= 1e-8) return -1;
    const auto gap = line_gap(a, b);
    most = -1;
    for (int q : held)
      if (gap(q) > most) {
        most = gap(q);
        c = q;
      }
    // The held points are nearly collinear, so the third point comes from the whole facet, without
    // weights.
    if (most <= 1e-8) c = farthest(gap, false);
    chosen = {a, b, c};
  }
  double normal[3];
  if (three_point_normal(pos(chosen[0]), pos(chosen[1]), pos(chosen[2]), normal) != 0) return 0;
  if (vector_dot(normal, G.normal) < 0)
    for (double& c : normal) c = -c;
  std::memcpy(G.normal, normal, sizeof normal);
  std::memcpy(solid->facets[g].normal, normal, sizeof normal);
  if (!listed(chosen, first)) {
    double to[3];
    std::memcpy(to, pos(first), sizeof to);
    project_to_plane(to, pos(chosen[0]), normal);
    set_massage_point(solid, work, first, to);
  }
  // Read after the first point may have been moved, so that reference and point agree.
  std::memcpy(G.reference, pos(first), sizeof G.reference);
  return 0;
}

// t affects just the freeing of points and the splitting of four-point facets; the grouping uses
// tolerances of its own.
int process_parallel_facets(FCETSOL* solid, Massage_work& work, double t) {
  return Parallel_step(solid, work, t).run();
}
