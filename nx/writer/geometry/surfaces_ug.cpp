// The surface creators of the NX writer (see surfaces_ug.h).
#include "nx/writer/geometry/surfaces_ug.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/convert/swept_to_psurface.h"
#include "math/vectors.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/geometry/curves.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The generator of a revolved (`revolved`) or tabulated sheet, by its type
// code: 0 with the tag, 6 for a PCURVE (not made here), -1 for a failure or
// a type without creator.
int make_generator(GENERATOR* generator, bool revolved, tag_t* tag) {
  *tag = NULL_TAG;
  const int type = generator ? generator->gen_type : 0;
  if (type == GCO_PCURVE) return GCO_PCURVE;
  if (type == GCO_CONIC) {
    create_ug_conic(static_cast<CONIC*>(generator->gen_entity), *tag);
  } else if (type == GCO_STRING) {
    create_ug_string(static_cast<const STRING*>(generator->gen_entity), *tag);
  } else {
    if (revolved)
      log_error("Srev unsupported generator type %d\n", type);
    else
      log_error("Tcyl unsupported generator type %d\n", type);
    return -1;
  }
  if (static_cast<int>(*tag) <= 0) {
    if (revolved)
      log_error("Failure to create srev generator curve\n");
    else
      log_error("Failure to create tcyl generator curve\n");
    if (*tag != NULL_TAG) UF_OBJ_delete_object(*tag);
    *tag = NULL_TAG;
    return -1;
  }
  return 0;
}

// The generator of a sheet that could not be made goes with it.
int drop_generator(tag_t generator, tag_t* tag) {
  UF_OBJ_delete_object(generator);
  *tag = NULL_TAG;
  return -1;
}

}  // namespace

int create_ug_bsurface(const PSURFACE* s, tag_t* tag) {
  *tag = NULL_TAG;
  if (!s || !s->rows) return -1;
  const int nu = s->ncols, nv = s->nrows;
  std::vector<double> knots_u(static_cast<std::size_t>(std::max(0, nu + s->degree_u + 1)));
  std::vector<double> knots_v(static_cast<std::size_t>(std::max(0, nv + s->degree_v + 1)));
  if (!ug_knot_vector(s->form, s->degree_u, nu, s->uknots, knots_u.data()) ||
      !ug_knot_vector(s->form, s->degree_v, nv, s->vknots, knots_v.data()))
    return -1;
  std::vector<double> poles;
  poles.reserve(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv) * 4);
  for (int r = 0; r < nv; ++r)
    for (int c = 0; c < nu; ++c) {
      const double* p = s->rows[r][c];
      for (int q = 0; q < 3; ++q) poles.push_back((p[q] + s->origin[q]) * p[3]);
      poles.push_back(p[3]);
    }
  int knot_fix = 0, pole_fix = 0;
  const int status = UF_MODL_create_bsurf(nu, nv, s->degree_u + 1, s->degree_v + 1, knots_u.data(), knots_v.data(),
                                          poles.data(), tag, &knot_fix, &pole_fix);
  if (status == 0 && *tag != NULL_TAG) return 0;
  log_error("Error %d creating bsurf data - %s \n", status,
            uf_fail_text(status, "Unable to obtain UF error message").c_str());
  *tag = NULL_TAG;
  return -1;
}

int create_ug_revolved(SREVOLUTION* srev, tag_t* tag) {
  *tag = NULL_TAG;
  if (!srev) return -1;
  tag_t generator = NULL_TAG;
  const int made = make_generator(srev->generator, true, &generator);
  if (made == GCO_PCURVE) return -99;
  if (made != 0) return -1;

  char start[32], end[32];
  const double start_degrees = srev->start_angle * 180 / kPi;
  double end_degrees = srev->end_angle * 180 / kPi;
  if (end_degrees - 360 > 1e-7 && end_degrees - 360 < 0.01) end_degrees = 360;
  std::snprintf(start, sizeof start, "%f", start_degrees);
  std::snprintf(end, sizeof end, "%f", end_degrees);

  const STRING* axis = srev->axis;
  if (!axis || axis->nsections < 1 || axis->sections[0].npoints < 2) return drop_generator(generator, tag);
  const GCO_XYZ* a = axis->sections[0].points;
  double point[3] = {a[0].x, a[0].y, a[0].z};
  double direction[3] = {a[1].x - a[0].x, a[1].y - a[0].y, a[1].z - a[0].z};
  if (normalise_vector(direction) != 0) return drop_generator(generator, tag);

  const int gen = static_cast<int>(generator);
  uf_list_p_t list = nullptr;
  if (int status = UF_MODL_create_list(&list)) {
    log_error("Error %d creating object list %d - %s\n", status, gen,
              uf_fail_text(status, "Unable to obtain error message").c_str());
    return drop_generator(generator, tag);
  }
  int result = -1;
  uf_list_p_t features = nullptr;
  if (int put = UF_MODL_put_list_item(list, generator)) {
    log_error("Error %d putting item %d - %s\n", put, gen,
              uf_fail_text(put, "Unable to obtain error message").c_str());
  } else {
    char* limits[2] = {start, end};
    int status = UF_MODL_create_revolved(list, limits, point, direction, 0, &features);
    if (status == 0) status = UF_MODL_ask_list_item(features, 0, tag);
    if (status != 0) {
      log_error("Error %d creating solid of revolution - %s\n", status,
                uf_fail_text(status, "Unable to obtain error message").c_str());
      *tag = NULL_TAG;
    } else if (*tag != NULL_TAG) {
      result = 0;
    }
  }
  if (features) UF_MODL_delete_list(&features);
  UF_MODL_delete_list(&list);
  if (result != 0) return drop_generator(generator, tag);
  UF_OBJ_delete_object(generator);
  return 0;
}

int create_ug_tabulated(TCYLINDER* tcyl, tag_t* tag) {
  *tag = NULL_TAG;
  if (!tcyl) return -1;
  tag_t generator = NULL_TAG;
  const int made = make_generator(tcyl->generator, false, &generator);
  if (made == GCO_PCURVE) return create_ug_tabulated_pcurve(tcyl, tag);
  if (made != 0) return -1;

  const GENERATOR* directrix = tcyl->directrix;
  if (!directrix || directrix->gen_type != GCO_STRING || !directrix->gen_entity) {
    log_error("Tcyl unsupported directrix type %d\n", directrix ? directrix->gen_type : 0);
    return drop_generator(generator, tag);
  }
  const STRING* line = static_cast<const STRING*>(directrix->gen_entity);
  const int nlocs = line->nsections > 0 ? line->sections[0].npoints : 0;
  if (line->nsections != 1 || nlocs != 2) {
    log_error("Tcyl unsupported directrix definition nsegs %d nlocs %d\n", line->nsections, nlocs);
    return drop_generator(generator, tag);
  }
  const GCO_XYZ& p1 = line->sections[0].points[0];
  const GCO_XYZ& p2 = line->sections[0].points[1];
  double d[3] = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(length >= 1e-4)) {
    log_error("Tcyl - length of tcyl too small (%f)\n", length);
    return drop_generator(generator, tag);
  }
  for (double& c : d) c /= length;
  const double limits[2] = {d[0] * p1.x + d[1] * p1.y + d[2] * p1.z, d[0] * p2.x + d[1] * p2.y + d[2] * p2.z};
  const int status = uf5340(&generator, limits, d, tag);
  if (status != 0 || *tag == NULL_TAG) return drop_generator(generator, tag);
  UF_OBJ_delete_object(generator);
  return 0;
}

int create_ug_tabulated_pcurve(TCYLINDER* tcyl, tag_t* tag) {
  *tag = NULL_TAG;
  PSURFACE* psurface = nullptr;
  if (!tcyl || tcylinder_to_psurface(tcyl, &psurface) != 0 || !psurface) {
    log_error("Failure to convert tcylinder with pcurve generator to psurface\n");
    return -1;
  }
  log_write("*** tcylinder with pcurve generator curve converted to psurface\n");
  const int result = create_ug_bsurface(psurface, tag);
  free_psurface(&psurface);
  if (*tag == NULL_TAG) {
    log_error("Failure to write converted psurface to UG database\n");
    return -1;
  }
  return result;
}

int create_ug_plane(const PLANE* plane, tag_t* tag) {
  *tag = NULL_TAG;
  if (!plane) return -1;
  const double* o = plane->org;
  const double p2[3] = {o[0] + plane->uvec[0], o[1] + plane->uvec[1], o[2] + plane->uvec[2]};
  const double p3[3] = {o[0] + plane->vvec[0], o[1] + plane->vvec[1], o[2] + plane->vvec[2]};
  if (uf5374(o, p2, p3, tag) != 0 || *tag == NULL_TAG) {
    *tag = NULL_TAG;
    return -1;
  }
  if ((os_getenv("VX_BLANK_PLANES") != nullptr) && run_settings.qzd) {
    const int status =
        report_uf_error("UF_OBJ_set_blank_status on plane", UF_OBJ_set_blank_status(*tag, UF_OBJ_BLANKED));
    if (status == 0) {
      if ((os_getenv("VXL_DEBUG") != nullptr)) log_info("<INFO> - Plane ent '%d' blanked\n", static_cast<int>(*tag));
      set_blanked_attribute(*tag);
    }
  }
  return 0;
}

int create_ug_surface(HEntity_definition* slot, tag_t* tag, char* name, std::size_t name_size) {
  *tag = NULL_TAG;
  const int type = slot && slot->header ? gco_dispatch_type(slot->header->entity_type) : 0;
  const char* word = " ";
  int result = -1;
  switch (type) {
    case GCO_PSURFACE:
      word = "psurf";
      result = create_ug_bsurface(static_cast<const PSURFACE*>(slot->entity), tag);
      break;
    case GCO_TCYLINDER:
      word = "tcyl";
      result = create_ug_tabulated(static_cast<TCYLINDER*>(slot->entity), tag);
      break;
    case GCO_SREVOLUTION:
      word = "srev";
      result = create_ug_revolved(static_cast<SREVOLUTION*>(slot->entity), tag);
      break;
    case GCO_PLANE:
      word = "plane";
      result = create_ug_plane(static_cast<const PLANE*>(slot->entity), tag);
      break;
    default: break;
  }
  if (name && name_size > 0) std::snprintf(name, name_size, "%s", word);
  return result;
}
