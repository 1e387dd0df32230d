// Face repairs before the kernel transfer.
#include "psbody/repairs/face_repairs.h"

#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/topology/face_areas.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Falls back to 1.0 for zero or negative units, so a tolerance divided by this is finite and
// positive; with units 0.001, the 1e-5 in trim_bow_tie_surfaces becomes 0.01.
double model_units() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// The distinct knots of a knot vector (or of the implicit uniform one).
struct Knots {
  // Owns the two arrays that the knot functions allocate. count is the number of distinct values,
  // and mults[i] is how often values[i] occurs.
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  Knots() = default;
  // Copying is barred because two copies would free the same arrays.
  Knots(const Knots&) = delete;
  Knots& operator=(const Knots&) = delete;
  ~Knots() {
    gco_free(values);
    gco_free(mults);
  }
};

// Form 'n' reads the stored knot vector, which holds poles + degree - 1 values, so a cubic with 4
// poles has 6. For another form the knots argument is not read and may be null. k must be freshly
// made, since arrays it already held would be lost.
void curve_knots(char form, const double* knots, int degree, int poles, Knots& k) {
  if (form == 'n')
    knot_multiplicities(knots, poles + degree - 1, &k.count, &k.values, &k.mults);
  else
    uniform_knot_multiplicities(degree, poles, &k.count, &k.values, &k.mults);
}

// The range ends with the interior knots of full multiplicity between.
void full_knot_lines(const Knots& k, int degree, double lo, double hi, std::vector<double>& out) {
  // The range ends go in unconditionally, so out has at least two values, in rising order. Degree
  // 3 with knots 0, 1, 2, 3 of multiplicity 3, 3, 1, 3 over [0, 3] gives 0, 1, 3. The strict
  // comparisons keep a knot that equals a range end from appearing twice.
  out.clear();
  out.push_back(lo);
  for (int i = 1; i + 1 < k.count; ++i)
    if (k.mults[i] == degree && k.values[i] > lo && k.values[i] < hi) out.push_back(k.values[i]);
  out.push_back(hi);
}

// The pcurve a swept surface sweeps; null for another generator.
const PCURVE* swept_pcurve(GCO_block_struct* block, int surface) {
  // The generator pointer stays owned by the surface record; the caller must not free the pcurve.
  // gen_type has to be tested before the cast, because gen_entity carries no type of its own.
  const GENERATOR* g = nullptr;
  if (const auto* t = brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER)) g = t->generator;
  if (const auto* r = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION)) g = r->generator;
  if (!g || g->gen_type != GCO_PCURVE) return nullptr;
  return static_cast<const PCURVE*>(g->gen_entity);
}

// Compares coordinate by coordinate, so two points that pass can be up to about 1.73 tol apart.
bool close_points(const double* a, const double* b, double tol) {
  return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
}

double distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A plane face turned over with its plane: the normal and the face's sense
// negated, its loops run the other way.
void turn_plane_face(GCO_block_struct* block, int face) {
  // Does nothing when the face is missing or its surface is not a PLANE. The plane and the face's
  // sense must be turned together: turning one alone would swap the side on which the solid lies.
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  PLANE* p = f ? brep_record<PLANE>(block, f->surfid, GCO_PLANE) : nullptr;
  if (!p) return;
  reverse_plane(p);
  flip_face_record(f);
}

// Returns false for a zero normal and leaves n unset, so the result has to be tested before n is
// read.
bool unit_normal(const PLANE* p, double n[3]) {
  const double l = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
  if (l <= 0) return false;
  n[0] = p->a / l;
  n[1] = p->b / l;
  n[2] = p->c / l;
  return true;
}

// Frees the curves over the uses in the face's loops but keeps the edgecurve array itself, so the
// face can be given new curves later.
void free_face_curves(FACE* f) {
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int i = 0; f->edgecurve && i < uses; ++i)
    if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
}

}  // namespace

// lines is reset first, so on -1 its lists are empty. On success each list has at least the two
// ends of the surface's range; only a PSURFACE or a swept pcurve can add interior lines.
int surface_full_knot_lines(GCO_block_struct* block, int surface, Knot_lines* lines) {
  *lines = Knot_lines{};
  // Order is u low, v low, u high, v high.
  double box[4];
  if (check_surface_closed(block, surface, &lines->uclosed, &lines->vclosed, box) != 0) return -1;
  lines->u = {box[0], box[2]};
  lines->v = {box[1], box[3]};
  if (const PSURFACE* s = brep_record<PSURFACE>(block, surface, GCO_PSURFACE)) {
    Knots ku, kv;
    // A pole is rows[row][column], with u running along the columns, so the u knots go with ncols
    // and the v knots with nrows.
    curve_knots(s->form, s->uknots, s->degree_u, s->ncols, ku);
    curve_knots(s->form, s->vknots, s->degree_v, s->nrows, kv);
    full_knot_lines(ku, s->degree_u, box[0], box[2], lines->u);
    full_knot_lines(kv, s->degree_v, box[1], box[3], lines->v);
  } else if (const PCURVE* c = swept_pcurve(block, surface)) {
    // The generator's parameter is the surface's u, so its knots give u lines only, and v keeps
    // its two range ends.
    Knots k;
    curve_knots(c->form, c->knots, c->degree, c->npoints, k);
    full_knot_lines(k, c->degree, box[0], box[2], lines->u);
  }
  return 0;
}

// id is a face, not a solid. A missing face counts as nothing to do and gives 0. A failed
// double-edge repair still lets the empty loops be cleaned up, and the -1 is kept for the end.
int repair_solid_topology(GCO_block_struct* block, int id) {
  FACE* f = brep_record<FACE>(block, id, GCO_FACE);
  if (!f) return 0;
  int r = repair_face_double_edges(block, id) == 0 ? 0 : -1;
  // The record is fetched again because the double-edge repair may have removed the face.
  f = brep_record<FACE>(block, id, GCO_FACE);
  if (!f) return r;
  // Runs from the last loop down, so taking one out does not shift those still to be visited. The
  // count is lowered here, and only when the removal succeeded.
  for (int d = f->ndom - 1; d >= 0; --d)
    if (f->nedges[d] == 0 && remove_face_domain(d, f) == 0) --f->ndom;
  if (f->ndom == 0 && delete_face_from_solid(block, id) != 0) r = -1;
  return r;
}

// The face in faceid[0] survives and takes over the loops of the one in faceid[1], which is
// deleted with the edge. The edge must have exactly two different faces and lie in the outer loop
// (domain 0) of both. The -1 returns all come before either face is altered.
int merge_faces_across_edge(GCO_block_struct* block, int edge) {
  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e || e->nface != 2 || e->faceid[0] == e->faceid[1]) return -1;
  const int fid = e->faceid[0], gid = e->faceid[1];
  FACE* F = brep_record<FACE>(block, fid, GCO_FACE);
  FACE* G = brep_record<FACE>(block, gid, GCO_FACE);
  if (!F || !G) return -1;
  int fd = 0, fp = 0, fi = 0, gd = 0, gp = 0, gi = 0;
  if (find_in_edge_list(F, edge, &fd, &fp, &fi) != 0 || find_in_edge_list(G, edge, &gd, &gp, &gi) != 0) return -1;
  if (fd != 0 || gd != 0) return -1;
  const int nf = F->nedges[0], ng = G->nedges[0];
  const int f_total = sum_counts(F->nedges, F->ndom), g_total = sum_counts(G->nedges, G->ndom);
  // The edge's two uses vanish and the two outer loops become one. Two plain squares give 4 + 4 -
  // 2 = 6 uses in 1 + 1 - 1 = 1 loop.
  const int total = f_total + g_total - 2, ndom = F->ndom + G->ndom - 1;
  const int product = F->dirn * G->dirn;
  const bool shared_surface = F->surfid == G->surfid;

  int* nedges = static_cast<int*>(gco_calloc(ndom, sizeof(int)));
  // At least one element is requested, because two loops made of just this edge give a total of 0,
  // and a null from an empty allocation would look like a failure.
  int* edgeptr = static_cast<int*>(gco_calloc(total > 0 ? total : 1, sizeof(int)));
  int* direction = static_cast<int*>(gco_calloc(total > 0 ? total : 1, sizeof(int)));
  PCURVE** curves = static_cast<PCURVE**>(gco_calloc(total > 0 ? total : 1, sizeof(PCURVE*)));
  if (!nedges || !edgeptr || !direction || !curves) {
    gco_free(nedges);
    gco_free(edgeptr);
    gco_free(direction);
    gco_free(curves);
    return -1;
  }
  int k = 0;
  // Moves one use of F to the new arrays. The old curve slot is nulled so that the curve has a
  // single owner.
  auto take_f = [&](int i) {
    edgeptr[k] = F->edgeptr[i];
    direction[k] = F->direction[i];
    curves[k] = F->edgecurve ? F->edgecurve[i] : nullptr;
    if (F->edgecurve) F->edgecurve[i] = nullptr;
    ++k;
  };
  // A use of G keeps its (u, v) curve only when G lies on F's surface; the
  // curve follows a use that is walked the other way.
  auto take_g = [&](int i, bool turned) {
    // A turned use is walked backwards, so its direction changes sign.
    edgeptr[k] = G->edgeptr[i];
    direction[k] = turned ? -G->direction[i] : G->direction[i];
    PCURVE* c = G->edgecurve ? G->edgecurve[i] : nullptr;
    if (G->edgecurve) G->edgecurve[i] = nullptr;
    if (c && !shared_surface) free_pcurve(&c);
    if (c && turned) reverse_pcurve(&c);
    curves[k] = c;
    // Entries that are not positive name no edge. A real edge must point at the surviving face
    // before G is deleted, or it would keep the id of a deleted face.
    if (edgeptr[k] > 0)
      if (EDGE* m = brep_record<EDGE>(block, edgeptr[k], GCO_EDGE))
        for (int s = 0; s < 2; ++s)
          if (m->faceid[s] == gid) m->faceid[s] = fid;
    ++k;
  };
  // G's outer loop, opened at the shared edge, fills the gap that the edge leaves in F's. With F =
  // a, e, b and G = e, c, d, equal senses give a, c, d, b; opposite senses give a, -d, -c, b,
  // since G then has to be walked backwards to join up.
  for (int i = 0; i < fp; ++i) take_f(i);
  if (product <= 0) {
    for (int i = gp - 1; i >= 0; --i) take_g(i, true);
    for (int i = ng - 1; i > gp; --i) take_g(i, true);
  } else {
    for (int i = gp + 1; i < ng; ++i) take_g(i, false);
    for (int i = 0; i < gp; ++i) take_g(i, false);
  }
  for (int i = fp + 1; i < nf; ++i) take_f(i);
  nedges[0] = k;
  // Inner loops follow the merged outer one, F's first at their old indices. With 2 loops in F and
  // 3 in G, G's loops 1 and 2 land at 2 and 3. F->ndom must still hold its old value here.
  for (int d = 1; d < F->ndom; ++d) {
    nedges[d] = F->nedges[d];
    for (int i = 0; i < F->nedges[d]; ++i) take_f(sum_counts(F->nedges, d) + i);
  }
  for (int d = 1; d < G->ndom; ++d) {
    nedges[F->ndom + d - 1] = G->nedges[d];
    for (int i = 0; i < G->nedges[d]; ++i) take_g(sum_counts(G->nedges, d) + i, false);
  }
  // The edge itself: its two uses' curves go.
  if (F->edgecurve && F->edgecurve[fp]) free_pcurve(&F->edgecurve[fp]);
  // The splice skips positions fp and gp, so these two curves were not moved and would be lost
  // with F's old arrays.
  if (G->edgecurve && G->edgecurve[gp]) free_pcurve(&G->edgecurve[gp]);
  // The old arrays can go only now, because take_f and the loop counts above read from them.
  gco_free(F->nedges);
  gco_free(F->edgeptr);
  gco_free(F->direction);
  gco_free(F->edgecurve);
  F->nedges = nedges;
  F->edgeptr = edgeptr;
  F->direction = direction;
  F->edgecurve = curves;
  F->ndom = ndom;

  // The vertices must drop the edge from their lists while its record still exists to name them.
  for (int s = 0; s < 2; ++s)
    if (VERTEX* v = brep_record<VERTEX>(block, e->vertid[s], GCO_VERTEX)) remove_id_from_list(v, edge);
  const int solid = F->solid;
  delete_gco_entity(block, gid);
  if (BREPSOL* s = brep_solid_record(block, solid)) remove_face_from_shells(s, gid);
  delete_gco_entity(block, edge);
  // A validity problem is only logged; the merge stands and the function still returns 0.
  if (check_brep_validity(block, solid) != 0) log_info("Solid %d problem in merge\n", solid);
  // When the senses differed, F's sense is checked against the merged boundary: a positive (u, v)
  // area flips it. If the curves or the area cannot be computed, the sense stays as it was. The
  // curves are freed afterwards, so later steps have to build them again.
  if (product < 0) {
    double area = 0;
    if (make_face_curvelist(block, fid) == 0 && face_uv_area(block, fid, &area) == 0 && area > 0)
      flip_face_record(brep_record<FACE>(block, fid, GCO_FACE));
    if (FACE* f = brep_record<FACE>(block, fid, GCO_FACE)) free_face_curves(f);
  }
  return 0;
}

int merge_adjacent_planar_faces(GCO_block_struct* block, int solid) {
  BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return 0;
  // pos moves on only when nothing was merged, so a face that has grown is tried again with its
  // new neighbours. The loop ends because each merge deletes a face, and the face total is read
  // anew each time.
  for (int pos = 0; pos < sum_counts(s->nfaces, s->nshells);) {
    const int fid = s->faceid[pos];
    FACE* f = brep_record<FACE>(block, fid, GCO_FACE);
    const PLANE* pf = f ? brep_record<PLANE>(block, f->surfid, GCO_PLANE) : nullptr;
    bool merged = false;
    double nf[3];
    if (pf && f->ndom > 0 && f->nedges[0] > 0 && unit_normal(pf, nf)) {
      for (int k = 0; k < f->nedges[0] && !merged; ++k) {
        const int edge = f->edgeptr[k];
        const EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
        // An edge is taken up only from its first face. That is the face merge_faces_across_edge
        // keeps, so fid survives and the edge is not tried again from the other side.
        if (!e || e->nface != 2 || e->faceid[0] != fid || e->faceid[1] == fid) continue;
        const FACE* g = brep_record<FACE>(block, e->faceid[1], GCO_FACE);
        const PLANE* pg = g ? brep_record<PLANE>(block, g->surfid, GCO_PLANE) : nullptr;
        double ng[3];
        if (!pg || !unit_normal(pg, ng)) continue;
        double dot = nf[0] * ng[0] + nf[1] * ng[1] + nf[2] * ng[2];
        // Parallel normals suffice without comparing plane offsets, because the faces already
        // share an edge. 1e-9 on the cosine allows an angle of about 4.5e-5 radians. Opposite
        // normals mean the same plane described from the other side, so the neighbour is turned
        // first.
        if (std::fabs(dot + 1) < 1e-9) {
          turn_plane_face(block, e->faceid[1]);
          dot = 1;
        }
        if (std::fabs(dot - 1) < 1e-9 && merge_faces_across_edge(block, edge) == 0) merged = true;
      }
    }
    if (!merged) {
      ++pos;
      continue;
    }
    // Merging can leave the face with double edges or empty loops, which are cleared before its
    // edges are scanned again. The repair may delete the face, hence the new lookup of the solid.
    repair_solid_topology(block, s->faceid[pos]);
    s = brep_solid_record(block, solid);
    if (!s) return 0;
  }
  return 0;
}

// Looks for an interior knot where the surface shrinks to a point. In u, a later interior knot
// must open out again; in v, the later interior knots must be collapsed too. u is tried first, at
// most one flag is set, and knot is written only with a flag.
void find_bow_tie_knot(const PSURFACE* s, double tol, int* uflag, int* vflag, double* knot) {
  *uflag = *vflag = 0;
  if (!s || !s->rows) return;
  // A column collapses when its poles lie within tol of its first pole; a single row counts as
  // collapsed.
  auto column_collapses = [&](int c) {
    if (s->nrows <= 1) return true;
    for (int r = 1; r < s->nrows; ++r)
      if (!close_points(s->rows[r][c], s->rows[0][c], tol)) return false;
    return true;
  };
  auto row_collapses = [&](int r) {
    for (int c = 1; c < s->ncols; ++c)
      if (!close_points(s->rows[r][c], s->rows[r][0], tol)) return false;
    return true;
  };
  Knots ku;
  curve_knots(s->form, s->uknots, s->degree_u, s->ncols, ku);
  std::vector<int> index(ku.count, 0);
  // The multiplicities before a knot add up to its pole index. A cubic with multiplicities 3, 3, 3
  // gives 0, 3, 6, and column 3 is the pole column at the middle knot.
  for (int i = 1; i < ku.count; ++i) index[i] = index[i - 1] + ku.mults[i - 1];
  // The first and last knots are left out, so a surface that merely closes to a point at its
  // border is not reported.
  for (int i = 1; i + 1 < ku.count; ++i) {
    if (index[i] >= s->ncols || !column_collapses(index[i])) continue;
    for (int j = i + 1; j + 1 < ku.count; ++j)
      if (index[j] < s->ncols && !column_collapses(index[j])) {
        *uflag = 1;
        *knot = ku.values[i];
        return;
      }
  }
  Knots kv;
  curve_knots(s->form, s->vknots, s->degree_v, s->nrows, kv);
  std::vector<int> vindex(kv.count, 0);
  for (int i = 1; i < kv.count; ++i) vindex[i] = vindex[i - 1] + kv.mults[i - 1];
  for (int i = 1; i + 1 < kv.count; ++i) {
    if (vindex[i] >= s->nrows || !row_collapses(vindex[i])) continue;
    // Starting from true lets the last interior knot qualify on its own, with no later one to
    // check.
    bool all = true;
    for (int j = i + 1; j + 1 < kv.count && all; ++j) all = vindex[j] < s->nrows && row_collapses(vindex[j]);
    if (all) {
      *vflag = 1;
      *knot = kv.values[i];
      return;
    }
  }
}

int trim_bow_tie_surfaces(GCO_block_struct* block, int solid) {
  BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return 0;
  const double tol = 1e-5 / model_units();
  const int faces = sum_counts(s->nfaces, s->nshells);
  for (int i = 0; i < faces; ++i) {
    const int fid = s->faceid[i];
    const FACE* f = brep_record<FACE>(block, fid, GCO_FACE);
    PSURFACE* ps = f ? brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE) : nullptr;
    if (!ps) continue;
    int uf = 0, vf = 0;
    double knot = 0, box[4];
    find_bow_tie_knot(ps, tol, &uf, &vf, &knot);
    if ((!uf && !vf) || uv_box_of_face_curves(f, box) != 0) continue;
    // Picks the low and high entries of one parameter: 0 and 2 for u, 1 and 3 for v.
    const int lo = uf ? 0 : 1, hi = lo + 2;
    double a = 0, b = 0;
    // The surface is cut at the knot on the side the face does not use. With a face range of 2 to
    // 5, a knot at 1 keeps [1, 5] and a knot at 6 keeps [2, 6]. A knot at 3 lies inside the face,
    // where a cut would remove part of it, so the surface is left alone.
    if (knot <= box[lo]) {
      a = knot;
      b = box[hi];
    } else if (knot >= box[hi]) {
      a = box[lo];
      b = knot;
    } else {
      continue;
    }
    const int r = uf ? trim_psurface_u(ps, a, b) : trim_psurface_v(ps, a, b);
    ps->pdegen = 0;
    if (r != 0 && progress_stream())
      std::fprintf(progress_stream(), "Error in trim for bow tie degenerate surface %d face %d\n", f->surfid, fid);
  }
  return 0;
}

// Returns 0 in all cases; failures show only in the log. Surfaces that are not PSURFACEs, or are
// open in both directions, are left untouched.
int trim_closed_face_surface(GCO_block_struct* block, int face) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  PSURFACE* ps = f ? brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE) : nullptr;
  if (!ps) return 0;
  int uc = 0, vc = 0;
  double range[4];
  check_psurface_closed(ps, &uc, &vc, range);
  if (!uc && !vc) return 0;
  const int surface = f->surfid;
  bool built = false;
  // The first curve stands for the whole set: if it is missing, the list is rebuilt. built
  // remembers this, so that only curves made here are freed at the end and those the face already
  // had are kept.
  if (!f->edgecurve || !f->edgecurve[0]) {
    if (make_face_curvelist_rebuild(block, face) != 0) {
      log_error("Error in processing closed face surface %d edges\n", surface);
      return 0;
    }
    built = true;
  }
  const int r = trim_face_surface(block, face);
  const int he_id = block->gco_data[surface].he_id;
  // A zero result alone does not prove that a trim took place, so surface_trimmed is asked as
  // well.
  if (r != 0 || !surface_trimmed())
    log_info("ERROR Trimming Surface %s %d to avoid continuity problems\n", entity_id_label, he_id);
  else
    log_info("Surface %s %d has been trimmed to avoid continuity problems\n", entity_id_label, he_id);
  if (built)
    if (FACE* g = brep_record<FACE>(block, face, GCO_FACE)) free_face_curves(g);
  return 0;
}

namespace {

// The 3D curve of an edge moved at one end onto the point: a pcurve is
// first cut at the point's parameter.  which 0 the start, 1 the end.
int move_curve_end(GCO_block_struct* block, int curve, int which, bool is_short, const double P[3],
                   const double corner[3]) {
  // If the projection or the extents fail, the cut is skipped and only the end point is set.
  if (PCURVE* pc = brep_record<PCURVE>(block, curve, GCO_PCURVE)) {
    double closest[3], t = 0, distance = 0, t0 = 0, t1 = 0;
    if (project_point_gco_curve(block, curve, P, closest, &t, &distance) == 0 &&
        get_curve_extents(block, curve, &t0, &t1) == 0) {
      const double length = t1 - t0;
      int closed = 0;
      double range[2];
      // On a closed or very short curve the projection can land at the wrong end. Moving the start
      // of a closed curve over [0, 1] with t = 0.995 would leave just [0.995, 1]; subtracting the
      // length gives -0.005 and keeps the range [-0.005, 1].
      const bool near_far_end = which == 0 ? t1 - t < 0.02 * length : t - t0 < 0.02 * length;
      if (near_far_end && (is_short || (check_curve_closed(block, curve, &closed, range) == 0 && closed)))
        t += which == 0 ? -length : length;
      pc->trim_flag = 1;
      pc->extents[0] = which == 0 ? t : t0;
      pc->extents[1] = which == 0 ? t1 : t;
      // trim_pcurve gets the address of the block's own entity pointer and may replace the record,
      // so pc must not be used after the call.
      PCURVE** slot = reinterpret_cast<PCURVE**>(&block->gco_data[curve].entity);
      if (trim_pcurve(slot) != 0) return -1;
    }
  }
  // A failure to set the end is accepted when the point is within 1e-8 of the old corner, as the
  // curve then already ends there.
  if (set_curve_end_point(block, curve, P, which) != 0 && distance3(P, corner) > 1e-8) return -1;
  return 0;
}

}  // namespace

// Where two uses meet close to a knot line, the corner is moved onto the line and the 3D curves of
// both edges are made to end there. A failure at one corner sets the result to -1, but the
// remaining corners are still handled.
int snap_face_corners_to_knot_lines(GCO_block_struct* block, int face, double tol) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  if ((!f->edgecurve || !f->edgecurve[0]) && make_face_curvelist(block, face) != 0) return -1;
  f = brep_record<FACE>(block, face, GCO_FACE);
  Knot_lines lines;
  if (surface_full_knot_lines(block, f->surfid, &lines) != 0) return -1;
  if (lines.u.size() < 2 && lines.v.size() < 2) return 0;
  int result = 0;
  int first = 0;
  for (int d = 0; d < f->ndom; first += f->nedges[d], ++d) {
    const int n = f->nedges[d];
    // Positions are flat over the loops. prev starts at the loop's last use, so the first corner
    // joins the last use to the first; in a one-edge loop both are the same use.
    for (int k = first, prev = first + n - 1; k < first + n; prev = k, ++k) {
      const int ce = f->edgeptr[k], pe = f->edgeptr[prev];
      const EDGE* cur_edge = ce > 0 ? brep_record<EDGE>(block, ce, GCO_EDGE) : nullptr;
      const EDGE* prev_edge = pe > 0 ? brep_record<EDGE>(block, pe, GCO_EDGE) : nullptr;
      const PCURVE* pc = f->edgecurve[prev];
      const PCURVE* cc = f->edgecurve[k];
      if (!cur_edge || !pc || !cc) continue;
      double ends[6];
      if (eval_gco_curve_ends(block, cur_edge->curvid, ends) != 0) {
        result = -1;
        continue;
      }
      // A use walked forwards begins at its curve's start, a reversed one at its curve's end.
      const int cur_which = f->direction[k] > 0 ? 0 : 1;
      const double* corner = ends + 3 * cur_which;
      const bool is_short = distance3(ends, ends + 3) < tol;
      double E[2] = {0, 0}, E1[2] = {0, 0}, C[2] = {0, 0}, C1[2] = {0, 0};
      uv_curve_end(pc, true, E);
      uv_curve_pole(pc, -2, E1);
      uv_curve_end(cc, false, C);
      uv_curve_pole(cc, 1, C1);
      // The midpoints widen the corner to the stretch the two curves cover near it. With E =
      // 0.498, C = 0.499 and midpoints 0.474 and 0.5245, a line at 0.5 lies between and can be
      // chosen, though it is beyond both ends.
      const double mid_e[2] = {0.5 * (E[0] + E1[0]), 0.5 * (E[1] + E1[1])};
      const double mid_c[2] = {0.5 * (C[0] + C1[0]), 0.5 * (C[1] + C1[1])};
      auto between = [&](int i, double x) {
        const double a = std::min({mid_e[i], mid_c[i], C[i], E[i]});
        const double b = std::max({mid_e[i], mid_c[i], C[i], E[i]});
        return x >= a && x <= b;
      };
      // Starts from the end of the previous curve, so a parameter without a matching line keeps
      // its value. If a u and a v line both pass, the corner goes to their crossing.
      double chosen[2] = {E[0], E[1]};
      bool any = false;
      for (int i = 0; i < 2; ++i) {
        const std::vector<double>& list = i == 0 ? lines.u : lines.v;
        for (double K : list) {
          if (!(std::fabs(K - E[i]) < 0.01 || std::fabs(K - C[i]) < 0.01) || !between(i, K)) continue;
          double uv[2] = {E[0], E[1]}, xyz[3];
          uv[i] = K;
          if (eval_gco_surface(block, f->surfid, 1, uv, xyz) != 0) continue;
          // Nearness in parameters says little about distance in space, so the candidate's 3D
          // point must also lie within tol of the corner.
          if (distance3(xyz, corner) < tol) {
            chosen[i] = K;
            any = true;
          }
        }
      }
      if (!any) continue;
      double P[3];
      if (eval_gco_surface(block, f->surfid, 1, chosen, P) != 0) {
        result = -1;
        continue;
      }
      // A corner that is already on the point is left alone, which spares its curve a needless
      // cut.
      if (distance3(P, corner) > 1e-10 * tol &&
          move_curve_end(block, cur_edge->curvid, cur_which, is_short, P, corner) != 0)
        result = -1;
      if (!prev_edge) continue;
      double pends[6];
      // The ends are read only now, because in a one-edge loop this is the curve that was just
      // moved.
      if (eval_gco_curve_ends(block, prev_edge->curvid, pends) != 0) {
        result = -1;
        continue;
      }
      const int prev_which = f->direction[prev] > 0 ? 1 : 0;
      const double* pcorner = pends + 3 * prev_which;
      const double gap = distance3(P, pcorner);
      // The previous edge ends at this corner, so its which is the reverse of the one above. It
      // follows only if its own end is within tol of the new point; a wider gap is left as it is.
      if (gap < tol && gap > 1e-10 * tol &&
          move_curve_end(block, prev_edge->curvid, prev_which, distance3(pends, pends + 3) < tol, P, pcorner) != 0)
        result = -1;
    }
  }
  return result;
}
