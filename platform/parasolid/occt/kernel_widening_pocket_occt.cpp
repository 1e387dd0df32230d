// The tool of a rectangular pocket widening to its floor with corner and
// floor radii: its faces made one by one (the rounds about the corners
// fitted B-surfaces, the others exact), sewn by Open CASCADE and written
// back into the kernel's records as the booleans write their results
// (kernel_booleans_occt.h).
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_widening_pocket.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_booleans_occt.h"

namespace {

// The pocket in its floor's frame: z up from the floor, x and y along the
// walls' normals, the top at z = d; built at a size whose largest length
// is 20, then scaled.  One corner's pieces (x, y >= 0) are made, the
// others mirrored.
struct Pocket {
  double d, c, f, t, s, n, kx, ky, xr, yr, a, b, phi0;
  gp_Vec axis;
  Pocket(double lx, double ly, double depth, double corner, double floor, double angle)
      : d(depth), c(corner), f(floor) {
    t = std::tan(angle);  // below 0
    s = std::sqrt(1 + t * t);
    n = std::sqrt(1 + 2 * t * t);
    // The walls x - t z = kx and y - t z = ky.
    kx = lx / 2 - d * t;
    ky = ly / 2 - d * t;
    // The lines of the ball's centre along the walls at z = f.
    xr = kx + t * f - f * s;
    yr = ky + t * f - f * s;
    // The ellipse of its centre about the corner: semi-axes along (1, 1)
    // and (-1, 1), from where it touches the line along the wall square to
    // x (-phi0) to where it touches the other (phi0).
    a = (c - f) * n;
    b = c - f;
    phi0 = std::atan(b / a);
    axis = gp_Vec(t, t, 1) / n;
  }
  double ax(double z) const { return kx - c * s + t * z; }
  double ay(double z) const { return ky - c * s + t * z; }
  gp_Pnt centre(double phi) const {
    const double h = std::sqrt(0.5), p = a * std::cos(phi), q = b * std::sin(phi);
    return gp_Pnt(ax(f) + h * (p - q), ay(f) + h * (p + q), f);
  }
  // The ellipse's outward normal (in its plane).
  gp_Vec normal(double phi) const {
    const double h = std::sqrt(0.5), p = b * std::cos(phi), q = a * std::sin(phi), l = std::hypot(p, q);
    return gp_Vec(h * (p - q) / l, h * (p + q) / l, 0);
  }
  // The corner cylinder's normal at the ball's contact.
  gp_Vec radial(double phi) const {
    const gp_Vec w(gp_Pnt(ax(f), ay(f), f), centre(phi)), v = w - axis * w.Dot(axis);
    return v / v.Magnitude();
  }
  // The ball's arc from the floor (v = 0) to the contact (v = 1).
  gp_Pnt pipe(double phi, double v) const {
    const double top = std::asin(radial(phi).Z()), psi = -M_PI / 2 + v * (top + M_PI / 2);
    return centre(phi).Translated(normal(phi) * (f * std::cos(psi)) + gp_Vec(0, 0, f * std::sin(psi)));
  }
  gp_Pnt contact(double phi) const { return centre(phi).Translated(radial(phi) * f); }
  // The corner's cylinder along its lines from the contact (v = 0) up to
  // the top (v = 1).
  gp_Pnt corner(double phi, double v) const {
    const gp_Pnt p = contact(phi);
    return p.Translated(axis * (v * (d - p.Z()) / axis.Z()));
  }
};

Handle(Geom_BSplineSurface) fitted(const std::function<gp_Pnt(double, double)>& at, double u0, double u1, int nv) {
  const int nu = 51;
  TColgp_Array2OfPnt points(1, nu, 1, nv);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) points(i, j) = at(u0 + (u1 - u0) * (i - 1) / (nu - 1), double(j - 1) / (nv - 1));
  GeomAPI_PointsToBSplineSurface fit;
  fit.Init(points, Approx_IsoParametric, 3, 8, GeomAbs_C2, 1e-10);
  if (!fit.IsDone()) return nullptr;
  return fit.Surface();
}

TopoDS_Shape mirrored(const TopoDS_Shape& shape, bool x, bool y) {
  TopoDS_Shape result = shape;
  for (int k = 0; k < 2; ++k) {
    if (!(k == 0 ? x : y)) continue;
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), k == 0 ? gp_Dir(1, 0, 0) : gp_Dir(0, 1, 0)));
    result = BRepBuilderAPI_Transform(result, mirror, Standard_True).Shape();
  }
  return result;
}

// The floor or the top: the plane face inside the four corners' curves
// (the surface's iso line at v, from the wall square to x to the other)
// and the lines between them.
bool cap(const Handle(Geom_BSplineSurface)& surface, double v, TopoDS_Face* face) {
  const Handle(Geom_Curve) curve = surface->VIso(v);
  const gp_Pnt a = curve->Value(curve->FirstParameter()), b = curve->Value(curve->LastParameter());
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve).Edge();
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(a.X(), -a.Y(), a.Z()), a).Edge());
  wire.Add(edge);
  wire.Add(BRepBuilderAPI_MakeEdge(b, gp_Pnt(-b.X(), b.Y(), b.Z())).Edge());
  wire.Add(TopoDS::Edge(mirrored(edge, true, false)));
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(-a.X(), a.Y(), a.Z()), gp_Pnt(-a.X(), -a.Y(), a.Z())).Edge());
  wire.Add(TopoDS::Edge(mirrored(edge, true, true)));
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(-b.X(), -b.Y(), b.Z()), gp_Pnt(b.X(), -b.Y(), b.Z())).Edge());
  wire.Add(TopoDS::Edge(mirrored(edge, false, true)));
  if (!wire.IsDone()) return false;
  BRepBuilderAPI_MakeFace maker(gp_Pln(gp_Pnt(0, 0, a.Z()), gp_Dir(0, 0, 1)), wire.Wire(), Standard_True);
  if (!maker.IsDone()) return false;
  *face = maker.Face();
  return true;
}

int widening_pocket(const gp_Ax3& floor, double scale, const Pocket& p, int* made) {
  const Handle(Geom_BSplineSurface) pipe = fitted([&](double u, double v) { return p.pipe(u, v); }, -p.phi0, p.phi0, 21);
  const Handle(Geom_BSplineSurface) corner =
      fitted([&](double u, double v) { return p.corner(u, v); }, -p.phi0, p.phi0, 4);
  if (pipe.IsNull() || corner.IsNull()) return KERNEL_BLEND_FAILED;
  std::vector<TopoDS_Shape> faces;
  const TopoDS_Face pipe_face = BRepBuilderAPI_MakeFace(pipe, 1e-9).Face();
  const TopoDS_Face corner_face = BRepBuilderAPI_MakeFace(corner, 1e-9).Face();
  for (int k = 0; k < 4; ++k) {
    faces.push_back(mirrored(pipe_face, (k & 1) != 0, (k & 2) != 0));
    faces.push_back(mirrored(corner_face, (k & 1) != 0, (k & 2) != 0));
  }
  // The floor's rounds along the walls: cylinders about the centre's
  // lines, from the floor up to the wall (the angle -atan(t) over the
  // centre), between the ellipses' ends.
  const double lean = std::atan(-p.t);
  for (int k = 0; k < 2; ++k) {
    const bool x_wall = k == 0;
    const double half = x_wall ? p.centre(-p.phi0).Y() : p.centre(p.phi0).X();
    const gp_Ax3 frame(x_wall ? gp_Pnt(p.xr, 0, p.f) : gp_Pnt(0, p.yr, p.f),
                       x_wall ? gp_Dir(0, 1, 0) : gp_Dir(-1, 0, 0), x_wall ? gp_Dir(1, 0, 0) : gp_Dir(0, 1, 0));
    const Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(frame, p.f);
    const TopoDS_Face round = BRepBuilderAPI_MakeFace(cylinder, -lean, M_PI / 2, -half, half, 1e-9).Face();
    faces.push_back(round);
    faces.push_back(mirrored(round, x_wall, !x_wall));
  }
  // The walls: from the rounds' contact up to the top, between the
  // corners' lines.
  for (int k = 0; k < 2; ++k) {
    const bool x_wall = k == 0;
    const gp_Pnt q = p.contact(x_wall ? -p.phi0 : p.phi0), r = p.corner(x_wall ? -p.phi0 : p.phi0, 1);
    const gp_Pnt r2 = x_wall ? gp_Pnt(r.X(), -r.Y(), r.Z()) : gp_Pnt(-r.X(), r.Y(), r.Z());
    const gp_Pnt q2 = x_wall ? gp_Pnt(q.X(), -q.Y(), q.Z()) : gp_Pnt(-q.X(), q.Y(), q.Z());
    BRepBuilderAPI_MakeFace wall(BRepBuilderAPI_MakePolygon(q, r, r2, q2, Standard_True).Wire(), Standard_True);
    if (!wall.IsDone()) return KERNEL_BLEND_FAILED;
    faces.push_back(wall.Face());
    faces.push_back(mirrored(wall.Face(), x_wall, !x_wall));
  }
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  pipe->Bounds(u0, u1, v0, v1);
  TopoDS_Face bottom, top;
  if (!cap(pipe, v0, &bottom)) return KERNEL_BLEND_FAILED;
  corner->Bounds(u0, u1, v0, v1);
  if (!cap(corner, v1, &top)) return KERNEL_BLEND_FAILED;
  faces.push_back(bottom);
  faces.push_back(top);
  BRepBuilderAPI_Sewing sewing(1e-7);
  for (const TopoDS_Shape& face : faces) sewing.Add(face);
  sewing.Perform();
  if (sewing.NbFreeEdges() != 0) return KERNEL_BLEND_FAILED;
  TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
  if (!shells.More()) return KERNEL_BLEND_FAILED;
  BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(shells.Current()));
  if (!solid.IsDone()) return KERNEL_BLEND_FAILED;
  ShapeFix_Solid fix(solid.Solid());
  fix.Perform();
  gp_Trsf place;
  place.SetTransformation(floor);
  place.Invert();
  gp_Trsf size;
  size.SetScale(gp_Pnt(0, 0, 0), scale);
  const TopoDS_Shape placed = BRepBuilderAPI_Transform(fix.Solid(), place * size, Standard_True).Shape();
  return kernel_write_one_solid(placed, {}, {}, KERNEL_BLEND_FAILED, made);
}

}  // namespace

void WIDPOC(const double* origin, const double* down, const double* along, const double* lengths,
            const double* angle, int* solid, int* ifail) {
  if (kernel_enter("WIDPOC", ifail)) return;
  if (!origin || !down || !along || !lengths || !angle || !solid)
    return kernel_report("WIDPOC", ifail, KERNEL_NULL_ARGUMENT);
  const gp_Vec n(down[0], down[1], down[2]);
  gp_Vec x(along[0], along[1], along[2]);
  int code = 0;
  if (!(n.Magnitude() > 1e-12)) code = KERNEL_BAD_VALUE;
  if (code == 0) {
    x -= n * (x.Dot(n) / n.SquareMagnitude());
    if (!(x.Magnitude() > 1e-12 * std::max(1.0, std::sqrt(along[0] * along[0] + along[1] * along[1] +
                                                            along[2] * along[2]))))
      code = KERNEL_BAD_VALUE;
  }
  const double largest = std::max({lengths[0], lengths[1], lengths[2]});
  const double unit = largest / 20;
  if (code == 0 && !(lengths[0] > 0 && lengths[1] > 0 && lengths[2] > 0 && largest < 1e3 && lengths[4] > 0 &&
                     lengths[4] < lengths[3] && *angle < 0 && *angle > -M_PI / 2))
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("WIDPOC", ifail, code);
  const Pocket p(lengths[0] / unit, lengths[1] / unit, lengths[2] / unit, lengths[3] / unit, lengths[4] / unit,
                 *angle);
  // The pieces where they belong: each corner's curves in its own
  // quarter, the round about a corner below the top.
  const gp_Pnt wall_end = p.centre(-p.phi0), other_end = p.centre(p.phi0);
  if (!(wall_end.Y() > 0 && other_end.X() > 0 && p.corner(-p.phi0, 1).Y() > 0 && p.corner(p.phi0, 1).X() > 0 &&
        p.contact(0).Z() < p.d))
    return kernel_report("WIDPOC", ifail, KERNEL_BAD_VALUE);
  // The floor's frame: z up from the floor (against `down`), x along
  // `along`.
  const gp_Dir up(-n.X(), -n.Y(), -n.Z());
  const gp_Pnt floor(origin[0] + n.X() / n.Magnitude() * lengths[2], origin[1] + n.Y() / n.Magnitude() * lengths[2],
                     origin[2] + n.Z() / n.Magnitude() * lengths[2]);
  kernel_make_solid(
      "WIDPOC", [&](int* made) { return widening_pocket(gp_Ax3(floor, up, gp_Dir(x)), unit, p, made); }, solid, ifail);
}
