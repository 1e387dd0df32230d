#include "nx/writer/services/write_state.h"

Nx_write_state nx_write;
Nx_build nx_build;
std::function<void()> nx_before_close_hook;

void reset_nx_write_state() {
  nx_write = Nx_write_state{};
  clear_mapping_tables(nx_write.maps);
}

const Nx_build& select_nx_build(int release) {
  switch (release) {
    case 90: nx_build = Nx_build{90, " 9.0", 260}; break;
    case 85: nx_build = Nx_build{85, " 8.5", 240}; break;
    default: nx_build = Nx_build{}; break;
  }
  return nx_build;
}
