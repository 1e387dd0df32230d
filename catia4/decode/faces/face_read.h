#pragma once
// Reading of one CATIA V4 face element into GCO B-rep entities: the face's
// surface, its edges' curves, EDGE and VERTEX entities and the FACE in
// consecutive slots from ngco on; a face standing alone becomes an OPENSOL
// of one face after its single-edge loops are split and the gaps of its
// loops get edges.
#include <vector>

#include "gco/model/gco_block.h"

// Mass-property accumulator: area sum, weight sum (-1 empty), and the
// three sums of centre of gravity times area.
struct Face_mass_properties {
  double area = 0;
  double weight = -1;
  double moment[3] = {0, 0, 0};
};

// Reads face element `face` (data length lmat, layer) for the solid in slot
// `solid` from slot ngco on.  0; -5000 no memory; -4 no base surface; -7 an
// edge's information fails; -8 a reference is not an edge; -100 the face
// cannot be completed (its surface and curves stay as free-standing
// geometry); -1 an inconsistent twin edge; other negative results of the
// steps as they come; the twin walk's status.  ngco is the next free slot
// on every return.
int RD_face_CATIA(int model, int face, int lmat, int layer, int solid, std::vector<int>& gco_ids,
                  GCO_block_struct& block, int& ngco, Face_mass_properties& mprops);
// Reads a face that stands alone into an OPENSOL of one face in slot ngco
// (the face's entities after it).  RD_face_CATIA's result or that of a
// failed repair; after a failure the free-standing geometry is kept in the
// slots from the solid's slot on.
int read_single_face(int model, int face, int lmat, int layer, std::vector<int>& gco_ids, GCO_block_struct& block,
                     int& ngco);
// Empties a slot the face reader filled (an edge's (u, v) curve included).
void clear_face_slot(GCO_block_struct& block, int id);
// The repairs of a single face: 0 or -1.
int split_single_edge_loops(int face, GCO_block_struct& block, int& ngco);
int add_gap_edges(int face, GCO_block_struct& block, int& ngco);
