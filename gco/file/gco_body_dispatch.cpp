// The record bodies of a .gco file, reached by the entity type: the body
// writers and the body readers.  Each record family adds its cases between
// its own markers below.

#include "gco/file/gco_body_dispatch.h"

#include "gco/file/get_features.h"
#include "gco/file/put_features.h"
#include "gco/file/structure_bodies.h"

#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"

// Picks the body writer by `type` alone. The record arrives untyped and the casts check nothing,
// so `type` must be the one the record was really made as. A new record type needs a case here and
// in get_record_body, and one in record_body_loadable if some of its records cannot be read back.
int put_record_body([[maybe_unused]] gco_stream* stream, int type,
                    [[maybe_unused]] void* record, int* status) {
  switch (type) {
    // -- curve and surface records --
    case GCO_POINT:
      put_point(stream, static_cast<const POINT*>(record), status);
      break;
    case GCO_CONIC:
      put_conic(stream, static_cast<const CONIC*>(record), status);
      break;
    case GCO_STRING:
      put_string(stream, static_cast<const STRING*>(record), status);
      break;
    case GCO_PCURVE:
      put_pcurve(stream, static_cast<const PCURVE*>(record), status);
      break;
    case GCO_PSURFACE:
      put_psurface(stream, static_cast<const PSURFACE*>(record), status);
      break;
    case GCO_TCYLINDER:
      put_tcylinder(stream, static_cast<const TCYLINDER*>(record), status);
      break;
    case GCO_SREVOLUTION:
      put_srevolution(stream, static_cast<const SREVOLUTION*>(record), status);
      break;
    case GCO_RSURFACE:
      put_rsurface(stream, static_cast<const RSURFACE*>(record), status);
      break;
    case GCO_PLANE:
      put_plane(stream, static_cast<const PLANE*>(record), status);
      break;
    case GCO_CST:
      put_cst(stream, static_cast<const CST*>(record), status);
      break;
    case GCO_COMP_CRV:
      put_comp_crv(stream, static_cast<const COMP_CRV*>(record), status);
      break;

    // -- product structure records --
    case GCO_DESIGN:
      return put_design(stream, static_cast<const DESIGN*>(record), status);
    // Details and groups share the DETAIL record and one body. The writer is not told which of the
    // two it has, so get_record_body puts the group type back after reading.
    case GCO_DETAIL:
    case GCO_GROUP:
      return put_detail(stream, static_cast<const DETAIL*>(record), status);
    case GCO_DITTO:
      return put_ditto(stream, static_cast<const DITTO*>(record), status);

    // -- topology, solid and sketch records --
    case GCO_VERTEX:
      put_vertex(stream, static_cast<VERTEX*>(record), status);
      break;
    case GCO_EDGE:
      put_edge(stream, static_cast<EDGE*>(record), status);
      break;
    case GCO_FACE:
      put_face(stream, static_cast<FACE*>(record), status);
      break;
    // Both solid types are held in a BREPSOL and written alike; the call passes no type to tell
    // them apart.
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      put_brep(stream, static_cast<BREPSOL*>(record), status);
      break;
    case GCO_FCETSOL:
      put_fsol(stream, static_cast<FCETSOL*>(record), status);
      break;
    case GCO_CSGSOL:
      put_csol(stream, static_cast<CSGSOL*>(record), status);
      break;
    // A sphere goes through the same cast as a cylinder, so its record must be usable as a
    // CYLINDER. Reading is split between get_cylinder and get_sphere, so a change to this shared
    // body has to be matched in both.
    case GCO_CYLINDER:
    case GCO_SPHERE:
      put_cylinder_sphere(stream, static_cast<CYLINDER*>(record), status);
      break;
    // Cone and torus are each cast to their own type before the call, but are read back by two
    // separate readers, get_cone and get_torus, which both have to follow what is written here.
    case GCO_CONE:
      put_cone_torus(stream, static_cast<CONE*>(record), status);
      break;
    case GCO_TORUS:
      put_cone_torus(stream, static_cast<TORUS*>(record), status);
      break;
    case GCO_CONSTRAINT:
      put_constraint(stream, static_cast<CONSTRAINT*>(record), status);
      break;
    case GCO_SKETCH:
      put_sketch(stream, static_cast<SKETCH*>(record), status);
      break;
    case GCO_EXPRESSION:
      put_expression(stream, static_cast<EXPRESSION*>(record), status);
      break;
    case GCO_FCETSOL2:
      put_fsol2(stream, static_cast<FCETSOL2*>(record), status);
      break;

    // -- primitive solid and feature records --
    case GCO_PRIMSOL:
      put_psol(stream, static_cast<PRIMSOL*>(record), status);
      break;

    // -- dimension, drawing, text and hatch records --
    case GCO_TEXT:
      // From here on the writer's own return value is the result, where the cases that break drop
      // it and rely on the status word.
      return put_text(stream, static_cast<const Gco_char_block*>(record), status);
    case GCO_DIMENSION:
      return put_dimension(stream, static_cast<const DIMENSION*>(record), status);
    case GCO_DRAWING:
      return put_drawing(stream, static_cast<const DRAWING*>(record), status);
    case GCO_VIEW:
      return put_view(stream, static_cast<const VIEW*>(record), status);
    case GCO_ESPACE:
      return put_espace(stream, static_cast<const ESPACE*>(record), status);
    case GCO_DIMENSION2:
      return put_dimension2(stream, static_cast<const DIMENSION2*>(record), status);
    case GCO_X_HATCH:
      return put_xhatch(stream, static_cast<const X_HATCH*>(record), status);
    case GCO_VIEW_3D:
      return put_view_3d(stream, static_cast<const VIEW_3D*>(record), status);

    // A type without a writer puts nothing and leaves the status alone, so with a status of 0 the
    // call reports success. get_record_body differs: it answers -1 for a type it does not know.
    default:
      break;
  }
  // Reached by every case that breaks. Their writers' return values are ignored, so a failure
  // shows only if the writer stored it in *status; an error that was there before the call is
  // returned as well.
  return *status;
}

// Tells whether a record could be read back once written, without touching any stream. The types
// listed are passed on to the check of their family, which needs the type again because the record
// is untyped.
bool record_body_loadable(int type, const void* record) {
  switch (type) {
    // -- curve and surface records --
    case GCO_POINT:
    case GCO_CONIC:
    case GCO_STRING:
    case GCO_PCURVE:
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_PLANE:
    case GCO_COMP_CRV:
    case GCO_CST:
      return curve_record_loadable(type, record);

    // -- product structure records --

    // -- topology, solid and sketch records --
    case GCO_FACE:
    // Only part of the family is listed: vertices, CSG solids, sketches and expressions take the
    // default and count as loadable.
    case GCO_BREPSOL:
    case GCO_OPENSOL:
    case GCO_EDGE:
    case GCO_FCETSOL:
    case GCO_FCETSOL2:
    case GCO_CYLINDER:
    case GCO_CONE:
    case GCO_SPHERE:
    case GCO_TORUS:
    case GCO_CONSTRAINT:
      return topology_record_loadable(type, record);

    // -- primitive solid and feature records --

    // -- dimension, drawing, text and hatch records --

    default:
      // No check is made here, not even for null: a GCO_DESIGN with a null record gives true. A
      // type that can hold records its reader refuses needs a case above.
      return true;
  }
}

// Counterpart of put_record_body: `type` selects the reader, and the stream must stand at the
// start of a body of that type. Returns the reader's result, 0 on success. A caller should look at
// that result and not only at *record, which the default case does not set.
int get_record_body([[maybe_unused]] gco_stream* stream, int type,
                    [[maybe_unused]] void** record) {
  switch (type) {
    // -- curve and surface records --
    case GCO_POINT:
      // The template takes the record type from the reader passed in. It reads into a typed local
      // pointer and then stores that in the void pointer, so no void** has to be cast to a
      // POINT**.
      return get_curve_body(stream, record, get_point);
    case GCO_CONIC:
      return get_curve_body(stream, record, get_conic);
    case GCO_STRING:
      return get_curve_body(stream, record, get_string);
    case GCO_PCURVE:
      return get_curve_body(stream, record, get_pcurve);
    case GCO_PSURFACE:
      return get_curve_body(stream, record, get_psurface);
    case GCO_TCYLINDER:
      return get_curve_body(stream, record, get_tcylinder);
    case GCO_SREVOLUTION:
      return get_curve_body(stream, record, get_srevolution);
    case GCO_RSURFACE:
      return get_curve_body(stream, record, get_rsurface);
    case GCO_PLANE:
      return get_curve_body(stream, record, get_plane);
    case GCO_CST:
      return get_curve_body(stream, record, get_cst);
    case GCO_COMP_CRV:
      return get_curve_body(stream, record, get_comp_crv);

    // -- product structure records --
    case GCO_DESIGN: {
      // The typed local starts as null and is stored whatever the result, so *record never keeps
      // an old value: it is null unless the reader set the pointer. The other cases with a local
      // pointer work the same way.
      DESIGN* design = nullptr;
      const int r = get_design(stream, &design);
      *record = design;
      return r;
    }
    case GCO_DETAIL:
    case GCO_GROUP: {
      DETAIL* detail = nullptr;
      const int r = get_detail(stream, &detail);
      // get_detail is not told which type was asked for, so a group is marked here; without this
      // it would keep whatever record type get_detail gave it. The null test covers a read that
      // produced no record.
      if (detail && type == GCO_GROUP) detail->record_type = GCO_GROUP;
      *record = detail;
      return r;
    }
    case GCO_DITTO: {
      DITTO* ditto = nullptr;
      const int r = get_ditto(stream, &ditto);
      *record = ditto;
      return r;
    }

    // -- topology, solid and sketch records --
    case GCO_VERTEX:
      // The readers of this family take the untyped address themselves, so no local pointer is
      // needed, and what *record holds after a failure is decided by the reader.
      return get_vertex(stream, record);
    case GCO_EDGE:
      return get_edge(stream, record);
    case GCO_FACE:
      return get_face(stream, record);
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      return get_brep(stream, record);
    case GCO_FCETSOL:
      return get_fsol(stream, record);
    case GCO_CSGSOL:
      return get_csol(stream, record);
    // Cylinder and sphere share a writer but not a reader, so `type` must be right here for the
    // proper kind of record to be built.
    case GCO_CYLINDER:
      return get_cylinder(stream, record);
    case GCO_CONE:
      return get_cone(stream, record);
    case GCO_SPHERE:
      return get_sphere(stream, record);
    case GCO_TORUS:
      return get_torus(stream, record);
    case GCO_CONSTRAINT:
      return get_constraint(stream, record);
    case GCO_SKETCH:
      return get_sketch(stream, record);
    case GCO_EXPRESSION:
      return get_expression(stream, record);
    case GCO_FCETSOL2:
      return get_fsol2(stream, record);

    // -- primitive solid and feature records --
    case GCO_PRIMSOL: {
      PRIMSOL* psol = nullptr;
      const int rc = get_psol(stream, &psol);
      *record = psol;
      return rc;
    }

    // -- dimension, drawing, text and hatch records --
    case GCO_TEXT: {
      // A text is read into a Gco_char_block, the same type that put_record_body casts to. The two
      // casts have to agree, since the void pointer between them carries no type.
      Gco_char_block* made = nullptr;
      const int r = get_text(stream, &made);
      *record = made;
      return r;
    }
    case GCO_DIMENSION: {
      DIMENSION* made = nullptr;
      const int r = get_dimension(stream, &made);
      *record = made;
      return r;
    }
    case GCO_DRAWING: {
      DRAWING* made = nullptr;
      const int r = get_drawing(stream, &made);
      *record = made;
      return r;
    }
    case GCO_VIEW: {
      VIEW* made = nullptr;
      const int r = get_view(stream, &made);
      *record = made;
      return r;
    }
    case GCO_ESPACE: {
      ESPACE* made = nullptr;
      const int r = get_espace(stream, &made);
      *record = made;
      return r;
    }
    case GCO_DIMENSION2: {
      DIMENSION2* made = nullptr;
      const int r = get_dimension2(stream, &made);
      *record = made;
      return r;
    }
    case GCO_X_HATCH: {
      X_HATCH* made = nullptr;
      const int r = get_xhatch(stream, &made);
      *record = made;
      return r;
    }
    case GCO_VIEW_3D: {
      VIEW_3D* made = nullptr;
      const int r = get_view_3d(stream, &made);
      *record = made;
      return r;
    }

    // Nothing is read for an unknown type: the stream stays where it was and *record is left as
    // the caller had it. The caller therefore has to set *record beforehand if it looks at it
    // after a failure.
    default:
      break;
  }
  return -1;
}
