// List entities: integer, real and tag lists filled and read by position.
#include "platform/parasolid/core/kernel_lists.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/store/store_checks.h"

namespace {

int list_type_of(int type) {
  if (type == KERNEL_LIST_INTEGERS) return KT_INT_LIST;
  if (type == KERNEL_LIST_REALS) return KT_REAL_LIST;
  if (type == KERNEL_LIST_TAGS) return KT_TAG_LIST;
  return -1;
}

std::size_t length_of(const Store_object& o) {
  return o.type == KT_REAL_LIST ? o.properties[0].reals.size() : o.properties[0].ints.size();
}

// The items of a list record: its reals or its integers.
template <typename T>
std::vector<T>& items_of(Store_object& o) {
  if constexpr (std::is_same_v<T, double>) return o.properties[0].reals;
  else return o.properties[0].ints;
}
template <typename T>
const std::vector<T>& items_of(const Store_object& o) {
  if constexpr (std::is_same_v<T, double>) return o.properties[0].reals;
  else return o.properties[0].ints;
}

// The list of one of the types named by the routine: 0, or the failure code.
int find_list(const int* list, int wanted, const Store_object** object) {
  const int code = kernel_lookup_class(list, KERNEL_CLASS_LIST, object);
  if (code != 0) return code;
  return (*object)->type == wanted ? 0 : KERNEL_LIST_TYPE;
}

// The put of count values from the position: the checks, then the values
// written into a copy of the list that replaces it.
template <typename T>
void put_values(const char* routine, int wanted, const int* list, const int* position, const int* count,
                const T* values, int* ifail) {
  if (kernel_enter(routine, ifail)) return;
  if (!list || !position || !count) return kernel_report(routine, ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  const int code = find_list(list, wanted, &o);
  if (code != 0) return kernel_report(routine, ifail, code);
  if (*count < 0) return kernel_report(routine, ifail, KERNEL_BAD_VALUE);
  if (*count > 0 && !values) return kernel_report(routine, ifail, KERNEL_NULL_ARGUMENT);
  const std::size_t length = length_of(*o);
  if (*position < 1 || static_cast<std::size_t>(*position) > length + 1)
    return kernel_report(routine, ifail, KERNEL_LIST_POSITION);
  if (static_cast<long long>(*position) - 1 + *count > 2147483647LL)
    return kernel_report(routine, ifail, KERNEL_LIST_POSITION);
  if constexpr (std::is_same_v<T, double>) {
    if (!store_finite(values, static_cast<std::size_t>(*count))) return kernel_report(routine, ifail, KERNEL_BAD_VALUE);
  } else {
    if (wanted == KT_TAG_LIST && *count > 0 && std::any_of(values, values + *count, [](int v) { return v < 0; }))
      return kernel_report(routine, ifail, KERNEL_BAD_VALUE);
  }
  Store_object changed = *o;
  const std::size_t first = static_cast<std::size_t>(*position) - 1;
  const std::size_t end = first + static_cast<std::size_t>(*count);
  std::vector<T>& items = items_of<T>(changed);
  if (items.size() < end) items.resize(end);
  if (*count > 0) std::copy(values, values + *count, items.begin() + static_cast<std::ptrdiff_t>(first));
  store_replace(kernel_session().store, *list, std::move(changed));
  kernel_report(routine, ifail, 0);
}

template <typename T>
void get_values(const char* routine, int wanted, const int* list, const int* position, const int* count, T* values,
                int* ifail) {
  if (kernel_enter(routine, ifail)) return;
  if (!list || !position || !count) return kernel_report(routine, ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  const int code = find_list(list, wanted, &o);
  if (code != 0) return kernel_report(routine, ifail, code);
  if (*count < 0) return kernel_report(routine, ifail, KERNEL_BAD_VALUE);
  const std::size_t length = length_of(*o);
  if (*position < 1 || static_cast<long long>(*position) - 1 + *count > static_cast<long long>(length))
    return kernel_report(routine, ifail, KERNEL_LIST_POSITION);
  if (*count > 0 && !values) return kernel_report(routine, ifail, KERNEL_NULL_ARGUMENT);
  const std::size_t first = static_cast<std::size_t>(*position) - 1;
  const std::vector<T>& items = items_of<T>(*o);
  std::copy(items.begin() + static_cast<std::ptrdiff_t>(first),
            items.begin() + static_cast<std::ptrdiff_t>(first + *count), values);
  kernel_report(routine, ifail, 0);
}

}  // namespace

void CRLIST(const int* type, int* list, int* ifail) {
  if (kernel_enter("CRLIST", ifail)) return;
  if (!type || !list) return kernel_report("CRLIST", ifail, KERNEL_NULL_ARGUMENT);
  const int kind = list_type_of(*type);
  if (kind < 0) return kernel_report("CRLIST", ifail, KERNEL_BAD_VALUE);
  Store_object o;
  o.type = kind;
  o.properties.resize(1);
  o.properties[0].kind = kind == KT_REAL_LIST ? Store_kind::reals : Store_kind::ints;
  kernel_report("CRLIST", ifail, kernel_add(std::move(o), list));
}

void PTTGLI(const int* list, const int* position, const int* count, const int* tags, int* ifail) {
  put_values("PTTGLI", KT_TAG_LIST, list, position, count, tags, ifail);
}

void PTINLI(const int* list, const int* position, const int* count, const int* values, int* ifail) {
  put_values("PTINLI", KT_INT_LIST, list, position, count, values, ifail);
}

void PTRLLI(const int* list, const int* position, const int* count, const double* values, int* ifail) {
  put_values("PTRLLI", KT_REAL_LIST, list, position, count, values, ifail);
}

void GTTGLI(const int* list, const int* position, const int* count, int* tags, int* ifail) {
  get_values("GTTGLI", KT_TAG_LIST, list, position, count, tags, ifail);
}

void GTINLI(const int* list, const int* position, const int* count, int* values, int* ifail) {
  get_values("GTINLI", KT_INT_LIST, list, position, count, values, ifail);
}

void GTRLLI(const int* list, const int* position, const int* count, double* values, int* ifail) {
  get_values("GTRLLI", KT_REAL_LIST, list, position, count, values, ifail);
}

void COLIST(const int* list, int* length, int* ifail) {
  if (kernel_enter("COLIST", ifail)) return;
  if (!length) return kernel_report("COLIST", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  const int code = kernel_lookup_class(list, KERNEL_CLASS_LIST, &o);
  if (code != 0) return kernel_report("COLIST", ifail, code);
  *length = static_cast<int>(length_of(*o));
  kernel_report("COLIST", ifail, 0);
}

void CCLIST(const int* list, const int* appended, int* ifail) {
  if (kernel_enter("CCLIST", ifail)) return;
  const Store_object* first = nullptr;
  const Store_object* second = nullptr;
  int code = kernel_lookup_class(list, KERNEL_CLASS_LIST, &first);
  if (code == 0) code = kernel_lookup_class(appended, KERNEL_CLASS_LIST, &second);
  if (code != 0) return kernel_report("CCLIST", ifail, code);
  if (first->type != second->type) return kernel_report("CCLIST", ifail, KERNEL_LIST_TYPE);
  if (length_of(*first) + length_of(*second) > 2147483647u) return kernel_report("CCLIST", ifail, KERNEL_LIST_POSITION);
  Store_object changed = *first;
  Store_property& items = changed.properties[0];
  const Store_property& more = second->properties[0];
  items.ints.insert(items.ints.end(), more.ints.begin(), more.ints.end());
  items.reals.insert(items.reals.end(), more.reals.begin(), more.reals.end());
  store_replace(kernel_session().store, *list, std::move(changed));
  kernel_report("CCLIST", ifail, 0);
}
