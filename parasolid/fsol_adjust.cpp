// The point-adjustment pass of the facetted-solid massage and the driver
// that runs it between topology checks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/vectors.h"
#include "parasolid/fsol_massage.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Moves points of a facetted solid onto the planes of the facets that use them, and rebuilds or
// splits small facets that cannot keep their plane. massage_facetted_solid repeats
// adjust_fsol_points while a pass asks for another. A pass copies the record into a Massage_work
// with the same point and facet indices, flags the points lying off a plane and picks a fix by how
// many facet uses a point has. The fixes move working positions only; these are then written back,
// and the marked facets (state 4) and points (state 5) are split last, because splitting needs the
// final positions.
double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Signed, and a true length only for a unit normal, since nothing is divided by the normal's
// length.
double plane_distance(const massage_facet& f, const double p[3]) {
  const double d[3] = {p[0] - f.reference[0], p[1] - f.reference[1], p[2] - f.reference[2]};
  return dot3(d, f.normal);
}

void project_onto(const massage_facet& f, double p[3]) {
  const double d = plane_distance(f, p);
  for (int c = 0; c < 3; ++c) p[c] -= d * f.normal[c];
}

// The absolute value makes opposite normals count as parallel. tol is taken off the cosine and is
// not an angle: 0.01 allows about 8.1 degrees, 5e-5 about 0.57 degrees.
bool parallel_within(const massage_facet& a, const massage_facet& b, double tol) {
  return std::fabs(dot3(a.normal, b.normal)) > 1 - tol;
}

double squared_gap(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot3(d, d);
}

// The plane equation n . x = n . p as an augmented row.
void plane_row(const double n[3], const double p[3], double row[4]) {
  for (int c = 0; c < 3; ++c) row[c] = n[c];
  row[3] = dot3(n, p);
}

// Two-plane fix of the point on facets a and b.
int two_plane_fix(const std::vector<massage_facet>& facets, int a, int b, double position[3]) {
  const massage_facet& A = facets[static_cast<std::size_t>(a)];
  const massage_facet& B = facets[static_cast<std::size_t>(b)];
  double direction[3];
  // Parallel planes have no line in common, so the point is only dropped onto A and this counts as
  // success.
  if (cross_product_tol(A.normal, B.normal, direction, 1e-6) != 0) {
    project_onto(A, position);
    return 0;
  }
  // Rows in priority order for ties: B, A, the perpendicular plane.
  double rows[3][4];
  plane_row(B.normal, B.reference, rows[0]);
  plane_row(A.normal, A.reference, rows[1]);
  // The third plane passes through the old position at right angles to the line where A and B
  // meet, so the solution is the point of that line nearest to the old position.
  plane_row(direction, position, rows[2]);
  int order[3] = {0, 1, 2};
  int first = 0;
  // solve_banded_system exchanges no rows, so the row with the largest x coefficient is put first
  // here. The strict comparison leaves a tie with the earlier row.
  for (int r = 1; r < 3; ++r)
    if (std::fabs(rows[r][0]) > std::fabs(rows[first][0])) first = r;
  std::swap(order[0], order[first]);
  // Restores the priority order of the other two after the swap: with row 2 in front the order is
  // 2, 1, 0 and becomes 2, 0, 1.
  if (order[1] > order[2]) std::swap(order[1], order[2]);
  if (std::fabs(rows[order[2]][1]) > std::fabs(rows[order[1]][1])) std::swap(order[1], order[2]);
  double system[12];
  for (int r = 0; r < 3; ++r) std::memcpy(system + 4 * r, rows[order[r]], sizeof rows[0]);
  double solution[3];
  if (solve_banded_system(system, 3, solution) != 0) return -1;
  std::memcpy(position, solution, sizeof solution);
  return 0;
}

// The flagged-facet bookkeeping of the large-facet and general fixes: a
// three-point facet is rebuilt from its points, a four-point one marked
// for splitting.
int mark_small_facet(Massage_work& work, int f) {
  massage_facet& facet = work.facets[static_cast<std::size_t>(f)];
  // Facets of five or more points pass through unmarked with result 0: their planes are held, and
  // the points have to fit them.
  if (facet.points.size() == 3) {
    facet.state = 3;
    // The rebuild reads the working positions, so the caller must have stored the moved point
    // before it marks facets.
    if (redefine_three_point_facet(work.points, facet) != 0) {
      log_warning(own_text, "Warning - p3 in fix point facets\n");
      return -1;
    }
  } else if (facet.points.size() == 4) {
    facet.state = 4;
  }
  return 0;
}

// Lets small facets give way. When the point is off small facets only, it stays where it is and
// those are marked; when it is off a large one, it is projected onto that facet, provided this is
// the point's only large one.
int large_facet_fix(Massage_work& work, int k) {
  massage_point& point = work.points[static_cast<std::size_t>(k)];
  auto large = [&](int f) { return work.facets[static_cast<std::size_t>(f)].points.size() >= 5; };
  bool flagged_large = false;
  for (std::size_t i = 0; i < point.facets.size(); ++i)
    if (point.flags[i] && large(point.facets[i])) flagged_large = true;
  int result = 0;
  if (!flagged_large) {
    for (std::size_t i = 0; i < point.facets.size(); ++i)
      if (point.flags[i] && mark_small_facet(work, point.facets[i]) != 0) result = -1;
    return result;
  }
  int big = -1, count = 0;
  // Uses are counted, not distinct facets, so one large facet that lists the point twice gives 2
  // and the fix fails with nothing moved.
  for (int f : point.facets)
    if (large(f)) {
      big = f;
      ++count;
    }
  if (count != 1) return -1;
  project_onto(work.facets[static_cast<std::size_t>(big)], point.position);
  // All the other facets are marked, flagged or not, because the projection may have taken the
  // point off planes it was on before.
  for (int f : point.facets)
    if (f != big && mark_small_facet(work, f) != 0) result = -1;
  return result;
}

// Expects a point with exactly three facet uses.
int three_plane_fix(Massage_work& work, int k) {
  massage_point& point = work.points[static_cast<std::size_t>(k)];
  const int a = point.facets[0], b = point.facets[1], c = point.facets[2];
  const auto& F = work.facets;
  const bool apart = !parallel_within(F[static_cast<std::size_t>(a)], F[static_cast<std::size_t>(b)], 0.01) &&
                     !parallel_within(F[static_cast<std::size_t>(a)], F[static_cast<std::size_t>(c)], 0.01) &&
                     !parallel_within(F[static_cast<std::size_t>(b)], F[static_cast<std::size_t>(c)], 0.01);
  auto meet = [&] { return intersect_three_facets(work.facets, a, b, c, work.points, point.position, k); };
  // Planes more than about 8 degrees apart meet in a well-defined point, so the intersection goes
  // first. Otherwise a small tilt could throw that point far away, and giving way on small facets
  // is tried before it. In both orders the second way runs only when the first fails.
  if (apart) return meet() == 0 || large_facet_fix(work, k) == 0 ? 0 : -1;
  return large_facet_fix(work, k) == 0 || meet() == 0 ? 0 : -1;
}

std::vector<int> distinct_facets(const massage_point& point) {
  std::vector<int> out;
  for (int f : point.facets)
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  return out;
}

// Picks up to three key facets whose planes place the point, then marks the remaining small facets
// to follow it. Large facets become keys first and four-point ones fill the free places.
int general_fix(Massage_work& work, int k) {
  massage_point& point = work.points[static_cast<std::size_t>(k)];
  const auto& F = work.facets;
  auto facet = [&](int f) -> const massage_facet& { return F[static_cast<std::size_t>(f)]; };
  const std::vector<int> distinct = distinct_facets(point);
  std::vector<int> keys;
  for (int f : distinct)
    if (facet(f).points.size() >= 5) keys.push_back(f);
  if (keys.size() <= 2) {
    for (int f : distinct) {
      if (keys.size() >= 3) break;
      // Triangles are passed over here because they can be rebuilt around any position; what
      // remains are four-point facets.
      if (facet(f).points.size() < 4 || std::find(keys.begin(), keys.end(), f) != keys.end()) continue;
      bool apart = true;
      for (int key : keys)
        if (std::fabs(dot3(facet(f).normal, facet(key).normal)) > 0.99) apart = false;
      if (apart) keys.push_back(f);
    }
  }
  // Kept because the fixes overwrite the position in place, and a move that turns out too long has
  // to be undone.
  const double start[3] = {point.position[0], point.position[1], point.position[2]};
  bool placed = false;  // by an intersection, not a projection
  // Evaluated again at each call, so a key added further down is no longer among the others.
  auto others = [&] {
    std::vector<int> out;
    for (int f : distinct)
      if (std::find(keys.begin(), keys.end(), f) == keys.end()) out.push_back(f);
    return out;
  };
  // Without any key, when no facet has four points or more, none of these cases runs: the point
  // stays and its triangles are rebuilt.
  if (keys.size() == 1) {
    const massage_facet& H = facet(keys[0]);
    int best = -1;
    // Starts above any cosine of unit normals, so the first candidate is taken.
    double least = 2;
    for (int f : others()) {
      const double v = std::fabs(dot3(facet(f).normal, H.normal));
      if (v < least) {
        least = v;
        best = f;
      }
    }
    if (best < 0) return -1;
    // A facet tilted enough against H becomes the second key and control goes on into the two-key
    // case. If even the best one is within 8.1 degrees of H, a projection onto H has to do.
    if (least < 0.99)
      keys.push_back(best);
    else
      project_onto(H, point.position);
  }
  if (keys.size() == 2) {
    const massage_facet& H = facet(keys[0]);
    const massage_facet& G = facet(keys[1]);
    double direction[3];
    if (cross_product_tol(H.normal, G.normal, direction, 1e-7) != 0) {
      project_onto(H, point.position);
    } else {
      // The third plane should cut the line of H and G as squarely as possible, so the facet whose
      // normal lies closest to that line's direction is taken.
      int w = -1;
      double most = -1;
      for (int f : others()) {
        const double v = std::fabs(dot3(facet(f).normal, direction));
        if (v > most) {
          most = v;
          w = f;
        }
      }
      if (w < 0) return -1;
      // At 0.01 or less the other planes run almost along the line and would not fix a place on
      // it. A plane through the starting position across the line is used instead.
      if (most > 0.01) {
        if (intersect_three_facets(work.facets, keys[0], keys[1], w, work.points, point.position, k) != 0)
          return -1;
      } else if (intersect_planes_point(H.reference, H.normal, G.reference, G.normal, start, direction,
                                        point.position) != 0) {
        return -1;
      }
      placed = true;
    }
  } else if (keys.size() >= 3) {
    if (intersect_three_facets(work.facets, keys[0], keys[1], keys[2], work.points, point.position, k) != 0)
      return -1;
    placed = true;
  }
  // The gap is squared, so 0.01 means a move of 0.1: a move of 0.12 gives 0.0144 and is undone,
  // one of 0.05 gives 0.0025 and stands. Projections are not tested.
  if (placed && squared_gap(start, point.position) >= 0.01) {
    std::memcpy(point.position, start, sizeof start);
    return -1;
  }
  int result = 0;
  for (int f : others())
    if (mark_small_facet(work, f) != 0) result = -1;
  return result;
}

// -1 failure, 0 placed, 5 left for the point split.
int distinct_plane_fix(Massage_work& work, int k) {
  massage_point& point = work.points[static_cast<std::size_t>(k)];
  // Holds one facet for each distinct plane, in order of use, so its first entry is always the
  // point's first facet.
  std::vector<int> kept;
  for (int f : point.facets) {
    bool apart = true;
    for (int g : kept)
      if (parallel_within(work.facets[static_cast<std::size_t>(f)], work.facets[static_cast<std::size_t>(g)], 5e-5))
        apart = false;
    if (apart) kept.push_back(f);
  }
  if (kept.size() <= 1) return -1;
  // Four or more planes need not share a point, so the position is left alone and state 5 hands
  // the point to split_multi_plane_point.
  if (kept.size() >= 4) {
    point.state = 5;
    return 5;
  }
  // With two planes kept, the third facet must be one not kept already. For facets 7, 9, 4 with 9
  // parallel to 7, the kept ones are 7 and 4 and the third is 9; intersect_three_facets can deal
  // with that parallel pair.
  int third = kept.size() == 3 ? kept[2] : point.facets[1];
  if (kept.size() == 2 && point.facets[1] == kept[1]) third = point.facets[2];
  return intersect_three_facets(work.facets, kept[0], kept[1], third, work.points, point.position, k);
}

// True when the point's move reaches most of the way to a loop neighbour
// it moves towards: it then takes that neighbour's position.
bool pull_onto_neighbour(const FCETSOL& solid, Massage_work& work, int p) {
  massage_point& point = work.points[static_cast<std::size_t>(p)];
  const double* old = solid.points[p];
  const double move[3] = {point.position[0] - old[0], point.position[1] - old[1], point.position[2] - old[2]};
  const double d2 = dot3(move, move);
  if (d2 == 0) return false;
  for (int f : point.facets) {
    int before = 0, after = 0;
    int place = 0;
    // A point for which no corner is found gives true without being moved, so the pass is treated
    // as one to repeat.
    if (!facet_corner(solid.facets[f], p, &before, &after, &place)) return true;
    for (int q : {before, after}) {
      const double* at = solid.points[q];
      const double to[3] = {at[0] - old[0], at[1] - old[1], at[2] - old[2]};
      // Both lengths are squared, so the limit is about 0.95 of the edge: on an edge of length 1 a
      // move of 0.95 gives 0.9025 and pulls, one of 0.94 gives 0.8836 and does not.
      if (d2 > 0.9 * dot3(to, to) && dot3(move, to) > 0) {
        // Takes the neighbour's working position rather than its old one, so that the two points
        // coincide exactly.
        std::memcpy(point.position, work.points[static_cast<std::size_t>(q)].position, sizeof point.position);
        return true;
      }
    }
  }
  return false;
}

// A loop is stored as its count followed by its point indices, so the facet's loops must have room
// for four ints.
void set_loop(Facet& facet, const int* points) {
  facet.ndom = 1;
  facet.loops[0] = 3;
  for (int i = 0; i < 3; ++i) facet.loops[1 + i] = points[i];
}

}  // namespace

// Expects a facet of four points. It stays whole when its moved corners are still flat; otherwise
// it is cut along a diagonal, with f keeping one triangle and the other appended. A result of -1
// comes before anything is changed.
int split_four_point_facet(FCETSOL* solid, Massage_work& work, int f, double t) {
  massage_facet& facet = work.facets[static_cast<std::size_t>(f)];
  int p[4];
  for (int i = 0; i < 4; ++i) p[i] = facet.points[static_cast<std::size_t>(i)];
  auto pos = [&](int i) { return work.points[static_cast<std::size_t>(p[i])].position; };
  double normal[3];
  if (three_point_normal(pos(0), pos(1), pos(2), normal) == 0) {
    const double d[3] = {pos(3)[0] - pos(0)[0], pos(3)[1] - pos(0)[1], pos(3)[2] - pos(0)[2]};
    // The plane is laid through the first three corners, so only the fourth can be off it.
    if (std::fabs(dot3(d, normal)) <= 2 * t) {
      std::memcpy(facet.normal, normal, sizeof normal);
      // The record's normal is set here as well because adjust_fsol_points leaves out state 4
      // facets when it copies normals back.
      std::memcpy(solid->facets[f].normal, normal, sizeof normal);
      std::memcpy(facet.reference, pos(0), sizeof facet.reference);
      return 0;
    }
  }
  double edge[4][3];  // edge i ends at p[i]
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) edge[i][c] = pos(i)[c] - pos((i + 3) % 4)[c];
    const double length = std::sqrt(dot3(edge[i], edge[i]));
    // Too short to give a direction. The division below would blow up rounding errors.
    if (length < t) return -1;
    for (double& c : edge[i]) c /= length;
  }
  int flattest = -1;
  double best = -1;
  // Edges i and i + 1 meet at p[i], and the largest cosine marks the straightest corner. The
  // diagonal must start there, or that corner would be the tip of a sliver triangle. A tie goes to
  // corner 3, which is tried first.
  for (int i : {3, 0, 1, 2}) {
    const double v = dot3(edge[i], edge[(i + 1) % 4]);
    if (v > best) {
      best = v;
      flattest = i;
    }
  }
  if (flattest < 0) return -1;
  const bool even = flattest % 2 == 0;
  // For corner 1 the diagonal runs from p[1] to p[3], giving triangles p1 p2 p3 and p3 p0 p1. Both
  // go round in the sense of the old loop, so their normals keep facing the same side.
  const int cut[3] = {even ? p[0] : p[1], even ? p[1] : p[2], even ? p[2] : p[3]};
  const int kept[3] = {even ? p[2] : p[3], even ? p[3] : p[0], even ? p[0] : p[1]};
  const int lone = cut[1];
  massage_facet made;
  made.points.assign(cut, cut + 3);
  auto at = [&](int q) { return work.points[static_cast<std::size_t>(q)].position; };
  double kept_normal[3];
  if (three_point_normal(at(cut[0]), at(cut[1]), at(cut[2]), made.normal) != 0 ||
      three_point_normal(at(kept[0]), at(kept[1]), at(kept[2]), kept_normal) != 0)
    return -1;
  std::memcpy(made.reference, at(cut[0]), sizeof made.reference);
  const int n = solid->nfac;
  // May move the record's facet array, so a reference into it may be taken only afterwards.
  ensure_massage_room(solid, work, solid->npts, n + 1);
  Facet& record = solid->facets[n];
  record.loops = static_cast<int*>(gco_calloc(4, sizeof(int)));
  set_loop(record, cut);
  std::memcpy(record.normal, made.normal, sizeof made.normal);
  record.colour = solid->facets[f].colour;
  // The old loop held a count and four indices, so a triangle fits in the same storage.
  set_loop(solid->facets[f], kept);
  std::memcpy(solid->facets[f].normal, kept_normal, sizeof kept_normal);
  massage_facet& old = work.facets[static_cast<std::size_t>(f)];
  old.points.assign(kept, kept + 3);
  std::memcpy(old.normal, kept_normal, sizeof kept_normal);
  std::memcpy(old.reference, at(kept[0]), sizeof old.reference);
  // Comes after the last use of the references into work.facets, which growing the vector can
  // invalidate. The new facet's index is n only as long as the vector and the record hold equally
  // many facets.
  work.facets.push_back(std::move(made));
  ++solid->nfac;
  // The ends of the diagonal now belong to both triangles and gain a use of the new one, with a
  // flag to keep both lists the same length.
  for (int q : {cut[0], cut[2]}) {
    auto& point = work.points[static_cast<std::size_t>(q)];
    point.facets.push_back(n);
    point.flags.push_back(0);
  }
  // This corner is in the new triangle only, so its use of f is renamed instead of a new one being
  // added.
  for (int& g : work.points[static_cast<std::size_t>(lone)].facets)
    if (g == f) g = n;
  return 0;
}

// Makes room for at least `points` points and `facets` facets in the record
// and the working records (new facets zeroed).
void ensure_massage_room(FCETSOL* solid, Massage_work& work, int points, int facets) {
  // Room at least doubles: with room for 100, asking for 101 gives 200. The array may move, so
  // pointers into it from before the call are no longer valid.
  if (points > work.point_room) {
    const int room = std::max(points, 2 * work.point_room);
    solid->points = static_cast<Avector*>(
        gco_realloc(solid->points, static_cast<std::size_t>(room) * sizeof(Avector)));
    work.point_room = room;
  }
  if (facets > work.facet_room) {
    const int room = std::max(facets, 2 * work.facet_room);
    solid->facets =
        static_cast<Facet*>(gco_realloc(solid->facets, static_cast<std::size_t>(room) * sizeof(Facet)));
    // Only the added tail is cleared; the facets in use before it are kept.
    std::memset(static_cast<void*>(solid->facets + work.facet_room), 0,
                static_cast<std::size_t>(room - work.facet_room) * sizeof(Facet));
    work.facet_room = room;
  }
}

// Plain elimination on n rows of n + 1 values, the right side last. The rows are overwritten and
// never exchanged, so the caller must order them for usable pivots. Rows 2, 0, 4 and 1, 1, 5 give
// y = 3, then x = 2.
int solve_banded_system(double* rows, int n, double* solution) {
  const int width = n + 1;
  for (int k = 0; k < n; ++k) {
    double* pivot_row = rows + k * width;
    double scale = 0;
    for (int c = k; c < n; ++c) scale = std::max(scale, std::fabs(pivot_row[c]));
    // The pivot is judged against the largest coefficient of its own row, so the scale of an
    // equation does not matter. The solution has not been touched yet.
    if (scale == 0 || std::fabs(pivot_row[k]) < 1e-7 * scale) return -1;
    for (int r = k + 1; r < n; ++r) {
      double* row = rows + r * width;
      const double factor = row[k] / pivot_row[k];
      for (int c = k; c < width; ++c) row[c] -= factor * pivot_row[c];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    const double* row = rows + k * width;
    double v = row[n];
    for (int c = k + 1; c < n; ++c) v -= row[c] * solution[c];
    solution[k] = v / row[k];
  }
  return 0;
}

// The order p, q, r decides which way the normal faces. Coinciding or collinear points give -1 and
// leave the caller's normal as it was.
int three_point_normal(const double p[3], const double q[3], const double r[3], double normal[3]) {
  const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
  if (std::sqrt(dot3(u, u)) < 1e-8 || std::sqrt(dot3(v, v)) < 1e-8) return -1;
  double out[3];
  if (cross_product_tol(u, v, out, 1e-8) != 0) return -1;
  std::memcpy(normal, out, sizeof out);
  return 0;
}

int redefine_three_point_facet(const std::vector<massage_point>& points, massage_facet& facet) {
  if (facet.points.size() < 3) return -1;
  const double* a = points[static_cast<std::size_t>(facet.points[0])].position;
  const double* b = points[static_cast<std::size_t>(facet.points[1])].position;
  const double* c = points[static_cast<std::size_t>(facet.points[2])].position;
  double normal[3];
  // The facet is changed only once the new normal is known, so a failure keeps the old plane
  // whole.
  if (three_point_normal(a, b, c, normal) != 0) return -1;
  std::memcpy(facet.normal, normal, sizeof normal);
  std::memcpy(facet.reference, a, sizeof facet.reference);
  return 0;
}

// On entry position is the old point, which the fallbacks use to choose a place on a line; it is
// overwritten only on success. A triangle whose plane is dropped gets state 3.
int intersect_three_facets(std::vector<massage_facet>& facets, int a, int b, int c,
                           const std::vector<massage_point>& points, double position[3], int point) {
  auto F = [&](int f) -> massage_facet& { return facets[static_cast<std::size_t>(f)]; };
  double out[3];
  if (intersect_planes_point(F(a).reference, F(a).normal, F(b).reference, F(b).normal, F(c).reference,
                             F(c).normal, out) == 0) {
    std::memcpy(position, out, sizeof out);
    return 0;
  }
  const bool ab = parallel_within(F(a), F(b), 5e-5), ac = parallel_within(F(a), F(c), 5e-5),
             bc = parallel_within(F(b), F(c), 5e-5);
  // The fallback needs a parallel pair and a third plane that cuts it. Without a pair there is
  // nothing to drop, and with a parallel to both others no line is left.
  if (!(ab || ac || bc) || (ab && ac)) return -1;
  int x = b, y = c, third = a;
  if (ab) {
    x = a, y = b, third = c;
  } else if (ac) {
    x = a, y = c, third = b;
  }
  // Of the near-parallel pair only one plane is held. A triangle is the one to drop, since it can
  // be rebuilt from its points: a triangle x makes y the held one, otherwise x is.
  int l1 = x, l2 = third;
  if (F(x).points.size() == 3) {
    F(x).state = 3;
    l1 = y;
  } else if (F(y).points.size() == 3) {
    F(y).state = 3;
  }
  const massage_facet& L1 = F(l1);
  const massage_facet& L2 = F(l2);
  // Slightly tilted facets may share an edge at this point, so another common corner is looked
  // for, to keep the point in line with that edge.
  if (!parallel_within(F(x), F(y), 1e-7)) {
    for (int q : F(x).points) {
      if (q == point || std::find(F(y).points.begin(), F(y).points.end(), q) == F(y).points.end()) continue;
      const double* at = points[static_cast<std::size_t>(q)].position;
      double d[3] = {at[0] - position[0], at[1] - position[1], at[2] - position[2]};
      const double length = std::sqrt(dot3(d, d));
      double across[3];
      if (length > 1e-7) {
        for (double& v : d) v /= length;
        // This plane holds the shared edge and stands upright on x. It is used only when it is not
        // parallel to either held plane, as the three would then not meet in one point.
        if (cross_product_tol(F(x).normal, d, across, 1e-7) == 0 &&
            std::fabs(std::fabs(dot3(across, L1.normal)) - 1) > 5e-5 &&
            std::fabs(std::fabs(dot3(across, L2.normal)) - 1) > 5e-5) {
          if (intersect_planes_point(L1.reference, L1.normal, L2.reference, L2.normal, position, across,
                                     out) != 0)
            return -1;
          std::memcpy(position, out, sizeof out);
          return 0;
        }
      }
      // Only the first shared corner is tried; when it does not serve, the general way below is
      // taken.
      break;
    }
  }
  // Last resort: the point of the line of L1 and L2 that is nearest to the old position.
  double direction[3];
  if (cross_product_tol(L1.normal, L2.normal, direction, 1e-7) != 0) return -1;
  if (intersect_planes_point(L1.reference, L1.normal, L2.reference, L2.normal, position, direction, out) != 0)
    return -1;
  std::memcpy(position, out, sizeof out);
  return 0;
}

// Expects an empty work, because the lists of facet uses are appended to. A point listed twice in
// a facet gets two uses, and its flags run in step with its facets.
void build_massage_work(const FCETSOL& record, Massage_work& work) {
  const FCETSOL* solid = &record;
  work.point_room = solid->npts;
  work.facet_room = solid->nfac;
  work.points.resize(static_cast<std::size_t>(solid->npts));
  work.facets.resize(static_cast<std::size_t>(solid->nfac));
  for (int p = 0; p < solid->npts; ++p) {
    massage_point& point = work.points[static_cast<std::size_t>(p)];
    std::memcpy(point.position, solid->points[p], sizeof point.position);
    std::memset(point.constraint, 0, sizeof point.constraint);
  }
  for (int f = 0; f < solid->nfac; ++f) {
    const Facet& facet = solid->facets[f];
    massage_facet& w = work.facets[static_cast<std::size_t>(f)];
    std::memcpy(w.normal, facet.normal, sizeof w.normal);
    std::memset(w.reference, 0, sizeof w.reference);
    // Such a facet keeps no points and a zero reference.
    if (!facet.loops) continue;
    int at = 0;
    for (int l = 0; l < std::abs(facet.ndom); ++l) {
      for (int i = 1; i <= facet.loops[at]; ++i) {
        const int q = facet.loops[at + i];
        w.points.push_back(q);
        work.points[static_cast<std::size_t>(q)].facets.push_back(f);
        work.points[static_cast<std::size_t>(q)].flags.push_back(0);
      }
      // Skips the count and its indices: after a first loop of 4 points the next count is at 5.
      at += facet.loops[at] + 1;
    }
    if (!w.points.empty()) std::memcpy(w.reference, solid->points[w.points[0]], sizeof w.reference);
  }
}

// Gives 0 when done or nothing is off, 1 when a point was pulled onto a neighbour and another pass
// is due, and -1 for a failure.
int adjust_fsol_points(FCETSOL* solid) {
  const double S = run_settings.scale;
  const double t = 1e-11 * S;
  bool off = false;
  for (int f = 0; f < solid->nfac && !off; ++f) {
    const Facet& facet = solid->facets[f];
    if (!facet.loops || facet.loops[0] < 1) continue;
    const double* ref = solid->points[facet.loops[1]];
    int at = 0;
    for (int l = 0; l < std::abs(facet.ndom) && !off; ++l) {
      for (int i = 1; i <= facet.loops[at]; ++i) {
        const double* p = solid->points[facet.loops[at + i]];
        const double d[3] = {p[0] - ref[0], p[1] - ref[1], p[2] - ref[2]};
        // Twenty times looser than t: at scale 1000 a pass begins only for a point off by more
        // than 2e-7, but then treats all those off by more than 1e-8.
        if (std::fabs(dot3(d, facet.normal)) > 2e-10 * S) off = true;
      }
      at += facet.loops[at] + 1;
    }
  }
  if (!off) {
    log_write(own_text, "Facetted solid massage - no points to adjust\n");
    return 0;
  }

  Massage_work work;
  build_massage_work(*solid, work);
  const int original_points = solid->npts;
  for (int p = 0; p < solid->npts; ++p)
    if (work.points[static_cast<std::size_t>(p)].facets.empty()) log_error("Error - point usage zero - point %d\n", p);
  // Runs before the flags are set, so that the distances below are measured on its outcome. A
  // failure here only warns.
  if (process_parallel_facets(solid, work, t) != 0) log_warning(own_text, "Warning for processing of parallel facets\n");

  bool any = false;
  for (auto& point : work.points) {
    point.state = 0;
    for (std::size_t i = 0; i < point.facets.size(); ++i) {
      const bool away = std::fabs(plane_distance(work.facets[static_cast<std::size_t>(point.facets[i])],
                                                 point.position)) > t;
      point.flags[i] = away ? 1 : 0;
      if (away) point.state = 1, any = true;
    }
  }
  if (!any) {
    log_write(own_text, "Facetted solid massage - no points to adjust\n");
    return 0;
  }

  bool failed = false;
  int adjusted = 0, reserved = 0;
  for (int p = 0; p < solid->npts; ++p) {
    massage_point& point = work.points[static_cast<std::size_t>(p)];
    if (point.state != 1) continue;
    const std::size_t uses = point.facets.size();
    const char* warning = nullptr;
    // The fix depends on the number of uses: two or three planes have fixes of their own, while
    // any other number tries large_facet_fix first.
    if (uses == 2) {
      if (two_plane_fix(work.facets, point.facets[0], point.facets[1], point.position) == 0)
        ++adjusted;
      else
        warning = "Warning - n2 in fix facet points\n";
    } else if (uses == 3) {
      if (three_plane_fix(work, p) == 0)
        ++adjusted;
      else
        warning = "Warning - n3 in fix facet points\n";
    } else if (large_facet_fix(work, p) == 0) {
      ++adjusted;
    } else {
      // Up to three large planes can all be key facets of general_fix; with four or more, the
      // distinct planes are sorted out first.
      int large = 0;
      for (int f : distinct_facets(point))
        if (work.facets[static_cast<std::size_t>(f)].points.size() >= 5) ++large;
      if (large < 4) {
        if (general_fix(work, p) == 0)
          ++adjusted;
        else
          warning = "Warning - nn in fix facet points\n";
      } else {
        const int r = distinct_plane_fix(work, p);
        if (r == 5)
          reserved += static_cast<int>(uses);
        else if (r != 0)
          warning = "Warning - n5 in fix facet points\n";
      }
    }
    if (warning) {
      log_warning(own_text, warning);
      failed = true;
    }
  }

  // The record must still hold the point's old position when the pull is tested, so the copy comes
  // after it.
  bool pulled = false;
  for (int p = 0; p < solid->npts; ++p) {
    if (pull_onto_neighbour(*solid, work, p)) pulled = true;
    std::memcpy(solid->points[p], work.points[static_cast<std::size_t>(p)].position, sizeof(Avector));
  }
  // Rebuilt once more because the rebuilds made during the fixes may have used corners that moved
  // later. After a pull a triangle may have collapsed, so its failure is then tolerated.
  for (auto& facet : work.facets) {
    if (facet.points.size() != 3) continue;
    facet.state = 3;
    if (redefine_three_point_facet(work.points, facet) != 0 && !pulled) {
      log_warning(own_text, "Warning for redefinition of 3 point facet\n");
      failed = true;
    }
  }
  for (int f = 0; f < solid->nfac; ++f)
    if (work.facets[static_cast<std::size_t>(f)].state != 4)
      std::memcpy(solid->facets[f].normal, work.facets[static_cast<std::size_t>(f)].normal, sizeof(Avector));

  int splits = 0, multi = 0;
  for (const auto& facet : work.facets)
    if (facet.state == 4) ++splits;
  for (int p = 0; p < original_points; ++p)
    if (work.points[static_cast<std::size_t>(p)].state == 5) ++multi;
  if (splits + multi > 0) ensure_massage_room(solid, work, solid->npts + reserved, solid->nfac + splits + multi);
  // Splitting raises nfac, and the appended triangles need no visit.
  const int facets_before = solid->nfac;
  for (int f = 0; f < facets_before; ++f) {
    if (work.facets[static_cast<std::size_t>(f)].state != 4) continue;
    if (split_four_point_facet(solid, work, f, t) != 0 && !pulled) {
      log_warning(own_text, "Warning - n4 in fix facet points\n");
      --adjusted;
    }
  }
  for (int p = 0; p < original_points; ++p) {
    if (work.points[static_cast<std::size_t>(p)].state != 5) continue;
    if (split_multi_plane_point(solid, work, p) == 0) continue;
    log_warning(own_text, "Warning - n5 in fix facet points\n");
    failed = true;
    --adjusted;
  }
  if (adjusted > 0) log_write("Facetted solid massage - %d points adjusted\n", adjusted);
  // A pull outranks a failure, so the next pass gets a chance to put the failed points right.
  if (pulled) return 1;
  return failed ? -1 : 0;
}

// Ends early when the first topology check gives a non-zero result, which is passed on. At most
// four passes follow, each building its working data afresh from the record; a topology problem
// after a pass turns the result into -1, and 1 means the last pass still pulled points.
int massage_facetted_solid(FCETSOL* solid) {
  const double S = run_settings.scale;
  int result = check_fsol_topology(solid, 5e-8 * S);
  if (result != 0) return result;
  result = 1;
  for (int pass = 0; pass < 4 && result > 0; ++pass) {
    result = adjust_fsol_points(solid);
    if (result >= 0 && check_fsol_topology(solid, 1e-8 * S) != 0) result = -1;
  }
  return result;
}
