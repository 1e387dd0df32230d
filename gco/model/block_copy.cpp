// Block copy, block move, the detail block and the entity list append: which
// slots are carried, how the target grows and how its slots are filled.
// The per-type carrying and id rewriting is in block_references.cpp.
#include "gco/model/block_copy.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/block_references.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"

namespace {

int slot_type(const HEntity_definition& slot) {
  return gco_slot_type(&slot, Slot_type_rules{.missing = GCO_UNKNOWN});
}

// A slot without a record, or with a negative he_id, is not carried by a block copy or move in its
// own right.
bool live(const HEntity_definition& slot) { return slot.header && slot.he_id >= 0 && slot.entity; }

// Releases what a target slot holds and leaves it as a new slot.
void clear_slot(HEntity_definition* slots, int index) {
  // The slot's contents must go before its ids are reset, and -1 in he_id makes live() false for
  // the slot afterwards.
  free_gco_entity(slots, index);
  slots[index].he_id = -1;
  slots[index].tg_id = -1;
}

// Copies of the header, relations and attributes of `from` into `to`; false
// when one of them could not be copied.
bool copy_slot_parts(const HEntity_definition& from, HEntity_definition& to) {
  // The copy functions take the address of a pointer, so local pointers stand in for the members
  // of the const source slot.
  ENTITY_HEADER* header = from.header;
  RELATIONS* relations = from.relations;
  ATTRIBUTES* attributes = from.attributes;
  to.header = header ? copy_entity_header(&header) : nullptr;
  to.relations = relations ? copy_relations(&relations) : nullptr;
  to.attributes = attributes ? copy_attributes(&attributes) : nullptr;
  // A part that the source lacks counts as copied. On false, the parts that did succeed stay in
  // `to`, and the caller must release them.
  return (!header || to.header) && (!relations || to.relations) && (!attributes || to.attributes);
}

// Grows the target so that it holds `needed` slots.
bool make_room(GCO_block_struct* target, int needed, int extra) {
  if (target->n_alloc >= needed) return true;
  // A zero return from the growth is not enough by itself; the allocated count is tested again
  // before the caller writes to the new slots.
  return increase_gco_block(target, extra) == 0 && target->n_alloc >= needed;
}

// Appends the marked slots of source to target in two passes. The first fills ids, header,
// relations and attributes for all of them, the second installs each record and rewrites its ids.
// Returns 0, also when nothing is marked, or -1.
int carry_block(GCO_block_struct* source, GCO_block_struct* target, bool move) {
  // Copying a block into itself is allowed. The slot count n is taken before growth, so the
  // appended copies are not visited in turn.
  if (!source || !target || (move && source == target)) return -1;
  const int n = source->gco_data ? source->num_ents : 0;
  Id_map map(0, n - 1);
  for (int i = 0; i < n; ++i) {
    const HEntity_definition& slot = source->gco_data[i];
    if (!live(slot)) continue;
    map.mark(i);
    const int type = slot_type(slot);
    // The faces of a solid are marked through the map as well, which is why the type check below
    // waits until this loop has ended.
    if (type == GCO_BREPSOL || type == GCO_OPENSOL) mark_face_ids(source->gco_data, n, i, map);
  }
  // Every carried slot is checked before anything is carried.
  for (int i = 0; i < n; ++i) {
    if (!map.marked(i)) continue;
    const int type = slot_type(source->gco_data[i]);
    if (!block_copy_supported(type)) {
      log_error(move ? "Error in move block - unsupported type %d\n"
                     : "Error in copy block - unsupported type %d\n",
                type);
      return -1;
    }
  }
  const int first = target->num_ents;
  // Marked slots get target indexes from `first` on. With first = 10 and three marked slots,
  // carried is 3, new_count is 13 and target slots 10 to 12 are filled.
  const int carried = map.number(first);
  if (carried == 0) return 0;
  // Written as a subtraction so that the test itself cannot overflow.
  if (first > INT_MAX - carried) return -1;
  const int new_count = first + carried;
  if (!make_room(target, new_count, carried)) return -1;

  // The slot arrays are read again: growing the target may have moved it.
  HEntity_definition* from = source->gco_data;
  HEntity_definition* to = target->gco_data;
  bool failed = false;
  for (int i = 0; i < n && !failed; ++i) {
    if (!map.marked(i)) continue;
    HEntity_definition& src = from[i];
    HEntity_definition& dst = to[map.lookup(i)];
    dst.he_id = src.he_id;
    dst.tg_id = src.tg_id;
    dst.entity = nullptr;
    // A move hands the pointers over and nulls them in the source, so each part keeps a single
    // owner. Nothing in the move branches of either pass sets `failed`, so the rollback below,
    // which frees target slots, never runs on parts taken from a source.
    if (move) {
      dst.header = src.header;
      dst.relations = src.relations;
      dst.attributes = src.attributes;
      src.header = nullptr;
      src.relations = nullptr;
      src.attributes = nullptr;
    } else {
      failed = !copy_slot_parts(src, dst);
    }
  }

  Reference_pass pass;
  pass.map = &map;
  pass.target = to;
  // The new slots are counted here although target->num_ents does not include them yet.
  pass.target_count = new_count;
  for (int i = 0; i < n && !failed; ++i) {
    if (!map.marked(i)) continue;
    const int j = map.lookup(i);
    // The type is read from the target slot because a move has already taken the header away from
    // the source slot.
    const int type = slot_type(to[j]);
    if (move) {
      to[j].entity = from[i].entity;
      from[i].entity = nullptr;
    } else {
      // Failure is reported through the flag, not through the returned pointer.
      to[j].entity = carry_record_copy(type, from[i].entity, &failed);
      if (failed) break;
      // The copied attributes still carry the source group's 50704 value. When it is positive it
      // is replaced by the entity count of the copy: a value of 20 on a group of 12 entities leads
      // to 12 being set.
      if (type == GCO_GROUP) {
        int num_alloc = 0;
        get_attribute_50704(to, j, &num_alloc);
        if (num_alloc > 0)
          set_num_alloc_attribute(to, j, static_cast<DETAIL*>(to[j].entity)->num_ents);
      }
    }
    rewrite_references(type, j, pass);
  }
  // Target slots from `first` on are emptied again. Since num_ents has not been raised, the target
  // then holds the same entities as before the call, though its array may have grown.
  if (failed) {
    for (int j = first; j < new_count; ++j) clear_slot(to, j);
    return -1;
  }
  // Runs once, after every carried record is in its target slot.
  rewrite_sketch_datums(pass);
  target->num_ents = new_count;
  return 0;
}

// The collection of the entities that a detail copy carries: the members
// and, by member type, what they reference.  Marks live in an array over the
// whole block; ids outside it, and slots without a header, are never marked.
class Detail_collector {
 public:
  // The callback captures `this`, so a copied or moved collector would still mark in the original
  // object. marks_ is declared before topology_ and therefore exists when the follower is built.
  Detail_collector(HEntity_definition* slots, int count)
      : slots_(slots),
        count_(count),
        marks_(count > 0 ? count : 0, 0),
        topology_(slots, count, [this](int id) { add(id); }) {}

  // A negative id met through a B-rep member's faces fails the collection.
  bool failed() const { return topology_.failed(); }
  bool marked(int id) const { return id >= 0 && id < count_ && marks_[id]; }

  void add(int id) {
    if (id >= 0 && id < count_ && slots_[id].header) marks_[id] = 1;
  }

  // Marks one member and, for the types that refer to other entities, what it needs. An id outside
  // the block or a slot without a header is ignored rather than failing the collection.
  void member(int id) {
    if (id < 0 || id >= count_ || !slots_[id].header) return;
    const int type = slot_type(slots_[id]);
    switch (type) {
      case GCO_BREPSOL:
      case GCO_OPENSOL:
        add(id);
        topology_.solid_faces(id, true);
        return;
      case GCO_GROUP:
        // A group nested in itself, directly or through others, is walked once.
        if (std::find(groups_.begin(), groups_.end(), id) != groups_.end()) return;
        // The id is noted before the group's references are followed. If group 5 holds group 8 and
        // group 8 holds group 5, the second visit to 5 returns at once instead of recursing
        // without end.
        groups_.push_back(id);
        [[fallthrough]];
      case GCO_PRIMSOL:
      case GCO_CSGSOL:
      case GCO_DIMENSION2:
      case GCO_CONSTRAINT:
      case GCO_SKETCH:
      case GCO_COMP_CRV:
        add(id);
        references(type, id);
        return;
      default:
        add(id);
        return;
    }
  }

 private:
  // What the record of a member references, followed by what it names.
  void references(int type, int id) {
    // The references are only read here, although the callback receives them as modifiable ints;
    // ids are rewritten later, in the copies.
    for_each_reference(type, slots_[id].entity, [&](int& ref, const Ref_info& info) {
      // The limit below which a value means no reference belongs to the field. With none_below 0,
      // a -1 is skipped and 0 is followed; with 1, a 0 is skipped too.
      if (ref < info.none_below) return;
      switch (info.role) {
        case Ref_role::edge:
          // Marking is left to topology_, which reaches add() through the callback given in the
          // constructor.
          topology_.edge(ref, false);
          break;
        case Ref_role::face:
          topology_.face(ref, false);
          break;
        case Ref_role::face_or_surface:
          add(ref);
          // A plain surface needs only its mark; the topology is followed just when the slot
          // really holds a face.
          if (typed_record(slots_, count_, ref, GCO_FACE)) topology_.face(ref, false);
          break;
        case Ref_role::solid:
          add(ref);
          topology_.solid_faces(ref, false);
          break;
        case Ref_role::operand: {
          if (ref <= 0) break;  // the result of an earlier operation, or nothing
          // The upper bound is tested before the slot is read. An id past the end becomes
          // GCO_UNKNOWN and is then ignored by add().
          const int t = ref < count_ ? slot_type(slots_[ref]) : GCO_UNKNOWN;
          if (t == GCO_PRIMSOL) {
            add(ref);
            // A primitive operand may refer to further entities itself, so its record is walked in
            // the same way.
            references(t, ref);
          } else if (t == GCO_BREPSOL || t == GCO_OPENSOL) {
            add(ref);
            topology_.solid_faces(ref, false);
          } else {
            add(ref);
          }
          break;
        }
        case Ref_role::member:
          // Goes back through member(), so a nested member is treated exactly like one listed
          // directly in the detail.
          member(ref);
          break;
        case Ref_role::sketch_dimension: {
          add(ref);
          // The entities that the listed dimension's datums name.
          const auto* d =
              static_cast<const DIMENSION2*>(typed_record(slots_, count_, ref, GCO_DIMENSION2));
          for (int k = 0; d && d->datum && k < d->ndatum; ++k)
            if (d->datum[k] && d->datum[k]->he_id > 0) add(d->datum[k]->he_id);
          break;
        }
        default:
          add(ref);
          break;
      }
    });
    // A dimension can name one more entity outside its record, in the first int of its 30311 item.
    // That entity is marked, but its own references are not followed.
    if (type == GCO_DIMENSION2) {
      const ATTRIBUTE_ITEM* link = first_attribute_item(slots_, id, 30311, 'i');
      if (link && link->nvalues > 0 && link->values) add(link->values[0].i);
    }
  }

  HEntity_definition* slots_;
  int count_;
  std::vector<char> marks_;
  Topology_follower topology_;
  // Ids of the groups already walked; it ends the recursion for nested groups.
  std::vector<int> groups_;
};

}  // namespace

int copy_gco_block(GCO_block_struct* source, GCO_block_struct* target) {
  return carry_block(source, target, false);
}

// After a successful move the carried source slots keep he_id and tg_id but have a null header,
// relations, attributes and record, and the source's num_ents is unchanged.
int move_gco_block(GCO_block_struct* source, GCO_block_struct* target) {
  return carry_block(source, target, true);
}

namespace {

// Builds a new block with the detail's own header in slot 0 and the collected entities from slot 1
// on. `sources` may be null; otherwise it receives the original slot id of each new slot.
int copy_detail_members(GCO_block_struct* block, int detail_id, GCO_block_struct* new_block,
                        std::vector<int>* sources) {
  if (!block || !block->gco_data || !new_block) return -1;
  const int count = block->num_ents;
  HEntity_definition* slots = block->gco_data;
  const DETAIL* detail =
      static_cast<const DETAIL*>(typed_record(slots, count, detail_id, GCO_DETAIL));
  // The returns up to here leave *new_block as it was. The next statement overwrites it without
  // releasing anything, so the caller must pass a block that owns no slots.
  if (!detail) return -1;
  *new_block = GCO_block_struct{nullptr, 0, 0, -1};

  Detail_collector collector(slots, count);
  for (int m = 0; detail->member_ids && m < detail->num_ents; ++m)
    collector.member(detail->member_ids[m]);
  if (collector.failed()) return -1;

  // The id range of the detail: the detail itself and everything collected.
  int lo = detail_id;
  int hi = detail_id;
  for (int i = 0; i < count; ++i) {
    if (!collector.marked(i)) continue;
    lo = std::min(lo, i);
    hi = std::max(hi, i);
  }
  // The map spans only the ids in use: detail 40 with collected entities 12, 37 and 45 gives the
  // range 12 to 45. The detail itself is not marked by this, since slot 0 is filled separately.
  Id_map map(lo, hi);
  for (int i = lo; i <= hi; ++i)
    if (collector.marked(i)) map.mark(i);
  for (int i = lo; i <= hi; ++i) {
    if (!map.marked(i)) continue;
    const int type = slot_type(slots[i]);
    // Stricter than a block copy: a collected detail or GCO_X_HATCH also ends the operation.
    // Nothing has been allocated at this point, so the new block is still empty.
    if (!block_copy_supported(type) || type == GCO_DETAIL || type == GCO_X_HATCH) {
      log_error("Error in copy detail block - unsupported type %d\n", type);
      return -1;
    }
  }
  // Numbering starts at 1 because slot 0 is kept for the detail. Three collected entities take
  // slots 1 to 3 and total is 4.
  const int carried = map.number(1);
  const int total = carried + 1;
  if (increase_gco_block(new_block, total) != 0 || new_block->n_alloc < total) {
    log_error("Error - Out of Memory for detail processing - Aborting\n");
    free_gco_block(new_block);
    new_block->read_leg = -1;
    return -1;
  }
  HEntity_definition* to = new_block->gco_data;
  new_block->num_ents = total;  // every slot is released should a step fail
  auto fail = [&]() {
    free_gco_block(new_block);
    new_block->read_leg = -1;
    return -1;
  };

  // Slot 0: the detail's own header, relations and attributes.
  if (!copy_slot_parts(slots[detail_id], to[0])) return fail();
  to[0].he_id = -1;
  to[0].tg_id = -1;
  to[0].header->usage = 'g';
  for (int i = lo; i <= hi; ++i) {
    if (!map.marked(i)) continue;
    HEntity_definition& dst = to[map.lookup(i)];
    // A negative he_id is raised to 0, because live() would otherwise skip the slot in a later
    // block copy or move: -1 becomes 0, 7 stays 7. Slot 0 keeps -1 and is therefore not live.
    dst.he_id = std::max(slots[i].he_id, 0);
    dst.tg_id = slots[i].tg_id;
    if (!copy_slot_parts(slots[i], dst)) return fail();
    dst.header->usage = 'n';
  }

  Reference_pass pass;
  pass.map = &map;
  pass.target = to;
  pass.target_count = total;
  pass.detail = true;
  for (int i = lo; i <= hi; ++i) {
    if (!map.marked(i)) continue;
    const int j = map.lookup(i);
    const int type = slot_type(slots[i]);
    // Such a slot still has its header, relations and attributes, but its record stays null and
    // there are no ids to rewrite.
    if (type == GCO_DITTO || !slots[i].entity) continue;  // a nested ditto is not carried
    if (type == GCO_GROUP) {
      DETAIL* group = static_cast<DETAIL*>(slots[i].entity);
      // A group is copied by copy_detail, which is given the slot rather than returning a record;
      // its ids are then rewritten like those of the other types.
      if (copy_detail(to, j, &group) != 0) return fail();
    } else {
      bool failed = false;
      to[j].entity = carry_record_copy(type, slots[i].entity, &failed);
      if (failed) return fail();
    }
    rewrite_references(type, j, pass);
  }
  rewrite_sketch_datums(pass);
  // Filled only once all steps have succeeded. sources[j] is the original id of new slot j, with
  // the detail's id at 0.
  if (sources) {
    sources->assign(static_cast<std::size_t>(total), -1);
    (*sources)[0] = detail_id;
    for (int i = lo; i <= hi; ++i)
      if (map.marked(i)) (*sources)[static_cast<std::size_t>(map.lookup(i))] = i;
  }
  return 0;
}

}  // namespace

int copy_detail_block(GCO_block_struct* block, int detail_id, GCO_block_struct* new_block) {
  return copy_detail_members(block, detail_id, new_block, nullptr);
}

int copy_detail_block(GCO_block_struct* block, int detail_id, GCO_block_struct* new_block,
                      std::vector<int>& sources) {
  // Cleared first, so the list is empty whenever the result is -1.
  sources.clear();
  return copy_detail_members(block, detail_id, new_block, &sources);
}

// Appends copies of the listed slots to target. An unsupported, negative or uncopyable entry is
// skipped and the result is still 0, so the caller must compare num_ents to learn how many
// arrived. There is no slot count for `source`: the ids must lie within it.
int copy_entity_list(HEntity_definition* source, const int* ids, int count,
                     GCO_block_struct* target) {
  if (!target || count < 0 || (count > 0 && !ids)) return -1;
  // Appending to the source's own block: its array may move as it grows.
  const bool same_block = source && source == target->gco_data;
  // Room for the whole list is made at once, so the array does not move while the loop holds
  // references into it.
  if (target->num_ents > INT_MAX - count || !make_room(target, target->num_ents + count, count)) {
    log_error("Error - Out of Memory for gco block processing\n");
    return -1;
  }
  if (same_block) source = target->gco_data;
  auto supported = [](int type) {
    return (type >= 1 && type <= 4) || (type >= 6 && type <= 10) || type == GCO_PLANE ||
           type == GCO_FCETSOL || (type >= 31 && type <= 34) || type == GCO_COMP_CRV ||
           type == GCO_VIEW_3D || type == GCO_FCETSOL2;
  };
  std::map<int, int> new_ids;  // source id -> new id, for the COMP_CRV members
  std::vector<int> composites;
  for (int k = 0; k < count; ++k) {
    const int id = ids[k];
    if (!source || id < 0) continue;
    const HEntity_definition& from = source[id];
    const int type = slot_type(from);
    if (!supported(type)) {
      log_error("Error in copy entity list - unsupported type %d for this option\n", type);
      continue;
    }
    // The count rises only after a successful copy, so a slot cleared after a failure is reused by
    // the next entry.
    const int j = target->num_ents;
    HEntity_definition& to = target->gco_data[j];
    to.he_id = from.he_id;
    to.tg_id = from.tg_id;
    to.entity = nullptr;
    bool failed = !copy_slot_parts(from, to);
    // A slot without a record is still appended, with its other parts only.
    if (!failed && from.entity) failed = copy_record_by_type(type, from.entity, &to.entity) != 0;
    if (failed) {
      clear_slot(target->gco_data, j);
      continue;
    }
    // emplace keeps the first entry for an id. With ids 7, 7 copied to slots 20 and 21, composite
    // curves refer to slot 20.
    new_ids.emplace(id, j);
    if (type == GCO_COMP_CRV && to.entity) composites.push_back(j);
    ++target->num_ents;
  }
  // Done after the loop because a member curve may be listed after the composite that uses it.
  for (int j : composites) {
    COMP_CRV* c = static_cast<COMP_CRV*>(target->gco_data[j].entity);
    for (int i = 0; c->curve_ids && i < c->ncurves; ++i) {
      const auto found = new_ids.find(c->curve_ids[i]);
      // Curve ids that were not copied stay valid only within the same block. If {3, 9} is stored
      // and only 3 was copied, to slot 14, the result is {14, 9} in the same block and {14, -1} in
      // another.
      if (found != new_ids.end())
        c->curve_ids[i] = found->second;
      else if (!same_block)
        c->curve_ids[i] = -1;
    }
  }
  return 0;
}

// Gives the first int of the slot's 50704 item, or 0 when there is none, so callers need test only
// for a positive value.
void get_attribute_50704(HEntity_definition* slots, int id, int* out) {
  if (!out) return;
  *out = 0;
  if (!slots || id < 0) return;
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, id, 50704, 'i');
  if (item && item->nvalues > 0 && item->values) *out = item->values[0].i;
}

// `item` is a position in the slot's item array, from 0 to count - 1, not an attribute code. On -1
// *out is left unwritten.
int get_attribute_length(HEntity_definition* slots, int id, int item, int* out) {
  if (!slots || id < 0 || !out) return -1;
  const ATTRIBUTES* attributes = slots[id].attributes;
  if (!attributes || !attributes->items || item < 0 || item >= attributes->count) return -1;
  *out = attributes->items[item].nvalues;
  return 0;
}
