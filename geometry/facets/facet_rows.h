#pragma once
// The facetting data of a solid kept on its entities as attribute rows
// (class 'u'), so that the face facetting can read back what the
// preparation computed once:
//
//   11101 "BREP_SOL_OGL_DATA_HEADER"   solid 'i' 2   face count, edge count
//   11102 "BREP_SOL_OGL_EDGE_LIST"     solid 'i' E   edge ids, ascending
//   11011 "BREP_FACE_OGL_NEDGES_LIST"  face  'i' b   uses per loop
//   11012 "BREP_FACE_OGL_EDGE_LIST"    face  'i' 2 x uses  the edge list
//   11021 "BREP_EDGE_OGL_DATA"         edge  'i' 6   point counts, places
//                                                    and face rows
//   11022 "BREP_FACE_OGL_EDGE_CURVE_T" edge  'd' n   curve parameters
//   11023 "BREP_FACE_OGL_EDGE_UV"      edge  'd' 4n  (u, v) on both faces
//   11024 "BREP_FACE_OGL_EDGE_TPT"     edge  'd' 10  end data
//   11025 "BREP_FACE_OGL_EDGE_IPTS"    edge  'i' n   point ids
//
// Storing replaces a row of the same code.  Every failure gives -1 without
// a message; a store that stops half-way leaves the rows written so far.

#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_edge;

constexpr int OGL_SOLID_HEADER_ROW = 11101;
constexpr int OGL_SOLID_EDGES_ROW = 11102;
constexpr int OGL_FACE_NEDGES_ROW = 11011;
constexpr int OGL_FACE_EDGES_ROW = 11012;
constexpr int OGL_EDGE_DATA_ROW = 11021;
constexpr int OGL_EDGE_PARAMS_ROW = 11022;
constexpr int OGL_EDGE_UV_ROW = 11023;
constexpr int OGL_EDGE_ENDS_ROW = 11024;
constexpr int OGL_EDGE_POINTS_ROW = 11025;

// Rows 11101 and 11102 on the solid.  0 or -1.
int store_solid_ogl_attributes(GCO_block_struct* block, int solid, int nfaces, int nedges,
                               const int* edge_ids);
// Rows 11011 and 11012 on each face, in face-list order.  0 or -1.
int store_face_ogl_attributes(GCO_block_struct* block, const int* face_ids, const face_fsurf* faces,
                              int nfaces);
// Rows 11021 to 11025 on each edge.  0 or -1.
int store_edge_ogl_attributes(GCO_block_struct* block, const int* edge_ids, const ogl_edge* edges,
                              int nedges);

// The face and edge counts and a new list of the edge ids (gco_malloc; the
// caller frees it) from the solid's rows.  -1 when a row is missing or not
// of its length (nothing is allocated then).
int load_solid_ogl_attributes(GCO_block_struct* block, int solid, int* nfaces, int* nedges,
                              int** edge_ids);
// Each edge record from its EDGE (curve, vertex ids, face ids, -1 for a
// missing second face) and its rows, the arrays new.  -1 when a row is
// missing, of another length than its point count asks for, or an
// allocation fails (the arrays read so far stay in the records).
int load_edge_ogl_attributes(GCO_block_struct* block, int nedges, const int* edge_ids,
                             ogl_edge* edges);
