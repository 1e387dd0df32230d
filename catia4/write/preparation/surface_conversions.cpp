// Surfaces as psurfaces, analytic face surfaces as surfaces of revolution
// and B-rep solids as facetted solids, for the CATIA V4 writer.
#include "catia4/write/preparation/surface_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/curves/analytic_face_conversion.h"
#include "geometry/brep/facets/boundary_correction.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/brep/facets/facet_topology.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/facets/facet_preparation.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/v4_face_facets.h"
#include "geometry/facets/v4_facet_solids.h"
#include "geometry/solidfix/degenerate_surfaces.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int slot_type(const GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return -1;
  const HEntity_definition& s = block->gco_data[id];
  if (!s.header || s.he_id == -1) return -1;
  return s.header->entity_type;
}

bool surfopt_on() {
  return run_settings.catia4_writer.surfopt != 0 && run_settings.catia4_writer.surfopt_tol > 0;
}

// The surface of revolution as a psurface: approximated at the surfopt
// tolerance when it is on, else exactly.  0 or non-zero.
int srev_psurface(const SREVOLUTION* srev, PSURFACE** out) {
  if (surfopt_on()) return srevolution_to_psurface_tol(srev, run_settings.catia4_writer.surfopt_tol, out);
  return srev_to_psurface(srev, out);
}

// The analytic record of the slot as a surface of revolution (new).
int analytic_to_srev(int type, void* record, SREVOLUTION** out) {
  switch (type) {
    case GCO_CYLINDER:
      return cylinder_to_srev(static_cast<const CYLINDER*>(record), out);
    case GCO_CONE:
      return cone_to_srev(static_cast<CONE*>(record), out);
    case GCO_SPHERE:
      return sphere_to_srev(static_cast<const SPHERE*>(record), out);
    case GCO_TORUS:
      return torus_to_srev(static_cast<const TORUS*>(record), out);
    default:
      return -1;
  }
}

const char* conversion_kind(int type) {
  switch (type) {
    case GCO_TCYLINDER:
      return "tcyl";
    case GCO_SREVOLUTION:
      return "srev";
    case GCO_RSURFACE:
      return "rsurf";
    case GCO_CYLINDER:
      return "cylinder";
    case GCO_CONE:
      return "cone";
    case GCO_SPHERE:
      return "sphere";
    case GCO_TORUS:
      return "torus";
    default:
      return nullptr;
  }
}

}  // namespace

int surface_to_psurface_catia(GCO_block_struct* block, int id, int mode) {
  const int type = slot_type(block, id);
  if (type < 0) return mode == SURFACE_CONVERT_TOLERANT ? 0 : -1;
  if (type == GCO_PSURFACE || type == GCO_PLANE) return 0;
  HEntity_definition& slot = block->gco_data[id];
  const char* kind = conversion_kind(type);
  if (!kind) {
    if (mode == SURFACE_CONVERT_TOLERANT) return 0;
    log_error("Error: surface type %d not supported - gco id %d\n", type, id);
    delete_gco_entity(block, id);
    return -1;
  }
  if (!slot.entity) {
    log_error("Error in %s conversion - gco id %d\n", kind, id);
    return -1;
  }
  const double tol = run_settings.catia4_writer.surfopt_tol;
  PSURFACE* psurface = nullptr;
  int rc = -1;
  switch (type) {
    case GCO_TCYLINDER: {
      const auto* t = static_cast<const TCYLINDER*>(slot.entity);
      rc = surfopt_on() ? tcylinder_to_psurface_tol(t, tol, &psurface) : tcylinder_to_psurface(t, &psurface);
      break;
    }
    case GCO_SREVOLUTION:
      rc = srev_psurface(static_cast<const SREVOLUTION*>(slot.entity), &psurface);
      break;
    case GCO_RSURFACE: {
      const auto* r = static_cast<const RSURFACE*>(slot.entity);
      rc = surfopt_on() ? rsurf_to_psurface_tol(r, tol, &psurface) : rsurf_to_psurface(r, &psurface);
      break;
    }
    default: {
      SREVOLUTION* srev = nullptr;
      rc = analytic_to_srev(type, slot.entity, &srev);
      if (rc == 0 && srev) rc = srev_psurface(srev, &psurface);
      else if (rc == 0) rc = -1;
      free_srevolution(&srev);
      break;
    }
  }
  if (rc != 0 || !psurface) {
    if (psurface) free_psurface(&psurface);
    log_error("Error in %s conversion - gco id %d\n", kind, id);
    return -1;
  }
  free_record_by_type(type, &slot.entity);
  slot.entity = psurface;
  slot.header->entity_type = GCO_PSURFACE;
  return 0;
}

int convert_analytic_face_surface(GCO_block_struct* block, int face) {
  if (slot_type(block, face) != GCO_FACE || !block->gco_data[face].entity) return 0;
  const int surface = static_cast<const FACE*>(block->gco_data[face].entity)->surfid;
  const int type = slot_type(block, surface);
  int rc = 0;
  switch (type) {
    case GCO_CYLINDER:
      rc = cylinder_face_to_srev(block, face, surface);
      break;
    case GCO_CONE:
      rc = cone_face_to_srev(block, face, surface);
      break;
    case GCO_SPHERE:
      rc = sphere_face_to_srev(block, face, surface);
      break;
    case GCO_TORUS:
      rc = torus_face_to_srev(block, face, surface);
      break;
    default:
      return 0;
  }
  if (rc != 0) log_error("Error in %s conversion - gco id %d\n", conversion_kind(type), surface);
  return rc;
}

namespace {

// Estimates beyond these are not facetted at all.
constexpr int kMaxEstimatedPoints = 200000;
constexpr int kMaxEstimatedFacets = 100000;
constexpr int kMaxAttempts = 5;
constexpr double kSizeRetryFactor = 5.0;

// The working records of one attempt with its facet set, freed when it
// goes.
struct Facet_work : Ogl_facet_work {
  v4_facet_set set{};
  std::vector<int> first_facets;  // per face: its first facet in the set
  Facet_work() = default;
  ~Facet_work() { free_v4_facet_set(&set); }
};

template <typename T>
T* alloc_rows(int n) {
  return static_cast<T*>(gco_calloc(static_cast<std::size_t>(std::max(n, 1)), sizeof(T)));
}

// The working records of the solid's edges, vertices and faces.  0 or the
// failing step's result.
int set_up_facet_work(GCO_block_struct* block, int solid, const std::vector<int>& face_ids, Facet_work& w) {
  const int map_size = highest_solid_entity_id(block, solid) + 1;
  if (map_size <= 0) return -1;
  w.map = alloc_rows<int>(map_size);
  if (!w.map) return -1;
  const int nfaces = static_cast<int>(face_ids.size());
  mark_solid_topology_entities(block, map_size, face_ids.data(), nfaces, w.map, &w.nedges, &w.nvertices);
  w.edges = alloc_rows<ogl_edge>(w.nedges);
  w.vertices = alloc_rows<ogl_vertex>(w.nvertices);
  w.faces = alloc_rows<face_fsurf>(nfaces);
  w.nfaces = nfaces;
  if (!w.edges || !w.vertices || !w.faces) return -1;
  int rc = link_edges_to_faces(block, map_size, w.map, w.edges);
  if (rc == 0) rc = collect_ogl_vertices(block, map_size, w.map, w.edges, w.vertices);
  if (rc == 0) rc = repair_edge_vertex_links(block, w.map, w.edges, w.vertices, w.nedges, w.nvertices);
  if (rc == 0)
    rc = build_face_facet_records(block, face_ids.data(), nfaces, w.map, map_size, w.nedges, w.edges, w.faces);
  return rc;
}

// How an attempt ended.
struct Attempt_outcome {
  int result = -1;
  double factor = 0;  // a coarser tolerance is worth a try: t times this
  bool stop = false;  // no further attempt whatever the tolerance
};

// The per-edge arrays sized to the largest edge point count + 1.
int size_edge_arrays(Facet_work& w, int largest) {
  for (int e = 0; e < w.nedges; ++e) {
    ogl_edge& r = w.edges[e];
    gco_free_and_null(r.params);
    gco_free_and_null(r.point_ids);
    gco_free_and_null(r.uv);
    r.params = alloc_rows<double>(largest + 1);
    r.point_ids = alloc_rows<int>(largest + 1);
    r.uv = alloc_rows<double>(4 * largest + 4);
    r.npoints2 = r.npoints;
    if (!r.params || !r.point_ids || !r.uv) return -1;
  }
  return 0;
}

// One attempt at `tol`: the edge strings, the estimate, the facets and the
// topology check of a closed solid, into `w`'s facet set.  A quiet attempt
// (a finer one of the refinement, whose failure leaves the facets that
// held) writes no message.
Attempt_outcome facet_attempt(GCO_block_struct* block, bool closed, const std::vector<int>& face_ids, double tol,
                              double maxtol, const Facetting_probe* probe, bool quiet, Facet_work& w) {
  Attempt_outcome out;
  Facet_tolerance_scope scope(tol);
  int largest = 0, total = 0;
  out.result = facet_edge_curve_tol(block, w.nedges, &largest, &total, w.edges);
  if (out.result != 0) return out;
  out.result = -1;
  const int nfaces = static_cast<int>(face_ids.size());
  int points = total, facets = 0;
  estimate_facet_counts(block, w.nedges, nfaces, w.edges, w.faces, tol, &points, &facets);
  if (probe && probe->estimate) probe->estimate(tol, &points, &facets);
  if (points > kMaxEstimatedPoints || facets > kMaxEstimatedFacets) {
    if (tol > 0.99 * maxtol) {
      if (!quiet) log_error("Error in facetted model size - model too big\n");
      out.stop = true;
    } else {
      out.factor = kSizeRetryFactor;
    }
    return out;
  }
  for (int e = 0; e < w.nedges; ++e) {
    ogl_edge& r = w.edges[e];
    r.npoints = std::max(r.npoints, r.adjusted);
    largest = std::max(largest, r.npoints - 1);
  }
  if (size_edge_arrays(w, largest) != 0) return out;
  if (alloc_points_array(&w.pool, std::max(2 * total, 16), 0, std::max(total, 16)) != 0) return out;
  if (map_edge_points_to_vertices(block, largest, w.nedges, w.edges, w.nvertices, w.vertices, &w.pool) != 0)
    return out;
  if (correct_face_edges(block, w.faces, nfaces, w.edges, w.nedges, &w.pool) != 0) return out;
  v4_facet_set& set = w.set;
  free_v4_facet_set(&set);
  set.growth = std::max(2 * w.nedges, 16);
  if (grow_point_array(&set, std::max(w.pool.npoints, points)) != 0 || grow_facet_arrays(&set, std::max(facets, 1)) != 0)
    return out;
  std::memcpy(set.points, w.pool.points, static_cast<std::size_t>(w.pool.npoints) * sizeof(double[3]));
  set.npoints = w.pool.npoints;
  w.first_facets.assign(static_cast<std::size_t>(nfaces), 0);
  if (create_face_facets(block, w.faces, nfaces, w.edges, w.nedges, &set, w.first_facets.data()) != 0) return out;
  if (closed) {
    int topology = check_facet_topology(&set);
    int npoints = set.npoints, nfacets = set.nfacets;
    if (probe && probe->topology) probe->topology(tol, &npoints, &nfacets, &topology);
    if (topology != 0) {
      if (npoints > kV4MaxSolidPoints || nfacets > kV4MaxSolidFacets) {
        const double p = npoints / 32768.0, f = nfacets / 32768.0;
        out.factor = nfacets < npoints ? p * p : 1.1 * f * f;
        if (maxtol <= 0 && !quiet) log_error("Error in solid facetting\n");
      } else if (!quiet) {
        log_error("Solid size  %d points,  %d facets\n", npoints, nfacets);
        log_error("Error - Solid topology check failed\n");
      }
      return out;
    }
  }
  out.result = 0;
  return out;
}

// The facetted record of the attempt's facets in the slot.  0, or -1
// after the message with the slot as it was.
int commit_facets(GCO_block_struct* block, int solid, Facet_work& w) {
  const v4_facet_set& set = w.set;
  if (create_fsol_from_facets(block, &set, solid) != 0) {
    log_error("Failure to create gco solid\n");
    return -1;
  }
  const int nfaces = static_cast<int>(w.first_facets.size());
  const std::vector<int>& first_facets = w.first_facets;
  // The first facet of each face, its contour count negated, marks where
  // the face's facets begin; a face without facets of its own marks none.
  auto* fsol = static_cast<FCETSOL*>(block->gco_data[solid].entity);
  for (int f = 0; f < nfaces; ++f) {
    const int first = first_facets[static_cast<std::size_t>(f)];
    const int next = f + 1 < nfaces ? first_facets[static_cast<std::size_t>(f) + 1] : fsol->nfac;
    if (first >= 0 && first < next && first < fsol->nfac && fsol->facets[first].ndom > 0)
      fsol->facets[first].ndom = -fsol->facets[first].ndom;
  }
  return 0;
}

// The largest distance of the attempt's face facets from their surfaces.
double attempt_deviation(GCO_block_struct* block, const Facet_work& w) {
  std::vector<int> surfaces;
  for (int f = 0; f < w.nfaces; ++f) surfaces.push_back(w.faces[f].surfid);
  return largest_face_facet_deviation(block, surfaces.data(), w.first_facets.data(), w.nfaces, &w.set);
}

// The attempt at `tol`, made finer while its facets lie farther from their
// surfaces than `tol`, and the facets kept written into the slot.  The
// outcome is the first attempt's (a coarser tolerance may be tried after
// it), or that of the record's creation.
Attempt_outcome refined_facet_attempt(GCO_block_struct* block, int solid, bool closed,
                                      const std::vector<int>& face_ids, double tol, double maxtol,
                                      const Facetting_probe* probe) {
  Attempt_outcome first;
  bool first_run = true;
  // Fresh working records for every run: the estimate changes the edges'
  // counts and the faces' grids.
  std::unique_ptr<Facet_work> last;
  const int rc = refine_facets_within_tolerance(
      tol,
      [&](double at, double* worst) {
        auto w = std::make_unique<Facet_work>();
        if (set_up_facet_work(block, solid, face_ids, *w) != 0) {
          first.stop = first_run;
          first_run = false;
          return -1;
        }
        const Attempt_outcome out = facet_attempt(block, closed, face_ids, at, maxtol, probe, !first_run, *w);
        if (first_run) first = out;
        first_run = false;
        if (out.result != 0) return -1;
        *worst = attempt_deviation(block, *w);
        last = std::move(w);
        return 0;
      },
      nullptr);
  if (rc != 0) {
    first.result = -1;
    return first;
  }
  Attempt_outcome done;
  done.result = commit_facets(block, solid, *last);
  done.stop = done.result != 0;
  return done;
}

}  // namespace

int brep_to_facetted_solid(GCO_block_struct* block, int solid, double tol, double maxtol,
                           const Facetting_probe* probe) {
  const int type = slot_type(block, solid);
  if ((type != GCO_BREPSOL && type != GCO_OPENSOL) || !block->gco_data[solid].entity) return -1;
  const auto* rec = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  log_write("Solid conversion - brep solid %s %d gco id %d\n", facet_id_label(), block->gco_data[solid].he_id,
            solid);
  const int nfaces = sum_counts(rec->nfaces, rec->nshells);
  std::vector<int> face_ids(rec->faceid, rec->faceid + std::max(nfaces, 0));
  const bool closed = type == GCO_BREPSOL;
  int result = -1;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const Attempt_outcome out = refined_facet_attempt(block, solid, closed, face_ids, tol, maxtol, probe);
    result = out.result;
    if (result == 0 || out.stop || out.factor <= 0 || maxtol <= 0 || attempt + 1 == kMaxAttempts) break;
    if (tol >= 0.95 * maxtol) {
      log_error("Error in solid facetting\n");
      break;
    }
    tol *= out.factor;
    if (tol > 0.95 * maxtol) tol = maxtol;
    log_info("  sol_tol increased to %f\n", tol);
  }
  return result == 0 ? 0 : -1;
}
