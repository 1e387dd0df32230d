// Block and pyramid primitives as closed B-rep, surfaces as one-face open
// solids.
#include "geometry/convert/primitive_brep.h"

#include <algorithm>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/one_face_sheet.h"
#include "geometry/brep/topology/parallelogram_face.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/reverse.h"
#include "geometry/eval/surface_extents.h"
#include "math/vectors.h"
#include "geometry/primitives/pyramid_faces.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/run_state.h"

namespace {

// Gives back the PRIMSOL in a slot when its header, record, kind and inner primitive record are
// all present, otherwise null. The callers cast psol->primitive to the kind they asked for without
// another test, so the prim_type comparison here is what makes that cast valid.
const PRIMSOL* primitive_of(const HEntity_definition* slot, int prim_type) {
  if (!slot || !slot->header || gco_dispatch_type(slot->header->entity_type) != GCO_PRIMSOL ||
      !slot->entity)
    return nullptr;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(slot->entity);
  if (psol->prim_type != prim_type || !psol->primitive) return nullptr;
  return psol;
}

// The new list: `count` slots, each with a header after the primitive's.
bool start_list(const HEntity_definition* primitive, int count, GCO_block_struct* out) {
  // A block that already holds slots is refused before anything in it changes, so its content
  // cannot be mixed with the new list.
  if (!out || out->gco_data || out->num_ents != 0) return false;
  grow_gco_block(out, count, 0, nullptr);
  if (!out->gco_data || out->n_alloc < count) return false;
  out->num_ents = count;
  const ENTITY_HEADER* from = primitive->header;
  for (int id = 0; id < count; ++id) {
    HEntity_definition& slot = out->gco_data[id];
    slot.he_id = primitive->he_id;
    slot.tg_id = primitive->tg_id;
    // The type starts as 0 and is set by put() when the slot gets its record. Slot 0 takes usage
    // 'n' because both builders place the solid there; the parts below it take 'g'.
    slot.header = create_entity_header(600, 0, from->layer_number, from->realm, from->status,
                                       from->visible, id == 0 ? 'n' : 'g');
    if (!slot.header) return false;
  }
  return true;
}

// Hands a record to the list, which then frees it with the rest. The slot must have its header
// from start_list already, and the id is not checked against the size of the list.
void put(GCO_block_struct* out, int id, int type, void* record) {
  out->gco_data[id].entity = record;
  out->gco_data[id].header->entity_type = type;
}

// ---- block -------------------------------------------------------------

struct Block_corners {
  double c[8][3];
};

// The corner numbers are the indices the face, edge and vertex tables use, and corner i becomes
// vertex slot 37 + i. With unit axes at the origin and lengths 2, 3, 4, corner 5 is (0, 3, 4) and
// corner 7 is (2, 3, 4).
Block_corners block_corners(const PPIPD& p) {
  const double* o = p.origin;
  const double a = p.lengths[0], b = p.lengths[1], cl = p.lengths[2];
  Block_corners k{};
  for (int i = 0; i < 3; ++i) {
    const double ax = a * p.x_axis[i], by = b * p.y_axis[i], cz = cl * p.z_axis[i];
    k.c[0][i] = o[i];
    k.c[1][i] = o[i] + ax;
    k.c[2][i] = o[i] + by;
    k.c[3][i] = o[i] + cz;
    k.c[4][i] = o[i] + ax + by;
    k.c[5][i] = o[i] + by + cz;
    k.c[6][i] = o[i] + ax + cz;
    k.c[7][i] = o[i] + ax + by + cz;
  }
  return k;
}

// The six planes and faces (slots 1 to 12).
int block_faces(const PPIPD& p, const Block_corners& k, int dirn, GCO_block_struct* out) {
  // `face` is the face's slot and its plane sits one slot before. The plane starts at `corner` and
  // is spanned by the axes `first` and `second`, ordered so that first x second points out of a
  // right-handed block: face 2 at z = 0 has y x x = -z. The edges are listed as the loop runs from
  // the corner, along `first` and then `second`: face 2 passes corners 0, 2, 4, 1 over edges 13,
  // 14, 15, 16.
  struct Face_row {
    int face, corner, first, second, edges[4];
  };
  // first and second: 0 x, 1 y, 2 z.
  static const Face_row rows[6] = {
      {2, 0, 1, 0, {13, 14, 15, 16}},  {4, 0, 2, 1, {17, 18, 19, 13}},
      {6, 0, 0, 2, {16, 20, 21, 17}},  {8, 3, 0, 1, {21, 22, 23, 18}},
      {10, 1, 1, 2, {15, 24, 22, 20}}, {12, 2, 2, 0, {19, 23, 24, 14}},
  };
  const double* axes[3] = {p.x_axis, p.y_axis, p.z_axis};
  for (const Face_row& row : rows) {
    PLANE* plane = nullptr;
    FACE* face = nullptr;
    if (create_parallelogram_face(k.c[row.corner], axes[row.first], axes[row.second],
                                  p.lengths[row.first], p.lengths[row.second], 0, row.face - 1,
                                  row.edges, dirn, &plane, &face) != 0)
      return -1;
    put(out, row.face - 1, GCO_PLANE, plane);
    put(out, row.face, GCO_FACE, face);
  }
  return 0;
}

// The twelve edges (13 to 24) and their strings (25 to 36).
int block_edges(const Block_corners& k, GCO_block_struct* out) {
  // Row e describes edge slot 13 + e and its string in slot 25 + e. The vertices are 37 + from and
  // 37 + to, so row 1, from corner 2 to corner 4, has vertices 39 and 41. A change to the corner
  // order must be carried through this table, the face rows and the vertex rows together.
  struct Edge_row {
    int faces[2], vertices[2], from, to;
  };
  static const Edge_row rows[12] = {
      {{2, 4}, {37, 39}, 0, 2},   {{2, 12}, {39, 41}, 2, 4},  {{2, 10}, {38, 41}, 1, 4},
      {{2, 6}, {37, 38}, 0, 1},   {{4, 6}, {37, 40}, 0, 3},   {{4, 8}, {40, 42}, 3, 5},
      {{4, 12}, {39, 42}, 2, 5},  {{6, 10}, {38, 43}, 1, 6},  {{6, 8}, {40, 43}, 3, 6},
      {{8, 10}, {43, 44}, 6, 7},  {{8, 12}, {42, 44}, 5, 7},  {{10, 12}, {41, 44}, 4, 7},
  };
  for (int e = 0; e < 12; ++e) {
    const Edge_row& row = rows[e];
    const int edge_id = 13 + e;
    const int curve_id = 25 + e;
    const double* a = k.c[row.from];
    const double* b = k.c[row.to];
    STRING* line =
        create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
    EDGE* edge = create_edge(CREATE_EDGE_FULL, curve_id, 2, row.faces, row.vertices);
    // Whichever of the two records exists is stored before the failure is reported, so that it is
    // freed with the list.
    if (line) put(out, curve_id, GCO_STRING, line);
    if (edge) put(out, edge_id, GCO_EDGE, edge);
    if (!line || !edge) return -1;
  }
  return 0;
}

// The eight vertices (37 to 44) at the corners.
int block_vertices(const Block_corners& k, GCO_block_struct* out) {
  // Row v names the three edges that meet at corner v, the same relation as the vertex pairs in
  // block_edges seen from the other side: corner 0 is an end of edges 13, 16 and 17.
  static const int edges[8][3] = {{13, 16, 17}, {15, 16, 20}, {13, 14, 19}, {17, 18, 21},
                                  {14, 15, 24}, {18, 19, 23}, {20, 21, 22}, {22, 23, 24}};
  for (int v = 0; v < 8; ++v) {
    VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, k.c[v], 0, 3, edges[v]);
    if (!vertex) return -1;
    put(out, 37 + v, GCO_VERTEX, vertex);
  }
  return 0;
}

// ---- pyramid -----------------------------------------------------------

// A copy of a base curve for its edge: a string as it is, a pcurve with its
// origin moved onto its first pole.
void* copy_base_curve(const HEntity_definition& slot, int type) {
  if (type == GCO_STRING) {
    STRING* source = static_cast<STRING*>(slot.entity);
    return copy_string(&source);
  }
  PCURVE* source = static_cast<PCURVE*>(slot.entity);
  PCURVE* copy = copy_pcurve(&source);
  if (copy && copy->poles && copy->npoints > 0) {
    // The first pole is saved beforehand because the loop turns pole 0 into zero in its first
    // round. With origin (1, 0, 0) and first pole (5, 0, 0), the copy has origin (6, 0, 0) and
    // first pole (0, 0, 0), and origin plus pole stays the same for every pole.
    const double first[3] = {copy->poles[0][0], copy->poles[0][1], copy->poles[0][2]};
    for (int i = 0; i < copy->npoints; ++i)
      for (int c = 0; c < 3; ++c) copy->poles[i][c] -= first[c];
    for (int c = 0; c < 3; ++c) copy->origin[c] += first[c];
    // Anything cached in the copy belongs to the poles before the shift.
    free_pcurve_cache(&copy->cache);
  }
  return copy;
}

int pyramid_edges(const PRMD& p, GCO_block_struct* block, const std::vector<double>& base_points,
                  GCO_block_struct* out) {
  // Slot ranges by example for n = 4: base edges 11 to 14, lateral edges 15 to 18, base curves 19
  // to 22, lateral strings 23 to 26, apex vertex 27, base vertices 28 to 31.
  const int n = p.ncurves;
  const int apex_vertex = 6 * n + 3;
  for (int k = 0; k < n; ++k) {
    const int base_vertex = 6 * n + 4 + k;
    // The last edge ends at the first vertex, which closes the base loop. With a single base curve
    // both ends are the same vertex.
    const int next_vertex = 6 * n + 4 + (k + 1) % n;
    // Base edge k.
    const HEntity_definition& source = block->gco_data[p.curve_ids[k]];
    const int type = gco_dispatch_type(source.header->entity_type);
    void* copy = copy_base_curve(source, type);
    if (!copy) return -1;
    put(out, 4 * n + 3 + k, type, copy);
    // Base edge k lies between the base face in slot 2 and the side face of curve k in slot 2k +
    // 4.
    const int base_faces[2] = {2, 2 * k + 4};
    const int base_ends[2] = {base_vertex, next_vertex};
    EDGE* base = create_edge(CREATE_EDGE_FULL, 4 * n + 3 + k, 2, base_faces, base_ends);
    if (!base) return -1;
    put(out, 2 * n + 3 + k, GCO_EDGE, base);
    // Lateral edge k, from base vertex k to the apex.
    const double* a = &base_points[3 * k];
    const double* b = p.apex;
    STRING* line =
        create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
    if (!line) return -1;
    put(out, 5 * n + 3 + k, GCO_STRING, line);
    // Lateral edge k separates side k - 1 from side k. For k = 0 the neighbour is the last side,
    // slot 2n + 2; the general formula would give 2, the base face. With n = 4, lateral edge 0 has
    // faces 10 and 4.
    const int lateral_faces[2] = {k == 0 ? 2 * n + 2 : 2 * k + 2, 2 * k + 4};
    const int lateral_ends[2] = {base_vertex, apex_vertex};
    EDGE* lateral =
        create_edge(CREATE_EDGE_FULL, 5 * n + 3 + k, 2, lateral_faces, lateral_ends);
    if (!lateral) return -1;
    put(out, 3 * n + 3 + k, GCO_EDGE, lateral);
  }
  return 0;
}

int pyramid_vertices(const PRMD& p, const std::vector<double>& base_points,
                     GCO_block_struct* out) {
  const int n = p.ncurves;
  // All n lateral edges meet at the apex, so its edge list grows with the base, while a base
  // vertex has three.
  std::vector<int> laterals(n);
  for (int k = 0; k < n; ++k) laterals[k] = 3 * n + 3 + k;
  VERTEX* apex = create_vertex(CREATE_VERTEX_FULL, p.apex, 0, n, laterals.data());
  if (!apex) return -1;
  put(out, 6 * n + 3, GCO_VERTEX, apex);
  for (int k = 0; k < n; ++k) {
    // Base edge k leaves vertex k and base edge k - 1 arrives there. Adding n before the remainder
    // keeps the index from going negative at k = 0: for n = 4 the edges are 11, 15 and 14.
    const int edges[3] = {2 * n + 3 + k, 3 * n + 3 + k, 2 * n + 3 + (k + n - 1) % n};
    VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, &base_points[3 * k], 0, 3, edges);
    if (!vertex) return -1;
    put(out, 6 * n + 4 + k, GCO_VERTEX, vertex);
  }
  return 0;
}

// ---- surface -------------------------------------------------------------

bool fill_slot(HEntity_definition& slot, int type, void* record, int layer, char usage) {
  slot.header = create_entity_header(600, type, layer, 'm', 'y', 'y', usage);
  if (!slot.header) return false;
  slot.entity = record;
  return true;
}

}  // namespace

int block_to_bsolid(const HEntity_definition* primitive, GCO_block_struct* out) {
  const PRIMSOL* psol = primitive_of(primitive, PSOL_PPIPED);
  if (!psol || !start_list(primitive, 45, out)) return -1;
  const PPIPD& p = *static_cast<const PPIPD*>(psol->primitive);
  const Block_corners corners = block_corners(p);
  const int nfaces = 6;
  const int faces[6] = {2, 4, 6, 8, 10, 12};
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &nfaces, faces);
  if (!solid) return -1;
  put(out, 0, GCO_BREPSOL, solid);
  double xy[3];
  vector_cross(p.x_axis, p.y_axis, xy);
  // The sign of the triple product tells the handedness of the axes. In a left-handed block, first
  // x second of the face rows points inwards, and dirn -1 makes up for that.
  const int dirn = vector_dot(xy, p.z_axis) < 0 ? -1 : 1;
  if (block_faces(p, corners, dirn, out) != 0) return -1;
  if (block_edges(corners, out) != 0) return -1;
  return block_vertices(corners, out);
}

int pyramid_to_bsolid(const HEntity_definition* primitive, GCO_block_struct* block,
                      GCO_block_struct* out) {
  const PRIMSOL* psol = primitive_of(primitive, PSOL_PYRAMID);
  if (!psol || !block || !block->gco_data) return -1;
  const PRMD& p = *static_cast<const PRMD*>(psol->primitive);
  const int n = p.ncurves;
  if (n < 1 || !p.curve_ids) return -1;
  // The start point of every base curve.
  std::vector<double> base_points(3 * n);
  // The base curves are checked and evaluated before the list is started, so a bad curve id leaves
  // `out` untouched. Parameter 0 gives the start point, which serves as base vertex k and as the
  // foot of lateral edge k.
  for (int k = 0; k < n; ++k) {
    const int id = p.curve_ids[k];
    if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) return -1;
    const double start = 0;
    if (eval_gco_curve(block, id, 1, &start, 1, &base_points[3 * k]) != 0) return -1;
  }
  if (!start_list(primitive, 7 * n + 4, out)) return -1;
  std::vector<int> faces(n + 1);
  // The base face and the n side faces occupy the even slots 2 to 2n + 2; their surfaces take the
  // odd slot before each.
  for (int k = 0; k <= n; ++k) faces[k] = 2 * k + 2;
  const int nfaces = n + 1;
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &nfaces, faces.data());
  if (!solid) return -1;
  put(out, 0, GCO_BREPSOL, solid);
  if (create_pyramid_brep_faces(&p, block, n, 0, out->gco_data) != 0) return -1;
  if (pyramid_edges(p, block, base_points, out) != 0) return -1;
  return pyramid_vertices(p, base_points, out);
}

int surface_to_brep_solid(GCO_block_struct* block, int surface_id, int* solid_id,
                          int* next_free) {
  if (!block || !block->gco_data || !solid_id || !next_free || *next_free < 0) return -1;
  if (surface_id < 0 || surface_id >= block->num_ents || !block->gco_data[surface_id].header)
    return -1;
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 1, 1};
  // A closure test that fails is not an error here: the surface then goes on as an open one.
  if (check_surface_closed(block, surface_id, &uclosed, &vclosed, box) == 0 &&
      (uclosed == 1 || vclosed == 1))
    return create_brep_topology(block, surface_id, uclosed == 1, vclosed == 1, box, solid_id,
                                next_free);

  const double units = run_settings.units;
  // The tolerance is 0.001 divided by the model's units, so units of 25.4 give about 0.00004.
  // Units of 1e-6 or less count as unset and leave 0.001.
  const double tol = units > 1e-6 ? 0.001 / units : 0.001;
  int udegen = 0, vdegen = 0;
  double range[4] = {0, 0, 1, 1};
  get_gco_surface_uv_range_tol(block, surface_id, tol, &udegen, &vdegen, range);

  // Room for four curves, four edges, four vertices, the solid and the face.
  constexpr int MOST_SLOTS = 14;
  while (block->n_alloc < *next_free + MOST_SLOTS)
    if (increase_gco_block(block, *next_free + MOST_SLOTS - block->n_alloc) != 0) return -1;
  // Taken after the block has grown, since growing can replace the slot array. Every slot that may
  // be needed must be empty, or nothing is built.
  HEntity_definition* slots = block->gco_data;
  for (int id = *next_free; id < *next_free + MOST_SLOTS; ++id)
    if (slots[id].header || slots[id].entity) return -1;

  HEntity_definition& surface = slots[surface_id];
  const int layer = surface.header->layer_number;
  const int s = *next_free;
  const int old_num_ents = block->num_ents;
  auto advance = [&](int id) {
    if (block->num_ents < id + 1) block->num_ents = id + 1;
  };
  // The sides: v = start, u = end, v = end, u = start.
  static const int direction[4] = {2, 1, 2, 1};
  static const double position[4] = {0, 1, 1, 0};
  // The degeneracy flags read as 1 for the start, 2 for the end and 3 for both. A vdegen of 3 thus
  // drops sides 0 and 2 and leaves two boundary curves.
  const bool collapsed[4] = {vdegen == 1 || vdegen == 3, udegen == 2 || udegen == 3,
                             vdegen == 2 || vdegen == 3, udegen == 1 || udegen == 3};
  int side_curve[4] = {-1, -1, -1, -1};
  std::vector<double> starts;
  int c = 0;
  for (int side = 0; side < 4; ++side) {
    if (collapsed[side]) continue;
    // Kept curves are packed: c counts just those kept, so the side after a dropped one reuses its
    // slot.
    const int id = s + c;
    int type = 0;
    void* curve = nullptr;
    if (surface_iso_curve(block, surface_id, direction[side], position[side], 1, &type,
                          &curve) != 0 ||
        !curve)
      return -1;
    HEntity_definition& slot = slots[id];
    slot.he_id = surface.he_id;
    slot.tg_id = surface.tg_id;
    if (!fill_slot(slot, type, curve, layer, 'g')) {
      // The curve has no slot yet, so a temporary slot and header supply the type that
      // free_entity_data needs to release it.
      HEntity_definition loose{-1, -1, nullptr, nullptr, nullptr, curve};
      ENTITY_HEADER header{};
      header.entity_type = type;
      loose.header = &header;
      free_entity_data(&loose, 0);
      return -1;
    }
    advance(id);
    auto drop = [&]() {
      free_gco_entity(slots, id);
      // The slot is reset to empty because the next side, or later the first edge, is placed in
      // it.
      slots[id] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    };
    double length = 0;
    if (curve_length(slots, id, &length) != 0) {
      drop();
      return -1;
    }
    if (length < 0.001) {
      drop();
      continue;
    }
    // Both u sides and both v sides come out in the direction of rising parameter. Turning round v
    // = end and u = start makes the four curves run head to tail. This has to happen before the
    // start point is evaluated, as that point becomes the vertex.
    if (side >= 2) reverse_curve(&slot);
    double start_point[3];
    const double zero = 0;
    if (eval_gco_curve(block, id, 1, &zero, 1, start_point) != 0) {
      drop();
      return -1;
    }
    starts.insert(starts.end(), start_point, start_point + 3);
    side_curve[side] = c++;
  }
  // A side dropped last leaves no slot in use behind the kept curves.
  block->num_ents = std::max(old_num_ents, s + c);

  // The final layout depends on c. With s = 100 and four curves: curves 100 to 103, edges 104 to
  // 107, vertices 108 to 111, solid 112, face 113. With three curves the solid is 109 and the face
  // 110.
  const int solid = s + 3 * c;
  const int face = solid + 1;
  bool ok = true;
  for (int k = 0; ok && k < c; ++k) {
    const int faces[2] = {face, -1};
    const int ends[2] = {s + 2 * c + k, s + 2 * c + (k + 1) % c};
    EDGE* edge = create_edge(CREATE_EDGE_FULL, s + k, 1, faces, ends);
    ok = edge && fill_slot(slots[s + c + k], GCO_EDGE, edge, layer, 'g');
    if (edge && !ok) free_plane(reinterpret_cast<void**>(&edge));
    if (ok) advance(s + c + k);
  }
  for (int k = 0; ok && k < c; ++k) {
    // Vertex k is the start of edge k and the end of the edge before it, matching the ends given
    // to the edges above.
    const int edges[2] = {s + c + k, s + c + (k + c - 1) % c};
    VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, &starts[3 * k], solid, 2, edges);
    ok = vertex && fill_slot(slots[s + 2 * c + k], GCO_VERTEX, vertex, layer, 'g');
    if (vertex && !ok) free_vertex(&vertex);
    if (ok) advance(s + 2 * c + k);
  }
  if (ok) {
    const int nfaces = 1;
    BREPSOL* brep = create_bsolid(CREATE_BSOLID_FULL, 1, 1, &nfaces, &face);
    ok = brep && fill_slot(slots[solid], GCO_OPENSOL, brep, layer, 'n');
    if (brep && !ok) free_brep(&brep);
    if (ok) advance(solid);
  }
  if (ok) {
    int edges[4];
    const int senses[4] = {1, 1, 1, 1};
    // A side without a curve is passed as edge 0. No real edge can have that id, because the edges
    // start at s + c with c at least 1.
    for (int side = 0; side < 4; ++side)
      edges[side] = side_curve[side] < 0 ? 0 : s + c + side_curve[side];
    double umin = 0, vmin = 0, umax = 1, vmax = 1;
    get_surface_extents(block, surface_id, &umin, &vmin, &umax, &vmax);
    int slot = face;
    ok = create_uv_rect_face(slots, block->n_alloc, solid, surface_id, edges, senses, umin, umax,
                             vmin, vmax, &slot) == 0;
    if (ok) advance(face);
  }
  if (ok && surface.attributes)
    ok = (slots[solid].attributes = copy_attributes(&surface.attributes)) != nullptr;
  if (ok && surface.relations)
    ok = (slots[solid].relations = copy_relations(&surface.relations)) != nullptr;
  // Runs after a failure too, so the slots that stay behind also carry the surface's ids. The
  // num_ents limit keeps it to slots reached so far.
  for (int id = s; id <= face && id < block->num_ents; ++id) {
    if (!slots[id].header) continue;
    slots[id].he_id = surface.he_id;
    slots[id].tg_id = surface.tg_id;
  }
  if (!ok) {
    *next_free = block->num_ents;
    return -1;
  }
  // The surface becomes subordinate last, so a failed conversion leaves its usage as it was.
  surface.header->usage = 'g';
  *solid_id = solid;
  *next_free = face + 1;
  return 0;
}
