/*
 * Pulls vertices that lie near the collapsed sides of surfaces exactly onto them and repairs the
 * edges that meet there. process_degenerate_surfaces first collects the poles of each face, then
 * walks shell by shell: mark_shell_topology finds the vertices, place_degenerate_vertex moves
 * them, and the curves are re-ranged to the new positions. Edges whose two ends have come together
 * are only noted during the walk and deleted after it. Since a deletion changes the topology, the
 * whole pass then runs again. Faces are referred to by index in the solid's face list, which poles
 * and face ids share.
 */
#include "geometry/brep/topology/degenerate_vertices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A line written on the progress file itself, past the channels.
void progress_line(const char* text) {
  if (std::FILE* f = progress_stream()) std::fputs(text, f);
}

// The poles of a face's surface at `tol`.
Face_poles face_poles(GCO_block_struct* block, int face, double tol) {
  Face_poles p;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr) return p;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range_tol(block, f->surfid, tol, &udegen, &vdegen, box);
  // Packs both sides into one number: code / 4 gives back udegen and code % 4 vdegen, each 1 for
  // the low side, 2 for the high side and 3 for both.
  p.code = vdegen + 4 * udegen;
  // A collapsed u side takes precedence; v sides are looked at only when there is none.
  const int side = udegen > 0 ? udegen : vdegen;
  const double low[2] = {box[0], box[1]}, high[2] = {box[2], box[3]};
  if ((side == 1 || side == 3) && eval_gco_surface(block, f->surfid, 1, low, p.point[p.count]) == 0) ++p.count;
  // With only the high side collapsed its point lands at index 0, so an index names a side only
  // together with the code: code 8 has the high u pole at 0, code 12 has it at 1.
  if ((side == 2 || side == 3) && eval_gco_surface(block, f->surfid, 1, high, p.point[p.count]) == 0) ++p.count;
  return p;
}

}  // namespace

// Leaves -1 in work at each edge id, -2 at each vertex id and -10 elsewhere. An id is counted when
// its mark is first set, so an edge shared by two faces counts once. work must have room for
// `size` entries, and ids beyond that are passed over.
int mark_shell_topology(GCO_block_struct* block, int size, const int* faces, int nfaces, int* work, int* nedges,
                        int* nvertices) {
  std::fill(work, work + size, -10);
  *nedges = *nvertices = 0;
  auto mark_vertex = [&](int v) {
    if (v > 0 && v < size && work[v] != -2) {
      work[v] = -2;
      ++*nvertices;
    }
  };
  for (int i = 0; i < nfaces; ++i) {
    const FACE* f = brep_record<FACE>(block, faces[i], GCO_FACE);
    if (f == nullptr) continue;
    const int total = sum_counts(f->nedges, f->ndom);
    for (int k = 0; k < total; ++k) {
      const int use = f->edgeptr[k];
      // A negative use has no edge and names its vertex directly: -7 stands for vertex 7.
      if (use < 0) {
        mark_vertex(-use);
        continue;
      }
      const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
      if (e == nullptr || use >= size) continue;
      if (work[use] != -1) {
        work[use] = -1;
        ++*nedges;
      }
      mark_vertex(e->vertid[0]);
      mark_vertex(e->vertid[1]);
    }
  }
  return 0;
}

// hit_faces index both poles and face_ids, and hit_poles say which of that face's poles was hit. A
// single hit moves the vertex onto the pole and leaves the surface alone; several hits meet at
// their mean, and the B-spline surfaces are bent to it.
int place_degenerate_vertex(GCO_block_struct* block, int vertex, int nhits, const int* hit_faces,
                            const int* hit_poles, const Face_poles* poles, const int* face_ids) {
  VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (v == nullptr || nhits < 1) return -1;
  auto has_code_3 = [&](int h) {
    const int code = poles[hit_faces[h]].code;
    return code / 4 == 3 || code % 4 == 3;
  };
  if (nhits == 1) {
    // A second pole exists only where both sides of a direction collapse, so index 1 needs a 3 in
    // the code.
    if (hit_poles[0] == 1 && !has_code_3(0)) return -1;
    for (int k = 0; k < 3; ++k) v->org[k] = poles[hit_faces[0]].point[hit_poles[0]][k];
    return 0;
  }
  double m[3] = {0, 0, 0};
  // Two poles at x 0 and 0.002 give a mean of 0.001.
  for (int h = 0; h < nhits; ++h)
    for (int k = 0; k < 3; ++k) m[k] += poles[hit_faces[h]].point[hit_poles[h]][k] / nhits;
  for (int k = 0; k < 3; ++k) v->org[k] = m[k];
  for (int h = 0; h < nhits; ++h) {
    const int pole = hit_poles[h], code = poles[hit_faces[h]].code;
    const int u = code / 4, w = code % 4;
    if (pole == 1 && !has_code_3(h)) break;
    const FACE* f = brep_record<FACE>(block, face_ids[hit_faces[h]], GCO_FACE);
    PSURFACE* s = f ? brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE) : nullptr;
    if (s == nullptr) break;
    // The side the hit names: a u side is a column, a v side a row.
    int column = -1, row = -1;
    // Follows the order in which face_poles chose the side. Code 8 selects the last column, code
    // 12 column 0 for pole 0 and the last one for pole 1, and code 1 selects row 0.
    if (u == 1 || (u == 3 && pole == 0)) column = 0;
    else if (u == 2 || (u == 3 && pole == 1)) column = s->ncols - 1;
    else if (w == 1 || (w == 3 && pole == 0)) row = 0;
    else if (w == 2 || (w == 3 && pole == 1)) row = s->nrows - 1;
    else continue;
    // The whole row or column is set to the same point, so the side stays collapsed; the origin is
    // taken off because poles are stored relative to it.
    for (int r = 0; r < s->nrows; ++r)
      for (int c = 0; c < s->ncols; ++c)
        if (c == column || r == row)
          for (int k = 0; k < 3; ++k) s->rows[r][c][k] = m[k] - s->origin[k];
    // Cached data built from the old poles must not outlive them.
    free_psurface_cache(&s->cache);
  }
  return 0;
}

int process_degenerate_surfaces(GCO_block_struct* block, int solid, int* count, double tol) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (s == nullptr) return -1;
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  // A copy of the list, so that the face indices used throughout the pass do not depend on the
  // solid's own array.
  const std::vector<int> face_ids(s->faceid, s->faceid + nfaces);
  std::vector<Face_poles> poles;
  for (int id : face_ids) poles.push_back(face_poles(block, id, tol));

  // One more than the highest id, so that work can be indexed by entity id directly.
  const int size = highest_solid_entity_id(block, solid) + 1;
  std::vector<int> work(static_cast<size_t>(std::max(size, 1)));
  int result = 0;
  std::vector<int> candidates;
  for (int sh = 0, first = 0; sh < s->nshells; first += s->nfaces[sh], ++sh) {
    int nedges = 0, nvertices = 0;
    mark_shell_topology(block, size, face_ids.data() + first, s->nfaces[sh], work.data(), &nedges, &nvertices);
    // The faces (by index in the solid's list) whose loops start at each
    // vertex.
    std::map<int, std::vector<int>> starts;
    for (int i = first; i < first + s->nfaces[sh]; ++i) {
      const FACE* f = brep_record<FACE>(block, face_ids[static_cast<size_t>(i)], GCO_FACE);
      if (f == nullptr) continue;
      const int total = sum_counts(f->nedges, f->ndom);
      for (int k = 0; k < total; ++k) {
        const int use = f->edgeptr[k];
        if (use > 0) {
          const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
          if (e == nullptr) continue;
          // The start of a use depends on its direction: with 1 or more it runs from vertid[0],
          // otherwise from vertid[1].
          const int at = f->direction[k] >= 1 ? e->vertid[0] : e->vertid[1];
          const VERTEX* v = brep_record<VERTEX>(block, at, GCO_VERTEX);
          std::vector<int>& held = starts[at];
          // No more uses may start at a vertex than it has curves: at a vertex of three curves a
          // fourth start ends the pass with -1.
          if (v == nullptr || static_cast<int>(held.size()) >= v->ncurves) {
            progress_line("Error in vertex topology check for degenerate surfaces\n");
            return -1;
          }
          held.push_back(i);
        } else if (use < 0) {
          std::vector<int>& held = starts[-use];
          // A use without edge must find its vertex with no start recorded so far.
          if (!held.empty()) {
            progress_line("Error in vertex topology check for degenerate surface\n");
            return -1;
          }
          held.push_back(i);
        }
      }
    }
    for (int vid = 1; vid < size; ++vid) {
      if (work[static_cast<size_t>(vid)] != -2) continue;
      VERTEX* v = brep_record<VERTEX>(block, vid, GCO_VERTEX);
      if (v == nullptr) continue;
      std::vector<int> hit_faces, hit_poles;
      bool far = false;
      for (int i : starts[vid])
        for (int p = 0; p < poles[static_cast<size_t>(i)].count; ++p) {
          const double d = point_distance(v->org, poles[static_cast<size_t>(i)].point[p]);
          if (!(d < tol)) continue;
          hit_faces.push_back(i);
          hit_poles.push_back(p);
          // A vertex within 1e-10 of its poles counts as already placed; one larger distance among
          // the hits is enough to move it.
          if (d > 1e-10) far = true;
        }
      if (far && place_degenerate_vertex(block, vid, static_cast<int>(hit_faces.size()), hit_faces.data(),
                                         hit_poles.data(), poles.data(), face_ids.data()) != 0) {
        progress_line("Error in processing degenerate surface data\n");
        // The failure is flagged for the run, but the edges of this vertex are still treated.
        run_error_flag = 1;
      }
      if (hit_faces.empty()) continue;
      // v->org may have moved by now, so each curve that ends here is compared with the new
      // position.
      for (int i = 0; i < v->ncurves; ++i) {
        const int eid = v->edgelist[i];
        const EDGE* e = brep_record<EDGE>(block, eid, GCO_EDGE);
        if (e == nullptr) continue;
        const int other = e->vertid[0] == vid ? e->vertid[1] : e->vertid[0];
        const VERTEX* w = brep_record<VERTEX>(block, other, GCO_VERTEX);
        double foot[3], t = 0, d = 0;
        if (w == nullptr || project_point_gco_curve(block, e->curvid, v->org, foot, &t, &d) != 0) continue;
        // Edges that keep some length have their curve end adjusted; those with both ends within
        // tol are put aside for deletion.
        if (point_distance(v->org, w->org) > tol) {
          double a = 0, b = 0;
          if (get_curve_extents(block, e->curvid, &a, &b) != 0) return -1;
          const bool start = e->vertid[0] == vid;
          // The shift of this end as a fraction of the range: with a 0, b 2 and t 0.0001 it is
          // 5e-5, above the limit of 1e-5, so the curve is re-ranged.
          const double k = b <= a ? 0 : std::fabs((start ? a : b) - t) / (b - a);
          if (d > 1e-10 || k > 1e-5) {
            const int ranged =
                start ? set_gco_curve_range(block, e->curvid, t, b) : set_gco_curve_range(block, e->curvid, a, t);
            // The range is set first and the end point after it, so that the curve ends on the
            // vertex even when the vertex lies off the curve.
            if (ranged != 0 || set_curve_end_point(block, e->curvid, v->org, start ? 0 : 1) != 0) result = -1;
          }
        } else if (point_distance(v->org, w->org) < tol) {
          candidates.push_back(eid);
        }
      }
    }
  }
  // Deletion waits until all shells are walked, because the walk still reads the solid, its faces
  // and the edge lists of the vertices.
  int deleted = 0;
  std::vector<int> seen;
  for (int eid : candidates) {
    // An edge can be noted from both of its vertices, but is to be tried once.
    if (std::find(seen.begin(), seen.end(), eid) != seen.end()) continue;
    seen.push_back(eid);
    // An earlier deletion may have taken this edge away.
    if (brep_record<EDGE>(block, eid, GCO_EDGE) == nullptr) continue;
    // Close end points do not prove a short edge, since a long curve can return to its start; the
    // edge itself is tested, with a wider tolerance.
    if (is_short_edge(block, eid, 2.5 * tol) != 1) continue;
    const int r = delete_short_edge(block, eid, 2.5 * tol);
    if (r == 0) ++deleted;
    result += r;
  }
  // Each further pass needs at least one deleted edge, so the recursion ends once none can be
  // removed. The solid is looked up again because the deletions may have changed its slot.
  if (deleted > 0 && brep_solid_record(block, solid) != nullptr)
    result += process_degenerate_surfaces(block, solid, count, tol);
  return result;
}
