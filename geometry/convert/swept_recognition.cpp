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
#include "geometry/math/vectors.h"
#include "geometry/surface/psurface_iso.h"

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
