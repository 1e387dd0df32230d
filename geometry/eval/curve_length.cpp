// Curve lengths by entity type and the centre of gravity of lines and arcs.
// Conics are measured in their own plane (their orientation is orthonormal,
// so lengths do not change with it); pcurves through the B-spline
// evaluator with first derivatives.
#include "geometry/eval/curve_length.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/knot_vectors.h"
#include "math/knots.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Point and first derivative of a conic of form 'e', 'h' or 'p' at the
// natural parameter t, in the conic's plane.
void conic_sample(const CONIC& c, double t, double out[6]) {
  double x = 0, y = 0, dx = 0, dy = 0;
  switch (c.type) {
    case 'e':
      x = c.hmajor * std::cos(t);
      y = c.hminor * std::sin(t);
      dx = -c.hmajor * std::sin(t);
      dy = c.hminor * std::cos(t);
      break;
    case 'h': {
      const double cs = std::cos(t);
      x = c.hmajor / cs;
      y = c.hminor * std::tan(t);
      dx = c.hmajor * std::sin(t) / (cs * cs);
      dy = c.hminor / (cs * cs);
      break;
    }
    default:  // 'p'
      x = t * t / c.hmajor;
      y = t;
      dx = 2.0 * t / c.hmajor;
      dy = 1.0;
      break;
  }
  // The sample is turned by theta within the plane and then moved by the vertex. The derivative is
  // only turned, because a shift does not change a tangent.
  const double ct = std::cos(c.theta), st = std::sin(c.theta);
  out[0] = c.vertex.x + ct * x - st * y;
  out[1] = c.vertex.y + st * x + ct * y;
  out[2] = c.vertex.z;
  out[3] = ct * dx - st * dy;
  out[4] = st * dx + ct * dy;
  out[5] = 0.0;
}

// Reads the samples as packed groups of six doubles, point then derivative. 18 doubles are three
// samples and give two pieces, at i = 6 and i = 12; fewer than two samples give 0.
double sum_of_estimates(const std::vector<double>& samples) {
  double total = 0.0;
  for (std::size_t i = 6; i + 6 <= samples.size(); i += 6) {
    double piece = 0.0;
    arc_length_estimate(&samples[i - 6], &samples[i], &piece);
    total += piece;
  }
  return total;
}

// The most steps a conic's span is sampled in.
constexpr double kMostConicSteps = 1 << 20;
constexpr double kPi = 3.14159265358979323846;

// The length of a conic over [from, from + span] from n >= 2 samples at
// equal steps: the estimates of consecutive pairs summed in order.
double sampled_conic_length(const CONIC& c, double from, double span, int n) {
  // Only two neighbouring samples are held at a time, so memory use does not grow with n.
  double previous[6], next[6];
  conic_sample(c, from, previous);
  double total = 0.0;
  for (int i = 1; i < n; ++i) {
    // The parameter is worked out afresh from i, so rounding does not pile up over many steps.
    // With i = n - 1 it reaches the far end of the span.
    conic_sample(c, from + span * i / (n - 1), next);
    double piece = 0.0;
    arc_length_estimate(previous, next, &piece);
    total += piece;
    std::copy(next, next + 6, previous);
  }
  return total;
}

// Declared ahead because composite_length and length_of call each other.
int length_of(HEntity_definition* slots, int index, double* length, std::vector<int>& path);

// path holds the composites now being walked, from the outermost inwards. A composite that two
// members share is therefore counted twice, while one that contains itself fails.
int composite_length(HEntity_definition* slots, int id, double* length, std::vector<int>& path) {
  const COMP_CRV* c = static_cast<const COMP_CRV*>(slots[id].entity);
  if (!c || c->ncurves < 1 || !c->curve_ids) return -1;
  // Tested before the push; without it a cycle of composites would recurse without end.
  for (int walked : path)
    if (walked == id) return -1;
  path.push_back(id);
  double total = 0.0;
  int result = 0;
  for (int i = 0; i < c->ncurves && result == 0; ++i) {
    double piece = 0.0;
    result = c->curve_ids[i] < 0 ? -1 : length_of(slots, c->curve_ids[i], &piece, path);
    total += piece;
  }
  // Reached after a failed member too, since the loop ends through its condition and does not
  // return. The caller thus gets path back as it passed it.
  path.pop_back();
  if (result != 0) return -1;
  *length = total;
  return 0;
}

int length_of(HEntity_definition* slots, int index, double* length, std::vector<int>& path) {
  if (!slots || index < 0 || !length) return -1;
  const HEntity_definition& slot = slots[index];
  if (!slot.header || !slot.entity) return -1;
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_CONIC:
      // conic_length reports no status, so the 0 returned here does not show that a length was
      // written. For an unknown form letter *length keeps the caller's value, which is 0 for the
      // pieces of composite_length.
      conic_length(static_cast<const CONIC*>(slot.entity), length);
      return 0;
    case GCO_STRING:
      string_length(static_cast<const STRING*>(slot.entity), length);
      return 0;
    case GCO_PCURVE:
      return pcurve_length(static_cast<PCURVE*>(slot.entity), length);
    case GCO_COMP_CRV:
      return composite_length(slots, index, length, path);
    default:
      return -1;
  }
}

}  // namespace

// Treats the piece as a circular arc: a chord c that meets the tangent at angle w belongs to an
// arc of c * w / sin(w). For a quarter of a unit circle the chord is 1.41421 and both angles are
// 0.785398, so each half gives 0.785398 and the sum is 1.570796, the true length.
int arc_length_estimate(const double a[6], const double b[6], double* length) {
  double chord_vector[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double chord = vector_length(chord_vector);
  // Must come before the division by the chord below.
  if (chord < 1e-6) {
    *length = 0.0;
    return 0;
  }
  // With chord and tangents all of unit length, their dot product is the cosine of the angle
  // between them.
  for (double& v : chord_vector) v /= chord;
  // Copies, because normalise_vector works in place and the caller uses the same sample again as
  // the start of the next piece.
  double ta[3] = {a[3], a[4], a[5]};
  double tb[3] = {b[3], b[4], b[5]};
  const bool usable_a = normalise_vector(ta) == 0;
  const bool usable_b = normalise_vector(tb) == 0;
  // The arc over a chord that meets a tangent at acos(x).
  auto share = [&](const double t[3], double part) {
    const double x = vector_dot(t, chord_vector);
    // sqrt(1 - x * x) is the sine of the angle. At x = 1 the quotient would be 0 / 0, so below
    // about 0.8 degrees the chord part itself is taken, which changes the result by some 3 parts
    // in 100000.
    return std::fabs(x) < 0.9999 ? part * std::acos(x) / std::sqrt(1.0 - x * x) : part;
  };
  if (usable_a && usable_b) {
    *length = share(ta, chord / 2.0) + share(tb, chord / 2.0);
    return 2;
  }
  if (usable_a || usable_b) {
    *length = share(usable_a ? ta : tb, chord);
    return 1;
  }
  *length = chord;
  return 0;
}

void conic_length(const CONIC* conic, double* length) {
  if (!conic || !length) return;
  const double range = conic->end_angle - conic->start_angle;
  switch (conic->type) {
    // The arc needs no sampling, and its result carries the sign of the range, whereas the forms
    // below measure the absolute span. Radius 2 from 0 to 1.5 gives 3.
    case 'a':
      *length = range * conic->hmajor;
      return;
    case 'e':
    case 'h':
    case 'p': {
      // Limits that run backwards measure the same curve, sampled forwards.
      const double from = std::fmin(conic->start_angle, conic->end_angle), span = std::fabs(range);
      // Limits that cannot be measured give what they are: an infinite or
      // undefined length.
      if (!std::isfinite(span)) {
        *length = span;
        return;
      }
      // Steps stay below 0.1 in the parameter: a span of 1 gives 12 samples and 11 steps, and a
      // span of 0 gives two equal samples and the length 0. The comparison is made in double, so
      // the cast to int happens only for values that fit.
      if (span * 10.0 < kMostConicSteps) {
        *length = sampled_conic_length(*conic, from, span, static_cast<int>(span * 10.0) + 2);
        return;
      }
      // Beyond the sampling's reach: an ellipse or hyperbola repeats itself
      // every turn of its angle, so whole turns are measured once; a
      // parabola's span is sampled in at most that many steps.
      if (conic->type == 'p') {
        *length = sampled_conic_length(*conic, from, span, static_cast<int>(kMostConicSteps) + 2);
        return;
      }
      // A span of 110000 splits into 17507 turns and a rest of about 0.275. The turn is sampled
      // once with 64 samples and multiplied, and the rest with 4. The rest may start at from again
      // because the curve repeats after whole turns.
      const double turn = 2.0 * kPi, turns = std::floor(span / turn), rest = span - turns * turn;
      *length = turns * sampled_conic_length(*conic, from, turn, static_cast<int>(turn * 10.0) + 2) +
                sampled_conic_length(*conic, from, rest, static_cast<int>(rest * 10.0) + 2);
      return;
    }
    default:
      return;
  }
}

void string_length(const STRING* string, double* length) {
  if (!string || !length) return;
  double total = 0.0;
  // A string without usable points still writes 0; only null arguments leave *length untouched.
  if (string->nsections > 0 && string->sections && string->sections[0].points) {
    const STRING_SECTION& s = string->sections[0];
    for (int i = 1; i < s.npoints; ++i) {
      const double d[3] = {s.points[i].x - s.points[i - 1].x, s.points[i].y - s.points[i - 1].y,
                           s.points[i].z - s.points[i - 1].z};
      total += vector_length(d);
    }
  }
  *length = total;
}

int pcurve_length(PCURVE* curve, double* length) {
  if (!curve || !length || !curve->poles || curve->degree < 1) return -1;
  const int p = curve->degree;
  const int n = curve->npoints;
  // This knot vector has n + p - 1 entries, two fewer than the common n + p + 1 form: a cubic with
  // 4 poles has 6. The evaluator and the knot helpers are given the same layout.
  const int count = n + p - 1;
  std::vector<double> knots(count);
  // Stored knots count only for form 'n'; any other form is measured on uniform knots even when an
  // array is present.
  if (curve->knots && curve->form == 'n') {
    knots.assign(curve->knots, curve->knots + count);
  } else {
    make_uniform_knots(p, count, knots.data());
  }
  int distinct = 0;
  double* values = nullptr;
  get_distinct_knots(knots.data(), count, p, &distinct, &values);
  // One span needs two distinct knots. The array from get_distinct_knots has to be released on
  // this way out as well as after the copy below.
  if (distinct < 2) {
    gco_free(values);
    return -1;
  }
  // The spans between distinct knots, cut to the trim range when there is
  // one: a trimmed curve is only as long as its used part.
  std::vector<double> breaks(values, values + distinct);
  gco_free(values);
  if (curve->trim_flag == 1) {
    // The extents may come in either order. Knots strictly between them are kept, so no empty span
    // arises at the ends: breaks 0, 1, 2, 3 with extents 2.5 and 0.5 become 0.5, 1, 2, 2.5.
    const double lo = std::min(curve->extents[0], curve->extents[1]);
    const double hi = std::max(curve->extents[0], curve->extents[1]);
    std::vector<double> cut{lo};
    for (double k : breaks) {
      if (k > lo && k < hi) cut.push_back(k);
    }
    cut.push_back(hi);
    breaks.swap(cut);
  }
  // The evaluator takes coordinates and weights as separate arrays, while each stored pole holds
  // all four values in a row.
  std::vector<double> poles(3 * static_cast<std::size_t>(n)), weights(n);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) poles[3 * i + k] = curve->poles[i][k];
    weights[i] = curve->poles[i][3];
  }
  const int rational = curve->rational == 1 ? 1 : 0;
  std::vector<double> samples;
  int result = 0;
  for (std::size_t span = 0; span + 1 < breaks.size() && result == 0; ++span) {
    // Later spans skip step 0, which is the last sample of the span before. A cubic with two spans
    // gives 5 + 4 = 9 samples and so 8 pieces.
    for (int step = span == 0 ? 0 : 1; step <= p + 1 && result == 0; ++step) {
      const double t = breaks[span] + (breaks[span + 1] - breaks[span]) * step / (p + 1);
      double out[6];
      result = eval_pcurve_derivatives(poles.data(), n, p, knots.data(), rational, weights.data(),
                                       3, 1, t, out);
      samples.insert(samples.end(), out, out + 6);
    }
  }
  if (result != 0) return -1;
  *length = sum_of_estimates(samples);
  return 0;
}

int comp_crv_length(HEntity_definition* slots, int id, double* length) {
  // The type is checked here because composite_length casts the entity without looking at its
  // type.
  if (!slots || id < 0 || !length || !slots[id].header ||
      gco_dispatch_type(slots[id].header->entity_type) != GCO_COMP_CRV)
    return -1;
  std::vector<int> path;
  return composite_length(slots, id, length, path);
}

int curve_length(HEntity_definition* slots, int index, double* length) {
  // Each outer call starts with an empty path, which all nested composites then share.
  std::vector<int> path;
  return length_of(slots, index, length, path);
}

int curve_centroid(HEntity_definition* slots, int index, double centre[3]) {
  // An empty slot gives 0 with centre untouched, as an unsupported type does, so a result of 0
  // alone does not show that centre was written.
  if (!slots || index < 0 || !centre || !slots[index].header || !slots[index].entity) return 0;
  const HEntity_definition& slot = slots[index];
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_CONIC: {
      const CONIC* c = static_cast<const CONIC*>(slot.entity);
      if (c->type != 'a') {
        log_error("INFO : conic type '%d' not supported\n", c->type);
        return -1;
      }
      const double range = c->end_angle - c->start_angle;
      const double middle = c->start_angle + range / 2.0;
      // As the range goes to 0 the formula tends to the radius, which is used there to avoid 0 /
      // 0. A half circle of radius 1 gives 0.6366, and a full turn gives practically 0, the
      // circle's centre. A negative range gives the same shift, since the sine changes sign with
      // it.
      const double shift =
          range != 0.0 ? 2.0 * c->hmajor * std::sin(range / 2.0) / range : c->hmajor;
      centre[0] = c->vertex.x + shift * std::cos(middle);
      centre[1] = c->vertex.y + shift * std::sin(middle);
      centre[2] = c->vertex.z;
      return 0;
    }
    case GCO_STRING: {
      const STRING* s = static_cast<const STRING*>(slot.entity);
      if (s->nsections < 1 || !s->sections || s->sections[0].npoints < 1 || !s->sections[0].points)
        return -1;
      const STRING_SECTION& section = s->sections[0];
      // The middle is counted in points, not in length: 4 points give u = 1.5, halfway between
      // points 1 and 2, however long the legs are.
      const double u = 0.5 * (section.npoints - 1);
      const int i = static_cast<int>(u);
      const double f = u - i;
      const GCO_XYZ& a = section.points[i];
      // With a single point there is no next one, so b falls back to a and the result is that
      // point.
      const GCO_XYZ& b = section.points[i + 1 < section.npoints ? i + 1 : i];
      centre[0] = a.x + f * (b.x - a.x);
      centre[1] = a.y + f * (b.y - a.y);
      centre[2] = a.z + f * (b.z - a.z);
      return 0;
    }
    default:
      return 0;
  }
}

void string_length_between_params(const STRING* s, double p0, double p1, double* length) {
  if (!s || s->nsections < 1 || !s->sections || s->sections[0].npoints < 1 ||
      !s->sections[0].points) {
    return;
  }
  const STRING_SECTION& sec = s->sections[0];
  const int m = sec.npoints;
  double ends[6];
  const double t[2] = {p0, p1};
  eval_string_at_params(s, 2, t, 0, ends);
  const double* A = ends;
  const double* B = ends + 3;
  auto chord = [](const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
  };
  // In these cases both ends lie on one straight leg, so no vertex has to be visited.
  if (m == 2 || p1 <= 1 || p0 >= m - 1) {
    *length = chord(A, B);
    return;
  }
  // The first vertex after p0 and the last before p1, within the string.
  const int first = std::max(static_cast<int>(std::floor(p0)) + 1, 0);
  // Vertices that coincide with an end are left out, as A or B already stands for them. With 4
  // points, 0.5 to 2.5 gives first = 1 and last = 2, while 1 to 2 gives first = 2 and last = 1,
  // which is the plain chord.
  const int last = std::min(static_cast<int>(std::ceil(p1)) - 1, m - 1);
  if (first > last) {
    *length = chord(A, B);
    return;
  }
  auto vertex = [&](int i, double out[3]) {
    out[0] = sec.points[i].x;
    out[1] = sec.points[i].y;
    out[2] = sec.points[i].z;
  };
  double total = 0, v[3], w[3];
  vertex(first, v);
  total += chord(A, v);
  // Does not run when a single vertex lies between the ends; the two end legs then make up the
  // total.
  for (int i = first; i < last; ++i) {
    vertex(i, v);
    vertex(i + 1, w);
    total += chord(v, w);
  }
  vertex(last, v);
  total += chord(v, B);
  *length = total;
}
