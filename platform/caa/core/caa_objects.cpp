// Objects, errors, faults, system services, sessions and settings of the
// CATIA V5 layer.
#include <dirent.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/store/store_pool.h"
#include "platform/os/os_env.h"

// ---------------------------------------------------------------- identifiers

bool operator==(const IID& a, const IID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

// Our own identifiers: one family, told apart by the first field.
#define CAA_IID(name, n) const IID IID_##name = {0x5caa0000u + (n), 0x0174, 0x4c41, {0x8a, 0x11, 0, 0, 0, 0, 0, (n)}}
CAA_IID(CATBaseUnknown, 1);
CAA_IID(CATIDocRoots, 2);
CAA_IID(CATIDocId, 3);
CAA_IID(CATInit, 4);
CAA_IID(CATILinkableObject, 5);
CAA_IID(CATIProduct, 6);
CAA_IID(CATIMovable, 7);
CAA_IID(CATIBlockMovable, 8);
CAA_IID(CATIPrdProperties, 9);
CAA_IID(CATISysCacheSettingAtt, 10);
CAA_IID(CATISpecObject, 11);
CAA_IID(CATIAlias, 12);
CAA_IID(CATIDescendants, 13);
CAA_IID(CATINavigateObject, 14);
CAA_IID(CATIMechanicalProperties, 15);
CAA_IID(CATIVisProperties, 16);
CAA_IID(CATIPrtContainer, 17);
CAA_IID(CATIPrtPart, 18);
CAA_IID(CATIPartRequest, 19);
CAA_IID(CATIBodyRequest, 20);
CAA_IID(CATICkeParm, 21);
CAA_IID(CATICkeRelation, 22);
CAA_IID(CATIParmPublisher, 23);
CAA_IID(CATICkeParmFactory, 24);
CAA_IID(CATIGeometricalElement, 25);
CAA_IID(CATGeoFactory, 26);
CAA_IID(CATIShapeFeatureBody, 27);
CAA_IID(CATIMfGeometryAccess, 28);
CAA_IID(CATIBRepAccess, 29);
// The materials' identifiers, from 64.
CAA_IID(CATIMaterialDocument, 64);
CAA_IID(CATIMaterialLibrary, 65);
CAA_IID(CATIMaterialFamily, 66);
CAA_IID(CATIMaterialFeature, 67);
CAA_IID(CATIAMaterial, 68);
CAA_IID(CATIAnalysisMaterial, 69);
CAA_IID(CATIDisplayMaterial, 70);
CAA_IID(CATIMaterialSupport, 71);
CAA_IID(CATIMaterialLink, 72);
CAA_IID(CATIAMaterialManager, 73);
CAA_IID(CATIAPart, 74);
CAA_IID(CATIAProduct, 75);
CAA_IID(CATI3DGeoVisu, 60);
CAA_IID(CATIMechanicalVisu, 61);
// Containers, user properties, publications and construction (ours: from 100).
CAA_IID(CATIContainer, 100);
CAA_IID(CATICkeRelationFactory, 101);
CAA_IID(CATIUdfFactory, 102);
CAA_IID(CATIUdfInstantiate, 103);
CAA_IID(CATIPrdObjectPublisher, 104);
CAA_IID(CATIConnector, 105);
CAA_IID(CATIMechanicalRootFactory, 106);
CAA_IID(CATIContainerOfDocument, 107);
CAA_IID(CATIGSMFactory, 108);
CAA_IID(CATIDatumFactory, 109);
CAA_IID(CATIGSMAssemble, 110);
CAA_IID(CATIPrtBooleanOperation, 96);
CAA_IID(CATIMf3DAxisSystemFactory, 111);
CAA_IID(CATIMf3DAxisSystem, 112);
CAA_IID(CATIFeaturize, 113);
CAA_IID(CATISpecUpdate, 114);
CAA_IID(CATISelectionSetsFactory, 115);
CAA_IID(CATISelectionSet, 116);
CAA_IID(CATISelectionSetElement, 117);
CAA_IID(CATISpecAttrAccess, 118);
CAA_IID(CATIInstance, 119);
CAA_IID(CATIMf3DAxisSystemManager, 160);
CAA_IID(CATIUpdateError, 180);
CAA_IID(CATIInertia, 181);
CAA_IID(CATIParmAsStored, 182);
CAA_IID(CATIProductInSession, 183);
CAA_IID(CATITTRS, 184);
CAA_IID(CATIRGE, 185);
CAA_IID(CATIRGETopology, 186);
CAA_IID(CATITPSPlane, 187);
CAA_IID(CATITPSCapture, 188);
CAA_IID(CATITPSCamera, 189);
// The electrical objects (caa_electrical.h), numbered apart.
CAA_IID(CATIEleDocServices, 230);
CAA_IID(CATIElecAttrAccess, 231);
CAA_IID(CATIEhiNetwork, 232);
CAA_IID(CATIEhiMultiBranchable, 233);
CAA_IID(CATIEhiBranchable, 234);
CAA_IID(CATIEhiBundleSegment, 235);
CAA_IID(CATIEhiGeoBundle, 236);
CAA_IID(CATIEhiProtection, 237);
CAA_IID(CATIElbSingleConnector, 238);
CAA_IID(CATIElbBundleCnctPt, 239);
CAA_IID(CATIEhiBnlSegmentExtremity, 240);
CAA_IID(CATIElbInternalSplice, 241);
// The arrangement objects (caa_arrangement.h).
CAA_IID(CATIArrDocServices, 242);
CAA_IID(CATIArrSegmentsString, 243);
CAA_IID(CATIArrSegment, 244);
CAA_IID(CATIArrNode, 245);
CAA_IID(CATIRouSection, 246);
CAA_IID(CATIRouRoundSection, 247);
CAA_IID(CATIRouRectSection, 248);
CAA_IID(CATIRouRadiusCornerSection, 249);
CAA_IID(CATIEleCurveServices, 250);
#undef CAA_IID
const IID IID_CATITPSDocument = {0x5E386D4Du, 0x4349, 0x11D3, {0xA9, 0x2D, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSSet = {0xF4A2D38Fu, 0x3DDC, 0x11D3, {0xA9, 0x29, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPS = {0xF4A2D397u, 0x3DDC, 0x11D3, {0xA9, 0x29, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSSetActivation = {0xE7352F04u, 0xC055, 0x11D4, {0x90, 0x88, 0x00, 0x04, 0xAC, 0x96, 0xDF, 0x1D}};
const IID IID_CATITPSPlacement = {0xF4A2D396u, 0x3DDC, 0x11D3, {0xA9, 0x29, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSParallelOnScreen = {0x5E4BDE13u, 0x0109, 0x48C8, {0xA1, 0x7C, 0xE7, 0xBF, 0x37, 0xDE, 0x95, 0x9F}};
const IID IID_CATITPSNoaRep = {0xA0B18532u, 0xAB3A, 0x11D5, {0x80, 0x36, 0x00, 0x10, 0xB5, 0xFA, 0x17, 0x25}};
const IID IID_CATITPSNoa = {0x7011EB28u, 0x75CD, 0x11D5, {0x9E, 0xE4, 0x00, 0x50, 0x8B, 0x13, 0x18, 0x2D}};
const IID IID_CATITPSWeld = {0x3DCCD85Du, 0xCCB2, 0x11D3, {0x94, 0x74, 0x00, 0x04, 0xAC, 0x96, 0x12, 0x9F}};
const IID IID_CATITPSText = {0xF4A2D394u, 0x3DDC, 0x11D3, {0xA9, 0x29, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSDatumSimple = {0x75A60F95u, 0x4006, 0x11D3, {0xA9, 0x2C, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSDatumTarget = {0x75A60F96u, 0x4006, 0x11D3, {0xA9, 0x2C, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSFlagNote = {0x75A60F98u, 0x4006, 0x11D3, {0xA9, 0x2C, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSRoughness = {0x75A60F9Au, 0x4006, 0x11D3, {0xA9, 0x2C, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSReferenceFrame = {0x08395653u, 0x4DBA, 0x11D5, {0x84, 0xFD, 0x00, 0x02, 0xB3, 0x06, 0x11, 0x90}};
const IID IID_CATITPSGeometryLink = {0xF4A2D390u, 0x3DDC, 0x11D3, {0xA9, 0x29, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATITPSGeometry = {0x8C4CF0D0u, 0xCEE1, 0x11D6, {0xBE, 0xC6, 0x00, 0x03, 0x47, 0xC3, 0x79, 0xC9}};
const IID IID_CATITPSThread = {0x8BC97D07u, 0x5C41, 0x4FFF, {0xBF, 0xCC, 0x2A, 0x45, 0x1B, 0x4E, 0x30, 0x31}};
const IID IID_CATITPSDimensionLimits = {0x75A60FA2u, 0x4006, 0x11D3, {0xA9, 0x2C, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATIDrwDatumTarget = {0x4C5D0B01u, 0x7E2A, 0x4F1B, {0x9A, 0x61, 0x3D, 0x0E, 0x58, 0xC2, 0x74, 0x01}};
const IID IID_CATIDrwDatumFeature = {0x4C5D0B02u, 0x7E2A, 0x4F1B, {0x9A, 0x61, 0x3D, 0x0E, 0x58, 0xC2, 0x74, 0x01}};
const IID IID_CATIDrwCoordDimension = {0x4C5D0B03u, 0x7E2A, 0x4F1B, {0x9A, 0x61, 0x3D, 0x0E, 0x58, 0xC2, 0x74, 0x01}};

namespace {

struct Named_iid {
  const char* name;
  const IID* iid;
};
const Named_iid named_iids[] = {
    {"CATBaseUnknown", &IID_CATBaseUnknown}, {"CATIDocRoots", &IID_CATIDocRoots},
    {"CATIDocId", &IID_CATIDocId},           {"CATInit", &IID_CATInit},
    {"CATILinkableObject", &IID_CATILinkableObject}, {"CATIProduct", &IID_CATIProduct},
    {"CATIMovable", &IID_CATIMovable},       {"CATIBlockMovable", &IID_CATIBlockMovable},
    {"CATIProductInSession", &IID_CATIProductInSession},
    {"CATIPrdProperties", &IID_CATIPrdProperties}, {"CATISysCacheSettingAtt", &IID_CATISysCacheSettingAtt},
    {"CATISpecObject", &IID_CATISpecObject}, {"CATIAlias", &IID_CATIAlias},
    {"CATIDescendants", &IID_CATIDescendants}, {"CATINavigateObject", &IID_CATINavigateObject},
    {"CATIMechanicalProperties", &IID_CATIMechanicalProperties}, {"CATIVisProperties", &IID_CATIVisProperties},
    {"CATIPrtContainer", &IID_CATIPrtContainer}, {"CATIPrtPart", &IID_CATIPrtPart},
    {"CATIPartRequest", &IID_CATIPartRequest}, {"CATIBodyRequest", &IID_CATIBodyRequest},
    {"CATICkeParm", &IID_CATICkeParm}, {"CATICkeRelation", &IID_CATICkeRelation},
    {"CATIParmPublisher", &IID_CATIParmPublisher}, {"CATICkeParmFactory", &IID_CATICkeParmFactory},
    {"CATIGeometricalElement", &IID_CATIGeometricalElement}, {"CATGeoFactory", &IID_CATGeoFactory},
    {"CATIShapeFeatureBody", &IID_CATIShapeFeatureBody}, {"CATIMfGeometryAccess", &IID_CATIMfGeometryAccess},
    {"CATIBRepAccess", &IID_CATIBRepAccess},
    {"CATIMaterialDocument", &IID_CATIMaterialDocument}, {"CATIMaterialLibrary", &IID_CATIMaterialLibrary},
    {"CATIMaterialFamily", &IID_CATIMaterialFamily},     {"CATIMaterialFeature", &IID_CATIMaterialFeature},
    {"CATIAMaterial", &IID_CATIAMaterial},               {"CATIAnalysisMaterial", &IID_CATIAnalysisMaterial},
    {"CATIDisplayMaterial", &IID_CATIDisplayMaterial},   {"CATIMaterialSupport", &IID_CATIMaterialSupport},
    {"CATIMaterialLink", &IID_CATIMaterialLink},         {"CATIAMaterialManager", &IID_CATIAMaterialManager},
    {"CATIAPart", &IID_CATIAPart},                       {"CATIAProduct", &IID_CATIAProduct},
    {"CATI3DGeoVisu", &IID_CATI3DGeoVisu}, {"CATIMechanicalVisu", &IID_CATIMechanicalVisu},
    {"CATIContainer", &IID_CATIContainer},   {"CATICkeRelationFactory", &IID_CATICkeRelationFactory},
    {"CATIUdfFactory", &IID_CATIUdfFactory}, {"CATIUdfInstantiate", &IID_CATIUdfInstantiate},
    {"CATIPrdObjectPublisher", &IID_CATIPrdObjectPublisher}, {"CATIConnector", &IID_CATIConnector},
    {"CATIMechanicalRootFactory", &IID_CATIMechanicalRootFactory}, {"CATIContainerOfDocument", &IID_CATIContainerOfDocument},
    {"CATIGSMFactory", &IID_CATIGSMFactory}, {"CATIDatumFactory", &IID_CATIDatumFactory},
    {"CATIGSMAssemble", &IID_CATIGSMAssemble}, {"CATIMf3DAxisSystemFactory", &IID_CATIMf3DAxisSystemFactory},
    {"CATIMf3DAxisSystem", &IID_CATIMf3DAxisSystem}, {"CATIFeaturize", &IID_CATIFeaturize},
    {"CATISpecUpdate", &IID_CATISpecUpdate},
    {"CATIMf3DAxisSystemManager", &IID_CATIMf3DAxisSystemManager},
    {"CATIPrtBooleanOperation", &IID_CATIPrtBooleanOperation},
    {"CATISelectionSetsFactory", &IID_CATISelectionSetsFactory}, {"CATISelectionSet", &IID_CATISelectionSet},
    {"CATISelectionSetElement", &IID_CATISelectionSetElement},
    {"CATISpecAttrAccess", &IID_CATISpecAttrAccess}, {"CATIInstance", &IID_CATIInstance},
    {"CATIUpdateError", &IID_CATIUpdateError}, {"CATIInertia", &IID_CATIInertia},
    {"CATIParmAsStored", &IID_CATIParmAsStored},
    {"CATITPSDocument", &IID_CATITPSDocument}, {"CATITPSSet", &IID_CATITPSSet}, {"CATITPS", &IID_CATITPS},
    {"CATITPSSetActivation", &IID_CATITPSSetActivation}, {"CATITPSPlacement", &IID_CATITPSPlacement},
    {"CATITPSParallelOnScreen", &IID_CATITPSParallelOnScreen}, {"CATITPSNoaRep", &IID_CATITPSNoaRep},
    {"CATITPSNoa", &IID_CATITPSNoa}, {"CATITPSWeld", &IID_CATITPSWeld},
    {"CATIDrwDatumTarget", &IID_CATIDrwDatumTarget}, {"CATIDrwDatumFeature", &IID_CATIDrwDatumFeature},
    {"CATIDrwCoordDimension", &IID_CATIDrwCoordDimension},
    {"CATITPSText", &IID_CATITPSText}, {"CATITPSDatumSimple", &IID_CATITPSDatumSimple},
    {"CATITPSDatumTarget", &IID_CATITPSDatumTarget}, {"CATITPSFlagNote", &IID_CATITPSFlagNote},
    {"CATITPSRoughness", &IID_CATITPSRoughness}, {"CATITPSReferenceFrame", &IID_CATITPSReferenceFrame},
    {"CATITPSDimensionLimits", &IID_CATITPSDimensionLimits},
    {"CATITPSGeometryLink", &IID_CATITPSGeometryLink}, {"CATITPSGeometry", &IID_CATITPSGeometry},
    {"CATITPSThread", &IID_CATITPSThread}, {"CATITTRS", &IID_CATITTRS}, {"CATIRGE", &IID_CATIRGE},
    {"CATIRGETopology", &IID_CATIRGETopology}, {"CATITPSPlane", &IID_CATITPSPlane},
    {"CATITPSCapture", &IID_CATITPSCapture}, {"CATITPSCamera", &IID_CATITPSCamera},
    {"CATIEleDocServices", &IID_CATIEleDocServices},
    {"CATIElecAttrAccess", &IID_CATIElecAttrAccess},
    {"CATIEhiNetwork", &IID_CATIEhiNetwork},
    {"CATIEhiMultiBranchable", &IID_CATIEhiMultiBranchable},
    {"CATIEhiBranchable", &IID_CATIEhiBranchable},
    {"CATIEhiBundleSegment", &IID_CATIEhiBundleSegment},
    {"CATIEhiGeoBundle", &IID_CATIEhiGeoBundle},
    {"CATIEhiProtection", &IID_CATIEhiProtection},
    {"CATIElbSingleConnector", &IID_CATIElbSingleConnector},
    {"CATIElbBundleCnctPt", &IID_CATIElbBundleCnctPt},
    {"CATIEhiBnlSegmentExtremity", &IID_CATIEhiBnlSegmentExtremity},
    {"CATIElbInternalSplice", &IID_CATIElbInternalSplice},
    {"CATIArrDocServices", &IID_CATIArrDocServices},
    {"CATIArrSegmentsString", &IID_CATIArrSegmentsString},
    {"CATIArrSegment", &IID_CATIArrSegment},
    {"CATIArrNode", &IID_CATIArrNode},
    {"CATIRouSection", &IID_CATIRouSection},
    {"CATIRouRoundSection", &IID_CATIRouRoundSection},
    {"CATIRouRectSection", &IID_CATIRouRectSection},
    {"CATIRouRadiusCornerSection", &IID_CATIRouRadiusCornerSection},
    {"CATIEleCurveServices", &IID_CATIEleCurveServices},
};

}  // namespace

const char* caa_interface_name(const IID& iid) {
  for (const auto& n : named_iids)
    if (*n.iid == iid) return n.name;
  return nullptr;
}

const IID* caa_interface_iid(const char* name) {
  if (!name) return nullptr;
  for (const auto& n : named_iids)
    if (std::strcmp(n.name, name) == 0) return n.iid;
  return nullptr;
}

// ---------------------------------------------------------------- state

Caa_state& caa_state() {
  static Caa_state state;
  return state;
}

// ---------------------------------------------------------------- objects

namespace {
long long handles_held = 0;
}  // namespace

long long caa_handles_held() { return handles_held; }

const Caa_ref CATBaseUnknown::nothing_;

namespace {

// The blocks of handles and of what they stand for: the layer makes and
// releases a handle or more for each object a reader visits.  A block
// given back is taken again first (by size, in steps of GRAIN bytes, up to
// LARGEST); new blocks are cut from pieces that stay for the process.  The
// layer runs on one thread, so the lists need no lock.  Builds with the
// address sanitizer take every block from the C library, so that it sees
// each.
class Handle_blocks {
 public:
  static constexpr std::size_t GRAIN = 16;
  static constexpr std::size_t LARGEST = 128;
  static constexpr std::size_t PIECE = std::size_t{64} << 10;

  // The step of an object of that size, or 0 for one left to the C library.
  static std::size_t step(std::size_t size) {
    if (!store_pool::POOLED || size == 0 || size > LARGEST) return 0;
    return (size + GRAIN - 1) / GRAIN;
  }
  void* take(std::size_t size) {
    const std::size_t k = step(size);
    if (k == 0) return ::operator new(size);
    if (Free* f = free_[k - 1]) {
      free_[k - 1] = f->next;
      return f;
    }
    const std::size_t bytes = k * GRAIN;
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
      next_ = static_cast<char*>(::operator new(PIECE));
      end_ = next_ + PIECE;
    }
    void* block = next_;
    next_ += bytes;
    return block;
  }
  void give(void* block, std::size_t size) noexcept {
    const std::size_t k = step(size);
    if (k == 0) return ::operator delete(block);
    Free* f = static_cast<Free*>(block);
    f->next = free_[k - 1];
    free_[k - 1] = f;
  }

 private:
  struct Free {
    Free* next;
  };
  Free* free_[LARGEST / GRAIN] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
};

Handle_blocks& handle_blocks() {
  static Handle_blocks* blocks = new Handle_blocks;  // kept for handles released at exit
  return *blocks;
}

}  // namespace

void* CATBaseUnknown::operator new(std::size_t size) { return handle_blocks().take(size); }

void CATBaseUnknown::operator delete(void* block, std::size_t size) noexcept { handle_blocks().give(block, size); }

CATBaseUnknown::Live* CATBaseUnknown::make_live(const Caa_ref& ref, const char* interface_name) {
  return ::new (handle_blocks().take(sizeof(Live))) Live{ref, interface_name};
}

void CATBaseUnknown::free_live(Live* live) noexcept {
  if (!live) return;
  live->~Live();
  handle_blocks().give(live, sizeof(Live));
}

CATBaseUnknown::CATBaseUnknown(const Caa_ref& ref, const char* interface_name)
    : word_(reinterpret_cast<std::uintptr_t>(make_live(ref, interface_name))) {
  ++handles_held;
}

CATBaseUnknown::~CATBaseUnknown() {
  if (!retired()) free_live(live_part());
}

const char* CATBaseUnknown::InterfaceName() const {
  if (!retired()) return live_part()->interface_name;
  return reinterpret_cast<const char*>(word_ & ~retired_bit);
}

HRESULT CATBaseUnknown::check() const {
  if (retired()) return CAA_E_RELEASED;
  const Caa_ref& r = live_part()->ref;
  switch (r.kind) {
    case caa_kind_error:
    case caa_kind_component:
      return S_OK;
    case caa_kind_document:
      return caa_find_document(r) ? S_OK : CAA_E_DEAD;
    case caa_kind_product: {
      const Caa_doc* doc = caa_find_document(r);
      if (!doc) return CAA_E_DEAD;
      const Store_object* o = store_find(doc->store, r.tag);
      return o && (o->type == caa_product || o->type == caa_instance || o->type == caa_tree_node) ? S_OK : CAA_E_DEAD;
    }
    case caa_kind_feature:
      return caa_spec_check(r);
    case caa_kind_knowledge:
      return caa_knowledge_check(r);
    case caa_kind_brep:
      return caa_brep_check(r);
    case caa_kind_material:
      return caa_material_check(r);
    case caa_kind_selection:
      return caa_selection_check(r);
    case caa_kind_arrangement:
      return caa_arrangement_check(r);
    default:
      return CAA_E_DEAD;
  }
}

ULONG CATBaseUnknown::AddRef() {
  if (retired()) {
    caa_fail(CAA_E_RELEASED, "CATBaseUnknown::AddRef", "the object was released");
    return 0xFFFFFFFFu;
  }
  return ++live_part()->count;
}

ULONG CATBaseUnknown::Release() {
  if (retired()) {
    caa_fail(CAA_E_RELEASED, "CATBaseUnknown::Release", "the object was released already");
    return 0xFFFFFFFFu;
  }
  Live* held = live_part();
  if (--held->count != 0) return held->count;
  // The last reference: what the handle stood for goes now; the handle
  // stays, retired, until the layer is reset.
  const char* name = held->interface_name;
  free_live(held);
  word_ = reinterpret_cast<std::uintptr_t>(name) | retired_bit;
  caa_state().retired.push_back(this);
  --handles_held;
  return 0;
}

const Caa_interface_name& caa_interface_name_of(const char* name) {
  static const Caa_interface_name empty;
  if (!name) return empty;
  // The names asked are nearly always the same few texts at the same
  // addresses: the last one asked at an address of the same slot is tried
  // first (its text compared, since an address may hold another text by
  // now), then the names kept by text.
  struct Recent {
    const char* at = nullptr;
    const Caa_interface_name* name = nullptr;
  };
  static Recent recent[64];
  static std::unordered_map<std::string_view, std::unique_ptr<Caa_interface_name>> kept;
  Recent& r = recent[(reinterpret_cast<std::uintptr_t>(name) >> 3) & 63];
  if (r.at == name && std::strcmp(r.name->text.c_str(), name) == 0) return *r.name;
  auto it = kept.find(std::string_view(name));
  if (it == kept.end()) {
    auto made = std::make_unique<Caa_interface_name>();
    made->text = name;
    const std::string_view key = made->text;
    it = kept.emplace(key, std::move(made)).first;
  }
  r.at = name;
  r.name = it->second.get();
  return *r.name;
}

HRESULT CATBaseUnknown::QueryInterface(const IID& iid, void** out) {
  const char* name = caa_interface_name(iid);
  if (!name) {
    if (out) *out = nullptr;
    return caa_fail(E_NOINTERFACE, "CATBaseUnknown::QueryInterface", "an interface identifier the layer does not know");
  }
  return QueryInterface(name, out);
}

HRESULT CATBaseUnknown::QueryInterface(const char* interface_name, void** out) {
  static const char* const routine = "CATBaseUnknown::QueryInterface";
  if (!out) return caa_fail(E_INVALIDARG, routine, "a null result");
  *out = nullptr;
  if (!interface_name) return caa_fail(E_INVALIDARG, routine, "a null interface name");
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, routine, "the object is gone");
  if (const HRESULT rc = caa_fault_check("QueryInterface"); rc != 0) return caa_fail(rc, routine, "fault");
  const Caa_ref& r = live_part()->ref;
  const Caa_interface_name& name = caa_interface_name_of(interface_name);
  if (!caa_answers(r, name.text) || caa_fault_refused(r, interface_name))
    return caa_fail(E_NOINTERFACE, routine, std::string("the object does not answer ") + interface_name);
  CATBaseUnknown* made = caa_make_handle(r, name);
  if (!made) return caa_fail(E_NOINTERFACE, routine, std::string("no handle of ") + interface_name);
  *out = made;
  return S_OK;
}

int CATBaseUnknown::IsAKindOf(const char* name) const {
  if (!name || FAILED(check())) return 0;
  if (std::strcmp(name, "CATBaseUnknown") == 0 || std::strcmp(name, live_part()->interface_name) == 0) return 1;
  return caa_answers(live_part()->ref, caa_interface_name_of(name).text) ? 1 : 0;
}

// ---------------------------------------------------------------- errors

namespace {

Caa_ref kind_ref(int kind) {
  Caa_ref r;
  r.kind = kind;
  return r;
}

}  // namespace

CATError::CATError(const Data& data) : CATBaseUnknown(kind_ref(caa_kind_error), "CATError"), data_(data) {}

HRESULT CATError::GetCode() const { return data_.code; }
const char* CATError::GetMsgCatalog() const { return data_.catalog.c_str(); }
const char* CATError::GetMsgId() const { return data_.key.c_str(); }
int CATError::GetId() const { return data_.id; }
int CATError::GetType() const { return data_.type; }
const char* CATError::GetSourceName() const { return data_.source.c_str(); }
const char* CATError::GetLocation() const { return data_.location.c_str(); }
int CATError::GetLine() const { return data_.line; }
CATUnicodeString CATError::GetNLSMessage() const { return CATUnicodeString::from_utf8(data_.message); }
CATUnicodeString CATError::GetNLSRequest() const { return CATUnicodeString::from_utf8(data_.request); }
CATUnicodeString CATError::GetNLSDiagnostic() const { return CATUnicodeString::from_utf8(data_.diagnostic); }
CATUnicodeString CATError::GetNLSAdvice() const { return CATUnicodeString::from_utf8(data_.advice); }

CATError* CATError::CATGetLastError(HRESULT code) {
  auto& state = caa_state();
  const auto it = state.last_errors.find(code);
  if (it == state.last_errors.end()) return nullptr;
  return new CATError(it->second);
}

namespace {

const char* code_key(HRESULT code) {
  switch (code) {
    case E_FAIL: return "GeneralFailure";
    case E_NOINTERFACE: return "NoInterface";
    case E_INVALIDARG: return "InvalidArgument";
    case E_OUTOFMEMORY: return "OutOfMemory";
    case CAA_E_DEAD: return "DeadObject";
    case CAA_E_RELEASED: return "ReleasedObject";
    case CAA_E_FOREIGN: return "ForeignObject";
    case CAA_E_NO_SESSION: return "NoSession";
    case CAA_E_SESSION_EXISTS: return "SessionExists";
    case CAA_E_NOT_FOUND: return "NotFound";
    case CAA_E_BAD_FILE: return "BadFile";
    case CAA_E_WRITE: return "WriteFailed";
    case CAA_E_LOCKED: return "Locked";
    case CAA_E_FORMAT: return "BadFormat";
    case CAA_E_BAD_UTF8: return "BadUTF8";
    default: return "Failure";
  }
}

const char* code_advice(HRESULT code) {
  switch (code) {
    case CAA_E_NOT_FOUND: return "Check that the file or name exists.";
    case CAA_E_BAD_FILE: return "Check that the file is a document of this system.";
    case CAA_E_WRITE: return "Check the folder's permissions and free space.";
    case CAA_E_NO_SESSION: return "Create a session first.";
    case CAA_E_SESSION_EXISTS: return "Delete the open session first.";
    default: return "Check the arguments of the call.";
  }
}

HRESULT record_failure(HRESULT code, const char* source, std::string_view message, int line) {
  auto& state = caa_state();
  // Written over the last error of the code in place: its texts keep their
  // room, as the same failure comes again and again in a walk.
  CATError::Data& d = state.last_errors[code];
  d.code = code;
  d.catalog = "CAALayer";
  d.key = code_key(code);
  d.id = static_cast<int>(++state.error_count);
  d.type = code == S_FALSE ? 3 : 1;
  d.source = source ? source : "";
  d.location = "platform/caa";
  d.line = line;
  d.message.assign(message.data(), message.size());
  d.request.assign(d.source).append(" failed");
  d.diagnostic = d.key;
  d.advice = code_advice(code);
  return code;
}

}  // namespace

HRESULT caa_fail(HRESULT code, const char* source, const std::string& message, int line) {
  return record_failure(code, source, message, line);
}

HRESULT caa_fail(HRESULT code, const char* source, const char* message, int line) {
  return record_failure(code, source, message ? std::string_view(message) : std::string_view(), line);
}

void caa_raise(HRESULT code, const char* source, const std::string& message) {
  caa_fail(code, source, message);
  if (caa_in_frame()) throw CATError::CATGetLastError(code);
}

void caa_raise_null_var() { caa_raise(E_UNEXPECTED, "CATBaseUnknown_var::ThrowErrorNullVar", "an empty handle"); }

long long caa_error_count() { return caa_state().error_count; }

CATXHContext::CATXHContext() { ++caa_state().frames; }
CATXHContext::~CATXHContext() { --caa_state().frames; }
bool caa_in_frame() { return caa_state().frames > 0; }

// ---------------------------------------------------------------- faults

void caa_fault_set(const char* routine, int call_number, HRESULT code) {
  store_fault_set(caa_state().faults, routine, call_number, code);
}

void caa_fault_refuse_interface(const CATBaseUnknown* object, const char* interface_name) {
  if (!object || !interface_name) return;
  const Caa_ref& r = object->ref();
  caa_state().refused.emplace(r.session, r.document, r.tag, interface_name);
}

void caa_faults_off() {
  store_faults_off(caa_state().faults);
  caa_state().refused.clear();
}

HRESULT caa_fault_check(const char* routine) { return store_fault_check(caa_state().faults, routine).code; }

HRESULT caa_open_call(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc, const char* gone, int kind,
                      const char* not_kind) {
  if (const HRESULT rc = h->check(); FAILED(rc)) return caa_fail(rc, routine, gone);
  if (kind != caa_kind_none && h->ref().kind != kind) return caa_fail(CAA_E_FOREIGN, routine, not_kind);
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  doc = caa_find_document(h->ref());
  return S_OK;
}

bool caa_fault_refused(const Caa_ref& ref, const char* interface_name) {
  const auto& refused = caa_state().refused;
  return !refused.empty() && refused.count({ref.session, ref.document, ref.tag, interface_name}) > 0;
}

void caa_test_answer_windows(bool on) { caa_state().answer_windows = on; }

// ---------------------------------------------------------------- system

const char* CATGetEnv(const char* name) { return name ? std::getenv(name) : nullptr; }

CATLibStatus CATGetEnvValue(const char* name, char** value) {
  if (!value) return CATLibError;
  *value = nullptr;
  const char* set = CATGetEnv(name);
  if (!set) return CATLibError;
  *value = strdup(set);
  return *value ? CATLibSuccess : CATLibError;
}

const char* CATGetTempDirectory() { return os_default_temp_dir(); }

HRESULT CATGetRealPath(const CATUnicodeString& path, CATUnicodeString& real) {
  static const char* const routine = "CATGetRealPath";
  real = CATUnicodeString();
  if (path.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty path");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  std::error_code ec;
  const std::filesystem::path found = std::filesystem::canonical(std::filesystem::path(path.utf8()), ec);
  if (ec) return caa_fail(CAA_E_NOT_FOUND, routine, "no file " + path.utf8());
  real = CATUnicodeString::from_utf8(found.string());
  return S_OK;
}

HRESULT CATGetPrintablePath(const CATUnicodeString& path, CATUnicodeString& printable) {
  static const char* const routine = "CATGetPrintablePath";
  printable = CATUnicodeString();
  if (path.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty path");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  std::error_code ec;
  std::filesystem::path shown = std::filesystem::absolute(std::filesystem::path(path.utf8()), ec);
  if (ec) shown = std::filesystem::path(path.utf8());
  printable = CATUnicodeString::from_utf8(shown.lexically_normal().string());
  return S_OK;
}

int CATGetOperatingSystem(int* os_code) {
  if (const HRESULT rc = caa_fault_check("CATGetOperatingSystem"); rc != 0) {
    caa_fail(rc, "CATGetOperatingSystem", "fault");
    if (os_code) *os_code = -1;
    return -1;
  }
  const bool windows = caa_state().answer_windows;
  if (os_code) *os_code = windows ? 4 : 7;
  return windows ? 1 : 0;
}

namespace {

void copy_text(char* dest, std::size_t size, const std::string& text) { std::snprintf(dest, size, "%s", text.c_str()); }

}  // namespace

int CATGetSystemInfo(CATSystemInfo* info) {
  if (!info) return caa_fail(E_INVALIDARG, "CATGetSystemInfo", "a null argument"), -1;
  if (const HRESULT rc = caa_fault_check("CATGetSystemInfo"); rc != 0)
    return caa_fail(rc, "CATGetSystemInfo", "fault"), -1;
  struct utsname u {};
  if (uname(&u) != 0) return caa_fail(E_FAIL, "CATGetSystemInfo", "the system does not answer"), -1;
  copy_text(info->HostName, sizeof info->HostName, u.nodename);
  copy_text(info->OSName, sizeof info->OSName, u.sysname);
  copy_text(info->OSVersion, sizeof info->OSVersion, u.release);
  info->MajorVersion = 0;
  info->MinorVersion = 0;
  std::sscanf(u.release, "%d.%d", &info->MajorVersion, &info->MinorVersion);
  CATGetOperatingSystem(&info->OSType);
  return 0;
}

const char* CATGetGALevel() {
  if (const HRESULT rc = caa_fault_check("CATGetGALevel"); rc != 0) return caa_fail(rc, "CATGetGALevel", "fault"), nullptr;
  return "B20";
}

int CATGetSPKLevel() {
  if (const HRESULT rc = caa_fault_check("CATGetSPKLevel"); rc != 0) return caa_fail(rc, "CATGetSPKLevel", "fault"), -1;
  return 0;
}

int CATGetHFXLevel() {
  if (const HRESULT rc = caa_fault_check("CATGetHFXLevel"); rc != 0) return caa_fail(rc, "CATGetHFXLevel", "fault"), -1;
  return 0;
}

int CATOpenDirectory(const char* path, CATDirectory* dir) {
  if (!path || !dir) return caa_fail(E_INVALIDARG, "CATOpenDirectory", "a null argument"), -1;
  dir->entries = nullptr;
  dir->next = 0;
  if (caa_fault_check("CATOpenDirectory") != 0) return caa_fail(E_FAIL, "CATOpenDirectory", "fault"), -1;
  DIR* d = opendir(path);
  if (!d) return caa_fail(CAA_E_NOT_FOUND, "CATOpenDirectory", std::string("cannot read ") + path), -1;
  auto* names = new std::vector<std::string>;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names->emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names->begin(), names->end());
  dir->entries = names;
  return 0;
}

int CATReadDirectory(CATDirectory* dir, CATDirectoryEntry* entry) {
  if (!dir || !dir->entries || !entry) return caa_fail(E_INVALIDARG, "CATReadDirectory", "no directory open"), -1;
  if (caa_fault_check("CATReadDirectory") != 0) return caa_fail(E_FAIL, "CATReadDirectory", "fault"), -1;
  const auto* names = static_cast<std::vector<std::string>*>(dir->entries);
  if (dir->next < 0 || static_cast<std::size_t>(dir->next) >= names->size()) return 1;
  copy_text(entry->name, sizeof entry->name, (*names)[static_cast<std::size_t>(dir->next++)]);
  return 0;
}

int CATCloseDirectory(CATDirectory* dir) {
  if (!dir || !dir->entries) return caa_fail(E_INVALIDARG, "CATCloseDirectory", "no directory open"), -1;
  delete static_cast<std::vector<std::string>*>(dir->entries);
  dir->entries = nullptr;
  dir->next = 0;
  return 0;
}

// ---------------------------------------------------------------- sessions

namespace {

CATSession the_session_handle;

}  // namespace

HRESULT Create_Session(const char* name, CATSession*& session) {
  static const char* const routine = "Create_Session";
  session = nullptr;
  if (!name || !*name) return caa_fail(E_INVALIDARG, routine, "a session needs a name");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  auto& state = caa_state();
  // A session open already: S_FALSE, as CATIA V5 answers, with no session
  // given (the open one stays as it is).
  if (state.session) return caa_fail(S_FALSE, routine, "the session " + state.session->name + " is open");
  state.session = std::make_unique<Caa_session>();
  state.session->name = name;
  state.session->generation = ++state.generations;
  session = &the_session_handle;
  return S_OK;
}

HRESULT Delete_Session(const char* name, int reserved, int reserved2) {
  static const char* const routine = "Delete_Session";
  if (!name || reserved != 0 || reserved2 != 0) return caa_fail(E_INVALIDARG, routine, "bad arguments");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  auto& state = caa_state();
  if (!state.session || state.session->name != name)
    return caa_fail(CAA_E_NOT_FOUND, routine, std::string("no session ") + name);
  caa_end_session();
  return S_OK;
}

CATSession* CATSession::GetPtrSession() { return caa_current_session(); }

CATSession* caa_current_session() { return caa_state().session ? &the_session_handle : nullptr; }

void caa_end_session() {
  auto& state = caa_state();
  if (state.session) {
    for (auto& [id, doc] : state.session->documents) caa_release_kernel_bodies(*doc);
    for (auto& [id, doc] : state.session->containers) caa_release_kernel_bodies(*doc);
  }
  caa_forget_found_document();
  state.session.reset();
}

// ---------------------------------------------------------------- settings

namespace {

const char* const repository_names[] = {"NodeCustomize", "CATSysCacheSetting", "CATLieUnits", "CATMaterialCatalog",
                                        "VisualizationRepository", "Publish"};
constexpr int repository_count = 6;

void make_settings() {
  auto& state = caa_state();
  if (state.settings_made) return;
  state.settings_made = true;
  auto text = [](const char* v) { return Caa_setting_value{true, 0, v}; };
  auto number = [](int v) { return Caa_setting_value{false, v, ""}; };
  state.settings["NodeCustomize"] = {
      {"InstRefLoadFormat", text("<Instance name>")}, {"InstRefUnloadFormat", text("<Instance name>")},
      {"PrdRefFormat", text("<Part number>")},        {"editorFormat", text("<Part number>")},
      {"InstRefLoadDisplay", number(1)},              {"InstRefUnloadDisplay", number(1)},
      {"PrdRefDisplay", number(1)},
  };
  state.settings["CATSysCacheSetting"] = {{"ActivationMode", number(0)}, {"PathList", text("/tmp/CATCache")}};
  state.settings["CATLieUnits"] = {{"LENGTH", text("mm")}};
  state.settings["CATMaterialCatalog"] = {{"CatalogPath", text("")}};
  state.settings["VisualizationRepository"] = {{"Lowlight", number(0x808080)}};
  state.settings["Publish"] = {{"SaveInOneFile", number(0)}};
}

CATSettingRepository repositories[] = {CATSettingRepository(0), CATSettingRepository(1), CATSettingRepository(2),
                                       CATSettingRepository(3), CATSettingRepository(4), CATSettingRepository(5)};

Caa_setting_value* find_setting(const char* repository, const char* name, HRESULT* rc) {
  make_settings();
  if (!name) {
    *rc = E_INVALIDARG;
    return nullptr;
  }
  auto& r = caa_state().settings[repository];
  const auto it = r.find(name);
  if (it == r.end()) {
    *rc = CAA_E_NOT_FOUND;
    return nullptr;
  }
  return &it->second;
}

}  // namespace

CATSettingRepository* CATSettingRepository::GetRepository(const char* name) {
  static const char* const routine = "CATSettingRepository::GetRepository";
  if (!name) return caa_fail(E_INVALIDARG, routine, "a null name"), nullptr;
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault"), nullptr;
  for (int i = 0; i < repository_count; ++i)
    if (std::strcmp(repository_names[i], name) == 0) return &repositories[i];
  return caa_fail(CAA_E_NOT_FOUND, routine, std::string("no repository ") + name), nullptr;
}

const char* CATSettingRepository::name() const { return repository_names[index_]; }

HRESULT CATSettingRepository::ReadSetting(const char* setting, CATUnicodeString* value) {
  static const char* const routine = "CATSettingRepository::ReadSetting";
  HRESULT rc = S_OK;
  if (!value) return caa_fail(E_INVALIDARG, routine, "a null value");
  if (const HRESULT f = caa_fault_check(routine); f != 0) return caa_fail(f, routine, "fault");
  Caa_setting_value* s = find_setting(name(), setting, &rc);
  if (!s) return caa_fail(rc, routine, "no such setting");
  if (!s->text) return caa_fail(CAA_E_FOREIGN, routine, "the setting is a number");
  *value = CATUnicodeString::from_utf8(s->value);
  return S_OK;
}

HRESULT CATSettingRepository::ReadSetting(const char* setting, int* value) {
  static const char* const routine = "CATSettingRepository::ReadSetting";
  HRESULT rc = S_OK;
  if (!value) return caa_fail(E_INVALIDARG, routine, "a null value");
  if (const HRESULT f = caa_fault_check(routine); f != 0) return caa_fail(f, routine, "fault");
  Caa_setting_value* s = find_setting(name(), setting, &rc);
  if (!s) return caa_fail(rc, routine, "no such setting");
  if (s->text) return caa_fail(CAA_E_FOREIGN, routine, "the setting is a text");
  *value = s->number;
  return S_OK;
}

HRESULT CATSettingRepository::WriteSetting(const char* setting, const CATUnicodeString& value) {
  static const char* const routine = "CATSettingRepository::WriteSetting";
  HRESULT rc = S_OK;
  Caa_setting_value* s = find_setting(name(), setting, &rc);
  if (!s) return caa_fail(rc, routine, "no such setting");
  if (!s->text) return caa_fail(CAA_E_FOREIGN, routine, "the setting is a number");
  s->value = value.utf8();
  return S_OK;
}

HRESULT CATSettingRepository::WriteSetting(const char* setting, int value) {
  static const char* const routine = "CATSettingRepository::WriteSetting";
  HRESULT rc = S_OK;
  Caa_setting_value* s = find_setting(name(), setting, &rc);
  if (!s) return caa_fail(rc, routine, "no such setting");
  if (s->text) return caa_fail(CAA_E_FOREIGN, routine, "the setting is a text");
  s->number = value;
  return S_OK;
}

int CATSettingRepository::GetSettingCount() const {
  make_settings();
  return static_cast<int>(caa_state().settings[name()].size());
}

HRESULT CATSettingRepository::GetSetting(int index, CATUnicodeString& setting, CATUnicodeString& value) const {
  static const char* const routine = "CATSettingRepository::GetSetting";
  if (index < 1 || index > GetSettingCount()) return caa_fail(CAA_E_NOT_FOUND, routine, "no setting of that index");
  auto it = caa_state().settings[name()].begin();
  std::advance(it, index - 1);
  setting = CATUnicodeString::from_utf8(it->first);
  value = CATUnicodeString::from_utf8(it->second.text ? it->second.value : std::to_string(it->second.number));
  return S_OK;
}

// ---------------------------------------------------------------- components

HRESULT CATISysCacheSettingAtt::GetActivationMode(CATBoolean& on) {
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, "CATISysCacheSettingAtt::GetActivationMode", "gone");
  int v = 0;
  const HRESULT rc = CATSettingRepository::GetRepository("CATSysCacheSetting")->ReadSetting("ActivationMode", &v);
  if (SUCCEEDED(rc)) on = v ? TRUE_CAA : FALSE_CAA;
  return rc;
}

HRESULT CATISysCacheSettingAtt::SetActivationMode(CATBoolean on) {
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, "CATISysCacheSettingAtt::SetActivationMode", "gone");
  if (const HRESULT rc = caa_fault_check("CATISysCacheSettingAtt::SetActivationMode"); rc != 0)
    return caa_fail(rc, "CATISysCacheSettingAtt::SetActivationMode", "fault");
  return CATSettingRepository::GetRepository("CATSysCacheSetting")->WriteSetting("ActivationMode", on ? 1 : 0);
}

HRESULT CATISysCacheSettingAtt::GetPathList(CATListValCATUnicodeString& directories) {
  if (const HRESULT rc = check(); FAILED(rc)) return caa_fail(rc, "CATISysCacheSettingAtt::GetPathList", "gone");
  CATUnicodeString text;
  const HRESULT rc = CATSettingRepository::GetRepository("CATSysCacheSetting")->ReadSetting("PathList", &text);
  if (FAILED(rc)) return rc;
  directories.RemoveAll();
  const std::string& all = text.utf8();
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find(':', start), all.size());
    if (end > start) directories.Append(CATUnicodeString::from_utf8(all.substr(start, end - start)));
    start = end + 1;
  }
  return S_OK;
}

HRESULT CATInstantiateComponent(const char* component, const IID& iid, void** out) {
  static const char* const routine = "CATInstantiateComponent";
  if (!out) return caa_fail(E_INVALIDARG, routine, "a null result");
  *out = nullptr;
  if (!component) return caa_fail(E_INVALIDARG, routine, "a null component name");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  if (std::strcmp(component, "CATSysCacheSettingCtrl") != 0)
    return caa_fail(CAA_E_NOT_FOUND, routine, std::string("no component ") + component);
  const char* name = caa_interface_name(iid);
  if (!name || (std::strcmp(name, "CATISysCacheSettingAtt") != 0 && std::strcmp(name, "CATBaseUnknown") != 0))
    return caa_fail(E_NOINTERFACE, routine, "the component does not answer the interface");
  *out = caa_make_handle(kind_ref(caa_kind_component), name);
  return S_OK;
}

// ---------------------------------------------------------------- reset

void caa_reset() {
  auto& state = caa_state();
  caa_end_session();
  state.last_errors.clear();
  state.error_count = 0;
  state.frames = 0;
  state.answer_windows = false;
  state.settings.clear();
  state.settings_made = false;
  store_faults_off(state.faults);
  state.refused.clear();
  caa_vis_reset();
  for (CATBaseUnknown* h : state.retired) delete h;
  state.retired.clear();
  handles_held = 0;
}
