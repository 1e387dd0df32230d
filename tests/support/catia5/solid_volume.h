#pragma once
// The volumes the round trips compare a solid of another kind with the
// B-rep solid read back for it by: a primitive solid written as a sketched
// feature and a CSG solid written as its feature history come back as the
// B-rep of their bodies, the same solid only when its volume is the
// original's.
#include <optional>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

namespace cv5trip {

// The volume of a written solid in model units: the mass properties the
// record holds (a B-rep, open, facetted or CSG solid's MPROPS), else, of a
// sphere, box, cylinder, cone or torus primitive, the one its dimensions
// give, of a pipe primitive the area of its ring of radii times the length
// of its centre line (its curves' samples), of an untapered prism without
// thin walls its contour's area times its length along its direction (by
// the direction's cosine to the contour's plane), of an untapered
// rectangular pad its rounded rectangle times its height.  None for
// another solid.
std::optional<double> stored_or_swept_volume(GCO_block_struct* block, int id);

// The volume of a CSG solid's history as the write leg builds its
// features, each added where there was no material and taken away where
// all was: a sphere, box, cylinder, cone or torus by its dimensions (a
// cylinder or cone without a height as long as its axis points lie apart), an
// untapered prism without thin walls from its start to its end value
// whatever limits it names, an untapered boss its cylinder, an untapered
// rectangular pad its rounded rectangle by its height, a blind
// rectangular, ball-end or U slot its cross-section between the centres of
// its rounded ends and its half cross-section turned a whole turn (half a
// turn at each end), a rectangular, ball-end or U groove on a cylindrical
// face its profile from the face to its floor turned a whole turn, a
// ball-end groove's walls straight down to its ball's centre.  Through
// unions, subtractions and the feature operations (hole, slot, groove,
// pocket, boss, pad); none for a history of any other operation or
// operand.
std::optional<double> written_history_volume(GCO_block_struct* block, int id);

// The features of a CSG solid's history that the write builds in a shape
// of its own, each named once: "slot ends" for a blind slot (rounded ends
// between its end centres), "ball-end groove" for a ball-end groove
// (straight walls down to its ball's centre), "prism limits" for a prism
// that names limit faces or surfaces (swept from its start to its end
// value, its limits not written).
std::vector<std::string> written_shape_features(GCO_block_struct* block, int id);

// The volume of a B-rep solid measured through the kernel (the solid made
// one kernel body, measured at the kernel's finest accuracy), in model
// units; none when the body cannot be made or measured.  The kernel's
// session is started afresh before and after, so nothing made stays.
std::optional<double> kernel_volume(GCO_block_struct* block, int id);

// Whether two volumes agree: within 1e-4 of the larger.
bool same_volume(double a, double b);
// Whether two volumes agree closely: within 1e-6 of the larger.
bool same_volume_closely(double a, double b);

}  // namespace cv5trip
