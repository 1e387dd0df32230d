#pragma once
// The drawings of an NX part read with the `draft` option: a DRAWING
// entity per drawing (after its views), a VIEW entity per member view with
// its placement, clipping, layer mask and display settings, and the
// objects of each view (and of the drawing sheet itself) as entities of
// that view (realm 'v', or 'd' on the sheet) with their per-view display
// edits as "ENT VIS ATTR" items.  Section lines, kanji notes and patterns
// go to drawing_objects.h.
//
// The readers take the block and work at its num_ents (the slots grow when
// full, so no reader writes past them).

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_types.h"

// The sheet of a drawing: its units text ("Millimetres", "Inches"), size
// code text ("A0" to "A4", "A" to "F", "H", "J", "User") and its height
// and length (the custom size, or the standard size; 0 by 0 for a user
// size without a table entry).
struct Drawing_sheet {
  std::string units;
  std::string code;
  double height = 0;
  double length = 0;
};
Drawing_sheet drawing_sheet(const UF_DRAW_info_t& info);

// Every drawing of the display part (draft_selection 2), or the one named
// draft_name (1): the status of the last drawing read or name query, 0
// when all went well.  The datums of the dimensions and drafting aids
// read name the gco ids of the entities read from their objects (one
// naming an object not read is dropped).
int read_drawings(GCO_block_struct* block);
int read_drawing(tag_t drawing, const char* drawing_name, GCO_block_struct* block);
// units_code: 2 millimetres, 1 inches.  0, or the failing status.
int read_draw_view(const char* drawing_name, tag_t drawing, int units_code, const char* view_name, tag_t* view,
                   GCO_block_struct* block);
// view NULL_TAG: the drawing sheet.  0, the failing NX status, -1 when the
// section-line array cannot be allocated, 1 when the view has no VIEW
// entity for its visibility mask.
int read_view_dependent_objects(GCO_block_struct* block, tag_t view, const char* view_name, tag_t drawing,
                                int units_code);
// At most one entity of the object at num_ents; the section line's segment
// curves join section_curves.  Always 0.
int read_view_dependent_object(tag_t object, GCO_block_struct* block, tag_t view, const char* view_name,
                               tag_t drawing, int units_code, std::vector<tag_t>* section_curves);
// The "ENT VIS ATTR" item (code 2, 'k', 'i', 8 cells: view tag (-1 for
// NULL_TAG, the drawing sheet), 0, start,
// 0, end, font code, width code, colour): 0, or -1 when the attributes
// cannot grow.  Fonts 0 to 7 kept (0: not drawn in the view), others -1;
// width 2 gives 1, 1 gives 4, others 2; colour an NX colour number (its
// RGB) or -1.
int add_ent_vis_attr(HEntity_definition* slots, int gco_id, tag_t view, const double range[2], int font, int width,
                     int colour);

// The count step's test: true for a view-dependent object when drafting
// is read (or VX_NO_MODEL_VIEW_ENTS is set), so that the model read leaves
// it to the drawing read, for one whose view cannot be found or is no
// modelling view, and, with VX_ONLY_WORK_VIEW_ENTS set, for one dependent
// in a modelling view other than the work view.  An object whose view
// dependency cannot be asked (an occurrence) is kept.
bool drop_view_dependent_object(tag_t object);
