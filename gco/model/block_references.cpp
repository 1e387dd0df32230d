// The gco ids held by entity records, seen by the operations that carry
// entities into another block: the id map, the copy of a record by its
// type, the per-type rewriting of the ids a carried record holds, and the
// marking of a B-rep solid's topology.
//
// What names no entity is left as it is: a negative value everywhere, and 0
// as well in the fields whose records give it that meaning (the topology
// records, edge uses, CSG operands, constraint geometries, PRIMSOL plane and
// axis ids, datum ids).  A reference to an entity that is not carried becomes
// -1; an edge use of such an edge becomes 0, a use without edge geometry.
#include "gco/model/block_references.h"

#include <algorithm>
#include <climits>

#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/model/gco_dispatch.h"
#include "runtime/access/attribute_access.h"

Id_map::Id_map(int lo, int hi) : lo_(lo), hi_(hi) {
  const int size = hi >= lo ? hi - lo + 1 : 0;
  marks_.assign(size, 0);
  new_ids_.assign(size, -1);
}

int Id_map::number(int first) {
  int next = first;
  for (std::size_t i = 0; i < marks_.size(); ++i) new_ids_[i] = marks_[i] ? next++ : -1;
  return next - first;
}

bool block_copy_supported(int type) {
  return (type >= 1 && type <= 4) || (type >= 6 && type <= 10) || (type >= 13 && type <= 16) ||
         (type >= 22 && type <= 42) || (type >= 44 && type <= 47);
}

void* typed_record(HEntity_definition* slots, int count, int id, int type) {
  if (!slots || id < 0 || id >= count) return nullptr;
  const HEntity_definition& slot = slots[id];
  if (!slot.header || !slot.entity || gco_dispatch_type(slot.header->entity_type) != type)
    return nullptr;
  return slot.entity;
}

void* carry_record_copy(int type, void* record, bool* failed) {
  *failed = false;
  if (!record) return nullptr;
  void* copy = nullptr;
  switch (type) {
    case GCO_VERTEX: {
      const VERTEX* v = static_cast<const VERTEX*>(record);
      copy = create_vertex(CREATE_VERTEX_FULL, v->org, v->solid, v->ncurves, v->edgelist);
      break;
    }
    case GCO_EDGE: {
      const EDGE* e = static_cast<const EDGE*>(record);
      copy = create_edge(CREATE_EDGE_FULL, e->curvid, e->nface, e->faceid, e->vertid);
      break;
    }
    case GCO_BREPSOL:
    case GCO_OPENSOL: {
      const BREPSOL* b = static_cast<const BREPSOL*>(record);
      copy = create_bsolid(CREATE_BSOLID_FULL, b->complet, b->nshells, b->nfaces, b->faceid);
      break;
    }
    case GCO_DETAIL:
    case GCO_GROUP: {
      const DETAIL* d = static_cast<const DETAIL*>(record);
      copy = create_detail(type == GCO_DETAIL ? 2700 : 2701, d->num_ents, d->member_ids);
      break;
    }
    case GCO_DITTO: {
      const DITTO* d = static_cast<const DITTO*>(record);
      copy = create_ditto(2710, d->detail_id, d->scale, d->transform);
      break;
    }
    case GCO_COMP_CRV: {
      const COMP_CRV* c = static_cast<const COMP_CRV*>(record);
      copy = create_comp_crv(COMP_CRV_MODE_VALUES, c->ncurves, c->curve_ids, c->directions,
                             c->continuity, c->closed, c->tolerance);
      break;
    }
    case GCO_CSGSOL: {
      CSGSOL* c = static_cast<CSGSOL*>(record);
      copy = copy_csol(&c);
      break;
    }
    default:
      if (copy_record_by_type(type, record, &copy) != 0) copy = nullptr;
      break;
  }
  *failed = copy == nullptr;
  return copy;
}

namespace {

// The rewriting of one carried record.
class Rewriter {
 public:
  explicit Rewriter(Reference_pass& pass) : pass_(pass), map_(*pass.map) {}

  // A reference rewritten in place; the entity it now names becomes
  // subordinate when the pass copies a detail (or always, when asked).
  void ref(int& id, int none_below = 0, bool subordinate = false, bool always = false) {
    const int old = id;
    id = map_.map(id, none_below);
    if (old >= none_below && ((subordinate && pass_.detail) || always)) make_subordinate(id);
  }
  void refs(int* ids, int count, int none_below = 0, bool subordinate = false,
            bool always = false) {
    for (int i = 0; ids && i < count; ++i) ref(ids[i], none_below, subordinate, always);
  }
  void make_subordinate(int id) {
    if (id < 0 || id >= pass_.target_count) return;
    ENTITY_HEADER* header = pass_.target[id].header;
    if (header) header->usage = 'g';
  }

  void vertex(VERTEX* v, int self) {
    ref(v->solid, 1);
    refs(v->edgelist, v->ncurves, 1);
    if (pass_.detail) make_subordinate(self);
  }

  void edge(EDGE* e, int self) {
    ref(e->curvid, 1, true);
    refs(e->faceid, std::clamp(e->nface, 0, 2), 1);
    refs(e->vertid, 2, 1);
    if (pass_.detail) make_subordinate(self);
  }

  void face(FACE* f) {
    ref(f->solid, 1);
    ref(f->surfid, 1, true);
    const int total = sum_counts(f->nedges, f->ndom);
    for (int i = 0; f->edgeptr && i < total; ++i) {
      const int use = f->edgeptr[i];
      if (use == 0) continue;
      const int mapped = use == INT_MIN ? -1 : map_.lookup(use > 0 ? use : -use);
      f->edgeptr[i] = mapped < 0 ? 0 : (use > 0 ? mapped : -mapped);
    }
  }

  void brep(BREPSOL* b) { refs(b->faceid, sum_counts(b->nfaces, b->nshells), 1, true); }

  void feature_info(FEATURE_INFO* info, bool always) {
    if (!info) return;
    refs(info->edge_ids, info->nedges, 0, true, always);
    refs(info->face_ids, info->nfaces, 0, true, always);
    refs(info->extra1, info->nextra1, 0, true, always);
    refs(info->extra2, info->nextra2, 0, true, always);
  }

  void contour(CONT_DEF* contour, bool always) {
    for (int s = 0; contour && contour->csols && s < contour->ncsols; ++s) {
      const CONT_SOL* sol = contour->csols[s];
      for (int d = 0; sol && sol->doms && d < sol->ndoms; ++d) {
        CONT_DOM* dom = sol->doms[d];
        if (dom) refs(dom->curve_ids, dom->ncurves, 0, true, always);
      }
    }
  }

  void primsol(PRIMSOL* psol) {
    const int type = psol->prim_type;
    if (type == PSOL_VOLUME || type == PSOL_ISOL) {
      ref(psol->solid_id, 0, true);
      return;
    }
    if (type < 1 || type > PSOL_MAX_TYPE || !psol->primitive) return;
    // Every primitive record but the plane opens with its feature block.
    if (type != PSOL_PLANE) feature_info(*static_cast<FEATURE_INFO**>(psol->primitive), false);
    switch (type) {
      case PSOL_VASE:
        contour(static_cast<PRSWP*>(psol->primitive)->contour, true);
        break;
      case PSOL_PRISM:
        contour(static_cast<PLSWP*>(psol->primitive)->contour, true);
        break;
      case PSOL_PIPE: {
        PPIPE* pipe = static_cast<PPIPE*>(psol->primitive);
        refs(pipe->curve_ids, pipe->ncurves, 0, true);
        break;
      }
      case PSOL_PYRAMID: {
        PRMD* pyramid = static_cast<PRMD*>(psol->primitive);
        refs(pyramid->curve_ids, pyramid->ncurves, 0, true);
        break;
      }
      case PSOL_CLOSE:
        ref(static_cast<PCLOS*>(psol->primitive)->surface_id, 0, true);
        break;
      case PSOL_OFFSET:
        ref(static_cast<POFST*>(psol->primitive)->surface_id, 0, true);
        break;
      case PSOL_PROJECT:
        ref(static_cast<PPROJ*>(psol->primitive)->surface_id, 0, true);
        break;
      case PSOL_SHELL: {
        // The thickness records name the faces they act on as well.
        PSHLL* shell = static_cast<PSHLL*>(psol->primitive);
        for (int i = 0; shell->thick && i < shell->nthick; ++i)
          if (shell->thick[i]) feature_info(shell->thick[i]->finfo, false);
        break;
      }
      case PSOL_SWEEP_GUIDE: {
        PSWGD* sweep = static_cast<PSWGD*>(psol->primitive);
        contour(sweep->contour, true);
        refs(sweep->guide_ids, sweep->nguides, 0, true, true);
        ref(sweep->ref_plane_id, 1, true, true);
        ref(sweep->axis_id, 1, true, true);
        break;
      }
      case PSOL_VARIABLE_FILLET: {
        // So do the fillet edges of a variable fillet.
        PVFLL* fillet = static_cast<PVFLL*>(psol->primitive);
        for (int i = 0; fillet->edges && i < fillet->nedges; ++i) {
          FILLET_EDGE* e = fillet->edges[i];
          if (!e) continue;
          ref(e->edge_id, 0, true);
          ref(e->cliff_edge_id, 0, true);
        }
        break;
      }
      default:
        break;
    }
  }

  void csg(CSGSOL* c) {
    for (int i = 0; c->oper && i < c->noper; ++i) {
      ref(c->oper[i][1], 1, true);
      ref(c->oper[i][2], 1, true);
    }
    refs(c->brep_ids, c->nbreps, 0, true);
  }

  void dimension2(DIMENSION2* d, int self) {
    for (int i = 0; d->graphics && i < d->ngraphics; ++i) {
      Gco_dim_graphics* item = d->graphics[i];
      if (!item) continue;
      if (item->sub_type == 2) ref(item->dim_graphics.dim_conic, 0, true);
      if (item->sub_type == 3) ref(item->dim_graphics.dim_pcurve, 0, true);
      if (item->sub_type == 4) ref(item->dim_graphics.dim_fsol, 0, true);
    }
    // The linked semantic data entity.
    ATTRIBUTE_ITEM* link = first_attribute_item(pass_.target, self, 30311, 'i');
    if (link && link->nvalues > 0 && link->values) ref(link->values[0].i, 0, true);
  }

  void constraint(CONSTRAINT* c) {
    for (int i = 0; c->con_geoms && i < c->no_of_geoms; ++i)
      if (c->con_geoms[i]) ref(c->con_geoms[i]->geom_id, 1);
  }

  void sketch(SKETCH* s) {
    refs(s->prim_ids, s->no_of_prims);
    refs(s->geom_ids, s->no_of_geoms);
    refs(s->dim2_ids, s->no_of_dim2s);
    refs(s->exp_ids, s->no_of_dim2s);
    refs(s->con_ids, s->no_of_cons);
    for (int i = 0; s->dim2_ids && i < s->no_of_dim2s; ++i) {
      // Records later in id order are not carried yet: their header tells.
      const int dim = s->dim2_ids[i];
      if (dim < 0 || dim >= pass_.target_count || !pass_.target[dim].header ||
          gco_dispatch_type(pass_.target[dim].header->entity_type) != GCO_DIMENSION2)
        continue;
      std::vector<int>& list = pass_.sketch_dimensions;
      if (std::find(list.begin(), list.end(), dim) == list.end()) list.push_back(dim);
    }
  }

 private:
  Reference_pass& pass_;
  const Id_map& map_;
};

}  // namespace

void rewrite_references(int type, int new_id, Reference_pass& pass) {
  if (!pass.map || !pass.target || new_id < 0 || new_id >= pass.target_count) return;
  void* record = pass.target[new_id].entity;
  if (!record) return;
  Rewriter r(pass);
  switch (type) {
    case GCO_VERTEX:
      r.vertex(static_cast<VERTEX*>(record), new_id);
      break;
    case GCO_EDGE:
      r.edge(static_cast<EDGE*>(record), new_id);
      break;
    case GCO_FACE:
      r.face(static_cast<FACE*>(record));
      break;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      r.brep(static_cast<BREPSOL*>(record));
      break;
    case GCO_PRIMSOL:
      r.primsol(static_cast<PRIMSOL*>(record));
      break;
    case GCO_CSGSOL:
      r.csg(static_cast<CSGSOL*>(record));
      break;
    case GCO_DETAIL: {
      DETAIL* d = static_cast<DETAIL*>(record);
      r.refs(d->member_ids, d->num_ents);
      break;
    }
    case GCO_GROUP: {
      DETAIL* d = static_cast<DETAIL*>(record);
      r.refs(d->member_ids, d->num_ents, 0, true);
      break;
    }
    case GCO_DITTO:
      r.ref(static_cast<DITTO*>(record)->detail_id);
      break;
    case GCO_DIMENSION2:
      r.dimension2(static_cast<DIMENSION2*>(record), new_id);
      break;
    case GCO_CONSTRAINT:
      r.constraint(static_cast<CONSTRAINT*>(record));
      break;
    case GCO_SKETCH:
      r.sketch(static_cast<SKETCH*>(record));
      break;
    case GCO_COMP_CRV: {
      COMP_CRV* c = static_cast<COMP_CRV*>(record);
      r.refs(c->curve_ids, c->ncurves, 0, true);
      break;
    }
    default:
      break;
  }
}

void rewrite_sketch_datums(Reference_pass& pass) {
  for (int id : pass.sketch_dimensions) {
    auto* d = static_cast<DIMENSION2*>(typed_record(pass.target, pass.target_count, id,
                                                   GCO_DIMENSION2));
    if (!d) continue;
    for (int i = 0; d->datum && i < d->ndatum; ++i)
      if (d->datum[i]) d->datum[i]->he_id = pass.map->map(d->datum[i]->he_id, 1);
  }
}

void mark_face_ids(HEntity_definition* slots, int count, int solid_id, Id_map& map) {
  auto mark = [&](int id) {
    if (id > 0 && id < count && slots[id].header) map.mark(id);
  };
  const auto* brep = static_cast<const BREPSOL*>(slots[solid_id].entity);
  if (!brep) return;
  const int faces = sum_counts(brep->nfaces, brep->nshells);
  for (int f = 0; brep->faceid && f < faces; ++f) {
    const int face_id = brep->faceid[f];
    mark(face_id);
    const auto* face = static_cast<const FACE*>(typed_record(slots, count, face_id, GCO_FACE));
    if (!face) continue;
    mark(face->surfid);
    const int total = sum_counts(face->nedges, face->ndom);
    for (int u = 0; face->edgeptr && u < total; ++u) {
      const int use = face->edgeptr[u];
      if (use < 0) {
        if (use != INT_MIN) mark(-use);
        continue;
      }
      if (use == 0) continue;
      mark(use);
      const auto* edge = static_cast<const EDGE*>(typed_record(slots, count, use, GCO_EDGE));
      if (!edge) continue;
      mark(edge->curvid);
      mark(edge->vertid[0]);
      mark(edge->vertid[1]);
    }
  }
}
