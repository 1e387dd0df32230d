#pragma once
// Curves and points of JT parts: each CONIC, STRING or PCURVE a JT wire of
// an exact NURBS curve in a part's B-rep (brep_wire, the default) or a line
// strip set of its polyline (no_brep_wire); points one point set per call.
//
// Eligible entities have an he_id above 0.  In a walk over the block only
// slots of usage 'n' are taken; over a detail's members the writers into an
// existing B-rep or part take only members of usage 'g', the part writers
// every member.

#include "gco/model/gco_block.h"
#include "platform/jt/jtk_shapes.h"
#include "platform/jt/jtk_topology.h"

// The line type, width style and custom width of the user attributes
// "LINE_TYPE" and "LINE_WIDTH" (code 44444, their first integers): solid,
// normal and 2.0 without them.
struct Jt_line_style {
  int line_type = 0, width_style = 0;
  float width = 2;
};
Jt_line_style get_line_style(GCO_block_struct* block, int id);

// One curve as a wire with its CAD id, curve type, colour and draw style;
// null for another type, an arc not longer than 0.001 mm (named) or a curve
// JT cannot take.  A circular arc's angles are put in order in its record.
JtkWire* WR_Wireframe_Brep_to_JT(GCO_block_struct* block, int id);
// One curve as a line strip set of its polyline at 0.001, or null.
JtkLineStripSet* write_line_strip(GCO_block_struct* block, int id);
// One point into the set: its position, or its gco id three times with
// create_point_as_ref_point.
void add_point_to_set(GCO_block_struct* block, int id, JtkPointSet* set);

// The walk's curves (a detail's members, or with detail -1 the block's
// first `count` slots) as wires of the B-rep, or line strips of the part;
// the number written.
int write_wires_to_brep(GCO_block_struct* block, int detail, int count, int* status, JtkBrep* brep);
int write_line_strips_to_part(GCO_block_struct* block, int detail, int count, int* status, JtkPart* part);
// A new part of the block's curves, or of the detail's member curves.
JtkPart* write_wireframe_part(GCO_block_struct* block, int count, const char* name, int* status);
JtkPart* write_detail_wireframe_part(GCO_block_struct* block, int detail, const char* name, int* status);
// The block's points, or the detail's member points, as one point set.
JtkPointSet* write_point_set(GCO_block_struct* block, int count, int* status);
JtkPointSet* write_detail_point_set(GCO_block_struct* block, int detail);
// A new part holding the detail's point set.
JtkPart* write_point_part(GCO_block_struct* block, int detail, const char* name, int* status);
