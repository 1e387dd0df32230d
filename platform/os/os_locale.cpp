// The numeric locale of the process.
#include "platform/os/os_locale.h"

#include <clocale>

#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"

int os_use_c_numeric_locale() {
  if (int code = os_fault_check("os_use_c_numeric_locale")) return code;
  return std::setlocale(LC_NUMERIC, "C") ? OS_OK : OS_ERR_FAILED;
}
