#pragma once
// Kernel faces read into GCO faces for the body reader: a FACE with its
// surface, its loops (domains) and edge uses, the EDGE and VERTEX entities
// they need, its colour and opacity; the face then completed for the
// writers (uv edge curves, loop order, degenerate sides, the surface
// widened to its curves) and a large torus surface narrowed to its band.
//
// Entities are written from the caller's used count on (*used, which
// the block's num_ents follows), and *used is advanced by every entity
// that is complete.  The block keeps its own allocation: a read that needs more
// slots than it holds grows it, and reports entity_input_error only when
// that fails.  Lengths from the kernel (metres) are multiplied by the
// unit factor (run_settings.scale).  Trace lines go to the read channel
// with read_diags.  Every failure gives -1 after its message; the caller
// releases the slots the face filled (release_read_slots).

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;

// The edge uses of a face while it is read: per loop its use count, and
// per use the edge pointer (> 0 an EDGE, < 0 minus a VERTEX) and the
// direction.
struct Face_uses {
  std::vector<int> nedges;
  std::vector<int> edgeptr;
  std::vector<int> direction;
};

// "Error in entity input - %d allocated, %d input\n" and the run status
// set; -1.
int entity_input_error(int allocated, int needed);
// Room for `needed` slots in all: the block grown when it holds fewer,
// entity_input_error when it cannot grow.  0 / -1.
int ensure_read_room(GCO_block_struct* block, int needed);

// The kernel kind of the face's surface (KERNEL_SURFACE_...): 0 / -1.
int get_face_surface_kind(int face, int* kind);

// One kernel face as the FACE of slot *used (with its surface in the slot
// before it): the gco id in *face_id and the surface kind in *kind.  Edges
// already made are looked for from slot `first` on (the shell's first).
int rd_face(int face, GCO_block_struct* block, int* used, int first, int* face_id, int* kind);

// The edge uses of one loop with `*count` kernel edges (the list `edges`
// of the loop), appended to the uses from index `index`: consecutive
// repeats dropped (*count lowered), each edge found or made, its direction
// from the fins.  0 / -1.
int rd_loop_edges(int face, int loop, int* count, int edges, int index, GCO_block_struct* block, int* used,
                  int first, Face_uses& uses);
// Drops every pair of consecutive equal entries of the edge list (and of
// the fin list beside it, when not empty) as the loop reader does: the new
// count.
int drop_repeated_loop_edges(std::vector<int>& edges, std::vector<int>& fins);

// The vertex of a loop without edges as a VERTEX, its use at `index`
// (pointer minus the vertex's gco id, direction 1): 0; -1 an error; -2 the
// surface has no degenerate point; -3 a plane or cylinder.  `surface` is
// the gco id of the face's surface.
int rd_vertex_loop(int face, int loop, int index, GCO_block_struct* block, int* used, int surface,
                   Face_uses& uses);

// The face of slot `face` made usable: its uv edge curves, loops aligned
// across seams and ordered, the degenerate sides of sphere, torus and
// blend faces, its surface widened to its curves.  0 / -1.
int complete_face_definition(GCO_block_struct* block, int* used, int face, int kind);
// A torus face's surface narrowed to the band its loops bound (only for
// very large psurfaces, whose pole box exceeds 10 m): 0 / -1.
int retrim_torus_face(GCO_block_struct* block, int* used, int face, int kind);

// Frees every slot from `from` to *used - 1 (record, header, attributes,
// relations) and sets *used back to `from`.  A FACE among them is first
// withdrawn from the EDGE entities below `from` that list it, an EDGE from
// the VERTEX entities below `from` that list it.
void release_read_slots(GCO_block_struct* block, int from, int* used);
