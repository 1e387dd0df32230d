// The object interface of 3D centrelines (nxopen_centerline_classes.h).
#include "platform/nxopen/classes/nxopen_centerline_classes.h"

#include <cstdio>

#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_centerlines.h"

namespace NXOpen {

namespace {

using status::check;
using status::fail;

// A live 3D centreline: its record (the routine's fault checked first).
const Store_object& centerline_of(const char* routine, tag_t tag) {
  // The fault comes before the tag lookup, so a fault set for the routine wins over a bad tag. The
  // result refers into the part's store and is no copy.
  check(nx_enter(routine));
  Nx_part* part;
  int local;
  check(nx_find_kind(tag, nx_centerline, part, local));
  const Store_object& o = *store_find(part->store, local);
  if (nx_centerline_subtype(o) != UF_draft_cylindrical_cline_subtype) fail(UF_ERR_WRONG_CLASS);
  return o;
}

}  // namespace

// A colour with its own values answers without the palette; otherwise the index is looked up at
// each call, so a changed palette shows.
NXColor::Rgb NXColor::GetRgb() const {
  check(nx_enter("NXOpen::NXColor::GetRgb"));
  if (own_) return rgb_;
  char* name = nullptr;
  double values[3];
  check(UF_DISP_ask_color(index_, UF_DISP_rgb_model, &name, values));
  UF_free(name);
  return {values[0], values[1], values[2]};
}

namespace Annotations {

bool PmiCenterline3dBuilder::Validate() {
  // The record is not used; the call is made for its checks. A centreline deleted since the
  // builder was made therefore throws instead of giving false.
  centerline_of("NXOpen::Annotations::PmiCenterline3dBuilder::Validate", centerline_);
  return true;
}

NXObject* PmiCenterline3dBuilder::Commit() {
  centerline_of("NXOpen::Annotations::PmiCenterline3dBuilder::Commit", centerline_);
  return dynamic_cast<NXObject*>(NXObjectManager::Get(centerline_));
}

PmiCenterline3dBuilder* CenterlineCollection::CreatePmiCenterline3dBuilder(PmiCenterline3d* centerline) {
  check(nx_enter("NXOpen::Annotations::CenterlineCollection::CreatePmiCenterline3dBuilder"));
  // Tested before Tag() is called on the pointer.
  if (!centerline) fail(UF_ERR_NULL_ARGUMENT);
  const Store_object& o =
      centerline_of("NXOpen::Annotations::CenterlineCollection::CreatePmiCenterline3dBuilder", centerline->Tag());
  // The colour index is copied now, so a later change of the centreline's display does not reach
  // this builder's settings.
  return new PmiCenterline3dBuilder(centerline->Tag(), o.properties[nx_p_display].ints[nx_d_color]);
}

}  // namespace Annotations

}  // namespace NXOpen
