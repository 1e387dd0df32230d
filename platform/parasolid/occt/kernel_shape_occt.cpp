// A kernel body as an Open CASCADE shape: vertices and edges with their
// tolerances, faces with the parameter curves of their edges, seam edges
// added on closed surfaces, degenerated edges where a loop runs along a
// side of a B-surface that collapses to a point or at a sphere's pole.  An edge with a curve of its own is made on
// it; an edge whose geometry is on its fins is made from the first fin's
// SP curve on that curve's surface, and its 3D curve is built from it.
// The checker, closest points, mass properties, sewing and subtraction
// work on these shapes.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepLib_MakeEdge.hxx>
#include <BRepLib_MakeFace.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <BRep_Curve3D.hxx>
#include <BRep_CurveOnSurface.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GProp_GProps.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <ShapeAnalysis.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <ShapeBuild_Edge.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Lin.hxx>
#include <gp_Vec2d.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

Store& store() { return kernel_session().store; }

void force_tolerance(const TopoDS_Edge& e, double t) { Handle(BRep_TEdge)::DownCast(e.TShape())->Tolerance(t); }
void force_tolerance(const TopoDS_Vertex& v, double t) { Handle(BRep_TVertex)::DownCast(v.TShape())->Tolerance(t); }

// The parameters of a point of an open B-surface found from the corners
// and the middle of its box (edges end at vertices, mostly corners).
bool corner_parameters(const Handle(Geom_Surface)& surface, const GeomAdaptor_Surface& adaptor, const gp_Pnt& p,
                       double tolerance, gp_Pnt2d* uv) {
  double u0, u1, v0, v1;
  surface->Bounds(u0, u1, v0, v1);
  const double starts[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {0.5 * (u0 + u1), 0.5 * (v0 + v1)}};
  for (const auto& start : starts) {
    if (surface->Value(start[0], start[1]).Distance(p) <= tolerance) {
      *uv = gp_Pnt2d(start[0], start[1]);
      return true;
    }
  }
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

// The parameter curve of an edge on an open B-surface when the curve is
// the straight image of a segment of its parameters (the sides of patches
// and other iso lines of bilinear ones): checked at sample points against
// the tolerance, else null.
Handle(Geom2d_Curve) straight_pcurve(const Handle(Geom_Surface)& surface, const GeomAdaptor_Surface& adaptor,
                                     const Handle(Geom_Curve)& curve, double t0, double t1, double tolerance) {
  gp_Pnt2d ends[2];
  for (int k = 0; k < 2; ++k)
    if (!corner_parameters(surface, adaptor, curve->Value(k == 0 ? t0 : t1), tolerance, &ends[k])) return nullptr;
  constexpr int samples = 8;
  for (int k = 1; k < samples; ++k) {
    const double f = double(k) / samples;
    const gp_Pnt2d uv(ends[0].X() + f * (ends[1].X() - ends[0].X()), ends[0].Y() + f * (ends[1].Y() - ends[0].Y()));
    if (surface->Value(uv.X(), uv.Y()).Distance(curve->Value(t0 + f * (t1 - t0))) > 0.1 * tolerance) return nullptr;
  }
  TColgp_Array1OfPnt2d poles(1, 2);
  poles.SetValue(1, ends[0]);
  poles.SetValue(2, ends[1]);
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, t0);
  knots.SetValue(2, t1);
  TColStd_Array1OfInteger mults(1, 2);
  mults.SetValue(1, 2);
  mults.SetValue(2, 2);
  return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

// The first fin of an edge that carries a curve, or 0.
int fin_with_curve(const Store& s, int edge) {
  for (int user : store_users(s, edge)) {
    const Store_object* u = store_find(s, user);
    if (u && u->type == KT_FIN && u->properties[KN_CURVE].ints[0] != 0) return user;
  }
  return 0;
}

// A sphere face bounded by circles about one axis through its centre (each
// loop one circle edge, such as a boolean with a cylinder, cone, plane or
// another sphere leaves): the same sphere with that axis, on which the
// circles are lines of latitude (the caps and bands the conversion joins
// by seams), else null.
Handle(Geom_Surface) sphere_about_circles(const Store& s, const Handle(Geom_Surface)& surface,
                                         const std::vector<int>& loops) {
  Handle(Geom_SphericalSurface) sphere = Handle(Geom_SphericalSurface)::DownCast(surface);
  if (sphere.IsNull() || !sphere->Position().Direct() || loops.empty()) return nullptr;
  const gp_Pnt centre = sphere->Location();
  std::optional<gp_Dir> axis;
  for (int loop : loops) {
    const std::vector<int>& fins = store_find(s, loop)->properties[KL_FINS].ints;
    if (fins.size() != 1) return nullptr;
    const int edge = store_find(s, fins[0])->properties[KN_EDGE].ints[0];
    const int curve = store_find(s, edge)->properties[KE_CURVE].ints[0];
    if (curve == 0) return nullptr;
    const Store_object* circle = store_find(s, kernel_basis_curve(s, curve));
    if (!circle || circle->type != KT_CIRCLE) return nullptr;
    const std::vector<double>& r = circle->properties[0].reals;
    const gp_Dir normal(r[3], r[4], r[5]);
    const gp_Vec off(centre, gp_Pnt(r[0], r[1], r[2]));
    if (off.Crossed(gp_Vec(normal)).Magnitude() > 1e-9 * std::max(1.0, sphere->Radius())) return nullptr;
    if (!axis) axis = normal;
    else if (!axis->IsParallel(normal, 1e-12)) return nullptr;
  }
  if (axis->IsParallel(sphere->Position().Direction(), 1e-12)) return nullptr;
  return new Geom_SphericalSurface(gp_Ax3(centre, *axis), sphere->Radius());
}

// Whether every edge of the loops runs along a meridian or a latitude of
// the sphere (the seam fix closes such faces exactly).
bool on_lines_of_sphere(const Store& s, const Handle(Geom_Surface)& surface, const std::vector<int>& loops) {
  Handle(Geom_SphericalSurface) sphere = Handle(Geom_SphericalSurface)::DownCast(surface);
  if (sphere.IsNull()) return false;
  const gp_Ax1 axis = sphere->Position().Axis();
  const double near = 1e-9 * std::max(1.0, sphere->Radius());
  for (int loop : loops)
    for (int fin : store_find(s, loop)->properties[KL_FINS].ints) {
      const int edge = store_find(s, fin)->properties[KN_EDGE].ints[0];
      const int curve = store_find(s, edge)->properties[KE_CURVE].ints[0];
      const Store_object* circle = curve != 0 ? store_find(s, kernel_basis_curve(s, curve)) : nullptr;
      if (!circle || circle->type != KT_CIRCLE) return false;
      const std::vector<double>& r = circle->properties[0].reals;
      const gp_Pnt centre(r[0], r[1], r[2]);
      const gp_Dir normal(r[3], r[4], r[5]);
      const bool latitude = normal.IsParallel(axis.Direction(), 1e-12) && gp_Lin(axis).Distance(centre) <= near;
      const bool meridian = normal.IsNormal(axis.Direction(), 1e-12) && centre.Distance(axis.Location()) <= near;
      if (!latitude && !meridian) return false;
    }
  return true;
}

// A sphere face whose loops are not circles about one axis (arcs of cuts
// by planes and other surfaces meeting at corners): made on the same
// sphere in a frame whose poles and seam stay clear of every loop, so that
// each loop closes inside the parameter box.  The loops that run round
// their inside anticlockwise there bound the face; with none, the face
// holds the poles and the seam, and its outer boundary is the box's.  Null
// when no frame is clear or the face does not check.
TopoDS_Face sphere_face_clear_of_loops(Kernel_shape& c, const Handle(Geom_Surface)& surface,
                                       const std::vector<std::vector<TopoDS_Edge>>& rings, bool forward,
                                       const std::vector<int>& loops, int face, Handle(Geom_Surface)* turned) {
  Handle(Geom_SphericalSurface) sphere = Handle(Geom_SphericalSurface)::DownCast(surface);
  if (sphere.IsNull() || !sphere->Position().Direct()) return TopoDS_Face();
  const gp_Pnt centre = sphere->Location();
  std::vector<gp_Dir> samples;
  for (const std::vector<TopoDS_Edge>& ring : rings)
    for (const TopoDS_Edge& e : ring) {
      Handle(Geom_Curve) curve;
      double f = 0, l = 0;
      if (!ShapeAnalysis_Edge().Curve3d(e, curve, f, l, Standard_False)) return TopoDS_Face();
      constexpr int per_edge = 256;
      for (int k = 0; k <= per_edge; ++k) {
        const gp_Vec d(centre, curve->Value(f + (l - f) * k / per_edge));
        if (d.Magnitude() <= KERNEL_RESOLUTION) return TopoDS_Face();
        samples.emplace_back(d);
      }
    }
  // The axis farthest from the loops, among directions spread over the
  // sphere, whose loops leave a gap of longitude for the seam.
  double best = 0;
  gp_Ax3 frame;
  constexpr int candidates = 500;
  for (int k = 0; k < candidates; ++k) {
    const double z = 1 - (2 * k + 1.0) / candidates, ring = std::sqrt(std::max(0.0, 1 - z * z));
    const double turn = k * M_PI * (3 - std::sqrt(5.0));
    const gp_Dir axis(ring * std::cos(turn), ring * std::sin(turn), z);
    const gp_Ax3 trial(centre, axis);
    double clearance = M_PI;
    std::vector<double> longitudes;
    longitudes.reserve(samples.size());
    for (const gp_Dir& d : samples) {
      const double along = d.Dot(axis);
      clearance = std::min(clearance, std::acos(std::min(1.0, std::fabs(along))));
      longitudes.push_back(std::atan2(d.Dot(trial.YDirection()), d.Dot(trial.XDirection())));
    }
    if (clearance <= best) continue;
    std::sort(longitudes.begin(), longitudes.end());
    double gap = longitudes.front() + 2 * M_PI - longitudes.back(), middle = longitudes.back() + gap / 2;
    for (std::size_t i = 1; i < longitudes.size(); ++i)
      if (longitudes[i] - longitudes[i - 1] > gap) {
        gap = longitudes[i] - longitudes[i - 1];
        middle = longitudes[i - 1] + gap / 2;
      }
    const double score = std::min(clearance, gap / 2);
    if (score <= best) continue;
    best = score;
    frame = gp_Ax3(centre, axis, std::cos(middle) * trial.XDirection().XYZ() + std::sin(middle) * trial.YDirection().XYZ());
  }
  if (best < 1e-3) return TopoDS_Face();
  Handle(Geom_Surface) clear = new Geom_SphericalSurface(frame, sphere->Radius());
  ShapeAnalysis_Edge edge_analysis;
  TopoDS_Builder builder;
  std::vector<TopoDS_Wire> outer, inner;
  for (std::size_t k = 0; k < rings.size(); ++k) {
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const TopoDS_Edge& e : rings[k]) builder.Add(wire, e);
    c.tag_of[wire.TShape().get()] = loops[k];
    const TopoDS_Wire stored = forward ? wire : TopoDS::Wire(wire.Reversed());
    BRepLib_MakeFace alone(clear, stored, Standard_False);
    if (!alone.IsDone()) return TopoDS_Face();
    // Its parameter lines, and the area they enclose (anticlockwise above 0).
    double area = 0;
    for (TopoDS_Iterator it(alone.Face()); it.More(); it.Next())
      for (TopoDS_Iterator ie(it.Value()); ie.More(); ie.Next()) {
        const TopoDS_Edge e = TopoDS::Edge(ie.Value());
        Handle(Geom2d_Curve) line;
        double f = 0, l = 0;
        if (!edge_analysis.HasPCurve(e, alone.Face())) {
          // Its points in the frame's parameters, interpolated over the
          // edge's own (Open CASCADE's projection may run the long way
          // round, across the seam), within the edge's tolerance.
          Handle(Geom_Curve) curve;
          if (!edge_analysis.Curve3d(e, curve, f, l, Standard_False)) return TopoDS_Face();
          constexpr int points = 257;
          Handle(TColgp_HArray1OfPnt2d) uv = new TColgp_HArray1OfPnt2d(1, points);
          Handle(TColStd_HArray1OfReal) at = new TColStd_HArray1OfReal(1, points);
          for (int j = 1; j <= points; ++j) {
            const double t = f + (l - f) * (j - 1) / (points - 1);
            const gp_Vec d = gp_Vec(centre, curve->Value(t)).Normalized();
            double u = std::atan2(d.Dot(frame.YDirection()), d.Dot(frame.XDirection()));
            if (u < 0) u += 2 * M_PI;
            // Followed along the edge: a run across the seam leaves the box.
            if (j > 1) u += 2 * M_PI * std::round((uv->Value(j - 1).X() - u) / (2 * M_PI));
            uv->SetValue(j, gp_Pnt2d(u, std::asin(std::max(-1.0, std::min(1.0, d.Dot(frame.Direction()))))));
            at->SetValue(j, t);
          }
          Geom2dAPI_Interpolate through(uv, at, Standard_False, 1e-12);
          through.Perform();
          if (!through.IsDone()) return TopoDS_Face();
          line = through.Curve();
          const double tolerance = Handle(BRep_TEdge)::DownCast(e.TShape())->Tolerance();
          for (int j = 1; j < points; ++j) {
            const double t = f + (l - f) * (j - 0.5) / (points - 1);
            const gp_Pnt2d q = line->Value(t);
            if (clear->Value(q.X(), q.Y()).Distance(curve->Value(t)) > tolerance) return TopoDS_Face();
          }
          Handle(BRep_CurveOnSurface) on = new BRep_CurveOnSurface(line, clear, TopLoc_Location());
          on->SetRange(f, l);
          on->SetUVPoints(line->Value(f), line->Value(l));
          Handle(BRep_TEdge)::DownCast(e.TShape())->ChangeCurves().Append(on);
        }
        if (!edge_analysis.PCurve(e, alone.Face(), line, f, l, Standard_True)) return TopoDS_Face();
        constexpr int steps = 32;
        gp_Pnt2d at = line->Value(f);
        for (int j = 1; j <= steps; ++j) {
          const gp_Pnt2d next = line->Value(f + (l - f) * j / steps);
          if (next.X() < -1e-9 || next.X() > 2 * M_PI + 1e-9) return TopoDS_Face();
          area += at.X() * next.Y() - next.X() * at.Y();
          at = next;
        }
      }
    (area > 0 ? outer : inner).push_back(stored);
  }
  if (outer.size() > 1) return TopoDS_Face();
  TopoDS_Face made;
  if (outer.empty()) {
    BRepLib_MakeFace whole(clear, 0, 2 * M_PI, -M_PI / 2, M_PI / 2, KERNEL_EXACT_TOLERANCE);
    if (!whole.IsDone()) return TopoDS_Face();
    made = whole.Face();
    for (TopExp_Explorer it(made, TopAbs_WIRE); it.More(); it.Next()) c.tag_of[it.Current().TShape().get()] = face;
    for (TopExp_Explorer it(made, TopAbs_EDGE); it.More(); it.Next()) c.tag_of[it.Current().TShape().get()] = face;
    for (TopExp_Explorer it(made, TopAbs_VERTEX); it.More(); it.Next()) c.tag_of[it.Current().TShape().get()] = face;
  } else {
    BRepLib_MakeFace bounded(clear, outer[0], Standard_False);
    if (!bounded.IsDone()) return TopoDS_Face();
    made = bounded.Face();
  }
  for (const TopoDS_Wire& wire : inner) {
    BRepLib_MakeFace more(made, wire);
    if (!more.IsDone()) return TopoDS_Face();
    made = more.Face();
  }
  if (!BRepCheck_Analyzer(made).IsValid()) return TopoDS_Face();
  *turned = clear;
  return made;
}

// How many times a ring of edges runs round a surface closed in u: its
// points' u followed along the edges (0 for a loop that closes inside the
// period, 1 for a band's rim).
int u_turns(const std::vector<TopoDS_Edge>& ring, const Handle(Geom_Surface)& surface, double period) {
  ShapeAnalysis_Edge analysis;
  double total = 0, last = 0;
  bool first = true;
  for (const TopoDS_Edge& e : ring) {
    Handle(Geom_Curve) curve;
    double f = 0, l = 0;
    if (!analysis.Curve3d(e, curve, f, l, Standard_True)) return -1;
    constexpr int samples = 16;
    for (int k = 0; k <= samples; ++k) {
      GeomAPI_ProjectPointOnSurf on(curve->Value(f + (l - f) * k / samples), surface);
      if (on.NbPoints() < 1) return -1;
      double u = 0, v = 0;
      on.LowerDistanceParameters(u, v);
      if (!first) total += std::remainder(u - last, period);
      last = u;
      first = false;
    }
  }
  return static_cast<int>(std::lround(std::fabs(total) / period));
}

// Whether every edge of a ring runs along a parallel of the surface (its
// tangent across the surface's v lines at its middle): a circle about a
// cone's axis in pieces.
bool along_parallel(const std::vector<TopoDS_Edge>& ring, const Handle(Geom_Surface)& surface) {
  for (const TopoDS_Edge& e : ring) {
    Handle(Geom_Curve) curve3d;
    double f = 0, l = 0;
    if (!ShapeAnalysis_Edge().Curve3d(e, curve3d, f, l, Standard_True)) return false;
    gp_Pnt p, q;
    gp_Vec t, su, sv;
    curve3d->D1((f + l) / 2, p, t);
    GeomAPI_ProjectPointOnSurf on(p, surface);
    if (on.NbPoints() < 1 || t.Magnitude() == 0) return false;
    double u = 0, v = 0;
    on.LowerDistanceParameters(u, v);
    surface->D1(u, v, q, su, sv);
    if (p.Distance(q) > 1e-6 || sv.Magnitude() == 0 || std::fabs(t.Normalized().Dot(sv.Normalized())) > 1e-6) return false;
  }
  return true;
}

// A loop of meridians on a sphere (a lune between two, running pole to
// pole): its parameter lines put so that the meridians it climbs lie a
// turn's fraction to the right of those it descends, as the face between
// them needs (each was projected on its own, either side of the seam).
// False when an edge has no parameter line; a loop of other edges is left.
bool place_meridians(const std::vector<TopoDS_Edge>& ring, const TopoDS_Face& face) {
  ShapeAnalysis_Edge analysis;
  struct Line {
    double u;
    bool up;
  };
  std::vector<Line> lines;
  for (const TopoDS_Edge& e : ring) {
    Handle(Geom2d_Curve) curve;
    double f = 0, l = 0;
    if (!analysis.PCurve(e, face, curve, f, l, Standard_True)) return false;
    const gp_Pnt2d a = curve->Value(f), b = curve->Value(l), m = curve->Value(0.5 * (f + l));
    if (std::fabs(a.X() - b.X()) > 1e-9 || std::fabs(a.X() - m.X()) > 1e-9 || std::fabs(a.Y() - b.Y()) < 1e-9) return true;
    lines.push_back({a.X(), b.Y() > a.Y()});
  }
  if (lines.empty()) return true;
  const double turn = 2 * M_PI;
  double up = 0, down = 0;
  bool have_up = false, have_down = false;
  for (const Line& line : lines) {
    double& at = line.up ? up : down;
    bool& have = line.up ? have_up : have_down;
    if (!have) {
      at = line.u;
      have = true;
    } else if (std::fabs(std::remainder(line.u - at, turn)) > 1e-9) {
      return true;  // more than one meridian each way: not a lune
    }
  }
  if (!have_up || !have_down) return true;
  const double place_down = up - (up - down - turn * std::floor((up - down) / turn));
  ShapeBuild_Edge rebuild;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const double want = lines[i].up ? up : place_down;
    const double shift = want - lines[i].u;
    if (std::fabs(shift) < 1e-9) continue;
    Handle(Geom2d_Curve) curve;
    double f = 0, l = 0;
    if (!analysis.PCurve(ring[i], face, curve, f, l, Standard_False)) return false;
    rebuild.ReplacePCurve(ring[i], Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(shift, 0))), face);
  }
  return true;
}

// A face on a surface periodic in u (a cylinder, a cone, an extrusion of a
// circle) that crosses the surface's seam line without running round it
// (a round's strip over the seam, say): each edge's parameter line was
// projected on its own, into either period, so that a loop may step by a
// period where two of its edges meet.  Each edge's line is moved by whole
// periods to start where the one before it ends, and each further loop
// into the period of the first.  False when an edge has no line.
bool follow_period(const std::vector<std::vector<TopoDS_Edge>>& rings, const TopoDS_Face& face, double period) {
  ShapeAnalysis_Edge analysis;
  std::vector<std::vector<double>> shifts(rings.size());
  double first_middle = 0;
  for (std::size_t k = 0; k < rings.size(); ++k) {
    double previous = 0, low = HUGE_VAL, high = -HUGE_VAL;
    for (std::size_t i = 0; i < rings[k].size(); ++i) {
      Handle(Geom2d_Curve) curve;
      double f = 0, l = 0;
      if (!analysis.PCurve(rings[k][i], face, curve, f, l, Standard_True)) return false;
      const double start = curve->Value(f).X(), end = curve->Value(l).X();
      const double shift = i == 0 ? 0 : period * std::round((previous - start) / period);
      shifts[k].push_back(shift);
      previous = end + shift;
      low = std::min({low, start + shift, end + shift});
      high = std::max({high, start + shift, end + shift});
    }
    const double middle = 0.5 * (low + high);
    if (k == 0) first_middle = middle;
    const double slide = k == 0 ? 0 : period * std::round((first_middle - middle) / period);
    for (double& shift : shifts[k]) shift += slide;
  }
  ShapeBuild_Edge rebuild;
  for (std::size_t k = 0; k < rings.size(); ++k)
    for (std::size_t i = 0; i < rings[k].size(); ++i) {
      if (shifts[k][i] == 0) continue;
      Handle(Geom2d_Curve) curve;
      double f = 0, l = 0;
      if (!analysis.PCurve(rings[k][i], face, curve, f, l, Standard_False)) return false;
      rebuild.ReplacePCurve(rings[k][i], Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(shifts[k][i], 0))),
                            face);
    }
  return true;
}

// The two rims of a band round a surface periodic in u, of several edges:
// each edge's parameter line was projected on its own, into either period;
// each is moved by whole periods to start where the one before it ends,
// the first rim's first at the u of its vertex on the seam line, the
// second rim's where the first ended (the band's wire runs the first rim,
// the seam, the second, the seam back).  False when an edge has no line.
bool chain_rims(const std::vector<std::vector<TopoDS_Edge>>& rings, const TopoDS_Face& face, double period,
                double start_u) {
  ShapeAnalysis_Edge analysis;
  ShapeBuild_Edge rebuild;
  double previous = start_u;
  for (std::size_t k = 0; k < 2 && k < rings.size(); ++k) {
    for (const TopoDS_Edge& e : rings[k]) {
      Handle(Geom2d_Curve) curve;
      double f = 0, l = 0;
      if (!analysis.PCurve(e, face, curve, f, l, Standard_True)) return false;
      const double start = curve->Value(f).X(), end = curve->Value(l).X();
      const double shift = period * std::round((previous - start) / period);
      previous = end + shift;
      if (shift == 0) continue;
      if (!analysis.PCurve(e, face, curve, f, l, Standard_False)) return false;
      rebuild.ReplacePCurve(e, Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(shift, 0))), face);
    }
  }
  return true;
}

// Whether an edge of the face is made from a fin's SP curve (its parameter
// line is on the surface object of the record).
bool on_fin_curves(const Store& s, const Kernel_shape& c, int face) {
  for (int loop : store_find(s, face)->properties[KF_LOOPS].ints)
    for (int fin : store_find(s, loop)->properties[KL_FINS].ints)
      if (c.fin_of.count(store_find(s, fin)->properties[KN_EDGE].ints[0])) return true;
  return false;
}

}  // namespace

void occt_face_uv_bounds(const TopoDS_Face& face, double& u0, double& u1, double& v0, double& v1) {
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  try {
    ShapeAnalysis::GetFaceUVBounds(face, a0, a1, b0, b1);
  } catch (const Standard_Failure&) {
    return;
  }
  const double eu = 1e-9 * std::max(1.0, u1 - u0), ev = 1e-9 * std::max(1.0, v1 - v0);
  if (!(a1 > a0) || !(b1 > b0) || a0 < u0 - eu || a1 > u1 + eu || b0 < v0 - ev || b1 > v1 + ev) return;
  u0 = std::max(u0, a0);
  u1 = std::min(u1, a1);
  v0 = std::max(v0, b0);
  v1 = std::min(v1, b1);
}

double occt_face_area(const TopoDS_Face& face, double tolerance) {
  GProp_GProps props;
  if (tolerance > 0) BRepGProp::SurfaceProperties(face, props, tolerance);
  else BRepGProp::SurfaceProperties(face, props);
  return props.Mass();
}

double kernel_face_area(const Kernel_shape& c, int face) {
  const auto kept = c.areas.find(face);
  if (kept != c.areas.end()) return kept->second;
  const double area = occt_face_area(c.faces.at(face));
  c.areas.emplace(face, area);
  return area;
}

bool occt_face_runs_clockwise(double area) { return area < -KERNEL_RESOLUTION * KERNEL_RESOLUTION; }

int kernel_shape_tag(const Kernel_shape& c, const TopoDS_Shape& s) {
  auto it = c.tag_of.find(s.TShape().get());
  return it == c.tag_of.end() ? 0 : it->second;
}

gp_Pnt kernel_vertex_gp(int vertex) {
  double p[3] = {0, 0, 0};
  kernel_vertex_point(store(), vertex, p);
  return gp_Pnt(p[0], p[1], p[2]);
}

namespace {

// The kept conversions, the latest first: two, so that work going to and
// fro between two bodies (the cells of a result matched against those of
// its two operands) converts each once.  Their shapes go when the session
// starts or stops, and at the latest with the program's own statics,
// before those of the toolkit's libraries.
struct Kept_conversion {
  long long stamp = 0;
  int body = 0;
  std::unique_ptr<Kernel_shape> shape;
};

std::array<Kept_conversion, 2> kept_holder;

std::array<Kept_conversion, 2>& kept_conversions() { return kept_holder; }

long long conversions_made = 0;

}  // namespace

void kernel_forget_converted_body() {
  for (Kept_conversion& kept : kept_conversions()) kept.shape.reset();
}

long long kernel_body_conversions() { return conversions_made; }

int kernel_solid_lumps(int body, std::vector<std::vector<int>>* lumps) {
  lumps->clear();
  const Store_object* b = store_find(store(), body);
  if (!b || b->type != KT_BODY) return KERNEL_WRONG_CLASS;
  if (b->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID || b->properties[KB_SHELLS].ints.size() < 2) return 0;
  try {
    Kernel_shape shape;
    const int code = kernel_convert_body(body, shape);
    if (code != 0) return code;
    *lumps = std::move(shape.lumps);
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
  return 0;
}

int kernel_converted_body(int body, const Kernel_shape** shape, int* failed) {
  std::array<Kept_conversion, 2>& kept = kept_conversions();
  // Objects added under fresh tags leave the body as it was: no object of
  // it links to them, and a new fin of one of its edges comes after the
  // fin the conversion took.
  const long long stamp = store().edit_stamp;
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i].shape && kept[i].body == body && kept[i].stamp == stamp) {
      if (i != 0) std::swap(kept[0], kept[i]);
      *shape = kept[0].shape.get();
      return 0;
    }
  // The older goes first; the latest stays while the new one is made.
  kept[1].shape.reset();
  auto made = std::make_unique<Kernel_shape>();
  ++conversions_made;
  const int code = kernel_convert_body(body, *made);
  if (code != 0) {
    if (failed) *failed = made->failed;
    return code;
  }
  std::swap(kept[0], kept[1]);
  kept[0].shape = std::move(made);
  kept[0].body = body;
  kept[0].stamp = stamp;
  *shape = kept[0].shape.get();
  return 0;
}

int kernel_convert_body(int body, Kernel_shape& c) {
  const Store& s = store();
  const Store_object* b = store_find(s, body);
  if (!b || b->type != KT_BODY) return KERNEL_WRONG_CLASS;
  const int kind = b->properties[KB_KIND].ints[0];
  const Kernel_body_parts parts = kernel_body_parts(s, body);
  c.body = body;
  TopoDS_Builder builder;
  auto surface_of = [&](int tag) {
    auto it = c.surfaces.find(tag);
    if (it != c.surfaces.end()) return it->second;
    Handle(Geom_Surface) made = occt_surface_of(s, tag);
    c.surfaces[tag] = made;
    return made;
  };
  // Every vertex at least as tolerant as its edges.
  std::map<int, double>& vertex_tolerance = c.vertex_tolerance;
  for (int vertex : parts.vertices) {
    c.failed = vertex;
    if (store_find(s, vertex)->properties[KV_POINT].ints[0] == 0) return KERNEL_BODY_INCOMPLETE;
    vertex_tolerance[vertex] = kernel_tolerance_of(*store_find(s, vertex));
  }
  for (int edge : parts.edges)
    for (int vertex : store_find(s, edge)->properties[KE_VERTICES].ints)
      vertex_tolerance[vertex] = std::max(vertex_tolerance[vertex], kernel_tolerance_of(*store_find(s, edge)));
  for (int vertex : parts.vertices) {
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(kernel_vertex_gp(vertex)).Vertex();
    c.vertices[vertex] = v;
    c.tag_of[v.TShape().get()] = vertex;
  }
  if (kind == KERNEL_BODY_MINIMUM) {
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const auto& [tag, vertex] : c.vertices) builder.Add(compound, vertex);
    c.shape = compound;
    c.failed = 0;
    return 0;
  }
  for (int edge : parts.edges) {
    const Store_object* e = store_find(s, edge);
    c.failed = edge;
    const std::vector<int>& v = e->properties[KE_VERTICES].ints;
    const int curve_tag = e->properties[KE_CURVE].ints[0];
    // The shape's edge runs along the curve it is made on: its first vertex
    // is the kernel edge's start when it runs the kernel edge's way.
    bool along = e->properties[KE_SENSE].ints[0] == 1;
    double gaps[2] = {0, 0};  // of the kernel edge's start and end vertex
    Handle(Geom_Curve) curve;
    Handle(Geom2d_Curve) uv;
    Handle(Geom_Surface) uv_surface;
    double t0 = 0, t1 = 0;
    if (curve_tag != 0) {
      Kernel_edge_piece piece;
      const int code = kernel_edge_piece(s, edge, &piece);
      if (code != 0) return code;
      curve = occt_curve_of(s, curve_tag);
      if (curve.IsNull()) return KERNEL_EVALUATION_FAILED;
      c.pieces[edge] = piece;
      t0 = piece.t0;
      t1 = piece.t1;
      gaps[0] = piece.start_gap;
      gaps[1] = piece.end_gap;
    } else {
      const int fin = fin_with_curve(s, edge);
      if (fin == 0) return KERNEL_BODY_INCOMPLETE;
      const Store_object* f = store_find(s, fin);
      const int fin_curve = f->properties[KN_CURVE].ints[0];
      double range[2];
      bool periodic = false;
      int code = kernel_curve_range(s, fin_curve, range, &periodic);
      if (code != 0) return code;
      uv = occt_uv_curve(s, fin_curve);
      const int surface_tag = store_find(s, kernel_basis_curve(s, fin_curve))->properties[0].ints[0];
      uv_surface = surface_of(surface_tag);
      if (uv.IsNull() || uv_surface.IsNull()) return KERNEL_EVALUATION_FAILED;
      along = (f->properties[KN_SENSE].ints[0] > 0) == (f->properties[KN_CURVE_SENSE].ints[0] == 1);
      t0 = range[0];
      t1 = range[1];
      double ends[2][3];
      code = occt_curve_point(s, fin_curve, t0, ends[0]);
      if (code == 0) code = occt_curve_point(s, fin_curve, t1, ends[1]);
      if (code != 0) return code;
      for (std::size_t k = 0; k < v.size(); ++k) {
        // The kernel edge's start lies at the curve's start when it runs along it.
        const double* end = ends[(k == 0) == along ? 0 : 1];
        gaps[k] = kernel_vertex_gp(v[k]).Distance(gp_Pnt(end[0], end[1], end[2]));
      }
      if (v.size() == 1) gaps[0] = std::max(gaps[0], kernel_vertex_gp(v[0]).Distance(gp_Pnt(ends[1][0], ends[1][1], ends[1][2])));
      c.fin_of[edge] = fin;
    }
    c.along[edge] = along;
    c.gaps[edge] = {gaps[0], gaps[1]};
    TopoDS_Edge made;
    if (v.empty()) {
      BRepLib_MakeEdge maker = curve.IsNull() ? BRepLib_MakeEdge(uv, uv_surface, t0, t1) : BRepLib_MakeEdge(curve, t0, t1);
      if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
      made = maker.Edge();
      for (TopExp_Explorer it(made, TopAbs_VERTEX); it.More(); it.Next()) c.tag_of[it.Current().TShape().get()] = edge;
    } else {
      const int first = v.size() == 1 ? v[0] : along ? v[0] : v[1];
      const int last = v.size() == 1 ? v[0] : along ? v[1] : v[0];
      const double first_gap = along || v.size() == 1 ? gaps[0] : gaps[1];
      const double last_gap = along || v.size() == 1 ? gaps[1] : gaps[0];
      force_tolerance(c.vertices[first], std::max(vertex_tolerance[first], 2 * first_gap));
      force_tolerance(c.vertices[last], std::max({vertex_tolerance[last], 2 * last_gap,
                                                  first == last ? 2 * first_gap : 0.0}));
      BRepLib_MakeEdge maker = curve.IsNull()
                                   ? BRepLib_MakeEdge(uv, uv_surface, c.vertices[first], c.vertices[last], t0, t1)
                                   : BRepLib_MakeEdge(curve, c.vertices[first], c.vertices[last], t0, t1);
      if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
      made = maker.Edge();
    }
    if (curve.IsNull() && !BRepLib::BuildCurve3d(made, std::max(kernel_tolerance_of(*e), KERNEL_EXACT_TOLERANCE)))
      return KERNEL_EVALUATION_FAILED;
    force_tolerance(made, kernel_tolerance_of(*e));
    c.edges[edge] = made;
    c.tag_of[made.TShape().get()] = edge;
  }
  if (kind == KERNEL_BODY_WIRE) {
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
      if (surface_tag == 0 && kernel_face_is_back(s, face)) {
        c.backs.insert(face);
        continue;
      }
      if (surface_tag == 0) return KERNEL_BODY_INCOMPLETE;
      Handle(Geom_Surface) surface = surface_of(surface_tag);
      if (surface.IsNull()) return KERNEL_EVALUATION_FAILED;
      if (Handle(Geom_Surface) turned = sphere_about_circles(s, surface, f->properties[KF_LOOPS].ints);
          !turned.IsNull()) {
        surface = turned;
        c.turned[face] = turned;
      }
      bool own_copy = false;
      if (const int type = store_find(s, surface_tag)->type;
          (type == KT_CYLINDER || type == KT_CONE || type == KT_SPHERE) && !c.turned.count(face) &&
          !on_fin_curves(s, c, face)) {
        // A face on a cylinder, cone or sphere on a surface object of its
        // own: an edge two faces of the surface share along its seam line
        // then has a parameter line on each, a period apart where they
        // need it.
        surface = Handle(Geom_Surface)::DownCast(surface->Copy());
        c.turned[face] = surface;
        own_copy = true;
      }
      const bool forward = f->properties[KF_SENSE].ints[0] == 1;
      TopoDS_Face made;
      std::vector<int> loops = f->properties[KF_LOOPS].ints;
      // A cone face closing in its apex may mark the apex with a loop of
      // the lone vertex there: the face is then the cap its other loop
      // bounds.
      if (store_find(s, surface_tag)->type == KT_CONE && loops.size() == 2) {
        Handle(Geom_ConicalSurface) cone = Handle(Geom_ConicalSurface)::DownCast(surface);
        for (std::size_t k = 0; k < 2 && !cone.IsNull(); ++k) {
          const int apex_vertex = store_find(s, loops[k])->properties[KL_VERTEX].ints[0];
          const int other_vertex = store_find(s, loops[1 - k])->properties[KL_VERTEX].ints[0];
          if (apex_vertex == 0 || other_vertex != 0) continue;
          const double reach = std::max(1.0, std::fabs(cone->RefRadius()));
          if (kernel_vertex_gp(apex_vertex).Distance(cone->Apex()) > 1e-9 * reach) continue;
          loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(k));
          break;
        }
      }
      if (loops.empty()) {
        const int type = store_find(s, surface_tag)->type;
        if (type != KT_SPHERE && type != KT_TORUS) return KERNEL_UNBOUNDED;
        made = BRepBuilderAPI_MakeFace(surface, KERNEL_EXACT_TOLERANCE).Face();
      } else {
        const bool u_closed = surface->IsUClosed(), v_closed = surface->IsVClosed();
        // A torus or sphere face: a band round either period or a cap on a
        // sphere gets its seam (and the cap its degenerated edge at the
        // pole) here; any other has the pole edges Open CASCADE wants added
        // after.
        const int surface_type = store_find(s, surface_tag)->type;
        const bool revolved = surface_type == KT_TORUS || surface_type == KT_SPHERE;
        if (u_closed && v_closed && !revolved) return KERNEL_NOT_OFFERED;
        // The wire of each loop, its fins in loop order.
        std::vector<std::vector<TopoDS_Edge>> rings;
        for (int loop : loops) {
          const Store_object* l = store_find(s, loop);
          if (l->properties[KL_VERTEX].ints[0] != 0) return KERNEL_NOT_OFFERED;
          std::vector<TopoDS_Edge> ring;
          for (int fin : l->properties[KL_FINS].ints) {
            const Store_object* n = store_find(s, fin);
            const int edge = n->properties[KN_EDGE].ints[0];
            const bool same = c.along[edge] == (n->properties[KN_SENSE].ints[0] > 0);
            ring.push_back(TopoDS::Edge(c.edges[edge].Oriented(same ? TopAbs_FORWARD : TopAbs_REVERSED)));
          }
          rings.push_back(std::move(ring));
        }
        // A band with holes on a cylinder or cone: its two rims (the loops
        // that run round the period) first, the holes after them.
        bool holes = false;
        if (u_closed && !v_closed && !revolved && loops.size() > 2) {
          std::vector<std::size_t> rims, others;
          for (std::size_t k = 0; k < rings.size(); ++k) {
            const int turns = u_turns(rings[k], surface, surface->UPeriod());
            if (turns < 0) return KERNEL_EVALUATION_FAILED;
            (turns == 1 ? rims : others).push_back(k);
          }
          if (rims.size() == 2) {
            rims.insert(rims.end(), others.begin(), others.end());
            std::vector<int> ordered_loops;
            std::vector<std::vector<TopoDS_Edge>> ordered_rings;
            for (std::size_t k : rims) {
              ordered_loops.push_back(loops[k]);
              ordered_rings.push_back(rings[k]);
            }
            loops = std::move(ordered_loops);
            rings = std::move(ordered_rings);
            holes = true;
          }
        }
        std::vector<TopoDS_Wire> wires;
        TopoDS_Edge seam, pole_edge;
        // A band's seam in pieces where holes cross its line (the first is
        // `seam`), each with the parameter it was asked to start at.
        std::vector<TopoDS_Edge> seam_pieces;
        std::vector<double> piece_starts;
        auto is_seam = [&](const TopoDS_Edge& e) {
          return std::any_of(seam_pieces.begin(), seam_pieces.end(), [&](const TopoDS_Edge& p) { return e.IsSame(p); });
        };
        double pole_v = 0, pole_u = 0;
        // Along which parameter the seam of a band runs: 1 u (across a band
        // closed in v), 0 v (across a band closed in u), -1 no band.
        int seam_along_u = -1;
        double seam_at = 0, seam_from = 0, seam_to = 0;
        double seam_start = 0;  // the parameter the seam was asked to start at
        double rim_start = 0;  // the u of the first rim's vertex on a band's seam line
        int seam_low = 0;
        if (u_closed && (loops.size() == 2 || holes)) {
          // A band around a surface closed in u: both loops joined into one
          // wire by a seam along the u = constant line through a vertex of
          // each (the kernel's topology has no seam): the loops' first
          // vertices, or two others of loops of several edges at one
          // parameter (the loops then taken to start there).
          int loop_vertex[2] = {kernel_fin_start(s, store_find(s, loops[0])->properties[KL_FINS].ints[0]),
                                kernel_fin_start(s, store_find(s, loops[1])->properties[KL_FINS].ints[0])};
          if (loop_vertex[0] == 0 || loop_vertex[1] == 0) return KERNEL_NOT_OFFERED;
          std::vector<std::array<double, 2>> points[2];
          std::vector<int> starts[2];
          for (int k = 0; k < 2; ++k)
            for (std::size_t i = 0; i < rings[k].size(); ++i) {
              const int vertex = i == 0 ? loop_vertex[k] : kernel_shape_tag(c, ShapeAnalysis_Edge().FirstVertex(rings[k][i]));
              if (vertex == 0) return KERNEL_NOT_OFFERED;
              GeomAPI_ProjectPointOnSurf on(kernel_vertex_gp(vertex), surface);
              if (on.NbPoints() < 1) return KERNEL_EVALUATION_FAILED;
              std::array<double, 2> uv{};
              on.LowerDistanceParameters(uv[0], uv[1]);
              points[k].push_back(uv);
              starts[k].push_back(vertex);
            }
          double u0, u1, v0, v1;
          surface->Bounds(u0, u1, v0, v1);
          const double period = u1 - u0, v_period = v1 - v0;
          // Along which parameter a seam between two points runs (-1:
          // neither).
          const auto seam_between = [&](const std::array<double, 2>& first, const std::array<double, 2>& second) {
            const double du = std::remainder(second[0] - first[0], period);
            const double dv = v_closed ? std::remainder(second[1] - first[1], v_period) : second[1] - first[1];
            if (std::fabs(du) <= 1e-9 * std::max(1.0, period) && std::fabs(dv) > 1e-12) return 0;
            if (revolved && v_closed && std::fabs(dv) <= 1e-9 * std::max(1.0, v_period) && std::fabs(du) > 1e-12)
              return 1;
            return -1;
          };
          double u[2] = {0, 0}, v[2] = {0, 0};
          for (std::size_t i = 0; seam_along_u < 0 && i < points[0].size(); ++i)
            for (std::size_t j = 0; seam_along_u < 0 && j < points[1].size(); ++j) {
              seam_along_u = seam_between(points[0][i], points[1][j]);
              if (seam_along_u < 0) continue;
              const std::size_t at[2] = {i, j};
              for (int k = 0; k < 2; ++k) {
                std::rotate(rings[k].begin(), rings[k].begin() + static_cast<std::ptrdiff_t>(at[k]), rings[k].end());
                loop_vertex[k] = starts[k][at[k]];
                u[k] = points[k][at[k]][0];
                v[k] = points[k][at[k]][1];
              }
            }
          if (seam_along_u < 0) return KERNEL_NOT_OFFERED;
          rim_start = u[0];
          int low = v[0] < v[1] ? 0 : 1;
          if (revolved) {
            // On a surface closed both ways the band is told by the way its
            // loops run in the stored wire: the loop running along u lies at
            // the band's foot, the one running along v at its right (the
            // first edge of a loop of several runs as the loop does).
            double running[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
              Handle(Geom_Curve) curve3d;
              double f = 0, l = 0;
              if (!ShapeAnalysis_Edge().Curve3d(rings[k][0], curve3d, f, l, Standard_True))
                return KERNEL_EVALUATION_FAILED;
              gp_Pnt p, q;
              gp_Vec t, su, sv;
              curve3d->D1((f + l) / 2, p, t);
              if (l < f) t.Reverse();
              if (!forward) t.Reverse();
              GeomAPI_ProjectPointOnSurf on(p, surface);
              if (on.NbPoints() < 1) return KERNEL_EVALUATION_FAILED;
              double pu = 0, pv = 0;
              on.LowerDistanceParameters(pu, pv);
              surface->D1(pu, pv, q, su, sv);
              running[k] = t.Dot(seam_along_u == 0 ? su : sv);
            }
            if ((running[0] > 0) == (running[1] > 0)) return KERNEL_NOT_OFFERED;
            low = (running[0] > 0) == (seam_along_u == 0) ? 0 : 1;
          }
          const int high = 1 - low;
          double from = seam_along_u == 0 ? v[low] : u[low], to = seam_along_u == 0 ? v[high] : u[high];
          const double across = seam_along_u == 0 ? v_period : period;
          if ((seam_along_u == 0 ? v_closed : u_closed) && revolved)
            while (to <= from) to += across;
          seam_at = seam_along_u == 0 ? u[0] : v[0];
          seam_from = from;
          seam_to = to;
          seam_low = low;
          seam_start = from;
          // Holes across the seam's line, from the foot up: each meets it
          // at two of its vertices, the seam runs to the lower, round the
          // hole to the upper (the way the hole's loop runs) and on.
          struct Crossing {
            double low_v, high_v;
            std::size_t hole, low_at, high_at;  // the hole's edges that start at them
          };
          std::vector<Crossing> crossings;
          for (std::size_t k = 2; k < rings.size(); ++k) {
            std::vector<std::pair<double, std::size_t>> on_line;
            for (std::size_t i = 0; i < rings[k].size(); ++i) {
              const TopoDS_Vertex start = ShapeAnalysis_Edge().FirstVertex(rings[k][i]);
              const gp_Pnt p = kernel_vertex_gp(kernel_shape_tag(c, start));
              GeomAPI_ProjectPointOnSurf on(p, surface);
              if (on.NbPoints() < 1) return KERNEL_EVALUATION_FAILED;
              double pu = 0, pv = 0;
              on.LowerDistanceParameters(pu, pv);
              if (surface->Value(seam_at, pv).Distance(p) <= std::max(KERNEL_EXACT_TOLERANCE, 2 * vertex_tolerance[kernel_shape_tag(c, start)]))
                on_line.push_back({pv, i});
            }
            if (on_line.empty()) continue;
            if (on_line.size() != 2) return KERNEL_NOT_OFFERED;
            std::sort(on_line.begin(), on_line.end());
            crossings.push_back({on_line[0].first, on_line[1].first, k, on_line[0].second, on_line[1].second});
          }
          std::sort(crossings.begin(), crossings.end(),
                    [](const Crossing& a, const Crossing& b) { return a.low_v < b.low_v; });
          double last_v = from;
          std::vector<std::pair<TopoDS_Vertex, double>> stops = {{c.vertices[loop_vertex[low]], from}};
          for (const Crossing& x : crossings) {
            if (seam_along_u != 0 || x.low_v <= last_v || x.high_v >= to) return KERNEL_NOT_OFFERED;
            last_v = x.high_v;
            stops.push_back({ShapeAnalysis_Edge().FirstVertex(rings[x.hole][x.low_at]), x.low_v});
            stops.push_back({ShapeAnalysis_Edge().FirstVertex(rings[x.hole][x.high_at]), x.high_v});
          }
          stops.push_back({c.vertices[loop_vertex[high]], to});
          for (std::size_t i = 0; i + 1 < stops.size(); i += 2) {
            BRepLib_MakeEdge maker(seam_along_u == 0 ? surface->UIso(seam_at) : surface->VIso(seam_at),
                                   stops[i].first, stops[i + 1].first, stops[i].second, stops[i + 1].second);
            if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
            const TopoDS_Edge piece = maker.Edge();
            force_tolerance(piece, KERNEL_EXACT_TOLERANCE);
            c.tag_of[piece.TShape().get()] = face;
            seam_pieces.push_back(piece);
            piece_starts.push_back(stops[i].second);
          }
          seam = seam_pieces.front();
          // A hole's edges from one of its vertices to the other.
          auto chain = [&](std::size_t hole, std::size_t from_at, std::size_t to_at, TopoDS_Wire& wire) {
            const std::size_t n = rings[hole].size();
            for (std::size_t i = from_at; i != to_at; i = (i + 1) % n) builder.Add(wire, rings[hole][i]);
          };
          // Up the seam's pieces and round the holes' sides that climb, and
          // down again round their other sides.
          auto climb = [&](TopoDS_Wire& wire) {
            for (std::size_t i = 0; i < seam_pieces.size(); ++i) {
              builder.Add(wire, seam_pieces[i].Oriented(TopAbs_FORWARD));
              if (i < crossings.size()) chain(crossings[i].hole, crossings[i].low_at, crossings[i].high_at, wire);
            }
          };
          auto descend = [&](TopoDS_Wire& wire) {
            for (std::size_t i = seam_pieces.size(); i-- > 0;) {
              builder.Add(wire, seam_pieces[i].Oriented(TopAbs_REVERSED));
              if (i > 0) chain(crossings[i - 1].hole, crossings[i - 1].high_at, crossings[i - 1].low_at, wire);
            }
          };
          // Loop 0 from its vertex, the seam to loop 1's vertex, loop 1, and
          // the seam back (the stored wire, of a face turned for sense 0,
          // runs the other way).
          TopoDS_Wire wire;
          builder.MakeWire(wire);
          for (const TopoDS_Edge& e : rings[0]) builder.Add(wire, e);
          if (low == 0) climb(wire);
          else descend(wire);
          for (const TopoDS_Edge& e : rings[1]) builder.Add(wire, e);
          if (low == 0) descend(wire);
          else climb(wire);
          c.tag_of[wire.TShape().get()] = loops[0];
          wires.push_back(wire);
          for (std::size_t k = 2; k < rings.size(); ++k) {
            if (std::any_of(crossings.begin(), crossings.end(), [&](const Crossing& x) { return x.hole == k; })) continue;
            TopoDS_Wire hole;
            builder.MakeWire(hole);
            for (const TopoDS_Edge& e : rings[k]) builder.Add(hole, e);
            c.tag_of[hole.TShape().get()] = loops[k];
            wires.push_back(hole);
          }
        } else if ((surface_type == KT_SPHERE || surface_type == KT_CONE) && loops.size() == 1 &&
                   (rings[0].size() == 1 || (surface_type == KT_CONE && along_parallel(rings[0], surface))) &&
                   ShapeAnalysis_Edge().FirstVertex(rings[0].front()).IsSame(ShapeAnalysis_Edge().LastVertex(rings[0].back()))) {
          // A cap bounded by one circle (of a sphere or a cone; on a cone
          // the circle may come in pieces): a seam from its first vertex to
          // the pole or apex the cap reaches, and a degenerated edge there.
          // A circle running along u in the stored wire is the foot of a cap
          // over it.
          const int loop_vertex = kernel_fin_start(s, store_find(s, loops[0])->properties[KL_FINS].ints[0]);
          if (loop_vertex == 0) return KERNEL_NOT_OFFERED;
          GeomAPI_ProjectPointOnSurf on(kernel_vertex_gp(loop_vertex), surface);
          if (on.NbPoints() < 1) return KERNEL_EVALUATION_FAILED;
          double u = 0, v = 0;
          on.LowerDistanceParameters(u, v);
          Handle(Geom_Curve) curve3d;
          double f = 0, l = 0;
          if (!ShapeAnalysis_Edge().Curve3d(rings[0][0], curve3d, f, l, Standard_True)) return KERNEL_EVALUATION_FAILED;
          gp_Pnt p, q;
          gp_Vec t, su, sv;
          curve3d->D1(f, p, t);
          if (l < f) t.Reverse();
          if (!forward) t.Reverse();
          surface->D1(u, v, q, su, sv);
          if (p.Distance(q) > 1e-6) return KERNEL_NOT_OFFERED;
          if (std::fabs(t.Normalized().Dot(sv.Normalized())) > 1e-6) return KERNEL_NOT_OFFERED;
          const bool north = t.Dot(su) > 0;
          pole_v = north ? M_PI / 2 : -M_PI / 2;
          if (surface_type == KT_CONE) {
            // A cone's cap reaches its apex.
            Handle(Geom_ConicalSurface) cone = Handle(Geom_ConicalSurface)::DownCast(surface);
            if (cone.IsNull()) return KERNEL_NOT_OFFERED;
            pole_v = -cone->RefRadius() / std::sin(cone->SemiAngle());
            if ((pole_v > v) != north) return KERNEL_NOT_OFFERED;
          }
          const TopoDS_Vertex pole = BRepBuilderAPI_MakeVertex(surface->Value(u, pole_v)).Vertex();
          force_tolerance(pole, KERNEL_EXACT_TOLERANCE);
          c.tag_of[pole.TShape().get()] = face;
          const TopoDS_Vertex ring_vertex = c.vertices[loop_vertex];
          seam_start = north ? v : pole_v;
          BRepLib_MakeEdge maker(surface->UIso(u), north ? ring_vertex : pole, north ? pole : ring_vertex,
                                 north ? v : pole_v, north ? pole_v : v);
          if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
          seam = maker.Edge();
          force_tolerance(seam, KERNEL_EXACT_TOLERANCE);
          c.tag_of[seam.TShape().get()] = face;
          pole_u = u;
          BRepLib_MakeEdge at_pole(Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(0, pole_v), gp_Dir2d(1, 0))),
                                   surface, pole, pole, u, u + 2 * M_PI);
          if (!at_pole.IsDone()) return KERNEL_EVALUATION_FAILED;
          pole_edge = at_pole.Edge();
          // Degenerated: a 3D representation without a curve.
          Handle(BRep_TEdge) pole_shape = Handle(BRep_TEdge)::DownCast(pole_edge.TShape());
          pole_shape->Degenerated(Standard_True);
          pole_shape->ChangeCurves().Append(new BRep_Curve3D(Handle(Geom_Curve)(), TopLoc_Location()));
          force_tolerance(pole_edge, KERNEL_EXACT_TOLERANCE);
          c.tag_of[pole_edge.TShape().get()] = face;
          TopoDS_Wire wire;
          builder.MakeWire(wire);
          for (const TopoDS_Edge& e : rings[0]) builder.Add(wire, e);
          builder.Add(wire, seam.Oriented(north ? TopAbs_FORWARD : TopAbs_REVERSED));
          // Round the pole against the circle's run on the surface (the
          // stored wire of a face of sense 0 is this one turned round).
          builder.Add(wire, pole_edge.Oriented(north == forward ? TopAbs_REVERSED : TopAbs_FORWARD));
          builder.Add(wire, seam.Oriented(north ? TopAbs_REVERSED : TopAbs_FORWARD));
          c.tag_of[wire.TShape().get()] = loops[0];
          wires.push_back(wire);
        } else {
          for (std::size_t k = 0; k < rings.size(); ++k) {
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            for (const TopoDS_Edge& e : rings[k]) builder.Add(wire, e);
            c.tag_of[wire.TShape().get()] = loops[k];
            wires.push_back(wire);
          }
        }
        for (const TopoDS_Wire& wire : wires) {
          const TopoDS_Wire stored = forward ? wire : TopoDS::Wire(wire.Reversed());
          BRepLib_MakeFace maker = made.IsNull() ? BRepLib_MakeFace(surface, stored, Standard_False)
                                                 : BRepLib_MakeFace(made, stored);
          if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
          made = maker.Face();
        }
        // Parameter curves: those the fins give are there; straight ones on
        // open B-surfaces are found at once, the others projected (one
        // analysis of the surface for the face).
        ShapeFix_Edge fix_edge;
        ShapeAnalysis_Edge edge_analysis;
        Handle(ShapeAnalysis_Surface) analysis_surface = new ShapeAnalysis_Surface(surface);
        const bool open_bsurface = store_find(s, surface_tag)->type == KT_BSURFACE && !u_closed && !v_closed;
        const GeomAdaptor_Surface adaptor(surface);
        for (TopExp_Explorer it(made, TopAbs_EDGE); it.More(); it.Next()) {
          const TopoDS_Edge& e = TopoDS::Edge(it.Current());
          if (e.IsSame(seam) || is_seam(e) || (!pole_edge.IsNull() && e.IsSame(pole_edge))) continue;
          const int edge_tag = kernel_shape_tag(c, e);
          if (edge_analysis.HasPCurve(e, made)) continue;
          if (open_bsurface && c.pieces.count(edge_tag)) {
            const Kernel_edge_piece& piece = c.pieces[edge_tag];
            Handle(Geom2d_Curve) straight =
                straight_pcurve(surface, adaptor, occt_curve_of(s, store_find(s, edge_tag)->properties[KE_CURVE].ints[0]),
                                piece.t0, piece.t1, kernel_tolerance_of(*store_find(s, edge_tag)));
            if (!straight.IsNull()) {
              Handle(BRep_CurveOnSurface) on = new BRep_CurveOnSurface(straight, surface, TopLoc_Location());
              on->SetRange(piece.t0, piece.t1);
              on->SetUVPoints(straight->Value(piece.t0), straight->Value(piece.t1));
              Handle(BRep_TEdge)::DownCast(e.TShape())->ChangeCurves().Append(on);
              continue;
            }
          }
          fix_edge.FixAddPCurve(e, made, Standard_False, analysis_surface, KERNEL_EXACT_TOLERANCE);
        }
        if (seam_along_u == 0 && !revolved && !holes && surface->IsUPeriodic() &&
            (rings[0].size() > 1 || rings[1].size() > 1) &&
            !chain_rims(rings, made, surface->UPeriod(), rim_start))
          return KERNEL_EVALUATION_FAILED;
        if (seam.IsNull() && !revolved && surface->IsUPeriodic() && !surface->IsVPeriodic() &&
            !follow_period(rings, made, surface->UPeriod()))
          return KERNEL_EVALUATION_FAILED;
        if (open_bsurface || (surface_type == KT_CONE && seam.IsNull())) {
          // A loop that reaches a side of the surface collapsed to a point
          // (the kernel's topology has no edge there), or a cone's apex
          // between two of its lines (part of a turn, no seam), gets the
          // degenerated edge Open CASCADE expects along it.
          Handle(ShapeAnalysis_Surface) singular = new ShapeAnalysis_Surface(surface);
          if (singular->HasSingularities(KERNEL_EXACT_TOLERANCE)) {
            TopoDS_Face fixed;
            bool changed = false;
            for (TopoDS_Iterator w(made); w.More(); w.Next()) {
              const TopoDS_Wire wire = TopoDS::Wire(w.Value());
              ShapeFix_Wire fix(wire, made, KERNEL_EXACT_TOLERANCE);
              fix.FixDegeneratedMode() = 1;
              TopoDS_Wire result = wire;
              if (fix.FixDegenerated()) {
                // The fixed wire holds the edges as the face uses them (the
                // stored wire's orientation is in them already).
                result = fix.Wire();
                const auto it = c.tag_of.find(wire.TShape().get());
                if (it != c.tag_of.end()) c.tag_of[result.TShape().get()] = it->second;
                changed = true;
              }
              BRepLib_MakeFace maker = fixed.IsNull() ? BRepLib_MakeFace(surface, result, Standard_False)
                                                      : BRepLib_MakeFace(fixed, result);
              if (!maker.IsDone()) return KERNEL_EVALUATION_FAILED;
              fixed = maker.Face();
            }
            if (changed) made = fixed;
          }
        }
        if (surface_type == KT_SPHERE && seam.IsNull())
          for (const std::vector<TopoDS_Edge>& ring : rings)
            if (!place_meridians(ring, made)) return KERNEL_EVALUATION_FAILED;
        if (revolved && seam.IsNull()) {
          ShapeFix_Face fix(made);
          fix.SetPrecision(KERNEL_EXACT_TOLERANCE);
          fix.SetMaxTolerance(std::max(1e-6, 10 * KERNEL_EXACT_TOLERANCE));
          fix.FixMissingSeamMode() = 1;
          fix.FixOrientationMode() = 0;
          fix.FixSplitFaceMode() = 0;
          fix.FixSmallAreaWireMode() = 0;
          // Only the degenerated edges at the poles are added to the
          // wires; the edges, shared with other faces, stay as they are.
          Handle(ShapeFix_Wire) wires = fix.FixWireTool();
          wires->FixReorderMode() = 0;
          wires->FixSmallMode() = 0;
          wires->FixConnectedMode() = 0;
          wires->FixEdgeCurvesMode() = 0;
          wires->FixDegeneratedMode() = 1;
          wires->FixSelfIntersectionMode() = 0;
          wires->FixLackingMode() = 0;
          wires->FixGaps3dMode() = 0;
          wires->FixGaps2dMode() = 0;
          wires->FixNotchedEdgesMode() = 0;
          wires->FixSeamMode() = 0;
          wires->FixShiftedMode() = 0;
          wires->FixTailMode() = 0;
          fix.Perform();
          TopoDS_Face fixed = fix.Face();
          fixed.Orientation(TopAbs_FORWARD);
          // The edges and wires it made stand for the face.
          for (TopExp_Explorer it(fixed, TopAbs_WIRE); it.More(); it.Next())
            if (!c.tag_of.count(it.Current().TShape().get())) c.tag_of[it.Current().TShape().get()] = loops[0];
          for (TopExp_Explorer it(fixed, TopAbs_EDGE); it.More(); it.Next())
            if (!c.tag_of.count(it.Current().TShape().get())) c.tag_of[it.Current().TShape().get()] = face;
          made = fixed;
        }
        if (!seam.IsNull()) {
          // The seam's two parameter lines, at the ends of the first loop's
          // run across the period: its forward use climbs (v rising), which
          // in a wire running anticlockwise is the one at the end.
          if (seam_pieces.empty()) {
            seam_pieces.push_back(seam);
            piece_starts.push_back(seam_start);
          }
          for (const TopoDS_Edge& piece : seam_pieces) fix_edge.FixAddPCurve(piece, made, Standard_True, KERNEL_EXACT_TOLERANCE);
          ShapeAnalysis_Edge analysis;
          Handle(Geom2d_Curve) first_curve, last_curve;
          double f0, l0, f1, l1;
          if (!analysis.PCurve(rings[0].front(), made, first_curve, f0, l0, Standard_True) ||
              !analysis.PCurve(rings[0].back(), made, last_curve, f1, l1, Standard_True))
            return KERNEL_EVALUATION_FAILED;
          ShapeBuild_Edge rebuild;
          if (revolved && seam_along_u >= 0) {
            // The loops' parameter lines put where the seam meets them: the
            // foot at the seam's start, the other a period on.
            // The other loop runs over the same period as the first.
            double u0, u1, v0, v1;
            surface->Bounds(u0, u1, v0, v1);
            const double across = seam_along_u == 0 ? v1 - v0 : u1 - u0;
            const double along_period = seam_along_u == 0 ? u1 - u0 : v1 - v0;
            double first_low = 0;
            for (int k = 0; k < 2; ++k) {
              // The loop's first edge across to where the seam meets it,
              // each other edge from where the one before it ends (a
              // period away where it was projected so); then the whole
              // loop along to the period the first loop spans.
              std::vector<Handle(Geom2d_Curve)> curves;
              std::vector<gp_Vec2d> moves;
              gp_Pnt2d reached;
              double low_end = HUGE_VAL;
              for (std::size_t i = 0; i < rings[k].size(); ++i) {
                Handle(Geom2d_Curve) curve;
                double f = 0, l = 0;
                if (!analysis.PCurve(rings[k][i], made, curve, f, l, Standard_True)) return KERNEL_EVALUATION_FAILED;
                const gp_Pnt2d start = curve->Value(f);
                gp_Vec2d move(0, 0);
                if (i == 0) {
                  const double want = k == seam_low ? seam_from : seam_to;
                  const double have = seam_along_u == 0 ? start.Y() : start.X();
                  const double shift = across * std::round((want - have) / across);
                  move = seam_along_u == 0 ? gp_Vec2d(0, shift) : gp_Vec2d(shift, 0);
                } else {
                  const auto whole = [](double gap, bool closed, double length) {
                    return closed ? length * std::round(gap / length) : 0.0;
                  };
                  move = gp_Vec2d(whole(reached.X() - start.X(), u_closed, u1 - u0),
                                  whole(reached.Y() - start.Y(), v_closed, v1 - v0));
                }
                reached = curve->Value(l).Translated(move);
                const gp_Pnt2d moved_start = start.Translated(move);
                low_end = std::min({low_end, seam_along_u == 0 ? moved_start.X() : moved_start.Y(),
                                    seam_along_u == 0 ? reached.X() : reached.Y()});
                curves.push_back(curve);
                moves.push_back(move);
              }
              if (k == 0) first_low = low_end;
              const double slide = k == 0 ? 0 : along_period * std::round((first_low - low_end) / along_period);
              for (std::size_t i = 0; i < rings[k].size(); ++i) {
                const gp_Vec2d by = moves[i] + (seam_along_u == 0 ? gp_Vec2d(slide, 0) : gp_Vec2d(0, slide));
                if (by.X() != 0 || by.Y() != 0)
                  rebuild.ReplacePCurve(rings[k][i], Handle(Geom2d_Curve)::DownCast(curves[i]->Translated(by)), made);
              }
            }
            if (!analysis.PCurve(rings[0].front(), made, first_curve, f0, l0, Standard_True) ||
                !analysis.PCurve(rings[0].back(), made, last_curve, f1, l1, Standard_True))
              return KERNEL_EVALUATION_FAILED;
          } else if (seam_along_u == 0) {
            // A band of a cylinder or cone: the other loop's parameter
            // lines, edge by edge, over the period the first loop's span
            // (projected edges of a loop of several may lie a period on).
            double u0, u1, v0, v1;
            surface->Bounds(u0, u1, v0, v1);
            const double period = u1 - u0;
            double lows[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
              lows[k] = HUGE_VAL;
              for (const TopoDS_Edge& e : rings[k]) {
                Handle(Geom2d_Curve) curve;
                double f = 0, l = 0;
                if (!analysis.PCurve(e, made, curve, f, l, Standard_True)) return KERNEL_EVALUATION_FAILED;
                lows[k] = std::min({lows[k], curve->Value(f).X(), curve->Value(l).X()});
              }
            }
            const double slide = period * std::round((lows[0] - lows[1]) / period);
            if (slide != 0)
              for (const TopoDS_Edge& e : rings[1]) {
                Handle(Geom2d_Curve) curve;
                double f = 0, l = 0;
                if (!analysis.PCurve(e, made, curve, f, l, Standard_False)) return KERNEL_EVALUATION_FAILED;
                rebuild.ReplacePCurve(e, Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(slide, 0))), made);
              }
          }
          if (!pole_edge.IsNull()) {
            // The circle's parameter lines over the period the pole's edge
            // spans, each piece from where the one before it ends (a piece
            // projected a period away moved back).
            std::vector<double> slides;
            double reached = 0, low_end = HUGE_VAL;
            for (std::size_t i = 0; i < rings[0].size(); ++i) {
              Handle(Geom2d_Curve) curve;
              double f = 0, l = 0;
              if (!analysis.PCurve(rings[0][i], made, curve, f, l, Standard_True)) return KERNEL_EVALUATION_FAILED;
              const double start = curve->Value(f).X();
              const double slide = i == 0 ? 0 : 2 * M_PI * std::round((reached - start) / (2 * M_PI));
              reached = curve->Value(l).X() + slide;
              low_end = std::min({low_end, start + slide, reached});
              slides.push_back(slide);
            }
            const double period_slide = 2 * M_PI * std::round((pole_u - low_end) / (2 * M_PI));
            bool moved = false;
            for (std::size_t i = 0; i < rings[0].size(); ++i) {
              const double by = slides[i] + period_slide;
              if (by == 0) continue;
              // The stored curve, as the edge runs (its use in the face may
              // run against it).
              Handle(Geom2d_Curve) curve;
              double f = 0, l = 0;
              if (!analysis.PCurve(rings[0][i], made, curve, f, l, Standard_False)) return KERNEL_EVALUATION_FAILED;
              rebuild.ReplacePCurve(rings[0][i], Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(by, 0))), made);
              moved = true;
            }
            if (moved && (!analysis.PCurve(rings[0].front(), made, first_curve, f0, l0, Standard_True) ||
                          !analysis.PCurve(rings[0].back(), made, last_curve, f1, l1, Standard_True)))
              return KERNEL_EVALUATION_FAILED;
          }
          const double ends[2] = {seam_along_u == 1 ? first_curve->Value(f0).Y() : first_curve->Value(f0).X(),
                                  seam_along_u == 1 ? last_curve->Value(l1).Y() : last_curve->Value(l1).X()};
          const double left = std::min(ends[0], ends[1]), right = std::max(ends[0], ends[1]);
          // The seam's curve is a whole circle: its edge may run over the
          // range a period on from the one asked for, and its parameter
          // lines follow its parameter, not the surface's.
          for (std::size_t i = 0; i < seam_pieces.size(); ++i) {
            const TopoDS_Edge& piece = seam_pieces[i];
            Handle(Geom_Curve) seam_curve;
            double seam_first = piece_starts[i], seam_last = piece_starts[i];
            if (!ShapeAnalysis_Edge().Curve3d(TopoDS::Edge(piece.Oriented(TopAbs_FORWARD)), seam_curve, seam_first,
                                              seam_last, Standard_False))
              return KERNEL_EVALUATION_FAILED;
            const double lag = seam_first - piece_starts[i];
            // Across a band closed in u the seam's forward use climbs on the
            // right; across one closed in v it runs along u at the foot.
            const Handle(Geom2d_Curve) at_left = seam_along_u == 1
                                                     ? Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(-lag, right), gp_Dir2d(1, 0)))
                                                     : Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(left, -lag), gp_Dir2d(0, 1)));
            const Handle(Geom2d_Curve) at_right = seam_along_u == 1
                                                      ? Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(-lag, left), gp_Dir2d(1, 0)))
                                                      : Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(right, -lag), gp_Dir2d(0, 1)));
            rebuild.ReplacePCurve(TopoDS::Edge(piece.Oriented(TopAbs_FORWARD)), at_right, made);
            rebuild.ReplacePCurve(TopoDS::Edge(piece.Oriented(TopAbs_REVERSED)), at_left, made);
          }

        }
        if (surface_type == KT_SPHERE && seam.IsNull() && (own_copy || !c.turned.count(face)) &&
            (!on_lines_of_sphere(s, surface, loops) || !BRepCheck_Analyzer(made).IsValid())) {
          // Arcs off the sphere's meridians and latitudes, which Open
          // CASCADE's seam fix does not close round the poles exactly:
          // the sphere in a frame clear of them.
          Handle(Geom_Surface) clear_surface;
          const TopoDS_Face clear = sphere_face_clear_of_loops(c, surface, rings, forward, loops, face, &clear_surface);
          if (!clear.IsNull()) {
            made = clear;
            c.turned[face] = clear_surface;
          }
        }
      }
      if (!forward) made.Orientation(TopAbs_REVERSED);
      c.faces[face] = made;
      c.tag_of[made.TShape().get()] = face;
      builder.Add(made_shell, made);
    }
    c.tag_of[made_shell.TShape().get()] = body;
    shells.push_back(made_shell);
  }
  c.failed = 0;
  // Parameter curves may have raised tolerances: the kernel's are put back.
  for (const auto& [tag, edge] : c.edges) force_tolerance(edge, kernel_tolerance_of(*store_find(s, tag)));
  for (const auto& [tag, vertex] : c.vertices) force_tolerance(vertex, vertex_tolerance[tag]);
  if (kind == KERNEL_BODY_SOLID) {
    for (TopoDS_Shell& shell : shells) shell.Closed(Standard_True);
    std::vector<std::vector<std::size_t>> lumps(1);
    if (shells.size() > 1) lumps = occt_shell_lumps(shells);
    else if (shells.size() == 1) lumps[0] = {0};
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const std::vector<std::size_t>& lump : lumps) {
      TopoDS_Solid solid;
      builder.MakeSolid(solid);
      for (std::size_t k : lump) builder.Add(solid, shells[k]);
      c.tag_of[solid.TShape().get()] = body;
      if (lumps.size() == 1) {
        c.shape = solid;
        break;
      }
      builder.Add(compound, solid);
      c.lumps.emplace_back();
      for (std::size_t k : lump) c.lumps.back().push_back(parts.shells[k]);
    }
    if (lumps.size() > 1) {
      c.tag_of[compound.TShape().get()] = body;
      c.shape = compound;
    }
  } else if (shells.size() == 1) {
    c.shape = shells[0];
  } else {
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shell& shell : shells) builder.Add(compound, shell);
    c.shape = compound;
  }
  return 0;
}
