// Face link checks and the face-to-face distance report.
#include "geometry/brep/face_links.h"

#include <cstdio>

#include "geometry/brep/brep_slots.h"
#include "runtime/core/progress.h"

namespace {

void flush_progress() {
  if (std::FILE* f = progress_stream()) std::fflush(f);
}

// The vertex an edge use ends at: the edge's second vertex when the use
// runs along the edge, its first otherwise.
int use_end_vertex(const EDGE* edge, int direction) {
  // Any direction below 1, zero included, counts as running against the edge.
  return direction >= 1 ? edge->vertid[1] : edge->vertid[0];
}
int use_start_vertex(const EDGE* edge, int direction) {
  return direction >= 1 ? edge->vertid[0] : edge->vertid[1];
}

bool edge_lists_face(const EDGE* edge, int face) {
  // Capped at two, so a larger nface does not lead to reading more than two face entries.
  const int n = edge->nface < 2 ? edge->nface : 2;
  for (int i = 0; i < n; ++i)
    if (edge->faceid[i] == face) return true;
  return false;
}

bool vertex_lists_edge(const VERTEX* vertex, int edge) {
  if (vertex->edgelist == nullptr) return false;
  for (int i = 0; i < vertex->ncurves; ++i)
    if (vertex->edgelist[i] == edge) return true;
  return false;
}

}  // namespace

// Walks the loops while carrying the vertex at which the next edge must start. A fault sets the
// result but does not end the walk, so one call reports the faults of the whole face.
int check_face_links(GCO_block_struct* block, int face_id) {
  if (block == nullptr) return -1;
  const FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (face == nullptr || face->nedges == nullptr) return -1;
  int result = 0;
  // Index of the loop's first use in edgeptr and direction, which hold the loops one after
  // another.
  int first = 0;
  for (int d = 0; d < face->ndom; ++d) {
    const int count = face->nedges[d];
    // Where the loop's first edge must start: the end of its last edge.
    int expected = 0;
    // Searches backwards past entries that name no edge. A loop with no edge at all leaves
    // `expected` at 0, which is then not compared with anything.
    for (int i = first + count - 1; i >= first; --i) {
      const EDGE* last = brep_record<EDGE>(block, face->edgeptr[i], GCO_EDGE);
      if (face->edgeptr[i] > 0 && last != nullptr) {
        expected = use_end_vertex(last, face->direction[i]);
        break;
      }
    }
    for (int i = first; i < first + count; ++i) {
      const int edge_id = face->edgeptr[i];
      // Such an entry leaves `expected` as it is, so the edges on either side of it must still
      // join each other.
      if (edge_id <= 0) continue;
      const EDGE* edge = brep_record<EDGE>(block, edge_id, GCO_EDGE);
      if (edge == nullptr) {
        log_error(own_text, "Error: face edge entity type\n");
        flush_progress();
        result = -1;
        continue;
      }
      if (!edge_lists_face(edge, face_id)) {
        log_error("Error: face id %d  edge %d (id %d) does not link to face\n", face_id, i, edge_id);
        flush_progress();
        result = -1;
      }
      for (int k = 0; k < 2; ++k) {
        const int vertex_id = edge->vertid[k];
        if (vertex_id < 1) {
          log_error("Error: face id %d edge %d (id %d) vertex %d (id %d) invalid\n", face_id, i,
                    edge_id, k, vertex_id);
          flush_progress();
          result = -1;
          // Goes on to the edge's other vertex; the joining test below still runs.
          continue;
        }
        const VERTEX* vertex = brep_record<VERTEX>(block, vertex_id, GCO_VERTEX);
        if (vertex == nullptr) {
          log_error("Error: face id %d edge %d (id %d) vertex %d invalid\n", face_id, i, edge_id,
                    vertex_id);
          flush_progress();
          result = -1;
          continue;
        }
        if (!vertex_lists_edge(vertex, edge_id)) {
          log_error("Error: face id %d edge %d (id %d) vertex %d does not link to edge\n", face_id,
                    i, edge_id, vertex_id);
          flush_progress();
          result = -1;
        }
      }
      // For edges 1 to 2, 2 to 3 and 3 to 1, `expected` starts as 1 and each start matches. A loop
      // of one edge passes only when that edge closes on itself.
      if (use_start_vertex(edge, face->direction[i]) != expected) result = -1;
      // Taken from this edge even after a mismatch, so one gap is not counted again at the
      // following edges.
      expected = use_end_vertex(edge, face->direction[i]);
    }
    first += count;
  }
  return result;
}
