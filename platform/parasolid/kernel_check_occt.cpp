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
#include <utility>
#include <vector>

#include "platform/parasolid/kernel_body.h"
#include "platform/parasolid/kernel_check.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_occt.h"
#include "platform/parasolid/kernel_occt_objects.h"
#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_state.h"

namespace {

// Rebuilds a stored body as an Open CASCADE shape and uses that shape for three entry points:
// handing out the shape, listing faults, and finding the nearest point. The conversion fills one
// record that ties sub-shapes back to kernel tags, and the later steps read their tags, edge
// pieces and faces from it. In the checker, missing geometry is looked for first and ends the
// check if found; otherwise conversion, own tests, analyzer and the dropping of follow-on faults
// run in that order, since each leans on the one before. Faults gather in one list that keeps a
// token once per entity. Kernel data is read through the session's store, and answers that are
// lists go back into it as new objects.
Store& store() { return kernel_session().store; }

gp_Pnt point_of(const double* p) { return gp_Pnt(p[0], p[1], p[2]); }

// One finding: the fault code, the tag of the entity it is charged to, and a place to show it at,
// the origin when no geometry gives a better one.
struct Fault {
  int token = 0;
  int entity = 0;
  gp_Pnt position;
};

// The faults found, each token once per entity.
struct Findings {
  std::vector<Fault> faults;
  // The (token, entity) pairs already reported; the position is not part of the key.
  std::set<std::pair<int, int>> seen;
  void add(int token, int entity, const gp_Pnt& position) {
    // The first report of a pair fixes its position. A later one with the same token and entity is
    // dropped even when it lies elsewhere, as when both ends of one edge are off its curve.
    if (seen.insert({token, entity}).second) faults.push_back(Fault{token, entity, position});
  }
};

// A body converted into a shape, with the kernel tag of each sub-shape.
struct Converted {
  TopoDS_Shape shape;
  // Keyed by the shared TShape, so a sub-shape is found whatever its orientation or location.
  // Several shapes may carry one tag: a seam carries its face's tag and a shell its body's.
  std::map<const TopoDS_TShape*, int> tag_of;
  std::map<int, TopoDS_Vertex> vertices;
  std::map<int, TopoDS_Edge> edges;
  std::map<int, TopoDS_Face> faces;
  // The parameter range and end gaps of the edges converted so far; after a failed conversion this
  // map may hold only some of the body's edges.
  std::map<int, Kernel_edge_piece> pieces;
  int body = 0;
  int failed = 0;  // the entity a failed conversion could not make
};

// Gives 0 for a shape that was not recorded, such as the compound around a wire body or around
// several shells; add_status then charges the body instead.
int tag_of(const Converted& c, const TopoDS_Shape& s) {
  auto it = c.tag_of.find(s.TShape().get());
  return it == c.tag_of.end() ? 0 : it->second;
}

gp_Pnt vertex_position(int vertex) {
  double p[3] = {0, 0, 0};
  kernel_vertex_point(store(), vertex, p);
  return point_of(p);
}

// A point of a topology entity for a fault's position.
gp_Pnt position_of(const Converted& c, int tag) {
  const Store_object* o = store_find(store(), tag);
  if (!o) return gp_Pnt();
  if (o->type == KT_VERTEX) return vertex_position(tag);
  if (o->type == KT_EDGE) {
    // An edge is shown at the middle of its parameter range, for example at 3 for a piece from 2
    // to 4. Without a converted piece, or when the curve cannot be evaluated, its first vertex
    // serves.
    auto it = c.pieces.find(tag);
    double p[3];
    if (it != c.pieces.end() &&
        occt_curve_point(store(), o->properties[KE_CURVE].ints[0], 0.5 * (it->second.t0 + it->second.t1), p) == 0)
      return point_of(p);
    if (!o->properties[KE_VERTICES].ints.empty()) return vertex_position(o->properties[KE_VERTICES].ints[0]);
    return gp_Pnt();
  }
  const Kernel_body_parts parts = kernel_body_parts(store(), kernel_body_of(store(), tag));
  if (o->type == KT_FACE) {
    // A face takes the first vertex its loops offer: the lone vertex of a loop, or the start of
    // the first fin that has one. A start of 0 means a ring edge without vertices, so the search
    // goes on.
    for (int loop : o->properties[KF_LOOPS].ints) {
      const Store_object* l = store_find(store(), loop);
      if (l->properties[KL_VERTEX].ints[0] != 0) return vertex_position(l->properties[KL_VERTEX].ints[0]);
      for (int fin : l->properties[KL_FINS].ints) {
        const int v = kernel_fin_start(store(), fin);
        if (v != 0) return vertex_position(v);
      }
    }
  }
  // Reached for bodies and for faces without a usable loop vertex, such as a whole sphere; they
  // share the body's first vertex, or the origin when the body has none.
  if (!parts.vertices.empty()) return vertex_position(parts.vertices[0]);
  return gp_Pnt();
}

// Sets the value on the TShape directly because the update calls of BRep_Builder can only raise a
// tolerance, while convert also has to lower it again. The TShape is shared, so each use of the
// edge or vertex sees the change.
void force_tolerance(const TopoDS_Edge& e, double t) { Handle(BRep_TEdge)::DownCast(e.TShape())->Tolerance(t); }
void force_tolerance(const TopoDS_Vertex& v, double t) { Handle(BRep_TVertex)::DownCast(v.TShape())->Tolerance(t); }

// The parameter curve of an edge on an open B-surface when the curve is
// the straight image of a segment of its parameters (the sides of patches
// and other iso lines of bilinear ones): checked at sample points against
// the tolerance, else null.
// The parameters of a point of an open B-surface found from the corners
// and the middle of its box (edges end at vertices, mostly corners).
bool corner_parameters(const Handle(Geom_Surface)& surface, const GeomAdaptor_Surface& adaptor, const gp_Pnt& p,
                       double tolerance, gp_Pnt2d* uv) {
  double u0, u1, v0, v1;
  surface->Bounds(u0, u1, v0, v1);
  const double starts[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {0.5 * (u0 + u1), 0.5 * (v0 + v1)}};
  for (const auto& start : starts) {
    // A corner or the middle that already lies within tolerance is taken as it is, without a
    // search, which also gives exact corner parameters to edges that end there.
    if (surface->Value(start[0], start[1]).Distance(p) <= tolerance) {
      *uv = gp_Pnt2d(start[0], start[1]);
      return true;
    }
  }
  // The search is local and depends on where it starts, so the corners and the middle are tried in
  // turn. The first foot within tolerance wins; it need not be the closest on the whole surface.
  Extrema_GenLocateExtPS locate(adaptor);
  for (const auto& start : starts) {
    locate.Perform(p, start[0], start[1]);
    if (locate.IsDone() && std::sqrt(locate.SquareDistance()) <= tolerance) {
      double u, v;
      locate.Point().Parameter(u, v);
      *uv = gp_Pnt2d(u, v);
      return true;
    }
  }
  return false;
}

// Finds the parameters of both curve ends, tests the straight segment between them, and returns it
// as a curve over the edge's own range. Null means only that this shortcut does not apply; convert
// then projects the edge instead.
Handle(Geom2d_Curve) straight_pcurve(const Handle(Geom_Surface)& surface, const GeomAdaptor_Surface& adaptor,
                                     const Handle(Geom_Curve)& curve, double t0, double t1, double tolerance) {
  gp_Pnt2d ends[2];
  for (int k = 0; k < 2; ++k)
    if (!corner_parameters(surface, adaptor, curve->Value(k == 0 ? t0 : t1), tolerance, &ends[k])) return nullptr;
  // Seven inner points are tested, at 1/8 to 7/8 of the range; corner_parameters has already
  // matched the two ends.
  constexpr int samples = 8;
  for (int k = 1; k < samples; ++k) {
    const double f = double(k) / samples;
    const gp_Pnt2d uv(ends[0].X() + f * (ends[1].X() - ends[0].X()), ends[0].Y() + f * (ends[1].Y() - ends[0].Y()));
    // Curve and segment are compared at the same fraction, so a segment that follows the right
    // path at a different speed fails too. The limit is a tenth of the tolerance because points
    // between the samples are not tested: with a tolerance of 1e-5 a sample may be off by 1e-6.
    if (surface->Value(uv.X(), uv.Y()).Distance(curve->Value(t0 + f * (t1 - t0))) > 0.1 * tolerance) return nullptr;
  }
  TColgp_Array1OfPnt2d poles(1, 2);
  poles.SetValue(1, ends[0]);
  poles.SetValue(2, ends[1]);
  TColStd_Array1OfReal knots(1, 2);
  // With the edge's range as knots, the segment shares the parameter of the space curve. For t0 =
  // 2 and t1 = 6, the value at t = 3 lies a quarter of the way from the first end to the second.
  knots.SetValue(1, t0);
  knots.SetValue(2, t1);
  TColStd_Array1OfInteger mults(1, 2);
  // A multiplicity of degree + 1 = 2 at both knots makes the curve start and end exactly on its
  // poles.
  mults.SetValue(1, 2);
  mults.SetValue(2, 2);
  return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

// Missing geometry: 13808 for each face (outside wire bodies), edge and
// vertex without it.
void missing_geometry(int body, const Kernel_body_parts& parts, Findings& out) {
  // Only the faces are passed over for a wire body; its edges and vertices still need geometry.
  // Any finding here keeps CHCKEN from converting the body at all.
  const bool wire = store_find(store(), body)->properties[KB_KIND].ints[0] == KERNEL_BODY_WIRE;
  if (!wire)
    for (int face : parts.faces)
      if (store_find(store(), face)->properties[KF_SURFACE].ints[0] == 0)
        out.add(KERNEL_FAULT_INVALID_GEOMETRY, face, gp_Pnt());
  for (int edge : parts.edges)
    if (store_find(store(), edge)->properties[KE_CURVE].ints[0] == 0)
      out.add(KERNEL_FAULT_INVALID_GEOMETRY, edge, gp_Pnt());
  for (int vertex : parts.vertices)
    if (store_find(store(), vertex)->properties[KV_POINT].ints[0] == 0)
      out.add(KERNEL_FAULT_INVALID_GEOMETRY, vertex, gp_Pnt());
}

// The body as a shape: 0, or a failure code (KERNEL_BODY_INCOMPLETE when
// geometry is missing, KERNEL_UNBOUNDED for a face without loops on an
// unbounded surface).
int convert(int body, Converted& c) {
  const Store& s = store();
  const Store_object* b = store_find(s, body);
  const Kernel_body_parts parts = kernel_body_parts(s, body);
  c.body = body;
  TopoDS_Builder builder;
  // Every vertex at least as tolerant as its edges.
  std::map<int, double> vertex_tolerance;
  // Points are checked before any shape is made, so a vertex without one ends the conversion with
  // no entity named in the failed field.
  for (int vertex : parts.vertices) {
    if (store_find(s, vertex)->properties[KV_POINT].ints[0] == 0) return KERNEL_BODY_INCOMPLETE;
    vertex_tolerance[vertex] = kernel_tolerance_of(*store_find(s, vertex));
  }
  // A vertex of 1e-8 on an edge of 1e-5 is raised to 1e-5. The map holds these final values, which
  // are put back after the vertices have been widened for making edges.
  for (int edge : parts.edges)
    for (int vertex : store_find(s, edge)->properties[KE_VERTICES].ints)
      vertex_tolerance[vertex] = std::max(vertex_tolerance[vertex], kernel_tolerance_of(*store_find(s, edge)));
  for (int vertex : parts.vertices) {
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(vertex_position(vertex)).Vertex();
    c.vertices[vertex] = v;
    c.tag_of[v.TShape().get()] = vertex;
  }
  for (int edge : parts.edges) {
    const Store_object* e = store_find(s, edge);
    Kernel_edge_piece piece;
    // Set before the first step that can fail on this edge, and likewise for each face below, so
    // that CHCKEN can charge a failure to the entity at work. It is cleared on success.
    c.failed = edge;
    const int code = kernel_edge_piece(s, edge, &piece);
    if (code == KERNEL_NO_GEOMETRY) return KERNEL_BODY_INCOMPLETE;
    if (code != 0) return code;
    Handle(Geom_Curve) curve = occt_curve_of(s, e->properties[KE_CURVE].ints[0]);
    if (curve.IsNull()) return KERNEL_EVALUATION_FAILED;
    // The Open CASCADE edge runs along the curve: its first vertex is the
    // kernel edge's start when the edge runs along the curve, else its end.
    // Its vertices take in their gaps from the curve while it is made.
    const std::vector<int>& v = e->properties[KE_VERTICES].ints;
    const bool along = e->properties[KE_SENSE].ints[0] == 1;
    TopoDS_Edge made;
    // A ring edge has no kernel vertices, but Open CASCADE edges need some. The maker creates
    // them, and they are recorded under the edge's tag so that findings on them land on the edge.
    if (v.empty()) {
      BRepLib_MakeEdge maker(curve, piece.t0, piece.t1);
      if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
      made = maker.Edge();
      for (TopExp_Explorer it(made, TopAbs_VERTEX); it.More(); it.Next()) c.tag_of[it.Current().TShape().get()] = edge;
    } else {
      // For an edge that runs against its curve, with vertices A and B, the first vertex along the
      // curve is B and the last is A. A closed edge uses its single vertex at both ends.
      const int first = v.size() == 1 ? v[0] : along ? v[0] : v[1];
      const int last = v.size() == 1 ? v[0] : along ? v[1] : v[0];
      // The gaps belong to the kernel edge's start and end, so they change places together with
      // the vertices when the edge runs against the curve.
      const double first_gap = along || v.size() == 1 ? piece.start_gap : piece.end_gap;
      const double last_gap = along || v.size() == 1 ? piece.end_gap : piece.start_gap;
      // Widened to twice the gap so that the maker accepts a vertex that lies off the curve. This
      // is only for the making: the true tolerances return at the end, and the misplaced vertex is
      // then still reported.
      force_tolerance(c.vertices[first], std::max(vertex_tolerance[first], 2 * first_gap));
      // Setting a tolerance replaces the earlier one, so when both ends are the same vertex this
      // call must cover the first gap as well. Gaps of 3e-6 and 1e-6 then give at least 6e-6, not
      // 2e-6.
      force_tolerance(c.vertices[last], std::max({vertex_tolerance[last], 2 * last_gap,
                                                  first == last ? 2 * first_gap : 0.0}));
      BRepLib_MakeEdge maker(curve, c.vertices[first], c.vertices[last], piece.t0, piece.t1);
      if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
      made = maker.Edge();
    }
    force_tolerance(made, kernel_tolerance_of(*e));
    c.edges[edge] = made;
    c.pieces[edge] = piece;
    c.tag_of[made.TShape().get()] = edge;
  }
  // A wire body ends here as a loose compound of its edges, with no faces or shells. The compound
  // gets no tag, so a finding on it falls back to the body.
  if (b->properties[KB_KIND].ints[0] == KERNEL_BODY_WIRE) {
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const auto& [tag, edge] : c.edges) builder.Add(compound, edge);
    c.shape = compound;
    c.failed = 0;
    return 0;
  }
  std::vector<TopoDS_Shell> shells;
  for (int shell : parts.shells) {
    TopoDS_Shell made_shell;
    builder.MakeShell(made_shell);
    for (int face : store_find(s, shell)->properties[0].ints) {
      const Store_object* f = store_find(s, face);
      c.failed = face;
      const int surface_tag = f->properties[KF_SURFACE].ints[0];
      if (surface_tag == 0) return KERNEL_BODY_INCOMPLETE;
      Handle(Geom_Surface) surface = occt_surface_of(s, surface_tag);
      if (surface.IsNull()) return KERNEL_EVALUATION_FAILED;
      const bool forward = f->properties[KF_SENSE].ints[0] == 1;
      TopoDS_Face made;
      const std::vector<int>& loops = f->properties[KF_LOOPS].ints;
      // Without loops the surface must bound itself. A sphere or torus becomes a face over its
      // natural bounds, while other surface types are refused as unbounded.
      if (loops.empty()) {
        const int type = store_find(s, surface_tag)->type;
        if (type != KT_SPHERE && type != KT_TORUS) return KERNEL_UNBOUNDED;
        made = BRepBuilderAPI_MakeFace(surface, KERNEL_EXACT_TOLERANCE).Face();
      } else {
        // Trimmed faces closed in both directions are refused, since the seam built below runs
        // across the u period only.
        const bool u_closed = surface->IsUClosed(), v_closed = surface->IsVClosed();
        if (u_closed && v_closed) return KERNEL_NOT_OFFERED;
        // The wire of each loop, its fins in loop order.
        std::vector<std::vector<TopoDS_Edge>> rings;
        for (int loop : loops) {
          const Store_object* l = store_find(s, loop);
          // A loop made of a single vertex has no edge from which a wire could be built.
          if (l->properties[KL_VERTEX].ints[0] != 0) return KERNEL_NOT_OFFERED;
          std::vector<TopoDS_Edge> ring;
          for (int fin : l->properties[KL_FINS].ints) {
            const Store_object* n = store_find(s, fin);
            const int edge = n->properties[KN_EDGE].ints[0];
            const bool edge_along = store_find(s, edge)->properties[KE_SENSE].ints[0] == 1;
            // The Open CASCADE edge runs along the curve, so two turns are combined: edge against
            // curve and fin against edge. If both are turned they cancel and the use is FORWARD;
            // if just one is, it is REVERSED.
            const bool same = edge_along == (n->properties[KN_SENSE].ints[0] > 0);
            ring.push_back(TopoDS::Edge(c.edges[edge].Oriented(same ? TopAbs_FORWARD : TopAbs_REVERSED)));
          }
          rings.push_back(std::move(ring));
        }
        std::vector<TopoDS_Wire> wires;
        TopoDS_Edge seam;
        if (u_closed && loops.size() == 2) {
          // A band around a surface closed in u: both loops joined into one
          // wire by a seam along the u = constant line through a vertex of
          // each (the kernel's topology has no seam).
          const int loop_vertex[2] = {kernel_fin_start(s, store_find(s, loops[0])->properties[KL_FINS].ints[0]),
                                      kernel_fin_start(s, store_find(s, loops[1])->properties[KL_FINS].ints[0])};
          // The seam needs a vertex to end on in each loop; a loop that starts on a ring edge has
          // none.
          if (loop_vertex[0] == 0 || loop_vertex[1] == 0) return KERNEL_NOT_OFFERED;
          double u[2], v[2];
          for (int k = 0; k < 2; ++k) {
            // The vertices are projected onto the surface for their (u, v), because the seam is an
            // iso line bounded by their two v values.
            GeomAPI_ProjectPointOnSurf on(vertex_position(loop_vertex[k]), surface);
            if (on.NbPoints() < 1) return KERNEL_EVALUATION_FAILED;
            on.LowerDistanceParameters(u[k], v[k]);
          }
          double u0, u1, v0, v1;
          surface->Bounds(u0, u1, v0, v1);
          const double period = u1 - u0;
          // The remainder folds the difference into half a period either way, so u = 0 and u = 2
          // pi on a cylinder count as the same line and give 0 rather than a full turn.
          const double du = std::remainder(u[1] - u[0], period);
          // One line of constant u can join the two vertices only if their u agree, and it needs
          // some length in v. For a period of 2 pi the u values may differ by about 6.3e-9.
          if (std::fabs(du) > 1e-9 * std::max(1.0, period) || std::fabs(v[1] - v[0]) <= 1e-12)
            return KERNEL_NOT_OFFERED;
          // The seam is made to rise in v whichever loop is listed first, so its orientation in
          // the wire is what tells the two cases apart.
          const int low = v[0] < v[1] ? 0 : 1, high = 1 - low;
          BRepLib_MakeEdge maker(surface->UIso(u[0]), c.vertices[loop_vertex[low]], c.vertices[loop_vertex[high]],
                                 v[low], v[high]);
          if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
          seam = maker.Edge();
          force_tolerance(seam, KERNEL_EXACT_TOLERANCE);
          // The kernel has no entity for the seam, so findings on it are charged to the face.
          c.tag_of[seam.TShape().get()] = face;
          // Loop 0 from its vertex, the seam to loop 1's vertex, loop 1, and
          // the seam back (the stored wire, of a face turned for sense 0,
          // runs the other way).
          TopoDS_Wire wire;
          builder.MakeWire(wire);
          for (const TopoDS_Edge& e : rings[0]) builder.Add(wire, e);
          // With loop 0 at the lower v, the rising seam leads from loop 0 to loop 1 and is used
          // FORWARD here and REVERSED on the way back. With loop 0 on top, both uses swap.
          builder.Add(wire, seam.Oriented(low == 0 ? TopAbs_FORWARD : TopAbs_REVERSED));
          for (const TopoDS_Edge& e : rings[1]) builder.Add(wire, e);
          builder.Add(wire, seam.Oriented(low == 0 ? TopAbs_REVERSED : TopAbs_FORWARD));
          // The joined wire can carry only one tag. The first loop is enough, as add_status goes
          // on from a loop to its face.
          c.tag_of[wire.TShape().get()] = loops[0];
          wires.push_back(wire);
        } else {
          // Otherwise each loop stays a wire of its own, under its own tag.
          for (std::size_t k = 0; k < rings.size(); ++k) {
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            for (const TopoDS_Edge& e : rings[k]) builder.Add(wire, e);
            c.tag_of[wire.TShape().get()] = loops[k];
            wires.push_back(wire);
          }
        }
        for (const TopoDS_Wire& wire : wires) {
          // The face is built on the surface's own side and turned as a whole at the end when its
          // sense is not 1. Turning the wire beforehand cancels that turn, so the loops keep the
          // kernel's direction in the finished face.
          const TopoDS_Wire stored = forward ? wire : TopoDS::Wire(wire.Reversed());
          // The first wire creates the face and the later ones are added to it. Standard_False
          // keeps the maker from turning a wire round to enclose a finite area, which would hide a
          // wrongly directed loop from the checker.
          BRepLib_MakeFace maker = made.IsNull() ? BRepLib_MakeFace(surface, stored, Standard_False)
                                                 : BRepLib_MakeFace(made, stored);
          if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
          made = maker.Face();
        }
        // Parameter curves: straight ones on open B-surfaces found at once,
        // the others projected (one analysis of the surface for the face).
        ShapeFix_Edge fix_edge;
        Handle(ShapeAnalysis_Surface) analysis_surface = new ShapeAnalysis_Surface(surface);
        // Only B-surfaces open in both directions qualify: on a closed one, a point of the joint
        // has two sets of parameters, and a straight segment could pick the wrong one.
        const bool open_bsurface = store_find(s, surface_tag)->type == KT_BSURFACE && !u_closed && !v_closed;
        const GeomAdaptor_Surface adaptor(surface);
        for (TopExp_Explorer it(made, TopAbs_EDGE); it.More(); it.Next()) {
          const TopoDS_Edge& e = TopoDS::Edge(it.Current());
          // The seam lies on the face twice and needs two parameter curves, so it is handled after
          // this loop.
          if (e.IsSame(seam)) continue;
          if (open_bsurface) {
            const int edge_tag = tag_of(c, e);
            const Kernel_edge_piece& piece = c.pieces[edge_tag];
            Handle(Geom2d_Curve) straight =
                straight_pcurve(surface, adaptor, occt_curve_of(s, store_find(s, edge_tag)->properties[KE_CURVE].ints[0]),
                                piece.t0, piece.t1, kernel_tolerance_of(*store_find(s, edge_tag)));
            if (!straight.IsNull()) {
              // The curve is appended to the edge's own list for this surface, with the range and
              // end points of the piece, so it agrees with the space curve parameter by parameter.
              // An edge between two faces gets one such entry from each.
              Handle(BRep_CurveOnSurface) on = new BRep_CurveOnSurface(straight, surface, TopLoc_Location());
              on->SetRange(piece.t0, piece.t1);
              on->SetUVPoints(straight->Value(piece.t0), straight->Value(piece.t1));
              Handle(BRep_TEdge)::DownCast(e.TShape())->ChangeCurves().Append(on);
              continue;
            }
          }
          fix_edge.FixAddPCurve(e, made, Standard_False, analysis_surface, KERNEL_EXACT_TOLERANCE);
        }
        if (!seam.IsNull()) {
          // The seam's two parameter lines, at the ends of the first loop's
          // run across the period: its forward use climbs (v rising), which
          // in a wire running anticlockwise is the one at the end.
          fix_edge.FixAddPCurve(seam, made, Standard_True, KERNEL_EXACT_TOLERANCE);
          ShapeAnalysis_Edge analysis;
          Handle(Geom2d_Curve) first_curve, last_curve;
          double f0, l0, f1, l1;
          // With the orientation flag set, the ranges follow the running direction of each edge.
          // So f0 is where the loop starts and l1 is where it ends, even when those edges are used
          // reversed.
          if (!analysis.PCurve(rings[0].front(), made, first_curve, f0, l0, Standard_True) ||
              !analysis.PCurve(rings[0].back(), made, last_curve, f1, l1, Standard_True))
            return KERNEL_EVALUATION_FAILED;
          // Around a full turn the loop starts and ends one period apart in u, for example at 0
          // and 2 pi, or at 2 pi and 0 if it runs the other way. The smaller value gives the left
          // line and the larger the right.
          const double ends[2] = {first_curve->Value(f0).X(), last_curve->Value(l1).X()};
          const double left = std::min(ends[0], ends[1]), right = std::max(ends[0], ends[1]);
          // Starting at v = 0 with a unit direction along v, the line's parameter equals v, as on
          // the iso curve that is the seam in space. At 1.5 the right-hand line gives (right,
          // 1.5).
          const Handle(Geom2d_Curve) at_left = new Geom2d_Line(gp_Pnt2d(left, 0), gp_Dir2d(0, 1));
          const Handle(Geom2d_Curve) at_right = new Geom2d_Line(gp_Pnt2d(right, 0), gp_Dir2d(0, 1));
          ShapeBuild_Edge rebuild;
          rebuild.ReplacePCurve(TopoDS::Edge(seam.Oriented(TopAbs_FORWARD)), at_right, made);
          rebuild.ReplacePCurve(TopoDS::Edge(seam.Oriented(TopAbs_REVERSED)), at_left, made);
        }
      }
      // Set only after the parameter curves are in place, so the work above sees the face on the
      // surface's own side.
      if (!forward) made.Orientation(TopAbs_REVERSED);
      c.faces[face] = made;
      c.tag_of[made.TShape().get()] = face;
      builder.Add(made_shell, made);
    }
    // The shell is recorded under the body's tag, not its own, so add_status treats findings on it
    // as findings on the body.
    c.tag_of[made_shell.TShape().get()] = body;
    shells.push_back(made_shell);
  }
  c.failed = 0;
  // Parameter curves may have raised tolerances: the kernel's are put back.
  for (const auto& [tag, edge] : c.edges) force_tolerance(edge, kernel_tolerance_of(*store_find(s, tag)));
  // This also takes back the widening to twice the gap made for the edge maker. Without it the
  // analyzer would accept vertices that lie too far from their curves.
  for (const auto& [tag, vertex] : c.vertices) force_tolerance(vertex, vertex_tolerance[tag]);
  if (b->properties[KB_KIND].ints[0] == KERNEL_BODY_SOLID) {
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    for (TopoDS_Shell& shell : shells) {
      // The builder does not work out closure by itself, so the shells of a solid are marked as
      // closed by hand.
      shell.Closed(Standard_True);
      builder.Add(solid, shell);
    }
    c.tag_of[solid.TShape().get()] = body;
    c.shape = solid;
  } else if (shells.size() == 1) {
    // A lone shell is handed over as it is; several are gathered in a compound, which has no tag.
    c.shape = shells[0];
  } else {
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shell& shell : shells) builder.Add(compound, shell);
    c.shape = compound;
  }
  return 0;
}

// The first edge of a vertex in the face (or any edge of it).
int edge_of_vertex(int vertex, int face) {
  // Climbs from the vertex to its edges, and from each edge through its users to a loop and that
  // loop's face. With face 0 the first edge found will do; a result of 0 means that no edge
  // matched.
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
void add_status(const Converted& c, const TopoDS_Shape& shape, const TopoDS_Shape& context, BRepCheck_Status status,
                Findings& out) {
  if (status == BRepCheck_NoError) return;
  // The shape is where the status was found, the context the larger shape it was tested in, such
  // as an edge within a face. Either tag may be 0.
  const int tag = tag_of(c, shape), in = tag_of(c, context);
  const Store_object* o = store_find(store(), tag);
  const Store_object* ctx = store_find(store(), in);
  // Looks for a face in the context first, then in the shape itself, then as the owner of a loop.
  // A seam counts as its face here, since it carries that tag.
  auto face_of = [&]() -> int {
    if (ctx && ctx->type == KT_FACE) return in;
    if (o && o->type == KT_FACE) return tag;
    if (o && o->type == KT_LOOP) return kernel_owner(store(), tag, KT_FACE);
    return 0;
  };
  // The starting values also serve statuses not listed below: invalid geometry, charged to the
  // shape or, if that has no tag, to the body.
  int token = KERNEL_FAULT_INVALID_GEOMETRY, entity = tag != 0 ? tag : c.body;
  switch (status) {
    case BRepCheck_InvalidPointOnCurve:
    case BRepCheck_InvalidPointOnCurveOnSurface:
      token = KERNEL_FAULT_VERTEX_NOT_ON_CURVE;
      if (o && o->type == KT_VERTEX) {
        // The fault belongs to the edge whose curve is missed, not to the vertex. That is the
        // context when it is an edge, else an edge of this vertex, within the context's face if
        // there is one. drop_consequences relies on finding an edge here.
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
      // When no face can be named, the entity chosen at the start is kept.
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
      // The same status means different things by level: on a shell, which carries the body's tag,
      // the faces do not fit together; on a wire, edge or face it is a matter of the face's loops.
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
  // Covers the cases above that found no face or edge, so that no fault leaves here without an
  // entity.
  if (entity == 0) entity = c.body;
  out.add(token, entity, position_of(c, entity));
}

void analyse(const Converted& c, Findings& out) {
  // Standard_True asks for the geometric tests as well as the topological ones, which needs the
  // parameter curves that convert added.
  BRepCheck_Analyzer analyzer(c.shape, Standard_True);
  std::set<const TopoDS_TShape*> done;
  auto visit = [&](const TopoDS_Shape& shape) {
    // The explorer meets a shared edge once for each face that uses it. Its result already holds
    // the findings for its contexts, so one visit per TShape is enough.
    if (!done.insert(shape.TShape().get()).second) return;
    const Handle(BRepCheck_Result)& result = analyzer.Result(shape);
    if (result.IsNull()) return;
    for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
      for (BRepCheck_Status status : result->StatusOnShape()) add_status(c, shape, result->ContextualShape(), status, out);
  };
  // The root is visited on its own, as a solid or compound is not among the kinds listed below; a
  // shell that is itself the root is visited only once.
  visit(c.shape);
  for (TopAbs_ShapeEnum kind : {TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX})
    for (TopExp_Explorer it(c.shape, kind); it.More(); it.Next()) visit(it.Current());
}

// The kernel's own tests on a converted body.
void own_tests(const Converted& c, const Kernel_body_parts& parts, Findings& out) {
  const Store& s = store();
  // Geometry: degenerate, crossing itself, not G1.
  for (int face : parts.faces) {
    const int surface = store_find(s, face)->properties[KF_SURFACE].ints[0];
    // The geometry check writes the fault code into this variable, and it is reported as the token
    // without translation.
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
    // The last fin is compared with the first through the modulus: of three fins, the one at 2
    // must end where the one at 0 starts. One break is enough to report the loop.
    for (std::size_t k = 0; k < fins.size(); ++k)
      if (kernel_fin_end(s, fins[k]) != kernel_fin_start(s, fins[(k + 1) % fins.size()])) {
        const int face = kernel_owner(s, loop, KT_FACE);
        out.add(KERNEL_FAULT_LOOPS_INCONSISTENT, face, position_of(c, face));
        break;
      }
  }
  // Vertices off their edges' curves beyond the larger tolerance.
  for (const auto& [edge, piece] : c.pieces) {
    const Store_object* e = store_find(s, edge);
    const std::vector<int>& v = e->properties[KE_VERTICES].ints;
    for (std::size_t k = 0; k < v.size(); ++k) {
      const double gap = k == 0 ? piece.start_gap : piece.end_gap;
      // The looser of the two tolerances decides: a gap of 5e-6 passes on an edge of 1e-5 even
      // when the vertex has 1e-8. The edge's stored tolerance is used, not the widened values from
      // the conversion.
      const double allowed = std::max(kernel_tolerance_of(*e), kernel_tolerance_of(*store_find(s, v[k])));
      if (gap > allowed) out.add(KERNEL_FAULT_VERTEX_NOT_ON_CURVE, edge, vertex_position(v[k]));
    }
  }
  // Vertices that touch: closer than their tolerances together.
  std::vector<std::pair<double, int>> by_x;
  // Two vertices touch within the sum of their tolerances, which is at most twice the widest one.
  // Sorted by x, a vertex need only be compared with those up to that far ahead: with a widest
  // tolerance of 1e-5, the scan stops past 2e-5.
  double widest = 0;
  for (int vertex : parts.vertices) {
    by_x.push_back({vertex_position(vertex).X(), vertex});
    widest = std::max(widest, kernel_tolerance_of(*store_find(s, vertex)));
  }
  std::sort(by_x.begin(), by_x.end());
  for (std::size_t i = 0; i < by_x.size(); ++i)
    for (std::size_t j = i + 1; j < by_x.size() && by_x[j].first - by_x[i].first <= 2 * widest; ++j) {
      const int a = by_x[i].second, b = by_x[j].second;
      const double reach = kernel_tolerance_of(*store_find(s, a)) + kernel_tolerance_of(*store_find(s, b));
      if (vertex_position(a).Distance(vertex_position(b)) >= reach) continue;
      // An edge that joins the two vertices is named as the entity, being the one that is too
      // short; without such an edge it is the vertex with the smaller x.
      int entity = a;
      for (int user : store_users(s, a)) {
        const Store_object* u = store_find(s, user);
        if (u && u->type == KT_EDGE) {
          const std::vector<int>& ends = u->properties[KE_VERTICES].ints;
          if (std::find(ends.begin(), ends.end(), b) != ends.end()) entity = user;
        }
      }
      out.add(KERNEL_FAULT_VERTICES_TOUCH, entity, vertex_position(a));
    }
  // A solid's volume below 0: it is inside out.
  if (store_find(s, c.body)->properties[KB_KIND].ints[0] == KERNEL_BODY_SOLID) {
    // The integral takes its sign from the orientation of the faces, so a solid whose faces point
    // inwards gives a negative volume. Exactly 0 is not reported.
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
  // A failed add is turned into tag 0, which CHCKEN looks for after making its lists.
  return kernel_add(std::move(o), &tag) == 0 ? tag : 0;
}

Store_property int_items(std::vector<int> values) {
  Store_property p;
  p.kind = Store_kind::ints;
  p.ints = std::move(values);
  return p;
}

// A vertex off its edges' curves also pulls its loops apart: the crossing
// and inconsistent loops the analyzer then finds in the faces of such an
// edge are that fault, not faults of their own.
void drop_consequences(Findings& found) {
  std::set<int> faces;
  for (const Fault& f : found.faults) {
    if (f.token != KERNEL_FAULT_VERTEX_NOT_ON_CURVE) continue;
    // The entity of such a fault is normally an edge; each of its users is followed to a loop and
    // then to the face that owns it.
    for (int fin : store_users(store(), f.entity)) {
      const int face = kernel_owner(store(), kernel_owner(store(), fin, KT_LOOP), KT_FACE);
      if (face != 0) faces.insert(face);
    }
  }
  // Only two tokens are dropped, and only on the marked faces. If a bad edge borders faces 7 and
  // 9, inconsistent loops on 7 disappear, those on 12 stay, and so does the vertex fault itself.
  std::vector<Fault> kept;
  for (const Fault& f : found.faults)
    if (!((f.token == KERNEL_FAULT_FACE_SELF_INTERSECTS || f.token == KERNEL_FAULT_LOOPS_INCONSISTENT) &&
          faces.count(f.entity)))
      kept.push_back(f);
  found.faults = std::move(kept);
}

}  // namespace

// Gives other code the same shape that the checker uses. The result is written only when the
// conversion succeeds, and an Open CASCADE exception becomes a failure code.
int kernel_body_shape(int body, TopoDS_Shape* shape) {
  const Store_object* b = store_find(store(), body);
  if (!b) return KERNEL_UNKNOWN_TAG;
  if (b->type != KT_BODY) return KERNEL_WRONG_CLASS;
  if (!shape) return KERNEL_NULL_ARGUMENT;
  try {
    Converted c;
    const int code = convert(body, c);
    if (code != 0) return code;
    *shape = c.shape;
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Faults in the body are answers, not failures: they come back as three parallel lists while ifail
// reports success. A failure code is kept for bad arguments, options and a lack of tags.
void CHCKEN(const int* body, const int* n_options, const int* options, int* tokens, int* entities, int* positions,
            int* count, int* ifail) {
  (void)options;
  if (kernel_enter("CHCKEN", ifail)) return;
  if (!n_options || !tokens || !entities || !positions || !count)
    return kernel_report("CHCKEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  // No option is supported, so any count other than 0 is refused instead of being ignored.
  if (code == 0 && *n_options != 0) code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_report("CHCKEN", ifail, code);
  const Kernel_body_parts parts = kernel_body_parts(store(), *body);
  Findings found;
  missing_geometry(*body, parts, found);
  if (found.faults.empty()) {
    // Declared outside the try block so that the handlers can still read the pieces made so far
    // when they look for a position.
    Converted c;
    try {
      // A failure code from here becomes a fault in the list and does not reach ifail. The entity
      // left in the failed field tells which edge or face to charge.
      code = convert(*body, c);
      // Geometry the conversion cannot take is invalid geometry of its
      // entity; any other failure is the checker's.
      if (code == KERNEL_UNBOUNDED || code == KERNEL_NOT_OFFERED || code == KERNEL_BAD_VALUE ||
          (code == KERNEL_EVALUATION_FAILED && c.failed != 0))
        found.add(KERNEL_FAULT_INVALID_GEOMETRY, c.failed != 0 ? c.failed : *body, gp_Pnt());
      else if (code != 0)
        found.add(KERNEL_FAULT_CHECKER_FAILED, *body, gp_Pnt());
      else {
        // Runs before the analyzer, so these findings survive if the analyzer throws.
        own_tests(c, parts, found);
        // The test-only fault table can make the analyzer itself fail.
        if (store_fault_check(kernel_session().faults, "CHCKEN analyzer").code != 0)
          throw Standard_Failure("the analyzer failed");
        analyse(c, found);
        // Must come last: it needs the vertex faults of both the own tests and the analyzer to
        // know which faces are affected.
        drop_consequences(found);
      }
    } catch (const Standard_Failure&) {
      found.add(KERNEL_FAULT_CHECKER_FAILED, *body, position_of(c, *body));
    } catch (const std::exception&) {
      found.add(KERNEL_FAULT_CHECKER_FAILED, *body, position_of(c, *body));
    }
  }
  // A body without faults gets zeros for the list tags, not empty lists.
  if (found.faults.empty()) {
    *tokens = *entities = *positions = 0;
    *count = 0;
    return kernel_report("CHCKEN", ifail, 0);
  }
  // The three lists run in step: entry k of each describes fault k. Positions are nested, each
  // entry being the tag of a list of three reals.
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

// The best candidate so far, passed through the whole search. The huge starting distance lets the
// first real candidate win, and as only a strictly smaller distance replaces it, a tie keeps the
// earlier one.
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
  // The projection finds only points where the line to the curve is perpendicular. For a segment
  // over 0 to 10 and a point beyond its end there is no such foot, and the end itself is the
  // answer.
  consider(t0);
  consider(t1);
  GeomAPI_ProjectPointOnCurve projection(p, c, t0, t1);
  for (int i = 1; i <= projection.NbPoints(); ++i) consider(projection.Parameter(i));
  return true;
}

// Measures one entity by its class and replaces the best candidate only if the entity is nearer. A
// return of 0 therefore means that it was measured, not that it won.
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
      Kernel_edge_piece piece;
      const int code = kernel_edge_piece(s, tag, &piece);
      if (code == KERNEL_NO_GEOMETRY) return KERNEL_BODY_INCOMPLETE;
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
    case KERNEL_CLASS_BODY: {
      // A face is measured as part of its converted body, so an edge or face elsewhere in the body
      // that cannot be converted makes this fail too.
      const int body = o->type == KT_BODY ? tag : kernel_body_of(s, tag);
      Converted c;
      const int code = convert(body, c);
      if (code != 0) return code;
      // Only the chosen face is measured when a face was asked for, although the whole body was
      // converted.
      const TopoDS_Shape target = o->type == KT_BODY ? c.shape : TopoDS_Shape(c.faces.at(tag));
      BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(p).Vertex(), target);
      if (!extrema.IsDone() || extrema.NbSolution() < 1) return KERNEL_EVALUATION_FAILED;
      const double d = extrema.Value();
      if (d >= best.distance) return 0;
      // The made vertex is the first shape and the target the second, so the point and its support
      // are read from shape 2. Of several equally near solutions the first is used.
      Nearest found{d, tag, extrema.PointOnShape2(1), {0, 0}};
      const TopoDS_Shape support = extrema.SupportOnShape2(1);
      const int on = tag_of(c, support);
      const Store_object* held = store_find(s, on);
      // For a body the answer names the face, edge or vertex that holds the point; a support with
      // no tag leaves the body itself. A face asked for directly stays the answer even when the
      // point lies on its border.
      if (o->type == KT_BODY && held && (held->type == KT_FACE || held->type == KT_EDGE || held->type == KT_VERTEX))
        found.entity = on;
      const Store_object* e = store_find(s, found.entity);
      if (e->type == KT_FACE) {
        // The found point is taken back to the face's surface for its (u, v). If that fails the
        // parameters stay 0, and the distance and point still count.
        const double at[3] = {found.point.X(), found.point.Y(), found.point.Z()};
        double u = 0, v = 0, gap = 0;
        if (occt_surface_parameters(s, e->properties[KF_SURFACE].ints[0], at, &u, &v, &gap) == 0) {
          found.parameters[0] = u;
          found.parameters[1] = v;
        }
      } else if (e->type == KT_EDGE && extrema.SupportTypeShape2(1) == BRepExtrema_IsOnEdge) {
        double t = 0;
        // This parameter is on the edge's curve. An answer on a vertex keeps both parameters at 0.
        extrema.ParOnEdgeS2(1, t);
        found.parameters[0] = t;
      }
      best = found;
      return 0;
    }
    default: return KERNEL_WRONG_CLASS;
  }
}

}  // namespace

// Runs nearest_on over the listed entities with one shared candidate and returns the winner. The
// winner's tag comes inside a new one-entry list, so the nearest output is the tag of that list,
// not of the entity.
void CLPTEN(const double point[3], const int* entities, double* distance, int* nearest, double closest[3],
            double parameters[2], int* ifail) {
  if (kernel_enter("CLPTEN", ifail)) return;
  if (!point || !distance || !nearest || !closest || !parameters)
    return kernel_report("CLPTEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* list = nullptr;
  int code = kernel_lookup_class(entities, KERNEL_CLASS_LIST, &list);
  if (code == 0 && list->type != KT_TAG_LIST) code = KERNEL_LIST_TYPE;
  // An empty list is refused, since there would be no nearest entity to name.
  if (code == 0 && list->properties[0].ints.empty()) code = KERNEL_BAD_VALUE;
  // Comparisons with NaN are false, so with such a coordinate a listed point could never replace
  // the starting candidate.
  if (code == 0 && !(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2])))
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("CLPTEN", ifail, code);
  const gp_Pnt p = point_of(point);
  Nearest best;
  try {
    // Walks a copy of the tags, so the loop does not depend on the stored list staying in place.
    for (int tag : std::vector<int>(list->properties[0].ints)) {
      code = nearest_on(tag, p, best);
      // One entity that cannot be measured ends the whole call; the nearest of the others is not
      // returned.
      if (code != 0) return kernel_report("CLPTEN", ifail, code);
    }
  } catch (const Standard_Failure&) {
    return kernel_report("CLPTEN", ifail, KERNEL_EVALUATION_FAILED);
  }
  Store_object made;
  made.type = KT_TAG_LIST;
  made.properties.push_back(int_items({best.entity}));
  int tag = 0;
  // The list is added before any output is written, so the caller's values stay untouched when
  // this fails.
  code = kernel_add(std::move(made), &tag);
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
