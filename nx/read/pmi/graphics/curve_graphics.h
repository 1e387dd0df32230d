#pragma once
// Real NX curves (lines, arcs, conics, splines) read for drafting and PMI:
// as GCO curve entities in slots, as graphics of a dim2 in the plane of
// its first text, and a whole "pattern" dim2 from a set of coplanar
// curves.
//
// The plane of a dim2 is that of its first text: a point's x and y there
// are the point times the columns of the text's orient (the plane's axes).
// Lengths read from NX take the read's part scale (an inch part written in
// millimetres: 25.4).  Items made here are of role 0 (lines sub-type 0,
// arcs 1), visible, font 1, density 1, width -1, no symbols; their colour
// the curve's NX colour, 0 when NX gives none.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// The curve `tag` as a GCO curve entity in slots[*count] (the caller has
// room for it), with its NX tag as he_id and a model-space header on its
// NX layer (invisible when NX blanks it); *count grows by one.  0, or -1
// (nothing made) for a failed NX query or conversion.
int dr_ug_curve_to_gco(tag_t tag, HEntity_definition* slots, int* count);

// The conversion by NX type: 3 a line (STRING), 5 an arc (CONIC), 6 a
// conic (CONIC), 9 a spline (PCURVE); *gco_type its GCO type.  The
// conversion's result; -1 for another type ("Error - unsupported curve
// type %d\n").
int dr_ug_curve_by_type(tag_t tag, HEntity_definition* slot, int* gco_type);

// The curve as graphics of the dim2 by NX type (3 line, 5 arc, 9 spline;
// others add nothing, 0).  -1 when the dim2 has no text, else the
// operation's result.
int add_curve_to_dim2(DIMENSION2* dim2, tag_t tag, int nx_type, int nx_subtype);

// One line item; one arc item (its angles as NX gives them); a spline as
// one line or arc item when it is straight or an arc within 0.01 mm (10
// times that when nothing fits closer), each straight piece a line.  0, or
// -1 (nothing added) without a text, for a failed query or a spline that
// is neither.
int add_line_to_dim2(tag_t tag, DIMENSION2* dim2);
int add_arc_to_dim2(tag_t tag, DIMENSION2* dim2);
int add_spline_to_dim2(tag_t tag, DIMENSION2* dim2);

// count - 1 symbol lines (type 3) through the points (x, y as given), in
// the style of the dim2's first graphics item, else of its first
// sub-text, else colour 0.  0 (nothing for fewer than two points), -1
// without memory.
int add_polyline_to_dim2(DIMENSION2* dim2, const double points[][3], int count);

// A pattern dim2 (type 17; sub-type 99 when rendered or linked PMI is
// read) of the region from its curve slots when they lie in one plane:
// its placement text in that plane, each curve as graphics; put in
// block slot *slot_count (the block grown as needed) with the region's tag
// and layer; *dim2_out the record.  0 with nothing built when the curves
// define no plane (fewer than two, all samples in a line) or do not share
// one; else the status of the region's display query.  -1 without memory.
int dr_ug_curves_to_dim2(tag_t region_tag, const HEntity_definition* curve_slots, int count, DIMENSION2** dim2_out,
                         GCO_block_struct* block, int* slot_count);
