// Evaluation and release of the curves that sweep the swept surfaces.
#include "geometry/surface/generator_curves.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/surface_extents.h"
#include "runtime/core/progress.h"


bool generator_supported(const GENERATOR* g) {
  return g && g->gen_entity &&
         (g->gen_type == GCO_CONIC || g->gen_type == GCO_STRING || g->gen_type == GCO_PCURVE);
}

int eval_generator_curve(const GENERATOR* g, int count, const double* params, int normalised,
                         double* out) {
  if (!g || !g->gen_entity) return -1;
  switch (g->gen_type) {
    case GCO_CONIC:
      return eval_conic(static_cast<const CONIC*>(g->gen_entity), count, params, normalised, out) ==
                     0
                 ? 0
                 : -1;
    case GCO_STRING:
      eval_string_at_params(static_cast<const STRING*>(g->gen_entity), count, params, normalised,
                            out);
      return 0;
    case GCO_PCURVE:
      return eval_pcurve(static_cast<PCURVE*>(g->gen_entity), count, params, normalised, out);
    default:
      return -1;
  }
}

int eval_generator_derivs(const GENERATOR* g, int count, const double* params, int normalised,
                          double* out) {
  if (!g || !g->gen_entity) return -1;
  switch (g->gen_type) {
    case GCO_CONIC:
      return eval_conic_points(static_cast<const CONIC*>(g->gen_entity), count, params,
                               normalised, out) == 0
                 ? 0
                 : -1;
    case GCO_STRING:
      eval_string_points(static_cast<const STRING*>(g->gen_entity), count, params, normalised,
                         out);
      return 0;
    case GCO_PCURVE:
      return eval_pcurve_points(static_cast<PCURVE*>(g->gen_entity), count, params, normalised,
                                out);
    default:
      return -1;
  }
}

int get_generator_extents(const GENERATOR* g, double* start, double* end) {
  if (!generator_supported(g)) {
    log_error("Error in definition of generator extents");
    log_error("- unsupported generator curve type %d\n", g ? g->gen_type : 0);
    return -1;
  }
  if (g->gen_type == GCO_STRING) {
    *start = 0;
    *end = 1;
    return 0;
  }
  curve_parameter_range(g->gen_type, g->gen_entity, start, end);
  return 0;
}

double generator_parameter_span(const GENERATOR* g) {
  if (!generator_supported(g)) return 0;
  double a = 0, b = 1;
  curve_parameter_range(g->gen_type, g->gen_entity, &a, &b);
  return b - a;
}

void free_generator_curve(void** curve, int type) {
  if (!curve || !*curve) return;
  switch (type) {
    case GCO_CONIC:
      free_conic(reinterpret_cast<CONIC**>(curve));
      break;
    case GCO_STRING:
      free_string(reinterpret_cast<STRING**>(curve));
      break;
    case GCO_PCURVE:
      free_pcurve(reinterpret_cast<PCURVE**>(curve));
      break;
    default:
      break;
  }
}
