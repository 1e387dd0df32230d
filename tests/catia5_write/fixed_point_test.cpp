// The CATIA V5 leg at its fixed point: a .gco file of the points, curves
// and composite curves the write leg writes, with colours, layers and show
// states, through gcv_cv5 and cv5_gcv twice, the second read equal to the
// first entity by entity, its values within 1e-9 relative; and every
// surface kind through one round, read back as faces of its kind.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/curve_records.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/record_compare.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Every curve and surface kind with display attributes of their own: the
// layer, colour and show state change from slot to slot.
void fill_source(Test_block& block, bool surfaces) {
  block.add(GCO_DESIGN, create_design(900, "geometry", 0, 0, 0, 1.0));
  for (const curve_fixtures::Curve_case& c : curve_fixtures::curve_cases()) {
    if (c.type == GCO_CONIC || c.type == GCO_STRING || c.type == GCO_PCURVE || c.type == GCO_CST ||
        (surfaces && c.type == GCO_PLANE))
      block.add(c.type, c.record);
    else
      curve_fixtures::release_curve_record(c.type, c.record);
  }
  if (surfaces)
    for (surface_fixtures::Surface_case& c : surface_fixtures::surface_cases()) surface_fixtures::add_surface(block, c);
  const int line_a = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}), {.usage = 'g'});
  const int line_b = block.add(GCO_STRING, string_of({10, 0, 0, 10, 5, 0}), {.usage = 'g'});
  block.add(GCO_COMP_CRV, comp_crv_of({line_a, line_b}, 0.001));
  block.add(GCO_POINT, point_at(1.5, -2.25, 3.0));
  block.add(GCO_POINT, point_at(-40.0, 0.125, 7.5));
  for (int id = 1; id < block.count(); ++id) {
    ENTITY_HEADER* header = block[id].header;
    if (!header || header->usage != 'n') continue;
    header->layer_number = 1 + id % 7;
    if (id % 3 == 0) header->visible = 'n';
    set_colour_attribute(block.slots(), id, 100, (id * 37 % 256) * 65536 + (id * 91 % 256) * 256 + id * 13 % 256);
  }
}

// One line a slot: type, usage, layer, show state, colour.
std::string slot_lines(GCO_block_struct* block) {
  std::ostringstream out;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header) continue;
    int mode = -1, colour = -1;
    get_colour_attribute(block->gco_data, id, &mode, &colour);
    out << id << " " << gco_type_name(gco_dispatch_type(slot.header->entity_type)) << " " << slot.header->usage << " "
        << slot.header->layer_number << " " << slot.header->visible << " " << colour << "\n";
  }
  return out.str();
}

// The standalone slots in block order.
std::vector<int> standalone(GCO_block_struct* block) {
  std::vector<int> ids;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id >= 0 && slot.header && slot.header->usage == 'n') ids.push_back(id);
  }
  return ids;
}

// A copy of a PCURVE about its first pole (the caller frees it): a curve
// trimmed on read keeps the origin of its whole curve, the same curve read
// again is about its own first pole.
PCURVE* about_first_pole(const void* entity) {
  auto* source = const_cast<PCURVE*>(static_cast<const PCURVE*>(entity));
  PCURVE* copy = copy_pcurve(&source);
  if (!copy || copy->npoints < 1) return copy;
  double first[3];
  for (int c = 0; c < 3; ++c) first[c] = copy->poles[0][c];
  for (int i = 0; i < copy->npoints; ++i)
    for (int c = 0; c < 3; ++c) copy->poles[i][c] -= first[c];
  for (int c = 0; c < 3; ++c) copy->origin[c] += first[c];
  return copy;
}

// Two reads entity by entity: each standalone entity's type, layer, show
// state and colour, and its record within 1e-9 relative.  The edges and
// vertices a wire is read with are the reading's own and not compared.
std::string read_differences(GCO_block_struct* a, GCO_block_struct* b) {
  const std::vector<int> x = standalone(a), y = standalone(b);
  if (x.size() != y.size()) return std::to_string(x.size()) + " != " + std::to_string(y.size()) + " entities";
  Differences d;
  d.set_tolerance(1e-9);
  for (std::size_t k = 0; k < x.size(); ++k) {
    const HEntity_definition& p = a->gco_data[x[k]];
    const HEntity_definition& q = b->gco_data[y[k]];
    d.set_place("entity " + std::to_string(x[k]) + "/" + std::to_string(y[k]) + " ");
    d.number("type", p.header->entity_type, q.header->entity_type);
    d.number("layer", p.header->layer_number, q.header->layer_number);
    d.number("visible", p.header->visible, q.header->visible);
    int mode = 0, colour_p = -1, colour_q = -1;
    get_colour_attribute(a->gco_data, x[k], &mode, &colour_p);
    get_colour_attribute(b->gco_data, y[k], &mode, &colour_q);
    d.number("colour", colour_p, colour_q);
    // The design is named after its part file.
    if (p.header->entity_type == GCO_DESIGN || p.header->entity_type != q.header->entity_type ||
        !d.both("entity", p.entity, q.entity))
      continue;
    if (p.header->entity_type == GCO_PCURVE) {
      PCURVE* x_curve = about_first_pole(p.entity);
      PCURVE* y_curve = about_first_pole(q.entity);
      if (d.both("pcurve copy", x_curve, y_curve)) compare_records(GCO_PCURVE, x_curve, y_curve, d);
      free_pcurve(&x_curve);
      free_pcurve(&y_curve);
    } else {
      compare_records(gco_dispatch_type(p.header->entity_type), p.entity, q.entity, d);
    }
  }
  return d.joined();
}

// The standalone entities of the block of the colour.
std::vector<int> of_colour(GCO_block_struct* block, int colour) {
  std::vector<int> ids;
  for (int id : standalone(block)) {
    int mode = 0, c = -1;
    if (get_colour_attribute(block->gco_data, id, &mode, &c) == 0 && c == colour) ids.push_back(id);
  }
  return ids;
}

// The standalone entities of the source other than the design.
std::vector<int> source_entities(Test_block& source) {
  std::vector<int> ids;
  for (int id : standalone(source.block()))
    if (source[id].header->entity_type != GCO_DESIGN) ids.push_back(id);
  return ids;
}

int colour_of(Test_block& source, int id) {
  int mode = 0, colour = -1;
  get_colour_attribute(source.slots(), id, &mode, &colour);
  return colour;
}

class Cv5_fixed_point : public Gcv_test {
 protected:
  // The program on the arguments in the test's folder; its status.
  int run(const char* program, const std::vector<std::string>& args, int expected = 0) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    Program_setup setup;
    setup.folder = temp_path("");
    setup.env = {{"TEMP", temp_path("")}};
    const Program_run r = run_program(argv, setup);
    EXPECT_EQ(r.status, expected) << program << "\n" << r.out << r.err;
    return r.status == expected ? 0 : r.status;
  }
  // gcv_cv5 (hidden entities hidden) then cv5_gcv (hidden geometry read)
  // on the .gco file: the file read back, loaded; false when a step failed.
  // write_exit: what gcv_cv5 ends with (1 when its write meets errors).
  bool round(const std::string& gco, const std::string& stem, Loaded_block& read, int write_exit = 0) {
    // The writers and the reader alone: the write's face fix-up (debug bit
    // 0x4000 leaves it out) changes the parameters of (u, v) lines and
    // splits closed faces.
    return run(GCV_CV5, {gco, stem + ".CATPart", "hide_entities", "debug", "16384"}, write_exit) == 0 &&
           run(CV5_GCV, {stem + ".CATPart", stem + ".gcv", "noshow"}) == 0 &&
           load_gco_file(temp_path(stem + ".gcv").c_str(), read.block()) > 0;
  }
  // The source written to a .gco file and through one round.
  bool first_round(Test_block& source, Loaded_block& read, int write_exit = 0) {
    const std::string gco = temp_path("source.gco");
    return put_gco(gco.c_str(), 1, source.slots(), source.count()) == 0 && round(gco, "first", read, write_exit);
  }
};

TEST_F(Cv5_fixed_point, second_read_equals_the_first) {
  Test_block source;
  fill_source(source, false);
  Loaded_block first, second;
  ASSERT_TRUE(first_round(source, first));
  ASSERT_TRUE(round(temp_path("first.gcv"), "second", second));
  // Every entity of the source comes back, found by its colour, on its
  // layer and in its show state: once, the composite as the two curves
  // of its join, a polyline of several sections as a curve for each.
  const std::vector<int> entities = source_entities(source);
  for (int id : entities) {
    SCOPED_TRACE(id);
    const ENTITY_HEADER* h = source[id].header;
    const std::vector<int> found = of_colour(first.block(), colour_of(source, id));
    const auto* polyline = h->entity_type == GCO_STRING ? static_cast<const STRING*>(source[id].entity) : nullptr;
    const std::size_t expected = h->entity_type == GCO_COMP_CRV ? 2u
                                 : polyline && polyline->nsections > 1 ? static_cast<std::size_t>(polyline->nsections)
                                                                        : 1u;
    EXPECT_EQ(found.size(), expected);
    for (int r : found) {
      EXPECT_EQ(first[r].header->layer_number, h->layer_number);
      EXPECT_EQ(first[r].header->visible, h->visible);
    }
  }
  EXPECT_EQ(entities.size(), 13u);
  EXPECT_EQ(read_differences(first.block(), second.block()), "")
      << "first\n" << slot_lines(first.block()) << "second\n" << slot_lines(second.block());
}

// Every surface kind goes through one round: a skin datum read back as an
// open solid of one face, found by its colour, on its layer and in its
// show state, the face on a surface of the source's kind (a ruled surface
// is written as its NURBS form).  A plane, its face far larger than any
// part, is read back as a plane of the same layer and colour.
TEST_F(Cv5_fixed_point, every_surface_kind_reads_back_as_a_face_of_its_kind) {
  Test_block source;
  fill_source(source, true);
  Loaded_block first;
  // The surfaces of revolution whose profiles end on their axes (a disc's
  // line, a quarter arc up to the pole) become faces whose sides there are
  // points: the write meets no error.
  ASSERT_TRUE(first_round(source, first));
  int surfaces = 0;
  for (int id : source_entities(source)) {
    const ENTITY_HEADER* h = source[id].header;
    const int type = h->entity_type;
    if (type != GCO_PLANE && !(type >= GCO_CYLINDER && type <= GCO_TORUS) && type != GCO_PSURFACE &&
        type != GCO_TCYLINDER && type != GCO_SREVOLUTION && type != GCO_RSURFACE)
      continue;
    SCOPED_TRACE(std::to_string(id) + " " + gco_type_name(type));
    ++surfaces;
    const std::vector<int> found = of_colour(first.block(), colour_of(source, id));
    ASSERT_EQ(found.size(), 1u);
    const HEntity_definition& r = first[found[0]];
    EXPECT_EQ(r.header->layer_number, h->layer_number);
    EXPECT_EQ(r.header->visible, h->visible);
    if (type == GCO_PLANE) {
      EXPECT_EQ(r.header->entity_type, GCO_PLANE);
      continue;
    }
    ASSERT_EQ(r.header->entity_type, GCO_OPENSOL);
    const auto* solid = static_cast<const BREPSOL*>(r.entity);
    ASSERT_TRUE(solid && solid->nshells == 1 && solid->nfaces[0] == 1);
    const auto* face = static_cast<const FACE*>(first[solid->faceid[0]].entity);
    ASSERT_TRUE(face && face->surfid > 0 && first[face->surfid].header);
    // A sphere or torus face running against its surface is read on the
    // surface's NURBS form.
    const int kind = first[face->surfid].header->entity_type;
    if (!((type == GCO_TORUS || type == GCO_SPHERE) && kind == GCO_PSURFACE)) {
      EXPECT_EQ(kind, type == GCO_RSURFACE ? GCO_PSURFACE : type);
    }
  }
  EXPECT_EQ(surfaces, 15);
}

}  // namespace
