/*
 * Keeps two kinds of assembly data complete in a written part: the bodies in its model reference
 * set and the attributes of its component occurrences. For the reference set it finds or creates
 * the design model set, collects the part's own solid and sheet bodies that are not in it yet and
 * adds them in one call. For the attributes it walks the occurrence tree from the root and copies
 * what each instance carries to its occurrence, leaving titles the occurrence already has. Arrays
 * and strings that NX returns are freed here, and errors are reported as they occur.
 */
#include "nx/writer/structure/ref_sets.h"

#include <cstring>

#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"

// Returns 1 in either case, so the result does not tell whether the object is a member; an empty
// sets does. For a non-member names holds the single word "None", so the two lists run in parallel
// for members only and loops should go by the size of sets.
int get_ref_set_names(tag_t object, std::vector<tag_t>& sets, std::vector<std::string>& names) {
  sets.clear();
  names.clear();
  int type = 0, subtype = 0;
  report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(object, &type, &subtype));
  logical member = 0;
  if (UF_ASSEM_is_ref_set_member(object, &member) != 0 || !member) {
    if (nx_write.debug) log_debug("UG tag id %d is NOT a ref_set member\n", static_cast<int>(object));
    names.emplace_back("None");
    return 1;
  }
  if (nx_write.debug) log_debug("UG tag id %d is a ref_set member\n", static_cast<int>(object));
  int count = 0;
  tag_t* found = nullptr;
  // A failed query sets the count to 0, so the loop does not touch an array that may not have been
  // filled.
  if (report_uf_error("UF_ASSEM_ask_ref_sets", UF_ASSEM_ask_ref_sets(object, &count, &found)) != 0) count = 0;
  if (nx_write.debug) log_debug("No of refsets a member of = %d\n", count);
  for (int i = 0; i < count; ++i) {
    char name[UF_ASSEM_REF_SET_NAME_LEN + 1] = {};
    double origin[3], matrix[9];
    int n = 0;
    tag_t* members = nullptr;
    // A set whose data cannot be read is left out of both lists, which keeps the same index valid
    // in each. Its members are of no interest, but the array is allocated by the call and has to
    // be freed.
    if (report_uf_error("UF_ASSEM_ask_ref_set_data", UF_ASSEM_ask_ref_set_data(found[i], name, origin, matrix, &n, &members)) !=
        0)
      continue;
    sets.push_back(found[i]);
    names.emplace_back(name);
    if (members) UF_free(members);
  }
  if (found) UF_free(found);
  return 1;
}

int is_ref_set_member(tag_t body, const char* name) {
  std::vector<tag_t> sets;
  std::vector<std::string> names;
  get_ref_set_names(body, sets, names);
  if (nx_write.debug) log_debug("body tag %d is a ref_set member of %d sets\n", static_cast<int>(body), static_cast<int>(sets.size()));
  // Bounded by sets, not names, so that the "None" entry of a non-member is never compared with a
  // set of that name. A null name matches nothing, and the comparison is exact.
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (nx_write.debug) log_debug("refset name %d = %s\n", static_cast<int>(i), names[i].c_str());
    if (name && names[i] == name) return 1;
  }
  return 0;
}

int add_solids_to_model_ref_set(tag_t part) {
  if (nx_write.debug) log_debug("\n<INFO> - Checking solid ref set info for part tag %d\n", static_cast<int>(part));
  char* value = nullptr;
  // The default is asked even when the part already has a model set, and a failure here ends the
  // work before any set is looked at.
  int status = UF_get_customer_default("Assemblies_ModelReferenceSet", 0, &value);
  if (status != 0) {
    log_error("ERROR - rc %d from UF_get_customer_default (Model Reference Set) \n", status);
    if (status > 1) report_uf_error("UF_get_customer_default", status);
    else log_error("ERROR : No customer Model reference set has been supplied\n");
    return status;
  }
  // Copied into a string so that the returned buffer can be freed at once.
  std::string name = value ? value : "";
  if (value) UF_free(value);
  if (nx_write.debug && !name.empty()) log_debug("<DEBUG> - Default model ref set is '%s'\n", name.c_str());
  tag_t model = NULL_TAG;
  for (tag_t set = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_reference_set_type, &set) == 0 && set != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(set, &type, &subtype);
    char set_name[UF_OBJ_NAME_LEN + 1] = {};
    report_uf_error("UF_OBJ_ask_name", UF_OBJ_ask_name(set, set_name));
    if (nx_write.debug)
      log_debug("ref tag %d is type %d, subtype %d, name '%s'\n", static_cast<int>(set), type, subtype, set_name);
    if (subtype == UF_reference_design_model_subtype) {
      model = set;
      // The set found in the part wins over the customer default. With a default "MODEL" and an
      // existing set "BODY", name becomes "BODY"; the membership test further down goes by name
      // and would otherwise miss the bodies already in the set.
      if (name != set_name) name = set_name;
      break;
    }
  }
  // Taken before the creation below fills model, since afterwards the tag no longer tells whether
  // the set was there before.
  const bool existed = model != NULL_TAG;
  if (!existed) {
    if (name.empty()) {
      log_error("No Model Reference sets exist, and no default name specified\n");
      log_error("==> No reference set body processing done\n");
      return 1;
    }
    if (nx_write.debug) {
      log_debug("No model ref sets found, creating default named '%s'\n", name.c_str());
      log_debug(" length = %d\n", static_cast<int>(name.size()));
    }
    const double origin[3] = {0, 0, 0};
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Created empty at the origin with the identity orientation; the bodies are added below
    // together with those for the existing-set case.
    status = report_uf_error("UF_ASSEM_create_ref_set",
                             UF_ASSEM_create_ref_set(name.c_str(), origin, identity, nullptr, 0, &model));
    if (status != 0) return status;
  }
  if (nx_write.debug) log_debug("<DEBUG> - cycling solid/sheet bodies in part tag %d\n", static_cast<int>(part));
  std::vector<tag_t> bodies;
  // The bodies are collected first and added after the cycle has ended, so the set is not changed
  // while the part's objects are being cycled.
  for (tag_t body = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &body) == 0 && body != NULL_TAG;) {
    int type = 0, subtype = 0;
    // Solid-type objects include faces and edges as well as bodies, so the subtype is tested
    // before the body type is asked.
    if (UF_OBJ_ask_type_and_subtype(body, &type, &subtype) != 0 || subtype != UF_solid_body_subtype) continue;
    int body_type = 0;
    if (UF_MODL_ask_body_type(body, &body_type) != 0) continue;
    if (body_type != UF_MODL_SOLID_BODY && body_type != UF_MODL_SHEET_BODY) continue;
    if (nx_write.debug) log_debug("<INFO> - body tag %d is type %d\n", static_cast<int>(body), body_type);
    // Occurrences belong to the bodies of component parts; the set gets the part's own bodies.
    if (UF_ASSEM_is_occurrence(body)) {
      if (nx_write.debug) log_debug("<DEBUG> - solid tag %d is an occurence - skipping\n", static_cast<int>(body));
      continue;
    }
    // A set created just now has no members, so the lookup for each body is needed only for one
    // that existed before.
    if (existed) {
      const int member = is_ref_set_member(body, name.c_str());
      if (nx_write.debug) log_debug("<DEBUG> - body tag %d, is_member = %d\n", static_cast<int>(body), member);
      if (member) continue;
    }
    if (nx_write.debug)
      log_debug("<DEBUG> - Adding body tag %d to list at pos %d\n", static_cast<int>(body), static_cast<int>(bodies.size()));
    bodies.push_back(body);
  }
  // With nothing to add the status is 0, so a second run over the same part succeeds without a
  // change.
  status = 0;
  if (!bodies.empty()) {
    if (nx_write.debug)
      log_debug("<DEBUG> - Adding %d bodies to def model refset '%s'\n", static_cast<int>(bodies.size()), name.c_str());
    status = report_uf_error("UF_ASSEM_add_ref_set_members",
                             UF_ASSEM_add_ref_set_members(model, static_cast<int>(bodies.size()), bodies.data()));
  }
  return status;
}

// Returns -1 only when the attributes cannot be counted. A null instance, an instance without
// attributes and single attributes that fail to copy all give 0; the last are seen in the log.
int copy_instance_attributes(tag_t instance, tag_t occurrence) {
  if (instance == NULL_TAG) return 0;
  int count = 0;
  if (report_uf_error("UF_ATTR_count_attributes", UF_ATTR_count_attributes(instance, UF_ATTR_any, &count)) != 0) return -1;
  log_debug("INFO : UG ent %d UF_ATTR_count_attributes on inst return %d attrs\n", static_cast<int>(instance), count);
  if (count == 0) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(instance, &type, &subtype);
    log_debug("INFO : Obj %d is type (%d, %d)\n", static_cast<int>(instance), type, subtype);
    return 0;
  }
  // The index is the cycle's own cursor: it starts at 0, is moved on by each UF_ATTR_cycle call
  // and is 0 again at the end of the list. The counter i is kept apart from it to bound the loop
  // and to detect an early end.
  int index = 0, i = 0;
  for (; i < count; ++i) {
    char title[UF_ATTR_MAX_TITLE_LEN + 1] = {};
    UF_ATTR_value_t value{};
    if (report_uf_error("UF_ATTR_cycle", UF_ATTR_cycle(instance, &index, UF_ATTR_any, title, &value)) != 0 || index == 0)
      break;
    log_debug("INFO : Attr title = '%s', type = %d\n", title, value.type);
    logical locked = 0;
    // A status of 0 is taken to mean that the occurrence already has an attribute with this title,
    // and then its value is kept. The lock state itself is not used.
    const bool held = UF_ATTR_ask_locked(occurrence, title, &locked) == 0;
    const int occ = static_cast<int>(occurrence);
    switch (value.type) {
      case UF_ATTR_integer:
        log_debug("INFO :    Integer value = %d\n", value.value.integer);
        if (!held && report_uf_error("UF_ATTR_assign for integer ", UF_ATTR_assign(occurrence, title, value)) == 0)
          log_debug("INFO :   added attr (INTEGER) '%s' (%d) to part occ tag %d\n", title, value.value.integer, occ);
        break;
      case UF_ATTR_real:
        log_debug("INFO :    Double value = %f\n", value.value.real);
        if (!held && report_uf_error("UF_ATTR_assign for real ", UF_ATTR_assign(occurrence, title, value)) == 0)
          log_debug("INFO :   added attr (REAL) '%s' (%f) to part occ tag %d\n", title, value.value.real, occ);
        break;
      case UF_ATTR_time: {
        log_debug("INFO :    Date/Time value = %d, %d\n", value.value.time[0], value.value.time[1]);
        char date[21] = {}, time[21] = {};
        // The conversion to text serves the log; the assignment uses the raw time value, so a
        // failed conversion does not affect the copy.
        report_uf_error("uc4582", uc4582(value.value.time, 0, date, time));
        log_debug("INFO :    Date/Time = %s %s\n", date, time);
        if (!held && report_uf_error("UF_ATTR_assign for time ", UF_ATTR_assign(occurrence, title, value)) == 0) {
          std::string both = date;
          both += ' ';
          both += time;
          log_debug("INFO :   added attr (TIME) '%s' (%s) to part occ tag %d\n", title, both.c_str(), occ);
        }
        break;
      }
      case UF_ATTR_null: log_debug("INFO :    NULL value\n"); break;
      case UF_ATTR_string:
      // String and reference share a branch since both carry allocated text in the value. It is
      // freed after the assignment and the log lines that read it, and also when the occurrence
      // kept its own value.
      case UF_ATTR_reference: {
        const bool text = value.type == UF_ATTR_string;
        const char* v = text ? value.value.string : value.value.reference;
        log_debug(text ? "INFO :    String value = '%s'\n" : "INFO :    Reference value = '%s'\n", v ? v : "");
        if (!held && report_uf_error(text ? "UF_ATTR_assign for string " : "UF_ATTR_assign for reference ",
                                     UF_ATTR_assign(occurrence, title, value)) == 0)
          log_debug(text ? "INFO :   added attr (STRING) '%s' (%s) to part occ tag %d\n"
                         : "INFO :   added attr (REFERENCE) '%s' (%s) to part occ tag %d\n",
                    title, v ? v : "", occ);
        if (v) UF_free(const_cast<char*>(v));
        break;
      }
      default: log_debug("INFO :    No attribute\n"); break;
    }
  }
  // The loop leaves early on a cycle error or an early end of the list, so i below count means
  // that attributes were passed over. This is logged but does not change the result.
  if (i < count) log_error("INFO : Attr mis-match (i = %d, num_attr = %d)\n", i, count);
  return 0;
}

namespace {

// Depth first, with a component handled before its children. The root at depth 0 has no instance
// of its own, so it is only descended from.
int walk_component_attributes(tag_t occurrence, int depth) {
  char part_name[257] = {}, refset[UF_ASSEM_REF_SET_NAME_LEN + 1] = {}, instance_name[UF_OBJ_NAME_LEN + 1] = {};
  double origin[3], matrix[9], transform[4][4];
  int status = 0;
  if (depth > 0 && UF_ASSEM_ask_component_data(occurrence, part_name, refset, instance_name, origin, matrix, transform) == 0) {
    log_debug("DEBUG: UF_ASSEM_ask_component_data for comp %d :\n", static_cast<int>(occurrence));
    log_debug("     :   refset_name = %s\n", refset);
    const tag_t instance = UF_ASSEM_ask_inst_of_part_occ(occurrence);
    log_debug("     :   part_name = %s, instance = %d, instance_name = %s\n", part_name, static_cast<int>(instance),
              instance_name);
    log_debug("UF_ASSEM_ask_inst_of_part_occ gives inst = %d\n", static_cast<int>(instance));
    // A component whose data cannot be read is not copied, but its children are still visited.
    status = copy_instance_attributes(instance, occurrence);
  }
  tag_t* children = nullptr;
  const int n = UF_ASSEM_ask_part_occ_children(occurrence, &children);
  if (n <= 0) log_debug("INFO : leaf node '%s', tag %d\n", part_name, static_cast<int>(occurrence));
  for (int i = 0; i < n; ++i) {
    const int s = walk_component_attributes(children[i], depth + 1);
    // One failure does not stop the siblings. The last non-zero status is kept, so children
    // returning 0, -1, 0 give -1.
    if (s != 0) status = s;
  }
  // The child array belongs to this level and is freed after the recursion has finished with its
  // tags.
  if (children) UF_free(children);
  return status;
}

}  // namespace

int copy_component_attributes(HEntity_definition* slots, int num_ents, tag_t part) {
  (void)slots;
  (void)num_ents;
  if (part == NULL_TAG) return 0;
  const tag_t root = UF_ASSEM_ask_root_part_occ(part);
  // A part without components has no root occurrence; there is nothing to copy and this counts as
  // success.
  if (root == NULL_TAG) return 0;
  return walk_component_attributes(root, 0);
}
