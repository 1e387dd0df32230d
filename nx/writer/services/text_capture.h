#pragma once
// NX-drawn text captured as strokes: the pen callbacks that
// UF_DRF_render_text calls collect the polyline points and arcs of a
// drafting object's text into a pen_data record.  The NX readers turn the
// strokes into dim2 graphics or measure a text line with them; the NX
// writer measures the width of a text it has just made.

#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_types.h"

struct UF_DRF_draft_aid_text_info_t;

// The points the pen moved (pen 0) or drew (pen 1) to, three doubles each.
struct Pen_lines {
  double (*loc)[3];
  int* pen;
  int num;
  int alloc;
};
// The arcs drawn: centres, radii, start and end angles (radians).
struct Pen_arcs {
  double (*centre)[3];
  double* radius;
  double* start;
  double* end;
  int num;
  int alloc;
};
// One capture; orient holds the orientation NX pushed last.
struct pen_data {
  Pen_lines line;
  Pen_arcs arc;
  double orient[9];
};

// A new record with room for 500 points and 100 arcs (null, with an error
// line, without memory).  A store into full arrays doubles every array of
// its kind.
pen_data* create_pen_data();
// Frees the arrays and the record, and nulls the pointer.
void free_pen_data(pen_data** data);

// The twelve callbacks, in the slots of render_callbacks; those that
// store take the pen_data as user data.  Each returns 0 and sets its
// handled argument, where it has one, to false.  Their lines go to the
// debug channel with VXL_DEBUG on.
int pen_begin_line(void* user_data);
int pen_end_line(void* user_data);
int pen_set_to_position(const double position[3], void* user_data, int line, logical* handled);
int pen_draw_to_position(const double position[3], const double from[3], int line, void* user_data,
                         logical* handled);
int pen_draw_arc(const double centre[3], double radius, double start_angle, double end_angle, void* user_data);
int pen_draw_char(const double origin[3], int character, void* user_data);
int pen_draw_user_symbol(const char* symbol_name, const double origin[3], void* user_data);
int pen_set_cfw(const UF_DRF_render_cfw_t* cfw, void* user_data);
int pen_push_orientation(const double matrix[9], void* user_data);
int pen_pop_orientation(void* user_data);
int pen_fill_region(int num_points, const double* points, double fill_distance, void* user_data, logical* handled);
extern const UF_DRF_render_callbacks_t render_callbacks;

// The width and height of the first line of the first text of a drafting
// aid as NX draws it (the box of the points drawn; arcs do not count): 0,
// or -1 when it has no text or nothing spans a box.
int get_draft_aid_text_size(tag_t tag, double* width, double* height);

// The drawn width (x range of every point and arc) of all the texts of a
// drafting object of the part being written, 0 when they draw nothing (a
// text of blanks): 0; an object without text leaves *width as it was.
int measure_draft_aid_text_width(tag_t tag, double* width);

// A copy of the first count lines of the text item (an empty string for a
// missing line), each with `spare` bytes to spare, in memory of
// UF_allocate_memory (released with UF_free_string_array); null when it
// cannot be made or count is below 1.
char** copy_text_item_lines(const UF_DRF_draft_aid_text_info_t& item, int count, int spare = 0);
