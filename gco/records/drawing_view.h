#pragma once
// The drawing side of a GCO block: DRAWING (type 14), a sheet with its views
// and layer masks; VIEW (15), a view placed on a sheet with the mapping from
// model space into drawing space; ESPACE (16), a named coordinate space; and
// VIEW_3D (46), a named 3D view of the model.  Also the visibility queries
// that read the masks of drawings and views.
//
// Layer and entity masks are bit strings: bit n lies in byte n / 8 at bit
// position 7 - n % 8.  In memory a mask is an array of 16-bit words; c bits
// take ceil(c / 16) words and word k holds byte 2k as its low-order byte and
// byte 2k + 1 as its high-order byte.

#include <cstdint>

#include "gco/file/gco_stream.h"
#include "gco/model/gco_block.h"
#include "gco/records/annotation_types.h"

struct DRAWING {
  int record_type;  // 14
  char* name;       // owned
  int number;       // realm_id of the drawing's 'd' entities
  double units;
  Gco_extents2d extents;
  double scale;
  int view_count;
  int* view_ids;  // owned: he_ids of the views on the sheet
  int layer_mask_count;
  uint16_t* layer_mask;  // owned
  int entity_mask_count;
  uint16_t* entity_mask;  // owned
  int creation_date;
  int last_modification_date;
};

// Display parameters of a view; -1 in an int and 0.0 in a width mean that
// the parameter is not given.
struct Gco_view_parms {
  int hidden_line;
  int hidden_line_colour;
  int hidden_line_font;
  int hidden_line_density;
  double hidden_line_width;
  int smooth_edges;
  int smooth_edge_colour;
  int smooth_edge_font;
  int smooth_edge_density;
  double smooth_edge_width;
  int silhouettes;
  int section_background;
  int section_xhatch;
};

struct VIEW {
  int record_type;  // 15
  char* name;       // owned
  int number;       // realm_id of the view's 'v' entities
  int drawing_id;   // he_id of the owning DRAWING slot
  Gco_extents2d extents;
  double zmin;
  double zmax;
  Gco_xy scale;
  Gco_xy model_origin;
  double model_to_draw[3][3];
  int layer_mask_count;  // negative: |count| bits stored, every layer shown
  uint16_t* layer_mask;  // owned
  int entity_mask_count;
  uint16_t* entity_mask;  // owned
  int draw_data;          // 1 when draw_angle and draw_tr are valid
  double draw_angle;      // radians
  double draw_tr[2];
  Gco_view_parms* parms;  // owned, may be null
  int view_type;          // 0 normal, 1 section, 2 detail
  int parent_view;        // -1 none
  int section_line;       // -1 none
};

struct ESPACE {
  int record_type;  // 16
  char* name;       // owned
  double offset[3];
  double scale[3];
  double mapping[3][3];
};

// Laid out so that its one owned text sits where an EXPRESSION keeps its
// text: the free dispatch releases both records alike.
struct VIEW_3D {
  int record_type;  // 46
  char* name;       // owned, may be empty
  double origin[3];
  double xvec[3];
  double yvec[3];
  int autofit;  // 1 fitted to the model, 0 scale applies
  double scale;
  int zclip;  // 1 depth clipping between zmin and zmax
  double zmin;
  double zmax;
  int perspective;  // 1 perspective at eye distance pdist
  double pdist;
  double xmin;
  double xmax;
  double ymin;
  double ymax;
};

constexpr int DRAWING_MODE_VALUES = 1000;
constexpr int VIEW_MODE_VALUES = 1600;
constexpr int VIEW_MODE_DRAW_DATA = 1601;
constexpr int VIEW_MODE_ALL = 1602;
constexpr int ESPACE_MODE_VALUES = 1800;
constexpr int VIEW_3D_MODE_AXES = 3401;
constexpr int VIEW_3D_MODE_FLAGGED = 3402;
constexpr int VIEW_3D_MODE_ALL = 3403;

// Number of 16-bit words that hold `bits` mask bits.
int mask_words(int bits);

// create_drawing(-1) defaults, (0) empty, (1000, name, number, units,
// min x, min y, max x, max y, scale, view_count, view_ids, layer_mask_count,
// layer_mask, entity_mask_count, entity_mask, creation_date,
// last_modification_date).  Doubles as doubles, ints as ints, arrays as
// const int* and const uint16_t*; a null name stays null.
DRAWING* create_drawing(int mode, ...);
DRAWING* copy_drawing(DRAWING** source);
void free_drawing(DRAWING** record);
int print_drawing(const DRAWING* record);
int put_drawing(gco_stream* stream, const DRAWING* record, int* status);
int get_drawing(gco_stream* stream, DRAWING** record);

// create_view(-1) defaults, (0) empty, (1600, name, number, drawing_id,
// min x, min y, max x, max y, zmin, zmax, scale x, scale y, model origin x,
// model origin y, const double[9] model_to_draw, layer_mask_count,
// layer_mask, entity_mask_count, entity_mask), (1601, ... then draw_data,
// draw_angle, draw_tr[0], draw_tr[1]), (1602, ... then the thirteen display
// parameters in order, view_type, parent_view, section_line).
VIEW* create_view(int mode, ...);
VIEW* copy_view(VIEW** source);
void free_view(VIEW** record);
int print_view(const VIEW* record);
int put_view(gco_stream* stream, const VIEW* record, int* status);
int get_view(gco_stream* stream, VIEW** record);

// create_espace(-1) defaults, (0) empty, (1800, name, offset x, y, z,
// scale x, y, z, const double[9] mapping).
ESPACE* create_espace(int mode, ...);
ESPACE* copy_espace(ESPACE** source);
void free_espace(ESPACE** record);
int print_espace(const ESPACE* record);
int put_espace(gco_stream* stream, const ESPACE* record, int* status);
int get_espace(gco_stream* stream, ESPACE** record);

// create_view_3d(-1 or 0) defaults, (3401, name, const double[3] origin,
// xvec, yvec), (3402, ... then autofit, [scale when autofit is 0], zclip,
// [zmin, zmax when zclip is 1], perspective, [pdist when perspective is 1],
// xmin, xmax, ymin, ymax), (3403, ... then autofit, scale, zclip, zmin, zmax,
// perspective, pdist, xmin, xmax, ymin, ymax).
VIEW_3D* create_view_3d(int mode, ...);
VIEW_3D* copy_view_3d(VIEW_3D** source);
// Frees the name and the record and nulls the pointer, as the EXPRESSION free
// does for its one text; nothing for a null record.
void free_view_3d(VIEW_3D** record);
int print_view_3d(const VIEW_3D* record);
int put_view_3d(gco_stream* stream, const VIEW_3D* record, int* status);
int get_view_3d(gco_stream* stream, VIEW_3D** record);

// 1 when the layer is visible in the DRAWING or VIEW of slot `id`, 0 when
// hidden, -1 for any other type.
int is_layer_visible(HEntity_definition* slots, int id, int layer);
// 1 when the entity of slot `gco_id` is erased in the view whose attributes
// are given, else 0.
int is_ent_erased_in_view(const ATTRIBUTES* view_attributes, int gco_id);
