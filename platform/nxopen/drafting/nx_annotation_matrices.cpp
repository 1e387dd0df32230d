// The orientation matrices of notes, labels, GD&T symbols, dimensions and
// smart PMI objects (uf_read_annotations.h: UF_CSYS_edit_matrix_of_object
// and UF_CSYS_ask_matrix_of_object take them).
//
// An annotation's matrix is an untagged object that goes with its
// annotation and with its matrix; after the common two properties:
//   2 l2  the annotation, the matrix object
// An annotation holds at most one; giving it another replaces it.
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_assorted_parts.h"
#include "platform/nxopen/drafting/nx_crosshatch.h"
#include "platform/nxopen/drafting/nx_dimensions.h"

namespace {

enum { m_links = nx_p_first, m_count };

}  // namespace

bool nx_takes_annotation_matrix(int kind) {
  return kind == nx_note || kind == nx_dimension || kind == nx_smart_pmi || nx_is_label_kind(kind);
}

int nx_check_annotation_matrix(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != m_count || p[m_links].ints.size() != 2) return UF_ERR_BAD_VALUE;
  const Store_object* annotation = store_find(store, p[m_links].ints[0]);
  const Store_object* matrix = store_find(store, p[m_links].ints[1]);
  if (!annotation || !nx_takes_annotation_matrix(annotation->type)) return UF_ERR_WRONG_CLASS;
  if (!matrix || matrix->type != nx_matrix) return UF_ERR_WRONG_CLASS;
  return 0;
}

int nx_annotation_matrix_record(const Nx_part& part, int annotation_local) {
  for (int user : store_users(part.store, annotation_local)) {
    const Store_object* o = store_find(part.store, user);
    if (o && o->type == nx_annotation_matrix && o->properties[m_links].ints[0] == annotation_local) return user;
  }
  return 0;
}

int nx_annotation_matrix_of(const Nx_part& part, int annotation_local) {
  const int record = nx_annotation_matrix_record(part, annotation_local);
  return record ? store_find(part.store, record)->properties[m_links].ints[1] : 0;
}

bool nx_annotation_plane(const Nx_part& part, int annotation_local, double matrix[9]) {
  const int m = nx_annotation_matrix_of(part, annotation_local);
  const Store_object* o = m ? store_find(part.store, m) : nullptr;
  if (!o || o->type != nx_matrix) return false;
  for (int k = 0; k < 9; ++k) matrix[k] = o->properties[nx_p_first].reals[static_cast<std::size_t>(k)];
  return true;
}

int nx_set_annotation_matrix(Nx_part& part, int annotation_local, int matrix_local) {
  Store_object o;
  o.type = nx_annotation_matrix;
  o.properties = {nx_new_display(part, nx_annotation_matrix), nx_text(""), nx_links({annotation_local, matrix_local})};
  if (int s = nx_check_annotation_matrix(part.store, o)) return s;
  if (const int kept = nx_annotation_matrix_record(part, annotation_local)) {
    nx_replace(part, kept, std::move(o));
    return 0;
  }
  return nx_add(part, std::move(o)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

int nx_drafting_plane_rows(const Nx_part& part, int local, double rows[9]) {
  const Store_object& o = *store_find(part.store, local);
  if (o.type == nx_smart_pmi) return UF_ERR_NOT_SUPPORTED;
  std::fill_n(rows, 9, 0.0);
  if (o.type == nx_crosshatch) {
    // X and Y along the two axes of its plane coordinates, in axis order.
    double origin[3];
    int axis = 0;
    if (nx_crosshatch_origin(part, o, origin, &axis) != 0 || axis < 0 || axis > 2) return UF_ERR_BAD_VALUE;
    const int c0 = axis == 0 ? 1 : 0, c1 = axis == 2 ? 1 : 2;
    rows[c0] = 1;
    rows[3 + c1] = 1;
    rows[6 + axis] = axis == 1 ? -1 : 1;
    return 0;
  }
  if (!nx_takes_annotation_matrix(o.type) && o.type != nx_assorted_aid) return UF_ERR_WRONG_CLASS;
  // An assorted-parts or attached dimension made in the modelling state
  // lies in the WCS plane of its making: X and Y its axes, Z across them.
  double plane[9];
  bool made_in_plane = false;
  if ((o.type == nx_dimension || o.type == nx_assorted_aid) && nx_is_assorted_parts(o)) {
    Nx_assorted_parts a;
    if (nx_read_assorted_parts(o, a) != 0) return UF_ERR_BAD_VALUE;
    made_in_plane = a.in_plane;
    std::copy_n(a.plane, 9, plane);
  } else if (o.type == nx_dimension && nx_is_attached_dimension(o)) {
    made_in_plane = nx_attached_dimension_plane(o, plane);
  }
  if (!made_in_plane) {
    rows[0] = rows[4] = rows[8] = 1;
    return 0;
  }
  const double *x = plane + 3, *y = plane + 6;
  std::copy_n(x, 3, rows);
  std::copy_n(y, 3, rows + 3);
  rows[6] = x[1] * y[2] - x[2] * y[1];
  rows[7] = x[2] * y[0] - x[0] * y[2];
  rows[8] = x[0] * y[1] - x[1] * y[0];
  return 0;
}
