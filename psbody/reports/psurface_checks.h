#pragma once
// Checks of one PSURFACE for the face structure dump: whether the control
// net keeps a straight, evenly proportioned leg across every interior
// breakpoint of full multiplicity, and the derivative dump (knot vectors,
// patch corner derivatives, patch sizes, suspect boundaries and the jumps
// of derivatives across neighbouring patches) on the info channel.  The
// knot tightening passes and the curvature of a derivative pair serve the
// pcurve checks as well.  Nothing here changes the surface.

#include <vector>

struct PSURFACE;

// The breakpoints of a stored knot vector (count values; degree the
// multiplicity of a clamped end) as the dumps take them: collapsed at a
// relative 1e-8 first, a vector whose first or last multiplicity is below
// the degree is invalid (low_end set); otherwise passes run at tolerance
// 1e-8, then ever tighter (times 0.1 or, with divide, divided by 10) while
// it stays above 1e-11, until a pass finds no multiplicity above the
// degree (valid).  excess_tolerances holds the tolerance after each pass
// that found one, with the first such breakpoint of the last one;
// tolerance is that of the passing pass, or the last one scanned.
struct Knot_passes {
  bool low_end = false;
  bool valid = false;
  double tolerance = 0;
  double range = 0;  // last knot minus first
  std::vector<double> values;
  std::vector<int> mults;
  std::vector<double> excess_tolerances;
  int excess_index = -1;
  int excess_mult = 0;
  double excess_value = 0;
};
Knot_passes knot_tightening_passes(const double* knots, int count, int degree, bool divide);

// |d1 x d2| / |d1|^3 into *curvature, 0 when |d1 x d2| is 1e-6 or less.
void curvature_from_derivatives(const double d1[3], const double d2[3], double* curvature);
// The radius of a curvature: 1 / curvature above 0, else 1e12.
inline double radius_of_curvature(double curvature) { return curvature > 0 ? 1.0 / curvature : 1e12; }
// The tail of a second-derivative line of the derivative reports on the
// info channel: "  (Cur = %f, Rad = %f)\n" of the pair's curvature, the
// radius "Infinite" above 1e11.
void log_curvature_tail(const double d1[3], const double d2[3]);

// Whether the control net keeps a straight, evenly proportioned leg across
// every interior breakpoint of full multiplicity, in u (row 0 gives the
// ratio, every row is tested) and then in v (column 0 gives it): *flag 1
// (continuous) or 0.  A surface of a form other than 'n' is continuous.
// Returns 0.
int check_psurface_c1_continuity(PSURFACE* surface, int* flag);

// One corner of a patch: the point S, Su, Suu, Sv, Svv and the twist Suv.
struct Patch_corner {
  double d[6][3];
};
// The four corners of a patch: 0 (u_j, v_i), 1 (u_j+1, v_i), 2 (u_j,
// v_i+1), 3 (u_j+1, v_i+1).
struct Patch_corners {
  Patch_corner corner[4];
};

// The corner derivatives of every patch (nv x nu, by v then u) of the
// homogeneous net by column (ncols columns of nrows points x w, y w, z w,
// w), evaluated with each patch's own knot span, so that a breakpoint
// shared by two patches gives each its own side.  The knot vectors are the
// full ones (stored knots with the first and last once more); the
// multiplicities those of their breakpoints (ends raised by one).  Returns
// 0, or -1 when a patch's span lies outside its knot vector (the corners
// from that patch on are left as they were).
int psurface_patch_corner_derivatives(const double* net, int ncols, int nrows, int degu, int degv,
                                      const double* uknots, int nu, const int* umults, const double* vknots,
                                      int nv, const int* vmults, int rational, int order,
                                      Patch_corners* corners);

// S(k, l) for k + l <= d (out: (d + 1) x (d + 1) entries of three reals,
// S(k, l) at index k (d + 1) + l) at the spans (indices into the full knot
// vectors) from the basis-function derivative tables (rows of degree + 1
// values per derivative order) over the homogeneous net by column.
// Returns 0.
int bspline_surface_derivatives(int degu, int uspan, const double* nu_table, int degv, int vspan,
                                const double* nv_table, const double* net, int nrows, int rational, int d,
                                double* out);
// The same table in the argument order of the twist evaluation: the net
// (nrows poles a column) first, then each direction's degree, span and
// basis-derivative table.
inline int surface_derivatives_from_basis(const double* net, int nrows, int degu, int uspan, const double* nu_table,
                                          int degv, int vspan, const double* nv_table, int rational, int order,
                                          double* out) {
  return bspline_surface_derivatives(degu, uspan, nu_table, degv, vspan, nv_table, net, nrows, rational, order, out);
}
// The Cartesian derivatives S(k, l) from the homogeneous ones A(k, l) (four
// reals each, same indexing as above with d + 1 columns).  Returns 0.
int rational_surface_derivatives(const double* a, int d, double* out);

// The derivative dump of the surface at tolerance t on the info channel.
// Returns 0.
int dump_psurface_derivatives(PSURFACE* surface, double tolerance);
