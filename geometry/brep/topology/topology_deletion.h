#pragma once
// Taking topology out of a B-rep solid or open solid while the rest stays
// linked: deleting one edge and joining its vertices, merging two vertices,
// removing one domain (loop) of a face, deleting a face from its solid, and
// finding an edge in a face's uses.  Edge uses: an edge id, minus a vertex
// id for a vertex loop, 0 a use without edge geometry.  Each works in place
// on the block and returns 0 or a negative value.
#include "gco/model/gco_block.h"

struct FACE;

// Deletes the edge; `vertex`, one of its ends, is merged into the other end
// (for a closed edge both are the same vertex, which keeps the edge's other
// occurrences out of its list).  A face bounded by the edge alone is deleted
// (and its solid, when that is left without faces); 0 when that took the
// edge with it.  In each remaining face the use of the edge goes: where
// the kept vertex sits on a collapsed side of the face's surface the use
// becomes a use without edge (its (u, v) curve a straight line between its
// neighbours) or, alone in its domain, a vertex loop; elsewhere it is taken
// out, and a domain left empty with it.  The emptied slots of the edge and
// the merged vertex lose their attributes and relations too.  -1, nothing
// changed (every refusal is found before the first change), when the edge
// has three faces or more, is missing from a face, is the only use (two
// for a double link) of a face's first domain, when the vertices do not
// list the edge or an edge of the removed vertex does not end at it, or
// when a face it bounds alone is not listed by its solid.
int delete_edge_topology(GCO_block_struct* block, int edge, int vertex);

// Merges `removed` into `kept`: the removed vertex's edges end at the kept
// one, whose edge list takes the removed one's after its own (duplicates
// kept); the removed slot is cleared.  0, also for equal ids; -1 when they
// belong to different solids, lie further apart than `distance`, an edge of
// the removed vertex does not end at it, or memory runs out.
int merge_vertices(GCO_block_struct* block, int kept, int removed, double distance);

// Removes domain `domain` of the face: its uses' (u, v) curves are freed and
// the later uses move up (the lists are not shrunk; edges and vertices are
// not touched).  0; -3 with "Error - face domain removal is required for a
// non" and "existing face domain\n" on the error channel for a domain not
// below ndom.
int remove_face_domain(int domain, FACE* face);

// Deletes the face from its solid: edges shared with another face become
// free edges of it, the face's own edges (and vertices left without edges)
// and its vertex loops are deleted, the face leaves the solid's list, the
// solid becomes an OPENSOL (complet 1), and the surface and face are
// deleted.  0; -1 when the slot is not a FACE; -2 when its solid is not a
// BREPSOL or OPENSOL, has no faces or does not list it.
int delete_face_from_solid(GCO_block_struct* block, int face);

// Appends the edge to the vertex's edge list (no duplicate test).  0; -1
// when the slot is not a VERTEX or the list cannot grow (left as it was).
int add_edge_to_vertex(GCO_block_struct* block, int vertex, int edge);

// The first use of the edge id in the face, walking the domains in order:
// 0 with its domain, its position in the domain and its index in the
// face's lists; -1 (domain -1) when absent or the face has no domain.
int find_in_edge_list(const FACE* face, int edge, int* domain, int* position, int* index);
