/*
 * Turns NX lines and arcs into 2D graphics items of a dim2 record, moves graphics from one record
 * to another, and compares matrices and looks up origins for its callers. The line and arc
 * functions follow the same path: query NX, scale the lengths, project onto the axes of the
 * record's first text when its orient is filled, then append an item and store the geometry in it.
 * Appending comes last, so a failed query leaves the graphics list unchanged. An arc can also fill
 * an empty orient, so the order in which curves are added affects how later ones are projected.
 */
#include "nx/read/pmi/graphics/gdt_display.h"

#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The error line of a curve that cannot be read; -1.
int curve_error(const char* format, int status) {
  // The format must take the status as an integer and then the message as a string. A fixed phrase
  // stands in when NX has no text for the status.
  char message[133] = {};
  if (UF_get_fail_message(status, message) != 0) std::strcpy(message, "Unable to obtain UF error message");
  log_error(format, status, message);
  set_read_error_flag();
  return -1;
}

// Lengths pass through unscaled while part_units is not positive.
double scale() { return nx_read_state.part_units > 0 ? nx_read_state.part_scale : 1.0; }

// The record's first text when it has one.
Gco_char_block2* first_text(DIMENSION2* record) {
  return record->ntext > 0 && record->text ? record->text[0] : nullptr;
}

// Tells a filled orient from an empty one: a rotation matrix sums to at least 3 (the identity to
// exactly 3) and zeros sum to 0, so the callers' limit of 1 separates them.
double orient_sum(const Gco_char_block2* text) {
  double sum = 0;
  for (const auto& row : text->orient)
    for (double v : row) sum += std::fabs(v);
  return sum;
}

// Column c of the text's orient dotted with p.
double on_column(const Gco_char_block2* text, int c, const double p[3]) {
  return text->orient[0][c] * p[0] + text->orient[1][c] * p[1] + text->orient[2][c] * p[2];
}

// A new graphics item at the end of the record's list, or null.
Gco_dim_graphics* new_item(DIMENSION2* record, tag_t curve, int form) {
  // The record is changed only after both allocations succeed; when the list cannot grow, the new
  // item is freed and the old list stays in place.
  auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  auto** list = item ? static_cast<Gco_dim_graphics**>(
                           gco_realloc(record->graphics, sizeof(Gco_dim_graphics*) * (record->ngraphics + 1)))
                     : nullptr;
  if (!list) {
    gco_free(item);
    return nullptr;
  }
  record->graphics = list;
  list[record->ngraphics++] = item;
  int type = 0, subtype = 0, layer = 0, shown = 0, colour = 0, font = 0, width = 0;
  // Colour, font and width are taken from the curve. The geometry is still zero from gco_calloc,
  // and the caller must fill the member that matches form.
  check_entity_displayable(curve, &type, &subtype, &layer, &shown, &colour, &font, &width);
  item->type = -1;
  item->sub_type = form;
  item->visible = 'y';
  item->colour = dr_ug_colour(colour);
  item->line_font = font;
  item->line_density = 1;
  item->line_width = width;
  item->nsymbols = 0;
  item->term_symbols = nullptr;
  return item;
}

}  // namespace

// One element that differs by more than 1e-5 is enough for 1; the elements are compared one by
// one, not as angles.
int gdt_matrices_differ(const double a[9], const double b[9]) {
  for (int k = 0; k < 9; ++k)
    if (std::fabs(a[k] - b[k]) > 1e-5) return 1;
  return 0;
}

// Moves the items rather than copying them: target owns them afterwards and source is left empty,
// so freeing both records does not free an item twice. An empty source is a success with nothing
// done.
int append_dim2_graphics(DIMENSION2* target, DIMENSION2* source) {
  if (!target || !source || source->ngraphics <= 0 || !source->graphics) return 0;
  const int n = target->ngraphics + source->ngraphics;
  auto** list = static_cast<Gco_dim_graphics**>(gco_realloc(target->graphics, sizeof(Gco_dim_graphics*) * n));
  // Nothing has been moved yet at this point, so on failure both records keep their items.
  if (!list) return -1;
  for (int k = 0; k < source->ngraphics; ++k) {
    Gco_dim_graphics* item = source->graphics[k];
    // Moved items lose their symbols; pointer and count are reset together so that neither
    // outlives the other.
    gco_free(item->term_symbols);
    item->term_symbols = nullptr;
    item->nsymbols = 0;
    list[target->ngraphics + k] = item;
  }
  target->graphics = list;
  target->ngraphics = n;
  gco_free(source->graphics);
  source->graphics = nullptr;
  source->ngraphics = 0;
  return 0;
}

int add_fcf_line(tag_t curve, DIMENSION2* record) {
  if (!record) return -1;
  UF_CURVE_line_t line{};
  if (const int s = UF_CURVE_ask_line_data(curve, &line)) return curve_error("Error %d asking fcf line data - %s \n", s);
  const double f = scale();
  for (int k = 0; k < 3; ++k) line.start_point[k] *= f, line.end_point[k] *= f;
  const double* p = line.start_point;
  const double* q = line.end_point;
  log_debug("FCF line %.3f %.3f %.3f, %.3f %.3f %.3f\n", p[0], p[1], p[2], q[0], q[1], q[2]);
  // Without a filled orient the model x and y are used as they are and z is dropped.
  Gco_line2d flat = {{p[0], p[1]}, {q[0], q[1]}};
  const Gco_char_block2* text = first_text(record);
  if (text && orient_sum(text) > 1) {
    // With text axes x = (0,1,0) and y = (0,0,1), the point (7,2,3) becomes (2,3).
    flat = {{on_column(text, 0, p), on_column(text, 1, p)}, {on_column(text, 0, q), on_column(text, 1, q)}};
    log_debug("FCF dim2 oriented line %.3f %.3f,  %.3f %.3f\n", flat.start.x, flat.start.y, flat.end.x, flat.end.y);
  }
  Gco_dim_graphics* item = new_item(record, curve, 0);
  if (!item) return -1;
  item->dim_graphics.dim_line = flat;
  return 0;
}

int add_fcf_arc(tag_t curve, DIMENSION2* record) {
  if (!record) return -1;
  UF_CURVE_arc_t arc{};
  if (const int s = UF_CURVE_ask_arc_data(curve, &arc)) return curve_error("Error %d asking fcf arc data - %s \n", s);
  double m[9];
  if (const int s = UF_CSYS_ask_matrix_values(arc.matrix_tag, m))
    return curve_error("Error %d asking arc matrix data - %s \n", s);
  // Centre and radius are lengths and take the scale; the angles do not.
  const double f = scale();
  for (double& c : arc.arc_center) c *= f;
  arc.radius *= f;
  const double* c = arc.arc_center;
  log_debug("FCF arc center %.3f %.3f %.3f, radius %.3f, angles %.3f, %.3f\n", c[0], c[1], c[2], arc.radius,
            arc.start_angle, arc.end_angle);
  Gco_arc2d flat = {{c[0], c[1]}, arc.radius, arc.start_angle, arc.end_angle};
  Gco_char_block2* text = first_text(record);
  if (text && orient_sum(text) > 1) {
    // The arc's matrix rows against the text's orient transposed: 3 when
    // they are the same frame.
    double same = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) same += m[3 * i + j] * text->orient[j][i];
    // The sum adds the dot products of the three axis pairs: equal frames give 3, while a frame
    // turned by 90 degrees about their common z gives 0 + 0 + 1 = 1.
    if (std::fabs(same - 3) > 1e-8) {
      // The centre is absolute: projected on the text's plane, the angles
      // turned by the angle of the arc's X axis in that plane.
      const double x_axis[3] = {m[0], m[1], m[2]};
      // The turn is in radians, like the angles it is added to: an arc whose X axis lies along the
      // text's y axis gives atan2(1, 0), a quarter turn, so an arc from 0 to pi/2 becomes one from
      // pi/2 to pi.
      const double turn = std::atan2(on_column(text, 1, x_axis), on_column(text, 0, x_axis));
      flat.origin = {on_column(text, 0, c), on_column(text, 1, c)};
      flat.start_angle += turn;
      flat.end_angle += turn;
      log_debug("FCF dim2 arc %.3f %.3f %.3f\n", flat.origin.x, flat.origin.y, turn);
    }
  } else if (text) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) text->orient[i][j] = m[3 * i + j];
  }
  Gco_dim_graphics* item = new_item(record, curve, 1);
  if (!item) return -1;
  item->dim_graphics.dim_arc = flat;
  return 0;
}

int get_drafting_object_origin(tag_t tag, double origin[3]) {
  double matrix[9];
  ask_dim2_placement(tag, origin, matrix);
  double raw[3] = {0, 0, 0};
  int status = UF_DRF_ask_origin(tag, raw);
  // An occurrence whose origin query fails still counts as a success when its transform can be
  // read; for any other tag the failing status is returned.
  if (status != 0 && UF_ASSEM_is_occurrence(tag)) {
    double transform[4][4];
    status = UF_ASSEM_ask_transform_of_occ(tag, transform);
  }
  return status;
}
