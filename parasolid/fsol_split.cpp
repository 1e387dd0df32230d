// The split of a facet point where four or more distinct planes meet: the
// point becomes a small cluster of points, one where each squeezed-out
// facet's plane meets its neighbours' planes, and the facets around it
// take the points on their side in its place.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "math/vectors.h"
#include "parasolid/fsol_massage.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Where a new point lies in a facet's loop as seen from that facet: towards the loop point before
// the split point, in the middle, or towards the loop point after it.
enum Side { on_left, on_own, on_right };

struct Corner_item {
  int entry;  // the entry whose new point goes into the loop
  Side side;
  // Counts up with each point made. On either side a later point lies nearer the middle, because
  // the outer neighbour has already retired by then.
  int order;  // when that point was made
};

// One use of the split point by a facet.
struct Corner_use {
  int facet = 0;
  int left_outer = 0, right_outer = 0;  // loop points before and after the split point
  // Indices into the vector of uses, not facet numbers. Together they form a ring that is closed
  // again each time an entry retires.
  int left = -1, right = -1;            // neighbour entries
  // These start at the positions of left_outer and right_outer, but move to a neighbour's
  // candidate when that neighbour retires. The two indices above keep the original loop points.
  double left_pos[3], right_pos[3];     // current outer positions
  double candidate[3];
  double o = 0, r = 0;  // candidate's distances to the left and right outer positions
  bool retired = false;
  // A link leads to an entry that retired earlier, so chains run back in time and end at an entry
  // with a point of its own.
  int link = -1;  // the retired entry whose new point it shares
  std::vector<Corner_item> corners;
  int point = -1;  // its own new point, once made
};

// Signed distance of p from the facet's plane, positive on the side the normal points to; it is a
// true length only for a unit normal.
double plane_gap(const massage_facet& f, const double p[3]) {
  const double d[3] = {p[0] - f.reference[0], p[1] - f.reference[1], p[2] - f.reference[2]};
  return vector_dot(d, f.normal);
}

// The new point an entry stands for, its links followed.
int resolved_point(const std::vector<Corner_use>& uses, int e) {
  // The guard bounds the walk by the number of entries, so even a closed chain of links would end.
  for (std::size_t guard = 0; uses[static_cast<std::size_t>(e)].link >= 0 && guard <= uses.size(); ++guard)
    e = uses[static_cast<std::size_t>(e)].link;
  return uses[static_cast<std::size_t>(e)].point;
}

// The innermost new point on an entry's left side, or -1.
int innermost_left(const std::vector<Corner_use>& uses, const Corner_use& u) {
  int best = -1, order = -1;
  for (const Corner_item& c : u.corners)
    if (c.side == on_left && c.order > order) {
      order = c.order;
      best = c.entry;
    }
  // Stays -1 if no left neighbour of this entry has retired; the triangle step then falls back on
  // the loop point before the split point.
  return best < 0 ? -1 : resolved_point(uses, best);
}

// The points that replace the split point in an entry's facet: its left
// side outermost first, its own point, its right side innermost first;
// repeats in a row dropped.
std::vector<int> corner_sequence(const std::vector<Corner_use>& uses, const Corner_use& u) {
  std::vector<Corner_item> items = u.corners;
  // Turns side and order into one sort key. Left orders 0 and 2, the own point and right order 1
  // give -1000000, -999998, 0 and 999999, so left points run by rising order and right points by
  // falling order.
  auto rank = [](const Corner_item& c) { return c.side == on_left ? -1000000 + c.order : c.side == on_own ? 0 : 1000000 - c.order; };
  std::stable_sort(items.begin(), items.end(),
                   [&](const Corner_item& a, const Corner_item& b) { return rank(a) < rank(b); });
  std::vector<int> out;
  for (const Corner_item& c : items) {
    const int p = resolved_point(uses, c.entry);
    // Entries linked to one point resolve to the same index and may stand side by side; kept
    // twice, they would give the loop an edge of no length.
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  return out;
}

// Neighbouring repeats have already been dropped by corner_sequence, so one found here means that
// the loop would come back to a point it has left.
bool has_repeat(const std::vector<int>& points) {
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      if (points[i] == points[j]) return true;
  return false;
}

// Replaces the loop entry at `place` of the facet by the points given.
void replace_loop_entry(Facet& facet, int place, const std::vector<int>& points) {
  // The loops array holds, for each loop, a count followed by that many points. The walk adds up
  // the total length and finds the count that belongs to the loop holding `place`.
  int length = 0;
  int loop_at = 0;
  for (int l = 0; l < std::abs(facet.ndom); ++l) {
    if (place > length && place <= length + facet.loops[length]) loop_at = length;
    length += facet.loops[length] + 1;
  }
  const int grow = static_cast<int>(points.size()) - 1;
  // The array must grow before the tail is moved up. For a length of 9, place 3 and three points,
  // grow is 2: entries 4 to 8 move to 6 to 10, the points fill 3 to 5, and a count of 4 becomes 6.
  if (grow > 0)
    facet.loops = static_cast<int*>(
        gco_realloc(facet.loops, static_cast<std::size_t>(length + grow) * sizeof(int)));
  std::memmove(facet.loops + place + 1 + grow, facet.loops + place + 1,
               static_cast<std::size_t>(length - place - 1) * sizeof(int));
  for (std::size_t i = 0; i < points.size(); ++i) facet.loops[place + static_cast<int>(i)] = points[i];
  facet.loops[loop_at] += grow;
}

// A new working point and record point at the position given.
int append_point(FCETSOL* solid, Massage_work& work, const double position[3], std::size_t room) {
  const int a = solid->npts;
  ensure_massage_room(solid, work, a + 1, solid->nfac);
  if (work.points.size() <= static_cast<std::size_t>(a)) work.points.resize(static_cast<std::size_t>(a) + 1);
  // The reference is taken only after the resize, which may move the whole vector.
  massage_point& made = work.points[static_cast<std::size_t>(a)];
  made = massage_point{};
  std::memcpy(made.position, position, sizeof made.position);
  std::memset(made.constraint, 0, sizeof made.constraint);
  made.facets.reserve(room);
  made.flags.reserve(room);
  std::memcpy(solid->points[a], position, sizeof(Avector));
  solid->npts = a + 1;
  return a;
}

}  // namespace

// Returns 0 once the facets are rewritten and -1 when the split is given up. The uses form a ring
// around v; entries retire from it until three are left, and only then are points made and loops
// changed.
int split_multi_plane_point(FCETSOL* solid, Massage_work& work, int v) {
  const double S = run_settings.scale;
  // All tolerances grow with the model scale: how far a new point may lie from v, when two points
  // count as one, how well a projected point must fit its neighbours' planes, and the play allowed
  // when distances are compared.
  const double reach = 1e-4 * S, merge = 1e-8 * S, plane_check = 1e-9 * S, slack = 1e-10 * S;
  if (v < 0 || v >= solid->npts) return -1;
  const std::vector<int> facet_list = work.points[static_cast<std::size_t>(v)].facets;
  const int m = static_cast<int>(facet_list.size());
  double start[3];
  std::memcpy(start, work.points[static_cast<std::size_t>(v)].position, sizeof start);

  // 1. Each use's outer points and its neighbours across the edges from v.
  std::vector<Corner_use> uses(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    Corner_use& u = uses[static_cast<std::size_t>(i)];
    u.facet = facet_list[static_cast<std::size_t>(i)];
    int place = 0;
    if (!facet_corner(solid->facets[u.facet], v, &u.left_outer, &u.right_outer, &place)) {
      log_warning(own_text, "Warning in facet ordering definition\n");
      return -1;
    }
    std::memcpy(u.left_pos, work.points[static_cast<std::size_t>(u.left_outer)].position, sizeof u.left_pos);
    std::memcpy(u.right_pos, work.points[static_cast<std::size_t>(u.right_outer)].position, sizeof u.right_pos);
  }
  for (int i = 0; i < m; ++i) {
    Corner_use& u = uses[static_cast<std::size_t>(i)];
    for (int j = 0; j < m; ++j)
      if (uses[static_cast<std::size_t>(j)].right_outer == u.left_outer) {
        u.left = j;
        uses[static_cast<std::size_t>(j)].right = i;
        break;
      }
  }
  // Both neighbours are used as indices from here on, so an edge at v with no facet across it ends
  // the split before anything has been changed.
  for (const Corner_use& u : uses)
    if (u.left < 0 || u.right < 0) {
      log_warning(own_text, "Warning in facet ordering definition\n");
      return -1;
    }

  // 2. The squeezed-out facets retire one at a time.
  auto at = [&](int e) -> Corner_use& { return uses[static_cast<std::size_t>(e)]; };
  int active = m, made = 0;
  // Three planes in general meet in one point, so retiring stops at three entries. An iteration
  // retires one entry or breaks off, so m iterations are enough.
  for (int iteration = 0; iteration < m && active > 3; ++iteration) {
    for (Corner_use& u : uses) {
      if (u.retired) continue;
      const massage_facet& own = work.facets[static_cast<std::size_t>(u.facet)];
      std::memcpy(u.candidate, start, sizeof start);
      if (intersect_three_facets(work.facets, u.facet, at(u.left).facet, at(u.right).facet, work.points,
                                 u.candidate, v) != 0 ||
          point_distance(u.candidate, start) > reach) {
        // With no usable intersection near v, v is dropped square onto the facet's own plane: a
        // gap of 0.002 along the normal (0, 0, 1) lowers z by 0.002. A misfit with a neighbour's
        // plane is only logged.
        const double d = plane_gap(own, start);
        for (int c = 0; c < 3; ++c) u.candidate[c] = start[c] - d * own.normal[c];
        if (std::fabs(plane_gap(work.facets[static_cast<std::size_t>(at(u.left).facet)], u.candidate)) > plane_check ||
            std::fabs(plane_gap(work.facets[static_cast<std::size_t>(at(u.right).facet)], u.candidate)) > plane_check)
          log_warning(own_text, "Warning for 3 parallel facet intersection point\n");
      }
    }
    for (Corner_use& u : uses) {
      if (u.retired) continue;
      // A candidate that falls on a retired entry's point takes over its exact coordinates and
      // links to it, so that step 4 makes no second point there.
      for (int j = 0; j < m; ++j)
        if (at(j).retired && point_distance(u.candidate, at(j).candidate) <= merge) {
          std::memcpy(u.candidate, at(j).candidate, sizeof u.candidate);
          u.link = j;
          break;
        }
      // Both distances must be set for the whole ring before the choice below, which compares each
      // entry with its neighbours.
      u.o = point_distance(u.candidate, u.left_pos);
      u.r = point_distance(u.candidate, u.right_pos);
    }
    int chosen = -1;
    double best = 0;
    for (int i = 0; i < m; ++i) {
      const Corner_use& x = at(i);
      // On a shared edge both distances are measured from the same outer position, so the smaller
      // one marks the point farther out. An entry that is farther out on both edges is squeezed
      // out first. With 9.7 against 9.9 on the left and 4.8 against 5.0 on the right it scores
      // 0.4; the highest score wins, and the lower index on a tie.
      if (x.retired || !(x.o < at(x.left).r + slack && x.r < at(x.right).o + slack)) continue;
      const double score = (at(x.left).r - x.o) + (at(x.right).o - x.r);
      if (chosen < 0 || score > best) {
        chosen = i;
        best = score;
      }
    }
    // No entry is ahead on both edges, so one ahead on a single edge is taken: the one that misses
    // on its other edge by the least, 0.02 before 0.05.
    if (chosen < 0) {
      double least = 100000;
      for (int i = 0; i < m; ++i) {
        const Corner_use& x = at(i);
        if (x.retired) continue;
        const bool left_ok = x.o < at(x.left).r + slack, right_ok = x.r < at(x.right).o + slack;
        if (!left_ok && !right_ok) continue;
        const double margin = left_ok ? x.r - at(x.right).o : x.o - at(x.left).r;
        if (margin < least) {
          least = margin;
          chosen = i;
        }
      }
    }
    if (chosen < 0) break;  // nothing changes in a further iteration
    Corner_use& x = at(chosen);
    const int l = x.left, n = x.right;
    x.retired = true;
    --active;
    // The same point goes into three facets under one order number: in the middle of the retiring
    // facet, on the right of its left neighbour and on the left of its right neighbour.
    x.corners.push_back({chosen, on_own, made});
    at(l).corners.push_back({chosen, on_right, made});
    at(n).corners.push_back({chosen, on_left, made});
    ++made;
    // Closes the ring over the retired entry. Both neighbours now measure from its candidate, so
    // they again share one outer position.
    at(l).right = n;
    at(n).left = l;
    std::memcpy(at(l).right_pos, x.candidate, sizeof x.candidate);
    std::memcpy(at(n).left_pos, x.candidate, sizeof x.candidate);
    // The remaining entries get new candidates in the next iteration, so their links no longer
    // hold. Retired entries keep theirs, since step 4 and resolved_point depend on them.
    for (Corner_use& u : uses)
      if (!u.retired) u.link = -1;
  }

  // 3. The last three share one point, or a triangle will join them.
  int last[3] = {-1, -1, -1};
  bool shared = false;
  if (active == 3) {
    int found = 0;
    for (int i = 0; i < m && found < 3; ++i)
      if (!at(i).retired) last[found++] = i;
    if (found < 3) {
      log_warning(own_text, "Warning at identification of remaining 3 fix facets\n");
      return -1;
    }
    double from[3];
    std::memcpy(from, at(last[0]).candidate, sizeof from);
    bool seeded = false;
    // The intersection starts from a point already made next to the last three: the latest one on
    // the right side of the first entry that has any, or else on its left.
    for (int e : last) {
      for (Side side : {on_right, on_left}) {
        int order = -1, entry = -1;
        for (const Corner_item& c : at(e).corners)
          if (c.side == side && c.order > order) {
            order = c.order;
            entry = c.entry;
          }
        if (entry >= 0) {
          std::memcpy(from, at(entry).candidate, sizeof from);
          seeded = true;
          break;
        }
      }
      if (seeded) break;
    }
    double common[3];
    std::memcpy(common, from, sizeof common);
    Corner_use& a = at(last[0]);
    if (intersect_three_facets(work.facets, a.facet, at(last[1]).facet, at(last[2]).facet, work.points, common,
                               v) == 0 &&
        point_distance(common, from) <= reach) {
      shared = true;
      std::memcpy(a.candidate, common, sizeof common);
      a.link = -1;
      for (int j = 0; j < m; ++j)
        if (at(j).retired && point_distance(common, at(j).candidate) <= merge) {
          std::memcpy(a.candidate, at(j).candidate, sizeof a.candidate);
          a.link = j;
          break;
        }
      // None of the three has retired, so none has a point in its middle yet. All three name
      // last[0], the entry that holds the shared point or the link to it.
      for (int e : last) at(e).corners.push_back({last[0], on_own, made});
      ++made;
    }
  }

  // 4. The new points: the first takes the split point's index.
  bool reused = false;
  for (int i = 0; i < m; ++i) {
    Corner_use& u = at(i);
    // Linked entries get no point of their own. With five facets, no links and a shared point, two
    // retired entries and last[0] need one each: v is used again and two points are appended.
    const bool needs = (u.retired && u.link < 0) || (shared && i == last[0] && u.link < 0);
    if (!needs) continue;
    if (!reused) {
      std::memcpy(work.points[static_cast<std::size_t>(v)].position, u.candidate, sizeof u.candidate);
      std::memcpy(solid->points[v], u.candidate, sizeof(Avector));
      u.point = v;
      reused = true;
    } else {
      u.point = append_point(solid, work, u.candidate, static_cast<std::size_t>(m));
    }
  }

  // 5. Every sequence is checked before any facet is rewritten.
  std::vector<std::vector<int>> sequences(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    std::vector<int>& seq = sequences[static_cast<std::size_t>(i)];
    seq = corner_sequence(uses, at(i));
    if (has_repeat(seq)) {
      log_warning(own_text, "Warning at facet reconstruction - loop defined\n");
      return -1;
    }
    if (seq.empty()) {
      log_warning(own_text, "Warning for facet reconstruction - no points defined\n");
      return -1;
    }
    // A negative index means that the entry, or the one its links lead to, was given no point in
    // step 4.
    for (int p : seq)
      if (p < 0 || p >= solid->npts) {
        log_warning(own_text, "Warning for type 5 solution\n");
        return -1;
      }
  }
  for (int i = 0; i < m; ++i) {
    const Corner_use& u = at(i);
    const std::vector<int>& seq = sequences[static_cast<std::size_t>(i)];
    int before = 0, after = 0, place = 0;
    if (!facet_corner(solid->facets[u.facet], v, &before, &after, &place)) {
      log_warning(own_text, "Warning for facet reconstruction - point not found\n");
      return -1;
    }
    replace_loop_entry(solid->facets[u.facet], place, seq);
    std::vector<int>& list = work.facets[static_cast<std::size_t>(u.facet)].points;
    auto it = std::find(list.begin(), list.end(), v);
    if (it != list.end()) {
      // erase returns the place after the removed point, so the new points go in where v stood and
      // the list keeps its order.
      const auto where = list.erase(it);
      list.insert(where, seq.begin(), seq.end());
    }
    // v is left out because its list still names all the old facets; it is built afresh below from
    // the sequences that kept v.
    for (int p : seq)
      if (p != v) {
        work.points[static_cast<std::size_t>(p)].facets.push_back(u.facet);
        work.points[static_cast<std::size_t>(p)].flags.push_back(0);
      }
  }
  massage_point& split = work.points[static_cast<std::size_t>(v)];
  split.facets.clear();
  split.flags.clear();
  for (int i = 0; i < m; ++i) {
    const std::vector<int>& seq = sequences[static_cast<std::size_t>(i)];
    if (std::find(seq.begin(), seq.end(), v) != seq.end()) {
      split.facets.push_back(at(i).facet);
      split.flags.push_back(0);
    }
  }

  // 6. A triangle between the last three when they share no point; its
  // loop runs against theirs around the gap.
  if (active == 3 && !shared) {
    int corner[3];
    for (int k = 0; k < 3; ++k) {
      // The corner on the edge between this entry and its left neighbour: the innermost new point
      // there, or the old outer point if none was made on that side.
      const int p = innermost_left(uses, at(last[k]));
      corner[k] = p >= 0 ? p : at(last[k]).left_outer;
    }
    // The last three are held in index order, which need not be ring order. If last[1] is to the
    // right of last[0], that facet runs from corner 0 to corner 1, so the triangle must run from
    // corner 1 to corner 0; otherwise the corners are taken as they stand.
    const bool ahead = at(last[0]).right == last[1];
    const int loop[3] = {ahead ? corner[1] : corner[0], ahead ? corner[0] : corner[1], corner[2]};
    // Read before the triangle is added, while the facet count is still the index the triangle
    // will take; its corners are then registered under that number.
    const int f = solid->nfac;
    if (add_massage_triangle(solid, work, loop[0], loop[1], loop[2], solid->facets[at(last[0]).facet].colour,
                             work.points[static_cast<std::size_t>(loop[0])].position, 0) != 0)
      return -1;
    for (int q : loop) {
      work.points[static_cast<std::size_t>(q)].facets.push_back(f);
      work.points[static_cast<std::size_t>(q)].flags.push_back(0);
    }
  }
  return 0;
}
