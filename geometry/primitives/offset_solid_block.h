#pragma once
// The offset primitive's B-rep block, and the two repairs that clean it
// where the base psurface is degenerate: deletion of edges shorter than a
// tolerance, and removal of the thin faces of two edges they leave.  Also
// the journal of entities these repairs delete, which is off unless a
// caller turns it on.

#include <vector>

#include "gco/model/gco_block.h"

// The offset B-rep of the offset PRIMSOL in slot `primitive` into the
// empty `out`: a PSURFACE base closed in v, in u or open
// (offset_solids.h), a FACE base at the build tolerance.  0, or -1 (with
// "Error - cannot create offset solid from type %d\n" for another base).
int build_offset_solid_block(GCO_block_struct* block, int primitive, double tolerance, GCO_block_struct* out);

// Deletes every edge of the solid whose vertices and quarter points all lie
// within x of its start; a second vertex left off its curves moves to the
// middle of the two; each face of the edge left with one domain of two
// edges goes to remove_thin_face.  A failed deletion writes "Error in
// deletion of short edge %d\n" and the work goes on.  0.
int delete_short_edges_thin_check(GCO_block_struct* block, int solid, double x);
// remove_thin_face on every face of the solid of one domain of two edges.
// 0.
int remove_thin_faces_of_solid(GCO_block_struct* block, int solid, double x);
// A face of one domain of two edges whose curves lie within 1.01 x of each
// other (sampled along each) is removed: its neighbour across the first
// edge takes the second edge in its place, or, at the solid's edge, the
// second edge drops the face.  Any other face is left alone.  0.
int remove_thin_face(GCO_block_struct* block, int solid, int face, double x);

// The journal of entity changes: each deleted entity's id, he_id, kind (1
// a vertex, 2 another) and type, recorded while the journal is on.
struct Entity_change {
  int id, he_id, kind, type;
};
void set_entity_change_journal(bool on);
const std::vector<Entity_change>& entity_change_journal();
void trace_entity_change(int id, int he_id, int kind, int type);
