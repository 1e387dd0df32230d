#pragma once
// Dimension lines, leaders and extension lines of version 4 annotations as
// DIMENSION2 graphics, cut where they pass under the mask around the text,
// each piece with the terminator symbols that sit on it.
#include "catia4/decode/drafting/dim_v4_requests.h"
#include "gco/records/dimension2.h"

// Enters the part's dimension line and extension line components and sets
// the record's dim_angle and proj_angle.
void dr_cat_dim_lines_v4(int model, int part, int dim_lines, int ext_lines, int symbols, int masks,
                         DIMENSION2* record, int colour, int type);

// 0 or 1994 (the extension reader gives the line number as the kind).
int read_dim_line_component(int model, int part, int i, V4_line_component& c);
int read_ext_line_component(int model, int part, int j, V4_line_component& c);

// Enters one component (geometry in and out: an arc cut by the mask keeps
// its new start point).
void dr_cat_dim_store_lines_v4(int model, int part, int graphic_type, int component, double thickness, int colour,
                               int texture, int geometry_type, double geometry[6], int masks, int symbols,
                               bool symbols_allowed, DIMENSION2* record);

// Mask type (always 0) and its number of edges: 4 with a mask, else 0.
int get_mask_info(int model, int part, int& type, int& edges);
// Edge k (1 to 4) of the text box enlarged by 2 mm: start x, y, end x, y.
int get_mask_edge(int model, int part, int k, int& valid, double edge[4]);
