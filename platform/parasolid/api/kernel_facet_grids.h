#pragma once
// The facets of a body whose faces the kernel grids itself (used inside the
// layer only): every face on a plane, cylinder, cone, sphere or torus whose
// loops are whole circles about the surface's axis (ring edges, one fin a
// loop): the faces of the solid primitives and of turned parts.
//
//   surfaces of revolution  a grid of rows (circles about the axis, the
//            face's loops the end rows, a pole or apex a point) by columns
//            (one set of directions about the axis shared by every face
//            and edge of a run of faces joined by their circles, so that
//            the points of a common edge are the same), the steps from the
//            surface's curvature in closed form, then each row's cells
//            measured against the surface and the angle and the steps made
//            finer until they hold
//   planes   a disc fanned about its centre, a ring between two circles
//            zipped by angle, from the points of its edges
//
// Each triangle's points lie on the face, its deviation from the surface
// within the chord tolerance and the normals at its corners within the
// angle tolerance; each circle's chords within the chord tolerance of it
// and turning by at most the angle.

#include <vector>

#include "platform/parasolid/api/kernel_facets.h"

// 0 with the facets of every face of the body in the order of its faces
// (the backs of sheet faces left out), KERNEL_NOT_OFFERED when a face is
// not of the kind above, an edge's tolerance is above a twentieth of the
// chord, or a face would take over 2^24 triangles (nothing is made; the
// caller meshes the body otherwise).
int kernel_grid_facets(int body, double chord_tolerance, double angle_tolerance,
                       std::vector<Kernel_face_facets>* faces);
