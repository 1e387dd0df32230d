#pragma once
// The drawing objects that need more than a curve or note reader: section
// lines (a DIMENSION2 of dim_type 22 carrying the cutting line's segments
// and arrows, which marks the views it cuts), kanji notes (a DIMENSION2
// note whose texts hold Shift_JIS codes) and patterns, recorded while the
// views are read and whose pattern parts are read into the drawing after
// them, placed by the pattern's transform.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// One NX pattern met among the view-dependent objects.
struct Pattern_record {
  std::string name;       // up to 30 characters
  std::string part_name;  // up to 32 characters
  int view_dependent = 0;
  int status = 0;  // 1: the pattern part is not available
  double orientation[9] = {};
  double origin[3] = {};
  double scale = 1;
  tag_t view = NULL_TAG;
  std::string view_name;  // up to 31 characters
  tag_t drawing = NULL_TAG;
  int units_code = 0;
};

// The patterns of the read, in the order met (the read driver clears the
// list before the drawings are read).
std::vector<Pattern_record>& pattern_records();

// Asks the pattern and appends its record: 0, or NX's status (the run
// status then errors).
int read_pattern_info(tag_t tag, const char* view_name, tag_t view, tag_t drawing, int units_code);

// The pattern part's name as a pattern's file names it: without ".prt",
// cut to 32 characters.
std::string pattern_part_name(const char* file);
// The files a pattern part of that name is looked for in, in order (see
// read_pattern_parts), and the first of them that is readable (empty when
// none is, or when the name would leave its folder).
std::vector<std::string> pattern_part_candidates(const std::string& part_name, const std::string& part_file);
std::string pattern_part_file(const std::string& part_name, const std::string& part_file);

// Reads every pattern part in turn: the part "<name>.prt" in the folder of
// part_file (the part whose drawings name the patterns), else in the
// working directory, else in the directory UGII_PATDIR names.  A pattern
// part that is missing, cannot be opened or has a name that would leave its
// folder ('/' or "..") is reported with the last path tried, the run status
// set to errors, and the next pattern read.  0, or -1 when the block
// reaches capacity.
int read_pattern_parts(int capacity, GCO_block_struct* block, const std::vector<Pattern_record>& patterns,
                       const std::string& part_file = "");

// The section line into the record of slots[num_ents] (its header is the
// caller's): one graphics item per segment, a terminator symbol per
// arrow; every VIEW among the first num_ents slots that the line cuts gets
// view_type 1, its section line and its parent view.  The segments'
// curves join section_curves.  0.
int read_section_line(tag_t tag, HEntity_definition* slots, int num_ents, std::vector<tag_t>* section_curves);

// The section views of the section lines read so far (cleared with the
// pattern list): a VIEW made after the line that cuts it is marked too.
struct Section_view_mark {
  tag_t view;
  tag_t line;
  tag_t parent;
};
std::vector<Section_view_mark>& section_view_marks();

// The kanji note into the slot's record (its header is the caller's), the
// whole note whatever its length; rgb the note's colour (below 1: 65280).
// 0, or NX's status (nothing made).
int read_kanji_note(tag_t tag, int rgb, HEntity_definition* slot);

// JIS X 0208 row + 32 and cell + 32 (j1, j2) to the Shift_JIS lead and
// trail byte, in place.
void jis_to_sjis(int* j1, int* j2);
