#pragma once
// The topology of the CATIA V5 layer's bodies, read from the kernel body
// behind them (platform/parasolid), and its measures: the body's domains
// (lumps of volumes, shells, wires, lumps of points), volumes with their
// shells, shells with their faces, faces with their loops, loops with
// their edge uses, edges with their vertices; the checker of bodies and
// the mass properties of a body.
//
// Conventions (fixed here and never guessed from the order of the cells;
// a body built cell by cell, caa_builder.h, holds them as it was given):
// - An edge's orientation to its curve is positive when the edge runs
//   along the curve; a face's orientation to its surface is positive when
//   the face's normal is the surface's (du x dv).
// - A loop runs anticlockwise about its face's normal.  An edge's use in
//   a loop is positive when the loop runs along the edge.  The edge's side
//   on the face is taken about the face's normal: left when the face lies
//   to the left of the edge seen from the face's normal (a use along the
//   edge is left, whichever way the face runs to its surface), so that
//   the two faces of a manifold edge see it on opposite sides; an edge
//   used both ways in one face has the side full.
// - A face's matter side in its shell is right when the face's normal
//   points out of the matter of its volume (the kernel's faces, whose
//   normals point out: right, their orientation in the shell positive),
//   left when it points into it.  A sheet's faces take the same values.
// - A loop's location is outer when, seen from the face's normal (summed
//   over eight of the loop's points), it runs anticlockwise (its vector area along
//   the normal), inner when it runs clockwise; a loop that goes round its
//   surface (a cylinder's circles) is outer when it is the face's first
//   outer loop, else inner (a face has one outer loop).
//   A shell's location in its volume is outer, or inner for a void (the
//   kernel's sign of the shell: a void encloses a negative volume).
// - Domains and uses are in the kernel's order (the order of building).
// - The body's domains and volumes carry persistent tags from the body's
//   own range (caa_body.h); a body kept by an older text has none (0).
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_operators.h"


// A box: empty until a point is added.
class CATMathBox {
 public:
  CATMathBox() = default;
  CATMathBox(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax);
  bool IsEmpty() const { return empty_; }
  void AddInside(const CATMathPoint& point);
  void GetLimits(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin, double& zmax) const;

 private:
  bool empty_ = true;
  double low_[3] = {0, 0, 0}, high_[3] = {0, 0, 0};
};

class CATDomain;

// A volume (a cell of dimension 3): its shells, outer first.
class CATVolume {
 public:
  CATVolume() = default;
  unsigned int GetPersistentTag() const { return persistent_; }
  int GetNbDomains() const { return static_cast<int>(shells_.size()); }
  // The shell of index 1 to GetNbDomains: S_OK, E_INVALIDARG outside.
  HRESULT GetDomain(int index, CATDomain& shell) const;

 private:
  friend struct Caa_topology;
  friend struct Caa_cgm;
  Caa_ref body_;
  unsigned int persistent_ = 0;
  std::vector<int> shells_;  // indices among the body's shells
};

// A domain: a lump of volumes (3) or of points (0) of a body, a shell of
// faces (2), a loop of a face or a wire of edges (1).
class CATDomain {
 public:
  enum Kind { lump, shell, loop, wire };
  Kind kind() const { return kind_; }
  unsigned int GetPersistentTag() const { return persistent_; }
  // The dimension of its cells.
  int GetLowDimension() const { return low_; }
  // Its cells (volumes of a lump are not cells here: GetVolume).
  int GetNbCellUses() const { return static_cast<int>(cells_.size()); }
  // The cell of index 1 to GetNbCellUses and the orientation of its use:
  // S_OK, E_INVALIDARG outside.
  HRESULT GetCellUse(int index, CATCell& cell, CATOrientation& orientation) const;
  // The side of the use of index 1 to GetNbCellUses: a face's matter side
  // in a shell, an edge's side on the loop's face (CATSideUnknown outside,
  // and for a wire's or a lump's uses).
  CATSide GetCellSide(int index) const;
  // The volume of a lump of dimension 3 (index 1): S_OK, E_INVALIDARG.
  HRESULT GetVolume(int index, CATVolume& volume) const;
  int GetNbVolumes() const { return kind_ == lump && low_ == 3 ? 1 : 0; }
  // Where it lies in what it bounds: a shell in its volume, a loop in its
  // face (CATLocationOuter, CATLocationInner); CATLocation3DSpace for a
  // body's lump, shell of a sheet or wire.
  CATLocation GetLocation() const { return location_; }
  // 1 for a shell whose every edge has two face uses, a loop, a wire whose
  // every vertex has two edges; else 0.
  int IsClosed() const { return closed_ ? 1 : 0; }
  // The box about its cells' geometry.
  HRESULT GetBoundingBox(CATMathBox& box) const;

  // Building (caa_builder.h): adds a volume or vertex to a lump, an edge
  // to a wire, a face to a shell of a sheet (the side its matter side),
  // in order: S_OK; E_INVALIDARG for a cell of the wrong dimension or
  // body, CAA_E_FROZEN, CAA_E_DEAD.
  HRESULT AddCell(const CATCell& cell, CATOrientation orientation = CATOrientationPositive,
                  CATSide side = CATSideUnknown);
  // Checks a loop being built: S_OK when its uses follow one another
  // round (each use ending at the vertex the next one starts from), else
  // CAA_E_TOPOLOGY with the finding raised.
  HRESULT Completed();
  // The place of the domain among its body's domains while it is built
  // (-1 for a domain read from a kept body).
  int built_index() const { return built_; }

 private:
  friend struct Caa_topology;
  friend struct Caa_cgm;
  int built_ = -1;
  friend class CATVolume;
  Caa_ref body_;
  Kind kind_ = lump;
  int low_ = 0;
  unsigned int persistent_ = 0;
  std::vector<int> cells_;  // places among the body's cells (caa_body.h)
  std::vector<int> senses_;
  std::vector<int> sides_;  // each use's side (CATSideUnknown for none)
  int volume_ = -1;  // a lump's volume
  CATLocation location_ = CATLocationUnknown;
  bool closed_ = false;
};

// The domains of a body: S_OK, CAA_E_DEAD for a gone body.
HRESULT CATGetBodyDomains(const CATBody& body, std::vector<CATDomain>& domains);

// An edge of a body (a cell of dimension 1).
class CATEdge : public CATCell {
 public:
  CATEdge() = default;
  explicit CATEdge(const CATCell& cell) : CATCell(cell) {}
  // The orientation of the edge to its curve: S_OK; E_FAIL for another
  // cell, a gone body or an edge without a curve.
  HRESULT GetCurveOrientation(CATOrientation& orientation) const;
  // The start and end vertex (the same one for a closed edge).
  HRESULT GetVertices(CATCell& start, CATCell& end) const;
  // The curve's parameters at the start and end vertex (the kernel's, with
  // lengths in millimetres: caa_kernel_units.h).
  HRESULT GetVerticesParams(double& start, double& end) const;
  // The edge's side on a face that uses it (E_INVALIDARG for a face that
  // does not).
  HRESULT GetSideOnFace(const CATCell& face, CATSide& side) const;
  // The box of the edge in the face's surface parameters (u low, v low,
  // u high, v high).
  HRESULT Get2DBoundingBox(const CATCell& face, double box[4]) const;
  HRESULT CalcLength(double& length) const;
  // The faces that use it (each once).
  HRESULT GetFaces(std::vector<CATCell>& faces) const;
  // The curve it was given (an edge curve, a curve or a P-curve of the
  // factory) for an edge of a body built cell by cell; for an edge of a
  // kernel body its kernel curve (owned by the edge; a CATLine when the
  // edge is straight, a CATCircle when circular, a CATEllipse when
  // elliptic, a CATNurbsCurve on a B-curve); null for an edge without a
  // curve.
  CATCurve* GetCurve() const;

 private:
  mutable CATCurve curve_;
  mutable CATLine line_;
  mutable CATCircle circle_;
  mutable CATEllipse ellipse_;
  mutable CATNurbsCurve nurbs_;
};

// The face queries beside CATFace's surface (caa_operators.h).
class CATFaceTopo : public CATFace {
 public:
  CATFaceTopo() = default;
  explicit CATFaceTopo(const CATCell& cell) : CATFace(cell) {}
  HRESULT GetSurfaceOrientation(CATOrientation& orientation) const;
  // Its loops, each with its location: the outer one first, the others in
  // the kernel's order.
  HRESULT GetLoops(std::vector<CATDomain>& loops) const;
  // The surface parameters of a point of the face near its middle: the
  // point of the face nearest the centre of its box.
  HRESULT EstimateCenterParam(CATSurParam& param) const;
  // The unit normal of the face (the surface's, turned by the face's
  // orientation) at the parameters.
  HRESULT GetNormal(const CATSurParam& param, CATMathVector& normal) const;
  HRESULT CalcArea(double& area) const;
  HRESULT GetBoundingBox(CATMathBox& box) const;
};

// 1 when every edge of the body has at most two face uses and every face
// at most one use in one shell: the kernel's bodies are manifold.
int CATBodyIsManifold(const CATBody& body);

// The checker of bodies: the kernel's findings, then the layer's own
// (loops that do not close, cells whose links do not match, edges whose
// vertices lie off their curves beyond the factory's resolution).
class CATTopData;
class CATGeoFactory;
class CATBodyChecker {
 public:
  static CATBodyChecker* Create(CATGeoFactory* factory, CATTopData* data, CATBody* body);
  static void Remove(CATBodyChecker*& checker);
  void SetOption(int option) { option_ = option; }
  // S_OK when the check ran (clean or not), E_FAIL when it could not.
  HRESULT Run();
  // 1 when the body has no finding.
  int IsClean() const { return texts_.empty() ? 1 : 0; }
  int GetNbDiagnostics() const { return static_cast<int>(texts_.size()); }
  // The finding of index 1 to GetNbDiagnostics ("" outside).
  const char* GetDiagnosticText(int index) const;

 private:
  CATBody body_;
  int option_ = 0;
  std::vector<std::string> texts_;
};

// The software configuration and topological data of operators.
class CATSoftwareConfiguration {
 public:
  void Release() { delete this; }
};
class CATTopData {
 public:
  explicit CATTopData(CATSoftwareConfiguration* configuration = nullptr) : configuration_(configuration) {}
  CATSoftwareConfiguration* GetSoftwareConfiguration() const { return configuration_; }

 private:
  CATSoftwareConfiguration* configuration_;
};

// The mass properties of a solid or a sheet body at unit density: S_OK
// after creation; a wire or point body, or a body the kernel cannot
// measure, gives no object.  A sheet built cell by cell that has no
// kernel twin is measured from its geometry when each edge bounds at most
// two faces and each loop's uses lie on P-curves (caa_cgm.h).
class CATDynMassProperties3D {
 public:
  double GetVolume() const { return volume_; }
  double GetWetArea() const { return area_; }
  CATMathPoint GetCenterOfGravity() const { return centre_; }
  // The inertia tensor about the centre of gravity, row after row.
  void GetInertiaMatrix(double inertia[9]) const;
  void Release() { delete this; }

 private:
  friend CATDynMassProperties3D* CATDynCreateMassProperties3D(CATTopData*, CATBody*);
  double volume_ = 0, area_ = 0, inertia_[9] = {};
  CATMathPoint centre_;
};
CATDynMassProperties3D* CATDynCreateMassProperties3D(CATTopData* data, CATBody* body);
