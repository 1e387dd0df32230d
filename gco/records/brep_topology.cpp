// B-rep topology records: create, copy, free and dump of VERTEX, EDGE, FACE
// and the BREPSOL / OPENSOL solid record, the reversal of a face and the
// face split list attribute.  The .gco body writers and readers are in
// gco/file/.
#include "gco/records/brep_topology.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/record_arrays.h"
#include "geometry/brep/attribute_rows.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
constexpr int FACE_SPLIT_LIST_CODE = 121203;

bool empty_mode(int mode) { return mode == 0 || mode == -1; }

// Releases a partly built record and reports why.
template <class T>
T* drop(T* record, void (*free_fn)(T**), int code, const char* name) {
  free_fn(&record);
  print_gco_error(code, name);
  return nullptr;
}

void free_edge_record(EDGE** record) { gco_free_and_null(*record); }
}  // namespace

int sum_counts(const int* counts, int count) {
  if (!counts) return 0;
  long long total = 0;
  for (int i = 0; i < count; ++i) total += counts[i];
  return total > INT_MAX ? INT_MAX : total < 0 ? 0 : static_cast<int>(total);
}

// ---------------------------------------------------------------- VERTEX

VERTEX* create_vertex(int mode, const double org[3], int solid, int ncurves,
                      const int* edgelist) {
  static const char name[] = "create_vertex";
  auto* vertex = static_cast<VERTEX*>(gco_calloc(1, sizeof(VERTEX)));
  if (!vertex) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  vertex->record_type = GCO_VERTEX;
  if (empty_mode(mode)) return vertex;
  if (mode != CREATE_VERTEX_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return vertex;
  }
  if (!org || (ncurves > 0 && !edgelist)) return drop(vertex, free_vertex, GCO_NULL_POINTER, name);
  if (ncurves < 0) return drop(vertex, free_vertex, GCO_BAD_CREATE_ARGUMENT, name);
  std::memcpy(vertex->org, org, sizeof vertex->org);
  vertex->solid = solid;
  if (ncurves > 0) {
    vertex->edgelist = gco_copy_array(edgelist, ncurves);
    if (!vertex->edgelist) return drop(vertex, free_vertex, GCO_NO_MEMORY, name);
  }
  vertex->ncurves = ncurves;
  return vertex;
}

VERTEX* copy_vertex(VERTEX** record) {
  const VERTEX* source = record ? *record : nullptr;
  if (!source || source->record_type != GCO_VERTEX) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_vertex");
    return nullptr;
  }
  return create_vertex(CREATE_VERTEX_FULL, source->org, source->solid, source->ncurves,
                       source->edgelist);
}

void free_vertex(VERTEX** record) {
  if (!record || !*record) return;
  gco_free_and_null((*record)->edgelist);
  gco_free_and_null(*record);
}

void print_vertex(const VERTEX* record) {
  if (!record) return;
  log_info("----------- GCO VERTEX OBJECT STRUCTURE -----------\n");
  for (int i = 0; i < 3; ++i) log_info("<int>\tvertex->org[%d]\t\t= %.9f\n", i, record->org[i]);
  log_info("<int>\tvertex->solid\t\t= %d\n", record->solid);
  log_info("<int>\tvertex->ncurves\t\t= %d\n", record->ncurves);
  for (int i = 0; record->edgelist && i < record->ncurves; ++i)
    log_info("<int>\tvertex->edgelist[%d]\t= %d\n", i, record->edgelist[i]);
  log_info("---------------------------------------------------\n");
}

// ------------------------------------------------------------------ EDGE

EDGE* create_edge(int mode, int curvid, int nface, const int* faceid, const int* vertid) {
  static const char name[] = "create_edge";
  auto* edge = static_cast<EDGE*>(gco_calloc(1, sizeof(EDGE)));
  if (!edge) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  edge->record_type = GCO_EDGE;
  if (empty_mode(mode)) return edge;
  if (mode != CREATE_EDGE_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return edge;
  }
  // faceid has room for two faces: a larger count would write past it.
  if (nface < 0 || nface > 2) return drop(edge, free_edge_record, GCO_BAD_CREATE_ARGUMENT, name);
  if ((nface > 0 && !faceid) || !vertid)
    return drop(edge, free_edge_record, GCO_NULL_POINTER, name);
  edge->curvid = curvid;
  edge->nface = nface;
  for (int i = 0; i < 2; ++i) {
    edge->faceid[i] = i < nface ? faceid[i] : -1;
    edge->vertid[i] = vertid[i];
  }
  return edge;
}

EDGE* copy_edge(EDGE** record) {
  const EDGE* source = record ? *record : nullptr;
  if (!source || source->record_type != GCO_EDGE) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_edge");
    return nullptr;
  }
  return create_edge(CREATE_EDGE_FULL, source->curvid, source->nface, source->faceid,
                     source->vertid);
}

void print_edge(const EDGE* record) {
  if (!record) return;
  log_info("----------- GCO EDGE OBJECT STRUCTURE -----------\n");
  log_info("<int>\tedge->curvid\t= %d\n", record->curvid);
  log_info("<int>\tedge->nface\t= %d\n", record->nface);
  log_info("<int>\tedge->faceid[0]\t= %d\n", record->faceid[0]);
  log_info("<int>\tedge->faceid[1]\t= %d\n", record->faceid[1]);
  log_info("<int>\tedge->vertid[0]\t= %d\n", record->vertid[0]);
  log_info("<int>\tedge->vertid[1]\t= %d\n", record->vertid[1]);
  log_info("-------------------------------------------------\n");
}

// --------------------------------------------------------------- BREPSOL

BREPSOL* create_bsolid(int mode, int complet, int nshells, const int* nfaces,
                       const int* faceid) {
  static const char name[] = "create_bsolid";
  auto* brep = static_cast<BREPSOL*>(gco_calloc(1, sizeof(BREPSOL)));
  if (!brep) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  brep->record_type = GCO_BREPSOL;
  if (empty_mode(mode)) return brep;
  if (mode != CREATE_BSOLID_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return brep;
  }
  if (nshells < 0) return drop(brep, free_brep, GCO_BAD_CREATE_ARGUMENT, name);
  if (nshells > 0 && !nfaces) return drop(brep, free_brep, GCO_NULL_POINTER, name);
  long long total = 0;
  for (int i = 0; i < nshells; ++i) {
    if (nfaces[i] < 0) return drop(brep, free_brep, GCO_BAD_CREATE_ARGUMENT, name);
    total += nfaces[i];
  }
  if (total > INT_MAX) return drop(brep, free_brep, GCO_BAD_CREATE_ARGUMENT, name);
  if (total > 0 && !faceid) return drop(brep, free_brep, GCO_NULL_POINTER, name);
  brep->complet = complet;
  if (nshells > 0) {
    brep->nfaces = gco_copy_array(nfaces, nshells);
    if (!brep->nfaces) return drop(brep, free_brep, GCO_NO_MEMORY, name);
  }
  if (total > 0) {
    brep->faceid = gco_copy_array(faceid, static_cast<std::size_t>(total));
    if (!brep->faceid) return drop(brep, free_brep, GCO_NO_MEMORY, name);
  }
  brep->nshells = nshells;
  return brep;
}

void free_brep(BREPSOL** record) {
  if (!record || !*record) return;
  gco_free_and_null((*record)->nfaces);
  gco_free_and_null((*record)->faceid);
  gco_free_and_null(*record);
}

void print_brep(const BREPSOL* record) {
  if (!record) return;
  log_info("----------- GCO BREP OBJECT STRUCTURE -----------\n");
  log_info("<int>   brep->complet  = %d\n", record->complet);
  log_info("<int>   brep->nshells  = %d\n", record->nshells);
  for (int i = 0; record->nfaces && i < record->nshells; ++i)
    log_info("<int>   brep->nfaces[%d]  = %d\n", i, record->nfaces[i]);
  const int total = sum_counts(record->nfaces, record->nshells);
  for (int i = 0; record->faceid && i < total; ++i)
    log_info("<int>   brep->faceid[%3d]  = %d\n", i, record->faceid[i]);
  log_info("-------------------------------------------------\n");
}
