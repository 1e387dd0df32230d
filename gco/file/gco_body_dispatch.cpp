// The record bodies of a .gco file, reached by the entity type: the body
// writers and the body readers.  Each record family adds its cases between
// its own markers below.

#include "gco/file/gco_body_dispatch.h"

#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"

int put_record_body([[maybe_unused]] gco_stream* stream, int type,
                    [[maybe_unused]] void* record, int* status) {
  switch (type) {
    // -- curve and surface records --

    // -- product structure records --
    case GCO_DESIGN:
      return put_design(stream, static_cast<const DESIGN*>(record), status);
    case GCO_DETAIL:
    case GCO_GROUP:
      return put_detail(stream, static_cast<const DETAIL*>(record), status);
    case GCO_DITTO:
      return put_ditto(stream, static_cast<const DITTO*>(record), status);

    // -- topology, solid and sketch records --

    // -- primitive solid and feature records --
    case GCO_PRIMSOL:
      put_psol(stream, static_cast<PRIMSOL*>(record), status);
      break;

    // -- dimension, drawing, text and hatch records --

    default:
      break;
  }
  return *status;
}

int get_record_body([[maybe_unused]] gco_stream* stream, int type,
                    [[maybe_unused]] void** record) {
  switch (type) {
    // -- curve and surface records --

    // -- product structure records --
    case GCO_DESIGN: {
      DESIGN* design = nullptr;
      const int r = get_design(stream, &design);
      *record = design;
      return r;
    }
    case GCO_DETAIL:
    case GCO_GROUP: {
      DETAIL* detail = nullptr;
      const int r = get_detail(stream, &detail);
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

    // -- primitive solid and feature records --
    case GCO_PRIMSOL: {
      PRIMSOL* psol = nullptr;
      const int rc = get_psol(stream, &psol);
      *record = psol;
      return rc;
    }

    // -- dimension, drawing, text and hatch records --

    default:
      break;
  }
  return -1;
}
