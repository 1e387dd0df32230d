// The assembly sample of the GCO to JT tests.
#include "tests/support/jt/jt_fixtures.h"

#include <cmath>

#include "gco/file/gco_file.h"
#include "gco/records/point_conic_string.h"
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

Jt_assembly_ids build_jt_assembly_attrs(Test_block& b) {
  const Jt_assembly_ids ids = build_jt_assembly(b);
  b.add_ints(ids.plate, 1002, "COLOUR", {100, 0xC0C0C0});
  b.add_text(ids.plate, 60000, "MATERIAL_NAME", "Steel");
  b.add_reals(ids.plate, 99991005, "SHININESS", {0, 50});
  b.add_ints(ids.bolt_2, 1002, "COLOUR", {100, 0xFF0000});
  b.add_text(ids.bolt, 21001, "MPARTNAME", "bolt.model");
  // The plate's members on layer 1, the bolt's on layer 2.
  const DETAIL* plate = static_cast<const DETAIL*>(b[ids.plate].entity);
  for (int m = 0; m < plate->num_ents; ++m) b[plate->member_ids[m]].header->layer_number = 1;
  const DETAIL* bolt = static_cast<const DETAIL*>(b[ids.bolt].entity);
  for (int m = 0; m < bolt->num_ents; ++m) b[bolt->member_ids[m]].header->layer_number = 2;
  // BOLT_2 turns about z by 0, 45 and 90 degrees in three frames.
  for (int frame = 0; frame < 3; ++frame) {
    const double a = frame * std::acos(-1.0) / 4, c = std::cos(a), s = std::sin(a);
    b.add_reals(ids.bolt_2, 44445, "turn", {double(frame), c, s, 0, -s, c, 0, 0, 0, 1, 10, 0, 0});
  }
  return ids;
}

int write_jt_assembly_attrs(const std::string& path) {
  Test_block b;
  build_jt_assembly_attrs(b);
  return put_gco(path.c_str(), 1, b.slots(), b.count());
}
