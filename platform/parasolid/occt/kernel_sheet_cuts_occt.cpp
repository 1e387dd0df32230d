// Solid bodies cut by a sheet's face (BRepAlgoAPI_Splitter) and patched by
// a sheet (BOPAlgo_MakerVolume, then BRepAlgoAPI_Fuse of the volumes
// kept); the results are written back as the booleans write theirs.
#include <BOPAlgo_MakerVolume.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_TVertex.hxx>
#include <Bnd_Box.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_sheet_cuts.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_booleans_occt.h"

namespace {

Store& store() { return kernel_session().store; }

gp_Pnt vertex_point(const TopoDS_Shape& vertex) {
  return Handle(BRep_TVertex)::DownCast(vertex.TShape())->Pnt().Transformed(vertex.Location().Transformation());
}

// A face's normal at the parameters, turned with the face.
bool face_normal(const BRepAdaptor_Surface& surface, const TopoDS_Face& face, double u, double v, gp_Pnt* point,
                 gp_Dir* normal) {
  BRepLProp_SLProps props(surface, u, v, 1, 1e-9);
  if (!props.IsNormalDefined()) return false;
  *point = props.Value();
  *normal = props.Normal();
  if (face.Orientation() == TopAbs_REVERSED) normal->Reverse();
  return true;
}

// The signed distance of a point from a face's surface along the face's
// normal at the nearest point; false when it cannot be had.
bool signed_distance(const TopoDS_Face& face, const gp_Pnt& p, double* distance) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  GeomAPI_ProjectPointOnSurf projection(p, surface.Surface().Surface());
  if (!projection.IsDone() || projection.NbPoints() == 0) return false;
  double u = 0, v = 0;
  projection.LowerDistanceParameters(u, v);
  gp_Pnt foot;
  gp_Dir normal;
  if (!face_normal(surface, face, u, v, &foot, &normal)) return false;
  *distance = gp_Vec(foot, p).Dot(gp_Vec(normal));
  return true;
}

// The side of a piece: its point farthest from the face's surface (> 0 in
// front).
double side_of(const TopoDS_Shape& piece, const TopoDS_Face& face) {
  std::vector<gp_Pnt> points;
  for (TopExp_Explorer it(piece, TopAbs_VERTEX); it.More(); it.Next()) points.push_back(vertex_point(it.Current()));
  for (TopExp_Explorer it(piece, TopAbs_EDGE); it.More(); it.Next()) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    points.push_back(curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2));
  }
  GProp_GProps props;
  BRepGProp::VolumeProperties(piece, props);
  BRepClass3d_SolidClassifier inside(piece, props.CentreOfMass(), 1e-9);
  if (inside.State() == TopAbs_IN) points.push_back(props.CentreOfMass());
  double farthest = 0;
  for (const gp_Pnt& p : points) {
    double d = 0;
    if (signed_distance(face, p, &d) && std::fabs(d) > std::fabs(farthest)) farthest = d;
  }
  return farthest;
}

// A solid body of the session that no assembly places: 0, or the code.
int check_body(int body, int kind) {
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(&body, KERNEL_CLASS_BODY, &b);
  if (code == 0 && b->properties[KB_KIND].ints[0] != kind) code = KERNEL_WRONG_CLASS;
  for (int user : code == 0 ? store_users(store(), body) : std::vector<int>{}) {
    const Store_object* u = store_find(store(), user);
    if (u && u->type == KT_INSTANCE) code = KERNEL_IN_USE;
  }
  return code;
}

// Writes the pieces of a body: the first keeps its tag.
int write_pieces(int body, const std::vector<TopoDS_Shape>& pieces, const std::vector<const Kernel_shape*>& sources,
                 const Kernel_face_origins& origins, std::vector<int>* made) {
  int code = kernel_write_solids(pieces, sources, origins, made);
  if (code != 0) return code;
  kernel_take_over(body, made->front());
  made->front() = body;
  return 0;
}

// The face carried over its whole surface: the surface's own bounds where
// it has them, and as far as the box reaches (from the foot of the box's
// centre on the surface) in a direction it runs without end; a cone stops
// at its apex on the face's side.  A null face when it cannot be made.
TopoDS_Face extended_face(const TopoDS_Face& face, const Bnd_Box& box) {
  const BRepAdaptor_Surface adaptor(face, Standard_False);
  Handle(Geom_Surface) surface = adaptor.Surface().Surface();
  if (surface.IsNull()) return {};
  if (adaptor.Trsf().Form() != gp_Identity)
    surface = Handle(Geom_Surface)::DownCast(surface->Transformed(adaptor.Trsf()));
  while (surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
    surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
  double u0, u1, v0, v1;
  surface->Bounds(u0, u1, v0, v1);
  const bool bounded = !Precision::IsInfinite(u0) && !Precision::IsInfinite(u1) && !Precision::IsInfinite(v0) &&
                       !Precision::IsInfinite(v1);
  if (!bounded) {
    if (box.IsVoid()) return {};
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Pnt centre((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
    GeomAPI_ProjectPointOnSurf foot(centre, surface);
    if (!foot.IsDone() || foot.NbPoints() == 0) return {};
    double uc = 0, vc = 0;
    foot.LowerDistanceParameters(uc, vc);
    const double reach = std::sqrt(box.SquareExtent()) + foot.LowerDistance();
    if (Precision::IsInfinite(u0)) u0 = uc - reach;
    if (Precision::IsInfinite(u1)) u1 = uc + reach;
    if (Precision::IsInfinite(v0)) v0 = vc - reach;
    if (Precision::IsInfinite(v1)) v1 = vc + reach;
    if (auto cone = Handle(Geom_ConicalSurface)::DownCast(surface); !cone.IsNull()) {
      // The apex at v = -R / sin(half angle); keep the face's nappe.
      const double apex = -cone->RefRadius() / std::sin(cone->SemiAngle());
      double fu0, fu1, fv0, fv1;
      BRepTools::UVBounds(face, fu0, fu1, fv0, fv1);
      if ((fv0 + fv1) / 2 > apex)
        v0 = std::max(v0, apex);
      else
        v1 = std::min(v1, apex);
    }
  }
  BRepBuilderAPI_MakeFace make(surface, u0, u1, v0, v1, Precision::Confusion());
  if (!make.IsDone()) return {};
  TopoDS_Face whole = make.Face();
  whole.Orientation(face.Orientation());
  return whole;
}

// Cuts one body by the face (or, with extend, by its whole surface where
// the face alone does not cut it): its pieces on either side, in the
// records.
int section(int body, const Kernel_shape& sheet, int face_tag, const TopoDS_Face& bounded, bool own_in_front,
            bool extend, std::vector<int>* front, std::vector<int>* back) {
  Kernel_shape shape;
  int code = kernel_convert_body(body, shape);
  if (code != 0) return code;
  BRepAlgoAPI_Splitter by_face, by_surface;
  BRepAlgoAPI_Splitter* splitter = &by_face;
  std::vector<TopoDS_Shape> pieces;
  code = kernel_split_by_face(shape.shape, bounded, by_face, &pieces);
  if (code != 0) return code;
  TopoDS_Face face = bounded;
  if (pieces.size() <= 1 && extend) {
    Bnd_Box box;
    BRepBndLib::Add(shape.shape, box, Standard_False);
    const TopoDS_Face whole = extended_face(bounded, box);
    std::vector<TopoDS_Shape> cut;
    if (!whole.IsNull() && kernel_split_by_face(shape.shape, whole, by_surface, &cut) == 0 && cut.size() > 1) {
      face = whole;
      pieces = std::move(cut);
      splitter = &by_surface;
    }
  }
  if (pieces.size() <= 1) {
    // The face does not cut it.
    (side_of(shape.shape, face) >= 0 ? front : back)->push_back(body);
    return 0;
  }
  // The body's own tag goes to the first piece on its side.
  std::vector<bool> in_front;
  for (const TopoDS_Shape& piece : pieces) in_front.push_back(side_of(piece, face) >= 0);
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (in_front[i] == own_in_front) {
      std::swap(pieces[0], pieces[i]);
      const bool first = in_front[0];
      in_front[0] = in_front[i];
      in_front[i] = first;
      break;
    }
  const std::vector<const Kernel_shape*> sources = {&shape, &sheet};
  Kernel_face_origins origins = kernel_face_origins(*splitter, sources);
  if (!face.IsSame(bounded))
    for (const TopoDS_Shape& piece : splitter->Modified(face)) origins[piece.TShape().get()] = face_tag;
  std::vector<int> made;
  code = write_pieces(body, pieces, sources, origins, &made);
  if (code != 0) return code;
  for (std::size_t i = 0; i < pieces.size(); ++i) (in_front[i] ? front : back)->push_back(made[i]);
  return 0;
}

// A point inside a volume: its centre when that lies inside, else a point
// a little inside the middle of one of its faces.
bool point_inside(const TopoDS_Shape& volume, gp_Pnt* point) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(volume, props);
  BRepClass3d_SolidClassifier classifier(volume);
  classifier.Perform(props.CentreOfMass(), 1e-9);
  if (classifier.State() == TopAbs_IN) {
    *point = props.CentreOfMass();
    return true;
  }
  Bnd_Box box;
  BRepBndLib::Add(volume, box, Standard_False);
  const double step = 1e-4 * std::sqrt(box.SquareExtent());
  for (TopExp_Explorer it(volume, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    gp_Pnt p;
    gp_Dir n;
    if (!face_normal(BRepAdaptor_Surface(face, Standard_False), face, (u0 + u1) / 2, (v0 + v1) / 2, &p, &n)) continue;
    const gp_Pnt q = p.Translated(gp_Vec(n) * -step);
    classifier.Perform(q, 1e-9);
    if (classifier.State() == TopAbs_IN) {
      *point = q;
      return true;
    }
  }
  return false;
}

// The side of the sheet a volume bounded by it lies on: +1 in front, -1
// behind, 0 when it has no face of the sheet.  images: the faces of the
// sheet after the volume maker, each with the sheet face it came from.
int sheet_side(const TopoDS_Shape& volume, const std::map<const TopoDS_TShape*, TopoDS_Face>& images) {
  for (TopExp_Explorer it(volume, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    const auto found = images.find(face.TShape().get());
    if (found == images.end()) continue;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    gp_Pnt p;
    gp_Dir outward;
    if (!face_normal(BRepAdaptor_Surface(face, Standard_False), face, (u0 + u1) / 2, (v0 + v1) / 2, &p, &outward))
      continue;
    // The volume lies against its outward normal: in front of the sheet
    // when that normal is against the sheet's.
    const gp_Pnt ahead = p.Translated(gp_Vec(outward) * -1e-6);
    double d = 0;
    if (!signed_distance(found->second, ahead, &d) || d == 0) continue;
    return d > 0 ? 1 : -1;
  }
  return 0;
}

// The patched body in the records (the body keeps its tag).
int patch(int body, int sheet, bool reverse) {
  Kernel_shape solid, tool;
  int code = kernel_convert_body(body, solid);
  if (code == 0) code = kernel_convert_body(sheet, tool);
  if (code != 0) return code;
  BOPAlgo_MakerVolume maker;
  TopTools_ListOfShape arguments;
  arguments.Append(solid.shape);
  arguments.Append(tool.shape);
  maker.SetArguments(arguments);
  maker.SetRunParallel(Standard_False);
  maker.SetIntersect(Standard_True);
  maker.Perform();
  if (maker.HasErrors()) return KERNEL_BOOLEAN_INVALID;
  // The sheet's faces as the maker cut them.
  std::map<const TopoDS_TShape*, TopoDS_Face> images;
  for (const auto& [tag, face] : tool.faces) {
    images[face.TShape().get()] = face;
    for (const TopoDS_Shape& piece : maker.Modified(face)) images[piece.TShape().get()] = face;
  }
  std::set<const TopoDS_TShape*> solid_faces;
  for (const auto& [tag, face] : solid.faces) {
    solid_faces.insert(face.TShape().get());
    for (const TopoDS_Shape& piece : maker.Modified(face)) solid_faces.insert(piece.TShape().get());
  }
  // Whether a volume is bounded by the solid's faces too.
  auto meets_solid = [&](const TopoDS_Shape& volume) {
    for (TopExp_Explorer f(volume, TopAbs_FACE); f.More(); f.Next())
      if (solid_faces.count(f.Current().TShape().get())) return true;
    return false;
  };
  BRepClass3d_SolidClassifier in_solid(solid.shape);
  const int material = reverse ? 1 : -1;
  std::vector<TopoDS_Shape> kept;
  bool bounded_by_sheet = false;
  for (TopExp_Explorer it(maker.Shape(), TopAbs_SOLID); it.More(); it.Next()) {
    const int side = meets_solid(it.Current()) ? sheet_side(it.Current(), images) : 0;
    bounded_by_sheet = bounded_by_sheet || side != 0;
    if (side != 0) {
      if (side == material) kept.push_back(it.Current());
      continue;
    }
    gp_Pnt p;
    if (!point_inside(it.Current(), &p)) return KERNEL_BOOLEAN_INVALID;
    in_solid.Perform(p, 1e-9);
    if (in_solid.State() == TopAbs_IN) kept.push_back(it.Current());
  }
  if (!bounded_by_sheet) return KERNEL_NO_BOOLEAN;
  if (kept.empty()) return KERNEL_BOOLEAN_INVALID;
  // The faces' origins through the maker and the fuse.
  const std::vector<const Kernel_shape*> sources = {&solid, &tool};
  Kernel_face_origins origins;
  for (const Kernel_shape* source : sources)
    for (const auto& [tag, face] : source->faces) {
      origins[face.TShape().get()] = tag;
      for (const TopoDS_Shape& piece : maker.Modified(face)) origins[piece.TShape().get()] = tag;
    }
  TopoDS_Shape result = kept.front();
  if (kept.size() > 1) {
    BRepAlgoAPI_Fuse fuse;
    TopTools_ListOfShape first, others;
    first.Append(kept.front());
    for (std::size_t k = 1; k < kept.size(); ++k) others.Append(kept[k]);
    fuse.SetArguments(first);
    fuse.SetTools(others);
    fuse.SetRunParallel(Standard_False);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) return KERNEL_BOOLEAN_INVALID;
    result = fuse.Shape();
    const Kernel_face_origins before = origins;
    for (const TopoDS_Shape& volume : kept)
      for (TopExp_Explorer f(volume, TopAbs_FACE); f.More(); f.Next()) {
        const auto found = before.find(f.Current().TShape().get());
        if (found == before.end()) continue;
        for (const TopoDS_Shape& piece : fuse.Modified(f.Current())) origins[piece.TShape().get()] = found->second;
      }
  }
  code = kernel_check_result(result, true);
  if (code != 0) return code;
  std::vector<TopoDS_Shape> pieces;
  for (TopExp_Explorer it(result, TopAbs_SOLID); it.More(); it.Next()) pieces.push_back(it.Current());
  if (pieces.size() != 1) return KERNEL_BOOLEAN_INVALID;
  std::vector<int> made;
  return write_pieces(body, pieces, sources, origins, &made);
}

}  // namespace

namespace {

void section_by_face(const char* routine, bool extend, const int* bodies, const int* face, const int* own_side,
                     int* front, int* back, int* ifail) {
  if (kernel_enter(routine, ifail)) return;
  if (!front || !back || !own_side) return kernel_report(routine, ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* list = nullptr;
  const Store_object* f = nullptr;
  int code = *own_side == 0 || *own_side == 1 ? 0 : KERNEL_BAD_VALUE;
  if (code == 0) code = kernel_lookup_class(bodies, KERNEL_CLASS_LIST, &list);
  if (code == 0 && list->type != KT_TAG_LIST) code = KERNEL_LIST_TYPE;
  if (code == 0) code = kernel_lookup_class(face, KERNEL_CLASS_FACE, &f);
  const int sheet = code == 0 ? kernel_body_of(store(), *face) : 0;
  if (code == 0) code = check_body(sheet, KERNEL_BODY_SHEET);
  const std::vector<int> tags = code == 0 ? list->properties[0].ints : std::vector<int>{};
  std::set<int> seen;
  for (int body : tags) {
    if (code == 0) code = check_body(body, KERNEL_BODY_SOLID);
    if (code == 0 && !seen.insert(body).second) code = KERNEL_BAD_VALUE;
  }
  if (code != 0) return kernel_report(routine, ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report(routine, ifail, KERNEL_NO_TAGS_LEFT);
  std::vector<int> front_tags, back_tags;
  try {
    Kernel_shape tool;
    code = kernel_convert_body(sheet, tool);
    const auto cutter = tool.faces.find(*face);
    if (code == 0 && cutter == tool.faces.end()) code = KERNEL_NOT_OFFERED;
    for (int body : tags) {
      if (code != 0) break;
      code = section(body, tool, *face, cutter->second, *own_side == 1, extend, &front_tags, &back_tags);
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_BOOLEAN_INVALID;
  }
  kernel_finish_section(routine, change, code, front_tags, back_tags, front, back, ifail);
}

}  // namespace

void SECTFA(const int* bodies, const int* face, const int* own_side, int* front, int* back, int* ifail) {
  section_by_face("SECTFA", false, bodies, face, own_side, front, back, ifail);
}

void SECTFE(const int* bodies, const int* face, const int* own_side, int* front, int* back, int* ifail) {
  section_by_face("SECTFE", true, bodies, face, own_side, front, back, ifail);
}

void PATCBY(const int* body, const int* sheet, const int* reverse, int* ifail) {
  if (kernel_enter("PATCBY", ifail)) return;
  if (!body || !sheet || !reverse) return kernel_report("PATCBY", ifail, KERNEL_NULL_ARGUMENT);
  int code = *reverse == 0 || *reverse == 1 ? 0 : KERNEL_BAD_VALUE;
  if (code == 0) code = check_body(*body, KERNEL_BODY_SOLID);
  if (code == 0) code = check_body(*sheet, KERNEL_BODY_SHEET);
  if (code != 0) return kernel_report("PATCBY", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("PATCBY", ifail, KERNEL_NO_TAGS_LEFT);
  try {
    code = patch(*body, *sheet, *reverse == 1);
  } catch (const Standard_Failure&) {
    code = KERNEL_BOOLEAN_INVALID;
  }
  if (code == 0) code = store_fault_check(kernel_session().faults, "PATCBY records").code;
  if (code != 0) {
    change.roll_back();
    return kernel_report("PATCBY", ifail, code);
  }
  change.finish();
  kernel_report("PATCBY", ifail, 0);
}
