#pragma once
// Clashes, containment, boxes and surface data.  Conventions as in
// kernel_session.h.  Bodies are looked at through their converted shapes;
// faces within KERNEL_CLASH_REACH of each other touch.

// Whether two distinct bodies clash: *n_clashes is 1 and *kind tells how
// (KERNEL_CLASH_FACES: faces touching or crossing; KERNEL_CLASH_FIRST_INSIDE
// or KERNEL_CLASH_SECOND_INSIDE: one solid wholly inside the other), or
// both are 0.  Wire and minimum bodies: KERNEL_NOT_OFFERED; the same body
// twice: KERNEL_BAD_VALUE.
void CLABYS(const int* first, const int* second, int* n_clashes, int* kind, int* ifail);

// Where a point entity lies against a solid body: KERNEL_CONTAINED_INSIDE,
// KERNEL_CONTAINED_OUTSIDE or KERNEL_CONTAINED_ON (on the boundary, within
// KERNEL_CLASH_REACH).  Other bodies: KERNEL_WRONG_CLASS.
void ENCONT(const int* body, const int* point, int* result, int* ifail);

// The box of a body, or of a face of a body (x, y, z low, then x, y, z
// high) about its geometry.
void ENBXEN(const int* body, double box[6], int* ifail);

// The kind of a surface (KERNEL_SURFACE_...) and, for a plane, cylinder,
// cone, sphere or torus, its data (data is not written for others):
// plane origin(3) normal(3) reference(3); cylinder point(3) axis(3)
// reference(3) radius; cone the same, then the angle; sphere centre(3)
// axis(3) reference(3) radius; torus centre(3) axis(3) reference(3) major
// radius, minor radius.  *n_data is the number of values written.
void OUTSUR(const int* surface, int* kind, int* n_data, double data[11], int* ifail);
