#pragma once
// The summary of an element before it becomes a GCO entity (kind, size,
// layer, visibility), the entity counts of draw dittos, the
// segments of pipes and general primitive elements, and the layer filters.

struct Catia4_entity_info {
  int type;
  int stype;
  int size;
  int layer;
  int show;
  int colour;
  int adjusted;  // 1 when the colour was adjusted by the colour mode
};
// The error of the first failing step (0 on success); what was found is
// handed out either way.
int entity_info(int model, int element, Catia4_entity_info& info);

// The opacity flag of a solid's kind-173 sub-record: error 1 for an element
// id of 0 or less, 2 when the sub-record cannot be read.
void read_solid_flag(int element, int& flag, int& error);
void count_open_faces(int element, int& count);
// Element ids of the open faces (at most `capacity`), and their number.
void list_open_faces(int element, int& count, int* ids, int capacity);
// Clears, in flags[0 .. size-1] (indexed by element id), the entries of the
// faces of a polyhedral solid's open parts and of their references.
int set_nosolide_gco(int model, int element, int* flags, int size);

// The number of entities inside a draw ditto (the highest element id seen is
// handed out); -1 when its background plane cannot be found.
int count_draw_ditto_entities(int model, int& highest, int ditto, int return_element);
void next_composite_segment(int model, int composite, int previous, int& next, int& end_element, int& subtype,
                            int& end, int& error);
void count_cat_composite_segments(int model, int composite, int& count, int& error);

// The next layer filter (reader type -5) along word 7; the step counter
// belongs to the model and starts again when another model is selected or
// a model file is opened.
void find_layer_filter(int model, int& element, int& filter, int& end, int& error);
// Starts the layer filter walk's step counter again (a model file opened).
void reset_layer_filter_steps();
void read_layer_bits(int model, int filter, int flags[256], int& error);
// The layer flags (1 shown) of an element's layer filter and its state (0
// when it hides some layers and shows the current one); element 0 reads the
// model's own filter.  An element without a filter shows every layer (state
// 1, no error); a filter that cannot be read is an error.
void layer_filter_state(int model, int element, int& state, int flags[256], int& error);
// The layer filter of a view by its interface name: layer_filter_state.
void circfi(int model, int view, int flags[256], int& state, int& error);
