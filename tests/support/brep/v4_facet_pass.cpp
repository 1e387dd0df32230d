#include "tests/support/brep/v4_facet_pass.h"

#include <algorithm>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/facets/boundary_correction.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/brep/facets/facet_topology.h"
#include "geometry/facets/facet_preparation.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/v4_facet_solids.h"

namespace {

using Pass_work = Ogl_facet_work;

}  // namespace

namespace {

// The attempt up to the facet set checked and measured, the slot not yet
// changed.
int facet_attempt(GCO_block_struct* block, int solid, double tol, v4_facet_set* set, v4_pass_result* result,
                  const std::function<void(face_fsurf*, int)>& adjust_faces) {
  free_v4_facet_set(set);
  result->tolerance = tol;
  result->topology = -1;
  const int type = facet_slot_type(block, solid);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return -1;
  const auto* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  Facet_tolerance_scope scope(tol);
  Pass_work w;
  const int map_size = highest_solid_entity_id(block, solid) + 1;
  if (map_size <= 0) return -1;
  w.map = static_cast<int*>(gco_calloc(static_cast<std::size_t>(map_size), sizeof(int)));
  if (!w.map) return -1;
  int nfaces = 0;
  for (int k = 0; k < s->nshells; ++k) nfaces += s->nfaces[k];
  const int* face_ids = s->faceid;
  mark_solid_topology_entities(block, map_size, face_ids, nfaces, w.map, &w.nedges, &w.nvertices);
  w.edges = static_cast<ogl_edge*>(gco_calloc(static_cast<std::size_t>(std::max(w.nedges, 1)), sizeof(ogl_edge)));
  w.vertices =
      static_cast<ogl_vertex*>(gco_calloc(static_cast<std::size_t>(std::max(w.nvertices, 1)), sizeof(ogl_vertex)));
  w.faces = static_cast<face_fsurf*>(gco_calloc(static_cast<std::size_t>(std::max(nfaces, 1)), sizeof(face_fsurf)));
  w.nfaces = nfaces;
  if (!w.edges || !w.vertices || !w.faces) return -1;
  // Set-up and records.
  if (link_edges_to_faces(block, map_size, w.map, w.edges) != 0 ||
      collect_ogl_vertices(block, map_size, w.map, w.edges, w.vertices) != 0 ||
      repair_edge_vertex_links(block, w.map, w.edges, w.vertices, w.nedges, w.nvertices) != 0 ||
      build_face_facet_records(block, face_ids, nfaces, w.map, map_size, w.nedges, w.edges, w.faces) != 0)
    return -1;
  // Estimate: edge counts matched across patch faces, grids of the others.
  int largest = 0, total = 0;
  if (facet_edge_curve_tol(block, w.nedges, &largest, &total, w.edges) != 0) return -1;
  int points = total, facets = 0;
  estimate_facet_counts(block, w.nedges, nfaces, w.edges, w.faces, tol, &points, &facets);
  result->estimated_points = points;
  result->estimated_facets = facets;
  if (adjust_faces) adjust_faces(w.faces, nfaces);
  for (int e = 0; e < w.nedges; ++e) {
    ogl_edge& r = w.edges[e];
    r.npoints = std::max(r.npoints, r.adjusted);
    largest = std::max(largest, r.npoints - 1);
  }
  // Edge points.
  for (int e = 0; e < w.nedges; ++e) {
    ogl_edge& r = w.edges[e];
    gco_free_and_null(r.params);
    gco_free_and_null(r.point_ids);
    gco_free_and_null(r.uv);
    r.params = static_cast<double*>(gco_calloc(static_cast<std::size_t>(largest) + 1, sizeof(double)));
    r.point_ids = static_cast<int*>(gco_calloc(static_cast<std::size_t>(largest) + 1, sizeof(int)));
    r.uv = static_cast<double*>(gco_calloc(4 * static_cast<std::size_t>(largest) + 4, sizeof(double)));
    r.npoints2 = r.npoints;
    if (!r.params || !r.point_ids || !r.uv) return -1;
  }
  if (alloc_points_array(&w.pool, std::max(2 * total, 16), 0, std::max(total, 16)) != 0) return -1;
  if (map_edge_points_to_vertices(block, largest, w.nedges, w.edges, w.nvertices, w.vertices, &w.pool) != 0)
    return -1;
  if (correct_face_edges(block, w.faces, nfaces, w.edges, w.nedges, &w.pool) != 0) return -1;
  // The edge points into the facet set, at the pool's indices.
  set->growth = std::max(2 * w.nedges, 16);
  if (grow_point_array(set, std::max(w.pool.npoints, points)) != 0 || grow_facet_arrays(set, std::max(facets, 1)) != 0)
    return -1;
  std::memcpy(set->points, w.pool.points, static_cast<std::size_t>(w.pool.npoints) * sizeof(double[3]));
  set->npoints = w.pool.npoints;
  // Face facets.
  result->first_facets.assign(static_cast<std::size_t>(nfaces), -1);
  result->face_ids.assign(face_ids, face_ids + nfaces);
  result->surfaces.clear();
  result->face_edges.assign(static_cast<std::size_t>(nfaces), {});
  for (int f = 0; f < nfaces; ++f) {
    const face_fsurf& r = w.faces[f];
    result->surfaces.push_back(r.surfid);
    int uses = 0;
    for (int b = 0; b < r.nbounds; ++b) uses += r.nedges[b];
    result->face_edges[f].assign(r.edges + uses, r.edges + 2 * uses);
  }
  result->edge_points.clear();
  for (int e = 0; e < w.nedges; ++e) result->edge_points.push_back(w.edges[e].npoints);
  if (create_face_facets(block, w.faces, nfaces, w.edges, w.nedges, set, result->first_facets.data()) != 0)
    return -1;
  if (s->complet == 0) {
    result->topology = check_facet_topology(set);
    if (result->topology != 0) return -1;
  }
  result->deviations.clear();
  for (int f = 0; f < nfaces; ++f) {
    const int last = f + 1 < nfaces ? result->first_facets[f + 1] : set->nfacets;
    result->deviations.push_back(
        facet_surface_deviation(block, result->surfaces[f], set, result->first_facets[f], last));
  }
  return 0;
}

// The facets at `tol`, made finer by the writer's refinement while a
// face's facets lie farther than `tol` from its surface.
int refined_facet_attempt(GCO_block_struct* block, int solid, double tol, v4_facet_set* set,
                          v4_pass_result* result) {
  Facet_refinement refinement;
  const int rc = refine_facets_within_tolerance(
      tol,
      [&](double at, double* worst) {
        if (facet_attempt(block, solid, at, set, result, {}) != 0) return -1;
        *worst = largest_face_facet_deviation(block, result->surfaces.data(), result->first_facets.data(),
                                              static_cast<int>(result->surfaces.size()), set);
        return 0;
      },
      &refinement);
  result->refinements = refinement.refinements;
  return rc == 0 ? 0 : -1;
}

}  // namespace

int run_v4_facet_attempt(GCO_block_struct* block, int solid, double tol, v4_facet_set* set,
                         v4_pass_result* result, const std::function<void(face_fsurf*, int)>& adjust_faces) {
  if (facet_attempt(block, solid, tol, set, result, adjust_faces) != 0) return -1;
  return create_fsol_from_facets(block, set, solid);
}

int run_v4_facet_pass(GCO_block_struct* block, int solid, double tol, v4_facet_set* set,
                      v4_pass_result* result) {
  result->status = -1;
  result->attempts = 0;
  for (int attempt = 0; attempt <= 5; ++attempt) {
    ++result->attempts;
    if (refined_facet_attempt(block, solid, tol, set, result) == 0 &&
        create_fsol_from_facets(block, set, solid) == 0) {
      result->status = 0;
      return 0;
    }
    // Only counts beyond the limits are worth a coarser try.
    if (set->npoints <= kV4MaxSolidPoints && set->nfacets <= kV4MaxSolidFacets) break;
    tol *= 2.0;
  }
  return -1;
}
