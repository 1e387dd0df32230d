// Crossings and pinch points of faces: corners made at the point, loops
// split into faces or joined.
#include "psbody/repairs/face_fix_pinches.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gco/access/attribute_rows.h"
#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/face_crossings.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "psbody/repairs/face_fix_slivers.h"
#include "psbody/repairs/face_fix_spikes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.needs_entity = true, .raw = true});
}

bool is_curve_type(int type) { return type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE; }

// A unit setting of zero or less counts as 1.0, so the division in refine_intersection_point
// cannot hit zero.
double model_units() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// A return of 0 from find_attribute_key means that the row was found. The row index itself is not
// needed here.
bool has_rows(GCO_block_struct* block, int face, int code) {
  int row = -1;
  return find_attribute_key(block, face, code, &row) == 0;
}

// The first domain index and count of domain d.
int domain_first(const FACE* f, int d) { return sum_counts(f->nedges, d); }

// The face's flat indices of domain d in cyclic order from `from` to `to`.
std::vector<int> cyclic_run(const FACE* f, int d, int from, int to) {
  // The count k is added before the modulo, so the run wraps from the end of the domain to its
  // start. With first = 4 and n = 5, a run from 7 to 5 gives 7, 8, 4, 5. Equal ends give a run of
  // one index.
  const int first = domain_first(f, d), n = f->nedges[d];
  std::vector<int> run;
  for (int k = 0; k < n; ++k) {
    const int i = first + ((from - first + k) % n);
    run.push_back(i);
    if (i == to) break;
  }
  return run;
}

// A run of flat indices rotated to start at its smallest index.
std::vector<int> rotated_to_lowest(std::vector<int> run) {
  // The rotation keeps the cyclic order and changes just the starting use: 7, 8, 4, 5 becomes 4,
  // 5, 7, 8.
  if (!run.empty()) std::rotate(run.begin(), std::min_element(run.begin(), run.end()), run.end());
  return run;
}

// The signed (u, v) area sum of a run of uses: the curves' terms, and with
// `chords` the trapezoids of the gaps from each curve's end to the next
// curve's start (the run closing on itself).  False when a curve is
// missing.
bool run_area(const FACE* f, const std::vector<int>& run, bool chords, double* area) {
  // The sign tells the sense of the loop, and the splits decide by it. A counter-clockwise loop,
  // as an outer boundary has, gives a negative sum, a clockwise one (a hole) a positive sum. For
  // the unit square run counter-clockwise, just the top side counts: (0 - 1) * (1 + 1) = -2.
  double sum = 0;
  for (size_t k = 0; k < run.size(); ++k) {
    PCURVE* c = f->edgecurve[run[k]];
    double a = 0;
    if (!c || pcurve_signed_area(c, &a) != 0) return false;
    sum += a;
    if (chords) {
      double e[2], s[2];
      // The index wraps, so the last curve is joined to the first, and a run of one curve is
      // closed by the chord from its own end to its own start.
      PCURVE* next = f->edgecurve[run[(k + 1) % run.size()]];
      if (!uv_curve_end(c, true, e) || !uv_curve_end(next, false, s)) return false;
      sum += (s[0] - e[0]) * (e[1] + s[1]);
    }
  }
  *area = sum;
  return true;
}

// The count is dropped because the caller takes it from the size of the point vector, two numbers
// for each point.
bool run_polyline(const FACE* f, const std::vector<int>& run, std::vector<double>& points) {
  std::vector<PCURVE*> curves;
  for (int i : run) curves.push_back(f->edgecurve[i]);
  int count = 0;
  return uv_polyline_of_loop(static_cast<int>(curves.size()), curves.data(), &count, points) == 0;
}

// Which part (0 A, 1 B) the inner domain belongs to by its test points;
// -1 when no point decides.
int inner_loop_part(const FACE* f, int d, const std::vector<double>& a, const std::vector<double>& b) {
  const int first = domain_first(f, d);
  static const double fractions[] = {1.0 / 3, 2.0 / 3, 0.5, 1.0 / 6, 5.0 / 6, 0.25, 0.75};
  // Round 0 tries one third and two thirds on each curve of the loop. The step then jumps to 2,
  // and each later round tries one more fraction on all the curves, so the rarer positions are
  // evaluated just when the earlier ones decided nothing.
  for (size_t round = 0; round < std::size(fractions); round += round == 0 ? 2 : 1) {
    const size_t upto = round == 0 ? 2 : round + 1;
    for (int k = 0; k < f->nedges[d]; ++k) {
      PCURVE* c = f->edgecurve[first + k];
      if (!c) continue;
      for (size_t j = round; j < upto; ++j) {
        double p[3];
        const double t = fractions[j];
        if (eval_pcurve(c, 1, &t, 1, p) != 0) continue;
        const int in_a = point_in_uv_polygon_ccw(static_cast<int>(a.size() / 2), a.data(), p);
        const int in_b = point_in_uv_polygon_ccw(static_cast<int>(b.size() / 2), b.data(), p);
        // A point decides when it lies inside one part and not inside the other. A point in both
        // or in neither, for instance on the common boundary, says nothing, and the search goes
        // on.
        if (in_a == 0 && in_b != 0) return 0;
        if (in_b == 0 && in_a != 0) return 1;
      }
    }
  }
  return -1;
}

// A FACE record holding the listed domains (runs of flat indices of f);
// the curves move over from f.
FACE* face_of_runs(FACE* f, int solid, int surface, const std::vector<std::vector<int>>& domains) {
  // The record needs its size up front, so the lengths of the runs are added before create_face.
  // The uses are then written one after the other, which makes the order of the runs the order of
  // the domains.
  int total = 0;
  for (const auto& d : domains) total += static_cast<int>(d.size());
  FACE* g = create_face(CREATE_FACE_FULL, solid, surface, static_cast<int>(domains.size()), total, f->dirn);
  if (!g) return nullptr;
  int k = 0;
  for (size_t d = 0; d < domains.size(); ++d) {
    g->nedges[d] = static_cast<int>(domains[d].size());
    for (int i : domains[d]) {
      g->edgeptr[k] = f->edgeptr[i];
      g->direction[k] = f->direction[i];
      // Just the pointer is copied, so f and the new record share the curve on return. The caller
      // has to clear the pointers in f before it frees f.
      g->edgecurve[k] = f->edgecurve[i];
      ++k;
    }
  }
  return g;
}

// Puts the face's domains into a new face in a new slot after a copy of
// its surface, and leaves the rest in the treated face (whose record is
// replaced in its slot); the new face follows the treated one in the
// solid's face list.  0 or -1.
int make_split_face(GCO_block_struct* block, int solid, int face, const std::vector<std::vector<int>>& kept,
                    const std::vector<std::vector<int>>& moved) {
  // The split fills two new slots, so the block is enlarged before the records are looked up and
  // before num_ents is taken as the first new slot.
  if (block->n_alloc - block->num_ents < 3 && increase_gco_block(block, 100) != 0) return -1;
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  BREPSOL* s = brep_solid_record(block, solid);
  if (!f || !s) return -1;
  const int n = block->num_ents;
  if (copy_gco_data_entity(block->gco_data, f->surfid, block->gco_data, n) != 0) return -1;
  // Slot n holds the copy of the surface and slot n + 1 the new face. Both records read their uses
  // from f, so f has to live until the second one is built.
  FACE* g = face_of_runs(f, solid, n, moved);
  FACE* h = g ? face_of_runs(f, solid, f->surfid, kept) : nullptr;
  if (!g || !h) return -1;
  HEntity_definition& slot = block->gco_data[n + 1];
  slot.header = copy_entity_header(&block->gco_data[face].header);
  slot.he_id = block->gco_data[face].he_id;
  slot.entity = g;
  block->num_ents = n + 2;
  // The curves now belong to the two new records.
  const int total = face_edge_total(f);
  for (int i = 0; i < total; ++i) f->edgecurve[i] = nullptr;
  free_face(&f);
  // The treated face keeps its slot number, so the solid's list and the edges that still belong to
  // it need no change. Pointers to its old record are dead from here on and must be fetched again.
  block->gco_data[face].entity = h;
  const int gtotal = face_edge_total(g);
  // One entry is changed for each use that moved. An edge used twice by the face has its id in
  // both entries: if one use moved, one entry changes; if both moved, the edge comes up twice in
  // this loop and the second visit changes the other entry.
  for (int i = 0; i < gtotal; ++i)
    if (EDGE* e = brep_record<EDGE>(block, g->edgeptr[i], GCO_EDGE))
      for (int k = 0; k < e->nface && k < 2; ++k)
        if (e->faceid[k] == face) {
          e->faceid[k] = n + 1;
          break;
        }
  // Insert the new face after the treated one in its shell.
  const int count = sum_counts(s->nfaces, s->nshells);
  int at = -1;
  for (int k = 0; k < count; ++k)
    if (s->faceid[k] == face) {
      at = k;
      break;
    }
  int* ids = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<size_t>(count + 1)));
  if (!ids) return -1;
  // The list 5, 7, 9 with treated face 7 and new face 20 becomes 5, 7, 20, 9.
  // fix_face_self_intersections counts on this place when it looks for the faces that its fixes
  // added.
  for (int k = 0, j = 0; k < count; ++k) {
    ids[j++] = s->faceid[k];
    if (k == at) ids[j++] = n + 1;
  }
  gco_free(s->faceid);
  s->faceid = ids;
  // The face list is one array for all shells, cut up by nfaces, so the shell that holds the
  // treated face must count one more or the later shells would start one face too early. The break
  // comes before the step that adds nfaces to first.
  for (int sh = 0, first = 0; sh < s->nshells; first += s->nfaces[sh], ++sh)
    if (at >= first && at < first + s->nfaces[sh]) {
      ++s->nfaces[sh];
      break;
    }
  return 0;
}

// Gives the flat index of the edge across all domains of the face, or -1 when the face does not
// use it.
int index_of(const FACE* f, int edge) {
  int d = 0, p = 0, i = 0;
  return find_in_edge_list(f, edge, &d, &p, &i) == 0 ? i : -1;
}

// The corner on `edge` at the point: see fix_face_pinch.  0 or -1.
int make_corner(GCO_block_struct* block, int face, int edge, const double point[3], double tolerance,
                Pinch_corner* c) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  const int i = index_of(f, edge);
  if (!f || !e || i < 0) return -1;
  const VERTEX* v0 = brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX);
  const VERTEX* v1 = brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX);
  if (!v0 || !v1) return -1;
  const double d0 = point_distance(point, v0->org), d1 = point_distance(point, v1->org);
  c->domain = domain_of_index(f, i);
  // The point is within the tolerance of both ends, as with distances 0.004 and 0.006 and a
  // tolerance of 0.01. No split is made: the edge is both the ending and the starting one, and the
  // vertex at the end of its use stands for the corner.
  if (d0 < tolerance && d1 < tolerance) {
    c->ending = c->starting = edge;
    c->tiny = true;
    c->vertex = face_edge_end(e, f->direction[i]);
    return 0;
  }
  // The point falls on one existing vertex, so that vertex becomes the corner and no edge is
  // split. The neighbour in the loop at this vertex supplies the other side.
  if (d0 < tolerance || d1 < tolerance) {
    const int vertex = d0 < tolerance ? e->vertid[0] : e->vertid[1];
    int other = 0;
    if (find_edge_in_face_loops(block, face, edge, vertex, &other) != 0) return -1;
    c->vertex = vertex;
    // The direction of the use decides, not that of the edge: an edge that leaves the vertex along
    // the loop is the starting one, and its neighbour ends there.
    if (face_edge_start(e, f->direction[i]) == vertex) {
      c->ending = other;
      c->starting = edge;
    } else {
      c->ending = edge;
      c->starting = other;
    }
    return 0;
  }
  // The slot count before the split is kept because the new pieces are found by their place after
  // it: the new edge at n + 1 and the new vertex at n + 2. A change to the order in which
  // split_edge_at_point creates its entities would break this.
  const int n = block->num_ents;
  if (split_edge_at_point(block, edge, point, tolerance) != 0) return -1;
  // The split adds a use to the loop, so the face record and the index of the edge are looked up
  // again. The domain noted above still holds, since the new use goes into the same loop.
  f = brep_record<FACE>(block, face, GCO_FACE);
  const int j = index_of(f, edge);
  if (j < 0) return -1;
  // The old edge keeps its start: in a reversed use the new piece comes
  // first.
  if (f->direction[j] > 0) {
    c->ending = edge;
    c->starting = n + 1;
  } else {
    c->ending = n + 1;
    c->starting = edge;
  }
  c->vertex = n + 2;
  return 0;
}

// Works through the crossings first and the pinch points second, taking the first row it finds
// each time. Progress comes from the new measurement after each fix, which replaces the rows of
// both kinds, so the indices and positions in an older row are not used again.
int treat_rows(GCO_block_struct* block, int solid, int face, double tolerance, bool new_face) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return 0;
  const int total = face_edge_total(f);
  const char* name = new_face ? "New face" : "Face";
  for (int pass = 0; pass < 2; ++pass) {
    const int code = pass == 0 ? FACE_SELF_INTERSECT_CODE : FACE_MIN_WIDTH_CODE;
    const int count = pass == 0 ? 5 : 9;
    // The square of the edge count at entry caps the attempts, 16 for a face of four edges, so
    // that fixes which keep producing new rows cannot run for ever.
    for (int k = 0; k < total * total; ++k) {
      int row = -1;
      if (find_attribute_key(block, face, code, &row) != 0) break;
      double v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
      int m = count;
      if (get_attribute_reals(block, face, row, &m, v) != 0 || m != count) continue;
      double point[3];
      // Both kinds of row start with the two ids, but the point starts at value 2 in a crossing
      // row of five and at value 3 in a pinch row of nine.
      const double* at = pass == 0 ? &v[2] : &v[3];
      for (int j = 0; j < 3; ++j) point[j] = at[j];
      if (pass == 0)
        log_info("#AMSG00 %s %d has self intersect at %f, %f, %f\n", name, face, point[0], point[1], point[2]);
      else
        log_info("#AMSG00 %s %d has pinch point at %f, %f, %f\n", name, face, point[0], point[1], point[2]);
      const int id1 = static_cast<int>(v[0]), id2 = static_cast<int>(v[1]);
      // Just a crossing has a meeting point of the two curves to move to. At a pinch point the
      // edges may pass each other without touching.
      if (pass == 0) refine_intersection_point(block, id1, id2, point);
      if (fix_face_pinch(block, face, id1, id2, point, tolerance) == 0) {
        log_info("#AMSG00 Solid %d Face %d fixed at %f, %f, %f\n", solid, face, point[0], point[1], point[2]);
        // A fix can remove edges until the face itself is gone, in which case there is nothing
        // left to measure.
        if (!brep_record<FACE>(block, face, GCO_FACE)) return 0;
        check_face_self_intersections(block, face, tolerance);
      } else {
        log_info("#AMSG00 Solid %d Face %d fix failed at %f, %f, %f\n", solid, face, point[0], point[1],
                 point[2]);
        // A failed fix ends this pass, because its row is still the first one and would be tried
        // again. The pass for the pinch points still runs after failed crossings.
        break;
      }
    }
  }
  return 0;
}

}  // namespace

int uv_polyline_of_loop(int n, PCURVE* const* curves, int* count, std::vector<double>& points) {
  points.clear();
  for (int k = 0; k < n; ++k) {
    PCURVE* c = curves[k];
    if (!c || c->npoints < 1) return -1;
    // The sampling grows with the curve's own points: a curve of 4 points is evaluated at 9
    // parameters, 0, 1/8 and so on up to 1.
    const int m = std::max(2, 2 * c->npoints + 1);
    std::vector<double> t(static_cast<size_t>(m)), p(static_cast<size_t>(3 * m));
    for (int i = 0; i < m; ++i) t[static_cast<size_t>(i)] = static_cast<double>(i) / (m - 1);
    if (eval_pcurve(c, m, t.data(), 1, p.data()) != 0) return -1;
    for (int i = 0; i < m; ++i) {
      const double u = p[static_cast<size_t>(3 * i)], v = p[static_cast<size_t>(3 * i + 1)];
      const size_t s = points.size();
      // Where one curve ends and the next one starts, the same point comes twice, and the second
      // is dropped. The comparison is with the previous point alone, so a closed loop still ends
      // with a repeat of its first point.
      if (s >= 2 && std::fabs(points[s - 2] - u) < 1e-12 && std::fabs(points[s - 1] - v) < 1e-12) continue;
      points.push_back(u);
      points.push_back(v);
    }
  }
  *count = static_cast<int>(points.size() / 2);
  return 0;
}

int point_in_uv_polygon_ccw(int n, const double* points, const double point[2]) {
  if (n < 2 || points == nullptr) return -1;
  // The clockwise test of the face splits, on the polygon run backwards
  // and closed.
  std::vector<double> reversed;
  reversed.reserve(static_cast<size_t>(2 * n + 2));
  for (int i = n - 1; i >= 0; --i) {
    reversed.push_back(points[2 * i]);
    reversed.push_back(points[2 * i + 1]);
  }
  // The point that came last in the input is now first, and repeating it closes the polygon: P0,
  // P1, P2, P3 is handed over as P3, P2, P1, P0, P3, which is n + 1 points.
  reversed.push_back(points[2 * n - 2]);
  reversed.push_back(points[2 * n - 1]);
  return point_in_uv_polygon(n + 1, reversed.data(), point) == 0 ? 0 : -1;
}

int check_face_self_intersections(GCO_block_struct* block, int face, double tolerance) {
  // The old rows go before anything can fail, so a return of -1 leaves the face without rows
  // instead of with outdated ones.
  delete_attribute_key(block, face, FACE_SELF_INTERSECT_CODE);
  delete_attribute_key(block, face, FACE_MIN_WIDTH_CODE);
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  std::vector<Curve_boxes*> trees;
  const int total = face_edge_total(f);
  for (int i = 0; i < total; ++i) {
    // Uses without an edge get no box tree, so the list can be shorter than the face's edge count.
    if (f->edgeptr[i] <= 0) continue;
    const EDGE* e = brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE);
    Curve_boxes* tree = nullptr;
    const int type = e ? slot_type(block, e->curvid) : 0;
    // The trees belong to this function until the end, so those already built are freed when an
    // edge, its curve or a later tree fails.
    if (!e || type == 0 || build_curve_boxes(block->gco_data[e->curvid].entity, type, &tree) != 0) {
      for (Curve_boxes* t : trees) free_curve_boxes(t);
      return -1;
    }
    trees.push_back(tree);
  }
  face_self_intersections(block, face, trees, tolerance);
  for (Curve_boxes* t : trees) free_curve_boxes(t);
  return 0;
}

// Works on a copy of the point and writes it back after the last check, so the caller's point
// stays as it was on any early return.
int refine_intersection_point(GCO_block_struct* block, int id1, int id2, double point[3]) {
  const int t1 = slot_type(block, id1), t2 = slot_type(block, id2);
  if (!is_curve_type(t1) || !is_curve_type(t2)) return 0;
  void* a = block->gco_data[id1].entity;
  void* b = block->gco_data[id2].entity;
  // With 1000 mm to the model unit the tolerance is 1e-9.
  const double tol = 1e-6 / model_units();
  double p[3] = {point[0], point[1], point[2]}, ta = 0;
  if (intersect_curve_by_type(a, t1, b, t2, p, tol, &ta) != 0) return 0;
  double lo = 0, hi = 0;
  if (get_curve_extents(a, t1, &lo, &hi) != 0 || ta < lo || ta > hi) return 0;
  // The intersection gives a parameter on the first curve alone. Projecting the point onto the
  // second curve yields the parameter needed for its range check.
  double foot[3], tb = 0, d = 0;
  if (project_point_to_curve_near(b, t2, p, tol, foot, &tb, &d) != 0) return 0;
  if (get_curve_extents(b, t2, &lo, &hi) != 0 || tb < lo || tb > hi) return 0;
  for (int k = 0; k < 3; ++k) point[k] = p[k];
  return 0;
}

int is_edge_spike(GCO_block_struct* block, int face, int position, double tolerance) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || position < 0 || position >= face_edge_total(f) || f->edgeptr[position] <= 0) return 0;
  const int edge = f->edgeptr[position];
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return 0;
  std::vector<double> samples;
  if (sample_face_edge(block, face, position, 10, 5, samples) != 0) return 0;
  int next = 0;
  // The next edge is the one that meets this use at its end vertex. An edge that closes on itself
  // would find itself there and is no spike.
  if (find_edge_in_face_loops(block, face, edge, face_edge_end(e, f->direction[position]), &next) != 0 ||
      next == edge || next <= 0)
    return 0;
  const EDGE* en = brep_record<EDGE>(block, next, GCO_EDGE);
  double range[2] = {0, 0};
  if (!en || edge_param_range(block, next, range) != 0) return 0;
  // The margin lets samples at the very ends count in spite of rounding: a range from 0 to 2 is
  // widened by 0.0002 on each side.
  const double margin = 1e-4 * (range[1] - range[0]);
  const int n = static_cast<int>(samples.size() / 3);
  int counted = 0;
  for (int i = 0; i < n; ++i) {
    double foot[3], t = 0, d = 0;
    if (project_point_gco_curve(block, en->curvid, &samples[static_cast<size_t>(3 * i)], foot, &t, &d) != 0)
      continue;
    // This test comes before the distance test on purpose: a sample whose foot lies beyond the
    // next edge does not count, but it does not rule out the spike either. A sample inside the
    // range that is too far away does.
    if (t < range[0] - margin || t > range[1] + margin) continue;
    if (d > tolerance) return 0;
    ++counted;
  }
  // Samples that failed to project still count in n. With 10 or 11 samples at least 6 must lie
  // along the next edge, and with none the answer is 0.
  return counted > n / 2 ? 1 : 0;
}

int split_outer_loop_face(GCO_block_struct* block, int solid, int face, const Pinch_corner& c1,
                          const Pinch_corner& c2, double tolerance) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int i1e = index_of(f, c1.ending), i1s = index_of(f, c1.starting);
  const int i2e = index_of(f, c2.ending), i2s = index_of(f, c2.starting);
  if (i1e < 0 || i1s < 0 || i2e < 0 || i2s < 0) return -1;
  // The two corners cut the outer loop into two runs. In a loop 0 to 5 with corners between 1 and
  // 2 and between 4 and 5, B is 2, 3, 4 and A is 5, 0, 1, rotated to 0, 1, 5. Both corners must
  // lie in domain 0.
  const std::vector<int> B = cyclic_run(f, 0, i1s, i2e);
  const std::vector<int> A = rotated_to_lowest(cyclic_run(f, 0, i2s, i1e));
  double area_a = 0, area_b = 0;
  if (!run_area(f, A, true, &area_a) || !run_area(f, B, true, &area_b)) return -1;
  // Two clockwise parts cannot bound faces, and this is refused before the vertices are merged.
  if (area_a > 0 && area_b > 0) return -1;
  if (c1.vertex != c2.vertex && merge_vertices(block, c1.vertex, c2.vertex, tolerance) != 0) return -1;
  // With areas such as -4 and 0.5 just one part can be an outer loop, so the merged vertex is the
  // whole fix and the face stays in one piece.
  if ((area_a < 0) != (area_b < 0)) return 0;

  // The merge may change the records, so the face is fetched again. The runs are flat indices from
  // before the merge and hold as long as it leaves the uses in their places.
  f = brep_record<FACE>(block, face, GCO_FACE);
  std::vector<double> pa, pb;
  if (!run_polyline(f, A, pa) || !run_polyline(f, B, pb)) return -1;
  // The outer run goes in first because domain 0 is the outer loop of each face. The inner loops
  // follow, each with the part it lies in, and an undecided one stays with the treated face.
  std::vector<std::vector<int>> kept{B}, moved{A};
  for (int d = 1; d < f->ndom; ++d) {
    std::vector<int> run;
    for (int k = 0; k < f->nedges[d]; ++k) run.push_back(domain_first(f, d) + k);
    const int part = inner_loop_part(f, d, pa, pb);
    if (part < 0) log_debug("INFO : inner loop %d of face %d lies in neither part - kept with the face\n", d, face);
    (part == 0 ? moved : kept).push_back(run);
  }
  return make_split_face(block, solid, face, kept, moved);
}

int split_inner_loop_face(GCO_block_struct* block, int solid, int face, const Pinch_corner& c1,
                          const Pinch_corner& c2, double tolerance) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || c1.domain < 1 || c1.domain >= f->ndom) return -1;
  const int d = c1.domain;
  const int i1e = index_of(f, c1.ending), i1s = index_of(f, c1.starting);
  const int i2e = index_of(f, c2.ending), i2s = index_of(f, c2.starting);
  if (i1e < 0 || i1s < 0 || i2e < 0 || i2s < 0) return -1;
  const std::vector<int> between = cyclic_run(f, d, i1s, i2e);
  const std::vector<int> rest = rotated_to_lowest(cyclic_run(f, d, i2s, i1e));
  double area_rest = 0, area_between = 0;
  if (!run_area(f, rest, false, &area_rest) || !run_area(f, between, false, &area_between)) return -1;
  // Both parts run as holes, so no new face comes of them. If a single edge lies between two
  // different vertices, merging these closes it on itself; other shapes are refused.
  if (area_rest > 0 && area_between > 0) {
    if (between.size() != 1 || c1.vertex == c2.vertex) return -1;
    return merge_vertices(block, c1.vertex, c2.vertex, tolerance) == 0 ? 0 : -1;
  }
  if (area_rest < 0 && area_between < 0) return -1;
  if (c1.vertex != c2.vertex && merge_vertices(block, c1.vertex, c2.vertex, tolerance) != 0) return -1;
  f = brep_record<FACE>(block, face, GCO_FACE);
  // The part with negative area runs counter-clockwise and becomes the outer loop of a new face.
  // The other part stays a hole: areas of -3 for rest and 5 for between make rest the island.
  const std::vector<int>& island = area_rest < 0 ? rest : between;
  const std::vector<int>& hole = area_rest < 0 ? between : rest;
  std::vector<std::vector<int>> kept;
  for (int k = 0; k < f->ndom; ++k) {
    // The hole takes the place of the loop it came from, so the other domains keep their numbers
    // and the outer loop stays first.
    if (k == d) {
      kept.push_back(hole);
      continue;
    }
    std::vector<int> run;
    for (int j = 0; j < f->nedges[k]; ++j) run.push_back(domain_first(f, k) + j);
    kept.push_back(run);
  }
  return make_split_face(block, solid, face, kept, {island});
}

int join_face_loops(GCO_block_struct* block, int face, const Pinch_corner& c1, const Pinch_corner& c2,
                    double tolerance) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  // The loop with the lower number takes in the other one, so the outer loop remains domain 0 when
  // it is one of the two.
  const Pinch_corner& low = c1.domain < c2.domain ? c1 : c2;
  const Pinch_corner& high = c1.domain < c2.domain ? c2 : c1;
  const int le = index_of(f, low.ending);
  const int hs = index_of(f, high.starting);
  if (le < 0 || hs < 0) return -1;
  const int lfirst = domain_first(f, low.domain), lcount = f->nedges[low.domain];
  std::vector<std::vector<int>> domains;
  for (int d = 0; d < f->ndom; ++d) {
    if (d == high.domain) continue;
    std::vector<int> run;
    if (d == low.domain) {
      // The lower loop runs up to the corner, then the whole higher loop from its starting edge,
      // then the rest of the lower loop. With 0 to 3 and le = 1, and 4 to 6 and hs = 5, the order
      // is 0, 1, 5, 6, 4, 2, 3.
      for (int i = lfirst; i <= le; ++i) run.push_back(i);
      const int hfirst = domain_first(f, high.domain), hcount = f->nedges[high.domain];
      for (int k = 0; k < hcount; ++k) run.push_back(hfirst + (hs - hfirst + k) % hcount);
      for (int i = le + 1; i < lfirst + lcount; ++i) run.push_back(i);
    } else {
      for (int j = 0; j < f->nedges[d]; ++j) run.push_back(domain_first(f, d) + j);
    }
    domains.push_back(run);
  }
  FACE* g = face_of_runs(f, f->solid, f->surfid, domains);
  if (!g) return -1;
  const int total = face_edge_total(f);
  // The curves now hang on the joined record, so the old one is emptied before it is freed. The
  // face id stays the same, which is why the edges' face entries need no update.
  for (int i = 0; i < total; ++i) f->edgecurve[i] = nullptr;
  free_face(&f);
  block->gco_data[face].entity = g;
  if (low.vertex == high.vertex) return 0;
  return merge_vertices(block, low.vertex, high.vertex, tolerance) == 0 ? 0 : -1;
}

int fix_face_pinch(GCO_block_struct* block, int face, int id1, int id2, const double point[3], double tolerance) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int solid = f->solid;
  // Each id names an edge of the face, or a curve: the face's first edge
  // on it.
  auto resolve = [&](int id) {
    const int total = face_edge_total(f);
    if (slot_type(block, id) == GCO_EDGE && index_of(f, id) >= 0) return id;
    for (int i = 0; i < total; ++i)
      if (const EDGE* e = brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE))
        if (e->curvid == id) return f->edgeptr[i];
    return 0;
  };
  int e1 = resolve(id1), e2 = resolve(id2);
  if (e1 == 0 || e2 == 0) return -1;
  // The edge that comes first in the face becomes the first corner, whatever the order of the ids
  // in the row.
  if (index_of(f, e2) < index_of(f, e1)) std::swap(e1, e2);
  Pinch_corner c1, c2;
  if (make_corner(block, face, e1, point, tolerance, &c1) != 0) return -1;
  if (make_corner(block, face, e2, point, tolerance, &c2) != 0) return -1;
  // Equal ending edges mean that both corners are the same place in the loop, and there are no two
  // runs to part.
  if (c1.ending == c2.ending) return -1;
  f = brep_record<FACE>(block, face, GCO_FACE);
  if (c1.domain != c2.domain) return join_face_loops(block, face, c1, c2, tolerance);

  const int s1 = index_of(f, c1.starting);
  const int next = s1 >= 0 ? next_valid_use(f, s1) : -1;
  // The stretch between the corners is just two edges, out from the point and back to it. If they
  // lie on each other, it is a spike and merging the two removes it without a split.
  if (next >= 0 && f->edgeptr[next] == c2.ending && is_edge_spike(block, face, s1, tolerance) == 1) {
    if (merge_face_edges(block, c1.starting, c2.ending, face, tolerance) == 0) return 0;
    if (check_brep_validity(block, solid) != 0) return -1;
  }
  const EDGE* ee = brep_record<EDGE>(block, c1.ending, GCO_EDGE);
  const EDGE* es = brep_record<EDGE>(block, c1.starting, GCO_EDGE);
  const int ie = index_of(f, c1.ending), is = index_of(f, c1.starting);
  // Looks for an edge at the first corner whose far end is the second corner's vertex. If that
  // edge is short, deleting it brings the corners together and no split is needed.
  int joining = 0;
  if (ee && ie >= 0 && face_edge_start(ee, f->direction[ie]) == c2.vertex) joining = c1.ending;
  else if (es && is >= 0 && face_edge_end(es, f->direction[is]) == c2.vertex) joining = c1.starting;
  if (joining != 0 && is_short_edge(block, joining, tolerance) == 1) return delete_short_edge(block, joining, tolerance);
  // A tiny corner has one edge as both ending and starting, so that edge would fall into both runs
  // of the split. Such corners are kept out of it.
  if (c1.domain == 0 && !c1.tiny && !c2.tiny) return split_outer_loop_face(block, solid, face, c1, c2, tolerance);
  if (c1.domain > 0) return split_inner_loop_face(block, solid, face, c1, c2, tolerance);
  return 0;
}

int fix_face_self_intersections(GCO_block_struct* block, int face, double tolerance) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int solid = f->solid;
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return -1;
  int shell = -1, position = -1;
  for (int sh = 0, first = 0; sh < s->nshells && shell < 0; first += s->nfaces[sh], ++sh)
    for (int k = first; k < first + s->nfaces[sh]; ++k)
      if (s->faceid[k] == face) {
        shell = sh;
        position = k;
        break;
      }
  if (shell < 0) return -1;
  // The face count of the shell before any fix is the base for telling how many faces the splits
  // have added.
  const int noted = s->nfaces[shell];
  if (!has_rows(block, face, FACE_SELF_INTERSECT_CODE) && !has_rows(block, face, FACE_MIN_WIDTH_CODE))
    check_face_self_intersections(block, face, tolerance);
  // Simple curves are made just for a face that has none at all, because the splits need them for
  // the areas. A face with even one curve keeps what it has.
  bool made = true;
  for (int i = 0; i < face_edge_total(f); ++i)
    if (f->edgecurve[i]) made = false;
  if (made && make_face_curvelist_rebuild(block, face) != 0) {
    log_error("Failure to create simple face edge curves - cannot proceed\n");
    return -1;
  }
  treat_rows(block, solid, face, tolerance, false);
  // New faces stand right after the treated one, so the k-th is at position + k while the shell
  // has grown by at least k. When a new face is itself split, its offspring lands behind it and
  // raises the count, so the loop reaches it too. The solid is read anew each time since its list
  // is replaced by a split.
  for (int k = 1;; ++k) {
    s = brep_solid_record(block, solid);
    if (!s || shell >= s->nshells || s->nfaces[shell] - noted < k) break;
    const int id = s->faceid[position + k];
    if (!brep_record<FACE>(block, id, GCO_FACE)) continue;
    check_face_self_intersections(block, id, tolerance);
    treat_rows(block, solid, id, tolerance, true);
  }
  // Curves that the face brought with it are left alone; just those made above are taken off
  // again, from the record now in the slot.
  if (made)
    if (FACE* g = brep_record<FACE>(block, face, GCO_FACE))
      for (int i = 0; i < face_edge_total(g); ++i)
        if (g->edgecurve[i]) free_pcurve(&g->edgecurve[i]);
  return 0;
}
