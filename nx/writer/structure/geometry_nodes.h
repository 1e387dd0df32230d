#pragma once
// Geometry at leaf nodes only ("leaf_geom"): a detail that holds geometry
// and child dittos loses the dittos, which move up one level with the
// placing ditto's transform composed into theirs; every other ditto that
// places the same detail gets transformed copies of them ("extra dittos",
// appended to the block), so no instance loses its children.  Only the
// GCO block changes.

#include "gco/model/gco_block.h"

// Set whenever a detail loses its child dittos; the leg clears it before
// each pass and repeats the passes while it is set.
extern int nx_modified_geom_nodes;

// pdit: the ditto to process; gdit: the ditto that places the detail
// holding pdit, or -1.  0, -1 when the slot array cannot be grown, or the
// first non-zero result of a nested call.
int process_geometry_nodes(int gdit, int pdit, GCO_block_struct& block);

// 1 when a member of the detail is a point, curve, surface, face or solid.
int detail_has_geometry(HEntity_definition* slots, int detail);
// The first DETAIL in slot order that lists the ditto, -1 for none.
int find_detail_of_ditto(HEntity_definition* slots, int num_ents, int ditto);
// The first DITTO in slot order that places the detail, -1 for none.
int find_ditto_of_detail(HEntity_definition* slots, int num_ents, int detail);

// The transform with its matrix scaled (T), the scale read back from T
// (the length of its matrix's first column), the rotation (T's matrix
// over that scale, no translation) and the determinant of T's matrix.
void scale_ditto_transform(const double transform[12], double scale, double scaled[12], double& extracted,
                           double rotation[12], double& determinant);
