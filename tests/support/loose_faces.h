#pragma once
// Faces as the CATIA V4 face reader leaves them before the topology sort:
// every face has EDGEs of its own (one face each) on curve slots that
// neighbouring faces share, and a VERTEX of its own at each of its corners,
// listing the face's own edges there.  The shapes below are built from
// points, curves (slots made by the caller or the shape) and loops of
// (curve, sense) uses.

#include <array>
#include <map>
#include <vector>

#include "tests/support/block_builder.h"

struct Loose_curve {
  int slot;   // the curve's gco id
  int start;  // point index of its start
  int end;    // point index of its end
};
struct Loose_use {
  int curve;  // index into the curve list
  int sense;  // +1 along the curve, -1 against it
};
struct Loose_face {
  int surface;  // gco id of the face's surface
  int dirn;
  std::vector<std::vector<Loose_use>> loops;
  // (u, v) of the face's corners by point index: when given, every use gets
  // the straight (u, v) curve between its ends.
  std::map<int, std::array<double, 2>> uv = {};
};

struct Loose_ids {
  std::vector<int> faces;
  std::vector<int> curves;  // slot of each curve
  std::vector<int> edges;   // every face's edges, face after face
  std::vector<int> vertices;
};

// Appends the faces (usage 'g', owned by `solid`) with their edges and
// vertices; points give the vertex positions.
Loose_ids add_loose_faces(Test_block& block, int solid, const std::vector<std::vector<double>>& points,
                          const std::vector<Loose_curve>& curves, const std::vector<Loose_face>& faces);

// A cylinder of radius 1 about the z axis from z = 0 to z = 2, as two half
// faces on one CYLINDER surface (its normal points at the axis, so both
// are reversed by their dirn): the front half (angles 0 to pi) and the
// back half, whose seams at angles 0 and pi each lie on one line; with caps
// also the two end planes (the bottom one on a plane of normal +z, reversed
// too).  Every face normal (surface normal times dirn) points out;
// loops run counter-clockwise about the surface normal, so a shared edge
// runs in opposite senses in two faces of equal dirn.  Curves: 0 and 1
// the bottom arcs (front, back), 2 and 3 the top arcs, 4 the seam at angle
// 0, 5 the seam at pi.  The solid slot is left for the caller (0: none).
Loose_ids add_split_cylinder(Test_block& block, int solid, bool caps, double x_offset = 0.0);

// A cube of side `size` from `origin` as six loose plane faces on twelve
// lines, normals out.
Loose_ids add_loose_cube(Test_block& block, int solid, const double origin[3], double size);
