// Associative origins of notes, labels and dimensions (uf_read_annotations.h).
//
// An origin is an untagged object that goes with its annotation and with
// the annotation it is offset from; after the common two properties:
//   2 l3  the annotation, the annotation it is offset from, the view it is
//         associated in (0 for none)
//   3 i2  origin type, alignment
#include <algorithm>

#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

enum { o_links = nx_p_first, o_ints, o_count };
enum { offset_from_annotation = 8, last_alignment = 9 };

bool has_origin_kind(int kind) { return kind == nx_note || nx_is_label_kind(kind) || kind == nx_dimension; }

bool annotation_kind(int kind) {
  return kind == nx_note || kind == nx_dimension || nx_is_label_kind(kind) || kind == nx_assorted_aid ||
         kind == nx_id_symbol || kind == nx_ud_symbol;
}

}  // namespace

int nx_check_assoc_origin(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != o_count || p[o_links].ints.size() != 3 || p[o_ints].ints.size() != 2) return UF_ERR_BAD_VALUE;
  const auto& links = p[o_links].ints;
  const Store_object* annotation = store_find(store, links[0]);
  const Store_object* offset = store_find(store, links[1]);
  if (!annotation || !has_origin_kind(annotation->type)) return UF_ERR_WRONG_CLASS;
  if (!offset || !annotation_kind(offset->type) || links[1] == links[0]) return UF_ERR_WRONG_CLASS;
  if (links[2] != 0) {
    const Store_object* view = store_find(store, links[2]);
    if (!view || view->type != nx_view) return UF_ERR_WRONG_CLASS;
  }
  const auto& ints = p[o_ints].ints;
  if (ints[0] != offset_from_annotation || ints[1] < 0 || ints[1] > last_alignment) return UF_ERR_BAD_VALUE;
  return 0;
}

int nx_assoc_origin_of(const Nx_part& part, int annotation_local) {
  for (int user : store_users(part.store, annotation_local)) {
    const Store_object* o = store_find(part.store, user);
    if (o && o->type == nx_assoc_origin && o->properties[o_links].ints[0] == annotation_local) return user;
  }
  return 0;
}

int nx_assoc_origin_data(const Nx_part& part, int origin_local, UF_DRF_assoc_origin_t* data) {
  const Store_object* o = store_find(part.store, origin_local);
  if (!o || o->type != nx_assoc_origin) return UF_ERR_BAD_VALUE;
  const auto& links = o->properties[o_links].ints;
  data->origin_type = o->properties[o_ints].ints[0];
  data->alignment = o->properties[o_ints].ints[1];
  data->offset_annotation = nx_session_tag(part, links[1]);
  data->associated_view = links[2] ? nx_session_tag(part, links[2]) : NULL_TAG;
  return 0;
}

int nx_set_associative_origin(tag_t annotation, const UF_DRF_assoc_origin_t* data) {
  if (int s = nx_enter("nx_set_associative_origin")) return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(annotation, part, local)) return s;
  if (!has_origin_kind(store_find(part->store, local)->type)) return UF_ERR_WRONG_CLASS;
  Nx_part* other;
  int offset;
  if (int s = nx_find(data->offset_annotation, other, offset)) return s;
  if (other != part) return UF_ERR_BAD_TAG;
  int view = 0;
  if (data->associated_view != NULL_TAG) {
    Nx_part* owner;
    if (int s = nx_find(data->associated_view, owner, view)) return s;
    if (owner != part) return UF_ERR_BAD_TAG;
  }
  Store_object o;
  o.type = nx_assoc_origin;
  o.properties = {nx_new_display(*part, nx_assoc_origin), nx_text(""), nx_links({local, offset, view}),
                  nx_ints({data->origin_type, data->alignment})};
  if (int s = nx_check_assoc_origin(part->store, o)) return s;
  if (const int kept = nx_assoc_origin_of(*part, local)) {
    nx_replace(*part, kept, std::move(o));
    return 0;
  }
  return nx_add(*part, std::move(o)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}
