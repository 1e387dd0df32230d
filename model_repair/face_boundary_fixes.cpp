// Fix-ups of the faces of the CATIA V5 legs.
#include "model_repair/face_boundary_fixes.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/brep/topology/face_loops.h"
#include "geometry/brep/analysis/solid_validation.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_boxes.h"
#include "math/vectors.h"
#include "platform/os/os_env.h"
#include "psbody/repairs/face_repairs.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// One end of a (u, v) curve: the point, the direction the curve leaves or
// arrives in, and whether the curve is a constant-u or constant-v line.
struct Curve_end {
  PCURVE* curve = nullptr;
  int pole = 0;  // the end's pole
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  bool line[2] = {false, false};  // [0] constant u, [1] constant v
};

void curve_kind(const PCURVE* c, const double tol[2], bool line[2]) {
  const double* a = c->poles[0];
  const double* b = c->poles[c->npoints - 1];
  const double d[2] = {std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1])};
  line[0] = d[0] < tol[0] && d[1] > 100 * tol[1];
  line[1] = d[1] < tol[1] && d[0] > 100 * tol[0];
}

Curve_end curve_end(PCURVE* c, bool last, const double tol[2]) {
  Curve_end e;
  e.curve = c;
  e.pole = last ? c->npoints - 1 : 0;
  const int next = c->npoints < 2 ? e.pole : last ? e.pole - 1 : 1;
  for (int k = 0; k < 2; ++k) {
    e.point[k] = c->poles[e.pole][k] + c->origin[k];
    e.direction[k] = last ? c->poles[e.pole][k] - c->poles[next][k] : c->poles[next][k] - c->poles[e.pole][k];
  }
  curve_kind(c, tol, e.line);
  return e;
}

bool usable(const PCURVE* c) { return c != nullptr && c->poles != nullptr && c->npoints >= 1; }

// The common value in direction k of the previous curve's end and the
// current curve's start.
double common_value(const Curve_end& previous, const Curve_end& current, int k, const double lo_hi[2],
                    double tol) {
  if (previous.line[k] && !current.line[k]) return previous.point[k];
  if (current.line[k] && !previous.line[k]) return current.point[k];
  double t1 = 0, t2 = 0, crossing[3] = {0, 0, 0};
  double value = (previous.point[k] + current.point[k]) / 2;
  if (intersect_lines_2d(current.point, current.direction, previous.point, previous.direction, &t1, &t2, crossing) ==
          1 &&
      std::fabs(t1) < 0.2)
    value = crossing[k];
  const double near = tol * 0.01;
  for (double x : {value, current.point[k], previous.point[k]})
    if (std::fabs(x - lo_hi[0]) < near) return lo_hi[0];
  for (double x : {value, current.point[k], previous.point[k]})
    if (std::fabs(x - lo_hi[1]) < near) return lo_hi[1];
  return value;
}

}  // namespace

int snap_face_curve_ends(GCO_block_struct* block, int face_id) {
  FACE* face = block ? brep_record<FACE>(block, face_id, GCO_FACE) : nullptr;
  if (face == nullptr || face->edgecurve == nullptr || face->nedges == nullptr) return 0;
  double box[4] = {0, 0, 1, 1};
  get_surface_extents(block, face->surfid, &box[0], &box[1], &box[2], &box[3]);
  const double tol[2] = {(box[2] - box[0]) * 1e-6, (box[3] - box[1]) * 1e-6};
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d) {
    std::vector<PCURVE*> curves;
    for (int i = first; i < first + face->nedges[d]; ++i)
      if (usable(face->edgecurve[i])) curves.push_back(face->edgecurve[i]);
    if (curves.empty()) continue;
    Curve_end previous = curve_end(curves.back(), true, tol);
    for (PCURVE* c : curves) {
      Curve_end current = curve_end(c, false, tol);
      for (int k = 0; k < 2; ++k) {
        if (!(std::fabs(current.point[k] - previous.point[k]) < 0.01)) continue;
        const double lo_hi[2] = {box[k], box[k + 2]};
        const double value = common_value(previous, current, k, lo_hi, tol[k]);
        previous.curve->poles[previous.pole][k] = value - previous.curve->origin[k];
        current.curve->poles[current.pole][k] = value - current.curve->origin[k];
        free_pcurve_cache(&previous.curve->cache);
        free_pcurve_cache(&current.curve->cache);
      }
      previous = curve_end(c, true, tol);
    }
  }
  return 0;
}

int fix_face_degenerate_edges(GCO_block_struct* block, int face_id, double tol) {
  FACE* face = block ? brep_record<FACE>(block, face_id, GCO_FACE) : nullptr;
  if (face == nullptr) return 0;
  int udegen = 0, vdegen = 0, uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0}, closed_box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range_tol(block, face->surfid, tol, &udegen, &vdegen, box);
  if (udegen == 0 && vdegen == 0) return 0;
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, closed_box) != 0) return 0;
  int closed_sides = 0;
  if (udegen > 0) return process_surface_domain_u(face, box, udegen, vclosed, &closed_sides);
  return process_surface_domain_v(face, box, vdegen, uclosed, &closed_sides);
}

namespace {

bool surface_closed(GCO_block_struct* block, const FACE* f) {
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  return check_surface_closed(block, f->surfid, &uclosed, &vclosed, box) == 0 && (uclosed != 0 || vclosed != 0);
}

void invalidate(GCO_block_struct* block, int id) {
  if (id >= 1 && id < block->num_ents) block->gco_data[id].he_id = -1;
}

// A face without any loop on a surface that closes on itself all round
// (closed in both directions, or closed in one with both ends of the other
// collapsed to points, as a sphere): the whole surface, complete as it is.
bool whole_closed_face(GCO_block_struct* block, const FACE* f) {
  if (f->ndom != 0) return false;
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, f->surfid, &uclosed, &vclosed, box) != 0) return false;
  get_gco_surface_uv_range(block, f->surfid, &udegen, &vdegen, box);
  return (uclosed != 0 && (vclosed != 0 || vdegen == 3)) || (vclosed != 0 && udegen == 3);
}

// Double edges and empty loops of the faces on closed surfaces; false when
// a shell lost its last face.
bool repair_closed_faces(GCO_block_struct* block, int solid) {
  BREPSOL* s = brep_solid_record(block, solid);
  for (int shell = 0; s && shell < s->nshells; ++shell) {
    for (int position = 0; position < s->nfaces[shell];) {
      const int count = s->nfaces[shell];
      const FACE* f = brep_record<FACE>(block, s->faceid[sum_counts(s->nfaces, shell) + position], GCO_FACE);
      if (f && surface_closed(block, f) && !whole_closed_face(block, f)) {
        repair_solid_topology(block, s->faceid[sum_counts(s->nfaces, shell) + position]);
        s = brep_solid_record(block, solid);
        if (!s || s->nfaces[shell] == 0) return false;
        if (s->nfaces[shell] < count) continue;
      }
      ++position;
    }
  }
  return true;
}

}  // namespace

int split_closed_face_surfaces(GCO_block_struct* block, int solid, int keep_curve_usage) {
  const char* mode = os_getenv("VXC_VALIDATE");
  if (mode && std::strcmp(mode, "OFF") == 0) return 0;
  BREPSOL* s = block ? brep_solid_record(block, solid) : nullptr;
  if (!s || s->nshells < 1 || !s->nfaces || !s->faceid) return -1;
  if (sum_counts(s->nfaces, s->nshells) < 1) return -1;
  if (!repair_closed_faces(block, solid)) return 0;
  s = brep_solid_record(block, solid);

  std::vector<int> faces(s->faceid, s->faceid + sum_counts(s->nfaces, s->nshells)), shell_of;
  for (int shell = 0; shell < s->nshells; ++shell) shell_of.insert(shell_of.end(), s->nfaces[shell], shell);
  std::vector<std::vector<int>> shell_new(static_cast<std::size_t>(s->nshells));
  int lowest = lowest_solid_entity_id(block, solid);
  if (lowest < 0) lowest = 0;
  int result = 0;
  for (std::size_t i = 0; i < faces.size() && result == 0; ++i) {
    const int face = faces[i];
    const int rest = static_cast<int>(faces.size() - i);
    if (block->n_alloc < block->num_ents + 300 && increase_gco_block(block, rest > 10 ? 30 * rest : 300) != 0)
      return -1;
    FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || whole_closed_face(block, f)) continue;
    const int surface = f->surfid;
    GCO_block_struct before{nullptr, 0, 0, 0};
    bool copied = false;
    if (run_settings.surf_check && adjust_surface_check_angles(block, face) == 0) {
      if (copy_entity_list(block->gco_data, &surface, 1, &before) != 0 || before.num_ents < 1) {
        free_gco_block(&before);
        return -1;
      }
      copied = true;
    }
    int next_free = block->num_ents, made_count = 0;
    std::vector<int> made;
    // A face that names slots it cannot have is not processed: it fails.
    const int r = face_references_hold(block, face)
                      ? process_face_vertex_loops(block, face, &lowest, &next_free, &made_count, made)
                      : -1;
    if (next_free > block->num_ents) block->num_ents = next_free;
    if (r != 0) {
      log_error("\nError - processing gco face %d (he_id = %d) - invalidating face\n", face,
                block->gco_data[face].he_id);
      invalidate(block, face);
      for (int id : made) invalidate(block, id);
      result = r;
    } else if (!made.empty()) {
      f = brep_record<FACE>(block, face, GCO_FACE);
      if (f && f->surfid != surface) invalidate(block, surface);
      if (copied) {
        std::vector<int> list = {face};
        list.insert(list.end(), made.begin(), made.end());
        if (apportion_surface_check_data(block, list, &before, 0) != 0) {
          log_error("Memory allocation error in closed surface split process for face %d\n", face);
          free_gco_block(&before);
          return -1;
        }
      }
      std::vector<int>& mine = shell_new[static_cast<std::size_t>(shell_of[i])];
      mine.insert(mine.end(), made.begin(), made.end());
    }
    if (copied) free_gco_block(&before);
  }
  std::size_t added = 0;
  for (const auto& list : shell_new) added += list.size();
  if (added > 0) {
    Solid_face_links links;
    links.keep_curve_usage = keep_curve_usage != 0;
    links.invalidate_loop_vertices = true;
    if (join_new_solid_faces(block, solid, shell_new, block->num_ents, links) != 0) return -1;
  }
  return result;
}

namespace {

constexpr int angle_tolerance_code = 270705;
constexpr int dormant_angle_tolerance_code = 131106;

void set_tolerance_attribute(HEntity_definition* slots, int id, int code, const char* name, double value) {
  if (slots == nullptr || id < 0 || slots[id].header == nullptr) return;
  const int type = slots[id].header->entity_type;
  if (type != GCO_BREPSOL && type != GCO_OPENSOL && type != GCO_COMP_CRV) return;
  if (ATTRIBUTES* a = slots[id].attributes) {
    for (int k = 0; k < a->count; ++k) {
      ATTRIBUTE_ITEM& item = a->items[k];
      if (item.code == code && item.nvalues >= 1 && item.values && item.value_type == 'd') {
        item.values[0].d = value;
        return;
      }
    }
  }
  ATTRIBUTES* record = create_attributes(1900, 1, code, 'k', name, 'd', 1, value);
  if (record == nullptr) return;
  add_and_free_attributes(slots, id, record);
}

}  // namespace

void set_angle_tolerance(HEntity_definition* slots, int id, double value) {
  set_tolerance_attribute(slots, id, angle_tolerance_code, "ANGLE_TOLERANCE", value);
}

void set_dormant_angle_tolerance(HEntity_definition* slots, int id, double value) {
  set_tolerance_attribute(slots, id, dormant_angle_tolerance_code, "DORMANT_ANGLE_TOLERANCE", value);
}

int get_angle_tolerance(HEntity_definition* slots, int id, double* value) {
  if (slots == nullptr || id < 0 || slots[id].attributes == nullptr) return 0;
  const ATTRIBUTES* a = slots[id].attributes;
  for (int k = 0; k < a->count; ++k) {
    const ATTRIBUTE_ITEM& item = a->items[k];
    if (item.code != angle_tolerance_code && item.code != dormant_angle_tolerance_code) continue;
    if (item.nvalues >= 1 && item.values && value) *value = item.values[0].d;
    return item.code == angle_tolerance_code ? 1 : 2;
  }
  return 0;
}

void util_distance_3d(const double a[3], const double b[3], double* distance) {
  if (!a || !b || !distance) return;
  *distance = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
