#pragma once
// Face edge curves of the CATIA V4 writer: the edge of a face as a chain of
// polynomial segments in the parameter space of the face's surface, each
// segment placed on the surface patch that holds it and given in that
// patch's local parameters.
//
// Edge curve record (8-byte units, big-endian; IBM reals under `mvs`): u16
// first segment used (from 1), u16 last segment used, u32 0, f64 start and
// f64 end parameter inside them, u16 segment count, 6 zero bytes, then per
// segment of g coefficients per coordinate: u16 length 2g + 2, u16 g, u16
// display point count, u16 0, u16 patch number along u (from 1), u16 patch
// number along v, 4 zero bytes, the g coefficients of u and the g of v
// (ascending powers, the constants local to the patch).
#include <vector>

struct PCURVE;

struct Edge_curve_record {
  int first = 1, last = 1;   // segments used, from 1; first 0 for an empty record
  double start = 0, end = 1; // local parameters inside them
  int count = 0;             // segments
  int degree = 0;            // common degree (g - 1)
  std::vector<double> coefficients;  // per segment: g of u, then g of v
  std::vector<int> display_counts;   // per segment
  std::vector<int> patch_u, patch_v; // per segment, from 1
};

// The record of a parameter-space curve on a surface of patches_u x
// patches_v patches; `display_points` is the display point total of the
// edge's model-space curve.  0, or -1 for a curve that gives no segment
// (the record is then empty).
int build_edge_curve_record(const PCURVE& curve, int patches_u, int patches_v, int display_points,
                            Edge_curve_record& record);
// The record's length in 8-byte units: 4 + count x (2 (degree + 1) + 2).
long edge_curve_record_units(const Edge_curve_record& record);
// The record bytes in the output form: 0, or WRITE_VALUE_REFUSED.
int encode_edge_curve_record(const Edge_curve_record& record, int mvs, std::vector<unsigned char>& bytes);
// The edge curve's data record content after its head: sub-record 3 (the
// first 24 record bytes) and sub-record 2 (the rest), kind word 1.
std::vector<unsigned char> build_edge_curve_data_record(const std::vector<unsigned char>& record);
