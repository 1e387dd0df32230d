#pragma once
// The B-rep of geometry features of the CATIA V5 layer: a body feature's
// resulting solid, and a geometry feature's B-rep accesses, one per cell
// of its result body, each giving its cell (with its persistent tag) and
// the feature.

#include "platform/caa/core/caa_base.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/core/caa_string.h"

// A body feature (type of "MechanicalTool").
class CATIShapeFeatureBody : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIShapeFeatureBody"; }
  // The body's resulting solid: its last direct child of type "Solid"
  // (ours); null when it has none, or for a dead handle.
  CATISpecObject_var GetResultOUT();
};

// The access to one cell of a feature's result body.
class CATIBRepAccess : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIBRepAccess"; }
  // The cell: S_OK; CAA_E_DEAD when the body is gone or replaced.
  HRESULT GetCell(CATCell& cell);
  // The feature whose result holds the cell, or null.
  CATISpecObject_var GetFeature();
  // The accesses of the same cell (by its persistent tag) relative to the
  // feature: with option 5, the access to the cell of that tag in the
  // feature's result (none when it has none), appended to the list: S_OK;
  // E_INVALIDARG for another option or no feature of the document,
  // CAA_E_DEAD for a gone cell.
  HRESULT GetFeatures(const CATISpecObject_var& feature, CATListValCATBaseUnknown_var& list, int option);
};

// The keys of a pad's or pocket's faces (ours: values): its top, the faces
// of its result on its first (end) limit, and its bottom, those on its
// second (start) limit, planar and square to its direction (for a limit up
// to the next face, the farthest such faces that way).
enum MfKey { MfKeyTop = 1, MfKeyBottom = 2 };

// The B-rep of a geometry feature (type of "GeometricalElement") or a
// boolean.
// Dimension codes of the callers: 3 faces, 2 edges, 1 vertices, 0 every
// cell.
class CATIMfGeometryAccess : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMfGeometryAccess"; }
  // Appends an access (CATIBRepAccess) for each cell of that code of the
  // result body, in the body's order: their number; 0 without a result
  // body, -1 for a dead handle or another code.
  int GetBReps(CATListValCATBaseUnknown_var& breps, int dimension = 0);
  // The same for the faces of a key of a pad or pocket, or of a rib or
  // slot (ours: its top the planar faces of its result square to its
  // guide at the guide's free end farther from the profile's plane, its
  // bottom those at the nearer end): their number; 0 for another feature
  // or none, -1 for a dead handle or another key.
  int GetBReps(MfKey key, CATListValCATBaseUnknown_var& breps);
};

// The access to a cell of the result body of a geometry feature (a new
// handle, the caller's): null with the failure recorded (E_INVALIDARG for
// a cell of no body, or of a body that is not the feature's result;
// CAA_E_DEAD for a gone cell or feature).
CATIBRepAccess* CATBRepDecode(const CATCell& cell, CATIGeometricalElement* element);
