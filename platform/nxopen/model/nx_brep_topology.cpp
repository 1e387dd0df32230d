// B-rep topology trees: asked of a kernel body through its constituents,
// and made into a body again through CRTOBY and ATTGEO.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_brep.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// The nodes and geometry records this layer allocated.
std::unordered_set<const UF_BREP_topology_t*>& layer_nodes() {
  // Built on first use and shared by all calls. Membership is how UF_BREP_release_topology tells a
  // node from new_node, which it deletes itself, from one the caller made, which goes to
  // release_user.
  static std::unordered_set<const UF_BREP_topology_t*> nodes;
  return nodes;
}
std::unordered_set<const UF_BREP_geometry_t*>& layer_geometry() {
  // Kept apart from the nodes because a node the caller made can carry a record from
  // UF_BREP_attach_geometry, and a node of this layer can be given new geometry.
  static std::unordered_set<const UF_BREP_geometry_t*> records;
  return records;
}

// The sense of an edge or fin along its curve.
int curve_sense(int entity) {
  // Sense 1 stands in when the kernel can't describe the entity, so a failed query reads as
  // running along the curve.
  Nx_kernel_edge e;
  return nx_kernel_edge(entity, e) == 0 ? e.sense : 1;
}

// Registers the node so that it can be released later. The children are zeroed, so a slot not yet
// filled holds a null child, which reached skips; geometry starts null as well.
UF_BREP_topology_t* new_node(UF_BREP_topology_type_t type, tag_t tag, std::size_t children) {
  auto* node = new UF_BREP_topology_t{};
  node->type = type;
  node->tag = tag;
  node->num_children = static_cast<int>(children);
  node->children = children ? new UF_BREP_child_t[children]() : nullptr;
  layer_nodes().insert(node);
  return node;
}

// Copies the record, not the geometry: kernel_geometry remains the tag of the same kernel entity.
UF_BREP_geometry_t* new_geometry(const UF_BREP_geometry_t& from) {
  auto* g = new UF_BREP_geometry_t(from);
  layer_geometry().insert(g);
  return g;
}

// Builds the tree of a kernel body: shared edges and vertices once.
struct Tree_builder {
  const Nx_part& part;
  // One entry per kernel edge or vertex, so the two faces meeting at an edge point to one node.
  // describe depends on this: it numbers nodes by address, and a second node for the same edge
  // would become a second edge.
  std::map<int, UF_BREP_topology_t*> shared;  // kernel edge or vertex -> its node

  // A kernel entity that the part doesn't list gets NULL_TAG. Only faces and edges are looked up
  // here; the other kinds of node are made with NULL_TAG directly.
  tag_t nx_tag(int kernel) const {
    const auto it = part.local_of.find(kernel);
    return it == part.local_of.end() ? NULL_TAG : nx_session_tag(part, it->second);
  }

  UF_BREP_topology_t* vertex(int v) {
    if (UF_BREP_topology_t* known = shared[v]) return known;
    UF_BREP_topology_t* node = new_node(UF_BREP_VERTEX_TOPO, NULL_TAG, 0);
    int point = 0, ifail = 0;
    IDPOFV(&v, &point, &ifail);
    // A point has no direction, so its sense is fixed at 1. If IDPOFV fails the node stays without
    // geometry, and describe would refuse the tree.
    if (ifail == 0) node->geometry = new_geometry({UF_BREP_POINT_GEOM, point, 1});
    return shared[v] = node;
  }

  UF_BREP_topology_t* edge(int e) {
    if (UF_BREP_topology_t* known = shared[e]) return known;
    const std::vector<int> vertices = nx_kernel_constituents(e, KERNEL_CLASS_VERTEX);
    UF_BREP_topology_t* node = new_node(UF_BREP_EDGE_TOPO, nx_tag(e), vertices.size());
    // Two vertices give two children, a ring edge without vertices gives none; the node is entered
    // in the map before its vertices are added to the same map.
    shared[e] = node;
    int curve = 0, ifail = 0;
    IDCOFE(&e, &curve, &ifail);
    if (ifail == 0) node->geometry = new_geometry({UF_BREP_CURVE_GEOM, curve, curve_sense(e)});
    for (std::size_t k = 0; k < vertices.size(); ++k) node->children[k] = {vertex(vertices[k]), 1};
    return node;
  }

  UF_BREP_topology_t* loop(int l) {
    const std::vector<int> fins = nx_kernel_constituents(l, KERNEL_CLASS_FIN);
    // A loop without fins has no edges, as at the apex of a cone, so its vertex hangs directly
    // under the loop with no fin between.
    if (fins.empty()) {
      const std::vector<int> vertices = nx_kernel_constituents(l, KERNEL_CLASS_VERTEX);
      UF_BREP_topology_t* node = new_node(UF_BREP_LOOP_TOPO, NULL_TAG, vertices.size());
      for (std::size_t k = 0; k < vertices.size(); ++k) node->children[k] = {vertex(vertices[k]), 1};
      return node;
    }
    UF_BREP_topology_t* node = new_node(UF_BREP_LOOP_TOPO, NULL_TAG, fins.size());
    for (std::size_t k = 0; k < fins.size(); ++k) {
      const std::vector<int> edges = nx_kernel_constituents(fins[k], KERNEL_CLASS_EDGE);
      UF_BREP_topology_t* fin = new_node(UF_BREP_FIN_TOPO, NULL_TAG, edges.size() == 1 ? 1 : 0);
      // A fin's child sense is relative to its edge, not to the curve: 1 when both run the same
      // way along the curve. With fin sense 0 and edge sense 0 it is 1; with fin 0 and edge 1 it
      // is 0.
      if (edges.size() == 1)
        fin->children[0] = {edge(edges[0]), curve_sense(fins[k]) == curve_sense(edges[0]) ? 1 : 0};
      node->children[k] = {fin, 1};
    }
    return node;
  }

  UF_BREP_topology_t* face(int f) {
    const std::vector<int> loops = nx_kernel_constituents(f, KERNEL_CLASS_LOOP);
    // The face takes its tag from the part, while its loops have none. Loops and fins are built
    // afresh for each face; only the edges and vertices below them are looked up in the shared
    // map.
    UF_BREP_topology_t* node = new_node(UF_BREP_FACE_TOPO, nx_tag(f), loops.size());
    int surface = 0, sense = 1, ifail = 0;
    IDSOFF(&f, &surface, &sense, &ifail);
    if (ifail == 0) node->geometry = new_geometry({UF_BREP_SURFACE_GEOM, surface, sense});
    for (std::size_t k = 0; k < loops.size(); ++k) node->children[k] = {loop(loops[k]), 1};
    return node;
  }

  // The caller chooses the root type, solid or sheet, from the kernel's body kind; nothing here
  // checks that the two agree. The same builder serves all shells, so sharing holds across the
  // whole body.
  UF_BREP_topology_t* body(int b, UF_BREP_topology_type_t type) {
    const std::vector<int> shells = nx_kernel_constituents(b, KERNEL_CLASS_SHELL);
    UF_BREP_topology_t* node = new_node(type, NULL_TAG, shells.size());
    for (std::size_t s = 0; s < shells.size(); ++s) {
      const std::vector<int> faces = nx_kernel_constituents(shells[s], KERNEL_CLASS_FACE);
      UF_BREP_topology_t* shell = new_node(UF_BREP_SHELL_TOPO, NULL_TAG, faces.size());
      for (std::size_t k = 0; k < faces.size(); ++k) shell->children[k] = {face(faces[k]), 1};
      node->children[s] = {shell, 1};
    }
    return node;
  }
};

// Every node reached from the root, each once, parents first.
std::vector<UF_BREP_topology_t*> reached(UF_BREP_topology_t* root) {
  std::vector<UF_BREP_topology_t*> nodes;
  std::unordered_set<const UF_BREP_topology_t*> seen;
  std::vector<UF_BREP_topology_t*> stack = {root};
  while (!stack.empty()) {
    UF_BREP_topology_t* node = stack.back();
    stack.pop_back();
    // A shared edge or vertex is pushed once per parent but kept only the first time. The same
    // test ends the walk on a tree that loops back on itself.
    if (!node || !seen.insert(node).second) continue;
    nodes.push_back(node);
    // Children are pushed last to first so that the first child comes off the stack first. The
    // root is therefore the first node returned, which describe relies on to give the body id 1.
    if (node->num_children > 0 && node->children)
      for (int k = node->num_children; k-- > 0;) stack.push_back(node->children[k].child);
  }
  return nodes;
}

int geometry_kind_of(UF_BREP_topology_type_t type) {
  return type == UF_BREP_FACE_TOPO ? UF_BREP_SURFACE_GEOM
         : type == UF_BREP_EDGE_TOPO ? UF_BREP_CURVE_GEOM
         : type == UF_BREP_VERTEX_TOPO ? UF_BREP_POINT_GEOM
                                      : UF_BREP_NO_GEOMETRY;
}

// Anything but a surface or curve falls through to point, so callers must rule out
// UF_BREP_NO_GEOMETRY beforehand.
int kernel_class_of(int kind) {
  return kind == UF_BREP_SURFACE_GEOM ? KERNEL_CLASS_SURFACE
         : kind == UF_BREP_CURVE_GEOM ? KERNEL_CLASS_CURVE
                                      : KERNEL_CLASS_POINT;
}

int int_list(const std::vector<int>& values) {
  // An entity without children, such as a vertex, is passed on as 0 instead of an empty list.
  if (values.empty()) return 0;
  const int type = KERNEL_LIST_INTEGERS, position = 1, count = static_cast<int>(values.size());
  int list = 0, ifail = 0;
  CRLIST(&type, &list, &ifail);
  if (ifail == 0) PTINLI(&list, &position, &count, values.data(), &ifail);
  return ifail == 0 ? list : 0;
}

// The kernel's description of a tree: class, id and child ids per entity.
struct Description {
  // Parallel vectors: entry k of classes, ids, children and nodes describes one entity. The ids
  // run from 1 without gaps, in entry order, with the body first; make_kernel_body indexes by
  // them.
  std::vector<int> classes, ids;
  // Child ids, which are signed in a loop: edge 5 enters as 5 when its fin has sense 1 and as -5
  // when the sense is 0. A loop on a single vertex holds that vertex's id.
  std::vector<std::vector<int>> children;
  std::vector<const UF_BREP_topology_t*> nodes;  // the node of each entity (null: made here)
  bool sheet = false;
  int rubber = 0;  // the id of a sheet's closing face, pierced once the geometry is on
};

// The kernel makes a sheet as a closed shell whose closing face, without
// geometry, is pierced afterwards: the face's loops run the sheet's
// boundary (the edges used once) the other way, chained at their vertices.
void close_sheet(Description& d) {
  std::map<int, std::vector<int>> ends;  // edge id -> its vertex ids (start, end)
  std::map<int, int> uses;                // signed edge id -> uses
  // The edges are gathered in a pass of their own because entities come parents first, so a loop
  // stands before its edges.
  for (std::size_t k = 0; k < d.classes.size(); ++k)
    if (d.classes[k] == KERNEL_CLASS_EDGE) ends[d.ids[k]] = d.children[k];
  // A loop on a lone vertex holds a vertex id, which is not in ends, so it adds no boundary use.
  for (std::size_t k = 0; k < d.classes.size(); ++k)
    if (d.classes[k] == KERNEL_CLASS_LOOP)
      for (int u : d.children[k])
        if (ends.count(u < 0 ? -u : u)) ++uses[u];
  std::vector<int> open;  // the boundary uses, reversed
  // An inner edge is used as both 5 and -5 and is left out. An edge used only as 5 is boundary and
  // enters as -5, the direction the closing face needs.
  for (const auto& [u, n] : uses)
    if (n == 1 && !uses.count(-u)) open.push_back(-u);
  if (open.empty()) return;
  // A negative use runs from the edge's second vertex to its first. 0 means an edge without
  // vertices, which no real id can equal. describe leaves an edge either no vertices or two, so
  // v[1] exists whenever v isn't empty.
  auto start_of = [&](int u) {
    const std::vector<int>& v = ends[u < 0 ? -u : u];
    return v.empty() ? 0 : u > 0 ? v[0] : v[1];
  };
  auto end_of = [&](int u) {
    const std::vector<int>& v = ends[u < 0 ? -u : u];
    return v.empty() ? 0 : u > 0 ? v[1] : v[0];
  };
  // New ids continue after the largest one, which keeps the numbering free of gaps.
  int next_id = 0;
  for (int id : d.ids) next_id = std::max(next_id, id);
  ++next_id;
  std::vector<int> loops;
  std::vector<bool> taken(open.size(), false);
  // Each pass starts a loop from an unused boundary edge, so a sheet with a hole gets one closing
  // loop for the outside and one for the hole.
  for (std::size_t first = 0; first < open.size(); ++first) {
    if (taken[first]) continue;
    taken[first] = true;
    std::vector<int> loop = {open[first]};
    const int home = start_of(open[first]);
    int at = end_of(open[first]);
    // Chains until the loop is back at its start vertex. For edges 5 (6 to 7), 8 (7 to 9), 10 (9
    // to 11) and 12 (11 to 6), the uses -5, -8, -10, -12 chain as -5, -12, -10, -8. A ring edge
    // (home 0) or a closed edge (both ends equal) skips this and makes a loop by itself.
    while (home != 0 && at != home) {
      std::size_t k = 0;
      while (k < open.size() && (taken[k] || start_of(open[k]) != at)) ++k;
      if (k == open.size()) break;  // no chain: the kernel refuses the loop
      taken[k] = true;
      loop.push_back(open[k]);
      at = end_of(open[k]);
    }
    d.classes.push_back(KERNEL_CLASS_LOOP);
    d.ids.push_back(next_id);
    d.children.push_back(loop);
    d.nodes.push_back(nullptr);
    loops.push_back(next_id++);
  }
  // The closing face takes the id after its loops. Its node is null, so no geometry is attached to
  // it, and rubber tells make_kernel_body which face to pierce.
  d.rubber = next_id;
  d.classes.push_back(KERNEL_CLASS_FACE);
  d.ids.push_back(next_id);
  d.children.push_back(loops);
  d.nodes.push_back(nullptr);
  // The closing face has to belong to a shell as well; it joins the first one listed.
  for (std::size_t k = 0; k < d.classes.size(); ++k)
    if (d.classes[k] == KERNEL_CLASS_SHELL) {
      d.children[k].push_back(d.rubber);
      break;
    }
}

// 0, or UF_BREP_ERR_INVALID_TOPOLOGY for kinds, children or geometry that
// make no body.
int describe(const UF_BREP_topology_t* root, Description& d) {
  // The cast only satisfies the signature of reached; the nodes are read here, not changed.
  std::vector<UF_BREP_topology_t*> nodes = reached(const_cast<UF_BREP_topology_t*>(root));
  std::map<const UF_BREP_topology_t*, int> id;
  const bool lone_face = root->type == UF_BREP_FACE_TOPO;
  if (!lone_face && root->type != UF_BREP_SOLID_TOPO && root->type != UF_BREP_SHEET_TOPO)
    return UF_BREP_ERR_INVALID_TOPOLOGY;
  // A lone face counts as a sheet, so it is closed in the same way.
  d.sheet = root->type != UF_BREP_SOLID_TOPO;
  // Fins take no id, since the kernel's description links loops to edges directly. For a lone
  // four-sided face, the face is 3, its loop 4, the first edge 5 with vertices 6 and 7, and the
  // numbering ends at 12; close_sheet then adds loop 13 and face 14.
  int next = lone_face ? 3 : 1;  // a lone face gets a body 1 and a shell 2
  for (const UF_BREP_topology_t* n : nodes) {
    if (n->type == UF_BREP_FIN_TOPO) continue;
    if (n->num_children < 0 || (n->num_children > 0 && !n->children)) return UF_BREP_ERR_INVALID_TOPOLOGY;
    id[n] = next++;
  }
  auto child_of = [](const UF_BREP_topology_t* n, int k) { return n->children[k].child; };
  if (lone_face) {
    d.classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL};
    d.ids = {1, 2};
    d.children = {{2}, {id[root]}};
    d.nodes = {nullptr, nullptr};
  }
  // A second pass, because the ids of children must exist before their parent can list them.
  for (const UF_BREP_topology_t* n : nodes) {
    if (n->type == UF_BREP_FIN_TOPO) {
      if (n->num_children != 1 || !child_of(n, 0) || child_of(n, 0)->type != UF_BREP_EDGE_TOPO)
        return UF_BREP_ERR_INVALID_TOPOLOGY;
      continue;
    }
    std::vector<int> c;
    int cls = 0;
    // A placeholder for vertices, which may have no children: a child of another type fails the
    // comparison with wanted, and one of this type is refused by the switch when its own turn
    // comes.
    UF_BREP_topology_type_t wanted = UF_BREP_TRIMSURF_TOPO;
    switch (n->type) {
      case UF_BREP_SOLID_TOPO:
      case UF_BREP_SHEET_TOPO:
        if (n != root) return UF_BREP_ERR_INVALID_TOPOLOGY;
        cls = KERNEL_CLASS_BODY;
        wanted = UF_BREP_SHELL_TOPO;
        break;
      case UF_BREP_SHELL_TOPO: cls = KERNEL_CLASS_SHELL; wanted = UF_BREP_FACE_TOPO; break;
      case UF_BREP_FACE_TOPO: cls = KERNEL_CLASS_FACE; wanted = UF_BREP_LOOP_TOPO; break;
      case UF_BREP_LOOP_TOPO: cls = KERNEL_CLASS_LOOP; wanted = UF_BREP_FIN_TOPO; break;
      case UF_BREP_EDGE_TOPO: cls = KERNEL_CLASS_EDGE; wanted = UF_BREP_VERTEX_TOPO; break;
      case UF_BREP_VERTEX_TOPO: cls = KERNEL_CLASS_VERTEX; break;
      default: return UF_BREP_ERR_INVALID_TOPOLOGY;
    }
    const int kind = geometry_kind_of(n->type);
    // Faces, edges and vertices must each carry a record of their own kind. Shells, loops and
    // bodies need none, and any record on them is not checked here.
    if (kind != UF_BREP_NO_GEOMETRY && (!n->geometry || n->geometry->type != kind)) return UF_BREP_ERR_INVALID_TOPOLOGY;
    for (int k = 0; k < n->num_children; ++k) {
      const UF_BREP_topology_t* child = child_of(n, k);
      if (!child) return UF_BREP_ERR_INVALID_TOPOLOGY;
      if (n->type == UF_BREP_LOOP_TOPO && child->type == UF_BREP_VERTEX_TOPO && n->num_children == 1) {
        c.push_back(id[child]);
      } else if (n->type == UF_BREP_LOOP_TOPO) {
        if (child->type != UF_BREP_FIN_TOPO) return UF_BREP_ERR_INVALID_TOPOLOGY;
        const int edge = id[child_of(child, 0)];
        c.push_back(child->children[0].sense == 0 ? -edge : edge);
      } else {
        if (child->type != wanted) return UF_BREP_ERR_INVALID_TOPOLOGY;
        c.push_back(id[child]);
      }
    }
    if (n->type == UF_BREP_EDGE_TOPO && c.size() > 2) return UF_BREP_ERR_INVALID_TOPOLOGY;
    // The vertex is listed as both start and end: {6} becomes {6, 6}, which close_sheet reads as
    // an edge that closes on itself.
    if (n->type == UF_BREP_EDGE_TOPO && c.size() == 1) c.push_back(c[0]);  // a closed edge
    d.classes.push_back(cls);
    d.ids.push_back(id[n]);
    d.children.push_back(std::move(c));
    d.nodes.push_back(n);
  }
  // Runs last because it needs the complete set of edges and loops to find the boundary.
  if (d.sheet) close_sheet(d);
  return 0;
}

// Makes the kernel body of a description: 0 with it, or the status with
// nothing left behind.
int make_kernel_body(const Description& d, int& made_body) {
  made_body = 0;
  std::vector<int> child_lists;
  // Entry k of child_lists belongs to entity k, so entities without children keep their place with
  // a 0.
  for (const auto& c : d.children) child_lists.push_back(int_list(c));
  const int class_list = int_list(d.classes), id_list = int_list(d.ids), child_list = nx_kernel_tag_list(child_lists);
  std::vector<int> made;
  int ifail = 0, state = 0;
  if (class_list != 0 && id_list != 0 && child_list != 0) {
    const int option = d.sheet ? KERNEL_CREATE_SHEET : KERNEL_CREATE_SOLID;
    int tags = 0, failing = 0;
    CRTOBY(&option, &class_list, &id_list, &child_list, &tags, &state, &failing, &ifail);
    if (ifail == 0 && state == KERNEL_STATE_OK) made = nx_kernel_list_items(tags);
    else nx_kernel_delete(tags);
  }
  for (int l : child_lists) nx_kernel_delete(l);
  nx_kernel_delete(class_list);
  nx_kernel_delete(id_list);
  nx_kernel_delete(child_list);
  // Also catches a refused CRTOBY call, which leaves made empty. If there are tags but too few or
  // too many, the first is the body and is deleted.
  if (made.size() != d.ids.size()) {
    if (!made.empty()) nx_kernel_delete(made[0]);
    return UF_BREP_ERR_INVALID_BODY;
  }
  // The tags come in id order; the ids are 1 to n.
  std::vector<int> by_id(d.ids.size() + 1, 0);
  // Slot 0 is unused so that an id indexes its tag directly, with the body at by_id[1].
  for (std::size_t k = 0; k < d.ids.size(); ++k) by_id[static_cast<std::size_t>(d.ids[k])] = made[k];
  int code = 0;
  for (std::size_t k = 0; k < d.nodes.size() && code == 0; ++k) {
    const UF_BREP_topology_t* n = d.nodes[k];
    // Entities made here have no node: the body and shell around a lone face, and the closing face
    // with its loops.
    if (!n || !n->geometry) continue;
    const int entity = by_id[static_cast<std::size_t>(d.ids[k])];
    // Whatever sense a vertex's record holds, its point is attached with 1. The loop stops at the
    // first nonzero code, and the body is then deleted below.
    const int sense = n->type == UF_BREP_VERTEX_TOPO ? 1 : n->geometry->sense;
    ATTGEO(&entity, &n->geometry->kernel_geometry, &sense, &code);
  }
  // Piercing follows the geometry and comes before the check, so that CHCKEN sees the sheet as
  // finished, without the closing face. A sheet with no open edges has rubber 0 and nothing to
  // pierce.
  if (code == 0 && d.rubber != 0) PIERCE(&by_id[static_cast<std::size_t>(d.rubber)], &code);
  int faults = 0;
  if (code == 0) {
    const int n_options = 0, options = 0;
    int tokens = 0, entities = 0, positions = 0;
    CHCKEN(&by_id[1], &n_options, &options, &tokens, &entities, &positions, &faults, &code);
    nx_kernel_delete(tokens);
    if (entities != 0) nx_kernel_delete(entities);
    if (positions != 0) {
      for (int l : nx_kernel_list_items(positions)) nx_kernel_delete(l);
    }
  }
  // A body that was built but has faults is treated like a failed call, so the caller gets either
  // a body that passed the check or none.
  if (code != 0 || faults != 0) {
    nx_kernel_delete(by_id[1]);
    return UF_BREP_ERR_INVALID_BODY;
  }
  made_body = by_id[1];
  return 0;
}

}  // namespace

int UF_BREP_ask_topology(tag_t body, UF_BREP_topology_t** topology) {
  if (int s = nx_enter("UF_BREP_ask_topology")) return s;
  if (!topology) return UF_ERR_NULL_ARGUMENT;
  *topology = nullptr;
  Nx_part* part;
  int local, kernel;
  if (int s = nx_body_kernel(body, part, local, kernel)) return s;
  const int kind = nx_body_kind(kernel);
  // Only solids and sheets have a root type in these trees, so other body kinds are turned away
  // before a node is allocated.
  if (kind != KERNEL_BODY_SOLID && kind != KERNEL_BODY_SHEET) return UF_ERR_NOT_SUPPORTED;
  // The finished tree belongs to the caller until UF_BREP_release_topology. Its geometry records
  // name the body's own surfaces, curves and points, not copies.
  Tree_builder builder{*part, {}};
  *topology = builder.body(kernel, kind == KERNEL_BODY_SOLID ? UF_BREP_SOLID_TOPO : UF_BREP_SHEET_TOPO);
  return 0;
}

int UF_BREP_release_topology(UF_BREP_topology_t* topology, void (*release_user)(UF_BREP_topology_t* node)) {
  if (int s = nx_enter("UF_BREP_release_topology")) return s;
  if (!topology) return UF_ERR_NULL_ARGUMENT;
  // The list is complete before anything is freed, so release_user may free its node without
  // disturbing the walk. It shouldn't follow the node's children, though: one shared with an
  // earlier node may already be deleted.
  for (UF_BREP_topology_t* node : reached(topology)) {
    if (layer_geometry().erase(node->geometry)) delete node->geometry;
    node->geometry = nullptr;
    if (layer_nodes().erase(node)) {
      // The children of a layer node must still be the array new_node allocated, as it is freed
      // with the node.
      delete[] node->children;
      delete node;
    } else if (release_user) {
      release_user(node);
    }
  }
  return 0;
}

int UF_BREP_ask_geometry(const UF_BREP_topology_t* node, UF_BREP_geometry_t* geometry) {
  if (int s = nx_enter("UF_BREP_ask_geometry")) return s;
  if (!node || !geometry) return UF_ERR_NULL_ARGUMENT;
  // Shells, loops, fins and bodies have no geometry by kind, which is a different error from a
  // face, edge or vertex whose record is absent.
  if (geometry_kind_of(node->type) == UF_BREP_NO_GEOMETRY) return UF_ERR_WRONG_CLASS;
  if (!node->geometry) return UF_BREP_ERR_INVALID_TOPOLOGY;
  *geometry = *node->geometry;
  return 0;
}

int UF_BREP_attach_geometry(UF_BREP_topology_t* node, const UF_BREP_geometry_t* geometry) {
  if (int s = nx_enter("UF_BREP_attach_geometry")) return s;
  if (!node || !geometry) return UF_ERR_NULL_ARGUMENT;
  // All the checks come before the node is touched, so a refused call leaves its present geometry
  // in place.
  const int kind = geometry_kind_of(node->type);
  if (kind == UF_BREP_NO_GEOMETRY || geometry->type != kind) return UF_ERR_WRONG_CLASS;
  if (geometry->sense != 0 && geometry->sense != 1) return UF_ERR_BAD_VALUE;
  // The geometry must be a live kernel entity of its class.
  const int max_types = 3;
  int n_types = 0, types[3] = {0, 0, 0}, ifail = 0;
  ENENTY(&geometry->kernel_geometry, &max_types, &n_types, types, &ifail);
  // The class is read from the second type returned, so fewer than two types can't be judged and
  // is refused.
  if (ifail != 0 || n_types < 2 || types[1] != kernel_class_of(kind)) return UF_ERR_BAD_VALUE;
  if (layer_geometry().erase(node->geometry)) delete node->geometry;
  node->geometry = new_geometry(*geometry);
  return 0;
}

int UF_BREP_free_geometry_data(UF_BREP_geometry_t* geometry) {
  if (int s = nx_enter("UF_BREP_free_geometry_data")) return s;
  // Clears the record in place and frees no memory; the record stays with its owner. If it is
  // still on a face, edge or vertex, describe will refuse that tree, as the kind no longer
  // matches.
  if (!geometry) return UF_ERR_NULL_ARGUMENT;
  *geometry = {UF_BREP_NO_GEOMETRY, 0, 0};
  return 0;
}

int UF_BREP_make_body(const UF_BREP_topology_t* topology, tag_t* body) {
  if (int s = nx_enter("UF_BREP_make_body")) return s;
  if (!topology || !body) return UF_ERR_NULL_ARGUMENT;
  *body = NULL_TAG;
  Nx_part* part = nx_work();
  // The new body goes into the work part, so there must be one, even though the tree may come from
  // a body in another part.
  if (!part) return UF_ERR_NO_PART;
  Description d;
  if (int s = describe(topology, d)) return s;
  int kernel = 0;
  if (int s = make_kernel_body(d, kernel)) return s;
  // Until the wrap succeeds the kernel body has no NX owner, so it is deleted here on failure.
  if (int s = nx_wrap_kernel_body(*part, kernel, body)) {
    nx_kernel_delete(kernel);
    *body = NULL_TAG;
    return s;
  }
  return 0;
}

int UF_MODL_extract_face(tag_t face, int mode, tag_t* sheet_body) {
  if (int s = nx_enter("UF_MODL_extract_face")) return s;
  if (!sheet_body) return UF_ERR_NULL_ARGUMENT;
  *sheet_body = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(face, nx_face, part, local)) return s;
  if (mode != 0) return UF_ERR_BAD_VALUE;
  // The face must have a kernel entity behind it, as the tree is built from the kernel and not
  // from NX data.
  const auto kernel_face = part->kernel_of.find(local);
  if (kernel_face == part->kernel_of.end()) return UF_ERR_WRONG_CLASS;
  Tree_builder builder{*part, {}};
  UF_BREP_topology_t* tree = builder.face(kernel_face->second);
  Description d;
  int status = describe(tree, d);
  int kernel = 0;
  if (status == 0) status = make_kernel_body(d, kernel);
  // The tree is freed only after make_kernel_body, since the description points to its nodes, and
  // whether or not that succeeded. All nodes came from the builder, so each can be deleted without
  // asking who made it.
  for (UF_BREP_topology_t* node : reached(tree)) {
    if (layer_geometry().erase(node->geometry)) delete node->geometry;
    layer_nodes().erase(node);
    delete[] node->children;
    delete node;
  }
  if (status != 0) return status;
  if (int s = nx_wrap_kernel_body(*part, kernel, sheet_body)) {
    nx_kernel_delete(kernel);
    *sheet_body = NULL_TAG;
    return s;
  }
  UF_OBJ_disp_props_t shown;
  // Colour is a finishing touch: if the face's properties can't be read the sheet keeps the colour
  // it has, and the call still succeeds.
  if (UF_OBJ_ask_display_properties(face, &shown) == 0) UF_OBJ_set_color(*sheet_body, shown.color);
  return 0;
}

int UF_TAG_ask_handle_of_tag(tag_t tag, char** handle) {
  if (int s = nx_enter("UF_TAG_ask_handle_of_tag")) return s;
  if (!handle) return UF_ERR_NULL_ARGUMENT;
  *handle = nullptr;
  // A tag that nx_part_of_tag resolves keeps local at 0, giving text such as "a.prt:0". Otherwise
  // nx_find supplies both part and number, as in "a.prt:42".
  Nx_part* part = nx_part_of_tag(tag);
  int local = 0;
  if (!part)
    if (int s = nx_find(tag, part, local)) return s;
  *handle = nx_hand_out_text(part->file_name + ":" + std::to_string(local));
  return *handle ? 0 : UF_ERR_BAD_VALUE;
}
