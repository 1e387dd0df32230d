// The faces of a face cut along one iso line: the parts' loops assembled
// into faces with their part surfaces and shared boundary edges, holes
// given to the part that surrounds them, and the split rolled back whole
// when a step fails.
#include "geometry/brep/splits/split_faces.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/brep/splits/iso_edge_splits.h"
#include "geometry/brep/splits/split_domains.h"
#include "geometry/brep/splits/split_rollback.h"
#include "geometry/brep/splits/split_slots.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

constexpr int PDEGEN_CODE = 200108;

int line_axis(int type) { return type == 2 ? 1 : 0; }

// Whether the surface's first PDEGEN row holds 6.
bool marked_partly_degenerate(const GCO_block_struct* block, int id, int* row) {
  *row = -1;
  // A surface without the attribute leaves row at -1, and the caller then has no row to delete.
  if (find_attribute_key(block, id, PDEGEN_CODE, row) != 0) return false;
  int n = 1, value = 0;
  int values[1] = {0};
  if (get_attribute_ints(block, id, *row, &n, values) != 0 && n < 1) return false;
  value = values[0];
  return value == 6;
}

// The vertex where a use ends (by its direction) or starts.
int use_vertex(GCO_block_struct* block, int edge, int direction, bool at_end) {
  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return 0;
  const bool forward = direction >= 1;
  // A use against its edge swaps the ends: with direction 1 it ends at vertid[1], with direction
  // -1 at vertid[0]. The start is the other one.
  return e->vertid[forward == at_end ? 1 : 0];
}

}  // namespace

// Turns one closed chain of pieces into a face of one domain: the chain is traced from start, a
// slot and a cut surface are made for it, then copies of the pieces' curves are entered with a
// boundary use at each jump along the line. The source is the old record split, which must stay
// alive until all the parts are built.
int assemble_split_domain(GCO_block_struct* block, int face, int* next_free, std::vector<Split_piece>& pieces,
                          int type, double x, int start, int* part_face, const FACE* split,
                          std::vector<int>& boundary, double corner[2]) {
  std::vector<int> loop;
  int jumps = 0;
  if (trace_split_loop(start, pieces, type, loop, &jumps) != 0) return -1;

  // A part_face of 0 on entry means the part takes over the face's own slot, so the face keeps its
  // id; any other value asks for a new slot, whose id is returned.
  int id = face;
  if (*part_face != 0) {
    if ((id = append_split_face_slot(block, face, split->surfid, next_free)) < 0) return -1;
    *part_face = id;
  }

  int surface = 0;
  if (trim_split_surface(block, pieces[static_cast<size_t>(start)].part, type, x, next_free, split->surfid, &surface,
                         corner) != 0)
    return -1;
  // The part's collapsed sides are its own: none are carried over.
  if (PSURFACE* ps = brep_record<PSURFACE>(block, surface, GCO_PSURFACE)) ps->pdegen = 0;
  // The part's surface takes copies of the old surface's attributes, except a degeneracy row with
  // value 6, which would describe the old surface's collapsed sides.
  if (ATTRIBUTES* a = block->gco_data[split->surfid].attributes) {
    if (!(block->gco_data[surface].attributes = copy_attributes(&a))) return -1;
    int row = -1;
    if (marked_partly_degenerate(block, surface, &row)) delete_attribute_row(block, surface, row);
  }

  // Room for the pieces plus one boundary use a jump: 5 pieces with 2 jumps need 7 uses.
  const int room = static_cast<int>(loop.size()) + jumps;
  FACE* made = create_face(CREATE_FACE_FULL, split->solid, surface, 1, room, split->dirn);
  if (!made) return -1;
  made->nedges[0] = room;  // every entry freed with the record until the count is known
  int use = 0;
  const size_t n = loop.size();
  for (size_t k = 0; k < n; ++k) {
    const int piece = loop[k];
    PCURVE* c = split->edgecurve[piece];
    PCURVE* copy = c ? copy_pcurve(&c) : nullptr;
    if (c && !copy) {
      log_error("Error - Out of Memory in Assemble Split Domain\n");
      free_face(&made);
      return -1;
    }
    made->edgecurve[use] = copy;
    made->edgeptr[use] = split->edgeptr[piece];
    made->direction[use] = split->direction[piece];
    if (EDGE* e = split->edgeptr[piece] > 0 ? brep_record<EDGE>(block, split->edgeptr[piece], GCO_EDGE) : nullptr) {
      // One entry is changed for each use, hence the break. A seam edge with faces {7, 7} whose
      // uses go to the parts in slots 7 and 20 ends as {20, 7}; changing both entries at once
      // would lose one of the parts.
      for (int j = 0; j < e->nface && j < 2; ++j)
        if (e->faceid[j] == face) {
          e->faceid[j] = id;
          break;
        }
    }
    ++use;
    const Split_piece& p = pieces[static_cast<size_t>(piece)];
    if (p.end_link != 1) continue;
    // The jump along the line to the next loop entry.
    const int next = loop[(k + 1) % n];
    // A use without an edge has no vertices to read, so the use before it supplies the start
    // vertex of the jump, and below the use after next supplies the end vertex.
    int from = piece;
    if (split->edgeptr[from] < 1) from = loop[(k + n - 1) % n];
    int to = next;
    if (split->edgeptr[to] < 1) to = loop[(k + 2) % n];
    const int v0 = use_vertex(block, split->edgeptr[from], split->direction[from], true);
    const int v1 = use_vertex(block, split->edgeptr[to], split->direction[to], false);
    // The stretch is measured on the old surface, because x and the line parameters are still in
    // its (u, v); the curves are moved to the part's own parameters after all parts are built.
    if (add_split_boundary_use(p.line_end, pieces[static_cast<size_t>(next)].line_start, v0, v1, x, type, made, &use,
                               id, split->surfid, block, next_free, boundary) != 0) {
      free_face(&made);
      return -1;
    }
  }
  // The size used for freeing gives way to the number of uses filled in.
  made->nedges[0] = use;
  // For the first part this replaces the old record in the face's slot. The record is not freed
  // here, as the caller still reads it as split.
  block->gco_data[id].entity = made;
  return 0;
}

// Chains that touch the line become faces first, then the loops that never meet it are handed to
// those faces. After that the curves are moved to the new surfaces, and the old surface and record
// go last, since the earlier steps read them.
int assemble_split_faces(GCO_block_struct* block, int face, int* next_free, std::vector<Split_piece>& pieces,
                         int type, double x, std::vector<int>& new_faces) {
  FACE* split = brep_record<FACE>(block, face, GCO_FACE);
  if (!split) return -1;
  for (Split_piece& p : pieces) p.use_count = 0;
  // Once the first part's record stands in the face's slot, the old record
  // is no one else's: a failure frees it.
  auto fail = [&]() {
    if (block->gco_data[face].entity != split) free_face(&split);
    return -1;
  };
  auto on_line = [](const Split_piece& p) { return p.start_link == 1 || p.end_link == 1; };
  // A piece on the line in part 1 is preferred as the start, so that the low side normally keeps
  // the face's id; a piece of the other side is taken only when there is none.
  int start = -1;
  for (size_t i = 0; i < pieces.size() && start < 0; ++i)
    if (on_line(pieces[i]) && pieces[i].part == 1) start = static_cast<int>(i);
  for (size_t i = 0; i < pieces.size() && start < 0; ++i)
    if (on_line(pieces[i])) start = static_cast<int>(i);

  std::vector<int> made, boundary;
  std::vector<unsigned> parts;
  std::vector<std::array<double, 2>> corners;
  // Bounds the loop in case a trace leaves its start piece unused and the search keeps finding it
  // again.
  const size_t limit = 2 * pieces.size();
  while (start >= 0 && made.size() < limit) {
    int part_face = made.empty() ? 0 : -1;
    double corner[2] = {0, 0};
    if (assemble_split_domain(block, face, next_free, pieces, type, x, start, &part_face, split, boundary, corner) !=
        0)
      return fail();
    made.push_back(made.empty() ? face : part_face);
    parts.push_back(pieces[static_cast<size_t>(start)].part);
    corners.push_back({corner[0], corner[1]});
    start = -1;
    // A use_count of 0 marks a piece that no chain has taken yet; the next part starts from the
    // first such piece on the line.
    for (size_t i = 0; i < pieces.size() && start < 0; ++i)
      if (pieces[i].use_count == 0 && on_line(pieces[i])) start = static_cast<int>(i);
  }
  // What is still unused here has no joint on the line, such as a hole lying wholly on one side.
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].use_count == 0 &&
        assemble_internal_domain(block, made, parts, split, pieces, static_cast<int>(i)) != 0)
      return fail();

  const int old_surface = split->surfid;
  // A part's psurface starts at 0 in the split direction, so its curves are lowered by the part's
  // corner: after a split at u = 4, a pole at u = 6.5 on the high side moves to 2.5. The other
  // direction is left as it is.
  if (brep_record<PSURFACE>(block, old_surface, GCO_PSURFACE)) {
    const int axis = line_axis(type);
    for (size_t k = 0; k < made.size(); ++k) {
      FACE* f = brep_record<FACE>(block, made[k], GCO_FACE);
      if (!f) continue;
      const int total = sum_counts(f->nedges, f->ndom);
      for (int u = 0; u < total; ++u) {
        PCURVE* c = f->edgecurve[u];
        if (!c || !c->poles) continue;
        for (int i = 0; i < c->npoints; ++i) c->poles[i][axis] -= corners[k][static_cast<size_t>(axis)];
        // The cached data was worked out from the old poles and would give points at the old
        // place.
        free_pcurve_cache(&c->cache);
      }
    }
  }
  // The old surface goes unless another face still lies on it.
  bool shared = false;
  // The new faces are passed over because they lie on their own cut surfaces; one other face on
  // the old surface is enough to keep it.
  for (int id = 0; id < block->num_ents && !shared; ++id) {
    if (std::find(made.begin(), made.end(), id) != made.end()) continue;
    if (FACE* other = brep_record<FACE>(block, id, GCO_FACE)) shared = other->surfid == old_surface;
  }
  if (!shared) delete_gco_entity(block, old_surface);
  // The parts hold copies of the curves, so the old record can go now that nothing reads it any
  // more.
  free_face(&split);
  // The first entry is the face itself, whose id the caller already knows, so only the added faces
  // are reported.
  new_faces.assign(made.begin() + 1, made.end());
  return 0;
}

// Gives each boundary curve its side of the line, then looks at each joint between neighbours for
// a change of side. The curves must already be cut at the line, because a curve gets a single part
// for its whole length.
int create_line_split_faces(GCO_block_struct* block, int face, int type, double x, double w,
                            std::vector<int>& new_faces) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const int total = sum_counts(f->nedges, f->ndom);
  std::vector<Split_piece> pieces(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    int ok = -1, along = 0, part = 0;
    double tol = w;
    // A curve that cannot be placed is tried again with a wider tolerance, up to 1000 times w:
    // from 5e-6 the tries are 5e-6, 5e-5, 5e-4 and 5e-3.
    for (int attempt = 0; attempt < 4 && ok != 0; ++attempt, tol *= 10)
      ok = classify_split_piece(f->edgecurve[i], type, x, tol, &part, &along);
    pieces[static_cast<size_t>(i)].part = static_cast<unsigned>(part);
    if (ok != 0) {
      log_error("Error in face identification for edges\n");
      return -1;
    }
  }
  const int axis = line_axis(type), other = 1 - axis;
  bool joint = false, failed = false;
  int first = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    for (int k = 0; k < n; ++k) {
      // h is the piece before i in the same domain; the first piece follows the last, so the joint
      // that closes the loop is checked too.
      const int i = first + k, h = first + (k == 0 ? n - 1 : k - 1);
      Split_piece& pi = pieces[static_cast<size_t>(i)];
      Split_piece& ph = pieces[static_cast<size_t>(h)];
      // Neighbours on one side are linked by their negated indices, which are never positive, so
      // the value 1 is free to mark a joint on the line.
      if (pi.part == ph.part) {
        pi.start_link = -h;
        ph.end_link = -i;
        continue;
      }
      double start[2] = {0, 0}, end[2] = {0, 0};
      uv_curve_end(f->edgecurve[i], false, start);
      uv_curve_end(f->edgecurve[h], true, end);
      // Where the side changes, both curves must end on the line within w; a change of side
      // elsewhere means that the edge cuts and the sides do not agree.
      if (failed || std::fabs(start[axis] - x) > w || std::fabs(end[axis] - x) > w) {
        log_error("Error in sort of iso split face edges\n");
        failed = true;
        continue;
      }
      joint = true;
      pi.start_link = 1;
      ph.end_link = 1;
      // What is kept is the coordinate along the line: for a split at u = 4, a curve that starts
      // at (4, 2) gets line_start 2.
      pi.line_start = start[other];
      ph.line_end = end[other];
    }
    first += n;
  }
  if (failed) return -1;
  // No domain changes side, so there is nothing to divide: the result is 0 with no new faces.
  if (!joint) return 0;
  int next_free = block->num_ents;
  return assemble_split_faces(block, face, &next_free, pieces, type, x, new_faces);
}

// Cuts the edges first and then builds the faces, with a snapshot taken before both, so that a
// failure in either step puts the touched slots back as they were.
int process_split_face(GCO_block_struct* block, int face, int type, double x, std::vector<int>& new_faces) {
  new_faces.clear();
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  double box[4] = {0, 0, 0, 0};
  if (uv_box_of_face_curves(f, box) != 0) return 0;
  const int axis = line_axis(type);
  const double low = box[axis], high = box[axis + 2];
  // A line that misses the box of the boundary curves is no error: the face stays whole and
  // new_faces is empty.
  if (x < low || x > high) return 0;
  // The tolerance follows the size of the face up to a cap: an extent of 0.5 gives 2.5e-6, and
  // from 1 upwards it is 5e-6.
  const double w = std::min(5e-6 * (high - low), 5e-6);

  // Everything the split may change: the face, its surface, its edges with
  // their curves and vertices, and the faces on the other side of them.
  std::vector<int> touched{face, f->surfid};
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) {
    const int e = f->edgeptr[k];
    if (EDGE* edge = e > 0 ? brep_record<EDGE>(block, e, GCO_EDGE) : nullptr) {
      // An entity the split changes but that is not listed here would keep its change after a
      // rollback. Ids can repeat, since an edge also names this face.
      touched.insert(touched.end(), {e, edge->curvid, edge->vertid[0], edge->vertid[1]});
      for (int j = 0; j < edge->nface && j < 2; ++j) {
        touched.push_back(edge->faceid[j]);
        if (FACE* other = brep_record<FACE>(block, edge->faceid[j], GCO_FACE)) touched.push_back(other->surfid);
      }
    } else if (e < 0) {
      // A negative edge entry refers to slot -e, which is kept as well.
      touched.push_back(-e);
    }
  }
  Slot_snapshot snapshot;
  if (take_slot_snapshot(block, touched, snapshot) != 0) {
    log_error("Memory allocation error in degenerate surface split process for face %d\n", face);
    return -1;
  }
  int r = split_face_edges_at_iso(block, face, type, x, w);
  // The sides are worked out only after the cut, when the boundary curves have their joints on the
  // line.
  if (r == 0) r = create_line_split_faces(block, face, type, x, w, new_faces);
  if (r != 0) {
    restore_slot_snapshot(block, snapshot);
    new_faces.clear();
    return -1;
  }
  // On success the saved state is given up, and from here on the split cannot be undone through
  // it.
  release_slot_snapshot(snapshot);
  return 0;
}
