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
};

// The B-rep of a geometry feature (type of "GeometricalElement").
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
};

// The access to a cell of the result body of a geometry feature (a new
// handle, the caller's): null with the failure recorded (E_INVALIDARG for
// a cell of no body, or of a body that is not the feature's result;
// CAA_E_DEAD for a gone cell or feature).
CATIBRepAccess* CATBRepDecode(const CATCell& cell, CATIGeometricalElement* element);
