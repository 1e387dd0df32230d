#pragma once
// Construction geometry of a part document of the CATIA V5 layer: the
// shape-design factory's points, lines, planes and transformed copies
// (CATIGSMFactory) and the
// isolated datums made from bodies (CATIDatumFactory), both answered by a
// part document.  Each result is a body of the kernel kept as the
// feature's result (CATIGeometricalElement): a point body, a wire of one
// bounded line, a sheet of one square face on a plane.  Coordinates in millimetres.
//
// The shape-design factory makes its features without a father (the
// caller puts them under a set, CATIDescendants); they are named
// "Point.<n>" and "Line.<n>", n one above the document's features of that
// type.  A point made of three length parameters takes their values when
// it is made.

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_math_sets.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_spec.h"

class CATBody;
class CATDocument;

// The side of the square that stands for a plane (mm; ours).
constexpr double caa_plane_side = 100;

class CATIGSMFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGSMFactory"; }
  // A point ("GSMPoint") at the coordinates, or at the values of three
  // length parameters of this document; null (with a CATError) for a
  // position that is not finite or beyond the model size (100000 mm;
  // CAA_E_OUTSIDE),
  // parameters of another kind or document, or a read-only document.
  CATISpecObject_var CreatePoint(const double xyz[3]);
  CATISpecObject_var CreatePoint(const CATICkeParm_var& x, const CATICkeParm_var& y, const CATICkeParm_var& z);
  // The line ("GSMLine") from one point feature of this document to
  // another; null (with a CATError) for features that are no points, or
  // points that coincide.
  CATISpecObject_var CreateLine(const CATISpecObject_var& start, const CATISpecObject_var& end);
  // The plane ("GSMPlane") through the origin with the normal first x
  // second: its result a sheet of one square face of side caa_plane_side
  // centred at the origin, its sides along the first direction and the
  // normal x first (the plane's shown extent; ours).  Null (with a
  // CATError) for directions that span no plane or an origin beyond the
  // model size.
  CATISpecObject_var CreatePlane(const double origin[3], const double first[3], const double second[3]);
  // The join ("GSMAssemble") of elements of this document (geometry
  // features), with a merging distance (a length parameter of this
  // document, or null for 0.001 mm): made without a result; its update
  // (CATISpecObject::Update of it or of a feature above it) sews copies of
  // the elements' sheets with the kernel into one sheet, its result.  Null
  // (with a CATError) for no element, an element of another document or
  // no geometry feature, or a distance that is no length.
  CATISpecObject_var CreateAssemble(const CATListValCATBaseUnknown_var& elements,
                                    const CATICkeParm_var& merging_distance = CATICkeParm_var());
  // A copy of a geometry feature of this document with a result, moved
  // by the transformation (a rotation or reflection, scaled by a factor
  // above 0, and a translation): a feature of the element's type named as
  // a new one of that type; null (with a CATError) for an element without
  // a result or another document's, or a transformation of another form.
  CATISpecObject_var CreateTransformation(const CATISpecObject_var& element, const CATMathTransformation& transformation);
  // The transformed copy of a geometry feature of this document with a
  // result, placed by a frame and stretched by three ratios (ours;
  // caa_gsm_placed_copy.cpp): the point's position is the frame's origin,
  // the line's direction (from its first point to its second) its first
  // axis, the plane's normal its third and the third x the first its
  // second; a point p of the element goes to
  // origin + x_ratio p.x first + y_ratio p.y second + z_ratio p.z third,
  // so that ratios 1 carry the element from the absolute axes onto the
  // frame.  A feature of the element's type named as a new one of that
  // type, made without a father.  Null (with a CATError) for an element
  // without a result or of another document, a point, line or plane that
  // is none of this document, a line not lying in the plane (its direction
  // more than 1e-6 off it), ratios that are no length or real parameters
  // of this document, or ratios of different sizes or of size 0 (the
  // kernel scales by one factor; a negative ratio reflects).
  CATISpecObject_var CreateTransformedCopy(const CATISpecObject_var& element, const CATISpecObject_var& point,
                                           const CATISpecObject_var& plane, const CATISpecObject_var& line,
                                           const CATICkeParm_var& x_ratio, const CATICkeParm_var& y_ratio,
                                           const CATICkeParm_var& z_ratio);
  // The solid of another part document of the session instantiated into
  // this one (ours; caa_part_instance.cpp): a "Solid" feature (named
  // "Solid.<n>") holding the kernel's copy of the one solid result of the
  // other part's bodies (their results of one volume), made without a
  // father.  Null (with a CATError) for no document, this document, a
  // document that is no part (E_INVALIDARG), a part of no solid or of more
  // than one (E_FAIL), or a read-only document (CAA_E_LOCKED).
  CATISpecObject_var InstantiatePartSolid(CATDocument* source);
};

class CATIDatumFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDatumFactory"; }
  // An isolated datum of the kind ("GSMPoint", "GSMCurve", "GSMSurface" or
  // "GSMPlane", or the same without "GSM"; or "Solid", of a body of a
  // volume, put in the body in work, else the part's main body, and named
  // "Solid.<n>") holding a copy of the body (one
  // of this document's) as its result (a completed built body the kernel
  // has no twin of, such as a skin beyond its size box, becomes the result
  // itself and is the factory's no more), put last under the part's
  // feature in work (its main body when none is set), named "<kind without GSM>.<n>": S_OK; E_INVALIDARG for a
  // null body or another kind; CAA_E_FOREIGN for another document's body;
  // E_FAIL when the part has no feature in work; CAA_E_LOCKED;
  // CAA_E_TOPOLOGY for a solid whose copy holds no lump of a volume as the
  // layer reads it (the kernel finds no solid region in it): no datum is
  // left then.
  HRESULT InstanciateDatum(CATBody* body, const char* kind, CATISpecObject_var& datum);
};

// A join (answered by GSMAssemble features) of sheets or of wires.  The
// update raises a CATError (CAA_E_JOIN; the join keeps its settings and no
// new result) when an element has no result or one that is neither a
// sheet nor a wire like the first element's, the sheets do not meet into
// one within the merging distance (with the connexity check on or off:
// the layer keeps one body per result), or, with the angular threshold
// on, two faces of the result meet at an edge at more than the threshold
// (radians), with the tangency check on, at more than 0.5 degrees (ours);
// angles are measured between the faces' normals at the middle of the
// edge's vertices.  Wires are chained in the elements' order, each edge
// run from its end nearer the chain's last point: a gap wider than the
// merging distance refuses the join, a narrower one is closed at a vertex
// in its middle (tolerant by the gap); the chain closes when its ends
// meet within the distance; the checks measure the angle between the
// curves' directions where they meet.  An element whose result is a
// built body the kernel keeps no twin of (a skin bounded by P-curves on a
// curved surface) joins as a kernel body made for the join alone, its
// edges the lines or circles the P-curves trace exactly, else B-curves
// within a hundredth of the resolution of them (caa_cgm_traced_twin); the
// element's own result stays as it is.  The fault table's routine of a
// join's update is "CATIGSMAssemble::Update".
constexpr HRESULT CAA_E_JOIN = -2147220929;  // the elements do not join (ours)

class CATIGSMAssemble : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGSMAssemble"; }
  // The elements, in order, as CATISpecObject (appended to the list).
  HRESULT GetElements(CATListValCATBaseUnknown_var& elements);
  // Puts another element (a geometry feature of this document) at the
  // 1-based position: S_OK; E_INVALIDARG for a position outside the
  // elements or another object.  The join is to be updated.
  HRESULT ReplaceElement(int position, const CATISpecObject_var& element);
  // The angular threshold (an angle parameter of this document) and its
  // mode, the tangency and connexity checks (connexity on by default).
  HRESULT SetAngularTolerance(const CATICkeParm_var& angle);
  HRESULT SetAngularToleranceMode(CATBoolean on);
  HRESULT SetTangencyContinuity(CATBoolean on);
  HRESULT SetConnex(CATBoolean on);
  // The merging distance in mm.
  double GetMergingDistance();
  // Whether the angular threshold is on, and the threshold in degrees (-1
  // without one): S_OK, S_FALSE without a threshold, E_FAIL for a dead
  // handle.
  HRESULT GetAngularThreshold(CATBoolean& active, double& degrees);
};

// Axis systems (CATIMf3DAxisSystemFactory, answered by a part document): an
// "AxisSystem" feature put last under the part, keeping its axis (origin
// and three directions as given), its result a point body at its origin.
class CATIMf3DAxisSystemFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMf3DAxisSystemFactory"; }
  // S_OK with the system, named "Axis System.<n>"; E_INVALIDARG for
  // directions that are zero, not finite or span no space, CAA_E_OUTSIDE
  // for an origin beyond the model size, CAA_E_LOCKED.
  HRESULT CreateAxisSystem(const CATMathAxis& axis, CATISpecObject_var& system);
};

// An axis system (answered by AxisSystem features made so).
class CATIMf3DAxisSystem : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMf3DAxisSystem"; }
  HRESULT GetMathAxis(CATMathAxis& axis);
  // The plane normal to the axis of that number (1 the YZ plane, 2 the ZX
  // plane, 3 the XY plane; ours), as CATIFeaturize (a new reference):
  // S_OK; E_INVALIDARG for another number.
  HRESULT GetPlaneComponent(int which, CATBaseUnknown_var& plane);
  // The reading side.  The kind from the kept directions: 1 right-handed,
  // 2 not orthogonal (a pair of directions whose cosine exceeds 1e-9), 3
  // left-handed (ours); the origin; the first and second directions as
  // kept.  S_OK, or the failure (CAA_E_DEAD for a gone system).
  HRESULT GetType(int& kind);
  HRESULT GetOrigin(CATMathPoint& origin);
  HRESULT GetVectors(CATMathVector& first, CATMathVector& second);
};

// The axis systems of a part (answered by a part document, its "Part"
// feature, and an "AxisSystem" feature, which lists itself).
class CATIMf3DAxisSystemManager : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMf3DAxisSystemManager"; }
  // Each a CATIMf3DAxisSystem, in the order of making: S_OK (an empty list
  // when there is none), or the failure for a gone document.
  HRESULT GetAxisSystems(CATListValCATBaseUnknown_var& systems);
};

// A plane of an axis system made a feature: a new "GSMPlane" (as
// CATIGSMFactory::CreatePlane makes it) through the origin along the two
// directions of the plane, without a father.
class CATIFeaturize : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIFeaturize"; }
  HRESULT Featurize(CATISpecObject_var& feature);
};

// What the factory's points and lines are made of, kept as an inputs row
// (the document's text form from version 20):
//   <tag> inputs l2..4 <the feature> <its inputs>
// a line its two points, a point its three length parameters (none when
// made at coordinates); a shaft or groove keeps its revolution axis
// element and a sketch made on a plane feature that plane the same way
// (caa_sketch.h).
//
// A line the factory made from two points (answered by those "GSMLine"
// features only): its kind, 0 point to point.
class CATIGSMLine : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGSMLine"; }
  HRESULT GetLineType(int& type);
};
// The two points of a point-to-point line (new references).
class CATIGSMLinePtPt : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGSMLinePtPt"; }
  HRESULT GetPoints(CATISpecObject_var& start, CATISpecObject_var& end);
};
// A point the factory made (answered by those "GSMPoint" features only,
// not by isolated datums): its kind, 0 given by coordinates.
class CATIGSMPoint : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGSMPoint"; }
  HRESULT GetPointType(int& type);
};
// The three length parameters of a point made of them (answered by those
// points only; a point made at coordinates keeps no parameters).
class CATIGSMPointCoord : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGSMPointCoord"; }
  HRESULT GetCoordinates(CATICkeParm_var& x, CATICkeParm_var& y, CATICkeParm_var& z);
};

// The update of a feature (answered by axis systems): as
// CATISpecObject::Update (the domain is taken for the callers' form).
class CATISpecUpdate : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISpecUpdate"; }
  int Update(CATBaseUnknown* domain = nullptr);
};
