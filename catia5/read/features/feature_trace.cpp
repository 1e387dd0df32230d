#include "catia5/read/features/feature_trace.h"

#include <string>
#include <vector>

#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_holes.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

const char* text(const CATUnicodeString& s) { return s.ConvertToChar(); }
bool is(const CATUnicodeString& s, const char* word) { return s == CATUnicodeString(word); }

void node(std::FILE* progress, const CATISpecObject_var& object) { print_csg_node(progress, object.get()); }

void indent(int level) {
  for (int k = 0; k < level; ++k) log_info("PCSG :  ");
}


// The curve beneath a curve of an edge: the edge curve's reference, or
// the curve itself.
CATCurve* beneath(CATCurve* curve) {
  auto* edge_curve = dynamic_cast<CATEdgeCurve*>(curve);
  return edge_curve ? edge_curve->GetReferenceCurve() : curve;
}

void edge_curve_lines(std::FILE* progress, const CATEdge& edge) {
  CATCurve* curve = edge.GetCurve();
  if (!curve) return;
  print_curve_summary(progress, 1, 0, beneath(curve), 0);
  if (dynamic_cast<CATEdgeCurve*>(curve)) print_edge_curve_chain(progress, curve);
}

}  // namespace

void print_csg_tree(std::FILE* progress, int level, CATBaseUnknown* object, CATISpecObject* part) {
  CATVar<CATINavigateObject> navigate{CATBaseUnknown_var(object)};
  if (!navigate) return;
  if (CATListValCATUnicodeString* names = navigate->GetIdentificators()) {
    for (int i = 1; i <= names->Size(); ++i) log_info("PCSG :  %d %s\n", i, text((*names)[i]));
    delete names;
  }
  CATListValCATBaseUnknown_var* children = navigate->GetChildren();
  if (!children) return;
  indent(level);
  log_info("PCSG : Level %d : Number of Children %d\n", level, children->Size());
  if (progress) std::fflush(progress);
  for (int i = 1; i <= children->Size(); ++i) {
    CATISpecObject_var child((*children)[i]);
    if (!child) continue;
    const CATUnicodeString type = child->GetType();
    indent(level);
    log_info("PCSG : Child %d.%d ", level, i);
    node(progress, child);
    const CATBaseUnknown_var as(child);
    if (is(type, "Pad") || is(type, "Pocket")) {
      if (CATVar<CATIPrism> prism(as); prism) print_pad_or_pocket(progress, prism.get(), part);
    } else if (is(type, "Shaft") || is(type, "Groove")) {
      if (CATVar<CATIShaft> shaft(as); shaft) print_shaft_or_groove(progress, shaft.get(), part);
    } else if (is(type, "Rib") || is(type, "Slot")) {
      if (CATVar<CATISweep> sweep(as); sweep) print_rib_or_slot(progress, sweep.get(), part);
    } else if (is(type, "Hole")) {
      if (CATVar<CATINewHole> hole(as); hole) print_hole(progress, hole.get(), part);
    } else if (is(type, "Assemble") || is(type, "Remove")) {
      if (CATVar<CATIPrtBooleanOperation> b(as); b) print_boolean_operation(progress, b.get(), part);
    } else if (is(type, "EdgeFillet")) {
      if (CATVar<CATIEdgeFillet> f(as); f) print_edge_fillet(progress, f.get());
    } else if (is(type, "PRTSketch") || is(type, "Sketch")) {
      if (CATVar<CATISketch> s(as); s) print_sketch_support_status(progress, s.get());
    } else if (is(type, "CircPattern")) {
      if (CATVar<CATICircPatt> p(as); p) print_circular_pattern(progress, p.get(), part);
    } else if (is(type, "RectPattern")) {
      if (CATVar<CATIRectPatt> p(as); p) print_rectangular_pattern(progress, p.get(), part);
    }
    if (CATVar<CATIDescendants> below(as); below) print_csg_tree(progress, level + 1, child.get(), part);
  }
  delete children;
}

void print_pad_or_pocket(std::FILE* progress, CATIPrism* prism, CATISpecObject* part) {
  if (!prism) return;
  print_profile(progress, prism->GetSketch().get(), part);
  int start_type = 0, end_type = 0, on = 0;
  double start = 0, end = 0, inwards = 0, outwards = 0;
  prism->GetThinWall(on, inwards, outwards);
  log_info("CSG  : Sym   %d Inner side %d\n", 0, 0);
  prism->GetLimit(2, start_type, start);
  prism->GetLimit(1, end_type, end);
  log_info("CSG  : Start Type %d Offset %g\n", start_type, start);
  log_info("CSG  : End   Type %d Offset %g\n", end_type, end);
  CATMathVector d(0, 0, 0);
  prism->GetDirection(d);
  log_info("CSG  : Direction X %g, Y %g, Z %g\n", d.GetX(), d.GetY(), d.GetZ());
}

void print_shaft_or_groove(std::FILE* progress, CATIShaft* shaft, CATISpecObject* part) {
  if (!shaft) return;
  const CATISpecObject_var sketch = shaft->GetSketch();
  print_profile(progress, sketch.get(), part);
  node(progress, sketch);
  if (CATVar<CATISketch> s{CATBaseUnknown_var(sketch)}; s) print_sketch_support_status(progress, s.get());
  node(progress, shaft->GetRevolutionAxis());
  double first = 0, second = 0;
  shaft->GetAngle(1, first);
  shaft->GetAngle(2, second);
  log_info("CSG  : Start Angle %g\n", first);
  log_info("CSG  : End Angle   %g\n", second);
}

void print_rib_or_slot(std::FILE* progress, CATISweep* sweep, CATISpecObject* part) {
  if (!sweep) return;
  log_info("CSG  : Profile\n");
  print_profile(progress, sweep->GetSketch().get(), part);
  log_info("CSG  : Center curve\n");
  const CATISpecObject_var guide = sweep->GetCenterCurve();
  node(progress, guide);
  if (CATVar<CATIDescendants> below{CATBaseUnknown_var(guide)}; below) print_csg_tree(progress, 1, guide.get(), part);
  log_info("CSG  : Pulling Direction %g, %g, %g\n", 1.0, 0.0, 0.0);
  log_info("CSG  : Reference Surface\n");
}

void print_plane_lines(const char* head, const CATMathPlane& plane) {
  double o[3], u[3], v[3];
  plane.GetOrigin().GetCoord(o);
  plane.GetFirstDirection().GetCoord(u);
  plane.GetSecondDirection().GetCoord(v);
  log_info("%sX  Y  Z : %g, %g, %g\n", head, o[0], o[1], o[2]);
  log_info("%sXu Yu Zu: %g, %g, %g\n", head, u[0], u[1], u[2]);
  log_info("%sXv Yv Zv: %g, %g, %g\n", head, v[0], v[1], v[2]);
}

void print_hole(std::FILE* progress, CATINewHole* hole, CATISpecObject*) {
  if (!hole) return;
  int anchor = 0, bottom = 0, type = 0, threaded = 0;
  double diameter = 0, depth = 0, thread_diameter = 0, pitch = 0;
  hole->GetAnchorType(anchor);
  hole->GetBottomType(bottom);
  hole->GetDiameter(diameter);
  hole->GetHoleType(type);
  log_info("HOLE : Anchor type %d\n", anchor);
  log_info("HOLE : Bottom type %d ", bottom);
  if (bottom == 0) log_info("Flat\n");
  else if (bottom == 1) log_info("V\n");
  else log_info("Unknown\n");
  log_info("HOLE : Diameter %g\n", diameter);
  node(progress, hole->GetBottomLimit());
  log_info("HOLE : Hole type %d ", type);
  switch (type) {
    case 0: log_info("Simple\n"); break;
    case 1: log_info("Tappered\n"); break;
    case 2: log_info("Counterbored\n"); break;
    case 3: log_info("Countersunk\n"); break;
    case 4: log_info("Counterdrilled\n"); break;
    default: log_info("Unknown\n"); break;
  }
  CATMathPoint point(0, 0, 0);
  CATMathVector direction(1, 0, 0);
  hole->GetOrigin(point);
  hole->GetDirection(direction);
  log_info("HOLE :  Point     %g, %g, %g\n", point.GetX(), point.GetY(), point.GetZ());
  log_info("HOLE :  Direction %g, %g, %g\n", direction.GetX(), direction.GetY(), direction.GetZ());
  hole->GetThread(threaded, depth, thread_diameter, pitch);
  log_info("HOLE : Threaded %d\n", threaded);
  if (threaded) {
    log_info("HOLE : Thread Depth %g\n", depth);
    log_info("HOLE : Thread diameter %g\n", thread_diameter);
    log_info("HOLE : Thread pitch %g\n", pitch);
  }
}

void print_split_side(std::FILE* progress, CATISuSplit* split, CATISpecObject*) {
  if (!split) return;
  node(progress, split->GetSplittingElement());
  int side = -1;
  split->GetSide(side);
  if (side == 0) log_info("CSG  : Positive\n");
  else if (side == 1) log_info("CSG  : Negative\n");
}

void print_edge_fillet(std::FILE* progress, CATIEdgeFillet* fillet) {
  if (!fillet) return;
  if (fillet->GetRadiusType() == 0) {
    double radius = 0;
    fillet->GetRadius(radius);
    log_info("CSG  : Constant Fillet Radius %g\n", radius);
  } else if (fillet->GetRadiusType() == 1) {
    std::vector<double> radii;
    int law = -1;
    fillet->GetRadii(radii, law);
    log_info("CSG  : Variable Fillet ");
    if (law == 0) log_info("CSG  : cubic\n");
    else if (law == 1) log_info("CSG  : linear\n");
  }
  int propagation = -1;
  fillet->GetPropagation(propagation);
  log_info("CSG  : Fillet Propagation ");
  if (propagation == 0) log_info("CSG  : tangency");
  else if (propagation == 1) log_info("CSG  : minimal");
  else if (propagation == 2) log_info("CSG  : intersect");
  log_info("CSG  : \n");
  CATListValCATBaseUnknown_var objects;
  fillet->GetObjects(objects);
  log_info("CSG  : The associated edges has %d curves\n", objects.Size());
  for (int i = 1; i <= objects.Size(); ++i) {
    log_info("CSG  : Fillet Object %d : ", i);
    CATISpecObject_var object(objects[i]);
    if (!object) {
      log_info("CSG  : \n");
      continue;
    }
    node(progress, object);
    const CATUnicodeString type = object->GetType();
    if (is(type, "FeatureREDGE") || is(type, "BRepEdge")) {
      std::vector<CATEdge> edges;
      if (CATVar<CATIMfRedge> redge{CATBaseUnknown_var(object)}; redge) redge->GetEdges(edges);
      log_info("CSG  :  : nbMfRedges %d\n", static_cast<int>(edges.size()));
      for (std::size_t j = 0; j < edges.size(); ++j) {
        log_info("CSG  : Curve %d : ", static_cast<int>(j + 1));
        edge_curve_lines(progress, edges[j]);
      }
    } else if (is(type, "CATIMfRsur")) {
      log_info("CSG  :  : MfRsur\n");
    }
  }
}

void print_circular_pattern(std::FILE* progress, CATICircPatt* pattern, CATISpecObject*) {
  if (!pattern) return;
  node(progress, pattern->GetPatternedFeature());
  CATMathPoint point(0, 0, 0);
  const CATISpecObject_var at = pattern->GetPoint();
  if (CATVar<CATIGeometricalElement> element{CATBaseUnknown_var(at)}; element)
    if (CATBody* body = element->GetBodyResult()) {
      std::vector<CATCell> vertices;
      if (SUCCEEDED(body->GetAllCells(vertices, 0)) && !vertices.empty()) vertices[0].GetPoint(point);
      delete body;
    }
  log_info("CSG  : Point %g, %g, %g\n", point.GetX(), point.GetY(), point.GetZ());
  node(progress, pattern->GetAxis());
  node(progress, at);
  int flag = 0, radial = 0, angular = 0;
  double radial_spacing = 0, angular_spacing = 0;
  pattern->GetFlag(flag);
  pattern->GetCounts(radial, angular);
  pattern->GetSpacings(radial_spacing, angular_spacing);
  log_info("CSG  : Sence %d, Nrad %d, Naxis %d, Srad %g, Saxis %g, Nr %d, Na %d\n", flag, radial, angular,
           radial_spacing, angular_spacing, radial, angular);
}

void print_rectangular_pattern(std::FILE* progress, CATIRectPatt* pattern, CATISpecObject*) {
  if (!pattern) return;
  node(progress, pattern->GetPatternedFeature());
  log_info("CSG  : Point %g, %g, %g\n", 0.0, 0.0, 0.0);
  node(progress, pattern->GetDirection(1));
  node(progress, pattern->GetDirection(2));
  int f1 = 0, f2 = 0, n1 = 0, n2 = 0;
  double s1 = 0, s2 = 0;
  pattern->GetDirectionFlags(f1, f2);
  pattern->GetCounts(n1, n2);
  pattern->GetSpacings(s1, s2);
  log_info("CSG  : Sence %d %d, Nrad %d, Naxis %d, Srad %g, Saxis %g, Nr %d, Na %d, Angle", f1, f2, n1, n2, s1, s2, n1,
           n2);
  log_info(" %g", 0.0);
  log_info("\n");
}

void print_boolean_operation(std::FILE* progress, CATIPrtBooleanOperation* operation, CATISpecObject* part) {
  if (!operation) return;
  CATISpecObject* body = nullptr;
  operation->GetBody(body);
  const CATISpecObject_var operand = CATISpecObject_var::adopt(body);
  node(progress, operand);
  if (CATVar<CATIDescendants> below{CATBaseUnknown_var(operand)}; below)
    print_csg_tree(progress, 0, operand.get(), part);
  CATISpecObject* first = nullptr;
  operation->GetFirstOperand(first);
  node(progress, CATISpecObject_var::adopt(first));
}

void print_profile(std::FILE* progress, CATISpecObject* profile, CATISpecObject*) {
  log_info("CSG  :  ");
  print_csg_node(progress, profile);
  CATVar<CATIPrtProfile> reading{CATBaseUnknown_var(profile)};
  if (!reading) return;
  const int elements = reading->GetElementCount(), contours = reading->GetContourCount();
  log_info("CSG  : No Profile Elements %d\n", elements);
  log_info("CSG  : Contour Count       %d\n", contours);
  CATListValCATBaseUnknown_var children;
  if (CATVar<CATIDescendants> below{CATBaseUnknown_var(profile)}; below) below->GetDirectChildren(nullptr, children);
  for (int i = 1; i < elements && i <= children.Size(); ++i) {
    log_info("CSG  : Element %d : ", i);
    node(progress, CATISpecObject_var(children[i]));
  }
  log_info("CSG  : Spec Plane : ");
  node(progress, CATISpecObject_var(profile));
  CATMathPlane plane;
  if (SUCCEEDED(reading->GetPlane(plane))) print_plane_lines("CSG  : ", plane);
  log_info("CSG  : Ref Support : ");
  if (const CATISpecObject_var support = reading->GetSupport(); support) {
    node(progress, support);
    CATMathPlane on;
    if (CATVar<CATIPrtPlane1> planar{CATBaseUnknown_var(support)}; planar && SUCCEEDED(planar->GetPlane(on)))
      print_plane_lines("CSG  : ", on);
  }
  if (contours != 1) {
    log_info("CSG  : The associated profile is not valid\n");
    return;
  }
  CATDomain wire;
  if (FAILED(reading->GetContour(1, wire))) return;
  if (!wire.IsClosed()) log_info("CSG  : The associated profile is not closed\n");
  log_info("CSG  : The associated profile has %d curves\n", wire.GetNbCellUses());
  for (int i = 1; i <= wire.GetNbCellUses(); ++i) {
    CATCell cell;
    CATOrientation orientation = CATOrientationUnknown;
    log_info("CSG  : Curve %d : ", i);
    if (SUCCEEDED(wire.GetCellUse(i, cell, orientation))) edge_curve_lines(progress, CATEdge(cell));
  }
}

namespace {

// The meanings of the sketch's orientation and origin modes.
const char* orientation_meaning(int mode) {
  static const char* const meanings[] = {
      "Undefined.",
      "This is the default.",
      "The oriented axis will be positioned at the projection of the X Axis.",
      "The oriented axis will be positioned at the projection of the Y Axis.",
      "The oriented axis will be positioned at the projection of the Z Axis.",
      "The oriented axis will be defined by direction (vector) coordinates.",
      "The oriented axis will be defined by the projection of a point.",
      "The oriented axis will be parallel to the projection of a line.",
      "The oriented axis will be parallel to the intersection of a plane.",
      "The oriented axis will be normal to the surface.",
      "PlaneRevolSkt."};
  return mode >= -1 && mode <= 9 ? meanings[mode + 1] : "";
}
const char* origin_meaning(int mode) {
  static const char* const meanings[] = {
      "Undefined",
      "The sketch origin will be positioned at the projection of the part origin if the support definition mode is "
      "CATSktSupOnePlane or at the intersection of the lines if the support definition mode is CATSktSupTwoLines. "
      "This is the default.",
      "The sketch origin will be positioned at the projection of the (0,0,0) of the coordinate system (part "
      "origin).",
      "The sketch origin will be positioned at the projection of a point on the sketch support plane.",
      "The sketch origin will be positioned at the intersection of two lines.",
      "The sketch origin will be positioned at the intersection of a curve and the sketch support plane.",
      "The sketch origin will be positioned at the middle point of a curve.",
      "The sketch origin will be positioned at the barycenter of a face. ",
      "PlaneOrPointRevolSkt."};
  return mode >= -1 && mode <= 7 ? meanings[mode + 1] : "";
}

// The positioning's evaluation and modes, on the debug channel.
void print_sketch_positioning(CATISketch* sketch) {
  CATVar<CATISketchPositioning> positioning{CATBaseUnknown_var(sketch)};
  if (!positioning) return;
  int support = -1, origin = -1, orientation = -1;
  if (SUCCEEDED(positioning->Evaluate(1, 1, support, origin, orientation))) {
    log_debug("DEBUG: Evaluation status of the sketch support positioning %s\n", support >= 0 ? "TRUE" : "FALSE");
    log_debug("DEBUG: Evaluation status of the sketch origin positioning %s\n", origin >= 0 ? "TRUE" : "FALSE");
    log_debug("DEBUG: Evaluation status of the sketch orientation positioning %s\n",
              orientation >= 0 ? "TRUE" : "FALSE");
  }
  int mode = 0;
  // A mode outside the tables writes its heading only.
  auto line = [](const char* head, const char* meaning) {
    if (*meaning) log_debug("%s%s\n", head, meaning);
    else log_debug("%s", head);
  };
  if (SUCCEEDED(positioning->GetOrientationMode(mode))) line("Debug: Sketch orientation : ", orientation_meaning(mode));
  if (SUCCEEDED(positioning->GetOriginMode(mode))) line("Debug: Sketch Origin : ", origin_meaning(mode));
}

}  // namespace

void print_sketch_support_status(std::FILE* progress, CATISketch* sketch) {
  if (!sketch) return;
  print_sketch_positioning(sketch);
  CATListValCATBaseUnknown_var children;
  if (CATVar<CATIDescendants> below{CATBaseUnknown_var(sketch)}; below) below->GetDirectChildren(nullptr, children);
  if (children.Size() == 0) {
    log_info("CSGSK: Empty Sketch\n");
    return;
  }
  double o[3] = {0, 0, 0}, h[3] = {1, 0, 0}, v[3] = {1, 0, 0};
  sketch->GetAbsolutePosition(o, h, v);
  log_info("CSGSK: Axis data origin %g, %g, %g\n", o[0], o[1], o[2]);
  log_info("CSGSK: Axis data H axis %g, %g, %g\n", h[0], h[1], h[2]);
  log_info("CSGSK: Axis data V axis %g, %g, %g\n", v[0], v[1], v[2]);
  // The support: the plane feature the sketch was made on, when it was.
  if (CATVar<CATIPrtProfile> profile{CATBaseUnknown_var(sketch)}; profile) node(progress, profile->GetSupport());
  const CATMathVector first(h[0], h[1], h[2]), second(v[0], v[1], v[2]);
  print_plane_lines("CSGSK: ", CATMathPlane(CATMathPoint(o), first, second));
  log_info("CSGSK: Sketch has %d children\n", children.Size());
  for (int i = 1; i <= children.Size(); ++i) {
    log_info("CSGSK: Sketch ent %d ", i);
    CATISpecObject_var child(children[i]);
    if (!child) continue;
    log_info("CSGSK:  ");
    node(progress, child);
    const CATUnicodeString type = child->GetType();
    const CATBaseUnknown_var as(child);
    if (is(type, "2DLine") || is(type, "Line2D") || is(type, "Axis2D")) {
      if (CATVar<CATI2DLine> line(as); line) print_sketch_line(progress, line.get());
    } else if (is(type, "2DCircle") || is(type, "Circle2D")) {
      if (CATVar<CATI2DCircle> circle(as); circle) print_sketch_circle(progress, circle.get());
    } else if (is(type, "2DSplineCurve") || is(type, "Spline2D")) {
      int degree = 0, closed = 0;
      if (CATVar<CATI2DSplineCurve> spline(as); spline && SUCCEEDED(spline->GetDegree(degree))) {
        spline->GetClosure(closed);
        log_info("CSG  :: 2DSpline degree %d is %s\n", degree, closed == 1 ? "closed" : "not closed");
      }
    }
  }
  (void)progress;
}

void print_sketch_line(std::FILE*, CATI2DLine* line) {
  if (!line) return;
  double o[2] = {0, 0}, d[2] = {0, 0};
  line->GetLineData(o, d);
  log_info("CSG  : 2DLine org %g, %g dir %g, %g\n", o[0], o[1], d[0], d[1]);
  if (CATVar<CATI2DCurve> curve{CATBaseUnknown_var(line)}; curve) {
    double a[2], b[2];
    if (SUCCEEDED(curve->GetStartPoint(a))) log_info("CSG  : Start point %g, %g\n", a[0], a[1]);
    if (SUCCEEDED(curve->GetEndPoint(b))) log_info("CSG  : End point %g, %g\n", b[0], b[1]);
  }
}

void print_sketch_circle(std::FILE*, CATI2DCircle* circle) {
  if (!circle) return;
  double c[2] = {0, 0}, radius = 0, start = 0, end = 0;
  circle->GetCircleData(c, radius, start, end);
  log_info("CSG  : 2DCircle org %g, %g or %g,  %g radius %g Angle start %g, end %g\n", c[0], c[1], c[0], c[1], radius,
           start, end);
}

void print_curve_summary(std::FILE*, int, int depth, CATCurve* curve, int) {
  if (!curve) return;
  CATCrvLimits limits;
  curve->GetLimits(limits);
  if (depth == 0) log_info("%d Tag %u ", depth, curve->GetPersistentTag());
  else log_info(" %d Tag %u ", depth, curve->GetPersistentTag());
  log_info(" Lims Low %g High %g ", limits.GetLow(), limits.GetHigh());
  if (dynamic_cast<CATNurbsCurve*>(curve)) log_info("BSpline ");
  if (dynamic_cast<CATCircle*>(curve)) log_info("Circle ");
  if (dynamic_cast<CATEllipse*>(curve)) log_info("Ellipse ");
  if (dynamic_cast<CATEdgeCurve*>(curve)) log_info("Edge_Curve ");
  log_info("\n");
}

void print_edge_curve_chain(std::FILE* progress, CATCurve* curve) {
  for (int guard = 0; curve && dynamic_cast<CATEdgeCurve*>(curve) && guard < 64; ++guard) {
    curve = beneath(curve);
    print_curve_summary(progress, 1, 0, curve, 0);
  }
}
