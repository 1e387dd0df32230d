// The assembly sample of the GCO to JT tests.
#include "tests/support/jt/jt_fixtures.h"

#include "gco/file/gco_file.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/features.h"
#include "gco/records/feature_info.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "tests/support/brep_fixtures.h"

namespace {
const Slot_spec member{.usage = 'g'};
}

int add_jt_detail(Test_block& b, const char* name, std::initializer_list<int> members) {
  const std::vector<int> ids(members);
  const int id = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(ids.size()), ids.data()));
  b.add_text(id, 1001, "TAG", name);
  return id;
}

int add_jt_point_detail(Test_block& b, const char* name, double x) {
  const double at[3] = {x, 0, 0};
  const int point = b.add(GCO_POINT, create_point_at(at), member);
  return add_jt_detail(b, name, {point});
}

int add_jt_ditto(Test_block& b, int detail, double x, double y, double z, const char* name, bool is_member) {
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z};
  const int id = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t), is_member ? member : Slot_spec{});
  b.add_text(id, 1001, "TAG", name);
  return id;
}

Jt_assembly_ids build_jt_assembly(Test_block& b) {
  Jt_assembly_ids ids{};
  ids.design = b.add(GCO_DESIGN, create_design(900, "ASSY", 'a', 0, 0, 1.0));
  b.add_text(ids.design, 1001, "TAG", "ASSY");
  b.add_text(ids.design, 0, "MTIME", "1000000000");
  b.add_text(ids.design, 0, "NOTE", "first line\nsecond line\nthird line");
  b.add_text(ids.design, 44448, "PARAMETER_NAME", "Params\\Length");
  b.add_text(ids.design, 44449, "PARAMETER_VALUE", "20 mm");
  const Brep_fixture_ids cube = add_cube_brep(b, 20.0);
  b[cube.solid].header->usage = 'g';
  const int line = b.add(GCO_STRING, create_string(-1), member);
  ids.plate = add_jt_detail(b, "PLATE", {cube.solid, line});
  b.add_text(ids.plate, 21001, "MPARTNAME", "C:\\parts\\plate.CATPart");
  b.add_text(ids.plate, 0, "DESCRIPTION", "steel plate\n20 mm");
  const double origin[3] = {0, 0, 0};
  const int point = b.add(GCO_POINT, create_point_at(origin), member);
  const int note = b.add(GCO_TEXT, create_text(-1), member);
  ids.bolt = add_jt_detail(b, "BOLT", {point, note});
  b.add_text(ids.bolt, 0, "MTIME", "1000000000");
  ids.plate_1 = add_jt_ditto(b, ids.plate, 100, 0, 0, "PLATE_1");
  ids.bolt_1 = add_jt_ditto(b, ids.bolt, 0, 0, 0, "BOLT_1");
  ids.bolt_2 = add_jt_ditto(b, ids.bolt, 10, 0, 0, "BOLT_2");
  return ids;
}

int write_jt_assembly(const std::string& path) {
  Test_block b;
  build_jt_assembly(b);
  return put_gco(path.c_str(), 1, b.slots(), b.count());
}

int add_jt_primitive(Test_block& b, int type, const double p1[3], const double p2[3], double value1, double value2,
                     const char* tag) {
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, type);
  PROT* r = create_prot(-1);
  for (int k = 0; k < 3; ++k) r->origin[k] = p1[k], r->axis[k] = p2[k];
  r->value1 = value1;
  r->value2 = value2;
  solid->primitive = r;
  const int id = b.add(GCO_PRIMSOL, solid, member);
  b.add_text(id, 1001, "TAG", tag);
  return id;
}

void build_jt_primitives(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "PRIMS", 'a', 0, 0, 1.0));
  const double o[3] = {0, 0, 0}, z10[3] = {0, 0, 10}, far[3] = {100, 0, 0}, far_up[3] = {100, 0, 20};
  const int sphere = add_jt_primitive(b, PSOL_SPHERE, o, z10, 0, 5, "SPHERE");
  const int cylinder = add_jt_primitive(b, 3, o, z10, 0, 4, "CYLINDER");
  const int tube = add_jt_primitive(b, 3, far, far_up, 2, 4, "TUBE");
  const int frustum = add_jt_primitive(b, 4, o, z10, 4, 2, "FRUSTUM");
  const int cone = add_jt_primitive(b, 4, far, far_up, 3, 0, "CONE");
  const int torus = add_jt_primitive(b, 5, o, z10, 20, 4, "TORUS");
  const int detail = add_jt_detail(b, "PRIMS", {sphere, cylinder, tube, frustum, cone, torus});
  add_jt_ditto(b, detail, 0, 0, 0, "PRIMS_1");
}

int write_jt_primitives(const std::string& path) {
  Test_block b;
  build_jt_primitives(b);
  return put_gco(path.c_str(), 1, b.slots(), b.count());
}
