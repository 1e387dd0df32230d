// The report of an NX Open exception met while a PMI object is read.
#include "nx/read/pmi/records/pmi_exceptions.h"

#include <cstdio>

#include "platform/nxopen/classes/nxopen_classes.h"

void report_pmi_exception(const char* routine, tag_t tag, const NXOpen::NXException& e) {
  std::printf("ERROR : Exception thown in '%s' for tag %d Message : %s Code : %d\n", routine, static_cast<int>(tag),
              e.what(), e.ErrorCode());
  try {
    NXOpen::NXException::AssertErrorCode(e.ErrorCode());
  } catch (const NXOpen::NXException&) {
  }
}
