// GCO -> CATIA V5 -> GCO round trips of models of every kind the write leg
// writes and of the shipped samples: every standalone entity classed whole,
// changed in form (by a named behaviour of the legs), wrong or lost; the
// second trip equal to the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/catia5/cv5_round_trip.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/nx_csg_sample.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

const cv5trip::Programs programs{GCV_CV5, CV5_GCV};

// Layers, show states and names that change from slot to slot.
void dress(Test_block& block, int from) {
  for (int id = from; id < block.count(); ++id) {
    ENTITY_HEADER* header = block[id].header;
    if (!header || header->usage != 'n') continue;
    header->layer_number = 1 + id % 7;
    if (id % 5 == 0) header->visible = 'n';
    if (id % 2 != 0) continue;
    if (char* tag = get_text_attribute(block.slots(), id, 1001)) gco_free(tag);
    else block.add_text(id, 1001, "TAG", ("ENTITY-" + std::to_string(id)).c_str());
  }
}

// Points, every curve kind, a polyline of two sections, a composite curve,
// groups nested, an axis system and a text.
void fill_wireframe(Test_block& block) {
  block.add(GCO_DESIGN, create_design(900, "wireframe", 0, 0, 0, 1.0));
  block.add(GCO_POINT, point_at(1.5, -2.25, 3.0));
  const int point = block.add(GCO_POINT, point_at(-40.0, 0.125, 7.5));
  for (const curve_fixtures::Curve_case& c : curve_fixtures::curve_cases()) {
    if (c.type == GCO_CONIC || c.type == GCO_STRING || c.type == GCO_PCURVE)
      block.add(c.type, c.record);
    else
      curve_fixtures::release_curve_record(c.type, c.record);
  }
  const double first[6] = {0, 20, 0, 10, 20, 0};
  const double second[9] = {0, 30, 0, 10, 30, 0, 10, 35, 5};
  block.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2, first, STRING_ITEM_POINTS_ADDRESS, 3, second,
                                      STRING_ITEM_END));
  const int line_a = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}), {.usage = 'g'});
  const int line_b = block.add(GCO_STRING, string_of({10, 0, 0, 10, 5, 0}), {.usage = 'g'});
  block.add(GCO_COMP_CRV, comp_crv_of({line_a, line_b}, 0.001));
  const int line = block.add(GCO_STRING, string_of({-5, -5, 0, 5, 5, 0}));
  const int inner_members[2] = {point, line};
  const int inner = block.add(GCO_GROUP, create_detail(2701, 2, inner_members));
  const double centre[3] = {0, 0, 0};
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int arc = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 4.0, 0.0, 1.5, orient));
  const int outer_members[2] = {inner, arc};
  const int outer = block.add(GCO_GROUP, create_detail(2701, 2, outer_members));
  // Named, so that the groups read back pair by name.
  block.add_text(inner, 1001, "TAG", "INNER");
  block.add_text(outer, 1001, "TAG", "OUTER");
  block.add(GCO_ESPACE, build_espace());
  block.add(GCO_TEXT, build_text("first line", "second line"));
  dress(block, 1);
}

// Every surface kind and an open sheet of one face.
void fill_surfaces(Test_block& block) {
  block.add(GCO_DESIGN, create_design(900, "surfaces", 0, 0, 0, 1.0));
  // One case of each kind keeps the trips short.
  std::vector<int> kinds;
  for (surface_fixtures::Surface_case& c : surface_fixtures::surface_cases()) {
    const int id = surface_fixtures::add_surface(block, c);
    const int kind = block[id].header->entity_type;
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
      block[id].header->usage = 'g';  // kept in the block, not written
    else
      kinds.push_back(kind);
  }
  add_square_sheet(block, 10.0);
  // A face standing alone: the sheet's solid left out of the walk.
  const Brep_fixture_ids alone = add_square_sheet(block, 4.0);
  block[alone.solid].header->usage = 'g';
  block[alone.faces[0]].header->usage = 'n';
  static_cast<FACE*>(block[alone.faces[0]].entity)->solid = -1;
  dress(block, 1);
}

// A facetted solid beside a point (named, on a layer of its own).
void fill_facets(Test_block& block) {
  block.add(GCO_DESIGN, create_design(900, "facets", 0, 0, 0, 1.0));
  block.add(GCO_POINT, point_at(10, 10, 10));
  auto box = make_box_fcetsol({0, 0, 0}, {4, 3, 2});
  FCETSOL* record = box->record();
  box->slot()->entity = nullptr;
  block.add(GCO_FCETSOL, record);
  dress(block, 1);
}

// A facetted solid alone, written as a CGR file.
void fill_facets_alone(Test_block& block) {
  block.add(GCO_DESIGN, create_design(900, "facets alone", 0, 0, 0, 1.0));
  block.add(GCO_POINT, nullptr, {.usage = 'g'});
  auto box = make_box_fcetsol({0, 0, 0}, {4, 3, 2});
  FCETSOL* record = box->record();
  box->slot()->entity = nullptr;
  block.add(GCO_FCETSOL, record);
  dress(block, 1);
}

// A closed B-rep solid, named.
void fill_solid(Test_block& block) {
  block.add(GCO_DESIGN, create_design(900, "solid", 0, 0, 0, 1.0));
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  block.add_text(cube.solid, 1001, "TAG", "BLOCK");
  dress(block, 1);
}

// Two closed B-rep solids apart, each named.
void fill_two_solids(Test_block& block) {
  block.add(GCO_DESIGN, create_design(900, "two solids", 0, 0, 0, 1.0));
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  block.add_text(cube.solid, 1001, "TAG", "BLOCK");
  std::vector<std::array<double, 3>> corners;
  for (int k = 0; k < 8; ++k) corners.push_back({20.0 + (k & 1) * 4.0, (k >> 1 & 1) * 4.0, (k >> 2 & 1) * 4.0});
  const Brep_fixture_ids small = add_polyhedron_brep(
      block, corners, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
      {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
  block.add_text(small.solid, 1001, "TAG", "SMALL BLOCK");
  dress(block, 1);
}

// The edges of an open or closed solid's faces that start and end at one
// point, and the edges they use in all.
std::pair<int, int> edges_at_one_point(GCO_block_struct* b, int solid_id) {
  const auto entity = [b](int id, int type) -> const void* {
    return id > 0 && id < b->num_ents && b->gco_data[id].header && b->gco_data[id].header->entity_type == type
               ? b->gco_data[id].entity
               : nullptr;
  };
  int at_one_point = 0, edges = 0;
  const auto* solid = static_cast<const BREPSOL*>(entity(solid_id, GCO_OPENSOL));
  if (!solid) solid = static_cast<const BREPSOL*>(entity(solid_id, GCO_BREPSOL));
  int faces = 0;
  for (int k = 0; solid && k < solid->nshells; ++k) faces += solid->nfaces[k];
  for (int f = 0; f < faces; ++f) {
    const auto* face = static_cast<const FACE*>(entity(solid->faceid[f], GCO_FACE));
    int uses = 0;
    for (int d = 0; face && d < face->ndom; ++d) uses += face->nedges[d];
    for (int u = 0; u < uses; ++u) {
      const auto* edge = static_cast<const EDGE*>(entity(face->edgeptr[u], GCO_EDGE));
      if (!edge) continue;
      ++edges;
      const auto* from = static_cast<const VERTEX*>(entity(edge->vertid[0], GCO_VERTEX));
      const auto* to = static_cast<const VERTEX*>(entity(edge->vertid[1], GCO_VERTEX));
      if (from && to && std::hypot(from->org[0] - to->org[0], from->org[1] - to->org[1], from->org[2] - to->org[2]) < 1e-6)
        ++at_one_point;
    }
  }
  return {at_one_point, edges};
}

class Cv5_round_trip : public Gcv_test {
 protected:
  // The block with colours of its own through two trips: the tables of
  // both (the second's input is the first's output, stamped again).
  struct Trips {
    cv5trip::Trip first, second;
    cv5trip::Table one, two;
  };
  void trips(GCO_block_struct& block, const std::string& name, const cv5trip::Keywords& keywords, Trips& t) {
    cv5trip::stamp_colours(block);
    const std::string gco = temp_path(name + ".gco");
    ASSERT_EQ(put_gco(gco.c_str(), 1, block.gco_data, block.num_ents), 0);
    ASSERT_TRUE(cv5trip::run_trip(programs, gco, temp_path(""), keywords, t.first, "1"))
        << t.first.write_screen << t.first.read_screen;
    t.one = cv5trip::classify(t.first.in.block(), t.first.out.block(), cv5trip::form_changes(), true,
                              cv5trip::datum_names(t.first.write_log));
    // A read that gave nothing has no second trip.
    if (t.first.out.block()->num_ents == 0) return;
    cv5trip::stamp_colours(*t.first.out.block(), true);
    const std::string again = temp_path(name + "_again.gco");
    ASSERT_EQ(put_gco(again.c_str(), 1, t.first.out.slots(), t.first.out.block()->num_ents), 0);
    ASSERT_TRUE(cv5trip::run_trip(programs, again, temp_path(""), keywords, t.second, "2"))
        << t.second.write_screen << t.second.read_screen;
    t.two = cv5trip::classify(t.second.in.block(), t.second.out.block(), cv5trip::second_trip_changes(), true,
                              cv5trip::datum_names(t.second.write_log));
    std::cout << "[" << name << "] seconds " << t.first.write_seconds << " " << t.first.read_seconds << " "
              << t.second.write_seconds << " " << t.second.read_seconds << " exits " << t.first.write_exit << " "
              << t.first.read_exit << " " << t.second.write_exit << " " << t.second.read_exit << "\n";
    std::cout << "[" << name << "] first trip: " << t.one.totals() << "\n"
              << t.one.text() << "[" << name << "] second trip: " << t.two.totals() << "\n"
              << t.two.text();
  }
  // A generated model through both trips, the totals of each expected.
  void model_trip(void (*fill)(Test_block&), const std::string& name, const cv5trip::Keywords& keywords,
                  const std::string& first, const std::string& second, Trips& t) {
    Test_block source;
    fill(source);
    trips(*source.block(), name, keywords, t);
    EXPECT_EQ(t.one.totals(), first);
    EXPECT_EQ(t.two.totals(), second);
  }
};

// The totals of a trip's table: whole, changed in form, wrong, lost, new
// and also made.  Axis systems (ESPACE) are written and read back: the
// table pairs them by order with the ones the read leg makes; their
// colour, layer, data tag and scale do not travel (changes of form).  Curves,
// planes, free surfaces and faces are compared by their shapes too: an arc,
// an ellipse, a NURBS curve or a plane read back in another parametrisation
// is changed in form, by the row of its change, and a change of kind holds
// only for the same shape.  The entities each counts, with what differs,
// are in the test's output; the wrong, lost and new ones are the legs' open
// faults.
//
// Of the wireframe model the arc (its angles a turn on), the ellipse (its
// theta turned into its frame), the trimmed NURBS curve (cut to its range),
// the B-spline and the Bezier curve (read as NURBS curves) are changed in
// form, each the same shape.  Lost: the two groups (no group is read
// without "groups_on") and the text (no writer of the part takes a text:
// named as not written, the write exits 1).
TEST_F(Cv5_round_trip, wireframe_model) {
  Trips t;
  model_trip(fill_wireframe, "wireframe", {}, "whole 3, changed 13, wrong 0, lost 3, new 0, also made 3",
             "whole 19, changed 0, wrong 0, lost 0, new 0, also made 0", t);
  // The polyline of two sections comes back as a curve for each.
  const cv5trip::Row* sections = t.one.row_of(12);
  ASSERT_TRUE(sections);
  EXPECT_EQ(sections->verdict, cv5trip::Verdict::changed) << t.one.text();
  EXPECT_EQ(sections->also_made.size(), 1u);
  // The two composite members come back as curves of their own.
  const cv5trip::Row* comp = t.one.row_of(15);
  ASSERT_TRUE(comp);
  EXPECT_EQ(comp->verdict, cv5trip::Verdict::changed);
  EXPECT_EQ(comp->also_made.size(), 1u);
}

// Geometrical sets are read as groups under "groups_on"; "group_struct"
// reads each as a detail placed by a ditto.  Both groups come back with
// their members and nesting (changed in form: no layer nor colour), and
// the second trip keeps them whole.  The read also makes groups of the
// part, its main body and the open body (the first trip's new rows), which
// the second trip writes back where they were read: the part's group makes
// no container, the main body's group (the main body's own name as its
// display name) writes its members into the main body, not into a set
// PartBody inside it, and the open body's is a set; so the second trip
// comes back whole.
TEST_F(Cv5_round_trip, wireframe_model_with_groups) {
  cv5trip::Keywords keywords;
  keywords.read = {"groups_on"};
  Trips t;
  model_trip(fill_wireframe, "wireframe_groups_on", keywords,
             "whole 3, changed 15, wrong 0, lost 1, new 3, also made 3",
             "whole 24, changed 0, wrong 0, lost 0, new 0, also made 0", t);
  for (const int id : {17, 19}) {
    const cv5trip::Row* group = t.one.row_of(id);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->verdict, cv5trip::Verdict::changed) << t.one.text();
  }
  int sets = 0;
  for (const cv5trip::Row& r : t.two.rows)
    if (r.name == "INNER" || r.name == "OUTER") {
      ++sets;
      EXPECT_EQ(r.verdict, cv5trip::Verdict::whole) << t.two.text();
    }
  EXPECT_EQ(sets, 2);
}

// The second trip of the structure form writes the read's dittos of the
// part, its main body and its open body as the part they stand for (its
// members the part's own entities: the wireframe in the open body) and
// every other ditto as an instance in a product (each detail a part, or a
// product when it holds dittos too, its own geometry then a part
// "<detail>.1" placed in it), and reads the product back: the part's three
// dittos come back around the part the product's own geometry is written
// as (the part under the name the layer gives it, the main body's loose
// strings in the open body, its sets beside it), the two sets as instances
// (changed in form), every entity inside them whole where the product
// places them, each set's part placed with the groups of its own part,
// main body and open body around its geometry (the legs' structure).  The
// third trip takes those groups for the part they stand for too and comes
// back as the second: the fixed point.
TEST_F(Cv5_round_trip, wireframe_model_with_group_struct) {
  cv5trip::Keywords keywords;
  keywords.read = {"groups_on", "group_struct"};
  Trips t;
  model_trip(fill_wireframe, "wireframe_groups", keywords, "whole 3, changed 15, wrong 0, lost 1, new 3, also made 3",
             "whole 19, changed 5, wrong 0, lost 0, new 0, also made 0", t);
  for (const int id : {17, 19}) {
    const cv5trip::Row* group = t.one.row_of(id);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->read_kind, GCO_DITTO);
    EXPECT_EQ(group->verdict, cv5trip::Verdict::changed) << t.one.text();
  }
  EXPECT_TRUE(t.one.made.empty()) << t.one.text();
  int instances = 0, structure = 0;
  for (const cv5trip::Row& r : t.two.rows) {
    if (r.kind != GCO_DITTO) continue;
    ASSERT_EQ(r.differences.size(), 1u) << t.two.text();
    EXPECT_EQ(r.verdict, cv5trip::Verdict::changed) << t.two.text();
    if (r.name == "INNER" || r.name == "OUTER") {
      ++instances;
      EXPECT_EQ(r.differences[0].field, "set") << t.two.text();
      EXPECT_EQ(r.differences[0].now, "instance") << t.two.text();
    } else {
      ++structure;
      EXPECT_EQ(r.differences[0].field, r.name == "Part1" ? "part structure name" : "part structure members")
          << t.two.text();
    }
  }
  EXPECT_EQ(instances, 2);
  EXPECT_EQ(structure, 3);
  EXPECT_EQ(t.two.made.size(), 8u) << t.two.text();  // the two sets' parts' groups, two own-geometry parts
  ASSERT_GT(t.second.out.block()->num_ents, 0);
  cv5trip::stamp_colours(*t.second.out.block(), true);
  const std::string third = temp_path("wireframe_groups_third.gco");
  ASSERT_EQ(put_gco(third.c_str(), 1, t.second.out.slots(), t.second.out.block()->num_ents), 0);
  cv5trip::Trip trip;
  ASSERT_TRUE(cv5trip::run_trip(programs, third, temp_path(""), keywords, trip, "3"));
  const cv5trip::Table three =
      cv5trip::classify(trip.in.block(), trip.out.block(), cv5trip::second_trip_changes(), true);
  EXPECT_EQ(three.totals(), "whole 32, changed 0, wrong 0, lost 0, new 0, also made 0") << three.text();
  EXPECT_TRUE(three.made.empty()) << three.text();
}

// The plane comes back from its face's surface with axes of its own (the
// same plane, changed in form); its one huge face also gives the axis
// system of the plane (new).
TEST_F(Cv5_round_trip, surfaces_model) {
  Trips t;
  model_trip(fill_surfaces, "surfaces", {}, "whole 0, changed 11, wrong 0, lost 0, new 1, also made 0",
             "whole 12, changed 0, wrong 0, lost 0, new 0, also made 0", t);
  // The face standing alone keeps its layer and name.
  const cv5trip::Row* face = nullptr;
  for (const cv5trip::Row& r : t.one.rows)
    if (r.kind == GCO_FACE) face = &r;
  ASSERT_TRUE(face);
  EXPECT_EQ(face->verdict, cv5trip::Verdict::changed) << t.one.text();
  // The sphere comes back on both trips bounded by its seam, pole to pole:
  // no edge of its face starts and ends at one point.
  const cv5trip::Row* sphere = nullptr;
  for (const cv5trip::Row& r : t.one.rows)
    if (r.kind == GCO_SPHERE) sphere = &r;
  ASSERT_TRUE(sphere && sphere->out_id >= 0) << t.one.text();
  EXPECT_EQ(edges_at_one_point(t.first.out.block(), sphere->out_id), std::make_pair(0, 2));
  const cv5trip::Row* again = t.two.row_of(sphere->out_id);
  ASSERT_TRUE(again && again->out_id >= 0) << t.two.text();
  EXPECT_EQ(again->verdict, cv5trip::Verdict::whole) << t.two.text();
  EXPECT_EQ(edges_at_one_point(t.second.out.block(), again->out_id), std::make_pair(0, 2));
}

TEST_F(Cv5_round_trip, facets_model) {
  cv5trip::Keywords keywords;
  keywords.env = {{"VX_CATIA5_FSOLIDS", "1"}};
  Trips t;
  model_trip(fill_facets, "facets", keywords, "whole 0, changed 2, wrong 0, lost 0, new 0, also made 0",
             "whole 2, changed 0, wrong 0, lost 0, new 0, also made 0", t);
  // The facetted solid comes back as a solid of its faces, in its colour
  // and on its layer; its name follows the solids' rule (written under
  // name_solids, read under feature_name, else its feature's), changed in
  // form as a B-rep solid's is.
  const cv5trip::Row* solid = t.one.row_of(2);
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->read_kind, GCO_BREPSOL) << t.one.text();
  for (const cv5trip::Difference& d : solid->differences) EXPECT_NE(d.field, "layer");
}

TEST_F(Cv5_round_trip, facets_alone_model) {
  Trips t;
  model_trip(fill_facets_alone, "facets_alone", {}, "whole 0, changed 1, wrong 0, lost 0, new 0, also made 0",
             "whole 1, changed 0, wrong 0, lost 0, new 0, also made 0", t);
}

// A solid's name is written only under "name_solids" (as its body's
// alias), and read from its body only under "feature_name": without them
// the solid comes back under its feature's name.
TEST_F(Cv5_round_trip, solid_model) {
  Trips t;
  model_trip(fill_solid, "solid", {}, "whole 0, changed 1, wrong 0, lost 0, new 0, also made 0",
             "whole 1, changed 0, wrong 0, lost 0, new 0, also made 0", t);
  ASSERT_FALSE(t.one.rows.empty());
  const cv5trip::Row& solid = t.one.rows.front();
  EXPECT_EQ(solid.read_kind, GCO_BREPSOL) << t.one.text();
  bool renamed = false;
  for (const cv5trip::Difference& d : solid.differences) renamed = renamed || d.field == "name";
  EXPECT_TRUE(renamed) << t.one.text();
}

TEST_F(Cv5_round_trip, solid_model_with_its_name) {
  cv5trip::Keywords keywords;
  keywords.write = {"name_solids"};
  keywords.read = {"feature_name"};
  Trips t;
  model_trip(fill_solid, "solid_named", keywords, "whole 1, changed 0, wrong 0, lost 0, new 0, also made 0",
             "whole 1, changed 0, wrong 0, lost 0, new 0, also made 0", t);
  ASSERT_FALSE(t.one.rows.empty());
  for (const cv5trip::Difference& d : t.one.rows.front().differences) EXPECT_NE(d.field, "name") << t.one.text();
}

// Each named solid of a part is written into a body of its own (the main
// body takes the first), so every one keeps its name: with one body for
// them all each renamed it, and all came back under the last name.
TEST_F(Cv5_round_trip, solids_model_with_their_names) {
  cv5trip::Keywords keywords;
  keywords.write = {"name_solids"};
  keywords.read = {"feature_name"};
  Trips t;
  model_trip(fill_two_solids, "solids_named", keywords, "whole 2, changed 0, wrong 0, lost 0, new 0, also made 0",
             "whole 2, changed 0, wrong 0, lost 0, new 0, also made 0", t);
  std::vector<std::string> names;
  for (const cv5trip::Row& r : t.one.rows) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"BLOCK", "SMALL BLOCK"})) << t.one.text();
}

// The shipped samples: CATIA V4 models through cvfil_gcv, the NX samples'
// .gco files, CATIA V5 parts through cv5_gcv.
struct Sample {
  std::string file, reader;  // reader: "" a .gco file
  std::vector<std::string> keywords;
  std::string first, second;  // the totals of the two trips
  cv5trip::Keywords trip = {};  // the keywords of both trips' runs
};

class Cv5_sample_trip : public Cv5_round_trip {
 protected:
  void sample(const Sample& s) {
    Trips t;
    sample(s, t);
  }
  void sample(const Sample& s, Trips& t) {
    SCOPED_TRACE(s.file);
    const std::string data = std::string(GCV_TEST_DATA_DIR) + "/";
    std::string gco = data + s.file;
    const std::string base = std::filesystem::path(s.file).stem().string();
    if (!s.reader.empty()) {
      gco = temp_path(base + "_source.gco");
      std::vector<std::string> argv = {s.reader, data + s.file, gco};
      argv.insert(argv.end(), s.keywords.begin(), s.keywords.end());
      Program_setup setup;
      setup.folder = temp_path("");
      setup.env = {{"TEMP", temp_path("")}};
      run_program(argv, setup);
    }
    Loaded_block loaded;
    ASSERT_GT(load_gco_file(gco.c_str(), loaded.block()), 0);
    trips(*loaded.block(), base, s.trip, t);
    EXPECT_EQ(t.one.totals(), s.first);
    EXPECT_EQ(t.two.totals(), s.second);
  }
};

// Its ellipse comes back with its theta turned into its frame (the same
// shape, changed in form).  Its note is written as a 3D text and read as a
// semantic text (changed in form): made with a blank appearance, its text
// with the read's properties (an absolute origin, its font CHR_DSUS as
// font id 0 without a name, line spacing 0.5, no character spacing nor
// width, its justification, a frame), without a colour attribute (its
// colour is written on the text and stays in its sub-texts on read), so
// the second trip gives the note read without a colour none and it comes
// back whole.  Its axis system is written;
// the read also makes one of the huge GROUND plane beside the plane (new),
// which the second trip writes and reads back as the one the plane stands
// on, not made twice.
TEST_F(Cv5_sample_trip, catia4_wireframe) {
  sample({"catia4/wireframe.model",
          CVFIL_GCV,
          {},
          "whole 2, changed 9, wrong 0, lost 0, new 1, also made 0",
          "whole 12, changed 0, wrong 0, lost 0, new 0, also made 0"});
}
// Its spline comes back with its triple knots taken out, flagged uniform
// as its knots now are, so the second trip reads it alike; it and *CRV4
// (a knot fewer) are the same shapes, changed in form, as is the
// constraint-point curve, read as the NURBS curve of degree 1 through its
// points.  It is written as a product: the two dittos of its detail (at
// scale 2, one mirrored) each an instance of a part of the detail's
// geometry scaled (and mirrored) for it, placed without the scale, and its
// own geometry a part placed beside them (the legs' structure).  The
// dittos are changed in form (their scale in the parts' geometry, no
// colour), the detail's point, line and arc whole where each instance
// places them, but for the mirrored arc's angles (the same shape).  The
// second trip writes the three instances again and equals the first.
TEST_F(Cv5_sample_trip, catia4_structure) {
  Trips t;
  sample({"catia4/structure.model",
          CVFIL_GCV,
          {},
          "whole 5, changed 7, wrong 0, lost 0, new 0, also made 0",
          "whole 13, changed 0, wrong 0, lost 0, new 0, also made 0"},
         t);
  int placed = 0;
  for (const cv5trip::Row& r : t.one.rows)
    if (!r.through.empty()) {
      ++placed;
      EXPECT_NE(r.verdict, cv5trip::Verdict::wrong) << t.one.text();
    }
  EXPECT_EQ(placed, 6) << t.one.text();  // three entities, placed twice
  ASSERT_EQ(t.one.made.size(), 1u) << t.one.text();
  EXPECT_NE(t.one.made[0].line.find("\"structure_1\""), std::string::npos) << t.one.text();
}
// Its two pipe primitives are ribs: each back as a B-rep solid of the
// pipe's volume (changed in form) beside its profile sketch's disc (also
// made).  *PINCH, two faces of a curved surface cut apart where the
// surface collapses, each bounded by P-curves alone, is sewn into one
// join of both and comes back as an open solid of two faces (its layer
// the only change).  Lost: the facetted solids, written only under
// VX_CATIA5_FSOLIDS (named not written).  Their walls come back without seam edges; on the second
// trip they are cut at their seams before any P-curve is made and each
// pipe is a solid again, under the name of its new datum (it had the
// rib's name).
// *SHELLS, three shells apart, comes back as a solid of each piece, all
// under its body's datum name; written again as three solids they take
// three datum names.  Those four are the second trip's changes: without
// "name_solids" and "feature_name" a solid is read under the name the
// write gave its datum, each written solid a datum named anew.
TEST_F(Cv5_sample_trip, catia4_solids) {
  sample({"catia4/solids.model",
          CVFIL_GCV,
          {"pdegen"},
          "whole 0, changed 9, wrong 0, lost 2, new 0, also made 4",
          "whole 9, changed 4, wrong 0, lost 0, new 0, also made 0"});
}
// With "name_solids" and "feature_name" every solid keeps its name (each
// in a body of its own); the three pieces of *SHELLS come back as a solid
// each under its name, and go round again under it: the second trip
// gives back every solid as it read it.
TEST_F(Cv5_sample_trip, catia4_solids_with_their_names) {
  sample({"catia4/solids.model",
          CVFIL_GCV,
          {"pdegen"},
          "whole 0, changed 9, wrong 0, lost 2, new 0, also made 4",
          "whole 13, changed 0, wrong 0, lost 0, new 0, also made 0",
          {{"name_solids"}, {"feature_name"}, {}}});
}
// The CSG solids are written as their histories and read back (without
// "smart") as the B-rep of their bodies, each paired with its B-rep solid
// under its last feature's name, the discs of its sketches also made: three
// have the volumes of their mass properties (changed in form).
// BLOCK_BOSS_SLOT is changed by its slot's ends: the slot, cut into the
// block along its axis, is written with rounded ends, pocketed between its
// end centres and closed by two half turns, where the mass properties take
// its cross-section along its whole length; it comes back of the volume
// that shape gives (24141.6, 24000 + 80 pi - 72 - 12 pi, for 24131.3; the
// write warns its history differs from its mass properties).  Lost:
// TRANSLATED, whose translation the write does not make (named not
// written, nothing of its history left in the part).  The sketches of their grooves and
// slots come back as strings of their own (new), and the mirrored block's
// body (its transformation written) is one more.  On the second trip
// every solid is a solid again (the faces that cross a seam cut before any
// P-curve is made), each changed in its name only: written as a datum
// without its name (no "name_solids") and read under the datum's.
TEST_F(Cv5_sample_trip, nx_placed) {
  sample({"nx/csg_placed.gco",
          "",
          {},
          "whole 0, changed 4, wrong 0, lost 1, new 18, also made 9",
          "whole 27, changed 4, wrong 0, lost 0, new 0, also made 0"});
}
// With "name_solids" and "feature_name" the first trip is the one above
// (a history's bodies are written without names: the solids come back
// under their last features' names), and on the second trip every solid
// keeps that name: each is written into a body of its own named after it
// and read under its body's name.  The second trip equals the first.
TEST_F(Cv5_sample_trip, nx_placed_with_their_names) {
  sample({"nx/csg_placed.gco",
          "",
          {},
          "whole 0, changed 4, wrong 0, lost 1, new 18, also made 9",
          "whole 31, changed 0, wrong 0, lost 0, new 0, also made 0",
          {{"name_solids"}, {"feature_name"}, {}}});
}
// Both solids come back as solids (their walls cut at the seams before
// any P-curve is made), under their features' names.  On the second trip
// both solids go round again as they came (the pocket's wall a cylinder
// and the pad's sides planes, as the layer's pads and pockets make them).
TEST_F(Cv5_sample_trip, caa_features) {
  sample({"caa/features.CATPart",
          CV5_GCV,
          {},
          "whole 3, changed 2, wrong 0, lost 0, new 0, also made 0",
          "whole 5, changed 0, wrong 0, lost 0, new 0, also made 0"});
}


// Every curve and surface kind of the CATIA V5 sample, unnamed: each comes
// back under the name of the feature made for it, off layer 0, changed in
// form as the generated models' are; the plane's face also gives its axis
// system (new).  The third surface of revolution, whose profile ends on
// its axis, is written as a face whose side there is a point.  The faces
// of the sphere and of the second (spindle) torus are bounded by their
// seams alone: read back, the seam's return lies a period over, and the
// second trip writes them again as they came.
TEST_F(Cv5_sample_trip, catia5_geometry) {
  sample({"catia5/geometry.gco",
          "",
          {},
          "whole 0, changed 24, wrong 0, lost 0, new 1, also made 1",
          "whole 26, changed 0, wrong 0, lost 0, new 0, also made 0"});
}
// Primitive solids without mass properties: the sphere, box, cylinder,
// cone, torus, sweep and pad come back as B-rep solids of the volumes
// their records give (changed in form): the sweep its half disc's area
// times its length, the pad its rounded rectangle's times its height.
// Each sketch comes back as an entity of its own (new).  On the second
// trip the sphere's and torus's faces, read without loops, are bounded by
// their seams, and the cone's wall, read on a cone of negative angle, is
// written on that cone about its reversed axis, still facing out of the
// solid; every solid comes back renamed by the names rule.
TEST_F(Cv5_sample_trip, catia5_primitives) {
  sample({"catia5/primitives.gco",
          "",
          {},
          "whole 0, changed 7, wrong 0, lost 0, new 9, also made 0",
          "whole 9, changed 7, wrong 0, lost 0, new 0, also made 0"});
}
// CSG solids with dittos as operands: each ditto's detail written as a
// part of its own and its solid copied into the part, in a body removed
// from the block (changed in form: read under the name of the remove
// feature, or of the pocket for the one without a ditto).  The points,
// lines and planes the copies are placed by come back as entities of their
// own (new).  The second trip renames the three solids by the names rule.
TEST_F(Cv5_sample_trip, catia5_ditto_history) {
  sample({"catia5/ditto_history.gco",
          "",
          {},
          "whole 0, changed 3, wrong 0, lost 0, new 12, also made 3",
          "whole 15, changed 3, wrong 0, lost 0, new 0, also made 0"});
}
// A product of a model in inches holding an annotation (compared in the
// millimetres it is written and read back in): the solid of the instance's
// detail comes back where the product places it, the instance and its
// untagged nested ditto (an instance under the name CATIA V5 gives it,
// "Inner.1", its detail's part number and a number) changed in form, the
// nested ditto's line and point where the two instances place them.  The
// part "Bracket.1.1" of the bracket's own geometry is the legs' own.
// Lost: the annotation of the product (named not written: no part is
// listed to carry it).  The second trip equals the first.
TEST_F(Cv5_sample_trip, catia5_pmi_assembly) {
  Trips t;
  sample({"catia5/pmi_assembly.gco",
          "",
          {},
          "whole 0, changed 5, wrong 0, lost 1, new 0, also made 0",
          "whole 6, changed 0, wrong 0, lost 0, new 0, also made 0"},
         t);
  // The instance where the product placed it, in millimetres.
  for (const cv5trip::Row& r : t.one.rows)
    for (const cv5trip::Difference& d : r.differences) EXPECT_NE(d.field, "placement") << t.one.text();
}
// A part of a model in inches (compared in the millimetres it is written
// and read back in) with four notes, its axis system (changed: written
// without its scale) and its open box.  The notes are changed in form as
// the texts sample's are, each paired by its name or its text: the datum
// target comes back as a text; the note whose first line holds two sub-texts,
// written as an annotation of its whole text for each (the second named
// after it, the first, "Text.2", also made and holding the leader), with
// its line from (0, 0) to (-1, -1) ending in an arrow back as a leader
// from the arrow's point to the text's anchor, without the arrow (the
// 8-bit text read makes no terminators); the rendered note, written as a
// sketch of its line (its text not written), back as the sketch's string
// in the sketch's standard line colour (black, 0): the write gives the
// sketch's line its graphic's colour (0x0000FF) and the note's colour the
// sketch's faces, and the read takes the sketch's own line colour, which
// it has not.  On the second trip the two texts of that
// note, of two lines each, come back with their blocks' origins at their
// absolute sub-texts' points (50.8 to -63.5), their texts and their
// leaders where they were.
TEST_F(Cv5_sample_trip, catia5_pmi_part) {
  sample({"catia5/pmi_part.gco",
          "",
          {},
          "whole 0, changed 6, wrong 0, lost 0, new 0, also made 1",
          "whole 5, changed 2, wrong 0, lost 0, new 0, also made 0"});
}
// Four notes, each written as a 3D text and read as a semantic text,
// changed in form: the fields a 3D text does not carry (the text kind 9
// "Above", its proportion, direction and reference) read as a new text's,
// each relative sub-text at an absolute origin where it stood, the UTF-8
// note as the codes of its characters, and the note of three lines,
// written as one text of line feeds anchored at its bottom line, as one
// sub-text of that text at the anchor (9 below its first line, the two
// lines of 3 x 1.5 below it).  The second trip changes
// two in form only: the diameter sign, read from the written UTF-8 text
// as its signed byte (-125), is written as its code with its text symbol
// and read back as the symbol's code (131); the note of three lines,
// written in a plane through its absolute sub-text's point, comes back
// with its block's origin there (50 to 41), its text where it was.
TEST_F(Cv5_sample_trip, catia5_texts) {
  sample({"catia5/texts.gco",
          "",
          {},
          "whole 0, changed 4, wrong 0, lost 0, new 0, also made 0",
          "whole 2, changed 2, wrong 0, lost 0, new 0, also made 0"});
}
// The annotated CATIA V5 part: its notes come back without their colours
// (the semantic texts read take none), their characters as themselves, the
// greater-or-equal sign (138, a text symbol) too; the flag note as a text
// (its sub_type -2 read as -1).  The second trip equals the first.
TEST_F(Cv5_sample_trip, caa_pmi) {
  Trips t;
  sample({"caa/pmi.CATPart",
          CV5_GCV,
          {},
          "whole 1, changed 2, wrong 0, lost 0, new 0, also made 0",
          "whole 3, changed 0, wrong 0, lost 0, new 0, also made 0"},
         t);
  // The sign by its code on both trips, never by its signed byte.
  for (GCO_block_struct* b : {t.first.out.block(), t.second.out.block()}) {
    int signs = 0, bytes = 0;
    for (int id = 0; id < b->num_ents; ++id) {
      const auto* d = b->gco_data[id].header && b->gco_data[id].header->entity_type == GCO_DIMENSION2
                          ? static_cast<const DIMENSION2*>(b->gco_data[id].entity)
                          : nullptr;
      for (int i = 0; d && d->text && i < d->ntext; ++i)
        for (int j = 0; d->text[i] && d->text[i]->stxt && j < d->text[i]->nstxt; ++j) {
          const Gco_char_string* str = d->text[i]->stxt[j] ? d->text[i]->stxt[j]->string : nullptr;
          for (int k = 0; str && str->gco_chars && k < str->nchars; ++k) {
            signs += str->gco_chars[k] == 138;
            bytes += str->gco_chars[k] == 138 - 256;
          }
        }
    }
    EXPECT_EQ(signs, 1);
    EXPECT_EQ(bytes, 0);
  }
}
// The solids of a CATIA V5 part read back and written again: the cube,
// cylinder, sphere, torus and voided block come back renamed by the names
// rule (the sphere's and torus's faces, read without loops, bounded by
// their seams first), the axis systems without colours.  The two open
// solids of faces that meet on one edge and of two faces on one surface
// apart are changed in form: the join of their faces does not make one
// (the update refuses the assemble, which is removed), so each is named
// not translated and its faces stay in the part apart, each back as a
// one-face open solid under its face feature's name (one paired, the
// others also made).  The second trip
// gives back every entity as it read it.
TEST_F(Cv5_sample_trip, caa_solids) {
  sample({"caa/solids.CATPart",
          CV5_GCV,
          {},
          "whole 3, changed 9, wrong 0, lost 0, new 0, also made 3",
          "whole 15, changed 0, wrong 0, lost 0, new 0, also made 0"});
}
// Prisms written as pads and pockets.  Lost: the sample's sixteen vertices
// and edges left standalone around its plate's two faces (no writer takes
// a vertex or an edge: each named not written).  PRISM_LIMIT_PLANE is
// changed by its limit: written to its end length from its start, its
// limit plane not written, it comes back of the volume its contour gives
// along that length (6000, 200 by 30, for 5000; the write warns its
// history differs).  The second trip renames the three solids by the
// names rule.
TEST_F(Cv5_sample_trip, nx_prisms) {
  sample({"nx/csg_prisms.gco",
          "",
          {},
          "whole 0, changed 3, wrong 0, lost 16, new 0, also made 4",
          "whole 4, changed 3, wrong 0, lost 0, new 0, also made 0"});
}
// Dress-ups: the chamfered, drafted and shelled blocks come back under
// their last features' names (a chamfer's named by its own line).  Lost:
// BLOCK_FILLETS, whose variable fillet has no writer (named, its history
// removed).  The second trip renames the three by the names rule.
TEST_F(Cv5_sample_trip, nx_blends) {
  sample({"nx/csg_blends.gco",
          "",
          {},
          "whole 0, changed 3, wrong 0, lost 1, new 1, also made 3",
          "whole 4, changed 3, wrong 0, lost 0, new 0, also made 0"});
}
// Sweeps of spline profiles.  Lost: the three whose rational or parabolic
// profile's sweep makes nothing (named, their histories removed).  On the
// second trip VASE_CONE_QUARTER's wall, read on a cone of negative angle,
// is written on that cone about its reversed axis, still facing out of
// the solid; both solids come back renamed by the names rule.
TEST_F(Cv5_sample_trip, nx_splines) {
  sample({"nx/csg_splines.gco",
          "",
          {},
          "whole 0, changed 2, wrong 0, lost 3, new 0, also made 2",
          "whole 2, changed 2, wrong 0, lost 0, new 0, also made 0"});
}

// A pipe of radius 2 along a line, then a quarter turn of radius 10: its
// history comes back as a B-rep solid of a cylinder's and a quarter
// torus's faces, both read from CATIA V5, whose frame the write turns half
// a revolution about the torus's axis.  On the second trip every edge's
// P-curves on its two faces merge into one edge curve: the torus written
// over the face, not half a turn away from it, where the tube circle the
// faces share projected onto the far side of the tube (4 away) and merged
// only at gap 5 ("Error: Failed to merge with curves", the write exiting 1).
TEST_F(Cv5_round_trip, a_bent_pipe_read_back_is_written_again_with_its_edges_merged) {
  Test_block source;
  source.add(GCO_DESIGN, create_design(900, "BENT_PIPE", 'a', 0, 0, 1.0));
  namespace pf = primitive_fixtures;
  const double pi = 3.14159265358979323846;
  const int line = pf::add_line(source, {0, 0, 0}, {30, 0, 0});
  const int pipe = pf::add_pipe(source, {line, pf::add_arc(source, {30, 10, 0}, 10, -pi / 2, 0)}, 2);
  source.slots()[pipe].header->usage = 'g';
  const double straight = 120 * pi, bent = 20 * pi * pi, shift = 10.1 * 2 / pi;
  nx_samples::add_csg_solid(source, "BENT_PIPE", {{{0, pipe, 0}}},
                            {straight + bent, 4 * pi * (30 + 5 * pi) + 8 * pi,
                             (straight * 15 + bent * (30 + shift)) / (straight + bent),
                             bent * (10 - shift) / (straight + bent), 0});
  Trips t;
  trips(*source.block(), "bent_pipe", {}, t);
  EXPECT_EQ(t.one.totals(), "whole 0, changed 1, wrong 0, lost 0, new 0, also made 2");
  EXPECT_EQ(t.two.totals(), "whole 2, changed 1, wrong 0, lost 0, new 0, also made 0");
  EXPECT_EQ(t.second.write_exit, 0) << t.second.write_screen;
}

// A rectangle from radius 10 to 20 turned a whole turn about z (the
// sweeps samples' VASE_RING): its history comes back as a closed B-rep
// solid of two rings on planes and two cylinders, each ring's loops (the
// kernel lists the hole first) read outer loop first; it was once read as
// an open solid without its rings ("Edgeloop 1 location isInner").  The
// second trip writes that B-rep and reads it back as it was, renamed by
// the names rule.
TEST_F(Cv5_round_trip, a_ring_turned_about_its_axis_comes_back_closed_on_both_trips) {
  Test_block source;
  source.add(GCO_DESIGN, create_design(900, "RING", 'a', 0, 0, 1.0));
  namespace pf = primitive_fixtures;
  const double pi = 3.14159265358979323846;
  const std::vector<int> ids = pf::add_polygon(source, {{10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {10, 0, 10}});
  const int vase =
      pf::add_vase(source, {pf::Contour_solid{{ids}}}, {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}, {0, 0, 1}, 0, 2 * pi);
  source.slots()[vase].header->usage = 'g';
  nx_samples::add_csg_solid(source, "VASE_RING", {{{0, vase, 0}}}, {3000 * pi, 1200 * pi, 0, 0, 5});
  Trips t;
  trips(*source.block(), "ring", {}, t);
  EXPECT_EQ(t.one.totals(), "whole 0, changed 1, wrong 0, lost 0, new 0, also made 1");
  EXPECT_EQ(t.two.totals(), "whole 1, changed 1, wrong 0, lost 0, new 0, also made 0");
}

// A triangle of base 10 and height 20 on the z axis turned a whole turn
// about it (the tapers sample's VASE_CONE_WHOLE): its history comes back as
// a closed B-rep solid of a disc and a cone up to its apex, whose face is
// read bounded by the base circle alone, nothing at the apex.  The second
// trip writes that face's cone from the circle to the apex (its loop spans
// no length along the cone: the cone was refused, the solid back as an
// open solid of the disc) and reads the solid back closed, renamed by the
// names rule.
TEST_F(Cv5_round_trip, a_cone_turned_whole_comes_back_closed_on_both_trips) {
  Test_block source;
  source.add(GCO_DESIGN, create_design(900, "CONE", 'a', 0, 0, 1.0));
  namespace pf = primitive_fixtures;
  const double pi = 3.14159265358979323846;
  const std::vector<int> ids = pf::add_polygon(source, {{0, 0, 0}, {10, 0, 0}, {0, 0, 20}});
  const int vase =
      pf::add_vase(source, {pf::Contour_solid{{ids}}}, {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}, {0, 0, 1}, 0, 2 * pi);
  source.slots()[vase].header->usage = 'g';
  nx_samples::add_csg_solid(source, "VASE_CONE_WHOLE", {{{0, vase, 0}}},
                            {2000 * pi / 3, pi * 10 * std::sqrt(500.0) + 100 * pi, 0, 0, 5});
  Trips t;
  trips(*source.block(), "cone", {}, t);
  EXPECT_EQ(t.one.totals(), "whole 0, changed 1, wrong 0, lost 0, new 0, also made 1");
  EXPECT_EQ(t.two.totals(), "whole 1, changed 1, wrong 0, lost 0, new 0, also made 0");
  EXPECT_EQ(t.second.write_exit, 0) << t.second.write_screen;
}

// Solids of every feature kind.  SHAFT_GROOVES and VASE_HALF_DISC come
// back as B-rep solids of all their faces: the groove's rings on planes
// between two circles, listed hole first by the kernel, and the shaft's
// band across its sphere, both of whose circles measure as holes, once
// lost their faces (read as open solids).  Changed by the shapes the
// write gives their features, each back of the volume its shape gives:
// SHAFT_GROOVES by its ball-end groove, written with straight walls from
// the shaft's face down to its ball's centre above the ball's half
// circle, where the mass properties take the ball's torus alone (17667.6
// for 17678.2); BLOCK_U_BALL_SLOTS by its slots' ends, cut into the block
// along their axis with rounded ends, where the mass properties take
// their cross-sections along their whole lengths (47343 for 47267.2);
// PRISM_LIMIT_BSURFACE by its limit, its limit surface not written (12000,
// 400 by 30, for 7663.89); BLOCK_TAPERED_ROUNDED_POCKET by its taper,
// its rounded profile drafted, its corners cones narrowing with its walls,
// where the mass properties round the leaning corner edges (46432.5 for
// 46446.3).  Lost, and named not written: BLOCK_DEEP_ROUNDED_POCKETS,
// whose floor fillet the write cannot compute; nothing of its history
// stays in the part.  The second trip renames solids by the names rule.
TEST_F(Cv5_sample_trip, nx_kinds) {
  sample({"nx/csg_kinds.gco",
          "",
          {},
          "whole 0, changed 8, wrong 0, lost 33, new 14, also made 18",
          "whole 32, changed 8, wrong 0, lost 0, new 0, also made 0"});
}

// The CSG solids of primitives, written as their histories and read back
// as the B-rep of their bodies, each under its last feature's name (the
// intersected blocks under their intersect feature's) and of the volume of
// its mass properties (changed in form), the discs of its sketches also
// made.  SPHERE_CONE, a sphere and a cone apart, is one body of two
// volumes, read as a B-rep solid of each (the cone's also made): their
// volumes together are the union's.  PYRAMID, which has no feature of its
// own, is written as a B-rep solid datum in its body and read under the
// datum's name.  The shafts' sketches of the sphere and the cone, open
// profiles closed along their axes, are wires: read as an arc and two
// lines (new).  TUBE's sketch of two circles is a ring, its inner circle a
// hole.  On the second trip SPHERE_CONE's cone, whose face runs from its
// base circle, its only edge, to its apex, is written up to its apex, and
// every solid comes back renamed by the names rule.
TEST_F(Cv5_sample_trip, nx_primitives) {
  sample({"nx/csg_primitives.gco",
          "",
          {},
          "whole 0, changed 12, wrong 0, lost 0, new 3, also made 12",
          "whole 14, changed 13, wrong 0, lost 0, new 0, also made 0"});
}

// Turned, piped and swept solids and patterned holes, written as their
// histories (a shaft, ribs, pads less pockets and their patterns) and
// read back as the B-rep of their bodies under their last features'
// names, of the volumes of their mass properties (changed in form), the
// discs of their sketches also made (BENT_PIPE's two: one rib per guide
// curve).  The walls the ribs and pockets sweep along straight lines (the
// pipes', SWEEP's, the holes') are read as the planes and cylinders the
// layer's prisms and ribs make of them.  The patterns' axis and direction
// lines come back as strings of their own (new).  The second trip renames
// the seven solids by the names rule.  No face of either read is on a
// NURBS surface.
TEST_F(Cv5_sample_trip, nx_sweeps) {
  Trips t;
  sample({"nx/csg_sweeps.gco",
          "",
          {},
          "whole 0, changed 7, wrong 0, lost 0, new 3, also made 10",
          "whole 13, changed 7, wrong 0, lost 0, new 0, also made 0"},
         t);
  for (GCO_block_struct* read : {t.first.out.block(), t.second.out.block()}) {
    int nurbs = 0;
    for (int id = 1; id < read->num_ents; ++id)
      nurbs += read->gco_data[id].header && read->gco_data[id].header->entity_type == GCO_PSURFACE;
    EXPECT_EQ(nurbs, 0);
  }
}
// The prisms and the sweeps above in one part, with SKETCHED_PRISM, a pad
// of its rectangle.  Lost and named not written: the sixteen vertices and
// edges left standalone around the plate's two faces (as in nx_prisms)
// and the sketch PROFILE that holds the rectangle's dimensions and
// constraints (no writer takes a sketch on its own), and its two
// expressions, which only carry its dimensions' values ("its sketch gco id
// 98 is not written").  PRISM_LIMIT_PLANE is changed, its limit plane not written, as in
// nx_prisms.  The patterns' lines
// come back new, as above; the second trip renames the eleven solids by
// the names rule.
TEST_F(Cv5_sample_trip, nx_swept) {
  Trips t;
  sample({"nx/csg_swept.gco",
          "",
          {},
          "whole 0, changed 11, wrong 0, lost 19, new 3, also made 15",
          "whole 18, changed 11, wrong 0, lost 0, new 0, also made 0"},
         t);
  for (int id : {89, 90})
    EXPECT_NE(t.first.write_log.find("Error: gco id " + std::to_string(id) +
                                     " (Expressions) not written : its sketch gco id 98 is not written\n"),
              std::string::npos)
        << id;
}

// Tapered prisms, pockets and a cone, written as their histories (a taper
// a draft of the pad's or pocket's own side faces, neutral on its bottom
// face or, for a prism cut through a slab or a ramp from above, on its
// profile's plane) and read back as the B-rep of their bodies under their
// last features' names, each of the volume of its mass properties
// (changed in form), their sketches' faces also made.  The three pockets
// whose corners or floors are rounded come back as their rounded profiles
// drafted, their floors' edges sharp (the draft and the floor fillet
// exclude each other): of the volume of the block less the drafted
// profile.  RAMP_MINUS_TAPERED_STADIUM_TO_ITS_SLANTED_TOP comes back
// whole as well: the draft leaves the two lines its stadium's wall
// shares with the half-cones tolerant (their vertices off their lines
// within the edges' tolerance), so their fins carry their curves, which
// the body's loops and edges take.  Lost, each named not written: the
// three of parabolic profiles, whose curves are neither lines nor arcs, so
// no sketch is made; the slanted square, whose draft about its profile's
// plane, not square to its sweep, the kernel refuses (it tapers about a
// plane square to the pull); and the 72 loose vertices and edges of the
// prisms' limit faces, which no writer takes.  The second trip renames
// every solid by the names rule.
TEST_F(Cv5_sample_trip, nx_tapers) {
  sample({"nx/csg_tapers.gco",
          "",
          {},
          "whole 0, changed 15, wrong 0, lost 76, new 0, also made 23",
          "whole 23, changed 15, wrong 0, lost 0, new 0, also made 0"});
}

}  // namespace
