// Prepared facetting records of one face from (u, v) loops.
#include "tests/support/brep/facet_face_builder.h"

#include <algorithm>
#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "tests/support/block_builder.h"

namespace facet_builder {

void surface_point(Face_surface s, double u, double v, double out[3]) {
  switch (s) {
    case Face_surface::plane:
      out[0] = u, out[1] = v, out[2] = 0;
      return;
    case Face_surface::cylinder:
      out[0] = 2 * std::cos(v), out[1] = 2 * std::sin(v), out[2] = u;
      return;
    case Face_surface::sphere:
      out[0] = 2 * std::cos(u) * std::cos(v), out[1] = 2 * std::cos(u) * std::sin(v), out[2] = 2 * std::sin(u);
      return;
  }
}

namespace {

double* copy_values(const std::vector<double>& v) {
  double* out = static_cast<double*>(gco_malloc(std::max<std::size_t>(v.size(), 1) * sizeof(double)));
  std::copy(v.begin(), v.end(), out);
  return out;
}

}  // namespace

Face_records::Face_records(const Face_spec& spec) : block_(std::make_unique<Test_block>(64)) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  switch (spec.surface) {
    case Face_surface::plane:
      surface_id = block_->add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, y));
      break;
    case Face_surface::cylinder:
      surface_id = block_->add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z));
      break;
    case Face_surface::sphere:
      surface_id = block_->add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, o, x, z));
      break;
  }
  // The edges of every loop: runs of its points, the last back to its first.
  struct Run {
    int loop, from, count;
  };
  std::vector<Run> runs;
  std::vector<int> per_loop;
  for (std::size_t l = 0; l < spec.loops.size(); ++l) {
    const int n = static_cast<int>(spec.loops[l].size());
    const int k = std::max(1, std::min(spec.edges_per_loop, n));
    for (int e = 0; e < k; ++e) {
      const int from = e * n / k, to = (e + 1) * n / k;
      runs.push_back({static_cast<int>(l), from, to - from + 1});
    }
    per_loop.push_back(k);
  }
  nedges = static_cast<int>(runs.size());
  edges = static_cast<ogl_edge*>(gco_calloc(std::max(nedges, 1), sizeof(ogl_edge)));
  face = static_cast<face_fsurf*>(gco_calloc(1, sizeof(face_fsurf)));
  face->surfid = surface_id;
  face->surftype = spec.surface == Face_surface::plane ? GCO_PLANE
                   : spec.surface == Face_surface::cylinder ? GCO_CYLINDER
                                                             : GCO_SPHERE;
  face->sense = spec.sense;
  face->nbounds = static_cast<int>(spec.loops.size());
  face->nedges = static_cast<int*>(gco_malloc(std::max<std::size_t>(per_loop.size(), 1) * sizeof(int)));
  std::copy(per_loop.begin(), per_loop.end(), face->nedges);
  face->edges = static_cast<int*>(gco_malloc(2 * std::max(nedges, 1) * sizeof(int)));
  face->nuvals = static_cast<int>(spec.uvals.size());
  face->nvvals = static_cast<int>(spec.vvals.size());
  face->uvals = copy_values(spec.uvals);
  face->vvals = copy_values(spec.vvals);
  int id_base = 0;
  std::vector<int> loop_base;
  for (const Loop& l : spec.loops) {
    loop_base.push_back(id_base);
    id_base += static_cast<int>(l.size());
  }
  for (int k = 0; k < nedges; ++k) {
    const Run& r = runs[k];
    const Loop& loop = spec.loops[r.loop];
    const int n = static_cast<int>(loop.size());
    const bool reversed = std::find(spec.reversed_edges.begin(), spec.reversed_edges.end(), k) != spec.reversed_edges.end();
    ogl_edge& e = edges[k];
    e.npoints = e.npoints2 = r.count;
    e.params = static_cast<double*>(gco_malloc(r.count * sizeof(double)));
    e.point_ids = static_cast<int*>(gco_malloc(r.count * sizeof(int)));
    e.uv = static_cast<double*>(gco_malloc(4 * r.count * sizeof(double)));
    std::vector<double> pts;
    for (int m = 0; m < r.count; ++m) {
      const int q = reversed ? r.count - 1 - m : m;
      const int p = (r.from + q) % n;
      e.params[m] = r.count > 1 ? double(m) / (r.count - 1) : 0;
      e.point_ids[m] = loop_base[r.loop] + p;
      e.uv[2 * m] = e.uv[2 * r.count + 2 * m] = loop[p].u;
      e.uv[2 * m + 1] = e.uv[2 * r.count + 2 * m + 1] = loop[p].v;
      double xyz[3];
      surface_point(spec.surface, loop[p].u, loop[p].v, xyz);
      pts.insert(pts.end(), xyz, xyz + 3);
    }
    e.curvid = block_->add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, r.count, pts.data(), STRING_ITEM_END));
    e.vertex[0] = e.vertex[1] = -1;
    e.face[0] = face_id;
    e.face[1] = -1;
    e.place[0] = k;
    e.place[1] = -1;
    e.face_row[0] = 0;
    e.face_row[1] = -1;
    e.end_data[0] = reversed ? 1 : 0;
    e.end_data[1] = reversed ? 0 : 1;
    face->edges[k] = 100 + k;
    face->edges[nedges + k] = k;
  }
}

Face_records::~Face_records() { free_ogl_face_data(face, edges, 1, nedges); }

GCO_block_struct* Face_records::block() { return block_->block(); }

}  // namespace facet_builder
