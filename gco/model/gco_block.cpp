// The GCO block itself: the names of the entity type codes, the pointer and
// emptiness tests that every record operation uses, trimming a block, the
// layer remapping done before output and the small vector helpers.  The
// record operations by type are in gco_dispatch.cpp, block growth in
// block_growth.cpp.
#include "gco/model/gco_block.h"

#include <cmath>
#include <cstddef>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/run_state.h"

namespace {
// Answers questions about slots and their records (type name, emptiness, type under a caller's
// rules), trims and relayers the slot array, and does the small matrix and vector arithmetic.
// Record tests work on untyped pointers, so the kind passed in decides how the memory is read and
// has to match the record. Trimming is the one operation here that frees records, and it changes
// the block's array pointer and slot count together. Relayering takes its base layer and cycling
// mode from the shared run_settings, while the arithmetic helpers keep no state.
const char* const type_names[GCO_MAX_TYPE + 1] = {
    "UNKNOWN",     "POINT",      "CONIC",    "STRING",        "TEXT",
    "DESIGN_INSTANCE", "PCURVE", "PSURFACE", "TCYLINDER",     "SREVOLUTION",
    "RSURFACE",    "DIMENSION",  "COMPLEX",  "DESIGN",        "DRAWING",
    "VIEW",        "ESPACE",     "ENTITY_HEADER", "RELATIONS", "ATTRIBUTES",
    "GENERATOR",   "HENTITY",    "PLANE",    "VERTEX",        "EDGE",
    "FACE",        "BREPSOL",    "OPENSOL",  "FCETSOL",       "PRIMSOL",
    "CSGSOL",      "CYLINDER",   "CONE",     "SPHERE",        "TORUS",
    "DETAIL",      "DITTO",      "DIMENSION2", "X_HATCH",     "CST",
    "CONSTRAINT",  "SKETCH",     "EXPRESSION", "FEA",         "COMP_CRV",
    "GROUP",       "VIEW_3D",    "FCETSOL2",
};

// A record of the kind the case names, or null.
template <class T>
const T* as(const void* record) {
  // The cast is unchecked: a kind that does not match the record would read its fields at the
  // wrong offsets. Null stays null, which is why the cases test the pointer before a field.
  return static_cast<const T*>(record);
}
}  // namespace

// Names are found by position, so a new type code needs its name at the same index and
// GCO_MAX_TYPE raised with it. The code is taken as given, without the narrowing of
// gco_dispatch_type: 281 gives "UNKNOWN", although its dispatch code 25 is "FACE".
const char* gco_type_name(int code) {
  if (code < 0 || code > GCO_MAX_TYPE) return type_names[GCO_UNKNOWN];
  return type_names[code];
}

int check_gco_pointer_record(int kind, const void* address, const void* record) {
  if (!address || !record) return -1;
  const bool known = (kind >= 1 && kind <= 10) || (kind >= 12 && kind <= 21) ||
                     kind == GCO_VIEW_3D;
  return known ? 0 : -1;
}

// Each case looks at the few fields without which its record carries nothing, not at the whole
// record. Where two fields are joined by &&, a half-filled record counts as empty: a TCYLINDER
// with a directrix but no generator gives 0.
int check_null_structure_record(int kind, const void* record) {
  switch (kind) {
    // -- curve and surface records --
    case GCO_POINT:
      // A point has no field that marks it empty, since zero coordinates are a valid position; its
      // presence alone counts as data.
      return record ? -1 : 0;
    case GCO_CONIC: {
      const CONIC* conic = as<CONIC>(record);
      return conic && conic->type != 0 ? -1 : 0;
    }
    case GCO_STRING: {
      const STRING* string = as<STRING>(record);
      return string && string->nsections != 0 ? -1 : 0;
    }
    case GCO_PCURVE: {
      const PCURVE* curve = as<PCURVE>(record);
      return curve && curve->poles ? -1 : 0;
    }
    case GCO_PSURFACE: {
      const PSURFACE* surface = as<PSURFACE>(record);
      return surface && surface->rows ? -1 : 0;
    }
    case GCO_TCYLINDER: {
      const TCYLINDER* surface = as<TCYLINDER>(record);
      return surface && surface->directrix && surface->generator ? -1 : 0;
    }
    case GCO_SREVOLUTION: {
      const SREVOLUTION* surface = as<SREVOLUTION>(record);
      return surface && surface->axis && surface->generator ? -1 : 0;
    }
    case GCO_RSURFACE: {
      const RSURFACE* surface = as<RSURFACE>(record);
      return surface && surface->point_string && surface->curves ? -1 : 0;
    }
    case GCO_GENERATOR: {
      const GENERATOR* generator = as<GENERATOR>(record);
      return generator && generator->gen_type != 0 && generator->gen_entity ? -1 : 0;
    }

    // -- product structure records --
    case GCO_DESIGN: {
      const DESIGN* design = as<DESIGN>(record);
      return design && design->name ? -1 : 0;
    }

    // -- topology, solid and sketch records --

    // -- primitive solid and feature records --

    // -- dimension, drawing, text and hatch records --
    case GCO_TEXT:
      return record ? -1 : 0;
    case GCO_DRAWING: {
      const DRAWING* drawing = as<DRAWING>(record);
      return drawing && drawing->name ? -1 : 0;
    }
    case GCO_VIEW: {
      const VIEW* view = as<VIEW>(record);
      return view && view->name ? -1 : 0;
    }
    case GCO_ESPACE: {
      const ESPACE* espace = as<ESPACE>(record);
      return espace && espace->name ? -1 : 0;
    }
    case GCO_VIEW_3D: {
      const VIEW_3D* view = as<VIEW_3D>(record);
      return view && view->name ? -1 : 0;
    }

    // -- sub-records of every slot --
    // (the GENERATOR sub-record, kind 20, is tested with the curve and
    // surface records that hold it)
    case GCO_ENTITY_HEADER: {
      const ENTITY_HEADER* header = as<ENTITY_HEADER>(record);
      return header && header->entity_type != 0 ? -1 : 0;
    }
    case GCO_RELATIONS: {
      const RELATIONS* relations = as<RELATIONS>(record);
      // Both the count and the array are needed, so a count left over without items does not send
      // a caller into a null array.
      return relations && relations->count != 0 && relations->items ? -1 : 0;
    }
    case GCO_ATTRIBUTES: {
      const ATTRIBUTES* attributes = as<ATTRIBUTES>(record);
      return attributes && attributes->count != 0 && attributes->items ? -1 : 0;
    }
    case GCO_HENTITY: {
      const HEntity_definition* slot = as<HEntity_definition>(record);
      return slot && slot->he_id != 0 && slot->entity && slot->header ? -1 : 0;
    }
    default:
      print_gco_error(GCO_BAD_OBJECT_TYPE, "check_null_structure");
      return 0;
  }
}

void trim_gco_block(GCO_block_struct* block) {
  if (!block) return;
  // Room is kept for five times the slots in use plus 1000: with 100 in use and 4000 allocated,
  // 1500 stay and slots 1500 to 3999 are released. The sum is done in long long because five times
  // a large int would overflow.
  const long long keep = 5LL * (block->num_ents > 0 ? block->num_ents : 0) + 1000;
  if (keep >= block->n_alloc) return;
  HEntity_definition* slots = block->gco_data;
  if (slots) {
    for (long long i = keep; i < block->n_alloc; ++i) {
      HEntity_definition& slot = slots[i];
      // The record goes before the header, because free_entity_data reads the type from the header
      // to choose how to free it.
      free_entity_data(slots, static_cast<int>(i));
      if (slot.header) free_entity_header(&slot.header);
      if (slot.attributes) free_attributes(&slot.attributes);
      if (slot.relations) free_relations(&slot.relations);
    }
    void* kept = gco_realloc(slots, static_cast<std::size_t>(keep) * sizeof(HEntity_definition));
    // A failed shrink leaves the larger array, its surplus slots now empty.
    if (!kept) return;
    // The array may have moved, so pointers to slots taken before the trim are no longer valid;
    // gco ids, being indexes, still are.
    block->gco_data = static_cast<HEntity_definition*>(kept);
  }
  block->n_alloc = static_cast<int>(keep);
}

int remap_layer_numbers(HEntity_definition* slots, int count, int low, int high) {
  if (low < 0 || low >= high) return -1;
  // A base layer of -1 means none is set, and layers that cannot be kept then go to high. A base
  // outside low..high is refused before any slot is touched.
  const int base = run_settings.base_layer;
  if (base != -1 && (base < low || base > high)) return -1;
  const int fallback = base != -1 ? base : high;
  const long long span = static_cast<long long>(high) - low + 1;
  for (int i = 0; slots && i < count; ++i) {
    HEntity_definition& slot = slots[i];
    // Slots with a negative he_id, such as deleted ones, keep their layer even when they still
    // have a header.
    if (slot.he_id < 0 || !slot.header) continue;
    const int d = slot.header->layer_number;
    if (run_settings.cycle_layer) {
      // Cycling wraps a layer round the range and leaves one already inside it unchanged. With low
      // 1 and high 10 the span is 10, so layer 25 has offset 24 and becomes 1 + 4 = 5. A layer
      // below low takes the fallback, because % of a negative offset would give a result below
      // low.
      const long long offset = static_cast<long long>(d) - low;
      slot.header->layer_number =
          offset >= 0 ? static_cast<int>(low + offset % span) : fallback;
    } else if (d < low || d > high) {
      slot.header->layer_number = fallback;
    }
  }
  return 0;
}

// Expands along the first row. The sign shows whether the transform keeps handedness (positive) or
// mirrors (negative); zero means it flattens space.
void transform_determinant(const double* m, double* out) {
  *out = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

void normalise_vector_or_zero(double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Dividing by a tiny length would magnify rounding noise into an arbitrary direction, or give
  // NaN for a zero vector, so callers get a zero vector they can test for.
  if (length < 1e-5) {
    v[0] = v[1] = v[2] = 0.0;
    return;
  }
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
}

void rotate_point(double p[3], const double* m) {
  // The coordinates are copied first because p is overwritten while the later sums still need the
  // old values.
  const double x = p[0], y = p[1], z = p[2];
  p[0] = x * m[0] + y * m[3] + z * m[6];
  p[1] = x * m[1] + y * m[4] + z * m[7];
  p[2] = x * m[2] + y * m[5] + z * m[8];
}

void matrix_to_axes(const double p[3], const double* m, double out[3], double c0[3],
                    double c1[3], double c2[3]) {
  const double x = p[0], y = p[1], z = p[2];
  // This multiplies by the transpose of what rotate_point applies, so for a pure rotation it
  // undoes rotate_point. As p was copied above, out may be the same array as p.
  for (int r = 0; r < 3; ++r) out[r] = x * m[3 * r] + y * m[3 * r + 1] + z * m[3 * r + 2];
  for (int r = 0; r < 3; ++r) {
    c0[r] = m[3 * r];
    c1[r] = m[3 * r + 1];
    c2[r] = m[3 * r + 2];
  }
}

double vector_angle(const double a[3], const double b[3]) {
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  const double product = la * lb;
  // The limit is on the product of the lengths, not on each one: two vectors of length 1e-4 give
  // 1e-8 and so angle 0, even when perpendicular.
  if (product < 1e-6) return 0.0;
  const double cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / product;
  // Rounding can push the cosine of parallel vectors just past 1 or -1, where acos returns NaN;
  // these two tests answer such cases exactly.
  if (cosine > 0.9999999999999999) return 0.0;
  if (cosine < -0.9999999999999999) return M_PI;
  if (std::fabs(cosine) < 1e-16) return M_PI / 2.0;
  return std::acos(cosine);
}

void swap_ints(int& a, int& b) {
  const int t = a;
  a = b;
  b = t;
}

void sort_int_array(int* values, int count) {
  if (!values) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 0; i + 1 < count; ++i) {
      // The strict comparison matters: exchanging equal values would set the flag on every pass
      // and the loop would not end. For 3, 1, 2 the first pass gives 1, 2, 3 and a second, without
      // exchanges, stops it.
      if (values[i] > values[i + 1]) {
        swap_ints(values[i], values[i + 1]);
        exchanged = true;
      }
    }
  }
}

// The default missing answer, 0, is also the type of an omitted or deleted slot, so a caller that
// must tell them apart sets another value. For a type word of 281, raw answers 281 and otherwise
// the low eight bits give 25, a FACE.
int gco_slot_type(const HEntity_definition* slot, const Slot_type_rules& rules) {
  if (slot == nullptr || slot->header == nullptr || (rules.needs_entity && slot->entity == nullptr))
    return rules.missing;
  return rules.raw ? slot->header->entity_type : gco_dispatch_type(slot->header->entity_type);
}

int gco_slot_type(const GCO_block_struct* block, int id, const Slot_type_rules& rules) {
  if (block == nullptr || block->gco_data == nullptr) return rules.missing;
  // With allocated set, ids past num_ents reach slots not filled yet; a fresh one has a null
  // header and still answers missing.
  const int bound = rules.allocated ? block->n_alloc : block->num_ents;
  if (id < (rules.design ? 0 : 1) || id >= bound) return rules.missing;
  return gco_slot_type(&block->gco_data[id], rules);
}
