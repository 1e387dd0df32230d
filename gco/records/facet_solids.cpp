// Facetted solid records: create, copy, free and dump of FCETSOL and
// FCETSOL2.  The .gco body writers and readers are in gco/file/.
#include "gco/records/facet_solids.h"

#include <cstdint>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/record_arrays.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
bool empty_mode(int16_t mode) { return mode == 0 || mode == -1; }

// A copy of the loop list of `length` ints; true when done (nothing to copy
// counts as done).
bool copy_loops(const int* loops, int length, int** out) {
  *out = nullptr;
  if (!loops || length < 1) return true;
  *out = gco_copy_array(loops, static_cast<std::size_t>(length));
  return *out != nullptr;
}

void free_face_group(Face_facets** group) {
  if (!*group) return;
  gco_free_and_null((*group)->facet_ids);
  gco_free_and_null(*group);
}
}  // namespace

int facet_loop_length(const int* loops, int ndom) {
  if (!loops) return 0;
  int length = 0;
  for (int i = 0; i < ndom; ++i) {
    const int count = loops[length];
    length += 1 + (count > 0 ? count : 0);
  }
  return length;
}

// --------------------------------------------------------------- FCETSOL

FCETSOL* create_fsol(int mode, int npts, int nfac) {
  static const char name[] = "create_fsol";
  auto* fsol = static_cast<FCETSOL*>(gco_calloc(1, sizeof(FCETSOL)));
  if (!fsol) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  fsol->record_type = GCO_FCETSOL;
  const auto mode16 = static_cast<int16_t>(mode);
  if (empty_mode(mode16)) return fsol;
  if (mode16 != CREATE_FSOL_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return fsol;
  }
  if (npts < 0 || nfac < 0) {
    free_fsol(&fsol);
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return nullptr;
  }
  if (npts > 0) fsol->points = static_cast<Avector*>(gco_calloc(npts, sizeof(Avector)));
  if (nfac > 0) fsol->facets = static_cast<Facet*>(gco_calloc(nfac, sizeof(Facet)));
  if ((npts > 0 && !fsol->points) || (nfac > 0 && !fsol->facets)) {
    free_fsol(&fsol);
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  fsol->npts = npts;
  fsol->nfac = nfac;
  for (int i = 0; i < nfac; ++i) fsol->facets[i].colour = NEW_FACET_COLOUR;
  return fsol;
}

FCETSOL* copy_fsol(FCETSOL** record) {
  static const char name[] = "copy_fsol";
  const FCETSOL* source = record ? *record : nullptr;
  FCETSOL* copy = source ? create_fsol(CREATE_FSOL_FULL, source->npts, source->nfac) : nullptr;
  if (!copy) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  if (source->points && copy->points)
    std::memcpy(copy->points, source->points, sizeof(Avector) * source->npts);
  for (int i = 0; source->facets && i < source->nfac; ++i) {
    const Facet& from = source->facets[i];
    Facet& to = copy->facets[i];
    to.ndom = from.ndom;
    to.colour = from.colour;
    std::memcpy(to.normal, from.normal, sizeof to.normal);
    const int loops = from.ndom < 0 ? -from.ndom : from.ndom;
    if (!copy_loops(from.loops, facet_loop_length(from.loops, loops), &to.loops)) {
      free_fsol(&copy);
      print_gco_error(GCO_BAD_OBJECT_TYPE, name);
      return nullptr;
    }
  }
  return copy;
}

void free_fsol(FCETSOL** record) {
  if (!record) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_fsol");
    return;
  }
  FCETSOL* fsol = *record;
  if (!fsol) return;
  for (int i = 0; fsol->facets && i < fsol->nfac; ++i) gco_free_and_null(fsol->facets[i].loops);
  gco_free_and_null(fsol->facets);
  gco_free_and_null(fsol->points);
  gco_free_and_null(*record);
}

namespace {
const char* held(const void* array) { return array ? "Allocated" : "NULL"; }
}  // namespace

void print_fsol(HEntity_definition* slot) {
  const FCETSOL* fsol = slot ? static_cast<const FCETSOL*>(slot->entity) : nullptr;
  if (!fsol) return;
  log_info("----------- GCO FSOL OBJECT STRUCTURE -----------\n");
  log_info("<int>   fsol->npts   = %d\n", fsol->npts);
  log_info("<int>   fsol->nfac   = %d\n", fsol->nfac);
  log_info("<int>   fsol->points = %s\n", held(fsol->points));
  log_info("<int>   fsol->facets = %s\n", held(fsol->facets));
  log_info("\n");
  log_info("         fsol type %s\n", has_cgr_flag(slot) == 1 ? "1" : "0");
  log_info("\n");
  log_info("-------------------------------------------------\n");
}

// -------------------------------------------------------------- FCETSOL2

FCETSOL2* create_fsol2(int mode, int npts, int nfac) {
  static const char name[] = "create_fsol2";
  auto* fsol = static_cast<FCETSOL2*>(gco_calloc(1, sizeof(FCETSOL2)));
  if (!fsol) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  fsol->record_type = GCO_FCETSOL2;
  const auto mode16 = static_cast<int16_t>(mode);
  if (empty_mode(mode16)) return fsol;
  if (mode16 != CREATE_FSOL2_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return fsol;
  }
  if (npts < 0 || nfac < 0) {
    free_fsol2(&fsol);
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return nullptr;
  }
  if (npts > 0) {
    fsol->points = static_cast<Avector*>(gco_calloc(npts, sizeof(Avector)));
    fsol->normals = static_cast<Avector*>(gco_calloc(npts, sizeof(Avector)));
  }
  if (nfac > 0) fsol->facets = static_cast<Facet2*>(gco_calloc(nfac, sizeof(Facet2)));
  if ((npts > 0 && (!fsol->points || !fsol->normals)) || (nfac > 0 && !fsol->facets)) {
    free_fsol2(&fsol);
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  fsol->npts = npts;
  fsol->nfac = nfac;
  for (int i = 0; i < nfac; ++i) {
    Facet2& facet = fsol->facets[i];
    facet.type = -1;
    facet.face = -1;
    facet.spare = -1;
    facet.colour = NEW_FACET_COLOUR;
  }
  return fsol;
}

FCETSOL2* copy_fsol2(FCETSOL2** record) {
  static const char name[] = "copy_fsol2";
  const FCETSOL2* source = record ? *record : nullptr;
  FCETSOL2* copy = source ? create_fsol2(CREATE_FSOL2_FULL, source->npts, source->nfac) : nullptr;
  if (!copy) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const std::size_t point_bytes = sizeof(Avector) * source->npts;
  if (source->points && copy->points) std::memcpy(copy->points, source->points, point_bytes);
  if (source->normals && copy->normals) std::memcpy(copy->normals, source->normals, point_bytes);
  bool done = true;
  for (int i = 0; done && source->facets && i < source->nfac; ++i) {
    const Facet2& from = source->facets[i];
    Facet2& to = copy->facets[i];
    to.type = from.type;
    to.ndom = from.ndom;
    to.face = from.face;
    to.spare = from.spare;
    to.colour = from.colour;
    done = copy_loops(from.loops, facet_loop_length(from.loops, from.ndom), &to.loops);
  }
  if (done && source->nfaces > 0 && source->ffac) {
    copy->ffac = static_cast<Face_facets**>(gco_calloc(source->nfaces, sizeof(Face_facets*)));
    done = copy->ffac != nullptr;
    if (done) copy->nfaces = source->nfaces;
    for (int i = 0; done && i < source->nfaces; ++i) {
      const Face_facets* from = source->ffac[i];
      if (!from) continue;
      auto* to = static_cast<Face_facets*>(gco_calloc(1, sizeof(Face_facets)));
      copy->ffac[i] = to;
      done = to != nullptr;
      if (!done) break;
      to->face = from->face;
      if (from->nfacets > 0 && from->facet_ids) {
        to->facet_ids = gco_copy_array(from->facet_ids, static_cast<std::size_t>(from->nfacets));
        done = to->facet_ids != nullptr;
        if (done) to->nfacets = from->nfacets;
      }
    }
  }
  if (!done) {
    free_fsol2(&copy);
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  return copy;
}

void free_fsol2(FCETSOL2** record) {
  if (!record) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_fsol2");
    return;
  }
  FCETSOL2* fsol = *record;
  if (!fsol) return;
  for (int i = 0; fsol->facets && i < fsol->nfac; ++i) gco_free_and_null(fsol->facets[i].loops);
  gco_free_and_null(fsol->facets);
  gco_free_and_null(fsol->points);
  gco_free_and_null(fsol->normals);
  for (int i = 0; fsol->ffac && i < fsol->nfaces; ++i) free_face_group(&fsol->ffac[i]);
  gco_free_and_null(fsol->ffac);
  gco_free_and_null(*record);
}

void print_fsol2(const FCETSOL2* record) {
  if (!record) return;
  log_info("----------- GCO FSOL2 OBJECT STRUCTURE -----------\n");
  log_info("<int>   fsol2->npts   = %d\n", record->npts);
  log_info("<int>   fsol2->nfac   = %d\n", record->nfac);
  log_info("<Avector>   fsol2->points = %s\n", held(record->points));
  log_info("<Avector>   fsol2->normals = %s\n", held(record->normals));
  log_info("<Facet2>   fsol->facets = %s\n", held(record->facets));
  log_info("<int>   fsol2->nfaces   = %d\n", record->nfaces);
  log_info("<Face_facets>   fsol->ffac = %s\n", held(record->ffac));
  log_info("\n");
  log_info("-------------------------------------------------\n");
}
