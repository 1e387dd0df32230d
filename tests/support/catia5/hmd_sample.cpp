#include "tests/support/catia5/hmd_sample.h"

#include <cstring>

#include "catia5/electrical/hmd_writer.h"
#include "gco/model/gco_alloc.h"

void hmd_placement(const double matrix[9], double x, double y, double z, double placement[12]) {
  std::memcpy(placement, matrix, 9 * sizeof(double));
  placement[9] = x;
  placement[10] = y;
  placement[11] = z;
}

void hmd_identity_at(double x, double y, double z, double placement[12]) {
  static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  hmd_placement(identity, x, y, z, placement);
}

Hmd_segment* hmd_test_segment(Hmd_topology* topology, const char* name, const char* component_id,
                              double length, int shape_room) {
  auto* s = static_cast<Hmd_segment*>(gco_calloc(1, sizeof(Hmd_segment)));
  if (!s) return nullptr;
  std::snprintf(s->id, HMD_ID_SIZE, "ID_Wire_%d", static_cast<int>(topology->segment_count + 1));
  s->name = gco_strdup(name);
  s->component_id = gco_strdup(component_id);
  s->attachment_count = HMD_ATTACHMENTS;
  if (shape_room > 0) {
    const auto n = static_cast<std::size_t>(shape_room);
    s->shape_points = static_cast<double*>(gco_calloc(3 * n, sizeof(double)));
    s->shape_first_axes = static_cast<double*>(gco_calloc(3 * n, sizeof(double)));
    s->shape_second_axes = static_cast<double*>(gco_calloc(3 * n, sizeof(double)));
    s->shape_third_axes = static_cast<double*>(gco_calloc(3 * n, sizeof(double)));
    s->shape_distances = static_cast<double*>(gco_calloc(n, sizeof(double)));
  }
  s->length = length;
  if (topology->tail)
    topology->tail->next = s;
  else
    topology->head = s;
  topology->tail = s;
  ++topology->segment_count;
  return s;
}

void hmd_test_attach(Hmd_topology* topology, Hmd_segment* segment, int index, const double placement[12]) {
  const char* node_id = nullptr;
  const char* frame_id = nullptr;
  const CATMathPoint end(placement + 9);
  if (hmd_find_node_at(&topology->nodes, &end)) {
    Hmd_node* node = topology->nodes.cursor;
    node_id = node->id;
    frame_id = hmd_find_mount_frame(&node->mount_frames, node->name, placement);
  } else {
    node_id = hmd_add_node(&topology->nodes, segment->name, hmd_node_type, placement, &frame_id);
  }
  segment->attachment_node_ids[index] = node_id;
  segment->attachment_mount_frame_ids[index] = frame_id;
  segment->attachment_end_codes[index] = index + 1;
  segment->attachment_distances[index] = 0.0;
}

void hmd_test_shape_frame(Hmd_segment* segment, const double point[3], const double axes[9], double distance) {
  const int i = segment->shape_frame_count;
  std::memcpy(segment->shape_points + 3 * i, point, 3 * sizeof(double));
  std::memcpy(segment->shape_first_axes + 3 * i, axes, 3 * sizeof(double));
  std::memcpy(segment->shape_second_axes + 3 * i, axes + 3, 3 * sizeof(double));
  std::memcpy(segment->shape_third_axes + 3 * i, axes + 6, 3 * sizeof(double));
  segment->shape_distances[i] = distance;
  ++segment->shape_frame_count;
}

void hmd_build_sample(Hmd_component_list* components, Hmd_topology* topology) {
  hmd_component_list_init(components);
  hmd_topology_init(topology);
  // Diameter 3 (the default) gives an outer radius of 1.5 mm.
  const char* w1 = hmd_add_component(components, "W1 & <main>", hmd_wire_class, hmd_wire_section, 0.0, 1.5,
                                     hmd_wire_mode, hmd_wire_length_density, hmd_wire_bending, hmd_wire_tensile,
                                     hmd_wire_torsional);
  const char* w2 = hmd_add_component(components, "W2", hmd_wire_class, hmd_wire_section, 0.0, 1.5, hmd_wire_mode,
                                     hmd_wire_length_density, hmd_wire_bending, hmd_wire_tensile,
                                     hmd_wire_torsional);

  double placement[12];
  Hmd_segment* first = hmd_test_segment(topology, "MB1 : W1 & <main>", w1, 100.0, 3);
  hmd_identity_at(0, 0, 0, placement);
  hmd_test_attach(topology, first, 0, placement);
  hmd_identity_at(100, 0, 0, placement);
  hmd_test_attach(topology, first, 1, placement);
  // Along x: third axis the tangent, first (0, 0, 1), second (0, -1, 0).
  const double along_x[9] = {0, 0, 1, 0, -1, 0, 1, 0, 0};
  const double start[3] = {0, 0, 0}, middle[3] = {50, 0, 0}, end[3] = {100, 0, 0};
  hmd_test_shape_frame(first, start, along_x, 0.0);
  hmd_test_shape_frame(first, middle, along_x, 50.0);
  hmd_test_shape_frame(first, end, along_x, 100.0);

  Hmd_segment* second = hmd_test_segment(topology, "MB1 : W2", w2, -1.0, 0);
  // Leaves the shared node along y: a quarter turn about z.
  const double quarter_z[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  hmd_placement(quarter_z, 100, 0, 0, placement);
  hmd_test_attach(topology, second, 0, placement);
  hmd_placement(quarter_z, 100, 50, 0, placement);
  hmd_test_attach(topology, second, 1, placement);

  // A clip supports the first segment near its start.
  const char* clip = hmd_find_geometry(&topology->geometries, "CLIP-7.jt", "Clip & holder");
  const double clip_at[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 5, 0};
  hmd_link_support(&topology->nodes, first->attachment_node_ids[0], "Clip.1", clip, clip_at);
  // A connector at the end of the second segment.
  const char* connector = hmd_find_geometry(&topology->geometries, "CONN-3.jt", " ");
  const double connector_at[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 102, 50, 0};
  const CATMathPoint connector_point(100, 50, 0);
  hmd_link_geometry_at(&topology->nodes, &connector_point, connector_at, connector);
}

int hmd_write_sample(const char* path, const char* header_path) {
  Hmd_component_list components;
  Hmd_topology topology;
  Hmd_writer writer{};
  const int opened = hmd_open_files(&writer, path, header_path);
  hmd_write_header(&writer, "HARNESS-01");
  hmd_build_sample(&components, &topology);
  hmd_write_resources(&components, &writer, "harness_model.jt", &topology);
  hmd_write_topology(&topology, &writer);
  hmd_indent(&writer, -1);
  hmd_close_element(&writer, "Harness");
  const int closed = hmd_close_files(&writer);
  hmd_topology_free(&topology);
  hmd_component_list_free(&components);
  return opened == 0 && closed == 0 ? 0 : -1;
}
