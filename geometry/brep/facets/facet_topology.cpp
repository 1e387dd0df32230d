/*
 * Turns the faces of a solid into rows that refer to each other by index instead of by block id,
 * with one shared id map as the link. The map is first filled with negative marks;
 * link_edges_to_faces then replaces the edge marks with row numbers, and
 * check_face_parametric_edges copies those into the face lists and adds the face rows, so these
 * passes must run in that order on the same map. Vertex links that still hold block ids are mended
 * from the map or by he_id. Face rows can also be read back from attributes, and a separate test
 * finds crossings in a boundary polygon.
 */
#include "geometry/brep/facets/facet_topology.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/record_arrays.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_length.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_rows.h"
#include "geometry/facets/facet_settings.h"
#include "runtime/core/progress.h"

namespace {

int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.design = true, .raw = true});
}

int slot_he_id(const GCO_block_struct* block, int id) {
  return id >= 0 && id < block->num_ents ? block->gco_data[id].he_id : -1;
}

bool in_map(int id, int map_size) { return id >= 0 && id < map_size; }

// The first place of the edge among the face's uses, over all loops; -1
// when the face does not use it.
// The position of the edge's first use in the face's uses, or with `after`
// the first one after that position.
int first_place(const FACE* f, int edge, int after = -1) {
  if (f == nullptr) return -1;
  const int total = sum_counts(f->nedges, f->ndom);
  // Positions run over all loops as one list. For uses 7, 9, 7 the first place of edge 7 is 0 and
  // the one after 0 is 2.
  for (int i = after + 1; i < total; ++i)
    if (f->edgeptr[i] == edge) return i;
  return -1;
}

// Each new pointer is stored as soon as its realloc succeeds, because the old block may be gone by
// then. nedges goes up last, so if the second realloc fails the row still counts only the ends
// that both arrays hold.
bool append_edge_end(ogl_vertex& v, int row, int end) {
  const size_t n = static_cast<size_t>(std::max(v.nedges, 0)) + 1;
  int* edges = static_cast<int*>(gco_realloc(v.edges, n * sizeof(int)));
  if (edges == nullptr) return false;
  v.edges = edges;
  int* ends = static_cast<int*>(gco_realloc(v.ends, n * sizeof(int)));
  if (ends == nullptr) return false;
  v.ends = ends;
  v.edges[n - 1] = row;
  v.ends[n - 1] = end;
  v.nedges = static_cast<int>(n);
  return true;
}

// The row of the code when it holds exactly `count` ints, read into out.
bool read_ints(GCO_block_struct* block, int id, int code, int count, int* out) {
  int row = -1, key = 0, n = 0;
  char type = 0;
  if (count < 0 || find_attribute_index(block->gco_data, id, code, &row) != 0) return false;
  if (get_attribute_info(block, id, row, &key, &type, &n) != 0 || type != 'i' || n != count) return false;
  if (count == 0) return true;
  int got = count;
  return get_attribute_ints(block, id, row, &got, out) == 0 && got == count;
}

}  // namespace

int mark_solid_topology_entities(GCO_block_struct* block, int map_size, const int* face_ids,
                                 int nfaces, int* map, int* nedges, int* nvertices) {
  for (int i = 0; i < map_size; ++i) map[i] = OGL_MAP_UNUSED;
  for (int k = 0; k < nfaces; ++k) {
    const FACE* f = brep_record<FACE>(block, face_ids[k], GCO_FACE);
    if (f == nullptr) continue;
    const int total = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < total; ++i) {
      const int use = f->edgeptr[i];
      const EDGE* e = use > 0 ? brep_record<EDGE>(block, use, GCO_EDGE) : nullptr;
      if (e == nullptr || !in_map(use, map_size)) continue;
      for (int v : e->vertid)
        if (in_map(v, map_size)) map[v] = OGL_MAP_VERTEX;
      // Marking twice changes nothing, as the counts are taken from the map afterwards and not
      // from the uses. A box with 12 edges, each used by two faces, has 24 uses but counts 12
      // edges and 8 vertices.
      map[use] = OGL_MAP_EDGE;
    }
  }
  *nedges = static_cast<int>(std::count(map, map + map_size, OGL_MAP_EDGE));
  *nvertices = static_cast<int>(std::count(map, map + map_size, OGL_MAP_VERTEX));
  return 0;
}

int link_edges_to_faces(GCO_block_struct* block, int map_size, int* map, ogl_edge* edges) {
  int row = 0;
  // Rows follow ascending ids and only ids marked as edges take one: marks edge, unused, edge,
  // vertex become 0, -10, 1, -2. The edges table needs room for the edge count from the marking
  // pass.
  for (int id = 0; id < map_size; ++id) {
    if (map[id] != OGL_MAP_EDGE) continue;
    const EDGE* e = brep_record<EDGE>(block, id, GCO_EDGE);
    if (e == nullptr) continue;
    ogl_edge& r = edges[row];
    r.curvid = e->curvid;
    r.vertex[0] = e->vertid[0];
    r.vertex[1] = e->vertid[1];
    for (int k = 0; k < 2; ++k) {
      r.face[k] = -1;
      r.place[k] = -1;
      r.face_row[k] = -1;
    }
    const int nface = std::clamp(e->nface, 0, 2);
    for (int k = 0; k < nface; ++k) {
      const int face = e->faceid[k];
      if (face < 1) {
        log_error("Error in face linkage for edge id %d - face not defined", id);
        if (block->gco_data[id].he_id < 0)
          log_error(own_text, " \n");
        else
          log_error(" - %d %d\n", block->gco_data[id].he_id, id);
        return -1;
      }
      r.face[k] = face;
      // A seam that one face uses twice is on that face's both sides: its
      // second side is the second use.
      const FACE* record = brep_record<FACE>(block, face, GCO_FACE);
      r.place[k] = k == 1 && face == r.face[0] ? first_place(record, id, r.place[0]) : first_place(record, id);
    }
    map[id] = row++;
  }
  return 0;
}

int repair_edge_vertex_links(GCO_block_struct* block, const int* map, ogl_edge* edges,
                             ogl_vertex* vertices, int nedges, int nvertices) {
  for (int row = 0; row < nedges; ++row) {
    ogl_edge& r = edges[row];
    const FACE* f = brep_record<FACE>(block, r.face[0], GCO_FACE);
    if (f == nullptr || r.place[0] < 0 || r.place[0] >= sum_counts(f->nedges, f->ndom)) continue;
    const EDGE* e = brep_record<EDGE>(block, f->edgeptr[r.place[0]], GCO_EDGE);
    if (e == nullptr || e->curvid != r.curvid) continue;
    for (int end = 0; end < 2; ++end) {
      const int vid = e->vertid[end];
      if (r.vertex[end] != vid) continue;
      // A link equal to the vertex id may also be a row number that happens to match. With vid 5,
      // the 5 stands when vertex row 5 carries slot 5's he_id; otherwise it is taken as a block id
      // still to be replaced.
      if (vid >= 0 && vid < nvertices && vertices[vid].id == slot_he_id(block, vid)) continue;
      // The map is indexed up to num_ents here, so it must be at least that long. A negative mark
      // or a number beyond the vertex rows leads to the search by he_id.
      int index = vid >= 0 && vid < block->num_ents ? map[vid] : -1;
      if (index < 0 || index >= nvertices) {
        index = -1;
        const int he_id = slot_he_id(block, vid);
        for (int k = 0; k < nvertices && index < 0; ++k)
          if (vertices[k].id == he_id) index = k;
      }
      if (index < 0) {
        const VERTEX* v = brep_record<VERTEX>(block, vid, GCO_VERTEX);
        log_info("Topology for brep id %d incorrectly defined\n", v ? v->solid : -1);
        log_info(own_text, "Links between edges and vertices not set and cannot be repaired\n");
        return -1;
      }
      r.vertex[end] = index;
      bool listed = false;
      // The test goes by edge row and not by end, so an edge whose two ends meet at one vertex is
      // listed there once, with the end added first.
      for (int k = 0; k < vertices[index].nedges && !listed; ++k) listed = vertices[index].edges[k] == row;
      if (!listed && !append_edge_end(vertices[index], row, end)) return -1;
    }
  }
  return 0;
}

int check_face_parametric_edges(GCO_block_struct* block, const int* face_ids, int nfaces, int* map,
                                int nedges, ogl_edge* edges, face_fsurf* faces) {
  int result = 0;
  for (int k = 0; k < nfaces; ++k) {
    const int id = face_ids[k];
    const FACE* f = brep_record<FACE>(block, id, GCO_FACE);
    if (f == nullptr || block->gco_data[id].he_id < 0) {
      log_error("Error - this solid contains an invalid face - gco id %d\n", id);
      result = -1;
      continue;
    }
    face_fsurf& r = faces[k];
    r.surfid = f->surfid;
    r.surftype = slot_type(block, f->surfid);
    r.sense = f->dirn;
    r.nbounds = f->ndom;
    // The counts are copied because uses without an edge are taken off them below, while the FACE
    // keeps its own; the walk over the uses goes by the FACE's counts.
    r.nedges = gco_copy_array(f->nedges, static_cast<size_t>(std::max(f->ndom, 1)));
    std::vector<int> ids, rows;
    int first = 0;
    for (int d = 0; d < f->ndom; ++d) {
      const int count = f->nedges[d];
      for (int i = first; i < first + count; ++i) {
        const int use = f->edgeptr[i];
        if (use > 0) {
          ids.push_back(use);
          // map[use] must already hold the edge's row, so link_edges_to_faces has to run before
          // this.
          rows.push_back(use < block->num_ents ? map[use] : -1);
        } else if (r.nedges) {
          --r.nedges[d];
        }
        // The (u, v) curve of this use must end where the next one starts.
        if (i + 1 < first + count && f->edgecurve[i] && f->edgecurve[i + 1]) {
          double a[2] = {0, 0}, b[2] = {0, 0};
          uv_curve_end(f->edgecurve[i], true, a);
          uv_curve_end(f->edgecurve[i + 1], false, b);
          // g is the squared gap, so the 1e-4 below stands for a distance of 0.01 in (u, v).
          const double g = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
          double la = 0, lb = 0;
          const bool lengths = pcurve_length(f->edgecurve[i], &la) == 0 && pcurve_length(f->edgecurve[i + 1], &lb) == 0;
          if (g > 1e-4 && (!lengths || !(g < 0.1 * la && g < 0.1 * lb))) {
            log_warning(own_text, "Warning - face parametric edge curve");
            log_warning(" discontuity - face %s %d edge %d\n", facet_id_label(), block->gco_data[id].he_id, i + 1);
            log_warning("Surface %s %d\n", facet_id_label(), slot_he_id(block, f->surfid));
          }
        }
      }
      first += count;
    }
    // Ids come first and rows after them in equal number: edges 12 and 15 in rows 0 and 1 give 12,
    // 15, 0, 1. surface_facet_segments relies on the first entry being an edge id.
    std::vector<int> list = ids;
    list.insert(list.end(), rows.begin(), rows.end());
    r.edges = gco_copy_array(list.data(), std::max<size_t>(list.size(), 1));
    r.nuvals = 0;
    r.nvvals = 0;
    if (r.nedges == nullptr || r.edges == nullptr) return -1;
    if (id < block->num_ents) map[id] = k;
  }
  if (result != 0) log_error(own_text, "Invalid solid\n");
  // A face of another solid, or none, has no row.
  for (int row = 0; row < nedges; ++row)
    for (int s = 0; s < 2; ++s) {
      const int face = edges[row].face[s];
      const int* at = face > 0 ? std::find(face_ids, face_ids + nfaces, face) : face_ids + nfaces;
      edges[row].face_row[s] = at != face_ids + nfaces ? static_cast<int>(at - face_ids) : -1;
    }
  return result;
}

int find_polygon_self_intersections(const double (*p)[2], int n, int* first, int* second, int* count,
                                    double point[2]) {
  *count = 0;
  for (int i = 0; i < n; ++i) {
    const double* a0 = p[i];
    const double* a1 = p[(i + 1) % n];
    const double d1[2] = {a1[0] - a0[0], a1[1] - a0[1]};
    // Starting at i + 2 leaves out the neighbour that shares a point, and three points or fewer
    // leave no pair to test.
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // they share point 0
      const double* b0 = p[j];
      const double* b1 = p[(j + 1) % n];
      const double d2[2] = {b1[0] - b0[0], b1[1] - b0[1]};
      const double v = d1[0] * d2[1] - d1[1] * d2[0];
      const double l1 = d1[0] * d1[0] + d1[1] * d1[1], l2 = d2[0] * d2[0] + d2[1] * d2[1];
      // v is the product of both lengths and the sine of the angle between them, so segments
      // within a sine of 1e-5 of parallel, or without length, are passed over before the divisions
      // by v.
      if (v * v <= l1 * l2 * 1e-10) continue;
      const double w[2] = {b0[0] - a0[0], b0[1] - a0[1]};
      // t runs along segment i and s along segment j. For the points (0, 0), (2, 2), (2, 0), (0,
      // 2), segments 0 and 2 give v = 8, t = 0.5 and s = 0.5, so they cross at (1, 1).
      const double t = (w[0] * d2[1] - w[1] * d2[0]) / v;
      const double s = (w[0] * d1[1] - w[1] * d1[0]) / v;
      // One segment must be met inside its ends while the other may be met at an end: a corner
      // touching the middle of a side counts, two touching corners do not.
      const bool crossing = (s >= 0 && s <= 1 && t > 1e-6 && t < 0.999999) ||
                            (t >= 0 && t <= 1 && s > 1e-6 && s < 0.999999);
      if (!crossing) continue;
      const double x = a0[0] + t * d1[0], y = a0[1] + t * d1[1];
      ++*count;
      log_error("Number of points = %d\n", n);
      log_error("Number of intersections = %d\n", *count);
      log_error("  i1 = %d, i2 = %d\n", i, j);
      log_error("INS POI: X%f Y%f Z0.0\n", x, y);
      // Later crossings are only counted and written. When there are none, first, second and point
      // keep what the caller had in them.
      if (*count == 1) {
        *first = i;
        *second = j;
        point[0] = x;
        point[1] = y;
      }
    }
  }
  return 0;
}

int load_ogl_face_attributes(GCO_block_struct* block, int nfaces, const int* face_ids,
                             face_fsurf* faces) {
  for (int k = 0; k < nfaces; ++k) {
    const int id = face_ids[k];
    const FACE* f = brep_record<FACE>(block, id, GCO_FACE);
    if (f == nullptr) return -1;
    face_fsurf& r = faces[k];
    r.surfid = f->surfid;
    r.surftype = slot_type(block, f->surfid);
    r.sense = f->dirn;
    r.nbounds = f->ndom;
    const int ndom = std::max(f->ndom, 0);
    r.nedges = static_cast<int*>(gco_calloc(static_cast<size_t>(std::max(ndom, 1)), sizeof(int)));
    if (r.nedges == nullptr || !read_ints(block, id, OGL_FACE_NEDGES_ROW, ndom, r.nedges)) return -1;
    long total = 0;
    for (int d = 0; d < ndom; ++d) {
      if (r.nedges[d] < 0) return -1;
      total += r.nedges[d];
    }
    // The stored list has an id and a row for each use; the bound keeps 2 * total within an int,
    // at 1000000000 at most.
    if (total > 1000000000L / 2) return -1;
    const int values = static_cast<int>(2 * total);
    r.edges = static_cast<int*>(gco_calloc(static_cast<size_t>(std::max(values, 1)), sizeof(int)));
    if (r.edges == nullptr || !read_ints(block, id, OGL_FACE_EDGES_ROW, values, r.edges)) return -1;
  }
  return 0;
}
