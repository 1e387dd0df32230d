#pragma once
// Fix-ups of the faces a CATIA V5 leg reads or writes: the (u, v) edge
// curves of each loop made to meet exactly, a face with collapsed surface
// sides handed to the side repair of its direction, the faces of a solid on
// closed surfaces split into faces with single vertex loops, and the angle
// tolerance of a body or composite curve kept as an attribute.

#include "gco/model/gco_block.h"

// The ends of consecutive (u, v) curves of each loop of the face brought
// together where they differ by less than 0.01 in u (or v): to the u of
// the one that is a constant-u line when only one of the two is, else to
// the crossing of their end tangents (within a fifth of the current
// curve's first segment), else to their mean, taken onto the surface's
// umin or umax where one of the values lies next to it.  Always 0.
int snap_face_curve_ends(GCO_block_struct* block, int face);

// A face whose surface has collapsed sides at `tol` goes to the side repair
// of u (process_surface_domain_u) when its u sides collapse, else of v
// (process_surface_domain_v).  0 when nothing collapses or the closure
// cannot be asked, else the repair's result.
int fix_face_degenerate_edges(GCO_block_struct* block, int face, double tol);

// The faces of the BREPSOL or OPENSOL in slot `solid` on surfaces closed in
// u or v: their double edges and empty loops repaired
// (repair_solid_topology), then every face split into faces with single
// vertex loops (process_face_vertex_loops; a face of no loop, a whole
// sphere or torus, is left as it is), the new faces joined to their
// shells and every face, edge vertex and surface linked to the solid (the
// edges' curves get usage 'g' unless `keep_curve_usage`).  A face whose
// split fails is invalidated with the faces it made (he_id -1, "\nError -
// processing gco face %d (he_id = %d) - invalidating face\n") and the walk
// stops there; the faces made before are still joined.  A face without
// loops on a surface closed all round (a whole sphere or torus) is complete
// and left as it is.  Switched off by
// VXC_VALIDATE "OFF" (exactly): 0.  0; -1 for a slot that is no solid, a
// solid without faces, a block that cannot grow or a failed surface-check
// copy; else the failing face's result.
int split_closed_face_surfaces(GCO_block_struct* block, int solid, int keep_curve_usage);

// The angle tolerance (ANGLE_TOLERANCE, code 270705) or dormant angle
// tolerance (DORMANT_ANGLE_TOLERANCE, code 131106) of a BREPSOL, OPENSOL or
// COMP_CRV: an existing item of the code gets the value, else one item
// (class 'k', one real) is added.  Other slots are left alone.
void set_angle_tolerance(HEntity_definition* slots, int id, double value);
void set_dormant_angle_tolerance(HEntity_definition* slots, int id, double value);

// The angle tolerance found first among the slot's rows: 1 for
// ANGLE_TOLERANCE, 2 for DORMANT_ANGLE_TOLERANCE with its first value in
// *value; 0 when the slot has neither (*value untouched).
int get_angle_tolerance(HEntity_definition* slots, int id, double* value);

// The distance between two points in *distance.
void util_distance_3d(const double a[3], const double b[3], double* distance);
