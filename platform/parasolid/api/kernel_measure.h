#pragma once
// Mass properties of bodies.  Conventions as in kernel_session.h.

// The mass properties of n_entities bodies or assemblies together (the
// array entities; an assembly counts the bodies of its instances, nested,
// each placed by its instances' transforms): all solids or all sheets
// (KERNEL_MIXED_KINDS otherwise; wire and minimum bodies:
// KERNEL_NOT_OFFERED; an assembly without bodies: KERNEL_BODY_INCOMPLETE).
// option KERNEL_MASS_AREA_VOLUME gives new real lists of the surface area
// (one value) and the volume (one value, 0 for sheets);
// KERNEL_MASS_WITH_CENTRE also the centre of the volume of solids or of
// the area of sheets (three values); KERNEL_MASS_WITH_INERTIA also the
// inertia tensor about that centre at unit density (nine values, row after
// row: the moments on the diagonal, the products of inertia negated off
// it).  Other options are not offered.  accuracy lies in (0, 1]:
// 1 - accuracy, held between 1e-9 and 1e-7, is the relative error
// BRepGProp's adaptive integration over the bodies' shapes is bounded by
// (a coarser accuracy asked for gets no coarser answer).  Outputs not asked for
// are 0.  A body with a face whose loops run clockwise about its normal
// (the checker's KERNEL_FAULT_LOOPS_INCONSISTENT) is not measured:
// KERNEL_EVALUATION_FAILED.
void MASSPR(const int* n_entities, const int* entities, const int* option, const double* accuracy, int* area,
            int* volume, int* centre, int* inertia, int* ifail);

// The volume of one solid body as MASSPR gives it (the same conversion,
// faces, integration and accuracy, and the same value), without its area:
// KERNEL_WRONG_CLASS for an entity other than a body, KERNEL_NOT_OFFERED
// for a body other than a solid, KERNEL_BAD_VALUE for an accuracy outside
// (0, 1], KERNEL_EVALUATION_FAILED as MASSPR fails.  On success the two
// tags MASSPR's area and volume lists would take are used up, so that the
// entities made after it have the tags they have after MASSPR and the
// deletion of its lists.
int kernel_solid_volume(int body, double accuracy, double* volume);
