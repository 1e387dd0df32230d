#pragma once
// Minimum bodies and curves scribed onto them: a chain of edges grows
// piece by piece until it closes into a sheet of two rubber faces.
// Conventions as in kernel_session.h.

// A minimum body (5603): one shell, one face without geometry whose loop
// is one vertex, the vertex without a point until a curve is scribed.
void CRMINO(int* body, int* ifail);

// Scribes the piece of a 3D curve from the point start to the point end
// (both on the curve within 1e-6 m; on a whole circle or ellipse forwards
// from start, a whole turn when the two are the same; on an open curve
// start before end, else KERNEL_BAD_VALUE) onto the body as a new edge
// (*edge its tag) on that curve, running from start to end:
//   on a minimum body   its vertex takes the start point and the body
//                       becomes a wire of the edge; a closed piece (end at
//                       start) closes at once
//   on a scribed wire   start must be the chain's last vertex (else
//                       KERNEL_NOT_OFFERED); the edge ends at a new vertex,
//                       or at the chain's first vertex, which closes it
// A closed chain makes the body a sheet of two faces without geometry, the
// first with the loop of the edges along the chain, the second its back;
// a surface attached to either is the sheet's face.  Refused, nothing
// changed: KERNEL_SCRIBE_CROSSES_BODY when the piece meets an edge or
// vertex of the body other than where it starts and, when it closes the
// chain, ends; KERNEL_SCRIBE_CROSSES_ITSELF when the piece crosses itself;
// KERNEL_NOT_ON_GEOMETRY for a point off the curve; KERNEL_NOT_OFFERED for
// a sheet or other body, or an SP curve.
void SCRIBE(const int* body, const int* curve, const double start[3], const double end[3], int* edge, int* ifail);
