#pragma once
// A face on a surface closed in u, v or both, whose edge curves are cut at
// the seam and middle lines of its box: each curve sorted into its cell,
// the joints of each loop linked directly or placed on a cell line, and the
// face rebuilt as one face per cell region when a loop meets a line.  The
// box is (umin, vmin, umid, vmid, umax, vmax); cells and sides are those of
// the side walks (split_side_walks.h), the cell of a curve being cu + 2 cv
// - 2 with cu and cv its halves (1 low, 2 high; 1 in a direction that is
// not closed).

#include <vector>

#include "gco/model/gco_block.h"

struct Cell_pieces;
struct PCURVE;

// The half (1 or 2) of the box in direction 1 (u) or 2 (v) in which the
// curve lies; a curve lying along the seam is moved by a period onto the
// image whose cell lies on its left.
int classify_edge_curve_cell(PCURVE* curve, const double box[6], int direction);

// Whether the (u, v) point lies on a u line (when closed in u) or a v line
// (when closed in v), within 1e-5 of the direction's span: the line
// positions 0, 2, 4 (umin, umid, umax) and 1, 3, 5 (vmin, vmid, vmax), or
// -1.
bool point_on_cell_line(const double box[6], int closed_u, int closed_v, const double point[2], int* u_line,
                        int* v_line);

// The side and position on it of a curve end (end 1 a start, 2 an end) of
// the cell at the point; a grid corner's side follows the cell's boundary.
// 0, or -1 when the point lies on no cell line.
int boundary_side_of_point(const double box[6], int closed_u, int closed_v, const double point[2], int cell, int end,
                           int* side, double* param);

// Whether the boundary turns right (clockwise) from the previous curve into
// the next.
bool is_right_turn_at_joint(const PCURVE* previous, const PCURVE* next);

// Rebuilds the face from the sorted piece table as one face per cell
// region (closure code 1 u, 2 v, 3 both): the first made keeps the face's
// id, the others go to new_faces in the order made.  The faces of cells
// that no piece reaches, the holes, the removal of tiny free side edges,
// the move of psurface curves into their cell surface's parameters and the
// merge of close loop vertices follow.  0 or -1 (faces made stay).
int create_split_faces(GCO_block_struct* block, int face, int* lowest, int* next_free, Cell_pieces& pieces,
                       int closure, const double box[6], std::vector<int>& new_faces);

// Sorts the face's edge curves into cells and, when a loop meets a cell
// line or the first domain is empty, rebuilds the face by cells
// (create_split_faces).  0 (new_faces empty when nothing was split), -1
// after "Error in sort of split seam face edges\n", or the result of the
// rebuild.
int sort_split_seam_face_edges(GCO_block_struct* block, int face, int* lowest, int* next_free, int closed_u,
                               int closed_v, const double box[6], std::vector<int>& new_faces);
