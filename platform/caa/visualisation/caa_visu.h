#pragma once
// The visualisation of features in the CATIA V5 layer: the representation
// each feature of a part shows (CATI3DGeoVisu), its visibility
// (CATIMechanicalVisu), the visualisation manager, viewpoints, and the
// printing of a representation into an image (which the layer cannot
// draw: no pixels).
//
// A feature's representation (the layer's: the caller neither destroys
// nor changes it; it is kept while the document stays as it is, and
// marked invalid once the document changed or went):
//   - the tree hung on the feature (SetRep), when there is one;
//   - else, for a geometry feature with a result body, a CAT3DBagRep
//     holding one CATSurfacicRep of the body (its CGM id the body's
//     persistent tag, its sag 0.1 mm): one CAT3DFaceGP per kernel face, in
//     the body's order, of the kernel's facets at a chord tolerance of
//     0.1 mm and an angle tolerance of 0.5 radians (ours), each with the
//     face's own colour and opacity, else the feature's;
//   - else, for a feature with children (a part, a body, a set), a
//     CAT3DBagRep of its children's representations, in order;
//   - else none.
// The feature's colour is its faces' colour (geometry kind 1, its own or
// as it inherits it; kind 0 for a feature without faces), its opacity
// likewise (255 when none).  Attribute words (as the CGR writer sets them):
// a bag or surfacic representation 0xFF040420 with the feature's colour and
// opacity in word 1, and bit 3 set when the feature's own show attribute
// hides it; a face 0xFF040420 with its colour.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_rep.h"

constexpr HRESULT CAA_E_NO_PIXELS = -2147220955;  // the layer draws no images (ours)

class CATI3DGeoVisu : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATI3DGeoVisu"; }
  // The feature's representation (above), or null (a CATError is recorded
  // for a dead handle or a body the kernel cannot facet).  An arrangement
  // object of a product (caa_arrangement.h) answers too: its hung tree, or
  // null.
  CATRep* GiveRep();
  // Hangs a copy of the tree (whose top is a 3D representation) on the
  // feature, in its document, in place of one hung before (ours): S_OK;
  // E_INVALIDARG for a 2D top or a tree too deep; CAA_E_LOCKED when the
  // document is read only.
  HRESULT SetRep(const CATRep& tree);
  // Takes the hung tree off (S_FALSE when there was none).
  HRESULT ResetRep();
};

class CATIMechanicalVisu : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMechanicalVisu"; }
  // S_OK (0) when the feature and each of its fathers are shown by their
  // own show attributes, S_FALSE (1) when one of them is hidden; the
  // handle's failure otherwise.
  HRESULT IsShown();
};

// A viewpoint: the eye (origin), the sight and up directions, the near and
// far distances, the projection (0 conic, 1 cylindric) and the focus
// distance; the zoom (above 0, 1 by default) makes the angle of a conic
// projection 2 atan(1 / (2 zoom)) radians (ours; 0 for a cylindric one).
// The target lies at the focus distance along the sight; the right
// direction is sight x up.  The default: at (0, 0, 100) looking down -z
// with +y up, near 1, far 10000, conic, focus 100.
class CAT3DViewpoint {
 public:
  CAT3DViewpoint() = default;
  CAT3DViewpoint(const CATMathPointf& origin, const CATMathDirectionf& sight, const CATMathDirectionf& up,
                 float near_distance, float far_distance, int projection, float focus);
  ~CAT3DViewpoint();
  CAT3DViewpoint(const CAT3DViewpoint&) = delete;
  CAT3DViewpoint& operator=(const CAT3DViewpoint&) = delete;
  void GetOrigin(CATMathPointf& origin) const { origin = origin_; }
  void GetSightDirection(CATMathDirectionf& sight) const { sight = sight_; }
  void GetUpDirection(CATMathDirectionf& up) const { up = up_; }
  void GetRightDirection(CATMathDirectionf& right) const;
  void GetProjectionDirection(CATMathDirectionf& direction) const { direction = sight_; }
  void GetTarget(CATMathPointf& target) const;
  float GetAngle() const;
  float GetZoom() const { return zoom_; }
  float GetFocus() const { return focus_; }
  int GetProjectionType() const { return projection_; }
  void SetOrigin(const CATMathPointf& origin) { origin_ = origin; }
  // A zero direction is refused (E_INVALIDARG, unchanged).
  HRESULT SetSightDirection(const CATMathDirectionf& sight);
  HRESULT SetUpDirection(const CATMathDirectionf& up);
  // Above 0 and finite (E_INVALIDARG otherwise).
  HRESULT SetZoom(float zoom);
  HRESULT SetFocus(float focus);

 private:
  CATMathPointf origin_{0, 0, 100};
  CATMathDirectionf sight_{0, 0, -1};
  CATMathDirectionf up_{0, 1, 0};
  float near_ = 1, far_ = 10000;
  int projection_ = 0;
  float focus_ = 100;
  float zoom_ = 1;
};

class CATCommand;
class CATPixelImage;

// The one visualisation manager of the process.  Attaching an object to a
// viewpoint shows it there: the object (the last element of the path) must
// answer CATI3DGeoVisu, which the interface list must name; no command and
// no options (the five integers 0) are taken (ours).
class CATVisManager {
 public:
  static CATVisManager* GetVisManager();
  // S_OK; E_INVALIDARG for a null path or viewpoint, an empty path, a list
  // without IID_CATI3DGeoVisu, a command or an option; E_NOINTERFACE when
  // the object does not answer CATI3DGeoVisu; S_FALSE when it is attached
  // to the viewpoint already.
  HRESULT AttachTo(CATPathElement* path, CAT3DViewpoint* viewpoint, const std::vector<IID>& interfaces,
                   CATCommand* command = nullptr, int option1 = 0, int option2 = 0, int option3 = 0, int option4 = 0,
                   int option5 = 0);
  // S_OK; E_INVALIDARG when the object is not attached to the viewpoint.
  HRESULT DetachFrom(CATPathElement* path, CAT3DViewpoint* viewpoint);
  // The number of objects attached to the viewpoint.
  int AttachedCount(const CAT3DViewpoint* viewpoint) const;
};

// An image of a representation at a size in pixels (1 to 16384 each).
class CATPrint3DRepImage {
 public:
  CATPrint3DRepImage(CATRep* rep, int width, int height);
  // The viewpoint that shows the whole of the representation (its shown
  // geometry, placed by its matrices): looking at the middle of its box
  // along (-1, -1, -1) with +z up as far as the square of the sides
  // allows, at the focus distance that holds the box's sphere in the angle
  // of zoom 1: S_OK; E_INVALIDARG for a null representation or a size out
  // of range; E_FAIL for one that shows nothing.
  HRESULT GetViewpoint(CAT3DViewpoint& viewpoint) const;
  // The layer draws no pixels: CAA_E_NO_PIXELS, image null (E_INVALIDARG
  // as above).
  HRESULT Rasterize(CATPixelImage*& image) const;

 private:
  CATRep* rep_;
  int width_, height_;
};
