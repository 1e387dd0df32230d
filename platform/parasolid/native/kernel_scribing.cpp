// Scribing: the piece of curve sampled and tested against itself and the
// body's edges, then the records of the chain changed under an internal
// mark so that a refused record leaves nothing.
#include "platform/parasolid/api/kernel_scribing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

namespace {

using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double distance(const Vec& a, const Vec& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

// The number of equal parameter steps, giving 128 chords through 129 points. Both crossing tests
// compare chords pair by pair, so raising it makes them quadratically slower.
constexpr int SAMPLES = 128;
constexpr double MEETING = 1e-6;  // metres: pieces nearer than this meet

// The closest points of two segments pq and rs (the midpoint of the two
// nearest points) and their distance.
double segment_gap(const Vec& p, const Vec& q, const Vec& r, const Vec& s, Vec* where) {
  // The gap is smallest where t1 along pq and t2 along rs, each held to 0..1, bring the two points
  // closest. For pq from (0,0,0) to (2,0,0) and rs from (1,-1,0) to (1,1,0): a = e = 4, b = 0, c =
  // -2, f = 2, so t1 = 8/16 and t2 = 2/4, and the gap is 0 at (1,0,0).
  const Vec d1 = minus(q, p), d2 = minus(s, r), w = minus(p, r);
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, w);
  double t1 = 0, t2 = 0;
  // Two segments without length leave t1 and t2 at 0, so their starting points are compared and
  // nothing is divided by zero.
  if (a <= 1e-300 && e <= 1e-300) {
  } else if (a <= 1e-300) {
    t2 = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = dot(d1, w);
    if (e <= 1e-300) {
      t1 = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = dot(d1, d2), denominator = a * e - b * b;
      // Parallel segments give a denominator near zero. Starting from t1 = 0 then works, because
      // t2 follows from it and t1 is solved again if t2 falls outside rs.
      t1 = denominator > 1e-300 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
      t2 = (b * t1 + f) / e;
      // Clamping t2 to an end of rs makes the earlier t1 stale, so the nearest point on pq is
      // found anew for that end.
      if (t2 < 0) {
        t2 = 0;
        t1 = std::clamp(-c / a, 0.0, 1.0);
      } else if (t2 > 1) {
        t2 = 1;
        t1 = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  const Vec x = {p[0] + t1 * d1[0], p[1] + t1 * d1[1], p[2] + t1 * d1[2]};
  const Vec y = {r[0] + t2 * d2[0], r[1] + t2 * d2[1], r[2] + t2 * d2[2]};
  *where = {(x[0] + y[0]) / 2, (x[1] + y[1]) / 2, (x[2] + y[2]) / 2};
  return distance(x, y);
}

// Points along a curve over [t0, t1].
int samples_of(const Store& store, int curve, double t0, double t1, std::vector<Vec>* points) {
  points->clear();
  // Both ends are included. On failure the points gathered so far stay in the vector, so callers
  // must test the code first.
  for (int k = 0; k <= SAMPLES; ++k) {
    Vec p{};
    const int code = occt_curve_point(store, curve, t0 + (t1 - t0) * k / SAMPLES, p.data());
    if (code != 0) return code;
    points->push_back(p);
  }
  return 0;
}

// Keeps the first failure of a series of additions. Later calls then add nothing and return tag 0,
// so a caller can link records in sequence and test the code once, before storing any returned tag
// in an existing record.
struct Adder {
  int code = 0;
  int add(Store_object o) {
    int tag = 0;
    if (code == 0) code = kernel_add(std::move(o), &tag);
    return tag;
  }
};

}  // namespace

void CRMINO(int* body, int* ifail) {
  if (kernel_enter("CRMINO", ifail)) return;
  if (!body) return kernel_report("CRMINO", ifail, KERNEL_NULL_ARGUMENT);
  Kernel_change change;
  if (!change.start()) return kernel_report("CRMINO", ifail, KERNEL_NO_TAGS_LEFT);
  Adder r;
  // Records are added from the vertex upwards because each one links to the tag of the one before.
  // The vertex has link 0 for its point: it has no position until a piece is scribed from it.
  const int vertex = r.add(kernel_record(KT_VERTEX, {kernel_links({0}), kernel_reals({0})}));
  const int loop = r.add(kernel_record(KT_LOOP, {kernel_links({}), kernel_links({vertex})}));
  const int face = r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({0}), kernel_links({loop})}));
  const int shell = r.add(kernel_record(KT_SHELL, {kernel_links({face})}));
  const int made = r.add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_MINIMUM}), kernel_links({shell})}));
  if (r.code != 0) {
    change.roll_back();
    return kernel_report("CRMINO", ifail, r.code);
  }
  change.finish();
  *body = made;
  kernel_report("CRMINO", ifail, 0);
}

// All refusals up to the start of the change leave the store untouched. After that, every failure
// must pass through the roll back.
void SCRIBE(const int* body, const int* curve, const double start[3], const double end[3], int* edge, int* ifail) {
  if (kernel_enter("SCRIBE", ifail)) return;
  if (!start || !end || !edge) return kernel_report("SCRIBE", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  const Store_object* c = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code == 0) code = kernel_lookup_class(curve, KERNEL_CLASS_CURVE, &c);
  for (int k = 0; code == 0 && k < 3; ++k)
    if (!std::isfinite(start[k]) || !std::isfinite(end[k])) code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("SCRIBE", ifail, code);
  Store& store = kernel_session().store;
  const int kind = b->properties[KB_KIND].ints[0];
  if ((kind != KERNEL_BODY_MINIMUM && kind != KERNEL_BODY_WIRE) || kernel_curve_on_surface(store, *curve))
    return kernel_report("SCRIBE", ifail, KERNEL_NOT_OFFERED);
  const Kernel_body_parts parts = kernel_body_parts(store, *body);
  if (parts.shells.size() != 1 || parts.faces.size() != 1 || parts.loops.size() != 1)
    return kernel_report("SCRIBE", ifail, KERNEL_NOT_OFFERED);
  const int loop = parts.loops[0];
  // A copy, since the loop record is replaced further down. The order is forward fins, then back
  // fins in reverse: edges A, B are held as A+, B+, B-, A-, so n_chain is 2 and fins[1] ends at
  // the last vertex.
  const std::vector<int> fins = store_find(store, loop)->properties[KL_FINS].ints;
  // The chain: its edges in order (the first half of the wire's fins) and
  // its first and last vertex.
  const std::size_t n_chain = fins.size() / 2;
  int first = 0, last = 0;
  if (kind == KERNEL_BODY_MINIMUM) {
    // A minimum body has one vertex, which serves as both ends of the chain.
    first = last = store_find(store, loop)->properties[KL_VERTEX].ints[0];
  } else {
    if (fins.empty()) return kernel_report("SCRIBE", ifail, KERNEL_NOT_OFFERED);
    first = kernel_fin_start(store, fins.front());
    last = kernel_fin_end(store, fins[n_chain - 1]);
    if (first == 0 || last == 0 || first == last) return kernel_report("SCRIBE", ifail, KERNEL_NOT_OFFERED);
  }
  const Vec s = {start[0], start[1], start[2]}, e = {end[0], end[1], end[2]};
  Vec at_last{}, at_first{};
  const bool placed = kernel_vertex_point(store, last, at_last.data());
  kernel_vertex_point(store, first, at_first.data());
  // A wire grows only from its last vertex. The single vertex of a minimum body accepts any start
  // while it has no point, and otherwise must match it.
  if (kind == KERNEL_BODY_WIRE && (!placed || distance(at_last, s) > KERNEL_ON_GEOMETRY))
    return kernel_report("SCRIBE", ifail, KERNEL_NOT_OFFERED);
  if (kind == KERNEL_BODY_MINIMUM && placed && distance(at_last, s) > KERNEL_ON_GEOMETRY)
    return kernel_report("SCRIBE", ifail, KERNEL_NOT_OFFERED);
  // The piece's parameters.
  double t[2];
  for (int k = 0; k < 2; ++k) {
    double gap = 0;
    code = occt_curve_parameter(store, *curve, k == 0 ? start : end, &t[k], &gap);
    if (code == 0 && gap > KERNEL_ON_GEOMETRY) code = KERNEL_NOT_ON_GEOMETRY;
    if (code != 0) return kernel_report("SCRIBE", ifail, code);
  }
  double range[2];
  bool periodic = false;
  kernel_curve_range(store, *curve, range, &periodic);
  const double eps = kernel_parameter_tolerance(range[0], range[1]);
  const bool returns = distance(s, e) <= KERNEL_ON_GEOMETRY;  // the piece ends where it starts
  if (periodic) {
    // A parameter at the seam may come back as a full turn, so it is brought to 0 before the
    // comparison. An end not beyond the start then goes one turn further: start 6.0 and end 1.0
    // become 6.0 to about 7.28, and equal ends give the whole curve.
    for (double& v : t)
      if (v >= KERNEL_TWO_PI - eps) v = 0;
    if (t[1] <= t[0] + eps) t[1] += KERNEL_TWO_PI;
  } else if (t[1] <= t[0] + eps) {
    return kernel_report("SCRIBE", ifail, KERNEL_BAD_VALUE);
  }
  if (returns && kind == KERNEL_BODY_WIRE) return kernel_report("SCRIBE", ifail, KERNEL_NOT_OFFERED);
  // Since a returning piece on a wire was refused above, closing means either a minimum body's
  // piece meeting its own start or a wire's piece reaching the first vertex.
  const bool closes = returns || (kind == KERNEL_BODY_WIRE && distance(at_first, e) <= KERNEL_ON_GEOMETRY);
  std::vector<Vec> piece;
  code = samples_of(store, *curve, t[0], t[1], &piece);
  if (code != 0) return kernel_report("SCRIBE", ifail, code);
  // The piece against itself (its ends may meet when it returns).
  Vec where{};
  // Starting j at i + 2 skips neighbouring chords, which share a point and would count as a
  // crossing.
  for (std::size_t i = 0; i + 1 < piece.size(); ++i)
    for (std::size_t j = i + 2; j + 1 < piece.size(); ++j) {
      // In a returning piece the first and last chords, 0 and 127, meet at the common end.
      if (returns && i == 0 && j + 2 == piece.size()) continue;
      if (segment_gap(piece[i], piece[i + 1], piece[j], piece[j + 1], &where) < MEETING)
        return kernel_report("SCRIBE", ifail, KERNEL_SCRIBE_CROSSES_ITSELF);
    }
  // The piece against the chain: it may touch it only where it starts and,
  // closing, where it ends.
  for (std::size_t k = 0; k < n_chain; ++k) {
    const int chain_edge = store_find(store, fins[k])->properties[KN_EDGE].ints[0];
    Kernel_edge_piece p;
    code = kernel_edge_piece(store, chain_edge, &p);
    std::vector<Vec> points;
    if (code == 0) code = samples_of(store, store_find(store, chain_edge)->properties[KE_CURVE].ints[0], p.t0, p.t1, &points);
    if (code != 0) return kernel_report("SCRIBE", ifail, code);
    for (std::size_t i = 0; i + 1 < piece.size(); ++i)
      for (std::size_t j = 0; j + 1 < points.size(); ++j)
        if (segment_gap(piece[i], piece[i + 1], points[j], points[j + 1], &where) < MEETING &&
            distance(where, s) > 10 * MEETING && !(closes && distance(where, e) <= 10 * MEETING))
          return kernel_report("SCRIBE", ifail, KERNEL_SCRIBE_CROSSES_BODY);
  }
  Kernel_change change;
  if (!change.start()) return kernel_report("SCRIBE", ifail, KERNEL_NO_TAGS_LEFT);
  Adder r;
  if (!placed) {
    const int point = r.add(kernel_record(KT_POINT, {kernel_reals({s[0], s[1], s[2]})}));
    // Without this test a failed addition would write tag 0 into the vertex.
    if (r.code == 0) {
      Store_object v = *store_find(store, last);
      v.properties[KV_POINT].ints[0] = point;
      store_replace(store, last, std::move(v));
    }
  }
  // A closing piece reuses the chain's first vertex; an open one gets a new point and vertex.
  int finish = first;
  if (!closes) {
    const int point = r.add(kernel_record(KT_POINT, {kernel_reals({e[0], e[1], e[2]})}));
    finish = r.add(kernel_record(KT_VERTEX, {kernel_links({point}), kernel_reals({0})}));
  }
  // An edge that returns to its start lists its vertex once.
  const std::vector<int> ends = returns ? std::vector<int>{last} : std::vector<int>{last, finish};
  const int made = r.add(kernel_record(KT_EDGE, {kernel_ints({1}), kernel_links({*curve}), kernel_links(ends), kernel_reals({0})}));
  const int along = r.add(kernel_fin(1, made)), back = r.add(kernel_fin(-1, made));
  if (r.code == 0) {
    std::vector<int> forth(fins.begin(), fins.begin() + static_cast<long>(n_chain));
    std::vector<int> backs(fins.begin() + static_cast<long>(n_chain), fins.end());
    // The new fins go in the middle, which keeps the order read at the top: A+, B+, B-, A- with C
    // added becomes A+, B+, C+, C-, B-, A-.
    forth.push_back(along);
    backs.insert(backs.begin(), back);
    Store_object l = *store_find(store, loop);
    // The loop now has fins, so it no longer holds a lone vertex.
    l.properties[KL_VERTEX].ints = {0};
    Store_object bo = *store_find(store, *body);
    if (!closes) {
      forth.insert(forth.end(), backs.begin(), backs.end());
      l.properties[KL_FINS].ints = forth;
      bo.properties[KB_KIND].ints[0] = KERNEL_BODY_WIRE;
    } else {
      // The loop keeps the fins along the chain; those back form the
      // loop of the back face.
      l.properties[KL_FINS].ints = forth;
      // Stored before the back loop is added, so that the back fins are not listed in two loops at
      // once. It is passed as a copy because l is stored again below.
      store_replace(store, loop, l);
      const int back_loop = r.add(kernel_record(KT_LOOP, {kernel_links(backs), kernel_links({0})}));
      const int back_face = r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({0}), kernel_links({back_loop})}));
      if (r.code == 0) {
        Store_object sh = *store_find(store, parts.shells[0]);
        // The shell now holds two faces, front and back, and the body becomes a sheet.
        sh.properties[0].ints.push_back(back_face);
        store_replace(store, parts.shells[0], std::move(sh));
      }
      bo.properties[KB_KIND].ints[0] = KERNEL_BODY_SHEET;
    }
    // Tested again because adding the back loop or face may have failed.
    if (r.code == 0) {
      store_replace(store, loop, std::move(l));
      store_replace(store, *body, std::move(bo));
    }
  }
  // Undoes the added records and the replaced ones alike; the caller's edge is written only after
  // success.
  if (r.code != 0) {
    change.roll_back();
    return kernel_report("SCRIBE", ifail, r.code);
  }
  change.finish();
  *edge = made;
  kernel_report("SCRIBE", ifail, 0);
}
