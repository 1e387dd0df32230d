#include "catia4/write/preparation/face_preprocessing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>
#include <unordered_map>
#include <vector>

#include "catia4/write/preparation/surface_conversions.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_face_conversion.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/pole_splits.h"
#include "geometry/brep/splits/seam_pcurve_splits.h"
#include "geometry/brep/splits/split_slots.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/convert/fillet_surfaces.h"
#include "geometry/convert/swept_recognition.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/primitives/offset_solid_block.h"
#include "geometry/solidfix/psurface_knots.h"
#include "model_repair/face_boundary_fixes.h"
#include "model_repair/knot_removal.h"
#include "platform/os/os_env.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

constexpr double kLowWeight = 0.66666;

// The slot's dispatch type when it is live (he_id not negative, header and
// record present), else 0.
int live_type(const GCO_block_struct* block, int id) {
  if (id < 1 || id >= block->num_ents) return 0;
  const HEntity_definition& slot = block->gco_data[id];
  if (slot.he_id < 0 || !slot.header || !slot.entity) return 0;
  return gco_dispatch_type(slot.header->entity_type);
}

template <typename T>
T* live_record(GCO_block_struct* block, int id, int type) {
  return live_type(block, id) == type ? static_cast<T*>(block->gco_data[id].entity) : nullptr;
}

bool is_live(const GCO_block_struct* block, int id) { return live_type(block, id) != 0; }

// The passes that repair solids and vertices slot by slot go through the
// records the block holds near each one; on a block larger than the cache
// those would come from memory one after another.  The slot this far ahead
// has its header and record asked for while the pass works.
constexpr int kPrefetchAhead = 128;

void prefetch_slot_ahead(const GCO_block_struct* block, int id) {
  const int ahead = id + kPrefetchAhead;
  if (ahead >= block->num_ents) return;
  __builtin_prefetch(block->gco_data[ahead].header);
  __builtin_prefetch(block->gco_data[ahead].entity);
}

void mark_deleted(GCO_block_struct* block, int id) { block->gco_data[id].he_id = -1; }

void count_error(int* errors) {
  if (errors) ++*errors;
}

// The face's curve list made at the tolerance.  A failure leaves the
// face's own id in place of the mark the curve list puts on it, so that
// the caller decides what becomes of the face.
int rebuild_curve_list(GCO_block_struct* block, int face, double tol) {
  const int he_id = block->gco_data[face].he_id;
  const int rc = make_face_curvelist_checked(block, face, tol, 0);
  if (rc != 0) block->gco_data[face].he_id = he_id;
  return rc;
}

// Deletes the face after "Error - face %d is not fully defined\n".
void face_not_fully_defined(GCO_block_struct* block, int face, int* errors) {
  count_error(errors);
  mark_deleted(block, face);
  log_error("Error - face %d is not fully defined\n", face);
}

double polygon_length(const double* const* points, int count) {
  double length = 0;
  for (int i = 1; i < count; ++i) {
    const double dx = points[i][0] - points[i - 1][0], dy = points[i][1] - points[i - 1][1],
                 dz = points[i][2] - points[i - 1][2];
    length += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return length;
}

// The control polygon of row r (along u) or of column c (along v).
double row_polygon(const PSURFACE* s, int row) {
  std::vector<const double*> points(static_cast<size_t>(s->ncols));
  for (int c = 0; c < s->ncols; ++c) points[static_cast<size_t>(c)] = s->rows[row][c];
  return polygon_length(points.data(), s->ncols);
}
double column_polygon(const PSURFACE* s, int column) {
  std::vector<const double*> points(static_cast<size_t>(s->nrows));
  for (int r = 0; r < s->nrows; ++r) points[static_cast<size_t>(r)] = s->rows[r][column];
  return polygon_length(points.data(), s->nrows);
}

// Rescales the knots of one direction from [k0, k0 + range] onto [0, c];
// false when the range is not small or no polygon has a length.
bool rescale_knots(double* knots, int count, double c) {
  if (!knots || count < 2) return false;
  const double k0 = knots[0], range = knots[count - 1] - k0;
  if (!(range > 0 && range < 0.01) || !(c > 0)) return false;
  for (int i = 0; i < count; ++i) knots[i] = c / range * (knots[i] - k0);
  return true;
}

// The recorded middles of the Bezier spans of one direction whose inner
// poles (as `low_inside` tells for pole indexes first + 1 .. last - 1)
// weigh too little.
template <typename Low_inside>
std::vector<double> low_weight_span_middles(const double* knots, int count, int degree, Low_inside low_inside) {
  std::vector<double> middles;
  if (degree <= 1 || !knots || count < 2) return middles;
  Distinct_knots d;
  knot_multiplicities(knots, count, &d.count, &d.values, &d.mults);
  int cumulative = 0;
  for (int j = 0; j + 1 < d.count; ++j) {
    cumulative += d.mults[j];
    if (d.mults[j] != degree || d.mults[j + 1] != degree) continue;
    const int first = cumulative - degree;
    if (first < 0) continue;
    for (int p = first + 1; p < first + degree; ++p)
      if (low_inside(p)) {
        middles.push_back((d.values[j] + d.values[j + 1]) / 2);
        break;
      }
  }
  return middles;
}

// The face ids of the solid's shells (a copy).
std::vector<int> solid_face_list(GCO_block_struct* block, int solid) {
  std::vector<int> faces;
  const int type = live_type(block, solid);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return faces;
  const BREPSOL* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  if (!s->nfaces || !s->faceid) return faces;
  const int n = sum_counts(s->nfaces, s->nshells);
  faces.assign(s->faceid, s->faceid + std::max(n, 0));
  return faces;
}

bool any_boundary_curve_missing(const FACE* f) {
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int use = 0; use < uses; ++use)
    if (f->edgecurve[use] == nullptr) return true;
  return false;
}

bool rebuild_forced_by_curves(const FACE* f) {
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int use = 0; use < uses; ++use)
    if (const PCURVE* c = f->edgecurve[use]; c && (c->rational || c->degree > 8)) return true;
  return false;
}

void free_boundary_curves(FACE* f) {
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int use = 0; use < uses; ++use) free_pcurve(&f->edgecurve[use]);
}

// Step f: a rational psurface that is a surface of revolution rebuilt from
// it; else, with "catia_fillet", a fillet surface replaced.
void rebuild_rational_surface(GCO_block_struct* block, int face, int surface, const Preparation_tolerances& t,
                              int* errors) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  PSURFACE* old = live_record<PSURFACE>(block, surface, GCO_PSURFACE);
  if (!old || !old->rational) return;
  SREVOLUTION* srev = nullptr;
  if (psurface_to_srevolution(old, &srev, t.srev) == 0 && srev) {
    PSURFACE* fresh = nullptr;
    const bool optimise = w.surfopt != 0 && w.surfopt_tol > 0;
    if (!optimise || srevolution_to_psurface_tol(srev, w.surfopt_tol, &fresh) != 0 || !fresh) {
      fresh = nullptr;
      if (srev_to_psurface(srev, &fresh) != 0) fresh = nullptr;
    }
    if (fresh) {
      block->gco_data[surface].entity = fresh;
      if (rebuild_curve_list(block, face, t.curve_list) == 0) {
        free_psurface(&old);
      } else {
        block->gco_data[surface].entity = old;
        free_psurface(&fresh);
        if (rebuild_curve_list(block, face, t.curve_list) != 0 && is_live(block, face))
          face_not_fully_defined(block, face, errors);
      }
    }
    free_srevolution(&srev);
    return;
  }
  if (w.catia_fillet && replace_fillet_surface(block, face, w.catia_fillet_tol) == 1)
    log_write("Face %d surface id %d identified as fillet surface and modified\n", face, surface);
}

// The live faces of the block at one moment, each with its surface: in id
// order, and grouped by surface (in id order within a surface).  Flat
// arrays: a table per slot or a list per surface costs a large block more
// in memory than its lookups save.
struct Listed_faces {
  struct Entry {
    int face;
    int surface;
    int first, end;  // the faces on its surface: faces[first] to faces[end - 1]
  };
  std::vector<Entry> by_id;
  std::vector<int> surfaces;  // ascending
  std::vector<int> faces;     // faces[i] is on surfaces[i]

  // The listed faces on the surface of a listed face, in id order.
  std::span<const int> on_surface(const Entry& e) const {
    return {faces.data() + e.first, static_cast<size_t>(e.end - e.first)};
  }
  // The same for any surface.
  std::span<const int> on_surface(int surface) const {
    const auto [lo, hi] = std::equal_range(surfaces.begin(), surfaces.end(), surface);
    return {faces.data() + (lo - surfaces.begin()), static_cast<size_t>(hi - lo)};
  }
};

Listed_faces list_faces(GCO_block_struct* block) {
  Listed_faces listed;
  std::vector<Listed_faces::Entry>& by_id = listed.by_id;
  for (int id = 1; id < block->num_ents; ++id)
    if (const FACE* f = live_record<FACE>(block, id, GCO_FACE)) by_id.push_back({id, f->surfid, 0, 0});
  // By surface; the index, in id order, keeps the faces of one surface in
  // id order.  Blocks whose faces come in the order of their surfaces need
  // no sort.
  std::vector<int> order(by_id.size());
  std::iota(order.begin(), order.end(), 0);
  const auto by_surface = [&](int a, int b) {
    return by_id[a].surface != by_id[b].surface ? by_id[a].surface < by_id[b].surface : a < b;
  };
  if (!std::is_sorted(order.begin(), order.end(), by_surface)) std::sort(order.begin(), order.end(), by_surface);
  listed.surfaces.reserve(order.size());
  listed.faces.reserve(order.size());
  for (const int k : order) {
    listed.surfaces.push_back(by_id[k].surface);
    listed.faces.push_back(by_id[k].face);
  }
  for (size_t first = 0, end = 0; first < order.size(); first = end) {
    end = first + 1;
    while (end < order.size() && listed.surfaces[end] == listed.surfaces[first]) ++end;
    for (size_t k = first; k < end; ++k) {
      by_id[order[k]].first = static_cast<int>(first);
      by_id[order[k]].end = static_cast<int>(end);
    }
  }
  return listed;
}

// Steps a to g of one face; `on_surface` lists the faces on its surface
// (itself among them), `shared` tells whether another listed face uses it.  The running result follows the rule of the header.
void preprocess_face(GCO_block_struct* block, int face, std::span<const int> on_surface, bool shared,
                     bool rebuild_all, const Preparation_tolerances& t, int* errors, int* running) {
  FACE* f = live_record<FACE>(block, face, GCO_FACE);
  if (!f) return;
  const int surface = f->surfid;
  switch (live_type(block, surface)) {
    case GCO_SPHERE:
      *running += split_degenerate_edges(block, face);
      break;
    case GCO_SREVOLUTION: {
      const SREVOLUTION* s = static_cast<const SREVOLUTION*>(block->gco_data[surface].entity);
      if (s->generator && s->generator->gen_type == GCO_CONIC) *running += split_degenerate_edges(block, face);
      break;
    }
    case GCO_PSURFACE: {
      *running += rescale_small_psurface_range(block, on_surface, surface);
      if (PSURFACE* ps = live_record<PSURFACE>(block, surface, GCO_PSURFACE))
        *running += remove_psurface_multi_knots(ps, t.base);
      break;
    }
    default:
      break;
  }

  f = live_record<FACE>(block, face, GCO_FACE);
  if (!f) return;
  const bool plane = live_type(block, f->surfid) == GCO_PLANE;
  if (rebuild_all || (!plane && rebuild_forced_by_curves(f))) free_boundary_curves(f);
  if (f->ndom >= 1 && sum_counts(f->nedges, f->ndom) >= 1 && any_boundary_curve_missing(f) &&
      rebuild_curve_list(block, face, t.curve_list) != 0) {
    face_not_fully_defined(block, face, errors);
    return;
  }

  f = live_record<FACE>(block, face, GCO_FACE);
  if (!f) return;
  finish_face_curvelist(f, block);
  if (is_live(block, face) && split_closed_face_pcurves(block, face) != 0 && !is_live(block, face))
    count_error(errors);
  if (!is_live(block, face)) return;
  const int fixed = fix_face_degenerate_edges(block, face, t.base);
  *running = fixed;
  if (fixed != 0) {
    count_error(errors);
    log_error("Error - face %d degenerate boundaries not fixed\n", face);
  }

  if (run_settings.trim_face_surfs && !shared && trim_face_surface(block, face) != 0)
    log_error("Error in trimming surface for face extents on face %s%d\n", entity_id_label,
              block->gco_data[face].he_id);

  rebuild_rational_surface(block, face, surface, t, errors);

  if (PSURFACE* ps = live_record<PSURFACE>(block, surface, GCO_PSURFACE)) {
    const int rc = split_rational_psurface(&ps);
    block->gco_data[surface].entity = ps;
    if (rc == -1)
      log_error("Error in rational surface split processing on face %s%d\n", entity_id_label,
                block->gco_data[face].he_id);
  }
}

// ---------------------------------------------------------------------------
// The edge tolerance pass.

int draw_lines_mode() { return run_settings.catia4_writer.draw_lines; }

bool brep_mask_on() { return entity_masks.classes[MASK_BREP] != 0; }

// Short edges and thin faces of one solid.
void fix_solid_edges(GCO_block_struct* block, int solid, double tol, int* errors) {
  if (delete_short_edges_thin_check(block, solid, tol) != 0) return;
  int failures = 0;
  for (int face : solid_face_list(block, solid)) {
    const FACE* f = live_record<FACE>(block, face, GCO_FACE);
    if (f && f->ndom == 1 && f->nedges[0] == 2) failures += remove_thin_face(block, solid, face, tol);
  }
  if (failures != 0) {
    log_error("Error processing edge and face tolerance for solid %d\n", solid);
    count_error(errors);
  }
  bool any_face = false;
  for (int face : solid_face_list(block, solid))
    if (live_type(block, face) == GCO_FACE) any_face = true;
  // A solid emptied by the repairs has no face left either.
  if (!any_face) {
    log_warning("Warning Tiny Solid %d removed\n", solid);
    mark_deleted(block, solid);
  }
}

// Every negative entry of the vertex's edge list is reported and dropped.
void drop_invalid_edge_entries(VERTEX* v, int vertex) {
  if (!v->edgelist) return;
  for (int i = v->ncurves - 1; i >= 0; --i)
    if (v->edgelist[i] < 0) log_error("Error: Vertex gco id %d has invalid edge pointer\n", vertex);
  int kept = 0;
  for (int i = 0; i < v->ncurves; ++i)
    if (v->edgelist[i] >= 0) v->edgelist[kept++] = v->edgelist[i];
  v->ncurves = kept;
}

// The attribute rows of key 2 of a straight pcurve re-expressed on its
// new two-point string (in the slot already).
void reexpress_key2_rows(GCO_block_struct* block, int id, PCURVE* c) {
  ATTRIBUTES* a = block->gco_data[id].attributes;
  if (!a || !a->items) return;
  double r0 = 0, r1 = 0;
  get_pcurve_extents(c, &r0, &r1);
  for (int k = 0; k < a->count; ++k) {
    ATTRIBUTE_ITEM& item = a->items[k];
    if (item.code != 2 || item.value_type != 'd' || item.nvalues != 4 || !item.values) continue;
    const double t = item.values[0].d + item.values[1].d, u = item.values[2].d + item.values[3].d;
    if (std::fabs(t) <= 1e-5 && std::fabs(u - 1) <= 1e-5) continue;
    double start = t, end = t;
    const auto inside = [&](double x) { return x >= r0 && x <= r1; };
    if ((inside(t) || inside(u)) && r1 > r0) {
      const double a0 = std::clamp(t, r0, r1), a1 = std::clamp(u, r0, r1);
      start = (a0 - r0) / (r1 - r0);
      end = (a1 - r0) / (r1 - r0);
      const double params[2] = {a0, a1};
      double points[12];
      double foot[3], p0 = 0, p1 = 0, distance = 0;
      if (eval_curve_points(c, GCO_PCURVE, 2, params, 0, points) == 0 &&
          project_point_gco_curve(block, id, points, foot, &p0, &distance) == 0 &&
          project_point_gco_curve(block, id, points + 6, foot, &p1, &distance) == 0) {
        start = p0;
        end = p1;
      }
    }
    item.values[0].d = 0;
    item.values[1].d = start;
    item.values[2].d = 0;
    item.values[3].d = end;
  }
}

// x mapped piecewise linearly from the old knots onto the new.
double remap_param(const std::vector<double>& from, const double* to, double x) {
  const size_t n = from.size();
  size_t i = 0;
  while (i + 2 < n && x > from[i + 1]) ++i;
  const double span = from[i + 1] - from[i];
  if (!(span > 0)) return to[i];
  return to[i] + (to[i + 1] - to[i]) * (x - from[i]) / span;
}

// A degree-1 NURBS pcurve off one line gets chord-length knots (its trim
// range carried over onto them).
void chord_length_knots(PCURVE* c) {
  if (c->form != 'n' || !c->knots || c->npoints < 3) return;
  const int n = c->npoints;
  std::vector<double> cumulative(static_cast<size_t>(n), 0.0);
  for (int i = 1; i < n; ++i) {
    const double dx = c->poles[i][0] - c->poles[i - 1][0], dy = c->poles[i][1] - c->poles[i - 1][1],
                 dz = c->poles[i][2] - c->poles[i - 1][2];
    cumulative[static_cast<size_t>(i)] = cumulative[static_cast<size_t>(i - 1)] + std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const double whole = cumulative.back();
  if (!(whole > 0)) return;
  const std::vector<double> old(c->knots, c->knots + n);
  const double first = old.front(), last = old.back();
  for (int i = 1; i + 1 < n; ++i)
    c->knots[i] = first + (last - first) * cumulative[static_cast<size_t>(i)] / whole;
  if (c->trim_flag == 1)
    for (double& e : c->extents) e = remap_param(old, c->knots, e);
  free_pcurve_cache(&c->cache);
}

bool poles_coincide(const PCURVE* c, int p, double tol) {
  const double* a = c->poles[p];
  const double* b = c->poles[p + 1];
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  if (dx * dx + dy * dy + dz * dz > tol * tol) return false;
  return !c->rational || std::fabs(a[3] - b[3]) <= 1e-9 * std::max(std::fabs(a[3]), std::fabs(b[3]));
}

// Knots of a NURBS pcurve repeated more often than its degree lose the
// surplus copies with a pole each where the poles of the break coincide
// within the tolerance; elsewhere the run is reported and kept.
void reduce_surplus_knots(PCURVE* c, int id, double tol) {
  if (c->form != 'n' || !c->knots || !c->poles || c->degree < 1) return;
  int count = c->npoints + c->degree - 1;
  if (count < 2) return;
  const double eps = 1e-7 * (c->knots[count - 1] - c->knots[0]);
  bool changed = false;
  int run = 1;
  for (int j = 1; j < count; ++j) {
    run = std::fabs(c->knots[j] - c->knots[j - 1]) < eps ? run + 1 : 1;
    if (run <= c->degree) continue;
    const int p = j - run + 1;
    if (p >= 0 && p + 1 < c->npoints && poles_coincide(c, p, tol)) {
      std::copy(c->knots + j + 1, c->knots + count, c->knots + j);
      std::memmove(c->poles + p, c->poles + p + 1, sizeof(GCO_POLE) * static_cast<size_t>(c->npoints - p - 1));
      --c->npoints;
      --count;
      --run;
      --j;
      changed = true;
      continue;
    }
    log_warning("Warning: Pcurve gco id %d keeps a knot of multiplicity above its degree at %f\n", id,
                c->knots[j]);
    while (j + 1 < count && std::fabs(c->knots[j + 1] - c->knots[j]) < eps) ++j;
  }
  if (changed) free_pcurve_cache(&c->cache);
}

// Step 4 on one live PCURVE slot.
void fix_pcurve_slot(GCO_block_struct* block, int id, bool arcs, const Preparation_tolerances& t, double D) {
  HEntity_definition& slot = block->gco_data[id];
  PCURVE* c = static_cast<PCURVE*>(slot.entity);
  if (c->degree == 1) {
    STRING* line = nullptr;
    if (pcurve_is_straight(c, t.straight, &line) == 0 && line) {
      slot.entity = line;
      slot.header->entity_type = GCO_STRING;
      if (draw_lines_mode() != 0) reexpress_key2_rows(block, id, c);
      free_pcurve(&c);
      return;
    }
    chord_length_knots(c);
  } else if (arcs && slot.header->realm == 'm') {
    CONIC* arc = nullptr;
    if (pcurve_to_arc(c, t.arc, &arc) == 0 && arc) {
      const double radius = arc->hmajor;
      if (radius > D * 5e-6 && radius < D * 10) {
        if (debug_at(21)) log_debug("<FEAT> : Changing Pcurve Gco id %d to arc Radius = %f\n", id, radius);
        slot.entity = arc;
        slot.header->entity_type = GCO_CONIC;
        free_pcurve(&c);
        return;
      }
      if (debug_at(21)) log_debug("<FEAT> : NOT Changing Pcurve Gco id %d to arc Radius = %f\n", id, radius);
      free_conic(&arc);
    }
  }
  reduce_surplus_knots(c, id, t.edge);
}

bool is_analytic_surface(GCO_block_struct* block, int surface) {
  const int type = live_type(block, surface);
  return type == GCO_CYLINDER || type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS;
}

}  // namespace

int give_face_own_surface(GCO_block_struct* block, int face) {
  FACE* f = live_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int surface = f->surfid;
  const int type = live_type(block, surface);
  if (type <= 0) return -1;
  void* copy = nullptr;
  if (copy_record_by_type(type, block->gco_data[surface].entity, &copy) != 0 || !copy) return -1;
  int lowest = block->num_ents, next_free = block->num_ents;
  const int id = place_split_record(block, &lowest, &next_free, type, block->gco_data[surface].header->layer_number,
                                    block->gco_data[surface].he_id, copy);
  if (id < 0) {
    free_record_by_type(type, &copy);
    return -1;
  }
  HEntity_definition& from = block->gco_data[surface];
  HEntity_definition& to = block->gco_data[id];
  to.header->usage = from.header->usage;
  if (from.attributes) {
    ATTRIBUTES* a = from.attributes;
    to.attributes = copy_attributes(&a);
  }
  // The block may have moved.
  live_record<FACE>(block, face, GCO_FACE)->surfid = id;
  return 0;
}

Preparation_tolerances preparation_tolerances() {
  const Catia4_writer_state& s = writer_state();
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  const double U = s.units > 0 ? s.units : 1.0;
  Preparation_tolerances t{};
  t.base = s.model_dimension * 1e-7;
  t.curve_list = t.base * 0.1;
  t.srev = t.base * 0.001;
  if (w.surfopt != 0 && w.surfopt_tol > 100 * t.srev) t.srev = 0.01 * w.surfopt_tol;
  t.edge = 0.001 / U;
  t.straight = t.edge * 0.01;
  t.arc = w.pcurve_to_arc / U;
  return t;
}

int rescale_small_psurface_range(GCO_block_struct* block, int face, int surface) {
  return rescale_small_psurface_range(block, std::span<const int>(&face, 1), surface);
}

int rescale_small_psurface_range(GCO_block_struct* block, std::span<const int> faces, int surface) {
  PSURFACE* s = live_record<PSURFACE>(block, surface, GCO_PSURFACE);
  if (!s || s->form != 'n' || !s->rows || s->ncols < 1 || s->nrows < 1) return 0;
  const double cu = std::max({row_polygon(s, 0), row_polygon(s, s->nrows - 1), row_polygon(s, s->nrows / 2)});
  const double cv =
      std::max({column_polygon(s, 0), column_polygon(s, s->ncols - 1), column_polygon(s, s->ncols / 2)});
  const bool u = rescale_knots(s->uknots, s->ncols + s->degree_u - 1, cu);
  const bool v = rescale_knots(s->vknots, s->nrows + s->degree_v - 1, cv);
  if (!u && !v) return 0;
  free_psurface_cache(&s->cache);
  // Every face on the surface has its (u, v) curves in the old parameters.
  int result = 0;
  for (const int face : faces) {
    const FACE* f = live_record<FACE>(block, face, GCO_FACE);
    if (!f || f->surfid != surface) continue;
    const int rc = rebuild_curve_list(block, face, writer_state().model_dimension * 1e-8);
    if (result == 0) result = rc;
  }
  return result;
}

int split_rational_psurface(PSURFACE** psurface) {
  PSURFACE* s = psurface ? *psurface : nullptr;
  if (!s || !s->rational || s->form != 'n' || !s->rows || !s->uknots || !s->vknots) return 0;
  bool low = false;
  for (int r = 0; r < s->nrows && !low; ++r)
    for (int c = 0; c < s->ncols && !low; ++c) low = s->rows[r][c][3] < kLowWeight;
  if (!low) return 0;
  const int last_row = s->nrows - 1, last_col = s->ncols - 1;
  const std::vector<double> us =
      low_weight_span_middles(s->uknots, s->ncols + s->degree_u - 1, s->degree_u, [&](int p) {
        return p <= last_col && (s->rows[0][p][3] < kLowWeight || s->rows[last_row][p][3] < kLowWeight);
      });
  const std::vector<double> vs =
      low_weight_span_middles(s->vknots, s->nrows + s->degree_v - 1, s->degree_v, [&](int p) {
        return p <= last_row && (s->rows[p][0][3] < kLowWeight || s->rows[p][last_col][3] < kLowWeight);
      });
  for (double u : us) {
    const int multiplicity = (*psurface)->degree_u;
    if (insert_psurface_u_knots(psurface, &u, &multiplicity, 1) != 0) return -1;
  }
  for (double v : vs) {
    const int multiplicity = (*psurface)->degree_v;
    if (insert_psurface_v_knots(psurface, &v, &multiplicity, 1) != 0) return -1;
  }
  return 0;
}

int preprocess_faces_catia(GCO_block_struct* block, int* count, int* errors) {
  if (!block) return 0;
  const Preparation_tolerances t = preparation_tolerances();
  const bool rebuild_all = os_getenv("ZRM_MAKE_FACE_CURVELIST") != nullptr;

  // The faces as they stand before the first is pre-processed, for the
  // shared-surface test.
  const Listed_faces listed = list_faces(block);

  int running = 0;
  size_t next = 0;  // the first listed face not below id
  for (int id = 1; id < block->num_ents; ++id) {
    const FACE* f = live_record<FACE>(block, id, GCO_FACE);
    if (!f) continue;
    while (next < listed.by_id.size() && listed.by_id[next].face < id) ++next;
    const bool self = next < listed.by_id.size() && listed.by_id[next].face == id;
    if (self && listed.by_id[next].surface == f->surfid) {
      const std::span<const int> users = listed.on_surface(listed.by_id[next]);
      preprocess_face(block, id, users, users.size() > 1, rebuild_all, t, errors, &running);
      continue;
    }
    const std::span<const int> users = listed.on_surface(f->surfid);
    const bool shared = users.size() > (self ? 1u : 0u);
    // A face the splits made after the listing, or moved onto another
    // surface since, is on its surface too.
    std::vector<int> on_surface(users.begin(), users.end());
    on_surface.push_back(id);
    preprocess_face(block, id, on_surface, shared, rebuild_all, t, errors, &running);
  }

  // The analytic surface under a face is cut to that face when it is
  // converted: of the faces that share one, every face but the last takes
  // a copy of its own first.
  std::unordered_map<int, int> analytic_users;
  for (int id = 1; id < block->num_ents; ++id)
    if (const FACE* f = live_record<FACE>(block, id, GCO_FACE); f && is_analytic_surface(block, f->surfid))
      ++analytic_users[f->surfid];
  for (int id = 1; id < block->num_ents; ++id) {
    if (live_type(block, id) != GCO_FACE) continue;
    block->gco_data[id].header->usage = 'n';
    FACE* f = live_record<FACE>(block, id, GCO_FACE);
    const auto users = analytic_users.find(f->surfid);
    if (users != analytic_users.end() && users->second-- > 1 && give_face_own_surface(block, id) != 0) {
      log_error("Error: surface %d cannot be copied for face %d\n", f->surfid, id);
      mark_deleted(block, id);
      count_error(errors);
      continue;
    }
    if (convert_analytic_face_surface(block, id) != 0) {
      mark_deleted(block, id);
      count_error(errors);
    }
  }

  for (int id = 1; id < block->num_ents; ++id) {
    prefetch_slot_ahead(block, id);
    const int type = live_type(block, id);
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) continue;
    if (brep_mask_on())
      for (int face : solid_face_list(block, id))
        if (face > 0 && face < block->num_ents && block->gco_data[face].header)
          block->gco_data[face].header->usage = 'g';
    if (split_closed_face_surfaces(block, id, draw_lines_mode()) != 0) {
      count_error(errors);
      mark_deleted(block, id);
      log_error("Error - solid %d is not acceptably defined\n", id);
    }
  }

  for (int id = 1; id < block->num_ents; ++id) {
    if (live_type(block, id) != GCO_FACE) continue;
    int next_free = block->num_ents;
    if (split_single_edge_face(block, id, &next_free) != 0) {
      count_error(errors);
      mark_deleted(block, id);
      log_error("Error - face %d is not acceptably defined\n", id);
    }
  }
  if (count) *count = block->num_ents;
  return running;
}

int fix_edge_tolerances_catia(GCO_block_struct* block, int count, int* errors) {
  if (!block) return 0;
  const Preparation_tolerances t = preparation_tolerances();
  const double D = writer_state().model_dimension;
  const bool arcs = draw_lines_mode() == 0 && os_getenv("VX_DONT_CONVERT_PCURVES_TO_ARCS") == nullptr;
  const int n = std::min(count, block->num_ents);

  for (int id = 1; id < n; ++id) {
    prefetch_slot_ahead(block, id);
    const int type = live_type(block, id);
    if (type == GCO_OPENSOL || (type == GCO_BREPSOL && brep_mask_on())) fix_solid_edges(block, id, t.edge, errors);
  }

  for (int id = 1; id < n; ++id) {
    prefetch_slot_ahead(block, id);
    VERTEX* v = live_record<VERTEX>(block, id, GCO_VERTEX);
    if (!v || !is_live(block, v->solid)) continue;
    drop_invalid_edge_entries(v, id);
    check_vertex_on_curves(block, id, t.edge);
  }

  for (int id = 1; id < n; ++id)
    if (live_type(block, id) == GCO_PCURVE) fix_pcurve_slot(block, id, arcs, t, D);
  return 0;
}
