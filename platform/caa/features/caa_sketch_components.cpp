// A sketch's empty test and its elements by the interface they answer
// (caa_sketch.h).
#include "platform/caa/features/caa_sketch.h"

#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"

namespace {

// The 2D elements of a sketch feature, in order (its children that hold an
// element row).
template <class Visit>
HRESULT each_element(const CATISketch* h, const char* routine, Visit visit) {
  // The out pointer starts null, so a call that returns S_OK without filling it is caught by the
  // test two lines down.
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); rc != S_OK) return rc;
  if (!doc) return caa_fail(CAA_E_DEAD, routine, "the document is gone");
  if (const Store_children* children = store_children(doc->store, h->ref().tag))
    for (const auto& [position, child] : children->order) {
      // A child counts as an element when an object using it is a caa_element2d row whose first
      // link is that child; a row that names it only in another property does not count.
      for (int user : store_users(doc->store, child)) {
        const Store_object* o = store_find(doc->store, user);
        if (o && o->type == caa_element2d && !o->properties[0].ints.empty() && o->properties[0].ints[0] == child) {
          visit(child);
          // One row is enough. Without this break a child with two matching rows would be visited
          // twice, and GetComponents would list it twice.
          break;
        }
      }
    }
  return S_OK;
}

}  // namespace

HRESULT CATISketch::IsEmpty(CATBoolean& empty) {
  bool any = false;
  const HRESULT rc = each_element(this, "CATISketch::IsEmpty", [&](int) { any = true; });
  // The caller's value is written on success alone.
  if (SUCCEEDED(rc)) empty = any ? FALSE_CAA : TRUE_CAA;
  return rc;
}

HRESULT CATISketch::GetComponents(const char* interface_name, CATListValCATBaseUnknown_var& components) {
  static const char* const routine = "CATISketch::GetComponents";
  if (!interface_name) return caa_fail(E_INVALIDARG, routine, "no interface");
  CATListValCATBaseUnknown_var found;
  const HRESULT rc = each_element(this, routine, [&](int tag) {
    // The sketch's own reference is copied so that session and document carry over; only kind, tag
    // and cell are then pointed at the child.
    Caa_ref r = ref();
    r.kind = caa_kind_feature;
    r.tag = tag;
    r.cell = -1;
    if (caa_answers(r, interface_name)) found.Append(CATBaseUnknown_var::adopt(caa_make_handle(r, interface_name)));
  });
  // The results are gathered apart and appended here, so a failure leaves the caller's list as it
  // was. The list counts from 1.
  if (SUCCEEDED(rc))
    for (int i = 1; i <= found.Size(); ++i) components.Append(found[i]);
  return rc;
}
