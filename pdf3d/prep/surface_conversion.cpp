// Face curves, instance checks and NURBS conversions.
#include "pdf3d/prep/surface_conversion.h"

#include <cmath>
#include <cstdio>

#include "catia4/write/preparation/surface_conversions.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/entity_selection.h"
#include "pdf3d/prep/model_access.h"
#include "psbody/repairs/face_splits.h"
#include "runtime/core/progress.h"

namespace {

// The slot's record replaced by the new one of another type.
void swap_record(GcoModel& model, int id, int type, void* record) {
  HEntity_definition* slots = model.block->gco_data;
  free_entity_data(slots, id);
  slots[id].entity = record;
  slots[id].header->entity_type = type;
}

int read_leg(GcoModel& model) {
  if (model.read_leg_code == -2) {
    int code = -1;
    model.read_leg_code = get_read_leg_code(model, &code) == 0 ? code : -1;
  }
  return model.read_leg_code;
}

// The surface of a procedural kind as a PSURFACE; null when it fails.
PSURFACE* to_psurface(GcoModel& model, int surface) {
  PSURFACE* p = nullptr;
  void* record = model_slot(model, surface)->entity;
  int r = -1;
  switch (model_type(model, surface)) {
    case GCO_SREVOLUTION: r = srev_to_psurface(static_cast<const SREVOLUTION*>(record), &p); break;
    case GCO_TCYLINDER: r = tcyl_to_psurface(static_cast<const TCYLINDER*>(record), &p); break;
    case GCO_RSURFACE: r = rsurf_to_psurface(static_cast<const RSURFACE*>(record), &p); break;
    default: break;
  }
  return r == 0 ? p : nullptr;
}

void normalise(GcoModel& model, int surface) {
  rescale_psurface_knots(model, surface);
  snap_psurface_end_knots(model, surface);
}

// The surface of the face replaced by a PSURFACE; analytic surfaces first
// become surfaces of revolution, and their NURBS run over 0..1 and cover
// the face.  True when the record was swapped.
bool replace_face_surface(GcoModel& model, int face, const char* announce = nullptr) {
  FACE* f = model_record<FACE>(model, face, GCO_FACE);
  if (!f) return false;
  const int type = model_type(model, f->surfid);
  const bool analytic = type == GCO_CYLINDER || type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS;
  if (analytic && convert_analytic_face_surface(model.block, face) != 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Error in change_analytic_face_srev face [%d]\n", face);
    record_issue(600, text);
    return false;
  }
  const int surface = f->surfid;
  PSURFACE* p = to_psurface(model, surface);
  if (!p) return false;
  if (announce) log_debug(announce, surface);
  swap_record(model, surface, GCO_PSURFACE, p);
  if (!analytic) return true;
  normalise(model, surface);
  make_face_curvelist_checked(model.block, face, model.repair_tolerance, 0);
  double box[4];
  int widened = 0;
  if (uv_box_of_face_curves(f, box) == 0)
    for (int d = 1; d <= 2; ++d) widened = std::max(widened, extend_psurface_to_face(model.block, face, d, box));
  if (widened != 0) return true;
  double range[4];
  get_psurface_extents(p, range);
  if (range[0] < 0 || range[2] > 1 || range[1] < 0 || range[3] > 1) {
    normalise(model, surface);
    if (make_face_curvelist_checked(model.block, face, model.repair_tolerance, 0) != 0)
      log_warning("Face [%d] Curve Re-Evaluation (2)\n", surface);
  }
  return true;
}

void map_knots(double* knots, int count) {
  if (!knots || count < 2) return;
  const double t0 = knots[0];
  for (int i = 0; i < count; ++i) knots[i] -= t0;
  const double t1 = knots[count - 1];
  if (t1 == 0) return;
  for (int i = 0; i < count; ++i) knots[i] /= t1;
}

void snap_knots(double* knots, int count, int degree) {
  if (!knots || count < 2) return;
  const double t0 = knots[0], t1 = knots[count - 1], e = (t1 - t0) * 1e-7;
  for (int j = 1; j <= degree && j < count; ++j) {
    if (knots[j] - t0 < e) knots[j] = t0;
    if (t1 - knots[count - 1 - j] < e) knots[count - 1 - j] = t1;
  }
}

}  // namespace

int rescale_psurface_knots(GcoModel& model, int surface) {
  PSURFACE* p = model_record<PSURFACE>(model, surface, GCO_PSURFACE);
  if (p && p->form == 'n') {
    map_knots(p->uknots, p->ncols + p->degree_u - 1);
    map_knots(p->vknots, p->nrows + p->degree_v - 1);
  }
  return 1;
}

int snap_psurface_end_knots(GcoModel& model, int surface) {
  PSURFACE* p = model_record<PSURFACE>(model, surface, GCO_PSURFACE);
  if (!p) return -1;
  if (p->form == 'n') {
    snap_knots(p->uknots, p->ncols + p->degree_u - 1, p->degree_u);
    snap_knots(p->vknots, p->nrows + p->degree_v - 1, p->degree_v);
  }
  return 1;
}

int is_mirrored_ditto(const GcoModel& model, int id) {
  const DITTO* d = model_record<const DITTO>(model, id, GCO_DITTO);
  if (!d) return 0;
  const double* m = d->transform;
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  return det < 0 ? 1 : 0;
}

void create2dCurvesAndCheckMultUnits(GcoModel& model) {
  log_debug("Process entity count %d\n", model.block->num_ents);
  bool first = true;
  float s0 = 1;
  for (int id = 0; id < model.block->num_ents; ++id) {
    const HEntity_definition& s = model.block->gco_data[id];
    if (!s.header) {
      log_debug("\tentity %d   - has NULL header\n", id);
      continue;
    }
    if (s.he_id < 0) {
      log_debug("\tentity %d   - has neg he_id - type %d\n", id, s.header->entity_type);
      continue;
    }
    const int type = model_type(model, id);
    if (type == GCO_FACE) {
      const int solid = static_cast<const FACE*>(s.entity)->solid;
      const HEntity_definition* owner = model_slot(model, solid);
      if (owner && owner->he_id < 0) {
        log_debug("Skip make face curve list - invalid solid %d\n", solid);
      } else if (make_face_curvelist_checked(model.block, id, model.repair_tolerance, 0) != 0) {
        log_warning("Failed to create 2d Curves for FACE [%d]\n", id);
      }
    } else if (type == GCO_DITTO && model.instance_removal == 0) {
      const float scale = static_cast<float>(static_cast<const DITTO*>(s.entity)->scale);
      bool noted = false;
      if (first) {
        first = false;
        s0 = scale;
      } else {
        if (std::fabs(scale - s0) > 1e-6f) {
          log_info("Mix units detected - enable option to remove\n");
          noted = true;
        }
        if (std::fabs(s0 - 1.0f) > 1e-6f) {
          log_info("Scale Instance detected - enable option to remove\n");
          noted = true;
        }
      }
      if (!noted && is_mirrored_ditto(model, id)) {
        log_info("Mirrored Instance detected - enable option to remove\n");
        noted = true;
      }
      if (noted) model.instance_removal = 1;
    }
  }
}

void convert_curves_to_pcurves(GcoModel& model) {
  if (!model_options(model).convert_curves) {
    log_debug("Convert Curves - off\n");
    return;
  }
  log_debug("Convert Curves >>>>\n");
  for (int id = 0; id < model.block->num_ents; ++id) {
    const HEntity_definition* s = model_slot(model, id);
    if (!s->header || s->header->usage == 'n' || !s->entity) continue;
    const int type = model_type(model, id);
    PCURVE* p = nullptr;
    if (type == GCO_CONIC) {
      if (conic_to_pcurve(static_cast<const CONIC*>(s->entity), &p) == 0 && p) swap_record(model, id, GCO_PCURVE, p);
      else log_warning("Wireframe : Conic curve [%d] not converted to pcurve\n", id);
    } else if (type == GCO_STRING) {
      if (string_to_pcurve(static_cast<const STRING*>(s->entity), &p) == 0 && p) swap_record(model, id, GCO_PCURVE, p);
    }
  }
  log_debug("Convert Curves <<<<\n");
}

void convert_cylinder_faces_to_nurbs(GcoModel& model) {
  for (int id = 0; id < model.block->num_ents; ++id) {
    const FACE* f = model_live(model, id) ? model_record<const FACE>(model, id, GCO_FACE) : nullptr;
    const CYLINDER* c = f ? model_record<const CYLINDER>(model, f->surfid, GCO_CYLINDER) : nullptr;
    if (c && c->centre_vector[0] == 0) replace_face_surface(model, id, "Convert Cylinder %d on x axis to nurbs\n");
  }
}

void ConvertSurfaces(GcoModel& model) {
  convert_cylinder_faces_to_nurbs(model);
  const bool catia5 = read_leg(model) == 34, asked = model_options(model).convert_surfaces != 0;
  if (!catia5 && !asked) {
    log_debug("ConvertSurfaces - off\n");
    return;
  }
  log_debug("ConvertSurfaces >>>>\n");
  for (int id = 0; id < model.block->num_ents; ++id) {
    const FACE* f = model_live(model, id) ? model_record<const FACE>(model, id, GCO_FACE) : nullptr;
    if (!f) continue;
    switch (model_type(model, f->surfid)) {
      case GCO_TCYLINDER:
      case GCO_SREVOLUTION:
      case GCO_RSURFACE: {
        if (PSURFACE* p = to_psurface(model, f->surfid)) swap_record(model, f->surfid, GCO_PSURFACE, p);
        break;
      }
      case GCO_SPHERE: replace_face_surface(model, id); break;
      case GCO_CYLINDER:
      case GCO_CONE:
      case GCO_TORUS:
        if (asked) replace_face_surface(model, id);
        break;
      default: break;
    }
  }
  log_debug("ConvertSurfaces <<<<\n");
}
