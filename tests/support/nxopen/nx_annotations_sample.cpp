// The annotations sample of the NX Open layer's tests.
#include "tests/support/nxopen/nx_annotations_sample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_aid2.h"
#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_drafting_xhatch.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/support/nxopen/nx_drafting_sample.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

tag_t view_tag(const char* name) {
  tag_t view = NULL_TAG;
  UF_VIEW_ask_tag_of_view_name(name, &view);
  return view;
}

// Names the object the call made (read after the call).
int named(int status, const tag_t* object, const char* name) {
  // A failed creation hands its status on and nothing is named. The tag comes by pointer because
  // C++ does not fix the order in which arguments are evaluated: passed by value beside the
  // creating call, it could be read before that call had set it.
  if (status) return status;
  return UF_OBJ_set_name(*object, name);
}

int point(double x, double y, double z, const char* name, tag_t* t) {
  const double p[3] = {x, y, z};
  return named(UF_CURVE_create_point(p, t), t, name);
}

int line(double x0, double y0, double x1, double y1, tag_t* t) {
  UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
  return UF_CURVE_create_line(&l, t);
}

// The texts are taken by value because the call wants writable char pointers. These point into the
// strings of this copy, so they hold only until the function returns.
int note(std::vector<std::string> texts, const double origin[3], const char* name, tag_t* t) {
  std::vector<char*> lines;
  for (std::string& s : texts) lines.push_back(s.data());
  return named(UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, t), t, name);
}

// The structure is initialised before its three fields are set, so the remaining fields have their
// defaults. A caller that needs one of them, as the label does, sets it afterwards.
UF_DRF_object_t on(int type, tag_t object, tag_t view) {
  UF_DRF_object_t r;
  UF_DRF_init_object_structure(&r);
  r.object_assoc_type = type;
  r.object_tag = object;
  r.object_view_tag = view;
  return r;
}

std::string number(double v) {
  char text[40];
  // Anything smaller than 5e-13 prints as 0, so rounding noise such as 6e-17 or a negative zero
  // does not change the summary. Nine digits likewise hide differences in the last bits.
  std::snprintf(text, sizeof text, "%.9g", std::fabs(v) < 5e-13 ? 0.0 : v);
  return text;
}

// The pen that counts what a text renders to.
struct Strokes {
  int points = 0, arcs = 0;
  // The bounds start inside out, so the first point taken sets all four. With no point taken the
  // width would come out hugely negative, which is why rendered looks at the counts before it
  // prints a size.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  void take(double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
};
Strokes& of(void* d) { return *static_cast<Strokes*>(d); }
// The lambdas capture nothing, as only then do they convert to plain function pointers. What they
// count goes through the void pointer, which must be the Strokes given to UF_DRF_render_text.
UF_DRF_render_callbacks_t counting_pen() {
  UF_DRF_render_callbacks_t pen{};
  pen.set_to_position = [](const double p[3], void* d, int, logical* handled) {
    *handled = false;
    // A move widens the box but is not counted as a draw.
    of(d).take(p[0], p[1]);
    return 0;
  };
  pen.draw_to_position = [](const double p[3], const double[3], int, void* d, logical* handled) {
    *handled = false;
    ++of(d).points;
    of(d).take(p[0], p[1]);
    return 0;
  };
  pen.draw_arc = [](const double c[3], double r, double, double, void* d) {
    ++of(d).arcs;
    // The box takes in the full circle whatever the arc's angles are: a quarter arc of radius 2
    // still adds a 4 x 4 square.
    of(d).take(c[0] - r, c[1] - r);
    of(d).take(c[0] + r, c[1] + r);
    return 0;
  };
  return pen;
}

std::string rendered(tag_t part, tag_t object) {
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  // An object without text gives an empty string, so its summary line simply has no render part.
  if (UF_DRF_ask_draft_aid_text_info(object, &count, &info) != 0 || count < 1) return "";
  Strokes s;
  const UF_DRF_render_callbacks_t pen = counting_pen();
  // Only the first text record is rendered, and the call reads both its lines and the record
  // itself, so the free has to come after it. A failure is written into the summary instead of
  // ending it.
  const int status = UF_DRF_render_text(part, object, info[0].num_lines, info[0].text, &info[0], &pen, &s);
  UF_DRF_free_text(count, &info);
  if (status) return " render error " + std::to_string(status);
  if (!s.points && !s.arcs) return " render nothing";
  return " render " + std::to_string(s.points) + " draws " + std::to_string(s.arcs) + " arcs " + number(s.x1 - s.x0) +
         " x " + number(s.y1 - s.y0);
}

std::string items(tag_t object) {
  std::string out;
  // All four entries of the mask are on. The four cases below print what is found, and any other
  // type shows up as "?" with its number.
  const int mask[4] = {1, 1, 1, 1};
  int cycle = 0, data[10], type, form, segments;
  double origin[2], radius;
  tag_t a = object;
  // The cycle starts at 0 and is carried from call to call; a failed call or a cycle back at 0
  // ends the walk. data describes the current item only, so the segment queries must use it before
  // the next step overwrites it.
  while (UF_DRF_ask_ann_data(&a, mask, &cycle, data, &type, &form, &segments, origin, &radius) == 0 && cycle) {
    switch (type) {
      case UF_DRF_ann_lines:
        out += " L" + std::to_string(form);
        // Segments are numbered from 1, here and for arcs and texts. One that cannot be read is
        // left out, so fewer may be printed than the item has.
        for (int k = 1; k <= segments; ++k) {
          double s[2], e[2];
          if (UF_DRF_ask_ann_line_seg_ends(data, k, s, e) == 0)
            out += " (" + number(s[0]) + " " + number(s[1]) + " " + number(e[0]) + " " + number(e[1]) + ")";
        }
        break;
      case UF_DRF_ann_arcs:
        out += " A (" + number(origin[0]) + " " + number(origin[1]) + " r " + number(radius) + ")";
        for (int k = 1; k <= segments; ++k) {
          double s, e;
          if (UF_DRF_ask_ann_arc_seg_angles(data, k, &s, &e) == 0) out += " [" + number(s) + " " + number(e) + "]";
        }
        break;
      case UF_DRF_ann_text: {
        out += " T (" + number(origin[0]) + " " + number(origin[1]) + ")";
        for (int k = 1; k <= segments; ++k) {
          char row[400];
          int length = 0;
          if (uc5574(k, data, row, sizeof row, &length) == 0) out += std::string(" '") + row + "'";
        }
        break;
      }
      case UF_DRF_ann_arrows: {
        UF_DRF_arrow_info_t w{};
        if (UF_DRF_ask_arrow_data(data, &w) == 0)
          out += " W " + std::to_string(w.arrow_type) + "/" + std::to_string(w.fill_flag) + " (" +
                 number(w.arrow_origin[0]) + " " + number(w.arrow_origin[1]) + ") " + number(w.arrow_angle) + " " +
                 number(w.arrow_include_angle) + " " + number(w.arrow_height) + " " + number(w.arrow_width);
        break;
      }
      default: out += " ?" + std::to_string(type);
    }
  }
  return out;
}

}  // namespace

// Gives one line per object, by kind and then in the part's cycle order. Each query is tried on
// each object and adds its piece only when it succeeds, so the pieces present also tell what the
// layer accepts for that kind. The order of the pieces is part of the text that callers get.
std::string nx_annotations_summary(tag_t part) {
  std::string out;
  // The braces make each constant an int, which gives the list one element type.
  for (const int kind : {int{UF_drafting_entity_type}, int{UF_dimension_type}, int{UF_drafting_aid2_type}}) {
    // The loop variable is also the cursor of the cycle: NULL_TAG starts it, and NULL_TAG coming
    // back ends it.
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, kind, &o) == 0 && o != NULL_TAG;) {
      char name[UF_OBJ_NAME_LEN + 1] = {};
      UF_OBJ_ask_name(o, name);
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
      out += std::string(name[0] ? name : "-") + " " + std::to_string(type) + " " + std::to_string(subtype);
      out += items(o);
      double corner[3], length, height;
      if (UF_DRF_ask_annotation_text_box(o, corner, &length, &height) == 0)
        out += " box (" + number(corner[0]) + " " + number(corner[1]) + ") " + number(length) + " x " + number(height);
      out += rendered(part, o);
      UF_DRF_symbol_data_t symbol{};
      if (UF_DRF_ask_symbol_data(o, &symbol) == 0) {
        out += " symbol (" + number(symbol.anchor_point[0]) + " " + number(symbol.anchor_point[1]) + " " +
               number(symbol.anchor_point[2]) + ") " + number(symbol.angle) + " " + number(symbol.length) + " x " +
               number(symbol.height);
        int n = 0;
        UF_DRF_ud_symbol_font_t* fonts = nullptr;
        // Fonts are asked for only when the symbol data could be read. Each point prints as pen
        // status, x and y joined by commas, and the array is released once its text is built.
        if (UF_DRF_ask_ud_symbol_font_info(o, &n, &fonts) == 0) {
          for (int f = 0; f < n; ++f) {
            out += " font " + std::to_string(fonts[f].anchor) + ":";
            for (int k = 0; k < fonts[f].num_points; ++k)
              out += " " + std::to_string(fonts[f].points[k].pen_status) + "," + std::to_string(fonts[f].points[k].x) +
                     "," + std::to_string(fonts[f].points[k].y);
          }
          UF_DRF_free_font(n, &fonts);
        }
      }
      UF_DRF_id_symbol_info_t id{};
      if (UF_DRF_ask_id_symbol_info(o, &id) == 0)
        out += " id_symbol " + std::to_string(id.symbol_type) + " (" + number(id.origin[0]) + " " +
               number(id.origin[1]) + ") " + number(id.size);
      const std::string ends = nx_centerline_listing(o);
      if (!ends.empty()) out += " listing " + ends;
      UF_DRF_dim_info_t* dim = nullptr;
      if (UF_DRF_ask_dim_info(o, &dim) == 0) {
        out += " dim_info " + std::to_string(dim->dim_subtype) + " texts " + std::to_string(dim->num_text) + " lines " +
               std::to_string(dim->num_lines) + " arcs " + std::to_string(dim->num_arcs) + " arrows " +
               std::to_string(dim->num_arrows);
        // Freed within the branch, since only a successful query has handed over a structure.
        UF_DRF_free_dimension(&dim);
      }
      out += '\n';
    }
  }
  return out;
}

// Builds the part step by step, and a checked call that fails ends the build with its status,
// before the save. t is reused for each annotation, so a step that needs its own object again must
// do so before the next creation. P1, P2 and the square are kept under their own names because
// later annotations refer to them.
int nx_make_annotations_sample(const std::string& folder) {
  const std::string file = folder + "/annotations.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  const double centre[3] = {5, 7, 3};
  if (int s = uc6431("FRONT", centre, 1)) return s;
  tag_t p1, p2;
  if (int s = point(3, 4, 0, "P1", &p1)) return s;
  if (int s = point(20, 4, 0, "P2", &p2)) return s;
  // A square to hatch.
  tag_t square[4];
  // The first corner is repeated as the fifth, so side k runs from c[k] to c[k + 1] and the last
  // side, (40, 20) to (40, 0), closes the square without a special case.
  const double c[5][2] = {{40, 0}, {60, 0}, {60, 20}, {40, 20}, {40, 0}};
  for (int k = 0; k < 4; ++k)
    if (int s = line(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1], &square[k])) return s;

  // Model space.
  tag_t t = NULL_TAG;
  const double model_note[3] = {10, 20, 0};
  if (int s = note({"HOLE <O>6 H7", "DEPTH 10<$s>"}, model_note, "NOTE_MODEL", &t)) return s;
  {
    if (int s = UF_TEXT_set_text_mode(UF_TEXT_UTF8)) return s;
    const double at[3] = {10, 40, 0};
    // The literals are split because a hex escape takes in every hex digit that follows: unsplit,
    // the "12" and the "f" would be read as part of the escapes before them.
    const int made = note({"\xc3\x98" "12 R\xc3\xa9" "f"}, at, "NOTE_MULTIBYTE", &t);
    // The text mode outlasts the note, so it is set back to the locale before the note's status is
    // looked at. Returning first would leave UTF-8 on for whoever calls next.
    if (int s = UF_TEXT_set_text_mode(UF_TEXT_LOCALE)) return s;
    if (made) return made;
  }
  {
    std::string l1 = "WELD", l2 = "BOTH SIDES";
    char* lines[2] = {l1.data(), l2.data()};
    // The model position repeats P1's coordinates, as does the record's position below. If P1 is
    // moved, all three places have to change together.
    const double origin[3] = {25, 15, 0}, model[3] = {3, 4, 0};
    UF_DRF_object_t record = on(0, p1, NULL_TAG);
    record.assoc_dwg_pos[0] = 3;
    record.assoc_dwg_pos[1] = 4;
    if (int s = named(UF_DRF_create_label(2, lines, origin, UF_DRF_leader_attach_object, &record, model, &t), &t, "LABEL_POINT"))
      return s;
  }
  {
    std::string frame = "<&70><&1><&2>0.1<&2>A<&90>";
    char* lines[1] = {frame.data()};
    // The model position is that of P2, (20, 4), the point the record names.
    const double origin[3] = {30, 30, 0}, model[3] = {20, 4, 0};
    UF_DRF_object_t record = on(0, p2, NULL_TAG);
    if (int s = named(UF_DRF_create_gdt_symbol(1, lines, origin, UF_DRF_with_leader, UF_DRF_leader_attach_object,
                                               &record, model, 0, &t), &t, "GDT_FRAME"))
      return s;
    std::string datum = "A";
    char* datum_lines[1] = {datum.data()};
    const double datum_at[3] = {35, 45, 0};
    // The datum has no leader, so its record is initialised but names no object, and its own
    // origin also serves as the model position.
    UF_DRF_object_t none;
    UF_DRF_init_object_structure(&none);
    if (int s = named(UF_DRF_create_gdt_symbol(1, datum_lines, datum_at, UF_DRF_no_leader, UF_DRF_leader_attach_screen,
                                               &none, datum_at, 0, &t), &t, "GDT_DATUM"))
      return s;
  }
  {
    int mpi[100];
    double mpr[70];
    char radius[27], diameter[27];
    // The preferences are set as whole arrays, so they are read first, four entries are changed
    // and all of them are written back; the others keep their values. The change is not undone
    // here.
    if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
    mpi[31] = 2;  // the material
    mpi[67] = 5;  // the colour
    mpr[11] = 45;
    mpr[12] = 3;
    if (int s = UF_DRF_set_preferences(mpi, mpr, radius, diameter)) return s;
    // One boundary of four curves. The count must match the tags in square, as the call has no
    // other measure of that array.
    const int counts[1] = {4};
    if (int s = named(UF_DRF_create_crosshatch(1, counts, square, NULL_TAG, &t), &t, "CROSSHATCH")) return s;
  }
  {
    int arc_segments[1] = {1}, line_segments[1] = {2}, heads[1] = {1}, text_lines[1] = {2};
    // Centre (70, 10), radius 4 and a quarter turn from angle 0, so the arc starts at (74, 10),
    // just where the second line below ends.
    double arc_data[5] = {70, 10, 4, 0, M_PI / 2};
    // Four numbers per segment: (62, 2) to (74, 2), then (74, 2) to (74, 10). The arrow sits at
    // the free end, (62, 2), and its angle of pi points away from the line.
    double line_data[8] = {62, 2, 74, 2, 74, 2, 74, 10};
    double arrow_data[3] = {62, 2, M_PI};
    std::string r1 = "R4", r2 = "TYP";
    char* rows[2] = {r1.data(), r2.data()};
    double text_origin[2] = {66, 14};
    const UF_DRF_assortpart_arc_t arcs = {1, arc_segments, arc_data};
    const UF_DRF_assortpart_line_t lines = {1, line_segments, line_data};
    const UF_DRF_assortpart_arrow_t arrows = {1, heads, arrow_data};
    // One text of two lines: the line count says how many rows belong to it, and there is one
    // origin for the text, not one per row.
    const UF_DRF_assortpart_text_t texts = {1, text_lines, rows, text_origin};
    if (int s = named(UF_DRF_create_assortpart_aid(&arcs, &arrows, &lines, &texts, &t), &t, "ASSORTED_AID")) return s;
    // The dimension is made from the same four structures as the aid, so the two differ in kind
    // and not in content.
    if (int s = named(UF_DRF_create_assortpart_dim(&arcs, &arrows, &lines, &texts, &t), &t, "ASSORTED_DIM")) return s;
  }
  {
    // The ring's last point repeats the position of its first, which closes it; the flag stays
    // open. The counts 5 and 3 below must follow the lengths of these arrays.
    UF_DRF_ud_symbol_point_t ring[5] = {{1, 0, 64}, {0, 64, 127}, {0, 127, 64}, {0, 64, 0}, {0, 0, 64}};
    UF_DRF_ud_symbol_point_t flag[3] = {{1, 64, 64}, {0, 64, 127}, {0, 100, 110}};
    // 64 << 7 | 64 packs two seven-bit numbers into one: 8192 + 64 = 8256.
    const UF_DRF_ud_symbol_font_t fonts[2] = {{64 << 7 | 64, 5, ring}, {64 << 7 | 64, 3, flag}};
    const UF_DRF_symbol_data_t data = {{50, 40, 0}, 15, 8, 8};
    if (int s = named(nx_create_ud_symbol("FIELD_WELD", &data, 2, fonts, &t), &t, "UD_SYMBOL")) return s;
  }
  {
    const double origin[3] = {70, 40, 0};
    if (int s = named(nx_create_id_symbol(UF_DRF_sym_divided_circle, origin, 10, "4", "A", 3.5, &t), &t, "ID_SYMBOL"))
      return s;
  }
  {
    const double origin[3] = {11, 12, 0};
    if (int s = named(nx_create_linear_dimension(1, p1, p2, origin, nullptr, &t), &t, "DIM_LINEAR")) return s;
  }
  // Centrelines of every kind.
  {
    struct Centerline {
      const char* name;
      int subtype;
      // Flat x, y, z triples, so the length must be a multiple of three. Nine numbers are passed
      // on as three points.
      std::vector<double> points;
      double extension;
    };
    // In both circle entries the first point is the centre and the others lie 8 from it, so they
    // agree on one radius. CLINE_3D runs along z alone, from 0 to 40 at (120, 10), so seen along z
    // it has no length.
    const Centerline lines[] = {
        {"CENTER_MARK", UF_draft_center_mark_subtype, {90, 10, 0}, 3},
        {"CLINE_LINEAR", UF_draft_linear_cline_subtype, {80, 20, 0, 95, 20, 0, 110, 25, 0}, 2},
        {"CLINE_FULL_CIRCLE", UF_draft_full_cir_cline_subtype, {100, 50, 0, 108, 50, 0, 100, 58, 0}, 1.5},
        {"CLINE_PART_CIRCLE", UF_draft_part_cir_cline_subtype, {130, 50, 0, 138, 50, 0, 130, 58, 0, 122, 50, 0}, 1.5},
        {"CLINE_3D", UF_draft_cylindrical_cline_subtype, {120, 10, 0, 120, 10, 40}, 2},
        {"CLINE_SYMMETRICAL", UF_draft_sym_cline_subtype, {140, 0, 0, 140, 30, 0}, 4},
        {"CLINE_SYMMETRICAL_2", UF_draft_sym_cline_2_subtype, {150, 0, 0, 160, 20, 0}, 3},
    };
    for (const Centerline& c : lines)
      if (int s = named(nx_create_centerline(c.subtype, static_cast<int>(c.points.size() / 3), c.points.data(),
                                             c.extension, &t),
                        &t, c.name))
        return s;
  }
  {
    const char* rows[2] = {"SEE DETAIL B", "2 PLACES"};
    const double at[3] = {80, 70, 0};
    if (int s = named(nx_create_drafting_aid2(2, rows, at, &t), &t, "DRAFTING_AID2")) return s;
  }
  // A folded radius and a chamfer dimension.
  {
    tag_t matrix = NULL_TAG, circle = NULL_TAG, offset = NULL_TAG, fold = NULL_TAG, cut = NULL_TAG, chamfer = NULL_TAG;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (int s = UF_CSYS_create_matrix(identity, &matrix)) return s;
    // Half a circle about (60, 80) with radius 12, from angle 0 to pi, placed by the identity
    // matrix made just before. The matrix has to exist first, as the arc refers to it by tag.
    UF_CURVE_arc_t a = {matrix, 0, M_PI, {60, 80, 0}, 12};
    if (int s = UF_CURVE_create_arc(&a, &circle)) return s;
    if (int s = point(55, 60, 0, "FOLD_OFFSET", &offset)) return s;
    if (int s = point(58, 70, 0, "FOLD_AT", &fold)) return s;
    // No lines of text. The structure is shared by the folded radius and the chamfer dimension.
    const UF_DRF_text_t none = {nullptr, 0, nullptr};
    // The records are passed in this order: the arc, the offset point, the fold point. All three
    // have the same type, so the compiler would not notice a swap.
    const UF_DRF_object_t r1 = on(1, circle, NULL_TAG), r2 = on(1, offset, NULL_TAG), r3 = on(1, fold, NULL_TAG);
    const double at[3] = {80, 95, 0};
    if (int s = named(UF_DRF_create_foldedradius_dim(&r1, &r2, &r3, &none, at, &t), &t, "DIM_FOLDED")) return s;
    if (int s = line(20, 60, 30, 60, &cut)) return s;
    // Starts where the cut line ends, at (30, 60), and rises 3 over 3, which makes it a 45 degree
    // chamfer. The chamfer's record goes before the cut's in the call below.
    if (int s = line(30, 60, 33, 63, &chamfer)) return s;
    const UF_DRF_object_t c1 = on(1, chamfer, NULL_TAG), c2 = on(1, cut, NULL_TAG);
    const double label[3] = {40, 72, 0};
    if (int s = named(UF_DRF_create_chamfer_dim(&c1, &c2, &none, label, &t), &t, "DIM_CHAMFER")) return s;
  }

  // A member view of FRONT at scale 2 turned 30 degrees, with a note and a
  // dimension in it.
  UF_DRAW_info_t info = nx_custom_sheet_info();
  tag_t drawing;
  if (int s = UF_DRAW_create_drawing("D1", &info, &drawing)) return s;
  UF_DRAW_view_info_t view_info;
  // The defaults are filled in first and the scale set after them; the other way round the 2 could
  // be lost. Both must come before the import, which reads the structure.
  UF_DRAW_initialize_view_info(&view_info);
  view_info.view_scale = 2;
  const double ref[2] = {200, 150};
  if (int s = UF_DRAW_import_view_nocheck(drawing, view_tag("FRONT"), ref, &view_info)) return s;
  // The member exists only after the import, so it cannot be looked up earlier. The name is the
  // imported view's with "@1" added, and the uc6402 call below uses the same name in place of the
  // tag.
  const tag_t member = view_tag("FRONT@1");
  if (int s = UF_DRAW_set_view_angle(member, 30)) return s;
  if (int s = UF_DRAW_set_display_state(1)) return s;
  {
    const double at[3] = {5, 6, 0};
    if (int s = note({"SECTION A-A", "SCALE 2:1"}, at, "NOTE_VIEW", &t)) return s;
    // Takes the note by its tag, so the note has to be created first.
    if (int s = uc6402("FRONT@1", t)) return s;
  }
  {
    const UF_DRF_text_t none = {nullptr, 0, nullptr};
    // These records carry the member view, where the model-space ones above have NULL_TAG. P1 and
    // P2 share y = 4 and lie 17 apart in x.
    const UF_DRF_object_t o1 = on(1, p1, member), o2 = on(1, p2, member);
    const double at[3] = {240, 190, 0};
    if (int s = named(UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, &t), &t, "DIM_ASSOCIATIVE")) return s;
    std::string before = "2X", below = "EQ SP";
    char* b_rows[1] = {before.data()};
    char* l_rows[1] = {below.data()};
    const UF_DRF_appended_text_t appended[2] = {{UF_DRF_APPENDED_BEFORE, 1, b_rows}, {UF_DRF_APPENDED_BELOW, 1, l_rows}};
    // Added to the finished dimension by its tag, so t must still hold the dimension created
    // above. Each entry gives its own row count, here one before and one below.
    if (int s = UF_DRF_set_appended_text(t, 2, appended)) return s;
  }
  // The save must come before the close, which does not write the part by itself.
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}
