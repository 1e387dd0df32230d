#pragma once
// The evaluation cache of a PCURVE: its distinct knots with multiplicities
// and a sampled picture of the curve (parameters in increasing order, with
// the point and first derivative at each), which projections and
// intersections scan before they iterate.

struct PCURVE;

// Builds the cache afresh (an old one is discarded).  Samples: the first
// distinct knot; each interior distinct knot, or for one of multiplicity at
// least the degree (a possible tangent break) two samples 0.001 of the
// shorter neighbouring span on either side; the last distinct knot (forms
// 's' and 'z': every distinct knot).  A curve of at most 500 samples is then
// refined where the samples do not picture it well: an interval whose
// tangents turn back, whose chord is shorter than 1e-6 along the tangent or
// disagrees with the tangents, of a rational curve, of a curve of two
// samples, or beside a break, is cut into 4 parts (degree + 1 from degree
// 4; 8 for a turning rational interval).  Points include the origin.
// 0, or -1 (no cache left) when an allocation or an evaluation fails.
int build_pcurve_cache(PCURVE* curve);
