// Kernel faces, loops and edges read into GCO faces.
#include "nx/read/geometry/body_faces.h"

#include <algorithm>
#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "model_repair/read_brep_tidy.h"
#include "nx/read/geometry/body_attributes.h"
#include "nx/read/geometry/face_edge_curves.h"
#include "nx/read/geometry/kernel_constituents.h"
#include "nx/read/geometry/ps_surfaces.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/reports/ps_readback.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool tracing() { return run_settings.nx_reader.read_diags != 0; }

// When the kernel gives no identifier the tag itself is returned, so messages still carry a
// number.
int identifier_of(int tag) {
  int id = 0, ifail = 0;
  OUIDEN(&tag, &id, &ifail);
  return ifail == 0 ? id : tag;
}


// The number of constituents of the class: 0 with it, or the kernel's code.
int constituent_count(int entity, int entity_class, int* count) {
  // The kernel builds a list along with the count. The list is deleted at once, with a status
  // variable of its own so that the enquiry's code is what gets returned.
  int list = 0, ifail = 0;
  *count = 0;
  IDCOEN(&entity, &entity_class, &list, count, &ifail);
  if (ifail == 0) {
    int dead = 0;
    DELENT(&list, &dead);
  }
  return ifail;
}

// Puts the record with a header into slot *used and counts it: the gco id,
// or -1 (the record left to the caller).
int store_entity(GCO_block_struct* block, int* used, int type, char usage, int he_id, void* record) {
  // Room is made before the header is created, and the slot is written after both succeed, so a
  // failure leaves the block's contents and the count unchanged.
  if (ensure_read_room(block, *used + 1) != 0) return -1;
  ENTITY_HEADER* header = create_entity_header(600, type, 1, 'm', 'y', 'y', usage);
  if (!header) return -1;
  const int id = *used;
  // The reference is taken after the room check, because growing the block may move gco_data.
  HEntity_definition& slot = block->gco_data[id];
  slot.he_id = he_id;
  slot.tg_id = -1;
  slot.header = header;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = record;
  ++*used;
  // *used and num_ents are kept equal, since some callees work from one and some from the other.
  block->num_ents = *used;
  return id;
}

// The record is freed before its header, because the header carries the type of the record. The
// slot ends empty with both ids at -1 and can be released again without effect.
void free_slot(GCO_block_struct* block, int i) {
  HEntity_definition& slot = block->gco_data[i];
  if (slot.header && slot.entity) free_entity_data(block->gco_data, i);
  slot.entity = nullptr;
  if (slot.header) free_entity_header(&slot.header);
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
  slot.he_id = -1;
  slot.tg_id = -1;
}

// Only a slot with both header and record has a type; the rest, and ids outside the block, give 0.
// Negative entries from a face's edge list can therefore be passed in directly.
int slot_type(const GCO_block_struct* block, int i) {
  if (i < 0 || i >= block->n_alloc) return 0;
  const HEntity_definition& slot = block->gco_data[i];
  return slot.header && slot.entity ? slot.header->entity_type : 0;
}

// The OPACITY attribute (code 99991006, values 100 and the opacity), none
// when the slot has one already.
void add_opacity_attribute(GCO_block_struct* block, int id, double opacity) {
  int row = 0;
  // A result of 0 means the attribute was found, so the existing row wins over the new value.
  if (find_attribute_index(block->gco_data, id, 99991006, &row) == 0) return;
  const double values[2] = {100.0, opacity};
  add_real_attribute(block, id, 99991006, "OPACITY", 2, values);
}

FACE* face_record(GCO_block_struct* block, int face) {
  return slot_type(block, face) == GCO_FACE ? static_cast<FACE*>(block->gco_data[face].entity) : nullptr;
}

// The boundary steps of a face on the kind of its kernel surface: its uv
// edge curves (edge uses, then vertex loops), loops aligned across seams
// and ordered, and the degenerate sides of sphere, torus and blend faces.
int face_boundary_steps(GCO_block_struct* block, int* used, int face, int kind) {
  // The steps build on each other: the uv curves must exist before they can be aligned across
  // seams, and they are aligned before the loops are ordered. The FACE is looked up again by its
  // id after steps that are given the block.
  block->num_ents = *used;
  if (rd_face_edge_curves(block, face, kind) != 0) return -1;
  FACE* record = face_record(block, face);
  if (!record || align_closed_surface_edge_curves(record, block) != 0) return -1;
  if (order_face_loops(face_record(block, face)) != 0) return -1;
  record = face_record(block, face);
  // The steps above may have added entities through num_ents without touching *used, so the larger
  // of the two is the next free slot.
  int next = std::max(*used, block->num_ents);
  int r = 0;
  // At most one of these closing steps runs; other kinds, such as planes, need none and keep r at
  // 0.
  if (kind == KERNEL_SURFACE_SPHERE) r = rd_sphere_face_domain(record, block, &next);
  else if (kind == KERNEL_SURFACE_TORUS) r = rd_torus_face_domain(record, block, &next);
  else if (kind == 4007) r = close_blend_face_loops(record, block);
  *used = std::max(next, block->num_ents);
  block->num_ents = *used;
  // Positive results of the closing steps count as success, so callers see 0 or -1.
  return r < 0 ? -1 : 0;
}

// The direction of the one fin of an edge: 1 when it runs along the edge,
// -1 against it (their senses on the edge's curve compared); 1 when the
// kernel cannot tell.
int lone_fin_direction(int edge, int fin) {
  // Edge and fin are both asked for their sense on the same curve, so the curve's own direction
  // cancels out: senses 1 and -1 give -1, while -1 and -1 give 1.
  int curve = 0, ifail = 0;
  IDCOFE(&edge, &curve, &ifail);
  if (ifail != 0 || curve == 0) return 1;
  const int one = 1;
  int kind = 0, edge_sense = 1, fin_sense = 1;
  double p0[3], p1[3], t0 = 0, t1 = 0;
  OUGEEF(&edge, &one, &curve, &kind, p0, &t0, p1, &t1, &edge_sense, &ifail);
  if (ifail != 0) return 1;
  OUGEEF(&fin, &one, &curve, &kind, p0, &t0, p1, &t1, &fin_sense, &ifail);
  if (ifail != 0) return 1;
  return edge_sense == fin_sense ? 1 : -1;
}

}  // namespace

// The -1 is returned so that callers can report and leave in one statement. The flag and
// run_status record the failure for the whole run.
int entity_input_error(int allocated, int needed) {
  log_error("Error in entity input - %d allocated, %d input\n", allocated, needed);
  set_read_error_flag();
  run_status = 1;
  return -1;
}

// The comparison is strict, so one slot beyond the needed count stays free. With 100 allocated and
// 100 needed the block grows by 1, and 100 < 101 then holds. The size is tested again after the
// growth.
int ensure_read_room(GCO_block_struct* block, int needed) {
  if (needed < block->n_alloc) return 0;
  // The size before the growth is kept for the error line.
  const int allocated = block->n_alloc;
  if (increase_gco_block(block, needed - block->n_alloc + 1) == 0 && needed < block->n_alloc) return 0;
  return entity_input_error(allocated, needed);
}

// Two passes are needed. The first takes the references to the doomed slots out of older edges and
// vertices below from; the second frees the slots. Freeing in the first pass would destroy the
// edge lists and vertex ids it still has to follow.
void release_read_slots(GCO_block_struct* block, int from, int* used) {
  if (from < 0) from = 0;
  for (int i = from; i < *used && i < block->n_alloc; ++i) {
    const int type = slot_type(block, i);
    if (type == GCO_FACE) {
      const FACE* face = static_cast<const FACE*>(block->gco_data[i].entity);
      const int total = sum_counts(face->nedges, face->ndom);
      for (int k = 0; k < total; ++k) {
        const int e = face->edgeptr[k];
        // Zero and negative entries are not edges (a vertex loop is stored as a negative id), and
        // edges from from on are freed anyway, so neither needs detaching.
        if (e <= 0 || e >= from || slot_type(block, e) != GCO_EDGE) continue;
        EDGE* edge = static_cast<EDGE*>(block->gco_data[e].entity);
        for (int j = 0; j < edge->nface; ++j) {
          if (edge->faceid[j] != i) continue;
          // The list is closed up and j stepped back, so the entry moved into the gap is tested as
          // well. An edge holding face 7 twice, as {7, 7}, ends with nface 0 and both entries -1.
          for (int m = j; m + 1 < edge->nface; ++m) edge->faceid[m] = edge->faceid[m + 1];
          edge->faceid[--edge->nface] = -1;
          --j;
        }
      }
    } else if (type == GCO_EDGE) {
      const EDGE* edge = static_cast<const EDGE*>(block->gco_data[i].entity);
      for (int end = 0; end < 2; ++end) {
        // Vertices older than from survive, so the edge about to go has to leave their edge lists.
        const int v = edge->vertid[end];
        if (v <= 0 || v >= from || slot_type(block, v) != GCO_VERTEX) continue;
        VERTEX* vertex = static_cast<VERTEX*>(block->gco_data[v].entity);
        // The list is compacted in place: kept does not run ahead of m, so no entry is overwritten
        // before it is read.
        int kept = 0;
        for (int m = 0; m < vertex->ncurves; ++m)
          if (vertex->edgelist[m] != i) vertex->edgelist[kept++] = vertex->edgelist[m];
        vertex->ncurves = kept;
      }
    }
  }
  for (int i = from; i < *used && i < block->n_alloc; ++i) free_slot(block, i);
  *used = from;
  // Both counts return to from, so the next entity read takes the first freed slot.
  block->num_ents = from;
}

// *kind is meaningful only when 0 is returned. A face without a surface gets its own message,
// since the kernel reports it with a code of its own.
int get_face_surface_kind(int face, int* kind) {
  const int id = identifier_of(face);
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail == KERNEL_NO_GEOMETRY)
    return log_error_fail("Error - missing surface (rubber face) - accessing surface of face id %d\n", id);
  if (ifail != 0) return log_error_fail("Error %d in accessing surface of face id %d\n", ifail, id);
  int n_data = 0;
  double data[11];
  OUTSUR(&surface, kind, &n_data, data, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in reading surface data for face id %d\n", ifail, id);
  return 0;
}

// Both entries of an adjacent equal pair go, not just one: an edge run out and straight back
// bounds nothing. {5, 8, 8, 9} becomes {5, 9}. {5, 8, 8, 5} becomes {5, 5} and stays so, and the
// last entry is not compared with the first.
int drop_repeated_loop_edges(std::vector<int>& edges, std::vector<int>& fins) {
  // Fins are paired with edges by position, which holds when both lists have the same length. This
  // is settled before the first removal.
  const bool with_fins = fins.size() == edges.size();
  std::size_t j = 1;
  while (j < edges.size()) {
    if (edges[j] == edges[j - 1]) {
      edges.erase(edges.begin() + static_cast<long>(j) - 1, edges.begin() + static_cast<long>(j) + 1);
      if (with_fins) fins.erase(fins.begin() + static_cast<long>(j) - 1, fins.begin() + static_cast<long>(j) + 1);
      // The walk goes on at the next position (the entry now at j - 1 is
      // not compared with the one before it again).
    } else {
      ++j;
    }
  }
  return static_cast<int>(edges.size());
}

// On entry *count is the length of the kernel's edge list; on return it is the number of uses left
// after repeated edges were dropped, which may be 0. The uses are written from position index on,
// so the caller must advance by the returned count.
int rd_loop_edges(int face, int loop, int* count, int edges, int index, GCO_block_struct* block, int* used,
                  int first, Face_uses& uses) {
  const int id = identifier_of(face);
  std::vector<int> edge_tags(static_cast<std::size_t>(std::max(*count, 0)));
  int ifail = 0;
  if (*count > 0) {
    const int position = 1;
    GTTGLI(&edges, &position, count, edge_tags.data(), &ifail);
    if (ifail != 0) return log_error_fail("Error in edge processing for face id %d\n", id);
  }
  std::vector<int> loop_fins;
  // Missing fins are not an error yet: they matter only for edges whose loops cannot tell the
  // direction.
  if (ps_constituents(loop, KERNEL_CLASS_FIN, loop_fins) != 0) loop_fins.clear();
  *count = drop_repeated_loop_edges(edge_tags, loop_fins);
  const bool have_fins = loop_fins.size() == edge_tags.size();
  for (int j = 0; j < *count; ++j) {
    const int edge = edge_tags[static_cast<std::size_t>(j)];
    // The count is brought level before and after the edge is read, because the reader gets both
    // the block and *used.
    block->num_ents = *used;
    int gco_edge = 0;
    if (rd_edge_ps(edge, block, used, first, &gco_edge) != 0) return -1;
    block->num_ents = *used;
    std::vector<int> edge_loops;
    ifail = ps_constituents(edge, KERNEL_CLASS_LOOP, edge_loops);
    if (ifail != 0) return log_error_fail("Error in edge direction processing for face id %d\n", id);
    int direction = 1;
    // An edge met by one loop, once or twice, is an open edge or a seam. The loop cannot tell its
    // two sides apart there, so the fin decides the direction.
    if (edge_loops.size() == 1 || (edge_loops.size() == 2 && edge_loops[0] == edge_loops[1])) {
      if (!have_fins) return log_error_fail("Error in loop - fin processing for face id %d\n", id);
      std::vector<int> edge_fins;
      if (ps_constituents(edge, KERNEL_CLASS_FIN, edge_fins) != 0)
        return log_error_fail("Error in fin list processing for face id %d\n", id);
      const int fin = loop_fins[static_cast<std::size_t>(j)];
      if (edge_fins.size() == 1 && fin == edge_fins[0]) {
        // The one fin of an open edge may run either way along it.
        direction = lone_fin_direction(edge, fin);
      } else if (!edge_fins.empty() && fin == edge_fins[0]) {
        // On a seam the first fin runs along the edge and the second against it, so the two uses
        // in the loop get 1 and -1.
        direction = 1;
      } else if (edge_fins.size() == 2 && fin == edge_fins[1]) {
        direction = -1;
      } else {
        // A fin that belongs to neither side means that loop and edge lists do not match, so the
        // face is given up.
        return log_error_fail("Error in edge direction processing for face id %d\n", id);
      }
    } else {
      // With two different loops the first in the edge's list runs along it and the other against
      // it. For loops {L1, L2} the face of L1 stores 1 and the face of L2 stores -1, whichever is
      // read first.
      direction = !edge_loops.empty() && edge_loops[0] == loop ? 1 : -1;
    }
    // The vectors are extended when a position lies past their end, and both together so that they
    // stay the same length.
    const std::size_t u = static_cast<std::size_t>(index + j);
    if (uses.edgeptr.size() <= u) {
      uses.edgeptr.resize(u + 1, 0);
      uses.direction.resize(u + 1, 1);
    }
    uses.edgeptr[u] = gco_edge;
    uses.direction[u] = direction;
  }
  return 0;
}

// A loop without edges is a single vertex, such as the tip of a cone. 0 means it was stored as a
// use; -2 (surface without a degenerate side) and -3 (plane or cylinder) let the caller ignore the
// loop; -1 is a failure.
int rd_vertex_loop(int face, int loop, int index, GCO_block_struct* block, int* used, int surface,
                   Face_uses& uses) {
  const int id = identifier_of(face);
  std::vector<int> vertices;
  int vertex_count = 0;
  // The count is asked before the list so that the message can name the wrong number of vertices.
  if (constituent_count(loop, KERNEL_CLASS_VERTEX, &vertex_count) != 0)
    return log_error_fail("Error in loop vertex processing for face id %d\n", id);
  if (vertex_count != 1)
    return log_error_fail("Error in null edge loop with %d vertices for face id %d\n", vertex_count, id);
  if (ps_constituents(loop, KERNEL_CLASS_VERTEX, vertices) != 0 || vertices.size() != 1)
    return log_error_fail("Error in loop vertex read processing for face id %d\n", id);
  const int vertex = vertices[0];
  const int type = slot_type(block, surface);
  if (type == GCO_PSURFACE) {
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 1, 0, 1};
    get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
    // On a parametric surface a point can bound the face only where a side collapses, so without a
    // degenerate side the loop is refused.
    if (udegen == 0 && vdegen == 0) return -2;
  } else if (type == GCO_PLANE || type == GCO_CYLINDER) {
    return -3;
  } else if (type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS) {
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 1, 0, 1};
    get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
  } else {
    return log_error_fail("Error in surface type for vertex loop processing for face id %d\n", id);
  }
  int point = 0, ifail = 0;
  IDPOFV(&vertex, &point, &ifail);
  if (ifail != 0) return log_error_fail("Error %d retrieving point id for loop vertex for face id %d\n", ifail, id);
  double xyz[3];
  OUTPOI(&point, xyz, &ifail);
  if (ifail != 0)
    return log_error_fail("Error %d retrieving point data for loop vertex for face id %d\n", ifail, id);
  // Kernel coordinates are in metres; the scale turns them into part units.
  for (double& c : xyz) c *= run_settings.scale;
  VERTEX* record = create_vertex(CREATE_VERTEX_FULL, xyz, -1, 0, nullptr);
  if (!record) return -1;
  const int vid = store_entity(block, used, GCO_VERTEX, 'g', identifier_of(vertex), record);
  if (vid < 0) {
    // store_entity does not take the record over when it fails, so it is freed here.
    free_vertex(&record);
    return -1;
  }
  log_ps_entity(vid, "vertex", vertex);
  const std::size_t u = static_cast<std::size_t>(index);
  if (uses.edgeptr.size() <= u) {
    uses.edgeptr.resize(u + 1, 0);
    uses.direction.resize(u + 1, 1);
  }
  // The minus sign marks a vertex among the edge ids. The id cannot be 0, because the face's
  // surface was stored in a lower slot before it.
  uses.edgeptr[u] = -vid;
  uses.direction[u] = 1;
  return 0;
}

// The slots are filled in the order surface, edges and vertices, FACE, and the FACE is counted
// last. Most failures leave the entities read so far in the block, so a caller wanting them gone
// has to note *used beforehand and use release_read_slots.
int rd_face(int face, GCO_block_struct* block, int* used, int first, int* face_id, int* kind) {
  const int id = identifier_of(face);
  if (tracing()) log_read("      rd_face id %d (tag %d)\n", id, face);
  int n_loops = 0, n_edges = 0;
  if (constituent_count(face, KERNEL_CLASS_LOOP, &n_loops) != 0)
    return log_error_fail("Error in domain count for face id %d\n", id);
  if (constituent_count(face, KERNEL_CLASS_EDGE, &n_edges) != 0)
    return log_error_fail("Error in edge count for face id %d\n", id);
  // Room is made ahead for the surface, the face and three slots per edge: a face of 4 edges asks
  // for 14. Later steps check again for themselves.
  if (ensure_read_room(block, *used + 3 * n_edges + 2) != 0) return -1;
  if (get_face_surface_kind(face, kind) != 0) return -1;
  // A plane, cylinder or cone has no end of its own and needs at least one loop, while a sphere or
  // torus can be a whole face without any.
  if (n_loops == 0 && *kind >= KERNEL_SURFACE_PLANE && *kind <= KERNEL_SURFACE_CONE)
    return log_error_fail("Error in domain count for face id %d\n", id);
  const int surface = *used;
  block->num_ents = *used;
  int dirn = 1;
  // A reader that succeeds without adding a slot is treated as a failure, because slot surface is
  // used directly from here on.
  if (rd_face_surface(face, *kind, block, used, &dirn) != 0 || *used <= surface) return -1;
  block->num_ents = *used;
  block->gco_data[surface].header->usage = 'g';

  std::vector<int> loops;
  // The loops must match the count taken at the start.
  if (n_loops > 0 && (ps_constituents(face, KERNEL_CLASS_LOOP, loops) != 0 ||
                      static_cast<int>(loops.size()) != n_loops))
    return log_error_fail("Error in domain processing for face id %d\n", id);
  Face_uses uses;
  uses.edgeptr.reserve(static_cast<std::size_t>(n_loops + n_edges));
  uses.direction.reserve(static_cast<std::size_t>(n_loops + n_edges));
  // u is the position of the next use across all loops; it grows by the uses each loop really
  // kept, not by the kernel's edge count.
  int u = 0;
  for (const int loop : loops) {
    int list = 0, count = 0, ifail = 0;
    const int edge_class = KERNEL_CLASS_EDGE;
    IDCOEN(&loop, &edge_class, &list, &count, &ifail);
    if (ifail != 0) return log_error_fail("Error in edge processing for face id %d\n", id);
    int in_loop = 0;
    if (count == 0) {
      const int r = rd_vertex_loop(face, loop, u, block, used, surface, uses);
      if (r == 0) {
        in_loop = 1;
      } else if (r == -2) {
        // An ignored vertex loop is acceptable on a sphere or torus, or when the face has another
        // loop. Otherwise the face would lose its only boundary.
        if (*kind != KERNEL_SURFACE_SPHERE && *kind != KERNEL_SURFACE_TORUS && n_loops < 2)
          return log_error_fail("Error in processing for vertex loop - unable to continue for face id %d\n", id);
        log_warning("Warning - Vertex loop not at degenerate point - ignored\n");
      } else if (r == -3) {
        log_warning("Warning - Vertex loop on plane surface - ignored\n");
      } else {
        return -1;
      }
    } else {
      in_loop = count;
      const int r = rd_loop_edges(face, loop, &in_loop, list, u, block, used, first, uses);
      int dead = 0;
      // The edge list is given back before the result is tested, so it is released on failure too.
      DELENT(&list, &dead);
      if (r != 0) return -1;
    }
    uses.nedges.push_back(in_loop);
    u += in_loop;
  }
  // Both arrays are cut to the uses counted, so their length agrees with the sum of the loop
  // counts.
  uses.edgeptr.resize(static_cast<std::size_t>(u));
  uses.direction.resize(static_cast<std::size_t>(u));
  // Loops left without a use go.
  uses.nedges.erase(std::remove(uses.nedges.begin(), uses.nedges.end(), 0), uses.nedges.end());
  // A face against its surface has each loop turned round: the directions change sign and the
  // order is reversed. Edges {10, 11, 12} with directions {1, 1, -1} become {12, 11, 10} with {1,
  // -1, -1}. Loops are turned one by one, so their own order stays.
  if (dirn == -1) {
    int start = 0;
    for (const int n : uses.nedges) {
      for (int k = 0; k < n; ++k) uses.direction[static_cast<std::size_t>(start + k)] *= -1;
      for (int a = start, b = start + n - 1; a < b; ++a, --b) {
        swap_ints(uses.edgeptr[static_cast<std::size_t>(a)], uses.edgeptr[static_cast<std::size_t>(b)]);
        swap_ints(uses.direction[static_cast<std::size_t>(a)], uses.direction[static_cast<std::size_t>(b)]);
      }
      start += n;
    }
  }
  const int ndom = static_cast<int>(uses.nedges.size());
  FACE* record = create_face(CREATE_FACE_FULL, 0, surface, ndom, u, dirn);
  if (!record) return -1;
  for (int d = 0; d < ndom; ++d) record->nedges[d] = uses.nedges[static_cast<std::size_t>(d)];
  // A face without loops still gets a first count, set to 0.
  if (ndom == 0) record->nedges[0] = 0;
  for (int k = 0; k < u; ++k) {
    record->edgeptr[k] = uses.edgeptr[static_cast<std::size_t>(k)];
    record->direction[k] = uses.direction[static_cast<std::size_t>(k)];
    // The uv curves are not made in this function; null marks them as absent for code that tests
    // the pointers.
    record->edgecurve[k] = nullptr;
  }
  // The edges may have used more slots than were reserved at the start. The record is not in the
  // block yet, so it is freed here on failure.
  if (ensure_read_room(block, *used + 1) != 0) {
    free_face(&record);
    return -1;
  }
  const int fid = *used;
  HEntity_definition& slot = block->gco_data[fid];
  slot.header = create_entity_header(600, GCO_FACE, 1, 'm', 'y', 'y', 'g');
  if (!slot.header) {
    free_face(&record);
    return -1;
  }
  // A face keeps its kernel tag as source id, whereas a loop's vertex is stored with its kernel
  // identifier.
  slot.he_id = face;
  slot.tg_id = -1;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = record;
  const int colour = get_ps_colour(face);
  // Both the failure value -1 and a packed value of 0 leave the face without a colour attribute.
  if (colour > 0) add_colour_attribute(block->gco_data, fid, 100, colour);
  const double translucency = get_ps_translucency(face);
  if (translucency > 0) {
    // The attribute rows take only counted slots: the face is counted
    // while its row is made.
    block->num_ents = fid + 1;
    // A translucency of 0.25 is stored as an opacity of 0.75.
    add_opacity_attribute(block, fid, 1.0 - translucency);
    // The count goes back because the face is not final until its edges have accepted it.
    block->num_ents = fid;
  }
  *face_id = fid;
  log_ps_entity(fid, "face", face);
  // Each edge records the faces on it, at most two. A seam edge is used twice by the same face and
  // so takes its id twice, which fills both places.
  for (int k = 0; k < u; ++k) {
    const int e = record->edgeptr[k];
    // Vertex loops are stored as negative ids and have no face list to join.
    if (e <= 0) continue;
    EDGE* edge = static_cast<EDGE*>(block->gco_data[e].entity);
    if (edge->nface >= 2) {
      log_error("Error in number of faces for gco edge id %d\n", e);
      // The face is withdrawn from the edges it joined, and its slot emptied.
      ++*used;
      block->num_ents = *used;
      release_read_slots(block, fid, used);
      return -1;
    }
    edge->faceid[edge->nface++] = fid;
  }
  ++*used;
  block->num_ents = *used;
  return 0;
}

// Runs on a face made by rd_face: face is its gco id and kind the surface kind returned with it.
// It is a separate step so that it can be repeated, as retrim_torus_face does after changing the
// surface.
int complete_face_definition(GCO_block_struct* block, int* used, int face, int kind) {
  block->num_ents = *used;
  if (face_boundary_steps(block, used, face, kind) != 0) return -1;
  // The uv curves have to be finished first, since the surface is extended to reach them.
  if (extend_face_surface_to_curves(block, face) != 0) return -1;
  *used = block->num_ents;
  return 0;
}

namespace {

// The (u, v) at the start or the end of a face's uv curve.
void uv_end(const PCURVE* curve, bool last, double uv[2]) {
  // Poles are stored relative to the curve's origin, so the origin is added back. The curve needs
  // at least one pole.
  const GCO_POLE& pole = curve->poles[last ? curve->npoints - 1 : 0];
  uv[0] = curve->origin[0] + pole[0];
  uv[1] = curve->origin[1] + pole[1];
}

// Trims the surface to [low, high] in v (or u): first, at most three
// times, to the interval widened by 1e-4 of the current extent while the
// band is narrower than that (each widened bound kept only inside the box),
// then to the band itself, its knots mapped onto [0, 1].
int trim_band(PSURFACE* surface, bool in_v, double low, double high, double box_low, double box_high) {
  // high must be greater than low, because the knots are divided by the difference; the callers
  // test this.
  int (*trim)(PSURFACE*, double, double) = in_v ? trim_psurface_v : trim_psurface_u;
  double extent = box_high - box_low;
  for (int pass = 0; pass < 3; ++pass) {
    const double g = 1e-4 * extent;
    // A band of 0.00005 at 0.5 in a box of [0, 1] is narrower than g = 0.0001, so the first pass
    // trims to [0.4999, 0.50015]. The extent is then 0.00025 and g 2.5e-8, and the loop ends.
    if (!(high - low < g)) break;
    const double from = low - g > box_low && low - g < box_high ? low - g : low;
    const double to = high + g > box_low && high + g < box_high ? high + g : high;
    if (trim(surface, from, to) != 0) return -1;
    extent = to - from;
  }
  if (trim(surface, low, high) != 0) return -1;
  double* knots = in_v ? surface->vknots : surface->uknots;
  // The knot array has poles + degree - 1 entries in the chosen direction: 4 rows of degree 3 give
  // 6.
  const int count = in_v ? surface->nrows + surface->degree_v - 1 : surface->ncols + surface->degree_u - 1;
  if (!knots) return -1;
  // low goes to 0 and high to 1; on a band of [0.2, 0.6] a knot at 0.4 becomes 0.5.
  for (int k = 0; k < count; ++k) knots[k] = (knots[k] - low) / (high - low);
  // The cached data belongs to the old knots and has to go with them.
  free_psurface_cache(&surface->cache);
  return 0;
}

}  // namespace

// Returns 0 both when the surface was trimmed and when the face does not qualify, so the result
// does not tell whether anything changed. A qualifying face is a band of a large torus between two
// loops that each run once round it.
int retrim_torus_face(GCO_block_struct* block, int* used, int face, int kind) {
  if (kind != KERNEL_SURFACE_TORUS || slot_type(block, face) != GCO_FACE) return 0;
  FACE* record = static_cast<FACE*>(block->gco_data[face].entity);
  if (slot_type(block, record->surfid) != GCO_PSURFACE) return 0;
  PSURFACE* surface = static_cast<PSURFACE*>(block->gco_data[record->surfid].entity);
  // The box is taken over the poles relative to the origin, which does not affect the diagonal.
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (int r = 0; r < surface->nrows; ++r)
    for (int c = 0; c < surface->ncols; ++c) {
      const double* p = surface->rows[r][c];
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
      }
    }
  const double diagonal = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
  // The scale is part units per metre, so the limit is 10 metres: 10000 in a millimetre part.
  // Smaller surfaces stay as they are.
  if (diagonal < 10 * run_settings.scale) return 0;

  int uclosed = 0, vclosed = 0;
  double box[4];
  if (check_surface_closed(block, record->surfid, &uclosed, &vclosed, box) != 0) return -1;
  if (!uclosed && !vclosed) return 0;
  finish_face_curvelist(record, block);

  // The loops that run once round the surface: up and down in u mark the
  // v of their ends, up and down in v the u.
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  bool up_u = false, down_u = false, up_v = false, down_v = false;
  // a is the v of the loop running up in u and c that of the one running down; b is the u of the
  // loop running up in v and w that of the one running down.
  double a = 0, c = 0, b = 0, w = 0;
  int start = 0;
  // start is advanced by the finished loop's count before d moves on, so the two steps must keep
  // this order. The loops skipped by continue advance it too.
  for (int d = 0; d < record->ndom; start += record->nedges[d], ++d) {
    const int n = record->nedges[d];
    // Loops without uv curves at either end cannot be measured and leave no mark.
    if (n < 1 || !record->edgecurve[start] || !record->edgecurve[start + n - 1]) continue;
    double from[2], to[2];
    uv_end(record->edgecurve[start], false, from);
    uv_end(record->edgecurve[start + n - 1], true, to);
    const double du = std::fabs(to[0] - from[0]), dv = std::fabs(to[1] - from[1]);
    // A loop goes once round when its ends lie a full u range apart at the same v, both within
    // 0.001. The other branch tests the same with u and v exchanged.
    if (std::fabs(du - (umax - umin)) <= 0.001 && dv < 0.001) {
      bool& mark = to[0] > from[0] ? up_u : down_u;
      // A second loop in the same direction means the face is not a simple band, so it is left
      // untouched.
      if (mark) return 0;
      mark = true;
      (to[0] > from[0] ? a : c) = from[1];
    } else if (std::fabs(dv - (vmax - vmin)) <= 0.001 && du < 0.001) {
      bool& mark = to[1] > from[1] ? up_v : down_v;
      if (mark) return 0;
      mark = true;
      (to[1] > from[1] ? b : w) = from[0];
    }
  }
  // Exactly two of the four marks must be set, and the tests below accept them only as an opposite
  // pair in one direction.
  if (up_u + down_u + up_v + down_v != 2) return 0;
  if (up_u && down_u) {
    // The face lies to the left of its loops, so the loop running up in u is the lower edge of the
    // band: a = 0.2 and c = 0.6 trim v to [0.2, 0.6]. If a is not below c the band crosses the
    // seam and is not trimmed.
    if (!(a < c)) return 0;
    if (trim_band(surface, true, a, c, vmin, vmax) != 0) return -1;
  } else if (up_v && down_v) {
    // In v the sides swap: left of a loop running up in v is the smaller u, so w is the low end
    // and b the high one.
    if (!(w < b)) return 0;
    if (trim_band(surface, false, w, b, umin, umax) != 0) return -1;
  } else {
    return 0;
  }
  // The poles relative to the first.
  const GCO_POLE first = {surface->rows[0][0][0], surface->rows[0][0][1], surface->rows[0][0][2], 0};
  // The first pole moves into the origin and is taken off all poles, so the positions stay the
  // same: origin 100 with poles 5 and 8 becomes 105 with 0 and 3. It was copied beforehand because
  // the loop sets that very pole to 0. The fourth pole component is not touched.
  for (int k = 0; k < 3; ++k) surface->origin[k] += first[k];
  for (int r = 0; r < surface->nrows; ++r)
    for (int col = 0; col < surface->ncols; ++col)
      for (int k = 0; k < 3; ++k) surface->rows[r][col][k] -= first[k];
  free_psurface_cache(&surface->cache);
  // The face's uv curves are made again on the band.
  int total = 0;
  // The counts of all loops add up to the length of the edgecurve array.
  for (int d = 0; d < record->ndom; ++d) total += record->nedges[d];
  for (int u = 0; u < total; ++u)
    if (record->edgecurve[u]) free_pcurve(&record->edgecurve[u]);
  // The old curves are in the old parameters, so they are freed before the boundary steps run
  // again on the trimmed surface.
  return complete_face_definition(block, used, face, KERNEL_SURFACE_TORUS);
}
