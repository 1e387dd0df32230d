// COPYEN and DLORPH.  A body is copied entity by entity, each after the
// entities it links to, so that every copy is checked and added like a new
// record; the attributes follow their owners.
#include "platform/parasolid/api/kernel_copies.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

namespace {

// Copies the entity after the entities it links to (each once): 0, or the
// failure code.
int copy_linked(Store& store, int tag, std::map<int, int>& copies, std::vector<int>& order) {
  if (copies.count(tag)) return 0;
  Store_object o = *store_find(store, tag);
  for (Store_property& p : o.properties)
    if (p.kind == Store_kind::links)
      for (int& linked : p.ints) {
        if (linked == 0) continue;
        const int code = copy_linked(store, linked, copies, order);
        if (code != 0) return code;
        linked = copies.at(linked);
      }
  int made = 0;
  const int code = kernel_add(std::move(o), &made);
  if (code != 0) return code;
  copies[tag] = made;
  order.push_back(tag);
  return 0;
}

// The attributes the entity owns.
std::vector<int> attributes_of(const Store& store, int tag) {
  std::vector<int> owned;
  for (int user : store_users(store, tag)) {
    const Store_object* u = store_find(store, user);
    if (u && u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == tag) owned.push_back(user);
  }
  return owned;
}

int copy_body(Store& store, int body, int* copy) {
  std::map<int, int> copies;
  std::vector<int> order;
  int code = copy_linked(store, body, copies, order);
  for (std::size_t i = 0; code == 0 && i < order.size(); ++i)
    for (int attribute : attributes_of(store, order[i])) {
      Store_object a = *store_find(store, attribute);
      a.properties[0].ints[0] = copies.at(order[i]);
      int made = 0;
      code = kernel_add(std::move(a), &made);
      if (code != 0) break;
    }
  if (code == 0) *copy = copies.at(body);
  return code;
}

}  // namespace

void COPYEN(const int* entity, int* copy, int* ifail) {
  if (kernel_enter("COPYEN", ifail)) return;
  if (!copy) return kernel_report("COPYEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup(entity, &o);
  if (code != 0) return kernel_report("COPYEN", ifail, code);
  if (o->type != KT_BODY && kernel_type_class(o->type) != KERNEL_CLASS_LIST)
    return kernel_report("COPYEN", ifail, KERNEL_WRONG_CLASS);
  if (o->type != KT_BODY) {
    int made = 0;
    code = kernel_add(*o, &made);
    if (code == 0) *copy = made;
    return kernel_report("COPYEN", ifail, code);
  }
  Kernel_change change;
  if (!change.start()) return kernel_report("COPYEN", ifail, KERNEL_NO_TAGS_LEFT);
  int made = 0;
  code = copy_body(kernel_session().store, *entity, &made);
  if (code != 0) {
    change.roll_back();
    return kernel_report("COPYEN", ifail, code);
  }
  change.finish();
  *copy = made;
  kernel_report("COPYEN", ifail, 0);
}

void DLORPH(const int* orphan_class, int* ifail) {
  if (kernel_enter("DLORPH", ifail)) return;
  if (!orphan_class) return kernel_report("DLORPH", ifail, KERNEL_NULL_ARGUMENT);
  if (*orphan_class != KERNEL_ORPHAN_GEOMETRY && *orphan_class != KERNEL_ORPHAN_LISTS)
    return kernel_report("DLORPH", ifail, KERNEL_BAD_VALUE);
  // Every list is its caller's until the caller deletes it: lists are
  // never orphans (a caller holding one across this call finds it whole).
  if (*orphan_class == KERNEL_ORPHAN_LISTS) return kernel_report("DLORPH", ifail, 0);
  Store& store = kernel_session().store;
  auto wanted = [&](const Store_object& o) {
    const int entity_class = kernel_type_class(o.type);
    return entity_class == KERNEL_CLASS_POINT || entity_class == KERNEL_CLASS_CURVE ||
           entity_class == KERNEL_CLASS_SURFACE;
  };
  // Rounds until no orphan is left: a basis is freed by its last user.
  for (bool found = true; found;) {
    found = false;
    std::vector<int> orphans;
    for (const auto& [tag, o] : store.objects) {
      if (!wanted(o)) continue;
      bool used = false;
      for (int user : store_users(store, tag)) {
        const Store_object* u = store_find(store, user);
        if (!(u && u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == tag)) used = true;
      }
      if (!used) orphans.push_back(tag);
    }
    for (int tag : orphans) {
      for (int attribute : attributes_of(store, tag)) store_erase(store, attribute);
      store_erase(store, tag);
      found = true;
    }
  }
  kernel_report("DLORPH", ifail, 0);
}

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Whether two faces lie on one surface and face the same way.
bool one_surface(const Store& store, const Store_object& f1, const Store_object& f2) {
  const int s1 = f1.properties[KF_SURFACE].ints[0], s2 = f2.properties[KF_SURFACE].ints[0];
  if (s1 == 0 || s2 == 0) return false;
  const int sense1 = f1.properties[KF_SENSE].ints[0], sense2 = f2.properties[KF_SENSE].ints[0];
  if (s1 == s2) return sense1 == sense2;
  const Store_object* a = store_find(store, s1);
  const Store_object* b = store_find(store, s2);
  if (a->type != KT_PLANE || b->type != KT_PLANE) return false;
  const double* p = a->properties[0].reals.data();
  const double* q = b->properties[0].reals.data();
  const double turn = dot3(p + 3, q + 3) * (sense1 == sense2 ? 1 : -1);
  const double gap[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  return turn > 1 - KERNEL_UNIT_TOLERANCE && std::fabs(dot3(gap, p + 3)) <= KERNEL_RESOLUTION;
}

// Whether two edges lie on one curve: the same curve, or coinciding lines.
bool one_curve(const Store& store, int c1, int c2) {
  if (c1 == 0 || c2 == 0) return false;
  if (c1 == c2) return true;
  const Store_object* a = store_find(store, c1);
  const Store_object* b = store_find(store, c2);
  if (a->type != KT_LINE || b->type != KT_LINE) return false;
  const double* p = a->properties[0].reals.data();
  const double* q = b->properties[0].reals.data();
  if (std::fabs(dot3(p + 3, q + 3)) < 1 - KERNEL_UNIT_TOLERANCE) return false;
  const double gap[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const double along = dot3(gap, p + 3);
  return dot3(gap, gap) - along * along <= KERNEL_RESOLUTION * KERNEL_RESOLUTION;
}

bool fins_carry_curves(const Store& store, const Store_object& face) {
  for (int loop : face.properties[KF_LOOPS].ints)
    for (int fin : store_find(store, loop)->properties[KL_FINS].ints)
      if (store_find(store, fin)->properties[KN_CURVE].ints[0] != 0) return true;
  return false;
}

void erase_owned(Store& store, int tag) {
  for (int attribute : attributes_of(store, tag)) store_erase(store, attribute);
  store_erase(store, tag);
}

// Erases geometry nothing but attributes uses any more.
void erase_if_free(Store& store, int tag) {
  if (tag == 0 || !store_find(store, tag)) return;
  for (int user : store_users(store, tag)) {
    const Store_object* u = store_find(store, user);
    if (!(u && u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == tag)) return;
  }
  erase_owned(store, tag);
}

// The fins of an edge (in its faces' loops), with their loops.
std::vector<std::pair<int, int>> fins_of_edge(const Store& store, const Kernel_body_parts& parts, int edge) {
  std::vector<std::pair<int, int>> found;
  for (int loop : parts.loops)
    for (int fin : store_find(store, loop)->properties[KL_FINS].ints)
      if (store_find(store, fin)->properties[KN_EDGE].ints[0] == edge) found.push_back({fin, loop});
  return found;
}

// The fins of a loop from the one after the fin round to the one before it.
std::vector<int> after(const std::vector<int>& fins, int fin) {
  const auto at = std::find(fins.begin(), fins.end(), fin);
  std::vector<int> out(at + 1, fins.end());
  out.insert(out.end(), fins.begin(), at);
  return out;
}

// One edge between two faces on one surface taken out: true when one was.
bool merge_faces(Store& store, int body) {
  const Kernel_body_parts parts = kernel_body_parts(store, body);
  for (int edge : parts.edges) {
    const auto fins = fins_of_edge(store, parts, edge);
    if (fins.size() != 2) continue;
    const int l1 = fins[0].second, l2 = fins[1].second;
    const int f1 = kernel_owner(store, l1, KT_FACE), f2 = kernel_owner(store, l2, KT_FACE);
    if (f1 == f2) continue;
    const Store_object face1 = *store_find(store, f1), face2 = *store_find(store, f2);
    if (!one_surface(store, face1, face2) || fins_carry_curves(store, face1) || fins_carry_curves(store, face2))
      continue;
    // The loops join: the first from after its fin round, then the second.
    Store_object loop = *store_find(store, l1);
    std::vector<int> joined = after(loop.properties[KL_FINS].ints, fins[0].first);
    const std::vector<int> rest = after(store_find(store, l2)->properties[KL_FINS].ints, fins[1].first);
    joined.insert(joined.end(), rest.begin(), rest.end());
    loop.properties[KL_FINS].ints = joined;
    store_replace(store, l1, std::move(loop));
    Store_object merged = face1;
    for (int other : face2.properties[KF_LOOPS].ints)
      if (other != l2) merged.properties[KF_LOOPS].ints.push_back(other);
    store_replace(store, f1, std::move(merged));
    const int shell = kernel_owner(store, f2, KT_SHELL);
    Store_object s = *store_find(store, shell);
    std::vector<int>& faces = s.properties[0].ints;
    faces.erase(std::find(faces.begin(), faces.end(), f2));
    store_replace(store, shell, std::move(s));
    const std::vector<int> vertices = store_find(store, edge)->properties[KE_VERTICES].ints;
    const int curve = store_find(store, edge)->properties[KE_CURVE].ints[0];
    erase_owned(store, f2);
    erase_if_free(store, face2.properties[KF_SURFACE].ints[0]);
    erase_owned(store, l2);
    erase_owned(store, fins[0].first);
    erase_owned(store, fins[1].first);
    erase_owned(store, edge);
    erase_if_free(store, curve);
    for (int v : vertices)
      if (store_find(store, v) && store_users(store, v).empty()) {
        const int point = store_find(store, v)->properties[KV_POINT].ints[0];
        erase_owned(store, v);
        erase_if_free(store, point);
      }
    return true;
  }
  return false;
}

// One vertex between two edges on one curve taken out: true when one was.
bool merge_edges(Store& store, int body) {
  const Kernel_body_parts parts = kernel_body_parts(store, body);
  for (int v : parts.vertices) {
    std::vector<int> edges;
    for (int user : store_users(store, v)) {
      const Store_object* u = store_find(store, user);
      if (u && u->type == KT_EDGE) edges.push_back(user);
      else if (!(u && u->type == KT_ATTRIBUTE)) edges = {0, 0, 0};  // a vertex loop uses it
    }
    if (edges.size() != 2 || edges[0] == edges[1]) continue;
    const Store_object e1 = *store_find(store, edges[0]), e2 = *store_find(store, edges[1]);
    const std::vector<int>& v1 = e1.properties[KE_VERTICES].ints;
    const std::vector<int>& v2 = e2.properties[KE_VERTICES].ints;
    if (v1.size() != 2 || v2.size() != 2) continue;
    if (!one_curve(store, e1.properties[KE_CURVE].ints[0], e2.properties[KE_CURVE].ints[0])) continue;
    const int far = v2[0] == v ? v2[1] : v2[0];
    if (far == v1[0] || far == v1[1]) continue;  // the two would close into one edge
    // Every fin of the second edge runs next to one of the first in its
    // loop; it goes, and the first edge reaches the far vertex.
    const auto fins2 = fins_of_edge(store, parts, edges[1]);
    Store_object merged = e1;
    for (int& end : merged.properties[KE_VERTICES].ints)
      if (end == v) end = far;
    store_replace(store, edges[0], std::move(merged));
    for (const auto& [fin, loop] : fins2) {
      Store_object l = *store_find(store, loop);
      std::vector<int>& fins = l.properties[KL_FINS].ints;
      fins.erase(std::find(fins.begin(), fins.end(), fin));
      store_replace(store, loop, std::move(l));
      erase_owned(store, fin);
    }
    erase_owned(store, edges[1]);
    erase_if_free(store, e2.properties[KE_CURVE].ints[0]);
    const int point = store_find(store, v)->properties[KV_POINT].ints[0];
    erase_owned(store, v);
    erase_if_free(store, point);
    return true;
  }
  return false;
}

}  // namespace

void MERGEN(const int* body, int* ifail) {
  if (kernel_enter("MERGEN", ifail)) return;
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET)
    code = KERNEL_WRONG_CLASS;
  if (code != 0) return kernel_report("MERGEN", ifail, code);
  Store& store = kernel_session().store;
  Kernel_change change;
  if (!change.start()) return kernel_report("MERGEN", ifail, KERNEL_NO_TAGS_LEFT);
  bool merged = false;
  while (merge_faces(store, *body)) merged = true;
  while (merge_edges(store, *body)) merged = true;
  // The changed body checked record by record.
  const Kernel_body_parts parts = kernel_body_parts(store, *body);
  for (const std::vector<int>* level : {&parts.shells, &parts.faces, &parts.loops, &parts.fins, &parts.edges})
    for (int tag : *level)
      if (code == 0) code = kernel_validate(store, tag, *store_find(store, tag));
  if (code == 0 && !merged) code = KERNEL_NOTHING_MERGED;
  if (code != 0) {
    change.roll_back();
    return kernel_report("MERGEN", ifail, code);
  }
  change.finish();
  kernel_report("MERGEN", ifail, 0);
}
