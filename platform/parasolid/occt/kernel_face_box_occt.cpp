// ENPBEN and ENBXFA through Open CASCADE's boxes of the face's parameters
// and of the face on the converted shape (for a plane face of straight
// edges the same box, made of its edges without the conversion).
#include <BRepBndLib.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Line.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

// The face's record and its body (its shell's owner), a solid or sheet
// body: 0 or the failure code.
int face_and_body(const int* face, const Store_object** f, int& body) {
  int code = kernel_lookup_class(face, KERNEL_CLASS_FACE, f);
  if (code != 0) return code;
  const Store& store = kernel_session().store;
  body = kernel_body_of(store, *face);
  if (body == 0) return KERNEL_BODY_INCOMPLETE;
  const int kind = store_find(store, body)->properties[KB_KIND].ints[0];
  return kind == KERNEL_BODY_SOLID || kind == KERNEL_BODY_SHEET ? 0 : KERNEL_NOT_OFFERED;
}

// The box of a plane face bounded by straight edges alone, from its edges'
// lines over their pieces: what Open CASCADE's optimal box of the face on
// the converted body gives (a plane face's box is that of its edges, each
// line over the range the conversion gives its edge), without converting
// the body.  False for any other face, which then takes the conversion's.
bool plane_face_box(const Store& store, const Store_object& face, Bnd_Box& bounds) {
  const std::vector<int>& surface = face.properties[KF_SURFACE].ints;
  const Store_object* plane = surface.empty() ? nullptr : store_find(store, surface[0]);
  if (!plane || plane->type != KT_PLANE) return false;
  const std::vector<int>& loops = face.properties[KF_LOOPS].ints;
  if (loops.empty()) return false;
  Bnd_Box found;
  for (int loop : loops) {
    const Store_object* l = store_find(store, loop);
    if (!l || l->properties[KL_VERTEX].ints[0] != 0 || l->properties[KL_FINS].ints.empty()) return false;
    for (int fin : l->properties[KL_FINS].ints) {
      const Store_object* n = store_find(store, fin);
      const int edge = n ? n->properties[KN_EDGE].ints[0] : 0;
      const Store_object* e = edge != 0 ? store_find(store, edge) : nullptr;
      if (!e || e->properties[KE_VERTICES].ints.empty()) return false;
      const int curve = e->properties[KE_CURVE].ints[0];
      if (curve == 0) return false;
      const Handle(Geom_Curve) line = occt_curve_of(store, curve);
      if (line.IsNull() || line->DynamicType() != STANDARD_TYPE(Geom_Line)) return false;
      Kernel_edge_piece piece;
      if (kernel_edge_piece(store, edge, &piece) != 0) return false;
      Bnd_Box along;
      BndLib_Add3dCurve::AddOptimal(GeomAdaptor_Curve(line, piece.t0, piece.t1), 0., along);
      found.Add(along);
    }
  }
  if (found.IsVoid()) return false;
  double x0, y0, z0, x1, y1, z1;
  found.Get(x0, y0, z0, x1, y1, z1);
  bounds.Update(x0, y0, z0, x1, y1, z1);
  return true;
}

// The face as the body's kept conversion holds it: 0, or the failure.
int converted_face(int body, int face, TopoDS_Face& converted) {
  const Kernel_shape* shape = nullptr;
  const int code = kernel_converted_body(body, &shape);
  if (code != 0) return code;
  const auto it = shape->faces.find(face);
  if (it == shape->faces.end()) return KERNEL_EVALUATION_FAILED;
  converted = it->second;
  return 0;
}

}  // namespace

void ENPBEN(const int* face, double box[4], int* ifail) {
  if (kernel_enter("ENPBEN", ifail)) return;
  if (!face || !box) return kernel_report("ENPBEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* f = nullptr;
  int body = 0;
  int code = face_and_body(face, &f, body);
  if (code != 0) return kernel_report("ENPBEN", ifail, code);
  const Store& store = kernel_session().store;
  double found[4] = {0, 0, 0, 0};
  try {
    TopoDS_Face converted;
    code = converted_face(body, *face, converted);
    const Store_object* surface = nullptr;
    if (code == 0) {
      const std::vector<int>& s = f->properties[KF_SURFACE].ints;
      surface = s.empty() ? nullptr : store_find(store, s[0]);
      if (!surface) code = KERNEL_BODY_INCOMPLETE;
    }
    if (code == 0) {
      double u0, u1, v0, v1;
      occt_face_uv_bounds(converted, u0, u1, v0, v1);
      const gp_Pnt2d a = kernel_uv(*surface, u0, v0), b = kernel_uv(*surface, u1, v1);
      found[0] = std::min(a.X(), b.X());
      found[1] = std::max(a.X(), b.X());
      found[2] = std::min(a.Y(), b.Y());
      found[3] = std::max(a.Y(), b.Y());
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_report("ENPBEN", ifail, code);
  std::copy(found, found + 4, box);
  kernel_report("ENPBEN", ifail, 0);
}

void ENBXFA(const int* face, double box[6], int* ifail) {
  if (kernel_enter("ENBXFA", ifail)) return;
  if (!face || !box) return kernel_report("ENBXFA", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* f = nullptr;
  int body = 0;
  int code = face_and_body(face, &f, body);
  if (code != 0) return kernel_report("ENBXFA", ifail, code);
  Bnd_Box bounds;
  try {
    if (!plane_face_box(kernel_session().store, *f, bounds)) {
      TopoDS_Face converted;
      code = converted_face(body, *face, converted);
      if (code == 0) BRepBndLib::AddOptimal(converted, bounds, Standard_False, Standard_False);
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code == 0 && bounds.IsVoid()) code = KERNEL_EVALUATION_FAILED;
  if (code != 0) return kernel_report("ENBXFA", ifail, code);
  bounds.Get(box[0], box[1], box[2], box[3], box[4], box[5]);
  kernel_report("ENBXFA", ifail, 0);
}
