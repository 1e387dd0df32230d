// Measures of facets against the exact geometry by Open CASCADE.
#include "tests/support/geometry/occt_facet_checks.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <Extrema_ExtFlag.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "gco/records/brep_topology.h"
#include "geometry/facets/facet_records.h"
#include "tests/support/geometry/occt_curve_checks.h"
#include "tests/support/geometry/occt_surfaces.h"

namespace occt_checks {

namespace {

const int* triangle(const ogl_facet& f) {
  if (f.nloops < 1 || !f.loops || f.loops[0] != 3) return nullptr;
  return f.loops + 1;
}

}  // namespace

double triangle_surface_deviation(const Handle(Geom_Surface)& surface, const std::vector<double>& points,
                                  const std::vector<int>& triangles, const std::vector<double>& occt_uv,
                                  int order) {
  if (surface.IsNull()) return -1;
  double worst = 0;
  // One projector over the whole surface, its search set made once.
  double u0, u1, v0, v1;
  surface->Bounds(u0, u1, v0, v1);
  const double big = 1e5;
  u0 = std::max(u0, -big), u1 = std::min(u1, big), v0 = std::max(v0, -big), v1 = std::min(v1, big);
  GeomAPI_ProjectPointOnSurf projection;
  try {
    projection.Init(surface, u0, u1, v0, v1);
    projection.SetExtremaFlag(Extrema_ExtFlag_MIN);
  } catch (const Standard_Failure&) {
    return -1;
  }
  const std::size_t nt = triangles.size() / 3;
  for (std::size_t k = 0; k < nt; ++k) {
    const int* c = &triangles[3 * k];
    for (int i = 0; i <= order; ++i)
      for (int j = 0; i + j <= order; ++j) {
        const double a = static_cast<double>(i) / order, b = static_cast<double>(j) / order, g = 1 - a - b;
        double p[3];
        for (int d = 0; d < 3; ++d) p[d] = a * points[3 * c[0] + d] + b * points[3 * c[1] + d] + g * points[3 * c[2] + d];
        const gp_Pnt P(p[0], p[1], p[2]);
        try {
          projection.Perform(P);
          if (projection.NbPoints() > 0) {
            worst = std::max(worst, projection.LowerDistance());
            continue;
          }
          // At a pole the search set may find no minimum: a projection of
          // its own, else the surface point at the triangle's (U, V) there
          // (at least as far as the nearest point).
          GeomAPI_ProjectPointOnSurf alone(P, surface);
          if (alone.NbPoints() > 0) {
            worst = std::max(worst, alone.LowerDistance());
            continue;
          }
          if (occt_uv.empty()) {
            // Without (U, V): the projection that knows collapsed sides.
            ShapeAnalysis_Surface singular(surface);
            singular.ValueOfUV(P, 1e-7);
            worst = std::max(worst, singular.Gap());
            continue;
          }
          const double U = a * occt_uv[2 * c[0]] + b * occt_uv[2 * c[1]] + g * occt_uv[2 * c[2]];
          const double V = a * occt_uv[2 * c[0] + 1] + b * occt_uv[2 * c[1] + 1] + g * occt_uv[2 * c[2] + 1];
          worst = std::max(worst, surface->Value(U, V).Distance(P));
        } catch (const Standard_Failure&) {
          return -1;
        }
      }
  }
  return worst;
}

double facet_surface_deviation(GCO_block_struct* block, int surface, const ogl_fsurf& facets, int order) {
  if (surface <= 0 || surface >= block->num_ents || !block->gco_data[surface].header) return -1;
  const occt_surfaces::Occt_surface s =
      occt_surfaces::to_occt(gco_dispatch_type(block->gco_data[surface].header->entity_type),
                             block->gco_data[surface].entity);
  if (s.surface.IsNull()) return -1;
  std::vector<double> points(facets.points, facets.points + 3 * static_cast<std::size_t>(facets.npoints));
  std::vector<double> occt_uv(2 * static_cast<std::size_t>(facets.npoints));
  for (int p = 0; p < facets.npoints; ++p)
    occt_surfaces::to_occt_params(s, facets.uv[2 * p], facets.uv[2 * p + 1], &occt_uv[2 * p], &occt_uv[2 * p + 1]);
  std::vector<int> triangles;
  for (int k = 0; k < facets.nfacets; ++k) {
    const int* c = triangle(facets.facets[k]);
    if (!c) return -1;
    triangles.insert(triangles.end(), c, c + 3);
  }
  return triangle_surface_deviation(s.surface, points, triangles, occt_uv, order);
}

std::vector<std::pair<int, int>> facet_border_sides(const ogl_fsurf& facets) {
  // Points at one place (a pole's points of neighbouring cells) count as
  // one point.
  std::map<std::array<long long, 3>, int> places;
  std::vector<int> canon(static_cast<std::size_t>(facets.npoints));
  for (int p = 0; p < facets.npoints; ++p) {
    std::array<long long, 3> key;
    for (int d = 0; d < 3; ++d) key[d] = std::llround(facets.points[3 * p + d] * 1e7);
    canon[p] = places.emplace(key, p).first->second;
  }
  std::map<std::pair<int, int>, int> count;
  for (int k = 0; k < facets.nfacets; ++k) {
    const int* c = triangle(facets.facets[k]);
    if (!c) continue;
    for (int q = 0; q < 3; ++q) {
      const int a = canon[c[q]], b = canon[c[(q + 1) % 3]];
      if (a == b) continue;
      ++count[{std::min(a, b), std::max(a, b)}];
    }
  }
  std::vector<std::pair<int, int>> out;
  for (const auto& [side, n] : count)
    if (n == 1) out.push_back(side);
  return out;
}

namespace {

// The edge curves of the face as Open CASCADE curves; false when one has
// no counterpart.
bool face_edge_curves(GCO_block_struct* block, int face, std::vector<Handle(Geom_Curve)>& curves) {
  const auto* f = static_cast<const FACE*>(block->gco_data[face].entity);
  int total = 0;
  for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
  for (int k = 0; k < total; ++k) {
    if (f->edgeptr[k] <= 0) continue;
    const auto* e = static_cast<const EDGE*>(block->gco_data[f->edgeptr[k]].entity);
    Handle(Geom_Curve) c = to_occt_curve(block, e->curvid);
    if (c.IsNull()) return false;
    curves.push_back(c);
  }
  return true;
}

// The distance of P from the nearest of the curves (each's nearest point
// or nearer end).
double nearest_curve_distance(const gp_Pnt& P, const std::vector<Handle(Geom_Curve)>& curves) {
  double best = 1e300;
  for (const auto& c : curves) {
    GeomAPI_ProjectPointOnCurve projection(P, c);
    double d = projection.NbPoints() > 0 ? projection.LowerDistance() : 1e300;
    d = std::min({d, P.Distance(c->Value(c->FirstParameter())), P.Distance(c->Value(c->LastParameter()))});
    best = std::min(best, d);
  }
  return best;
}

}  // namespace

double facet_tolerance_deviation(GCO_block_struct* block, int face, const ogl_fsurf& facets) {
  const auto* f = static_cast<const FACE*>(block->gco_data[face].entity);
  // Order 4 has the side midpoints, order 3 the centroid.
  const double grid = facet_surface_deviation(block, f->surfid, facets, 4);
  const double centres = facet_surface_deviation(block, f->surfid, facets, 3);
  std::vector<Handle(Geom_Curve)> curves;
  if (grid < 0 || centres < 0 || !face_edge_curves(block, face, curves)) return -1;
  double worst = std::max(grid, centres);
  for (const auto& [a, b] : facet_border_sides(facets)) {
    const double* p = &facets.points[3 * a];
    const double* q = &facets.points[3 * b];
    const gp_Pnt M((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2);
    worst = std::max(worst, nearest_curve_distance(M, curves));
  }
  return worst;
}

double facet_border_deviation(GCO_block_struct* block, int face, const ogl_fsurf& facets) {
  std::vector<Handle(Geom_Curve)> curves;
  if (!face_edge_curves(block, face, curves)) return -1;
  std::vector<int> points;
  for (const auto& [a, b] : facet_border_sides(facets)) {
    points.push_back(a);
    points.push_back(b);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  double worst = 0;
  for (int p : points) {
    const gp_Pnt P(facets.points[3 * p], facets.points[3 * p + 1], facets.points[3 * p + 2]);
    worst = std::max(worst, nearest_curve_distance(P, curves));
  }
  return worst;
}

double point_curve_distance(GCO_block_struct* block, int curve, const double point[3]) {
  Handle(Geom_Curve) c = to_occt_curve(block, curve);
  if (c.IsNull()) return -1;
  const gp_Pnt P(point[0], point[1], point[2]);
  GeomAPI_ProjectPointOnCurve projection(P, c);
  double d = projection.NbPoints() > 0 ? projection.LowerDistance() : 1e300;
  return std::min({d, P.Distance(c->Value(c->FirstParameter())), P.Distance(c->Value(c->LastParameter()))});
}

double facet_volume(const ogl_fsurf& facets) {
  double v = 0;
  for (int k = 0; k < facets.nfacets; ++k) {
    const int* c = triangle(facets.facets[k]);
    if (!c) continue;
    const double* a = &facets.points[3 * c[0]];
    const double* b = &facets.points[3 * c[1]];
    const double* d = &facets.points[3 * c[2]];
    v += a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) + a[2] * (b[0] * d[1] - b[1] * d[0]);
  }
  return v / 6;
}

double facet_area(const ogl_fsurf& facets) {
  double area = 0;
  for (int k = 0; k < facets.nfacets; ++k) {
    const int* c = triangle(facets.facets[k]);
    if (!c) continue;
    double e1[3], e2[3];
    for (int d = 0; d < 3; ++d) {
      e1[d] = facets.points[3 * c[1] + d] - facets.points[3 * c[0] + d];
      e2[d] = facets.points[3 * c[2] + d] - facets.points[3 * c[0] + d];
    }
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  return area;
}

}  // namespace occt_checks
