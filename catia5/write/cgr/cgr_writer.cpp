// The CGR output of a GCO block: the walk over the block's entities, the
// representations of solids face by face and of groups, and the file.
#include "catia5/write/cgr/cgr_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/write/services/group_members.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_surfaces.h"
#include "gco/records/pcurve.h"
#include "gco/records/structure.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/facets/face_facet_drivers.h"
#include "geometry/facets/facet_records.h"
#include "model_repair/facet_thinning.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/visualisation/caa_rep.h"
#include "psbody/repairs/brep_preparation.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The write options read here, by slot.
constexpr int slot_debug = 0;               // "debug": bit value 1 lists the facetted faces
constexpr int slot_prepare_brep = 16;       // -1: solids are prepared before facetting
constexpr int slot_create_empty_file = 97;  // an empty file when nothing is drawn
constexpr int slot_facet_cull = 107;        // above 0: facets with a shorter edge are removed

bool slot_in(const GCO_block_struct* block, int id) {
  return block && block->gco_data && id >= 0 && id < block->num_ents;
}

int type_of(const GCO_block_struct* block, int id) {
  const ENTITY_HEADER* h = slot_in(block, id) ? block->gco_data[id].header : nullptr;
  return h ? h->entity_type : 0;
}

int colour_of(GCO_block_struct* block, int id, int fallback) {
  int system = 0, colour = 0;
  return get_colour_attribute(block->gco_data, id, &system, &colour) == 0 ? colour : fallback;
}

bool has_edge_curves(const FACE& face) {
  if (!face.nedges || !face.edgecurve) return false;
  int total = 0;
  for (int d = 0; d < face.ndom; ++d) total += face.nedges[d];
  for (int u = 0; u < total; ++u)
    if (face.edgecurve[u]) return true;
  return false;
}

void free_edge_curves(FACE& face) {
  if (!face.nedges || !face.edgecurve) return;
  int total = 0;
  for (int d = 0; d < face.ndom; ++d) total += face.nedges[d];
  for (int u = 0; u < total; ++u)
    if (face.edgecurve[u]) free_pcurve(&face.edgecurve[u]);
}

// The face's facet record, freed when the holder goes (also when a CAA
// error leaves the face).
struct Face_facets {
  ogl_fsurf record{};
  Face_facets() { init_ogl_facets(&record); }
  ~Face_facets() { free_ogl_facets(&record); }
  Face_facets(const Face_facets&) = delete;
  Face_facets& operator=(const Face_facets&) = delete;
};

// A prepared copy of a solid, freed with the holder.
struct Prepared_block {
  GCO_block_struct block{};
  bool used = false;
  ~Prepared_block() {
    if (used) free_gco_block(&block);
  }
};

void add_to_bag(CAT3DBagRep*& bag, CAT3DRep* child) {
  if (!bag) bag = new CAT3DBagRep;
  bag->AddChild(*child);
  child->Destroy();  // the bag holds it now
}

// The bag of a B-rep or open solid's face representations, or null.
CAT3DRep* solid_rep(std::FILE* progress, catia5_write_args& options, GCO_block_struct* block, int index,
                    int colour, double opacity) {
  GCO_block_struct* in = block;
  int solid_id = index;
  Prepared_block prepared;
  if (options.get_write_arg(slot_prepare_brep) == -1) {
    prepared.block.read_leg = block->read_leg;
    int changed = 0, count = 0;
    const int rc = prepare_brep(block, index, &changed, &prepared.block, &count);
    prepared.used = changed == 1;
    if (prepared.used) prepared.block.read_leg = block->read_leg;
    if (rc == 0 && changed == 1 && type_of(&prepared.block, 0) == type_of(block, index)) {
      in = &prepared.block;
      solid_id = 0;
    }
  }
  if (run_settings.facet.soltol < 0) run_settings.facet.soltol = 0.01;
  if (run_settings.facet.edge_tol < 0) run_settings.facet.edge_tol = 0.001;
  const BREPSOL* solid = static_cast<const BREPSOL*>(in->gco_data[solid_id].entity);
  if (!solid || !solid->nfaces || !solid->faceid) return nullptr;
  int total = 0;
  for (int s = 0; s < solid->nshells; ++s) total += std::max(solid->nfaces[s], 0);
  const double cull = options.get_write_arg_double(slot_facet_cull);
  const bool list = (options.get_write_arg(slot_debug) & 1) != 0;
  CAT3DBagRep* bag = nullptr;
  for (int i = 0; i < total; ++i) {
    const int face_id = solid->faceid[i];
    if (type_of(in, face_id) != GCO_FACE || !in->gco_data[face_id].entity) continue;
    try {
      CATXHContext frame;
      FACE& face = *static_cast<FACE*>(in->gco_data[face_id].entity);
      const int face_colour = colour_of(in, face_id, colour);
      if (!has_edge_curves(face)) {
        bool made = false;
        for (const double tol : {1e-4, 1e-3, 1e-2})
          if (make_face_curvelist_checked(in, face_id, tol, 0) == 0) {
            made = true;
            break;
          }
        if (!made) free_edge_curves(face);
      }
      if (!has_edge_curves(face)) continue;
      Face_facets facets;
      if (list) {
        std::printf("%d %d\n", i, face_id);
        if (progress) std::fprintf(progress, "%d %d\n", i, face_id);
      }
      if (create_ogl_face_facets(in, face_id, &facets.record) != 0) continue;
      if (cull > 0) collapse_short_facet_edges(&facets.record, cull);
      CAT3DRep* rep = nullptr;
      write_face_rep(progress, in, face_id, facets.record, face_colour, opacity, rep);
      if (rep) add_to_bag(bag, rep);
    } catch (CATError* error) {
      log_error("Error: While preparing to Face for Faccetting\n");
      error->Release();
    }
  }
  return bag;
}

// An entity of the run's block that the walk of the whole block drew
// nothing of (a kind a CGR file has no representation for, or a solid
// none of whose faces could be facetted) is named in the run's account.
// A blank slot holds nothing, and a detail is what its members are.
void name_undrawn(const GCO_block_struct* block, int index) {
  if (!slot_in(block, index) || !account_of_slots(block->gco_data)) return;
  const int type = type_of(block, index);
  if (type == GCO_UNKNOWN || type == GCO_DETAIL) return;
  char reason[96];
  std::snprintf(reason, sizeof reason, "nothing drawn in the CGR file for gco id %d type %s", index,
                gco_type_name(type));
  account_not_written(index, reason);
}

// What a walk of build_entity_rep keeps: the groups being walked above the
// entity, so that a group that holds itself ends the walk there, and, for
// the walk of a whole block, the slots a group has drawn so far, so that a
// member listed by two groups is drawn once, in the first.
struct Rep_walk {
  std::vector<int> groups;
  std::vector<char>* drawn = nullptr;
};

void entity_rep(std::FILE* progress, catia5_write_args& options, GCO_block_struct* block, int index, Rep_walk& walk,
                CAT3DRep*& rep) {
  rep = nullptr;
  if (!slot_in(block, index) || !block->gco_data[index].entity) return;
  const HEntity_definition& slot = block->gco_data[index];
  const int colour = colour_of(block, index, CGR_DEFAULT_COLOUR);
  int found = 0;
  double opacity = VXC_get_double_attribute(block->gco_data, index, "OPACITY", &found);
  if (!found) opacity = 1.0;
  switch (type_of(block, index)) {
    case GCO_FCETSOL:
      write_facet_solid_rep(progress, block, index, colour, opacity, rep, has_cgr_flag(&slot) == 1 ? 1 : 0);
      return;
    case GCO_ESPACE:
      write_axis_rep(progress, block, index, rep);
      return;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      rep = solid_rep(progress, options, block, index, colour, opacity);
      return;
    case GCO_GROUP: {
      if (std::find(walk.groups.begin(), walk.groups.end(), index) != walk.groups.end()) return;
      walk.groups.push_back(index);
      const DETAIL* group = static_cast<const DETAIL*>(slot.entity);
      std::vector<CAT3DRep*> members;
      for (int m = 0; group->member_ids && m < group->num_ents; ++m) {
        const int id = group->member_ids[m];
        if (walk.drawn && slot_in(block, id) && id != index) {
          if ((*walk.drawn)[id]) {
            log_warning("Warn: Group gco id %d lists gco id %d, already drawn in a group\n", index, id);
            continue;
          }
          (*walk.drawn)[id] = 1;
        }
        CAT3DRep* member = nullptr;
        entity_rep(progress, options, block, id, walk, member);
        if (member)
          members.push_back(member);
        else if (walk.drawn && id != index)
          name_undrawn(block, id);
      }
      walk.groups.pop_back();
      if (group->num_ents == 1) {
        rep = members.empty() ? nullptr : members.front();
        return;
      }
      CAT3DBagRep* bag = nullptr;
      for (CAT3DRep* member : members) add_to_bag(bag, member);
      rep = bag;
      return;
    }
    default:
      return;
  }
}

}  // namespace

void build_entity_rep(std::FILE* progress, catia5_write_args& options, GCO_block_struct* block, int index,
                      CAT3DRep*& rep) {
  Rep_walk walk;
  entity_rep(progress, options, block, index, walk, rep);
}

int write_cgr_file(std::FILE* progress, catia5_write_args& options, const char* path, GCO_block_struct* block) {
  CAT3DBagRep* top = nullptr;
  const auto drawn_alone = [block](int i) {
    const ENTITY_HEADER* h = block->gco_data[i].header;
    return h && h->usage == 'n' && h->realm == 'm' && h->entity_type != GCO_DESIGN && h->entity_type != GCO_DITTO;
  };
  // The members of the groups drawn are drawn by their groups, once: a
  // member that stands alone too (usage 'n'), or a nested group that does,
  // is left out of the walk.
  const std::vector<char> carried = slots_carried_by_groups(block, drawn_alone);
  std::vector<char> drawn(carried.size(), 0);
  Rep_walk walk;
  walk.drawn = &drawn;
  for (int i = 0; block && block->gco_data && i < block->num_ents; ++i) {
    if (!drawn_alone(i) || carried[i]) continue;
    CAT3DRep* rep = nullptr;
    entity_rep(progress, options, block, i, walk, rep);
    if (rep)
      add_to_bag(top, rep);
    else
      name_undrawn(block, i);
  }
  if (!top) {
    if (!options.get_write_arg(slot_create_empty_file)) return 3;
    top = new CAT3DBagRep;
  }
  const int r = CATWriteCgr(top, path, 0, nullptr, 32);
  top->Destroy();
  if (r == 20) {
    std::printf("\n\n");
    log_error("Error: Out of memory saving CGR\n");
    return 2;
  }
  return r <= 1 ? 1 - r : 3;
}
