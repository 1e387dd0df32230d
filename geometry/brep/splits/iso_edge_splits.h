#pragma once
// Cutting every (u, v) edge curve of a face where it crosses one iso line
// of the face's surface (type 1: u = x, type 2: v = x), with the edge, its
// 3D curve and the neighbouring face's use cut at the same point, so that
// afterwards every piece ends on the line or keeps to one side of it.

#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;

// Every edge use of the face, domain after domain: poles within 4w of the
// line snapped onto it, the crossings found on the curve's Bezier segments
// (joints on the line, touches, stretches along the line), trimmed and
// filtered, and the use split at them.  New entities take the slots from
// the block's num_ents on (the block grows as needed; three per edge
// split: the edge, the vertex, the 3D curve's second piece).  0, or -1
// when an edge split fails (that use's changes are put back; the splits of
// earlier uses stay).
int split_face_edges_at_iso(GCO_block_struct* block, int face, int type, double x, double w);

// Sorts the split parameters ascending and takes out those within 5e-6 of
// the range [a, b] from an end, making the curve end on the line there
// instead (trimmed to the parameter when it lies inside the range; its end
// pole and that of the previous (start) or next (end) curve of the loop set
// onto the line), and those within the same distance of the one before.
// *curve may be replaced by its trimmed copy.
void trim_iso_split_params(std::vector<double>& params, double a, double b, int type, double x, PCURVE** curve,
                           PCURVE* previous, PCURVE* next);

// For a use with an edge and two or more parameters: between consecutive
// parameters where the curve runs along the line (its surface points there
// no farther from the line's surface points than from the edge's 3D curve),
// the first is dropped unless the stretch runs in the sense that the side
// of the curve's start (beyond tol) asks for.  0, or -1 when an evaluation
// fails.
int filter_iso_split_params(GCO_block_struct* block, int face, int use, int type, double x, double tol,
                            std::vector<double>& params);

// Cuts use `use` of domain `domain` of the face at the ascending parameters
// of its (u, v) curve, from the last down: the split point on the line, the
// vertex at its surface point (moved along the line onto the edge's curve
// where that brings it nearer), the edge's 3D curve, the edge and the
// partner use cut there, three new slots each; a split that falls on an end
// of the edge joins the loop there instead, and in the degenerate-surface
// split mode a piece at the end of the 3D curve that collapses becomes a
// use without edge.  *added receives the number of uses inserted.  0, or
// -1 after its error line, the face, the partner face, the edge, its curve
// and vertices and the block's count put back as they were.
int split_edge_use_at_params(GCO_block_struct* block, int face, const std::vector<double>& params, int domain,
                             int use, int type, double x, int* added);
