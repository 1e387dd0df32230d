#pragma once
// Mass properties of bodies.  Conventions as in kernel_session.h.

// The mass properties of n_entities bodies together (the array entities):
// all solids or all sheets (KERNEL_MIXED_KINDS otherwise; wire and minimum
// bodies: KERNEL_NOT_OFFERED).  option KERNEL_MASS_AREA_VOLUME gives new
// real lists of the surface area (one value) and the volume (one value, 0
// for sheets); KERNEL_MASS_WITH_CENTRE also the centre of the volume of
// solids or of the area of sheets (three values).  *inertia is 0: the
// moments of inertia (KERNEL_MASS_WITH_INERTIA) are not offered, nor any
// other option.  accuracy lies in (0, 1]: 1 - accuracy (at least 1e-9) is
// the relative error BRepGProp's adaptive integration over the bodies'
// shapes is bounded by.  Outputs not asked for are 0.
void MASSPR(const int* n_entities, const int* entities, const int* option, const double* accuracy, int* area,
            int* volume, int* centre, int* inertia, int* ifail);
