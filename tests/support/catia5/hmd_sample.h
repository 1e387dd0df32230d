#pragma once
// Test helpers of the harness model: a segment appended the way the bundle
// segment reader appends one, and a fixed harness written as a harness
// definition file.

#include "catia5/electrical/hmd_model.h"

// The wire constants of a bundle segment.
constexpr const char* hmd_wire_class = "simple";
constexpr const char* hmd_wire_section = "circular";
constexpr const char* hmd_wire_mode = "effective";
constexpr double hmd_wire_length_density = 0.05;
constexpr double hmd_wire_bending = 0.00017244;
constexpr double hmd_wire_tensile = 14350.0;
constexpr double hmd_wire_torsional = 1.49e-6;
constexpr const char* hmd_node_type = "constrained";

// A placement of the matrix (row by row) and position.
void hmd_placement(const double matrix[9], double x, double y, double z, double placement[12]);
// The identity at a position.
void hmd_identity_at(double x, double y, double z, double placement[12]);

// A new segment with the next id, copies of name and component id, two
// unset attachments and room for `shape_room` shape frames; appended to the
// topology.  Null when it could not be allocated.
Hmd_segment* hmd_test_segment(Hmd_topology* topology, const char* name, const char* component_id,
                              double length, int shape_room);
// Sets attachment `index` (0 or 1): the node at the placement (found, or
// added with the segment's name), its mount frame, end code index + 1 and
// distance 0.
void hmd_test_attach(Hmd_topology* topology, Hmd_segment* segment, int index, const double placement[12]);
// Appends a whole shape frame (point, three axes as rows, distance).
void hmd_test_shape_frame(Hmd_segment* segment, const double point[3], const double axes[9], double distance);

// The fixed harness: two wires of one template ("W1 & <main>", "W2"), two
// segments meeting at a node that gains a second, turned mount frame, a
// support linked to the first node, a connector linked to the last, and
// shape frames on the first segment.
void hmd_build_sample(Hmd_component_list* components, Hmd_topology* topology);
// The fixed harness written to the file the way the network entry writes
// one (harness name "HARNESS-01", geometry file text "harness_model.jt").
// 0, or -1 when the file could not be written.
int hmd_write_sample(const char* path, const char* header_path);
