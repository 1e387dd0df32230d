#pragma once
// The geometry of a part's geometric factory in the CATIA V5 layer: CGM
// objects with persistent tags and type queries, curves and surfaces of
// every kind the factory makes, kept in the part document, evaluated in
// CAA's own parameters.  Lines, conics and the quadrics are evaluated in
// closed form; NURBS forms through the kernel layer's evaluators
// (platform/parasolid), which the layer reaches without Open CASCADE.
//
// Values chosen by the layer (ours):
// - Lengths in millimetres.  The factory's infinity is 1e7: an unbounded
//   parameter range (a line's, a plane's) runs from -1e7 to 1e7.
// - Angular resolution 1e-8 rad (the length resolution over the model
//   size); identical-point tolerance 0.001 (the length resolution); scale 1.
//   A line as long as the resolution is made, a shorter one refused.
// - Parameters: a line (and a P-line) runs along its length from its
//   origin; a circle's parameter is its arc length R t from its first
//   direction (t the angle), an ellipse's t sqrt(a^2 + b^2) with the point
//   a cos t d1 + b sin t d2, a parabola's t with t^2 / (4 f) d1 + t d2
//   (f the focal distance), a hyperbola's t with a cosh t d1 + b sinh t d2;
//   P-conics the same in (u, v).
// - Axis systems of the elementary surfaces are kept as given (unit,
//   square, left-handed kept): d1 is angle 0, d2 angle pi/2, d3 the axis.
//   Plane: O + u d1 + v d2.  Cylinder: O + R (cos(u/R) d1 + sin(u/R) d2) +
//   v d3.  Cone (cone angle w, so the rule makes w with the plane square to
//   the axis): O + (r + v cos w) D(u / r) + v sin w d3, D(t) = cos t d1 +
//   sin t d2; its u scale is r (1 when r is 0), v scale 1, v shift the v of
//   its apex, semi-angle pi/2 - w.  Sphere: O + R cos(v/R) D(u/R) +
//   R sin(v/R) d3.  Torus: O + (R + r cos(v/r)) D(u/R) + r sin(v/r) d3;
//   u scale R, v scale r, phi shift 0; apple when r >= R.
// - Revolution: the profile's point at u turned by v (rad) about the axis
//   (origin, d3) in the sense d1 to d2.  Tabulated cylinder: the
//   profile's point at u plus v times the unit direction.  Offset: the
//   reference's point plus the distance times its unit normal (du x dv).
// - NURBS: CATKnotVector's distinct knots and multiplicities; a
//   non-periodic vector has n + degree + 1 knots with multiplicities, the
//   end ones at most degree + 1 (unclamped ends run over [t_degree,
//   t_n]); a periodic one n poles for the multiplicities of all distinct
//   knots but the last (which is the first one period on, with the same
//   multiplicity), poles of index i and i + n alike.
// - The derived surfaces (fillet, draft, chamfer, sweep, ruled, generic
//   fillet and ruled, proc offset, the transforms, spec, directional) are
//   NURBS forms with their support surface.
// - Edge curves (merged, similar) take their reference's parameter; each
//   member's parameter is a t + b (a < 0 for one of opposite orientation),
//   mapping its limits onto the reference's.
//
// Objects handed out (curves, surfaces, points) are owned by the layer:
// FindObjectFromTag gives the same pointer for the same object; a removed
// object's pointer is freed.  A call on an object whose document is gone,
// or which was removed, fails with CAA_E_DEAD (recorded; thrown inside an
// error frame).  Creations fail (null, the code recorded, thrown inside a
// frame) with E_INVALIDARG for a null or foreign argument, a degenerate
// frame, a zero radius, knot counts that do not match, weights at or
// below 0; CAA_E_OUTSIDE for a position beyond the model size; CAA_E_LOCKED
// in a read-only document; CAA_E_IN_USE removing an object another one is
// built on.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_math_sets.h"
#include "platform/caa/geometry/caa_body.h"

constexpr HRESULT CAA_E_IN_USE = -2147220960;  // an object another object is built on (ours)

// ---------------------------------------------------------------- parameters and limits

// A parameter on a curve.
class CATCrvParam {
 public:
  CATCrvParam() = default;
  explicit CATCrvParam(double t) : t_(t) {}
  double GetParam() const { return t_; }
  void SetParam(double t) { t_ = t; }

 private:
  double t_ = 0;
};

// The limits of a curve: low and high parameter.
class CATCrvLimits {
 public:
  CATCrvLimits() = default;
  CATCrvLimits(const CATCrvParam& low, const CATCrvParam& high) : low_(low), high_(high) {}
  void GetExtremities(CATCrvParam& low, CATCrvParam& high) const { low = low_, high = high_; }
  void SetExtremities(const CATCrvParam& low, const CATCrvParam& high) { low_ = low, high_ = high; }
  void GetLow(CATCrvParam& low) const { low = low_; }
  void GetHigh(CATCrvParam& high) const { high = high_; }
  double GetLow() const { return low_.GetParam(); }
  double GetHigh() const { return high_.GetParam(); }

 private:
  CATCrvParam low_, high_;
};

// Parameters on a surface (for a face's surface, the kernel surface's own
// u and v).
class CATSurParam {
 public:
  CATSurParam() = default;
  CATSurParam(double u, double v) : u_(u), v_(v) {}
  void GetParams(double& u, double& v) const { u = u_, v = v_; }
  void SetParams(double u, double v) { u_ = u, v_ = v; }
  double GetParamU() const { return u_; }
  double GetParamV() const { return v_; }

 private:
  double u_ = 0, v_ = 0;
};

// The limits of a surface: low and high corner of its parameter box.
class CATSurLimits {
 public:
  CATSurLimits() = default;
  CATSurLimits(const CATSurParam& low, const CATSurParam& high) : low_(low), high_(high) {}
  void GetExtremities(CATSurParam& low, CATSurParam& high) const { low = low_, high = high_; }
  void GetExtremities(double& u_low, double& v_low, double& u_high, double& v_high) const {
    low_.GetParams(u_low, v_low);
    high_.GetParams(u_high, v_high);
  }
  void SetExtremities(const CATSurParam& low, const CATSurParam& high) { low_ = low, high_ = high; }
  void GetLow(CATSurParam& low) const { low = low_; }
  void GetHigh(CATSurParam& high) const { high = high_; }

 private:
  CATSurParam low_, high_;
};

// A curve's point and derivatives at a parameter.
struct CATCrvEvalLocal {
  CATMathPoint point;
  CATMathVector first, second;
};

// A surface's point, partial derivatives and unit normal (du x dv made
// unit; 0 where it vanishes).
struct CATSurEvalLocal {
  CATMathPoint point;
  CATMathVector du, dv, duu, duv, dvv, normal;
};

// ---------------------------------------------------------------- types

// The geometric types, as the is-a-type query takes them.  The surface
// kinds, the edge curve and the P-curve are the callers'; the rest ours.
// Each type is also each of its parents' (the low digit means nothing).
using CATGeometricType = unsigned int;
constexpr CATGeometricType CATGeometryType = 0x1000001;
constexpr CATGeometricType CATPointType = 0x2000002;
constexpr CATGeometricType CATCartesianPointType = 0x2100003;
constexpr CATGeometricType CATMacroPointType = 0x2200003;
constexpr CATGeometricType CATPointOnCurveType = 0x2300003;
constexpr CATGeometricType CATPointOnSurfaceType = 0x2400003;
constexpr CATGeometricType CATPointOnEdgeCurveType = 0x2500003;
constexpr CATGeometricType CATCurveType = 0x3000002;
constexpr CATGeometricType CATConicType = 0x3100003;
constexpr CATGeometricType CATCircleType = 0x3110004;
constexpr CATGeometricType CATEllipseType = 0x3120004;
constexpr CATGeometricType CATParabolaType = 0x3130004;
constexpr CATGeometricType CATHyperbolaType = 0x3140004;
constexpr CATGeometricType CATLineType = 0x3200003;
constexpr CATGeometricType CATBoundedCurveType = 0x3300003;
constexpr CATGeometricType CATBSplineCurveType = 0x3310004;
constexpr CATGeometricType CATNurbsCurveType = 0x3320004;
constexpr CATGeometricType CATEdgeCurveType = 0x3400003;
constexpr CATGeometricType CATMergedCurveType = 0x3410004;
constexpr CATGeometricType CATSimCurveType = 0x3420004;
constexpr CATGeometricType CATIntCurveType = 0x3500003;
constexpr CATGeometricType CATContactCurveType = 0x3510004;
constexpr CATGeometricType CATSplineCurveType = 0x3600003;
constexpr CATGeometricType CATPCurveType = 0x3700003;
constexpr CATGeometricType CATPLineType = 0x3710004;
constexpr CATGeometricType CATPCircleType = 0x3720004;
constexpr CATGeometricType CATPEllipseType = 0x3730004;
constexpr CATGeometricType CATPParabolaType = 0x3740004;
constexpr CATGeometricType CATPHyperbolaType = 0x3750004;
constexpr CATGeometricType CATPNurbsType = 0x3760004;
constexpr CATGeometricType CATPSplineType = 0x3770004;
constexpr CATGeometricType CATPCurveEquationType = 0x3780004;
constexpr CATGeometricType CATForeignPCurveType = 0x3790004;
constexpr CATGeometricType CATNonLinearTransfoPCurveType = 0x37a0004;
constexpr CATGeometricType CATHelixType = 0x3800003;
constexpr CATGeometricType CATForeignCurveType = 0x3900003;
constexpr CATGeometricType CATProcCurveType = 0x3a00003;
constexpr CATGeometricType CATSurfaceType = 0x6000003;
constexpr CATGeometricType CATChamferSurfaceType = 0x6010004;
constexpr CATGeometricType CATBoundedSurfaceType = 0x6020004;
constexpr CATGeometricType CATBSplineSurfaceType = 0x6021005;
constexpr CATGeometricType CATCircularSweepType = 0x6030004;
constexpr CATGeometricType CATDraftSurfaceType = 0x6040004;
constexpr CATGeometricType CATElementarySurfaceType = 0x6050004;
constexpr CATGeometricType CATCylinderType = 0x6051005;
constexpr CATGeometricType CATSphereType = 0x6052005;
constexpr CATGeometricType CATConeType = 0x6053005;
constexpr CATGeometricType CATTorusType = 0x6054005;
constexpr CATGeometricType CATFilletSurfaceType = 0x6060004;
constexpr CATGeometricType CATNurbsSurfaceType = 0x6070004;
constexpr CATGeometricType CATOffsetSurfaceType = 0x6080004;
constexpr CATGeometricType CATPlaneType = 0x6090004;
constexpr CATGeometricType CATRevolutionSurfaceType = 0x60a0004;
constexpr CATGeometricType CATRuledSurfaceType = 0x60b0004;
constexpr CATGeometricType CATSweepSurfaceType = 0x60c0004;
constexpr CATGeometricType CATTabulatedCylinderType = 0x60d0004;
constexpr CATGeometricType CATProcOffsetSurfaceType = 0x60e0004;
constexpr CATGeometricType CATGenericFilletType = 0x60f0004;
constexpr CATGeometricType CATGenericRuledSurfaceType = 0x6100004;
constexpr CATGeometricType CATNonLinearTransfoSurfaceType = 0x6110004;
constexpr CATGeometricType CATLinearTransfoSurfaceType = 0x6120004;
constexpr CATGeometricType CATDirectionalSurfaceType = 0x6130004;
constexpr CATGeometricType CATForeignSurfaceType = 0x6140004;
constexpr CATGeometricType CATSweepSegmentSurfaceType = 0x6150004;
constexpr CATGeometricType CATSpecSurfaceType = 0x6160004;

// ---------------------------------------------------------------- objects

// A geometric object of a factory.  A face's surface (CATFace) is one too:
// it has no record of its own and answers its face's persistent tag, and
// the surface of a face on a kernel plane, cylinder, cone, sphere or torus
// answers as a CATPlane, CATCylinder, CATCone, CATSphere or CATTorus.
class CATICGMObject {
 public:
  CATICGMObject() = default;
  virtual ~CATICGMObject() = default;
  // The persistent tag: the document's count, from 1001 (0 when gone); a
  // face's surface its face's (0 once the face is gone).
  unsigned int GetPersistentTag() const;
  // Whether the object is of the type or of a type below it: 1 or 0.
  int IsATypeOf(CATGeometricType type) const;
  // The most particular type of the object (0 when gone).
  CATGeometricType GetType() const;
  // The word the readers print for its kind ("Circle", "Plane" ...), or
  // "" when gone.
  const char* kind_word() const;
  const Caa_ref& ref() const { return ref_; }

 protected:
  friend struct Caa_geometry_access;
  Caa_ref ref_;  // the document and the object
};

class CATSurface;
class CATCurve;

// A CATKnotVector: degree, periodic flag, distinct knots and their
// multiplicities.
class CATKnotVector {
 public:
  CATKnotVector() = default;
  // degree >= 1, n_arcs >= 1 arcs of `step` from `start`, every inner
  // knot single and the end ones of multiplicity degree + 1 (non-periodic)
  // or 1 (periodic); the last argument is kept for the callers (0).
  // S_OK, or E_INVALIDARG (nothing changed).
  HRESULT SetUniformKnotVector(int degree, int periodic, int n_arcs, double start, double step, int unused = 0);
  HRESULT SetNonUniformKnotVector(int degree, int periodic, int n_knots, const double* knots,
                                  const int* multiplicities, int unused = 0);
  int GetDegree() const { return degree_; }
  int IsPeriodic() const { return periodic_ ? 1 : 0; }
  // Uniform when the distinct knots are equally spaced and the inner ones
  // single.
  int IsUniform() const;
  int GetNumberOfKnots() const { return static_cast<int>(knots_.size()); }
  // The distinct knot of index 1 to GetNumberOfKnots (0 outside).
  double GetKnotValue(int index) const;
  int GetKnotMultiplicity(int index) const;
  void GetKnots(std::vector<double>& knots) const { knots = knots_; }
  // The number of poles the vector takes (0 for an empty vector).
  int GetNumberOfControlPoints() const;
  // 1 when the vector is C^order (order 0 to 2) at every knot between arcs
  // first_arc and last_arc (arcs counted from 1; a knot of multiplicity m
  // is C^(degree - m)), else 0 (0 for arcs outside the vector).
  int IsContinuousOnDomain(int order, int first_arc, int last_arc) const;
  // The full vector, each knot as often as its multiplicity (a periodic
  // one over one period, its last knot once per multiplicity as well).
  std::vector<double> flat() const;
  // Whether it is a vector of the rules above.
  bool valid() const;
  const std::vector<int>& multiplicities() const { return mults_; }

 private:
  int degree_ = 0;
  bool periodic_ = false;
  std::vector<double> knots_;
  std::vector<int> mults_;
};

// How a NURBS creation keeps parameters: as given, or moved linearly so
// that they run from 0 to 1 (the factory's own).
enum CATParameterizationOption { CatAutomaticParameterization = 0, CatKeepParameterization = 1 };

// A curve of the factory, or an edge's curve (its kernel curve in the
// kernel's parameters, its limits the edge's range on it).
class CATCurve : public CATICGMObject {
 public:
  CATCurve() = default;
  explicit CATCurve(const CATCell& edge) : edge_(edge) {}
  // The limits and the largest limits: S_OK, or CAA_E_DEAD.
  HRESULT GetLimits(CATCrvLimits& limits) const;
  HRESULT GetMaxLimits(CATCrvLimits& limits) const;
  CATCrvParam GetStartLimit() const;
  CATCrvParam GetEndLimit() const;
  // New limits within the largest ones, low below high: S_OK; E_INVALIDARG,
  // CAA_E_LOCKED, CAA_E_DEAD.
  HRESULT SetLimits(const CATCrvLimits& limits);
  // The point, the point and derivatives: S_OK, or the failure code.
  HRESULT EvalPoint(const CATCrvParam& param, CATMathPoint& point) const;
  HRESULT Eval(const CATCrvParam& param, CATCrvEvalLocal& local) const;
  HRESULT EvalFirstDeriv(const CATCrvParam& param, CATMathVector& first) const;
  HRESULT EvalSecondDeriv(const CATCrvParam& param, CATMathVector& second) const;
  // The kernel curve of an edge's curve (0 when the edge is gone or the
  // curve is a factory's).
  int kernel_curve() const;
  const CATCell& edge() const { return edge_; }

 private:
  CATCell edge_;
};

// A straight edge's curve answers as a CATLine, a circular one's as a
// CATCircle, an elliptic one's as a CATEllipse and one on a B-curve as a
// CATNurbsCurve, from the edge's kernel curve (a circle's and an
// ellipse's angles are its parameters on the kernel curve; a B-curve's
// poles, weights and knots are the kernel's).
class CATLine : public CATCurve {
 public:
  CATLine() = default;
  explicit CATLine(const CATCell& edge) : CATCurve(edge) {}
  CATMathPoint GetOrigin() const;
  CATMathDirection GetDirection() const;  // unit
};

// A conic: its centre or origin and its plane (origin, d1, d2, unit and
// square).
class CATConic : public CATCurve {
 public:
  CATConic() = default;
  explicit CATConic(const CATCell& edge) : CATCurve(edge) {}
  CATMathPlane GetAxis() const;
  void GetAxis(CATMathPlane& plane) const { plane = GetAxis(); }
  CATMathPoint GetCenter() const;
};
class CATCircle : public CATConic {
 public:
  CATCircle() = default;
  explicit CATCircle(const CATCell& edge) : CATConic(edge) {}
  double GetRadius() const;
  double GetStartAngle() const;  // of the limits
  double GetEndAngle() const;
};
class CATEllipse : public CATConic {
 public:
  CATEllipse() = default;
  explicit CATEllipse(const CATCell& edge) : CATConic(edge) {}
  double GetMajorRadius() const;
  double GetMinorRadius() const;
  double GetStartAngle() const;
  double GetEndAngle() const;
};
class CATParabola : public CATConic {
 public:
  double GetFocalDistance() const;
};
class CATHyperbola : public CATConic {
 public:
  double GetMajorRadius() const;  // a
  double GetMinorRadius() const;  // b
};

// NURBS data shared by the NURBS curves and surfaces' directions.
class CATNurbsCurve : public CATCurve {
 public:
  CATNurbsCurve() = default;
  explicit CATNurbsCurve(const CATCell& edge) : CATCurve(edge) {}
  // The knot vector (a copy) or null when gone; the caller deletes it.
  CATKnotVector* GetKnotVector() const;
  int IsRational() const;
  int GetNumberOfControlPoints() const;
  // The pole and weight of index 1 to n (0 outside).
  CATMathPoint GetOneControlPoint(int index) const;
  double GetOneWeight(int index) const;
  // The factory's reparameterisation: a parameter given t is now ratio t +
  // offset (1 and 0 when kept).
  void GetLinearReparameterization(double& ratio, double& offset) const;
};

// A curve in the parameters of its support surface.
class CATPCurve : public CATCurve {
 public:
  CATSurface* GetSurface() const;
  // The (u, v) of the curve at the parameter: S_OK, or the failure code.
  HRESULT EvalUV(const CATCrvParam& param, CATSurParam& uv) const;
  // And its first and second derivatives in (u, v).
  HRESULT EvalUV(const CATCrvParam& param, CATSurParam& uv, double first[2], double second[2]) const;
};
class CATPLine : public CATPCurve {
 public:
  CATSurParam GetOrigin() const;
  void GetDirection(double& du, double& dv) const;  // unit
};
// P-conics: an origin in (u, v) and a unit first direction (the second
// is it turned by pi/2).
class CATPConic : public CATPCurve {
 public:
  CATSurParam GetOrigin() const;
  void GetFirstDirection(double& du, double& dv) const;
};
class CATPCircle : public CATPConic {
 public:
  double GetRadius() const;
  double GetStartAngle() const;
  double GetEndAngle() const;
};
class CATPEllipse : public CATPConic {
 public:
  double GetMajorRadius() const;
  double GetMinorRadius() const;
  // The angle of the first direction from the u axis.
  double GetAxisAngle() const;
};
class CATPParabola : public CATPConic {
 public:
  double GetFocalDistance() const;
};
class CATPHyperbola : public CATPConic {
 public:
  double GetMajorRadius() const;
  double GetMinorRadius() const;
};
class CATPNurbs : public CATPCurve {
 public:
  CATKnotVector* GetKnotVector() const;
  int IsRational() const;
  int GetNumberOfControlPoints() const;
  CATMathPoint2D GetOneControlPoint(int index) const;
  double GetOneWeight(int index) const;
};
// A P-spline: a C1 cubic through points of (u, v) at rising parameters,
// its tangents at inner points (p[i+1] - p[i-1]) / (t[i+1] - t[i-1]), at
// the ends the chords'.
class CATPSpline : public CATPCurve {
 public:
  int GetNumberOfPoints() const;
  CATMathPoint2D GetOnePoint(int index) const;  // 1 to n
  double GetOneParam(int index) const;
};

class CATEdgeCurve : public CATCurve {
 public:
  CATCurve* GetReferenceCurve() const;
  int GetNumberOfCurves() const;
  CATCurve* GetOneCurve(int index) const;  // 1 to n, or null
  // +1 when the member runs as the edge curve, -1 against it, 0 for a
  // curve that is not a member.
  int GetRelativeOrientation(const CATCurve* member) const;
  // The member's parameter at the edge curve's: S_OK; E_INVALIDARG for a
  // curve that is not a member.
  HRESULT GetMemberParam(const CATCrvParam& on_edge, const CATCurve* member, CATCrvParam& on_member) const;
  // The largest distance of a member from the reference at mapped
  // parameters (33 samples over the limits).
  double GetMaxGap() const;
};
class CATMergedCurve : public CATEdgeCurve {};
class CATSimCurve : public CATEdgeCurve {};

// A surface of the factory, or a face's surface (its kernel surface in
// the kernel's parameters, its limits the face's box of parameters).
class CATSurface : public CATICGMObject {
 public:
  CATSurface() = default;
  explicit CATSurface(const CATCell& face) : face_(face) {}
  // Limits: u low, v low, u high, v high.
  HRESULT GetLimits(double limits[4]) const;
  HRESULT GetLimits(CATSurLimits& limits) const;
  HRESULT GetMaxLimits(CATSurLimits& limits) const;
  // New limits within the largest ones: S_OK; E_INVALIDARG, CAA_E_LOCKED,
  // CAA_E_DEAD (not for a face's surface: E_INVALIDARG).
  HRESULT SetLimits(const CATSurLimits& limits);
  HRESULT EvalPoint(const CATSurParam& param, CATMathPoint& point) const;
  HRESULT Eval(const CATSurParam& param, CATSurEvalLocal& local) const;
  HRESULT EvalNormal(const CATSurParam& param, CATMathVector& normal) const;
  // The kernel surface of a face's surface (0 when the face is gone or
  // the surface is a factory's), and its kind (KERNEL_SURFACE_..., 0 then).
  int kernel_surface() const;
  int kernel_surface_kind() const;
  const CATCell& face() const { return face_; }

 private:
  CATCell face_;
};

class CATPlane : public CATSurface {
 public:
  CATPlane() = default;
  explicit CATPlane(const CATCell& face) : CATSurface(face) {}
  // Origin, d1, d2 (unit, square); a planar face's plane as the face gives
  // it (CATCell::GetPlane).
  CATMathPlane GetAxis() const;
  void GetAxis(CATMathPlane& plane) const { plane = GetAxis(); }
};

// The elementary surfaces.  The factory's run in CAA's own parameters: u
// the angle about the axis times the radius (a cone's radius at the
// origin, 1 for 0; a torus's major radius), v the length along the axis
// (a cone's along its rule) or, on a sphere and a torus, the angle from
// the equator times the (minor) radius.  The surface of a face of a kernel
// body answers as the elementary surface its kernel surface is, in the
// kernel's parameters: u the angle about the axis, v the height along it
// (cylinder, cone) or the angle from the equator (sphere, torus); its
// limits the face's box of parameters and its axis system the kernel's
// (d1 the reference direction, d3 the axis, right-handed).
class CATElementarySurface : public CATSurface {
 public:
  CATElementarySurface() = default;
  explicit CATElementarySurface(const CATCell& face) : CATSurface(face) {}
  CATMathAxis GetAxis() const;
  void GetAxis(CATMathAxis& axis) const { axis = GetAxis(); }
  // +1 for a right-handed axis system, -1 for a left-handed one.
  int handedness() const;
  // The parameter's units per radian about the axis (u) and per radian
  // from the equator or per unit of length along the axis or rule (v):
  // the radii of the factory's surfaces as above, 1 for a face's, but a
  // face's cone's v: the sine of its cone angle (its height per length
  // along the rule).
  double GetUScale() const;
  double GetVScale() const;
};
class CATCylinder : public CATElementarySurface {
 public:
  CATCylinder() = default;
  explicit CATCylinder(const CATCell& face) : CATElementarySurface(face) {}
  double GetRadius() const;
  double GetLengthStart() const;  // of the limits (v)
  double GetLengthEnd() const;
  double GetAngleStart() const;  // of the limits (u / u scale)
  double GetAngleEnd() const;
};
// The cone angle is the rule's from the plane square to the axis, in
// (0, pi): the radius grows along the axis below pi / 2.
class CATCone : public CATElementarySurface {
 public:
  CATCone() = default;
  explicit CATCone(const CATCell& face) : CATElementarySurface(face) {}
  double GetConeAngle() const;
  double GetSemiAngle() const;
  double GetStartRadius() const;
  double GetAngleStart() const;
  double GetAngleEnd() const;
  double GetRuleLengthStart() const;  // along the rule (v / v scale)
  double GetRuleLengthEnd() const;
  double GetVShift() const;
  CATMathPoint GetApex() const;
};
class CATSphere : public CATElementarySurface {
 public:
  CATSphere() = default;
  explicit CATSphere(const CATCell& face) : CATElementarySurface(face) {}
  double GetRadius() const;
  // Parallel angles (about the axis) and meridian angles (from the
  // equator) of the limits.
  double GetParallelStart() const;
  double GetParallelEnd() const;
  double GetMeridianStart() const;
  double GetMeridianEnd() const;
};
class CATTorus : public CATElementarySurface {
 public:
  CATTorus() = default;
  explicit CATTorus(const CATCell& face) : CATElementarySurface(face) {}
  double GetMajorRadius() const;
  double GetMinorRadius() const;
  double GetMajorStart() const;  // angles of the limits
  double GetMajorEnd() const;
  double GetMinorStart() const;
  double GetMinorEnd() const;
  double GetPhiShift() const;
  int IsApple() const;
};

class CATNurbsSurface : public CATSurface {
 public:
  // The knot vectors (copies) or null; the caller deletes them.
  CATKnotVector* GetKnotVectorU() const;
  CATKnotVector* GetKnotVectorV() const;
  int IsRational() const;
  void GetNbControlPoints(int& n_u, int& n_v) const;
  // Index (i, j) from 1.
  CATMathPoint GetOneControlPoint(int i, int j) const;
  double GetOneWeight(int i, int j) const;
  // Closed in u (v): periodic, or the first and last poles of every row
  // (column) within the resolution.
  int IsClosedU() const;
  int IsClosedV() const;
  // Redefines the surface in place (its persistent tag kept, its limits
  // the new knot domains; objects built on it follow it), from arguments
  // as CATGeoFactory::CreateNurbsSurface takes them (parameters kept).
  // S_OK; E_INVALIDARG for arguments the factory would refuse or a derived
  // surface; CAA_E_OUTSIDE, CAA_E_LOCKED, CAA_E_DEAD (each raised).
  HRESULT Set(const CATKnotVector& knots_u, const CATKnotVector& knots_v, int rational,
              const CATMathGridOfPoints& poles, const double* weights);
};

// A derived surface: a NURBS form with its support.
class CATDerivedSurface : public CATNurbsSurface {
 public:
  CATSurface* GetSupport() const;
};
class CATFilletSurface : public CATDerivedSurface {};
class CATDraftSurface : public CATDerivedSurface {};
class CATChamferSurface : public CATDerivedSurface {};
class CATSweepSurface : public CATDerivedSurface {};
class CATRuledSurface : public CATDerivedSurface {};
class CATProcOffsetSurface : public CATDerivedSurface {};

class CATRevolutionSurface : public CATSurface {
 public:
  CATCurve* GetProfile() const;
  void GetProfileLimits(CATCrvLimits& limits) const;
  CATMathAxis GetAxis() const;
  double GetStartAngle() const;
  double GetEndAngle() const;
};

class CATTabulatedCylinder : public CATSurface {
 public:
  CATCurve* GetProfile() const;
  void GetProfileLimits(CATCrvLimits& limits) const;
  CATMathDirection GetDirection() const;  // unit
  double GetStart() const;
  double GetEnd() const;
};

class CATOffsetSurface : public CATSurface {
 public:
  CATSurface* GetReferenceSurface() const;
  double GetOffset() const;
};

// ---------------------------------------------------------------- the factory

class CATPoint;
class CATCartesianPoint;
class CATPointOnEdgeCurve;
class CATMacroPoint;
class CATGeoFactory;
using CATGeoFactory_var = CATVar<CATGeoFactory>;

// The kinds of derived surface CreateDerivedSurface makes.
enum CATDerivedKind {
  CatFilletKind,
  CatDraftKind,
  CatChamferKind,
  CatSweepKind,
  CatRuledKind,
  CatGenericFilletKind,
  CatGenericRuledKind,
  CatProcOffsetKind,
  CatLinearTransfoKind,
  CatNonLinearTransfoKind,
  CatSpecKind,
  CatDirectionalKind
};

class CATGeoFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATGeoFactory"; }
  // Metres per model unit; the model size; the length resolution; the
  // infinity; the angular resolution; the identical-point tolerance; the
  // scale (0 each for a dead handle).  A part starts at model size 100000
  // mm and resolution 0.001 mm; the angular resolution is the resolution
  // over the model size, the identical-point tolerance the resolution.
  double GetUnit();
  double GetModelSize();
  double GetResolution();
  double GetInfinite();
  double GetAngularResolution();
  double GetIdenticalPointTolerance();
  double GetScale();
  // Sets the part's model size (mm) and length resolution (mm; 0: the
  // model size / 1e8, as the standard values are), kept with the part.
  // Positions the factories take are bounded by the model size; the
  // operators of the layer keep their own tolerances.  S_OK; E_INVALIDARG
  // for a size outside [1, 500000] (the kernel's modelling box) or a
  // resolution not above 0 or above a thousandth of the size; CAA_E_LOCKED
  // for a read-only document; CAA_E_DEAD.
  HRESULT SetModelSize(double size, double resolution = 0);

  // The object of the persistent tag (a point, curve or surface), or null
  // (CAA_E_NOT_FOUND recorded).
  CATICGMObject* FindObjectFromTag(unsigned int tag);
  // The next point, curve or surface of the type (or of a type below it)
  // after `previous` in the order of making (from the first for null), or
  // null after the last one.
  CATICGMObject* Next(CATICGMObject* previous, CATGeometricType type = CATGeometryType);
  // Removes a curve or surface (freed): S_OK; E_INVALIDARG for null or a
  // foreign object, CAA_E_IN_USE when another object is built on it,
  // CAA_E_DEAD, CAA_E_LOCKED.
  HRESULT Remove(CATICGMObject* object);

  // Points and bodies (caa_operators.h).
  CATCartesianPoint* CreateCartesianPoint(double x, double y, double z);
  // The point of the member curve of the edge curve at the member's
  // parameter (within its limits): null with E_INVALIDARG for a curve
  // that is not a member, a parameter outside the member's limits, or
  // another document's objects.
  CATPointOnEdgeCurve* CreatePointOnEdgeCurve(CATCurve* member, const CATCrvParam& param, CATEdgeCurve* edge);
  // A macro point of points of this factory, at their mean: null with
  // E_INVALIDARG for no point, a null or foreign one.
  CATMacroPoint* CreateMacroPoint(const std::vector<CATPoint*>& points);
  HRESULT Remove(CATPoint* point);
  HRESULT Remove(CATBody* body);
  // A new, empty body to build cell by cell (caa_builder.h), the
  // factory's: null with the failure raised for a read-only document.
  CATBody* CreateBody();
  int point_count();
  int body_count();
  bool within_model(const double xyz[3]);
  // A body of the factory made of a copy of the kernel body (the caller's
  // stays the caller's), as its text gives it back; without `hold` the
  // body keeps the text alone and its kernel body is received from it when
  // asked for: for a body whose cells' order no text can change (a
  // point's one face and vertex).  Null with the failure raised.
  CATBody* keep_kernel_body(int kernel_body, HRESULT* rc, bool hold = true);

  // Curves.
  CATLine* CreateLine(const CATMathPoint& start, const CATMathPoint& end);
  CATCircle* CreateCircle(double radius, const CATMathPlane& plane, double start_angle, double end_angle);
  CATEllipse* CreateEllipse(double major_radius, double minor_radius, const CATMathPlane& plane,
                            double start_angle, double end_angle);
  CATParabola* CreateParabola(double focal_distance, const CATMathPlane& plane, double start, double end);
  CATHyperbola* CreateHyperbola(double major_radius, double minor_radius, const CATMathPlane& plane, double start,
                                double end);
  CATNurbsCurve* CreateNurbsCurve(const CATKnotVector& knots, int rational, const CATMathSetOfPoints& poles,
                                  const double* weights,
                                  CATParameterizationOption option = CatKeepParameterization);
  CATPLine* CreatePLine(const CATSurParam& start, const CATSurParam& end, CATSurface* support);
  CATPCircle* CreatePCircle(double radius, const CATSurParam& centre, double start_angle, double end_angle,
                            CATSurface* support, double axis_angle = 0);
  CATPEllipse* CreatePEllipse(double major_radius, double minor_radius, const CATSurParam& centre,
                              double axis_angle, double start_angle, double end_angle, CATSurface* support);
  CATPParabola* CreatePParabola(double focal_distance, const CATSurParam& origin, double axis_angle, double start,
                                double end, CATSurface* support);
  CATPHyperbola* CreatePHyperbola(double major_radius, double minor_radius, const CATSurParam& origin,
                                  double axis_angle, double start, double end, CATSurface* support);
  CATPNurbs* CreatePNurbs(const CATKnotVector& knots, int rational, const std::vector<CATMathPoint2D>& poles,
                          const double* weights, CATSurface* support, int unused = 0);
  CATPSpline* CreatePSpline(const std::vector<CATMathPoint2D>& points, const std::vector<double>& params,
                            CATSurface* support);
  // Edge curves of two or more curves over their limits; the reference
  // is the member of that index (from 1); each member's orientation is
  // that whose start lies nearer the reference's start.
  CATMergedCurve* CreateMergedCurve(const std::vector<CATCurve*>& members, int reference = 1);
  CATSimCurve* CreateSimCurve(const std::vector<CATCurve*>& members, int reference = 1);

  // Surfaces.
  CATPlane* CreatePlane(const CATMathPlane& plane);
  // u along the angle, v along the axis (the callers' angle and length
  // limits).
  CATCylinder* CreateCylinder(const CATMathAxis& axis, double radius, double length_start, double length_end,
                              double angle_start, double angle_end);
  CATCone* CreateCone(const CATMathAxis& axis, double radius, double cone_angle, double angle_start,
                      double angle_end, double length_start, double length_end);
  CATSphere* CreateSphere(const CATMathAxis& axis, double radius, double parallel_start = 0,
                          double parallel_end = 6.283185307179586, double meridian_start = -1.5707963267948966,
                          double meridian_end = 1.5707963267948966);
  CATTorus* CreateTorus(const CATMathAxis& axis, double major_radius, double major_start, double major_end,
                        double minor_radius, double minor_start, double minor_end);
  // The grid's point (i, j) is the pole i along u of row j; the weights
  // run i n_v + j (v fastest).
  CATNurbsSurface* CreateNurbsSurface(const CATKnotVector& knots_u, const CATKnotVector& knots_v, int rational,
                                      const CATMathGridOfPoints& poles, const double* weights,
                                      CATParameterizationOption option = CatKeepParameterization);
  // The profile over its present limits, turned from start to end (0 <
  // end - start <= 2 pi) about the axis's third direction.
  CATRevolutionSurface* CreateRevolutionSurface(CATCurve* profile, const CATMathAxis& axis, double start,
                                                double end);
  CATTabulatedCylinder* CreateTabulatedCylinder(CATCurve* profile, const CATMathDirection& direction, double start,
                                                double end);
  CATOffsetSurface* CreateOffsetSurface(CATSurface* reference, double distance);
  CATDerivedSurface* CreateDerivedSurface(CATDerivedKind kind, CATSurface* support, const CATKnotVector& knots_u,
                                          const CATKnotVector& knots_v, int rational,
                                          const CATMathGridOfPoints& poles, const double* weights);
};

// The factory's NURBS creations as the older global routines (the same
// checks and results; in the fault table under their own names).
CATNurbsCurve* CATCreateNurbsCurve(CATGeoFactory* factory, const CATKnotVector& knots, int rational,
                                   const CATMathSetOfPoints& poles, const double* weights,
                                   CATParameterizationOption option = CatKeepParameterization);
CATNurbsSurface* CATCreateNurbsSurface(CATGeoFactory* factory, const CATKnotVector& knots_u,
                                       const CATKnotVector& knots_v, int rational, const CATMathGridOfPoints& poles,
                                       const double* weights,
                                       CATParameterizationOption option = CatKeepParameterization);

// A scratch geometric container of the session: a factory of no document,
// writable whatever the documents are and never saved, holding its curves
// and surfaces (the fitting operators' results among them) until it is
// closed or the session ends.  A new handle (the caller gives it to
// CATCloseCGMContainer), or null with CAA_E_NO_SESSION raised.
CATGeoFactory* CATCreateCGMContainer();
// Closes a scratch container with everything in it and releases the handle
// CATCreateCGMContainer gave: S_OK; E_INVALIDARG (nothing released) for
// null or a document's factory; CAA_E_DEAD (released) for a container
// already closed or of an ended session.
HRESULT CATCloseCGMContainer(CATGeoFactory* factory);

// ---------------------------------------------------------------- fitting

// The operators that fit a curve or a surface over limits with a NURBS
// curve or surface made in the operator's factory
// (CATCGMCreateCrvFittingToNurbsCrv, CATCGMCreateSurFittingToNurbsSur):
// the input's own, or another container of the session (a scratch
// container, so that the input's document may be read-only); a curve on a
// surface of another container gets its (u, v) fitted on a copy of its
// support made there.  Values chosen by the layer (ours):
// - Exact forms, deviation 0: lines, parabolas, planes and NURBS forms
//   (the derived surfaces too) keep their parameter; circles, ellipses,
//   hyperbolas, cylinders, cones, spheres, tori and surfaces of revolution
//   become rational arcs of at most a quarter turn (a hyperbola's of at
//   most 1 in its parameter) whose knots fall on the input's parameter at
//   the arcs' ends, only with the parameterless option set; a tabulated
//   cylinder or revolution is exact when its profile is; an edge curve is
//   fitted as its reference.
// - Others, and exact kinds without the option: cubic interpolation
//   through the kernel layer (degree 1 through the points when the
//   maximum degree is below 3) at 8 equal steps of each parameter, then
//   at the power of two of steps (up to 256 for a curve, 64 for a
//   surface) that the error's order says will do, until the deviation is
//   within the tolerance; the last one is kept otherwise.  The result
//   keeps the input's parameter; the deviation is the largest distance
//   between the two at the same parameters, sampled within every step and
//   followed to its top (golden sections) where the samples come near the
//   largest.
// - The maximum degree is 3 unless set; an exact form of a higher degree
//   is fitted instead.
// Run: S_OK with the result, which the factory keeps (the operator does
// not own it); E_FAIL with no result for degenerate input (limits that do
// not rise, points that the interpolation cannot take); CAA_E_DEAD,
// CAA_E_LOCKED.
class CATCrvFittingToNurbsCrv;
class CATSurFittingToNurbsSur;
// A new operator (the caller releases it), or null with E_INVALIDARG
// raised for a null factory or object, an object of another session, or
// a tolerance that is not above 0.  The surface of a face of a kernel body
// is fitted on a grid, in the kernel's parameters of the face.  The configuration and skill arguments
// are kept for the callers (1 and 1).
CATCrvFittingToNurbsCrv* CATCGMCreateCrvFittingToNurbsCrv(CATGeoFactory* factory, CATCurve* curve,
                                                         const CATCrvLimits& limits, double tolerance,
                                                         int configuration = 1, int skill = 1);
CATSurFittingToNurbsSur* CATCGMCreateSurFittingToNurbsSur(CATGeoFactory* factory, CATSurface* surface,
                                                         const CATSurLimits& limits, double tolerance,
                                                         int configuration = 1, int skill = 1);

class CATCrvFittingToNurbsCrv {
 public:
  virtual ~CATCrvFittingToNurbsCrv() = default;
  void SetParameterless(int on = 1) { parameterless_ = on != 0; }
  void SetMaxDegree(int degree) { max_degree_ = degree; }
  HRESULT Run();
  CATNurbsCurve* GetResult() const { return result_; }
  // For a curve on a surface, its (u, v) fitted alike within the tolerance
  // in (u, v), as a PNurbs on the same support (kept by the factory); null
  // for other curves or when the fit of the (u, v) fails.
  CATPNurbs* GetPNurbsResult() const { return uv_result_; }
  // The largest distance of the result from the input (-1 before a run
  // with a result).
  double GetMaxDeviation() const { return deviation_; }
  void Release() { delete this; }

 private:
  friend CATCrvFittingToNurbsCrv* CATCGMCreateCrvFittingToNurbsCrv(CATGeoFactory*, CATCurve*, const CATCrvLimits&,
                                                                  double, int, int);
  CATGeoFactory_var factory_;
  CATCurve* curve_ = nullptr;
  CATCrvLimits limits_;
  double tolerance_ = 0;
  bool parameterless_ = false;
  int max_degree_ = 3;
  CATNurbsCurve* result_ = nullptr;
  CATPNurbs* uv_result_ = nullptr;
  double deviation_ = -1;
  HRESULT fit();
};

class CATSurFittingToNurbsSur {
 public:
  virtual ~CATSurFittingToNurbsSur() = default;
  void SetParameterless(int on = 1) { parameterless_ = on != 0; }
  void SetMaxDegree(int degree_u, int degree_v) { max_u_ = degree_u, max_v_ = degree_v; }
  HRESULT Run();
  CATNurbsSurface* GetResult() const { return result_; }
  double GetMaxDeviation() const { return deviation_; }
  void Release() { delete this; }

 private:
  friend CATSurFittingToNurbsSur* CATCGMCreateSurFittingToNurbsSur(CATGeoFactory*, CATSurface*, const CATSurLimits&,
                                                                  double, int, int);
  CATGeoFactory_var factory_;
  CATSurface* surface_ = nullptr;
  CATSurLimits limits_;
  double tolerance_ = 0;
  bool parameterless_ = false;
  int max_u_ = 3, max_v_ = 3;
  CATNurbsSurface* result_ = nullptr;
  double deviation_ = -1;
};
