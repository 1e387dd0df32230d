// The drafting aids sample of the NX readers' tests (nx_pmi_samples.h).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drafting_point_aids.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_drafting_xhatch.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"
#include "tests/support/nxopen/nx_pmi_samples.h"

// Names and subtypes of the 29 drafting objects that nx_add_pmi_drafting_aids makes. The names are
// repeated as literals in the functions below, so a rename has to be done in both places. The
// order here is not the order of creation: the crosshatch is listed before the linear centreline
// but made after it. The weld symbol is listed under the label subtype, and the point AID_POINT,
// being a curve object, is left out.
const std::vector<Nx_pmi_drafting_aid>& nx_pmi_drafting_aids() {
  static const std::vector<Nx_pmi_drafting_aid> aids = {
      {"AID_NOTE", UF_draft_note_subtype},
      {"AID_NOTE_FCF_CODE", UF_draft_note_subtype},
      {"AID_LABEL", UF_draft_label_subtype},
      {"AID_LABEL_POINT", UF_draft_label_subtype},
      {"AID_WELD", UF_draft_label_subtype},
      {"AID_BALLOON", UF_draft_id_symbol_subtype},
      {"AID_ROUNDED_BOX", UF_draft_id_symbol_subtype},
      {"AID_FRAME", UF_draft_gdt_symbol_subtype},
      {"AID_DATUM", UF_draft_gdt_symbol_subtype},
      {"AID_FRAME_NOTE", UF_draft_note_subtype},
      {"AID_KANJI", UF_draft_note_subtype},
      {"AID_CENTER_MARK", UF_draft_center_mark_subtype},
      {"AID_CROSSHATCH", UF_draft_crosshatch_subtype},
      {"AID_ASSORTED", UF_draft_assortpart_aid_subtype},
      {"AID_UD_SYMBOL", UF_draft_user_defined_subtype},
      {"AID_CLINE_LINEAR", UF_draft_linear_cline_subtype},
      {"AID_CLINE_FULL_CIRCLE", UF_draft_full_cir_cline_subtype},
      {"AID_CLINE_PART_CIRCLE", UF_draft_part_cir_cline_subtype},
      {"AID_CLINE_3D", UF_draft_cylindrical_cline_subtype},
      {"AID_CLINE_SYMMETRICAL", UF_draft_sym_cline_subtype},
      {"AID_CLINE_SYMMETRICAL_2", UF_draft_sym_cline_2_subtype},
      {"AID_INTERSECTION", UF_draft_intersection_subtype},
      {"AID_TARGET_POINT", UF_draft_target_point_subtype},
      {"AID_AREA_FILL", UF_draft_area_fill_subtype},
      {"AID_SOLID_FILL", UF_draft_solid_fill_subtype},
      {"AID_BOLT_CIRCLE", UF_draft_full_bolt_circle_subtype},
      {"AID_BOLT_CIRCLE_PART", UF_draft_part_bolt_circle_subtype},
      {"AID_OFFSET_CENTER_POINT", UF_draft_offset_center_point_subtype},
      {"AID_DRAFT_POINT", UF_draft_draft_point_subtype},
  };
  return aids;
}

std::string nx_pmi_frame_reference(tag_t frame) {
  char text[32];
  // The tag is padded with zeros to at least five digits, so tag 123 gives "<!FCF=00123". A longer
  // tag is written in full and still fits the buffer.
  std::snprintf(text, sizeof text, "<!FCF=%05d", static_cast<int>(frame));
  return text;
}

namespace {

using nx_pmi_sample::named;

// The rows are taken by value so that the function has its own writable copies for the char
// pointers the note call wants.
int note(std::vector<std::string> rows, double x, double y, const char* name, tag_t* made) {
  std::vector<char*> lines;
  // The loop variable must be a reference: pointers into a copy would dangle after each turn.
  for (std::string& r : rows) lines.push_back(r.data());
  const double origin[3] = {x, y, 0};
  return named(UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, made), made, name);
}

// The object decides how the leader is attached: with NULL_TAG it goes to a position on the
// screen, otherwise to that object. The pointed position is passed in both cases.
int label(std::vector<std::string> rows, const double at[3], const double pointed[3], tag_t object, const char* name,
          tag_t* made) {
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  UF_DRF_object_t record;
  UF_DRF_init_object_structure(&record);
  // The tag is stored even when it is NULL_TAG. The associated position is added just for a real
  // object, and otherwise stays as the init call left it.
  record.object_tag = object;
  if (object != NULL_TAG)
    for (int q = 0; q < 3; ++q) record.assoc_dwg_pos[q] = pointed[q];
  const int attach = object != NULL_TAG ? UF_DRF_leader_attach_object : UF_DRF_leader_attach_screen;
  return named(UF_DRF_create_label(static_cast<int>(lines.size()), lines.data(), at, attach, &record, pointed, made),
               made, name);
}

// Makes a symbol of a single text row. The attachment record stays empty because the leader, when
// there is one, goes to a screen position. Without a leader the caller still has to pass a pointed
// position, and AID_DATUM passes its own origin again.
int gdt_symbol(std::string row, const double at[3], bool leader, const double pointed[3], const char* name,
               tag_t* made) {
  char* lines[1] = {row.data()};
  UF_DRF_object_t none;
  UF_DRF_init_object_structure(&none);
  return named(UF_DRF_create_gdt_symbol(1, lines, at, leader ? UF_DRF_with_leader : UF_DRF_no_leader,
                                        UF_DRF_leader_attach_screen, &none, pointed, 0, made),
               made, name);
}

// The note in the kanji font: made in UTF-8 text mode (the session goes
// back to the locale), its lettering then given the font table's "kanji".
int kanji_note(tag_t* made) {
  // The text mode belongs to the session, not to the note, so it has to be set before the note is
  // made and put back afterwards.
  if (int s = UF_TEXT_set_text_mode(UF_TEXT_UTF8)) return s;
  // The status is held back rather than returned at once, so that the locale mode is restored even
  // when the note fails. A failure of the restoring call is reported in preference to the note's
  // own.
  const int status = note({nx_pmi_kanji_note_line}, 10, 10, "AID_KANJI", made);
  if (int s = UF_TEXT_set_text_mode(UF_TEXT_LOCALE)) return s;
  if (status) return status;
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  // The setter takes whole arrays, so the note's present preferences are read first and one entry
  // is changed. This has to wait until the note's status is known to be 0, since *made is used
  // here.
  if (int s = UF_DRF_ask_object_preferences(*made, mpi, mpr, radius, diameter)) return s;
  mpi[88] = nx_pmi_kanji_font;
  return UF_DRF_set_object_preferences(*made, mpi, mpr, radius, diameter);
}

// Draws in the plane z = 0 and leaves the line unnamed.
int line(double x0, double y0, double x1, double y1, tag_t* made) {
  const UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
  return UF_CURVE_create_line(&l, made);
}

int crosshatch(tag_t* made) {
  tag_t square[4];
  // The first corner is repeated at the end, so that side k can run from corner k to corner k + 1
  // and the fourth side closes the square.
  const double c[5][2] = {{140, 0}, {160, 0}, {160, 20}, {140, 20}, {140, 0}};
  for (int k = 0; k < 4; ++k)
    if (int s = line(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1], &square[k])) return s;
  // The hatch's material, colour, angle and distance.
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  // These are the general preferences, not those of an object, so they have to be set before the
  // hatch is created. Reading them first keeps the other entries as they were. They are not put
  // back, so objects made later start from them too.
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  mpi[31] = 2;
  mpi[67] = 5;
  mpr[11] = 45;
  mpr[12] = 3;
  if (int s = UF_DRF_set_preferences(mpi, mpr, radius, diameter)) return s;
  // One boundary made of four curves; the count must match the number of tags in square.
  const int counts[1] = {4};
  return named(UF_DRF_create_crosshatch(1, counts, square, NULL_TAG, made), made, "AID_CROSSHATCH");
}

int assorted(tag_t* made) {
  // Each count array has one entry, for the one group of its kind: one arc, two line segments, one
  // arrowhead and one row of text. The data arrays have to hold as many numbers as these counts
  // call for.
  int arc_segments[1] = {1}, line_segments[1] = {2}, heads[1] = {1}, text_lines[1] = {1};
  double arc_data[5] = {170, 10, 4, 0, M_PI / 2};
  // Two segments of four numbers each, (162,2) to (174,2) and on to (174,10). The second ends
  // where the arc begins, since centre (170,10) and radius 4 put angle 0 at (174,10).
  double line_data[8] = {162, 2, 174, 2, 174, 2, 174, 10};
  // The arrowhead sits on the free end of the first line, and its angle of pi turns it to the
  // left, away from the line.
  double arrow_data[3] = {162, 2, M_PI};
  std::string row = "R4 TYP";
  char* rows[1] = {row.data()};
  double text_origin[2] = {166, 14};
  const UF_DRF_assortpart_arc_t arcs = {1, arc_segments, arc_data};
  const UF_DRF_assortpart_line_t lines = {1, line_segments, line_data};
  const UF_DRF_assortpart_arrow_t arrows = {1, heads, arrow_data};
  const UF_DRF_assortpart_text_t texts = {1, text_lines, rows, text_origin};
  // The data goes in as arcs, arrows, lines, texts, which is not the order in which the records
  // are set up above.
  return named(UF_DRF_create_assortpart_aid(&arcs, &arrows, &lines, &texts, made), made, "AID_ASSORTED");
}

int ud_symbol(tag_t* made) {
  UF_DRF_ud_symbol_point_t strokes[5] = {{UF_DRF_ud_symbol_move, 0, 0},
                                         {UF_DRF_ud_symbol_draw, 127, 0},
                                         {UF_DRF_ud_symbol_draw, 127, 127},
                                         {UF_DRF_ud_symbol_move, 0, 127},
                                         {UF_DRF_ud_symbol_draw, 0, 0}};
  // The 5 is the number of points in strokes and has to follow the array when a stroke is added.
  const UF_DRF_ud_symbol_font_t font = {0, 5, strokes};
  const UF_DRF_symbol_data_t data = {{190, 40, 0}, 0, 10, 5};
  return named(nx_create_ud_symbol("SQUARE", &data, 1, &font, made), made, "AID_UD_SYMBOL");
}

// Each centreline is one row of a table: name, subtype, points and extension. The points are a
// flat list of x, y, z, so a row needs a multiple of three numbers, and how many points it has
// depends on its subtype.
int centerlines() {
  struct Centerline {
    const char* name;
    int subtype;
    std::vector<double> points;
    double extension;
  };
  const Centerline lines[] = {
      {"AID_CENTER_MARK", UF_draft_center_mark_subtype, {90, 10, 0}, 3},
      {"AID_CLINE_LINEAR", UF_draft_linear_cline_subtype, {80, 20, 0, 95, 20, 0, 110, 25, 0}, 2},
      {"AID_CLINE_FULL_CIRCLE", UF_draft_full_cir_cline_subtype, {100, 50, 0, 108, 50, 0, 100, 58, 0}, 1.5},
      {"AID_CLINE_PART_CIRCLE", UF_draft_part_cir_cline_subtype, {130, 50, 0, 138, 50, 0, 130, 58, 0, 122, 50, 0},
       1.5},
      {"AID_CLINE_3D", UF_draft_cylindrical_cline_subtype, {120, 10, 0, 120, 10, 40}, 2},
      {"AID_CLINE_SYMMETRICAL", UF_draft_sym_cline_subtype, {140, 30, 0, 140, 60, 0}, 4},
      {"AID_CLINE_SYMMETRICAL_2", UF_draft_sym_cline_2_subtype, {150, 30, 0, 160, 50, 0}, 3},
  };
  for (const Centerline& c : lines) {
    tag_t t = NULL_TAG;
    // The point count comes from the list's length: the nine numbers of AID_CLINE_LINEAR make 3
    // points. The first failure ends the loop and leaves the centrelines already made in the part.
    if (int s = named(nx_create_centerline(c.subtype, static_cast<int>(c.points.size() / 3), c.points.data(),
                                           c.extension, &t),
                      &t, c.name))
      return s;
  }
  return 0;
}

// Works like centerlines, with a size in place of the extension. For the fills the points are the
// corners of the outline, with the first not repeated: AID_AREA_FILL gives four and AID_SOLID_FILL
// three.
int point_aids() {
  struct Point_aid {
    const char* name;
    int subtype;
    std::vector<double> points;
    double size;
  };
  const Point_aid aids[] = {
      {"AID_INTERSECTION", UF_draft_intersection_subtype, {210, 10, 0}, 2},
      {"AID_TARGET_POINT", UF_draft_target_point_subtype, {220, 10, 0}, 3},
      {"AID_AREA_FILL", UF_draft_area_fill_subtype, {200, 20, 0, 215, 20, 0, 215, 30, 0, 200, 30, 0}, 1},
      {"AID_SOLID_FILL", UF_draft_solid_fill_subtype, {220, 20, 0, 235, 20, 0, 228, 32, 0}, 1},
      {"AID_BOLT_CIRCLE", UF_draft_full_bolt_circle_subtype, {210, 50, 0, 218, 50, 0, 210, 58, 0, 202, 50, 0}, 1.5},
      {"AID_BOLT_CIRCLE_PART", UF_draft_part_bolt_circle_subtype, {240, 50, 0, 248, 50, 0, 240, 58, 0}, 1.5},
      {"AID_OFFSET_CENTER_POINT", UF_draft_offset_center_point_subtype, {230, 70, 0, 240, 75, 0}, 2},
      {"AID_DRAFT_POINT", UF_draft_draft_point_subtype, {250, 10, 0}, 2},
  };
  for (const Point_aid& a : aids) {
    tag_t t = NULL_TAG;
    // Twelve numbers, as in AID_AREA_FILL, are passed as 4 points. The division drops a remainder,
    // so an incomplete last point would be ignored without an error.
    if (int s = named(nx_create_point_aid(a.subtype, static_cast<int>(a.points.size() / 3), a.points.data(), a.size,
                                          &t),
                      &t, a.name))
      return s;
  }
  return 0;
}

}  // namespace

// Creates the objects in the part that is open for work and neither saves nor closes it, which
// nx_make_pmi_drafting_aids_sample does around it. The tag t is reused from step to step; just the
// point and the frame keep tags of their own, because later objects refer to them.
int nx_add_pmi_drafting_aids() {
  tag_t t = NULL_TAG;
  if (int s = note({"GENERAL NOTE", "ALL DIMENSIONS IN MM"}, 10, 100, "AID_NOTE", &t)) return s;
  // The coded text is made as an ordinary note, so its subtype is that of a note. AID_FRAME below
  // has similar codes but is made as a GD&T symbol.
  if (int s = note({"<&70><&2><+>0.05<+>A<&90>"}, 10, 90, "AID_NOTE_FCF_CODE", &t)) return s;
  // Labels with leaders: to a drawing position, and to a point.
  const double label_at[3] = {40, 80, 0}, pointed[3] = {30, 60, 0};
  if (int s = label({"SEE DETAIL A"}, label_at, pointed, NULL_TAG, "AID_LABEL", &t)) return s;
  const double spot[3] = {50, 50, 0};
  tag_t point = NULL_TAG;
  // The point has to exist before the label that is attached to it.
  if (int s = named(UF_CURVE_create_point(spot, &point), &point, "AID_POINT")) return s;
  const double point_label_at[3] = {70, 75, 0};
  // The same coordinates serve as the point's place and as the leader's end, so the arrow meets
  // the object it is attached to.
  if (int s = label({"DRILL", "2 PLACES"}, point_label_at, spot, point, "AID_LABEL_POINT", &t)) return s;
  // A weld symbol pointing at the point.
  {
    std::string l1 = "WELD", l2 = "ALL ROUND";
    char* lines[2] = {l1.data(), l2.data()};
    const double weld_at[3] = {75, 35, 0};
    UF_DRF_object_t record;
    UF_DRF_init_object_structure(&record);
    // The weld symbol points at the same coordinates as the label above, but through a screen
    // position, not through the point object.
    if (int s = named(nx_create_weld_symbol(2, lines, weld_at, UF_DRF_leader_attach_screen, &record, spot, &t), &t,
                      "AID_WELD"))
      return s;
  }
  // ID symbols: a balloon and a rounded box.
  const double balloon_at[3] = {100, 80, 0}, box_at[3] = {120, 80, 0};
  if (int s = named(nx_create_id_symbol(UF_DRF_sym_circle, balloon_at, 10, "7", nullptr, 3.5, &t), &t, "AID_BALLOON"))
    return s;
  if (int s = named(nx_create_id_symbol(UF_DRF_sym_rounded_box, box_at, 10, "B2", nullptr, 2.5, &t), &t,
                    "AID_ROUNDED_BOX"))
    return s;
  // A feature control frame with a leader, a datum feature symbol without,
  // and a note that refers to the frame.
  const double frame_at[3] = {30, 30, 0}, frame_pointed[3] = {20, 4, 0}, datum_at[3] = {35, 45, 0};
  tag_t frame = NULL_TAG;
  // The frame's tag is kept because the text of AID_FRAME_NOTE contains it.
  if (int s = gdt_symbol("<&70><&1><&2>0.1<&2>A<&90>", frame_at, true, frame_pointed, "AID_FRAME", &frame)) return s;
  if (int s = gdt_symbol("A", datum_at, false, datum_at, "AID_DATUM", &t)) return s;
  // The text can be written no earlier than here, as the tag is known once the frame has been
  // made.
  if (int s = note({nx_pmi_frame_reference(frame)}, 10, 60, "AID_FRAME_NOTE", &t)) return s;
  if (int s = kanji_note(&t)) return s;
  if (int s = centerlines()) return s;
  if (int s = point_aids()) return s;
  // The crosshatch changes the general drafting preferences, so moving this step up would let its
  // settings reach the objects made after it.
  if (int s = crosshatch(&t)) return s;
  if (int s = assorted(&t)) return s;
  return ud_symbol(&t);
}

int nx_make_pmi_drafting_aids_sample(const std::string& folder) {
  const std::string file = folder + "/drafting_aids.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = nx_add_pmi_drafting_aids()) return s;
  if (int s = UF_PART_save()) return s;
  // Closes this one part, after it has been saved, and leaves other open parts alone.
  return UF_PART_close(part, 0, 1);
}
