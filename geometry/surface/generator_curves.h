#pragma once
// The curves held by the GENERATOR sub-records of the swept surfaces: a
// CONIC, STRING or PCURVE evaluated, measured and released by its type.
//
// Parameters are the curve's own ones when `normalised` is 0 (a conic's
// angle, a string's segment parameter k to k + 1 along segment k, a
// pcurve's knot value), fractions of its range when it is 1.

struct GENERATOR;

// Points of the held curve (three doubles per parameter) through the curve's
// point evaluator: 0 for a conic or a string, the pcurve evaluator's result
// for a pcurve, -1 for any other type or a missing curve.
int eval_generator_curve(const GENERATOR* generator, int count, const double* params,
                         int normalised, double* out);

// Points and first derivatives of the held curve, six doubles per parameter
// (the point, then the derivative with respect to the curve's own
// parameter).  0, or -1 for an unsupported type or a failed evaluation.
int eval_generator_derivs(const GENERATOR* generator, int count, const double* params,
                          int normalised, double* out);

// The nearest point of the held curve: foot, parameter, distance.  The
// projection's result, or -1 for an unsupported type.
int project_point_to_generator(const GENERATOR* generator, const double point[3], double foot[3],
                               double* param, double* distance);

// The held curve's parameter range: a conic's start and end angles, 0 and 1
// for a string, the pcurve's trim range or its first and last knot (0 to
// npoints - degree for forms 's' and 'z').  Another type writes "Error in
// definition of generator extents" and "- unsupported generator curve type
// %d\n" to the error channel and returns -1.
int get_generator_extents(const GENERATOR* generator, double* start, double* end);

// The length of the parameter range over which the curve's own derivative
// is taken: as get_generator_extents, except that a string runs over its
// segment parameter, 0 to npoints - 1.  0 for an unsupported type.
double generator_parameter_span(const GENERATOR* generator);

// Frees the curve in the slot by its type (2, 3, 6) and clears the slot; a
// null slot, a null curve or another type does nothing.
void free_generator_curve(void** curve, int type);

// True when the generator holds a CONIC, STRING or PCURVE record.
bool generator_supported(const GENERATOR* generator);
