#pragma once
// The captures of an annotation set, their cameras, and the states and
// children of annotation views.
//
// A capture is a feature of type word "TPSCapture" under its set (a set's
// capture list is its children of that word, in order, once the set has
// been given one).  It has a name and, unless made without, an alias
// (CATIAlias: a capture made without one does not answer it), and keeps:
// whether it is the set's current capture (one at most), the annotations
// and views it shows, its active view and that view's state, its camera
// (a feature "TPSCamera" under it), its viewpoint state, the constructed
// geometry and the part instances and bodies it shows, whether it manages
// hide and show, and its 3D state.  An active view may be an extraction
// view ("CATTPSExtractionView") made under the capture itself, not among
// the set's views; its children (CATINavigateObject) are the sketches of
// its section.  Capture and camera are spec objects (features/caa_spec.h):
// their update is CATISpecObject's.
//
// In the document each value is an attribute of its feature
// (caa_tps_values.h): captures "TPSCurrent", "TPSCaptureAnnotations",
// "TPSCaptureViews", "TPSActiveView", "TPSActiveViewState",
// "TPSViewpointState", "TPSConstructed", "TPSPartsAndBodies",
// "TPSManagedHideShow", "TPS3DState" (and "NoAlias", features/caa_spec.h);
// cameras "TPSCameraType", "TPSCameraEye", "TPSCameraSight", "TPSCameraUp",
// "TPSCameraTarget", "TPSCameraAngle", "TPSCameraZoom"; views
// "TPSAssociative" and "TPSActive".  The set's capture list is one row
// (from version 21):
//   <tag> capture_list l1 <set feature> t:<identifier of the document it was made in>
// A load refuses a row that names no set, a second row of one set, or one
// made in another document (its identifier not the document's).
//
// Every call answers the handle's failure for a dead or released handle
// (or a fault of the fault table, under the call's name such as
// "CATITPSCapture::GetCamera"), CAA_E_LOCKED for a change of a read-only
// document; a getter of a value never set E_FAIL (the value untouched).

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_math.h"

class CATITPSCamera;

// A capture of an annotation set.
class CATITPSCapture : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSCapture"; }
  // Its annotation set (CATITPSSet).
  HRESULT GetSet(CATBaseUnknown_var& set);
  // Whether it is its set's current capture; making it current makes the
  // set's other captures not current (saved with the document).
  HRESULT IsCurrent(CATBoolean& current);
  HRESULT SetCurrent(CATBoolean current);
  // The annotations it shows, in the order added (CATITPS each), and one
  // more: S_FALSE when it shows it already, E_INVALIDARG for no annotation
  // of its set.
  HRESULT GetAnnotations(CATListValCATBaseUnknown_var& annotations);
  HRESULT AddAnnotation(const CATBaseUnknown_var& annotation);
  // The views it shows (CATITPSView each), and one more (a view of its set
  // or one made under it, else E_INVALIDARG; S_FALSE when it has it).
  HRESULT GetViews(CATListValCATBaseUnknown_var& views);
  HRESULT AddView(const CATBaseUnknown_var& view);
  // Its active view: S_OK (CATITPSView); E_FAIL (null) for none.  Setting
  // it takes a view as AddView does (and adds it to its views).
  HRESULT HasActiveView(CATBoolean& has);
  HRESULT GetActiveView(CATBaseUnknown_var& view);
  HRESULT SetActiveView(const CATBaseUnknown_var& view);
  // The active view's state (off until set).
  HRESULT GetActiveViewState(CATBoolean& on);
  HRESULT SetActiveViewState(CATBoolean on);
  // A new extraction view under the capture, of the name (also its
  // alias) and section plane, type 1 (section): as CATITPSSet::CreateView.
  HRESULT CreateExtractionView(const CATUnicodeString& name, const CATMathPlane& plane, CATVar<CATITPSView>& view);
  // Its camera: S_OK; E_FAIL (null) for a capture without one.
  HRESULT GetCamera(CATVar<CATITPSCamera>& camera);
  // Gives it its camera (once: E_FAIL after): type 0 conic, 1 cylindric,
  // 2 unknown, 3 two-dimensional; sight and up of some length and not
  // parallel, every value finite, the angle and zoom not negative (else
  // E_INVALIDARG).
  HRESULT SetCamera(const CATUnicodeString& name, int type, const CATMathPoint& eye, const CATMathVector& sight,
                    const CATMathVector& up, const CATMathPoint& target, double angle, double zoom,
                    CATVar<CATITPSCamera>& camera);
  // Its viewpoint state, hide/show management and 3D state (off until set).
  HRESULT GetViewpointState(CATBoolean& on);
  HRESULT SetViewpointState(CATBoolean on);
  HRESULT IsHideShowManaged(CATBoolean& on);
  HRESULT SetHideShowManaged(CATBoolean on);
  HRESULT Get3DState(CATBoolean& on);
  HRESULT Set3DState(CATBoolean on);
  // The constructed geometry it shows (construction items of its set,
  // caa_tps_ttrs.h) and the part instances and bodies it shows (features
  // of the part: bodies, geometrical sets, their results), each in the
  // order added; adding: S_FALSE when it has it, E_INVALIDARG for an
  // object of no such kind or of another document.
  HRESULT GetConstructedGeometry(CATListValCATBaseUnknown_var& items);
  HRESULT AddConstructedGeometry(const CATBaseUnknown_var& item);
  HRESULT GetPartInstancesAndBodies(CATListValCATBaseUnknown_var& items);
  HRESULT AddPartInstanceOrBody(const CATBaseUnknown_var& item);
};

// A capture's camera.
class CATITPSCamera : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSCamera"; }
  HRESULT GetName(CATUnicodeString& name);
  HRESULT GetCameraType(int& type);
  HRESULT GetEye(CATMathPoint& eye);
  HRESULT GetSight(CATMathVector& sight);
  HRESULT GetUp(CATMathVector& up);
  HRESULT GetTarget(CATMathPoint& target);
  HRESULT GetAngle(double& angle);
  HRESULT GetZoom(double& zoom);
};

// The captures of a set (the set's capture list) and a new one.
// caa_tps_captures: S_OK with the captures in order (CATITPSCapture each);
// E_FAIL (list untouched) for a set never given a capture list.
HRESULT caa_tps_captures(const CATBaseUnknown_var& set, CATListValCATBaseUnknown_var& captures);
// A new capture last in the set's capture list (made with the first), of
// the name and with an alias or none ("" for none): S_OK; E_INVALIDARG for
// no set or an empty name; CAA_E_LOCKED for a read-only document.
HRESULT caa_tps_create_capture(const CATBaseUnknown_var& set, const CATUnicodeString& name,
                               const CATUnicodeString& alias, CATVar<CATITPSCapture>& capture);

// The layer's own: takes a sketch of the part (CATISketch, made by the
// sketch factory) under the extraction view as a sketch of its section,
// where it carries the host's type word of such sketches, "PRTSketch":
// S_OK; E_INVALIDARG for no extraction view or no sketch of its document;
// CAA_E_LOCKED for a read-only document.  The body the sketch was under is
// left to be updated.
HRESULT caa_tps_take_section_sketch(const CATBaseUnknown_var& view, const CATBaseUnknown_var& sketch);

// A view's associative and active states (off until set).
HRESULT caa_tps_view_states(const CATBaseUnknown_var& view, CATBoolean& associative, CATBoolean& active);
HRESULT caa_tps_set_view_states(const CATBaseUnknown_var& view, CATBoolean associative, CATBoolean active);
