#pragma once
// Objects of the CATIA V5 layer: result codes, interface identifiers,
// reference-counted objects answering interface queries (by 128-bit
// identifier and by interface name), and the smart handles (`_var`) that
// hold a reference.
//
// An object is a handle onto a thing the layer keeps (a document, a
// product, an error): every interface of the thing is its own handle with
// its own count, made by QueryInterface.  A handle whose count reaches 0 is
// retired: what it stood for (its reference and count) is freed at once,
// and the handle itself stays as a small record, never handed out again,
// until the layer is reset (caa_reset): a further Release or call on it
// answers CAA_E_RELEASED and changes nothing, and it stands for nothing
// (its ref() is of no kind).  A handle whose thing has gone (its document
// removed, its session deleted) answers CAA_E_DEAD.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/caa/core/caa_math.h"

using HRESULT = int;
using ULONG = unsigned int;
using CATBoolean = unsigned char;
constexpr CATBoolean TRUE_CAA = 1;
constexpr CATBoolean FALSE_CAA = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = -2147467259;  // the general failure (0x80004005)
constexpr HRESULT E_UNEXPECTED = -2147418113;  // an unexpected failure (0x8000FFFF)
// Our own codes for the failures the callers tell apart only from success;
// each is a distinct negative value (values ours).
constexpr HRESULT E_NOINTERFACE = -2147467262;  // the object does not answer the interface (ours)
constexpr HRESULT E_INVALIDARG = -2147024809;   // a null or out-of-range argument (ours)
constexpr HRESULT E_OUTOFMEMORY = -2147024882;  // no memory (ours)
constexpr HRESULT CAA_E_DEAD = -2147220991;      // the object's document or session is gone (ours)
constexpr HRESULT CAA_E_RELEASED = -2147220990;  // the handle was released already (ours)
constexpr HRESULT CAA_E_FOREIGN = -2147220989;   // an object of another session, or of the wrong kind (ours)
constexpr HRESULT CAA_E_NO_SESSION = -2147220988;      // no session is open (ours)
constexpr HRESULT CAA_E_SESSION_EXISTS = -2147220987;  // a session is open already (ours)
constexpr HRESULT CAA_E_NOT_FOUND = -2147220986;       // no file, setting, session or entry of that name (ours)
constexpr HRESULT CAA_E_BAD_FILE = -2147220985;        // not a document of the layer's text form (ours)
constexpr HRESULT CAA_E_WRITE = -2147220984;           // the file could not be written (ours)
constexpr HRESULT CAA_E_LOCKED = -2147220983;          // the document is locked or linked from another (ours)
constexpr HRESULT CAA_E_FORMAT = -2147220982;          // a save format the layer cannot write (ours)
constexpr HRESULT CAA_E_BAD_UTF8 = -2147220981;        // a text that is not UTF-8 (ours)
constexpr HRESULT CAA_E_OUTSIDE = -2147220980;         // a position beyond the model size (ours)

inline bool SUCCEEDED(HRESULT rc) { return rc >= 0; }
inline bool FAILED(HRESULT rc) { return rc < 0; }

// A 128-bit interface identifier, compared field by field.
struct IID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
bool operator==(const IID& a, const IID& b);
inline bool operator!=(const IID& a, const IID& b) { return !(a == b); }

// The identifiers of the layer's interfaces (values ours).
extern const IID IID_CATBaseUnknown;
extern const IID IID_CATIDocRoots;
extern const IID IID_CATIDocId;
extern const IID IID_CATInit;
extern const IID IID_CATILinkableObject;
extern const IID IID_CATIProduct;
extern const IID IID_CATIMovable;
extern const IID IID_CATIBlockMovable;
extern const IID IID_CATIProductInSession;
extern const IID IID_CATIPrdProperties;
extern const IID IID_CATISysCacheSettingAtt;
extern const IID IID_CATISpecObject;
extern const IID IID_CATIAlias;
extern const IID IID_CATIDescendants;
extern const IID IID_CATINavigateObject;
extern const IID IID_CATIMechanicalProperties;
extern const IID IID_CATIVisProperties;
extern const IID IID_CATIPrtContainer;
extern const IID IID_CATIPrtPart;
extern const IID IID_CATIPartRequest;
extern const IID IID_CATIBodyRequest;
extern const IID IID_CATICkeParm;
extern const IID IID_CATICkeRelation;
extern const IID IID_CATIParmPublisher;
extern const IID IID_CATICkeParmFactory;
extern const IID IID_CATIGeometricalElement;
extern const IID IID_CATGeoFactory;
extern const IID IID_CATIShapeFeatureBody;
extern const IID IID_CATIMfGeometryAccess;
extern const IID IID_CATIBRepAccess;
// Materials (caa_material.h).
extern const IID IID_CATIMaterialDocument;
extern const IID IID_CATIMaterialLibrary;
extern const IID IID_CATIMaterialFamily;
extern const IID IID_CATIMaterialFeature;
extern const IID IID_CATIAMaterial;
extern const IID IID_CATIAnalysisMaterial;
extern const IID IID_CATIDisplayMaterial;
extern const IID IID_CATIMaterialSupport;
extern const IID IID_CATIMaterialLink;
extern const IID IID_CATIAMaterialManager;
extern const IID IID_CATIAPart;
extern const IID IID_CATIAProduct;
extern const IID IID_CATI3DGeoVisu;
extern const IID IID_CATIMechanicalVisu;
// Containers, user properties, publications and construction.
extern const IID IID_CATIContainer;
extern const IID IID_CATICkeRelationFactory;
extern const IID IID_CATIUdfFactory;
extern const IID IID_CATIUdfInstantiate;
extern const IID IID_CATIPrdObjectPublisher;
extern const IID IID_CATIConnector;
extern const IID IID_CATIMechanicalRootFactory;
extern const IID IID_CATIContainerOfDocument;
extern const IID IID_CATIGSMFactory;
extern const IID IID_CATIDatumFactory;
extern const IID IID_CATIGSMAssemble;
extern const IID IID_CATIPrtBooleanOperation;  // caa_boolean.h
extern const IID IID_CATIMf3DAxisSystemFactory;
extern const IID IID_CATIMf3DAxisSystem;
extern const IID IID_CATIFeaturize;
extern const IID IID_CATISpecUpdate;
extern const IID IID_CATISelectionSetsFactory;  // caa_selection.h
extern const IID IID_CATISelectionSet;
extern const IID IID_CATISelectionSetElement;
extern const IID IID_CATISpecAttrAccess;  // caa_attributes.h
extern const IID IID_CATIInstance;
extern const IID IID_CATIMf3DAxisSystemManager;
extern const IID IID_CATIUpdateError;   // caa_update_error.h
extern const IID IID_CATIInertia;       // caa_inertia.h
extern const IID IID_CATIParmAsStored;  // caa_parm_stored.h
// 3D annotations (caa_tps.h): the host's own identifiers.
extern const IID IID_CATITPSDocument;
extern const IID IID_CATITPSSet;
extern const IID IID_CATITPS;
extern const IID IID_CATITPSSetActivation;     // caa_tps_views.h
extern const IID IID_CATITPSPlacement;
extern const IID IID_CATITPSParallelOnScreen;
extern const IID IID_CATITPSNoaRep;            // caa_tps_drafting.h
extern const IID IID_CATITPSNoa;
extern const IID IID_CATITPSWeld;
extern const IID IID_CATITPSText;              // caa_tps_text.h
extern const IID IID_CATITPSDatumSimple;       // caa_tps_gdt.h
extern const IID IID_CATITPSDatumTarget;
extern const IID IID_CATITPSFlagNote;
extern const IID IID_CATITPSRoughness;
extern const IID IID_CATITPSReferenceFrame;
extern const IID IID_CATITPSDimensionLimits;   // caa_tps_dimension.h
extern const IID IID_CATITPSGeometryLink;      // caa_tps_ttrs.h (the host's identifiers)
extern const IID IID_CATITPSGeometry;
extern const IID IID_CATITPSThread;
extern const IID IID_CATITTRS;                 // caa_tps_ttrs.h and caa_tps_captures.h (values ours)
extern const IID IID_CATIRGE;
extern const IID IID_CATIRGETopology;
extern const IID IID_CATITPSPlane;
extern const IID IID_CATITPSCapture;
extern const IID IID_CATITPSCamera;
// caa_electrical.h
extern const IID IID_CATIEleDocServices;
extern const IID IID_CATIElecAttrAccess;
extern const IID IID_CATIEhiNetwork;
extern const IID IID_CATIEhiMultiBranchable;
extern const IID IID_CATIEhiBranchable;
extern const IID IID_CATIEhiBundleSegment;
extern const IID IID_CATIEhiGeoBundle;
extern const IID IID_CATIEhiProtection;
extern const IID IID_CATIElbSingleConnector;
extern const IID IID_CATIElbBundleCnctPt;
extern const IID IID_CATIEhiBnlSegmentExtremity;
extern const IID IID_CATIElbInternalSplice;
// caa_arrangement.h
extern const IID IID_CATIArrDocServices;
extern const IID IID_CATIArrSegmentsString;
extern const IID IID_CATIArrSegment;
extern const IID IID_CATIArrNode;
extern const IID IID_CATIRouSection;
extern const IID IID_CATIRouRoundSection;
extern const IID IID_CATIRouRectSection;
extern const IID IID_CATIRouRadiusCornerSection;
// caa_electrical.h (the segments' shape)
extern const IID IID_CATIEleCurveServices;
// The drafting interfaces told by name (values ours).
extern const IID IID_CATIDrwDatumTarget;
extern const IID IID_CATIDrwDatumFeature;
extern const IID IID_CATIDrwCoordDimension;

// The interface of that identifier's name, or null.
const char* caa_interface_name(const IID& iid);
// The identifier of an interface name, or null.
const IID* caa_interface_iid(const char* name);

// The absolute position of an instance reached from a parent: the
// identity until set.  Held apart, shared by the copies of the reference:
// most references are of no instance, and every handle made holds a copy.
class Caa_placement {
 public:
  Caa_placement& operator=(const CATMathTransformation& placement) {
    held_ = std::make_shared<const CATMathTransformation>(placement);
    return *this;
  }
  const CATMathTransformation& get() const {
    static const CATMathTransformation identity;
    return held_ ? *held_ : identity;
  }

 private:
  std::shared_ptr<const CATMathTransformation> held_;
};

// What a handle stands for: the thing's kind, its session generation, its
// document and its tag in the document's store (0 for the document).
struct Caa_ref {
  int kind = 0;  // Caa_kind
  long long session = 0;
  int document = 0;
  int tag = 0;
  void* extra = nullptr;  // the error a handle of that kind is
  int cell = -1;          // a B-rep access: its cell's place among the body's cells
  unsigned int cell_tag = 0;  // and the cell's persistent tag
  // For an instance reached from a parent: the parent's absolute position.
  Caa_placement placement;
};

enum Caa_kind { caa_kind_none = 0, caa_kind_document, caa_kind_product, caa_kind_error, caa_kind_component, caa_kind_feature, caa_kind_knowledge, caa_kind_brep,
                caa_kind_material,
                caa_kind_selection,    // an element of a selection set (caa_selection.cpp)
                caa_kind_arrangement };  // a segment, node or section of an arrangement object (caa_arrangement.cpp)

class CATBaseUnknown {
 public:
  explicit CATBaseUnknown(const Caa_ref& ref, const char* interface_name);
  CATBaseUnknown(const CATBaseUnknown&) = delete;
  CATBaseUnknown& operator=(const CATBaseUnknown&) = delete;

  // Handles and what they stand for are small blocks of the store's pool
  // (many are made and released for each object a reader visits).
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  // The count after the call; a retired handle gives 0xFFFFFFFF (and a
  // CATError of CAA_E_RELEASED).
  ULONG AddRef();
  ULONG Release();
  // A new handle of the interface (count 1) in *out: S_OK, E_INVALIDARG
  // for a null out, E_NOINTERFACE, CAA_E_DEAD or CAA_E_RELEASED with *out
  // null.
  HRESULT QueryInterface(const IID& iid, void** out);
  HRESULT QueryInterface(const char* interface_name, void** out);
  // Whether the object answers the interface or class of that name.
  int IsAKindOf(const char* name) const;
  // The name of the interface this handle is.
  const char* InterfaceName() const;
  static const char* interface_name() { return "CATBaseUnknown"; }

  // What the handle stands for; a retired handle's is of no kind.
  const Caa_ref& ref() const { return retired() ? nothing_ : live_part()->ref; }
  bool retired() const { return (word_ & retired_bit) != 0; }
  // S_OK when the handle may be used: not retired and its thing alive.
  HRESULT check() const;

 protected:
  virtual ~CATBaseUnknown();
  friend void caa_reset();

 private:
  // The part of a handle that goes at its last Release.
  struct Live {
    Caa_ref ref;
    const char* interface_name;
    ULONG count = 1;
  };
  static Live* make_live(const Caa_ref& ref, const char* interface_name);
  static void free_live(Live* live) noexcept;
  static const Caa_ref nothing_;
  Live* live_part() const { return reinterpret_cast<Live*>(word_); }

  // While held, the address of what the handle stands for; once retired,
  // that of its interface name with the top bit set (which no address of
  // a program's own memory has): the retired record is this word and the
  // object's own type.
  static constexpr std::uintptr_t retired_bit = std::uintptr_t{1} << 63;
  static_assert(sizeof(std::uintptr_t) == 8, "a handle's word holds a 64-bit address");
  std::uintptr_t word_;
};

// Raises the error of an empty handle (CATVar::ThrowErrorNullVar).
void caa_raise_null_var();

// A smart handle: holds one reference of an interface handle.
template <class T>
class CATVar {
 public:
  CATVar() = default;
  // Takes a new reference of the handle.
  CATVar(T* p) : p_(p) {  // NOLINT: implicit as the callers use it
    if (p_) p_->AddRef();
  }
  // The interface of the handle, queried (null when not answered).
  template <class U>
  explicit CATVar(const CATVar<U>& other) {
    if (other) {
      void* out = nullptr;
      if (SUCCEEDED(other->QueryInterface(T::interface_name(), &out))) p_ = static_cast<T*>(out);
    }
  }
  CATVar(const CATVar& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  CATVar(CATVar&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  CATVar& operator=(CATVar other) noexcept {
    T* old = p_;
    p_ = other.p_;
    other.p_ = old;
    return *this;
  }
  ~CATVar() {
    if (p_) p_->Release();
  }
  // Takes over a reference the caller holds (no AddRef).
  static CATVar adopt(T* p) {
    CATVar v;
    v.p_ = p;
    return v;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // Raises the layer's error of an empty handle (E_UNEXPECTED, a CATError
  // thrown inside an error frame, only recorded outside one).
  static void ThrowErrorNullVar() { caa_raise_null_var(); }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator!() const { return p_ == nullptr; }
  bool operator==(const CATVar& other) const { return p_ == other.p_; }

 private:
  T* p_ = nullptr;
};

using CATBaseUnknown_var = CATVar<CATBaseUnknown>;

// Ends everything the layer holds: the session, its documents, the settings
// written, the errors recorded, the faults and test settings, and the
// retired handles (a test fixture and a program's end call it).
void caa_reset();
// The handles made since the layer was last reset whose count has not
// reached 0: the references their holders have not released yet.
long long caa_handles_held();
