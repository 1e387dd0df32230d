// The three dispatchers that reach a slot's record by its type: free, copy
// and dump, and the slot operations built on them.  The type is the low
// eight bits of the header's entity_type read as a signed 8-bit number;
// anything without a case falls into the default branch.
//
// Each record family adds its cases between its own markers below.

#include "gco/model/gco_dispatch.h"

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "runtime/core/progress.h"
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
    case GCO_POINT:
      free_as(record, free_point);
      break;
    case GCO_CONIC:
      free_as(record, free_conic);
      break;
    case GCO_STRING:
      free_as(record, free_string);
      break;
    case GCO_PCURVE:
      free_as(record, free_pcurve);
      break;
    case GCO_PSURFACE:
      free_as(record, free_psurface);
      break;
    case GCO_TCYLINDER:
      free_as(record, free_tcylinder);
      break;
    case GCO_SREVOLUTION:
      free_as(record, free_srevolution);
      break;
    case GCO_RSURFACE:
      free_as(record, free_rsurface);
      break;
    case GCO_CST:
      free_as(record, free_cst);
      break;
    case GCO_COMP_CRV:
      free_as(record, free_comp_crv);
      break;
    case GCO_PLANE:
      free_as<PLANE>(record, free_plane);
      break;

    // -- product structure records --
    case GCO_DESIGN:
      free_as(record, free_design);
      break;
    case GCO_DETAIL:
    case GCO_GROUP:
      free_as(record, free_detail);
      break;
    case GCO_DITTO:
      free_as(record, free_ditto);
      break;

    // -- topology, solid and sketch records --
    case GCO_VERTEX:
      free_as<VERTEX>(record, free_vertex);
      break;
    case GCO_EDGE:
      free_plane(record);
      break;
    case GCO_FACE:
      free_as<FACE>(record, free_face);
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
    case GCO_PRIMSOL:
      free_as<PRIMSOL>(record, free_psol);
      break;

    // -- dimension, drawing, text and hatch records --
    case GCO_VIEW_3D:  // freed like an EXPRESSION: its one owned text is the name
      free_as(record, free_view_3d);
      break;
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
    case GCO_POINT:
      return copy_as(record, copy, vx_copy_point);
    case GCO_CONIC:
      return copy_as(record, copy, copy_conic);
    case GCO_STRING:
      return copy_as(record, copy, copy_string);
    case GCO_PCURVE:
      return copy_as(record, copy, copy_pcurve);
    case GCO_PSURFACE:
      return copy_as(record, copy, copy_psurface);
    case GCO_TCYLINDER:
      return copy_as(record, copy, copy_tcylinder);
    case GCO_SREVOLUTION:
      return copy_as(record, copy, copy_srevolution);
    case GCO_RSURFACE:
      return copy_as(record, copy, copy_rsurface);
    case GCO_PLANE:
      return copy_as(record, copy, copy_plane);
    case GCO_CST:
      return copy_as(record, copy, copy_cst);
    case GCO_COMP_CRV:
      return copy_as(record, copy, copy_comp_crv);

    // -- product structure records --
    case GCO_DESIGN:
      return copy_as(record, copy, copy_design);

    // -- topology, solid and sketch records --
    case GCO_VERTEX:
      return copy_as<VERTEX>(record, copy, copy_vertex);
    case GCO_EDGE:
      return copy_as<EDGE>(record, copy, copy_edge);
    case GCO_FACE:
      return copy_as<FACE>(record, copy, copy_face);
    case GCO_FCETSOL:
      return copy_as<FCETSOL>(record, copy, copy_fsol);
    case GCO_CSGSOL:
      return copy_as<CSGSOL>(record, copy, copy_csol);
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
    case GCO_PRIMSOL:
      return copy_as<PRIMSOL>(record, copy, copy_psol);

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
    case GCO_POINT:
      print_point(static_cast<const POINT*>(slot->entity));
      break;
    case GCO_CONIC:
      print_conic(static_cast<const CONIC*>(slot->entity));
      break;
    case GCO_STRING:
      print_string(static_cast<const STRING*>(slot->entity));
      break;
    case GCO_PCURVE:
      print_pcurve(static_cast<const PCURVE*>(slot->entity));
      break;
    case GCO_PSURFACE:
      print_psurface(static_cast<const PSURFACE*>(slot->entity));
      break;
    case GCO_TCYLINDER:
      print_tcylinder(static_cast<const TCYLINDER*>(slot->entity));
      break;
    case GCO_SREVOLUTION:
      print_srevolution(static_cast<const SREVOLUTION*>(slot->entity));
      break;
    case GCO_PLANE:
      print_plane(static_cast<const PLANE*>(slot->entity));
      break;
    case GCO_CST:
      print_cst(static_cast<const CST*>(slot->entity));
      break;
    case GCO_COMP_CRV:
      print_comp_crv(static_cast<const COMP_CRV*>(slot->entity));
      break;

    // -- product structure records --
    case GCO_DETAIL:
      print_detail(static_cast<const DETAIL*>(slot->entity));
      break;
    case GCO_DITTO:
      print_ditto(static_cast<const DITTO*>(slot->entity));
      break;

    // -- topology, solid and sketch records --
    case GCO_VERTEX:
      print_vertex(static_cast<VERTEX*>(slot->entity));
      break;
    case GCO_EDGE:
      print_edge(static_cast<EDGE*>(slot->entity));
      break;
    case GCO_FACE:
      print_face(static_cast<FACE*>(slot->entity));
      break;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      print_brep(static_cast<BREPSOL*>(slot->entity));
      break;
    case GCO_FCETSOL:
      print_fsol(slot);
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

void free_entity_data(HEntity_definition* slots, int index) {
  if (!slots || index < 0) return;
  HEntity_definition& slot = slots[index];
  if (!slot.header || !slot.entity) return;
  free_record_by_type(gco_dispatch_type(slot.header->entity_type), &slot.entity);
}

int copy_gco_data_entity(HEntity_definition* src, int id, HEntity_definition* dst, int index) {
  if (!src || !dst || id < 0 || index < 0) return -1;
  HEntity_definition& from = src[id];
  HEntity_definition& to = dst[index];
  to.he_id = from.he_id;
  to.tg_id = from.tg_id;
  to.header = copy_entity_header(&from.header);
  to.relations =
      check_gco_pointer(GCO_RELATIONS, &from.relations) == 0 ? copy_relations(&from.relations)
                                                             : nullptr;
  to.attributes = check_gco_pointer(GCO_ATTRIBUTES, &from.attributes) == 0
                      ? copy_attributes(&from.attributes)
                      : nullptr;
  to.entity = nullptr;
  const int type = from.header ? gco_dispatch_type(from.header->entity_type) : GCO_UNKNOWN;
  // A GROUP is copied by the product-structure copy of its record, which
  // writes the target slot itself (non-zero on failure, then -1 here).
  if (type == GCO_GROUP) {
    DETAIL* group = static_cast<DETAIL*>(from.entity);
    return copy_detail(dst, index, &group) == 0 ? 0 : -1;
  }
  void* copy = nullptr;
  const int result = copy_record_by_type(type, from.entity, &copy);
  if (result < 0) {
    log_error("Error in copy gco_data entity - unsupported type %d\n", type);
    return -1;
  }
  if (result != 0) return -1;
  to.entity = copy;
  return 0;
}

void print_gco_data(HEntity_definition* slot) {
  if (!slot) return;
  log_info("----------- GCO_DATA OBJECT ----------- \n");
  log_info(" \n<int>     he_id  %d\n \n", slot->he_id);
  log_info(" \n<int>     tg_id  %d\n \n", slot->tg_id);
  if (!slot->header) return;
  print_entity_header(slot->header);
  if (!slot->entity) {
    log_info("gco_data.entity = NULL\n");
    return;
  }
  print_record_by_type(gco_dispatch_type(slot->header->entity_type), slot);
}
