// Facets of a body's faces: the kernel's own grids where every face takes
// one (kernel_facet_grids.h), else Open CASCADE's incremental mesher over
// the converted body.  The mesher's triangulation of each face is read back
// from the shape's text form (occt_triangulation.h), and the normals are
// the face's at each point (its surface's, turned with the face).
#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_facets.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/api/kernel_facet_grids.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"
#include "platform/parasolid/occt/occt_triangulation.h"

namespace {

// The facets of one face of a meshed shape: 0 or the failure code.
int face_facets(const TopoDS_Face& face, Kernel_face_facets& out) {
  std::vector<double> points, uv;
  std::vector<int> triangles;
  if (!occt_read_triangulation(face, points, uv, triangles)) return KERNEL_EVALUATION_FAILED;
  const bool reversed = face.Orientation() == TopAbs_REVERSED;
  const TopLoc_Location& location = face.Location();
  const gp_Trsf place = location.IsIdentity() ? gp_Trsf() : location.Transformation();
  for (std::size_t k = 0; k < points.size() / 3; ++k) {
    gp_Pnt p(points[3 * k], points[3 * k + 1], points[3 * k + 2]);
    p.Transform(place);
    points[3 * k] = p.X(), points[3 * k + 1] = p.Y(), points[3 * k + 2] = p.Z();
  }
  if (reversed)
    for (std::size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
  // Triangles of no area (the mesher's at a pole) are no facets.
  std::vector<int> kept;
  for (std::size_t t = 0; t < triangles.size(); t += 3) {
    auto at = [&](std::size_t c) {
      const std::size_t i = 3 * static_cast<std::size_t>(triangles[t + c]);
      return gp_Pnt(points[i], points[i + 1], points[i + 2]);
    };
    const gp_Vec ab(at(0), at(1)), ac(at(0), at(2));
    const double longest = std::max({ab.SquareMagnitude(), ac.SquareMagnitude(), gp_Vec(at(1), at(2)).SquareMagnitude()});
    if (ab.Crossed(ac).Magnitude() > 1e-12 * longest) kept.insert(kept.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
  }
  if (kept.empty()) return KERNEL_EVALUATION_FAILED;
  // The points the facets use, in their order.
  std::vector<int> index(points.size() / 3, -1);
  std::vector<double> used_points, used_uv;
  for (int& c : kept) {
    const std::size_t i = static_cast<std::size_t>(c);
    if (index[i] < 0) {
      index[i] = static_cast<int>(used_points.size() / 3);
      used_points.insert(used_points.end(), {points[3 * i], points[3 * i + 1], points[3 * i + 2]});
      used_uv.insert(used_uv.end(), {uv[2 * i], uv[2 * i + 1]});
    }
    c = index[i];
  }
  points = std::move(used_points);
  uv = std::move(used_uv);
  triangles = std::move(kept);
  const std::size_t n = points.size() / 3;
  // The face's normal at each point.  Where the first derivatives give
  // none (a pole), the surface's properties find it from the higher ones,
  // turned to the side of the triangles about the point; failing that, the
  // mean of those triangles' normals.
  std::vector<gp_Vec> around(n, gp_Vec(0, 0, 0));
  for (std::size_t t = 0; t < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    auto at = [&](int i) {
      return gp_Pnt(points[3 * static_cast<std::size_t>(i)], points[3 * static_cast<std::size_t>(i) + 1],
                    points[3 * static_cast<std::size_t>(i) + 2]);
    };
    const gp_Vec facet = gp_Vec(at(a), at(b)).Crossed(gp_Vec(at(a), at(c)));
    for (int i : {a, b, c}) around[static_cast<std::size_t>(i)] += facet;
  }
  BRepAdaptor_Surface surface(face);
  BRepLProp_SLProps properties(surface, 2, 1e-12);
  std::vector<gp_Vec> normals(n, gp_Vec(0, 0, 0));
  for (std::size_t k = 0; k < n; ++k) {
    gp_Pnt p;
    gp_Vec du, dv;
    surface.D1(uv[2 * k], uv[2 * k + 1], p, du, dv);
    const gp_Vec normal = du.Crossed(dv);
    const double scale = std::max(du.SquareMagnitude(), dv.SquareMagnitude());
    if (normal.Magnitude() > 1e-10 * scale && normal.Magnitude() > 1e-200) {
      normals[k] = reversed ? -normal : normal;
      continue;
    }
    properties.SetParameters(uv[2 * k], uv[2 * k + 1]);
    if (properties.IsNormalDefined()) {
      const gp_Vec found(properties.Normal());
      normals[k] = found.Dot(around[k]) < 0 ? -found : found;
    } else {
      normals[k] = around[k];
    }
  }
  out.normals.clear();
  for (std::size_t k = 0; k < n; ++k) {
    gp_Vec v = normals[k];
    if (v.Magnitude() < 1e-300) return KERNEL_EVALUATION_FAILED;
    v.Normalize();
    out.normals.insert(out.normals.end(), {v.X(), v.Y(), v.Z()});
  }
  out.points = std::move(points);
  out.triangles = std::move(triangles);
  return 0;
}

}  // namespace

int PK_BODY_make_face_facets(int body, double chord_tolerance, double angle_tolerance,
                             std::vector<Kernel_face_facets>* faces) {
  const char* routine = "PK_BODY_make_face_facets";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!faces) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(&body, KERNEL_CLASS_BODY, &b);
  if (code != 0) return kernel_result(routine, code);
  if (b->type != KT_BODY) return kernel_result(routine, KERNEL_WRONG_CLASS);
  const int kind = b->properties[KB_KIND].ints[0];
  if (kind != KERNEL_BODY_SOLID && kind != KERNEL_BODY_SHEET) return kernel_result(routine, KERNEL_NOT_OFFERED);
  if (!(chord_tolerance > 0) || !std::isfinite(chord_tolerance) || !(angle_tolerance > 0) ||
      !(angle_tolerance < M_PI))
    return kernel_result(routine, KERNEL_BAD_VALUE);
  std::vector<Kernel_face_facets> made;
  code = kernel_grid_facets(body, chord_tolerance, angle_tolerance, &made);
  if (code == 0) {
    *faces = std::move(made);
    return kernel_result(routine, 0);
  }
  code = 0;
  try {
    Kernel_shape shape;
    code = kernel_convert_body(body, shape);
    if (code == 0) {
      BRepMesh_IncrementalMesh mesh(shape.shape, chord_tolerance, Standard_False, angle_tolerance, Standard_False);
      if (!mesh.IsDone()) code = KERNEL_EVALUATION_FAILED;
    }
    if (code == 0)
      for (int face : kernel_body_parts(kernel_session().store, body).faces) {
        const auto it = shape.faces.find(face);
        if (it == shape.faces.end()) continue;  // the back of a sheet face
        Kernel_face_facets f;
        f.face = face;
        code = face_facets(it->second, f);
        if (code != 0) break;
        made.push_back(std::move(f));
      }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_result(routine, code);
  *faces = std::move(made);
  return kernel_result(routine, 0);
}
