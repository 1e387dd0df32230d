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
#include "runtime/access/attribute_access.h"
#include "runtime/core/progress.h"

namespace {

int slot_type(const HEntity_definition& slot) {
  return slot.header ? gco_dispatch_type(slot.header->entity_type) : GCO_UNKNOWN;
}

bool live(const HEntity_definition& slot) {
  return slot.header && slot.he_id >= 0 && slot.entity;
}

// Releases what a target slot holds and leaves it as a new slot.
void clear_slot(HEntity_definition* slots, int index) {
  free_gco_entity(slots, index);
  slots[index].he_id = -1;
  slots[index].tg_id = -1;
}

// Copies of the header, relations and attributes of `from` into `to`; false
// when one of them could not be copied.
bool copy_slot_parts(const HEntity_definition& from, HEntity_definition& to) {
  ENTITY_HEADER* header = from.header;
  RELATIONS* relations = from.relations;
  ATTRIBUTES* attributes = from.attributes;
  to.header = header ? copy_entity_header(&header) : nullptr;
  to.relations = relations ? copy_relations(&relations) : nullptr;
  to.attributes = attributes ? copy_attributes(&attributes) : nullptr;
  return (!header || to.header) && (!relations || to.relations) && (!attributes || to.attributes);
}

// Grows the target so that it holds `needed` slots.
bool make_room(GCO_block_struct* target, int needed, int extra) {
  if (target->n_alloc >= needed) return true;
  return increase_gco_block(target, extra) == 0 && target->n_alloc >= needed;
}

int carry_block(GCO_block_struct* source, GCO_block_struct* target, bool move) {
  if (!source || !target || (move && source == target)) return -1;
  const int n = source->gco_data ? source->num_ents : 0;
  Id_map map(0, n - 1);
  for (int i = 0; i < n; ++i) {
    const HEntity_definition& slot = source->gco_data[i];
    if (!live(slot)) continue;
    map.mark(i);
    const int type = slot_type(slot);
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
  const int carried = map.number(first);
  if (carried == 0) return 0;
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
  pass.target_count = new_count;
  for (int i = 0; i < n && !failed; ++i) {
    if (!map.marked(i)) continue;
    const int j = map.lookup(i);
    const int type = slot_type(to[j]);
    if (move) {
      to[j].entity = from[i].entity;
      from[i].entity = nullptr;
    } else {
      to[j].entity = carry_record_copy(type, from[i].entity, &failed);
      if (failed) break;
      if (type == GCO_GROUP) {
        int num_alloc = 0;
        get_attribute_50704(to, j, &num_alloc);
        if (num_alloc > 0)
          set_num_alloc_attribute(to, j, static_cast<DETAIL*>(to[j].entity)->num_ents);
      }
    }
    rewrite_references(type, j, pass);
  }
  if (failed) {
    for (int j = first; j < new_count; ++j) clear_slot(to, j);
    return -1;
  }
  rewrite_sketch_datums(pass);
  target->num_ents = new_count;
  return 0;
}

// The collection of the entities that a detail copy carries: the members
// and, by member type, what they reference.  Marks live in an array over the
// whole block; ids outside it, and slots without a header, are never marked.
class Detail_collector {
 public:
  Detail_collector(HEntity_definition* slots, int count)
      : slots_(slots), count_(count), marks_(count > 0 ? count : 0, 0) {}

  bool failed() const { return failed_; }
  bool marked(int id) const { return id >= 0 && id < count_ && marks_[id]; }

  void add(int id) {
    if (id >= 0 && id < count_ && slots_[id].header) marks_[id] = 1;
  }

  void member(int id) {
    if (id < 0 || id >= count_ || !slots_[id].header) return;
    switch (slot_type(slots_[id])) {
      case GCO_BREPSOL:
      case GCO_OPENSOL:
        brep(id, true);
        break;
      case GCO_PRIMSOL:
        primsol(id);
        break;
      case GCO_CSGSOL:
        csg(id);
        break;
      case GCO_DIMENSION2:
        dimension2(id);
        break;
      case GCO_CONSTRAINT:
        constraint(id);
        break;
      case GCO_SKETCH:
        sketch(id);
        break;
      case GCO_COMP_CRV:
        comp_crv(id);
        break;
      case GCO_GROUP:
        group(id);
        break;
      default:
        add(id);
        break;
    }
  }

 private:
  template <class T>
  T* record(int id, int type) {
    return static_cast<T*>(typed_record(slots_, count_, id, type));
  }
  // A reference met through a B-rep member's faces: negative fails the
  // collection, 0 names nothing.
  bool usable(int id, bool strict) {
    if (id < 0 && strict) failed_ = true;
    return id > 0;
  }

  void edge(int id, bool strict) {
    add(id);
    const EDGE* e = record<EDGE>(id, GCO_EDGE);
    if (!e) return;
    if (usable(e->curvid, strict)) add(e->curvid);
    for (int v : e->vertid)
      if (usable(v, strict)) add(v);
  }

  void face(int id, bool strict) {
    if (!usable(id, strict)) return;
    add(id);
    const FACE* f = record<FACE>(id, GCO_FACE);
    if (!f) return;
    if (usable(f->surfid, strict)) add(f->surfid);
    const int total = sum_counts(f->nedges, f->ndom);
    for (int u = 0; f->edgeptr && u < total; ++u) {
      const int use = f->edgeptr[u];
      if (use > 0) edge(use, strict);
      if (use < 0 && use != INT_MIN) add(-use);
    }
  }

  void brep(int id, bool strict) {
    add(id);
    const int type = slot_type(slots_[id]);
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) return;
    const BREPSOL* b = static_cast<const BREPSOL*>(slots_[id].entity);
    if (!b) return;
    const int faces = sum_counts(b->nfaces, b->nshells);
    for (int f = 0; b->faceid && f < faces; ++f) face(b->faceid[f], strict);
  }

  void feature_info(const FEATURE_INFO* info) {
    if (!info) return;
    for (int i = 0; info->edge_ids && i < info->nedges; ++i)
      if (info->edge_ids[i] > 0) edge(info->edge_ids[i], false);
    for (int i = 0; info->extra1 && i < info->nextra1; ++i)
      if (info->extra1[i] > 0) edge(info->extra1[i], false);
    for (int i = 0; info->face_ids && i < info->nfaces; ++i) face(info->face_ids[i], false);
    for (int i = 0; info->extra2 && i < info->nextra2; ++i) face(info->extra2[i], false);
  }

  void contour(const CONT_DEF* contour) {
    for (int s = 0; contour && contour->csols && s < contour->ncsols; ++s) {
      const CONT_SOL* sol = contour->csols[s];
      for (int d = 0; sol && sol->doms && d < sol->ndoms; ++d) {
        const CONT_DOM* dom = sol->doms[d];
        for (int c = 0; dom && dom->curve_ids && c < dom->ncurves; ++c) add(dom->curve_ids[c]);
      }
    }
  }

  void surface_or_face(int id) {
    add(id);
    if (record<FACE>(id, GCO_FACE)) face(id, false);
  }

  void primsol(int id) {
    add(id);
    const PRIMSOL* p = record<PRIMSOL>(id, GCO_PRIMSOL);
    if (!p) return;
    const int type = p->prim_type;
    if (type == PSOL_VOLUME) {
      if (p->solid_id >= 0 && p->solid_id < count_) brep(p->solid_id, false);
      return;
    }
    if (type == PSOL_ISOL) {
      add(p->solid_id);
      return;
    }
    if (type < 1 || type > PSOL_MAX_TYPE || !p->primitive) return;
    if (type != PSOL_PLANE) feature_info(*static_cast<FEATURE_INFO* const*>(p->primitive));
    switch (type) {
      case PSOL_VASE:
        contour(static_cast<const PRSWP*>(p->primitive)->contour);
        break;
      case PSOL_PRISM:
        contour(static_cast<const PLSWP*>(p->primitive)->contour);
        break;
      case PSOL_PIPE: {
        const PPIPE* pipe = static_cast<const PPIPE*>(p->primitive);
        for (int i = 0; pipe->curve_ids && i < pipe->ncurves; ++i) add(pipe->curve_ids[i]);
        break;
      }
      case PSOL_PYRAMID: {
        const PRMD* pyramid = static_cast<const PRMD*>(p->primitive);
        for (int i = 0; pyramid->curve_ids && i < pyramid->ncurves; ++i)
          add(pyramid->curve_ids[i]);
        break;
      }
      case PSOL_CLOSE:
        surface_or_face(static_cast<const PCLOS*>(p->primitive)->surface_id);
        break;
      case PSOL_OFFSET:
        surface_or_face(static_cast<const POFST*>(p->primitive)->surface_id);
        break;
      case PSOL_PROJECT:
        surface_or_face(static_cast<const PPROJ*>(p->primitive)->surface_id);
        break;
      case PSOL_SHELL: {
        const PSHLL* shell = static_cast<const PSHLL*>(p->primitive);
        for (int i = 0; shell->thick && i < shell->nthick; ++i)
          if (shell->thick[i]) feature_info(shell->thick[i]->finfo);
        break;
      }
      case PSOL_SWEEP_GUIDE: {
        const PSWGD* sweep = static_cast<const PSWGD*>(p->primitive);
        contour(sweep->contour);
        for (int i = 0; sweep->guide_ids && i < sweep->nguides; ++i) add(sweep->guide_ids[i]);
        if (sweep->ref_plane_id > 0) add(sweep->ref_plane_id);
        if (sweep->axis_id > 0) add(sweep->axis_id);
        break;
      }
      case PSOL_VARIABLE_FILLET: {
        const PVFLL* fillet = static_cast<const PVFLL*>(p->primitive);
        for (int i = 0; fillet->edges && i < fillet->nedges; ++i) {
          const FILLET_EDGE* e = fillet->edges[i];
          if (!e) continue;
          if (e->edge_id > 0) edge(e->edge_id, false);
          if (e->cliff_edge_id > 0) edge(e->cliff_edge_id, false);
        }
        break;
      }
      default:
        break;
    }
  }

  void csg(int id) {
    add(id);
    const CSGSOL* c = record<CSGSOL>(id, GCO_CSGSOL);
    if (!c) return;
    auto operand = [&](int op) {
      if (op <= 0 || op >= count_ || !slots_[op].header) return;
      const int type = slot_type(slots_[op]);
      if (type == GCO_PRIMSOL)
        primsol(op);
      else if (type == GCO_BREPSOL || type == GCO_OPENSOL)
        brep(op, false);
      else
        add(op);
    };
    for (int i = 0; c->oper && i < c->noper; ++i) {
      operand(c->oper[i][1]);
      operand(c->oper[i][2]);
    }
    for (int i = 0; c->brep_ids && i < c->nbreps; ++i) operand(c->brep_ids[i]);
  }

  void dimension2(int id) {
    add(id);
    const DIMENSION2* d = record<DIMENSION2>(id, GCO_DIMENSION2);
    if (!d) return;
    for (int i = 0; d->graphics && i < d->ngraphics; ++i) {
      const Gco_dim_graphics* item = d->graphics[i];
      if (item && item->sub_type >= 2 && item->sub_type <= 4) add(item->dim_graphics.dim_conic);
    }
    const ATTRIBUTE_ITEM* link = first_attribute_item(slots_, id, 30311, 'i');
    if (link && link->nvalues > 0 && link->values) add(link->values[0].i);
  }

  void constraint(int id) {
    add(id);
    const CONSTRAINT* c = record<CONSTRAINT>(id, GCO_CONSTRAINT);
    for (int i = 0; c && c->con_geoms && i < c->no_of_geoms; ++i)
      if (c->con_geoms[i] && c->con_geoms[i]->geom_id > 0) add(c->con_geoms[i]->geom_id);
  }

  void sketch(int id) {
    add(id);
    const SKETCH* s = record<SKETCH>(id, GCO_SKETCH);
    if (!s) return;
    auto add_all = [&](const int* ids, int n) {
      for (int i = 0; ids && i < n; ++i) add(ids[i]);
    };
    add_all(s->prim_ids, s->no_of_prims);
    add_all(s->geom_ids, s->no_of_geoms);
    add_all(s->dim2_ids, s->no_of_dim2s);
    add_all(s->exp_ids, s->no_of_dim2s);
    add_all(s->con_ids, s->no_of_cons);
    for (int i = 0; s->dim2_ids && i < s->no_of_dim2s; ++i) {
      const DIMENSION2* d = record<DIMENSION2>(s->dim2_ids[i], GCO_DIMENSION2);
      for (int k = 0; d && d->datum && k < d->ndatum; ++k)
        if (d->datum[k] && d->datum[k]->he_id > 0) add(d->datum[k]->he_id);
    }
  }

  void comp_crv(int id) {
    add(id);
    const COMP_CRV* c = record<COMP_CRV>(id, GCO_COMP_CRV);
    for (int i = 0; c && c->curve_ids && i < c->ncurves; ++i) add(c->curve_ids[i]);
  }

  // A group nested in itself, directly or through others, is walked once.
  void group(int id) {
    if (std::find(groups_.begin(), groups_.end(), id) != groups_.end()) return;
    groups_.push_back(id);
    add(id);
    const DETAIL* g = record<DETAIL>(id, GCO_GROUP);
    for (int i = 0; g && g->member_ids && i < g->num_ents; ++i) member(g->member_ids[i]);
  }

  HEntity_definition* slots_;
  int count_;
  std::vector<char> marks_;
  std::vector<int> groups_;
  bool failed_ = false;
};

}  // namespace

int copy_gco_block(GCO_block_struct* source, GCO_block_struct* target) {
  return carry_block(source, target, false);
}

int move_gco_block(GCO_block_struct* source, GCO_block_struct* target) {
  return carry_block(source, target, true);
}

int copy_detail_block(GCO_block_struct* block, int detail_id, GCO_block_struct* new_block) {
  if (!block || !block->gco_data || !new_block) return -1;
  const int count = block->num_ents;
  HEntity_definition* slots = block->gco_data;
  const DETAIL* detail = static_cast<const DETAIL*>(typed_record(slots, count, detail_id, GCO_DETAIL));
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
  Id_map map(lo, hi);
  for (int i = lo; i <= hi; ++i)
    if (collector.marked(i)) map.mark(i);
  for (int i = lo; i <= hi; ++i) {
    if (!map.marked(i)) continue;
    const int type = slot_type(slots[i]);
    if (!block_copy_supported(type) || type == GCO_DETAIL || type == GCO_X_HATCH) {
      log_error("Error in copy detail block - unsupported type %d\n", type);
      return -1;
    }
  }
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
    if (type == GCO_DITTO || !slots[i].entity) continue;  // a nested ditto is not carried
    if (type == GCO_GROUP) {
      DETAIL* group = static_cast<DETAIL*>(slots[i].entity);
      if (copy_detail(to, j, &group) != 0) return fail();
    } else {
      bool failed = false;
      to[j].entity = carry_record_copy(type, slots[i].entity, &failed);
      if (failed) return fail();
    }
    rewrite_references(type, j, pass);
  }
  rewrite_sketch_datums(pass);
  return 0;
}

int copy_entity_list(HEntity_definition* source, const int* ids, int count,
                     GCO_block_struct* target) {
  if (!target || count < 0 || (count > 0 && !ids)) return -1;
  // Appending to the source's own block: its array may move as it grows.
  const bool same_block = source && source == target->gco_data;
  if (target->num_ents > INT_MAX - count ||
      !make_room(target, target->num_ents + count, count)) {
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
    const int j = target->num_ents;
    HEntity_definition& to = target->gco_data[j];
    to.he_id = from.he_id;
    to.tg_id = from.tg_id;
    to.entity = nullptr;
    bool failed = !copy_slot_parts(from, to);
    if (!failed && from.entity) failed = copy_record_by_type(type, from.entity, &to.entity) != 0;
    if (failed) {
      clear_slot(target->gco_data, j);
      continue;
    }
    new_ids.emplace(id, j);
    if (type == GCO_COMP_CRV && to.entity) composites.push_back(j);
    ++target->num_ents;
  }
  for (int j : composites) {
    COMP_CRV* c = static_cast<COMP_CRV*>(target->gco_data[j].entity);
    for (int i = 0; c->curve_ids && i < c->ncurves; ++i) {
      const auto found = new_ids.find(c->curve_ids[i]);
      if (found != new_ids.end())
        c->curve_ids[i] = found->second;
      else if (!same_block)
        c->curve_ids[i] = -1;
    }
  }
  return 0;
}

void get_attribute_50704(HEntity_definition* slots, int id, int* out) {
  if (!out) return;
  *out = 0;
  if (!slots || id < 0) return;
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, id, 50704, 'i');
  if (item && item->nvalues > 0 && item->values) *out = item->values[0].i;
}

int get_attribute_length(HEntity_definition* slots, int id, int item, int* out) {
  if (!slots || id < 0 || !out) return -1;
  const ATTRIBUTES* attributes = slots[id].attributes;
  if (!attributes || !attributes->items || item < 0 || item >= attributes->count) return -1;
  *out = attributes->items[item].nvalues;
  return 0;
}
