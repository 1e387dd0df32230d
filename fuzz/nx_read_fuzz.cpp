// Fuzz target of the NX read leg: arbitrary bytes read as an NX part by
// get_ug_gco.  Whatever the bytes, the read either refuses the part (a
// result below 1, the run status 1 and no entity in the block) or reads it:
// a block of at least the DESIGN entity, every slot below num_ents with a
// header, num_ents within n_alloc, and the block survives a .gco write and
// load in both forms with every slot's source id and type.  The session is
// ended by every read.  A broken property aborts, so libFuzzer and the
// replay both report it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/gco_fuzz_run.h"
#include "gco/file/gco_file.h"
#include "nx/read/leg/read_driver.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/platform/run_folder.h"

namespace {

std::string folder() { return run_folder("nx_read_fuzz"); }

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "nx_read: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_run();
  reset_entity_masks();
  const std::string part = folder() + "/input.prt";
  const std::string gco = folder() + "/read.gco";
  {
    std::ofstream out(part, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  GCO_block_struct block{nullptr, 0, 0, 5};
  const int count = get_ug_gco(part.c_str(), &block);
  check(UF_is_initialized() == 0, "the session outlived the read");
  if (count < 1) {
    check(run_read_error_flag == 1, "a refused part without the error status");
    check(block.num_ents == 0, "a refused part with entities");
    free_gco_block(&block);
    return 0;
  }
  check(block.num_ents == count && count <= block.n_alloc, "the count is not the block's");
  check(block.read_leg == 5, "not the NX read leg's block");
  for (int i = 0; i < block.num_ents; ++i) check(block.gco_data[i].header != nullptr, "a slot without header");
  check(gco_dispatch_type(block.gco_data[0].header->entity_type) == GCO_DESIGN, "no DESIGN in slot 0");
  for (const int form : {0, 1}) {
    check(put_gco(gco.c_str(), form, block.gco_data, block.num_ents) == 0, "the block is not written");
    GCO_block_struct loaded{};
    check(load_gco_file(gco.c_str(), &loaded) == block.num_ents, "the written block does not load whole");
    for (int i = 0; i < block.num_ents; ++i) {
      const HEntity_definition& a = block.gco_data[i];
      const HEntity_definition& b = loaded.gco_data[i];
      check(a.he_id == b.he_id, "a source id changed");
      check(b.header && a.header->entity_type == b.header->entity_type, "a type changed");
    }
    free_gco_block(&loaded);
  }
  free_gco_block(&block);
  return 0;
}
