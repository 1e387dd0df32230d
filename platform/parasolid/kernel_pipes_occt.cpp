// Pipes along chains of lines and arcs through Open CASCADE (see
// kernel_pipes.h).
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <vector>

#include "platform/parasolid/kernel_booleans_occt.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_pipes.h"
#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_state.h"

namespace {

gp_Pnt point(const double p[3]) { return gp_Pnt(p[0], p[1], p[2]); }

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The piece's edge and its unit tangent at its start.
bool piece_edge(const Kernel_pipe_piece& p, TopoDS_Edge* edge, gp_Dir* start_tangent) {
  if (p.kind == 0) {
    if (!(distance(p.start, p.end) > KERNEL_RESOLUTION)) return false;
    *edge = BRepBuilderAPI_MakeEdge(point(p.start), point(p.end));
    *start_tangent = gp_Dir(gp_Vec(point(p.start), point(p.end)));
    return true;
  }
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
  return true;
}

// The disc of the radius square to the tangent at the point.
TopoDS_Face disc(const gp_Pnt& centre, const gp_Dir& tangent, double radius) {
  const gp_Circ circle(gp_Ax2(centre, tangent), radius);
  const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle));
  return BRepBuilderAPI_MakeFace(wire);
}

int pipe(const std::vector<Kernel_pipe_piece>& pieces, double outer, double inner, int* made) {
  BRepBuilderAPI_MakeWire spine;
  gp_Dir tangent(0, 0, 1);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    TopoDS_Edge edge;
    gp_Dir t;
    if (!piece_edge(pieces[k], &edge, &t)) return KERNEL_BAD_VALUE;
    if (k == 0) tangent = t;
    spine.Add(edge);
    if (!spine.IsDone()) return KERNEL_BAD_VALUE;
  }
  const gp_Pnt start = point(pieces[0].start);
  BRepOffsetAPI_MakePipe solid(spine.Wire(), disc(start, tangent, outer));
  solid.Build();
  if (!solid.IsDone()) return KERNEL_PIPE_FAILED;
  TopoDS_Shape result = solid.Shape();
  if (inner > 0) {
    BRepOffsetAPI_MakePipe hole(spine.Wire(), disc(start, tangent, inner));
    hole.Build();
    if (!hole.IsDone()) return KERNEL_PIPE_FAILED;
    BRepAlgoAPI_Cut cut(result, hole.Shape());
    if (!cut.IsDone()) return KERNEL_PIPE_FAILED;
    result = cut.Shape();
  }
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

}  // namespace

void PIPESW(const int* n, const Kernel_pipe_piece* pieces, const double* outer, const double* inner, int* body,
            int* ifail) {
  if (kernel_enter("PIPESW", ifail)) return;
  if (!n || !pieces || !outer || !inner || !body) return kernel_report("PIPESW", ifail, KERNEL_NULL_ARGUMENT);
  *body = 0;
  int code = 0;
  if (*n < 1 || !(*outer > KERNEL_RESOLUTION) || *inner < 0 || (*inner > 0 && !(*inner < *outer))) code = KERNEL_BAD_VALUE;
  const std::vector<Kernel_pipe_piece> list(pieces, pieces + (code == 0 ? *n : 0));
  for (std::size_t k = 1; code == 0 && k < list.size(); ++k)
    if (distance(list[k - 1].end, list[k].start) > 1e3 * KERNEL_RESOLUTION) code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("PIPESW", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("PIPESW", ifail, KERNEL_NO_TAGS_LEFT);
  int made = 0;
  try {
    code = pipe(list, *outer, *inner > KERNEL_RESOLUTION ? *inner : 0, &made);
  } catch (const Standard_Failure&) {
    code = KERNEL_PIPE_FAILED;
  }
  if (code == 0) code = store_fault_check(kernel_session().faults, "PIPESW records").code;
  if (code != 0) {
    change.roll_back();
    return kernel_report("PIPESW", ifail, code);
  }
  change.finish();
  *body = made;
  kernel_report("PIPESW", ifail, 0);
}
