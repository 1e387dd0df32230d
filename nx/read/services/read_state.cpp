/*
 * Holds the one state object and solid table shared by a read, and derives the length factor from
 * the two unit fields, which must be set first.
 */
#include "nx/read/services/read_state.h"

#include "platform/os/os_env.h"

Nx_read_state nx_read_state;

void reset_nx_read_state() { nx_read_state = Nx_read_state{}; }

void update_part_scale() {
  Nx_read_state& s = nx_read_state;
  s.part_scale = 1.0;
  if (s.part_units <= 0) return;
  // Other pairs, such as 25.4 with 25.4, keep 1.0.
  if (s.part_units == 1.0 && s.model_units == 25.4) s.part_scale = 0.03937007874015748;
  else if (s.part_units == 25.4 && s.model_units == 1.0) s.part_scale = 25.4;
}

bool nx_read_debug() { return os_getenv("VXL_DEBUG") != nullptr; }

namespace {
std::vector<Nx_solid_record> solid_table;
}  // namespace

std::vector<Nx_solid_record>& nx_solid_table() { return solid_table; }
