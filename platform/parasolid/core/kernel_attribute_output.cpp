// IDATEN and OUTATT: attributes read back from the store.
#include "platform/parasolid/core/kernel_attribute_output.h"

#include <string>
#include <vector>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

namespace {

// The list an address names, made or filled with the values: a new list for
// 0 (only when there are values), the items replaced for a list of a type
// it allows.  0, or the failure code; the change is applied by the caller
// once every kind is checked.
struct List_change {
  int* address = nullptr;
  bool make = false;
  int tag = 0;
  Store_object list;
};

int plan_list(int* address, bool real_values, std::vector<int> ints, std::vector<double> reals, List_change& change) {
  if (!address) return 0;
  change.address = address;
  const bool empty = real_values ? reals.empty() : ints.empty();
  Store_object o;
  o.properties.resize(1);
  if (*address == 0) {
    if (empty) return 0;
    o.type = real_values ? KT_REAL_LIST : KT_INT_LIST;
    change.make = true;
  } else {
    const Store_object* given = nullptr;
    const int code = kernel_lookup_class(address, KERNEL_CLASS_LIST, &given);
    if (code != 0) return code;
    const bool fits = real_values ? given->type == KT_REAL_LIST
                                  : given->type == KT_INT_LIST || given->type == KT_TAG_LIST;
    if (!fits) return KERNEL_LIST_TYPE;
    if (given->type == KT_TAG_LIST)
      for (int v : ints)
        if (v < 0) return KERNEL_LIST_TYPE;
    o.type = given->type;
    change.tag = *address;
  }
  o.properties[0].kind = real_values ? Store_kind::reals : Store_kind::ints;
  if (real_values) o.properties[0].reals = std::move(reals);
  else o.properties[0].ints = std::move(ints);
  change.list = std::move(o);
  return 0;
}

}  // namespace

void IDATEN(const int* entity, const int* definition, int* attribute, int* ifail) {
  if (kernel_enter("IDATEN", ifail)) return;
  if (!entity || !definition || !attribute) return kernel_report("IDATEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* owner = nullptr;
  const Store_object* def = nullptr;
  int code = kernel_lookup(entity, &owner);
  if (code == 0) code = kernel_lookup_class(definition, KERNEL_CLASS_ATTRIBUTE_DEFINITION, &def);
  if (code != 0) return kernel_report("IDATEN", ifail, code);
  const Store& store = kernel_session().store;
  int found = 0;
  for (int user : store_users(store, *entity)) {
    const Store_object* u = store_find(store, user);
    if (u && u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == *entity && u->properties[0].ints[1] == *definition)
      found = user;
  }
  *attribute = found;
  kernel_report("IDATEN", ifail, 0);
}

void OUTATT(const int* attribute, int* integers, int* reals, int* characters, int* ifail) {
  if (kernel_enter("OUTATT", ifail)) return;
  if (!attribute) return kernel_report("OUTATT", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* a = nullptr;
  int code = kernel_lookup_class(attribute, KERNEL_CLASS_ATTRIBUTE, &a);
  if (code != 0) return kernel_report("OUTATT", ifail, code);
  std::vector<double> real_values = a->properties[2].reals;
  real_values.insert(real_values.end(), a->properties[4].reals.begin(), a->properties[4].reals.end());
  std::vector<int> codes;
  for (unsigned char c : a->properties[3].text) codes.push_back(c);
  List_change changes[3];
  code = plan_list(integers, false, a->properties[1].ints, {}, changes[0]);
  if (code == 0) code = plan_list(reals, true, {}, std::move(real_values), changes[1]);
  if (code == 0) code = plan_list(characters, false, std::move(codes), {}, changes[2]);
  if (code != 0) return kernel_report("OUTATT", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("OUTATT", ifail, KERNEL_NO_TAGS_LEFT);
  Store& store = kernel_session().store;
  std::vector<int> made(3, 0);
  for (int k = 0; k < 3 && code == 0; ++k) {
    List_change& c = changes[k];
    if (!c.address || (!c.make && c.tag == 0)) continue;
    if (c.make) {
      code = kernel_add(std::move(c.list), &made[k]);
    } else {
      code = kernel_validate(store, c.tag, c.list);
      if (code == 0) store_replace(store, c.tag, std::move(c.list));
    }
  }
  if (code != 0) {
    change.roll_back();
    return kernel_report("OUTATT", ifail, code);
  }
  change.finish();
  for (int k = 0; k < 3; ++k)
    if (changes[k].make) *changes[k].address = made[k];
  kernel_report("OUTATT", ifail, 0);
}
