#pragma once
// The product-structure file of an assembly for a PDM import: the output
// name becomes a folder and its file `_ps` lists one node per component
// instance (the root, the root's own geometry when it has any, one node per
// ditto, nested as the dittos are nested in details), each with its class,
// instance number, parent, item, type and orientation.  The file is
// written whole or not at all.
#include <cstdio>
#include <string>
#include <vector>

#include "catia4/write/session/subpart_models.h"
#include "gco/model/gco_block.h"

// One component class: a detail, mirrored placements apart.
struct Ps_detail_entry {
  int detail_id = -1;
  int output_count = 1;     // 1 before the first node, one more per node
  int instance_number = 1;  // INSTANCE of the next node
  int member_count = 0;     // -1 for an item named by MPARTNAME; on the first node the detail's own entities
  int mirrored = 0;
  std::string tag_name;
  std::string item_name;
  std::string component_name;
  std::string file_name;  // the sub-part model of the detail (without ".model"), empty when none
};
using Ps_detail_table = std::vector<Ps_detail_entry>;

// The folder of a product structure for an output name: the name without
// a ".model" extension.
std::string ps_folder_name(const std::string& output);

// The entities at top level outside the structure (neither DESIGN, DITTO
// nor DETAIL): the root's own geometry.
int ps_top_level_geometry_count(const GCO_block_struct& block);

// The model of the root's own geometry that the `_ps` file names:
// "geom-<root>.model" in the folder.
std::string ps_geometry_model_path(const std::string& folder);

// Writes the folder and its `_ps`, and reports the outcome ("CATIA _ps",
// status 1, or 3 on failure): 0, or the failure.
int write_ps_structure(const char* output, GCO_block_struct& block, const Subpart_list& list);

// The table of the dittos' details: 0, or -1 (reported).
int build_ps_detail_table(GCO_block_struct& block, Ps_detail_table& table, const Subpart_list& list);

// The `_ps` file under the output name: 0, or a failure.
int write_ps_files(const char* output, GCO_block_struct& block, Ps_detail_table& table, int geometry_count);

// One node's lines into `out`; the node counter rises by one.
void write_ps_node(const std::string& component, const std::string& item, int instance, const std::string& parent,
                   const double orientation[6], int member_count, int& node_counter, std::string& out);

// The node of one ditto and those of its nested dittos: 0 or a failure.
int write_ps_ditto_node(GCO_block_struct& block, int ditto_id, Ps_detail_table& table, const std::string& parent,
                        int& node_counter, std::string& out);

// A name of the structure: trailing and leading blanks removed, upper case
// (mode 1) or lower case (mode 0), and the characters a name cannot hold
// replaced (CADDS_REP_CHAR, else '+').
void normalise_ps_name(const std::string& text, std::string& out, int mode);

// The replacement character read again from the environment.
void reset_ps_replacement_character();
