// What the annotation reader's type step learns of a step that could not
// read its annotation (it is then named as not read rather than dropped),
// and the tests' stand-ins of the per-kind steps and the stroked reader.
#include <cstdio>
#include <string>

#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/features/body_reader.h"
#include "frame/reports/entity_account.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Set by a missing step during one annotation's type step.
bool missing_met = false;
Fdt_kind_stand_in kind_stand_in = nullptr;
Fdt_rep_stand_in rep_stand_in = nullptr;

}  // namespace

void fdt_step_missing() { missing_met = true; }

bool fdt_missing_pending() { return missing_met; }

void fdt_set_stand_ins(Fdt_kind_stand_in kind, Fdt_rep_stand_in representation) {
  kind_stand_in = kind;
  rep_stand_in = representation;
}

Fdt_kind_stand_in fdt_kind_stand_in() { return kind_stand_in; }

Fdt_rep_stand_in fdt_rep_stand_in() { return rep_stand_in; }

bool fdt_take_missing() {
  const bool met = missing_met;
  missing_met = false;
  return met;
}

void fdt_name_not_read(void* annotation, const char* kind) {
  std::string name;
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) name = alias->GetAlias().utf8();
  char reason[512];
  std::snprintf(reason, sizeof reason, "Warn: 3D annotation %s of kind %s is not read yet", name.c_str(),
                kind ? kind : "Unknown");
  log_warning("%s\n", reason);
  account_not_read("Annotations", name.c_str(), reason);
  set_read_error_flag();
}


void fdt_name_left_out(void* annotation, const char* kind, const char* option) {
  std::string name;
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) name = alias->GetAlias().utf8();
  char reason[512];
  std::snprintf(reason, sizeof reason, "Warn: 3D annotation %s of kind %s is not read without %s", name.c_str(),
                kind ? kind : "Unknown", option ? option : "another option");
  log_warning("%s\n", reason);
  account_not_read("Annotations", name.c_str(), reason);
}
