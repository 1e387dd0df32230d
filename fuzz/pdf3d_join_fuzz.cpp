// Fuzz target of the join file of the 3D PDF writer's tables: the bytes
// are the join file, the first byte (when there is one) choosing the
// field delimiter among ',', ';', '|' and tab.  An instance table of two
// instances (A_1 and B_1) with the key column and two join columns is
// written from it in a scratch folder.  Properties: the table has a header
// and two rows of exactly three cells each; every join cell is "-" or a
// field of some line of the file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/scratch_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/prep/model_tables.h"
#include "runtime/core/progress.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> split(const std::string& line, char delimiter) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == delimiter) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

void add_slot(GCO_block_struct& b, int type, void* record, const char* tag) {
  HEntity_definition& s = b.gco_data[b.num_ents];
  s = HEntity_definition{b.num_ents, -1, create_entity_header(600, type, 0, 'm', 'y', 'y', 'n'), nullptr, nullptr,
                         record};
  if (tag) add_tag_attribute(b.gco_data, b.num_ents, tag);
  ++b.num_ents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const char delimiters[] = {',', ';', '|', '\t'};
  const char delimiter = size ? delimiters[data[0] % 4] : ',';
  const std::string dir = fuzz_scratch_path("pdf3d_join", "");
  std::filesystem::create_directories(dir);
  const std::string join = dir + "/join.txt", table = dir + "/table.txt";
  std::ofstream(join, std::ios::binary) << (size ? bytes.substr(1) : "");

  GCO_block_struct block{};
  increase_gco_block(&block, 8);
  add_slot(block, GCO_DESIGN, create_design(-1), nullptr);
  const int a = block.num_ents;
  add_slot(block, GCO_DETAIL, create_detail(2700, 0, nullptr), "A");
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  add_slot(block, GCO_DITTO, create_ditto(2710, a, 1.0, t), "A_1");
  add_slot(block, GCO_DITTO, create_ditto(2710, a, 1.0, t), "B_1");
  GcoModel model;
  model.block = &block;
  Table_columns columns;
  columns.kinds = {COLUMN_INSTANCE_NODE, COLUMN_JOIN_TABLE, COLUMN_JOIN_TABLE};
  columns.data = {"TAG", "1,2", "1,5"};
  columns.delimiter = delimiter;
  check(writeInstanceTable(model, table.c_str(), {}, {}, 0, join.c_str(), columns) == 1);

  std::set<std::string> fields = {"-"};
  std::istringstream in(size ? bytes.substr(1) : "");
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    for (const std::string& f : split(line, delimiter)) fields.insert(f);
  }
  std::ifstream out(table, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  check(lines.size() == 3);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = split(lines[i], delimiter);
    check(cells.size() == 3);
    check(cells[0] == (i == 1 ? "A_1" : "B_1"));
    check(fields.count(cells[1]) && fields.count(cells[2]));
  }
  free_gco_block(&block);
  clear_pdf_issues();
  std::filesystem::remove_all(dir);
  return 0;
}
