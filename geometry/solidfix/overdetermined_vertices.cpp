// The repair of over-determined vertices.
#include "geometry/solidfix/overdetermined_vertices.h"

#include <algorithm>
#include <cmath>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/solidfix/vertex_fixes.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Makes the surfaces around an over-determined vertex meet in one point by keeping three of them
// and moving the others. fix_overdetermined_vertices picks the vertices and lets
// choose_moving_surfaces fill the shared Overdetermined_lists for them; only then does
// move_surfaces_through_vertices change geometry. That pass places vertices, turns psurfaces face
// by face, places the vertices again and finally pulls psurface corners onto them. The lists are
// indexed by position in the vertex and face arrays, not by record id, while the surfaces they
// hold are record ids. Whoever changes the poles of a psurface also releases its cache.
double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

VERTEX* vertex_record(GCO_block_struct* block, int id) {
  return static_cast<VERTEX*>(typed_record(block->gco_data, block->num_ents, id, GCO_VERTEX));
}
PSURFACE* psurface_record(GCO_block_struct* block, int id) {
  return static_cast<PSURFACE*>(typed_record(block->gco_data, block->num_ents, id, GCO_PSURFACE));
}
const FACE* face_record(GCO_block_struct* block, int id) {
  return static_cast<const FACE*>(typed_record(block->gco_data, block->num_ents, id, GCO_FACE));
}


bool edge_has_surface(const EDGE_CHECK_REC& e, int s) { return s >= 0 && (e.surface1 == s || e.surface2 == s); }

int corner_code(const VERTEX_CHECK_REC& v, int surface) {
  for (int k = 0; k < v.ns; ++k)
    if (v.surfaces[k] == surface) return v.corners ? v.corners[k] : 0;
  return 0;
}

// The first face of the lists on the surface, or -1.
int face_of_surface(GCO_block_struct* block, int nfaces, const FACE_CHECK_REC* faces, int surface) {
  // The result is a position in faces, not a record id. When several faces lie on the surface, the
  // first one stands for it in the per-face lists.
  for (int f = 0; f < nfaces; ++f) {
    const FACE* face = face_record(block, faces[f].face_id);
    if (face && face->surfid == surface) return f;
  }
  return -1;
}

// The vertex on its three fixed surfaces from its position; the VERTEX
// takes the point when it is found.
void place_on_fixed_surfaces(GCO_block_struct* block, const VERTEX_CHECK_REC& v, const std::vector<int>& fixed) {
  VERTEX* vx = vertex_record(block, v.vertex_id);
  if (!vx || fixed.size() < 3) return;
  // The current position is the starting point of the solution. It is solved on a copy, so a
  // failure leaves the vertex where it was.
  double p[3] = {vx->org[0], vx->org[1], vx->org[2]};
  if (vertex_on_three_surfaces_fine(block, fixed[0], fixed[1], fixed[2], p) == 0) std::copy(p, p + 3, vx->org);
  if (fix_debug_flag)
    log_debug("Vertex %d fixed thro surfaces %d, %d, %d\n", v.vertex_id, fixed[0], fixed[1], fixed[2]);
}

// One rotation of the psurface S about the axis through C so that it
// passes through P.  false when the rotation could not be made.
bool rotate_through(PSURFACE* s, const double P[3], const double C[3]) {
  double Q[3] = {}, eval[9] = {}, uv[2] = {};
  if (psurface_point_to_uv(P, s, 1e-9, 0, 0, eval, uv) != 0) return false;
  std::copy(eval, eval + 3, Q);
  // B points from P to its foot Q on the surface; it fixes the plane in which the turn takes
  // place.
  double B[3] = {Q[0] - P[0], Q[1] - P[1], Q[2] - P[2]};
  const double qp = vector_length(B);
  if (qp < 1e-9) return true;  // on the surface already
  scale_vector(B, 1 / qp);
  double A[3] = {P[0] - C[0], P[1] - C[1], P[2] - C[2]};
  const double L = vector_length(A);
  // With P on the pivot itself there is no arm to turn.
  if (L < 1e-9) return false;
  scale_vector(A, 1 / L);
  double Nr[3] = {}, Bp[3] = {};
  // A, Bp and Nr form a right-handed frame at C: A towards P, Bp the part of B square to A, Nr the
  // rotation axis. When A and B are parallel they span no plane and there is no axis to choose.
  if (cross_product_tol(A, B, Nr, 1e-9) != 0 || cross_product_tol(Nr, A, Bp, 1e-9) != 0) return false;

  // The surface point R at distance L from C in the plane of A and B'.
  double R[3] = {Q[0], Q[1], Q[2]};
  // R has to end up on the surface, in the plane through C square to Nr, and as far from C as P
  // is. Each round drops the part H of Q along Nr, scales the in-plane part from K to L and
  // projects the result back onto the surface. With L = 5 and in-plane components 6 and 8, K is 10
  // and R gets 3 and 4. After five rounds the last R is used even if it has not settled.
  for (int it = 0; it < 5; ++it) {
    const double E[3] = {Q[0] - C[0], Q[1] - C[1], Q[2] - C[2]};
    const double ea = vector_dot(A, E), eb = vector_dot(Bp, E);
    const double K = std::sqrt(ea * ea + eb * eb);
    if (K < 1e-9) return false;
    const double H = vector_dot(Nr, E);
    for (int i = 0; i < 3; ++i) R[i] = C[i] + (E[i] - Nr[i] * H) * (L / K);
    if (std::fabs(L - K) < 1e-9 && std::fabs(H) < 1e-9) break;
    if (psurface_point_to_uv(R, s, 1e-9, 1, 0, eval, uv) != 0) return false;
    std::copy(eval, eval + 3, Q);
  }
  const double RC[3] = {R[0] - C[0], R[1] - C[1], R[2] - C[2]};
  // phi is the angle from A to R. Turning the surface by -phi brings R onto the line from C to P
  // at distance L, which is P itself.
  const double phi = std::atan2(vector_dot(Bp, RC), vector_dot(A, RC));

  // No pole is touched before this point, so a false return leaves the surface as it was.
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) {
      double* pole = s->rows[r][c];
      const double X[3] = {pole[0] + s->origin[0] - C[0], pole[1] + s->origin[1] - C[1], pole[2] + s->origin[2] - C[2]};
      const double x = vector_dot(A, X), y = vector_dot(Bp, X), z = vector_dot(Nr, X);
      const double W = std::sqrt(x * x + y * y);
      // A pole on the axis has no angle of its own; its in-plane part is practically zero, so the
      // turn leaves it in place.
      const double angle = W > 1e-11 ? std::atan2(y, x) - phi : 0.0;
      for (int i = 0; i < 3; ++i)
        pole[i] = C[i] + A[i] * W * std::cos(angle) + Bp[i] * W * std::sin(angle) + Nr[i] * z - s->origin[i];
    }
  // The cache belongs to the old poles and must not outlive them.
  free_psurface_cache(&s->cache);
  return true;
}

}  // namespace

int psurface_corner_points(const PSURFACE* s, double corners[4][3]) {
  if (!s || !s->rows || s->ncols < 1 || s->nrows < 1) return -1;
  const int r[4] = {0, 0, s->nrows - 1, s->nrows - 1};
  const int c[4] = {0, s->ncols - 1, 0, s->ncols - 1};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) corners[k][i] = s->rows[r[k]][c[k]][i] + s->origin[i];
  return 0;
}

void move_psurface_corner(GCO_block_struct* block, int surface, const double point[3], int corner) {
  PSURFACE* s = block ? psurface_record(block, surface) : nullptr;
  if (!s || corner < 1 || corner > 4) return;
  double corners[4][3] = {};
  if (psurface_corner_points(s, corners) != 0) return;
  const double own = dist3(corners[corner - 1], point);
  // Another corner strictly nearer the point means that this one is not its match, and pulling it
  // would drag the surface across itself. At equal distances the corner still moves.
  for (int k = 0; k < 4; ++k)
    if (k != corner - 1 && dist3(corners[k], point) < own) return;
  double D[3] = {};
  for (int i = 0; i < 3; ++i) D[i] = point[i] - corners[corner - 1][i];
  // Corners 1 and 2 lie in the first row, 1 and 3 in the first column; dr and dc step from the
  // corner towards the inside.
  const int r0 = corner <= 2 ? 0 : s->nrows - 1, c0 = corner == 1 || corner == 3 ? 0 : s->ncols - 1;
  const int dr = r0 == 0 ? 1 : -1, dc = c0 == 0 ? 1 : -1;
  auto move = [&](int r, int c, double f) {
    for (int i = 0; i < 3; ++i) s->rows[r][c][i] += D[i] * f;
  };
  move(r0, c0, 1.0);
  // The count tests keep the two pole lines at the opposite side out of the partial moves: four
  // columns let the pull reach the next column, five the one after it. For corner 4 of a 5 by 5
  // net, (4,4) moves fully, (4,3), (3,3) and (3,4) by half, (4,2) and (2,4) by a quarter.
  if (s->ncols > 3) move(r0, c0 + dc, 0.5);
  if (s->ncols > 3 && s->nrows >= 4) move(r0 + dr, c0 + dc, 0.5);
  if (s->nrows > 3) move(r0 + dr, c0, 0.5);
  if (s->ncols > 4) move(r0, c0 + 2 * dc, 0.25);
  if (s->nrows >= 5) move(r0 + 2 * dr, c0, 0.25);
  free_psurface_cache(&s->cache);
}

int list_rotatable_psurfaces(GCO_block_struct* block, int position, const VERTEX_CHECK_REC* vertices,
                             const EDGE_CHECK_REC* edges, int nedges, std::vector<int>& out) {
  out.clear();
  const VERTEX_CHECK_REC& v = vertices[position];
  const auto list = vertex_edges(block, v, edges, nedges, v.ns);
  for (int k = 0; k < v.ns; ++k) {
    const int s = v.surfaces[k];
    const int corner = v.corners ? v.corners[k] : 0;
    // Codes 1 to 4 are left out because such surfaces are handled by pulling the corner, not by
    // turning.
    if (!psurface_record(block, s) || (corner != 0 && corner <= 4)) continue;
    // One edge of another type on the surface is enough to rule it out. A surface without an edge
    // in the list passes.
    bool sharp = true;
    for (const EDGE_CHECK_REC* e : list)
      if (edge_has_surface(*e, s) && e->type != EDGE_SHARP) sharp = false;
    if (sharp) out.push_back(s);
  }
  return static_cast<int>(out.size());
}

int count_face_shared_vertices(int position, int face, const VERTEX_CHECK_REC* vertices, const EDGE_CHECK_REC* edges,
                               int nedges, const FACE_CHECK_REC* faces, std::vector<int>& work) {
  work.clear();
  const FACE_CHECK_REC& f = faces[face];
  for (int k = 0; k < f.nedges; ++k) {
    const int e = f.edges ? f.edges[k] : -1;
    if (e < 0 || e >= nedges) continue;
    for (int end : {edges[e].start_vertex, edges[e].end_vertex}) {
      // A vertex with three surfaces or fewer is not over-determined, so turning the face's
      // surface does not compete with a repair there.
      if (end < 0 || end == position || vertices[end].ns < 4) continue;
      // Neighbouring edges of a face share their ends, so the same vertex comes up repeatedly and
      // must be counted once.
      if (std::find(work.begin(), work.end(), end) == work.end()) work.push_back(end);
    }
  }
  return static_cast<int>(work.size());
}

void choose_moving_surfaces(GCO_block_struct* block, int position, int nfaces, const VERTEX_CHECK_REC* vertices,
                            const EDGE_CHECK_REC* edges, int nedges, const FACE_CHECK_REC* faces,
                            Overdetermined_lists& lists) {
  const VERTEX_CHECK_REC& v = vertices[position];
  std::vector<int>& fixed = lists.fixed[static_cast<std::size_t>(position)];
  std::vector<int>& moving = lists.moving[static_cast<std::size_t>(position)];
  int& count = lists.fixed_count[static_cast<std::size_t>(position)];
  fixed.clear();
  moving.clear();
  count = 0;
  // 1. Psurfaces at whose corner the vertex lies move.
  const int ns = v.ns;
  // Corner psurfaces are taken in list order only until three surfaces are left. With surfaces A
  // to E and the vertex at a corner of B and D, A is fixed, B moves, C is fixed, D moves, and E is
  // then fixed without looking at its corner: fixed is A, C, E.
  for (int k = 0; k < ns; ++k) {
    const int s = v.surfaces[k];
    const int corner = v.corners ? v.corners[k] : 0;
    if (psurface_record(block, s) && corner >= 1 && corner <= 4) {
      moving.push_back(s);
      if (ns - static_cast<int>(moving.size()) < 4) {
        for (int j = k + 1; j < ns; ++j) fixed.push_back(v.surfaces[j]);
        break;
      }
    } else {
      fixed.push_back(s);
    }
  }
  // moving grows by one at a time, so a vertex that starts with more than three surfaces leaves
  // exactly three here, and the count becomes 3.
  if (ns - static_cast<int>(moving.size()) < 4) {
    count = static_cast<int>(fixed.size());
    return;
  }

  // 3. The rotatable psurfaces, those of the fewest crowded neighbours
  // first.
  std::vector<int> candidates, work;
  list_rotatable_psurfaces(block, position, vertices, edges, nedges, candidates);
  std::vector<std::pair<int, int>> scored;  // score, surface
  for (int s : candidates) {
    const int f = face_of_surface(block, nfaces, faces, s);
    // A surface without a face in the lists scores 0 and so comes among the first. The stable sort
    // keeps the vertex's own surface order between equal scores.
    scored.push_back({f >= 0 ? count_face_shared_vertices(position, f, vertices, edges, nedges, faces, work) : 0, s});
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });

  // 4. Take them until three surfaces are left.
  VERTEX* vx = vertex_record(block, v.vertex_id);
  auto outside = [&]() {
    std::vector<int> rest;
    for (int k = 0; k < ns; ++k)
      if (std::find(moving.begin(), moving.end(), v.surfaces[k]) == moving.end()) rest.push_back(v.surfaces[k]);
    return rest;
  };
  for (const auto& [score, s] : scored) {
    (void)score;
    std::vector<int> rest = outside();
    // Taking s now would leave the final three, so they are first tried for a common point near
    // the vertex. With 2, 5, 7, 9 left and s = 7, the trial uses 2, 5, 9. The point found is
    // discarded; a failure passes on to the next candidate.
    if (rest.size() == 4) {
      std::vector<int> three;
      for (int r : rest)
        if (r != s) three.push_back(r);
      if (three.size() != 3 || !vx) continue;
      double p[3] = {vx->org[0], vx->org[1], vx->org[2]};
      if (vertex_on_three_surfaces_fine(block, three[0], three[1], three[2], p) != 0) continue;
    }
    moving.push_back(s);
    const int f = face_of_surface(block, nfaces, faces, s);
    if (f >= 0) {
      std::vector<int>& list = lists.face_vertices[static_cast<std::size_t>(f)];
      int& rotating = lists.rotation_count[static_cast<std::size_t>(f)];
      // The first rotating entries of the list are the rotation vertices. Inserting at that
      // boundary keeps them in front of any fixed-through entries, the layout that
      // rotate_psurface_through_vertices indexes by.
      if (std::find(list.begin(), list.begin() + rotating, position) == list.begin() + rotating) {
        list.insert(list.begin() + rotating, position);
        ++rotating;
      }
    }
    rest = outside();
    if (rest.size() <= 3) {
      fixed = rest;
      count = static_cast<int>(rest.size());
      return;
    }
  }
  // The candidates ran out with more than three surfaces left. Count 0 keeps
  // move_surfaces_through_vertices from placing this vertex or pulling corners to it.
  count = 0;
}

void rotate_psurface_through_vertices(GCO_block_struct* block, const FACE_CHECK_REC* faces, int face,
                                      int nrotation, int nfixed, const std::vector<int>& list,
                                      const VERTEX_CHECK_REC* vertices) {
  const FACE* f = face_record(block, faces[face].face_id);
  PSURFACE* s = f ? psurface_record(block, f->surfid) : nullptr;
  if (!s || nrotation < 1) return;
  // The reference corners: the surface at the corners of the face's (u, v)
  // box, else the corner poles.
  double corners[4][3] = {};
  double box[4] = {};
  bool have = false;
  if (uv_box_of_face_curves(f, box) == 0) {
    // The box holds u and v of the low corner, then of the high one; the four pairs follow the
    // corner-code order.
    const double uv[8] = {box[0], box[1], box[2], box[1], box[0], box[3], box[2], box[3]};
    double out[12] = {};
    if (eval_psurface_point(s, 4, uv, out) == 0) {
      for (int k = 0; k < 4; ++k) std::copy(out + 3 * k, out + 3 * k + 3, corners[k]);
      have = true;
    }
  }
  if (!have && psurface_corner_points(s, corners) != 0) return;

  auto position = [&](int vertex) -> const double* {
    const VERTEX* vx = vertex_record(block, vertices[vertex].vertex_id);
    return vx ? vx->org : nullptr;
  };
  std::vector<const double*> pivots;
  for (int k = 0; k < nfixed; ++k) {
    // The fixed-through vertices start right after the rotation vertices in list.
    const std::size_t at = static_cast<std::size_t>(nrotation + k);
    if (at < list.size() && position(list[at])) pivots.push_back(position(list[at]));
  }
  for (int n = nrotation; n >= 1; --n) {
    const double* P = position(list[static_cast<std::size_t>(n - 1)]);
    if (!P) return;
    const double* C = nullptr;
    // The farthest corner gives the longest arm and so the smallest turn. Only the first round can
    // come here, because a placed vertex joins the pivots; corners taken before any turn are
    // therefore still valid.
    if (pivots.empty()) {
      double far = -1;
      for (const auto& corner : corners)
        if (dist3(corner, P) > far) {
          far = dist3(corner, P);
          C = corner;
        }
    } else if (pivots.size() == 1) {
      C = pivots[0];
    } else {
      // The axis runs through a single pivot, so a second one cannot be held. Without a
      // fixed-through vertex at most two rotation vertices are met, with one of them only one.
      if (fix_debug_flag) log_debug(own_text, "Multiple fixed vertex situation - solution not available\n");
      return;
    }
    if (!rotate_through(s, P, C)) return;
    pivots.push_back(P);
  }
}

int move_surfaces_through_vertices(GCO_block_struct* block, int nvertices, const VERTEX_CHECK_REC* vertices,
                                   int nfaces, const FACE_CHECK_REC* faces, Overdetermined_lists& lists) {
  for (int f = 0; f < nfaces; ++f) {
    const int nrotation = lists.rotation_count[static_cast<std::size_t>(f)];
    if (nrotation < 1) continue;
    // A copy is needed: the registrations below may append to this very face's list and move its
    // storage.
    const std::vector<int> rotating(lists.face_vertices[static_cast<std::size_t>(f)].begin(),
                                    lists.face_vertices[static_cast<std::size_t>(f)].begin() + nrotation);
    for (int v : rotating) {
      if (lists.fixed_count[static_cast<std::size_t>(v)] != 3) continue;
      const std::vector<int>& fixed = lists.fixed[static_cast<std::size_t>(v)];
      // The vertex has to be in place before the turn, because the rotation reads its target from
      // the VERTEX.
      place_on_fixed_surfaces(block, vertices[v], fixed);
      // Registered at the face of each fixed surface, after its rotation
      // vertices; the list grows as far as the registrations need.
      for (int s : fixed) {
        const int g = face_of_surface(block, nfaces, faces, s);
        if (g < 0) continue;
        lists.face_vertices[static_cast<std::size_t>(g)].push_back(v);
        ++lists.fixed_through_count[static_cast<std::size_t>(g)];
      }
    }
    const FACE* face = face_record(block, faces[f].face_id);
    // The count is read after the registrations above, so those just made for this face are
    // included, as are those from earlier faces.
    rotate_psurface_through_vertices(block, faces, f, nrotation, lists.fixed_through_count[static_cast<std::size_t>(f)],
                                     lists.face_vertices[static_cast<std::size_t>(f)], vertices);
    if (fix_debug_flag && face) {
      log_debug("Surface %d rotate through vertex %d", face->surfid, vertices[rotating[0]].vertex_id);
      for (std::size_t k = 1; k < rotating.size(); ++k) log_debug(", %d", vertices[rotating[k]].vertex_id);
      log_debug(own_text, " \n");
    }
  }
  // A surface fixed for one vertex may have been turned for another, so the vertices are placed
  // again once the turning is over. Corners are pulled last, onto these final positions.
  for (int v = 0; v < nvertices; ++v) {
    if (lists.fixed_count[static_cast<std::size_t>(v)] != 3) continue;
    place_on_fixed_surfaces(block, vertices[v], lists.fixed[static_cast<std::size_t>(v)]);
    const VERTEX* vx = vertex_record(block, vertices[v].vertex_id);
    if (!vx) continue;
    for (int s : lists.moving[static_cast<std::size_t>(v)]) {
      const int corner = corner_code(vertices[v], s);
      // Surfaces that were chosen for turning have code 0 or above 4 and are passed over.
      if (corner < 1 || corner > 4) continue;
      move_psurface_corner(block, s, vx->org, corner);
      if (fix_debug_flag) log_debug("Surface %d corner fixed to vertex %d\n", s, vertices[v].vertex_id);
    }
  }
  return 0;
}

int fix_overdetermined_vertices(GCO_block_struct* block, double y, int nvertices, int nfaces,
                                VERTEX_CHECK_REC* vertices, const EDGE_CHECK_REC* edges, int nedges,
                                const FACE_CHECK_REC* faces) {
  if (!block || !vertices || nvertices < 1 || (nfaces > 0 && !faces)) return 0;
  Overdetermined_lists lists;
  const std::size_t nv = static_cast<std::size_t>(nvertices), nf = static_cast<std::size_t>(std::max(nfaces, 0));
  lists.fixed.assign(nv, {});
  lists.moving.assign(nv, {});
  lists.fixed_count.assign(nv, 0);
  lists.face_vertices.assign(nf, {});
  lists.rotation_count.assign(nf, 0);
  lists.fixed_through_count.assign(nf, 0);
  for (int i = 0; i < nvertices; ++i) {
    const VERTEX_CHECK_REC& v = vertices[i];
    if (!v.surfaces || !v.distances) continue;
    bool off = false;
    for (int s = 0; s < v.ns; ++s)
      if (v.distances[s] > y) off = true;
    if (!off) continue;
    int k = 0;
    for (const EDGE_CHECK_REC* e : vertex_edges(block, v, edges, nedges, v.ns))
      if (e->type == EDGE_SHARP) ++k;
    // Four surfaces with four sharp edges qualify; four surfaces with three sharp edges do not.
    if (v.ns > 3 && k > 3) {
      choose_moving_surfaces(block, i, nfaces, vertices, edges, nedges, faces, lists);
      if (fix_debug_flag) log_info("Vertex %d fix for ninter %d in %d surfs case processed\n", v.vertex_id, k, v.ns);
    }
  }
  // This runs after the whole loop, so the trial solutions made while choosing see geometry that
  // this repair has not yet moved.
  move_surfaces_through_vertices(block, nvertices, vertices, nfaces, faces, lists);
  return 0;
}
