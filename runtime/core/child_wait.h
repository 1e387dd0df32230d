#pragma once
// Waiting for a child program (os_spawn_start) inside a recovery point.  A
// signal that ends the run while the child works (an interrupt, a
// termination) stops the child (os_stop_child: a termination request, a
// kill after its grace time, waited for), runs `on_end` so that the caller's
// temporaries go, and then ends the run as the handler ends it; a fault
// there is handled the same way and the result is -1.  Without signal
// trapping (`no_sigtrp`) the run's signals keep their default actions and
// the child is simply waited for.

#include <csetjmp>

#include "platform/os/os_spawn.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_state.h"

template <class On_end>
int wait_for_child(int child, On_end on_end) {
  // Kept in a static so that a resumed recovery point sees it.
  static volatile int running = 0;
  if (run_settings.catia4_writer.no_sigtrp) return os_wait_child(child);
  running = child;
  push_recovery_context();
  const bool pushed = recovery_stack != nullptr;
  if (pushed && sigsetjmp(recovery_stack->context, 1) != 0) {
    const int signal = last_trapped_signal;
    if (running > 0) os_stop_child(running);
    running = 0;
    on_end();
    end_run_on_interrupt(signal);
    return -1;
  }
  const int code = os_wait_child(child);
  running = 0;
  if (pushed) pop_recovery_context();
  return code;
}
