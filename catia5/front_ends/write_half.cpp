// What the two programs that write CATIA V5 share after their command line.
#include "catia5/front_ends/write_half.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catia5/helper_library/lookups.h"
#include "catia5/options/write_args.h"
#include "catia5/read/entry/file_names.h"
#include "catia5/utilities/usage.h"
#include "catia5/write/leg/write_entry.h"
#include "frame/reports/entity_account.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_account.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_table.h"

using namespace front_end_write_args;

const char* const catia5_document_endings[] = {".CATPart",    ".catpart",    ".CATPART", ".CATProduct",
                                               ".catproduct", ".CATPRODUCT", ".prt",     ".PRT",
                                               ""};

int catia5_document_name(catia5_write_args& options, const char* input, const char* output_argument,
                         Output_name& output, bool quiet) {
  const int screen = progress_switches.screen_print;
  if (quiet) progress_switches.screen_print = 0;
  const int result = VXC_get_CATIA5_part_name(options, input, output_argument, 0,
                                              const_cast<char**>(catia5_document_endings), &output.name);
  progress_switches.screen_print = screen;
  return result;
}

std::string progress_name_after_document(const std::string& document, const char* default_ext) {
  std::string name = document;
  for (int i = 0; catia5_document_endings[i][0]; ++i) {
    const std::size_t at = name.find(catia5_document_endings[i]);
    if (at == std::string::npos) continue;
    name.resize(at);
    break;
  }
  return progress_name_with_ext(name, default_ext);
}

namespace {

struct Mask_line_words {
  std::vector<std::string> words;  // the first three in upper case
  std::size_t third = std::string::npos;  // where the third word starts
};

Mask_line_words split_mask_line(const std::string& line) {
  Mask_line_words m;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at == start) continue;
    std::string word = line.substr(start, at - start);
    if (m.words.size() < 3)
      for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (m.words.size() == 2) m.third = start;
    m.words.push_back(std::move(word));
  }
  return m;
}

void set_classes(int value) {
  for (int& c : entity_masks.classes) c = value;
}
void set_layers(int value) {
  for (int& l : entity_masks.layers) l = value;
}

struct Class_word {
  const char* word;  // compared over its length
  int cls;
};

void apply_front_end_mask_line(const std::string& line, Front_end_mask_dialect dialect) {
  const Mask_line_words split = split_mask_line(line);
  const std::vector<std::string>& words = split.words;
  if (words.size() < 2) return;
  int value;
  if (words[0].starts_with("ON"))
    value = 1;
  else if (words[0].starts_with("OFF"))
    value = 0;
  else
    return;
  const std::string& what = words[1];
  if (what.starts_with("ALL")) {
    if (words.size() == 2) {
      set_classes(value);
      set_layers(value);
    } else if (words[2].starts_with("ENT")) {
      set_classes(value);
    } else if (words[2].starts_with("LAY")) {
      set_layers(value);
    }
    return;
  }
  if (what.starts_with("LAY")) {
    if (words.size() < 3) return;
    // The number list runs from the third word to the end of the line.
    const std::string list = line.substr(split.third);
    int listed[MASK_LAYER_COUNT] = {};
    parse_number_list(list.c_str(), MASK_LAYER_COUNT, listed);
    for (int layer = 0; layer < MASK_LAYER_COUNT; ++layer)
      if (listed[layer]) entity_masks.layers[layer] = value;
    return;
  }
  static constexpr Class_word classes[] = {
      {"POI", MASK_POINT}, {"LIN", MASK_LINE},   {"ARC", MASK_ARC},   {"CON", MASK_CONIC},  {"CUR", MASK_CURVE},
      {"CSG", MASK_CSG},   {"SUR", MASK_SURFACE}, {"FAC", MASK_FACE},  {"PIPE", MASK_PIPE},  {"ISOL", MASK_ISOL},
      {"SKIN", MASK_SKIN}, {"BREP", MASK_BREP},   {"AXIS", MASK_AXIS}, {"SOL", MASK_SOLID},  {"DIM", MASK_DIMENSION},
  };
  for (const Class_word& c : classes) {
    if (!what.starts_with(c.word)) continue;
    entity_masks.classes[c.cls] = value;
    return;
  }
  if (what.starts_with(dialect == Front_end_mask_dialect::gco_to_catia5 ? "TEX" : "TEXT"))
    entity_masks.classes[MASK_TEXT] = value;
}

}  // namespace

int read_front_end_mask_file(const std::string& name, Front_end_mask_dialect dialect) {
  set_classes(1);
  set_layers(1);
  entity_masks.noshow = 0;
  if (dialect == Front_end_mask_dialect::nx_to_catia5) {
    entity_masks.classes[MASK_DRAW] = 0;
    entity_masks.classes[MASK_TEXT] = 0;
  }
  entity_masks.mask_file = 0;
  return read_mask_file_lines(name, [dialect](const std::string& line) { apply_front_end_mask_line(line, dialect); });
}

void begin_catia5_write_run(catia5_write_args& options, Catia5_handover& handover, Translator_program program,
                            const Catia5_library_versions& versions, const std::string& mask_file,
                            const char* source, const char* source_version) {
  print_catia5_release_lines(versions);
  options.set_write_arg(warg_3dxml, 1);
  hand_over_progress_switches();
  VXC_util_sys_v5_info(progress_stream());
  read_front_end_mask_file(mask_file, program == Translator_program::gco_to_catia5
                                          ? Front_end_mask_dialect::gco_to_catia5
                                          : Front_end_mask_dialect::nx_to_catia5);
  print_option_table(program, mask_file, &handover);
  begin_read_leg_xml(source, source_version);
}

int write_catia5_document(catia5_write_args& options, const Catia5_library_versions& versions, std::int64_t start,
                          const char* id_label, const std::string& document, GCO_block_struct& block) {
  begin_write_leg_xml("Catia V5", versions.build_release);
  // A block none of whose slots is in use holds no entity either.
  bool in_use = false;
  for (int i = 0; i < block.num_ents && !in_use; ++i)
    in_use = block.gco_data && block.gco_data[i].he_id >= 0 && block.gco_data[i].header;
  if (!in_use) {
    end_write_leg_xml();
    return 5;
  }
  // The count of this run alone: what an earlier run of a run list met is
  // not this run's failure.
  int errors = run_status != 0 ? 1 : 0;
  std::FILE* progress = progress_stream();
  // What stood under the document's name before the write, to tell
  // whether the write made it.
  std::error_code error;
  const bool stood = std::filesystem::exists(document, error);
  const auto stood_time = stood ? std::filesystem::last_write_time(document, error) : std::filesystem::file_time_type{};
  account_open(block);
  const int error_lines = progress_error_lines();
  const Run_settings& s = run_settings;
  // The account, and what the run says of a write that failed, go into the
  // progress file before its end line, which the entry writes.
  bool accounted = false;
  const auto before_end = [&](int result) {
    if (accounted) return;
    accounted = true;
    // A failed write that left no document of its own under the name: the
    // account does not close as a whole write.
    if (result != 0) {
      const bool stands = std::filesystem::exists(document, error);
      const bool made = stands && (!stood || std::filesystem::last_write_time(document, error) != stood_time);
      if (!made) account_write_failed(("CATIA V5 document " + document + " not written").c_str());
    }
    // The account beside the write's summaries.
    print_entity_account();
    if (result > 0) log_info("\n Errors occured accessing CATIA5\n\n");
  };
  const int result = VXC_put_CATIA5_gco_block(progress, static_cast<long long>(start), options, versions.run_release,
                                              s.units, s.facet.soltol, s.facet.edge_tol, id_label, document.c_str(),
                                              s.concat_assy, s.smart, &block, errors, 1, before_end);
  // An entry that left the file open has not run it.
  before_end(result);
  // The layer's session and documents end with the write.
  caa_reset();
  int code = 0;
  if (errors > 0) code = 1;
  // An entity left out, or an error line of the write, fails the run as
  // the incomplete part it made.
  account_release_block();
  if (account_not_written_count() > 0 || progress_error_lines() > error_lines) code = 1;
  if (result != 0) {
    // A document that could not be made or saved is a failed run.
    code = 1;
    if (result > 0) {
      std::printf(" Errors occurred accessing CATIA5\n");
      std::fflush(stdout);
    }
  }
  if (code != 0) run_error_flag = 1;
  end_write_leg_xml();
  return code;
}

void end_catia5_write_run(std::int64_t start) {
  VXC_close_tmp(progress_stream(), start, progress_file_path);
}
