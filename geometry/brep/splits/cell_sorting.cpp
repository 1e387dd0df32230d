// The sorting of a face's cut edge curves into the cells of its closed
// surface's box, and the rebuild of the face as one face per cell region.
#include "geometry/brep/splits/cell_sorting.h"

#include <array>
#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/cell_faces.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/brep/splits/free_edge_faces.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The origin is left alone, since the (u, v) of a pole is read as pole plus origin. The cache has
// to go with the move because it belongs to the old poles; a shift of 0 returns early and keeps
// it.
void shift_curve(PCURVE* c, int axis, double by) {
  if (!c || !c->poles || by == 0) return;
  for (int i = 0; i < c->npoints; ++i) c->poles[i][axis] += by;
  free_pcurve_cache(&c->cache);
}

}  // namespace

// The start point decides first: clear of the three lines, its half is the answer and the rest of
// the curve is not looked at, so the curve must already be cut at the lines. With a u box of 0, 5,
// 10 a start at 3 gives 1 and one at 7 gives 2.
int classify_edge_curve_cell(PCURVE* curve, const double box[6], int direction) {
  if (!curve || !curve->poles || curve->npoints < 1) return 1;
  const int a = direction == 2 ? 1 : 0, b = 1 - a;
  const double low = box[a], mid = box[a + 2], high = box[a + 4], period = high - low;
  const double d = 5e-6 * period;
  auto at = [&](int i, int axis) { return curve->poles[i][axis] + curve->origin[axis]; };
  const double s = at(0, a);
  double line = 0;
  if (s < low + d) {
    line = low;
  } else if (s < mid - d) {
    return 1;
  } else if (s < mid + d) {
    line = mid;
  } else {
    if (s < high - d) return 2;
    line = high;
  }
  for (int i = 1; i < curve->npoints; ++i) {
    const double x = at(i, a);
    if (std::fabs(x - line) > d) return mid > (x + line) / 2 ? 1 : 2;
  }
  // Along the line: the half on the curve's left.
  const double first = at(0, b), last = at(curve->npoints - 1, b);
  // Rising means that the left of the curve is the lower half. On a u line that is a run towards
  // higher v, on a v line a run towards lower u, which is why the comparison turns round for
  // direction 2.
  const bool rising = direction == 2 ? first > last : first < last;
  // On the low line the lower half lies outside the box, so the curve moves to the high line,
  // where the same side is half 2. With u from 0 to 10, a curve going up at u = 0 ends at u = 10;
  // the high line below mirrors this.
  if (line == low) {
    if (!rising) return 1;
    shift_curve(curve, a, period);
    return 2;
  }
  if (line == mid) return rising ? 1 : 2;
  if (!rising) {
    shift_curve(curve, a, -period);
    return 1;
  }
  return 2;
}

bool point_on_cell_line(const double box[6], int closed_u, int closed_v, const double point[2], int* u_line,
                        int* v_line) {
  *u_line = -1;
  *v_line = -1;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 ? closed_u : closed_v) == 0) continue;
    const double tol = 1e-5 * (box[axis + 4] - box[axis]);
    // The line number is the index into the box itself, 0, 2, 4 for u and 1, 3, 5 for v, and the
    // first line in reach wins.
    for (int k = axis; k < 6 && (axis == 0 ? *u_line : *v_line) < 0; k += 2)
      if (std::fabs(point[axis] - box[k]) <= tol) (axis == 0 ? *u_line : *v_line) = k;
  }
  return *u_line >= 0 || *v_line >= 0;
}

// A side code is the line number plus 1, so that umin is 1 and vmax is 6; this leaves 0 and below
// free for the links between pieces. The position is the coordinate that runs along the line.
int boundary_side_of_point(const double box[6], int closed_u, int closed_v, const double point[2], int cell, int end,
                           int* side, double* param) {
  int u = -1, v = -1;
  if (!point_on_cell_line(box, closed_u, closed_v, point, &u, &v)) return -1;
  if (u >= 0 && v >= 0) return find_side_corner(box, u, v, cell, end, side, param);
  if (u >= 0) {
    *side = u + 1;
    *param = point[1];
  } else {
    *side = v + 1;
    *param = point[0];
  }
  return 0;
}

// The sign of the cross product of the two chords at the joint gives the turn: (1, 0) followed by
// (0, -1) gives -1, a right turn, while straight on gives 0 and false. Origins cancel in the
// differences, and the chords reach to the third pole where there is one.
bool is_right_turn_at_joint(const PCURVE* previous, const PCURVE* next) {
  if (!previous || !next || !previous->poles || !next->poles || previous->npoints < 2 || next->npoints < 2)
    return false;
  const int n = previous->npoints;
  const double* p1 = previous->poles[n - 1];
  const double* p0 = previous->poles[n >= 3 ? n - 3 : 0];
  const double* q0 = next->poles[0];
  const double* q1 = next->poles[next->npoints >= 3 ? 2 : 1];
  const double e[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  const double s[2] = {q1[0] - q0[0], q1[1] - q0[1]};
  return e[0] * s[1] - e[1] * s[0] < 0;
}

// Pieces with an end on a side and a use count of 0 start the cell faces; tracing raises the
// counts, and what is still at 0 afterwards becomes holes. The old record stays reachable through
// split, since the first cell made takes over its slot.
int create_split_faces(GCO_block_struct* block, int face, int* lowest, int* next_free, Cell_pieces& pieces,
                       int closure, const double box[6], std::vector<int>& new_faces) {
  new_faces.clear();
  FACE* split = brep_record<FACE>(block, face, GCO_FACE);
  if (!split) return -1;
  // Once a cell's record stands in the face's slot the old one is no one
  // else's.
  auto fail = [&]() {
    if (block->gco_data[face].entity != split) free_face(&split);
    return -1;
  };
  const int n = pieces.count();
  int corners[4] = {-1, -1, -1, -1};
  if (closure == 3) find_corner_vertices(block, split, pieces, box, corners);
  auto on_side = [&](int i) {
    return pieces.start_links[static_cast<size_t>(i)] > 0 || pieces.end_links[static_cast<size_t>(i)] > 0;
  };
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i)
    if (on_side(i)) start = i;

  std::vector<int> boundary, made, cells;
  std::vector<std::array<double, 2>> lowers;
  const bool whole_box = start < 0 && closure == 3;
  if (whole_box) {
    // The middle lines are set to the high ones, so cell 1, normally the low quarter, spans the
    // whole box.
    const double whole[6] = {box[0], box[1], box[4], box[5], box[4], box[5]};
    double lower[2] = {0, 0};
    if (make_split_face_simple(block, lowest, next_free, whole, corners, face, split, boundary, pieces, lower) != 0)
      return fail();
    made.push_back(face);
    cells.push_back(1);
    lowers.push_back({lower[0], lower[1]});
  }
  // The bound on the number of faces ends the loop even if a pass should leave its starting piece
  // uncounted.
  while (start >= 0 && static_cast<int>(made.size()) < 2 * n + 4) {
    int cell_face = made.empty() ? 0 : -1;
    double lower[2] = {0, 0};
    if (make_split_faces(block, face, lowest, next_free, pieces, closure, box, corners, start, &cell_face, split,
                         boundary, lower) != 0)
      return fail();
    made.push_back(cell_face == 0 ? face : cell_face);
    cells.push_back(pieces.cells[static_cast<size_t>(start)]);
    lowers.push_back({lower[0], lower[1]});
    start = -1;
    for (int i = 0; i < n && start < 0; ++i)
      if (pieces.use_counts[static_cast<size_t>(i)] == 0 && on_side(i)) start = i;
  }
  // The whole-box face covers every cell: its side edges border no
  // missing cell.
  if (closure == 3 && !whole_box &&
      make_free_edge_faces(boundary, corners, block, face, split->surfid, lowest, next_free, box, lowers, made, cells) !=
          0)
    return fail();

  // The loops left lie inside one cell each: holes of the face round them.
  std::vector<Split_piece> table(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Split_piece& p = table[static_cast<size_t>(i)];
    p.part = static_cast<unsigned>(pieces.cells[static_cast<size_t>(i)]);
    p.end_link = pieces.end_links[static_cast<size_t>(i)];
    p.use_count = pieces.use_counts[static_cast<size_t>(i)];
  }
  const std::vector<unsigned> parts(cells.begin(), cells.end());
  // The count is read again for each piece, so one that an earlier loop has marked as used does
  // not start a second hole.
  for (int i = 0; i < n; ++i)
    if (table[static_cast<size_t>(i)].use_count == 0 && assemble_internal_domain(block, made, parts, split, table, i) != 0)
      return fail();

  remove_single_use_small_edges(boundary, block);

  // The curves still carry the parameters of the uncut surface. With u from 0 to 10, a face on the
  // upper half has lower corner 5, and its curves from 5 to 10 become 0 to 5. This follows the
  // hole assembly so that hole curves move along with the outer ones.
  if (brep_record<PSURFACE>(block, split->surfid, GCO_PSURFACE)) {
    for (size_t k = 0; k < made.size(); ++k) {
      FACE* f = brep_record<FACE>(block, made[k], GCO_FACE);
      if (!f) continue;
      const int total = sum_counts(f->nedges, f->ndom);
      for (int u = 0; u < total; ++u) {
        shift_curve(f->edgecurve[u], 0, -lowers[k][0]);
        shift_curve(f->edgecurve[u], 1, -lowers[k][1]);
      }
    }
  }
  new_faces.assign(made.begin() + (made.empty() ? 0 : 1), made.end());

  const double scale = run_settings.units;
  // The tolerance is 0.001 divided by the units factor: 25.4 gives about 0.00004. A factor of 0 or
  // less, or of 100000 and up, leaves it at 0.001.
  const double tolerance = scale > 0 && scale < 100000 ? 0.001 / scale : 0.001;
  // A failed merge ends this step but not the rebuild, which still returns 0.
  for (int id : made)
    if (merge_close_loop_vertices(block, id, tolerance) != 0) break;
  // The old record can go only now, because its surface id and uses were read up to here.
  if (block->gco_data[face].entity != split) free_face(&split);
  if (block->num_ents < *next_free) block->num_ents = *next_free;
  return 0;
}

int sort_split_seam_face_edges(GCO_block_struct* block, int face, int* lowest, int* next_free, int closed_u,
                               int closed_v, const double box[6], std::vector<int>& new_faces) {
  new_faces.clear();
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int total = sum_counts(f->nedges, f->ndom);
  const int cu = closed_u == 1 ? 1 : 0, cv = closed_v == 1 ? 1 : 0;
  Cell_pieces pieces(total);
  for (int i = 0; i < total; ++i) {
    PCURVE* c = f->edgecurve[i];
    if (!c || !c->poles || c->npoints < 1) {
      log_error(own_text, "Error in sort of split seam face edges\n");
      return -1;
    }
    // A direction that is not closed counts as half 1. Halves 2 and 1 give cell 2, 1 and 2 give 3,
    // 2 and 2 give 4.
    const int hu = cu ? classify_edge_curve_cell(c, box, 1) : 1;
    const int hv = cv ? classify_edge_curve_cell(c, box, 2) : 1;
    pieces.cells[static_cast<size_t>(i)] = hu + 2 * hv - 2;
  }
  bool meets = false, failed = false;
  const bool first_empty = f->ndom < 1 || f->nedges[0] == 0;
  int first = 0;
  // Joints are handled after all curves are classified, because classifying can move a curve by a
  // period and the ends compared here must be the moved ones.
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    if (n == 0) continue;
    double previous[2] = {0, 0};
    uv_curve_end(f->edgecurve[first + n - 1], true, previous);
    for (int k = 0; k < n; ++k) {
      const int i = first + k, h = first + (k == 0 ? n - 1 : k - 1);
      const size_t si = static_cast<size_t>(i), sh = static_cast<size_t>(h);
      double p[2] = {0, 0};
      uv_curve_end(f->edgecurve[i], false, p);
      const double du = p[0] - previous[0], dv = p[1] - previous[1];
      const double distance2 = du * du + dv * dv;
      const bool same_cell = pieces.cells[si] == pieces.cells[sh];
      int ul = -1, vl = -1;
      const bool on_line = point_on_cell_line(box, cu, cv, p, &ul, &vl);
      auto link = [&]() {
        // Piece 0 is stored as 0, which is why a link of 0 still names a piece and only values
        // above 0 are sides.
        pieces.start_links[si] = -h;
        pieces.end_links[sh] = -i;
      };
      // A direct link needs a gap below 1e-4 in one cell. Where the joint stands on a line, a
      // right turn rules it out, and the two ends are placed on the side instead.
      if (distance2 < 1e-8 && same_cell && (!on_line || !is_right_turn_at_joint(f->edgecurve[h], f->edgecurve[i]))) {
        link();
      } else {
        const bool saved_meets = meets;
        meets = true;
        int start_side = 0, end_side = 0;
        double start_param = 0, end_param = 0;
        const bool start_found =
            boundary_side_of_point(box, cu, cv, p, pieces.cells[si], 1, &start_side, &start_param) == 0;
        // Off the lines there is no side to place the joint on, so a gap up to 0.01 within one
        // cell is still closed by a link, and the note that a line was met is taken back.
        if (!start_found && distance2 < 1e-4 && same_cell && !on_line) {
          link();
          meets = saved_meets;
        } else if (!start_found ||
                   boundary_side_of_point(box, cu, cv, previous, pieces.cells[sh], 2, &end_side, &end_param) != 0) {
          log_error(own_text, "Error in sort of split seam face edges\n");
          failed = true;
        } else {
          // Both ends of a joint get one common position, so that pieces either side of a line or
          // seam meet at the same point: 2.00000 and 2.00006 both become 2.00003.
          if (std::fabs(start_param - end_param) < 1e-4) start_param = end_param = (start_param + end_param) / 2;
          pieces.start_links[si] = start_side;
          pieces.start_params[si] = start_param;
          pieces.end_links[sh] = end_side;
          pieces.end_params[sh] = end_param;
        }
      }
      uv_curve_end(f->edgecurve[i], true, previous);
    }
    first += n;
  }
  if (failed) return -1;
  // No joint was placed on a side, so the face stays whole. An empty first domain goes on all the
  // same, as the rebuild has to give it a boundary.
  if (!meets && !first_empty) return 0;
  return create_split_faces(block, face, lowest, next_free, pieces, cu + 2 * cv, box, new_faces);
}
