// Extents of dittos, constraint curves, details and groups, built on the
// per-record extents of the model.
#include "model_ops/compound_extents.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model_ops/extents.h"
#include "gco/records/curves.h"
#include "gco/records/sketch_records.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/uv_utilities.h"
#include "gco/access/attribute_access.h"

// A null record or a missing point array leaves the box as it was, so the caller's starting values
// survive.
void cst_extents(const CST* cst, double box[6]) {
  if (!cst || !cst->cst_pt_blk) return;
  for (int i = 0; i < cst->num_points; ++i) add_point_to_extents(cst->cst_pt_blk[i].cst_pt, box);
}

namespace {

// One null result covers a bad id, an empty slot and a slot of another type, so callers can pass
// ids straight from other records. The cast each caller makes is valid because the type was
// matched here.
const void* typed_record(GCO_block_struct* block, int id, int type) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != type) return nullptr;
  return slot.entity;
}

}  // namespace

// The box comes from the boundary curves alone: the surface is not consulted, so a bulge beyond
// the edges is not counted. Each curve counts whole, not trimmed to its edge.
void face_extents(GCO_block_struct* block, int id, double box[6]) {
  const FACE* face = static_cast<const FACE*>(typed_record(block, id, GCO_FACE));
  if (!face || !face->edgeptr) return;
  // nedges has one count per domain while edgeptr is one flat list, so the sum is the number of
  // entries to walk: counts 4 and 3 give i from 0 to 6.
  const int uses = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < uses; ++i) {
    const EDGE* edge = static_cast<const EDGE*>(typed_record(block, face->edgeptr[i], GCO_EDGE));
    // typed_record accepts slot 0, so this sign test is what leaves out an edge use of 0.
    if (edge && face->edgeptr[i] > 0) curve_extents(block, edge->curvid, box);
  }
}

void edge_extents(GCO_block_struct* block, int id, double box[6]) {
  const EDGE* edge = static_cast<const EDGE*>(typed_record(block, id, GCO_EDGE));
  if (!edge) return;
  // A string edge is finished here without a parameter range; a vertex that cannot be found is
  // skipped and the other still counts.
  if (typed_record(block, edge->curvid, GCO_STRING)) {
    for (int k = 0; k < 2; ++k) {
      const VERTEX* vertex =
          static_cast<const VERTEX*>(typed_record(block, edge->vertid[k], GCO_VERTEX));
      if (vertex) add_point_to_extents(vertex->org, box);
    }
    return;
  }
  double range[2];
  // range starts uninitialised, so it may be read only when ranged is true.
  const bool ranged = edge_param_range(block, id, range) == 0;
  if (const CONIC* conic = static_cast<const CONIC*>(typed_record(block, edge->curvid, GCO_CONIC))) {
    if (ranged)
      conic_range_extents(conic, range[0], range[1], box);
    else
      conic_extents(conic, box);
  } else if (PCURVE* curve = static_cast<PCURVE*>(
                 const_cast<void*>(typed_record(block, edge->curvid, GCO_PCURVE)))) {
    if (ranged)
      pcurve_range_extents(curve, range[0], range[1], box);
    else
      pcurve_extents(curve, box);
  }
}

void sketch_extents(GCO_block_struct* block, int id, double box[6]) {
  const SKETCH* sketch = static_cast<const SKETCH*>(typed_record(block, id, GCO_SKETCH));
  if (!sketch || !sketch->geom_ids) return;
  for (int i = 0; i < sketch->no_of_geoms; ++i) {
    const int member = sketch->geom_ids[i];
    // An EDGE member is limited to the part between its vertices; a curve listed directly has no
    // vertices and counts whole.
    if (typed_record(block, member, GCO_EDGE))
      edge_extents(block, member, box);
    else
      curve_extents(block, member, box);
  }
}

void brep_extents(GCO_block_struct* block, int id, double box[6]) {
  const BREPSOL* solid = static_cast<const BREPSOL*>(typed_record(block, id, GCO_BREPSOL));
  // typed_record matches one type per call, so an open solid needs a second lookup; both types are
  // read through the BREPSOL layout.
  if (!solid) solid = static_cast<const BREPSOL*>(typed_record(block, id, GCO_OPENSOL));
  if (!solid || !solid->faceid) return;
  const int nfaces = sum_counts(solid->nfaces, solid->nshells);
  for (int f = 0; f < nfaces; ++f) face_extents(block, solid->faceid[f], box);
}

namespace {

// The DETAIL and GROUP slots whose members are being gathered: a detail
// reached again through its own members (directly, or through a ditto that
// places it) adds nothing more.
std::vector<int> groups_in_progress;

bool in_progress(int id) {
  return std::find(groups_in_progress.begin(), groups_in_progress.end(), id) !=
         groups_in_progress.end();
}

// Reads the slot and its header unchecked, so the id must already have passed the range and header
// tests in group_extents.
void member_extents(GCO_block_struct* block, int id, int skip_infinite, double box[6]) {
  const HEntity_definition& slot = block->gco_data[id];
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_POINT:
    case GCO_CONIC:
    case GCO_STRING:
    case GCO_PCURVE:
    case GCO_PSURFACE:
    case GCO_COMP_CRV:
    case GCO_CST:
    case GCO_DITTO:
    case GCO_FCETSOL:
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      entity_extents(block, id, skip_infinite, box);
      break;
    case GCO_DETAIL:
    case GCO_GROUP:
      group_extents(block, id, skip_infinite, box);
      break;
    default:
      break;
  }
}

}  // namespace

void group_extents(GCO_block_struct* block, int id, int skip_infinite, double box[6]) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return;
  HEntity_definition* slots = block->gco_data;
  if (!slots[id].header) return;
  const int type = gco_dispatch_type(slots[id].header->entity_type);
  if (type != GCO_DETAIL && type != GCO_GROUP) return;
  const DETAIL* detail = static_cast<const DETAIL*>(slots[id].entity);
  // Every refusal comes before the push and the loop below has no return, which keeps push and pop
  // paired. Only enclosing groups are refused: a detail placed by two sibling dittos is gathered
  // for each.
  if (!detail || !detail->member_ids || in_progress(id)) return;
  groups_in_progress.push_back(id);
  for (int i = 0; i < detail->num_ents; ++i) {
    const int member = detail->member_ids[i];
    if (member < 0 || member >= block->num_ents) continue;
    if (!slots[member].header || slots[member].he_id < 0) continue;
    if (skip_infinite && first_attribute_item(slots, member, INFINITE_ATTRIBUTE_CODE, 'i'))
      continue;
    member_extents(block, member, skip_infinite, box);
  }
  groups_in_progress.pop_back();
}

void filtered_ditto_extents(GCO_block_struct* block, int id, int skip_infinite, double box[6]) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_DITTO) return;
  const DITTO* ditto = static_cast<const DITTO*>(slot.entity);
  if (!ditto) return;
  // Starts inverted so that an empty detail can be told apart: if nothing is added, each size is
  // -100000 - 100000 = -200000 and the function returns below. A detail already in progress ends
  // the same way.
  double local[6] = {100000, 100000, 100000, -100000, -100000, -100000};
  group_extents(block, ditto->detail_id, skip_infinite, local);
  double size[3];
  for (int k = 0; k < 3; ++k) {
    size[k] = local[k + 3] - local[k];
    if (size[k] < 0.0) return;
  }
  const double diagonal = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
  // A detail holding a single point has sizes of 0, passes the negative test and stops here.
  // Written as a negated comparison, the test also stops a NaN diagonal.
  if (!(diagonal > 0.0)) return;
  // The centre placed as a detail point is: x s row1 + y s row2 + z s row3
  // + row4, and the half-width grows with the placement's scale.
  const double* t = ditto->transform;
  const double s = ditto->scale;
  double centre[3];
  for (int k = 0; k < 3; ++k) {
    const double c0 = 0.5 * (local[0] + local[3]);
    const double c1 = 0.5 * (local[1] + local[4]);
    const double c2 = 0.5 * (local[2] + local[5]);
    // The scale applies to the rotated centre but not to the translation: with unit axes, scale 2,
    // centre x 1 and translation x 10, the result is 2 * 1 + 10 = 12.
    centre[k] = s * (c0 * t[k] + c1 * t[3 + k] + c2 * t[6 + k]) + t[9 + k];
  }
  // Depends only on diagonal and scale, so turning the ditto does not change the cube's size. A 3
  // by 4 by 0 box at scale 2 has diagonal 5 and r = 3.5. The absolute value keeps r positive for a
  // negative scale, so the corners below stay in minimum, maximum order.
  const double r = 0.35 * diagonal * std::fabs(s);
  add_to_extents(centre[0] - r, centre[1] - r, centre[2] - r, box);
  add_to_extents(centre[0] + r, centre[1] + r, centre[2] + r, box);
}

void ditto_extents(GCO_block_struct* block, int id, double box[6]) {
  filtered_ditto_extents(block, id, 0, box);
}
