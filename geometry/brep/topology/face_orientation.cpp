// The orientation measure of a face's boundary loops.
#include "geometry/brep/topology/face_orientation.h"

#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/domain_periods.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/surface/surface_boxes.h"

namespace {

void free_face_curves(FACE* f) {
  // Counts no curves when the face has no edge counts, and steps over empty slots. The curves are
  // freed; the edgecurve array itself stays with the face.
  const int n = f->nedges ? sum_counts(f->nedges, f->ndom) : 0;
  for (int i = 0; f->edgecurve && i < n; ++i)
    if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
}

}  // namespace

int face_orientation_area(GCO_block_struct* block, int face, double* area) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  int cu = 0, cv = 0;
  double cbox[4];
  if (check_surface_closed(block, f->surfid, &cu, &cv, cbox) != 0) return -1;
  int udegen = 0, vdegen = 0;
  double box[4] = {cbox[0], cbox[1], cbox[2], cbox[3]};
  get_gco_surface_uv_range(block, f->surfid, &udegen, &vdegen, box);
  // Areas are measured doubled, so B is twice the area of the box: a box of 2 by 3 gives 12.
  const double B = 2 * (box[2] - box[0]) * (box[3] - box[1]);
  // True when the surface has no rim: closed both ways, or closed one way with both ends of the
  // other direction collapsed. As the tests further down read the codes, 1 is the low side, 2 the
  // high side and 3 both.
  const bool closed_degenerate =
      cu + cv == 2 || (cu == 1 && vdegen == 3) || (cv == 1 && udegen == 3);

  if (f->ndom == 0 || (f->ndom == 1 && f->nedges && f->nedges[0] == 0)) {
    if (closed_degenerate) {
      *area = -B;
      return 0;
    }
    *area = 0;
    return -1;
  }

  const bool own = !(f->edgecurve && f->edgecurve[0]);
  if (own) {
    if (make_face_curvelist_rebuild(block, face) != 0) return -1;
    f = brep_record<FACE>(block, face, GCO_FACE);
  }
  const int n = sum_counts(f->nedges, f->ndom);
  std::vector<double> origins;
  // Aligning can shift the curves by periods, so the origins of curves the face already had are
  // noted here and put back at the end. Curves built for the measure are freed instead.
  if (cu + cv > 0 && !own) {
    origins.resize(2 * static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
      if (f->edgecurve[i]) {
        origins[2 * static_cast<size_t>(i)] = f->edgecurve[i]->origin[0];
        origins[2 * static_cast<size_t>(i) + 1] = f->edgecurve[i]->origin[1];
      }
  }
  const auto align = [&](int k) {
    return align_domain_pcurves_periodic(f, k, cu, cv, udegen, vdegen, box);
  };

  // axis and s change together: axis 2 goes with a factor of -1, so that a loop keeps the same
  // sign whichever coordinate is integrated. W0 counts the loops that wrap round the surface.
  int axis = 1, s = 1, W0 = 0;
  if (cu + cv == 1) {
    int r = align(0);
    if (udegen == 3 || vdegen == 3) {
      W0 = r > 0 ? 1 : 0;
      for (int k = 1; k < f->ndom; ++k) {
        r = align(k);
        if (r > 0) ++W0;
      }
      if (r == 2) axis = 2, s = -1;
    } else if (cv == 1) {
      axis = 2, s = -1;
    } else if (r == 2) {
      axis = 2, s = -1;
    }
  } else if (cu + cv == 2) {
    int r = 0;
    for (int k = 0; k < f->ndom; ++k) {
      r = align(k);
      if (r > 0) ++W0;
    }
    if (r == 2) axis = 2, s = -1;
  } else if (udegen > 0) {
    axis = 2, s = -1;
  }

  double S = 0;
  int W1 = 0;
  bool negative = false;
  int first_wrap = -1, first_wrap_result = 0;
  for (int k = 0; k < f->ndom; ++k) {
    // A wrapping loop ends a period away from its start, so it is measured without a closing
    // segment.
    int close = 1;
    if (cu + cv > 0) {
      const int r = align(k);
      if (r > 0) {
        ++W1;
        close = 0;
        if (first_wrap < 0) first_wrap = k, first_wrap_result = r;
      }
    }
    double a = 0;
    if (face_domain_signed_area(f, k, close, axis, &a) == 0) {
      a *= s;
      S += a;
      if (a < 0) negative = true;
    }
  }

  if (S > 0) {
    // Only hole-like or wrapping loops were summed, so the rest of the surface is taken off. With
    // B = 12, one hole measuring 2 becomes -10, and two wrapping loops take off 2 * 12 * 0.5 = 12.
    if (closed_degenerate) {
      if (cu + cv == 2) S -= B;
      else if (W0 > 0) S -= W0 * B * 0.5;
      else if (!negative) S -= B;
    } else if (W1 == 1 && udegen + vdegen > 0 && first_wrap >= 0) {
      // A single wrapping loop bounds a cap that reaches a collapsed side. The run back along that
      // side has no curve, so its term is added here; the loop's travel, from start st to end en,
      // tells which side it is.
      int first = 0;
      for (int k = 0; k < first_wrap; ++k) first += f->nedges[k];
      const int last = first + f->nedges[first_wrap] - 1;
      double st[2] = {0, 0}, en[2] = {0, 0};
      if (last >= first && uv_curve_end(f->edgecurve[first], false, st) &&
          uv_curve_end(f->edgecurve[last], true, en)) {
        const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
        if (first_wrap_result == 1 && vdegen > 0) {
          if (en[0] > st[0] && vdegen > 1) S += 2 * s * vmax * (umin - umax);
          else if (st[0] > en[0] && vdegen != 2) S += 2 * s * vmin * (umax - umin);
        } else if (first_wrap_result == 2 && udegen > 0) {
          if (st[1] > en[1] && udegen > 1) S += 2 * s * umax * (vmax - vmin);
          else if (en[1] > st[1] && udegen != 2) S += 2 * s * umin * (vmin - vmax);
        }
      }
    }
  }
  *area = S;

  if (own) {
    free_face_curves(f);
    // A result this close to zero is doubtful, so the curves are built the other way and measured
    // again. The inner call finds them in place, so it neither builds nor repeats.
    if (S > -0.001 && S < 0.1 && make_face_curvelist(block, face) == 0) {
      double again = S;
      if (face_orientation_area(block, face, &again) == 0) *area = again;
      if (FACE* g = brep_record<FACE>(block, face, GCO_FACE)) free_face_curves(g);
    }
  } else if (!origins.empty()) {
    for (int i = 0; i < n; ++i)
      if (f->edgecurve[i]) {
        f->edgecurve[i]->origin[0] = origins[2 * static_cast<size_t>(i)];
        f->edgecurve[i]->origin[1] = origins[2 * static_cast<size_t>(i) + 1];
      }
  }
  return 0;
}
