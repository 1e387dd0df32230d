/*
 * Fills an empty block slot by slot, in the order the ids of Drawing_dims_ids count on: design,
 * model geometry, drawing, view, then the dimensions. Dimensions built as shapes about the origin
 * go through place_dimension2 to reach drawing space, while leaders and frame lines added by hand
 * are already in drawing coordinates. add_on_drawing then stores the record and ties its slot to
 * the drawing. Four associative dimensions follow the slots named in the header, so those ids keep
 * their values.
 */
#include "tests/support/drawing_dims.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Ids = Drawing_dims_ids;
constexpr double kPi = 3.14159265358979323846;

// Scales before moving, so the offset itself is not scaled: (25.4, 0) with scale 2 and offset
// (150, 100) becomes (200.8, 100).
void place(Gco_xy& p, double s, double x, double y) {
  p.x = p.x * s + x;
  p.y = p.y * s + y;
}

int add_model_line(Test_block& b, double x0, double y0, double x1, double y1) {
  STRING* s = create_string(0);
  const double xyz[6] = {x0, y0, 0, x1, y1, 0};
  modify_string(&s, STRING_MODIFY_APPEND, 2, xyz);
  return b.add(GCO_STRING, s);
}

// A drawing-realm slot of the fixture's drawing.
int add_on_drawing(Test_block& b, int type, void* record, int he_id) {
  Slot_spec spec;
  spec.realm = 'd';
  spec.he_id = he_id;
  const int id = b.add(type, record, spec);
  // The spec filled here carries only the realm and the source id, so the drawing's number is
  // written on the header once the slot exists.
  b[id].header->realm_id = Ids::drawing_number;
  return id;
}

// A label on two leaders: a long inclined one from the arrow at the
// model line's end, and a short horizontal stub under the text.
DIMENSION2* two_leader_label() {
  DIMENSION2* dim = create_dimension2(1);
  dim->dim_type = 9;
  dim->associative = 'n';
  add_dim2_text(dim, dim2_text_of(0, {dim2_stxt_of("SEE NOTE 2", 1)}, {236.0, 161.0, 0.0}));
  // The index of this leader is kept because the arrow below is attached to it. From the bend back
  // to the tip the direction is (-24.2, -60), which is about 248 degrees.
  const int along = add_dim2_line(dim, 2, {200.8, 100.0}, {225.0, 160.0});
  add_dim2_line(dim, 2, {225.0, 160.0}, {233.0, 160.0});
  add_dim2_arrow(dim, along, {200.8, 100.0}, 248.0, 1);
  return dim;
}

// A GD&T label: a composite feature-control frame drawn by codes, four
// frame lines round it and a leader to the arc.
DIMENSION2* framed_gdt() {
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::gdt_frame);
  dim->associative = 'n';
  place_dimension2(dim, 1, 260, 220);
  // The frame is added after the move because its corners are already drawing coordinates; added
  // earlier, it would be shifted by (260, 220) as well. Each line starts where the one before
  // ends, and the last closes the rectangle.
  add_dim2_line(dim, 4, {258.0, 212.0}, {280.0, 212.0});
  add_dim2_line(dim, 4, {280.0, 212.0}, {280.0, 224.0});
  add_dim2_line(dim, 4, {280.0, 224.0}, {258.0, 224.0});
  add_dim2_line(dim, 4, {258.0, 224.0}, {258.0, 212.0});
  return dim;
}

DIMENSION2* lone_arrow() {
  DIMENSION2* dim = create_dimension2(1);
  dim->dim_type = 9;
  dim->associative = 'n';
  add_dim2_line(dim, 2, {300.0, 120.0}, {310.0, 130.0});
  add_dim2_arrow(dim, 0, {300.0, 120.0}, 225.0, 1);
  // The arrow alone: its leader dropped, the symbol kept.
  free_dim_graphics(&dim->graphics[0]);
  // The count drops to zero together with the array, so a loop over ngraphics, as in
  // place_dimension2, visits nothing.
  dim->ngraphics = 0;
  gco_free(dim->graphics);
  dim->graphics = nullptr;
  return dim;
}

}  // namespace

// Changes the record in place, so a second call adds to the first. Arc angles need no change,
// since an even scale and a move keep them.
void place_dimension2(DIMENSION2* dim, double scale, double x, double y) {
  for (int t = 0; t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    text->origin.x = text->origin.x * scale + x;
    text->origin.y = text->origin.y * scale + y;
    // A sub-text's own origin is moved only when it is marked as in use; otherwise the stored
    // point stays as it was.
    for (int s = 0; s < text->nstxt; ++s)
      if (text->stxt[s]->origin_in_use == 1) place(text->stxt[s]->origin, scale, x, y);
  }
  for (int g = 0; g < dim->ngraphics; ++g) {
    Gco_dim_graphics* item = dim->graphics[g];
    // The sub type tells which member holds the geometry: 0 a line, 1 an arc. Other values are
    // left untouched.
    if (item->sub_type == 0) {
      place(item->dim_graphics.dim_line.start, scale, x, y);
      place(item->dim_graphics.dim_line.end, scale, x, y);
    } else if (item->sub_type == 1) {
      place(item->dim_graphics.dim_arc.origin, scale, x, y);
      item->dim_graphics.dim_arc.radius *= scale;
    }
  }
  for (int s = 0; s < dim->nsymbols; ++s) {
    place(dim->term_symbols[s]->position, scale, x, y);
    dim->term_symbols[s]->length *= scale;
  }
}

void add_drawing_dims(Test_block& block) {
  block.add(GCO_DESIGN, create_design(900, "DRAWING DIMS", 'a', 0, 0, 1.0));
  add_model_line(block, 0, 0, 25.4, 0);
  // Dividing by the root of 2 gives a line of length 25 at 45 degrees, ending near (17.68, 17.68).
  add_model_line(block, 0, 0, 25.0 / std::sqrt(2.0), 25.0 / std::sqrt(2.0));
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {0, 0, 0};
  block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 5.0, 0.0, kPi / 2, orient));

  // The drawing refers to its view by source id, so this must be the id that the view's slot is
  // given below.
  const int views[] = {Ids::view_he_id};
  add_on_drawing(block, GCO_DRAWING,
                 create_drawing(DRAWING_MODE_VALUES, "SHEET1", Ids::drawing_number, 1.0, Ids::min_x, Ids::min_y,
                                520.0, 347.0, 1.0, 1, views, 0, nullptr, 0, nullptr, 1700000000, 1700000000),
                 Ids::drawing_he_id);
  // add_on_drawing has just marked the drawing as lying on itself; it belongs to the model realm,
  // so both fields are set back.
  block[Ids::drawing].header->realm = 'm';
  block[Ids::drawing].header->realm_id = 0;
  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  add_on_drawing(block, GCO_VIEW,
                 create_view(VIEW_MODE_VALUES, "FRONT", Ids::view_number, Ids::drawing_he_id, 120.0, 70.0, 320.0,
                             270.0, -500.0, 500.0, Ids::view_scale, Ids::view_scale, Ids::view_x, Ids::view_y, m, 0, nullptr, 0, nullptr),
                 Ids::view_he_id);

  const Dim2_shape through_view[] = {Dim2_shape::linear, Dim2_shape::radius, Dim2_shape::angular};
  for (Dim2_shape shape : through_view) {
    DIMENSION2* dim = build_dimension2_shape(shape);
    // Using the view's own scale and origin puts the dimension on top of the geometry as the view
    // draws it.
    place_dimension2(dim, Ids::view_scale, Ids::view_x, Ids::view_y);
    add_on_drawing(block, GCO_DIMENSION2, dim, -2);
  }
  DIMENSION2* label = build_dimension2_shape(Dim2_shape::label);
  label->associative = 'n';
  place_dimension2(label, 2, 240, 190);
  add_on_drawing(block, GCO_DIMENSION2, label, -2);
  add_on_drawing(block, GCO_DIMENSION2, two_leader_label(), -2);
  add_on_drawing(block, GCO_DIMENSION2, framed_gdt(), -2);
  DIMENSION2* note = build_dimension2_shape(Dim2_shape::note);
  place_dimension2(note, 1, 120, 300);
  add_on_drawing(block, GCO_DIMENSION2, note, -2);
  add_on_drawing(block, GCO_DIMENSION2, lone_arrow(), -2);

  struct Datum {
    int he_id, type, dim_point;
  };
  struct Assoc {
    Dim2_shape shape;
    std::vector<Datum> datums;
  };
  // Type 3 goes with the lines and type 5 with the arc, which has no numbered point and takes -1.
  const Assoc assoc[] = {
      {Dim2_shape::linear, {{Ids::line_a, 3, 1}, {Ids::line_a, 3, 2}}},
      {Dim2_shape::radius, {{Ids::arc, 5, -1}}},
      {Dim2_shape::angular, {{Ids::line_a, 3, 2}, {Ids::line_b, 3, 2}}},
      {Dim2_shape::linear, {{Ids::line_a, 3, 1}, {Ids::line_b, 3, 1}}},
  };
  for (const Assoc& a : assoc) {
    DIMENSION2* dim = build_dimension2_shape(a.shape);
    place_dimension2(dim, Ids::view_scale, Ids::view_x, Ids::view_y);
    dim->associative = 'y';
    dim->picture_number = Ids::view_number;
    dim->ndatum = static_cast<int>(a.datums.size());
    // The dimension holds an array of pointers with one separately allocated datum behind each,
    // and ndatum must equal the array's length. Zeroed memory leaves the fields not set below at
    // zero.
    dim->datum = static_cast<Gco_dim_datum**>(gco_calloc(a.datums.size(), sizeof(Gco_dim_datum*)));
    for (std::size_t k = 0; k < a.datums.size(); ++k) {
      Gco_dim_datum* d = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
      d->he_id = a.datums[k].he_id;
      d->picture = Ids::view_number;
      d->type = a.datums[k].type;
      d->dim_point = a.datums[k].dim_point;
      dim->datum[k] = d;
    }
    add_on_drawing(block, GCO_DIMENSION2, dim, -2);
  }
}
