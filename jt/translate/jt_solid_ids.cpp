// The solid id table, the largest he_id of a block and the merging of
// open solids that share a TAG.
#include "jt/translate/jt_solid_ids.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"

namespace {

int slot_kind(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents) return GCO_UNKNOWN;
  const HEntity_definition& s = block->gco_data[id];
  if (!s.header || !s.entity) return GCO_UNKNOWN;
  return gco_dispatch_type(s.header->entity_type);
}

bool is_solid(const GCO_block_struct* block, int id) {
  const int t = slot_kind(block, id);
  return t == GCO_BREPSOL || t == GCO_OPENSOL;
}

int total_faces(const BREPSOL* b) {
  int n = 0;
  for (int s = 0; s < b->nshells; ++s) n += b->nfaces ? b->nfaces[s] : 0;
  return n;
}

He_id_record entry(const GCO_block_struct* block, int id) {
  He_id_record r;
  r.slot = id;
  r.he_id = block->gco_data[id].he_id;
  return r;
}

// Renumbers the entries after the first whose he_id is the first's.
bool make_unique(GCO_block_struct* block, std::vector<He_id_record>& entries, const char* kind) {
  bool changed = false;
  for (std::size_t k = 1; k < entries.size(); ++k) {
    if (entries[k].he_id != entries[0].he_id) continue;
    const int id = ++last_unique_he_id;
    log_debug("Changing he_id %d of %s %d to %d for uniqueness\n", entries[k].he_id, kind, entries[k].slot, id);
    block->gco_data[entries[k].slot].he_id = id;
    entries[k].he_id = id;
    changed = true;
  }
  return changed;
}

}  // namespace

int max_he_id(const GCO_block_struct* block) {
  int m = -1;
  for (int i = 0; block && i < block->num_ents; ++i) m = std::max(m, block->gco_data[i].he_id);
  return m;
}

void build_solid_id_table(GCO_block_struct* block, int count) {
  he_id_table.clear();
  if (!block) return;
  count = std::min(count, block->num_ents);
  std::vector<int> solids;
  for (int i = 0; i < count; ++i)
    if (block->gco_data[i].he_id >= 0 && is_solid(block, i)) solids.push_back(i);
  if (solids.empty()) return;
  bool changed = false;
  for (const int s : solids) {
    const BREPSOL* b = static_cast<const BREPSOL*>(block->gco_data[s].entity);
    He_id_row row;
    row.slot = s;
    row.he_id = block->gco_data[s].he_id;
    const bool taken = std::any_of(he_id_table.begin(), he_id_table.end(),
                                   [&](const He_id_row& r) { return r.he_id == row.he_id; });
    if (taken || row.he_id == 0) {
      const int id = ++last_unique_he_id;
      log_debug("Changing he_id %d of Solid %d to %d for uniqueness\n", row.he_id, s, id);
      block->gco_data[s].he_id = row.he_id = id;
      changed = true;
    }
    const int nf = total_faces(b);
    for (int k = 0; k < nf; ++k) {
      const int f = b->faceid[k];
      if (slot_kind(block, f) == GCO_FACE) row.faces.push_back(entry(block, f));
    }
    for (const He_id_record& face : row.faces) {
      const FACE* fr = static_cast<const FACE*>(block->gco_data[face.slot].entity);
      int use = 0;
      for (int l = 0; l < fr->ndom; ++l) {
        for (int u = 0; u < fr->nedges[l]; ++u, ++use) {
          const int e = fr->edgeptr[use];
          if (e < 1 || e >= block->num_ents || !block->gco_data[e].header) continue;
          if (std::any_of(row.edges.begin(), row.edges.end(), [&](const He_id_record& r) { return r.slot == e; }))
            continue;
          row.edges.push_back(entry(block, e));
        }
      }
    }
    log_debug("Found %d faces and %d edges\n", static_cast<int>(row.faces.size()),
              static_cast<int>(row.edges.size()));
    if (make_unique(block, row.faces, "Face")) changed = true;
    if (make_unique(block, row.edges, "edge")) changed = true;
    row.nfaces = static_cast<int>(row.faces.size());
    row.nedges = static_cast<int>(row.edges.size());
    he_id_table.push_back(std::move(row));
  }
  He_id_row end;
  end.he_id = -1;
  he_id_table.push_back(end);
  if (changed)
    log_debug("Solid definitions contain non-unique identifiers - this may cause problems with PMI association\n");
  else
    log_info("Solid definitions have unique identifiers\n");
}

bool merge_open_solids_by_tag(GCO_block_struct* block) {
  if (!block) return false;
  struct Kept {
    int slot;
    char* tag;
  };
  std::vector<Kept> kept;
  bool merged = false;
  for (int i = 0; i < block->num_ents; ++i) {
    if (block->gco_data[i].he_id < 0 || slot_kind(block, i) != GCO_OPENSOL) continue;
    char* tag = get_tag_attribute(block->gco_data, i);
    if (!tag) continue;
    const auto earlier =
        std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return std::strcmp(k.tag, tag) == 0; });
    if (earlier == kept.end()) {
      kept.push_back({i, tag});
      continue;
    }
    gco_free(tag);
    if (static_cast<const BREPSOL*>(block->gco_data[earlier->slot].entity)->nshells <= 0) continue;
    BREPSOL* to = static_cast<BREPSOL*>(block->gco_data[earlier->slot].entity);
    const BREPSOL* from = static_cast<const BREPSOL*>(block->gco_data[i].entity);
    const int moved = from->nshells > 0 && from->nfaces ? from->nfaces[0] : 0;
    if (moved > 0) {
      const int total = total_faces(to);
      int* grown = static_cast<int*>(gco_realloc(to->faceid, sizeof(int) * (total + moved)));
      if (!grown) {
        log_error("Error - open solid %d could not be merged into open solid %d\n", i, earlier->slot);
        continue;
      }
      // The moved faces join the first shell: the later shells move up.
      const int first = to->nfaces[0];
      std::memmove(grown + first + moved, grown + first, sizeof(int) * (total - first));
      for (int k = 0; k < moved; ++k) {
        const int f = from->faceid[k];
        grown[first + k] = f;
        if (slot_kind(block, f) == GCO_FACE) static_cast<FACE*>(block->gco_data[f].entity)->solid = earlier->slot;
      }
      to->faceid = grown;
      to->nfaces[0] += moved;
    }
    block->gco_data[i].he_id = -1;
    merged = true;
  }
  for (Kept& k : kept) gco_free(k.tag);
  return merged;
}
