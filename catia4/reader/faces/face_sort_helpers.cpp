/*
 * Compares curve entities by value, pulls curve ends together where edges share a vertex, and
 * walks a shell's faces to give them one orientation. The functions work in place on the slots of
 * the block and go through type_of, which answers 0 for an id out of range or an empty slot,
 * before an entity is cast. place_vertex changes curve records and check_face_sort_topology
 * changes the dirn of faces; the comparison changes nothing.
 */
#include "catia4/reader/faces/face_sort_helpers.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool in_block(const GCO_block_struct& block, int id) { return id > 0 && id < block.num_ents; }

int type_of(const GCO_block_struct& block, int id) {
  if (!in_block(block, id) || block.gco_data[id].header == nullptr || block.gco_data[id].entity == nullptr) return 0;
  return block.gco_data[id].header->entity_type;
}

// An absolute tolerance for one number, so points are compared coordinate by coordinate and not by
// distance.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-7; }

}  // namespace

// Both slots must hold the same entity type, and the data are compared in stored order, so a
// string of points run backwards counts as different. A type other than the three handled gives 0
// even when a slot is compared with itself.
int gco_curves_equal(GCO_block_struct& block, int id1, int id2) {
  const int t = type_of(block, id1);
  if (t == 0 || t != type_of(block, id2)) return 0;
  const void* a = block.gco_data[id1].entity;
  const void* b = block.gco_data[id2].entity;
  switch (t) {
    case GCO_CONIC: {
      const auto* x = static_cast<const CONIC*>(a);
      const auto* y = static_cast<const CONIC*>(b);
      if (x->type != y->type) return 0;
      const double u[8] = {x->vertex.x, x->vertex.y, x->vertex.z, x->theta, x->hmajor, x->hminor, x->start_angle,
                           x->end_angle};
      const double v[8] = {y->vertex.x, y->vertex.y, y->vertex.z, y->theta, y->hmajor, y->hminor, y->start_angle,
                           y->end_angle};
      for (int k = 0; k < 8; ++k)
        if (!near(u[k], v[k])) return 0;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          if (!near(x->orient[r][c], y->orient[r][c])) return 0;
      return 1;
    }
    case GCO_STRING: {
      const auto* x = static_cast<const STRING*>(a);
      const auto* y = static_cast<const STRING*>(b);
      if (x->nsections != y->nsections) return 0;
      for (int s = 0; s < x->nsections; ++s) {
        const STRING_SECTION& p = x->sections[s];
        const STRING_SECTION& q = y->sections[s];
        if (p.npoints != q.npoints) return 0;
        for (int i = 0; i < p.npoints; ++i)
          if (!near(p.points[i].x, q.points[i].x) || !near(p.points[i].y, q.points[i].y) ||
              !near(p.points[i].z, q.points[i].z))
            return 0;
      }
      return 1;
    }
    // The tolerance shrinks as units grows: 0.1 for units 1, 0.0001 for units 1000.
    case GCO_PCURVE:
      return pcurves_equal(static_cast<const PCURVE*>(a), static_cast<const PCURVE*>(b), 0.1 / run_settings.units)
                 ? 1
                 : 0;
    default: return 0;
  }
}

int fit_vertex_to_edges(GCO_block_struct& block, int vertex, double tolerance) {
  if (type_of(block, vertex) != GCO_VERTEX) return -1;
  auto* v = static_cast<VERTEX*>(block.gco_data[vertex].entity);
  for (int k = 0; k < v->ncurves; ++k) {
    const int e = v->edgelist[k];
    if (type_of(block, e) != GCO_EDGE) return -1;
    const int c = static_cast<EDGE*>(block.gco_data[e].entity)->curvid;
    double foot[3], t = 0, d = 0;
    if (project_point_gco_curve(&block, c, v->org, foot, &t, &d) != 0) return -1;
    (void)tolerance;
  }
  return 0;
}

// Works in two passes: the first finds the end of each curve at this vertex, the second shifts
// them. A bad edge or a failed evaluation returns during the first pass, before an end has been
// moved, so the ends are never left half shifted.
void place_vertex(GCO_block_struct& block, int vertex) {
  fit_vertex_to_edges(block, vertex, 1e-4);
  if (type_of(block, vertex) != GCO_VERTEX) return;
  auto* v = static_cast<VERTEX*>(block.gco_data[vertex].entity);
  const int n = v->ncurves;
  if (n < 1) return;
  std::vector<double> ends(static_cast<size_t>(3 * n));
  std::vector<int> which(static_cast<size_t>(n)), curves(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const int e = v->edgelist[k];
    if (type_of(block, e) != GCO_EDGE) return;
    const auto* edge = static_cast<const EDGE*>(block.gco_data[e].entity);
    // which is 0 when the curve starts at this vertex and 1 when it ends there; it serves below as
    // the parameter and to pick the end pole.
    if (edge->vertid[0] == vertex) which[k] = 0;
    else if (edge->vertid[1] == vertex) which[k] = 1;
    else return;
    const int c = edge->curvid;
    curves[k] = c;
    if (type_of(block, c) == GCO_PCURVE) {
      auto** pc = reinterpret_cast<PCURVE**>(&block.gco_data[c].entity);
      // A trimmed curve is cut to its range first, because its end poles must be its real ends
      // before they are moved. The slot's own pointer is passed, so a record the trim puts in its
      // place lands in the block.
      if ((*pc)->trim_flag == 1 && trim_pcurve(pc) != 0) return;
    }
    const double t = which[k];
    if (eval_gco_curve(&block, c, 1, &t, 1, &ends[3 * k]) != 0) return;
  }
  // The mean of the ends: x values 0 and 0.3 give 0.15, so the curves shift by +0.15 and -0.15.
  double m[3] = {0, 0, 0};
  for (int k = 0; k < n; ++k)
    for (int d = 0; d < 3; ++d) m[d] += ends[3 * k + d] / n;
  for (int k = 0; k < n; ++k) {
    const double off[3] = {m[0] - ends[3 * k], m[1] - ends[3 * k + 1], m[2] - ends[3 * k + 2]};
    const int c = curves[k];
    const int t = type_of(block, c);
    // Curves other than PCURVE and STRING, conics among them, count in the mean but keep their own
    // ends.
    if (t == GCO_PCURVE) {
      auto* pc = static_cast<PCURVE*>(block.gco_data[c].entity);
      const int a = which[k] == 0 ? 0 : pc->npoints - 1;
      const int b = which[k] == 0 ? 1 : pc->npoints - 2;
      for (int d = 0; d < 3; ++d) {
        pc->poles[a][d] += off[d];
        // The neighbouring pole takes the same shift, which keeps the end leg and so the end
        // tangent. With two poles the neighbour is the curve's other end and must stay.
        if (pc->npoints > 2) pc->poles[b][d] += off[d];
      }
      // The cache was built from the old poles and would be stale.
      free_pcurve_cache(&pc->cache);
    } else if (t == GCO_STRING) {
      auto* s = static_cast<STRING*>(block.gco_data[c].entity);
      if (s->nsections < 1 || s->sections[0].npoints < 2) continue;
      GCO_XYZ& p = s->sections[0].points[which[k] == 0 ? 0 : 1];
      p.x += off[0];
      p.y += off[1];
      p.z += off[2];
    }
  }
}

// A breadth-first walk in which the queue doubles as the list of faces reached. The start face's
// dirn is taken as given, so the caller must have set it; the others are derived from it. A queued
// face has already been checked to be a FACE, hence the cast without a test.
int check_face_sort_topology(int face_count, int start_face, GCO_block_struct& block, int highest_face) {
  std::vector<int> queue;
  queue.reserve(static_cast<size_t>(face_count > 0 ? face_count : 1));
  std::vector<char> queued(static_cast<size_t>(highest_face + 1), 0), taken(queued.size(), 0);
  if (start_face < 0 || start_face > highest_face || type_of(block, start_face) != GCO_FACE) {
    log_error("Invalid face number %d\n", start_face);
    return -1;
  }
  queue.push_back(start_face);
  queued[static_cast<size_t>(start_face)] = 1;
  int result = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int F = queue[head];
    taken[static_cast<size_t>(F)] = 1;
    const auto* f = static_cast<const FACE*>(block.gco_data[F].entity);
    const int uses = sum_counts(f->nedges, f->ndom);
    for (int k = 0; k < uses; ++k) {
      const int e = f->edgeptr[k];
      if (e <= 0) continue;
      if (type_of(block, e) != GCO_EDGE) {
        log_error("Topology error in face sort - edge %d\n", e);
        return -1;
      }
      const auto* edge = static_cast<const EDGE*>(block.gco_data[e].entity);
      // An edge used twice by F gives N equal to F, which is already taken and skipped. An edge
      // without a second face gives N 0, which passes the range test but ends in the topology
      // error below.
      const int N = edge->faceid[0] == F ? edge->faceid[1] : edge->faceid[0];
      if (N > highest_face || N < 0) {
        log_error("Invalid face number %d\n", N);
        return -1;
      }
      // Edges to a taken face were compared when that face was handled.
      if (taken[static_cast<size_t>(N)]) continue;
      const FACE* nf = type_of(block, N) == GCO_FACE ? static_cast<const FACE*>(block.gco_data[N].entity) : nullptr;
      int in_n = 0;
      if (nf != nullptr && nf->ndom > 0) {
        const int nuses = sum_counts(nf->nedges, nf->ndom);
        for (int j = 0; j < nuses && in_n == 0; ++j)
          if (nf->edgeptr[j] == e) in_n = nf->direction[j];
      }
      if (in_n == 0) {
        log_error("Topology error in face sort - edge %d\n", e);
        return -1;
      }
      // Neighbours must run along a shared edge in opposite senses once dirn is applied. With
      // direction 1 and dirn 1 in F, a neighbour that uses the edge with 1 gets dirn -1, and one
      // that uses it with -1 gets 1.
      const int g = -(in_n * f->direction[k] * f->dirn);
      auto* nface = static_cast<FACE*>(block.gco_data[N].entity);
      if (!queued[static_cast<size_t>(N)]) {
        // Once face_count faces are queued, further neighbours are neither queued nor given a
        // dirn.
        if (static_cast<int>(queue.size()) >= face_count) continue;
        queue.push_back(N);
        queued[static_cast<size_t>(N)] = 1;
        nface->dirn = g;
      } else if (nface->dirn != g) {
        // At this debug level a conflict is only logged and the walk goes on, so the result can
        // still be 0.
        if (run_settings.debug_level == 100) {
          log_warning("Warning: Topology error in face sort - faces");
          log_continue(" %d %d edge %d\n", F, N, e);
          log_warning("dirn %d face dirn set %d\n", g, nface->dirn);
        } else {
          log_error("Topology error in face sort - faces");
          log_continue(" %d %d edge %d\n", F, N, e);
          log_error("dirn %d face dirn set %d\n", g, nface->dirn);
          result = -1;
          return result;
        }
      }
    }
  }
  return result;
}
