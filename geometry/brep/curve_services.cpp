// Range changes, end poles, conic lengths and parameter ordering of the
// curves of the B-rep layer.
#include "geometry/brep/curve_services.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/pcurve_trim.h"

namespace {

constexpr double pi = std::numbers::pi;

// The point of a polyline at x = segment index plus fraction, extrapolating
// the end segments.
GCO_XYZ polyline_point(const GCO_XYZ* p, int n, double x) {
  if (n < 2) return p[0];
  int k = x < 1 ? 0 : (x < n - 1 ? static_cast<int>(x) : n - 2);
  const double f = x - k;
  return GCO_XYZ{p[k].x + f * (p[k + 1].x - p[k].x), p[k].y + f * (p[k + 1].y - p[k].y),
                 p[k].z + f * (p[k + 1].z - p[k].z)};
}

// The first section of a string becomes the polyline from the point at the
// normalised t0 through the points strictly between to the point at t1.
int cut_string(STRING* string, double t0, double t1) {
  if (string->nsections < 1 || !string->sections || string->sections[0].npoints < 1 ||
      !string->sections[0].points)
    return -1;
  STRING_SECTION& section = string->sections[0];
  const int n = section.npoints;
  const double x0 = t0 * (n - 1);
  const double x1 = t1 * (n - 1);
  std::vector<GCO_XYZ> kept{polyline_point(section.points, n, x0)};
  if (x0 <= x1) {
    for (int i = static_cast<int>(std::floor(x0)) + 1; i < x1 && i < n; ++i)
      if (i > x0 && i >= 0) kept.push_back(section.points[i]);
  } else {
    for (int i = static_cast<int>(std::ceil(x0)) - 1; i > x1 && i >= 0; --i)
      if (i < x0 && i < n) kept.push_back(section.points[i]);
  }
  kept.push_back(polyline_point(section.points, n, x1));
  if (kept.size() > static_cast<std::size_t>(INT16_MAX)) return -1;
  if (kept.size() > static_cast<std::size_t>(n)) {
    void* grown = gco_realloc(section.points, sizeof(GCO_XYZ) * kept.size());
    if (!grown) return -1;
    section.points = static_cast<GCO_XYZ*>(grown);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) section.points[i] = kept[i];
  section.npoints = static_cast<short>(kept.size());
  return 0;
}

bool strictly_inside(double t, double lo, double hi) { return lo < t && t < hi; }

}  // namespace

int set_gco_curve_range(GCO_block_struct* block, int id, double t0, double t1) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return -1;
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_CONIC: {
      auto* conic = static_cast<CONIC*>(slot.entity);
      conic->start_angle = t0;
      conic->end_angle = t1;
      return 0;
    }
    case GCO_PCURVE: {
      auto* curve = static_cast<PCURVE*>(slot.entity);
      curve->extents[0] = t0;
      curve->extents[1] = t1;
      curve->trim_flag = 1;
      const int result = trim_pcurve(&curve);
      slot.entity = curve;
      return result;
    }
    case GCO_STRING: return cut_string(static_cast<STRING*>(slot.entity), t0, t1);
    default: return -1;
  }
}

int set_pcurve_end(PCURVE* curve, int end, const double point[3]) {
  if (!curve || !curve->poles || curve->npoints < 1 || !point || (end != 0 && end != 1)) return -1;
  double* pole = curve->poles[end == 0 ? 0 : curve->npoints - 1];
  for (int c = 0; c < 3; ++c) pole[c] = point[c] - curve->origin[c];
  free_pcurve_cache(&curve->cache);
  return 0;
}

void conic_arc_length(const CONIC* conic, const double params[2], double* length) {
  if (!conic || !params || !length) return;
  CONIC piece = *conic;
  piece.start_angle = params[0];
  piece.end_angle = params[1];
  conic_length(&piece, length);
}

int order_conic_params(const CONIC* conic, double* t0, double* t1) {
  if (!t0 || !t1) return -1;
  if (*t0 < *t1 - 1e-7) return 0;
  if (conic && (conic->type == 'a' || conic->type == 'e')) {
    const double s = conic->start_angle;
    const double e = conic->end_angle;
    if (std::fabs(s + pi - e) < 0.001) {
      if (strictly_inside(*t0, s, e))
        *t1 += pi;
      else if (strictly_inside(*t1, s, e))
        *t0 -= pi;
      else if (std::fabs(*t0 - s) < 1e-4 || s >= *t1 || *t0 < e)
        *t1 += pi;
      else
        *t0 -= pi;
    } else {
      const double widen = 0.1 * (e - s);
      const double lo = s - widen;
      const double hi = e + widen;
      if (strictly_inside(*t0, lo, hi) && strictly_inside(*t1 + pi, lo, hi))
        *t1 += pi;
      else if (strictly_inside(*t1, lo, hi) && strictly_inside(*t0 - pi, lo, hi))
        *t0 -= pi;
    }
  }
  return *t0 < *t1 - 1e-7 ? 0 : -1;
}
