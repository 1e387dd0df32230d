// The numbered transformations of the NX Open layer: matrices of a
// translation, a scaling, a rotation and a reflection, and the move or
// copy of objects by such a matrix.
#include <algorithm>
#include <cmath>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

void identity(double m[12]) {
  std::fill_n(m, 12, 0.0);
  m[0] = m[5] = m[10] = 1;
}

void apply_point(const double m[12], const double p[3], double out[3]) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
  std::copy_n(r, 3, out);
}

void apply_vector(const double m[12], const double v[3], double out[3]) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * v[0] + m[4 * i + 1] * v[1] + m[4 * i + 2] * v[2];
  std::copy_n(r, 3, out);
}

// The linear part as a similarity: its scale (above 0) and whether it
// reflects; false when it is not a rotation times a uniform scale.
bool similarity(const double m[12], double& scale, bool& reflects) {
  double c[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = m[4 * j + i];  // column i
  const double s2 = c[0][0] * c[0][0] + c[0][1] * c[0][1] + c[0][2] * c[0][2];
  if (!(s2 > 0)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double dot = c[i][0] * c[j][0] + c[i][1] * c[j][1] + c[i][2] * c[j][2];
      if (std::fabs(dot - (i == j ? s2 : 0.0)) > 1e-9 * s2) return false;
    }
  scale = std::sqrt(s2);
  const double det = c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) - c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
                     c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]);
  reflects = det < 0;
  return true;
}

// The rows X, Y, Z of a matrix moved by the similarity; Y and Z turned
// over when it reflects, so that the rows stay right-handed.
void move_matrix(const double m[12], double scale, bool reflects, const double in[9], double out[9]) {
  for (int r = 0; r < 3; ++r) {
    apply_vector(m, in + 3 * r, out + 3 * r);
    for (int q = 0; q < 3; ++q) out[3 * r + q] /= scale;
  }
  if (reflects)
    for (int q = 3; q < 9; ++q) out[q] = -out[q];
}

// One object moved by the matrix into `out` (with a new matrix object's
// values in `matrix` where it stands on one): 0, or the status.
int move_object(const Nx_part& part, const double m[12], Store_object& o, double matrix[9], bool& new_matrix) {
  auto& p = o.properties;
  new_matrix = false;
  double scale = 1;
  bool reflects = false;
  const bool similar = similarity(m, scale, reflects);
  auto matrix_values = [&](int link) {
    const auto& v = store_find(part.store, link)->properties[nx_p_first].reals;
    move_matrix(m, scale, reflects, v.data(), matrix);
    new_matrix = true;
  };
  switch (o.type) {
    case nx_point: apply_point(m, p[2].reals.data(), p[2].reals.data()); return 0;
    case nx_line:
      apply_point(m, p[2].reals.data(), p[2].reals.data());
      apply_point(m, p[2].reals.data() + 3, p[2].reals.data() + 3);
      return std::hypot(p[2].reals[3] - p[2].reals[0], p[2].reals[4] - p[2].reals[1], p[2].reals[5] - p[2].reals[2]) > 1e-10
                 ? 0
                 : UF_ERR_DEGENERATE;
    case nx_arc: {
      if (!similar) return UF_ERR_NOT_SUPPORTED;
      matrix_values(p[2].ints[0]);
      auto& v = p[3].reals;
      apply_point(m, v.data() + 2, v.data() + 2);
      v[5] *= scale;
      if (reflects) {
        const double start = v[0];
        v[0] = -v[1];
        v[1] = -start;
      }
      return 0;
    }
    case nx_conic: {
      if (!similar) return UF_ERR_NOT_SUPPORTED;
      matrix_values(p[2].ints[0]);
      auto& v = p[4].reals;
      apply_point(m, v.data(), v.data());
      const bool parabola = p[3].ints[0] == UF_conic_parabola_subtype;
      v[6] *= scale;
      if (!parabola) v[7] *= scale;
      if (parabola) v[4] *= scale, v[5] *= scale;
      if (reflects) {
        v[3] = -v[3];
        const double start = v[4];
        v[4] = -v[5];
        v[5] = -start;
      }
      return 0;
    }
    case nx_spline: {
      auto& poles = p[4].reals;
      for (std::size_t k = 0; k < poles.size(); k += 4) {
        const double w = poles[k + 3];
        double q[3] = {poles[k] / w, poles[k + 1] / w, poles[k + 2] / w};
        apply_point(m, q, q);
        for (int c = 0; c < 3; ++c) poles[k + c] = q[c] * w;
      }
      return 0;
    }
    case nx_plane: {
      if (!similar) return UF_ERR_NOT_SUPPORTED;
      auto& v = p[2].reals;
      apply_point(m, v.data(), v.data());
      apply_vector(m, v.data() + 3, v.data() + 3);
      const double l = std::hypot(v[3], v[4], v[5]);
      for (int c = 3; c < 6; ++c) v[c] /= l;
      return 0;
    }
    case nx_csys:
      if (!similar || reflects) return UF_ERR_NOT_SUPPORTED;
      matrix_values(p[2].ints[0]);
      apply_point(m, p[3].reals.data(), p[3].reals.data());
      return 0;
    default: return UF_ERR_WRONG_CLASS;
  }
}

}  // namespace

int uf5943(const double translation[3], double matrix[12]) {
  if (int s = nx_enter("uf5943")) return s;
  if (!translation || !matrix) return UF_ERR_NULL_ARGUMENT;
  if (!std::all_of(translation, translation + 3, [](double v) { return std::isfinite(v); })) return UF_ERR_BAD_VALUE;
  identity(matrix);
  for (int i = 0; i < 3; ++i) matrix[4 * i + 3] = translation[i];
  return 0;
}

int uf5944(int type, const double scales[3], const double point[3], double matrix[12]) {
  if (int s = nx_enter("uf5944")) return s;
  if (!scales || !point || !matrix) return UF_ERR_NULL_ARGUMENT;
  if (type != 1 && type != 2) return UF_ERR_BAD_VALUE;
  const double f[3] = {scales[0], type == 1 ? scales[0] : scales[1], type == 1 ? scales[0] : scales[2]};
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(f[i]) || !(f[i] > 0) || !std::isfinite(point[i])) return UF_ERR_BAD_VALUE;
  identity(matrix);
  for (int i = 0; i < 3; ++i) {
    matrix[5 * i] = f[i];
    matrix[4 * i + 3] = point[i] - f[i] * point[i];
  }
  return 0;
}

int uf5945(const double origin[3], const double direction[3], double angle, double matrix[12]) {
  if (int s = nx_enter("uf5945")) return s;
  if (!origin || !direction || !matrix) return UF_ERR_NULL_ARGUMENT;
  const double l = std::hypot(direction[0], direction[1], direction[2]);
  if (!(l > 1e-12) || !std::isfinite(l) || !std::isfinite(angle)) return UF_ERR_BAD_VALUE;
  const double a[3] = {direction[0] / l, direction[1] / l, direction[2] / l};
  const double r = angle * M_PI / 180, c = std::cos(r), s = std::sin(r), t = 1 - c;
  const double R[3][3] = {{t * a[0] * a[0] + c, t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1]},
                          {t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c, t * a[1] * a[2] - s * a[0]},
                          {t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) matrix[4 * i + j] = R[i][j];
    matrix[4 * i + 3] = origin[i] - (R[i][0] * origin[0] + R[i][1] * origin[1] + R[i][2] * origin[2]);
  }
  return store_finite(matrix, 12) ? 0 : UF_ERR_BAD_VALUE;
}

int uf5946(tag_t plane, double matrix[12]) {
  if (int s = nx_enter("uf5946")) return s;
  if (!matrix) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(plane, nx_plane, part, local)) return s;
  const double* v = store_find(part->store, local)->properties[nx_p_first].reals.data();
  const double l = std::hypot(v[3], v[4], v[5]);
  const double n[3] = {v[3] / l, v[4] / l, v[5] / l};
  const double d = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) matrix[4 * i + j] = (i == j ? 1.0 : 0.0) - 2 * n[i] * n[j];
    matrix[4 * i + 3] = 2 * d * n[i];
  }
  return 0;
}

int uf5947(const double matrix[12], const tag_t* objects, int count, int move_or_copy, int destination_layer,
           int trace_curves, tag_t* copies) {
  if (int s = nx_enter("uf5947")) return s;
  if (!matrix || (count > 0 && (!objects || !copies))) return UF_ERR_NULL_ARGUMENT;
  if (count < 0 || (move_or_copy != 1 && move_or_copy != 2) || destination_layer < 0 ||
      destination_layer > UF_LAYER_MAX_LAYER || trace_curves != 2 || !store_finite(matrix, 12))
    return UF_ERR_BAD_VALUE;
  struct Moved {
    Nx_part* part;
    int local;
    Store_object object;
    double matrix[9];
    bool new_matrix;
  };
  std::vector<Moved> moved;
  for (int k = 0; k < count; ++k) {
    Moved m{};
    if (int s = nx_find(objects[k], m.part, m.local)) return s;
    m.object = *store_find(m.part->store, m.local);
    if (int s = move_object(*m.part, matrix, m.object, m.matrix, m.new_matrix)) return s;
    if (nx_check_display(m.object.properties[nx_p_display].ints) == 0 && destination_layer > 0)
      m.object.properties[nx_p_display].ints[nx_d_layer] = destination_layer;
    moved.push_back(std::move(m));
  }
  for (std::size_t k = 0; k < moved.size(); ++k) {
    Moved& m = moved[k];
    if (m.new_matrix) {
      Store_object mx;
      mx.type = nx_matrix;
      mx.properties = {nx_new_display(*m.part, nx_matrix), nx_text(""), nx_reals(m.matrix, 9)};
      const tag_t t = nx_add(*m.part, std::move(mx));
      if (t == NULL_TAG) return UF_ERR_TAGS_USED_UP;
      m.object.properties[nx_p_first].ints[0] = m.part->locals.at(t);
    }
    if (move_or_copy == 1) {
      nx_replace(*m.part, m.local, std::move(m.object));
      copies[k] = objects[k];
    } else {
      copies[k] = nx_add(*m.part, std::move(m.object));
      if (copies[k] == NULL_TAG) return UF_ERR_TAGS_USED_UP;
    }
  }
  return 0;
}
