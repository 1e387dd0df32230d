#pragma once
// The components of the installation that the read leg calls when they are
// present: the model-based extensions, the unfolded context of a sheet
// metal part and the customer extension.  This build has none of them:
// the model-based extension answers that it is not installed, the unfolded
// context is empty and the customer extension adds nothing.
#include "platform/caa/core/caa_string.h"

class CATDocument;
class CATBaseUnknown;

// Non-zero when the installation has the model-based extension; 0 here.
int VXC_mbd_extension();
// The name of the part's unfolded context; empty here.
CATUnicodeString VXC_get_unfolded_context(CATBaseUnknown*& part);
// The customer's call after a document is opened; nothing here.
void VXCKolvaneExtension(CATDocument* document, const CATUnicodeString& name);
