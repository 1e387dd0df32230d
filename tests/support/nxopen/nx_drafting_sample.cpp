// The drafting sample of the NX Open layer's tests.
#include "tests/support/nxopen/nx_drafting_sample.h"

#include <algorithm>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"

namespace {

int named_line(double x0, double y0, double x1, double y1, const char* name, int layer, tag_t* line) {
  UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
  if (int s = UF_CURVE_create_line(&l, line)) return s;
  if (int s = UF_OBJ_set_name(*line, name)) return s;
  return UF_OBJ_set_layer(*line, layer);
}

tag_t view_tag(const char* name) {
  tag_t view = NULL_TAG;
  UF_VIEW_ask_tag_of_view_name(name, &view);
  return view;
}

int import(tag_t drawing, const char* view, double x, double y) {
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  const double at[2] = {x, y};
  return UF_DRAW_import_view_nocheck(drawing, view_tag(view), at, &info);
}

int drawings(tag_t* d1, tag_t* d2) {
  UF_DRAW_info_t info = nx_custom_sheet_info();
  if (int s = UF_DRAW_create_drawing("D1", &info, d1)) return s;
  info.size_state = 0;
  info.size.metric_size_code = 3;
  info.size.custom_size[0] = info.size.custom_size[1] = 0;
  info.projection_angle = 2;
  return UF_DRAW_create_drawing("D2", &info, d2);
}

int views(tag_t d1, tag_t d2) {
  if (int s = import(d1, "TOP", 100, 150)) return s;    // TOP@1
  if (int s = import(d2, "FRONT", 120, 90)) return s;   // FRONT@2
  UF_DRF_object_t line;
  UF_DRF_init_object_structure(&line);
  line.object_assoc_type = 5;
  line.assoc_dwg_pos[0] = 60;
  line.assoc_dwg_pos[1] = 150;
  const double along[3] = {1, 0, 0}, arrow[3] = {0, 1, 0}, ref[2] = {300, 150};
  tag_t section;
  if (int s = UF_DRAW_create_simple_sxview(d1, 1, along, arrow, view_tag("TOP@1"), &line, ref, &section)) return s;
  UF_DRAW_sxview_display_t sx = {false, true};
  if (int s = UF_DRAW_set_sxview_display(section, &sx)) return s;
  if (int s = UF_DRAW_set_view_angle(section, 15)) return s;
  if (int s = import(d1, "RIGHT", 100, 50)) return s;  // RIGHT@4
  const double border[4] = {20, 100, 180, 200};
  if (int s = UF_DRAW_define_view_manual_rect(view_tag("TOP@1"), border)) return s;
  UF_DRAW_view_display_t display;
  if (int s = UF_DRAW_ask_view_display(view_tag("TOP@1"), &display)) return s;
  display.hidden_line = 1;
  display.hidden_line_font = 0;
  display.visible_line_color = 7;
  if (int s = UF_DRAW_set_view_display(view_tag("TOP@1"), &display)) return s;
  if (int s = UF_DRAW_set_auto_update(view_tag("RIGHT@4"), true)) return s;
  return uc6443("FRONT@2", 0.5);
}

int visibility(tag_t l1, tag_t l2, tag_t l3, tag_t p1) {
  int flags[UF_LAYER_MAX_LAYER];
  std::fill(flags, flags + UF_LAYER_MAX_LAYER, 1);
  flags[19] = 0;
  if (int s = uc6447("TOP@1", 2, flags)) return s;
  if (int s = uc6447("RIGHT@4", 1, flags)) return s;
  const int status[2] = {2, 2};
  const double distance[2] = {40, -40};
  if (int s = uc6437("FRONT@2", status, distance)) return s;
  if (int s = uc6400("FRONT@2", l1)) return s;
  const double part[2] = {0.25, 0.75}, whole[2] = {0, 1};
  if (int s = uc6406("TOP@1", l2, part, 4, 2, 1)) return s;
  if (int s = uc6406("RIGHT@4", l3, whole, -1, 0, -1)) return s;
  return uc6402("TOP@1", p1);
}

int sheet_objects(tag_t d1, tag_t d2) {
  if (int s = UF_DRAW_set_display_state(2)) return s;
  if (int s = UF_DRAW_open_drawing(d1)) return s;
  char title[] = "SAMPLE DRAWING", link[] = "<W1@PART_NO>";
  char* lines[] = {title, link};
  const double at[3] = {200, 20, 0};
  tag_t note;
  if (int s = UF_DRF_create_note(2, lines, at, 0, &note)) return s;
  if (int s = UF_OBJ_set_name(note, "TITLE")) return s;
  if (int s = UF_DRAW_open_drawing(d2)) return s;
  const double placed[13] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 380, 10, 0, 1};
  tag_t pattern;
  if (int s = uc5823("symbol.prt", nullptr, 1, placed, &pattern)) return s;
  if (int s = UF_PATT_set_params(pattern, 0, 0, 0)) return s;
  if (int s = UF_DRAW_set_display_state(1)) return s;
  const double mirrored[13] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 50, -2};
  tag_t model_pattern;
  if (int s = uc5823("symbol.prt", nullptr, 2, mirrored, &model_pattern)) return s;
  return UF_OBJ_set_name(model_pattern, "SYMBOL_3D");
}

int preferences() {
  int mpi[100];
  double mpr[70], a[5], b[5];
  char radius[27], diameter[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  mpi[88] = 2;
  mpr[44] = 5;
  if (int s = UF_DRF_set_preferences(mpi, mpr, "R", "DIA")) return s;
  if (int s = uf5523(a, b)) return s;
  b[0] = 12.5;
  return uf5524(a, b);
}

int model_views() {
  if (int s = uc6450("", "MV1", 1, 1)) return s;
  if (int s = uc6449("MV1")) return s;
  NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
  NXOpen::CameraBuilder* builder = part->Cameras()->CreateCameraBuilder(nullptr);
  builder->SetCameraPosition({0, -500, 100});
  builder->SetTargetPosition({0, 0, 10});
  builder->SetMagnification(1.5);
  auto* camera = dynamic_cast<NXOpen::Camera*>(builder->Commit());
  builder->Destroy();
  camera->ApplyToView(part->ModelingViews()->WorkView());
  if (int s = uc6450("", "MV2", 1, 1)) return s;
  if (int s = uc6449("MV2")) return s;
  NXOpen::LightweightSectionBuilder* section = part->PmiManager()->CreateLightweightSectionBuilder(nullptr);
  section->SetViewName("SEC1");
  section->SetOrigin({5, 0, 0});
  section->SetNormal({1, 0, 0});
  section->Commit();
  NXOpen::ModelingView* section_view = section->View();
  section->Destroy();
  part->Layouts()->FindObject("L1")->ReplaceView(part->ModelingViews()->WorkView(), section_view, false);
  if (int s = uc6460("ISO_LAYOUT", 1, "TFR-ISO", 1, 1.0)) return s;
  return uc6449("TFR-ISO");
}

}  // namespace

UF_DRAW_info_t nx_custom_sheet_info() {
  UF_DRAW_info_t info{};
  info.size_state = 2;
  info.size.custom_size[0] = 297;
  info.size.custom_size[1] = 420;
  info.drawing_scale = 1;
  info.units = 1;
  info.projection_angle = 1;
  return info;
}

int nx_make_drafting_sample(const std::string& folder) {
  std::string symbol_file = folder;
  symbol_file += "/symbol.prt";
  std::string file = folder;
  file += "/drafting.prt";
  tag_t symbol, part;
  if (int s = UF_PART_new(symbol_file.c_str(), UF_PART_METRIC, &symbol)) return s;
  tag_t mark;
  if (int s = named_line(0, 0, 5, 5, "MARK", 1, &mark)) return s;
  if (int s = UF_PART_save()) return s;
  if (int s = UF_PART_close(symbol, 0, 1)) return s;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  tag_t l1, l2, l3, hidden, blanked, p1;
  if (int s = named_line(0, 0, 100, 0, "L1", 1, &l1)) return s;
  if (int s = named_line(0, 10, 100, 10, "L2", 1, &l2)) return s;
  if (int s = named_line(0, 20, 100, 20, "L3", 1, &l3)) return s;
  if (int s = named_line(0, 30, 100, 30, "ON_LAYER_20", 20, &hidden)) return s;
  if (int s = named_line(0, 40, 100, 40, "BLANKED", 1, &blanked)) return s;
  if (int s = UF_OBJ_set_blank_status(blanked, UF_OBJ_BLANKED)) return s;
  const double at[3] = {50, 50, 0};
  if (int s = UF_CURVE_create_point(at, &p1)) return s;
  if (int s = UF_OBJ_set_name(p1, "P1")) return s;
  tag_t d1, d2;
  if (int s = drawings(&d1, &d2)) return s;
  if (int s = views(d1, d2)) return s;
  if (int s = visibility(l1, l2, l3, p1)) return s;
  if (int s = sheet_objects(d1, d2)) return s;
  if (int s = preferences()) return s;
  if (int s = UF_DRF_update_views("D1", 0, "")) return s;
  if (int s = model_views()) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}
