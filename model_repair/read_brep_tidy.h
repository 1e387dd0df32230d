#pragma once
// Tidying of the B-rep entities a kernel body reader has just made in a GCO
// block, and the face and edge measures it takes of them: too small edges
// removed with their vertices merged, a face's surface widened to the
// (u, v) box of its edge curves, a sphere's frame turned away from a face
// that touches one of its poles, the point set of one face, the
// polylines of edge curves and the angle between the two faces at an
// edge.  Nothing here calls a kernel.
//
// A deleted slot keeps its header with entity type 0 and its he_id negated.
#include <vector>

#include "gco/model/gco_block.h"

struct CYLINDER;
using SPHERE = CYLINDER;
struct STRING;
struct ogl_fsurf;

// The edges of slots first .. used - 1 that are too small
// (remove_small_edges at 1e-4), then the closed-surface faces of the solid
// split (split_closed_face_surfaces); *used becomes the block's new count.
// The result of the split.
int finish_read_brep(GCO_block_struct* block, int solid, int first, int* used);

// Every EDGE of slots first .. used - 1 whose curve's mid point M lies so
// near both its vertices V0, V1 that |M - V0|^2 + |M - V1|^2 < tol^2 / 2,
// unless one of its faces has fewer than five edge uses in all: "Edge %d %d
// too small\n" (edge, curve) on the error channel; its (last) use leaves
// each face's lists (the use's (u, v) curve freed), V1 is merged into V0
// (edge lists joined, the edges of V1 renamed, V1 deleted) or, for a
// closed edge, the edge leaves its vertex's list; the edge is deleted, its
// curve stays.  0, or -1 after "Error in mid point evaluation of curve
// %d\n" (the edges removed before stay removed).
int remove_small_edges(GCO_block_struct* block, int first, int used, double tol);

// Widens the face's surface in each open direction where the box of its
// edge curves' poles passes the surface's box by more than 2e-5 of its
// width: psurfaces, tabulated cylinders, surfaces of revolution and
// planes (cylinders and cones are left as they are in u).  0; -1 when the
// closure cannot be had, a widening fails ("Error in surface extension for
// extrapolated surface trim\n" or "... extrapolated surface\n") or the
// surface type has no widening (the same line and "Unsupported surface
// type\n").
int extend_face_surface_to_curves(GCO_block_struct* block, int face);

// For a face on a sphere (a SPHERE, or a psurface that is one): when the
// face spans at most 0.9 of both parameter ranges and comes within 0.05 of
// the latitude range of one pole, the sphere's frame is turned so that the
// pole moves 0.05 of the latitude range away from the face's middle
// longitude.  A face without (u, v) curves has them made for the question
// and freed again.  Always 0.
int realign_sphere_face(GCO_block_struct* block, int face);

// A psurface closed in v whose u sides both collapse, recognised as a
// sphere at 1 micrometre: its poles turned about the sphere's centre as
// rotate_sphere_frame turns the sphere's frame.  Anything else is left.
void realign_sphere_psurface(GCO_block_struct* block, int surface, double cos_a, double sin_a,
                             double latitude_range);

// The frame (X the reference direction, Z the axis, Y = Z x X) turned by
// t = 0.05 latitude_range towards D = cos_a X + sin_a Y: X becomes
// D cos t - Z sin t and Z becomes Z cos t + D sin t.
void rotate_sphere_frame(SPHERE* sphere, double cos_a, double sin_a, double latitude_range);

// The point set of FACE `face` (points with their (u, v)) into `out`,
// which starts empty: a one-face copy in a private block, its surface
// blocks facetted one by one and appended.  A block that fails is
// reported ("Error in creation of OGL facetted definition of face %d"
// " surface block %d\n") and skipped; when an append fails both sets are
// emptied.  0, or -1 when the slot is no FACE or the copy cannot be
// prepared.
int ogl_facet_face(GCO_block_struct* block, int face, ogl_fsurf* out);

// The polyline of a curve record of the given type (three doubles per
// point): arcs and ellipses, hyperbolas and parabolas, strings (at the
// longest step) and pcurves, within the chord tolerance, largest angle and
// longest step.  0, or -1 for another type or conic form or a failure.
int discretise_curve(const void* curve, int type, double chord, double angle, double step,
                     std::vector<double>& points);

// The points of the string (its sections one after the other) with every
// segment longer than `step` cut into ceil(length / step) equal parts.  A
// step that is not positive cuts nothing.  0, or -1 for a string without
// points.
int discretise_string(const STRING& string, double step, std::vector<double>& points);

// The angle (0 to pi) between the surface normals of the edge's two faces
// at the point (each surface inverted at 0.001 mm in model units).  0, or
// -1 with *angle 0 for an edge without two faces or a failed inversion.
int edge_face_angle(GCO_block_struct* block, int edge, const double point[3], double* angle);
