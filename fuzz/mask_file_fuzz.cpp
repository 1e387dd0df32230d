// Fuzz target of the mask-file reader of the general dialect: arbitrary
// bytes as a mask file, the first byte choosing the program (each program
// has its own words).  Properties: the file is read (result 0, the mask
// file switch on); every class and layer switch is 0 or 1; the mask table
// prints; reading the same file again gives the same masks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "mask_file property broken: %s (%d)\n", why, a);
  std::abort();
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
  const Entity_masks first = entity_masks;
  const Run_settings settings = run_settings;
  if (read_mask_file(path, program) != 0) broken("a second read is refused", 0);
  std::remove(path.c_str());
  if (std::memcmp(&first, &entity_masks, sizeof first) != 0) broken("a second read differs", 0);
  if (!(settings == run_settings)) broken("a second read sets other run settings", 0);
  return 0;
}
