// The loops of one face on closed and collapsed surfaces.
#include "geometry/brep/topology/face_loops.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/cell_sorting.h"
#include "geometry/brep/splits/closed_face_edge_splits.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/face_orientation.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/topology/vertex_loops.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"

namespace {

// A face without a count array or without domains has 0 uses, so the loops over uses that are
// bounded by this total do not run for it.
int total_uses(const FACE* f) { return f->nedges && f->ndom > 0 ? sum_counts(f->nedges, f->ndom) : 0; }

// A side value holds two bits: 1 is the low end of the parameter range, 2 the high end and 3 both.
// The boxes used with it are ordered umin, vmin, umax, vmax, so coordinate c runs from box[c] to
// box[c + 2].
bool low_bit(int side) { return side == 1 || side == 3; }
bool high_bit(int side) { return side == 2 || side == 3; }

// The first use of each domain.
int domain_start(const FACE* f, int domain) {
  int first = 0;
  for (int d = 0; d < domain; ++d) first += f->nedges[d];
  return first;
}

// The area sum of a domain: its curves' signed areas and the joints between
// one curve's end and the next one's start.
double domain_area(const FACE* f, int first, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    PCURVE* c = f->edgecurve[first + i];
    // The predecessor wraps round, so the first curve is joined to the last; in a domain of one
    // curve the joint runs from its own end to its own start.
    const PCURVE* p = f->edgecurve[first + (i + n - 1) % n];
    double a = 0;
    if (c && profile_signed_area(c, &a) == 0) sum += a;
    double s[2], e[2];
    // The joint counts as a straight segment from e to s, with twice the area between it and the u
    // axis. A joint from (1, 1) to (0, 1) adds (1 + 1) * (0 - 1) = -2. The callers take a negative
    // sum as the mark of the outer loop.
    if (uv_curve_end(c, false, s) && uv_curve_end(p, true, e)) sum += (s[1] + e[1]) * (s[0] - e[0]);
  }
  return sum;
}

// Moves domain `domain` of the face in front of the others.
void move_domain_to_front(FACE* f, int domain) {
  // Domain 0 is already in place, and an index outside the face, such as the -1 of a search that
  // found nothing, leaves the face as it is.
  if (domain <= 0 || domain >= f->ndom) return;
  const int total = total_uses(f);
  const int first = domain_start(f, domain), n = f->nedges[domain];
  // The new order of the old use indices: the chosen domain first, then the rest in their old
  // sequence. With counts 2, 3, 1 and domain 1 it is 2, 3, 4, 0, 1, 5.
  std::vector<int> order;
  order.reserve(static_cast<size_t>(total));
  for (int k = first; k < first + n; ++k) order.push_back(k);
  for (int k = 0; k < total; ++k)
    if (k < first || k >= first + n) order.push_back(k);
  // The uses are gathered into copies before being written back, because writing in place would
  // overwrite entries still to be read.
  std::vector<int> ptr(order.size()), dir(order.size());
  std::vector<PCURVE*> crv(order.size(), nullptr);
  for (size_t j = 0; j < order.size(); ++j) {
    ptr[j] = f->edgeptr[order[j]];
    dir[j] = f->direction[order[j]];
    if (f->edgecurve) crv[j] = f->edgecurve[order[j]];
  }
  for (size_t j = 0; j < order.size(); ++j) {
    f->edgeptr[j] = ptr[j];
    f->direction[j] = dir[j];
    if (f->edgecurve) f->edgecurve[j] = crv[j];
  }
  // The counts in front of the chosen domain move up one place, from the back so that none is
  // lost: 2, 3, 1 becomes 3, 2, 1. This must follow the moves above, which rely on the old counts.
  for (int d = domain; d > 0; --d) f->nedges[d] = f->nedges[d - 1];
  f->nedges[0] = n;
}

// Puts an empty domain in front of the others; false when memory runs out.
bool insert_empty_domain(FACE* f) {
  // The loop below fills the entries from 1 on, so the 0 of the new front domain comes from the
  // zeroed allocation. The arrays of uses stay as they are, since an empty domain owns no entry in
  // them. When room cannot be had the face is unchanged.
  int* nedges = static_cast<int*>(gco_calloc(static_cast<size_t>(f->ndom + 1), sizeof(int)));
  if (!nedges) return false;
  for (int d = 0; d < f->ndom; ++d) nedges[d + 1] = f->nedges[d];
  gco_free(f->nedges);
  f->nedges = nedges;
  ++f->ndom;
  return true;
}

// Moves every pole of the curve by `delta` in coordinate c (0 u, 1 v).
void shift_curve(PCURVE* curve, int c, double delta) {
  if (!curve || !curve->poles) return;
  for (int p = 0; p < curve->npoints; ++p) curve->poles[p][c] += delta;
}

// A face turned over: its sense, every use's sense and (u, v) curve, and the
// order of the uses of each domain.
void turn_face(FACE* f) {
  if (!f) return;
  // The sense is flipped even when the face has no loops to turn. process_face_vertex_loops calls
  // this once before its work and once after, so the two calls must stay paired on every way out.
  f->dirn = -f->dirn;
  if (!f->nedges || !f->edgeptr || !f->direction) return;
  const int total = total_uses(f);
  for (int i = 0; i < total; ++i) {
    f->direction[i] = -f->direction[i];
    if (f->edgecurve && f->edgecurve[i]) reverse_pcurve(&f->edgecurve[i]);
  }
  // The step adds the count of the domain just done before d moves on; the other way round, first
  // would be advanced by the wrong count. Uses are swapped within their own domain, so the domains
  // keep their places.
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
    for (int i = first, j = first + f->nedges[d] - 1; i < j; ++i, --j) {
      std::swap(f->edgeptr[i], f->edgeptr[j]);
      std::swap(f->direction[i], f->direction[j]);
      if (f->edgecurve) std::swap(f->edgecurve[i], f->edgecurve[j]);
    }
  }
}

// Frees the curves of the uses but not the array that holds them.
void free_face_curves(FACE* f) {
  const int total = total_uses(f);
  for (int i = 0; f->edgecurve && i < total; ++i)
    if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
}

// The first use stands for the whole face: a curve there is taken to mean that the curve list has
// been made. A face without uses has nothing missing.
bool first_curve_missing(const FACE* f) {
  return total_uses(f) > 0 && (!f->edgecurve || !f->edgecurve[0]);
}

}  // namespace

int select_outer_loop(FACE* f, const double box[4]) {
  (void)box;
  if (!f || f->ndom <= 1 || !f->nedges) return 0;
  int chosen = -1;
  // A domain whose first use has a negative edge pointer, as a vertex loop has, is preferred to
  // any area, and the first such domain wins.
  for (int d = 0, first = 0; d < f->ndom && chosen < 0; first += f->nedges[d], ++d)
    if (f->nedges[d] > 0 && f->edgeptr[first] < 0) chosen = d;
  if (chosen < 0 && f->edgecurve) {
    // The search starts from 0, so only a negative sum can be chosen: sums of -1.5, -8 and 2 pick
    // the second domain. With no negative sum the order stays as it is.
    double least = 0;
    for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
      if (f->nedges[d] < 1) continue;
      const double a = domain_area(f, first, f->nedges[d]);
      if (a < least) {
        least = a;
        chosen = d;
      }
    }
  }
  if (chosen > 0) move_domain_to_front(f, chosen);
  return 0;
}

int select_outer_loop_closed(FACE* f, int closed_u, int closed_v, int degen_u, int degen_v, const double box[4],
                             int* needs_split) {
  // The answer is set to 1 first, so a face without loops also leaves with a split asked for.
  if (needs_split) *needs_split = 1;
  if (!f || !f->nedges) return 0;
  const double su = box[2] - box[0], sv = box[3] - box[1];
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The range of the curve ends starts inside out, so the test lo[0] <= hi[0] further down holds
  // only once a point has been recorded. The search stops at the domain it chooses, so later
  // domains do not enter the range.
  double lo[2] = {inf, inf}, hi[2] = {-inf, -inf};
  auto record = [&](const double p[2]) {
    for (int c = 0; c < 2; ++c) {
      lo[c] = std::min(lo[c], p[c]);
      hi[c] = std::max(hi[c], p[c]);
    }
  };
  int chosen = -1;
  bool by_area = false;
  for (int d = 0, first = 0; d < f->ndom && chosen < 0; first += f->nedges[d], ++d) {
    const int n = f->nedges[d];
    if (n < 1) continue;
    if (f->edgeptr[first] < 0) {
      chosen = d;
      break;
    }
    if (!f->edgecurve) continue;
    double area = 0;
    bool crosses = false;
    for (int i = 0; i < n && !crosses; ++i) {
      PCURVE* c = f->edgecurve[first + i];
      const PCURVE* p = f->edgecurve[first + (i + n - 1) % n];
      double s[2], e[2];
      if (!uv_curve_end(c, false, s) || !uv_curve_end(p, true, e)) continue;
      record(s);
      record(e);
      // Neighbouring curves should meet, so a jump of more than a tenth of the period means that
      // the loop crosses the seam. With a period of 1, an end at 0.98 followed by a start at 0.02
      // jumps by 0.96. Such a domain is chosen at once, whatever its area.
      if ((closed_u == 1 && std::fabs(s[0] - e[0]) > 0.1 * su) || (closed_v == 1 && std::fabs(s[1] - e[1]) > 0.1 * sv)) {
        crosses = true;
        break;
      }
      double a = 0;
      if (profile_signed_area(c, &a) == 0) area += a;
      area += (s[1] + e[1]) * (s[0] - e[0]);
    }
    if (crosses) {
      chosen = d;
    } else if (area < 0) {
      // Unlike select_outer_loop, this takes the first negative sum, not the least one.
      chosen = d;
      by_area = true;
    }
  }
  // On a surface closed both ways a face may have no loop that bounds it from outside. An empty
  // domain then stands for the outer loop, either one already there or a new one at the front.
  if (chosen < 0 && closed_u > 0 && closed_v > 0) {
    for (int d = 0; d < f->ndom && chosen < 0; ++d)
      if (f->nedges[d] == 0) chosen = d;
    if (chosen < 0 && insert_empty_domain(f)) chosen = 0;
  }
  // The split can be spared only when the domain already in front was chosen by its area; a vertex
  // loop, a seam crossing, an empty domain or a domain that must be moved all ask for it. The
  // tests below can only turn the answer to 1.
  int split = !(chosen == 0 && by_area);
  if (lo[0] <= hi[0]) {
    const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
    if (low_bit(degen_u) && lo[0] < umin) split = 1;
    if (high_bit(degen_u) && hi[0] > umax) split = 1;
    if (low_bit(degen_v) && lo[1] < vmin) split = 1;
    if (high_bit(degen_v) && hi[1] > vmax) split = 1;
    // Both sides must be passed by more than 0.01, so an end lying on the seam with a little noise
    // does not count: for a seam at 0, ends from -0.2 to 0.3 straddle it, from -0.005 to 0.3 they
    // do not.
    auto straddles = [](double least, double greatest, double line) {
      return least < line - 0.01 && greatest > line + 0.01;
    };
    if (closed_u == 1 && (straddles(lo[0], hi[0], umin) || straddles(lo[0], hi[0], umax) || hi[0] - lo[0] > 0.9999 * su))
      split = 1;
    if (closed_v == 1 && (straddles(lo[1], hi[1], vmin) || straddles(lo[1], hi[1], vmax) || hi[1] - lo[1] > 0.9999 * sv))
      split = 1;
  }
  if (needs_split) *needs_split = split;
  if (f->ndom > 1 && chosen > 0) move_domain_to_front(f, chosen);
  return 0;
}

int remove_redundant_vertex_loops(FACE* f, const double box[4], int degen_u, int degen_v) {
  if (!f || !f->nedges || !f->edgecurve) return 0;
  // Whether a curve of an edge outside domain `domain` starts or ends within
  // 0.001 of x in coordinate c.
  auto reached = [&](int domain, int c, double x) {
    for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
      if (d == domain) continue;
      for (int k = first; k < first + f->nedges[d]; ++k) {
        if (f->edgeptr[k] <= 0) continue;
        double s[2], e[2];
        if (uv_curve_end(f->edgecurve[k], false, s) && std::fabs(s[c] - x) <= 0.001) return true;
        if (uv_curve_end(f->edgecurve[k], true, e) && std::fabs(e[c] - x) <= 0.001) return true;
      }
    }
    return false;
  };
  // Whether x lies within 0.001 of a side that is marked degenerate in coordinate c; an ordinary
  // side never matches.
  auto at_side = [&](int side, int c, double x) {
    return (low_bit(side) && std::fabs(x - box[c]) <= 0.001) || (high_bit(side) && std::fabs(x - box[c + 2]) <= 0.001);
  };
  // After a removal d stays, because the next domain takes the freed index, and the start is
  // worked out afresh from the changed counts. When the removal fails d moves on, so the loop
  // still ends.
  for (int d = 0; d < f->ndom;) {
    const int first = domain_start(f, d);
    double s[2];
    if (f->nedges[d] == 1 && f->edgeptr[first] < 0 && uv_curve_end(f->edgecurve[first], false, s)) {
      // A vertex loop on a collapsed side is redundant when an edge of another domain already
      // reaches that side. Only the coordinate across the side is compared, since all points along
      // a collapsed side are the same point in space.
      bool remove = at_side(degen_u, 0, s[0]) && reached(d, 0, s[0]);
      if (!remove) remove = at_side(degen_v, 1, s[1]) && reached(d, 1, s[1]);
      if (remove && remove_face_domain(d, f) == 0) continue;
    }
    ++d;
  }
  return 0;
}

int add_degenerate_side_loops(FACE* f, int degen_u, int degen_v, GCO_block_struct* block, int* next_free) {
  if (!f) return -1;
  const int total = total_uses(f);
  // The side loops are worked out from the (u, v) curves, so one missing curve makes this a step
  // without effect and a result of 0.
  for (int i = 0; i < total; ++i)
    if (!f->edgecurve || !f->edgecurve[i]) return 0;
  int result = 0;
  if (degen_u != 0) result += process_degenerate_surface_edges(degen_u, f, block, next_free);
  if (degen_v != 0) result += process_degenerate_surface_edges_alt(degen_v, f, block, next_free);
  return result;
}

int split_single_edge_domains_on_seam(GCO_block_struct* block, int face, int* next_free, int closed_u, int closed_v,
                                      const double box[4]) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int before = total_uses(f);
  if (split_single_edge_face(block, face, next_free) != 0) return -1;
  // The record is looked up again after the split, which works on the block, so the earlier
  // pointer is not relied on.
  f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int total = total_uses(f);
  // The number of uses grows when an edge is split; without growth the curves are left where they
  // are.
  if (total <= before || !f->edgecurve) return 0;
  const double su = box[2] - box[0], sv = box[3] - box[1];
  for (int i = 0; i < total; ++i) {
    // The tolerance follows the width of the range: for a width of 360 it is 0.0018. The last
    // argument picks the coordinate, 1 for u and 2 for v.
    if (closed_u == 1) shift_edge_curve_into_period(f->edgecurve[i], box[0], box[2], 5e-6 * su, 1);
    if (closed_v == 1) shift_edge_curve_into_period(f->edgecurve[i], box[1], box[3], 5e-6 * sv, 2);
  }
  return 0;
}

int join_domain_curves_across_seam(FACE* f, int closed_u, int closed_v, const double box[4]) {
  if (!f || !f->nedges || !f->edgecurve) return 0;
  int result = 0;
  for (int c = 0; c < 2; ++c) {
    if ((c == 0 ? closed_u : closed_v) != 1) continue;
    const double lo = box[c], hi = box[c + 2], period = hi - lo;
    for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
      const int n = f->nedges[d];
      if (n < 1) continue;
      double sum = 0;
      bool shifted = false;
      for (int i = 1; i < n; ++i) {
        PCURVE* curve = f->edgecurve[first + i];
        double e[2], s[2];
        if (!uv_curve_end(f->edgecurve[first + i - 1], true, e) || !uv_curve_end(curve, false, s)) continue;
        // A gap of one period means the same place on the surface, so the curve is moved to start
        // exactly where the one before it ends. The move carries along the loop: once a curve has
        // gone from 0..0.3 to 1..1.3, the next one, starting at 0.3, is a period away as well and
        // follows. Any other gap is left alone.
        if (std::fabs(std::fabs(s[c] - e[c]) - period) <= 0.001) {
          shift_curve(curve, c, e[c] - s[c]);
          shifted = true;
        }
        double end[2];
        if (uv_curve_end(curve, true, end)) sum += (e[c] + end[c]) / 2;
      }
      // The last curve must also meet the first. If they are still a period apart after the moves,
      // the loop runs round the surface without closing; this is reported, and the remaining
      // domains are still handled.
      double s0[2], e0[2];
      if (uv_curve_end(f->edgecurve[first], false, s0) && uv_curve_end(f->edgecurve[first + n - 1], true, e0) &&
          std::fabs(std::fabs(s0[c] - e0[c]) - period) <= 0.001) {
        log_error(own_text, "Error - disconnected face edges\n");
        result = -1;
      }
      // All curves of the domain move by the same amount here, so the joints just closed stay
      // closed.
      if (shifted) {
        const double m = sum / n;
        const double delta = m < lo ? period : m > hi ? -period : 0;
        if (delta != 0)
          for (int i = 0; i < n; ++i) shift_curve(f->edgecurve[first + i], c, delta);
      }
    }
  }
  return result;
}

// The face is turned over when its area is positive, worked on in that sense and turned back at
// the end. Closed surfaces are handled in the first branch, the rest below it. The result is 0, -1
// on failure, or, where side loops were added on a closed surface, the value of
// add_degenerate_side_loops.
int process_face_vertex_loops(GCO_block_struct* block, int face, int* lowest, int* next_free, int* new_count,
                              std::vector<int>& new_faces) {
  if (new_count) *new_count = 0;
  new_faces.clear();
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  int closed_u = 0, closed_v = 0;
  double closure_box[4] = {0, 0, 0, 0};
  const bool closure_ok = check_surface_closed(block, f->surfid, &closed_u, &closed_v, closure_box) == 0;
  // Clearing both flags sends a face whose closure check failed to the open branch, where it is
  // turned back and -1 is returned.
  if (!closure_ok) closed_u = closed_v = 0;
  int degen_u = 0, degen_v = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(block, f->surfid, &degen_u, &degen_v, box);
  double area = 0;
  const bool turned = face_orientation_area(block, face, &area) == 0 && area > 0;
  // The pointer is taken from the block again after calls that work on it; the same is done
  // throughout this function.
  f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  if (turned) turn_face(f);
  const bool degenerate = degen_u != 0 || degen_v != 0;

  if (closed_u != 0 || closed_v != 0) {
    bool made_here = false;
    int result = 0, sides = 0;
    if (first_curve_missing(f)) {
      if (make_face_curvelist_rebuild(block, face) != 0) result = -1;
      // Set even when the rebuild fails, so that curves made before the failure are freed at the
      // end too.
      made_here = true;
      f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f) return -1;
    }
    if (result == 0) {
      if (closure_ok) finish_face_curvelist(f, block);
      int needs_split = 1;
      select_outer_loop_closed(f, closed_u, closed_v, degen_u, degen_v, box, &needs_split);
      // The loops can stay as they are, so only single-edge domains are split, and the face is
      // turned back before leaving.
      if (!needs_split) {
        const int split = split_single_edge_face(block, face, next_free);
        if (turned) turn_face(brep_record<FACE>(block, face, GCO_FACE));
        return !closure_ok || split != 0 ? -1 : 0;
      }
      remove_redundant_vertex_loops(f, box, degen_u, degen_v);
      if (!closure_ok) {
        split_single_edge_face(block, face, next_free);
        // The side loops are added inside the condition: a value other than 0 ends the work with
        // the split of single-edge domains, while 0 lets the face go on to the seam cut.
        result = -1;
      } else if (degenerate && (sides = add_degenerate_side_loops(f, degen_u, degen_v, block, next_free)) != 0) {
        result = split_single_edge_face(block, face, next_free) != 0 ? -1 : sides;
      } else if (closed_u == 1 || closed_v == 1) {
        // A surface with degenerate sides whose side loops are in place (a
        // sphere's poles) is cut along its seam like any closed surface.
        const double lines[6] = {box[0], box[1], (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, box[2], box[3]};
        // The array pairs u and v at the low end, the middle and the high end: a box from (0, 0)
        // to (6, 2) gives 0, 0, 3, 1, 6, 2. Both directions are cut before the loops are sorted,
        // and the sorting is skipped if a cut failed.
        if (closed_u == 1 && split_face_edges_at_iso_lines(block, face, next_free, 1, lines) != 0) result = -1;
        if (closed_v == 1 && split_face_edges_at_iso_lines(block, face, next_free, 2, lines) != 0) result = -1;
        if (split_single_edge_domains_on_seam(block, face, next_free, closed_u, closed_v, box) != 0) {
          result = -1;
        } else if (result == 0) {
          if (sort_split_seam_face_edges(block, face, lowest, next_free, closed_u, closed_v, lines, new_faces) != 0) {
            result = -1;
          } else if (FACE* g = brep_record<FACE>(block, face, GCO_FACE);
                     g && join_domain_curves_across_seam(g, closed_u, closed_v, box) != 0) {
            result = -1;
          }
        }
      } else if (split_single_edge_face(block, face, next_free) != 0) {
        result = -1;
      }
    }
    f = brep_record<FACE>(block, face, GCO_FACE);
    if (made_here && f) free_face_curves(f);
    if (turned) {
      turn_face(f);
      // The new faces were cut from the turned face, so they carry its sense and have to be turned
      // back with it.
      for (int id : new_faces) turn_face(brep_record<FACE>(block, id, GCO_FACE));
    }
    if (new_count) *new_count = static_cast<int>(new_faces.size());
    return result;
  }

  bool failed = !closure_ok;
  bool sides_ran = false;
  int sides = 0;
  if (closure_ok) {
    if (degenerate) {
      sides = add_degenerate_side_loops(f, degen_u, degen_v, block, next_free);
      sides_ran = true;
    }
    if (split_single_edge_face(block, face, next_free) != 0) failed = true;
  }
  f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  if (turned) turn_face(f);
  // A failed split ends the work here unless the side loops were tried and gave 0; in that case
  // the outer loop is still put in front, and -1 is returned afterwards.
  if (failed && (!sides_ran || sides != 0)) return -1;
  if (f->ndom <= 1) return failed ? -1 : 0;
  bool made_here = false;
  if (first_curve_missing(f)) {
    // Without curves the areas cannot be compared, so the domains keep their order; this alone
    // does not count as a failure.
    if (make_face_curvelist_rebuild(block, face) != 0) return failed ? -1 : 0;
    made_here = true;
    f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f) return -1;
  }
  select_outer_loop(f, box);
  // Curves made here just for the comparison are freed again; curves the face already had are
  // kept.
  if (made_here) free_face_curves(f);
  return failed ? -1 : 0;
}
