// Fuzz target of the .gco reader: arbitrary bytes as a .gco file.  Whatever
// the bytes, load_gco_file either accepts them or refuses them cleanly.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/gcv_fuzz_gco_" + std::to_string(getpid()) + ".gco";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  GCO_block_struct block{};
  load_gco_file(path.c_str(), &block);
  free_gco_block(&block);
  std::remove(path.c_str());
  return 0;
}
