/*
 * Finds which parent edges of a fillet or chamfer run on tangentially into each other, and
 * rearranges the feature's edge list in place. order_parent_edges compares the edges pair by pair;
 * where two ends meet with parallel slopes, both edges get the same path number and share one
 * vertex. Then one edge of each path is brought to the front, so that position k - 1 holds an edge
 * of path k. The face list is permuted alongside when it has one entry per edge.
 */
#include "catia4/reader/solids/feature_edges.h"

#include <cmath>
#include <utility>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool debug_at(int level) { return run_settings.debug_level == level; }

// Gives null for anything but a fillet or chamfer primitive, and for slot 0. The result is the
// feature's own data, so changes made through it change the feature.
FEATURE_INFO* parent_info(GCO_block_struct& block, int slot) {
  if (slot <= 0 || slot >= block.num_ents || block.gco_data[slot].header == nullptr ||
      block.gco_data[slot].header->entity_type != GCO_PRIMSOL || block.gco_data[slot].entity == nullptr)
    return nullptr;
  const PRIMSOL* p = static_cast<const PRIMSOL*>(block.gco_data[slot].entity);
  if (p->primitive == nullptr) return nullptr;
  if (p->prim_type == PSOL_FILLET) return static_cast<PFILL*>(p->primitive)->finfo;
  if (p->prim_type == PSOL_CHAMFER) return static_cast<PCHMF*>(p->primitive)->finfo;
  return nullptr;
}

EDGE* edge_at(GCO_block_struct& block, int id) {
  if (id <= 0 || id >= block.num_ents || block.gco_data[id].header == nullptr ||
      block.gco_data[id].header->entity_type != GCO_EDGE)
    return nullptr;
  return static_cast<EDGE*>(block.gco_data[id].entity);
}

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A zero vector is left as it is; its dot product is then 0 and the pair counts as not tangent.
void unit(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

void log_ends(const char* which, int edge, const double* pts) {
  log_debug("<FEAT> : Edge(%s) %d : Start Position : %f %f %f\n", which, edge, pts[0], pts[1], pts[2]);
  log_debug("<FEAT> : Edge(%s) %d : Start Slope    : %f %f %f\n", which, edge, pts[3], pts[4], pts[5]);
  log_debug("<FEAT> : Edge(%s) %d : End   Position : %f %f %f\n", which, edge, pts[6], pts[7], pts[8]);
  log_debug("<FEAT> : Edge(%s) %d : End   Slope    : %f %f %f\n", which, edge, pts[9], pts[10], pts[11]);
}

}  // namespace

void order_parent_edges(GCO_block_struct& block, int slot, int& error) {
  error = 0;
  FEATURE_INFO* f = parent_info(block, slot);
  if (f == nullptr || f->nedges < 1 || f->edge_ids == nullptr) return;
  const int n = f->nedges;
  if (debug_at(21)) log_debug("<FEAT> : Feature %d : No. of parent edges = %d\n", slot, n);
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  // The tolerance is 0.01 at units 1 and shrinks as units grows: units 10 gives 0.001.
  const double tol = 0.01 / units;
  const bool faces = f->nfaces == n && f->face_ids != nullptr;
  // Path number per list position, 0 while none is given. The numbers in use are 1 .. used without
  // gaps, which the reordering at the end relies on.
  std::vector<int> label(static_cast<size_t>(n), 0);
  label[0] = 1;
  int used = 1;
  const double params[2] = {0.0, 1.0};
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      EDGE* ei = edge_at(block, f->edge_ids[i]);
      EDGE* ej = edge_at(block, f->edge_ids[j]);
      if (ei == nullptr || ej == nullptr) continue;
      double a[6], b[6];
      // Positions are compared first; slopes are evaluated only for pairs that meet within tol.
      error = eval_gco_curve_ends(&block, ei->curvid, a);
      if (error != 0) continue;
      error = eval_gco_curve_ends(&block, ej->curvid, b);
      if (error != 0) continue;
      // Start i - start j, start i - end j, end i - start j, end i - end j;
      // ends that already share their vertex do not count.
      double best = 1e20;
      int end_i = 0, end_j = 0;
      for (int p = 0; p < 4; ++p) {
        const int ai = p / 2, bj = p % 2;
        const bool shared = ei->vertid[ai] > 0 && ei->vertid[ai] == ej->vertid[bj];
        const double d = shared ? 1e20 : distance(a + 3 * ai, b + 3 * bj);
        if (d < best) {
          best = d;
          end_i = ai;
          end_j = bj;
        }
      }
      if (!(best < tol)) continue;
      double pi[12], pj[12];
      error = eval_curve_points(&block, ei->curvid, 2, params, 1, pi);
      if (error != 0) continue;
      error = eval_curve_points(&block, ej->curvid, 2, params, 1, pj);
      if (error != 0) continue;
      if (debug_at(21)) {
        log_ends("i", f->edge_ids[i], pi);
        log_ends("j", f->edge_ids[j], pj);
      }
      // Each end takes six reals, position then slope: end_i 0 picks the slope at 3 .. 5, end_i 1
      // the one at 9 .. 11.
      double ti[3] = {pi[6 * end_i + 3], pi[6 * end_i + 4], pi[6 * end_i + 5]};
      double tj[3] = {pj[6 * end_j + 3], pj[6 * end_j + 4], pj[6 * end_j + 5]};
      unit(ti);
      unit(tj);
      const double dot = ti[0] * tj[0] + ti[1] * tj[1] + ti[2] * tj[2];
      if (debug_at(21))
        log_debug("<FEAT> : Vertex(i) %d : Vertex(j) %d : distance %f : dot %f\n", ei->vertid[end_i],
                  ej->vertid[end_j], best, dot);
      // Both signs pass, because two edges that both end at the joint have opposite slopes there.
      // The limit 0.999 admits an angle of about 2.6 degrees.
      const bool tangent = (dot > 0.999 && dot < 1.001) || (dot > -1.001 && dot < -0.999);
      if (!tangent) continue;
      int& li = label[static_cast<size_t>(i)];
      int& lj = label[static_cast<size_t>(j)];
      if (li == 0 && lj == 0) {
        li = lj = ++used;
      } else if (li == 0) {
        li = lj;
      } else if (lj == 0) {
        lj = li;
      } else if (li != lj) {
        // p and q are copies, since li and lj refer into label and change during the loop. Joining
        // paths 1 and 2 in labels 1 2 3 gives 1 1 2, and used drops from 3 to 2.
        const int p = li < lj ? li : lj, q = li < lj ? lj : li;
        for (int& l : label) {
          if (l == q) l = p;
          else if (l > q) --l;
        }
        --used;
      }
      // Saved first, since the assignment to vertid below overwrites it.
      const int gone = ej->vertid[end_j];
      if (gone > 0 && gone < block.num_ents) block.gco_data[gone].he_id = -1;
      ej->vertid[end_j] = ei->vertid[end_i];
      if (debug_at(21))
        log_debug("<FEAT> : Vertex(i) %d saved : Vertex(j) %d : deleted\n", ei->vertid[end_i], gone);
    }
    // An edge that joined no other becomes a path of its own.
    if (label[static_cast<size_t>(i)] == 0) label[static_cast<size_t>(i)] = ++used;
  }
  // The outer loop stops before the last edge, which may still lack a number.
  if (label[static_cast<size_t>(n - 1)] == 0) label[static_cast<size_t>(n - 1)] = ++used;
  // Positions before k - 1 already hold paths 1 .. k - 1. One edge per path is moved, and paths
  // are not grouped: labels 1 1 2 2 become 1 2 1 2.
  for (int k = 1; k <= used && k <= n; ++k) {
    if (label[static_cast<size_t>(k - 1)] == k) continue;
    for (int p = k; p < n; ++p) {
      if (label[static_cast<size_t>(p)] != k) continue;
      if (debug_at(21)) log_debug("<FEAT> : Swapping edges %d %d\n", k - 1, p);
      // Labels, edges and faces swap together so that one position keeps describing one edge.
      std::swap(label[static_cast<size_t>(k - 1)], label[static_cast<size_t>(p)]);
      std::swap(f->edge_ids[k - 1], f->edge_ids[p]);
      if (faces) std::swap(f->face_ids[k - 1], f->face_ids[p]);
      break;
    }
  }
  if (debug_at(21)) {
    for (int k = 1; k <= used; ++k) {
      log_debug("<FEAT> : Path %d : ", k);
      for (int p = 0; p < n; ++p)
        if (label[static_cast<size_t>(p)] == k) log_continue("%d ", p);
      log_continue("\n");
    }
  }
}
