// The type tests, show state and placement of annotations (fdt_accessors.h).
#include <cstring>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/annotation_wrappers/fdt_support.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_visu.h"

using namespace cv5_fdt;

namespace {

// The identifier a test compares, and whether it compares the super type;
// null for a test of no comparison (74 .. 76, and numbers of no test).
const IID* compared(int test, bool& super) {
  super = test < 10;
  if (test == 80 || test == 81 || (test >= 100 && test <= 107)) return &caa_tps_kind(1)->identifier;
  if (test >= 74 && test <= 76) return nullptr;
  const Caa_tps_kind* row = caa_tps_kind(test);
  return row ? &row->identifier : nullptr;
}

// The interface tests 74, 75, 76, 80 and 81 query first.
const char* queried(int test) {
  if (test < 74 || test > 81) return nullptr;
  const Caa_tps_kind* row = caa_tps_kind(test);
  return row ? row->interface_name : nullptr;
}

// The box of a representation's 2D bags, the last one met winning.
void annotation_rep_box(const CATRep* rep, double corners[8]) {
  if (!rep) return;
  if (rep->IsAKindOf("CAT3DBagRep")) {
    if (const CATRepList* children = rep->GetChildren())
      for (const CATRep* child : *children) annotation_rep_box(child, corners);
    return;
  }
  if (!rep->IsAKindOf("CAT2DBagRep")) return;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static_cast<const CAT2DRep*>(rep)->GetBoundingElement().GetParameters(x1, x2, y1, y2);
  const double box[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
  std::memcpy(corners, box, sizeof box);
}

// The corners of the extent: true when a source gave them (an annotation
// component whose read fails gives none, and no other source is asked).
bool extent_of(void* annotation, double corners[8]) {
  if (CATVar<CATIDrwAnnotationComponent> component = query<CATIDrwAnnotationComponent>(annotation)) {
    // The component is the source even when its read fails (the corners
    // then as they were).
    double read[8] = {};
    if (FAILED(component->GetCorners(read))) return false;
    std::memcpy(corners, read, sizeof read);
    return true;
  }
  CATVar<CATI3DGeoVisu> visu = query<CATI3DGeoVisu>(annotation);
  CATRep* rep = visu ? visu->GiveRep() : nullptr;
  if (!rep) return false;
  double box[8] = {};
  annotation_rep_box(rep, box);
  std::memcpy(corners, box, sizeof box);
  return true;
}

}  // namespace

int VXC_read_fdt_cmp_guid(int test, void* annotation) {
  if (!annotation) return 0;
  CATVar<CATITPS> tps = query<CATITPS>(annotation);
  IID super_type{}, type{};
  if (!tps || FAILED(tps->GetSuperType(super_type)) || FAILED(tps->GetType(type))) return 0;
  if (const char* name = queried(test)) {
    void* out = nullptr;
    if (SUCCEEDED(static_cast<CATBaseUnknown*>(annotation)->QueryInterface(name, &out)) && out) {
      static_cast<CATBaseUnknown*>(out)->Release();
      return 1;
    }
  }
  bool super = false;
  const IID* iid = compared(test, super);
  if (!iid) return 0;
  return (super ? super_type : type) == *iid ? 1 : 0;
}

int VXC_read_fdt_cmp_guid_list_iid(int test, void* identifiers, int index) {
  const IID* const* list = static_cast<const IID* const*>(identifiers);
  if (!list || index < 0 || !list[index]) return 0;
  bool super = false;
  const IID* iid = compared(test, super);
  return iid && *list[index] == *iid ? 1 : 0;
}

int VXC_read_fdt_annotation_show_state(void* object) {
  CATVar<CATIVisProperties> properties = query<CATIVisProperties>(object);
  if (!properties) return 0;
  CATVisPropertiesValues values;
  if (FAILED(properties->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType, 0, 0))) return 0;
  CATShowAttribut show = CATShowAttr;
  if (FAILED(values.GetShowAttr(show))) return 0;
  return static_cast<int>(show);
}

void VXC_RD_annotation_extents_wrapper(void* annotation, double* corners) {
  if (!annotation || !corners) return;
  extent_of(annotation, corners);
}

void VXC_RD_annotation_extents_wrapper(void* annotation, int corner, double* x, double* y) {
  if (!annotation || corner < 1 || corner > 4) return;
  double corners[8] = {};
  if (!extent_of(annotation, corners)) return;
  if (x) *x = corners[2 * (corner - 1)];
  if (y) *y = corners[2 * (corner - 1) + 1];
}

void VXC_RD_annotation_data_wrapper(void* annotation, double* x, double* y, double* angle) {
  if (!annotation || !x || !y || !angle) return;
  *x = 0.0, *y = 0.0, *angle = 0.0;
  if (CATVar<CATIDrwAnnotation> placed = query<CATIDrwAnnotation>(annotation)) {
    placed->GetPosition(*x, *y);
    placed->GetAngle(*angle);
  }
  if (CATVar<CATIDrwAnnotationComponent> component = query<CATIDrwAnnotationComponent>(annotation)) {
    double corners[8] = {};
    component->GetCorners(corners);
    *x = corners[0], *y = corners[1];
  }
}
