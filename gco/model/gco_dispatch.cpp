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
    case GCO_VERTEX:
      free_as<VERTEX>(record, free_vertex);
      break;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      free_as<BREPSOL>(record, free_brep);
      break;
    case GCO_FCETSOL:
      free_as<FCETSOL>(record, free_fsol);
      break;
    case GCO_CSGSOL:
      free_as<CSGSOL>(record, free_csol);
      break;
    case GCO_CYLINDER:
      free_as<CYLINDER>(record, free_cylinder);
      break;
    case GCO_CONE:
      free_as<CONE>(record, free_cone);
      break;
    case GCO_SPHERE:
      free_as<SPHERE>(record, free_sphere);
      break;
    case GCO_TORUS:
      free_as<TORUS>(record, free_torus);
      break;
    case GCO_CONSTRAINT:
      free_as<CONSTRAINT>(record, free_constraint);
      break;
    case GCO_SKETCH:
      free_as<SKETCH>(record, free_sketch);
      break;
    case GCO_EXPRESSION:
      free_as<EXPRESSION>(record, free_expression);
      break;
    case GCO_FCETSOL2:
      free_as<FCETSOL2>(record, free_fsol2);
      break;

    // -- primitive solid and feature records --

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
    case GCO_VERTEX:
      return copy_as<VERTEX>(record, copy, copy_vertex);
    case GCO_EDGE:
      return copy_as<EDGE>(record, copy, copy_edge);
    case GCO_FCETSOL:
      return copy_as<FCETSOL>(record, copy, copy_fsol);
    case GCO_CYLINDER:
      return copy_as<CYLINDER>(record, copy, copy_cylinder);
    case GCO_CONE:
      return copy_as<CONE>(record, copy, copy_cone);
    case GCO_SPHERE:
      return copy_as<SPHERE>(record, copy, copy_sphere);
    case GCO_TORUS:
      return copy_as<TORUS>(record, copy, copy_torus);
    case GCO_CONSTRAINT:
      return copy_as<CONSTRAINT>(record, copy, copy_constraint);
    case GCO_SKETCH:
      return copy_as<SKETCH>(record, copy, copy_sketch);
    case GCO_EXPRESSION:
      return copy_as<EXPRESSION>(record, copy, copy_expression);
    case GCO_FCETSOL2:
      return copy_as<FCETSOL2>(record, copy, copy_fsol2);

    // -- primitive solid and feature records --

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
    case GCO_VERTEX:
      print_vertex(static_cast<VERTEX*>(slot->entity));
      break;
    case GCO_EDGE:
      print_edge(static_cast<EDGE*>(slot->entity));
      break;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      print_brep(static_cast<BREPSOL*>(slot->entity));
      break;
    case GCO_CYLINDER:
      print_cylinder(static_cast<CYLINDER*>(slot->entity));
      break;
    case GCO_CONE:
      print_cone(static_cast<CONE*>(slot->entity));
      break;
    case GCO_SPHERE:
      print_sphere(static_cast<SPHERE*>(slot->entity));
      break;
    case GCO_TORUS:
      print_torus(static_cast<TORUS*>(slot->entity));
      break;
    case GCO_FCETSOL2:
      print_fsol2(static_cast<FCETSOL2*>(slot->entity));
      break;

    // -- primitive solid and feature records --

    // -- dimension, drawing, text and hatch records --

    default:
      break;
  }
}
