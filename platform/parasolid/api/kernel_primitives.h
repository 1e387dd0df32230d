#pragma once
// Primitive solids and wire bodies of curves.  Conventions as in
// kernel_session.h.  Geometry outside the modelling box:
// KERNEL_OUTSIDE_BOX; a radius, height or axis at or below the resolution
// where none may be: KERNEL_DEGENERATE; values that are not finite:
// KERNEL_BAD_VALUE.  Nothing is left of a failed call.

// A solid sphere about the centre: one face without loops on the sphere.
void CRSPSO(const double centre[3], const double* radius, int* body, int* ifail);

// A solid cone standing on the base point along the axis (made unit) with
// the first radius at the base and the second at the height: a disc at
// each end whose radius is above the resolution (a radius may be 0: the
// cone ends at its apex there, without a vertex), the side between them
// on a cone (a cylinder when the radii are equal), one circle edge with
// one vertex at each disc.  Both radii 0, or one below 0:
// KERNEL_DEGENERATE.
void CRCOSO(const double base[3], const double axis[3], const double* first_radius, const double* second_radius,
            const double* height, int* body, int* ifail);

// A solid torus about the axis (made unit) through the centre with the
// major and the minor radius (below the major one, else
// KERNEL_BAD_VALUE): one face without loops on the torus.
void CRTOSO(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
            int* body, int* ifail);

// CRBYGE (kernel_topology.h) of a curve: a wire body of one edge on the
// curve itself.  n_intervals 0: a bounded curve over its whole range (a
// whole circle or ellipse, or a closed B-curve, gives a closed edge of one
// vertex; a line: KERNEL_UNBOUNDED); 1: options holds the option
// KERNEL_CURVE_INTERVAL and the tag of a real list of the interval's two
// parameters (rising, within the curve's range, at most a turn on a
// circle or ellipse; else KERNEL_OUTSIDE_RANGE or KERNEL_BAD_VALUE).  SP
// curves and pieces of them: KERNEL_NOT_OFFERED.  Used by CRBYGE inside
// the layer: 0 with the body, or the failure code.
int kernel_wire_from_curve(int curve, int n_intervals, const int* options, int* body);
