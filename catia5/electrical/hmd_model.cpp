// The harness model's lists and their find-or-add rules.

#include "catia5/electrical/hmd_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "geometry/eval/bezier.h"
#include "math/vectors.h"

namespace {

constexpr double node_tolerance = 0.0001;
constexpr double frame_tolerance = 0.0001;

void format_id(char* id, const char* stem, std::int32_t number) {
  std::snprintf(id, HMD_ID_SIZE, "%s%d", stem, static_cast<int>(number));
}

// A copy of the text, or null for none.  False when a given text could not
// be copied.
bool copy_text(const char* text, char** copy) {
  *copy = nullptr;
  if (!text) return true;
  *copy = gco_strdup(text);
  return *copy != nullptr;
}

bool texts_equal(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

// product = a x b, 3x3 row by row.

// offset = R (T - P), R the coefficient matrix row by row, T its translation.
void linked_offset(const double* coefficients, const double* position, double* offset) {
  const double d[3] = {coefficients[9] - position[0], coefficients[10] - position[1],
                       coefficients[11] - position[2]};
  for (int i = 0; i < 3; ++i)
    offset[i] = coefficients[3 * i] * d[0] + coefficients[3 * i + 1] * d[1] + coefficients[3 * i + 2] * d[2];
}

void free_template(Hmd_component_template* t) {
  gco_free_and_null(t->name);
  gco_free_and_null(t->class_name);
  gco_free_and_null(t->cross_section);
  gco_free_and_null(t->mode);
  gco_free(t);
}

}  // namespace

void hmd_component_list_init(Hmd_component_list* components) {
  if (components) *components = Hmd_component_list{};
}

void hmd_topology_init(Hmd_topology* topology) {
  if (topology) *topology = Hmd_topology{};
}

void hmd_component_list_free(Hmd_component_list* components) {
  if (!components) return;
  for (Hmd_component* c = components->head; c;) {
    Hmd_component* next = c->next;
    gco_free_and_null(c->name);
    gco_free(c);
    c = next;
  }
  for (Hmd_component_template* t = components->templates.head; t;) {
    Hmd_component_template* next = t->next;
    free_template(t);
    t = next;
  }
  *components = Hmd_component_list{};
}

void hmd_topology_free(Hmd_topology* topology) {
  if (!topology) return;
  for (Hmd_segment* s = topology->head; s;) {
    Hmd_segment* next = s->next;
    gco_free_and_null(s->component_id);
    gco_free_and_null(s->name);
    gco_free_and_null(s->shape_points);
    gco_free_and_null(s->shape_first_axes);
    gco_free_and_null(s->shape_second_axes);
    gco_free_and_null(s->shape_third_axes);
    gco_free_and_null(s->shape_distances);
    gco_free(s);
    s = next;
  }
  for (Hmd_node* n = topology->nodes.head; n;) {
    Hmd_node* next = n->next;
    for (Hmd_mount_frame* f = n->mount_frames.head; f;) {
      Hmd_mount_frame* following = f->next;
      gco_free_and_null(f->name);
      gco_free(f);
      f = following;
    }
    gco_free_and_null(n->name);
    gco_free_and_null(n->type);
    gco_free_and_null(n->linked_geometry_id);
    gco_free(n);
    n = next;
  }
  for (Hmd_geometry* g = topology->geometries.head; g;) {
    Hmd_geometry* next = g->next;
    gco_free_and_null(g->file_name);
    gco_free_and_null(g->description);
    gco_free(g);
    g = next;
  }
  *topology = Hmd_topology{};
}

const char* hmd_add_component(Hmd_component_list* components, const char* name, const char* class_name,
                              const char* cross_section, double inner_radius, double outer_radius,
                              const char* mode, double length_density, double bending_stiffness,
                              double tensile_stiffness, double torsional_stiffness) {
  if (!components) return nullptr;
  auto* component = static_cast<Hmd_component*>(gco_calloc(1, sizeof(Hmd_component)));
  if (!component) return nullptr;
  if (!copy_text(name, &component->name)) {
    gco_free(component);
    return nullptr;
  }
  component->template_id = hmd_find_component_template(&components->templates, name, class_name, cross_section,
                                                       inner_radius, outer_radius, mode, length_density,
                                                       bending_stiffness, tensile_stiffness, torsional_stiffness);
  if (!component->template_id) {
    gco_free_and_null(component->name);
    gco_free(component);
    return nullptr;
  }
  format_id(component->id, "ID_Wire_", components->count + 1);
  if (components->tail)
    components->tail->next = component;
  else
    components->head = component;
  components->tail = component;
  ++components->count;
  return component->id;
}

const char* hmd_find_component_template(Hmd_template_list* templates, const char* name,
                                        const char* class_name, const char* cross_section,
                                        double inner_radius, double outer_radius, const char* mode,
                                        double length_density, double bending_stiffness,
                                        double tensile_stiffness, double torsional_stiffness) {
  if (!templates) return nullptr;
  for (Hmd_component_template* t = templates->head; t; t = t->next)
    if (texts_equal(t->class_name, class_name) && texts_equal(t->cross_section, cross_section) &&
        t->inner_radius == inner_radius && t->outer_radius == outer_radius)
      return t->id;
  auto* t = static_cast<Hmd_component_template*>(gco_calloc(1, sizeof(Hmd_component_template)));
  if (!t) return nullptr;
  if (!copy_text(name, &t->name) || !copy_text(class_name, &t->class_name) ||
      !copy_text(cross_section, &t->cross_section) || !copy_text(mode, &t->mode)) {
    free_template(t);
    return nullptr;
  }
  format_id(t->id, "ID_WireOcc_", templates->count + 1);
  t->length_density = length_density;
  t->bending_stiffness = bending_stiffness;
  t->tensile_stiffness = tensile_stiffness;
  t->torsional_stiffness = torsional_stiffness;
  t->inner_radius = inner_radius;
  t->outer_radius = outer_radius;
  if (templates->tail)
    templates->tail->next = t;
  else
    templates->head = t;
  templates->tail = t;
  ++templates->count;
  return t->id;
}

const char* hmd_find_geometry(Hmd_geometry_list* geometries, const char* file_name, const char* description) {
  if (!geometries) return nullptr;
  for (Hmd_geometry* g = geometries->head; g; g = g->next)
    if (texts_equal(g->file_name, file_name)) return g->id;
  auto* g = static_cast<Hmd_geometry*>(gco_calloc(1, sizeof(Hmd_geometry)));
  if (!g) return nullptr;
  if (!copy_text(file_name, &g->file_name) || !copy_text(description, &g->description)) {
    gco_free_and_null(g->file_name);
    gco_free_and_null(g->description);
    gco_free(g);
    return nullptr;
  }
  format_id(g->id, "ID_Geometry_", geometries->count + 1);
  if (geometries->tail)
    geometries->tail->next = g;
  else
    geometries->head = g;
  geometries->tail = g;
  ++geometries->count;
  return g->id;
}

const char* hmd_add_node(Hmd_node_list* nodes, const char* name, const char* type, const double placement[12],
                         const char** mount_frame_id) {
  if (mount_frame_id) *mount_frame_id = nullptr;
  if (!nodes || !placement) return nullptr;
  auto* node = static_cast<Hmd_node*>(gco_calloc(1, sizeof(Hmd_node)));
  if (!node) return nullptr;
  if (!copy_text(name, &node->name) || !copy_text(type, &node->type)) {
    gco_free_and_null(node->name);
    gco_free_and_null(node->type);
    gco_free(node);
    return nullptr;
  }
  format_id(node->id, "ID_Node_", nodes->count + 1);
  node->rotation_form = 1;
  std::memcpy(node->matrix, placement, 9 * sizeof(double));
  std::memcpy(node->position, placement + 9, 3 * sizeof(double));
  const char* frame = hmd_find_mount_frame(&node->mount_frames, node->name, placement);
  if (!frame) {
    gco_free_and_null(node->name);
    gco_free_and_null(node->type);
    gco_free(node);
    return nullptr;
  }
  if (mount_frame_id) *mount_frame_id = frame;
  if (nodes->tail)
    nodes->tail->next = node;
  else
    nodes->head = node;
  nodes->tail = node;
  ++nodes->count;
  return node->id;
}

int hmd_find_node_at(Hmd_node_list* nodes, const CATMathPoint* point) {
  if (!nodes) return 0;
  nodes->cursor = nullptr;
  const CATMathPoint p = point ? *point : CATMathPoint(0.0, 0.0, 0.0);
  for (Hmd_node* node = nodes->head; node; node = node->next)
    if (CATMathPoint(node->position).DistanceTo(p) < node_tolerance) {
      nodes->cursor = node;
      return 1;
    }
  return 0;
}

const char* hmd_find_mount_frame(Hmd_mount_frame_list* frames, const char* node_name, const double placement[12]) {
  if (!frames || !placement) return nullptr;
  double inverse[9];
  if (invert_square_matrix(placement, 3, inverse) == 0) {
    for (Hmd_mount_frame* frame = frames->head; frame; frame = frame->next) {
      double r[9];
      mat3_multiply(inverse, frame->matrix, r);
      if (hmd_near_identity(r)) {
        frames->cursor = frame;
        return frame->id;
      }
    }
  }
  auto* frame = static_cast<Hmd_mount_frame*>(gco_calloc(1, sizeof(Hmd_mount_frame)));
  if (!frame) return nullptr;
  format_id(frame->id, "ID_Mount_Frame_", frames->count + 1);
  if (node_name) {
    const std::size_t size = std::strlen(frame->id) + std::strlen(node_name) + 5;
    frame->name = static_cast<char*>(gco_malloc(size));
    if (!frame->name) {
      gco_free(frame);
      return nullptr;
    }
    std::snprintf(frame->name, size, "%s on %s", frame->id, node_name);
  }
  std::memcpy(frame->matrix, placement, 9 * sizeof(double));
  std::memcpy(frame->position, placement + 9, 3 * sizeof(double));
  frame->rotational_constraint = 4;
  frame->longitudinal_clamping = 1;
  frame->rotation_form = 1;
  if (frames->tail)
    frames->tail->next = frame;
  else
    frames->head = frame;
  frames->tail = frame;
  frames->cursor = frame;
  ++frames->count;
  return frame->id;
}

const char* hmd_link_geometry_at(Hmd_node_list* nodes, const CATMathPoint* point, const double coefficients[12],
                                 const char* geometry_id) {
  if (!nodes || !coefficients || !hmd_find_node_at(nodes, point)) return nullptr;
  Hmd_node* node = nodes->cursor;
  if (node->linked_geometry_id) return nullptr;
  if (!copy_text(geometry_id, &node->linked_geometry_id) || !node->linked_geometry_id) return nullptr;
  linked_offset(coefficients, node->position, node->linked_offset);
  return node->id;
}

void hmd_link_support(Hmd_node_list* nodes, const char* node_id, const char* name, const char* geometry_id,
                      const double coefficients[12]) {
  if (!nodes || !node_id || !coefficients) return;
  Hmd_node* node = nodes->head;
  while (node && std::strcmp(node->id, node_id) != 0) node = node->next;
  if (!node || node->linked_geometry_id) return;
  char* new_name = nullptr;
  char* linked = nullptr;
  if (!copy_text(name, &new_name) || !copy_text(geometry_id, &linked) || !linked) {
    gco_free_and_null(new_name);
    gco_free_and_null(linked);
    return;
  }
  gco_free_and_null(node->name);
  node->name = new_name;
  node->linked_geometry_id = linked;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) node->matrix[3 * i + j] = coefficients[3 * j + i];
  linked_offset(coefficients, node->position, node->linked_offset);
}

namespace {

// The matrices of quarter turns that give their quaternion without
// computation: the nonzero entries (index, value), all others 0.  Each is a
// rotation and its quaternion gives it back; the one with m2 = 1 and
// m3 = -1 has m7 = -1 (with m7 = 1 it would be a reflection, which no
// quaternion stands for).
struct Exact_rotation {
  int index[3];
  double value[3];
  double quaternion[4];
};

constexpr Exact_rotation exact_rotations[] = {
    {{0, 4, 8}, {1, 1, 1}, {0, 0, 0, 1}},
    {{2, 3, 7}, {1, 1, 1}, {0.5, 0.5, 0.5, 0.5}},
    {{2, 3, 7}, {-1, 1, -1}, {-0.5, -0.5, 0.5, 0.5}},
    {{2, 3, 7}, {1, -1, -1}, {-0.5, 0.5, -0.5, 0.5}},
    {{2, 3, 7}, {-1, -1, 1}, {0.5, -0.5, -0.5, 0.5}},
    {{1, 5, 6}, {1, -1, -1}, {0.5, 0.5, -0.5, 0.5}},
    {{1, 5, 6}, {-1, -1, 1}, {0.5, -0.5, 0.5, 0.5}},
    {{1, 5, 6}, {-1, 1, -1}, {-0.5, 0.5, 0.5, 0.5}},
    {{1, 5, 6}, {1, 1, 1}, {-0.5, -0.5, -0.5, 0.5}},
};

bool is_exact(const double* m, const Exact_rotation& r) {
  double expected[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 3; ++k) expected[r.index[k]] = r.value[k];
  for (int i = 0; i < 9; ++i)
    if (m[i] != expected[i]) return false;
  return true;
}

}  // namespace

int hmd_matrix_to_quaternion(const double matrix[9], double quaternion[4]) {
  const double* m = matrix;
  double* q = quaternion;
  for (const Exact_rotation& r : exact_rotations)
    if (is_exact(m, r)) {
      std::memcpy(q, r.quaternion, sizeof r.quaternion);
      return 0;
    }
  const double t = m[0] + m[4] + m[8] + 1.0;
  if (t > 1e-7) {
    const double s = 2.0 * std::sqrt(t);
    q[0] = (m[7] - m[5]) / s;
    q[1] = (m[2] - m[6]) / s;
    q[2] = (m[3] - m[1]) / s;
    q[3] = s / 4.0;
  } else if (m[0] > m[4] && m[0] > m[8]) {
    const double s = 2.0 * std::sqrt(1.0 + m[0] - m[4] - m[8]);
    q[0] = s / 4.0;
    q[1] = (m[3] + m[1]) / s;
    q[2] = (m[6] + m[2]) / s;
    q[3] = (m[7] - m[5]) / s;
  } else if (m[4] > m[8]) {
    const double s = 2.0 * std::sqrt(1.0 + m[4] - m[0] - m[8]);
    q[0] = (m[3] + m[1]) / s;
    q[1] = s / 4.0;
    q[2] = (m[7] + m[5]) / s;
    q[3] = (m[2] - m[6]) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m[8] - m[0] - m[4]);
    q[0] = (m[6] + m[2]) / s;
    q[1] = (m[7] + m[5]) / s;
    q[2] = s / 4.0;
    q[3] = (m[3] - m[1]) / s;
  }
  return 0;
}

bool hmd_near_identity(const double r[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(r[3 * i + j] - (i == j ? 1.0 : 0.0)) >= frame_tolerance) return false;
  return true;
}
