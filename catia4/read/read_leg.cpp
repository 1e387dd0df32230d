#include "catia4/read/read_leg.h"

#include <cstring>

#include "catia4/file/input_kind.h"
#include "catia4/read/masks.h"
#include "catia4/read/model_read.h"
#include "catia4/reader/brep/brep_state.h"
#include "catia4/reader/solids/value_stacks.h"
#include "runtime/core/progress.h"

int Catia4_input::test(const std::string& input) { return detect_catia_file_type(input.c_str(), 1); }

bool Catia4_input::open(const std::string& input, int kind, std::string& read_input) {
  read_input = input;
  if (kind != CATIA_INPUT_MODEL) {
    const char* what = kind == CATIA_INPUT_ASSEMBLY ? "assembly" : "session";
    log_screen("  CATIA V4 %s files are not read by this version\n", what);
    log_error("Error: CATIA V4 %s files are not read by this version\n%s\n", what, input.c_str());
    return false;
  }
  char title[81];
  std::memset(title, 0, sizeof title);
  if (open_catia_model(title, input.c_str(), nullptr, 1) != 0) return false;
  print_catia_title(title);
  return true;
}

int Catia4_read::read(const std::string& input, int kind, GCO_block_struct& block) {
  (void)kind;
  // The solid readers' value stacks start empty for each model, and the
  // surface check resolves its tolerance and opens its file anew.
  value_stack_free(0);
  reset_brep_read_state();
  // Without a mask file the masks step left the reader's name lists alone.
  if (catia4_masks.mask_file == 0) {
    reset_catia4_masks();
    apply_catia4_name_options();
  }
  const int r = get_cat_gco(block);
  finish_model_read(input.c_str());
  return r == 0 && block.num_ents > 0 ? 0 : -1;
}
