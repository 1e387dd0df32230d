/*
 * Compares, adjusts and walks records in one block's slot array, taking slot ids and changing
 * records in place. The topology sort compares curves to pair edges and then places each merged
 * vertex; the shell split has the walk set the face directions of one shell at a time. Comparing
 * changes nothing, placing moves curve ends, and the walk writes dirn alone. An unusable id passed
 * in makes the comparison give 0, the placing do nothing and the walk return -1.
 */
#include "catia4/decode/brep/face_sort_helpers.h"

#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int slot_type(HEntity_definition* slots, int id) {
  return gco_slot_type(&slots[id], Slot_type_rules{.missing = GCO_UNKNOWN, .raw = true});
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-7; }

// Compares the stored values one by one, not the shapes: the same ellipse with its angles given
// one full turn further on counts as different. A NaN also makes the two unequal.
bool conics_equal(const CONIC* a, const CONIC* b) {
  if (a->type != b->type) return false;
  const double va[] = {a->vertex.x, a->vertex.y, a->vertex.z, a->theta, a->hmajor, a->hminor, a->start_angle, a->end_angle};
  const double vb[] = {b->vertex.x, b->vertex.y, b->vertex.z, b->theta, b->hmajor, b->hminor, b->start_angle, b->end_angle};
  for (int i = 0; i < 8; ++i)
    if (!near(va[i], vb[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!near(a->orient[i][j], b->orient[i][j])) return false;
  return true;
}

// Points are compared in stored order, so a polyline and its reverse are in general not equal.
bool strings_equal(const STRING* a, const STRING* b) {
  if (a->nsections != b->nsections) return false;
  for (int s = 0; s < a->nsections; ++s) {
    const STRING_SECTION& p = a->sections[s];
    const STRING_SECTION& q = b->sections[s];
    if (p.npoints != q.npoints) return false;
    for (int i = 0; i < p.npoints; ++i)
      if (!near(p.points[i].x, q.points[i].x) || !near(p.points[i].y, q.points[i].y) ||
          !near(p.points[i].z, q.points[i].z))
        return false;
  }
  return true;
}

// Moves one end of a curve record by d.
void move_curve_end(HEntity_definition& slot, int end, const double d[3]) {
  // Types other than pcurve and string, conics among them, stay where they are.
  const int type = slot.header->entity_type;
  if (type == GCO_PCURVE) {
    PCURVE* c = static_cast<PCURVE*>(slot.entity);
    if (!c || c->npoints < 1) return;
    const int n = c->npoints;
    const int first = end == 0 ? 0 : n - 1;
    // The neighbour of the end pole moves with it, which keeps the direction between the two. With
    // 4 poles, end 1 moves poles 3 and 2. With 1 or 2 poles the neighbour is missing or is the
    // other end, so it is left alone.
    const int next = end == 0 ? 1 : n - 2;
    for (int p : {first, next}) {
      if (p == next && n <= 2) continue;
      // A rational pole holds its coordinates multiplied by its weight, so the shift is multiplied
      // too: 0.5 on a pole of weight 2 adds 1.
      const double w = c->rational ? c->poles[p][3] : 1.0;
      for (int k = 0; k < 3; ++k) c->poles[p][k] += d[k] * w;
    }
    // Whatever the cache holds belongs to the old poles.
    free_pcurve_cache(&c->cache);
  } else if (type == GCO_STRING) {
    STRING* s = static_cast<STRING*>(slot.entity);
    if (!s || s->nsections < 1 || s->sections[0].npoints < 2) return;
    GCO_XYZ& p = s->sections[0].points[end == 0 ? 0 : 1];
    p.x += d[0];
    p.y += d[1];
    p.z += d[2];
  }
}

}  // namespace

int gco_curves_equal(GCO_block_struct& block, int id1, int id2) {
  HEntity_definition* slots = block.gco_data;
  if (!slots || id1 <= 0 || id2 <= 0) return 0;
  const int type = slot_type(slots, id1);
  if (type != slot_type(slots, id2) || !slots[id1].entity || !slots[id2].entity) return 0;
  switch (type) {
    case GCO_CONIC:
      return conics_equal(static_cast<CONIC*>(slots[id1].entity), static_cast<CONIC*>(slots[id2].entity)) ? 1 : 0;
    case GCO_STRING:
      return strings_equal(static_cast<STRING*>(slots[id1].entity), static_cast<STRING*>(slots[id2].entity)) ? 1 : 0;
    case GCO_PCURVE:
      // The division turns 0.1 mm into model units: with units at 1000 the tolerance is 0.0001.
      return pcurves_equal(static_cast<PCURVE*>(slots[id1].entity), static_cast<PCURVE*>(slots[id2].entity),
                           0.1 / run_settings.units) != 0
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

void place_vertex(GCO_block_struct& block, int vertex) {
  HEntity_definition* slots = block.gco_data;
  if (!slots || vertex <= 0 || slot_type(slots, vertex) != GCO_VERTEX) return;
  const VERTEX* v = static_cast<VERTEX*>(slots[vertex].entity);
  if (!v || v->ncurves <= 0) return;
  struct End {
    int curve;
    int end;
    double point[3];
  };
  std::vector<End> ends;
  double mean[3] = {0, 0, 0};
  // Gathers all end points first and returns at the first entry it cannot use. Nothing has been
  // moved by then, so a vertex is not left half placed.
  for (int k = 0; k < v->ncurves; ++k) {
    const int e = v->edgelist[k];
    if (e <= 0 || slot_type(slots, e) != GCO_EDGE) return;
    const EDGE* edge = static_cast<EDGE*>(slots[e].entity);
    if (!edge) return;
    const int end = edge->vertid[0] == vertex ? 0 : edge->vertid[1] == vertex ? 1 : -1;
    if (end < 0 || edge->curvid <= 0) return;
    double both[6];
    if (eval_gco_curve_ends(&block, edge->curvid, both) != 0) return;
    // both holds the point of end 0 at 0 to 2 and that of end 1 at 3 to 5.
    End item{edge->curvid, end, {both[3 * end], both[3 * end + 1], both[3 * end + 2]}};
    for (int i = 0; i < 3; ++i) mean[i] += item.point[i];
    ends.push_back(item);
  }
  for (double& m : mean) m /= static_cast<double>(ends.size());
  for (const End& item : ends) {
    // Ends at x = 1.0 and x = 1.2 have their mean at 1.1, so their shifts are +0.1 and -0.1.
    const double d[3] = {mean[0] - item.point[0], mean[1] - item.point[1], mean[2] - item.point[2]};
    move_curve_end(slots[item.curve], item.end, d);
  }
}

int check_face_sort_topology(int count, int start, GCO_block_struct& block, int highest) {
  HEntity_definition* slots = block.gco_data;
  // The start face's dirn is taken as given and the others follow from it, so it must be set
  // before the call.
  if (!slots || start <= 0 || start > highest || slot_type(slots, start) != GCO_FACE) return -1;
  std::vector<int> queue{start};
  queue.reserve(static_cast<size_t>(count > 0 ? count : 1));
  auto queued = [&](int id) {
    for (int q : queue)
      if (q == id) return true;
    return false;
  };
  auto use_of = [](const FACE* face, int edge) {
    const int total = sum_counts(face->nedges, face->ndom);
    for (int k = 0; k < total; ++k)
      if (face->edgeptr[k] == edge) return k;
    return -1;
  };
  for (size_t head = 0; head < queue.size(); ++head) {
    const int f = queue[head];
    const FACE* face = static_cast<FACE*>(slots[f].entity);
    const int total = sum_counts(face->nedges, face->ndom);
    for (int k = 0; k < total; ++k) {
      const int e = face->edgeptr[k];
      if (e <= 0 || e > highest || slot_type(slots, e) != GCO_EDGE) continue;
      const EDGE* edge = static_cast<EDGE*>(slots[e].entity);
      if (!edge || edge->nface < 2) continue;
      const int n = edge->faceid[0] != f ? edge->faceid[0] : edge->faceid[1];
      if (n > highest || n <= 0) {
        log_error("Invalid face number %d\n", n);
        return -1;
      }
      bool taken = false;
      // Faces up to head have had their edges walked, so this edge was handled from that side. The
      // face itself is among them, so an edge with the same face on both sides is passed over as
      // well.
      for (size_t q = 0; q <= head; ++q) taken = taken || queue[q] == n;
      if (taken) continue;
      FACE* other = slot_type(slots, n) == GCO_FACE ? static_cast<FACE*>(slots[n].entity) : nullptr;
      const int j = other && other->ndom > 0 ? use_of(other, e) : -1;
      if (j < 0) {
        log_error("Topology error in face sort - edge %d\n", e);
        return -1;
      }
      // An edge's sense in a face is its direction times the face's dirn, and the two products
      // must be opposite. With dirn 1 and directions 1 and 1 the neighbour gets -1; with
      // directions 1 and -1 it gets 1.
      const int g = -(other->direction[j] * face->direction[k] * face->dirn);
      if (!queued(n)) {
        // The queue is full: the neighbour keeps the dirn it had, and this is not an error.
        if (static_cast<int>(queue.size()) >= count) continue;
        queue.push_back(n);
        other->dirn = g;
      } else if (other->dirn != g) {
        // At this level the direction that was set first stands and the walk goes on.
        if (run_settings.debug_level == 100) {
          log_warning("Warning: Topology error in face sort - faces");
          log_continue(" %d %d edge %d\n", f, n, e);
          log_warning("dirn %d face dirn set %d\n", g, other->dirn);
          continue;
        }
        log_error("Topology error in face sort - faces");
        log_continue(" %d %d edge %d\n", f, n, e);
        log_error("dirn %d face dirn set %d\n", g, other->dirn);
        return -1;
      }
    }
  }
  return 0;
}
