// Transformation of primitive solids: a PRIMSOL entity of its own
// (transform_psol, with the expression texts of its values) and a
// primitive that a CSG tree references (transform_csg_primitive, values
// alone, with the curves and surfaces it names).
#include <cmath>
#include <utility>

#include "gco/model/gco_alloc.h"
#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "gco/records/multiply_expression.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"

namespace {

// Every primitive record but the plane opens with its feature information
// block: a pointer to a standard-layout record is a pointer to that first
// member.
FEATURE_INFO* leading_finfo(void* primitive) {
  return primitive ? *static_cast<FEATURE_INFO**>(primitive) : nullptr;
}

void move_axis_system(const Gco_transform transform, const Gco_transform unit_trans,
                      double axes[9]) {
  transform_point3(transform, axes);
  rotate_point(axes + 3, &unit_trans[0][0]);
  rotate_point(axes + 6, &unit_trans[0][0]);
}

// The value times the scale, its text multiplied with it.
void scale_with_expression(double scale, double* value, char** text) {
  char* scaled = multiply_expression(*text, *value, scale);
  if (scaled) {
    gco_free(*text);
    *text = scaled;
  }
  *value *= scale;
}

// A and B exchanged under a mirror: each takes minus the other's value and
// the other's text multiplied by -1.
void exchange_under_mirror(double* a, char** a_text, double* b, char** b_text) {
  char* new_a = multiply_expression(*b_text, *b, -1.0);
  char* new_b = multiply_expression(*a_text, *a, -1.0);
  if (new_a && new_b) {
    gco_free(*a_text);
    gco_free(*b_text);
    *a_text = new_a;
    *b_text = new_b;
  } else {
    gco_free(new_a);
    gco_free(new_b);
    std::swap(*a_text, *b_text);  // the texts still follow their values
  }
  const double old_a = *a;
  *a = -*b;
  *b = -old_a;
}

void report_unsupported(const char* what) {
  log_error("Unsupported primitive type for transformation\n");
  log_error(own_text, what);
}

void report_unsupported(int type) {
  log_error("Unsupported primitive type for transformation\n");
  log_error(" type %d\n", type);
}

}  // namespace

namespace {

// The placement and the lengths of a primitive record of types 1 to 13:
// points moved, directions and axis systems turned, and every length handed
// to `scale_value` with its expression text (null for a value without one).
template <class Scale_value>
void place_primitive(int type, void* primitive, const Gco_transform transform,
                     const Gco_transform unit_trans, Scale_value scale_value) {
  switch (type) {
    case PSOL_SPHERE: {
      PROT* p = static_cast<PROT*>(primitive);
      transform_point3(transform, p->origin);
      scale_value(&p->value1, &p->value1_expr);
      scale_value(&p->value2, &p->value2_expr);
      break;
    }
    case PSOL_CYLINDER:
    case PSOL_CONE:
    case PSOL_TORUS: {
      PROT* p = static_cast<PROT*>(primitive);
      transform_point3(transform, p->axis);
      transform_point3(transform, p->origin);
      if (type != PSOL_TORUS) scale_value(&p->value3, &p->value3_expr);  // the height
      scale_value(&p->value1, &p->value1_expr);
      scale_value(&p->value2, &p->value2_expr);
      break;
    }
    case PSOL_PPIPED: {
      PPIPD* p = static_cast<PPIPD*>(primitive);
      transform_point3(transform, p->origin);
      rotate_point(p->x_axis, &unit_trans[0][0]);
      rotate_point(p->y_axis, &unit_trans[0][0]);
      rotate_point(p->z_axis, &unit_trans[0][0]);
      for (int k = 0; k < 3; ++k) scale_value(&p->lengths[k], &p->length_exprs[k]);
      scale_value(&p->value4, &p->value4_expr);
      break;
    }
    case PSOL_VASE: {
      PRSWP* p = static_cast<PRSWP*>(primitive);
      if (p->contour) move_axis_system(transform, unit_trans, p->contour->plane_axes);
      transform_point3(transform, p->axis_point);
      rotate_point(p->axis_dir, &unit_trans[0][0]);
      scale_value(&p->offset1, &p->offset1_expr);
      scale_value(&p->offset2, &p->offset2_expr);
      break;
    }
    case PSOL_PIPE: {
      PPIPE* p = static_cast<PPIPE*>(primitive);
      scale_value(&p->outer_radius, &p->outer_radius_expr);
      scale_value(&p->inner_radius, &p->inner_radius_expr);
      scale_value(&p->pipe_value, nullptr);
      break;
    }
    case PSOL_PRISM: {
      PLSWP* p = static_cast<PLSWP*>(primitive);
      if (p->contour) move_axis_system(transform, unit_trans, p->contour->plane_axes);
      rotate_point(p->direction, &unit_trans[0][0]);
      move_axis_system(transform, unit_trans, p->frame1);
      move_axis_system(transform, unit_trans, p->frame2);
      scale_value(&p->limit1, &p->limit1_expr);
      scale_value(&p->limit2, &p->limit2_expr);
      scale_value(&p->offset1, &p->offset1_expr);
      scale_value(&p->offset2, &p->offset2_expr);
      break;
    }
    case PSOL_PYRAMID: {
      PRMD* p = static_cast<PRMD*>(primitive);
      move_axis_system(transform, unit_trans, p->contour_axes);
      transform_point3(transform, p->apex);
      break;
    }
    case PSOL_OFFSET: {
      POFST* p = static_cast<POFST*>(primitive);
      scale_value(&p->offset1, &p->offset1_expr);
      scale_value(&p->offset2, &p->offset2_expr);
      break;
    }
    case PSOL_PROJECT: {
      PPROJ* p = static_cast<PPROJ*>(primitive);
      rotate_point(p->direction, &unit_trans[0][0]);
      move_axis_system(transform, unit_trans, p->axes);
      break;
    }
    default:
      break;
  }
}

// The pairs of values that change sides under a mirror.
void mirror_primitive(int type, void* primitive) {
  switch (type) {
    case PSOL_VASE: {
      PRSWP* p = static_cast<PRSWP*>(primitive);
      exchange_under_mirror(&p->angle1, &p->angle1_expr, &p->angle2, &p->angle2_expr);
      exchange_under_mirror(&p->offset1, &p->offset1_expr, &p->offset2, &p->offset2_expr);
      break;
    }
    case PSOL_PRISM: {
      PLSWP* p = static_cast<PLSWP*>(primitive);
      for (double& d : p->direction) d = -d;
      exchange_under_mirror(&p->limit1, &p->limit1_expr, &p->limit2, &p->limit2_expr);
      for (int k = 0; k < 9; ++k) std::swap(p->frame1[k], p->frame2[k]);
      exchange_under_mirror(&p->offset1, &p->offset1_expr, &p->offset2, &p->offset2_expr);
      break;
    }
    case PSOL_PYRAMID: {
      PRMD* p = static_cast<PRMD*>(primitive);
      for (int k = 3; k < 6; ++k) p->contour_axes[k] = -p->contour_axes[k];
      break;
    }
    case PSOL_OFFSET: {
      POFST* p = static_cast<POFST*>(primitive);
      exchange_under_mirror(&p->offset1, &p->offset1_expr, &p->offset2, &p->offset2_expr);
      break;
    }
    default:
      break;
  }
}

}  // namespace

int transform_psol(const Gco_transform transform, const Gco_transform unit_trans, double scale,
                   PRIMSOL* solid) {
  if (!solid) return -1;
  double det = 0.0;
  transform_determinant(&transform[0][0], &det);
  const bool scaling = std::fabs(scale - 1.0) > 1e-4;
  const int type = solid->prim_type;
  void* primitive = type == PSOL_VOLUME || type == PSOL_ISOL ? nullptr : solid->primitive;

  if (type != PSOL_PLANE && type != PSOL_VOLUME && type != PSOL_ISOL) {
    if (FEATURE_INFO* finfo = leading_finfo(primitive)) {
      transform_point3(transform, finfo->location);
      rotate_point(finfo->x_dir, &unit_trans[0][0]);
      rotate_point(finfo->y_dir, &unit_trans[0][0]);
    }
  }
  if (type >= PSOL_HOLE && type <= PSOL_VARIABLE_FILLET) {
    log_warning("WARNING : Transformation of Feature Primitives not supported\n");
    log_warning(" type %d\n", type);
    return 0;
  }
  if (type == PSOL_CLOSE || type == PSOL_VOLUME || type == PSOL_ISOL) return 0;
  if (type < PSOL_SPHERE || type > PSOL_PROJECT || type == PSOL_PLANE) {
    report_unsupported(type);
    return -1;
  }
  if (!primitive) return -1;  // a primitive type without its record

  place_primitive(type, primitive, transform, unit_trans, [&](double* value, char** text) {
    if (!scaling) return;
    if (text)
      scale_with_expression(scale, value, text);
    else
      *value *= scale;
  });
  if (det < 0.0) mirror_primitive(type, primitive);
  return 0;
}

namespace {

// The pairs of a feature record that are lengths, by type; angles, counts,
// flags and kinds are left out.  Shells and variable fillets, whose lengths
// sit in sub-records, are scaled on their own.
template <class Scale_pair>
bool feature_length_pairs(int type, void* primitive, Scale_pair pair) {
  switch (type) {
    case PSOL_HOLE: {
      PHOLE* p = static_cast<PHOLE*>(primitive);
      pair(&p->diameter, &p->diameter_expr);
      pair(&p->depth, &p->depth_expr);
      pair(&p->csink_diameter, &p->csink_diameter_expr);
      pair(&p->cbore_diameter, &p->cbore_diameter_expr);
      pair(&p->cbore_depth, &p->cbore_depth_expr);
      return true;
    }
    case PSOL_SLOT: {
      PSLOT* p = static_cast<PSLOT*>(primitive);
      pair(&p->width, &p->width_expr);
      pair(&p->depth, &p->depth_expr);
      pair(&p->distance, &p->distance_expr);
      pair(&p->bottom_width, &p->bottom_width_expr);
      pair(&p->bottom_depth, &p->bottom_depth_expr);
      pair(&p->radius, &p->radius_expr);
      return true;
    }
    case PSOL_GROOVE: {
      PGRVE* p = static_cast<PGRVE*>(primitive);
      pair(&p->diameter, &p->diameter_expr);
      pair(&p->width, &p->width_expr);
      pair(&p->radius, &p->radius_expr);
      return true;
    }
    case PSOL_POCKET: {
      PPOCK* p = static_cast<PPOCK*>(primitive);
      pair(&p->diameter, &p->diameter_expr);
      pair(&p->length, &p->length_expr);
      pair(&p->width, &p->width_expr);
      pair(&p->depth, &p->depth_expr);
      pair(&p->floor_radius, &p->floor_radius_expr);
      pair(&p->corner_radius, &p->corner_radius_expr);
      return true;
    }
    case PSOL_BOSS: {
      PBOSS* p = static_cast<PBOSS*>(primitive);
      pair(&p->diameter, &p->diameter_expr);
      pair(&p->height, &p->height_expr);
      return true;
    }
    case PSOL_PAD: {
      PPAD* p = static_cast<PPAD*>(primitive);
      pair(&p->length, &p->length_expr);
      pair(&p->width, &p->width_expr);
      pair(&p->height, &p->height_expr);
      pair(&p->corner_radius, &p->corner_radius_expr);
      return true;
    }
    case PSOL_FILLET: {
      PFILL* p = static_cast<PFILL*>(primitive);
      pair(&p->radius, &p->radius_expr);
      return true;
    }
    case PSOL_CHAMFER: {
      PCHMF* p = static_cast<PCHMF*>(primitive);
      pair(&p->offset1, &p->offset1_expr);
      pair(&p->offset2, &p->offset2_expr);
      return true;
    }
    case PSOL_SWEEP_GUIDE: {  // its third value is carried as it is
      PSWGD* p = static_cast<PSWGD*>(primitive);
      pair(&p->offset1, &p->offset1_expr);
      pair(&p->offset2, &p->offset2_expr);
      return true;
    }
    case PSOL_INSTANCE: {
      PINST* p = static_cast<PINST*>(primitive);
      pair(&p->radius, &p->radius_expr);
      pair(&p->x_offset, &p->x_offset_expr);
      pair(&p->y_offset, &p->y_offset_expr);
      return true;
    }
    default:
      return false;
  }
}

bool has_feature_lengths(int type) {
  switch (type) {
    case PSOL_HOLE: case PSOL_SLOT: case PSOL_GROOVE: case PSOL_POCKET: case PSOL_BOSS:
    case PSOL_PAD: case PSOL_FILLET: case PSOL_CHAMFER: case PSOL_SHELL: case PSOL_SWEEP_GUIDE:
    case PSOL_INSTANCE: case PSOL_VARIABLE_FILLET:
      return true;
    default:
      return false;
  }
}

}  // namespace

int scale_feature_lengths(double scale, PRIMSOL* solid) {
  if (!solid) return -1;
  const int type = solid->prim_type;
  if (!has_feature_lengths(type)) return 0;
  if (!solid->primitive) return -1;
  if (std::fabs(scale - 1.0) <= 1e-4) return 0;
  if (feature_length_pairs(type, solid->primitive, [&](double* value, char** text) {
        scale_with_expression(scale, value, text);
      })) {
    // A guided sweep's section plane stands where its contour's curves
    // are: its origin scales with them, its axes stay.
    if (type == PSOL_SWEEP_GUIDE)
      if (CONT_DEF* section = static_cast<PSWGD*>(solid->primitive)->contour)
        for (int k = 0; k < 3; ++k) section->plane_axes[k] *= scale;
    return 0;
  }
  if (type == PSOL_VARIABLE_FILLET) {
    PVFLL* p = static_cast<PVFLL*>(solid->primitive);
    p->blend_tolerance *= scale;
    for (int e = 0; p->edges && e < p->nedges; ++e) {
      FILLET_EDGE* edge = p->edges[e];
      for (int k = 0; edge && edge->points && k < edge->npoints; ++k)
        if (FILLET_POINT* point = edge->points[k]) scale_with_expression(scale, &point->radius, &point->radius_expr);
    }
    return 0;
  }
  PSHLL* p = static_cast<PSHLL*>(solid->primitive);
  scale_with_expression(scale, &p->thickness1, &p->thickness1_expr);
  scale_with_expression(scale, &p->thickness2, &p->thickness2_expr);
  for (int t = 0; p->thick && t < p->nthick; ++t) {
    PTHCK* thick = p->thick[t];
    if (!thick || !thick->finfo || !thick->offsets) continue;
    for (int f = 0; f < thick->finfo->nfaces; ++f) {
      if (thick->offset_exprs)
        scale_with_expression(scale, &thick->offsets[f], &thick->offset_exprs[f]);
      else
        thick->offsets[f] *= scale;
    }
  }
  return 0;
}

int scale_feature_primitive(double scale, PRIMSOL* solid) {
  if (!solid) return -1;
  if (solid->prim_type < PSOL_HOLE || solid->prim_type > PSOL_VARIABLE_FILLET) return 0;
  if (FEATURE_INFO* finfo = leading_finfo(solid->primitive))
    for (double& c : finfo->location) c *= scale;
  return scale_feature_lengths(scale, solid);
}

// ---- primitives of a CSG tree ---------------------------------------------
namespace {

const HEntity_definition* slot_of(GCO_block_struct* block, int id, int type) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != type || !slot.entity)
    return nullptr;
  return &slot;
}

int transform_curve_id(const Gco_transform transform, GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  return transform_curve(transform, &block->gco_data[id]);
}

int transform_contour_curves(const Gco_transform transform, GCO_block_struct* block,
                             const CONT_DEF* contour) {
  if (!contour || !contour->csols) return 0;
  int sum = 0;
  for (int s = 0; s < contour->ncsols; ++s) {
    const CONT_SOL* solid = contour->csols[s];
    if (!solid || !solid->doms) continue;
    for (int d = 0; d < solid->ndoms; ++d) {
      const CONT_DOM* dom = solid->doms[d];
      if (!dom || !dom->curve_ids) continue;
      for (int c = 0; c < dom->ncurves; ++c)
        sum += transform_curve_id(transform, block, dom->curve_ids[c]);
    }
  }
  return sum;
}

// The referenced surface of a closed-surface, offset or projection
// primitive: a PSURFACE (or, for an offset, the PSURFACE of a FACE).
// -1 when the entity is of another type.
int transform_referenced_psurface(const Gco_transform transform, GCO_block_struct* block,
                                  int id, bool through_face) {
  if (through_face) {
    if (const HEntity_definition* face = slot_of(block, id, GCO_FACE))
      id = static_cast<const FACE*>(face->entity)->surfid;
  }
  const HEntity_definition* slot = slot_of(block, id, GCO_PSURFACE);
  if (!slot) return -1;
  PSURFACE* surface = static_cast<PSURFACE*>(slot->entity);
  return transform_psurface(transform, &surface);
}

}  // namespace

int transform_csg_primitive(const Gco_transform transform, const Gco_transform unit_trans,
                            double scale, int id, GCO_block_struct* block) {
  const HEntity_definition* slot = slot_of(block, id, GCO_PRIMSOL);
  if (!slot) return -1;
  PRIMSOL* solid = static_cast<PRIMSOL*>(slot->entity);
  const int type = solid->prim_type;
  if (type == PSOL_VOLUME) {
    report_unsupported(" type volume\n");
    return -1;
  }
  if (type == PSOL_ISOL) {
    const HEntity_definition* target = slot_of(block, solid->solid_id, GCO_FCETSOL);
    if (!target) return -1;
    FCETSOL* fsol = static_cast<FCETSOL*>(target->entity);
    return transform_fsol(0, transform, &fsol);
  }
  if (type < PSOL_SPHERE || type > PSOL_PROJECT || type == PSOL_PYRAMID || type == PSOL_PLANE) {
    report_unsupported(type);
    return -1;
  }
  void* primitive = solid->primitive;
  if (!primitive) return -1;
  int sum = 0;
  switch (type) {
    case PSOL_VASE:
      sum += transform_contour_curves(transform, block, static_cast<PRSWP*>(primitive)->contour);
      break;
    case PSOL_PRISM:
      sum += transform_contour_curves(transform, block, static_cast<PLSWP*>(primitive)->contour);
      break;
    case PSOL_PIPE: {
      const PPIPE* p = static_cast<const PPIPE*>(primitive);
      for (int c = 0; p->curve_ids && c < p->ncurves; ++c)
        sum += transform_curve_id(transform, block, p->curve_ids[c]);
      break;
    }
    case PSOL_CLOSE:
      sum += transform_referenced_psurface(transform, block,
                                           static_cast<PCLOS*>(primitive)->surface_id, false);
      break;
    case PSOL_OFFSET:
      sum += transform_referenced_psurface(transform, block,
                                           static_cast<POFST*>(primitive)->surface_id, true);
      break;
    case PSOL_PROJECT:
      sum += transform_referenced_psurface(transform, block,
                                           static_cast<PPROJ*>(primitive)->surface_id, false);
      break;
    default:
      break;
  }
  // Every length scaled, whatever the scale; the texts are kept.
  place_primitive(type, primitive, transform, unit_trans,
                  [&](double* value, char**) { *value *= scale; });
  return sum;
}
