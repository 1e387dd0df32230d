#pragma once
// The NX write round trip of the tests: a GCO block written by the NX write
// leg into a part file, the part opened again in the NX Open layer, and its
// objects paired with the GCO entities by the tag each slot received
// (tg_id).  The pairing is taken in the write session just before the leg
// closes its parts (the object's rank in the part's creation order) and
// carried to the reopened part, whose objects keep that order.
//
//   nxrt::Result r;
//   ASSERT_EQ(nxrt::write_and_open(block, temp_path("a.prt"), r), 0);
//   for (const std::string& d : nxrt::compare(block, r)) ADD_FAILURE() << d;
//   nxrt::close(r);
//
// compare checks per written slot: the NX kind of the GCO kind (point,
// line or spline of a STRING's last section, arc for form 'a' and conic for
// the others, spline), the layer, the colour (the slot's COLOUR after the
// leg mapped it; 7 without one), the name (the cleaned TAG, else
// "ENT<tg_id>") and the points at nine samples (each on the NX curve
// within the tolerance, and the NX curve's ends at the GCO curve's ends).
// A kind without an expected NX type (expected_type 0: extend it for new
// creators) is only looked for in the part.

#include <map>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

namespace nxrt {

struct Object {
  tag_t tag = NULL_TAG;  // in the reopened part
  int type = 0, subtype = 0;
  int layer = 0, colour = 0;
  std::string name;
  std::vector<std::string> rows;  // a note's lines
};

struct Result {
  int leg_result = -99;          // wr_gco_block_ug's result
  std::string file;              // the part file
  tag_t part = NULL_TAG;         // the reopened part
  std::vector<Object> objects;   // every object of the reopened part, in creation order
  std::map<int, Object> by_slot; // gco id -> its object
  std::map<int, int> type_counts;  // NX type -> objects of that type
  // The lines of every note of the part as the writer left them in the
  // write session, by the note's rank in creation order.
  std::map<std::size_t, std::vector<std::string>> written_note_rows;
};

// Writes the block (wr_gco_block_ug) to the part and opens the part file
// again: the leg's result (also in r.leg_result), or -100 when the part
// could not be opened.
int write_and_open(GCO_block_struct& block, const std::string& part, Result& r);
// The differences of every slot with a tag of 1 or more from its object.
std::vector<std::string> compare(GCO_block_struct& block, const Result& r, double tolerance = 1e-9);
// The differences of every note the writer made from the note read back
// at its rank: its kind and each of its lines.
std::vector<std::string> compare_notes(const Result& r);
// Closes the reopened part.
void close(Result& r);

// The NX type expected for a slot (0 for a kind without one).
int expected_type(const HEntity_definition& slot);

}  // namespace nxrt
