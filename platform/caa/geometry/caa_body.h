#pragma once
// Result bodies of the CATIA V5 layer's geometry features, kept by the
// kernel layer (platform/parasolid).  A geometry feature's result is a
// kernel body, kept in the document as the kernel's transmit text with the
// persistent tags of the body and of each of its cells: faces, then edges,
// then vertices, in the kernel's order, and then of its domains
// (caa_topology.h; a body kept before domains had tags has none).  Persistent tags are unsigned, unique within the
// document (with those of the geometry factory's points and bodies) and
// given from 1001 up; they stay the same across save and open.
//
// A body read back is taken again by the kernel from its text the first
// time it is asked for in a session.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"

class CATBody;

// A cell of a body: a face (2), an edge (1) or a vertex (0).
class CATCell {
 public:
  CATCell() = default;
  unsigned int GetPersistentTag() const { return persistent_; }
  int GetDimension() const { return dimension_; }
  // A vertex's point: S_OK; E_FAIL for another cell or a gone body.
  HRESULT GetPoint(CATMathPoint& point) const;
  // A planar face's plane (origin, the kernel's reference direction and
  // the normal's cross product with it, so the plane's normal is the
  // face's surface normal): S_OK; E_FAIL for another cell.
  HRESULT GetPlane(CATMathPlane& plane) const;
  // The kernel entity of the cell (0 for a gone body, or a cell of a
  // result since replaced).
  int kernel_entity() const;
  // The cell's index among the faces of that body, or -1.
  int face_index(const Caa_ref& body) const;
  // The body object the cell is of, and the cell's place in its cells.
  const Caa_ref& body_ref() const { return body_; }
  int cell_index() const { return index_; }

 private:
  friend class CATBody;
  friend struct Caa_body_access;
  friend class CATMmrApplicativeAttributes;
  Caa_ref body_;
  int index_ = 0;  // in the body's order of cells
  int dimension_ = -1;
  unsigned int persistent_ = 0;
};

class CATBody {
 public:
  CATBody() = default;
  // The body's own persistent tag (0 for a gone body).
  unsigned int GetPersistentTag() const;
  // The domains of the body: one for a solid (dimension 3), a sheet (2) or
  // a wire (1); 0 for a gone body.
  int GetNbDomains() const;
  // The dimension of the domain (1-based), -1 outside.
  int GetDomainDimension(int index) const;
  // The cells of the dimension (-1: every cell), in the kept order:
  // S_OK, or CAA_E_DEAD for a gone body.
  HRESULT GetAllCells(std::vector<CATCell>& cells, int dimension = -1) const;
  // The box about its geometry: low x, y, z, then high.
  HRESULT GetBox(double box[6]) const;
  // The kernel body (0 for a gone body, or when its text does not load).
  int kernel_body() const;
  // Gives a face of this body its own colour (components and opacity
  // 0..255): S_OK; E_INVALIDARG for another cell or a value out of range,
  // CAA_E_LOCKED when read only, CAA_E_DEAD for a gone body.
  HRESULT SetFaceColour(const CATCell& face, unsigned red, unsigned green, unsigned blue, unsigned opacity);
  // Drops a face's own colour.
  HRESULT ResetFaceColour(const CATCell& face);

 private:
  friend class CATIGeometricalElement;
  friend struct Caa_body_access;
  Caa_ref ref_;
};

// A geometry feature (type of "GeometricalElement") and its result body.
class CATIGeometricalElement : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGeometricalElement"; }
  // The result body (a new object the caller deletes), or null when the
  // feature has none.
  CATBody* GetBodyResult();
  // Makes a copy of the kernel body the feature's result (a body it had is
  // replaced; its cells get new tags): S_OK; E_INVALIDARG for an entity
  // that is not a body, E_FAIL when the kernel cannot write it,
  // CAA_E_LOCKED when read only.
  HRESULT SetResultFromKernel(int kernel_body);
};

// The colours of faces of result bodies.
class CATMmrApplicativeAttributes {
 public:
  // For each face, its own red, green, blue and opacity (-1 each for a
  // face without one, or a cell that is not a face of a live body): S_OK
  // when every face has one, S_FALSE (1) when some do not, E_FAIL when
  // none does, E_INVALIDARG for an empty list (the lists emptied).
  static HRESULT GetColorsAndOpacityOnFaces(const std::vector<CATCell>& faces, std::vector<int>& red,
                                           std::vector<int>& green, std::vector<int>& blue,
                                           std::vector<int>& opacity);
};
