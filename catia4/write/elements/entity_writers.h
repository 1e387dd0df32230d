#pragma once
// The category writers of the CATIA V4 writer for the wireframe entities:
// points (with the texts that share their element), two-point strings,
// texts, conics, planes and axis systems.  Each selects the entity's layer,
// writes its elements and gives them the entity's display state; the
// dispatch records the element number and attaches the colour.  Also the
// services every entity shares: its display state, its line style, its
// colour attachment and its report line.
#include <vector>

#include "gco/model/gco_block.h"

struct CONIC;
struct PCURVE;

// The entity is shown: its header's `visible` is not 'n' and no display row
// for all views (ENT VIS ATTR, code 2) gives it the font 0 (hidden), the
// way a model read marks a hidden element.
bool entity_shown(const HEntity_definition& slot);

// The name of a conic's form in the writer's messages: "Arc", "Ellipse",
// "Hyperbola", else "Parabola".
const char* conic_form_name(char type);
// The CATIA colour number of the entity: the second value of its COLOUR
// attribute when the first is 1 (and the colour lies in the table), else 0.
int entity_catia_colour(HEntity_definition* slots, int id);

// The writers: 0, 100 too small, WRITE_NOT_WRITTEN, or a code of the
// element layer; the element number out (the last one written).
//
// A point and the texts (DIMENSION2 slots of its he_id) written into its
// own element; `written` receives the texts that were (a text without
// characters is not).
int wr_point_catia(GCO_block_struct& block, int id, const std::vector<int>& texts, int& element,
                   std::vector<int>& written);
int wr_string_catia(GCO_block_struct& block, int id, int& element);
int wr_text_entity_catia(GCO_block_struct& block, int id, int& element);
// The conic's centre lies beyond the model space (a coordinate beyond the
// model dimension).
bool conic_beyond_model_space(const CONIC& conic);
// A conic whose centre lies beyond the model space goes out as a curve
// element fitted to it, its view ranges moved onto the curve's parameters.
int wr_conic_catia(GCO_block_struct& block, int id, int& element);
// The curve view list's ranges of a conic (angles) as parameters of the
// curve that stands for it: each end projected onto the curve (one that
// cannot be projected is kept); on a closed curve an end at its start
// becomes its end.
void convert_view_ranges_to_pcurve(const CONIC& conic, PCURVE& curve);
int wr_plane_catia(GCO_block_struct& block, int id, int& element);
int wr_pcurve_catia(GCO_block_struct& block, int id, int& element);
int wr_psurface_catia(GCO_block_struct& block, int id, int& element);
int wr_axis_catia(GCO_block_struct& block, int id, int& element);

// The entity's line type and thickness (its first display row for all
// views with a font other than 0) onto a written curve element: 0, or 1.
int set_line_display_catia(int element, GCO_block_struct& block, int id);
// The entity's colour onto its element: 0, or -1 when it cannot be set.
int attach_colour_catia(GCO_block_struct& block, int id, int element);
// The report line of an entity written (write channel), or its error line.
void report_entity_catia(int id, int he_id, int element, int result, const char* type_word);
