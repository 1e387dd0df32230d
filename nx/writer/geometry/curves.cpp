/*
 * Creates NX points, lines, arcs, conics and splines from gco records and hands back their tags.
 * create_ug_curve picks the creator by the slot's entity type and create_ug_conic by the conic's
 * type letter; strings go section by section as lines or as splines through create_ug_spline. The
 * creators clear the tag first and leave it NULL_TAG when NX makes nothing. Arc, ellipse and
 * hyperbola write their normalised angles back into the conic, and a spline may replace its
 * PCURVE, so the input records are not constant.
 */
#include "nx/writer/geometry/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "math/knots.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

const double two_pi = 8 * std::atan(1.0);
const double pi = 4 * std::atan(1.0);

// The conic's centre in model space: orient times the plane-frame vertex.
void model_centre(const CONIC* c, double out[3]) {
  const double v[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
  for (int i = 0; i < 3; ++i) out[i] = c->orient[i][0] * v[0] + c->orient[i][1] * v[1] + c->orient[i][2] * v[2];
}

// The returned pointer points into keep, so keep has to outlive its use in the log call.
const char* fail_text_or(int status, std::string& keep) {
  keep = uf_fail_text(status);
  return keep.c_str();
}

// The centre goes out in model space, while theta and the parameters pass through unchanged. The
// meaning of start, end, k1 and k2 depends on the subtype, so each caller converts them first.
int make_conic(const CONIC* c, tag_t matrix, int subtype, double start, double end, double k1, double k2,
               tag_t& tag) {
  UF_CURVE_conic_t conic{};
  conic.conic_type = subtype;
  conic.matrix_tag = matrix;
  model_centre(c, conic.center);
  conic.rotation_angle = c->theta;
  conic.start_param = start;
  conic.end_param = end;
  conic.k1 = k1;
  conic.k2 = k2;
  return UF_CURVE_create_conic(&conic, &tag);
}

// The out tag cleared and the conic's matrix made: false when the matrix
// could not be (create_ug_matrix has reported it).
bool start_conic(const CONIC* c, tag_t& tag, tag_t& matrix) {
  tag = NULL_TAG;
  return create_ug_matrix(c->orient, matrix) != -1;
}

// 0 when NX made the conic; else its failure line (the format's values: the
// status and NX's text) and -1.
int conic_result(int status, tag_t& tag, const char* format) {
  if (status == 0 && tag != NULL_TAG) return 0;
  std::string keep;
  log_error(format, status, fail_text_or(status, keep));
  tag = NULL_TAG;
  return -1;
}

// The degree-1 spline through the points of one section.
int create_section_spline(const STRING_SECTION& section, tag_t& tag) {
  // A temporary one-section string that borrows the caller's points; only the curve made from it
  // is freed here.
  STRING one{};
  one.record_type = 3;
  one.nsections = 1;
  one.sections = const_cast<STRING_SECTION*>(&section);
  PCURVE* curve = nullptr;
  if (string_to_pcurve(&one, &curve) != 0 || !curve) return -1;
  const int result = create_ug_spline(curve, tag);
  free_pcurve(&curve);
  return result;
}

}  // namespace

int create_ug_point(const POINT* point, tag_t& tag) {
  tag = NULL_TAG;
  if (!point) return -1;
  const double xyz[3] = {point->x, point->y, point->z};
  if (UF_CURVE_create_point(xyz, &tag) != 0 || tag == NULL_TAG) {
    tag = NULL_TAG;
    return -1;
  }
  // Blanking is optional: if it fails the point still counts as made, and the attribute is set
  // only on a point that really was blanked.
  if (os_getenv("VX_BLANK_POINTS") && nx_write.qzd) {
    if (report_uf_error("UF_OBJ_set_blank_status on point", UF_OBJ_set_blank_status(tag, UF_OBJ_BLANKED)) == 0) {
      if (nx_write.debug) log_info("<INFO> - Point ent '%d' blanked\n", static_cast<int>(tag));
      set_blanked_attribute(tag);
    }
  }
  return 0;
}

// Each section becomes its own NX curve. tag ends as the last one made, so a caller that needs
// them all must pass all. When a line fails the function stops at once, and curves made before it
// stay in NX and in all.
int create_ug_string(const STRING* string, tag_t& tag, std::vector<tag_t>* all) {
  tag = NULL_TAG;
  if (!string) return -1;
  int result = 0;
  for (int s = 0; s < string->nsections; ++s) {
    const STRING_SECTION& section = string->sections[s];
    tag_t made = NULL_TAG;
    if (section.npoints == 2) {
      UF_CURVE_line_t line{};
      line.start_point[0] = section.points[0].x;
      line.start_point[1] = section.points[0].y;
      line.start_point[2] = section.points[0].z;
      line.end_point[0] = section.points[1].x;
      line.end_point[1] = section.points[1].y;
      line.end_point[2] = section.points[1].z;
      const int status = UF_CURVE_create_line(&line, &made);
      if (status != 0) {
        const std::string text = uf_fail_text(status, "Unable to obtain error message");
        log_error("Error %d Creating Line - %s\n", status, text.c_str());
        return -1;
      }
    } else {
      result = create_section_spline(section, made);
    }
    if (made != NULL_TAG) {
      tag = made;
      if (all) all->push_back(made);
    }
  }
  return result;
}

int create_ug_conic(CONIC* conic, tag_t& tag) {
  tag = NULL_TAG;
  // The creators below read the conic without a null test, so it is made here.
  if (!conic) return -1;
  switch (conic->type) {
    case 'a': return create_ug_arc(conic, tag);
    case 'e': return create_ug_ellipse(conic, tag);
    case 'h': return create_ug_hyperbola(conic, tag);
    case 'p': return create_ug_parabola(conic, tag);
    default: return -1;
  }
}

int create_ug_arc(CONIC* c, tag_t& tag) {
  tag_t matrix = NULL_TAG;
  if (!start_conic(c, tag, matrix)) return -1;
  // A nearly full turn is snapped to exactly 0 to 2 pi, so rounding leaves no gap or overlap.
  if (std::fabs(c->end_angle - c->start_angle - two_pi) < 1e-4) {
    c->start_angle = 0;
    c->end_angle = two_pi;
  }
  double d = c->end_angle - c->start_angle;
  // Wildly large spans become a full circle. This also bounds the loop below, which then needs at
  // most about 160 turns.
  if (std::fabs(d - two_pi) > 1000) {
    c->start_angle = 0;
    c->end_angle = two_pi;
  } else {
    // Brings the end after the start: 5 to 1 has d = -4, so the end becomes 7.283 and d 2.283.
    while (d < 0) {
      d += two_pi;
      c->end_angle += two_pi;
    }
    if (d > two_pi) c->end_angle = c->start_angle + two_pi;
  }
  UF_CURVE_arc_t arc{};
  arc.matrix_tag = matrix;
  arc.start_angle = c->start_angle;
  arc.end_angle = c->end_angle;
  model_centre(c, arc.arc_center);
  arc.radius = c->hmajor;
  const int status = UF_CURVE_create_arc(&arc, &tag);
  if (status != 0) {
    std::string keep;
    log_error("Error %d creating arc - %s \n", status, fail_text_or(status, keep));
    // Unlike the other conics, a failed arc sets the run's error flag and returns NX's own status
    // instead of -1.
    run_error_flag = 1;
    tag = NULL_TAG;
    return status;
  }
  return 0;
}

int create_ug_ellipse(CONIC* c, tag_t& tag) {
  tag_t matrix = NULL_TAG;
  if (!start_conic(c, tag, matrix)) return -1;
  // Has to come before the angles are reduced one by one: -pi to pi would otherwise become pi to
  // pi, an empty span instead of the whole ellipse.
  if (std::fabs(c->end_angle - c->start_angle - two_pi) < 1e-4) {
    c->start_angle = 0;
    c->end_angle = two_pi;
  } else {
    for (double* a : {&c->start_angle, &c->end_angle}) {
      // Whole turns added to a negative angle until it is not negative, or
      // taken off one above 2 pi until it is not above (a multiple of 2 pi
      // ends at 2 pi), in one step whatever the angle's size.
      if (*a < 0) {
        *a = std::fmod(*a, two_pi);
        // fmod keeps the sign of its first argument, so -7 gives -0.717 and then 5.566.
        if (*a < 0) *a += two_pi;
      } else if (*a > two_pi) {
        *a = std::fmod(*a, two_pi);
        if (*a == 0) *a = two_pi;
      }
    }
    // Reducing the angles separately can put the end before the start: 5.5 to 1 becomes 5.5 to
    // 7.283.
    double d = c->end_angle - c->start_angle;
    while (d < 0) {
      d += two_pi;
      c->end_angle += two_pi;
    }
    if (d > two_pi) c->end_angle = c->start_angle + two_pi;
  }
  return conic_result(make_conic(c, matrix, UF_conic_ellipse_subtype, c->start_angle, c->end_angle, c->hmajor,
                                  c->hminor, tag),
                       tag, "Error %d creating conic (ellipse) - %s \n");
}

int create_ug_parabola(CONIC* c, tag_t& tag) {
  tag_t matrix = NULL_TAG;
  if (!start_conic(c, tag, matrix)) return -1;
  // The angle fields go to NX as they are, with no wrapping by whole turns, and hmajor is divided
  // by 4 for k1.
  return conic_result(make_conic(c, matrix, UF_conic_parabola_subtype, c->start_angle, c->end_angle, c->hmajor / 4,
                                  c->hminor, tag),
                       tag, "Error %d creating conic (parabola) - %s \n");
}

int create_ug_hyperbola(CONIC* c, tag_t& tag) {
  tag_t matrix = NULL_TAG;
  if (!start_conic(c, tag, matrix)) return -1;
  // Written as a negated comparison so that a NaN angle is refused too.
  if (!(std::fabs(c->end_angle - c->start_angle) < pi)) {
    log_error("Error - Invalid hyperbola parameters - ");
    log_error("difference between start and end angle > pi\n");
    return -1;
  }
  if (nx_write.debug)
    log_debug("Before - end_angle = %f, start_angle= %f, angle = %f\n", c->end_angle, c->start_angle,
              c->end_angle - c->start_angle);
  // Both angles shift together, which keeps their difference. The cap on passes ends the loop for
  // angles so large that adding 2 pi no longer changes them.
  for (int k = 0; c->start_angle <= -pi / 2 && k < 1000000; ++k) {
    c->start_angle += two_pi;
    c->end_angle += two_pi;
  }
  // For example 5.5 to 7 becomes -0.783 to 0.717, inside the open range -pi/2 to pi/2 where the
  // tangent is finite and rising.
  for (int k = 0; c->end_angle >= pi / 2 && k < 1000000; ++k) {
    c->start_angle -= two_pi;
    c->end_angle -= two_pi;
  }
  if (nx_write.debug)
    log_debug("After - end_angle = %f, start_angle= %f, angle = %f\n", c->end_angle, c->start_angle,
              c->end_angle - c->start_angle);
  // Turns an angle a into the hyperbolic parameter t with sinh t = tan a: pi/4 gives tan 1 and t =
  // 0.881.
  const int status = make_conic(c, matrix, UF_conic_hyperbola_subtype, std::asinh(std::tan(c->start_angle)),
                                std::asinh(std::tan(c->end_angle)), c->hmajor, c->hminor, tag);
  if (status != 0 || tag == NULL_TAG) {
    std::string keep;
    log_error("Error %d creating conic (hyperbola) - %s (start/end angle = %f, %f)\n", status,
              fail_text_or(status, keep), c->start_angle, c->end_angle);
    tag = NULL_TAG;
    return -1;
  }
  return 0;
}

// Widens the stored poles + degree - 1 knots to the poles + degree + 1 NX takes, by repeating the
// first and last, and scales them to 0 to 1. Degree 3 with 4 poles and knots 0 0 0 2 2 2 gives 0 0
// 0 0 1 1 1 1. The caller's array must have room for count + 2 values; on false it is untouched.
// Forms other than 'n' get uniform knots and ignore the stored ones.
bool ug_knot_vector(char form, int degree, int poles, const double* stored, double* knots) {
  const int count = poles + degree - 1;
  if (count < 1 || degree < 0 || (form == 'n' && !stored)) return false;
  if (form == 'n') {
    for (int k = 0; k < count; ++k) knots[k + 1] = stored[k];
  } else {
    make_uniform_knots(degree, count, knots + 1);
  }
  knots[0] = knots[1];
  knots[count + 1] = knots[count];
  // Taken before the loop, because its first pass overwrites knots[0]. With a zero span the knots
  // are only shifted, to avoid dividing by zero.
  const double first = knots[0], span = knots[count + 1] - first;
  for (int k = 0; k < count + 2; ++k) knots[k] = span != 0 ? (knots[k] - first) / span : knots[k] - first;
  return true;
}

// An empty result means there is no usable knot vector; create_ug_spline turns that into
// UF_ERR_KNOTS without calling NX.
std::vector<double> nx_spline_knots(const PCURVE* curve) {
  std::vector<double> knots;
  if (!curve || curve->npoints < 1) return knots;
  knots.resize(static_cast<std::size_t>(std::max(curve->npoints + curve->degree + 1, 0)));
  if (!ug_knot_vector(curve->form, curve->degree, curve->npoints, curve->knots, knots.data())) knots.clear();
  return knots;
}

// curve is a reference because trimming may replace the record; the caller must go on with the
// pointer it gets back. A failed trim does not stop the work: the whole curve is made and, if
// trim_flag is still set, NX trims it afterwards.
int create_ug_spline(PCURVE*& curve, tag_t& tag) {
  tag = NULL_TAG;
  if (!curve) return -1;
  if (curve->trim_flag && trim_pcurve(&curve) != 0) {
    log_error("Error trimming gco curve \n");
    run_error_flag = 1;
  }
  const int n = curve->npoints, d = curve->degree;
  const std::vector<double> knots = nx_spline_knots(curve);
  std::vector<double> poles(static_cast<std::size_t>(n > 0 ? n : 0) * 4);
  for (int i = 0; i < n; ++i) {
    const double w = curve->poles[i][3];
    // The origin is added before the weight is applied, as the poles go out in homogeneous form.
    // Pole (1, 2, 3) with origin (10, 0, 0) and weight 2 becomes (22, 4, 6, 2).
    for (int k = 0; k < 3; ++k) poles[static_cast<std::size_t>(4 * i + k)] = (curve->poles[i][k] + curve->origin[k]) * w;
    poles[static_cast<std::size_t>(4 * i + 3)] = w;
  }
  int knot_fix = 0, pole_fix = 0;
  const int status = knots.empty() ? UF_ERR_KNOTS
                                   : UF_MODL_create_spline(n, d + 1, knots.data(), poles.data(), &tag, &knot_fix,
                                                           &pole_fix);
  if (status != 0) {
    std::string keep;
    log_error("Error %d creating spline - %s \n", status, fail_text_or(status, keep));
    run_error_flag = 1;
    tag = NULL_TAG;
  }
  if (tag != NULL_TAG && curve->trim_flag) {
    // NX cuts the curve back to its trimmed ends.
    const double ends_at[2] = {curve->knots[0], curve->knots[n + d - 2]};
    double untrimmed[6], trimmed[6];
    int rc = curve->form == 'n' ? eval_pcurve_form_n(curve, 2, ends_at, 0, untrimmed)
                                : eval_pcurve(curve, 2, ends_at, 0, untrimmed);
    if (rc != 0) {
      log_error("Error %d getting untrimmed curve ends \n", rc);
      run_error_flag = 1;
    } else if ((rc = get_pcurve_end_points(curve, trimmed)) != 0) {
      log_error("Error %d getting trimmed curve ends \n", rc);
      run_error_flag = 1;
    } else {
      // Temporary NX points serve as the trimming bounds and are deleted once both ends are done.
      // A trim that fails is logged and flagged, but the spline stays and the function still
      // returns 0.
      tag_t points[2] = {NULL_TAG, NULL_TAG};
      for (int e = 0; e < 2; ++e) UF_CURVE_create_point(trimmed + 3 * e, &points[e]);
      for (int e = 0; e < 2; ++e) {
        const int trim = UF_CURVE_edit_trim_curve(tag, points[e], untrimmed + 3 * e, trimmed + 3 * e, 0);
        if (trim != 0) {
          log_error(e == 0 ? "Error %d trimming curve end 1 \n" : "Error %d trimming curve end 2 \n", trim);
          run_error_flag = 1;
        }
      }
      for (tag_t p : points)
        if (p != NULL_TAG) UF_OBJ_delete_object(p);
    }
  }
  return tag != NULL_TAG ? 0 : -1;
}

int create_ug_curve(HEntity_definition& slot, tag_t& tag) {
  tag = NULL_TAG;
  if (!slot.header || !slot.entity) return -1;
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_CONIC: return create_ug_conic(static_cast<CONIC*>(slot.entity), tag);
    case GCO_STRING: return create_ug_string(static_cast<const STRING*>(slot.entity), tag);
    case GCO_PCURVE: {
      PCURVE* curve = static_cast<PCURVE*>(slot.entity);
      const int result = create_ug_spline(curve, tag);
      // Stored back whatever the result, since the slot would otherwise keep a pointer to a record
      // that trimming has replaced.
      slot.entity = curve;
      return result;
    }
    default: return -1;
  }
}

namespace {
// The work layer is set before the creator runs because NX puts new objects on it, and it is not
// set back afterwards. The entity is cast without a type test, so the slot must hold a CONIC.
int on_layer(HEntity_definition& slot, tag_t& tag, int (*creator)(CONIC*, tag_t&)) {
  tag = NULL_TAG;
  if (!slot.header || !slot.entity) return -1;
  set_ug_work_layer(slot.header->layer_number);
  return creator(static_cast<CONIC*>(slot.entity), tag);
}
}  // namespace

// These wrappers do not look at the conic's type letter; the caller has already chosen the kind.
int create_ug_arc_on_layer(HEntity_definition& slot, tag_t& tag) { return on_layer(slot, tag, create_ug_arc); }
int create_ug_ellipse_on_layer(HEntity_definition& slot, tag_t& tag) { return on_layer(slot, tag, create_ug_ellipse); }
int create_ug_parabola_on_layer(HEntity_definition& slot, tag_t& tag) {
  return on_layer(slot, tag, create_ug_parabola);
}
int create_ug_hyperbola_on_layer(HEntity_definition& slot, tag_t& tag) {
  return on_layer(slot, tag, create_ug_hyperbola);
}
