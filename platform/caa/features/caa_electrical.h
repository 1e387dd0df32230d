#pragma once
// The electrical objects of the CATIA V5 layer's products: networks,
// multi-branchables, branchables, bundle segments, geometric bundles,
// protections, single connectors, bundle connection points, segment
// extremities and internal splices.  An electrical object is a product
// (an instance, or the reference of its instances) that has an electrical
// row: its kind, the products it leads to in order (a geometric bundle's
// segments, a bundle segment's protections ...) and its kind's reals (a
// splice's position, a protection's inner diameter and length).  Its
// electrical attributes (CATIElecAttrAccess) are the product's attributes
// (CATISpecAttrAccess, caa_attributes.h), in the order added.
//
// Text form (documents/caa_document.cpp):
//   <tag> electrical l.. <the product> <the products it leads to> t:<kind> r.. <the kind's reals>
//
// Kinds: "Network", "MultiBranchable" (leads to its branchables),
// "Branchable" (its bundle segments), "BundleSegment" (its protections),
// "GeoBundle" (its bundle segments), "Protection" (r2: inner diameter,
// length), "SingleConnector" (its bundle connection points),
// "BundleCnctPt" (its segment extremities), "BnlSegmentExtremity",
// "InternalSplice" (its connection elements in order, the first of which
// leads on to its own element; r3: the position).  The linked products
// are of the same document.
//   <tag> elec_supports l.. <bundle segment product> <its supports> r.. <per
//         support: distance from the first extremity, from the second>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/documents/caa_document.h"

// A product document's electrical services.
class CATIEleDocServices : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIEleDocServices"; }
  // Starts the electrical environment of the document: S_OK; CAA_E_DEAD.
  HRESULT Initialize();
  // (ours) Makes the product an electrical object of the kind, leading to
  // the products of the list (each of this document), with the kind's
  // reals: S_OK; E_INVALIDARG for an unknown kind, a product of another
  // document, a wrong number of reals or a product that is one already;
  // CAA_E_LOCKED for a read-only document; CAA_E_DEAD.
  HRESULT MakeElectrical(const CATIProduct_var& product, const CATUnicodeString& kind,
                         const CATListValCATBaseUnknown_var& leads_to, const std::vector<double>& reals);
  // (ours) Gives a bundle segment its two extremities (products of this
  // document of the kind "BnlSegmentExtremity"): S_OK; E_INVALIDARG for
  // products of another kind or document, or a segment that has ends
  // already; CAA_E_LOCKED; CAA_E_DEAD.
  HRESULT SetSegmentEnds(const CATIProduct_var& segment, const CATIProduct_var& first, const CATIProduct_var& second);
  // (ours) Gives a bundle segment the products that support it (products
  // of this document, none twice, none of them the segment) with each
  // one's distances along the segment from its first and from its second
  // extremity (two values per support, neither below 0):
  // S_OK; E_INVALIDARG for an empty list, another document's product, a
  // wrong number of distances or a segment that has supports already;
  // CAA_E_LOCKED; CAA_E_DEAD.  In caa_electrical_supports.cpp.
  HRESULT SetSegmentSupports(const CATIProduct_var& segment, const CATListValCATBaseUnknown_var& supports,
                             const std::vector<double>& distances);
};

// (ours) The electrical curve of a bundle segment's part, answered by a
// part document: the segment's reference is that part.
class CATIEleCurveServices : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIEleCurveServices"; }
  // Makes the curve feature (of this document) the part's electrical
  // curve, through its point features in order, each with the element of
  // its direction (a plane feature) or null: S_OK; E_INVALIDARG for
  // features of another document, fewer than two points, a directions list
  // of another length, or a part that has a curve already; CAA_E_LOCKED;
  // CAA_E_DEAD.
  HRESULT SetElecCurve(const CATBaseUnknown_var& curve, const CATListValCATBaseUnknown_var& points,
                       const CATListValCATBaseUnknown_var& directions);
};

// The value of an electrical attribute: its text form and, for a number
// (or a text that is one), its numeric value.
struct CATElecAttrValue {
  CATUnicodeString text;
  double number = 0.0;
  bool numeric = false;
  CATUnicodeString Show() const { return text; }
  double AsReal() const { return number; }
};

// The electrical attributes of an electrical object.
class CATIElecAttrAccess : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIElecAttrAccess"; }
  // The names of its attributes in order: S_OK; CAA_E_DEAD (list emptied).
  HRESULT ListAttributeNames(CATListValCATUnicodeString& names);
  // The value of the attribute: S_OK; CAA_E_NOT_FOUND for no attribute of
  // the name with a double, text or integer value; CAA_E_DEAD.
  HRESULT Get(const CATUnicodeString& name, CATElecAttrValue& value);
  // The electrical type: its kind word ("InternalSplice" ...): S_OK; CAA_E_DEAD.
  HRESULT GetElecType(CATUnicodeString& type);
};

// The layer's base of the electrical interfaces below: the products the
// object leads to and its kind's reals.
class Caa_electrical : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
 protected:
  // A new list (the caller deletes it) of the products it leads to, as
  // CATIProduct handles: S_OK; CAA_E_DEAD (null).
  HRESULT leads_to(const char* routine, CATListValCATBaseUnknown_var*& list);
  HRESULT reals(const char* routine, std::vector<double>& values);
};

class CATIEhiNetwork : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIEhiNetwork"; }
};
class CATIEhiMultiBranchable : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIEhiMultiBranchable"; }
  HRESULT ListBranchables(CATListValCATBaseUnknown_var*& list);
};
class CATIEhiBranchable : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIEhiBranchable"; }
  HRESULT ListBundleSegments(CATListValCATBaseUnknown_var*& list);
};
class CATIEhiBundleSegment : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIEhiBundleSegment"; }
  HRESULT ListProtections(CATListValCATBaseUnknown_var*& list);
  // Its two extremities (CATIEhiBnlSegmentExtremity products): S_OK;
  // E_FAIL (nulls) when it has none; CAA_E_DEAD.
  HRESULT GetExtremities(CATBaseUnknown_var& first, CATBaseUnknown_var& second);
  // Its electrical curve, the curve of its reference part (a feature
  // answering CATISpecObject): S_OK; E_FAIL (null) when it has none.
  HRESULT GetElecCurve(CATBaseUnknown_var& curve);
  // The curve's points in order (features): S_OK; E_FAIL (list emptied)
  // when it has no curve.
  HRESULT ListCurvePoints(CATListValCATBaseUnknown_var& points);
  // The element of the curve's direction at the point index (from 1):
  // S_OK; E_FAIL (null) when there is none.
  HRESULT GetCurveDirection(int index, CATBaseUnknown_var& element);
  // A new list (the caller deletes it) of the products that support it,
  // as CATIProduct handles, or null when none does: S_OK; CAA_E_DEAD.
  HRESULT ListSupports(CATListValCATBaseUnknown_var*& list);
  // The support's distances along the segment from its first and from its
  // second extremity: S_OK; E_INVALIDARG (both 0) for a product that does
  // not support it; CAA_E_DEAD.
  HRESULT GetSupportDistances(const CATBaseUnknown_var& support, double& from_first, double& from_second);
};
class CATIEhiGeoBundle : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIEhiGeoBundle"; }
  HRESULT ListBundleSegments(CATListValCATBaseUnknown_var*& list);
};
class CATIEhiProtection : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIEhiProtection"; }
  // The inner diameter (mm) as a value: S_OK; CAA_E_DEAD.
  HRESULT GetInnerDiameter(CATElecAttrValue& value);
  // The length (mm): S_OK; CAA_E_DEAD.
  HRESULT GetLength(double& length);
};
class CATIElbSingleConnector : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIElbSingleConnector"; }
  HRESULT ListBundleCnctPts(CATListValCATBaseUnknown_var*& list);
};
class CATIElbBundleCnctPt : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIElbBundleCnctPt"; }
  HRESULT ListBundleSegmentExtremities(CATListValCATBaseUnknown_var*& list);
};
class CATIEhiBnlSegmentExtremity : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIEhiBnlSegmentExtremity"; }
  // Its point: the first point of its segment's electrical curve at the
  // segment's first extremity, the last at the second: S_OK; E_FAIL (null)
  // when it ends no segment or the segment has no curve; CAA_E_DEAD.
  HRESULT GetPointObject(CATBaseUnknown_var& point);
};
class CATIElbInternalSplice : public Caa_electrical {
 public:
  using Caa_electrical::Caa_electrical;
  static const char* interface_name() { return "CATIElbInternalSplice"; }
  // Its connection element (a new reference): S_OK; E_FAIL (null) when it
  // has none; CAA_E_DEAD.
  HRESULT GetConnectionElement(CATBaseUnknown_var& element);
  // The element a connection element leads to, as that element's own
  // electrical row names it: S_OK; E_FAIL (null) when it leads nowhere;
  // CAA_E_DEAD.
  HRESULT GetElementOf(const CATBaseUnknown_var& connection, CATBaseUnknown_var& element);
  // The position (model unit): S_OK; CAA_E_DEAD.
  HRESULT GetPosition(double position[3]);
};
