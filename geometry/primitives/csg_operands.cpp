// Description of CSG operands and its write-back.
#include "geometry/primitives/csg_operands.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double CHANGE = 1e-10;
constexpr double SHORT_AXIS = 1e-6;

double* copy_values(const std::vector<double>& values) {
  if (values.empty()) return nullptr;
  double* out = static_cast<double*>(gco_malloc(values.size() * sizeof(double)));
  if (!out) return nullptr;
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i];
  return out;
}

// What one description gathers before it is stored.
struct Gathered {
  std::vector<double> planes, points, axes, radii, vectors;

  // A plane of normal unit(a x b) through p; false when the normal cannot
  // be formed.
  bool plane(const double a[3], const double b[3], const double p[3], double tol) {
    double n[3];
    if (cross_product_tol(a, b, n, tol) != 0) return false;
    planes.insert(planes.end(), {n[0], n[1], n[2], -vector_dot(n, p), p[0], p[1], p[2]});
    return true;
  }
  // The axis from `from` to `to` (false, nothing added, when shorter than
  // 1e-6).
  bool axis(const double from[3], const double to[3]) {
    double d[3];
    vec_sub(to, from, d);
    const double length = vector_length(d);
    if (length < SHORT_AXIS) return false;
    axes.insert(axes.end(), {from[0], from[1], from[2], d[0] / length, d[1] / length,
                             d[2] / length});
    return true;
  }
  bool store(Csg_operand_description& d) const {
    free_csg_operand_description(&d);
    d.planes = copy_values(planes);
    d.points = copy_values(points);
    d.axes = copy_values(axes);
    d.radii = copy_values(radii);
    d.vectors = copy_values(vectors);
    const bool ok = (planes.empty() || d.planes) && (points.empty() || d.points) &&
                    (axes.empty() || d.axes) && (radii.empty() || d.radii) &&
                    (vectors.empty() || d.vectors);
    if (!ok) {
      free_csg_operand_description(&d);
      return false;
    }
    d.nplanes = static_cast<int>(planes.size() / 7);
    d.npoints = static_cast<int>(points.size() / 3);
    d.naxes = static_cast<int>(axes.size() / 6);
    d.nradii = static_cast<int>(radii.size());
    d.nvectors = static_cast<int>(vectors.size() / 3);
    return true;
  }
};

bool changed(const double* a, const double* b, int n) {
  for (int k = 0; k < n; ++k)
    if (std::fabs(a[k] - b[k]) > CHANGE) return true;
  return false;
}

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A plane's frame rebuilt from the normal n and its old u: v' = n x u,
// u' = v' x n.  False when either cross product fails.
bool rebuild_frame(const double n[3], const double u[3], double tol, double new_u[3],
                   double new_v[3]) {
  return cross_product_tol(n, u, new_v, tol) == 0 && cross_product_tol(new_v, n, new_u, tol) == 0;
}

// The PLANE rule for an entity or a plane primitive.
int apply_plane(PLANE* plane, const Csg_operand_description& d) {
  if (d.nplanes < 1 || !d.planes) return 0;
  const double* n = d.planes;
  double u[3], v[3];
  if (!rebuild_frame(n, plane->uvec, 1e-5, u, v)) return -1;
  const double old_u[3] = {plane->uvec[0], plane->uvec[1], plane->uvec[2]};
  const double old_v[3] = {plane->vvec[0], plane->vvec[1], plane->vvec[2]};
  for (int k = 0; k < 3; ++k) {
    plane->uvec[k] = u[k];
    plane->vvec[k] = v[k];
  }
  plane->a = n[0];
  plane->b = n[1];
  plane->c = n[2];
  plane->d = -vector_dot(n, plane->org);
  const double* olds[2] = {old_u, old_v};
  const double* news[2] = {u, v};
  for (int i = 0; i < 2; ++i) {
    if (!changed(olds[i], news[i], 3)) continue;
    log_info("Plane u vector changed from %.10f %.10f %.10f\n", olds[i][0], olds[i][1],
             olds[i][2]);
    log_info("%sto   %.10f %.10f %.10f\n", spaces(23).c_str(), news[i][0], news[i][1],
             news[i][2]);
  }
  return 0;
}

struct Axis_texts {
  const char* first;  // "... axis pts change from %.10f %.10f %.10f\n"
  int to_indent, and_indent, to2_indent;
};

void report_radius(const char* format, double old_value, double new_value) {
  if (std::fabs(old_value - new_value) > CHANGE) log_info(format, old_value, new_value);
}

// The cylinder and cone rule: the axis from the description's point along
// its direction by the old length, then the radii.
void apply_axis(PROT* p, const Csg_operand_description& d, const Axis_texts& texts) {
  double old_d[3];
  vec_sub(p->axis, p->origin, old_d);
  const double length = vector_length(old_d);
  if (length < SHORT_AXIS || d.naxes < 1 || !d.axes) return;
  const double old_start[3] = {p->origin[0], p->origin[1], p->origin[2]};
  const double old_end[3] = {p->axis[0], p->axis[1], p->axis[2]};
  for (int k = 0; k < 3; ++k) {
    p->origin[k] = d.axes[k];
    p->axis[k] = d.axes[k] + length * d.axes[3 + k];
  }
  if (!changed(old_start, p->origin, 3) && !changed(old_end, p->axis, 3)) return;
  log_info(texts.first, old_start[0], old_start[1], old_start[2]);
  log_info("%sto   %.10f %.10f %.10f\n", spaces(texts.to_indent).c_str(), p->origin[0],
           p->origin[1], p->origin[2]);
  log_info("%sand from %.10f %.10f %.10f\n", spaces(texts.and_indent).c_str(), old_end[0],
           old_end[1], old_end[2]);
  log_info("%sto   %.10f %.10f %.10f\n", spaces(texts.to2_indent).c_str(), p->axis[0],
           p->axis[1], p->axis[2]);
}

const HEntity_definition* slot_of(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return nullptr;
  return &slot;
}

}  // namespace

int describe_csg_operand(GCO_block_struct* block, int operand_id,
                         Csg_operand_description* descriptions, int index) {
  if (!descriptions || index < 0) return -1;
  const HEntity_definition* slot = slot_of(block, operand_id);
  if (!slot) return 0;
  Gathered g;
  int result = 0;
  switch (gco_dispatch_type(slot->header->entity_type)) {
    case GCO_PLANE: {
      const PLANE* plane = static_cast<const PLANE*>(slot->entity);
      if (!g.plane(plane->uvec, plane->vvec, plane->org, 1e-5)) result = -1;
      break;
    }
    case GCO_PRIMSOL: {
      const PRIMSOL* psol = static_cast<const PRIMSOL*>(slot->entity);
      if (!psol->primitive) break;
      switch (psol->prim_type) {
        case PSOL_SPHERE: {
          const PROT* p = static_cast<const PROT*>(psol->primitive);
          g.points.insert(g.points.end(), p->origin, p->origin + 3);
          break;
        }
        case PSOL_PPIPED: {
          const PPIPD* p = static_cast<const PPIPD*>(psol->primitive);
          const double* axes[3] = {p->x_axis, p->y_axis, p->z_axis};
          // Pairs: X x Y, Y x Z, Z x X, each through the origin and through
          // the origin moved along the third edge by its length.
          for (int k = 0; k < 3 && result == 0; ++k) {
            const double* a = axes[k];
            const double* b = axes[(k + 1) % 3];
            const int far_axis = (k + 2) % 3;
            double far[3];
            for (int m = 0; m < 3; ++m)
              far[m] = p->origin[m] + p->lengths[far_axis] * axes[far_axis][m];
            if (!g.plane(a, b, p->origin, 1e-5) || !g.plane(a, b, far, 1e-5)) result = -1;
          }
          for (const double* a : axes) g.vectors.insert(g.vectors.end(), a, a + 3);
          break;
        }
        case PSOL_CYLINDER: {
          const PROT* p = static_cast<const PROT*>(psol->primitive);
          if (!g.axis(p->origin, p->axis)) break;
          g.radii.push_back(p->value2);
          if (p->value1 > 1e-5) g.radii.push_back(p->value1);
          break;
        }
        case PSOL_CONE: {
          const PROT* p = static_cast<const PROT*>(psol->primitive);
          if (!g.axis(p->origin, p->axis)) break;
          g.radii.insert(g.radii.end(), {p->value1, p->value2});
          break;
        }
        case PSOL_TORUS: {
          const PROT* p = static_cast<const PROT*>(psol->primitive);
          if (!g.axis(p->origin, p->axis)) break;
          g.radii.push_back(p->value1);
          break;
        }
        case PSOL_PLANE: {
          const PLANE* plane = static_cast<const PLANE*>(psol->primitive);
          if (!g.plane(plane->uvec, plane->vvec, plane->org, 1e-5)) result = -1;
          break;
        }
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  if (!g.store(descriptions[index])) return -1;
  return result;
}

int apply_csg_operand_description(GCO_block_struct* block, int operand_id,
                                  Csg_operand_description* descriptions, int index) {
  if (!descriptions || index < 0) return -1;
  const HEntity_definition* slot = slot_of(block, operand_id);
  if (!slot) return 0;
  const Csg_operand_description& d = descriptions[index];
  switch (gco_dispatch_type(slot->header->entity_type)) {
    case GCO_PLANE:
      return apply_plane(static_cast<PLANE*>(slot->entity), d);
    case GCO_PRIMSOL: {
      PRIMSOL* psol = static_cast<PRIMSOL*>(slot->entity);
      if (psol->prim_type < 1 || psol->prim_type > 15) {
        log_error("unknown type %d  %d\n", psol->prim_type, operand_id);
        return 0;
      }
      if (!psol->primitive) return 0;
      switch (psol->prim_type) {
        case PSOL_PLANE:
          return apply_plane(static_cast<PLANE*>(psol->primitive), d);
        case PSOL_CYLINDER: {
          PROT* p = static_cast<PROT*>(psol->primitive);
          apply_axis(p, d, {"Cylinder axis pts change from %.10f %.10f %.10f\n", 25, 29, 33});
          if (d.nradii >= 1 && d.radii) {
            const double old_radius = p->value2;
            p->value2 = d.radii[0];
            report_radius("Cylinder radius changed from %.10f to %.10f\n", old_radius, p->value2);
          }
          if (d.nradii >= 2 && d.radii) {
            const double old_inner = p->value1;
            p->value1 = d.radii[1];
            report_radius("Cylinder inner radius changed from %.10f to %.10f\n", old_inner,
                          p->value1);
          }
          return 0;
        }
        case PSOL_CONE: {
          PROT* p = static_cast<PROT*>(psol->primitive);
          apply_axis(p, d, {"Cone axis pts change from %.10f %.10f %.10f\n", 21, 17, 21});
          if (d.nradii >= 2 && d.radii) {
            const double old1 = p->value1, old2 = p->value2;
            p->value1 = d.radii[0];
            p->value2 = d.radii[1];
            report_radius("Cone radius 1 changed from %.10f to %.10f\n", old1, p->value1);
            report_radius("Cone radius 2 changed from %.10f to %.10f\n", old2, p->value2);
          }
          return 0;
        }
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}
