#pragma once
// One GCO entity written into the current NX part: whether it is written
// at all (usage, entity masks), the display state and the creation
// defaults of the layer mapping files, the creator of its type, and then
// the new object's colour, name and attributes, and one line per entity in
// the progress file.  The small routines every creator uses are in
// entity_services.h.
//
// The creators are rows of a table by GCO type (creator_rows()); a row
// without a creator writes nothing (result 0) and its kind is counted, to
// be named once with its count at the end of the leg.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "nx/writer/services/entity_services.h"
#include "platform/nxopen/api/uf_types.h"

// A creator: the slot (its record may be replaced) and the out tag of the
// first NX object made; 0 when it was made.
using Nx_creator = int (*)(HEntity_definition& slot, tag_t& tag);

struct Nx_creator_row {
  int type;             // GCO type code
  const char* word;     // the type word of the log lines
  bool dress;           // the general colour and name steps run
  bool sets_layer;      // the dispatcher sets the work layer first
  Nx_creator creator;   // null: no creator yet
};

// The row of a type, or null for a type that is never written.
const Nx_creator_row* creator_row(int type);

// Writes one slot: 0 success, non-zero failure.  tags receives the tag list
// of the ditto writers (unused until they exist).
int process_entity(const char* output, HEntity_definition* slots, int count, int gco_id, double scale,
                   std::vector<tag_t>* tags);

// The kinds without a creator met by the dispatcher, each named once with
// its count on the warning channel; the counts are then cleared.
void report_kinds_without_creator();
