// Pipes along chains of lines and arcs through Open CASCADE (see
// kernel_pipes.h).
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <string>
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
  // Kind 0 is a straight line; every other kind is taken as an arc, anticlockwise about the
  // piece's normal.
  if (p.kind == 0) {
    // The negated comparison refuses a NaN coordinate as well as a line of no length, which has no
    // direction to give gp_Dir.
    if (!(distance(p.start, p.end) > KERNEL_RESOLUTION)) return false;
    *edge = BRepBuilderAPI_MakeEdge(point(p.start), point(p.end));
    *start_tangent = gp_Dir(gp_Vec(point(p.start), point(p.end)));
    return true;
  }
  const gp_Vec n(p.normal[0], p.normal[1], p.normal[2]);
  const gp_Vec r(point(p.centre), point(p.start));
  // The normal need only be clearly non-zero, since gp_Dir makes it unit; a start on the centre
  // would leave no radius and no x axis.
  if (!(n.Magnitude() > 0.5) || !(r.Magnitude() > KERNEL_RESOLUTION)) return false;
  const double radius = r.Magnitude();
  // The radius comes from the start alone, so the end must lie equally far from the centre, or the
  // arc would miss it.
  if (std::fabs(gp_Vec(point(p.centre), point(p.end)).Magnitude() - radius) > 1e3 * KERNEL_RESOLUTION) return false;
  // The x axis points from the centre towards the start, so with the radius square to the normal
  // the circle's parameter 0 is the start point.
  const gp_Ax2 axes(point(p.centre), gp_Dir(n), gp_Dir(r));
  const gp_Circ circle(axes, radius);
  // Coincident ends mean a full turn, not an empty arc.
  if (distance(p.start, p.end) <= KERNEL_RESOLUTION) {
    *edge = BRepBuilderAPI_MakeEdge(circle);
  } else {
    const gp_Vec e(point(p.centre), point(p.end));
    // The angle is signed about the normal, from -pi to pi. An end a quarter turn clockwise from
    // the start gives -pi/2, which becomes 3 pi/2: the arc goes the long way round and stays
    // anticlockwise.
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

// The centre line of the pieces as a wire, and its tangent at its start.
bool spine_of(const std::vector<Kernel_pipe_piece>& pieces, TopoDS_Wire* wire, gp_Dir* tangent) {
  BRepBuilderAPI_MakeWire spine;
  // The order matters: MakeWire takes an edge only if it connects to the wire built so far. Only
  // the first tangent is kept, because the pipe's disc stands at the start of the chain.
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    TopoDS_Edge edge;
    gp_Dir t;
    if (!piece_edge(pieces[k], &edge, &t)) return false;
    if (k == 0) *tangent = t;
    spine.Add(edge);
    if (!spine.IsDone()) return false;
  }
  *wire = spine.Wire();
  return true;
}

// The one solid of a builder's result in the records: 0 with the made
// body, or the failure code.
int write_solid(const TopoDS_Shape& result, int* made) {
  std::vector<TopoDS_Shape> solids;
  for (TopExp_Explorer s(result, TopAbs_SOLID); s.More(); s.Next()) solids.push_back(s.Current());
  if (solids.size() != 1) return KERNEL_PIPE_FAILED;
  GProp_GProps props;
  // The volume is signed by the orientation of the faces, so a negative one means a solid turned
  // inside out; it is reversed before the check and the writing.
  BRepGProp::VolumeProperties(solids[0], props);
  if (props.Mass() < 0) solids[0].Reverse();
  if (kernel_check_result(solids[0], true) != 0) return KERNEL_PIPE_FAILED;
  std::vector<int> bodies;
  const int code = kernel_write_solids(solids, {}, Kernel_face_origins{}, &bodies);
  if (code != 0) return code == KERNEL_BOOLEAN_INVALID ? KERNEL_PIPE_FAILED : code;
  *made = bodies[0];
  return 0;
}

int pipe(const std::vector<Kernel_pipe_piece>& pieces, double outer, double inner, int* made) {
  TopoDS_Wire spine;
  gp_Dir tangent(0, 0, 1);
  if (!spine_of(pieces, &spine, &tangent)) return KERNEL_BAD_VALUE;
  const gp_Pnt start = point(pieces[0].start);
  BRepOffsetAPI_MakePipe solid(spine, disc(start, tangent, outer));
  solid.Build();
  if (!solid.IsDone()) return KERNEL_PIPE_FAILED;
  TopoDS_Shape result = solid.Shape();
  // The hole is a second pipe on the same spine from a concentric disc, so it follows the outer
  // pipe from end to end. With inner 0 the outer solid is written as it is.
  if (inner > 0) {
    BRepOffsetAPI_MakePipe hole(spine, disc(start, tangent, inner));
    hole.Build();
    if (!hole.IsDone()) return KERNEL_PIPE_FAILED;
    BRepAlgoAPI_Cut cut(result, hole.Shape());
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
  if (!spine_of(pieces, &spine, &tangent)) return KERNEL_BAD_VALUE;
  // Without a binormal the section must be planar: it is made a face, whose sweep is already a
  // solid. On both paths the section is swept from where it stands; nothing here moves it to the
  // spine's start.
  if (!binormal) {
    BRepBuilderAPI_MakeFace face(section, true);
    if (!face.IsDone()) return KERNEL_BAD_VALUE;
    BRepOffsetAPI_MakePipe solid(spine, face.Face());
    solid.Build();
    if (!solid.IsDone()) return KERNEL_PIPE_FAILED;
    return write_solid(solid.Shape(), made);
  }
  BRepOffsetAPI_MakePipeShell shell(spine);
  // A fixed binormal keeps the section's turning tied to one direction along the whole spine.
  shell.SetMode(gp_Dir(binormal[0], binormal[1], binormal[2]));
  shell.Add(section);
  shell.Build();
  // Sweeping a wire gives a shell open at its ends; MakeSolid caps them, and is reached only after
  // a successful Build.
  if (!shell.IsDone() || !shell.MakeSolid()) return KERNEL_PIPE_FAILED;
  return write_solid(shell.Shape(), made);
}

int sweep(const std::vector<Kernel_pipe_piece>& pieces, const std::vector<gp_Pnt>& section, const double* binormal,
          int* made) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : section) polygon.Add(p);
  // Close adds the edge from the last point to the first, so four points are enough for a square.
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
  // Here spine_of only joins the section's pieces into a wire, and the tangent goes unused. An
  // open wire bounds no area and is refused.
  if (!spine_of(section, &wire, &tangent) || !wire.Closed()) return KERNEL_BAD_VALUE;
  return sweep_wire(pieces, wire, binormal, made);
}

// The checks and the change of both routines.
int checked_pieces(const int* n, const Kernel_pipe_piece* pieces, std::vector<Kernel_pipe_piece>* list) {
  if (*n < 1) return KERNEL_BAD_VALUE;
  list->assign(pieces, pieces + *n);
  // A single piece has no joint to test. The last end is not compared with the first start, so
  // open chains pass; SWEEPC makes that comparison itself for its section.
  for (std::size_t k = 1; k < list->size(); ++k)
    if (distance((*list)[k - 1].end, (*list)[k].start) > 1e3 * KERNEL_RESOLUTION) return KERNEL_BAD_VALUE;
  return 0;
}

// The make callback fills a local tag and gives 0 or a failure code. The caller's body is written
// only after the change is finished, so a failed call leaves it at the 0 set on entry.
template <typename Make>
void in_change(const char* routine, int* body, int* ifail, Make make) {
  Kernel_change change;
  if (!change.start()) return kernel_report(routine, ifail, KERNEL_NO_TAGS_LEFT);
  int made = 0, code = 0;
  // Open CASCADE throws on many failures; catching them here lets the roll-back below still run.
  try {
    code = make(&made);
  } catch (const Standard_Failure&) {
    code = KERNEL_PIPE_FAILED;
  }
  std::string label = routine;
  label += " records";
  // Tested after the records are made but before finish, so that a fault fired under a label such
  // as "PIPESW records" still undoes them.
  if (code == 0) code = store_fault_check(kernel_session().faults, label.c_str()).code;
  if (code != 0) {
    change.roll_back();
    return kernel_report(routine, ifail, code);
  }
  change.finish();
  *body = made;
  kernel_report(routine, ifail, 0);
}

}  // namespace

void PIPESW(const int* n, const Kernel_pipe_piece* pieces, const double* outer, const double* inner, int* body,
            int* ifail) {
  if (kernel_enter("PIPESW", ifail)) return;
  if (!n || !pieces || !outer || !inner || !body) return kernel_report("PIPESW", ifail, KERNEL_NULL_ARGUMENT);
  *body = 0;
  std::vector<Kernel_pipe_piece> list;
  int code = checked_pieces(n, pieces, &list);
  // An inner radius of 0 means no hole; otherwise it must leave a wall. With outer 10, inner 8
  // passes and inner 10 is refused.
  if (code == 0 && (!(*outer > KERNEL_RESOLUTION) || *inner < 0 || (*inner > 0 && !(*inner < *outer))))
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("PIPESW", ifail, code);
  // A hole too small for the resolution is dropped and the pipe made solid.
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
  // The squared length is compared with 1: (0, 0, 1.001) gives 1.002001 and is refused. A null
  // binormal skips the test and selects the planar face path in sweep_wire.
  if (code == 0 && binormal &&
      std::fabs(binormal[0] * binormal[0] + binormal[1] * binormal[1] + binormal[2] * binormal[2] - 1) > 1e-9)
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("SWEEPW", ifail, code);
  std::vector<gp_Pnt> section;
  // The points are flat x, y, z triples, so the array must hold 3 * m numbers.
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
  // The code is tested first because the loop is known to hold a piece only when its checks
  // passed. A lone full circle passes, its end being its start.
  if (code == 0 && distance(loop.back().end, loop.front().start) > 1e3 * KERNEL_RESOLUTION) code = KERNEL_BAD_VALUE;
  if (code == 0 && binormal &&
      std::fabs(binormal[0] * binormal[0] + binormal[1] * binormal[1] + binormal[2] * binormal[2] - 1) > 1e-9)
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("SWEEPC", ifail, code);
  in_change("SWEEPC", body, ifail, [&](int* made) { return sweep_pieces(list, loop, binormal, made); });
}
