// CLABYS, ENCONT and ENBXEN through Open CASCADE's distance, classifier
// and box on the converted shapes; OUTSUR from the records.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Bnd_Box.hxx>
#include <BRepTools.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

// A body of one of the kinds that has faces, converted: 0, or the failure
// code.
int face_body(const int* body, bool solid_only, Kernel_shape& shape) {
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code != 0) return code;
  const int kind = b->properties[KB_KIND].ints[0];
  // This test comes first so that a caller needing a solid gets KERNEL_WRONG_CLASS for a sheet,
  // while a caller taking both gets KERNEL_NOT_OFFERED only for the remaining kinds.
  if (solid_only && kind != KERNEL_BODY_SOLID) return KERNEL_WRONG_CLASS;
  if (kind != KERNEL_BODY_SOLID && kind != KERNEL_BODY_SHEET) return KERNEL_NOT_OFFERED;
  return kernel_convert_body(*body, shape);
}

// The reach is the classifier's tolerance, so a point that close to the boundary comes back as
// TopAbs_ON, not TopAbs_IN. Open CASCADE may raise Standard_Failure here, so call it inside a try
// block.
TopAbs_State state_of(const TopoDS_Shape& solid, const gp_Pnt& p) {
  BRepClass3d_SolidClassifier classifier(solid, p, KERNEL_CLASH_REACH);
  return classifier.State();
}

}  // namespace

// Only the first face is used, since one point is enough for the containment test. A shape without
// faces gives false and leaves *point as it was.
bool occt_point_on_shape(const TopoDS_Shape& shape, gp_Pnt* point) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    // A point of its first edge, taken through the edge's curve on the
    // face, lies on the face whatever holes the face has; the middle of
    // the parameter box may fall in one.
    if (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More()) {
      const BRepAdaptor_Curve curve(TopoDS::Edge(edge.Current()), face);
      *point = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
      return true;
    }
    // Reached only by a face with no edges, which therefore has no holes, so the middle of its
    // parameter box does lie on it.
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    *point = BRepAdaptor_Surface(face).Value(0.5 * (u0 + u1), 0.5 * (v0 + v1));
    return true;
  }
  return false;
}

// Works in two stages: a search for a pair of faces within reach, then, if there is none, a test
// of whether one body lies inside the other. The first hit ends the work, so n_clashes is 0 or 1,
// and both outputs are written only on success.
void CLABYS(const int* first, const int* second, int* n_clashes, int* kind, int* ifail) {
  if (kernel_enter("CLABYS", ifail)) return;
  if (!first || !second || !n_clashes || !kind) return kernel_report("CLABYS", ifail, KERNEL_NULL_ARGUMENT);
  Kernel_shape a, b;
  int code = 0;
  int found = 0;
  try {
    code = face_body(first, false, a);
    if (code == 0) code = face_body(second, false, b);
    // Compared after both conversions, so a tag that fails its lookup reports its own code even
    // when the two are equal.
    if (code == 0 && *first == *second) code = KERNEL_BAD_VALUE;
    if (code == 0) {
      // Faces whose boxes (each holding its face) lie farther apart than
      // the reach cannot touch: only the pairs near each other are measured.
      std::vector<TopoDS_Shape> second_faces;
      std::vector<Bnd_Box> second_boxes;
      Bnd_Box second_box;
      for (TopExp_Explorer j(b.shape, TopAbs_FACE); j.More(); j.Next()) {
        Bnd_Box box;
        BRepBndLib::Add(j.Current(), box, Standard_False);
        // Only the second body's boxes grow. With a reach r, two faces a gap of r apart along x
        // still have meeting boxes and get measured; without the growth that pair would be
        // skipped.
        box.Enlarge(KERNEL_CLASH_REACH);
        second_faces.push_back(j.Current());
        second_boxes.push_back(box);
        // The union of the grown boxes lets a face of the first body that misses it skip the whole
        // inner loop.
        second_box.Add(box);
      }
      for (TopExp_Explorer i(a.shape, TopAbs_FACE); i.More() && code == 0 && found == 0; i.Next()) {
        Bnd_Box box;
        BRepBndLib::Add(i.Current(), box, Standard_False);
        if (box.IsOut(second_box)) continue;
        for (std::size_t j = 0; j < second_faces.size() && code == 0 && found == 0; ++j) {
          if (box.IsOut(second_boxes[j])) continue;
          // Measures face against face, so a body lying wholly inside the other shows a positive
          // distance here and is left to the containment tests below.
          BRepExtrema_DistShapeShape extrema(i.Current(), second_faces[j]);
          if (!extrema.IsDone()) code = KERNEL_EVALUATION_FAILED;
          else if (extrema.Value() <= KERNEL_CLASH_REACH) found = KERNEL_CLASH_FACES;
        }
      }
    }
    // Apart faces: one solid may still hold the other.
    const Store& store = kernel_session().store;
    // The dereference relies on both tags having passed face_body, so test code == 0 before
    // calling this.
    auto solid = [&](int body) { return store_find(store, body)->properties[KB_KIND].ints[0] == KERNEL_BODY_SOLID; };
    gp_Pnt p;
    // With no faces within reach, a connected first body lies wholly inside or wholly outside the
    // second, so one point decides. Only a solid has an inside, hence the kind test before the
    // classifier.
    if (code == 0 && found == 0 && solid(*second) && occt_point_on_shape(a.shape, &p) && state_of(b.shape, p) == TopAbs_IN)
      found = KERNEL_CLASH_FIRST_INSIDE;
    if (code == 0 && found == 0 && solid(*first) && occt_point_on_shape(b.shape, &p) && state_of(a.shape, p) == TopAbs_IN)
      found = KERNEL_CLASH_SECOND_INSIDE;
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_report("CLABYS", ifail, code);
  *n_clashes = found != 0 ? 1 : 0;
  *kind = found;
  kernel_report("CLABYS", ifail, 0);
}

void ENCONT(const int* body, const int* point, int* result, int* ifail) {
  if (kernel_enter("ENCONT", ifail)) return;
  if (!body || !result) return kernel_report("ENCONT", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* p = nullptr;
  // The point is looked up before the body, so a bad point costs no conversion.
  int code = kernel_lookup_class(point, KERNEL_CLASS_POINT, &p);
  Kernel_shape shape;
  TopAbs_State state = TopAbs_UNKNOWN;
  try {
    if (code == 0) code = face_body(body, true, shape);
    if (code == 0) {
      const std::vector<double>& xyz = p->properties[0].reals;
      state = state_of(shape.shape, gp_Pnt(xyz[0], xyz[1], xyz[2]));
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  // The state is also unknown after an earlier failure; the test on code keeps that failure's own
  // code from being overwritten.
  if (code == 0 && state == TopAbs_UNKNOWN) code = KERNEL_EVALUATION_FAILED;
  if (code != 0) return kernel_report("ENCONT", ifail, code);
  *result = state == TopAbs_IN ? KERNEL_CONTAINED_INSIDE
            : state == TopAbs_ON ? KERNEL_CONTAINED_ON
                                 : KERNEL_CONTAINED_OUTSIDE;
  kernel_report("ENCONT", ifail, 0);
}

void ENBXEN(const int* body, double box[6], int* ifail) {
  if (kernel_enter("ENBXEN", ifail)) return;
  if (!body || !box) return kernel_report("ENBXEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  int code = kernel_lookup(body, &b);
  // A face: the box of the face within its body.
  const bool face = code == 0 && b->type == KT_FACE;
  // For a face the conversion needed is that of its body, while *body still names the face in the
  // lookup further down.
  const int owner = face ? kernel_body_of(kernel_session().store, *body) : *body;
  if (code == 0 && !face && b->type != KT_BODY) code = KERNEL_WRONG_CLASS;
  if (code == 0 && owner == 0) code = KERNEL_BODY_INCOMPLETE;
  // The body's kept conversion (the box of each face of a body asked in
  // turn, or a body's box after its volume, converts it once).
  const Kernel_shape* shape = nullptr;
  Bnd_Box bounds;
  try {
    if (code == 0) code = kernel_converted_body(owner, &shape);
    // Checked first because at() on a missing key throws std::out_of_range, which the
    // Standard_Failure handler does not catch.
    if (code == 0 && face && !shape->faces.count(*body)) code = KERNEL_BODY_INCOMPLETE;
    if (code == 0)
      BRepBndLib::AddOptimal(face ? TopoDS_Shape(shape->faces.at(*body)) : shape->shape, bounds, Standard_False,
                             Standard_False);
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  // Get raises an exception on a void box and is called outside the try block, so an empty result
  // has to be turned into a code here.
  if (code == 0 && bounds.IsVoid()) code = KERNEL_BODY_INCOMPLETE;
  if (code != 0) return kernel_report("ENBXEN", ifail, code);
  // Fills the three minima first, then the three maxima, each in x, y, z order.
  bounds.Get(box[0], box[1], box[2], box[3], box[4], box[5]);
  kernel_report("ENBXEN", ifail, 0);
}

// Reads the record alone, with no conversion. Every surface gets its kind, but only the five
// analytic types give data; for others n_data is 0 and data is left untouched.
void OUTSUR(const int* surface, int* kind, int* n_data, double data[11], int* ifail) {
  if (kernel_enter("OUTSUR", ifail)) return;
  if (!kind || !n_data || !data) return kernel_report("OUTSUR", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* s = nullptr;
  const int code = kernel_lookup_class(surface, KERNEL_CLASS_SURFACE, &s);
  if (code != 0) return kernel_report("OUTSUR", ifail, code);
  *kind = kernel_type_kind(s->type);
  *n_data = 0;
  const bool analytic = s->type == KT_PLANE || s->type == KT_CYLINDER || s->type == KT_CONE ||
                        s->type == KT_SPHERE || s->type == KT_TORUS;
  if (analytic) {
    const std::vector<double>& r = s->properties[0].reals;
    // The cap matches the caller's array of 11: a record of 7 reals sets n_data to 7 and leaves
    // data[7] to data[10] alone, and one of 12 would be cut to 11.
    for (std::size_t i = 0; i < r.size() && i < 11; ++i) data[i] = r[i];
    *n_data = static_cast<int>(std::min<std::size_t>(r.size(), 11));
  }
  kernel_report("OUTSUR", ifail, 0);
}
