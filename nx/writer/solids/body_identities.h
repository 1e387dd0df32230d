#pragma once
// Imported NX bodies tied back to the GCO solid they came from: the colour
// a solid carries through its faces, which of several imported bodies are
// debris, and which GCO face or edge each NX face or edge came from (the
// kernel attribute "VXL/HE_ID" holds the GCO entity's he_id).

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The colour shared by every face of the BREPSOL or OPENSOL gco_id (the
// kind of the last face); both -1 when a face has none or another value.
void get_solid_face_colour(HEntity_definition* slots, int count, int gco_id, int& kind, int& value);

// One imported body as the analysis saw it.
struct Imported_body {
  tag_t tag = NULL_TAG;
  int type = 0;       // UF_MODL_SOLID_BODY, else a sheet
  int tiny = 0;       // 1 tiny
  int faces = 0;
  double area = 0;
  int keep = -1;      // -1 not decided, 0 delete, 1 keep
  bool queried = true;  // false when a query of the body failed
};

// The decision of the analysis on the bodies' records: a tiny body, or one
// whose area lies below a thousandth of the largest, is flagged 0 (delete),
// every other body 1 (keep); a body whose queries failed is kept.  The
// counts of kept solids, kept sheets and deleted bodies.
struct Debris_counts {
  int solids = 0, sheets = 0, deleted = 0;
};
Debris_counts flag_superfluous_bodies(std::vector<Imported_body>& bodies);

// Flags the tiny bodies and those of an area below a thousandth of the
// largest for deletion; a body whose queries fail is kept.  -1 (nothing
// flagged) for one body or fewer, else 0.
int analyse_imported_bodies(const std::vector<tag_t>& bodies, std::vector<Imported_body>& out);

// Gives every GCO edge and face of [first, last] the NX tag of the body's
// edge or face that carries its he_id in the attribute of `definition`
// (tg_id); a further NX face of a GCO face already tied goes into its
// FACE_SPLIT_LIST.  A "#" TAG text names the NX entity; an edge without the
// attribute takes the name of the "#"-tagged GCO edge of the solid whose
// curve's mid point lies on it (within 0.01).  0, or -1 when the
// body's edges or faces cannot be listed.
int track_body_faces_edges(tag_t body, int definition, int gco_id, HEntity_definition* slots, int count, int first,
                           int last);

// Writes the attributes of every GCO edge and face of [first, last] tied
// to an edge or face of the body (its tg_id the NX tag) onto that NX
// entity, edges first: the status of the last list deletion, or -1 when
// the body's edges or faces cannot be listed.
int copy_face_edge_attributes(tag_t body, HEntity_definition* slots, int count, int first, int last);
