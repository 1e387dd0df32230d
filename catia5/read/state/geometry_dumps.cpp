#include "catia5/read/state/geometry_dumps.h"

#include <memory>

#include "platform/caa/geometry/caa_geometry.h"
#include "runtime/core/progress.h"

namespace {

void print_edge_curve(std::FILE* progress, const CATEdgeCurve& edge) {
  const CATCurve* reference = edge.GetReferenceCurve();
  if (!reference) return;
  log_continue("\nInfo: Rel Curve Orientation %d type ", edge.GetRelativeOrientation(reference));
  print_curve_type(progress, reference, 0);
}

void print_pline(const CATPLine& line) {
  CATSurParam start, end;
  line.EvalUV(line.GetStartLimit(), start);
  line.EvalUV(line.GetEndLimit(), end);
  log_continue("Start ");
  log_continue(" %10g %10g ", start.GetParamU(), start.GetParamV());
  log_continue("End ");
  log_continue(" %10g %10g ", end.GetParamU(), end.GetParamV());
}

void print_pspline(const CATPSpline& spline) {
  const int count = spline.GetNumberOfPoints();
  log_continue(" Number of Points %d Degree %d\n", count, 3);
  for (int i = 1; i <= count; ++i) {
    const CATMathPoint2D point = spline.GetOnePoint(i);
    log_continue("\n               point %d %g ", i, spline.GetOneParam(i));
    log_continue(" %10g %10g ", point.GetX(), point.GetY());
    // The tangent the spline holds at the point, on either side.
    double first[2] = {0, 0}, second[2] = {0, 0};
    CATSurParam uv;
    spline.EvalUV(CATCrvParam(spline.GetOneParam(i)), uv, first, second);
    log_continue("Dir %10g %10g ", first[0], first[1]);
    log_continue("Dir %10g %10g ", first[0], first[1]);
  }
  log_continue("\n");
}

}  // namespace

void print_curve_type(std::FILE* progress, const CATCurve* curve, int with_points) {
  if (!curve) return;
  log_info(" Tag %u ", curve->GetPersistentTag());
  const auto is = [curve](CATGeometricType type) { return curve->IsATypeOf(type) != 0; };
  if (is(CATCircleType)) log_continue("Circle");
  else if (is(CATEllipseType)) log_continue("Ellipse");
  else if (is(CATEdgeCurveType)) {
    log_continue("EdgeCurve");
    print_edge_curve(progress, *static_cast<const CATEdgeCurve*>(curve));
  } else if (is(CATIntCurveType)) log_continue("IntCurve");
  else if (is(CATLineType)) log_continue("line");
  else if (is(CATNurbsCurveType)) log_continue("Nurbs Curve");
  else if (is(CATPCircleType)) log_continue("PCircle\n               ");
  else if (is(CATPEllipseType)) log_continue("PEllipse");
  else if (is(CATPParabolaType)) log_continue("PParabola");
  else if (is(CATPHyperbolaType)) log_continue("PHyperbola");
  else if (is(CATPLineType)) {
    log_continue("PLine\n               ");
    print_pline(*static_cast<const CATPLine*>(curve));
  } else if (is(CATPNurbsType)) log_continue("PNurbs");
  else if (is(CATForeignPCurveType)) log_continue("foreign Pcurve");
  else if (is(CATPSplineType)) {
    log_continue("PSpline");
    if (with_points) print_pspline(*static_cast<const CATPSpline*>(curve));
  } else if (is(CATSplineCurveType)) log_continue("Splinecurve");
  else if (is(CATForeignCurveType)) log_continue("foreign curve");
  else if (is(CATProcCurveType)) log_continue("ProcCurve");
  else if (is(CATConicType)) log_continue("Conic");
  else if (is(CATPCurveType)) log_continue("PCurve\n");
  else if (is(CATCurveType)) log_continue("Curve");
  else log_continue("Unknown");
  if (is(CATPCurveType))
    print_surface_type(progress, static_cast<const CATPCurve*>(curve)->GetSurface());
  else
    log_continue(" ");
}

void print_surface_type(std::FILE*, const CATSurface* surface) {
  const char* kind = "Unknown";
  if (surface) {
    const auto is = [surface](CATGeometricType type) { return surface->IsATypeOf(type) != 0; };
    if (is(CATPlaneType)) kind = "Plane";
    else if (is(CATCylinderType)) kind = "Cylinder";
    else if (is(CATSphereType)) kind = "Sphere";
    else if (is(CATTorusType)) kind = "Torus";
    else if (is(CATConeType)) kind = "Cone";
    else if (is(CATNurbsSurfaceType)) kind = "NurbsSurface";
    else if (is(CATRevolutionSurfaceType)) kind = "RevolutionSurface";
    else if (is(CATTabulatedCylinderType)) kind = "TabulatedCylinder";
  }
  log_continue(" has surf type %s\n", kind);
}

void print_nurbs_surface(std::FILE*, const CATNurbsSurface* surface) {
  if (!surface) return;
  log_info(" Tag %u \n", surface->GetPersistentTag());
  const std::unique_ptr<CATKnotVector> u(surface->GetKnotVectorU());
  const std::unique_ptr<CATKnotVector> v(surface->GetKnotVectorV());
  if (!u || !v) {
    log_error("Error: Failed to get knot vector\n");
    return;
  }
  int n_u = 0, n_v = 0;
  surface->GetNbControlPoints(n_u, n_v);
  log_info("Info: Nurbs Surface\n");
  log_info(surface->IsRational() ? "Info: Is Rational\n" : "Info: Is Non Rational\n");
  log_info(u->IsPeriodic() ? "Info: Is Periodic in U\n" : "Info: Is Non Periodic in U\n");
  log_info(v->IsPeriodic() ? "Info: Is Periodic in V\n" : "Info: Is Non Periodic in V\n");
  log_info(u->IsUniform() ? "Info: Is Uniform in U\n" : "Info: Is Non Uniform in U\n");
  log_info(v->IsUniform() ? "Info: Is Uniform in V\n" : "Info: Is Non Uniform in V\n");
  const auto arcs = [](const CATKnotVector& k) { return k.GetNumberOfKnots() - 1; };
  log_info("Info: U Degree %d No. Cntl Pnts %d No. Arcs %d No. Knots %d\n", u->GetDegree(), n_u, arcs(*u),
           u->GetNumberOfKnots());
  log_info("Info: V Degree %d No. Cntl Pnts %d No. Arcs %d No. Knots %d\n", v->GetDegree(), n_v, arcs(*v),
           v->GetNumberOfKnots());
  for (int i = 1; i <= u->GetNumberOfKnots(); ++i)
    log_info("Info: U Knot %d Multiplicity %d value %15.10g\n", i, u->GetKnotMultiplicity(i), u->GetKnotValue(i));
  for (int i = 1; i <= v->GetNumberOfKnots(); ++i)
    log_info("Info: V Knot %d Multiplicity %d value %15.10g\n", i, v->GetKnotMultiplicity(i), v->GetKnotValue(i));
  for (int j = 1; j <= n_v; ++j)
    for (int i = 1; i <= n_u; ++i) {
      const CATMathPoint p = surface->GetOneControlPoint(i, j);
      log_info("Info: %d %d, %15.10g, %15.10g, %15.10g, %15.10g\n", i, j, p.GetX(), p.GetY(), p.GetZ(),
               surface->GetOneWeight(i, j));
    }
  double limits[4] = {0, 0, 0, 0};
  surface->GetLimits(limits);
  log_info("Info: Surface limits %15.10g %15.10g %15.10g %15.10g\n", limits[0], limits[1], limits[2], limits[3]);
}
