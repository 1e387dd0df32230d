#include "tests/support/catia4/cube_row_model.h"

#include "catia4/file/input_kind.h"
#include "catia4/read/masks.h"
#include "catia4/read/model_read.h"
#include "catia4/reader/brep/brep_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace c4test {

int read_cube_row_model(int n, const std::string& path, GCO_block_struct& block) {
  block = GCO_block_struct{nullptr, 0, 0, 1};
  Model_builder b(Form::aix);
  Volume_builder v(b);
  for (int k = 0; k < n; ++k) v.add_volume(v.add_cube({20.0 * k, 0, 0}, 10).faces);
  write_file(path, File_builder().add(b).build());
  reset_entity_masks(Translator_program::catia4_to_gco);
  reset_catia4_masks();
  reset_brep_read_state();
  run_settings.catia4_reader.model = 1;
  progress_switches = Progress_switches{};
  char title[81] = {};
  if (const int rc = open_catia_model(title, path.c_str(), nullptr, 0); rc != 0) return rc;
  const int rc = get_cat_gco(block);
  finish_model_read(path.c_str());
  return rc;
}

}  // namespace c4test
