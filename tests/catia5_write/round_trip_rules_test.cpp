// The rules of every round trip: a solid written without its name comes
// back under the name the write gave its datum, which the table takes from
// the write's progress file (any other name stays wrong); an annotation
// read as its semantic entity comes back without a colour (another colour
// stays wrong); a primitive or CSG solid read back as a B-rep solid is
// changed only with the same volume (a CSG solid under the name of a
// feature the write made); a note read as a semantic text takes the read's
// blank appearance and text properties; a note's character read as its
// signed byte for its code, and an absolute text's block origin read at
// its sub-text's point, are changed in form; so is a note the 8-bit read
// gives as one text of line feeds, as codes, at absolute origins or with a
// new text's fields, only where its characters and place are kept; and an
// open solid the write says it left unsewn, back as its faces.  A CSG
// solid with no B-rep solid of its colour is lost; notes pair by their
// texts, a rendered note with the string of its line, a ditto without a
// name with the instance of its detail's part number; a note's line with a
// terminator read as a leader from the terminator's point to the text.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/catia5/cv5_round_trip.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/nx_csg_sample.h"
#include "tests/support/primitive_fixtures.h"

namespace {

TEST(Cv5_trip_rules, TheDatumsOfAWriteComeFromItsSolidLines) {
  const std::string log =
      "Info: Created Solid tag 1155 gco id 31 GCO id 1028 :tag Pad.1 Alias \"Solid.1\"\n"
      "Info: Created Face tag 1010 gco id 3 GCO id 1085  Alias \"Face 3\"\n"
      "Info: Created Solid gco id 0 GCO id 0 :tag ENTITY 2 Alias \"Solid.2\"\n"
      "Info: Created Solid tag 1402 gco id 91 GCO id 1140  Alias \"Solid.3\"\n"
      "Info: Created Solid tag 1403 gco id x GCO id 1140  Alias \"Solid.4\"\n"
      "Info: Created Solid tag 1404 gco id 92 GCO id 1141  Alias \"Solid.5\n"
      "Warn: Failed creating Solid gco id 93 GCO id 1142 \n";
  const std::vector<cv5trip::Datum> datums = cv5trip::datum_names(log);
  ASSERT_EQ(datums.size(), 3u);
  const std::vector<std::vector<std::string>> expected = {
      {"31", "Pad.1", "Solid.1"}, {"0", "ENTITY 2", "Solid.2"}, {"91", "", "Solid.3"}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(std::to_string(datums[k].gco_id), expected[k][0]);
    EXPECT_EQ(datums[k].tag, expected[k][1]);
    EXPECT_EQ(datums[k].name, expected[k][2]);
  }
  // Each with the id of its source.
  EXPECT_EQ(datums[0].he_id, 1028);
  EXPECT_EQ(datums[1].he_id, 0);
  EXPECT_EQ(datums[2].he_id, 1140);
  // By the gco id of the solid written, or a copy's datum by its data tag.
  EXPECT_TRUE(cv5trip::datum_named(datums, 31, "Pad.1", "Solid.1"));
  EXPECT_TRUE(cv5trip::datum_named(datums, 31, "other", "Solid.1"));
  EXPECT_FALSE(cv5trip::datum_named(datums, 31, "Pad.1", "Solid.3"));
  EXPECT_FALSE(cv5trip::datum_named(datums, 32, "Pad.1", "Solid.1"));
  EXPECT_TRUE(cv5trip::datum_named(datums, 7, "ENTITY 2", "Solid.2"));
  EXPECT_FALSE(cv5trip::datum_named(datums, 7, "ENTITY 3", "Solid.2"));
}

// Four solids renamed on a second trip: under the name the write gave the
// datum of each (by its gco id, or a copy's by its data tag), changed;
// under another name, or with no datum line, wrong.
TEST(Cv5_trip_rules, ASolidIsChangedOnlyUnderItsDatumsName) {
  struct Case {
    std::string was, now;
    cv5trip::Verdict verdict;
  };
  const std::vector<Case> cases = {
      {"Pad.1", "Solid.1", cv5trip::Verdict::changed},   // its datum's line
      {"Mirror.1", "Solid.7", cv5trip::Verdict::wrong},  // its datum is Solid.2
      {"Groove.3", "Solid.3", cv5trip::Verdict::wrong},  // no line for it
      {"Pad.7", "Solid.4", cv5trip::Verdict::changed},   // a copy's datum, by its tag
      {"Pad.8", "Solid.5", cv5trip::Verdict::wrong},     // a copy's datum of another tag
  };
  Test_block written, read;
  written.add(GCO_DESIGN, nullptr);
  read.add(GCO_DESIGN, nullptr);
  std::vector<int> ids;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const int a = add_cube_brep(written, 10.0).solid;
    const int b = add_cube_brep(read, 10.0).solid;
    written.add_text(a, 1001, "TAG", cases[k].was.c_str());
    read.add_text(b, 1001, "TAG", cases[k].now.c_str());
    set_colour_attribute(written.slots(), a, 100, 0x101010 + static_cast<int>(k));
    set_colour_attribute(read.slots(), b, 100, 0x101010 + static_cast<int>(k));
    ids.push_back(a);
  }
  std::string log = "Info: Created Solid tag 1 gco id " + std::to_string(ids[0]) + " GCO id 5 :tag Pad.1 Alias \"Solid.1\"\n" +
                    "Info: Created Solid tag 2 gco id " + std::to_string(ids[1]) + " GCO id 6 :tag Mirror.1 Alias \"Solid.2\"\n" +
                    "Info: Created Solid tag 3 gco id 0 GCO id 0 :tag Pad.7 Alias \"Solid.4\"\n" +
                    "Info: Created Solid tag 4 gco id 0 GCO id 0 :tag Pad.9 Alias \"Solid.5\"\n";
  const cv5trip::Table table =
      cv5trip::classify(written.block(), read.block(), cv5trip::second_trip_changes(), true, cv5trip::datum_names(log));
  ASSERT_EQ(table.rows.size(), cases.size()) << table.text();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].was);
    EXPECT_EQ(table.rows[k].in_id, ids[k]);
    EXPECT_EQ(table.rows[k].verdict, cases[k].verdict) << table.text();
  }
  // Without the write's lines no rename is explained.
  const cv5trip::Table bare = cv5trip::classify(written.block(), read.block(), cv5trip::second_trip_changes(), true);
  EXPECT_EQ(bare.count(cv5trip::Verdict::wrong), static_cast<int>(cases.size())) << bare.text();
  // The first trip's table holds the same rule.
  const cv5trip::Table first =
      cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true, cv5trip::datum_names(log));
  EXPECT_EQ(first.totals(), table.totals()) << first.text();
}

// Two notes read back, one without a colour (the rule's change), one in
// a colour of another (wrong).
TEST(Cv5_trip_rules, AnAnnotationIsChangedOnlyWhenReadWithoutAColour) {
  Test_block written, read;
  written.add(GCO_DESIGN, nullptr);
  read.add(GCO_DESIGN, nullptr);
  for (int k = 0; k < 2; ++k) {
    DIMENSION2* a = create_dimension2(0);
    DIMENSION2* b = create_dimension2(0);
    a->dim_type = b->dim_type = 9;
    const int w = written.add(GCO_DIMENSION2, a);
    const int r = read.add(GCO_DIMENSION2, b);
    set_colour_attribute(written.slots(), w, 100, 0x101010 + k);
    if (k == 1) set_colour_attribute(read.slots(), r, 100, 0x202020);
  }
  for (const auto& changes : {cv5trip::second_trip_changes(), cv5trip::form_changes()}) {
    const cv5trip::Table table = cv5trip::classify(written.block(), read.block(), changes, true);
    ASSERT_EQ(table.rows.size(), 2u) << table.text();
    EXPECT_EQ(table.rows[0].verdict, cv5trip::Verdict::changed) << table.text();
    EXPECT_EQ(table.rows[1].verdict, cv5trip::Verdict::wrong) << table.text();
  }
}

// A primitive or CSG solid read back as a B-rep solid is changed in form
// only when the B-rep has its volume: the mass properties a CSG solid
// holds, a pipe's ring area times its centre line's length, or what a
// sphere's, box's, cylinder's, cone's, torus's, untapered prism's or
// pad's dimensions give, against
// the kernel's measure of the 10 mm cube read for it (1000 mm^3).  A CSG
// solid is read under its last feature's name: one the write says it made,
// or the add, remove or intersect feature that joins two bodies.
TEST(Cv5_trip_rules, ASolidOfAnotherKindIsItsBrepOnlyOfTheSameVolume) {
  constexpr double pi = 3.14159265358979323846;
  struct Case {
    const char* what;
    int kind;
    double volume;  // of a CSG solid's mass properties (< 0: none); of a pipe, its own
    cv5trip::Verdict verdict;
    const char* read_name = "";  // the read cube's, the written solid named "TRANSLATED"
    double taper = 0;            // of a prism or pad (degrees)
  };
  const Case cases[] = {
      {"a CSG solid of the cube's volume", GCO_CSGSOL, 1000, cv5trip::Verdict::changed},
      {"a CSG solid 1% larger", GCO_CSGSOL, 1010, cv5trip::Verdict::wrong},
      {"a CSG solid without mass properties", GCO_CSGSOL, -1, cv5trip::Verdict::wrong},
      {"a CSG solid under its last feature's name", GCO_CSGSOL, 1000, cv5trip::Verdict::changed, "Pad.1"},
      {"a CSG solid under a name no feature has", GCO_CSGSOL, 1000, cv5trip::Verdict::wrong, "Pad.9"},
      {"a CSG solid under its last chamfer's name", GCO_CSGSOL, 1000, cv5trip::Verdict::changed, "Chamfer.2"},
      {"a CSG solid under its remove feature's name", GCO_CSGSOL, 1000, cv5trip::Verdict::changed, "Remove.3"},
      {"a CSG solid under an add feature's name", GCO_CSGSOL, 1000, cv5trip::Verdict::changed, "Add.1"},
      {"a CSG solid under a name like a remove feature's", GCO_CSGSOL, 1000, cv5trip::Verdict::wrong, "Remove.x"},
      {"a pipe of the cube's volume", GCO_PRIMSOL, 1000, cv5trip::Verdict::changed},
      {"a pipe of half its volume", GCO_PRIMSOL, 500, cv5trip::Verdict::wrong},
      // Of a sphere its radius, of a box its lengths, of a cylinder, a cone
      // and a torus their radii and heights give the volume.
      {"a sphere of the cube's volume", -PSOL_SPHERE, 1000, cv5trip::Verdict::changed},
      {"a sphere of twice its volume", -PSOL_SPHERE, 2000, cv5trip::Verdict::wrong},
      {"a box of the cube's volume", -PSOL_PPIPED, 1000, cv5trip::Verdict::changed},
      {"a box a tenth larger", -PSOL_PPIPED, 1100, cv5trip::Verdict::wrong},
      {"a cylinder of the cube's volume", -PSOL_CYLINDER, 1000, cv5trip::Verdict::changed},
      {"a cone of the cube's volume", -PSOL_CONE, 1000, cv5trip::Verdict::changed},
      {"a torus of the cube's volume", -PSOL_TORUS, 1000, cv5trip::Verdict::changed},
      {"a torus of half its volume", -PSOL_TORUS, 500, cv5trip::Verdict::wrong},
      // Of a prism its contour's area (its outer loop less its hole) by its
      // length and the cosine of its direction to the contour's plane, of
      // a pad its rounded rectangle by its height; none when tapered.
      {"a prism of the cube's volume", -PSOL_PRISM, 1000, cv5trip::Verdict::changed},
      {"a prism of twice its volume", -PSOL_PRISM, 2000, cv5trip::Verdict::wrong},
      {"a tapered prism", -PSOL_PRISM, 1000, cv5trip::Verdict::wrong, "", 5},
      {"a pad of the cube's volume", -PSOL_PAD, 1000, cv5trip::Verdict::changed},
      {"a pad a tenth larger", -PSOL_PAD, 1100, cv5trip::Verdict::wrong},
      {"a tapered pad", -PSOL_PAD, 1000, cv5trip::Verdict::wrong, "", 5},
  };
  const std::vector<cv5trip::Datum> features = cv5trip::datum_names(
      "Info: Created cuboid primitive Pad.1\n"
      "Info: Created chamfer Chamfer.2\n"
      "Info: Created chamfer of two words\n"
      "Info: Created Primitive Pipe gco id 422 GCO id 2434 :tag PIPE Alias \"Pad.9\"\n");
  ASSERT_EQ(features.size(), 2u);
  EXPECT_TRUE(features[0].feature);
  EXPECT_TRUE(features[1].feature);
  EXPECT_EQ(features[1].name, "Chamfer.2");
  constexpr int colour = 0x204060;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    int solid = 0;
    if (c.kind == -PSOL_PRISM) {
      // A 20 x 10 rectangle (its bottom line drawn the other way) less a
      // circle of radius 2, in z = 0, swept along (0, 0.6, 0.8) from 1.
      namespace pf = primitive_fixtures;
      const std::vector<int> outer = {pf::add_line(written, {20, 0, 0}, {0, 0, 0}),
                                      pf::add_line(written, {20, 0, 0}, {20, 10, 0}),
                                      pf::add_line(written, {20, 10, 0}, {0, 10, 0}),
                                      pf::add_line(written, {0, 10, 0}, {0, 0, 0})};
      const std::vector<int> hole = {pf::add_arc(written, {10, 5, 0}, 2, 0, 2 * pi)};
      const double length = c.volume / ((200 - 4 * pi) * 0.8);
      solid = pf::add_prism(written, {pf::Contour_solid{{outer, hole}}}, {0, 0, 0, 1, 0, 0, 0, 1, 0},
                            {0, 0.6, 0.8}, 1, 1 + length);
      static_cast<PLSWP*>(static_cast<PRIMSOL*>(written.slots()[solid].entity)->primitive)->taper_angle = c.taper;
    } else if (c.kind == -PSOL_PAD) {
      // 20 x 10, its corners rounded by 2, of the height the volume gives.
      const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, x[3] = {1, 0, 0};
      FEATURE_INFO* finfo =
          create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, origin, axis, x);
      const double height = c.volume / (200 - (4 - pi) * 4);
      PRIMSOL* pad = create_psol(GCO_PSOL_MODE, PSOL_PAD);
      pad->primitive = create_ppad(GCO_PSOL_MODE, finfo, 1, 20, nullptr, 10, nullptr, height, nullptr, 2, nullptr,
                                   c.taper, nullptr);
      free_feature_info(&finfo);
      ASSERT_TRUE(pad->primitive);
      solid = written.add(GCO_PRIMSOL, pad);
    } else if (c.kind < 0) {
      // The dimensions that give the volume: a box 10 x 10 x volume / 100,
      // a sphere's radius, a cylinder of radius 5, a cone of radii 6 and 4,
      // a torus of radius 8 around its axis.
      const double v = c.volume;
      const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
      FEATURE_INFO* finfo = create_feature_info(0);
      PRIMSOL* primitive = create_psol(GCO_PSOL_MODE, -c.kind);
      if (-c.kind == PSOL_PPIPED) {
        const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, l[3] = {10, 10, v / 100};
        const char* exprs[3] = {nullptr, nullptr, nullptr};
        primitive->primitive = create_ppipd(GCO_PSOL_MODE, finfo, origin, x, y, z, l, exprs);
      } else if (-c.kind == PSOL_SPHERE) {
        primitive->primitive = create_prot(GCO_PSOL_MODE, finfo, origin, axis, 0, nullptr, std::cbrt(3 * v / (4 * pi)));
      } else if (-c.kind == PSOL_CYLINDER) {
        primitive->primitive = create_prot(GCO_PSOL_MODE, finfo, origin, axis, 0, nullptr, 5, nullptr, v / (pi * 25));
      } else if (-c.kind == PSOL_CONE) {
        primitive->primitive =
            create_prot(GCO_PSOL_MODE, finfo, origin, axis, 6, nullptr, 4, nullptr, 3 * v / (pi * (36 + 24 + 16)));
      } else {
        primitive->primitive =
            create_prot(GCO_PSOL_MODE, finfo, origin, axis, 8, nullptr, std::sqrt(v / (2 * pi * pi * 8)));
      }
      free_feature_info(&finfo);
      ASSERT_TRUE(primitive->primitive);
      solid = written.add(GCO_PRIMSOL, primitive);
    } else if (c.kind == GCO_CSGSOL) {
      solid = written.add(GCO_CSGSOL, create_csol(0));
      if (c.volume >= 0) written.add_reals(solid, 80001, "MPROPS", {c.volume, 600, 5, 5, 5});
    } else {
      // Radius 2 along a line of the length that gives the volume.
      const double line[6] = {0, 0, 0, 0, 0, c.volume / (pi * 4)};
      const int ids[1] = {written.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END),
                                      {.usage = 'g'})};
      FEATURE_INFO* finfo = create_feature_info(0);
      PRIMSOL* pipe = create_psol(GCO_PSOL_MODE, PSOL_PIPE);
      pipe->primitive = create_ppipe(GCO_PSOL_MODE, finfo, 1, ids, 2.0, "2", 0.0, "0", 0.0);
      free_feature_info(&finfo);
      ASSERT_TRUE(pipe->primitive);
      solid = written.add(GCO_PRIMSOL, pipe);
    }
    set_colour_attribute(written.slots(), solid, 100, colour);
    const Brep_fixture_ids cube = add_cube_brep(read, 10.0);
    set_colour_attribute(read.slots(), cube.solid, 100, colour);
    if (*c.read_name) {
      written.add_text(solid, 1001, "TAG", "TRANSLATED");
      read.add_text(cube.solid, 1001, "TAG", c.read_name);
    }
    const cv5trip::Table t =
        cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true, features);
    const cv5trip::Row* row = t.row_of(solid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->out_id, cube.solid) << t.text();
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
    // The change of kind is the solid's own row; a volume apart is told.
    bool volume_told = false;
    for (const cv5trip::Difference& d : row->differences) {
      if (d.field == "kind") {
        EXPECT_NE(d.behaviour.find("read back as the B-rep of its body"), std::string::npos);
      }
      volume_told = volume_told || d.field == "volume";
    }
    EXPECT_EQ(volume_told, c.verdict == cv5trip::Verdict::wrong && !*c.read_name) << t.text();
  }
}

// A CSG solid of operands that do not meet is one body of volumes apart,
// read back as a B-rep solid of each: the solid paired and those also made
// for it (its colour) are it only when their volumes together are its
// mass properties' (10 mm cubes read, 1000 mm^3 each).
TEST(Cv5_trip_rules, ACsgSolidReadAsASolidOfEachVolumeIsThemTogether) {
  struct Case {
    const char* what;
    double volume;  // the CSG solid's mass properties
    int cubes;      // read in its colour
    cv5trip::Verdict verdict;
    const char* field;  // the difference told
  };
  const Case cases[] = {
      {"two volumes of its volume together", 2000, 2, cv5trip::Verdict::changed, "pieces"},
      {"three volumes of its volume together", 3000, 3, cv5trip::Verdict::changed, "pieces"},
      {"two volumes of less than its volume", 3000, 2, cv5trip::Verdict::wrong, "volume"},
      {"one volume of half its volume", 2000, 1, cv5trip::Verdict::wrong, "volume"},
  };
  constexpr int colour = 0x204060;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const int solid = written.add(GCO_CSGSOL, create_csol(0));
    written.add_reals(solid, 80001, "MPROPS", {c.volume, 600.0 * c.cubes, 5, 5, 5});
    set_colour_attribute(written.slots(), solid, 100, colour);
    std::vector<int> cubes;
    for (int k = 0; k < c.cubes; ++k) {
      cubes.push_back(add_cube_brep(read, 10.0).solid);
      set_colour_attribute(read.slots(), cubes.back(), 100, colour);
    }
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true);
    const cv5trip::Row* row = t.row_of(solid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->out_id, cubes[0]) << t.text();
    EXPECT_EQ(row->also_made.size(), cubes.size() - 1) << t.text();
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
    bool told = false;
    for (const cv5trip::Difference& d : row->differences) told = told || d.field == c.field;
    EXPECT_TRUE(told) << t.text();
  }
}

// A history whose features the write builds in shapes of its own comes
// back of the volume those shapes give: changed in form, each such feature
// named, only for that volume to 1e-6 (the mass properties here 990, apart
// from it).  Each history is made around the 10 mm cube read for it (1000
// mm^3), the volume its feature takes worked out here by hand: a 10 x 10
// block the feature's volume taller less a blind slot 4 wide, 3 deep and 10
// long (from its top, along x), written as a pocket between its end centres
// 6 apart and its half section turned a whole turn at its ends; a shaft of
// radius 10 the feature's volume longer less a groove 4 wide down to radius
// 7, its profile turned a whole turn; a 10 x 10 prism swept 10, whose limit
// plane is not written.  The slots take 4 x 3 by 6 and a disc of radius 2
// and depth 3, 72 + 12 pi; with a ball's end (4 + 2 pi) 6 and a cylinder of
// radius 2 and depth 1 over a half ball, 24 + 64 pi / 3; with U corners of
// radius 1 (12 - 2 (1 - pi / 4)) 6 + 12 pi less the corners' ring of
// radius 1 + 2 / (3 (4 - pi)), 60 + 38 pi / 3 + pi^2 / 2.  The ball-end
// groove takes the band 4 (10^2 - 9^2) pi and the half disc of radius 2 at
// radius 9 - 8 / (3 pi), 196 pi / 3 + 36 pi^2; the U groove the band
// 4 (10^2 - 7^2) pi less two corners' rings at radius
// 8 - 2 / (3 (4 - pi)), 518 pi / 3 + 8 pi^2.  A U groove's profile, rounded
// floor corners, is the one its source takes: nothing names it.
TEST(Cv5_trip_rules, AHistoryOfFeaturesTheWriteShapesIsItsBrepOfTheVolumeOfThoseShapes) {
  constexpr double pi = 3.14159265358979323846;
  enum Feature { slot, boss_and_slot, groove, prism };
  struct Case {
    const char* what;
    Feature feature;
    int kind;      // of the slot or groove; of a prism 1 with a limit plane, 0 without
    double taken;  // the volume the feature takes as written
    cv5trip::Verdict verdict;
    const char* field;   // the difference told
    int through = 0;     // a through slot
    double off = 0;      // the written shape's volume above the read cube's, relative
  };
  const double ball_slot = 24 + 64 * pi / 3, u_slot = 60 + 38 * pi / 3 + pi * pi / 2;
  const Case cases[] = {
      {"a rectangular slot", slot, 1, 72 + 12 * pi, cv5trip::Verdict::changed, "slot ends"},
      {"a ball-end slot", slot, 2, ball_slot, cv5trip::Verdict::changed, "slot ends"},
      {"a U slot", slot, 3, u_slot, cv5trip::Verdict::changed, "slot ends"},
      {"a slot beside a boss 2 across and 1 high", boss_and_slot, 1, 72 + 12 * pi - pi, cv5trip::Verdict::changed,
       "slot ends"},
      {"a slot 1e-5 off the volume its ends give", slot, 1, 72 + 12 * pi, cv5trip::Verdict::wrong, "volume", 0, 1e-5},
      {"a through slot", slot, 1, 72 + 12 * pi, cv5trip::Verdict::wrong, "volume", 1},
      {"a ball-end groove", groove, 2, 196 * pi / 3 + 36 * pi * pi, cv5trip::Verdict::changed, "ball-end groove"},
      {"a U groove", groove, 3, 518 * pi / 3 + 8 * pi * pi, cv5trip::Verdict::wrong, "volume"},
      {"a prism limited by a plane", prism, 1, 0, cv5trip::Verdict::changed, "prism limits"},
      {"a prism without a limit", prism, 0, 0, cv5trip::Verdict::wrong, "volume"},
  };
  constexpr int colour = 0x204060;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const double volume = 1000 * (1 + c.off) + c.taken;
    const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const auto info = [&](const double* at, const double* axis, int faces = 0, const int* face = nullptr) {
      const int data = 0;
      return create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, faces, face, faces ? &data : nullptr, at, axis, x);
    };
    std::vector<std::array<int, 3>> ops;
    if (c.feature == slot || c.feature == boss_and_slot) {
      const double height = volume / 100, origin[3] = {0, 0, 0}, lengths[3] = {10, 10, height};
      const char* exprs[3] = {nullptr, nullptr, nullptr};
      FEATURE_INFO* none = create_feature_info(0);
      ops.push_back({0, nx_samples::add_operand_primsol(
                            written, PSOL_PPIPED, create_ppipd(GCO_PSOL_MODE, none, origin, x, y, up, lengths, exprs)),
                     0});
      free_feature_info(&none);
      if (c.feature == boss_and_slot) {
        const double at[3] = {2, 2, height};
        FEATURE_INFO* f = info(at, up);
        ops.push_back({104, -1, nx_samples::add_operand_primsol(written, PSOL_BOSS,
                                                                create_pboss(GCO_PSOL_MODE, f, 2, nullptr, 1))});
        free_feature_info(&f);
      }
      const double at[3] = {5, 5, height};
      FEATURE_INFO* f = info(at, down);
      PSLOT* r = create_pslot(GCO_PSOL_MODE, f, c.kind, 4, nullptr, 3, nullptr, 10, nullptr, c.through, 0, nullptr, 0,
                              nullptr, c.kind == 3 ? 1 : 0);
      free_feature_info(&f);
      ops.push_back({101, -static_cast<int>(ops.size()), nx_samples::add_operand_primsol(written, PSOL_SLOT, r)});
    } else if (c.feature == groove) {
      const double length = volume / (100 * pi), base[3] = {0, 0, 0}, top[3] = {0, 0, length};
      FEATURE_INFO* none = create_feature_info(0);
      ops.push_back({0, nx_samples::add_operand_primsol(
                            written, PSOL_CYLINDER, create_prot(GCO_PSOL_MODE, none, base, top, 0, nullptr, 10, nullptr,
                                                                length, nullptr)),
                     0});
      free_feature_info(&none);
      const int surface = written.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 10, base, x, up),
                                      {.usage = 'g'});
      const int face = written.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1), {.usage = 'g'});
      const double at[3] = {0, 0, length / 2};
      FEATURE_INFO* f = info(at, up, 1, &face);
      PGRVE* r = create_pgrve(GCO_PSOL_MODE, f, c.kind, 14, nullptr, 4, nullptr, c.kind == 3 ? 1 : 0);
      free_feature_info(&f);
      ops.push_back({102, -1, nx_samples::add_operand_primsol(written, PSOL_GROOVE, r)});
    } else {
      namespace pf = primitive_fixtures;
      const std::vector<int> square = pf::add_polygon(written, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
      const int id =
          pf::add_prism(written, {pf::Contour_solid{{square}}}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 10);
      written.slots()[id].header->usage = 'g';
      if (c.kind == 1) {
        const double org[3] = {0, 0, 5};
        const int plane = written.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -5.0, org, x, y),
                                      {.usage = 'g'});
        PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(written.slots()[id].entity)->primitive);
        free_feature_info(&p->finfo);
        const int limit = 3;
        const double zero[3] = {0, 0, 0};
        p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 1, &plane, &limit, zero, zero, zero);
      }
      ops.push_back({0, id, 0});
    }
    const std::vector<int> status(ops.size(), 0);
    const int solid = written.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, static_cast<int>(ops.size()),
                                                          reinterpret_cast<const int(*)[3]>(ops.data()),
                                                          status.data()));
    written.add_reals(solid, 80001, "MPROPS", {990, 600, 5, 5, 5});
    set_colour_attribute(written.slots(), solid, 100, colour);
    const Brep_fixture_ids cube = add_cube_brep(read, 10.0);
    set_colour_attribute(read.slots(), cube.solid, 100, colour);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true);
    const cv5trip::Row* row = t.row_of(solid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
    std::vector<std::string> fields;
    for (const cv5trip::Difference& d : row->differences)
      if (d.field != "kind") fields.push_back(d.field);
    EXPECT_EQ(fields, std::vector<std::string>{c.field}) << t.text();
  }
}

// A block's tapered pocket whose corners or floor are rounded is written
// as its rounded profile drafted, its floor without the round (the draft
// and the floor fillet exclude each other): the B-rep read for it is
// changed in form only when its volume is the block's less the drafted
// profile's, from the record (a 40 x 40 x 20 block, the pocket 10 deep
// from its top; the cube read of that volume).
TEST(Cv5_trip_rules, ATaperedRoundedPocketIsTheBlockLessItsDraftedProfile) {
  constexpr double pi = 3.14159265358979323846;
  const double t15 = std::tan(15 * pi / 180), t5 = std::tan(5 * pi / 180), t10 = std::tan(-10 * pi / 180);
  const double r15 = 8 - 10 * t15;
  const double round = 32000 - pi * 10 * (64 + 8 * r15 + r15 * r15) / 3;
  // 24 x 16 with corners of 2.5, in by 5 degrees: the section d = s t in
  // from the top is a - c d + pi d^2.
  const double a = 384 - (4 - pi) * 6.25, c = 80 - (8 - 2 * pi) * 2.5;
  const double rounded = 32000 - (a * 10 - c * t5 * 50 + pi * t5 * t5 * 1000 / 3);
  // 24 x 16 sharp, out by 10 degrees: (24 - 2 d)(16 - 2 d).
  const double widening = 32000 - (384 * 10 - 80 * t10 * 50 + 4 * t10 * t10 * 1000 / 3);
  struct Case {
    const char* what;
    int kind;
    double corner, floor, taper;
    double read;  // the volume of the cube read
    int steps;    // the CSG solid's: the box then the pocket, or one of both
    cv5trip::Verdict verdict;
  };
  const Case cases[] = {
      {"a round pocket in by 15 degrees", 2, 0, 1, 15, round, 2, cv5trip::Verdict::changed},
      {"the same in one step", 2, 0, 1, 15, round, 1, cv5trip::Verdict::changed},
      {"the same read a hundredth smaller", 2, 0, 1, 15, round * 0.99, 2, cv5trip::Verdict::wrong},
      {"a rectangular pocket with round corners", 1, 2.5, 1, 5, rounded, 2, cv5trip::Verdict::changed},
      {"a rectangular pocket widening to its floor", 1, 0, 1.5, -10, widening, 2, cv5trip::Verdict::changed},
      {"a pocket of round corners, its floor sharp", 1, 2.5, 0, 5, rounded, 2, cv5trip::Verdict::changed},
      {"a tapered pocket of sharp corners and floor", 1, 0, 0, -10, widening, 2, cv5trip::Verdict::wrong},
      {"an untapered pocket (its floor filleted)", 2, 0, 1, 0, 32000 - pi * 640, 2, cv5trip::Verdict::wrong},
  };
  constexpr int colour = 0x406080;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const int box = add_box(written, 0, 0, 0, 40, 40, 20);
    const double top[3] = {20, 20, 20}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0};
    FEATURE_INFO* info = feature_info_of(top, down, x);
    const int pocket = written.add(
        GCO_PRIMSOL,
        primitive_of(PSOL_POCKET, create_ppock(GCO_PSOL_MODE, info, k.kind, 16, nullptr, 24, nullptr, 16, nullptr, 10,
                                               nullptr, k.floor, nullptr, k.corner, nullptr, k.taper, nullptr)),
        {0, 'm', 'g'});
    free_feature_info(&info);
    const int solid = k.steps == 2 ? add_csg(written, {{0, box, 0}, {103, -1, pocket}})
                                   : add_csg(written, {{103, box, pocket}});
    // The source's own volume, with its floor's round, is another.
    written.add_reals(solid, 80001, "MPROPS", {k.read + 100, 6000, 20, 20, 10});
    set_colour_attribute(written.slots(), solid, 100, colour);
    const Brep_fixture_ids cube = add_cube_brep(read, std::cbrt(k.read));
    set_colour_attribute(read.slots(), cube.solid, 100, colour);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true);
    const cv5trip::Row* row = t.row_of(solid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, k.verdict) << t.text();
    bool told = false;
    for (const cv5trip::Difference& d : row->differences) told = told || d.field == "tapered pocket";
    EXPECT_EQ(told, k.verdict == cv5trip::Verdict::changed) << t.text();
  }
}

// A pyramid, an operand of a CSG solid without a feature of its own, is
// written as a B-rep solid datum from a converted copy (its line at gco id
// 0, its source the operand's id): the CSG solid read back under that
// datum's name is changed in form; under a datum of another source, or of
// a solid written at its own gco id, wrong.
TEST(Cv5_trip_rules, ACsgSolidIsReadUnderItsOperandsDatumName) {
  struct Case {
    const char* what;
    const char* line;
    cv5trip::Verdict verdict;
  };
  const Case cases[] = {
      {"the operand's datum", "Info: Created Solid tag 1742 gco id 0 GCO id 77  Alias \"Solid.1\"\n",
       cv5trip::Verdict::changed},
      {"a datum of another source", "Info: Created Solid tag 1742 gco id 0 GCO id 78  Alias \"Solid.1\"\n",
       cv5trip::Verdict::wrong},
      {"a datum of a solid at its own id", "Info: Created Solid tag 1742 gco id 3 GCO id 77  Alias \"Solid.1\"\n",
       cv5trip::Verdict::wrong},
      {"the operand's datum of another name", "Info: Created Solid tag 1742 gco id 0 GCO id 77  Alias \"Solid.2\"\n",
       cv5trip::Verdict::wrong},
  };
  constexpr int colour = 0x204060;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const int operand = written.add(GCO_POINT, point_at(0, 0, 0), {.usage = 'g', .he_id = 77});
    const int ops[1][3] = {{0, operand, 0}}, status[2] = {0, 0};
    const int solid = written.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 1, ops, status));
    written.add_reals(solid, 80001, "MPROPS", {1000, 600, 5, 5, 5});
    written.add_text(solid, 1001, "TAG", "PYRAMID");
    set_colour_attribute(written.slots(), solid, 100, colour);
    const int cube = add_cube_brep(read, 10.0).solid;
    read.add_text(cube, 1001, "TAG", "Solid.1");
    set_colour_attribute(read.slots(), cube, 100, colour);
    const cv5trip::Table t =
        cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true, cv5trip::datum_names(c.line));
    const cv5trip::Row* row = t.row_of(solid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
  }
}

// A text annotation without an appearance read back with the blank one a
// new record has, its text with the properties the read of a 3D text
// gives (font id 0 without a name, line spacing 0.5, a frame), is changed
// in form; with another appearance, or a text of another height, wrong.
TEST(Cv5_trip_rules, ANoteReadAsASemanticTextIsChangedInForm) {
  struct Case {
    const char* what;
    bool blank;              // the read appearance is a new record's
    bool read_properties;    // the read text has the read's font, spacing and frame
    double height;           // of the read text (the note's: 3)
    cv5trip::Verdict verdict;
  };
  const Case cases[] = {
      {"blank appearance", true, false, 3.0, cv5trip::Verdict::changed},
      {"an appearance of its own", false, false, 3.0, cv5trip::Verdict::wrong},
      {"the read's text properties", true, true, 3.0, cv5trip::Verdict::changed},
      {"a text of another height", true, true, 4.0, cv5trip::Verdict::wrong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    DIMENSION2* note = create_dimension2(0);
    note->dim_type = 9;
    Dim2_style style;
    style.font_name = "CHR_DSUS";
    add_dim2_text(note, dim2_text_of(9, {dim2_stxt_of("NOTE", 1, style)}, {0, 0, 0}));
    DIMENSION2* back = create_dimension2(1);
    back->dim_type = 9;
    if (!c.blank) back->appearance->text_pos = 2;
    Dim2_style read_style = style;
    read_style.height = c.height;
    if (c.read_properties) {
      read_style.font_name = "";
      read_style.line_spacing = 0.5;
    }
    Gco_char_block2* text = dim2_text_of(9, {dim2_stxt_of("NOTE", 1, read_style)}, {0, 0, 0});
    if (c.read_properties) text->frame = dim2_frame_of(0, 10);
    add_dim2_text(back, text);
    const int id = written.add(GCO_DIMENSION2, note);
    read.add(GCO_DIMENSION2, back);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes());
    const cv5trip::Row* row = t.row_of(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
  }
}

// A point placed by a ditto of a detail of it (a geometrical set of the
// given kind, or an instance): the ditto's id.
using Rows = std::array<double, 12>;
const Rows unit_rows = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
int add_placed(Test_block& b, const std::vector<int>& members, const char* name, double scale, const Rows& rows,
               int set = -99999) {
  const int detail = b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()),
                           {.usage = 'g'});
  const int ditto = b.add(GCO_DITTO, create_ditto(2710, detail, scale, rows.data()));
  b.add_text(ditto, 1001, "TAG", name);
  if (set != -99999)
    for (int id : {ditto, detail}) VXC_add_integer_attribute(nullptr, 0, b.slots(), id, "GEOMETRIC_SET", set);
  return ditto;
}
int add_point(Test_block& b, std::array<double, 3> at, int colour, char usage = 'g') {
  const int id = b.add(GCO_POINT, create_point_at(at.data()), {.usage = usage});
  set_colour_attribute(b.slots(), id, 100, colour);
  return id;
}
// A placed entity inside an instance: its ditto's usage is 'g'.
void inside(Test_block& b, int ditto) { b[ditto].header->usage = 'g'; }

// A detail placed twice, at scale 2 and mirrored at scale 2, beside a point
// of the block: read back as the legs write it, each placement's scale and
// mirror taken into a part of its own and the block's point into a part
// placed beside, every entity is where the product placed it (the two
// dittos changed in form, their points whole, the block's part the legs'
// own); a point moved within its part, an instance moved, a mirror left
// out or an instance missing are wrong or lost, and a placement that keeps
// its scale is as good as one that moves it into the part.
TEST(Cv5_trip_rules, ADetailPlacedTwiceIsComparedWhereEachInstancePlacesIt) {
  using V = cv5trip::Verdict;
  struct Case {
    const char* what;
    std::array<double, 3> left_point = {2, 4, 6};
    double left_scale = 1, left_x = 100;
    double right_factor = -2;  // the right part's point: (1, 2, 3) times it
    bool right = true;
    std::vector<V> verdicts;  // the block's point, the two dittos, the point in each
  };
  const std::vector<Case> cases = {
      {"as the legs write it", {2, 4, 6}, 1, 100, -2, true, {V::whole, V::changed, V::changed, V::whole, V::whole}},
      {"its scale kept on the instance", {1, 2, 3}, 2, 100, -2, true,
       {V::whole, V::whole, V::changed, V::whole, V::whole}},
      {"a point moved within its part", {2, 4, 7}, 1, 100, -2, true,
       {V::whole, V::changed, V::changed, V::wrong, V::whole}},
      {"an instance moved", {2, 4, 6}, 1, 101, -2, true, {V::whole, V::wrong, V::changed, V::wrong, V::whole}},
      {"the mirror left out", {2, 4, 6}, 1, 100, 2, true, {V::whole, V::changed, V::changed, V::whole, V::wrong}},
      {"an instance missing", {2, 4, 6}, 1, 100, -2, false, {V::whole, V::changed, V::lost, V::whole, V::lost}},
  };
  Test_block written;
  written.add(GCO_DESIGN, nullptr);
  const int own = add_point(written, {0, 0, 0}, 0x101010, 'n');
  const int point = add_point(written, {1, 2, 3}, 0x101011);
  const int detail = written.add(GCO_DETAIL, create_detail(2700, 1, &point), {.usage = 'g'});
  const int left = written.add(GCO_DITTO, create_ditto(2710, detail, 2.0, Rows{1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0}.data()));
  const int right =
      written.add(GCO_DITTO, create_ditto(2710, detail, 2.0, Rows{-1, 0, 0, 0, 1, 0, 0, 0, 1, -100, 0, 0}.data()));
  written.add_text(left, 1001, "TAG", "LEFT");
  written.add_text(right, 1001, "TAG", "RIGHT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block read;
    read.add(GCO_DESIGN, nullptr);
    add_placed(read, {add_point(read, {0, 0, 0}, 0x101010)}, "out_1", 1.0, unit_rows);
    add_placed(read, {add_point(read, c.left_point, 0x101011)}, "LEFT", c.left_scale,
               Rows{1, 0, 0, 0, 1, 0, 0, 0, 1, c.left_x, 0, 0});
    if (c.right)
      add_placed(read, {add_point(read, {c.right_factor, 2 * c.right_factor, 3 * c.right_factor}, 0x101011)}, "RIGHT",
                 1.0, Rows{1, 0, 0, 0, -1, 0, 0, 0, -1, -100, 0, 0});
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true);
    ASSERT_EQ(t.rows.size(), c.verdicts.size()) << t.text();
    const std::vector<std::pair<int, std::vector<int>>> where = {
        {own, {}}, {left, {}}, {right, {}}, {point, {left}}, {point, {right}}};
    for (std::size_t k = 0; k < where.size(); ++k) {
      EXPECT_EQ(t.rows[k].in_id, where[k].first) << t.text();
      EXPECT_EQ(t.rows[k].through, where[k].second) << t.text();
      EXPECT_EQ(t.rows[k].verdict, c.verdicts[k]) << k << "\n" << t.text();
    }
    // The block's own point comes back in a part placed beside the
    // instances: the legs' structure, nothing new.
    EXPECT_EQ(t.made.size(), 1u) << t.text();
    EXPECT_TRUE(t.new_ids.empty()) << t.text();
  }
}

// A geometrical set placed by a ditto is written as an instance: read
// back as one, holding the set through its part's own groups (the legs'
// structure), it is changed in form (an instance now) and its point whole;
// an instance in it that is the image of nothing written (a part beside a
// detail of geometry alone) is new, and the set's members wrong.
TEST(Cv5_trip_rules, ASetWrittenAsAnInstanceComesBackThroughItsPartsGroups) {
  Test_block written;
  written.add(GCO_DESIGN, nullptr);
  const int point = add_point(written, {1, 2, 3}, 0x101011);
  const int set = add_placed(written, {point}, "SET", 1.0, unit_rows, 1);
  for (const bool extra : {false, true}) {
    SCOPED_TRACE(extra ? "an instance of nothing written" : "as the legs write it");
    Test_block read;
    read.add(GCO_DESIGN, nullptr);
    const int wire = add_placed(read, {add_point(read, {1, 2, 3}, 0x101011)}, "OpenBodies", 1.0, unit_rows, 1);
    inside(read, wire);
    const int part = add_placed(read, {wire}, "Part2", 1.0, unit_rows, 5);
    inside(read, part);
    std::vector<int> held = {part};
    if (extra) {
      held.push_back(add_placed(read, {add_point(read, {5, 5, 5}, 0x202020)}, "SET.1.1", 1.0, unit_rows));
      inside(read, held.back());
    }
    add_placed(read, held, "SET", 1.0, unit_rows);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true);
    ASSERT_EQ(t.rows.size(), 2u) << t.text();
    EXPECT_EQ(t.rows[0].in_id, set);
    EXPECT_EQ(t.rows[0].verdict, extra ? cv5trip::Verdict::wrong : cv5trip::Verdict::changed) << t.text();
    ASSERT_EQ(t.rows[0].differences.size(), extra ? 2u : 1u) << t.text();
    EXPECT_EQ(t.rows[0].differences[0].field, "set");
    if (extra) {
      EXPECT_EQ(t.rows[0].differences[1].field, "members");
    }
    EXPECT_EQ(t.rows[1].in_id, point);
    EXPECT_EQ(t.rows[1].verdict, cv5trip::Verdict::whole) << t.text();
    EXPECT_EQ(t.made.size(), 2u) << t.text();                 // Part2 and OpenBodies
    EXPECT_EQ(t.new_ids.size(), extra ? 2u : 0u) << t.text();  // SET.1.1 and its point
  }
}

// A note read back with a character as its signed byte for its code (or
// the code for its byte) is changed in form, the same character; another
// code, or one 256 apart of the same sign, is wrong.  A text whose
// sub-texts all stand at absolute origins read back with its block's
// origin at its first sub-text's point is changed in form; a text of a
// relative sub-text, or a block origin elsewhere, is wrong.
TEST(Cv5_trip_rules, ANotesSignedCharacterAndAbsoluteTextsOriginAreChangedInForm) {
  struct Case {
    const char* what;
    int code, back;             // the note's last character and the read one
    int in_use;                 // origin_in_use of the note's sub-text
    Gco_xyz origin, back_origin;  // the blocks' origins (the read sub-text at (10, 41))
    cv5trip::Verdict verdict;
    const char* field;          // the difference told, when changed
  };
  const Case cases[] = {
      {"signed byte for the code", -125, 131, 1, {10, 41, 0}, {10, 41, 0}, cv5trip::Verdict::changed,
       "signed character"},
      {"code for the signed byte", 138, -118, 1, {10, 41, 0}, {10, 41, 0}, cv5trip::Verdict::changed,
       "signed character"},
      {"another code", -125, 132, 1, {10, 41, 0}, {10, 41, 0}, cv5trip::Verdict::wrong, ""},
      {"256 apart of one sign", 65, 321, 1, {10, 41, 0}, {10, 41, 0}, cv5trip::Verdict::wrong, ""},
      {"absolute text's origin", 'B', 'B', 1, {10, 50, 0}, {10, 41, 0}, cv5trip::Verdict::changed,
       "absolute text origin"},
      {"relative text's origin", 'B', 'B', 0, {10, 50, 0}, {10, 41, 0}, cv5trip::Verdict::wrong, ""},
      {"origin off the sub-text", 'B', 'B', 1, {10, 50, 0}, {10, 45, 0}, cv5trip::Verdict::wrong, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    DIMENSION2* note = create_dimension2(1);
    note->dim_type = 9;
    Gco_dim2_stxt* sub = dim2_stxt_codes({'A', c.code}, 1);
    sub->origin_in_use = c.in_use;
    sub->origin = {10, 41};
    add_dim2_text(note, dim2_text_of(9, {sub}, c.origin));
    DIMENSION2* back = create_dimension2(1);
    back->dim_type = 9;
    Gco_dim2_stxt* back_sub = dim2_stxt_codes({'A', c.back}, 1);
    back_sub->origin_in_use = c.in_use;
    back_sub->origin = {10, 41};
    add_dim2_text(back, dim2_text_of(9, {back_sub}, c.back_origin));
    const int id = written.add(GCO_DIMENSION2, note);
    read.add(GCO_DIMENSION2, back);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::second_trip_changes());
    const cv5trip::Row* row = t.row_of(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
    if (c.verdict != cv5trip::Verdict::changed) continue;
    ASSERT_EQ(row->differences.size(), 1u) << t.text();
    EXPECT_EQ(row->differences[0].field, c.field) << t.text();
  }
}

}  // namespace

namespace {

// A note written as one 3D text and read by the 8-bit read, first trip:
// changed in form only where the read keeps every character and the place.
// The note's text block stands at (10, 50), its sub-texts relative to it.
TEST(Cv5_trip_rules, ANoteReadAsOneTextIsChangedOnlyWithItsCharactersAndPlace) {
  struct Sub {
    std::vector<int> codes;  // empty: the UTF-8 bytes
    std::string bytes;
    int nline;
    Gco_xy origin;  // the read one's absolute origin; the written one's relative origin (0, 0)
  };
  struct Case {
    const char* what;
    std::vector<Sub> note, back;
    int dim_type, back_dim_type, back_text_type, back_orientation;
    double angle;  // of both texts
    cv5trip::Verdict verdict;
    const char* field;  // the difference looked for, when changed
  };
  const std::vector<int> a = {'A'}, b = {'B'}, ab = {'A', 10, 10, 'B'};
  const std::string diameter = "\xC3\x98" "1";  // U+00D8 and '1'
  const Case cases[] = {
      {"a relative sub-text read absolute where it stood", {{a, "", 1, {}}}, {{a, "", 1, {10, 50}}}, 9, 9, 9, 3, 0,
       cv5trip::Verdict::changed, "sub-text origin"},
      {"a relative sub-text read absolute elsewhere", {{a, "", 1, {}}}, {{a, "", 1, {10, 45}}}, 9, 9, 9, 3, 0,
       cv5trip::Verdict::wrong, ""},
      {"lines 1 and 3 read as one sub-text at the anchor", {{a, "", 1, {}}, {b, "", 3, {}}},
       {{ab, "", 1, {10, 41}}}, 9, 9, 9, 3, 0, cv5trip::Verdict::changed, "lines as line feeds"},
      {"lines 1 and 3 read as one sub-text at the first line", {{a, "", 1, {}}, {b, "", 3, {}}},
       {{ab, "", 1, {10, 50}}}, 9, 9, 9, 3, 0, cv5trip::Verdict::wrong, ""},
      {"lines 1 and 3 read with one line feed", {{a, "", 1, {}}, {b, "", 3, {}}},
       {{{'A', 10, 'B'}, "", 1, {10, 41}}}, 9, 9, 9, 3, 0, cv5trip::Verdict::wrong, ""},
      {"a UTF-8 sub-text read as its codes", {{{}, diameter, 1, {}}}, {{{131 - 256, '1'}, "", 1, {10, 50}}}, 9, 9,
       9, 3, 0, cv5trip::Verdict::changed, "UTF-8 as codes"},
      {"a UTF-8 sub-text read as other codes", {{{}, diameter, 1, {}}}, {{{0xD8 - 256, '1'}, "", 1, {10, 50}}}, 9,
       9, 9, 3, 0, cv5trip::Verdict::wrong, ""},
      {"its text kind read as a new text's", {{a, "", 1, {10, 50}}}, {{a, "", 1, {10, 50}}}, 9, 9, 0, 3, 0,
       cv5trip::Verdict::changed, "text defaults"},
      {"its text kind read as another", {{a, "", 1, {10, 50}}}, {{a, "", 1, {10, 50}}}, 9, 9, 3, 3, 0,
       cv5trip::Verdict::wrong, ""},
      {"placed by an angle of 0, read without", {{a, "", 1, {10, 50}}}, {{a, "", 1, {10, 50}}}, 9, 9, 9, 0, 0,
       cv5trip::Verdict::changed, "text defaults"},
      {"placed by an angle, read without", {{a, "", 1, {10, 50}}}, {{a, "", 1, {10, 50}}}, 9, 9, 9, 0, 0.5,
       cv5trip::Verdict::wrong, ""},
      {"a datum target read as a text", {{a, "", 1, {10, 50}}}, {{a, "", 1, {10, 50}}}, 12, 9, 9, 3, 0,
       cv5trip::Verdict::changed, "datum target"},
      {"a text read as a datum target", {{a, "", 1, {10, 50}}}, {{a, "", 1, {10, 50}}}, 9, 12, 9, 3, 0,
       cv5trip::Verdict::wrong, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto block = [&](const std::vector<Sub>& subs, bool absolute, int dim_type, int text_type,
                           int orientation) {
      DIMENSION2* d = create_dimension2(1);
      d->dim_type = dim_type;
      std::vector<Gco_dim2_stxt*> list;
      for (const Sub& s : subs) {
        Gco_dim2_stxt* x = s.codes.empty() ? dim2_utf8_stxt(s.bytes, s.nline) : dim2_stxt_codes(s.codes, s.nline);
        if (absolute) {
          x->origin_in_use = 1;
          x->origin = s.origin;
        }
        list.push_back(x);
      }
      Gco_char_block2* text = dim2_text_of(text_type, list, {10, 50, 0});
      text->text_orientation = orientation;
      text->params.base_angle = c.angle;
      add_dim2_text(d, text);
      return d;
    };
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const bool absolute = c.note[0].origin.x != 0;  // the cases of one form or the other
    const int id = written.add(GCO_DIMENSION2, block(c.note, absolute, c.dim_type, 9, 3));
    read.add(GCO_DIMENSION2, block(c.back, true, c.back_dim_type, c.back_text_type, c.back_orientation));
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes());
    const cv5trip::Row* row = t.row_of(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
    if (c.verdict != cv5trip::Verdict::changed) continue;
    bool told = false;
    for (const cv5trip::Difference& d : row->differences) told = told || d.field == c.field;
    EXPECT_TRUE(told) << t.text();
  }
}

}  // namespace

namespace {

// An open solid of six faces (the cube's) read back as six one-face open
// solids: changed in form only when the write says it left the faces
// apart and the solid comes back under one of its faces' feature names,
// every face there.
TEST(Cv5_trip_rules, AnOpenSolidLeftUnsewnComesBackAsItsFaces) {
  struct Case {
    const char* what;
    bool said;            // the write's line that the faces stay apart
    const char* name;     // the read solid's; "" the first face's feature name
    int pieces;           // the one-face open solids read
    cv5trip::Verdict verdict;
  };
  const Case cases[] = {
      {"left apart, said so", true, "", 6, cv5trip::Verdict::changed},
      {"left apart, not said", false, "", 6, cv5trip::Verdict::wrong},
      {"under another name", true, "Sheets.1", 6, cv5trip::Verdict::wrong},
      {"a face short", true, "", 5, cv5trip::Verdict::wrong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const Brep_fixture_ids w = add_cube_brep(written, 10.0);
    const Brep_fixture_ids r = add_cube_brep(read, 10.0);
    written[w.solid].header->entity_type = GCO_OPENSOL;
    written.add_text(w.solid, 1001, "TAG", "SHEETS");
    set_colour_attribute(written.slots(), w.solid, 100, 0x123456);
    // The read: the cube's slot holds the first face's solid, the others follow.
    read[r.solid].header->entity_type = GCO_OPENSOL;
    for (int k = 0; k < c.pieces; ++k) {
      const auto at = static_cast<std::size_t>(k);
      const int shell[1] = {1}, face[1] = {r.faces[at]};
      BREPSOL* record = create_bsolid(CREATE_BSOLID_FULL, 1, 1, shell, face);
      int id = r.solid;
      if (k == 0) {
        auto* cube = static_cast<BREPSOL*>(read[id].entity);
        free_brep(&cube);
        read[id].entity = record;
      } else {
        id = read.add(GCO_OPENSOL, record);
      }
      const std::string name = k == 0 && *c.name ? c.name : "Face " + std::to_string(w.faces[at]);
      read.add_text(id, 1001, "TAG", name.c_str());
      set_colour_attribute(read.slots(), id, 100, 0x123456);
    }
    const std::string log = c.said ? "Error: Open solid gco id " + std::to_string(w.solid) +
                                         " is not sewn: its 6 faces stay apart\n"
                                   : "";
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), false,
                                               cv5trip::datum_names(log));
    const cv5trip::Row* row = t.row_of(w.solid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
    EXPECT_EQ(row->also_made.size(), static_cast<std::size_t>(c.pieces - 1)) << t.text();
  }
}

}  // namespace

namespace {

// A CSG solid whose colour comes back only on what its history left beside
// its body (a sketch's face and curve): no B-rep solid is read for it, so
// it is lost and those entities are new; with the cube read too it pairs
// with the cube, the others also made.
TEST(Cv5_trip_rules, ACsgSolidWithoutABrepSolidOfItsColourIsLost) {
  for (const bool body : {false, true}) {
    SCOPED_TRACE(body ? "its body read" : "no body read");
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const int solid = written.add(GCO_CSGSOL, create_csol(0));
    written.add_reals(solid, 80001, "MPROPS", {1000, 600, 5, 5, 5});
    set_colour_attribute(written.slots(), solid, 100, 0x204060);
    const Brep_fixture_ids sheet = add_square_sheet(read, 10.0);
    set_colour_attribute(read.slots(), sheet.solid, 100, 0x204060);
    const double line[6] = {0, 0, 0, 10, 0, 0};
    const int curve = read.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
    set_colour_attribute(read.slots(), curve, 100, 0x204060);
    if (body) set_colour_attribute(read.slots(), add_cube_brep(read, 10.0).solid, 100, 0x204060);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true);
    const cv5trip::Row* row = t.row_of(solid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, body ? cv5trip::Verdict::changed : cv5trip::Verdict::lost) << t.text();
    EXPECT_EQ(t.new_ids.size(), body ? 0u : 2u) << t.text();
    EXPECT_EQ(row->also_made.size(), body ? 2u : 0u) << t.text();
  }
}

}  // namespace

namespace {

// Notes paired by their texts, first trip: a note of two sub-texts on its
// first line read as two annotations of its whole text (its leader on the
// first, its name on the last) is changed in form, one of another text
// stays apart; a rendered note read as the string of its line at the
// line's place is changed in form, one elsewhere is lost.
TEST(Cv5_trip_rules, NotesPairByTheirTextsAndARenderedNoteByItsLine) {
  const auto annotation = [](const std::string& text, bool leader) {
    DIMENSION2* d = create_dimension2(1);
    d->dim_type = 9;
    d->sub_type = -1;
    Gco_dim2_stxt* sub = dim2_stxt_of(text, 1, {.line_spacing = 0.5, .font_name = ""});
    sub->origin_in_use = 1;
    sub->origin = {20, 20};
    Gco_char_block2* block = dim2_text_of(0, {sub}, {20, 20, 0});
    block->params.proportional = 'y';
    block->params.direction = 0;
    block->orientation_relative_to = 0;
    block->text_orientation = 0;
    block->text_to_dim_line_dist = 0;
    block->frame = dim2_frame_of(-1, 0);
    add_dim2_text(d, block);
    if (leader) add_dim2_line(d, 2, {15, 15}, {20, 20});
    return d;
  };
  for (const char* second : {"ABC", "XYZ"}) {
    SCOPED_TRACE(second);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    DIMENSION2* note = create_dimension2(0);
    note->dim_type = 9;
    note->sub_type = 0;
    add_dim2_text(note, dim2_text_of(9, {dim2_stxt_of("AB", 1), dim2_stxt_of("C", 1)}, {20, 20, 0}));
    add_dim2_line(note, 2, {15, 15}, {20, 20});
    const int id = written.add(GCO_DIMENSION2, note);
    written.add_text(id, 1001, "TAG", "NOTE");
    const int first = read.add(GCO_DIMENSION2, annotation(second, true));
    const int last = read.add(GCO_DIMENSION2, annotation("ABC", false));
    read.add_text(last, 1001, "TAG", "NOTE");
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes());
    const cv5trip::Row* row = t.row_of(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->out_id, last) << t.text();
    const bool same = std::string(second) == "ABC";
    EXPECT_EQ(row->verdict, same ? cv5trip::Verdict::changed : cv5trip::Verdict::wrong) << t.text();
    EXPECT_EQ(row->also_made, same ? std::vector<int>{first} : std::vector<int>{}) << t.text();
  }
  for (const double at : {0.0, 3.0}) {
    SCOPED_TRACE(at);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    DIMENSION2* rendered = create_dimension2(0);
    rendered->dim_type = 9;
    rendered->sub_type = 99;
    add_dim2_text(rendered, dim2_text_of(9, {dim2_stxt_of("R", 1)}, {4, 1, 0}));
    add_dim2_line(rendered, 0, {0, 0}, {1, 0});
    const int id = written.add(GCO_DIMENSION2, rendered);
    const double line[6] = {at, 0, 0, at + 1, 0, 0};
    const int curve = read.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes());
    const cv5trip::Row* row = t.row_of(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, at == 0 ? cv5trip::Verdict::changed : cv5trip::Verdict::lost) << t.text();
    EXPECT_EQ(row->out_id, at == 0 ? curve : -1) << t.text();
  }
}

}  // namespace

namespace {

// A ditto without a name, of the detail "Inner", placing a point: written
// as an instance under the name CATIA V5 gives it, its detail's part
// number and a number ("Inner.1"), it pairs with that instance, the point
// whole inside it; an instance of another name is not its.
TEST(Cv5_trip_rules, AnUnnamedDittoPairsWithTheInstanceOfItsDetailsPartNumber) {
  for (const char* name : {"Inner.1", "Inner.x", "Other.1"}) {
    SCOPED_TRACE(name);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const int point = add_point(written, {1, 2, 3}, 0x101011);
    const int detail = written.add(GCO_DETAIL, create_detail(2700, 1, &point), {.usage = 'g'});
    written.add_text(detail, 1001, "TAG", "Inner");
    const int ditto = written.add(GCO_DITTO, create_ditto(2710, detail, 1.0, unit_rows.data()));
    add_placed(read, {add_point(read, {1, 2, 3}, 0x101011)}, name, 1.0, unit_rows);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes(), true);
    const bool its = std::string(name) == "Inner.1";
    const cv5trip::Row* row = t.row_of(ditto);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, its ? cv5trip::Verdict::changed : cv5trip::Verdict::lost) << t.text();
    const cv5trip::Row* inside = t.row_of(point);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->verdict, its ? cv5trip::Verdict::whole : cv5trip::Verdict::lost) << t.text();
  }
}

}  // namespace

namespace {

// A note's line from (0, 0) to (-1, -1) ending in an arrow there, read by
// the 8-bit text read as a leader from the arrow's point to the text's
// anchor (20, 20) without terminators: changed in form; a leader from the
// line's other end, or one that keeps no anchor, is wrong.
TEST(Cv5_trip_rules, ANotesLeaderComesBackFromItsTerminatorsPointToTheText) {
  struct Case {
    const char* what;
    Gco_xy start, end;  // of the read leader
    cv5trip::Verdict verdict;
  };
  const Case cases[] = {
      {"from the arrow to the text", {-1, -1}, {20, 20}, cv5trip::Verdict::changed},
      {"from the line's other end", {0, 0}, {20, 20}, cv5trip::Verdict::wrong},
      {"to another point", {-1, -1}, {20, 25}, cv5trip::Verdict::wrong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    DIMENSION2* note = create_dimension2(1);
    note->dim_type = 9;
    Gco_dim2_stxt* sub = dim2_stxt_of("A", 1);
    sub->origin_in_use = 1;
    sub->origin = {20, 20};
    add_dim2_text(note, dim2_text_of(9, {sub}, {20, 20, 0}));
    add_dim2_arrow(note, add_dim2_line(note, 0, {0, 0}, {-1, -1}), {-1, -1}, 225, 2);
    DIMENSION2* back = create_dimension2(1);
    back->dim_type = 9;
    Gco_dim2_stxt* back_sub = dim2_stxt_of("A", 1);
    back_sub->origin_in_use = 1;
    back_sub->origin = {20, 20};
    add_dim2_text(back, dim2_text_of(9, {back_sub}, {20, 20, 0}));
    add_dim2_line(back, 2, c.start, c.end);
    const int id = written.add(GCO_DIMENSION2, note);
    read.add(GCO_DIMENSION2, back);
    const cv5trip::Table t = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes());
    const cv5trip::Row* row = t.row_of(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->verdict, c.verdict) << t.text();
  }
}

}  // namespace
