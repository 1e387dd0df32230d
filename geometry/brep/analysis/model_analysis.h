#pragma once
// The model analysis report: the "#AMSG" lines of a quality survey of every
// BREPSOL and OPENSOL of a block, written on the info channel from the
// rows that the link check and the viewer tolerance check leave on the
// solids' entities.
#include "gco/model/gco_block.h"

// The report over one solid (or, with a negative id, every slot of the
// block) at the analysis tolerance: first the edges of sphere-like faces
// split at their poles (the block may grow: callers read gco_data and
// num_ents again), then the units line, per solid its
// exceptions and summaries, the part summaries and the hooked ends of
// every PCURVE of the block.  A B-rep solid left without faces is deleted.
// Face, edge and vertex ids of a solid that name no record of the block
// are passed over with an error line.  Returns 0.
int write_model_analysis(GCO_block_struct* block, double tolerance, int solid);

// The preparation of the report: split_solid_degenerate_edges of every live
// BREPSOL and OPENSOL of the block; the sum of their results.
int prepare_analysis_data(GCO_block_struct* block);
// Splits the edges of the solid's faces on spheres and on surfaces of
// revolution of a conic generator at their poles, the block grown by six
// slots before each such face when it has fewer free.  -1 for a deleted
// slot, one that is no solid, or a block that cannot grow; else the sum of
// the faces' split results.
int split_solid_degenerate_edges(GCO_block_struct* block, int solid);

// The corner angle at the start of each edge use of the face (2 pi where
// none can be measured), into one double per use.  Returns 0.
int recompute_face_edge_angles(GCO_block_struct* block, int face, double tolerance,
                               double* angles);

// Lines "<prefix>x, y, z" of points along the face's edges, one edge, or a
// curve between two parameters: `count` points (1 to 20), fewer on a curve
// shorter than count - 1 tolerances.
void print_face_edge_points(GCO_block_struct* block, int face, int count, double tolerance,
                            const char* prefix);
void print_edge_points(GCO_block_struct* block, int edge, int direction, int count,
                       double tolerance, const char* prefix);
void print_curve_points(GCO_block_struct* block, int curve, const double range[2], int count,
                        double tolerance, const char* prefix);

// The uses of the face whose start vertex is not the end vertex of the
// use before them (connectivity), or whose edge is that of the use before
// them (adjacency).  Mode 1 writes report lines, 2 adds the
// EDGE_CONNECTIVITY_ERROR (6050) or EDGE_ADJACENCY (6060) rows, 3 both.
// 0 with the count, or -1 when the slot is no FACE.
int check_face_edge_connectivity(GCO_block_struct* block, int face, int mode, int* count);
int check_face_edge_adjacency(GCO_block_struct* block, int face, int mode, int* count);
