/*
 * Makes one group entity in a GCO block for a CATIA V5 feature and moves the entities that belong
 * to it under that group, mostly by comparing names. The plain form makes a GCO_GROUP whose
 * members note its id; the structure form makes a GCO_DETAIL that holds the members and a
 * GCO_DITTO that stands for it. The main function first looks for a group already made, then makes
 * one, then picks by parent, type and switches where members come from, while Group_call holds the
 * state of that call and edits the lists. A second entry point calls the first without a parent
 * and then sweeps the remaining top-level entities into the group. Ids are indices into the
 * block's slot array, so entities are counted in only once their slot is filled.
 */
#include "catia5/read/visualisation/group_entities.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/state/read_log.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "model_repair/group_members.h"
#include "runtime/core/progress.h"

namespace {

constexpr int debug_slot = 0, print_info_slot = 23, normal_grouping_slot = 46, feature_name_slot = 87,
              utf8_slot = 107, group_struct_slot = 123, mbd_leaf_nodes_slot = 166;

// Only the presence of a variable counts: one set to "0" is still set.
bool env(const char* a, const char* b = nullptr) { return std::getenv(a) || (b && std::getenv(b)); }

bool is(const CATUnicodeString& text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (text.utf8() == w) return true;
  return false;
}

// The switch of a wireframe or surface super type that keeps its entities
// where they are: true when the super type is one and its switch is unset.
bool moves_by_super_type(const CATUnicodeString& super_type) {
  struct Row {
    const char* super_type;
    const char* variable;
    // Null where the row has one variable; env() then tests only the first.
    const char* other;
  };
  static const Row rows[] = {
      {"GSMZeroDim", "VX_CATIA5_MOVE_GSMZeroDim", "VX_CATIAV5_MOVE_GSMZeroDim"},
      {"GSMMonoDim", "VX_CATIA5_MOVE_GSMMonoDim", "VX_CATIAV5_MOVE_GSMMonoDim"},
      {"GSMBiDim", "VX_CATIA5_MOVE_GSMBiDim", "VX_CATIAV5_MOVE_GSMBiDim"},
      {"GSMPrimitive", "VX_CATIA5_MOVE_GSMPrimitive", "VX_CATIAV5_MOVE_GSMPrimitive"},
      {"GSMOperation", "VX_CATIA5_MOVE_GSMOperation", "VX_CATIAV5_MOVE_GSMOperation"},
      {"GSMGeom", "VX_CATIA5_MOVE_GSMGeom", nullptr},
      {"GSMInter", "VX_CATIA5_MOVE_GSMUInter", "VX_CATIAV5_MOVE_GSMUInter"},
  };
  // With super type "GSMGeom" and its variable unset this gives true, with it set false. A super
  // type outside the table gives false whatever the environment holds.
  for (const Row& r : rows)
    if (super_type.utf8() == r.super_type) return !env(r.variable, r.other);
  return false;
}

// The value stored as GEOMETRIC_SET. The tests run in order and the first hit wins: type
// "GSMPoint" with super type "GSMTool" gives 1, not 4, and type "HybridBody" with super type
// "GSMGeom" gives 4, not 5.
int geometric_set_kind(const CATUnicodeString& type, const CATUnicodeString& super_type) {
  if (type.utf8() == "GSMTool" || super_type.utf8() == "GSMTool") return 1;
  if (type.utf8() == "GSMPoint" ||
      is(super_type, {"GSMMonoDim", "GSMBiDim", "GSMPrimitive", "GSMOperation", "GSMInter", "GSMGeom"}))
    return 4;
  if (is(type, {"MechanicalTool", "HybridBody", "MechanicalPart", "FeatureBackUpGeoElem3D"})) return 5;
  return 2;
}

// State of one call. The block is borrowed, and the const methods still change it through the
// pointer. name and alias are the keys that named() compares with.
struct Group_call {
  std::FILE* progress;
  int debug, print_info, utf8;
  bool structure;
  GCO_block_struct* block;
  CATUnicodeString name, alias;

  HEntity_definition* slots() const { return block->gco_data; }
  // Null for an id out of range as well as for an empty slot, so callers may pass -1.
  const ENTITY_HEADER* header(int id) const {
    return id >= 0 && id < block->num_ents ? block->gco_data[id].header : nullptr;
  }
  int type_of(int id) const {
    const ENTITY_HEADER* h = header(id);
    return h ? h->entity_type : -1;
  }
  // Groups and details share the DETAIL record, so one helper serves both forms. A ditto gives
  // null; pass its id through receiver() first.
  DETAIL* list_of(int id) const {
    const int t = type_of(id);
    return t == GCO_DETAIL || t == GCO_GROUP ? static_cast<DETAIL*>(block->gco_data[id].entity) : nullptr;
  }
  // Where members of the group or parent `id` go: in the structure form
  // the detail of a ditto.
  int receiver(int id) const {
    // If ditto 8 refers to detail 7, receiver(8) is 7. Other ids come back unchanged.
    if (structure && type_of(id) == GCO_DITTO && block->gco_data[id].entity)
      return static_cast<const DITTO*>(block->gco_data[id].entity)->detail_id;
    return id;
  }

  // The entity carries the group's name.
  bool named(int e) const {
    CATUnicodeString tag;
    if (VXC_get_gco_data_tag(slots(), e, tag) != 0) return false;
    const CATUnicodeString display = VXC_get_text_attribute_CATUnicodeString(slots(), e, "DISPLAY_NAME");
    // A display name that is not empty decides alone: an entity displayed as "Pad.1" does not
    // match group "Pad.2", even if its tag equals the alias. The tag counts only when there is no
    // display name.
    if (!display.utf8().empty()) return display == name;
    return (!alias.utf8().empty() && tag == alias) || tag == name;
  }

  // Adds the member; in the plain form it names its group.
  void add_member(int owner, int member, int parent_group) const {
    // A nonzero return means the member was not added, so it must not get a PARENT_GROUP_ID.
    if (add_member_to_group(block, receiver(owner), member) != 0) return;
    if (!structure) VXC_add_integer_attribute(progress, debug, slots(), member, "PARENT_GROUP_ID", parent_group);
  }

  void text(int id, const char* attribute, const CATUnicodeString& value) const {
    VXC_add_text_attribute(progress, debug, utf8, print_info, slots(), id, attribute, value);
  }

  void name_slot(int id, const CATUnicodeString& display, bool has_display) const {
    const CATUnicodeString& tag = alias.utf8().empty() ? name : alias;
    // The tag is the alias when there is one, which is why named() compares tags with the alias
    // too. The returned string is freed here only in utf8 mode.
    char* kept = VXC_add_gco_data_tag(utf8, slots(), id, tag);
    if (utf8) std::free(kept);
    if (has_display) text(id, "DISPLAY_NAME", display);
  }

  // Fills the slot at num_ents but does not count it; the caller must raise num_ents before asking
  // for another, or the same slot is filled again. On -1 the record still belongs to the caller.
  int new_slot(int type, void* record, char visible, char usage) const {
    if (block->num_ents >= block->n_alloc) VXC_Update_Gco_block(1000, block);
    if (block->num_ents >= block->n_alloc) return -1;  // the block cannot grow
    const int id = block->num_ents;
    HEntity_definition& slot = block->gco_data[id];
    slot.entity = record;
    slot.header = create_entity_header(600, type, 0, 'm', 'y', visible, usage);
    return id;
  }

  // The group entity of the data model; the id that stands for it.
  int make(int show, int parent_id, const CATUnicodeString& display, bool has_display, int kind) const {
    const char visible = show ? 'y' : 'n';
    DETAIL* list = create_detail(structure ? 0 : 2);
    // A detail starts with usage 'g', so the sweeps that look for 'n' pass it by; its ditto is the
    // top-level entity instead. A plain group starts as 'n' and turns to 'g' once it is placed
    // under a parent.
    const int group = new_slot(structure ? GCO_DETAIL : GCO_GROUP, list, visible, structure ? 'g' : 'n');
    if (group < 0) {
      free_detail(&list);
      return -1;
    }
    block->gco_data[group].he_id = 1;
    if (!alias.utf8().empty()) text(group, "ALIAS", alias);
    name_slot(group, display, has_display);
    log_read_entity(progress, debug, print_info, "Group", 0, group, block->gco_data[group]);
    // Counting the detail here gives the ditto the next slot: with 7 entities before, the detail
    // is 7 and the ditto 8, and 8 is returned.
    VXC_Increment_Gco_block_num_ents(block);
    if (!structure) return group;
    // Three unit axes and a zero translation, so with scale 1.0 the ditto shows the detail where
    // it is.
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    DITTO* record = create_ditto(2710, group, 1.0, identity);
    // Without a ditto the detail itself stands for the group; receiver() hands its id back
    // unchanged, so members still reach it.
    if (!record) {
      free_ditto(&record);
      VXC_add_integer_attribute(progress, debug, slots(), group, "GEOMETRIC_SET", kind);
      return group;
    }
    const int ditto = new_slot(GCO_DITTO, record, visible, parent_id >= 0 ? 'g' : 'n');
    if (ditto < 0) {
      free_ditto(&record);
      VXC_add_integer_attribute(progress, debug, slots(), group, "GEOMETRIC_SET", kind);
      return group;
    }
    block->gco_data[ditto].he_id = ditto;
    log_read_entity(progress, debug, print_info, "Ditto", static_cast<std::uint32_t>(ditto), ditto,
                    block->gco_data[ditto]);
    VXC_Increment_Gco_block_num_ents(block);
    name_slot(ditto, display, has_display);
    VXC_add_integer_attribute(progress, debug, slots(), ditto, "GEOMETRIC_SET", kind);
    VXC_add_integer_attribute(progress, debug, slots(), group, "GEOMETRIC_SET", kind);
    return ditto;
  }

  // Takes the entity out of the first detail (other than `except`) that
  // lists it.
  void take_out_of_detail(int e, int except) const {
    // Stops at the first detail that lists the entity. From {4, 9, 12}, taking out 9 shifts 12
    // down and leaves {4, 12}. Lists of plain groups are not searched.
    for (int d = 0; d < block->num_ents; ++d) {
      if (d == except || type_of(d) != GCO_DETAIL) continue;
      DETAIL* list = list_of(d);
      if (!list || !list->member_ids) continue;
      int* end = list->member_ids + list->num_ents;
      int* at = std::find(list->member_ids, end, e);
      if (at == end) continue;
      std::copy(at + 1, end, at);
      --list->num_ents;
      return;
    }
  }

  // Moves the members of the parent that carry the group's name into the
  // group: the group takes the first one's place, later ones go.  Whether
  // any matched.
  bool gather_from_parent(int parent_id, int group) const {
    DETAIL* list = list_of(receiver(parent_id));
    if (!list || !list->member_ids) return false;
    bool matched = false;
    std::vector<int> moved;
    // Matches are only marked here and joined to the group after the list is compacted, so the
    // walk never runs over a list being changed. With group 20 and matches 5 and 8, {3, 5, 8, 6}
    // becomes {3, 20, -1, 6}, then {3, 20, 6}.
    for (int k = 0; k < list->num_ents; ++k) {
      const int m = list->member_ids[k];
      if (m == parent_id || m == group || m < 0 || !named(m)) continue;
      moved.push_back(m);
      list->member_ids[k] = matched ? -1 : group;
      matched = true;
    }
    list->num_ents = static_cast<int>(std::remove(list->member_ids, list->member_ids + list->num_ents, -1) -
                                      list->member_ids);
    for (int m : moved) add_member(group, m, group);
    if (matched && header(group)) block->gco_data[group].header->usage = 'g';
    return matched;
  }

  // The entities of a user feature's name: the top-level ones of the block
  // (no groups), or the first of the member source's list.  Whether any.
  bool gather_user_feature(int group, int member_source) const {
    if (member_source < 0) {
      bool matched = false;
      for (int e = 0; e < block->num_ents; ++e) {
        const ENTITY_HEADER* h = header(e);
        // Usage 'n' limits the scan to entities not yet placed under another.
        if (e == group || !h || h->usage != 'n' || h->entity_type == GCO_GROUP || !named(e)) continue;
        add_member(group, e, group);
        matched = true;
      }
      return matched;
    }
    DETAIL* list = list_of(receiver(member_source));
    for (int k = 0; list && list->member_ids && k < list->num_ents; ++k) {
      const int m = list->member_ids[k];
      if (m < 0 || type_of(m) == GCO_GROUP || !named(m)) continue;
      // Closes the gap before the entity joins the group, so it is not listed in both. The loop
      // ends with this match, so the shifted indices do no harm.
      std::copy(list->member_ids + k + 1, list->member_ids + list->num_ents, list->member_ids + k);
      --list->num_ents;
      add_member(group, m, group);
      return true;
    }
    return false;
  }

  // A solid's entities in the member source move into the parent, which
  // takes the first one's place in the list (the plain form only when the
  // parent is the list's last entry; the structure form when its ditto
  // stands after the match).
  void solid_members_to_parent(int parent_id, int member_source) const {
    // member_source must itself be a detail or group here; any other id gives no list and nothing
    // moves.
    DETAIL* list = member_source >= 0 ? list_of(member_source) : nullptr;
    if (!list || !list->member_ids) return;
    std::vector<int> moved;
    int first = -1;
    for (int k = 0; k < list->num_ents; ++k) {
      const int m = list->member_ids[k];
      if (m < 0 || m == parent_id || !named(m)) continue;
      moved.push_back(m);
      if (first < 0) first = k;
      list->member_ids[k] = -1;
    }
    // Structure form, parent 20, match 7: {4, 7, 9, 20} is {4, -1, 9, 20} by now, becomes {4, 20,
    // 9, -1}, and compacts to {4, 20, 9}. When the parent is not found where required, it keeps
    // its place and the matches just drop out.
    if (first >= 0) {
      int parent_at = -1;
      if (!structure) {
        if (list->member_ids[list->num_ents - 1] == parent_id) parent_at = list->num_ents - 1;
      } else {
        for (int k = list->num_ents - 1; k > first && parent_at < 0; --k)
          if (list->member_ids[k] == parent_id) parent_at = k;
      }
      if (parent_at >= 0) {
        list->member_ids[parent_at] = -1;
        list->member_ids[first] = parent_id;
      }
    }
    list->num_ents = static_cast<int>(std::remove(list->member_ids, list->member_ids + list->num_ents, -1) -
                                      list->member_ids);
    for (int m : moved) add_member(parent_id, m, parent_id);
  }
};

}  // namespace

// Returns the id that stands for the group (the ditto in the structure form), or -1 without a
// block, when no slot can be had, or for a "Solid" not already in `groups`, which gets no group of
// its own.
int VXC_add_group_to_gco_block(std::FILE* progress, catia5_read_args& args, CATUnicodeString name,
                               CATUnicodeString alias, int show, GCO_block_struct* block, int first_id,
                               int parent_id, int member_source, VXC_Catia5_groups& groups, CATUnicodeString type,
                               CATUnicodeString super_type) {
  if (!block || !block->gco_data) return -1;
  Group_call c{progress,
               args.get_read_arg(debug_slot),
               args.get_read_arg(print_info_slot),
               args.get_read_arg(utf8_slot),
               args.get_read_arg(group_struct_slot) != 0,
               block,
               name,
               alias};
  // A leaf's name is only its type, so the alias serves as both keys. The name is replaced by the
  // alias further down, so that groups.add stores the same pair this lookup uses.
  const bool leaf = type == name && (env("VX_CATIA5_CREATE_MBD_LEAF_NODES") || args.get_read_arg(mbd_leaf_nodes_slot));
  const int found = leaf ? groups.find(alias, alias) : groups.find(name, alias);
  // A group already made is returned as it is: no members are moved a second time.
  if (found >= 0) return found;
  const bool normal_grouping = args.get_read_arg(normal_grouping_slot) != 0;
  const bool feature_name = args.get_read_arg(feature_name_slot) != 0;
  int group = -1;
  if (type.utf8() != "Solid") {
    CATUnicodeString display = name;
    bool has_display = true;
    if (type.utf8() == "CompElementGeomFeature") {
      const std::string n = name.utf8();
      // The display name is what follows the last separator: "Note : Width" gives position 4 and,
      // from 7 on, "Width". Text is needed before it, so " : Width" (position 0) gets no display
      // name.
      const std::size_t at = n.rfind(" : ");
      has_display = at != std::string::npos && at >= 1;
      display = has_display ? CATUnicodeString::from_utf8(n.substr(at + 3)) : CATUnicodeString();
    } else if (leaf) {
      has_display = false;
      // Group_call took its own copy of the name, so both must change; named() compares with the
      // copy.
      name = c.name = alias;
    }
    group = c.make(show, parent_id, display, has_display, geometric_set_kind(type, super_type));
    if (group >= 0) groups.add(name, alias, group);
  }
  if (group < 0) {
    // -1 is also the result of a failed make(), so the type is tested again before any solid's
    // entities are moved.
    if (parent_id >= 0 && type.utf8() == "Solid" && !env("VX_CATIA5_MOVE_SOLID", "VX_CATIAV5_MOVE_SOLID"))
      c.solid_members_to_parent(parent_id, member_source);
    return group;
  }
  // Same as `group` in the plain form; in the structure form the detail behind the ditto, which
  // must not become a member of itself.
  const int own_detail = c.receiver(group);
  if (parent_id < 0) {
    // Without a parent, these types take only top-level solids, from first_id on, that carry the
    // group's name.
    if (!normal_grouping && is(type, {"MechanicalTool", "HybridBody", "GSMMultiSel"}) &&
        !env("VX_CATIA5_MOVE_SOLID", "VX_CATIAV5_MOVE_SOLID")) {
      if (first_id < 0) {
        log_warning("Warn: Failed adding entities to group as -1 first id\n");
        return group;
      }
      for (int e = first_id; e < block->num_ents; ++e) {
        const ENTITY_HEADER* h = c.header(e);
        if (h && h->entity_type == GCO_BREPSOL && h->usage == 'n' && c.named(e)) c.add_member(group, e, group);
      }
    } else if (moves_by_super_type(super_type)) {
      for (int e = std::max(first_id, 0); e < block->num_ents; ++e) {
        if (e == group || e == own_detail || !c.header(e) || !c.named(e)) continue;
        // These candidates are not limited to top-level ones, so one may already be listed in
        // another detail; it leaves that list first.
        c.take_out_of_detail(e, own_detail);
        c.add_member(group, e, group);
      }
    }
    return group;
  }
  if (is(type, {"MechanicalTool", "HybridBody"}) && feature_name) {
    // On a match the group already took a place in the parent's list, so adding it again would
    // list it twice.
    if (!c.gather_from_parent(parent_id, group)) c.add_member(parent_id, group, parent_id);
  } else {
    const bool by_kind = (type.utf8() == "GSMPoint" && !env("VX_CATIA5_MOVE_POINT", "VX_CATIAV5_MOVE_POINT")) ||
                         moves_by_super_type(super_type);
    bool matched = by_kind && c.gather_from_parent(parent_id, group);
    if (type.utf8() == "UdfFeature" && !env("VX_CATIA5_MOVE_UDFFEATURE", "VX_CATIAV5_MOVE_UDFFEATURE") &&
        c.gather_user_feature(group, member_source)) {
      c.add_member(parent_id, group, parent_id);
      matched = true;
    }
    if (!matched) {
      // Here the order is reversed: the part's group takes in the parent instead of being put
      // under it.
      if (type.utf8() == "MechanicalPart" && super_type.utf8() == "MechanicalRoot")
        c.add_member(group, parent_id, group);
      else
        c.add_member(parent_id, group, parent_id);
    }
  }
  // The group now lies below a parent, and 'g' keeps it out of later sweeps for top-level
  // entities. A part or root keeps the usage make() gave it.
  if (type.utf8() != "MechanicalPart" && super_type.utf8() != "MechanicalRoot" && c.header(group))
    block->gco_data[group].header->usage = 'g';
  return group;
}

// Groups what was read since first_id: take the block's entity count before reading and pass it
// here. The call below moves entities by name first; the loop then takes the rest whatever their
// names. It also runs when the group already existed.
int add_group_to_group(std::FILE* progress, catia5_read_args& args, CATUnicodeString name, CATUnicodeString alias,
                       int show, int first_id, GCO_block_struct* block, VXC_Catia5_groups& groups,
                       CATUnicodeString type, CATUnicodeString super_type) {
  const int id = VXC_add_group_to_gco_block(progress, args, name, alias, show, block, first_id, -1, -1, groups, type,
                                            super_type);
  if (id < 0 || !block || !block->gco_data) return id;
  const int print_info = args.get_read_arg(print_info_slot);
  const bool structure = args.get_read_arg(group_struct_slot) != 0;
  const int debug = args.get_read_arg(debug_slot);
  // The same step as receiver(): members go into the detail, while `id` remains the ditto.
  const int target = structure && block->gco_data[id].header && block->gco_data[id].header->entity_type == GCO_DITTO
                         ? static_cast<const DITTO*>(block->gco_data[id].entity)->detail_id
                         : id;
  CATUnicodeString group_tag;
  VXC_get_gco_data_tag(block->gco_data, id, group_tag);
  for (int s = std::max(first_id, 0); s < block->num_ents; ++s) {
    const ENTITY_HEADER* h = block->gco_data[s].header;
    // A new plain group is itself top-level and lies in the range, so it must be skipped. With
    // first_id 12 and the group made at 15, entities 12 to 14 are candidates.
    if (s == id || s == target || !h || h->usage != 'n') continue;
    if (print_info) {
      CATUnicodeString tag;
      VXC_get_gco_data_tag(block->gco_data, s, tag);
      if (h->entity_type == GCO_GROUP)
        log_info("Info: Added group id %d \"%s\" to group id %d \"%s\"\n", s, tag.utf8().c_str(), id,
                 group_tag.utf8().c_str());
      else
        log_info("Info: Added entity id %d to group id %d \"%s\"\n", s, id, group_tag.utf8().c_str());
    }
    // The group's id is noted on the member only after the add succeeded, and only in the plain
    // form, as in add_member().
    if (add_member_to_group(block, target, s) == 0 && !structure)
      VXC_add_integer_attribute(progress, debug, block->gco_data, s, "PARENT_GROUP_ID", id);
  }
  return id;
}
