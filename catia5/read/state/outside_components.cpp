#include "catia5/read/state/outside_components.h"

int VXC_mbd_extension() { return 0; }

CATUnicodeString VXC_get_unfolded_context(CATBaseUnknown*&) { return CATUnicodeString(); }

void VXCKolvaneExtension(CATDocument*, const CATUnicodeString&) {}
