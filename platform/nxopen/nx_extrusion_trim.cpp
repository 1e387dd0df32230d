// Extrusions trimmed to planar faces of a solid body.
#include <algorithm>
#include <cmath>

#include "platform/nxopen/nx_features.h"
#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_face_queries.h"
#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_geometry.h"

int nx_extrusion_trim_planes(const void* trim, const double direction[3], std::vector<double>& planes,
                             tag_t* body) {
  planes.clear();
  *body = NULL_TAG;
  const auto* t = static_cast<const UF_MODL_SWEEP_TRIM_object_t*>(trim);
  if (t->sign != UF_MODL_TRIM_TO_FACES && t->sign != UF_MODL_TRIM_TO_FACE && t->sign != UF_MODL_TRIM_BETWEEN_FACES)
    return UF_ERR_BAD_VALUE;
  if (t->sign == UF_MODL_TRIM_TO_FACES ? t->trim_count < 3 : t->trim_count != t->sign) return UF_ERR_BAD_VALUE;
  if (!t->trim_objects || t->num_thru_bodies != 0) return UF_ERR_BAD_VALUE;
  // More faces: the faces on one plane are one limit, so that they trim as
  // one face, or between two, when they lie on one or two planes; faces on
  // more planes are not evaluated.
  planes.push_back(0);
  for (int k = 0; k < t->trim_count; ++k) {
    const tag_t face = t->trim_objects[k];
    tag_t owner = NULL_TAG;
    if (int s = UF_MODL_ask_face_body(face, &owner)) return s;
    if (*body != NULL_TAG && owner != *body) return UF_ERR_BAD_VALUE;
    *body = owner;
    int type = 0, sense = 1;
    double point[3], normal[3], box[6], radius = 0, data = 0;
    if (int s = UF_MODL_ask_face_data(face, &type, point, normal, box, &radius, &data, &sense)) return s;
    if (type != UF_MODL_PLANAR_FACE) return UF_MODL_ERR_NOT_EVALUATED;
    const double along = normal[0] * direction[0] + normal[1] * direction[1] + normal[2] * direction[2];
    if (std::fabs(along) < 1e-9) return UF_ERR_BAD_VALUE;
    bool known = false;
    for (int j = 0; j < static_cast<int>(planes[0]) && !known; ++j) {
      const double* p = &planes[static_cast<std::size_t>(1 + 6 * j)];
      const double* n = p + 3;
      const double cosine = n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2];
      const double off = (point[0] - p[0]) * n[0] + (point[1] - p[1]) * n[1] + (point[2] - p[2]) * n[2];
      const double size = std::max({1.0, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2]), std::fabs(point[0]),
                                    std::fabs(point[1]), std::fabs(point[2])});
      known = std::fabs(std::fabs(cosine) - 1) < 1e-9 && std::fabs(off) < 1e-9 * size;
    }
    if (known && t->sign == UF_MODL_TRIM_TO_FACES) continue;
    if (planes[0] == 2) return UF_MODL_ERR_NOT_EVALUATED;
    planes[0] += 1;
    planes.insert(planes.end(), point, point + 3);
    planes.insert(planes.end(), normal, normal + 3);
  }
  int type = 0;
  if (int s = UF_MODL_ask_body_type(*body, &type)) return s;
  return type == UF_MODL_SOLID_BODY ? 0 : UF_ERR_BAD_VALUE;
}

bool nx_trimmed_extrusion_ends(const std::vector<std::array<double, 3>>& corners, const double direction[3],
                               double s0, double s1, const double* planes, std::vector<double>& t0,
                               std::vector<double>& t1) {
  const int count = static_cast<int>(planes[0]);
  // The parameter along the direction where a corner's line meets plane k.
  auto meet = [&](const std::array<double, 3>& c, int k) {
    const double* p = planes + 1 + 6 * k;
    const double* n = p + 3;
    const double num = (p[0] - c[0]) * n[0] + (p[1] - c[1]) * n[1] + (p[2] - c[2]) * n[2];
    return num / (direction[0] * n[0] + direction[1] * n[1] + direction[2] * n[2]);
  };
  t0.clear();
  t1.clear();
  for (const auto& c : corners) {
    if (count == 1) {
      t0.push_back(s0);
      t1.push_back(meet(c, 0));
    } else {
      t0.push_back(meet(c, 0));
      t1.push_back(meet(c, 1));
    }
  }
  // One side each: every corner's start before its end, or every one after
  // (the ends then exchanged).
  bool before = true, after = true;
  for (std::size_t i = 0; i < t0.size(); ++i) {
    before = before && t1[i] > t0[i] + 1e-9;
    after = after && t0[i] > t1[i] + 1e-9;
  }
  if (after) std::swap(t0, t1);
  (void)s1;
  return before || after;
}

int nx_flat_sheet_plane(tag_t sheet, double point[3], double normal[3]) {
  uf_list_p_t faces = nullptr;
  if (UF_MODL_ask_body_faces(sheet, &faces) != 0) return UF_ERR_WRONG_CLASS;
  tag_t face = NULL_TAG;
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  if (n > 0) UF_MODL_ask_list_item(faces, 0, &face);
  UF_MODL_delete_list(&faces);
  double box[4];
  if (face == NULL_TAG || UF_MODL_ask_face_uv_minmax(face, box) != 0) return UF_ERR_WRONG_CLASS;
  auto at = [&](double su, double sv, double p[3], double nn[3]) {
    const double uv[2] = {box[0] + su * (box[1] - box[0]), box[2] + sv * (box[3] - box[2])};
    double du[3], dv[3], d2u[3], d2v[3], radii[2];
    return UF_MODL_ask_face_props(face, uv, p, du, dv, d2u, d2v, nn, radii) == 0;
  };
  if (!at(0.5, 0.5, point, normal)) return UF_ERR_WRONG_CLASS;
  double size = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      double p[3], nn[3];
      if (!at((i + 0.5) / 5, (j + 0.5) / 5, p, nn)) return UF_ERR_WRONG_CLASS;
      const double d[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
      size = std::max(size, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
      const double off = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
      const double along = nn[0] * normal[0] + nn[1] * normal[1] + nn[2] * normal[2];
      if (std::fabs(off) > 1e-9 * std::max(size, 1.0) || along < 1 - 1e-9) return UF_ERR_WRONG_CLASS;
    }
  return 0;
}
