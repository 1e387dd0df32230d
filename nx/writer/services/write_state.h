#pragma once
// The state of the NX write leg that its per-entity writers read and
// update: the error counts and cap, the range of gco ids written, the top
// part, the mapping tables and the settings read from the environment.
// wr_gco_block_ug resets it when it starts; tests reset it in SetUp.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nx/writer/services/mapping_files.h"
#include "platform/nxopen/api/uf_types.h"

// The text font mapping file of the run: read at most once, listed once.
struct Nx_text_font_map {
  bool read = false;    // the file has been read (or found unreadable)
  bool listed = false;  // the entry listing has been printed
  std::vector<std::pair<std::string, std::string>> entries;  // source, NX font (lower case)
  std::string file_name;
};

struct Nx_write_state {
  int error_count = 0;          // failures counted by the category passes
  int max_nerr = 50;            // the cap of every pass
  int entities_created = 0;     // NX objects created in the current pass
  int objects_made = 0;         // NX objects created in every pass of the run
  int subpart_error_count = 0;
  bool qzd = false;             // the "qzd" option
  bool debug = false;           // VXL_DEBUG set
  int read_leg = 0;             // the block's read_leg
  std::string top_part_name;    // the output name without a final ".prt"
  double saved_distance_tolerance = 0;
  int start = 0, end = 0;       // gco ids [start, end) of the entity passes
  int extra_count = 0;          // slots appended for shared views
  tag_t part = NULL_TAG;        // the top part
  int default_projection = 1;   // VX_DEF_PROJ_ANGLE
  int seed_projection = 0;
  int replacement_char = '$';   // VX_DEFAULT_CHAR
  std::string attr_line_font;   // VX_ATTR_LINE_FONT (QZD mode)
  int attr_line_font_num = -2;  // VX_ATTR_LINE_FONT_NUM once read (-1 unset)
  int dim_colour_ids[3] = {2, 6, 9};  // assorted, associative, point-associative
  int open_solid_count = 0;
  Nx_mapping_tables maps;
  // Kinds of entity met that this writer has no creator for: type code ->
  // count, named once each with its count at the end of the leg.
  int no_creator_counts[64] = {};
  int pattern_markers_off = -1;  // VX_PATT_ORG_DISP_OFF once a pattern ditto read it
  int primitive_sketch_count = 0;  // sketches made from primitive contours and profiles
  Nx_text_font_map text_fonts;
  bool qzd_fonts_logged = false;  // the qzd font list logged by the drafting preferences
  double part_unit_factor = 1.0;  // 1.0 a part in millimetres, 25.4 in inches
  // The font measuring mode ran: the leg writes nothing more and saves no
  // part.
  bool run_ended = false;
  // The "Filled Polyline" message of the 3D dimensions has been written.
  bool fsol_pmi_reported = false;
};
extern Nx_write_state nx_write;

// Called, when set, just before the leg's finish closes every part (the
// round-trip fixture of the tests reads the live part there).  Not reset
// with the state.
extern std::function<void()> nx_before_close_hook;

// The state to its defaults.
void reset_nx_write_state();

// The NX release the program is built for: 100 (NX 10), 90 or 85; its
// text "10.0", " 9.0" or " 8.5" (releases below 10 with a leading blank, as the banner prints them); and the kernel's transmit version of its
// solids (270, 260, 240).
struct Nx_build {
  int release = 100;
  const char* release_text = "10.0";
  int psver = 270;
};
extern Nx_build nx_build;

// The build of a release (100, 90 or 85; any other is NX 10) made current.
const Nx_build& select_nx_build(int release);
