// Tabulated cylinders recognised in psurfaces; collinear generator joints
// smoothed.
#include "geometry/convert/swept_recognition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/reverse.h"
#include "math/vectors.h"
#include "geometry/eval/psurface_eval.h"
#include "math/knots.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_boxes.h"

namespace {

const double* pole_at(const PSURFACE* s, int row, int col) { return s->rows[row][col]; }

// Whether every line of poles is line 0 shifted along D by one offset per
// line, within tol per coordinate.  Along v the lines are rows, along u
// columns.  The largest deviation goes to *worst, the last offset to *length.
bool shifted_lines(const PSURFACE* s, bool along_v, const double d[3], double tol, double* worst,
                   double* length) {
  const int lines = along_v ? s->nrows : s->ncols;
  const int points = along_v ? s->ncols : s->nrows;
  auto at = [&](int line, int point) {
    return along_v ? pole_at(s, line, point) : pole_at(s, point, line);
  };
  std::vector<double> offsets(lines);
  *worst = 0;
  for (int point = 0; point < points; ++point) {
    for (int line = 0; line < lines; ++line) {
      double rel[3];
      for (int k = 0; k < 3; ++k) rel[k] = at(line, point)[k] - at(0, point)[k];
      const double off = vector_dot(rel, d);
      for (int k = 0; k < 3; ++k) {
        const double perp = std::fabs(rel[k] - off * d[k]);
        if (perp > tol) return false;
        *worst = std::max(*worst, perp);
      }
      if (point == 0) {
        offsets[line] = off;
      } else {
        const double diff = std::fabs(off - offsets[line]);
        if (diff > tol) return false;
        *worst = std::max(*worst, diff);
      }
    }
  }
  *length = offsets[lines - 1];
  return true;
}

// The profile record: a STRING, a CONIC or the pcurve itself; the type code
// goes to *type.  The pcurve is freed when it is replaced.
void* profile_of(PCURVE** curve, double tolerance, double relax_tolerance, bool reverse,
                 int* type) {
  STRING* line = nullptr;
  if (pcurve_is_straight(*curve, 0.1 * tolerance, &line) == 0 && line) {
    free_pcurve(curve);
    if (reverse) reverse_string(&line);
    *type = GCO_STRING;
    return line;
  }
  CONIC* arc = nullptr;
  if (pcurve_to_arc(*curve, 0.1 * tolerance, &arc) == 0 && arc) {
    free_pcurve(curve);
    if (reverse) reverse_conic(&arc);
    *type = GCO_CONIC;
    return arc;
  }
  relax_collinear_joints(*curve, relax_tolerance);
  if (reverse) reverse_pcurve(curve);
  *type = GCO_PCURVE;
  PCURVE* out = *curve;
  *curve = nullptr;
  return out;
}

}  // namespace

int psurface_to_tcylinder(const PSURFACE* psurface, TCYLINDER** tcylinder, double tolerance) {
  if (!psurface || !tcylinder || !psurface->rows || psurface->ncols < 1 || psurface->nrows < 1) {
    return -1;
  }
  const double tol = 0.9 * tolerance;
  for (const bool along_v : {true, false}) {
    double d[3];
    const double* first = pole_at(psurface, 0, 0);
    const double* last = along_v ? pole_at(psurface, psurface->nrows - 1, 0)
                                 : pole_at(psurface, 0, psurface->ncols - 1);
    for (int k = 0; k < 3; ++k) d[k] = last[k] - first[k];
    if (normalise_vector(d) != 0) return -1;
    double worst = 0, length = 0;
    if (!shifted_lines(psurface, along_v, d, tol, &worst, &length)) continue;

    PCURVE* iso = nullptr;
    // Direction 1 fixes u (the curve runs along v), 2 fixes v.
    if (psurface_iso_curve(psurface, along_v ? 2 : 1, 0.0, 1, &iso) != 0 || !iso) return -1;
    int type = 0;
    void* profile = profile_of(&iso, tolerance, std::max(0.1 * tolerance, tolerance - worst),
                               !along_v, &type);
    const double ends[6] = {0, 0, 0, length * d[0], length * d[1], length * d[2]};
    STRING* directrix = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
    TCYLINDER* made = nullptr;
    if (directrix && profile) {
      made = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, length, GCO_STRING,
                              reinterpret_cast<void**>(&directrix), type, &profile);
    }
    if (directrix) free_string(&directrix);
    free_generator_entity(type, &profile);
    if (!made) return -1;
    *tcylinder = made;
    return 0;
  }
  return -1;
}

int relax_collinear_joints(PCURVE* pcurve, double tolerance) {
  if (!pcurve || pcurve->form != 'n' || pcurve->degree < 2 || !pcurve->knots || !pcurve->poles) {
    return 0;
  }
  const int p = pcurve->degree;
  bool changed = true;
  while (changed) {
    changed = false;
    const int count = pcurve->npoints + p - 1;
    const double* k = pcurve->knots;
    // Walk the runs of equal knots after the first.
    int start = 0;
    while (start < count && k[start] == k[0]) ++start;
    double previous = k[0];
    while (start < count) {
      int end = start;
      while (end < count && k[end] == k[start]) ++end;
      if (end >= count) break;  // the last knot
      const double joint = k[start];
      const double next = k[end];
      const int j = start;  // the pole the curve passes through at the joint
      if (end - start == p && j >= 1 && j + 1 < pcurve->npoints) {
        const double* a = pcurve->poles[j - 1];
        const double* q = pcurve->poles[j];
        const double* b = pcurve->poles[j + 1];
        double ab[3], aq[3];
        for (int c = 0; c < 3; ++c) {
          ab[c] = b[c] - a[c];
          aq[c] = q[c] - a[c];
        }
        const double bb = vector_dot(ab, ab);
        const double cc = vector_dot(aq, ab);
        double foot[3], t = 0, distance = 0;
        point_line_deviation(a, b, q, 3, foot, &t, &distance);
        if (bb >= tolerance * tolerance && distance < tolerance && cc > tolerance && cc < bb &&
            next > joint && joint > previous) {
          const double factor = ((bb - cc) / cc) * (joint - previous) / (next - joint);
          for (int i = end; i < count; ++i) pcurve->knots[i] = joint + factor * (k[i] - joint);
          for (int e = 0; e < 2; ++e) {
            if (pcurve->extents[e] > joint) {
              pcurve->extents[e] = joint + factor * (pcurve->extents[e] - joint);
            }
          }
          // Drop one copy of the joint knot and the joint pole.
          for (int i = start; i + 1 < count; ++i) pcurve->knots[i] = pcurve->knots[i + 1];
          for (int i = j; i + 1 < pcurve->npoints; ++i) {
            for (int c = 0; c < 4; ++c) pcurve->poles[i][c] = pcurve->poles[i + 1][c];
          }
          --pcurve->npoints;
          free_pcurve_cache(&pcurve->cache);
          changed = true;
          break;
        }
      }
      previous = joint;
      start = end;
    }
  }
  return 0;
}

// ---- Surfaces of revolution --------------------------------------------------


namespace {

double axis_distance(const double c[3], const double n[3], const double q[3]) {
  double rel[3];
  for (int k = 0; k < 3; ++k) rel[k] = q[k] - c[k];
  const double along = vector_dot(rel, n);
  double d2 = 0;
  for (int k = 0; k < 3; ++k) {
    const double e = rel[k] - along * n[k];
    d2 += e * e;
  }
  return std::sqrt(d2);
}

struct Arc_frame {
  double centre[3], normal[3], sweep;
};

bool arc_frame(PCURVE* curve, double tolerance, Arc_frame* frame) {
  CONIC* arc = nullptr;
  if (pcurve_to_arc(curve, tolerance, &arc) != 0 || !arc) return false;
  const double local[3] = {arc->vertex.x, arc->vertex.y, arc->vertex.z};
  mat3_mul_point(&arc->orient[0][0], local, frame->centre);
  for (int k = 0; k < 3; ++k) frame->normal[k] = arc->orient[k][2];
  frame->sweep = arc->end_angle - arc->start_angle;
  free_conic(&arc);
  return true;
}

// 2 arc, 1 straight, 0 neither.
int classify(PCURVE* curve, double tolerance) {
  CONIC* arc = nullptr;
  if (pcurve_to_arc(curve, tolerance, &arc) == 0 && arc) {
    free_conic(&arc);
    return 2;
  }
  STRING* line = nullptr;
  if (pcurve_is_straight(curve, tolerance, &line) == 0 && line) {
    free_string(&line);
    return 1;
  }
  return 0;
}

// Safety offset of a boundary, a fraction of the normalised range.
double boundary_offset(bool collapses, const double* a, const double* b, int degree, double x) {
  if (!collapses) return 1e-5;
  const double d = point_distance(a, b);
  if (!(d > 1e-6) || degree < 1) return 1e-5;
  return std::max(2 * x / (degree * d), 1e-5);
}

// Tries the rotation whose arcs run along v (arcs_along_v) or along u.
int try_rotation(const PSURFACE* s, double x, int uflag, int vflag, const double box[4],
                 bool arcs_along_v, PCURVE* arc_iso, PCURVE* profile_iso, int profile_class,
                 double end_offset, SREVOLUTION** out) {
  Arc_frame ref;
  if (!arc_frame(arc_iso, x, &ref)) return -1;
  if (uflag + vflag > 0 &&
      check_psurface_revolution_axis(s, x, uflag, vflag, ref.centre, ref.normal, box) != 0) {
    return -1;
  }
  // Samples across the arcs: through the knots of the other direction.
  const int degree = arcs_along_v ? s->degree_u : s->degree_v;
  const int poles = arcs_along_v ? s->ncols : s->nrows;
  const int count = poles + degree - 1;
  std::vector<double> knots(std::max(count, 0));
  const double* stored = arcs_along_v ? s->uknots : s->vknots;
  if (s->form == 'n' && stored) {
    std::copy(stored, stored + count, knots.begin());
  } else if (count > 0) {
    make_uniform_knots(degree, count, knots.data());
  }
  if (knots.empty()) return -1;
  const double range = knots.back() - knots.front();
  std::vector<double> samples;
  for (int i = 0; i + 1 < count; ++i) {
    const double a = knots[i], b = knots[i + 1];
    if (!(b - a > (degree + 2) * 1e-7 * range)) continue;
    for (int j = 1; j <= degree + 2; ++j) samples.push_back(a + (b - a) * j / (degree + 2));
  }
  if (samples.empty()) return -1;
  samples.back() -= end_offset * range;
  for (double t : samples) {
    PCURVE* iso = nullptr;
    if (psurface_iso_curve(s, arcs_along_v ? 1 : 2, t, 0, &iso) != 0 || !iso) return -1;
    Arc_frame f;
    const bool ok = arc_frame(iso, x, &f);
    free_pcurve(&iso);
    if (!ok) return -1;
    // The centre must lie on the axis line, in any direction from it.
    if (axis_distance(ref.centre, ref.normal, f.centre) > x) return -1;
    if (std::fabs(vector_dot(f.normal, ref.normal) - 1) > x) return -1;
    if (std::fabs(f.sweep - ref.sweep) > 1e-6) return -1;
  }

  // The profile: the iso curve across the arcs at their start.
  PCURVE* profile_curve = nullptr;
  if (psurface_iso_curve(s, arcs_along_v ? 2 : 1, 0.0, 1, &profile_curve) != 0 ||
      !profile_curve) {
    return -1;
  }
  void* profile = nullptr;
  int type = 0;
  if (profile_class == 1) {
    STRING* line = nullptr;
    if (pcurve_is_straight(profile_curve, x, &line) == 0 && line) {
      profile = line;
      type = GCO_STRING;
    }
  } else if (profile_class == 2) {
    CONIC* arc = nullptr;
    if (pcurve_to_arc(profile_curve, x, &arc) == 0 && arc) {
      profile = arc;
      type = GCO_CONIC;
    }
  }
  // The curve at the very start changed its kind: the one near it stands.
  if (!profile && profile_class == 1) {
    STRING* line = nullptr;
    if (pcurve_is_straight(profile_iso, x, &line) == 0 && line) {
      profile = line;
      type = GCO_STRING;
    }
  } else if (!profile && profile_class == 2) {
    CONIC* arc = nullptr;
    if (pcurve_to_arc(profile_iso, x, &arc) == 0 && arc) {
      profile = arc;
      type = GCO_CONIC;
    }
  }
  if (!profile && profile_class == 0) {
    relax_collinear_joints(profile_curve, 0.1 * x);
    profile = profile_curve;
    profile_curve = nullptr;
    type = GCO_PCURVE;
  }
  if (profile_curve) free_pcurve(&profile_curve);
  if (!profile) return -1;
  if (type == GCO_STRING) {
    const auto* line = static_cast<STRING*>(profile);
    const GCO_XYZ& p0 = line->sections[0].points[0];
    const GCO_XYZ& p1 = line->sections[0].points[line->sections[0].npoints - 1];
    double dir[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    if (normalise_vector(dir) != 0 || std::fabs(vector_dot(dir, ref.normal)) < 0.001) {
      free_generator_entity(type, &profile);
      return -2;  // a disc: refused outright
    }
  }
  if (!arcs_along_v) {
    if (type == GCO_STRING) reverse_string(reinterpret_cast<STRING**>(&profile));
    if (type == GCO_CONIC) reverse_conic(reinterpret_cast<CONIC**>(&profile));
    if (type == GCO_PCURVE) reverse_pcurve(reinterpret_cast<PCURVE**>(&profile));
  }
  if (type == GCO_PCURVE) {
    auto* c = static_cast<PCURVE*>(profile);
    if (c->rational == 1) {
      bool weighted = false;
      for (int i = 0; i < c->npoints; ++i) weighted |= std::fabs(c->poles[i][3] - 1) > 1e-8;
      if (!weighted) c->rational = 0;
    }
  }
  const double ends[6] = {ref.centre[0], ref.centre[1], ref.centre[2],
                          ref.centre[0] + ref.normal[0], ref.centre[1] + ref.normal[1],
                          ref.centre[2] + ref.normal[2]};
  STRING* axis = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
  GENERATOR* generator = create_generator(GENERATOR_MODE_COPY, type, &profile);
  SREVOLUTION* made = nullptr;
  if (axis && generator) {
    made = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, ref.sweep, &axis, &generator);
  }
  if (axis) free_string(&axis);
  if (generator) free_generator(&generator);
  free_generator_entity(type, &profile);
  if (!made) return -1;
  *out = made;
  return 0;
}

}  // namespace

int check_psurface_revolution_axis(const PSURFACE* psurface, double tolerance, int uflag,
                                   int vflag, double point[3], double direction[3],
                                   const double box[4]) {
  if (uflag + vflag == 0 || !psurface) return 0;
  const double corners[4] = {box[0], box[1], box[2], box[3]};
  double q0[3], q1[3];
  PSURFACE* s = const_cast<PSURFACE*>(psurface);
  if (eval_psurface_point(s, 1, corners, q0) != 0 || eval_psurface_point(s, 1, corners + 2, q1) != 0) {
    return 0;
  }
  const bool start = uflag == 1 || uflag == 3 || vflag == 1 || vflag == 3;
  const bool end = uflag == 2 || uflag == 3 || vflag == 2 || vflag == 3;
  if (!start && end) {
    if (axis_distance(point, direction, q1) > tolerance) return -1;
    double rel[3];
    for (int k = 0; k < 3; ++k) rel[k] = q1[k] - point[k];
    const double along = vector_dot(rel, direction);
    for (int k = 0; k < 3; ++k) point[k] += rel[k] - along * direction[k];
    return 0;
  }
  if (start) {
    if (end) {
      double d[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
      if (normalise_vector(d) != 0) return -1;
      const double dot = vector_dot(d, direction);
      if (std::fabs(std::fabs(dot) - 1) > tolerance) return -1;
      for (int k = 0; k < 3; ++k) direction[k] = dot < 0 ? -d[k] : d[k];
    }
    if (axis_distance(point, direction, q0) > tolerance) return -1;
    for (int k = 0; k < 3; ++k) point[k] = q0[k];
    return 0;
  }
  return -1;
}

int psurface_to_srevolution(const PSURFACE* psurface, SREVOLUTION** srevolution,
                            double tolerance) {
  if (!psurface || !srevolution || !psurface->rows || psurface->ncols < 2 || psurface->nrows < 2) {
    return -1;
  }
  const double x = tolerance;
  const PSURFACE* s = psurface;
  int uflag = 0, vflag = 0;
  double box[4];
  psurface_degeneracy_tol(const_cast<PSURFACE*>(s), x, &uflag, &vflag, box);
  const int nc = s->ncols, nr = s->nrows;
  const double u_start = boundary_offset(uflag == 1 || uflag == 3, s->rows[0][0], s->rows[0][1],
                                         s->degree_u, x);
  const double u_end = boundary_offset(uflag == 2 || uflag == 3, s->rows[0][nc - 1],
                                       s->rows[0][nc - 2], s->degree_u, x);
  const double v_start = boundary_offset(vflag == 1 || vflag == 3, s->rows[0][0], s->rows[1][0],
                                         s->degree_v, x);
  const double v_end = boundary_offset(vflag == 2 || vflag == 3, s->rows[nr - 1][0],
                                       s->rows[nr - 2][0], s->degree_v, x);
  PCURVE* a = nullptr;  // along v at the u start
  PCURVE* b = nullptr;  // along u at the v start
  if (psurface_iso_curve(s, 1, u_start, 1, &a) != 0 || !a ||
      psurface_iso_curve(s, 2, v_start, 1, &b) != 0 || !b) {
    if (a) free_pcurve(&a);
    if (b) free_pcurve(&b);
    return -1;
  }
  const int a_class = classify(a, x);
  const int b_class = classify(b, x);
  int result = -1;
  if (a_class == 2) result = try_rotation(s, x, uflag, vflag, box, true, a, b, b_class, u_end, srevolution);
  if (result == -1 && b_class == 2) {
    result = try_rotation(s, x, uflag, vflag, box, false, b, a, a_class, v_end, srevolution);
  }
  free_pcurve(&a);
  free_pcurve(&b);
  return result == 0 ? 0 : -1;
}
