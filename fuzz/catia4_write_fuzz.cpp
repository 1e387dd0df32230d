// Fuzz target of the CATIA V4 writer: arbitrary bytes as a .gco file (bytes
// without a magic get one, the first byte choosing the form), loaded and,
// when the load accepts them, written as a CATIA V4 model the way gcv_cvdat
// writes it, in the AIX form for inputs of even length and the MVS form for
// odd ones, with drafts (drawings as drafts, "draw_lines") for inputs whose
// length has its bit 1 set.  The write either makes a model or refuses with
// a message:
//   - a model written opens as a CATIA V4 model, its element walk ends and
//     its read gives back every element written, of its kind;
//   - a write that makes no model leaves no file and says why on the
//     progress file (an error, a warning, or the file's outcome).
// A broken property aborts, so libFuzzer and the replay both report it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/masks.h"
#include "catia4/read/model_read.h"
#include "catia4/write/start_model.h"
#include "catia4/write/write_leg.h"
#include "fuzz/catia4_round_trip_check.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

[[noreturn]] void broken(const char* property, int a) {
  std::fprintf(stderr, "catia4_write property broken: %s (%d)\n", property, a);
  std::abort();
}

std::string path_of(const char* what) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_catia4_write_" + std::to_string(getpid()) +
         what;
}

std::string read_text(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
  }
  return text;
}

// A drawing's element is its draft's own view; a string's element is its
// last section's, a curve for a polyline of more than two points.
int read_type(const HEntity_definition& slot) {
  const int written = slot.header->entity_type;
  if (written == GCO_DRAWING) return GCO_VIEW;
  if (written == GCO_STRING && slot.entity != nullptr) {
    const auto* s = static_cast<const STRING*>(slot.entity);
    if (s->nsections > 0 && s->sections[s->nsections - 1].npoints > 2) return GCO_PCURVE;
  }
  return written == GCO_TEXT ? GCO_DIMENSION2 : written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string gco = path_of(".gco"), model = path_of(".model"), progress = path_of(".log");
  std::vector<unsigned char> bytes(data, data + size);
  const bool magic = size >= 8 && (std::memcmp(data, "VXC GCO ", 8) == 0 || std::memcmp(data, "vxc gco ", 8) == 0);
  if (!magic) {
    const char* prefix = size > 0 && data[0] % 2 == 0 ? "vxc gco " : "VXC GCO ";
    bytes.insert(bytes.begin(), prefix, prefix + 8);
  }
  if (std::FILE* f = std::fopen(gco.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  reset_run_state();
  std::remove(model.c_str());
  std::remove(progress.c_str());
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", progress.c_str());
  progress_switches.screen_print = 0;
  open_progress_file();
  // A trapped signal would hide a fault from the sanitizers.
  run_settings.catia4_writer.no_sigtrp = 1;
  run_settings.catia4_writer.mvs = size % 2;
  const bool drafts = (size / 2) % 2 == 1;
  if (drafts) {
    run_settings.draft_selection = 2;
    run_settings.catia4_writer.draw_lines = 1;
  }
  GCO_block_struct block{nullptr, 0, 0, 10};
  if (load_gco_file(gco.c_str(), &block) >= 0 && block.num_ents > 0) {
    // The elements of this write alone are looked for.
    for (int i = 0; i < block.num_ents; ++i) block.gco_data[i].tg_id = -1;
    Catia4_write write;
    const int result = write.write(model, "FUZZ", block);
    std::FILE* made = std::fopen(model.c_str(), "rb");
    if (made) std::fclose(made);
    if (result == 0) {
      if (!made) broken("a model reported written is missing", result);
      reset_entity_masks(Translator_program::catia4_to_gco);
      reset_catia4_masks();
      entity_masks.noshow = 1;
      run_settings.catia4_reader.model = 1;
      if (drafts) catia4_masks.draft_setting = 2;
      char title[81] = {};
      if (open_catia_model(title, model.c_str(), nullptr, 0) != 0) broken("the model does not open", 0);
      GCO_block_struct read{nullptr, 0, 0, 1};
      if (get_cat_gco(read) != 0) broken("the model is not read", 0);
      const int i = first_element_not_read_back(block, read, read_type);
      if (i >= 0) {
        const HEntity_definition& s = block.gco_data[i];
        std::fprintf(stderr, "slot %d type %d element %d\n", i, s.header->entity_type, s.tg_id);
        broken("an element written is not read back of its kind", i);
      }
      free_gco_block(&read);
      finish_model_read(model.c_str());
      set_model_form_mvs(0);
    } else {
      if (made) broken("a refused write left a model", result);
      close_progress_file();
      const std::string log = read_text(progress);
      if (log.find("Error") == std::string::npos && log.find("Warning") == std::string::npos &&
          log.find("No data written") == std::string::npos)
        broken("a refused write says nothing", result);
    }
  }
  free_gco_block(&block);
  close_progress_file();
  close_start_part();
  std::remove(gco.c_str());
  std::remove(model.c_str());
  std::remove(progress.c_str());
  return 0;
}
