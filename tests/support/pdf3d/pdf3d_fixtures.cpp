// The shared assembly of the 3D PDF preparation tests.
#include "tests/support/pdf3d/pdf3d_fixtures.h"

#include <string>

#include "gco/file/gco_file.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/facet_solid_fixtures.h"

namespace {

const Slot_spec member{.usage = 'g'};

int add_ditto(Test_block& b, int detail, double x, double y, const char* name, bool is_member) {
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, 0};
  const int id = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t), is_member ? member : Slot_spec{});
  b.add_text(id, 1001, "TAG", name);
  return id;
}

int add_view(Test_block& b, const char* name, const double origin[3], const double x[3], const double y[3]) {
  double o[3] = {origin[0], origin[1], origin[2]}, xv[3] = {x[0], x[1], x[2]}, yv[3] = {y[0], y[1], y[2]};
  return b.add(GCO_VIEW_3D, create_view_3d(VIEW_3D_MODE_ALL, name, o, xv, yv, 1, 0.0, 0, 0.0, 0.0, 0, 0.0, 0.0,
                                           0.0, 0.0, 0.0));
}

int add_named_dimension(Test_block& b, const char* name, double value, const std::string& links, bool utf8) {
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::linear);
  dim->value[0] = value;
  if (utf8) add_dim2_text(dim, dim2_text_of(1, {dim2_utf8_stxt("A", 1)}, {0.0, 8.0, 0.0}));
  const int id = add_dimension2(b, dim);
  b.add_text(id, 1001, "TAG", name);
  b.add_text(id, 8884, "AT-TYPE", links.c_str());
  return id;
}

}  // namespace

Pdf3d_assembly_ids build_pdf3d_assembly(Test_block& b) {
  Pdf3d_assembly_ids ids{};
  ids.design = b.add(GCO_DESIGN, create_design(900, "ASSEMBLY", 'a', 0, 0, 1.0));
  b.add_text(ids.design, 1001, "TAG", "ASSEMBLY");
  b.add_text(ids.design, 33300005, "FILENAME", "C:\\models\\assembly.CATProduct");
  b.add_ints(ids.design, 33300006, "FILESIZE", {48213});
  b.add_ints(ids.design, 30313, "VX_ATTR_READ_LEG_CODE", {34});
  b.add_text(ids.design, 10000, "ATTR_COPYRIGHT_NOTICE_TEXT", "Made by \"Vantrel\" for tests\nAll rights reserved");

  auto sphere = make_sphere_fcetsol(3, 6, 5.0);
  ids.sphere = b.add(GCO_FCETSOL, sphere->record(), member);
  sphere->slot()->entity = nullptr;
  ids.wire = b.add(GCO_STRING, create_string(-1), member);
  const double p1[3] = {1, 2, 3}, p2[3] = {-1, -2, -3};
  const int point_1 = b.add(GCO_POINT, create_point_at(p1), member);
  const int point_2 = b.add(GCO_POINT, create_point_at(p2), member);
  const int leaf_members[] = {ids.sphere, ids.wire, point_1, point_2};
  ids.leaf = b.add(GCO_DETAIL, create_detail(2700, 4, leaf_members));
  b.add_text(ids.leaf, 1001, "TAG", "LEAF");
  b.add_text(ids.leaf, 0, "Material", "Steel");
  b.add_reals(ids.leaf, 80001, "MPROPS", {523.6, 314.2, 0.0, 0.0, 0.0});
  b.add_text(ids.leaf, 44448, "PARAMETER_NAME", "Length");
  b.add_text(ids.leaf, 44449, "PARAMETER_VALUE", "10 mm");

  ids.leaf_1 = add_ditto(b, ids.leaf, 0, 0, "LEAF_1", false);
  ids.leaf_2 = add_ditto(b, ids.leaf, 50, 0, "LEAF_2", true);
  const int sub_members[] = {ids.leaf_2};
  ids.sub = b.add(GCO_DETAIL, create_detail(2700, 1, sub_members));
  b.add_text(ids.sub, 1001, "TAG", "SUB");
  ids.sub_1 = add_ditto(b, ids.sub, 0, 50, "SUB_1", false);

  const Brep_fixture_ids cube = add_cube_brep(b, 20.0);
  ids.cube = cube.solid;
  const std::string face = std::to_string(b[cube.faces[0]].he_id);
  ids.dim_a = add_named_dimension(b, "DIM_A", 20.0, "DITTO," + std::to_string(ids.leaf_1) + ",FACE," + face, false);
  ids.dim_b = add_named_dimension(b, "DIM_B", 12.5, "FACE," + face, true);

  const double eye[3] = {10, -100, 10}, x[3] = {1, 0, 0}, up[3] = {0, 0, 1};
  ids.front = add_view(b, "Front", eye, x, up);
  b.add_ints(ids.front, 20150216, "DEF_VIEW_HEID", {1});
  const double section_eye[3] = {100, 10, 10}, sx[3] = {0, 1, 0};
  ids.section = add_view(b, "Section", section_eye, sx, up);
  b.add_text(ids.section, 30312, "VIEW_TYPE", "Capture");
  b.add_reals(ids.section, 444445, "CAMERA_TARGET", {10, 10, 10});
  b.add_reals(ids.section, 30307, "CAPTURE_ANGLE", {30});
  b.add_reals(ids.section, 30306, "CAPTURE_ZOOM", {1.5});
  b.add_reals(ids.section, 444445, "CLIP_PLANE_ORG", {10, 0, 0});
  b.add_reals(ids.section, 444445, "CLIP_PLANE_NORM", {1, 0, 0});
  b.add_view_mask(ids.section, b.count(), {ids.leaf_1, ids.cube});
  return ids;
}

int write_pdf3d_assembly(const std::string& path) {
  Test_block b;
  build_pdf3d_assembly(b);
  return put_gco(path.c_str(), 1, b.slots(), b.count());
}
