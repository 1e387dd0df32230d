// One-face open solids on closed surfaces.
#include "geometry/brep/topology/one_face_sheet.h"

#include <algorithm>
#include <array>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/topology.h"
#include "gco/records/uv_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"

namespace {

constexpr double DEGENERATE_SIDE = 0.001;
// Slots one call can take: three curves and their edges, two vertices, the
// solid and the face.
constexpr int MOST_SLOTS = 10;

// A side of the parameter box: side s runs from corner s to corner s + 1,
// counter-clockwise from (umin, vmin).
struct Side {
  bool extracted = false;
  bool degenerate = false;
  int reuses = -1;   // the opposite side whose curve and edge it uses
  int curve = 0;     // slot of its curve
  int edge = 0;      // slot of its edge (0 for none)
  double corner[3] = {0, 0, 0};  // its start point
};

// Clears a slot this call filled.
void clear_slot(HEntity_definition* slots, int id) {
  HEntity_definition& slot = slots[id];
  free_entity_data(slots, id);
  if (slot.header) free_entity_header(&slot.header);
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
  slot = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
}

class Sheet_builder {
 public:
  Sheet_builder(GCO_block_struct* block, int surface_id, int first_slot)
      : block_(block), surface_(surface_id), next_(first_slot), old_num_ents_(block->num_ents) {}

  // Takes the next slot, which must be free; -1 when it is not.
  int take() {
    if (next_ >= block_->n_alloc) return -1;
    const HEntity_definition& slot = block_->gco_data[next_];
    if (slot.header || slot.entity) return -1;
    made_.push_back(next_);
    if (next_ >= block_->num_ents) block_->num_ents = next_ + 1;
    return next_++;
  }
  // Gives back the last slot taken (cleared).
  void give_back() {
    const int id = made_.back();
    made_.pop_back();
    clear_slot(block_->gco_data, id);
    next_ = id;
    block_->num_ents = std::max(old_num_ents_, id);
  }
  // Puts a record and a header of that type into the slot.
  // A record without its header is freed by its type.
  bool fill(int id, int type, void* record, char usage = 'g') {
    if (!record) return false;
    HEntity_definition& slot = block_->gco_data[id];
    slot.header = create_entity_header(600, type, layer(), 'm', 'y', 'y', usage);
    if (!slot.header) {
      ENTITY_HEADER header{};
      header.entity_type = type;
      HEntity_definition loose{-1, -1, &header, nullptr, nullptr, record};
      free_entity_data(&loose, 0);
      return false;
    }
    slot.entity = record;
    return true;
  }
  // Removes everything made; the block is as before.
  void undo() {
    for (int id : made_) clear_slot(block_->gco_data, id);
    made_.clear();
    block_->num_ents = old_num_ents_;
  }
  int layer() const {
    const ENTITY_HEADER* header = block_->gco_data[surface_].header;
    return header ? header->layer_number : 0;
  }
  int next() const { return next_; }
  const std::vector<int>& made() const { return made_; }

 private:
  GCO_block_struct* block_;
  int surface_;
  int next_;
  int old_num_ents_;
  std::vector<int> made_;
};

// Extracts side s into a new slot: its corner point, and whether it is a
// point rather than a curve.  False when it cannot be made.
bool extract_side(GCO_block_struct* block, Sheet_builder& sheet, int surface_id, int s,
                  Side& side) {
  static const int direction[4] = {2, 1, 2, 1};
  static const double position[4] = {0, 1, 1, 0};
  const int id = sheet.take();
  if (id < 0) return false;
  int type = 0;
  void* curve = nullptr;
  if (surface_iso_curve(block, surface_id, direction[s], position[s], 1, &type, &curve) != 0 ||
      !curve) {
    sheet.give_back();
    return false;
  }
  if (!sheet.fill(id, type, curve)) {
    sheet.give_back();
    return false;
  }
  double length = 0;
  if (curve_length(block->gco_data, id, &length) != 0) {
    sheet.give_back();
    return false;
  }
  side.extracted = true;
  side.degenerate = length < DEGENERATE_SIDE;
  if (!side.degenerate && s >= 2) reverse_curve(&block->gco_data[id]);
  const double start = 0;
  if (eval_gco_curve(block, id, 1, &start, 1, side.corner) != 0) {
    sheet.give_back();
    return false;
  }
  if (side.degenerate)
    sheet.give_back();  // the slot serves the next side
  else
    side.curve = id;
  return true;
}

// Side s as a point where the surface collapses onto it and no iso curve
// can be had there (the parallel of a surface of revolution whose profile
// ends on its axis): the corner where the side starts.  False when the
// surface does not collapse there or the corner cannot be evaluated.
bool collapsed_side(GCO_block_struct* block, int surface_id, int s, const double box[4], Side& side) {
  int udegen = 0, vdegen = 0;
  double range[4] = {box[0], box[1], box[2], box[3]};
  get_gco_surface_uv_range_tol(block, surface_id, DEGENERATE_SIDE, &udegen, &vdegen, range);
  const bool collapsed[4] = {vdegen == 1 || vdegen == 3, udegen == 2 || udegen == 3,
                             vdegen == 2 || vdegen == 3, udegen == 1 || udegen == 3};
  if (!collapsed[s]) return false;
  // Corners counter-clockwise from (umin, vmin).
  const double corner[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
  if (eval_gco_surface(block, surface_id, 1, corner[s], side.corner) != 0) return false;
  side.extracted = true;
  side.degenerate = true;
  return true;
}

int find(std::array<int, 4>& parent, int c) {
  while (parent[c] != c) c = parent[c] = parent[parent[c]];
  return c;
}

}  // namespace

int create_brep_topology(GCO_block_struct* block, int surface_id, int closed1, int closed2,
                         const double box[4], int* solid_id, int* next_free) {
  const int closures = closed1 + closed2;
  if (!block || !block->gco_data || !box || !solid_id || !next_free || closures < 1 ||
      closures > 2 || (closed1 != 0 && closed1 != 1) || (closed2 != 0 && closed2 != 1))
    return -1;
  if (surface_id < 0 || surface_id >= block->num_ents || !block->gco_data[surface_id].header ||
      *next_free < 0)
    return -1;
  // Room for every slot the call may take.
  while (block->n_alloc < *next_free + MOST_SLOTS) {
    if (increase_gco_block(block, *next_free + MOST_SLOTS - block->n_alloc) != 0) return -1;
  }

  Sheet_builder sheet(block, surface_id, *next_free);
  std::array<Side, 4> sides;
  if (closed2) sides[2].reuses = 0;
  if (closed1) sides[3].reuses = 1;
  for (int s = 0; s < 4; ++s) {
    if (sides[s].reuses >= 0) continue;
    if (!extract_side(block, sheet, surface_id, s, sides[s]) &&
        !collapsed_side(block, surface_id, s, box, sides[s])) {
      sheet.undo();
      return -1;
    }
  }
  for (int s = 0; s < 4; ++s) {
    if (sides[s].reuses < 0) continue;
    const Side& opposite = sides[sides[s].reuses];
    sides[s].degenerate = opposite.degenerate;
    sides[s].curve = opposite.curve;
  }

  // Corners made one by closure or by a side that is a point.
  std::array<int, 4> parent = {0, 1, 2, 3};
  auto join = [&parent](int a, int b) { parent[find(parent, a)] = find(parent, b); };
  if (closed1) {
    join(1, 0);
    join(2, 3);
  }
  if (closed2) {
    join(3, 0);
    join(2, 1);
  }
  for (int s = 0; s < 4; ++s)
    if (sides[s].degenerate) join((s + 1) % 4, s);
  std::array<int, 4> vertex_of{};  // vertex index of each corner
  std::vector<int> vertex_corner;  // the corner that places each vertex
  for (int c = 0; c < 4; ++c) {
    const int root = find(parent, c);
    int index = -1;
    for (std::size_t v = 0; v < vertex_corner.size(); ++v)
      if (find(parent, vertex_corner[v]) == root) index = static_cast<int>(v);
    if (index < 0) {
      index = static_cast<int>(vertex_corner.size());
      vertex_corner.push_back(c);
    }
    vertex_of[c] = index;
  }

  // Slots: the edges in side order, the vertices, the solid, the face.
  std::vector<int> edge_sides;
  for (int s = 0; s < 4; ++s) {
    if (sides[s].reuses >= 0 || sides[s].degenerate) continue;
    const int id = sheet.take();
    if (id < 0) {
      sheet.undo();
      return -1;
    }
    sides[s].edge = id;
    edge_sides.push_back(s);
  }
  for (int s = 0; s < 4; ++s)
    if (sides[s].reuses >= 0) sides[s].edge = sides[sides[s].reuses].edge;
  std::vector<int> vertex_ids;
  for (std::size_t v = 0; v < vertex_corner.size(); ++v) {
    const int id = sheet.take();
    if (id < 0) {
      sheet.undo();
      return -1;
    }
    vertex_ids.push_back(id);
  }
  const int solid = sheet.take();
  const int face = solid < 0 ? -1 : sheet.next();
  if (solid < 0) {
    sheet.undo();
    return -1;
  }

  bool ok = true;
  auto is_seam = [&](int s) { return (s == 0 && closed2) || (s == 1 && closed1); };
  for (int s : edge_sides) {
    const int faces[2] = {face, is_seam(s) ? face : -1};
    const int ends[2] = {vertex_ids[vertex_of[s]], vertex_ids[vertex_of[(s + 1) % 4]]};
    ok = ok && sheet.fill(sides[s].edge, GCO_EDGE,
                          create_edge(CREATE_EDGE_FULL, sides[s].curve, is_seam(s) ? 2 : 1,
                                      faces, ends));
  }
  for (std::size_t v = 0; ok && v < vertex_ids.size(); ++v) {
    // Seams first, then the other edges, each once per end at the vertex.
    std::vector<int> edges;
    for (int pass = 0; pass < 2; ++pass) {
      for (int s : edge_sides) {
        if (is_seam(s) != (pass == 0)) continue;
        if (vertex_of[s] == static_cast<int>(v)) edges.push_back(sides[s].edge);
        if (vertex_of[(s + 1) % 4] == static_cast<int>(v)) edges.push_back(sides[s].edge);
      }
    }
    const int corner = vertex_corner[v];
    ok = sheet.fill(vertex_ids[v], GCO_VERTEX,
                    create_vertex(CREATE_VERTEX_FULL, sides[corner].corner, solid,
                                  static_cast<int>(edges.size()), edges.data()));
  }
  const int nfaces = 1;
  ok = ok && sheet.fill(solid, GCO_OPENSOL,
                        create_bsolid(CREATE_BSOLID_FULL, closures == 1 ? 1 : 0, 1, &nfaces, &face),
                        'n');
  if (ok) {
    int edges[4];
    int senses[4];
    for (int s = 0; s < 4; ++s) {
      edges[s] = sides[s].degenerate ? 0 : sides[s].edge;
      senses[s] = sides[s].reuses >= 0 ? -1 : 1;
    }
    int slot = face;
    ok = sheet.take() == face &&
         create_uv_rect_face(block->gco_data, block->n_alloc, solid, surface_id, edges, senses,
                             box[0], box[2], box[1], box[3], &slot) == 0;
  }
  HEntity_definition* slots = block->gco_data;
  HEntity_definition& surface = slots[surface_id];
  if (ok && surface.attributes)
    ok = (slots[solid].attributes = copy_attributes(&surface.attributes)) != nullptr;
  if (ok && surface.relations)
    ok = (slots[solid].relations = copy_relations(&surface.relations)) != nullptr;
  if (!ok) {
    sheet.undo();
    return -1;
  }
  for (int id : sheet.made()) slots[id].he_id = surface.he_id;
  surface.header->usage = 'g';
  *solid_id = solid;
  *next_free = sheet.next();
  if (block->num_ents < *next_free) block->num_ents = *next_free;
  return 0;
}
