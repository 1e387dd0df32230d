#include "catia4/decode/solids/contour_prepare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "catia4/decode/solids/primitive_nodes.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kFirstPairGap = 1e-5;  // squared
constexpr double kJoinGap = 1e-6;       // squared

struct Chain {
  std::vector<double>& ends;
  std::vector<int>& ids;
  std::vector<int>& orient;

  const double* start(size_t i) const { return &ends[6 * i]; }
  const double* end(size_t i) const { return &ends[6 * i + 3]; }
  // The chain end after curve i in its orientation.
  const double* tail(size_t i) const { return orient[i] > 0 ? end(i) : start(i); }
  const double* head(size_t i) const { return orient[i] > 0 ? start(i) : end(i); }
  void swap_curves(size_t a, size_t b) {
    if (a == b) return;
    std::swap(ids[a], ids[b]);
    std::swap(orient[a], orient[b]);
    for (int k = 0; k < 6; ++k) std::swap(ends[6 * a + static_cast<size_t>(k)], ends[6 * b + static_cast<size_t>(k)]);
  }
  // Curves 0 .. i - 1 in reverse order, each orientation negated.
  void reverse_prefix(size_t i) {
    for (size_t a = 0, b = i - 1; a < b; ++a, --b) swap_curves(a, b);
    for (size_t a = 0; a < i; ++a) orient[a] = -orient[a];
  }
};

double d2(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// The curve of c.. nearest to p by either end: the first candidate is
// `first` at its start (forward unless its end is strictly nearer); any
// strictly nearer end replaces it (taken reversed on a tie of its ends).
struct Found {
  size_t curve;
  int orient;
  double dist;
};
Found chain_nearest_curve(const Chain& c, size_t first, size_t from, size_t to, const double* p) {
  const double s0 = d2(c.start(first), p), e0 = d2(c.end(first), p);
  Found best{first, e0 < s0 ? -1 : 1, std::min(s0, e0)};
  for (size_t k = from; k < to; ++k) {
    if (k == first) continue;
    const double s = d2(c.start(k), p), e = d2(c.end(k), p);
    const double m = std::min(s, e);
    if (m < best.dist) best = Found{k, s < e ? 1 : -1, m};
  }
  return best;
}

void chain_first_pair(Chain& c, size_t n) {
  const Found at_end = chain_nearest_curve(c, 1, 1, n, c.end(0));
  const Found at_start = chain_nearest_curve(c, 1, 1, n, c.start(0));
  if (at_end.dist <= at_start.dist) {
    c.orient[0] = 1;
    c.swap_curves(1, at_end.curve);
    c.orient[1] = at_end.orient;
  } else {
    c.orient[0] = -1;
    c.swap_curves(1, at_start.curve);
    c.orient[1] = at_start.orient;
  }
}

// Nothing continues the chain's end at position i (its best end lies
// `distance` away): perhaps a curve of i .. n - 1 continues its start
// nearer, and the chain is turned round to go on from there.
void chain_from_start(Chain& c, size_t i, size_t n, double distance) {
  const double* head = c.head(0);
  Found from_start{i, 1, distance};
  bool found = false;
  for (size_t k = i; k < n; ++k) {
    const double ks = d2(c.start(k), head), ke = d2(c.end(k), head);
    const double m = std::min(ks, ke);
    if (m < from_start.dist) {
      from_start = Found{k, ks < ke ? 1 : -1, m};
      found = true;
    }
  }
  if (!found) return;
  c.swap_curves(i, from_start.curve);
  c.reverse_prefix(i);
  c.orient[i] = from_start.orient;
}

void append_polygon(HEntity_definition& slot, std::vector<double>& points, bool& failed) {
  if (slot.header == nullptr || slot.entity == nullptr) return;
  switch (slot.header->entity_type) {
    case GCO_STRING: {
      const STRING* s = static_cast<const STRING*>(slot.entity);
      for (int k = 0; k < s->nsections; ++k)
        for (int j = 0; j < s->sections[k].npoints; ++j) {
          const GCO_XYZ& q = s->sections[k].points[j];
          points.insert(points.end(), {q.x, q.y, q.z});
        }
      break;
    }
    case GCO_PCURVE: {
      PCURVE* c = static_cast<PCURVE*>(slot.entity);
      if (!c->rational && c->npoints >= c->degree + 2) {
        for (int k = 0; k < c->npoints; ++k)
          for (int d = 0; d < 3; ++d) points.push_back(c->poles[k][d] + c->origin[d]);
        break;
      }
      const int m = std::max(2, c->npoints + c->degree);
      std::vector<double> t(static_cast<size_t>(m)), out(3 * static_cast<size_t>(m));
      for (int k = 0; k < m; ++k) t[static_cast<size_t>(k)] = static_cast<double>(k) / (m - 1);
      if (eval_pcurve(c, m, t.data(), 1, out.data()) != 0) {
        failed = true;
        return;
      }
      points.insert(points.end(), out.begin(), out.end());
      break;
    }
    default: break;
  }
}

double sweep(const std::vector<double>& points, const double frame[12]) {
  double t = 0;
  double pu = 0, pv = 0;
  for (size_t k = 0; k < points.size() / 3; ++k) {
    const double r[3] = {points[3 * k] - frame[0], points[3 * k + 1] - frame[1], points[3 * k + 2] - frame[2]};
    const double u = r[0] * frame[3] + r[1] * frame[4] + r[2] * frame[5];
    const double v = r[0] * frame[6] + r[1] * frame[7] + r[2] * frame[8];
    if (k > 0) t += 0.5 * (v + pv) * (u - pu);
    pu = u;
    pv = v;
  }
  return t;
}

}  // namespace

void chain_contour_curves(std::vector<double>& ends, std::vector<int>& ids, std::vector<int>& orient) {
  const size_t n = ids.size();
  orient.assign(n, 1);
  if (n < 2 || ends.size() < 6 * n) return;
  Chain c{ends, ids, orient};
  const double es = d2(c.end(0), c.start(1)), ee = d2(c.end(0), c.end(1)), ss = d2(c.start(0), c.start(1)),
               se = d2(c.start(0), c.end(1));
  double chosen;
  if (ee < es && ee < ss && ee < se) {
    orient[0] = 1, orient[1] = -1, chosen = ee;
  } else if (es < std::min(ss, se)) {
    orient[0] = 1, orient[1] = 1, chosen = es;
  } else if (se < ss) {
    orient[0] = -1, orient[1] = -1, chosen = se;
  } else {
    orient[0] = -1, orient[1] = 1, chosen = ss;
  }
  if (chosen > kFirstPairGap) chain_first_pair(c, n);
  for (size_t i = 2; i < n; ++i) {
    const double* p = c.tail(i - 1);
    const double s = d2(c.start(i), p), e = d2(c.end(i), p);
    if (std::min(s, e) <= kJoinGap) {
      orient[i] = s < e ? 1 : -1;
      continue;
    }
    const Found best = chain_nearest_curve(c, i, i, n, p);
    c.swap_curves(i, best.curve);
    orient[i] = best.orient;
    if (best.dist <= kJoinGap) continue;
    chain_from_start(c, i, n, best.dist);
  }
}

void reverse_contour_curve(HEntity_definition* slots, int id) {
  HEntity_definition& s = slots[id];
  if (s.header == nullptr || s.entity == nullptr) return;
  if (s.header->entity_type == GCO_STRING) {
    STRING* string = static_cast<STRING*>(s.entity);
    reverse_string(&string);
  } else if (s.header->entity_type == GCO_PCURVE) {
    PCURVE* curve = static_cast<PCURVE*>(s.entity);
    reverse_pcurve(&curve);
  }
}

int orient_contour(HEntity_definition* slots, std::vector<int>& ids, int closed, const double* closing_points,
                   const double frame[12], int sign) {
  double t = 0;
  bool failed = false;
  for (int id : ids) {
    std::vector<double> points;
    append_polygon(slots[id], points, failed);
    if (failed) return -1;
    t += sweep(points, frame);
  }
  if (closed == 0 && closing_points != nullptr) {
    // From the last curve's end: E, its foot, the start's foot, S.
    const double* c = closing_points;
    const std::vector<double> closing = {c[6], c[7], c[8], c[9], c[10], c[11], c[3], c[4], c[5], c[0], c[1], c[2]};
    t += sweep(closing, frame);
  }
  if (sign * t > 0) {
    std::reverse(ids.begin(), ids.end());
    for (int id : ids) reverse_contour_curve(slots, id);
  }
  return 0;
}

namespace {

double signed_distance(const double p[3], const double frame[12]) {
  return (p[0] - frame[0]) * frame[9] + (p[1] - frame[1]) * frame[10] + (p[2] - frame[2]) * frame[11];
}

void onto_plane(double p[3], const double frame[12]) {
  const double d = signed_distance(p, frame);
  for (int k = 0; k < 3; ++k) p[k] -= d * frame[9 + k];
}

bool place_curve(GCO_block_struct* block, int id, const double t[12]) {
  Gco_transform m;
  std::memcpy(m, t, sizeof m);
  return transform_entity_scaled(block, id, m) == 0;
}

}  // namespace

double contour_gap_tolerance() {
  const double units = run_settings.units;
  return units > 0.1 ? 0.1 / units : 0.1;
}

int convert_conic_slot_to_pcurve(HEntity_definition* slots, int id) {
  HEntity_definition& s = slots[id];
  if (s.header == nullptr || s.header->entity_type != GCO_CONIC) return 0;
  CONIC* conic = static_cast<CONIC*>(s.entity);
  if (conic == nullptr) return -1;
  PCURVE* curve = nullptr;
  if (conic->type == 'h') {
    if (conic_to_pcurve_fit(conic, 11, &curve) != 0) return -1;
  } else if (conic->type == 'a' || conic->type == 'e' || conic->type == 'p') {
    int pieces = 1;
    const double sweep = conic->end_angle - conic->start_angle;
    if (conic->type != 'p') {
      // A sweep that is not positive has no pieces to divide it into; one
      // beyond a full turn is no curve either.
      if (!(sweep > 0) || !(sweep <= 2 * M_PI + 0.01)) {
        log_error("Error: conic sweep %g gives no curve segments\n", sweep);
        return -1;
      }
      const double whole = std::trunc(sweep - 0.01);
      pieces = 1 + static_cast<int>(std::trunc(conic->type == 'a' ? whole * 1.5 / M_PI : 3 * whole / M_PI));
    }
    if (conic_to_rational_pieces(conic, pieces, &curve) != 0) return -1;
  } else {
    return 0;
  }
  free_conic(&conic);
  s.entity = curve;
  s.header->entity_type = GCO_PCURVE;
  return 0;
}

int string_to_line_pcurve(HEntity_definition* slots, int id) {
  HEntity_definition& s = slots[id];
  STRING* string = static_cast<STRING*>(s.entity);
  if (string == nullptr || string->nsections < 1 || string->sections[0].npoints < 2) return -1;
  // Only a straight string is a line: a longer polyline would lose its
  // further points.
  if (string->nsections != 1 || string->sections[0].npoints != 2) return 0;
  const GCO_XYZ a = string->sections[0].points[0], b = string->sections[0].points[1];
  const double poles[8] = {0, 0, 0, 1, b.x - a.x, b.y - a.y, b.z - a.z, 1};
  const double knots[2] = {0, 1}, origin[3] = {a.x, a.y, a.z}, extents[2] = {0, 1};
  PCURVE* curve = create_pcurve(PCURVE_MODE_NURBS, 1, 2, poles, knots, origin, 0, extents, 0, 0, 0, 0, 0);
  if (curve == nullptr) return -1;
  free_string(&string);
  s.entity = curve;
  s.header->entity_type = GCO_PCURVE;
  return 0;
}

void fit_string_to_plane(STRING* string, const double start[3], const double end[3], const double frame[12]) {
  if (string == nullptr || string->nsections != 1 || string->sections[0].npoints < 1) return;
  STRING_SECTION& sec = string->sections[0];
  sec.points[0] = GCO_XYZ{start[0], start[1], start[2]};
  sec.points[sec.npoints - 1] = GCO_XYZ{end[0], end[1], end[2]};
  double worst = 0;
  for (int k = 0; k < sec.npoints; ++k) {
    double p[3] = {sec.points[k].x, sec.points[k].y, sec.points[k].z};
    const double d = signed_distance(p, frame);
    if (std::fabs(d) > std::fabs(worst)) worst = d;
    onto_plane(p, frame);
    sec.points[k] = GCO_XYZ{p[0], p[1], p[2]};
  }
  if (std::fabs(worst) > 0.1) log_warning("Warning: contour curve not in defined plane- error %f\n", worst);
}

void fit_pcurve_to_plane(PCURVE* curve, const double start[3], const double end[3], const double frame[12]) {
  if (curve == nullptr || curve->npoints < 1) return;
  const double old[3] = {curve->origin[0], curve->origin[1], curve->origin[2]};
  double origin[3] = {start[0], start[1], start[2]};
  onto_plane(origin, frame);
  const int last = curve->npoints - 1;
  for (int d = 0; d < 3; ++d) curve->poles[last][d] = end[d] - old[d];
  for (int k = 1; k <= last; ++k) {
    double p[3] = {curve->poles[k][0] + old[0], curve->poles[k][1] + old[1], curve->poles[k][2] + old[2]};
    onto_plane(p, frame);
    for (int d = 0; d < 3; ++d) curve->poles[k][d] = p[d] - origin[d];
  }
  for (int d = 0; d < 3; ++d) {
    curve->poles[0][d] = 0;
    curve->origin[d] = origin[d];
  }
  free_pcurve_cache(&curve->cache);
}

int prepare_contour(GCO_block_struct* block, std::vector<int>& ids, int closed, const double plane_record[9],
                    const double traspa[12], const double trasfc[12], double frame[12]) {
  HEntity_definition* slots = block->gco_data;
  const bool keep = run_settings.catia4_reader.keep_cntr_form != 0;
  const bool trace = run_settings.debug_level == 21;
  for (int id : ids) {
    ENTITY_HEADER* h = slots[id].header;
    if (h == nullptr) return -1;
    if (!keep && h->entity_type == GCO_CONIC && convert_conic_slot_to_pcurve(slots, id) != 0) return -1;
    if (h->entity_type == GCO_PCURVE) {
      PCURVE* c = static_cast<PCURVE*>(slots[id].entity);
      if (c->trim_flag == 1) {
        if (c->degree == 1 && c->npoints == 2) {
          double e[6];
          if (eval_gco_curve_ends(block, id, e) != 0) return -1;
          const double t0 = c->extents[0], t1 = c->extents[1];
          for (int d = 0; d < 3; ++d) {
            c->origin[d] = e[d];
            c->poles[0][d] = 0;
            c->poles[1][d] = e[3 + d] - e[d];
          }
          c->knots[0] = t0;
          c->knots[1] = t1;
          c->trim_flag = 0;
          free_pcurve_cache(&c->cache);
        } else if (trim_pcurve(&c) != 0) {
          return -1;
        } else {
          slots[id].entity = c;
        }
      }
    }
    if (!keep && h->entity_type == GCO_STRING && string_to_line_pcurve(slots, id) != 0) return -1;
  }
  double plane[12];
  if (plane_from_vectors(plane_record, plane) != 0) return -1;
  for (int id : ids)
    if (!place_curve(block, id, traspa) || !place_curve(block, id, trasfc)) return -1;
  if (transform_plane_frame(trasfc, plane, frame) != 0) return -1;

  std::vector<double> ends;
  for (size_t i = 0; i < ids.size(); ++i) {
    double e[6];
    if (eval_gco_curve_ends(block, ids[i], e) != 0) return -1;
    ends.insert(ends.end(), e, e + 6);
    if (trace) log_info("<FEAT> : %3d - %8g %8g %8g   %8g %10g %10g\n", static_cast<int>(i), e[0], e[1], e[2], e[3], e[4], e[5]);
  }
  const double b = contour_gap_tolerance();
  std::vector<int> kept;
  std::vector<double> kept_ends;
  for (size_t i = 0; i < ids.size(); ++i) {
    const double l = d2(&ends[6 * i], &ends[6 * i + 3]);
    // The only curve of its contour is never dropped: a closed curve that
    // could not be split has its ends together, yet it is the contour.
    const bool drop = ids.size() > 1 && l < 0.01 * b * b;
    if (trace) log_info("<FEAT> : %3d length %8g", static_cast<int>(i), l);
    if (trace) log_continue(drop ? "- insignificant\n" : "\n");
    if (drop) continue;
    kept.push_back(ids[i]);
    kept_ends.insert(kept_ends.end(), ends.begin() + static_cast<long>(6 * i), ends.begin() + static_cast<long>(6 * i + 6));
  }
  ids = kept;
  ends = kept_ends;
  const size_t n = ids.size();
  if (n > 1) {
    std::vector<int> orient;
    chain_contour_curves(ends, ids, orient);
    for (size_t i = 0; i < n; ++i) {
      if (orient[i] >= 0) continue;
      reverse_contour_curve(slots, ids[i]);
      for (int d = 0; d < 3; ++d) std::swap(ends[6 * i + static_cast<size_t>(d)], ends[6 * i + 3 + static_cast<size_t>(d)]);
    }
  }
  auto close_gap = [&](size_t a, size_t c, int k) {
    double* e = &ends[6 * a + 3];
    double* s = &ends[6 * c];
    const double g = d2(e, s);
    if (trace) log_info("<FEAT> : %3d %8g", k, g);
    if (g > b) {
      if (trace) log_continue("\n");
      log_error("Error: gap in contour - non joined elements\n");
      return false;
    }
    for (int d = 0; d < 3; ++d) e[d] = s[d] = 0.5 * (e[d] + s[d]);
    if (trace) log_continue(" %8g %10g %10g\n", e[0], e[1], e[2]);
    return true;
  };
  for (size_t k = 1; k < n; ++k)
    if (!close_gap(k - 1, k, static_cast<int>(k))) return -1;
  if (closed == 1 && n > 0 && !close_gap(n - 1, 0, 0)) return -1;
  for (size_t i = 0; i < n; ++i) {
    HEntity_definition& s = slots[ids[i]];
    if (s.header->entity_type == GCO_STRING)
      fit_string_to_plane(static_cast<STRING*>(s.entity), &ends[6 * i], &ends[6 * i + 3], frame);
    else if (s.header->entity_type == GCO_PCURVE)
      fit_pcurve_to_plane(static_cast<PCURVE*>(s.entity), &ends[6 * i], &ends[6 * i + 3], frame);
  }
  return 0;
}
