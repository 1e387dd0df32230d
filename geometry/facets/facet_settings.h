#pragma once
// The run settings the facetting reads: the chord tolerance (the "soltol"
// keyword's value, which a step may replace for one call and put back), the
// unit factor, the continuity and diagnostics switches and the edge
// tolerance, with the label that messages print before an entity's id.

#include "runtime/core/run_state.h"

// The chord tolerance in model units as the run has set it (-1 until set).
inline double facet_tolerance_setting() { return run_settings.facet.soltol; }
inline void set_facet_tolerance(double tol) { run_settings.facet.soltol = tol; }

// Millimetres per model unit (1 when not positive).
inline double model_unit_factor() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// Model length per kernel length unit: every length handed to the kernel
// is divided by it (1000 for a model in millimetres, the kernel working in
// metres; the writers set it from the model's units).
inline double kernel_length_divisor() { return run_settings.scale; }

// The chord tolerance the distributions use: the run's value when it is
// positive, else 0.01 mm in model units.
inline double facet_tolerance() {
  const double t = run_settings.facet.soltol;
  return t > 0 ? t : 0.01 / model_unit_factor();
}

// The continuity switch ("force", on by default; "noforce" clears it).
inline bool facet_continuity() { return run_settings.facet.force_cont != 0; }
// The facetting diagnostics switch ("soldiags").
inline bool facet_diagnostics() { return run_settings.facet.soldiags != 0; }
// The edge tolerance ("edge_tol"); -1 when not given.
inline double edge_facet_tolerance() { return run_settings.facet.edge_tol; }

// Replaces the chord tolerance while it lives and puts the earlier value
// back when it goes.
class Facet_tolerance_scope {
 public:
  explicit Facet_tolerance_scope(double tol) : saved_(run_settings.facet.soltol) {
    run_settings.facet.soltol = tol;
  }
  ~Facet_tolerance_scope() { run_settings.facet.soltol = saved_; }
  Facet_tolerance_scope(const Facet_tolerance_scope&) = delete;
  Facet_tolerance_scope& operator=(const Facet_tolerance_scope&) = delete;

 private:
  double saved_;
};

// The label messages print before an entity's id: the program's entity-id
// label, or "orig id" when that is empty or 20 characters or longer.
const char* facet_id_label();
