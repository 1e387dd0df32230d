#pragma once
// Bodies of the CATIA V5 layer built cell by cell, and the topological
// operators that build them: a wire of curves, a skin of a surface within
// P-curves or limits, the assembly of bodies into one.
//
// A body made by CATGeoFactory::CreateBody is built through CATBody's,
// CATCell's and CATDomain's building calls (caa_body.h, caa_topology.h):
// cells and domains are made in the body, bounded and given geometry,
// and the body is completed and frozen.  Its cells, domains and their
// orientations, sides and locations are kept as built (records in the
// document, caa_cgm.h): the topology queries (caa_topology.h) answer them
// as they were given, in the order of building, and a body may be
// non-manifold (an edge of three faces).
//
// Completed refuses (CAA_E_TOPOLOGY, the finding raised and kept in
// GetCompletionFinding, naming the cell by its persistent tag):
// - "loop <tag> is open after edge <tag>": the uses of a loop do not
//   follow one another round (a use with the side left runs from the
//   edge's start to its end, right the other way);
// - "edge <tag> has no curve", "edge <tag> has no vertices", "face <tag>
//   has no surface", "vertex <tag> has no point";
// - "edge <tag> misses vertex <tag> by <d>": the curve at an end of the
//   edge's range lies farther than the factory's resolution from the
//   vertex;
// - "edge <tag> on face <tag>: the P-curve misses the edge's curve by
//   <d>": the P-curve's point on the surface lies farther than the
//   resolution from the edge's curve (nine points of the P-curve's
//   limits);
// - "loop <tag> is of no face", "shell <tag> is empty", a use of a cell
//   of the wrong dimension.
// A loop's location given as CATLocationUnknown is found at completion
// from its P-curves: outer when it runs anticlockwise in the surface's
// parameters seen along its direction (its area in (u, v), taken with the
// loop's uses, is positive), inner when clockwise; a loop without P-curves
// on every use keeps CATLocationUnknown.  A shell's unknown location in
// its volume is outer for a shell made with the positive orientation,
// inner for the negative one.
//
// Measures of a built body come from its geometry: a vertex's point, an
// edge's length and parameters, a face's normal.  What needs the modeller
// (the kernel's checks, mass properties, a face's area) runs on the body's
// kernel twin (caa_cgm.h): a completed solid, sheet or wire on the
// elementary and NURBS surfaces, bounded by lines, conics, NURBS curves
// and P-lines on planes.
// A body without a twin (non-manifold, of points, of other geometry) gets
// the checker's own findings alone, and no mass properties
// (CATDynCreateMassProperties3D gives no object) unless it is a manifold
// sheet whose loops lie on P-curves: that is measured from its geometry.
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_topology.h"

// A wire of curves, one edge on each over its limits with the orientation
// given (+1 along the curve, -1 against), consecutive edges sharing a
// vertex where their ends meet within the factory's resolution (the
// first and last too: a closed wire).
class CATTopWire {
 public:
  // S_OK with the result, or the failure (no result): E_INVALIDARG for a
  // curve of another document, limits outside the curve's largest, an
  // orientation other than +-1; CAA_E_TOPOLOGY for curves that do not
  // meet end to end.
  HRESULT Run();
  // The body made by Run (the factory's), or null.
  CATBody* GetResult() const { return made_; }

 private:
  friend CATTopWire* CATCreateTopWire(CATGeoFactory*, CATTopData*, int, CATCurve* const*, const CATCrvLimits*,
                                      const int*);
  CATGeoFactory* factory_ = nullptr;
  std::vector<CATCurve*> curves_;
  std::vector<CATCrvLimits> limits_;
  std::vector<int> orientations_;
  CATBody* made_ = nullptr;
};
// The operator (the caller's): null with the failure raised for a dead
// factory, no curves, or null arrays.
CATTopWire* CATCreateTopWire(CATGeoFactory* factory, CATTopData* data, int n_curves, CATCurve* const* curves,
                             const CATCrvLimits* limits, const int* orientations);

// A skin: a sheet of one face on a surface, its outer loop the P-curves
// given (each over its limits with its orientation, in order round the
// loop), or the surface's limits (four P-lines); inner loops added after
// it.  The face lies to the left of its outer loop (caa_topology.h): its
// orientation to the surface is +1 when that loop runs anticlockwise in
// the surface's parameters, -1 when it runs clockwise.
class CATTopSkin {
 public:
  // An inner loop of P-curves on the same surface: S_OK; E_INVALIDARG.
  HRESULT AddInternalDomain(int n_curves, CATPCurve* const* curves, const CATCrvLimits* limits,
                            const int* orientations);
  // S_OK with the result, or the failure: CAA_E_TOPOLOGY with the finding
  // (a loop that does not close, a P-curve of another surface).
  HRESULT Run();
  CATBody* GetResult() const { return made_; }

 private:
  friend CATTopSkin* CATCreateTopSkin(CATGeoFactory*, CATTopData*, CATSurface*, int, CATPCurve* const*,
                                      const CATCrvLimits*, const int*);
  friend CATTopSkin* CATCreateTopSkin(CATGeoFactory*, CATTopData*, CATSurface*, const CATSurLimits*);
  struct Loop {
    std::vector<CATPCurve*> curves;
    std::vector<CATCrvLimits> limits;
    std::vector<int> orientations;
  };
  CATGeoFactory* factory_ = nullptr;
  CATSurface* surface_ = nullptr;
  CATSurLimits box_;
  bool from_limits_ = false;
  std::vector<Loop> loops_;
  CATBody* made_ = nullptr;
};
CATTopSkin* CATCreateTopSkin(CATGeoFactory* factory, CATTopData* data, CATSurface* surface, int n_curves,
                             CATPCurve* const* curves, const CATCrvLimits* limits, const int* orientations);
// The signed area in (u, v) of a loop of P-curves as it runs, each over its
// limits with its orientation (sixteen points of each): positive
// anticlockwise; 0 when a curve does not evaluate (ours).  On a surface
// whose sides meet (a cylinder's seam) each curve is moved by whole
// periods to start where the one before it ended, so that a loop across
// the seam is measured as it runs on the surface.
double caa_pcurve_loop_area(int n_curves, CATPCurve* const* curves, const CATCrvLimits* limits,
                            const int* orientations);
CATTopSkin* CATCreateTopSkin(CATGeoFactory* factory, CATTopData* data, CATSurface* surface,
                             const CATSurLimits* limits);

// The assembly of built bodies into one: their cells copied into a new
// body, vertices within the factory's resolution of one another made one,
// and edges between the same vertices on the same curve made one, so that
// faces of the bodies meet at shared edges; the sheets' faces in one
// shell, the wires in one wire, the points in one lump.
class CATTopAssemble {
 public:
  // S_OK with the result; E_INVALIDARG for a body not built cell by cell,
  // not completed, or of another document.
  HRESULT Run();
  CATBody* GetResult() const { return made_; }

 private:
  friend CATTopAssemble* CATCreateTopAssemble(CATGeoFactory*, CATTopData*, const std::vector<CATBody*>&);
  CATGeoFactory* factory_ = nullptr;
  std::vector<CATBody*> bodies_;
  CATBody* made_ = nullptr;
};
CATTopAssemble* CATCreateTopAssemble(CATGeoFactory* factory, CATTopData* data, const std::vector<CATBody*>& bodies);
