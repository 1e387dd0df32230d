/*
 * Turns the dittos of a GCO block into the numbered text nodes of a `_ps` file. A first stage
 * fills a table with one class per detail and mirroring; a second walks the top-level dittos depth
 * first, looks each class up in that table and appends its node to one string. The table must
 * therefore be built before any node is written, and its entries carry the instance numbers from
 * node to node. The string reaches the disk only after the whole walk has succeeded. The detail
 * chain, the log indentation and the cached replacement character are file-wide state, so two
 * walks cannot run at once.
 */
#include "catia4/write/session/ps_structure.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "math/rotation_angles.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "runtime/core/file_status.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"

namespace {

bool g_replacement_read = false;
char g_replacement = '+';
int g_indentation = 0;

// The environment is asked once and the answer kept until reset_ps_replacement_character clears
// the flag. An empty variable keeps '+', and of a longer value only the first byte counts.
char replacement_character() {
  if (g_replacement_read) return g_replacement;
  g_replacement_read = true;
  g_replacement = '+';
  if (const char* v = os_getenv("CADDS_REP_CHAR")) {
    if (*v) g_replacement = *v;
    if (std::FILE* f = progress_stream()) {
      if (std::strlen(v) > 1) std::fputs("Warning - replacement character provided too long\n", f);
      // isprint is undefined for negative values, so a byte above 127 is cast to unsigned char
      // first; an unprintable one is shown as '?' but still used.
      std::fprintf(f, "          Truncated to %c %c %c\n", '"',
                   std::isprint(static_cast<unsigned char>(g_replacement)) ? g_replacement : '?', '"');
    }
  }
  return g_replacement;
}

std::string trim_trailing(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string last_component(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Serves as the filter of the walks: an id out of range, a slot with a negative he_id, a missing
// header or entity, or another entity type all give null, so callers can pass member ids
// unchecked.
const DITTO* live_ditto(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[id];
  if (s.he_id < 0 || s.header == nullptr || s.entity == nullptr || s.header->entity_type != GCO_DITTO)
    return nullptr;
  return static_cast<const DITTO*>(s.entity);
}

// Unlike live_ditto this does not look at he_id, so a detail whose slot has a negative he_id is
// still found.
const DETAIL* detail_of(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[id];
  if (s.header == nullptr || s.entity == nullptr || s.header->entity_type != GCO_DETAIL) return nullptr;
  return static_cast<const DETAIL*>(s.entity);
}

// A determinant of exactly 0 counts as not mirrored.
int mirror_flag(const DITTO& d) {
  double det = 0;
  transform_determinant(d.transform, &det);
  return det < 0 ? 1 : 0;
}

// The key is the pair of detail id and mirroring. The pointer leads into the vector, so it holds
// only until the table next grows; the node walk adds no entries and may keep it.
Ps_detail_entry* find_entry(Ps_detail_table& table, int detail_id, int mirrored) {
  for (Ps_detail_entry& e : table)
    if (e.detail_id == detail_id && e.mirrored == mirrored) return &e;
  return nullptr;
}

// The format must take exactly one int. The longest heads in use, such as " COMPONENT-ORDER 1"
// behind a ten-digit node, need 28 characters, so a longer keyword calls for a larger buffer.
void add_line(std::string& out, const char* format, int node, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, format, node);
  out += head;
  out += text;
  out += '\n';
}

// The details being placed above the node written, so that a detail that
// places itself ends the walk.
std::vector<int> g_chain;

// A node is placed within its parent's sub-part model, which is the
// parent's detail at `parent_scale`, the parent's cumulative scale with
// the sign of its mirroring (1 for the root): the node's translation is
// scaled by it, and the node's model is its detail at that scale times its
// own, mirrored when the product is negative.
int ditto_node(GCO_block_struct& block, int ditto_id, Ps_detail_table& table, const std::string& parent,
               double parent_scale, int& node_counter, std::string& out) {
  // A member that is no live ditto counts as success and takes no node number.
  const DITTO* d = live_ditto(block, ditto_id);
  if (d == nullptr) return 0;
  g_indentation += 3;
  // The destructor takes the indentation back on every return below, the failures included.
  struct Outdent {
    ~Outdent() { g_indentation -= 3; }
  } outdent;
  // The sign of the scale carries the mirroring down the tree. Under a parent scale of 2, a
  // mirroring ditto of scale 0.5 has own -0.5 and cumulative -1, so it uses the mirrored class; a
  // mirroring ditto of scale 1 inside it comes back to +1 and uses the plain class.
  const double own = mirror_flag(*d) ? -d->scale : d->scale;
  const double cumulative = parent_scale * own;
  const int mirrored = cumulative < 0 ? 1 : 0;
  Ps_detail_entry* e = find_entry(table, d->detail_id, mirrored);
  if (e == nullptr) {
    log_error("Error in scan for detail %d\n", d->detail_id);
    return -1;
  }
  // Only the details above this node are compared, so one detail may be placed many times side by
  // side. The test ignores mirroring: a detail inside its own mirrored self is refused too.
  for (int placed : g_chain)
    if (placed == d->detail_id) {
      log_error("Error - detail id %d placed within itself by ditto id %d - not added\n", d->detail_id, ditto_id);
      return -1;
    }
  // A mirroring placement places the sub-part model, which is the detail
  // turned inside out through the origin, by the rotation that undoes it.
  double rows[9];
  // Negating all nine entries of a 3x3 matrix flips the sign of its determinant, so the angles are
  // always asked of a matrix that does not mirror. For example the diagonal (-1, 1, 1) becomes (1,
  // -1, -1), a half turn about X.
  for (int i = 0; i < 9; ++i) rows[i] = mirror_flag(*d) ? -d->transform[i] : d->transform[i];
  double orientation[6] = {};
  double angles[3] = {};
  if (matrix_to_rotation_angles(rows, angles) != 0) {
    log_error("Error in angles calculation for detail %d\n", d->detail_id);
    return 1;
  }
  // The translation sits in entries 9 to 11 of the transform. With units 25.4, a parent scale of 2
  // and a translation of 10, the file gets 10 * 2 * 2.54 = 50.8.
  const double to_cm = run_settings.units / 10;
  for (int i = 0; i < 3; ++i) {
    orientation[i] = d->transform[9 + i] * parent_scale * to_cm;
    if (orientation[i] == 0) orientation[i] = 0;  // no "-0" in the file
    orientation[3 + i] = angles[i] == 0 ? 0.0 : angles[i];  // no "-0" in the file
  }
  const DETAIL* detail = detail_of(block, d->detail_id);
  // Counted on the first node of the class only and then kept in the entry for the later ones.
  // Dittos and DESIGN entities are left out, so a detail that only groups other details gets 0,
  // which write_ps_node turns into a node without an item. The -1 of a named item must survive,
  // hence the second test.
  if (e->output_count == 1 && e->member_count != -1) {
    // Within this block the name hides the signed scale declared above.
    int own = 0;
    for (int k = 0; detail && detail->member_ids && k < detail->num_ents; ++k) {
      const int m = detail->member_ids[k];
      if (m < 0 || m >= block.num_ents || block.gco_data[m].header == nullptr) continue;
      const int type = block.gco_data[m].header->entity_type;
      if (type != GCO_DITTO && type != GCO_DESIGN) ++own;
    }
    e->member_count = own;
  }
  const int instance = e->instance_number;
  write_ps_node(e->component_name, e->item_name, instance, parent, orientation, e->member_count, node_counter, out);
  if (std::FILE* f = progress_stream())
    for (int i = 0; i < g_indentation; ++i) std::fputc(' ', f);
  log_info("GCO ditto id %d output as node %s_%d\n", ditto_id, e->component_name.c_str(), instance);
  char name[512];
  std::snprintf(name, sizeof name, "%s_%d", e->component_name.c_str(), instance);
  const std::string self = name;
  int result = 0;
  g_chain.push_back(d->detail_id);
  // The children hang under this instance's name and receive the signed cumulative scale, not the
  // ditto's own. The first failure ends the loop and travels up to write_ps_files.
  for (int k = 0; detail && detail->member_ids && k < detail->num_ents && result == 0; ++k)
    if (live_ditto(block, detail->member_ids[k]))
      result = ditto_node(block, detail->member_ids[k], table, self, cumulative, node_counter, out);
  g_chain.pop_back();
  // The numbers rise only after the nested nodes are out. No nested node can take the same
  // instance number meanwhile, because the chain keeps this detail from appearing below itself.
  ++e->output_count;
  ++e->instance_number;
  return result;
}

}  // namespace

void reset_ps_replacement_character() { g_replacement_read = false; }

// Blanks are trimmed first, then the case is changed, then characters are replaced. The work is
// done on a copy, so `out` may be the same string as `text`; blanks alone give an empty name.
void normalise_ps_name(const std::string& text, std::string& out, int mode) {
  const char r = replacement_character();
  std::string t = text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  std::size_t lead = 0;
  while (lead < t.size() && t[lead] == ' ') ++lead;
  t.erase(0, lead);
  for (char& c : t) {
    if (mode == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (mode == 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Mode 1 turns "/arm/left_1.a" into "=ARM.LEFT&1@A", and mode 0 turns that into "/arm.left_1.a":
  // the leading slash comes back, an inner one does not. strchr also finds the terminating NUL of
  // this list, which is why a NUL in the text is tested for separately.
  const char* kept = mode == 1 ? "#$%&+-@" : "%_.-+#$@";
  for (std::size_t i = 0; i < t.size(); ++i) {
    char& c = t[i];
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if (mode == 1) {
      if (c == '/') c = i == 0 ? '=' : '.';
      else if (c == '=' && i == 0) c = r;
      else if (c == '_') c = '&';
      else if (c == '.') c = '@';
      else if (c == '\0' || !std::strchr(kept, c)) c = r;
    } else {
      if (c == '/') c = r;
      else if (c == '=' && i == 0) c = '/';
      else if (c == '&') c = '_';
      else if (c == '@') c = '.';
      else if (c == '\0' || !std::strchr(kept, c)) c = r;
    }
  }
  out = t;
}

namespace {

// The class of a detail, mirrored placements apart, made when the table
// has none: 0, or -1 (reported).
int add_ps_entry(GCO_block_struct& block, Ps_detail_table& table, const Subpart_list& list, int detail_id,
                 int mirrored) {
  if (find_entry(table, detail_id, mirrored)) return 0;
  if (detail_of(block, detail_id) == nullptr) {
    log_error("Error in accessing tag for detail id %d\n", detail_id);
    return -1;
  }
  HEntity_definition* slots = block.gco_data;
  std::vector<char> buffer(4096, '\0');
  Ps_detail_entry e;
  e.detail_id = detail_id;
  e.mirrored = mirrored;
  // The buffer is zero-filled, so the text ends inside it when fewer bytes are copied. A failed
  // copy leaves the tag empty and the id takes its place: detail 42 becomes "42".
  if (copy_tag_attribute_text(slots, detail_id, buffer.data(), buffer.size()) == 0)
    e.tag_name = trim_trailing(buffer.data());
  // An unnamed detail is named by its gco id, as its sub-part model is.
  if (e.tag_name.empty()) e.tag_name = std::to_string(detail_id);
  std::fill(buffer.begin(), buffer.end(), '\0');
  std::string item;
  // The item name has three sources. Without the attribute it is the tag in lower case; a text
  // starting with '#' asks for the tag in upper case; any other text is taken as a path, of which
  // the last component without its extension is used, so "/parts/bolt.v2.model" gives "bolt.v2".
  if (get_attribute_21001_text(slots, detail_id, buffer.data(), buffer.size()) != 0) {
    normalise_ps_name(e.tag_name, item, 0);
  } else if (buffer[0] == '#') {
    normalise_ps_name(e.tag_name, item, 1);
  } else {
    item = last_component(buffer.data());
    const std::size_t dot = item.find_last_of('.');
    if (dot != std::string::npos) item.erase(dot);
    e.member_count = -1;
  }
  item = trim_trailing(item);
  e.item_name = mirrored ? std::string("psm-") : std::string();
  e.item_name += item;
  std::string component;
  normalise_ps_name(e.tag_name, component, 0);
  std::string named = mirrored ? std::string("psmirror-") : std::string();
  named += component;
  // Mode 0 lowers letters before it substitutes, so the one capital that can be left here is the
  // replacement character itself: with 'X' in the environment the component gets 'x'.
  e.component_name = lower(named);
  // The sub-part model of the detail, mirrored placements apart.
  for (const subpart_entry& s : list)
    if (s.detail_name == e.tag_name && (s.scale < 0) == (mirrored == 1)) {
      e.file_name = s.file_name;
      break;
    }
  // A missing model only draws a warning; the class is added regardless, since the nodes do not
  // use its file name.
  if (!run_settings.struct_read && !e.file_name.empty() && !os_file_exists((e.file_name + ".model").c_str()))
    log_warning("Warning - Cannot find %s\n", e.file_name.c_str());
  table.push_back(e);
  return 0;
}

// The classes of the nested dittos of a placed detail, each mirrored when
// its placement within the assembly is (the parent's cumulative scale with
// its sign in `parent_scale`).
int add_nested_ps_entries(GCO_block_struct& block, Ps_detail_table& table, const Subpart_list& list,
                          int detail_id, double parent_scale, std::vector<int>& chain) {
  const DETAIL* detail = detail_of(block, detail_id);
  if (detail == nullptr || detail->member_ids == nullptr) return 0;
  // A detail met again below itself ends this branch quietly; ditto_node is the one that reports
  // the cycle.
  for (int placed : chain)
    if (placed == detail_id) return 0;
  chain.push_back(detail_id);
  int result = 0;
  for (int k = 0; k < detail->num_ents && result == 0; ++k) {
    const DITTO* d = live_ditto(block, detail->member_ids[k]);
    if (d == nullptr) continue;
    const double cumulative = parent_scale * (mirror_flag(*d) ? -d->scale : d->scale);
    result = add_ps_entry(block, table, list, d->detail_id, cumulative < 0 ? 1 : 0);
    if (result == 0) result = add_nested_ps_entries(block, table, list, d->detail_id, cumulative, chain);
  }
  chain.pop_back();
  return result;
}

}  // namespace

int build_ps_detail_table(GCO_block_struct& block, Ps_detail_table& table, const Subpart_list& list) {
  table.clear();
  // The first pass takes the dittos of every level with their own mirroring alone. If A is placed
  // mirrored and holds a plain ditto of B, it yields A mirrored and B plain; the second pass,
  // which starts from the top-level dittos, adds the mirrored B that the node walk will look up.
  for (int i = 0; i < block.num_ents; ++i) {
    const DITTO* d = live_ditto(block, i);
    if (d == nullptr) continue;
    if (add_ps_entry(block, table, list, d->detail_id, mirror_flag(*d)) != 0) return -1;
  }
  // The nested dittos under a mirroring placement place their details
  // mirrored.
  for (int i = 0; i < block.num_ents; ++i) {
    const DITTO* d = live_ditto(block, i);
    if (d == nullptr || block.gco_data[i].header->usage != 'n') continue;
    std::vector<int> chain;
    const double scale = mirror_flag(*d) ? -d->scale : d->scale;
    if (add_nested_ps_entries(block, table, list, d->detail_id, scale, chain) != 0) return -1;
  }
  return 0;
}

void write_ps_node(const std::string& component, const std::string& item, int instance, const std::string& parent,
                   const double orientation[6], int member_count, int& node_counter, std::string& out) {
  const int n = node_counter++;
  const bool root = parent == "NULL";
  std::string instance_name = component;
  instance_name += '_';
  instance_name += std::to_string(instance);
  add_line(out, "%d COMPONENT-NAME ", n, instance_name);
  add_line(out, "%d CLASS-NAME ", n, component);
  add_line(out, "%d INSTANCE ", n, std::to_string(instance));
  add_line(out, "%d PARENT-NAME ", n, parent);
  // The member count selects the type: any non-zero value, -1 included, is a part with an item
  // name, and 0 is a pure component without one. The root is recognised by the parent "NULL" and
  // comes first, whatever its count.
  if (root || member_count != 0) add_line(out, "%d ITEM-NAME ", n, item);
  if (root) add_line(out, "%d TYPE T PS Y", n, "");
  else if (member_count != 0) add_line(out, "%d TYPE P CATMODEL N", n, "");
  else add_line(out, "%d TYPE C NONE N", n, "");
  add_line(out, "%d COMPONENT-ORDER 1", n, "");
  char line[256];
  std::snprintf(line, sizeof line, "%d ORIENTATION %.8f %.8f %.8f %.10f %.10f %.10f", n, orientation[0],
                orientation[1], orientation[2], orientation[3], orientation[4], orientation[5]);
  out += line;
  out += '\n';
}

int write_ps_ditto_node(GCO_block_struct& block, int ditto_id, Ps_detail_table& table, const std::string& parent,
                        int& node_counter, std::string& out) {
  // Starts a walk at scale 1 with nothing above it, so the ditto must be one that stands directly
  // under the root.
  g_chain.clear();
  return ditto_node(block, ditto_id, table, parent, 1, node_counter, out);
}

int write_ps_files(const char* output, GCO_block_struct& block, Ps_detail_table& table, int geometry_count) {
  const std::string folder = output ? output : "";
  const std::string path = folder + "/_ps";
  struct stat st {};
  // Creates the last level of the folder only; its parent directories must exist already.
  if (::stat(folder.c_str(), &st) != 0) ::mkdir(folder.c_str(), 0777);
  Os_output_file file{nullptr, 0};
  if (open_run_output(path.c_str(), &file) != OS_OK) {
    log_error(own_text, "Error - failure to open _ps file for write access\n");
    log_error("File name %s\n", path.c_str());
    return -1;
  }
  std::string root;
  std::string root_upper;
  // For the folder "out/Gear_Box" the component is "gear_box" and the item "GEAR&BOX".
  normalise_ps_name(last_component(folder), root, 0);
  normalise_ps_name(last_component(folder), root_upper, 1);
  std::string out;
  int node_counter = 1;
  const double zero[6] = {};
  write_ps_node(root, root_upper, 1, "NULL", zero, 0, node_counter, out);
  log_info("Root node output as %s_1\n", root.c_str());
  const std::string root_parent = root + "_1";
  if (geometry_count > 0) {
    std::string geometry = "geom-";
    geometry += root;
    // The count of 1 makes this node a part, and its item name is cut to 20 characters, "geom-"
    // included. The component must agree with the file name built in ps_geometry_model_path.
    write_ps_node(geometry, geometry.substr(0, 20), 1, root_parent, zero, 1, node_counter, out);
    log_info("Root Node Geometry Present... Added Node %s_1 to contain it\n", geometry.c_str());
  }
  int result = 0;
  for (int i = 0; i < block.num_ents && result == 0; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    // Dittos that belong to a detail are passed over here, since ditto_node reaches them through
    // their parent.
    if (s.header == nullptr || s.header->usage != 'n' || live_ditto(block, i) == nullptr) continue;
    result = write_ps_ditto_node(block, i, table, root_parent, node_counter, out);
  }
  if (result != 0) {
    os_output_discard(&file);
    return result;
  }
  if (std::fwrite(out.data(), 1, out.size(), file.file) != out.size() || os_output_commit(&file) != OS_OK) {
    os_output_discard(&file);
    log_error(own_text, "Error - failure to close _ps file\n");
    log_error("File name %s\n", path.c_str());
    return -1;
  }
  return 0;
}

std::string ps_folder_name(const std::string& output) {
  const std::string extension = ".model";
  // Requiring a longer name than the extension keeps the index of the character before it in
  // range. "out/gear.model" gives "out/gear", while ".model" and "out/.model" stay whole because
  // nothing would be left to name the folder.
  if (output.size() > extension.size() && output.compare(output.size() - extension.size(), extension.size(), extension) == 0 &&
      output[output.size() - extension.size() - 1] != '/')
    return output.substr(0, output.size() - extension.size());
  return output;
}

int ps_top_level_geometry_count(const GCO_block_struct& block) {
  int geometry = 0;
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (s.header == nullptr) continue;
    const int type = s.header->entity_type;
    if (type != GCO_DESIGN && type != GCO_DITTO && type != GCO_DETAIL && s.header->usage == 'n') ++geometry;
  }
  return geometry;
}

std::string ps_geometry_model_path(const std::string& folder) {
  std::string root;
  normalise_ps_name(last_component(folder), root, 0);
  return folder + "/geom-" + root + ".model";
}

int write_ps_structure(const char* output, GCO_block_struct& block, const Subpart_list& list) {
  const int geometry = ps_top_level_geometry_count(block);
  Ps_detail_table table;
  // A table that cannot be built skips the file, but the status line is printed either way.
  int result = build_ps_detail_table(block, table, list);
  if (result == 0) result = write_ps_files(output, block, table, geometry);
  const std::string name = output ? output : "";
  print_file_status("CATIA _ps", "", name.c_str(), 1, result == 0 ? 1 : 3);
  return result;
}
