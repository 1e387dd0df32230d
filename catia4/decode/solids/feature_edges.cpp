/*
 * Finds the curves a fillet or chamfer acts on, stores them in the GCO block as edges with
 * vertices, and lists those edges in the feature's PRIMSOL. Picks are turned into curve numbers,
 * each curve is read and appended, loose curves are dropped, and the rest are grouped into tangent
 * paths. The shared state is the block and the FEATURE_INFO of the PRIMSOL, which is replaced as a
 * whole when an edge is added. A pointer to that record holds only until the next such change. The
 * PRIMSOL must be in its slot before the first curve is read.
 */
#include "catia4/decode/solids/feature_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/geometry/contour_curves.h"
#include "catia4/decode/solids/feature_nodes.h"
#include "catia4/decode/solids/feature_picks.h"
#include "catia4/decode/solids/pick_geometry.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Null unless the slot holds a fillet or chamfer PRIMSOL with its data. Slot 0 is refused, and
// null can also mean that the feature has no record yet.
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

// Null for a number outside the block or a slot that is not an edge, so that callers can skip such
// ids.
EDGE* edge_at(GCO_block_struct& block, int id) {
  if (id <= 0 || id >= block.num_ents || block.gco_data[id].header == nullptr ||
      block.gco_data[id].header->entity_type != GCO_EDGE)
    return nullptr;
  return static_cast<EDGE*>(block.gco_data[id].entity);
}

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A zero vector is left alone to avoid dividing by zero. Its dot product with any direction is
// then 0, which order_parent_edges does not take as tangent.
void unit(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

// Expects twelve values: position and slope at the start, then the same at the end.
void log_ends(const char* which, int edge, const double* pts) {
  log_debug("<FEAT> : Edge(%s) %d : Start Position : %f %f %f\n", which, edge, pts[0], pts[1], pts[2]);
  log_debug("<FEAT> : Edge(%s) %d : Start Slope    : %f %f %f\n", which, edge, pts[3], pts[4], pts[5]);
  log_debug("<FEAT> : Edge(%s) %d : End   Position : %f %f %f\n", which, edge, pts[6], pts[7], pts[8]);
  log_debug("<FEAT> : Edge(%s) %d : End   Slope    : %f %f %f\n", which, edge, pts[9], pts[10], pts[11]);
}

// Frees what the slots from `from` up to but not including `to` own, blanks them, and cuts
// num_ents back to `from`. A caller that still has live slots behind the range must set num_ents
// again.
void release(GCO_block_struct& block, int from, int to) {
  for (int s = from; s < to; ++s) {
    HEntity_definition& slot = block.gco_data[s];
    if (slot.entity) free_entity_data(block.gco_data, s);
    if (slot.header) free_entity_header(&slot.header);
    if (slot.attributes) free_attributes(&slot.attributes);
    if (slot.relations) free_relations(&slot.relations);
    slot = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  }
  block.num_ents = from;
}

// Replaces the parent edges of the PRIMSOL: false when the record cannot
// be rebuilt.
bool set_parent_edges(GCO_block_struct& block, int slot, const std::vector<int>& edges) {
  // The slot is not checked here and anything but a fillet is taken as a chamfer, so the caller
  // must already know that it is one of the two and has its data.
  const PRIMSOL* p = static_cast<const PRIMSOL*>(block.gco_data[slot].entity);
  FEATURE_INFO** place = p->prim_type == PSOL_FILLET ? &static_cast<PFILL*>(p->primitive)->finfo
                                                     : &static_cast<PCHMF*>(p->primitive)->finfo;
  // A feature without a record is treated as an empty one, with zero location and directions.
  FEATURE_INFO empty{};
  const FEATURE_INFO* f = *place ? *place : &empty;
  const double zero[3] = {0, 0, 0};
  FEATURE_INFO* info = create_feature_info(
      GCO_PSOL_MODE, f->flag, static_cast<int>(edges.size()), edges.empty() ? nullptr : edges.data(), f->nfaces,
      f->face_ids, f->face_data, *place ? f->location : zero, *place ? f->x_dir : zero, *place ? f->y_dir : zero,
      f->nextra1, f->extra1, f->nextra2, f->extra2);
  if (info == nullptr) return false;
  // The old record is freed only after the new one is made, because its faces and extra values are
  // the input. If the new one cannot be made, the old one stays in place.
  if (*place) free_feature_info(place);
  *place = info;
  return true;
}

// Gives a copy, so the list stays usable after the record is replaced.
std::vector<int> parent_edges(GCO_block_struct& block, int slot) {
  const FEATURE_INFO* f = parent_info(block, slot);
  if (f == nullptr || f->edge_ids == nullptr) return {};
  return std::vector<int>(f->edge_ids, f->edge_ids + f->nedges);
}

// Rebuilds the whole record with one more id; the faces and extra values are carried over.
bool append_parent_edge(GCO_block_struct& block, int slot, int edge) {
  std::vector<int> edges = parent_edges(block, slot);
  edges.push_back(edge);
  return set_parent_edges(block, slot, edges);
}

}  // namespace

void read_feature_edge_curve(int model, int curve, GCO_block_struct& block, int slot, int& error) {
  error = 0;
  // Checked in full at the start, because append_parent_edge further down casts the entity without
  // checking.
  const bool feature = slot > 0 && slot < block.num_ents && block.gco_data[slot].header != nullptr &&
                       block.gco_data[slot].header->entity_type == GCO_PRIMSOL && block.gco_data[slot].entity &&
                       static_cast<const PRIMSOL*>(block.gco_data[slot].entity)->primitive != nullptr &&
                       (static_cast<const PRIMSOL*>(block.gco_data[slot].entity)->prim_type == PSOL_FILLET ||
                        static_cast<const PRIMSOL*>(block.gco_data[slot].entity)->prim_type == PSOL_CHAMFER);
  if (!feature) {
    error = -1;
    return;
  }
  int type = 0, stype = 0, zero = 0;
  cirtps(model, curve, type, stype, zero, error);
  if (error != 0) {
    log_error("ERROR  : %d getting type for curve %d\n", error, curve);
    return;
  }
  // Adding 500 slots once fewer than 100 are free saves growing the block for each curve. A grow
  // that gained nothing shows in the next test, which wants 3 free slots.
  if (block.n_alloc - block.num_ents < 100) grow_gco_block(&block, block.n_alloc + 500, 0, nullptr);
  if (block.n_alloc - block.num_ents < 3) {
    log_error("ERROR  : unable to extend storage - no memory\n");
    error = 1998;
    return;
  }
  const char* what = nullptr;
  switch (type) {
    case 2: what = "line"; break;
    case 3: what = "curve"; break;
    case 20: what = "circle"; break;
    case 21: what = "ellipse"; break;
    case 22: what = "parabola"; break;
    case 23: what = "hyperbola"; break;
    case 103: what = "conic"; break;
    case 24: what = "composite curve"; break;
    default: break;
  }
  if (what == nullptr) {
    log_error("ERROR  : curve %d of type %d cannot be read as a feature edge\n", curve, type);
    error = -1;
    return;
  }
  // The curves go into slots s .. end - 1: one, or the members of a
  // composite curve in order.
  const int s = block.num_ents;
  int end = s;
  if (type == 24) {
    const bool read = read_composite_curve(model, curve, 1, 'g', block, end) == 0 && end > s;
    bool curves = read;
    for (int c = s; curves && c < end; ++c) {
      const int t = block.gco_data[c].header != nullptr ? block.gco_data[c].header->entity_type : 0;
      // A composite is taken only as a whole: one member of another entity type makes the call
      // release all the slots it filled.
      curves = t == GCO_STRING || t == GCO_PCURVE || t == GCO_CONIC;
    }
    if (!curves) {
      log_error("ERROR  : in reading %s data\n", what);
      release(block, s, std::max(end, block.num_ents));
      error = -1;
      return;
    }
  } else {
    std::vector<double> data(5000);
    int n = static_cast<int>(data.size()), status = 0;
    dr_cat_data(model, curve, n, data.data(), status);
    // Status -1 with n above the buffer size tells how much room is needed, so the buffer is
    // enlarged to n and the read tried once more. A curve of 7000 values does not fit the first
    // 5000 but fits the second time.
    if (status == -1 && n > static_cast<int>(data.size())) {
      data.resize(static_cast<size_t>(n));
      dr_cat_data(model, curve, n, data.data(), status);
    }
    if (status != 0 || dr_cat_ent(model, curve, data.data(), n, type, stype, 1, 'g', &block.gco_data[s]) != 0) {
      log_error("ERROR  : in reading %s data\n", what);
      release(block, s, s + 1);
      error = -1;
      return;
    }
    end = s + 1;
  }
  for (int c = s; c < end; ++c) {
    ENTITY_HEADER* h = block.gco_data[c].header;
    h->layer_number = 1;
    h->realm = 'm';
    h->status = 'y';
    h->visible = 'y';
    h->usage = 'g';
    // The members of a composite all carry the number of the composite curve, so several slots can
    // share one he_id.
    block.gco_data[c].he_id = curve;
    block.gco_data[c].tg_id = -1;
    if (debug_at(21)) log_debug("<FEAT> : Read CATIA curve %d gco id %d\n", curve, c);
  }
  block.num_ents = end;
  const double params[3] = {0.0, 0.5, 1.0};
  // Nine values a curve: its points at parameters 0, 0.5 and 1. Those of the curve in slot s + 2
  // begin at index 18.
  std::vector<double> mine(9 * static_cast<size_t>(end - s));
  for (int c = s; c < end; ++c) {
    double* pts = mine.data() + 9 * (c - s);
    error = eval_gco_curve(&block, c, 3, params, 1, pts);
    if (error != 0) {
      log_error("ERROR  : evaluating CATIA curve %d points\n", curve);
      return;
    }
    if (debug_at(21))
      for (int k = 0; k < 3; ++k)
        log_debug("<FEAT> : checking curve %d point %d %g %g %g\n", curve, k, pts[3 * k], pts[3 * k + 1],
                  pts[3 * k + 2]);
  }
  // Each curve (each member of a composite) that a parent edge already
  // holds is dropped; the others close up from s on.
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  // The tolerance shrinks as the units setting grows: with units at 25.4 it is about 0.00039. A
  // setting of 0 or less counts as 1.
  const double tol = 0.01 / units;
  const FEATURE_INFO* f = parent_info(block, slot);
  int kept = s;
  for (int c = s; c < end; ++c) {
    const double* pts = mine.data() + 9 * (c - s);
    bool there = false;
    for (int k = 0; f != nullptr && k < f->nedges && !there; ++k) {
      const EDGE* e = edge_at(block, f->edge_ids[k]);
      double ref[9];
      if (e == nullptr || eval_gco_curve(&block, e->curvid, 3, params, 1, ref) != 0) continue;
      if (debug_at(21))
        for (int q = 0; q < 3; ++q)
          log_debug("<FEAT> : reference curve %d point %d %g %g %g\n", e->curvid, q, ref[3 * q], ref[3 * q + 1],
                    ref[3 * q + 2]);
      // Each end may match either end of the stored curve, so a curve running the opposite way
      // still counts as the same.
      auto near_an_end = [&](const double* p) { return distance(p, ref) < tol || distance(p, ref + 6) < tol; };
      if (!near_an_end(pts) || !near_an_end(pts + 6)) continue;
      // The ends cannot tell apart two arcs between the same points, so the midpoints must agree
      // too.
      if (!(distance(pts + 3, ref + 3) < tol)) break;
      there = true;
      if (debug_at(21))
        log_debug("<FEAT> : CATIA Curve %d already stored as GCO edge %d curve %d\n", curve, f->edge_ids[k], e->curvid);
    }
    if (there) {
      release(block, c, c + 1);
      // release has cut num_ents back to c, but the later members are still in their slots.
      block.num_ents = end;
      continue;
    }
    if (kept != c) {
      block.gco_data[kept] = block.gco_data[c];
      // Blanked without freeing, since the slot moved to now owns the pointers. With curves in 50
      // to 52 and 51 dropped, 52 moves to 51 and kept ends at 52.
      block.gco_data[c] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    }
    ++kept;
  }
  block.num_ents = kept;
  // All the curves were there already, which is a success that adds nothing.
  if (kept == s) return;
  if (debug_at(21)) log_debug("<FEAT> : CATIA Curve %d to be stored as GCO edge \n", curve);
  for (int c = s; c < kept; ++c) {
    double ends[6];
    error = eval_gco_curve_ends(&block, c, ends);
    if (error != 0) {
      log_error("ERROR  : %d getting ends of curve %d\n", error, c);
      return;
    }
    // The edge's slot number is fixed before the edge exists, so that both vertices can name it.
    // With num_ents at 52 the vertices go to 52 and 53 and the edge to 54; the next curve starts
    // at 55.
    const int v0 = block.num_ents, v1 = v0 + 1, edge = v0 + 2;
    if (!reserve_gco_slots(&block, v0, 3)) {
      log_error("ERROR  : unable to extend storage - no memory\n");
      error = 1998;
      return;
    }
    for (int v : {v0, v1}) {
      HEntity_definition& vs = block.gco_data[v];
      vs.entity = create_vertex(2300, ends + 3 * (v - v0), -1, 1, &edge);
      vs.header = create_entity_header(600, GCO_VERTEX, 1, 'm', 'y', 'y', 'g');
      vs.he_id = curve;
      vs.tg_id = -1;
    }
    // No face is given for either side of the edge, hence the two -1.
    const int faces[2] = {-1, -1}, verts[2] = {v0, v1};
    HEntity_definition& es = block.gco_data[edge];
    es.entity = create_edge(2200, c, 0, faces, verts);
    es.header = create_entity_header(600, GCO_EDGE, 1, 'm', 'y', 'y', 'g');
    es.he_id = curve;
    es.tg_id = -1;
    // num_ents must cover the new edge at once: the next curve takes its slots from there, and
    // edge_at refuses ids beyond it.
    block.num_ents = edge + 1;
    if (!append_parent_edge(block, slot, edge)) {
      log_error("ERROR  : unable to extend storage - no memory\n");
      error = 1998;
      return;
    }
  }
}

// Groups edges that meet smoothly end to end into numbered paths, joins the vertices where they
// meet, then moves one edge of each path to the front of the list. The ids are reordered in place
// inside the feature's record.
void order_parent_edges(GCO_block_struct& block, int slot, int& error) {
  error = 0;
  FEATURE_INFO* f = parent_info(block, slot);
  if (f == nullptr || f->nedges < 1 || f->edge_ids == nullptr) return;
  const int n = f->nedges;
  if (debug_at(21)) log_debug("<FEAT> : Feature %d : No. of parent edges = %d\n", slot, n);
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const double tol = 0.01 / units;
  // Faces move along with their edges only when there is exactly one for each edge; otherwise the
  // face list keeps its order.
  const bool faces = f->nfaces == n && f->face_ids != nullptr;
  // Label 0 means not on a path yet. The first edge opens path 1, and used is the highest number
  // given out.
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
      error = eval_gco_curve_ends(&block, ei->curvid, a);
      if (error != 0) continue;
      error = eval_gco_curve_ends(&block, ej->curvid, b);
      if (error != 0) continue;
      // Start i - start j, start i - end j, end i - start j, end i - end j;
      // ends that already share their vertex do not count.
      double best = 1e20;
      int end_i = 0, end_j = 0;
      for (int p = 0; p < 4; ++p) {
        // p codes both ends: p = 2 gives ai = 1 and bj = 0, the end of i against the start of j.
        const int ai = p / 2, bj = p % 2;
        const bool shared = ei->vertid[ai] > 0 && ei->vertid[ai] == ej->vertid[bj];
        // 1e20 cannot beat the starting value of best, so a pair of ends that already share a
        // vertex is never chosen.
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
      // Each end has six values, position then slope, so the slope at the far end is pi[9] to
      // pi[11].
      double ti[3] = {pi[6 * end_i + 3], pi[6 * end_i + 4], pi[6 * end_i + 5]};
      double tj[3] = {pj[6 * end_j + 3], pj[6 * end_j + 4], pj[6 * end_j + 5]};
      unit(ti);
      unit(tj);
      const double dot = ti[0] * tj[0] + ti[1] * tj[1] + ti[2] * tj[2];
      if (debug_at(21))
        log_debug("<FEAT> : Vertex(i) %d : Vertex(j) %d : distance %f : dot %f\n", ei->vertid[end_i],
                  ej->vertid[end_j], best, dot);
      // Either sign is accepted, because two curves that both start at the join have opposite
      // slopes there even when it is smooth. The limit of 0.999 allows about 2.6 degrees between
      // the directions.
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
        // Joining two paths keeps the lower number and closes the gap left by the higher one, so
        // the numbers run from 1 to used without holes. Joining paths 1 and 2 in labels 1, 2, 3, 2
        // gives 1, 1, 2, 1 and used drops to 2.
        const int p = li < lj ? li : lj, q = li < lj ? lj : li;
        for (int& l : label) {
          if (l == q) l = p;
          else if (l > q) --l;
        }
        --used;
      }
      // Edge j takes over the vertex of i. Its own vertex is only marked with he_id -1 and keeps
      // its slot, so no other slot number shifts.
      const int gone = ej->vertid[end_j];
      if (gone > 0 && gone < block.num_ents) block.gco_data[gone].he_id = -1;
      ej->vertid[end_j] = ei->vertid[end_i];
      if (debug_at(21))
        log_debug("<FEAT> : Vertex(i) %d saved : Vertex(j) %d : deleted\n", ei->vertid[end_i], gone);
    }
    // Only after all later edges have been tried is it certain that edge i joins none, and it then
    // becomes a path of its own.
    if (label[static_cast<size_t>(i)] == 0) label[static_cast<size_t>(i)] = ++used;
  }
  // The last edge is never i in the loop above, so it gets its own path here if nothing joined it.
  if (label[static_cast<size_t>(n - 1)] == 0) label[static_cast<size_t>(n - 1)] = ++used;
  // Brings an edge of path k to index k - 1: labels 1, 1, 2 become 1, 2, 1, so the first two
  // entries stand for the two paths. The search can begin at index k because the places before it
  // are settled.
  for (int k = 1; k <= used && k <= n; ++k) {
    if (label[static_cast<size_t>(k - 1)] == k) continue;
    for (int p = k; p < n; ++p) {
      if (label[static_cast<size_t>(p)] != k) continue;
      if (debug_at(21)) log_debug("<FEAT> : Swapping edges %d %d\n", k - 1, p);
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

namespace {

// Starts a new log line after each eight curve numbers.
void trace_found(const std::vector<int>& curves) {
  if (!debug_at(21)) return;
  log_debug("<FEAT> : Found %d edges ", static_cast<int>(curves.size()));
  for (size_t i = 0; i < curves.size(); ++i) {
    if (i > 0 && i % 8 == 0) {
      log_continue("\n");
      log_debug(" ");
    }
    log_continue("%d ", curves[i]);
  }
  log_continue("\n");
}

// Reads the curves into the parent edges; the kind of the pick for each
// edge added.
void read_pick_curves(int model, const std::vector<int>& curves, int kind, GCO_block_struct& block, int slot,
                      std::vector<int>& kinds, int& error) {
  for (int c : curves) {
    read_feature_edge_curve(model, c, block, slot, error);
    const size_t now = parent_edges(block, slot).size();
    // One curve can add several edges, or none if it was already stored, so kinds is filled to the
    // new length of the edge list rather than by one a curve. When the list goes from 2 to 5
    // edges, entries 2 to 4 get this pick's kind.
    if (kinds.size() < now) kinds.resize(now, kind);
  }
}

}  // namespace

// Works in two passes: first by the faces of each pick, then, for failed picks of kind 3, by
// tangency to what the feature already has. The kinds vector runs parallel to the parent edges
// throughout, and it decides which of them may be dropped afterwards.
void build_feature_edge_curves(int model, int feature_code, int primitive, const feature_node* node,
                               std::vector<int>& gco_ids, GCO_block_struct& block, int slot, int& error) {
  error = 0;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const double tol = 0.01 / units;
  const bool keep_single = std::getenv("VX_DONT_DELETE_SINGLE_AUTO_PICKS") != nullptr;
  // True only for a node whose edge list is the single value 8; the picks are then asked for in a
  // different way and the third one is folded into the other two.
  const bool three = node != nullptr && node->edges.size() == 1 && node->edges[0] == 8;
  int n = 0;
  std::vector<feature_pick*> picks = get_feature_edge_picks(primitive, three ? 1 : 0, n, error);
  if (three && picks.size() >= 3 && picks[0] != nullptr && picks[1] != nullptr && picks[2] != nullptr) {
    // The third pick's second side is the first side of the other two.
    picks[0]->first_side = picks[2]->second_side;
    picks[1]->first_side = picks[2]->second_side;
    free_feature_pick(picks[2]);
  }
  if (n == 0 || error != 0) {
    free_feature_picks(picks);
    return;
  }
  std::vector<int> kinds;
  std::vector<bool> failed(picks.size(), false);
  bool any_failed = false;
  for (size_t i = 0; i < picks.size(); ++i) {
    if (picks[i] == nullptr) continue;
    int count = 0;
    const std::vector<int> curves = find_edges_between_pick_faces(model, feature_code, *picks[i], gco_ids, block, count, error);
    trace_found(curves);
    if (curves.empty()) {
      // A pick without curves is not freed here, since the second pass may still need it.
      failed[i] = any_failed = true;
      continue;
    }
    read_pick_curves(model, curves, picks[i]->pick_kind, block, slot, kinds, error);
    free_feature_pick(picks[i]);
  }
  if (any_failed) {
    bool left = false;
    // The second pass needs at least one stored edge to go on from. With none, the call ends with
    // error -10.
    if (!parent_edges(block, slot).empty()) {
      log_warning("Warning: Failed to read full curve list on first attempt to fill gaps\n");
      for (size_t i = 0; i < picks.size(); ++i) {
        // Only picks of kind 3 get a second try. The others stay marked as failed and lead to the
        // message after the loop.
        if (!failed[i] || picks[i] == nullptr || picks[i]->pick_kind != 3) continue;
        int count = 0;
        const std::vector<int> curves =
            find_tangent_edges_of_pick(model, feature_code, *picks[i], slot, gco_ids, block, count, error);
        trace_found(curves);
        if (curves.empty()) continue;
        read_pick_curves(model, curves, 3, block, slot, kinds, error);
        failed[i] = false;
      }
    } else {
      error = -10;
    }
    for (size_t i = 0; i < picks.size(); ++i)
      if (failed[i]) left = true;
    if (left) log_error("ERROR  : Failed to read full curve list\n");
  }
  free_feature_picks(picks);

  // Curves of trimmed picks that meet no other curve are dropped.
  std::vector<int> edges = parent_edges(block, slot);
  // Entries added here get kind 2, which the test for 3 below passes over, so such edges are not
  // dropped.
  kinds.resize(edges.size(), 2);
  std::vector<std::vector<double>> ends(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    const EDGE* e = edge_at(block, edges[i]);
    double pts[6];
    // An empty entry marks an edge whose ends could not be worked out. It matches nothing, so with
    // kind 3 it is treated as a loose curve.
    if (e != nullptr && eval_gco_curve_ends(&block, e->curvid, pts) == 0) ends[i].assign(pts, pts + 6);
    if (debug_at(21) && !ends[i].empty())
      log_info("Info: Edge %d %d endpoints\n%g %g %g %g %g %g\n", static_cast<int>(i), e->curvid, pts[0], pts[1],
               pts[2], pts[3], pts[4], pts[5]);
  }
  bool marked = false;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (kinds[i] != 3) continue;
    bool matched = false;
    for (size_t j = 0; j < edges.size() && !matched && !ends[i].empty(); ++j) {
      // Edges of any kind count as neighbours, so a curve of kind 3 is kept if it touches an edge
      // from an ordinary pick.
      if (j == i || ends[j].empty()) continue;
      for (int a = 0; a < 2 && !matched; ++a)
        for (int b = 0; b < 2 && !matched; ++b)
          if (distance(ends[i].data() + 3 * a, ends[j].data() + 3 * b) < tol) {
            matched = true;
            if (debug_at(21)) log_info("Info: Matched with %d\n", static_cast<int>(j));
          }
    }
    if (!matched) {
      log_info("\n");
      log_info("Info: Removing edge %d\n", static_cast<int>(i));
      // The negative value leaves the edge out of the kept list. When
      // VX_DONT_DELETE_SINGLE_AUTO_PICKS is set the mark is still made, but the parent edges are
      // not changed.
      kinds[i] = -3;
      marked = true;
    }
  }
  if (marked && !keep_single) {
    std::vector<int> kept;
    for (size_t i = 0; i < edges.size(); ++i)
      if (kinds[i] > 0) kept.push_back(edges[i]);
    if (!set_parent_edges(block, slot, kept)) log_error("ERROR  : unable to extend storage - no memory\n");
    edges.swap(kept);
  }
  if (!edges.empty()) {
    // Ordering has an error variable of its own, so trouble there does not replace the result of
    // reading the curves. It comes after the removal so that dropped edges take no part in the
    // paths.
    int order_error = 0;
    order_parent_edges(block, slot, order_error);
  }
  // The numbers can differ when a composite curve gives an edge for each member, so this is only a
  // warning and error stays as it is.
  if (static_cast<int>(edges.size()) != n) log_warning("Warning: Different number of edge curves obtained to expected\n");
}
