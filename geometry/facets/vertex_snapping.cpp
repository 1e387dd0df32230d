// Vertex snapping to the planes of planar faces.
#include "geometry/facets/vertex_snapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

// Moves vertices in place onto the planes of the planar faces around them. vertex_plane_data
// collects the distinct planes reached through a vertex's edges, measures signed distances along
// their normals and passes them to fix_vertex_to_planes when one exceeds the limit. That function
// merges near-parallel planes and then either projects onto the single plane left or has
// solve_three_planes find the corner. What is solved for is a displacement, not a position: it has
// the measured distance along each normal and is subtracted from the vertex.
int solve_three_planes(const double normals[3][3], const double distances[3], double x[3]) {
  double a[3][4];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[r][c] = normals[r][c];
    a[r][3] = distances[r];
  }
  int first = 0;
  for (int r = 1; r < 3; ++r)
    if (std::fabs(a[r][0]) > std::fabs(a[first][0])) first = r;
  // With no usable x component the three normals lie in the yz plane, so the planes cannot meet in
  // a single point.
  if (std::fabs(a[first][0]) < 1e-6) return -1;
  int order[3] = {first, (first + 1) % 3, (first + 2) % 3};
  // The remaining rows stay in ascending order: a pivot in row 1 gives 1, 2, 0, which becomes 1,
  // 0, 2.
  if (order[1] > order[2]) std::swap(order[1], order[2]);
  double* p = a[order[0]];
  for (int k = 1; k < 3; ++k) {
    double* r = a[order[k]];
    const double f = r[0] / p[0];
    for (int c = 0; c < 4; ++c) r[c] -= f * p[c];
  }
  if (std::fabs(a[order[1]][1]) < 1e-6) {
    if (std::fabs(a[order[2]][1]) > 1e-6) std::swap(order[1], order[2]);
    else return -1;
  }
  double* q = a[order[1]];
  double* s = a[order[2]];
  const double f = s[1] / q[1];
  for (int c = 1; c < 4; ++c) s[c] -= f * q[c];
  if (std::fabs(s[2]) < 1e-6) return -1;
  x[2] = s[3] / s[2];
  x[1] = (q[3] - q[2] * x[2]) / q[1];
  x[0] = (p[3] - p[1] * x[1] - p[2] * x[2]) / p[0];
  return 0;
}

void fix_vertex_to_planes(double v[3], int count, double* d, double* flat) {
  auto n = [flat](int k) { return flat + 3 * k; };
  const double units = model_unit_factor();
  // Near-parallel planes become one at their mid-plane.  A plane facing the
  // other way has its distance turned to the kept plane's sense.
  for (int i = 0; i < count; ++i) {
    double lo = d[i], hi = d[i];
    // k advances only when plane k is kept, because a removal shifts the next plane into slot k.
    for (int k = i + 1; k < count;) {
      const double c = vector_dot(n(i), n(k));
      if (std::fabs(std::fabs(c) - 1) < 0.01) {
        // Normals (0,0,1) and (0,0,-1) with distances 0.2 and -0.4 describe planes on the same
        // side; the second becomes 0.4 and the merged distance is 0.3. The normal of plane i is
        // kept unchanged.
        const double dk = c < 0 ? -d[k] : d[k];
        lo = std::min(lo, dk);
        hi = std::max(hi, dk);
        for (int j = k; j + 1 < count; ++j) {
          d[j] = d[j + 1];
          for (int x = 0; x < 3; ++x) n(j)[x] = n(j + 1)[x];
        }
        --count;
      } else {
        ++k;
      }
    }
    if (hi > lo) {
      d[i] = (lo + hi) / 2;
      if (hi - lo > 5e-4 / units) {
        log_warning("Warning - vertex at %f %f %f  incorrect for > 1 plane\n", v[0], v[1], v[2]);
        log_warning("        dists %f %f\n", lo, hi);
      }
    }
  }
  const bool diags = facet_diagnostics();
  if (count == 1) {
    for (int x = 0; x < 3; ++x) v[x] -= d[0] * n(0)[x];
    if (diags) log_info("vertex fix 2 - dist %f vert %f %f %f\n", d[0], v[0], v[1], v[2]);
    return;
  }
  if (count < 2) return;
  double normals[3][3], dists[3] = {d[0], d[1], 0};
  for (int x = 0; x < 3; ++x) {
    normals[0][x] = n(0)[x];
    normals[1][x] = n(1)[x];
  }
  if (count == 2) {
    // Two planes leave the position along their common line open. The third equation uses that
    // line's direction with distance 0, so the vertex does not slide along it.
    if (cross_product_tol(n(0), n(1), normals[2], 0.001) != 0) return;
  } else {
    for (int x = 0; x < 3; ++x) normals[2][x] = n(2)[x];
    dists[2] = d[2];
  }
  double X[3];
  if (solve_three_planes(normals, dists, X) != 0) return;
  for (int x = 0; x < 3; ++x) v[x] -= X[x];
  if (!diags) return;
  if (count == 2) log_info("vertex fix - 2 planes - dists %f, %f", dists[0], dists[1]);
  else log_info("vertex fix - 3 planes - dists %f, %f, %f", dists[0], dists[1], dists[2]);
  log_info(" vert %f %f %f\n", v[0], v[1], v[2]);
}

int vertex_plane_data(GCO_block_struct* block, const ogl_edge* edges, int nvertices,
                      ogl_vertex* vertices) {
  if (!block || nvertices < 0 || (nvertices > 0 && (!vertices || !edges))) return -1;
  // The limit is divided by the model unit factor, as is the warning threshold in
  // fix_vertex_to_planes, so both follow the model's units.
  const double limit = 1.25e-4 / model_unit_factor();
  for (int iv = 0; iv < nvertices; ++iv) {
    ogl_vertex& vx = vertices[iv];
    // Room for every plane the vertex's faces can bring.
    std::vector<int> ids;
    std::vector<double> dists;
    std::vector<std::array<double, 3>> normals;
    ids.reserve(2 * static_cast<std::size_t>(std::max(vx.nedges, 0)));
    for (int j = 0; j < vx.nedges; ++j) {
      const int row = vx.edges ? vx.edges[j] : -1;
      // A failure ends the whole run, and vertices handled earlier keep their new positions.
      if (row < 0) return -1;
      for (int f = 0; f < 2; ++f) {
        const int face_id = edges[row].face[f];
        if (face_id < 0) continue;
        const FACE* face = facet_record<FACE>(block, face_id, GCO_FACE);
        if (!face) continue;
        const PLANE* plane = facet_record<PLANE>(block, face->surfid, GCO_PLANE);
        // Surfaces that are not planes are passed over, and a plane shared by several faces counts
        // once. Separate records of coincident planes both enter the list and are merged later by
        // their normals.
        if (!plane || std::find(ids.begin(), ids.end(), face->surfid) != ids.end()) continue;
        std::array<double, 3> nrm;
        if (cross_product_tol(plane->uvec, plane->vvec, nrm.data(), 0.001) != 0) {
          log_error("Failure to evaluate plane data for vertex %f %f %f\n", vx.pos[0], vx.pos[1], vx.pos[2]);
          log_error(" in plane %s %d\n", facet_id_label(), facet_message_id(block, face->surfid));
          return -1;
        }
        const double rel[3] = {vx.pos[0] - plane->org[0], vx.pos[1] - plane->org[1], vx.pos[2] - plane->org[2]};
        ids.push_back(face->surfid);
        normals.push_back(nrm);
        dists.push_back(vector_dot(rel, nrm.data()));
      }
    }
    bool off = false;
    // One distance over the limit is enough, and then all collected planes take part in the move.
    for (double dk : dists) off = off || std::fabs(dk) > limit;
    if (off) {
      std::vector<double> n(3 * normals.size());
      for (std::size_t k = 0; k < normals.size(); ++k)
        for (int x = 0; x < 3; ++x) n[3 * k + x] = normals[k][x];
      fix_vertex_to_planes(vx.pos, static_cast<int>(dists.size()), dists.data(), n.data());
    }
  }
  return 0;
}
