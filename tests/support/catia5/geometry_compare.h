#pragma once
// The geometric comparison of the round trips: whether a written curve or
// plane and the one read back for it are the same geometry, whatever their
// parametrisation (an arc read back as a rational NURBS curve, a plane
// with another origin or other axes in it, a NURBS curve cut to its range
// or with knots taken out).
//
// Curves are sampled at 65 points over their range (a constraint-point
// curve at its points) and every sample of either must lie within the
// tolerance of the other; their ends must match, start to start and end
// to end (a closed curve may start anywhere on itself).  Each distance is
// found on the other curve by 1025 samples over its range and a search
// between the neighbours of the nearest, not by the projections the legs
// use.  Planes are compared through a grid of 7 x 7 points on each, of the
// size of the tolerance's reference size, and by the side their normals
// face.  A free surface or a face against the one-face open solid (or the
// face or surface) read for it: a grid of 7 x 7 points over the parameter
// box of each piece (a face's the box of its loops' parameter curves) must
// lie on the other's surface, and every corner of the written piece (of a
// face its vertices) must be a vertex of the read one; a free surface
// unbounded along its rulings (cylinder, cone) is written over a range of
// the writer's, which is not compared.
#include <string>

#include "gco/model/gco_block.h"

namespace cv5trip {

struct Shape_match {
  bool compared = false;  // both entities are shapes the comparison knows
  double gap = -1;        // the largest distance of a sample from the other shape
  // Empty when the shapes are the same within the tolerance; else what
  // differs: "start", "end", "reversed", "side", "range" or "apart".
  std::string difference;
  bool same() const { return compared && difference.empty(); }
};

// The kinds compared: CONIC, STRING (of one section), PCURVE and, on the
// written side, CST; PLANE with PLANE; the surfaces (PSURFACE, TCYLINDER,
// SREVOLUTION, RSURFACE, CYLINDER, CONE, SPHERE, TORUS) and FACE, with a
// surface, a FACE or an OPENSOL of one face.
bool shape_kind(int type);

// The two entities of their blocks, within `tolerance` (absolute, model
// units).  Not compared when either is of another kind, a curve beside a
// surface, a CST on the read side, or an open solid of more faces.
Shape_match compare_shapes(GCO_block_struct* written, int written_id, GCO_block_struct* read, int read_id,
                           double tolerance);

// The tolerance used for an entity of the written block: 1e-6 times the
// larger of 1 and its size (the diagonal of its samples' box; of a plane
// 1 + the distance of its origin).
double shape_tolerance(GCO_block_struct* block, int id);

}  // namespace cv5trip
