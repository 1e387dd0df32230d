// The topology of a kernel body made in one call from a GCO solid.
#include "psbody/bodies/ps_topology.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/reports/ps_check_report.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Turns a GCO solid into one kernel body in a single creation call. The solid is first walked into
// a Description, which checks its records and gives each face, loop, edge and vertex an index.
// From that, make_lists derives consecutive identifiers with a class and a child list each, and
// make_body passes these to the kernel and reads the tags back in the same order. The open solid
// takes a longer path: close_boundary_rings first adds faces to the GCO block, and these are
// pierced and cut from the tag table after creation. Identifier order ties the steps together, so
// a change of order in one must be made in all.
bool tolm_diags() { return run_settings.parasolid.tolm_diags != 0; }

// One loop child before the edges and vertices have their identifiers: an
// edge (by its index in the edge list, with a sign) or a vertex (by its
// index in the vertex list).
struct Pending_child {
  bool vertex;
  // An index and not an identifier, because edge and vertex identifiers start after all faces and
  // loops, whose number is known only when the whole solid has been walked.
  int index;
  // Stays 1 for a vertex, where make_lists does not read it.
  int sign;
};

// The entities of a solid numbered for the kernel.
struct Description {
  std::vector<int> shell_faces;                     // faces per shell
  std::vector<int> faces;                           // GCO ids, shell by shell
  // The numbers index loops, which runs on across all faces, so the second face does not start
  // again at 0.
  std::vector<std::vector<int>> face_loops;         // loop numbers of each face
  std::vector<std::vector<Pending_child>> loops;    // children of each loop
  std::vector<int> edges;                           // GCO ids in first-use order
  std::vector<int> vertices;                        // GCO ids in first-use order
  // GCO id to position in edges and vertices; this is what makes an edge shared by two faces, or a
  // vertex shared by several edges, one kernel entity.
  std::unordered_map<int, int> edge_index, vertex_index;
  // Counts every stored use, vertex loops and skipped null edges included; it serves only the
  // diagnostic count line.
  int coedges = 0;

  // The candidate index is the present size of the list, so it is right only if the id is pushed
  // at once when it is new; a known id gets its old index back.
  int vertex_of(int id) {
    auto [it, added] = vertex_index.try_emplace(id, static_cast<int>(vertices.size()));
    if (added) vertices.push_back(id);
    return it->second;
  }
  // Numbers the end vertices along with a new edge, so that make_lists can look up both ends of
  // any listed edge without a miss. The caller must have checked both vertices already.
  int edge_of(const EDGE* e, int id) {
    auto [it, added] = edge_index.try_emplace(id, static_cast<int>(edges.size()));
    if (added) {
      edges.push_back(id);
      vertex_of(e->vertid[0]);
      // A closed edge starts and ends at one vertex, which is numbered once.
      if (e->vertid[1] != e->vertid[0]) vertex_of(e->vertid[1]);
    }
    return it->second;
  }
  int shells() const { return static_cast<int>(shell_faces.size()); }
  // Identifiers start at 1 for the body, then 2 for the first shell. A box with 1 shell, 6 faces,
  // 6 loops, 12 edges and 8 vertices has its faces from 3, loops from 9, edges from 15 and
  // vertices from 27, 34 in all. These values move while the description still grows, so they may
  // be used only once it is complete.
  int first_face_id() const { return 2 + shells(); }
  int first_loop_id() const { return first_face_id() + static_cast<int>(faces.size()); }
  int first_edge_id() const { return first_loop_id() + static_cast<int>(loops.size()); }
  int first_vertex_id() const { return first_edge_id() + static_cast<int>(edges.size()); }
  int total() const { return first_vertex_id() - 1 + static_cast<int>(vertices.size()); }
};

// The loops of one face described: each domain's uses in loop order
// (reversed for a face turned against its surface), signed by face sense
// times use sense; a domain of one negative entry is a vertex loop.  Uses
// without edge geometry are left out (the kernel has no such edge).  false
// after its error line for a loop without an edge or a use naming nothing.
bool describe_face(GCO_block_struct* block, int face, Description& d) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) {
    log_error("Error - face %d of the solid is not defined\n", face);
    return false;
  }
  std::vector<int> numbers;
  // edgeptr and direction hold the uses of all domains end to end; first is where domain k begins.
  // The step must add nedges[k] before k moves on.
  for (int k = 0, first = 0; k < f->ndom; first += f->nedges[k], ++k) {
    const int n = f->nedges[k];
    std::vector<Pending_child> children;
    d.coedges += n;
    // A vertex loop stores its vertex slot negated: -7 means vertex 7. The zero entry is not taken
    // here, as it marks a use without geometry.
    if (n == 1 && f->edgeptr[first] < 0) {
      const int vertex = -f->edgeptr[first];
      if (!brep_record<VERTEX>(block, vertex, GCO_VERTEX)) {
        log_error("Error - vertex loop %d of face %d names no vertex\n", k, face);
        return false;
      }
      children.push_back({true, d.vertex_of(vertex), 1});
    } else {
      for (int i = 0; i < n; ++i) {
        // With first 4 and n 3, a face turned against its surface takes the uses 6, 5, 4. Order
        // and sign must turn together, or consecutive edges of the loop would no longer meet end
        // to start.
        const int use = first + (f->dirn < 0 ? n - 1 - i : i);
        const int edge = f->edgeptr[use];
        if (edge == 0) {
          log_debug("DEBUG : NULL geometry edge - skipping\n");
          continue;
        }
        // A negative entry in a loop of several uses is no vertex loop, so it ends in the error
        // below.
        const EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
        if (!e || !brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX) ||
            !brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX)) {
          log_error("Error - face %d loop %d names no edge with vertices (%d)\n", face, k, edge);
          return false;
        }
        // Two reversals cancel: a reversed use in a reversed face gives +1, while one reversal
        // alone gives -1.
        const int sign = (f->dirn < 0 ? -1 : 1) * (f->direction[use] < 0 ? -1 : 1);
        children.push_back({false, d.edge_of(e, edge), sign});
      }
      // Reached when the domain has no uses or when all of them were skipped as null geometry.
      if (children.empty()) {
        log_error("Error - loop %d of face %d has no edge\n", k, face);
        return false;
      }
    }
    numbers.push_back(static_cast<int>(d.loops.size()));
    d.loops.push_back(std::move(children));
  }
  // The face is listed only after all its loops pass. Loops and edges added before a failure stay
  // in the description, so the caller has to give it up.
  d.faces.push_back(face);
  d.face_loops.push_back(std::move(numbers));
  return true;
}

// The face ids of all shells lie end to end in faceid: with nfaces 2 and 3, the second shell
// starts at position 2. The walk stops at the first face that fails.
bool describe_solid(GCO_block_struct* block, const BREPSOL* s, Description& d) {
  for (int sh = 0, at = 0; sh < s->nshells; at += s->nfaces[sh], ++sh) {
    d.shell_faces.push_back(s->nfaces[sh]);
    for (int k = 0; k < s->nfaces[sh]; ++k)
      if (!describe_face(block, s->faceid[at + k], d)) return false;
  }
  return true;
}

// The kernel lists of a description, deleted together.
struct Kernel_lists {
  int classes = 0, ids = 0, children = 0;
  // One entry per identifier, 0 where the entity has no children or its list was not made.
  std::vector<int> child_lists;
  Kernel_lists() = default;
  // The destructor deletes the lists by tag, so a copy would delete the same lists a second time.
  Kernel_lists(const Kernel_lists&) = delete;
  Kernel_lists& operator=(const Kernel_lists&) = delete;
  ~Kernel_lists() {
    int ifail = 0;
    for (int list : child_lists)
      if (list) DELENT(&list, &ifail);
    // Tags still 0 are lists never made, so the destructor also suits a make_lists that stopped
    // halfway.
    for (int list : {classes, ids, children})
      if (list) DELENT(&list, &ifail);
  }
};

void trace_children(const char* heading, int number, const std::vector<int>& children, int id) {
  log_info(heading, number);
  for (int c : children) log_continue(" %d", c);
  log_continue(" for children of %d\n", id);
}

// Classes and children of every entity in identifier order, with the
// diagnostic trace, and the kernel lists made from them.  false after the
// list's error line.
bool make_lists(GCO_block_struct* block, const Description& d, Kernel_lists& lists) {
  const int n = d.total();
  std::vector<int> classes(static_cast<size_t>(n), 0), ids(static_cast<size_t>(n), 0);
  std::vector<std::vector<int>> children(static_cast<size_t>(n));
  // Entry i describes identifier i + 1, which is why every write below goes to id - 1.
  for (int i = 0; i < n; ++i) ids[i] = i + 1;
  const bool trace = tolm_diags();
  if (trace)
    log_info("Initial topology count total %d, faces %d loops %d edges %d\n", n, static_cast<int>(d.faces.size()),
             static_cast<int>(d.loops.size()), d.coedges);
  classes[0] = KERNEL_CLASS_BODY;
  for (int sh = 0; sh < d.shells(); ++sh) children[0].push_back(2 + sh);
  if (trace) {
    log_info("body 1   shells");
    for (int c : children[0]) log_continue(" %d", c);
    log_continue(" \n");
  }
  // face counts the faces of the shells before this one, as faces are numbered through all shells
  // without a gap.
  for (int sh = 0, face = 0; sh < d.shells(); face += d.shell_faces[sh], ++sh) {
    const int id = 2 + sh;
    classes[id - 1] = KERNEL_CLASS_SHELL;
    for (int k = 0; k < d.shell_faces[sh]; ++k) children[id - 1].push_back(d.first_face_id() + face + k);
    if (trace) trace_children("shell [%d] faces - ", sh, children[id - 1], id);
  }
  for (size_t f = 0; f < d.faces.size(); ++f) {
    const int id = d.first_face_id() + static_cast<int>(f);
    classes[id - 1] = KERNEL_CLASS_FACE;
    for (int loop : d.face_loops[f]) children[id - 1].push_back(d.first_loop_id() + loop);
    if (trace) trace_children("face [%3d] loops - ", static_cast<int>(f), children[id - 1], id);
  }
  // An edge child carries its use's sign on the identifier: edge index 2 with edges from 15
  // becomes 17 or -17. A vertex child is the plain positive identifier.
  for (size_t l = 0; l < d.loops.size(); ++l) {
    const int id = d.first_loop_id() + static_cast<int>(l);
    classes[id - 1] = KERNEL_CLASS_LOOP;
    for (const Pending_child& c : d.loops[l])
      children[id - 1].push_back(c.vertex ? d.first_vertex_id() + c.index : c.sign * (d.first_edge_id() + c.index));
    if (trace) trace_children("loop [%3d] edges -  ", static_cast<int>(l), children[id - 1], id);
  }
  for (size_t e = 0; e < d.edges.size(); ++e) {
    const int id = d.first_edge_id() + static_cast<int>(e);
    classes[id - 1] = KERNEL_CLASS_EDGE;
    const EDGE* edge = brep_record<EDGE>(block, d.edges[e], GCO_EDGE);
    children[id - 1].push_back(d.first_vertex_id() + d.vertex_index.at(edge->vertid[0]));
    // A closed edge gets one child, matching the single vertex numbered for it.
    if (edge->vertid[1] != edge->vertid[0])
      children[id - 1].push_back(d.first_vertex_id() + d.vertex_index.at(edge->vertid[1]));
    if (trace) trace_children("edge [%3d] vertices -  ", static_cast<int>(e), children[id - 1], id);
  }
  // Vertices have no children, so only their class is set and their child list stays 0.
  for (size_t v = 0; v < d.vertices.size(); ++v) classes[d.first_vertex_id() - 1 + v] = KERNEL_CLASS_VERTEX;

  lists.child_lists.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i)
    if (!children[i].empty() &&
        create_ps_int_list(children[i].data(), static_cast<int>(children[i].size()), &lists.child_lists[i]) != 0)
      return false;
  return create_ps_int_list(classes.data(), n, &lists.classes) == 0 &&
         create_ps_int_list(ids.data(), n, &lists.ids) == 0 &&
         create_ps_tag_list(lists.child_lists.data(), n, &lists.children) == 0;
}

// CRTOBY of the description and its tags read back.  false after the error
// lines; no body then.
bool make_body(GCO_block_struct* block, const Description& d, int option, std::vector<int>& tags) {
  // Owned by this function, so the lists outlive the creation call and are deleted on every
  // return.
  Kernel_lists lists;
  if (!make_lists(block, d, lists)) return false;
  int made = 0, state = 0, failing = 0, ifail = 0;
  CRTOBY(&option, &lists.classes, &lists.ids, &lists.children, &made, &state, &failing, &ifail);
  // Both results must be good: the call itself can succeed while the returned state still rejects
  // the topology.
  if (ifail != 0 || state != KERNEL_STATE_OK) {
    if (option == KERNEL_CREATE_SHEET) log_debug("retcod = %d, failid = %d, ps_fail = %d\n", state, failing, ifail);
    // first_vertex_id() - 1 is the number of identifiers ahead of the vertices, which links a
    // failing identifier to its place in the vertex list.
    report_non_manifold_vertex(state, failing, static_cast<int>(d.vertices.size()), d.vertices.data(),
                               d.first_vertex_id() - 1, block);
    log_error("CRTOBY Error %d ret code %d\n", ifail, state);
    return false;
  }
  // The returned list is read from position 1, whereas tags counts from 0, so the tag of
  // identifier i lands in tags[i - 1].
  const int n = d.total(), position = 1;
  tags.assign(static_cast<size_t>(n), 0);
  GTTGLI(&made, &position, &n, tags.data(), &ifail);
  int list_fail = 0;
  // Deletes only the list that carried the tags; the body and its parts remain. Its result goes to
  // list_fail so that the read's ifail is still there to test.
  DELENT(&made, &list_fail);
  if (ifail != 0) {
    log_error("Error %d in reading list of topology tags\n", ifail);
    // tags was filled with zeros before the read, so a nonzero first entry is the body's tag, and
    // deleting it removes the whole body.
    int body = tags[0] ? tags[0] : 0;
    if (body) DELENT(&body, &list_fail);
    tags.clear();
    return false;
  }
  return true;
}

// Takes the tags over and leaves the caller's vector spent. The counts must agree with the tags,
// because first_edge() and first_vertex() are computed from them; the sheet builder therefore
// trims both before it calls this.
void hand_back(Description& d, std::vector<int>& tags, Ps_topology* out) {
  out->tags = std::move(tags);
  out->edges = d.edges;
  out->vertices = d.vertices;
  out->shells = d.shells();
  out->faces = static_cast<int>(d.faces.size());
  out->loops = static_cast<int>(d.loops.size());
}

// The ring's edge ids, twenty to a line.
void trace_ids(const std::vector<int>& ids) {
  for (size_t i = 0; i < ids.size(); ++i)
    log_debug("%d%c", ids[i], (i + 1) % 20 == 0 || i + 1 == ids.size() ? '\n' : ' ');
}

// One boundary edge of the open solid: the edge, the use's sense, its face.
struct Boundary_edge {
  int edge;
  // The use's stored sense as 1 or -1, without the sense of the face.
  int sense;
  int face;
  bool used = false;
};

// A new FACE slot at the end of the block: one loop of the ring's edges on
// the surface, turned the other way, with a copy of the first face's
// header; appended to the first shell.  The slot, or -1.
int add_extra_face(GCO_block_struct* block, BREPSOL* s, const std::vector<Boundary_edge*>& ring, int surface,
                   int dirn) {
  const int n = static_cast<int>(ring.size());
  const int first_face = s->faceid[0];
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, n, dirn);
  if (!f) return -1;
  // The senses are copied unchanged; the opposite dirn of the new face is what turns the loop when
  // describe_face multiplies the two.
  f->nedges[0] = n;
  for (int i = 0; i < n; ++i) {
    f->edgeptr[i] = ring[i]->edge;
    f->direction[i] = ring[i]->sense;
  }
  const int total = sum_counts(s->nfaces, s->nshells);
  int* grown = static_cast<int*>(gco_calloc(static_cast<size_t>(total) + 1, sizeof(int)));
  ENTITY_HEADER* source = block->gco_data[first_face].header;
  ENTITY_HEADER* header = source ? copy_entity_header(&source) : nullptr;
  // All that can fail is done before the solid or its slot count is touched, so a failure frees
  // the new pieces and leaves the face list as it was. A first face without a header also fails
  // here.
  if (!grown || !header || !reserve_gco_slots(block, block->num_ents, 1)) {
    gco_free(grown);
    if (header) free_entity_header(&header);
    void* record = f;
    free_record_by_type(GCO_FACE, &record);
    return -1;
  }
  // The new face goes after the first shell's faces.
  for (int k = 0, j = 0; k < total + 1; ++k) grown[k] = k == s->nfaces[0] ? -1 : s->faceid[j++];
  const int id = block->num_ents++;
  // From here the block's slot holds the record and its header, so neither may be freed
  // separately.
  block->gco_data[id] = HEntity_definition{-1, -1, header, nullptr, nullptr, f};
  grown[s->nfaces[0]] = id;
  gco_free(s->faceid);
  s->faceid = grown;
  s->nfaces[0] += 1;
  f->solid = 0;
  return id;
}

// Rings of the open solid's boundary edges, each closed by an extra face.
// The number of extra faces, or -1.
int close_boundary_rings(GCO_block_struct* block, BREPSOL* s) {
  std::vector<Boundary_edge> boundary;
  int coedges = 0;
  // Taken before any face is added, so only the solid's own faces are searched for boundary edges.
  const int own = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < own; ++k) {
    const FACE* f = brep_record<FACE>(block, s->faceid[k], GCO_FACE);
    if (!f) continue;
    const int uses = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < uses; ++i) {
      const int edge = f->edgeptr[i];
      if (edge == 0) {
        log_debug("DEBUG : NULL geometry edge - skipping\n");
        continue;
      }
      // A negative entry is a vertex loop, which has no edge to close.
      if (edge < 0) continue;
      ++coedges;
      const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
      if (!e) continue;
      const char* state = e->nface > 1 ? "DEBUG : edge = %d has > 1 face\n" : "DEBUG : f1edges[%d] = %d\n";
      if (e->nface > 1) log_debug(state, edge);
      else log_debug(state, static_cast<int>(boundary.size()), edge);
      log_debug("DEBUG : Edge %d, he_id = %d\n", edge, block->gco_data[edge].he_id);
      const int curve = e->curvid;
      log_debug("DEBUG : edge curve %d, he_id = %d\n", curve,
                curve >= 0 && curve < block->num_ents ? block->gco_data[curve].he_id : -1);
      // An edge with one face is open on its other side; the sense and the face are kept to chain
      // the ring and to choose its surface.
      if (e->nface == 1) boundary.push_back({edge, f->direction[i] < 0 ? -1 : 1, s->faceid[k]});
    }
  }
  if (static_cast<int>(boundary.size()) == coedges) log_debug("DEBUG : all edges are '1-face' edges\n");

  int extra = 0;
  const int limit = static_cast<int>(boundary.size()) + 1;
  // Each pass marks at least its starting edge as used, so the passes run out with the edges. The
  // ring holds pointers into boundary, which must not grow from here on.
  for (int pass = 0;; ++pass) {
    auto next = std::find_if(boundary.begin(), boundary.end(), [](const Boundary_edge& b) { return !b.used; });
    if (next == boundary.end()) break;
    if (pass >= limit) {
      log_error("Error - unable to determine extra face edges after %d attempts\n", pass);
      return -1;
    }
    // Start and end vertex in the direction of the use: an edge from 3 to 8 with sense -1 runs
    // from 8 to 3.
    const auto ends = [&](const Boundary_edge& b) {
      const EDGE* e = brep_record<EDGE>(block, b.edge, GCO_EDGE);
      return b.sense < 0 ? std::pair{e->vertid[1], e->vertid[0]} : std::pair{e->vertid[0], e->vertid[1]};
    };
    std::vector<Boundary_edge*> ring = {&*next};
    next->used = true;
    const auto [start, first_end] = ends(*next);
    int open_end = first_end;
    bool closed = start == open_end;
    if (closed) log_debug("DEBUG : single edge with same vertex (arc?)\n");
    // Extends the chain by the first unused edge that starts at its open end, then searches again
    // from the top. Edges running 1-2, 5-1 and 2-5 are taken as 1-2, 2-5, 5-1, and the return to
    // vertex 1 closes the ring.
    for (bool found = true; !closed && found;) {
      found = false;
      for (Boundary_edge& b : boundary) {
        if (b.used || ends(b).first != open_end) continue;
        b.used = true;
        ring.push_back(&b);
        open_end = ends(b).second;
        closed = open_end == start;
        found = true;
        break;
      }
    }
    std::vector<int> ids;
    for (const Boundary_edge* b : ring) ids.push_back(b->edge);
    log_debug("DEBUG : edge_cnt = %d, add_it = %d\n", static_cast<int>(ring.size()), closed ? 2 : 0);
    trace_ids(ids);
    // A chain that does not return to its start gets no face, and its edges stay marked as used.
    if (!closed) continue;
    const FACE* owner = brep_record<FACE>(block, ring[0]->face, GCO_FACE);
    // The surface and sense come from the face of the ring's first edge, even if the ring passes
    // along several faces. If that face has dirn 1 and a use of sense 1, its sign is +1 and the
    // extra face's is -1, so the edge is used once each way.
    if (add_extra_face(block, s, ring, owner->surfid, -owner->dirn) < 0) {
      log_error("Error - unable to add extra face\n");
      return -1;
    }
    ++extra;
  }
  return extra;
}

}  // namespace

int create_ps_solid_topology(GCO_block_struct* block, int solid, Ps_topology* out) {
  if (!block || !out) return -1;
  const BREPSOL* s = brep_record<BREPSOL>(block, solid, GCO_BREPSOL);
  if (!s) {
    log_error("Error - entity %d is not a B-rep solid\n", solid);
    return -1;
  }
  Description d;
  if (!describe_solid(block, s, d)) return -1;
  std::vector<int> tags;
  if (!make_body(block, d, KERNEL_CREATE_SOLID, tags)) return -1;
  // out is written only here, so after a failure it still holds what the caller put in.
  hand_back(d, tags, out);
  return 0;
}

int create_ps_sheet_topology(GCO_block_struct* block, Ps_topology* out) {
  if (!block || !out) return -1;
  BREPSOL* s = brep_record<BREPSOL>(block, 0, GCO_OPENSOL);
  if (!s) {
    log_error("Error - entity 0 is not an open solid\n");
    return -1;
  }
  log_debug("DEBUG : Processing brep (he_id = %d)\n", block->gco_data[0].he_id);
  // Extra faces are appended to the first shell. Only with a single shell does that put them at
  // the end of the face list, where the index arithmetic below expects them.
  if (s->nshells != 1) {
    log_error("Error - open solid of %d shells cannot be closed for its topology\n", s->nshells);
    return -1;
  }
  // The own counts must be taken before the rings are closed, since that raises nfaces; they later
  // separate own entries from extra ones.
  const int own_faces = sum_counts(s->nfaces, s->nshells);
  int own_loops = 0;
  for (int k = 0; k < own_faces; ++k)
    if (const FACE* f = brep_record<FACE>(block, s->faceid[k], GCO_FACE)) own_loops += f->ndom;
  const int extra = close_boundary_rings(block, s);
  if (extra < 0) return -1;
  log_debug("DEBUG : Total faces = %d, loops = %d\n", own_faces, own_loops);
  log_debug("DEBUG : Total extra faces = %d, extra loops = %d\n", extra, extra);
  s = brep_record<BREPSOL>(block, 0, GCO_OPENSOL);
  Description d;
  // Own faces are described first, so the extra faces add loops but no new edges or vertices:
  // their edges are already numbered.
  if (!describe_solid(block, s, d)) return -1;
  std::vector<int> tags;
  if (!make_body(block, d, KERNEL_CREATE_SHEET, tags)) return -1;
  const int extra_faces = static_cast<int>(d.faces.size()) - own_faces;
  const int extra_loops = static_cast<int>(d.loops.size()) - own_loops;
  if (extra > 0) {
    log_debug("DEBUG : nch = %d, ix = %d\n", d.total(), extra_faces + extra_loops);
    if (extra_faces == extra && extra_loops == extra) {
      // The extra faces follow the solid's own faces, their loops its loops.
      const int face0 = d.first_face_id() - 1 + own_faces, loop0 = d.first_loop_id() - 1 + own_loops;
      for (int k = 0; k < extra; ++k) {
        const int tag = tags[face0 + k];
        log_debug("DEBUG : Piercing face (indx=%d) tag %d\n", face0 + k, tag);
        int ifail = 0;
        PIERCE(&tag, &ifail);
        if (ifail != 0) {
          log_error("Error %d in piercing face (tag %d)\n", ifail, tag);
          // Deletes the body through its first tag, so that no partly pierced sheet is left.
          int body = tags[0], fail = 0;
          DELENT(&body, &fail);
          return -1;
        }
      }
      log_debug("ltag_list = ");
      trace_ids(tags);
      std::vector<int> kept;
      // Filters in one pass over the old positions; removing the faces first would shift loop0.
      for (int i = 0; i < static_cast<int>(tags.size()); ++i)
        if (!(i >= face0 && i < face0 + extra) && !(i >= loop0 && i < loop0 + extra)) kept.push_back(tags[i]);
      tags = std::move(kept);
      log_debug("ktag_list = ");
      trace_ids(tags);
      // Brings the counts into line with the shortened table. In the example above the edges then
      // start at 1 + 1 + 5 + 5 = 12, two places earlier than before.
      d.faces.resize(static_cast<size_t>(own_faces));
      d.loops.resize(static_cast<size_t>(own_loops));
    } else {
      log_error("DEBUG : Extra faces/loops added mis-match (%d, %d)\n", extra_faces, extra_loops);
    }
  }
  hand_back(d, tags, out);
  return 0;
}
