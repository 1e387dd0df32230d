#pragma once
// The structure dump of one GCO face for the progress file: its owner and
// base surface, the surface's collapsed sides and box, then domain by
// domain every (u, v) edge curve, the 3D edge with its curve and vertices,
// and the consistency checks between them.  A line that reports a suspect
// finding begins with "*".  Lines go through the info channel; the plane
// and sphere parameters (and the spike lines of the pcurve checks) are
// written straight into the file.  The dump decides nothing.

#include "gco/model/gco_block.h"

struct FACE;
struct PLANE;
struct CYLINDER;
using SPHERE = CYLINDER;

// Modes: 0 the structure and checks; 1 also the psurface, plane or sphere
// parameters and the structure of every PCURVE edge curve; 2 also the
// lists of 20 points on each (u, v) edge, the surface there and the 3D
// edge; 3 both; 4 at the end the face's surface check points.  The face is
// the slot's (id 0 or more) or `face` (id -1).  A tolerance of 0 is 0.0025
// in millimetre models, else 0.0001.  Returns the flush of the progress
// file (0 when it succeeds, -1 while no file is open).
int dump_gco_face_structure(GCO_block_struct* block, int id, FACE* face, int mode, double tolerance);

// The plane's coefficients and frame, straight into the progress file.
// Returns 0.
int print_plane_parameters(const PLANE* plane);
// The sphere's radius and frame (yvec = zvec x xvec, unit), straight into
// the progress file.  Returns 0.
int print_sphere_parameters(const SPHERE* sphere);

// The largest deviation found along one edge use of a face.
struct Edge_deviation {
  double distance = -1;          // the largest distance found
  double curve_point[3] = {0, 0, 0};  // on the 3D curve
  double fraction = 0;           // of the (u, v) curve's range, or of the 3D curve's
  double curve_param = 0;        // natural parameter on the 3D curve
  double surface_distance = 0;   // of the curve point from the surface
  double uv[2] = {0, 0};         // of the curve point put onto the surface
  double surface_point[3] = {0, 0, 0};
};

// The (u, v) curve of use `index` sampled (ten samples a span of the 3D
// curve's knots with four distinct knots or more, else 41 fixed fractions),
// mapped onto the surface and projected onto the edge's 3D curve (a conic
// or string as a pcurve; projection tolerance 0.01 x tolerance): the
// farthest projection, and its curve point put back onto the surface.  0;
// -1 when an evaluation, conversion or projection fails or the use has no
// 3D curve; -2 when the use's (u, v) curve is null.
int max_edge_deviation_from_surface_curve(GCO_block_struct* block, FACE* face, int index, double tolerance,
                                          Edge_deviation* out);
// The edge's 3D curve sampled at the same fractions and each point put
// onto the surface: the farthest, with its surface point.  0; -1 when an
// evaluation, conversion or inversion fails; -2 when the use's edge id is 0
// or negative.
int max_edge_deviation_from_surface(GCO_block_struct* block, FACE* face, int index, double tolerance,
                                    Edge_deviation* out);
