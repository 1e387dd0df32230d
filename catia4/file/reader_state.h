#pragma once
// The process-wide reader state of the CATIA V4 read leg (one model open at
// a time), the model selection calls, the element walk `gisetl`, the kind of
// an element `cirtps` and the close step.
#include <cstdint>

constexpr int MAX_CATIA_MODELS = 200;

struct Catia4_reader_state {
  uint32_t unit_words[2];    // Model bytes 1212 (slot 0) and 1208 (slot 1), swapped
  int data_end;              // Model word 10: highest valid data pointer
  int index_end;             // Model word 11: highest valid entry pointer
  int element_bound;         // index_end / 5, plus 1 per synthesised element
  int walk_head;             // entry pointer: Model word 162 as stored
  char title[81];            // the title card, blank-padded, NUL-terminated
  int current_model;         // 0 when none is selected
  int current_card;          // position of the section reader in the file
  int start_cards[MAX_CATIA_MODELS];
  int start_known[MAX_CATIA_MODELS];
  int current_bpln;          // current background plane
  int current_layer;         // Model word 222
  int last_group_head;       // entry pointer of the group head last passed by gisetl
  int set_element;           // element id of the set walked by gisetl, 0 none
  int set_position;          // next pointer-list position of that walk
  int index_loaded;          // the Data and Index blocks of current_model are loaded
  double curve_tolerance;    // Model doubleword 138
  double point_tolerance;    // Model doubleword 139
  double model_dimension;    // Model doubleword 152
};

Catia4_reader_state& catia4_reader_state();
// Every field zero, the walk head 11, the title a single blank, the start
// cards zero.
void reset_catia4_reader_state();

int get_current_element_address();
void set_current_background_plane(const int& plane);
int get_current_background_plane();
int get_element_word_limit();
// A snapshot of the element addresses of the reader state for the solid and
// drafting readers: the current element address (the walk head), the entry
// of the group head last passed by the walk, the current background plane
// and the current layer; both flags 1, status 0.
struct Element_state {
  int current_element;
  int flag1;
  int last_group_head;
  int background_plane;
  int flag2;
  int current_layer;
  int status;
};
Element_state get_reader_state(int element);
// The same snapshot for the feature readers.
Element_state get_element_state(int element);

// Runs the section reader in mode 0 (open the file); 71994 on failure.
void open_catia_file(const char* path, int& error);
// Selects a model (mode 1, then mode 2 of the section reader); 220 for a
// negative number.  On success copies the title (81 bytes) out.
void select_catia_model(int model, const char* path, char* title, int& error);
// The Model bytes 1208 to 1215 as stored (a model double).
void get_model_unit(int model, unsigned char unit[8], int& error);
// Makes the entry the walk head; a group head (reader type 0) also sets the
// current background plane from the first plane of its group.  error 0.
void set_current_element(int entry_pointer, int& error);
void reset_walk_head();
// The set walk: while it is on, gisetl gives the elements that the element
// references, one per call from pointer-list word `position` on, and then
// the end, whatever types are asked for.  stop_set_walk goes back to the
// walk of the model's groups.
void start_set_walk(int element, int position);
void stop_set_walk();
// The element walk: the next element of one of the wanted reader types (any
// positive type when ntypes is 0) after `element` (0: from the walk head).
void gisetl(int model, int ntypes, const int* types, int element, int& found, int& end, int& error);
// Reader type and stype of an element; `zero` is set to 0.
void cirtps(int model, int element, int& type, int& stype, int& zero, int& error);
// Closes the model file (and the caches that exist); its code.
void close_catia_reader(int& code);
// The reader types that a model read walks for; returns the count.
int wanted_element_types(int drafting, int* list, int* zero_list);

// The current model, or 0.
int current_catia_model();
