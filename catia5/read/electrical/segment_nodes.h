#pragma once
// The end nodes of a bundle segment: a node of the harness model at each
// end point of the segment's electrical curve, found again when another
// segment ends there, with a mount frame oriented by the direction plane
// the curve has at that point.
#include <cstdio>
#include <string>

#include "catia5/electrical/hmd_model.h"
#include "platform/caa/core/caa_base.h"

// The electrical curve of a bundle segment as the node and shape frame
// steps ask of it: its points in order, the index of a point object, and
// the element of the curve's direction at an index.
class Elec_curve_access {
 public:
  virtual ~Elec_curve_access() = default;
  virtual int point_count() const = 0;
  // The point object of index 1..point_count, or null.
  virtual CATBaseUnknown_var point(int index) const = 0;
  // The index (from 1) of the point object among the curve's, or 0.
  virtual int index_of(const CATBaseUnknown_var& point) const = 0;
  // The element (a plane) of the curve's direction at the index, or null.
  virtual CATBaseUnknown_var direction_element(int index) const = 0;
};

// The node of an end (end code 1 or 2) whose point object is `point`: the
// node already at that point (its mount frame found or added for the
// placement), else a new node named after the point (its display name,
// then its alias).  The node's id (the model's, not copied) with the mount
// frame's id in *mount_frame_id, or null when the point object is no
// feature or has no coordinates.
const char* hmd_add_segment_node(Hmd_node_list* nodes, std::FILE* log, const std::string& name,
                                 const char* node_type, int end_code, const CATBaseUnknown_var& point,
                                 const Elec_curve_access* curve, const char** mount_frame_id);

struct GCO_block_struct;
// The shape frames of a segment from the PCURVE entities the block holds
// from index `first` on (its electrical curve's edges, in order): for every
// point of the curve with coordinates a frame at the point, its third axis
// the curve's unit tangent where the point projects onto an edge (within
// 0.01), the first and second axes square to it, its distance along the
// edges up to there; a point that projects onto no edge gives a frame with
// the point only (zero axes and distance).  The number of frames, or -1
// when there is no memory for them.
int hmd_add_shape_frames(Hmd_segment* segment, GCO_block_struct* block, int first, const Elec_curve_access& curve);
