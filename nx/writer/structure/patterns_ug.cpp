/*
 * Places NX pattern parts on drawings, either for a detail reference in the block or for the
 * migrated patterns of a drawing part. Both ways run the same path: a name is turned into one or
 * more entries by the mapping file, each entry is resolved to a file, retrieved through uc5823
 * with a 13-value transform and then moved to the configured layer. The reference way can also
 * group the patterns and scan the pattern part for notes that become small link patterns.
 * Environment variables steer most steps, and the debug flag, the QZD mode and the cached marker
 * setting come from the shared write state. Failures are logged where they occur and come back as
 * status codes, while patterns already placed stay where they are.
 */
#include "nx/writer/structure/patterns_ug.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "frame/reports/entity_listing.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A slot without a header gives type 0, so callers can compare the result without testing the
// header first.
int type_of(const HEntity_definition& s) { return s.header ? gco_dispatch_type(s.header->entity_type) : 0; }

bool accessible(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// A pattern part's file as the layer places it: a relative name from the
// work part's folder.
std::string pattern_file(const std::string& path) {
  // An absolute path is left alone. For a display part "/a/b/top.prt" a relative "bolt.prt"
  // becomes "/a/b/bolt.prt": the cut at slash + 1 keeps the slash. If the part name has no slash,
  // or could not be asked and stays empty, the folder is empty and the path comes back as given.
  if (!path.empty() && path[0] == '/') return path;
  char part[257] = {};
  UF_PART_ask_part_name(UF_PART_ask_display_part(), part);
  std::string folder = part;
  const std::size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
  folder += path;
  return folder;
}

bool pattern_accessible(const std::string& path) { return accessible(pattern_file(path)); }

// The three rows made orthonormal (Gram-Schmidt, the third the cross
// product of the first two): false when the first two are degenerate.
bool orthonormal_rows(const double t[12], double m[9]) {
  // Only the first two rows are read, so a skewed or mirrored third row has no influence and the
  // result is right-handed. Rows (2,0,0) and (1,3,0) give x = (1,0,0), d = 1, y = (0,3,0) and then
  // (0,1,0), and z = (0,0,1).
  double x[3] = {t[0], t[1], t[2]}, y[3] = {t[3], t[4], t[5]};
  const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  // Written as a negated comparison so that a NaN length is refused as well as a tiny one.
  if (!(lx > 1e-12)) return false;
  for (double& v : x) v /= lx;
  // The projection needs x at unit length already; with the raw row, y would not come out
  // perpendicular.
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

// Where the pattern part of an entry is: its name with ".prt", in the
// folder of UGII_PATDIR when it is not found as it is.  0 with the path; 1
// when it is not found (path as tried); -1 for a name refused as a path.
int pattern_part_path(const std::string& name, std::string& path) {
  // The name is tested before anything is appended, so a refused name never reaches the file
  // system and leaves path as the caller passed it. The refusal also raises the run's error flag,
  // which a part that is merely missing does not do here.
  if (!pattern_name_allowed(name)) {
    log_error("Error - pattern name '%s' refused: it may not hold '/' or '..'\n", name.c_str());
    run_error_flag = 1;
    return -1;
  }
  path = name;
  path += ".prt";
  log_debug("<PATTERN_INFO> - mapped name = '%s'\n", path.c_str());
  // With UGII_PATDIR set to "/pat", the name "bolt" is tried as "bolt.prt" and then as
  // "/pat/bolt.prt". The second path replaces the first even when it is not readable either, so
  // the warning names the last place looked at.
  if (!pattern_accessible(path))
    if (const char* dir = os_getenv("UGII_PATDIR")) {
      std::string joined = dir;
      joined += '/';
      joined += path;
      path = joined;
      log_debug("<PATTERN_INFO> - patdir mapped name = '%s'\n", path.c_str());
    }
  return pattern_accessible(path) ? 0 : 1;
}

void log_pattern_not_found(const std::string& path) {
  log_debug("<PATTERN_INFO> Warning - pattern part %s is not found or no read access\n", path.c_str());
  log_screen("<PATTERN_INFO> Warning - pattern part %s is not found or no read access\n", path.c_str());
}

// uc5823 for the pattern part; a failure reported under the message name
// with its return code on the error or the info channel.
int retrieve_pattern(const std::string& path, const std::string& message_name, int auto_scale,
                     const double transform[13], tag_t& pattern, bool code_as_info) {
  // Cleared first so that a failed retrieval does not leave the caller with the tag of an earlier
  // pattern.
  pattern = NULL_TAG;
  const int status = uc5823(path.c_str(), nullptr, auto_scale, transform, &pattern);
  if (status != 0) {
    char label[300];
    // The message name can differ from the path: callers pass an empty one when VXL_PATT_NONAME is
    // set. snprintf cuts a long name to the label's 300 bytes.
    std::snprintf(label, sizeof label, "Error from uc5823 (pattern '%s')", message_name.c_str());
    report_uf_error(label, status);
    if (code_as_info)
      log_info("retcode from uc5823 = %d\n", status);
    else
      log_error("retcode from uc5823 = %d\n", status);
    return status;
  }
  log_debug("<PATTERN_INFO> - Pattern part (%d) %s successfully retrieved\n", static_cast<int>(pattern), path.c_str());
  return 0;
}

// The pattern layer (1 to 256) for a pattern on another layer.
void put_on_pattern_layer(tag_t pattern, int layer) {
  // Layer 0 is how callers say that no layer is wanted, so out-of-range values leave the pattern
  // where it was retrieved.
  if (layer < 1 || layer > 256) return;
  UF_OBJ_disp_props_t props{};
  // The layer is set only when the present one could be read and differs. Failures are reported
  // but not returned, so a pattern on the wrong layer does not stop the placement.
  if (report_uf_error("UF_OBJ_ask_display_properties", UF_OBJ_ask_display_properties(pattern, &props)) == 0 &&
      props.layer != layer) {
    report_uf_error("OF_OBJ_set_layer", UF_OBJ_set_layer(pattern, layer));
    log_debug("<PATTERN_INFO> - Pattern layer set to %d\n", layer);
  }
}

// VXL_PATT_AUTOSCALE: 1 or 2 as given, any other value 2, unset 1.
int pattern_auto_scale() {
  const char* a = os_getenv("VXL_PATT_AUTOSCALE");
  return a ? (std::atoi(a) == 1 ? 1 : 2) : 1;
}

// 0 when VXL_PATTERN_LAYER is unset or does not start with a number; the functions that use the
// layer take 0 as leave unchanged.
int pattern_layer() {
  int layer = 0;
  if (const char* l = os_getenv("VXL_PATTERN_LAYER")) {
    layer = std::atoi(l);
    log_debug("<PATTERN_INFO> - layer set to = '%d'\n", layer);
  }
  return layer;
}

// The display state, and in drawing state the current drawing (labels of
// the calls as given).
void log_display_state(const char* state_label, const char* name_label) {
  // Starts as 1, so a failed query is logged as modelling and the drawing is not asked for.
  int state = 1;
  report_uf_error(state_label, UF_DRAW_ask_display_state(&state));
  if (state != 2) {
    log_debug("<PATTERN_INFO> - current state = 'Modelling'\n");
    return;
  }
  tag_t drawing = NULL_TAG;
  char name[UF_OBJ_NAME_LEN + 1] = {};
  if (report_uf_error("calling UF_DRAW_ask_current_drawing", UF_DRAW_ask_current_drawing(&drawing)) == 0)
    report_uf_error(name_label, UF_OBJ_ask_name(drawing, name));
  log_debug("<PATTERN_INFO> - current dwg = '%s'\n", name);
  log_debug("<PATTERN_INFO> - current state = 'Draw'\n");
}

// The link text of a note's string: after "<W", what follows the next "@"
// up to the next ">" (to the end without one); false without "<W" and "@"
// after it.
bool text_link_of(const std::string& text, std::string& link) {
  // In "<W1@abc>x" the "@" is at index 3 and the ">" at 7, so the link is the 7 - 3 - 1 = 3
  // characters from index 4, "abc". "<W@>" counts as a link with empty text.
  const std::size_t w = text.find("<W");
  if (w == std::string::npos) return false;
  const std::size_t at = text.find('@', w + 2);
  if (at == std::string::npos) return false;
  const std::size_t end = text.find('>', at + 1);
  link = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  return true;
}

// Expansion along the first row of the 3 by 3 part; the translation in elements 9 to 11 is not
// read. A negative value means the matrix mirrors.
double determinant(const double t[12]) {
  return t[0] * (t[4] * t[8] - t[5] * t[7]) - t[1] * (t[3] * t[8] - t[5] * t[6]) + t[2] * (t[3] * t[7] - t[4] * t[6]);
}

}  // namespace

// Empty names are refused too, since ".prt" alone would name no pattern. The test for ".." is made
// anywhere in the name, so "a..b" is refused although it does not climb a folder.
bool pattern_name_allowed(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

int read_pattern_map_file(const char* path, double x, double y, const char* name, std::vector<Pattern_map_entry>& map) {
  // Cleared before any return, so that after a 1 the caller finds an empty list and can put its
  // own default entry in.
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
    // The first word is compared exactly, case included, and a name holding a blank can never
    // match because the line is split at white space.
    if (words.empty() || words[0] != name) continue;
    const std::size_t n = words.size();
    auto number = [&](std::size_t i) { return std::atof(words[i].c_str()); };
    // The word count decides the form of the line: name and pattern; the same with an x and y
    // offset; or these followed by a count and that many triples of pattern, x and y. A line with
    // one or three words, or with a negative count, yields no entry and ends as not found.
    if (n == 2) {
      map.push_back({words[1], x, y, ""});
    } else if (n == 4) {
      map.push_back({words[1], x + number(2), y + number(3), ""});
    } else if (n >= 5 && std::atoi(words[4].c_str()) >= 0) {
      map.push_back({words[1], x + number(2), y + number(3), ""});
      const int further = std::atoi(words[4].c_str());
      // For a start of (10,20) the line "bolt a 1 2 2 b 3 4 c 5 6" gives a at (11,22), b at
      // (13,24) and c at (15,26). The triples begin at words 5 and 8. The size test holds the list
      // to five entries including the first, whatever count the line states.
      for (int k = 0; k < further && map.size() < 5; ++k) {
        const std::size_t at = 5 + 3 * static_cast<std::size_t>(k);
        // A count larger than the triples present ends the list at the last complete one instead
        // of reading past the words.
        if (at + 2 >= n) break;
        map.push_back({words[at], x + number(at + 1), y + number(at + 2), ""});
      }
    }
    // The first line with the name decides, even when it gave no entry; later lines for the same
    // name are not looked at.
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
    // Indices 0, 4 and 8 are the diagonal of the row-wise 3 by 3 matrix.
    for (int i = 0; i < 9; ++i) matrix[i] = i % 4 == 0 ? 1 : 0;
    origin[0] = origin[1] = origin[2] = 0;
    return 0;
  }
  // A name that is not listed is no failure: matrix and origin keep the caller's values, and the
  // status does not tell the two cases apart.
  return 0;
}

bool is_pattern_ditto(HEntity_definition* slots, int count, int gco_id) {
  const HEntity_definition& s = slots[gco_id];
  // The entity pointer is tested here because the next line reads the detail id through it.
  if (type_of(s) != GCO_DITTO || !s.entity || run_settings.draft_selection <= 0) return false;
  const int detail = static_cast<const DITTO*>(s.entity)->detail_id;
  // The detail id comes from the model data, so its range is tested before it is used as an index,
  // and the slot must really hold a detail before the cast below.
  if (detail < 0 || detail >= count || !slots[detail].entity || type_of(slots[detail]) != GCO_DETAIL) return false;
  if (static_cast<const DETAIL*>(slots[detail].entity)->num_ents > 0) return false;
  int at = 0;
  // find_attribute_index returns 0 when the attribute is there, so this asks for 21002 present and
  // 21003 absent.
  return find_attribute_index(slots, detail, 21002, &at) == 0 && find_attribute_index(slots, detail, 21003, &at) != 0;
}

// Expects a slot for which is_pattern_ditto holds: the entity is dereferenced and the detail id is
// used without a further test. After a -1 from a later entry, tag still names the last pattern
// that was placed.
int create_pattern_ditto(HEntity_definition* slots, int count, int gco_id, tag_t& tag) {
  tag = NULL_TAG;
  (void)count;
  const DITTO& ditto = *static_cast<const DITTO*>(slots[gco_id].entity);
  int& origin_markers_off = nx_write.pattern_markers_off;
  // A negative value means not asked yet. The environment is read once and the answer kept in the
  // write state for the following dittos.
  if (origin_markers_off < 0) origin_markers_off = os_getenv("VX_PATT_ORG_DISP_OFF") ? 1 : 0;
  const bool no_groups = os_getenv("VX_NO_GROUPS") != nullptr;
  const char* text_link_key = os_getenv("VX_QZD_ATTR_PATTERN");
  // Outside QZD mode the layer is 0, which leaves the patterns and their text links on the layer
  // they were retrieved to.
  const int layer = nx_write.qzd ? pattern_layer() : 0;
  const int auto_scale = pattern_auto_scale();
  if (nx_write.debug) {
    log_debug("<PATTERN_INFO> - realm '%c', id %d\n", slots[gco_id].header->realm, slots[gco_id].header->realm_id);
    log_display_state("UF_DRAW_ask_display_state", "calling UF_OBJ_ask_name for current dwg");
  }
  double orientation[9];
  if (!orthonormal_rows(ditto.transform, orientation)) return -1;
  // The writer places a top-level ditto without a transform of its own.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The placement matrix is the identity, so d and sign are both 1: the origin is the ditto's own
  // translation and the scale is the ditto's own scale.
  const double d = determinant(identity);
  const double sign = d < 0 ? -1 : 1;
  const double placement_scale = 1.0;
  const double origin[3] = {placement_scale * ditto.transform[9] * d, placement_scale * ditto.transform[10] * d,
                            placement_scale * ditto.transform[11] * d};
  const double scale = placement_scale * ditto.scale * sign;
  if (nx_write.debug) {
    log_debug("Ditto %d references (pattern part) detail %d at scale %f\n", gco_id, ditto.detail_id, ditto.scale);
    log_debug("Translation vector = %f %f %f\n", ditto.transform[9], ditto.transform[10], ditto.transform[11]);
    log_debug("transform matrix = \n");
    for (int i = 0; i < 9; ++i) log_debug("%f%c", ditto.transform[i], i % 3 == 2 ? '\n' : ' ');
    log_debug("ditto_scale = %f, det = %f\n", placement_scale, d);
  } else if (std::fabs(origin[0]) > 1e-6 && std::fabs(origin[1]) > 1e-6) {
    log_info("<INFO> - Pattern origin (%f,%f)\n", origin[0], origin[1]);
  }
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, ditto.detail_id, 21002);
  char text[260] = {};
  // The attribute's text is the pattern name; without it there is nothing to retrieve and the
  // ditto fails.
  if (!item || copy_first_text(item, text, sizeof text) != 0) {
    log_error("Error getting EXT_REF_PART attr details");
    return -1;
  }
  const std::string name = text;
  if (nx_write.debug) log_debug("EXT_PART_REF name = %s\n", name.c_str());
  double base[3] = {origin[0], origin[1], origin[2]};
  // Must come before the mapping, because the mapped entries are offsets from base. With the
  // origin reset to 0, an entry with offset (3,4) lands at (3,4) rather than next to the ditto.
  if (const char* reset = os_getenv("VXL_QZD_IGNORE_PATT_TRANSFORM"))
    read_pattern_transform_file(reset, name.c_str(), orientation, base);
  std::vector<Pattern_map_entry> map;
  const char* map_file = os_getenv("VX_PATTERN_MAP_FILE");
  // No mapping file, or none that knows the name, means one entry under the pattern's own name, so
  // the loop below has at least one entry.
  if (!map_file || read_pattern_map_file(map_file, base[0], base[1], name.c_str(), map) != 0)
    map = {Pattern_map_entry{name, base[0], base[1], ""}};
  bool found_one = false;
  tag_t group = NULL_TAG;
  for (std::size_t k = 0; k < map.size(); ++k) {
    Pattern_map_entry& e = map[k];
    const int where = pattern_part_path(e.name, e.path);
    if (where < 0) return -1;
    // The early way out applies until a first pattern was placed. A later entry that is not found
    // still goes to uc5823 with the last path tried, and it is that call's status which then
    // decides.
    if (where != 0 && !found_one) {
      log_pattern_not_found(e.path);
      return -1;
    }
    double transform[13];
    // The nine orientation values fill elements 0 to 8; position and scale follow in 9 to 12.
    std::memcpy(transform, orientation, sizeof orientation);
    transform[9] = e.x;
    transform[10] = e.y;
    // The pattern is placed in the plane of the drawing, so a z in the ditto's translation is
    // dropped.
    transform[11] = 0;
    transform[12] = scale;
    const std::string message_name = os_getenv("VXL_PATT_NONAME") ? "" : e.name;
    if (nx_write.debug) {
      log_debug("<PATTERN_INFO> - Pattern_name = '%s'\n", message_name.c_str());
      log_debug("<PATTERN_INFO> - pattern fullname = '%s'\n", e.path.c_str());
      log_debug("<PATTERN_INFO> - pattern auto_scale = %d\n", auto_scale);
    }
    tag_t pattern = NULL_TAG;
    if (retrieve_pattern(e.path, message_name, auto_scale, transform, pattern, false) != 0) return -1;
    found_one = true;
    if (origin_markers_off) {
      log_debug("<PATTERN_INFO> - Setting pattern origin markers invisible\n");
      report_uf_error("UF_PATT_set_params for pattern", UF_PATT_set_params(pattern, 0, 0, 0));
    }
    tag = pattern;
    // Grouping is for several patterns that stand for one reference; a single pattern stays
    // ungrouped. The first one finds the group named by VX_PATTERN_GROUP_NAME or creates a group,
    // and those after it join through the tag held in group. If the creation leaves that tag null,
    // the next pattern tries again.
    if (!no_groups && nx_write.qzd && map.size() > 1) {
      if (group != NULL_TAG) {
        report_uf_error("UF_GROUP_add_member_to_group", UF_GROUP_add_member_to_group(pattern, group));
      } else if (const char* g = os_getenv("VX_PATTERN_GROUP_NAME");
                 g && (group = find_ug_object_by_name(UF_PART_ask_display_part(), g, UF_group_type, NULL_TAG)) != NULL_TAG) {
        report_uf_error("UF_GROUP_add_member_to_group", UF_GROUP_add_member_to_group(pattern, group));
        log_debug("<PATTERN_INFO> - pattern tag '%d' added to pattern group\n", static_cast<int>(pattern));
      } else {
        // The new group takes this pattern as its first member, so it needs no separate add. It
        // stays unnamed when the variable is not set.
        report_uf_error("UF_GROUP_create_group", UF_GROUP_create_group(&pattern, 1, &group));
        log_debug("<PATTERN_INFO> - pattern tag '%d' added to new pattern group\n", static_cast<int>(pattern));
        if (g && group != NULL_TAG) {
          report_uf_error("UF_OBJ_set_name", UF_OBJ_set_name(group, g));
          log_debug("<PATTERN_INFO> - pattern group named '%s'\n", g);
        }
      }
    }
    put_on_pattern_layer(pattern, layer);
    // Comes after the grouping so that the text links can join the same group, which is null when
    // nothing was grouped. The key is searched in the whole path, folder included.
    if (text_link_key && e.path.find(text_link_key) != std::string::npos)
      create_pattern_text_links(map, k, layer, group);
  }
  if (nx_write.debug && group != NULL_TAG) {
    tag_t* members = nullptr;
    int n = 0;
    if (report_uf_error("UF_GROUP_ask_group_data", UF_GROUP_ask_group_data(group, &members, &n)) == 0) {
      log_debug("<PATTERN_INFO> - No in group = %d\n", n);
      for (int i = 0; i < n; ++i) log_debug("<PATTERN_INFO> - Group member %d = '%d'\n", i, static_cast<int>(members[i]));
    }
    if (members) UF_free(members);
  }
  return 0;
}

int create_pattern_text_links(const std::vector<Pattern_map_entry>& map, std::size_t entry, int layer, tag_t group) {
  const Pattern_map_entry& e = map[entry];
  tag_t part = NULL_TAG;
  UF_PART_load_status_t load{};
  const int opened =
      report_uf_error("UF_PART_open_quiet on pattern part", UF_PART_open_quiet(pattern_file(e.path).c_str(), &part, &load));
  // Freed before the status is tested, so a failed open does not leak the load status.
  UF_PART_free_load_status(&load);
  if (opened != 0) return opened;
  const std::size_t slash = e.path.rfind('/');
  // The folder keeps its closing slash because the triangle's name is appended directly. A path
  // without a slash gives an empty folder.
  const std::string directory = slash == std::string::npos ? "" : e.path.substr(0, slash + 1);
  if (nx_write.debug) log_info("<INFO> - Pattern path = '%s'\n", directory.c_str());
  tag_t note = NULL_TAG;
  // The cycle starts from a null tag and hands back a null tag after the last object; note carries
  // the position, so it must not be changed inside the loop.
  while (UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &note) == 0 && note != NULL_TAG) {
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(note, &type, &subtype) != 0 || subtype != UF_draft_note_subtype) continue;
    int n = 0;
    UF_DRF_draft_aid_text_info_t* info = nullptr;
    // Only the first line of the note's first text block is searched for a link; notes without
    // text are passed over.
    if (report_uf_error("UF_DRF_ask_draft_aid_text_info", UF_DRF_ask_draft_aid_text_info(note, &n, &info)) == 0 &&
        n > 0 && info[0].num_lines > 0 && info[0].text[0]) {
      const std::string first = info[0].text[0];
      if (nx_write.debug) log_info("<INFO> - Text Note string = '%s'\n", first.c_str());
      std::string link;
      double position[3] = {};
      if (text_link_of(first, link) && report_uf_error("UF_DRF_ask_origin", UF_DRF_ask_origin(note, position)) == 0) {
        // The note's origin is in the pattern part's coordinates and the entry's position moves it
        // onto the drawing: a note at (5,3) in a pattern at (100,50) gives (105,53).
        position[0] += e.x;
        position[1] += e.y;
        create_triangle_pattern(directory, position, layer, group, link);
      }
    }
    // Freed for every note that returned text data, whether or not it held a link.
    if (info) UF_DRF_free_text(n, &info);
  }
  // The part was opened just for its notes, so it is closed again here. Triangles that failed are
  // reported on their own and do not change this status.
  return report_uf_error("UF_PART_close on pattern part", UF_PART_close(part, 0, 1));
}

int create_triangle_pattern(const std::string& directory, const double position[3], int layer, tag_t group,
                            const std::string& link) {
  // Starts as the identity with scale 1, so the triangle is still placed, unrotated, when the WCS
  // or its matrix cannot be asked. The matrix query below overwrites the first nine values and
  // leaves position and scale alone.
  double transform[13] = {1, 0, 0, 0, 1, 0, 0, 0, 1, position[0], position[1], position[2], 1};
  tag_t wcs = NULL_TAG, matrix = NULL_TAG;
  if (report_uf_error("UF_CSYS_ask_wcs", UF_CSYS_ask_wcs(&wcs)) == 0 &&
      report_uf_error("UF_CSYS_ask_matrix_of_object", UF_CSYS_ask_matrix_of_object(wcs, &matrix)) == 0)
    report_uf_error("UF_CSYS_ask_matrix_values", UF_CSYS_ask_matrix_values(matrix, transform));
  std::string path = directory;
  path += "dreieck";
  if (nx_write.debug) log_info("<INFO> - Triangle Pattern = '%s'\n", path.c_str());
  tag_t pattern = NULL_TAG;
  // Without a pattern tag there is nothing to put on a layer, name or group. Failures after this
  // point are reported but the function still returns 0.
  if (const int status =
          report_uf_error("uc5823 retrieving triangle pattern", uc5823(path.c_str(), nullptr, 1, transform, &pattern)))
    return status;
  if (layer >= 1 && layer <= 256) {
    // The layer's status is brought to 2 before the pattern moves there, and is not written when
    // it is 2 already.
    int status = 0;
    if (report_uf_error("UF_LAYER_ask_status", UF_LAYER_ask_status(layer, &status)) == 0 && status != 2)
      report_uf_error("UF_LAYER_set_status", UF_LAYER_set_status(layer, 2));
    report_uf_error("UF_OBJ_set_layer", UF_OBJ_set_layer(pattern, layer));
  }
  report_uf_error("UF_OBJ_set_name", UF_OBJ_set_name(pattern, "MANU_TEXT"));
  // The attribute structure takes a writable char pointer, so the constant link is copied; the
  // copy has to live until the assign call has returned.
  std::string value = link;
  UF_ATTR_value_t attribute{};
  attribute.type = UF_ATTR_string;
  attribute.value.string = value.data();
  report_uf_error("UF_ATTR_assign", UF_ATTR_assign(pattern, "TEXTLINK", attribute));
  if (group != NULL_TAG) report_uf_error("UF_GROUP_add_member_to_group", UF_GROUP_add_member_to_group(pattern, group));
  return 0;
}

// The drawing is made current because retrieval has no drawing argument, and it stays current
// afterwards. The layer applies here without regard to QZD mode, and no groups or text links are
// made.
int retrieve_migrated_patterns(const char* map_file, tag_t drawing) {
  const int layer = pattern_layer();
  tag_t current = NULL_TAG;
  report_uf_error("calling UF_DRAW_ask_current_drawing", UF_DRAW_ask_current_drawing(&current));
  if (current != drawing) report_uf_error("calling UF_DRAW_open_drawing", UF_DRAW_open_drawing(drawing));
  if (nx_write.debug) log_display_state("UF_DRAW_ask_display_state", "UF_OBJ_ask_name");
  const int auto_scale = pattern_auto_scale();
  const char* key = surface_solid_count > 0 ? "migrated_3d" : "migrated";
  std::vector<Pattern_map_entry> map;
  // With a start of (0,0) the offsets in the mapping file are positions on the drawing itself.
  // Without a usable line the key serves as the pattern name, so "migrated.prt" is looked for and
  // placed at the origin.
  if (read_pattern_map_file(map_file, 0, 0, key, map) != 0) map = {Pattern_map_entry{key, 0, 0, ""}};
  bool found_one = false;
  for (Pattern_map_entry& e : map) {
    const int where = pattern_part_path(e.name, e.path);
    if (where < 0) return -1;
    // As for the dittos, a missing file ends the run quietly only before the first pattern was
    // placed.
    if (where != 0 && !found_one) {
      log_pattern_not_found(e.path);
      return -1;
    }
    const double transform[13] = {1, 0, 0, 0, 1, 0, 0, 0, 1, e.x, e.y, 0, 1};
    const std::string message_name = os_getenv("VXL_PATT_NONAME") ? "" : e.name;
    tag_t pattern = NULL_TAG;
    if (retrieve_pattern(e.path, message_name, auto_scale, transform, pattern, true) != 0) return -1;
    found_one = true;
    put_on_pattern_layer(pattern, layer);
  }
  return 0;
}
