#pragma once
// The status checks of the NX Open classes: a non-zero status of a layer
// routine is thrown as an NXException carrying the routine's fail message.

namespace NXOpen::status {

[[noreturn]] void fail(int status);

inline void check(int status) {
  if (status != 0) fail(status);
}

}  // namespace NXOpen::status
