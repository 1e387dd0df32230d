/*
 * Exports the drawings of the displayed master part into drawing parts, either one part per
 * drawing or one shared part. process_master_model drives it: it records the master's layers,
 * colours and groups in an Inherited, then for each drawing gathers the tags, has
 * make_drawing_part create the target, exports, and has finish_drawing_part tidy, save and close
 * it. A shared part is created once and finished after the last drawing. The display part is state
 * common to all steps: the helpers switch it to the drawing part, and it must be the master again
 * before an export. Drawings are deleted from the master only after the loop has ended without
 * failing.
 */
#include "nx/writer/structure/master_model.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "nx/writer/drafting/views/view_visibility_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/part_files.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "nx/writer/structure/drawing_part_attrs.h"
#include "nx/writer/structure/drawing_part_inherit.h"
#include "nx/writer/structure/finish_part.h"
#include "nx/writer/structure/patterns_ug.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_clock.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, so a char above 127 must pass through
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The tags are gathered before any is handed out, so a caller may delete objects while walking the
// result without upsetting the cycle. A failing call ends the list with what was found so far.
std::vector<tag_t> objects_of_type(tag_t part, int type) {
  std::vector<tag_t> out;
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, type, &object) == 0 && object != NULL_TAG) out.push_back(object);
  return out;
}

// What the drawing parts of the pass take over from the master.
struct Inherited {
  int layers[256] = {};
  bool layer_vis = false;  // VX_LAY_VIS_FILE set
  int vis_map[256] = {};
  // True only when a colour table was read and is not empty.
  bool colours = false;
  std::vector<Nx_colour_entry> colour_table;
  // Stays false only when the groups were dissolved in the master for a shared drawing part.
  bool regroup = false;
  std::vector<Nx_group_record> groups;
  Nx_part_attr_list attrs;  // one part per drawing: the drawing part's title-block attributes
};

// The drawing part's drawings after the export: the master's layers and
// colours restored, views given their display, the main sheet chosen (one
// part per drawing) and renamed "SHT1", the others deleted; layers hidden,
// attributes written and the master's groups rebuilt.
int finish_drawing_part(tag_t drawing_part, tag_t master, bool all_in_one, const std::string& master_drawing,
                        tag_t master_tag, bool seed_sheet, Inherited& in) {
  // The part must be displayed first, because later calls such as UF_PART_save name no part. If
  // that fails, nothing is changed, saved or closed.
  int status = report_uf_error("Setting dwg file to display part", UF_PART_set_display_part(drawing_part));
  if (status != 0) return status;
  restore_layer_status(in.layers);
  if (in.colours) set_colour_table(in.colour_table);
  if (nx_write.debug) {
    log_debug("<INFO> - Tag of display part is %d\n", static_cast<int>(drawing_part));
    log_debug("<INFO> - draw_name_orig = '%s' (Tag %d)\n", master_drawing.c_str(), static_cast<int>(master_tag));
  }
  tag_t main_sheet = NULL_TAG;
  for (tag_t d : objects_of_type(drawing_part, UF_drawing_type)) {
    const std::string name = ask_ug_name(d);
    int n = 0;
    tag_t* views = nullptr;
    if (report_uf_error("UF_DRAW_ask_views", UF_DRAW_ask_views(d, &n, &views)) == 0) {
      if (nx_write.debug) log_info("<INFO> - Alternate - exp dwg '%s' has %d views\n", name.c_str(), n);
      for (int i = 0; i < n; ++i) {
        const std::string view = ask_ug_name(views[i]);
        log_debug("INFO : exp_view_name = '%s'\n", view.c_str());
        set_view_display_parms(views[i], view.c_str(), 0);
      }
    }
    if (views) UF_free(views);
    // A shared part keeps all its sheets, so the choice and deletion below are skipped.
    if (all_in_one) {
      if (in.layer_vis) apply_layer_vis_to_drawings(in.vis_map);
      continue;
    }
    // For a master drawing "A", the sheet "A" is chosen, "B" is deleted, and "SHT1" or "SHT10" is
    // left alone because of its first four letters. For a master drawing "SHT1" in a part that
    // already had a sheet of that name, plain "SHT1" is the older sheet and is passed over, and a
    // name beginning with "SHT1_" is chosen instead. If several sheets qualify, the last one wins.
    if (name == master_drawing && !(name == "SHT1" && seed_sheet)) {
      main_sheet = d;
    } else if (name.compare(0, 5, "SHT1_") == 0) {
      main_sheet = d;
    } else if (name != master_drawing && name.compare(0, 4, "SHT1") != 0) {
      if (nx_write.debug) log_info("<INFO> - deleting dwg '%s', tag %d\n", name.c_str(), static_cast<int>(d));
      report_uf_error("deleting dwg", UF_OBJ_delete_object(d));
    }
  }
  if (!all_in_one) {
    if (main_sheet != NULL_TAG) rename_drawing_sht1(main_sheet);
    if (main_sheet != NULL_TAG && nx_write.qzd)
      if (const char* migrated = os_getenv("VX_MIGRATE_PATT_MAP_FILE")) retrieve_migrated_patterns(migrated, main_sheet);
    if (in.layer_vis) apply_layer_vis_to_drawings(in.vis_map);
    if (!in.attrs.empty()) {
      set_part_attrs(drawing_part, in.attrs, false);
      // The master had them while the drawing part was made: reset there.
      set_part_attrs(master, in.attrs, true);
    }
    // The same Inherited serves the next drawing, which must start without this one's attributes.
    in.attrs.clear();
  }
  // Updating and regrouping come before the save so that the stored file contains their results.
  update_out_of_date_drawings(drawing_part);
  if (in.regroup && !in.groups.empty()) {
    log_debug("<INFO> - Re-grouping objects\n");
    regroup_objects(drawing_part, in.groups);
  }
  int state = 1;
  UF_DRAW_ask_display_state(&state);
  char label[80];
  std::snprintf(label, sizeof label, "saving part after export (state = %d)", state);
  status = report_uf_error(label, UF_PART_save());
  if (status == 0 && nx_write.debug) log_debug("<INFO> - Dwg part saved successfully after import of '%s'\n", master_drawing.c_str());
  char part_file[257] = {};
  // The file name is asked for while the part is open, since its tag is no use after the close.
  UF_PART_ask_part_name(drawing_part, part_file);
  report_uf_error("UF_PART_close of dwg part", UF_PART_close(drawing_part, 0, 1));
  // The drawing part replaces its file once saved whole.
  if (settle_part_file(part_file, status == 0) != 0 && status == 0) status = -1;
  // The master is displayed again even after a failed save. A failure to do so is reported but
  // does not alter the returned status.
  report_uf_error("Setting master part to display part", UF_PART_set_display_part(master));
  return status;
}

// A new drawing part holding the master as a component: 0 with the part
// (saved), or the failing status.
int make_drawing_part(const std::string& name, tag_t master, const std::string& master_file,
                      const std::string& master_name, int units, tag_t& drawing_part, bool& seed_sheet) {
  // Both results are reset first, so a part that cannot be created leaves a null tag and no seed
  // sheet.
  drawing_part = NULL_TAG;
  seed_sheet = false;
  if (open_top_part(name.c_str(), NX_PART_DRAWING, units, false, drawing_part) != 0) {
    char label[300];
    std::snprintf(label, sizeof label, "creation of new part (%s)", name.c_str());
    report_uf_error(label, -1);
    return -1;
  }
  // This has to be looked up before the export, while a sheet named "SHT1" can only have come with
  // the new part and not from the master.
  for (tag_t d : objects_of_type(drawing_part, UF_drawing_type))
    if (ask_ug_name(d) == "SHT1") seed_sheet = true;
  if (nx_write.debug)
    log_debug("<INFO> - New part (tag %d) '%s' created successfully\n", static_cast<int>(drawing_part), name.c_str());
  int status = report_uf_error("Setting dwg file to display part", UF_PART_set_display_part(drawing_part));
  if (status != 0) return status;
  int layer = -1;
  if (nx_write.qzd)
    if (const char* l = os_getenv("VXL_ASSY_LAYER")) layer = std::atoi(l);
  // A zero origin with unit x and y axes places the component without shift or rotation, so the
  // master's coordinates hold in the drawing part.
  const double origin[3] = {0, 0, 0};
  const double axes[6] = {1, 0, 0, 0, 1, 0};
  tag_t instance = NULL_TAG;
  UF_PART_load_status_t load{};
  status = report_uf_error("adding master part to assembly",
                           UF_ASSEM_add_part_to_assembly(drawing_part, component_file_of(drawing_part, master_file).c_str(),
                                                         nullptr, master_name.c_str(),
                                                         origin, axes, layer, &instance, &load));
  // The load status is released before the result is tested, so the failing path frees it too.
  UF_PART_free_load_status(&load);
  if (status != 0) return status;
  if (nx_write.debug) log_debug("<INFO> - Master part '%s' successfully added as component\n", master_name.c_str());
  blank_marked_objects(drawing_part);
  char label[300];
  std::snprintf(label, sizeof label, "saving part '%s'", name.c_str());
  status = report_uf_error(label, UF_PART_save());
  if (status == 0 && nx_write.debug) log_debug("<INFO> - New part '%s' saved successfully\n", name.c_str());
  (void)master;
  return status;
}

}  // namespace

// Says how many tags from the front of the export list are used, so it depends on the order in
// which process_master_model builds that list: drawing, sheet view, views, view objects, drafting
// objects, groups. With 2 views, 5 view objects, 3 drafting objects and 1 group, the switches give
// 0, 1 (the drawing alone) or 4 (drawing, sheet view and both views), tested in that order;
// without them the result is 13.
int master_export_count(bool all_in_one, int views, int view_objects, int drafting_objects, int groups) {
  if (env_set("VXL_NO_EXPORT")) return 0;
  if (env_set("VXL_NO_EXPORT_VIEWS")) return 1;
  if (env_set("VXL_NO_EXPORT_VIEW_ENTS")) return views + 2;
  int n = views + view_objects + drafting_objects + groups + 1;
  if (!all_in_one || !env_set("VXL_NO_EXPORT_DRAW_VIEW")) ++n;
  return n;
}

void master_export_option_fields(int option, int& params_mode, int& expression_mode) {
  static const int fields[6][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0}, {1, 1}};
  // Options 1 to 5 pick the row of the same number, and anything else takes row 0: option 2 gives
  // modes 2 and 1, option 7 gives 0 and 0.
  const int k = option >= 1 && option <= 5 ? option : 0;
  params_mode = fields[k][0];
  expression_mode = fields[k][1];
}

std::vector<tag_t> list_model_drafting_objects(tag_t part) {
  std::vector<tag_t> out;
  for (int type : {UF_drafting_entity_type, UF_dimension_type})
    for (tag_t object : objects_of_type(part, type)) {
      int status = 0;
      char view[UF_OBJ_NAME_LEN + 1] = {};
      // Only objects for which the call succeeds and reports view status 0 are kept. For the
      // others the view name is merely logged.
      if (uc6409(object, &status, view) != 0) continue;
      if (nx_write.debug) {
        int t = 0, st = 0;
        UF_OBJ_ask_type_and_subtype(object, &t, &st);
        log_info("<INFO> - Object %d '%s', (type %d, stype %d), view status = %d", static_cast<int>(object),
                 ask_ug_name(object).c_str(), t, st, status);
        if (status != 0) log_continue(", viewname = '%s'", view);
        log_continue("\n");
      }
      if (status == 0) out.push_back(object);
    }
  return out;
}

int list_view_dependent_objects(const char* drawing_name, tag_t drawing, const char* view_name,
                                std::vector<tag_t>& objects) {
  objects.clear();
  // Starts at 1 so that a failed query is treated like the model state, which leads to the switch
  // to state 2 below and back again at the end.
  int state = 1;
  report_uf_error("UF_DRAW_ask_display_state", UF_DRAW_ask_display_state(&state));
  log_debug("<INFO> - State = %d\n", state);
  if (state == 1) report_uf_error("UF_DRAW_set_display_state", UF_DRAW_set_display_state(2));
  tag_t current = NULL_TAG;
  report_uf_error("calling UF_DRAW_ask_current_drawing", UF_DRAW_ask_current_drawing(&current));
  // The drawing opened here stays current after the return; only the display state is put back.
  if (current != drawing) report_uf_error("calling UF_DRAW_open_drawing", UF_DRAW_open_drawing(drawing));
  (void)drawing_name;
  log_info("\n");
  log_info(" Processing View Dependent Objects in View %s\n\n", view_name);
  tag_t view = NULL_TAG;
  int status = report_uf_error("calling UF_VIEW_ask_tag_of_view_name", UF_VIEW_ask_tag_of_view_name(view_name, &view));
  tag_t object = NULL_TAG;
  // A failed view lookup skips the cycle altogether. If the cycle itself fails, the objects found
  // up to then stay in the vector, so the caller must go by the status.
  while (status == 0 && (status = UF_VIEW_cycle_objects(view, UF_VIEW_DEPENDENT_OBJECTS, &object)) == 0 &&
         object != NULL_TAG)
    objects.push_back(object);
  if (status != 0) {
    log_error("Error trying to obtain object for view %s, tag %d\n", view_name, static_cast<int>(view));
    report_uf_error("calling UF_VIEW_cycle_objects", status);
  } else {
    log_info("No of View Dependent objects in view %s = %d\n", view_name, static_cast<int>(objects.size()));
  }
  if (state == 1) {
    // The state is restored after a failed cycle as well, and trouble in restoring it does not
    // change the result.
    const int s = UF_DRAW_set_display_state(1);
    if (s != 0) {
      log_error("Error %d from UF_DRAW_set_display_state\n", s);
      report_uf_error("UF_DRAW_set_display_state", s);
    }
  }
  return status;
}

int rename_drawing_sht1(tag_t drawing) {
  const std::string name = ask_ug_name(drawing);
  if (name == "SHT1") return 0;
  const int status = report_uf_error("UF_DRAW_rename_drawing", UF_DRAW_rename_drawing(drawing, "SHT1"));
  if (status == 0 && nx_write.debug) log_info("<INFO> - Drawing '%s'renamed to 'SHT1'\n", name.c_str());
  return status;
}

// Each line holds a prefix, a count and that many old prefixes, all lowered in case: "DR 2 AB CD"
// gives prefix "dr" with "ab" and "cd". Surplus words are counted but not stored, and a line with
// too few keeps what it has; both are logged as a mismatch and still entered. Lines without a
// readable count are skipped.
int read_dwg_prefix_map_file(const char* path, std::vector<Dwg_prefix_entry>& entries) {
  entries.clear();
  std::ifstream in(path ? path : "");
  if (!in) {
    // errno is read at once, before the logging calls can overwrite it.
    const char* why = std::strerror(errno);
    log_screen("Error opening user specified dwg prefix mapping file (%s)\n", path ? path : "");
    log_screen(" %s - prefix 'dr' assumed\n", why);
    log_error("Error opening user specified dwg prefix mapping file (%s)\n", path ? path : "");
    log_error(" %s - prefix 'dr' assumed\n", why);
    return -1;
  }
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed, so a file with CRLF endings leaves a carriage return
    // that would make an empty line look filled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(lower(line));
    Dwg_prefix_entry e;
    if (!(words >> e.prefix >> e.count)) continue;
    std::string word;
    int found = 0;
    while (words >> word) {
      ++found;
      if (static_cast<int>(e.old_prefixes.size()) < e.count) e.old_prefixes.push_back(word);
    }
    if (found != e.count) log_debug("<INFO> - Dwg prefix mis-match, nprefs = %d, j = %d\n", e.count, found);
    entries.push_back(e);
  }
  if (nx_write.debug) {
    log_debug("<INFO> - Dwg Prefix mappings :-\n");
    for (const Dwg_prefix_entry& e : entries) {
      log_debug("<INFO> - Prefix '%s' maps %d original prefixes\n", e.prefix.c_str(), e.count);
      for (const std::string& o : e.old_prefixes) log_continue("%s ", o.c_str());
      log_continue("\n");
    }
  }
  return 0;
}

int get_date_string(char buffer[9]) {
  std::tm now{};
  os_local_now(&now);
  // Eight digits and the terminator fill the buffer exactly. A date that does not fit makes
  // strftime return 0 and leave the contents undefined, so the text is set to empty.
  if (std::strftime(buffer, 9, "%Y%m%d", &now) == 0) buffer[0] = '\0';
  return 0;
}

// The master must be the display part on entry. handled counts the drawings completed, including
// empty ones that were ignored, and keeps that count when a later drawing fails.
int process_master_model(bool all_in_one, int& handled) {
  handled = 0;
  if (!all_in_one) {
    char date[9];
    get_date_string(date);
    log_debug("<INFO> - Date = '%s'\n", date);
  }
  std::string prefix = "dr";
  if (const char* p = os_getenv("VX_DWG_PREFIX")) prefix = p;
  // The drawing prefix map names each drawing part's prefix.
  std::vector<Dwg_prefix_entry> prefix_map;
  bool mapped = false;
  if ((nx_write.qzd || !run_settings.equip_id.empty()) && os_getenv("VX_DWG_PREFIX_MAP_FILE")) {
    read_dwg_prefix_map_file(os_getenv("VX_DWG_PREFIX_MAP_FILE"), prefix_map);
    // Set even when the file could not be read; assign_drawing_ids then receives an empty map and
    // not a null pointer.
    mapped = true;
  }
  const bool no_delete = env_set("VXL_NO_DEL_MASTER_DWGS");
  const bool always_delete = env_set("VXL_ALWAYS_DEL_MASTER_DWGS");
  int option = 0;
  if (const char* o = os_getenv("VXL_EXPORT_OPTION")) {
    option = std::atoi(o);
    log_info("<INFO> - Export option %d selected\n", option);
  }
  Inherited in;
  if (const char* file = os_getenv("VX_LAY_VIS_FILE")) {
    in.layer_vis = true;
    read_layer_vis_map_file(file, in.vis_map);
  }
  // Recorded before any drawing part is opened, so these are the master's settings, which
  // finish_drawing_part applies to each drawing part.
  save_layer_status(in.layers);

  const tag_t master = UF_PART_ask_display_part();
  char file[257] = {};
  UF_PART_ask_part_name(master, file);
  int units = NX_UNITS_MM;
  UF_PART_ask_units(master, &units);
  log_debug("<INFO> - Current part (tag %d) = %s\n", static_cast<int>(master), file);
  log_debug("<INFO> - Part Units = %d\n", units);
  std::string top = file;
  // The extension is matched in lower case only. For "/p/abc.prt", top becomes "/p/abc" and
  // master_name "abc"; a drawing with id text "dr1" then goes to "/p/abc_dr1", next to the master.
  if (top.size() >= 4 && top.compare(top.size() - 4, 4, ".prt") == 0) top.resize(top.size() - 4);
  std::string master_name = top;
  const std::size_t slash = master_name.find_last_of('/');
  if (slash != std::string::npos) master_name = master_name.substr(slash + 1);
  if (nx_write.debug) {
    log_debug("<INFO> - part_fspec = '%s'\n", file);
    log_debug("<INFO> - master_partname = '%s'\n", master_name.c_str());
    log_debug("<INFO> - top_partname = '%s'\n", top.c_str());
  }
  const std::vector<tag_t> drafting = list_model_drafting_objects(master);
  log_debug("<INFO> - nmodl_draft_objs = %d\n", static_cast<int>(drafting.size()));
  // The groups must be listed before the ungrouping below, because these records are what they are
  // rebuilt from.
  list_groups(master, in.groups);
  log_debug("<INFO> - ngroup_objs = %d\n", static_cast<int>(in.groups.size()));
  for (std::size_t g = 0; g < in.groups.size(); ++g) {
    const Nx_group_record& r = in.groups[g];
    if (nx_write.debug) {
      log_debug("<INFO> - Group %d (Name '%s'), members :-\n", static_cast<int>(g), r.name.c_str());
      for (tag_t m : r.members) log_debug("<INFO> -     member %d\n", static_cast<int>(m));
      for (const std::string& n : r.object_names) log_debug("<INFO> - Group object name = '%s'\n", n.c_str());
    }
    for (const std::string& n : r.pattern_names) {
      if (all_in_one)
        log_debug("<INFO> - Pattern name = '%s'\n", n.c_str());
      else
        log_info("<INFO> - Pattern name = '%s'\n", n.c_str());
    }
  }
  std::vector<tag_t> groups;
  // When ungrouped, no group tags are exported and separate drawing parts rebuild the groups from
  // the records. Otherwise the groups go along with each export, unless VX_NO_EXPORT_GROUPS is
  // set, and are regrouped in either case.
  if (env_set("VX_UNGROUP_OBJS")) {
    for (const Nx_group_record& r : in.groups) report_uf_error("UF_GROUP_ungroup_all", UF_GROUP_ungroup_all(r.group));
    in.regroup = !all_in_one;
  } else {
    in.regroup = true;
    if (!env_set("VX_NO_EXPORT_GROUPS"))
      for (const Nx_group_record& r : in.groups) groups.push_back(r.group);
  }

  std::vector<Nx_drawing_id> table;
  int status = all_in_one ? read_drawing_ids(master, table, prefix)
                           : assign_drawing_ids(master, table, prefix, mapped ? &prefix_map : nullptr);
  if (status != 0) return -1;
  if (!table.empty() && !env_set("VX_NO_MASTER_COL")) {
    read_master_colour_table(in.colour_table);
    in.colours = !in.colour_table.empty();
  }
  log_info("<INFO> - No of dwgs in part = %d\n", static_cast<int>(table.size()));
  // The title-block attributes of each drawing part (QZD mode with the
  // valid-attribute list): the AUTOANN notes exported into it, unless
  // VX_NOAUTOANN_PROPS, and the equipment id's.
  const bool title_block = !all_in_one && nx_write.qzd && nx_write.maps.valid_attrs_read;
  const bool autoann = title_block && !env_set("VX_NOAUTOANN_PROPS");

  // Drawings are only noted during the loop. Deleting them at once would leave the master without
  // drawings already handled if a later one failed.
  std::vector<tag_t> to_delete;
  bool export_failed = false, failed = false;
  tag_t shared_part = NULL_TAG;
  bool shared_seed_sheet = false;
  std::string shared_name;
  for (std::size_t k = 0; k < table.size() && !failed; ++k) {
    const Nx_drawing_id& e = table[k];
    const bool last = k + 1 == table.size();
    log_debug("<INFO> - draw_name_orig = %s (Tag %d)\n", e.name.c_str(), static_cast<int>(e.tag));
    int nviews = 0;
    tag_t* view_tags = nullptr;
    if ((status = report_uf_error("UF_DRAW_ask_views", UF_DRAW_ask_views(e.tag, &nviews, &view_tags))) != 0) {
      failed = true;
      break;
    }
    // The tags are copied so that the array can be given back straight away, ahead of the paths
    // that leave the loop.
    std::vector<tag_t> views(view_tags, view_tags + nviews);
    if (view_tags) UF_free(view_tags);
    tag_t sheet = NULL_TAG;
    if (all_in_one) {
      // A shared part looks the sheet's view up by name, "A@0" for a drawing "A", while separate
      // parts ask the drawing for it.
      std::string sheet_name = e.name;
      sheet_name += "@0";
      status = report_uf_error("calling UF_VIEW_ask_tag_of_view_name for dwg view",
                               UF_VIEW_ask_tag_of_view_name(sheet_name.c_str(), &sheet));
    } else {
      status = report_uf_error("calling UF_DRAW_ask_view_of_drawing\n", UF_DRAW_ask_view_of_drawing(e.tag, &sheet));
    }
    if (status != 0) {
      failed = true;
      break;
    }
    const std::string sheet_name = ask_ug_name(sheet);
    std::vector<tag_t> view_objects;
    if ((status = list_view_dependent_objects(e.name.c_str(), e.tag, sheet_name.c_str(), view_objects)) != 0) {
      failed = true;
      break;
    }
    bool exported = false;
    // An empty drawing gets no part, yet it is still counted as handled and noted for deletion.
    if (views.empty() && view_objects.empty()) {
      log_warning("<INFO> - Dwg '%s' has no views and no draw entities - ignored\n", e.name.c_str());
    } else {
      std::vector<tag_t> tags;
      // The order of this list is fixed by master_export_count, which cuts it to a leading run. A
      // new kind of tag must be added in both places.
      tags.push_back(e.tag);
      if (!all_in_one || !env_set("VXL_NO_EXPORT_DRAW_VIEW")) tags.push_back(sheet);
      tags.insert(tags.end(), views.begin(), views.end());
      tags.insert(tags.end(), view_objects.begin(), view_objects.end());
      tags.insert(tags.end(), drafting.begin(), drafting.end());
      tags.insert(tags.end(), groups.begin(), groups.end());
      int state = 1;
      UF_DRAW_ask_display_state(&state);
      if (state == 1 && (status = UF_DRAW_set_display_state(2)) != 0) log_error("INFO> - Error %d setting draw state\n", status);
      for (tag_t v : views) set_view_display_parms(v, ask_ug_name(v).c_str(), 0);
      log_debug("<INFO> - No of tags for export = %d\n", static_cast<int>(tags.size()));
      std::string part_name = top;
      part_name += '_';
      part_name += e.id_text;
      log_info("<INFO> - Dwg ('%s') => part name = %s\n", e.name.c_str(), part_name.c_str());
      if (title_block && !run_settings.equip_id.empty()) {
        std::string number = master_name;
        number += '_';
        number += e.id_text;
        set_equip_id_attrs(master, number.c_str(), run_settings.equip_id.c_str(), in.attrs);
      }
      tag_t drawing_part = NULL_TAG;
      bool seed_sheet = false;
      // The shared part is made at the first drawing that has content and takes its name from it:
      // if "dr1" comes first, "dr2" is also exported into the part ending in "_dr1".
      if (!all_in_one || shared_part == NULL_TAG) {
        status = make_drawing_part(part_name, master, file, master_name, units, drawing_part, seed_sheet);
        if (status != 0) {
          failed = true;
          break;
        }
        if (all_in_one) {
          shared_part = drawing_part;
          shared_seed_sheet = seed_sheet;
          shared_name = part_name;
        }
      } else {
        drawing_part = shared_part;
        part_name = shared_name;
      }
      // make_drawing_part leaves the new part displayed, but the tags to be exported belong to the
      // master.
      if ((status = report_uf_error("Setting master part to display part", UF_PART_set_display_part(master))) != 0) {
        failed = true;
        break;
      }
      // Capped at the size of the list, so the export and the loop over failed objects never read
      // past its end.
      const int count = std::min(master_export_count(all_in_one, static_cast<int>(views.size()),
                                                     static_cast<int>(view_objects.size()),
                                                     static_cast<int>(drafting.size()), static_cast<int>(groups.size())),
                                 static_cast<int>(tags.size()));
      if (count > 0) {
        UF_PART_export_options_t options{};
        // The target was created and saved by make_drawing_part, so the export adds to an existing
        // part.
        options.new_part = 0;
        master_export_option_fields(option, options.params_mode, options.expression_mode);
        const std::string target = nx_part_file_name(part_name);
        status = report_uf_error("calling UF_PART_export_with_options",
                                 UF_PART_export_with_options(target.c_str(), count, tags.data(), &options));
        if (status != 0) {
          // Any export error keeps the drawings in the master unless VXL_ALWAYS_DEL_MASTER_DWGS is
          // set. Objects that cannot be transferred are listed and the drawing part is finished
          // all the same. Other errors end the loop when each drawing has its own part, but not
          // when the part is shared.
          export_failed = true;
          if (status == UF_PART_ERR_NOT_TRANSFERABLE) {
            for (int i = 0; i < count; ++i) {
              int t = 0, st = 0;
              UF_OBJ_ask_type_and_subtype(tags[static_cast<std::size_t>(i)], &t, &st);
              // Preset to 1, so an object whose type cannot be checked is not reported unless the
              // call itself clears the value.
              logical ok = 1;
              UF_OBJ_is_type_transferable(t, &ok);
              if (!ok) {
                if (all_in_one)
                  log_debug("<INFO> - Object '%d', type '%d' (subtype %d) is not transferable\n",
                            static_cast<int>(tags[static_cast<std::size_t>(i)]), t, st);
                else
                  log_info("<INFO> - Object '%d', type '%d' (subtype %d) is not transferable\n",
                           static_cast<int>(tags[static_cast<std::size_t>(i)]), t, st);
              }
            }
          } else if (!all_in_one) {
            failed = true;
            break;
          }
        }
      }
      exported = true;
      if (autoann && drawing_part != NULL_TAG) {
        // The drafting objects the drawing part now holds give their
        // title-block values.
        std::vector<tag_t> notes;
        for (tag_t o = NULL_TAG;
             UF_OBJ_cycle_objs_in_part(drawing_part, UF_drafting_entity_type, &o) == 0 && o != NULL_TAG;)
          notes.push_back(o);
        // A failure here marks the run as faulty but does not stop the drawing from being
        // finished.
        if (check_for_autoann_ent_props(drawing_part, notes, in.attrs) == -1) run_error_flag = 1;
      }
      if (!all_in_one) {
        status = finish_drawing_part(drawing_part, master, false, e.name, e.tag, seed_sheet, in);
        if (status != 0) {
          failed = true;
          break;
        }
      }
    }
    (void)exported;
    // This stands outside the branch for drawings with content, so the shared part is finished
    // even if the last drawing is empty. If every drawing was empty there is no shared part, and
    // nothing is done.
    if (all_in_one && last && shared_part != NULL_TAG) {
      status = finish_drawing_part(shared_part, master, true, e.name, e.tag, shared_seed_sheet, in);
      if (status != 0) {
        failed = true;
        break;
      }
    }
    // The next turn asks for views and objects of the master's drawings, so the master is
    // displayed again whichever branch ran.
    report_uf_error("Setting master part to display part", UF_PART_set_display_part(master));
    to_delete.push_back(e.tag);
    ++handled;
  }
  // Nothing is deleted, the default view is not set and the master is not saved. Drawing parts
  // finished before the failure remain.
  if (failed) {
    if (all_in_one)
      log_error("<INFO> - Errors processing master model - drawings NOT deleted from main part\n");
    else
      log_info("<INFO> - Errors processing master model - drawings NOT deleted from main part\n");
    run_error_flag = 1;
    return status;
  }
  // always_delete overrides both the wish to keep the drawings and a failed export, but a failed
  // loop has already returned above.
  if ((!no_delete && !export_failed) || always_delete) {
    // The display leaves the drawings before they are deleted. An error is logged and the deletion
    // is still tried, and one drawing that cannot be deleted does not stop the rest.
    const int s = report_uf_error("UF_DRAW_set_display_state to model", UF_DRAW_set_display_state(1));
    if (s != 0) log_info(all_in_one ? "<INFO> - Error %d setting model state \n" : "<INFO> - Error %d setting model state\n", s);
    for (tag_t d : to_delete) {
      if (report_uf_error("UF_OBJ_delete_object", UF_OBJ_delete_object(d)) == 0)
        log_debug("<INFO> - Drawing tag %d deleted from master part\n", static_cast<int>(d));
      else
        log_info("<INFO> - Unable to delete Drawing (tag %d)\n", static_cast<int>(d));
    }
  }
  const char* view = os_getenv("VX_DEF_MODEL_VIEW");
  set_default_model_view(view ? view : "TFR-ISO");
  // An unmodified master is not written again. When it is saved, the result of the save replaces
  // any earlier status.
  if (UF_PART_is_modified(master)) status = report_uf_error("UF_PART_save of master part", UF_PART_save());
  return status;
}
