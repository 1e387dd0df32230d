// Fuzz target of the CATIA V5 read's mask file: the bytes as the file, the
// first byte the "noshow" option's start value.  Properties: the file is
// read (0) and marked defined; every entity and layer switch stays 0 or 1;
// the noshow value stays within its four bits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catia5/read/state/mask_file.h"
#include "catia5/read/state/reader_state.h"
#include "fuzz/scratch_file.h"

namespace {

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "catia5 mask property broken: %s (%d)\n", why, a);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int start = data[0] & 15;
  ++data;
  --size;
  static const std::string path = fuzz_scratch_path("catia5_mask", ".txt");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  catia5_read_args args;
  args.set_read_arg(26, start);
  int entity[CATIA5_ENTITY_MASK_COUNT], layer[CATIA5_LAYER_MASK_COUNT];
  for (int i = 0; i < CATIA5_ENTITY_MASK_COUNT; ++i) entity[i] = i & 1;
  for (int i = 0; i < CATIA5_LAYER_MASK_COUNT; ++i) layer[i] = i & 1;
  int defined = -1, noshow = -1;
  const int result = VXC_mask_procy(path.c_str(), args, defined, noshow, entity, layer);
  std::remove(path.c_str());
  if (result != 0) broken("result", result);
  if (defined != 1) broken("defined", defined);
  if (noshow < 0 || noshow > 15) broken("noshow", noshow);
  for (int i = 0; i < CATIA5_ENTITY_MASK_COUNT; ++i)
    if (entity[i] != 0 && entity[i] != 1) broken("entity switch", i);
  for (int i = 0; i < CATIA5_LAYER_MASK_COUNT; ++i)
    if (layer[i] != 0 && layer[i] != 1) broken("layer switch", i);
  return 0;
}
