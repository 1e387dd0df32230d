// Extrusions trimmed to planar faces of a solid body.  The trim's faces
// on one or two planes are kept after the planes (nx_features.h), so that
// an update reads the planes from the faces as they are then.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

// The corners (part units) of a planar face bounded by one loop of
// straight edges, in the loop's order: 0, UF_MODL_ERR_NOT_EVALUATED for a
// face with other edges or more loops, or the status of a query.
int face_polygon(tag_t face, double m, std::vector<double>& corners) {
  corners.clear();
  uf_list_p_t edges = nullptr;
  if (int s = UF_MODL_ask_face_edges(face, &edges)) return s;
  int n = 0;
  UF_MODL_ask_list_count(edges, &n);
  std::vector<std::array<std::array<double, 3>, 2>> sides;
  int status = n >= 3 ? 0 : UF_MODL_ERR_NOT_EVALUATED;
  for (int k = 0; k < n && status == 0; ++k) {
    tag_t edge = NULL_TAG;
    int type = 0, kernel = 0;
    UF_MODL_ask_list_item(edges, k, &edge);
    if ((status = UF_MODL_ask_edge_type(edge, &type)) != 0) break;
    if (type != UF_MODL_LINEAR_EDGE) status = UF_MODL_ERR_NOT_EVALUATED;
    if (status == 0) status = UF_PS_ask_ps_tag_of_object(edge, &kernel);
    if (status != 0) break;
    const int vertex_class = KERNEL_CLASS_VERTEX;
    int list = 0, count = 0, ifail = 0;
    IDCOEN(&kernel, &vertex_class, &list, &count, &ifail);
    const std::vector<int> vertices = ifail == 0 ? nx_kernel_list_items(list) : std::vector<int>{};
    if (vertices.size() != 2) {
      status = UF_MODL_ERR_NOT_EVALUATED;
      break;
    }
    std::array<std::array<double, 3>, 2> side{};
    for (std::size_t v = 0; v < 2 && ifail == 0; ++v) {
      int point = 0;
      IDPOFV(&vertices[v], &point, &ifail);
      if (ifail == 0) OUTPOI(&point, side[v].data(), &ifail);
      for (double& c : side[v]) c /= m;
    }
    if (ifail != 0) status = UF_ERR_KERNEL;
    sides.push_back(side);
  }
  UF_MODL_delete_list(&edges);
  if (status != 0) return status;
  // The sides chained end to start; a side left over is another loop.
  double size = 1;
  for (const auto& side : sides)
    for (const auto& p : side) size = std::max({size, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
  auto same = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-9 * size;
  };
  std::vector<bool> used(sides.size(), false);
  used[0] = true;
  std::array<double, 3> at = sides[0][1];
  corners.insert(corners.end(), sides[0][0].begin(), sides[0][0].end());
  for (std::size_t taken = 1; taken < sides.size(); ++taken) {
    bool found = false;
    for (std::size_t k = 0; k < sides.size() && !found; ++k) {
      if (used[k]) continue;
      for (int e = 0; e < 2 && !found; ++e)
        if (same(sides[k][static_cast<std::size_t>(e)], at)) {
          corners.insert(corners.end(), at.begin(), at.end());
          at = sides[k][static_cast<std::size_t>(1 - e)];
          used[k] = found = true;
        }
    }
    if (!found) return UF_MODL_ERR_NOT_EVALUATED;
  }
  if (!same(at, sides[0][0])) return UF_MODL_ERR_NOT_EVALUATED;
  return 0;
}

// Whether the plane through point of unit normal is plane j of a trim's
// planes (a count, then a point and a unit normal each), either way round.
bool on_plane(const std::vector<double>& planes, int j, const double point[3], const double normal[3]) {
  const double* p = &planes[static_cast<std::size_t>(1 + 6 * j)];
  const double* n = p + 3;
  const double cosine = n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2];
  const double off = (point[0] - p[0]) * n[0] + (point[1] - p[1]) * n[1] + (point[2] - p[2]) * n[2];
  const double size = std::max({1.0, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2]), std::fabs(point[0]),
                                std::fabs(point[1]), std::fabs(point[2])});
  return std::fabs(std::fabs(cosine) - 1) < 1e-9 && std::fabs(off) < 1e-9 * size;
}

}  // namespace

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
  // more planes trim as themselves (see below).
  planes.push_back(0);
  std::vector<double> faces = {0};
  bool more = false, polygons = true;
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
    if (t->sign == UF_MODL_TRIM_TO_FACES) {
      // Each face kept as its outward normal and its corners.
      std::vector<double> corners;
      Nx_part* part = nx_work();
      if (!part) return UF_ERR_NO_PART;
      const int polygon = face_polygon(face, nx_metres(*part), corners);
      faces[0] -= 1;
      for (int i = 0; i < 3; ++i) faces.push_back(normal[i] * (sense < 0 ? -1 : 1));
      faces.push_back(static_cast<double>(corners.size() / 3));
      faces.insert(faces.end(), corners.begin(), corners.end());
      polygons = polygons && polygon == 0;
    }
    bool known = false;
    for (int j = 0; j < static_cast<int>(planes[0]) && !known; ++j) known = on_plane(planes, j, point, normal);
    if (known && t->sign == UF_MODL_TRIM_TO_FACES) continue;
    if (planes[0] == 2 || more) {
      more = true;
      continue;
    }
    planes[0] += 1;
    planes.insert(planes.end(), point, point + 3);
    planes.insert(planes.end(), normal, normal + 3);
  }
  int type = 0;
  if (int s = UF_MODL_ask_body_type(*body, &type)) return s;
  if (type != UF_MODL_SOLID_BODY) return UF_ERR_BAD_VALUE;
  if (more) {
    // Beyond two planes every face must be bounded by one loop of lines.
    if (!polygons) return UF_MODL_ERR_NOT_EVALUATED;
    planes = faces;
  }
  return 0;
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

bool nx_extrusion_trim_faces(const std::vector<double>& d, std::size_t* at, std::vector<int>* faces) {
  const std::size_t profile = nx_profile_data_size(d);
  const std::size_t tail = 2 + (nx_tapered_data(d) ? 1 : 0);
  if (profile == 0 || d.size() < profile + 3 + tail + 1) return false;
  const std::size_t planes = profile + 3, rest = d.size() - planes - tail;
  const double count = d[planes];
  if (count != 1 && count != 2) return false;
  const std::size_t block = 1 + 6 * static_cast<std::size_t>(count);
  if (rest <= block) return false;
  const std::size_t from = planes + block;
  const double n = d[from];
  if (!(n >= 1) || n != std::floor(n) || rest != block + 1 + static_cast<std::size_t>(n)) return false;
  if (at) *at = from;
  if (faces) {
    faces->clear();
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) faces->push_back(static_cast<int>(d[from + 1 + k]));
  }
  return true;
}

std::vector<double> nx_extrusion_without_trim_faces(const std::vector<double>& d) {
  std::size_t at = 0;
  if (!nx_extrusion_trim_faces(d, &at, nullptr)) return d;
  std::vector<double> plain(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(at));
  plain.insert(plain.end(), d.begin() + static_cast<std::ptrdiff_t>(at + 1 + static_cast<std::size_t>(d[at])), d.end());
  return plain;
}

int nx_extrusion_trim_planes_now(const std::vector<double>& d, const std::vector<int>& kernel_faces, double m,
                                 std::vector<double>& out) {
  std::size_t at = 0;
  std::vector<int> faces;
  if (!nx_extrusion_trim_faces(d, &at, &faces) || faces.size() != kernel_faces.size()) return UF_ERR_BAD_VALUE;
  const std::size_t planes_at = nx_profile_data_size(d) + 3;
  const double* direction = &d[planes_at - 3];
  // One face up to it, two between them, more: those on one plane one
  // limit, on two planes the two (as the extrusion was made).
  const bool to_faces = faces.size() >= 3;
  std::vector<double> planes = {0};
  for (int face : kernel_faces) {
    int surface = 0, sense = 0, ifail = 0, kind = 0, n = 0;
    double values[11];
    if (face == 0) return UF_ERR_BAD_TAG;
    IDSOFF(&face, &surface, &sense, &ifail);
    if (ifail == 0) OUTSUR(&surface, &kind, &n, values, &ifail);
    if (ifail != 0 || kind != KERNEL_SURFACE_PLANE || n < 6) return UF_MODL_ERR_NOT_EVALUATED;
    double point[3], normal[3];
    for (int i = 0; i < 3; ++i) {
      point[i] = values[i] / m;
      normal[i] = values[3 + i];
    }
    const double along = normal[0] * direction[0] + normal[1] * direction[1] + normal[2] * direction[2];
    if (std::fabs(along) < 1e-9) return UF_ERR_BAD_VALUE;
    bool known = false;
    for (int j = 0; j < static_cast<int>(planes[0]) && to_faces && !known; ++j)
      known = on_plane(planes, j, point, normal);
    if (known) continue;
    // Faces that no longer lie on one or two planes do not trim as planes.
    if (planes[0] == 2) return UF_MODL_ERR_NOT_EVALUATED;
    planes[0] += 1;
    planes.insert(planes.end(), point, point + 3);
    planes.insert(planes.end(), normal, normal + 3);
  }
  out.assign(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(planes_at));
  out.insert(out.end(), planes.begin(), planes.end());
  out.insert(out.end(), d.begin() + static_cast<std::ptrdiff_t>(at), d.end());
  return 0;
}
