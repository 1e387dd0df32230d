// The PMI builders sample (nx_pmi_builders_sample.h).
#include "tests/support/nxopen/nx_pmi_builders_sample.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi_builders.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

// The table is built on the first call and shared by reference afterwards. A row's position
// carries meaning. Rows 0 to 16 have a product attribute type and are made in a loop, 17 to 20 are
// the drafting aids, 21 is the custom symbol and 22 the weld label, all addressed by literal index
// in nx_make_pmi_builders_sample. The position also sets the height of the first leader's arrow,
// so inserting or moving a row changes both.
const std::vector<Nx_pmi_builder_row>& nx_pmi_builder_rows() {
  static const std::vector<Nx_pmi_builder_row> rows = {
      {"BUILDER_STRING", UF_PD_STRING, {}, 0, 0, 0.0, 0, 0},
      {"BUILDER_INTEGER", UF_PD_INTEGER, {}, 1, 1, 0.5, 1, 1},
      {"BUILDER_NUMBER", UF_PD_NUMBER, {}, 2, 2, 1.0, 0, 2},
      {"BUILDER_URL", UF_PD_NUMBER_OR_STRING, {}, 3, 3, 1.5, 1, 0},
      {"BUILDER_ENTERPRISE", UF_PD_ENTERPRISE_IDENTIFICATION, {"ACME", "CAGE 1234"}, 4, 4, 2.0, 0, 0},
      {"BUILDER_PART_ID", UF_PD_PART_IDENTIFICATION, {"P-100", "REV B"}, 5, 0, 2.5, 1, 0},
      {"BUILDER_MATERIAL", UF_PD_MATERIAL_SPECIFICATION, {"AL 6061", "T6"}, 6, 1, 3.0, 0, 0},
      {"BUILDER_PROCESS", UF_PD_PROCESS_SPECIFICATION, {"ANODISE", "CLASS 2"}, 7, 2, 3.5, 1, 0},
      {"BUILDER_FINISH", UF_PD_SURFACE_FINISH, {"3.2"}, 8, 3, 4.0, 0, 0},
      {"BUILDER_GENERAL", UF_PD_GENERAL_NOTE, {"MACHINE ALL OVER", "BREAK EDGES"}, 9, 4, 4.5, 1, 0},
      {"BUILDER_SPECIFIC", UF_PD_SPECIFIC_NOTE, {"HARDEN TO 50 HRC"}, 10, 0, 5.0, 0, 0},
      {"BUILDER_BALLOON", UF_PD_BALLOON, {"Circle", "7"}, 11, 1, 5.5, 1, 0},
      {"BUILDER_LOCATOR", UF_PD_LOCATOR_DESIGNATOR, {"A1", "X", "Y"}, 12, 2, 6.0, 0, 0},
      {"BUILDER_COORDINATE", UF_PD_COORDINATE_NOTE, {}, 13, 3, 6.5, 1, 0},
      {"BUILDER_EXPORT", UF_PD_EXPORT_CONTROL, {"EAR99"}, 14, 4, 7.0, 0, 0},
      {"BUILDER_SECURITY", UF_PD_GOVERNMENT_SECURITY, {"UNCLASSIFIED"}, 15, 0, 7.5, 1, 0},
      {"BUILDER_PROPRIETARY", UF_PD_COMPANY_PROPRIETARY, {"ACME PROPRIETARY", "(C) ACME"}, 16, 1, 8.0, 0, 0},
      {"BUILDER_LABEL", -1, {}, 17, 2, 8.5, 1, 0},
      {"BUILDER_FCF", -1, {}, 18, 3, 9.0, 0, 3},
      {"BUILDER_DATUM", -1, {}, 19, 4, 9.5, 1, 0},
      {"BUILDER_TARGET", -1, {}, 20, 0, 10.0, 0, 0},
      {"BUILDER_CUSTOM", -1, {}, 0, 1, 1.0, 1, 0},
      {"BUILDER_WELD", -1, {}, 3, 0, 2.0, 0, 1},
  };
  return rows;
}

namespace {

using namespace nx_pmi_sample;

// The builder values of a row's object.
int give_values(tag_t object, std::size_t index, tag_t side, bool last) {
  const Nx_pmi_builder_row& row = nx_pmi_builder_rows()[index];
  UF_PMI_builder_values_t v;
  // The record is initialised first, so that the fields not assigned below keep the values the
  // init call gives them.
  UF_PMI_init_builder_values(&v);
  v.text_color[0] = 1.0;
  v.text_color[1] = 0.5;
  v.text_color[2] = 0.0;
  v.text_size = 3.5;
  v.tolerance_precision = 3;
  v.id_symbol_size = 6;
  std::vector<double> jogs;
  // Three coordinates go in per jog: a row with jogs 2 gives 1, 2, 3, 4, 5, 6, and a row with 0
  // leaves the vector empty.
  for (int k = 0; k < row.jogs; ++k) jogs.insert(jogs.end(), {3.0 * k + 1, 3.0 * k + 2, 3.0 * k + 3});
  // Both leaders are always filled in and num_leaders decides how many count. The first one's
  // arrow height follows the row, 10 for row 0 and 32 for row 22. The stub comes before the
  // arrowhead here, unlike in the row. The jog pointer refers into the local vector, which must
  // stay unchanged until the values are set.
  UF_PMI_leader_values_t leaders[2] = {
      {side, {5, 0, 10.0 + static_cast<double>(index)}, row.stub_size, row.stub_side, row.arrowhead, row.terminator,
       row.jogs, jogs.empty() ? nullptr : jogs.data()},
      {NULL_TAG, {0, 0, 0}, 0, 0, nx_pmi_builder_second_arrowhead, 0, 0, nullptr}};
  v.num_leaders = last ? 2 : 1;
  v.leaders = leaders;
  if (row.type == UF_PD_SURFACE_FINISH) {
    v.sf_standard = nx_pmi_builder_sf_standard;
    v.sf_finish = nx_pmi_builder_sf_finish;
    v.sf_tolerance_type = nx_pmi_builder_sf_tolerance_type;
    v.sf_tolerance = nx_pmi_builder_sf_tolerance;
    v.sf_lower_tolerance = nx_pmi_builder_sf_lower;
    v.sf_e = nx_pmi_builder_sf_e;
  }
  if (row.type == UF_PD_COORDINATE_NOTE) {
    v.cn_decimal_place = 0;
    for (int k = 0; k < UF_PMI_COORD_COUNT; ++k) v.cn_toggles[k] = k == UF_PMI_COORD_X || k == UF_PMI_COORD_I;
    v.cn_prefixes[UF_PMI_COORD_X] = nx_pmi_builder_cn_prefix_x;
    v.cn_tracking_point[0] = 1;
    v.cn_tracking_point[1] = 2;
    v.cn_tracking_point[2] = 3;
  }
  // The name is turned into a std::string because comparing two const char pointers would compare
  // addresses, not text. The type cannot pick this row, as the other drafting rows share its -1.
  if (std::string(row.name) == "BUILDER_TARGET") v.dt_draw_x = 1;
  // The record points at the local leaders and jogs, so it has to be handed over before this
  // function returns.
  return UF_PMI_set_builder_values(object, &v);
}

}  // namespace

int nx_make_pmi_builders_sample(const std::string& folder) {
  const std::string file = folder + "/builders.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = UF_GDT_set_instance_display_information(1)) return s;
  std::vector<tag_t> faces;
  if (int s = cylinder_faces(faces)) return s;
  const std::vector<Nx_pmi_builder_row>& rows = nx_pmi_builder_rows();
  // One tag per row, at the row's own index. The steps below fill different ranges of it, and the
  // final loop relies on made[k] being the object of rows[k].
  std::vector<tag_t> made(rows.size(), NULL_TAG);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Nx_pmi_builder_row& row = rows[k];
    // Rows of type -1 keep NULL_TAG here and get their objects after the loop.
    if (row.type < 0) continue;
    std::vector<UF_PD_value_item_t> items;
    // Four attribute kinds carry a typed value item. The other kinds pass an empty item list and
    // are described by their texts, and the coordinate note has neither, its content coming from
    // the builder values.
    if (row.type == UF_PD_STRING) items = {item(UF_PD_VALUE_STRING, "Finish", 0, 0, nx_pmi_builder_string)};
    if (row.type == UF_PD_INTEGER) items = {item(UF_PD_VALUE_INTEGER, "Count", nx_pmi_builder_integer, 0, "")};
    if (row.type == UF_PD_NUMBER) items = {item(UF_PD_VALUE_NUMBER, "Depth", 0, nx_pmi_builder_number, "")};
    if (row.type == UF_PD_NUMBER_OR_STRING) items = {item(UF_PD_VALUE_URL, "Spec", 0, 0, nx_pmi_builder_url)};
    if (int s = smart_pmi(row.type, row.name, row.texts, items, faces[0], &made[k])) return s;
  }

  // The drafting objects: a label, a frame against datum A, datum A's
  // symbol and a target of datum B.
  const char* const aids[4] = {rows[17].name, rows[18].name, rows[19].name, rows[20].name};
  // The address of made[17] stands for four consecutive slots, in the order of the names in aids.
  if (int s = drafting_aids(faces, aids, &made[17])) return s;

  // A custom symbol of three strokes, and a label for the line weld.
  UF_DRF_ud_symbol_point_t points[5] = {{UF_DRF_ud_symbol_move, 0, 0},
                                        {UF_DRF_ud_symbol_draw, 127, 0},
                                        {UF_DRF_ud_symbol_draw, 127, 127},
                                        {UF_DRF_ud_symbol_move, 0, 127},
                                        {UF_DRF_ud_symbol_draw, 0, 0}};
  // The font counts 5 points, not strokes. A move lifts the pen, so the points give (0,0) to
  // (127,0) to (127,127) as two joined strokes, then (0,127) to (0,0) as a separate one.
  UF_DRF_ud_symbol_font_t font = {0, 5, points};
  UF_DRF_symbol_data_t symbol = {{nx_pmi_builder_custom_anchor[0], nx_pmi_builder_custom_anchor[1],
                                  nx_pmi_builder_custom_anchor[2]},
                                 0,
                                 nx_pmi_builder_custom_size[0],
                                 nx_pmi_builder_custom_size[1]};
  // The creating call is an argument of named, so it has finished before named starts. The tag
  // goes in by address because its value, read as another argument, might be taken before the call
  // had set it.
  if (int s = named(nx_create_ud_symbol("SQUARE", &symbol, 1, &font, &made[21]), &made[21], rows[21].name)) return s;
  std::string weld_text = "WELD";
  // The label call takes writable char pointers, hence a std::string that outlives the call
  // instead of a literal.
  char* weld_lines[1] = {weld_text.data()};
  UF_DRF_object_t object{};
  const double pointed[3] = {5, 0, 10};
  if (int s = named(UF_DRF_create_label(1, weld_lines, nx_pmi_builder_weld_origin, UF_DRF_leader_attach_screen, &object,
                                        pointed, &made[22]),
                    &made[22], rows[22].name))
    return s;

  // Builder values are given once every slot of made is filled, by the same index for tag and row.
  // The flag is true for k = 22 alone, which gives the weld label its second leader.
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (int s = give_values(made[k], k, faces[0], k + 1 == rows.size())) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close_all();
}
