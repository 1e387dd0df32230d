#pragma once
// Extents of the compound entities: dittos (an estimate of the placed
// detail), constraint curves and the members of details and groups.  Each
// operation widens the box it is given (minimum x, y, z, maximum x, y, z)
// and never resets it.

#include "gco/model/gco_block.h"

struct CST;

// Widens the box by the 3D curve of every edge that the FACE in slot `id`
// uses (a positive edge use): a CONIC, STRING or PCURVE as their extents
// give it; other curves add nothing.
void face_extents(GCO_block_struct* block, int id, double box[6]);
// face_extents of every face of every shell of the BREPSOL or OPENSOL in
// slot `id`, in faceid order.
void brep_extents(GCO_block_struct* block, int id, double box[6]);

// Widens the box by the EDGE in slot `id`: on a STRING curve by the
// positions of its two vertices; on a CONIC or PCURVE by nine points over
// the edge's range between its vertices (edge_param_range), or by the whole
// curve when that range cannot be found.  Other curves add nothing.
void edge_extents(GCO_block_struct* block, int id, double box[6]);
// Widens the box by every curve member (geom_ids) of the SKETCH in slot
// `id`: CONIC, STRING and PCURVE members by their extents (a pcurve by its
// control points), EDGE members by edge_extents; others are skipped.
void sketch_extents(GCO_block_struct* block, int id, double box[6]);

// Widens the box by the point of every point block.
void cst_extents(const CST* cst, double box[6]);

// For a DETAIL or GROUP slot, widens the box by every member that has a
// header and a non-negative he_id, skipping members marked INFINITE when
// skip_infinite is set: points, curves, psurfaces, composite curves,
// constraint curves, FCETSOL points and B-rep solids by their extents,
// dittos by ditto_extents, nested
// details and groups recursively (a group met again inside itself adds
// nothing more).  Other member types, and other slot types, add nothing.
void group_extents(GCO_block_struct* block, int id, int skip_infinite, double box[6]);

// For a DITTO slot with a record: the box of its detail (group_extents with
// the given filter) is placed by the ditto and the caller's box widened by
// the cube of half-width 0.35 times the placed box's diagonal about the
// placed centre.  A detail box that is empty on an axis or has no diagonal
// adds nothing.
void filtered_ditto_extents(GCO_block_struct* block, int id, int skip_infinite, double box[6]);
// filtered_ditto_extents with the filter off.
void ditto_extents(GCO_block_struct* block, int id, double box[6]);
