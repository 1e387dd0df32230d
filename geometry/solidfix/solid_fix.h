#pragma once
// The solid fix driver: heals the vertices and edges of one B-rep solid
// before a kernel body is made from it.  The solid's surfaces are
// redefined and aligned first; then its over-determined vertices are
// repaired and up to five check passes fix vertices and edges, widen
// parameter ranges by small margins and remove edges of zero length.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// Heals the BREPSOL or OPENSOL in slot `solid` with the heal tolerance x
// and the fix tolerance y (model units), in place.  0 when done; -1 for an
// entity of another type (the block unchanged), when the solid's edges or
// vertices cannot be evaluated or when an edge fix fails.
int fix_solid(GCO_block_struct* block, int solid, double x, double y);

// The topology tables of one solid as the fix builds them: the edge and
// vertex ids (the first nedges and nverts live), each face's edge indexes
// (the face records point into face_edges) and the measured records.  The
// vertex records' arrays are released with the tables.
struct Fix_tables {
  std::vector<int> edge_ids, vertex_ids;
  std::vector<std::vector<int>> face_edges;
  std::vector<FACE_CHECK_REC> faces;
  std::vector<EDGE_CHECK_REC> edges;
  std::vector<VERTEX_CHECK_REC> vertices;
  int nedges = 0;
  int nverts = 0;
  Fix_tables() = default;
  Fix_tables(const Fix_tables&) = delete;
  Fix_tables& operator=(const Fix_tables&) = delete;
  ~Fix_tables();
};

// The solid's faces, edges and vertices collected into the tables (records
// not yet measured).
void collect_fix_tables(GCO_block_struct* block, int solid, Fix_tables* tables);
// The edge records (when with_edges) and the vertex records measured again
// and linked.  0, or -1 when a measurement fails (the vertex records then
// hold no arrays).
int measure_fix_tables(GCO_block_struct* block, Fix_tables* tables, bool with_edges);
// Both, as the fix does before the constraint fixer: 0 or -1 (also for a
// slot that holds no solid).
int build_fix_tables(GCO_block_struct* block, int solid, Fix_tables* tables);

// Links the records: each edge's start and end vertex index, each
// vertex's edge indexes (-1 for entries left over), and a surface's corner
// code replaced by the corner that two of the vertex's edges on sides of
// that surface (forms 1 to 4) define.  Returns 0.
int set_edge_type_flags(GCO_block_struct* block, int nverts, int nedges, int nfaces, VERTEX_CHECK_REC* vertices,
                        EDGE_CHECK_REC* edges);

// Refreshes every edge record from its curve (the range between its
// vertices, or (0, -1) when that cannot be had) and widens the range of a
// psurface of the edge to the edge's sample points when they lie less
// than 1 percent of the range beyond it.  -1 when an edge cannot be
// evaluated; else 1 when a curve lies farther than y from one of its
// surfaces; else 0.
int check_edge_distances(GCO_block_struct* block, int nedges, double y, const int* edge_ids,
                         EDGE_CHECK_REC* edges);

// 1 when a vertex lies farther than y from one of its surfaces or edge
// curves (its status then 100), else 0.  A vertex just outside the range
// of a surface (not a plane) or of the curve of an edge ending there (less
// than 1 percent of the range) widens that range to it.
int check_vertex_distances(GCO_block_struct* block, double y, int nverts, VERTEX_CHECK_REC* vertices,
                           const EDGE_CHECK_REC* edges);

// Removes the edges shorter than 100 y that end at a vertex of two
// surfaces and whose faces keep more than three edges in their first
// domain, merging that vertex into the other end; the records and lists
// shrink with the counts.  0, or -1 when a vertex's edge list cannot grow.
int remove_zero_length_edges(GCO_block_struct* block, double y, int* nedges, int* nverts,
                             VERTEX_CHECK_REC* vertices, EDGE_CHECK_REC* edges, FACE_CHECK_REC* faces,
                             int nfaces, int* edge_ids, int* vertex_ids);
