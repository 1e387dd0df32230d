#pragma once
// Transforms that scale or mirror, and their application to bodies.
// Conventions as in kernel_session.h.
//
// A transform is a 4 x 4 matrix, row after row: its 3 x 3 part (the first
// three values of the first three rows) is a rotation, or a reflection,
// times one factor above 0; the translation is the last value of those
// rows; the last row is 0 0 0 1.  A point p goes to the 3 x 3 part times p
// plus the translation.  APPTRA (kernel_geometry.h) applies one to a
// point, curve or surface, to a body, or to a tag list of bodies.

// A transform of the matrix (16 values, row after row).  Refused with
// KERNEL_BAD_TRANSFORM when the last row is not 0 0 0 1 or the 3 x 3 part
// is not a factor above 0 times a rotation or reflection (its rows square
// to each other and of one length, within 1e-9 of it); KERNEL_BAD_VALUE
// for a value that is not finite.
void CRETFM(const double matrix[16], int* transform, int* ifail);

// A uniform scaling by the factor (above 0) about the point.
void CREQSC(const double point[3], const double* factor, int* transform, int* ifail);
