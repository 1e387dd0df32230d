// Fuzz target of the .gco reader: arbitrary bytes as a .gco file of either
// form.  Bytes that begin with a magic are the file as they stand; any other
// bytes get a magic in front, the first byte choosing which (even: ASCII,
// odd: binary), so both forms are reached from the same bytes.
//
// Whatever the bytes, load_gco_file either refuses them cleanly or accepts
// them; a block it accepts must survive the file unchanged, through either
// form and through both one after the other:
//   - put_gco writes it without failure in both forms;
//   - every file written loads back with the slot count of the first load;
//   - the binary file written from it (B) equals the binary file written
//     after loading B, after loading the ASCII file written from it, and
//     after loading B, writing that block in ASCII and loading that file.
// Every byte a binary file holds has a form in the ASCII file, so nothing
// is excepted.
// A broken property aborts, so libFuzzer and the replay both report it.
// With GCV_FUZZ_SHOW set, the reader's and writer's messages go to standard
// error, to see why a finding breaks a property.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/gco_fuzz_run.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

const std::string& scratch(const char* what) {
  static std::string names[7];
  static const char* whats[7] = {"in", "bin", "asc", "bin2", "bin3", "asc2", "bin4"};
  for (int k = 0; k < 7; ++k) {
    if (std::strcmp(what, whats[k]) != 0) continue;
    if (names[k].empty()) {
      const char* folder = std::getenv("TMPDIR");
      names[k] = std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_gco_" +
                 std::to_string(getpid()) + "_" + what + ".gco";
    }
    return names[k];
  }
  std::abort();
}

std::vector<unsigned char> read_all(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  unsigned char chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  return bytes;
}

[[noreturn]] void broken(const char* property, int a, int b) {
  std::fprintf(stderr, "gco_file property broken: %s (%d, %d)\n", property, a, b);
  std::abort();
}

void first_difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                      const char* property) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  broken(property, static_cast<int>(k), static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

// Loads a file written from the first block: its slot count must be the
// first load's.
void load_written(const char* what, GCO_block_struct* block, int count) {
  const int loaded = load_fresh_block(scratch(what), block);
  if (loaded != count)
    broken(what[0] == 'b' ? "binary file loads back" : "ASCII file loads back", loaded, count);
}

// Writes a loaded block in a form; the block is freed.
void write_loaded(GCO_block_struct* block, int form, const char* what, int loaded) {
  if (put_gco(scratch(what).c_str(), form, block->gco_data, block->num_ents) != 0)
    broken(form == GCO_FORM_BINARY ? "binary write after load" : "ASCII write after load", loaded, 0);
  free_gco_block(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  start_fuzz_run();

  if (!write_gco_input(scratch("in"), data, size)) return 0;

  GCO_block_struct first{};
  const int count = load_fresh_block(scratch("in"), &first);
  std::remove(scratch("in").c_str());
  // An empty block is never written (put_gco refuses to write no slots).
  if (count <= 0) {
    free_gco_block(&first);
    return 0;
  }
  const int slots = first.num_ents;
  if (put_gco(scratch("bin").c_str(), GCO_FORM_BINARY, first.gco_data, slots) != 0)
    broken("binary write of an accepted block", slots, 0);
  if (put_gco(scratch("asc").c_str(), GCO_FORM_ASCII, first.gco_data, slots) != 0)
    broken("ASCII write of an accepted block", slots, 0);
  free_gco_block(&first);

  const std::vector<unsigned char> binary = read_all(scratch("bin"));
  // Each pass loads a file, writes the block in a form, and may go on with
  // what it wrote; a binary file written last must be the first one.
  struct Step {
    const char* load;
    int form;
    const char* write;
    const char* property;  // null: the file written is loaded by the next step
  } steps[] = {
      {"bin", GCO_FORM_BINARY, "bin2", "write after binary load is a fixed point"},
      {"asc", GCO_FORM_BINARY, "bin3", "write after ASCII load is a fixed point"},
      {"bin", GCO_FORM_ASCII, "asc2", nullptr},
      {"asc2", GCO_FORM_BINARY, "bin4", "binary, then ASCII, then binary is a fixed point"},
  };
  for (const Step& step : steps) {
    GCO_block_struct block{};
    load_written(step.load, &block, count);
    write_loaded(&block, step.form, step.write, count);
    if (!step.property) continue;
    const std::vector<unsigned char> rewritten = read_all(scratch(step.write));
    if (rewritten != binary) first_difference(binary, rewritten, step.property);
  }
  for (const char* name : {"bin", "asc", "bin2", "bin3", "asc2", "bin4"}) std::remove(scratch(name).c_str());
  return 0;
}
