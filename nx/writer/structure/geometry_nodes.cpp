/*
 * Walks the tree of dittos and details in a GCO block and lifts child dittos out of details that
 * also hold geometry. process_geometry_nodes guards against cycles through nodes_open and hands
 * each ditto to process_node, which rewrites one detail and then calls back for the child dittos
 * still in it. Within a node the order is fixed: copies for the other users of the detail come
 * first, then the member list is cut, then the original children are moved. Members and ids are
 * slot indexes into gco_data, and new dittos go into slots from num_ents on. A rewritten detail
 * sets nx_modified_geom_nodes, because the lifted dittos are not themselves visited from that
 * detail.
 */
#include "nx/writer/structure/geometry_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "model_ops/transform.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

int nx_modified_geom_nodes = 0;

namespace {

// A slot without a header or with a negative he_id reads as -1, so a cleared slot never matches
// GCO_DETAIL or GCO_DITTO.
int kind(const HEntity_definition& s) { return s.header && s.he_id >= 0 ? s.header->entity_type : -1; }

bool is_geometry(int type) {
  return (type >= 1 && type <= 3) || (type >= 6 && type <= 9) || type == 22 || (type >= 25 && type <= 30);
}

// An id outside the used slots or of another kind gives null, so callers can pass unchecked member
// ids or the -1 of a failed search.
DETAIL* detail_at(GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents || kind(block.gco_data[id]) != GCO_DETAIL) return nullptr;
  return static_cast<DETAIL*>(block.gco_data[id].entity);
}

DITTO* ditto_at(GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents || kind(block.gco_data[id]) != GCO_DITTO) return nullptr;
  return static_cast<DITTO*>(block.gco_data[id].entity);
}

// Appends ids to a detail's member list: false when it cannot grow.
bool append_members(DETAIL& detail, const std::vector<int>& ids) {
  if (ids.empty()) return true;
  // A negative member count is taken as an empty list. The detail's fields change only after the
  // allocation succeeds, so a false result leaves its count and pointer as they were.
  const std::size_t n = static_cast<std::size_t>(std::max(detail.num_ents, 0));
  int* grown = static_cast<int*>(gco_realloc(detail.member_ids, (n + ids.size() + 1) * sizeof(int)));
  if (!grown) return false;
  std::memcpy(grown + n, ids.data(), ids.size() * sizeof(int));
  detail.member_ids = grown;
  detail.num_ents = static_cast<int>(n + ids.size());
  return true;
}

void to_gco_transform(const double t[12], Gco_transform out) {
  // The twelve values are read in threes: rows 0 to 2 take the matrix and row 3 the translation,
  // so t[10] lands in out[3][1].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = t[3 * r + c];
}

// Moves a ditto by the placement of another (scale, transform).
void move_by(DITTO* moved, int id, const double transform[12], double scale) {
  double t[12], r[12], s = 0, det = 0;
  scale_ditto_transform(transform, scale, t, s, r, det);
  Gco_transform gt, gr;
  to_gco_transform(t, gt);
  to_gco_transform(r, gr);
  // A failure here is logged and not passed on, so the caller carries on with the remaining
  // dittos.
  const int rc = transform_object_ditto(moved, gt, gr, s);
  if (rc != 0) log_error("Error %d from transform_object_ditto\n", rc);
  (void)id;
}

}  // namespace

static int process_node(int gdit, int pdit, GCO_block_struct& block);

void scale_ditto_transform(const double transform[12], double scale, double scaled[12], double& extracted,
                           double rotation[12], double& determinant) {
  // Only the nine matrix values are scaled; the translation in 9 to 11 passes unchanged. An
  // identity matrix with scale 2 and translation (5, 0, 0) gives scaled[0] = 2, scaled[9] = 5, an
  // extracted scale of 2 and rotation[0] = 1.
  for (int i = 0; i < 12; ++i) scaled[i] = i < 9 ? transform[i] * scale : transform[i];
  extracted = std::sqrt(scaled[0] * scaled[0] + scaled[3] * scaled[3] + scaled[6] * scaled[6]);
  // A zero first column would divide by zero, so the rotation is then all zeros. The extracted
  // scale is a length and never negative: with scale -2 on an identity matrix it is 2, and the
  // rotation's diagonal carries the sign as -1.
  for (int i = 0; i < 12; ++i) rotation[i] = i < 9 && extracted != 0 ? scaled[i] / extracted : 0;
  transform_determinant(scaled, &determinant);
}

// Only direct members count; geometry reached through a child ditto is not looked for. No slot
// count is passed in, so each non-negative member id must be a valid index into slots.
int detail_has_geometry(HEntity_definition* slots, int detail) {
  const DETAIL* d = static_cast<const DETAIL*>(slots[detail].entity);
  if (!d) return 0;
  for (int i = 0; i < d->num_ents; ++i) {
    const int id = d->member_ids[i];
    if (id < 0 || !slots[id].header || !is_geometry(slots[id].header->entity_type)) continue;
    if (os_getenv("VXL_DEBUG")) log_debug("   <DIAGS> - detail %d has attached geometry\n", detail);
    return 1;
  }
  return 0;
}

int find_detail_of_ditto(HEntity_definition* slots, int num_ents, int ditto) {
  for (int i = 0; i < num_ents; ++i) {
    if (kind(slots[i]) != GCO_DETAIL || !slots[i].entity) continue;
    const DETAIL* d = static_cast<const DETAIL*>(slots[i].entity);
    for (int k = 0; k < d->num_ents; ++k)
      if (d->member_ids[k] == ditto) return i;
  }
  return -1;
}

int find_ditto_of_detail(HEntity_definition* slots, int num_ents, int detail) {
  for (int i = 0; i < num_ents; ++i)
    if (kind(slots[i]) == GCO_DITTO && slots[i].entity && static_cast<const DITTO*>(slots[i].entity)->detail_id == detail)
      return i;
  return -1;
}

// The dittos being processed, outermost first: a ditto met again places a
// detail that holds it, which would descend without end.
static std::vector<int> nodes_open;

// nodes_open holds just the path from the outermost ditto down to this one. The entry is popped on
// failure as well as success, so a ditto may be processed again later, only not inside itself.
int process_geometry_nodes(int gdit, int pdit, GCO_block_struct& block) {
  if (std::find(nodes_open.begin(), nodes_open.end(), pdit) != nodes_open.end()) {
    log_error("Error - ditto %d places a detail that holds it\n", pdit);
    return -1;
  }
  nodes_open.push_back(pdit);
  const int result = process_node(gdit, pdit, block);
  nodes_open.pop_back();
  return result;
}

// Returns 0 without changes when pdit is not a ditto or its detail id does not lead to a detail. A
// -1 can come after part of the block has been rewritten; nothing is rolled back.
static int process_node(int gdit, int pdit, GCO_block_struct& block) {
  const bool debug = os_getenv("VXL_DEBUG") != nullptr;
  int factor = 1;
  // Text that is not a number makes atoi give 0, which max raises to 1.
  if (const char* f = os_getenv("VXL_ALLOC_FACTOR")) factor = std::max(1, std::atoi(f));
  // Taken before copies are appended, so the search for other users of the detail below does not
  // run over the new dittos.
  const int n_entry = block.num_ents;
  if (debug) log_debug("   <DIAGS> - num_ents in gco_data (in process_geometry_nodes) = %d\n", n_entry);
  DITTO* p = ditto_at(block, pdit);
  if (!p) return 0;
  const int d_id = p->detail_id;
  DETAIL* d = detail_at(block, d_id);
  if (!d) return 0;
  std::string name;
  if (char* t = get_tag_attribute(block.gco_data, d_id)) {
    name = t;
    gco_free(t);
  }
  const int geometry = detail_has_geometry(block.gco_data, d_id);
  const char usage = block.gco_data[pdit].header->usage;
  auto is_ditto = [&](int id) { return id >= 0 && id < block.num_ents && kind(block.gco_data[id]) == GCO_DITTO; };
  // A ditto with usage 'g' needs the ditto above it to know where its children go. When the caller
  // has none, it is searched for: the detail that lists pdit, then a ditto placing that detail.
  // Either search can fail and leave gdit at -1, and the detail is then left as it is.
  if (gdit == -1 && usage == 'g' && d->num_ents > 0) {
    bool holds = false;
    for (int i = 0; i < d->num_ents && !holds; ++i) holds = is_ditto(d->member_ids[i]);
    if (holds) {
      const int r = find_detail_of_ditto(block.gco_data, block.num_ents, pdit);
      if (r >= 0) {
        gdit = find_ditto_of_detail(block.gco_data, block.num_ents, r);
        if (debug) log_debug("   <DIAGS> - gdit (%d) found for pdit (%d)\n", gdit, pdit);
      }
    }
  }
  if (debug)
    log_debug(geometry ? "   <DIAGS> - Geometry exists for detail (%s)\n" : "   <DIAGS> - NO Geometry for detail (%s)\n",
              name.c_str());
  std::vector<int> moved, rest;
  // Splits the members by kind and keeps their order. The ids are copied into vectors because the
  // detail's own list is overwritten later.
  for (int i = 0; i < d->num_ents; ++i) (is_ditto(d->member_ids[i]) ? moved : rest).push_back(d->member_ids[i]);
  if ((gdit >= 0 || usage == 'n') && d->num_ents > 0 && geometry && !moved.empty()) {
    nx_modified_geom_nodes = 1;
    if (debug)
      for (int m : moved) log_debug("   <DIAGS> - ditto gco id %d to be <<MOVED>> from detail %d\n", m, d_id);
    const int k = static_cast<int>(moved.size());
    for (int o = pdit + 1; o < n_entry; ++o) {
      DITTO* other = ditto_at(block, o);
      if (!other || other->detail_id != d_id) continue;
      // A child that itself places this detail is already among the dittos to be moved, so it gets
      // no copies.
      bool listed = false;
      for (int m : moved) listed = listed || m == o;
      if (listed) continue;
      // Room is asked for k times the factor, while each user fills k slots: 3 children with
      // factor 4 need 12 free slots and use 3.
      const int need = k * factor;
      if (block.n_alloc < block.num_ents + need) {
        log_warning("<WARNING> - attempting memory allocation for extra dittos\n");
        log_info("   No of allocated entities = %d\n", block.n_alloc);
        log_info("   No of actual    entities = %d\n", block.num_ents);
        log_info("   No of dittos = %d\n", k);
        if (factor > 1) log_info("   User supplied allocation factor = %d\n", factor);
        grow_gco_block(&block, block.num_ents + need, 0, nullptr);
        // Success of the growth is judged by the new n_alloc.
        if (block.n_alloc < block.num_ents + need) {
          log_error("Fatal Error - Failure to allocate memory to copy dittos\n");
          log_screen("Fatal Error - Failure to allocate memory to copy dittos\n");
          return -1;
        }
        // Emptied slots read as kind -1 and hold null relations and attributes. The copying below
        // relies on that, since it sets those two fields only when the source has them.
        for (int i = block.num_ents; i < block.n_alloc; ++i)
          block.gco_data[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
        log_info("Success - memory allocation completed\n");
        // The pointers are looked up again so that nothing rests on what was read before the block
        // grew.
        other = ditto_at(block, o);
        p = ditto_at(block, pdit);
        d = detail_at(block, d_id);
      }
      const char other_usage = block.gco_data[o].header->usage;
      for (int m : moved) {
        // Any growth is finished before this loop, so the references to both slots stay valid
        // through each turn.
        HEntity_definition& source = block.gco_data[m];
        const DITTO* mr = static_cast<const DITTO*>(source.entity);
        const int slot = block.num_ents;
        HEntity_definition& copy = block.gco_data[slot];
        copy.he_id = source.he_id;
        copy.tg_id = source.tg_id;
        copy.header = copy_entity_header(&source.header);
        if (source.relations) copy.relations = copy_relations(&source.relations);
        if (source.attributes) copy.attributes = copy_attributes(&source.attributes);
        // The copy starts from the child's placement as it stood inside the detail. The originals
        // must therefore not be moved until all copies are made, or a copy would carry pdit's
        // placement as well as its own user's.
        DITTO* made = create_ditto(2710, mr->detail_id, mr->scale, mr->transform);
        copy.entity = made;
        ++block.num_ents;
        if (debug) log_debug("   <DIAGS> - extra ditto %d copied from %d for user %d\n", slot, m, o);
        move_by(made, slot, other->transform, other->scale);
        if (other_usage != 'n') {
          // The copy belongs beside its user, in the detail that lists that user. This is never
          // the detail being emptied, because a ditto listed there is in moved and was skipped
          // above.
          const int r2 = find_detail_of_ditto(block.gco_data, block.num_ents, o);
          if (r2 < 0) {
            log_warning("   <Warning> - ditto %d is not referenced by any detail\n", o);
            copy.header->usage = 'n';
          } else {
            if (!append_members(*detail_at(block, r2), {slot})) return -1;
            copy.header->usage = 'g';
          }
        } else {
          copy.header->usage = 'n';
        }
      }
    }
    d = detail_at(block, d_id);
    p = ditto_at(block, pdit);
    // The remaining members are no more than before, so they are written over the old list without
    // reallocating.
    std::copy(rest.begin(), rest.end(), d->member_ids);
    d->num_ents = static_cast<int>(rest.size());
    for (int m : moved) move_by(ditto_at(block, m), m, p->transform, p->scale);
    // With usage 'n' no parent detail is extended, and the children become 'n' like pdit.
    if (usage == 'n') {
      for (int m : moved) {
        block.gco_data[m].header->usage = 'n';
        if (debug) log_debug("   <DIAGS> - setting ditto %d to USAGE_NORMAL\n", m);
      }
    } else if (gdit == -1) {
      if (debug) {
        log_debug("   <DIAGS WARNING> - ditto %d is a USAGE_GENERATOR", pdit);
        log_debug(" and grandparent ditto is not supplied\n");
      }
    } else {
      // The children join the detail that gdit places, beside pdit, and keep their own usage.
      DITTO* g = ditto_at(block, gdit);
      DETAIL* up = g ? detail_at(block, g->detail_id) : nullptr;
      if (up && !append_members(*up, moved)) return -1;
    }
  }
  d = detail_at(block, d_id);
  // Nested calls can append to this detail's list and reallocate it, so the loop runs over a copy.
  // After a rewrite the list holds no dittos and the loop does nothing; children lifted here from
  // a level below are met in the next pass.
  const std::vector<int> now(d->member_ids, d->member_ids + std::max(d->num_ents, 0));
  for (int m : now) {
    if (!is_ditto(m)) continue;
    // pdit places the detail that holds m, so it is the grandparent argument of the nested call.
    const int rc = process_geometry_nodes(pdit, m, block);
    if (rc != 0) {
      log_error("Error processing geometry nodes \n");
      return rc;
    }
  }
  return 0;
}
