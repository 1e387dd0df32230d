// COPYEN and DLORPH.  A body is copied entity by entity, each after the
// entities it links to, so that every copy is checked and added like a new
// record; the attributes follow their owners.
#include "platform/parasolid/kernel_copies.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_state.h"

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
  Store& store = kernel_session().store;
  auto wanted = [&](const Store_object& o) {
    const int entity_class = kernel_type_class(o.type);
    if (*orphan_class == KERNEL_ORPHAN_LISTS) return entity_class == KERNEL_CLASS_LIST;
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
      found = *orphan_class == KERNEL_ORPHAN_GEOMETRY;
    }
  }
  kernel_report("DLORPH", ifail, 0);
}
