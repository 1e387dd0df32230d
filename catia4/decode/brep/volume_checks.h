#pragma once
// Checks of a CATIA V4 volume or skin after its topology sort: the closure
// of surfaces that CATIA split into several faces, the face orientations
// against the volume's record, the outward orientation of the first shell
// from its geometry, and the optional surface check of one face.

#include "gco/model/gco_block.h"

// Matches the seams of split closed surfaces of the listed faces; 0.
int check_closed_faces(int nfaces, const int* faces, GCO_block_struct& block, int ngco);

// The solid's shells against the volume's orientation record (the element
// data, `length` bytes of 16-bit big-endian words): 0 consistent (shells
// whose faces all disagree are reversed), -1 the shell count differs, -2 a
// shell's face count differs or the record is too short for the solid's
// faces, or the slot of the first face that disagrees with its shell's
// first face.
int check_face_orientations(GCO_block_struct& block, int ngco, int solid, const unsigned char* data, int length);

// Reverses the faces of the solid's first shell when, at the vertex of
// greatest x, they point inwards; 0, or -1 when an edge curve or a face
// surface cannot be evaluated.
int check_volume_orientation(GCO_block_struct& block, int ngco, int solid);

// The surface check of one face ("surf_check"): resolves the run's facet
// tolerance at the first call, facets the face at it and adds the
// FACET_POINT rows of its triangles' centres on the surface
// (compute_facet_surface_points); reports a face that cannot be facetted.
// Returns the distance check's result, 0 when no facets were made.
int check_face_facets(int model, GCO_block_struct& block, int ngco, int face);
