// The facetting rows of a solid, its faces and its edges.
#include "geometry/facets/facet_rows.h"

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_support.h"

namespace {

// Replaces the entity's row of that code by the record's one row; the
// record is freed in either case.  0 or -1.
int replace_row(GCO_block_struct* block, int id, int code, ATTRIBUTES* record) {
  // A null record is how a failed create_attributes arrives here; the check comes before the
  // deletion, so the old row survives that failure.
  if (!record) return -1;
  int row = -1;
  // The old row goes before the new one is added, so a code does not pile up rows on repeated
  // stores. If the add then fails, the entity is left without a row of that code.
  if (find_attribute_index(block->gco_data, id, code, &row) == 0 &&
      delete_attribute_row(block, id, row) != 0) {
    free_attributes(&record);
    return -1;
  }
  const int status = add_entity_attributes(block->gco_data, id, record);
  free_attributes(&record);
  return status == 0 ? 0 : -1;
}

int store_ints(GCO_block_struct* block, int id, int code, const char* name, int n, const int* values) {
  // Stands in for the value pointer when the list is empty, so a null list with n = 0 is fine. The
  // row is still requested, because the readers insist on finding one even for zero values.
  static const int none = 0;
  return replace_row(block, id, code,
                     create_attributes(1902, 1, code, 'u', name, 'i', n, n > 0 ? values : &none));
}

int store_reals(GCO_block_struct* block, int id, int code, const char* name, int n, const double* values) {
  static const double none = 0;
  return replace_row(block, id, code,
                     create_attributes(1902, 1, code, 'u', name, 'd', n, n > 0 ? values : &none));
}

bool entity_ok(const GCO_block_struct* block, int id) { return facet_slot_type(block, id) != 0; }

// The row of the code when it holds exactly `count` values of the type.
bool row_of(GCO_block_struct* block, int id, int code, char type, int count, int* row) {
  if (find_attribute_index(block->gco_data, id, code, row) != 0) return false;
  int key = 0, n = 0;
  char value_type = 0;
  if (get_attribute_info(block, id, *row, &key, &value_type, &n) != 0) return false;
  // Type and length must both match before a value is read. A row of 7 integers is refused where 6
  // are expected, which protects fixed buffers such as data[6] in load_edge_ogl_attributes.
  return value_type == type && n == count;
}

bool read_ints(GCO_block_struct* block, int id, int code, int count, int* out) {
  int row = -1;
  if (count < 0 || !row_of(block, id, code, 'i', count, &row)) return false;
  // The row had to exist with count 0 to get here; out is left untouched.
  if (count == 0) return true;
  // n goes in as the expected count and must come back unchanged, otherwise the read counts as
  // failed.
  int n = count;
  return get_attribute_ints(block, id, row, &n, out) == 0 && n == count;
}

bool read_reals(GCO_block_struct* block, int id, int code, int count, double* out) {
  int row = -1;
  if (count < 0 || !row_of(block, id, code, 'd', count, &row)) return false;
  if (count == 0) return true;
  int n = count;
  return get_attribute_reals(block, id, row, &n, out) == 0 && n == count;
}

template <typename T>
T* new_array(int count) {
  // Zeroed, and never of size 0, so that null means only a failed allocation and an edge without
  // points still gets valid pointers.
  return static_cast<T*>(gco_calloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(T)));
}

}  // namespace

int store_solid_ogl_attributes(GCO_block_struct* block, int solid, int nfaces, int nedges,
                               const int* edge_ids) {
  if (!block || !entity_ok(block, solid) || nedges < 0 || (nedges > 0 && !edge_ids)) return -1;
  // The header goes first, and its edge count is what the loader uses to size and check the edge
  // list. If the list store fails, the new header stays behind.
  if (replace_row(block, solid, OGL_SOLID_HEADER_ROW,
                  create_attributes(1900, 1, OGL_SOLID_HEADER_ROW, 'u', "BREP_SOL_OGL_DATA_HEADER", 'i', 2,
                                    nfaces, nedges)) != 0)
    return -1;
  return store_ints(block, solid, OGL_SOLID_EDGES_ROW, "BREP_SOL_OGL_EDGE_LIST", nedges, edge_ids);
}

int store_face_ogl_attributes(GCO_block_struct* block, const int* face_ids, const face_fsurf* faces,
                              int nfaces) {
  if (!block || nfaces < 0 || (nfaces > 0 && (!face_ids || !faces))) return -1;
  for (int f = 0; f < nfaces; ++f) {
    const face_fsurf& r = faces[f];
    // Checked face by face as the loop runs, so a bad id further down the list is met after the
    // earlier faces have been written.
    if (!entity_ok(block, face_ids[f]) || r.nbounds < 0) return -1;
    // The edge list holds two integers per use, so its length comes from the loop counts: loops of
    // 4 and 2 uses give 6 uses and 12 stored integers.
    int uses = 0;
    for (int b = 0; b < r.nbounds; ++b) uses += r.nedges[b];
    if (store_ints(block, face_ids[f], OGL_FACE_NEDGES_ROW, "BREP_FACE_OGL_NEDGES_LIST", r.nbounds, r.nedges) != 0 ||
        store_ints(block, face_ids[f], OGL_FACE_EDGES_ROW, "BREP_FACE_OGL_EDGE_LIST", 2 * uses, r.edges) != 0)
      return -1;
  }
  return 0;
}

int store_edge_ogl_attributes(GCO_block_struct* block, const int* edge_ids, const ogl_edge* edges,
                              int nedges) {
  if (!block || nedges < 0 || (nedges > 0 && (!edge_ids || !edges))) return -1;
  for (int e = 0; e < nedges; ++e) {
    const ogl_edge& r = edges[e];
    const int id = edge_ids[e];
    const int n = r.npoints;
    if (!entity_ok(block, id) || n < 0) return -1;
    // The point count in this row sets the length of the others: with n = 5 there are 5
    // parameters, 20 (u, v) values and 5 point ids, while the end data is 10 in every case. Curve,
    // vertex and face ids are not stored, since loading takes them from the EDGE itself.
    if (replace_row(block, id, OGL_EDGE_DATA_ROW,
                    create_attributes(1900, 1, OGL_EDGE_DATA_ROW, 'u', "BREP_EDGE_OGL_DATA", 'i', 6, r.npoints,
                                      r.npoints2, r.place[0], r.place[1], r.face_row[0], r.face_row[1])) != 0 ||
        store_reals(block, id, OGL_EDGE_PARAMS_ROW, "BREP_FACE_OGL_EDGE_CURVE_T", n, r.params) != 0 ||
        store_reals(block, id, OGL_EDGE_UV_ROW, "BREP_FACE_OGL_EDGE_UV", 4 * n, r.uv) != 0 ||
        store_reals(block, id, OGL_EDGE_ENDS_ROW, "BREP_FACE_OGL_EDGE_TPT", 10, r.end_data) != 0 ||
        store_ints(block, id, OGL_EDGE_POINTS_ROW, "BREP_FACE_OGL_EDGE_IPTS", n, r.point_ids) != 0)
      return -1;
  }
  return 0;
}

int load_solid_ogl_attributes(GCO_block_struct* block, int solid, int* nfaces, int* nedges,
                              int** edge_ids) {
  if (!block || !nfaces || !nedges || !edge_ids || !entity_ok(block, solid)) return -1;
  int header[2];
  // Negative counts are refused before one of them sizes the list. The outputs are set only after
  // both rows have been read, so a failed load leaves the caller's variables alone.
  if (!read_ints(block, solid, OGL_SOLID_HEADER_ROW, 2, header) || header[0] < 0 || header[1] < 0)
    return -1;
  int* ids = new_array<int>(header[1]);
  if (!ids) return -1;
  if (!read_ints(block, solid, OGL_SOLID_EDGES_ROW, header[1], ids)) {
    gco_free(ids);
    return -1;
  }
  *nfaces = header[0];
  *nedges = header[1];
  *edge_ids = ids;
  return 0;
}

int load_edge_ogl_attributes(GCO_block_struct* block, int nedges, const int* edge_ids,
                             ogl_edge* edges) {
  if (!block || nedges < 0 || (nedges > 0 && (!edge_ids || !edges))) return -1;
  for (int e = 0; e < nedges; ++e) {
    const int id = edge_ids[e];
    const EDGE* ed = facet_record<EDGE>(block, id, GCO_EDGE);
    if (!ed) return -1;
    ogl_edge& r = edges[e];
    r.curvid = ed->curvid;
    r.vertex[0] = ed->vertid[0];
    r.vertex[1] = ed->vertid[1];
    // Faces the EDGE does not count become -1, so its unused faceid entries are never taken for
    // ids.
    r.face[0] = ed->nface > 0 ? ed->faceid[0] : -1;
    r.face[1] = ed->nface > 1 ? ed->faceid[1] : -1;
    int data[6];
    // A point count no row can hold is refused before anything is made.
    if (!read_ints(block, id, OGL_EDGE_DATA_ROW, 6, data) || data[0] < 0 ||
        data[0] > ATTRIBUTE_COUNT_LIMIT / 4)
      return -1;
    r.npoints = data[0];
    r.npoints2 = data[1];
    r.place[0] = data[2];
    r.place[1] = data[3];
    r.face_row[0] = data[4];
    r.face_row[1] = data[5];
    const int n = r.npoints;
    // Each array is attached to the record before it is filled, so after a failure the caller can
    // release everything with free_ogl_face_data. For that the records must arrive with null
    // pointers, as the later ones are not reached.
    r.params = new_array<double>(n);
    if (!r.params || !read_reals(block, id, OGL_EDGE_PARAMS_ROW, n, r.params)) return -1;
    r.uv = new_array<double>(4 * n);
    if (!r.uv || !read_reals(block, id, OGL_EDGE_UV_ROW, 4 * n, r.uv)) return -1;
    if (!read_reals(block, id, OGL_EDGE_ENDS_ROW, 10, r.end_data)) return -1;
    r.point_ids = new_array<int>(n);
    if (!r.point_ids || !read_ints(block, id, OGL_EDGE_POINTS_ROW, n, r.point_ids)) return -1;
  }
  return 0;
}
