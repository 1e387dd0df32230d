// Reversal of curve and surface records in place.
#include "geometry/eval/reverse.h"

#include <algorithm>

#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"

namespace {
// Mirrors n ascending values about b: v -> b - v, order reversed.
void mirror_values(double* values, int n, double b) {
  // Reversing first and then subtracting keeps the list ascending: 0, 0, 1, 3 about b = 3 becomes
  // 3, 1, 0, 0 and then 0, 2, 3, 3. Repeated knots keep their multiplicity.
  if (!values) return;
  std::reverse(values, values + n);
  for (int i = 0; i < n; ++i) values[i] = b - values[i];
}

void reverse_poles(GCO_POLE* poles, int n) {
  if (!poles) return;
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    // All four values move together, so a weight stays with its pole.
    for (int k = 0; k < 4; ++k) std::swap(poles[i][k], poles[j][k]);
  }
}

void mirror_cache(PCURVE_CACHE* cache, double b) {
  // The sample parameters may be the very array of the knot values. Mirroring that array twice
  // would bring back the old values, so it is done once.
  const bool shared = cache->sample_params == cache->knot_values;
  mirror_values(cache->knot_values, cache->nknots, b);
  // Multiplicities are counts, so they only follow their knots into the new order.
  if (cache->knot_mults) std::reverse(cache->knot_mults, cache->knot_mults + cache->nknots);
  if (!shared) mirror_values(cache->sample_params, cache->nsamples, b);
  if (cache->sample_points && cache->sample_points != cache->knot_values) {
    double* s = cache->sample_points;
    // A sample is six doubles and moves as a block. The last three then change sign, as a first
    // derivative does when t becomes b - t; the first three keep their values.
    for (int i = 0, j = cache->nsamples - 1; i < j; ++i, --j) {
      for (int k = 0; k < 6; ++k) std::swap(s[6 * i + k], s[6 * j + k]);
    }
    for (int i = 0; i < cache->nsamples; ++i) {
      for (int k = 3; k < 6; ++k) s[6 * i + k] = -s[6 * i + k];
    }
  }
}

void reverse_held_curve(GENERATOR* generator) {
  if (!generator || !generator->gen_entity) return;
  switch (generator->gen_type) {
    case GCO_CONIC: {
      // The reversers change the record and never the pointer, so the address of a local copy is
      // enough.
      auto* conic = static_cast<CONIC*>(generator->gen_entity);
      reverse_conic(&conic);
      break;
    }
    case GCO_STRING: {
      auto* string = static_cast<STRING*>(generator->gen_entity);
      reverse_string(&string);
      break;
    }
    case GCO_PCURVE: {
      auto* curve = static_cast<PCURVE*>(generator->gen_entity);
      reverse_pcurve(&curve);
      break;
    }
    default:
      break;
  }
}

int slot_type(const HEntity_definition* slot) {
  return gco_slot_type(slot, Slot_type_rules{.missing = GCO_UNKNOWN, .needs_entity = true});
}
}  // namespace

void reverse_conic(CONIC** conic) {
  if (!conic || !*conic) return;
  CONIC* c = *conic;
  // Two columns change sign together, so the frame keeps its handedness, and orient times vertex
  // is unchanged because vertex.y and vertex.z turn with them.
  for (int i = 0; i < 3; ++i) {
    c->orient[i][1] = -c->orient[i][1];
    c->orient[i][2] = -c->orient[i][2];
  }
  c->vertex.y = -c->vertex.y;
  c->vertex.z = -c->vertex.z;
  c->theta = -c->theta;
  // Saved because start_angle is overwritten first. Negating and exchanging keeps the order: 0.5
  // to 2 becomes -2 to -0.5.
  const double start = c->start_angle;
  c->start_angle = -c->end_angle;
  c->end_angle = -start;
}

void reverse_string(STRING** string) {
  if (!string || !*string || (*string)->nsections < 1 || !(*string)->sections) return;
  STRING_SECTION& section = (*string)->sections[0];
  if (section.points) std::reverse(section.points, section.points + section.npoints);
}

void reverse_pcurve(PCURVE** curve) {
  if (!curve || !*curve) return;
  PCURVE* c = *curve;
  reverse_poles(c->poles, c->npoints);
  // Stored vectors leave out the outermost knot at each end: 4 poles of degree 3 have 6 knots, not
  // 8.
  const int nknots = c->npoints + c->degree - 1;
  if (c->form == 'n') {
    if (!c->knots || nknots < 1) return;
    // Read before the knots are overwritten, since extents and cache need the same b. The new
    // range starts at 0: knots from 2 to 5 with extents (2.5, 4) become 0 to 3 with (1, 2.5).
    const double b = c->knots[nknots - 1];
    mirror_values(c->knots, nknots, b);
    const double start = c->extents[0];
    c->extents[0] = b - c->extents[1];
    c->extents[1] = b - start;
    if (c->cache) mirror_cache(c->cache, b);
    return;
  }
  // A uniform vector is its own mirror image, so only the trim range changes: 7 poles of degree 3
  // give b = 4, and (1, 3.5) becomes (0.5, 3).
  if (c->trim_flag == 1) {
    const double b = c->npoints - c->degree;
    const double start = c->extents[0];
    c->extents[0] = b - c->extents[1];
    c->extents[1] = b - start;
  }
  free_pcurve_cache(&c->cache);
}

void reverse_curve_record(void* record, int type) {
  switch (type) {
    case GCO_CONIC: {
      auto* conic = static_cast<CONIC*>(record);
      reverse_conic(&conic);
      break;
    }
    case GCO_STRING: {
      auto* string = static_cast<STRING*>(record);
      reverse_string(&string);
      break;
    }
    case GCO_PCURVE: {
      auto* curve = static_cast<PCURVE*>(record);
      reverse_pcurve(&curve);
      break;
    }
    default:
      break;
  }
}

void reverse_curve(HEntity_definition* slot) {
  if (slot) reverse_curve_record(slot->entity, slot_type(slot));
}

void reverse_plane(PLANE* plane) {
  if (!plane) return;
  // With all four signs changed the equation still holds for the same points.
  plane->a = -plane->a;
  plane->b = -plane->b;
  plane->c = -plane->c;
  plane->d = -plane->d;
  for (double& v : plane->vvec) v = -v;
}

void reverse_psurface(PSURFACE* surface) {
  if (!surface) return;
  if (surface->form == 'n' && surface->uknots) {
    const int nknots = surface->ncols + surface->degree_u - 1;
    // The last knot is passed by value, so it stays fixed while the array holding it is rewritten.
    if (nknots > 0) mirror_values(surface->uknots, nknots, surface->uknots[nknots - 1]);
  }
  for (int r = 0; surface->rows && r < surface->nrows; ++r) {
    // Only the order within a row changes; the rows keep theirs, so v is untouched.
    reverse_poles(surface->rows[r], surface->ncols);
  }
  free_psurface_cache(&surface->cache);
}

void reverse_tcylinder(TCYLINDER* surface) {
  if (!surface) return;
  reverse_held_curve(surface->generator);
  free_tcylinder_cache(&surface->cache);
}

void reverse_srevolution(SREVOLUTION* surface) {
  if (!surface) return;
  reverse_held_curve(surface->generator);
  reverse_string(&surface->axis);
  free_srevolution_cache(&surface->cache);
}

void reverse_surface(HEntity_definition* slot) {
  switch (slot_type(slot)) {
    case GCO_PSURFACE:
      reverse_psurface(static_cast<PSURFACE*>(slot->entity));
      break;
    case GCO_TCYLINDER:
      reverse_tcylinder(static_cast<TCYLINDER*>(slot->entity));
      break;
    case GCO_SREVOLUTION:
      reverse_srevolution(static_cast<SREVOLUTION*>(slot->entity));
      break;
    case GCO_PLANE:
      reverse_plane(static_cast<PLANE*>(slot->entity));
      break;
    default:
      break;
  }
}

int flip_face_record(FACE* face) {
  if (!face) return -1;
  // Done before the test for edges, so a face without any is still turned and returns 0.
  face->dirn = -face->dirn;
  if (!face->nedges || !face->edgeptr || !face->direction) return 0;
  const int uses = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < uses; ++i) {
    face->direction[i] = -face->direction[i];
    if (face->edgecurve && face->edgecurve[i]) reverse_pcurve(&face->edgecurve[i]);
  }
  // The uses of all domains lie one after another in flat arrays, and each domain is reversed
  // within its own stretch. With nedges 3 and 2, entries 0 and 2 are exchanged, then 3 and 4. A
  // negative count is taken as 0.
  int first = 0;
  for (int d = 0; d < face->ndom; ++d) {
    const int n = face->nedges[d] > 0 ? face->nedges[d] : 0;
    for (int i = first, j = first + n - 1; i < j; ++i, --j) {
      // The parallel arrays must move in step, so that a use keeps its own direction and edge
      // curve.
      std::swap(face->edgeptr[i], face->edgeptr[j]);
      std::swap(face->direction[i], face->direction[j]);
      if (face->edgecurve) std::swap(face->edgecurve[i], face->edgecurve[j]);
    }
    first += n;
  }
  return 0;
}
