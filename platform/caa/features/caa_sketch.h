#pragma once
// Sketches of a part and the prisms swept from them.
//
// A sketch (type word "Sketch") is a plane of the part given by an origin
// and two axes (the first axis H and the second V, made unit; V is taken
// square to H in the plane they span): a point (u, v) of the sketch is
// origin + u H + v V, and its normal is H x V.  Its 2D elements are
// features under it ("Line2D", "Circle2D", "Ellipse2D", "Spline2D", "Axis2D"), made by
// the sketch's 2D factory while the sketch is open for edition (the
// edition is kept for the session, not in the file).  A sketch's result,
// computed by its update, is a kernel body of its curves in the plane
// (elements meet where their ends lie within 1e-6 mm): when every element
// but the axes chains into closed loops, a sheet of one planar face per
// loop of material (a loop inside another a hole in it, one inside the hole
// a face again, as pads take them), else a wire of its chains.  In the
// document:
//   <tag> sketch l1 <the sketch feature> r9 <origin> <first axis> <second axis>
//   <tag> element2d l2 <the element feature> <its sketch> t:<line|circle|ellipse|axis>
//         r.. <the kind's values> i.. <its constraint types>
// line: start u v, end u v; axis: point u v, direction u v; circle: centre
// u v, radius, start and end angles (radians, anticlockwise about the
// normal); ellipse: centre u v, major direction u v, major and minor
// radius, start and end angles; spline (from version 20): degree, then
// its poles u v.
//
// Pads and pockets ("Pad", "Pocket", made by the part factory from a
// sketch, put last under the part's current body) sweep the sketch's
// closed loops (a loop inside another a hole in it, one inside the hole
// material again) along their direction (by default the sketch's normal for a
// pad, against it for a pocket) and unite it with, or take it from, the
// result of the body's shape features before them; their result is the
// body's solid after them.  Limits: the first (end) limit along the
// direction, the second (start) against it; limit type 0 reaches its
// offset, type 1 the far side of the body so far (up to the next face).
// Each edge of the profile sweeps a side face: on a plane for a line, on
// a cylinder for an arc whose circle's axis lies along the direction, on
// the surface swept from the edge's curve for any other.
//   <tag> prism l2 <the pad or pocket feature> <its sketch>
//         i2 <first limit type> <second limit type> [<thin wall 0|1>]
//         r5 <direction> <first offset> <second offset> [<thin wall
//         inwards> <outwards>]   (the thin wall's values once set)
//
// Shafts and grooves ("Shaft", "Groove") turn the sketch's closed loops
// (a chain open where both its ends lie on the axis line closed along
// it) about its first axis line, or about the line of the revolution axis
// element when one is set, (a right-handed turn about the line's
// direction) from minus the second angle to the first angle (degrees,
// together above 0 and at most 360; by default 360 and 0), and unite it
// with, or take it from, the body so far, as pads and pockets do.
//   <tag> revolution l2 <the shaft or groove feature> <its sketch>
//         r2 <first angle> <second angle>

#include <array>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"

constexpr HRESULT CAA_E_PROFILE = -2147220920;  // a profile that is open or cannot be swept (ours)
constexpr HRESULT CAA_E_NOT_IN_EDITION = -2147220919;  // the sketch is not open for edition (ours)

// A spline element's values (degree, then its poles u v): whether they
// make one, its clamped uniform knots on 0..1 and its point at a
// parameter.
bool caa_spline2d_valid(const std::vector<double>& values);
std::vector<double> caa_spline2d_knots(const std::vector<double>& values);
std::array<double, 2> caa_spline2d_point(const std::vector<double>& values, double t);

// Answered by a part document.
class CATISketchFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISketchFactory"; }
  // A new sketch on the plane of the origin and the two axes (three values
  // each), last under the part's current body: null (with a CATError) for
  // axes of no length or parallel ones, values that are not finite, a
  // part without a current body or a read-only document.
  CATISpecObject_var CreateSketch(const double origin[3], const double first_axis[3], const double second_axis[3]);
  // The same on a featurized plane: a reference plane of the part (its
  // origin and axes: "xy plane" x, y; "yz plane" y, z; "zx plane" z, x),
  // or a feature of the part whose result's first face is planar (a plane
  // of the shape-design factory, an axis system's plane featurized) or a
  // selecting object of a planar face: origin the centre of the face's
  // vertices, first axis along its first straight edge, the second the
  // face normal's cross product with it (ours).  The sketch keeps that
  // plane feature as its support (an inputs row, caa_gsm.h;
  // CATIPrtProfile::GetSupport).
  CATISpecObject_var CreateSketch(const CATISpecObject_var& plane);

 private:
  CATISpecObject_var sketch_on(const CATISpecObject_var& plane);
};

// Answered by a sketch.
class CATISketch : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISketch"; }
  // Opens the sketch for edition (S_OK; S_FALSE when open already;
  // CAA_E_LOCKED when read only) and closes it again (S_FALSE when not
  // open).  Closing leaves the sketch to be updated.
  HRESULT OpenEdition();
  HRESULT CloseEdition();
  // The plane: S_OK, or the handle's failure.
  HRESULT GetAbsolutePosition(double origin[3], double first_axis[3], double second_axis[3]);
  // Whether it holds no 2D element, and its elements that answer the
  // interface named (such as CATI2DCurve::ClassName()), in order, appended
  // to the list as handles of it (caa_sketch_components.cpp): S_OK, or
  // the handle's failure (a fault of the fault table under the call's name).
  HRESULT IsEmpty(CATBoolean& empty);
  HRESULT GetComponents(const char* interface_name, CATListValCATBaseUnknown_var& components);
};

// How a sketch is placed (answered by the sketch).  A sketch of the layer
// is placed on one plane by its origin and axes as made, so its
// evaluation always holds (each status 0; the handle's failure for a gone
// sketch), and its modes say where the origin and first axis lie (ours,
// from its plane): origin 0 at the projection of the part's origin, else
// 2 at a point of the plane; orientation 1, 2 or 3 along the projection
// of the x, y or z axis, else 4 given by its direction.
class CATISketchPositioning : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISketchPositioning"; }
  // Evaluates the support and, with the second switch, the origin and
  // orientation (switches 0 or 1; E_INVALIDARG otherwise): a status each,
  // negative when it fails, -1 for one not evaluated.
  HRESULT Evaluate(int support, int origin_and_orientation, int& support_status, int& origin_status,
                   int& orientation_status);
  HRESULT GetOrientationMode(int& mode);
  HRESULT GetOriginMode(int& mode);
};

// The 2D wireframe factory of a sketch (answered by the sketch).  Each
// makes a feature under the sketch while it is open for edition: null
// (with a CATError) outside edition (CAA_E_NOT_IN_EDITION), for values
// that are not finite or degenerate ones (E_INVALIDARG).
class CATI2DWFFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI2DWFFactory"; }
  // A line from the start point to the end point (distinct).
  CATISpecObject_var CreateLine(const double start[2], const double end[2]);
  // An axis line through the point along the direction (of a length): a
  // construction line, outside the sketch's profile.
  CATISpecObject_var CreateLine(const double point[2], const double direction[2], int /*unbounded*/);
  // An arc of the circle from the start angle to the end angle
  // (radians, anticlockwise, end above start by at most a turn).
  CATISpecObject_var CreateCircle(const double centre[2], double radius, double start, double end);
  // A spline of the degree (1 to 7) on its poles (n_poles u, v pairs, more
  // than the degree, not all at one point; ours: clamped on uniform knots,
  // so it starts at its first pole and ends at its last, and is closed
  // when those meet).
  CATISpecObject_var CreateSpline(int degree, int n_poles, const double* poles);
  // An arc of the ellipse whose major radius lies along the major direction.
  CATISpecObject_var CreateEllipse(const double centre[2], const double major_direction[2], double major_radius,
                                   double minor_radius, double start, double end);
};

// The constraints a sketch keeps on its elements (answered by the sketch).
constexpr int CATCst2DType_Horizontal = 12;
constexpr int CATCst2DType_Vertical = 100;
class CATI2DConstraintFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI2DConstraintFactory"; }
  // A constraint of the type on one line of the sketch, which must hold it
  // already (horizontal: its ends at one v, vertical: at one u, within
  // 1e-9 of its length): S_OK, kept on the element; E_INVALIDARG for
  // another element, a line that does not hold it or another type;
  // CAA_E_NOT_IN_EDITION outside edition.
  HRESULT CreateConstraint(const CATISpecObject_var& element, int type);
  // The constraint types kept on an element, in order.
  HRESULT GetConstraints(const CATISpecObject_var& element, std::vector<int>& types);
};

// Answered by a part document: the solid features.
class CATIPrtFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtFactory"; }
  // A pad or pocket of the sketch (first limit type 0 with offset 20 mm,
  // second type 0 with offset 0), last under the part's current body,
  // not up to date: null (with a CATError) for a feature that is no
  // sketch of this part or a read-only document.
  CATISpecObject_var CreatePad(const CATISpecObject_var& sketch);
  CATISpecObject_var CreatePocket(const CATISpecObject_var& sketch);
  // A shaft or groove of the sketch (angles 360 and 0), the same way.
  CATISpecObject_var CreateShaft(const CATISpecObject_var& sketch);
  CATISpecObject_var CreateGroove(const CATISpecObject_var& sketch);
  // The features that act on the body's solid so far (caa_dressup.h),
  // the same way; edges and faces are selecting objects of this part
  // (CATIFeaturize on a B-rep access), planes and lines features of it.
  // Null (with a CATError: E_INVALIDARG) for a list that is empty (but a
  // shell's) or holds another object, a value that is not finite or out of
  // range (a radius, length or thickness at or below 0, an angle of no size
  // or of a quarter turn or more, a count below 1), or a missing element.
  CATISpecObject_var CreateEdgeFillet(const CATListValCATBaseUnknown_var& edges, int propagation, double radius,
                                      const CATISpecObject_var& limit, int trim);
  CATISpecObject_var CreateChamfer(const CATListValCATBaseUnknown_var& edges, int propagation, int mode, double first,
                                   double second, int orientation, const CATISpecObject_var& limit, int trim);
  CATISpecObject_var CreateDraft(const CATListValCATBaseUnknown_var& faces, int neutral_mode,
                                 const CATISpecObject_var& neutral, int parting_mode, const CATISpecObject_var& parting,
                                 const double direction[3], const CATISpecObject_var& pulling, int pulling_mode,
                                 double angle, int mode);
  CATISpecObject_var CreateShell(const CATListValCATBaseUnknown_var& faces, double inner, double outer);
  CATISpecObject_var CreateThickness(const CATListValCATBaseUnknown_var& faces, double offset);
  CATISpecObject_var CreateRectPattern(const CATISpecObject_var& feature, const CATISpecObject_var& first_direction,
                                       const CATISpecObject_var& second_direction, bool first_on, bool second_on,
                                       int first_count, int second_count, double first_spacing, double second_spacing,
                                       int setting1, int setting2, double setting3, int setting4);
  CATISpecObject_var CreateCircPattern(const CATISpecObject_var& feature, const CATISpecObject_var& axis,
                                       const CATISpecObject_var& point, bool flag, int radial_count, int angular_count,
                                       double radial_spacing, double angular_spacing, int setting1, int setting2,
                                       double setting3, bool flag2, bool flag3, int setting4);
  CATISpecObject_var CreateRib(const CATISpecObject_var& profile, const CATISpecObject_var& guide);
  CATISpecObject_var CreateSlot(const CATISpecObject_var& profile, const CATISpecObject_var& guide);
  CATISpecObject_var CreateMirror(const CATISpecObject_var& plane);
  // A hole of the type (0 to 4) drilled from the origin along the direction
  // by the depth (caa_holes.h).
  CATISpecObject_var CreateHole(const double origin[3], const double direction[3], int type, double diameter,
                                double depth);
  CATISpecObject_var CreateSplit(const CATISpecObject_var& element, bool side);
  CATISpecObject_var CreateThickSurface(const CATISpecObject_var& surface, int orientation, double first,
                                        double second);
  CATISpecObject_var CreateCloseSurface(const CATISpecObject_var& surface);
};

// The arguments of a pad or pocket.  Limits: 1 the first (end), 2 the
// second (start).  Each change leaves the feature to be updated.
class CATIPrism : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrism"; }
  CATISpecObject_var GetSketch();
  // The direction (made unit; E_INVALIDARG for one of no length or along
  // the sketch's plane) and its reversal.
  HRESULT ModifyDirection(const CATMathVector& direction);
  HRESULT GetDirection(CATMathVector& direction);
  HRESULT ReverseDirection();
  // Limit types 0 (offset) and 1 (up to the next face); E_INVALIDARG for
  // another limit or type, a value that is not finite.
  HRESULT ModifyLimitType(int limit, int type);
  HRESULT ModifyLimitOffset(int limit, double offset);
  HRESULT GetLimit(int limit, int& type, double& offset);
  // The end (first) and start (second) limit as limit objects
  // (CATIPrtSimpleLimit, CATIPrtLimit: caa_holes.h); null with a CATError
  // for a gone prism.
  CATISpecObject_var GetEndLimit();
  CATISpecObject_var GetStartLimit();
  // The thin wall: with the switch on (1; 0 off, the default) the prism is
  // the wall between its profile moved inwards by value 1 and outwards by
  // value 2 (signed, mm; together above 0 at the update).  E_INVALIDARG
  // for another value or switch, a value that is not finite.
  HRESULT ModifyThinWallValue(int which, double value);
  HRESULT SetThinWallMode(int on);
  HRESULT GetThinWall(int& on, double& inwards, double& outwards);
};
class CATIPad : public CATIPrism {
 public:
  using CATIPrism::CATIPrism;
  static const char* interface_name() { return "CATIPad"; }
};
class CATIPocket : public CATIPrism {
 public:
  using CATIPrism::CATIPrism;
  static const char* interface_name() { return "CATIPocket"; }
};

// The angles of a shaft or groove (degrees): 1 the first, 2 the second.
// E_INVALIDARG for another angle or a value that is not finite, or one
// that leaves the two together at or below 0 or above 360.  A change
// leaves the feature to be updated.
class CATIShaft : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIShaft"; }
  CATISpecObject_var GetSketch();
  HRESULT ModifyAngle(int angle, double degrees);
  HRESULT GetAngle(int angle, double& degrees);
  // The element the feature turns about instead of its sketch's axis line
  // (ours): a feature of this part whose result's first edge is straight
  // (a line of the shape-design factory, a featurized edge), its line
  // taken at the update; null turns it about the sketch's axis again.
  // E_INVALIDARG for an object that is no feature of this part,
  // CAA_E_LOCKED.  Kept as an inputs row (caa_gsm.h).
  HRESULT ModifyRevolutionAxis(const CATISpecObject_var& axis);
  // The element set, or null.
  CATISpecObject_var GetRevolutionAxis();
};
class CATIGroove : public CATIShaft {
 public:
  using CATIShaft::CATIShaft;
  static const char* interface_name() { return "CATIGroove"; }
};
