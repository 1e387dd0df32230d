// The argument routine, FCP rebuild, assembly-script name and PMI hiding.
#include "frame/sequence/program_arguments.h"

#include <cstring>
#include <new>

#include "gco/file/cfile_lookup.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"
#include "runtime/options/command_line.h"

namespace {
// Lasts for the whole process, not one run. parse in run_sequence.cpp sets it after a successful
// FCP rebuild and clears it when the program does not run in FCP mode.
std::string fcp_name_of_run;
std::string script_of_run;

// The length test must come first, since text.size() - n is unsigned and would wrap for a shorter
// text. The comparison is case-sensitive.
bool ends_with(const std::string& text, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}
}  // namespace

int prepare_program_arguments(Translator_program program, int argc, char** argv,
                              std::string& mask_file) {
  if (!begin_command_line(program)) return 1;
  // argc counts the program name, so 3 means two file arguments.
  if (argc < 3 || !argv) {
    print_program_usage(program, argv && argc > 0 ? argv[0] : nullptr);
    return 10;
  }
  std::vector<std::string> list;
  int files_at = 0;
  try {
    for (int i = 1; i < argc; ++i) {
      if (!argv[i] || (std::strcmp(argv[i], "VX_CFILE") != 0 && std::strcmp(argv[i], "vx_cfile") != 0))
        continue;
      const char* name = i + 1 < argc ? argv[i + 1] : nullptr;
      int count = 0;
      char** lines = nullptr;
      const int result = read_cfile_args(name, "5a", argc, &count, &lines);
      // On failure no configuration argument reaches the list, but whatever the reader handed back
      // is still freed below.
      if (result != 0) {
        log_screen("Error: processing config file %s\n", name ? name : "");
      } else {
        for (int k = 0; k < count; ++k) list.emplace_back(lines[k] ? lines[k] : "");
      }
      for (int k = 0; lines && k < count; ++k) gco_free(lines[k]);
      gco_free(lines);
      break;
    }
    // This is the position of argv[1] in the joined list. With 4 configuration arguments the input
    // file stands at index 4; without a configuration file it is 0.
    files_at = static_cast<int>(list.size());
    for (int i = 1; i < argc; ++i) list.emplace_back(argv[i] ? argv[i] : "");
  } catch (const std::bad_alloc&) {
    log_screen("Memory allocation error\n");
    return -1;
  }
  std::vector<char*> pointers;
  // Pointers are taken only once the list is complete, because a growing vector moves its strings
  // and would leave them dangling.
  for (std::string& s : list) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return parse_command_line(program, static_cast<int>(list.size()), pointers.data(), mask_file,
                            files_at);
}

bool rebuild_fcp_arguments(std::vector<std::string>& args, std::string& fcp_name) {
  if (args.size() < 2) return false;
  const std::string& first = args[1];
  // Everything from the first ".model" on is dropped: "part.model" gives "part.fcp", and the
  // former args[2] moves to args[3].
  const std::size_t at = first.find(".model");
  if (at == std::string::npos) return false;
  fcp_name = first.substr(0, at) + ".fcp";
  args.insert(args.begin() + 2, fcp_name);
  return true;
}

const std::string& fcp_output_name() { return fcp_name_of_run; }
void set_fcp_output_name(const std::string& name) { fcp_name_of_run = name; }

const std::string& assembly_script_output() { return script_of_run; }
void set_assembly_script_output(const std::string& name) { script_of_run = name; }

std::string assembly_script_name(const std::string& output) {
  if (ends_with(output, ".sh") || ends_with(output, ".cmd") || ends_with(output, ".bat"))
    return output;
  return output + ".sh";
}

int run_pmi_pass(GCO_block_struct& block, bool hide_linked,
                 const std::function<int(GCO_block_struct&)>& pass) {
  struct Hidden {
    int index;
    int he_id;
  };
  // Slots are remembered by index, so the restore reads block.gco_data afresh after the pass.
  std::vector<Hidden> hidden;
  if (hide_linked) {
    for (int i = 0; block.gco_data && i < block.num_ents; ++i) {
      HEntity_definition& slot = block.gco_data[i];
      // A slot already negative must be skipped: -1 - he_id would turn -5 into 4 and expose it.
      if (slot.he_id < 0 || !slot.header) continue;
      if (gco_dispatch_type(slot.header->entity_type) != GCO_DIMENSION2) continue;
      const DIMENSION2* d = static_cast<const DIMENSION2*>(slot.entity);
      // A DIMENSION2 slot without a record is hidden too.
      if (d && d->sub_type == 99) continue;
      hidden.push_back({i, slot.he_id});
      // -1 - he_id is negative for every he_id from 0 on, 0 included.
      slot.he_id = -1 - slot.he_id;
    }
  }
  const int result = pass ? pass(block) : 0;
  // A slot the pass has cut off the end of the block is not written to.
  for (const Hidden& h : hidden)
    if (h.index < block.num_ents) block.gco_data[h.index].he_id = h.he_id;
  return result;
}
