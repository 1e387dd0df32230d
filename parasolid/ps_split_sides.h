#pragma once
// The sides of a splitting surface that the pieces of a solid split by it
// lie on, decided on the GCO surface itself: by the vertices of the
// pieces' edges that leave the surface, else by points along an edge on
// it, else by the centre of the piece's box.  Points of the kernel are
// scaled back to model units (the run's kernel scale) before they are
// projected.

#include <vector>

#include "gco/model/gco_block.h"

// The GCO surface a split uses and its parameter box (widened by 1e-5 of
// its size on each side; a plane's is +-10000).
struct Split_surface {
  GCO_block_struct* block = nullptr;
  int id = -1;
  double box[4] = {0, 0, 0, 0};  // umin, vmin, umax, vmax
  // -1 when the splitting entity is a face (or an open solid whose first
  // face) running against its surface: its sides are those of the face's
  // normal.
  int sense = 1;
};

// The surface of the splitting entity: a surface itself, or the surface of
// the first face of a face or open solid; a psurface is used as a copy
// with its knots reduced (below) in the sorting.  false when there is none.
bool split_surface_of(GCO_block_struct* block, int gco_id, Split_surface* surface);

// The side of the surface an edge lying on it bends to: the signed
// distance, along the surface's normal, of the first point along the edge
// farther than 1e-7 from the surface.  0 with *side, or -1 when no point
// decides.
int split_edge_side(const Split_surface& surface, int edge, double* side);

// The side of the centre of the body's box: 0 with its signed distance,
// or -1 (after "Error %d in box calcs for surface split result\n" when
// the box cannot be had).
int split_body_side(const Split_surface& surface, int body, double* side);

// On a psurface of form 'n' (a copy of the splitting surface): every
// interior knot whose multiplicity equals the degree (above 1) in either
// direction loses one multiplicity, with the pole row or column through
// which the surface passes there.  The number of knots taken.
struct PSURFACE;
int reduce_split_surface_knots(PSURFACE* surface);

// The pieces of a split sorted by their side of the surface of the
// splitting entity `gco_id`: operation 4 keeps those on the side its
// normal (a face's normal, for a face or an open solid) points to, 5 the
// others; a piece of no side is discarded.  Of two
// pieces of which one has a side, the other takes the other side; when
// nothing is kept and all but one piece are discarded, that one is kept.
// 0, or -1 after "Error in split - body edges not available\n" or "Error
// in split - required body not identified\n".
int classify_split_bodies(int operation, const std::vector<int>& pieces, GCO_block_struct* block, int gco_id,
                          std::vector<int>& kept, std::vector<int>& discarded);
