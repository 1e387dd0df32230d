#pragma once
// The NX read round trip of the tests: a GCO block written by the NX write
// leg into a part (nx_write_round_trip), the part read back by get_ug_gco
// into a second block, and each written slot paired with the slot read
// from the same NX object (the read slot's source id is the object's tag).
//
//   nxrd::Result r;
//   ASSERT_GT(nxrd::write_and_read(block, temp_path("a.prt"), r), 0);
//   for (const std::string& d : nxrd::compare(block, r)) ADD_FAILURE() << d;
//   nxrd::close(r);
//
// The read runs in internal mode on the reopened part (the session and the
// part stay, so that the tags of both sides are the same objects).
// compare checks per written slot that has an object: a read slot for it,
// its kind (the GCO kind of the NX type), its layer, its colour (the RGB
// value of the object's NX colour in the palette), its TAG (the object's
// name), its points at nine samples (each on the NX curve within the
// tolerance, its ends at the NX curve's ends; a point at the NX point; a
// plane through the NX plane's point with its normal), and with read_attrs
// every NX attribute of the object among its attributes by title.

#include <map>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "tests/support/nx_write/nx_write_round_trip.h"

namespace nxrd {

struct Result {
  nxrt::Result written;               // the written part, reopened
  GCO_block_struct read{nullptr, 0, 0, 5};  // what get_ug_gco read
  int count = -99;                    // get_ug_gco's result
  std::map<int, int> read_of;         // written gco id -> read gco id
};

// Writes the block, opens the part and reads it: get_ug_gco's result (also
// r.count); -100 when the written part could not be opened.
int write_and_read(GCO_block_struct& block, const std::string& part, Result& r);
// The read slot of an NX object (the first whose source id is its tag),
// -1 when none.
int read_slot_of(const Result& r, tag_t object);
// The GCO kind a read gives an NX object type (0 for a type with no reader).
int read_kind(int nx_type);
// The differences of the read slots from the objects of the written slots.
std::vector<std::string> compare(GCO_block_struct& block, Result& r, double tolerance = 1e-9);
// The RGB value (red x 65536 + green x 256 + blue, 0 to 255 each) of an NX
// palette entry, -1 when NX has none.
int palette_rgb(int colour);
// Frees the read block and closes the part.
void close(Result& r);

}  // namespace nxrd
