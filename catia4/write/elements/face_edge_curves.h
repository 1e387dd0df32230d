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

// Writes an edge curve as its element (type 249, 56-byte entry) in the
// copies of the current solid mode, slot 0 the model copy and slot 1 the
// solid-workspace copy.  Per copy: `surface` the data position of the face
// surface's element; `curve` the data position of the edge's model-space
// curve container (0 when it has none); `twin` on entry the data position
// of the edge curve written for the other face of the edge (0 when none),
// on return this element's.  The edge curves of an edge and its curve's
// geometry element form a ring of 0x7C links (entry bytes 40 and 44 of an
// edge curve, 48 and 52 of the geometry element); byte 48 links the
// surface (tag 0x18 for a plane element), whose linked-by count rises.
// 0, or: 960 to 968 a word of the model that cannot be read (the curve's
// entry, its geometry link, the geometry's ring links, the ring member's
// type and links, the twin's entry, the surface's entry, type and count),
// 970 to 973 one that cannot be written (the geometry's links, the ring
// member's, the twin's, the surface's count); 980 the geometry's two ring
// links differ, 981 its ring member is not an edge curve, 990 the member's
// links do not both lead back to the geometry; WRITE_COUNT_REFUSED for a
// record too long for its fields; a code of the element record layer.
// The writer's edge-curve count rises once all copies are written.
int write_edge_curve_element(const Edge_curve_record& record, const int surface[2], const int curve[2], int twin[2]);
// The debug listing of a record on the info channel.
void print_edge_curve_record(const Edge_curve_record& record);
