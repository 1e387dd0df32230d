// Curve evaluation by entity type, string and composite-curve evaluation,
// and the per-type range, closure, end-point and range-cutting services.
#include "geometry/eval/curve_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Bounds the recursion between composite and dispatch, so a composite that contains itself,
// directly or through others, ends in -1 instead of exhausting the stack.
constexpr int MAX_COMPOSITE_DEPTH = 32;

// The record of a slot of the block and its dispatch type, or null.
void* slot_record(GCO_block_struct* block, int id, int* type) {
  // Ids are zero-based, so num_ents itself is already out of range. On a null return *type stays
  // unset; callers must test the record before trusting the type.
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return nullptr;
  *type = gco_dispatch_type(slot.header->entity_type);
  return slot.entity;
}

// Strings are evaluated on their first section alone, and one point is enough here. Callers that
// need a segment check npoints themselves.
bool first_section(const STRING* s, const STRING_SECTION** section) {
  if (!s || s->nsections < 1 || !s->sections || !s->sections[0].points ||
      s->sections[0].npoints < 1) {
    return false;
  }
  *section = &s->sections[0];
  return true;
}

// The point (and derivative) of section 1 at the string parameter.
void string_at(const STRING_SECTION& sec, double x, double* point, double* derivative) {
  const int m = sec.npoints;
  // With a single point there is no segment to interpolate, and reading points[c + 1] would run
  // past the array; the result is that point with a zero derivative, whatever x is.
  if (m < 2) {
    point[0] = sec.points[0].x;
    point[1] = sec.points[0].y;
    point[2] = sec.points[0].z;
    if (derivative) derivative[0] = derivative[1] = derivative[2] = 0.0;
    return;
  }
  int c = 0;
  // Picks the segment, clamping its index to 0 to m - 2 but leaving x alone. With m = 4, x = 3
  // gives c = 2 and f = 1, exactly the last point; x = -0.5 gives c = 0 and f = -0.5, so
  // parameters outside the range extend the end segments in a straight line.
  if (x < 1) {
    c = 0;
  } else if (x < m - 1) {
    c = static_cast<int>(x);
  } else {
    c = m - 2;
  }
  const double f = x - c;
  const GCO_XYZ& a = sec.points[c];
  const GCO_XYZ& b = sec.points[c + 1];
  point[0] = (1 - f) * a.x + f * b.x;
  point[1] = (1 - f) * a.y + f * b.y;
  point[2] = (1 - f) * a.z + f * b.z;
  // The derivative is the chord of the segment, per unit of the string parameter. It jumps at
  // vertices, and an inner vertex takes the chord of the segment that begins there.
  if (derivative) {
    derivative[0] = b.x - a.x;
    derivative[1] = b.y - a.y;
    derivative[2] = b.z - a.z;
  }
}

// Declared ahead because composite and dispatch call each other.
int dispatch(GCO_block_struct* block, int id, int n, const double* params, int mode,
             double* out, bool d1, int depth);

// Each member spans one unit of the composite parameter regardless of its length: the integer part
// selects the member and the fraction is its normalised parameter. With mode 1 the input runs 0 to
// 1 over the whole chain, so 0.5 on four members becomes 2.0, the start of member 2.
int composite(GCO_block_struct* block, const COMP_CRV* cc, int n, const double* params, int mode,
              double* out, bool d1, int depth) {
  if (!cc || cc->ncurves <= 0 || !cc->curve_ids || depth > MAX_COMPOSITE_DEPTH) return -1;
  const int stride = d1 ? 6 : 3;
  for (int k = 0; k < n; ++k) {
    const double x = mode == 1 ? cc->ncurves * params[k] : params[k];
    // A parameter at -1 or below lies before the first member.
    if (!(x > -1.0)) return -1;
    // Truncation keeps values between -1 and 0 on member 0 with a negative local parameter: -0.25
    // gives d = 0 and local = -0.25.
    const int d = static_cast<int>(x);  // toward zero
    int member = d;
    double local = x - d;
    // At or past the end the last member is held at its end. With 3 members, x = 3 gives d = 3,
    // which would index past the arrays, so it becomes member 2 with local 1.
    if (d > cc->ncurves - 1) {
      member = cc->ncurves - 1;
      local = 1.0;
    }
    // A member marked -1 is traversed backwards: x = 1.25 on a reversed member 1 evaluates it at
    // 0.75. This must follow the end clamp, so that the end of a reversed last member becomes its
    // own parameter 0.
    if (cc->directions && cc->directions[member] == -1) local = 1.0 - local;
    // Members are evaluated one parameter at a time and in mode 1, since local is a fraction of
    // the member. A failure stops the loop, leaving the results of earlier parameters in out.
    if (dispatch(block, cc->curve_ids[member], 1, &local, 1, out + stride * k, d1, depth + 1) != 0)
      return -1;
  }
  return 0;
}

// Common entry for the evaluators that take an entity id. d1 selects six doubles per parameter
// (point, then derivative) instead of three, and depth counts the composites entered so far.
int dispatch(GCO_block_struct* block, int id, int n, const double* params, int mode,
             double* out, bool d1, int depth) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  // Null arrays are accepted only when n is 0, which for a string with points is a successful call
  // that writes nothing.
  if (!record || n < 0 || (n > 0 && (!params || !out))) return -1;
  switch (type) {
    case GCO_CONIC: {
      const CONIC* c = static_cast<const CONIC*>(record);
      // A conic of another form letter writes nothing: a failure.
      const int rc = d1 ? eval_conic_points(c, n, params, mode, out)
                        : eval_conic(c, n, params, mode, out);
      return rc == 0 ? 0 : -1;
    }
    case GCO_STRING: {
      const STRING* s = static_cast<const STRING*>(record);
      const STRING_SECTION* sec = nullptr;
      // The string evaluators return void and silently write nothing without a usable section, so
      // the check is made here to turn that case into -1.
      if (!first_section(s, &sec)) return -1;
      if (d1) {
        eval_string_points(s, n, params, mode, out);
      } else {
        eval_string_at_params(s, n, params, mode, out);
      }
      return 0;
    }
    case GCO_PCURVE: {
      PCURVE* c = static_cast<PCURVE*>(record);
      return d1 ? eval_pcurve_points(c, n, params, mode, out) : eval_pcurve(c, n, params, mode, out);
    }
    case GCO_COMP_CRV:
      return composite(block, static_cast<const COMP_CRV*>(record), n, params, mode, out, d1,
                       depth);
    default:
      return -1;
  }
}

}  // namespace

void eval_string_at_params(const STRING* string, int n, const double* params, int mode,
                           double* out) {
  const STRING_SECTION* sec = nullptr;
  if (!first_section(string, &sec)) return;
  for (int k = 0; k < n; ++k) {
    // Mode 1 scales a fraction to the segment count: 0.5 on 5 points becomes 2.0, the middle
    // vertex. Other modes take the string parameter directly.
    const double x = mode == 1 ? params[k] * (sec->npoints - 1) : params[k];
    string_at(*sec, x, out + 3 * k, nullptr);
  }
}

void eval_string_points(const STRING* string, int n, const double* params, int mode,
                        double* out) {
  const STRING_SECTION* sec = nullptr;
  if (!first_section(string, &sec)) return;
  for (int k = 0; k < n; ++k) {
    const double x = mode == 1 ? params[k] * (sec->npoints - 1) : params[k];
    // Results are interleaved in groups of six, the point first and its derivative three doubles
    // later.
    string_at(*sec, x, out + 6 * k, out + 6 * k + 3);
  }
}

// Accepts only a string that is one straight line: a single section of exactly two points. The
// direction is a unit vector from the first point to the second.
int string_line_direction(const STRING* string, double out_points[6], double direction[3]) {
  if (!string || string->nsections != 1 || !string->sections ||
      string->sections[0].npoints != 2 || !string->sections[0].points) {
    return -1;
  }
  const GCO_XYZ* p = string->sections[0].points;
  const double points[6] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
  // The points are handed out before the length test, so they are filled even when the line is too
  // short and -1 is returned.
  std::copy(points, points + 6, out_points);
  direction[0] = points[3] - points[0];
  direction[1] = points[4] - points[1];
  direction[2] = points[5] - points[2];
  if (normalise_vector(direction) != 0) {
    log_error("ERROR: string length too small (< 0. 0000000001) - not processed\n");
    return -1;
  }
  return 0;
}

int eval_curve_points(GCO_block_struct* block, int id, int n, const double* params, int mode,
                      double* out) {
  return dispatch(block, id, n, params, mode, out, true, 0);
}

// Works from a bare record without a block. Composite members are ids that need a block to
// resolve, so a composite gets -1 here; use the overload taking an id for those.
int eval_curve_points(void* curve, int type, int n, const double* params, int mode, double* out) {
  if (!curve || n < 0 || (n > 0 && (!params || !out))) return -1;
  switch (type) {
    case GCO_CONIC:
      return eval_conic_points(static_cast<const CONIC*>(curve), n, params, mode, out) == 0 ? 0
                                                                                           : -1;
    case GCO_STRING: {
      const STRING_SECTION* sec = nullptr;
      if (!first_section(static_cast<const STRING*>(curve), &sec)) return -1;
      eval_string_points(static_cast<const STRING*>(curve), n, params, mode, out);
      return 0;
    }
    case GCO_PCURVE:
      return eval_pcurve_points(static_cast<PCURVE*>(curve), n, params, mode, out);
    default:
      return -1;
  }
}

int get_curve_extents(const void* curve, int type, double* start, double* end) {
  if (!curve) return -1;
  switch (type) {
    case GCO_CONIC:
      *start = static_cast<const CONIC*>(curve)->start_angle;
      *end = static_cast<const CONIC*>(curve)->end_angle;
      return 0;
    case GCO_STRING:
      *start = 0.0;
      *end = 1.0;
      return 0;
    case GCO_PCURVE: {
      const PCURVE* c = static_cast<const PCURVE*>(curve);
      // An untrimmed curve takes its range from the knots, so without them get_pcurve_extents
      // would dereference null.
      if (!c->knots && c->trim_flag == 0) return -1;
      get_pcurve_extents(c, start, end);
      return 0;
    }
    default:
      return -1;
  }
}

int eval_gco_curve(GCO_block_struct* block, int id, int n, const double* params, int mode,
                   double* out) {
  return dispatch(block, id, n, params, mode, out, false, 0);
}

int eval_comp_crv_points(GCO_block_struct* block, int id, int n, const double* params, int mode,
                         double* out) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  if (!record || type != GCO_COMP_CRV) return -1;
  return composite(block, static_cast<const COMP_CRV*>(record), n, params, mode, out, false, 0);
}

int eval_comp_crv_point_derivs(GCO_block_struct* block, int id, int n, const double* params,
                               int mode, double* out) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  if (!record || type != GCO_COMP_CRV) return -1;
  return composite(block, static_cast<const COMP_CRV*>(record), n, params, mode, out, true, 0);
}

// Writes the start point to out[0..2] and the end point to out[3..5]. Composites go to
// comp_crv_ends, which calls back here for its first and last members.
int eval_gco_curve_ends(GCO_block_struct* block, int id, double out[6]) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  if (!record) return -1;
  const double ends[2] = {0.0, 1.0};
  switch (type) {
    case GCO_CONIC:
    case GCO_STRING:
      return eval_gco_curve(block, id, 2, ends, 1, out);
    case GCO_PCURVE:
      return get_pcurve_end_points(static_cast<PCURVE*>(record), out);
    case GCO_COMP_CRV:
      return comp_crv_ends(block, id, out);
    default:
      return -1;
  }
}

int comp_crv_ends(GCO_block_struct* block, int id, double out[6]) {
  int type = 0;
  const COMP_CRV* cc = static_cast<const COMP_CRV*>(slot_record(block, id, &type));
  if (!cc || type != GCO_COMP_CRV || cc->ncurves < 1 || !cc->curve_ids) return -1;
  // Both ends of both outer members are fetched, because which one is needed depends on the
  // member's direction.
  double first[6], last[6];
  // A composite that holds itself first or last would never end.
  if (cc->curve_ids[0] == id || cc->curve_ids[cc->ncurves - 1] == id) return -1;
  if (eval_gco_curve_ends(block, cc->curve_ids[0], first) != 0) return -1;
  if (eval_gco_curve_ends(block, cc->curve_ids[cc->ncurves - 1], last) != 0) return -1;
  // A reversed member is entered at its own end and left at its own start, so the composite starts
  // at the second point of a reversed first member and ends at the first point of a reversed last
  // one.
  const bool first_reversed = cc->directions && cc->directions[0] == -1;
  const bool last_reversed = cc->directions && cc->directions[cc->ncurves - 1] == -1;
  std::copy(first + (first_reversed ? 3 : 0), first + (first_reversed ? 6 : 3), out);
  std::copy(last + (last_reversed ? 0 : 3), last + (last_reversed ? 3 : 6), out + 3);
  return 0;
}

// ---- ranges and closure ----------------------------------------------------

void get_pcurve_extents(const PCURVE* c, double* start, double* end) {
  // Trimmed curves use the stored extents, others the first and last knot. There are npoints +
  // degree - 1 knots, so degree 3 with 4 poles has 6 and the last index is 3 + 4 - 2 = 5. The
  // caller must ensure that an untrimmed curve has knots.
  if (c->trim_flag != 0) {
    *start = c->extents[0];
    *end = c->extents[1];
  } else {
    *start = c->knots[0];
    *end = c->knots[c->degree + c->npoints - 2];
  }
}

int get_curve_extents(GCO_block_struct* block, int id, double* start, double* end) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  // A null record leaves type at its preset, so it is mapped to -1 to reach the error branch. On
  // failure start and end are not written.
  switch (record ? type : -1) {
    case GCO_CONIC: {
      const CONIC* c = static_cast<const CONIC*>(record);
      *start = c->start_angle;
      *end = c->end_angle;
      return 0;
    }
    case GCO_STRING:
      *start = 0.0;
      *end = 1.0;
      return 0;
    case GCO_PCURVE: {
      const PCURVE* c = static_cast<const PCURVE*>(record);
      // Leaves the switch rather than returning, so that this case is logged like an unsupported
      // type.
      if (!c->knots && c->trim_flag == 0) break;
      get_pcurve_extents(c, start, end);
      return 0;
    }
    default:
      break;
  }
  log_error("Error in definition of curve extents");
  log_error("- unsupported curve type %d\n", record ? type : -1);
  return -1;
}

// Returns the closed flag itself, not a status: 0 means open, not success. Only forms 'a' and 'e'
// can be closed, when the sweep in either direction is within 1e-5 of a full turn.
int check_conic_closed(const CONIC* c, int* closed, double range[2]) {
  range[0] = c->start_angle;
  range[1] = c->end_angle;
  *closed = (c->type == 'a' || c->type == 'e') &&
                    std::fabs(std::fabs(c->end_angle - c->start_angle) - 2 * M_PI) < 1e-5
                ? 1
                : 0;
  return *closed;
}

namespace {
// Compares axis by axis rather than by distance, and reads three coordinates, so the fourth value
// of a pole plays no part.
bool apart(const double* a, const double* b, double tol) {
  return std::fabs(a[0] - b[0]) > tol || std::fabs(a[1] - b[1]) > tol ||
         std::fabs(a[2] - b[2]) > tol;
}
}  // namespace

void check_pcurve_closed(PCURVE* c, int* closed, double range[2]) {
  *closed = 0;
  // With neither knots nor a trim there is no range to report, and range keeps whatever the caller
  // had in it.
  if (c->knots || c->trim_flag) get_pcurve_extents(c, &range[0], &range[1]);
  if (c->npoints <= 2 || !c->poles) return;
  // The poles of a trimmed curve need not end where the trim does, so its ends and middle are
  // evaluated instead.
  if (c->trim_flag == 1) {
    const double u[3] = {0.0, 0.5, 1.0};
    double p[9];
    if (eval_pcurve(c, 3, u, 1, p) != 0) return;
    double tol = 0.001;
    // Closed means that the ends agree within a tolerance which the middle exceeds. Tightening
    // from 1e-3 to 1e-6 separates small loops from points: with ends 2e-5 apart and the middle
    // 5e-4 away, the first pass decides nothing and the second, at 1e-4, finds the curve closed.
    // If the ends part first, or no pass decides, it is open.
    for (int pass = 0; pass < 4; ++pass, tol /= 10) {
      if (apart(p, p + 6, tol)) return;
      if (apart(p, p + 3, tol)) {
        *closed = 1;
        return;
      }
    }
    return;
  }
  // Untrimmed curves get the same test on their poles: the outer two stand for the ends, and one
  // inner pole away from them is enough. The origin is left out because it cancels in the
  // differences.
  const double* first = c->poles[0];
  const double* last = c->poles[c->npoints - 1];
  double tol = 0.001;
  for (int pass = 0; pass < 4; ++pass, tol /= 10) {
    if (apart(first, last, tol)) return;
    for (int i = 1; i < c->npoints - 1; ++i) {
      if (apart(c->poles[i], last, tol)) {
        *closed = 1;
        return;
      }
    }
  }
}

// The return value is a status; the answer is in *closed. Strings are reported open even if their
// end points coincide, and other types, composites included, are logged and fail.
int check_curve_closed(GCO_block_struct* block, int id, int* closed, double range[2]) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  switch (record ? type : -1) {
    case GCO_CONIC:
      check_conic_closed(static_cast<const CONIC*>(record), closed, range);
      return 0;
    case GCO_STRING:
      *closed = 0;
      range[0] = 0.0;
      range[1] = 1.0;
      return 0;
    case GCO_PCURVE:
      check_pcurve_closed(static_cast<PCURVE*>(record), closed, range);
      return 0;
    default:
      log_error("Error in checking of curve for closed condition\n");
      return -1;
  }
}

// ---- end points ------------------------------------------------------------

int get_pcurve_end_points(PCURVE* c, double out[6]) {
  if (!c || !c->poles || c->npoints < 1) return -1;
  // A trimmed curve of form 'n' ends inside its pole range, so its ends are evaluated at the
  // extents, passed in mode 0 as actual parameters.
  if (c->form == 'n' && c->trim_flag) {
    const double t[2] = {c->extents[0], c->extents[1]};
    return eval_pcurve_form_n(c, 2, t, 0, out) == 0 ? 0 : -1;
  }
  if (c->form != 'n' && c->form != 's' && c->form != 'z') return -1;
  // Otherwise the outer poles are taken as the ends. Poles are stored relative to the origin,
  // which must be added back.
  for (int k = 0; k < 3; ++k) {
    out[k] = c->poles[0][k] + c->origin[k];
    out[3 + k] = c->poles[c->npoints - 1][k] + c->origin[k];
  }
  return 0;
}

int set_pcurve_end_point(PCURVE* c, const double point[3], int which) {
  if (!c || !c->poles || c->npoints < 1 || (which != 0 && which != 1)) return -1;
  GCO_POLE& pole = c->poles[which == 0 ? 0 : c->npoints - 1];
  // Converts the absolute point to the origin-relative form of the poles; the fourth value of the
  // pole is kept.
  for (int k = 0; k < 3; ++k) pole[k] = point[k] - c->origin[k];
  PCURVE_CACHE* cache = c->cache;
  // The cache holds six doubles per sample, point and derivative. The sample at the moved end is
  // recomputed after the pole changes; if that fails, the whole cache is dropped so that the old
  // end is not served from it.
  if (cache && cache->sample_points && cache->nsamples > 0) {
    const double u = which;
    double sample[6];
    if (eval_pcurve_d1_n(c, 1, &u, 1, sample) == 0) {
      std::copy(sample, sample + 6,
                cache->sample_points + 6 * (which == 0 ? 0 : cache->nsamples - 1));
    } else {
      free_pcurve_cache(&c->cache);
    }
  }
  return 0;
}

// Builds the circular arc from the first point through the second to the third. *arc is written
// only on success, and the new conic belongs to the caller, to be released with free_conic.
int arc_from_three_points(const double points[9], CONIC** arc) {
  const double* P0 = points;
  const double* Pm = points + 3;
  const double* P1 = points + 6;
  double p[3] = {Pm[0] - P0[0], Pm[1] - P0[1], Pm[2] - P0[2]};
  if (normalise_vector(p) != 0) return -1;
  const double d1[3] = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
  double n[3], q[3];
  // p, q and n form a frame at P0, with p toward the middle point and q in the plane on the side
  // of P1. Collinear or coincident points span no plane and fail here or at the test on D.
  if (cross_product_tol(p, d1, n, 1e-7) != 0 || cross_product_tol(n, p, q, 1e-7) != 0) return -1;
  const double D = vector_dot(d1, q);
  if (std::fabs(D) < 1e-7) return -1;
  const double dm[3] = {Pm[0] - P0[0], Pm[1] - P0[1], Pm[2] - P0[2]};
  const double H = vector_dot(dm, p), o1 = vector_dot(d1, p);
  // In that frame the points are (0,0), (H,0) and (o1,D); the centre lies on the bisector at H/2,
  // and o is its height. For (0,0), (2,0), (2,2): H = 2, o1 = 2, D = 2, so o = 2 * 0 / 4 + 1 = 1,
  // giving centre (1,1) and radius sqrt(2).
  const double o = o1 * (o1 - H) / (2 * D) + D / 2;
  double C[3];
  for (int k = 0; k < 3; ++k) C[k] = P0[k] + H / 2 * p[k] + o * q[k];
  double x[3] = {P0[0] - C[0], P0[1] - C[1], P0[2] - C[2]};
  const double r = vector_length(x);
  if (normalise_vector(x) != 0) return -1;
  double y[3];
  if (cross_product_tol(n, x, y, 1e-7) != 0) return -1;
  const double e[3] = {P1[0] - C[0], P1[1] - C[1], P1[2] - C[2]};
  double end = std::atan2(vector_dot(e, y), vector_dot(e, x));
  // atan2 yields negative angles for arcs beyond half a turn; the shift makes the sweep run
  // forward from 0 through the middle point, so -pi/2 becomes 3 pi/2.
  if (end < 0) end += 2 * M_PI;
  // The conic stores its centre in its own axes, not in model space, so create_conic is given
  // local rather than C.
  double local[3], orient[3][3];
  if (make_axis_system(C, x, y, local, orient) != 0) return -1;
  CONIC* made = create_conic(CONIC_MODE_ARC, local, r, 0.0, end, &orient[0][0]);
  if (!made) return -1;
  *arc = made;
  return 0;
}

// An arc is reshaped to reach the new point. Any other conic is never altered: the call merely
// confirms that its end is already there.
int set_conic_end_point(CONIC* conic, const double point[3], int which) {
  if (!conic || (which != 0 && which != 1)) return -1;
  if (conic->type == 'a') {
    // The arc is refitted through its old middle point, its untouched end and the new end, so
    // centre, radius and plane may all change.
    const double u[3] = {0.0, 0.5, 1.0};
    double p[9];
    if (eval_conic(conic, 3, u, 1, p) != 0) return -1;
    std::copy(point, point + 3, p + (which == 0 ? 0 : 6));
    CONIC* arc = nullptr;
    const int rc = arc_from_three_points(p, &arc);
    if (rc != 0) return rc;
    // Only the geometry is copied into the existing record, which keeps its address, and the
    // temporary arc is then freed. The angles now start at 0. If the refit failed, the conic has
    // not been touched.
    conic->vertex = arc->vertex;
    conic->hmajor = arc->hmajor;
    conic->start_angle = arc->start_angle;
    conic->end_angle = arc->end_angle;
    std::copy(&arc->orient[0][0], &arc->orient[0][0] + 9, &conic->orient[0][0]);
    free_conic(&arc);
    return 0;
  }
  const double u = which;
  double p[3];
  if (eval_conic(conic, 1, &u, 1, p) != 0) return -1;
  const double d2 = (p[0] - point[0]) * (p[0] - point[0]) + (p[1] - point[1]) * (p[1] - point[1]) +
                    (p[2] - point[2]) * (p[2] - point[2]);
  // The limit applies to the squared distance, so the point may be off by about 3.2e-4.
  return d2 < 1e-7 ? 0 : -1;
}

int set_curve_end_point(GCO_block_struct* block, int id, const double point[3], int which) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  if (!record || (which != 0 && which != 1)) return -1;
  switch (type) {
    case GCO_CONIC:
      return set_conic_end_point(static_cast<CONIC*>(record), point, which);
    case GCO_STRING:
      return set_string_point(static_cast<STRING*>(record), point, which);
    case GCO_PCURVE:
      return set_pcurve_end_point(static_cast<PCURVE*>(record), point, which);
    default:
      return -1;
  }
}

// ---- cutting to a range ----------------------------------------------------

namespace {
// Section 1 of the string cut to the normalised range: the points at both
// ends with the vertices strictly between them.
int cut_string(STRING* s, double start, double end) {
  STRING_SECTION* sec = nullptr;
  if (!s || s->nsections < 1 || !s->sections || !s->sections[0].points ||
      s->sections[0].npoints < 2) {
    return -1;
  }
  sec = &s->sections[0];
  const int m = sec->npoints;
  double a[3], b[3];
  // Turns the fractions into string parameters. For 5 points cut to 0.1 and 0.6, x0 = 0.4 and x1 =
  // 2.4, so vertices 1 and 2 are kept and the result has 4 points.
  const double x0 = start * (m - 1), x1 = end * (m - 1);
  string_at(*sec, x0, a, nullptr);
  string_at(*sec, x1, b, nullptr);
  if (m == 2) {
    // A line: its two points are the ends of the range.
    sec->points[0] = {a[0], a[1], a[2]};
    sec->points[1] = {b[0], b[1], b[2]};
    return 0;
  }
  if (!(x1 > x0)) return -1;
  std::vector<GCO_XYZ> kept;
  kept.push_back({a[0], a[1], a[2]});
  for (int i = 0; i < m; ++i) {
    // The strict comparison avoids a duplicate point when a cut falls exactly on a vertex.
    if (i > x0 && i < x1) kept.push_back(sec->points[i]);
  }
  kept.push_back({b[0], b[1], b[2]});
  // npoints is a short, so a larger count could not be stored.
  if (kept.size() > 32767) return -1;
  // The new array is allocated and filled before the old one is released, so a failed allocation
  // leaves the string intact.
  auto* points = static_cast<GCO_XYZ*>(gco_malloc(sizeof(GCO_XYZ) * kept.size()));
  if (!points) return -1;
  std::copy(kept.begin(), kept.end(), points);
  gco_free(sec->points);
  sec->points = points;
  sec->npoints = static_cast<short>(kept.size());
  return 0;
}
}  // namespace

// The range is in angles for a conic and in curve parameters for a pcurve, but in fractions of 0
// to 1 for a string, matching what get_curve_extents reports for each.
int set_curve_range(GCO_block_struct* block, int id, double start, double end) {
  int type = 0;
  void* record = slot_record(block, id, &type);
  if (!record) return -1;
  switch (type) {
    case GCO_CONIC: {
      CONIC* c = static_cast<CONIC*>(record);
      c->start_angle = start;
      c->end_angle = end;
      return 0;
    }
    case GCO_PCURVE: {
      PCURVE* c = static_cast<PCURVE*>(record);
      // The extents and flag are set first because they describe the cut to trim_pcurve. It
      // receives the address of the slot's pointer and may replace the record, so c should not be
      // used after the call.
      c->extents[0] = start;
      c->extents[1] = end;
      c->trim_flag = 1;
      return trim_pcurve(reinterpret_cast<PCURVE**>(&block->gco_data[id].entity));
    }
    case GCO_STRING:
      return cut_string(static_cast<STRING*>(record), start, end);
    default:
      return -1;
  }
}

int trim_curve_end(GCO_block_struct* block, int id, int which, double param) {
  double start = 0, end = 0;
  // Without a range nothing can be cut: a failure, not a cut.
  if (get_curve_extents(block, id, &start, &end) != 0) return -1;
  // A cut is made only when param lies in the half next to the chosen end. On a range of 0 to 10
  // with which = 0, 3 gives 3 to 10, while 6 changes nothing and still returns 0. A value outside
  // that end, such as -2, extends the range.
  const double h = (end - start) / 2;
  if (which == 0 && param < start + h) return set_curve_range(block, id, param, end);
  if (which == 1 && param > end - h) return set_curve_range(block, id, start, param);
  return 0;
}

// Returns 0 for different curves, 1 for equal ones and 2 for the same shape with another origin,
// extents or knot start. Poles are compared with their origins added, so a differing split between
// pole and origin is not a difference in shape.
int pcurves_equal(const PCURVE* a, const PCURVE* b, double x) {
  if (!a || !b || a->degree != b->degree || a->npoints != b->npoints) return 0;
  if (!a->poles || !b->poles) return 0;
  for (int i = 0; i < a->npoints; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (std::fabs((a->poles[i][k] + a->origin[k]) - (b->poles[i][k] + b->origin[k])) > x)
        return 0;
    }
    if (std::fabs(a->poles[i][3] - b->poles[i][3]) > x) return 0;
  }
  const int m = a->npoints + a->degree - 1;
  if ((a->knots == nullptr) != (b->knots == nullptr)) return 0;
  if (a->knots) {
    for (int i = 0; i < m; ++i) {
      // Knots are compared relative to the first one: 0,0,1,1 and 5,5,6,6 agree here, and the
      // shift is noted below as result 2.
      if (std::fabs((a->knots[i] - a->knots[0]) - (b->knots[i] - b->knots[0])) > x) return 0;
    }
  }
  bool differ = std::fabs(a->extents[0] - b->extents[0]) > x ||
                std::fabs(a->extents[1] - b->extents[1]) > x;
  if (a->knots && std::fabs(a->knots[0] - b->knots[0]) > x) differ = true;
  for (int k = 0; k < 3; ++k) differ = differ || std::fabs(a->origin[k] - b->origin[k]) > x;
  return differ ? 2 : 1;
}

// ---- recognising arcs and lines ---------------------------------------------

int pcurve_to_arc(PCURVE* c, double tol, CONIC** out) {
  // Degree 1 is refused, since a polyline is not an arc even if its vertices lie on a circle.
  if (!c || !out || c->degree <= 1) return -1;
  double u[3] = {0.0, 0.5, 1.0};
  double p[9];
  if (eval_pcurve(c, 3, u, 1, p) != 0) return -1;
  const double ends[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
  const double gap = vector_length(ends);
  // When the ends coincide, the first and third samples are the same point and define no circle,
  // so the third is taken at 0.75 instead.
  bool closed = gap < tol;
  if (closed) {
    u[2] = 0.75;
    if (eval_pcurve(c, 3, u, 1, p) != 0) return -1;
  }
  CONIC* arc = nullptr;
  if (arc_from_three_points(p, &arc) != 0) return -1;
  if (closed) {
    // On a very small arc the ends can be within tol without the curve being closed. With tol
    // 0.01, radius 0.05 and gap 0.008, the gap exceeds a tenth of the radius, so the arc is
    // refitted as open through its true end.
    if (arc->hmajor < 10 * tol && gap > 0.1 * arc->hmajor) {
      closed = false;
      free_conic(&arc);
      u[2] = 1.0;
      if (eval_pcurve(c, 3, u, 1, p) != 0 || arc_from_three_points(p, &arc) != 0) return -1;
    } else {
      // The fit through 0.75 ends short of the start, so the sweep is widened to a full turn.
      arc->end_angle = arc->start_angle + 2 * M_PI;
    }
  }
  const double w = arc->end_angle - arc->start_angle;
  // Ten steps per started 1.58 of sweep, just over a quarter turn, so that exact quarters do not
  // spill into the next group: pi/2 gives 10, pi gives 20 and a full turn 40.
  const int e = static_cast<int>(std::floor(w / 1.58 + 1)) * 10;
  std::vector<double> t(e - 1), q(3 * (e - 1));
  for (int k = 0; k <= e - 2; ++k) t[k] = double(k) / e;
  bool ok = eval_pcurve(c, e - 1, t.data(), 1, q.data()) == 0;
  const double v[3] = {arc->vertex.x, arc->vertex.y, arc->vertex.z};
  double centre[3];
  // Takes the centre from the arc's own axes back to model space, where the samples are.
  mat3_mul_point(&arc->orient[0][0], v, centre);
  double length = 0;
  for (int k = 0; ok && k <= e - 2; ++k) {
    const double d = point_distance(&q[3 * k], centre);
    if (std::fabs(d - arc->hmajor) > tol) ok = false;
    if (k > 0) length += point_distance(&q[3 * k], &q[3 * (k - 1)]);
  }
  // A full circle is over six radii long, so a supposedly closed curve whose sampled length is
  // below one radius does not go round it.
  if (ok && closed && length < arc->hmajor) ok = false;
  if (!ok) {
    free_conic(&arc);
    return -1;
  }
  *out = arc;
  return 0;
}

// Returns 0 when the curve is straight and -1 when it is not or on failure. The new line string in
// *out belongs to the caller.
int pcurve_is_straight(PCURVE* c, double tol, STRING** out) {
  if (!c || !out || !c->poles || c->npoints < 2) return -1;
  double A[3], B[3];
  for (int k = 0; k < 3; ++k) {
    A[k] = c->poles[0][k] + c->origin[k];
    B[k] = c->poles[c->npoints - 1][k] + c->origin[k];
  }
  // Testing the inner poles suffices without sampling: with positive weights a curve stays within
  // the hull of its poles. A foot outside 0 to 1 means a pole beyond an end, where the curve could
  // overshoot the line.
  for (int i = 1; i + 1 < c->npoints; ++i) {
    const double Q[3] = {c->poles[i][0] + c->origin[0], c->poles[i][1] + c->origin[1],
                         c->poles[i][2] + c->origin[2]};
    double foot[3], t, d;
    point_line_deviation(A, B, Q, 3, foot, &t, &d);
    if (d > tol || t > 1 || t < 0) return -1;
  }
  double ends[6];
  // The line is built from the actual ends, which for a trimmed curve of form 'n' differ from the
  // outer poles A and B used in the test.
  if (get_pcurve_end_points(c, ends) != 0) return -1;
  STRING* s = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
  if (!s) return -1;
  *out = s;
  return 0;
}
