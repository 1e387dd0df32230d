// The surface-check summary and the facet points of faces.
#include "frame/reports/surface_check.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gco/records/brep_topology.h"
#include "platform/os/os_env.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int FACET_POINT = 241103;
constexpr double NO_DISTANCE = 1000000.0;

const char* surface_type_name(int type) {
  switch (type) {
    case GCO_PSURFACE: return "PSURF ";
    case GCO_TCYLINDER: return "TCYL  ";
    case GCO_SREVOLUTION: return "TCYL  ";
    case GCO_RSURFACE: return "RSURF ";
    case GCO_PLANE: return "PLANE ";
    case GCO_CYLINDER: return "CYL   ";
    case GCO_CONE: return "CONE  ";
    case GCO_SPHERE: return "SPHERE";
    case GCO_TORUS: return "TORUS ";
    default: return type > 34 ? "       " : "";
  }
}

int slot_type(HEntity_definition* slots, int count, int id) {
  if (!slots || id < 0 || id >= count) return GCO_UNKNOWN;
  return gco_slot_type(&slots[id], Slot_type_rules{.missing = GCO_UNKNOWN});
}

double facet_tolerance() {
  if (run_settings.facet.soltol >= 0) return run_settings.facet.soltol;
  if (const char* v = os_getenv("VXL_SURF_FACET_TOL")) {
    char* end = nullptr;
    const double t = std::strtod(v, &end);
    if (end != v && t > 0) return t;
  }
  return -1;
}

}  // namespace

bool surface_check_diagnostics_on() {
  return run_settings.surf_check != 0 && run_settings.surf_check_diags > 0;
}

int collect_face_facet_points(HEntity_definition* slots, int slot_count, int face_id,
                              int* count, std::vector<double>& points) {
  *count = 0;
  points.clear();
  int row = -1;
  const GCO_block_struct block{slots, slot_count, slot_count, 0};
  if (find_attribute_key(&block, face_id, FACET_POINT, &row) != 0) {
    log_debug("FACET : Found NO points on face %d \n", face_id);
    return -1;
  }
  const ATTRIBUTES* a = slots[face_id].attributes;
  int n = 0;
  for (int i = 0; i < a->count; ++i)
    if (a->items[i].code == FACET_POINT) ++n;
  log_debug("FACET : Found %d points on face %d \n", n, face_id);
  for (int i = 0; i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code != FACET_POINT) continue;
    double v[5] = {};
    if (item.value_type == 'd' && item.values)
      for (int k = 0; k < 5 && k < item.nvalues; ++k) v[k] = item.values[k].d;
    points.insert(points.end(), v, v + 3);
  }
  *count = n;
  return 0;
}

int min_face_point_distance(int count, const double* points, double* distance, double pair[6]) {
  double d = NO_DISTANCE;
  for (int i = 0; i < count; ++i) {
    const double* p = points + 3 * i;
    for (int j = i + 1; j < count; ++j) {
      const double* q = points + 3 * j;
      const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
      if (std::fabs(dx) >= d || std::fabs(dy) >= d || std::fabs(dz) >= d) continue;
      const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (r < d) {
        d = r;
        std::memcpy(pair, p, 3 * sizeof(double));
        std::memcpy(pair + 3, q, 3 * sizeof(double));
      }
    }
  }
  *distance = d;
  return 0;
}

int collect_face_check_points(HEntity_definition* slots, int count, int index,
                              Face_check_table& table) {
  if (!surface_check_diagnostics_on()) return -1;
  if (slot_type(slots, count, index) != GCO_FACE || !slots[index].entity) return -1;
  const FACE* face = static_cast<const FACE*>(slots[index].entity);
  const int body = face->solid;
  const int body_he_id = body >= 0 && body < count ? slots[body].he_id : -1;
  Body_check_entry* entry = nullptr;
  for (Body_check_entry& b : table)
    if (b.body_id == body) entry = &b;
  if (!entry) {
    table.push_back({body, body_he_id, 0.0, -1, {}});
    entry = &table.back();
  }
  Face_check_entry f{};
  f.face_id = index;
  f.face_he_id = slots[index].he_id;
  std::strncpy(f.surface_type, surface_type_name(slot_type(slots, count, face->surfid)), 8);
  f.smallest = NO_DISTANCE;
  std::vector<double> points;
  int n = 0;
  const int result = collect_face_facet_points(slots, count, index, &n, points);
  if (result == 0 && n > 0) {
    f.point_count = n;
    if (run_settings.surf_check_diags >= 2) {
      double pair[6] = {};
      min_face_point_distance(n, points.data(), &f.smallest, pair);
      std::memcpy(f.first, pair, sizeof f.first);
      std::memcpy(f.second, pair + 3, sizeof f.second);
    }
  }
  entry->faces.push_back(f);
  return 0;
}

int print_surface_check_summary(Face_check_table& table) {
  if (!surface_check_diagnostics_on()) return -1;
  const int level = run_settings.surf_check_diags;
  log_info("<CHCK>+----------------------------------------------------------------+\n");
  log_info("<CHCK>|                      READ leg Summary                          |\n");
  log_info("<CHCK>|                      ================                          |\n");
  log_info("<CHCK>|                                                                |\n");
  if (run_read_error_flag)
    log_info("<CHCK>|  READ errors reported  - check progress file for details       |\n");
  else
    log_info("<CHCK>|   NO READ errors have been reported                            |\n");
  log_info("<CHCK>|                                                                |\n");
  log_info("<CHCK>+----------------------------------------------------------------+\n");
  log_info("\n");
  log_info("\n");
  log_info("<CHCK>|-------------------------------------------------------+\n");
  log_info("<CHCK>|                Surface Checking Summary               |\n");
  log_info("<CHCK>|                ========================               |\n");
  log_info("<CHCK>|                                                       |\n");
  log_info("<CHCK>| Facetting Tolerance used to generate points           |\n");
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const double fallback = 0.01 / units;
  double tol = facet_tolerance();
  if (tol < 0) tol = fallback;
  if (std::fabs(tol - fallback) > 1e-8) {
    log_info("<CHCK>|   facet_tol = %-6.6f                                |\n", tol);
    log_info("<CHCK>|  (Note : default = %-6.6f)                          |\n", fallback);
  } else {
    log_info("<CHCK>|   facet_tol = %-6.6f (this is the default value)    |\n", tol);
    log_info("<CHCK>|  Use option 'facet_tol  <tol value>' to change this   |\n");
  }
  log_info("<CHCK>|    ***********************************************    |\n");
  log_info("<CHCK>|    *  smaller tol = denser spread of points      *    |\n");
  log_info("<CHCK>|    *              = increased translation times! *    |\n");
  log_info("<CHCK>|    ***********************************************    |\n");

  const char* const B = "<CHCK>|                                                       |\n";
  const char* const R = "<CHCK>|------------+---------+------------+-------------------+\n";
  const char* pending = B;
  bool first = true;
  for (Body_check_entry& body : table) {
    log_info(own_text, pending);
    if (first || level >= 2) {
      log_info(own_text, R);
      log_info("<CHCK>| Body Id    | Face Id |  SurfType  |  No. of points    |\n");
      log_info(own_text, R);
    }
    first = false;
    for (const Face_check_entry& f : body.faces) {
      log_info("<CHCK>|  %-7d   | %-7d | %-10.10s | %7d           |\n", body.body_he_id, f.face_he_id,
               f.surface_type, f.point_count);
    }
    pending = R;
    if (level >= 2) {
      int widest = -1;
      double largest = 0;
      for (std::size_t k = 0; k < body.faces.size(); ++k) {
        const Face_check_entry& f = body.faces[k];
        if (f.point_count == 0 || !(f.smallest > 0)) continue;
        if (widest < 0 || f.smallest > largest) {
          widest = static_cast<int>(k);
          largest = f.smallest;
        }
      }
      if (widest >= 0) {
        body.largest = largest;
        body.largest_index = widest;
        const Face_check_entry& f = body.faces[widest];
        log_info(own_text, B);
        log_info("<CHCK>|  Max dist between adjacent points = %-6.6f          |\n", largest);
        log_info("<CHCK>|   Face id = %-7d                                   |\n", f.face_he_id);
        log_info("<CHCK>|   Coords (%-6.6f %-6.6f %-6.6f)               |\n", f.first[0], f.first[1],
                 f.first[2]);
        log_info("<CHCK>|          (%-6.6f %-6.6f %-6.6f)               |\n", f.second[0],
                 f.second[1], f.second[2]);
      }
      pending = B;
    }
  }
  log_info(own_text, pending);
  if (level >= 2) log_info(own_text, R);
  log_info("\n");
  return 0;
}
