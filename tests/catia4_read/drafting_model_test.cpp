// Drafts, views, draw arrows and areas read with the model, in both number
// forms and both realm modes, and through a .gco file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;

constexpr double kPi = 3.14159265358979323846;

// The first value of the slot's text attribute of the code ("" when none).
std::string text_attribute(const HEntity_definition& s, int code) {
  if (!s.attributes) return "";
  for (int i = 0; i < s.attributes->count; ++i)
    if (s.attributes->items[i].code == code && s.attributes->items[i].values && s.attributes->items[i].values[0].t)
      return s.attributes->items[i].values[0].t;
  return "";
}

int slot_of(const GCO_block_struct& b, int type, int nth = 0) {
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].header && b.gco_data[i].header->entity_type == type && nth-- == 0) return i;
  return -1;
}

class Drafting_model : public Catia4_model_file_test {
 protected:
  void TearDown() override {
    run_settings.catia4_reader.dim_view_realm = 231097;
    unsetenv("VXC_DEV");
    Catia4_model_file_test::TearDown();
  }
  int read(Form form, GCO_block_struct& block, const std::string& dir) {
    return read(c4test::drafting_sample(form), block, dir);
  }
  int read(const c4test::Model_builder& model, GCO_block_struct& block, const std::string& dir) {
    return read_drafts(model, dir + "/draft.model", block);
  }
};

TEST_F(Drafting_model, DraftsArrowsAndAreasInTheViewRealm) {
  open_progress();
  ASSERT_EQ(read(Form::aix, blocks_[0], "a"), 0);
  ASSERT_EQ(read(Form::mvs, blocks_[1], "m"), 0);
  const std::string progress = progress_text();
  for (GCO_block_struct* b : {&blocks_[0], &blocks_[1]}) {
    const int d1 = slot_of(*b, GCO_DRAWING), d2 = slot_of(*b, GCO_DRAWING, 1);
    ASSERT_GT(d1, 0) << progress;
    ASSERT_GT(d2, 0);
    // The start draft of every model comes first.
    EXPECT_EQ(static_cast<const DRAWING*>(b->gco_data[d1].entity)->number, -2);
    const int sheet1 = slot_of(*b, GCO_DRAWING, 1);
    EXPECT_STREQ(static_cast<const DRAWING*>(b->gco_data[sheet1].entity)->name, "SHEET1");
    EXPECT_EQ(static_cast<const DRAWING*>(b->gco_data[sheet1].entity)->view_count, 2);
    EXPECT_EQ(slot_of(*b, GCO_DRAWING, 3), -1) << "three drafts";
    EXPECT_EQ(slot_of(*b, GCO_VIEW, 4), -1) << "four views";
    const int arrow = slot_of(*b, GCO_DIMENSION2);
    ASSERT_GT(arrow, 0) << progress;
    const int note = slot_of(*b, GCO_DIMENSION2, 1);
    ASSERT_GT(note, arrow);
    const int dimension = slot_of(*b, GCO_DIMENSION2, 2);
    ASSERT_GT(dimension, note);
    EXPECT_EQ(static_cast<const DIMENSION2*>(b->gco_data[dimension].entity)->nvals, 2);
    EXPECT_EQ(b->gco_data[dimension].header->realm_id, 2);
    // The angle and the radius dimension follow the distance.
    const int angle = slot_of(*b, GCO_DIMENSION2, 3), radius = slot_of(*b, GCO_DIMENSION2, 4);
    ASSERT_GT(angle, dimension) << progress;
    ASSERT_GT(radius, angle);
    const DIMENSION2* ad = static_cast<const DIMENSION2*>(b->gco_data[angle].entity);
    EXPECT_EQ(ad->dim_type, 2);
    ASSERT_EQ(ad->ngraphics, 1);
    EXPECT_EQ(ad->graphics[0]->sub_type, 1) << "an arc";
    EXPECT_EQ(ad->nsymbols, 2);
    const DIMENSION2* rd = static_cast<const DIMENSION2*>(b->gco_data[radius].entity);
    EXPECT_EQ(rd->dim_type, 1);
    EXPECT_EQ(rd->sub_type, 0);
    EXPECT_EQ(rd->nsymbols, 1);
    EXPECT_EQ(b->gco_data[radius].header->realm_id, 2);
    EXPECT_EQ(slot_of(*b, GCO_DIMENSION2, 5), -1) << "the arrow on plane 5 has no view";
    const DIMENSION2* n = static_cast<const DIMENSION2*>(b->gco_data[note].entity);
    EXPECT_EQ(n->dim_type, 9);
    ASSERT_EQ(n->ntext, 1);
    EXPECT_EQ(n->text[0]->nlines, 2);
    EXPECT_EQ(n->ngraphics, 2);
    EXPECT_EQ(n->nsymbols, 1);
    EXPECT_EQ(b->gco_data[note].header->realm_id, 2);
    const HEntity_definition& a = b->gco_data[arrow];
    EXPECT_EQ(a.header->realm, 'v');
    EXPECT_EQ(a.header->realm_id, 2);
    const DIMENSION2* d = static_cast<const DIMENSION2*>(a.entity);
    EXPECT_EQ(d->picture_number, 2);
    EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.start.x, 12.5) << "the view scale 2 keeps the end";
    const int hatch = slot_of(*b, GCO_X_HATCH);
    ASSERT_GT(hatch, 0);
    EXPECT_EQ(b->gco_data[hatch].header->realm_id, 3);
    EXPECT_EQ(static_cast<const X_HATCH*>(b->gco_data[hatch].entity)->hatch_type, 2);
    // The symbol's point (the symbol pass reads before the element walk),
    // the draw point on plane 2 (the one on plane 5 has no view), the two
    // points of the nested ditto and the model point (in the set's group,
    // walked after the master work space's).
    std::vector<const HEntity_definition*> points;
    for (int i = 0; i < b->num_ents; ++i)
      if (b->gco_data[i].header && b->gco_data[i].header->entity_type == GCO_POINT) points.push_back(&b->gco_data[i]);
    ASSERT_EQ(points.size(), 5u) << progress;
    // Plane 2: origin (5, 0, 0), axes (1, 0, 0) and (0, 0, 1); plane 3:
    // origin (0, 0, 7), axes (0, 1, 0) and (-1, 0, 0).
    auto on_plane3 = [](std::array<double, 2> p) { return std::array<double, 3>{-p[1], p[0], 7}; };
    // The outer ditto: scale 2 at angle pi/2 to (10, 0); the inner: scale
    // 1.5 at pi/6 to (1, 0).
    auto outer = [](double x, double y) { return std::array<double, 2>{10 - 2 * y, 2 * x}; };
    const std::array<double, 2> inner = {1.5 * std::cos(kPi / 6) + 1, 1.5 * std::sin(kPi / 6)};
    struct Expected {
      std::array<double, 3> at;
      char realm;
      int plane;
      const char* dsym;
    };
    const Expected expected[] = {{{10, 0, 4}, 'v', 2, "MARK"},
                                 {{7, 0, 3}, 'v', 2, ""},
                                 {on_plane3(outer(0.5, 0.25)), 'v', 3, ""},
                                 {on_plane3(outer(inner[0], inner[1])), 'v', 3, ""},
                                 {{1, 2, 3}, 'm', 0, ""}};
    for (size_t k = 0; k < 5; ++k) {
      const HEntity_definition* p = points[k];
      const POINT* xyz = static_cast<const POINT*>(p->entity);
      EXPECT_NEAR(xyz->x, expected[k].at[0], 1e-9) << k;
      EXPECT_NEAR(xyz->y, expected[k].at[1], 1e-9) << k;
      EXPECT_NEAR(xyz->z, expected[k].at[2], 1e-9) << k;
      EXPECT_EQ(p->header->realm, expected[k].realm) << k;
      EXPECT_EQ(p->header->realm_id, expected[k].plane) << k;
      EXPECT_EQ(text_attribute(*p, 11001), expected[k].dsym) << k;
    }
    const int lines = slot_of(*b, GCO_STRING);
    ASSERT_GT(lines, 0) << progress;
    EXPECT_GT(slot_of(*b, GCO_STRING, 5), lines) << "six grid lines";
    EXPECT_EQ(slot_of(*b, GCO_STRING, 6), -1);
    EXPECT_EQ(b->gco_data[lines].header->realm, 'v');
    EXPECT_EQ(b->gco_data[lines].header->realm_id, 3);
  }
  EXPECT_NE(progress.find("draw line grid catia id"), std::string::npos) << progress;
  Differences d;
  compare_blocks(blocks_[0], blocks_[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY})
    expect_block_reloads(blocks_[0], form, temp_path(form == GCO_FORM_ASCII ? "draft_a.gco" : "draft_b.gco"), blocks_[2]);
}

TEST_F(Drafting_model, TheDrawingRealmMovesArrowsOntoTheSheet) {
  run_settings.catia4_reader.dim_view_realm = 0;
  open_progress();
  ASSERT_EQ(read(Form::mvs, blocks_[0], "m"), 0);
  const int arrow = slot_of(blocks_[0], GCO_DIMENSION2);
  ASSERT_GT(arrow, 0);
  const HEntity_definition& a = blocks_[0].gco_data[arrow];
  EXPECT_EQ(a.header->realm, 'd');
  EXPECT_EQ(a.header->realm_id, -2) << "the number of the block's first drawing";
  const DIMENSION2* d = static_cast<const DIMENSION2*>(a.entity);
  // View point (x, y) at angle 90, scale 2, placed at (10, 20).
  EXPECT_NEAR(d->graphics[0]->dim_graphics.dim_line.start.x, 10 - 2 * 20, 1e-4);
  EXPECT_NEAR(d->graphics[0]->dim_graphics.dim_line.start.y, 20 + 2 * 12.5, 1e-4);
  const int hatch = slot_of(blocks_[0], GCO_X_HATCH);
  ASSERT_GT(hatch, 0) << "an area that cannot move still counts as read";
  EXPECT_EQ(blocks_[0].gco_data[hatch].header->realm, 'v');
  EXPECT_NE(progress_text().find("Error: moving dimension to DRAW realm\n"), std::string::npos);
  // The angle's arc and the radius line move with their view.
  const int angle = slot_of(blocks_[0], GCO_DIMENSION2, 3), radius = slot_of(blocks_[0], GCO_DIMENSION2, 4);
  ASSERT_GT(radius, angle);
  ASSERT_GT(angle, 0);
  EXPECT_EQ(blocks_[0].gco_data[angle].header->realm, 'd');
  EXPECT_EQ(blocks_[0].gco_data[radius].header->realm, 'd');
  const Gco_arc2d& arc = static_cast<const DIMENSION2*>(blocks_[0].gco_data[angle].entity)->graphics[0]->dim_graphics.dim_arc;
  EXPECT_NEAR(arc.origin.x, 10 - 2 * 8, 1e-4);
  EXPECT_NEAR(arc.origin.y, 20 + 2 * 4, 1e-4);
  EXPECT_NEAR(arc.radius, 20, 1e-4);
}

// Draw geometry on the plane of a drawing merged with its sheet view stays
// on the sheet: realm 'd' in the drawing's number, its plane coordinates
// untouched, whether read by the element walk, exploded from a draw ditto
// or from a symbol, in both realm modes; on the other view's plane it is
// placed in model space, realm 'v'.
TEST_F(Drafting_model, DrawGeometryOnTheDrawingsOwnPlaneStaysOnTheSheet) {
  setenv("VXC_DEV", "1", 1);
  for (Form form : {Form::aix, Form::mvs})
    for (int realm : {231097, 0}) {
      SCOPED_TRACE(form == Form::aix ? "aix" : "mvs");
      SCOPED_TRACE(realm);
      c4test::Model_builder b(form);
      b.set_workspace_planes(c4test::plane_record_values(
          {c4test::Plane_geometry{}, c4test::Plane_geometry{{5, 0, 0}, {1, 0, 0}, {0, 0, 1}},
           c4test::Plane_geometry{{0, 0, 7}, {0, 1, 0}, {-1, 0, 0}}}));
      c4test::add_background_plane(b, 2);
      c4test::add_background_plane(b, 3);
      c4test::Draft draft = c4test::add_draft(b, "SHEET");
      c4test::add_view(b, draft, c4test::sheet_view(2));
      c4test::View_spec detail;
      detail.plane = 3;
      detail.show = 1;
      c4test::add_view(b, draft, detail);
      for (int plane : {2, 3}) {
        c4test::Element p = c4test::draw_point(2, 3, plane);
        p.chain = c4test::Chain::master_group;
        b.add_element(p);
      }
      c4test::Workspace w = c4test::add_workspace(b, 7);
      c4test::add_to_workspace(b, w, c4test::draw_point(1, 0, 7));
      c4test::Element ditto = c4test::draw_ditto(2, w, 10, 0, 0, 2);
      ditto.chain = c4test::Chain::master_group;
      b.add_element(ditto);
      const int mark = c4test::add_symbol_definition(b, "MARK", {{80, 0, 0, c4test::Payload().f64s({1, 0})}});
      c4test::add_symbol(b, 2, mark, 4, 4, 0, 1);
      run_settings.catia4_reader.dim_view_realm = realm;
      open_progress();
      free_gco_block(&blocks_[0]);
      ASSERT_EQ(read(b, blocks_[0], form == Form::aix ? "a" : "m"), 0);
      const GCO_block_struct& block = blocks_[0];
      const int sheet = slot_of(block, GCO_DRAWING, 1);
      ASSERT_GT(sheet, 0) << progress_text();
      ASSERT_EQ(static_cast<const DRAWING*>(block.gco_data[sheet].entity)->number, 2) << "merged with its sheet view";
      struct Expected {
        std::array<double, 3> at;
        char realm;
        int plane;
      };
      // The symbol's point first (its pass reads before the element walk),
      // then the draw points on planes 2 and 3 and the ditto's point.
      const Expected expected[] = {
          {{5, 4, 0}, 'd', 2}, {{2, 3, 0}, 'd', 2}, {{-3, 2, 7}, 'v', 3}, {{12, 0, 0}, 'd', 2}};
      std::vector<const HEntity_definition*> points;
      for (int i = 0; i < block.num_ents; ++i)
        if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_POINT)
          points.push_back(&block.gco_data[i]);
      ASSERT_EQ(points.size(), std::size(expected)) << progress_text();
      for (size_t k = 0; k < points.size(); ++k) {
        const POINT* xyz = static_cast<const POINT*>(points[k]->entity);
        EXPECT_NEAR(xyz->x, expected[k].at[0], 1e-9) << k;
        EXPECT_NEAR(xyz->y, expected[k].at[1], 1e-9) << k;
        EXPECT_NEAR(xyz->z, expected[k].at[2], 1e-9) << k;
        EXPECT_EQ(points[k]->header->realm, expected[k].realm) << k;
        EXPECT_EQ(points[k]->header->realm_id, expected[k].plane) << k;
      }
    }
}

}  // namespace

namespace {

// Writes the drafting seeds of the model read's fuzz target when
// GCV_CATIA4_READ_SEED_DIR names a folder (the replay of the corpus reads
// them).
TEST_F(Drafting_model, WriteFuzzSeedsWhenAsked) {
  const char* dir = std::getenv("GCV_CATIA4_READ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "GCV_CATIA4_READ_SEED_DIR not set";
  for (Form form : {Form::aix, Form::mvs}) {
    const std::string path = std::string(dir) + (form == Form::aix ? "/seed_drafting" : "/seed_drafting_mvs");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(c4test::drafting_sample(form)).build()));
  }
}

}  // namespace
