/*
 * Measures how far the facet points stored on GCO faces lie from the NX body written from them,
 * and reports those beyond a tolerance. surface_check_body walks the body's NX faces, pairs each
 * with a GCO face by tag or split list, and has surface_check_face measure that face's points
 * against all its NX faces together. The failures gather in one list, which the body check sorts
 * and prints, and may plot. The tolerance is state shared by all checks: the first face check
 * settles it, and it holds until reset_surface_check.
 */
#include "nx/writer/geometry/surface_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Key of the attribute rows that hold one facet point each, read as x, y, z in model units.
constexpr int FACET_POINT_CODE = 241103;
// Key of the attribute that lists NX face tags belonging to one GCO face.
constexpr int FACE_SPLIT_LIST_CODE = 121203;

// Guards both the choice of the tolerance and its banner, so they happen once per reset.
bool settled = false;
// In model units once settled, the unit in which the distances are compared.
double tolerance = 0;

// Millimetres per model unit; an unset or negative setting counts as 1, which keeps the divisions
// by it valid.
double unit_scale() { return run_settings.units > 0 ? run_settings.units : 1.0; }

int slot_type(HEntity_definition* slots, int count, int id) {
  // Id 0 is accepted here, and -1 stands for a slot without a type.
  if (id < 0 || id >= count || !slots[id].header) return -1;
  return gco_dispatch_type(slots[id].header->entity_type);
}

std::vector<int> split_list(HEntity_definition* slots, int count, int id) {
  std::vector<int> tags;
  // A temporary block around the caller's slots, because the attribute functions take a block; it
  // owns nothing.
  GCO_block_struct block{slots, count, count, -1};
  int row = -1;
  if (find_attribute_key(&block, id, FACE_SPLIT_LIST_CODE, &row) != 0) return tags;
  int values[1024];
  // n goes in as the room in values and comes back as the number read. A face without the
  // attribute gives an empty list, which callers treat as not split.
  int n = 1024;
  if (get_attribute_ints(&block, id, row, &n, values) == 0) tags.assign(values, values + n);
  return tags;
}

void settle_tolerance() {
  if (settled) return;
  settled = true;
  bool user = true;
  // The run setting comes before the environment variable, and that before the default. A setting
  // of 0 or less counts as not given, while the variable is taken as atof reads it, so text that
  // is no number gives 0.
  if (run_settings.surf_check_tol > 0) {
    tolerance = run_settings.surf_check_tol;
  } else if (const char* env = os_getenv("VXL_SURF_CHCK_TOL")) {
    tolerance = std::atof(env);
  } else {
    tolerance = 0.0001;
    user = false;
  }
  // From millimetres to model units: the default 0.0001 with units 25.4 becomes about 0.00000394.
  tolerance /= unit_scale();
  log_info("\n");
  log_info(own_text, "<CHCK>+----------------------Surface Checking Options-----------------------+\n");
  const char* blank = "<CHCK>|                                                                     |\n";
  log_info(own_text, blank);
  if (user) {
    log_info("<CHCK>| User Surface Offset Tolerance Setting : %1.10f             mm |\n", tolerance);
  } else {
    log_info("<CHCK>| Default Surface Offset Tolerance      : %1.10f             mm |\n", tolerance);
    log_info(own_text, "<CHCK>| (please note environment variable 'VXL_SURF_CHCK_TOL' or command    |\n");
    log_info(own_text, "<CHCK>|  line option 'surf_check_tol' can be used to set this value)        |\n");
  }
  // The same two switches decide the plotting in surface_check_body, so the banner holds only
  // while both tests agree.
  if (!os_getenv("VXL_CREATE_ERR_PTS") && !run_settings.plot_surf_check_pts) {
    log_info(own_text, blank);
    log_info(own_text, "<CHCK>| (please note environment variable 'VXL_CREATE_ERR_PTS' or command   |\n");
    log_info(own_text, "<CHCK>|  line option 'plot_surf_check_error_pts' can be used to set this    |\n");
    log_info(own_text, "<CHCK>|  value)                                                             |\n");
  } else {
    log_info(own_text, blank);
    log_info(own_text, "<CHCK>| Error point plotting ENABLED                                        |\n");
  }
  log_info(own_text, blank);
  if (os_getenv("VXL_CREATE_FACET_PTS")) {
    log_info(own_text, "<CHCK>| Facet point plotting ENABLED                                        |\n");
  } else {
    log_info(own_text, "<CHCK>| (please note environment variable 'VXL_CREATE_FACET_PTS' can be used|\n");
    log_info(own_text, "<CHCK>|  to enable Facet point plotting)                                    |\n");
  }
  log_info(own_text, "<CHCK>+---------------------------------------------------------------------+\n");
}

// The unit normal of the surface at (u, v) by central differences: false
// when it cannot be had.
bool surface_normal(int surface, double u, double v, double n[3]) {
  const double h = 1e-6;
  double pu0[3], pu1[3], pv0[3], pv1[3];
  int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  // The surface is evaluated a step to either side of (u, v), so a failure at any of the four
  // points, for instance past the edge of the parameter range, means no normal.
  const double u0 = u - h, u1 = u + h, v0 = v - h, v1 = v + h;
  ENPOPS(&surface, &u0, &v, pu0, &f1);
  ENPOPS(&surface, &u1, &v, pu1, &f2);
  ENPOPS(&surface, &u, &v0, pv0, &f3);
  ENPOPS(&surface, &u, &v1, pv1, &f4);
  if (f1 || f2 || f3 || f4) return false;
  double du[3], dv[3];
  for (int k = 0; k < 3; ++k) {
    // The differences are not divided by the step: only the direction matters, and the normalising
    // below removes the scale.
    du[k] = pu1[k] - pu0[k];
    dv[k] = pv1[k] - pv0[k];
  }
  n[0] = du[1] * dv[2] - du[2] * dv[1];
  n[1] = du[2] * dv[0] - du[0] * dv[2];
  n[2] = du[0] * dv[1] - du[1] * dv[0];
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Where the surface degenerates, as at the pole of a sphere, the cross product can vanish. The
  // negated test also catches a NaN length.
  if (!(length > 1e-30)) return false;
  for (int k = 0; k < 3; ++k) n[k] /= length;
  return true;
}

// Cuts without rounding: 12345.678901 becomes 12345.6789. The table's columns rely on the ten
// characters, and error points are plotted from these texts.
std::string cut10(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  std::string s = text;
  if (s.size() > 10) s.resize(10);
  return s;
}

std::string name_of(tag_t object) {
  std::string name = ask_ug_name(object);
  // Asking for a name can change the part: an unnamed object is given one first, so that the
  // report can refer to it.
  if (name.empty()) {
    set_ent_name(object);
    name = ask_ug_name(object);
  }
  return name;
}

}  // namespace

// The next face check reads the settings again and prints the banner again.
void reset_surface_check() {
  settled = false;
  tolerance = 0;
}

// Gives 0 until the first face check after a reset.
double surface_check_tolerance() { return tolerance; }

int find_gco_face_for_ug_face(HEntity_definition* slots, int count, int first, int last, tag_t face, int& gco_face,
                              std::vector<tag_t>& faces) {
  gco_face = -1;
  faces.clear();
  // Clamped to the slots, so a range of 0 to -1 searches nothing.
  const int lo = std::max(first, 0), hi = std::min(last, count - 1);
  // A direct tag match anywhere in the range goes before the split lists, which are searched only
  // when this pass finds nothing.
  for (int id = lo; id <= hi && gco_face < 0; ++id) {
    if (slot_type(slots, count, id) != GCO_FACE || slots[id].tg_id != static_cast<int>(face)) continue;
    gco_face = id;
    if (nx_write.debug) log_debug("<SURF_CHCK> - Gco Face %d has matching ug tag %d\n", id, static_cast<int>(face));
  }
  for (int id = lo; id <= hi && gco_face < 0; ++id) {
    if (slot_type(slots, count, id) != GCO_FACE) continue;
    const std::vector<int> split = split_list(slots, count, id);
    if (std::find(split.begin(), split.end(), static_cast<int>(face)) == split.end()) continue;
    gco_face = id;
    if (nx_write.debug)
      log_debug("<SURF_CHCK> - Gco Face %d (tg_id = %d) has matching label in split face list\n", id, slots[id].tg_id);
  }
  if (gco_face < 0) return 0;
  for (int t : split_list(slots, count, gco_face)) faces.push_back(static_cast<tag_t>(t));
  // The face itself is added after its split list, so faces is never empty on success; a face
  // found through the list appears twice.
  faces.push_back(face);
  return 1;
}

int surface_check_face(HEntity_definition* slots, int count, int gco_face, const std::vector<tag_t>& faces,
                       tag_t face, int& failed, Surface_check_errors& errors) {
  (void)face;
  // Has to come before the first comparison, as tolerance is 0 until then.
  settle_tolerance();
  failed = 0;
  // From model units to the metres of the Parasolid kernel: with units 25.4, a coordinate of 10
  // becomes 0.254.
  const double to_kernel = unit_scale() / 1000;
  // measured, measured_faces and surfaces run in parallel, so that the entity the kernel finds
  // nearest leads back to its NX face and its surface. NX faces without a kernel tag are left out
  // of all three.
  std::vector<int> measured;
  std::vector<tag_t> measured_faces;
  std::vector<int> surfaces;  // the surface of each measured entity, 0 for a face
  for (tag_t f : faces) {
    int ps = 0;
    if (report_uf_error("UF_PS_ask_ps_tag_of_object for surface checking", UF_PS_ask_ps_tag_of_object(f, &ps)) != 0)
      continue;
    int surface = 0, sense = 0, ifail = 0;
    IDSOFF(&ps, &surface, &sense, &ifail);
    const bool have = ifail == 0 && surface != 0;
    // The underlying surface is preferred to the face, so the face's trimming edges do not add to
    // the distance. The face itself serves when no surface can be had.
    measured.push_back(have ? surface : ps);
    surfaces.push_back(have ? surface : 0);
    measured_faces.push_back(f);
  }
  int ok = 0;
  GCO_block_struct block{slots, count, count, -1};
  // row is the search position: -1 starts it and each call moves it on, which is why the loop can
  // simply continue past a row that is unreadable or too short.
  for (int row = -1; find_attribute_key(&block, gco_face, FACET_POINT_CODE, &row) == 0;) {
    double values[8] = {};
    int n = 8;
    if (get_attribute_reals(slots, gco_face, row, &n, values) != 0 || n < 3) continue;
    const double point[3] = {values[0] * to_kernel, values[1] * to_kernel, values[2] * to_kernel};
    if (os_getenv("VXL_CREATE_FACET_PTS")) {
      tag_t p = NULL_TAG;
      // Plotted from the model values, not from the kernel's metres.
      if (report_uf_error("UF_CURVE_create_point for facet point", UF_CURVE_create_point(values, &p)) == 0)
        report_uf_error("UF_OBJ_set_color for facet point", UF_OBJ_set_color(p, 4));
    }
    int list = 0;
    if (measured.empty() || create_ps_tag_list(measured.data(), static_cast<int>(measured.size()), &list) != 0) {
      log_info("<INFO> - Error writing tag_list for faces\n");
      // -1 replaces the count of failed points and tells the caller that measuring broke off.
      // Entries already in errors stay, and the result is the number passed so far.
      failed = -1;
      return ok;
    }
    double distance = 0, closest[3] = {}, parameters[2] = {};
    int nearest = 0, ifail = 0;
    CLPTEN(point, &list, &distance, &nearest, closest, parameters, &ifail);
    if (ifail != 0) {
      log_info("<INFO> - Error %d getting min dist from gco face %d\n", ifail, gco_face);
      failed = -1;
      return ok;
    }
    int entity = 0;
    const int one = 1;
    // The kernel answers with a list, so its first entry is taken out to get the nearest entity.
    GTTGLI(&nearest, &one, &one, &entity, &ifail);
    if (ifail != 0) {
      log_info("<INFO> - Error %d getting min face ps tag from list\n", ifail);
      failed = -1;
      return ok;
    }
    // Back to model units, to match the tolerance.
    double d = distance / to_kernel;
    const auto at = std::find(measured.begin(), measured.end(), entity);
    tag_t nx_face = face;
    if (at != measured.end()) {
      const std::size_t k = static_cast<std::size_t>(at - measured.begin());
      nx_face = measured_faces[k];
      double normal[3];
      // A point that misses the tolerance gets a second measure: just the part of the gap along
      // the surface normal, so a sideways gap past the surface's border does not count. With units
      // 1 and a gap of (0.003, 0, 0.004) model units, d is 0.005; a normal along z brings it to
      // 0.004. Points that pass already are spared the evaluations.
      if (!(d < tolerance) && surfaces[k] != 0 && surface_normal(surfaces[k], parameters[0], parameters[1], normal)) {
        double offset = 0;
        for (int c = 0; c < 3; ++c) offset += (closest[c] - point[c]) * normal[c];
        offset = std::fabs(offset) / to_kernel;
        if (offset < d) d = offset;
      }
    } else {
      tag_t object = NULL_TAG;
      // An entity that is not in the list is looked up in NX; if that fails too, the error is
      // booked on the face the caller passed.
      if (UF_PS_ask_object_of_ps_tag(entity, &object) == 0) nx_face = object;
    }
    if (nx_write.debug)
      log_debug("<INFO> - Face (ug tag %d), Pt (%f %f %f) - min dist = %f\n", static_cast<int>(nx_face), values[0],
                values[1], values[2], d);
    if (d < tolerance) {
      ++ok;
    } else if (d > tolerance) {
      ++failed;
      char text[128];
      // surface_check_body reads the coordinates back from this text with sscanf, so they have to
      // stay first and separated by blanks.
      std::snprintf(text, sizeof text, "%10.10s %10.10s %10.10s | %7.7f |", cut10(values[0]).c_str(),
                    cut10(values[1]).c_str(), cut10(values[2]).c_str(), d);
      const std::pair<tag_t, std::string> entry{nx_face, text};
      // The same text on the same face is kept once, so failed can be larger than the number of
      // lines reported.
      if (std::find(errors.begin(), errors.end(), entry) == errors.end()) errors.push_back(entry);
      if (nx_write.debug) {
        log_debug("Min Dist from point to gco face %d, he_id = %d (ug_tag = %d) = %f\n", gco_face,
                  slots[gco_face].he_id, static_cast<int>(nx_face), d);
        log_debug("        Point = %f %f %f\n", values[0], values[1], values[2]);
        log_debug("Point on face = %f %f %f\n", closest[0] / to_kernel, closest[1] / to_kernel,
                  closest[2] / to_kernel);
      }
    }
  }
  return ok;
}

// Returns 0 whether or not points failed; -1 means that the body's faces could not be listed.
// Failed points show in the log and in the plotted points.
int surface_check_body(tag_t body, HEntity_definition* slots, int count, int gco_id) {
  const bool plot = os_getenv("VXL_CREATE_ERR_PTS") || run_settings.plot_surf_check_pts;
  // One mark per slot, so a GCO face is measured once. If it became three NX faces, the first one
  // met checks all three and the other two are skipped.
  std::vector<char> marks(static_cast<std::size_t>(count), 0);
  const std::string body_name = name_of(body);
  uf_list_p_t list = nullptr;
  if (report_uf_error("Error from UF_MODL_ask_body_faces", UF_MODL_ask_body_faces(body, &list)) != 0) return -1;
  int n = 0;
  if (report_uf_error("Error from UF_MODL_ask_list_count for body faces", UF_MODL_ask_list_count(list, &n)) != 0) {
    // The list belongs to this function from here on and has to be released on the early return
    // too.
    UF_MODL_delete_list(&list);
    return -1;
  }
  GCO_block_struct block{slots, count, count, -1};
  // An empty range, which stands if face_id_range sets nothing.
  int lo = 0, hi = -1;
  face_id_range(&block, gco_id, &lo, &hi);
  if (nx_write.debug)
    log_debug("<SURF_CHCK> : check_brep_ent_range for solid %d (hi=%d, lo=%d, gco_count=%d)\n", gco_id, hi, lo, count);
  Surface_check_errors errors;
  for (int k = 0; k < n; ++k) {
    tag_t face = NULL_TAG;
    if (UF_MODL_ask_list_item(list, k, &face) != 0) continue;
    int gco_face = -1;
    std::vector<tag_t> faces;
    if (!find_gco_face_for_ug_face(slots, count, lo, hi, face, gco_face, faces)) {
      log_error("<SURF_CHCK : ERR> - no matching gco face found for UG face tag %d\n", static_cast<int>(face));
      continue;
    }
    if (nx_write.debug) log_debug("<SURF_CHCK> : UG face (tag %d) matches gco face %d\n", static_cast<int>(face), gco_face);
    if (marks[static_cast<std::size_t>(gco_face)]) {
      if (nx_write.debug)
        log_debug("<SURF_CHCK> : UG face (tag %d) already processed in gco face %d\n", static_cast<int>(face), gco_face);
      continue;
    }
    // Set before the check, so a face whose measuring breaks off is not tried again through
    // another of its pieces.
    marks[static_cast<std::size_t>(gco_face)] = 1;
    int failed = 0;
    const int ok = surface_check_face(slots, count, gco_face, faces, face, failed, errors);
    if (failed == -1) {
      log_error("<SURF_CHCK> : ERROR - evaluating min dist for face %d\n", gco_face);
    } else if (nx_write.debug) {
      if (ok == 0 && failed > 0)
        log_debug("<SURF_CHCK> : ERROR - No matching points (%d failed) on gco face %d\n", failed, gco_face);
      else if (failed > 0)
        log_debug("<SURF_CHCK> : Warning - %d points failed (%d OK) on face tag %d\n", failed, ok,
                  static_cast<int>(face));
      else
        log_debug("<SURF_CHCK> :  Successful (%d) face point checking for gco face id %d (ug_face_tag = %d)\n", ok,
                  gco_face, static_cast<int>(face));
    }
  }
  UF_MODL_delete_list(&list);
  const char* rule = "<CHCK>|------------+---------+----------------------------------+-----------+\n";
  if (errors.empty()) {
    log_info(own_text, "<CHCK>+----------------------------------------------------------------+\n");
    log_info("<CHCK>|                  Surface Checking OK for body '%10.10s'     |\n", body_name.c_str());
    log_info(own_text, "<CHCK>+----------------------------------------------------------------+\n");
    return 0;
  }
  // Groups the errors by NX face for the table; the stable sort keeps the points of a face in the
  // order they were found.
  std::stable_sort(errors.begin(), errors.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  log_error("\n");
  log_error(own_text, "<CHCK>+----------------------Surface Checking Errors------------------------+\n");
  log_error(own_text, rule);
  log_error(own_text, "<CHCK>| Body Id    | Face Id |       Point                      |  Offset   |\n");
  log_error(own_text, rule);
  tag_t previous = NULL_TAG;
  for (std::size_t k = 0; k < errors.size(); ++k) {
    const tag_t face = errors[k].first;
    const bool new_face = k == 0 || face != previous;
    // The name appears on a face's first row only, which relies on the sort having put its rows
    // together. The body's name likewise appears once, on the first row.
    const std::string face_name = new_face ? name_of(face) : "        ";
    if (k > 0 && new_face && !face_name.empty() && face_name[0] == 'E') log_error(own_text, rule);
    log_error("<CHCK>| %-10.10s | %-7.7s | %s\n", k == 0 ? body_name.c_str() : "          ", face_name.c_str(),
              errors[k].second.c_str());
    previous = face;
  }
  log_error(own_text, rule);
  if (plot)
    for (const auto& e : errors) {
      // Points are rebuilt from the report text, so a plotted point has the coordinates as cut to
      // ten characters.
      double p[3];
      if (std::sscanf(e.second.c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]) != 3) continue;
      tag_t point = NULL_TAG;
      report_uf_error("UF_CURVE_create_point for error point", UF_CURVE_create_point(p, &point));
    }
  return 0;
}
