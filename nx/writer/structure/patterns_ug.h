#pragma once
// Pattern dittos: a DITTO of a detail that stands for a pattern part (the
// detail's EXT_PART_REF, attribute 21002) placed as NX patterns at the
// ditto's place, through the pattern mapping file one pattern for up to
// five, grouped in QZD mode and put on the pattern layer; the notes of a
// pattern part whose path holds VX_QZD_ATTR_PATTERN become text links
// (triangle patterns "MANU_TEXT" with the link in "TEXTLINK").  Migrated
// patterns go onto a drawing part's main sheet.  A pattern name
// that holds "/" or ".." is refused: names come from the model and the
// mapping file and are placed as paths.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct Pattern_map_entry {
  std::string name;
  double x = 0, y = 0;
  std::string path;  // the pattern part file, once it was looked for
};

// 0 when the mapping file has a line for the pattern name (the entries at
// the pattern's position plus their offsets), 1 otherwise.  Lines are read
// whole.
int read_pattern_map_file(const char* path, double x, double y, const char* name, std::vector<Pattern_map_entry>& map);

// Whether the slot's DITTO is written as a pattern: its detail has no
// members, the "draft" option is in force and the detail carries 21002 but
// not 21003.
bool is_pattern_ditto(HEntity_definition* slots, int count, int gco_id);
// 0 or -1; tag receives the last pattern placed.
int create_pattern_ditto(HEntity_definition* slots, int count, int gco_id, tag_t& tag);
// The transform of the pattern reset to the identity and origin 0 when the
// file lists its name as the first word of a line (lines read whole,
// names compared exactly): 1 when the file cannot be used, else 0.
int read_pattern_transform_file(const char* path, const char* name, double matrix[9], double origin[3]);
// Whether a pattern name may be placed as a path.
bool pattern_name_allowed(const std::string& name);
// The notes of the entry's pattern part holding "<W...@link>" as triangle
// patterns at their places: the status of closing the pattern part, or of
// opening it.
int create_pattern_text_links(const std::vector<Pattern_map_entry>& map, std::size_t entry, int layer, tag_t group);
// The triangle pattern "dreieck" of the folder at the position in the WCS
// orientation, named "MANU_TEXT" with the link text in "TEXTLINK", on the
// layer (1 to 256; none else) and in the group (when not null): 0 or the
// retrieval's status.
int create_triangle_pattern(const std::string& directory, const double position[3], int layer, tag_t group,
                            const std::string& link);
// The patterns the mapping file gives for "migrated_3d" (the block lists
// surfaces or solids) or "migrated" placed on the drawing: 0 or -1.
int retrieve_migrated_patterns(const char* map_file, tag_t drawing);
