// Fuzz target of the .gco reader: arbitrary bytes as a .gco file of either
// form.  Bytes that begin with a magic are the file as they stand; any other
// bytes get a magic in front, the first byte choosing which (even: ASCII,
// odd: binary), so both forms are reached from the same bytes.
//
// Whatever the bytes, load_gco_file either refuses them cleanly or accepts
// them; a block it accepts must survive the file unchanged:
//   - put_gco writes it without failure in both forms;
//   - both files load back with the slot count of the first load;
//   - the binary file written from it equals the binary file written after
//     loading that file again, and after loading the ASCII file.  The ASCII
//     form writes a carriage return or line feed inside a text as a blank
//     (the form is made of lines), so through it, and only through it, such
//     a byte may come back as a blank.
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
  static std::string names[5];
  static const char* whats[5] = {"in", "bin", "asc", "bin2", "bin3"};
  for (int k = 0; k < 5; ++k) {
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

// True when b is a but for carriage returns and line feeds of a that are
// blanks in b.
bool same_but_line_ends(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k] && !((a[k] == '\r' || a[k] == '\n') && b[k] == ' ')) return false;
  return true;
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
  const char* again[2][2] = {{"bin", "bin2"}, {"asc", "bin3"}};
  for (const auto& pass : again) {
    GCO_block_struct block{};
    const int loaded = load_fresh_block(scratch(pass[0]), &block);
    if (loaded != count)
      broken(pass[0][0] == 'b' ? "binary file loads back" : "ASCII file loads back", loaded, count);
    if (put_gco(scratch(pass[1]).c_str(), GCO_FORM_BINARY, block.gco_data, block.num_ents) != 0)
      broken("binary write after load", loaded, 0);
    free_gco_block(&block);
    const std::vector<unsigned char> rewritten = read_all(scratch(pass[1]));
    if (pass[0][0] == 'a' && same_but_line_ends(binary, rewritten)) continue;
    if (rewritten != binary)
      first_difference(binary, rewritten,
                       pass[0][0] == 'b' ? "write after binary load is a fixed point"
                                         : "write after ASCII load is a fixed point");
  }
  for (const char* name : {"bin", "asc", "bin2", "bin3"}) std::remove(scratch(name).c_str());
  return 0;
}
