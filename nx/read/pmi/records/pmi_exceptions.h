#pragma once
// The report of an NX Open exception met while a PMI object is read: the
// error line on standard output with the routine, the object's tag, the
// message and the code, and the code handed to NX's assertion (whose
// re-throw is caught here).

#include "platform/nxopen/api/uf_types.h"

namespace NXOpen {
class NXException;
}

void report_pmi_exception(const char* routine, tag_t tag, const NXOpen::NXException& e);
