#pragma once
// Inside the layer: what the electrical objects' files (caa_electrical.cpp,
// caa_electrical_shape.cpp, caa_electrical_supports.cpp) share in reaching
// their rows of the object store.

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_state.h"

// S_OK with the handle's document when the handle is alive and no fault
// is armed for the routine; else the failure, raised for the routine
// (CAA_E_DEAD when the handle's document is gone).
HRESULT caa_elec_live(const CATBaseUnknown* handle, const char* routine, Caa_doc*& doc);

// Whether the tag is that of a product or an instance of the store.
bool caa_elec_is_product(const Store& store, int tag);

// A CATIProduct handle on the product of the tag, in the session and
// document of `like`.
CATBaseUnknown_var caa_elec_product_handle(const Caa_ref& like, int tag);
