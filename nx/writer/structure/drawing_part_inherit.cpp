#include "nx/writer/structure/drawing_part_inherit.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"

namespace {

constexpr int kLayers = 256;
constexpr int kNoRegroupType = 61;

std::string name_of(tag_t object, int* status = nullptr) {
  char name[UF_OBJ_NAME_LEN + 1] = {};
  const int s = UF_OBJ_ask_name(object, name);
  if (status) *status = s;
  return s == 0 ? name : "";
}

std::string pattern_name(tag_t pattern, int& status) {
  char name[UF_OBJ_NAME_LEN + 1] = {}, file[257] = {};
  int view_dependent = 0, layer = 0, retrieved = 0;
  status = uc5822(pattern, name, file, &view_dependent, &layer, &retrieved);
  if (status == 0 && nx_write.debug) {
    log_debug("<INFO> - Pattern tag '%d' name '%s', arch_name = '%s'\n", static_cast<int>(pattern), name, file);
    log_debug("<INFO> -    Retrieve status = %d, layer = %d, view dep status = '%d'\n", retrieved, layer,
              view_dependent);
  }
  return status == 0 ? name : "";
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

int save_layer_status(int statuses[256]) {
  for (int l = 1; l <= kLayers; ++l) {
    if (UF_LAYER_ask_status(l, &statuses[l - 1]) != 0) statuses[l - 1] = UF_LAYER_ACTIVE_LAYER;
    if (nx_write.debug) log_debug("INFO : Layer %d Status %d \n", l, statuses[l - 1]);
  }
  return 0;
}

int restore_layer_status(const int statuses[256]) {
  int current = 0;
  if (int s = report_uf_error("UF_LAYER_ask_work_layer", UF_LAYER_ask_work_layer(&current))) return s;
  int wanted = 1;
  for (int l = 1; l <= kLayers; ++l)
    if (statuses[l - 1] == UF_LAYER_WORK_LAYER) {
      wanted = l;
      break;
    }
  if (wanted != current) {
    set_ug_work_layer(wanted);
    if (nx_write.debug) log_debug("INFO : Setting work layer from %d to %d\n", current, wanted);
  }
  UF_LAYER_status_info_t pairs[kLayers];
  for (int l = 1; l <= kLayers; ++l) pairs[l - 1] = {l, statuses[l - 1]};
  return report_uf_error("UF_LAYER_set_many_layers_status", UF_LAYER_set_many_layers_status(kLayers, pairs));
}

int read_layer_vis_map_file(const char* path, int map[256]) {
  std::fill(map, map + kLayers, 1);
  const char* shown = path ? path : "";
  if (!path || os_file_exists(path) != 1) {
    log_error("Layer number vs. visibility mapping file '%s' does not exist or is not accessible\n", shown);
    return -1;
  }
  std::ifstream in(path);
  if (!in) {
    log_screen("Error opening user specified layer visibility mapping file (%s)\n", shown);
    log_error("Error opening user specified layer visibility mapping file (%s)\n", shown);
    return -1;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '\r') continue;
    std::istringstream words(line);
    int layer = 0, value = 0;
    if (!(words >> layer >> value)) continue;
    if (layer >= 1 && layer <= kLayers) map[layer - 1] = value;
  }
  if (nx_write.debug) {
    log_info("<INFO> - Layer vis mappings :-\n");
    for (int l = 1; l <= kLayers; ++l)
      if (map[l - 1] != 1) log_info("<INFO> - Layer '%d' to be invisible \n", l);
  }
  return 0;
}

int apply_layer_vis_to_drawings(const int map[256]) {
  const tag_t part = UF_PART_ask_display_part();
  log_debug("<INFO> - Current part tag is %d\n", static_cast<int>(part));
  int count = 0;
  tag_t* drawings = nullptr;
  if (int s = report_uf_error("UF_PART_ask_drawings", UF_DRAW_ask_drawings(&count, &drawings))) return s;
  log_debug("<INFO> - No. of drawings in part = %d\n", count);
  const std::vector<tag_t> list(drawings, drawings + count);
  if (drawings) UF_free(drawings);
  int changed = 0;  // not reset between drawings
  for (tag_t d : list) {
    std::string view = name_of(d);
    view += "@0";
    int mode = 0;
    int flags[kLayers] = {};
    if (int s = report_uf_error("uc6446 - asking current dwg layer visibility", uc6446(view.c_str(), &mode, flags)))
      return s;
    for (int l = 1; l <= kLayers; ++l) {
      if (map[l - 1] != 0) continue;
      if (flags[l - 1] != 0) {
        ++changed;
        log_debug("<INFO> - Layer '%d' is now set to invisible in '%s'\n", l, view.c_str());
      }
      flags[l - 1] = 0;
    }
    if (changed > 0)
      if (int s = report_uf_error("uc6447 - setting current dwg layer visibility", uc6447(view.c_str(), 2, flags)))
        return s;
  }
  return 0;
}

int read_master_colour_table(std::vector<Nx_colour_entry>& table) {
  table.clear();
  int count = 0;
  if (report_uf_error("UF_DISP_ask_colour_count", UF_DISP_ask_color_count(&count)) != 0) return 1;
  if (nx_write.debug) log_info("<INFO> - No of colours in master colour table = %d\n", count);
  int status = 0;
  // The palette's indexes run from 1.
  for (int index = 1; index <= count; ++index) {
    Nx_colour_entry e;
    e.index = index;
    e.model = UF_DISP_rgb_model;
    char* name = nullptr;
    status = report_uf_error("UF_DISP_ask_color", UF_DISP_ask_color(index, e.model, &name, e.values));
    if (status != 0) break;
    e.name = name ? name : "";
    UF_free(name);
    table.push_back(e);
  }
  if (nx_write.debug) {
    log_info("<INFO> - Master colour table :-\n");
    for (const Nx_colour_entry& e : table)
      log_info("<INFO> - %d, '%s', %f,%f,%f\n", e.index, e.name.c_str(), e.values[0], e.values[1], e.values[2]);
  }
  return status;
}

int set_colour_table(const std::vector<Nx_colour_entry>& table) {
  if (nx_write.debug) log_info("<INFO> - setting colour table in dwg part\n");
  int status = 0;
  for (const Nx_colour_entry& e : table)
    status = report_uf_error("UF_DISP_set_color", UF_DISP_set_color(e.index, e.model, e.name.c_str(), e.values));
  return status;
}

int list_groups(tag_t part, std::vector<Nx_group_record>& records) {
  records.clear();
  int status = 0;
  for (tag_t group = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_group_type, &group) == 0 && group != NULL_TAG;) {
    Nx_group_record r;
    r.group = group;
    r.name = name_of(group);
    log_debug("<INFO> - Object %d '%s', (type %d, stype %d)\n", static_cast<int>(group), r.name.c_str(), UF_group_type,
              0);
    tag_t* members = nullptr;
    int count = 0;
    if ((status = report_uf_error("UF_GROUP_ask_group_data", UF_GROUP_ask_group_data(group, &members, &count))) != 0)
      break;
    log_debug("<INFO> - Group '%s' has %d members\n", r.name.c_str(), count);
    int handled = 0, last = 0;
    for (int i = 0; i < count; ++i, ++handled) {
      const tag_t m = members[i];
      int type = 0, subtype = 0;
      last = report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(m, &type, &subtype));
      status = last;
      if (last == 0 && type == UF_pattern_type && subtype == 0) {
        int s = 0;
        const std::string name = pattern_name(m, s);
        if (s != 0)
          log_error("<INFO> - Error - '%d' reading pattern data for tag %d\n", s, static_cast<int>(m));
        else if (!contains(r.pattern_names, name))
          r.pattern_names.push_back(name);
      } else if (last == 0) {
        const std::string name = name_of(m);
        log_debug("<INFO> - grp member '%s' %d is type %d, stype %d\n", name.c_str(), static_cast<int>(m), type,
                  subtype);
        r.object_names.push_back(name);
      }
      r.members.push_back(m);
    }
    if (members) UF_free(members);
    if (handled != count)
      log_error("<INFO> - Error - Group '%d' contains %d members (should be %d )\n", static_cast<int>(group), handled,
                count);
    if (count > 0 && last == 0) records.push_back(std::move(r));
  }
  return status;
}

int regroup_objects(tag_t part, const std::vector<Nx_group_record>& records) {
  if (records.empty()) return 0;
  std::vector<std::vector<tag_t>> groups(records.size());
  for (std::size_t g = 0; g < records.size(); ++g) groups[g].reserve(records[g].members.size());
  auto full = [&](std::size_t g) { return groups[g].size() >= records[g].members.size(); };
  int status = 0;
  for (tag_t object = NULL_TAG; UF_OBJ_cycle_all(part, &object) == 0 && object != NULL_TAG;) {
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) != 0) continue;
    if (type == UF_pattern_type) {
      int s = 0;
      const std::string name = pattern_name(object, s);
      if (s != 0) continue;
      for (std::size_t g = 0; g < records.size(); ++g)
        if (!full(g) && contains(records[g].pattern_names, name)) {
          groups[g].push_back(object);
          log_debug("<INFO> - pattern tag %d name '%s', added to group '%s'\n", static_cast<int>(object), name.c_str(),
                    records[g].name.c_str());
        }
      if (nx_write.qzd && name == "MANU_TEXT")
        status = report_uf_error("UF_OBJ_set_blank_status on MANU_TEXT pattern", UF_OBJ_set_blank_status(object, 1));
      continue;
    }
    if (type == kNoRegroupType) continue;
    const std::string name = name_of(object);
    if (name.empty()) continue;
    for (std::size_t g = 0; g < records.size(); ++g) {
      if (!contains(records[g].object_names, name)) continue;
      if (full(g)) {
        log_error("<INFO> - Error - extra group objects found, group '%s', ent '%s', type=%d\n",
                  records[g].name.c_str(), name.c_str(), type);
        continue;
      }
      groups[g].push_back(object);
      log_debug("<INFO> - obj tag %d name '%s' (type %d, stype %d), added to group '%s'\n", static_cast<int>(object),
                name.c_str(), type, subtype, records[g].name.c_str());
    }
  }
  for (std::size_t g = 0; g < records.size(); ++g) {
    if (groups[g].empty()) continue;
    // A group of the name the export brought along takes the members it
    // lacks: the part holds each group once.
    tag_t exported = NULL_TAG;
    if (!records[g].name.empty() &&
        UF_OBJ_cycle_by_name_and_type(part, records[g].name.c_str(), UF_group_type, false, &exported) == 0 &&
        exported != NULL_TAG) {
      tag_t* held = nullptr;
      int n = 0;
      status = report_uf_error("UF_GROUP_ask_group_data", UF_GROUP_ask_group_data(exported, &held, &n));
      if (status != 0) continue;
      const std::vector<tag_t> members(held, held + n);
      if (held) UF_free(held);
      for (tag_t m : groups[g])
        if (std::find(members.begin(), members.end(), m) == members.end())
          status = report_uf_error("UF_GROUP_add_member_to_group", UF_GROUP_add_member_to_group(m, exported));
      log_debug("<INFO> - Object re-group named '%s' joins the exported group\n", records[g].name.c_str());
      continue;
    }
    tag_t group = NULL_TAG;
    status = report_uf_error("UF_GROUP_create_group",
                             UF_GROUP_create_group(groups[g].data(), static_cast<int>(groups[g].size()), &group));
    if (status != 0 || records[g].name.empty()) continue;
    status = report_uf_error("UF_OBJ_set_name", UF_OBJ_set_name(group, records[g].name.c_str()));
    if (status == 0)
      log_debug("<INFO> - Object re-group named '%s', (%d members)\n", records[g].name.c_str(),
                static_cast<int>(groups[g].size()));
  }
  return status;
}

int blank_marked_objects(tag_t part) {
  struct Pass {
    int type;
    const char* no_first;   // null: the pass just ends
    const char* no_name;    // null: the name is not asked
    const char* blanked;
    bool name_status;       // "irc" is the name query's status (else the attribute search's)
  };
  static const Pass passes[] = {
      {UF_point_type, "Error trying to obtain tag of first point object\n", "Error %d trying to obtain Pt name\n",
       "Pt tag %d, name '%s' blanked (irc = %d)\n", true},
      {UF_line_type, "Error trying to obtain tag of first line object\n", "Error %d trying to obtain Line name\n",
       "Line tag %d, name '%s' blanked (irc = %d)\n", false},
      {UF_circle_type, "Error trying to obtain tag of first arc object\n", "Error %d trying to obtain Arc name\n",
       "Arc tag %d, name '%s' blanked (irc = %d)\n", false},
      {UF_plane_type, nullptr, "Error %d trying to obtain Plane name\n", "Plane tag %d, name '%s' blanked (irc = %d)\n",
       true},
      {UF_coordinate_system_type, "Error trying to obtain tag of first WCS object\n", nullptr,
       "WCS tag %d, name blanked (irc = %d)\n", false},
  };
  int status = 0;
  for (const Pass& p : passes) {
    tag_t object = NULL_TAG;
    int s = UF_OBJ_cycle_objs_in_part(part, p.type, &object);
    if (s != 0) {
      if (p.no_first) log_error("%s", p.no_first);
      status = s;
      continue;
    }
    for (; object != NULL_TAG; s = UF_OBJ_cycle_objs_in_part(part, p.type, &object)) {
      if (s != 0) break;
      int found = 0;
      const int search = UF_ATTR_find_attribute(object, UF_ATTR_null, "VX_BLANKED", &found);
      if (found != UF_ATTR_null) continue;
      int name_status = 0;
      std::string name;
      if (p.no_name) {
        name = name_of(object, &name_status);
        if (name_status != 0 && name_status != UF_ERR_NO_NAME) {
          log_debug(p.no_name, name_status);
          if (p.name_status) report_uf_error("UF_OBJ_ask_name", name_status);
        }
      }
      status = report_uf_error("UF_OBJ_set_blank_status", UF_OBJ_set_blank_status(object, 1));
      if (nx_write.debug) {
        const int irc = p.name_status ? name_status : search;
        if (p.no_name)
          log_write(p.blanked, static_cast<int>(object), name.c_str(), irc);
        else
          log_write(p.blanked, static_cast<int>(object), irc);
      }
    }
  }
  return status;
}
