#pragma once
// The P-curve of one edge on one face being written: the edge's curve in
// the parameters of the face's CATIA V5 surface, projected from its 3D
// curve (the face's own (u, v) curve as a P-NURBS on planes and psurfaces
// when that fails or is not asked for), recorded against the edge and
// checked for running against it.
//
// The write leg keeps, per side of an EDGE (its first and second face),
// the 1-based position of that side's P-curve in the list of objects made
// for the face or body (-1: still to be made; 0 or below: nothing to
// make), and two further per-side values of its own.  They live in the
// record's four spare ints (saved as zeros in .gco files): the accessors
// below name them.
#include <cstdio>

#include "catia5/write/geometry/surface_creation.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "platform/caa/geometry/caa_geometry.h"

class catia5_write_args;
struct PCURVE;

// The two per-side P-curve positions and the two further per-side values.
inline int* pcurve_ref(EDGE* edge) { return edge->reserved; }
inline int* aux_ref(EDGE* edge) { return edge->reserved + 2; }

// The side of the edge a face's use of it (its flat index among the
// face's uses) stands for: the side naming the face, and for an edge the
// face uses twice (a closed surface's seam) side 0 for its first use and
// 1 for its second, as its P-curves are made in that order; -1 for an
// edge not of the face.
int edge_use_side(int face_id, const FACE* face, const EDGE* edge, int flat);

// The edge's P-curve on the face's surface.  Nothing is done unless a 3D
// curve is given or the "edge curves" option is 2.  The side of the face
// on the edge must still be -1 (a seam's second use takes the other side
// after a warning); the P-curve made is appended to the list and its
// position goes to that side.  The second use of a seam, whose curve
// projects onto the first use's P-curve, takes a copy of it one period
// across the seam instead, on the side the loop reaches from the first
// use through the uses between them (with a collapsed side between them,
// the side a loop running anticlockwise about the surface's normal takes).  The 3D curve is projected (unless "project"
// or 2D edge curves say otherwise; "pmax_distance" and "laydown" passed
// on); on planes and psurfaces the face's (u, v) curve is the P-curve
// when no projection came (and, with skip 0, the face's first use of the
// edge gets the direction 1, the sense of that curve); *reverse becomes
// -1 when the P-curve runs against the edge.  *status: 1 an edge of more
// than two faces, 2 an edge not of the face, 5 no P-curve (with the error
// line); left alone otherwise.
void wr_edge_pcurves_CATIA5(std::FILE* progress, catia5_write_args& options, int skip, int face_id, int edge_id,
                            int* reverse, PCURVE* curve_2d, CATSurface* surface, CATCurve* curve_3d,
                            GCO_block_struct* block, CATGeoFactory_var& factory, CATPCurve** pcurve,
                            Created_geometry_list* list, int* status);

// A GCO (u, v) PCURVE (u in x, v in y, weights in w, plus its origin) as a
// P-NURBS of the surface; on a plane the poles are lengths and take the
// unit scale.  Null ("Error: Creating PNurb\n") when the factory refuses
// it, or when its knots cannot be built (*status the knot status).
CATPNurbs* wr_pnurbs_CATIA5(std::FILE* progress, catia5_write_args& options, CATSurface* surface,
                            const PCURVE* curve, CATGeoFactory_var& factory, int* status);
// The P-NURBS dump on the info channel: the NURBS curve dump's lines with
// each control point as u, v and its weight.
void print_pnurbs_CATIA5(std::FILE* progress, CATPNurbs* curve);
