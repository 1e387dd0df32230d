// Facet surfaces, the point pool and the work records of a solid's
// facetting.
#include "geometry/facets/facet_records.h"

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "geometry/facets/facet_settings.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"

// The longest label that passes has 19 characters. A null, empty or longer one gives "orig id", so
// the result can go straight into a %s.
const char* facet_id_label() {
  const char* label = entity_id_label;
  if (label == nullptr || label[0] == '\0' || std::strlen(label) >= 20) return "orig id";
  return label;
}

// The pointers are overwritten without being freed, so a record that already owns arrays has to go
// through free_ogl_facets first.
void init_ogl_facets(ogl_fsurf* r) {
  if (!r) return;
  r->npoints = 0;
  r->nfacets = 0;
  r->points = nullptr;
  r->uv = nullptr;
  r->facets = nullptr;
  r->point_capacity = 0;
  r->facet_capacity = 0;
  r->growth = 0;
}

int set_ogl_facet_owner(ogl_fsurf* r, int owner) {
  if (!r || !r->facets) return 0;
  // Only facets counted at the time of the call get the owner, so it is stored after the facetting
  // of the record is finished.
  for (int i = 0; i < r->nfacets; ++i) r->facets[i].owner = owner;
  return 0;
}

void free_ogl_facets(ogl_fsurf* r) {
  if (!r) return;
  if (r->facets) {
    for (int i = 0; i < r->nfacets && i < r->facet_capacity; ++i) {
      gco_free_and_null(r->facets[i].loops);
      gco_free_and_null(r->facets[i].vertex_normals);
    }
  }
  gco_free_and_null(r->facets);
  gco_free_and_null(r->points);
  gco_free_and_null(r->uv);
  // Counts that outlive their arrays would let a later reader or append
  // walk memory that is gone.
  r->npoints = 0;
  r->nfacets = 0;
  r->point_capacity = 0;
  r->facet_capacity = 0;
}

namespace {

bool allocate_buffer(ogl_fsurf* b, int points, int facets) {
  // At least one point is requested even for capacity 0, so a null pointer here can only mean that
  // the allocation failed.
  b->points = static_cast<double*>(gco_malloc(sizeof(double) * 3 * static_cast<std::size_t>(points > 0 ? points : 1)));
  // Zeroed memory leaves the loops and vertex_normals of unused facets null, which free_ogl_facets
  // counts on.
  b->facets = static_cast<ogl_facet*>(gco_calloc(static_cast<std::size_t>(facets > 0 ? facets : 1), sizeof(ogl_facet)));
  if (b->points && b->facets) return true;
  // One of the two may have succeeded; dropping both lets the second try start with no arrays.
  gco_free_and_null(b->points);
  gco_free_and_null(b->facets);
  return false;
}

}  // namespace

int alloc_points_array(ogl_fsurf* b, int point_capacity, int facet_capacity, int growth) {
  if (!b || point_capacity < 0 || facet_capacity < 0) return -1;
  b->npoints = 0;
  b->nfacets = 0;
  b->uv = nullptr;
  b->growth = growth;
  if (!allocate_buffer(b, point_capacity, facet_capacity)) {
    log_error(own_text, "Failure to allocate memory for points array\n");
    log_error(own_text, "Continuing with reduced points allocation");
    // The cut truncates: 7 becomes 5, and 1 becomes 0. The reduced values are the ones recorded
    // below, so callers must take the capacity from the buffer and not from what they asked for.
    point_capacity = static_cast<int>(0.8 * point_capacity);
    facet_capacity = static_cast<int>(0.8 * facet_capacity);
    if (!allocate_buffer(b, point_capacity, facet_capacity)) {
      log_error(own_text, "Memory unavailable for reduced number - terminating\n");
      b->point_capacity = 0;
      b->facet_capacity = 0;
      return -1;
    }
  }
  b->point_capacity = point_capacity;
  b->facet_capacity = facet_capacity;
  return 0;
}

void free_ogl_face_data(face_fsurf* faces, ogl_edge* edges, int nfaces, int nedges) {
  if (edges) {
    for (int e = 0; e < nedges; ++e) {
      gco_free_and_null(edges[e].params);
      gco_free_and_null(edges[e].point_ids);
      gco_free_and_null(edges[e].uv);
    }
    gco_free(edges);
  }
  if (faces) {
    for (int f = 0; f < nfaces; ++f) {
      gco_free_and_null(faces[f].nedges);
      gco_free_and_null(faces[f].edges);
      // A distribution that failed half-way leaves its lists with a u
      // count of 0: they go too.
      gco_free_and_null(faces[f].uvals);
      gco_free_and_null(faces[f].vvals);
    }
    gco_free(faces);
  }
}

void free_ogl_vertices(ogl_vertex* vertices, int nvertices) {
  if (!vertices) return;
  for (int v = 0; v < nvertices; ++v) {
    gco_free_and_null(vertices[v].edges);
    gco_free_and_null(vertices[v].ends);
  }
  gco_free(vertices);
}

// Each count must match its array by now, because the loops walk by it. The edges refer to the
// pool by index, not by pointer, so the pool can go first.
Ogl_facet_work::~Ogl_facet_work() {
  free_ogl_facets(&pool);
  free_ogl_vertices(vertices, nvertices);
  free_ogl_face_data(faces, edges, nfaces, nedges);
  gco_free(map);
}
