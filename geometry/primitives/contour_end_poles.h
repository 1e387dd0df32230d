#pragma once
// The end tangents of B-spline contour curves made usable again: a curve
// whose first two (or last two) poles coincide gets its second (or
// second-last) pole moved a short way towards the next one, the end points
// staying where they are.

struct GCO_block_struct;

// For each PCURVE among the `count` curves `ids` of the block (other curve
// types, and ids that name no PCURVE, are passed over), with d = 1e-5 mm in
// model units: when the second pole differs from the first by less than d
// in each of x, y and z it moves onto the line to the third pole, at 100 d
// from the first when that pole is farther than 1000 d, else at a tenth of
// the way; the last end likewise.  Weights are kept; the curve's
// evaluation cache is dropped.  0, or -1 at the first curve that cannot be
// repaired (fewer than three poles, or the third pole within 10 d of the
// end pole); the curves after it are left as they are.
int close_contour(int count, const int* ids, GCO_block_struct* block);
