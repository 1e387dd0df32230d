#pragma once
// The volume the CATIA V5 write's shape gives a block with a tapered
// pocket whose corners or floor are rounded: the pocket's profile, its
// corners rounded, is drafted, so its corners are cones narrowing with
// the walls where the source rounds the leaning corner edges by its
// corner radius, and, its draft and its floor fillet excluding each
// other, its floor is left without the round.
#include <optional>
#include <string>

#include "gco/model/gco_block.h"

namespace cv5trip {

struct Drafted_pocket {
  double volume;      // model units
  std::string rounds;  // what the source rounds: "corners", "floor", "corners and floor"
};

// Of a CSG solid of a box and a pocket record taken from it (the box, then
// the pocket removed from it, or one step of both) whose taper angle is
// not 0 and whose floor radius or (a rectangular one's) corner radius is:
// the box's volume less the drafted pocket's, its profile at the top (a
// circle, or a rectangle with its corners rounded) shrunk by depth times
// the taper's tangent down to its floor (grown for a taper below 0), its
// floor's edges sharp.  None for another solid, or a pocket whose profile
// the taper closes.
std::optional<Drafted_pocket> drafted_pocket_volume(GCO_block_struct* block, int id);

}  // namespace cv5trip
