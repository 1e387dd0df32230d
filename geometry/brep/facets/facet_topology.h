#pragma once
// The B-rep side of a solid's facetting preparation: the id map of the
// edges and vertices a solid uses, the edge rows linked to their faces and
// vertices by row, the face rows with their edge lists (and the check that
// each loop's (u, v) curves join up), the crossings of a boundary polygon,
// and the face rows read back from their stored attribute rows.  Each
// gives 0, or -1 after its message; the tables are the caller's.
#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_edge;
struct ogl_vertex;

// Map values of the ids a solid uses: not used, an edge, a vertex.
constexpr int OGL_MAP_UNUSED = -10;
constexpr int OGL_MAP_EDGE = -1;
constexpr int OGL_MAP_VERTEX = -2;

// Every map entry (map_size of them) becomes OGL_MAP_UNUSED; every edge a
// listed face uses becomes OGL_MAP_EDGE and its two vertices
// OGL_MAP_VERTEX (ids outside the map are passed over).  *nedges and
// *nvertices count them.  0.
int mark_solid_topology_entities(GCO_block_struct* block, int map_size, const int* face_ids,
                                 int nfaces, int* map, int* nedges, int* nvertices);

// Fills an edge row per marked edge in ascending id order (its curve, its
// vertex ids, its faces with the edge's first place in each face's uses,
// -1 where it has no second face; a seam that one face uses twice has that
// face on both sides, the second at its second use) and puts the row into
// the map.  -1 after
// "Error in face linkage for edge id %d - face not defined" (and " \n", or
// " - %d %d\n" with the slot's he_id and id) for an edge naming a face id
// below 1.
int link_edges_to_faces(GCO_block_struct* block, int map_size, int* map, ogl_edge* edges);

// Mends the edge rows whose vertex links still hold a vertex id: the row
// from the map, or else the first vertex row carrying the vertex's he_id;
// the edge end is added to that vertex row's lists unless the edge is
// there.  -1 after "Topology for brep id %d incorrectly defined\n" and
// "Links between edges and vertices not set and cannot be repaired\n" on
// the info channel when no row is found.
int repair_edge_vertex_links(GCO_block_struct* block, const int* map, ogl_edge* edges,
                             ogl_vertex* vertices, int nedges, int nvertices);

// Fills a face row per face (surface, its type, dirn, loops with their use
// counts, and the edge list: the edge ids of the uses with an edge, then
// their edge rows; other uses are dropped from their loop's count), warns
// of a loop whose consecutive (u, v) curves do not join, puts each face's
// row into the map and then every edge row's face rows.  -1 after "Invalid
// solid\n" when a face slot has a negative he_id ("Error - this solid
// contains an invalid face - gco id %d\n"; the other faces are filled).
int check_face_parametric_edges(GCO_block_struct* block, const int* face_ids, int nfaces, int* map,
                                int nedges, ogl_edge* edges, face_fsurf* faces);

// The crossings of the closed polygon of n points (x, y pairs; segment i
// from point i to point i + 1, the last back to point 0) between segments
// that share no end point: each is written on the error channel; *count
// is their number and the first one's segments and point are returned.
// 0.
int find_polygon_self_intersections(const double (*points)[2], int n, int* first, int* second,
                                    int* count, double point[2]);

// Each face row from its FACE (surface, its type, dirn, loops) and its
// stored use counts and edge list (rows 11011 and 11012), the arrays new.
// -1 when a row is missing or short, or an allocation fails.
int load_ogl_face_attributes(GCO_block_struct* block, int nfaces, const int* face_ids,
                             face_fsurf* faces);
