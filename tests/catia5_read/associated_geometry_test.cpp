// The geometry of a 3D annotation recorded on its entity: the "AT-TYPE"
// list and, with groups, the datum items of its DIMENSION2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/annotations/associated_geometry.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class Associated_geometry : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset_reader_state();
    // A solid (1) with a face (2) on an edge (3) of curve 0; a free wire:
    // an edge (5) of curve 4 and its end vertex (6).
    const int curve = b.add(GCO_POINT);
    solid = b.add(GCO_BREPSOL);
    face = b.add(GCO_FACE, create_face(2100, solid, 0, 1, 1));
    const int faces[2] = {face, -1};
    const int ends[2] = {-1, -1};
    edge = b.add(GCO_EDGE, create_edge(2200, curve, 1, faces, ends));
    wire_curve = b.add(GCO_POINT);
    const int none[2] = {-1, -1};
    wire = b.add(GCO_EDGE, create_edge(2200, wire_curve, 0, none, ends));
    const double at[3] = {0, 0, 0};
    vertex = b.add(GCO_VERTEX, create_vertex(2300, at, -1, 1, &wire));
    note = b.add(GCO_DIMENSION2, create_dimension2(0));
    this->curve = curve;
  }
  void add(int geometry, const char* kind, int tag) {
    char entry[40];
    std::snprintf(entry, sizeof entry, "%s,%d", kind, tag);
    add_associated_geometry_attribute(nullptr, args, b.block(), note, geometry, tag, entry);
  }
  std::string at_type() {
    char* t = VXC_get_text_attribute(b.slots(), note, "AT-TYPE");
    const std::string s = t ? t : "-";
    std::free(t);
    return s;
  }
  const DIMENSION2* dim() { return static_cast<const DIMENSION2*>(b[note].entity); }

  Test_block b{16};
  catia5_read_args args;
  int curve = 0, solid = 0, face = 0, edge = 0, wire_curve = 0, wire = 0, vertex = 0, note = 0;
};

TEST_F(Associated_geometry, TheListGrowsByNewEntriesOnly) {
  add(edge, "EDGE", 12);
  add(edge, "EDGE", 12);
  EXPECT_EQ(at_type(), "EDGE,12");
  add(face, "FACE", 11);
  EXPECT_EQ(at_type(), "EDGE,12,FACE,11");
  // Only the whole list is compared: an earlier entry is listed again.
  add(edge, "EDGE", 12);
  EXPECT_EQ(at_type(), "EDGE,12,FACE,11,EDGE,12");
  int items = 0;
  for (int i = 0; i < b[note].attributes->count; ++i) items += b[note].attributes->items[i].code == 8884;
  EXPECT_EQ(items, 1);
  EXPECT_EQ(dim()->ndatum, 0) << "without groups the record is unchanged";
}

TEST_F(Associated_geometry, WithGroupsEachEntryNamesItsGeometryAndOwner) {
  reader_state.effective_groups = 1;
  struct Case {
    int geometry;
    const char* kind;
    int tag;
    int type, picture;
  };
  const Case cases[] = {{face, "FACE", 11, 25, solid},     {edge, "EDGE", 12, 24, solid},
                        {wire, "EDGE", 13, 24, wire_curve}, {vertex, "VERTEX", 14, 23, wire_curve},
                        {face, "LOOP", 15, 0, -1},         {edge, "EDGE", -1, 0, -1}};
  for (const Case& c : cases) add(c.geometry, c.kind, c.tag);
  ASSERT_EQ(dim()->ndatum, 6);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(cases[k].tag);
    EXPECT_EQ(dim()->datum[k]->he_id, cases[k].geometry);
    EXPECT_EQ(dim()->datum[k]->type, cases[k].type);
    EXPECT_EQ(dim()->datum[k]->picture, cases[k].picture);
    EXPECT_EQ(dim()->datum[k]->dim_point, 0);
  }
}

}  // namespace
