// Fuzz target of the mask-file reader of the general dialect: arbitrary
// bytes as a mask file, the first byte choosing the program (each program
// has its own words).  Properties: the file is read (result 0, the mask
// file switch on); every class and layer switch is 0 or 1; the option
// table with the mask table and the names the file gave (a draft's name),
// written in XML form, is one well-formed document; reading the same file
// again gives the same masks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz/xml_document.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_table.h"

namespace {

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "mask_file property broken: %s (%d)\n", why, a);
  std::abort();
}

// The program's option table with the mask table, in XML form.
void expect_option_table_document(Translator_program program, const std::string& mask_path) {
  static const std::string progress = fuzz_scratch_path("mask_file_progress", ".xml");
  reset_progress_state();
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", progress.c_str());
  progress_switches.xml = 1;
  progress_switches.screen_print = 0;
  if (open_progress_file() != 0) return;
  print_option_table(program, mask_path);
  close_progress_xml();
  close_progress_file();
  expect_progress_document(progress, "mask_file");
  reset_progress_state();
  std::remove(progress.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto program = static_cast<Translator_program>(data[0] % PROGRAM_COUNT);
  ++data;
  --size;
  const char* folder = std::getenv("TMPDIR");
  static const std::string path = std::string(folder && *folder ? folder : "/tmp") +
                                  "/gcv_fuzz_mask_" + std::to_string(getpid()) + ".msk";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  reset_run_state();
  run_settings.viewer = size > 0 && data[0] % 2;
  if (read_mask_file(path, program) != 0) broken("a readable mask file is refused", 0);
  if (entity_masks.mask_file != 1) broken("the mask-file switch", entity_masks.mask_file);
  for (int c = 1; c < MASK_CLASS_COUNT; ++c)
    if (entity_masks.classes[c] != 0 && entity_masks.classes[c] != 1) broken("class switch", c);
  for (int l = 0; l < MASK_LAYER_COUNT; ++l)
    if (entity_masks.layers[l] != 0 && entity_masks.layers[l] != 1) broken("layer switch", l);
  print_entity_mask(true);
  run_settings.print_mask = 2;
  expect_option_table_document(program, path);
  const Entity_masks first = entity_masks;
  const Run_settings settings = run_settings;
  if (read_mask_file(path, program) != 0) broken("a second read is refused", 0);
  std::remove(path.c_str());
  if (std::memcmp(&first, &entity_masks, sizeof first) != 0) broken("a second read differs", 0);
  if (!(settings == run_settings)) broken("a second read sets other run settings", 0);
  return 0;
}
