#pragma once
// The volumes the round trips compare a solid of another kind with the
// B-rep solid read back for it by: a primitive solid written as a sketched
// feature and a CSG solid written as its feature history come back as the
// B-rep of their bodies, the same solid only when its volume is the
// original's.
#include <optional>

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

// The volume of a B-rep solid measured through the kernel (the solid made
// one kernel body, measured at the kernel's finest accuracy), in model
// units; none when the body cannot be made or measured.  The kernel's
// session is started afresh before and after, so nothing made stays.
std::optional<double> kernel_volume(GCO_block_struct* block, int id);

// Whether two volumes agree: within 1e-4 of the larger.
bool same_volume(double a, double b);

}  // namespace cv5trip
