#pragma once
// The fixes that move a surface of revolution onto a neighbouring surface
// of revolution of one cluster (the constraint's partner), and the refit
// of the edges the two faces share.  The partner is only read.
//
// Each takes the block, the face's row (in the constraint records and the
// face list), the constraint records, this surface's gco id, the index of
// the constraint in the face's records, the face list, the edge and vertex
// tables and the check tolerance, and returns 0, or -1 (a partner that is
// no surface of revolution changes nothing).

#include "gco/model/gco_block.h"
#include "geometry/constraints/constraint_records.h"
#include "geometry/solidfix/fix_records.h"

// Type 1, identical surfaces: axis, angles and generator copied.
int fix_srev_type1(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance);
// Type 2, the same surface over another angle range: axis and generator
// copied, the range made adjacent to the partner's.
int fix_srev_type2(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance);
// Type 3, the same axis line and a related generator: the axis projected
// onto the partner's line, the generator onto the partner's.
int fix_srev_type3(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance);
// Type 14, the same axis line and meridian profile at another angle: the
// axis as type 3, the generator the partner's profile turned into this
// surface's half-plane.
int fix_srev_type14(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance);
// A further type 1, 2 or 3 partner after another fix moved the surface:
// the shared edges refitted only.
int fix_srev_echo_type3(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                        double check_tolerance);

// The new angle range (*start, *end) of a type 2 surface beside the
// partner's range: a full turn together, or the ranges meeting at one end
// (within 1e-4), keep their width; otherwise the range stays.
void adjacent_angle_range(double* start, double* end, double partner_start, double partner_end);

// Type 4, parallel axes: this axis dropped onto the partner's axis line;
// on a shared parallel circle (iso_type 1) the generator moved so that its
// point on the circle is the partner's, on an edge that is no iso line
// (iso_type 0) a straight generator laid onto the partner's cone or
// cylinder; a shared meridian (iso_type 2) goes to fix_srev_type4v.  Then
// the shared edges are refitted.
int fix_srev_type4(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                   double check_tolerance);
// Two straight generators touching along one meridian: this axis turned
// parallel to the partner's about its midpoint, the generator's radius
// made the partner's inside or outside as the side test of the shared
// edge's start vertex shows, the one shared edge refitted.
int fix_srev_type4v(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                    double check_tolerance);
// A further type 4 partner: the shared edges refitted only (parallel
// circles and meridians by their iso type).
int fix_srev_echo_type4(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                        double check_tolerance);
