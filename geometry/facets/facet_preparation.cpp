// The facetting preparation of a solid and its read-back.
#include "geometry/facets/facet_preparation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/facets/boundary_correction.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/brep/facets/facet_topology.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_rows.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "runtime/core/progress.h"

namespace {

bool limit_read = false;
int limit_value = 0;

const BREPSOL* solid_record(GCO_block_struct* block, int solid) {
  const int type = facet_slot_type(block, solid);
  if (type != GCO_BREPSOL && type != GCO_OPENSOL) return nullptr;
  return static_cast<const BREPSOL*>(facet_slot_record(block, solid));
}

int solid_face_count(const BREPSOL* s) {
  int n = 0;
  for (int k = 0; k < s->nshells && s->nfaces; ++k) n += std::max(s->nfaces[k], 0);
  return n;
}

// Keeps the stored points of the edge whose flag is set; both point counts
// become the new length.
void compact_edge(ogl_edge& e, const std::vector<char>& keep) {
  const int n = e.npoints;
  std::vector<double> uv(e.uv, e.uv + 4 * n);
  int m = 0;
  for (int i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    e.params[m] = e.params[i];
    e.point_ids[m] = e.point_ids[i];
    ++m;
  }
  int q = 0;
  for (int i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    e.uv[2 * q] = uv[2 * i];
    e.uv[2 * q + 1] = uv[2 * i + 1];
    e.uv[2 * m + 2 * q] = uv[2 * n + 2 * i];
    e.uv[2 * m + 2 * q + 1] = uv[2 * n + 2 * i + 1];
    ++q;
  }
  e.npoints = m;
  e.npoints2 = m;
}

}  // namespace

void forget_max_face_uv_limit() { limit_read = false; }

int max_face_uv_limit() {
  if (!limit_read) {
    limit_read = true;
    const char* text = std::getenv("VX_MAX_FACE_UV");
    limit_value = text ? std::atoi(text) : 0;
  }
  return limit_value;
}

int thin_parameter_list(double* values, int n, int m) {
  m = std::max(m, 2);
  if (!values || n <= m) return n;
  std::vector<double> old(values, values + n);
  for (int k = 0; k < m; ++k) {
    const long index = std::lround(static_cast<double>(k) * (n - 1) / (m - 1));
    values[k] = old[static_cast<std::size_t>(index)];
  }
  return m;
}

int collect_ogl_vertices(GCO_block_struct* block, int map_size, int* map, ogl_edge* edges,
                         ogl_vertex* vertices) {
  int n = 0;
  for (int id = 0; id < map_size; ++id) {
    if (map[id] != OGL_MAP_VERTEX) continue;
    ogl_vertex& v = vertices[n];
    v.id = id;
    v.nedges = 0;
    if (const VERTEX* r = facet_record<VERTEX>(block, id, GCO_VERTEX)) {
      for (int k = 0; k < 3; ++k) v.pos[k] = r->org[k];
      const int count = std::max(r->ncurves, 0);
      gco_free_and_null(v.edges);
      gco_free_and_null(v.ends);
      v.edges = static_cast<int*>(gco_calloc(2 * static_cast<std::size_t>(std::max(count, 1)), sizeof(int)));
      v.ends = static_cast<int*>(gco_calloc(2 * static_cast<std::size_t>(std::max(count, 1)), sizeof(int)));
      for (int j = 0; j < count && v.edges && v.ends && r->edgelist; ++j) {
        const int edge = r->edgelist[j];
        if (edge < 0 || edge >= map_size || map[edge] < 0) continue;
        const EDGE* er = facet_record<EDGE>(block, edge, GCO_EDGE);
        if (!er) continue;
        const int row = map[edge];
        for (int end = 0; end < 2; ++end) {
          if (er->vertid[end] != id) continue;
          v.edges[v.nedges] = row;
          v.ends[v.nedges] = end;
          ++v.nedges;
          edges[row].vertex[end] = n;
        }
      }
    }
    map[id] = n++;
  }
  return 0;
}

int repair_single_face_boundary(face_fsurf* face, int face_id, ogl_edge* edges, int nedges) {
  if (!face || !edges || face->nbounds <= 0 || !face->nedges || !face->edges) return 0;
  int total = 0;
  for (int b = 0; b < face->nbounds; ++b) total += face->nedges[b];
  std::vector<int> rows, offsets, directions, starts;
  if (sort_face_edge_data(face, face_id, total, edges, nedges, rows, offsets, directions, starts) != 0) return -1;
  const int nb = face->nedges[0];
  if (nb < 2) return 0;
  // The first bound as one closed polygon; begin[k] is the first position
  // of use k, begin[nb] the end.
  std::vector<double> poly;
  std::vector<int> begin(nb + 1, 0);
  int loop_start_id = -1;
  for (int k = 0; k < nb; ++k) {
    const ogl_edge& e = edges[rows[k]];
    const int n = e.npoints;
    begin[k] = static_cast<int>(poly.size() / 2);
    if (n < 2) continue;
    auto stored = [&](int m) { return starts[k] + directions[k] * m; };
    if (loop_start_id < 0) loop_start_id = e.point_ids[stored(0)];
    const bool closes = e.point_ids[stored(n - 1)] == loop_start_id;
    const int take = closes && k + 1 < nb ? n : n - 1;
    for (int m = 0; m < take; ++m) {
      poly.push_back(e.uv[offsets[k] + 2 * stored(m)]);
      poly.push_back(e.uv[offsets[k] + 2 * stored(m) + 1]);
    }
    if (closes) loop_start_id = -1;
  }
  begin[nb] = static_cast<int>(poly.size() / 2);
  const int np = begin[nb];
  if (np < 3) return 0;
  int first = -1, second = -1, count = 0;
  double at[2] = {0, 0};
  find_polygon_self_intersections(reinterpret_cast<const double(*)[2]>(poly.data()), np, &first, &second, &count, at);
  if (count <= 0) return 0;
  auto use_of = [&](int segment) {
    for (int k = 0; k < nb; ++k)
      if (segment >= begin[k] && segment < begin[k + 1]) return k;
    return -1;
  };
  const int k1 = use_of(first), k2 = use_of(second);
  if (k1 < 0 || k2 < 0 || k1 == k2) return 0;
  int ka, kb;  // ka runs into the common point, kb out of it
  if (k2 == k1 + 1) {
    ka = k1;
    kb = k2;
  } else if (k1 == 0 && k2 == nb - 1) {
    ka = k2;
    kb = k1;
  } else {
    return 0;
  }
  if (rows[ka] == rows[kb]) return 0;
  const int sa = (ka == k1 ? first : second) - begin[ka];
  const int sb = (kb == k1 ? first : second) - begin[kb];
  ogl_edge& ea = edges[rows[ka]];
  ogl_edge& eb = edges[rows[kb]];
  const double* common = &eb.uv[offsets[kb] + 2 * starts[kb]];
  const double d = std::hypot(at[0] - common[0], at[1] - common[1]);
  if (d >= 0.01 / model_unit_factor()) {
    log_error("Unable to cure self-intersecting 2D edge. dist = %f\n", d);
    return 0;
  }
  const int na = ea.npoints, nbp = eb.npoints;
  if (sa < 0 || sa + 1 >= na || sb < 0 || sb + 1 >= nbp) return 0;
  std::vector<char> keep_a(na, 1), keep_b(nbp, 1);
  for (int m = sa + 1; m <= na - 2; ++m) keep_a[starts[ka] + directions[ka] * m] = 0;
  for (int m = 1; m <= sb; ++m) keep_b[starts[kb] + directions[kb] * m] = 0;
  compact_edge(ea, keep_a);
  compact_edge(eb, keep_b);
  return 0;
}

int init_ogl_fsurf(GCO_block_struct* block, int solid) {
  const BREPSOL* s = solid_record(block, solid);
  if (!s) return -1;
  const double t = facet_tolerance();
  const int map_size = highest_solid_entity_id(block, solid) + 1;
  if (map_size <= 0) return -1;
  int* map = static_cast<int*>(gco_calloc(static_cast<std::size_t>(map_size), sizeof(int)));
  if (!map) return -1;
  const int nfaces = solid_face_count(s);
  const int* face_ids = s->faceid;
  int ne = 0, nv = 0;
  mark_solid_topology_entities(block, map_size, face_ids, nfaces, map, &ne, &nv);
  ogl_edge* edges = static_cast<ogl_edge*>(gco_calloc(static_cast<std::size_t>(std::max(ne, 1)), sizeof(ogl_edge)));
  ogl_vertex* vertices =
      static_cast<ogl_vertex*>(gco_calloc(static_cast<std::size_t>(std::max(nv, 1)), sizeof(ogl_vertex)));
  face_fsurf* faces =
      static_cast<face_fsurf*>(gco_calloc(static_cast<std::size_t>(std::max(nfaces, 1)), sizeof(face_fsurf)));
  std::vector<int> edge_ids;
  if (!edges || !vertices || !faces) {
    log_error(own_text, "OGL fsurf initialisation - memory allocation failure\n");
    gco_free(edges);
    gco_free(vertices);
    gco_free(faces);
    gco_free(map);
    return -1;
  }
  for (int id = 0; id < map_size; ++id)
    if (map[id] == OGL_MAP_EDGE) edge_ids.push_back(id);
  ogl_fsurf pool{};
  init_ogl_facets(&pool);
  int result = 0;
  if (link_edges_to_faces(block, map_size, map, edges) != 0 ||
      collect_ogl_vertices(block, map_size, map, edges, vertices) != 0 ||
      repair_edge_vertex_links(block, map, edges, vertices, ne, nv) != 0 ||
      check_face_parametric_edges(block, face_ids, nfaces, map, ne, edges, faces) != 0)
    result = -1;
  int largest = 0, total = 0;
  if (result == 0) {
    Facet_tolerance_scope fine(t / 10);
    if (facet_edge_curve_tol(block, ne, &largest, &total, edges) != 0) result = -1;
  }
  if (result == 0) {
    for (int e = 0; e < ne && result == 0; ++e) {
      ogl_edge& r = edges[e];
      gco_free_and_null(r.params);
      gco_free_and_null(r.point_ids);
      gco_free_and_null(r.uv);
      r.params = static_cast<double*>(gco_calloc(static_cast<std::size_t>(largest) + 1, sizeof(double)));
      r.point_ids = static_cast<int*>(gco_calloc(static_cast<std::size_t>(largest) + 1, sizeof(int)));
      r.uv = static_cast<double*>(gco_calloc(4 * static_cast<std::size_t>(largest) + 4, sizeof(double)));
      r.npoints2 = r.npoints;
      if (!r.params || !r.point_ids || !r.uv) result = -1;
    }
    if (result == 0 && alloc_points_array(&pool, std::max(2 * total, 16), 0, std::max(total, 16)) != 0) result = -1;
    if (result != 0) log_error(own_text, "Initial data allocation failure\n");
  }
  if (result == 0) {
    const int limit = max_face_uv_limit();
    for (int f = 0; f < nfaces && result == 0; ++f) {
      surface_facet_segments(block, f, faces, t);
      face_fsurf& r = faces[f];
      const int m = std::abs(limit);
      if (limit == 0 || (r.nuvals <= m && r.nvvals <= m)) continue;
      if (limit > 0) {
        log_error("ERROR: irregular face data (nuvals=%d, nvvals=%d), reset to user max (%d)\n", r.nuvals,
                  r.nvvals, limit);
        r.nuvals = thin_parameter_list(r.uvals, r.nuvals, m);
        r.nvvals = thin_parameter_list(r.vvals, r.nvvals, m);
      } else {
        log_error("ERROR: irregular face data (nuvals=%d, nvvals=%d) - skipping face\n", r.nuvals, r.nvvals);
        result = -1;
      }
    }
  }
  if (result == 0) {
    Facet_tolerance_scope fine(t / 10);
    if (map_edge_points_to_vertices(block, largest, ne, edges, nv, vertices, &pool) != 0) result = -1;
  }
  if (result == 0 && nfaces == 1 && repair_single_face_boundary(&faces[0], face_ids[0], edges, ne) != 0)
    result = -1;
  if (result == 0 && correct_face_edges(block, faces, nfaces, edges, ne, &pool) != 0) result = -1;
  free_ogl_facets(&pool);
  free_ogl_vertices(vertices, nv);
  gco_free(map);
  if (result == 0 &&
      (store_solid_ogl_attributes(block, solid, nfaces, ne, edge_ids.data()) != 0 ||
       store_face_ogl_attributes(block, face_ids, faces, nfaces) != 0 ||
       store_edge_ogl_attributes(block, edge_ids.data(), edges, ne) != 0))
    result = -1;
  free_ogl_face_data(faces, edges, nfaces, ne);
  return result;
}

int reinit_ogl_fsurf(GCO_block_struct* block, int solid, face_fsurf** faces_out, ogl_edge** edges_out,
                     int* nfaces_out, int* nedges_out) {
  const BREPSOL* s = solid_record(block, solid);
  if (!s || !faces_out || !edges_out || !nfaces_out || !nedges_out) return -1;
  int nfaces = 0, nedges = 0;
  int* edge_ids = nullptr;
  if (load_solid_ogl_attributes(block, solid, &nfaces, &nedges, &edge_ids) != 0) return -1;
  if (nfaces != solid_face_count(s) || nfaces < 0 || nedges < 0) {
    gco_free(edge_ids);
    return -1;
  }
  ogl_edge* edges = static_cast<ogl_edge*>(gco_calloc(static_cast<std::size_t>(std::max(nedges, 1)), sizeof(ogl_edge)));
  face_fsurf* faces =
      static_cast<face_fsurf*>(gco_calloc(static_cast<std::size_t>(std::max(nfaces, 1)), sizeof(face_fsurf)));
  if (!edges || !faces) {
    log_error(own_text, "OGL fsurf re-initialisation - memory allocation failure\n");
    gco_free(edges);
    gco_free(faces);
    gco_free(edge_ids);
    return -1;
  }
  int result = load_edge_ogl_attributes(block, nedges, edge_ids, edges);
  gco_free(edge_ids);
  if (result == 0) result = load_ogl_face_attributes(block, nfaces, s->faceid, faces);
  if (result != 0) {
    free_ogl_face_data(faces, edges, nfaces, nedges);
    return -1;
  }
  for (int f = 0; f < nfaces; ++f) {
    gco_free_and_null(faces[f].uvals);
    gco_free_and_null(faces[f].vvals);
    faces[f].nuvals = faces[f].nvvals = 0;
  }
  *faces_out = faces;
  *edges_out = edges;
  *nfaces_out = nfaces;
  *nedges_out = nedges;
  return 0;
}
