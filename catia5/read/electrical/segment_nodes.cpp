// The end nodes of a bundle segment (segment_nodes.h).
#include "catia5/read/electrical/segment_nodes.h"

#include "catia5/read/electrical/segment_shapes.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

const char* hmd_add_segment_node(Hmd_node_list* nodes, std::FILE*, const std::string&, const char* node_type,
                                 int, const CATBaseUnknown_var& point_object, const Elec_curve_access* curve,
                                 const char** mount_frame_id) {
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
  Hmd_node* found = hmd_find_node_at(nodes, &p) ? nodes->cursor : nullptr;
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, at[0], at[1], at[2]};
  if (curve) {
    const int index = curve->index_of(point_object);
    if (index >= 1)
      if (const CATBaseUnknown_var element = curve->direction_element(index); element) {
        elec_plane_axes(element, index, placement, placement + 9);
        for (int k = 0; k < 3; ++k) placement[9 + k] = at[k];
      }
  }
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
