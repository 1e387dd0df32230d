#pragma once
// The FACE of a CATIA V4 face element with its loops, the EDGE records of
// its edges and one VERTEX per edge, built from the edges read for it.
#include <vector>

#include "gco/model/gco_block.h"

struct FACE;
struct PCURVE;

// Builds the face in slot ngco and its vertices in the slots after it from
// the loop counts of the face element (outer loop first) and the slots of
// its edges in reading order (EDGE headers over (u, v) PCURVE records with
// their surface and curve ids).  0 with ngco past the vertices; -1 with
// ngco unchanged, the face discarded and the edges' gco_ids entries reset.
int assemble_face_record(const std::vector<int>& loop_counts, int& ngco, int face_layer, int solid,
                         const std::vector<int>& edges, GCO_block_struct& block, std::vector<int>& gco_ids);
// Orders and orients every loop of the face under construction (arrays of
// `capacity` uses): 0 or -1.
int orient_face_loops(FACE* face, int capacity, GCO_block_struct& block);
// Puts an EDGE record (its curve, the one face, no vertices yet) into the
// slot of every use with an edge; the (u, v) curves stay with the face.
int create_face_edges(FACE* face, int face_slot, GCO_block_struct& block);
// Trapezoid sum of a (u, v) curve: minus twice the signed area, so a
// counter-clockwise loop gives a negative value.  0 or -1.
int uv_curve_area(PCURVE* curve, double* area);
// Reverses a (u, v) curve in place: poles, mirrored knots, trim range.
void reverse_uv_curve(PCURVE* curve);
// 0 when the model-space curve closes on itself, -1 otherwise.
int check_single_loop_curve(GCO_block_struct& block, int curve);
