/*
 * Walks an NX assembly depth first and fills the GCO block: a component's entities are read and
 * gathered in a detail, and the part above places that detail with dittos. process_assembly_tag
 * does this for one part and calls itself for the components, so their details exist by the time
 * their dittos are made. The calls share the block, the table from part_structure(), where a node
 * holds a part's detail id and entity range, and the session's displayed part, which changes on
 * the way and is set again before the part's own entities are read. The helpers before it find the
 * detail a ditto points at and decide colours. Separately, report_unread_components names the
 * instances to which the session gives no occurrence.
 */
#include "nx/read/leg/assembly_walk.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "nx/read/features/expressions.h"
#include "nx/read/features/sketches.h"
#include "nx/read/leg/entity_read_loop.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/entity_properties.h"
#include "nx/read/services/entity_selection.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/mass_properties.h"
#include "nx/read/structure/output_names.h"
#include "nx/read/structure/part_structure.h"
#include "nx/read/structure/valid_refsets.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// When this is off, nodes are added to the part table with an empty set name and are matched by
// part name, so one detail serves a part whatever set its components ask for.
bool ref_sets_on() { return run_settings.nx_reader.ref_set != 0; }
int tag_int(tag_t t) { return static_cast<int>(t); }

// Millimetres per unit of the part: 1.0 for metric, 25.4 for anything else. The quotient of two
// such factors turns a length of one part into the units of another.
double units_factor(tag_t part) {
  int units = 1;
  UF_PART_ask_units(part, &units);
  return units == UF_PART_METRIC ? 1.0 : 25.4;
}

// The error exit: the part named, NX's last status, the run status set.
int error_exit(const std::string& name, tag_t part, int status) {
  log_read("Part %s Tag %d", name.c_str(), tag_int(part));
  // A status of 0 means there is no NX code to explain; the newline then just ends the line begun
  // above.
  if (status != 0) log_error(" Error code %d, %s\n", status, uf_fail_text(status).c_str());
  else log_read("\n");
  set_read_error_flag();
  // The fixed -1 lets callers write the report and the return as one statement.
  return -1;
}

// A component part that is only the source of linked or promoted bodies:
// the part's detail holds no solid and no ditto (its bodies, blanked in
// the component, were read as the details of the bodies linked from
// them, which the links' dittos place), and a linked or promoted body of
// the read has its parent body in that part.  A ditto of the component
// would place nothing of the part but its coordinate systems and
// expressions.
bool only_link_sources(const GCO_block_struct* block, int detail, const std::string& part) {
  // A negative detail covers both -1 (no detail yet) and -2 (a part that got none); neither can
  // count as a link source.
  if (!block || detail < 0 || detail >= block->num_ents) return false;
  const HEntity_definition& d = block->gco_data[detail];
  if (!d.header || !d.entity || gco_dispatch_type(d.header->entity_type) != GCO_DETAIL) return false;
  const DETAIL* record = static_cast<const DETAIL*>(d.entity);
  // One solid or ditto among the members settles it: the part has something to place, so its ditto
  // is needed. Ids outside the block and slots without a header are passed over.
  for (int k = 0; k < record->num_ents; ++k) {
    const int m = record->member_ids[k];
    if (m < 0 || m >= block->num_ents || !block->gco_data[m].header) continue;
    switch (gco_dispatch_type(block->gco_data[m].header->entity_type)) {
      case GCO_BREPSOL:
      case GCO_OPENSOL:
      case GCO_CSGSOL:
      case GCO_PRIMSOL:
      case GCO_FCETSOL:
      case GCO_FCETSOL2:
      case GCO_DITTO: return false;
      default: break;
    }
  }
  // The owner comparison below needs a tag. A name NX finds no part for gives NULL_TAG, and the
  // detail is then treated as an ordinary one.
  const tag_t part_tag = UF_PART_ask_part_tag(part.c_str());
  if (part_tag == NULL_TAG) return false;
  for (const Feature_extract_body_list& e : extract_body_list()) {
    // rfind with position 0 tests for a prefix, so a name such as LINKED_BODY(3) matches while one
    // with the word further on does not. Entries without a parent body cannot point at a source
    // part.
    if (e.parent_body_id <= 0 ||
        (e.extract_name.rfind("PROMOTION", 0) != 0 && e.extract_name.rfind("LINKED_BODY", 0) != 0))
      continue;
    tag_t parent = static_cast<tag_t>(e.parent_body_id);
    // An occurrence belongs to the assembly part that shows it, so the owner is asked of the
    // prototype, which lies in the component part itself.
    if (UF_ASSEM_is_occurrence(parent)) parent = UF_ASSEM_ask_prototype_of_occ(parent);
    tag_t owner = NULL_TAG;
    if (UF_OBJ_ask_owning_part(parent, &owner) == 0 && owner == part_tag) return true;
  }
  return false;
}

// The detail a ditto of the part points at: the node of the part and its
// own reference set, else (a reference set replaced by force_ref_set,
// facet_ref_set or single_ref_set) the node of the part.  0 for a
// promoted or linked body's detail and for a part that is only the source
// of linked bodies.
int ditto_detail(const GCO_block_struct* block, const std::string& part, const std::string& refset, int* detail) {
  *detail = -1;
  // There is no break, so the last matching node wins. A node marked -2 (walked, no detail made)
  // matches too and is returned as the detail; the ditto loop then drops it because it is below 1.
  for (const Part_struct_node& n : part_structure())
    if (n.part_name == part && (!ref_sets_on() || n.refset_name == refset) && n.gco_detail_id != -1)
      *detail = n.gco_detail_id;
  // With force_ref_set, for example, the node carries the replacing name while the component still
  // reports its own, so the first search fails. The first node of the part with a detail is then
  // taken, whatever its set.
  if (*detail == -1)
    for (const Part_struct_node& n : part_structure())
      if (n.part_name == part && n.gco_detail_id != -1) {
        *detail = n.gco_detail_id;
        break;
      }
  // Reached when no node of the part has got past -1, as when its walk failed before the detail
  // was made. The caller stops making dittos on this result.
  if (*detail == -1) {
    log_error("Error obtaining detail number for ditto\n");
    return -1;
  }
  const Feature_extract_body_list* e = find_extract_detail(*detail);
  if (e && (e->extract_name.rfind("PROMOTION", 0) == 0 || e->extract_name.rfind("LINKED_BODY", 0) == 0)) return 0;
  if (run_settings.smart && only_link_sources(block, *detail, part)) {
    if (nx_read_debug()) log_debug("<FEAT> - Detail '%d' holds only sources of linked bodies\n", *detail);
    return 0;
  }
  return 1;
}

// Fills slot at, for which the caller must have reserved room, and reports whether both header and
// record were created. It leaves num_ents alone: the caller raises it after success, so a slot
// that failed stays outside the used range.
bool make_slot(GCO_block_struct* block, int at, int type, int layer, char usage, void* record, int he_id, int tg_id) {
  HEntity_definition& s = block->gco_data[at];
  s.header = create_entity_header(600, type, layer, 'm', 'y', 'y', usage);
  s.entity = record;
  s.he_id = he_id;
  s.tg_id = tg_id;
  s.relations = nullptr;
  s.attributes = nullptr;
  return s.header && s.entity;
}

// A component to process: the instance, which holds the placement in the parent part, and the
// occurrence of it found below the part occurrence being walked, which is asked for component
// data, display and attributes.
struct Instance_row {
  tag_t instance;
  tag_t occurrence;
};

}  // namespace

// The spare room added when the block has to grow. VXL_SET_SIZE replaces the 500 when it consists
// of digits alone: "2000" gives 2000, while "-5", "12a" and an empty value leave 500.
int assembly_growth_size() {
  int growth = 500;
  if (const char* v = os_getenv("VXL_SET_SIZE")) {
    bool digits = v[0] != '\0';
    // The cast is needed because isdigit is undefined for negative char values, which bytes above
    // 127 can be.
    for (const char* p = v; *p; ++p)
      if (!std::isdigit(static_cast<unsigned char>(*p))) digits = false;
    if (digits) growth = std::atoi(v);
    log_info("Extra space (%d) requested if realloc attempted\n", growth);
  }
  return growth;
}

// Tells whether the solids of a detail bring their own colours: 1 when a body or a face has a
// colour that is neither of the two defaults, 0 when solids were found but none has, -1 when the
// slot is no detail or no solid decides. The ditto code uses 0 and 1 to choose between the
// component's colour and those of the bodies.
int detail_has_own_colour(int num_ents, const GCO_block_struct* block, int detail) {
  if (!block || detail < 0 || detail >= block->num_ents) return -1;
  const HEntity_definition& d = block->gco_data[detail];
  if (!d.header || d.header->entity_type != GCO_DETAIL || !d.entity) return -1;
  const DETAIL* rec = static_cast<const DETAIL*>(d.entity);
  int result = -1;
  const int* defaults = nx_read_state.default_colours;
  for (int k = 0; k < rec->num_ents; ++k) {
    const int m = rec->member_ids[k];
    if (m < 0 || m >= num_ents) continue;
    const HEntity_definition& s = block->gco_data[m];
    const int type = s.header ? s.header->entity_type : -1;
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) {
      // Until a solid has been met, a member of another type ends the search with -1; after one,
      // such members are skipped.
      if (result == -1) return -1;
      continue;
    }
    result = 0;
    // For these solids he_id is used as the NX body tag, so the colours are asked of the session
    // and not of the GCO records.
    const tag_t body = static_cast<tag_t>(s.he_id);
    int displayable = 0;
    UF_OBJ_disp_props_t props{};
    if (UF_OBJ_is_displayable(body, &displayable) == 0 && displayable &&
        UF_OBJ_ask_display_properties(body, &props) == 0 && props.color != defaults[0] && props.color != defaults[1])
      return 1;
    uf_list_p_t faces = nullptr;
    // Without its faces the body counts as having no colour of its own; result is 0 already, and
    // the next member is tried.
    if (UF_MODL_ask_body_faces(body, &faces) != 0) continue;
    int count = 0;
    UF_MODL_ask_list_count(faces, &count);
    bool own = false;
    // One face with its own colour is enough, so the loop stops there. The answer is held in own
    // so that the list can be deleted before the function returns.
    for (int f = 0; f < count && !own; ++f) {
      tag_t face = NULL_TAG;
      if (UF_MODL_ask_list_item(faces, f, &face) != 0) continue;
      UF_OBJ_disp_props_t fp{};
      if (UF_OBJ_ask_display_properties(face, &fp) == 0 && fp.color != defaults[0] && fp.color != defaults[1]) own = true;
    }
    UF_MODL_delete_list(&faces);
    if (own) return 1;
  }
  return result;
}

namespace {

// The levels of components the session places below a part.
constexpr int kPlacedLevels = 64;

// Carried through the whole recursion, so that the count is a total for the assembly and an
// instance is reported once although its parent part may occur many times.
struct Unread_components {
  std::set<tag_t> named;  // instances named already
  int count = 0;
};

// Names every instance of the part of the part occurrence (at the level
// below the top) that the session gives no occurrence, with why, and does
// the same below each occurrence it gives.
void name_unread_components(tag_t occurrence, int level, Unread_components& unread) {
  const tag_t part = UF_ASSEM_ask_prototype_of_occ(occurrence);
  tag_t* children = nullptr;
  const int count = std::max(0, UF_ASSEM_ask_part_occ_children(occurrence, &children));
  // The instances the session did place below this occurrence; what the cycle over the part's
  // instances finds beyond them is unread.
  std::set<tag_t> placed;
  for (int i = 0; i < count; ++i) placed.insert(UF_ASSEM_ask_inst_of_part_occ(children[i]));
  // NULL_TAG both starts the cycle and marks its end.
  for (tag_t i = UF_ASSEM_cycle_inst_of_part(part, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(part, i)) {
    // The order of the tests matters: a placed instance is not entered in named, so it can still
    // be reported if it is missing below another occurrence. The insert fails for one already
    // named.
    if (placed.count(i) || !unread.named.insert(i).second) continue;
    std::string file, refset, name;
    double origin[3];
    int status = 0;
    if (nx_ask_instance(i, &file, &refset, &name, origin, &status) != 0) continue;
    char parent[257] = {};
    UF_PART_ask_part_name(part, parent);
    std::string why;
    // The causes are tried in turn: a load status, then the depth limit, and what remains is a
    // part that contains itself. Level 0 is the top part, so an instance in a part at level 64
    // would lie on level 65.
    if (status != 0) why = "its part cannot be loaded - " + uf_fail_text(status);
    else if (level >= kPlacedLevels) why = "it lies more than 64 levels below the top part";
    else why = "its part holds the part that places it";
    const std::string component = name.empty() ? file : name + " (" + file + ")";
    log_error("Error - component %s of part %s is not read: %s\n", component.c_str(), parent, why.c_str());
    log_screen("  Error - component %s of part %s is not read: %s\n", component.c_str(), parent, why.c_str());
    ++unread.count;
  }
  // The recursion needs the child array, which is why it is freed after this loop and not after
  // the set above was filled.
  for (int i = 0; i < count; ++i) name_unread_components(children[i], level + 1, unread);
  UF_free(children);
}

}  // namespace

// Returns how many components are missing, 0 also for a part without a root part occurrence, which
// has no component tree. A count above 0 sets the run's error flag as well, so a caller may ignore
// the result.
int report_unread_components(tag_t part) {
  const tag_t root = UF_ASSEM_ask_root_part_occ(part);
  if (root == NULL_TAG) return 0;
  Unread_components unread;
  name_unread_components(root, 0, unread);
  if (unread.count > 0) {
    log_error("Error - %d components are not read\n", unread.count);
    log_screen("  Error - %d components are not read\n", unread.count);
    set_read_error_flag();
  }
  return unread.count;
}

// Reads one part and all below it into the block. node_name is the part's file name, part_occ the
// occurrence whose children are walked, refset_name the set to read. The steps run in a fixed
// order: sub-parts, own entities, dittos, detail; dittos need the details of the sub-parts, and
// the detail needs the ids of all before it. Returns 0, or -1 with the run's error flag set.
int process_assembly_tag(const std::string& node_name, tag_t part_occ, tag_t part_tag, GCO_block_struct* block,
                         const std::string& refset_name) {
  const bool debug = nx_read_debug();
  const Nx_reader_settings& nx = run_settings.nx_reader;
  const std::string& input = part_structure_input();
  // 1. Growth size.
  const int growth = assembly_growth_size();
  // 2. The part.
  tag_t part = part_tag;
  // The caller's part_tag counts for the input part alone, and then with nx.internal set. Other
  // parts are looked up by name, which works because the descent has each child loaded before it
  // calls this function.
  if (!(nx.internal && node_name == input)) part = UF_PART_ask_part_tag(node_name.c_str());
  if (part == NULL_TAG) {
    log_error("Error getting part tag for file '%s'\n", node_name.c_str());
    return error_exit(node_name, part, 0);
  }
  // Nodes may hold the name with or without its ending, so later searches compare both:
  // "wheel.prt" and "wheel".
  const std::string short_name = ends_with_prt(node_name) ? node_name.substr(0, node_name.size() - 4) : node_name;
  if (debug) {
    log_debug("Entering process_assembly_tag - file = %s, part_tag = %d\n", node_name.c_str(), tag_int(part));
    log_debug("                                          ipart_tag = %d\n", tag_int(part_occ));
  }
  // 3. Reference-set filter.
  tag_t refset = NULL_TAG;
  std::vector<tag_t> refset_members;
  // Taken before the display is changed, so that the descent can put it back.
  tag_t display_before = UF_PART_ask_display_part();
  if (ref_sets_on()) {
    if (debug) log_debug("Current display part %d\n", tag_int(display_before));
    // ask_ref_set_tag is given a name and no part, so this part is displayed before the lookup;
    // the ditto step does the same for the component's part.
    UF_PART_set_display_part(part);
    UF_ASSEM_set_work_part(part);
    // An empty name and "None" both mean no reference set. refset then stays NULL_TAG, and the
    // entity filter takes its other branch.
    if (!refset_name.empty() && refset_name != "None") {
      refset = ask_ref_set_tag(refset_name.c_str());
      if (refset != NULL_TAG) {
        int count = 0;
        tag_t* members = nullptr;
        if (report_uf_error("calling UF_ASSEM_ask_ref_set_members", UF_ASSEM_ask_ref_set_members(refset, &count, &members)) == 0)
          refset_members.assign(members, members + count);
        UF_free(members);
        if (debug) {
          log_debug("INFO : No of ref set members = %d\n", count);
          for (std::size_t i = 0; i < refset_members.size(); ++i) {
            int type = 0, subtype = 0;
            UF_OBJ_ask_type_and_subtype(refset_members[i], &type, &subtype);
            log_debug("INFO : member %d, type %d stype %d\n", tag_int(refset_members[i]), type, subtype);
          }
        }
      }
    }
  }
  // Used for both instances and entities; a hash set keeps these tests cheap for large reference
  // sets.
  const std::unordered_set<tag_t> member_set(refset_members.begin(), refset_members.end());
  // 5. Instances and the child occurrences.
  std::vector<tag_t> instances;
  for (tag_t i = UF_ASSEM_cycle_inst_of_part(part, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(part, i))
    instances.push_back(i);
  if (debug)
    log_debug("Assembly processing:- Part %s Tag %d contains %d instances\n", node_name.c_str(), tag_int(part),
              static_cast<int>(instances.size()));
  tag_t* children = nullptr;
  int child_count = 0;
  if (!instances.empty()) {
    child_count = UF_ASSEM_ask_part_occ_children(part_occ, &children);
    if (child_count < 0) child_count = 0;
    if (debug) {
      log_debug("Assembly component processing:- Tag %d has %d child components\n", tag_int(part_occ), child_count);
      for (int i = 0; i < child_count; ++i) log_debug("%d ", tag_int(children[i]));
      log_debug("\n");
    }
  }
  // 6. The instances to process, each with its occurrence: the first
  // child part occurrence of this occurrence that instances it.
  std::unordered_map<tag_t, tag_t> child_of_instance;
  child_of_instance.reserve(static_cast<std::size_t>(child_count));
  // emplace leaves an existing key alone, and this is what makes the first child win when several
  // occurrences share an instance.
  for (int k = 0; k < child_count; ++k) child_of_instance.emplace(UF_ASSEM_ask_inst_of_part_occ(children[k]), children[k]);
  std::vector<Instance_row> rows;
  for (tag_t inst : instances) {
    // With no members known (no set, a set not found, or one without members) the test is skipped
    // and all instances go on to the occurrence search.
    if (ref_sets_on() && !refset_members.empty()) {
      if (!member_set.count(inst)) {
        if (debug) log_debug("Instance %d not to be processed\n", tag_int(inst));
        continue;
      }
      if (debug) log_debug("Instance %d in reference set - to be processed\n", tag_int(inst));
    } else if (debug) {
      log_debug("Instance %d to be processed\n", tag_int(inst));
    }
    if (debug) {
      tag_t* occs = nullptr;
      const int n = UF_ASSEM_ask_part_occs_of_inst(inst, &occs);
      log_debug("instance %d has %d part occurrences \n", tag_int(inst), n);
      UF_free(occs);
    }
    const auto child = child_of_instance.find(inst);
    const tag_t match = child == child_of_instance.end() ? NULL_TAG : child->second;
    // An instance without an occurrence cannot be asked for its component data, so it is left out
    // here; report_unread_components is the function that names such instances.
    if (match == NULL_TAG) {
      if (debug) log_debug("Instance %d has no matching occurrence in list\n", tag_int(inst));
      continue;
    }
    if (debug) log_debug("Instance %d occurrence %d to be processed\n", tag_int(inst), tag_int(match));
    rows.push_back({inst, match});
  }
  UF_free(children);
  if (debug) log_debug("There are %d instances to be processed\n", static_cast<int>(rows.size()));

  int result = 0;
  bool any_failed = false;  // a failed sub-part fails the call, whichever descent it was
  // 7. Sub-parts, depth first.
  if (run_settings.component_mode == 0) {
    for (const Instance_row& row : rows) {
      // A cross-check for the log; a mismatch does not stop the component.
      const tag_t again = UF_ASSEM_ask_inst_of_part_occ(row.occurrence);
      if (again != row.instance) {
        log_debug("UF_ASSEM_ask_inst_of_part_occ gives %d for part occurrence %d\n", tag_int(again), tag_int(row.occurrence));
        log_debug("   which does not match set instance %d\n", tag_int(row.instance));
      }
      UF_PART_load_status_t load{};
      const int loaded = UF_ASSEM_ensure_child_loaded(row.instance, &load);
      bool failed = false;
      // The call can return 0 while a part below it failed, so the failed field is tested too. The
      // names and statuses belong to the load record and are logged before it is freed.
      if (loaded != 0 || load.failed) {
        log_error("Error ensuring child part is loaded\n");
        for (int k = 0; k < load.n_parts; ++k)
          log_error("File name %s Status %d - %s\n", load.file_names[k], load.statuses[k], uf_fail_text(load.statuses[k]).c_str());
        set_read_error_flag();
        failed = true;
      }
      UF_PART_free_load_status(&load);
      tag_t parent = NULL_TAG;
      Component_data data;
      if (!failed) {
        parent = UF_ASSEM_ask_parent_of_instance(row.instance);
        if (ask_component_data(row.occurrence, &data) != 0) failed = true;
        if (debug)
          log_debug("instance %d, parent of inst = %d, display_part = %d\n", tag_int(row.instance), tag_int(parent),
                    tag_int(UF_PART_ask_display_part()));
        // The lookup of the reference set left this part displayed. If another part was displayed
        // on entry, that one is put back before the descent.
        if (ref_sets_on() && parent != display_before) UF_PART_set_display_part(display_before);
      }
      std::string set = data.refset_name;
      // "Empty" and "None" keep their meaning and are not forced; any other set, including an
      // empty name, is replaced.
      if (!nx.force_ref_set.empty() && set != nx.force_ref_set && set != "Empty" && set != "None") {
        set = nx.force_ref_set;
        if (debug) log_debug("FORCE_REF_SET: Part name %s refset_name = %s\n", data.part_name.c_str(), set.c_str());
      }
      // Runs after the forced set and sees its result. With force_ref_set "FACET" and
      // facet_ref_set "SOLID", a component using "MODEL" becomes "FACET" above and "SOLID" here.
      if (!nx.facet_ref_set.empty() && set == "FACET") {
        set = nx.facet_ref_set;
        if (debug) log_debug("FACET_REF_SET: Part name %s refset_name = %s\n", data.part_name.c_str(), set.c_str());
      }
      // Nothing is added to the part table for such a component. The check follows both
      // replacements, so a set renamed to "Empty" is skipped as well.
      if (set == "Empty" || failed) {
        log_debug(failed ? "Child part failed to load - no further processing down this leg\n"
                         : "EMPTY PART FOUND - CHECK REF SET and COMPONENT processing\n");
        log_debug("part_name '%s' (refset '%s') ignored as empty part ref\n", data.part_name.c_str(), set.c_str());
        continue;
      }
      // An earlier node of the part and reference set: walked already.
      bool processed = false;
      // Hold the range of the last node met for the same part, also one of a different reference
      // set; a new node for the part starts with these values, -1 when there was none.
      int start = -1, end = -1;
      Part_struct_node* seen = nullptr;
      for (Part_struct_node& n : part_structure()) {
        if (n.part_name != data.part_name) continue;
        start = n.start_ngco;
        end = n.end_ngco;
        // With single_ref_set a part is read once: the node found under another set is renamed and
        // taken as done, although its entities came from the first set. ditto_detail then relies
        // on its search by part name alone.
        if (!nx.single_ref_set.empty() && n.refset_name != set) {
          if (debug) {
            log_debug("SINGLE REF SET: Part %s existing ref set %s new %s\n", n.part_name.c_str(), n.refset_name.c_str(),
                      nx.single_ref_set.c_str());
            log_debug("SINGLE REF SET: Part %s ref set %s\n", n.part_name.c_str(), nx.single_ref_set.c_str());
          }
          n.refset_name = nx.single_ref_set;
          processed = true;
        } else if (!ref_sets_on() || n.refset_name == set) {
          processed = true;
        }
        if (processed) {
          seen = &n;
          break;
        }
      }
      if (processed) {
        log_debug("part_name '%s' (refset '%s') already processed\n", data.part_name.c_str(), set.c_str());
        // Still -1 means that no detail has been made for the node, so the part is walked again. A
        // real id and the -2 of a part without members both need no more work.
        if (seen->gco_detail_id == -1) {
          result = process_assembly_tag(seen->part_name, row.occurrence, parent, block, set);
          if (result != 0) any_failed = true;
        }
        continue;
      }
      // The node must be in the table before the descent: the call below finds it by name and set,
      // and writes the detail id and the entity range into it.
      part_structure().push_back(Part_struct_node{data.part_name, ref_sets_on() ? set : "", -1, -1, start, end});
      if (debug) log_debug("Adding part_name '%s' (refset '%s') to part structure\n", data.part_name.c_str(), set.c_str());
      if (debug) log_debug("<FEAT> - process_assembly_tag, instance = %d, curr_part = %d\n", tag_int(row.instance), tag_int(part));
      // Copied because the call takes the name by reference and can itself append nodes to the
      // table the string lives in.
      const std::string child_name = part_structure().back().part_name;
      result = process_assembly_tag(child_name, row.occurrence, parent, block, set);
      // The walk goes on with the next component after a failure; any_failed keeps it, since
      // result is overwritten by the next call.
      if (result != 0) {
        log_error("Error processing sub-part %s\n", child_name.c_str());
        result = -1;
        any_failed = true;
      }
      if (debug)
        log_debug("part_tag = %d, display part = %d, instance = %d\n", tag_int(part), tag_int(UF_PART_ask_display_part()),
                  tag_int(row.instance));
    }
  }

  // 8. This part's own entities.
  if (debug) {
    log_debug("INFO : Begin Entity processing : Part %s Tag %d ref_set %s \n", node_name.c_str(), tag_int(part),
              refset_name.c_str());
  }
  // The sub-parts have displayed themselves in the meantime, so this part has to be displayed
  // again before its entities are counted and read.
  if (UF_PART_set_display_part(part) != 0) {
    log_error("Error setting the displayed part\n");
    log_error("    ==> tag = %d\n", tag_int(part));
    return any_failed ? error_exit(node_name, part, 0) : result;
  }
  if (debug) {
    log_debug("INFO: Current displayed part = %d\n", tag_int(UF_PART_ask_display_part()));
    log_debug("INFO: Current part name = '%s'\n", node_name.c_str());
  }
  // 9. Layers and units.
  if (nx.part_layers) set_part_layer_mask();
  int units = 1;
  UF_PART_ask_units(part, &units);
  log_info("INFO : Units of part %d = %d\n", tag_int(part), units);
  const double part_factor = units == UF_PART_METRIC ? 1.0 : 25.4;
  // Set after the descent, because each sub-part writes its own factor into the same shared state.
  // update_part_scale takes no argument and so must follow this assignment.
  nx_read_state.part_units = part_factor;
  update_part_scale();
  const double output_factor = nx_read_state.model_units;
  // 10. Count.
  std::vector<tag_t> list;
  int count = 0, solids = 0;
  // Fills list with the part's objects and returns the number of slots to provide for; a negative
  // number is a failure. The estimate is made before the filter, so it is not lowered by objects
  // left out.
  const int estimate = count_ents_ug(&list, &count, &solids);
  if (estimate < 0) {
    log_error("Error in counting UG entities\n");
    return any_failed ? error_exit(node_name, part, 0) : result;
  }
  if (debug) log_debug("INFO : No of entities in part = %d\n", estimate);
  // 11. Entity filter.
  std::vector<tag_t> kept;
  const bool pmi = nx.pmi_read != 0 && nx.read_assy_pmi;
  for (tag_t object : list) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
    bool keep = true;
    // With a reference set its members are kept, and so are solids that are linked or extracted
    // bodies, whether they are members or not.
    if (refset != NULL_TAG) {
      keep = (type == UF_solid_type && is_linked_or_extract_body(object)) ||
             member_set.count(object) != 0;
    } else if (type == UF_component_type && subtype == 1) {
      // Components are not read as entities here; the ditto step places them.
      keep = false;
    } else if (type == UF_solid_type && subtype == 0) {
      const tag_t proto = UF_ASSEM_is_occurrence(object) ? UF_ASSEM_ask_prototype_of_occ(object) : object;
      if (debug) log_debug("INFO : Checking if solid %d (body_proto %d) is reqd\n", tag_int(object), tag_int(proto));
      const Nx_solid_record* record = nullptr;
      bool another = false;
      // The first record that matches the object or its prototype decides. The other records are
      // searched for a required occurrence of the same prototype: if one exists the solid is still
      // read, since that occurrence depends on it. A solid without a record is kept.
      for (const Nx_solid_record& r : nx_solid_table()) {
        if (!record && (r.tag == object || r.tag == proto)) record = &r;
        else if (r.sol_occ == proto && r.required) another = true;
      }
      if (record && !record->required) {
        keep = another;
        if (another && debug) log_debug("Warning - Some instances of solid %d are reqd\n", tag_int(object));
      }
    }
    // Placed after the other tests so that it overrides them: with PMI reading on for assemblies,
    // objects of these types are kept even when the reference set does not hold them.
    if (pmi && (type == 25 || type == 26 || type == 151 || type == 158 || type == 251)) keep = true;
    if (debug) {
      log_debug("INFO : member %d, type %d stype %d ", tag_int(object), type, subtype);
      log_continue(keep ? " to be processed\n" : " to be excluded\n");
    }
    if (keep) kept.push_back(object);
  }
  if (debug) {
    log_debug("Diagnostics start >>\n");
    log_debug("Count of UG entities for part %s = %d\n", node_name.c_str(), static_cast<int>(kept.size()));
    log_debug("Total allocated entities = %d\n", block->n_alloc);
    log_debug("Total used      entities = %d\n", block->num_ents);
    log_debug("Diagnostics end   <<\n");
  }
  // 12. Room for the part's entities.
  if (block->n_alloc - block->num_ents < estimate) {
    // With 900 of 1000 slots used, an estimate of 300 and a growth of 500, the 100 free slots are
    // too few and 1700 are asked for.
    const int wanted = block->num_ents + estimate + growth;
    grow_gco_block(block, wanted, 0, nullptr);
    // Success is judged by the allocated size. From here on, entity records must be reached
    // through block->gco_data again, as growing may move the array.
    if (block->n_alloc < wanted) {
      log_error("Error realloc'ing lgco_data\n");
      return error_exit(node_name, part, 0);
    }
    log_info("lgco_data realloc'd OK\n");
    log_info("No of entities now allocated = %d\n", block->n_alloc);
  }
  // 13. An earlier read of the part with this reference set.
  const std::string this_set = ref_sets_on() ? refset_name : "";
  int earlier_start = -1, earlier_end = -1;
  if (debug) {
    log_debug("p_name = '%s'\n", short_name.c_str());
    log_debug("curr_ref_name = '%s'\n", refset_name.c_str());
  }
  // A match needs a node with its detail settled (an id or -2). The part's entities are then in
  // the block already and are not read a second time.
  for (const Part_struct_node& n : part_structure())
    if ((n.part_name == short_name || n.part_name == node_name) && (!ref_sets_on() || n.refset_name == this_set) &&
        n.gco_detail_id != -1) {
      if (debug) log_debug("detail '%d' already processed\n", n.gco_detail_id);
      earlier_start = n.start_ngco;
      earlier_end = n.end_ngco;
    }
  // 14. The read.
  int first = block->num_ents;
  if (earlier_start == -1 && earlier_end == -1) {
    std::vector<tag_t> to_read;
    for (tag_t object : kept) {
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
      // A solid that could be copied from an earlier read is finished with and stays out of the
      // list for the reader.
      if (type == UF_solid_type && copy_repeated_solid(node_name.c_str(), this_set.c_str(), object, block)) {
        if (debug)
          log_debug("Entity %d already processed - copied for this part %s and refset %s\n", tag_int(object),
                    node_name.c_str(), this_set.c_str());
        continue;
      }
      to_read.push_back(object);
    }
    // Taken after the loop above, so the reader starts behind whatever the copies added.
    int n = block->num_ents;
    // A part of model views alone is read for its views when they are read.
    if (!to_read.empty() || nx.read_views == 1) {
      const int read = read_ug_gco(block, &n, to_read.data(), static_cast<int>(to_read.size()), node_name.c_str());
      if (read < 0) {
        log_error("Error in reading UG database \n");
        return error_exit(node_name, part, 0);
      }
      // The return value counts when it lies beyond n; otherwise the larger of n and the block's
      // own count is used. The used count therefore never ends below n.
      block->num_ents = read > n ? read : std::max(n, block->num_ents);
    }
    if (debug) {
      log_debug(" Part '%s' has %d entities :\n", node_name.c_str(), static_cast<int>(to_read.size()));
      for (tag_t object : to_read) {
        int type = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
        log_debug("ent %d, type %d stype %d\n", tag_int(object), type, subtype);
      }
    }
  } else {
    first = earlier_start;
  }
  const int own_first = earlier_start == -1 && earlier_end == -1 ? first : block->num_ents;

  // 15. Dittos of the components, before the part's detail.
  if (run_settings.component_mode == 0) {
    // Runs after the descent, which sets the detail ids, and before this part's detail, so that
    // the dittos fall into the range from which its members are taken.
    for (const Instance_row& row : rows) {
      int type = 0, subtype = 0, layer = 0, shown = 0, colour = 0, font = 0, width = 0;
      check_entity_displayable(row.instance, &type, &subtype, &layer, &shown, &colour, &font, &width);
      if (debug)
        log_debug("INFO: ptype = %d, stype = %d col = %d, layer = %d, for instance %d, show = %d\n", type, subtype, colour,
                  layer, tag_int(row.instance), shown);
      // The second call writes to the same variables, so the layer, colour and visibility used
      // below are those of the occurrence.
      check_entity_displayable(row.occurrence, &type, &subtype, &layer, &shown, &colour, &font, &width);
      if (debug)
        log_debug("INFO: ptype = %d, stype = %d col = %d, layer = %d, for part_occ %d, show = %d\n", type, subtype, colour,
                  layer, tag_int(row.occurrence), shown);
      // 1 is shown; 0 is accepted with read_blank; any other value leaves the component out.
      if (shown != 1 && !(nx.read_blank && shown == 0)) continue;
      UF_PART_load_status_t load{};
      const int loaded = UF_ASSEM_ensure_child_loaded(row.instance, &load);
      const bool load_failed = loaded != 0 || load.failed;
      UF_PART_free_load_status(&load);
      // Passed over without a message, because the descent tried the same load and logged its
      // failure.
      if (load_failed) continue;
      double origin[3], matrix[9];
      if (UF_ASSEM_ask_orientation(row.instance, origin, matrix) != 0) {
        log_error("Error obtaining component origin data for ditto\n");
        break;
      }
      Component_data data;
      if (ask_component_data(row.occurrence, &data) != 0) {
        log_error("Error obtaining component data for ditto\n");
        break;
      }
      if (data.refset_name == "Empty") {
        log_debug("Part %s refset name %s instance ignored as refset = Empty\n", data.part_name.c_str(),
                  data.refset_name.c_str());
        log_debug("EMPTY PART FOUND FOR DITTO PROCESSING- CHECK COMPONENT processing\n");
        continue;
      }
      if (debug) {
        log_debug("UF_ASSEM_ask_component_data for Component (part_occ = %d, inst = %d):\n", tag_int(row.occurrence),
                  tag_int(row.instance));
        log_debug("Refset_name = '%s'\n", data.refset_name.c_str());
        log_debug("part_name = %s, instance_name = %s\n", data.part_name.c_str(), data.instance_name.c_str());
        log_debug("Origin = %f %f %f\n", origin[0], origin[1], origin[2]);
      }
      // The reference set's orientation in the component's part.
      if (!data.refset_name.empty() && data.refset_name != "None") {
        const tag_t child = UF_PART_ask_part_tag(data.part_name.c_str());
        if (child == NULL_TAG) {
          log_error("ERROR : getting instance part tag\n");
          break;
        }
        if (report_uf_error("Setting the displayed part", UF_PART_set_display_part(child)) != 0) {
          log_error("Error - getting refset '%s' info for Partname '%s', instance %d\n", data.refset_name.c_str(),
                    data.part_name.c_str(), tag_int(row.instance));
          log_error("Error - ditto may be positioned incorrectly - please check\n");
          continue;
        }
        const tag_t set = ask_ref_set_tag(data.refset_name.c_str());
        // The part must be displayed again before anything else is asked. If that fails, the loop
        // ends, as later steps would work in the wrong part.
        if (report_uf_error("Resetting the displayed part", UF_PART_set_display_part(part)) != 0) break;
        if (set != NULL_TAG) {
          double o[3], M[9];
          const int status = UF_ASSEM_ask_orientation(set, o, M);
          if (status != 0) {
            log_error("Error %d obtaining transform data for ref set\n", status);
            break;
          }
          if (debug) log_debug("UF_ASSEM_ask_orientation data ref_tag %d\n", tag_int(set));
          // The set's origin is in the component part's units, the
          // placement in this part's.
          const double child_factor = units_factor(child);
          // An inch component in a metric part has the ratio 25.4 / 1.0, so a set origin of 2
          // becomes 50.8. The rotation has no units and is left as it is.
          if (child_factor != part_factor)
            for (double& v : o) v *= child_factor / part_factor;
          // Works the set's orientation into matrix and origin, which from here on hold the
          // placement for the ditto.
          apply_refset_orientation(o, M, matrix, origin);
        }
      }
      int detail = -1;
      // The debug switch is off for this lookup alone and is restored before its result is tested,
      // so no exit from the loop can leave it off.
      const int switched = progress_switches.debug;
      progress_switches.debug = 0;
      const int kind = ditto_detail(block, data.part_name, data.refset_name, &detail);
      progress_switches.debug = switched;
      if (kind < 0) break;
      if (kind == 0) {
        // A promoted or linked body's detail has its dittos already: the
        // one nearest this instance takes its placement.
        double transform[12];
        // A ditto transform is twelve numbers: the nine of the rotation, then the origin. The
        // origin here has not yet been scaled to output units.
        std::memcpy(transform, matrix, sizeof matrix);
        std::memcpy(transform + 9, origin, sizeof origin);
        nx_read::set_promoted_ditto_transform(block, detail, transform, 1.0);
        continue;
      }
      // From this part's units to those of the output. An inch part written with a factor of 1.0
      // turns an origin of 2 into 50.8.
      if (part_factor != output_factor)
        for (double& v : origin) v *= part_factor / output_factor;
      // Drops the -2 of a component that was walked but got no detail: there is nothing to place.
      if (detail < 1) continue;
      // Asked for each ditto, since the room made earlier was reckoned from the part's entities
      // and the spare growth, not from the number of components.
      if (!reserve_gco_slots(block, block->num_ents, 1)) {
        log_error("Error realloc'ing lgco_data\n");
        return error_exit(node_name, part, 0);
      }
      double transform[12];
      std::memcpy(transform, matrix, sizeof matrix);
      std::memcpy(transform + 9, origin, sizeof origin);
      const int at = block->num_ents;
      // Usage 'n' together with the instance tag as he_id lets the member search below take the
      // ditto into this part's detail. The occurrence tag is stored negated in tg_id.
      if (!make_slot(block, at, GCO_DITTO, layer, 'n', create_ditto(2710, detail, 1.0, transform), tag_int(row.instance),
                     -tag_int(row.occurrence))) {
        log_error("Error obtaining component data for ditto\n");
        break;
      }
      block->num_ents = at + 1;
      if (nx.read_attrs) {
        int added = 0;
        log_debug("INFO : calling get_ug_attr for '%s' instance %d, part_occ %d\n", data.part_name.c_str(),
                  tag_int(row.instance), tag_int(row.occurrence));
        get_ug_attr(block, at, row.occurrence, &added);
        if (added && debug) log_debug("INFO : get_ug_attr has found %d attrs\n", added);
      }
      // Colour: the component's own, unless the detail's bodies have theirs.
      int use = colour;
      // A component colour gives way when the bodies have colours of their own, unless
      // instance_colour is 1. The second branch covers a colour of 0 or that setting: below the
      // top part, if the bodies show nothing but default colours, the colour is asked of the
      // occurrence directly. A detail without a deciding solid (-1) leaves the colour as it was.
      if (use != 0 && nx.instance_colour != 1) {
        if (detail_has_own_colour(block->num_ents, block, detail) == 1) use = 0;
      } else if (node_name != input && detail_has_own_colour(block->num_ents, block, detail) == 0) {
        UF_OBJ_disp_props_t props{};
        if (UF_OBJ_ask_display_properties(row.occurrence, &props) == 0) use = props.color;
      }
      if (use != 0) {
        const int rgb = dr_ug_colour(use);
        if (debug) log_debug("INFO: setting ditto colour to %d, RGB %d\n", use, rgb);
        // A negative value means no RGB was found for the colour, and the ditto gets no colour
        // attribute.
        if (rgb >= 0) add_colour_attribute(block->gco_data, at, 100, rgb);
      }
      const std::string mapped = map_output_name(data.instance_name.c_str());
      if (!mapped.empty()) add_tag_attribute(block->gco_data, at, mapped.c_str());
      report_uf_error("Resetting the displayed part", UF_PART_set_display_part(part));
      // row.occurrence belongs to the tree the caller is walking. This is the occurrence of the
      // same instance below this part's own root, which the validation properties are asked for.
      const tag_t local = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), row.instance);
      if (run_settings.mprops) nx_read::apply_ditto_valprops(local, block, at);
      log_read("Ditto %d Instance %d Part name %s Colour %d Name %s part_occ %d part_occ_local %d\n", at,
               tag_int(row.instance), data.part_name.c_str(), use, mapped.c_str(), tag_int(row.occurrence), tag_int(local));
      if (debug) log_debug("<DIAGS> - ngco = %d\n", block->num_ents);
    }
  }
  (void)own_first;

  // 16 - 20. The detail of a component part.
  const bool top = node_name == input;
  if (!top) {
    Part_struct_node* node = nullptr;
    std::string detail_set;
    // Looks for the node that still waits for its detail. The caller added it before the descent,
    // with the same name and set.
    for (Part_struct_node& n : part_structure())
      if ((n.part_name == node_name || n.part_name == short_name) && (!ref_sets_on() || n.refset_name == this_set) &&
          n.gco_detail_id == -1) {
        if (!node) node = &n;
        detail_set = n.refset_name;
        if (debug) log_debug("Matching detail, refset_name = %s\n", n.refset_name.c_str());
      }
    if (!ref_sets_on()) detail_set = "";
    // The part got its detail, or the -2 mark, in an earlier walk, so no second one is made.
    if (!node) {
      log_debug("gco_detail_id already set\n");
    } else {
      // The part's expressions and sketches join its detail.
      if (run_settings.smart) {
        // Called before the end of the range is taken, so that what they add to the block can
        // become members of the detail.
        get_ug_expressions(block, &block->num_ents);
        if (run_settings.smart_sketch) get_ug_sketches(block, &block->num_ents);
      }
      const int last = block->num_ents;
      if (debug) log_debug("using start_ngco = %d, end_ngco = %d\n", first, last);
      std::vector<int> members;
      for (int id = first; id < last; ++id) {
        // Details are created with usage 'g', so those of the sub-parts are not taken as members;
        // slots without a header or with a negative he_id are left out too.
        const HEntity_definition& s = block->gco_data[id];
        if (s.he_id >= 0 && s.header && s.header->usage == 'n') members.push_back(id);
      }
      const bool off_or_none = detail_set.empty() || detail_set == "None";
      if (run_settings.smart || ref_sets_on()) {
        // The filter comes first, so the generator marking works on the members that remain for
        // this reference set.
        if (!off_or_none) filter_refset_members(block, last, &members, detail_set.c_str());
        if (run_settings.smart) set_generator_usage(block, last, &members);
      }
      if (!reserve_gco_slots(block, block->num_ents, 1)) {
        log_error("Error realloc'ing lgco_data\n");
        return error_exit(node_name, part, 0);
      }
      const int at = block->num_ents;
      std::string det_name = node->part_name;
      const bool had_prt = det_name.size() > 4 && (det_name.compare(det_name.size() - 4, 4, ".prt") == 0 ||
                                                   det_name.compare(det_name.size() - 4, 4, ".PRT") == 0);
      if (had_prt) det_name.resize(det_name.size() - 4);
      // The set joins the name when ref_set_part_name asks for it: "wheel.PRT" with set "BODY"
      // becomes "wheel_BODY.prt", without it "wheel.prt". Details of one part read with two sets
      // can then be told apart.
      const bool named_set = nx.ref_set_part_name && !off_or_none;
      if (named_set) det_name += "_" + detail_set;
      det_name += ".prt";
      if (debug) log_debug("det_part_name = %s\n", det_name.c_str());
      if (!members.empty() || nx.read_empty_parts > 0) {
        if (!make_slot(block, at, GCO_DETAIL, 0, 'g',
                       create_detail(2700, static_cast<int>(members.size()), members.data()), tag_int(part), -1)) {
          log_error("Error - unable to create the DETAIL entity\n");
          return error_exit(node_name, part, 0);
        }
        if (!nx.part_layers) get_ug_layer_status(block, at, part);
        if (named_set) add_ref_set_attr(block, at, detail_set.c_str());
        set_detail_names(det_name.c_str(), input.c_str(), block, at);
        // Ends the wait of the node: the part above finds this id through ditto_detail, and later
        // components of the same part and set are not walked again.
        node->gco_detail_id = at;
        block->num_ents = at + 1;
        if (run_settings.mprops && !members.empty())
          nx_read::apply_detail_valprops(part, block, at, static_cast<int>(kept.size()), kept.data());
        int added = 0;
        if (nx.read_attrs) get_ug_part_attrs(block, at, part, &added);
        if (nx.read_lay_cat) get_ug_layer_categories(block, at, part, &added);
        log_read("Detail %d Part Tag %d Part name %s\n\n", at, tag_int(part), node->part_name.c_str());
      } else {
        // Marks the part as walked but without a detail. Being different from -1 it prevents
        // another walk, and being below 1 it keeps dittos from being made.
        node->gco_detail_id = -2;
      }
      // The range of the part's entities, end excluded and the detail's own slot not counted; a
      // later walk of the same part and set finds it here.
      node->start_ngco = first;
      node->end_ngco = last;
    }
  } else {
    // 21. The top part: its own expressions and sketches, and every
    // detail's members are generators.
    if (debug) log_debug("Assembly processing complete - top level part\n");
    // The top part has no detail, so its expressions and sketches stay in the block as entities of
    // their own.
    if (run_settings.smart) {
      get_ug_expressions(block, &block->num_ents);
      if (run_settings.smart_sketch) get_ug_sketches(block, &block->num_ents);
    }
    // Done once, when all sub-parts have returned: the member search above picks slots by usage
    // 'n', so members keep that usage until the details are built. Nodes at -1 or -2 have no
    // detail and are skipped.
    for (const Part_struct_node& n : part_structure()) {
      if (n.gco_detail_id < 0 || n.gco_detail_id >= block->num_ents) continue;
      if (debug) log_debug("ipart->gco_detail_id = %d\n", n.gco_detail_id);
      const HEntity_definition& d = block->gco_data[n.gco_detail_id];
      if (!d.entity || !d.header || d.header->entity_type != GCO_DETAIL) continue;
      const DETAIL* rec = static_cast<const DETAIL*>(d.entity);
      for (int k = 0; k < rec->num_ents; ++k) {
        HEntity_definition& m = block->gco_data[rec->member_ids[k]];
        if (m.header) m.header->usage = 'g';
        if (debug) log_debug("  setting gco_id %d to ENTITY_USAGE_GENERATOR\n", rec->member_ids[k]);
      }
    }
  }
  // A failed sub-part is reported after the rest has been read, so the block still holds all that
  // could be had.
  if (any_failed) return error_exit(node_name, part, 0);
  return result;
}
