// Annotation data of drafting objects read back item by item, their
// segments, arrows and text boxes, and the dimension, associativity and
// lettering queries (uf_read_annotations.h).
#include "platform/nxopen/api/uf_read_annotations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_appended_text.h"
#include "platform/nxopen/drafting/nx_assorted_parts.h"
#include "platform/nxopen/drafting/nx_centerlines.h"
#include "platform/nxopen/drafting/nx_crosshatch.h"
#include "platform/nxopen/drafting/nx_dimensions.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// The note's properties after the common two (as the drafting routines
// keep them): its lines, each ended by a line feed, its origin, its
// orientation, then its preferences (i100, r70).
enum { note_lines = 2, note_origin = 3, note_mpi = 5, note_mpr = 6 };
// Among the real preferences: the general text's size, aspect ratio, gap
// factor and line space factor.
enum { size_at = 44, aspect_at = 45, gap_at = 46, spacing_at = 47 };
enum { v_matrix = 2, v_centre = 3 };  // view
// The dimension's properties after the common two, and the places of its
// integers and reals.
enum { dim_ints = 2, dim_reals = 3, dim_points = 4, dim_text = 5 };
enum { di_subtype = 0, di_reference, di_places, di_count };
enum { dr_origin = 0, dr_arrow_size = 3, dr_arrow_angle, dr_char_size, dr_count };
enum { dim_horizontal = 1, dim_vertical = 2 };
// Among the integer preferences: the decimal places of dimension values;
// among the real ones the arrow size and the arrowhead included angle.
enum { places_at = 3, arrow_size_at = 5, arrow_angle_at = 27, dim_size_at = 32 };
// Among the integer preferences: the dimension text's font.
enum { dimension_font_at = 79, general_font_at = 88 };
// The line forms of a dimension's items.
enum { form_extension = 3, form_dimension = 4 };
enum { block_item = 0, block_count = 1, block_arrow_instance = 4, block_annotation = 7, block_type = 9 };

constexpr double line_step = 1.5;  // text lines apart, in character sizes
// A dimension's characters: as wide as a note's of the default aspect
// ratio and gap factor.
constexpr double dimension_aspect = 0.6, dimension_gap = 0.1;

// One item of an annotation's data: its type and form, its 2D origin and
// radius or angle, and what its segments are.
struct Item {
  int type = 0;
  int form = 0;
  double origin[2] = {0, 0};
  double radius_angle = 0;
  int bytes = 0;                     // a text item's line, in bytes
  std::string line;                  // a text item's line (uc5574)
  double size = 0;                   // a text item's character size
  int text_type = 1;                 // a dimension's text item: 1 its value, 5 a prefix, 6 appended
  int lines = 1;                     // a text item's lines: a label's all of them (form 1)
  int group = 0;                     // an assorted-parts text line: its component from 1
  std::vector<std::string> text;     // those lines, for a label's text item
  std::vector<double> segments;      // lines: x1 y1 x2 y2 each; arcs: start, end angle each
  UF_DRF_arrow_info_t arrow{};       // an arrow item's arrow
};

std::size_t characters(const std::string& line) {
  return static_cast<std::size_t>(
      std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Where an annotation's points lie: model space (the drafting plane is
// the absolute XY, or the annotation's own plane when it has a matrix of
// its own: the points along its first two rows), or a member view's place
// on its sheet.
struct Placement {
  bool on_sheet = false;
  double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, centre[3] = {0, 0, 0};
  double scale = 1, cos_a = 1, sin_a = 0, ref[2] = {0, 0};

  void to_plane(const double p[3], double out[2]) const {
    if (!on_sheet) {
      out[0] = x[0] * p[0] + x[1] * p[1] + x[2] * p[2];
      out[1] = y[0] * p[0] + y[1] * p[1] + y[2] * p[2];
      return;
    }
    double d[3];
    for (int q = 0; q < 3; ++q) d[q] = p[q] - centre[q];
    const double a = scale * (x[0] * d[0] + x[1] * d[1] + x[2] * d[2]);
    const double b = scale * (y[0] * d[0] + y[1] * d[1] + y[2] * d[2]);
    out[0] = ref[0] + cos_a * a - sin_a * b;
    out[1] = ref[1] + sin_a * a + cos_a * b;
  }
};

Placement placement_of(const Nx_part& part, int local) {
  Placement place;
  const int view = nx_dependent_view(part, local);
  const int data = view ? nx_view_data_of(part, view) : 0;
  if (!view || !data) {
    double m[9];
    if (!nx_annotation_plane(part, local, m)) return place;
    std::copy_n(m, 3, place.x);
    std::copy_n(m + 3, 3, place.y);
    return place;
  }
  const Store_object& d = *store_find(part.store, data);
  if (d.properties[vd_ints].ints[vi_member] <= 0) return place;  // a sheet view: drawing coordinates already
  const Store_object& v = *store_find(part.store, view);
  const auto& m = v.properties[v_matrix].reals;
  const auto& c = v.properties[v_centre].reals;
  const auto& r = d.properties[vd_reals].reals;
  place.on_sheet = true;
  for (int q = 0; q < 3; ++q) {
    place.x[q] = m[static_cast<std::size_t>(q)];
    place.y[q] = m[static_cast<std::size_t>(3 + q)];
    place.centre[q] = c[static_cast<std::size_t>(q)];
  }
  const double angle = r[vr_angle] * M_PI / 180;
  place.scale = r[vr_scale];
  place.cos_a = std::cos(angle);
  place.sin_a = std::sin(angle);
  place.ref[0] = r[vr_ref_x];
  place.ref[1] = r[vr_ref_y];
  return place;
}

const double* point_of(const Nx_part& part, int point) {
  return store_find(part.store, point)->properties[nx_p_first].reals.data();
}

std::string dimension_text(const Store_object& o, double value) {
  if (!o.properties[dim_text].text.empty()) return o.properties[dim_text].text;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", o.properties[dim_ints].ints[di_places], value);
  return text;
}

// The items of a linear dimension: its extension lines, its dimension
// line, an arrow at each end pointing out along it, and its text.
void dimension_items(const Nx_part& part, int local, std::vector<Item>& items) {
  const Store_object& o = *store_find(part.store, local);
  const Placement place = placement_of(part, local);
  const auto& r = o.properties[dim_reals].reals;
  const bool horizontal = o.properties[dim_ints].ints[di_subtype] == dim_horizontal;
  double p[2][2], at[2];
  for (int k = 0; k < 2; ++k) place.to_plane(point_of(part, o.properties[dim_points].ints[static_cast<std::size_t>(k)]), p[k]);
  place.to_plane(r.data() + dr_origin, at);
  // The dimension line runs through the origin along the measured axis.
  const int along = horizontal ? 0 : 1, across = 1 - along;
  double feet[2][2];
  for (int k = 0; k < 2; ++k) {
    feet[k][along] = p[k][along];
    feet[k][across] = at[across];
  }
  Item extension;
  extension.type = UF_DRF_ann_lines;
  extension.form = form_extension;
  for (int k = 0; k < 2; ++k) extension.segments.insert(extension.segments.end(), {p[k][0], p[k][1], feet[k][0], feet[k][1]});
  items.push_back(extension);
  Item line;
  line.type = UF_DRF_ann_lines;
  line.form = form_dimension;
  line.segments = {feet[0][0], feet[0][1], feet[1][0], feet[1][1]};
  items.push_back(line);
  const double size = r[dr_arrow_size], angle = r[dr_arrow_angle];
  for (int k = 0; k < 2; ++k) {
    Item arrow;
    arrow.type = UF_DRF_ann_arrows;
    arrow.origin[0] = feet[k][0];
    arrow.origin[1] = feet[k][1];
    const double out[2] = {feet[k][0] - feet[1 - k][0], feet[k][1] - feet[1 - k][1]};
    arrow.radius_angle = std::atan2(out[1], out[0]);
    arrow.arrow.arrow_type = 1;  // a filled arrow
    arrow.arrow.fill_flag = 1;
    arrow.arrow.arrow_origin[0] = feet[k][0];
    arrow.arrow.arrow_origin[1] = feet[k][1];
    arrow.arrow.arrow_angle = arrow.radius_angle;
    arrow.arrow.arrow_include_angle = angle;
    arrow.arrow.arrow_height = 2 * size * std::tan(angle * M_PI / 360);
    arrow.arrow.arrow_width = size;
    items.push_back(arrow);
  }
  Item text;
  text.type = UF_DRF_ann_text;
  text.origin[0] = at[0];
  text.origin[1] = at[1];
  const double factor = place.on_sheet ? place.scale : 1;
  text.line = dimension_text(o, std::fabs(feet[1][along] - feet[0][along]) / factor);
  text.bytes = static_cast<int>(text.line.size());
  text.size = r[dr_char_size];
  items.push_back(text);
}

// The items of an assorted-parts dimension, in its drafting plane as it was
// made: a line item per line, an arc item per arc (centre, radius and its
// segments' angles), an arrow item per arrow and a text item per text
// line, the lines of a component running down from its origin as a note's.
void assorted_items(const Nx_assorted_parts& a, std::vector<Item>& items) {
  std::size_t at = 0;
  for (int n : a.line_segments) {
    Item line;
    line.type = UF_DRF_ann_lines;
    const auto from = a.lines.begin() + static_cast<long>(at);
    line.segments.assign(from, from + 4 * n);
    at += 4 * static_cast<std::size_t>(n);
    items.push_back(std::move(line));
  }
  at = 0;
  for (int n : a.arc_segments) {
    Item arc;
    arc.type = UF_DRF_ann_arcs;
    arc.origin[0] = a.arcs[at];
    arc.origin[1] = a.arcs[at + 1];
    arc.radius_angle = a.arcs[at + 2];
    const auto from = a.arcs.begin() + static_cast<long>(at + 3);
    arc.segments.assign(from, from + 2 * n);
    at += 3 + 2 * static_cast<std::size_t>(n);
    items.push_back(std::move(arc));
  }
  for (std::size_t k = 0; k < a.arrow_heads.size(); ++k) {
    Item arrow;
    arrow.type = UF_DRF_ann_arrows;
    const double* d = a.arrows.data() + 3 * k;
    arrow.origin[0] = d[0];
    arrow.origin[1] = d[1];
    arrow.radius_angle = d[2];
    arrow.arrow.arrow_type = a.arrow_heads[k];
    arrow.arrow.fill_flag = a.arrow_heads[k] == 1 || a.arrow_heads[k] == 7;  // closed and triangle heads filled
    arrow.arrow.arrow_origin[0] = d[0];
    arrow.arrow.arrow_origin[1] = d[1];
    arrow.arrow.arrow_angle = d[2];
    arrow.arrow.arrow_include_angle = a.arrow_angle;
    arrow.arrow.arrow_height = 2 * a.arrow_size * std::tan(a.arrow_angle * M_PI / 360);
    arrow.arrow.arrow_width = a.arrow_size;
    items.push_back(arrow);
  }
  std::size_t line_at = 0;
  for (std::size_t k = 0; k < a.text_lines.size(); ++k) {
    for (int l = 0; l < a.text_lines[k]; ++l) {
      Item text;
      text.type = UF_DRF_ann_text;
      text.origin[0] = a.text_origins[2 * k];
      text.origin[1] = a.text_origins[2 * k + 1] - line_step * a.char_size * l;
      text.line = a.texts[line_at++];
      text.bytes = static_cast<int>(text.line.size());
      text.size = a.char_size;
      text.group = static_cast<int>(k) + 1;
      items.push_back(text);
    }
  }
}

// The appended rows of a dimension as text items after its own items,
// placed about its first text item (the value) in character sizes `size`:
// before rows end left of the value, after rows begin right of it, above
// rows stack up from it and below rows down, line by line.
void appended_items(const Nx_part& part, int local, double size, std::vector<Item>& items) {
  const std::vector<Nx_appended_row> rows = nx_appended_rows(part, local);
  if (rows.empty()) return;
  double at[2] = {0, 0};
  double value_width = 0;
  for (const Item& item : items)
    if (item.type == UF_DRF_ann_text) {
      at[0] = item.origin[0];
      at[1] = item.origin[1];
      value_width = item.bytes * size * (dimension_aspect + dimension_gap);
      break;
    }
  int line[4] = {0, 0, 0, 0};
  std::size_t above_count = 0;
  for (const Nx_appended_row& row : rows) above_count += row.location == 2;
  for (const Nx_appended_row& row : rows) {
    Item text;
    text.type = UF_DRF_ann_text;
    text.line = row.text;
    text.bytes = static_cast<int>(row.text.size());
    text.size = size;
    text.text_type = row.location == 0 ? 5 : 6;  // a prefix before the value, else appended
    const double width = static_cast<double>(row.text.size()) * size * (dimension_aspect + dimension_gap);
    const int k = line[row.location]++;
    text.origin[0] = row.location == 0 ? at[0] - width - size * dimension_gap
                     : row.location == 1 ? at[0] + value_width + size * dimension_gap
                                         : at[0];
    text.origin[1] = row.location == 2   ? at[1] + line_step * size * static_cast<double>(above_count - static_cast<std::size_t>(k))
                     : row.location == 3 ? at[1] - line_step * size * (k + 1)
                                         : at[1] - line_step * size * k;
    items.push_back(text);
  }
}

// The items of a label or GD&T symbol: its leader's line and arrow (a
// label, a symbol with a leader), then one text item of form 1 with all
// its lines at its origin.
void label_items(const Nx_part& part, int local, std::vector<Item>& items) {
  const Store_object& o = *store_find(part.store, local);
  const Placement place = placement_of(part, local);
  Nx_label_parts parts;
  nx_label_parts(o, parts);
  double origin[2], model[2];
  place.to_plane(parts.origin, origin);
  place.to_plane(parts.model, model);
  if (parts.leader) {
    Item line;
    line.type = UF_DRF_ann_lines;
    line.segments = {model[0], model[1], origin[0], origin[1]};
    items.push_back(line);
    Item arrow;
    arrow.type = UF_DRF_ann_arrows;
    arrow.origin[0] = model[0];
    arrow.origin[1] = model[1];
    arrow.radius_angle = std::atan2(model[1] - origin[1], model[0] - origin[0]);
    arrow.arrow.arrow_type = 1;
    arrow.arrow.fill_flag = 1;
    arrow.arrow.arrow_origin[0] = model[0];
    arrow.arrow.arrow_origin[1] = model[1];
    arrow.arrow.arrow_angle = arrow.radius_angle;
    arrow.arrow.arrow_include_angle = parts.arrow_angle;
    arrow.arrow.arrow_height = 2 * parts.arrow_size * std::tan(parts.arrow_angle * M_PI / 360);
    arrow.arrow.arrow_width = parts.arrow_size;
    items.push_back(arrow);
  }
  Item text;
  text.type = UF_DRF_ann_text;
  text.form = 1;
  text.origin[0] = origin[0];
  text.origin[1] = origin[1];
  text.lines = static_cast<int>(parts.lines.size());
  text.bytes = text.lines;
  text.text = parts.lines;
  if (!parts.lines.empty()) text.line = parts.lines[0];
  items.push_back(std::move(text));
}

// The items of a dimension made on associated objects, as it keeps them.
int attached_items(const Store_object& o, std::vector<Item>& items) {
  const double size = o.properties[dim_reals].reals[dr_char_size];
  std::vector<Nx_dim_item> kept;
  if (int s = nx_attached_dimension_items(o, kept)) return s;
  for (const Nx_dim_item& k : kept) {
    Item item;
    item.type = k.type;
    item.form = k.form;
    item.origin[0] = k.origin[0];
    item.origin[1] = k.origin[1];
    item.radius_angle = k.radius_angle;
    item.segments = k.segments;
    item.line = k.text;
    item.bytes = static_cast<int>(k.text.size());
    if (k.type == UF_DRF_ann_text) item.size = size;
    if (k.type == UF_DRF_ann_arrows) {
      item.arrow.arrow_type = 1;  // a filled arrow
      item.arrow.fill_flag = 1;
      item.arrow.arrow_origin[0] = k.origin[0];
      item.arrow.arrow_origin[1] = k.origin[1];
      item.arrow.arrow_angle = k.radius_angle;
      item.arrow.arrow_include_angle = k.arrow_angle;
      item.arrow.arrow_height = 2 * k.arrow_size * std::tan(k.arrow_angle * M_PI / 360);
      item.arrow.arrow_width = k.arrow_size;
    }
    items.push_back(std::move(item));
  }
  return 0;
}

// The text item of a note or drafting aid of the second kind, as NX gives
// a note's text: one item holding all its lines, its origin the first
// line's in the drafting plane (on the sheet at the view's scale),
// whatever way the view looks at the model; the lines step down from it.
void text_lines_items(const Placement& place, const double* origin, double, const std::vector<std::string>& lines,
                      std::vector<Item>& items) {
  if (lines.empty()) return;
  double first[2];
  place.to_plane(origin, first);
  Item item;
  item.type = UF_DRF_ann_text;
  item.line = lines[0];
  item.lines = static_cast<int>(lines.size());
  item.bytes = static_cast<int>(lines[0].size());
  if (lines.size() > 1) item.text = lines;
  item.origin[0] = first[0];
  item.origin[1] = first[1];
  items.push_back(std::move(item));
}

// The items of a centreline: its lines and arcs from its points as its
// placement sees them.
void centerline_items(const Nx_part& part, int local, std::vector<Item>& items) {
  const Store_object& o = *store_find(part.store, local);
  const Placement place = placement_of(part, local);
  const std::vector<double> points = nx_centerline_points(o);
  std::vector<double> plane;
  for (std::size_t at = 0; at + 3 <= points.size(); at += 3) {
    double q[2];
    place.to_plane(points.data() + at, q);
    plane.insert(plane.end(), {q[0], q[1]});
  }
  std::vector<Nx_centerline_piece> pieces;
  const double turn[2] = {place.cos_a, place.sin_a};
  nx_centerline_pieces(o, plane, place.on_sheet ? place.scale : 1, turn, pieces);
  for (Nx_centerline_piece& piece : pieces) {
    Item item;
    if (piece.arc) {
      item.type = UF_DRF_ann_arcs;
      item.origin[0] = piece.centre[0];
      item.origin[1] = piece.centre[1];
      item.radius_angle = piece.radius;
      item.segments = {piece.start, piece.end};
    } else {
      item.type = UF_DRF_ann_lines;
      item.segments = std::move(piece.segments);
    }
    items.push_back(std::move(item));
  }
}

// The items of an annotation in cycle order: 0 with them, or
// UF_ERR_WRONG_CLASS for an object that holds no annotation data.
int items_of(const Nx_part& part, int local, std::vector<Item>& items) {
  const Store_object& o = *store_find(part.store, local);
  items.clear();
  if ((o.type == nx_dimension || o.type == nx_assorted_aid) && nx_is_assorted_parts(o)) {
    Nx_assorted_parts a;
    if (int s = nx_read_assorted_parts(o, a)) return s;
    assorted_items(a, items);
    appended_items(part, local, a.char_size, items);
    return 0;
  }
  if (nx_is_attached_dimension(o)) {
    if (int s = attached_items(o, items)) return s;
    appended_items(part, local, o.properties[dim_reals].reals[dr_char_size], items);
    return 0;
  }
  if (o.type == nx_crosshatch) {
    // A line item per hatch line, its segments the pieces inside.
    std::vector<std::vector<double>> lines;
    if (int s = nx_crosshatch_lines(o, lines)) return s;
    for (auto& segments : lines) {
      Item line;
      line.type = UF_DRF_ann_lines;
      line.segments = std::move(segments);
      items.push_back(std::move(line));
    }
    return 0;
  }
  if (o.type == nx_dimension) {
    dimension_items(part, local, items);
    appended_items(part, local, o.properties[dim_reals].reals[dr_char_size], items);
    return 0;
  }
  if (nx_is_label_kind(o.type)) {
    label_items(part, local, items);
    return 0;
  }
  if (o.type == nx_ud_symbol) return 0;  // drawn from its font: no items
  if (o.type == nx_smart_pmi) return 0;  // drawn by its builder: no items
  if (o.type == nx_centerline) {
    centerline_items(part, local, items);
    return 0;
  }
  if (o.type == nx_drafting_aid2) {
    text_lines_items(placement_of(part, local), nx_drafting_aid2_reals(o), nx_drafting_aid2_reals(o)[3],
                     nx_drafting_aid2_lines(o), items);
    return 0;
  }
  if (o.type == nx_id_symbol) {
    // Its frame's lines and arcs, one item each, then its texts.
    std::vector<double> lines, arcs;
    nx_id_symbol_frame(o, lines, arcs);
    for (std::size_t at = 0; at + 4 <= lines.size(); at += 4) {
      Item line;
      line.type = UF_DRF_ann_lines;
      line.segments.assign(lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>(at + 4));
      items.push_back(std::move(line));
    }
    for (std::size_t at = 0; at + 5 <= arcs.size(); at += 5) {
      Item arc;
      arc.type = UF_DRF_ann_arcs;
      arc.origin[0] = arcs[at];
      arc.origin[1] = arcs[at + 1];
      arc.radius_angle = arcs[at + 2];
      arc.segments = {arcs[at + 3], arcs[at + 4]};
      items.push_back(std::move(arc));
    }
    std::vector<Nx_id_symbol_text> texts;
    nx_id_symbol_texts(o, texts);
    for (const Nx_id_symbol_text& t : texts) {
      Item text;
      text.type = UF_DRF_ann_text;
      text.origin[0] = t.origin[0];
      text.origin[1] = t.origin[1];
      text.line = t.text;
      text.bytes = static_cast<int>(t.text.size());
      text.size = t.size;
      items.push_back(std::move(text));
    }
    return 0;
  }
  if (o.type != nx_note) return UF_ERR_WRONG_CLASS;
  text_lines_items(placement_of(part, local), o.properties[note_origin].reals.data(),
                   o.properties[note_mpr].reals[size_at], nx_text_lines(o.properties[note_lines].text), items);
  return 0;
}

// The item a data block names: 0 with it, or the status.
int block_item_of(const char* routine, const int ann_data[10], int type, Item& found) {
  if (int s = nx_enter(routine)) return s;
  if (!ann_data) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(static_cast<tag_t>(ann_data[block_annotation]), part, local)) return s;
  std::vector<Item> items;
  if (int s = items_of(*part, local, items)) return s;
  const int number = ann_data[block_item];
  if (number < 1 || number > static_cast<int>(items.size())) return UF_ERR_BAD_VALUE;
  const Item& item = items[static_cast<std::size_t>(number - 1)];
  if (item.type != ann_data[block_type]) return UF_ERR_BAD_VALUE;
  if (item.type != type) return UF_ERR_WRONG_CLASS;
  found = item;
  return 0;
}

// The drafting aids drawn from their own records, not from a text: ID
// symbols, user-defined symbols and crosshatches.
bool drawn_aid_kind(int kind) { return kind == nx_id_symbol || kind == nx_ud_symbol || kind == nx_crosshatch; }

// Widens the box lo..hi (x, y) by the point; `any` says whether it holds
// one yet.
void widen(double x, double y, bool& any, double lo[2], double hi[2]) {
  if (!any) {
    lo[0] = hi[0] = x;
    lo[1] = hi[1] = y;
    any = true;
    return;
  }
  lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
  lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
}

// The box of the line and arc items in their plane: false when they draw
// nothing.  An arc spans its ends and the quadrant points it passes.
bool graphics_box(const std::vector<Item>& items, double lo[2], double hi[2]) {
  bool any = false;
  for (const Item& item : items) {
    if (item.type == UF_DRF_ann_lines) {
      for (std::size_t at = 0; at + 2 <= item.segments.size(); at += 2)
        widen(item.segments[at], item.segments[at + 1], any, lo, hi);
    } else if (item.type == UF_DRF_ann_arcs) {
      const double cx = item.origin[0], cy = item.origin[1], r = item.radius_angle;
      for (std::size_t at = 0; at + 2 <= item.segments.size(); at += 2) {
        const double start = item.segments[at], end = item.segments[at + 1];
        widen(cx + r * std::cos(start), cy + r * std::sin(start), any, lo, hi);
        widen(cx + r * std::cos(end), cy + r * std::sin(end), any, lo, hi);
        // The quadrant points from the first one after the start on.
        for (double q = std::ceil(start / (M_PI / 2)) * (M_PI / 2); q < end; q += M_PI / 2)
          widen(cx + r * std::cos(q), cy + r * std::sin(q), any, lo, hi);
      }
    }
  }
  return any;
}

// The text box of a drafting aid without text of its own (a centreline,
// point aid, crosshatch, ID or user-defined symbol): the box of what it
// draws (a 3D centreline the line through its points), its top left corner
// at the depth of its origin; a symbol without strokes has an empty box at
// its anchor.
int drawn_text_box(const Nx_part& part, int local, double upper_left[3], double* length, double* height) {
  const Store_object& o = *store_find(part.store, local);
  std::vector<Item> items;
  double depth = 0;
  if (o.type == nx_ud_symbol) {
    std::vector<double> strokes;
    nx_ud_symbol_strokes(o, strokes);
    for (std::size_t at = 0; at + 4 <= strokes.size(); at += 4) {
      Item line;
      line.type = UF_DRF_ann_lines;
      line.segments.assign(strokes.begin() + static_cast<long>(at), strokes.begin() + static_cast<long>(at + 4));
      items.push_back(std::move(line));
    }
    double anchor[3];
    nx_ud_symbol_anchor(o, anchor);
    depth = anchor[2];
    if (items.empty()) {
      Item at;
      at.type = UF_DRF_ann_lines;
      at.segments = {anchor[0], anchor[1], anchor[0], anchor[1]};
      items.push_back(std::move(at));
    }
  } else {
    if (int s = items_of(part, local, items)) return s;
    if (o.type == nx_id_symbol) {
      double origin[3];
      nx_id_symbol_origin(o, origin);
      depth = origin[2];
    } else if (o.type == nx_crosshatch) {
      double origin[3];
      int axis = 2;
      if (int s = nx_crosshatch_origin(part, o, origin, &axis)) return s;
      depth = origin[axis];
    } else {
      const Placement place = placement_of(part, local);
      const std::vector<double> points = nx_centerline_points(o);
      if (!place.on_sheet) depth = points[2];
      if (items.empty()) {
        // A 3D centreline draws the line through its points.
        Item through;
        through.type = UF_DRF_ann_lines;
        for (std::size_t at = 0; at + 3 <= points.size(); at += 3) {
          double q[2];
          place.to_plane(points.data() + at, q);
          through.segments.insert(through.segments.end(), {q[0], q[1]});
        }
        items.push_back(std::move(through));
      }
    }
  }
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  graphics_box(items, lo, hi);
  upper_left[0] = lo[0];
  upper_left[1] = hi[1];
  upper_left[2] = depth;
  *length = hi[0] - lo[0];
  *height = hi[1] - lo[1];
  return 0;
}

// A live annotation with text of the session (a note, label, symbol,
// dimension or assorted-parts aid): 0 with its part and store tag.
int find_annotation(tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_find(tag, part, local)) return s;
  const int kind = store_find(part->store, local)->type;
  return kind == nx_note || kind == nx_dimension || nx_is_label_kind(kind) || kind == nx_assorted_aid ||
                 kind == nx_centerline || kind == nx_drafting_aid2 || drawn_aid_kind(kind)
             ? 0
             : UF_ERR_WRONG_CLASS;
}

// A live dimension: 0 with its part and store tag.
int find_dimension(tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_find(tag, part, local)) return s;
  return store_find(part->store, local)->type == nx_dimension ? 0 : UF_ERR_WRONG_CLASS;
}

// A live ordinate origin: 0 with its part and store tag.
int find_ordinate_origin(tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_find(tag, part, local)) return s;
  return store_find(part->store, local)->type == nx_ord_origin ? 0 : UF_ERR_WRONG_CLASS;
}

// The drawn length of the longest of the lines in the object's text style
// and font, at the size, as UF_DRF_render_text draws them
// (nx_measure_text_item; a line that does not read has no length).
double drawn_widest_line(const Nx_part& part, tag_t object, const std::vector<std::string>& lines, double size,
                         int font) {
  double longest = 0;
  for (const std::string& line : lines) {
    std::string copy = line;
    char* text[1] = {copy.data()};
    UF_DRF_draft_aid_text_info_t item{};
    item.text_font = font;
    item.size = size;
    item.num_lines = 1;
    item.text = text;
    if (nx_measure_text_item(part, object, item) == 0) longest = std::max(longest, item.length);
  }
  return longest;
}

// A dimension's text box: one line of its text, from its origin (the
// text's lower left) up by the character size, the characters as wide as
// a note's of the default aspect ratio and gap factor.
// An assorted-parts object's box holds all its text lines, each as
// UF_DRF_render_text draws it: from its origin (its foot) up by its
// character size, as long as its drawn characters in the object's
// dimension text style and font (nx_measure_text_item; a line that does
// not read has no length); without text it is empty, at the plane's
// origin.
int assorted_text_box(const Nx_part& part, int local, double upper_left[3], double* length, double* height) {
  Nx_assorted_parts a;
  if (int s = nx_read_assorted_parts(*store_find(part.store, local), a)) return s;
  std::vector<Item> items;
  assorted_items(a, items);
  const tag_t object = nx_session_tag(part, local);
  int mpi[100];
  double mpr[70];
  if (int s = nx_drafting_object_preferences(object, mpi, mpr)) return s;
  const int font = nx_font_name(part, mpi[dimension_font_at]).empty() ? 1 : mpi[dimension_font_at];
  bool any = false;
  double left = 0, right = 0, top = 0, bottom = 0;
  for (const Item& item : items) {
    if (item.type != UF_DRF_ann_text) continue;
    const double width = drawn_widest_line(part, object, {item.line}, item.size, font);
    const double x0 = item.origin[0], y0 = item.origin[1];
    // The rows after a composite frame's row break go down from the first.
    const double foot = y0 - line_step * item.size * (nx_text_rows(item.line) - 1);
    if (!any) {
      left = x0, right = x0 + width, bottom = foot, top = y0 + item.size;
      any = true;
    }
    left = std::min(left, x0);
    right = std::max(right, x0 + width);
    bottom = std::min(bottom, foot);
    top = std::max(top, y0 + item.size);
  }
  upper_left[0] = left;
  upper_left[1] = top;
  upper_left[2] = 0;
  *length = right - left;
  *height = top - bottom;
  return 0;
}

int dimension_text_box(const Nx_part& part, int local, double upper_left[3], double* length, double* height) {
  const Store_object& dimension = *store_find(part.store, local);
  if (nx_is_assorted_parts(dimension)) {
    // Its upper left in the model when made in the WCS plane.
    double corner[3];
    if (int s = assorted_text_box(part, local, corner, length, height)) return s;
    Nx_assorted_parts a;
    if (int s = nx_read_assorted_parts(dimension, a)) return s;
    nx_assorted_parts_point(a, corner[0], corner[1], upper_left);
    return 0;
  }
  if (nx_is_attached_dimension(dimension)) {
    // Its one text line from the text item's origin (its lower left), in
    // the dimension's plane; in the model when that is the WCS plane.
    std::vector<Item> items;
    if (int s = attached_items(dimension, items)) return s;
    const Item& text = items.back();
    const double size = dimension.properties[dim_reals].reals[dr_char_size];
    const std::size_t n = characters(text.line);
    nx_attached_dimension_point(dimension, text.origin[0], text.origin[1] + size, upper_left);
    *length = n ? static_cast<double>(n) * size * dimension_aspect + static_cast<double>(n - 1) * size * dimension_gap : 0;
    *height = size;
    return 0;
  }
  std::vector<Item> items;
  items_of(part, local, items);
  const Store_object& o = *store_find(part.store, local);
  const auto& r = o.properties[dim_reals].reals;
  const Placement place = placement_of(part, local);
  const Item& line = items[1];
  const double value = std::fabs(line.segments[2] - line.segments[0]) + std::fabs(line.segments[3] - line.segments[1]);
  const double factor = place.on_sheet ? place.scale : 1;
  const std::string text = dimension_text(o, value / factor);
  const double size = r[dr_char_size];
  const std::size_t n = characters(text);
  const double top[3] = {r[dr_origin], r[dr_origin + 1] + size, r[dr_origin + 2]};
  if (place.on_sheet) {
    place.to_plane(top, upper_left);
    upper_left[2] = 0;
  } else {
    std::copy_n(top, 3, upper_left);
  }
  *length = n ? (static_cast<double>(n) * size * dimension_aspect + static_cast<double>(n - 1) * size * dimension_gap) * factor : 0;
  *height = size * factor;
  return 0;
}

// The information of a dimension made on associated objects (its text's
// origin, one text) or of an ordinate origin (its point, no text).
int attached_dim_info(const Store_object& o, UF_DRF_dim_info_t** info) {
  auto* out = static_cast<UF_DRF_dim_info_t*>(nx_hand_out(sizeof(UF_DRF_dim_info_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  if (o.type == nx_ord_origin) {
    nx_ord_origin_point(o, out->dim_origin);
    out->num_text = 0;
  } else {
    nx_attached_dimension_origin(o, out->dim_origin);
    out->num_text = 1;
  }
  *info = out;
  return 0;
}

void lettering(const Store_object& prefs, int mpi_at, int colour_at, int size_at_, UF_DRF_lettering_t& out) {
  const auto& mpi = prefs.properties[static_cast<std::size_t>(mpi_at)].ints;
  const auto& mpr = prefs.properties[static_cast<std::size_t>(mpi_at + 1)].reals;
  const auto c = static_cast<std::size_t>(colour_at), s = static_cast<std::size_t>(size_at_);
  out.color = mpi[c];
  out.font = mpi[c + 1];
  out.width = mpi[c + 2];
  out.size = mpr[s];
  out.aspect_ratio = mpr[s + 1];
  out.char_space_factor = mpr[s + 2];
  out.line_space_factor = mpr[s + 3];
  out.angle = 0;
}

int attached_associativity(const Nx_part& part, const Store_object& o, int* count, UF_DRF_assoc_data_t** data) {
  const std::vector<Nx_kept_object> objects = nx_attached_dimension_objects(o);
  auto* out = static_cast<UF_DRF_assoc_data_t*>(nx_hand_out(objects.size() * sizeof(UF_DRF_assoc_data_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    out[k].first_object = nx_session_tag(part, objects[k].object);
    out[k].second_object = nx_session_tag(part, objects[k].object2);
    out[k].object_view = nx_session_tag(part, objects[k].view);
    out[k].assoc_kind = objects[k].type;
    std::copy_n(objects[k].position, 3, out[k].pick_point);
  }
  *count = static_cast<int>(objects.size());
  *data = out;
  return 0;
}

}  // namespace

void nx_annotation_plane_point(const Nx_part& part, int local, const double model[3], double plane[2], double* scale) {
  // An assorted-parts object lies in its plane as it was made.
  const Store_object& o = *store_find(part.store, local);
  const bool as_made = (o.type == nx_dimension || o.type == nx_assorted_aid) && nx_is_assorted_parts(o);
  const Placement place = as_made ? Placement{} : placement_of(part, local);
  place.to_plane(model, plane);
  *scale = place.on_sheet ? place.scale : 1;
}

bool nx_is_dimension_text_tag(tag_t tag) {
  Nx_part* part;
  int local;
  if (nx_find(tag, part, local) != 0) return false;
  const int kind = store_find(part->store, local)->type;
  return kind == nx_dimension || kind == nx_assorted_aid;
}

namespace {

// A text item per text item of the object's annotation data, in the font
// of its preferences at the place given.
int text_items_info(tag_t object, int font_at, int* count, UF_DRF_draft_aid_text_info_t** info) {
  if (int s = nx_enter("UF_DRF_ask_draft_aid_text_info")) return s;
  if (!count || !info) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *info = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  std::vector<Item> items;
  if (int s = items_of(*part, local, items)) return s;
  std::vector<const Item*> texts;
  for (const Item& item : items)
    if (item.type == UF_DRF_ann_text) texts.push_back(&item);
  if (texts.empty()) return 0;
  int mpi[100];
  double mpr[70];
  if (int s = nx_drafting_object_preferences(object, mpi, mpr)) return s;
  auto* out = static_cast<UF_DRF_draft_aid_text_info_t*>(nx_hand_out(texts.size() * sizeof(UF_DRF_draft_aid_text_info_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  std::memset(out, 0, texts.size() * sizeof(UF_DRF_draft_aid_text_info_t));
  *info = out;
  *count = static_cast<int>(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const Item& t = *texts[k];
    UF_DRF_draft_aid_text_info_t& o = out[k];
    o.text_type = t.text_type;
    o.origin[0] = t.origin[0];
    o.origin[1] = t.origin[1];
    o.origin[2] = 0;
    o.text_font = nx_font_name(*part, mpi[font_at]).empty() ? 1 : mpi[font_at];
    o.size = t.size;
    o.text = static_cast<char**>(nx_hand_out(sizeof(char*)));
    if (!o.text || !(o.text[0] = nx_hand_out_text(t.line))) {
      UF_DRF_free_text(*count, info);
      *count = 0;
      return UF_ERR_BAD_VALUE;
    }
    o.num_lines = 1;
    // An item that cannot be measured (a line that does not read) keeps
    // a length and height of 0; the reader still gets its text.
    nx_measure_text_item(*part, object, o);
  }
  return 0;
}

}  // namespace

int nx_dimension_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info) {
  return text_items_info(object, dimension_font_at, count, info);
}

bool nx_is_drawn_aid_tag(tag_t tag) {
  Nx_part* part;
  int local;
  return nx_find(tag, part, local) == 0 && drawn_aid_kind(store_find(part->store, local)->type);
}

int nx_drawn_aid_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info) {
  return text_items_info(object, general_font_at, count, info);
}

int nx_drawn_aid_origin(tag_t object, double origin[3]) {
  if (int s = nx_enter("UF_DRF_ask_origin")) return s;
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  switch (o.type) {
    case nx_id_symbol: nx_id_symbol_origin(o, origin); return 0;
    case nx_ud_symbol: nx_ud_symbol_anchor(o, origin); return 0;
    case nx_crosshatch: {
      int axis = 2;
      return nx_crosshatch_origin(*part, o, origin, &axis);
    }
    case nx_assorted_aid: {
      // The lower left of its texts' box, in the model when made in the
      // WCS plane.
      double corner[3], length, height;
      if (int s = assorted_text_box(*part, local, corner, &length, &height)) return s;
      Nx_assorted_parts a;
      if (int s = nx_read_assorted_parts(o, a)) return s;
      nx_assorted_parts_point(a, corner[0], corner[1] - height, origin);
      return 0;
    }
    default: return UF_ERR_WRONG_CLASS;
  }
}

int UF_DRF_ask_ann_data(tag_t* annotation, const int search_mask[4], int* cycle_flag, int ann_data[10],
                        int* ann_data_type, int* ann_data_form, int* num_segments, double ann_origin[2],
                        double* radius_angle) {
  if (int s = nx_enter("UF_DRF_ask_ann_data")) return s;
  if (!annotation || !search_mask || !cycle_flag || !ann_data || !ann_data_type || !ann_data_form || !num_segments ||
      !ann_origin || !radius_angle)
    return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(*annotation, part, local)) return s;
  std::vector<Item> items;
  if (int s = items_of(*part, local, items)) return s;
  if (*cycle_flag < 0) return UF_ERR_BAD_VALUE;
  // The next item the mask takes after those the flag counts.
  std::size_t next = static_cast<std::size_t>(*cycle_flag);
  while (next < items.size() && !search_mask[items[next].type - 1]) ++next;
  if (next >= items.size()) {
    *cycle_flag = 0;
    return 0;
  }
  const Item& item = items[next];
  std::memset(ann_data, 0, 10 * sizeof(int));
  ann_data[block_item] = static_cast<int>(next) + 1;
  const int segments = item.type == UF_DRF_ann_text ? item.lines
                       : item.type == UF_DRF_ann_arrows
                           ? 1
                           : static_cast<int>(item.segments.size() / (item.type == UF_DRF_ann_lines ? 4 : 2));
  ann_data[block_count] = item.type == UF_DRF_ann_text ? item.bytes : segments;
  ann_data[block_annotation] = static_cast<int>(*annotation);
  ann_data[block_type] = item.type;
  // An arrow item: its number among the annotation's arrows, its arrow
  // type as the item's form.
  if (item.type == UF_DRF_ann_arrows)
    ann_data[block_arrow_instance] = static_cast<int>(
        std::count_if(items.begin(), items.begin() + static_cast<long>(next) + 1,
                      [](const Item& i) { return i.type == UF_DRF_ann_arrows; }));
  *ann_data_type = item.type;
  *ann_data_form = item.type == UF_DRF_ann_arrows ? item.arrow.arrow_type : item.form;
  *num_segments = segments;
  ann_origin[0] = item.origin[0];
  ann_origin[1] = item.origin[1];
  *radius_angle = item.radius_angle;
  *cycle_flag = static_cast<int>(next) + 1;
  return 0;
}

int uc5574(int line, const int ann_data[10], char* text, int size, int* length) {
  if (!text || !length) {
    if (int s = nx_enter("uc5574")) return s;
    return UF_ERR_NULL_ARGUMENT;
  }
  Item item;
  if (int s = block_item_of("uc5574", ann_data, UF_DRF_ann_text, item)) return s;
  // A label's text item holds all its lines, any other one line.
  const std::string* wanted = nullptr;
  if (!item.text.empty()) {
    if (line >= 1 && static_cast<std::size_t>(line) <= item.text.size()) wanted = &item.text[static_cast<std::size_t>(line - 1)];
  } else if (line == 1) {
    wanted = &item.line;
  }
  if (!wanted || size < 1) return UF_ERR_BAD_VALUE;
  if (wanted->size() >= static_cast<std::size_t>(size)) return UF_ERR_BAD_VALUE;
  std::memcpy(text, wanted->c_str(), wanted->size() + 1);
  *length = static_cast<int>(wanted->size());
  return 0;
}

int UF_DRF_ask_arrow_data(const int ann_data[10], UF_DRF_arrow_info_t* arrow) {
  if (!arrow) {
    if (int s = nx_enter("UF_DRF_ask_arrow_data")) return s;
    return UF_ERR_NULL_ARGUMENT;
  }
  Item item;
  if (int s = block_item_of("UF_DRF_ask_arrow_data", ann_data, UF_DRF_ann_arrows, item)) return s;
  *arrow = item.arrow;
  return 0;
}

int UF_DRF_ask_ann_line_seg_ends(const int ann_data[10], int segment, double start[2], double end[2]) {
  if (!start || !end) {
    if (int s = nx_enter("UF_DRF_ask_ann_line_seg_ends")) return s;
    return UF_ERR_NULL_ARGUMENT;
  }
  Item item;
  if (int s = block_item_of("UF_DRF_ask_ann_line_seg_ends", ann_data, UF_DRF_ann_lines, item)) return s;
  if (segment < 1 || static_cast<std::size_t>(segment) * 4 > item.segments.size()) return UF_ERR_BAD_VALUE;
  const double* s = item.segments.data() + 4 * (segment - 1);
  start[0] = s[0];
  start[1] = s[1];
  end[0] = s[2];
  end[1] = s[3];
  return 0;
}

int UF_DRF_ask_ann_arc_seg_angles(const int ann_data[10], int segment, double* start_angle, double* end_angle) {
  if (!start_angle || !end_angle) {
    if (int s = nx_enter("UF_DRF_ask_ann_arc_seg_angles")) return s;
    return UF_ERR_NULL_ARGUMENT;
  }
  Item item;
  if (int s = block_item_of("UF_DRF_ask_ann_arc_seg_angles", ann_data, UF_DRF_ann_arcs, item)) return s;
  if (segment < 1 || static_cast<std::size_t>(segment) * 2 > item.segments.size()) return UF_ERR_BAD_VALUE;
  *start_angle = item.segments[static_cast<std::size_t>(2 * (segment - 1))];
  *end_angle = item.segments[static_cast<std::size_t>(2 * (segment - 1) + 1)];
  return 0;
}

namespace {

// The drawn length of the longest of the lines: its characters of the
// width with the gap between each two.
double widest_line(const std::vector<std::string>& lines, double width, double gap) {
  double longest = 0;
  for (const std::string& line : lines) {
    const std::size_t n = characters(line);
    if (n) longest = std::max(longest, static_cast<double>(n) * width + static_cast<double>(n - 1) * gap);
  }
  return longest;
}

// The lines a smart PMI object shows: every non-empty string of its
// attributes' value data, then of each value item its string, or its
// number (integer items as integers).
std::vector<std::string> smart_pmi_lines(const std::vector<Nx_pd_attribute>& attributes) {
  std::vector<std::string> lines;
  for (const Nx_pd_attribute& a : attributes) {
    for (const std::string& text : a.strings)
      if (!text.empty()) lines.push_back(text);
    for (const Nx_pd_attribute::Item& item : a.items) {
      char number[64];
      if (!item.s.empty())
        lines.push_back(item.s);
      else if (item.type == 0)
        lines.push_back(std::to_string(item.i));
      else if (std::snprintf(number, sizeof number, "%g", item.r) > 0)
        lines.push_back(number);
    }
  }
  return lines;
}

// A smart PMI object's box: its lines in its own lettering, the first
// line's top a character size above its origin along its plane's Y; a
// box of nothing at that point when it shows no line.
int smart_pmi_text_box(const Nx_part& part, int local, tag_t object, double upper_left[3], double* length,
                       double* height) {
  double origin[3];
  if (int s = nx_smart_pmi_origin(object, origin)) return s;
  int mpi[100];
  double mpr[70];
  if (int s = nx_drafting_object_preferences(object, mpi, mpr)) return s;
  std::vector<Nx_pd_attribute> attributes;
  if (int s = nx_smart_pmi_attributes(part, local, attributes)) return s;
  double plane[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  nx_annotation_plane(part, local, plane);
  const double size = mpr[size_at], width = size * mpr[aspect_at], gap = size * mpr[gap_at];
  const std::vector<std::string> lines = smart_pmi_lines(attributes);
  const double longest = widest_line(lines, width, gap);
  for (int q = 0; q < 3; ++q) upper_left[q] = origin[q] + (lines.empty() ? 0 : size * plane[3 + q]);
  *length = longest;
  *height = lines.empty() ? 0 : size + line_step * size * static_cast<double>(lines.size() - 1);
  return 0;
}

}  // namespace

int UF_DRF_ask_annotation_text_box(tag_t annotation, double upper_left[3], double* length, double* height) {
  if (int s = nx_enter("UF_DRF_ask_annotation_text_box")) return s;
  if (!upper_left || !length || !height) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (nx_find(annotation, part, local) == 0 && store_find(part->store, local)->type == nx_smart_pmi)
    return smart_pmi_text_box(*part, local, annotation, upper_left, length, height);
  if (int s = find_annotation(annotation, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  if (o.type == nx_dimension || o.type == nx_assorted_aid)
    return dimension_text_box(*part, local, upper_left, length, height);
  if (o.type == nx_centerline || drawn_aid_kind(o.type)) return drawn_text_box(*part, local, upper_left, length, height);
  // A note, label or symbol: its lines from its origin down, in its own
  // lettering.
  int mpi[100];
  double mpr[70];
  if (int s = nx_drafting_object_preferences(annotation, mpi, mpr)) return s;
  const double size = mpr[size_at];
  const int font = nx_font_name(*part, mpi[general_font_at]).empty() ? 1 : mpi[general_font_at];
  Nx_label_parts label;
  if (nx_is_label_kind(o.type)) nx_label_parts(o, label);
  const bool aid2 = o.type == nx_drafting_aid2;
  const std::vector<std::string> lines = nx_is_label_kind(o.type) ? label.lines
                                         : aid2                   ? nx_drafting_aid2_lines(o)
                                                                  : nx_text_lines(o.properties[note_lines].text);
  const double longest = drawn_widest_line(*part, annotation, lines, size, font);
  // The box in the drafting plane: the first line's top to the last line's
  // foot, then taken back into the note's plane in model space.
  const double* origin = nx_is_label_kind(o.type) ? label.origin
                         : aid2                   ? nx_drafting_aid2_reals(o)
                                                  : o.properties[note_origin].reals.data();
  const Placement place = placement_of(*part, local);
  const double factor = place.on_sheet ? place.scale : 1;
  if (place.on_sheet) {
    // The top of the first line, up from its origin on the sheet.
    double at[2];
    place.to_plane(origin, at);
    upper_left[0] = at[0];
    upper_left[1] = at[1] + size * factor;
    upper_left[2] = 0;
  } else {
    const double top[3] = {origin[0], origin[1] + size, origin[2]};
    std::copy_n(top, 3, upper_left);
  }
  int rows = 0;
  for (const std::string& line : lines) rows += nx_text_rows(line);
  *length = longest * factor;
  *height = (size + nx_text_row_pitch(mpr[spacing_at]) * size * static_cast<double>(std::max(rows, 1) - 1)) * factor;
  return 0;
}

namespace {

// The objects the extension lines of a dimension come from.
std::vector<UF_DRF_dim_assoc_object_t> dimension_objects(const Nx_part& part, int local) {
  const Store_object& o = *store_find(part.store, local);
  std::vector<UF_DRF_dim_assoc_object_t> objects;
  if (nx_is_attached_dimension(o)) {
    for (const Nx_kept_object& k : nx_attached_dimension_objects(o))
      objects.push_back({nx_session_tag(part, k.object), nx_session_tag(part, k.view), k.type, k.modifier});
    return objects;
  }
  if (nx_is_assorted_parts(o)) return objects;
  const int view = nx_dependent_view(part, local);
  for (int point : o.properties[dim_points].ints)
    objects.push_back({nx_session_tag(part, point), view ? nx_session_tag(part, view) : NULL_TAG, 1, 0});
  return objects;
}

template <class T>
T* hand_out_array(std::size_t count, bool& failed) {
  if (count == 0) return nullptr;
  auto* out = static_cast<T*>(nx_hand_out(count * sizeof(T)));
  if (!out) {
    failed = true;
    return nullptr;
  }
  std::memset(static_cast<void*>(out), 0, count * sizeof(T));
  return out;
}

// Fills the texts, lines, arcs and arrows of a dimension's information from
// its annotation data: 0, or UF_ERR_BAD_VALUE out of memory (what was
// handed out is then in `info`, for UF_DRF_free_dimension).
int fill_dim_items(const Nx_part& part, int local, tag_t dimension, UF_DRF_dim_info_t& info) {
  std::vector<Item> items;
  if (items_of(part, local, items) != 0) return 0;  // an ordinate origin: no items
  int mpi[100];
  double mpr[70];
  if (int s = nx_drafting_object_preferences(dimension, mpi, mpr)) return s;
  const int font = nx_font_name(part, mpi[dimension_font_at]).empty() ? 1 : mpi[dimension_font_at];
  // The texts: a component's lines together.
  std::vector<std::vector<const Item*>> texts;
  std::size_t lines = 0, arcs = 0, arrows = 0;
  for (const Item& item : items) {
    if (item.type == UF_DRF_ann_text) {
      if (item.group == 0 || texts.empty() || texts.back().front()->group != item.group) texts.emplace_back();
      texts.back().push_back(&item);
    }
    lines += item.type == UF_DRF_ann_lines;
    arcs += item.type == UF_DRF_ann_arcs ? item.segments.size() / 2 : 0;
    arrows += item.type == UF_DRF_ann_arrows;
  }
  bool failed = false;
  info.text_info = hand_out_array<UF_DRF_dim_text_t>(texts.size(), failed);
  info.dim_line_info = hand_out_array<UF_DRF_dim_line_t>(lines, failed);
  info.dim_arc_info = hand_out_array<UF_DRF_dim_arc_t>(arcs, failed);
  info.dim_arrow_info = hand_out_array<UF_DRF_dim_arrow_t>(arrows, failed);
  if (failed) return UF_ERR_BAD_VALUE;
  for (const auto& text : texts) {
    UF_DRF_dim_text_t& t = info.text_info[info.num_text++];
    const Item& first = *text.front();
    t.text_type = first.text_type;
    t.text_font = font;
    t.text_size = first.size;
    t.text_origin[0] = first.origin[0];
    t.text_origin[1] = first.origin[1];
    t.text_aspect_ratio = dimension_aspect;
    t.text_gap = dimension_gap;
    t.text_line_spacing = line_step;
    t.text_height = first.size + line_step * first.size * static_cast<double>(text.size() - 1);
    t.text_line = hand_out_array<UF_DRF_dim_text_line_t>(text.size(), failed);
    if (failed) return UF_ERR_BAD_VALUE;
    for (const Item* row : text) {
      const std::size_t n = characters(row->line);
      if (n)
        t.text_length = std::max(t.text_length, static_cast<double>(n) * first.size * dimension_aspect +
                                                    static_cast<double>(n - 1) * first.size * dimension_gap);
      UF_DRF_dim_text_line_t& l = t.text_line[t.num_lines++];
      l.num_chars = static_cast<int>(row->line.size());
      if (!(l.string = nx_hand_out_text(row->line))) return UF_ERR_BAD_VALUE;
    }
  }
  const std::vector<UF_DRF_dim_assoc_object_t> objects = dimension_objects(part, local);
  for (const Item& item : items) {
    if (item.type == UF_DRF_ann_lines) {
      UF_DRF_dim_line_t& l = info.dim_line_info[info.num_lines++];
      l.line_form = item.form;
      const std::size_t n = item.segments.size() / 4;
      l.segments = hand_out_array<UF_DRF_dim_segment_t>(n, failed);
      if (failed) return UF_ERR_BAD_VALUE;
      for (std::size_t k = 0; k < n; ++k) {
        const double* q = item.segments.data() + 4 * k;
        l.segments[k] = {{q[0], q[1], 0}, {q[2], q[3], 0}};
      }
      l.num_segments = static_cast<int>(n);
      if (item.form == form_extension && !objects.empty()) {
        l.assoc_objs = hand_out_array<UF_DRF_dim_assoc_object_t>(objects.size(), failed);
        if (failed) return UF_ERR_BAD_VALUE;
        std::copy(objects.begin(), objects.end(), l.assoc_objs);
        l.num_assoc_objs = static_cast<int>(objects.size());
      }
    } else if (item.type == UF_DRF_ann_arcs) {
      for (std::size_t k = 0; k + 1 < item.segments.size(); k += 2)
        info.dim_arc_info[info.num_arcs++] = {
            {item.origin[0], item.origin[1], 0}, item.radius_angle, item.segments[k], item.segments[k + 1]};
    } else if (item.type == UF_DRF_ann_arrows) {
      const UF_DRF_arrow_info_t& a = item.arrow;
      info.dim_arrow_info[info.num_arrows++] = {a.arrow_type,          a.fill_flag,        {a.arrow_origin[0], a.arrow_origin[1], 0},
                                                a.arrow_angle,         a.arrow_include_angle, a.arrow_height,
                                                a.arrow_width};
    }
  }
  return 0;
}

// Frees what a dimension's information holds (not the record).
int free_dim_items(UF_DRF_dim_info_t& info) {
  int status = 0;
  auto release = [&](void* p) {
    if (p)
      if (int s = UF_free(p)) status = s;
  };
  for (int k = 0; k < info.num_text && info.text_info; ++k) {
    UF_DRF_dim_text_t& t = info.text_info[k];
    for (int l = 0; l < t.num_lines && t.text_line; ++l) {
      release(t.text_line[l].string);
      release(t.text_line[l].int_string);
    }
    release(t.text_line);
  }
  release(info.text_info);
  for (int k = 0; k < info.num_lines && info.dim_line_info; ++k) {
    release(info.dim_line_info[k].segments);
    release(info.dim_line_info[k].assoc_objs);
  }
  release(info.dim_line_info);
  release(info.dim_arc_info);
  release(info.dim_arrow_info);
  return status;
}

// The origin and text count of a dimension (or ordinate origin) as its
// information gives them, with no items yet.
int dim_info_head(const Nx_part& part, int local, UF_DRF_dim_info_t** info);

}  // namespace

int UF_DRF_ask_dim_info(tag_t dimension, UF_DRF_dim_info_t** info) {
  if (int s = nx_enter("UF_DRF_ask_dim_info")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  *info = nullptr;
  Nx_part* part;
  int local;
  if (find_ordinate_origin(dimension, part, local) != 0)
    if (int s = find_dimension(dimension, part, local)) return s;
  UF_DRF_dim_info_t* out = nullptr;
  if (int s = dim_info_head(*part, local, &out)) return s;
  const int texts = out->num_text;
  int type = 0;
  UF_OBJ_ask_type_and_subtype(dimension, &type, &out->dim_subtype);
  out->num_text = 0;
  const int filled = fill_dim_items(*part, local, dimension, *out);
  // The items give the texts; an ordinate origin keeps its own count.
  if (out->num_text == 0) out->num_text = texts;
  if (filled) {
    UF_DRF_free_dimension(&out);
    return filled;
  }
  *info = out;
  return 0;
}

int nx_dimension_origin(tag_t dimension, double origin[3]) {
  Nx_part* part;
  int local;
  if (find_ordinate_origin(dimension, part, local) != 0)
    if (int s = find_dimension(dimension, part, local)) return s;
  UF_DRF_dim_info_t* head = nullptr;
  if (int s = dim_info_head(*part, local, &head)) return s;
  std::copy_n(head->dim_origin, 3, origin);
  UF_DRF_free_dimension(&head);
  return 0;
}

namespace {

int dim_info_head(const Nx_part& cpart, int local, UF_DRF_dim_info_t** info) {
  const Nx_part* part = &cpart;
  const Store_object& o = *store_find(part->store, local);
  if (o.type == nx_ord_origin) return attached_dim_info(o, info);
  if (nx_is_attached_dimension(o)) {
    if (int s = attached_dim_info(o, info)) return s;
    (*info)->num_text += static_cast<int>(nx_appended_rows(*part, local).size());
    return 0;
  }
  auto* out = static_cast<UF_DRF_dim_info_t*>(nx_hand_out(sizeof(UF_DRF_dim_info_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  const Placement place = placement_of(*part, local);
  const double* origin = o.properties[dim_reals].reals.data() + dr_origin;
  if (nx_is_assorted_parts(o)) {
    // Its origin: where its first text component, else its first arrow,
    // line or arc, lies: in the model when made in the WCS plane.
    Nx_assorted_parts a;
    if (int s = nx_read_assorted_parts(o, a)) {
      UF_free(out);
      return s;
    }
    const double* at = !a.text_origins.empty() ? a.text_origins.data()
                       : !a.arrows.empty()     ? a.arrows.data()
                       : !a.lines.empty()      ? a.lines.data()
                                               : a.arcs.data();
    nx_assorted_parts_point(a, at[0], at[1], out->dim_origin);
    out->num_text = static_cast<int>(a.text_lines.size() + nx_appended_rows(*part, local).size());
    *info = out;
    return 0;
  }
  if (place.on_sheet) {
    place.to_plane(origin, out->dim_origin);
    out->dim_origin[2] = 0;
  } else {
    std::copy_n(origin, 3, out->dim_origin);
  }
  out->num_text = 1 + static_cast<int>(nx_appended_rows(*part, local).size());
  *info = out;
  return 0;
}

}  // namespace

int UF_DRF_free_dimension(UF_DRF_dim_info_t** info) {
  if (int s = nx_enter("UF_DRF_free_dimension")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  if (!*info) return 0;
  int status = free_dim_items(**info);
  if (int s = UF_free(*info)) status = s;
  if (status == 0) *info = nullptr;
  return status;
}

int UF_DRF_ask_dim_reference_type(tag_t dimension, logical* is_reference) {
  if (int s = nx_enter("UF_DRF_ask_dim_reference_type")) return s;
  if (!is_reference) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_dimension(dimension, part, local)) return s;
  *is_reference = store_find(part->store, local)->properties[dim_ints].ints[di_reference] == 1;
  return 0;
}

int nx_set_dim_reference_type(tag_t dimension, logical is_reference) {
  if (int s = nx_enter("nx_set_dim_reference_type")) return s;
  Nx_part* part;
  int local;
  if (int s = find_dimension(dimension, part, local)) return s;
  Store_object o = *store_find(part->store, local);
  o.properties[dim_ints].ints[di_reference] = is_reference ? 1 : 0;
  nx_replace(*part, local, std::move(o));
  return 0;
}

// A smart PMI object is associated with what its leaders point at.
static int smart_pmi_associativity(const Nx_part& part, int local, int* count, UF_DRF_assoc_data_t** data) {
  *count = 0;
  *data = nullptr;
  std::vector<int> objects;
  std::vector<double> points;
  if (int s = nx_smart_pmi_leaders(part, local, objects, points)) return s;
  if (objects.empty()) return 0;
  auto* out = static_cast<UF_DRF_assoc_data_t*>(nx_hand_out(objects.size() * sizeof(UF_DRF_assoc_data_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    out[k].first_object = nx_session_tag(part, objects[k]);
    out[k].second_object = NULL_TAG;
    out[k].object_view = NULL_TAG;
    out[k].assoc_kind = 1;
    std::copy_n(&points[3 * k], 3, out[k].pick_point);
  }
  *count = static_cast<int>(objects.size());
  *data = out;
  return 0;
}

int UF_DRF_ask_associativity_data(tag_t drafting_object, int* count, UF_DRF_assoc_data_t** data) {
  if (int s = nx_enter("UF_DRF_ask_associativity_data")) return s;
  if (!count || !data) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (nx_find(drafting_object, part, local) == 0 && store_find(part->store, local)->type == nx_smart_pmi)
    return smart_pmi_associativity(*part, local, count, data);
  if (int s = find_annotation(drafting_object, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  // A label or symbol with a leader on an object: that object, picked at
  // its record's association point in the record's view.
  if (nx_is_label_kind(o.type)) {
    Nx_label_parts label;
    nx_label_parts(o, label);
    *count = 0;
    *data = nullptr;
    if (!label.object || !store_find(part->store, label.object)) return 0;
    auto* out = static_cast<UF_DRF_assoc_data_t*>(nx_hand_out(sizeof(UF_DRF_assoc_data_t)));
    if (!out) return UF_ERR_BAD_VALUE;
    out->first_object = nx_session_tag(*part, label.object);
    out->second_object = NULL_TAG;
    out->object_view = label.view && store_find(part->store, label.view) ? nx_session_tag(*part, label.view) : NULL_TAG;
    out->assoc_kind = 1;
    std::copy_n(label.assoc, 3, out->pick_point);
    *count = 1;
    *data = out;
    return 0;
  }
  // A crosshatch is associated with its boundary curves, boundary after
  // boundary, in the view it is made in.
  if (o.type == nx_crosshatch) {
    *count = 0;
    *data = nullptr;
    if (o.properties.size() != xh_properties) return UF_ERR_BAD_VALUE;
    const auto& curves = o.properties[xh_curves].ints;
    if (curves.empty()) return 0;
    auto* out = static_cast<UF_DRF_assoc_data_t*>(nx_hand_out(curves.size() * sizeof(UF_DRF_assoc_data_t)));
    if (!out) return UF_ERR_BAD_VALUE;
    const auto& view = o.properties[xh_view].ints;
    for (std::size_t k = 0; k < curves.size(); ++k) {
      out[k] = UF_DRF_assoc_data_t{};
      out[k].first_object = nx_session_tag(*part, curves[k]);
      out[k].second_object = NULL_TAG;
      out[k].object_view = view.empty() ? NULL_TAG : nx_session_tag(*part, view[0]);
      out[k].assoc_kind = 1;
    }
    *count = static_cast<int>(curves.size());
    *data = out;
    return 0;
  }
  // A note or an assorted-parts aid is placed by its origin alone: it is
  // associated with nothing.  So is a symbol.
  if (o.type == nx_note || o.type == nx_assorted_aid || o.type == nx_centerline || o.type == nx_drafting_aid2 ||
      drawn_aid_kind(o.type)) {
    *count = 0;
    *data = nullptr;
    return 0;
  }
  if (nx_is_attached_dimension(o)) return attached_associativity(*part, o, count, data);
  // A dimension is associated with the points it measures between, picked
  // in the view it is view dependent in (none in model space).
  const auto& points = o.properties[dim_points].ints;
  if (points.empty()) {  // an assorted-parts dimension: plain parts, associated with nothing
    *count = 0;
    *data = nullptr;
    return 0;
  }
  auto* out = static_cast<UF_DRF_assoc_data_t*>(nx_hand_out(points.size() * sizeof(UF_DRF_assoc_data_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  const int view = nx_dependent_view(*part, local);
  for (std::size_t k = 0; k < points.size(); ++k) {
    out[k].first_object = nx_session_tag(*part, points[k]);
    out[k].second_object = NULL_TAG;
    out[k].object_view = view ? nx_session_tag(*part, view) : NULL_TAG;
    out[k].assoc_kind = 1;  // the point itself
    std::copy_n(point_of(*part, points[k]), 3, out[k].pick_point);
  }
  *count = static_cast<int>(points.size());
  *data = out;
  return 0;
}

int UF_DRF_has_associative_origin(tag_t annotation, logical* has_origin) {
  if (int s = nx_enter("UF_DRF_has_associative_origin")) return s;
  if (!has_origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_annotation(annotation, part, local)) return s;
  *has_origin = nx_assoc_origin_of(*part, local) != 0;
  return 0;
}

int UF_DRF_ask_associative_origin(tag_t annotation, UF_DRF_assoc_origin_t* origin_data, double origin[3]) {
  if (int s = nx_enter("UF_DRF_ask_associative_origin")) return s;
  if (!origin_data || !origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_annotation(annotation, part, local)) return s;
  const int kept = nx_assoc_origin_of(*part, local);
  if (!kept) return UF_ERR_BAD_VALUE;  // it has none
  *origin_data = {};
  if (int s = nx_assoc_origin_data(*part, kept, origin_data)) return s;
  return UF_DRF_ask_origin(annotation, origin);
}

int UF_DRF_ask_ordorigin_info(tag_t ordinate_origin, UF_DRF_ordorigin_info_t* info) {
  if (int s = nx_enter("UF_DRF_ask_ordorigin_info")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_ordinate_origin(ordinate_origin, part, local)) return s;
  return nx_ord_origin_info(*part, local, info);
}

int UF_DRF_ask_lettering_preferences(UF_DRF_lettering_preferences_t* preferences) {
  if (int s = nx_enter("UF_DRF_ask_lettering_preferences")) return s;
  if (!preferences) return UF_ERR_NULL_ARGUMENT;
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  Store_object prefs;
  prefs.properties.resize(2);
  prefs.properties[0].ints.assign(mpi, mpi + 100);
  prefs.properties[1].reals.assign(mpr, mpr + 70);
  lettering(prefs, 0, 78, 32, preferences->dimension_text);
  lettering(prefs, 0, 81, 36, preferences->appended_text);
  lettering(prefs, 0, 84, 40, preferences->tolerance_text);
  lettering(prefs, 0, 87, 44, preferences->general_text);
  return 0;
}

int UF_DRF_ask_suppress_view_update(logical* suppressed) {
  if (int s = nx_enter("UF_DRF_ask_suppress_view_update")) return s;
  if (!suppressed) return UF_ERR_NULL_ARGUMENT;
  if (!nx_work()) return UF_ERR_NO_PART;
  *suppressed = false;
  return 0;
}

int UF_MTX2_vec_multiply(const double vec[2], const double matrix[4], double product[2]) {
  if (!vec || !matrix || !product) return UF_ERR_NULL_ARGUMENT;
  const double x = matrix[0] * vec[0] + matrix[1] * vec[1];
  const double y = matrix[2] * vec[0] + matrix[3] * vec[1];
  product[0] = x;
  product[1] = y;
  return 0;
}

int UF_CSYS_edit_matrix_of_object(tag_t object, tag_t matrix) {
  if (int s = nx_enter("UF_CSYS_edit_matrix_of_object")) return s;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  Nx_part* matrix_part;
  int matrix_local;
  if (int s = nx_find_kind(matrix, nx_matrix, matrix_part, matrix_local)) return s;
  const Store_object& o = *store_find(part->store, local);
  if (nx_takes_annotation_matrix(o.type)) {
    if (matrix_part != part) return UF_ERR_BAD_VALUE;
    return nx_set_annotation_matrix(*part, local, matrix_local);
  }
  if (o.type != nx_arc && o.type != nx_conic && o.type != nx_csys) return UF_ERR_WRONG_CLASS;
  if (matrix_part != part) return UF_ERR_BAD_VALUE;
  Store_object edited = o;
  edited.properties[nx_p_first].ints[0] = matrix_local;
  nx_replace(*part, local, std::move(edited));
  return 0;
}

int nx_create_linear_dimension(int subtype, tag_t first_point, tag_t second_point, const double origin[3],
                               const char* text, tag_t* dimension) {
  if (int s = nx_enter("nx_create_linear_dimension")) return s;
  if (!origin || !dimension) return UF_ERR_NULL_ARGUMENT;
  *dimension = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (subtype != dim_horizontal && subtype != dim_vertical) return UF_ERR_BAD_VALUE;
  if (!store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  const std::string own = text ? text : "";
  if (own.size() > 132) return UF_ERR_BAD_VALUE;
  for (char c : own)
    if (static_cast<unsigned char>(c) < 32) return UF_ERR_BAD_VALUE;
  int points[2];
  for (int k = 0; k < 2; ++k) {
    Nx_part* owner;
    if (int s = nx_find_kind(k ? second_point : first_point, nx_point, owner, points[k])) return s;
    if (owner != part) return UF_ERR_BAD_VALUE;
  }
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, r, d)) return s;
  const double reals[dr_count] = {origin[0], origin[1], origin[2], mpr[arrow_size_at], mpr[arrow_angle_at], mpr[dim_size_at]};
  Store_object o;
  o.type = nx_dimension;
  o.properties = {nx_new_display(*part, nx_dimension), nx_text(""),
                  nx_ints({subtype, 0, std::clamp(mpi[places_at], 0, 6)}), nx_reals(reals, dr_count),
                  nx_links({points[0], points[1]}), nx_text(own), nx_ints({0})};
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (int s = nx_keep_made_preferences(*part, tag)) return s;
  *dimension = tag;
  return 0;
}

int nx_check_annotation(const Store& store, const Store_object& o) {
  if (int s = nx_check_dim_inspection(o)) return s;
  if (nx_is_assorted_parts(o)) {
    Nx_assorted_parts a;
    return nx_read_assorted_parts(o, a);
  }
  const auto& p = o.properties;
  const auto& n = p[dim_ints].ints;
  const auto& r = p[dim_reals].reals;
  if (n.size() != di_count || r.size() != dr_count || p[dim_points].ints.size() != 2) return UF_ERR_BAD_VALUE;
  if ((n[di_subtype] != dim_horizontal && n[di_subtype] != dim_vertical) || (n[di_reference] != 0 && n[di_reference] != 1) ||
      n[di_places] < 0 || n[di_places] > 6)
    return UF_ERR_BAD_VALUE;
  if (!store_finite(r.data(), r.size()) || !(r[dr_arrow_size] > 0) || !(r[dr_arrow_angle] > 0) ||
      !(r[dr_arrow_angle] < 180) || !(r[dr_char_size] > 0))
    return UF_ERR_BAD_VALUE;
  for (int point : p[dim_points].ints) {
    const Store_object* q = store_find(store, point);
    if (!q || q->type != nx_point) return UF_ERR_WRONG_CLASS;
  }
  const std::string& text = p[dim_text].text;
  if (text.size() > 132) return UF_ERR_BAD_VALUE;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32) return UF_ERR_BAD_VALUE;
  return 0;
}
