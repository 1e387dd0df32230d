#include "catia5/read/structure/catia4_models.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/assembly_read.h"
#include "catia4/read/model_member.h"
#include "catia4/read/session_read.h"
#include "catia5/helper_library/subprocess.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/utilities/config_file.h"
#include "catia5/utilities/geometry_functions.h"
#include "catia5/utilities/v4_settings.h"
#include "frame/reports/entity_listing.h"
#include "gco/model/block_copy.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/command_line.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_table.h"

namespace {

enum : int { arg_debug = 0, arg_v4_options = 34, arg_face_colour = 36, arg_mask_v4_csg = 140 };

// Everything a CATIA V4 read may change that belongs to the whole run: kept
// on entry, put back when the read is over.  The CATIA V5 read's length
// scale goes back to the value it had, as its layer mask does.
struct Catia4_read_settings_kept {
  Run_settings run = run_settings;
  Entity_masks masks = entity_masks;
  Catia4_masks catia4 = catia4_masks;
  Progress_switches switches = progress_switches;
  double global_scale = reader_state.global_scale;
  ~Catia4_read_settings_kept() {
    run_settings = run;
    entity_masks = masks;
    catia4_masks = catia4;
    progress_switches = switches;
    reader_state.global_scale = global_scale;
  }
};

// The units of the DESIGN a CATIA V4 read puts in slot 0 (millimetres per
// model unit), or 0 without one.
double design_units(const GCO_block_struct& block) {
  if (block.num_ents < 1 || !block.gco_data[0].header || block.gco_data[0].header->entity_type != GCO_DESIGN ||
      !block.gco_data[0].entity)
    return 0;
  return static_cast<const DESIGN*>(block.gco_data[0].entity)->units;
}

// The reset of a referenced model's read: the reader's defaults, every
// class on but Draw, Text and COMP_CRV (Csg as asked), the CATIA V5 read's
// layers, no layer filter, no draft.
void reset_catia4_settings(int face_colour, int csg) {
  run_settings.catia4_reader = Catia4_reader_settings{};
  run_settings.catia4_reader.face_colours = face_colour != 0 ? 1 : 0;
  run_settings.draft_selection = -1;
  run_settings.draft_name.clear();
  reset_catia4_masks();
  for (int i = 1; i < MASK_CLASS_COUNT; ++i) entity_masks.classes[i] = 1;
  entity_masks.classes[MASK_DRAW] = 0;
  entity_masks.classes[MASK_TEXT] = 0;
  entity_masks.classes[MASK_COMP_CRV] = 0;
  entity_masks.classes[MASK_CSG] = csg != 0 ? 1 : 0;
  for (int i = 0; i < MASK_LAYER_COUNT && i < CATIA5_LAYER_MASK_COUNT; ++i)
    entity_masks.layers[i] = reader_state.layer_mask[i];
  entity_masks.mask_file = 1;
  entity_masks.noshow = 0;
}

// The CATIA V4 keywords, from the first argument on.
void parse_catia4_keywords(int argc, char** argv) {
  std::vector<char*> list;
  char program_name[] = "";
  list.push_back(program_name);
  for (int i = 0; i < argc; ++i)
    if (argv[i]) list.push_back(argv[i]);
  std::string mask_file;
  apply_program_keywords(Translator_program::catia4_to_gco, static_cast<int>(list.size()), list.data(), mask_file);
  if (!mask_file.empty() && read_catia_mask_file(mask_file.c_str()) == 1) {
    entity_masks.classes[MASK_ISOL] = 1;
    catia4_masks.draft_setting = -1;
  }
  apply_catia4_name_options();
}

}  // namespace

void read_catia4_file(std::FILE*, const char* name, int argc, char** argv, int parse, int face_colour, int csg,
                      GCO_block_struct* block) {
  if (!name || !block) return;
  if (parse == 1) {
    reset_catia4_settings(face_colour, csg);
    parse_catia4_keywords(argc, argv);
  } else if (!v4_settings.search_path.empty()) {
    // The input's models are sought along the CATIA V4 search path the
    // front end handed over.
    run_settings.search_path = v4_settings.search_path;
  }
  print_option_table(Translator_program::catia4_to_gco, std::string());
  block->read_leg = 1;
  const int kind = detect_catia_file_type(name, 1);
  if (kind == CATIA_INPUT_ASSEMBLY) {
    read_catasm_assembly(name, *block, assembly_options_of_run());
  } else if (kind == CATIA_INPUT_SESSION) {
    read_catses_session(name, *block, assembly_options_of_run());
  } else if (kind == CATIA_INPUT_MODEL) {
    char title[81];
    std::memset(title, 0, sizeof title);
    if (open_catia_model(title, name, nullptr, 1) == 0) {
      print_catia_title(title);
      read_open_model(*block);
      finish_model_read(name);
    }
  }
  close_catia4_check_file();
}

int RD_catia4_model_CATIA5(std::FILE* progress, catia5_read_args& args, int parse, const char* name,
                           GCO_block_struct* block) {
  const int debug = args.get_read_arg(arg_debug);
  const int csg = args.get_read_arg(arg_mask_v4_csg);
  const char* options = args.get_read_arg_char(arg_v4_options);
  if (!name || !*name || !block) return 1;
  // The run's settings (masks, switches, reader settings) are the CATIA V5
  // read's again when this read is over.
  Catia4_read_settings_kept kept;
  // The CATIA V4 keywords of a "v4_options" file.
  int count = 0;
  char** list = nullptr;
  if (options && *options && os_file_exists(options)) {
    std::string path_text = options;
    char* path = path_text.data();
    char mode[] = "1y";
    if (VXC_process_config_file(&path, mode, 1, &count, &list) != 0)
      std::printf("Error: processing config file %s\n", options);
    if (path != path_text.data()) std::free(path);
  }
  const double start = reader_state.global_scale;
  GCO_block_struct temporary{nullptr, 0, 0, 1};
  read_catia4_file(progress, name, count, list, parse, args.get_read_arg(arg_face_colour), csg, &temporary);
  const double model_units = design_units(temporary);
  if (parse == 1) {
    // The model's lengths in the units of the read: a read in other units
    // than millimetres takes the model's millimetres to its own; a model
    // in other units than the read's is brought to them.
    const double after = model_units > 0 ? model_units : start;
    if (std::fabs(start - 1.0) > 1e-6) {
      log_info("Info: Adjusting units %g\n", start);
      scale_gco_block_with_report(progress, args, &temporary, after / start,
                                  std::fabs(start - 25.4) < 1e-6 ? "inch" : "");
    } else if (std::fabs(after - start) > 1e-6) {
      log_info("Info: Adjusting units %g\n", after);
      scale_gco_block_with_report(progress, args, &temporary, after, "mm");
    }
  }
  if (debug & 32) {
    int listed = temporary.num_ents;
    list_gco_entities(temporary, listed);
    if (progress) std::fflush(progress);
    if (debug & 1) {
      log_screen("    GCO BLOCK num_ents %d n_alloc %d\n", block->num_ents, block->n_alloc);
      log_screen("TMP GCO BLOCK num_ents %d n_alloc %d\n", temporary.num_ents, temporary.n_alloc);
    }
  }
  // The model's DESIGN stays behind: the caller's block has its own, which
  // takes the units of a model read as the input.
  int result = 2;
  if (model_units > 0) {
    temporary.gco_data[0].he_id = -1;
    if (parse == 0 && block->num_ents > 0 && block->gco_data[0].header &&
        block->gco_data[0].header->entity_type == GCO_DESIGN && block->gco_data[0].entity)
      static_cast<DESIGN*>(block->gco_data[0].entity)->units = model_units;
  }
  bool any = false;
  for (int id = 0; id < temporary.num_ents; ++id)
    if (temporary.gco_data[id].header && temporary.gco_data[id].he_id >= 0 && temporary.gco_data[id].entity) any = true;
  if (any) {
    copy_gco_block(&temporary, block);
    result = 0;
  }
  if (progress) std::fflush(progress);
  free_gco_block(&temporary);
  if (list) VXC_free_argv(count, &list);
  // A model read as the input leaves its units to the run.
  if (parse == 0 && model_units > 0) {
    kept.run.units = model_units;
    kept.global_scale = model_units;
  }
  return result;
}
