// The three dispatchers that reach a slot's record by its type: free, copy
// and dump.  The type is the low eight bits of the header's entity_type read
// as a signed 8-bit number; anything without a case falls into the default
// branch.
//
// Each record family adds its cases between its own markers below.

#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"

namespace {
// Record operations take the address of a record pointer; these adapt the
// slot's untyped pointer to them without aliasing it.
template <class T>
void free_as(void** record, void (*free_fn)(T**)) {
  T* typed = static_cast<T*>(*record);
  free_fn(&typed);
  *record = typed;
}

template <class T>
int copy_as(void* record, void** copy, T* (*copy_fn)(T**)) {
  T* typed = static_cast<T*>(record);
  T* made = copy_fn(&typed);
  *copy = made;
  return made ? 0 : 1;
}
}  // namespace

// Frees the record of a slot by its type and nulls the slot's entity.
void free_record_by_type(int type, [[maybe_unused]] void** record) {
  switch (type) {
    // -- curve and surface records --

    // -- product structure records --

    // -- topology, solid and sketch records --

    // -- primitive solid and feature records --
    case GCO_PRIMSOL:
      free_as<PRIMSOL>(record, free_psol);
      break;

    // -- dimension, drawing, text and hatch records --

    default:
      break;
  }
}

// Copies a record by its type into *copy; 0 on success, -1 for a type that
// cannot be copied here, 1 when the record's own copy failed.
int copy_record_by_type(int type, [[maybe_unused]] void* record,
                        [[maybe_unused]] void** copy) {
  switch (type) {
    // -- curve and surface records --

    // -- product structure records --

    // -- topology, solid and sketch records --

    // -- primitive solid and feature records --
    case GCO_PRIMSOL:
      return copy_as<PRIMSOL>(record, copy, copy_psol);

    // -- dimension, drawing, text and hatch records --

    default:
      return -1;
  }
}

// Dumps a slot's record by its type on the info channel; types without a
// dump print nothing.
void print_record_by_type(int type, [[maybe_unused]] HEntity_definition* slot) {
  switch (type) {
    // -- curve and surface records --

    // -- product structure records --

    // -- topology, solid and sketch records --

    // -- primitive solid and feature records --

    // -- dimension, drawing, text and hatch records --

    default:
      break;
  }
}
