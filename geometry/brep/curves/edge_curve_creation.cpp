// Edge curves on faces by the type of the edge curve.
#include "geometry/brep/curves/edge_curve_creation.h"

#include <algorithm>
#include <cmath>

#include "gco/model/block_references.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/direct_edge_curves.h"
#include "geometry/brep/curves/edge_curve_fitting.h"
#include "geometry/brep/curves/point_run_normals.h"
#include "geometry/brep/curves/uv_curve_fit.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// The 0 this gives for an empty slot or an id outside the block matches no case in the switches
// below, so such an id ends in unsupported() as type 0 and no record is read.
int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.design = true, .needs_entity = true});
}

int unsupported(int type) {
  log_error("Error in creation of edge curve ");
  log_error("- unsupported curve type %d\n", type);
  return -1;
}

// Squared distance over x, y and z. It is also called with poles, whose fourth value, the weight,
// stays out of it.
double distance2(const double* a, const double* b) {
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

}  // namespace

int create_edge_curve(GCO_block_struct* block, int surface, int curve, int direction, double ends[6],
                      PCURVE** out) {
  switch (const int type = slot_type(block, curve)) {
    case GCO_CONIC:
      return fit_edge_curve_default(block, surface, curve, direction, ends, out);
    case GCO_STRING:
      // A failed fit_edge_curve has written neither ends nor *out, since it fills both only for
      // the fit it accepts, so the next driver starts from clean outputs.
      if (fit_edge_curve(block, surface, curve, direction, ends, out) == 0) return 0;
      return fit_edge_curve_default(block, surface, curve, direction, ends, out);
    case GCO_PCURVE: {
      if (fit_edge_pcurve_default(block, surface, curve, direction, ends, out) == 0) return 0;
      const int result = fit_edge_polyline_pcurve(block, surface, curve, direction, ends, out);
      if (result == 0) log_info("  - Alternate method OK, ignore last error(s)\n");
      return result;
    }
    default:
      return unsupported(type);
  }
}

int create_edge_curve_simple(GCO_block_struct* block, int surface, int curve, int direction, double tol,
                             double ends[6], PCURVE** out) {
  switch (const int type = slot_type(block, curve)) {
    case GCO_CONIC:
      return fit_edge_curve_general(block, surface, curve, direction, tol, ends, out);
    case GCO_STRING:
      if (fit_edge_curve(block, surface, curve, direction, ends, out) == 0) return 0;
      return fit_edge_curve_general(block, surface, curve, direction, tol, ends, out);
    case GCO_PCURVE:
      return fit_edge_pcurve_general(block, surface, curve, direction, tol, ends, out);
    default:
      return unsupported(type);
  }
}

int create_edge_curve_tol(GCO_block_struct* block, int surface, int curve, int direction, double point_tol,
                          double fit_tol, double ends[6], PCURVE** out) {
  // A -1 from the pole form can mean "does not apply" as well as "failed". Both go on to the plain
  // fit, which sees the unmoved curve because the slot has been given its own record back by then.
  if (slot_type(block, curve) == GCO_PCURVE &&
      create_edge_curve_at_poles(block, surface, curve, direction, point_tol, fit_tol, ends, out) == 0)
    return 0;
  return create_edge_curve_simple(block, surface, curve, direction, fit_tol, ends, out);
}

int create_edge_curve_at_poles(GCO_block_struct* block, int surface, int curve, int direction, double snap,
                               double tol, double ends[6], PCURVE** out) {
  if (slot_type(block, curve) != GCO_PCURVE || !ends || !out) return -1;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
  if (udegen == 0 && vdegen == 0) return -1;

  // 2. The part of the curve from a collapsed corner, or all of it.
  int found = 0;
  double range[2] = {0, 1};
  // The range is reset after a miss or a failure because the call may already have written into
  // it; 0 and 1 are then fractions of the whole curve.
  if (edge_curve_pole_range(block, surface, curve, udegen, vdegen, tol, &found, range) != 0) found = 0;
  if (!found) range[0] = 0, range[1] = 1;
  // 3. Its ends beside the corners.
  double curve_ends[6], corners[6];
  // Two opposite corners are enough: the sides at umin and vmin both contain the first, the sides
  // at umax and vmax both contain the second, and a collapsed side is one point wherever it is
  // evaluated.
  const double corner_uv[4] = {box[0], box[1], box[2], box[3]};
  // The flag after the parameters follows their kind: 0 for a found range, which is in the curve's
  // own parameters, 1 for the fractions 0 and 1.
  if (eval_gco_curve(block, curve, 2, range, found ? 0 : 1, curve_ends) != 0 ||
      eval_gco_surface(block, surface, 2, corner_uv, corners) != 0)
    return -1;
  bool close[2][2];  // [corner][end]
  double gap[2][2];
  bool any = false;
  for (int c = 0; c < 2; ++c)
    for (int e = 0; e < 2; ++e) {
      const double d2 = distance2(corners + 3 * c, curve_ends + 3 * e);
      close[c][e] = d2 < snap * snap;
      gap[c][e] = std::sqrt(d2);
      any = any || close[c][e];
    }
  if (!any) return -1;

  // 4. A copy in the edge curve's slot for the time of the fit.
  HEntity_definition& slot = block->gco_data[curve];
  void* const own = slot.entity;
  PCURVE* source = static_cast<PCURVE*>(own);
  PCURVE* copy = copy_pcurve(&source);
  if (!copy) return -1;
  // Each exit from here on must go through give_back: it puts the own record back before it frees
  // the copy, so the slot is not left pointing at freed memory.
  auto give_back = [&](int result) {
    slot.entity = own;
    if (copy) free_pcurve(&copy);
    return result;
  };
  // The trim takes the address of the copy and may put another record there. The slot is therefore
  // set only after the trim, and the copy is tested for null again.
  if (found) {
    copy->trim_flag = 1;
    copy->extents[0] = range[0];
    copy->extents[1] = range[1];
    if (trim_pcurve(&copy) != 0) return give_back(-1);
  }
  double length = 0;
  if (!copy || copy->npoints < 2 || pcurve_length(copy, &length) != 0) return give_back(-1);
  slot.entity = copy;
  // 5. Ends onto the corners.
  const int last = copy->npoints - 1;
  // Both end steps are measured before an end moves, so moving one end cannot change the limit for
  // the other. With a length of 10 and a first step of 1 the start moves only for a gap below 0.2;
  // staying under a fifth of the step keeps the end pole from passing its neighbour.
  const double first_step = std::sqrt(distance2(copy->poles[0], copy->poles[1]));
  const double last_step = std::sqrt(distance2(copy->poles[last], copy->poles[last - 1]));
  for (int c = 0; c < 2; ++c) {
    if (close[c][0] && gap[c][0] < 0.1 * length && gap[c][0] < 0.2 * first_step)
      set_pcurve_end_point(copy, corners + 3 * c, 0);
    if (close[c][1] && gap[c][1] < 0.1 * length && gap[c][1] < 0.2 * last_step)
      set_pcurve_end_point(copy, corners + 3 * c, 1);
  }
  // 6. The fit.
  return give_back(fit_edge_curve_general(block, surface, curve, direction, tol, ends, out));
}

// The array pointers are nulled as they are freed, so a second call with the same addresses does
// nothing.
void free_string_fit_buffers(double** a, double** b, double** c, double** d) {
  for (double** array : {a, b, c, d})
    if (array && *array) {
      gco_free(*array);
      *array = nullptr;
    }
}

int fit_edge_curve(GCO_block_struct* block, int surface, int curve, int direction, double ends[6],
                   PCURVE** out) {
  const auto* string = static_cast<const STRING*>(typed_record(block->gco_data, block->num_ents, curve, GCO_STRING));
  if (!string || !ends || !out) return -1;
  // 1. Closure, collapsed sides and the box.
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  const int surface_type = slot_type(block, surface);
  if (surface_type == GCO_PSURFACE) {
    check_psurface_closed(static_cast<PSURFACE*>(block->gco_data[surface].entity), &uclosed, &vclosed, box);
  } else if (surface_type != GCO_PLANE) {
    // A failed closure test counts as open in both directions here, and the fit goes on without
    // joining across seams.
    if (check_surface_closed(block, surface, &uclosed, &vclosed, box) != 0) uclosed = vclosed = 0;
  }
  int udegen = 0, vdegen = 0;
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
  // 2. The snapping distances.
  const double pu = box[2] - box[0], pv = box[3] - box[1];
  // On a cylinder or cone the u distance is a fixed 1e-5; elsewhere it scales with the box, so a u
  // range of 200 gives 0.002.
  const double snap_u = surface_type == GCO_CYLINDER || surface_type == GCO_CONE ? 1e-5 : 1e-5 * pu;
  const double snap_v = 1e-5 * pv;

  // The sample count of the tenth attempt, 10 * 5 * 9 + 1 = 451. The buffers are allocated once
  // for all attempts, so more attempts or denser ones need a larger value here.
  constexpr int kMost = 451;
  double* params = static_cast<double*>(gco_malloc(sizeof(double) * kMost));
  double* points = static_cast<double*>(gco_malloc(sizeof(double) * 3 * kMost));
  double* data = static_cast<double*>(gco_malloc(sizeof(double) * 9 * kMost));
  double* uv = static_cast<double*>(gco_malloc(sizeof(double) * 2 * kMost));
  auto done = [&](int result) {
    free_string_fit_buffers(&params, &points, &data, &uv);
    return result;
  };
  if (!params || !points || !data || !uv) return done(-1);

  // 3. Up to ten attempts with more samples each time.
  for (int attempt = 1; attempt <= 10; ++attempt) {
    // N - 1 is a multiple of G in each attempt, so the samples divide into whole groups: 20 steps
    // make one group of 20, 50 steps five groups of 10, 450 steps forty-five.
    const int N = attempt == 1 ? 21 : 10 * 5 * (attempt - 1) + 1;
    const int G = attempt == 1 ? 20 : 10;
    for (int j = 0; j < N; ++j) params[j] = static_cast<double>(j) / (N - 1);
    eval_string_at_params(string, N, params, 1, points);
    const double d = std::sqrt(distance2(points, points + 3 * (N - 1)));
    int count = N;
    if (d <= 1e-6) {
      std::copy(points + 3 * (N - 1), points + 3 * N, points + 3);
      count = 2;
    }
    // For ends close together the projection tolerance shrinks to a hundredth of their distance:
    // 0.0005 apart gives 5e-6. At 0.001 the two rules meet at 1e-5.
    const double projection = d > 1e-6 && d < 0.001 ? 0.01 * d : 1e-5;
    if (eval_normals_along_points(points, count, block, surface, projection, data, uv) != 0) return done(-1);
    // The unwrapping has to come before the ends are settled and the sides snapped, because it can
    // still move a sample by a whole period.
    if (uclosed == 1 || vclosed == 1) unwrap_periodic_uv(uv, count, uclosed, vclosed, box);
    if (udegen != 0 || vdegen != 0)
      extrapolate_uv_run_ends(count, std::max(snap_u, snap_v), uv, udegen, vdegen, box);
    else
      settle_run_ends_at_collapsed_points(uv, data, count);
    // Samples close to a side get the side's exact value. In a u box from 0 to 200 a sample at
    // 199.9985 becomes 200, while one at 200.01 stays where it is.
    for (int i = 0; i < count; ++i) {
      double& u = uv[2 * i];
      double& v = uv[2 * i + 1];
      if (std::fabs(u - box[0]) <= snap_u) u = box[0];
      else if (std::fabs(u - box[2]) <= snap_u) u = box[2];
      if (std::fabs(v - box[1]) <= snap_v) v = box[1];
      else if (std::fabs(v - box[3]) <= snap_v) v = box[3];
    }
    PCURVE* fitted = nullptr;
    if (fit_uv_run_pcurve(uv, count, G, &fitted) != 0) return done(-1);
    // The fit must save poles to be accepted: the first attempt needs fewer than 10 from 21
    // samples, the second fewer than 25 from 51. Otherwise it is freed and denser sampling is
    // tried.
    if (fitted->npoints < count / 2) {
      // The end points come from the string itself, not from the fitted curve on the surface, and
      // are swapped together with the reversal so that they keep matching it.
      std::copy(points, points + 3, ends);
      std::copy(points + 3 * (count - 1), points + 3 * count, ends + 3);
      if (direction <= 0) {
        reverse_pcurve(&fitted);
        for (int k = 0; k < 3; ++k) std::swap(ends[k], ends[3 + k]);
      }
      *out = fitted;
      return done(0);
    }
    free_pcurve(&fitted);
  }
  return done(-1);
}
