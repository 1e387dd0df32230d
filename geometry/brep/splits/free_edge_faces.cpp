// Faces of the cells that no piece reaches, traced along the free side
// edges of their neighbours, and the clean-up of the faces of a cell split.
#include "geometry/brep/splits/free_edge_faces.h"

#include <algorithm>
#include <cmath>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/cell_faces.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/brep/splits/split_side_walks.h"
#include "geometry/brep/splits/split_slots.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/reverse.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Boundary list fields of entry k.
int& start_of(std::vector<int>& b, int k) { return b[static_cast<size_t>(5 * k)]; }
int& end_of(std::vector<int>& b, int k) { return b[static_cast<size_t>(5 * k + 1)]; }
int& sense_of(std::vector<int>& b, int k) { return b[static_cast<size_t>(5 * k + 2)]; }
int& edge_of(std::vector<int>& b, int k) { return b[static_cast<size_t>(5 * k + 3)]; }
int& side_of(std::vector<int>& b, int k) { return b[static_cast<size_t>(5 * k + 4)]; }
// Read-only access by field number: 0 start vertex, 1 end vertex, 2 sense, 3 edge id, 4 side. The
// sense of entry 2 is thus element 12 of the list.
int field(const std::vector<int>& b, int k, int f) { return b[static_cast<size_t>(5 * k + f)]; }
int entry_count(const std::vector<int>& b) { return static_cast<int>(b.size() / 5); }

// The first match wins, so a vertex listed at two corners counts as the lower one. The result -1
// is no error by itself: the chain trace uses it to tell that a vertex lies between two corners
// and the walk must go on.
int corner_index(const int corners[4], int vertex) {
  for (int c = 0; c < 4; ++c)
    if (corners[c] == vertex) return c;
  return -1;
}

// A new FACE slot at *next_free, after which *lowest follows.  The id, or
// -1.
int append_face_slot(GCO_block_struct* block, int face, int surface, int* lowest, int* next_free) {
  // The append moves *next_free on; *lowest is then raised to it if it lags behind, so that a
  // later search for a free slot that starts at *lowest does not begin before the new FACE. On
  // failure *lowest stays as it was.
  const int id = append_split_face_slot(block, face, surface, next_free);
  if (id >= 0 && *lowest < *next_free) *lowest = *next_free;
  return id;
}

}  // namespace

// Four rows belong to each cell, and the result of one row is the key of the next, so four lookups
// lead round a cell and back. From (0, 1, 1) the corners are 3, 2, 0 and 1 again, with cell 1 in
// each row. make_free_edge_faces relies on this when it compares its last corner with its first.
int free_edge_next_corner(int a, int b, int sense, int* next, int* next_sense, int* cell, int* side) {
  // a, b, sense -> cell, next corner, sense and side from b to it.
  static const int table[16][7] = {
      {0, 1, 1, 1, 3, 1, 3},    {0, 2, 1, 2, 3, -1, 4},   {1, 0, 1, 2, 2, 1, 5},    {1, 3, 1, 1, 2, -1, 4},
      {2, 0, 1, 4, 1, -1, 6},   {2, 3, 1, 3, 1, 1, 3},    {3, 1, 1, 3, 0, -1, 6},   {3, 2, 1, 4, 0, 1, 5},
      {0, 1, -1, 4, 3, -1, 3},  {0, 2, -1, 3, 3, 1, 4},   {1, 0, -1, 3, 2, -1, 1},  {1, 3, -1, 4, 2, 1, 4},
      {2, 0, -1, 1, 1, 1, 2},   {2, 3, -1, 2, 1, -1, 3},  {3, 1, -1, 2, 0, 1, 2},   {3, 2, -1, 1, 0, -1, 1}};
  // Only corner pairs that share a grid line have rows, one for each direction and sense. The
  // pairs 0-3 and 1-2, or a sense other than 1 and -1, match nothing and end in the error below;
  // the outputs are then left unset.
  for (const auto& row : table) {
    if (row[0] != a || row[1] != b || row[2] != sense) continue;
    *cell = row[3];
    *next = row[4];
    *next_sense = row[5];
    *side = row[6];
    return 0;
  }
  log_error(own_text, "Error in corner trace for free edge\n");
  return -1;
}

int free_edge_location(const int corners[4], int start_vertex, int end_vertex, int sense, const double lines[6],
                       double* from, double* to, int* side) {
  // The vertices must be grid corners themselves: a new side edge spans a whole stretch between
  // two corners, so a vertex part way along a side has no place in the table.
  const int b = corner_index(corners, start_vertex), c = corner_index(corners, end_vertex);
  if (b < 0 || c < 0) {
    log_error(own_text, "Error in definition of free edge\n");
    return -1;
  }
  // b, c, sense -> side, positions as line indices (umin 0, vmin 1, umid
  // 2, vmid 3, umax 4, vmax 5).
  static const int table[16][6] = {
      {0, 1, 1, 2, 0, 2},  {0, 2, 1, 5, 1, 3},  {1, 0, 1, 2, 2, 4},  {1, 3, 1, 3, 1, 3},
      {2, 0, 1, 5, 3, 5},  {2, 3, 1, 4, 0, 2},  {3, 1, 1, 3, 3, 5},  {3, 2, 1, 4, 2, 4},
      {0, 1, -1, 6, 4, 2}, {0, 2, -1, 1, 5, 3}, {1, 0, -1, 6, 2, 0}, {1, 3, -1, 3, 5, 3},
      {2, 0, -1, 1, 3, 1}, {2, 3, -1, 4, 4, 2}, {3, 1, -1, 3, 3, 1}, {3, 2, -1, 4, 2, 0}};
  // The sense tells apart the two halves of a line that join the same corners. Corners 0 to 1 with
  // sense 1 give side 2 from umin to umid, and 1 to 0 with sense 1 gives side 2 from umid to umax.
  // Odd sides run in v and even ones in u, and sense 1 means rising positions.
  for (const auto& row : table) {
    if (row[0] != b || row[1] != c || row[2] != sense) continue;
    *side = row[3];
    *from = lines[row[4]];
    *to = lines[row[5]];
    return 0;
  }
  log_error(own_text, "Error in edge location for free edge\n");
  return -1;
}

// Walks from the entry in both directions, matching end vertex to start vertex, until a corner is
// met. With entries 0 (10 to 20), 1 (20 to 30) and 2 (30 to 40) and corners at 10 and 40, a trace
// from entry 1 gives the chain 2, 1, 0.
int trace_free_edge_chain(int entry, const std::vector<int>& boundary, const int corners[4], std::vector<int>& chain,
                          int* end_corner, int* start_corner) {
  chain.clear();
  const int n = entry_count(boundary);
  if (entry < 0 || entry >= n) return -1;
  std::vector<int> ahead;
  int vertex = field(boundary, entry, 1);
  // An entry that already ends at a corner skips this loop. The test step < n stops the search
  // after n steps, so entries that close on themselves without touching a corner end in the error
  // instead of looping forever.
  for (int step = 0; corner_index(corners, vertex) < 0; ++step) {
    int found = -1;
    for (int j = 0; j < n && found < 0 && step < n; ++j)
      if (field(boundary, j, 0) == vertex) found = j;
    if (found < 0) {
      log_error(own_text, "Error in trace of free edge - no initial corner located\n");
      return -1;
    }
    ahead.push_back(found);
    vertex = field(boundary, found, 1);
  }
  *end_corner = corner_index(corners, vertex);
  // The entries ahead were gathered moving away from the start entry; reversed, they put the one
  // at the forward corner first. That is the order in which the new face, running against its
  // neighbours, uses them.
  chain.assign(ahead.rbegin(), ahead.rend());
  chain.push_back(entry);
  vertex = field(boundary, entry, 0);
  for (int step = 0; corner_index(corners, vertex) < 0; ++step) {
    int found = -1;
    for (int j = 0; j < n && found < 0 && step < n; ++j)
      if (field(boundary, j, 1) == vertex) found = j;
    if (found < 0) {
      log_error(own_text, "Error in trace of free edge - no final corner located\n");
      return -1;
    }
    chain.push_back(found);
    vertex = field(boundary, found, 0);
  }
  *start_corner = corner_index(corners, vertex);
  return 0;
}

// Walks against the entries: each one found must end where the walk stands, and the walk goes on
// from its start. Entries already taken have sense 0 and cannot match, as the wanted sense is 1 or
// -1.
int collect_free_edges(int from, int to, int sense, int side, const std::vector<int>& boundary, const int corners[4],
                       std::vector<int>& entries) {
  entries.clear();
  const int n = entry_count(boundary);
  const int target = corners[to];
  int vertex = corners[from];
  for (int step = 0; step < n; ++step) {
    int found = -1;
    // Only the parity of the side is compared, so an edge made on side 5 also serves a stretch on
    // side 1, which runs in the same direction on the opposite bound. fill_free_edge_face then
    // moves its curve across by the period.
    for (int j = 0; j < n && found < 0; ++j)
      if (field(boundary, j, 1) == vertex && field(boundary, j, 2) == -sense && field(boundary, j, 4) % 2 == side % 2)
        found = j;
    if (found < 0) break;
    entries.push_back(found);
    vertex = field(boundary, found, 0);
    if (vertex == target) return 0;
  }
  // Finding nothing at the first corner is a valid answer that lets the caller add a side edge.
  // Stopping part way is an error, because a new edge over the whole stretch would overlap the
  // ones found.
  if (entries.empty()) return 0;
  log_error(own_text, "Error in trace of free edge - incomplete trace\n");
  return -1;
}

int make_free_side_edge(std::vector<int>& boundary, int entry, const double lines[6], const int corners[4],
                        GCO_block_struct* block, int* lowest, int* next_free, int surface, int face, FACE* made,
                        int use) {
  double from = 0, to = 0;
  int side = 0;
  const int vertices[2] = {start_of(boundary, entry), end_of(boundary, entry)};
  if (free_edge_location(corners, vertices[0], vertices[1], sense_of(boundary, entry), lines, &from, &to, &side) != 0)
    return -1;
  PCURVE* line = nullptr;
  if (!create_side_line_pcurve(from, to, side, lines, &line)) return -1;
  // The edge names this face alone until the cell on its other side takes
  // it.
  const int faces[2] = {face, -1};
  int edge = 0;
  // The line curve belongs to this function until it is stored in the face record, so a failure
  // here has to free it. Once stored, it goes with the record when the caller frees that.
  if (create_side_edge(from, to, side, lines, surface, block, lowest, &edge, next_free, 1, vertices, faces) != 0) {
    free_pcurve(&line);
    return -1;
  }
  if (made->edgecurve[use]) free_pcurve(&made->edgecurve[use]);
  made->edgecurve[use] = line;
  made->edgeptr[use] = edge;
  made->direction[use] = 1;
  // Only the edge id is written back. With the sense kept, the entry is still free, and the cell
  // on the other side of the edge can find it and take it reversed.
  edge_of(boundary, entry) = edge;
  return 0;
}

// The record is built outside the block and put into the slot only when all its uses are filled,
// so the error exits free it and leave the slot's own record alone. The uses follow the order of
// `entries`, which must already form a closed loop.
int fill_free_edge_face(std::vector<int>& boundary, const std::vector<int>& entries, const int corners[4],
                        const double lines[6], GCO_block_struct* block, int* lowest, int* next_free, int surface,
                        int face) {
  const int n = static_cast<int>(entries.size());
  FACE* made = create_face(CREATE_FACE_FULL, 1, 0, 1, n, 1);
  if (!made) return -1;
  made->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    const int entry = entries[static_cast<size_t>(k)];
    const int edge = edge_of(boundary, entry);
    // An entry that has no edge yet is run in its own direction, as this face is the first to use
    // it. No reversal or seam shift applies, and the entry is not marked as taken.
    if (edge <= 0) {
      if (make_free_side_edge(boundary, entry, lines, corners, block, lowest, next_free, surface, face, made, k) != 0) {
        log_error(own_text, "Failure to fill in free edge face\n");
        free_face(&made);
        return -1;
      }
      continue;
    }
    // The neighbour's edge, run the other way: its curve in the face that
    // made it, reversed, on this cell's image of a seam.
    EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
    // The curve is taken from the first face the edge names, so that face must have a use of the
    // edge with a curve.
    const FACE* owner = e ? brep_record<FACE>(block, e->faceid[0], GCO_FACE) : nullptr;
    int domain = -1, position = -1, index = -1;
    if (!owner || owner->ndom < 1 || find_in_edge_list(owner, edge, &domain, &position, &index) != 0 ||
        !owner->edgecurve[index]) {
      free_face(&made);
      return -1;
    }
    PCURVE* source = owner->edgecurve[index];
    PCURVE* copy = copy_pcurve(&source);
    if (!copy) {
      free_face(&made);
      return -1;
    }
    // The copy is reversed to match the use direction -1 set below; the owner's curve stays
    // untouched.
    reverse_pcurve(&copy);
    const int axis = side_of(boundary, entry) % 2 == 1 ? 0 : 1;
    const double low = lines[axis], high = lines[axis + 4], period = high - low;
    double first[2] = {0, 0};
    // The coordinate that is fixed along the side is tested at the start of the copy. With bounds
    // 0 and 6, a curve lying at 0 moves to 6 and one at 6 moves to 0, while one on the middle line
    // stays. The tolerance of 0.001 is in parameter units.
    if (uv_curve_end(copy, false, first)) {
      double shift = 0;
      if (std::fabs(first[axis] - low) < 0.001)
        shift = period;
      else if (std::fabs(first[axis] - high) < 0.001)
        shift = -period;
      if (shift != 0) {
        for (int i = 0; i < copy->npoints; ++i) copy->poles[i][axis] += shift;
        // The cached data belongs to the poles before the shift and would give points on the wrong
        // image of the seam.
        free_pcurve_cache(&copy->cache);
      }
    }
    made->edgecurve[k] = copy;
    made->edgeptr[k] = edge;
    made->direction[k] = -1;
    // The edge now names both of its faces, and the sense 0 set below takes the entry out of later
    // traces, so a third face cannot claim it.
    e->faceid[1] = face;
    e->nface = 2;
    sense_of(boundary, entry) = 0;
  }
  // The slot may already hold a record, which is freed as a FACE before the new one replaces it.
  if (block->gco_data[face].entity) {
    void* old = block->gco_data[face].entity;
    free_record_by_type(GCO_FACE, &old);
  }
  block->gco_data[face].entity = made;
  return 0;
}

// For each free entry the loop is closed in four stretches: the chain through the entry, then up
// to three sides found by corner lookups. The stretch opposite the chain must already have edges,
// while the two between them may be created here.
int make_free_edge_faces(std::vector<int>& boundary, const int corners[4], GCO_block_struct* block, int face,
                         int surface, int* lowest, int* next_free, const double lines[6],
                         std::vector<std::array<double, 2>>& lower_corners, std::vector<int>& made,
                         std::vector<int>& made_cells) {
  const FACE* own = brep_record<FACE>(block, face, GCO_FACE);
  const int dirn = own ? own->dirn : 1;
  // The list grows while it is walked; entries appended are visited too.
  for (int i = 0; i < entry_count(boundary); ++i) {
    if (sense_of(boundary, i) == 0) continue;
    std::vector<int> chain;
    int a = -1, b = -1;
    if (trace_free_edge_chain(i, boundary, corners, chain, &a, &b) != 0) return -1;
    // The new face lies on the other side of the chain and runs it backwards, from a to b. A chain
    // from corner 1 to corner 0 with sense -1 gives a = 0, b = 1 and s = 1; the lookups then give
    // corners 3, 2 and 0 in cell 1.
    const int s = -sense_of(boundary, i);
    int c1 = 0, s1 = 0, cell = 0, side1 = 0;
    if (free_edge_next_corner(a, b, s, &c1, &s1, &cell, &side1) != 0) return -1;
    std::vector<int> first, second, third;
    if (collect_free_edges(b, c1, s1, side1, boundary, corners, first) != 0) return -1;
    if (first.empty()) {
      // The added entry runs in the direction of the new face and has edge id 0, so the fill makes
      // its edge. It keeps its sense and is met again by the outer loop, which then makes the face
      // beyond it.
      boundary.insert(boundary.end(), {corners[b], corners[c1], s1, 0, side1});
      first.push_back(entry_count(boundary) - 1);
    }
    int c2 = 0, s2 = 0, cell2 = 0, side2 = 0;
    if (free_edge_next_corner(b, c1, s1, &c2, &s2, &cell2, &side2) != 0) return -1;
    if (collect_free_edges(c1, c2, s2, side2, boundary, corners, second) != 0) return -1;
    if (second.empty()) {
      log_error(own_text, "Failure to locate edges for free edge face\n");
      return -1;
    }
    int c3 = 0, s3 = 0, cell3 = 0, side3 = 0;
    if (free_edge_next_corner(c1, c2, s2, &c3, &s3, &cell3, &side3) != 0) return -1;
    if (collect_free_edges(c2, c3, s3, side3, boundary, corners, third) != 0) return -1;
    if (third.empty()) {
      boundary.insert(boundary.end(), {corners[c2], corners[c3], s3, 0, side3});
      third.push_back(entry_count(boundary) - 1);
    }
    if (c3 != a) {
      log_error(own_text, "Failure to trace edges of free edge face\n");
      return -1;
    }
    // The parts are joined in loop order, a to b, c1, c2 and back to a. The uses of the face are
    // filled in this order, so exchanging two parts would break the loop.
    std::vector<int> entries = chain;
    for (const std::vector<int>* part : {&first, &second, &third}) entries.insert(entries.end(), part->begin(), part->end());

    const int id = append_face_slot(block, face, surface, lowest, next_free);
    if (id < 0) return -1;
    if (fill_free_edge_face(boundary, entries, corners, lines, block, lowest, next_free, surface, id) != 0) return -1;
    FACE* f = brep_record<FACE>(block, id, GCO_FACE);
    f->dirn = dirn;
    double lower[2] = {0, 0};
    if (copy_split_surface(cell, 3, lines, block, lowest, next_free, surface, &f->surfid, lower) != 0) return -1;
    // The three lists are extended together and only after the surface copy succeeded, so the same
    // index in each refers to the same face.
    made.push_back(id);
    made_cells.push_back(cell);
    lower_corners.push_back({lower[0], lower[1]});
  }
  return 0;
}

void remove_single_use_small_edges(const std::vector<int>& boundary, GCO_block_struct* block) {
  const double scale = run_settings.units;
  // The limit is turned from millimetres into model units: with 25.4 mm to the unit it is about
  // 0.00039. Without a positive unit scale the limit is 0.1.
  const double length = scale > 0 ? 0.01 / scale : 0.1;
  for (int k = 0; k < entry_count(boundary); ++k) {
    const int edge = field(boundary, k, 3);
    // Entries with sense 0 are shared by two faces and stay, and entries without an edge have
    // nothing to delete. An edge whose length cannot be measured is kept as well.
    if (field(boundary, k, 2) == 0 || edge <= 0) continue;
    const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
    if (!e || e->vertid[0] != e->vertid[1]) continue;
    double measured = 0;
    if (curve_length(block->gco_data, e->curvid, &measured) != 0 || measured >= length) continue;
    delete_short_edge(block, edge, length);
  }
}

// Compares the end of each use with the start of the next. A short edge that joins the two
// vertices is deleted, and if none does, the vertices are merged. Uses without an edge are passed
// over, so the joint across a gap is tested as well.
int merge_close_loop_vertices(GCO_block_struct* block, int face, double tolerance) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  auto ends = [&](const FACE* g, int use, int* start, int* end) {
    const EDGE* e = brep_record<EDGE>(block, g->edgeptr[use], GCO_EDGE);
    if (!e) return false;
    // A use that runs its edge backwards starts at the edge's second vertex, so the ends are given
    // in loop direction.
    const bool forward = g->direction[use] >= 1;
    *start = e->vertid[forward ? 0 : 1];
    *end = e->vertid[forward ? 1 : 0];
    return true;
  };
  for (int d = 0; d < f->ndom; ++d) {
    // A merge or a deletion changes the loop: it is walked again from its
    // start, where every joint before the change now runs on.
    for (int pass = 0;; ++pass) {
      // The record is fetched again on each pass because a deletion can change the uses and even
      // the number of domains. When domain d no longer exists, the work is done.
      f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f || d >= f->ndom) return f ? 0 : -1;
      int first = 0;
      for (int k = 0; k < d; ++k) first += f->nedges[k];
      const int n = f->nedges[d];
      // The pass limit keeps a loop whose changes do not settle from running forever. With 4 uses,
      // at most 21 passes are made before the next domain is taken up.
      if (n < 1 || pass > 4 * n + 4) break;
      int last = first + n - 1;
      // The first use is compared with the last one, as the loop is closed. If the last use is a
      // gap, the use before it supplies the vertex.
      if (f->edgeptr[last] <= 0 && n > 1) --last;
      int previous = -1, start = 0, end = 0;
      if (f->edgeptr[last] > 0) {
        if (!ends(f, last, &start, &end)) return -1;
        previous = end;
      }
      bool changed = false;
      for (int k = first; k < first + n && !changed; ++k) {
        if (f->edgeptr[k] <= 0) continue;
        if (!ends(f, k, &start, &end)) return -1;
        if (start != previous) {
          const VERTEX* va = brep_record<VERTEX>(block, start, GCO_VERTEX);
          const VERTEX* vp = brep_record<VERTEX>(block, previous, GCO_VERTEX);
          if (va && vp && point_distance(va->org, vp->org) < tolerance) {
            // The edge list is copied, since deleting an edge can alter the vertex's own list
            // while it is being walked.
            const std::vector<int> edges(va->edgelist, va->edgelist + va->ncurves);
            for (int x : edges) {
              const EDGE* e = brep_record<EDGE>(block, x, GCO_EDGE);
              if (!e || previous == start) continue;
              const bool joins = (e->vertid[0] == start && e->vertid[1] == previous) ||
                                 (e->vertid[0] == previous && e->vertid[1] == start);
              if (!joins || is_short_edge(block, x, tolerance) != 1) continue;
              if (delete_edge_topology(block, x, previous) != 0) return -1;
              // Marks the joint as closed: the remaining edges are then skipped, and so is the
              // merge below, which is only for two vertices that are still distinct.
              previous = start;
              changed = true;
            }
            if (start != previous) {
              if (merge_vertices(block, start, previous, tolerance) != 0) return -1;
              changed = true;
            }
          }
        }
        previous = end;
      }
      if (!changed) break;
    }
  }
  return 0;
}
