// The PMI samples of the NX readers' tests.
#include "tests/support/nxopen/nx_pmi_samples.h"

#include <cmath>

#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_drafting_dims.h"
#include "platform/nxopen/uf_drafting_labels.h"
#include "platform/nxopen/uf_drafting_notes.h"
#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_read_annotations.h"
#include "platform/nxopen/uf_session.h"
#include "platform/nxopen/uf_views.h"

namespace {

const std::vector<std::string> ascii_rows = {"GENERAL NOTE", "ALL DIMENSIONS IN MM"};
const std::vector<std::string> code_rows = {"<O>25$t0.1", "<&70><+>A<+>B<&90>", "x<T+0.1!-0.1>y",
                                            "ab<H>cd<B2><C2>END $e$f"};
const std::vector<std::string> symbol_rows = {"FIRST <#B>", "SECOND"};

int note(std::vector<std::string> rows, double x, double y, const char* name) {
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  const double origin[3] = {x, y, 0};
  tag_t tag = NULL_TAG;
  if (int s = UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &tag)) return s;
  return UF_OBJ_set_name(tag, name);
}

}  // namespace

const std::vector<std::string>& nx_pmi_note_rows() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> all = ascii_rows;
    all.insert(all.end(), code_rows.begin(), code_rows.end());
    all.insert(all.end(), symbol_rows.begin(), symbol_rows.end());
    return all;
  }();
  return rows;
}

int nx_make_pmi_notes_sample(const std::string& folder) {
  const std::string file = folder + "/notes.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  const double at[3] = {5, 5, 0};
  tag_t point = NULL_TAG;
  if (int s = UF_CURVE_create_point(at, &point)) return s;
  if (int s = UF_OBJ_set_name(point, "ATTR_POINT")) return s;
  UF_ATTR_value_t value{};
  value.type = UF_ATTR_string;
  std::string material = nx_pmi_attribute_value;
  value.value.string = material.data();
  if (int s = UF_ATTR_assign(point, "MATERIAL", value)) return s;
  if (int s = note(ascii_rows, 10, 100, "NOTE_ASCII")) return s;
  if (int s = note(code_rows, 10, 80, "NOTE_CODES")) return s;
  if (int s = note({"MATERIAL: <W!" + std::to_string(point) + "@MATERIAL>"}, 10, 40, "NOTE_ATTR")) return s;
  // Two lines of kanji (JIS X 0208 row and cell): "漢字" and "漢".
  const int kanji[] = {2, 2033, 2790, 1, 2033, 0};
  const double kanji_at[3] = {10, 20, 0};
  tag_t tag = NULL_TAG;
  if (int s = uf5505(kanji, 0, 1, 0, kanji_at, 0, 3.5, 3.5, 0.1, &tag)) return s;
  if (int s = UF_OBJ_set_name(tag, "NOTE_KANJI")) return s;
  std::vector<std::string> rows = symbol_rows;
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  const double symbol_at[3] = {60, 100, 0}, model[3] = {0, 0, 0};
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  if (int s = UF_DRF_create_gdt_symbol(static_cast<int>(lines.size()), lines.data(), symbol_at, UF_DRF_no_leader,
                                       UF_DRF_leader_attach_screen, &record, model, 0, &tag))
    return s;
  if (int s = UF_OBJ_set_name(tag, "SYMBOL_LINES")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}

namespace {

UF_DRF_object_t on(tag_t object, int type, int modifier = 0) {
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  record.object_tag = object;
  record.object_assoc_type = type;
  record.object_assoc_modifier = modifier;
  return record;
}

int arc_in_xy(double cx, double cy, double r, double start, double end, tag_t* arc) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  UF_CURVE_arc_t data{};
  if (int s = UF_CSYS_create_matrix(identity, &data.matrix_tag)) return s;
  data.start_angle = start, data.end_angle = end;
  data.arc_center[0] = cx, data.arc_center[1] = cy, data.radius = r;
  return UF_CURVE_create_arc(&data, arc);
}

int graphics_parts() {
  int line_counts[2] = {3, 1};
  double line_data[16] = {0, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 20,  // a zero-length segment between two
                          0, 30, 40, 30};
  int arc_counts[1] = {2};
  double arc_data[7] = {60, 10, 10, 0, M_PI / 2, M_PI, 1.5 * M_PI};
  int heads[7];
  for (int k = 0; k < 7; ++k) heads[k] = nx_pmi_graphics_heads[k];
  // At line ends, on a line's middle and at the arc segments' ends.
  double arrow_data[21] = {0, 0, M_PI, 40, 20, M_PI / 2, 20, 30, 0, 70, 10, -M_PI / 2, 60, 20, M_PI,
                           50, 10, M_PI / 2, 40, 30, 0};
  int text_counts[1] = {1};
  char row[] = "GRAPHICS";
  char* rows[1] = {row};
  double text_origin[2] = {10, 40};
  UF_DRF_assortpart_arc_t arcs;
  UF_DRF_assortpart_line_t lines;
  UF_DRF_assortpart_arrow_t arrows;
  UF_DRF_assortpart_text_t texts;
  UF_DRF_init_assortpart_arc(&arcs);
  UF_DRF_init_assortpart_line(&lines);
  UF_DRF_init_assortpart_arrow(&arrows);
  UF_DRF_init_assortpart_text(&texts);
  arcs.num_arcs = 1, arcs.num_arc_segments = arc_counts, arcs.arc_data = arc_data;
  lines.num_lines = 2, lines.num_line_segments = line_counts, lines.line_data = line_data;
  arrows.num_arrows = 7, arrows.arrowhead_subtype = heads, arrows.arrow_data = arrow_data;
  texts.num_text = 1, texts.num_lines_text = text_counts, texts.text = rows, texts.text_origin = text_origin;
  tag_t dim = NULL_TAG;
  if (int s = UF_DRF_create_assortpart_dim(&arcs, &arrows, &lines, &texts, &dim)) return s;
  return UF_OBJ_set_name(dim, "GRAPHICS_PARTS");
}

}  // namespace

int nx_make_pmi_graphics_sample(const std::string& folder) {
  const std::string file = folder + "/graphics.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = graphics_parts()) return s;
  const double corner[3] = {0, 0, 0};
  char a[] = "10", b[] = "10", c[] = "10";
  char* lengths[3] = {a, b, c};
  tag_t feature = NULL_TAG, body = NULL_TAG;
  if (int s = UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature)) return s;
  if (int s = UF_MODL_ask_feat_body(feature, &body)) return s;
  uf_list_p_t edges = nullptr;
  if (int s = UF_MODL_ask_body_edges(body, &edges)) return s;
  tag_t edge = NULL_TAG;
  const int listed = UF_MODL_ask_list_item(edges, 0, &edge);
  UF_MODL_delete_list(&edges);
  if (listed) return listed;
  const double at[3] = {30, 20, 0};
  tag_t point = NULL_TAG;
  if (int s = UF_CURVE_create_point(at, &point)) return s;
  if (int s = UF_OBJ_set_name(point, "GRAPHICS_POINT")) return s;
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const UF_DRF_object_t to_point = on(point, 1), to_edge = on(edge, 1, 1);
  const double dim_at[3] = {15, 30, 0};
  tag_t dim = NULL_TAG;
  if (int s = UF_DRF_create_horizontal_dim(&to_point, &to_edge, &none, dim_at, &dim)) return s;
  if (int s = UF_OBJ_set_name(dim, "DIM_POINT_EDGE")) return s;
  tag_t arc = NULL_TAG;
  if (int s = arc_in_xy(-20, 0, 5, 0, 3, &arc)) return s;
  if (int s = UF_OBJ_set_name(arc, "GRAPHICS_ARC")) return s;
  const UF_DRF_object_t centre = on(arc, 2);
  const double centre_at[3] = {5, -20, 0};
  if (int s = UF_DRF_create_horizontal_dim(&centre, &to_point, &none, centre_at, &dim)) return s;
  if (int s = UF_OBJ_set_name(dim, "DIM_ARC_CENTRE")) return s;
  const UF_CURVE_line_t line{{0, 50, 0}, {30, 50, 0}};
  tag_t curve = NULL_TAG;
  if (int s = UF_CURVE_create_line(&line, &curve)) return s;
  if (int s = UF_OBJ_set_name(curve, "CURVE_LINE")) return s;
  if (int s = arc_in_xy(50, 50, 8, 0, M_PI, &curve)) return s;
  if (int s = UF_OBJ_set_name(curve, "CURVE_ARC")) return s;
  // A quarter circle about (80, 50) of radius 6.
  const double h = std::sqrt(0.5);
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double poles[12] = {86, 50, 0, 1, 86 * h, 56 * h, 0, h, 80, 56, 0, 1};
  int kf = 0, pf = 0;
  if (int s = UF_MODL_create_spline(3, 3, knots, poles, &curve, &kf, &pf)) return s;
  if (int s = UF_OBJ_set_name(curve, "CURVE_SPLINE")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}

const std::vector<Nx_pmi_view_note>& nx_pmi_view_notes() {
  static const std::vector<Nx_pmi_view_note> notes = {
      {"NOTE_ONE_VIEW", {"TOP"}},
      {"NOTE_TWO_VIEWS", {"TOP", "BOTTOM"}},
      {"NOTE_THREE_VIEWS", {"TOP", "BACK", "BOTTOM"}},
  };
  return notes;
}

int nx_make_pmi_views_sample(const std::string& folder) {
  const std::string file = folder + "/views.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  const char* all_views[] = {"TOP", "FRONT", "RIGHT", "BACK", "BOTTOM", "LEFT", "TFR-ISO", "TFR-TRI"};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double y = 100;
  for (const Nx_pmi_view_note& n : nx_pmi_view_notes()) {
    if (int s = note({n.name, "SHOWN IN " + std::to_string(n.views.size())}, 10, y, n.name)) return s;
    y -= 30;
    tag_t tag = NULL_TAG, matrix = NULL_TAG;
    if (int s = UF_OBJ_cycle_by_name(n.name, &tag)) return s;
    if (int s = UF_CSYS_create_matrix(identity, &matrix)) return s;
    if (int s = UF_CSYS_edit_matrix_of_object(tag, matrix)) return s;
    for (const char* v : all_views) {
      bool shown = false;
      for (const std::string& w : n.views) shown = shown || w == v;
      if (!shown)
        if (int s = uc6400(v, tag)) return s;
    }
  }
  // The edge the notes describe, shown in every view.
  const UF_CURVE_line_t edge{{0, 0, 0}, {50, 0, 0}};
  tag_t line = NULL_TAG;
  if (int s = UF_CURVE_create_line(&edge, &line)) return s;
  if (int s = UF_OBJ_set_name(line, "VIEWS_EDGE")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}
