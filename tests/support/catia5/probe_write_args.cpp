// catia5_probe sub-commands of the write options and detail names.
#include "tests/support/catia5/probe_write_args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/detail_names.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"

namespace {

struct Switch_name {
  int Progress_switches::*member;
  const char* name;
};
constexpr Switch_name switch_names[] = {
    {&Progress_switches::header, "header"},     {&Progress_switches::footer, "footer"},
    {&Progress_switches::list, "list"},         {&Progress_switches::errors, "errors"},
    {&Progress_switches::warnings, "warnings"}, {&Progress_switches::info, "info"},
    {&Progress_switches::debug, "debug"},       {&Progress_switches::read_ents, "read_ents"},
    {&Progress_switches::write_ents, "write_ents"}, {&Progress_switches::options, "options"},
    {&Progress_switches::classify, "classify"}, {&Progress_switches::xml, "xml"},
    {&Progress_switches::screen_print, "screen_print"},
};

}  // namespace

std::string write_args_changes(const catia5_write_args& options, const Progress_switches* before) {
  // A new object sets the progress switches: they are kept aside meanwhile.
  const Progress_switches now = progress_switches;
  catia5_write_args defaults;
  defaults.set_default_write_args();
  progress_switches = now;
  std::string out;
  char line[128];
  for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n) {
    line[0] = '\0';
    switch (write_slot_kind(n)) {
      case Write_slot_kind::integer:
        if (options.get_write_arg(n) != defaults.get_write_arg(n))
          std::snprintf(line, sizeof line, "slot %d %d\n", n, options.get_write_arg(n));
        break;
      case Write_slot_kind::real32:
        if (options.get_write_arg_float(n) != defaults.get_write_arg_float(n))
          std::snprintf(line, sizeof line, "slot %d %.8g\n", n, static_cast<double>(options.get_write_arg_float(n)));
        break;
      case Write_slot_kind::real64:
        if (options.get_write_arg_double(n) != defaults.get_write_arg_double(n))
          std::snprintf(line, sizeof line, "slot %d %.16g\n", n, options.get_write_arg_double(n));
        break;
      case Write_slot_kind::text:
        if (const char* text = options.get_write_arg_char(n)) out += "slot " + std::to_string(n) + " \"" + text + "\"\n";
        break;
      case Write_slot_kind::none: break;
    }
    out += line;
  }
  if (before)
    for (const Switch_name& s : switch_names)
      if (progress_switches.*(s.member) != before->*(s.member))
        out += std::string("switch ") + s.name + " " + std::to_string(progress_switches.*(s.member)) + "\n";
  return out;
}

int probe_write_args(int argc, char** argv) {
  catia5_write_args options;
  options.set_default_write_args();
  const Progress_switches before = progress_switches;
  options.process_write_args(0, argc, argv, 0);
  std::fputs(write_args_changes(options, &before).c_str(), stdout);
  return 0;
}

int probe_write_test(int argc, char** argv) {
  if (argc < 1 || argc > 2) return 2;
  catia5_write_args options;
  std::printf("%d\n", options.valid_arg(argv[0], argc == 2 ? argv[1] : nullptr));
  return 0;
}

int probe_write_report(int argc, char** argv) {
  catia5_write_args options;
  options.set_default_write_args();
  options.process_write_args(0, argc, argv, 0);
  // An XML report stands inside the options section of the progress file.
  replace_progress_stream(stdout);
  if (progress_switches.xml) {
    std::fputs("<vx_options>\n", stdout);
    xml_section_state = XML_SECTION_OPTIONS;
  }
  options.print_write_args(stdout);
  end_xml_section();
  std::fflush(stdout);
  replace_progress_stream(nullptr);
  return 0;
}

int probe_write_help(int argc, char** argv) {
  if (argc > 1) return 2;
  catia5_write_args options;
  options.print_help_write_args(argc == 1 ? argv[0] : nullptr);
  return 0;
}

int probe_detail_name(int argc, char** argv) {
  if (argc < 4 || (argc - 1) % 3 != 0) return 2;
  struct Detail {
    const char* tag;
    int id;
    double scale;
  };
  std::vector<Detail> details;
  int highest = 0;
  for (int k = 1; k < argc; k += 3) {
    char* end = nullptr;
    const long id = std::strtol(argv[k + 1], &end, 10);
    if (*end != '\0' || id < 1 || id > 100000) {
      std::fprintf(stderr, "catia5_probe: bad gco id %s\n", argv[k + 1]);
      return 2;
    }
    const double scale = std::strtod(argv[k + 2], &end);
    if (*end != '\0') {
      std::fprintf(stderr, "catia5_probe: bad scale %s\n", argv[k + 2]);
      return 2;
    }
    details.push_back({argv[k], static_cast<int>(id), scale});
    if (id > highest) highest = static_cast<int>(id);
  }
  GCO_block_struct block{};
  VXC_Update_Gco_block(highest + 1, &block);
  if (block.n_alloc <= highest) return 1;
  block.num_ents = highest + 1;
  for (const Detail& d : details) {
    HEntity_definition& slot = block.gco_data[d.id];
    if (slot.header) continue;
    slot.he_id = d.id;
    slot.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', 'y', 'g');
    slot.entity = create_detail(0);
    if (*d.tag) VXC_add_gco_data_tag(0, block.gco_data, d.id, CATUnicodeString(d.tag));
  }
  catia5_write_args options;
  options.set_default_write_args();
  Catia5_reference* list = nullptr;
  int status = 0;
  for (const Detail& d : details) {
    std::string file;
    if (!set_detail_naming_attributes(options, 0, CATUnicodeString("CATPart"), argv[0], &block, d.id, 0, d.scale, 0,
                                      file, &list)) {
      std::printf("no file\n");
      status = 1;
      continue;
    }
    std::printf("file %s\n", file.c_str());
  }
  free_reference_list(&list);
  free_gco_block(&block);
  return status;
}
