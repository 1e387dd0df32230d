#pragma once
// The exact NURBS curve and surface elements of a CATIA V4 model: their
// kind-2 sub-record (counts, poles, distinct knots with multiplicities,
// weights) and kind-3 sub-record (parameter ranges) into a GCO PCURVE or
// PSURFACE, and the knot vector conversion that the polynomial decoders
// share.  Payloads are in the model's number form; every count is checked
// against the payload.

struct PCURVE;
struct PSURFACE;

// GCO knots (n + p - 1 values) from a clamped single knot vector of n + p +
// 1 values, or, without one, uniform knots over t0 .. t1.  0, or -1 for a
// vector that is not clamped or a uniform range without inner spans.
int convert_knot_vector(int p, int n, double t0, double t1, const double* knots, double* out);

// The counts of a NURBS curve's kind-2 payload: the pole count n, the
// rational index (1 rational), the degree p, the number of distinct knots
// m, and the uniformity index, always 0 (the knots are given).
struct Nurbs_curve_header {
  int n;
  int rational;
  int p;
  int m;
  int uniform;
};
// 0, or -1 for a payload too short for the counts or counts out of range.
int read_nurbs_curve_header(const unsigned char* kind2, int length2, Nurbs_curve_header& header);
// The values of the header's counts into the caller's arrays: n poles (3
// values each), n weights, m multiplicities, the single knot vector of n +
// p + 1 values (each distinct knot repeated by its multiplicity) and the
// parameter range of the kind-3 payload.  0, or -1 when the payloads end
// first or the multiplicities do not add up to n + p + 1.
int read_nurbs_curve_data(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                          const Nurbs_curve_header& header, double* poles, double* weights, int* multiplicities,
                          double* knots, double range[2]);

// The counts of a NURBS surface's kind-2 payload.
struct Nurbs_surface_header {
  int pu, pv;  // degrees
  int mu, mv;  // distinct knots
  int nu, nv;  // poles
  int rational;
};
// 0; 4508 when both degrees are 0; -1 for a short payload or counts out of
// range.
int read_nurbs_surface_header(const unsigned char* kind2, int length2, Nurbs_surface_header& header);
// nu x nv poles (stored order) and weights, the U and V multiplicities and
// single knot vectors, and the U and V ranges (u0, u1, v0, v1) of the kind-3
// payload: 0, 4508 for both degrees 0, or -1 as for curves.
int read_nurbs_surface_data(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                            const Nurbs_surface_header& header, double* poles, double* weights, int* u_multiplicities,
                            int* v_multiplicities, double* u_knots, double* v_knots, double range[4]);

// 0 with the new record, or -1: counts outside the payload, multiplicities
// that do not add up to n + p + 1, missing weights, an unclamped vector
// ("Error: Non standard knot sequence found for NURBS curve\n", or the U
// and V messages of surfaces), or both surface degrees 0 ("Error: Invalid
// mathematical description\n").
int decode_nurbs_curve(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                       PCURVE** curve);
int decode_nurbs_surface(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                         PSURFACE** surface);

// The element's two sub-records read and decoded: 0 or -1.
int read_nurbs_curve_record(int element, PCURVE** curve);
int read_nurbs_surface_record(int element, PSURFACE** surface);
