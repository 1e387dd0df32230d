// Plane and B-surface records of the NX reader, and the expression and
// instance services of the feature readers.
#include "nx/read/services/feature_services.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_trim.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

int perpendicular_unit_vector(const double v[3], double out[3]) {
  const double ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
  int smallest;  // 0 x, 1 y, 2 z
  if (ay > ax) smallest = ax < az ? 0 : 2;
  else smallest = ay < az ? 1 : 2;
  double p[3];
  if (smallest == 0) {
    p[0] = 0, p[1] = -v[2], p[2] = v[1];
  } else if (smallest == 1) {
    p[0] = -v[2], p[1] = 0, p[2] = v[0];
  } else {
    p[0] = -v[1], p[1] = v[0], p[2] = 0;
  }
  const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  if (!(length >= 1e-10)) return -1;
  for (int k = 0; k < 3; ++k) out[k] = p[k] / length;
  return 0;
}

int create_plane_record(const double origin[3], const double normal[3], PLANE** record) {
  *record = nullptr;
  double u[3];
  if (perpendicular_unit_vector(normal, u) != 0) return -2;
  const double v[3] = {normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
                       normal[0] * u[1] - normal[1] * u[0]};
  const double d = -(origin[0] * normal[0] + origin[1] * normal[1] + origin[2] * normal[2]);
  *record = create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2], d, origin, u, v);
  return *record ? 0 : -1;
}

int create_psurface_from_poles(int n_u, int n_v, int order_u, int order_v, int trim_u, int trim_v,
                               const double* u_knots, const double* v_knots, const double* poles,
                               PSURFACE** surface) {
  *surface = nullptr;
  if (n_u < 1 || n_v < 1 || order_u < 1 || order_v < 1 || !u_knots || !v_knots || !poles) return -2;
  const long count = static_cast<long>(n_u) * n_v;
  std::vector<double> relative;
  try {
    relative.resize(static_cast<std::size_t>(count) * 4);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const double origin[3] = {poles[0], poles[1], poles[2]};
  const double w0 = poles[3];
  short rational = 0;
  for (long i = 0; i < count; ++i) {
    const double* p = poles + 4 * i;
    const double w = p[3];
    for (int k = 0; k < 3; ++k) relative[4 * i + k] = p[k] / w - origin[k];
    relative[4 * i + 3] = w / w0;
    if (w != w0) rational = 1;
  }
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(order_u - 1), static_cast<short>(order_v - 1),
                                static_cast<short>(n_u), static_cast<short>(n_v), relative.data(), 0.0,
                                u_knots + 1, v_knots + 1, origin, static_cast<short>(0), static_cast<short>(0),
                                rational, static_cast<short>(0), static_cast<short>(0), static_cast<short>(0),
                                static_cast<short>(0));
  if (!s) return -2;
  if ((trim_u == 1 && trim_surface_u_range(s, u_knots[order_u - 1], u_knots[n_u]) != 0) ||
      (trim_v == 1 && trim_surface_v_range(s, v_knots[order_v - 1], v_knots[n_v]) != 0)) {
    free_psurface(&s);
    return -3;
  }
  *surface = s;
  return 0;
}

namespace {

bool services_debug() { return os_getenv("VXL_DEBUG") != nullptr; }

struct Expression_cache {
  tag_t part = NULL_TAG;
  std::vector<std::pair<tag_t, std::string>> expressions;
};

Expression_cache& expression_cache() {
  static Expression_cache cache;
  return cache;
}

// The number the whole text is, when it is one.
bool read_number(const std::string& text, double& value) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  std::size_t last = text.find_last_not_of(" \t");
  const std::string trimmed = text.substr(first, last - first + 1);
  const char* begin = trimmed.c_str();
  char* end = nullptr;
  errno = 0;
  value = std::strtod(begin, &end);
  return end != begin && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

std::string right_side(const std::string& text) {
  const std::size_t eq = text.rfind('=');
  return eq == std::string::npos ? text : text.substr(eq + 1);
}

}  // namespace

void reset_feature_expressions() {
  expression_cache().part = NULL_TAG;
  expression_cache().expressions.clear();
}

double eval_feature_expression(const char* text) {
  if (!text || !*text) {
    if (services_debug()) log_debug("<FEAT> - NULL or zero length parameter expression evaluated to 0.0\n");
    return 0.0;
  }
  Expression_cache& cache = expression_cache();
  const tag_t part = UF_PART_ask_display_part();
  if (part != cache.part) {
    reset_feature_expressions();
    cache.part = part;
    int n = 0;
    tag_t* tags = nullptr;
    if (int s = UF_MODL_ask_exps_of_part(part, &n, &tags)) {
      report_uf_error("Getting expressions of part", s);
    } else {
      for (int k = 0; k < n; ++k) {
        char* string = nullptr;
        if (UF_MODL_ask_exp_tag_string(tags[k], &string) == 0 && string) {
          cache.expressions.push_back({tags[k], string});
          if (services_debug()) log_debug("<FEAT> - exp[%d] string = '%s'\n", k, string);
        }
        UF_free(string);
      }
      UF_free(tags);
    }
  }
  const std::string given = text;
  double value = 0.0;
  bool found = false;
  for (std::size_t k = 0; k < cache.expressions.size() && !found; ++k) {
    if (cache.expressions[k].second != given || cache.expressions[k].first == NULL_TAG) continue;
    if (UF_MODL_ask_exp_tag_value(cache.expressions[k].first, &value) == 0) found = true;
    if (found && services_debug())
      log_debug("<FEAT> - Parameter expression %s matches part expression[%d]\n", text, static_cast<int>(k));
  }
  // The name of an expression stands for it.
  for (std::size_t k = 0; k < cache.expressions.size() && !found; ++k) {
    const std::string& e = cache.expressions[k].second;
    const std::size_t eq = e.find('=');
    if (eq == std::string::npos || e.compare(0, eq, given) != 0 || eq != given.size()) continue;
    if (UF_MODL_ask_exp_tag_value(cache.expressions[k].first, &value) == 0) found = true;
    if (found && services_debug())
      log_debug("<FEAT> - Parameter expression %s matches part expression[%d]\n", text, static_cast<int>(k));
  }
  for (std::size_t k = 0; k < cache.expressions.size() && !found; ++k) {
    if (right_side(cache.expressions[k].second) != given) continue;
    if (UF_MODL_ask_exp_tag_value(cache.expressions[k].first, &value) == 0) found = true;
    if (found && services_debug())
      log_debug("<FEAT> - Parameter expression matches rhs of part expression[%d] %s\n", static_cast<int>(k),
                cache.expressions[k].second.c_str());
  }
  if (!found) {
    const bool has_equals = given.find('=') != std::string::npos;
    const std::string rhs = right_side(given);
    if (read_number(rhs, value)) {
      if (services_debug()) {
        if (has_equals) log_debug("<FEAT> - Parameter expression %s evaluated from rhs %s\n", text, rhs.c_str());
        else log_debug("<FEAT> - Parameter expression %s evaluated as number\n", text);
      }
    } else {
      // A formula that no expression of the part answers: its value is not
      // known here.
      value = 0.0;
      log_error("<FEAT> - ERROR - parameter expression '%s' matches no part expression - taken as 0.0\n", text);
      if (run_status == 0) run_status = 1;
    }
  }
  if (services_debug()) log_debug("<FEAT> - Parameter expression %s evaluated to %f\n", text, value);
  return value;
}

int ask_instance_master(tag_t instance_set, tag_t* master) {
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_ask_instance(instance_set, &list)) {
    report_uf_error("Error calling UF_MODL_ask_instance", s);
    return 1;
  }
  int n = 0;
  if (int s = UF_MODL_ask_list_count(list, &n)) {
    report_uf_error("Error calling UF_MODL_ask_list_count", s);
    UF_MODL_delete_list(&list);
    return 1;
  }
  if (services_debug()) log_debug("\n\n<FEAT> - %d Items in instance list\n", n);
  tag_t first = NULL_TAG;
  const int s = UF_MODL_ask_list_item(list, 0, &first);
  UF_MODL_delete_list(&list);
  if (s) {
    report_uf_error("Error calling UF_MODL_ask_list_item", s);
    return 1;
  }
  if (int st = UF_MODL_ask_master(first, master)) {
    report_uf_error("Error calling UF_MODL_ask_master", st);
    return 1;
  }
  return 0;
}
