// The end nodes of a bundle segment (segment_nodes.h).
#include "catia5/read/electrical/segment_nodes.h"

#include <cmath>
#include <vector>

#include "catia5/read/electrical/segment_shapes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/nurbs_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

// Turns the points of a bundle segment into harness data. One function makes or reuses the node at
// an end point; the other places a frame at each curve point, with its axes and its distance along
// the segment. Both take coordinates from `elec_point_coordinates` and use the 1-based indices of
// `Elec_curve_access`. The frames are measured on PCURVE entities, so the segment's curves must be
// in the block, in running order, before `hmd_add_shape_frames` is called.
const char* hmd_add_segment_node(Hmd_node_list* nodes, std::FILE*, const std::string&, const char* node_type,
                                 int, const CATBaseUnknown_var& point_object, const Elec_curve_access* curve,
                                 const char** mount_frame_id) {
  // Cleared first, so the early returns leave null and not a stale id.
  if (mount_frame_id) *mount_frame_id = nullptr;
  if (!nodes) return nullptr;
  CATISpecObject_var spec{point_object};
  if (!spec) return nullptr;
  // The node takes the point's name rather than the segment's.
  std::string name = spec->GetDisplayName().utf8();
  if (CATVar<CATIAlias> alias{point_object}; alias) name = alias->GetAlias().utf8();
  double at[3] = {0, 0, 0};
  if (!elec_point_coordinates(point_object, at)) return nullptr;
  const CATMathPoint p(at[0], at[1], at[2]);
  // The search reports its match through the list's cursor, which is read at once.
  Hmd_node* found = hmd_find_node_at(nodes, &p) ? nodes->cursor : nullptr;
  // Nine axis values come first, then the position: a point at (10, 0, 5) gives 1, 0, 0, 0, 1, 0,
  // 0, 0, 1, 10, 0, 5. These identity axes stay when the curve or its direction element is
  // missing.
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, at[0], at[1], at[2]};
  if (curve) {
    const int index = curve->index_of(point_object);
    if (index >= 1)
      if (const CATBaseUnknown_var element = curve->direction_element(index); element) {
        // The call is also handed the position part of the placement, so the point's own
        // coordinates are written back afterwards.
        elec_plane_axes(element, index, placement, placement + 9);
        for (int k = 0; k < 3; ++k) placement[9 + k] = at[k];
      }
  }
  // An existing node keeps its name, type and placement; the new name and placement serve only to
  // look up one of its mount frames.
  if (found) {
    const char* frame = hmd_find_mount_frame(&found->mount_frames, name.c_str(), placement);
    if (mount_frame_id) *mount_frame_id = frame;
    log_info("Elec: Reused Node %s \n", found->id);
    return found->id;
  }
  const char* id = hmd_add_node(nodes, name.c_str(), node_type, placement, mount_frame_id);
  if (id)
    log_info("Elec: Added Node %s %s %g, %g, %g, %g, %g, %g, %g, %g, %g, %g, %g, %g\n", id, name.c_str(), at[0], at[1],
             at[2], placement[0], placement[1], placement[2], placement[3], placement[4], placement[5], placement[6],
             placement[7], placement[8]);
  return id;
}

namespace {

void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

void unit(double v[3]) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector is left as it is, which avoids a division by zero.
  if (n > 0)
    for (int k = 0; k < 3; ++k) v[k] /= n;
}

}  // namespace

// Returns the number of frames, 0 when there is nothing to do, or -1 when memory runs out.
int hmd_add_shape_frames(Hmd_segment* s, GCO_block_struct* block, int first, const Elec_curve_access& curve) {
  if (!s || !block) return 0;
  std::vector<PCURVE*> edges;
  std::vector<double> lengths;
  // Starting at `first` leaves out curves that were in the block before this segment's; a negative
  // value means the whole block.
  for (int i = first < 0 ? 0 : first; i < block->num_ents; ++i) {
    const HEntity_definition& slot = block->gco_data[i];
    if (!slot.header || slot.header->entity_type != GCO_PCURVE || !slot.entity) continue;
    auto* c = static_cast<PCURVE*>(slot.entity);
    double length = 0;
    // An edge that cannot be measured stays in the list with length 0, so `edges` and `lengths`
    // keep matching indices.
    if (pcurve_length(c, &length) != 0) length = 0;
    edges.push_back(c);
    lengths.push_back(length);
  }
  const int n = curve.point_count();
  if (n <= 0) return 0;
  const auto frames = static_cast<std::size_t>(n);
  // The arrays are sized for all n points, but only the first `shape_frame_count` entries are in
  // use.
  s->shape_points = static_cast<double*>(gco_calloc(3 * frames, sizeof(double)));
  s->shape_first_axes = static_cast<double*>(gco_calloc(3 * frames, sizeof(double)));
  s->shape_second_axes = static_cast<double*>(gco_calloc(3 * frames, sizeof(double)));
  s->shape_third_axes = static_cast<double*>(gco_calloc(3 * frames, sizeof(double)));
  s->shape_distances = static_cast<double*>(gco_calloc(frames, sizeof(double)));
  s->shape_frame_count = 0;
  // All five arrays or none: a partial set is freed and nulled before returning.
  if (!s->shape_points || !s->shape_first_axes || !s->shape_second_axes || !s->shape_third_axes ||
      !s->shape_distances) {
    gco_free_and_null(s->shape_points);
    gco_free_and_null(s->shape_first_axes);
    gco_free_and_null(s->shape_second_axes);
    gco_free_and_null(s->shape_third_axes);
    gco_free_and_null(s->shape_distances);
    return -1;
  }
  for (int i = 1; i <= n; ++i) {
    const CATBaseUnknown_var object = curve.point(i);
    if (!CATISpecObject_var(object)) continue;
    double at[3];
    if (!elec_point_coordinates(object, at)) continue;
    // The slot is the count of frames so far, not i - 1, so skipped points leave no gaps.
    const int f = s->shape_frame_count;
    double* point = s->shape_points + 3 * f;
    for (int k = 0; k < 3; ++k) point[k] = at[k];
    // Sums the lengths of the edges passed over. With edges of 100 and 50 and a point 20 into the
    // second, the distance is 100 + 20 = 120.
    double run = 0;
    for (std::size_t e = 0; e < edges.size(); ++e) {
      PCURVE* c = edges[e];
      double foot[3], t = 0, distance = 0;
      const double low = c->extents[0], high = c->extents[1];
      // The point is on the edge only when it projects within 0.01 of it and inside its extents.
      // Writing the test as !(distance < 0.01) also rejects a NaN.
      if (project_point_to_pcurve(c, at, foot, &t, &distance) != 0 || !(distance < 0.01) || t < low - 0.0001 ||
          t > high + 0.0001) {
        run += lengths[e];
        continue;
      }
      // The length of the edge up to the point: the length of a copy cut
      // there (an end of the edge needs no cut).
      double part = 0;
      if (std::fabs(t - low) <= 0.0001) {
        part = 0;
      } else if (std::fabs(t - high) <= 0.0001) {
        part = lengths[e];
      } else if (PCURVE* copy = copy_pcurve(&c)) {
        // Only the copy's upper extent is moved to t, so its length runs from the edge's start to
        // the point and the block's curve stays unchanged.
        copy->trim_flag = 1;
        copy->extents[1] = t;
        if (trim_pcurve(&copy) != 0 || pcurve_length(copy, &part) != 0) part = 0;
        if (copy) free_pcurve(&copy);
      }
      double out[6];
      if (eval_pcurve_derivs_at_params(c, 1, &t, 0, out) != 0) break;
      // Values 3 to 5 are the first derivative, so the third axis is the curve's tangent.
      double third[3] = {out[3], out[4], out[5]};
      unit(third);
      const double x_axis[3] = {1, 0, 0}, y_axis[3] = {0, 1, 0};
      const double* reference = std::fabs(third[0] - 1) <= 1e-5 ? y_axis : x_axis;
      double first_axis[3], across[3], second_axis[3];
      cross(third, reference, first_axis);
      unit(first_axis);
      // Same direction as the first axis before scaling. For a tangent (0, 0, 1) and reference x,
      // the first axis is (0, 1, 0) and the second (-1, 0, 0), a right-handed set with the
      // tangent.
      cross(third, reference, across);
      cross(third, across, second_axis);
      unit(second_axis);
      for (int k = 0; k < 3; ++k) {
        s->shape_first_axes[3 * f + k] = first_axis[k];
        s->shape_second_axes[3 * f + k] = second_axis[k];
        s->shape_third_axes[3 * f + k] = third[k];
      }
      s->shape_distances[f] = run + part;
      break;
    }
    // A point that lies on none of the edges still counts as a frame: its position is set, while
    // its axes and distance keep the values they were allocated with.
    ++s->shape_frame_count;
  }
  return s->shape_frame_count;
}
