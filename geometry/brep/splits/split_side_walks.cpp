// Side edges of split faces: the walk along a cell's side lines, its edge
// uses, and the edges shared between neighbouring cells.
#include "geometry/brep/splits/split_side_walks.h"

#include <algorithm>
#include <cmath>

#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/splits/split_slots.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

// Closes the gaps in a cell's loop by walking the cell's sides from one piece's end to the next
// piece's start. walk_split_sides breaks the way into stretches at corners and at other cells'
// vertices, and add_side_edge_use turns each stretch into one use, sharing an edge from the
// boundary list or having create_side_edge make one. The corner table and the boundary list carry
// vertices and edges from one cell's walk to the next, so both must be kept between the calls for
// one face.
bool u_line(int side) { return side % 2 == 1; }

int slot_layer(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) return 0;
  return block->gco_data[id].header->layer_number;
}

// Whether two side codes name the same line (a seam's two images count as
// one).
bool same_line(int a, int b) { return a == b || std::abs(a - b) == 4; }

}  // namespace

int next_side_corner(int side, int cell, const double lines[6], int* next_side, int* corner,
                     double* corner_position, double* next_start) {
  const double umin = lines[0], vmin = lines[1], umid = lines[2], vmid = lines[3], umax = lines[4],
               vmax = lines[5];
  int n = 0, c = 0;
  double at = 0, from = 0;
  // The walk runs counterclockwise in (u, v). With umin 0, vmin 0, umid 4 and vmid 3, cell 1 goes
  // down side 1 to v = 0, along side 2 to u = 4, up side 3 to v = 3 and back along side 4 to u =
  // 0. A side between two cells is walked in opposite directions by them, which is why the cell
  // decides the corner.
  switch (side) {
    case 1:
      if (cell == 1) n = 2, c = 0, at = vmin, from = umin;
      else n = 4, c = 2, at = vmid, from = umin;
      break;
    case 2:
      if (cell == 1) n = 3, c = 1, at = umid, from = vmin;
      else n = 5, c = 0, at = umax, from = vmin;
      break;
    case 3:
      if (cell == 2) n = 2, c = 1, at = vmin, from = umid;
      else if (cell == 3) n = 6, c = 1, at = vmax, from = umid;
      else n = 4, c = 3, at = vmid, from = umid;
      break;
    case 4:
      if (cell == 1) n = 1, c = 2, at = umin, from = vmid;
      else if (cell == 4) n = 5, c = 2, at = umax, from = vmid;
      else n = 3, c = 3, at = umid, from = vmid;
      break;
    case 5:
      if (cell == 2) n = 4, c = 2, at = vmid, from = umax;
      else n = 6, c = 0, at = vmax, from = umax;
      break;
    case 6:
      if (cell == 3) n = 1, c = 0, at = umin, from = vmax;
      else n = 3, c = 1, at = umid, from = vmax;
      break;
    default:
      return -1;
  }
  *next_side = n;
  *corner = c;
  *corner_position = at;
  *next_start = from;
  return 0;
}

void edge_use_vertex(GCO_block_struct* block, const FACE* face, int use, int sign, int* vertex) {
  if (!face || use < 0) return;
  // A positive entry is an edge id and a negative one a negated vertex id, so -17 stands for a
  // loop that is vertex 17 alone.
  const int ptr = face->edgeptr[use];
  if (ptr > 0) {
    if (const EDGE* e = brep_record<EDGE>(block, ptr, GCO_EDGE))
      *vertex = e->vertid[sign * face->direction[use] < 1 ? 0 : 1];
  } else if (ptr < 0 && brep_record<VERTEX>(block, -ptr, GCO_VERTEX)) {
    *vertex = -ptr;
  }
}

PCURVE* create_side_line_pcurve(double a, double b, int side, const double lines[6], PCURVE** out) {
  const double value = lines[side - 1];
  if (u_line(side)) return create_uv_line_pcurve(value, a, value, b, out);
  return create_uv_line_pcurve(a, value, b, value, out);
}

int create_side_edge(double a, double b, int side, const double lines[6], int surface, GCO_block_struct* block,
                     int* lowest, int* edge, int* next_free, int nface, const int vertices[2],
                     const int faces[2]) {
  const bool on_u = u_line(side);
  int type = 0;
  void* record = nullptr;
  if (surface_iso_curve(block, surface, on_u ? 1 : 2, lines[side - 1], 0, &type, &record) != 0 || !record) {
    log_error(own_text, "Error in generation of surface edge curve\n");
    return -1;
  }
  const int layer = slot_layer(block, surface);
  // The curve gets its slot before it is cut, because the projection, the range and the reversal
  // all reach it through the block. Until the slot is taken the record belongs to this function
  // and must be freed here on failure.
  const int curve = place_split_record(block, lowest, next_free, type, layer, 0, record);
  if (curve < 0) {
    free_record_by_type(type, &record);
    log_error(own_text, "Error in generation of surface edge curve\n");
    return -1;
  }
  // A string curve is cut by the fraction of the whole side line, not by the surface parameter: on
  // a line from v = 2 to v = 6, a stretch from 3 to 5 becomes 0.25 to 0.75.
  if (type == GCO_STRING) {
    const double low = on_u ? lines[1] : lines[0], high = on_u ? lines[5] : lines[4];
    if (high != low) {
      a = (a - low) / (high - low);
      b = (b - low) / (high - low);
    }
  }
  const int surface_type = block->gco_data[surface].header->entity_type;
  // The circle's own parameter need not agree with the surface's u, so the ends are taken from the
  // vertices' projections. An end that cannot be projected keeps its surface parameter.
  if (!on_u && (surface_type == GCO_CYLINDER || surface_type == GCO_CONE)) {
    double* ends[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
      const VERTEX* v = brep_record<VERTEX>(block, vertices[k], GCO_VERTEX);
      double foot[3] = {0, 0, 0}, t = 0, distance = 0;
      if (v && project_point_gco_curve(block, curve, v->org, foot, &t, &distance) == 0) *ends[k] = t;
    }
  }
  // The range is given in increasing order; the direction of the stretch is restored by the
  // reversal that follows.
  if (set_gco_curve_range(block, curve, std::min(a, b), std::max(a, b)) != 0) {
    log_error(own_text, "Error in trim of surface edge curve\n");
    return -1;
  }
  if (a > b) reverse_curve(&block->gco_data[curve]);

  EDGE* made = create_edge(CREATE_EDGE_FULL, curve, nface, faces, vertices);
  if (!made) return -1;
  const int id = place_split_record(block, lowest, next_free, GCO_EDGE, layer, 1, made);
  if (id < 0) {
    void* record = made;
    free_record_by_type(GCO_EDGE, &record);
    return -1;
  }
  add_edge_to_vertex(block, vertices[0], id);
  // A closed edge has the same vertex at both ends and is listed there only once.
  if (vertices[1] != vertices[0]) add_edge_to_vertex(block, vertices[1], id);
  *edge = id;
  return 0;
}

int add_side_edge_use(double a, double b, int side, const double lines[6], int start_vertex, int end_vertex,
                      int corner, int corners[4], GCO_block_struct* block, int* lowest, int* next_free,
                      int surface, int face, std::vector<int>& boundary, FACE* made, int use) {
  PCURVE* line = nullptr;
  if (!create_side_line_pcurve(a, b, side, lines, &line)) return -1;
  // The record may already hold a curve in this use; it is freed before the slot is overwritten,
  // and from then on the face record owns the new one.
  if (made->edgecurve[use]) free_pcurve(&made->edgecurve[use]);
  made->edgecurve[use] = line;

  bool known = true;
  int vertex = end_vertex;
  if (corner >= 0 && corner < 4) {
    vertex = corners[corner];
    if (vertex < 0) {
      known = false;
      const double value = lines[side - 1];
      // The stretch ends at the corner, so b is the corner's position along the side and the
      // line's value gives the other coordinate.
      const double uv[2] = {u_line(side) ? value : b, u_line(side) ? b : value};
      double point[3] = {0, 0, 0};
      if (eval_gco_surface(block, surface, 1, uv, point) != 0) {
        log_error(own_text, "Error in evaluation of vertex coordinates\n");
        return -1;
      }
      VERTEX* v = create_vertex(CREATE_VERTEX_FULL, point, -1, 0, nullptr);
      if (!v) return -1;
      vertex = place_split_record(block, lowest, next_free, GCO_VERTEX, slot_layer(block, face), 0, v);
      if (vertex < 0) {
        free_vertex(&v);
        return -1;
      }
      // Storing the id lets later stretches and neighbouring cells end at this same vertex instead
      // of making a second one there.
      corners[corner] = vertex;
    }
  }

  const int sense = a < b ? 1 : -1;
  // No edge in the list can name a vertex made just now, so the search is left out for a new
  // corner.
  if (known) {
    for (size_t k = 0; k + 5 <= boundary.size(); k += 5) {
      // A match runs between the same vertices the other way. Side numbers that differ by 2, such
      // as 1 and 3, are parallel lines apart from each other and never share an edge, while a
      // difference of 4 is the seam's two images and may.
      if (boundary[k] != vertex || boundary[k + 1] != start_vertex || boundary[k + 2] != -sense ||
          std::abs(boundary[k + 4] - side) == 2)
        continue;
      EDGE* e = brep_record<EDGE>(block, boundary[k + 3], GCO_EDGE);
      if (!e) continue;
      e->faceid[1] = face;
      e->nface = 2;
      // With sense 0 the entry matches neither 1 nor -1 again, so the edge cannot be given a third
      // face.
      boundary[k + 2] = 0;
      made->edgeptr[use] = boundary[k + 3];
      made->direction[use] = -1;
      return 0;
    }
  }
  const int vertices[2] = {start_vertex, vertex};
  const int faces[2] = {face, -1};
  int edge = 0;
  if (create_side_edge(a, b, side, lines, surface, block, lowest, &edge, next_free, 1, vertices, faces) != 0)
    return -1;
  made->edgeptr[use] = edge;
  made->direction[use] = 1;
  boundary.insert(boundary.end(), {start_vertex, vertex, sense, edge, side});
  return 0;
}

int walk_split_sides(double start, double end, int start_side, int end_side, int start_vertex, int end_vertex,
                     const double lines[6], int cell, int mode, FACE* made, int* use, double lower_corner[2],
                     const FACE* split, int corners[4], GCO_block_struct* block, int* lowest, int* next_free,
                     int surface, int face, std::vector<int>& boundary, const Side_pieces& pieces) {
  const double umin = lines[0], vmin = lines[1], umid = lines[2], vmid = lines[3];
  const bool upper_u = (mode == 3 && (cell == 2 || cell == 4)) || (mode == 1 && cell == 2);
  const bool upper_v = (mode == 3 && (cell == 3 || cell == 4)) || (mode == 2 && cell >= 2);
  lower_corner[0] = upper_u ? umid : umin;
  lower_corner[1] = upper_v ? vmid : vmin;

  int total = 0;
  for (int d = 0; d < made->ndom; ++d) total += made->nedges[d];
  // The tolerance follows the larger extent of the box: for 10 by 6 it is 1e-4.
  const double tol = 1e-5 * std::max(lines[4] - umin, lines[5] - vmin);

  // The nearest start of another cell's piece on the side, strictly
  // between the position and the limit (tol clear of both), with its
  // start vertex; false when there is none.
  auto next_cut = [&](int side, double position, double limit, double sense, int skip_vertex, double* at,
                      int* vertex) {
    bool found = false;
    double best = 0;
    for (int i = 0; i < pieces.count; ++i) {
      if (pieces.cells[i] == cell || pieces.start_sides[i] <= 0 || !same_line(pieces.start_sides[i], side) ||
          split->edgeptr[i] < 0)
        continue;
      // Multiplying by the sense makes the distance positive ahead of the walk in both directions:
      // from 6 towards 3 with sense -1, a start at 4 lies 2 ahead of a limit at 3.
      const double ahead = (pieces.start_positions[i] - position) * sense;
      if (!(tol < ahead && ahead < (limit - position) * sense - tol)) continue;
      int v = -1;
      edge_use_vertex(block, split, i, -1, &v);
      if (v < 0 || v == skip_vertex) continue;
      if (!found || ahead < best) {
        found = true;
        best = ahead;
        *at = pieces.start_positions[i];
        *vertex = v;
      }
    }
    return found;
  };
  auto add = [&](double a, double b, int side, int to_vertex, int corner) {
    // The uses must fit the arrays of the record being built, whose domain and edge counts
    // therefore have to be set before the walk.
    if (*use < 0 || *use >= total) return -1;
    if (add_side_edge_use(a, b, side, lines, start_vertex, to_vertex, corner, corners, block, lowest, next_free,
                          surface, face, boundary, made, *use) != 0)
      return -1;
    ++*use;
    return 0;
  };

  double position = start;
  int side = start_side;
  bool round = false;
  if (mode == 3 && start_side == end_side) {
    int n = 0, c = 0;
    double at = 0, from = 0;
    if (next_side_corner(side, cell, lines, &n, &c, &at, &from) != 0) return -1;
    // An end behind the start, seen towards the next corner, means the long way round. On side 2
    // of cell 1 with umid 4, going from 3 to 1 gives (4 - 3) * (1 - 3) = -2 and goes round, while
    // going from 3 to 3.5 gives 0.5 and stays on the side. An end equal to the start also goes
    // round.
    round = (at - start) * (end - start) <= 0;
  }
  // A cell has four sides: a walk that has not come to its end side after
  // turning every corner never will.
  for (int turns = 0; side != end_side || round; ++turns) {
    if (turns >= 4) {
      log_error(own_text, "Error in walk along split face sides\n");
      return -1;
    }
    // Cleared on the first turn, so that a full round stops when it comes back to its side after
    // four corners.
    round = false;
    int next = 0, corner = 0;
    double at = 0, from = 0;
    if (next_side_corner(side, cell, lines, &next, &corner, &at, &from) != 0) return -1;
    const double sense = position > at ? -1 : 1;
    // Each cut lies more than the tolerance beyond the last, so a piece is used at most once and
    // the piece count bounds the loop.
    for (int k = 0; k < pieces.count; ++k) {
      double cut = 0;
      int vertex = -1;
      if (!next_cut(side, position, at, sense, -1, &cut, &vertex)) break;
      if (add(position, cut, side, vertex, -1) != 0) return -1;
      start_vertex = vertex;
      position = cut;
    }
    if (add(position, at, side, -1, corner) != 0) return -1;
    // The corner's vertex may have been made by the call just above, so the table is read only
    // after it.
    start_vertex = corners[corner];
    // The position changes coordinate with the side: cell 1 leaves side 2 at u = umid and goes on
    // along side 3 from v = vmin.
    position = from;
    side = next;
  }
  const double sense = end < position ? -1 : 1;
  for (int k = 0; k < pieces.count; ++k) {
    double cut = 0;
    int vertex = -1;
    // Starts at the vertex where the stretch already begins are passed over, which keeps an edge
    // from starting and ending at that vertex here.
    if (!next_cut(side, position, end, sense, start_vertex, &cut, &vertex)) break;
    if (add(position, cut, side, vertex, -1) != 0) return -1;
    start_vertex = vertex;
    position = cut;
  }
  return add(position, end, side, end_vertex, -1);
}
