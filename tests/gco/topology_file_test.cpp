// Whole .gco files of the topology, facetted, analytic, CSG and sketch
// records: blocks written with put_gco and loaded with load_gco_file in
// both forms load equal to a fresh build, changed only as loading is
// documented to change them.
#include <algorithm>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"

namespace {
// Writes blocks to a temporary file, loads them back and checks what survived. A table pairs each
// build function with the change that loading makes, and one loop runs every case through both
// file forms; the other tests look at single fields of loaded blocks, at a stored file of older
// bodies and at the warnings for records left out. The builders put the design in first, so the
// record added next has id 1, which the expected changes rely on.
class TopologyFileTest : public Gcv_test {
 protected:
  std::string path() const { return temp_path("topology.gco"); }
};

using topology_fixtures::int_list;
using topology_fixtures::sample;

void add_design(Test_block& b) { b.add(GCO_DESIGN, create_design(900, "PART", '6', 1, 2, 1.0)); }

// A block of every sample record after the design.
void every_sample(Test_block& b) {
  add_design(b);
  for (const topology_fixtures::Sample& s : topology_fixtures::samples()) b.add(s.type, s.make());
}

// Two lines, a parallel constraint over them, a distance expression and the
// sketch that lists them.
void sketch_with_constraints(Test_block& b) {
  add_design(b);
  const int line1 = b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 10.0, 0.0,
                                                    0.0, STRING_ITEM_END));
  const int line2 = b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 5.0, 0.0, 10.0, 5.0,
                                                    0.0, STRING_ITEM_END));
  const double help[3] = {5, 0, 0};
  Constraint_geometry* g1 = create_constraint_geometry(CREATE_CONSTRAINT_FULL, line1, 0, 0, 1,
                                                       help, 0);
  Constraint_geometry* g2 = create_constraint_geometry(CREATE_CONSTRAINT_FULL, line2, 0, 0, 2,
                                                       help, 0.5);
  Constraint_geometry* geoms[2] = {g1, g2};
  const int parallel = b.add(GCO_CONSTRAINT, create_gco_constraint(CREATE_CONSTRAINT_FULL, 4, 2, geoms));
  Constraint_geometry* fixed[1] = {g1};
  const int fix = b.add(GCO_CONSTRAINT, create_gco_constraint(CREATE_CONSTRAINT_FULL, 1, 1, fixed));
  // g1 goes into both constraints, so it can be freed only after the second one is created. From
  // here on the constraints must not depend on g1 or g2.
  gco_free_and_null(g1);
  gco_free_and_null(g2);
  const int distance = b.add(GCO_EXPRESSION, create_expression(CREATE_EXPRESSION_FULL, 0,
                                                               "p7=5.0", 5.0, -1e20, 1e20));
  const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int geom_ids[2] = {line1, line2}, dims[1] = {0}, exps[1] = {distance};
  const int cons[2] = {parallel, fix};
  b.add(GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 2, geom_ids, 1, dims,
                                  exps, 2, cons));
}

// One row of the round trip table. The same build is used for both file forms, so it must give an
// equal block each time it runs. The change is applied to the expected block, not to the loaded
// one.
struct Case {
  const char* name;
  Block_build build;
  Block_change change;  // what loading changes; null for an equal block
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"cube solid", [](Test_block& b) { add_design(b); add_cube_brep(b); }, nullptr},
      {"one-face sheet", [](Test_block& b) { add_design(b); add_square_sheet(b, 2.5); }, nullptr},
      {"every record of the family", every_sample,
       [](Test_block& b) {
         for (int id = 0; id < b.count(); ++id) {
           // The casts below are made for every slot, but the pointers are followed only after the
           // type check on the left of each condition has passed. Keep that order when adding a
           // type.
           const int type = b[id].header->entity_type;
           // The empty expression is written with an empty text.
           auto* e = static_cast<EXPRESSION*>(b[id].entity);
           if (type == GCO_EXPRESSION && !e->expression) e->expression = gco_strdup("");
           // A face with only some edge curves is written without any.
           auto* f = static_cast<FACE*>(b[id].entity);
           // A missing last curve is taken as the sign of a partly filled face, so a partial
           // sample has to lack its last one. With 4 edges in all, index 3 is tested; the check on
           // ndom keeps a face without domains from reading index -1.
           if (type == GCO_FACE && f->ndom > 0 && !f->edgecurve[sum_counts(f->nedges, f->ndom) - 1])
             for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k)
               if (f->edgecurve[k]) free_pcurve(&f->edgecurve[k]);
         }
       }},
      {"sketch with constraints", sketch_with_constraints, nullptr},
      {"facetted solid of CGR data",
       [](Test_block& b) {
         add_design(b);
         // The id is kept because the CGR text belongs to the slot of this solid, and it has to
         // come back from the file with it.
         const int id = b.add(GCO_FCETSOL, topology_fixtures::sample_fsol());
         b.add_text(id, 46238, "CGR_FLAG", "CGR");
       },
       nullptr},
      {"closed solid with complet set loads as an open solid",
       [](Test_block& b) {
         add_design(b);
         const int id = b.add(GCO_BREPSOL, sample("brep").make());
         // Set after creation, this is what makes the loader choose the open type. The change
         // touches only the header type, so complet is still expected to be 1 after loading.
         static_cast<BREPSOL*>(b[id].entity)->complet = 1;
       },
       [](Test_block& b) { b[1].header->entity_type = GCO_OPENSOL; }},
      {"solid without shells loads without its record",
       [](Test_block& b) {
         add_design(b);
         // Zero shells with null arrays leaves nothing to load. The change frees the record but
         // keeps slot 1, so the block is expected to have the same number of slots.
         b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 0, nullptr, nullptr));
       },
       [](Test_block& b) { free_entity_data(b.slots(), 1); }},
      {"edge reserved ints are dropped",
       [](Test_block& b) {
         add_design(b);
         const int id = b.add(GCO_EDGE, sample("edge").make());
         // A nonzero value is needed here, since a dropped 0 could not be told from a kept one.
         static_cast<EDGE*>(b[id].entity)->reserved[1] = 77;
       },
       [](Test_block& b) { static_cast<EDGE*>(b[1].entity)->reserved[1] = 0; }},
      {"face with some edge curves loads with none",
       [](Test_block& b) {
         add_design(b);
         b.add(GCO_FACE, topology_fixtures::sample_face(2));
       },
       [](Test_block& b) {
         auto* face = static_cast<FACE*>(b[1].entity);
         // The sample has four edges and only some of their curves, hence the null test before
         // each free.
         for (int k = 0; k < 4; ++k)
           if (face->edgecurve[k]) free_pcurve(&face->edgecurve[k]);
       }},
      {"facet of negative loop count loads without loops",
       [](Test_block& b) {
         add_design(b);
         FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 3, 1);
         f->facets[0].ndom = -1;
         // The loops are filled so that there is something to lose. The change frees only this
         // array, so ndom itself is expected to stay -1.
         f->facets[0].loops = int_list({3, 0, 1, 2});
         b.add(GCO_FCETSOL, f);
       },
       [](Test_block& b) { gco_free_and_null(static_cast<FCETSOL*>(b[1].entity)->facets[0].loops); }},
      {"analytic axes are made orthonormal",
       [](Test_block& b) {
         add_design(b);
         const double centre[3] = {1, 2, 3};
         CONE* cone = create_cone(CREATE_CONE_CENTRE, 2, 0.5, centre);
         // With z components of 4 and 3, neither vector can have unit length, so an unchanged
         // record would not pass.
         cone->centre_vector[2] = 4;
         cone->ref_axis[2] = 3;
         b.add(GCO_CONE, cone);
       },
       [](Test_block& b) {
         auto* cone = static_cast<CONE*>(b[1].entity);
         // The expected axes are not worked out here: create_cone gets the raw vectors and its
         // result stands for what loading should give. The struct is assigned over the old one, so
         // the slot keeps its pointer, and the helper record is then freed by itself.
         CONE* made = create_cone(CREATE_CONE_FULL, cone->radius, cone->angle, cone->centre_point,
                                  cone->ref_axis, cone->centre_vector);
         *cone = *made;
         gco_free(made);
       }},
  };
  return all;
}
}  // namespace

TEST_F(TopologyFileTest, RoundTripsLoadEqualBlocks) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Both forms and all cases reuse one path, so each round trip has to finish with the file
    // before the next begins.
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) expect_round_trip(c.build, c.change, form, path());
  }
}

TEST_F(TopologyFileTest, LoadedOpenSolidKeepsItsTopology) {
  Test_block written;
  add_design(written);
  const Brep_fixture_ids ids = add_square_sheet(written);
  static_cast<BREPSOL*>(written[ids.solid].entity)->complet = 1;
  written[ids.solid].header->entity_type = GCO_BREPSOL;  // as a reader that knows no OPENSOL
  Loaded_block loaded;
  // The ASSERT on the slot count comes first because the ids of the written block are used below
  // to index the loaded one.
  ASSERT_EQ(write_and_load(written, GCO_FORM_BINARY, path(), loaded), written.count());
  EXPECT_EQ(loaded[ids.solid].header->entity_type, GCO_OPENSOL);
  const auto* face = static_cast<FACE*>(loaded[ids.faces[0]].entity);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->edgeptr[2], ids.edges[2]);
  EXPECT_NE(face->edgecurve[3], nullptr);
}

TEST_F(TopologyFileTest, OlderBodiesLoadFromAWholeFile) {
  Loaded_block loaded;
  // Four slots are expected, ids 0 to 3, and the checks cover 1 to 3. Pointers and counts are
  // asserted before the arrays behind them are read.
  ASSERT_EQ(load_gco_file(GCV_TEST_DATA_DIR "/topology_old_bodies.gco", loaded.block()), 4);
  const auto* fsol = static_cast<FCETSOL*>(loaded[1].entity);
  ASSERT_NE(fsol, nullptr);
  ASSERT_EQ(fsol->nfac, 2);
  EXPECT_EQ(fsol->facets[0].loops[2], 1);
  EXPECT_EQ(fsol->facets[0].colour, 0x1000000);
  EXPECT_EQ(fsol->facets[1].normal[2], -1.0);
  EXPECT_EQ(fsol->facets[1].colour, 0x1000000);
  const auto* fsol2 = static_cast<FCETSOL2*>(loaded[2].entity);
  ASSERT_NE(fsol2, nullptr);
  EXPECT_EQ(fsol2->facets[0].colour, 0x1000000);
  ASSERT_EQ(fsol2->nfaces, 1);
  EXPECT_EQ(fsol2->ffac[0]->nfacets, 1);
  const auto* csol = static_cast<CSGSOL*>(loaded[3].entity);
  ASSERT_NE(csol, nullptr);
  EXPECT_EQ(csol->noper, 2);
  EXPECT_EQ(csol->oper[0][2], 2);
  EXPECT_EQ(csol->oper[1][1], -1);
  EXPECT_EQ(csol->nbreps, 0);
  EXPECT_EQ(csol->brep_ids, nullptr);
}

TEST_F(TopologyFileTest, RecordsThatWouldNotLoadBackAreDroppedFromTheFile) {
  Test_block written;
  add_design(written);
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  CYLINDER* cylinder = create_cylinder(CREATE_CYLINDER_CENTRE, 1, origin);
  // With both directions at (0, 0, 1), taking away the part along the axis leaves (0, 0, 0), which
  // cannot be scaled to a unit vector.
  std::copy(z, z + 3, cylinder->ref_axis);  // along its axis
  written.add(GCO_CYLINDER, cylinder);
  EDGE* edge = static_cast<EDGE*>(sample("edge").make());
  edge->nface = 3;
  written.add(GCO_EDGE, edge);
  FCETSOL* fsol = topology_fixtures::sample_fsol();
  // Point indices start at 0, so 3 is the last valid one for this solid.
  fsol->facets[1].loops[2] = 4;  // beyond the four points
  written.add(GCO_FCETSOL, fsol);
  FCETSOL2* fsol2 = topology_fixtures::sample_fsol2(1);
  fsol2->ffac[0]->facet_ids[0] = 2;  // beyond the two facets
  written.add(GCO_FCETSOL2, fsol2);
  CONSTRAINT* constraint = topology_fixtures::sample_constraint();
  // Only the pointer goes; the constraint's count is left as it was, so the record claims a
  // geometry it no longer has.
  gco_free_and_null(constraint->con_geoms[1]);
  written.add(GCO_CONSTRAINT, constraint);
  FACE* negative_domain = topology_fixtures::sample_face(0);
  negative_domain->nedges[1] = -1;  // a count the reader refuses
  written.add(GCO_FACE, negative_domain);
  const int nfaces[2] = {2, 1}, faceid[3] = {5, 6, 9};
  for (int type : {GCO_BREPSOL, GCO_OPENSOL}) {
    // The solid is created with true counts, 2 + 1 = 3 face ids, and broken only afterwards, so
    // creation never sees the -1. The loop gives ids 7 and 8, in the order of the names below.
    BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, type == GCO_OPENSOL, 2, nfaces, faceid);
    solid->nfaces[1] = -1;
    written.add(type, solid);
  }
  // A good record after the eight broken ones shows that loading goes on and that later ids do not
  // shift; this one is 9.
  const int vertex = written.add(GCO_VERTEX, sample("vertex").make());
  // A face whose edge curves would not all load back is written without.
  FACE* face = topology_fixtures::sample_face(4);
  free_pcurve(&face->edgecurve[2]);
  // The pointer is set but the curve is empty, so a null test alone would not find it. Because of
  // this one curve the face loses all of them, including the sound curve at index 0, but keeps its
  // edge ids.
  face->edgecurve[2] = create_pcurve(0);
  const int face_id = written.add(GCO_FACE, face);
  written.fold_references();

  open_progress();
  Loaded_block loaded;
  // A dropped record still takes up its slot as type 0, so the count matches and ids can be
  // compared directly.
  ASSERT_EQ(write_and_load(written, GCO_FORM_ASCII, path(), loaded), written.count());
  const char* names[] = {"CYLINDER", "EDGE",    "FCETSOL", "FCETSOL2",
                         "CONSTRAINT", "FACE", "BREPSOL", "OPENSOL"};
  std::string warnings;
  // Ids 1 to 8 are the broken records in the order they were added, and names follows the same
  // order. A record added before them would shift both the ids and the expected text.
  for (int id = 1; id <= 8; ++id) {
    EXPECT_EQ(loaded[id].header->entity_type, GCO_UNKNOWN);
    EXPECT_EQ(loaded[id].entity, nullptr);
    EXPECT_NE(written[id].entity, nullptr);  // the block keeps its records
    warnings += "Warning - gco id " + std::to_string(id) + " - " + names[id - 1] +
                " entity with an incomplete record written as type 0\n";
  }
  warnings += "Warning - face edge curves that would not load back are not written\n";
  EXPECT_NE(loaded[vertex].entity, nullptr);
  const auto* loaded_face = static_cast<FACE*>(loaded[face_id].entity);
  ASSERT_NE(loaded_face, nullptr);
  EXPECT_EQ(loaded_face->edgecurve[0], nullptr);
  EXPECT_EQ(loaded_face->edgeptr[3], 6);
  // The warnings are searched for as one piece, so they must come in id order with nothing between
  // them, the curve warning last. Other progress text may stand before or after.
  EXPECT_NE(progress_text().find(warnings), std::string::npos) << progress_text();
}
