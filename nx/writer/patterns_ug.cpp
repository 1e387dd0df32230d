#include "nx/writer/patterns_ug.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "nx/writer/uf_services.h"
#include "nx/writer/write_state.h"
#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int type_of(const HEntity_definition& s) { return s.header ? gco_dispatch_type(s.header->entity_type) : 0; }

bool accessible(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// A pattern part's file as the layer places it: a relative name from the
// work part's folder.
bool pattern_accessible(const std::string& path) {
  if (!path.empty() && path[0] == '/') return accessible(path);
  char part[257] = {};
  UF_PART_ask_part_name(UF_PART_ask_display_part(), part);
  std::string folder = part;
  const std::size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
  folder += path;
  return accessible(folder);
}

// The three rows made orthonormal (Gram-Schmidt, the third the cross
// product of the first two): false when the first two are degenerate.
bool orthonormal_rows(const double t[12], double m[9]) {
  double x[3] = {t[0], t[1], t[2]}, y[3] = {t[3], t[4], t[5]};
  const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  if (!(lx > 1e-12)) return false;
  for (double& v : x) v /= lx;
  const double d = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
  for (int i = 0; i < 3; ++i) y[i] -= d * x[i];
  const double ly = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
  if (!(ly > 1e-12)) return false;
  for (double& v : y) v /= ly;
  const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  for (int i = 0; i < 3; ++i) {
    m[i] = x[i];
    m[3 + i] = y[i];
    m[6 + i] = z[i];
  }
  return true;
}

double determinant(const double t[12]) {
  return t[0] * (t[4] * t[8] - t[5] * t[7]) - t[1] * (t[3] * t[8] - t[5] * t[6]) + t[2] * (t[3] * t[7] - t[4] * t[6]);
}

}  // namespace

bool pattern_name_allowed(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

int read_pattern_map_file(const char* path, double x, double y, const char* name, std::vector<Pattern_map_entry>& map) {
  map.clear();
  if (!path || !accessible(path)) {
    log_debug("<PATTERN_INFO> - Pattern mapping file '%s' does not exist or is not accessible\n", path ? path : "");
    return 1;
  }
  std::ifstream in(path);
  if (!in) {
    log_debug("<PATTERN_INFO> - Error opening mapping file '%s'\n", path);
    return 1;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.empty() || words[0] != name) continue;
    const std::size_t n = words.size();
    auto number = [&](std::size_t i) { return std::atof(words[i].c_str()); };
    if (n == 2) {
      map.push_back({words[1], x, y});
    } else if (n == 4) {
      map.push_back({words[1], x + number(2), y + number(3)});
    } else if (n >= 5 && std::atoi(words[4].c_str()) >= 0) {
      map.push_back({words[1], x + number(2), y + number(3)});
      const int further = std::atoi(words[4].c_str());
      for (int k = 0; k < further && map.size() < 5; ++k) {
        const std::size_t at = 5 + 3 * static_cast<std::size_t>(k);
        if (at + 2 >= n) break;
        map.push_back({words[at], x + number(at + 1), y + number(at + 2)});
      }
    }
    break;
  }
  if (map.empty()) {
    log_debug("<PATTERN_INFO> - Warning - unable to find pattern name '%s' in mapping file '%s'\n", name, path);
    return 1;
  }
  if (nx_write.debug) {
    log_debug("<PATTERN_INFO> - File '%s' maps to %d pattern file(s) : \n", name, static_cast<int>(map.size()));
    for (std::size_t k = 0; k < map.size(); ++k)
      log_debug("<PATTERN_INFO> -   Pattern File (%d) - '%s' at dwg pos (%f, %f)\n", static_cast<int>(k + 1),
                map[k].name.c_str(), map[k].x, map[k].y);
  }
  return 0;
}

int read_pattern_transform_file(const char* path, const char* name, double matrix[9], double origin[3]) {
  if (!path || !accessible(path)) {
    log_debug("<PATTERN_INFO> - Pattern transform file '%s' does not exist or is not accessible\n", path ? path : "");
    return 1;
  }
  std::ifstream in(path);
  if (!in) {
    log_debug("<PATTERN_INFO> - Error opening Pattern transform file '%s'\n", path);
    return 1;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first != name) continue;
    log_debug("<PATTERN_INFO> - Re-setting transform matrix for file '%s'\n", name);
    for (int i = 0; i < 9; ++i) matrix[i] = i % 4 == 0 ? 1 : 0;
    origin[0] = origin[1] = origin[2] = 0;
    return 0;
  }
  return 0;
}

bool is_pattern_ditto(HEntity_definition* slots, int count, int gco_id) {
  const HEntity_definition& s = slots[gco_id];
  if (type_of(s) != GCO_DITTO || !s.entity || run_settings.draft_selection <= 0) return false;
  const int detail = static_cast<const DITTO*>(s.entity)->detail_id;
  if (detail < 0 || detail >= count || !slots[detail].entity || type_of(slots[detail]) != GCO_DETAIL) return false;
  if (static_cast<const DETAIL*>(slots[detail].entity)->num_ents > 0) return false;
  int at = 0;
  return find_attribute_index(slots, detail, 21002, &at) == 0 && find_attribute_index(slots, detail, 21003, &at) != 0;
}

int create_pattern_ditto(HEntity_definition* slots, int count, int gco_id, tag_t& tag) {
  tag = NULL_TAG;
  (void)count;
  const DITTO& ditto = *static_cast<const DITTO*>(slots[gco_id].entity);
  int& origin_markers_off = nx_write.pattern_markers_off;
  if (origin_markers_off < 0) origin_markers_off = os_getenv("VX_PATT_ORG_DISP_OFF") ? 1 : 0;
  const bool no_groups = os_getenv("VX_NO_GROUPS") != nullptr;
  int layer = 0;
  if (nx_write.qzd)
    if (const char* l = os_getenv("VXL_PATTERN_LAYER")) {
      layer = std::atoi(l);
      log_debug("<PATTERN_INFO> - layer set to = '%d'\n", layer);
    }
  int auto_scale = 1;
  if (const char* a = os_getenv("VXL_PATT_AUTOSCALE")) auto_scale = std::atoi(a) == 1 ? 1 : 2;
  if (nx_write.debug) log_debug("<PATTERN_INFO> - realm '%c', id %d\n", slots[gco_id].header->realm, slots[gco_id].header->realm_id);
  double orientation[9];
  if (!orthonormal_rows(ditto.transform, orientation)) return -1;
  // The writer places a top-level ditto without a transform of its own.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double d = determinant(identity);
  const double sign = d < 0 ? -1 : 1;
  const double placement_scale = 1.0;
  const double origin[3] = {placement_scale * ditto.transform[9] * d, placement_scale * ditto.transform[10] * d,
                            placement_scale * ditto.transform[11] * d};
  const double scale = placement_scale * ditto.scale * sign;
  if (nx_write.debug) {
    log_debug("Ditto %d references (pattern part) detail %d at scale %f\n", gco_id, ditto.detail_id, ditto.scale);
    log_debug("Translation vector = %f %f %f\n", ditto.transform[9], ditto.transform[10], ditto.transform[11]);
  } else if (std::fabs(origin[0]) > 1e-6 && std::fabs(origin[1]) > 1e-6) {
    log_info("<INFO> - Pattern origin (%f,%f)\n", origin[0], origin[1]);
  }
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, ditto.detail_id, 21002);
  char text[260] = {};
  if (!item || copy_first_text(item, text, sizeof text) != 0) {
    log_error("Error getting EXT_REF_PART attr details");
    return -1;
  }
  const std::string name = text;
  if (nx_write.debug) log_debug("EXT_PART_REF name = %s\n", name.c_str());
  double base[3] = {origin[0], origin[1], origin[2]};
  if (const char* reset = os_getenv("VXL_QZD_IGNORE_PATT_TRANSFORM"))
    read_pattern_transform_file(reset, name.c_str(), orientation, base);
  std::vector<Pattern_map_entry> map;
  const char* map_file = os_getenv("VX_PATTERN_MAP_FILE");
  if (!map_file || read_pattern_map_file(map_file, base[0], base[1], name.c_str(), map) != 0)
    map = {Pattern_map_entry{name, base[0], base[1]}};
  bool found_one = false;
  tag_t group = NULL_TAG;
  for (std::size_t k = 0; k < map.size(); ++k) {
    const Pattern_map_entry& e = map[k];
    if (!pattern_name_allowed(e.name)) {
      log_error("Error - pattern name '%s' refused: it may not hold '/' or '..'\n", e.name.c_str());
      run_error_flag = 1;
      return -1;
    }
    std::string path = e.name;
    path += ".prt";
    log_debug("<PATTERN_INFO> - mapped name = '%s'\n", path.c_str());
    if (!pattern_accessible(path))
      if (const char* dir = os_getenv("UGII_PATDIR")) {
        std::string joined = dir;
        joined += '/';
        joined += path;
        path = joined;
        log_debug("<PATTERN_INFO> - patdir mapped name = '%s'\n", path.c_str());
      }
    if (!pattern_accessible(path) && !found_one) {
      log_debug("<PATTERN_INFO> Warning - pattern part %s is not found or no read access\n", path.c_str());
      log_screen("<PATTERN_INFO> Warning - pattern part %s is not found or no read access\n", path.c_str());
      return -1;
    }
    double transform[13];
    std::memcpy(transform, orientation, sizeof orientation);
    transform[9] = e.x;
    transform[10] = e.y;
    transform[11] = 0;
    transform[12] = scale;
    const std::string message_name = os_getenv("VXL_PATT_NONAME") ? "" : e.name;
    tag_t pattern = NULL_TAG;
    const int status = uc5823(path.c_str(), nullptr, auto_scale, transform, &pattern);
    if (status != 0) {
      char label[300];
      std::snprintf(label, sizeof label, "Error from uc5823 (pattern '%s')", message_name.c_str());
      report_uf_error(label, status);
      log_error("retcode from uc5823 = %d\n", status);
      return -1;
    }
    found_one = true;
    if (origin_markers_off) {
      log_debug("<PATTERN_INFO> - Setting pattern origin markers invisible\n");
      report_uf_error("UF_PATT_set_params for pattern", UF_PATT_set_params(pattern, 0, 0, 0));
    }
    tag = pattern;
    log_debug("<PATTERN_INFO> - Pattern part (%d) %s successfully retrieved\n", static_cast<int>(pattern), path.c_str());
    if (!no_groups && nx_write.qzd && map.size() > 1) {
      if (group == NULL_TAG) {
        report_uf_error("UF_GROUP_create_group", UF_GROUP_create_group(&pattern, 1, &group));
        log_debug("<PATTERN_INFO> - pattern tag '%d' added to new pattern group\n", static_cast<int>(pattern));
        if (const char* g = os_getenv("VX_PATTERN_GROUP_NAME")) {
          report_uf_error("UF_OBJ_set_name", UF_OBJ_set_name(group, g));
          log_debug("<PATTERN_INFO> - pattern group named '%s'\n", g);
        }
      } else {
        report_uf_error("UF_GROUP_add_member_to_group", UF_GROUP_add_member_to_group(pattern, group));
      }
    }
    if (layer >= 1 && layer <= 256) {
      UF_OBJ_disp_props_t props{};
      if (report_uf_error("UF_OBJ_ask_display_properties", UF_OBJ_ask_display_properties(pattern, &props)) == 0 &&
          props.layer != layer) {
        report_uf_error("OF_OBJ_set_layer", UF_OBJ_set_layer(pattern, layer));
        log_debug("<PATTERN_INFO> - Pattern layer set to %d\n", layer);
      }
    }
  }
  return 0;
}
