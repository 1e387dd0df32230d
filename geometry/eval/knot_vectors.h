#pragma once
// Distinct knots and multiplicities of the knot vectors of the model's
// B-spline curves and surfaces (see math/knots.h for the stored
// form).  The arrays these routines allocate come from the model's
// allocation helper (gco_malloc); the caller releases them with gco_free.

// The distinct values of a knot vector and their multiplicities: a knot that
// exceeds the last distinct value kept by more than 1e-7 of the vector's
// range opens a new entry, any other adds one to the current entry.  On a
// failed allocation "Error in memory allocation\n" goes to the error channel
// and the result is a count of 0 with null arrays.
void knot_multiplicities(const double* knots, int count, int* distinct_count,
                         double** values, int** multiplicities);
// The same with another relative tolerance in place of 1e-7.
void knot_multiplicities_tol(const double* knots, int count, double relative_tolerance,
                             int* distinct_count, double** values, int** multiplicities);

// The distinct knots of a uniform (form 's') or Bezier (form 'z') curve:
// the pole_count - degree + 1 values 0, 1, 2 ..., the first and the last
// with multiplicity degree, every other with 1.  A count below 1, or a
// failed allocation, gives a count of 0 and null arrays.
void uniform_knot_multiplicities(int degree, int pole_count, int* count, double** values,
                                 int** multiplicities);

// The distinct values of a vector of n knots, skipping the repeated end
// knots: the result starts with knots[0], then the knots from index `skip`
// up to index n - skip (never beyond the last knot) are appended when they
// exceed the last value taken by more than 1e-7 of the vector's range.
// Callers pass the degree as `skip`.  The array (n values) is allocated
// with gco_malloc; the caller frees it.
void get_distinct_knots(const double* knots, int n, int skip, int* count, double** values);

// Raises the degree of a B-spline of n homogeneous poles (x w, y w, z w, w)
// and degree p by raise_by, on its full knot vector (n + p + 1 knots, not
// the stored form), by Bezier decomposition: every distinct knot gains
// raise_by in multiplicity.  The new poles (homogeneous, four doubles each)
// and knots are allocated here (gco_malloc) for the caller.  0, or -1 when
// an allocation fails or the input is unusable (no output then).
int degree_elevate_bspline(int n, const double* poles, int p, const double* knots, int raise_by,
                           int* new_count, double** new_poles, int* new_knot_count,
                           double** new_knots);

// The distinct knots and multiplicities of one knot vector as the routines
// above hand them out, released with the holder.
struct Distinct_knots {
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  Distinct_knots() = default;
  Distinct_knots(const Distinct_knots&) = delete;
  Distinct_knots& operator=(const Distinct_knots&) = delete;
  ~Distinct_knots();
};
