#pragma once
// One GCO FACE made ready for a CATIA V5 skin: its (u, v) edge curves
// remade where missing and split at a closed surface's seam, its side
// turned to agree with the CATIA V5 surface's normal, the surface created,
// and for every edge its 3D curve and its P-curve on that surface.
//
// What is made goes to the caller's created-geometry list (positions from
// 1) and the slots record it: the FACE slot's tg_id is its surface's
// position, an EDGE slot's tg_id its 3D curve's, and the edge's per-side
// P-curve positions (edge_pcurves.h) its P-curves'.  The block changes in
// place: the face may be reversed (dirn, directions, curves and the order
// of each loop), edges reversed (vertices and their uses in both faces),
// edge curves remade, a psurface's range widened.
#include <cstdio>

#include "catia5/write/geometry/surface_creation.h"
#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class catia5_write_args;
class CATIDescendants;
class CATIGSMFactory;
struct PCURVE;

// The face's surface, edge curves and P-curves.  `solid` is 1 from the
// closed B-rep writers, 0 from the face writer; it is handed to the
// projection as its skip flag.  The container, its descendants and the GSM
// factory are where the curve and surface writers' features would go.
// *status: 0 done; 1 a surface or edge failure (the other edges are still
// made); 4 a face that cannot be processed (no record, an outer loop of
// fewer than 2 uses) or a CAA error; else the last edge failure.
void process_face_CATIA5(std::FILE* progress, catia5_write_args& options, int solid, int face_id,
                         GCO_block_struct* block, CATGeoFactory_var& factory, CATISpecObject_var container,
                         CATIDescendants* descendants, CATIGSMFactory* gsm, Created_geometry_list* list,
                         int* status);

// Every face of the list has its (u, v) edge curves remade where missing
// and split at its closed surface's seam, before any face is processed: a
// seam cut also cuts the edge's use in the neighbouring face, whose
// P-curves would otherwise have been made for the uncut edge (or not at
// all for the new half).  Nothing under 2D edge curves ("edge curves" 2).
// process_face_CATIA5 then finds nothing more to cut.
void split_faces_at_seams_CATIA5(catia5_write_args& options, GCO_block_struct* block, const int* faces, int count);

// One edge use of the face: the edge's 3D curve (none under 2D edge
// curves) appended to the list, its position in the EDGE slot's tg_id,
// then its P-curve on the surface.  `edge_curve` is the face's (u, v)
// curve of the use and *direction the face's direction entry, which is
// negated with the edge whenever the edge is reversed to follow its
// curve.  *status: 1 not an edge or no 3D curve; 2 a CAA error making the
// curve; 4 a CAA error projecting; else the projection's.
void wr_edge_curve_CATIA5(std::FILE* progress, catia5_write_args& options, int solid, int face_id, int edge_id,
                          PCURVE* edge_curve, int* direction, CATSurface* surface, GCO_block_struct* block,
                          CATGeoFactory_var& factory, CATISpecObject_var container, CATIDescendants* descendants,
                          CATIGSMFactory* gsm, CATPCurve** pcurve, Created_geometry_list* list, int* status);

// The length of the edge's curve between its vertices (conics, strings,
// pcurves), in model units.  An edge whose vertices lie backwards on its
// curve is reversed first (in its first face, with a warning).  0, or -1.
int eval_edge_length(GCO_block_struct* block, int edge_id, double* length);
