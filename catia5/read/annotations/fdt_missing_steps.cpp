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
// Why a per-kind step left the annotation out.
std::string omission;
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

void fdt_note_omission(const std::string& reason) { omission = reason; }

std::string fdt_take_omission() {
  std::string reason;
  reason.swap(omission);
  return reason;
}

namespace {

// Names an annotation as not written: "Warn: 3D annotation <alias> of kind
// <kind> <why>" as a warning and in the account.
void name_annotation(void* annotation, const char* kind, const std::string& why) {
  std::string name;
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) name = alias->GetAlias().utf8();
  const std::string reason =
      "Warn: 3D annotation " + name + " of kind " + (kind ? kind : "Unknown") + " " + why;
  log_warning("%s\n", reason.c_str());
  account_not_read("Annotations", name.c_str(), reason.c_str());
}

}  // namespace

void fdt_name_not_read(void* annotation, const char* kind) {
  name_annotation(annotation, kind, "is not read yet");
  set_read_error_flag();
}

void fdt_name_unread(void* annotation, const char* kind, const char* why) {
  name_annotation(annotation, kind, why ? why : "is not read");
}

// The read goes on whole: what the options leave out is no read error.
void fdt_name_left_out(void* annotation, const char* kind, const char* option) {
  name_annotation(annotation, kind, std::string("is not read without ") + (option ? option : "another option"));
}
