// Split-vertex detection on a face's outer loop.
#include "geometry/brep/topology/split_vertex.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/domain_periods.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/surface/surface_boxes.h"

namespace {

struct Passage {
  int vertex;    // start vertex of the use
  int position;  // the use's index in the face's lists
};

// The signed sum of a run of uses: the curves' areas against the axis and
// the chords between them; whether the run wraps round a closed direction.
struct Sub_loop {
  bool any = false;
  int edge = 0;
  double sum = 0;
  bool wraps = false;
};

double chord(int axis, const double* from, const double* to) {
  return axis == 1 ? (to[1] + from[1]) * (to[0] - from[0]) : (to[1] - from[1]) * (to[0] + from[0]);
}

Sub_loop sum_uses(FACE* f, const std::vector<int>& uses, int axis, int sign, int cu, int cv,
                  const double box[4]) {
  Sub_loop s;
  double first_start[2] = {0, 0}, previous_end[2] = {0, 0};
  for (int i : uses) {
    PCURVE* c = f->edgecurve[i];
    if (!c) continue;
    double area = 0;
    if (pcurve_signed_area_by_axis(c, axis, &area) == 0) s.sum += sign * area;
    double st[2] = {0, 0}, en[2] = {0, 0};
    uv_curve_end(c, false, st);
    uv_curve_end(c, true, en);
    if (!s.any) {
      first_start[0] = st[0], first_start[1] = st[1];
      s.edge = f->edgeptr[i];
      s.any = true;
    } else {
      s.sum += sign * chord(axis, previous_end, st);
    }
    previous_end[0] = en[0], previous_end[1] = en[1];
  }
  if (!s.any) return s;
  if ((cu && std::fabs(previous_end[0] - first_start[0]) > 0.5 * (box[2] - box[0])) ||
      (cv && std::fabs(previous_end[1] - first_start[1]) > 0.5 * (box[3] - box[1])))
    s.wraps = true;
  else
    s.sum += sign * chord(axis, previous_end, first_start);
  return s;
}

// The work list goes, and the face's curves with it when the search built
// them (their pointers become null).
void free_split_vertex_work(std::vector<Passage>& work, FACE* f, bool built) {
  work.clear();
  work.shrink_to_fit();
  if (!built || !f || !f->edgecurve) return;
  const int n = sum_counts(f->nedges, f->ndom);
  for (int i = 0; i < n; ++i)
    if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
}

}  // namespace

int find_face_split_vertex(GCO_block_struct* block, int face, int* second_edge, int* first_edge,
                           int* vertex) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || f->ndom < 1 || !f->nedges || !f->edgeptr || f->nedges[0] < 2) return 0;
  const int n = f->nedges[0];
  std::vector<Passage> work;
  for (int i = 0; i < n; ++i) {
    const EDGE* e = f->edgeptr[i] > 0 ? brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE) : nullptr;
    if (!e) continue;
    work.push_back({f->direction[i] < 1 ? e->vertid[1] : e->vertid[0], i});
  }
  const int m = static_cast<int>(work.size());
  if (m < 2) {
    free_split_vertex_work(work, f, false);
    return 0;
  }
  int axis = 1, sign = 1;
  bool built = false, prepared = false;
  int cu = 0, cv = 0;
  double box[4] = {0, 0, 0, 0};
  const auto edge_at = [&](int k) { return f->edgeptr[work[static_cast<size_t>((k + m) % m)].position]; };

  for (int d = 1; d < m; ++d) {
    for (int l = 0; l < d; ++l) {
      if (work[static_cast<size_t>(d)].vertex != work[static_cast<size_t>(l)].vertex) continue;
      const int arrive_d = edge_at(d - 1), arrive_l = edge_at(l - 1);
      const int leave_d = edge_at(d), leave_l = edge_at(l);
      if (arrive_d == arrive_l || arrive_d == leave_l || arrive_l == leave_d || leave_d == leave_l)
        continue;
      if (!prepared) {
        if (!f->edgecurve || !f->edgecurve[0]) {
          if (make_face_curvelist_rebuild(block, face) != 0) return -1;
          f = brep_record<FACE>(block, face, GCO_FACE);
          built = true;
        }
        double cbox[4];
        if (check_surface_closed(block, f->surfid, &cu, &cv, cbox) != 0) {
          free_split_vertex_work(work, f, built);
          return -1;
        }
        int udegen = 0, vdegen = 0;
        box[0] = cbox[0], box[1] = cbox[1], box[2] = cbox[2], box[3] = cbox[3];
        get_gco_surface_uv_range(block, f->surfid, &udegen, &vdegen, box);
        if ((cu || cv) && align_domain_pcurves_periodic(f, 0, cu, cv, udegen, vdegen, box) == 2)
          axis = 2, sign = -1;
        prepared = true;
      }
      const int pl = work[static_cast<size_t>(l)].position, pd = work[static_cast<size_t>(d)].position;
      std::vector<int> first_uses, second_uses;
      for (int i = pl; i < pd; ++i) first_uses.push_back(i);
      for (int i = pd; i < n; ++i) second_uses.push_back(i);
      for (int i = 0; i < pl; ++i) second_uses.push_back(i);
      const Sub_loop a = sum_uses(f, first_uses, axis, sign, cu, cv, box);
      const Sub_loop b = sum_uses(f, second_uses, axis, sign, cu, cv, box);
      if (!a.any || !b.any) continue;
      if ((b.wraps && a.sum < 0) || (a.wraps && b.sum < 0) ||
          (!a.wraps && !b.wraps && a.sum * b.sum > 0)) {
        *second_edge = b.edge;
        *first_edge = a.edge;
        *vertex = work[static_cast<size_t>(d)].vertex;
        free_split_vertex_work(work, f, built);
        return 1;
      }
    }
  }
  free_split_vertex_work(work, f, built);
  return 0;
}
