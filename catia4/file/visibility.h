#pragma once
// Display attributes of an element (shown, pickable, colour, blank,
// thickness, line type), the view-visibility mask of a GCO view and the
// "ENT VIS ATTR" attributes of an entity.

#include <vector>

struct ATTRIBUTES;
struct HEntity_definition;

struct Catia4_visibility {
  int shown;
  int pickable;
  int colour;     // 0 none, else the colour code + 1
  int blanked;
  int thickness;
  int line_type;  // 1 to 16
};
// error 1 for an element id of 0 or less (and for an unreadable entry).
void cirvis(int model, int element, Catia4_visibility& vis, int& error);
double thickness_value(int thickness);
// CATIA line type to GCO line font.
int map_line_type(int type);

// One visible or hidden piece of an entity; the first describes the whole.
struct subpart_record {
  int bpln;
  int number;
  int start_arc;
  double start_parameter;
  int end_arc;
  double end_parameter;
  int isho;
  int icol;
  int ithk;
  int ilnt;
};
// The whole-element record of an element's own display attributes.
subpart_record whole_element_subpart(const Catia4_visibility& vis);
// Appends an "ENT VIS ATTR" item for each record that differs from a plain
// display; 0, or -1 when memory runs out.
int add_ent_vis_attrs(HEntity_definition* slots, int slot, int count, const subpart_record* records);
// While drafts are read (the model read sets it above 0) entities get their
// per-view sub-parts.
void set_draft_reading(int drafts);
int draft_reading();

// Appends to `list` the sub-parts of an element in the views of the
// drawings (slot indexes in `drawings`): for curve-like codes (2, 3, 20 to
// 24, 103) one record per stated item of each view, with its limits on the
// entity's curve; for the others a hidden record for each view that hides
// the element.  Clears the entity's bit in the mask of each view where it is
// hidden.  `data` is the element's decoded record (a line's two parameters
// first).  0; -1 when a view of a drawing is not in the block.
int read_view_subparts(int model, HEntity_definition* slots, int count, int slot, int element, const unsigned char* data,
                       int code, int drawing_count, const int* drawings, std::vector<subpart_record>& list);

// Clears the entity's bit in every code-1 mask of a view's attributes; a
// mask too short for the gco id is left as it is, with a warning.
void clear_view_visibility_bit(ATTRIBUTES* view_attributes, int gco_id);

// The display state of an element onto its entity: 0, -1 no memory, or the
// error of a step.
int read_visibility_record(int model, HEntity_definition* slots, int count, int gco_id, int element, int type,
                           int drawing_count, const int* drawings);
