#pragma once
// One GCO entity written into the current NX part: whether it is written
// at all (usage, entity masks), the display state and the creation
// defaults of the layer mapping files, the creator of its type, and then
// the new object's colour, name and attributes, and one line per entity in
// the progress file.  The small routines every creator uses are here too:
// the work layer, name cleaning, "ENT%d" names, the per-entity log line.
//
// The creators are rows of a table by GCO type (creator_rows()); a row
// without a creator writes nothing (result 0) and its kind is counted, to
// be named once with its count at the end of the leg.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/uf_types.h"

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

// The write-side entity mask: true when the entity is to be written.
bool entity_mask_passes(const HEntity_definition& slot);

// The work layer: 1 to 256 as it is; else "base_layer", or 256, or with
// "cycle_layer" the remainder by 256 (sign kept).
void set_ug_work_layer(int layer);
// The layer set_ug_work_layer uses for a GCO layer.
int ug_work_layer_of(int layer);
// Cleans a TAG name in place for NX (at most 30 characters).
void strip_trailing_blanks(std::string& name);
// Cleans a name in place for part and node names.
void sanitise_name(std::string& name);
// Names the object "ENT<tag>".
void set_ent_name(tag_t tag);
// The per-entity line of the progress file.
void report_entity_written(int gco_id, tag_t tag, int result, const char* word);
// The NX name of an object, empty when it has none.
std::string ask_ug_name(tag_t tag);

// The kinds without a creator met by the dispatcher, each named once with
// its count on the warning channel; the counts are then cleared.
void report_kinds_without_creator();

// The entity process_entity is writing: the slots, their count and its gco
// id, for the creators that look at other slots (drawings and views).
struct Nx_dispatch_context {
  HEntity_definition* slots = nullptr;
  int count = 0;
  int gco_id = -1;
};
extern Nx_dispatch_context nx_dispatch_context;
