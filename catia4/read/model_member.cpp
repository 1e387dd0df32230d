#include "catia4/read/model_member.h"

#include <csetjmp>
#include <csignal>
#include <cstring>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/value_stacks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/block_copy.h"
#include "runtime/core/progress.h"
#include "runtime/core/recovery.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kTrapped[] = {SIGSEGV, SIGINT, SIGILL, SIGFPE, SIGTERM, SIGHUP, SIGXFSZ};
constexpr int kTrappedCount = static_cast<int>(sizeof kTrapped / sizeof kTrapped[0]);

// Open, read and finish; the status of the open, the step's result, or 0.
int open_and_read(const char* path, GCO_block_struct& scratch, const Model_member_step& step) {
  char title[81];
  std::memset(title, 0, sizeof title);
  const int open = open_catia_model(title, path, nullptr, 1);
  if (open != 0) {
    if (run_settings.debug_level != 0) log_warning("Warning unable to open catia file\n%s\n", path);
    return open;
  }
  print_catia_title(title);
  const int r = run_settings.catia4_reader.add_refassyname ? 0 : step(scratch);
  finish_model_read(path);
  return r == 0 ? 0 : -1;
}

// The read under a recovery point; sets signal when one stopped it.  Kept
// free of objects with destructors, which a resumed recovery point skips.
int guarded_read(const char* path, GCO_block_struct* scratch, const Model_member_step* step, int* signal) {
  // The program's own handlers give way to the recovery handlers for the
  // read; the caller puts them back.
  install_signal_handlers(2, 100, 100, 100);
  push_recovery_context();
  if (recovery_stack && sigsetjmp(recovery_stack->context, 1) != 0) {
    *signal = last_trapped_signal;
    return MODEL_MEMBER_SIGNAL;
  }
  const bool guarded = recovery_stack != nullptr;
  const int r = open_and_read(path, *scratch, *step);
  if (guarded) pop_recovery_context();
  return r;
}

void report_signal(int signal, const char* path) {
  const char* stars = " *******************************************\n";
  log_screen(own_text, stars);
  log_screen(" ******************************************* \n");
  log_screen("*** unknown signal error\n");
  log_screen("***  Signal %d Error Occured - EXITING\n", signal);
  log_error("***  Signal %d Error Occured - EXITING\n%s\n", signal, path);
  log_screen(own_text, stars);
  log_screen(own_text, stars);
}

}  // namespace

int read_open_model(GCO_block_struct& scratch) {
  // The solid readers' value stacks start empty for each model, and the
  // surface check resolves its tolerance and opens its file anew.
  value_stack_free(0);
  reset_brep_read_state();
  if (catia4_masks.mask_file == 0) {
    reset_catia4_masks();
    apply_catia4_name_options();
  }
  return get_cat_gco(scratch);
}

int read_model_member(const std::string& path, GCO_block_struct& block, std::vector<int>& members) {
  return read_model_member_with(path, block, members, read_open_model);
}

int read_model_member_with(const std::string& path, GCO_block_struct& block, std::vector<int>& members,
                           const Model_member_step& step) {
  if (run_settings.debug_level == 1) log_screen("%s\n", path.c_str());
  struct sigaction saved[kTrappedCount];
  for (int i = 0; i < kTrappedCount; ++i) sigaction(kTrapped[i], nullptr, &saved[i]);

  // The component of the run names a part of the structure, not a
  // workspace of the model: the model is read whole.
  const int component_mode = run_settings.component_mode;
  run_settings.component_mode = 0;

  GCO_block_struct scratch{nullptr, 0, 0, block.read_leg};
  int signal = 0;
  int r = guarded_read(path.c_str(), &scratch, &step, &signal);
  for (int i = 0; i < kTrappedCount; ++i) sigaction(kTrapped[i], &saved[i], nullptr);
  run_settings.component_mode = component_mode;

  if (r == MODEL_MEMBER_SIGNAL) {
    // A request to stop ends the run; a fault costs this model alone.
    end_run_on_interrupt(signal);
    report_signal(signal, path.c_str());
    // The model stays open after a fault in its read: close it and start
    // the reader afresh for the next model.
    finish_model_read(path.c_str());
    free_gco_block(&scratch);
    return r;
  }
  if (r == 0 && scratch.num_ents > 0) {
    // The model's DESIGN stays behind: the structure names the model.
    if (scratch.gco_data[0].header && scratch.gco_data[0].header->entity_type == GCO_DESIGN)
      free_gco_entity(scratch.gco_data, 0);
    const int first = block.num_ents;
    if (move_gco_block(&scratch, &block) != 0) {
      log_error("Error failed to malloc enough memory for gco block\n");
      r = -1;
    } else {
      for (int i = first; i < block.num_ents; ++i) {
        const HEntity_definition& s = block.gco_data[i];
        if (s.header && s.header->usage == 'n') members.push_back(i);
      }
    }
  } else if (r == 0 && !run_settings.catia4_reader.add_refassyname) {
    r = -1;
  }
  free_gco_block(&scratch);
  return r;
}
