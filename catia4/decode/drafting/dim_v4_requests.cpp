/*
 * Translates the results of the annotation decoders into the plain structures that the line and
 * symbol code works with. A request turns the CATIA id into an address, calls its decoder, reduces
 * any error code to ANN_REQUEST_FAILED and copies the fields over. Nothing is kept here between
 * calls, so asking twice decodes twice. Several features come as a count or flag request followed
 * by a geometry request, and the first tells the caller whether the second applies.
 */
#include "catia4/decode/drafting/dim_v4_requests.h"

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/drafting/annotation_requests.h"
#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_symbols.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/dimension_lines.h"
#include "catia4/decode/drafting/records/extension_lines.h"
#include "catia4/decode/drafting/records/graphic_components.h"
#include "catia4/decode/drafting/records/text_placement.h"

namespace {

int answer(int rc) { return rc == 0 ? 0 : ANN_REQUEST_FAILED; }

void put_points(const Line_points& l, int& type, double g[6]) {
  type = l.plot_type;
  g[0] = l.start[0], g[1] = l.start[1];
  g[2] = l.end[0], g[3] = l.end[1];
  g[4] = l.centre[0], g[5] = l.centre[1];
}

}  // namespace

int component_colour(int model, int index, int annotation_colour) {
  // Index 0 is caught before the lookup because it is not a colour of its own; the lookup takes
  // the index in c and puts the colour in the same variable.
  if (index == 0) return annotation_colour;
  int c = index;
  get_cat_colour(model, c);
  return c;
}

int read_dim_line_v4(int element, int i, V4_line_component& c) {
  Dim_line line;
  if (get_dimension_line(annotation_address(element), i, 1, line) != 0) return ANN_REQUEST_FAILED;
  // The component is written only after the decoder has succeeded, so a failed read leaves the
  // caller's values as they were.
  c.kind = line.type;
  c.thickness = line.thickness;
  c.colour = line.colour;
  c.texture = line.texture;
  put_points(line.points, c.geometry_type, c.geometry);
  return 0;
}

int read_ext_line_v4(int element, int i, V4_line_component& c) {
  Line_points line;
  int number = 0, colour = 0, texture = 1;
  double thickness = 0;
  if (get_extension_line(annotation_address(element), i, number, thickness, colour, texture, line) != 0)
    return ANN_REQUEST_FAILED;
  c.kind = number;
  c.thickness = thickness;
  c.colour = colour;
  c.texture = texture;
  put_points(line, c.geometry_type, c.geometry);
  return 0;
}

int read_dim_symbol_v4(int element, int i, V4_symbol& s) {
  s = V4_symbol{};
  const int address = annotation_address(element);
  Annotation_symbol a;
  if (get_annotation_symbol(address, i, a) != 0) return ANN_REQUEST_FAILED;
  // The annotation's type is needed besides the symbol itself, because component_kind is derived
  // from it below; if either call fails, the request fails.
  int type = 0, subtype = 0;
  if (annotation_kind(address, type, subtype) != 0) return ANN_REQUEST_FAILED;
  s.type = a.type;
  s.width = a.width;
  s.colour = a.colour;
  s.internal_colour = a.internal_colour;
  s.font = a.font;
  s.vertex_angle = a.vertex_angle;
  s.implant_angle = a.implant_angle;
  s.position[0] = a.position[0], s.position[1] = a.position[1];
  s.segments = 0;
  // The symbols of a text with leader stand on its leader points; every
  // other symbol on the ends of the dimension line or of one of its
  // components.  Which piece it is follows from its position.
  s.component_kind = type == 15 ? V4_ON_EXTENSION_LINE : V4_ON_DIMENSION_LINE;
  s.component_index = 0;
  return 0;
}

int get_text_box(int element, Text_box& box) { return answer(build_text_mask(annotation_address(element), box)); }

int enlarge_text_box(double margin, const double direction[2], double corner[4][2]) {
  return answer(grow_box(margin, direction, 2, corner));
}

int get_box_component_count(int element, int& present, double& thickness, int& colour) {
  present = 0, thickness = 0, colour = 0;
  const int address = annotation_address(element);
  Dual_separator s;
  if (get_dual_separator(address, s) != 0) return ANN_REQUEST_FAILED;
  // Having no separator is a success with `present` 0, so callers must test the flag as well as
  // the return value.
  if (!s.flag) return 0;
  Leader_params l;
  if (get_leader_params(address, l) != 0) return ANN_REQUEST_FAILED;
  present = 1;
  // The separator's style comes from the leader parameters, not from the separator record.
  thickness = l.line_real;
  colour = l.line_half;
  return 0;
}

// Fills only the shape; thickness and colour stay as the caller set them from
// get_box_component_count.
int get_box_component_geometry(int element, V4_geometric_component& c) {
  Line_points line;
  if (build_separator_line(annotation_address(element), line) != 0) return ANN_REQUEST_FAILED;
  put_points(line, c.geometry_type, c.geometry);
  return 0;
}

int get_length_component_flag(int element, int& present) {
  present = 0;
  // The flag is passed on as the decoder gives it; read_geometric_component reduces it to 0 or 1
  // before counting with it.
  return answer(get_curvilinear_symbol_flag(annotation_address(element), present));
}

int get_length_component(int element, V4_geometric_component& c) {
  Line_points line;
  int plot = 0;
  if (build_arc_symbol(annotation_address(element), c.thickness, c.colour, plot, line) != 0)
    return ANN_REQUEST_FAILED;
  put_points(line, c.geometry_type, c.geometry);
  return 0;
}

int count_frame_connectors(int element, int& count) {
  count = 0;
  return answer(get_tolerance_component_count(annotation_address(element), count));
}

int get_frame_connector_info(int element, Frame_connector_info& info) {
  info = Frame_connector_info{};
  Tolerance_params t;
  if (get_tolerance_params(annotation_address(element), t) != 0) return ANN_REQUEST_FAILED;
  // The four reals are not in the order of the fields: 0 and 1 are the lengths before and after
  // the text, 2 is the thickness and 3 the offset.
  info.g = t.primary;
  info.s = t.dual;
  info.e1 = t.real[0];
  info.e2 = t.real[1];
  info.x = t.real[3];
  // The tolerance pair that the texts take as well.
  info.thickness = t.real[2];
  info.colour = t.half;
  return 0;
}

int get_frame_connector_geometry(int element, int m, int n, int k, double e1, double e2, double x,
                                 V4_geometric_component& c) {
  // Display code 2 draws the line below the text, 3 above it; the line
  // spans the value with its side and tolerance texts.
  const int which = k == 3 ? 2 : k == 2 ? 1 : 0;
  if (which == 0) return ANN_REQUEST_FAILED;
  Line_points line;
  if (build_tolerance_line(annotation_address(element), which, m, n, 3, e1, e2, x, line) != 0)
    return ANN_REQUEST_FAILED;
  put_points(line, c.geometry_type, c.geometry);
  return 0;
}

int count_symbol_texts(int element, int& count) {
  count = 0;
  return answer(count_placed_texts(annotation_address(element), count));
}

int get_symbol_text_geometry(int element, int i, V4_geometric_component& c) {
  Line_points line;
  // Unlike the separator and the tolerance lines, the bar brings its own thickness and colour,
  // which go straight into the component.
  if (build_fraction_bar(annotation_address(element), i, c.thickness, c.colour, line) != 0)
    return ANN_REQUEST_FAILED;
  put_points(line, c.geometry_type, c.geometry);
  return 0;
}
