// Fuzz target of the PMI preparation: arbitrary bytes as a .gco file of
// either form (as the .gco target takes them: bytes without a magic get one,
// the first byte choosing the form), loaded and prepared as the GCO to NX
// programs prepare it under "pp_pmi".
//
// Whatever the dimensions hold, the pass repairs or invalidates them and
// never reads past their arrays; the prepared block must stay a block the
// file takes:
//   - every DIMENSION2 slot still in use has at least one text, every index
//     of its graphics, symbols and frames inside its arrays;
//   - put_gco writes it without failure in both forms, and both files load
//     back with the slot count of the first load.
// A broken property aborts, so libFuzzer and the replay both report it.
// With GCV_FUZZ_SHOW set, the messages of the load and the pass go to
// standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz/gco_fuzz_run.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "pmi/prep/pmi_entry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

std::string scratch(const char* what) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_pmi_" +
         std::to_string(getpid()) + "_" + what + ".gco";
}

[[noreturn]] void broken(const char* property, int a, int b) {
  std::fprintf(stderr, "pmi_prep property broken: %s (%d, %d)\n", property, a, b);
  std::abort();
}

bool inside(const int* list, int count, int size) {
  if (count > 0 && !list) return false;
  for (int k = 0; k < count; ++k)
    if (list[k] < 0 || list[k] >= size) return false;
  return true;
}

bool frame_inside(const Gco_dim2_frame* frame, int ngraphics) {
  return !frame || inside(frame->graphics, frame->ngraphics, ngraphics);
}

// The shape the writers take: texts present, every index inside its array.
void check_prepared(const GCO_block_struct& block) {
  for (int id = 0; id < block.num_ents; ++id) {
    const HEntity_definition& slot = block.gco_data[id];
    if (slot.he_id < 0 || !slot.header || !slot.entity ||
        gco_dispatch_type(slot.header->entity_type) != GCO_DIMENSION2)
      continue;
    const DIMENSION2* dim = static_cast<const DIMENSION2*>(slot.entity);
    if (dim->dim_type == 23 || dim->dim_type == 24 || dim->sub_type == -2 || dim->sub_type == 99)
      continue;
    if (dim->ntext < 1 || !dim->text) broken("a dimension in use has a text", id, dim->ntext);
    for (int t = 0; t < dim->ntext; ++t) {
      const Gco_char_block2* text = dim->text[t];
      if (!text) broken("every text present", id, t);
      if (!frame_inside(text->frame, dim->ngraphics)) broken("text frame graphics inside", id, t);
      for (int j = 0; j < text->nstxt; ++j)
        if (!text->stxt || !text->stxt[j] || !frame_inside(text->stxt[j]->frame, dim->ngraphics))
          broken("sub-text present, its frame graphics inside", id, t);
    }
    for (int i = 0; i < dim->ngraphics; ++i) {
      const Gco_dim_graphics* g = dim->graphics ? dim->graphics[i] : nullptr;
      if (!g || !inside(g->term_symbols, g->nsymbols, dim->nsymbols))
        broken("graphics symbols inside", id, i);
    }
    for (int i = 0; i < dim->nsymbols; ++i) {
      const Gco_dim2_term_symbol* s = dim->term_symbols ? dim->term_symbols[i] : nullptr;
      if (!s || !inside(s->graphics, s->ngraphics, dim->ngraphics))
        broken("symbol graphics inside", id, i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (start_fuzz_run()) progress_switches.debug = 1;
  const std::string in = scratch("in"), bin = scratch("bin"), asc = scratch("asc");

  if (!write_gco_input(in, data, size)) return 0;

  GCO_block_struct block{};
  const int count = load_fresh_block(in, &block);
  std::remove(in.c_str());
  if (count <= 0) {
    free_gco_block(&block);
    return 0;
  }
  run_settings.pp_pmi = 1;
  pp_and_stroke_gco_block(&block, nullptr);
  check_prepared(block);

  const int slots = block.num_ents;
  if (put_gco(bin.c_str(), GCO_FORM_BINARY, block.gco_data, slots) != 0)
    broken("binary write of the prepared block", slots, 0);
  if (put_gco(asc.c_str(), GCO_FORM_ASCII, block.gco_data, slots) != 0)
    broken("ASCII write of the prepared block", slots, 0);
  free_gco_block(&block);
  for (const std::string* name : {&bin, &asc}) {
    GCO_block_struct again{};
    const int loaded = load_fresh_block(*name, &again);
    if (loaded != count) broken("the prepared block loads back", loaded, count);
    free_gco_block(&again);
    std::remove(name->c_str());
  }
  return 0;
}
