#pragma once
// The construction services of a part document of the CATIA V5 layer:
// the mechanical root factory (bodies and geometrical sets under a father,
// at a position), the part's current (in-work) feature, the containers of
// a document, and the power copies of a part, of which the layer makes
// none.

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"

constexpr HRESULT CAA_E_NO_POWER_COPY = -2147220930;  // the layer makes and instantiates no power copy (ours)

// A new part document (CATDocumentServices::New of "Part") holds its part
// feature with, in this order, the reference planes "xy plane", "yz plane"
// and "zx plane" (type "RefPlane", a kind of "GSMPlane": the planes z = 0,
// x = 0 and y = 0, which carry no result body) and the main body
// "PartBody" (a "MechanicalTool", the part's main tool).

// Answered by a part document (and its root container).
class CATIMechanicalRootFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMechanicalRootFactory"; }
  // A geometrical set ("GSMTool") of the name under the father (the part,
  // a body or a set of this part) at the 1-based position among its
  // children (0, or beyond the end: last); an empty name gives
  // "Geometrical Set.<n>".  S_OK with the set; E_INVALIDARG for a father
  // that is none of those; CAA_E_FOREIGN for another document's;
  // CAA_E_LOCKED for a read-only document.
  HRESULT CreateGeometricalSet(const CATUnicodeString& name, const CATISpecObject_var& father, CATISpecObject_var& set,
                               int position = 0);
  // A body ("MechanicalTool") under the part or a body, the same way (an
  // empty name gives "Body.<n>"); null (with a CATError) on failure.
  CATISpecObject_var CreatePRTTool(const CATUnicodeString& name, const CATISpecObject_var& father, int position = 0);
};

// The part's current (in-work) feature: CATIPrtPart::GetCurrentFeature
// and SetCurrentFeature (caa_spec.h), kept here.

// The containers of a part or product document: the feature
// container (its features, parameters and products) and the result
// container (the geometry: it answers CATGeoFactory in a part).
class CATIContainerOfDocument : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIContainerOfDocument"; }
  // S_OK with a new reference; E_FAIL for a product's result container.
  HRESULT GetSpecContainer(CATIContainer*& container);
  HRESULT GetResultContainer(CATIContainer*& container);
};

// The power copies and user features of a part (answered by the part
// document): none are made.
class CATIUdfFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIUdfFactory"; }
  // A new list (the caller deletes it), empty; null for a dead handle.
  CATListValCATBaseUnknown_var* GetPowerCopyList();
  CATListValCATBaseUnknown_var* GetUserFeatureList();
  // CAA_E_NOT_FOUND (feature null): the part holds no user feature.
  HRESULT GetUserFeature(const CATUnicodeString& name, CATISpecObject_var& feature);
};

// The instantiation of a power copy: no object answers it, and each
// routine answers CAA_E_NO_POWER_COPY.
class CATIUdfInstantiate : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIUdfInstantiate"; }
  HRESULT SetDestinationPath(CATPathElement* destination, CATBaseUnknown* object = nullptr);
  HRESULT UseIdenticalName(CATBoolean identical);
  HRESULT Instantiate(CATPathElement* destination);
  HRESULT EndInstantiate();
};

// The layer's own, for the construction services: the part document of a
// handle (open for changes when asked), or null with the failure recorded
// in rc; and the feature container of the document a handle stands in.
struct Caa_doc;
Caa_doc* caa_construction_part(const CATBaseUnknown* h, const char* routine, bool changeable, HRESULT& rc);
CATVar<CATIPrtContainer> caa_construction_container(const CATBaseUnknown* h);
