#pragma once
// Extents boxes of the entities of a GCO block: an axis-aligned box around
// the entities of one realm (the model, one drawing or one view), gathered
// entity by entity.  Most types add cheap bounding points (control points,
// sampled arcs, text anchors); the conic adds its exact extremes.
//
// A box is six doubles: minimum x, y, z, then maximum x, y, z.  The per-type
// operations only widen the box they are given.

#include "gco/model/gco_block.h"

struct CONIC;
struct DIMENSION;
struct DIMENSION2;
struct FCETSOL;
struct FCETSOL2;
struct PCURVE;
struct POINT;
struct PLANE;
struct PSURFACE;
struct STRING;
struct X_HATCH;
struct Gco_char_block;
struct Gco_dim_graphics;

// The int attribute INFINITE: an entity that reaches without end.
constexpr int INFINITE_ATTRIBUTE_CODE = 30318;

// Sets the box to minimum 100000 and maximum -100000 on every axis and
// widens it by each slot from `first` up to, not including, `end` that
// counts: a slot with a header, a non-negative he_id and a usage other than
// 'g', of the requested realm ('m', 'd', 'v'), not marked INFINITE when
// skip_infinite is set, and of the requested realm id unless the realm is
// 'm'.  A box that nothing widened becomes (-1, -1, -1) to (1, 1, 1).
void gco_entity_extents(GCO_block_struct* block, int first, int end, char realm, int realm_id,
                        int skip_infinite, double box[6]);
// gco_entity_extents over slots 0 to count - 1, INFINITE entities counted.
void gco_block_extents(GCO_block_struct* block, int count, char realm, int realm_id,
                       double box[6]);

// Widens the box by one slot by its entity type (the table of
// gco_entity_extents); types without a rule add nothing.
void entity_extents(GCO_block_struct* block, int id, int skip_infinite, double box[6]);

// Widen the box by one point.
void add_to_extents(double x, double y, double z, double box[6]);
void add_point_to_extents(const double point[3], double box[6]);
// Merges a second box into the first (each minimum and maximum over both).
void merge_extents(double box[6], const double other[6]);

// Per record, each widening the box; a missing record adds nothing.
void point_extents(const POINT* point, double box[6]);
// An arc or ellipse adds its start and end and the points where a model
// coordinate is extreme inside its range; a hyperbola or parabola nine
// points spread over its range; any other form nothing.
void conic_extents(const CONIC* conic, double box[6]);
void string_extents(const STRING* string, double box[6]);
// Every pole, origin added.
void pcurve_extents(const PCURVE* curve, double box[6]);
void psurface_extents(const PSURFACE* surface, double box[6]);
// The plane's org.
void plane_extents(const PLANE* plane, double box[6]);
// Every entry of the point array; with the CGR flag 1 only the first half,
// the positions (the second half of a CGR solid's array holds normals).
void fsol_extents(const FCETSOL* solid, double box[6], int cgr_flag = -1);
void fsol_extents(const FCETSOL2* solid, double box[6]);
// A TEXT's origin.
void text_extents(const Gco_char_block* text, double box[6]);
// The annotations, all points at z = 0: a DIMENSION's text origins, its
// visible lines and its visible arcs (21 points each); a DIMENSION2's text
// origins, the rectangles of the sub-texts that have an origin, its visible
// line and arc graphics and its visible terminator symbols; an X_HATCH's
// visible line and arc graphics and its hatch lines.
void dimension_extents(const DIMENSION* dimension, double box[6]);
void dimension2_extents(const DIMENSION2* dimension, double box[6]);
// The box a DIMENSION2 slot's texts, visible symbols and visible graphics
// occupy, as the JT and 3D PDF writers measure it: unless the entity is
// rendered (sub_type 99), each absolute sub-text adds two corners of its
// rectangle (its character count times its width along the text's base
// angle, its height across it) placed by the text's justification and
// vertical justification ('l', 'c', 'r' by 'b', 'm', 't'; any other letter
// both corners at the anchor), at the text's origin z; each visible
// terminator symbol adds its position at the first text's origin z.  Each
// visible line adds its ends and each visible arc 21 points, taken by the
// first text's orientation at its origin z (the identity and z 0 without
// a text).
void compute_pmi_text_box(const HEntity_definition* slot, double box[6]);
void xhatch_extents(const X_HATCH* hatch, double box[6]);
// One graphics item: nothing unless visible ('y'); a line its two ends, an
// arc 21 points from start to end; other forms nothing.
void graphics_extents(const Gco_dim_graphics* item, double box[6]);
// The curve in slot `id` when it is a CONIC, STRING or PCURVE.
void curve_extents(GCO_block_struct* block, int id, double box[6]);
// The boxes of the CONIC, STRING and PCURVE members of a COMP_CRV.
void comp_crv_extents(GCO_block_struct* block, int id, double box[6]);
