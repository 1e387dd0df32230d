#pragma once
// The transient curves of the NX Open layer: a curve of a part copied out
// with its matrix, evaluated with derivatives and searched for the point
// closest to a given one.  Not for callers.

#include "platform/nxopen/core/nx_state.h"

struct Nx_curve {
  int kind = nx_line;
  int subtype = 0;
  double limits[2] = {0, 1};
  std::vector<double> values;  // the object's values (see the part file)
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int order = 0;
  std::vector<double> knots, poles;
};

// An evaluator holds its own copy of the curve.
struct UF_EVAL_s {
  Nx_curve curve;
};

// The curve of a line, arc, conic or spline of the part: 0, or
// UF_ERR_WRONG_CLASS for another kind.
int nx_curve_of(const Nx_part& part, int local, Nx_curve& curve);
// The curve of an edge of a body, in part units over the edge's piece:
// lines, circles and ellipses (others: UF_ERR_NOT_SUPPORTED).
int nx_edge_curve(const Nx_part& part, int local, Nx_curve& curve);
// The same of a kernel edge, with `unit` metres to the part unit.
int nx_kernel_edge_curve(int edge, double unit, Nx_curve& curve);
// The point at t and the first n (0 to 2) derivatives (3 values each).
void nx_curve_eval(const Nx_curve& curve, double t, int n, double point[3], double* derivatives);
// The parameter within the limits of the point closest to the target.
void nx_curve_closest(const Nx_curve& curve, const double target[3], double& t, double closest[3]);
