#pragma once
// NX points, lines, arcs, conics, splines, B-surfaces, planes, tracelines
// and datum planes read into GCO records.
//
// The single-record readers put the record into the slot's entity pointer
// and leave the header to the caller: 0, or -1 (the slot's entity then
// stays null).  Every length taken from NX is multiplied by the part scale
// of the read (nx_read_state.part_scale) except those of B-surfaces.
// Centres handed to make_gco_arc and make_gco_conic are absolute, as NX
// gives them; the record keeps them in the conic's own frame (its orient
// transposed times the centre), which its orient brings back to the model.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct CONIC;
struct PCURVE;
struct POINT;
struct STRING;

int make_gco_point(const double xyz[3], POINT** record);
int make_gco_line(const double start[3], const double end[3], STRING** record);
// A CONIC of form 'a': the centre, theta 0, hmajor the radius, hminor 0,
// the two angles, and orient the nine NX matrix values (rows X, Y, Z)
// transposed.
int make_gco_arc(double start_angle, double end_angle, const double centre[3], double radius,
                 const double matrix[9], CONIC** record);
// A CONIC of NX's conic data (form code 2 ellipse 'e', 3 parabola 'p', 4
// hyperbola 'h'; any other -1) and its matrix values: theta NX's rotation,
// hmajor and hminor the axis values (a parabola's hmajor 4 times NX's focal
// length, its hminor 0), the start and end parameters as the record's
// angles (a hyperbola's as atan(sinh t)), so that the record traces the
// points NX's conic does.
int make_gco_conic(const UF_CURVE_conic_t& conic, int form_code, const double matrix[9], CONIC** record);

int dr_ug_point(tag_t tag, HEntity_definition* slot);
int dr_ug_line(tag_t tag, HEntity_definition* slot);
int dr_ug_arc(tag_t tag, HEntity_definition* slot);
int dr_ug_conic(tag_t tag, HEntity_definition* slot);
int dr_ug_spline(tag_t tag, HEntity_definition* slot);
// The reader of an NX curve type (point, line, arc, conic, spline): its
// result, with the GCO kind and the reader's name for the log; -2 (kind
// and name untouched) for any other type.
int dr_ug_curve(int type, tag_t tag, HEntity_definition* slot, int* kind, const char** name);

// A PCURVE of NX's spline data: poles poles (x, y, z, w each) of the order,
// its poles + order knots and its start and end parameters.  0; -1 no
// memory for the poles, -2 the PCURVE refused, -3 the trim failed (the
// record then stays null).
int dr_ug_bcurve(int poles, int order, double start, double end, const double* knots, const double* pole_values,
                 PCURVE** record);

// A B-surface (type 43: PSURFACE, "bsurface") or plane (46: PLANE,
// "plane"); *gco_kind, *kind_name and *nx_type say which.  Any other type
// "Error - unsupported surface type %d\n" and -1.
int dr_ug_surface(tag_t tag, HEntity_definition* slot, int* gco_kind, const char** kind_name, int* nx_type);
int dr_ug_bsurface(tag_t tag, HEntity_definition* slot);
int dr_ug_plane(tag_t tag, HEntity_definition* slot);

// Whole entities (header, source id, COLOUR and TAG attributes) at
// block slot *num_ents, the block grown when full; *num_ents (and the
// block's num_ents) advance over what was made.
//
// A traceline's spline as a PCURVE with the TAG "TRACE_LINE_<tag>": 0, or
// -1 with no entity left behind.
int get_traceline_data(tag_t tag, GCO_block_struct* block, int* num_ents);
// A datum plane as a PLANE, with read_pmi alone (not read_gdt nor
// read_linked_pmi) and create_datum_plane_border its four border lines
// as STRINGs with the TAGs "LINE_DATUM<tag>_1" to "_4".  0, or -1 when the
// PLANE cannot be made.
int get_datum_plane_data(tag_t tag, GCO_block_struct* block, int* num_ents);
// The entries the read loop calls with the object's layer (not used).
int dr_ug_traceline(tag_t tag, int layer, GCO_block_struct* block, int* num_ents);
int dr_ug_datum_plane(tag_t tag, int layer, GCO_block_struct* block, int* num_ents);
