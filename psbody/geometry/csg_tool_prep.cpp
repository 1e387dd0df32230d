// CSG tool preparation: operands of subtraction tools enlarged, split
// surfaces extended.
#include "psbody/geometry/csg_tool_prep.h"

#include <climits>
#include <cmath>

#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/model/block_references.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/surface/surface_boxes.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int OP_SUBTRACT = 3;
constexpr int OP_SPLIT = 4;
constexpr int OP_SPLIT_OTHER = 5;

int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.missing = GCO_UNKNOWN, .needs_entity = true});
}

// P moved away from Q by x along Q -> P, when |P - Q| exceeds x.
void move_away(double* p, const double* q, double x) {
  const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (length <= x) return;
  for (int k = 0; k < 3; ++k) p[k] += d[k] * x / length;
}

// The curves of a vase's profile in order.
template <typename F>
void for_each_profile_curve(const PRSWP* vase, F&& visit) {
  const CONT_DEF* contour = vase->contour;
  if (!contour || !contour->csols) return;
  for (int s = 0; s < contour->ncsols; ++s) {
    const CONT_SOL* csol = contour->csols[s];
    if (!csol || !csol->doms) continue;
    for (int d = 0; d < csol->ndoms; ++d) {
      const CONT_DOM* dom = csol->doms[d];
      if (!dom || !dom->curve_ids) continue;
      for (int k = 0; k < dom->ncurves; ++k) visit(dom->curve_ids[k]);
    }
  }
}

}  // namespace

void mark_tool_operands(std::vector<std::array<bool, 2>>& marks, const CSGSOL* csg, int operation) {
  if (operation < 1 || operation > csg->noper || operation > static_cast<int>(marks.size())) return;
  for (int k = 0; k < 2; ++k) {
    const int operand = csg->oper[operation - 1][k + 1];
    if (operand > 0) {
      marks[operation - 1][k] = true;
    } else if (operand < 0 && operand != INT_MIN && -operand < operation) {
      // Only earlier operations can be referred to; that also ends every
      // chain of references.
      mark_tool_operands(marks, csg, -operand);
    }
  }
}

int grow_cylinder_primitive(PROT* cylinder, double x) {
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = cylinder->axis[k] - cylinder->origin[k];
  const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (squared < 1e-9) return 0;
  const double length = std::sqrt(squared);
  for (int k = 0; k < 3; ++k) {
    cylinder->origin[k] -= x * d[k] / length;
    cylinder->axis[k] += x * d[k] / length;
  }
  cylinder->value2 += x;
  return 0;
}

int grow_prism_primitive(PLSWP* prism, double x) {
  prism->limit1 += x;
  prism->limit2 -= x;
  for (int k = 0; k < 3; ++k) {
    prism->frame1[k] -= x * prism->direction[k];
    prism->frame2[k] += x * prism->direction[k];
  }
  return 0;
}

int grow_vase_primitive(GCO_block_struct* block, PRSWP* vase, double x) {
  const double range = vase->angle2 - vase->angle1;
  if (!(range < 3.0)) return 0;
  double shift = x / std::sin(range / 2);
  if (!(shift <= 5 * x)) shift = 5 * x;
  double* axes = vase->contour ? vase->contour->plane_axes : nullptr;
  double xaxis[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  if (axes) compute_frame_axes(vase->axis_dir, axes + 3, axes + 6, xaxis, normal);
  bool decided = false;
  for_each_profile_curve(vase, [&](int id) {
    if (decided || slot_type(block, id) != GCO_PCURVE) return;
    const PCURVE* curve = static_cast<const PCURVE*>(block->gco_data[id].entity);
    for (int p = 0; p < curve->npoints && !decided; ++p) {
      double along = 0;
      for (int k = 0; k < 3; ++k)
        along += (curve->poles[p][k] + curve->origin[k] - vase->axis_point[k]) * xaxis[k];
      if (std::fabs(along) > 0.001) {
        decided = true;
        if (along < 0)
          for (int k = 0; k < 3; ++k) {
            xaxis[k] = -xaxis[k];
            normal[k] = -normal[k];
          }
      }
    }
  });
  const double a = (vase->angle1 + vase->angle2) / 2;
  for (int k = 0; k < 3; ++k) vase->axis_point[k] += shift * (std::sin(a) * normal[k] - std::cos(a) * xaxis[k]);
  const double along_normal = shift * std::sin(a);
  if (axes)
    for (int k = 0; k < 3; ++k) axes[k] += along_normal * normal[k];
  for_each_profile_curve(vase, [&](int id) {
    if (slot_type(block, id) != GCO_PCURVE) {
      log_error(own_text, "Error in prepare for rotational sweep curve\n");
      return;
    }
    PCURVE* curve = static_cast<PCURVE*>(block->gco_data[id].entity);
    for (int k = 0; k < 3; ++k) curve->origin[k] += along_normal * normal[k];
    free_pcurve_cache(&curve->cache);
  });
  return 0;
}

int offset_plane_operand(GCO_block_struct* block, int id, int s, double x) {
  if (slot_type(block, id) != GCO_PLANE) return 0;
  PLANE* plane = static_cast<PLANE*>(block->gco_data[id].entity);
  double n[3];
  if (cross_product_tol(plane->uvec, plane->vvec, n, 1e-11) != 0) return -1;
  const double distance = (1 - 2 * s) * x;
  for (int k = 0; k < 3; ++k) plane->org[k] -= distance * n[k];
  if (n[0] * plane->a + n[1] * plane->b + n[2] * plane->c > 0)
    plane->d += distance;
  else
    plane->d -= distance;
  return 0;
}

int extend_psurface_boundary(GCO_block_struct* block, int id, double x) {
  if (slot_type(block, id) != GCO_PSURFACE) return 0;
  PSURFACE* surface = static_cast<PSURFACE*>(block->gco_data[id].entity);
  if (!surface->rows || surface->nrows < 1 || surface->ncols < 1) return 0;
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  check_psurface_closed_tol(surface, x, &uclosed, &vclosed, box);
  const int rows = surface->nrows, cols = surface->ncols;
  if (!vclosed && rows > 1)
    for (int c = 0; c < cols; ++c) {
      move_away(surface->rows[0][c], surface->rows[1][c], x);
      move_away(surface->rows[rows - 1][c], surface->rows[rows - 2][c], x);
    }
  if (!uclosed && cols > 1)
    for (int r = 0; r < rows; ++r) {
      move_away(surface->rows[r][0], surface->rows[r][1], x);
      move_away(surface->rows[r][cols - 1], surface->rows[r][cols - 2], x);
    }
  free_psurface_cache(&surface->cache);
  return 0;
}

int prepare_csg_tools(GCO_block_struct* block, int csg_id, double tolerance) {
  if (slot_type(block, csg_id) != GCO_CSGSOL) return 0;
  const CSGSOL* csg = static_cast<const CSGSOL*>(block->gco_data[csg_id].entity);
  const double x = tolerance < 0 ? run_settings.scale * 1e-6 : tolerance;
  const int n = csg->oper ? csg->noper : 0;
  std::vector<std::array<bool, 2>> marks(static_cast<std::size_t>(n > 0 ? n : 0), {false, false});
  for (int op = 0; op < n; ++op) {
    if (csg->oper[op][0] != OP_SUBTRACT) continue;
    const int tool = csg->oper[op][2];
    if (tool > 0)
      marks[op][1] = true;
    else if (tool < 0 && -tool <= n)
      mark_tool_operands(marks, csg, -tool);
  }
  for (int op = 0; op < n; ++op)
    for (int k = 0; k < 2; ++k) {
      const int operand = csg->oper[op][k + 1];
      if (!marks[op][k] || operand <= 0) continue;
      switch (slot_type(block, operand)) {
        case GCO_PRIMSOL: {
          PRIMSOL* primitive = static_cast<PRIMSOL*>(block->gco_data[operand].entity);
          if (!primitive->primitive) break;
          if (primitive->prim_type == PSOL_CYLINDER)
            grow_cylinder_primitive(static_cast<PROT*>(primitive->primitive), x);
          else if (primitive->prim_type == PSOL_PRISM)
            grow_prism_primitive(static_cast<PLSWP*>(primitive->primitive), x);
          else if (primitive->prim_type == PSOL_VASE)
            grow_vase_primitive(block, static_cast<PRSWP*>(primitive->primitive), x);
          break;
        }
        case GCO_PLANE:
          offset_plane_operand(block, operand, csg->oper[op][0] - 4, x);
          break;
        default:
          break;
      }
    }
  for (int op = 0; op < n; ++op) {
    const int code = csg->oper[op][0];
    if ((code == OP_SPLIT || code == OP_SPLIT_OTHER) && slot_type(block, csg->oper[op][1]) == GCO_PSURFACE)
      extend_psurface_boundary(block, csg->oper[op][1], x);
  }
  return 0;
}
