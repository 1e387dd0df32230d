// The curves of a lightweight section and the corners of its box: the
// outlines of the section's cut faces, computed by the session's kernel
// from copies of the bodies the section's view shows, and made curves of
// the work part.
#include <array>
#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace NXOpen {

namespace {

using Vec = std::array<double, 3>;
using status::check;
using status::fail;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec unit(const Point3d& p) {
  const double l = std::hypot(p.X, p.Y, p.Z);
  if (!(l > 1e-12) || !std::isfinite(l)) fail(UF_ERR_BAD_VALUE);
  return {p.X / l, p.Y / l, p.Z / l};
}

// A half space the section keeps: the points p with n . (p - o) <= 0
// (behind the plane), or >= 0 when `ahead`.  Part units.
struct Half_space {
  Vec origin, normal;
  bool ahead;
};

// Within this of a cut plane (metres) a point lies on it.
constexpr double on_plane = 1e-6;

// Cuts the kernel bodies by the half space: the pieces inside it; the
// others are deleted.  0 or the status.
int keep_inside(std::vector<int>& pieces, const Half_space& h, double m) {
  const double origin[3] = {h.origin[0] * m, h.origin[1] * m, h.origin[2] * m};
  int plane = 0, ifail = 0;
  CRPLSU(origin, h.normal.data(), &plane, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  const int list = nx_kernel_tag_list(pieces);
  int front = 0, back = 0;
  if (list != 0) SECTBY(&list, &plane, &front, &back, &ifail);
  nx_kernel_delete(list);
  nx_kernel_delete(plane);
  if (list == 0 || ifail != 0) return UF_ERR_KERNEL;
  const std::vector<int> ahead = nx_kernel_list_items(front), behind = nx_kernel_list_items(back);
  for (int p : h.ahead ? behind : ahead) nx_kernel_delete(p);
  pieces = h.ahead ? ahead : behind;
  return 0;
}

// Whether the kernel point (metres) lies on the plane of a half space.
bool on_a_plane(const double p[3], const std::vector<Half_space>& spaces, double m) {
  for (const Half_space& h : spaces) {
    const Vec d = {p[0] - h.origin[0] * m, p[1] - h.origin[1] * m, p[2] - h.origin[2] * m};
    if (std::fabs(dot(d, h.normal)) < on_plane) return true;
  }
  return false;
}

// A matrix object of the frame of X and Z (unit, at right angles).
int frame_matrix(const double x[3], const double z[3], tag_t* matrix) {
  Vec X = {x[0], x[1], x[2]}, Z = {z[0], z[1], z[2]};
  const double lz = std::sqrt(dot(Z, Z));
  for (double& v : Z) v /= lz;
  const double d = dot(X, Z);
  for (int k = 0; k < 3; ++k) X[k] -= d * Z[k];
  const double lx = std::sqrt(dot(X, X));
  for (double& v : X) v /= lx;
  const double values[9] = {X[0], X[1], X[2],
                            Z[1] * X[2] - Z[2] * X[1], Z[2] * X[0] - Z[0] * X[2], Z[0] * X[1] - Z[1] * X[0],
                            Z[0], Z[1], Z[2]};
  return UF_CSYS_create_matrix(values, matrix);
}

// The curve of a kernel edge as a line, arc or ellipse of the work part
// (part units): 0 with its tag, NULL_TAG for an edge of another kind of
// curve; else the status.  The matrix objects made are added to the list.
int curve_of_edge(int edge, double m, tag_t* made, std::vector<tag_t>& matrices) {
  *made = NULL_TAG;
  Nx_curve c;
  if (const int s = nx_kernel_edge_curve(edge, m, c)) return s == UF_ERR_NOT_SUPPORTED ? 0 : s;
  const double* v = c.values.data();
  if (c.kind == nx_line) {
    UF_CURVE_line_t line;
    for (int k = 0; k < 3; ++k) line.start_point[k] = v[k], line.end_point[k] = v[3 + k];
    return UF_CURVE_create_line(&line, made);
  }
  tag_t matrix = NULL_TAG;
  if (int s = frame_matrix(c.matrix, c.matrix + 6, &matrix)) return s;
  matrices.push_back(matrix);
  if (c.kind == nx_arc) {  // start and end angles, centre, radius
    UF_CURVE_arc_t arc;
    arc.matrix_tag = matrix;
    arc.start_angle = v[0];
    arc.end_angle = v[1];
    for (int k = 0; k < 3; ++k) arc.arc_center[k] = v[2 + k];
    arc.radius = v[5];
    return UF_CURVE_create_arc(&arc, made);
  }
  UF_CURVE_conic_t conic;  // an ellipse: centre, rotation, parameters, radii
  conic.matrix_tag = matrix;
  conic.conic_type = UF_conic_ellipse_subtype;
  for (int k = 0; k < 3; ++k) conic.center[k] = v[k];
  conic.rotation_angle = v[3];
  conic.start_param = v[4];
  conic.end_param = v[5];
  conic.k1 = v[6];
  conic.k2 = v[7];
  return UF_CURVE_create_conic(&conic, made);
}

// The edges of the kernel pieces that lie on a plane of the half spaces
// (their ends and their middle), made curves of the work part.
int outline_curves(const std::vector<int>& pieces, const std::vector<Half_space>& spaces, double m,
                   std::vector<tag_t>& curves, std::vector<tag_t>& matrices) {
  for (int piece : pieces) {
    const int edge_class = KERNEL_CLASS_EDGE;
    int list = 0, count = 0, ifail = 0;
    IDCOEN(&piece, &edge_class, &list, &count, &ifail);
    if (ifail != 0) return UF_ERR_KERNEL;
    for (int edge : nx_kernel_list_items(list)) {
      Nx_kernel_edge e;
      if (nx_kernel_edge(edge, e) != 0) return UF_ERR_KERNEL;
      const double t_mid = e.t_end > e.t_start ? (e.t_start + e.t_end) / 2 : e.t_start + M_PI;
      double middle[3];
      ENPOPC(&e.curve, &t_mid, middle, &ifail);
      if (ifail != 0 || !on_a_plane(e.start, spaces, m) || !on_a_plane(e.end, spaces, m) ||
          !on_a_plane(middle, spaces, m))
        continue;
      tag_t made = NULL_TAG;
      if (int s = curve_of_edge(edge, m, &made, matrices)) return s;
      if (made != NULL_TAG) curves.push_back(made);
    }
  }
  return 0;
}

// A kernel copy of a solid body the work part shows: one of its own, or
// an object occurrence of one placed into it by the occurrence's
// transform; *copy 0 for any other object.  0 or the status.
int solid_copy(const Nx_part& work, tag_t body, int* copy) {
  *copy = 0;
  int type = 0, subtype = 0;
  if (UF_OBJ_ask_type_and_subtype(body, &type, &subtype) != 0 || type != UF_solid_type ||
      subtype != UF_solid_body_subtype)
    return 0;
  tag_t prototype = body;
  double t[4][4] = {};
  const Nx_occurrence_tree& tree = nx_occurrences();
  const auto it = tree.all.find(body);
  const bool placed = it != tree.all.end();
  if (placed && (it->second.root != &work || nx_object_occurrence_metres(body, &prototype, t) != 0)) return 0;
  Nx_part* owner = nullptr;
  int local = 0, kernel = 0;
  if (nx_body_kernel(prototype, owner, local, kernel) != 0 || (!placed && owner != &work) ||
      nx_body_kind(kernel) != KERNEL_BODY_SOLID)
    return 0;
  double matrix[16] = {};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) matrix[4 * r + c] = t[r][c];
  matrix[15] = 1;
  return nx_kernel_placed_copy(kernel, placed ? matrix : nullptr, copy) == 0 ? 0 : UF_ERR_KERNEL;
}

}  // namespace

std::vector<NXObject*> LightweightSectionBuilder::GetSectionCurves() {
  if (int s = nx_enter("NXOpen::LightweightSectionBuilder::GetSectionCurves")) fail(s);
  ModelingView* view = View();
  if (!view) fail(UF_ERR_NO_VIEW);
  Nx_part* work = nx_work();
  if (!work) fail(UF_ERR_NO_PART);
  // What the section keeps: behind each plane, and ahead of its copy at
  // the thickness for a slice, two planes and a box.
  const int planes = type_ == TypeBox ? 3 : 1;
  const bool bounded = type_ != TypeOnePlane || clip_ == ClipTypeSlice;
  std::vector<Half_space> spaces;
  for (int k = 0; k < planes; ++k) {
    const Plane& p = planes_[k];
    const Vec n = unit(p.normal), o = {p.origin.X, p.origin.Y, p.origin.Z};
    spaces.push_back({o, n, false});
    // A plane of no thickness bounds its own side only.
    if (bounded && p.thickness > 0)
      spaces.push_back({{o[0] - p.thickness * n[0], o[1] - p.thickness * n[1], o[2] - p.thickness * n[2]}, n, true});
  }
  int n_visible = 0, n_clipped = 0;
  tag_t *visible = nullptr, *clipped = nullptr;
  check(UF_VIEW_ask_visible_objects(view->Tag(), &n_visible, &visible, &n_clipped, &clipped));
  const std::vector<tag_t> shown(visible, visible + n_visible);
  UF_free(visible);
  UF_free(clipped);
  const double m = nx_metres(*work);
  std::vector<tag_t> curves, matrices;
  int status = 0;
  for (tag_t body : shown) {
    int copy = 0;
    status = solid_copy(*work, body, &copy);
    if (status != 0) break;
    if (copy == 0) continue;
    std::vector<int> pieces = {copy};
    for (const Half_space& h : spaces) {
      if (pieces.empty()) break;
      status = keep_inside(pieces, h, m);
      if (status != 0) break;
    }
    if (status == 0) status = outline_curves(pieces, spaces, m, curves, matrices);
    for (int p : pieces) nx_kernel_delete(p);
    if (status != 0) break;
  }
  if (status != 0) {
    // Nothing half made is left.
    for (const std::vector<tag_t>* made : {&curves, &matrices})
      for (tag_t t : *made) UF_OBJ_delete_object(t);
    fail(status);
  }
  std::vector<NXObject*> out;
  for (tag_t c : curves) out.push_back(handed::hand_out<NXObject>(c));
  return out;
}

std::vector<Point3d> LightweightSectionBuilder::GetBoundingBoxComponents() const {
  if (int s = nx_enter("NXOpen::LightweightSectionBuilder::GetBoundingBoxComponents")) fail(s);
  std::vector<Point3d> corners;
  if (type_ != TypeBox) return corners;
  Vec n[3];
  Vec corner = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    n[k] = unit(planes_[k].normal);
    const Point3d& o = planes_[k].origin;
    const double offset = o.X * n[k][0] + o.Y * n[k][1] + o.Z * n[k][2];
    for (int i = 0; i < 3; ++i) corner[i] += offset * n[k][i];
  }
  for (int bits = 0; bits < 8; ++bits) {
    Vec p = corner;
    for (int k = 0; k < 3; ++k)
      if (bits & (1 << k))
        for (int i = 0; i < 3; ++i) p[i] -= planes_[k].thickness * n[k][i];
    corners.push_back({p[0], p[1], p[2]});
  }
  return corners;
}

}  // namespace NXOpen
