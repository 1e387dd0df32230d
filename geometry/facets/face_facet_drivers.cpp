// The facetting drivers of one face.
#include "geometry/facets/face_facet_drivers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_face_conversion.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/facets/face_facets.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_preparation.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"

namespace {

// The face extracted into a block of its own, prepared and read back; its
// records and the block freed when it goes.
struct Face_work {
  GCO_block_struct local{nullptr, 0, 0, 0};
  // Once extract_face has run, solid + 1 is read as the slot of the extracted FACE.
  int solid = -1;
  face_fsurf* faces = nullptr;
  ogl_edge* edges = nullptr;
  int nfaces = 0, nedges = 0;
  // Taken before the conversion, so that create_ogl_face_facet_levels can tell whether the surface
  // became a surface of revolution on the way.
  int surface_type_before = 0;
  Face_work() = default;
  // A copy would free the same records and block a second time.
  Face_work(const Face_work&) = delete;
  Face_work& operator=(const Face_work&) = delete;
  // Runs on every way out of the drivers, also after a failed extraction, when the records are
  // still null with zero counts.
  ~Face_work() {
    free_ogl_face_data(faces, edges, nfaces, nedges);
    free_gco_block(&local);
  }
  // The slot inside the extracted block, not the caller's face id; the drivers put the caller's id
  // on the facets afterwards.
  int face_id(int i) const {
    const auto* s = static_cast<const BREPSOL*>(local.gco_data[solid].entity);
    return s->faceid[i];
  }
};

int surface_of(GCO_block_struct* block, int face) {
  const FACE* f = facet_record<FACE>(block, face, GCO_FACE);
  return f ? f->surfid : -1;
}

// Extracts and converts the face: 0 or -1.
int extract_face(GCO_block_struct* block, int face_id, Face_work& w) {
  if (build_brep_topology(block, face_id, 0, &w.local, &w.solid) != 0 || w.solid < 0) return -1;
  // Must come before the conversion below, which can change the type found in this slot.
  w.surface_type_before = facet_slot_type(&w.local, surface_of(&w.local, w.solid + 1));
  // Cylinders, cones, spheres, tori and ruled surfaces become the surface
  // forms the facet grids are made on.
  return convert_analytic_surfaces(&w.local, w.solid) == 0 ? 0 : -1;
}

// Prepares the extracted solid at the run tolerance for `tol` and reads
// its records back: 0 or -1.
int prepare_face(Face_work& w) {
  // Both drivers open their tolerance scope before they get here, so the preparation runs at the
  // run tolerance and not at the one asked for.
  if (init_ogl_fsurf(&w.local, w.solid) != 0) return -1;
  return reinit_ogl_fsurf(&w.local, w.solid, &w.faces, &w.edges, &w.nfaces, &w.nedges);
}

// Facets face record i on its grid (made here when it has none), refined
// where the triangles stray farther than tol from the surface, at most
// three times; the grid stays in the record.  The result of the last
// facetting.
int facet_within_tolerance(Face_work& w, int i, double tol, ogl_fsurf* temp) {
  face_fsurf& f = w.faces[i];
  // A count of 0 marks a face without a grid. It is made here because facet_face_fsurf frees the
  // lists it makes itself, and the refinement below needs lists that outlive the facetting.
  if (f.nuvals == 0) face_facet_grid_values(&w.local, i, w.faces, facet_tolerance());
  int r = 0;
  // Passes 0 to 3 give at most four facettings and three refinements. The test for pass 3 stands
  // before the refinement, so the grid is never split without being facetted again. A refinement
  // that returns 0 or -1 ends the loop with the current facets kept.
  for (int pass = 0;; ++pass) {
    init_ogl_facets(temp);
    r = facet_face_fsurf(&w.local, &f, w.face_id(i), w.edges, w.nedges, temp);
    if (r != 0 || pass == 3 || refine_face_grid_for_tolerance(&w.local, &f, temp, tol) != 1) break;
    free_ogl_facets(temp);
  }
  return r;
}

void report_face(int result, bool any, int face_id, int surface, const char* level) {
  if (result == 0) return;
  // facet_face_fsurf returns -2 when the tracing failed but its polygons were still handed on;
  // with no facets at all it is reported like any other error.
  if (result == -2 && any) {
    log_error("Errors in creation of OGL %sfacetted definition of face %d", level, face_id);
    log_error(" surface block %d\n", surface);
    log_error(own_text, "   ...continuing with partial facetting performed\n");
  } else {
    log_error("Error in creation of OGL %sfacetted definition of face %d", level, face_id);
    log_error(" surface block %d\n", surface);
  }
}

// Splits interval i of the list into `pieces` equal ones for every i with
// pieces[i] above 1.  False when the new list cannot be allocated.
bool split_intervals(double*& values, int& n, const std::vector<int>& pieces) {
  std::vector<double> out;
  for (int i = 0; i + 1 < n; ++i) {
    const int k = std::max(pieces[i], 1);
    // Each interval gives its start and inner points but not its end: 0, 1, 3 with pieces 1 and 2
    // gives 0, 1, 2, and the last value 3 is added after the loop, unrounded.
    for (int j = 0; j < k; ++j) out.push_back(values[i] + (values[i + 1] - values[i]) * j / k);
  }
  out.push_back(values[n - 1]);
  // The old list is released only when the new one is filled, so a failed allocation leaves values
  // and n as they were.
  auto* grown = static_cast<double*>(gco_malloc(out.size() * sizeof(double)));
  if (!grown) return false;
  std::copy(out.begin(), out.end(), grown);
  gco_free(values);
  values = grown;
  n = static_cast<int>(out.size());
  return true;
}

// The grid interval of the list that holds x.
int interval_of(const double* values, int n, double x) {
  // A value on a grid line belongs to the interval above it, and the clamp puts the last value and
  // those outside into the end intervals. In 0, 1, 2 the value 1 gives interval 1, and 2 gives 1
  // as well. Needs n of at least 2.
  const int i = static_cast<int>(std::upper_bound(values, values + n, x) - values) - 1;
  return std::clamp(i, 0, n - 2);
}

}  // namespace

// Measures all triangles with one surface evaluation, collects the largest piece count wanted for
// each interval and only then splits the two lists, so interval numbers stay valid throughout.
// Unusable input and a failed evaluation also return 0, which makes the caller keep the facets it
// has.
int refine_face_grid_for_tolerance(GCO_block_struct* block, face_fsurf* face, const ogl_fsurf* facets,
                                   double tol) {
  if (!block || !face || !facets || face->nuvals < 2 || face->nvvals < 2 || !face->uvals || !face->vvals ||
      !facets->uv || tol <= 0)
    return 0;
  // The sample points of each triangle: its side midpoints and its centre.
  static constexpr double kWeights[4][3] = {{0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {1.0 / 3, 1.0 / 3, 1.0 / 3}};
  const int nt = facets->nfacets;
  std::vector<double> uv(8 * static_cast<std::size_t>(nt)), on(12 * static_cast<std::size_t>(nt));
  std::vector<double> flat(12 * static_cast<std::size_t>(nt));
  int m = 0;
  for (int k = 0; k < nt; ++k) {
    const ogl_facet& f = facets->facets[k];
    // Facets whose first loop is no triangle are passed over, so m can end below 4 * nt.
    if (f.nloops < 1 || !f.loops || f.loops[0] != 3) continue;
    const int* c = f.loops + 1;
    for (const auto& w : kWeights) {
      for (int d = 0; d < 2; ++d)
        uv[2 * m + d] = w[0] * facets->uv[2 * c[0] + d] + w[1] * facets->uv[2 * c[1] + d] + w[2] * facets->uv[2 * c[2] + d];
      for (int d = 0; d < 3; ++d)
        flat[3 * m + d] =
            w[0] * facets->points[3 * c[0] + d] + w[1] * facets->points[3 * c[1] + d] + w[2] * facets->points[3 * c[2] + d];
      ++m;
    }
  }
  if (m == 0 || eval_gco_surface(block, face->surfid, m, uv.data(), on.data()) != 0) return 0;
  std::vector<int> upieces(face->nuvals - 1, 1), vpieces(face->nvvals - 1, 1);
  bool refine = false;
  for (int q = 0; q < m; ++q) {
    const double d = std::sqrt((on[3 * q] - flat[3 * q]) * (on[3 * q] - flat[3 * q]) +
                               (on[3 * q + 1] - flat[3 * q + 1]) * (on[3 * q + 1] - flat[3 * q + 1]) +
                               (on[3 * q + 2] - flat[3 * q + 2]) * (on[3 * q + 2] - flat[3 * q + 2]));
    if (d <= tol) continue;
    // The surface point at the same (u, v) is not the nearest one where the
    // parameters are uneven (near a pole): the point's own projection.
    double eval[9] = {}, guess[2] = {uv[2 * q], uv[2 * q + 1]};
    // When the projection fails, the distance d at the same parameters decides alone.
    if (surface_point_to_uv(&flat[3 * q], block, face->surfid, 1e-7, 1, 0, eval, guess) == 0) {
      const double e = std::sqrt((eval[0] - flat[3 * q]) * (eval[0] - flat[3 * q]) +
                                 (eval[1] - flat[3 * q + 1]) * (eval[1] - flat[3 * q + 1]) +
                                 (eval[2] - flat[3 * q + 2]) * (eval[2] - flat[3 * q + 2]));
      if (e <= tol) continue;
    }
    // The sag falls with the square of the cell's size.
    const int k = std::min(static_cast<int>(std::ceil(std::sqrt(d / tol) * 1.05)), 8);
    const int iu = interval_of(face->uvals, face->nuvals, uv[2 * q]);
    const int iv = interval_of(face->vvals, face->nvvals, uv[2 * q + 1]);
    // The larger demand wins, and a split runs across the whole grid, not just through the cell
    // that needs it.
    upieces[iu] = std::max(upieces[iu], k);
    vpieces[iv] = std::max(vpieces[iv], k);
    refine = true;
  }
  if (!refine) return 0;
  if (!split_intervals(face->uvals, face->nuvals, upieces) || !split_intervals(face->vvals, face->nvvals, vpieces))
    return -1;
  return 1;
}

double face_facet_run_tolerance(GCO_block_struct* block, int surface, double tol) {
  switch (facet_slot_type(block, surface)) {
    case GCO_PLANE:
    case GCO_TCYLINDER:
      return tol;
    case GCO_SREVOLUTION: {
      const auto* s = facet_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION);
      // Only a STRING of one section with two points counts as straight; every other generator
      // gets half the tolerance.
      if (s && s->generator && s->generator->gen_type == GCO_STRING && s->generator->gen_entity) {
        const auto* g = static_cast<const STRING*>(s->generator->gen_entity);
        if (g->nsections == 1 && g->sections && g->sections[0].npoints == 2) return tol;
      }
      return tol / 2;
    }
    default:
      return tol / 2;
  }
}

int thin_coarse_list(double* values, int n) {
  if (!values || n <= 4) return n;
  // Works in place: with n of 5 or more, both source indexes lie above 1, so this write destroys
  // nothing that is still to be read. Of 7 values, those at 0, 3 and 6 remain.
  values[1] = values[n / 2];
  values[2] = values[n - 1];
  return 3;
}

int create_ogl_face_facets(GCO_block_struct* block, int face_id, ogl_fsurf* out) {
  if (!out || facet_slot_type(block, face_id) != GCO_FACE) return -1;
  init_ogl_facets(out);
  if (facet_tolerance_setting() < 0) set_facet_tolerance(0.01 / model_unit_factor());
  Face_work w;
  if (extract_face(block, face_id, w) != 0) return -1;
  // Read before the scope opens, so the refinement tests against the full setting while the grids
  // are made at the run tolerance, which may be half of it.
  const double tol = facet_tolerance_setting();
  Facet_tolerance_scope run(face_facet_run_tolerance(&w.local, surface_of(&w.local, w.solid + 1), tol));
  if (prepare_face(w) != 0) return -1;
  for (int i = 0; i < w.nfaces; ++i) {
    ogl_fsurf temp{};
    const int r = facet_within_tolerance(w, i, tol, &temp);
    // The facets were made under the slot in the extracted block; the caller knows only face_id.
    set_ogl_facet_owner(&temp, face_id);
    if (append_ogl_fsurf(&temp, out) != 0) free_ogl_facets(out);
    // The append takes the loops and normals but leaves the count in temp, so partial facets can
    // still be told from none.
    report_face(r, temp.nfacets > 0, face_id, w.faces[i].surfid, "");
    free_ogl_facets(&temp);
  }
  return 0;
}

int create_ogl_face_facet_levels(GCO_block_struct* block, int face_id, ogl_fsurf* fine,
                                 ogl_fsurf* coarse) {
  if (!fine || !coarse || facet_slot_type(block, face_id) != GCO_FACE) return -1;
  init_ogl_facets(fine);
  init_ogl_facets(coarse);
  Face_work w;
  if (extract_face(block, face_id, w) != 0) return -1;
  const int surface = surface_of(&w.local, w.solid + 1);
  const bool converted = w.surface_type_before != GCO_SREVOLUTION &&
                         facet_slot_type(&w.local, surface) == GCO_SREVOLUTION;
  const double tol = facet_tolerance();
  Facet_tolerance_scope run(face_facet_run_tolerance(&w.local, surface, tol));
  if (prepare_face(w) != 0) return -1;
  for (int i = 0; i < w.nfaces; ++i) {
    face_fsurf& f = w.faces[i];
    ogl_fsurf temp{};
    // The fine facets must come first, because the thinning below overwrites the same grid lists.
    int r = facet_within_tolerance(w, i, tol, &temp);
    set_ogl_facet_owner(&temp, face_id);
    if (append_ogl_fsurf(&temp, fine) != 0) {
      free_ogl_facets(&temp);
      free_ogl_facets(fine);
      return -1;
    }
    report_face(r, temp.nfacets > 0, face_id, f.surfid, "");
    free_ogl_facets(&temp);
    if (!converted) {
      f.nuvals = thin_coarse_list(f.uvals, f.nuvals);
      f.nvvals = thin_coarse_list(f.vvals, f.nvvals);
    }
    init_ogl_facets(&temp);
    // Called directly, without facet_within_tolerance, which would split the thinned grid again.
    r = facet_face_fsurf(&w.local, &f, w.face_id(i), w.edges, w.nedges, &temp);
    set_ogl_facet_owner(&temp, face_id);
    if (append_ogl_fsurf(&temp, coarse) != 0) {
      free_ogl_facets(&temp);
      free_ogl_facets(coarse);
      return -1;
    }
    report_face(r, temp.nfacets > 0, face_id, f.surfid, "coarse ");
    free_ogl_facets(&temp);
  }
  return 0;
}
