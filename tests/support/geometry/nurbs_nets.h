#pragma once
// Test-only NURBS curve and surface records of the geometry tests and
// benchmarks (forms 'n', 's' and 'z', rational or not, with repeated
// knots), and converters of such records to Open CASCADE's
// Geom_BSplineCurve and Geom_BSplineSurface for cross-checks.  Only the
// geometry tests and benchmarks link this library (and Open CASCADE).

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <vector>

struct PCURVE;
struct PSURFACE;

namespace nurbs_nets {

// A pcurve of the form ('n', 's' or 'z') from its poles (x, y, z, w each)
// and, for form 'n', its stored knots (n + p - 1 values).  Forms 's' and
// 'z' get their uniform knots from the create operation.
PCURVE* make_pcurve(char form, int degree, const std::vector<double>& poles,
                    const std::vector<double>& knots = {}, short rational = 0,
                    const double origin[3] = nullptr);

// A psurface of the form from nrows x ncols poles (row after row, four
// doubles each) and, for form 'n', its stored u and v knots.
PSURFACE* make_psurface(char form, int degree_u, int degree_v, int ncols, int nrows,
                        const std::vector<double>& poles, const std::vector<double>& uknots = {},
                        const std::vector<double>& vknots = {}, short rational = 0,
                        const double origin[3] = nullptr);

// The nets of the cross-checks and the benchmark.
PCURVE* cubic_curve(int npoles, bool repeated_knots);  // form 'n', wavy, non-rational
PCURVE* rational_quintic();                             // form 'n', 12 poles, double knot
PSURFACE* bicubic_surface(int n);                       // form 'n', n x n, non-rational
PSURFACE* rational_biquadratic();                       // form 'n', 7 x 6, rational

// Form 'n' nets of any degree and size: wavy poles, clamped knots with
// uneven interior spans, an origin off zero and, when rational, weights
// from 0.55 to 1.45 (the evaluation benchmarks' and cross-checks' nets).
PCURVE* wavy_curve(int degree, int npoles, bool rational);
PSURFACE* wavy_surface(int degree_u, int degree_v, int ncols, int nrows, bool rational);

// The stored knots of a curve or a surface direction as the model would
// evaluate them (the uniform vectors for forms 's' and 'z').
std::vector<double> curve_knots(const PCURVE* curve);
std::vector<double> surface_knots(const PSURFACE* surface, int direction);  // 1 u, 2 v

// The diagonal of the box of the poles: the net size of the tolerances.
double net_size(const PCURVE* curve);
double net_size(const PSURFACE* surface);

// Open CASCADE copies: poles moved by the origin, the full clamped knot
// vector, weights where the record's form uses them.
Handle(Geom_BSplineCurve) to_occt(const PCURVE* curve);
Handle(Geom_BSplineSurface) to_occt(const PSURFACE* surface);

}  // namespace nurbs_nets
