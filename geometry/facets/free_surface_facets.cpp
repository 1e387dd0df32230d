// Free surfaces as regular grids of triangles.
#include "geometry/facets/free_surface_facets.h"

#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/solid_facets.h"
#include "geometry/facets/surface_segments.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"

// Works in place, which is sound because kept does not run ahead of k. With n = 10 and d = 2 the
// loop keeps indices 0, 3 and 6, then index 9 is added, giving 4 values. A null list, a single
// value or a step of zero or less leaves the list as it is.
int thin_free_surface_list(double* v, int n, int d) {
  if (!v || n <= 1 || d <= 0) return n;
  int kept = 0;
  for (int k = 0; k < n - 1; k += d + 1) v[kept++] = v[k];
  v[kept++] = v[n - 1];
  return kept;
}

void compute_facet_normal(ogl_fsurf* r, int k) {
  ogl_facet& f = r->facets[k];
  // The fallback normal is written first, so the early returns and a vanishing cross product below
  // all leave (0, 0, 1).
  f.normal[0] = 0;
  f.normal[1] = 0;
  f.normal[2] = 1;
  if (!f.loops || f.loops[0] < 3) return;
  const int i1 = f.loops[1], i2 = f.loops[2], i3 = f.loops[3];
  for (int i : {i1, i2, i3})
    if (i < 0 || i >= r->npoints) return;
  double a[3], b[3], n[3];
  // Both edges start at the middle corner, so the corner order sets the direction. Corners (0,0),
  // (1,0), (1,1) in the xy plane give edges (0,1) and (-1,0), whose cross product points along +z.
  vec_sub(r->points + 3 * i3, r->points + 3 * i2, a);
  vec_sub(r->points + 3 * i1, r->points + 3 * i2, b);
  if (cross_product_tol(a, b, n, 1e-13) == 0) vec_copy(n, f.normal);
}

namespace {

// Runs the segment routine for the surface type, which leaves its parameter lists in face for the
// caller to free. Other types give -1, which the caller treats as having no distribution.
int distribute(GCO_block_struct* block, int id, int type, face_fsurf* face) {
  const double tol = facet_tolerance_setting();
  switch (type) {
    case GCO_PSURFACE: return psurf_facet_segments(block, face, 0, tol);
    case GCO_TCYLINDER: return tcyl_facet_segments(block, face, 0, tol);
    case GCO_SREVOLUTION: return srev_facet_segments(block, face, 0, tol);
    case GCO_RSURFACE: return rsurf_facet_segments(block, face, 0, tol);
    default: (void)id; return -1;
  }
}

// Releases what the record holds before reporting the failure. The caller must have set nfacets to
// cover the facets made so far.
int fail_allocation(ogl_fsurf* r) {
  free_solid_ogl_data(r);
  return -1;
}

}  // namespace

int surface_to_ogl_facets(GCO_block_struct* block, int id, ogl_fsurf* r) {
  if (!r) return -1;
  init_ogl_facets(r);
  const int type = facet_slot_type(block, id);
  face_fsurf face{};
  face.surfid = id;
  face.surftype = type;
  const bool distributed = (type >= GCO_PSURFACE && type <= GCO_RSURFACE) &&
                           distribute(block, id, type, &face) == 0 && face.nuvals > 0 &&
                           face.nvvals > 0;
  // The lists are released here too, because a distribution may have filled one of them before it
  // failed or came back with the other empty.
  if (!distributed) {
    gco_free_and_null(face.uvals);
    gco_free_and_null(face.vvals);
    return 0;
  }
  int nu = face.nuvals, nv = face.nvvals;
  // The left side is 2(nu - 1)(nv - 1), in long to keep the product from overflowing. With nu = nv
  // = 201 it is 80000, so d = 40000 / 15000 = 2. Each list then keeps 68 values and the grid has 2
  // * 67 * 67 = 8978 triangles. Above the cap the cell count exceeds 15000, so d is at least 1.
  if ((2L * nu - 2) * (nv - 1) > FREE_SURFACE_TRIANGLE_CAP) {
    const int d = static_cast<int>((static_cast<long>(nu - 1) * (nv - 1)) / 15000);
    nu = thin_free_surface_list(face.uvals, nu, d);
    nv = thin_free_surface_list(face.vvals, nv, d);
  }
  // The lists move into vectors so that the arrays in face can be freed at once and no later
  // return has to release them.
  std::vector<double> u(face.uvals, face.uvals + nu), v(face.vvals, face.vvals + nv);
  gco_free_and_null(face.uvals);
  gco_free_and_null(face.vvals);
  if (nu < 1 || nv < 1) return 0;

  const std::size_t npoints = static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
  const std::size_t nfacets = 2 * static_cast<std::size_t>(nu - 1) * static_cast<std::size_t>(nv - 1);
  r->points = static_cast<double*>(gco_malloc(3 * npoints * sizeof(double)));
  r->uv = static_cast<double*>(gco_malloc(2 * npoints * sizeof(double)));
  r->facets = static_cast<ogl_facet*>(gco_calloc(nfacets > 0 ? nfacets : 1, sizeof(ogl_facet)));
  if (!r->points || !r->uv || !r->facets) return fail_allocation(r);
  r->point_capacity = static_cast<int>(npoints);
  r->facet_capacity = static_cast<int>(nfacets);
  // Storage for all facets is made before any row is evaluated, so the filling below has no
  // allocation of facet arrays that could fail half way. A facet needs four ints, the count 3 and
  // its corners, and nine doubles for three normals.
  for (std::size_t k = 0; k < nfacets; ++k) {
    ogl_facet& f = r->facets[k];
    f.normal[2] = 1;
    f.nloops = 1;
    f.loops = static_cast<int*>(gco_malloc(4 * sizeof(int)));
    f.vertex_normals = static_cast<double*>(gco_malloc(9 * sizeof(double)));
    if (!f.loops || !f.vertex_normals) {
      // Every facet made so far is freed with the record.
      r->nfacets = static_cast<int>(k) + 1;
      return fail_allocation(r);
    }
  }

  // Per point of the row being evaluated: its surface normal, when the
  // derivatives give one.
  std::vector<double> uv(2 * static_cast<std::size_t>(nu)), eval(9 * static_cast<std::size_t>(nu));
  std::vector<double> normals(3 * npoints);
  std::vector<char> has_normal(npoints, 0);
  int previous = -1;  // first point of the last row evaluated
  for (int i = 0; i < nv; ++i) {
    for (int j = 0; j < nu; ++j) {
      uv[2 * j] = u[j];
      uv[2 * j + 1] = v[i];
    }
    // A row is evaluated as one batch and is kept or dropped whole. Dropping it leaves previous
    // alone, so the next good row is joined to the last one that evaluated.
    if (eval_surface_points(block, id, nu, uv.data(), eval.data()) != 0) continue;
    // Taken from the running count and not from i * nu, so dropped rows leave no gaps in the point
    // numbering.
    const int start = r->npoints;
    for (int j = 0; j < nu; ++j) {
      const double* e = eval.data() + 9 * j;
      for (int q = 0; q < 3; ++q) r->points[3 * (start + j) + q] = e[q];
      r->uv[2 * (start + j)] = u[j];
      r->uv[2 * (start + j) + 1] = v[i];
      double n[3];
      if (cross_product_tol(e + 3, e + 6, n, 1e-13) == 0) {
        vec_copy(n, normals.data() + 3 * (start + j));
        has_normal[start + j] = 1;
      }
    }
    r->npoints += nu;
    if (previous >= 0) {
      for (int c = 1; c < nu; ++c) {
        // The cell between two kept rows is split along the side b-cc. With nu = 3, previous = 0,
        // start = 3 and c = 1 the triangles are {0, 3, 1} and {1, 3, 4}, both wound the same way.
        const int a = previous + c - 1, b = start + c - 1, cc = previous + c, d = start + c;
        const int corners[2][3] = {{a, b, cc}, {cc, b, d}};
        double* t1_normals = nullptr;
        for (int t = 0; t < 2; ++t) {
          const int k = r->nfacets++;
          ogl_facet& f = r->facets[k];
          f.loops[0] = 3;
          for (int q = 0; q < 3; ++q) f.loops[1 + q] = corners[t][q];
          compute_facet_normal(r, k);
          for (int q = 0; q < 3; ++q) {
            double* to = f.vertex_normals + 3 * q;
            // Corners 0 and 1 of the second triangle are corners 2 and 1 of the first, hence the
            // index 2 - q. Copying matters where the surface gave no normal: both triangles then
            // show the first one's fallback along their shared side.
            if (t == 1 && q < 2) {
              // The shared corners keep the first triangle's normals there.
              vec_copy(t1_normals + 3 * (2 - q), to);
            } else if (has_normal[corners[t][q]]) {
              vec_copy(normals.data() + 3 * corners[t][q], to);
            } else {
              vec_copy(f.normal, to);
            }
          }
          if (t == 0) t1_normals = f.vertex_normals;
        }
      }
    }
    previous = start;
  }
  // Facets left unused by rows that did not evaluate.
  for (int k = r->nfacets; k < r->facet_capacity; ++k) {
    gco_free_and_null(r->facets[k].loops);
    gco_free_and_null(r->facets[k].vertex_normals);
  }
  return 0;
}
