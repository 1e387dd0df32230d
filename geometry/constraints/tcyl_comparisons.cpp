// Geometric comparisons of tabulated cylinders with their partners.
#include "geometry/constraints/tcyl_comparisons.h"

#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/vectors.h"

namespace {

bool within(double a, double b, double x) { return std::fabs(a - b) <= x; }

int generator_type(const GENERATOR* g) { return g && g->gen_entity ? g->gen_type : 0; }

// The relation of two generator curves of one form: compare_conics,
// compare_strings or pcurves_equal; 0 for different or other forms.
int generator_relation(const GENERATOR* g1, const GENERATOR* g2, double x) {
  const int type = generator_type(g1);
  if (type == 0 || type != generator_type(g2)) return 0;
  switch (type) {
    case GCO_CONIC:
      return compare_conics(static_cast<const CONIC*>(g1->gen_entity), static_cast<const CONIC*>(g2->gen_entity), x);
    case GCO_STRING:
      return compare_strings(static_cast<const STRING*>(g1->gen_entity), static_cast<const STRING*>(g2->gen_entity),
                             x);
    case GCO_PCURVE:
      return pcurves_equal(static_cast<const PCURVE*>(g1->gen_entity), static_cast<const PCURVE*>(g2->gen_entity), x);
    default: return 0;
  }
}

}  // namespace

int compare_tcyls(const TCYLINDER* first, const TCYLINDER* partner, double x) {
  if (!first || !partner) return 0;
  const int type = generator_type(first->generator);
  if (type == 0 || type != generator_type(partner->generator)) return 0;
  const int b = generator_relation(first->generator, partner->generator, x);
  double d1[3], d2[3], low1 = 0, high1 = 0, low2 = 0, high2 = 0;
  if (tcyl_direction(first, d1, &low1, &high1) != 0 || tcyl_direction(partner, d2, &low2, &high2) != 0) return 0;
  const double d = vector_dot(d1, d2);
  if (std::fabs(1 - d) > x) {
    if (std::fabs(d + 1) > x) return 0;
    return b > 0 ? 3 : 4;
  }
  if (b == 1) return within(low1, low2, x) && within(high1, high2, x) ? 1 : 2;
  if (b >= 2 && b <= 4) return 3;
  return 4;
}
