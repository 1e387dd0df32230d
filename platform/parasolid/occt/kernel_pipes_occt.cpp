// Pipes along chains of lines, arcs and B-curves through Open CASCADE
// (see kernel_pipes.h).
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_pipes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_booleans_occt.h"

namespace {

gp_Pnt point(const double p[3]) { return gp_Pnt(p[0], p[1], p[2]); }

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

constexpr double kMeet = 1e3 * KERNEL_RESOLUTION;  // how near pieces' ends must come
constexpr double kBend = 1e-6;                      // radians a tangent may turn at a join
constexpr double kFit = 1e-9;                       // metres a sweep along B-curves is fitted within

// The B-curve of a piece, or null when its data is bad: an order out of
// 2 to 26, fewer poles than the order, values that are not finite,
// weights not above 0, falling knots, a knot more than order - 1 times
// inside or more than order times at an end, or an empty range.
Handle(Geom_BSplineCurve) piece_bcurve(const Kernel_pipe_piece& p) {
  const int order = p.order, n = p.n_poles;
  if (order < 2 || order > 26 || n < order || !p.poles || !p.knots) return nullptr;
  const int count = n + order;
  for (int k = 0; k < count; ++k)
    if (!std::isfinite(p.knots[k]) || (k > 0 && p.knots[k] < p.knots[k - 1])) return nullptr;
  if (!(p.knots[order - 1] < p.knots[n])) return nullptr;
  std::vector<double> values;
  std::vector<int> mults;
  for (int k = 0; k < count; ++k) {
    if (!values.empty() && p.knots[k] == values.back()) {
      ++mults.back();
    } else {
      values.push_back(p.knots[k]);
      mults.push_back(1);
    }
  }
  for (std::size_t k = 0; k < mults.size(); ++k)
    if (mults[k] > (k == 0 || k + 1 == mults.size() ? order : order - 1)) return nullptr;
  TColgp_Array1OfPnt points(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double* q = p.poles + 3 * i;
    if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return nullptr;
    if (p.weights && !(p.weights[i] > 0 && std::isfinite(p.weights[i]))) return nullptr;
    points.SetValue(i + 1, gp_Pnt(q[0], q[1], q[2]));
    weights.SetValue(i + 1, p.weights ? p.weights[i] : 1.0);
  }
  TColStd_Array1OfReal knots(1, static_cast<int>(values.size()));
  TColStd_Array1OfInteger multiplicities(1, static_cast<int>(mults.size()));
  for (std::size_t k = 0; k < values.size(); ++k) {
    knots.SetValue(static_cast<int>(k) + 1, values[k]);
    multiplicities.SetValue(static_cast<int>(k) + 1, mults[k]);
  }
  if (p.weights) return new Geom_BSplineCurve(points, weights, knots, multiplicities, order - 1);
  return new Geom_BSplineCurve(points, knots, multiplicities, order - 1);
}

// The unit tangent of the curve at t from the side given (after t when
// above is true), or false where it has none.
bool tangent_at(const Handle(Geom_BSplineCurve)& c, double t, bool above, gp_Dir* d) {
  int i1 = 0, i2 = 0;
  c->LocateU(t, 0.0, i1, i2);
  // On a knot LocateU gives that knot twice: take the span after it or
  // the one before, as asked.
  int span = i1 == i2 ? (above ? i1 : i1 - 1) : i1;
  span = std::clamp(span, c->FirstUKnotIndex(), c->LastUKnotIndex() - 1);
  gp_Pnt p;
  gp_Vec v;
  c->LocalD1(t, span, span + 1, p, v);
  if (!(v.Magnitude() > 1e-12)) return false;
  *d = gp_Dir(v);
  return true;
}

// Whether the B-curve's direction goes on through every inner knot.
bool smooth_inside(const Handle(Geom_BSplineCurve)& c) {
  for (int k = c->FirstUKnotIndex() + 1; k < c->LastUKnotIndex(); ++k) {
    gp_Dir before, after;
    if (!tangent_at(c, c->Knot(k), false, &before) || !tangent_at(c, c->Knot(k), true, &after)) return false;
    if (before.Angle(after) > kBend) return false;
  }
  return true;
}

// The piece's edges and its unit tangents at its start and end; a B-curve
// of a spine must be smooth inside.  A spine's B-curve is cut into one
// edge per run between its inner knots of multiplicity order - 1 or more:
// there its parameter runs on with only its direction kept, and the pipe
// shell builder, which takes such a knot as a corner of the law it
// follows, fits a single edge through it poorly (a whole circle of four
// quarters in one B-curve came out 3e-4 off in volume, with a face the
// read-back refused).
bool piece_edge(const Kernel_pipe_piece& p, bool spine, std::vector<TopoDS_Edge>* edges, gp_Dir* start_tangent,
                gp_Dir* end_tangent) {
  if (p.kind == 2) {
    const Handle(Geom_BSplineCurve) c = piece_bcurve(p);
    if (c.IsNull() || (spine && !smooth_inside(c))) return false;
    const double t0 = c->FirstParameter(), t1 = c->LastParameter();
    if (c->Value(t0).Distance(point(p.start)) > kMeet || c->Value(t1).Distance(point(p.end)) > kMeet) return false;
    if (!tangent_at(c, t0, true, start_tangent) || !tangent_at(c, t1, false, end_tangent)) return false;
    std::vector<double> cuts = {t0};
    if (spine)
      for (int k = c->FirstUKnotIndex() + 1; k < c->LastUKnotIndex(); ++k)
        if (c->Multiplicity(k) >= c->Degree()) cuts.push_back(c->Knot(k));
    cuts.push_back(t1);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      Handle(Geom_BSplineCurve) run = c;
      if (cuts.size() > 2) {
        run = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
        run->Segment(cuts[k], cuts[k + 1]);
      }
      BRepBuilderAPI_MakeEdge made(run);
      if (!made.IsDone()) return false;
      edges->push_back(made.Edge());
    }
    return true;
  }
  edges->emplace_back();
  TopoDS_Edge* edge = &edges->back();
  if (p.kind == 0) {
    if (!(distance(p.start, p.end) > KERNEL_RESOLUTION)) return false;
    *edge = BRepBuilderAPI_MakeEdge(point(p.start), point(p.end));
    *start_tangent = *end_tangent = gp_Dir(gp_Vec(point(p.start), point(p.end)));
    return true;
  }
  if (p.kind != 1) return false;
  const gp_Vec n(p.normal[0], p.normal[1], p.normal[2]);
  const gp_Vec r(point(p.centre), point(p.start));
  if (!(n.Magnitude() > 0.5) || !(r.Magnitude() > KERNEL_RESOLUTION)) return false;
  const double radius = r.Magnitude();
  if (std::fabs(gp_Vec(point(p.centre), point(p.end)).Magnitude() - radius) > 1e3 * KERNEL_RESOLUTION) return false;
  const gp_Ax2 axes(point(p.centre), gp_Dir(n), gp_Dir(r));
  const gp_Circ circle(axes, radius);
  if (distance(p.start, p.end) <= KERNEL_RESOLUTION) {
    *edge = BRepBuilderAPI_MakeEdge(circle);
  } else {
    const gp_Vec e(point(p.centre), point(p.end));
    double a = gp_Vec(axes.XDirection()).AngleWithRef(e, n);
    if (a <= 0) a += 2 * M_PI;
    *edge = BRepBuilderAPI_MakeEdge(circle, 0.0, a);
  }
  *start_tangent = gp_Dir(n.Crossed(r));
  *end_tangent = gp_Dir(n.Crossed(gp_Vec(point(p.centre), point(p.end))));
  return true;
}

// The disc of the radius square to the tangent at the point.
TopoDS_Face disc(const gp_Pnt& centre, const gp_Dir& tangent, double radius) {
  const gp_Circ circle(gp_Ax2(centre, tangent), radius);
  const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle));
  return BRepBuilderAPI_MakeFace(wire);
}

// The pieces as a wire, and its tangent at its start: false for a piece
// that cannot be made; along a spine (not a section) also for a bend where
// a B-curve meets the piece before it (or, closed, the last the first).
bool wire_of(const std::vector<Kernel_pipe_piece>& pieces, bool spine, TopoDS_Wire* wire, gp_Dir* tangent) {
  BRepBuilderAPI_MakeWire made;
  gp_Dir first_start, last_end;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    std::vector<TopoDS_Edge> edges;
    gp_Dir t, e;
    if (!piece_edge(pieces[k], spine, &edges, &t, &e)) return false;
    if (k == 0) *tangent = first_start = t;
    if (spine && k > 0 && (pieces[k].kind == 2 || pieces[k - 1].kind == 2) && last_end.Angle(t) > kBend) return false;
    last_end = e;
    for (const TopoDS_Edge& edge : edges) {
      made.Add(edge);
      if (!made.IsDone()) return false;
    }
  }
  *wire = made.Wire();
  const bool closed = distance(pieces.back().end, pieces.front().start) <= kMeet;
  if (spine && closed && pieces.size() > 1 && (pieces.back().kind == 2 || pieces.front().kind == 2) &&
      last_end.Angle(first_start) > kBend)
    return false;
  return true;
}

// The one solid of a builder's result in the records: 0 with the made
// body, or the failure code.
int write_solid(const TopoDS_Shape& result, int* made) {
  std::vector<TopoDS_Shape> solids;
  for (TopExp_Explorer s(result, TopAbs_SOLID); s.More(); s.Next()) solids.push_back(s.Current());
  if (solids.size() != 1) return KERNEL_PIPE_FAILED;
  GProp_GProps props;
  BRepGProp::VolumeProperties(solids[0], props);
  if (props.Mass() < 0) solids[0].Reverse();
  if (kernel_check_result(solids[0], true) != 0) return KERNEL_PIPE_FAILED;
  std::vector<int> bodies;
  const int code = kernel_write_solids(solids, {}, Kernel_face_origins{}, &bodies);
  if (code != 0) return code == KERNEL_BOOLEAN_INVALID ? KERNEL_PIPE_FAILED : code;
  *made = bodies[0];
  return 0;
}

bool has_bcurve(const std::vector<Kernel_pipe_piece>& pieces) {
  for (const Kernel_pipe_piece& p : pieces)
    if (p.kind == 2) return true;
  return false;
}

// The closed section swept along a spine with B-curves by the pipe shell
// builder, fitted far inside the default tolerances (which are 1e-4, the
// size of a whole part here in metres): following the spine's corrected
// Frenet frame, or keeping the binormal; a null shape when it fails.
TopoDS_Shape fitted_sweep(const TopoDS_Wire& spine, const TopoDS_Wire& section, const double* binormal) {
  BRepOffsetAPI_MakePipeShell shell(spine);
  if (binormal) shell.SetMode(gp_Dir(binormal[0], binormal[1], binormal[2]));
  else shell.SetMode(false);
  shell.SetTolerance(kFit, kFit, 1e-7);
  shell.SetMaxSegments(200);
  shell.Add(section);
  shell.Build();
  if (!shell.IsDone() || !shell.MakeSolid()) return TopoDS_Shape();
  return shell.Shape();
}

int pipe(const std::vector<Kernel_pipe_piece>& pieces, double outer, double inner, int* made) {
  TopoDS_Wire spine;
  gp_Dir tangent(0, 0, 1);
  if (!wire_of(pieces, true, &spine, &tangent)) return KERNEL_BAD_VALUE;
  const gp_Pnt start = point(pieces[0].start);
  const bool fitted = has_bcurve(pieces);
  auto tube = [&](double radius) {
    if (fitted) {
      const gp_Circ circle(gp_Ax2(start, tangent), radius);
      return fitted_sweep(spine, BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)), nullptr);
    }
    BRepOffsetAPI_MakePipe solid(spine, disc(start, tangent, radius));
    solid.Build();
    return solid.IsDone() ? solid.Shape() : TopoDS_Shape();
  };
  TopoDS_Shape result = tube(outer);
  if (result.IsNull()) return KERNEL_PIPE_FAILED;
  if (inner > 0) {
    const TopoDS_Shape hole = tube(inner);
    if (hole.IsNull()) return KERNEL_PIPE_FAILED;
    BRepAlgoAPI_Cut cut(result, hole);
    if (!cut.IsDone()) return KERNEL_PIPE_FAILED;
    result = cut.Shape();
  }
  return write_solid(result, made);
}

// The closed section wire swept along the pieces.
int sweep_wire(const std::vector<Kernel_pipe_piece>& pieces, const TopoDS_Wire& section, const double* binormal,
               int* made) {
  TopoDS_Wire spine;
  gp_Dir tangent(0, 0, 1);
  if (!wire_of(pieces, true, &spine, &tangent)) return KERNEL_BAD_VALUE;
  if (has_bcurve(pieces)) {
    BRepBuilderAPI_MakeFace face(section, true);
    if (!face.IsDone()) return KERNEL_BAD_VALUE;
    const TopoDS_Shape solid = fitted_sweep(spine, section, binormal);
    if (solid.IsNull()) return KERNEL_PIPE_FAILED;
    return write_solid(solid, made);
  }
  if (!binormal) {
    BRepBuilderAPI_MakeFace face(section, true);
    if (!face.IsDone()) return KERNEL_BAD_VALUE;
    BRepOffsetAPI_MakePipe solid(spine, face.Face());
    solid.Build();
    if (!solid.IsDone()) return KERNEL_PIPE_FAILED;
    return write_solid(solid.Shape(), made);
  }
  BRepOffsetAPI_MakePipeShell shell(spine);
  shell.SetMode(gp_Dir(binormal[0], binormal[1], binormal[2]));
  shell.Add(section);
  shell.Build();
  if (!shell.IsDone() || !shell.MakeSolid()) return KERNEL_PIPE_FAILED;
  return write_solid(shell.Shape(), made);
}

int sweep(const std::vector<Kernel_pipe_piece>& pieces, const std::vector<gp_Pnt>& section, const double* binormal,
          int* made) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : section) polygon.Add(p);
  polygon.Close();
  if (!polygon.IsDone()) return KERNEL_BAD_VALUE;
  return sweep_wire(pieces, polygon.Wire(), binormal, made);
}

// A section of lines and arcs, each starting where the one before ends
// and the last ending at the first's start.
int sweep_pieces(const std::vector<Kernel_pipe_piece>& pieces, const std::vector<Kernel_pipe_piece>& section,
                 const double* binormal, int* made) {
  TopoDS_Wire wire;
  gp_Dir tangent(0, 0, 1);
  if (!wire_of(section, false, &wire, &tangent) || !wire.Closed()) return KERNEL_BAD_VALUE;
  return sweep_wire(pieces, wire, binormal, made);
}

// The checks and the change of both routines.
int checked_pieces(const int* n, const Kernel_pipe_piece* pieces, std::vector<Kernel_pipe_piece>* list) {
  if (*n < 1) return KERNEL_BAD_VALUE;
  list->assign(pieces, pieces + *n);
  for (std::size_t k = 1; k < list->size(); ++k)
    if (distance((*list)[k - 1].end, (*list)[k].start) > kMeet) return KERNEL_BAD_VALUE;
  return 0;
}

template <typename Make>
void in_change(const char* routine, int* body, int* ifail, Make make) {
  kernel_make_solid(routine, make, body, ifail, KERNEL_PIPE_FAILED);
}

}  // namespace

void PIPESW(const int* n, const Kernel_pipe_piece* pieces, const double* outer, const double* inner, int* body,
            int* ifail) {
  if (kernel_enter("PIPESW", ifail)) return;
  if (!n || !pieces || !outer || !inner || !body) return kernel_report("PIPESW", ifail, KERNEL_NULL_ARGUMENT);
  *body = 0;
  std::vector<Kernel_pipe_piece> list;
  int code = checked_pieces(n, pieces, &list);
  if (code == 0 && (!(*outer > KERNEL_RESOLUTION) || *inner < 0 || (*inner > 0 && !(*inner < *outer))))
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("PIPESW", ifail, code);
  const double hole = *inner > KERNEL_RESOLUTION ? *inner : 0;
  in_change("PIPESW", body, ifail, [&](int* made) { return pipe(list, *outer, hole, made); });
}

void SWEEPW(const int* n, const Kernel_pipe_piece* pieces, const int* m, const double* points,
            const double* binormal, int* body, int* ifail) {
  if (kernel_enter("SWEEPW", ifail)) return;
  if (!n || !pieces || !m || !points || !body) return kernel_report("SWEEPW", ifail, KERNEL_NULL_ARGUMENT);
  *body = 0;
  std::vector<Kernel_pipe_piece> list;
  int code = checked_pieces(n, pieces, &list);
  if (code == 0 && *m < 3) code = KERNEL_BAD_VALUE;
  if (code == 0 && binormal &&
      std::fabs(binormal[0] * binormal[0] + binormal[1] * binormal[1] + binormal[2] * binormal[2] - 1) > 1e-9)
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("SWEEPW", ifail, code);
  std::vector<gp_Pnt> section;
  for (int k = 0; k < *m; ++k) section.push_back(point(points + 3 * k));
  in_change("SWEEPW", body, ifail, [&](int* made) { return sweep(list, section, binormal, made); });
}

void SWEEPC(const int* n, const Kernel_pipe_piece* pieces, const int* m, const Kernel_pipe_piece* section,
            const double* binormal, int* body, int* ifail) {
  if (kernel_enter("SWEEPC", ifail)) return;
  if (!n || !pieces || !m || !section || !body) return kernel_report("SWEEPC", ifail, KERNEL_NULL_ARGUMENT);
  *body = 0;
  std::vector<Kernel_pipe_piece> list, loop;
  int code = checked_pieces(n, pieces, &list);
  if (code == 0) code = checked_pieces(m, section, &loop);
  if (code == 0 && distance(loop.back().end, loop.front().start) > kMeet) code = KERNEL_BAD_VALUE;
  if (code == 0 && binormal &&
      std::fabs(binormal[0] * binormal[0] + binormal[1] * binormal[1] + binormal[2] * binormal[2] - 1) > 1e-9)
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("SWEEPC", ifail, code);
  in_change("SWEEPC", body, ifail, [&](int* made) { return sweep_pieces(list, loop, binormal, made); });
}
