#pragma once
// Helpers of the face sorters of CATIA V4 volumes and skins: whether two
// curve entities are one curve, the placement of a vertex where its edges
// meet, and the orientation walk over the faces of one shell.
#include "gco/model/gco_block.h"

// 1 when the two slots hold the same curve, else 0.
int gco_curves_equal(GCO_block_struct& block, int id1, int id2);
// Moves the ends of the vertex's edge curves onto their mean point.
void place_vertex(GCO_block_struct& block, int vertex);
// Projects the vertex onto its edges' curves: -1 when the slot is not a
// VERTEX or a curve cannot be projected, else 0.
int fit_vertex_to_edges(GCO_block_struct& block, int vertex, double tolerance);
// Sets or checks the dirn of every face reached from the start face across
// shared edges: 0, or -1 on an inconsistency.
int check_face_sort_topology(int face_count, int start_face, GCO_block_struct& block, int highest_face);
