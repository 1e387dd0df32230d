#pragma once
// The small-feature repair of one GCO B-rep solid before it goes to the
// kernel (the "ps_fix_small" option): short edges, sliver faces, edge
// spikes and faces whose boundary crosses or touches itself, picked from
// the measures that the tolerance check (check_viewer_tols) leaves on the
// solid's edges and faces, each action reported on a "#AMSG00 " line.

#include "gco/model/gco_block.h"

// Runs the four fixes (1 short edges, 2 sliver faces, 3 edge spikes, 4
// crossings and pinch points) in up to three passes, while a pass changes
// something; the solid is measured again after each fix that made an
// attempt.  A solid that loses its last face is left in its slot as an
// OPENSOL of one empty shell ("#AMSG00 Removal of small features has led to
// deletion of solid") and the loop ends at once.  0, or -1 when a
// measurement failed ("Error in analysis for solid id %d").
int fix_solid_faces(GCO_block_struct* block, double tolerance, int solid);

// Deletes a face left without domains from its solid, with its surface
// ("INFO  : deleting face %d from solid %d"); a solid of one shell left
// without faces goes as well.  0, or -1 (nothing changed) when the face
// still has a domain or its first domain an edge.
int delete_empty_face(GCO_block_struct* block, int face);
