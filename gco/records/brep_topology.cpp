// B-rep topology records: create, copy, free and dump of VERTEX, EDGE, FACE
// and the BREPSOL / OPENSOL solid record and the face split list attribute.
// The reversal of a face is a model operation (model_ops/face_reversal).  The .gco body writers and readers are in
// gco/file/.
#include <algorithm>
#include "gco/records/brep_topology.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/record_arrays.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
constexpr int FACE_SPLIT_LIST_CODE = 121203;

// The create functions ask this right after setting the record type, so in these modes a typed
// record goes out before any other argument is looked at. Null arrays and out-of-range counts
// raise no error here.
bool empty_mode(int mode) { return mode == 0 || mode == -1; }

// Releases a partly built record and reports why.
template <class T>
T* drop(T* record, void (*free_fn)(T**), int code, const char* name) {
  // The parameter is a local copy of the pointer, so nulling it does not reach the caller's
  // variable. Callers must leave at once with the returned null, as the create functions do by
  // returning the result of this call directly.
  free_fn(&record);
  print_gco_error(code, name);
  return nullptr;
}

// An EDGE owns no arrays, so releasing the record itself is enough. The wrapper has the signature
// that drop takes for its free function.
void free_edge_record(EDGE** record) { gco_free_and_null(*record); }
}  // namespace

// The sum runs in long long and is clamped at the end, so counts of INT_MAX and 1 give INT_MAX
// rather than overflowing, and a negative sum gives 0. copy_face, free_face and print_brep use the
// result as an array length: counts 4 and 3 stand for 7 entries.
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
  // The failure paths below rely on zeroed memory: edgelist is null until it is set, so
  // free_vertex can be given the record at any stage.
  auto* vertex = static_cast<VERTEX*>(gco_calloc(1, sizeof(VERTEX)));
  if (!vertex) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  vertex->record_type = GCO_VERTEX;
  if (empty_mode(mode)) return vertex;
  if (mode != CREATE_VERTEX_FULL) {
    // An unknown mode is reported but still hands out a record. The caller has to free it, and a
    // non-null result alone does not prove that the values were stored.
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return vertex;
  }
  if (!org || (ncurves > 0 && !edgelist)) return drop(vertex, free_vertex, GCO_NULL_POINTER, name);
  if (ncurves < 0) return drop(vertex, free_vertex, GCO_BAD_CREATE_ARGUMENT, name);
  std::memcpy(vertex->org, org, sizeof vertex->org);
  vertex->solid = solid;
  if (ncurves > 0) {
    // The ids are copied, so the record owns its list and the caller keeps its own array. With
    // ncurves 0 the member stays null.
    vertex->edgelist = gco_copy_array(edgelist, ncurves);
    if (!vertex->edgelist) return drop(vertex, free_vertex, GCO_NO_MEMORY, name);
  }
  // Set only once the list is in place, so a positive count from this function always comes with
  // an edgelist.
  vertex->ncurves = ncurves;
  return vertex;
}

// Going through the full mode repeats its checks: a source with a positive ncurves but no edgelist
// gives GCO_NULL_POINTER and null, not a partial copy.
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
  // The list is reached through the record, so it has to go first.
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
  // Two vertex ids are read below whatever nface is, so vertid is required even for an edge
  // without faces. Only faceid may be null, and only when nface is 0.
  if ((nface > 0 && !faceid) || !vertid)
    return drop(edge, free_edge_record, GCO_NULL_POINTER, name);
  edge->curvid = curvid;
  edge->nface = nface;
  // With nface 1 and faceid {12} the record gets {12, -1}; the test on i keeps the caller's array
  // from being read beyond nface. The empty modes have returned earlier and leave both entries at
  // 0.
  for (int i = 0; i < 2; ++i) {
    edge->faceid[i] = i < nface ? faceid[i] : -1;
    edge->vertid[i] = vertid[i];
  }
  return edge;
}

// The limits of create_edge apply again, so a source whose nface lies outside 0 to 2 gives null.
// The copy of an empty edge has -1 in both faceid entries where the source has 0.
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

// ------------------------------------------------------------------ FACE

FACE* create_face(int mode, int solid, int surfid, int ndom, int total, int dirn) {
  static const char name[] = "create_face";
  auto* face = static_cast<FACE*>(gco_calloc(1, sizeof(FACE)));
  if (!face) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  face->record_type = GCO_FACE;
  // Zeroed memory would leave dirn at 0, which is neither orientation, so empty records start out
  // as not reversed.
  face->dirn = 1;
  if (empty_mode(mode)) return face;
  if (mode != CREATE_FACE_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return face;
  }
  if (ndom < 0 || total < 0) return drop(face, free_face, GCO_BAD_CREATE_ARGUMENT, name);
  // Sizes are rounded up to one entry because an allocation of size zero may return null in C.
  // With that ruled out, a null array below can only mean that memory ran out.
  const std::size_t domains = ndom < 1 ? 1 : static_cast<std::size_t>(ndom);
  const std::size_t uses = total < 1 ? 1 : static_cast<std::size_t>(total);
  // The counts stay 0 and total is not kept in the record. The caller must fill nedges so that its
  // sum does not exceed total, because the other functions work out the length of the edge-use
  // arrays from it.
  face->nedges = static_cast<int*>(gco_calloc(domains, sizeof(int)));
  face->edgeptr = static_cast<int*>(gco_calloc(uses, sizeof(int)));
  face->direction = static_cast<int*>(gco_malloc(uses * sizeof(int)));
  face->edgecurve = static_cast<PCURVE**>(gco_calloc(uses, sizeof(PCURVE*)));
  // The four allocations are tested together, so free_face may meet a record with some arrays
  // missing. If nedges is the missing one, sum_counts gives 0 and no curve entry is visited.
  if (!face->nedges || !face->edgeptr || !face->direction || !face->edgecurve)
    return drop(face, free_face, GCO_NO_MEMORY, name);
  for (std::size_t k = 0; k < uses; ++k) face->direction[k] = 1;
  face->solid = solid;
  face->surfid = surfid;
  face->ndom = ndom;
  face->dirn = dirn;
  return face;
}

FACE* copy_face(FACE** record) {
  const FACE* source = record ? *record : nullptr;
  if (!source || source->record_type != GCO_FACE) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_face");
    return nullptr;
  }
  // A source without nedges is copied as having no edge uses, yet its own ndom is still passed on,
  // so the copy gets that many zero counts. A negative ndom is refused by create_face.
  const int ndom = source->ndom > 0 && source->nedges ? source->ndom : 0;
  const int total = sum_counts(source->nedges, ndom);
  FACE* copy = create_face(CREATE_FACE_FULL, source->solid, source->surfid, source->ndom, total,
                           source->dirn);
  if (!copy) return nullptr;
  // The counts must be in place before the first curve is copied, since free_face uses them to
  // find the curves. If the third of 7 copies fails, it sees a total of 7, frees the first two and
  // skips the null entries.
  for (int d = 0; d < ndom; ++d) copy->nedges[d] = source->nedges[d];
  for (int k = 0; k < total; ++k) {
    // Where the source lacks an array, the copy keeps the defaults from create_face: id 0,
    // direction +1 and no curve.
    if (source->edgeptr) copy->edgeptr[k] = source->edgeptr[k];
    if (source->direction) copy->direction[k] = source->direction[k];
    PCURVE* curve = source->edgecurve ? source->edgecurve[k] : nullptr;
    if (!curve) continue;
    // Each curve is duplicated rather than shared, because free_face on both records would
    // otherwise release the same curve twice.
    copy->edgecurve[k] = copy_pcurve(&curve);
    if (!copy->edgecurve[k]) {
      free_face(&copy);
      return nullptr;
    }
  }
  return copy;
}

void free_face(FACE** record) {
  if (!record || !*record) return;
  FACE* face = *record;
  // The curves go first, while nedges can still tell how many there are. An entry beyond the sum
  // of nedges is not visited, so a curve stored there would not be released.
  if (face->edgecurve) {
    const int total = sum_counts(face->nedges, face->ndom);
    for (int k = 0; k < total; ++k)
      if (face->edgecurve[k]) free_pcurve(&face->edgecurve[k]);
  }
  gco_free_and_null(face->edgecurve);
  gco_free_and_null(face->edgeptr);
  gco_free_and_null(face->direction);
  gco_free_and_null(face->nedges);
  gco_free_and_null(*record);
}

namespace {
void print_edge_curve(const PCURVE* curve) {
  log_info("     edgecurve degree %d\n", curve->degree);
  log_info("     edgecurve npts %d\n", curve->npoints);
  log_info("      origin %f %f %f\n", curve->origin[0], curve->origin[1], curve->origin[2]);
  for (int i = 0; curve->poles && i < curve->npoints; ++i) {
    const double* pole = curve->poles[i];
    // For a rational curve the fourth component is printed and the third skipped, so such poles
    // must have at least four components; other poles need only two.
    if (curve->rational > 0)
      log_info("      %d   %f %f %f\n", i, pole[0], pole[1], pole[3]);
    else
      log_info("      %d   %f %f\n", i, pole[0], pole[1]);
  }
  // Degree 3 with 4 poles gives 6 knots, and the loop reads that many entries from the array.
  const int nknots = curve->degree + curve->npoints - 1;
  for (int i = 0; curve->knots && i < nknots; ++i) log_info("      knot %d  %f \n", i, curve->knots[i]);
  if (curve->trim_flag > 0)
    log_info("      trim params %f %f\n", curve->extents[0], curve->extents[1]);
}
}  // namespace

void print_face(const FACE* record) {
  if (!record) return;
  log_info("----------- GCO FACE OBJECT STRUCTURE -----------\n");
  log_info("face->solid  %d\n", record->solid);
  log_info("face->surfid %d\n", record->surfid);
  log_info("face->dirn   %d\n", record->dirn);
  log_info("face->ndom   %d\n", record->ndom);
  // Runs on across domains and is not reset, because the edge-use arrays hold one domain after the
  // other: with nedges {4, 3} the second domain starts at use 4.
  int use = 0;
  for (int d = 0; record->nedges && d < record->ndom; ++d) {
    log_info("domain %d\n", d);
    log_info("   face->nedges[%d] %d\n", d, record->nedges[d]);
    for (int e = 0; e < record->nedges[d]; ++e, ++use) {
      const int edge = record->edgeptr ? record->edgeptr[use] : 0;
      log_info("   edge   %d\n", e);
      log_info("     edgeptr %d, direction %d\n", edge,
               record->direction ? record->direction[use] : 0);
      if (edge == 0) log_info("   null geometry edge\n");
      if (record->edgecurve && record->edgecurve[use]) print_edge_curve(record->edgecurve[use]);
    }
  }
  log_info("---------------------- END ---------------------------\n");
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
  // The sum is kept wide and each count checked for sign, so a total that passes the INT_MAX test
  // equals what sum_counts later computes, without clamping. For nfaces {6, 2} faceid must hold 8
  // ids, the second shell starting at index 6.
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
  // Stored last, when both arrays have been copied, so the count never refers to a missing nfaces.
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

// ------------------------------------------------------ face split list

int add_face_split_list(GCO_block_struct* block, int face_id, int tag) {
  static const char grow_failed[] = "Error: in malloc/realloc for face_tag_list attr\n";
  // Face ids index gco_data directly, so the valid range is 0 to num_ents - 1.
  if (!block || !block->gco_data || face_id < 0 || face_id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[face_id];
  ATTRIBUTES* attributes = slot.attributes;
  if (!attributes) {
    log_error("<ATTR> - Face tag not stored - no facet points\n");
    return 1;
  }
  int row = -1;
  ATTRIBUTE_ITEM* item = nullptr;
  // A non-zero result means the face has no such attribute yet, and a new item with one value is
  // built. Otherwise row is the item to extend.
  if (find_attribute_key(block, face_id, FACE_SPLIT_LIST_CODE, &row) != 0) {
    if (attributes->count < 0 || attributes->count >= INT16_MAX) {
      log_error(own_text, grow_failed);
      return -1;
    }
    auto* items = static_cast<ATTRIBUTE_ITEM*>(
        gco_realloc(attributes->items, sizeof(ATTRIBUTE_ITEM) * (attributes->count + 1)));
    if (!items) {
      log_error(own_text, grow_failed);
      return -1;
    }
    // The pointer is stored at once because the old array may have moved. The new row stays
    // outside count until its value array exists, so a failure below leaves the list as it was,
    // with one spare row.
    attributes->items = items;
    item = &items[attributes->count];
    // The added row holds indeterminate data after the reallocation, so it is cleared before its
    // fields are set.
    std::memset(item, 0, sizeof *item);
    item->values = static_cast<GCO_VALUE*>(gco_calloc(1, sizeof(GCO_VALUE)));
    if (!item->values) {
      log_error(own_text, grow_failed);
      return -1;
    }
    item->class_ = 'k';
    item->code = FACE_SPLIT_LIST_CODE;
    std::strcpy(item->name, "FACE_SPLIT_LIST");
    item->value_type = 'i';
    item->nvalues = 1;
    ++attributes->count;
  } else {
    item = &attributes->items[row];
    if (item->nvalues <= 0 || !item->values) {
      log_error("<ATTR> - Error - malloc problem - Zero items in FACE_SPLIT_LIST attr\n");
      return -1;
    }
    // At INT16_MAX values no reallocation is tried and the null takes the same failure path.
    // nvalues and values change only after success, so a refused tag leaves the stored ones
    // untouched.
    auto* values = item->nvalues < INT16_MAX
                       ? static_cast<GCO_VALUE*>(
                             gco_realloc(item->values, sizeof(GCO_VALUE) * (item->nvalues + 1)))
                       : nullptr;
    if (!values) {
      log_error(own_text, grow_failed);
      return -1;
    }
    item->values = values;
    ++item->nvalues;
  }
  // Both branches leave the free place last: index 0 for a new item, index 2 when two tags were
  // there before. Duplicates are not looked for, so adding a tag twice stores it twice.
  item->values[item->nvalues - 1].i = tag;
  // The variable only has to exist; its value is not read.
  if (std::getenv("VXL_DEBUG"))
    log_error("<ATTR> - Face tag (%d) added as attr to gco face %d (he_id %d, tg_id %d)\n", tag,
              face_id, slot.he_id, slot.tg_id);
  return 0;
}
