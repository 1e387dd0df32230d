// The features of faces: which features made a face, and what each is.
#include "platform/nxopen/uf_face_features.h"

#include <algorithm>

#include "platform/nxopen/nx_features.h"
#include "platform/nxopen/nx_state.h"

namespace {

// Answers questions about features by reading the properties of their store objects. The queries
// check the output pointer, resolve the session tag to a part and a local number with
// nx_find_kind, then read the object through object_of. Stored references are local numbers, so
// they pass through nx_session_tag before they reach the caller.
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
    // The stored face numbers are local to the part, so they are compared with local and not with
    // the face tag.
    const auto& faces = object_of(*part, f)->properties[nx_f_faces].ints;
    if (std::find(faces.begin(), faces.end(), local) != faces.end()) list->items.push_back(nx_session_tag(*part, f));
  }
  // The list is entered in the session's set of lists before the caller gets it; a face that no
  // feature holds gives an empty list, not an error.
  nx_session().lists.insert(list);
  *features = list;
  return 0;
}

int UF_MODL_ask_feat_type(tag_t feature, char** type) {
  if (int s = nx_enter("UF_MODL_ask_feat_type")) return s;
  if (!type) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(feature, nx_feature, part, local)) return s;
  *type = nx_hand_out_text(object_of(*part, local)->properties[nx_f_kind].text);
  return *type ? 0 : UF_ERR_BAD_VALUE;
}

int UF_MODL_ask_master(tag_t instance, tag_t* master) {
  if (int s = nx_enter("UF_MODL_ask_master")) return s;
  if (!master) return UF_ERR_NULL_ARGUMENT;
  *master = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(instance, nx_feature, part, local)) return s;
  const Store_object* o = object_of(*part, local);
  const auto& parents = o->properties[nx_f_parents].ints;
  // The kind is tested along with the parents because other features can have parents too; the
  // empty test also guards front below.
  if (o->properties[nx_f_kind].text != "INSTANCE" || parents.empty()) return UF_ERR_WRONG_CLASS;
  *master = nx_session_tag(*part, parents.front());
  return *master == NULL_TAG ? UF_ERR_WRONG_CLASS : 0;
}

int UF_MODL_ask_feature_boolean(tag_t feature, int* boolean) {
  if (int s = nx_enter("UF_MODL_ask_feature_boolean")) return s;
  if (!boolean) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(feature, nx_feature, part, local)) return s;
  const auto& numbers = object_of(*part, local)->properties[nx_f_numbers].ints;
  // The boolean sits in bits 1 and 2 of the fourth number: 4 gives 2 (subtract), and 5 does too,
  // as bit 0 is shifted out. With fewer than four numbers the answer is 0, none.
  const int flags = numbers.size() > 3 ? numbers[3] : 0;
  *boolean = (flags >> 1) & 3;
  return 0;
}
