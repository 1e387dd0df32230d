// Fuzz target of the CATIA V4 reader's mask file: arbitrary bytes as a mask
// file.  Every line is taken or skipped cleanly, every mask value stays one
// the read can use (entity switches 0 to 2, or the three bits of the curve
// and surface entries; layers 0 to 2), and reading the same file again from
// the defaults gives the same masks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia4/read/masks.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

struct Snapshot {
  Entity_masks masks;
  Catia4_masks reader;
};

Snapshot read_once(const std::string& path) {
  reset_entity_masks(Translator_program::catia4_to_gco);
  reset_catia4_masks();
  check(read_catia_mask_file(path.c_str()) == 1);
  return Snapshot{entity_masks, catia4_masks};
}

bool same_list(const Catia4_name_list& a, const Catia4_name_list& b) {
  if (a.default_value != b.default_value || a.names.size() != b.names.size()) return false;
  for (size_t i = 0; i < a.names.size(); ++i)
    if (a.names[i].name != b.names[i].name || a.names[i].value != b.names[i].value) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/gcv_fuzz_catia4_mask_" + std::to_string(getpid()) + ".mask";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  reset_run_state();
  const Snapshot first = read_once(path);
  for (int i = 1; i < MASK_CLASS_COUNT; ++i) {
    const int v = first.masks.classes[i];
    if (i == MASK_CURVE || i == MASK_SURFACE) check(v >= 0 && v <= 7);
    else check(v >= 0 && v <= 2);
  }
  for (int v : first.masks.layers) check(v >= 0 && v <= 2);
  const Snapshot second = read_once(path);
  check(std::memcmp(first.masks.classes, second.masks.classes, sizeof first.masks.classes) == 0);
  check(std::memcmp(first.masks.layers, second.masks.layers, sizeof first.masks.layers) == 0);
  check(first.masks.noshow == second.masks.noshow);
  check(same_list(first.reader.sets, second.reader.sets));
  check(same_list(first.reader.tags, second.reader.tags));
  check(same_list(first.reader.drafts, second.reader.drafts));
  check(first.reader.filter_name == second.reader.filter_name);
  std::remove(path.c_str());
  return 0;
}
