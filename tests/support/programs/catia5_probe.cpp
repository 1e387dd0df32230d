// A probe of the CATIA V5 legs' parts for tests and for a look by hand: runs
// one service from the command line and reports its outcome on standard
// output.
//
//   catia5_probe hmd-sample <file> [<header file>]
//                                       writes the fixed harness as a
//                                       harness definition file
//   catia5_probe spawn <command line>   "exit <code>"; one word is the
//                                       command line itself, several are
//                                       joined by the Windows quoting rules
//   catia5_probe grow <n>               "entities <n> attributes <n>" as the
//                                       last line, after a .gco write and
//                                       load of n (1 or more) entities
//   catia5_probe utf8 <text>            the UTF-8 of a symbol tag (or the
//                                       text) in lower-case hex
//   catia5_probe gco <text>             "count <n> code <c>" of a tag
//   catia5_probe read-args <words...>   "slot <n> <value>" per read option
//                                       slot the words change
//   catia5_probe read-test <word> [<next>]  the read keyword test's answer
//   catia5_probe read-report [<words...>]   the read option report
//   catia5_probe read-help [<query>]    the read keyword help
//   catia5_probe cfile <path> <mode>    the configuration file's arguments
//   catia5_probe companion <read|write> <program> <words...>
//                                       runs the companion line of the words
//   catia5_probe check <file>           the input file kind
//   catia5_probe geometry <part> <gco file>  every curve and surface of the
//                                       part read into the file, one line
//                                       "kind <kind> gco <type> distance <d>"
//                                       each and "max distance <d>"
//   catia5_probe shells <part> [<words>]  every shell, wire, point body and
//                                       axis system of the part read, the
//                                       rows of read (probe_shells.h)
//   catia5_probe write-args | write-test | write-report | write-help |
//                detail-name ...        the write options and detail file
//                                       names (probe_write_args.h)
//   catia5_probe comma-list | name-list | pmi-map | param-filter ...
//                                       the list files (probe_lists.h)
//   catia5_probe vis <part> | material <document> <gco file>
//                                       display attributes and materials
//                                       as read (probe_vis.h)
//   catia5_probe groups <part> <feature>...  a point per feature filed
//                                       into its groups (probe_groups.h)
//   catia5_probe fdt-kinds <part>       "annotation <alias> tests <numbers>"
//                                       per annotation (probe_fdt_kinds.h)
//   catia5_probe fdt <document> <gco file> [words]
//                                       the annotation reader's entry on the
//                                       file's block (probe_fdt.h)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/helper_library/subprocess.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia5/hmd_sample.h"
#include "tests/support/catia5/probe_fdt.h"
#include "tests/support/catia5/probe_fdt_kinds.h"
#include "tests/support/catia5/probe_lists.h"
#include "tests/support/catia5/probe_frontend.h"
#include "tests/support/catia5/probe_read.h"
#include "tests/support/catia5/geometry_check.h"
#include "tests/support/catia5/probe_read_args.h"
#include "tests/support/catia5/probe_shells.h"
#include "tests/support/catia5/probe_symbols.h"
#include "tests/support/catia5/probe_groups.h"
#include "tests/support/catia5/probe_vis.h"
#include "tests/support/catia5/probe_write_args.h"
#include "tests/support/catia5/windows_quoting.h"

namespace {

int probe_spawn(int argc, char** argv) {
  if (argc < 1) return 2;
  std::string command = argv[0];
  if (argc > 1) {
    command.clear();
    for (int i = 0; i < argc; ++i) command += (i > 0 ? " " : "") + windows_quoted(argv[i]);
  }
  const int code = VXC_create_subprocess(command.c_str(), nullptr, 0, 0);
  std::printf("exit %d\n", code);
  return 0;
}

int probe_grow(int argc, char** argv) {
  if (argc != 1) return 2;
  char* end = nullptr;
  const long n = std::strtol(argv[0], &end, 10);
  if (*end != '\0' || n < 1 || n > 10000000) {
    std::fprintf(stderr, "catia5_probe: bad entity count %s\n", argv[0]);
    return 2;
  }
  GCO_block_struct block{};
  VXC_Update_Gco_block(0, &block);
  for (long i = 0; i < n; ++i) {
    const int id = block.num_ents;
    HEntity_definition& slot = block.gco_data[id];
    slot.he_id = id;
    slot.header = create_entity_header(600, GCO_POINT, 0, 'm', 'y', 'y', 'n');
    const double xyz[3] = {static_cast<double>(i), 0.0, 0.0};
    slot.entity = create_point_at(xyz);
    const std::string name = "P" + std::to_string(i);
    VXC_add_text_attribute(nullptr, 0, block.gco_data, id, "PART_NAME", name.c_str());
    VXC_Increment_Gco_block_num_ents(&block);
  }
  char path[] = "/tmp/catia5_probe_XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 1;
  ::close(fd);
  const int written = put_gco(path, 0, block.gco_data, block.num_ents);
  free_gco_block(&block);
  GCO_block_struct loaded{};
  const int count = written == 0 ? load_gco_file(path, &loaded) : -1;
  ::unlink(path);
  if (count < 0) {
    std::fprintf(stderr, "catia5_probe: the .gco file did not load back\n");
    free_gco_block(&loaded);
    return 1;
  }
  long attributes = 0;
  for (int i = 0; i < loaded.num_ents; ++i)
    if (char* text = VXC_get_text_attribute(loaded.gco_data, i, "PART_NAME")) {
      ++attributes;
      std::free(text);
    }
  std::printf("entities %d attributes %ld\n", loaded.num_ents, attributes);
  free_gco_block(&loaded);
  return 0;
}

int probe_hmd_sample(int argc, char** argv) {
  if (argc < 1 || argc > 2) return 2;
  return hmd_write_sample(argv[0], argc == 2 ? argv[1] : nullptr) == 0 ? 0 : 1;
}

struct Sub_command {
  const char* name;
  int (*run)(int argc, char** argv);  // the words after the sub-command
};

constexpr Sub_command sub_commands[] = {
    {"spawn", probe_spawn},
    {"utf8", probe_utf8},
    {"gco", probe_gco},
    {"grow", probe_grow},
    {"hmd-sample", probe_hmd_sample},
    {"read-args", probe_read_args},
    {"read-test", probe_read_test},
    {"read-report", probe_read_report},
    {"read-help", probe_read_help},
    {"cfile", probe_cfile},
    {"companion", probe_companion},
    {"check", probe_check},
    {"write-args", probe_write_args},
    {"write-test", probe_write_test},
    {"write-report", probe_write_report},
    {"write-help", probe_write_help},
    {"detail-name", probe_detail_name},
    {"read", probe_read},
    {"comma-list", probe_comma_list},
    {"name-list", probe_name_list},
    {"pmi-map", probe_pmi_map},
    {"param-filter", probe_param_filter},
    {"vis", probe_vis},
    {"material", probe_material},
    {"attributes", probe_attributes},
    {"geometry", probe_geometry},
    {"groups", probe_groups},
    {"shells", probe_shells},
    {"fdt-kinds", probe_fdt_kinds},
    {"fdt", probe_fdt},
};

}  // namespace

int main(int argc, char** argv) {
  reset_run_state();
  if (argc >= 2)
    for (const Sub_command& sub : sub_commands)
      if (std::strcmp(argv[1], sub.name) == 0) return sub.run(argc - 2, argv + 2);
  std::fprintf(stderr,
               "usage: catia5_probe spawn <command line> | grow <n> | utf8 <text> | gco <text> | "
               "hmd-sample <file> [<header file>]\n"
               "       | read-args <words...> | read-test <word> [<next>] | read-report [<words...>]\n"
               "       | read-help [<query>] | cfile <path> <mode>\n"
               "       | companion <read|write> <program> <words...> | check <file>\n"
               "       | write-args <words> | write-test <word> [<next>] | write-report [<words>]\n"
               "       | write-help [<topic>] | detail-name <assembly path> <tag> <gco id> <scale> ...\n"
               "       | read <document> [<words>] | geometry <part> <gco file> | shells <part> [<words>]\n"
               "       | comma-list <file> | name-list <list> [<file>] | pmi-map [<file>] | param-filter [<file>]\n"
               "       | vis <part> | material <document> <gco file> | attributes <document>\n"
               "       | groups <part> <feature>... | fdt-kinds <part>\n"
               "       | fdt <document> <gco file> [<words>]\n");
  return 2;
}
