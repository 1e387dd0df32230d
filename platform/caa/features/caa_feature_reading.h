#pragma once
// The reading side of a part's shape features: what a reader of the
// feature tree asks of the pads, pockets, shafts, grooves, ribs, slots,
// dress-ups, patterns, mirrors and splits the part factory made
// (caa_sketch.h, caa_dressup.h), of the sketches they sweep and of the
// selecting objects of cells.  Each reads the arguments the document keeps
// and the results the updates computed; none changes anything.
//
// Every call fails with the handle's failure (CAA_E_DEAD for a gone
// feature) and with a fault of the table under its own name.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_topology.h"

// The profile of a sketch-based feature (answered by sketches): the
// sketch's elements and the contours of its result, each a loop of one of
// the result's planar faces (in the faces' order) when every element but
// the axes closes, else each wire of the result.
class CATIPrtProfile : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtProfile"; }
  // The 2D elements of the sketch, axes included.
  int GetElementCount();
  // The contours of the result: 0 for a sketch without a result.
  int GetContourCount();
  // Contour 1 to GetContourCount: S_OK; E_INVALIDARG outside.
  HRESULT GetContour(int index, CATDomain& contour);
  // The sketch's plane: origin and its two axes.  S_OK.
  HRESULT GetPlane(CATMathPlane& plane);
  // The plane feature the sketch was made on (its reference support), or
  // null for a sketch made on an origin and two axes.
  CATISpecObject_var GetSupport();
};

// A 2D element of a sketch (answered by "Line2D", "Axis2D", "Circle2D",
// "Ellipse2D" and "Spline2D" features).
class CATI2DCurve : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI2DCurve"; }
  static const char* ClassName() { return "CATI2DCurve"; }
  // The sketch coordinates of its ends (an axis: its point, and the point
  // one direction further): S_OK.
  HRESULT GetStartPoint(double point[2]);
  HRESULT GetEndPoint(double point[2]);
};
// A line or axis of a sketch (answered by "Line2D" and "Axis2D"): its
// start (an axis: its point) and direction (a line: end minus start).
class CATI2DLine : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI2DLine"; }
  static const char* ClassName() { return "CATI2DLine"; }
  HRESULT GetLineData(double origin[2], double direction[2]);
};
// A circular arc of a sketch (answered by "Circle2D"): centre, radius and
// the angles (radians) it runs between.
class CATI2DCircle : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI2DCircle"; }
  HRESULT GetCircleData(double centre[2], double& radius, double& start, double& end);
};

// A spline of a sketch (answered by "Spline2D"): its degree, its closure
// (1 when its ends meet within 1e-6 mm) and its poles (u, v pairs).
class CATI2DSplineCurve : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI2DSplineCurve"; }
  HRESULT GetDegree(int& degree);
  HRESULT GetClosure(int& closed);
  HRESULT GetPoles(std::vector<double>& poles);
};

// The angles (degrees) and sketch of a shaft or groove (answered by
// "Shaft" and "Groove").
class CATIRevol : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRevol"; }
  CATISpecObject_var GetSketch();
  HRESULT GetAngles(double& first, double& second);
  // The element it turns about instead of the sketch's axis line
  // (CATIShaft::ModifyRevolutionAxis), or null.
  CATISpecObject_var GetRevolutionAxis();
};

// A rib or slot (answered by "Rib" and "Slot"): the profile sketch and the
// guide it sweeps along (CATIPrtCenterCurve).
class CATISweep : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISweep"; }
  CATISpecObject_var GetSketch();
  CATISpecObject_var GetCenterCurve();
};
class CATIPrtCenterCurve : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtCenterCurve"; }
  // The guide's edges, in the order of its result's edges: S_OK; E_FAIL
  // for a guide without a result.
  HRESULT GetEdges(std::vector<CATEdge>& edges);
};

// An edge fillet (answered by "EdgeFillet"): radius kind 0 (constant) or 1
// (variable: its radii run linearly along its edges; ours: kept after the
// constant radius in the fillet's arguments, and not computed), its
// radius, propagation (0 tangency, 1 minimal) and the selecting objects of
// its edges.
class CATIEdgeFillet : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIEdgeFillet"; }
  int GetRadiusType();
  HRESULT GetRadius(double& radius);
  // The variable radii (empty for a constant fillet) and their law (1
  // linear).
  HRESULT GetRadii(std::vector<double>& radii, int& law);
  // Makes the fillet variable with two radii or more (each above 0), or
  // constant again with none; the fillet is left to be updated.
  // E_INVALIDARG for one radius or a radius out of range, CAA_E_LOCKED.
  HRESULT SetVariableRadii(const std::vector<double>& radii);
  HRESULT GetPropagation(int& propagation);
  HRESULT GetObjects(CATListValCATBaseUnknown_var& objects);
};

// A selecting object of a cell ("BRepEdge", "BRepFace", "BRepVertex"),
// read: the cell of its tag in the result of the feature that held it.
class CATIMfBRep : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMfBRep"; }
  // S_OK; E_FAIL when the holder has no result or its result no longer
  // holds a cell of that tag.
  HRESULT GetCell(CATCell& cell);
  CATISpecObject_var GetHolder();
};
// The edges a selecting object of edges stands for (answered by
// "BRepEdge": its one edge).
class CATIMfRedge : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMfRedge"; }
  HRESULT GetEdges(std::vector<CATEdge>& edges);
};

// The line of a feature whose result's first edge is straight (a line of
// the shape-design factory, a featurized edge ...): its start and the unit
// direction to its end.  Answered by every geometry feature; E_FAIL when
// the result holds no straight first edge.
class CATIPrtAxis1 : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtAxis1"; }
  HRESULT GetAxis(CATMathPoint& origin, CATMathVector& direction);
};
// The plane of a reference plane or of a feature whose result's first
// face is planar (answered by every geometry feature): E_FAIL for a
// feature whose first face is not planar.
class CATIPrtPlane1 : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtPlane1"; }
  HRESULT GetPlane(CATMathPlane& plane);
};

// A circular pattern (answered by "CircPattern"): the patterned feature,
// the axis element, the point element (or null), the radial and angular
// counts and spacings (mm, degrees).
class CATICircPatt : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATICircPatt"; }
  CATISpecObject_var GetPatternedFeature();
  CATISpecObject_var GetAxis();
  CATISpecObject_var GetPoint();
  HRESULT GetCounts(int& radial, int& angular);
  HRESULT GetSpacings(double& radial, double& angular);
  HRESULT GetFlag(int& flag);
};
// A rectangular pattern (answered by "RectPattern"): the patterned feature,
// the two direction elements, the two direction flags, counts and spacings.
class CATIRectPatt : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIRectPatt"; }
  CATISpecObject_var GetPatternedFeature();
  CATISpecObject_var GetDirection(int which);
  HRESULT GetDirectionFlags(int& first, int& second);
  HRESULT GetCounts(int& first, int& second);
  HRESULT GetSpacings(double& first, double& second);
};

// A mirror (answered by "Mirror"): its mirroring element.
class CATIMirror : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMirror"; }
  CATISpecObject_var GetMirroringElement();
};

// A split (answered by "Split"): the splitting element and the side kept
// (0 the side the normal points to, 1 the other).
class CATISuSplit : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISuSplit"; }
  CATISpecObject_var GetSplittingElement();
  HRESULT GetSide(int& side);
};
