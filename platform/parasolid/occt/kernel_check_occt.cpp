// The checker of bodies (CHCKEN) and closest points (CLPTEN) through Open
// CASCADE: a body is converted into a shape (vertices and edges with their
// tolerances, faces with parameter curves of their edges, seam edges added
// on closed surfaces), BRepCheck_Analyzer runs on it beside the kernel's
// own tests, and every finding becomes one fault of the table in
// kernel_check.h.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepLib_MakeEdge.hxx>
#include <BRepLib_MakeFace.hxx>
#include <BRep_CurveOnSurface.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <ShapeFix_Edge.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeBuild_Edge.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_digest.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"
#include "platform/store/store_checks.h"

namespace {

Store& store() { return kernel_session().store; }

gp_Pnt point_of(const double* p) { return gp_Pnt(p[0], p[1], p[2]); }

struct Fault {
  int token = 0;
  int entity = 0;
  gp_Pnt position;
};

// The faults found, each token once per entity.
struct Findings {
  std::vector<Fault> faults;
  std::set<std::pair<int, int>> seen;
  void add(int token, int entity, const gp_Pnt& position) {
    if (seen.insert({token, entity}).second) faults.push_back(Fault{token, entity, position});
  }
};

// A point of a topology entity for a fault's position.
gp_Pnt position_of(const Kernel_shape& c, int tag) {
  const Store_object* o = store_find(store(), tag);
  if (!o) return gp_Pnt();
  if (o->type == KT_VERTEX) return kernel_vertex_gp(tag);
  if (o->type == KT_EDGE) {
    auto it = c.pieces.find(tag);
    double p[3];
    if (it != c.pieces.end() &&
        occt_curve_point(store(), o->properties[KE_CURVE].ints[0], 0.5 * (it->second.t0 + it->second.t1), p) == 0)
      return point_of(p);
    if (!o->properties[KE_VERTICES].ints.empty()) return kernel_vertex_gp(o->properties[KE_VERTICES].ints[0]);
    return gp_Pnt();
  }
  const Kernel_body_parts parts = kernel_body_parts(store(), kernel_body_of(store(), tag));
  if (o->type == KT_FACE) {
    for (int loop : o->properties[KF_LOOPS].ints) {
      const Store_object* l = store_find(store(), loop);
      if (l->properties[KL_VERTEX].ints[0] != 0) return kernel_vertex_gp(l->properties[KL_VERTEX].ints[0]);
      for (int fin : l->properties[KL_FINS].ints) {
        const int v = kernel_fin_start(store(), fin);
        if (v != 0) return kernel_vertex_gp(v);
      }
    }
  }
  if (!parts.vertices.empty()) return kernel_vertex_gp(parts.vertices[0]);
  return gp_Pnt();
}

// Missing geometry: 13808 for each face (outside wire bodies), edge and
// vertex without it.
void missing_geometry(int body, const Kernel_body_parts& parts, Findings& out) {
  const Store& s = store();
  const int kind = store_find(s, body)->properties[KB_KIND].ints[0];
  if (kind != KERNEL_BODY_WIRE && kind != KERNEL_BODY_MINIMUM)
    for (int face : parts.faces)
      if (store_find(s, face)->properties[KF_SURFACE].ints[0] == 0 && !kernel_face_is_back(s, face))
        out.add(KERNEL_FAULT_INVALID_GEOMETRY, face, gp_Pnt());
  for (int edge : parts.edges) {
    if (store_find(s, edge)->properties[KE_CURVE].ints[0] != 0) continue;
    bool on_fins = false;
    for (int user : store_users(s, edge)) {
      const Store_object* u = store_find(s, user);
      on_fins = on_fins || (u && u->type == KT_FIN && u->properties[KN_CURVE].ints[0] != 0);
    }
    if (!on_fins) out.add(KERNEL_FAULT_INVALID_GEOMETRY, edge, gp_Pnt());
  }
  for (int vertex : parts.vertices)
    if (store_find(store(), vertex)->properties[KV_POINT].ints[0] == 0)
      out.add(KERNEL_FAULT_INVALID_GEOMETRY, vertex, gp_Pnt());
}

// The first edge of a vertex in the face (or any edge of it).
int edge_of_vertex(int vertex, int face) {
  for (int user : store_users(store(), vertex)) {
    const Store_object* u = store_find(store(), user);
    if (!u || u->type != KT_EDGE) continue;
    if (face == 0) return user;
    for (int owner : store_users(store(), user)) {
      const int loop = kernel_owner(store(), owner, KT_LOOP);
      if (loop != 0 && kernel_owner(store(), loop, KT_FACE) == face) return user;
    }
  }
  return 0;
}

// One status of the analyzer on a sub-shape in a context, as a fault.
void add_status(const Kernel_shape& c, const TopoDS_Shape& shape, const TopoDS_Shape& context, BRepCheck_Status status,
                Findings& out) {
  if (status == BRepCheck_NoError) return;
  const int tag = kernel_shape_tag(c, shape), in = kernel_shape_tag(c, context);
  const Store_object* o = store_find(store(), tag);
  const Store_object* ctx = store_find(store(), in);
  auto face_of = [&]() -> int {
    if (ctx && ctx->type == KT_FACE) return in;
    if (o && o->type == KT_FACE) return tag;
    if (o && o->type == KT_LOOP) return kernel_owner(store(), tag, KT_FACE);
    return 0;
  };
  int token = KERNEL_FAULT_INVALID_GEOMETRY, entity = tag != 0 ? tag : c.body;
  switch (status) {
    case BRepCheck_InvalidPointOnCurve:
    case BRepCheck_InvalidPointOnCurveOnSurface:
      token = KERNEL_FAULT_VERTEX_NOT_ON_CURVE;
      if (o && o->type == KT_VERTEX) {
        entity = ctx && ctx->type == KT_EDGE ? in : edge_of_vertex(tag, ctx && ctx->type == KT_FACE ? in : 0);
      }
      break;
    case BRepCheck_InvalidPointOnSurface:
      token = KERNEL_FAULT_VERTEX_NOT_ON_SURFACE;
      entity = face_of();
      break;
    case BRepCheck_InvalidCurveOnSurface:
    case BRepCheck_InvalidCurveOnClosedSurface:
    case BRepCheck_InvalidSameParameterFlag:
    case BRepCheck_InvalidSameRangeFlag:
      token = KERNEL_FAULT_EDGE_NOT_ON_SURFACE;
      entity = face_of() != 0 ? face_of() : entity;
      break;
    case BRepCheck_SelfIntersectingWire:
      token = KERNEL_FAULT_FACE_SELF_INTERSECTS;
      entity = face_of();
      break;
    case BRepCheck_IntersectingWires:
    case BRepCheck_InvalidImbricationOfWires:
    case BRepCheck_NotClosed:
    case BRepCheck_NotConnected:
    case BRepCheck_RedundantEdge:
    case BRepCheck_RedundantWire:
    case BRepCheck_UnorientableShape:
    case BRepCheck_BadOrientationOfSubshape:
    case BRepCheck_BadOrientation:
      if (o && (o->type == KT_SHELL || o->type == KT_BODY)) {
        token = KERNEL_FAULT_FACE_FACE;
      } else {
        token = KERNEL_FAULT_LOOPS_INCONSISTENT;
        entity = face_of() != 0 ? face_of() : entity;
      }
      break;
    case BRepCheck_FreeEdge:
    case BRepCheck_InvalidMultiConnexity:
    case BRepCheck_EmptyShell:
    case BRepCheck_RedundantFace:
    case BRepCheck_InvalidImbricationOfShells:
    case BRepCheck_EnclosedRegion: token = KERNEL_FAULT_FACE_FACE; break;
    case BRepCheck_InvalidDegeneratedFlag:
      token = KERNEL_FAULT_MISSING_VERTEX;
      entity = face_of() != 0 ? face_of() : entity;
      break;
    case BRepCheck_CheckFail: token = KERNEL_FAULT_CHECKER_FAILED; break;
    default: break;
  }
  if (entity == 0) entity = c.body;
  out.add(token, entity, position_of(c, entity));
}

void analyse(const Kernel_shape& c, Findings& out) {
  BRepCheck_Analyzer analyzer(c.shape, Standard_True);
  std::set<const TopoDS_TShape*> done;
  auto visit = [&](const TopoDS_Shape& shape) {
    if (!done.insert(shape.TShape().get()).second) return;
    const Handle(BRepCheck_Result)& result = analyzer.Result(shape);
    if (result.IsNull()) return;
    for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
      for (BRepCheck_Status status : result->StatusOnShape()) add_status(c, shape, result->ContextualShape(), status, out);
  };
  visit(c.shape);
  for (TopAbs_ShapeEnum kind : {TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX})
    for (TopExp_Explorer it(c.shape, kind); it.More(); it.Next()) visit(it.Current());
}

// Whether the face's surface passes within the tolerance of a vertex at
// the (u, v) that the parameter curves of its edges in the converted face
// give it: a point of the surface that near bounds the closest one, so the
// vertex is on the surface without a search over the whole surface.  False
// when no such point is found (the search then decides).
bool vertex_near_face(const Kernel_shape& c, int vertex, int surface_tag, const TopoDS_Face& face, const gp_Pnt& p,
                      double tolerance) {
  const auto v = c.vertices.find(vertex);
  const auto s = c.surfaces.find(surface_tag);
  if (v == c.vertices.end() || s == c.surfaces.end() || s->second.IsNull()) return false;
  try {
    const Handle(Geom_Surface)& surface = s->second;
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    const ShapeAnalysis_Edge analysis;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      const bool first = analysis.FirstVertex(edge).IsSame(v->second);
      if (!first && !analysis.LastVertex(edge).IsSame(v->second)) continue;
      gp_Pnt2d ends[2];
      if (!analysis.BoundUV(edge, surface, TopLoc_Location(), ends[0], ends[1])) continue;
      const gp_Pnt2d& uv = ends[first ? 0 : 1];
      if (uv.X() < u0 || uv.X() > u1 || uv.Y() < v0 || uv.Y() > v1) continue;
      if (surface->Value(uv.X(), uv.Y()).Distance(p) <= tolerance) return true;
    }
  } catch (const Standard_Failure&) {
  }
  return false;
}

// The kernel's own tests on a converted body.
void own_tests(const Kernel_shape& c, const Kernel_body_parts& parts, Findings& out) {
  const Store& s = store();
  // Geometry: degenerate, crossing itself, not G1.
  for (int face : parts.faces) {
    const int surface = store_find(s, face)->properties[KF_SURFACE].ints[0];
    int finding = 0;
    if (surface != 0 && occt_geometry_check(s, surface, true, false, &finding) == KERNEL_GEOMETRY_CHECK)
      out.add(finding, face, position_of(c, face));
  }
  for (int edge : parts.edges) {
    const int curve = store_find(s, edge)->properties[KE_CURVE].ints[0];
    int finding = 0;
    if (curve != 0 && occt_geometry_check(s, curve, true, true, &finding) == KERNEL_GEOMETRY_CHECK)
      out.add(finding, edge, position_of(c, edge));
  }
  // Loops whose fins do not run on from one to the next.
  for (int loop : parts.loops) {
    const std::vector<int>& fins = store_find(s, loop)->properties[KL_FINS].ints;
    for (std::size_t k = 0; k < fins.size(); ++k)
      if (kernel_fin_end(s, fins[k]) != kernel_fin_start(s, fins[(k + 1) % fins.size()])) {
        const int face = kernel_owner(s, loop, KT_FACE);
        out.add(KERNEL_FAULT_LOOPS_INCONSISTENT, face, position_of(c, face));
        break;
      }
  }
  // The curves of fins: on their face's surface, and along the edge's
  // shape within its tolerance.
  for (int fin : parts.fins) {
    const Store_object* f = store_find(s, fin);
    const int curve = f->properties[KN_CURVE].ints[0];
    if (curve == 0) continue;
    const int face = kernel_owner(s, kernel_owner(s, fin, KT_LOOP), KT_FACE);
    const int edge = f->properties[KN_EDGE].ints[0];
    const Store_object* e = store_find(s, edge);
    const int surface = store_find(s, kernel_basis_curve(s, curve))->properties[0].ints[0];
    if (surface != store_find(s, face)->properties[KF_SURFACE].ints[0] && !c.backs.count(face)) {
      out.add(KERNEL_FAULT_EDGE_NOT_ON_SURFACE, face, position_of(c, face));
      continue;
    }
    auto made_from = c.fin_of.find(edge);
    if (made_from == c.fin_of.end() || made_from->second == fin || !c.edges.count(edge)) continue;
    // Points along this fin's curve against the curve the edge is made from.
    const int other = store_find(s, made_from->second)->properties[KN_CURVE].ints[0];
    double range[2];
    bool periodic = false;
    if (kernel_curve_range(s, curve, range, &periodic) != 0) continue;
    constexpr int samples = 8;
    for (int k = 0; k <= samples; ++k) {
      double point[3], t = 0, distance = 0;
      if (occt_curve_point(s, curve, range[0] + (range[1] - range[0]) * k / samples, point) != 0 ||
          occt_curve_parameter(s, other, point, &t, &distance) != 0 || distance > kernel_tolerance_of(*e)) {
        out.add(KERNEL_FAULT_EDGE_NOT_ON_SURFACE, face, point_of(point));
        break;
      }
    }
  }
  // Vertices off their edges' curves beyond the larger tolerance.
  for (const auto& [edge, gaps] : c.gaps) {
    const Store_object* e = store_find(s, edge);
    const std::vector<int>& v = e->properties[KE_VERTICES].ints;
    for (std::size_t k = 0; k < v.size(); ++k) {
      const double gap = gaps[k];
      const double allowed = std::max(kernel_tolerance_of(*e), kernel_tolerance_of(*store_find(s, v[k])));
      if (gap > allowed) out.add(KERNEL_FAULT_VERTEX_NOT_ON_CURVE, edge, kernel_vertex_gp(v[k]));
    }
  }
  // Vertices off the surfaces of their faces beyond the largest tolerance
  // of the vertex and of its edges in the face.
  for (int face : parts.faces) {
    const int surface = store_find(s, face)->properties[KF_SURFACE].ints[0];
    if (surface == 0 || c.backs.count(face)) continue;
    std::map<int, double> allowed;  // the face's vertices
    for (int loop : store_find(s, face)->properties[KF_LOOPS].ints) {
      const Store_object* l = store_find(s, loop);
      if (const int v = l->properties[KL_VERTEX].ints[0]; v != 0)
        allowed.emplace(v, kernel_tolerance_of(*store_find(s, v)));
      for (int fin : l->properties[KL_FINS].ints) {
        const int edge = store_find(s, fin)->properties[KN_EDGE].ints[0];
        const double edge_tolerance = edge != 0 ? kernel_tolerance_of(*store_find(s, edge)) : 0;
        for (int v : {kernel_fin_start(s, fin), kernel_fin_end(s, fin)}) {
          if (v == 0) continue;
          const auto at = allowed.emplace(v, kernel_tolerance_of(*store_find(s, v))).first;
          at->second = std::max(at->second, edge_tolerance);
        }
      }
    }
    const auto shape_face = c.faces.find(face);
    for (const auto& [vertex, tolerance] : allowed) {
      const gp_Pnt p = kernel_vertex_gp(vertex);
      if (shape_face != c.faces.end() && vertex_near_face(c, vertex, surface, shape_face->second, p, tolerance)) continue;
      const double point[3] = {p.X(), p.Y(), p.Z()};
      double u = 0, v = 0, distance = 0;
      if (occt_surface_parameters(s, surface, point, &u, &v, &distance) == 0 && distance > tolerance) {
        out.add(KERNEL_FAULT_VERTEX_NOT_ON_SURFACE, face, p);
        break;
      }
    }
  }
  // Vertices that touch: closer than their tolerances together.
  std::vector<std::pair<double, int>> by_x;
  double widest = 0;
  for (int vertex : parts.vertices) {
    by_x.push_back({kernel_vertex_gp(vertex).X(), vertex});
    widest = std::max(widest, kernel_tolerance_of(*store_find(s, vertex)));
  }
  std::sort(by_x.begin(), by_x.end());
  for (std::size_t i = 0; i < by_x.size(); ++i)
    for (std::size_t j = i + 1; j < by_x.size() && by_x[j].first - by_x[i].first <= 2 * widest; ++j) {
      const int a = by_x[i].second, b = by_x[j].second;
      const double reach = kernel_tolerance_of(*store_find(s, a)) + kernel_tolerance_of(*store_find(s, b));
      if (kernel_vertex_gp(a).Distance(kernel_vertex_gp(b)) >= reach) continue;
      int entity = a;
      for (int user : store_users(s, a)) {
        const Store_object* u = store_find(s, user);
        if (u && u->type == KT_EDGE) {
          const std::vector<int>& ends = u->properties[KE_VERTICES].ints;
          if (std::find(ends.begin(), ends.end(), b) != ends.end()) entity = user;
        }
      }
      out.add(KERNEL_FAULT_VERTICES_TOUCH, entity, kernel_vertex_gp(a));
    }
  // A face whose loops run clockwise about its normal: the area it bounds
  // below 0.
  for (const auto& [face, shape_face] : c.faces)
    if (!c.backs.count(face) && occt_face_runs_clockwise(kernel_face_area(c, face)))
      out.add(KERNEL_FAULT_LOOPS_INCONSISTENT, face, position_of(c, face));
  // A solid's volume below 0: it is inside out.
  if (store_find(s, c.body)->properties[KB_KIND].ints[0] == KERNEL_BODY_SOLID) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(c.shape, props);
    if (props.Mass() < 0) out.add(KERNEL_FAULT_INSIDE_OUT, c.body, position_of(c, c.body));
  }
}

// A new list of the kernel: its tag, or 0.
int new_list(int type, Store_property items) {
  Store_object o;
  o.type = type;
  o.properties.push_back(std::move(items));
  int tag = 0;
  return kernel_add(std::move(o), &tag) == 0 ? tag : 0;
}

// The property and record builders of the kernel records, by a short name.
constexpr auto& int_items = kernel_ints;

// A vertex off its edges' curves also pulls its loops apart and off their
// surfaces: the crossing and inconsistent loops the analyzer then finds in
// the faces of such an edge, and their vertices off the face's surface,
// are that fault, not faults of their own.
void drop_consequences(Findings& found) {
  std::set<int> faces;
  for (const Fault& f : found.faults) {
    if (f.token != KERNEL_FAULT_VERTEX_NOT_ON_CURVE) continue;
    for (int fin : store_users(store(), f.entity)) {
      const int face = kernel_owner(store(), kernel_owner(store(), fin, KT_LOOP), KT_FACE);
      if (face != 0) faces.insert(face);
    }
  }
  std::vector<Fault> kept;
  for (const Fault& f : found.faults)
    if (!((f.token == KERNEL_FAULT_FACE_SELF_INTERSECTS || f.token == KERNEL_FAULT_LOOPS_INCONSISTENT ||
           f.token == KERNEL_FAULT_VERTEX_NOT_ON_SURFACE) &&
          faces.count(f.entity)))
      kept.push_back(f);
  found.faults = std::move(kept);
}

}  // namespace

int kernel_body_shape(int body, TopoDS_Shape* shape) {
  const Store_object* b = store_find(store(), body);
  if (!b) return KERNEL_UNKNOWN_TAG;
  if (b->type != KT_BODY) return KERNEL_WRONG_CLASS;
  if (!shape) return KERNEL_NULL_ARGUMENT;
  try {
    Kernel_shape c;
    const int code = kernel_convert_body(body, c);
    if (code != 0) return code;
    *shape = c.shape;
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

namespace {

// The findings that the test-only fault table adds to this check: each
// entry of the routine "CHCKEN finding" whose call this is reports its code
// as a token on the return code's entity of the body (counted from 1) of
// the class the token names.
void test_findings(int body, const Kernel_body_parts& parts, Findings& found) {
  for (Store_fault& f : kernel_session().faults.table) {
    if (f.routine != "CHCKEN finding" || ++f.calls != f.call_number) continue;
    const int k = f.has_return_code ? f.return_code : 1;
    if (f.code == KERNEL_FAULT_INSIDE_OUT || f.code == KERNEL_FAULT_CHECKER_FAILED) {
      if (k == 1) found.add(f.code, body, gp_Pnt());
      continue;
    }
    const std::vector<int>* of = &parts.faces;
    if (f.code == KERNEL_FAULT_VERTEX_NOT_ON_CURVE || f.code == KERNEL_FAULT_GEOMETRY_SELF_INTERSECTS ||
        f.code == KERNEL_FAULT_VERTICES_TOUCH)
      of = &parts.edges;
    if (k >= 1 && k <= static_cast<int>(of->size())) found.add(f.code, (*of)[static_cast<size_t>(k - 1)], gp_Pnt());
  }
}

// The position of a failed check's fault on the body: through its
// conversion when one was made.
gp_Pnt failure_position(const Kernel_shape* converted, int body) {
  return converted ? position_of(*converted, body) : position_of(Kernel_shape{}, body);
}

// The findings of a body's own tests and the analyzer.
Findings body_findings(int body, const Kernel_body_parts& parts) {
  Findings found;
  missing_geometry(body, parts, found);
  if (!found.faults.empty()) return found;
  // The body's kept conversion (made afresh when any object of the session
  // changed since, or for another body): the volume and the box of a body
  // just made are asked of the same shape, and none of them alters it.
  const Kernel_shape* kept = nullptr;
  try {
    int failed = 0;
    const int code = kernel_converted_body(body, &kept, &failed);
    // Geometry the conversion cannot take is invalid geometry of its
    // entity; any other failure is the checker's.
    if (code == KERNEL_UNBOUNDED || code == KERNEL_NOT_OFFERED || code == KERNEL_BAD_VALUE ||
        (code == KERNEL_EVALUATION_FAILED && failed != 0))
      found.add(KERNEL_FAULT_INVALID_GEOMETRY, failed != 0 ? failed : body, gp_Pnt());
    else if (code != 0)
      found.add(KERNEL_FAULT_CHECKER_FAILED, body, gp_Pnt());
    else {
      own_tests(*kept, parts, found);
      // The test-only fault table can make the analyzer itself fail.
      if (store_fault_check(kernel_session().faults, "CHCKEN analyzer").code != 0)
        throw Standard_Failure("the analyzer failed");
      analyse(*kept, found);
      drop_consequences(found);
    }
  } catch (const Standard_Failure&) {
    found.add(KERNEL_FAULT_CHECKER_FAILED, body, failure_position(kept, body));
  } catch (const std::exception&) {
    found.add(KERNEL_FAULT_CHECKER_FAILED, body, failure_position(kept, body));
  }
  return found;
}

// The findings of the last body checked, kept while no object of the
// session changed beyond fresh ones (the edit stamp): a body's state is
// asked for more than once in a row (before a heal, by it and after it),
// and each check converts the body and runs the analyzer on it again.
// Never kept while the test-only fault table holds entries, whose calls
// each check counts.
struct Kept_check {
  bool valid = false;
  long long session = 0;
  int body = 0;
  long long stamp = 0;
  Findings found;
};

Kept_check kept_check;

// The most transmit text the sound bodies of a session keep.
constexpr std::size_t sound_texts_room = std::size_t{64} << 20;

// A body the check has just found without fault, its text kept when the
// session keeps them.
void keep_sound_text(int body) {
  Kernel_session& session = kernel_session();
  if (!session.keep_sound_texts || session.sound_texts_bytes >= sound_texts_room) return;
  std::string text;
  if (kernel_transmit_text(body, &text) != 0) return;
  if (session.sound_texts_bytes + text.size() > sound_texts_room) {
    // Past the room nothing more is kept.
    session.sound_texts_bytes = sound_texts_room;
    return;
  }
  session.sound_texts_bytes += text.size();
  session.sound_texts.push_back(std::move(text));
}

}  // namespace

void kernel_keep_sound_texts(bool on) {
  Kernel_session& session = kernel_session();
  session.keep_sound_texts = on;
  if (on) return;
  session.sound_texts.clear();
  session.sound_texts_bytes = 0;
}

bool kernel_last_transmit_sound(std::string* digest) {
  const Kernel_session& session = kernel_session();
  if (!digest || session.receipt.number != session.number || !session.receipt.text) return false;
  const std::string& text = *session.receipt.text;
  if (text.empty()) return false;
  if (std::find(session.sound_texts.begin(), session.sound_texts.end(), text) == session.sound_texts.end())
    return false;
  *digest = kernel_sha256_hex(text);
  return true;
}

void kernel_expect_sound_text(const std::string& digest) { kernel_session().expected_sound_digest = digest; }

void kernel_check_taken_sound(int body) {
  if (!kernel_session().faults.table.empty()) return;
  kept_check.valid = true;
  kept_check.session = kernel_session().number;
  kept_check.body = body;
  kept_check.stamp = store().edit_stamp;
  kept_check.found = Findings{};
}

void CHCKEN(const int* body, const int* n_options, const int* options, int* tokens, int* entities, int* positions,
            int* count, int* ifail) {
  (void)options;
  if (kernel_enter("CHCKEN", ifail)) return;
  if (!n_options || !tokens || !entities || !positions || !count)
    return kernel_report("CHCKEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code == 0 && *n_options != 0) code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_report("CHCKEN", ifail, code);
  const bool faults_armed = !kernel_session().faults.table.empty();
  const long long session = kernel_session().number;
  const long long stamp = store().edit_stamp;
  Findings found;
  if (!faults_armed && kept_check.valid && kept_check.session == session && kept_check.body == *body &&
      kept_check.stamp == stamp) {
    found = kept_check.found;
  } else {
    ++kernel_session().body_checks;
    const Kernel_body_parts parts = kernel_body_parts(store(), *body);
    found = body_findings(*body, parts);
    test_findings(*body, parts, found);
    kept_check.valid = !faults_armed && store().edit_stamp == stamp;
    if (kept_check.valid) {
      kept_check.session = session;
      kept_check.body = *body;
      kept_check.stamp = stamp;
      kept_check.found = found;
    }
    if (!faults_armed && found.faults.empty()) keep_sound_text(*body);
  }
  if (found.faults.empty()) {
    *tokens = *entities = *positions = 0;
    *count = 0;
    return kernel_report("CHCKEN", ifail, 0);
  }
  std::vector<int> token_values, entity_values, position_lists;
  for (const Fault& f : found.faults) {
    token_values.push_back(f.token);
    entity_values.push_back(f.entity);
    Store_property xyz;
    xyz.kind = Store_kind::reals;
    xyz.reals = {f.position.X(), f.position.Y(), f.position.Z()};
    position_lists.push_back(new_list(KT_REAL_LIST, std::move(xyz)));
  }
  const int token_list = new_list(KT_INT_LIST, int_items(token_values));
  const int entity_list = new_list(KT_TAG_LIST, int_items(entity_values));
  const int position_list = new_list(KT_TAG_LIST, int_items(position_lists));
  if (token_list == 0 || entity_list == 0 || position_list == 0 ||
      std::count(position_lists.begin(), position_lists.end(), 0) > 0)
    return kernel_report("CHCKEN", ifail, KERNEL_NO_TAGS_LEFT);
  *tokens = token_list;
  *entities = entity_list;
  *positions = position_list;
  *count = static_cast<int>(found.faults.size());
  kernel_report("CHCKEN", ifail, 0);
}

namespace {

struct Nearest {
  double distance = 1e300;
  int entity = 0;
  gp_Pnt point;
  double parameters[2] = {0, 0};
};

// The nearest point of a curve over [t0, t1] (the ends included).
bool nearest_on_curve(int curve, const gp_Pnt& p, double t0, double t1, Nearest& best, int entity) {
  Handle(Geom_Curve) c = occt_curve_of(store(), curve);
  if (c.IsNull()) return false;
  auto consider = [&](double t) {
    const gp_Pnt q = c->Value(t);
    const double d = q.Distance(p);
    if (d < best.distance) {
      best.distance = d;
      best.entity = entity;
      best.point = q;
      best.parameters[0] = t;
      best.parameters[1] = 0;
    }
  };
  consider(t0);
  consider(t1);
  GeomAPI_ProjectPointOnCurve projection(p, c, t0, t1);
  for (int i = 1; i <= projection.NbPoints(); ++i) consider(projection.Parameter(i));
  return true;
}

// The nearest point of a face, an edge or a body through its shape.
int nearest_on_shape(int tag, const Store_object& o, const gp_Pnt& p, Nearest& best) {
  const Store& s = store();
  const int body = o.type == KT_BODY ? tag : kernel_body_of(s, tag);
  const Kernel_shape* kept = nullptr;
  const int code = kernel_converted_body(body, &kept);
  if (code != 0) return code;
  const Kernel_shape& c = *kept;
  TopoDS_Shape target = c.shape;
  if (o.type == KT_FACE) {
    auto it = c.faces.find(tag);
    if (it == c.faces.end()) return KERNEL_BODY_INCOMPLETE;
    target = it->second;
  } else if (o.type == KT_EDGE) {
    target = c.edges.at(tag);
  }
  BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(p).Vertex(), target);
  if (!extrema.IsDone() || extrema.NbSolution() < 1) return KERNEL_EVALUATION_FAILED;
  const double d = extrema.Value();
  if (d >= best.distance) return 0;
  Nearest found{d, tag, extrema.PointOnShape2(1), {0, 0}};
  const TopoDS_Shape support = extrema.SupportOnShape2(1);
  const int on = kernel_shape_tag(c, support);
  const Store_object* held = store_find(s, on);
  if (o.type == KT_BODY && held && (held->type == KT_FACE || held->type == KT_EDGE || held->type == KT_VERTEX))
    found.entity = on;
  const Store_object* e = store_find(s, found.entity);
  if (e->type == KT_FACE) {
    const double at[3] = {found.point.X(), found.point.Y(), found.point.Z()};
    double u = 0, v = 0, gap = 0;
    if (occt_surface_parameters(s, e->properties[KF_SURFACE].ints[0], at, &u, &v, &gap) == 0) {
      found.parameters[0] = u;
      found.parameters[1] = v;
    }
  } else if (e->type == KT_EDGE && extrema.SupportTypeShape2(1) == BRepExtrema_IsOnEdge) {
    double t = 0;
    extrema.ParOnEdgeS2(1, t);
    found.parameters[0] = t;
  }
  best = found;
  return 0;
}

int nearest_on(int tag, const gp_Pnt& p, Nearest& best) {
  const Store& s = store();
  const Store_object* o = store_find(s, tag);
  if (!o) return KERNEL_UNKNOWN_TAG;
  const double xyz[3] = {p.X(), p.Y(), p.Z()};
  switch (kernel_type_class(o->type)) {
    case KERNEL_CLASS_POINT: {
      const gp_Pnt q = point_of(o->properties[0].reals.data());
      if (q.Distance(p) < best.distance) best = Nearest{q.Distance(p), tag, q, {0, 0}};
      return 0;
    }
    case KERNEL_CLASS_VERTEX: {
      double v[3];
      if (!kernel_vertex_point(s, tag, v)) return KERNEL_BODY_INCOMPLETE;
      const gp_Pnt q = point_of(v);
      if (q.Distance(p) < best.distance) best = Nearest{q.Distance(p), tag, q, {0, 0}};
      return 0;
    }
    case KERNEL_CLASS_CURVE: {
      if (kernel_curve_on_surface(s, tag)) return KERNEL_NOT_OFFERED;
      double range[2];
      bool periodic = false;
      kernel_curve_range(s, tag, range, &periodic);
      return nearest_on_curve(tag, p, range[0], range[1], best, tag) ? 0 : KERNEL_EVALUATION_FAILED;
    }
    case KERNEL_CLASS_EDGE: {
      if (o->properties[KE_CURVE].ints[0] == 0) return nearest_on_shape(tag, *o, p, best);
      Kernel_edge_piece piece;
      const int code = kernel_edge_piece(s, tag, &piece);
      if (code != 0) return code;
      return nearest_on_curve(o->properties[KE_CURVE].ints[0], p, piece.t0, piece.t1, best, tag)
                 ? 0
                 : KERNEL_EVALUATION_FAILED;
    }
    case KERNEL_CLASS_SURFACE: {
      double u = 0, v = 0, d = 0, q[3];
      int code = occt_surface_parameters(s, tag, xyz, &u, &v, &d);
      if (code == 0) code = occt_surface_point(s, tag, u, v, q);
      if (code != 0) return code;
      if (d < best.distance) best = Nearest{d, tag, point_of(q), {u, v}};
      return 0;
    }
    case KERNEL_CLASS_FACE:
    case KERNEL_CLASS_BODY: return nearest_on_shape(tag, *o, p, best);
    default: return KERNEL_WRONG_CLASS;
  }
}

}  // namespace

void CLPTEN(const double point[3], const int* entities, double* distance, int* nearest, double closest[3],
            double parameters[2], int* ifail) {
  if (kernel_enter("CLPTEN", ifail)) return;
  if (!point || !distance || !nearest || !closest || !parameters)
    return kernel_report("CLPTEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* list = nullptr;
  int code = kernel_lookup_class(entities, KERNEL_CLASS_LIST, &list);
  if (code == 0 && list->type != KT_TAG_LIST) code = KERNEL_LIST_TYPE;
  if (code == 0 && list->properties[0].ints.empty()) code = KERNEL_BAD_VALUE;
  if (code == 0 && !(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2])))
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("CLPTEN", ifail, code);
  const gp_Pnt p = point_of(point);
  Nearest best;
  try {
    for (int tag : std::vector<int>(list->properties[0].ints)) {
      code = nearest_on(tag, p, best);
      if (code != 0) return kernel_report("CLPTEN", ifail, code);
    }
  } catch (const Standard_Failure&) {
    return kernel_report("CLPTEN", ifail, KERNEL_EVALUATION_FAILED);
  }
  int tag = 0;
  code = kernel_new_tag_list({best.entity}, &tag);
  if (code != 0) return kernel_report("CLPTEN", ifail, code);
  *distance = best.distance;
  *nearest = tag;
  closest[0] = best.point.X();
  closest[1] = best.point.Y();
  closest[2] = best.point.Z();
  parameters[0] = best.parameters[0];
  parameters[1] = best.parameters[1];
  kernel_report("CLPTEN", ifail, 0);
}

void CLPTFA(const double point[3], const int* face, double* distance, double closest[3], double parameters[2],
            int* ifail) {
  if (kernel_enter("CLPTFA", ifail)) return;
  if (!point || !distance || !closest || !parameters) return kernel_report("CLPTFA", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* f = nullptr;
  int code = kernel_lookup_class(face, KERNEL_CLASS_FACE, &f);
  if (code == 0 && !store_finite(point, 3)) code = KERNEL_BAD_VALUE;
  if (code == 0 && f->properties[KF_SURFACE].ints[0] == 0) code = KERNEL_NO_GEOMETRY;
  Nearest best;
  try {
    if (code == 0) code = nearest_on_shape(*face, *f, point_of(point), best);
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_report("CLPTFA", ifail, code);
  // The face's point, with the parameters of its surface there.
  const double at[3] = {best.point.X(), best.point.Y(), best.point.Z()};
  double u = 0, v = 0, gap = 0;
  code = occt_surface_parameters(store(), f->properties[KF_SURFACE].ints[0], at, &u, &v, &gap);
  if (code != 0) return kernel_report("CLPTFA", ifail, code);
  *distance = best.distance;
  for (int i = 0; i < 3; ++i) closest[i] = at[i];
  parameters[0] = u;
  parameters[1] = v;
  kernel_report("CLPTFA", ifail, 0);
}

namespace {

// The shape of an entity for CLENEN: points, curves (over their ranges) and
// surfaces (over their ranges, those of unbounded ones covering the box)
// made alone; vertices, edges, faces and bodies from their body's shape.
int entity_shape(int tag, Kernel_shape& holder, TopoDS_Shape* shape) {
  const Store& s = store();
  const Store_object* o = store_find(s, tag);
  if (!o) return KERNEL_UNKNOWN_TAG;
  switch (kernel_type_class(o->type)) {
    case KERNEL_CLASS_POINT: *shape = BRepBuilderAPI_MakeVertex(point_of(o->properties[0].reals.data())).Vertex(); return 0;
    case KERNEL_CLASS_CURVE: {
      double range[2];
      bool periodic = false;
      int code = kernel_curve_range(s, tag, range, &periodic);
      if (code != 0) return code;
      if (kernel_curve_on_surface(s, tag)) {
        const int surface = store_find(s, kernel_basis_curve(s, tag))->properties[0].ints[0];
        BRepLib_MakeEdge maker(occt_uv_curve(s, tag), occt_surface_of(s, surface), range[0], range[1]);
        if (!maker.IsDone() || !BRepLib::BuildCurve3d(maker.Edge(), KERNEL_EXACT_TOLERANCE)) return KERNEL_EVALUATION_FAILED;
        *shape = maker.Edge();
        return 0;
      }
      BRepLib_MakeEdge maker(occt_curve_of(s, tag), range[0], range[1]);
      if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
      *shape = maker.Edge();
      return 0;
    }
    case KERNEL_CLASS_SURFACE: {
      Kernel_surface_ranges r;
      int code = kernel_surface_ranges(s, tag, &r);
      if (code != 0) return code;
      const gp_Pnt2d a = occt_uv(*o, r.u[0], r.v[0]), b = occt_uv(*o, r.u[1], r.v[1]);
      BRepLib_MakeFace maker(occt_surface_of(s, tag), std::min(a.X(), b.X()), std::max(a.X(), b.X()),
                             std::min(a.Y(), b.Y()), std::max(a.Y(), b.Y()), KERNEL_EXACT_TOLERANCE);
      if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
      *shape = maker.Face();
      return 0;
    }
    case KERNEL_CLASS_VERTEX:
    case KERNEL_CLASS_EDGE:
    case KERNEL_CLASS_FACE:
    case KERNEL_CLASS_BODY: {
      const int body = kernel_body_of(s, tag);
      if (body == 0) return KERNEL_BODY_INCOMPLETE;
      const int code = kernel_convert_body(body, holder);
      if (code != 0) return code;
      if (o->type == KT_BODY) *shape = holder.shape;
      else if (o->type == KT_VERTEX && holder.vertices.count(tag)) *shape = holder.vertices.at(tag);
      else if (o->type == KT_EDGE && holder.edges.count(tag)) *shape = holder.edges.at(tag);
      else if (o->type == KT_FACE && holder.faces.count(tag)) *shape = holder.faces.at(tag);
      else return KERNEL_BODY_INCOMPLETE;
      return 0;
    }
    default: return KERNEL_WRONG_CLASS;
  }
}

}  // namespace

void CLENEN(const int* first, const int* second, double* distance, double first_point[3], double second_point[3],
            int* ifail) {
  if (kernel_enter("CLENEN", ifail)) return;
  if (!first || !second || !distance || !first_point || !second_point)
    return kernel_report("CLENEN", ifail, KERNEL_NULL_ARGUMENT);
  Kernel_shape holders[2];
  TopoDS_Shape shapes[2];
  int code = 0;
  gp_Pnt on[2];
  double found = 0;
  try {
    code = entity_shape(*first, holders[0], &shapes[0]);
    if (code == 0) code = entity_shape(*second, holders[1], &shapes[1]);
    if (code == 0) {
      BRepExtrema_DistShapeShape extrema(shapes[0], shapes[1]);
      if (!extrema.IsDone() || extrema.NbSolution() < 1) {
        code = KERNEL_EVALUATION_FAILED;
      } else {
        found = extrema.Value();
        on[0] = extrema.PointOnShape1(1);
        on[1] = extrema.PointOnShape2(1);
      }
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_report("CLENEN", ifail, code);
  *distance = found;
  const gp_Pnt* p = on;
  for (int i = 0; i < 3; ++i) {
    first_point[i] = p[0].Coord(i + 1);
    second_point[i] = p[1].Coord(i + 1);
  }
  kernel_report("CLENEN", ifail, 0);
}
