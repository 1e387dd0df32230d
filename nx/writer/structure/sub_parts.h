#pragma once
// Sub-parts: every detail a ditto places is written into an NX part file of
// its own, one per accumulated scale and mirror sense (a component cannot
// scale or mirror its part).  The parts list (nx_subpart_list) records each
// sub-part with the dittos that use it; the components and the Part
// Processing Summary read it.
//
// File and node names come from the detail's attributes: its TAG name,
// MPARTNAME (a geometry file name, refused when it is "#" and digits),
// EXT_PART_REF, the node text 21003 and REFASSYNAME.  Names are cleaned
// (letters, digits and "-_. " only) and joined to the output's directory,
// so a name can never reach outside it.  A part file found on
// VX_UG_SEARCH_PATH (else beside the output) is reused ("Old") unless
// "delete_parts" is on, when it opens as a part in the run's units; any
// other is written anew with a warning.

#include <string>

#include "gco/model/gco_block.h"
#include "nx/writer/services/part_messages.h"

// The file name of a text: prefix + cleaned text (+ "_<scale x mirror>"),
// or, when that is refused (use_id, or its last component longer than
// limit), prefix + gco id (+ "_<factor>") with overflow 1; a name still too
// long loses characters before the length of out_base.  text is cleaned in
// place.
void build_part_file_name(std::string& out, std::string& text, int& overflow, const std::string& prefix,
                          const std::string& out_base, int detail, int use_id, double scale, int mirror,
                          std::size_t limit);

// The part file path (ending in ".prt") and node name of a ditto's detail.
int make_sub_part_names(HEntity_definition* slots, int ditto, int mirror, double scale, std::string& path,
                        std::string& node);

// 1 with the existing part file found for the path, else 0.
int find_ug_part(const std::string& path, std::string& found);

// 1 when the text is not empty and is not "#" followed by digits only.
int is_geom_file_text(const char* text);

// Writes the sub-part of the ditto's detail at the accumulated transform (9
// values, rows the images of the axes; its determinant gives the mirror
// sense) and scale, its nested dittos' sub-parts first.  macro: 1 for a
// CSG operand (its dittos are not made components).  0 on success or when
// the part is listed already; else the failing step's result.  The errors
// of the sub-part are added to the leg's sub-part error count.
int write_sub_part(GCO_block_struct& block, int ditto, int detail, const double transform[9], double scale, int macro);

// The entry of the parts list a component looks up: the ditto among its
// dittos, scale ratio within 1e-6 of 1 and the same mirror sense; null for
// none.
const Nx_subpart_entry* find_sub_part(int ditto, double scale, int mirror);

// The search directories read again on next use and the parts list
// emptied (the leg does it when it starts).
void reset_sub_parts();

// The accumulated transform (9 values) and scale of the part being
// written: identity and 1 for the top part, the sub-part's while one is
// written.  The ditto writer places components by them.
struct Nx_placing {
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double scale = 1;
};
extern Nx_placing nx_placing;
