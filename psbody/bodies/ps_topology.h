#pragma once
// The whole topology of a kernel body made in one call from a GCO solid or
// open solid, before any geometry is attached: the body, its shells, faces,
// loops, edges and vertices numbered 1..N (body, shells in record order,
// faces shell by shell, loops face by face, edges and vertices in order of
// first use) and described to the kernel as class, id and child lists.
// An open solid's rings of boundary edges are first closed each by an
// extra face on the same surface turned the other way, so that the kernel
// gets a closed shell; the extra faces are pierced once it is made.

#include <vector>

#include "gco/model/gco_block.h"

// What the creation hands back: the kernel tags in identifier order (the
// extra faces and loops of an open solid left out), the GCO ids of the
// edges and vertices in their identifier order, and the counts of the
// solid's own faces and loops.  The edges' tags start at position
// shells + 1 + faces + loops of the table, the vertices' right after them.
struct Ps_topology {
  std::vector<int> tags;
  std::vector<int> edges;
  std::vector<int> vertices;
  int shells = 0;
  int faces = 0;
  int loops = 0;

  int first_edge() const { return shells + 1 + faces + loops; }
  int first_vertex() const { return first_edge() + static_cast<int>(edges.size()); }
};

// The topology of the BREPSOL in slot `solid` as one kernel solid.  0, or
// -1 after its error lines (a loop with no edge that is not a vertex loop,
// a failed creation with its report, tags that cannot be read); no body is
// left after a failure.
int create_ps_solid_topology(GCO_block_struct* block, int solid, Ps_topology* out);

// The topology of the OPENSOL in slot 0 of the working block as one kernel
// sheet: its boundary rings closed by extra faces (new FACE slots at the
// end of the block, appended to the first shell), made as a closed body,
// then the extra faces pierced and their entries dropped from the table.
// An open solid of more than one shell gives -1 (the rings are closed for
// one shell only).  0, or -1 as for a solid (a body whose extra faces could
// not be pierced is deleted).
int create_ps_sheet_topology(GCO_block_struct* block, Ps_topology* out);
