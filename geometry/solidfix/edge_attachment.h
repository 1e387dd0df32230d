#pragma once
// Edge curves attached to their vertices after a fix (a conic's angles, a
// string's end points, a pcurve's trim range and end poles moved onto the
// vertex points), and the refit of an edge with one face onto its single
// surface, first as an iso curve of that surface.
//
// Every entry takes the block, a copy of the edge's record and the whole
// array of vertex records (the edge's start_vertex and end_vertex index
// it); t is the edge fixes' tolerance, 95 percent of the fix tolerance.

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// Refits the curve of a one-face edge onto surface 1: the iso curve of
// replace_open_edge_by_iso_curve when that serves; otherwise the curve
// made a PCURVE (a CONIC or STRING converted, the old record freed), cut
// to its trim range, its end poles put on the vertex points and its poles
// moved onto the surface by the massage-point fit at t.  0, or non-zero
// (-1 for a curve of another type or a failed conversion or trim; else the
// fit's result).
int fit_open_edge_curve(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);

// Replaces the curve of a one-face edge by the iso curve of surface 1 when
// the edge's (u, v) image is a straight line along one parameter (ten
// times longer in it than in the other): the line of the mean constant
// value, its range the vertices' parameters on it in increasing order and
// reversed when the edge runs the other way.  A vertex farther than t from
// the line's end is first moved onto the surface and its other edge curve
// (only a vertex of exactly two edges).  0 with the curve replaced, else
// -1 (the edge keeps its curve; a vertex already moved stays moved).
int replace_open_edge_by_iso_curve(GCO_block_struct* block, double t, EDGE_CHECK_REC edge,
                                   VERTEX_CHECK_REC* vertices);

// The conic `curve`: its start angle takes the start vertex's angle when
// that grows the arc by less than 1 radian or shrinks it by less than 0.1
// radian, its end angle likewise the end vertex's.  Always 0.
int attach_conic_to_vertices(GCO_block_struct* block, int curve, EDGE_CHECK_REC edge,
                             VERTEX_CHECK_REC* vertices);
// The string `curve`: its first and last point become the start and end
// vertex points, or the end and start when the end vertex projects before
// the start vertex.  Always 0.
int attach_string_to_vertices(GCO_block_struct* block, int curve, EDGE_CHECK_REC edge,
                              VERTEX_CHECK_REC* vertices);
// The pcurve `curve`: trimmed to the vertices' parameters (on a closed
// curve the start brought back, or the end on, by one knot span when they
// come the wrong way round) with its first and last poles on the vertices.
// Nothing for an edge from a vertex to itself or when a vertex cannot be
// projected.  0, or -1 when the trim fails.
int attach_pcurve_to_vertices(GCO_block_struct* block, int curve, EDGE_CHECK_REC edge,
                              VERTEX_CHECK_REC* vertices);
