// The features of faces: which features made a face, and what each is.
#include "platform/nxopen/api/uf_face_features.h"

#include <algorithm>

#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

}  // namespace

int UF_MODL_ask_face_feats(tag_t face, uf_list_p_t* features) {
  if (int s = nx_enter("UF_MODL_ask_face_feats")) return s;
  if (!features) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(face, nx_face, part, local)) return s;
  auto* list = new uf_list_s;
  for (int f : nx_features_in_order(*part)) {
    const auto& faces = object_of(*part, f)->properties[nx_f_faces].ints;
    if (std::find(faces.begin(), faces.end(), local) != faces.end()) list->items.push_back(nx_session_tag(*part, f));
  }
  nx_session().lists.insert(list);
  *features = list;
  return 0;
}
