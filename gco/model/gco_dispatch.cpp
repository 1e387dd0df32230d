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

    // -- dimension, drawing, text and hatch records --
    case GCO_TEXT:
      free_as<Gco_char_block>(record, free_text);
      break;
    case GCO_DIMENSION:
      free_as<DIMENSION>(record, free_dimension);
      break;
    case GCO_DRAWING:
      free_as<DRAWING>(record, free_drawing);
      break;
    case GCO_VIEW:
      free_as<VIEW>(record, free_view);
      break;
    case GCO_ESPACE:
      free_as<ESPACE>(record, free_espace);
      break;
    case GCO_DIMENSION2:
      free_as<DIMENSION2>(record, free_dimension2);
      break;
    case GCO_X_HATCH:
      free_as<X_HATCH>(record, free_xhatch);
      break;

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

    // -- dimension, drawing, text and hatch records --
    case GCO_TEXT:
      return copy_as<Gco_char_block>(record, copy, copy_text);
    case GCO_DRAWING:
      return copy_as<DRAWING>(record, copy, copy_drawing);
    case GCO_VIEW:
      return copy_as<VIEW>(record, copy, copy_view);
    case GCO_ESPACE:
      return copy_as<ESPACE>(record, copy, copy_espace);
    case GCO_DIMENSION2:
      return copy_as<DIMENSION2>(record, copy, copy_dimension2);
    case GCO_X_HATCH:
      return copy_as<X_HATCH>(record, copy, copy_xhatch);
    case GCO_VIEW_3D:
      return copy_as<VIEW_3D>(record, copy, copy_view_3d);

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
    case GCO_TEXT:
      print_text(static_cast<const Gco_char_block*>(slot->entity));
      break;
    case GCO_DIMENSION:
      print_dimension(static_cast<const DIMENSION*>(slot->entity));
      break;
    case GCO_DRAWING:
      print_drawing(static_cast<const DRAWING*>(slot->entity));
      break;
    case GCO_VIEW:
      print_view(static_cast<const VIEW*>(slot->entity));
      break;
    case GCO_ESPACE:
      print_espace(static_cast<const ESPACE*>(slot->entity));
      break;
    case GCO_DIMENSION2:
      print_dimension2(static_cast<const DIMENSION2*>(slot->entity));
      break;
    case GCO_X_HATCH:
      print_xhatch(static_cast<const X_HATCH*>(slot->entity));
      break;
    case GCO_VIEW_3D:
      print_view_3d(static_cast<const VIEW_3D*>(slot->entity));
      break;

    default:
      break;
  }
}
