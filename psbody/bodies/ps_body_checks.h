#pragma once
// The steps shared by the one-piece body builders: their tolerant
// modelling level, the working blocks they own, the kernel check's fault
// lists, the geometry simplification and the mass property line of a
// finished body.

#include "gco/model/gco_block.h"

// The pstolmodel level when tolerant modelling is on (1 to 99), else 0.
int tolmod_level();

// A working block owned by a builder, freed entity by entity when it goes
// (once `used`).
struct Owned_block {
  GCO_block_struct block{nullptr, 0, 0, -1};
  bool used = false;
  Owned_block() = default;
  Owned_block(const Owned_block&) = delete;
  Owned_block& operator=(const Owned_block&) = delete;
  ~Owned_block() {
    if (used) free_gco_block(&block);
  }
};

// The three lists and the fault count of one CHCKEN of a body; the lists
// (and the entities of the third) are deleted by the next check and when
// the object goes.
struct Ps_check_lists {
  int tokens = 0, entities = 0, positions = 0, count = 0, fault = 0;
  void check(int body);
  void release();
  Ps_check_lists() = default;
  Ps_check_lists(const Ps_check_lists&) = delete;
  Ps_check_lists& operator=(const Ps_check_lists&) = delete;
  ~Ps_check_lists() { release(); }
};

// SIMPEN on the body, with its error or count line.
void simplify_ps_body(int body);

// MASSPR of the body: its area and volume on the info channel, in
// millimetres for a small body, else in metres.
void report_ps_body_mass_properties(int body);
