// The views sample of the NX Open layer's tests (see
// nx_views_read_sample.h).
#include "tests/support/nxopen/nx_views_read_sample.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/nxopen/nx_body_samples.h"

namespace {

int named_line(double x0, double y0, double x1, double y1, const char* name, tag_t* line) {
  UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
  if (int s = UF_CURVE_create_line(&l, line)) return s;
  return name ? UF_OBJ_set_name(*line, name) : 0;
}

tag_t view_tag(const char* name) {
  tag_t view = NULL_TAG;
  UF_VIEW_ask_tag_of_view_name(name, &view);
  return view;
}

// Imports the kernel's sample cube through a transmit file in the folder:
// 0 with the body.
int import_cube(const std::string& folder, tag_t* body) {
  const int kernel = nx_make_sample_body("cube");
  if (kernel == 0) return -1;
  const std::string path = folder + "/views_cube.xmt_txt";
  if (int s = nx_write_transmit_file(kernel, path)) return s;
  int doomed = kernel, ifail = 0;
  DELENT(&doomed, &ifail);
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_create_list(&list)) return s;
  int status = UF_PS_import_data(path.c_str(), list);
  if (status == 0) status = UF_MODL_ask_list_item(list, 0, body);
  UF_MODL_delete_list(&list);
  std::remove(path.c_str());
  return status;
}

// The component part: a cube (its object occurrences are what views show
// of a component), a line and a point.
int child_part(const std::string& folder) {
  tag_t part, block, stud, tip;
  if (int s = UF_PART_new((folder + "/views_child.prt").c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = import_cube(folder, &block)) return s;
  if (int s = UF_OBJ_set_name(block, "BLOCK")) return s;
  if (int s = named_line(0, 0, 0, 20, "STUD", &stud)) return s;
  const double at[3] = {0, 20, 0};
  if (int s = UF_CURVE_create_point(at, &tip)) return s;
  if (int s = UF_OBJ_set_name(tip, "TIP")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}

int model_objects() {
  tag_t a, b, blanked, mark;
  if (int s = named_line(0, 0, 100, 0, "EDGE_A", &a)) return s;
  if (int s = named_line(0, 10, 100, 10, "EDGE_B", &b)) return s;
  if (int s = UF_OBJ_set_layer(b, 30)) return s;
  if (int s = named_line(0, 20, 100, 20, "BLANKED", &blanked)) return s;
  if (int s = UF_OBJ_set_blank_status(blanked, UF_OBJ_BLANKED)) return s;
  const double at[3] = {50, 50, 0};
  if (int s = UF_CURVE_create_point(at, &mark)) return s;
  return UF_OBJ_set_name(mark, "MARK");
}

// C1 at the origin, C2 beside it; C2 hidden in the work view, C1 moved up
// in the explosion of the view EXPLODED.
int components(tag_t part) {
  const double axes[6] = {1, 0, 0, 0, 1, 0}, at1[3] = {0, 0, 0}, at2[3] = {200, 0, 0};
  tag_t c1, c2;
  UF_PART_load_status_t status;
  if (int s = UF_ASSEM_add_part_to_assembly(part, "views_child.prt", "", "C1", at1, axes, -1, &c1, &status)) return s;
  UF_PART_free_load_status(&status);
  if (int s = UF_ASSEM_add_part_to_assembly(part, "views_child.prt", "", "C2", at2, axes, -1, &c2, &status)) return s;
  UF_PART_free_load_status(&status);
  if (int s = uc6450("", "EXPLODED", 1, 0)) return s;
  NXOpen::Part* display = NXOpen::Session::GetSession()->Parts()->Display();
  NXOpen::Assemblies::HideComponentBuilder* hide = display->AssemblyManager()->CreateHideComponentBuilder();
  hide->Components()->Add(NXOpen::NXObjectManager::Get(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c2)));
  hide->Commit();
  hide->Destroy();
  const tag_t moved[1] = {UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c1)};
  const double up[1][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 50}, {0, 0, 0, 1}}};
  tag_t explosion;
  return nx_create_explosion("EXP1", view_tag("EXPLODED"), 1, moved, up, &explosion);
}

int modelling_views() {
  const double centre[3] = {50, 25, 0};
  if (int s = uc6431("TOP", centre, 2)) return s;
  const int status[2] = {2, 2};
  const double distance[2] = {40, -40};
  return uc6437("FRONT", status, distance);
}

int simple_section_view(tag_t drawing, double x, double y, const double along[3], const double arrow[3],
                        double ref_x, tag_t* section) {
  UF_DRF_object_t line;
  UF_DRF_init_object_structure(&line);
  line.object_assoc_type = 5;
  line.assoc_dwg_pos[0] = x;
  line.assoc_dwg_pos[1] = y;
  const double ref[2] = {ref_x, 150};
  return UF_DRAW_create_simple_sxview(drawing, 1, along, arrow, view_tag("TOP@1"), &line, ref, section);
}

// Stepped, half and revolved lines in TOP@1, of their own segments.
int other_section_lines(tag_t sx2, tag_t sx3) {
  const UF_DRAW_sxline_display_t display = {2, 4, 40};
  tag_t s[5];
  if (int e = named_line(10, 60, 10, 70, nullptr, &s[0])) return e;
  if (int e = named_line(10, 60, 40, 60, nullptr, &s[1])) return e;
  if (int e = named_line(40, 60, 40, 80, nullptr, &s[2])) return e;
  if (int e = named_line(40, 80, 70, 80, nullptr, &s[3])) return e;
  if (int e = named_line(70, 90, 70, 80, nullptr, &s[4])) return e;
  const UF_DRAW_sxseg_info_t stepped[5] = {{UF_DRAW_SXSEG_ARROW, 1}, {UF_DRAW_SXSEG_CUT, 0}, {UF_DRAW_SXSEG_BEND, 0},
                                           {UF_DRAW_SXSEG_CUT, 0}, {UF_DRAW_SXSEG_ARROW, 1}};
  const double up[3] = {0, 1, 0}, left[3] = {-1, 0, 0};
  tag_t line;
  if (int e = nx_create_sxline(UF_DRAW_STEPPED_SXLINE, view_tag("TOP@1"), 1, &sx3, 5, s, stepped, up, &display,
                               nullptr, &line))
    return e;
  tag_t h[2];
  if (int e = named_line(80, 0, 80, 30, nullptr, &h[0])) return e;
  if (int e = named_line(80, 30, 95, 30, nullptr, &h[1])) return e;
  const UF_DRAW_sxseg_info_t half[2] = {{UF_DRAW_SXSEG_CUT, 0}, {UF_DRAW_SXSEG_ARROW, 1}};
  if (int e = nx_create_sxline(UF_DRAW_HALF_SXLINE, view_tag("TOP@1"), 1, &sx2, 2, h, half, left, &display,
                               nullptr, &line))
    return e;
  tag_t matrix, r[2];
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (int e = UF_CSYS_create_matrix(identity, &matrix)) return e;
  UF_CURVE_arc_t arc = {matrix, 0, M_PI / 2, {50, 100, 0}, 15};
  if (int e = UF_CURVE_create_arc(&arc, &r[0])) return e;
  if (int e = named_line(50, 115, 50, 130, nullptr, &r[1])) return e;
  const UF_DRAW_sxseg_info_t revolved[2] = {{UF_DRAW_SXSEG_CUT, 0}, {UF_DRAW_SXSEG_ARROW, 1}};
  const tag_t both[2] = {sx2, sx3};
  const double pivot[3] = {50, 100, 0};
  return nx_create_sxline(UF_DRAW_REVOLVED_SXLINE, view_tag("TOP@1"), 2, both, 2, r, revolved, up, &display,
                          pivot, &line);
}

// A note of two lines of kanji (EUC-JP) on the drawing's sheet.
int kanji_note(tag_t drawing) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  const int font = mpi[88];
  mpi[88] = 3;  // "kanji"
  if (int s = UF_DRF_set_preferences(mpi, mpr, radius, diameter)) return s;
  if (int s = UF_DRAW_set_display_state(2)) return s;
  if (int s = UF_DRAW_open_drawing(drawing)) return s;
  char first[] = "\xC6\xFC\xCB\xDC", second[] = "\xB8\xEC";
  char* lines[2] = {first, second};
  const double at[3] = {250, 30, 0};
  tag_t note;
  if (int s = UF_DRF_create_note(2, lines, at, 0, &note)) return s;
  if (int s = UF_OBJ_set_name(note, "KANJI")) return s;
  if (int s = UF_DRAW_set_display_state(1)) return s;
  mpi[88] = font;
  return UF_DRF_set_preferences(mpi, mpr, radius, diameter);
}

int drawing() {
  UF_DRAW_info_t info{};
  info.size_state = 2;
  info.size.custom_size[0] = 297;
  info.size.custom_size[1] = 420;
  info.drawing_scale = 1;
  info.units = 1;
  info.projection_angle = 1;
  tag_t d1;
  if (int s = UF_DRAW_create_drawing("D1", &info, &d1)) return s;
  UF_DRAW_view_info_t view_info;
  UF_DRAW_initialize_view_info(&view_info);
  const double at[2] = {100, 150};
  if (int s = UF_DRAW_import_view_nocheck(d1, view_tag("TOP"), at, &view_info)) return s;  // TOP@1
  const double border[4] = {20, 100, 180, 200};
  if (int s = UF_DRAW_define_view_manual_rect(view_tag("TOP@1"), border)) return s;
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  tag_t sx2, sx3;
  if (int s = simple_section_view(d1, 60, 150, x, y, 300, &sx2)) return s;   // SX@2
  if (int s = simple_section_view(d1, 100, 130, y, x, 380, &sx3)) return s;  // SX@3
  if (int s = UF_DRAW_set_view_angle(sx2, 15)) return s;
  if (int s = other_section_lines(sx2, sx3)) return s;
  return kanji_note(d1);
}

}  // namespace

int nx_views_read_facetted_solid(tag_t part) {
  char file[257];
  if (int s = UF_PART_ask_part_name(part, file)) return s;
  std::string folder = file;
  folder.erase(folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/'));
  if (folder.empty()) folder = ".";
  tag_t solid, model;
  if (int s = import_cube(folder, &solid)) return s;
  if (int s = UF_OBJ_set_name(solid, "SOLID")) return s;
  UF_FACET_parameters_t parameters;
  UF_FACET_INIT_PARAMETERS(&parameters);
  if (int s = UF_FACET_ask_default_parameters(&parameters)) return s;
  parameters.max_facet_edges = 4;
  parameters.store_face_tags = 1;
  if (int s = UF_FACET_facet_solid(solid, &parameters, &model)) return s;
  return UF_OBJ_set_name(model, "FACETS");
}

int nx_make_views_read_sample(const std::string& folder, int (*add_more)(tag_t part)) {
  if (int s = child_part(folder)) return s;
  tag_t part;
  if (int s = UF_PART_new((folder + "/views_read.prt").c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = model_objects()) return s;
  if (int s = components(part)) return s;
  if (int s = modelling_views()) return s;
  if (int s = drawing()) return s;
  if (add_more)
    if (int s = add_more(part)) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close_all();
}
