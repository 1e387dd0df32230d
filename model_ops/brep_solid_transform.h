#pragma once
// A B-rep solid moved as a whole: the geometry it is built from, each
// entity once however many faces or edges share it, and its faces turned
// so that they keep facing out of the material after a mirror.

#include "gco/model/gco_block.h"
#include "model_ops/transform.h"

// Moves the surfaces, curves and vertices of the BREPSOL or OPENSOL in slot
// `solid` (collect_solid_entity_ids: each once) by `transform`, each by the
// operation of its type: CONIC, STRING, PCURVE, PSURFACE, TCYLINDER,
// SREVOLUTION, RSURFACE, PLANE, VERTEX, CYLINDER, SPHERE, CONE, TORUS.  An
// entity of any other type is left alone with "Error - transform brep
// solid - unsupported entity\n" and "Entity type %d - gco id %d\n" on the
// error channel, and the result is -1 (the others are still moved).  When
// every entity moved, the faces follow (turn_brep_faces): under a mirror
// each face's dirn is negated, a face on a CYLINDER, CONE, SPHERE or TORUS
// is reversed and its (u, v) curve list made again from the moved edges
// (make_face_curvelist_checked at 1e-4 mm in model units, with its lines),
// a face on an SREVOLUTION is reversed with its surface.
//
// `id_list_size` sizes the work list of ids; below 1 the solid's highest
// entity id is taken.  0; -1 when the slot is not a BREPSOL or OPENSOL,
// the linear part has no length, or an unsupported entity was met;
// otherwise the faces' result (-1 for each face id that names no FACE)
// plus, after a mirror, the results of the curve lists made again.
int transform_brep_solid(GCO_block_struct* block, int id_list_size, const Gco_transform transform, int solid);
