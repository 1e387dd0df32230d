// Strings, generator curves, rational pcurves and plane uv curves as
// PCURVE records.
#include "geometry/convert/curve_to_pcurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/uv_curve_fit.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/least_squares_fit.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "math/knots.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "geometry/surface/uv_utilities.h"

namespace {

PCURVE* make_nurbs(int degree, int npoints, const double* poles, const double* knots,
                   const double origin[3], const double extents[2]) {
  return create_pcurve(PCURVE_MODE_NURBS, degree, npoints, poles, knots, origin, 0, extents, 0, 0,
                       0, 0, 0);
}

// A copy of a pcurve; one of form 's' or 'z' holds its clamped uniform
// knots afterwards.
PCURVE* copy_with_knots(const PCURVE* source) {
  PCURVE* src = const_cast<PCURVE*>(source);
  PCURVE* copy = copy_pcurve(&src);
  if (!copy) return nullptr;
  if (copy->form == 's' || copy->form == 'z') {
    const int count = copy->npoints + copy->degree - 1;
    if (!copy->knots && count > 0) {
      copy->knots = static_cast<double*>(gco_malloc(sizeof(double) * count));
      if (!copy->knots) {
        free_pcurve(&copy);
        return nullptr;
      }
    }
    if (count > 0) make_uniform_knots(copy->degree, count, copy->knots);
  }
  return copy;
}

bool is_rational(const PCURVE* curve) { return curve->rational == 1; }

}  // namespace

int string_to_pcurve(const STRING* string, PCURVE** pcurve) {
  if (!string || !pcurve || string->nsections < 1 || !string->sections) return -1;
  const STRING_SECTION& section = string->sections[0];
  const int n = section.npoints;
  if (n < 2 || !section.points) return -1;
  std::vector<double> poles(4 * static_cast<size_t>(n));
  std::vector<double> knots(n);
  for (int i = 0; i < n; ++i) {
    poles[4 * i] = section.points[i].x;
    poles[4 * i + 1] = section.points[i].y;
    poles[4 * i + 2] = section.points[i].z;
    poles[4 * i + 3] = 1;
    knots[i] = i;
  }
  const double origin[3] = {0, 0, 0};
  const double extents[2] = {0, static_cast<double>(n - 1)};
  PCURVE* made = make_nurbs(1, n, poles.data(), knots.data(), origin, extents);
  if (!made) return -1;
  *pcurve = made;
  return 0;
}

int generator_to_pcurve(const GENERATOR* generator, PCURVE** pcurve) {
  if (!generator || !pcurve || !generator->gen_entity) return -1;
  switch (generator->gen_type) {
    case GCO_CONIC:
      return conic_to_pcurve(static_cast<const CONIC*>(generator->gen_entity), pcurve);
    case GCO_STRING:
      return string_to_pcurve(static_cast<const STRING*>(generator->gen_entity), pcurve);
    case GCO_PCURVE: {
      PCURVE* copy = copy_with_knots(static_cast<const PCURVE*>(generator->gen_entity));
      if (!copy) return -1;
      if (copy->form == 's' || copy->form == 'z') {
        copy->form = 'n';
        copy->trim_flag = 0;
        copy->extents[0] = copy->knots[0];
        copy->extents[1] = copy->knots[copy->npoints + copy->degree - 2];
        copy->uniform = 0;
        copy->rational = 0;
        copy->extra_flags[0] = copy->extra_flags[1] = copy->extra_flags[2] = 0;
      }
      *pcurve = copy;
      return 0;
    }
    default:
      return -1;
  }
}

int generator_to_pcurve_tol(const GENERATOR* generator, double tolerance, PCURVE** pcurve) {
  if (!generator || !pcurve || !generator->gen_entity) return -1;
  switch (generator->gen_type) {
    case GCO_CONIC:
      return fit_conic_pcurve(static_cast<const CONIC*>(generator->gen_entity), tolerance, pcurve);
    case GCO_STRING:
      return string_to_pcurve(static_cast<const STRING*>(generator->gen_entity), pcurve);
    case GCO_PCURVE: {
      auto* curve = static_cast<PCURVE*>(generator->gen_entity);
      if (is_rational(curve)) return rational_pcurve_to_polynomial_tol(curve, tolerance, pcurve);
      PCURVE* copy = copy_with_knots(curve);
      if (!copy) return -1;
      *pcurve = copy;
      return 0;
    }
    default:
      return -1;
  }
}

namespace {

// The polynomial road of a generator curve: arcs within 1e-6, other conics
// fitted at `count`, strings of degree 1, rational pcurves refitted at
// `count` (an arc within 1e-6 first taken as that arc when asked), other
// pcurves copied.
int polynomial_generator(const GENERATOR* generator, int count, bool arcs_first,
                         PCURVE** pcurve) {
  if (!generator || !pcurve || !generator->gen_entity) return -1;
  switch (generator->gen_type) {
    case GCO_CONIC: {
      const auto* conic = static_cast<const CONIC*>(generator->gen_entity);
      if (conic->type == 'a' && arc_to_pcurve_tol(conic, 1e-6, pcurve) == 0) return 0;
      return conic_to_pcurve_fit(conic, count, pcurve);
    }
    case GCO_STRING:
      return string_to_pcurve(static_cast<const STRING*>(generator->gen_entity), pcurve);
    case GCO_PCURVE: {
      auto* curve = static_cast<PCURVE*>(generator->gen_entity);
      if (is_rational(curve)) {
        CONIC* arc = nullptr;
        int result = -1;
        if (arcs_first && pcurve_to_arc(curve, 1e-6, &arc) == 0 && arc) {
          result = arc_to_pcurve_tol(arc, 1e-6, pcurve);
          free_conic(&arc);
        }
        if (result != 0) result = refit_pcurve_by_spans(curve, count, pcurve);
        return result;
      }
      PCURVE* copy = copy_with_knots(curve);
      if (!copy) return -1;
      *pcurve = copy;
      return 0;
    }
    default:
      return -1;
  }
}

}  // namespace

int generator_to_polynomial_pcurve(const GENERATOR* generator, int degree, PCURVE** pcurve) {
  return polynomial_generator(generator, degree, true, pcurve);
}

int generator_to_pcurve_exact(const GENERATOR* generator, int count, PCURVE** pcurve) {
  return polynomial_generator(generator, count, false, pcurve);
}

int rational_pcurve_to_polynomial_tol(PCURVE* curve, double tolerance, PCURVE** pcurve) {
  if (!curve || !pcurve || curve->npoints < 2 || curve->degree < 1) return -1;
  const int m = curve->degree < 11 ? 15 : curve->degree + 5;
  Pcurve_span_samples samples;
  if (sample_pcurve_spans(curve, m, true, samples) != 0) return -1;
  const std::vector<double>& distinct = samples.distinct;
  const std::vector<double>& points = samples.points;
  const int spans = samples.spans();

  std::vector<std::vector<double>> segments(spans);
  auto fit_span = [&](int s, int count) -> double {
    double d0[3], d1[3];
    samples.end_derivatives(s, d0, d1);
    segments[s].assign(3 * static_cast<size_t>(count), 0.0);
    if (fit_bezier_segment(&points[3 * s * (m - 1)], m, samples.local.data(), d0, d1, 3, count,
                           segments[s].data()) != 0) {
      return -1;
    }
    double deviation = 0;
    bezier_fit_error(&points[3 * s * (m - 1)], m, samples.local.data(), 3, count, segments[s].data(),
                     &deviation);
    return deviation;
  };
  int count = 4;
  bool refit = true;
  while (refit) {
    refit = false;
    for (int s = 0; s < spans; ++s) {
      double deviation = fit_span(s, count);
      if (deviation < 0) return -1;
      bool raised = false;
      while (deviation > tolerance && count < 10) {
        ++count;
        raised = true;
        deviation = fit_span(s, count);
        if (deviation < 0) return -1;
      }
      // Spans already fitted at a lower count are fitted again.
      if (raised && s > 0) {
        refit = true;
        break;
      }
    }
  }

  const int degree = count - 1;
  const int npoints = 2 + spans * (count - 2);
  const double origin[3] = {points[0], points[1], points[2]};
  std::vector<double> poles;
  poles.reserve(4 * static_cast<size_t>(npoints));
  auto push = [&](const double* p) {
    poles.insert(poles.end(), {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2], 1.0});
  };
  push(&segments[0][0]);
  for (int s = 0; s < spans; ++s)
    for (int i = 1; i <= count - 2; ++i) push(&segments[s][3 * i]);
  push(&segments[spans - 1][3 * (count - 1)]);
  std::vector<double> new_knots;
  for (int i = 0; i < count - 1; ++i) new_knots.push_back(distinct[0]);
  for (int s = 1; s < spans; ++s)
    for (int i = 0; i < count - 2; ++i) new_knots.push_back(distinct[s]);
  for (int i = 0; i < count - 1; ++i) new_knots.push_back(distinct[spans]);
  const double extents[2] = {distinct[0], distinct[spans]};
  PCURVE* made = make_nurbs(degree, npoints, poles.data(), new_knots.data(), origin, extents);
  if (!made) return -1;
  *pcurve = made;
  return 0;
}

int plane_uv_pcurve_to_model(const PCURVE* uv_curve, const PLANE* plane, PCURVE** pcurve) {
  if (!uv_curve || !plane || !pcurve) return -1;
  PCURVE* src = const_cast<PCURVE*>(uv_curve);
  PCURVE* copy = copy_pcurve(&src);
  if (!copy) return -1;
  double first[3] = {0, 0, 0};
  for (int i = 0; i < copy->npoints; ++i) {
    const double u = copy->poles[i][0] + uv_curve->origin[0];
    const double v = copy->poles[i][1] + uv_curve->origin[1];
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = plane->org[k] + u * plane->uvec[k] + v * plane->vvec[k];
    if (i == 0) std::copy(p, p + 3, first);
    for (int k = 0; k < 3; ++k) copy->poles[i][k] = p[k] - first[k];
  }
  std::copy(first, first + 3, copy->origin);
  free_pcurve_cache(&copy->cache);
  *pcurve = copy;
  return 0;
}

int psurface_uv_iso_to_pcurve(const PCURVE* uv_curve, const PSURFACE* psurface, PCURVE** pcurve) {
  if (!uv_curve || !psurface || !pcurve) return -1;
  double c = 0, s = 0, e = 0;
  const int kind = check_pcurve_constant_coord(uv_curve, &c, &s, &e);
  if (kind != 1 && kind != 2) return -1;
  PSURFACE* src = const_cast<PSURFACE*>(psurface);
  PSURFACE* copy = copy_psurface(&src);
  if (!copy) return -1;
  int uflag = 0, vflag = 0;
  double box[4];
  psurface_degeneracy(copy, &uflag, &vflag, box);
  const int flag = kind == 1 ? uflag : vflag;
  const double low = kind == 1 ? box[0] : box[1], high = kind == 1 ? box[2] : box[3];
  if ((std::fabs(c - low) < 1e-4 && (flag == 1 || flag == 3)) ||
      (std::fabs(c - high) < 1e-4 && (flag == 2 || flag == 3))) {
    free_psurface(&copy);
    return 1;
  }
  const double a = std::min(s, e), b = std::max(s, e);
  // A range that reaches beyond the surface cannot be cut from it: the
  // general conversion makes that curve, with nothing to report.
  const double lo = kind == 1 ? box[1] : box[0], hi = kind == 1 ? box[3] : box[2];
  const double margin = 1e-7 * (hi - lo);
  if (a < lo - margin || b > hi + margin) {
    free_psurface(&copy);
    return -1;
  }
  const int trimmed = kind == 1 ? trim_surface_v_range(copy, a, b) : trim_surface_u_range(copy, a, b);
  PCURVE* iso = nullptr;
  if (trimmed != 0 || nsurface_iso_curve(copy, kind, c, 0, &iso) != 0 || !iso) {
    free_psurface(&copy);
    return -1;
  }
  free_psurface(&copy);
  if (s > e) reverse_pcurve(&iso);
  *pcurve = iso;
  return 0;
}

int uv_curve_to_3d_curve(PCURVE* uv_curve, const HEntity_definition* surface, double tolerance,
                         void** curve, int* type) {
  if (!uv_curve || !surface || !surface->header || !surface->entity || !curve || !type) return -1;
  int result = -1;
  bool made_exact = false;
  switch (gco_dispatch_type(surface->header->entity_type)) {
    case GCO_PLANE: {
      PCURVE* made = nullptr;
      result = plane_uv_pcurve_to_model(uv_curve, static_cast<const PLANE*>(surface->entity),
                                        &made);
      if (result == 0 && made) {
        *curve = made;
        *type = GCO_PCURVE;
        made_exact = true;
      }
      break;
    }
    case GCO_PSURFACE: {
      PCURVE* made = nullptr;
      result = psurface_uv_iso_to_pcurve(uv_curve, static_cast<const PSURFACE*>(surface->entity),
                                         &made);
      if (result == 0 && made) {
        *curve = made;
        *type = GCO_PCURVE;
        made_exact = true;
      }
      break;
    }
    default: {
      HEntity_definition copy = *surface;
      GCO_block_struct one{&copy, 1, 1, 0};
      void* made = nullptr;
      int made_type = 0;
      result = match_curve_to_iso_boundary(&one, 0, uv_curve, &made, &made_type);
      if (result == 0 && made) {
        *curve = made;
        *type = made_type;
        made_exact = true;
      }
    }
  }
  if (made_exact) return 0;
  PCURVE* fitted = nullptr;
  result = calc_edge_curve_uv_data(uv_curve, surface, tolerance, &fitted);
  if (fitted) {
    *curve = fitted;
    *type = GCO_PCURVE;
  }
  return result;
}

int uv_curve_to_model_pcurve(PCURVE* uv_curve, const HEntity_definition* surface, double tolerance,
                             PCURVE** pcurve) {
  if (!uv_curve || !surface || !surface->header || !surface->entity || !pcurve) return -1;
  void* curve = nullptr;
  int type = 0;
  const int result = uv_curve_to_3d_curve(uv_curve, surface, tolerance, &curve, &type);
  if (!curve) return result;
  // An exact iso curve of its own type becomes a pcurve; when it cannot, the
  // sampled fit is taken.
  int converted = -1;
  switch (type) {
    case GCO_PCURVE:
      *pcurve = static_cast<PCURVE*>(curve);
      return result;
    case GCO_STRING: {
      auto* string = static_cast<STRING*>(curve);
      converted = string_to_pcurve(string, pcurve);
      free_string(&string);
      break;
    }
    case GCO_CONIC: {
      auto* conic = static_cast<CONIC*>(curve);
      converted = conic_to_pcurve(conic, pcurve);
      free_conic(&conic);
      break;
    }
    default:
      free_generator_curve(&curve, type);
      break;
  }
  if (converted == 0) return 0;
  return calc_edge_curve_uv_data(uv_curve, surface, tolerance, pcurve);
}
