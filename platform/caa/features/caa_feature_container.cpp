// The feature container of a feature's document (caa_spec.h).
#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"

// Gives the container as a handle on the feature's whole document, keeping only session and
// document of the reference. A dead handle or a non-feature raises a failure and gives null; a
// document without the interface gives null without one raised here.
CATBaseUnknown* CATISpecObject::GetFeatContainer() {
  static const char* const routine = "CATISpecObject::GetFeatContainer";
  if (const HRESULT rc = check(); FAILED(rc)) {
    caa_fail(rc, routine, "the object is gone");
    return nullptr;
  }
  if (ref().kind != caa_kind_feature) {
    caa_fail(E_NOINTERFACE, routine, "not a feature");
    return nullptr;
  }
  Caa_ref document;
  document.kind = caa_kind_document;
  document.session = ref().session;
  document.document = ref().document;
  if (!caa_answers(document, "CATIPrtContainer")) return nullptr;
  return caa_make_handle(document, "CATIPrtContainer");
}
