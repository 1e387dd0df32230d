// Matrix services and drawing view counts of the NX Open layer.
#include <algorithm>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drawing_points.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"

int UF_MTX3_transpose(const double m[9], double t[9]) {
  if (int s = nx_enter("UF_MTX3_transpose")) return s;
  if (!m || !t) return UF_ERR_NULL_ARGUMENT;
  // The result is built in a local array and copied last, so t may be the same array as m. Writing
  // straight into t would then overwrite elements still to be read.
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = m[3 * j + i];
  std::copy_n(r, 9, t);
  return 0;
}

int UF_MTX3_vec_multiply(const double v[3], const double m[9], double out[3]) {
  if (int s = nx_enter("UF_MTX3_vec_multiply")) return s;
  if (!v || !m || !out) return UF_ERR_NULL_ARGUMENT;
  double r[3];
  // Each result is the dot product of a matrix row with v. With row 0 as {0, 1, 0} and v as {1, 2,
  // 3}, out[0] is 2. The local array lets out be the same as v.
  for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
  std::copy_n(r, 3, out);
  return 0;
}

namespace {

// The member views of a drawing (store tag), its sheet view not counted.
int member_view_count(const Nx_part& part, int drawing) {
  std::vector<int> views;
  for (int user : store_users(part.store, drawing)) {
    const Store_object& d = *store_find(part.store, user);
    // The type is tested before the links are read, and link 1 must name this drawing.
    if (d.type != nx_view_data || d.properties[vd_links].ints[1] != drawing) continue;
    // Member number 0 marks the sheet view.
    if (d.properties[vd_ints].ints[vi_member] == 0) continue;
    views.push_back(d.properties[vd_links].ints[0]);
  }
  // std::unique drops only neighbouring repeats, so the sort must come first: 7, 5, 7 becomes 5,
  // 7, 7 and counts as 2.
  std::sort(views.begin(), views.end());
  return static_cast<int>(std::unique(views.begin(), views.end()) - views.begin());
}

}  // namespace

int UF_DRAW_ask_num_views(tag_t drawing, int* count) {
  if (int s = nx_enter("UF_DRAW_ask_num_views")) return s;
  if (!count) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(drawing, nx_drawing, part, local)) return s;
  *count = member_view_count(*part, local);
  return 0;
}

int uc6498(const char* drawing_name, int* view_count) {
  if (int s = nx_enter("uc6498")) return s;
  if (!drawing_name || !view_count) return UF_ERR_NULL_ARGUMENT;
  *view_count = 0;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const int local = nx_drawing_by_name(*part, drawing_name);
  // The numbered routine answers 1, not an error code, for a drawing name that is not found.
  if (!local) return 1;
  *view_count = member_view_count(*part, local);
  return 0;
}
