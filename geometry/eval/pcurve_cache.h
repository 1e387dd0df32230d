#pragma once
// The evaluation cache of a PCURVE: its distinct knots with multiplicities
// and a sampled picture of the curve (parameters in increasing order, with
// the point and first derivative at each), which projections and
// intersections scan before they iterate.

#include <vector>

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

// A cache built in part, for a search that reads only some of the samples:
// the samples of build_pcurve_cache, with every parameter and the points at
// the distinct knots in place from the start and the point of a sample
// inside an interval computed when it is asked for, bit for bit the one
// build_pcurve_cache gives.  It reads the basis tables that the last builds
// keep, so it serves only until the next cache is built on its thread.
struct Pcurve_partial_cache {
  PCURVE* curve = nullptr;
  std::vector<char> ready;    // per sample: its point is in the cache
  std::vector<int> next_knot;  // per sample at a distinct knot: the next one (else -1)
  std::vector<int> spans;      // per sample: the span it is evaluated with
  std::vector<int> table;      // per sample inside an interval: its basis table
  const double* tables = nullptr;
  std::vector<double> xyz, weights;  // the poles split for the sums
  int rational = 0;
  unsigned long build = 0;
  bool failed = false;  // a point could not be given: the whole cache is needed
};

// Builds the partial cache onto the curve (an old cache is discarded),
// with the allocations of build_pcurve_cache in the same order.  0, or -1
// with no cache left where build_pcurve_cache would fail.
int build_partial_pcurve_cache(PCURVE* curve, Pcurve_partial_cache* partial);
// Puts the point of sample i, and unless `alone` those of the other
// samples inside its interval still missing, into the curve's cache; false,
// and the partial cache failed for good, when another build has begun since
// or a sum fails (build_pcurve_cache would then keep only the knot samples).
bool fill_partial_pcurve_sample(Pcurve_partial_cache* partial, int i, bool alone);
// The box (low corner, high corner) of the poles that the samples from
// sample i at a distinct knot to the next one blend: those samples and the
// chords between them lie inside.  false when i is no such sample or a
// weight of those poles is not positive.
bool partial_pcurve_interval_box(const Pcurve_partial_cache& partial, int i, double box[6]);
