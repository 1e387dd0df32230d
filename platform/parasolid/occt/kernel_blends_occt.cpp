// Blends and chamfers of edges through Open CASCADE's fillet and chamfer
// builders, and face tapers through its draft builder, written back into the kernel's records as the booleans write
// their results (kernel_booleans_occt.h).
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <gp_Trsf.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <TopTools_ListOfShape.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <gp_Pln.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_booleans_occt.h"

namespace {

Store& store() { return kernel_session().store; }

// The faces the builder made from each face of the converted body.
template <typename Builder>
Kernel_face_origins origins_of(Builder& builder, const Kernel_shape& source) {
  Kernel_face_origins origins;
  for (const auto& [tag, face] : source.faces) {
    origins[face.TShape().get()] = tag;
    for (const TopoDS_Shape& piece : builder.Modified(face)) origins[piece.TShape().get()] = tag;
  }
  return origins;
}

// A builder's result (one solid) in the records: 0 with the made body, or
// the failure code.
int write_result(const TopoDS_Shape& result, const Kernel_shape& shape, const Kernel_face_origins& origins, int* made) {
  return kernel_write_one_solid(result, {&shape}, origins, KERNEL_BLEND_FAILED, made);
}

// The blend on the converted body and its result in the records: 0 with
// the made body, or the failure code.
int blend(int body, const std::vector<int>& edges, int kind, const double values[2], int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(body, shape)) return code;
  TopoDS_Shape result;
  Kernel_face_origins origins;
  if (kind == 1) {
    BRepFilletAPI_MakeFillet fillet(shape.shape);
    for (int e : edges) fillet.Add(values[0], shape.edges.at(e));
    fillet.Build();
    if (!fillet.IsDone()) return KERNEL_BLEND_FAILED;
    result = fillet.Shape();
    origins = origins_of(fillet, shape);
  } else {
    BRepFilletAPI_MakeChamfer chamfer(shape.shape);
    for (int e : edges) {
      // The face the first offset is measured on: the first face of the edge.
      const TopoDS_Edge& edge = shape.edges.at(e);
      TopoDS_Face face;
      for (const auto& [tag, f] : shape.faces) {
        for (TopExp_Explorer x(f, TopAbs_EDGE); x.More() && face.IsNull(); x.Next())
          if (x.Current().IsSame(edge)) face = f;
        if (!face.IsNull()) break;
      }
      if (face.IsNull()) return KERNEL_BLEND_FAILED;
      chamfer.Add(values[0], values[1], edge, face);
    }
    chamfer.Build();
    if (!chamfer.IsDone()) return KERNEL_BLEND_FAILED;
    result = chamfer.Shape();
    origins = origins_of(chamfer, shape);
  }
  return write_result(result, shape, origins, made);
}

// The draft is built on a copy of the body in millimetres and brought back:
// in metres the builder's fixed tolerances are coarse against the faces,
// and its intersections of a drafted round with the walls it runs into
// need not end (a rounded pocket's corner).
int taper(int body, const std::vector<int>& faces, const double point[3], const double direction[3], double angle,
          int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(body, shape)) return code;
  constexpr double mm = 1000;
  gp_Trsf up, down;
  up.SetScale(gp_Pnt(0, 0, 0), mm);
  down.SetScale(gp_Pnt(0, 0, 0), 1 / mm);
  BRepBuilderAPI_Transform in_mm(shape.shape, up, true);
  if (!in_mm.IsDone()) return KERNEL_BLEND_FAILED;
  BRepOffsetAPI_DraftAngle draft(in_mm.Shape());
  const gp_Dir d(direction[0], direction[1], direction[2]);
  const gp_Pln neutral(gp_Pnt(point[0] * mm, point[1] * mm, point[2] * mm), d);
  for (int f : faces) {
    draft.Add(TopoDS::Face(in_mm.ModifiedShape(shape.faces.at(f))), d, angle, neutral);
    if (!draft.AddDone()) return KERNEL_BLEND_FAILED;
  }
  draft.Build();
  if (!draft.IsDone()) return KERNEL_BLEND_FAILED;
  BRepBuilderAPI_Transform back(draft.Shape(), down, true);
  if (!back.IsDone()) return KERNEL_BLEND_FAILED;
  // Each face of the body, through the copy and the draft, to the faces
  // brought back.
  std::map<const TopoDS_TShape*, const TopoDS_TShape*> returned;
  for (TopExp_Explorer x(draft.Shape(), TopAbs_FACE); x.More(); x.Next())
    returned[x.Current().TShape().get()] = back.ModifiedShape(x.Current()).TShape().get();
  Kernel_face_origins origins;
  for (const auto& [tag, face] : shape.faces) {
    origins[face.TShape().get()] = tag;
    const TopoDS_Shape& copy = in_mm.ModifiedShape(face);
    TopTools_ListOfShape pieces = draft.Modified(copy);
    if (pieces.IsEmpty()) pieces.Append(copy);
    for (const TopoDS_Shape& piece : pieces)
      if (const auto at = returned.find(piece.TShape().get()); at != returned.end()) origins[at->second] = tag;
  }
  return write_result(back.Shape(), shape, origins, made);
}

// Checks a body and the faces or edges of it a tag list names: 0 with
// them, or the failure code.
int body_and_parts(const int* body, const int* list, int entity_class, std::vector<int>* tags) {
  const Store_object* b = nullptr;
  const Store_object* l = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code == 0) code = kernel_lookup_class(list, KERNEL_CLASS_LIST, &l);
  if (code == 0 && l->type != KT_TAG_LIST) code = KERNEL_LIST_TYPE;
  if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID) code = KERNEL_WRONG_CLASS;
  if (code != 0) return code;
  *tags = l->properties[0].ints;
  if (tags->empty()) return KERNEL_BAD_VALUE;
  std::set<int> seen;
  for (int e : *tags) {
    const Store_object* entity = nullptr;
    code = kernel_lookup_class(&e, entity_class, &entity);
    if (code == 0 && kernel_body_of(store(), e) != *body) code = KERNEL_WRONG_CLASS;
    if (code == 0 && !seen.insert(e).second) code = KERNEL_BAD_VALUE;
    if (code != 0) return code;
  }
  return 0;
}

// A change of the body under a mark: the made body takes its place, or
// nothing changed.
template <typename Make>
int in_place(const char* routine, int body, Make make) {
  Kernel_change change;
  if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  int made = 0, code = 0;
  try {
    code = make(&made);
  } catch (const Standard_Failure&) {
    code = KERNEL_BLEND_FAILED;
  }
  std::string records = routine;
  records += " records";
  if (code == 0) code = store_fault_check(kernel_session().faults, records.c_str()).code;
  if (code != 0) {
    change.roll_back();
    return code;
  }
  kernel_take_over(body, made);
  change.finish();
  return 0;
}

int hollow(int body, const std::vector<int>& faces, double thickness, int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(body, shape)) return code;
  TopTools_ListOfShape closing;
  for (int f : faces) closing.Append(shape.faces.at(f));
  BRepOffsetAPI_MakeThickSolid maker;
  maker.MakeThickSolidByJoin(shape.shape, closing, -thickness, 1e-7, BRepOffset_Skin, Standard_True, Standard_False,
                             GeomAbs_Intersection);
  if (!maker.IsDone()) return KERNEL_BLEND_FAILED;
  // The builder leaves its vertices tolerant; the walls meet exactly.
  TopoDS_Shape result = maker.Shape();
  ShapeFix_ShapeTolerance().LimitTolerance(result, 1e-7, 1e-7);
  return write_result(result, shape, origins_of(maker, shape), made);
}

int thicken(int sheet, double offset, int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(sheet, shape)) return code;
  BRepOffsetAPI_MakeThickSolid maker;
  maker.MakeThickSolidBySimple(shape.shape, offset);
  if (!maker.IsDone()) return KERNEL_BLEND_FAILED;
  // The solid faces outwards whichever way the offset went.
  TopoDS_Shape result = maker.Shape();
  GProp_GProps props;
  BRepGProp::VolumeProperties(result, props);
  if (props.Mass() < 0) result.Reverse();
  return write_result(result, shape, origins_of(maker, shape), made);
}

// The points at which each straight piece of a radius law is handed to
// the fillet builder.
constexpr int straight_piece_steps = 40;

// A radius law of two or more points as the builder takes it: the radius
// runs straight from each point to the next, given at many points along
// every piece, which the builder's smooth interpolation then follows
// closely (the volume within about 1e-9 of the straight pieces').  The law's
// parameters run along the kernel edge; `along` false turns them to the
// converted edge's direction.
Handle(TColgp_HArray1OfPnt2d) straight_law(const std::vector<std::pair<double, double>>& law, bool along) {
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 0; i < law.size(); ++i) {
    const auto& [t, r] = along ? law[i] : law[law.size() - 1 - i];
    points.push_back({along ? t : 1 - t, r});
  }
  const int n = static_cast<int>(points.size() - 1) * straight_piece_steps + 1;
  Handle(TColgp_HArray1OfPnt2d) line = new TColgp_HArray1OfPnt2d(1, n);
  int at = 1;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const auto& [t0, r0] = points[i];
    const auto& [t1, r1] = points[i + 1];
    for (int k = i == 0 ? 0 : 1; k <= straight_piece_steps; ++k) {
      const double s = static_cast<double>(k) / straight_piece_steps;
      line->SetValue(at++, gp_Pnt2d(t0 + (t1 - t0) * s, r0 + (r1 - r0) * s));
    }
  }
  return line;
}

// A round whose radius runs through the points of each edge (its
// parameter from 0 at the kernel edge's start to 1 at its end).
int variable_blend(int body, const std::vector<int>& edges, const std::vector<std::vector<std::pair<double, double>>>& laws,
                   int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(body, shape)) return code;
  BRepFilletAPI_MakeFillet fillet(shape.shape);
  // The blend faces of a running radius, and of a constant one between
  // faces whose round is no torus or cylinder (a pocket's floor round
  // about a leaning corner), are approximations: made to 10 nm (the
  // builder's own tolerances are a tenth of a millimetre), so that the
  // body's mass properties are the round's to about 1e-9.
  fillet.SetParams(1e-2, 1e-7, 1e-8, 1e-8, 1e-8, 1e-8);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const auto& law = laws[k];
    const bool along = shape.along.count(edges[k]) == 0 || shape.along.at(edges[k]);
    if (law.size() == 1) {
      fillet.Add(law[0].second, shape.edges.at(edges[k]));
      continue;
    }
    // The builder's own laws through the points (and its law objects,
    // which this version refuses) do not run straight between them.
    fillet.Add(straight_law(law, along)->Array1(), shape.edges.at(edges[k]));
  }
  fillet.Build();
  if (!fillet.IsDone()) return KERNEL_BLEND_FAILED;
  return write_result(fillet.Shape(), shape, origins_of(fillet, shape), made);
}

int offset_faces(int body, const std::vector<int>& faces, double distance, int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(body, shape)) return code;
  BRepOffset_MakeOffset offsetter;
  offsetter.Initialize(shape.shape, 0.0, 1e-7, BRepOffset_Skin, Standard_True, Standard_False, GeomAbs_Intersection);
  for (int f : faces) offsetter.SetOffsetOnFace(shape.faces.at(f), distance);
  offsetter.MakeOffsetShape();
  if (!offsetter.IsDone()) return KERNEL_BLEND_FAILED;
  return write_result(offsetter.Shape(), shape, {}, made);
}

}  // namespace

void BLENDV(const int* body, const int* edges, const int* n_points, const double* parameters, const double* radii,
            int* ifail) {
  if (kernel_enter("BLENDV", ifail)) return;
  if (!body || !edges || !n_points || !parameters || !radii) return kernel_report("BLENDV", ifail, KERNEL_NULL_ARGUMENT);
  std::vector<int> tags;
  int code = body_and_parts(body, edges, KERNEL_CLASS_EDGE, &tags);
  std::vector<std::vector<std::pair<double, double>>> laws;
  std::size_t at = 0;
  for (std::size_t k = 0; code == 0 && k < tags.size(); ++k) {
    if (n_points[k] < 1 || n_points[k] > 100) code = KERNEL_BAD_VALUE;
    std::vector<std::pair<double, double>> law;
    for (int i = 0; code == 0 && i < n_points[k]; ++i, ++at) {
      const double t = parameters[at], r = radii[at];
      const bool rising = law.empty() ? (n_points[k] == 1 || t == 0) : t > law.back().first;
      if (!(r > KERNEL_RESOLUTION && r < 1e3) || !(t >= 0 && t <= 1) || !rising) code = KERNEL_BAD_VALUE;
      law.push_back({t, r});
    }
    if (code == 0 && n_points[k] > 1 && law.back().first != 1) code = KERNEL_BAD_VALUE;
    laws.push_back(law);
  }
  if (code == 0)
    code = in_place("BLENDV", *body, [&](int* made) { return variable_blend(*body, tags, laws, made); });
  kernel_report("BLENDV", ifail, code);
}

void HOLLBY(const int* body, const int* faces, const double* thickness, int* ifail) {
  if (kernel_enter("HOLLBY", ifail)) return;
  if (!body || !faces || !thickness) return kernel_report("HOLLBY", ifail, KERNEL_NULL_ARGUMENT);
  std::vector<int> tags;
  int code = body_and_parts(body, faces, KERNEL_CLASS_FACE, &tags);
  if (code == 0 && !(*thickness > KERNEL_RESOLUTION && *thickness < 1e3)) code = KERNEL_BAD_VALUE;
  if (code == 0) code = in_place("HOLLBY", *body, [&](int* made) { return hollow(*body, tags, *thickness, made); });
  kernel_report("HOLLBY", ifail, code);
}

void OFFFAS(const int* body, const int* faces, const double* distance, int* ifail) {
  if (kernel_enter("OFFFAS", ifail)) return;
  if (!body || !faces || !distance) return kernel_report("OFFFAS", ifail, KERNEL_NULL_ARGUMENT);
  std::vector<int> tags;
  int code = body_and_parts(body, faces, KERNEL_CLASS_FACE, &tags);
  if (code == 0 && !(std::fabs(*distance) > KERNEL_RESOLUTION && std::fabs(*distance) < 1e3)) code = KERNEL_BAD_VALUE;
  if (code == 0)
    code = in_place("OFFFAS", *body, [&](int* made) { return offset_faces(*body, tags, *distance, made); });
  kernel_report("OFFFAS", ifail, code);
}

void THICKN(const int* sheet, const double* offset, int* solid, int* ifail) {
  if (kernel_enter("THICKN", ifail)) return;
  if (!sheet || !offset || !solid) return kernel_report("THICKN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(sheet, KERNEL_CLASS_BODY, &b);
  if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET) code = KERNEL_WRONG_CLASS;
  if (code == 0 && !(std::fabs(*offset) > KERNEL_RESOLUTION && std::fabs(*offset) < 1e3)) code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("THICKN", ifail, code);
  kernel_make_solid("THICKN", [&](int* made) { return thicken(*sheet, *offset, made); }, solid, ifail);
}

void TAPFAS(const int* body, const int* faces, const double point[3], const double direction[3], const double* angle,
            int* ifail) {
  if (kernel_enter("TAPFAS", ifail)) return;
  if (!body || !faces || !point || !direction || !angle) return kernel_report("TAPFAS", ifail, KERNEL_NULL_ARGUMENT);
  std::vector<int> tags;
  int code = body_and_parts(body, faces, KERNEL_CLASS_FACE, &tags);
  const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (code == 0 && (!(length > KERNEL_RESOLUTION) || !std::isfinite(point[0] + point[1] + point[2]) ||
                    !(std::fabs(*angle) > 1e-12 && std::fabs(*angle) < M_PI / 2)))
    code = KERNEL_BAD_VALUE;
  if (code == 0)
    code = in_place("TAPFAS", *body, [&](int* made) { return taper(*body, tags, point, direction, *angle, made); });
  kernel_report("TAPFAS", ifail, code);
}

void BLENDS(const int* body, const int* edges, const int* kind, const double values[2], int* n_faces, int* ifail) {
  if (kernel_enter("BLENDS", ifail)) return;
  if (!body || !edges || !kind || !values || !n_faces) return kernel_report("BLENDS", ifail, KERNEL_NULL_ARGUMENT);
  std::vector<int> tags;
  int code = body_and_parts(body, edges, KERNEL_CLASS_EDGE, &tags);
  const bool sizes = values[0] > KERNEL_RESOLUTION && values[0] < 1e3 &&
                     (*kind == 1 || (values[1] > KERNEL_RESOLUTION && values[1] < 1e3));
  if (code == 0 && ((*kind != 1 && *kind != 2) || !sizes)) code = KERNEL_BAD_VALUE;
  if (code == 0) code = in_place("BLENDS", *body, [&](int* made) { return blend(*body, tags, *kind, values, made); });
  if (code == 0) *n_faces = static_cast<int>(kernel_body_parts(store(), *body).faces.size());
  kernel_report("BLENDS", ifail, code);
}
