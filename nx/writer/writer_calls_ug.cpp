// The write leg's and the curve creators' routines that the surface, face
// and coordinate-system creators call (see writer_calls_ug.h).
#include "nx/writer/writer_calls_ug.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/eval/pcurve_trim.h"
#include "math/knots.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

// Turns GCO curves and orientations into NX objects and turns NX status codes into log lines.
// create_ug_curve picks a creator by the slot's type; the conic creator first needs a matrix from
// create_ug_matrix, and the spline creator needs the knots of ug_knot_vector. The creators clear
// the tag on entry, so a failed call does not leave an old tag behind. Some failures also set
// run_error_flag, which is state shared with the rest of the run.
bool ug_knot_vector(char form, int degree, int poles, const double* stored, double* knots) {
  const int count = poles + degree - 1;
  if (count < 1 || degree < 0 || (form == 'n' && !stored)) return false;
  if (form == 'n') {
    for (int k = 0; k < count; ++k) knots[k + 1] = stored[k];
  } else {
    make_uniform_knots(degree, count, knots + 1);
  }
  // The caller's array must hold count + 2 values. A cubic with 4 poles has count 6: the values
  // sit at 1 to 6, and the end copies go to 0 and 7.
  knots[0] = knots[1];
  knots[count + 1] = knots[count];
  const double first = knots[0], span = knots[count + 1] - first;
  // Stored knots 2, 2, 2, 5, 5, 5 end up as four 0s and four 1s. A zero span is left unscaled to
  // avoid a division by zero.
  if (span > 0)
    for (int k = 0; k < count + 2; ++k) knots[k] = (knots[k] - first) / span;
  return true;
}

namespace writer_calls {

const char* fail_text(int status, char* buffer, const char* fallback) {
  // Emptied first, so that a call which succeeds without writing a text still leads to the
  // fallback.
  buffer[0] = '\0';
  if (UF_get_fail_message(status, buffer) != 0 || buffer[0] == '\0') return fallback;
  return buffer;
}

int report_uf_error(const char* call, int status) {
  if (status == 0) return 0;
  char text[133];
  if (UF_get_fail_message(status, text) == 0 && text[0] != '\0') log_error("ERROR : %s - %s\n", call, text);
  return status;
}

void report_entity_written(int gco_id, tag_t tag, int result, const char* kind) {
  if (result != 0) {
    log_error("ERROR : Error in Unigraphics write on gco id %d   type %s\n", gco_id, kind);
    return;
  }
  if (tag < 1) return;
  // Colour 2 is what the log shows when the type is not displayable or its properties cannot be
  // read.
  int type = 0, subtype = 0, colour = 2;
  UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
  logical displayable = false;
  UF_OBJ_is_type_displayable(type, &displayable);
  UF_OBJ_disp_props_t props{};
  if (displayable && UF_OBJ_ask_display_properties(tag, &props) == 0) colour = props.color;
  char name[UF_OBJ_NAME_LEN + 1] = "";
  const int id = static_cast<int>(tag);
  if (UF_OBJ_ask_name(tag, name) == 0 && name[0] != '\0')
    log_write("INFO : gco id %d UG id %d Ident %s Type %d Colour %d", gco_id, id, name, type, colour);
  else
    log_write("INFO : gco id %d UG id %d No Ident Type %d Colour %d ", gco_id, id, type, colour);
  // Completes the line begun by either log_write above, neither of which ends in a newline.
  log_continue(" ent type %s\n", kind);
}

int set_blanked_attribute(tag_t tag) {
  UF_ATTR_value_t value{};
  // A null attribute carries no value: the presence of its title on the object is the whole mark.
  value.type = UF_ATTR_null;
  const int status = report_uf_error("UF_ATTR_assign for null ", UF_ATTR_assign(tag, "VX_BLANKED", value));
  if (status == 0 && env_set("VXL_DEBUG")) log_debug("<ATTR> - null attr successfully assigned\n");
  return status;
}

bool env_set(const char* name) { return os_getenv(name) != nullptr; }

int create_ug_matrix(const double orient[9], tag_t* matrix) {
  *matrix = NULL_TAG;
  const double x[3] = {orient[0], orient[3], orient[6]};
  const double y[3] = {orient[1], orient[4], orient[7]};
  double values[9];
  // Axes that are parallel or of no length stop here without a log line; only a refusal by NX
  // itself is logged and sets run_error_flag.
  if (UF_MTX3_initialize(x, y, values) != 0) return -1;
  const int status = UF_CSYS_create_matrix(values, matrix);
  if (status == 0) return 0;
  char text[133];
  log_error("Error %d creating matrix - %s \n", status, fail_text(status, text, "Unable to obtain UF error message"));
  run_error_flag = 1;
  *matrix = NULL_TAG;
  return -1;
}

int create_ug_conic(CONIC* conic, tag_t* tag) {
  *tag = NULL_TAG;
  if (!conic || (conic->type != 'a' && conic->type != 'e')) return -1;
  const double two_pi = 8 * std::atan(1.0);
  tag_t matrix = NULL_TAG;
  if (create_ug_matrix(&conic->orient[0][0], &matrix) != 0) return -1;
  // These are references, so the adjusted angles are written back into the caller's CONIC.
  double& start = conic->start_angle;
  double& end = conic->end_angle;
  char text[133];
  int status = 0;
  if (conic->type == 'a') {
    double d = end - start;
    // A sweep within 1e-4 of a full turn becomes exactly 0 to 2 pi. So does one more than 1000
    // away from it, which also bounds the number of turns the loop below can add.
    if (std::fabs(d - two_pi) < 1e-4 || std::fabs(d - two_pi) > 1000) {
      start = 0;
      end = two_pi;
    } else {
      // NX needs the end after the start: start 5 and end 1 give d = -4, so end becomes 7.283 and
      // the sweep 2.283.
      while (d < 0) {
        d += two_pi;
        end += two_pi;
      }
      if (d > two_pi) end = start + two_pi;
    }
    const UF_CURVE_arc_t arc{matrix, start, end, {conic->vertex.x, conic->vertex.y, conic->vertex.z}, conic->hmajor};
    status = UF_CURVE_create_arc(&arc, tag);
    if (status == 0) return 0;
    log_error("Error %d creating arc - %s \n", status, fail_text(status, text, "Unable to obtain UF error message"));
    run_error_flag = 1;
    *tag = NULL_TAG;
    return status;
  }
  if (std::fabs(end - start - two_pi) < 1e-4) {
    start = 0;
    end = two_pi;
  } else {
    // Each angle is first brought into 0 to 2 pi by itself, then the end is raised past the start.
    // From -1 to 1 becomes 5.283 to 1, then 5.283 to 7.283, which is still a sweep of 2.
    for (double* a : {&start, &end}) {
      while (*a < 0) *a += two_pi;
      while (*a > two_pi) *a -= two_pi;
    }
    double d = end - start;
    while (d < 0) {
      d += two_pi;
      end += two_pi;
    }
    if (d > two_pi) end = start + two_pi;
  }
  UF_CURVE_conic_t data{};
  data.conic_type = UF_conic_ellipse_subtype;
  data.matrix_tag = matrix;
  data.center[0] = conic->vertex.x;
  data.center[1] = conic->vertex.y;
  data.center[2] = conic->vertex.z;
  data.rotation_angle = conic->theta;
  data.start_param = start;
  data.end_param = end;
  data.k1 = conic->hmajor;
  data.k2 = conic->hminor;
  status = UF_CURVE_create_conic(&data, tag);
  // A zero status without a tag counts as a failure too, and the result is -1 whatever the status
  // was.
  if (status == 0 && *tag != NULL_TAG) return 0;
  log_error("Error %d creating conic (ellipse) - %s \n", status,
            fail_text(status, text, "Unable to obtain UF error message"));
  *tag = NULL_TAG;
  return -1;
}

int create_ug_string(const STRING* string, tag_t* tag) {
  *tag = NULL_TAG;
  if (!string) return -1;
  int result = 0;
  for (int s = 0; s < string->nsections; ++s) {
    const STRING_SECTION& section = string->sections[s];
    const GCO_XYZ* p = section.points;
    tag_t made = NULL_TAG;
    if (section.npoints == 2) {
      const UF_CURVE_line_t line{{p[0].x, p[0].y, p[0].z}, {p[1].x, p[1].y, p[1].z}};
      if (int status = UF_CURVE_create_line(&line, &made)) {
        char text[133];
        log_error("Error %d Creating Line - %s\n", status, fail_text(status, text, "Unable to obtain error message"));
        *tag = NULL_TAG;
        return -1;
      }
      result = 0;
    } else {
      // A degree-1 spline through the points, knots 0, 1, 2 ...
      const int n = section.npoints;
      // A spline of order 2 on n poles takes n + 2 knots.
      std::vector<double> knots(static_cast<std::size_t>(n) + 2), poles;
      for (int k = 0; k < n; ++k) knots[static_cast<std::size_t>(k) + 1] = k;
      knots[0] = 0;
      knots[static_cast<std::size_t>(n) + 1] = n - 1;
      // Three points give 0, 0, 1, 2, 2 and then 0, 0, 0.5, 1, 1. The test on n keeps a single
      // point from dividing by zero.
      for (double& k : knots) k = n > 1 ? k / (n - 1) : k;
      for (int k = 0; k < n; ++k) {
        poles.push_back(p[k].x);
        poles.push_back(p[k].y);
        poles.push_back(p[k].z);
        poles.push_back(1);
      }
      int knot_fix = 0, pole_fix = 0;
      // The 2 is the order, degree plus one. A section without points never reaches NX, and is
      // given an error status of its own.
      const int status = n > 0 ? UF_MODL_create_spline(n, 2, knots.data(), poles.data(), &made, &knot_fix, &pole_fix)
                               : UF_ERR_BAD_VALUE;
      result = status == 0 && made != NULL_TAG ? 0 : -1;
      if (result != 0) made = NULL_TAG;
    }
    *tag = made;
  }
  return result;
}

int create_ug_spline(PCURVE** pcurve, tag_t* tag) {
  *tag = NULL_TAG;
  if (!pcurve || !*pcurve) return -1;
  // trim_pcurve gets the pointer's address and may replace the curve, so the curve is read only
  // after this step. A failed trim is logged and flagged but does not end the creation.
  if ((*pcurve)->trim_flag && trim_pcurve(pcurve) != 0) {
    log_error("Error trimming gco curve \n");
    run_error_flag = 1;
  }
  const PCURVE* c = *pcurve;
  const int n = c->npoints, degree = c->degree;
  // The max keeps a negative count from turning into a huge unsigned size; ug_knot_vector then
  // refuses counts below 1.
  std::vector<double> knots(static_cast<std::size_t>(std::max(0, n + degree + 1)));
  if (!ug_knot_vector(c->form, degree, n, c->knots, knots.data())) return -1;
  std::vector<double> poles;
  for (int k = 0; k < n; ++k) {
    const double w = c->poles[k][3];
    // NX takes poles already multiplied by their weight, so the origin must be added before that.
    // Pole 2, origin 10 and weight 0.5 give 6; adding the origin afterwards would give 11.
    for (int q = 0; q < 3; ++q) poles.push_back((c->poles[k][q] + c->origin[q]) * w);
    poles.push_back(w);
  }
  int knot_fix = 0, pole_fix = 0;
  const int status = UF_MODL_create_spline(n, degree + 1, knots.data(), poles.data(), tag, &knot_fix, &pole_fix);
  if (status != 0) {
    char text[133];
    log_error("Error %d creating spline - %s \n", status, fail_text(status, text, "Unable to obtain UF error message"));
    run_error_flag = 1;
    *tag = NULL_TAG;
  }
  return *tag != NULL_TAG ? 0 : -1;
}

int create_ug_curve(HEntity_definition* slot, tag_t* tag) {
  *tag = NULL_TAG;
  if (!slot || !slot->header || !slot->entity) return -1;
  switch (gco_dispatch_type(slot->header->entity_type)) {
    case GCO_CONIC: return create_ug_conic(static_cast<CONIC*>(slot->entity), tag);
    case GCO_STRING: return create_ug_string(static_cast<const STRING*>(slot->entity), tag);
    case GCO_PCURVE: {
      PCURVE* curve = static_cast<PCURVE*>(slot->entity);
      const int result = create_ug_spline(&curve, tag);
      // Stored back even when the creation failed, since the trim may have replaced the record and
      // the slot would otherwise keep the old pointer.
      slot->entity = curve;
      return result;
    }
    default: return -1;
  }
}

}  // namespace writer_calls
