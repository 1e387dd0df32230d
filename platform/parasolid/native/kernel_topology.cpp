// Bodies: the topology from its description (CRTOBY), attached geometry,
// piercing, negation, bodies of one surface, assemblies and tolerances.
// The records are described in kernel_records.cpp.
#include "platform/parasolid/api/kernel_topology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/store/store_checks.h"

namespace {

// The property and record builders of the kernel records, by a short name.
constexpr auto& ints = kernel_ints;
constexpr auto& links = kernel_links;
constexpr auto& reals = kernel_reals;
constexpr auto& record = kernel_record;

Store& store() { return kernel_session().store; }

// ---- CRTOBY -------------------------------------------------------------

struct Described {
  int entity_class = 0;
  // Ids are 1 or more. They are the caller's numbers, not store tags: other entities name this one
  // by its id, and build later pairs each id with a tag.
  int id = 0;
  // Ids of the entities one level down. In a loop made of edges the sign gives the direction of
  // use: 5 runs edge 5 from its start to its end, -5 runs it backwards.
  std::vector<int> children;
};

// Result of one check. The state is a KERNEL_STATE code and failing is the description id at
// fault, or 0 where no single entity can be named, as when there is no body at all.
struct Outcome {
  int state = KERNEL_STATE_OK;
  int failing = 0;
};

Outcome fault(int state, int failing) { return Outcome{state, failing}; }

// Class that the children must have. Loops and vertices give 0: a loop may hold either a vertex or
// edges and is handled apart, and a vertex may have no children.
int child_class(int entity_class) {
  switch (entity_class) {
    case KERNEL_CLASS_BODY: return KERNEL_CLASS_SHELL;
    case KERNEL_CLASS_SHELL: return KERNEL_CLASS_FACE;
    case KERNEL_CLASS_FACE: return KERNEL_CLASS_LOOP;
    case KERNEL_CLASS_EDGE: return KERNEL_CLASS_VERTEX;
    default: return 0;
  }
}

// The description's topology, checked.
struct Topology {
  // Positions in this vector are the common currency of the later checks: ends, the manifold
  // groups and the tags made by build all use them, so the order must not change once index is
  // filled.
  std::vector<Described> entities;  // in id order
  std::map<int, int> index;         // id -> position
  // Per edge position: its start and end vertex positions (-1: none).
  std::vector<std::array<int, 2>> ends;

  const Described& of(int id) const { return entities[index.at(id)]; }

  // The start and end vertex position of a use of an edge (signed id).
  std::array<int, 2> fin_ends(int use) const {
    // Valid only after check_loops has filled ends. For an edge from position 2 to position 4, use
    // +id gives {2, 4} and use -id gives {4, 2}.
    const std::array<int, 2>& e = ends[index.at(std::abs(use))];
    // A closed edge is held as {v, -1} and yields {v, v}. A ring edge is held as {-1, -1} and
    // yields {-1, -1}, so callers test the first value for "no vertex".
    if (e[1] < 0) return {e[0], e[0]};
    return use > 0 ? e : std::array<int, 2>{e[1], e[0]};
  }
};

// Runs first, because it fills index, through which the other checks look up ids. Ids below 1 are
// refused as 0 names nothing and the minus sign is taken by the direction of use. A repeated id is
// caught at its second occurrence.
Outcome check_entities(Topology& t) {
  for (std::size_t i = 0; i < t.entities.size(); ++i) {
    const Described& d = t.entities[i];
    if (d.entity_class < KERNEL_CLASS_VERTEX || d.entity_class > KERNEL_CLASS_BODY || d.id < 1 ||
        t.index.count(d.id))
      return fault(KERNEL_STATE_BAD_ENTITY, d.id);
    t.index[d.id] = static_cast<int>(i);
  }
  return {};
}

// Checks that children exist, have the right class and come in allowed numbers. After it has
// passed, later checks may look up a child with at() and read children[0] of a loop without
// testing again.
Outcome check_children(const Topology& t) {
  std::map<int, int> owners;  // shells, faces and loops: how many own each
  for (const Described& d : t.entities) {
    const int wanted = child_class(d.entity_class);
    if (d.entity_class == KERNEL_CLASS_VERTEX && !d.children.empty()) return fault(KERNEL_STATE_BAD_CHILD, d.id);
    // A face is left out on purpose: without loops it stands for a whole closed surface, such as a
    // sphere.
    if ((d.entity_class == KERNEL_CLASS_BODY || d.entity_class == KERNEL_CLASS_SHELL) && d.children.empty())
      return fault(KERNEL_STATE_BAD_CHILD, d.id);
    // No vertices makes a ring edge and one a closed edge. create_body has already cut two equal
    // vertices down to one.
    if (d.entity_class == KERNEL_CLASS_EDGE && d.children.size() > 2) return fault(KERNEL_STATE_BAD_CHILD, d.id);
    if (d.entity_class == KERNEL_CLASS_LOOP) {
      if (d.children.empty()) return fault(KERNEL_STATE_BAD_CHILD, d.id);
      // A loop may be a single vertex, given by its plain positive id. A negative vertex id, or a
      // vertex mixed with edges, drops through to the edge test below and is refused.
      const bool vertex_loop = d.children.size() == 1 && d.children[0] > 0 && t.index.count(d.children[0]) &&
                               t.of(d.children[0]).entity_class == KERNEL_CLASS_VERTEX;
      if (vertex_loop) continue;
      for (int use : d.children)
        if (use == 0 || !t.index.count(std::abs(use)) || t.of(std::abs(use)).entity_class != KERNEL_CLASS_EDGE)
          return fault(KERNEL_STATE_BAD_CHILD, d.id);
      continue;
    }
    for (int child : d.children) {
      if (child <= 0 || !t.index.count(child) || t.of(child).entity_class != wanted)
        return fault(KERNEL_STATE_BAD_CHILD, d.id);
      // Vertices are not counted, as several edges may share one. A shell, face or loop may have a
      // single owner, and listing it twice under the same parent fails as well; the fault names
      // the child, not the parent.
      if (d.entity_class != KERNEL_CLASS_EDGE && ++owners[child] > 1) return fault(KERNEL_STATE_BAD_CHILD, child);
    }
  }
  return {};
}

// One body, and every entity reached from it.
Outcome check_reached(const Topology& t, int* body_id) {
  int body = 0;
  for (const Described& d : t.entities)
    if (d.entity_class == KERNEL_CLASS_BODY) {
      if (body != 0) return fault(KERNEL_STATE_UNREACHED, d.id);
      body = d.id;
    }
  if (body == 0) return fault(KERNEL_STATE_UNREACHED, 0);
  std::set<int> reached;
  std::vector<int> stack = {body};
  while (!stack.empty()) {
    const int id = stack.back();
    stack.pop_back();
    // An edge is normally met through two uses, so an id already seen is dropped here and its
    // children are not walked again.
    if (!reached.insert(id).second) continue;
    // The sign in a loop only tells direction, so it is removed before the lookup. This walk needs
    // check_children to have passed, since of() throws on an unknown id.
    for (int child : t.of(id).children) stack.push_back(std::abs(child));
  }
  for (const Described& d : t.entities)
    if (!reached.count(d.id)) return fault(KERNEL_STATE_UNREACHED, d.id);
  *body_id = body;
  return {};
}

// A solid's and a wire's edges are used once each way.  A sheet's may be
// used once (laminar: the sheet's boundary), but never twice the same way.
Outcome check_edge_uses(const Topology& t, int option) {
  const bool sheet = option == KERNEL_CREATE_SHEET;
  // Counts by edge id: slot 0 for forward uses, slot 1 for reversed ones. A new map entry starts
  // as {0, 0}.
  std::map<int, std::array<int, 2>> uses;
  for (const Described& d : t.entities) {
    if (d.entity_class != KERNEL_CLASS_LOOP) continue;
    // Here and in the later checks the first child is enough to tell a vertex loop, because
    // check_children lets a vertex into a loop only when it is alone.
    if (t.of(std::abs(d.children[0])).entity_class == KERNEL_CLASS_VERTEX) continue;
    for (int use : d.children) ++uses[std::abs(use)][use > 0 ? 0 : 1];
  }
  for (const Described& d : t.entities) {
    if (d.entity_class != KERNEL_CLASS_EDGE) continue;
    const std::array<int, 2>& u = uses[d.id];
    // With {forward, reversed} counts, {1, 1} passes for every option, {1, 0} and {0, 1} pass only
    // for a sheet, and {2, 0} or {2, 1} fail for every option.
    const bool once_each_way = u[0] == 1 && u[1] == 1;
    const bool laminar = sheet && u[0] + u[1] == 1;
    if (!once_each_way && !laminar) return fault(KERNEL_STATE_EDGE_USE, d.id);
  }
  return {};
}

// Fills ends, on which fin_ends and so check_manifold depend, then checks that each use in a loop
// ends where the next one starts, with the last followed by the first.
Outcome check_loops(Topology& t) {
  t.ends.assign(t.entities.size(), {-1, -1});
  for (std::size_t i = 0; i < t.entities.size(); ++i) {
    const Described& d = t.entities[i];
    if (d.entity_class != KERNEL_CLASS_EDGE) continue;
    // The defaults of -1 stay where vertices are absent, so no children leave {-1, -1} and one
    // child leaves {v, -1}.
    if (!d.children.empty()) t.ends[i][0] = t.index.at(d.children[0]);
    if (d.children.size() == 2) t.ends[i][1] = t.index.at(d.children[1]);
  }
  for (const Described& d : t.entities) {
    if (d.entity_class != KERNEL_CLASS_LOOP) continue;
    if (t.of(std::abs(d.children[0])).entity_class == KERNEL_CLASS_VERTEX) continue;
    const std::size_t n = d.children.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::array<int, 2> here = t.fin_ends(d.children[k]);
      // With edges 5 from A to B, 6 from B to C and 7 from A to C, the loop 5, 6, -7 runs A-B,
      // B-C, C-A and closes. A loop of one use is compared with itself, so it needs a closed or a
      // ring edge.
      const std::array<int, 2> next = t.fin_ends(d.children[(k + 1) % n]);
      // A ring edge (no vertex) makes a loop of its own.
      if (here[0] < 0 && n != 1) return fault(KERNEL_STATE_OPEN_LOOP, d.id);
      // Without the ring test before it, two ring edges in one loop would pass here, as both ends
      // are -1 and compare equal.
      if (here[1] != next[0]) return fault(KERNEL_STATE_OPEN_LOOP, d.id);
    }
  }
  return {};
}

// Around every vertex the faces meet in one fan: the corners of the loops
// at the vertex join all its edges into one group.
Outcome check_manifold(const Topology& t) {
  const std::size_t n = t.entities.size();
  // Groups of (vertex, edge) pairs: key vertex * n + edge.
  std::map<long long, int> group_of;
  // Parents of a union-find forest: an entry that holds its own index is the root of its group.
  std::vector<int> groups;
  auto node = [&](int vertex, int edge) {
    // The product is taken in 64 bits, because with 50000 entities a key can reach about 2.5
    // thousand million, beyond a 32-bit int. With n = 10, vertex 3 and edge 7 give 37, and 37 / 10
    // gives the vertex back.
    const long long key = static_cast<long long>(vertex) * static_cast<long long>(n) + edge;
    auto it = group_of.find(key);
    if (it != group_of.end()) return it->second;
    const int made = static_cast<int>(groups.size());
    groups.push_back(made);
    group_of.emplace(key, made);
    return made;
  };
  // Finds the root and shortens the path on the way, by pointing each visited entry at its
  // grandparent.
  auto root = [&](int x) {
    while (groups[x] != x) x = groups[x] = groups[groups[x]];
    return x;
  };
  for (const Described& d : t.entities) {
    if (d.entity_class != KERNEL_CLASS_LOOP) continue;
    if (t.of(std::abs(d.children[0])).entity_class == KERNEL_CLASS_VERTEX) continue;
    const std::size_t count = d.children.size();
    for (std::size_t k = 0; k < count; ++k) {
      const int here = d.children[k], next = d.children[(k + 1) % count];
      // The corner between two uses lies at the end of the first, which is the start of the second
      // since check_loops has passed. Joining both edges at that vertex records that one face
      // spans them.
      const int vertex = t.fin_ends(here)[1];
      // A ring edge has no vertex and so no corner to join.
      if (vertex < 0) continue;
      const int a = root(node(vertex, t.index.at(std::abs(here))));
      const int b = root(node(vertex, t.index.at(std::abs(next))));
      if (a != b) groups[a] = b;
    }
  }
  // At a cube's corner three faces join edges a-b, b-c and c-a, which leaves one group. Two cones
  // that share only their tip leave two groups at that vertex, and the second one found is the
  // fault.
  std::map<int, int> first_group;
  for (const auto& [key, group] : group_of) {
    const int vertex = static_cast<int>(key / static_cast<long long>(n));
    const int r = root(group);
    auto it = first_group.find(vertex);
    if (it == first_group.end()) first_group.emplace(vertex, r);
    else if (it->second != r) return fault(KERNEL_STATE_NON_MANIFOLD, t.entities[vertex].id);
  }
  return {};
}

// The integer items of a list of the kernel: 0, or a failure code.
int read_ints(const int* list, std::vector<int>* items) {
  const Store_object* o = nullptr;
  const int code = kernel_lookup_class(list, KERNEL_CLASS_LIST, &o);
  if (code != 0) return code;
  // Integer and tag lists both pass, since both keep their items as ints; a list of reals is
  // refused.
  if (o->type == KT_REAL_LIST) return KERNEL_LIST_TYPE;
  *items = o->properties[0].ints;
  return 0;
}

// Anything but solid or sheet becomes a wire, so the option must have been checked beforehand, as
// create_body does.
int body_type_of(int option) {
  if (option == KERNEL_CREATE_SOLID) return KERNEL_BODY_SOLID;
  if (option == KERNEL_CREATE_SHEET) return KERNEL_BODY_SHEET;
  return KERNEL_BODY_WIRE;
}

// A record of the class with no links yet.
Store_object empty_record(int entity_class, int option) {
  // The property order here must match the KF_, KE_, KL_ and KB_ indices used to fill the record.
  // links({0}) is a single slot, still unset, for geometry or a loop's vertex; links({}) is a list
  // that grows. Senses start at 1 and tolerances at 0.
  switch (entity_class) {
    case KERNEL_CLASS_BODY: return record(KT_BODY, {ints({body_type_of(option)}), links({})});
    case KERNEL_CLASS_SHELL: return record(KT_SHELL, {links({})});
    case KERNEL_CLASS_FACE: return record(KT_FACE, {ints({1}), links({0}), links({})});
    case KERNEL_CLASS_LOOP: return record(KT_LOOP, {links({}), links({0})});
    case KERNEL_CLASS_EDGE: return record(KT_EDGE, {ints({1}), links({0}), links({}), reals({0})});
    default: return record(KT_VERTEX, {links({0}), reals({0})});
  }
}

// Makes the records of a checked description: 0 with the tags in id
// order, or KERNEL_NO_TAGS_LEFT (nothing made).
int build(const Topology& t, int option, std::vector<int>* tags) {
  Kernel_change change;
  if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  // The entities' tags first, in id order, then each record made whole and
  // put under its tag in that order (a loop's fins, with the tags that
  // follow, before it), as making them empty and filling them in would
  // leave the store and its users; a record may name one of a later id,
  // put under its tag in this same change.
  std::vector<int> made(t.entities.size(), 0);
  for (std::size_t i = 0; i < t.entities.size(); ++i) {
    // The tag is only reserved here; its record follows through store_insert_at. A body with id 1
    // can thus name its shell with id 2 before that shell has been stored.
    made[i] = store_new_tag(store());
    if (made[i] == 0) {
      change.roll_back();
      return KERNEL_NO_TAGS_LEFT;
    }
  }
  auto tag_of = [&](int id) { return made[t.index.at(id)]; };
  for (std::size_t i = 0; i < t.entities.size(); ++i) {
    const Described& d = t.entities[i];
    Store_object o = empty_record(d.entity_class, option);
    switch (d.entity_class) {
      case KERNEL_CLASS_BODY:
      case KERNEL_CLASS_SHELL:
      case KERNEL_CLASS_FACE: {
        std::vector<int> children;
        for (int child : d.children) children.push_back(tag_of(child));
        // Picks the link list that holds the children: loops for a face, shells for a body, and
        // property 0 for a shell, whose only property is its faces.
        o.properties[d.entity_class == KERNEL_CLASS_FACE ? KF_LOOPS : d.entity_class == KERNEL_CLASS_BODY ? KB_SHELLS : 0]
            .ints = std::move(children);
        break;
      }
      case KERNEL_CLASS_EDGE:
        for (int child : d.children) o.properties[KE_VERTICES].ints.push_back(tag_of(child));
        break;
      case KERNEL_CLASS_LOOP:
        if (t.of(std::abs(d.children[0])).entity_class == KERNEL_CLASS_VERTEX) {
          o.properties[KL_VERTEX].ints[0] = tag_of(d.children[0]);
          break;
        }
        for (int use : d.children) {
          // Each use in a loop gets a fin record of its own, holding direction and edge. Fins are
          // not in the description, so their tags are not among those returned to the caller.
          const int fin = store_insert(store(), kernel_fin(use > 0 ? 1 : -1, tag_of(std::abs(use))));
          if (fin == 0) {
            change.roll_back();
            return KERNEL_NO_TAGS_LEFT;
          }
          o.properties[KL_FINS].ints.push_back(fin);
        }
        break;
      default: break;
    }
    if (store_insert_at(store(), made[i], std::move(o)) == 0) {
      change.roll_back();
      return KERNEL_NO_TAGS_LEFT;
    }
  }
  change.finish();
  *tags = std::move(made);
  return 0;
}

// ---- attached geometry --------------------------------------------------

int geometry_property(int type) {
  if (type == KT_FACE) return KF_SURFACE;
  if (type == KT_EDGE) return KE_CURVE;
  return KV_POINT;
}

int geometry_class(int type) {
  if (type == KT_FACE) return KERNEL_CLASS_SURFACE;
  if (type == KT_EDGE) return KERNEL_CLASS_CURVE;
  return KERNEL_CLASS_POINT;
}

// False also when no body is found for the tag, so a part outside any body is not taken for a
// wire's.
bool is_wire_part(int tag) {
  const Store_object* body = store_find(store(), kernel_body_of(store(), tag));
  return body && body->properties[KB_KIND].ints[0] == KERNEL_BODY_WIRE;
}

int interface_parameter(int index) { return store().settings[KERNEL_SETTING_PARAMETERS].ints[index]; }

// Erases a record with the attributes it owns.
void erase_with_attributes(int tag) {
  // The attributes are gathered before the first is erased, so that the store does not change
  // while its users are being walked. Users of other types are left alone.
  std::vector<int> owned;
  for (int user : store_users(store(), tag)) {
    const Store_object* u = store_find(store(), user);
    if (u && u->type == KT_ATTRIBUTE) owned.push_back(user);
  }
  for (int attribute : owned) store_erase(store(), attribute);
  store_erase(store(), tag);
}

// Tells whether the assembly is the part itself or is instanced anywhere below it. The recursion
// ends because CREINS refuses an instance that would close a cycle. Link 1 of an instance is its
// part, between the owning assembly and the transform.
bool contains_assembly(int part, int assembly) {
  if (part == assembly) return true;
  const Store_object* p = store_find(store(), part);
  if (!p || p->type != KT_ASSEMBLY) return false;
  for (int instance : p->properties[1].ints)
    if (contains_assembly(store_find(store(), instance)->properties[KI_LINKS].ints[1], assembly)) return true;
  return false;
}

double distance3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return store_length3(d);
}

}  // namespace

namespace {

// kernel_create_body's work, told which routine is entered.
int create_body(const char* routine, int option, const std::vector<int>& classes, const std::vector<int>& ids,
                const std::vector<std::vector<int>>& children, std::vector<int>* made, int* state, int* failing) {
  if (option != KERNEL_CREATE_SOLID && option != KERNEL_CREATE_SHEET && option != KERNEL_CREATE_WIRE)
    return kernel_result(routine, KERNEL_NOT_OFFERED);
  if (classes.empty() || classes.size() != ids.size() || children.size() != classes.size())
    return kernel_result(routine, KERNEL_BAD_VALUE);
  Topology t;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    Described d;
    d.entity_class = classes[i];
    d.id = ids[i];
    d.children = children[i];
    // An edge that starts and ends at one vertex is a closed edge of it.
    if (d.entity_class == KERNEL_CLASS_EDGE && d.children.size() == 2 && d.children[0] == d.children[1])
      d.children.pop_back();
    t.entities.push_back(std::move(d));
  }
  // Sorting makes the result independent of the input order and fixes the order of the tags: ids
  // 30, 10, 20 give tags for 10, 20, 30. A caller must not pair the tags with its own input order.
  std::stable_sort(t.entities.begin(), t.entities.end(),
                   [](const Described& a, const Described& b) { return a.id < b.id; });
  int body = 0;
  // The order of the checks matters, as each relies on what the earlier ones have proved. The
  // first fault ends the chain, so only one is reported.
  Outcome outcome = check_entities(t);
  if (outcome.state == KERNEL_STATE_OK) outcome = check_children(t);
  if (outcome.state == KERNEL_STATE_OK) outcome = check_reached(t, &body);
  if (outcome.state == KERNEL_STATE_OK) outcome = check_edge_uses(t, option);
  if (outcome.state == KERNEL_STATE_OK) outcome = check_loops(t);
  if (outcome.state == KERNEL_STATE_OK) outcome = check_manifold(t);
  if (outcome.state != KERNEL_STATE_OK) {
    *state = outcome.state;
    *failing = outcome.failing;
    return 0;
  }
  // Nothing has touched the store before this point, so a refused description leaves it as it was.
  if (const int code = build(t, option, made); code != 0) return kernel_result(routine, code);
  *state = KERNEL_STATE_OK;
  *failing = 0;
  return 0;
}

}  // namespace

void CRTOBY(const int* option, const int* classes, const int* ids, const int* children, int* tags, int* state,
            int* failing, int* ifail) {
  if (kernel_enter("CRTOBY", ifail)) return;
  if (!option || !classes || !ids || !children || !tags || !state || !failing)
    return kernel_report("CRTOBY", ifail, KERNEL_NULL_ARGUMENT);
  if (*option != KERNEL_CREATE_SOLID && *option != KERNEL_CREATE_SHEET && *option != KERNEL_CREATE_WIRE)
    return kernel_report("CRTOBY", ifail, KERNEL_NOT_OFFERED);
  std::vector<int> class_values, id_values;
  int code = read_ints(classes, &class_values);
  if (code == 0) code = read_ints(ids, &id_values);
  const Store_object* child_lists = nullptr;
  if (code == 0) code = kernel_lookup_class(children, KERNEL_CLASS_LIST, &child_lists);
  if (code == 0 && child_lists->type != KT_TAG_LIST) code = KERNEL_LIST_TYPE;
  if (code == 0 && (class_values.empty() || class_values.size() != id_values.size() ||
                    child_lists->properties[0].ints.size() != class_values.size()))
    code = KERNEL_BAD_VALUE;
  // Stays empty after an earlier failure, so the loop below does nothing and child_lists, which
  // may be null then, is not read. A 0 in place of a list tag means no children, as for a vertex
  // or a ring edge.
  std::vector<std::vector<int>> child_values(code == 0 ? class_values.size() : 0);
  for (std::size_t i = 0; i < child_values.size() && code == 0; ++i)
    if (const int list = child_lists->properties[0].ints[i]; list != 0) code = read_ints(&list, &child_values[i]);
  if (code != 0) return kernel_report("CRTOBY", ifail, code);
  std::vector<int> made;
  code = create_body("CRTOBY", *option, class_values, id_values, child_values, &made, state, failing);
  // The code is tested first, because state is not written on the paths that return a non-zero
  // code. The code goes straight into ifail, since create_body has already handed it to
  // kernel_result under this routine's name.
  if (code != 0 || *state != KERNEL_STATE_OK) {
    *ifail = code;
    return;
  }
  int list = 0;
  code = kernel_new_tag_list(made, &list);
  if (code != 0) {
    // The body goes again: nothing is left of a failed call.
    Kernel_change change;
    if (change.start()) {
      // The made tags cover the described entities but not the fins, which are known only through
      // their loops. They are therefore erased first, while the loop records can still be read.
      for (auto it = made.rbegin(); it != made.rend(); ++it) {
        const Store_object* o = store_find(store(), *it);
        if (o && o->type == KT_LOOP)
          for (int fin : o->properties[KL_FINS].ints) store_erase(store(), fin);
      }
      for (int tag : made) store_erase(store(), tag);
      change.finish();
    }
    return kernel_report("CRTOBY", ifail, code);
  }
  *tags = list;
  kernel_report("CRTOBY", ifail, 0);
}

int kernel_create_body(int option, const std::vector<int>& classes, const std::vector<int>& ids,
                       const std::vector<std::vector<int>>& children, std::vector<int>* made, int* state, int* failing) {
  const char* routine = "CRTOBY";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!made || !state || !failing) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  // Cleared before the work starts, so a failed call does not leave tags from an earlier one. On
  // success it holds tags in rising id order, without those of the fins.
  made->clear();
  *state = 0;
  return create_body(routine, option, classes, ids, children, made, state, failing);
}

// Every test runs before the single store_replace at the end, so a refused call leaves the entity
// unchanged. Each test is guarded by code == 0, which also keeps e and g from being read before
// their lookups have succeeded.
void ATTGEO(const int* entity, const int* geometry, const int* sense, int* ifail) {
  if (kernel_enter("ATTGEO", ifail)) return;
  if (!sense) return kernel_report("ATTGEO", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* e = nullptr;
  const Store_object* g = nullptr;
  int code = kernel_lookup(entity, &e);
  if (code == 0 && e->type != KT_FACE && e->type != KT_EDGE && e->type != KT_VERTEX) code = KERNEL_WRONG_CLASS;
  if (code == 0) code = kernel_lookup_class(geometry, geometry_class(e->type), &g);
  if (code == 0 && *sense != 0 && *sense != 1) code = KERNEL_BAD_VALUE;
  if (code == 0 && e->type == KT_FACE && is_wire_part(*entity)) code = KERNEL_WRONG_CLASS;
  // Geometry is not overwritten: an entity that has some must go through DETGEO first. A link of 0
  // means none.
  if (code == 0 && e->properties[geometry_property(e->type)].ints[0] != 0) code = KERNEL_HAS_GEOMETRY;
  if (code == 0 && e->type == KT_EDGE && kernel_curve_on_surface(store(), *geometry)) code = KERNEL_NOT_OFFERED;
  // A face without loops is its whole surface: only a sphere or a torus.
  if (code == 0 && e->type == KT_FACE && e->properties[KF_LOOPS].ints.empty()) {
    if (g->type == KT_PLANE || g->type == KT_CYLINDER || g->type == KT_CONE) code = KERNEL_UNBOUNDED;
    else if (g->type != KT_SPHERE && g->type != KT_TORUS) code = KERNEL_NOT_OFFERED;
  }
  // Points are not passed to the geometry check. The finding is not handed on to the caller; only
  // the code counts.
  if (code == 0 && e->type != KT_VERTEX) {
    int finding = 0;
    code = occt_geometry_check(store(), *geometry, interface_parameter(1) == 0, interface_parameter(0) != 0, &finding);
  }
  if (code != 0) return kernel_report("ATTGEO", ifail, code);
  // The record is changed in a copy and put back under the same tag, so links to the entity stay
  // valid. A vertex has no sense, and the sense given for it is checked but not stored.
  Store_object changed = *e;
  changed.properties[geometry_property(e->type)].ints[0] = *geometry;
  if (e->type != KT_VERTEX) changed.properties[e->type == KT_FACE ? static_cast<int>(KF_SENSE) : static_cast<int>(KE_SENSE)].ints[0] = *sense;
  store_replace(store(), *entity, std::move(changed));
  kernel_report("ATTGEO", ifail, 0);
}

void DETGEO(const int* entity, int* ifail) {
  if (kernel_enter("DETGEO", ifail)) return;
  const Store_object* e = nullptr;
  int code = kernel_lookup(entity, &e);
  if (code == 0 && e->type != KT_FACE && e->type != KT_EDGE && e->type != KT_VERTEX) code = KERNEL_WRONG_CLASS;
  if (code == 0 && e->properties[geometry_property(e->type)].ints[0] == 0) code = KERNEL_NO_GEOMETRY;
  if (code != 0) return kernel_report("DETGEO", ifail, code);
  Store_object changed = *e;
  // Only the link is cut. The sense of a face or an edge keeps its last value until ATTGEO sets it
  // again, and the geometry's own record is not erased here.
  changed.properties[geometry_property(e->type)].ints[0] = 0;
  store_replace(store(), *entity, std::move(changed));
  kernel_report("DETGEO", ifail, 0);
}

void PIERCE(const int* face, int* ifail) {
  if (kernel_enter("PIERCE", ifail)) return;
  const Store_object* f = nullptr;
  int code = kernel_lookup_class(face, KERNEL_CLASS_FACE, &f);
  if (code == 0 && is_wire_part(*face)) code = KERNEL_WRONG_CLASS;
  const int shell = code == 0 ? kernel_owner(store(), *face, KT_SHELL) : 0;
  // A shell must keep at least one face, the same rule check_children applies to a new body, so
  // the last one cannot be removed.
  if (code == 0 && store_find(store(), shell)->properties[0].ints.size() < 2) code = KERNEL_LAST_FACE;
  if (code != 0) return kernel_report("PIERCE", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("PIERCE", ifail, KERNEL_NO_TAGS_LEFT);
  // The shell gives up the face before the face is erased, so it does not name a missing record.
  Store_object s = *store_find(store(), shell);
  std::vector<int>& faces = s.properties[0].ints;
  faces.erase(std::find(faces.begin(), faces.end(), *face));
  store_replace(store(), shell, std::move(s));
  const std::vector<int> loops = f->properties[KF_LOOPS].ints;
  erase_with_attributes(*face);
  for (int loop : loops) {
    // Copied before the loop is erased, as the list goes with the loop's record. Edges and
    // vertices are not erased, because neighbouring faces may still use them.
    const std::vector<int> fins = store_find(store(), loop)->properties[KL_FINS].ints;
    erase_with_attributes(loop);
    for (int fin : fins) erase_with_attributes(fin);
  }
  const int body = kernel_owner(store(), shell, KT_BODY);
  Store_object b = *store_find(store(), body);
  // With a face gone the solid is no longer closed, so its kind becomes sheet. A body that is
  // already a sheet needs no change.
  if (b.properties[KB_KIND].ints[0] == KERNEL_BODY_SOLID) {
    b.properties[KB_KIND].ints[0] = KERNEL_BODY_SHEET;
    store_replace(store(), body, std::move(b));
  }
  change.finish();
  kernel_report("PIERCE", ifail, 0);
}

void CRBYGE(const int* surface, const int* n_options, const int* options, int* state, int* body, int* ifail) {
  if (kernel_enter("CRBYGE", ifail)) return;
  if (!n_options || !state || !body) return kernel_report("CRBYGE", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* s = nullptr;
  // The argument may be a curve as well: that case is tried first and handed over whole to
  // kernel_wire_from_curve, options included. The surface path below accepts no options.
  if (kernel_lookup_class(surface, KERNEL_CLASS_CURVE, &s) == 0) {
    const int code = kernel_wire_from_curve(*surface, *n_options, options, body);
    if (code == 0) *state = KERNEL_STATE_OK;
    return kernel_report("CRBYGE", ifail, code);
  }
  int code = kernel_lookup_class(surface, KERNEL_CLASS_SURFACE, &s);
  if (code == 0 && *n_options != 0) code = KERNEL_NOT_OFFERED;
  if (code == 0 && (s->type == KT_PLANE || s->type == KT_CYLINDER || s->type == KT_CONE)) code = KERNEL_UNBOUNDED;
  if (code == 0 && s->type != KT_SPHERE && s->type != KT_TORUS && s->type != KT_BSURFACE) code = KERNEL_NOT_OFFERED;
  Store_object curves[4];
  double corners[4][3];
  // The four boundary curves and corners are worked out before the change starts, so a surface
  // that fails here leaves nothing to roll back.
  if (code == 0 && s->type == KT_BSURFACE) code = occt_bsurface_boundary(store(), *surface, curves, corners);
  int finding = 0;
  if (code == 0) code = occt_geometry_check(store(), *surface, interface_parameter(1) == 0, false, &finding);
  if (code != 0) return kernel_report("CRBYGE", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("CRBYGE", ifail, KERNEL_NO_TAGS_LEFT);
  std::vector<int> loops;
  // After the first failure each further call skips the store and returns 0, so the code below can
  // run straight through. The single test of code after the body is added then rolls everything
  // back.
  auto add = [&](Store_object o) {
    int tag = 0;
    if (code == 0) code = kernel_add(std::move(o), &tag);
    return tag;
  };
  if (s->type == KT_BSURFACE) {
    int vertices[4], edges[4], fins[4];
    for (int k = 0; k < 4; ++k) {
      const int point = add(record(KT_POINT, {reals({corners[k][0], corners[k][1], corners[k][2]})}));
      vertices[k] = add(record(KT_VERTEX, {links({point}), reals({0})}));
    }
    // Boundary curves run with rising parameters: v = start from corner 0
    // to 1, u = end from 1 to 2, v = end from 3 to 2, u = start from 0 to 3;
    // the loop runs 0, 1, 2, 3 (anticlockwise about du x dv).
    const int from[4] = {0, 1, 3, 0}, to[4] = {1, 2, 2, 3}, use[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; ++k) {
      const int curve = add(curves[k]);
      edges[k] = add(record(KT_EDGE, {ints({1}), links({curve}), links({vertices[from[k]], vertices[to[k]]}), reals({0})}));
      // Edges 2 and 3 run 3 to 2 and 0 to 3, so they are used backwards, as 2 to 3 and 3 to 0.
      // With edges 0 and 1 the loop closes as 0-1-2-3-0.
      fins[k] = add(kernel_fin(use[k], edges[k]));
    }
    loops.push_back(add(record(KT_LOOP, {links({fins[0], fins[1], fins[2], fins[3]}), links({0})})));
  }
  // For a sphere or a torus loops is still empty, and the face is the whole surface.
  const int face = add(record(KT_FACE, {ints({1}), links({*surface}), links(loops)}));
  const int shell = add(record(KT_SHELL, {links({face})}));
  const int made = add(record(KT_BODY, {ints({KERNEL_BODY_SHEET}), links({shell})}));
  if (code != 0) {
    change.roll_back();
    return kernel_report("CRBYGE", ifail, code);
  }
  change.finish();
  *state = KERNEL_STATE_OK;
  *body = made;
  kernel_report("CRBYGE", ifail, 0);
}

void NEGENT(const int* body, int* ifail) {
  if (kernel_enter("NEGENT", ifail)) return;
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  // Bodies of these two kinds are refused before any face is turned.
  if (code == 0 && (b->properties[KB_KIND].ints[0] == KERNEL_BODY_WIRE || b->properties[KB_KIND].ints[0] == KERNEL_BODY_MINIMUM))
    code = KERNEL_WRONG_CLASS;
  if (code != 0) return kernel_report("NEGENT", ifail, code);
  // The faces are collected before the first is turned, so the walk does not depend on records
  // that are being changed.
  const Kernel_body_parts parts = kernel_body_parts(store(), *body);
  for (int face : parts.faces) kernel_turn_face(store(), face);
  kernel_report("NEGENT", ifail, 0);
}

void CREASS(const int* assembly_class, int* assembly, int* ifail) {
  if (kernel_enter("CREASS", ifail)) return;
  if (!assembly_class || !assembly) return kernel_report("CREASS", ifail, KERNEL_NULL_ARGUMENT);
  if (*assembly_class != KERNEL_ASSEMBLY_CLASS) return kernel_report("CREASS", ifail, KERNEL_NOT_OFFERED);
  // The new assembly starts with an empty instance list, which CREINS extends. kernel_add writes
  // the tag and its code is reported directly.
  kernel_report("CREASS", ifail,
                kernel_add(record(KT_ASSEMBLY, {ints({KERNEL_ASSEMBLY_CLASS}), links({})}), assembly));
}

void CREINS(const int* assembly, const int* part, const int* transform, const int* instance_type, int* instance,
            int* ifail) {
  if (kernel_enter("CREINS", ifail)) return;
  if (!transform || !instance_type || !instance) return kernel_report("CREINS", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* a = nullptr;
  const Store_object* p = nullptr;
  const Store_object* t = nullptr;
  int code = kernel_lookup_class(assembly, KERNEL_CLASS_ASSEMBLY, &a);
  if (code == 0) code = kernel_lookup(part, &p);
  if (code == 0 && p->type != KT_BODY && p->type != KT_ASSEMBLY) code = KERNEL_WRONG_CLASS;
  // A transform of 0 is allowed and stored as it is: the instance then has no transform.
  if (code == 0 && *transform != 0) code = kernel_lookup_class(transform, KERNEL_CLASS_TRANSFORM, &t);
  if (code == 0 && *instance_type != KERNEL_INSTANCE_TYPE) code = KERNEL_NOT_OFFERED;
  // If A already holds B, putting A into B is refused, since A contains B. Putting A into itself
  // is refused too, as a part counts as containing itself.
  if (code == 0 && contains_assembly(*part, *assembly)) code = KERNEL_CYCLE;
  if (code != 0) return kernel_report("CREINS", ifail, code);
  int made = 0;
  // Read before the first change to the store, so that kernel_transmit_keep_body_texts gets the
  // stamp as it was when the call began.
  const long long before = store().stamp;
  code = kernel_add(record(KT_INSTANCE, {ints({KERNEL_INSTANCE_TYPE}), links({*assembly, *part, *transform})}), &made);
  if (code != 0) return kernel_report("CREINS", ifail, code);
  // The link is kept on both sides: the instance names its assembly and the assembly lists the
  // instance. The assembly is looked up again after the add rather than read through the earlier
  // pointer.
  Store_object changed = *store_find(store(), *assembly);
  changed.properties[1].ints.push_back(made);
  store_replace(store(), *assembly, std::move(changed));
  kernel_transmit_keep_body_texts(before);
  *instance = made;
  kernel_report("CREINS", ifail, 0);
}

void SETLEN(const int* entity, const double* tolerance, int* replacing, int* ifail) {
  if (kernel_enter("SETLEN", ifail)) return;
  if (!tolerance || !replacing) return kernel_report("SETLEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* e = nullptr;
  int code = kernel_lookup(entity, &e);
  if (code == 0 && e->type != KT_EDGE && e->type != KT_VERTEX) code = KERNEL_WRONG_CLASS;
  // Infinities and NaN fail here, before the comparison with the resolution. Zero and finite
  // negative values pass this test and are then refused as too small.
  if (code == 0 && !(std::isfinite(*tolerance) && *tolerance <= KERNEL_BOX_HALF_SIZE)) code = KERNEL_BAD_VALUE;
  if (code == 0 && *tolerance < KERNEL_RESOLUTION) code = KERNEL_TOLERANCE_TOO_SMALL;
  if (code != 0) return kernel_report("SETLEN", ifail, code);
  const Store& s = store();
  if (e->type == KT_EDGE) {
    // The edge's length along its curve, else between its vertices.
    double length = -1;
    Kernel_edge_piece piece;
    // The true length along the curve is preferred. Without a usable piece the straight distance
    // between two placed vertices serves; a closed or ring edge has no such distance, so length
    // stays -1 and the body counts as incomplete.
    if (kernel_edge_piece(s, *entity, &piece) == 0) {
      code = occt_curve_length(s, e->properties[KE_CURVE].ints[0], piece.t0, piece.t1, &length);
      if (code != 0) return kernel_report("SETLEN", ifail, code);
    } else {
      const std::vector<int>& v = e->properties[KE_VERTICES].ints;
      double a[3], b[3];
      if (v.size() == 2 && kernel_vertex_point(s, v[0], a) && kernel_vertex_point(s, v[1], b)) length = distance3(a, b);
    }
    if (length < 0) return kernel_report("SETLEN", ifail, KERNEL_BODY_INCOMPLETE);
    // The edge must be at least twice as long as its tolerance: a tolerance of 0.01 is accepted
    // for a length of 0.02 but not for 0.019.
    if (length < 2 * *tolerance) return kernel_report("SETLEN", ifail, KERNEL_TOLERANCE_TOO_LARGE);
  } else {
    double here[3];
    if (!kernel_vertex_point(s, *entity, here)) return kernel_report("SETLEN", ifail, KERNEL_BODY_INCOMPLETE);
    // Only vertices joined to this one by an edge are compared. Each must lie farther away than
    // the tolerance, so a distance equal to it is refused; a neighbour without a point is skipped.
    for (int user : store_users(s, *entity)) {
      const Store_object* edge = store_find(s, user);
      if (!edge || edge->type != KT_EDGE) continue;
      for (int other : edge->properties[KE_VERTICES].ints) {
        double there[3];
        if (other != *entity && kernel_vertex_point(s, other, there) && distance3(here, there) <= *tolerance)
          return kernel_report("SETLEN", ifail, KERNEL_TOLERANCE_TOO_LARGE);
      }
    }
  }
  int list = 0;
  // The list is made before the tolerance is stored, so a failure here leaves the entity
  // untouched. It holds the entity's own tag, as the record is replaced under the same one.
  code = kernel_new_tag_list({*entity}, &list);
  if (code != 0) return kernel_report("SETLEN", ifail, code);
  Store_object changed = *store_find(store(), *entity);
  changed.properties[changed.type == KT_EDGE ? static_cast<int>(KE_TOLERANCE) : static_cast<int>(KV_TOLERANCE)].reals[0] = *tolerance;
  store_replace(store(), *entity, std::move(changed));
  *replacing = list;
  kernel_report("SETLEN", ifail, 0);
}

void OUTLEN(const int* entity, double* tolerance, int* ifail) {
  if (kernel_enter("OUTLEN", ifail)) return;
  if (!tolerance) return kernel_report("OUTLEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* e = nullptr;
  // The type is settled before kernel_tolerance_of is asked, since only edges and vertices carry a
  // tolerance.
  int code = kernel_lookup(entity, &e);
  if (code == 0 && e->type != KT_EDGE && e->type != KT_VERTEX) code = KERNEL_WRONG_CLASS;
  if (code != 0) return kernel_report("OUTLEN", ifail, code);
  *tolerance = kernel_tolerance_of(*e);
  kernel_report("OUTLEN", ifail, 0);
}
