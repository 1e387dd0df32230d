/*
 * Reads a model file whole from a fixed global state, and writes rows of cubes for such reads. The
 * cube-row read is the write followed by the fresh read.
 */
#include "tests/support/catia4/catia4_model_reads.h"

#include <chrono>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace c4test {

int read_model_afresh(const std::string& path, GCO_block_struct& block, double* seconds) {
  reset_entity_masks(Translator_program::catia4_to_gco);
  reset_catia4_masks();
  reset_brep_read_state();
  run_settings.catia4_reader.model = 1;
  progress_switches = Progress_switches{};
  // The previous contents are overwritten, not freed, so a caller that reuses a block frees it
  // beforehand.
  block = GCO_block_struct{nullptr, 0, 0, 1};
  char title[81] = {};
  if (open_catia_model(title, path.c_str(), nullptr, 0) != 0) {
    // A failed open goes through the same finish call as a completed read.
    finish_model_read(path.c_str());
    return -1;
  }
  const auto t0 = std::chrono::steady_clock::now();
  const int r = get_cat_gco(block);
  const auto t1 = std::chrono::steady_clock::now();
  finish_model_read(path.c_str());
  if (seconds != nullptr) *seconds = std::chrono::duration<double>(t1 - t0).count();
  return r;
}

bool write_cube_row_model(int n, const std::string& path) {
  Model_builder b(Form::aix);
  Volume_builder v(b);
  // Cube k starts from x = 20k: n = 3 gives 0, 20 and 40, leaving 10 between neighbours.
  for (int k = 0; k < n; ++k) v.add_volume(v.add_cube({20.0 * k, 0, 0}, 10).faces);
  return write_file(path, File_builder().add(b).build());
}

int read_cube_row_model(int n, const std::string& path, GCO_block_struct& block) {
  // Emptied before the write, so that a failed write also leaves an empty block.
  block = GCO_block_struct{nullptr, 0, 0, 1};
  if (!write_cube_row_model(n, path)) return -1;
  return read_model_afresh(path, block);
}

std::vector<int> slots_of_type(const GCO_block_struct& block, int type) {
  std::vector<int> slots;
  // Slots without a header are skipped, and the result is in ascending order.
  for (int i = 0; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == type) slots.push_back(i);
  return slots;
}

}  // namespace c4test
