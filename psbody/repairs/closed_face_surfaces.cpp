// Closed face surfaces: (u, v) curves aligned by whole periods, the surface
// trimmed to the face or the face's seam edge taken out.
#include "psbody/repairs/closed_face_surfaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

// First use of each loop over all loops.
int loop_start(const FACE* f, int loop) {
  int start = 0;
  for (int d = 0; d < loop; ++d) start += f->nedges[d];
  return start;
}

void move_curve(PCURVE* c, int dir, double by) {
  if (c != nullptr) c->origin[dir] += by;
}

bool curve_start(const PCURVE* c, double uv[2]) { return uv_curve_end(c, false, uv); }
bool curve_end(const PCURVE* c, double uv[2]) { return uv_curve_end(c, true, uv); }

// Each curve of a loop starts where the one before it ends: a gap of one
// period in a closed direction is closed by moving the curve.
void chain_loop(FACE* f, int first, int count, const bool closed[2], const double period[2]) {
  double running[2];
  if (count < 2 || !curve_end(f->edgecurve[first + count - 1], running)) return;
  for (int k = 0; k < count; ++k) {
    PCURVE* c = f->edgecurve[first + k];
    double s[2], e[2];
    if (!curve_start(c, s)) continue;
    for (int dir = 0; dir < 2; ++dir) {
      const double g = running[dir] - s[dir];
      if (closed[dir] && std::fabs(std::fabs(g) - period[dir]) < 1e-5) move_curve(c, dir, g);
    }
    curve_end(c, e);
    running[0] = e[0];
    running[1] = e[1];
  }
}

enum Verdict { none, inside, above, below };

// Loops lying a whole period outside the range in one direction brought
// into it, visited while the last loop seen was not found inside.
Verdict bring_loops_in(FACE* f, int dir, const double box[4], double period, Verdict verdict) {
  const double lo = box[dir], hi = box[dir + 2], g = 0.001 * period;
  for (int d = 0; d < f->ndom && verdict != inside; ++d) {
    const int first = loop_start(f, d);
    for (int k = 0; k < f->nedges[d]; ++k) {
      if (f->edgeptr[first + k] <= 0) continue;
      double s[2], e[2];
      const PCURVE* c = f->edgecurve[first + k];
      if (!curve_start(c, s) || !curve_end(c, e)) continue;
      const double fv = s[dir], ev = e[dir], mv = 0.5 * (fv + ev);
      auto in = [&](double x) { return x > lo + g && x < hi - g; };
      if (in(fv) || in(ev) || in(mv)) {
        verdict = inside;
        break;
      }
      for (double x : {fv, ev, mv}) {
        if (x > hi + g) {
          verdict = above;
          break;
        }
        if (x < lo - g) {
          verdict = below;
          break;
        }
      }
    }
    if (verdict == above || verdict == below) {
      const double by = verdict == below ? period : -period;
      for (int k = 0; k < f->nedges[d]; ++k) {
        if (f->edgeptr[first + k] > 0) move_curve(f->edgecurve[first + k], dir, by);
      }
    }
  }
  return verdict;
}

// Of the loops that wrap round the surface, the backward one goes one
// period above the forward one.
void order_wrapping_loops(FACE* f, const double period[2]) {
  int plus[2] = {-1, -1}, minus[2] = {-1, -1};
  double plus_key[2] = {0, 0}, minus_key[2] = {0, 0};
  int last_kind = -1;
  for (int d = 0; d < f->ndom; ++d) {
    const int first = loop_start(f, d), n = f->nedges[d];
    double s[2], e[2];
    if (n < 1 || !curve_start(f->edgecurve[first], s) || !curve_end(f->edgecurve[first + n - 1], e)) continue;
    for (int dir = 0; dir < 2; ++dir) {
      if (std::fabs(std::fabs(e[dir] - s[dir]) - period[dir]) >= 1e-5) continue;
      const int other = 1 - dir;
      const bool forward = e[dir] > s[dir];
      // u wrapping: the forward loop of the lowest end v, the backward of
      // the highest; v wrapping: the forward of the highest end u, the
      // backward of the lowest.
      const bool want_low = (dir == 0) == forward;
      int& chosen = forward ? plus[dir] : minus[dir];
      double& key = forward ? plus_key[dir] : minus_key[dir];
      if (chosen < 0 || (want_low ? e[other] < key : e[other] > key)) {
        chosen = d;
        key = e[other];
      }
      last_kind = dir;
      break;
    }
  }
  if (last_kind < 0 || plus[last_kind] < 0 || minus[last_kind] < 0) return;
  int moved = -1, dir = 0;
  if (last_kind == 0 && minus_key[0] < plus_key[0]) {
    moved = minus[0];
    dir = 1;
  } else if (last_kind == 1 && minus_key[1] > plus_key[1]) {
    moved = plus[1];
    dir = 0;
  }
  if (moved < 0) return;
  const int first = loop_start(f, moved);
  for (int k = 0; k < f->nedges[moved]; ++k) move_curve(f->edgecurve[first + k], dir, period[dir]);
}

// The first edge a loop of the face uses at two positions; 0 for none.
int seam_edge_of_face(const FACE* f) {
  for (int d = 0; d < f->ndom; ++d) {
    const int first = loop_start(f, d), n = f->nedges[d];
    for (int a = 0; a < n; ++a) {
      const int edge = f->edgeptr[first + a];
      if (edge <= 0) continue;
      for (int b = a + 1; b < n; ++b) {
        if (f->edgeptr[first + b] == edge) return edge;
      }
    }
  }
  return 0;
}

// Takes the first occurrence of the edge out of the vertex's edge list.
void drop_vertex_edge(VERTEX* v, int edge) {
  if (v == nullptr) return;
  for (int k = 0; k < v->ncurves; ++k) {
    if (v->edgelist[k] != edge) continue;
    for (int j = k; j + 1 < v->ncurves; ++j) v->edgelist[j] = v->edgelist[j + 1];
    --v->ncurves;
    return;
  }
}

// Deletes the vertex when no edge meets it any more.
void delete_bare_vertex(GCO_block_struct* block, int vertex) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (v != nullptr && v->ncurves == 0) delete_gco_entity(block, vertex);
}

// A face whose seam was taken out may keep loops that bound nothing, which
// the kernel cannot take: a vertex loop at the pole or apex the seam ran
// to (its vertex `seam_ends` now without edges), and the two loops of one
// closed edge that the face holds alone on either side, once each and
// against each other (the seam of the other period of a torus).  They go,
// with that edge and the vertices left without edges, so that the face
// covers the rest of its surface whole.
void drop_empty_loops(GCO_block_struct* block, int face, const std::vector<int>& seam_ends) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr) return;
  for (int d = f->ndom - 1; d >= 0; --d) {
    const int first = loop_start(f, d);
    if (f->nedges[d] != 1 || f->edgeptr[first] >= 0) continue;
    const int vertex = -f->edgeptr[first];
    const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
    if (v == nullptr || v->ncurves != 0 || std::find(seam_ends.begin(), seam_ends.end(), vertex) == seam_ends.end())
      continue;
    remove_face_domain(d, f);
    delete_gco_entity(block, vertex);
  }
  for (int a = 0; a < f->ndom; ++a) {
    const int ka = loop_start(f, a), edge = f->edgeptr[ka];
    if (f->nedges[a] != 1 || edge <= 0) continue;
    int b = a + 1;
    while (b < f->ndom && !(f->nedges[b] == 1 && f->edgeptr[loop_start(f, b)] == edge)) ++b;
    if (b == f->ndom || f->direction[loop_start(f, b)] == f->direction[ka]) continue;
    EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
    if (e == nullptr || e->vertid[0] != e->vertid[1] || e->nface != 2 || e->faceid[0] != face || e->faceid[1] != face)
      continue;
    const int vertex = e->vertid[0];
    remove_face_domain(b, f);
    remove_face_domain(a, f);
    VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
    drop_vertex_edge(v, edge);
    drop_vertex_edge(v, edge);
    delete_gco_entity(block, edge);
    delete_bare_vertex(block, vertex);
    a = -1;  // the loops moved up: look again from the first
  }
}

// Trims the closed direction to the face's box, or takes the seam out of
// a face that covers the period.
int fit_closed_direction(GCO_block_struct* block, int face, int dir, const double range[4], const double fbox[4]) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  const int surface = f->surfid;
  const double lo = range[dir], hi = range[dir + 2], period = hi - lo;
  const double bmin = fbox[dir], bmax = fbox[dir + 2];
  if (0.99 * period > bmax - bmin) {
    const double margin = dir == 0 ? 0.001 * period : 0.01 * period;
    double low = (bmin > lo + 0.05 * period || bmin < lo) ? bmin - margin : lo;
    double high = (bmax < hi - 0.05 * period || bmax > hi) ? bmax + margin : hi;
    if (high - low > 0.999 * period) {
      low = std::max(lo, bmin - 0.001 * period);
      high = std::min(hi, bmax + 0.001 * period);
    }
    const int r = dir == 0 ? trim_gco_surface_u(block, surface, low, high)
                           : trim_gco_surface_v(block, surface, low, high);
    return r == 0 ? 0 : -1;
  }
  std::vector<int> seam_ends;
  for (int pass = 0; pass < 3; ++pass) {
    f = brep_record<FACE>(block, face, GCO_FACE);
    const int edge = f ? seam_edge_of_face(f) : 0;
    if (edge == 0) break;
    if (const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE))
      seam_ends.insert(seam_ends.end(), e->vertid, e->vertid + 2);
    if (remove_double_edges(block, edge) != 0) {
      log_error(own_text, "Error in removal of seam edge\n");
      return -1;
    }
  }
  drop_empty_loops(block, face, seam_ends);
  return 0;
}

int process_closed(GCO_block_struct* block, int face, bool psurface_face) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr || f->ndom < 1) return 0;
  const int surface = f->surfid;
  if (!psurface_face && typed_record(block->gco_data, block->num_ents, surface, GCO_PSURFACE) != nullptr) return 0;
  int uclosed = 0, vclosed = 0;
  double range[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, surface, &uclosed, &vclosed, range) != 0) return 0;
  if (uclosed != 1 && vclosed != 1) return 0;

  const int total = sum_counts(f->nedges, f->ndom);
  bool rebuild = false;
  if (!psurface_face) {
    rebuild = total < 1 || f->edgecurve == nullptr || f->edgecurve[0] == nullptr;
  } else {
    for (int k = 0; k < total && !rebuild; ++k) rebuild = f->edgecurve == nullptr || f->edgecurve[k] == nullptr;
  }
  if (rebuild && make_face_curvelist_rebuild(block, face) != 0) {
    log_error("Error in processing closed face surface %d edges\n", surface);
    return -1;
  }
  f = brep_record<FACE>(block, face, GCO_FACE);
  align_closed_face_cycles(f, uclosed, vclosed, range);

  double fbox[4];
  if (uv_box_of_face_curves(f, fbox) == 0) {
    if (uclosed == 1 && fit_closed_direction(block, face, 0, range, fbox) != 0) return -1;
    if (vclosed == 1 && fit_closed_direction(block, face, 1, range, fbox) != 0) return -1;
  }
  f = brep_record<FACE>(block, face, GCO_FACE);
  if (f != nullptr && f->edgecurve != nullptr) {
    const int n = sum_counts(f->nedges, f->ndom);
    for (int k = 0; k < n; ++k) {
      if (f->edgecurve[k] != nullptr) free_pcurve(&f->edgecurve[k]);
    }
  }
  return 0;
}

}  // namespace

int align_closed_face_cycles(FACE* f, int uclosed, int vclosed, const double box[4]) {
  if (f == nullptr || (uclosed != 1 && vclosed != 1) || f->edgecurve == nullptr) return 0;
  const bool closed[2] = {uclosed == 1, vclosed == 1};
  const double period[2] = {box[2] - box[0], box[3] - box[1]};
  for (int d = 0; d < f->ndom; ++d) chain_loop(f, loop_start(f, d), f->nedges[d], closed, period);
  // Each closed direction judges the loops afresh: a loop found inside in
  // u says nothing of where it lies in v.
  if (closed[0]) bring_loops_in(f, 0, box, period[0], none);
  if (closed[1]) bring_loops_in(f, 1, box, period[1], none);
  if (closed[0] && closed[1]) order_wrapping_loops(f, period);
  return 0;
}

int process_closed_face(GCO_block_struct* block, int face) { return process_closed(block, face, false); }

int process_closed_psurface_face(GCO_block_struct* block, int face) { return process_closed(block, face, true); }
