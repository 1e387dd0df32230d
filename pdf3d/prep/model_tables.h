#pragma once
// The instance table and the bill of materials of the assembly as
// delimited text files, which the document writer reads back into a
// template's table fields; and the attribute lookups by name that the
// document and script writers use.
//
// A table is driven by its columns: per column a kind, its data (an
// attribute name, a fixed text or a join reference "m,o": the key is cell
// m of the row, the answer field o of the join file's line with that
// key), a default for a missing value and an action
// ("OMIT_ROW_IF_NO_VALUE" drops the row).

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pdf3d/prep/gco_model.h"

// The filter of a table or a selection: its texts, "or" logic (else all
// must be contained), and whether it excludes (the answer inverted).
struct Filter_settings {
  int exclude = 0;
  std::string filter_logic;
  std::vector<std::string> filter_strings;
};
// 1 when the text passes the first n filter strings.
int filter_strings_match(const char* text, const Filter_settings& filter, int n);

enum Table_column_kind {
  COLUMN_TREE_DEPTH = 0,
  COLUMN_INSTANCE_NODE = 1,
  COLUMN_PART_NODE = 2,
  COLUMN_HARD_CODED = 3,
  COLUMN_JOIN_TABLE = 4,
  COLUMN_QUANTITY_COUNT = 5,
  COLUMN_ROW_NUMBER = 6,
};

struct Table_columns {
  std::vector<int> kinds;
  std::vector<std::string> data, defaults, actions;
  std::set<int> totals;  // 0-based columns that get a total
  char delimiter = ',';
};

struct Table_top_node {
  bool include = false;
  std::vector<std::string> cells;  // "Attr:<name>", "Text:<text>" or other
};

// 1 when rows were written.
int writeInstanceTable(GcoModel& model, const char* path, const Filter_settings& filter, const Table_top_node& top,
                       int depth_base, const char* join_path, const Table_columns& columns);
// The notes related to a node's name, for the BOM's row references.
using Related_notes = std::function<std::vector<std::string>(const std::string& name)>;
int write_bom_table(GcoModel& model, std::vector<std::vector<std::string>>& row_references, const char* path,
                    const Filter_settings& filter, const Related_notes* related_notes, const Table_top_node& top,
                    const char* join_path, char join_delimiter, const Table_columns& columns);

// The attribute of that name as text; none for -1, no such attribute, or
// one whose text would reach 32001 characters.
std::optional<std::string> get_attribute_value_text(const GcoModel& model, int id, const char* name);
std::optional<std::string> get_notice_text(const GcoModel& model, int id);
// The named attribute, else (and without a name) the node's name.
std::string get_part_attribute(const GcoModel& model, int id, const char* name);
// The detail named so (a "_Body", "_Wire" or "_Tess" end cut), or the
// detail of the ditto named so; -1.
int detail_id_from_node_name(const GcoModel& model, const std::string& name);
