// The feature search by name and the point carried down a ditto path.
#include "catia5/write/services/feature_search.h"

#include "gco/records/structure.h"

namespace {

// The first match among the object's children and their descendants, or
// null.  `depth` bounds the walk against a tree that holds itself.
CATISpecObject_var search_children(CATBaseUnknown* object, const CATUnicodeString& name, const char* type,
                                   int depth) {
  if (!object || depth > 1000) return CATISpecObject_var();
  CATVar<CATINavigateObject> navigate{CATBaseUnknown_var(object)};
  if (!navigate) return CATISpecObject_var();
  CATListValCATBaseUnknown_var* children = navigate->GetChildren();
  if (!children) return CATISpecObject_var();
  CATISpecObject_var found;
  for (int i = 1; i <= children->Size() && !found; ++i) {
    CATISpecObject_var child((*children)[i]);
    if (!child) continue;
    const bool type_fits = !type || child->GetType() == CATUnicodeString(type);
    CATVar<CATIAlias> alias(child);
    if (type_fits && ((alias && alias->GetAlias() == name) || child->GetName() == name))
      found = child;
    else
      found = search_children(child.get(), name, type, depth + 1);
  }
  delete children;
  return found;
}

const DITTO* ditto_at(HEntity_definition* slots, int id) {
  if (id < 0 || gco_slot_type(&slots[id], {.needs_entity = true}) != GCO_DITTO) return nullptr;
  return static_cast<const DITTO*>(slots[id].entity);
}

}  // namespace

CATISpecObject_var find_spec_object_by_name_CATIA5(std::FILE* /*progress*/, const catia5_write_args& /*options*/,
                                                   const CATUnicodeString& name, const char* type,
                                                   CATBaseUnknown* start, CATBaseUnknown* second_start) {
  return search_children(start ? start : second_start, name, type, 0);
}

int point_to_ditto_path(HEntity_definition* slots, int length, const int* path, double point[3]) {
  if (length <= 0) return 0;
  if (!slots || !path || !point) return 1;
  for (int i = 0; i < length; ++i) {
    const DITTO* ditto = ditto_at(slots, path[i]);
    if (!ditto) return 1;
    if (i > 0) {
      const int detail_id = ditto_at(slots, path[i - 1])->detail_id;
      const DETAIL* detail = detail_id >= 0 && gco_slot_type(&slots[detail_id], {.needs_entity = true}) == GCO_DETAIL
                                 ? static_cast<const DETAIL*>(slots[detail_id].entity)
                                 : nullptr;
      bool member = false;
      for (int k = 0; detail && detail->member_ids && k < detail->num_ents && !member; ++k)
        member = detail->member_ids[k] == path[i];
      if (!member) return 2;
    }
    const double* m = ditto->transform;
    const double d[3] = {point[0] - m[9], point[1] - m[10], point[2] - m[11]};
    for (int r = 0; r < 3; ++r) point[r] = m[3 * r] * d[0] + m[3 * r + 1] * d[1] + m[3 * r + 2] * d[2];
  }
  return 0;
}
