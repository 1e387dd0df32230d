#pragma once
// Small services of the B-rep repairs: typed access to the block's B-rep
// records, the end points of (u, v) edge curves, and taking one use out of
// a face's parallel use lists.
#include <cstddef>

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"

// The record of slot `id` when it holds an entity of that type; null
// otherwise.
template <typename T>
T* brep_record(GCO_block_struct* block, int id, int type) {
  return static_cast<T*>(typed_record(block->gco_data, block->num_ents, id, type));
}

// Reallocates one of a record's parallel arrays to `new_count` cleared
// elements keeping the first `old_count`; false (the array as it was) when
// the room cannot be had.
template <typename T>
bool grow_use_array(T*& array, int old_count, int new_count) {
  auto* grown = static_cast<T*>(gco_calloc(static_cast<std::size_t>(new_count), sizeof(T)));
  if (grown == nullptr) return false;
  for (int k = 0; k < old_count; ++k) grown[k] = array[k];
  gco_free(array);
  array = grown;
  return true;
}

// The solid record of a BREPSOL or OPENSOL slot; null for anything else.
inline BREPSOL* brep_solid_record(GCO_block_struct* block, int id) {
  if (BREPSOL* s = brep_record<BREPSOL>(block, id, GCO_BREPSOL)) return s;
  return brep_record<BREPSOL>(block, id, GCO_OPENSOL);
}

// Whether a type is one of the surfaces a solid's faces may lie on, or
// one of the curves and surfaces its edges and faces may lie on.
inline bool is_brep_surface_type(int type) {
  switch (type) {
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_PLANE:
    case GCO_CYLINDER:
    case GCO_CONE:
    case GCO_SPHERE:
    case GCO_TORUS:
      return true;
    default:
      return false;
  }
}
inline bool is_brep_geometry_type(int type) {
  return type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE || is_brep_surface_type(type);
}

// The (u, v) point at the start or end of a 2D edge curve (its first or
// last pole plus its origin); false for a missing curve or one without
// poles.
inline bool uv_curve_end(const PCURVE* c, bool last, double uv[2]) {
  if (c == nullptr || c->npoints < 1 || c->poles == nullptr) return false;
  const double* p = c->poles[last ? c->npoints - 1 : 0];
  uv[0] = p[0] + c->origin[0];
  uv[1] = p[1] + c->origin[1];
  return true;
}

// Pole `index` of a 2D edge curve with its origin added (a negative index
// counts from the last pole, -1 being the last); a curve of one pole gives
// that pole for every index.  False for a missing curve or one without
// poles.
inline bool uv_curve_pole(const PCURVE* c, int index, double uv[2]) {
  if (c == nullptr || c->npoints < 1 || c->poles == nullptr) return false;
  int i = index < 0 ? c->npoints + index : index;
  if (i < 0) i = 0;
  if (i > c->npoints - 1) i = c->npoints - 1;
  uv[0] = c->poles[i][0] + c->origin[0];
  uv[1] = c->poles[i][1] + c->origin[1];
  return true;
}

// Takes use `index` of domain `domain` out of the face: its (u, v) curve is
// freed, the later uses move up and the domain's count drops (an empty
// domain stays for the caller).
inline void take_out_face_use(FACE* f, int domain, int index) {
  const int total = sum_counts(f->nedges, f->ndom);
  if (f->edgecurve[index] != nullptr) free_pcurve(&f->edgecurve[index]);
  for (int k = index; k + 1 < total; ++k) {
    f->edgeptr[k] = f->edgeptr[k + 1];
    f->direction[k] = f->direction[k + 1];
    f->edgecurve[k] = f->edgecurve[k + 1];
  }
  f->edgecurve[total - 1] = nullptr;
  --f->nedges[domain];
}

// Turns use `index` (position `position` of a domain of `count` uses) into
// a use without edge: its edge id becomes 0 and its (u, v) curve, when it
// has one, a straight line from the end of the previous use's curve to the
// start of the next one's (cyclic in the loop; a neighbour without curve
// leaves this curve's own end there).
void make_use_without_edge(FACE* f, int index, int position, int count);

// Takes the first occurrence of the face out of the solid's face list, the
// count of its shell dropping by one; false when the solid does not list it.
bool remove_face_from_shells(BREPSOL* s, int face);
