#pragma once
// The master model: the drawings of the written top part moved out into
// drawing parts that hold the top part as a component.  Each drawing goes
// with its sheet view, its member views, the view-dependent objects of its
// sheet and the part's model drafting objects and groups into a drawing
// part of its own (top part name "_" drawing id), or, with
// VX_ALL_DWGS_IN_1PART, every drawing into one part (top part name "_"
// prefix).  The master then loses its drawings unless switched off or an
// export failed, shows the default model view and is saved.

#include <string>
#include <vector>

#include "nx/writer/services/drawing_prefix_ug.h"
#include "platform/nxopen/api/uf_types.h"

// Today's local date as "%Y%m%d" in buffer (9 characters): 0.
int get_date_string(char buffer[9]);

// The number of drawings handled goes to `handled`.  The status of the
// last step; -1 when the master's drawings cannot be counted.
int process_master_model(bool all_in_one, int& handled);

// 0, or -1 when the file cannot be read (the list stays empty).  Lines are
// read whole; the line end is no part of the last old prefix.
int read_dwg_prefix_map_file(const char* path, std::vector<Dwg_prefix_entry>& entries);

// The export count of a drawing (the export switches read from the
// environment) and the two option fields of VXL_EXPORT_OPTION.
int master_export_count(bool all_in_one, int views, int view_objects, int drafting_objects, int groups);
void master_export_option_fields(int option, int& params_mode, int& expression_mode);

// The objects of NX types 25 and 26 of the part in model space, type 25
// first.
std::vector<tag_t> list_model_drafting_objects(tag_t part);
// The objects view dependent in the view of the drawing: 0 or the failing
// NX status.
int list_view_dependent_objects(const char* drawing_name, tag_t drawing, const char* view_name,
                                std::vector<tag_t>& objects);
// "SHT1" for the main sheet of a drawing part: 0 or the NX status.
int rename_drawing_sht1(tag_t drawing);
