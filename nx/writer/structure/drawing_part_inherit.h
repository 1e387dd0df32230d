#pragma once
// What a drawing part takes over from its master part: the layer statuses,
// the colour table and the groups (by the names of their members) are
// captured from the master before its first drawing moves and applied in
// each drawing part; a layer visibility file hides layers in every
// drawing; objects marked VX_BLANKED are blanked.

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

// The status of layers 1 to 256 of the display part: 0.
int save_layer_status(int statuses[256]);
// The work layer (the first of status 1, else layer 1) and every status
// set again: 0 or the NX status of the failing call.
int restore_layer_status(const int statuses[256]);

// The file of lines "<layer> <value>" ('#' and empty lines skipped): value
// 0 hides layers 1 to 256 in every drawing.  0, or -1 when the file is
// missing or cannot be read (the map then stays all 1).
int read_layer_vis_map_file(const char* path, int map[256]);
// The layers of value 0 made invisible in the sheet view ("<drawing>@0")
// of every drawing of the display part: 0 or the NX status of the failing
// call.
int apply_layer_vis_to_drawings(const int map[256]);

struct Nx_colour_entry {
  int index = 0;
  int model = 0;
  std::string name;
  double values[3] = {0, 0, 0};
};
// The colours of the work part in index order: 0, the NX status of a
// failed query (the table keeps the colours read before it), or 1 when the
// count cannot be asked.
int read_master_colour_table(std::vector<Nx_colour_entry>& table);
// The colours set in the display part: the status of the last NX call.
int set_colour_table(const std::vector<Nx_colour_entry>& table);

struct Nx_group_record {
  tag_t group = NULL_TAG;
  std::string name;
  std::vector<tag_t> members;
  std::vector<std::string> pattern_names;  // each once
  std::vector<std::string> object_names;   // every other member, repeats kept
};
// The groups of the part with at least one member: the status of the last
// NX call.
int list_groups(tag_t part, std::vector<Nx_group_record>& records);
// The part's objects put into new groups by the names of the masters'
// members (each group at most as large as the master's): the status of
// the last NX call, 0 for no records.
int regroup_objects(tag_t part, const std::vector<Nx_group_record>& records);
// Points, lines, arcs, planes and coordinate systems of the part that carry
// the null attribute VX_BLANKED blanked: the status of the last NX call.
int blank_marked_objects(tag_t part);
