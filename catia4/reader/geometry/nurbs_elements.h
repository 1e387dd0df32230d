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
