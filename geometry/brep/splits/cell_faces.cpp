// Cell faces of a face split at the seam and middle lines: the loop of a
// cell's pieces closed along its sides, the cell's surface copy, the grid
// corners and the whole-box face.
#include "geometry/brep/splits/cell_faces.h"

#include <algorithm>
#include <cmath>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/split_slots.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

int slot_layer(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) return 0;
  return block->gco_data[id].header->layer_number;
}

int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.missing = -1, .design = true, .raw = true});
}

// Whether two side codes name the same line (a seam's two images count as
// one).
bool same_line(int a, int b) { return a == b || std::abs(a - b) == 4; }

// The sense in which the cell's counter-clockwise boundary runs along the
// side: +1 towards growing position.
double side_sense(int side, int cell) {
  switch (side) {
    case 1:
    case 6:
      return -1;
    case 3:
      return cell == 1 || cell == 3 ? 1 : -1;
    case 4:
      return cell == 1 || cell == 2 ? -1 : 1;
    default:
      return 1;
  }
}

bool upper_u(int mode, int cell) { return (mode == 3 && (cell == 2 || cell == 4)) || (mode == 1 && cell != 1); }
bool upper_v(int mode, int cell) { return (mode == 3 && (cell == 3 || cell == 4)) || (mode == 2 && cell != 1); }

// The vertex a piece ends at (sign 1) or starts at (sign -1): of its edge
// or vertex loop; -1 for a use without edge.
int piece_vertex(GCO_block_struct* block, const FACE* split, int piece, int sign) {
  int v = -1;
  edge_use_vertex(block, split, piece, sign, &v);
  return v;
}

// The first and one-past-last use of the domain that holds the use.
void domain_of_use(const FACE* f, int use, int* first, int* last) {
  int begin = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int end = begin + f->nedges[d];
    if (use < end) {
      *first = begin;
      *last = end;
      return;
    }
    begin = end;
  }
  *first = *last = use;
}

// The vertex where the loop leaves (sign 1: the end of loop entry k) or
// reaches (sign -1: the start of entry k) a side.  A use without edge
// stands for its neighbour in the loop (one or two places away) when that
// neighbour joins it directly, else for the nearest edge use beside it in
// the face's own loop; with none a new vertex is made at its curve's start.
int side_vertex(GCO_block_struct* block, const FACE* split, const Cell_pieces& pieces,
                const std::vector<int>& loop, int k, int sign, int* lowest, int* next_free) {
  const int n = static_cast<int>(loop.size());
  const int piece = loop[static_cast<size_t>(k)];
  if (split->edgeptr[piece] != 0) return piece_vertex(block, split, piece, sign);
  // The neighbour before an end (sign 1), after a start (sign -1).
  auto at = [&](int step) { return loop[static_cast<size_t>(((k - sign * step) % n + n) % n)]; };
  int other = at(1);
  if (split->edgeptr[other] == 0) other = at(2);
  const bool joined = sign > 0 ? pieces.end_links[static_cast<size_t>(other)] <= 0
                               : pieces.start_links[static_cast<size_t>(other)] <= 0;
  if (split->edgeptr[other] != 0 && joined) {
    const int v = piece_vertex(block, split, other, sign);
    if (v > 0) return v;
  }
  int first = 0, last = 0;
  domain_of_use(split, piece, &first, &last);
  const int count = last - first;
  for (int step = 1; step < count; ++step) {
    const int use = first + ((piece - first - sign * step) % count + count) % count;
    if (split->edgeptr[use] > 0) return piece_vertex(block, split, use, sign);
  }
  int vertex = -1;
  if (create_loop_vertex(block, lowest, next_free, split->surfid, split->solid, split->edgecurve[piece], &vertex) !=
      0)
    return -1;
  return vertex;
}

}  // namespace

Cell_pieces::Cell_pieces(int n)
    : cells(static_cast<size_t>(n), 0),
      start_links(static_cast<size_t>(n), -10000),
      end_links(static_cast<size_t>(n), -10000),
      start_params(static_cast<size_t>(n), -10000),
      end_params(static_cast<size_t>(n), -10000),
      use_counts(static_cast<size_t>(n), 0) {}

Side_pieces Cell_pieces::sides() const { return {cells.data(), start_links.data(), start_params.data(), count()}; }

int find_side_corner(const double lines[6], int u_line, int v_line, int cell, int end, int* side, double* param) {
  if (end != 1 && end != 2) return -1;
  const bool arrival = end == 1;
  int s = 0;
  switch (u_line * 10 + v_line) {
    case 1:  // umin, vmin
      s = arrival ? 1 : 2;
      break;
    case 21:  // umid, vmin
      if (cell == 1) s = arrival ? 2 : 3;
      else if (cell == 2) s = arrival ? 3 : 2;
      break;
    case 41:  // umax, vmin
      s = arrival ? 2 : 5;
      break;
    case 3:  // umin, vmid
      if (cell == 1) s = arrival ? 4 : 1;
      else if (cell == 3) s = arrival ? 1 : 4;
      break;
    case 23:  // umid, vmid
      if (cell == 1 || cell == 4) s = arrival ? 3 : 4;
      else if (cell == 2 || cell == 3) s = arrival ? 4 : 3;
      break;
    case 43:  // umax, vmid
      if (cell == 2) s = arrival ? 5 : 4;
      else if (cell == 4) s = arrival ? 4 : 5;
      break;
    case 5:  // umin, vmax
      s = arrival ? 6 : 1;
      break;
    case 25:  // umid, vmax
      if (cell == 3) s = arrival ? 3 : 6;
      else if (cell == 4) s = arrival ? 6 : 3;
      break;
    case 45:  // umax, vmax
      s = arrival ? 5 : 6;
      break;
    default:
      break;
  }
  if (s == 0) return -1;
  *side = s;
  *param = s % 2 == 1 ? lines[v_line] : lines[u_line];
  return 0;
}

void find_corner_vertices(GCO_block_struct* block, const FACE* split, const Cell_pieces& pieces,
                          const double lines[6], int corners[4]) {
  for (int c = 0; c < 4; ++c) corners[c] = -1;
  if (!split) return;
  // The corner a position on a side names: on u = seam at vmin, vmid,
  // vmax the corners 0, 2, 0; on u = umid 1, 3, 1; on v = seam at umin,
  // umid, umax 0, 1, 0; on v = vmid 2, 3, 2.
  auto corner_of = [&](int side, double t) {
    const bool on_u = side % 2 == 1;
    const double* at = on_u ? &lines[1] : &lines[0];  // low, mid, high in steps of 2
    int k = -1;
    for (int i = 0; i < 3 && k < 0; ++i)
      if (std::fabs(t - at[2 * i]) <= 1e-6) k = i;
    if (k < 0) return -1;
    const bool mid_line = side == 3 || side == 4;
    const bool mid_point = k == 1;
    if (on_u) return (mid_line ? 1 : 0) + (mid_point ? 2 : 0);
    return (mid_line ? 2 : 0) + (mid_point ? 1 : 0);
  };
  for (int i = 0; i < pieces.count(); ++i) {
    for (int end = 0; end < 2; ++end) {
      const int side = end == 0 ? pieces.start_links[static_cast<size_t>(i)] : pieces.end_links[static_cast<size_t>(i)];
      if (side <= 0 || side > 6) continue;
      const double t = end == 0 ? pieces.start_params[static_cast<size_t>(i)] : pieces.end_params[static_cast<size_t>(i)];
      const int c = corner_of(side, t);
      if (c < 0 || corners[c] >= 0) continue;
      const int v = piece_vertex(block, split, i, end == 0 ? -1 : 1);
      if (v > 0) corners[c] = v;
    }
  }
}

int find_next_side_piece(int side, double t, int cell, const Cell_pieces& pieces, int mode, const double lines[6],
                         int* next, int* side_edges) {
  const double urange = lines[4] - lines[0], vrange = lines[5] - lines[1];
  const double tol = urange > 10000 ? 1e-5 * vrange : 1e-5 * 2 * std::max(urange, vrange);
  const double limit = 2 * std::max(urange, vrange);
  const int n = pieces.count();
  int count = 1, same = -1;
  for (int turn = 0;; ++turn) {
    const double s = side_sense(side, cell);
    int best = -1;
    double nearest = limit;
    for (int i = 0; i < n; ++i) {
      if (pieces.cells[static_cast<size_t>(i)] != cell || pieces.start_links[static_cast<size_t>(i)] != side) continue;
      const double d = (pieces.start_params[static_cast<size_t>(i)] - t) * s;
      if (std::fabs(d) < tol && same < 0) same = i;
      if (d > tol * 1e-4 && d < nearest) {
        nearest = d;
        best = i;
      }
    }
    // Starts of other cells' pieces on the way cut the side edge there.
    for (int i = 0; i < n; ++i) {
      const int other = pieces.start_links[static_cast<size_t>(i)];
      if (pieces.cells[static_cast<size_t>(i)] == cell || other <= 0 || !same_line(other, side)) continue;
      const double d = (pieces.start_params[static_cast<size_t>(i)] - t) * s;
      if (d > tol && d < nearest) ++count;
    }
    if (best >= 0) {
      *next = best;
      *side_edges = count;
      return 0;
    }
    if (mode != 3 || turn == 4) break;
    int following = 0, corner = 0;
    double at = 0, from = 0;
    if (next_side_corner(side, cell, lines, &following, &corner, &at, &from) != 0) break;
    ++count;
    side = following;
    t = from;
  }
  if (same < 0) return -1;
  *next = same;
  *side_edges = 0;
  return 0;
}

int trace_split_face_loop(int start, Cell_pieces& pieces, int mode, const double lines[6], std::vector<int>& loop,
                          int* side_edges) {
  loop.clear();
  *side_edges = 0;
  const int n = pieces.count();
  if (start < 0 || start >= n) {
    log_error(own_text, "Error in split face assembly - face not closed\n");
    return -1;
  }
  loop.push_back(start);
  ++pieces.use_counts[static_cast<size_t>(start)];
  int current = start, total = 0;
  for (int step = 0; step < n; ++step) {
    const size_t c = static_cast<size_t>(current);
    int next = 0;
    if (pieces.end_links[c] > 0) {
      int count = 0;
      if (find_next_side_piece(pieces.end_links[c], pieces.end_params[c], pieces.cells[c], pieces, mode, lines, &next,
                               &count) != 0) {
        log_error(own_text, "Error in split face assembly - unlinked gap in boundary\n");
        return -1;
      }
      if (count == 0) {
        pieces.end_links[c] = -next;
        pieces.start_links[static_cast<size_t>(next)] = -current;
      }
      total += count;
    } else {
      next = -pieces.end_links[c];
    }
    if (next == start) {
      *side_edges = total;
      return 0;
    }
    if (next < 0 || next >= n) break;
    loop.push_back(next);
    ++pieces.use_counts[static_cast<size_t>(next)];
    current = next;
  }
  log_error(own_text, "Error in split face assembly - face not closed\n");
  return -1;
}

int copy_split_surface(int cell, int mode, const double lines[6], GCO_block_struct* block, int* lowest,
                       int* next_free, int surface, int* new_surface, double lower[2]) {
  const int type = slot_type(block, surface);
  bool copied_type = false;
  switch (type) {
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_CYLINDER:
    case GCO_CONE:
    case GCO_SPHERE:
    case GCO_TORUS:
      copied_type = true;
      break;
    default:
      break;
  }
  void* copy = nullptr;
  if (!copied_type || !block->gco_data[surface].entity ||
      copy_record_by_type(type, block->gco_data[surface].entity, &copy) != 0 || !copy) {
    log_error("Failure to copy surface %d for split surface process (type %d)\n", surface, type);
    return -1;
  }
  const int id = place_split_record(block, lowest, next_free, type, slot_layer(block, surface),
                                    block->gco_data[surface].he_id, copy);
  if (id < 0) {
    free_record_by_type(type, &copy);
    log_error("Failure to copy surface %d for split surface process (type %d)\n", surface, type);
    return -1;
  }
  if (ATTRIBUTES* a = block->gco_data[surface].attributes) {
    if (block->gco_data[id].attributes) free_attributes(&block->gco_data[id].attributes);
    block->gco_data[id].attributes = copy_attributes(&a);
  }
  const bool high_u = upper_u(mode, cell), high_v = upper_v(mode, cell);
  const double u0 = high_u ? lines[2] : lines[0], u1 = high_u ? lines[4] : lines[2];
  const double v0 = high_v ? lines[3] : lines[1], v1 = high_v ? lines[5] : lines[3];
  const bool cut_u = mode == 1 || mode == 3, cut_v = mode == 2 || mode == 3;
  if ((cut_u && trim_gco_surface_u(block, id, u0, u1) != 0) || (cut_v && trim_gco_surface_v(block, id, v0, v1) != 0)) {
    log_error(own_text, "Error in trimming of split surface\n");
    return -1;
  }
  if (PSURFACE* ps = brep_record<PSURFACE>(block, id, GCO_PSURFACE)) {
    if (cut_u) ps->uclosed = 0;
    if (cut_v) ps->vclosed = 0;
  }
  lower[0] = cut_u ? u0 : 0;
  lower[1] = cut_v ? v0 : 0;
  *new_surface = id;
  return 0;
}

int create_corner_vertices(const double box[4], GCO_block_struct* block, int* lowest, int* next_free, int surface,
                           int vertices[4]) {
  const double uv[8] = {box[0], box[1], box[2], box[1], box[0], box[3], box[2], box[3]};
  double points[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (eval_gco_surface(block, surface, 4, uv, points) != 0) {
    log_error(own_text, "Error in evaluation of surface for vertex definition\n");
    return -1;
  }
  const int layer = slot_layer(block, surface);
  for (int k = 0; k < 4; ++k) {
    VERTEX* v = create_vertex(CREATE_VERTEX_FULL, &points[3 * k], 0, 0, nullptr);
    if (!v) return -1;
    const int id = place_split_record(block, lowest, next_free, GCO_VERTEX, layer, 0, v);
    if (id < 0) {
      free_vertex(&v);
      return -1;
    }
    vertices[k] = id;
  }
  return 0;
}

int create_loop_vertex(GCO_block_struct* block, int* lowest, int* next_free, int surface, int solid,
                       const PCURVE* curve, int* vertex) {
  double uv[2] = {0, 0};
  if (!uv_curve_end(curve, false, uv)) return -1;
  double point[3] = {0, 0, 0};
  if (eval_gco_surface(block, surface, 1, uv, point) != 0) return -1;
  VERTEX* v = create_vertex(CREATE_VERTEX_FULL, point, solid, 0, nullptr);
  if (!v) return -1;
  const int id = place_split_record(block, lowest, next_free, GCO_VERTEX, slot_layer(block, surface),
                                    block->gco_data[surface].he_id, v);
  if (id < 0) {
    free_vertex(&v);
    return -1;
  }
  *vertex = id;
  return 0;
}

int make_split_faces(GCO_block_struct* block, int face, int* lowest, int* next_free, Cell_pieces& pieces, int mode,
                     const double lines[6], int corners[4], int start, int* cell_face, const FACE* split,
                     std::vector<int>& boundary, double lower[2]) {
  if (!split) return -1;
  std::vector<int> loop;
  int side_edges = 0;
  if (trace_split_face_loop(start, pieces, mode, lines, loop, &side_edges) != 0) return -1;
  const int cell = pieces.cells[static_cast<size_t>(start)];

  int id = face;
  if (*cell_face != 0) {
    int he = block->gco_data[face].he_id;
    if (he < 1) he = block->gco_data[split->surfid].he_id;
    id = place_split_record(block, lowest, next_free, GCO_FACE, slot_layer(block, face), he, nullptr);
    if (id < 0) return -1;
    if (ATTRIBUTES* a = block->gco_data[face].attributes) {
      if (block->gco_data[id].attributes) free_attributes(&block->gco_data[id].attributes);
      block->gco_data[id].attributes = copy_attributes(&a);
    }
    *cell_face = id;
  }

  int surface = 0;
  if (copy_split_surface(cell, mode, lines, block, lowest, next_free, split->surfid, &surface, lower) != 0) return -1;

  // Room for the pieces, the side edges counted, and a cut at each piece
  // start on the way (the walk's own cut tolerance is the finer one).
  const int room = static_cast<int>(loop.size()) + side_edges + pieces.count();
  FACE* made = create_face(CREATE_FACE_FULL, split->solid, surface, 1, room, split->dirn);
  if (!made) return -1;
  made->nedges[0] = room;
  auto fail = [&]() {
    free_face(&made);
    return -1;
  };
  int use = 0;
  const int n = static_cast<int>(loop.size());
  const Side_pieces on_sides = pieces.sides();
  for (int k = 0; k < n; ++k) {
    const int piece = loop[static_cast<size_t>(k)];
    PCURVE* c = split->edgecurve[piece];
    PCURVE* copy = c ? copy_pcurve(&c) : nullptr;
    if (c && !copy) return fail();
    made->edgecurve[use] = copy;
    made->edgeptr[use] = split->edgeptr[piece];
    made->direction[use] = split->direction[piece];
    if (EDGE* e = split->edgeptr[piece] > 0 ? brep_record<EDGE>(block, split->edgeptr[piece], GCO_EDGE) : nullptr) {
      for (int j = 0; j < 2; ++j)
        if (e->faceid[j] == face) {
          e->faceid[j] = id;
          break;
        }
    }
    ++use;
    const size_t p = static_cast<size_t>(piece);
    if (pieces.end_links[p] <= 0) continue;
    const int following = loop[static_cast<size_t>((k + 1) % n)];
    const size_t q = static_cast<size_t>(following);
    const int from = side_vertex(block, split, pieces, loop, k, 1, lowest, next_free);
    const int to = side_vertex(block, split, pieces, loop, (k + 1) % n, -1, lowest, next_free);
    if (from < 0 || to < 0) return fail();
    double walk_corner[2] = {0, 0};
    if (walk_split_sides(pieces.end_params[p], pieces.start_params[q], pieces.end_links[p], pieces.start_links[q], from,
                         to, lines, cell, mode, made, &use, walk_corner, split, corners, block, lowest, next_free,
                         split->surfid, id, boundary, on_sides) != 0)
      return fail();
  }
  made->nedges[0] = use;
  for (int k = 0; k < use; ++k)
    if (made->edgeptr[k] < 0) made->edgeptr[k] = 0;
  block->gco_data[id].entity = made;
  if (block->num_ents < *next_free) block->num_ents = *next_free;
  return 0;
}

int make_split_face_simple(GCO_block_struct* block, int* lowest, int* next_free, const double lines[6],
                           int corners[4], int face, const FACE* split, std::vector<int>& boundary,
                           const Cell_pieces& pieces, double lower[2]) {
  if (!split) return -1;
  int surface = 0;
  if (copy_split_surface(1, 3, lines, block, lowest, next_free, split->surfid, &surface, lower) != 0) return -1;
  const double box[4] = {lines[0], lines[1], lines[2], lines[3]};
  if (create_corner_vertices(box, block, lowest, next_free, split->surfid, corners) != 0) return -1;
  FACE* made = create_face(CREATE_FACE_FULL, 0, surface, 1, 4, split->dirn);
  if (!made) return -1;
  made->nedges[0] = 4;
  // Round the box from (ua, va): side 2 to (ub, va), side 3 to (ub, vb),
  // side 4 to (ua, vb), side 1 back.
  struct Stretch {
    int side, from, to;
    double a, b;
  };
  const Stretch stretches[4] = {{2, 0, 1, box[0], box[2]},
                                {3, 1, 3, box[1], box[3]},
                                {4, 3, 2, box[2], box[0]},
                                {1, 2, 0, box[3], box[1]}};
  const Side_pieces on_sides = pieces.sides();
  int use = 0;
  for (const Stretch& s : stretches) {
    double walk_corner[2] = {0, 0};
    if (walk_split_sides(s.a, s.b, s.side, s.side, corners[s.from], corners[s.to], lines, 1, 3, made, &use,
                         walk_corner, split, corners, block, lowest, next_free, split->surfid, face, boundary,
                         on_sides) != 0) {
      free_face(&made);
      return -1;
    }
  }
  made->nedges[0] = use;
  block->gco_data[face].entity = made;
  if (block->num_ents < *next_free) block->num_ents = *next_free;
  return 0;
}
