#pragma once
// The projection of a curve of a part's geometric factory onto one of its
// surfaces (CATCreateProjection of a curve): the curve's points over its
// limits, each taken to its nearest point of the surface, as one P-curve
// of the surface (a cubic P-NURBS through the feet, at the curve's own
// parameters).
//
// Values chosen by the layer (ours): the feet are found by Gauss-Newton
// steps from the previous foot (the first from the best of a 16 x 16 grid
// of the surface's limits, or from (0, 0) on unbounded ones), so that the
// P-curve runs on across a closed surface's seam where the surface runs
// on as itself (a cylinder's angle); a curve that starts on the seam of a
// surface that does not (a closed spline surface, whose parameters past
// its limits are no points of it) starts at the end of the seam from which
// it runs into the limits; 32 steps of the curve's
// limits, doubled up to 1024 until the P-curve lies within a tenth of the
// factory's resolution of the feet at the middles of the steps: the
// P-curve a cubic, twice continuous, through every stride-th foot (the
// fewest knots that keep within that of every foot and middle), its end
// slopes those of the cubics through the first and last four feet.  The
// result is entirely projected when every foot was found (and lies within
// the maximal distance, when one is set), entirely lying on the surface
// when every point is within the resolution of its foot.  One result at
// most; the factory keeps it (the operator does not own it).
#include "platform/caa/core/caa_base.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_topology.h"

class CATProjectionCrvSur {
 public:
  // A distance beyond which a point does not project (0: none).
  void SetMaxDistance(double distance) { max_distance_ = distance; }
  // The distance within which a curve counts as lying on the surface
  // (0: the factory's resolution).
  void SetLaydownDistance(double distance) { laydown_ = distance; }
  // S_OK with the result; E_FAIL with none (a curve that does not
  // evaluate, feet that cannot be found or fitted); CAA_E_DEAD, CAA_E_LOCKED.
  HRESULT Run();
  int GetNumberOfCurves() const { return result_ ? 1 : 0; }
  // Walks the results: BeginningCurve, then NextCurve until it is false.
  void BeginningCurve() { at_ = -1; }
  bool NextCurve() { return ++at_ < GetNumberOfCurves(); }
  // The current result, or null outside the results.
  CATPCurve* GetPCurve() const { return at_ == 0 ? result_ : nullptr; }
  // The largest distance between the curve's points and their feet (-1
  // before a run with a result).
  double GetDistance() const { return distance_; }
  int IsEntirelyProjected() const { return entire_ ? 1 : 0; }
  int IsEntirelyLyingOn() const { return lying_ ? 1 : 0; }

 private:
  friend CATProjectionCrvSur* CATCreateProjection(CATGeoFactory*, CATSoftwareConfiguration*, CATCurve*,
                                                  const CATCrvLimits*, CATSurface*, const CATSurLimits*,
                                                  const CATMathDirection*, int);
  CATGeoFactory_var factory_;
  CATCurve* curve_ = nullptr;
  CATCrvLimits limits_;
  CATSurface* surface_ = nullptr;
  CATSurLimits box_;
  double max_distance_ = 0, laydown_ = 0;
  CATPCurve* result_ = nullptr;
  double distance_ = -1;
  bool entire_ = false, lying_ = false;
  int at_ = -1;
};

// A new operator (the caller deletes it), or null with E_INVALIDARG raised
// for a null factory, curve or surface, one of another document, or
// limits that do not rise.  The curve's limits and the surface's default
// to their own; a direction is refused (the projection is along the
// surface's normals); the configuration and skill are kept for the callers.
CATProjectionCrvSur* CATCreateProjection(CATGeoFactory* factory, CATSoftwareConfiguration* configuration,
                                         CATCurve* curve, const CATCrvLimits* curve_limits, CATSurface* surface,
                                         const CATSurLimits* surface_limits, const CATMathDirection* direction,
                                         int skill = 1);
