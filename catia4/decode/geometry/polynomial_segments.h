#pragma once
// Chains of polynomial curve segments in power form as the curve elements
// of a CATIA V4 model store them, and their assembly into one B-spline.
//
// A chain record is a run of doublewords in the model's number form: halves
// 0 and 1 the first and last segment used (from 1), doublewords 1 and 2 the
// local start and end parameters, half 12 the number of segments stored and,
// from doubleword 4, the segments: a header doubleword (half 0 the length in
// doublewords, header included; half 1 the coefficient count c) followed by
// c coefficients per coordinate, constant term first.  Every reader here
// checks each count and length against the record and refuses (-1) what
// does not fit.

#include <vector>

// Largest coefficient count of a segment or patch accepted.
constexpr int kMaxSegmentOrder = 32;

// Big-endian half k of a record.
int record_half(const double* record, int k);

// The segments of a chain: count and largest coefficient count, with
// `dims` coordinates per segment (3 space curves, 2 plane curves).  0, or -1
// when the count is below 1, a header lies outside the record, a segment
// claims a coefficient count outside 1 to kMaxSegmentOrder or is shorter
// than its coefficients, or runs beyond the record.
int chain_shape(const double* record, int n, int dims, int* count, int* m);

// Coefficients of every segment into x, y, z (count * m values each, a
// shorter segment padded with zeros); the plane form (dims 2) sets z to 0.
// 0, or -1 as chain_shape.
int get_segment_coefficients(const double* record, int n, int m, int count, double* x, double* y,
                             double* z);
int get_plane_segment_coefficients(const double* record, int n, int m, int count, double* x,
                                   double* y, double* z);

// Stretch of the chain that the curve uses: 0 for the whole chain (first -1,
// last the count), else 1 with first = first segment number - 2 and last =
// the last segment number, moved off negligible ends; the segments used are
// first + 1 to last - 1 (0-based).  -1 when the stored numbers do not
// describe a stretch of at most two turns of the chain.
int curve_limits(const double* record, int n, int count, int dims, int* first, int* last, double* u0,
                 double* u1);
// The range query of a 3D segment chain: curve_limits with three dimensions.
int get_chain_range(const double* record, int n, int count, int* first, int* last, double* u0, double* u1);

// The same for the chain of a face edge, whose segments carry one
// doubleword of patch indices after their header and then their u and v
// coefficients: the segment count and largest coefficient count, the
// stretch used, and the doubleword where segment `index` (taken modulo the
// count) starts (-1 when the chain does not fit the record).
int edge_chain_shape(const double* record, int n, int* count, int* m);
int edge_limits(const double* record, int n, int count, int* first, int* last, double* u0, double* u1);
int edge_segment_start(const double* record, int n, int count, int index);

// Removes, from a curve of degree n (poles three doubles each, knots in the
// stored form), every knot of full multiplicity n whose joint pole lies
// within the tolerance of the point that one knot copy fewer would place
// there: the pole and one copy go, the count drops by one.
void remove_smooth_knots(int* npoles, double* poles, int n, double* knots, double tolerance);

// Bezier control points (n + 1, three doubles each) of one segment of
// degree n relative to the reference point r.
void power_basis_to_bezier(const double* x, const double* y, const double* z, int n,
                           const double r[3], double* points);

// The part of a Bezier segment between local parameters a and b, in place.
void bezier_subrange(double a, double b, int n, double* points);

// Points of the chain (count segments, m coefficients each) at global
// parameters (segment k covers k to k + 1).
void eval_segment_chain(int samples, const double* params, int count, int m, const double* x,
                        const double* y, const double* z, double* points);

// Result of an assembly: poles relative to the reference point, the knots
// (poles + degree - 1 values), the reference point and the range.
struct Segment_bspline {
  int npoles = 0;
  std::vector<double> poles;  // three doubles per pole
  std::vector<double> knots;
  double reference[3] = {0, 0, 0};
  double start = 0, end = 1;
};

// Position-continuous assembly of segments 0 .. count - 1 of degree n (m =
// n + 1 coefficients each); start and end are local parameters of segments
// start_seg and end_seg on entry and knot parameters in `out`.  0.
int v4_process_point_sequence(int count, int n, const double* x, const double* y, const double* z,
                              double start, int start_seg, double end, int end_seg,
                              Segment_bspline& out);

// Highest continuity order per joint within the tolerance, with the
// breakpoints (count + 1) of the chain.
void segment_continuity(int count, int n, const double* x, const double* y, const double* z,
                        double tolerance, std::vector<double>& breakpoints,
                        std::vector<int>& orders);

// Continuity fit: knots of the multiplicities segment_continuity finds and
// poles by local interpolation.  0, or -1 when a pole has no weight ("Pole
// not defined %d\n") or a basis matrix is singular.
int fit_continuous_bspline(int count, int n, const double* x, const double* y, const double* z,
                           double start, int start_seg, double end, int end_seg, double tolerance,
                           Segment_bspline& out);
// The segment chain conversion under "cont": fit_continuous_bspline.
int convert_segment_chain_cont(int count, int n, const double* x, const double* y, const double* z, double start,
                               int start_seg, double end, int end_seg, double tolerance, Segment_bspline& out);

// Continuity tolerance of the run: the value given with "cont", else 0.001
// for inch models, 0.025 for millimetre models and 0.025 / units otherwise.
double continuity_tolerance();

// The associated B-spline block of a curve or surface element (its kind-75
// sub-record): as many doublewords as its leading count says, never more
// than the record holds, into `block`, their number into `length`.  A
// leading count beyond the record means that the first eight halves are
// stored in the other byte order: they are swapped and the count taken
// again.  Status 0, or the error of the record search (-5 for an element
// without a block); `block` is left as it was on an error.
void read_bspline_block(int element, int& length, std::vector<unsigned char>& block, int& status);
