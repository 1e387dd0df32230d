#pragma once
// An elliptic arc of a sketch (answered by "Ellipse2D" features, made by
// CATI2DWFFactory::CreateEllipse): its centre and major axis (the major
// direction at the major radius's length) as three numbers each, z 0 in
// the sketch, and the ratio of its minor radius to its major radius.
// Each S_OK, or the handle's failure; E_FAIL for another element.

#include "platform/caa/core/caa_base.h"

class CATI2DEllipse : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI2DEllipse"; }
  HRESULT GetCenter(double centre[3]);
  HRESULT GetMajorAxis(double axis[3]);
  HRESULT GetRatio(double& ratio);
  // Its start and end angles (radians, from the major axis).
  HRESULT GetAngles(double& start, double& end);
};

// The layer's share (whether a reference answers the interface, and a new
// handle of it) is declared in caa_state.h.
