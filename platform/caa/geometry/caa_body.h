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
//
// A body of the geometry factory may instead be built cell by cell
// (caa_builder.h): it is kept as its cells' records, and the kernel body
// behind it is a twin made from them when the modeller is needed.
//
// Kernel bodies, results and twins alike, hold the model's lengths in the
// kernel's metres; the layer gives and takes millimetres, converted at
// every call into the kernel (caa_kernel_units.h).  The kernel entities
// the factory makes to evaluate its NURBS forms are scaled the same way
// and never become geometry of a body.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"

constexpr HRESULT CAA_E_TOPOLOGY = -2147220950;  // cells that do not make a body: the finding names them (ours)
constexpr HRESULT CAA_E_FROZEN = -2147220949;    // the body is frozen (ours)

class CATBody;
class CATDomain;
class CATICGMObject;
class CATCurve;
class CATSurface;
class CATPoint;

enum CATOrientation { CATOrientationNegative = -1, CATOrientationPositive = 1, CATOrientationUnknown = 2 };
enum CATSide { CATSideRight = -1, CATSideFull = 0, CATSideLeft = 1, CATSideUnknown = 2 };

// Where a point lies against a face, or a shell or loop in the volume or
// face it bounds: inner -1, neutral 0, outer 1, full 2, in 3D space 3, in
// 2D space 4, unknown 10; on the boundary 11 (ours).
enum CATLocation {
  CATLocationInner = -1,
  CATLocationNeutral = 0,
  CATLocationOuter = 1,
  CATLocationFull = 2,
  CATLocation3DSpace = 3,
  CATLocation2DSpace = 4,
  CATLocationUnknown = 10,
  CATLocationBoundary = 11
};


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
  // face's surface normal; a built face's plane of the factory as it
  // was made): S_OK; E_FAIL for another cell.
  HRESULT GetPlane(CATMathPlane& plane) const;
  // The kernel entity of the cell (0 for a gone body, or a cell of a
  // result since replaced).
  int kernel_entity() const;
  // The cell's index among the faces of that body, or -1.
  int face_index(const Caa_ref& body) const;

  // Building a body of the geometry factory cell by cell (caa_builder.h):
  // a face's surface, an edge's curve (an edge curve, a curve or a
  // P-curve), a vertex's point, each with the cell's orientation to it.
  // S_OK; E_INVALIDARG for a cell of another dimension or geometry of
  // another document, CAA_E_FROZEN once the body is frozen, CAA_E_DEAD.
  HRESULT SetSurface(CATSurface* surface, CATOrientation orientation = CATOrientationPositive);
  HRESULT SetCurve(CATCurve* curve, CATOrientation orientation = CATOrientationPositive);
  HRESULT SetPoint(CATPoint* point);
  // Bounds the cell by a cell of the dimension below: an edge by a vertex
  // (side left its start, right its end; no domain); a face by an edge
  // within one of its loops, on the side given (caa_topology.h), with the
  // edge's P-curve on the face's surface or null; a volume by a face
  // within one of its shells, the side the face's matter side, with the
  // face's surface or null.  The same codes, and E_INVALIDARG for a
  // domain not of this cell.
  HRESULT AddBoundingCell(const CATCell& bounding, CATSide side, CATDomain* domain = nullptr,
                          CATICGMObject* geometry = nullptr);
  // Adds a loop to a face or a shell to a volume, in the order of adding;
  // CATLocationUnknown leaves the location to Completed.
  HRESULT AddDomain(CATDomain& domain, CATLocation location = CATLocationUnknown);
  // The body object the cell is of, and the cell's place in its cells.
  const Caa_ref& body_ref() const { return body_; }
  int cell_index() const { return index_; }

 private:
  friend class CATBody;
  friend struct Caa_body_access;
  friend class CATMmrApplicativeAttributes;
  friend struct Caa_cgm;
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

  // Building (a body made by CATGeoFactory::CreateBody, caa_builder.h):
  // new cells and domains of this body, with persistent tags of the
  // document; a cell or domain of no body when the body is frozen, a
  // feature's result or gone (the failure raised).
  CATCell CreateVertex();
  CATCell CreateEdge();
  CATCell CreateFace();
  CATCell CreateVolume();
  CATDomain CreateLoop(CATOrientation orientation = CATOrientationPositive);
  CATDomain CreateShell(CATOrientation orientation = CATOrientationPositive);
  CATDomain CreateWire();
  // A lump of volumes (dimension 3) or of points (0).
  CATDomain CreateLump(int dimension = 3);
  // Adds a lump, a wire or a shell of a sheet to the body, in order.
  HRESULT AddDomain(CATDomain& domain, CATLocation location = CATLocation3DSpace);
  // Checks the cells and keeps the body in its document: S_OK, or
  // CAA_E_TOPOLOGY with the finding raised (GetCompletionFinding), the
  // body as it was.  The journal and name are not kept.
  HRESULT Completed(const void* journal = nullptr, const char* name = "", int unused = 0);
  // The finding of the last Completed that refused ("" after one that
  // passed, or before any).
  const char* GetCompletionFinding() const;
  // No change after it: S_OK; CAA_E_TOPOLOGY for a body never completed.
  HRESULT Freeze();
  int IsFrozen() const;
  // 1 for a body built cell by cell, 0 for a kernel body.
  int is_built() const;
  // The kernel body (0 for a gone body, or when its text does not load).
  int kernel_body() const;
  // Ends the kernel body held for this body now, when what needed it has
  // taken what it needs: a built body's twin (the next kernel_body makes
  // it anew), a kernel body's copy (received again from its text).
  void end_kernel() const;
  // 1 for a point's kernel body (one face and one vertex, no edge) that no
  // kernel body is held for (a point of the factory, one read from a
  // file): the kernel body its text gives would write that text again, so
  // the text stands for it.
  int kept_as_text() const;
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
  // Makes a copy of the kernel body (in metres, as every kernel body) the
  // feature's result (a body it had is replaced; its cells get new tags): S_OK; E_INVALIDARG for an entity
  // that is not a body, E_FAIL when the kernel cannot write it,
  // CAA_E_LOCKED when read only.
  HRESULT SetResultFromKernel(int kernel_body);
  // Ends the kernel body held for the result now, when the caller needs
  // it no more (the next kernel_body of the result receives it again from
  // its text).
  void end_kernel_result();
  // SetResultFromKernel for a caller that would end the result's kernel
  // body at once: the body's text becomes the result without a copy read
  // back from it (the next kernel_body of the result receives the text).
  HRESULT set_result_text_from_kernel(int kernel_body);
  // The same for a body whose text stands for its kernel body
  // (CATBody::kept_as_text): the text and counts as they are, no kernel
  // body received.  S_OK; E_INVALIDARG for another body, CAA_E_LOCKED when
  // read only.
  HRESULT set_result_text_of(const CATBody& body);
  // Makes a completed body built cell by cell (caa_builder.h) of the
  // document's factory the feature's result, with its tags (a result it
  // had is removed; the body is the factory's no more): S_OK;
  // E_INVALIDARG for another body, one not completed or of another
  // document, CAA_E_LOCKED when read only.
  HRESULT SetResult(CATBody* body);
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
