// Enquiries of topology: types, constituents, attached geometry and the
// pieces of curve of edges and fins.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/core/kernel_tag_set.h"

namespace {

// Answers questions about the entities of the session's store: what an entity is, what it is made
// of or belongs to, which geometry it carries, and which piece of curve an edge or fin covers.
// Each public routine enters under its name, checks pointers, looks the entity up, and reports a
// code on the way out. Constituent enquiries go through `constituents`, which picks a walk down
// the links with `below` or up the users with `above`, gathering tags in a Collector. Counting has
// a walk of its own, and `geometry_of` serves all the geometry enquiries. The walks read the
// store; what the routines add to it is the tag list of IDCOEN, or the tag drawn in its place.
Store& store() { return kernel_session().store; }

// The topology level of a type: body 6 down to vertex 1 (fins between
// loops and edges as 2.5); 0 for others.
double level_of(int type) {
  switch (type) {
    case KT_BODY: return 6;
    case KT_SHELL: return 5;
    case KT_FACE: return 4;
    case KT_LOOP: return 3;
    // The value between loop and edge matters to the strict comparisons in `above` and
    // `topology_of`: a fin counts as an owner of its edge (2.5 > 2) and a loop as an owner of the
    // fin (3 > 2.5).
    case KT_FIN: return 2.5;
    case KT_EDGE: return 2;
    case KT_VERTEX: return 1;
    default: return 0;
  }
}

// The result -1 marks a class with no topology type here, instances and transforms among them.
// `constituents` turns it into KERNEL_BAD_VALUE, after it has dealt with the geometry classes and
// with instances.
int type_of_class(int entity_class) {
  switch (entity_class) {
    case KERNEL_CLASS_BODY: return KT_BODY;
    case KERNEL_CLASS_SHELL: return KT_SHELL;
    case KERNEL_CLASS_FACE: return KT_FACE;
    case KERNEL_CLASS_LOOP: return KT_LOOP;
    case KERNEL_CLASS_FIN: return KT_FIN;
    case KERNEL_CLASS_EDGE: return KT_EDGE;
    case KERNEL_CLASS_VERTEX: return KT_VERTEX;
    default: return -1;
  }
}

// The tags found, each once, appended to the caller's list (which keeps
// its room from one enquiry to the next); a few slots are taken at the
// first tag, as most enquiries find a few entities.
struct Collector {
  // The list is held by reference, so it must outlive the collector. Tags already in it are
  // unknown to `seen`, so `topology_of` and `constituents` clear the list before they build a
  // collector on it.
  explicit Collector(std::vector<int>& into) : found(into) {}
  std::vector<int>& found;
  Kernel_tag_set seen;
  void add(int tag) {
    // Tag 0 stands for an empty link and is dropped here, so callers can pass on a link or a
    // `geometry_of` result without testing it.
    if (tag == 0 || !seen.insert(tag)) return;
    if (found.capacity() == 0) found.reserve(8);
    found.push_back(tag);
  }
};

// The topology below an entity, in order, each entity once.
void below(int tag, int wanted, Collector& out, Kernel_tag_set& visited) {
  // An entity is marked before its links are followed, so one reached twice, such as an edge
  // shared by two fins, is walked once. Results therefore come in the order of first encounter.
  if (tag == 0 || !visited.insert(tag)) return;
  const Store_object* o = store_find(store(), tag);
  if (!o) return;
  // The walk stops at the wanted type, since no entity of that type lies below another. An entity
  // of another type is passed through without being recorded.
  if (o->type == wanted) {
    out.add(tag);
    return;
  }
  switch (o->type) {
    case KT_BODY:
      for (int shell : o->properties[KB_SHELLS].ints) below(shell, wanted, out, visited);
      break;
    case KT_SHELL:
      for (int face : o->properties[0].ints) below(face, wanted, out, visited);
      break;
    case KT_FACE:
      for (int loop : o->properties[KF_LOOPS].ints) below(loop, wanted, out, visited);
      break;
    case KT_LOOP:
      for (int fin : o->properties[KL_FINS].ints) below(fin, wanted, out, visited);
      // A loop can name a vertex directly as well as through its fins' edges. A 0 in this link
      // ends at the first test of the call.
      below(o->properties[KL_VERTEX].ints[0], wanted, out, visited);
      break;
    case KT_FIN: below(o->properties[KN_EDGE].ints[0], wanted, out, visited); break;
    case KT_EDGE:
      for (int vertex : o->properties[KE_VERTICES].ints) below(vertex, wanted, out, visited);
      break;
    default: break;
  }
}

// The fins among an edge's users, each once (the list keeps its room from
// one edge to the next).
int edge_fins(int edge, std::vector<int>& fins) {
  const Store& s = store();
  // The caller's list is scratch space: whatever it held is lost, and it holds this edge's fins on
  // return.
  fins.clear();
  for (int user : store_users(s, edge)) {
    const Store_object* u = store_find(s, user);
    // An edge can have users other than fins, and a user may be listed more than once. With users
    // 11, 12 and 11 again, all fins, the result is 2.
    if (u && u->type == KT_FIN && std::find(fins.begin(), fins.end(), user) == fins.end()) fins.push_back(user);
  }
  return static_cast<int>(fins.size());
}

// The faces, edges and vertices below an entity counted, each once: the
// walk of `below` for each of them at once (none of them is below another
// of its type).
struct Cell_counts {
  // `most_fins` is the largest number of fins found on one edge, and stays 0 when no edge is met.
  // `fins` is working room for `edge_fins` and no part of the result.
  int faces = 0, edges = 0, vertices = 0, most_fins = 0;
  std::vector<int> fins;
};
void count_below(int tag, Kernel_tag_set& visited, Cell_counts& c) {
  // One visited set serves all types, so it must start empty for a fresh count. Without it an edge
  // between two faces would be counted once for each fin that leads to it.
  if (tag == 0 || !visited.insert(tag)) return;
  const Store_object* o = store_find(store(), tag);
  if (!o) return;
  switch (o->type) {
    case KT_BODY:
      for (int shell : o->properties[KB_SHELLS].ints) count_below(shell, visited, c);
      break;
    case KT_SHELL:
      for (int face : o->properties[0].ints) count_below(face, visited, c);
      break;
    case KT_FACE:
      ++c.faces;
      for (int loop : o->properties[KF_LOOPS].ints) count_below(loop, visited, c);
      break;
    case KT_LOOP:
      for (int fin : o->properties[KL_FINS].ints) count_below(fin, visited, c);
      count_below(o->properties[KL_VERTEX].ints[0], visited, c);
      break;
    case KT_FIN: count_below(o->properties[KN_EDGE].ints[0], visited, c); break;
    case KT_EDGE:
      ++c.edges;
      // This goes through the edge's users in the whole store, not just the fins the walk came by.
      // Edges with 2, 3 and 1 fins leave 3 here.
      c.most_fins = std::max(c.most_fins, edge_fins(tag, c.fins));
      for (int vertex : o->properties[KE_VERTICES].ints) count_below(vertex, visited, c);
      break;
    case KT_VERTEX: ++c.vertices; break;
    default: break;
  }
}

// The topology above an entity: its owners, up to the wanted type.
void above(int tag, int wanted, Collector& out, Kernel_tag_set& visited) {
  if (tag == 0 || !visited.insert(tag)) return;
  const Store_object* o = store_find(store(), tag);
  if (!o) return;
  // The walk ends at the first entity of the wanted type on each path, and goes on past the types
  // between. From an edge to its faces it passes through fins and loops.
  if (o->type == wanted) {
    out.add(tag);
    return;
  }
  std::vector<int> owners;
  for (int user : store_users(store(), tag)) {
    const Store_object* u = store_find(store(), user);
    // Users at the same or a lower level, and those with level 0 such as attributes, are not
    // owners in the topology. The strict test keeps the walk going upwards.
    if (u && level_of(u->type) > level_of(o->type)) owners.push_back(user);
  }
  // An edge's fins: the one along it first.
  if (o->type == KT_EDGE)
    std::stable_sort(owners.begin(), owners.end(), [](int a, int b) {
      // Higher senses come first, so a fin with sense 1 precedes one with -1. The stable sort
      // keeps the store's order of users among equal senses, which makes the order of the faces or
      // loops found above an edge repeatable.
      return store_find(store(), a)->properties[KN_SENSE].ints[0] > store_find(store(), b)->properties[KN_SENSE].ints[0];
    });
  for (int owner : owners) above(owner, wanted, out, visited);
}

// The topology entities of the class an entity is made of or belongs to,
// in place of what the list held.
void topology_of(int tag, const Store_object& o, int wanted, std::vector<int>& found) {
  // The list is emptied before anything else, so a caller that needs earlier contents must pass
  // another list, as the assembly branch does with `inner_found`.
  found.clear();
  Collector out(found);
  if (o.type == KT_ASSEMBLY) {
    std::vector<int> inner_found;
    for (int instance : o.properties[1].ints) {
      // Of an instance's links, the second is the part it places, a body or a further assembly,
      // and the third is its transform.
      const int part = store_find(store(), instance)->properties[KI_LINKS].ints[1];
      const Store_object* p = store_find(store(), part);
      if (p->type == KT_ASSEMBLY) {
        // A nested assembly is resolved into a list of its own, because the call clears its
        // target. Its tags then pass through `out`, which drops those that an earlier instance
        // already gave.
        topology_of(part, *p, wanted, inner_found);
        for (int each : inner_found) out.add(each);
      } else if (wanted == KT_BODY) {
        out.add(part);
      } else {
        // Each part gets a fresh visited set, and duplicates between parts are left to `out`. Two
        // instances of one body walk it twice but give its faces once.
        Kernel_tag_set inner;
        below(part, wanted, out, inner);
      }
    }
    return;
  }
  // An entity asked for its own type answers with itself. Neither walk is needed, and equal levels
  // would otherwise fall to the upward one.
  if (wanted == o.type) {
    found.push_back(tag);
    return;
  }
  Kernel_tag_set visited;
  // Levels decide the direction: faces of a vertex are sought upwards (4 > 1), vertices of a fin
  // downwards (1 < 2.5), and fins of an edge upwards (2.5 > 2).
  if (level_of(wanted) < level_of(o.type)) below(tag, wanted, out, visited);
  else above(tag, wanted, out, visited);
}

// Gives the tag of the attached geometry, or 0 when there is none or the type carries none. A
// fin's own curve takes precedence over the curve of its edge.
int geometry_of(const Store_object& o) {
  if (o.type == KT_FACE) return o.properties[KF_SURFACE].ints[0];
  if (o.type == KT_EDGE) return o.properties[KE_CURVE].ints[0];
  if (o.type == KT_VERTEX) return o.properties[KV_POINT].ints[0];
  if (o.type == KT_FIN && o.properties[KN_CURVE].ints[0] != 0) return o.properties[KN_CURVE].ints[0];
  if (o.type == KT_FIN) return store_find(store(), o.properties[KN_EDGE].ints[0])->properties[KE_CURVE].ints[0];
  return 0;
}

// A new tag list of the tags, with its count.
int give_list(std::vector<int> tags, int* list, int* count) {
  // The count is read before the tags are moved away. The caller's two outputs are set only once
  // the list has its tag, so a failure leaves them as they were.
  const int n = static_cast<int>(tags.size());
  int tag = 0;
  const int code = kernel_new_tag_list(std::move(tags), &tag);
  if (code != 0) return code;
  *list = tag;
  *count = n;
  return 0;
}

// The instances of an assembly (class 5007); the bodies (5006) or the
// transform (2004) of an instance.
int part_entities(const Store_object& o, int wanted_class, std::vector<int>* found) {
  // The wanted class is not looked at for an assembly, because `constituents` sends one here only
  // when instances are wanted.
  if (o.type == KT_ASSEMBLY) {
    *found = o.properties[1].ints;
    return 0;
  }
  const std::vector<int>& links = o.properties[KI_LINKS].ints;
  if (wanted_class == KERNEL_CLASS_TRANSFORM) {
    // An instance without a transform gives an empty list and no failure.
    if (links[2] != 0) found->push_back(links[2]);
    return 0;
  }
  if (wanted_class != KERNEL_CLASS_BODY) return KERNEL_BAD_VALUE;
  const Store_object* part = store_find(store(), links[1]);
  // A part that is a body is the single answer. A part that is an assembly is resolved down to its
  // bodies, each once.
  if (part->type == KT_BODY) *found = {links[1]};
  else topology_of(links[1], *part, KT_BODY, *found);
  return 0;
}

}  // namespace

void ENENTY(const int* entity, const int* max_types, int* n_types, int* types, int* ifail) {
  if (kernel_enter("ENENTY", ifail)) return;
  if (!max_types || !n_types || !types) return kernel_report("ENENTY", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup(entity, &o);
  // The family is found for every known entity, so there must be room for at least one value.
  if (code == 0 && *max_types < 1) code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("ENENTY", ifail, code);
  const int entity_class = kernel_type_class(o->type);
  std::vector<int> found;
  if (entity_class >= KERNEL_CLASS_POINT && entity_class <= KERNEL_CLASS_TRANSFORM) found.push_back(KERNEL_FAMILY_GEOMETRY);
  else if (entity_class >= KERNEL_CLASS_VERTEX && entity_class <= KERNEL_CLASS_FIN) found.push_back(KERNEL_FAMILY_TOPOLOGY);
  else found.push_back(KERNEL_FAMILY_OTHER);
  found.push_back(entity_class);
  // The values run from general to particular: family, class, then kind where the type has one. A
  // kind of 0 means there is none and adds no third value.
  if (kernel_type_kind(o->type) != 0) found.push_back(kernel_type_kind(o->type));
  // The reported count is the number written, not the number known: with room for 2 and three
  // values found, the caller gets family and class and a count of 2.
  const int n = std::min<int>(*max_types, static_cast<int>(found.size()));
  for (int i = 0; i < n; ++i) types[i] = found[i];
  *n_types = n;
  kernel_report("ENENTY", ifail, 0);
}

// The kind is handed over as the body's record holds it. A tag that is not a body fails in the
// class lookup, and the output is then left untouched.
void ENBYTY(const int* body, int* body_type, int* ifail) {
  if (kernel_enter("ENBYTY", ifail)) return;
  if (!body_type) return kernel_report("ENBYTY", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  const int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &o);
  if (code != 0) return kernel_report("ENBYTY", ifail, code);
  *body_type = o->properties[KB_KIND].ints[0];
  kernel_report("ENBYTY", ifail, 0);
}

// Reads the same field as ENBYTY, but takes the tag by value and gives the failure code as its
// result instead of through an argument.
int PK_BODY_ask_type(int body, int* body_type) {
  const char* routine = "PK_BODY_ask_type";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!body_type) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  const int code = kernel_lookup_class(&body, KERNEL_CLASS_BODY, &o);
  if (code != 0) return kernel_result(routine, code);
  *body_type = o->properties[KB_KIND].ints[0];
  return kernel_result(routine, 0);
}

namespace {

// IDCOEN's enquiry: the constituents, in order; 0 or the failure code.
int constituents(const int* entity, int entity_class, std::vector<int>& found) {
  const Store_object* o = nullptr;
  int code = kernel_lookup(entity, &o);
  // Tag lists are taken for bodies alone. Asked for another class, a list falls through to the
  // level test below and ends as KERNEL_WRONG_CLASS. Items that are missing or are not bodies are
  // passed over without failing.
  if (code == 0 && o->type == KT_TAG_LIST && entity_class == KERNEL_CLASS_BODY) {
    // The bodies a tag list holds, in its order, each once.
    for (int item : o->properties[0].ints) {
      const Store_object* b = store_find(store(), item);
      if (b && b->type == KT_BODY && std::find(found.begin(), found.end(), item) == found.end())
        found.push_back(item);
    }
    return 0;
  }
  // Assemblies and instances also have level 0, so they are let through by name.
  if (code == 0 && level_of(o->type) == 0 && o->type != KT_ASSEMBLY && o->type != KT_INSTANCE)
    code = KERNEL_WRONG_CLASS;
  const int wanted_class = code == 0 ? entity_class : 0;
  if (code == 0 && (o->type == KT_INSTANCE || (o->type == KT_ASSEMBLY && wanted_class == KERNEL_CLASS_INSTANCE)))
    return part_entities(*o, wanted_class, &found);
  const bool geometry = wanted_class == KERNEL_CLASS_POINT || wanted_class == KERNEL_CLASS_CURVE ||
                        wanted_class == KERNEL_CLASS_SURFACE;
  // Instances asked of a body, or transforms asked of a face, end here as a bad value, since
  // neither class has a topology type.
  if (code == 0 && !geometry && type_of_class(wanted_class) < 0) code = KERNEL_BAD_VALUE;
  if (code != 0) return code;
  if (geometry) {
    // The geometry of the vertices, edges (and fins) or faces.
    const int carrier = wanted_class == KERNEL_CLASS_POINT ? KT_VERTEX
                        : wanted_class == KERNEL_CLASS_CURVE ? (o->type == KT_FIN ? KT_FIN : KT_EDGE)
                                                             : KT_FACE;
    // The carriers need a list apart from `found`, which then receives their geometry. Carriers
    // without geometry give 0, which the collector drops, and a curve shared by two edges is given
    // once. Except when the entity is itself a fin, curves come from edges, so the own curves of
    // fins are not listed.
    std::vector<int> carriers;
    topology_of(*entity, *o, carrier, carriers);
    found.clear();
    Collector out(found);
    for (int tag : carriers) out.add(geometry_of(*store_find(store(), tag)));
  } else {
    topology_of(*entity, *o, type_of_class(wanted_class), found);
  }
  return 0;
}

}  // namespace

// The enquiry is finished before the tag list is made, so a failed one takes no list tag. An
// enquiry that finds nothing still gives a list, with count 0.
void IDCOEN(const int* entity, const int* entity_class, int* list, int* count, int* ifail) {
  if (kernel_enter("IDCOEN", ifail)) return;
  if (!entity_class || !list || !count) return kernel_report("IDCOEN", ifail, KERNEL_NULL_ARGUMENT);
  std::vector<int> found;
  const int code = constituents(entity, *entity_class, found);
  if (code != 0) return kernel_report("IDCOEN", ifail, code);
  kernel_report("IDCOEN", ifail, give_list(std::move(found), list, count));
}

int kernel_body_most_fins(int body, int* most) {
  // The null test has to be made here, because `kernel_body_cell_counts` takes a null `most_fins`
  // to mean the number is not wanted and would succeed. This branch enters and reports for itself;
  // otherwise the called routine does both, so entering here as well would do it twice.
  if (!most) {
    int ifail = 0;
    if (kernel_enter("IDCOEN", &ifail)) return ifail;
    return kernel_result("IDCOEN", KERNEL_NULL_ARGUMENT);
  }
  *most = 0;
  int faces = 0, edges = 0, vertices = 0;
  return kernel_body_cell_counts(body, &faces, &edges, &vertices, most);
}

// Faces, edges and vertices must have somewhere to go, while `most_fins` may be null. The outputs
// are written only on success, and the walk runs under IDCOEN's name.
int kernel_body_cell_counts(int body, int* faces, int* edges, int* vertices, int* most_fins) {
  int ifail = 0;
  if (kernel_enter("IDCOEN", &ifail)) return ifail;
  int code = !faces || !edges || !vertices ? KERNEL_NULL_ARGUMENT : 0;
  const Store_object* o = nullptr;
  if (code == 0) code = kernel_lookup_class(&body, KERNEL_CLASS_BODY, &o);
  // An abort is looked for after the lookup and before the walk, so an aborted call returns with
  // no counts written.
  if (code == 0 && kernel_abort_taken()) code = KERNEL_ABORTED;
  if (code == 0) {
    Cell_counts c;
    Kernel_tag_set visited;
    count_below(body, visited, c);
    *faces = c.faces;
    *edges = c.edges;
    *vertices = c.vertices;
    if (most_fins) *most_fins = c.most_fins;
  }
  kernel_report("IDCOEN", &ifail, code);
  return code;
}

// The same enquiry as IDCOEN for callers that want the tags themselves. No list is stored, so
// there is none for the caller to delete.
int kernel_constituents(int entity, int entity_class, std::vector<int>& found) {
  found.clear();
  int ifail = 0;
  if (kernel_enter("IDCOEN", &ifail)) return ifail;
  int code = constituents(&entity, entity_class, found);
  // The tag IDCOEN's list takes is used up all the same.
  if (code == 0 && kernel_abort_taken()) code = KERNEL_ABORTED;
  // Drawing a tag keeps later tags in step with a run that called IDCOEN. When none is left the
  // enquiry fails, although its result was complete.
  if (code == 0 && store_new_tag(store()) == 0) code = KERNEL_NO_TAGS_LEFT;
  // On failure the caller sees an empty list, never a partial one.
  if (code != 0) found.clear();
  kernel_report("IDCOEN", &ifail, code);
  return code;
}

// For a fin the answer is its own curve if it has one, else its edge's. An edge or fin without
// either is reported as KERNEL_NO_GEOMETRY, not as curve 0.
void IDCOFE(const int* entity, int* curve, int* ifail) {
  if (kernel_enter("IDCOFE", ifail)) return;
  if (!curve) return kernel_report("IDCOFE", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup(entity, &o);
  if (code == 0 && o->type != KT_EDGE && o->type != KT_FIN) code = KERNEL_WRONG_CLASS;
  if (code == 0 && geometry_of(*o) == 0) code = KERNEL_NO_GEOMETRY;
  if (code != 0) return kernel_report("IDCOFE", ifail, code);
  *curve = geometry_of(*o);
  kernel_report("IDCOFE", ifail, 0);
}

// A face without a surface fails as a whole, so its sense is not given alone.
void IDSOFF(const int* face, int* surface, int* sense, int* ifail) {
  if (kernel_enter("IDSOFF", ifail)) return;
  if (!surface || !sense) return kernel_report("IDSOFF", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(face, KERNEL_CLASS_FACE, &o);
  if (code == 0 && geometry_of(*o) == 0) code = KERNEL_NO_GEOMETRY;
  if (code != 0) return kernel_report("IDSOFF", ifail, code);
  *surface = geometry_of(*o);
  *sense = o->properties[KF_SENSE].ints[0];
  kernel_report("IDSOFF", ifail, 0);
}

// A vertex with no point attached is a failure, and `point` is then left as it was.
void IDPOFV(const int* vertex, int* point, int* ifail) {
  if (kernel_enter("IDPOFV", ifail)) return;
  if (!point) return kernel_report("IDPOFV", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(vertex, KERNEL_CLASS_VERTEX, &o);
  if (code == 0 && geometry_of(*o) == 0) code = KERNEL_NO_GEOMETRY;
  if (code != 0) return kernel_report("IDPOFV", ifail, code);
  *point = geometry_of(*o);
  kernel_report("IDPOFV", ifail, 0);
}

// Works out both ends in local variables and writes the outputs after the last possible failure.
// The start is the point at the piece's first parameter, and the ends are not exchanged when the
// entity runs against the curve: `sense` tells that.
void OUGEEF(const int* entity, const int* which, const int* curve, int* kind, double start[3], double* t_start,
            double end[3], double* t_end, int* sense, int* ifail) {
  if (kernel_enter("OUGEEF", ifail)) return;
  if (!which || !curve || !kind || !start || !t_start || !end || !t_end || !sense)
    return kernel_report("OUGEEF", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup(entity, &o);
  if (code == 0 && o->type != KT_EDGE && o->type != KT_FIN) code = KERNEL_WRONG_CLASS;
  if (code == 0 && *which != 1) code = KERNEL_NOT_OFFERED;
  if (code == 0 && geometry_of(*o) == 0) code = KERNEL_NO_GEOMETRY;
  // The caller must name the very curve IDCOFE gives for this entity. For a fin with its own
  // curve, the curve of its edge is refused.
  if (code == 0 && *curve != geometry_of(*o)) code = KERNEL_BAD_VALUE;
  // The tests of `code` here and for `own` keep `o` from being read after a failed lookup.
  const int edge = code == 0 ? (o->type == KT_FIN ? o->properties[KN_EDGE].ints[0] : *entity) : 0;
  // A fin with a curve of its own runs along the whole of that curve.
  const bool own = code == 0 && o->type == KT_FIN && o->properties[KN_CURVE].ints[0] != 0;
  Kernel_edge_piece piece;
  double a[3], b[3];
  if (own) {
    double range[2];
    bool periodic = false;
    code = kernel_curve_range(store(), *curve, range, &periodic);
    piece.t0 = range[0];
    piece.t1 = range[1];
  } else if (code == 0) {
    // Where the curve is the edge's, the piece is the one the edge covers, so a fin without its
    // own curve gets the same ends as its edge.
    code = kernel_edge_piece(store(), edge, &piece);
  }
  if (code == 0) code = occt_curve_point(store(), *curve, piece.t0, a);
  if (code == 0) code = occt_curve_point(store(), *curve, piece.t1, b);
  if (code != 0) return kernel_report("OUGEEF", ifail, code);
  const Store_object* e = store_find(store(), edge);
  bool along = e->properties[KE_SENSE].ints[0] == 1;
  // A fin against its edge reverses the edge's sense: edge sense 1 with fin sense -1 gives 0, and
  // edge sense 0 with fin sense -1 gives 1.
  if (o->type == KT_FIN && o->properties[KN_SENSE].ints[0] < 0) along = !along;
  // A fin's own curve has its own sense, which replaces the one derived from the edge and must
  // therefore be applied last.
  if (own) along = o->properties[KN_CURVE_SENSE].ints[0] == 1;
  *kind = kernel_type_kind(store_find(store(), *curve)->type);
  for (int i = 0; i < 3; ++i) {
    start[i] = a[i];
    end[i] = b[i];
  }
  *t_start = piece.t0;
  *t_end = piece.t1;
  *sense = along ? 1 : 0;
  kernel_report("OUGEEF", ifail, 0);
}
