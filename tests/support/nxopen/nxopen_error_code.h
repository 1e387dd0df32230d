#pragma once
// The error code an NX Open call throws, for the tests of the layer's
// classes: 0 when the call returns.

#include <functional>

#include "platform/nxopen/classes/nxopen_classes.h"

inline int nxopen_error_code(const std::function<void()>& call) {
  try {
    call();
  } catch (const NXOpen::NXException& e) {
    return e.ErrorCode();
  }
  return 0;
}
