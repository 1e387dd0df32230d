// Ruled psurfaces between two pcurves.
#include "geometry/convert/ruled_psurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_trim.h"
#include "math/knots.h"
#include "runtime/core/progress.h"

namespace {

int stored_knots(const PCURVE* c) { return c->npoints + c->degree - 1; }

// The stored knots of a rail, generated for forms 's' and 'z'.
std::vector<double> knots_of(const PCURVE* c) {
  std::vector<double> k(std::max(stored_knots(c), 0));
  if (c->form == 'n' && c->knots) {
    std::copy(c->knots, c->knots + k.size(), k.begin());
  } else if (!k.empty()) {
    make_uniform_knots(c->degree, static_cast<int>(k.size()), k.data());
  }
  return k;
}

// Gives a rail of form 's' or 'z' its explicit knots as form 'n'.
void make_explicit(PCURVE* c, const std::vector<double>& knots) {
  if (c->form == 'n') return;
  c->form = 'n';
  c->extents[0] = knots.front();
  c->extents[1] = knots.back();
  c->trim_flag = 0;
}

// Puts the new net in place of the rail's own (made explicit first) and
// drops its evaluation cache.
void install_net(PCURVE* c, const std::vector<double>& old_knots, double* knots, GCO_POLE* poles,
                 int degree, int npoints) {
  make_explicit(c, old_knots);
  gco_free(c->knots);
  gco_free(c->poles);
  c->knots = knots;
  c->poles = poles;
  c->degree = static_cast<short>(degree);
  c->npoints = static_cast<short>(npoints);
  free_pcurve_cache(&c->cache);
}

}  // namespace

int raise_line_pcurve_degree(PCURVE* pcurve, int degree) {
  if (!pcurve || pcurve->degree != 1 || pcurve->npoints != 2 || degree < 1) return -1;
  const std::vector<double> old = knots_of(pcurve);
  auto* knots = static_cast<double*>(gco_malloc(sizeof(double) * 2 * degree));
  if (!knots) {
    log_error("Error 9718 in realloc knotslist array\n");
    return -1;
  }
  auto* poles = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * (degree + 1)));
  if (!poles) {
    gco_free(knots);
    log_error("Error 9719 in realloc control_point array\n");
    return -1;
  }
  for (int i = 0; i < degree; ++i) {
    knots[i] = old[0];
    knots[degree + i] = old[1];
  }
  for (int i = 0; i <= degree; ++i) {
    const double s = static_cast<double>(i) / degree;
    for (int k = 0; k < 3; ++k) {
      poles[i][k] = pcurve->poles[0][k] + s * (pcurve->poles[1][k] - pcurve->poles[0][k]);
    }
    poles[i][3] = 1;
  }
  install_net(pcurve, old, knots, poles, degree, degree + 1);
  return 0;
}

int elevate_pcurve_degree(PCURVE* pcurve, int increase) {
  if (!pcurve || increase < 0 || pcurve->npoints < 2 || pcurve->degree < 1) return -1;
  if (increase == 0) return 0;
  const int n = pcurve->npoints, p = pcurve->degree;
  const bool rational = pcurve->rational == 1;
  const std::vector<double> stored = knots_of(pcurve);
  std::vector<double> full;
  full.push_back(stored.front());
  full.insert(full.end(), stored.begin(), stored.end());
  full.push_back(stored.back());
  std::vector<double> homogeneous(4 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double w = rational ? pcurve->poles[i][3] : 1.0;
    for (int k = 0; k < 3; ++k) homogeneous[4 * i + k] = pcurve->poles[i][k] * w;
    homogeneous[4 * i + 3] = w;
  }
  int count = 0, knot_count = 0;
  double *new_poles = nullptr, *new_knots = nullptr;
  if (degree_elevate_bspline(n, homogeneous.data(), p, full.data(), increase, &count, &new_poles,
                             &knot_count, &new_knots) != 0) {
    return -1;
  }
  auto* poles = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * count));
  auto* knots = static_cast<double*>(gco_malloc(sizeof(double) * std::max(knot_count - 2, 1)));
  if (!poles || !knots || knot_count != count + p + increase + 1) {
    gco_free(poles);
    gco_free(knots);
    gco_free(new_poles);
    gco_free(new_knots);
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    const double w = new_poles[4 * i + 3];
    for (int k = 0; k < 3; ++k) poles[i][k] = std::fabs(w) > 0 ? new_poles[4 * i + k] / w : 0.0;
    poles[i][3] = rational ? w : 1.0;
  }
  std::memcpy(knots, new_knots + 1, sizeof(double) * (knot_count - 2));
  gco_free(new_poles);
  gco_free(new_knots);
  install_net(pcurve, stored, knots, poles, p + increase, count);
  return 0;
}

int merge_knot_vectors(const double* a, int a_count, const double* b, int b_count,
                       std::vector<double>& merged, std::vector<double>& insert_a,
                       std::vector<double>& insert_b) {
  merged.clear();
  insert_a.clear();
  insert_b.clear();
  if (!a || !b || a_count < 1 || b_count < 1) return -1;
  const double ra = a[a_count - 1] - a[0];
  const double rb = b[b_count - 1] - b[0];
  if (!(ra >= 1e-5) || !(rb >= 1e-5)) return -1;
  const double e = 1e-7 * ra;
  auto to_a = [&](double t) { return a[0] + (t - b[0]) * ra / rb; };
  auto to_b = [&](double t) { return b[0] + (t - a[0]) * rb / ra; };
  int i = 0, j = 0;
  while (i < a_count) {
    if (j >= b_count) {
      merged.push_back(a[i]);
      insert_b.push_back(to_b(a[i]));
      ++i;
      continue;
    }
    const double bm = to_a(b[j]);
    if (a[i] < bm - e) {
      merged.push_back(a[i]);
      insert_b.push_back(to_b(a[i]));
      ++i;
    } else if (bm < a[i] - e) {
      merged.push_back(bm);
      insert_a.push_back(bm);
      ++j;
    } else {
      merged.push_back(a[i]);
      ++i;
      ++j;
    }
  }
  return 0;
}

int ruled_psurface_from_pcurves(PCURVE* first, PCURVE* second, PSURFACE** psurface) {
  if (!first || !second || !psurface) return -2;
  if (first->degree != second->degree) {
    PCURVE* low = first->degree < second->degree ? first : second;
    PCURVE* high = low == first ? second : first;
    const int result = low->degree == 1 ? raise_line_pcurve_degree(low, high->degree)
                                        : elevate_pcurve_degree(low, high->degree - low->degree);
    if (result != 0) return -2;
  }
  const int degree = first->degree;
  std::vector<double> ka = knots_of(first), kb = knots_of(second);
  std::vector<double> merged, insert_a, insert_b;
  if (merge_knot_vectors(ka.data(), static_cast<int>(ka.size()), kb.data(),
                         static_cast<int>(kb.size()), merged, insert_a, insert_b) != 0) {
    return -3;
  }
  const int expected = static_cast<int>(merged.size()) - degree + 1;
  const int rational = first->rational == 1 || second->rational == 1;

  struct Work {
    std::vector<double> poles, knots, weights;
    int count;
  };
  auto working = [&](const PCURVE* c, const std::vector<double>& knots) {
    Work w{{}, knots, {}, c->npoints};
    for (int i = 0; i < c->npoints; ++i) {
      for (int k = 0; k < 3; ++k) w.poles.push_back(c->poles[i][k] + c->origin[k]);
      w.weights.push_back(c->rational == 1 ? c->poles[i][3] : 1.0);
    }
    return w;
  };
  Work wa = working(first, ka), wb = working(second, kb);
  for (double t : insert_a) {
    if (insert_curve_knot(wa.poles, wa.count, degree, wa.knots, rational, wa.weights, 3, t, 1) !=
        0) {
      return -4;
    }
  }
  for (double t : insert_b) {
    if (insert_curve_knot(wb.poles, wb.count, degree, wb.knots, rational, wb.weights, 3, t, 1) !=
        0) {
      return -4;
    }
  }
  if (wa.count != expected || wb.count != expected) return -5;

  const double lo = merged.front(), range = merged.back() - merged.front();
  for (double& k : merged) {
    k -= lo;
    if (range > 1e-5) k /= range;
  }
  const double origin[3] = {wa.poles[0], wa.poles[1], wa.poles[2]};
  std::vector<double> poles;
  for (const Work* w : {&wa, &wb}) {
    for (int i = 0; i < expected; ++i) {
      for (int k = 0; k < 3; ++k) poles.push_back(w->poles[3 * i + k] - origin[k]);
      poles.push_back(rational ? w->weights[i] : 1.0);
    }
  }
  const double vknots[2] = {0, 1};
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, degree, 1, expected, 2, poles.data(), 0.0,
                                   merged.data(), vknots, origin, 0, 0, rational, 0, 0, 0, 0);
  if (!made) return -1;
  *psurface = made;
  return 0;
}
