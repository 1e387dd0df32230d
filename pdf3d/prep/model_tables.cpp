// The instance and BOM tables and the attribute lookups by name.
#include "pdf3d/prep/model_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "gco/records/structure.h"
#include "jt/structure/generic_containers.h"
#include "jt/structure/jt_file_helpers.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/base/pdf_strings.h"
#include "pdf3d/prep/entity_selection.h"
#include "pdf3d/prep/geometry_nodes.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/node_attributes.h"
#include "platform/os/os_output.h"
#include "runtime/core/progress.h"

namespace {

// The one column action tested here: a row whose attribute has no value is dropped instead of
// getting a default. Other action texts have no effect in this code.
constexpr const char* omit_action = "OMIT_ROW_IF_NO_VALUE";

// The list starts with one empty field, so an empty line gives one field and "a,,b" gives three,
// the middle one empty. A delimiter at the end adds an empty last field. Quotes have no special
// meaning.
std::vector<std::string> split_fields(const std::string& line, char delimiter) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == delimiter) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

// The join file of one table, read whole once: every line is taken whole,
// however long.
class Join_file {
 public:
  Join_file(const char* path, char delimiter) : delimiter_(delimiter) {
    if (!path || !*path) return;
    std::string use = path;
    // When no file has the given name, the name with its percent signs escaped is tried instead.
    if (!file_exists(use.c_str())) use = escape_percent_signs(path);
    // Binary mode leaves carriage returns in the lines, which is why they are stripped by hand
    // below.
    std::ifstream in(use, std::ios::binary);
    if (!in) return;
    // Set once the stream is open, so an empty file still counts as a join file. Its lookups give
    // "-", while a missing file gets the callers' own text.
    open_ = true;
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      lines_.push_back(line);
    }
  }
  bool open() const { return open_; }
  // Field o (1-based) of the first line whose first field is the key; "-".
  std::string lookup(const std::string& key, int o) const {
    for (const std::string& line : lines_) {
      const std::vector<std::string> fields = split_fields(line, delimiter_);
      const int n = static_cast<int>(fields.size());
      // A line needs two fields and at least o - 1 of them. For o = 4 a line of two fields is
      // passed over and the search goes on, while one of three fields with the right key ends the
      // search with "-".
      if (n < 2 || n < o - 1) continue;
      if (fields[0] != key) continue;
      return o >= 1 && o <= n ? fields[static_cast<std::size_t>(o - 1)] : "-";
    }
    return "-";
  }

 private:
  char delimiter_;
  bool open_ = false;
  std::vector<std::string> lines_;
};

// The join cell of column `column` of a row whose other cells are made.
std::string join_cell(const Join_file& join, const std::string& data, const std::vector<std::string>& cells) {
  // The column's data holds two numbers: m, the 1-based column of this row that has the key, and
  // o, the 1-based field to fetch. With 2 and 3, cells[1] is looked up and the third field of the
  // matching line comes back.
  const int m = get_nth_number_in_string(data.c_str(), 0), o = get_nth_number_in_string(data.c_str(), 1);
  // o must be 2 or more because field 1 is the key itself. A bad index records issue 108 and
  // leaves a visible text in the cell, so the row keeps its column count.
  if (m > static_cast<int>(cells.size()) || m < 1 || o < 2) {
    char text[64];
    std::snprintf(text, sizeof text, "join table index too large - %d\n", m);
    record_issue(108, text);
    return "join range error";
  }
  return join.lookup(cells[static_cast<std::size_t>(m - 1)], o);
}

// The defaults may be fewer than the columns. A missing or empty default gives `none`, the
// caller's own fallback.
std::string column_default(const Table_columns& c, std::size_t i, const char* none) {
  return i < c.defaults.size() && !c.defaults[i].empty() ? c.defaults[i] : none;
}

// The actions may also be fewer than the columns; a column past their end never omits.
bool omits(const Table_columns& c, std::size_t i) { return i < c.actions.size() && c.actions[i] == omit_action; }

void add_row(std::string& out, const std::vector<std::string>& cells, char delimiter) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out += delimiter;
    out += cells[i];
  }
  out += '\n';
}

// One blank per column, not column titles: three columns with a comma give " , , ".
std::string header_line(const Table_columns& c) {
  std::vector<std::string> blanks(c.kinds.size(), " ");
  std::string out;
  add_row(out, blanks, c.delimiter);
  return out;
}

void add_top_node_row(const GcoModel& model, std::string& out, const Table_top_node& top, const Table_columns& c) {
  if (!top.include) return;
  const int design = find_design_entity(model);
  // Without a design entity the row is left out with a warning, and the table goes on.
  if (design < 0) {
    log_warning("No design entity for - top level node attrs\n");
    return;
  }
  std::vector<std::string> cells;
  // The cells follow the entries of top.cells, not the column kinds. The column index matters here
  // for finding a default.
  for (std::size_t i = 0; i < top.cells.size(); ++i) {
    const std::string& entry = top.cells[i];
    if (entry.size() > 6 && entry.rfind("Attr:", 0) == 0) {
      const std::string name = entry.substr(5);
      const std::optional<std::string> value = get_attribute_value_text(model, design, name.c_str());
      if (value) {
        cells.push_back(*value);
      } else {
        log_warning("Instance/BOM table - No 'top node' attr [%s]\n", name.c_str());
        cells.push_back(column_default(c, i, ""));
      }
    } else if (entry.rfind("Text:", 0) == 0) {
      // The text after the prefix is taken literally: "Text:Total" gives "Total".
      cells.push_back(entry.substr(5));
    } else {
      cells.push_back(column_default(c, i, ""));
    }
  }
  add_row(out, cells, c.delimiter);
}

// Without totalled columns no line is added. Otherwise columns without a total show "-", so a
// total of 7.5 in the last of three columns gives the cells "-", "-" and "total=7.5".
void add_totals_line(std::string& out, const Table_columns& c, const std::vector<double>& totals) {
  if (c.totals.empty()) return;
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < c.kinds.size(); ++i) {
    if (!c.totals.count(static_cast<int>(i))) {
      cells.emplace_back("-");
      continue;
    }
    char text[64];
    std::snprintf(text, sizeof text, "total=%g", totals[i]);
    cells.emplace_back(text);
  }
  add_row(out, cells, c.delimiter);
}

bool has_ditto(const GcoModel& model) {
  for (int id = 0; id < model.block->num_ents; ++id)
    if (model_type(model, id) == GCO_DITTO) return true;
  return false;
}

// A usage of 'n' marks the dittos where the walks start. The header can be read without a further
// test because model_type gives 0 for a slot that has none.
std::vector<int> top_level_dittos(const GcoModel& model) {
  std::vector<int> list;
  for (int id = 0; id < model.block->num_ents; ++id)
    if (model_type(model, id) == GCO_DITTO && model_slot(model, id)->header->usage == 'n') list.push_back(id);
  return list;
}

// The children are the dittos among the members of the detail this ditto places, in member order.
// A ditto without a detail, or a detail without a member list, has none.
std::vector<int> child_dittos(const GcoModel& model, int ditto) {
  std::vector<int> list;
  const DETAIL* d = model_record<const DETAIL>(model, model_part_of(model, ditto), GCO_DETAIL);
  for (int i = 0; d && d->member_ids && i < d->num_ents; ++i)
    if (model_type(model, d->member_ids[i]) == GCO_DITTO) list.push_back(d->member_ids[i]);
  return list;
}

bool write_table_file(const char* path, const std::string& text) {
  return os_output_write_whole(path, text.data(), text.size()) == 0;
}

// The walk state of one instance table. The first four members are references, so what they refer
// to must outlive it. writeInstanceTable fills the struct by position, so a change in member order
// must be made there too.
struct Instance_table {
  GcoModel& model;
  const Filter_settings& filter;
  const Table_columns& c;
  const Join_file& join;
  std::string out;
  std::vector<double> totals;
  // rows counts the nodes that pass the filter, written those that reach the output. They differ
  // when the omit action drops a row.
  int rows = 0, written = 0;
  std::set<int> walking;

  void row(int ditto, int depth) {
    const std::string name = node_display_name(model, ditto);
    // The test for an empty list matters: with no strings and a logic other than "or",
    // filter_strings_match holds for any name, and the whole table would be omitted.
    if (!filter.filter_strings.empty() &&
        filter_strings_match(name.c_str(), filter, static_cast<int>(filter.filter_strings.size()))) {
      log_continue("Omit %s from Instance Table\n", name.c_str());
    } else {
      ++rows;
      cells_of(ditto, depth);
    }
    // walking holds the dittos on the path down to this one. A ditto met again below itself stops
    // the descent, so a cyclic structure ends. Erasing it afterwards lets the same ditto appear
    // again in another branch.
    if (!walking.insert(ditto).second) return;
    // Children are visited even when their parent's own row was filtered out.
    for (int child : child_dittos(model, ditto)) row(child, depth + 1);
    walking.erase(ditto);
  }

  void cells_of(int ditto, int depth) {
    std::vector<std::string> cells(c.kinds.size());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      char text[32];
      switch (c.kinds[i]) {
        case COLUMN_TREE_DEPTH: std::snprintf(text, sizeof text, "%d", depth), cells[i] = text; break;
        case COLUMN_INSTANCE_NODE:
        case COLUMN_PART_NODE: {
          const int id = c.kinds[i] == COLUMN_INSTANCE_NODE ? ditto : model_part_of(model, ditto);
          const std::optional<std::string> value = get_attribute_value_text(model, id, c.data[i].c_str());
          if (value) {
            cells[i] = *value;
          } else if (omits(c, i)) {
            if (c.kinds[i] == COLUMN_INSTANCE_NODE) log_info("Row omitted because of column action - %s\n", omit_action);
            else log_info("Row omitted because of column action\n");
            // Returning here drops the row before it reaches the output, the totals or the row
            // number.
            return;
          } else {
            cells[i] = column_default(c, i, "NO VALUE");
          }
          break;
        }
        case COLUMN_HARD_CODED: cells[i] = c.data[i]; break;
        // Join cells wait for the second loop, because their key may stand in a column further to
        // the right.
        case COLUMN_JOIN_TABLE: break;
        // Numbered from the rows written so far, so omitted rows leave no gaps.
        case COLUMN_ROW_NUMBER: std::snprintf(text, sizeof text, "%d", written + 1), cells[i] = text; break;
        default: cells[i] = "Unexpected Type";
      }
    }
    for (std::size_t i = 0; i < c.kinds.size(); ++i)
      if (c.kinds[i] == COLUMN_JOIN_TABLE) cells[i] = join.open() ? join_cell(join, c.data[i], cells) : "join file missing";
    // strtod takes the leading number of the cell: "12 kg" adds 12 and "NO VALUE" adds 0. Totalled
    // columns outside the row are skipped.
    for (int t : c.totals)
      if (t >= 0 && t < static_cast<int>(cells.size())) totals[static_cast<std::size_t>(t)] += std::strtod(cells[static_cast<std::size_t>(t)].c_str(), nullptr);
    add_row(out, cells, c.delimiter);
    ++written;
  }
};

bool is_bom_leaf_instance(const GcoModel& model, int ditto) {
  return is_bom_leaf(model, ditto) || child_dittos(model, ditto).empty();
}

// Appends one entry per placement, not per part, and write_bom_table counts quantities from that.
// A sub-assembly placed twice with three bolts in it gives six entries. The descent stops at a
// leaf, even one that has child dittos.
void collect_leaves(const GcoModel& model, int ditto, std::vector<int>& leaves, std::set<int>& walking) {
  if (is_bom_leaf_instance(model, ditto)) {
    leaves.push_back(ditto);
    return;
  }
  if (!walking.insert(ditto).second) return;
  for (int child : child_dittos(model, ditto)) collect_leaves(model, child, leaves, walking);
  walking.erase(ditto);
}

// The BOM file written: 1, or 0 after the issue of a file that cannot be
// made.
int write_bom_file(const char* path, const std::string& out) {
  if (write_table_file(path, out)) return 1;
  char text[2200];
  std::snprintf(text, sizeof text, "BOM Table issue, unable to open file - %s\n", path);
  record_issue(600, text);
  return 0;
}

// The BOM of a model without dittos: one row for the design entity, with quantity and row number
// 1.
int write_part_table(GcoModel& model, const char* path, const Table_columns& c) {
  std::string out = header_line(c);
  const int design = find_design_entity(model);
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < c.kinds.size(); ++i) {
    switch (c.kinds[i]) {
      case COLUMN_QUANTITY_COUNT:
      case COLUMN_ROW_NUMBER: cells.emplace_back("1"); break;
      case COLUMN_HARD_CODED: cells.push_back(c.data[i]); break;
      case COLUMN_PART_NODE: {
        // A design id of -1 gives no value here, so the default is used. The last resort is "Part"
        // for the TAG column and an empty cell for others.
        const std::optional<std::string> value = get_attribute_value_text(model, design, c.data[i].c_str());
        cells.push_back(value ? *value : column_default(c, i, c.data[i] == "TAG" ? "Part" : ""));
        break;
      }
      // Other kinds, joins among them, get an empty cell so that the later columns stay in place.
      default: cells.emplace_back();
    }
  }
  add_row(out, cells, c.delimiter);
  return write_bom_file(path, out);
}

}  // namespace

// A result of 1 makes the table writers omit the node. With "or" one contained string is enough;
// with any other logic all of them must be contained. exclude turns the answer round: for "bolt"
// and "nut" with "or", the name "bolt M8" gives 1, and with exclude 0, so it is kept.
int filter_strings_match(const char* text, const Filter_settings& filter, int n) {
  const bool any = filter.filter_logic == "or";
  int contained = 0;
  const int count = std::min(n, static_cast<int>(filter.filter_strings.size()));
  for (int i = 0; i < count; ++i) {
    if (string_contains(text, filter.filter_strings[static_cast<std::size_t>(i)].c_str())) {
      ++contained;
      if (any) break;
    }
  }
  const bool holds = any ? contained > 0 : contained == count;
  return (filter.exclude ? !holds : holds) ? 1 : 0;
}

int writeInstanceTable(GcoModel& model, const char* path, const Filter_settings& filter, const Table_top_node& top,
                       int depth_base, const char* join_path, const Table_columns& columns) {
  if (!has_ditto(model)) {
    record_issue(600,
                 "Template is designed for assembly data, input data is a PART\nPlease select appriopriate "
                 "Template.\nEither via VX_3DPDF_PUBLISH_DIR or selection of correct Manifest.xml");
    return 0;
  }
  if (!path) {
    log_debug("writeInstanceTable, NULL file name\n");
    return 0;
  }
  // cells_of indexes data by the position in kinds, so lists of different length are refused
  // before the walk.
  if (columns.kinds.size() != columns.data.size()) {
    log_debug("writeInstanceTable, colum type & tag size issue\n");
    return 0;
  }
  const Join_file join(join_path, columns.delimiter);
  Instance_table table{model, filter, columns, join, header_line(columns),
                       std::vector<double>(columns.kinds.size(), 0.0), 0, 0, {}};
  // The top node's row follows the header and is not counted in rows, so it does not by itself
  // make the table count as filled.
  add_top_node_row(model, table.out, top, columns);
  for (int ditto : top_level_dittos(model)) table.row(ditto, depth_base);
  if (table.rows == 0) {
    record_issue(4, filter.filter_strings.empty() ? "No data written to Instance table\n"
                                                  : "No data written to Instance table - check filters\n");
    // The file is still written, with the header and any top node row, but the return value is 0.
    write_table_file(path, table.out);
    return 0;
  }
  add_totals_line(table.out, columns, table.totals);
  return write_table_file(path, table.out) ? 1 : 0;
}

int write_bom_table(GcoModel& model, std::vector<std::vector<std::string>>& row_references, const char* path,
                    const Filter_settings& filter, const Related_notes* related_notes, const Table_top_node& top,
                    const char* join_path, char join_delimiter, const Table_columns& c) {
  if (!path) return 0;
  // A model without dittos takes a separate path, which ignores the filter, the join file, the
  // related notes and the top node row.
  if (!has_ditto(model)) return write_part_table(model, path, c);
  std::vector<int> leaves;
  std::set<int> walking;
  for (int ditto : top_level_dittos(model)) collect_leaves(model, ditto, leaves, walking);
  // The join file has its own delimiter here, while the table is written with c.delimiter. The
  // instance table uses one delimiter for both.
  const Join_file join(join_path, join_delimiter);
  std::string out = header_line(c);
  add_top_node_row(model, out, top, c);
  struct Part_row {
    int part;
    int quantity;
    std::vector<std::string> cells;
  };
  std::vector<Part_row> parts;
  // Maps a detail id to its row in parts, which keeps the rows in the order the parts are first
  // met.
  std::map<int, std::size_t> index_of;
  for (int leaf : leaves) {
    if (!is_bom_leaf_instance(model, leaf)) continue;
    const int part = model_part_of(model, leaf);
    const std::string name = node_display_name(model, part);
    if (!filter.filter_strings.empty()) {
      log_info("BOM Node %d - %s\n", part, name.c_str());
      if (filter_strings_match(name.c_str(), filter, static_cast<int>(filter.filter_strings.size()))) {
        log_continue("Omit From BOM Table %s - filter out\n", name.c_str());
        continue;
      }
    }
    // Decided before the part is looked up or added, so an omitted part never gets a row or a
    // quantity.
    bool omitted = false;
    for (std::size_t i = 0; i < c.kinds.size() && !omitted; ++i)
      omitted = c.kinds[i] == COLUMN_PART_NODE && omits(c, i) &&
                !get_attribute_value_text(model, part, c.data[i].c_str());
    if (omitted) {
      log_info("Omit From BOM Table  - %s\n", name.c_str());
      continue;
    }
    const auto seen = index_of.find(part);
    if (seen != index_of.end()) {
      // A further placement of a known part raises the quantity; its cells were made at the first
      // one.
      ++parts[seen->second].quantity;
      continue;
    }
    const std::size_t index = parts.size();
    index_of[part] = index;
    Part_row row{part, 1, std::vector<std::string>(c.kinds.size())};
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      char text[32];
      switch (c.kinds[i]) {
        case COLUMN_PART_NODE: {
          const std::optional<std::string> value = get_attribute_value_text(model, part, c.data[i].c_str());
          if (value) log_info("BOM Node %d %s - %s\n", part, c.data[i].c_str(), value->c_str());
          row.cells[i] = value ? *value : column_default(c, i, "NO VALUE");
          break;
        }
        case COLUMN_HARD_CODED: row.cells[i] = c.data[i]; break;
        case COLUMN_JOIN_TABLE: row.cells[i] = "join_value"; break;
        // The row's index stands in for the quantity, which is not known until all leaves have
        // been counted. The last loop exchanges it for the real number.
        case COLUMN_QUANTITY_COUNT: std::snprintf(text, sizeof text, "%d", static_cast<int>(index)), row.cells[i] = text; break;
        case COLUMN_ROW_NUMBER: std::snprintf(text, sizeof text, "%d", static_cast<int>(index) + 1), row.cells[i] = text; break;
        default: row.cells[i] = "Unexpected Type";
      }
    }
    // A second loop, so the key may come from a column to the right. Without an open join file the
    // cells keep "join_value".
    for (std::size_t i = 0; i < c.kinds.size() && join.open(); ++i)
      if (c.kinds[i] == COLUMN_JOIN_TABLE) row.cells[i] = join_cell(join, c.data[i], row.cells);
    parts.push_back(std::move(row));
  }
  // Both a null pointer and an empty callable mean that no notes are wanted, and row_references is
  // then left as it came.
  if (related_notes && *related_notes) {
    std::set<int> met;
    for (int leaf : leaves) {
      const int part = model_part_of(model, leaf);
      // Repeated placements are skipped, so a part adds one entry to row_references. The entry may
      // be empty.
      if (!met.insert(part).second) continue;
      std::vector<std::string> references;
      // Notes are asked for by the name of the placing ditto, so the whole block is searched for
      // live dittos of this part and their notes are joined in one list.
      for (int id = 0; id < model.block->num_ents; ++id) {
        if (model_type(model, id) != GCO_DITTO || model_slot(model, id)->he_id < 0 || model_part_of(model, id) != part)
          continue;
        for (const std::string& note : (*related_notes)(node_display_name(model, id))) {
          log_info("\tRelated Note ID [%s]\n", note.c_str());
          references.push_back(note);
        }
      }
      row_references.push_back(references);
    }
  }
  if (parts.empty()) {
    record_issue(4, filter.filter_strings.empty() ? "No data written to BOM table\n"
                                                  : "No data written to BOM table - check filters\n");
    write_table_file(path, out);
    return 0;
  }
  std::vector<double> totals(c.kinds.size(), 0.0);
  for (Part_row& row : parts) {
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      if (c.kinds[i] == COLUMN_QUANTITY_COUNT) {
        // The index stored earlier is read back and replaced by that row's quantity; an index
        // outside the list would show "?". This has to happen before add_row writes the cells.
        const int index = std::atoi(row.cells[i].c_str());
        row.cells[i] = index >= 0 && index < static_cast<int>(parts.size()) ? std::to_string(parts[static_cast<std::size_t>(index)].quantity) : "?";
        if (c.totals.count(static_cast<int>(i))) totals[i] += row.quantity;
      } else if (c.totals.count(static_cast<int>(i))) {
        // Other totals are weighted by quantity: a cell of 2.5 on a part placed four times adds
        // 10. The quantity column adds its count once.
        totals[i] += std::strtod(row.cells[i].c_str(), nullptr) * row.quantity;
      }
    }
    add_row(out, row.cells, c.delimiter);
  }
  add_totals_line(out, c, totals);
  log_debug("Bom Table rows refs vector size - %d\n", static_cast<int>(row_references.size()));
  return write_bom_file(path, out);
}

namespace {
// The item's value as text; none without one or for one whose text would
// reach 32001 characters.
std::optional<std::string> sized_value_text(const ATTRIBUTE_ITEM* item) {
  if (!item) return std::nullopt;
  // The size is checked before the text is built, so an oversized value costs a warning and counts
  // as no value.
  if (expected_attribute_text_size(*item) >= 32001) {
    // The length is bounded because a name that fills its fixed-size field need not end in a null
    // character.
    const std::string name(item->name, strnlen(item->name, GCO_ATTRIBUTE_NAME_SIZE));
    log_warning("Very Large (32K plus) attribute detected [%s] (ignored)\n", name.c_str());
    return std::nullopt;
  }
  std::string text;
  attribute_value_text(*item, text);
  return text;
}
}  // namespace

std::optional<std::string> get_attribute_value_text(const GcoModel& model, int id, const char* name) {
  // An id of -1 is accepted as "no entity", so results of model_part_of can be passed straight in.
  if (id == -1 || !name) return std::nullopt;
  return sized_value_text(model_named_attribute(model, id, name));
}

std::optional<std::string> get_notice_text(const GcoModel& model, int id) {
  if (id == -1) return std::nullopt;
  // The first item with code 10000 is taken, whatever its value type.
  return sized_value_text(model_attribute(model, id, 10000));
}

// Falls back to the node's display name for a null attribute name or a missing attribute. An
// attribute that is present but empty counts as found and returns "".
std::string get_part_attribute(const GcoModel& model, int id, const char* name) {
  if (!name) return node_display_name(model, id);
  if (const std::optional<std::string> value = get_attribute_value_text(model, id, name)) {
    log_info("Look up value part attr %s = %s\n", name, value->c_str());
    return *value;
  }
  log_warning("Part Attribute not found [%s] - defaulting\n", name);
  return node_display_name(model, id);
}

int detail_id_from_node_name(const GcoModel& model, const std::string& name) {
  // At most one of the endings is removed, and only when something remains in front of it:
  // "Bolt_Body" becomes "Bolt", while "_Body" alone stays as it is.
  std::string wanted = name;
  for (const char* end : {"_Body", "_Wire", "_Tess"})
    if (wanted.size() > 5 && wanted.compare(wanted.size() - 5, 5, end) == 0) {
      wanted.erase(wanted.size() - 5);
      break;
    }
  // Details are searched first, so a detail wins over a ditto of the same name. Within each pass
  // the lowest id wins, and slots with a negative he_id are passed over.
  for (int id = 0; id < model.block->num_ents; ++id)
    if (model_type(model, id) == GCO_DETAIL && model_slot(model, id)->he_id >= 0 && node_display_name(model, id) == wanted)
      return id;
  // A name that matches a ditto gives the id of the detail it places, not the ditto's own.
  for (int id = 0; id < model.block->num_ents; ++id)
    if (model_type(model, id) == GCO_DITTO && model_slot(model, id)->he_id >= 0 && node_display_name(model, id) == wanted)
      return model_part_of(model, id);
  return -1;
}
