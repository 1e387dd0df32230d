// Contour centres and contour curves flattened into their plane.
#include "geometry/convert/contour_plane.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/primitive_layout.h"
#include "geometry/eval/conic_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The slot's type and record, or type 0 for an id outside the block or an
// empty slot.
int slot_of(GCO_block_struct* block, int id, void** record) {
  *record = nullptr;
  // Id 0 is a valid slot. The type 0 given back for a bad id matches no case in the callers'
  // switches, so it ends in their default branch and is reported like an unsupported type.
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return 0;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return 0;
  *record = slot.entity;
  return slot.header->entity_type;
}

// The start point of a curve, or false with its type.
bool start_point(GCO_block_struct* block, int id, double p[3], int* type) {
  // The type is set even when no point is found, because centre_of prints it in its error message.
  void* record = nullptr;
  *type = slot_of(block, id, &record);
  switch (*type) {
    case GCO_CONIC: {
      const double t = 0;
      return eval_conic(static_cast<const CONIC*>(record), 1, &t, 1, p) == 0;
    }
    case GCO_STRING: {
      const auto* s = static_cast<const STRING*>(record);
      // Only the first point of the first section is used; later sections have no influence on the
      // centre.
      if (s->nsections < 1 || !s->sections || s->sections[0].npoints < 1) return false;
      const GCO_XYZ& q = s->sections[0].points[0];
      p[0] = q.x;
      p[1] = q.y;
      p[2] = q.z;
      return true;
    }
    case GCO_PCURVE: {
      const auto* c = static_cast<const PCURVE*>(record);
      if (c->npoints < 1 || !c->poles) return false;
      // Poles are stored relative to the curve's origin, so it must be added to get model
      // coordinates. The first pole is the start point for a curve clamped at its start.
      for (int k = 0; k < 3; ++k) p[k] = c->poles[0][k] + c->origin[k];
      return true;
    }
    default:
      return false;
  }
}

// The curve ids of a contour, in order.
std::vector<int> contour_curves(const CONT_DEF* contour) {
  // Ids are gathered solution by solution and domain by domain, with null entries skipped. An id
  // listed twice stays twice, so it weighs double in the centre.
  std::vector<int> ids;
  if (!contour || !contour->csols) return ids;
  for (int s = 0; s < contour->ncsols; ++s) {
    const CONT_SOL* sol = contour->csols[s];
    if (!sol || !sol->doms) continue;
    for (int d = 0; d < sol->ndoms; ++d) {
      const CONT_DOM* dom = sol->doms[d];
      if (!dom || !dom->curve_ids) continue;
      ids.insert(ids.end(), dom->curve_ids, dom->curve_ids + dom->ncurves);
    }
  }
  return ids;
}

int centre_of(GCO_block_struct* block, const std::vector<int>& ids, const double plane[9],
              double centre[3], double* largest) {
  // One bad curve does not stop the loop, so every failing curve is logged. The result is then -1,
  // although centre and largest are still written if the plane is usable.
  bool failed = false;
  std::vector<double> points;
  for (int id : ids) {
    double p[3];
    int type = 0;
    if (!start_point(block, id, p, &type)) {
      log_error("Error in curve point calc for type %d\n", type);
      failed = true;
      continue;
    }
    points.insert(points.end(), p, p + 3);
  }
  // A contour without curves has no centre.
  if (ids.empty()) return -1;
  double c[3] = {0, 0, 0};
  // The points lie in one flat array of x, y, z, so i % 3 picks the coordinate. Start points
  // (0,0,0), (2,0,0), (2,2,0) and (0,2,0) average to (1,1,0).
  for (size_t i = 0; i < points.size(); ++i) c[i % 3] += points[i];
  for (double& v : c) v /= static_cast<double>(ids.size());
  double n[3];
  // The nine plane values are an origin followed by two direction vectors. Directions without a
  // usable cross product give no normal, and the call fails before centre is written.
  if (cross_product_tol(plane + 3, plane + 6, n, 1e-5) != 0) return -1;
  double rel[3];
  for (int k = 0; k < 3; ++k) rel[k] = c[k] - plane[k];
  const double h = vector_dot(rel, n);
  // The mean is dropped along the normal onto the plane, which relies on n having unit length. The
  // distances below run from this projected centre to the start points as they are, so any offset
  // from the plane counts too.
  for (int k = 0; k < 3; ++k) centre[k] = c[k] - h * n[k];
  double far = 0;
  for (size_t i = 0; i + 2 < points.size(); i += 3) {
    far = std::max(far, point_distance(centre, &points[i]));
  }
  *largest = far;
  return failed ? -1 : 0;
}

int to_plane(GCO_block_struct* block, const std::vector<int>& ids, const double plane[9]) {
  double n[3];
  if (cross_product_tol(plane + 3, plane + 6, n, 1e-5) != 0) return -1;
  // A temporary PLANE is built so that the list can go through the same projection functions that
  // take a model plane. No path returns between here and free_plane, so it is released once.
  PLANE* temporary = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -vector_dot(n, plane),
                                  plane, plane + 3, plane + 6);
  if (!temporary) return -1;
  // Each curve that cannot be flattened takes 1 off the sum and the others are still processed.
  // Five curves with one conic among them give -1, with the remaining four handled; 0 means that
  // none failed.
  int sum = 0;
  for (int id : ids) {
    void* record = nullptr;
    const int type = slot_of(block, id, &record);
    switch (type) {
      case GCO_CONIC:
        log_error("Error in projection of conic\n");
        sum -= 1;
        break;
      case GCO_STRING:
        sum += project_string_to_plane(static_cast<STRING*>(record), temporary);
        break;
      case GCO_PCURVE:
        sum += project_pcurve_to_plane(static_cast<PCURVE*>(record), temporary);
        break;
      default:
        log_error("Error in projection of curce type %d\n", type);
        sum -= 1;
        break;
    }
  }
  free_plane(&temporary);
  return sum;
}

// The contour of a PRIMSOL entity and its plane, found through the field
// layout of its primitive record.
const CONT_DEF* primitive_contour(GCO_block_struct* block, int psol_id) {
  void* record = nullptr;
  if (slot_of(block, psol_id, &record) != GCO_PRIMSOL) return nullptr;
  const auto* psol = static_cast<const PRIMSOL*>(record);
  const Primitive_desc* desc = primitive_desc_of(psol->prim_type);
  if (!desc || !psol->primitive) return nullptr;
  // The first contour field in the layout decides, and its pointer may be null. The pointer is
  // copied out of the record by offset because the record's type is not known here; the contour
  // still belongs to the record.
  for (const Pfield_def& field : desc->fields) {
    if (field.kind != Pfield::contour) continue;
    const CONT_DEF* contour = nullptr;
    std::memcpy(&contour, static_cast<const char*>(psol->primitive) + field.at, sizeof contour);
    return contour;
  }
  return nullptr;
}

// A pyramid's contour is its list of base curves on its base plane.
const PRMD* pyramid_base(GCO_block_struct* block, int psol_id) {
  // The callers try this before the field layout, as a pyramid gives its curves and plane directly
  // instead of through a CONT_DEF.
  void* record = nullptr;
  if (slot_of(block, psol_id, &record) != GCO_PRIMSOL) return nullptr;
  const auto* psol = static_cast<const PRIMSOL*>(record);
  if (psol->prim_type != PSOL_PYRAMID || !psol->primitive) return nullptr;
  return static_cast<const PRMD*>(psol->primitive);
}

void project_point(double p[3], const double n[3], const double org[3]) {
  double rel[3];
  // The point moves along n by its signed distance from the plane, which is correct only for a
  // unit normal. With org at zero and n = (0,0,1), the point (1,2,5) becomes (1,2,0).
  for (int k = 0; k < 3; ++k) rel[k] = p[k] - org[k];
  const double h = vector_dot(rel, n);
  for (int k = 0; k < 3; ++k) p[k] -= h * n[k];
}

}  // namespace

int curve_list_centre(GCO_block_struct* block, int count, const int* curve_ids,
                      const double plane[9], double centre[3], double* largest) {
  if (count > 0 && !curve_ids) return -1;
  // A negative count is treated as an empty list, which centre_of answers with -1.
  const std::vector<int> ids(curve_ids, curve_ids + std::max(count, 0));
  return centre_of(block, ids, plane, centre, largest);
}

int contour_centre(GCO_block_struct* block, const CONT_DEF* contour, const double plane[9],
                   double centre[3], double* largest) {
  return centre_of(block, contour_curves(contour), plane, centre, largest);
}

int primitive_contour_centre(GCO_block_struct* block, int psol_id, double centre[3],
                             double* largest) {
  if (const PRMD* base = pyramid_base(block, psol_id))
    return curve_list_centre(block, base->ncurves, base->curve_ids, base->contour_axes, centre,
                             largest);
  const CONT_DEF* contour = primitive_contour(block, psol_id);
  if (!contour) return -1;
  return contour_centre(block, contour, contour->plane_axes, centre, largest);
}

int curve_list_to_plane(GCO_block_struct* block, int count, const int* curve_ids,
                        const double plane[9]) {
  if (count > 0 && !curve_ids) return -1;
  // An empty list is not an error here: with a usable plane the result is 0, whereas
  // curve_list_centre gives -1.
  const std::vector<int> ids(curve_ids, curve_ids + std::max(count, 0));
  return to_plane(block, ids, plane);
}

int contour_to_plane(GCO_block_struct* block, const CONT_DEF* contour, const double plane[9]) {
  return to_plane(block, contour_curves(contour), plane);
}

int primitive_contour_to_plane(GCO_block_struct* block, int psol_id) {
  if (const PRMD* base = pyramid_base(block, psol_id))
    return curve_list_to_plane(block, base->ncurves, base->curve_ids, base->contour_axes);
  const CONT_DEF* contour = primitive_contour(block, psol_id);
  if (!contour) return -1;
  return contour_to_plane(block, contour, contour->plane_axes);
}

int project_string_to_plane(STRING* string, const PLANE* plane) {
  if (!string || !plane) return -1;
  double n[3];
  // The normal is formed anew from the plane's two directions, and a failure returns before any
  // point has moved.
  if (cross_product_tol(plane->uvec, plane->vvec, n, 1e-7) != 0) return -1;
  for (int s = 0; s < string->nsections; ++s) {
    STRING_SECTION& section = string->sections[s];
    for (int i = 0; i < section.npoints; ++i) {
      double p[3] = {section.points[i].x, section.points[i].y, section.points[i].z};
      project_point(p, n, plane->org);
      section.points[i] = {p[0], p[1], p[2]};
    }
  }
  return 0;
}

int project_pcurve_to_plane(PCURVE* pcurve, const PLANE* plane) {
  if (!pcurve || !plane) return -1;
  double n[3];
  if (cross_product_tol(plane->uvec, plane->vvec, n, 1e-7) != 0) return -1;
  // The projected origin is kept aside because the loop still needs the old one to turn each pole
  // into model coordinates. Origin (0,0,5) and pole (1,0,2) mean the point (1,0,7); on the plane z
  // = 0 they become origin (0,0,0) and pole (1,0,0).
  double origin[3] = {pcurve->origin[0], pcurve->origin[1], pcurve->origin[2]};
  project_point(origin, n, plane->org);
  for (int i = 0; i < pcurve->npoints; ++i) {
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = pcurve->poles[i][k] + pcurve->origin[k];
    project_point(p, n, plane->org);
    for (int k = 0; k < 3; ++k) pcurve->poles[i][k] = p[k] - origin[k];
  }
  for (int k = 0; k < 3; ++k) pcurve->origin[k] = origin[k];
  // The cache goes once poles and origin have changed, so that nothing worked out from the old
  // shape is used again.
  free_pcurve_cache(&pcurve->cache);
  return 0;
}
