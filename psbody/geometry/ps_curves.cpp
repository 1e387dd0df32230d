// GCO points and curves as kernel geometry.
#include "psbody/geometry/ps_curves.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/pcurve_trim.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "psbody/repairs/edge_repairs.h"
#include "runtime/core/run_state.h"

namespace {

// Makes kernel curves, points and lists from GCO records. Arcs, ellipses and two-point strings can
// become native circles, ellipses and lines; other curves pass through a pcurve to pcurve_to_ps,
// where make_bcurve trims, reverses for sense -1, and scales the data before creation. Lengths are
// divided by run_settings.scale here, so that setting must be in place before a call. Tags come
// back through the caller's pointer, and temporary pcurves are freed before the return.
constexpr double TWO_PI = 6.283185307179586;

// The full kernel knot vector of the pcurve (n + p + 1 values), mirrored
// for sense -1.
std::vector<double> kernel_knots(const PCURVE* c, int sense) {
  const int n = c->npoints, p = c->degree;
  // The pcurve stores one knot fewer at each end than the kernel takes, so the end values are
  // doubled below. With n = 4 and p = 3, the stored 0 0 0 1 1 1 becomes 0 0 0 0 1 1 1 1.
  const int stored = n + p - 1;
  std::vector<double> inner(stored > 0 ? stored : 0);
  if (c->form == 'n' && c->knots) {
    for (int i = 0; i < stored; ++i) inner[i] = c->knots[i];
  } else if (stored > 0) {
    make_uniform_knots(p, stored, inner.data());
  }
  std::vector<double> knots;
  knots.reserve(stored + 2);
  if (stored > 0) knots.push_back(inner.front());
  knots.insert(knots.end(), inner.begin(), inner.end());
  if (stored > 0) knots.push_back(inner.back());
  if (sense < 0 && !knots.empty()) {
    const std::size_t m = knots.size();
    std::vector<double> mirrored(m);
    // Mirroring also moves the range to start at 0: 2 2 3 5 5 becomes 0 0 2 3 3. The poles have to
    // be reversed with it, as make_bcurve does for the same sense.
    for (std::size_t i = 0; i < m; ++i) mirrored[i] = knots[m - 1] - knots[m - 1 - i];
    knots.swap(mirrored);
  }
  return knots;
}

// Removes the knots of full multiplicity at which the joint pole lies on
// the segment of its neighbours: the joint pole goes, and the span after
// the joint is scaled so that the curve keeps its shape.
void remove_collinear_joints(std::vector<double>& poles, int dim, int& n, int p, std::vector<double>& knots) {
  if (p < 2 || n < 2) return;
  const double v = (knots[n] - knots[0]) * 1e-7;
  int start = p + 1, run = 0;
  // Only the interior knots, places p + 1 to n - 1, are visited. A joint is a run of exactly p
  // equal knots followed by a larger one; j is then the last knot of the run and pole j - p lies
  // on the curve at the joint.
  for (int j = p + 1; j <= n - 1; ++j) {
    if (run > 0 && std::fabs(knots[j] - knots[start]) <= v) {
      ++run;
    } else {
      start = j;
      run = 1;
    }
    if (run != p || knots[j + 1] - knots[j] <= v) continue;
    const double* a = &poles[(j - p - 1) * dim];
    const double* b = &poles[(j - p) * dim];
    const double* c = &poles[(j - p + 1) * dim];
    double d1 = 0, d2 = 0, d = 0;
    for (int k = 0; k < dim; ++k) {
      d1 += (b[k] - a[k]) * (b[k] - a[k]);
      d2 += (c[k] - b[k]) * (c[k] - b[k]);
      d += (c[k] - a[k]) * (c[k] - a[k]);
    }
    d1 = std::sqrt(d1);
    d2 = std::sqrt(d2);
    d = std::sqrt(d);
    // The three poles are collinear, with b between a and c, when the two legs add up to the whole
    // distance. The test on d1 also keeps the division below from dividing by zero. For dim 4 the
    // weight counts as a fourth coordinate.
    if (d1 <= 0 || std::fabs(d1 + d2 - d) >= (d1 + d2) * 1e-7) continue;
    // The span after the joint gets the length that matches the pole distances. With p = 2, knots
    // 0 0 0 1 1 2 2 2, d1 = 1 and d = 4, t is 4 and the shift 2; one knot 1 goes and the rest
    // become 0 0 0 1 4 4 4.
    const double t = knots[j - p] + (knots[j] - knots[j - p]) * d / d1;
    const double shift = std::fabs(knots[j + 1] - t) <= v ? 0.0 : t - knots[j + 1];
    knots.erase(knots.begin() + j);
    if (shift != 0.0)
      for (std::size_t k = j; k < knots.size(); ++k) knots[k] += shift;
    poles.erase(poles.begin() + (j - p) * dim, poles.begin() + (j - p + 1) * dim);
    --n;
    start = j;  // a new run starts at place j
    // The loop steps past place j, which now holds the first knot of the next run, so that knot is
    // counted here.
    run = 1;
  }
}

int make_bcurve(PCURVE* c, int sense, int* tag, int* ifail) {
  *ifail = 0;
  // Trimming comes first because it can change the degree, pole count and knots read below. A
  // failure is logged and flagged, but the curve is still built from what the pcurve holds.
  if (trim_pcurve(&c) != 0) {
    log_error("Error trimming gco curve \n");
    run_error_flag = 1;
  }
  const int p = c->degree;
  int n = c->npoints;
  if (n < 1 || p < 0 || !c->poles) {
    *ifail = KERNEL_BAD_VALUE;
    return -1;
  }
  std::vector<double> knots = kernel_knots(c, sense);
  const int dim = c->rational ? 4 : 3;
  const double scale = run_settings.scale;
  std::vector<double> poles;
  poles.reserve(static_cast<std::size_t>(n) * dim);
  for (int i = 0; i < n; ++i) {
    const int k = sense < 0 ? n - 1 - i : i;
    for (int m = 0; m < 3; ++m) poles.push_back((c->poles[k][m] + c->origin[m]) / scale);
    if (dim == 4) poles.push_back(c->poles[k][3]);
  }
  remove_collinear_joints(poles, dim, n, p, knots);
  if (!knots.empty()) {
    // Rounding in the mirrored or shifted knots can leave a tiny step down. Steps below 1e-7 of
    // the range are levelled up to the previous knot; a larger one is passed on for the kernel to
    // judge.
    const double v = (knots[n] - knots[0]) * 1e-7;
    for (std::size_t i = 1; i < knots.size(); ++i)
      if (knots[i] < knots[i - 1] && knots[i - 1] - knots[i] < v) knots[i] = knots[i - 1];
  }
  const int order = p + 1, zero = 0;
  CRBSPC(&dim, &order, &n, poles.data(), knots.data(), &zero, &zero, tag, ifail);
  return *ifail == 0 ? 0 : -1;
}

// The centre of a conic in the model, divided by the scale.
void conic_centre(const CONIC* conic, double centre[3]) {
  const double v[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  // The vertex is held in the conic's own axes, so orient turns it into model axes before the
  // division.
  mat3_mul_point(&conic->orient[0][0], v, centre);
  for (int i = 0; i < 3; ++i) centre[i] /= run_settings.scale;
}

// The third column of orient is the normal of the conic's plane. Negating it for sense -1 reverses
// the direction of travel round a circle or ellipse.
void conic_axis(const CONIC* conic, int sense, double axis[3]) {
  for (int i = 0; i < 3; ++i) axis[i] = conic->orient[i][2] * sense;
}

// The kernel points of an arc's ends at the normalised parameters a and b.
void arc_ends(const CONIC* conic, double a, double b, double ends[6]) {
  const double params[2] = {a, b};
  eval_arc(conic, 2, params, 1, ends);
  for (int i = 0; i < 6; ++i) ends[i] /= run_settings.scale;
}

// Made from the conic as a pcurve; the pcurve is freed.
int conic_as_pcurve(const CONIC* conic, int sense, int* tag) {
  // The conversion works on a temporary pcurve because pcurve_to_ps may trim what it is given; the
  // conic stays unchanged.
  PCURVE* pcurve = nullptr;
  if (conic_to_pcurve(conic, &pcurve) != 0 || !pcurve) return -1;
  const int r = pcurve_to_ps(pcurve, sense, tag);
  free_pcurve(&pcurve);
  return r;
}

// The points of a string whose sections meet end to end, as one polyline
// (a point shared by two sections taken once); false when they do not meet.
bool joined_points(const STRING* string, std::vector<GCO_XYZ>& points) {
  points.clear();
  for (int s = 0; s < string->nsections; ++s) {
    const STRING_SECTION& section = string->sections[s];
    if (section.npoints < 1 || !section.points) return false;
    int first = 0;
    if (!points.empty()) {
      const GCO_XYZ& a = points.back();
      const GCO_XYZ& b = section.points[0];
      const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
      // The gap is measured in GCO units, so the tolerance of 1e-9 kernel units is multiplied by
      // the scale. Sections of 3 and 4 points that meet give 6 points.
      if (vector_length(d) > 1e-9 * run_settings.scale) return false;
      first = 1;
    }
    for (int i = first; i < section.npoints; ++i) points.push_back(section.points[i]);
  }
  return points.size() >= 2;
}

}  // namespace

// The constant -1 lets callers report and fail in one return statement.
int log_error_fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog_error(format, args);
  va_end(args);
  return -1;
}

// The word is set before the curve is made, so a caller can name the curve type in its message
// even when creation fails.
int gco_curve_to_ps(HEntity_definition* slot, int sense, const char** word, int* tag) {
  if (!slot || !slot->header || !slot->entity) return -1;
  switch (slot->header->entity_type) {
    case GCO_CONIC: {
      auto* conic = static_cast<CONIC*>(slot->entity);
      *word = conic->type == 'a' ? "arc" : "conic";
      return conic_to_ps(conic, sense, tag);
    }
    case GCO_STRING:
      *word = "string";
      return string_to_ps(static_cast<STRING*>(slot->entity), sense, tag);
    case GCO_PCURVE:
      *word = "pcurve";
      return pcurve_to_ps(static_cast<PCURVE*>(slot->entity), sense, tag);
    default:
      return -1;
  }
}

int pcurve_to_ps(PCURVE* pcurve, int sense, int* tag) {
  if (!pcurve || !tag) return -1;
  int ifail = 0;
  if (make_bcurve(pcurve, sense, tag, &ifail) == 0) return 0;
  // The retry runs only when the end trim returns 1. It works on the same pcurve, which stays
  // shortened afterwards, and a second failure replaces the code that is reported.
  if (run_settings.parasolid.fix_degen && trim_degenerate_pcurve_ends(pcurve, 1e-5 / run_settings.units) == 1) {
    if (make_bcurve(pcurve, sense, tag, &ifail) == 0) return 0;
  }
  return log_error_fail("Error %d in creation of pcurve\n", ifail);
}

// The whole circle is made; the arc's ends play no part here and are applied by the callers that
// need a piece.
int circle_to_ps(const CONIC* conic, int sense, int* tag) {
  double centre[3], axis[3];
  conic_centre(conic, centre);
  conic_axis(conic, sense, axis);
  const double radius = conic->hmajor / run_settings.scale;
  int ifail = 0;
  CRCICU(centre, axis, &radius, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in circle creation\n", ifail);
  return 0;
}

int ellipse_to_ps(const CONIC* conic, int sense, int* tag) {
  double centre[3], axis[3], major[3];
  conic_centre(conic, centre);
  conic_axis(conic, sense, axis);
  const double local[3] = {std::cos(conic->theta), std::sin(conic->theta), 0};
  mat3_mul_point(&conic->orient[0][0], local, major);
  // An ellipse is symmetric about its centre, so negating the major direction keeps its shape and
  // only moves the start to the opposite end of the axis.
  for (double& x : major) x *= sense;
  const double a = conic->hmajor / run_settings.scale, b = conic->hminor / run_settings.scale;
  int ifail = 0;
  CRELCU(centre, axis, &a, major, &b, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in ellipse creation\n", ifail);
  return 0;
}

int conic_to_ps(CONIC* conic, int sense, int* tag) {
  if (!conic || !tag) return -1;
  switch (conic->type) {
    case 'a': {
      int circle = 0;
      const int r = circle_to_ps(conic, sense, &circle);
      if (r != 0) return r;
      if (!run_settings.parasolid.pstrim) {
        *tag = circle;
        return 0;
      }
      double ends[6];
      // The circle already runs the other way for sense -1, so the ends are swapped to keep the
      // piece running from first to second.
      if (sense < 0) {
        arc_ends(conic, 1, 0, ends);
      } else {
        arc_ends(conic, 0, 1, ends);
      }
      double t0 = 0, t1 = 0;
      int ifail = 0;
      ENPAPC(&circle, ends, &t0, &ifail);
      if (ifail != 0) return ifail;
      ENPAPC(&circle, ends + 3, &t1, &ifail);
      if (ifail != 0) return ifail;
      // An arc that crosses the circle's start gets a smaller end parameter. With t0 = 5.5 and t1
      // = 1.0, t1 becomes about 7.28 and the range runs forward.
      if (t1 < t0) t1 += TWO_PI;
      CRTRCU(&circle, &t0, &t1, tag, &ifail);
      return ifail;
    }
    case 'e':
      // The native ellipse is untrimmed, so with pstrim the conic goes straight to a B-curve. When
      // the kernel refuses the ellipse, its error line is already written even if the B-curve then
      // succeeds.
      if (!run_settings.parasolid.pstrim && ellipse_to_ps(conic, sense, tag) == 0) return 0;
      return conic_as_pcurve(conic, sense, tag);
    case 'h':
    case 'p':
      return conic_as_pcurve(conic, sense, tag);
    default:
      return -1;
  }
}

int string_to_ps(const STRING* string, int sense, int* tag) {
  if (!string || !tag || string->nsections < 1 || !string->sections) return -1;
  std::vector<GCO_XYZ> points;
  if (!joined_points(string, points))
    return log_error_fail("Error in creation of string - its %d sections do not meet end to end\n",
                          string->nsections);
  const double scale = run_settings.scale;
  if (points.size() == 2) {
    const GCO_XYZ& a = sense < 0 ? points[1] : points[0];
    const GCO_XYZ& b = sense < 0 ? points[0] : points[1];
    const double start[3] = {a.x / scale, a.y / scale, a.z / scale};
    const double direction[3] = {(b.x - a.x) / scale, (b.y - a.y) / scale, (b.z - a.z) / scale};
    int ifail = 0;
    CRLICU(start, direction, tag, &ifail);
    return ifail;
  }
  // The joined polyline as one section.
  STRING_SECTION section{static_cast<short>(points.size()), points.data()};
  // The record and its section live on the stack and borrow the storage of points, so points must
  // outlive the conversion and nothing here is freed as a GCO record.
  STRING joined{string->record_type, 1, &section};
  PCURVE* pcurve = nullptr;
  if (string_to_pcurve(&joined, &pcurve) != 0 || !pcurve) return -1;
  const int r = pcurve_to_ps(pcurve, sense, tag);
  free_pcurve(&pcurve);
  return r;
}

// Unlike conic_to_ps, this cuts the arc to its ends whatever pstrim says, and it turns kernel
// codes into -1.
int generator_conic_to_ps(const CONIC* conic, int* tag) {
  if (!conic || !tag) return -1;
  switch (conic->type) {
    case 'a': {
      int circle = 0;
      if (circle_to_ps(conic, 1, &circle) != 0) return -1;
      double ends[6];
      arc_ends(conic, 0, 1, ends);
      const int two = 2;
      int ifail = 0;
      CRCUPC(&circle, ends, &two, tag, &ifail);
      return ifail == 0 ? 0 : -1;
    }
    case 'e':
    case 'h':
    case 'p':
      return conic_as_pcurve(conic, 1, tag);
    default:
      return -1;
  }
}

int string_pcurve_to_ps(const STRING* string, int* tag) {
  PCURVE* pcurve = nullptr;
  if (!string || string_to_pcurve(string, &pcurve) != 0 || !pcurve) return -1;
  const int r = pcurve_to_ps(pcurve, 1, tag);
  free_pcurve(&pcurve);
  return r;
}

int generator_to_ps(const GENERATOR* generator, int* tag) {
  if (!generator || !generator->gen_entity || !tag) return -1;
  switch (generator->gen_type) {
    case GCO_CONIC:
      return generator_conic_to_ps(static_cast<const CONIC*>(generator->gen_entity), tag);
    case GCO_STRING:
      return string_pcurve_to_ps(static_cast<const STRING*>(generator->gen_entity), tag);
    case GCO_PCURVE:
      // This is the generator's own pcurve and not a copy, so the trimming in make_bcurve changes
      // the record.
      return pcurve_to_ps(static_cast<PCURVE*>(generator->gen_entity), 1, tag);
    default:
      return -1;
  }
}

int create_ps_point(const double point[3], int* tag) {
  const double scale = run_settings.scale;
  const double p[3] = {point[0] / scale, point[1] / scale, point[2] / scale};
  int ifail = 0;
  CRCAPO(p, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of point from coordinates\n", ifail);
  return 0;
}

int create_ps_vertex_point(const VERTEX* vertex, int* tag) {
  if (!vertex) return -1;
  const double scale = run_settings.scale;
  const double p[3] = {vertex->org[0] / scale, vertex->org[1] / scale, vertex->org[2] / scale};
  int ifail = 0;
  CRCAPO(p, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of vertex point\n", ifail);
  return 0;
}

namespace {

// The list is opened empty and then filled, so after a failed fill *list already holds the new
// list's tag.
int create_list(int type, const int* values, int count, int* list) {
  int ifail = 0;
  CRLIST(&type, list, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in opening list entity\n", ifail);
  const int position = 1;
  if (type == KERNEL_LIST_TAGS) {
    PTTGLI(list, &position, &count, values, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in creating tag list entity\n", ifail);
  } else {
    PTINLI(list, &position, &count, values, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in creating integer list entity\n", ifail);
  }
  return 0;
}

}  // namespace

int create_ps_tag_list(const int* tags, int count, int* list) {
  return create_list(KERNEL_LIST_TAGS, tags, count, list);
}

int create_ps_int_list(const int* values, int count, int* list) {
  return create_list(KERNEL_LIST_INTEGERS, values, count, list);
}
