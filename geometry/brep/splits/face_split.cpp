/*
 * Sorts the pieces of a cut face to the two sides of an iso line and joins them into closed loops.
 * The classification and the jumps along the line share one orientation rule, that a part lies to
 * the left of its boundary, and must change together. Loop tracing follows the links in the piece
 * table, which is indexed like the use lists of the split face, and counts how often a piece is
 * taken. Loops that never meet the line are added afterwards to an already made face, chosen by
 * its winding angle about the hole.
 */
#include "geometry/brep/splits/face_split.h"

#include <algorithm>
#include <cmath>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "runtime/core/progress.h"

int classify_split_piece(const PCURVE* curve, int type, double x, double w, int* part, int* along) {
  if (curve == nullptr || curve->poles == nullptr || curve->npoints < 1) return -1;
  // Index a is the coordinate compared with the line and b the one that runs along it.
  const int a = type == 2 ? 1 : 0, b = 1 - a;
  auto c = [&](int i) { return curve->poles[i][a] + curve->origin[a]; };
  auto zone = [&](int i) { return c(i) < x - w ? 0 : (c(i) > x + w ? 2 : 1); };
  // The state remembers the side of the last pole outside the band; poles inside it change
  // nothing. For x = 0.5 and w = 0.01, poles at 0.3, 0.5, 0.4 give part 1, while 0.3, 0.5, 0.7
  // cross the line and fail with the outputs unset.
  int state = zone(0);
  for (int i = 1; i < curve->npoints; ++i) {
    const int z = zone(i);
    if (z == 0) {
      if (state == 2) return -1;
      state = 0;
    } else if (z == 2) {
      if (state == 0) return -1;
      state = 2;
    }
  }
  if (state == 1) {
    const double first = curve->poles[0][b], last = curve->poles[curve->npoints - 1][b];
    *along = 1;
    // Going up in v along u = x, the left side has smaller u, so part 1; going right in u along v
    // = x, it has larger v, so part 2. Equal end coordinates count as travel downwards.
    if (type == 2)
      *part = last > first ? 2 : 1;
    else
      *part = last > first ? 1 : 2;
  } else {
    *along = 0;
    *part = state == 0 ? 1 : 2;
  }
  return 0;
}

int find_next_boundary_curve(double t, unsigned part, const std::vector<Split_piece>& pieces, int type,
                             int* next) {
  // The sense is that of a piece running along the line: for type 1, part 1 travels towards larger
  // v and part 2 towards smaller; for type 2 it is the reverse. From t = 2 with starts at 1, 3 and
  // 5, type 1 part 1 takes 3 and part 2 takes 1.
  const double sign = (part == 1) == (type == 1) ? 1.0 : -1.0;
  double best = 1e6;
  int found = -1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Split_piece& p = pieces[i];
    if (p.part != part || p.start_link != 1) continue;
    const double d = (p.line_start - t) * sign;
    // A piece that starts exactly at t is not ahead and is passed over.
    if (d > 0 && d < best) {
      best = d;
      found = static_cast<int>(i);
    }
  }
  if (found < 0) return -1;
  *next = found;
  return 0;
}

int trace_split_loop(int start, std::vector<Split_piece>& pieces, int type, std::vector<int>& loop, int* jumps) {
  loop.clear();
  *jumps = 0;
  const int n = static_cast<int>(pieces.size());
  if (start < 0 || start >= n) {
    log_error(own_text, "Error in split face assembly - face not closed\n");
    return -1;
  }
  loop.push_back(start);
  ++pieces[static_cast<size_t>(start)].use_count;
  int current = start;
  // A loop of all n pieces returns to its start on the n-th step, so the limit also ends a chain
  // that circles without meeting the start. On failure the use counts already raised stay raised.
  for (int step = 0; step < n; ++step) {
    const Split_piece& p = pieces[static_cast<size_t>(current)];
    int next = 0;
    if (p.end_link > 0) {
      if (find_next_boundary_curve(p.line_end, p.part, pieces, type, &next) != 0) {
        log_error(own_text, "Error in split face assembly - unlinked gap in boundary\n");
        return -1;
      }
      // The jump is counted before the test for the start, so one that closes the loop is
      // included.
      ++*jumps;
    } else {
      next = -p.end_link;
    }
    if (next == start) return 0;
    if (next < 0 || next >= n) break;
    loop.push_back(next);
    ++pieces[static_cast<size_t>(next)].use_count;
    current = next;
  }
  log_error(own_text, "Error in split face assembly - face not closed\n");
  return -1;
}

int point_in_uv_polygon(int n, const double* points, const double t[2]) {
  if (n < 2 || points == nullptr) return -1;
  double umin = points[0], umax = points[0], vmin = points[1], vmax = points[1];
  for (int j = 1; j < n; ++j) {
    umin = std::min(umin, points[2 * j]);
    umax = std::max(umax, points[2 * j]);
    vmin = std::min(vmin, points[2 * j + 1]);
    vmax = std::max(vmax, points[2 * j + 1]);
  }
  const double ut = t[0], vt = t[1];
  if (ut < umin || ut > umax || vt < vmin || vt > vmax) return -1;
  // Segments are widened by this small margin in u, so that rounding at a joint does not let the
  // vertical line through the point slip between two neighbours.
  const double l = 1e-5 * (umax - umin);
  double above = vmax + 1, below = vmin - 1;
  bool above_increasing = false, below_decreasing = false;
  for (int j = 1; j < n; ++j) {
    const double u0 = points[2 * (j - 1)], v0 = points[2 * (j - 1) + 1];
    const double u1 = points[2 * j], v1 = points[2 * j + 1];
    // A segment lying on the vertical line has no single crossing: the point is either on it or
    // the segment is ignored.
    if (u0 == ut && u1 == ut) {
      if (vt >= std::min(v0, v1) && vt <= std::max(v0, v1)) return 1;
      continue;
    }
    const double widen = std::fabs(u1 - u0) > 10 * l ? l : 0;
    if (ut < std::min(u0, u1) - widen || ut > std::max(u0, u1) + widen || u0 == u1) continue;
    const double v = v1 + (ut - u1) * (v0 - v1) / (u0 - u1);
    if (v == vt) return 1;
    // Keeps the nearest crossing on each side of the point and the direction in which its segment
    // runs. At equal v the earlier segment stays.
    if (v > vt && v < above) {
      above = v;
      above_increasing = u1 > u0;
    } else if (v < vt && v > below) {
      below = v;
      below_decreasing = u1 < u0;
    }
  }
  // In a clockwise loop the nearest segment above runs right and the one below runs left. For the
  // unit square 0,0 to 0,1 to 1,1 to 1,0 and back, the point 0.5, 0.5 meets both conditions and
  // gives 0.
  return above_increasing && below_decreasing ? 0 : -1;
}

namespace {

constexpr double PI = 3.14159265358979323846;

// The winding angle of the first domain of the face about p.
double winding_sum(const FACE* f, const double p[2]) {
  if (f == nullptr || f->ndom < 1 || f->nedges[0] < 1) return 0;
  double sum = 0, previous = 0;
  bool started = false;
  for (int use = 0; use < f->nedges[0]; ++use) {
    const PCURVE* c = f->edgecurve[use];
    if (c == nullptr || c->poles == nullptr) continue;
    for (int i = 0; i < c->npoints; ++i) {
      const double a = std::atan2(c->poles[i][1] + c->origin[1] - p[1], c->poles[i][0] + c->origin[0] - p[0]);
      if (!started) {
        previous = a;
        started = true;
        continue;
      }
      // The first pole of a later curve is taken as the joint with the curve before. The previous
      // angle is kept, so a small gap goes into the next step.
      if (i == 0) continue;
      double d = a - previous;
      // Brings the step back over the cut of atan2 at pi: from 3.0 to -3.0 the difference of -6.0
      // becomes about 0.283.
      if (d > PI + 3e-6) d -= 2 * PI;
      if (d < -PI - 3e-6) d += 2 * PI;
      if (std::fabs(std::fabs(d) - PI) <= 3e-6) log_debug(own_text, "Found angle close to pi\n");
      sum += d;
      previous = a;
    }
  }
  return sum;
}

}  // namespace

int assemble_internal_domain(GCO_block_struct* block, const std::vector<int>& made,
                             const std::vector<unsigned>& made_parts, const FACE* split,
                             std::vector<Split_piece>& pieces, int start) {
  const int n = static_cast<int>(pieces.size());
  std::vector<int> loop;
  bool closed = false;
  if (split != nullptr && start >= 0 && start < n) {
    loop.push_back(start);
    pieces[static_cast<size_t>(start)].use_count = 1;
    int current = start;
    for (int step = 0; step < n; ++step) {
      const int link = pieces[static_cast<size_t>(current)].end_link;
      if (link > 0) {
        log_error(own_text, "Error tracing internal domain - split edge found\n");
        return -1;
      }
      const int next = -link;
      if (next == start) {
        closed = true;
        break;
      }
      // An unset link of -10000 gives 10000, which ends the trace here for a smaller table; the
      // loop then counts as not closed.
      if (next >= n) break;
      loop.push_back(next);
      pieces[static_cast<size_t>(next)].use_count = 1;
      current = next;
    }
  }
  const PCURVE* first = closed ? split->edgecurve[start] : nullptr;
  if (first == nullptr || first->poles == nullptr || first->npoints < 1) {
    log_error(own_text, "Error in close of internal domain for split face\n");
    return -1;
  }
  const double p[2] = {first->poles[0][0] + first->origin[0], first->poles[0][1] + first->origin[1]};
  log_debug(own_text, "In assemble_internal_domain\n");
  const unsigned part = pieces[static_cast<size_t>(start)].part;
  for (size_t k = 0; k < made.size() && k < made_parts.size(); ++k) {
    if (made_parts[k] != part) continue;
    FACE* f = brep_record<FACE>(block, made[k], GCO_FACE);
    if (f == nullptr) continue;
    const double sum = winding_sum(f, p);
    log_debug("Face %d Sum is %f \n", static_cast<int>(k), sum);
    if (std::fabs(sum) < 0.01) {
      log_debug("u0 is %f  v0 is %f \n", p[0], p[1]);
      if (progress_switches.debug != 0) print_face(f);
    }
    // The sum is near 0 or 2 pi in either direction, so pi separates the cases; a clockwise
    // boundary is passed over.
    if (sum <= PI) continue;
    // The face winds round the hole: it becomes the face's next domain.
    const int old_total = sum_counts(f->nedges, f->ndom);
    const int count = static_cast<int>(loop.size());
    FACE* g = create_face(CREATE_FACE_FULL, f->solid, f->surfid, f->ndom + 1, old_total + count, f->dirn);
    if (g == nullptr) {
      log_error(own_text, "Error - Out of Memory in Assemble Internal Domain\n");
      return -1;
    }
    for (int d = 0; d < f->ndom; ++d) g->nedges[d] = f->nedges[d];
    g->nedges[f->ndom] = count;
    for (int i = 0; i < count; ++i) {
      const int piece = loop[static_cast<size_t>(i)];
      PCURVE* source = split->edgecurve[piece];
      PCURVE* copy = source != nullptr ? copy_pcurve(&source) : nullptr;
      if (source != nullptr && copy == nullptr) {
        // The old face still owns its curves and its slot at this point, so dropping the new
        // record leaves the block unchanged.
        for (int j = 0; j < i; ++j) free_pcurve(&g->edgecurve[old_total + j]);
        free_face(&g);
        log_error(own_text, "Error - Out of Memory in Assemble Internal Domain\n");
        return -1;
      }
      g->edgecurve[old_total + i] = copy;
      g->edgeptr[old_total + i] = split->edgeptr[piece];
      g->direction[old_total + i] = split->direction[piece];
    }
    for (int i = 0; i < old_total; ++i) {
      g->edgeptr[i] = f->edgeptr[i];
      g->direction[i] = f->direction[i];
      g->edgecurve[i] = f->edgecurve[i];
      // The curves move to the new record; clearing the old entry keeps them out of the release of
      // the old face.
      f->edgecurve[i] = nullptr;
    }
    // The hole's edges must name the first made face on entry, so nothing changes when that face
    // takes the hole. Otherwise the second entry is replaced whenever the first does not match.
    if (k > 0) {
      for (int i = 0; i < count; ++i) {
        EDGE* e = brep_record<EDGE>(block, g->edgeptr[old_total + i], GCO_EDGE);
        if (e == nullptr) continue;
        if (e->faceid[0] == made[0])
          e->faceid[0] = made[k];
        else
          e->faceid[1] = made[k];
      }
    }
    free_face(&f);
    // The enlarged face keeps the slot number, so references to it by number still hold.
    block->gco_data[made[k]].entity = g;
    return 0;
  }
  log_error(own_text, "Error in locating split face external domain for internal domain\n");
  return -1;
}
